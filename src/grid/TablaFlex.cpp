// The grid's inner table: a model of plain strings shown by a QTableView,
// row 0 drawn as the horizontal header and column 0 as the vertical one.

#include "TablaFlex.h"

#include "TeclaVirtual.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace corvan {

namespace {

// The shift state of the old key and mouse events: 1 Shift, 2 Ctrl, 4 Alt.
int EstadoShift(Qt::KeyboardModifiers m) {
    // Bits add up: Ctrl with Shift gives 3, Alt with Shift gives 5.
    int s = 0;
    if (m.testFlag(Qt::ShiftModifier)) s |= 1;
    if (m.testFlag(Qt::ControlModifier)) s |= 2;
    if (m.testFlag(Qt::AltModifier)) s |= 4;
    return s;
}

// Left, right and middle give 1, 2 and 4; any other button gives 0.
int BotonRaton(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// Width a new column gets until someone sets it (twips).
constexpr int kAnchoInicial = 1200;
// Columns this narrow (twips) are not shown.
constexpr int kAnchoOculto = 20;

}  // namespace

// Cells of the whole table, header row and fixed column included; the view
// sees rows 1.. and columns 1.. as its data, row 0 and column 0 as headers.
namespace {

// Digits with an optional sign and the locale's separators ("-1.234,56",
// "0001"): what the general alignment puts on the right.
bool PareceNumero(const QString& texto) {
    // At least one digit is needed and a sign only in first place: "-1.234,56" and "0001" pass,
    // "1-2", "-", "" and "12 %" do not.
    bool digito = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto.at(i);
        if (ch.isDigit()) {
            digito = true;
        } else if (ch == QLatin1Char('-') || ch == QLatin1Char('+')) {
            if (i != 0) return false;
        } else if (ch != QLatin1Char(',') && ch != QLatin1Char('.') && ch != QLatin1Char(' ')) {
            return false;
        }
    }
    return digito;
}

}  // namespace

class ModeloCeldas : public QAbstractTableModel {
public:
    // A new model holds 2 by 2 cells: the header row, the fixed column and one data cell. celdas
    // is row-major and its size must stay filas * columnas.
    int filas = 2;
    int columnas = 2;
    std::vector<QString> celdas = std::vector<QString>(4);
    // Sparse per-cell formats keyed by Clave; a cell with no entry has the default background and
    // normal weight.
    QHash<quint64, QColor> fondos;
    QHash<quint64, bool> negritas;
    QFont fuente;

    // Row in the high 32 bits, column in the low 32: (3, 5) gives 0x0000000300000005, and the
    // pruning in Redimensionar splits it back the same way.
    static quint64 Clave(int f, int c) { return (quint64(quint32(f)) << 32) | quint32(c); }
    bool Dentro(int f, int c) const { return f >= 0 && c >= 0 && f < filas && c < columnas; }
    // No bounds check here; every caller tests Dentro first or loops inside the table.
    QString& Celda(int f, int c) { return celdas[size_t(f) * size_t(columnas) + size_t(c)]; }
    const QString& Celda(int f, int c) const { return celdas[size_t(f) * size_t(columnas) + size_t(c)]; }

