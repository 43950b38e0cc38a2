// The same money whichever way the operator gets to it: empty or typed
// dates, the unit in any of its written forms, a voucher paid at destination
// that two units settle, numbers that are not free, reads and recalculations
// that fail. Every expected figure is worked out here with plain SQL over the
// small hand-made set (see EscenaPantalla.cpp), never by the program's code.

#include "BloqueEsperado.h"
#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "OperacionesLiquidacion.h"
#include "TablaFlex.h"
#include "TqDbGrid.h"
#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <map>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

void Listar(EscenaPantalla& e, const QString& unidad, const QString& desde, const QString& hasta) {
    e.EmpezarLiquidacion();
    if (!unidad.isNull()) e.Escribir(campo::Unidad, unidad);
    e.Escribir(campo::Desde, desde);
    e.Escribir(campo::Hasta, hasta);
    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
}

// The server's day, which an empty "Hasta" stands for (on SQLite the
// workstation's clock, which the test sets).
QString Hoy(DataAccess& da) {
    return Leer(da, QStringLiteral("select getDate()")).ComoFechaHora().date().toString(Qt::ISODate);
}

// ---- Empty and typed dates ------------------------------------------------------

struct CasoFechas {
    const char* nombre;
    const char* desde;      // as typed
    const char* hasta;
    const char* desdeIso;   // the period the listing covers ("" = default)
    const char* hastaIso;   // "" = today
};

const CasoFechas kFechas[] = {
    {"ambas_vacias", "", "", "2000-01-01", ""},
    {"solo_desde", "01/03/2026", "", "2026-03-01", ""},
    {"solo_hasta", "", "31/03/2026", "2000-01-01", "2026-03-31"},
    {"ambas_escritas", "01/04/2026", "30/04/2026", "2026-04-01", "2026-04-30"},
};

class Fechas : public ::testing::TestWithParam<std::tuple<Backend, CasoFechas>> {};

TEST_P(Fechas, RecalculaYListaElMismoPeriodo) {
    const auto& [backend, caso] = GetParam();
    EscenaPantalla e(backend, Datos::Chicos);
    // Every line starts with a commission no formula gives, so a line the
    // recalculation skipped shows.
    Ejecutar(e.da(), QStringLiteral("UPDATE V_MV_CPTETAREAS SET COMORIG = 99, COMDEST = 99"));
    e.Abrir();
    Listar(e, QStringLiteral("0002"), T(caso.desde), T(caso.hasta));
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();

    const QString desde = T(caso.desdeIso);
    const QString hasta = *caso.hastaIso ? T(caso.hastaIso) : Hoy(e.da());
    const Bloque b = Esperado(e.da(), QStringLiteral("0002"), desde, hasta);
    MismoBloque(e.frm(), b);
    EXPECT_EQ(e.frm().TqDbGrid1().FilasDatos(), b.comprobantes);
    EXPECT_TRUE(e.frm().UtilTq1().GrabarEnabled());

    // Lines of 0002's vouchers outside the period were not touched; inside
    // it, none of a voucher not yet settled keeps the mark, and every one of
    // a settled voucher keeps it (it stays as it was settled).
    const QString lineas = QStringLiteral("V_MV_CPTETAREAS l JOIN V_MV_CPTE c ON c.TC = l.TC AND c.IDCOMPROBANTE = "
                                          "l.IDCOMPROBANTE WHERE c.UNEGOCIO = '0002' AND ");
    const QString dentro = QStringLiteral("c.FECHA >= '%1' AND c.FECHA <= '%2'").arg(desde, hasta);
    EXPECT_EQ(e.Contar(lineas + QStringLiteral("NOT (") + dentro + QStringLiteral(") AND l.COMORIG <> 99")), 0);
    EXPECT_EQ(e.Contar(lineas + dentro + QStringLiteral(" AND c.RETGAN_NRO = 0 AND l.COMORIG = 99")), 0);
    EXPECT_EQ(e.Contar(lineas + dentro + QStringLiteral(" AND c.RETGAN_NRO <> 0 AND l.COMORIG <> 99")), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, Fechas,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kFechas)),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

