// The extended grid: creation, the steps where it differs from TqDbGrid
// (layout, column fitting, keys on the table, "Excel"), the totals row and
// the final figure.

#include "TqDbGridA.h"

#include "ModExportarExcel.h"
#include "ModGlobal.h"
#include "RepartoAncho.h"
#include "TotalesGrilla.h"
#include "VistaPreviaHtml.h"

#include <QComboBox>
#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

namespace corvan {

namespace {

constexpr int kMargen = 3;          // left margin of the table and the bars, pixels
constexpr int kAltoFiltros = 27;    // the filter bar
constexpr int kAnchoAvance = 110;   // the progress bar and the cancel button
constexpr int kAltoAvance = 14;
const QColor kAmarillo(255, 255, 0);

// Integer division truncates, so Pixeles(Twips(px)) gives px back, while Twips(Pixeles(t)) drops
// the remainder of t modulo TwipsPorPixel.
int Twips(int px) { return px * TwipsPorPixel; }
int Pixeles(int twips) { return twips / TwipsPorPixel; }

}  // namespace

// The "V. Prev." action previews whatever the table holds when it is triggered. cmbAccion_ stays
// null until CrearAcciones runs, and DespuesDeNumerar uses it.
TqDbGridA::TqDbGridA(ModGlobal& g, QWidget* parent) : TqDbGrid(g, parent) {
    setObjectName(QStringLiteral("TqDbGridA"));
    const QString clave = QStringLiteral("ViSTAPREVIA");
    QAction* vista = Toolbar1()->addAction(QStringLiteral("V. Prev."));
    vista->setObjectName(clave);
    vista->setData(clave);
    vista->setToolTip(QStringLiteral("Vista Previa"));
    connect(vista, &QAction::triggered, this, [this] { VistaPreviaGrid(MsFlexGrid()); });
    CrearComandos();
    CrearSeleccion();
    CrearAcciones();
}

TqDbGridA::~TqDbGridA() = default;

// Reads row 0 of every column, column 0 included, so position c in the list is table column c.
QStringList TqDbGridA::Encabezados() const {
    QStringList r;
    const TablaFlex& t = MsFlexGrid();
    for (int c = 0; c < t.Cols(); ++c) r << t.TextMatrix(0, c);
    return r;
}

qint16 TqDbGridA::queCol(const QString& nombre) const { return qint16(corvan::queCol(nombre, Encabezados())); }

// ---- Layout: fixed, whatever the alignment properties say ------------------

void TqDbGridA::Distribuir() {
    const int h = Twips(height());
    const int w = Twips(width());
    QFrame* filtros = FrmFiltros();
    QFrame* comandos = FrmComandos();
    QStatusBar* estado = StatusBar1();
    // Sizes are worked in twips, with the table 100 twips narrower than the widget and never below
    // zero; geometry is set in pixels.
    const int anchoTabla = std::max(w - 100, 0);

    // The filter bar stays where it was first placed; it follows the width.
    QRect f = filtros->geometry();
    // On the first call the filter bar goes to (kMargen, 0) with height kAltoFiltros. Later calls
    // keep its position and height and change only its width.
    if (!distribuidaA_) f = QRect(kMargen, 0, 0, kAltoFiltros);
    f.setWidth(Pixeles(anchoTabla));
    filtros->setGeometry(f);

    const int altoComandos = comandos->sizeHint().height();
    // The table gets whatever height is left after the filter bar, the commands frame and the
    // status bar, clamped at zero.
    const int altoTabla = std::max(h - (Twips(f.height()) + Twips(altoComandos) + Twips(estado->sizeHint().height())), 0);
    QRect tabla(kMargen, f.bottom() + 1, Pixeles(anchoTabla), Pixeles(altoTabla));
    // After the first layout the table keeps its current top-left and is only resized.
    if (distribuidaA_) tabla.moveTopLeft(MsFlexGrid().geometry().topLeft());
    MsFlexGrid().setGeometry(tabla);
    // The commands frame starts 50 twips below the table's bottom and is as wide as the table.
    comandos->setGeometry(kMargen, Pixeles(Twips(tabla.top()) + altoTabla + 50), tabla.width(), altoComandos);

    const int altoEstado = estado->sizeHint().height();
    estado->setGeometry(0, height() - altoEstado, width(), altoEstado);
    // The progress bar sits 60 twips below the status bar's top, with its right edge 100 twips
    // from the widget's right edge. The cancel button sits to its left, with a 100-twip gap
    // between them.
    const int topeAvance = Pixeles(Twips(estado->y()) + 60);
    const int izquierdaAvance = Pixeles(w - Twips(kAnchoAvance) - 100);
    Pbar()->setGeometry(izquierdaAvance, topeAvance, kAnchoAvance, kAltoAvance);
    CmdCancel()->setGeometry(Pixeles(Twips(izquierdaAvance) - (Twips(kAnchoAvance) + 100)), topeAvance,
                             kAnchoAvance, kAltoAvance + 2);
    // Both overlap the status bar placed just above, so they are raised over it.
    Pbar()->raise();
    CmdCancel()->raise();
    distribuidaA_ = true;
}

// ---- Column widths -----------------------------------------------------------

void TqDbGridA::AjustarColumnas() {
    TablaFlex& t = MsFlexGrid();
    for (int c = 1; c < t.Cols(); ++c) {
        // A column whose trimmed header is "ID", in any case, gets width 0. Column 0 is never
        // measured and keeps its width.
        const bool clave = t.TextMatrix(0, c).trimmed().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
        qsizetype largo = t.TextMatrix(0, c).size();
        for (int f = 0; f < t.Rows(); ++f) largo = std::max(largo, t.TextMatrix(f, c).size());
        const int ancho = t.AnchoTexto(QString(largo, QLatin1Char('X')));
        // The width is that of a run of 'X's as long as the column's longest text. For example, 25
        // characters measure 25 X's less 600 twips, while 10 characters measure 10 X's plus 500.
        t.SetColWidth(c, clave ? 0 : (largo > 19 ? ancho - 600 : ancho + 500));
    }
    // The free width of the table: what the columns (the number column
    // included) can cover without a horizontal scroll bar.
    QTableView* v = t.Vista();
    // Free width in pixels: the view's width minus its frame on both sides, and minus the vertical
    // scroll bar only while that bar shows.
    int libre = v->width() - 2 * v->frameWidth();
    if (v->verticalScrollBar()->isVisible()) libre -= v->verticalScrollBar()->width();
    std::vector<int> anchos;
    for (int c = 0; c < t.Cols(); ++c) anchos.push_back(t.ColWidth(c));
    // Every column's width, column 0 included, goes in and comes back in twips, indexed by column.
    anchos = RepartirAnchoLibre(std::move(anchos), Twips(libre));
    for (int c = 0; c < t.Cols(); ++c) t.SetColWidth(c, anchos[size_t(c)]);
}

// ---- Keys on the table -------------------------------------------------------

void TqDbGridA::TeclaEnTabla(int& teclaVirtual, int& shift) {
    // Kept because the base handler takes teclaVirtual by reference and may change it.
    const int codigo = teclaVirtual;
    // Sideways keys move the cell as the table does, nothing more.
    if (codigo == 37 || codigo == 39) return;
    TqDbGrid::TeclaEnTabla(teclaVirtual, shift);
    // A letter or digit typed (without Ctrl or Alt) starts the search text.
    QChar caracter;
    if ((codigo >= 48 && codigo <= 57) || (codigo >= 65 && codigo <= 90))
        caracter = QChar(codigo);
    else if (codigo >= 96 && codigo <= 105)
        caracter = QChar('0' + (codigo - 96));  // the numeric keypad's digits
    // Shift alone still lets the key through, and letters enter as the capitals of codes 65 to 90.
    if (caracter.isNull() || (shift & 6) != 0) return;
    QLineEdit* buscar = txtBuscar();
    QPalette p = buscar->palette();
    p.setColor(QPalette::Base, kAmarillo);
    p.setColor(QPalette::Text, Qt::black);
    buscar->setPalette(p);
    // Any earlier search text is replaced by the single character, with the cursor after it.
    buscar->setText(QString(caracter));
    buscar->setCursorPosition(int(buscar->text().trimmed().size()));
    buscar->setFocus();
    // Cleared so that the caller reads the key back as 0.
    teclaVirtual = 0;
}

// ---- "Excel": the table's cells, totals rows included ------------------------

void TqDbGridA::ExportarExcel() {
    Exportador().ExportarGrilla(MsFlexGrid(), true, QString(), QString(), -1, -1, -1);
}

// ---- Totals ------------------------------------------------------------------

void TqDbGridA::DespuesDeNumerar() {
    // Vendors and zones are assigned to accounts: only over rows keyed by one.
    cmbAccion_->setVisible(PrimaryKey().trimmed().compare(QStringLiteral("CODIGO"), Qt::CaseInsensitive) == 0 &&
                           queCol(QStringLiteral("CODIGO")) > 0);
    // Runs before AjustarColumnas so that the widths also measure the rows Totalizar appends.
    Totalizar();
    // The widths again, so that they fit the totals too.
    if (!AnchoColFijo()) AjustarColumnas();
}

namespace {

// The lambdas hold g by reference, so the returned value must not be used after g is gone.
MonedaGrilla MonedaDe(ModGlobal& g) {
    MonedaGrilla m;
    m.formato = [&g](const QString& t) { return g.FmtMoneda(t, -1, false); };
    m.valor = [&g](const QString& t) { return g.Formularios().ValorNumerico(t); };
    return m;
}

}  // namespace

void TqDbGridA::Totalizar() {
    TablaFlex& t = MsFlexGrid();
    // Last data row index: FilasDatos(), capped at the table's last row. With 11 rows and
    // FilasDatos() of 15, filas is 10.
    const int filas = std::min(t.Rows() - 1, FilasDatos());
    CeldasGrilla celdas;
    // Index 0 is the header row, so celdas[f] matches table row f.
    for (int f = 0; f <= filas; ++f) {
        QStringList fila;
        for (int c = 0; c < t.Cols(); ++c) fila << t.TextMatrix(f, c);
        celdas.push_back(std::move(fila));
    }
    if (const auto totales = corvan::TotalizarColumnas(celdas, filas, pCamposTotalizar, MonedaDe(Global()))) {
        // TotalizarColumnas may rewrite the data cells of the totalled columns; those are copied
        // back into the table.
        for (int c : totales->columnas)
            for (int f = 1; f <= filas; ++f) t.SetTextMatrix(f, c, celdas[size_t(f)].at(c));
        // The totals row goes after the table's current last row, and missing cells come out empty
        // through value(c).
        const int fila = t.Rows();
        t.SetRows(fila + 1);
        for (int c = 0; c < t.Cols(); ++c) t.SetTextMatrix(fila, c, totales->celdas.value(c));
        for (int c : totales->columnas) t.SetBackColorDe(fila, c, kAmarillo);
    }
    if (gTotalFinal) TotalizadorFinal();
}

void TqDbGridA::TotalizadorFinal() {
    TablaFlex& t = MsFlexGrid();
    QStringList ultima;
    // This is the totals row when Totalizar appended one, otherwise the last data row.
    for (int c = 0; c < t.Cols(); ++c) ultima << t.TextMatrix(t.Rows() - 1, c);
    OpcionesTotalFinal o{gCamposSum, pCamposTotalizar, gOperacion, gColumnaTotalF, gLeyendaTot, gColorTot};
    const FilaFinal r = corvan::TotalizadorFinal(Encabezados(), ultima, o, MonedaDe(Global()));
    // The function writes the defaults it settles on into o, and these are kept in the members for
    // the next call.
    gOperacion = o.gOperacion;
    gColumnaTotalF = o.gColumnaTotalF;
    gColorTot = qint32(o.gColorTot);

    const int fila = t.Rows();
    t.SetRows(fila + 1);
    // The row is appended before the check, so on the error below it stays with its text but
    // unpainted.
    for (int c = 0; c < t.Cols(); ++c) t.SetTextMatrix(fila, c, r.celdas.value(c));
    const QColor color = ColorDeNumero(gColorTot);
    if (r.columna < 0) {
        ErrorPrograma e;
        e.numero = 381;
        e.descripcion = QStringLiteral("Ninguna columna se titula \"%1\".").arg(gColumnaTotalF);
        e.origen = QStringLiteral("TqDbGridA");
        Global().Formularios().MostrarError(e);
        return;
    }
    t.SetBackColorDe(fila, r.columna, color);
    if (r.columnaLeyenda >= 0) t.SetBackColorDe(fila, r.columnaLeyenda, color);
    // Paints every cell of the row, the figure's and the legend's included.
    if (gPintarFila)
        for (int c = 0; c < t.Cols(); ++c) t.SetBackColorDe(fila, c, color);
}

}  // namespace corvan
