// The drawing surface and DibujarAvance, checked on the pixels of the
// surface's picture.
#include "CuadroDibujo.h"
#include "ModGlobal.h"

#include <gtest/gtest.h>

using namespace corvan;

namespace {

const QRgb kNegro = qRgb(0, 0, 0);
const QRgb kBlanco = qRgb(255, 255, 255);

// Columns of a row, as 'N' (black), 'B' (white) or '?' (anything else).
QString Fila(const QImage& imagen, int y) {
    QString r;
    for (int x = 0; x < imagen.width(); ++x) {
        const QRgb c = imagen.pixel(x, y) | 0xFF000000u;
        r += c == kNegro ? QLatin1Char('N') : c == kBlanco ? QLatin1Char('B') : QLatin1Char('?');
    }
    return r;
}

QString Repetir(char c, int n) { return QString(qMax(0, n), QLatin1Char(c)); }

// The picture with the columns left of `hasta` inverted.
QImage InvertirColumnas(QImage imagen, int hasta) {
    imagen = imagen.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < qMin(hasta, imagen.width()); ++x) imagen.setPixel(x, y, ~imagen.pixel(x, y) | 0xFF000000u);
    return imagen;
}

// Leftmost and rightmost columns holding anything but white; {-1, -1} for
// a blank picture.
std::pair<int, int> Tinta(const QImage& imagen) {
    int izquierda = -1, derecha = -1;
    for (int x = 0; x < imagen.width(); ++x)
        for (int y = 0; y < imagen.height(); ++y)
            if ((imagen.pixel(x, y) | 0xFF000000u) != kBlanco) {
                if (izquierda < 0) izquierda = x;
                derecha = x;
                break;
            }
    return {izquierda, derecha};
}

// A surface of the given outer size, not shown.
std::unique_ptr<CuadroDibujo> Superficie(int ancho, int alto) {
    auto s = std::make_unique<CuadroDibujo>();
    s->resize(ancho, alto);
    return s;
}

// What the caption alone looks like on a cleared surface of the same size:
// printed centred, as the percentage drawing places it.
QImage SoloLeyenda(const CuadroDibujo& modelo, const QString& texto) {
    auto s = Superficie(modelo.width(), modelo.height());
    s->FijarEscalaAncho(100);
    s->Limpiar();
    s->Imprimir(50 - s->AnchoTexto(texto) / 2, (s->EscalaAlto() - s->AltoTexto(texto)) / 2, texto);
    return s->Imagen().copy();
}

struct CasoAvance {
    const char* nombre;
    int porcentaje;
    const char* leyenda;
    const char* texto;  // the caption that must appear
};
void PrintTo(const CasoAvance& c, std::ostream* os) { *os << c.nombre; }

class DibujarAvance : public ::testing::TestWithParam<CasoAvance> {};

TEST_P(DibujarAvance, LeyendaCentradaYBarraQueInvierte) {
    const CasoAvance& c = GetParam();
    auto s = Superficie(300, 40);
    s->FijarColorFondo(Qt::white);
    ModGlobal::DibujarAvance(*s, c.porcentaje, QString::fromUtf8(c.leyenda));

    EXPECT_TRUE(s->AutoRedibujo());
    EXPECT_EQ(s->EscalaAncho(), 100);
    EXPECT_EQ(s->Modo(), CuadroDibujo::ModoDibujo::NoXor);

    const QImage imagen = s->Imagen().convertToFormat(QImage::Format_RGB32);
    const int ancho = imagen.width();
    const int barra = qRound(ancho * c.porcentaje / 100.0);
    // The top row lies above the caption: black as far as the percentage
    // reaches, white after it.
    EXPECT_EQ(Fila(imagen, 0), Repetir('N', barra) + Repetir('B', ancho - barra));
    EXPECT_EQ(Fila(imagen, imagen.height() - 1), Repetir('N', barra) + Repetir('B', ancho - barra));

    // Everywhere, the picture is the caption with the bar's columns
    // inverted: the caption shows white on the bar and black beside it.
    const QImage leyenda = SoloLeyenda(*s, QString::fromUtf8(c.texto));
    EXPECT_TRUE(InvertirColumnas(leyenda, barra) == imagen);

    // The caption is centred across the surface (a leading blank takes
    // room but leaves no ink).
    const auto [izquierda, derecha] = Tinta(leyenda);
    ASSERT_GE(izquierda, 0);
    const int blanco = c.leyenda[0] ? 0 : s->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    EXPECT_LE(std::abs(izquierda - blanco - (ancho - 1 - derecha)), 3) << izquierda << " " << derecha;
}

