// "Planilla" (F6) on the settlement screen: with a listing on screen it opens
// the datasheet on the same vouchers, whose totals row adds up to what plain
// SQL over the vouchers gives; without one it tells the operator to list
// first and opens nothing.

#include "BloqueEsperado.h"
#include "ConductorModal.h"
#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "Recordset.h"
#include "TablaFlex.h"
#include "TqDbGridA.h"
#include "frmPlanillaDatos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>

using namespace corvan;
using namespace corvan::prueba;

namespace {

const QString kUnidad = QStringLiteral("0002");
const QString kDesde = QStringLiteral("2026-03-01");
const QString kHasta = QStringLiteral("2026-03-31");

QStringList Columna(DataAccess& da, const QString& sql) {
    QStringList r;
    Recordset rs;
    EXPECT_TRUE(da.AbrirConsulta(sql, rs, nullptr, 0, 1)) << sql.toStdString();
    for (; rs.Abierto() && !rs.Eof(); rs.MoveNext()) r << rs[0].ComoTexto().trimmed();
    da.CerrarRecordset(rs);
    return r;
}

class PlanillaDesdeLiquidacion : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        e_ = std::make_unique<EscenaPantalla>(GetParam(), Datos::Chicos);
        e_->Abrir();
    }
    void Listar() {
        e_->EmpezarLiquidacion();
        e_->Escribir(campo::Unidad, kUnidad);
        e_->Escribir(campo::Desde, QStringLiteral("01/03/2026"));
        e_->Escribir(campo::Hasta, QStringLiteral("31/03/2026"));
        QTest::mouseClick(e_->frm().CmdGenerar(), Qt::LeftButton);
        ASSERT_TRUE(e_->Mensajes().isEmpty()) << e_->Mensajes().join(QStringLiteral(" | ")).toStdString();
    }
    std::unique_ptr<EscenaPantalla> e_;
};

