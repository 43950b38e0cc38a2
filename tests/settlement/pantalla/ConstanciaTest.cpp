// The statement the agency signs, read back as its receiver reads it: the PDF
// through pdftotext -layout (poppler, not our code). The number, the period,
// every voucher, the figures of plain SQL over the small hand-made set, the
// amount in words and the page numbers are on it; a draft says so; a long
// settlement repeats its table header on every page. Ctrl+P opens the print
// preview on the settlement on screen, or says to list first.

#include "BloqueEsperado.h"
#include "ConductorModal.h"
#include "EscenaPantalla.h"

#include "ConstanciaLiquidacion.h"
#include "ImporteEnLetras.h"
#include "ServicioLiquidacion.h"
#include "TqDbGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// The PDF's pages as pdftotext -layout gives them.
QStringList Paginas(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext did not end";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    while (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

QString Moneda(Importe v) { return v.Redondeado(2).Formato(2, QLatin1Char(','), QLatin1Char('.')); }

void Listar(EscenaPantalla& e) {
    e.EmpezarLiquidacion();
    e.Escribir(campo::Unidad, QStringLiteral("0002"));
    e.Escribir(campo::Desde, QStringLiteral("01/03/2026"));
    e.Escribir(campo::Hasta, QStringLiteral("31/03/2026"));
    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
}

class Constancia : public ::testing::TestWithParam<Backend> {};

// A draft of March for 0002, then the same settlement recorded: each PDF
// holds what plain SQL says of the settlement.
TEST_P(Constancia, BorradorYGrabadaConLasCifrasDeLaBase) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    Ejecutar(e.da(), QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('EMPRESA', 'Expreso del Litoral S.A.')"));
    e.Abrir();
    const QString numero = e.Campo(campo::Numero)->text();
    Listar(e);
    const Bloque b = Esperado(e.da(), QStringLiteral("0002"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
    ASSERT_EQ(b.comprobantes, 4);
    QTemporaryDir dir;
    const DatosConstancia datos{EmpresaConfigurada(e.g()), e.programa().Ahora()};
    EXPECT_EQ(datos.empresa, QStringLiteral("Expreso del Litoral S.A."));

    const auto comprobar = [&](const QString& pdf, bool grabada) {
        const QStringList paginas = Paginas(pdf);
        ASSERT_EQ(paginas.size(), 1);
        const QString& t = paginas[0];
        EXPECT_TRUE(t.contains(QStringLiteral("Expreso del Litoral S.A.")));
        if (grabada) {
            EXPECT_TRUE(t.contains(T("Liquidación de Comisiones N° ") + numero)) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("Borrador")));
        } else {
            EXPECT_TRUE(t.contains(QStringLiteral("Borrador - sin grabar"))) << t.toStdString();
        }
        EXPECT_TRUE(t.contains(T("Período: 01/03/2026 al 31/03/2026")));
        EXPECT_TRUE(t.contains(QStringLiteral("0002 AGENCIA RAFAELA")));
        for (const char* id : {"A-1", "A-2", "A-3", "B-1"}) EXPECT_TRUE(t.contains(QLatin1String(id))) << id;
        EXPECT_FALSE(t.contains(QStringLiteral("B-2")));  // delivered by 0002 but not paid at destination
        const Importe aRendir = b.Cobrado() - b.comision;
        for (const Importe v : {b.total, b.cuentaCorriente, b.pagoDestino, b.Cobrado(), b.comision, aRendir})
            EXPECT_TRUE(t.contains(Moneda(v))) << Moneda(v).toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Importe a entregar por la agencia: $ ") + Moneda(aRendir)));
        EXPECT_TRUE(t.simplified().contains(ImporteEnLetras(aRendir))) << ImporteEnLetras(aRendir).toStdString();
        for (const char* s : {"Por la agencia", "Por la empresa", "Página 1 de 1", "TOTAL A RENDIR", "TOTAL CTA.CTE",
                              "TOTAL PAGO DEST.", "TOTAL COBRADO", "TOTAL COMISIONES"})
            EXPECT_TRUE(t.contains(T(s))) << s;
    };

    // The draft, from the listing on screen.
    const QString borrador = dir.filePath(NombreConstanciaPdf(e.frm().LiquidacionMostrada()));
    EXPECT_TRUE(borrador.endsWith(QStringLiteral("0002 AGENCIA RAFAELA - Borrador.pdf")));
    QString error;
    ASSERT_TRUE(EscribirConstanciaPdf(borrador, e.frm().LiquidacionMostrada(), e.g().RegionalUsuario(), datos, &error))
        << error.toStdString();
    comprobar(borrador, false);

    // Recorded, then read back by its number.
    e.Tecla(Qt::Key_F2);
    ASSERT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 1);
    Liquidacion l;
    ASSERT_EQ(LeerGrabada(e.g(), numero, l), EstadoListado::Listado);
    const QString grabada = dir.filePath(NombreConstanciaPdf(l));
    EXPECT_TRUE(grabada.endsWith(T("0002 AGENCIA RAFAELA - Liquidación ") + numero + QStringLiteral(".pdf")));
    ASSERT_TRUE(EscribirConstanciaPdf(grabada, l, e.g().RegionalUsuario(), datos, &error)) << error.toStdString();
    comprobar(grabada, true);
}

