// FrmCorvan: construction, layout, loading and unloading, the three states,
// field validation, and the field and key events.

#include "FrmCorvan.h"

#include "BarraEstado.h"
#include "ModExportarExcel.h"
#include "OperacionesLiquidacion.h"
#include "ServicioLiquidacion.h"
#include "TeclaVirtual.h"
#include "TqDbGrid.h"
#include "UtilTq.h"
#include "VentanaAyuda.h"
#include "frmPlanillaDatos.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScreen>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QAction>
#include <QToolBar>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace corvan {

namespace {

const QColor kColorFoco(0, 255, 255);
const QColor kColorSinFoco(255, 255, 255);

// Layout values in twips (15 twips to the pixel on the screens).
constexpr int kMargenGrillaAlto = 500;
constexpr int kMargenGrillaAncho = 200;

int Pixeles(int twips) { return twips / TwipsPorPixel; }

// The frame a focused button draws; the rest of the button as the style
// draws it.
const char* const kEstiloFoco =
    "QPushButton { padding: 4px 12px; border: 1px solid #8a8a8a; border-radius: 3px; background: #f2f2f2; }"
    "QPushButton:hover { background: #e6eef8; }"
    "QPushButton:pressed { background: #cfdcec; }"
    "QPushButton:disabled { color: #9a9a9a; border-color: #c4c4c4; }"
    "QPushButton:focus { border: 2px solid #1565c0; background: #dceaf9; }";

// A label that shows as much of its text as fits and ends it with an
// ellipsis (the tooltip holds it whole).
class EtiquetaRecortada : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = contentsRect();
        style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideRight, r.width()), foregroundRole());
    }
};

// The window's size when no stored geometry says otherwise.
constexpr int kAnchoInicial = 1100;
constexpr int kAltoInicial = 680;

struct DefinicionCampo {
    const char* dataField;
    const char* tag;
    const char* etiqueta;
    int largoMaximo;  // 0: none
    int tabIndex;
    int anchoCaracteres;
};

// The four header fields by index.
const DefinicionCampo kCampos[] = {
    {"Liquidacion", "V_MV_CORVAN", "Liquidación Nro......:", 0, 0, 9},
    {"UNegocio", "V_TA_Unegocio", "Unidad de Negocio:", 4, 11, 5},
    {"Fecha_desde", "fecha", "Fecha desde :", 10, 1, 11},
    {"Fecha_Hasta", "fecha", "Hasta:", 10, 2, 11},
};

}  // namespace

// ---- TxtCampo ------------------------------------------------------------------

TxtCampo::TxtCampo(int indice, QWidget* parent) : QLineEdit(parent), indice_(indice) {}

bool TxtCampo::TeclaAbajo(QKeyEvent* e) {
    int shift = 0;
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    bool consumida = false;
    emit KeyDown(indice_, CodigoTeclaVirtual(*e), shift, consumida);
    return consumida;
}

bool TxtCampo::event(QEvent* e) {
    // Tab and Shift+Tab would move the focus inside QWidget::event before
    // keyPressEvent sees them; the screen decides what they do.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (TeclaAbajo(k)) return true;
        }
    }
    return QLineEdit::event(e);
}

void TxtCampo::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // The click that gave the focus places the cursor when it is released;
    // the whole text is selected again then, so that typing replaces it.
    seleccionarAlSoltar_ = e->reason() == Qt::MouseFocusReason;
    emit GotFocus(indice_);
}

void TxtCampo::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    if (!seleccionarAlSoltar_) return;
    seleccionarAlSoltar_ = false;
    // A drag chose its own part of the text.
    if (!hasSelectedText()) selectAll();
}

void TxtCampo::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    emit LostFocus(indice_);
}

