// How the bar shows: horizontal when the control is wider than high,
// vertical otherwise (a square included); captions under the icons or icons
// alone; every button gets the room its icon and caption need.
//
// With CORVAN_CAPTURAS naming a folder, the bar is also saved there as
// toolbar.png (horizontal, captions, the default strip ABM2021.bmp, "Borrar"
// disabled) and toolbar-vertical.png, for looking at.
#include "BarraDePrueba.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

using namespace corvan;
using namespace corvan::prueba;
using Comando = UtilTq::Comando;

namespace {

struct CasoForma {
    const char* nombre;
    int ancho, alto;
    Qt::Orientation orientacion;
};

void PrintTo(const CasoForma& c, std::ostream* os) { *os << c.nombre; }

class FormaDelControl : public ::testing::TestWithParam<CasoForma> {};

TEST_P(FormaDelControl, DecideLaOrientacionAlMostrarse) {
    const CasoForma& c = GetParam();
    BarraDePrueba p;
    QWidget pantalla;
    pantalla.resize(1200, 1200);
    auto* barra = new UtilTq(p.g(), &pantalla);
    barra->setGeometry(0, 0, c.ancho, c.alto);
    pantalla.show();
    EXPECT_EQ(barra->Orientacion(), c.orientacion);
    EXPECT_EQ(barra->Barra()->orientation(), c.orientacion);
}

INSTANTIATE_TEST_SUITE_P(Casos, FormaDelControl,
                         ::testing::Values(CasoForma{"mas_ancho_que_alto_horizontal", 700, 70, Qt::Horizontal},
                                           CasoForma{"apenas_mas_ancho_horizontal", 301, 300, Qt::Horizontal},
                                           CasoForma{"mas_alto_que_ancho_vertical", 90, 700, Qt::Vertical},
                                           CasoForma{"cuadrado_vertical", 300, 300, Qt::Vertical}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(FormaDelControl, CambiaSiCambiaLaForma) {
    BarraDePrueba p;
    QWidget pantalla;
    pantalla.resize(1200, 1200);
    auto* barra = new UtilTq(p.g(), &pantalla);
    barra->setGeometry(0, 0, 900, 70);
    pantalla.show();
    ASSERT_EQ(barra->Orientacion(), Qt::Horizontal);
    barra->setGeometry(0, 0, 90, 800);
    EXPECT_EQ(barra->Orientacion(), Qt::Vertical);
    barra->setGeometry(0, 0, 900, 70);
    EXPECT_EQ(barra->Orientacion(), Qt::Horizontal);
}

// Each shown button has at least the size it asks for and lies inside the
// bar, and its caption fits its width.
void NadaRecortado(const UtilTq& barra) {
    const QRect area = barra.Barra()->rect();
    for (const auto& d : UtilTq::Comandos()) {
        const QToolButton* boton = barra.Boton(d.comando);
        ASSERT_NE(boton, nullptr);
        if (!boton->isVisible()) continue;
        EXPECT_TRUE(area.contains(boton->geometry())) << d.clave;
        EXPECT_GE(boton->width(), boton->sizeHint().width()) << d.clave;
        EXPECT_GE(boton->height(), boton->sizeHint().height()) << d.clave;
        if (boton->toolButtonStyle() != Qt::ToolButtonIconOnly) {
            EXPECT_LE(QFontMetrics(boton->font()).horizontalAdvance(boton->text()), boton->width() - 4)
                << d.clave;
        }
        if (boton->toolButtonStyle() != Qt::ToolButtonTextOnly) {
            EXPECT_GE(boton->width(), barra.Barra()->iconSize().width()) << d.clave;
        }
    }
}

void Capturar(QWidget& widget, const char* archivo) {
    const QByteArray carpeta = qgetenv("CORVAN_CAPTURAS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(carpeta));
    const QString ruta = QDir(QString::fromLocal8Bit(carpeta)).filePath(QString::fromLatin1(archivo));
    EXPECT_TRUE(widget.grab().save(ruta, "PNG")) << qPrintable(ruta);
}

TEST(Presentacion, HorizontalConTitulos) {
    BarraDePrueba p;
    p.EscribirIni("[JPEREZStyles]\r\nStyles=0\r\n");
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    barra.FijarBorrarEnabled(false);
    ASSERT_TRUE(barra.IconosCargados());
    ASSERT_EQ(barra.Orientacion(), Qt::Horizontal);
    EXPECT_EQ(barra.Barra()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The host lays the bar out at the height it asks for.
    EXPECT_EQ(barra.height(), barra.sizeHint().height());
    NadaRecortado(barra);
    // The buttons line up left to right in display order.
    int x = -1;
    for (const auto& d : UtilTq::Comandos()) {
        EXPECT_GT(barra.Boton(d.comando)->x(), x) << d.clave;
        x = barra.Boton(d.comando)->x();
    }
    Capturar(barra, "toolbar.png");
}

TEST(Presentacion, VerticalConTitulos) {
    BarraDePrueba p;
    p.EscribirIni("[JPEREZStyles]\r\nStyles=0\r\n");
    QWidget pantalla;
    pantalla.resize(400, 900);
    pantalla.move(300, 300);
    auto* barra = new UtilTq(p.g(), &pantalla);
    barra->setGeometry(0, 0, 110, 880);
    pantalla.show();
    Asentar();
    ASSERT_EQ(barra->Orientacion(), Qt::Vertical);
    NadaRecortado(*barra);
    int y = -1;
    for (const auto& d : UtilTq::Comandos()) {
        EXPECT_GT(barra->Boton(d.comando)->y(), y) << d.clave;
        y = barra->Boton(d.comando)->y();
    }
    Capturar(*barra, "toolbar-vertical.png");
}

TEST(Presentacion, ConTituloAlternaTitulosEIconosSolos) {
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    const int altoConTitulos = barra.Boton(Comando::Nuevo)->sizeHint().height();

    barra.FijarConTitulo(false);
    for (const auto& d : UtilTq::Comandos())
        EXPECT_EQ(barra.Boton(d.comando)->toolButtonStyle(), Qt::ToolButtonIconOnly) << d.clave;
    EXPECT_LT(barra.Boton(Comando::Nuevo)->sizeHint().height(), altoConTitulos);
    Asentar();  // the host's layout follows the bar's new height
    NadaRecortado(barra);

    barra.FijarConTitulo(true);
    for (const auto& d : UtilTq::Comandos())
        EXPECT_EQ(barra.Boton(d.comando)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << d.clave;
    Asentar();
    NadaRecortado(barra);
}

}  // namespace
