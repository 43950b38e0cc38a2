// The column chooser window driven with clicks and keys: the list it opens
// with, moving entries, ticking, "Todos", applying, leaving by the close image
// or Esc, the highlight behind the close image and the layout.

#include "FrmCampos.h"
#include "ImpresionQt.h"
#include "ManejoElegidor.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// A window opened on Fecha, Importe, Nombre and ID (the key, last) as the
// grid hands them over, with no previous choice.
class Ventana : public ::testing::Test {
protected:
    void SetUp() override {
        frm_.gCampos = QStringLiteral("[Fecha]|[Importe]|[Nombre]|[ID]|");
        frm_.gCamposSel = QString();
        frm_.gOrdinalSel = QString();
    }

    void Abrir() {
        frm_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm_));
    }

    // Each wrapper forwards to the shared chooser helpers on this fixture's window, so the tests
    // below address entries by their row in the visible list.
    QListWidget& Lista() { return *frm_.LstLista(); }
    QStringList Textos() { return TextosDe(frm_); }
    QList<bool> Marcas() { return MarcasDe(frm_); }
    void Elegir(int fila) { ElegirEntrada(frm_, fila); }
    void Marcar(int fila) { MarcarEntrada(frm_, fila); }
    void Click(QWidget* w) { Pulsar(w); }

    // gtest builds a new fixture for every test, so each test gets its own window with the SetUp
    // values and nothing carried over from an earlier test.
    FrmCampos frm_;
};

// The last entry of gCampos is taken as the key: it is left out of the list, which keeps three of
// the four names, and ColumnaClave reports it.
TEST_F(Ventana, AbreConLasColumnasSinLaClave) {
    Abrir();
    EXPECT_EQ(Textos(), (QStringList{"Fecha", "Importe", "Nombre"}));
    EXPECT_EQ(Marcas(), (QList<bool>{false, false, false}));
    EXPECT_EQ(frm_.ColumnaClave(), "ID");
    EXPECT_FALSE(frm_.Cancelar);
}

// The previous choice comes first, ticked and in its stored order, and the remaining columns
// follow unticked; the trailing key " ID" in gCamposSel is not offered.
TEST_F(Ventana, AbreConLaEleccionAnteriorPrimeroYMarcada) {
    frm_.gCamposSel = QStringLiteral("[Nombre],[Fecha], ID");
    frm_.gOrdinalSel = QStringLiteral("1|2|");
    Abrir();
    EXPECT_EQ(Textos(), (QStringList{"Nombre", "Fecha", "Importe"}));
    EXPECT_EQ(Marcas(), (QList<bool>{true, true, false}));
}

// Out of Fecha, Importe, Nombre and ID: Nombre to the top, Nombre and Fecha
// ticked, applied.
TEST_F(Ventana, NombreArribaYDosMarcadas) {
    // Elegir(2) selects Nombre, and each ImgSube press moves it up one row, from 2 to 1 and then
    // to 0, with the selection following it, so currentRow ends at 0.
    Abrir();
    Elegir(2);
    Click(frm_.ImgSube());
    Click(frm_.ImgSube());
    EXPECT_EQ(Textos(), (QStringList{"Nombre", "Fecha", "Importe"}));
    EXPECT_EQ(Lista().currentRow(), 0);
    Marcar(0);
    Marcar(1);
    EXPECT_EQ(Marcas(), (QList<bool>{true, true, false}));

    // A capture is written only when CORVAN_CAPTURAS names a folder; without it the test checks
    // the same things and saves nothing.
    const QString carpeta = qEnvironmentVariable("CORVAN_CAPTURAS");
    if (!carpeta.isEmpty()) {
        QDir().mkpath(carpeta);
        EXPECT_TRUE(frm_.grab().save(QDir(carpeta).filePath("frmcampos.png")));
    }

    // Applying writes the ticked entries in list order with the key bracketed and last, and their
    // 1-based rows, each followed by "|". gCamposOrden holds every entry in list order, ticked or
    // not, plus the key.
    Click(frm_.CmdAplica());
    EXPECT_FALSE(frm_.isVisible());
    EXPECT_EQ(frm_.result(), QDialog::Accepted);
    EXPECT_FALSE(frm_.Cancelar);
    EXPECT_EQ(frm_.gCamposSel, "[Nombre], [Fecha], [ID]");
    EXPECT_EQ(frm_.gOrdinalSel, "1|2|");
    EXPECT_EQ(frm_.gCamposOrden, "[Nombre], [Fecha], [Importe], [ID]");
}

struct CasoMover {
    const char* nombre;
    // Row counts from 0 within the visible list, which never includes the key.
    int fila;     // the entry selected and moved
    bool subir;
    QStringList textos;
    QList<bool> marcas;
    int elegida;  // the entry selected afterwards
};
void PrintTo(const CasoMover& c, std::ostream* os) { *os << c.nombre; }