void TxtCampo::keyPressEvent(QKeyEvent* e) {
    if (TeclaAbajo(e)) return;
    // The screen swallows Enter: it confirms the field on its key-down and
    // types nothing.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    const QString texto = e->text();
    if (texto.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const int original = texto.at(0).unicode();
    if (original == teclaVirtual::Escape) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    int caracter = original;
    emit KeyPress(indice_, caracter);
    if (caracter == 0) return;
    if (caracter == original) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    insert(QString(QChar(caracter)));
}

// ---- FrmCorvan -------------------------------------------------------------------

FrmCorvan::FrmCorvan(ModGlobal& g, QWidget* parent) : QWidget(parent), g_(g) {
    setObjectName(QStringLiteral("FrmCorvan"));
    setWindowTitle(QStringLiteral("Corvan - Liquidación de Comisiones de Agencias"));
    CrearControles();
    resize(kAnchoInicial, kAltoInicial);
    // The screen sees every key before the control that has the focus.
    qApp->installEventFilter(this);
}

FrmCorvan::~FrmCorvan() {
    g_.Datos().FijarAvisoEspera({});
    // The children outlive this part of the object: their focus and key
    // events must not reach the screen's handlers any more.
    qApp->removeEventFilter(this);
    for (TxtCampo* c : campos_) c->disconnect(this);
    utilTq1_->disconnect(this);
}

void FrmCorvan::CrearControles() {
    utilTq1_ = new UtilTq(g_, this);
    utilTq1_->setObjectName(QStringLiteral("UtilTq1"));
    connect(utilTq1_, &UtilTq::click, this, [this](const QString& palabra) { UtilTq1_click(palabra); });

    frame1_ = new QFrame(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setFrameShape(QFrame::StyledPanel);
    // Two rows of two fields each (number and unit, then the period), the
    // recorded settlement's date and user beside them and the two buttons
    // stacked at the right: every caption keeps its whole width from a
    // 1024-pixel screen up, and the band grows no taller than the buttons.
    auto* rejilla = new QGridLayout(frame1_);
    rejilla->setContentsMargins(10, 6, 10, 6);
    rejilla->setHorizontalSpacing(6);
    rejilla->setVerticalSpacing(4);
    // Row and column of each field's label; the field goes one column to the right.
    const QPoint posiciones[] = {{0, 0}, {0, 2}, {1, 0}, {1, 2}};

    for (int i = 0; i < 4; ++i) {
        const DefinicionCampo& d = kCampos[i];
        auto* campo = new TxtCampo(i, frame1_);
        campo->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        campo->setProperty("DataField", QString::fromLatin1(d.dataField));
        campo->setProperty("Tag", QString::fromLatin1(d.tag));
        campo->setProperty("TabIndex", d.tabIndex);
        if (d.largoMaximo > 0) campo->setMaxLength(d.largoMaximo);
        campo->setFixedWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * d.anchoCaracteres + 14);
        auto* etiqueta = new QLabel(QString::fromUtf8(d.etiqueta), frame1_);
        etiqueta->setBuddy(campo);
        etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        etiqueta->setMinimumWidth(etiqueta->sizeHint().width());
        const QPoint& p = posiciones[i];
        rejilla->addWidget(etiqueta, p.x(), p.y());
        if (i == 1) {
            // The unit's name follows its code.
            auto* linea = new QHBoxLayout;
            linea->setSpacing(6);
            linea->addWidget(campo);
            lblNombreUnidad_ = new EtiquetaRecortada(frame1_);
            lblNombreUnidad_->setObjectName(QStringLiteral("LblNombreUnidad"));
            lblNombreUnidad_->setTextFormat(Qt::PlainText);
            // Room for a usual unit name on a 1024-pixel screen, beside the
            // settlement's date and the buttons; a longer one is cut.
            lblNombreUnidad_->setMinimumWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 10);
            lblNombreUnidad_->setMaximumWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);
            linea->addWidget(lblNombreUnidad_, 1);
            rejilla->addLayout(linea, p.x(), p.y() + 1);
        } else {
            rejilla->addWidget(campo, p.x(), p.y() + 1, Qt::AlignLeft);
        }
        campos_.append(campo);
        etiquetas_.append(etiqueta);
        connect(campo, &TxtCampo::GotFocus, this, &FrmCorvan::TxtFields_GotFocus);
        connect(campo, &TxtCampo::LostFocus, this, &FrmCorvan::TxtFields_LostFocus);
        connect(campo, &TxtCampo::KeyDown, this, &FrmCorvan::TxtFields_KeyDown);
        connect(campo, &TxtCampo::KeyPress, this, &FrmCorvan::TxtFields_KeyPress);
        // A header that is no longer the listed one cannot be recorded.
        connect(campo, &QLineEdit::textChanged, this, [this] { ActualizarGrabar(); });
    }
    // A name stays only beside the unit it names.
    connect(campos_[1], &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (FormKit::RellenarCeros(texto.trimmed(), 4) != unidadDelNombre_) {
            lblNombreUnidad_->clear();
            lblNombreUnidad_->setToolTip(QString());
        }
    });
    rejilla->setColumnMinimumWidth(4, 12);

    lblDatosLiquidacion_ = new QLabel(frame1_);
    lblDatosLiquidacion_->setObjectName(QStringLiteral("LblDatosLiquidacion"));
    lblDatosLiquidacion_->setTextFormat(Qt::PlainText);
    QFont negrita = lblDatosLiquidacion_->font();
    negrita.setBold(true);
    lblDatosLiquidacion_->setFont(negrita);
    // Room for the recording date whatever the user's name.
    lblDatosLiquidacion_->setMinimumWidth(
        QFontMetrics(negrita).horizontalAdvance(QStringLiteral("Fecha de Liquidación 00/00/0000")) + 8);
    rejilla->addWidget(lblDatosLiquidacion_, 0, 5, 2, 1);
    rejilla->setColumnStretch(5, 1);
    rejilla->setColumnStretch(3, 1);

    cmdComision_ = new QPushButton(QStringLiteral("Reca&lcular Comision Agencia"), frame1_);
    cmdComision_->setObjectName(QStringLiteral("CmdComision"));
    cmdComision_->setProperty("TabIndex", 10);
    cmdGenerar_ = new QPushButton(QStringLiteral("&Ejecutar Consulta >>>"), frame1_);
    cmdGenerar_->setObjectName(QStringLiteral("CmdGenerar"));
    cmdGenerar_->setProperty("TabIndex", 3);
    int fila = 0;
    for (QPushButton* b : {cmdComision_, cmdGenerar_}) {
        // Enter on a focused button presses it, as Space does.
        b->setAutoDefault(true);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Recalcular Comision Agencia")) + 30);
        rejilla->addWidget(b, fila++, 6);
    }
    connect(cmdGenerar_, &QPushButton::clicked, this, [this] { CmdGenerar_Click(); });
    connect(cmdComision_, &QPushButton::clicked, this, [this] { CmdComision_Click(); });

    // The control that has the focus shows it: a field by its colour, a
    // button by a frame.
    frame1_->setStyleSheet(QString::fromLatin1(kEstiloFoco));

    // Qt's own focus chain follows the screen's order too (number, dates,
    // list button, recalculation button, unit).
    setTabOrder(campos_[0], campos_[2]);
    setTabOrder(campos_[2], campos_[3]);
    setTabOrder(campos_[3], cmdGenerar_);
    setTabOrder(cmdGenerar_, cmdComision_);
    setTabOrder(cmdComision_, campos_[1]);

    tqDbGrid1_ = new TqDbGrid(g_, this);
    tqDbGrid1_->setObjectName(QStringLiteral("TqDbGrid1"));
    tqDbGrid1_->FijarPrimaryKey(QStringLiteral("ID"));
    tqDbGrid1_->FijarPageSize(TamanioPagina);
    tqDbGrid1_->FijarFormatDate(103);
    // The statement the agency signs: Ctrl+P anywhere on the screen, and
    // "Imprimir" beside the grid's "Excel".
    auto* imprimir = new QAction(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("AccionImprimir"));
    imprimir->setShortcut(QKeySequence::Print);
    imprimir->setShortcutContext(Qt::WindowShortcut);
    imprimir->setToolTip(QStringLiteral("Vista previa e impresión de la constancia de la liquidación (Ctrl+P)"));
    connect(imprimir, &QAction::triggered, this, [this] { Imprimir(); });
    addAction(imprimir);
    tqDbGrid1_->Toolbar1()->addAction(imprimir);
    auto* ayuda = new QAction(QStringLiteral("Ayuda"), this);
    ayuda->setObjectName(QStringLiteral("AccionAyuda"));
    ayuda->setShortcut(QKeySequence(Qt::Key_F1));
    ayuda->setShortcutContext(Qt::WindowShortcut);
    connect(ayuda, &QAction::triggered, this, [this] { AbrirAyuda(); });
    addAction(ayuda);

    lblCambioCifras_ = new QLabel(this);
    lblCambioCifras_->setObjectName(QStringLiteral("LblCambioCifras"));
    lblCambioCifras_->setTextFormat(Qt::PlainText);
    QPalette rojo = lblCambioCifras_->palette();
    rojo.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblCambioCifras_->setPalette(rojo);
    lblCambioCifras_->setFont(negrita);
    lblCambioCifras_->hide();

    sbStatusBar_ = BarraEstado::Principal(this, [this] {
        return g_.RegionalUsuario().FechaCorta(g_.Ahora().date());
    });
    sbStatusBar_->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar_->setSizeGripEnabled(false);
    avanceEstado_ = new QProgressBar(sbStatusBar_);
    avanceEstado_->setObjectName(QStringLiteral("AvanceEstado"));
    avanceEstado_->setTextVisible(false);
    avanceEstado_->setFixedWidth(140);
    avanceEstado_->hide();
    sbStatusBar_->insertPermanentWidget(1, avanceEstado_);
}

