// The grid's design values read from and written to the host's design store.

#include "AlmacenDiseno.h"
#include "DisenoGrilla.h"
#include "ImpresionQt.h"

#include <gtest/gtest.h>

#include <functional>

using namespace corvan;

namespace corvan {
// Prints every design field, so a failed EXPECT_EQ on two designs shows which values differ. It
// lives in corvan so gtest finds it by argument-dependent lookup.
void PrintTo(const DisenoGrilla& d, std::ostream* os) {
    *os << "{SQL=\"" << d.SQL.toStdString() << "\" PrimaryKey=" << d.PrimaryKey.toStdString() << " Find=" << d.Find
        << " Order=" << d.Order << " AlignCommandBar=" << d.AlignCommandBar << " AlignFilterBar=" << d.AlignFilterBar
        << " PageSize=" << d.PageSize << " AnchoColFijo=" << d.AnchoColFijo << " CamposSel="
        << d.CamposSel.toStdString() << " Campos=" << d.Campos.toStdString() << " OrdinalSel="
        << d.OrdinalSel.toStdString() << " Columnas=" << d.Columnas << " OcultarOrdenar=" << d.OcultarOrdenar
        << " OrderBy=\"" << d.OrderBy.toStdString() << "\" OrdenSent=" << d.OrdenSent
        << " FormatDate=" << d.FormatDate << "}";
}
}  // namespace corvan

