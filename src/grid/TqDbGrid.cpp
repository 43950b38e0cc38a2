// The grid control itself: creation of its sub-controls, properties, layout,
// the design values, LoadTqDBGrid, inicializa, the preference row and the
// forwarding of the inner table's and edit box's events.

#include "TqDbGrid.h"

#include "ModExportarExcel.h"

#include "AlmacenDiseno.h"
#include "ModGlobal.h"
#include "PreferenciasGrilla.h"
#include "SoloLectura.h"
#include "TeclaVirtual.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace corvan {

namespace {

// Designed sizes, in pixels (the layout rules themselves work in twips).
constexpr int kMargen = 3;         // left margin of the table and the bars
// Also the table's top, in pixels, on the first layout; later layouts keep the table's current
// position.
constexpr int kAltoFiltros = 27;   // the filter bar; the table starts below it
constexpr int kAltoComandos = 36;  // the page bar, in the 600 twips under the table
constexpr int kAltoEstado = 22;    // the status bar
// One width for both the progress bar and the cancel button, which Distribuir sets side by side.
constexpr int kAnchoAvance = 110;  // the progress bar and the cancel button
constexpr int kAltoAvance = 14;

// Integer division truncates, so Pixeles(Twips(px)) gives px back but Twips(Pixeles(t)) may differ
// from t.
int Twips(int px) { return px * TwipsPorPixel; }
int Pixeles(int twips) { return twips / TwipsPorPixel; }

// The small pictures of the three ordering images.
QPixmap DibujoOrden(int sentido) {
    // Drawn on a transparent 18 by 18 pixmap; sentido 0 is natural order, 1 ascending, any other
    // value descending.
    QPixmap p(18, 18);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(40, 40, 40), 1.2));
    if (sentido == 0) {
        // Natural order: three lines of equal length.
        for (int y : {5, 9, 13}) pintor.drawLine(QPointF(3, y), QPointF(15, y));
        return p;
    }
    // Lines of growing (ascending) or shrinking (descending) length beside an arrow.
    const bool asc = sentido == 1;
    // Bar lengths run 4, 6, 8 from top to bottom for ascending and 8, 6, 4 for descending, on rows
    // y = 4.5, 9 and 13.5.
    const int largos[3] = {4, 6, 8};
    for (int i = 0; i < 3; ++i) {
        const int largo = asc ? largos[i] : largos[2 - i];
        const qreal y = 4.5 + i * 4.5;
        pintor.drawLine(QPointF(2, y), QPointF(2 + largo, y));
    }
    QPainterPath flecha;
    // Ascending puts the arrowhead at the top pointing up with its shaft below; descending mirrors
    // it, with the head at the bottom.
    if (asc) {
        flecha.moveTo(14, 3);
        flecha.lineTo(17, 8);
        flecha.lineTo(11, 8);
        flecha.closeSubpath();
        pintor.drawLine(QPointF(14, 8), QPointF(14, 15));
    } else {
        flecha.moveTo(14, 15);
        flecha.lineTo(17, 10);
        flecha.lineTo(11, 10);
        flecha.closeSubpath();
        pintor.drawLine(QPointF(14, 3), QPointF(14, 10));
    }
    pintor.fillPath(flecha, asc ? QColor(40, 130, 40) : QColor(150, 40, 150));
    return p;
}

// The label does nothing on a click by itself; the grid's eventFilter, installed on each image
// when the page bar is built, turns a button release on it into the matching ordering click.
QLabel* ImagenOrden(QWidget* padre, const char* nombre, const QString& tooltip, int sentido) {
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setToolTip(tooltip);
    l->setPixmap(DibujoOrden(sentido));
    l->setFixedSize(20, 20);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Not auto-default, so Enter in a dialog hosting the grid does not press it; tab focus only, so a
// click on it does not take the focus from the table.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, const QString& tooltip) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Bit mask of the modifiers: 1 Shift, 2 Ctrl, 4 Alt, so Ctrl+Shift gives 3.
int EstadoShift(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m.testFlag(Qt::ShiftModifier)) s |= 1;
    if (m.testFlag(Qt::ControlModifier)) s |= 2;
    if (m.testFlag(Qt::AltModifier)) s |= 4;
    return s;
}

}  // namespace

// ---- TxtEditGrilla ---------------------------------------------------------

void TxtEditGrilla::focusInEvent(QFocusEvent* e) {
    // The event is raised after the line edit has handled it; the same order holds for the mouse
    // events below.
    QLineEdit::focusInEvent(e);
    emit GotFocus();
}

void TxtEditGrilla::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    emit LostFocus();
}

void TxtEditGrilla::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    emit Click();
}

void TxtEditGrilla::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    emit DblClick();
}

void TxtEditGrilla::mouseMoveEvent(QMouseEvent* e) {
    QLineEdit::mouseMoveEvent(e);
    // Left takes precedence over right and 0 means no button held; raised on every move since
    // mouse tracking is on, with the position turned from pixels into twips.
    int boton = e->buttons().testFlag(Qt::LeftButton) ? 1 : e->buttons().testFlag(Qt::RightButton) ? 2 : 0;
    emit MouseDown(boton, EstadoShift(e->modifiers()), float(e->position().x() * TwipsPorPixel),
                   float(e->position().y() * TwipsPorPixel));
}

