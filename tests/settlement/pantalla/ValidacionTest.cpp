// Field validation of the settlement screen: every message from a table of
// values confirmed with Enter, the one-message rule of the full validation,
// and hostile texts that must end in a validation message or an empty
// listing, never in a statement of their own.

#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "TablaFlex.h"
#include "TqDbGrid.h"
#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Converts UTF-8 literals so messages with accents compare equal to the QStrings the screen shows.
QString T(const char* s) { return QString::fromUtf8(s); }

// One row of the table: the two dates preset on screen, the field confirmed, the text pasted into
// it, and the message expected in return.
struct CasoValidacion {
    const char* nombre;
    // Presetting the other date lets an ordering message be reached while only one field is
    // confirmed, e.g. hasta 01/03/2026 with 10/03/2026 pasted into desde.
    const char* desde;  // date fields before the confirmation
    const char* hasta;
    int campo;          // the field confirmed
    const char* texto;  // pasted into it
    // With nullptr the test instead expects no dialog, no error flag and the focus moved on from
    // the field.
    const char* mensaje;  // nullptr: the value passes
};

// gtest prints a failing parameter with this function, so the case's name appears instead of a
// dump of its bytes.
void PrintTo(const CasoValidacion& c, std::ostream* os) { *os << c.nombre; }

// Kept as constants because several cases, and the full validation test, expect the same text.
const char* const kNumeroVacio = "Debe ingresar un número de Liquidación.";
const char* const kNoNumerico = "Debe ingresar un valor numérico.";
const char* const kUnidadVacia = "Debe ingresar un código de Unidad de Negocio.";
const char* const kFechaInvalida = "Debe ingresar un formato de fecha válido.";
const char* const kDesdeMayor = "El parámetro de fecha desde debe ser menor o igual al parámetro de fecha hasta.";
const char* const kHastaMenor = "El parámetro de fecha hasta debe ser mayor o igual al parámetro de fecha desde.";

// The numeric limit is 2147483647, so ten digits such as 1234567890 pass while 2147483648 is
// refused; "9/3/26" is read as a date, so it gets the ordering message against 10/03/2026 rather
// than the format message.
const std::vector<CasoValidacion> kCasos = {
    {"numero_vacio", "", "", campo::Numero, "", kNumeroVacio},
    {"numero_en_blanco", "", "", campo::Numero, "   ", kNumeroVacio},
    {"numero_con_letra", "", "", campo::Numero, "12a", kNoNumerico},
    {"numero_con_signo", "", "", campo::Numero, "-3", kNoNumerico},
    {"numero_de_diez_cifras", "", "", campo::Numero, "1234567890", nullptr},
    {"numero_fuera_de_rango", "", "", campo::Numero, "2147483648",
     "El número de liquidación no puede ser mayor que 2147483647."},
    {"unidad_vacia", "", "", campo::Unidad, "", kUnidadVacia},
    {"unidad_en_blanco", "", "", campo::Unidad, "    ", kUnidadVacia},
    {"desde_dia_inexistente", "", "", campo::Desde, "31/02/2026", kFechaInvalida},
    {"desde_texto", "", "", campo::Desde, "hoy", kFechaInvalida},
    {"hasta_mes_trece", "", "", campo::Hasta, "13/13/2026", kFechaInvalida},
    {"desde_posterior_confirmando_desde", "", "01/03/2026", campo::Desde, "10/03/2026", kDesdeMayor},
    {"hasta_anterior_confirmando_hasta", "10/03/2026", "", campo::Hasta, "01/03/2026", kHastaMenor},
    {"hasta_anterior_con_anio_corto", "10/03/2026", "", campo::Hasta, "9/3/26", kHastaMenor},
    {"fechas_iguales_pasan", "05/03/2026", "", campo::Hasta, "05/03/2026", nullptr},
    {"desde_con_anio_corto_pasa", "", "31/03/2026", campo::Desde, "1/3/26", nullptr},
    {"hasta_vacia_pasa", "10/03/2026", "", campo::Hasta, "", nullptr},
    {"unidad_de_un_caracter_pasa", "", "", campo::Unidad, "2", nullptr},
};

