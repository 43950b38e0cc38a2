// The column chooser's list logic: the entries a window opens with, the
// choice that applying gives, and the grid's SELECT lists built from the
// probe of that choice.

#include "FrmCampos.h"
#include "ImpresionQt.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace corvan;

namespace corvan {
// Lives in corvan so GoogleTest finds it by argument-dependent lookup. A failing comparison then
// shows each entry as its tick and its text, such as "[x] Nombre" or "[ ] Fecha", instead of raw
// bytes.
inline void PrintTo(const EntradaColumna& e, std::ostream* os) {
    *os << (e.marcada ? "[x] " : "[ ] ") << e.texto.toStdString();
}
}  // namespace corvan

namespace {

// The grid's CamposCompletos for Fecha (date), Importe (currency), Nombre and
// ID (the key, last), as its column reading writes it.
const QString kCompletos = QStringLiteral("[Fecha],[Importe], [Nombre], [ID]");

// Si builds a ticked entry and No an unticked one. The braces fill the text first and the tick
// second, so the case tables below read as plain lists of column names.
EntradaColumna Si(const char* t) { return {QString::fromUtf8(t), true}; }
EntradaColumna No(const char* t) { return {QString::fromUtf8(t), false}; }

// Each comma becomes one bar, with or without a blank after it, and a bar always closes the list.
// So even an empty list gives a lone "|".
TEST(CamposParaElegir, CadaSeparadorEsUnaBarraYCierraConBarra) {
    EXPECT_EQ(CamposParaElegir(kCompletos), "[Fecha]|[Importe]|[Nombre]|[ID]|");
    EXPECT_EQ(CamposParaElegir(QString()), "|");
}

// The key moved to the end of the list the chooser takes it from, wherever
// the statement returned it.
TEST(ClaveAlFinal, LaClaveVaUltimaYLoDemasQuedaEnSuOrden) {
    // The key matches whether it is bare or bracketed and whatever its letter case, and the moved
    // entry keeps its own spelling, as "[idcomprobante]" shows. A key that is already last, absent
    // or empty leaves the list untouched.
    const struct {
        const char* completos;
        const char* clave;
        const char* esperado;
    } casos[] = {
        {"[FECHA], [IDCOMPROBANTE], [TOTAL], [T_OTROS]", "IDCOMPROBANTE", "[FECHA], [TOTAL], [T_OTROS], [IDCOMPROBANTE]"},
        {"[FECHA], [idcomprobante], [TOTAL]", "[IDCOMPROBANTE]", "[FECHA], [TOTAL], [idcomprobante]"},
        {"[A], [B], [ID]", "ID", "[A], [B], [ID]"},
        {"[A], [B]", "ID", "[A], [B]"},
        {"[A], [B]", "", "[A], [B]"},
    };
    for (const auto& c : casos) {
        // Tags any failure inside the loop with that case's input list, since the loop alone would
        // not say which case failed.
        SCOPED_TRACE(c.completos);
        EXPECT_EQ(ClaveAlFinal(QString::fromUtf8(c.completos), QString::fromUtf8(c.clave)), QString::fromUtf8(c.esperado));
    }
    // With the key last, "Todos" keeps every other column.
    const ListaColumnas l = ArmarListaColumnas(
        CamposParaElegir(ClaveAlFinal(QStringLiteral("[FECHA], [IDCOMPROBANTE], [T_OTROS]"), QStringLiteral("IDCOMPROBANTE"))),
        QString(), QString());
    // The last piece of the bar list becomes the key and is left out of the entries. So with no
    // earlier choice, the two other columns come back unticked and in their order.
    EXPECT_EQ(l.columnaClave, QStringLiteral("IDCOMPROBANTE"));
    EXPECT_EQ(l.entradas, (std::vector<EntradaColumna>{No("FECHA"), No("T_OTROS")}));
}

// One opening case: the three strings handed to ArmarListaColumnas, and the entries and key the
// window should start with.
struct CasoApertura {
    const char* nombre;
    QString gCampos;
    QString gCamposSel;
    QString gOrdinalSel;
    std::vector<EntradaColumna> entradas;
    QString clave;
};
void PrintTo(const CasoApertura& c, std::ostream* os) { *os << c.nombre; }

class Apertura : public ::testing::TestWithParam<CasoApertura> {};

TEST_P(Apertura, ListaYClave) {
    const CasoApertura& c = GetParam();
    const ListaColumnas l = ArmarListaColumnas(c.gCampos, c.gCamposSel, c.gOrdinalSel);
    EXPECT_EQ(l.entradas, c.entradas);
    EXPECT_EQ(l.columnaClave, c.clave);
}

// The bar form that CamposParaElegir gives for kCompletos, as the first test checks, so the cases
// start from what the grid hands over.
const QString kCampos = QStringLiteral("[Fecha]|[Importe]|[Nombre]|[ID]|");

// Chosen pieces come first and ticked, in the choice's order. Only the number of positions decides
// how many pieces count: "3|1|" acts like "1|2|", and "1|" keeps Nombre while Fecha drops out
// altogether. Names match with their letter case. A choice with no positions hides every column it
// names, and a blank choice counts as none.
INSTANTIATE_TEST_SUITE_P(
    Casos, Apertura,
    ::testing::Values(
        CasoApertura{"without_a_choice_every_column_unticked_and_the_last_is_the_key", kCampos, "", "",
                     {No("Fecha"), No("Importe"), No("Nombre")}, "ID"},
        CasoApertura{"the_grid_choice_comes_first_ticked_in_its_order", kCampos, "[Nombre],[Fecha], ID", "1|2|",
                     {Si("Nombre"), Si("Fecha"), No("Importe")}, "ID"},
        CasoApertura{"the_window_choice_with_the_bracketed_key_left_over", kCampos, "[Nombre], [Fecha], [ID]", "1|2|",
                     {Si("Nombre"), Si("Fecha"), No("Importe")}, "ID"},
        CasoApertura{"only_the_number_of_positions_counts", kCampos, "[Nombre],[Fecha], ID", "3|1|",
                     {Si("Nombre"), Si("Fecha"), No("Importe")}, "ID"},
        CasoApertura{"fewer_positions_than_chosen_columns_lose_the_rest", kCampos, "[Nombre],[Fecha], ID", "1|",
                     {Si("Nombre"), No("Importe")}, "ID"},
        CasoApertura{"a_choice_without_positions_hides_what_it_names", kCampos, "[Fecha], [Importe], [Nombre], ID", "",
                     {}, "ID"},
        CasoApertura{"letter_case_differs_so_the_column_is_offered_again", kCampos, "[nombre], ID", "1|",
                     {Si("nombre"), No("Fecha"), No("Importe"), No("Nombre")}, "ID"},
        CasoApertura{"more_positions_than_pieces_end_at_the_last_piece", kCampos, "[Nombre]", "1|2|3|",
                     {Si("Nombre"), No("Fecha"), No("Importe")}, "ID"},
        CasoApertura{"an_empty_column_list_gives_an_empty_list", "", "", "", {}, ""},
        CasoApertura{"a_blank_choice_is_no_choice", kCampos, "   ", "1|",
                     {No("Fecha"), No("Importe"), No("Nombre")}, "ID"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// One applying case: the window's entries and key, and the three strings AplicarEleccion should
// give.
struct CasoAplicar {
    const char* nombre;
    std::vector<EntradaColumna> entradas;
    QString clave;
    QString gCamposSel;
    QString gOrdinalSel;
    QString gCamposOrden;
};
void PrintTo(const CasoAplicar& c, std::ostream* os) { *os << c.nombre; }

class Aplicar : public ::testing::TestWithParam<CasoAplicar> {};

TEST_P(Aplicar, Eleccion) {
    const CasoAplicar& c = GetParam();
    const EleccionColumnas e = AplicarEleccion(c.entradas, c.clave);
    EXPECT_EQ(e.gCamposSel, c.gCamposSel);
    EXPECT_EQ(e.gOrdinalSel, c.gOrdinalSel);
    EXPECT_EQ(e.gCamposOrden, c.gCamposOrden);
}

// gCamposSel joins the ticked texts in brackets and adds the key. gOrdinalSel gives their 1-based
// places in the list, so Importe second and Alta fourth give "2|4|". gCamposOrden holds every
// entry in list order, ticked or not, and ends with the key even when nothing is ticked.
INSTANTIATE_TEST_SUITE_P(
    Casos, Aplicar,
    ::testing::Values(
        CasoAplicar{"two_ticked_at_the_top", {Si("Nombre"), Si("Fecha"), No("Importe")}, "ID",
                    "[Nombre], [Fecha], [ID]", "1|2|", "[Nombre], [Fecha], [Importe], [ID]"},
        CasoAplicar{"ticked_entries_apart_give_their_positions", {No("Fecha"), Si("Importe"), No("Nombre"), Si("Alta")},
                    "ID", "[Importe], [Alta], [ID]", "2|4|", "[Fecha], [Importe], [Nombre], [Alta], [ID]"},
        CasoAplicar{"nothing_ticked_gives_no_choice", {No("Fecha"), No("Importe")}, "ID", "", "",
                    "[Fecha], [Importe], [ID]"},
        CasoAplicar{"one_ticked", {No("Fecha"), Si("Nombre de cliente")}, "IDCOMPROBANTE",
                    "[Nombre de cliente], [IDCOMPROBANTE]", "2|", "[Fecha], [Nombre de cliente], [IDCOMPROBANTE]"},
        CasoAplicar{"an_empty_list_orders_the_key_alone", {}, "ID", "", "", "[ID]"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// What the window applies opens the next window the same way.
TEST(AplicarYAbrir, LaEleccionVuelveMarcadaYEnSuOrden) {
    // Nombre and Alta sit second and fourth, so applying gives "[Nombre], [Alta], [ID]" with
    // "2|4|". Reopening puts them first and ticked, then the unticked Fecha and Importe in the
    // column list's order, and takes ID from the list's last piece.
    const std::vector<EntradaColumna> antes{No("Fecha"), Si("Nombre"), No("Importe"), Si("Alta")};
    const EleccionColumnas e = AplicarEleccion(antes, "ID");
    const ListaColumnas l = ArmarListaColumnas("[Fecha]|[Importe]|[Nombre]|[Alta]|[ID]|", e.gCamposSel, e.gOrdinalSel);
    EXPECT_EQ(l.entradas, (std::vector<EntradaColumna>{Si("Nombre"), Si("Alta"), No("Fecha"), No("Importe")}));
    EXPECT_EQ(l.columnaClave, "ID");
}

// One selection case: the probe's fields as a name and a type number, the key, the grid's date
// style, and the two lists expected from ArmarSeleccion.
struct CasoSeleccion {
    const char* nombre;
    std::vector<CampoSonda> campos;
    QString clave;
    qint16 estilo;
    QString camposSel;
    QString camposElegidos;
};
void PrintTo(const CasoSeleccion& c, std::ostream* os) { *os << c.nombre; }

class Seleccion : public ::testing::TestWithParam<CasoSeleccion> {};

TEST_P(Seleccion, ListasDeLaGrilla) {
    const CasoSeleccion& c = GetParam();
    const SeleccionGrilla s = ArmarSeleccion(c.campos, c.clave, c.estilo);
    EXPECT_EQ(s.camposSel, c.camposSel);
    EXPECT_EQ(s.camposElegidos, c.camposElegidos);
}

// In these cases, the field typed 135 is wrapped as CONVERT(NVARCHAR,[name],style) AS [name], but
// only in camposSel, and the style comes from the third argument. The probe's last field is
// skipped whatever its type. The key is added bare at the end of both lists, and ID is used when
// the key is empty.
INSTANTIATE_TEST_SUITE_P(
    Casos, Seleccion,
    ::testing::Values(
        CasoSeleccion{"a_later_date_is_converted_and_the_key_closes_both",
                      {{"Nombre", 202}, {"Fecha", 135}, {"ID", 3}}, "ID", 103,
                      "[Nombre], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], ID", "[Nombre],[Fecha], ID"},
        CasoSeleccion{"a_first_date_starts_with_a_blank",
                      {{"Fecha", 135}, {"Importe", 6}, {"Nombre", 200}, {"ID", 3}}, "ID", 103,
                      " CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [Importe], [Nombre], ID",
                      "[Fecha], [Importe], [Nombre], ID"},
        CasoSeleccion{"the_date_style_is_the_grid_s", {{"Alta", 202}, {"Fecha", 135}, {"ID", 3}}, "ID", 101,
                      "[Alta], CONVERT(NVARCHAR,[Fecha],101) AS [Fecha], ID", "[Alta],[Fecha], ID"},
        CasoSeleccion{"the_last_field_is_passed_over_whatever_it_is", {{"Nombre", 202}, {"Fecha", 135}},
                      "IDCOMPROBANTE", 103, "[Nombre], IDCOMPROBANTE", "[Nombre], IDCOMPROBANTE"},
        CasoSeleccion{"no_field_gives_the_key_alone", {}, "IDCOMPROBANTE", 103, "IDCOMPROBANTE", "IDCOMPROBANTE"},
        CasoSeleccion{"an_empty_key_is_ID", {{"Nombre", 202}, {"X", 3}}, "", 103, "[Nombre], ID", "[Nombre], ID"}),
    [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
