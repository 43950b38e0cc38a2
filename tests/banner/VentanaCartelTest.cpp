// The banner's window on its own: frameless, semi-transparent, centred, its
// twelve-frame animation and its timer, the cancel caption, and how it looks
// with three lines and the cancel button.
#include "FotogramasAnimacion.h"
#include "Lbf_CtrlDisplay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace corvan;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

class Ventana : public ::testing::Test {
protected:
    Lbf_CtrlDisplay v;
};

TEST_F(Ventana, EsUnaVentanaSinMarcoBlancaYSemitransparenteA200De255) {
    EXPECT_TRUE(v.isWindow());
    EXPECT_TRUE(v.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(v.windowTitle(), T("Procesando Datos"));
    EXPECT_EQ(qRound(v.windowOpacity() * 255), 200);
    v.show();
    ASSERT_NE(v.windowHandle(), nullptr);
    EXPECT_EQ(qRound(v.windowHandle()->opacity() * 255), 200);
    EXPECT_EQ(v.palette().color(QPalette::Window), QColor(Qt::white));
    // The designed client area, 7845 x 2970 twips.
    EXPECT_GE(v.width(), 523);
    EXPECT_GE(v.height(), 198);
}

TEST_F(Ventana, SeCargaCentradaEnLaPantalla) {
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    const QPoint desvio = v.geometry().center() - pantalla.center();
    EXPECT_LE(desvio.manhattanLength(), 2) << desvio.x() << "," << desvio.y();
    v.show();
    EXPECT_LE((v.frameGeometry().center() - pantalla.center()).manhattanLength(), 2);
}

TEST(VentanaConDuenio, SeCargaCentradaSobreSuDuenioVisibleYSobreLaPantallaSiNoLoEsta) {
    QWidget duenio;
    duenio.setGeometry(20, 10, 600, 400);
    {
        Lbf_CtrlDisplay oculto(&duenio);  // owner not shown yet: the screen
        EXPECT_LE((oculto.geometry().center() - duenio.screen()->geometry().center()).manhattanLength(), 2);
    }
    duenio.show();
    Lbf_CtrlDisplay v(&duenio);
    EXPECT_TRUE(v.isWindow());
    EXPECT_LE((v.geometry().center() - duenio.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(Ventana, ElBotonEmpiezaEnCancelarYUnClicLoVuelveAbortado) {
    QPushButton* boton = v.CmdDisplayCancelar();
    EXPECT_EQ(boton->text(), T("&Cancelar"));
    EXPECT_FALSE(v.CancelacionPedida());
    v.show();
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(boton->text(), T("Abortado"));
    EXPECT_TRUE(v.CancelacionPedida());
    QTest::mouseClick(boton, Qt::LeftButton);  // a second click changes nothing
    EXPECT_TRUE(v.CancelacionPedida());
}

TEST_F(Ventana, SoloElTextoExactoAbortadoEsPedidoDeCancelacion) {
    const std::vector<std::pair<QString, bool>> casos = {
        {T("Abortado"), true},  {T("abortado"), false}, {T("ABORTADO"), false},
        {T("Abortado "), false}, {T("&Abortado"), false}, {T("&Cancelar"), false},
    };
    for (const auto& [texto, pedida] : casos) {
        v.CmdDisplayCancelar()->setText(texto);
        EXPECT_EQ(v.CancelacionPedida(), pedida) << texto.toStdString();
    }
}

TEST_F(Ventana, RehusaCerrarsePorPedidoDeVentana) {
    v.show();
    EXPECT_FALSE(v.close());
    EXPECT_TRUE(v.isVisible());
}

// ---- Animation ---------------------------------------------------------------------

TEST_F(Ventana, AlCargarMuestraElPrimerFotogramaConElContadorEnCero) {
    ASSERT_EQ(v.ImageList1().size(), 12);
    EXPECT_EQ(v.Contador(), 0);
    EXPECT_EQ(v.FotogramaVisible(), 1);
    EXPECT_EQ(v.Image1()->pixmap().cacheKey(), v.ImageList1().at(0).cacheKey());
    EXPECT_TRUE(v.Timer1()->isActive());
    EXPECT_EQ(v.Timer1()->interval(), 100);
}

TEST_F(Ventana, CadaTickMuestraElFotogramaSiguienteYAlDoceVuelveAlPrimero) {
    v.Timer1()->stop();  // the test gives the ticks
    // The frames run 1..12 and start over; the counter is back at 0 after 12.
    const std::vector<int> fotogramas = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
    for (size_t tick = 0; tick < fotogramas.size(); ++tick) {
        v.AvanzarFotograma();
        const int esperado = fotogramas[tick];
        EXPECT_EQ(v.FotogramaVisible(), esperado) << "tick " << tick + 1;
        EXPECT_EQ(v.Contador(), esperado % 12) << "tick " << tick + 1;
        EXPECT_EQ(v.Image1()->pixmap().cacheKey(), v.ImageList1().at(esperado - 1).cacheKey()) << "tick " << tick + 1;
    }
}

TEST_F(Ventana, ElTemporizadorHaceAvanzarLaAnimacionSolo) {
    v.show();
    // Waits on the frame index, never on a time figure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.FotogramaVisible() >= 3; }, 10000));
}

TEST(Fotogramas, SonDoceDelMismoTamanoYTodosDistintos) {
    const qreal escala = 2.0;
    const QList<QPixmap> fotogramas = DibujarFotogramasAnimacion(40, escala, QColor(0x1F, 0x4E, 0x79));
    ASSERT_EQ(fotogramas.size(), CantidadFotogramas);
    QList<QImage> imagenes;
    for (const QPixmap& f : fotogramas) {
        EXPECT_EQ(f.deviceIndependentSize().toSize(), QSize(40, 40));
        EXPECT_EQ(f.size(), QSize(80, 80));
        imagenes << f.toImage();
    }
    for (int a = 0; a < imagenes.size(); ++a) {
        for (int b = a + 1; b < imagenes.size(); ++b) EXPECT_NE(imagenes[a], imagenes[b]) << a + 1 << " y " << b + 1;
    }
    // Something is drawn, and the corners stay clear.
    const QImage& primera = imagenes.first();
    EXPECT_GT(qAlpha(primera.pixel(primera.width() / 2, primera.height() / 2)), 0);
    EXPECT_EQ(qAlpha(primera.pixel(0, 0)), 0);
}

// ---- Look --------------------------------------------------------------------------

// The banner as an export shows it: three lines and the cancel button. All of
// it must fit: every control inside the window, every text inside its
// control. With CORVAN_CAPTURAS naming a folder, the picture is saved there
// as banner.png for a person to look at.
TEST_F(Ventana, ConTresLineasYElBotonTodoEntraEnLaVentana) {
    v.setWindowTitle(T("Exportando a Excel"));
    v.LblCtrol(0)->setText(T("Exportando a Excel"));
    v.LblCtrol(1)->setText(T("Espere Por Favor"));
    v.LblCtrol(2)->setText(T("Fila 1.234 de 12.000 · Liquidación Nº 4521"));
    v.show();
    QApplication::processEvents();

    const QRect ventana = v.rect();
    const QList<QWidget*> controles = {v.LblTitulo(), v.LblCtrol(0), v.LblCtrol(1), v.LblCtrol(2),
                                       v.Image1(), v.CmdDisplayCancelar()};
    for (QWidget* c : controles) {
        ASSERT_TRUE(c->isVisible()) << c->objectName().toStdString();
        const QRect enVentana(c->mapTo(&v, QPoint(0, 0)), c->size());
        EXPECT_TRUE(ventana.contains(enVentana)) << c->objectName().toStdString();
    }
    for (QLabel* l : {v.LblTitulo(), v.LblCtrol(0), v.LblCtrol(1), v.LblCtrol(2)}) {
        const QFontMetrics medidas(l->font());
        EXPECT_LE(medidas.horizontalAdvance(l->text()), l->contentsRect().width()) << l->objectName().toStdString();
        EXPECT_GE(l->contentsRect().height(), medidas.height()) << l->objectName().toStdString();
    }
    QPushButton* boton = v.CmdDisplayCancelar();
    EXPECT_GE(boton->width(), boton->sizeHint().width());
    EXPECT_GE(boton->height(), boton->sizeHint().height());
    // The lines do not overlap one another, the picture or the button.
    for (int i = 0; i < 2; ++i) EXPECT_LE(v.LblCtrol(i)->geometry().bottom(), v.LblCtrol(i + 1)->geometry().top());
    EXPECT_LE(v.Image1()->geometry().right(), v.LblCtrol(0)->geometry().left());
    EXPECT_LE(v.LblCtrol(2)->geometry().bottom(), boton->geometry().top());

    const QImage captura = v.grab().toImage();
    EXPECT_EQ(captura.pixelColor(captura.width() / 2, captura.height() - 4), QColor(Qt::white));
    if (const QString carpeta = qEnvironmentVariable("CORVAN_CAPTURAS"); !carpeta.isEmpty()) {
        QDir().mkpath(carpeta);
        EXPECT_TRUE(captura.save(QDir(carpeta).filePath(QStringLiteral("banner.png"))));
    }
}

}  // namespace