ModGlobal::ResultadoInicio FrmCorvan::Cargar() {
    if (g_.IniciarSesion() == ModGlobal::ResultadoInicio::Terminar) return ModGlobal::ResultadoInicio::Terminar;
    g_.MostrarEstado(*sbStatusBar_, QString());
    g_.Consultas().FijarConexionConsultas(g_.Datos().CadenaConexion());
    g_.Formularios().PrepararFormulario(this, 0);
    g_.VestirFormulario(this);
    g_.Formularios().CursorEspera(0);
    g_.Formularios().RestaurarFormulario(this, QString());
    DentroDeLaPantalla();
    // A statement kept waiting by another workstation's lock says so in the
    // status bar while it waits.
    g_.Datos().FijarAvisoEspera([this](int milisegundos) { AvisoEspera(milisegundos); });
    inicializa();
    tamanioPagina_ = TamanioPagina;
    return ModGlobal::ResultadoInicio::Continuar;
}

// ---- Layout ------------------------------------------------------------------

void FrmCorvan::DentroDeLaPantalla() {
    const QScreen* pantalla = screen();
    if (!pantalla) return;
    const QRect disponible = pantalla->availableGeometry();
    // Room for the window manager's frame, whose size is known only once the
    // window is shown.
    const QRect marco = frameGeometry().width() > width() ? frameGeometry() : geometry().adjusted(-4, -30, 4, 4);
    const int extraAncho = marco.width() - width();
    const int extraAlto = marco.height() - height();
    const int ancho = std::min(width(), disponible.width() - extraAncho);
    const int alto = std::min(height(), disponible.height() - extraAlto);
    if (ancho != width() || alto != height()) resize(ancho, alto);
    QRect r = frameGeometry().width() > width() ? frameGeometry() : QRect(pos(), QSize(ancho + extraAncho, alto + extraAlto));
    if (!disponible.contains(r)) {
        r.moveLeft(std::clamp(r.left(), disponible.left(), std::max(disponible.left(), disponible.right() - r.width() + 1)));
        r.moveTop(std::clamp(r.top(), disponible.top(), std::max(disponible.top(), disponible.bottom() - r.height() + 1)));
        move(r.topLeft());
    }
}