// Each case runs once per backend, since both engines must give the same messages.
class ValidacionCampos : public ::testing::TestWithParam<std::tuple<Backend, CasoValidacion>> {};

TEST_P(ValidacionCampos, EnterValidaElCampoYAvisaConSuMensaje) {
    const CasoValidacion& c = std::get<1>(GetParam());
    EscenaPantalla e(std::get<0>(GetParam()), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    // Taken before the confirmation so the end of the test can show that confirming another field
    // leaves the proposed number alone.
    const QString numero = e.Campo(campo::Numero)->text();
    // setText does not confirm, so no validation runs before the one under test.
    e.Campo(campo::Desde)->setText(T(c.desde));
    e.Campo(campo::Hasta)->setText(T(c.hasta));

    e.PegarYConfirmar(c.campo, T(c.texto));

    // A refused value gives exactly one dialog, under the validation title with the information
    // icon, sets the error flag and keeps the focus in the field.
    if (c.mensaje) {
        ASSERT_EQ(e.Mensajes(), QStringList{T(c.mensaje)});
        EXPECT_EQ(e.Titulos(), QStringList{FrmCorvan::TituloValidacion});
        EXPECT_EQ(e.operador().Dialogos().first().icono, IconoMensaje::Informacion);
        EXPECT_TRUE(e.frm().HuboError());
        EXPECT_EQ(e.Foco(), e.Campo(c.campo));
    } else {
        EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(e.frm().HuboError());
        // An accepted value lets the focus move on.
        EXPECT_NE(e.Foco(), e.Campo(c.campo));
    }
    // Nothing else changed: still a settlement being prepared, same number,
    // nothing listed and so nothing to record.
    EXPECT_TRUE(e.Campo(campo::Unidad)->isEnabled());
    // Recording needs a listing, and nothing was listed here.
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    EXPECT_FALSE(e.frm().LiquidacionExistente());
    // Only the cases for other fields check the number, since the number's own cases paste over
    // it.
    if (c.campo != campo::Numero) {
        EXPECT_EQ(e.Campo(campo::Numero)->text(), numero);
    }
}

// Combine crosses both backends with every case, and the name generator joins the backend name and
// the case name with an underscore, which is why case names use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ValidacionCampos,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kCasos)),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

// ---- The list button validates all four fields and stops at the first -------

class ValidacionGeneral : public ::testing::TestWithParam<Backend> {};

// Two fields are wrong at once, the empty unit and the impossible desde, yet only the unit's
// message is shown and the focus goes there.
TEST_P(ValidacionGeneral, ListarMuestraSoloElPrimerErrorYNoLista) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    e.Campo(campo::Unidad)->setText(QString());
    e.Campo(campo::Desde)->setText(QStringLiteral("99/99/9999"));
    // Counted before the click so the unchanged count shows the list button listed nothing.
    const int filas = e.frm().TqDbGrid1().MsFlexGrid().Rows();

    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);

    EXPECT_EQ(e.Mensajes(), QStringList{T(kUnidadVacia)});
    EXPECT_EQ(e.Foco(), e.Campo(campo::Unidad));
    EXPECT_EQ(e.frm().TqDbGrid1().MsFlexGrid().Rows(), filas);
    // The form also keeps the validation's outcome, which is false after the refusal.
    EXPECT_FALSE(e.frm().ValidacionGeneral());
    // The full validation does not look the number up: the screen stays in
    // the new settlement, with nothing listed to record.
    EXPECT_TRUE(e.Campo(campo::Desde)->isEnabled());
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motores, ValidacionGeneral, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// ---- Hostile texts -----------------------------------------------------------------

struct CasoHostil {
    // One pasted text that looks like quoting or a query fragment, with the field it goes into.
    const char* nombre;
    int campo;
    const char* texto;
    const char* mensaje;  // nullptr: accepted, and the listing comes back empty
};

void PrintTo(const CasoHostil& c, std::ostream* os) { *os << c.nombre; }