    // The view sees one row and one column fewer than the table: with filas = 2 it shows a single
    // row.
    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : filas - 1; }
    int columnCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : columnas - 1; }

    // Takes whole-table coordinates, so data and headerData share it with their own offset of one.
    QVariant Rol(int f, int c, int rol) const {
        switch (rol) {
            case Qt::DisplayRole:
                return Celda(f, c);
            case Qt::BackgroundRole: {
                const auto it = fondos.constFind(Clave(f, c));
                // A stored invalid colour gives no brush, leaving the view's default background.
                if (it != fondos.cend() && it->isValid()) return QBrush(*it);
                return {};
            }
            case Qt::TextAlignmentRole:
                // The flex grid's general alignment: a cell that reads as a
                // number to the right, any other text to the left.
                if (f == 0) return {};
                return int((PareceNumero(Celda(f, c)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            case Qt::FontRole:
                // Bold cells use a copy of fuente, taken from the view's font when the table was
                // built.
                if (negritas.value(Clave(f, c), false)) {
                    QFont negrita = fuente;
                    negrita.setBold(true);
                    return negrita;
                }
                return {};
            default:
                return {};
        }
    }

    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid()) return {};
        // View row 0 is table row 1; table row 0 is only reached through headerData.
        return Rol(i.row() + 1, i.column() + 1, rol);
    }

    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override {
        if (o == Qt::Horizontal) {
            // Sections past the table give no data, as the header may ask before a reset reaches
            // it.
            if (seccion + 1 >= columnas) return {};
            return Rol(0, seccion + 1, rol);
        }
        if (seccion + 1 >= filas) return {};
        return Rol(seccion + 1, 0, rol);
    }

    // Layout changes go through a reset: the view rebuilds its headers once.
    void Redimensionar(int nuevasFilas, int nuevasColumnas) {
        // Negative sizes are taken as 0.
        nuevasFilas = std::max(nuevasFilas, 0);
        nuevasColumnas = std::max(nuevasColumnas, 0);
        // Rows added under the last one (a footer under a page): the cells
        // above stay where they are and the view is told of the new rows
        // only, instead of laying the whole table out again.
        if (nuevasColumnas == columnas && nuevasFilas > filas && filas > 1) {
            // The new view rows run from filas - 1 to nuevasFilas - 2: growing from 5 to 8 rows
            // inserts view rows 4 to 6 (table rows 5 to 7). With the column count unchanged, the
            // resize only appends cells, so row-major indices stay valid.
            beginInsertRows(QModelIndex(), filas - 1, nuevasFilas - 2);
            celdas.resize(size_t(nuevasFilas) * size_t(nuevasColumnas));
            filas = nuevasFilas;
            endInsertRows();
            return;
        }
        // Any other change rebuilds the row-major vector because the stride may change: going from
        // 3 to 4 columns moves cell (1, 2) from index 5 to 6. Only the overlapping top-left block
        // is kept.
        std::vector<QString> nuevas(size_t(nuevasFilas) * size_t(nuevasColumnas));
        for (int f = 0; f < std::min(filas, nuevasFilas); ++f)
            for (int c = 0; c < std::min(columnas, nuevasColumnas); ++c)
                nuevas[size_t(f) * size_t(nuevasColumnas) + size_t(c)] = std::move(Celda(f, c));
        beginResetModel();
        filas = nuevasFilas;
        columnas = nuevasColumnas;
        celdas = std::move(nuevas);
        // Formats of cells now outside the table are dropped, so they do not come back if the
        // table grows again.
        for (auto it = fondos.begin(); it != fondos.end();)
            it = Dentro(int(it.key() >> 32), int(it.key() & 0xffffffffu)) ? std::next(it) : fondos.erase(it);
        for (auto it = negritas.begin(); it != negritas.end();)
            it = Dentro(int(it.key() >> 32), int(it.key() & 0xffffffffu)) ? std::next(it) : negritas.erase(it);
        endResetModel();
    }

    void CambioCelda(int f, int c) {
        // The corner cell (0, 0) is drawn by no header or cell, so no signal is needed.
        if (f == 0 && c == 0) return;
        if (f == 0) {
            emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
        } else if (c == 0) {
            emit headerDataChanged(Qt::Vertical, f - 1, f - 1);
        } else {
            const QModelIndex i = index(f - 1, c - 1);
            emit dataChanged(i, i);
        }
    }

    // nuevas must already hold nuevasFilas * nuevasColumnas cells; every colour and bold mark is
    // dropped.
    void Reemplazar(int nuevasFilas, int nuevasColumnas, std::vector<QString> nuevas) {
        beginResetModel();
        filas = nuevasFilas;
        columnas = nuevasColumnas;
        celdas = std::move(nuevas);
        fondos.clear();
        negritas.clear();
        endResetModel();
    }
};

TablaFlex::TablaFlex(QWidget* parent) : QWidget(parent), modelo_(std::make_unique<ModeloCeldas>()) {
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    vista_ = new QTableView(this);
    vista_->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Fusion paints the headers with the model's background colours (the
    // ordering colour sits on a header cell).
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        // Parented to the table so it is deleted with it; setStyle does not take ownership of the
        // style.
        fusion->setParent(this);
        vista_->setStyle(fusion);
        vista_->horizontalHeader()->setStyle(fusion);
        vista_->verticalHeader()->setStyle(fusion);
    }
    // The base font for bold cells; set before setModel so the first paint already has it.
    modelo_->fuente = vista_->font();
    vista_->setModel(modelo_.get());
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setSelectionBehavior(QAbstractItemView::SelectItems);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista_->setWordWrap(false);
    vista_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* h = vista_->horizontalHeader();
    // A minimum of 0 lets narrow widths apply as set instead of being raised to the style's
    // minimum.
    h->setMinimumSectionSize(0);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setHighlightSections(false);
    h->setSectionsClickable(false);
    QHeaderView* v = vista_->verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed at the font's height plus 6 pixels; rows are not resizable.
    v->setDefaultSectionSize(QFontMetrics(vista_->font()).height() + 6);
    v->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setHighlightSections(false);
    v->setSectionsClickable(false);
    capa->addWidget(vista_);

    // One width per table column, column 0 being the vertical header's width.
    anchos_.assign(size_t(modelo_->columnas), kAnchoInicial);
    AplicarAnchos();

    vista_->installEventFilter(this);
    vista_->viewport()->installEventFilter(this);
    // A drag on a header section is written back in twips, e.g. 90 pixels at 15 twips per pixel
    // store 1350. aplicandoAnchos_ stops widths set from code from coming back rounded to whole
    // pixels. Section s is table column s + 1.
    connect(h, &QHeaderView::sectionResized, this, [this](int seccion, int, int nuevo) {
        if (aplicandoAnchos_) return;
        const size_t c = size_t(seccion) + 1;
        if (c < anchos_.size()) anchos_[c] = nuevo * TwipsPorPixel;
    });
    ConectarSeleccion();
}