class Mover : public Ventana, public ::testing::WithParamInterface<CasoMover> {};

// Every entry starts ticked: only the moved one comes out unticked.
TEST_P(Mover, LaMovidaSaleSinMarca) {
    const CasoMover& c = GetParam();
    frm_.gCamposSel = QStringLiteral("[Fecha], [Importe], [Nombre], [ID]");
    frm_.gOrdinalSel = QStringLiteral("1|2|3|");
    Abrir();
    ASSERT_EQ(Marcas(), (QList<bool>{true, true, true}));
    Elegir(c.fila);
    Click(c.subir ? frm_.ImgSube() : frm_.ImgBaja());
    EXPECT_EQ(Textos(), c.textos);
    EXPECT_EQ(Marcas(), c.marcas);
    EXPECT_EQ(Lista().currentRow(), c.elegida);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Mover,
    ::testing::Values(
        CasoMover{"up_from_the_middle", 1, true, {"Importe", "Fecha", "Nombre"}, {false, true, true}, 0},
        CasoMover{"up_from_the_bottom", 2, true, {"Fecha", "Nombre", "Importe"}, {true, false, true}, 1},
        CasoMover{"down_from_the_top", 0, false, {"Importe", "Fecha", "Nombre"}, {true, false, true}, 1},
        CasoMover{"down_from_the_middle", 1, false, {"Fecha", "Nombre", "Importe"}, {true, true, false}, 2},
        CasoMover{"up_at_the_top_changes_nothing", 0, true, {"Fecha", "Importe", "Nombre"}, {true, true, true}, 0},
        CasoMover{"down_at_the_bottom_changes_nothing", 2, false, {"Fecha", "Importe", "Nombre"}, {true, true, true},
                  2}),
    [](const auto& i) { return std::string(i.param.nombre); });

// With the key as the only column the list is empty and nothing is selected, so both arrows must
// do nothing and must not close the window.
TEST_F(Ventana, SinEntradaElegidaLasFlechasNoHacenNada) {
    frm_.gCampos = QStringLiteral("[ID]|");
    Abrir();
    ASSERT_EQ(Lista().count(), 0);
    Click(frm_.ImgSube());
    Click(frm_.ImgBaja());
    EXPECT_EQ(Lista().count(), 0);
    EXPECT_TRUE(frm_.isVisible());
}

TEST_F(Ventana, TodosMarcaCadaEntradaYAplica) {
    Abrir();
    Marcar(1);  // one already ticked stays ticked
    Click(frm_.CmdAll());
    EXPECT_EQ(Marcas(), (QList<bool>{true, true, true}));
    EXPECT_FALSE(frm_.isVisible());
    EXPECT_FALSE(frm_.Cancelar);
    EXPECT_EQ(frm_.gCamposSel, "[Fecha], [Importe], [Nombre], [ID]");
    EXPECT_EQ(frm_.gOrdinalSel, "1|2|3|");
}

// With nothing ticked, gCamposSel and gOrdinalSel stay empty rather than holding just the key,
// while gCamposOrden still lists every entry.
TEST_F(Ventana, AplicarSinMarcasNoEligeNada) {
    Abrir();
    Click(frm_.CmdAplica());
    EXPECT_FALSE(frm_.Cancelar);
    EXPECT_EQ(frm_.gCamposSel, "");
    EXPECT_EQ(frm_.gOrdinalSel, "");
    EXPECT_EQ(frm_.gCamposOrden, "[Fecha], [Importe], [Nombre], [ID]");
}

class Salir : public Ventana, public ::testing::WithParamInterface<const char*> {};

// Leaving without applying keeps the variables as the grid set them.
TEST_P(Salir, SinAplicarNadaCambia) {
    frm_.gCamposSel = QStringLiteral("[Nombre],[Fecha], ID");
    frm_.gOrdinalSel = QStringLiteral("1|2|");
    Abrir();
    Marcar(2);
    if (std::string(GetParam()) == "close_image") Click(frm_.ImgCancelar());
    else QTest::keyClick(&Lista(), Qt::Key_Escape);
    EXPECT_FALSE(frm_.isVisible());
    EXPECT_EQ(frm_.result(), QDialog::Rejected);
    EXPECT_TRUE(frm_.Cancelar);
    EXPECT_EQ(frm_.gCamposSel, "[Nombre],[Fecha], ID");
    EXPECT_EQ(frm_.gOrdinalSel, "1|2|");
    EXPECT_EQ(frm_.gCamposOrden, "");
}

INSTANTIATE_TEST_SUITE_P(Formas, Salir, ::testing::Values("close_image", "escape_key"),
                         [](const auto& i) { return std::string(i.param); });

