#include "UtilTq.h"

#include "AlmacenDiseno.h"
#include "AnotarError.h"
#include "ModGlobal.h"
#include "TeclaVirtual.h"
#include "TiraIconos.h"

#include <QAction>
#include <QBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>

namespace corvan {

namespace {

using Comando = UtilTq::Comando;

// The strip holds its icons in display order; these are the ids of the
// buttons they go to, left to right.
constexpr std::array<int, UtilTq::CantidadComandos> kIdsDeLaTira = {1, 2, 3, 6, 7, 8, 4, 5};

// Size of the icons when no strip says otherwise, and the smallest button.
constexpr int kLadoIcono = 32;
constexpr int kAnchoMinimoBoton = 42;

const QString kRutinaInicio = QStringLiteral("UtilTq.Inicializar");

}  // namespace

const std::array<UtilTq::DefinicionComando, UtilTq::CantidadComandos>& UtilTq::Comandos() {
    static const std::array<DefinicionComando, CantidadComandos> comandos = {{
        {Comando::Nuevo, 1, "Nuevo", "NUEVO", "NuevoEnabled", "NuevoEnabled", "NuevoVisible", "NuevoVisible",
         "F3"},
        {Comando::Borrar, 2, "Borrar", "BORRAR", "BorrarEnabled", "BorrarEnabled", "BorrarVisible",
         "BorrarVisible", "F10"},
        {Comando::Reporte, 3, " Reporte", "REPORTE", "ReporteEnabled", "ReporteEnabled", "ReporteVisible",
         "ReporteVisible", "F4"},
        {Comando::Consulta, 6, " Consultar", "CONSULTAR", "ConsultaEnabled", "ConsultaEnabled",
         "consultarVisible", "ConsultarVisible", "F5"},
        {Comando::Planilla, 7, "  Planilla", "PLANILLA", "PlanillaEnabled", "PlanillaEnabled", "PlanillaVisible",
         "PlanillaVisible", "F6"},
        {Comando::Cancelar, 8, "Cancelar", "CANCELAR", "CancelarEnabled", "CancelarEnabled", "CancelarVisible",
         "CancelarVisible", "Esc"},
        {Comando::Grabar, 4, "Grabar", "GRABAR", "GrabarEnabled", "GrabarEnabled", "GrabarVisible",
         "GrabarVisible", "F2"},
        {Comando::Cerrar, 5, "   Cerrar", "CERRAR", "CerrarEnabled", "CerrarEnabled", "CerrarVisible",
         "CerrarVisible", "Esc"},
    }};
    return comandos;
}

const UtilTq::DefinicionComando& UtilTq::Definicion(Comando c) {
    return Comandos()[Indice(c)];
}

std::optional<UtilTq::Comando> UtilTq::ComandoDeId(int id) {
    for (const DefinicionComando& d : Comandos()) {
        if (d.id == id) return d.comando;
    }
    return std::nullopt;
}

const QStringList& UtilTq::NombresAlmacen() {
    static const QStringList nombres = [] {
        QStringList n{QStringLiteral("ConTitulo"), QStringLiteral("Enabled")};
        for (const DefinicionComando& d : Comandos()) n.append(QString::fromLatin1(d.almacenEnabled));
        for (const DefinicionComando& d : Comandos()) n.append(QString::fromLatin1(d.almacenVisible));
        return n;
    }();
    return nombres;
}

UtilTq::UtilTq(ModGlobal& g, QWidget* parent) : QWidget(parent), g_(g) {
    disposicion_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    disposicion_->setContentsMargins(0, 0, 0, 0);
    disposicion_->setSpacing(0);
    // Laid along the top edge until it is shown in another shape.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Inicializar();
}

UtilTq::~UtilTq() = default;

// ---- Properties -------------------------------------------------------------

void UtilTq::FijarConTitulo(bool valor) {
    conTitulo_ = valor;
    emit propiedadCambiada(QStringLiteral("ConTitulo"));
    ActualizarEstado();
}

void UtilTq::FijarEnabled(bool valor) {
    enabled_ = valor;
    emit propiedadCambiada(QStringLiteral("Enabled"));
}

void UtilTq::FijarTheme(int valor) {
    theme_ = static_cast<qint16>(valor < 0 || valor > 2 ? 0 : valor);
    emit propiedadCambiada(QStringLiteral("Theme"));
}

void UtilTq::FijarComandoHabilitado(Comando c, bool valor) {
    habilitado_[Indice(c)] = valor;
    emit propiedadCambiada(QString::fromLatin1(Definicion(c).propiedadEnabled));
    ActualizarEstado();
}

void UtilTq::FijarComandoVisible(Comando c, bool valor) {
    visible_[Indice(c)] = valor;
    emit propiedadCambiada(QString::fromLatin1(Definicion(c).propiedadVisible));
    ActualizarEstado();
}

void UtilTq::LeerPropiedades(const AlmacenDiseno& almacen) {
    conTitulo_ = almacen.LeerBooleano(QStringLiteral("ConTitulo"), true);
    enabled_ = almacen.LeerBooleano(QStringLiteral("Enabled"), true);
    for (const DefinicionComando& d : Comandos()) {
        habilitado_[Indice(d.comando)] = almacen.LeerBooleano(QString::fromLatin1(d.almacenEnabled), true);
        visible_[Indice(d.comando)] = almacen.LeerBooleano(QString::fromLatin1(d.almacenVisible), true);
    }
    ActualizarEstado();
}

void UtilTq::EscribirPropiedades(AlmacenDiseno& almacen) const {
    almacen.Escribir(QStringLiteral("ConTitulo"), conTitulo_);
    almacen.Escribir(QStringLiteral("Enabled"), enabled_);
    for (const DefinicionComando& d : Comandos())
        almacen.Escribir(QString::fromLatin1(d.almacenEnabled), habilitado_[Indice(d.comando)]);
    for (const DefinicionComando& d : Comandos())
        almacen.Escribir(QString::fromLatin1(d.almacenVisible), visible_[Indice(d.comando)]);
}

// ---- Keys and clicks --------------------------------------------------------

bool UtilTq::KeyAnalisis(int codigoTecla) {
    std::optional<Comando> elegido;
    const auto siHabilitado = [this](Comando c) { return ComandoHabilitado(c) ? std::optional(c) : std::nullopt; };
    switch (codigoTecla) {
        case teclaVirtual::F2: elegido = siHabilitado(Comando::Grabar); break;
        case teclaVirtual::F3: elegido = siHabilitado(Comando::Nuevo); break;
        case teclaVirtual::F4: elegido = siHabilitado(Comando::Reporte); break;
        case teclaVirtual::F5: elegido = siHabilitado(Comando::Consulta); break;
        case teclaVirtual::F6: elegido = siHabilitado(Comando::Planilla); break;
        case teclaVirtual::F10: elegido = siHabilitado(Comando::Borrar); break;
        case teclaVirtual::Escape:
            if (CancelarEnabled()) elegido = Comando::Cancelar;
            else if (CerrarEnabled()) elegido = Comando::Cerrar;
            break;
        default: break;
    }
    if (!elegido) return false;
    emit click(QString::fromLatin1(Definicion(*elegido).clave).trimmed().toUpper());
    return true;
}

void UtilTq::AlPulsar(QAction* accion) {
    const QString palabra = accion->text().trimmed().toUpper();
    // Starting a new record leaves nothing to delete; saving or closing
    // makes it possible again. Stored directly: not a property change.
    if (palabra == QLatin1String("NUEVO")) habilitado_[Indice(Comando::Borrar)] = false;
    else if (palabra == QLatin1String("GRABAR") || palabra == QLatin1String("CERRAR"))
        habilitado_[Indice(Comando::Borrar)] = true;
    ActualizarEstado();
    emit click(palabra);
}

// ---- Building the bar -------------------------------------------------------

void UtilTq::ActualizarBotones() {
    Inicializar();
    if (isVisible()) AcomodarSegunForma();
}

void UtilTq::Inicializar() {
    conTitulo_ = true;
    enabled_ = true;
    visible_.fill(true);
    for (Comando c : {Comando::Nuevo, Comando::Borrar, Comando::Reporte, Comando::Consulta, Comando::Planilla,
                      Comando::Grabar, Comando::Cancelar, Comando::Cerrar}) {
        FijarComandoHabilitado(c, true);
    }
    CrearBarra();
    CargarIconos();
    ActualizarEstado();
}

void UtilTq::CrearBarra() {
    // The old bar may be the one whose button is being clicked right now (a
    // host that rebuilds from its click handler): it leaves the layout at
    // once and is deleted when control returns to the event loop.
    if (barra_) {
        disposicion_->removeWidget(barra_);
        barra_->hide();
        barra_->deleteLater();
    }
    acciones_.fill(nullptr);

    barra_ = new QToolBar(QStringLiteral("Standard"), this);
    barra_->setObjectName(QStringLiteral("Standard"));
    barra_->setOrientation(Qt::Horizontal);
    barra_->setMovable(false);
    barra_->setFloatable(false);
    barra_->setIconSize(QSize(kLadoIcono, kLadoIcono));
    barra_->setContextMenuPolicy(Qt::PreventContextMenu);
    disposicion_->addWidget(barra_);
    // A bar made while the control is already on screen is not shown by
    // itself.
    barra_->show();

    for (const DefinicionComando& d : Comandos()) {
        auto* accion = new QAction(QString::fromLatin1(d.titulo), barra_);
        accion->setData(d.id);
        // The caption keeps its leading blanks (the key word comes from it);
        // the button shows it trimmed.
        const QString visible = QString::fromLatin1(d.titulo).trimmed();
        accion->setIconText(visible);
        accion->setToolTip(visible + QStringLiteral(" (") + QString::fromLatin1(d.tecla) + QLatin1Char(')'));
        connect(accion, &QAction::triggered, this, [this, accion] { AlPulsar(accion); });
        barra_->addAction(accion);
        acciones_[Indice(d.comando)] = accion;
        // Clicking a command must not take the focus from the host's field.
        if (QWidget* boton = barra_->widgetForAction(accion)) boton->setFocusPolicy(Qt::NoFocus);
    }
}

void UtilTq::CargarIconos() {
    const QString estilo = LeerEstiloIconos(g_.Ini(), g_.Sistema().UsuarioWindows());
    archivoIconos_ = RutaTira(g_.Entorno().carpetaPrograma, ArchivoTiraDeEstilo(estilo));
    const TiraIconos tira = CargarTiraIconos(archivoIconos_, CantidadComandos);
    iconosCargados_ = tira.Cargada();
    errorIconos_ = tira.error;
    if (!iconosCargados_) {
        // The bar works without icons: it comes up with captions only and
        // the failure is logged for whoever looks after the workstation.
        AnotarErrorIgnorado(g_, tira.error, kRutinaInicio);
        return;
    }
    barra_->setIconSize(tira.iconos.front().size());
    for (size_t k = 0; k < kIdsDeLaTira.size(); ++k) {
        const std::optional<Comando> c = ComandoDeId(kIdsDeLaTira[k]);
        if (c) acciones_[Indice(*c)]->setIcon(QIcon(QPixmap::fromImage(tira.iconos[static_cast<qsizetype>(k)])));
    }
}

QToolButton* UtilTq::Boton(Comando c) const {
    QAction* accion = Accion(c);
    return barra_ && accion ? qobject_cast<QToolButton*>(barra_->widgetForAction(accion)) : nullptr;
}

Qt::Orientation UtilTq::Orientacion() const {
    return barra_ ? barra_->orientation() : Qt::Horizontal;
}

// ---- Update cycle and shape -------------------------------------------------

void UtilTq::ActualizarEstado() {
    if (!barra_) return;
    // Without icons the captions are all there is to show.
    const Qt::ToolButtonStyle estilo = !iconosCargados_ ? Qt::ToolButtonTextOnly
                                       : conTitulo_     ? Qt::ToolButtonTextUnderIcon
                                                        : Qt::ToolButtonIconOnly;
    barra_->setToolButtonStyle(estilo);
    for (QAction* accion : acciones_) {
        if (!accion) continue;
        const std::optional<Comando> c = ComandoDeId(accion->data().toInt());
        if (!c) continue;
        accion->setEnabled(habilitado_[Indice(*c)]);
        accion->setVisible(visible_[Indice(*c)]);
    }
    AjustarBotones();
    // Lay the buttons out now rather than on the next pass of the event
    // loop, so that a hidden command's button is gone when the setter
    // returns.
    if (QLayout* disposicionBarra = barra_->layout()) disposicionBarra->activate();
}

void UtilTq::AjustarBotones() {
    // Buttons of one width, wide enough for the longest caption, so that the
    // captions line up under their icons.
    int ancho = kAnchoMinimoBoton;
    if (barra_->toolButtonStyle() != Qt::ToolButtonIconOnly) {
        const QFontMetrics medidas(barra_->font());
        for (QAction* accion : acciones_) {
            if (accion) ancho = std::max(ancho, medidas.horizontalAdvance(accion->iconText()) + 16);
        }
    }
    for (QAction* accion : acciones_) {
        if (!accion) continue;
        if (QWidget* boton = barra_->widgetForAction(accion)) boton->setMinimumWidth(ancho);
    }
}

void UtilTq::AcomodarSegunForma() {
    if (!barra_) return;
    const Qt::Orientation orientacion = width() > height() ? Qt::Horizontal : Qt::Vertical;
    if (barra_->orientation() == orientacion) return;
    barra_->setOrientation(orientacion);
    setSizePolicy(orientacion == Qt::Horizontal ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed)
                                                : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred));
}

void UtilTq::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    AcomodarSegunForma();
}

void UtilTq::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    if (isVisible()) AcomodarSegunForma();
}

}  // namespace corvan