TablaFlex::~TablaFlex() {
    // The view must not outlive the model it shows, and its last events
    // must not reach a half-destroyed table.
    QTableView* vista = vista_;
    // Cleared first: eventFilter returns at once on a null vista_, so events raised while the view
    // is being deleted are ignored.
    vista_ = nullptr;
    vista->removeEventFilter(this);
    vista->viewport()->removeEventFilter(this);
    // Members are destroyed before the QWidget base deletes its children, so without this delete
    // the view would still exist after modelo_ is gone.
    delete vista;
}

void TablaFlex::ConectarSeleccion() {
    connect(vista_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual, const QModelIndex&) {
                // moviendo_ is set while code moves the cursor, so SetRow, SetCol and loads raise
                // no LeaveCell or EnterCell; only the operator's moves do.
                if (moviendo_ || !actual.isValid()) return;
                const int f = actual.row() + 1;
                const int c = actual.column() + 1;
                // Selecting the cell already current raises nothing.
                if (f == fila_ && c == columna_) return;
                // The operator moved: the cell being left is still current
                // while LeaveCell runs.
                emit LeaveCell();
                fila_ = f;
                columna_ = c;
                emit EnterCell();
                emit RowColChange();
            });
}

int TablaFlex::Rows() const { return modelo_->filas; }
int TablaFlex::Cols() const { return modelo_->columnas; }

QString TablaFlex::TextMatrix(int fila, int columna) const {
    // Out of range gives an empty string instead of failing.
    return modelo_->Dentro(fila, columna) ? modelo_->Celda(fila, columna) : QString();
}

int TablaFlex::ColWidth(int columna) const {
    return columna >= 0 && size_t(columna) < anchos_.size() ? anchos_[size_t(columna)] : 0;
}

void TablaFlex::SetRows(int filas) {
    // A negative count or the same count changes nothing and keeps the cursor where it is.
    if (filas < 0 || filas == modelo_->filas) return;
    modelo_->Redimensionar(filas, modelo_->columnas);
    AjustarCursor();
}

void TablaFlex::SetCols(int columnas) {
    if (columnas < 0 || columnas == modelo_->columnas) return;
    modelo_->Redimensionar(modelo_->filas, columnas);
    // Existing columns keep their widths, new ones get kInicial; every stored width is then
    // applied to the rebuilt header.
    anchos_.resize(size_t(columnas), kAnchoInicial);
    AplicarAnchos();
    AjustarCursor();
}

void TablaFlex::SetTextMatrix(int fila, int columna, const QString& texto) {
    if (!modelo_->Dentro(fila, columna)) return;
    // A cell outside the table is ignored without notice.
    modelo_->Celda(fila, columna) = texto;
    modelo_->CambioCelda(fila, columna);
}

void TablaFlex::SetColWidth(int columna, int twips) {
    if (columna < 0 || size_t(columna) >= anchos_.size()) return;
    // A negative width is taken as 0, which hides the column.
    anchos_[size_t(columna)] = std::max(twips, 0);
    AplicarAncho(columna);
}

