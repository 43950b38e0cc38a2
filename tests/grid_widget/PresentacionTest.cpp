// The control as it is placed and shown: its state after creation, the
// captions, where the bars sit, the columns a load shows (no long text), the
// width rule of the columns and the cell highlight. With CORVAN_CAPTURAS
// naming a folder, the loaded grid is saved there as grilla.png.

#include "AlmacenDiseno.h"
#include "GrillaDePrueba.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Checks the grid control TqDbGrid in two ways. Standalone grids built from a ProgramaDePrueba
// need no database: the tests check their state after construction, their property signals, a
// stored design, the edit-box focus colors and where the bars sit. The Presentacion fixture
// instead builds a GrillaDePrueba per backend, writes the test clients and loads kClientes through
// it. Those tests read headers, cell texts, widths and colors back through TablaFlex, and press
// keys and buttons through the fixture's helpers. ORDER BY ID keeps row order equal to the order
// of ClientesDePrueba(), which the date check depends on.
const QString kClientes = QStringLiteral("SELECT * FROM CLIENTES ORDER BY ID");

// The rows combo starts with no text even though PageSize is already 4000, a value that is not
// among its fourteen entries.
TEST(CreacionDeLaGrilla, NaceDeshabilitadaYConSusLeyendas) {
    ProgramaDePrueba programa;
    TqDbGrid g(programa.g());
    EXPECT_FALSE(g.isEnabled());
    EXPECT_EQ(g.PaginaActual(), 1);
    EXPECT_EQ(g.PageSize(), 4000);
    EXPECT_TRUE(g.CboRegistros()->currentText().isEmpty());
    EXPECT_TRUE(g.CmdCancel()->isHidden());
    EXPECT_TRUE(g.cmdColumnas()->isHidden());
    EXPECT_EQ(g.CmdCancel()->text(), "Cancelar carga...");
    EXPECT_EQ(g.cmdColumnas()->text(), "Columnas");
    EXPECT_EQ(g.cmdPrimero()->toolTip(), "Primer P\u00e1gina");
    EXPECT_EQ(g.cmdAnterior()->toolTip(), "P\u00e1gina Anterior");
    EXPECT_EQ(g.cmdSiguiente()->toolTip(), "P\u00e1gina Siguiente");
    EXPECT_EQ(g.cmdUltimo()->toolTip(), "\u00daltima P\u00e1gina");
    EXPECT_EQ(g.ImgOrdenN()->toolTip(), "Orden Natural");
    EXPECT_EQ(g.ImgOrdenAsc()->toolTip(), "Orden Ascendente");
    EXPECT_EQ(g.ImgOrdenDesc()->toolTip(), "Orden Descendente");
    QStringList tooltips;
    for (QAction* a : g.Toolbar1()->actions()) tooltips << a->data().toString() + "=" + a->toolTip();
    EXPECT_EQ(tooltips, QStringList({"BUSCAR=Buscar", "ACTUALIZAR=Actualizar", "AJUSTACOL=Ajustar Columnas",
                                     "Excel=Exportar a Excel"}));
    ASSERT_EQ(g.Toolbar2()->actions().size(), 1);
    EXPECT_EQ(g.Toolbar2()->actions().at(0)->toolTip(), "Opciones de Ordenamiento");
    QStringList tamanios;
    for (int i = 0; i < g.CboRegistros()->count(); ++i) tamanios << g.CboRegistros()->itemText(i);
    EXPECT_EQ(tamanios,
              QStringList({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"}));
}

// Each of the three setters emits propiedadCambiada once, with the property's name as first
// argument. FijarSQL stores the statement with a trailing space, so "SELECT 1" reads back as
// "SELECT 1 ".
TEST(CreacionDeLaGrilla, CadaPropiedadAvisaAlAnfitrion) {
    ProgramaDePrueba programa;
    TqDbGrid g(programa.g());
    QSignalSpy avisos(&g, &TqDbGrid::propiedadCambiada);
    g.FijarSQL("SELECT 1");
    g.FijarPageSize(7);
    g.FijarFind(1);
    ASSERT_EQ(avisos.size(), 3);
    EXPECT_EQ(avisos.at(0).at(0).toString(), "SQL");
    EXPECT_EQ(avisos.at(2).at(0).toString(), "Find");
    EXPECT_EQ(g.SQL(), "SELECT 1 ");
}

// The design holds only Find, Order and SQL, so PageSize comes back as 5 and AnchoColFijo as true.
// Find 1 and Order 2 put the "»" mark on the first search item and the second order item. When
// writing, Find and PaginaActual are left out while Order and PageSize are kept, so the
// FijarFind(2) never reaches the store.
TEST(CreacionDeLaGrilla, UnDisenoGuardadoSeLeeConSusValoresPorDefectoYMarcaLosMenus) {
    ProgramaDePrueba programa;
    TqDbGrid g(programa.g());
    AlmacenDiseno almacen;
    almacen.Escribir("Find", 1);
    almacen.Escribir("Order", 2);
    almacen.Escribir("SQL", "SELECT * FROM CLIENTES ");
    g.LeerDiseno(almacen);
    EXPECT_EQ(g.PageSize(), 5);
    EXPECT_TRUE(g.AnchoColFijo());
    EXPECT_EQ(g.SQL(), "SELECT * FROM CLIENTES ");
    EXPECT_EQ(g.MenuBuscar()->actions().at(0)->text(), "\u00bb Buscar en P\u00e1gina Actual");
    EXPECT_EQ(g.MenuOrden()->actions().at(1)->text(), "\u00bb Ordenamiento M\u00faltiple");

    AlmacenDiseno escrito;
    g.FijarFind(2);
    g.GrabarDiseno(escrito);
    EXPECT_FALSE(escrito.Contiene("Find"));
    EXPECT_EQ(escrito.Leer("Order").toInt(), 2);
    EXPECT_EQ(escrito.Leer("PageSize").toInt(), 5);
    EXPECT_FALSE(escrito.Contiene("PaginaActual"));
}

// The focus events are sent straight to the edit box, so no shown window is needed. Entering emits
// txtEditGotFocus once and makes the box cyan and bold; leaving restores white and normal weight.
TEST(CreacionDeLaGrilla, LaCajaDeEdicionSeColoreaConElFoco) {
    ProgramaDePrueba programa;
    TqDbGrid g(programa.g());
    QSignalSpy foco(&g, &TqDbGrid::txtEditGotFocus);
    QFocusEvent entra(QEvent::FocusIn);
    QApplication::sendEvent(&g.TxtEdit(), &entra);
    EXPECT_EQ(foco.size(), 1);
    EXPECT_EQ(g.TxtEdit().palette().color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_TRUE(g.TxtEdit().font().bold());
    QFocusEvent sale(QEvent::FocusOut);
    QApplication::sendEvent(&g.TxtEdit(), &sale);
    EXPECT_EQ(g.TxtEdit().palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_FALSE(g.TxtEdit().font().bold());
}

// Where the bars sit for each value of AlignCommandBar.
struct CasoBarras {
    const char* nombre;
    int alignCommandBar;
    // True when the command frame is expected at the top of the grid; false expects it below the
    // table.
    bool barraArriba;
};
// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const CasoBarras& c, std::ostream* os) { *os << c.nombre; }

class Distribucion : public ::testing::TestWithParam<CasoBarras> {};

TEST_P(Distribucion, LasBarrasNoSeSalenNiTapanLaTabla) {
    const CasoBarras& caso = GetParam();
    ProgramaDePrueba programa;
    QWidget ventana;
    // Parented to ventana, which deletes the grid when the test ends.
    auto* g = new TqDbGrid(programa.g(), &ventana);
    g->setGeometry(0, 0, 900, 450);
    g->FijarAlignCommandBar(caso.alignCommandBar);
    ventana.resize(900, 450);
    ventana.show();
    const QRect tabla = g->MsFlexGrid().geometry();
    const QRect comandos = g->FrmComandos()->geometry();
    const QRect estado = g->StatusBar1()->geometry();
    // The table: H - 1000 twips - the status bar high, W - 100 twips wide.
    EXPECT_EQ(tabla.height(), (450 * TwipsPorPixel - 1000 - estado.height() * TwipsPorPixel) / TwipsPorPixel);
    // Expected sizes are worked in twips and turned back into pixels by integer division, so both
    // sides truncate the same way.
    EXPECT_EQ(tabla.width(), (900 * TwipsPorPixel - 100) / TwipsPorPixel);
    EXPECT_EQ(comandos.width(), tabla.width());
    if (caso.barraArriba) {
        EXPECT_EQ(comandos.top(), 0);
        EXPECT_EQ(tabla.top(), comandos.height());
    } else {
        // Below the table, the command frame starts 400 twips past the table's height. It must
        // also stay clear of the filter frame and end above the status bar.
        const int altoTabla = 450 * TwipsPorPixel - 1000 - estado.height() * TwipsPorPixel;
        EXPECT_EQ(comandos.top(), (altoTabla + 400) / TwipsPorPixel);
        EXPECT_FALSE(comandos.intersects(g->FrmFiltros()->geometry()));
        EXPECT_LE(comandos.bottom(), estado.top());
    }
    // The status bar sits flush with the grid's last pixel row and holds the progress bar, which
    // lies to the right of the cancel button.
    EXPECT_EQ(estado.bottom(), g->height() - 1);
    EXPECT_TRUE(g->rect().contains(g->Pbar()->geometry()));
    EXPECT_TRUE(estado.contains(g->Pbar()->geometry()));
    EXPECT_LT(g->CmdCancel()->geometry().right(), g->Pbar()->geometry().left());
}

// Value 0 is expected to lay out like 2, with the bar below.
INSTANTIATE_TEST_SUITE_P(Casos, Distribucion,
                         ::testing::Values(CasoBarras{"barra_arriba", 1, true}, CasoBarras{"barra_abajo", 2, false},
                                           CasoBarras{"barra_cero_abajo", 0, false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// SetUp stops the test, printing the backend's error text, when the database is not ready or the
// clients cannot be written; each test gets a fresh grid.
class Presentacion : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        p_ = std::make_unique<GrillaDePrueba>(GetParam());
        ASSERT_TRUE(p_->Lista()) << p_->Error().toStdString();
        ASSERT_TRUE(p_->CrearClientes(ClientesDePrueba()));
    }
    std::unique_ptr<GrillaDePrueba> p_;
};

TEST_P(Presentacion, CargaSinTextoLargoYConValoresComoTexto) {
    p_->grilla().pColorIntercalado = true;
    p_->Cargar(kClientes, 5);
    TqDbGrid& g = p_->grilla();
    EXPECT_TRUE(g.isEnabled());
    EXPECT_EQ(p_->Encabezados(), QStringList({"ID", "NOMBRE", "FECHA", "IMPORTE"}));
    EXPECT_EQ(p_->EntradasFiltro(), QStringList({"Todos", "ID", "NOMBRE", "FECHA", "IMPORTE"}));
    EXPECT_EQ(g.ColumnasFecha(), "|2|");
    QStringList fechas;
    for (int i = 0; i < 5; ++i) fechas << ClientesDePrueba()[size_t(i)].fecha;
    EXPECT_EQ(p_->Columna("FECHA"), fechas);
    // Amounts read as money: two decimals, "." between thousands.
    EXPECT_EQ(p_->Columna("IMPORTE").at(0), QStringLiteral("10,50"));
    EXPECT_EQ(p_->Columna("IMPORTE").at(4), QStringLiteral("5.000,75"));
    // Every second row is shaded.
    TablaFlex& t = p_->tabla();
    // Only even rows get a color: row 1 and row 3 have none, while rows 2 and 4 share the same
    // color whatever the column.
    EXPECT_FALSE(t.BackColorDe(1, 2).isValid());
    EXPECT_TRUE(t.BackColorDe(2, 2).isValid());
    EXPECT_EQ(t.BackColorDe(2, 2), t.BackColorDe(4, 4));
    EXPECT_FALSE(t.BackColorDe(3, 1).isValid());
    p_->Capturar("grilla");
}

TEST_P(Presentacion, AjustaCadaColumnaASuTextoMasLargo) {
    // NOMBRE's longest text: 19 characters (as many X wide, plus 500 twips),
    // then 20 (less 600), but never narrower than the text itself: a wide
    // text ("w") is never cut, a narrow one ("i") keeps the rule's width.
    for (const QChar letra : {QLatin1Char('w'), QLatin1Char('i')}) {
        for (int largo : {19, 20}) {
            std::vector<Cliente> clientes = ClientesDePrueba();
            const QString texto(largo, letra);
            clientes[3].nombre = texto;
            // The clients are written again with the fourth client's name replaced by the test
            // text, then reloaded.
            ASSERT_TRUE(p_->CrearClientes(clientes));
            p_->Cargar(kClientes, 5);
            TablaFlex& t = p_->tabla();
            const int nombre = p_->ColumnaDe("NOMBRE");
            const int base = t.AnchoTexto(QString(largo, QLatin1Char('X')));
            // For example, with 19 letters the rule is the width of 19 X plus 500 twips; with 20
            // it is the width of 20 X minus 600.
            const int regla = largo < 20 ? base + 500 : base - 600;
            SCOPED_TRACE(texto.toStdString());
            EXPECT_GT(t.ColWidth(nombre), t.AnchoTexto(texto));
            // The exact rule is checked only when the text is more than 200 twips narrower than
            // the rule; otherwise the column only has to be wider than the text.
            if (t.AnchoTexto(texto) < regla - 200) EXPECT_EQ(t.ColWidth(nombre), regla);
            const int id = p_->ColumnaDe("ID");
            // ID is unchanged in every round, so it always gets two X plus 500 twips.
            EXPECT_EQ(t.ColWidth(id), t.AnchoTexto("XX") + 500);
        }
    }
}

// With fixed widths, a width set by hand survives moving to the next page. AJUSTACOL emits
// ColumnasAjustadas once and recomputes that width.
TEST_P(Presentacion, AnchoFijoConservaLosAnchosYAjustarLosRecalcula) {
    p_->grilla().FijarAnchoColFijo(true);
    p_->Cargar(kClientes, 5);
    TablaFlex& t = p_->tabla();
    const int nombre = p_->ColumnaDe("NOMBRE");
    t.SetColWidth(nombre, 3000);
    p_->Pulsar(p_->grilla().cmdSiguiente());
    EXPECT_EQ(t.ColWidth(nombre), 3000);
    QSignalSpy ajustadas(&p_->grilla(), &TqDbGrid::ColumnasAjustadas);
    p_->Comando("AJUSTACOL");
    EXPECT_EQ(ajustadas.size(), 1);
    EXPECT_NE(t.ColWidth(nombre), 3000);
}

// pPintaFilaSel must be set before loading. The click paints row 2 cyan and bold; Down moves to
// row 3 and returns row 2 to white. Each cell entered emits MsFlexGridEnterCell, so at least two
// signals arrive.
TEST_P(Presentacion, LaCeldaActualSeResaltaYLaQueSeDejaVuelveABlanco) {
    p_->grilla().pPintaFilaSel = true;
    p_->Cargar(kClientes, 5);
    QSignalSpy entradas(&p_->grilla(), &TqDbGrid::MsFlexGridEnterCell);
    TablaFlex& t = p_->tabla();
    const int nombre = p_->ColumnaDe("NOMBRE");
    p_->ClicEnCelda(2, nombre);
    EXPECT_EQ(t.BackColorDe(2, nombre), QColor(0, 255, 255));
    EXPECT_TRUE(t.FontBoldDe(2, nombre));
    p_->Tecla(Qt::Key_Down);
    EXPECT_EQ(t.Row(), 3);
    EXPECT_EQ(t.BackColorDe(2, nombre), QColor(255, 255, 255));
    EXPECT_FALSE(t.FontBoldDe(2, nombre));
    EXPECT_EQ(t.BackColorDe(3, nombre), QColor(0, 255, 255));
    EXPECT_GE(entradas.size(), 2);
}

TEST_P(Presentacion, LasFlechasLateralesSaltanLasColumnasAngostas) {
    p_->Cargar(kClientes, 5);
    TablaFlex& t = p_->tabla();
    const int nombre = p_->ColumnaDe("NOMBRE");
    const int fecha = p_->ColumnaDe("FECHA");
    const int importe = p_->ColumnaDe("IMPORTE");
    // A 15-twip width counts as narrow, so arrow keys pass over FECHA in both directions between
    // NOMBRE and IMPORTE.
    t.SetColWidth(fecha, 15);
    p_->ClicEnCelda(1, nombre);
    p_->Tecla(Qt::Key_Right);
    EXPECT_EQ(t.Col(), importe);
    p_->Tecla(Qt::Key_Left);
    EXPECT_EQ(t.Col(), nombre);
    // Standing on the narrow column itself, Right goes to the next shown one.
    t.SetCol(fecha);
    p_->Tecla(Qt::Key_Right);
    EXPECT_EQ(t.Col(), importe);
}

// A join in the statement turns the column chooser off even though FijarColumnas(true) was set. It
// also hides the sort icons and the second toolbar.
TEST_P(Presentacion, UnJoinEscondeColumnasYOrden) {
    p_->grilla().FijarColumnas(true);
    p_->Cargar("SELECT a.ID, a.NOMBRE FROM CLIENTES a inner join CLIENTES b on b.ID = a.ID ORDER BY a.ID", 20);
    TqDbGrid& g = p_->grilla();
    EXPECT_FALSE(g.Columnas());
    EXPECT_TRUE(g.OcultarOrdenar());
    EXPECT_TRUE(g.cmdColumnas()->isHidden());
    EXPECT_TRUE(g.ImgOrdenAsc()->isHidden());
    EXPECT_TRUE(g.Toolbar2()->isHidden());
    EXPECT_EQ(p_->tabla().Rows(), 11);
}

// The choice is saved by GrabaCampos and then cleared from the grid. A load with the chooser on
// reads it back, shows only those columns and keeps it bar-separated, without opening any dialog.
TEST_P(Presentacion, ConElElectorDeColumnasUsaLaEleccionGuardada) {
    p_->grilla().FijarCamposSel("[ID], [NOMBRE]");
    p_->grilla().GrabaCampos();
    p_->grilla().FijarCamposSel("");
    p_->grilla().FijarColumnas(true);
    p_->Cargar(kClientes, 5);
    EXPECT_FALSE(p_->grilla().cmdColumnas()->isHidden());
    EXPECT_EQ(p_->Encabezados(), QStringList({"ID", "NOMBRE"}));
    EXPECT_EQ(p_->grilla().CamposSel(), "[ID]|[NOMBRE]");
    EXPECT_TRUE(p_->operador().Dialogos().isEmpty());
}

// After a load, inicializa disables the grid, sets OrdenSent to 3, hides the edit box and leaves
// NOMBRE with no rows or only blank cells.
TEST_P(Presentacion, InicializaVaciaYDeshabilita) {
    p_->Cargar(kClientes, 5);
    p_->grilla().inicializa();
    EXPECT_FALSE(p_->grilla().isEnabled());
    EXPECT_EQ(p_->grilla().OrdenSent(), 3);
    EXPECT_TRUE(p_->Columna("NOMBRE").isEmpty() || p_->Columna("NOMBRE").join("").isEmpty());
    EXPECT_TRUE(p_->grilla().TxtEdit().isHidden());
}

// Every Presentacion test runs once on SQLite and once on PostgreSQL, named by NombreBackend.
INSTANTIATE_TEST_SUITE_P(Motores, Presentacion, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