namespace {

// These are a new control's defaults. They differ from what LeerDiseno assumes for absent entries
// in two fields: PageSize is 4000 here against 5, and AnchoColFijo is false against true.
TEST(DisenoGrilla, ControlNuevoEmpiezaConCuatroMilFilasYAnchoAjustable) {
    const DisenoGrilla d;
    EXPECT_EQ(d.PageSize, 4000);
    EXPECT_FALSE(d.AnchoColFijo);
    EXPECT_EQ(d.PrimaryKey, "ID");
    EXPECT_EQ(d.Find, 2);
    EXPECT_EQ(d.Order, 1);
    EXPECT_EQ(d.AlignCommandBar, 2);
    EXPECT_EQ(d.AlignFilterBar, 1);
    EXPECT_EQ(d.FormatDate, 103);
}

// A design whose fields differ from the stored design's defaults (and, but
// for AnchoColFijo, from a new control's), so a read that falls back to a
// default shows.
DisenoGrilla DisenoSinDefectos() {
    // Starts from a new control and then sets every field the tests compare.
    DisenoGrilla d;
    // The trailing blank lets round trips show that SQL is stored and read back exactly as
    // written, neither trimmed nor padded.
    d.SQL = "SELECT ID, NOMBRE FROM T ";
    d.PrimaryKey = "IDT";
    d.Find = 1;
    d.Order = 2;
    d.AlignCommandBar = 1;
    d.AlignFilterBar = 2;
    d.PageSize = 250;
    d.AnchoColFijo = false;
    d.CamposSel = "[ID],[NOMBRE]";
    d.Campos = "[ID],[NOMBRE],[FECHA]";
    d.OrdinalSel = "|1|2|";
    d.Columnas = true;
    d.OcultarOrdenar = true;
    d.OrderBy = " Order by NOMBRE Desc";
    d.OrdenSent = 2;
    d.FormatDate = 120;
    return d;
}

// LeerDiseno overwrites each field checked here even when the store has no entry. So all sixteen
// values come from the stored-design defaults, and none survive from DisenoSinDefectos.
TEST(DisenoGrilla, AlmacenVacioDaLosDefectosDelDisenoGuardado) {
    DisenoGrilla d = DisenoSinDefectos();
    d.LeerDiseno(AlmacenDiseno());
    EXPECT_EQ(d.SQL, "");
    EXPECT_EQ(d.PrimaryKey, "ID");
    EXPECT_EQ(d.Find, 2);
    EXPECT_EQ(d.Order, 1);
    EXPECT_EQ(d.AlignCommandBar, 2);
    EXPECT_EQ(d.AlignFilterBar, 1);
    EXPECT_EQ(d.PageSize, 5) << "a stored design without PageSize reads 5, not 4000";
    EXPECT_TRUE(d.AnchoColFijo) << "a stored design without AnchoColFijo reads True";
    EXPECT_EQ(d.CamposSel, "");
    EXPECT_EQ(d.Campos, "");
    EXPECT_EQ(d.OrdinalSel, "");
    EXPECT_FALSE(d.Columnas);
    EXPECT_FALSE(d.OcultarOrdenar);
    EXPECT_EQ(d.OrderBy, "");
    EXPECT_EQ(d.OrdenSent, 0);
    EXPECT_EQ(d.FormatDate, 103);
}

// One stored entry, read from an otherwise empty store: the design equals the
// stored design's defaults with only that property changed.
struct CasoEntrada {
    std::string nombre;
    QString clave;
    QVariant valor;
    std::function<void(DisenoGrilla&)> esperado;  // sets the property the entry reaches
};
void PrintTo(const CasoEntrada& c, std::ostream* os) { *os << c.nombre; }

class EntradaGuardada : public ::testing::TestWithParam<CasoEntrada> {};

// The expected design is read from an empty store and then patched by the case. The equality
// therefore proves the entry reached only its own property and left every other default alone.
TEST_P(EntradaGuardada, LlegaSoloASuPropiedad) {
    AlmacenDiseno a;
    a.Escribir(GetParam().clave, GetParam().valor);
    DisenoGrilla leido;
    leido.LeerDiseno(a);
    DisenoGrilla esperado;
    esperado.LeerDiseno(AlmacenDiseno());
    GetParam().esperado(esperado);
    EXPECT_EQ(leido, esperado);
}

// Values may arrive as text or as numbers. "20" reads as PageSize 20, the text "Falso" reads as
// false, and -1 for OcultarOrdenar reads as true. Key lookup ignores case, so "pagesize" reaches
// PageSize.
INSTANTIATE_TEST_SUITE_P(
    Grilla, EntradaGuardada,
    ::testing::Values(
        CasoEntrada{"sql_kept_without_extra_blank", "SQL", "SELECT * FROM T",
                    [](DisenoGrilla& d) { d.SQL = "SELECT * FROM T"; }},
        CasoEntrada{"primary_key", "PrimaryKey", "LIQUIDACION",
                    [](DisenoGrilla& d) { d.PrimaryKey = "LIQUIDACION"; }},
        CasoEntrada{"find_one", "Find", 1, [](DisenoGrilla& d) { d.Find = 1; }},
        CasoEntrada{"order_two", "Order", 2, [](DisenoGrilla& d) { d.Order = 2; }},
        CasoEntrada{"command_bar_above", "AlignCommandBar", 1,
                    [](DisenoGrilla& d) { d.AlignCommandBar = 1; }},
        CasoEntrada{"filter_bar_below", "AlignFilterBar", 2,
                    [](DisenoGrilla& d) { d.AlignFilterBar = 2; }},
        CasoEntrada{"page_size", "PageSize", 4000, [](DisenoGrilla& d) { d.PageSize = 4000; }},
        CasoEntrada{"page_size_written_as_text", "PageSize", "20",
                    [](DisenoGrilla& d) { d.PageSize = 20; }},
        CasoEntrada{"fixed_widths_false", "AnchoColFijo", false,
                    [](DisenoGrilla& d) { d.AnchoColFijo = false; }},
        CasoEntrada{"fixed_widths_as_text_falso", "AnchoColFijo", "Falso",
                    [](DisenoGrilla& d) { d.AnchoColFijo = false; }},
        CasoEntrada{"chosen_fields", "CamposSel", "[A],[B]",
                    [](DisenoGrilla& d) { d.CamposSel = "[A],[B]"; }},
        CasoEntrada{"all_fields", "Campos", "[A],[B],[C]",
                    [](DisenoGrilla& d) { d.Campos = "[A],[B],[C]"; }},
        CasoEntrada{"ordinals", "OrdinalSel", "|0|2|", [](DisenoGrilla& d) { d.OrdinalSel = "|0|2|"; }},
        CasoEntrada{"column_chooser_on", "Columnas", true, [](DisenoGrilla& d) { d.Columnas = true; }},
        CasoEntrada{"ordering_hidden_as_number", "OcultarOrdenar", -1,
                    [](DisenoGrilla& d) { d.OcultarOrdenar = true; }},
        CasoEntrada{"order_by", "OrderBy", " Order by ID Asc",
                    [](DisenoGrilla& d) { d.OrderBy = " Order by ID Asc"; }},
        CasoEntrada{"direction_three", "OrdenSent", 3, [](DisenoGrilla& d) { d.OrdenSent = 3; }},
        CasoEntrada{"date_style", "FormatDate", 120, [](DisenoGrilla& d) { d.FormatDate = 120; }},
        CasoEntrada{"key_in_other_case", "pagesize", 15, [](DisenoGrilla& d) { d.PageSize = 15; }}),
    [](const auto& info) { return info.param.nombre; });

// An entry that does not fit its property is skipped: the property keeps the
// value it had before the read.
struct CasoMalo {
    std::string nombre;
    QString clave;
    QVariant valor;
    // Returns true when the field still holds its DisenoSinDefectos value.
    std::function<bool(const DisenoGrilla&)> intacto;
};
void PrintTo(const CasoMalo& c, std::ostream* os) { *os << c.nombre; }

class EntradaQueNoCabe : public ::testing::TestWithParam<CasoMalo> {};

// Starts from DisenoSinDefectos rather than a new control, so a skipped entry shows as the old
// value and cannot be confused with a default that happens to match.
TEST_P(EntradaQueNoCabe, DejaLaPropiedadComoEstaba) {
    AlmacenDiseno a;
    a.Escribir(GetParam().clave, GetParam().valor);
    DisenoGrilla d = DisenoSinDefectos();
    d.LeerDiseno(a);
    EXPECT_TRUE(GetParam().intacto(d));
}

// An entry is skipped when its text is not a number or boolean, or when its number does not fit
// the field. Two to the fortieth overflows PageSize's 32 bits. 40000 and -40000 fall outside the
// signed 16-bit range of Find and FormatDate.
INSTANTIATE_TEST_SUITE_P(
    Grilla, EntradaQueNoCabe,
    ::testing::Values(
        CasoMalo{"page_size_not_a_number", "PageSize", "mucho",
                 [](const DisenoGrilla& d) { return d.PageSize == 250; }},
        CasoMalo{"page_size_beyond_32_bits", "PageSize", qint64(1) << 40,
                 [](const DisenoGrilla& d) { return d.PageSize == 250; }},
        CasoMalo{"find_beyond_16_bits", "Find", 40000, [](const DisenoGrilla& d) { return d.Find == 1; }},
        CasoMalo{"date_style_below_16_bits", "FormatDate", -40000,
                 [](const DisenoGrilla& d) { return d.FormatDate == 120; }},
        CasoMalo{"columns_not_a_boolean", "Columnas", "quizas", [](const DisenoGrilla& d) { return d.Columnas; }}),
    [](const auto& info) { return info.param.nombre; });

// A new control writes these twelve entries in this order. Find, Order, AlignCommandBar and
// AlignFilterBar are omitted because they equal their read defaults. PageSize and AnchoColFijo are
// written, since a new control's 4000 and false differ from the read defaults 5 and true.
TEST(DisenoGrilla, GrabarOmiteLosCuatroValoresConDefectoYEscribeElResto) {
    AlmacenDiseno a;
    DisenoGrilla().GrabarDiseno(a);
    EXPECT_EQ(a.Nombres(), (QStringList{"SQL", "PrimaryKey", "PageSize", "AnchoColFijo", "CamposSel", "Campos",
                                        "OrdinalSel", "Columnas", "OcultarOrdenar", "OrderBy", "OrdenSent",
                                        "FormatDate"}));
    EXPECT_EQ(a.Leer("PageSize").toInt(), 4000);
    EXPECT_EQ(a.LeerBooleano("AnchoColFijo", true), false);
}

// A value at its default is not just skipped on write. An entry left by an earlier save is
// removed, so a later read cannot pick up the stale value.
TEST(DisenoGrilla, GrabarQuitaUnaEntradaAnteriorQueVolvioAlDefecto) {
    AlmacenDiseno a;
    DisenoSinDefectos().GrabarDiseno(a);
    ASSERT_TRUE(a.Contiene("Find"));
    ASSERT_TRUE(a.Contiene("AlignFilterBar"));
    DisenoGrilla().GrabarDiseno(a);
    EXPECT_FALSE(a.Contiene("Find"));
    EXPECT_FALSE(a.Contiene("Order"));
    EXPECT_FALSE(a.Contiene("AlignCommandBar"));
    EXPECT_FALSE(a.Contiene("AlignFilterBar"));
}

// After a save of a fully changed design, neither the connection text nor the current or last page
// appears in the store.
TEST(DisenoGrilla, NuncaGuardaPaginaNiConexion) {
    AlmacenDiseno a;
    DisenoSinDefectos().GrabarDiseno(a);
    for (const char* clave : {"ConString", "PaginaActual", "UltimaPagina"}) EXPECT_FALSE(a.Contiene(clave)) << clave;
}

struct CasoIdaYVuelta {
    std::string nombre;
    DisenoGrilla diseno;
};
void PrintTo(const CasoIdaYVuelta& c, std::ostream* os) { *os << c.nombre; }

class IdaYVuelta : public ::testing::TestWithParam<CasoIdaYVuelta> {};

// Saving and then reading must give back the same design, including fields that GrabarDiseno
// omitted because they equal the read defaults.
TEST_P(IdaYVuelta, LoGrabadoSeLeeIgual) {
    AlmacenDiseno a;
    GetParam().diseno.GrabarDiseno(a);
    DisenoGrilla leido;
    leido.LeerDiseno(a);
    EXPECT_EQ(leido, GetParam().diseno);
}

// Three designs are round-tripped: a new control, whose PageSize and AnchoColFijo differ from the
// read defaults; a design with nothing at its defaults; and one where the four omitted fields must
// come back from the read defaults.
INSTANTIATE_TEST_SUITE_P(
    Grilla, IdaYVuelta,
    ::testing::Values(CasoIdaYVuelta{"new_control_keeps_4000_rows_and_adjustable_widths", DisenoGrilla()},
                      CasoIdaYVuelta{"every_property_changed", DisenoSinDefectos()},
                      CasoIdaYVuelta{"defaulted_four_with_the_rest_changed",
                                     [] {
                                         // Sets the four omitted fields and AnchoColFijo to the
                                         // values LeerDiseno assumes when their entries are
                                         // absent.
                                         DisenoGrilla d = DisenoSinDefectos();
                                         d.Find = 2;
                                         d.Order = 1;
                                         d.AlignCommandBar = 2;
                                         d.AlignFilterBar = 1;
                                         d.AnchoColFijo = true;
                                         return d;
                                     }()}),
    [](const auto& info) { return info.param.nombre; });

}  // namespace
