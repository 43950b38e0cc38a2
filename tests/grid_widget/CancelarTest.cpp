// The cancel button during a count: the rows are stepped through one by one
// with pending events let run as the stepping starts and then every 50 ms
// (not after each row: a round of the event loop per row cost seconds on a
// million rows), so a press there stops the stepping; the pages counted so
// far are offered and the first one loads.

#include "GrillaDePrueba.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

using namespace corvan;
using namespace corvan::prueba;

namespace {

TEST(CancelarCarga, UnaPulsacionDuranteElConteoLoDetiene) {
    GrillaDePrueba p(Backend::SQLite);
    ASSERT_TRUE(p.Lista()) << p.Error().toStdString();
    ASSERT_TRUE(p.CrearClientes(120));

    // A program on the same database whose pending-event hook presses the
    // cancel button once the stepping started: the load lets events run once
    // as it starts, twice around the count statement, then as the stepping
    // starts (the fourth round).
    TqDbGrid* grilla = nullptr;
    int llamadas = 0;
    int pulsarEn = 4;
    EntornoPrograma entorno;
    entorno.nombrePrograma = QStringLiteral("corvan");
    entorno.ajustesDatos = p.base().Ajustes();
    entorno.procesarEventos = [&] {
        ++llamadas;
        if (grilla && llamadas == pulsarEn) grilla->CmdCancel()->click();
    };
    OperadorGuionado operador;
    ModGlobal g(entorno, &operador);
    const auto plantilla = p.base().Nuevo();
    g.Datos().FijarBaseDeDatos(plantilla->BaseDeDatos());
    g.Datos().FijarUsuario(QStringLiteral("operador1"));
    g.Datos().Conectar(false);
    ASSERT_TRUE(g.Datos().Conectado());

    TqDbGrid control(g);
    grilla = &control;
    control.FijarPageSize(10);
    control.FijarSQL(QStringLiteral("SELECT * FROM CLIENTES ORDER BY ID"));
    control.LoadTqDBGrid();

    const int paginas = control.cboPagSelect()->count();
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(control.UltimaPagina(), paginas);
    EXPECT_EQ(control.TotalRegistros(), 120);
    EXPECT_EQ(control.MsFlexGrid().Rows(), 11);
    EXPECT_TRUE(control.CmdCancel()->isHidden());

    // The load cleared the request: a refresh counts every page, without a
    // round of events per row.
    pulsarEn = -1;
    llamadas = 0;
    control.ComandoFiltro(QStringLiteral("ACTUALIZAR"));
    EXPECT_EQ(control.cboPagSelect()->count(), 12);
    EXPECT_LT(llamadas, 20);
    EXPECT_TRUE(operador.Dialogos().isEmpty());
}

}  // namespace
