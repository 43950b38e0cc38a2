// The keyed status bar: the main screen's panels, keys without regard to
// case, the date panel, how the panels share the width, and the main
// window with everything filled in.
#include "BarraEstado.h"
#include "CuadroDibujo.h"
#include "ProgramaDePantalla.h"
#include "Regional.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// The seven keys of the main bar, in the order Claves() must return them. Tests compare whole
// lists against it, so reordering a panel or adding one in Principal makes every test that uses
// this list fail.
const QStringList kPanelesPrincipales = {"MENSAJE", "SERVER", "USUARIO", "BASEDEDATOS", "CAJA", "VERSION", "FECHA"};

// Calls BarraEstado::Principal with no parent and wraps the result in a unique_ptr, because a bar
// that no window takes over would have no owner. An empty fecha function leaves the date panel on
// the system clock, as PanelFecha.SinRelojMuestraElDiaDelSistemaEnFormaCorta checks.
std::unique_ptr<BarraEstado> Principal(std::function<QString()> fecha = {}) {
    return std::unique_ptr<BarraEstado>(BarraEstado::Principal(nullptr, std::move(fecha)));
}

TEST(BarraPrincipal, TieneLosPanelesEnOrden) {
    // QStringList equality checks both which keys exist and their order.
    EXPECT_EQ(Principal()->Claves(), kPanelesPrincipales);
}

TEST(BarraEstado, LasClavesNoDistinguenMayusculas) {
    auto barra = Principal();
    for (const QString& clave : kPanelesPrincipales) {
        // Each key must be found in the given case. Below, the same key in lower case, or padded
        // with one blank on each side, must return the very same pointer, so lookup trims and
        // ignores case.
        PanelEstado* panel = barra->Panel(clave);
        ASSERT_NE(panel, nullptr) << clave.toStdString();
        EXPECT_EQ(barra->Panel(clave.toLower()), panel);
        EXPECT_EQ(barra->Panel(QLatin1Char(' ') + clave + QLatin1Char(' ')), panel);
    }
    // A key that only begins with an existing key must not match, so lookup does not work by
    // prefix. An empty key finds nothing.
    EXPECT_EQ(barra->Panel(QStringLiteral("MENSAJES")), nullptr);
    EXPECT_EQ(barra->Panel(QString()), nullptr);
}

struct CasoClave {
    const char* nombre;
    const char* clave;
};
// Gives gtest a readable name for the parameter in failure messages instead of raw bytes.
void PrintTo(const CasoClave& c, std::ostream* os) { *os << c.nombre; }

class ClaveRechazada : public ::testing::TestWithParam<CasoClave> {};

// Both AgregarPanel and AgregarPanelFecha must return nullptr for a key that is empty or blank, or
// that repeats an existing key once trimmed and compared without case. The key list must stay
// exactly as Principal built it.
TEST_P(ClaveRechazada, NoAgregaNada) {
    auto barra = Principal();
    EXPECT_EQ(barra->AgregarPanel(QString::fromUtf8(GetParam().clave)), nullptr);
    EXPECT_EQ(barra->AgregarPanelFecha(QString::fromUtf8(GetParam().clave)), nullptr);
    EXPECT_EQ(barra->Claves(), kPanelesPrincipales);
}