// A settlement that needs three pages: the table's header row is on each,
// and each page says which of how many it is.
TEST_P(Constancia, TresPaginasConElEncabezadoEnCadaUna) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    QString valores;
    for (int i = 1; i <= 75; ++i)
        valores += QStringLiteral("%1('RM', 'L-%2', '2026-03-%3', '0002', '0001', 'ZCON', 'REMITENTE %2', 'DESTINO %2', "
                                  "10, 2.1, 12.1, 0)")
                       .arg(i == 1 ? QString() : QStringLiteral(", "))
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    Ejecutar(e.da(), QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, "
                                    "REMITENTE, DESTINATARIO, NETO, IVA, TOTAL, RETGAN_NRO) VALUES ") +
                         valores);
    e.Abrir();
    Listar(e);
    const Liquidacion& l = e.frm().LiquidacionMostrada();
    ASSERT_EQ(l.Comprobantes(), 79);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("largo.pdf"));
    ASSERT_TRUE(EscribirConstanciaPdf(pdf, l, e.g().RegionalUsuario(), DatosConstancia{kEmpresaPorDefecto, e.programa().Ahora()}));
    const QStringList paginas = Paginas(pdf);
    ASSERT_EQ(paginas.size(), 3);
    QString todo;
    for (int p = 0; p < paginas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(paginas[p].contains(T("Página %1 de 3").arg(p + 1)));
        // The header row: every heading on one line.
        bool encabezado = false;
        for (const QString& linea : paginas[p].split(QLatin1Char('\n')))
            encabezado = encabezado || (linea.contains(QStringLiteral("Remitente")) && linea.contains(QStringLiteral("Destinatario")) &&
                                        linea.contains(QStringLiteral("COMISION")));
        EXPECT_TRUE(encabezado);
        todo += paginas[p];
    }
    for (int i = 1; i <= 75; ++i) EXPECT_TRUE(todo.contains(QStringLiteral("L-%1").arg(i, 3, 10, QLatin1Char('0')))) << i;
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("Por la empresa")));
}

// Ctrl+P on the screen: without a listing, the message; with one, the print
// preview of its statement, its print button shown.
TEST_P(Constancia, CtrlPAbreLaVistaPreviaDeLaLiquidacionEnPantalla) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.Tecla(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(e.Mensajes(), QStringList{T("Debe ejecutar la consulta de los comprobantes antes de imprimir.")});

    Listar(e);
    QString titulo;
    ConductorModal conductor([&](QWidget* w) {
        auto* vista = qobject_cast<QPrintPreviewDialog*>(w);
        ASSERT_NE(vista, nullptr);
        titulo = vista->windowTitle();
        QApplication::processEvents();
        // The preview's own print action shows in its tool bar.
        bool imprimir = false;
        for (QToolBar* barra : vista->findChildren<QToolBar*>())
            for (QAction* a : barra->actions())
                imprimir = imprimir || (a->isVisible() && barra->widgetForAction(a) && barra->widgetForAction(a)->isVisible() &&
                                        a->text().contains(QStringLiteral("rint"), Qt::CaseInsensitive));
        EXPECT_TRUE(imprimir);
        vista->close();
    });
    e.Tecla(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(conductor.Actuo());
    EXPECT_EQ(titulo, QStringLiteral("Borrador de liquidación - Vista previa"));
    EXPECT_EQ(e.frm().VistaPrevia(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Motores, Constancia, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
