// The screen on small screens: the window opens inside the screen's
// available area, and at the widths of common screens every caption of the
// header band, the recorded settlement's date and user, the grid's commands
// and the status bar's date are whole and inside the window.
// With CORVAN_CAPTURAS naming a folder, each width is saved there as
// cabecera-<width>.png.

#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "BarraEstado.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString Nombre(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(), w->property("text").toString());
}

// Every shown label and button of the window lies inside it, and the ones
// of the header band are as wide as their text asks.
void TodoEntero(FrmCorvan& frm) {
    const QRect ventana = frm.rect();
    for (QWidget* w : frm.findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))) continue;
        if (w->property("text").toString().trimmed().isEmpty()) continue;
        const QRect r(w->mapTo(&frm, QPoint(0, 0)), w->size());
        EXPECT_TRUE(ventana.contains(r)) << Nombre(w).toStdString() << " at " << r.x() << "," << r.y() << " "
                                         << r.width() << "x" << r.height();
        if (!frm.Frame1()->isAncestorOf(w)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Each line of the text fits the label.
            for (const QString& linea : l->text().split(QLatin1Char('\n')))
                EXPECT_LE(l->fontMetrics().horizontalAdvance(linea), l->contentsRect().width()) << Nombre(w).toStdString();
        } else {
            EXPECT_GE(w->width(), w->sizeHint().width()) << Nombre(w).toStdString();
        }
    }
}

class Cabecera : public ::testing::TestWithParam<Backend> {};

TEST_P(Cabecera, LaLiquidacionMostradaSeLeeEnteraEnPantallasComunes) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.Escribir(campo::Numero, QStringLiteral("7"));
    e.Tecla(Qt::Key_Return);
    ASSERT_TRUE(e.frm().LiquidacionExistente());
    // Window sizes left by a window manager's frame and a panel on screens
    // of 1024x768 and 1366x768.
    for (const QSize tamanio : {QSize(1014, 700), QSize(1356, 700), QSize(1910, 1000)}) {
        SCOPED_TRACE(tamanio.width());
        e.frm().resize(tamanio);
        QApplication::processEvents();
        TodoEntero(e.frm());
        EXPECT_TRUE(e.frm().sbStatusBar().Panel(QStringLiteral("FECHA"))->TextoCompletoVisible());
        EXPECT_TRUE(e.frm().LblDatosLiquidacion()->text().startsWith(QString::fromUtf8("Fecha de Liquidación 02/03/2026")));
        const QString capturas = qEnvironmentVariable("CORVAN_CAPTURAS");
        if (!capturas.isEmpty())
            e.frm().grab().save(QDir(capturas).filePath(QStringLiteral("cabecera-%1.png").arg(tamanio.width())));
    }
}

// With no stored geometry the window takes its default size, cut down to
// what the screen has room for.
TEST_P(Cabecera, LaVentanaAbreDentroDeLaPantalla) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    ASSERT_EQ(e.frm().Cargar(), ModGlobal::ResultadoInicio::Continuar);
    e.frm().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e.frm()));
    const QRect disponible = e.frm().screen()->availableGeometry();
    EXPECT_TRUE(disponible.contains(e.frm().frameGeometry()))
        << disponible.width() << "x" << disponible.height() << " holds " << e.frm().frameGeometry().width() << "x"
        << e.frm().frameGeometry().height();
}

INSTANTIATE_TEST_SUITE_P(Motores, Cabecera, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