// The last lambda turns each case's nombre into the test name, so every nombre must be a valid
// gtest identifier.
INSTANTIATE_TEST_SUITE_P(Casos, ClaveRechazada,
                         ::testing::Values(CasoClave{"repetida", "CAJA"}, CasoClave{"repetida_en_minusculas", "caja"},
                                           CasoClave{"repetida_con_blancos", " Fecha "}, CasoClave{"vacia", ""},
                                           CasoClave{"en_blanco", "   "}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The date panel must read its clock function again when it is shown and when it is painted, not
// only when it is built. A shared string lets the test change the day the lambda returns after the
// bar exists.
TEST(PanelFecha, MuestraElDiaDelRelojCadaVezQueSeMuestra) {
    auto hoy = std::make_shared<QString>(QStringLiteral("07/03/2024"));
    QMainWindow ventana;
    // setStatusBar hands ownership of the bar to the window, so the pointer is not wrapped here.
    ventana.setStatusBar(BarraEstado::Principal(nullptr, [hoy] { return *hoy; }));
    auto* barra = static_cast<BarraEstado*>(ventana.statusBar());
    // Right after construction the panel already holds the first value the clock returned.
    EXPECT_EQ(barra->Panel(QStringLiteral("FECHA"))->text(), QStringLiteral("07/03/2024"));

    *hoy = QStringLiteral("08/03/2024");
    // show() alone must refresh the text to the changed value.
    ventana.show();
    EXPECT_EQ(barra->Panel(QStringLiteral("FECHA"))->text(), QStringLiteral("08/03/2024"));

    // Past midnight with the screen open: the next repaint brings the day.
    *hoy = QStringLiteral("09/03/2024");
    // repaint() paints at once. qWaitFor still polls for up to 2000 ms in case the new text
    // arrives through the event loop.
    barra->Panel(QStringLiteral("FECHA"))->repaint();
    EXPECT_TRUE(QTest::qWaitFor([&] { return barra->Panel(QStringLiteral("FECHA"))->text() == *hoy; }, 2000))
        << barra->Panel(QStringLiteral("FECHA"))->text().toStdString();
}

// With no clock function, the panel shows today's date in Regional's short format. It is compared
// against that same call, so the check holds in any locale.
TEST(PanelFecha, SinRelojMuestraElDiaDelSistemaEnFormaCorta) {
    EXPECT_EQ(Principal()->Panel(QStringLiteral("FECHA"))->text(), Regional().FechaCorta(QDate::currentDate()));
}

// A main window with the bar, texts as a run leaves them, laid out at a
// given width.
struct VentanaConBarra {
    // Builds the bar with a fixed day, fills the six other panels with texts of typical length,
    // then sizes and shows the window. processEvents lets the layout settle before any width is
    // read.
    explicit VentanaConBarra(int ancho) {
        ventana.setStatusBar(BarraEstado::Principal(nullptr, [] { return QStringLiteral("07/03/2024"); }));
        barra = static_cast<BarraEstado*>(ventana.statusBar());
        const QMap<QString, QString> textos = {
            {QStringLiteral("MENSAJE"), QStringLiteral("12 ACTUALIZANDO COMISIONES... ESPERE POR FAVOR... ")},
            {QStringLiteral("SERVER"), QStringLiteral("Srv: 127.0.0.1")},
            {QStringLiteral("USUARIO"), QStringLiteral("Uid: operador1")},
            {QStringLiteral("BASEDEDATOS"), QStringLiteral("Db: corvan_demo")},
            {QStringLiteral("CAJA"), QStringLiteral("0007 CAJA 0007")},
            {QStringLiteral("VERSION"), QStringLiteral("V.1.0.5")},
        };
        for (auto it = textos.cbegin(); it != textos.cend(); ++it) barra->Panel(it.key())->setText(it.value());
        ventana.setCentralWidget(new QWidget);
        Ancho(ancho);
        ventana.show();
        QApplication::processEvents();
    }
    void Ancho(int ancho) {
        // The height stays at 200. Only the width varies between tests.
        ventana.resize(ancho, 200);
        QApplication::processEvents();
    }
    int AnchoDe(const char* clave) const { return barra->Panel(QString::fromUtf8(clave))->width(); }

    QMainWindow ventana;
    // Points into ventana, which owns the bar, so it stays valid only as long as this struct
    // lives.
    BarraEstado* barra = nullptr;
};

// Widening from 900 to 1100 pixels must give all 200 extra pixels to MENSAJE and none to the other
// six panels. For example, a MENSAJE 500 pixels wide at 900 must measure 700 at 1100.
TEST(BarraPrincipal, ElMensajeTomaElEspacioQueSobra) {
    VentanaConBarra v(900);
    QMap<QString, int> antes;
    for (const QString& clave : kPanelesPrincipales) antes[clave] = v.barra->Panel(clave)->width();
    v.Ancho(1100);
    for (const QString& clave : kPanelesPrincipales) {
        const int ahora = v.barra->Panel(clave)->width();
        if (clave == QLatin1String("MENSAJE")) EXPECT_EQ(ahora, antes[clave] + 200);
        else EXPECT_EQ(ahora, antes[clave]) << clave.toStdString();
    }
}

// Over-long texts in SERVER (5 + 120 characters) and MENSAJE (400 characters) must be cut inside
// their panels. They must not widen the bar or the window past 1000 pixels.
TEST(BarraPrincipal, UnTextoLargoSeCortaSinEnsancharLaVentana) {
    VentanaConBarra v(1000);
    const QString largo = QStringLiteral("Srv: ") + QString(120, QLatin1Char('x'));
    v.barra->Panel(QStringLiteral("SERVER"))->setText(largo);
    v.barra->Panel(QStringLiteral("MENSAJE"))->setText(QString(400, QLatin1Char('m')));
    QApplication::processEvents();
    EXPECT_EQ(v.ventana.width(), 1000);
    EXPECT_LE(v.barra->sizeHint().width(), 1000);
    EXPECT_FALSE(v.barra->Panel(QStringLiteral("SERVER"))->TextoCompletoVisible());
    EXPECT_FALSE(v.barra->Panel(QStringLiteral("MENSAJE"))->TextoCompletoVisible());
    // The cut is only visual: text() still returns the whole string.
    EXPECT_EQ(v.barra->Panel(QStringLiteral("SERVER"))->text(), largo);
    // The other five panels keep their full texts, so all the space lost comes from the two long
    // panels.
    for (const char* clave : {"USUARIO", "BASEDEDATOS", "CAJA", "VERSION", "FECHA"})
        EXPECT_TRUE(v.barra->Panel(QString::fromUtf8(clave))->TextoCompletoVisible()) << clave;
}

// However narrow the window, the bar asks no more than the panels' least
// widths.
TEST(BarraPrincipal, SeAchicaHastaLosAnchosMinimos) {
    VentanaConBarra v(1000);
    // With 300 characters in every panel, each preferred width is large, so only the panels' least
    // widths can keep the bar small.
    for (const QString& clave : kPanelesPrincipales) v.barra->Panel(clave)->setText(QString(300, QLatin1Char('w')));
    int minimos = 0;
    for (const QString& clave : kPanelesPrincipales) minimos += v.barra->Panel(clave)->minimumSizeHint().width();
    // The bar's least width may exceed the sum of the panels' least widths by under 100 pixels,
    // which leaves room for spacing. It must also stay under 800 pixels outright.
    EXPECT_LT(v.barra->minimumSizeHint().width(), minimos + 100);
    EXPECT_LT(v.barra->minimumSizeHint().width(), 800);
}

// The main window as the operator sees it: the bar filled by a real run on
// a SQLite database, the program's icon, and a surface at 40 %. Nothing of
// the usual texts may be cut at the usual width. With CORVAN_CAPTURAS set
// to a folder the window is saved there as barra-estado.png.
TEST(BarraPrincipal, VentanaCompletaSinTextosCortados) {
    BaseDePrueba base(Backend::SQLite);
    // ASSERT stops the test here and prints the database's error text if the database is not
    // ready.
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    // Version {1, 0, 5} becomes the VERSION text "V.1.0.5".
    ProgramaDePantalla p(&base, {1, 0, 5});
    p.Conectar();
    p.g().Datos().FijarServidor(QStringLiteral("127.0.0.1"));
    p.g().Datos().FijarBaseDeDatos(QStringLiteral("corvan_demo"));
    // "0007" is already the padded code. The first call therefore registers it with description
    // "CAJA 0007" and finds it again, so the CAJA panel shows "0007 CAJA 0007".
    p.g().Caja = QStringLiteral("0007");

    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Liquidación de comisiones de agencias"));
    auto* centro = new QWidget;
    auto* capas = new QVBoxLayout(centro);
    capas->addWidget(new QLabel(QStringLiteral("Exportando la liquidación a la planilla...")));
    auto* avance = new CuadroDibujo;
    avance->setMinimumHeight(28);
    capas->addWidget(avance);
    capas->addStretch(1);
    ventana.setCentralWidget(centro);
    // No clock function is given, so FECHA shows the system date.
    ventana.setStatusBar(BarraEstado::Principal());
    auto* barra = static_cast<BarraEstado*>(ventana.statusBar());
    ventana.resize(1000, 180);
    ventana.show();
    QApplication::processEvents();

    // The first call fills the fixed panels and registers the cash desk. The second, with a
    // message, changes only MENSAJE.
    p.g().MostrarEstado(*barra, QString());
    p.g().MostrarEstado(*barra, QStringLiteral("EXPORTANDO... ESPERE POR FAVOR... "));
    // The window icon checked below is expected from this call.
    p.g().VestirFormulario(&ventana);
    ModGlobal::DibujarAvance(*avance, 40, QStringLiteral("Exportando"));
    QApplication::processEvents();

    EXPECT_EQ(barra->Panel(QStringLiteral("CAJA"))->text(), QStringLiteral("0007 CAJA 0007"));
    for (const QString& clave : kPanelesPrincipales)
        EXPECT_TRUE(barra->Panel(clave)->TextoCompletoVisible()) << clave.toStdString();
    EXPECT_FALSE(ventana.windowIcon().isNull());

    const QPixmap captura = ventana.grab();
    ASSERT_FALSE(captura.isNull());
    // The capture is saved only when the variable is set. mkpath(".") creates the folder and any
    // missing parent folders first.
    if (qEnvironmentVariableIsSet("CORVAN_CAPTURAS")) {
        const QDir carpeta(qEnvironmentVariable("CORVAN_CAPTURAS"));
        ASSERT_TRUE(carpeta.mkpath(QStringLiteral(".")));
        EXPECT_TRUE(captura.save(carpeta.filePath(QStringLiteral("barra-estado.png"))));
    }
}

}  // namespace
