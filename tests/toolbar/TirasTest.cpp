// Icon strips: the style value in the INI file picks the file, exact text;
// its icons go to the buttons in display order; a strip that is missing or
// unreadable leaves a bar with captions only and one line in the error log;
// the strips the build draws hold eight distinct icons with transparent
// backgrounds.
#include "BarraDePrueba.h"
#include "TiraIconos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <optional>

using namespace corvan;
using namespace corvan::prueba;
using Comando = UtilTq::Comando;

namespace {

// The commands in display order.
std::vector<Comando> EnOrden() {
    std::vector<Comando> r;
    for (const auto& d : UtilTq::Comandos()) r.push_back(d.comando);
    return r;
}

// ---- The style value chooses the file ------------------------------------------

struct CasoEstilo {
    const char* nombre;
    std::optional<QByteArray> ini;  // none: no INI file at all
    const char* archivo;
};

void PrintTo(const CasoEstilo& c, std::ostream* os) { *os << c.nombre; }

class EstiloDelIni : public ::testing::TestWithParam<CasoEstilo> {};

TEST_P(EstiloDelIni, EligeLaTiraYSusIconosVanEnOrden) {
    const CasoEstilo& c = GetParam();
    BarraDePrueba p;  // workstation user "jperez"
    if (c.ini) p.EscribirIni(*c.ini);
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();

    EXPECT_EQ(QFileInfo(barra.ArchivoIconos()).fileName(), QString::fromLatin1(c.archivo));
    ASSERT_TRUE(barra.IconosCargados()) << qPrintable(barra.ErrorIconos().descripcion);
    EXPECT_EQ(barra.Barra()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    // Read straight from the file: icon k of the strip is on the k-th button.
    const QImage tira(QDir(p.CarpetaPrograma()).filePath(QString::fromLatin1(c.archivo)));
    ASSERT_EQ(tira.size(), QSize(256, 32));
    const std::vector<Comando> orden = EnOrden();
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(MismaImagen(IconoDe(barra, orden[static_cast<size_t>(k)]), tira.copy(k * 32, 0, 32, 32)))
            << "icono " << k;
    }
    EXPECT_TRUE(p.LineasLog().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EstiloDelIni,
    ::testing::Values(
        CasoEstilo{"sin_archivo_ini", std::nullopt, "ABM2021B.bmp"},
        CasoEstilo{"sin_la_seccion", QByteArray("[OTRO]\r\nClave=1\r\n"), "ABM2021B.bmp"},
        CasoEstilo{"estilo_1", QByteArray("[JPEREZStyles]\r\nStyles=1\r\n"), "ABM2021B.bmp"},
        CasoEstilo{"estilo_2", QByteArray("[JPEREZStyles]\r\nStyles=2\r\n"), "ABM2021M.bmp"},
        CasoEstilo{"estilo_3", QByteArray("[JPEREZStyles]\r\nStyles=3\r\n"), "ABM2021V.bmp"},
        CasoEstilo{"estilo_4", QByteArray("[JPEREZStyles]\r\nStyles=4\r\n"), "ABM2021i.bmp"},
        CasoEstilo{"estilo_5", QByteArray("[JPEREZStyles]\r\nStyles=5\r\n"), "ABM2021.bmp"},
        CasoEstilo{"espacio_y_1_entre_comillas", QByteArray("[JPEREZStyles]\r\nStyles=\" 1\"\r\n"), "ABM2021.bmp"},
        CasoEstilo{"cero_uno", QByteArray("[JPEREZStyles]\r\nStyles=01\r\n"), "ABM2021.bmp"},
        CasoEstilo{"texto", QByteArray("[JPEREZStyles]\r\nStyles=azul\r\n"), "ABM2021.bmp"},
        CasoEstilo{"valor_vacio", QByteArray("[JPEREZStyles]\r\nStyles=\r\n"), "ABM2021.bmp"},
        // The INI reader trims values written without quotes.
        CasoEstilo{"blancos_sin_comillas_se_recortan", QByteArray("[JPEREZStyles]\r\nStyles=  2  \r\n"),
                   "ABM2021M.bmp"},
        CasoEstilo{"seccion_de_otro_usuario", QByteArray("[MGOMEZStyles]\r\nStyles=2\r\n"), "ABM2021B.bmp"},
        CasoEstilo{"seccion_en_minusculas", QByteArray("[jperezstyles]\r\nStyles=3\r\n"), "ABM2021V.bmp"},
        CasoEstilo{"seccion_con_espacio_no_es_la_del_usuario", QByteArray("[JPEREZ Styles]\r\nStyles=2\r\n"),
                   "ABM2021B.bmp"},
        CasoEstilo{"seccion_del_usuario_sin_sufijo_no_cuenta", QByteArray("[JPEREZ]\r\nStyles=2\r\n"),
                   "ABM2021B.bmp"},
        CasoEstilo{"otra_clave_en_la_seccion", QByteArray("[JPEREZStyles]\r\nStyle=2\r\n"), "ABM2021B.bmp"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The strip is looked for again on every rebuild.
TEST(EstiloDelIni, ActualizarBotonesLeeElEstiloDeNuevo) {
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    EXPECT_EQ(QFileInfo(barra.ArchivoIconos()).fileName(), QStringLiteral("ABM2021B.bmp"));
    p.EscribirIni("[JPEREZStyles]\nStyles=4\n");
    barra.ActualizarBotones();
    EXPECT_EQ(QFileInfo(barra.ArchivoIconos()).fileName(), QStringLiteral("ABM2021i.bmp"));
    const QImage tira(QDir(p.CarpetaPrograma()).filePath(QStringLiteral("ABM2021i.bmp")));
    EXPECT_TRUE(MismaImagen(IconoDe(barra, Comando::Cerrar), tira.copy(7 * 32, 0, 32, 32)));
}

TEST(EstiloDelIni, ElNombreDeLaTiraNoDistingueMayusculas) {
    BarraDePrueba p;
    const QDir dir(p.CarpetaPrograma());
    ASSERT_TRUE(QFile::rename(dir.filePath("ABM2021B.bmp"), dir.filePath("abm2021b.BMP")));
    auto pantalla = p.NuevaPantalla();
    EXPECT_TRUE(pantalla->barra().IconosCargados());
    EXPECT_EQ(QFileInfo(pantalla->barra().ArchivoIconos()).fileName(), QStringLiteral("abm2021b.BMP"));
}

// ---- A strip that cannot be read ------------------------------------------------

struct CasoFalla {
    const char* nombre;
    std::optional<QByteArray> contenido;  // none: the file is missing
    const char* error;                    // the log line's message after the number
};

void PrintTo(const CasoFalla& c, std::ostream* os) { *os << c.nombre; }

class TiraQueFalla : public ::testing::TestWithParam<CasoFalla> {};

TEST_P(TiraQueFalla, BarraConTitulosYUnaLineaEnElLog) {
    const CasoFalla& c = GetParam();
    BarraDePrueba p;
    p.QuitarTira(QStringLiteral("ABM2021B.bmp"));
    if (c.contenido) p.EscribirArchivo(QStringLiteral("ABM2021B.bmp"), *c.contenido);

    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();

    // The bar is there, with its eight captions and no icons, and works.
    EXPECT_FALSE(barra.IconosCargados());
    EXPECT_EQ(barra.Barra()->toolButtonStyle(), Qt::ToolButtonTextOnly);
    for (const auto& d : UtilTq::Comandos()) {
        EXPECT_TRUE(barra.Accion(d.comando)->icon().isNull()) << d.clave;
        EXPECT_TRUE(barra.Boton(d.comando)->isVisible()) << d.clave;
        EXPECT_EQ(barra.Boton(d.comando)->text(), QString::fromLatin1(d.titulo).trimmed());
    }
    QSignalSpy clicks(&barra, &UtilTq::click);
    QTest::mouseClick(barra.Boton(Comando::Grabar), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // Without icons, captions stay even when the host turns them off.
    barra.FijarConTitulo(false);
    EXPECT_EQ(barra.Barra()->toolButtonStyle(), Qt::ToolButtonTextOnly);

    // Nothing was shown to the operator; one line went to the log.
    EXPECT_TRUE(p.operador().Dialogos().isEmpty());
    const QString ruta = QDir(p.CarpetaPrograma()).filePath(QStringLiteral("ABM2021B.bmp"));
    const QStringList lineas = p.LineasLog();
    ASSERT_EQ(lineas.size(), 1);
    const QString esperado = QStringLiteral("03-09-2026 14:05:07 Rutina: - UtilTq.Inicializar Mensaje ") +
                             QStringLiteral("Ha ocurrido el Siguiente Error (") +
                             QString::fromUtf8(c.error).arg(ruta) + QStringLiteral(" Respondió : Ignorar");
    EXPECT_EQ(lineas.at(0), esperado);

    // Every rebuild tries again and logs again.
    barra.ActualizarBotones();
    EXPECT_EQ(p.LineasLog().size(), 2);
    EXPECT_FALSE(barra.IconosCargados());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TiraQueFalla,
    ::testing::Values(CasoFalla{"archivo_ausente", std::nullopt, "53) No se encontró el archivo de iconos %1"},
                      CasoFalla{"archivo_que_no_es_imagen", QByteArray("esto no es un mapa de bits"),
                                "481) El archivo de iconos %1 no es una imagen válida"},
                      CasoFalla{"archivo_vacio", QByteArray(),
                                "481) El archivo de iconos %1 no es una imagen válida"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A strip that comes back after a failure is used again.
TEST(TiraQueFalla, AlVolverLaTiraVuelvenLosIconos) {
    BarraDePrueba p;
    const QString ruta = QDir(p.CarpetaPrograma()).filePath(QStringLiteral("ABM2021B.bmp"));
    ASSERT_TRUE(QFile::rename(ruta, ruta + QStringLiteral(".aparte")));
    auto pantalla = p.NuevaPantalla();
    ASSERT_FALSE(pantalla->barra().IconosCargados());
    ASSERT_TRUE(QFile::rename(ruta + QStringLiteral(".aparte"), ruta));
    pantalla->barra().ActualizarBotones();
    EXPECT_TRUE(pantalla->barra().IconosCargados());
    EXPECT_EQ(pantalla->barra().Barra()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(p.LineasLog().size(), 1);
}

// ---- Strips from other tools: transparency ---------------------------------------

const QRgb kColores[8] = {0xFFC00000, 0xFF00A000, 0xFF0000C0, 0xFF808000,
                          0xFF008080, 0xFF800080, 0xFF404040, 0xFFE08000};

// A strip of eight 16-pixel cells: background `fondo`, a 6 x 6 square of
// colour k in the middle of cell k.
QImage TiraDeCuadrados(QRgb fondo, QImage::Format formato) {
    QImage tira(8 * 16, 16, formato);
    tira.fill(fondo);
    for (int k = 0; k < 8; ++k) {
        for (int y = 5; y < 11; ++y)
            for (int x = 5; x < 11; ++x) tira.setPixel(k * 16 + x, y, kColores[k]);
    }
    return tira;
}

TEST(TransparenciaDeLaTira, SinAlfaElColorDeLaEsquinaEsTransparente) {
    BarraDePrueba p;
    const QString ruta = QDir(p.CarpetaPrograma()).filePath(QStringLiteral("ABM2021B.bmp"));
    ASSERT_TRUE(TiraDeCuadrados(0xFFFF00FF, QImage::Format_RGB32).save(ruta, "BMP"));  // 24 bits, magenta
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    ASSERT_TRUE(barra.IconosCargados());
    EXPECT_EQ(barra.Barra()->iconSize(), QSize(16, 16));
    const std::vector<Comando> orden = EnOrden();
    for (int k = 0; k < 8; ++k) {
        const QImage icono =
            IconoDe(barra, orden[static_cast<size_t>(k)]).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(icono.pixel(0, 0)), 0) << k;
        EXPECT_EQ(qAlpha(icono.pixel(15, 15)), 0) << k;
        EXPECT_EQ(icono.pixel(8, 8), kColores[k]) << k;
    }
}

TEST(TransparenciaDeLaTira, AlfaEnCeroEnTodaLaImagenNoCuenta) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("tira.png"));
    // Alpha zero everywhere, as some tools write 32-bit bitmaps: the colours
    // are what counts, with the corner's colour as the transparent one.
    QImage tira = TiraDeCuadrados(0xFF00FF00, QImage::Format_ARGB32);
    for (int y = 0; y < tira.height(); ++y)
        for (int x = 0; x < tira.width(); ++x) tira.setPixel(x, y, tira.pixel(x, y) & 0x00FFFFFFu);
    ASSERT_TRUE(tira.save(ruta, "PNG"));

    const TiraIconos leida = CargarTiraIconos(ruta, 8);
    ASSERT_TRUE(leida.Cargada()) << qPrintable(leida.error.descripcion);
    ASSERT_EQ(leida.iconos.size(), 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(qAlpha(leida.iconos[k].pixel(0, 0)), 0) << k;
        EXPECT_EQ(leida.iconos[k].pixel(8, 8), kColores[k]) << k;
    }
}

TEST(TransparenciaDeLaTira, ConAlfaSeRespetaAunqueLaEsquinaSeaOpaca) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("tira.png"));
    QImage tira = TiraDeCuadrados(0x00000000, QImage::Format_ARGB32);
    tira.setPixel(0, 0, 0xFF123456);  // an opaque corner pixel that is part of the drawing
    tira.setPixel(20, 2, 0x80FFFFFF);
    ASSERT_TRUE(tira.save(ruta, "PNG"));
    const TiraIconos leida = CargarTiraIconos(ruta, 8);
    ASSERT_TRUE(leida.Cargada());
    EXPECT_EQ(leida.iconos[0].pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(leida.iconos[1].pixel(4, 2), 0x80FFFFFFu);
    EXPECT_EQ(qAlpha(leida.iconos[1].pixel(0, 0)), 0);
}

// ---- The strips the build draws --------------------------------------------------

class TiraGenerada : public ::testing::TestWithParam<QString> {};

TEST_P(TiraGenerada, OchoIconosDistintosSobreFondoTransparente) {
    const QString ruta = QDir(CarpetaTirasGeneradas()).filePath(GetParam());
    const QImage tira = QImage(ruta).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(tira.isNull()) << qPrintable(ruta);
    ASSERT_EQ(tira.size(), QSize(8 * 32, 32));
    ASSERT_TRUE(tira.hasAlphaChannel());

    QList<QImage> iconos;
    for (int k = 0; k < 8; ++k) iconos.append(tira.copy(k * 32, 0, 32, 32));
    for (int k = 0; k < 8; ++k) {
        const QImage& icono = iconos[k];
        // Transparent corners, and a drawing that covers a good part of the
        // cell without filling it.
        for (QPoint esquina : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            EXPECT_EQ(qAlpha(icono.pixel(esquina)), 0) << "icono " << k;
        int opacos = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opacos += qAlpha(icono.pixel(x, y)) >= 128;
        EXPECT_GT(opacos, 32 * 32 / 5) << "icono " << k;
        EXPECT_LT(opacos, 32 * 32) << "icono " << k;
        for (int j = 0; j < k; ++j) EXPECT_NE(icono, iconos[j]) << "iconos " << j << " y " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, TiraGenerada, ::testing::ValuesIn(ArchivosTiras()), [](const auto& info) {
    return QString(info.param).replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
});

TEST(TiraGenerada, CadaEstiloEsDistinto) {
    QList<QImage> tiras;
    for (const QString& archivo : ArchivosTiras())
        tiras.append(QImage(QDir(CarpetaTirasGeneradas()).filePath(archivo)));
    for (int i = 0; i < tiras.size(); ++i)
        for (int j = 0; j < i; ++j) EXPECT_NE(tiras[i], tiras[j]) << qPrintable(ArchivosTiras()[i]);
}

}  // namespace