void FrmCorvan::AvisoEspera(int milisegundos) {
    MensajeEstado(QStringLiteral("Esperando a otra estación de trabajo que está usando la base de datos (%1 s)...")
                      .arg(milisegundos / 1000));
    // The screen keeps painting while the statement waits; the operator's
    // keys and clicks wait for it to end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmCorvan::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    Distribuir();
}

void FrmCorvan::Distribuir() {
    const int ancho = width();
    const int altoBarra = utilTq1_->sizeHint().height();
    utilTq1_->setGeometry(0, 0, ancho, altoBarra);
    const int altoMarco = frame1_->sizeHint().height();
    frame1_->setGeometry(0, altoBarra, ancho, altoMarco);
    const int altoEstado = sbStatusBar_->sizeHint().height();
    sbStatusBar_->setGeometry(0, height() - altoEstado, ancho, altoEstado);

    // Grid: the screen's height less the toolbar, the header band, the status
    // bar and a margin; the screen's width less a margin. A size that would
    // be negative leaves the grid as it is.
    const int altoGrilla = height() - altoBarra - altoMarco - altoEstado - Pixeles(kMargenGrillaAlto);
    const int anchoGrilla = ancho - Pixeles(kMargenGrillaAncho);
    if (altoGrilla < 0 || anchoGrilla < 0) return;
    const int arribaGrilla = altoBarra + altoMarco + Pixeles(kMargenGrillaAlto) / 3;
    tqDbGrid1_->setGeometry((ancho - anchoGrilla) / 2, arribaGrilla, anchoGrilla, altoGrilla);
    // The warning line takes the margin between the grid and the status bar.
    const int altoLinea = lblCambioCifras_->sizeHint().height();
    lblCambioCifras_->setGeometry((ancho - anchoGrilla) / 2, arribaGrilla + altoGrilla, anchoGrilla, altoLinea);
}

