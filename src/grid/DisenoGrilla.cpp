/*
 * Moves the grid's design values between a DisenoGrilla and its design store, one entry per
 * property. Reading goes through one helper per kind (whole number, text, Boolean); each writes
 * its target only when the stored value converts, so an unreadable entry leaves the field as it
 * was. Writing stores every property, except that four of them are removed rather than written
 * when they hold the same value LeerDiseno would give for a missing entry.
 */
#include "DisenoGrilla.h"

#include "AlmacenDiseno.h"

#include <limits>

namespace corvan {

namespace {

// A whole number of the property's type; false when the stored value is not
// one or does not fit (the read step is then skipped).
template <typename T>
bool LeerEntero(const AlmacenDiseno& almacen, const QString& nombre, qint64 porDefecto, T& destino) {
    // The default is passed as a qint64, so a missing entry yields a number the range check below
    // accepts for every property type used here.
    const QVariant valor = almacen.Leer(nombre, QVariant::fromValue(porDefecto));
    bool ok = false;
    qint64 numero = 0;
    // Text values are trimmed first, so " 12 " reads as 12; other variants use QVariant's own
    // conversion.
    if (valor.typeId() == QMetaType::QString) {
        numero = valor.toString().trimmed().toLongLong(&ok);
    } else {
        numero = valor.toLongLong(&ok);
    }
    // Checked against T's range: a stored 40000 for the qint16 Find fails (its limit is 32767) and
    // Find keeps its earlier value.
    if (!ok || numero < std::numeric_limits<T>::min() || numero > std::numeric_limits<T>::max()) return false;
    destino = static_cast<T>(numero);
    return true;
}

void LeerTexto(const AlmacenDiseno& almacen, const QString& nombre, const QString& porDefecto, QString& destino) {
    const QVariant valor = almacen.Leer(nombre, porDefecto);
    if (valor.canConvert<QString>()) destino = valor.toString();
}

void LeerBooleano(const AlmacenDiseno& almacen, const QString& nombre, bool porDefecto, bool& destino) {
    // A missing entry is checked first and takes the default, so only entries that are present go
    // through ABooleano.
    if (!almacen.Contiene(nombre)) {
        destino = porDefecto;
        return;
    }
    bool ok = false;
    const bool valor = AlmacenDiseno::ABooleano(almacen.Leer(nombre), &ok);
    // A present entry that is not a Boolean leaves the field unchanged.
    if (ok) destino = valor;
}

// Writes the value, or removes the entry when it equals the default.
void EscribirConDefecto(AlmacenDiseno& almacen, const QString& nombre, qint32 valor, qint32 porDefecto) {
    // Removing is safe because LeerDiseno's defaults for these four properties equal the ones
    // passed here, so the read gives back the same value.
    if (valor == porDefecto) almacen.Quitar(nombre);
    else almacen.Escribir(nombre, valor);
}

}  // namespace

void DisenoGrilla::LeerDiseno(const AlmacenDiseno& a) {
    LeerTexto(a, QStringLiteral("SQL"), QString(), SQL);
    LeerTexto(a, QStringLiteral("PrimaryKey"), QStringLiteral("ID"), PrimaryKey);
    LeerEntero(a, QStringLiteral("Find"), 2, Find);
    LeerEntero(a, QStringLiteral("Order"), 1, Order);
    LeerEntero(a, QStringLiteral("AlignCommandBar"), 2, AlignCommandBar);
    LeerEntero(a, QStringLiteral("AlignFilterBar"), 1, AlignFilterBar);
    // This default 5 differs from the struct's 4000; GrabarDiseno always writes PageSize, so it
    // only applies to stores that lack the entry.
    LeerEntero(a, QStringLiteral("PageSize"), 5, PageSize);
    LeerBooleano(a, QStringLiteral("AnchoColFijo"), true, AnchoColFijo);
    LeerTexto(a, QStringLiteral("CamposSel"), QString(), CamposSel);
    LeerTexto(a, QStringLiteral("Campos"), QString(), Campos);
    LeerTexto(a, QStringLiteral("OrdinalSel"), QString(), OrdinalSel);
    // No default for these two: an absent entry reads as an empty value,
    // which is False.
    LeerBooleano(a, QStringLiteral("Columnas"), false, Columnas);
    LeerBooleano(a, QStringLiteral("OcultarOrdenar"), false, OcultarOrdenar);
    LeerTexto(a, QStringLiteral("OrderBy"), QString(), OrderBy);
    LeerEntero(a, QStringLiteral("OrdenSent"), 0, OrdenSent);
    LeerEntero(a, QStringLiteral("FormatDate"), 103, FormatDate);
}

void DisenoGrilla::GrabarDiseno(AlmacenDiseno& a) const {
    a.Escribir(QStringLiteral("SQL"), SQL);
    a.Escribir(QStringLiteral("PrimaryKey"), PrimaryKey);
    EscribirConDefecto(a, QStringLiteral("Find"), Find, 2);
    EscribirConDefecto(a, QStringLiteral("Order"), Order, 1);
    EscribirConDefecto(a, QStringLiteral("AlignCommandBar"), AlignCommandBar, 2);
    EscribirConDefecto(a, QStringLiteral("AlignFilterBar"), AlignFilterBar, 1);
    a.Escribir(QStringLiteral("PageSize"), PageSize);
    a.Escribir(QStringLiteral("AnchoColFijo"), AnchoColFijo);
    a.Escribir(QStringLiteral("CamposSel"), CamposSel);
    a.Escribir(QStringLiteral("Campos"), Campos);
    a.Escribir(QStringLiteral("OrdinalSel"), OrdinalSel);
    a.Escribir(QStringLiteral("Columnas"), Columnas);
    a.Escribir(QStringLiteral("OcultarOrdenar"), OcultarOrdenar);
    a.Escribir(QStringLiteral("OrderBy"), OrderBy);
    // The qint16 fields are written as int; on reading, LeerEntero checks that they fit qint16
    // again.
    a.Escribir(QStringLiteral("OrdenSent"), static_cast<int>(OrdenSent));
    a.Escribir(QStringLiteral("FormatDate"), static_cast<int>(FormatDate));
}

}  // namespace corvan