TEST_P(PlanillaDesdeLiquidacion, F6AbreLaPlanillaConLosComprobantesYSusTotales) {
    Listar();
    e_->Tecla(Qt::Key_F6);
    frmPlanillaDatos* p = e_->frm().Planilla();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), "Planilla de Datos");
    TqDbGridA& g = p->TqDbGridA1();
    const TablaFlex& t = g.MsFlexGrid();
    auto col = [&](const char* encabezado) {
        for (int c = 1; c < t.Cols(); ++c)
            if (t.TextMatrix(0, c).trimmed().compare(QLatin1String(encabezado), Qt::CaseInsensitive) == 0) return c;
        ADD_FAILURE() << "no column " << encabezado;
        return 0;
    };

    const QString de = QStringLiteral(" FROM V_MV_CPTE c WHERE ") + CondicionListado(kUnidad, kDesde, kHasta);
    QStringList esperados = Columna(e_->da(), QStringLiteral("SELECT c.IDCOMPROBANTE") + de);
    QStringList mostrados;
    for (int f = 1; f <= g.FilasDatos(); ++f) mostrados << t.TextMatrix(f, col("IDCOMPROBANTE")).trimmed();
    std::sort(esperados.begin(), esperados.end());
    std::sort(mostrados.begin(), mostrados.end());
    ASSERT_EQ(mostrados, esperados);

    // The totals row right under the data.
    ASSERT_EQ(t.Rows(), g.FilasDatos() + 2);
    const int totales = t.Rows() - 1;
    const Bloque b = Esperado(e_->da(), kUnidad, kDesde, kHasta);
    auto suma = [&](const char* campo) {
        // The engine's text of a number: "." is the decimal point.
        const QString texto =
            Columna(e_->da(), QStringLiteral("SELECT SUM(c.%1)").arg(QLatin1String(campo)) + de).value(0);
        return Importe::DesdeTexto(texto).value_or(Importe::DesdeEntero(-1));
    };
    EXPECT_EQ(Monto(t.TextMatrix(totales, col("NETO"))), suma("NETO"));
    EXPECT_EQ(Monto(t.TextMatrix(totales, col("IVA"))), suma("IVA"));
    EXPECT_EQ(Monto(t.TextMatrix(totales, col("TOTAL"))), b.total);
    // Each commission is shown (and added) to the cent: the sum may differ
    // from the exact one by half a cent per voucher.
    const Importe comision = Monto(t.TextMatrix(totales, col("COMISION")));
    const Importe diferencia = comision > b.comision ? comision - b.comision : b.comision - comision;
    EXPECT_LE(diferencia, Importe::DesdeDiezmilesimos(50 * g.FilasDatos()))
        << comision.Texto().toStdString() << " / " << b.comision.Texto().toStdString();

    // With CORVAN_CAPTURAS naming a folder: the datasheet and its print
    // preview as the operator sees them.
    const QString capturas = qEnvironmentVariable("CORVAN_CAPTURAS");
    if (!capturas.isEmpty()) {
        QDir().mkpath(capturas);
        p->resize(1100, 420);
        QApplication::processEvents();
        EXPECT_TRUE(p->grab().save(QDir(capturas).filePath(QStringLiteral("planilla.png"))));
        ConductorModal conductor([&](QWidget* w) {
            w->resize(900, 620);
            QApplication::processEvents();
            EXPECT_TRUE(w->grab().save(QDir(capturas).filePath(QStringLiteral("planilla-vista-previa.png"))));
            w->close();
        });
        g.VistaPreviaGrid(g.MsFlexGrid());
        EXPECT_TRUE(conductor.Actuo());
    }
    // The print view keeps the last column: the key is not last here.
    ConductorModal cerrar([](QWidget* w) { w->close(); });
    g.VistaPreviaGrid(g.MsFlexGrid());
    EXPECT_TRUE(cerrar.Actuo());
    QFile vista(g.ArchivoVista());
    ASSERT_TRUE(vista.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(vista.readAll());
    EXPECT_TRUE(html.contains("> T_OTROS </TD>"));
    EXPECT_TRUE(html.contains("> 520,30 </TD>"));

    // Esc closes the datasheet; the settlement screen stays.
    p->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    QTest::keyClick(t.Vista(), Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(e_->frm().isVisible());
}

// The datasheet's column choice is its own: choosing a few columns there
// leaves the settlement grid's choice (and its next listing) alone.
TEST_P(PlanillaDesdeLiquidacion, SuEleccionDeColumnasNoTocaLaDelListado) {
    Listar();
    e_->Tecla(Qt::Key_F6);
    frmPlanillaDatos* p = e_->frm().Planilla();
    ASSERT_NE(p, nullptr);
    TqDbGridA& g = p->TqDbGridA1();
    QTest::mouseClick(g.cmdColumnas(), Qt::LeftButton);
    QListWidget* lista = g.LstCampos();
    ASSERT_TRUE(lista->isVisible());
    lista->clearSelection();
    for (int i = 0; i < lista->count(); ++i)
        if (QStringList{"FECHA", "TOTAL"}.contains(lista->item(i)->text())) lista->item(i)->setSelected(true);
    QTest::mouseClick(g.cmdAplicar(), Qt::LeftButton);
    QStringList planilla;
    for (int c = 1; c < g.MsFlexGrid().Cols(); ++c) planilla << g.MsFlexGrid().TextMatrix(0, c).trimmed();
    EXPECT_EQ(planilla, (QStringList{"FECHA", "TOTAL", "IDCOMPROBANTE"}));
    EXPECT_EQ(Columna(e_->da(), QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = '@PLANILLA'")),
              (QStringList{"CONVERT(NVARCHAR|[FECHA]|103)AS[FECHA]|[TOTAL]|IDCOMPROBANTE"}));
    EXPECT_TRUE(Columna(e_->da(), QStringLiteral("SELECT NOMBRE FROM TA_CONFIG_FORM WHERE NOMBRE LIKE '@TQDBGRID%'")).isEmpty());
    p->close();

    // The settlement grid lists every column again.
    QTest::mouseClick(e_->frm().CmdGenerar(), Qt::LeftButton);
    const TablaFlex& t = e_->frm().TqDbGrid1().MsFlexGrid();
    QStringList listado;
    for (int c = 1; c < t.Cols(); ++c) listado << t.TextMatrix(0, c).trimmed();
    EXPECT_EQ(listado.size(), 15) << listado.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(listado.contains(QStringLiteral("T_OTROS")));
}

TEST_P(PlanillaDesdeLiquidacion, SinListadoF6AvisaYNoAbreNada) {
    e_->Tecla(Qt::Key_F6);
    EXPECT_EQ(e_->frm().Planilla(), nullptr);
    ASSERT_EQ(e_->Mensajes().size(), 1);
    EXPECT_EQ(e_->Mensajes().at(0), "Debe ejecutar la consulta de los comprobantes antes de abrir la planilla.");
}

INSTANTIATE_TEST_SUITE_P(Motores, PlanillaDesdeLiquidacion, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

}  // namespace