void FrmCorvan::AbrirAyuda() {
    // One guide window, brought to the front when it is open already.
    if (!ayuda_) {
        ayuda_ = new VentanaAyuda(g_, this);
        // Closed (Esc, "Cerrar", the window's button) it goes; F1 makes a new one.
        connect(ayuda_, &QDialog::finished, ayuda_, &QObject::deleteLater);
        connect(ayuda_, &QObject::destroyed, this, [this] { ayuda_ = nullptr; });
    }
    ayuda_->show();
    ayuda_->raise();
    ayuda_->activateWindow();
}

// ---- Helpers -------------------------------------------------------------------

TxtCampo* FrmCorvan::Campo(const QString& dataField) const {
    QList<QLineEdit*> lista;
    for (TxtCampo* c : campos_) lista.append(c);
    return campos_.value(fieldBinder_.IndiceCampo(dataField, lista), nullptr);
}

QString FrmCorvan::Texto(const QString& dataField) const {
    const TxtCampo* c = Campo(dataField);
    return c ? c->text() : QString();
}

std::optional<QString> FrmCorvan::NumeroLiquidacion() const {
    const QString texto = campos_[0]->text().trimmed();
    if (!NumeroLiquidacionValido(texto)) return std::nullopt;
    return NumeroNormalizado(texto);
}

void FrmCorvan::ActualizarConsulta(int indice) {
    if (TxtCampo* c = campos_.value(indice)) utilTq1_->FijarConsultaEnabled(!c->Tag().trimmed().isEmpty());
}

void FrmCorvan::MensajeEstado(const QString& texto) { g_.MostrarEstado(*sbStatusBar_, texto); }

QString FrmCorvan::UnidadYNombre(const QString& unidad, const QString& nombre) {
    return nombre.trimmed().isEmpty() ? unidad : unidad + QStringLiteral(" \u2014 ") + nombre.trimmed();
}