// The number field refuses every such text as non-numeric and the date fields as a bad format; the
// unit is looked up, and its message quotes only the four characters the field holds, so "' OR 1=1
// --" appears as "' OR".
const std::vector<CasoHostil> kHostiles = {
    {"numero_comilla", campo::Numero, "'", kNoNumerico},
    {"numero_or_1_1", campo::Numero, "' OR 1=1 --", kNoNumerico},
    {"numero_cuatro_comillas", campo::Numero, "''''", kNoNumerico},
    {"numero_cifra_y_or", campo::Numero, "1 OR 1=1", kNoNumerico},
    // A unit that does not exist is named (the field holds four characters).
    {"unidad_comilla", campo::Unidad, "'", "La Unidad de Negocio \"'\" no existe."},
    {"unidad_or_1_1", campo::Unidad, "' OR 1=1 --", "La Unidad de Negocio \"' OR\" no existe."},
    {"unidad_cuatro_comillas", campo::Unidad, "''''", "La Unidad de Negocio \"''''\" no existe."},
    {"desde_comilla", campo::Desde, "'", kFechaInvalida},
    {"desde_or_1_1", campo::Desde, "' OR 1=1 --", kFechaInvalida},
    {"desde_cuatro_comillas", campo::Desde, "''''", kFechaInvalida},
    {"hasta_comilla", campo::Hasta, "'", kFechaInvalida},
    {"hasta_or_1_1", campo::Hasta, "' OR 1=1 --", kFechaInvalida},
    {"hasta_cuatro_comillas", campo::Hasta, "''''", kFechaInvalida},
};

class TextosHostiles : public ::testing::TestWithParam<std::tuple<Backend, CasoHostil>> {};

TEST_P(TextosHostiles, SoloDanUnAvisoOUnListadoVacio) {
    const CasoHostil& c = std::get<1>(GetParam());
    EscenaPantalla e(std::get<0>(GetParam()), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    e.Campo(campo::Desde)->setText(QStringLiteral("01/03/2026"));
    e.Campo(campo::Hasta)->setText(QStringLiteral("31/03/2026"));
    e.Campo(campo::Unidad)->setText(QStringLiteral("0002"));
    // Counts of stamped vouchers, of settlements and of units, and the sum of the task
    // commissions, taken before and after, so any write caused by the text would change the
    // result.
    auto huella = [&] {
        return QStringList{
            Leer(e.da(), QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE RETGAN_NRO <> 0")).ComoTexto(),
            Leer(e.da(), QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN")).ComoTexto(),
            Leer(e.da(), QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO")).ComoTexto(),
            Leer(e.da(), QStringLiteral("SELECT SUM(COMORIG) + SUM(COMDEST) FROM V_MV_CPTETAREAS")).ComoTexto(),
        };
    };
    const QStringList antes = huella();

    // The text is pasted and confirmed in one step, as an operator pasting it would.
    e.PegarYConfirmar(c.campo, T(c.texto));
    if (c.mensaje) {
        EXPECT_EQ(e.Mensajes(), QStringList{T(c.mensaje)});
        // The full validation refuses it too, before anything is listed.
        e.operador().Limpiar();
        QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
        // The full validation of the list button gives the same single message as the field's own
        // confirmation.
        EXPECT_EQ(e.Mensajes(), QStringList{T(c.mensaje)});
    } else {
        EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
        QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
        EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
        // No voucher listed: the grid keeps its one empty data row, the
        // totals row and the summary follow it.
        const TablaFlex& t = e.frm().TqDbGrid1().MsFlexGrid();
        EXPECT_EQ(e.frm().FilaTotales(), 2);
        for (int c = 1; c < t.Cols(); ++c) EXPECT_TRUE(t.TextMatrix(1, c).isEmpty()) << c;
        EXPECT_EQ(t.TextMatrix(2, FrmCorvan::ColumnaEtiquetas), QStringLiteral("TOTALES "));
        EXPECT_EQ(t.Rows(), 11);
        // Recording finds nothing to stamp.
        e.Tecla(Qt::Key_F2);
        EXPECT_FALSE(e.frm().HuboError());
    }
    // Equal fingerprints show nothing in the database changed, whichever branch ran.
    EXPECT_EQ(huella(), antes);
    // Every dialog that appeared was one the scripted operator was set to answer.
    EXPECT_EQ(e.operador().Inesperados(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, TextosHostiles,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kHostiles)),
                         [](const auto& info) {
                             // Named as in the first suite: backend, underscore, case name.
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

}  // namespace