INSTANTIATE_TEST_SUITE_P(Casos, DibujarAvance,
                         ::testing::Values(CasoAvance{"cero_no_escribe_numero", 0, "Exportando", "Exportando %"},
                                           CasoAvance{"la_mitad", 50, "Exportando", "Exportando 50%"},
                                           CasoAvance{"completo", 100, "Exportando", "Exportando 100%"},
                                           CasoAvance{"sin_leyenda", 7, "", " 7%"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// "###" prints nothing for zero: a "0" would change the picture.
TEST(DibujarAvanceCero, NoMuestraElCero) {
    auto s = Superficie(300, 40);
    ModGlobal::DibujarAvance(*s, 0, QStringLiteral("Exportando"));
    EXPECT_TRUE(SoloLeyenda(*s, QStringLiteral("Exportando %")) == s->Imagen());
    EXPECT_FALSE(SoloLeyenda(*s, QStringLiteral("Exportando 0%")) == s->Imagen());
}

// A second drawing replaces the first: the surface is cleared each time.
TEST(DibujarAvanceSeguido, CadaDibujoBorraElAnterior) {
    auto s = Superficie(300, 40);
    ModGlobal::DibujarAvance(*s, 80, QStringLiteral("Exportando"));
    ModGlobal::DibujarAvance(*s, 20, QStringLiteral("Exportando"));
    auto otra = Superficie(300, 40);
    ModGlobal::DibujarAvance(*otra, 20, QStringLiteral("Exportando"));
    EXPECT_TRUE(s->Imagen() == otra->Imagen());
}

TEST(CuadroDibujo, NoXorInvierteLoQueCubreYDosVecesRestaura) {
    auto s = Superficie(120, 20);
    s->Limpiar();
    const int alto = int(s->EscalaAlto());
    const int ancho = s->Imagen().width();
    s->Cuadro(0, 0, 20, alto);  // copy mode: black on the first 20 columns
    const QImage antes = s->Imagen().copy();
    ASSERT_EQ(Fila(antes, 5), Repetir('N', 20) + Repetir('B', ancho - 20));

    s->FijarModo(CuadroDibujo::ModoDibujo::NoXor);
    s->Cuadro(10, 0, 30, alto);
    EXPECT_EQ(Fila(s->Imagen(), 5), Repetir('N', 10) + Repetir('B', 10) + Repetir('N', 10) + Repetir('B', ancho - 30));
    s->Cuadro(30, alto, 10, 0);  // the same box from the other corner
    EXPECT_TRUE(s->Imagen() == antes);
}

TEST(CuadroDibujo, ConFondoDeColorElNoXorDaElComplemento) {
    auto s = Superficie(60, 20);
    s->FijarColorFondo(QColor(0x20, 0x80, 0xC0));
    s->Limpiar();
    s->FijarModo(CuadroDibujo::ModoDibujo::NoXor);
    s->Cuadro(0, 0, 10, s->EscalaAlto());
    EXPECT_EQ(s->Imagen().pixel(3, 3) | 0xFF000000u, qRgb(0xDF, 0x7F, 0x3F));
    EXPECT_EQ(s->Imagen().pixel(30, 3) | 0xFF000000u, qRgb(0x20, 0x80, 0xC0));
}

struct CasoEscala {
    const char* nombre;
    int anchoInicial;
    int anchoFinal;
};
void PrintTo(const CasoEscala& c, std::ostream* os) { *os << c.nombre; }

class EscalaDeCien : public ::testing::TestWithParam<CasoEscala> {};

// A hundred units span the drawing area whatever its width, also after a
// resize.
TEST_P(EscalaDeCien, ReparteElAnchoEnCienUnidades) {
    auto s = Superficie(GetParam().anchoInicial, 20);
    s->FijarEscalaAncho(100);
    s->resize(GetParam().anchoFinal, 20);
    s->Limpiar();
    const int ancho = s->Imagen().width();
    EXPECT_EQ(s->EscalaAncho(), 100);
    s->Cuadro(0, 0, 25, s->EscalaAlto());
    EXPECT_EQ(Fila(s->Imagen(), 3), Repetir('N', qRound(ancho / 4.0)) + Repetir('B', ancho - qRound(ancho / 4.0)));
    s->Cuadro(0, 0, 100, s->EscalaAlto());
    EXPECT_EQ(Fila(s->Imagen(), 3), Repetir('N', ancho));
}

INSTANTIATE_TEST_SUITE_P(Anchos, EscalaDeCien,
                         ::testing::Values(CasoEscala{"mismo_ancho", 200, 200}, CasoEscala{"ancho_impar", 157, 157},
                                           CasoEscala{"se_agranda", 200, 400}, CasoEscala{"se_achica", 300, 120}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(CuadroDibujo, UnaEscalaQueNoEsPositivaSeIgnora) {
    auto s = Superficie(200, 20);
    s->FijarEscalaAncho(100);
    s->FijarEscalaAncho(0);
    s->FijarEscalaAncho(-5);
    EXPECT_EQ(s->EscalaAncho(), 100);
}

struct CasoRedibujo {
    const char* nombre;
    bool autoRedibujo;
    int columnasNegras;  // of a row after growing from 100 to 140 pixels wide
};
void PrintTo(const CasoRedibujo& c, std::ostream* os) { *os << c.nombre; }

class Redibujo : public ::testing::TestWithParam<CasoRedibujo> {};

TEST_P(Redibujo, AlCambiarDeTamano) {
    auto s = Superficie(100, 20);
    s->FijarAutoRedibujo(GetParam().autoRedibujo);
    s->Limpiar();
    const int margen = s->width() - s->Imagen().width();
    s->Cuadro(0, 0, 10, s->EscalaAlto());
    s->resize(140, 20);
    const QImage imagen = s->Imagen();
    ASSERT_EQ(imagen.width(), 140 - margen);
    EXPECT_EQ(Fila(imagen, 5).count(QLatin1Char('N')), GetParam().columnasNegras);
    EXPECT_EQ(Fila(imagen, 5).count(QLatin1Char('B')), imagen.width() - Fila(imagen, 5).count(QLatin1Char('N')));
}

INSTANTIATE_TEST_SUITE_P(Modos, Redibujo,
                         ::testing::Values(CasoRedibujo{"persistente_conserva", true, 10},
                                           CasoRedibujo{"sin_persistencia_empieza_limpio", false, 0}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