void FrmCorvan::MostrarNombreUnidad(const QString& unidad4, std::optional<QString> nombre) {
    if (!lblNombreUnidad_) return;
    unidadDelNombre_ = unidad4;
    if (!nombre) nombre = unidad4.trimmed().isEmpty() ? QString() : DescripcionUnidad(g_, unidad4);
    const QString texto = nombre->trimmed();
    lblNombreUnidad_->setText(texto);
    lblNombreUnidad_->setToolTip(texto);
}

// ---- States --------------------------------------------------------------------

void FrmCorvan::inicializa() {
    liquidacionExistente_ = false;
    fieldBinder_.PrepararCampos(this);
    DetalleOn(false);
    utilTq1_->FijarReporteEnabled(false);
    utilTq1_->FijarCancelarEnabled(true);

    QString unidad = g_.ParametroAdicional;
    if (unidad.isEmpty()) unidad = g_.UNegocioUsuario.isEmpty() ? QStringLiteral("   1") : g_.UNegocioUsuario;
    if (TxtCampo* c = Campo(QStringLiteral("UNegocio"))) c->setText(unidad);
    MostrarNombreUnidad(FormKit::RellenarCeros(unidad.trimmed(), 4));

    // The next free number; left empty when it cannot be known (the read
    // failed), so that nothing is proposed on a guess.
    campos_[0]->setText(ProximaLiquidacion(g_));
    numeroConfirmado_.clear();
    campos_[0]->setFocus();
    lblDatosLiquidacion_->clear();
    lblCambioCifras_->clear();
    lblCambioCifras_->hide();
    liquidacion_ = Liquidacion{};
    tqDbGrid1_->inicializa();
    filaTotales_ = -1;
    listado_.reset();
    ActualizarGrabar();
}

QString FrmCorvan::UltimaLiquidacion() { return corvan::UltimaLiquidacion(g_); }

FrmCorvan::Cabecera FrmCorvan::CabeceraActual() const {
    return Cabecera{NumeroLiquidacion().value_or(QString()),
                    FormKit::RellenarCeros(Texto(QStringLiteral("UNegocio")).trimmed(), 4),
                    Texto(QStringLiteral("Fecha_Desde")).trimmed(), Texto(QStringLiteral("Fecha_Hasta")).trimmed()};
}

bool FrmCorvan::ListadoVigente() const {
    if (!listado_ || liquidacionExistente_ || numeroConfirmado_.isEmpty()) return false;
    const Cabecera actual = CabeceraActual();
    return actual.numero == numeroConfirmado_ && actual == *listado_;
}

void FrmCorvan::ActualizarGrabar() {
    if (utilTq1_) utilTq1_->FijarGrabarEnabled(ListadoVigente());
}

void FrmCorvan::DetalleOn(bool activo) {
    for (int i = 1; i <= 3; ++i) campos_[i]->setEnabled(activo);
    utilTq1_->FijarNuevoEnabled(false);
    utilTq1_->FijarBorrarEnabled(false);
    // Recording needs a listing of the header as it stands.
    utilTq1_->FijarGrabarEnabled(activo && ListadoVigente());
    utilTq1_->FijarCancelarEnabled(activo);
    utilTq1_->FijarCerrarEnabled(!activo);
}

void FrmCorvan::HabilitarEdicion(bool habilitar) {
    for (int i = 1; i <= 3; ++i) campos_[i]->setEnabled(habilitar);
    cmdGenerar_->setEnabled(habilitar);
    utilTq1_->FijarGrabarEnabled(habilitar && ListadoVigente());
    utilTq1_->FijarBorrarEnabled(!habilitar);
    utilTq1_->FijarReporteEnabled(!habilitar);
    if (habilitar) return;
    g_.operador().Mensaje(TituloUsuario,
                          QStringLiteral("La liquidación ingresada ya contiene registros.\n"
                                         "No es posible su modificación.\n"
                                         "Si desea modificarla deberá anular la liquidación y volver a "
                                         "liquidarla."),
                          IconoMensaje::Informacion, BotonesMensaje::Aceptar);
    CargarCPTE();
}

