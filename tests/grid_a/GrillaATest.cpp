// The extended grid on a real database, shown offscreen and driven by clicks
// and keys: the totals row and the final figure for each operation, the
// defaults written back, the painted row, the column widths, the letter
// typed on the table, Toolbar3 and its properties, F3, F9 and Esc, the
// search box's hint, the column chooser frame, the printable view (file,
// document, preview dialog, a PDF printed from it and read back by
// pdftotext), "Excel" with the totals, and the datasheet screen.
//
// MOVIMIENTOS holds four rows whose sums are worked by hand:
//   NETO 1000.50 + 200.25 + 10.00 + 0.75 = 1211.50
//   IVA   210.11 +  42.05 +  0.00 + 0.16 =  252.32
//   DESCUENTO all 0.

#include "SoloLectura.h"
#include "BaseDePrueba.h"
#include "ConductorModal.h"
#include "ImpresionQt.h"
#include "LibroLeido.h"
#include "LookupDialog.h"
#include "ModExportarExcel.h"
#include "ProgramaDePrueba.h"
#include "Recordset.h"
#include "TqDbGridA.h"
#include "frmPlanillaDatos.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// The statement each fixture test loads. ID comes last, so it is the key column that the grid
// hides and the printable view leaves out, and ORDER BY ID fixes the row order Abel, Beatriz,
// Cabello, Dario.
const QString kMovimientos = QStringLiteral("SELECT NOMBRE, NETO, IVA, DESCUENTO, ID FROM MOVIMIENTOS ORDER BY ID");
// Yellow marks the totals row and the search box being edited; cyan, colour number 16776960, marks
// the final-figure row.
const QColor kAmarillo(255, 255, 0);
const QColor kCian(0, 255, 255);

class GrillaA : public ::testing::TestWithParam<Backend> {
protected:
    // Each test gets a fresh database for its backend, a connected program, the MOVIMIENTOS table
    // with four rows, and a shown, active window holding a single grid.
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        programa_ = std::make_unique<ProgramaDePrueba>(base_.get());
        programa_->Conectar();
        // PostgreSQL takes numeric for the money columns and SQLite takes DECIMAL; both keep four
        // decimal places, so the hand-worked sums in the header hold on either engine.
        const bool pg = GetParam() == Backend::Postgres;
        QString error;
        ASSERT_TRUE(base_->EjecutarNativo(
            pg ? QStringLiteral("CREATE TABLE MOVIMIENTOS (ID integer PRIMARY KEY, NOMBRE varchar(40), "
                                "NETO numeric(18,4), IVA numeric(18,4), DESCUENTO numeric(18,4))")
               : QStringLiteral("CREATE TABLE MOVIMIENTOS (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(40), "
                                "NETO DECIMAL(18,4), IVA DECIMAL(18,4), DESCUENTO DECIMAL(18,4))"),
            &error))
            << error.toStdString();
        for (const char* fila : {"1, 'Abel', 1000.50, 210.11, 0", "2, 'Beatriz', 200.25, 42.05, 0",
                                 "3, 'Cabello', 10.00, 0, 0", "4, 'Dario', 0.75, 0.16, 0"})
            ASSERT_TRUE(base_->EjecutarNativo(
                QStringLiteral("INSERT INTO MOVIMIENTOS (ID, NOMBRE, NETO, IVA, DESCUENTO) VALUES (%1)")
                    .arg(QLatin1String(fila)),
                &error))
                << error.toStdString();
        // The grid fills the 900x460 window with no margins. The column-width test compares
        // against this size.
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(900, 460);
        auto* capa = new QVBoxLayout(ventana_.get());
        capa->setContentsMargins(0, 0, 0, 0);
        grilla_ = new TqDbGridA(programa_->g(), ventana_.get());
        capa->addWidget(grilla_);
        ventana_->show();
        ventana_->activateWindow();
        // The focus and key checks below depend on this window being the active one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana_.get()));
    }

    TqDbGridA& grilla() { return *grilla_; }
    TablaFlex& tabla() { return grilla_->MsFlexGrid(); }

    // Key and page size are set before FijarSQL, and LoadTqDBGrid then reads the data. Tests that
    // change grid fields first must do so before calling this.
    void Cargar() {
        grilla_->FijarPrimaryKey(QStringLiteral("ID"));
        grilla_->FijarPageSize(50);
        grilla_->FijarSQL(kMovimientos);
        grilla_->LoadTqDBGrid();
    }
    // Searches the header row from column 1, because column 0 holds the row numbers. An unknown
    // header records a failure and returns 0, which then points at the numbers column.
    int Col(const QString& encabezado) const {
        const TablaFlex& t = grilla_->MsFlexGrid();
        for (int c = 1; c < t.Cols(); ++c)
            if (t.TextMatrix(0, c) == encabezado) return c;
        ADD_FAILURE() << "no column " << encabezado.toStdString();
        return 0;
    }
    QString Celda(int fila, const QString& encabezado) const { return grilla_->MsFlexGrid().TextMatrix(fila, Col(encabezado)); }
    // An invalid colour means that no background was set for the cell.
    QColor Fondo(int fila, const QString& encabezado) const {
        return grilla_->MsFlexGrid().BackColorDe(fila, Col(encabezado));
    }
    // Finds the Toolbar1 button by its action's data key, not its text, and clicks it 6 pixels
    // from its left edge, halfway down.
    void PulsarToolbar1(const QString& clave) {
        for (QAction* a : grilla_->Toolbar1()->actions()) {
            if (a->data().toString() != clave) continue;
            QWidget* boton = grilla_->Toolbar1()->widgetForAction(a);
            ASSERT_NE(boton, nullptr);
            QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
            return;
        }
        ADD_FAILURE() << "no Toolbar1 button " << clave.toStdString();
    }

    // Members are destroyed in reverse order, so the window and its grid go before the program and
    // the database they use.
    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<ProgramaDePrueba> programa_;
    std::unique_ptr<QWidget> ventana_;
    // Not owned here: the layout makes the grid a child of ventana_, so Qt deletes it together
    // with the window.
    TqDbGridA* grilla_ = nullptr;
};