// EstiloShape1 is 1 only while the pointer is over the close image. Moving onto Label1 or onto the
// bare form sets it back to 0.
TEST_F(Ventana, ElCuadroSeVeSobreLaImagenDeCierre) {
    Abrir();
    EXPECT_EQ(frm_.EstiloShape1(), 0);
    QTest::mouseMove(frm_.ImgCancelar());
    EXPECT_EQ(frm_.EstiloShape1(), 1);
    EXPECT_TRUE(frm_.Shape1()->isVisible());
    QTest::mouseMove(frm_.Label1());
    EXPECT_EQ(frm_.EstiloShape1(), 0);
    QTest::mouseMove(frm_.ImgCancelar());
    ASSERT_EQ(frm_.EstiloShape1(), 1);
    // The free strip left of the list.
    QTest::mouseMove(&frm_, QPoint(3, frm_.LstLista()->geometry().center().y()));
    EXPECT_EQ(frm_.EstiloShape1(), 0);
}

struct CasoControl {
    const char* nombre;
    // The geometry as designed, in twips, with x, y, width and height.
    QRect twips;
};
void PrintTo(const CasoControl& c, std::ostream* os) { *os << c.nombre; }

class Distribucion : public Ventana, public ::testing::WithParamInterface<CasoControl> {};

TEST_P(Distribucion, PosicionEnPixeles) {
    Abrir();
    const QMap<QString, QWidget*> controles{
        {"Label1", frm_.Label1()},   {"Label2", frm_.Label2()},       {"LstLista", frm_.LstLista()},
        {"ImgSube", frm_.ImgSube()}, {"ImgBaja", frm_.ImgBaja()},     {"CmdAll", frm_.CmdAll()},
        {"CmdAplica", frm_.CmdAplica()}, {"ImgCancelar", frm_.ImgCancelar()}, {"Shape1", frm_.Shape1()}};
    const CasoControl& c = GetParam();
    QWidget* w = controles.value(c.nombre);
    ASSERT_NE(w, nullptr);
    // LstLista at (120, 600, 3375, 2175) twips gives (8, 40, 225, 145) px. ImgCancelar's y of -15
    // gives -1, so the image sits one pixel above the top edge.
    const QRect& t = c.twips;
    // 15 twips to the pixel, rounded.
    const QRect esperado(qRound(t.x() / 15.0), qRound(t.y() / 15.0), qRound(t.width() / 15.0),
                         qRound(t.height() / 15.0));
    EXPECT_EQ(w->geometry(), esperado);
    // Each control must be a direct child of the form, so that its geometry is measured in the
    // form's own coordinates.
    EXPECT_EQ(w->parentWidget(), &frm_);
}

INSTANTIATE_TEST_SUITE_P(
    Controles, Distribucion,
    ::testing::Values(CasoControl{"Label1", QRect(75, 60, 3360, 390)}, CasoControl{"Label2", QRect(60, 375, 3360, 180)},
                      CasoControl{"LstLista", QRect(120, 600, 3375, 2175)},
                      CasoControl{"ImgSube", QRect(120, 2880, 180, 180)},
                      CasoControl{"ImgBaja", QRect(405, 2880, 180, 180)},
                      CasoControl{"CmdAll", QRect(720, 2820, 975, 315)},
                      CasoControl{"CmdAplica", QRect(1800, 2820, 1575, 315)},
                      CasoControl{"ImgCancelar", QRect(3210, -15, 240, 240)},
                      CasoControl{"Shape1", QRect(3225, 0, 210, 210)}),
    [](const auto& i) { return std::string(i.param.nombre); });

// The form must be modal, because the grid waits on it until the chooser closes. The extra
// Restablecer row has to fit inside the enlarged 243×240 area.
TEST_F(Ventana, AreaYTextos) {
    Abrir();
    // The designed area and one row more for "Restablecer", inside it.
    EXPECT_EQ(frm_.size(), QSize(243, 240));
    EXPECT_TRUE(frm_.rect().contains(frm_.CmdRestablecer()->geometry()));
    EXPECT_EQ(frm_.CmdRestablecer()->text(), "Restablecer");
    EXPECT_TRUE(frm_.isModal());
    EXPECT_EQ(frm_.Label1()->text(), "Seleccionar Columnas");
    EXPECT_EQ(frm_.Label2()->text(), "Control o Mayúscula para selección Múltiple");
    EXPECT_EQ(frm_.CmdAll()->text(), "Todos");
    EXPECT_EQ(frm_.CmdAplica()->text(), "Aplicar");
    // The hint fits its line.
    EXPECT_LE(frm_.Label2()->fontMetrics().horizontalAdvance(frm_.Label2()->text()), frm_.Label2()->width());
}

}  // namespace