void TablaFlex::AplicarAncho(int columna) {
    const int twips = anchos_[size_t(columna)];
    // Twips to pixels rounded to nearest: at 15 twips per pixel, 1200 gives (1200 + 7) / 15 = 80.
    const int px = (twips + TwipsPorPixel / 2) / TwipsPorPixel;
    // A column of 20 twips or less is a hidden one: the view's own cursor
    // steps over it.
    const bool oculta = twips <= kAnchoOculto;
    aplicandoAnchos_ = true;
    // Column 0 is the vertical header: its width and whether it shows at all.
    if (columna == 0) {
        vista_->verticalHeader()->setFixedWidth(px);
        vista_->verticalHeader()->setVisible(!oculta);
    } else if (columna - 1 < vista_->horizontalHeader()->count()) {
        QHeaderView* h = vista_->horizontalHeader();
        h->setSectionHidden(columna - 1, oculta);
        // A hidden column keeps its last pixel size in the header; only the stored twips change.
        if (!oculta) h->resizeSection(columna - 1, px);
    }
    aplicandoAnchos_ = false;
}

void TablaFlex::AplicarAnchos() {
    for (int c = 0; c < int(anchos_.size()); ++c) AplicarAncho(c);
}

void TablaFlex::Clear() {
    // Texts are blanked and the size kept; Reemplazar also drops every colour and bold mark. The
    // vector moves into the by-value parameter first, so the assignment inside is not a self-move.
    std::fill(modelo_->celdas.begin(), modelo_->celdas.end(), QString());
    modelo_->Reemplazar(modelo_->filas, modelo_->columnas, std::move(modelo_->celdas));
    AplicarAnchos();
    AjustarCursor();
}

int TablaFlex::Row() const { return fila_; }
int TablaFlex::Col() const { return columna_; }

// Row 0 is accepted and stored, but the view's cursor stays put, as headers have no view cell; the
// same holds for column 0.
void TablaFlex::SetRow(int fila) {
    if (fila < 0 || fila >= modelo_->filas) return;
    fila_ = fila;
    MoverCursorVista();
}

void TablaFlex::SetCol(int columna) {
    if (columna < 0 || columna >= modelo_->columnas) return;
    columna_ = columna;
    MoverCursorVista();
}

void TablaFlex::MoverCursorVista() {
    // A header position has no view cell, so the view keeps its cursor.
    if (fila_ < 1 || columna_ < 1) return;
    const QModelIndex i = modelo_->index(fila_ - 1, columna_ - 1);
    if (!i.isValid()) return;
    moviendo_ = true;
    // ClearAndSelect leaves the moved-to cell as the only selected one, matching the
    // single-selection mode.
    vista_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    moviendo_ = false;
}

void TablaFlex::AjustarCursor() {
    // After SetRows(5) a cursor on row 10 moves to row 4; with no rows it goes to 0.
    fila_ = std::clamp(fila_, 0, std::max(modelo_->filas - 1, 0));
    columna_ = std::clamp(columna_, 0, std::max(modelo_->columnas - 1, 0));
    MoverCursorVista();
}

QColor TablaFlex::CellBackColor() const { return BackColorDe(fila_, columna_); }
void TablaFlex::SetCellBackColor(const QColor& color) { SetBackColorDe(fila_, columna_, color); }
bool TablaFlex::CellFontBold() const { return FontBoldDe(fila_, columna_); }
void TablaFlex::SetCellFontBold(bool negrita) { SetFontBoldDe(fila_, columna_, negrita); }

QColor TablaFlex::BackColorDe(int fila, int columna) const {
    // With no colour stored this gives an invalid QColor.
    return modelo_->fondos.value(ModeloCeldas::Clave(fila, columna));
}

bool TablaFlex::FontBoldDe(int fila, int columna) const {
    return modelo_->negritas.value(ModeloCeldas::Clave(fila, columna), false);
}

void TablaFlex::SetBackColorDe(int fila, int columna, const QColor& color) {
    if (!modelo_->Dentro(fila, columna)) return;
    if (color.isValid())
        modelo_->fondos.insert(ModeloCeldas::Clave(fila, columna), color);
    else
        modelo_->fondos.remove(ModeloCeldas::Clave(fila, columna));
    modelo_->CambioCelda(fila, columna);
}

void TablaFlex::SetBackColorFila(int fila, int desdeColumna, const QColor& color) {
    // Only data cells are painted: the row must be 1 or more and column 0 is skipped, e.g.
    // desdeColumna 0 starts at 1.
    desdeColumna = std::max(desdeColumna, 1);
    if (fila < 1 || !modelo_->Dentro(fila, desdeColumna)) return;
    for (int c = desdeColumna; c < modelo_->columnas; ++c) {
        if (color.isValid())
            modelo_->fondos.insert(ModeloCeldas::Clave(fila, c), color);
        else
            modelo_->fondos.remove(ModeloCeldas::Clave(fila, c));
    }
    // One change notice for the painted span, view columns desdeColumna - 1 to columnas - 2.
    emit modelo_->dataChanged(modelo_->index(fila - 1, desdeColumna - 1), modelo_->index(fila - 1, modelo_->columnas - 2));
}