// ---- Totals row and final figure ----------------------------------------------

struct CasoOperacion {
    // nombre labels the trace, operacion is the sign, camposSum lists the two fields whose totals
    // are combined, and esperado is the expected text.
    const char* nombre;
    const char* operacion;
    const char* camposSum;
    const char* esperado;  // under IVA in the final row
};

class OperacionFinal : public GrillaA {
protected:
    // Plus is 1211.50 + 252.32 = 1463.82, minus is 1211.50 - 252.32 = 959.18, and times is 1211.50
    // x 252.32 = 305685.68, all shown with a decimal comma.
    static std::vector<CasoOperacion> Casos() {
        return {
            {"plus", "+", "NETO,IVA", "1463,82"},
            {"minus", "-", "NETO,IVA", "959,18"},
            {"times", "*", "NETO,IVA", "305685,68"},
            // 1211.50 / 252.32 = 4.80144... -> 4,80
            {"divided", "/", "NETO,IVA", "4,80"},
            // Division by a zero total: a blank figure.
            {"divided_by_zero", "/", "NETO,DESCUENTO", ""},
        };
    }
};

// Every case reloads the same grid with its settings, so a value left over from an earlier case
// would show up here.
TEST_P(OperacionFinal, FilaDeTotalesYCifraFinalPorOperacion) {
    for (const CasoOperacion& caso : Casos()) {
        SCOPED_TRACE(caso.nombre);
        // Field names match regardless of case, as "iva" still totals IVA, and a name with no
        // column adds nothing.
        grilla().pCamposTotalizar = QStringLiteral("NETO,iva,DESCUENTO,NOEXISTE");
        grilla().gTotalFinal = true;
        grilla().gCamposSum = QString::fromLatin1(caso.camposSum);
        grilla().gOperacion = QString::fromLatin1(caso.operacion);
        grilla().gColumnaTotalF = QStringLiteral("IVA");
        Cargar();
        // The rows are the header, the four data rows, the totals row and the final-figure row.
        ASSERT_EQ(tabla().Rows(), 1 + 4 + 2);
        // The data cells are shown in the money format, without groups.
        EXPECT_EQ(Celda(1, "NETO"), "1000,50");
        EXPECT_EQ(Celda(5, "NETO"), "1211,50");
        EXPECT_EQ(Celda(5, "IVA"), "252,32");
        EXPECT_EQ(Celda(5, "DESCUENTO"), "0,00");
        EXPECT_EQ(Celda(5, "NOMBRE"), "");
        EXPECT_EQ(Fondo(5, "NETO"), kAmarillo);
        EXPECT_FALSE(Fondo(5, "NOMBRE").isValid());
        // The figure goes under gColumnaTotalF, and the legend "Saldo" goes in the column to its
        // left (NETO, left of IVA). Both cells are cyan, while NOMBRE stays without a colour.
        EXPECT_EQ(Celda(6, "IVA"), QString::fromLatin1(caso.esperado));
        EXPECT_EQ(Celda(6, "NETO"), "Saldo");
        EXPECT_EQ(Fondo(6, "IVA"), kCian);
        EXPECT_EQ(Fondo(6, "NETO"), kCian);
        EXPECT_FALSE(Fondo(6, "NOMBRE").isValid());
        // Neither footer row is numbered.
        EXPECT_EQ(tabla().TextMatrix(4, 0), "4");
        EXPECT_EQ(tabla().TextMatrix(5, 0), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, OperacionFinal, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

// With no operation or target set, loading writes the defaults back: "+", the first totalled
// field, and the cyan colour number.
TEST_P(GrillaA, LosValoresPorDefectoSeEscribenYgPintarFilaPintaLaFila) {
    grilla().pCamposTotalizar = QStringLiteral("NETO,IVA");
    grilla().gTotalFinal = true;
    grilla().gPintarFila = true;
    Cargar();
    EXPECT_EQ(grilla().gOperacion, "+");
    EXPECT_EQ(grilla().gColumnaTotalF, "NETO");
    EXPECT_EQ(grilla().gColorTot, 16776960);
    ASSERT_EQ(tabla().Rows(), 7);
    // The target is column 2 (NETO): the legend goes to its left.
    EXPECT_EQ(Celda(6, "NETO"), "1463,82");
    EXPECT_EQ(Celda(6, "NOMBRE"), "Saldo");
    // gPintarFila paints the whole final row, row-number column included.
    for (int c = 0; c < tabla().Cols(); ++c) EXPECT_EQ(tabla().BackColorDe(6, c), kCian) << c;

    // The totals follow the page: the next page's rows only.
    grilla().gPintarFila = false;
    // Page size 3 puts Abel, Beatriz and Cabello on the first page. Clicking next leaves only
    // Dario, so both footers sum that one row: NETO 0.75, and 0.75 + 0.16 = 0.91.
    grilla().FijarPageSize(3);
    grilla().LoadTqDBGrid();
    QTest::mouseClick(grilla().cmdSiguiente(), Qt::LeftButton);
    ASSERT_EQ(tabla().Rows(), 1 + 1 + 2);
    EXPECT_EQ(Celda(2, "NETO"), "0,75");
    EXPECT_EQ(Celda(3, "NETO"), "0,91");
}

// ---- What differs from the paged grid -------------------------------------------

TEST_P(GrillaA, LaColumnaIdSeOcultaYElAnchoLibreSeReparte) {
    Cargar();
    // The key column stays loaded, so its values remain available, but it has zero width.
    EXPECT_EQ(tabla().ColWidth(Col("ID")), 0);
    // Each shown column starts as wide as its longest text in "X" plus 500
    // twips, and all of them are then widened by the same share of the free
    // width: the same ratio for every column, and they still fit the table.
    auto regla = [&](const QString& encabezado) {
        // The longest text is taken over every row, including the header and the two footers.
        qsizetype largo = 0;
        for (int f = 0; f < tabla().Rows(); ++f) largo = std::max(largo, Celda(f, encabezado).size());
        return tabla().AnchoTexto(QString(largo, QLatin1Char('X'))) + 500;
    };
    const double nombre = double(tabla().ColWidth(Col("NOMBRE"))) / regla("NOMBRE");
    const double neto = double(tabla().ColWidth(Col("NETO"))) / regla("NETO");
    // A ratio above 1.05 shows that free width was added. The near-equal ratios show that it was
    // shared in proportion to each column's starting width.
    EXPECT_GT(nombre, 1.05);
    EXPECT_NEAR(nombre, neto, 0.01);
    int suma = 0;
    for (int c = 0; c < tabla().Cols(); ++c) suma += tabla().ColWidth(c);
    QTableView* v = tabla().Vista();
    // The sum of all widths, in twips, stays within the view's inner width, that is, its width
    // minus the frame on both sides.
    EXPECT_LE(suma, (v->width() - 2 * v->frameWidth()) * TwipsPorPixel);
}

TEST_P(GrillaA, UnaLetraEnLaTablaEmpiezaLaBusqueda) {
    Cargar();
    tabla().Vista()->setFocus();
    // A letter typed on the table is moved into the search box, which takes focus and turns yellow
    // as in editing.
    QTest::keyClick(tabla().Vista(), Qt::Key_A);
    EXPECT_EQ(grilla().txtBuscar()->text(), "A");
    EXPECT_TRUE(grilla().txtBuscar()->hasFocus());
    EXPECT_EQ(grilla().txtBuscar()->palette().color(QPalette::Base), kAmarillo);
}

TEST_P(GrillaA, SinResaltadoDeCeldaNiSaltoDeColumnas) {
    // The shaded-row option is on, yet moving right along row 1 colours and bolds no cell.
    grilla().pPintaFilaSel = true;
    Cargar();
    tabla().SetRow(1);
    tabla().SetCol(Col("NOMBRE"));
    QTest::keyClick(tabla().Vista(), Qt::Key_Right);
    EXPECT_FALSE(tabla().BackColorDe(1, Col("NOMBRE")).isValid());
    EXPECT_FALSE(tabla().BackColorDe(1, Col("NETO")).isValid());
    EXPECT_FALSE(tabla().FontBoldDe(1, Col("NETO")));
}

TEST_P(GrillaA, LaDisposicionEsFija) {
    Cargar();
    const QRect tabla0 = tabla().geometry();
    const QRect comandos0 = grilla().FrmComandos()->geometry();
    // The two alignment values are stored and read back, but the layout does not move: the command
    // frame stays below the table.
    grilla().FijarAlignCommandBar(1);
    grilla().FijarAlignFilterBar(2);
    EXPECT_EQ(grilla().AlignCommandBar(), 1);
    EXPECT_EQ(tabla().geometry(), tabla0);
    EXPECT_EQ(grilla().FrmComandos()->geometry(), comandos0);
    EXPECT_GT(grilla().FrmComandos()->y(), tabla0.bottom());
}

// ---- Record toolbar, keys on the control, search box ---------------------------------

TEST_P(GrillaA, Toolbar3SusBotonesYSusSeisPropiedades) {
    // All six commands are handled here, so each button is enabled. Salir is added last whatever
    // the list holds.
    grilla().FijarComandosAtendidos({"NUEVO", "MAPA", "MAIL", "HOJARUTA", "SOBRE", "Configurar"});
    QStringList botones;
    for (QAction* a : grilla().Toolbar3()->actions())
        botones << a->text() + "|" + a->data().toString() + "|" + a->toolTip();
    EXPECT_EQ(botones, QStringList({"Nuevo|NUEVO|Altas", "Mapa|MAPA|Ver en Mapa", "Mens|MAIL|Enviar Email",
                                    "Guia|HOJARUTA|Imprimir Guia de Transporte", "Sobre|SOBRE|Imprimir Sobre",
                                    "Config|Configurar|Configurar consulta", "Salir|SALIR|Salir"}));
    // propiedadCambiada carries the name of the property that changed. It is checked after each
    // change below.
    QSignalSpy avisos(&grilla(), &TqDbGrid::propiedadCambiada);
    using Fijar = void (TqDbGridA::*)(bool);
    using Leer = bool (TqDbGridA::*)() const;
    // The order must follow the buttons on Toolbar3, because entry i is matched with action i.
    const std::vector<std::tuple<const char*, Fijar, Leer>> propiedades{
        {"NuevoEnabled", &TqDbGridA::FijarNuevoEnabled, &TqDbGridA::NuevoEnabled},
        {"MapaEnabled", &TqDbGridA::FijarMapaEnabled, &TqDbGridA::MapaEnabled},
        {"MailEnabled", &TqDbGridA::FijarMailEnabled, &TqDbGridA::MailEnabled},
        {"GuiaEnabled", &TqDbGridA::FijarGuiaEnabled, &TqDbGridA::GuiaEnabled},
        {"SobreEnabled", &TqDbGridA::FijarSobreEnabled, &TqDbGridA::SobreEnabled},
        {"ConfigEnabled", &TqDbGridA::FijarConfigEnabled, &TqDbGridA::ConfigEnabled}};
    for (size_t i = 0; i < propiedades.size(); ++i) {
        const auto& [nombre, fijar, leer] = propiedades[i];
        SCOPED_TRACE(nombre);
        QWidget* boton = grilla().Toolbar3()->widgetForAction(grilla().Toolbar3()->actions().at(int(i)));
        ASSERT_NE(boton, nullptr);
        EXPECT_TRUE((grilla().*leer)());
        EXPECT_TRUE(boton->isVisible());
        (grilla().*fijar)(false);
        // The visibility change is read only after pending events have been handled.
        QApplication::processEvents();
        EXPECT_FALSE((grilla().*leer)());
        EXPECT_FALSE(boton->isVisible());
        ASSERT_FALSE(avisos.isEmpty());
        EXPECT_EQ(avisos.takeLast().at(0).toString(), QString::fromLatin1(nombre));
        (grilla().*fijar)(true);
        QApplication::processEvents();
        EXPECT_TRUE(boton->isVisible());
    }
}

TEST_P(GrillaA, ClicEnToolbar3YF3AvisanAlAnfitrion) {
    Cargar();
    grilla().FijarComandosAtendidos({QStringLiteral("NUEVO"), QStringLiteral("MAPA")});
    QSignalSpy clics(&grilla(), &TqDbGridA::Toolbar3Click);
    // Action 1 is MAPA. F3 on the table then fires the NUEVO action, so the spy sees MAPA first
    // and NUEVO second.
    QTest::mouseClick(grilla().Toolbar3()->widgetForAction(grilla().Toolbar3()->actions().at(1)), Qt::LeftButton);
    QTest::keyClick(tabla().Vista(), Qt::Key_F3);
    ASSERT_EQ(clics.size(), 2);
    EXPECT_EQ(clics.at(0).at(0).value<QAction*>()->data().toString(), "MAPA");
    EXPECT_EQ(clics.at(1).at(0).value<QAction*>()->data().toString(), "NUEVO");
}

// A button whose command no host carries out is disabled and says why; F3
// then does nothing. "Salir" closes the window. The actions combo is only
// for rows keyed by an account (this statement's key is ID).
TEST_P(GrillaA, LosBotonesSinAnfitrionNoSePulsanEnVano) {
    Cargar();
    EXPECT_FALSE(grilla().cmbAccion()->isVisible());
    QSignalSpy clics(&grilla(), &TqDbGridA::Toolbar3Click);
    grilla().FijarComandosAtendidos({QStringLiteral("MAPA")});
    for (QAction* a : grilla().Toolbar3()->actions()) {
        const QString clave = a->data().toString();
        SCOPED_TRACE(clave.toStdString());
        // Only MAPA, which is handled, and SALIR, which the grid handles itself, remain enabled.
        // Every other tooltip gets the "not available" suffix.
        const bool atendido = clave == "MAPA" || clave == "SALIR";
        EXPECT_EQ(a->isEnabled(), atendido);
        EXPECT_EQ(a->toolTip().endsWith(": no disponible en esta planilla"), !atendido);
        QWidget* boton = grilla().Toolbar3()->widgetForAction(a);
        ASSERT_NE(boton, nullptr);
        EXPECT_EQ(boton->isEnabled(), atendido);
        // SALIR is skipped here because clicking it would close the window before the checks that
        // follow.
        if (clave != "SALIR") QTest::mouseClick(boton, Qt::LeftButton);
    }
    QTest::keyClick(tabla().Vista(), Qt::Key_F3);
    // The clicks on disabled buttons and the F3 press emit nothing, so MAPA is the only signal.
    ASSERT_EQ(clics.size(), 1);
    EXPECT_EQ(clics.at(0).at(0).value<QAction*>()->data().toString(), "MAPA");
    ASSERT_TRUE(ventana_->isVisible());
    // The last action is Salir. Clicking it hides the window that holds the grid.
    QTest::mouseClick(grilla().Toolbar3()->widgetForAction(grilla().Toolbar3()->actions().last()), Qt::LeftButton);
    EXPECT_FALSE(ventana_->isVisible());
}

TEST_P(GrillaA, F9ActualizaYEscCierraLaVentana) {
    Cargar();
    QString error;
    // The row is inserted straight into the database, so only a reload can show it.
    ASSERT_TRUE(base_->EjecutarNativo(
        QStringLiteral("INSERT INTO MOVIMIENTOS (ID, NOMBRE, NETO, IVA, DESCUENTO) VALUES (5, 'Eva', 1, 1, 0)"),
        &error))
        << error.toStdString();
    // F9 reads the statement again, which gives the header plus five data rows, with Eva last by
    // ID.
    QTest::keyClick(tabla().Vista(), Qt::Key_F9);
    EXPECT_EQ(tabla().Rows(), 1 + 5);
    EXPECT_EQ(Celda(5, "NOMBRE"), "Eva");
    QTest::keyClick(tabla().Vista(), Qt::Key_Escape);
    EXPECT_FALSE(ventana_->isVisible());
}

TEST_P(GrillaA, LaCajaDeBusquedaMuestraLaPistaYBuscaConEnter) {
    Cargar();
    QLineEdit* caja = grilla().txtBuscar();
    // With no focus, the box shows the hint text instead of being empty.
    EXPECT_EQ(caja->text(), TqDbGridA::PistaBusqueda());
    QTest::mouseClick(caja, Qt::LeftButton);
    EXPECT_EQ(caja->text(), "");
    EXPECT_EQ(caja->palette().color(QPalette::Base), kAmarillo);
    // Picks NOMBRE as the field to search. The lowercase "beat" still finds Beatriz, so the match
    // ignores case.
    grilla().CboFiltroCampo()->setCurrentIndex(grilla().CboFiltroCampo()->findText("NOMBRE"));
    QTest::keyClicks(caja, "beat");
    QTest::keyClick(caja, Qt::Key_Return);
    // Enter filters down to one data row, puts the hint back, returns focus to the table and sets
    // the box back to white.
    EXPECT_EQ(tabla().Rows(), 2);
    EXPECT_EQ(Celda(1, "NOMBRE"), "Beatriz");
    EXPECT_EQ(caja->text(), TqDbGridA::PistaBusqueda());
    EXPECT_TRUE(tabla().Vista()->hasFocus());
    EXPECT_EQ(caja->palette().color(QPalette::Base), QColor(255, 255, 255));
}

// ---- The column chooser inside the control -----------------------------------------

class SelectorColumnas : public GrillaA {
protected:
    // Lists the chooser's entries in their current order; when the flag is set, only the selected
    // ones.
    QStringList Entradas(bool soloSeleccionadas = false) {
        QStringList r;
        for (int i = 0; i < grilla().LstCampos()->count(); ++i)
            if (!soloSeleccionadas || grilla().LstCampos()->item(i)->isSelected())
                r << grilla().LstCampos()->item(i)->text();
        return r;
    }
    void ClicEnEntrada(const QString& texto) {
        QListWidget* l = grilla().LstCampos();
        const auto items = l->findItems(texto, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << texto.toStdString();
        // Clicks the centre of the one entry whose text matches exactly. Each click toggles that
        // entry's selection.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(items.first()).center());
    }
    QStringList Encabezados() {
        QStringList r;
        for (int c = 1; c < tabla().Cols(); ++c) r << tabla().TextMatrix(0, c);
        return r;
    }
    // The chooser button works only when FijarColumnas(true) is set before loading. The frame must
    // be visible before a test goes on.
    void CargarConSelector() {
        grilla().FijarColumnas(true);
        Cargar();
        QTest::mouseClick(grilla().cmdColumnas(), Qt::LeftButton);
        ASSERT_TRUE(grilla().FrmSelCol()->isVisible());
    }
};

TEST_P(SelectorColumnas, AplicarMuestraLasElegidasEnSuOrdenYLasGuarda) {
    CargarConSelector();
    // The key ID is not offered, and nothing starts out selected.
    EXPECT_EQ(Entradas(), QStringList({"NOMBRE", "NETO", "IVA", "DESCUENTO"}));
    EXPECT_TRUE(Entradas(true).isEmpty());
    ClicEnEntrada("NOMBRE");
    ClicEnEntrada("IVA");
    // IVA up twice: first place; a third press does not pass the first.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(grilla().ImgSubir(), Qt::LeftButton);
    EXPECT_EQ(Entradas(), QStringList({"IVA", "NOMBRE", "NETO", "DESCUENTO"}));
    EXPECT_EQ(grilla().LstCampos()->currentRow(), 0);
    QTest::mouseClick(grilla().cmdAplicar(), Qt::LeftButton);

    EXPECT_FALSE(grilla().FrmSelCol()->isVisible());
    // Apply shows only the selected columns, in list order, with the key ID kept at the end.
    EXPECT_EQ(Encabezados(), QStringList({"IVA", "NOMBRE", "ID"}));
    // OrdinalSel lists the list positions of the selected entries, each followed by "|".
    EXPECT_EQ(grilla().OrdinalSel(), "0|1|");
    DataAccess& da = programa_->g().Datos();
    Recordset rs;
    // The choice is also saved in TA_CONFIG_FORM. Only the first row of VALOR is read.
    ASSERT_TRUE(da.AbrirConsulta(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM"), rs, nullptr, 0, 1));
    ASSERT_FALSE(rs.Eof());
    EXPECT_TRUE(rs[0].ComoTexto().contains("IVA")) << rs[0].ComoTexto().toStdString();
    da.CerrarRecordset(rs);

    // Opened again: the choice first and selected, the rest after it.
    QTest::mouseClick(grilla().cmdColumnas(), Qt::LeftButton);
    // When the chooser opens again, the saved columns lead the list and are the only ones
    // selected.
    EXPECT_EQ(Entradas(true), QStringList({"IVA", "NOMBRE"}));
    EXPECT_EQ(Entradas().mid(0, 2), QStringList({"IVA", "NOMBRE"}));
}

TEST_P(SelectorColumnas, TodasCancelarYLasFlechas) {
    CargarConSelector();
    QTest::mouseClick(grilla().CmdCancelarSel(), Qt::LeftButton);
    EXPECT_FALSE(grilla().FrmSelCol()->isVisible());
    // Cancel closes the frame and leaves every column shown, in the order of the statement.
    EXPECT_EQ(Encabezados(), QStringList({"NOMBRE", "NETO", "IVA", "DESCUENTO", "ID"}));

    QTest::mouseClick(grilla().cmdColumnas(), Qt::LeftButton);
    // Makes DESCUENTO (row 3, the last entry) current without changing the selection, so the
    // arrows act on it.
    grilla().LstCampos()->setCurrentRow(3, QItemSelectionModel::NoUpdate);
    QTest::mouseClick(grilla().ImgBajar(), Qt::LeftButton);  // already last
    QTest::mouseClick(grilla().ImgSubir(), Qt::LeftButton);
    // Down does nothing on the last entry; up swaps DESCUENTO with IVA.
    EXPECT_EQ(Entradas(), QStringList({"NOMBRE", "NETO", "DESCUENTO", "IVA"}));
    QTest::mouseClick(grilla().cmdTodos(), Qt::LeftButton);
    EXPECT_FALSE(grilla().FrmSelCol()->isVisible());
    EXPECT_EQ(Encabezados(), QStringList({"NOMBRE", "NETO", "DESCUENTO", "IVA", "ID"}));
}

INSTANTIATE_TEST_SUITE_P(Motores, SelectorColumnas, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

// ---- The actions combo ---------------------------------------------------------------

class Acciones : public GrillaA {
protected:
    void SetUp() override {
        GrillaA::SetUp();
        // An ASSERT inside the base SetUp returns only from that function, so a fatal failure is
        // checked here before going on.
        if (HasFatalFailure()) return;
        QString error;
        // The schema's tables, with a few rows of the test's own.
        for (const char* sql :
             {"INSERT INTO MA_CUENTASADIC (CODIGO, NOMBRE, IDVENDEDOR, ZONA) VALUES ('A1', 'Uno', '0001', 'NORTE'), "
              "('B''2', 'Dos', '0001', 'SUR'), ('C3', 'Tres', '0002', 'NORTE')",
              "INSERT INTO V_TA_VENDEDORES (CODIGO, DESCRIPCION) VALUES ('1', 'Ana'), ('7', 'Siete')"})
            ASSERT_TRUE(base_->EjecutarNativo(QString::fromLatin1(sql), &error)) << error.toStdString();
        // The lookup dialog that the actions open needs the data access and the recorded operator;
        // both are set here.
        LookupDialog& lista = programa_->g().Consultas();
        lista.FijarDatos(&programa_->g().Datos());
        lista.FijarOperador(&programa_->operador());
        lista.FijarHabilitado(true);
        // Rows keyed by CODIGO on MA_CUENTASADIC are what make the actions combo appear.
        grilla().FijarPrimaryKey(QStringLiteral("CODIGO"));
        grilla().FijarPageSize(50);
        grilla().FijarSQL(QStringLiteral("SELECT CODIGO, NOMBRE, IDVENDEDOR, ZONA FROM MA_CUENTASADIC ORDER BY CODIGO"));
        grilla().LoadTqDBGrid();
        // Clears any selection left by loading, so that no account starts out marked.
        tabla().Vista()->clearSelection();
    }
    // Opens the combo's list (F4) and chooses the entry with the arrow keys
    // and Enter, as the operator would.
    void Elegir(int entrada) {
        QComboBox* combo = grilla().cmbAccion();
        combo->setFocus();
        // F4 opens the combo's list. Entry 0 is the resting entry, so the actions start at 1.
        QTest::keyClick(combo, Qt::Key_F4);
        QAbstractItemView* lista = combo->view();
        ASSERT_TRUE(lista->isVisible());
        for (int i = 0; i < entrada; ++i) QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Return);
    }
    // Grid row 1 is model row 0, because the header row has no model row. The click lands on
    // column 1 of that row.
    void MarcarFila(int fila, Qt::KeyboardModifiers teclas) {
        QTableView* v = tabla().Vista();
        const QModelIndex i = v->model()->index(fila - 1, 1);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, teclas, v->visualRect(i).center());
    }
    // Returns the first column of every row, trimmed, so values compare the same on both engines.
    QStringList Columna(const QString& sql) {
        QStringList r;
        DataAccess& da = programa_->g().Datos();
        Recordset rs;
        EXPECT_TRUE(da.AbrirConsulta(sql, rs, nullptr, 0, 1));
        for (; rs.Abierto() && !rs.Eof(); rs.MoveNext()) r << rs[0].ComoTexto().trimmed();
        da.CerrarRecordset(rs);
        return r;
    }
};

TEST_P(Acciones, SinFilasMarcadasAvisaYNoCambiaNada) {
    // Rows keyed by an account: the combo is there.
    EXPECT_TRUE(grilla().cmbAccion()->isVisible());
    Elegir(1);
    // The operator sees exactly one warning, nothing in the table changes, and the combo goes back
    // to entry 0.
    ASSERT_EQ(programa_->operador().Dialogos().size(), 1);
    EXPECT_EQ(programa_->operador().Dialogos().at(0).titulo, "Aviso");
    EXPECT_EQ(programa_->operador().Dialogos().at(0).texto, "Debe seleccionar al menos una cuenta!");
    EXPECT_EQ(Columna("SELECT IDVENDEDOR FROM MA_CUENTASADIC ORDER BY CODIGO"), QStringList({"0001", "0001", "0002"}));
    EXPECT_EQ(grilla().cmbAccion()->currentIndex(), 0);
}

TEST_P(Acciones, DosFilasMarcadasRecibenElVendedorYLaZonaElegidos) {
    // As the datasheet opened from the command line has it: its statement
    // may only read, the program's own assignment still writes.
    const ConexionSoloLectura soloLectura(programa_->g().Datos());
    // The read-only connection lasts until the end of the test. The writes below still succeed
    // through it.
    ASSERT_TRUE(soloLectura.Activa()) << soloLectura.Error().toStdString();
    MarcarFila(1, Qt::NoModifier);
    MarcarFila(2, Qt::ControlModifier);
    // A Ctrl-click adds row 2 to the marks. "B'2" comes back with a single quote: the doubled
    // quote only escapes it in the SQL literal.
    EXPECT_EQ(grilla().CodigosMarcados(), QStringList({"A1", "B'2"}));
    // Builds a modal handler that finds the value in the first column of the dialog's table and
    // confirms it with Enter. If the value is missing, the handler fails and closes the dialog, so
    // the test does not wait forever.
    auto elegirEnLista = [](const QString& valor) {
        return [valor](QWidget* modal) {
            auto* vista = modal->findChild<QTableView*>();
            ASSERT_NE(vista, nullptr);
            for (int f = 0; f < vista->model()->rowCount(); ++f) {
                if (vista->model()->index(f, 0).data().toString().trimmed() != valor) continue;
                vista->setCurrentIndex(vista->model()->index(f, 0));
                QTest::keyClick(vista, Qt::Key_Return);
                return;
            }
            ADD_FAILURE() << "no " << valor.toStdString() << " in the list";
            modal->close();
        };
    };
    {
        // The conductor covers only this block, answering the dialog opened by entry 1, the vendor
        // action. Actuo confirms that a dialog was shown.
        ConductorModal conductor(elegirEnLista("7"));
        Elegir(1);
        ASSERT_TRUE(conductor.Actuo());
    }
    // The vendor "7" as four digits, on the two marked accounts only (one
    // of them with a quote in its code).
    EXPECT_EQ(Columna("SELECT IDVENDEDOR FROM MA_CUENTASADIC ORDER BY CODIGO"), QStringList({"0007", "0007", "0002"}));
    // The grid was read again.
    EXPECT_EQ(Celda(1, "IDVENDEDOR"), "0007");

    // A plain click replaces the marks, so only C3 gets the zone. B'2 was already SUR.
    MarcarFila(3, Qt::NoModifier);
    {
        ConductorModal conductor(elegirEnLista("SUR"));
        Elegir(2);
        ASSERT_TRUE(conductor.Actuo());
    }
    EXPECT_EQ(Columna("SELECT ZONA FROM MA_CUENTASADIC ORDER BY CODIGO"), QStringList({"NORTE", "SUR", "SUR"}));
}

INSTANTIATE_TEST_SUITE_P(Motores, Acciones, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

// ---- The printable view ------------------------------------------------------------

TEST_P(GrillaA, VistaPreviaEscribeElArchivoYAbreLaVistaPrevia) {
    grilla().pCamposTotalizar = QStringLiteral("NETO,IVA");
    grilla().gTotalFinal = true;
    Cargar();
    // The handler closes the preview dialog itself, so Forzado stays false.
    ConductorModal conductor([](QWidget* w) {
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(w), nullptr) << w->metaObject()->className();
        w->close();
    });
    PulsarToolbar1(QStringLiteral("ViSTAPREVIA"));
    ASSERT_TRUE(conductor.Actuo());
    EXPECT_FALSE(conductor.Forzado());

    // The clock of the test program reads 07/03/2024 14:05:09.
    const QString ruta = QDir(programa_->CarpetaTemporal()).filePath(QStringLiteral("C7320241459.htm"));
    // The name comes from the program's clock in the file-name pattern without leading zeros,
    // inside the program's temporary folder.
    EXPECT_EQ(QDir::cleanPath(grilla().ArchivoVista()), QDir::cleanPath(ruta));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(archivo.readAll());
    EXPECT_TRUE(html.contains("<TITLE> Detalle</TITLE>"));
    EXPECT_TRUE(html.contains("<TD bgcolor='#F2F3F1' > NETO </TD>"));
    EXPECT_TRUE(html.contains("<TD bgcolor='white' > Abel </TD>"));
    EXPECT_TRUE(html.contains("<TD bgcolor='#FFFF00' > 1211,50 </TD>"));
    EXPECT_TRUE(html.contains("<TD bgcolor='#00FFFF' > 1463,82 </TD>"));
    // The key column (last) and the row numbers are left out.
    EXPECT_FALSE(html.contains("> ID </TD>"));
    // Seven rows: the header, four data rows, the totals row and the final row.
    EXPECT_EQ(html.count("<TR>"), 7);

    // The document given to the preview holds the same cells as plain text.
    const QString texto = grilla().DocumentoVista().toPlainText();
    for (const char* t : {"NOMBRE", "Abel", "Dario", "1211,50", "252,32", "1463,82", "Saldo"})
        EXPECT_TRUE(texto.contains(QLatin1String(t))) << t;

    // The preview's paint request prints the document; on a PDF printer
    // that gives a PDF file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("vista.pdf");
    // Printing to a PDF printer writes the file that is checked by its "%PDF-" signature.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    grilla().ImprimirVista(&printer);
    QFile archivoPdf(pdf);
    ASSERT_TRUE(archivoPdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivoPdf.read(5), QByteArray("%PDF-"));
    archivoPdf.close();
    // Its text, as poppler's pdftotext reads it, holds the cells and totals.
    QProcess pdftotext;
    // -layout keeps each row on one line, and "-" sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 60 seconds for the tool before failing.
    ASSERT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (package poppler-utils) did not run";
    ASSERT_EQ(pdftotext.exitCode(), 0);
    const QString textoPdf = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char* t : {"NOMBRE", "Abel", "Dario", "1211,50", "252,32", "1463,82", "Saldo"})
        EXPECT_TRUE(textoPdf.contains(QLatin1String(t))) << t << "\n" << textoPdf.toStdString();
}

TEST_P(GrillaA, ExcelExportaLasCeldasConLosTotales) {
    grilla().pCamposTotalizar = QStringLiteral("NETO,IVA");
    Cargar();
    QTemporaryDir carpeta;
    VariablesDeEntorno entorno;
    // Points the export at the temporary folder so the workbook is written there.
    entorno.Fijar("CORVAN_CARPETA_EXPORTACION", carpeta.path());
    QString abierto;
    // The opener only records the path and reports success, so nothing outside the test is opened.
    grilla().Exportador().FijarAbridor([&](const QString& ruta) {
        abierto = ruta;
        return true;
    });
    PulsarToolbar1(QStringLiteral("Excel"));
    ASSERT_FALSE(abierto.isEmpty());
    const LibroLeido libro = LibroLeido::Leer(abierto);
    ASSERT_TRUE(libro.Leido());
    bool conTotal = false;
    for (int f = 1; f <= libro.UltimaFila(); ++f) {
        const QStringList fila = libro.Fila(f);
        // The workbook stores the totals as numbers, with a decimal point and no trailing zero
        // (1211.5), not as the grid's comma text.
        if (fila.contains("numero:1211.5") && fila.contains("numero:252.32")) conTotal = true;
    }
    EXPECT_TRUE(conTotal);
}

// ---- The datasheet screen ------------------------------------------------------------

TEST_P(GrillaA, LaPlanillaMuestraLaConsultaYEscCierraSoloLaPlanilla) {
    frmPlanillaDatos frm(programa_->g());
    frm.ConsultaPlanilla = QStringLiteral(
        "SELECT NOMBRE, NETO, IVA, ID\nFROM MOVIMIENTOS\r\nWHERE NOMBRE <> 'x  y'\nORDER BY ID");
    frm.ClavePlanilla = QStringLiteral("ID");
    frm.show();
    frm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    EXPECT_EQ(frm.windowTitle(), "Planilla de Datos");
    TqDbGridA& g = frm.TqDbGridA1();
    // Line breaks, both LF and CRLF, become single spaces, while the double space inside the
    // quoted literal is kept.
    EXPECT_EQ(g.SQL().trimmed(), "SELECT NOMBRE, NETO, IVA, ID FROM MOVIMIENTOS WHERE NOMBRE <> 'x  y' ORDER BY ID");
    EXPECT_EQ(g.PageSize(), 2000);
    EXPECT_EQ(g.PrimaryKey(), "ID");
    EXPECT_FALSE(g.cmdColumnas()->isHidden());
    const TablaFlex& t = g.MsFlexGrid();
    // The header plus four rows: the condition filters out none of them.
    ASSERT_EQ(t.Rows(), 5);
    QStringList nombres;
    for (int f = 1; f < t.Rows(); ++f) nombres << t.TextMatrix(f, 1);
    EXPECT_EQ(nombres, QStringList({"Abel", "Beatriz", "Cabello", "Dario"}));
    // Every second row shaded.
    EXPECT_FALSE(t.BackColorDe(1, 1).isValid());
    EXPECT_TRUE(t.BackColorDe(2, 1).isValid());
    // The grid fills the window but for 100 twips each way.
    EXPECT_EQ(g.width(), frm.width() - 100 / TwipsPorPixel);

    // Esc closes only the datasheet; the fixture's window stays shown.
    QTest::keyClick(t.Vista(), Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_TRUE(ventana_->isVisible());
}

// A key that repeats: the datasheet holds the rows and pages them itself,
// so every row shows once; a key that tells the rows apart pages on the
// server.
TEST_P(GrillaA, UnaClaveQueSeRepiteNoPierdeNiRepiteFilas) {
    frmPlanillaDatos frm(programa_->g());
    // CLAVE is 1 on every row, so the key cannot tell the rows apart.
    frm.ConsultaPlanilla = QStringLiteral("SELECT NOMBRE, NETO, 1 AS CLAVE FROM MOVIMIENTOS ORDER BY NOMBRE");
    frm.ClavePlanilla = QStringLiteral("CLAVE");
    frm.show();
    TqDbGridA& g = frm.TqDbGridA1();
    // With a repeating key, the datasheet holds the rows itself and pages them locally.
    EXPECT_TRUE(g.FilasRetenidas());
    g.FijarPageSize(3);
    g.LoadTqDBGrid();
    QStringList vistos;
    auto leer = [&] {
        // FilasDatos counts data rows only, so footer rows are never read as names.
        for (int f = 1; f <= g.FilasDatos(); ++f) vistos << g.MsFlexGrid().TextMatrix(f, 1);
    };
    leer();
    QTest::mouseClick(g.cmdSiguiente(), Qt::LeftButton);
    leer();
    // Page size 3 gives Abel, Beatriz and Cabello, then Dario alone: every row appears once and
    // none repeats.
    EXPECT_EQ(vistos, QStringList({"Abel", "Beatriz", "Cabello", "Dario"}));

    frmPlanillaDatos unica(programa_->g());
    unica.ConsultaPlanilla = kMovimientos;
    unica.ClavePlanilla = QStringLiteral("ID");
    unica.show();
    // A unique key pages on the server, so the rows are not held; the header plus four rows are
    // shown.
    EXPECT_FALSE(unica.TqDbGridA1().FilasRetenidas());
    EXPECT_EQ(unica.TqDbGridA1().MsFlexGrid().Rows(), 5);
}

// Every GrillaA test runs once on SQLite and once on PostgreSQL, named after the backend.
INSTANTIATE_TEST_SUITE_P(Motores, GrillaA, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

}  // namespace