// ---- Validation ------------------------------------------------------------------

void FrmCorvan::AvisoValidacion(TxtCampo* campo, const QString& mensaje) {
    huboError_ = true;
    g_.operador().Mensaje(TituloValidacion, mensaje, IconoMensaje::Informacion, BotonesMensaje::Aceptar);
    if (campo && campo->isEnabled()) campo->setFocus();
}

void FrmCorvan::CampoValida(int indice, TxtCampo* campo) {
    Q_UNUSED(indice);
    huboError_ = false;
    if (!campo) return;
    const QString texto = campo->text().trimmed();
    const QString dataField = campo->DataField();
    auto es = [&](const char* nombre) { return dataField.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; };
    const Regional& regional = g_.RegionalUsuario();

    if (es("Liquidacion")) {
        // A settlement number is a whole number the number columns can hold;
        // anything else never reaches a statement.
        const ProblemaNumero problema = RevisarNumero(texto);
        if (problema != ProblemaNumero::Ninguno) return AvisoValidacion(campo, MensajeNumero(problema));
        const QString numero = NumeroNormalizado(texto);
        // The number the screen already works under: the fields and the
        // listing stay as they are; only another number starts over.
        if (!validacionGeneral_ && numero == numeroConfirmado_) return;
        DetalleOn(true);
        if (validacionGeneral_) return;
        const std::optional<bool> enUso = NumeroEnUso(g_, numero);
        if (!enUso) {
            // The read failed and the operator gave up: nothing changes.
            huboError_ = true;
            if (campo->isEnabled()) campo->setFocus();
            return;
        }
        if (*enUso) {
            liquidacionExistente_ = true;
            numeroConfirmado_ = numero;
            MostrarLiquidacion();
        } else {
            liquidacionExistente_ = false;
            inicializa();
            HabilitarEdicion(true);
            numeroConfirmado_ = NumeroLiquidacion().value_or(QString());
            // A number that was recorded and annulled: the operator is told
            // so beside the proposal.
            if (const std::optional<DatosAnulacion> a = LeerAnulacion(g_, numero))
                MensajeEstado(QStringLiteral("La liquidación %1 fue anulada el %2 por %3.")
                                  .arg(numero, a->anuladaEl, a->anuladaPor));
        }
    } else if (es("UNegocio")) {
        if (texto.isEmpty()) return AvisoValidacion(campo, QStringLiteral("Debe ingresar un código de Unidad de Negocio."));
        // One form of the unit everywhere: four characters, as the procedure,
        // the totals and the settlement row compare it.
        const QString unidad = FormKit::RellenarCeros(texto, 4);
        const std::optional<bool> existe = UnidadExiste(g_, unidad);
        if (!existe) {
            huboError_ = true;
            if (campo->isEnabled()) campo->setFocus();
            return;
        }
        if (!*existe)
            return AvisoValidacion(campo, QStringLiteral("La Unidad de Negocio \"%1\" no existe.").arg(texto));
        if (campo->text() != unidad) campo->setText(unidad);
        MostrarNombreUnidad(unidad);
    } else if (es("Fecha_Desde") || es("Fecha_Hasta")) {
        if (texto.isEmpty()) return;
        const std::optional<QDateTime> fecha = regional.LeerFecha(texto);
        if (!fecha) return AvisoValidacion(campo, QStringLiteral("Debe ingresar un formato de fecha válido."));
        const bool desde = es("Fecha_Desde");
        const QString otroTexto = Texto(desde ? QStringLiteral("Fecha_Hasta") : QStringLiteral("Fecha_Desde")).trimmed();
        if (otroTexto.isEmpty()) return;
        // The other field is checked when it is confirmed; an unreadable one
        // does not make this one wrong.
        const std::optional<QDateTime> otra = regional.LeerFecha(otroTexto);
        if (!otra) return;
        if (desde && *otra < *fecha)
            return AvisoValidacion(
                campo, QStringLiteral("El parámetro de fecha desde debe ser menor o igual al parámetro de fecha hasta."));
        if (!desde && *otra > *fecha)
            return AvisoValidacion(
                campo, QStringLiteral("El parámetro de fecha hasta debe ser mayor o igual al parámetro de fecha desde."));
    }
}

