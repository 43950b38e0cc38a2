// FrmCorvan: construction, layout, loading and unloading, the three states,
// field validation, and the field and key events.

#include "FrmCorvan.h"

#include "BarraEstado.h"
#include "ModExportarExcel.h"
#include "OperacionesLiquidacion.h"
#include "TeclaVirtual.h"
#include "TqDbGrid.h"
#include "UtilTq.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace corvan {

namespace {

const QColor kColorFoco(0, 255, 255);
const QColor kColorSinFoco(255, 255, 255);

// Layout values in twips (15 twips to the pixel on the screens).
constexpr int kMargenGrillaAlto = 500;
constexpr int kMargenGrillaAncho = 200;

int Pixeles(int twips) { return twips / TwipsPorPixel; }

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
    emit GotFocus(indice_);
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
    resize(1100, 680);
    // The screen sees every key before the control that has the focus.
    qApp->installEventFilter(this);
}

FrmCorvan::~FrmCorvan() {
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
    auto* fila = new QHBoxLayout(frame1_);
    fila->setContentsMargins(10, 8, 10, 8);
    fila->setSpacing(6);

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
        fila->addWidget(etiqueta);
        fila->addWidget(campo);
        fila->addSpacing(10);
        campos_.append(campo);
        etiquetas_.append(etiqueta);
        connect(campo, &TxtCampo::GotFocus, this, &FrmCorvan::TxtFields_GotFocus);
        connect(campo, &TxtCampo::LostFocus, this, &FrmCorvan::TxtFields_LostFocus);
        connect(campo, &TxtCampo::KeyDown, this, &FrmCorvan::TxtFields_KeyDown);
        connect(campo, &TxtCampo::KeyPress, this, &FrmCorvan::TxtFields_KeyPress);
    }

    lblDatosLiquidacion_ = new QLabel(frame1_);
    lblDatosLiquidacion_->setObjectName(QStringLiteral("LblDatosLiquidacion"));
    lblDatosLiquidacion_->setTextFormat(Qt::PlainText);
    QFont negrita = lblDatosLiquidacion_->font();
    negrita.setBold(true);
    lblDatosLiquidacion_->setFont(negrita);
    fila->addWidget(lblDatosLiquidacion_, 1);

    auto* botones = new QVBoxLayout;
    botones->setSpacing(4);
    cmdComision_ = new QPushButton(QStringLiteral("Reca&lcular Comision Agencia"), frame1_);
    cmdComision_->setObjectName(QStringLiteral("CmdComision"));
    cmdComision_->setProperty("TabIndex", 10);
    cmdGenerar_ = new QPushButton(QStringLiteral("&Ejecutar Consulta >>>"), frame1_);
    cmdGenerar_->setObjectName(QStringLiteral("CmdGenerar"));
    cmdGenerar_->setProperty("TabIndex", 3);
    for (QPushButton* b : {cmdComision_, cmdGenerar_}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Recalcular Comision Agencia")) + 30);
        botones->addWidget(b);
    }
    fila->addLayout(botones);
    connect(cmdGenerar_, &QPushButton::clicked, this, [this] { CmdGenerar_Click(); });
    connect(cmdComision_, &QPushButton::clicked, this, [this] { CmdComision_Click(); });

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

    sbStatusBar_ = BarraEstado::Principal(this, [this] {
        return g_.RegionalUsuario().FechaCorta(g_.Ahora().date());
    });
    sbStatusBar_->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar_->setSizeGripEnabled(false);
}

ModGlobal::ResultadoInicio FrmCorvan::Cargar() {
    if (g_.IniciarSesion() == ModGlobal::ResultadoInicio::Terminar) return ModGlobal::ResultadoInicio::Terminar;
    g_.MostrarEstado(*sbStatusBar_, QString());
    g_.Consultas().FijarConexionConsultas(g_.Datos().CadenaConexion());
    g_.Formularios().PrepararFormulario(this, 0);
    g_.VestirFormulario(this);
    g_.Formularios().CursorEspera(0);
    g_.Formularios().RestaurarFormulario(this, QString());
    inicializa();
    tamanioPagina_ = TamanioPagina;
    return ModGlobal::ResultadoInicio::Continuar;
}

// ---- Layout ------------------------------------------------------------------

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
    tqDbGrid1_->setGeometry((ancho - anchoGrilla) / 2, altoBarra + altoMarco + Pixeles(kMargenGrillaAlto) / 3,
                            anchoGrilla, altoGrilla);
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

    // The next free number; left empty when it cannot be known (the read
    // failed), so that nothing is proposed on a guess.
    campos_[0]->setText(ProximaLiquidacion(g_));
    numeroConfirmado_.clear();
    campos_[0]->setFocus();
    lblDatosLiquidacion_->clear();
    tqDbGrid1_->inicializa();
    filaTotales_ = -1;
}

QString FrmCorvan::UltimaLiquidacion() { return corvan::UltimaLiquidacion(g_); }

void FrmCorvan::DetalleOn(bool activo) {
    for (int i = 1; i <= 3; ++i) campos_[i]->setEnabled(activo);
    utilTq1_->FijarNuevoEnabled(false);
    utilTq1_->FijarBorrarEnabled(false);
    utilTq1_->FijarGrabarEnabled(activo);
    utilTq1_->FijarCancelarEnabled(activo);
    utilTq1_->FijarCerrarEnabled(!activo);
}

void FrmCorvan::HabilitarEdicion(bool habilitar) {
    for (int i = 1; i <= 3; ++i) campos_[i]->setEnabled(habilitar);
    cmdGenerar_->setEnabled(habilitar);
    utilTq1_->FijarGrabarEnabled(habilitar);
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
    c->setSelection(0, static_cast<int>(c->text().trimmed().length()));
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
    Q_UNUSED(shift);
    if (fieldBinder_.EsTeclaAvance(teclaVirtual)) {
        consumida = true;
        CampoValida(indice, campos_.value(indice));
        if (!huboError_) fieldBinder_.Avanzar(this, teclaVirtual);
    }
    ActualizarConsulta(indice);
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