void TablaFlex::SetFontBoldDe(int fila, int columna, bool negrita) {
    if (!modelo_->Dentro(fila, columna)) return;
    if (negrita)
        modelo_->negritas.insert(ModeloCeldas::Clave(fila, columna), true);
    else
        modelo_->negritas.remove(ModeloCeldas::Clave(fila, columna));
    modelo_->CambioCelda(fila, columna);
}

int TablaFlex::AnchoTexto(const QString& texto) const {
    // Pixel width of the text in the view's font, turned into twips.
    return QFontMetrics(vista_->font()).horizontalAdvance(texto) * TwipsPorPixel;
}

void TablaFlex::CargarFilas(const QStringList& encabezados, std::vector<QStringList> filas) {
    // One extra column for the fixed column 0 and one extra row for the header; column 0 stays
    // empty. A row longer than the headers is cut, a shorter one leaves empty cells: 3 headers and
    // a 5-field row give 4 columns and drop fields 4 and 5.
    const int columnas = int(encabezados.size()) + 1;
    const int total = int(filas.size()) + 1;
    std::vector<QString> celdas(size_t(total) * size_t(columnas));
    for (int c = 1; c < columnas; ++c) celdas[size_t(c)] = encabezados[c - 1];
    for (int f = 1; f < total; ++f) {
        QStringList& fila = filas[size_t(f - 1)];
        const int n = std::min(int(fila.size()), columnas - 1);
        for (int c = 1; c <= n; ++c) celdas[size_t(f) * size_t(columnas) + size_t(c)] = std::move(fila[c - 1]);
    }
    modelo_->Reemplazar(total, columnas, std::move(celdas));
    // Columns that were there keep their widths.
    anchos_.resize(size_t(columnas), kAnchoInicial);
    AplicarAnchos();
    // The cursor goes to the first data cell when there is one; MoverCursorVista sets moviendo_,
    // so no cell events are raised.
    fila_ = total > 1 ? 1 : 0;
    columna_ = columnas > 1 ? 1 : 0;
    MoverCursorVista();
}

bool TablaFlex::eventFilter(QObject* objeto, QEvent* evento) {
    // Events arriving after the destructor cleared vista_ are passed on untouched.
    if (!vista_) return false;
    if (objeto == vista_) {
        switch (evento->type()) {
            case QEvent::KeyPress: {
                auto* e = static_cast<QKeyEvent*>(evento);
                int tecla = CodigoTeclaVirtual(*e);
                int shift = EstadoShift(e->modifiers());
                if (tecla != 0) {
                    emit KeyDown(tecla, shift);
                    if (tecla == 0) return true;
                }
                // KeyPress carries the first UTF-16 unit of the typed text; keys without text,
                // such as arrows, send KeyDown only. Returning false lets the view handle the key
                // as well.
                const QString texto = e->text();
                if (!texto.isEmpty()) {
                    int caracter = texto.at(0).unicode();
                    emit KeyPress(caracter);
                    if (caracter == 0) return true;
                }
                return false;
            }
            case QEvent::KeyRelease: {
                auto* e = static_cast<QKeyEvent*>(evento);
                int tecla = CodigoTeclaVirtual(*e);
                int shift = EstadoShift(e->modifiers());
                if (tecla != 0) {
                    emit KeyUp(tecla, shift);
                    if (tecla == 0) return true;
                }
                return false;
            }
            case QEvent::FocusIn:
                emit GotFocus();
                return false;
            case QEvent::FocusOut:
                emit LostFocus();
                return false;
            default:
                return false;
        }
    }
    if (objeto == vista_->viewport()) {
        switch (evento->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(evento);
                // Coordinates are relative to the viewport and scaled to twips: 10 pixels become
                // 10 * TwipsPorPixel.
                emit MouseDown(BotonRaton(e->button()), EstadoShift(e->modifiers()),
                               float(e->position().x() * TwipsPorPixel), float(e->position().y() * TwipsPorPixel));
                return false;
            }
            case QEvent::MouseButtonRelease: {
                // The view moved its cursor to the pressed cell on the press.
                emit Click();
                return false;
            }
            case QEvent::MouseButtonDblClick:
                // The view still gets the double click, as false is returned.
                emit DblClick();
                return false;
            default:
                return false;
        }
    }
    // Events of any other object go to QWidget's default handling.
    return QWidget::eventFilter(objeto, evento);
}

}  // namespace corvan
