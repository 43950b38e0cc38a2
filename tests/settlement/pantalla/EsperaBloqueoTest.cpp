// F2 while another workstation holds the database: the status bar says that
// the screen waits for another workstation, the screen keeps handling its
// timers and paint events meanwhile, and the settlement is recorded once
// the other workstation lets go.

#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "BarraEstado.h"
#include "Conexion.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

class EsperaBloqueo : public ::testing::TestWithParam<Backend> {};

TEST_P(EsperaBloqueo, GrabarMientrasOtraEstacionTieneLaBaseDiceQueEspera) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    e.Escribir(campo::Unidad, QStringLiteral("0002"));
    e.Escribir(campo::Desde, QStringLiteral("01/03/2026"));
    e.Escribir(campo::Hasta, QStringLiteral("31/03/2026"));
    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
    ASSERT_EQ(e.frm().FilaTotales(), 5);

    // The other workstation takes the write lock (SQLite) or the vouchers'
    // table (PostgreSQL) and keeps it; the server drops it by itself after
    // a while, so that a screen that never lets events run fails the test
    // instead of hanging it.
    const auto otra = e.programa().OtraConexion();
    if (GetParam() == Backend::Postgres) {
        ASSERT_TRUE(otra->Ejecutar(QStringLiteral("SET idle_in_transaction_session_timeout = 20000")));
        ASSERT_TRUE(otra->Conexion()->BeginTrans());
        ASSERT_TRUE(otra->Ejecutar(QStringLiteral("LOCK TABLE V_MV_CPTE IN EXCLUSIVE MODE")));
    } else {
        ASSERT_TRUE(otra->Conexion()->BeginTrans(true));
    }

    // Runs only when the waiting screen lets its events run: it reads the
    // status bar and lets the lock go.
    QString durante;
    bool pintado = false;
    QTimer::singleShot(1500, &e.frm(), [&] {
        durante = e.frm().sbStatusBar().Panel(QStringLiteral("MENSAJE"))->text();
        pintado = true;
        otra->Conexion()->CommitTrans();
    });
    e.Tecla(Qt::Key_F2);

    EXPECT_TRUE(pintado);
    EXPECT_TRUE(durante.startsWith(T("Esperando a otra estación de trabajo que está usando la base de datos")))
        << durante.toStdString();
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(e.frm().sbStatusBar().Panel(QStringLiteral("MENSAJE"))->text(), T("Liquidación 8 grabada: 4 comprobantes."));
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 8")), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, EsperaBloqueo, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