bool FrmCorvan::Datosvalidos() {
    huboError_ = false;
    for (int i = 0; i < 4; ++i) {
        CampoValida(i, campos_[i]);
        if (huboError_) return false;
    }
    return true;
}

// ---- Field events ------------------------------------------------------------------

void FrmCorvan::TxtFields_GotFocus(int indice) {
    TxtCampo* c = campos_.value(indice);
    if (!c) return;
    QPalette p = c->palette();
    p.setColor(QPalette::Base, kColorFoco);
    c->setPalette(p);
    // The whole text, blanks included: typing replaces what the field held.
    c->selectAll();
    campoActual_ = indice;
    ActualizarConsulta(indice);
}

void FrmCorvan::TxtFields_LostFocus(int indice) {
    TxtCampo* c = campos_.value(indice);
    if (!c) return;
    QPalette p = c->palette();
    p.setColor(QPalette::Base, kColorSinFoco);
    c->setPalette(p);
}

void FrmCorvan::TxtFields_KeyDown(int indice, int teclaVirtual, int shift, bool& consumida) {
    // Shift+Tab goes back along the focus chain without confirming.
    const bool atras = teclaVirtual == teclaVirtual::Tabulador && (shift & 1);
    if (!atras && fieldBinder_.EsTeclaAvance(teclaVirtual)) {
        consumida = true;
        CampoValida(indice, campos_.value(indice));
        if (!huboError_) {
            // After the last field of the order the listing is next, not a
            // new settlement number.
            if (EsUltimoCampo(indice) && cmdGenerar_->isEnabled() && cmdGenerar_->isVisibleTo(this))
                cmdGenerar_->setFocus(Qt::TabFocusReason);
            else
                fieldBinder_.Avanzar(this, teclaVirtual);
        }
    }
    ActualizarConsulta(indice);
}

bool FrmCorvan::EsUltimoCampo(int indice) const {
    const TxtCampo* c = campos_.value(indice);
    if (!c || indice == 0) return false;
    for (const TxtCampo* otro : campos_)
        if (otro->property("TabIndex").toInt() > c->property("TabIndex").toInt()) return false;
    return true;
}

void FrmCorvan::TxtFields_KeyPress(int indice, int& caracter) {
    if (caracter == teclaVirtual::Escape) return;
    fieldBinder_.FiltrarTecla(campos_.value(indice), caracter);
}

// ---- Screen events -------------------------------------------------------------------

bool FrmCorvan::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && objeto->isWidgetType()) {
        auto* w = static_cast<QWidget*>(objeto);
        // Once per key: when it reaches the widget that has the focus on this
        // screen (not again while it travels up to the parents).
        QWidget* foco = focusWidget();
        if (w->window() == this && (w == foco || (!foco && w == this)))
            Form_KeyDown(CodigoTeclaVirtual(*static_cast<QKeyEvent*>(evento)));
    }
    return QWidget::eventFilter(objeto, evento);
}

void FrmCorvan::Form_KeyDown(int teclaVirtual) {
    if (teclaVirtual != 0) utilTq1_->KeyAnalisis(teclaVirtual);
}

// Unload: the window's geometry, then the exit time and the release of the
// shared components. Runs once, whether the window is closed or CERRAR ran.
void FrmCorvan::PasosDescarga() {
    if (descargada_) return;
    descargada_ = true;
    g_.Formularios().GuardarFormulario(this, QString());
    g_.CerrarSesion();
}

void FrmCorvan::closeEvent(QCloseEvent* evento) {
    PasosDescarga();
    evento->accept();
}

void FrmCorvan::Descargar() {
    PasosDescarga();
    close();
}

}  // namespace corvan
