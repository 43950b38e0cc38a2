/*
 * Reads a workbook by running an external Python reader on it and parsing the JSON it prints:
 * sheet names, the active sheet, cells keyed by (row, column), column widths and print settings.
 * Any process or parse failure is reported as a test failure and returns an object with leido_
 * still false. The accessors only query the maps filled here.
 */
#include "LibroLeido.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace corvan::prueba {

LibroLeido LibroLeido::Leer(const QString& ruta) {
    LibroLeido r;
    QProcess p;
    p.start(QStringLiteral(CORVAN_PYTHON), {QStringLiteral(CORVAN_LECTOR_LIBRO), ruta});
    // The reader gets 60 seconds and must exit normally with code 0.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "reading " << ruta.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return r;
    }
    QJsonParseError error;
    const QJsonObject raiz = QJsonDocument::fromJson(p.readAllStandardOutput(), &error).object();
    if (error.error != QJsonParseError::NoError) {
        ADD_FAILURE() << "reader output is not JSON: " << error.errorString().toStdString();
        return r;
    }
    for (const QJsonValue h : raiz.value(QStringLiteral("hojas")).toArray()) r.hojas_ << h.toString();
    r.activa_ = raiz.value(QStringLiteral("activa")).toString();
    for (const QJsonValue v : raiz.value(QStringLiteral("celdas")).toArray()) {
        const QJsonObject o = v.toObject();
        CeldaLeida c;
        c.tipo = o.value(QStringLiteral("tipo")).toString();
        const QJsonValue valor = o.value(QStringLiteral("valor"));
        // Numbers are printed with up to 15 significant digits, so 3.0 gives "3" and 0.1 gives
        // "0.1".
        const QString texto = valor.isDouble() ? QString::number(valor.toDouble(), 'g', 15) : valor.toString();
        // A cell's value carries its type as a prefix, e.g. type t with value 3 gives "t:3"; an
        // empty cell's value is an empty string.
        c.valor = c.tipo == QLatin1String("vacia") ? QString() : c.tipo + QLatin1Char(':') + texto;
        c.formato = o.value(QStringLiteral("formato")).toString();
        c.negrita = o.value(QStringLiteral("negrita")).toBool();
        c.tamano = o.value(QStringLiteral("tamano")).toDouble();
        c.color = o.value(QStringLiteral("color")).toString();
        c.relleno = o.value(QStringLiteral("relleno")).toString();
        QStringList bordes;
        for (const QJsonValue b : o.value(QStringLiteral("borde")).toArray()) bordes << b.toString();
        // Border entries are joined with commas into one string.
        c.borde = bordes.join(QLatin1Char(','));
        r.celdas_.insert({o.value(QStringLiteral("fila")).toInt(), o.value(QStringLiteral("col")).toInt()}, c);
    }
    const QJsonObject anchos = raiz.value(QStringLiteral("anchos")).toObject();
    for (auto it = anchos.begin(); it != anchos.end(); ++it)
        r.anchos_.insert(it.key(), it.value().isDouble() ? std::optional<double>(it.value().toDouble()) : std::nullopt);
    const QJsonObject impresion = raiz.value(QStringLiteral("impresion")).toObject();
    for (auto it = impresion.begin(); it != impresion.end(); ++it)
        r.impresion_.insert(it.key(), it.value().isBool() ? QString::fromLatin1(it.value().toBool() ? "true" : "false")
                                                          : it.value().toString());
    // Set last, so it is true only when every step above succeeded.
    r.leido_ = true;
    return r;
}

std::optional<CeldaLeida> LibroLeido::Celda(int fila, int col) const {
    const auto it = celdas_.constFind({fila, col});
    if (it == celdas_.cend()) return std::nullopt;
    return *it;
}

// Empty both for an absent cell and for an empty one.
QString LibroLeido::Valor(int fila, int col) const {
    const auto c = Celda(fila, col);
    return c ? c->valor : QString();
}

// Runs from column 1 to the last column of the row with a value, filling gaps with empty strings:
// values in columns 1 and 3 give "x", "" and "y"; a row without values gives an empty list.
QStringList LibroLeido::Fila(int fila) const {
    int ultima = 0;
    for (auto it = celdas_.cbegin(); it != celdas_.cend(); ++it)
        if (it.key().first == fila && !it->valor.isEmpty()) ultima = std::max(ultima, it.key().second);
    QStringList r;
    for (int c = 1; c <= ultima; ++c) r << Valor(fila, c);
    return r;
}

// Gives 0 when no cell has a value.
int LibroLeido::UltimaFila() const {
    int ultima = 0;
    for (auto it = celdas_.cbegin(); it != celdas_.cend(); ++it)
        if (!it->valor.isEmpty()) ultima = std::max(ultima, it.key().first);
    return ultima;
}

std::optional<double> LibroLeido::Ancho(const QString& letra) const {
    // nullopt both for a letter the reader did not report and for a width that is not numeric.
    return anchos_.value(letra, std::nullopt);
}

QStringList LibroLeido::Formulas() const {
    QStringList r;
    // Formula values keep their "formula:" prefix.
    for (const CeldaLeida& c : celdas_)
        if (c.tipo == QLatin1String("formula")) r << c.valor;
    return r;
}

}  // namespace corvan::prueba