// ---- The unit in every written form -------------------------------------------------

struct CasoUnidad {
    const char* nombre;
    const char* unidad;  // typed; nullptr: the proposed "   1" left as it is
};

const CasoUnidad kUnidades[] = {
    {"propuesta", nullptr}, {"uno", "1"}, {"blanco_uno", " 1"}, {"cuatro_cifras", "0001"}};

class Unidades : public ::testing::TestWithParam<std::tuple<Backend, CasoUnidad>> {};

TEST_P(Unidades, MismoBloqueAntesYDespuesDeGrabar) {
    const auto& [backend, caso] = GetParam();
    EscenaPantalla e(backend, Datos::Chicos);
    e.Abrir();
    ASSERT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("   1"));
    const QString numero = e.Campo(campo::Numero)->text();
    Listar(e, caso.unidad ? T(caso.unidad) : QString(), QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    // Confirmed, the unit shows in its four-character form.
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("0001"));

    // 0001's own B-1 is paid at destination: it is deducted.
    const Bloque b = Esperado(e.da(), QStringLiteral("0001"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
    ASSERT_GT(b.pagoDestino, Importe());
    MismoBloque(e.frm(), b);
    EXPECT_EQ(e.frm().TqDbGrid1().FilasDatos(), b.comprobantes);

    e.Tecla(Qt::Key_F2);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = %1 AND UNEGOCIO = '0001'").arg(numero)), 1);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = %1").arg(numero)), b.comprobantes);

    // Shown again by its number: the same block.
    e.Escribir(campo::Numero, numero);
    e.Confirmar(campo::Numero);
    ASSERT_TRUE(e.frm().LiquidacionExistente());
    MismoBloque(e.frm(), b);
}

INSTANTIATE_TEST_SUITE_P(Motores, Unidades,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kUnidades)),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

// ---- Other roads -------------------------------------------------------------------

class Caminos : public ::testing::TestWithParam<Backend> {};

TEST_P(Caminos, UnaUnidadQueNoExisteSeNombraYNoSeLista) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    for (const QString& unidad : {QStringLiteral("ZZZZ"), QStringLiteral("'")}) {
        Listar(e, unidad, QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
        ASSERT_FALSE(e.Mensajes().isEmpty());
        EXPECT_EQ(e.Mensajes().last(), T("La Unidad de Negocio \"%1\" no existe.").arg(unidad));
        EXPECT_EQ(e.frm().FilaTotales(), -1);
        e.Tecla(Qt::Key_Escape);
    }
}

