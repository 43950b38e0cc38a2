/*
 * Keeps a small ordered list of name/value pairs, looked up by a linear, case-insensitive search.
 * Every read, write and removal goes through Buscar, so all of them agree on which entry a name
 * means. Writes either replace in place or append, which preserves first-written order and
 * spelling. LeerBooleano relies on ABooleano to accept Booleans, numbers and a few words.
 */
#include "AlmacenDiseno.h"

namespace corvan {

qsizetype AlmacenDiseno::Buscar(const QString& nombre) const {
    for (qsizetype i = 0; i < entradas_.size(); ++i) {
        // Returns the first case-insensitive match. Escribir never appends a second entry for a
        // matching name, so at most one entry can match.
        if (entradas_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool AlmacenDiseno::Contiene(const QString& nombre) const {
    return Buscar(nombre) >= 0;
}

QVariant AlmacenDiseno::Leer(const QString& nombre, const QVariant& porDefecto) const {
    const qsizetype i = Buscar(nombre);
    return i < 0 ? porDefecto : entradas_[i].valor;
}

bool AlmacenDiseno::LeerBooleano(const QString& nombre, bool porDefecto) const {
    const qsizetype i = Buscar(nombre);
    if (i < 0) return porDefecto;
    bool ok = false;
    const bool valor = ABooleano(entradas_[i].valor, &ok);
    // A stored value that is not a Boolean falls back to porDefecto, not to false.
    return ok ? valor : porDefecto;
}

void AlmacenDiseno::Escribir(const QString& nombre, const QVariant& valor) {
    const qsizetype i = Buscar(nombre);
    if (i >= 0) entradas_[i].valor = valor;
    else entradas_.append({nombre, valor});
}

void AlmacenDiseno::Quitar(const QString& nombre) {
    const qsizetype i = Buscar(nombre);
    if (i >= 0) entradas_.removeAt(i);
}

QStringList AlmacenDiseno::Nombres() const {
    QStringList nombres;
    nombres.reserve(entradas_.size());
    for (const Entrada& e : entradas_) nombres.append(e.nombre);
    return nombres;
}

bool AlmacenDiseno::ABooleano(const QVariant& valor, bool* ok) {
    *ok = true;
    switch (valor.typeId()) {
        case QMetaType::Bool: return valor.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        // Every numeric type is compared as a double: 0 and 0.0 are False, while 2 or -0.5 are
        // True.
        case QMetaType::Float: return valor.toDouble() != 0.0;
        case QMetaType::QString: {
            const QString texto = valor.toString().trimmed();
            // The words are trimmed and matched in any case, so " TRUE " and "falso" both count.
            if (texto.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                texto.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0)
                return true;
            if (texto.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
                texto.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
                return false;
            // Any other text is tried as a number. After trimming, " 1 " gives True and "0.0"
            // gives False. A word like "si" fails the parse, so *ok ends false.
            bool esNumero = false;
            const double numero = texto.toDouble(&esNumero);
            if (esNumero) return numero != 0.0;
            break;
        }
        default: break;
    }
    *ok = false;
    return false;
}

}  // namespace corvan