void TxtEditGrilla::keyPressEvent(QKeyEvent* e) {
    // A code of 0 means the key has none, and then no KeyDown is raised for it.
    int tecla = CodigoTeclaVirtual(*e);
    int shift = EstadoShift(e->modifiers());
    if (tecla != 0) {
        emit KeyDown(tecla, shift);
        // A receiver that sets the code to 0 swallows the key: neither KeyPress nor the line edit
        // sees it.
        if (tecla == 0) return;
    }
    if (!e->text().isEmpty()) {
        // Only the first character of the event's text is reported; a receiver setting it to 0
        // keeps the line edit from typing it.
        int caracter = e->text().at(0).unicode();
        emit KeyPress(caracter);
        if (caracter == 0) return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---- Creation --------------------------------------------------------------

TqDbGrid::TqDbGrid(ModGlobal& g, QWidget* parent) : QWidget(parent), g_(g) {
    setObjectName(QStringLiteral("TqDbGrid"));
    // The sub-controls must exist before the lines below touch the size box and the menus.
    CrearControles();
    // Page 1 of a grid with no rows yet.
    paginaActual_ = 1;
    c_.CamposSel.clear();
    // The size box starts blank instead of showing the first listed size.
    cboRegistros_->setEditText(QString());
    // The menus show the modes in force from the start.
    MarcarMenu(menuBuscar_, c_.Find);
    MarcarMenu(menuOrden_, c_.Order);
    // Disabled until LoadTqDBGrid enables it; inicializa disables it again.
    setEnabled(false);
    resize(640, 400);
}

TqDbGrid::~TqDbGrid() = default;

ModExportarExcel& TqDbGrid::Exportador() {
    // Created on first use and owned here; later calls return the same exporter.
    if (!exportador_) exportador_ = std::make_unique<ModExportarExcel>(g_);
    return *exportador_;
}

void TqDbGrid::CrearControles() {
    // Parented to the grid, which deletes it with itself, as with the other sub-controls created
    // here.
    tablaFlex_ = new TablaFlex(this);
    tablaFlex_->setObjectName(QStringLiteral("TablaFlex"));
    txtEdit_ = new TxtEditGrilla(this);
    txtEdit_->setObjectName(QStringLiteral("txtEdit1"));
    // Its MouseDown event reports the mouse moving over it.
    txtEdit_->setMouseTracking(true);
    // Starts hidden; inicializa hides it again.
    txtEdit_->hide();

    // Filter bar.
    frmFiltros_ = new QFrame(this);
    frmFiltros_->setObjectName(QStringLiteral("FrmFiltros"));
    auto* filtros = new QHBoxLayout(frmFiltros_);
    filtros->setContentsMargins(0, 1, 0, 1);
    filtros->setSpacing(4);
    auto* lblRegistros = new QLabel(QStringLiteral("Registros:"), frmFiltros_);
    lblRegistros->setObjectName(QStringLiteral("lblRegistros"));
    cboRegistros_ = new QComboBox(frmFiltros_);
    cboRegistros_->setObjectName(QStringLiteral("CboRegistros"));
    cboRegistros_->setEditable(true);
    // NoInsert: a typed size is not added to the list.
    cboRegistros_->setInsertPolicy(QComboBox::NoInsert);
    cboRegistros_->addItems({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"});
    cboRegistros_->setMinimumContentsLength(5);
    // A typed size is taken as typed: no completion to the listed sizes
    // ("3" would become "30").
    cboRegistros_->setCompleter(nullptr);
    // The filter sees the edit box's keys: Enter checks the size and only digits are typed (see
    // eventFilter).
    cboRegistros_->lineEdit()->installEventFilter(this);
    // The combo receives the focus events for its edit box.
    cboRegistros_->installEventFilter(this);
    auto* lblBuscarPor = new QLabel(QStringLiteral("Buscar por:"), frmFiltros_);
    lblBuscarPor->setObjectName(QStringLiteral("lblBuscarPor"));
    cboFiltroCampo_ = new QComboBox(frmFiltros_);
    cboFiltroCampo_->setObjectName(QStringLiteral("CboFiltroCampo"));
    cboFiltroCampo_->setMinimumContentsLength(12);
    cboFiltroCampo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    txtBuscar_ = new QLineEdit(frmFiltros_);
    txtBuscar_->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar_->installEventFilter(this);
    toolbar1_ = new QToolBar(frmFiltros_);
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar1_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar1_->setIconSize(QSize(16, 16));
    menuBuscar_ = new QMenu(this);
    menuBuscar_->setObjectName(QStringLiteral("MenuBuscar"));
    // The mode numbers 1 and 2 passed to ElegirBusqueda follow the entries' order.
    QAction* buscar1 = menuBuscar_->addAction(QStringLiteral("  Buscar en P\u00e1gina Actual"));
    QAction* buscar2 = menuBuscar_->addAction(QStringLiteral("  Buscar en todas las P\u00e1ginas"));
    connect(buscar1, &QAction::triggered, this, [this] { ElegirBusqueda(1); });
    connect(buscar2, &QAction::triggered, this, [this] { ElegirBusqueda(2); });
    struct BotonBarra {
        const char* clave;
        QString tooltip;
        QString texto;
    };
    const BotonBarra botones[] = {
        {"BUSCAR", QStringLiteral("Buscar"), QStringLiteral("Buscar")},
        {"ACTUALIZAR", QStringLiteral("Actualizar"), QStringLiteral("Actualizar")},
        {"AJUSTACOL", QStringLiteral("Ajustar Columnas"), QStringLiteral("Ajustar")},
        {"Excel", QStringLiteral("Exportar a Excel"), QStringLiteral("Excel")},
    };
    // Each action carries its key as object name and data, and its trigger passes that key to
    // ComandoFiltro.
    for (const BotonBarra& b : botones) {
        const QString clave = QString::fromLatin1(b.clave);
        QAction* a = toolbar1_->addAction(b.texto);
        a->setObjectName(clave);
        a->setData(clave);
        a->setToolTip(b.tooltip);
        connect(a, &QAction::triggered, this, [this, clave] { ComandoFiltro(clave); });
        // MenuButtonPopup: the button's face runs the search, its arrow opens the menu of search
        // modes.
        if (clave == QLatin1String("BUSCAR")) {
            a->setMenu(menuBuscar_);
            if (auto* tb = qobject_cast<QToolButton*>(toolbar1_->widgetForAction(a)))
                tb->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    filtros->addWidget(lblRegistros);
    filtros->addWidget(cboRegistros_);
    filtros->addSpacing(6);
    filtros->addWidget(lblBuscarPor);
    filtros->addWidget(cboFiltroCampo_);
    filtros->addWidget(txtBuscar_, 1);
    filtros->addWidget(toolbar1_);

    // Page bar.
    frmComandos_ = new QFrame(this);
    frmComandos_->setObjectName(QStringLiteral("FrmComandos"));
    auto* comandos = new QHBoxLayout(frmComandos_);
    comandos->setContentsMargins(0, 4, 0, 4);
    comandos->setSpacing(3);
    lblPagSelect_ = new QLabel(QStringLiteral("P\u00e1gina:"), frmComandos_);
    lblPagSelect_->setObjectName(QStringLiteral("lblPagSelect"));
    cboPagSelect_ = new QComboBox(frmComandos_);
    cboPagSelect_->setObjectName(QStringLiteral("cboPagSelect"));
    cboPagSelect_->setMinimumContentsLength(4);
    cmdPrimero_ = Boton(frmComandos_, "cmdPrimero", QStringLiteral("|<"), QStringLiteral("Primer P\u00e1gina"));
    cmdAnterior_ = Boton(frmComandos_, "cmdAnterior", QStringLiteral("<"), QStringLiteral("P\u00e1gina Anterior"));
    cmdSiguiente_ = Boton(frmComandos_, "cmdSiguiente", QStringLiteral(">"), QStringLiteral("P\u00e1gina Siguiente"));
    cmdUltimo_ = Boton(frmComandos_, "cmdUltimo", QStringLiteral(">|"), QStringLiteral("\u00daltima P\u00e1gina"));
    // The four page buttons share one fixed width.
    for (QPushButton* b : {cmdPrimero_, cmdAnterior_, cmdSiguiente_, cmdUltimo_}) b->setFixedWidth(30);
    cmdColumnas_ = Boton(frmComandos_, "cmdColumnas", QStringLiteral("Columnas"), QString());
    // Shown by LoadTqDBGrid only when the Columnas property is set.
    cmdColumnas_->hide();
    toolbar2_ = new QToolBar(frmComandos_);
    toolbar2_->setObjectName(QStringLiteral("Toolbar2"));
    toolbar2_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    menuOrden_ = new QMenu(this);
    menuOrden_->setObjectName(QStringLiteral("MenuOrden"));
    QAction* orden1 = menuOrden_->addAction(QStringLiteral("  Ordemaniento Individual"));
    QAction* orden2 = menuOrden_->addAction(QStringLiteral("  Ordenamiento M\u00faltiple"));
    connect(orden1, &QAction::triggered, this, [this] { ElegirOrden(1); });
    connect(orden2, &QAction::triggered, this, [this] { ElegirOrden(2); });
    QAction* orden = toolbar2_->addAction(QStringLiteral("Orden"));
    orden->setObjectName(QStringLiteral("Orden"));
    orden->setData(QStringLiteral("Orden"));
    orden->setToolTip(QStringLiteral("Opciones de Ordenamiento"));
    orden->setMenu(menuOrden_);
    // InstantPopup: any click on the button opens the ordering menu; the Orden action itself has
    // no trigger handler.
    if (auto* tb = qobject_cast<QToolButton*>(toolbar2_->widgetForAction(orden)))
        tb->setPopupMode(QToolButton::InstantPopup);
    imgOrdenN_ = ImagenOrden(frmComandos_, "ImgOrdenN", QStringLiteral("Orden Natural"), 0);
    imgOrdenAsc_ = ImagenOrden(frmComandos_, "ImgOrdenAsc", QStringLiteral("Orden Ascendente"), 1);
    imgOrdenDesc_ = ImagenOrden(frmComandos_, "ImgOrdenDesc", QStringLiteral("Orden Descendente"), 2);
    // Clicks on the images reach the grid's eventFilter.
    for (QLabel* l : {imgOrdenN_, imgOrdenAsc_, imgOrdenDesc_}) l->installEventFilter(this);
    // An empty grid has one page.
    lblPaginas_ = new QLabel(corvan::MostrarPagina(1, 1).texto, frmComandos_);
    lblPaginas_->setObjectName(QStringLiteral("lblPaginas"));
    comandos->addWidget(lblPagSelect_);
    comandos->addWidget(cboPagSelect_);
    comandos->addWidget(cmdPrimero_);
    comandos->addWidget(cmdAnterior_);
    comandos->addWidget(cmdSiguiente_);
    comandos->addWidget(cmdUltimo_);
    comandos->addWidget(cmdColumnas_);
    comandos->addWidget(toolbar2_);
    comandos->addWidget(imgOrdenN_);
    comandos->addWidget(imgOrdenAsc_);
    comandos->addWidget(imgOrdenDesc_);
    comandos->addWidget(lblPaginas_);
    comandos->addStretch(1);

    // Status bar, progress bar, cancel button.
    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar1_->setSizeGripEnabled(false);
    panelOrden_ = new QLabel(statusBar1_);
    panelOrden_->setObjectName(QStringLiteral("Panel1"));
    // Stretch 1: the ordering panel takes the spare width of the status bar.
    statusBar1_->addWidget(panelOrden_, 1);
    panelFiltro_ = new QLabel(statusBar1_);
    panelFiltro_->setObjectName(QStringLiteral("PanelFiltro"));
    // Plain text, so a filter value is shown as typed and never read as markup.
    panelFiltro_->setTextFormat(Qt::PlainText);
    panelFiltro_->setStyleSheet(QStringLiteral("QLabel { background: #fff3b0; color: #5a4500; font-weight: bold; "
                                               "padding: 0 6px; border: 1px solid #d8b800; }"));
    panelFiltro_->hide();
    // At the left, where the progress bar at the right never covers it.
    statusBar1_->insertWidget(0, panelFiltro_, 0);
    // A child of the grid, not of the status bar: Distribuir places it over the status bar and
    // raises it.
    pbar_ = new QProgressBar(this);
    pbar_->setObjectName(QStringLiteral("Pbar"));
    pbar_->setRange(0, 100);
    pbar_->setValue(0);
    pbar_->setTextVisible(false);
    cmdCancel_ = Boton(this, "CmdCancel", QStringLiteral("Cancelar carga..."), QString());
    cmdCancel_->hide();

    // Events.
    connect(cboPagSelect_, &QComboBox::currentIndexChanged, this, &TqDbGrid::PaginaElegida);
    connect(cmdPrimero_, &QPushButton::clicked, this, &TqDbGrid::IrPrimera);
    connect(cmdAnterior_, &QPushButton::clicked, this, &TqDbGrid::IrAnterior);
    connect(cmdSiguiente_, &QPushButton::clicked, this, &TqDbGrid::IrSiguiente);
    connect(cmdUltimo_, &QPushButton::clicked, this, &TqDbGrid::IrUltima);
    connect(cmdColumnas_, &QPushButton::clicked, this, [this] { ElegirColumnas(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &TqDbGrid::PedirCancelacion);
    // Unlike the page list's currentIndexChanged, which also fires when the list is changed from
    // code, activated fires only when the user picks a size; a typed size is checked in
    // eventFilter.
    connect(cboRegistros_, &QComboBox::activated, this, &TqDbGrid::TamanioElegido);

    TablaFlex* t = tablaFlex_;
    // The cell is highlighted before the host hears of the click, so a host handler already sees
    // the highlight.
    connect(t, &TablaFlex::Click, this, [this] {
        ResaltarCelda();
        emit MsFlexGridClick();
    });
    connect(t, &TablaFlex::DblClick, this, &TqDbGrid::MsFlexGridDblClick);
    connect(t, &TablaFlex::GotFocus, this, &TqDbGrid::MsFlexGridGotFocus);
    connect(t, &TablaFlex::LostFocus, this, &TqDbGrid::MsFlexGridLostFocus);
    connect(t, &TablaFlex::EnterCell, this, [this] {
        ResaltarCelda();
        emit MsFlexGridEnterCell();
    });
    connect(t, &TablaFlex::LeaveCell, this, [this] {
        // The cell being left gets its white background and normal weight back before the cursor
        // moves on.
        if (pPintaFilaSel && ResaltaCeldas()) {
            tablaFlex_->SetCellBackColor(QColor(255, 255, 255));
            tablaFlex_->SetCellFontBold(false);
        }
        emit MSFlexGridLeaveCell();
    });
    connect(t, &TablaFlex::RowColChange, this, &TqDbGrid::MSFlexGridRowColChange);
    // The host hears the key first and may change or zero it before TeclaEnTabla acts on the
    // resulting code.
    connect(t, &TablaFlex::KeyDown, this, [this](int& tecla, int& shift) {
        emit MSFlexGridKeyDown(tecla, shift);
        TeclaEnTabla(tecla, shift);
    });
    connect(t, &TablaFlex::KeyUp, this, &TqDbGrid::MSFlexGridKeyUp);
    connect(t, &TablaFlex::KeyPress, this, &TqDbGrid::MSFlexGridKeyPress);
    connect(t, &TablaFlex::MouseDown, this, &TqDbGrid::MSFlexGridMouseDown);

    TxtEditGrilla* e = txtEdit_;
    connect(e, &QLineEdit::textChanged, this, &TqDbGrid::txtEditChange);
    connect(e, &TxtEditGrilla::Click, this, &TqDbGrid::txtEditClick);
    connect(e, &TxtEditGrilla::DblClick, this, &TqDbGrid::txtEditDblClick);
    connect(e, &TxtEditGrilla::GotFocus, this, [this] {
        // While the edit box has the focus, the cell under it loses its highlight and the box
        // itself is shown cyan and bold instead.
        if (ResaltaCeldas()) {
            tablaFlex_->SetCellBackColor(QColor(255, 255, 255));
            tablaFlex_->SetCellFontBold(false);
            ColorearEdicion(true);
        }
        emit txtEditGotFocus();
    });
    connect(e, &TxtEditGrilla::LostFocus, this, [this] {
        // Only the box's own colouring is undone here.
        if (ResaltaCeldas()) ColorearEdicion(false);
        emit txtEditLostFocus();
    });
    connect(e, &TxtEditGrilla::KeyDown, this, &TqDbGrid::txtEditKeyDown);
    connect(e, &TxtEditGrilla::KeyPress, this, &TqDbGrid::txtEditKeyPress);
    connect(e, &TxtEditGrilla::MouseDown, this, &TqDbGrid::txtEditMouseDown);
}

void TqDbGrid::ColorearEdicion(bool conFoco) {
    QPalette p = txtEdit_->palette();
    // Base is the text-entry background: cyan while the box has the focus, white otherwise.
    p.setColor(QPalette::Base, conFoco ? QColor(0, 255, 255) : QColor(255, 255, 255));
    txtEdit_->setPalette(p);
    QFont f = txtEdit_->font();
    f.setBold(conFoco);
    txtEdit_->setFont(f);
}

// ---- Layout ----------------------------------------------------------------

void TqDbGrid::resizeEvent(QResizeEvent* e) {
    // Every resize lays the sub-controls out again.
    QWidget::resizeEvent(e);
    Distribuir();
}

void TqDbGrid::Distribuir() {
    // The rules are written in twips, as the control was designed.
    const int h = Twips(height());
    const int w = Twips(width());
    const int altoEstado = Twips(kAltoEstado);
    // The table gets the height less 1000 twips and the status bar: with h 5000 and a status bar
    // of 400 twips it is 3600 twips high; a control lower than 1000 plus the status bar gives 0.
    const int altoTabla = std::max(h - 1000 - altoEstado, 0);
    // The table is 100 twips narrower than the control.
    const int anchoTabla = std::max(w - 100, 0);

    QRect tabla = tablaFlex_->geometry();
    // The first layout sets the designed positions; later ones keep each sub-control's position
    // and change only sizes and the tops chosen below.
    if (!distribuido_) tabla = QRect(kMargen, kAltoFiltros, 0, 0);
    tabla.setWidth(Pixeles(anchoTabla));
    tabla.setHeight(Pixeles(altoTabla));

    QRect comandos = frmComandos_->geometry();
    if (!distribuido_) comandos = QRect(kMargen, 0, 0, kAltoComandos);
    // 1 puts the command bar at the top with the table right under it; 0, 2, 3 and 4 put the bar
    // at the table's height plus 400 twips; other values leave the bar where it was.
    switch (alignCommandBar_) {
        case 1:
            comandos.moveTop(0);
            tabla.moveTop(comandos.height());
            comandos.setWidth(tabla.width());
            break;
        case 0:
        case 2:
        case 3:
        case 4:
            // Measured from the control's top, not from the table's bottom.
            comandos.moveTop(Pixeles(altoTabla + 400));
            comandos.setWidth(tabla.width());
            break;
        default:
            break;
    }

    QRect filtros = frmFiltros_->geometry();
    if (!distribuido_) filtros = QRect(kMargen, 0, 0, kAltoFiltros);
    // 2 moves the filter bar to the table's height plus 600 twips, then sizes as the others do;
    // values outside 0 to 4 leave the filter bar's width as it was.
    switch (alignFilterBar_) {
        case 2:
            filtros.moveTop(Pixeles(altoTabla + 600));
            [[fallthrough]];
        case 0:
        case 1:
        case 3:
        case 4:
            tabla.setWidth(Pixeles(anchoTabla));
            tabla.setHeight(Pixeles(altoTabla));
            filtros.setWidth(tabla.width());
            break;
        default:
            break;
    }

    tablaFlex_->setGeometry(tabla);
    frmComandos_->setGeometry(comandos);
    frmFiltros_->setGeometry(filtros);

    // The status bar spans the full width along the bottom edge.
    statusBar1_->setGeometry(0, height() - kAltoEstado, width(), kAltoEstado);
    // The progress bar sits 60 twips below the status bar's top, with its right edge 100 twips
    // short of the control's right edge.
    const int topeAvance = Pixeles(Twips(statusBar1_->y()) + 60);
    const int izquierdaAvance = Pixeles(w - Twips(kAnchoAvance) - 100);
    pbar_->setGeometry(izquierdaAvance, topeAvance, kAnchoAvance, kAltoAvance);
    // The cancel button goes to the progress bar's left with a gap of 100 twips, and is 2 pixels
    // taller.
    cmdCancel_->setGeometry(Pixeles(Twips(izquierdaAvance) - (Twips(kAnchoAvance) + 100)), topeAvance, kAnchoAvance,
                            kAltoAvance + 2);
    // Raised so the status bar, a sibling, does not cover them.
    pbar_->raise();
    cmdCancel_->raise();
    // From now on the sub-controls keep their positions across layouts.
    distribuido_ = true;
}

// ---- Properties ------------------------------------------------------------

void TqDbGrid::FijarSQL(const QString& v) {
    // Each property setter stores the value and then raises propiedadCambiada with the property's
    // name.
    c_.FijarSQL(v);
    emit propiedadCambiada(QStringLiteral("SQL"));
}

void TqDbGrid::FijarPrimaryKey(const QString& v) {
    c_.PrimaryKey = v;
    emit propiedadCambiada(QStringLiteral("PrimaryKey"));
}

void TqDbGrid::FijarFind(qint16 v) {
    c_.Find = v;
    // The search menu also shows the new mode.
    MarcarMenu(menuBuscar_, v);
    emit propiedadCambiada(QStringLiteral("Find"));
}

void TqDbGrid::FijarOrder(qint16 v) {
    c_.Order = v;
    MarcarMenu(menuOrden_, v);
    emit propiedadCambiada(QStringLiteral("Order"));
}

void TqDbGrid::FijarAlignCommandBar(qint32 v) {
    alignCommandBar_ = v;
    // The alignment takes effect at once through a new layout.
    Distribuir();
    emit propiedadCambiada(QStringLiteral("AlignCommandBar"));
}

void TqDbGrid::FijarAlignFilterBar(qint32 v) {
    alignFilterBar_ = v;
    Distribuir();
    emit propiedadCambiada(QStringLiteral("AlignFilterBar"));
}

void TqDbGrid::FijarPageSize(qint32 v) {
    c_.PageSize = v;
    emit propiedadCambiada(QStringLiteral("PageSize"));
}

void TqDbGrid::FijarAnchoColFijo(bool v) {
    anchoColFijo_ = v;
    emit propiedadCambiada(QStringLiteral("AnchoColFijo"));
}

void TqDbGrid::FijarCamposSel(const QString& v) {
    c_.CamposSel = v;
    emit propiedadCambiada(QStringLiteral("CamposSel"));
}

void TqDbGrid::FijarCampos(const QString& v) {
    c_.Campos = v;
    emit propiedadCambiada(QStringLiteral("Campos"));
}

void TqDbGrid::FijarOrdinalSel(const QString& v) {
    ordinalSel_ = v;
    emit propiedadCambiada(QStringLiteral("OrdinalSel"));
}

void TqDbGrid::FijarColumnas(bool v) {
    columnas_ = v;
    emit propiedadCambiada(QStringLiteral("Columnas"));
}

void TqDbGrid::FijarOcultarOrdenar(bool v) {
    ocultarOrdenar_ = v;
    emit propiedadCambiada(QStringLiteral("OcultarOrdenar"));
}

void TqDbGrid::FijarOrderBy(const QString& v) {
    c_.OrderBy = v;
    emit propiedadCambiada(QStringLiteral("OrderBy"));
}

void TqDbGrid::FijarOrdenSent(qint16 v) {
    c_.OrdenSent = v;
    emit propiedadCambiada(QStringLiteral("OrdenSent"));
}

void TqDbGrid::FijarFormatDate(qint16 v) {
    formatDate_ = v;
    emit propiedadCambiada(QStringLiteral("FormatDate"));
}

void TqDbGrid::FijarConString(const QString& v) {
    DataAccess& da = g_.Datos();
    // Connects with v only when no connection is open; an open connection is kept and only its
    // default database is read.
    if (!da.Conectado())
        da.Conectar(false, 3, v, true, true);
    else
        (void)da.Conexion()->DefaultDatabase();
    emit propiedadCambiada(QStringLiteral("ConString"));
}

// ---- Design values ---------------------------------------------------------

void TqDbGrid::LeerDiseno(const AlmacenDiseno& almacen) {
    // Entries that do not fit a property leave it as it is, so the read
    // starts from the current values.
    DisenoGrilla d = DisenoActual();
    d.LeerDiseno(almacen);

    // Some properties are set directly and others through their setters, which also mark the menus
    // and raise propiedadCambiada; the alignments are set directly and applied by the single
    // Distribuir at the end.
    c_.SQL = d.SQL;
    c_.PrimaryKey = d.PrimaryKey;
    FijarFind(d.Find);
    FijarOrder(d.Order);
    alignCommandBar_ = d.AlignCommandBar;
    alignFilterBar_ = d.AlignFilterBar;
    c_.PageSize = d.PageSize;
    anchoColFijo_ = d.AnchoColFijo;
    c_.CamposSel = d.CamposSel;
    c_.Campos = d.Campos;
    ordinalSel_ = d.OrdinalSel;
    FijarColumnas(d.Columnas);
    ocultarOrdenar_ = d.OcultarOrdenar;
    FijarOrderBy(d.OrderBy);
    FijarOrdenSent(d.OrdenSent);
    FijarFormatDate(d.FormatDate);
    Distribuir();
}

void TqDbGrid::GrabarDiseno(AlmacenDiseno& almacen) const {
    // Writes the same sixteen properties LeerDiseno reads, through the same DisenoGrilla.
    DisenoActual().GrabarDiseno(almacen);
}

DisenoGrilla TqDbGrid::DisenoActual() const {
    DisenoGrilla d;
    d.SQL = c_.SQL;
    d.PrimaryKey = c_.PrimaryKey;
    d.Find = c_.Find;
    d.Order = c_.Order;
    d.AlignCommandBar = alignCommandBar_;
    d.AlignFilterBar = alignFilterBar_;
    d.PageSize = c_.PageSize;
    d.AnchoColFijo = anchoColFijo_;
    d.CamposSel = c_.CamposSel;
    d.Campos = c_.Campos;
    d.OrdinalSel = ordinalSel_;
    d.Columnas = columnas_;
    d.OcultarOrdenar = ocultarOrdenar_;
    d.OrderBy = c_.OrderBy;
    d.OrdenSent = c_.OrdenSent;
    d.FormatDate = formatDate_;
    return d;
}

// ---- Life cycle ------------------------------------------------------------

void TqDbGrid::LoadTqDBGrid() {
    // 1. Statements the grid cannot rewrite get neither the column chooser
    //    nor the ordering controls.
    if (Contiene(c_.SQL, QStringLiteral(" join ")) || Contiene(c_.SQL, QStringLiteral(" group by "))) {
        // The matches need a blank on both sides of the word.
        FijarColumnas(false);
        FijarOcultarOrdenar(true);
    }
    // 2.
    corvan::CargarAlias(c_);
    // 3.
    setEnabled(true);
    // 4.
    cmdColumnas_->setVisible(columnas_);
    // 5.
    for (QWidget* w : std::initializer_list<QWidget*>{imgOrdenN_, imgOrdenAsc_, imgOrdenDesc_, toolbar2_})
        w->setVisible(!ocultarOrdenar_);
    // 6.
    c_.SQL += QLatin1Char(' ');
    // 7. The source named after " FROM " (or the procedure's name).
    {
        const QString from = QStringLiteral(" FROM ");
        const qsizetype f = c_.SQL.indexOf(from, 0, Qt::CaseInsensitive);
        // With no " FROM " the name is read from index 5 on. Example: "SELECT * FROM Clientes
        // WHERE x=1 " finds " FROM " at 8, so p is 14, finds " WHERE" at 22, and the source is
        // "Clientes".
        const qsizetype p = f >= 0 ? f + from.size() : 5;
        const qsizetype where = c_.SQL.indexOf(QStringLiteral(" where"), 0, Qt::CaseInsensitive);
        if (where >= 0) {
            // A " where" found before the name's start leaves the source empty.
            tabla_ = where >= p ? c_.SQL.mid(p, where - p).trimmed() : QString();
        } else {
            // The blank appended in step 6 makes sure one is found after the last word; each load
            // appends one more.
            const qsizetype blanco = c_.SQL.indexOf(QLatin1Char(' '), p);
            tabla_ = blanco >= 0 ? c_.SQL.mid(p, blanco - p) : c_.SQL.mid(p);
        }
    }
    // 8.
    totalRegistros_ = 0;
    paginaActual_ = 1;
    ultimaPagina_ = 0;
    // The filter, ordering column and where clause of the previous statement are dropped so they
    // do not apply to the new one.
    c_.Filtro.clear();
    textosFiltro_.clear();
    c_.ColumnaOrden = 0;
    c_.ClausulaWhere.clear();
    columnasFecha_.clear();
    // The database type follows the connection's provider.
    c_.Tipo = TipoBaseDeProveedor(g_.Datos().Proveedor());
    // A procedure call cannot be paged, counted or filtered by the server:
    // it runs once here and the grid works on the rows it returned.
    retenida_ = retenerFilas_ || Contiene(c_.SQL, QStringLiteral("exec "));
    ordenPedido_ = false;
    // Which columns a stored choice knew is read again with the choice
    // (step 11); nothing of another statement's list stays.
    conocidas_.clear();
    if (retenida_) {
        // Held rows are read again for the new statement; when the read fails the store is
        // emptied.
        if (!LeerRetenido()) retenido_.Vaciar();
    } else {
        retenido_.Vaciar();
    }
    // 9.
    CargarCampos();
    // 10.
    cancelarCarga_ = false;
    // 11. (Held rows: the selector then offers the user's own columns.)
    if (!cmdColumnas_->isHidden()) {
        // Reached only when step 4 showed the chooser, that is when the Columnas property is set.
        LeerCampos();
        if (retenida_) CargarCamposRetenidos();
    }
    // 12.
    CargarPaginas();
}

void TqDbGrid::inicializa() {
    filasDatos_ = 0;
    // The table is emptied and the grid disabled until the next LoadTqDBGrid.
    tablaFlex_->Clear();
    setEnabled(false);
    txtEdit_->clear();
    txtEdit_->hide();
    // Through the setter, so propiedadCambiada is raised for OrdenSent.
    FijarOrdenSent(3);
    // The page label goes back to one page of one, as for a new grid.
    lblPaginas_->setText(corvan::MostrarPagina(1, 1).texto);
    panelOrden_->clear();
    textosFiltro_.clear();
    panelFiltro_->clear();
    // The filter banner is cleared and hidden together with the filter texts.
    panelFiltro_->hide();
}

bool TqDbGrid::HayFiltro() const {
    // Held rows keep their own filter; otherwise both a filter text and a non-blank filter clause
    // are needed.
    return retenida_ ? retenido_.HayFiltro() : !textosFiltro_.isEmpty() && !c_.Filtro.trimmed().isEmpty();
}

void TqDbGrid::MostrarFiltro() {
    if (!HayFiltro()) {
        panelFiltro_->clear();
        panelFiltro_->hide();
        return;
    }
    const Regional& regional = g_.RegionalUsuario();
    // Counts are shown with no decimals and with the user's group separator.
    const auto numero = [&](qint64 n) { return regional.FormatearNumero(Importe::DesdeEntero(n), 0, true); };
    const QStringList textos = retenida_ ? retenido_.TextosFiltro() : textosFiltro_;
    // Held rows show how many of them the filter keeps, as "25 de 300" followed by nombreFilas_;
    // otherwise the total count of records.
    const QString cuantos = retenida_ ? QStringLiteral("%1 de %2 %3")
                                            .arg(numero(retenido_.CantidadVista()), numero(retenido_.CantidadFilas()), nombreFilas_)
                                      : QStringLiteral("%1 %2").arg(numero(totalRegistros_), nombreFilas_);
    // The filter texts are joined by " y ".
    panelFiltro_->setText(QStringLiteral("Filtro: %1 \u2014 %2").arg(textos.join(QStringLiteral(" y ")), cuantos));
    panelFiltro_->setToolTip(QStringLiteral("Los totales de la grilla suman sólo las filas del filtro. "
                                            "\"Actualizar\" quita el filtro."));
    panelFiltro_->show();
}

QString TqDbGrid::EquiCampo(const QString& campo, bool equivalencia) const {
    return corvan::EquiCampo(c_, campo, equivalencia);
}

// ---- Column preference -----------------------------------------------------

void TqDbGrid::LeerCampos() {
    // A failed read leaves CamposSel empty (all columns) without a message.
    corvan::LeerCampos(g_.Datos(), g_.Entorno().nombrePrograma, g_.Entorno().lineaComandos, g_.Datos().Usuario(),
                       c_.CamposSel, nombrePreferencia_);
    // The columns the held statement returned when the choice was stored: a
    // column it returns now and did not then is shown (ColumnasVisibles).
    conocidas_.clear();
    // Only held statements with a stored, non-blank choice read the list of known columns.
    if (!retenida_ || c_.CamposSel.trimmed().isEmpty()) return;
    QString conocidas;
    corvan::LeerCampos(g_.Datos(), g_.Entorno().nombrePrograma, g_.Entorno().lineaComandos, g_.Datos().Usuario(),
                       conocidas, nombrePreferencia_ + kSufijoConocidas);
    for (const QString& n : conocidas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString nombre = n.trimmed();
        // Names are stored in brackets, as GrabaCampos writes them: "[Fecha]" becomes "Fecha".
        if (nombre.startsWith(QLatin1Char('[')) && nombre.endsWith(QLatin1Char(']'))) nombre = nombre.mid(1, nombre.size() - 2);
        conocidas_ << nombre.trimmed();
    }
}

void TqDbGrid::GrabaCampos() {
    // The column choice is the program's own write, allowed on a datasheet's
    // read-only connection.
    const EscrituraPermitida permiso(g_.Datos());
    corvan::GrabaCampos(g_.Datos(), g_.Entorno().nombrePrograma, g_.Entorno().lineaComandos, g_.Datos().Usuario(),
                        c_.CamposSel, nombrePreferencia_);
    // For statements the server pages, only the choice itself is stored.
    if (!retenida_) return;
    // Beside a choice over held rows, the columns there were to choose from.
    QStringList nombres;
    conocidas_.clear();
    for (const auto& col : retenido_.Columnas()) {
        // The list written is every column of the held rows, in brackets, and conocidas_ is
        // brought in line with it at once.
        nombres << QLatin1Char('[') + col.nombre + QLatin1Char(']');
        conocidas_ << col.nombre;
    }
    corvan::GrabaCampos(g_.Datos(), g_.Entorno().nombrePrograma, g_.Entorno().lineaComandos, g_.Datos().Usuario(),
                        nombres.join(QStringLiteral(", ")), nombrePreferencia_ + kSufijoConocidas,
                        kPropiedadConocidas);
}

// ---- Failure handling ------------------------------------------------------

bool TqDbGrid::Atrapar(const std::function<ErrorPrograma()>& paso) {
    // Runs the step until it succeeds or the user stops retrying: true on success or Ignorar,
    // false on any other answer; Reintentar runs the whole step again.
    for (;;) {
        const ErrorPrograma e = paso();
        if (!e.Hay()) return true;
        const int respuesta = g_.Formularios().MostrarError(e);
        if (respuesta == Respuesta::Reintentar) continue;
        return respuesta == Respuesta::Ignorar;
    }
}

ErrorPrograma TqDbGrid::ErrorDeDatos() const { return ErrorPrograma::DeAdo(g_.Datos().UltimoError()); }

// ---- Event filter: ordering images, search box, page-size selector --------

bool TqDbGrid::eventFilter(QObject* objeto, QEvent* evento) {
    // A release, not a press, counts as the click on an ordering image, and the event is consumed.
    if (evento->type() == QEvent::MouseButtonRelease) {
        if (objeto == imgOrdenN_) {
            ImgOrdenN_Click();
            return true;
        }
        if (objeto == imgOrdenAsc_) {
            ImgOrdenAsc_Click();
            return true;
        }
        if (objeto == imgOrdenDesc_) {
            ImgOrdenDesc_Click();
            return true;
        }
    }
    // A size typed and left without Enter is checked as Enter checks it
    // (not while the check's own message box has the focus).
    // Checked once the focus has moved on: a press that empties the grid
    // (the host's cancel) leaves nothing to check.
    if (evento->type() == QEvent::FocusOut && (objeto == cboRegistros_ || objeto == cboRegistros_->lineEdit()) &&
        !verificandoTamanio_ && isEnabled() && !cboRegistros_->view()->isVisible()) {
        // Skipped while the drop-down list is open. The check is deferred to the next turn of the
        // event loop and its conditions tested again there, since the focus may have come back to
        // the size box or the grid been disabled in between.
        QTimer::singleShot(0, this, [this] {
            if (verificandoTamanio_ || !isEnabled() || cboRegistros_->hasFocus()) return;
            // The flag keeps the FocusOut raised by the check's own message box from starting a
            // second check.
            verificandoTamanio_ = true;
            VerificarTamanioPagina(true);
            verificandoTamanio_ = false;
        });
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(evento);
        // Both the main Return key and the keypad Enter count.
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Enter in the search box runs the search and is consumed.
        if (objeto == txtBuscar_ && enter) {
            BuscarTexto();
            return true;
        }
        // The keys reach the combo, which has the focus, before its edit box
        // (the combo hands them on without the edit box's filters).
        if (objeto == cboRegistros_ || objeto == cboRegistros_->lineEdit()) {
            if (enter) {
                // An Enter pressed while a check is running is consumed without starting another.
                if (!verificandoTamanio_) {
                    verificandoTamanio_ = true;
                    VerificarTamanioPagina();
                    verificandoTamanio_ = false;
                }
                return true;
            }
            // Only digits may be typed; every other character (Backspace
            // included) is dropped. Keys that type nothing pass: Tab and
            // Shift+Tab leave the field, Esc reaches the screen, shortcuts
            // with Ctrl or Alt (Ctrl+A selects the size to type over it).
            const QString t = e->text();
            const bool atajo = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
            const bool navegacion = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Escape;
            // For example "7" passes, "a" is dropped, Backspace, whose text is a control
            // character, is dropped, and Ctrl+A passes as a shortcut.
            if (!atajo && !navegacion && !t.isEmpty() &&
                !(t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9')))
                return true;
        }
    }
    // Events not consumed above go on to their target.
    return QWidget::eventFilter(objeto, evento);
}

}  // namespace corvan