// The write lock held by another workstation (SQLite), or an update the
// database refuses (PostgreSQL): the recalculation stops, so nothing is
// listed and F2 stays off.
TEST_P(Caminos, SiElRecalculoNoTerminaNoSeListaNiSeGraba) {
    VariablesDeEntorno entorno;
    entorno.Fijar("CORVAN_ESPERA_BLOQUEO_MS", "200");
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    std::unique_ptr<DataAccess> otra;
    if (GetParam() == Backend::SQLite) {
        otra = e.programa().OtraConexion();
        ASSERT_TRUE(otra->Conexion()->BeginTrans(true));
    } else {
        QString error;
        ASSERT_TRUE(e.EjecutarNativo(QStringLiteral(
                                         "CREATE FUNCTION rechazo_prueba() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                         "RAISE EXCEPTION 'base en mantenimiento'; END $$; "
                                         "CREATE TRIGGER rechazo_prueba BEFORE UPDATE ON v_mv_cptetareas "
                                         "FOR EACH ROW EXECUTE FUNCTION rechazo_prueba()"),
                                     &error))
            << error.toStdString();
    }
    Listar(e, QStringLiteral("0002"), QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    ASSERT_FALSE(e.Mensajes().isEmpty());
    EXPECT_TRUE(e.Mensajes().first().contains(QStringLiteral("NO SE PUEDE COMPLETAR EL PROCESO")))
        << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(e.frm().FilaTotales(), -1);
    EXPECT_LE(e.frm().TqDbGrid1().MsFlexGrid().Rows(), 2);
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    const qint64 antes = e.Contar(QStringLiteral("V_MV_CORVAN"));
    e.Tecla(Qt::Key_F2);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN")), antes);
    if (otra) otra->Conexion()->RollbackTrans();
}

TEST_P(Caminos, UnNumeroAltoNoBloqueaLaPropuesta) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    Ejecutar(e.da(), QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO = 999999999 WHERE IDCOMPROBANTE = 'A-9'"));
    Ejecutar(e.da(), QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) "
                                    "VALUES (999999999, '2026-04-20', 'SA', 0, '0002')"));
    e.Abrir();
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("1000000000"));
    Listar(e, QStringLiteral("0002"), QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    e.Tecla(Qt::Key_F2);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = 1000000000")), 3);
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("1000000001"));

    // The largest number the column holds is accepted; one more is refused
    // with the limit named.
    e.Escribir(campo::Numero, QStringLiteral("2147483647"));
    e.Confirmar(campo::Numero);
    EXPECT_TRUE(e.Campo(campo::Unidad)->isEnabled());
    e.Escribir(campo::Numero, QStringLiteral("2147483648"));
    e.Confirmar(campo::Numero);
    ASSERT_FALSE(e.Mensajes().isEmpty());
    EXPECT_EQ(e.Mensajes().last(), T("El número de liquidación no puede ser mayor que 2147483647."));
}

// A settlement row whose vouchers are gone (or never were) holds its number:
// the proposal goes above it and recording under the proposal succeeds.
TEST_P(Caminos, UnaFilaDeLiquidacionSinComprobantesNoBloquea) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    Ejecutar(e.da(), QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) "
                                    "VALUES (8, '2026-03-20', 'SA', 0, '0003')"));
    e.Abrir();
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("9"));
    Listar(e, QStringLiteral("0002"), QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    e.Tecla(Qt::Key_F2);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = 9")), 3);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 9")), 1);
}

// Another number typed over the confirmed one after the listing: F2 is off
// and records nothing; the GRABAR command confirms the typed number as Enter
// does and records nothing either: a recorded number is shown, a free one
// gives the proposal back.
TEST_P(Caminos, OtroNumeroTecleadoNoSeGrabaYSeConfirmaComoEnter) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    Listar(e, QStringLiteral("0002"), QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    const QString propuesto = e.Campo(campo::Numero)->text();
    const qint64 filas = e.Contar(QStringLiteral("V_MV_CORVAN"));

    e.Escribir(campo::Numero, QStringLiteral("7"));
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    e.Tecla(Qt::Key_F2);
    EXPECT_FALSE(e.frm().LiquidacionExistente());
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN")), filas);
    e.frm().UtilTq1_click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(e.frm().LiquidacionExistente());
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN")), filas);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = 7")), 1);

    e.Tecla(Qt::Key_Escape);
    Listar(e, QStringLiteral("0002"), QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    e.Escribir(campo::Numero, QStringLiteral("500"));
    e.frm().UtilTq1_click(QStringLiteral("GRABAR"));
    EXPECT_EQ(e.Campo(campo::Numero)->text(), propuesto);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN")), filas);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = 500")), 0);
    // Back at the proposal nothing is listed, so nothing can be recorded.
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
}

// A proposal that cannot be read is not taken as 0: the error dialog, then
// an empty number field.
TEST_P(Caminos, UnaLecturaFallidaNoProponeNada) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    Ejecutar(e.da(), QStringLiteral("DROP TABLE V_MV_CORVAN"));
    e.operador().ResponderSiempre(Respuesta::Ignorar);
    e.Tecla(Qt::Key_Escape);
    EXPECT_TRUE(e.Campo(campo::Numero)->text().isEmpty());
    ASSERT_FALSE(e.operador().Dialogos().empty());
}

INSTANTIATE_TEST_SUITE_P(Motores, Caminos, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
