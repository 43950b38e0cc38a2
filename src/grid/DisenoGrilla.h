#pragma once
// DisenoGrilla: the design values of the paged grid, the ones a host keeps
// in its design store (AlmacenDiseno) for the control, one entry per
// property under the property's name. The current page and the page count
// are run-time state and are not stored, nor is the connection text.
//
// A value-initialised DisenoGrilla holds what a newly placed control starts
// with. Reading a stored design uses other defaults for the entries the
// store lacks (a missing "PageSize" reads 5, a missing "AnchoColFijo" reads
// True); hosts saved without those entries rely on it.

#include <QString>
#include <QtGlobal>

namespace corvan {

class AlmacenDiseno;

struct DisenoGrilla {
    QString SQL;                           // stored as given, without the setter's trailing blank
    QString PrimaryKey = QStringLiteral("ID");
    qint16 Find = 2;                       // 1 marks cells of the shown page, 2 filters all pages
    qint16 Order = 1;                      // 1 orders by one column, 2 by several
    qint32 AlignCommandBar = 2;            // page bar: 1 above the table, 0 and 2 to 4 below it
    qint32 AlignFilterBar = 1;             // filter bar: 2 below the table, others its designed place
    qint32 PageSize = 4000;
    bool AnchoColFijo = false;
    QString CamposSel;
    QString Campos;
    QString OrdinalSel;
    bool Columnas = false;
    bool OcultarOrdenar = false;
    QString OrderBy;
    qint16 OrdenSent = 0;
    qint16 FormatDate = 103;               // CONVERT style for date columns shown as text

    // Reads every property from the store. A missing entry gives the stored
    // design's default: "" for the texts, "ID", Find 2, Order 1,
    // AlignCommandBar 2, AlignFilterBar 1, PageSize 5, AnchoColFijo True,
    // OrdenSent 0, FormatDate 103, and False for Columnas and OcultarOrdenar.
    // An entry whose value does not fit the property (not a number, out of
    // the property's range, not a Boolean) is skipped and the property keeps
    // the value it had.
    void LeerDiseno(const AlmacenDiseno& almacen);

    // Writes every property. Find, Order, AlignCommandBar and AlignFilterBar
    // are left out (and an earlier entry removed) when they equal 2, 1, 2
    // and 1.
    void GrabarDiseno(AlmacenDiseno& almacen) const;

    bool operator==(const DisenoGrilla&) const = default;
};

}  // namespace corvan
