// Every press of the settlement screen ends with its own status line, never
// an older one: viewing, annulling (and not), recording, recording or listing
// with nothing to record, and a view after a recalculation of another unit.
// The figures in the expected lines come from plain SQL over the fixture.
// Beside them, the unit's name after its field.

#include "BarraEstado.h"
#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

QString Estado(EscenaPantalla& e) { return e.frm().sbStatusBar().Panel(QStringLiteral("MENSAJE"))->text(); }

void Preparar(EscenaPantalla& e, const QString& unidad, const QString& desde, const QString& hasta) {
    e.EmpezarLiquidacion();
    e.Escribir(campo::Unidad, unidad);
    e.Escribir(campo::Desde, desde);
    e.Escribir(campo::Hasta, hasta);
}

void Listar(EscenaPantalla& e) { QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton); }

void Ver(EscenaPantalla& e, const QString& numero) {
    e.Escribir(campo::Numero, numero);
    e.Confirmar(campo::Numero);
}

// The vouchers an annulment of `numero` frees, by plain SQL.
qint64 Liberables(EscenaPantalla& e, const QString& numero) {
    return e.Contar(QStringLiteral("V_MV_CPTE WHERE (RETGAN_NRO = %1 OR RETGAN_NRO_DEST = %1) AND TC IN "
                                   "('RM','FC','TK','TKFC','GF','FP')")
                        .arg(numero));
}

struct CasoEstado {
    const char* nombre;
    // Drives the screen; returns the line the status bar must end with.
    std::function<QString(EscenaPantalla&)> accion;
};
void PrintTo(const CasoEstado& c, std::ostream* os) { *os << c.nombre; }

const CasoEstado kCasos[] = {
    {"ver",
     [](EscenaPantalla& e) {
         Ver(e, QStringLiteral("7"));
         return T("Liquidación 7 de la unidad 0002 — AGENCIA RAFAELA, grabada el 02/03/2026 por MGOMEZ.");
     }},
    {"ver_tras_recalcular_otra_unidad",
     [](EscenaPantalla& e) {
         Preparar(e, QStringLiteral("0003"), QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
         QTest::mouseClick(e.frm().CmdComision(), Qt::LeftButton);
         EXPECT_TRUE(Estado(e).startsWith(T("Comisiones recalculadas de la unidad 0003 — AGENCIA SUNCHALES")))
             << Estado(e).toStdString();
         e.Tecla(Qt::Key_Escape);
         Ver(e, QStringLiteral("7"));
         return T("Liquidación 7 de la unidad 0002 — AGENCIA RAFAELA, grabada el 02/03/2026 por MGOMEZ.");
     }},
    {"anular",
     [](EscenaPantalla& e) {
         const qint64 liberados = Liberables(e, QStringLiteral("7"));
         EXPECT_EQ(liberados, 1);
         Ver(e, QStringLiteral("7"));
         e.operador().Responder(Respuesta::Si);
         e.Tecla(Qt::Key_F10);
         EXPECT_EQ(Liberables(e, QStringLiteral("7")), 0);
         return T("Liquidación 7 anulada: %1 comprobantes liberados.").arg(liberados);
     }},
    {"anular_no",
     [](EscenaPantalla& e) {
         Ver(e, QStringLiteral("7"));
         e.operador().Responder(Respuesta::No);
         e.Tecla(Qt::Key_F10);
         EXPECT_EQ(Liberables(e, QStringLiteral("7")), 1);
         return T("La liquidación 7 no se anuló.");
     }},
    {"grabar",
     [](EscenaPantalla& e) {
         const QString numero = e.Campo(campo::Numero)->text();
         Preparar(e, QStringLiteral("0002"), QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
         Listar(e);
         e.Tecla(Qt::Key_F2);
         const qint64 sellados =
             e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = %1 OR RETGAN_NRO_DEST = %1").arg(numero));
         EXPECT_EQ(sellados, 4);
         return T("Liquidación %1 grabada: %2 comprobantes.").arg(numero).arg(sellados);
     }},
    {"listar_sin_comprobantes",
     [](EscenaPantalla& e) {
         Preparar(e, QStringLiteral("0002"), QStringLiteral("01/01/2025"), QStringLiteral("31/01/2025"));
         Listar(e);
         return T("Comisiones recalculadas de la unidad 0002 — AGENCIA RAFAELA del 01/01/2025 al 31/01/2025: 0 "
                  "líneas. No hay comprobantes para liquidar.");
     }},
    {"grabar_sin_comprobantes",
     [](EscenaPantalla& e) {
         const QString numero = e.Campo(campo::Numero)->text();
         Preparar(e, QStringLiteral("0002"), QStringLiteral("01/01/2025"), QStringLiteral("31/01/2025"));
         Listar(e);
         e.Tecla(Qt::Key_F2);
         // Nothing written, and the screen keeps the header as it was.
         EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 0);
         EXPECT_EQ(e.Campo(campo::Numero)->text(), numero);
         EXPECT_EQ(e.Campo(campo::Desde)->text(), QStringLiteral("01/01/2025"));
         return T("No hay comprobantes para grabar.");
     }},
};

class MensajesEstado : public ::testing::TestWithParam<std::tuple<Backend, CasoEstado>> {};

TEST_P(MensajesEstado, CadaAccionTerminaConSuPropiaLinea) {
    const auto& [backend, caso] = GetParam();
    EscenaPantalla e(backend, Datos::Chicos);
    e.Abrir();
    const QString esperado = caso.accion(e);
    EXPECT_EQ(Estado(e), esperado);
    // The busy signs are gone once the press ended.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(e.frm().AvanceEstado()->isHidden());
    EXPECT_EQ(e.operador().Inesperados(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, MensajesEstado,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kCasos)),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

class NombreUnidad : public ::testing::TestWithParam<Backend> {};

// The name follows the code once the unit is confirmed, and goes as soon as
// the code is changed.
TEST_P(NombreUnidad, VaDetrasDelCodigoConfirmado) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    QLabel* nombre = e.frm().LblNombreUnidad();
    e.Escribir(campo::Unidad, QStringLiteral("2"));
    e.Confirmar(campo::Unidad);
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("0002"));
    EXPECT_EQ(nombre->text(), QStringLiteral("AGENCIA RAFAELA"));
    // Beside its field, on the same line.
    EXPECT_GT(nombre->geometry().left(), e.Campo(campo::Unidad)->geometry().right());
    EXPECT_NEAR(nombre->geometry().center().y(), e.Campo(campo::Unidad)->geometry().center().y(), 4);

    e.Escribir(campo::Unidad, QStringLiteral("3"));
    EXPECT_TRUE(nombre->text().isEmpty());
    e.Confirmar(campo::Unidad);
    EXPECT_EQ(nombre->text(), QStringLiteral("AGENCIA SUNCHALES"));

    // A unit that does not exist has no name.
    e.Escribir(campo::Unidad, QStringLiteral("9"));
    e.Confirmar(campo::Unidad);
    EXPECT_TRUE(nombre->text().isEmpty());

    // A recorded settlement shows its own unit's name.
    e.Tecla(Qt::Key_Escape);
    Ver(e, QStringLiteral("7"));
    EXPECT_EQ(nombre->text(), QStringLiteral("AGENCIA RAFAELA"));
}

INSTANTIATE_TEST_SUITE_P(Motores, NombreUnidad, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
