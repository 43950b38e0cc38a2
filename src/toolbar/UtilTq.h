#pragma once
// UtilTq: the command toolbar of the record-maintenance screens. Eight
// buttons with an icon and a caption; for each command an enabled flag and a
// visible flag that the host screen sets. A click on a button, or one of the
// keys the host forwards to KeyAnalisis, raises click() with the command's
// key word; the host decides what the command does.
//
// The commands, in display order (id, caption with its leading blanks, key
// word, key):
//   1 "Nuevo"       NUEVO      F3        2 "Borrar"      BORRAR     F10
//   3 " Reporte"    REPORTE    F4        6 " Consultar"  CONSULTAR  F5
//   7 "  Planilla"  PLANILLA   F6        8 "Cancelar"    CANCELAR   Esc (first choice)
//   4 "Grabar"      GRABAR     F2        5 "   Cerrar"   CERRAR     Esc (second choice)
//
// Property names keep their historical spellings, which the design store and
// the change notifications use: the fourth command's flags are
// ConsultaEnabled (no "r") and consultarVisible (lower-case first letter;
// stored as "ConsultarVisible"). Setters are named Fijar + the property name.
//
// Writing a property stores it and reports propiedadCambiada(property name)
// (Theme: clamped, 3 or -1 are stored as 0); the buttons follow the flags at
// once. The toolbar itself changes one flag: a click on "Nuevo" sets
// BorrarEnabled to false and a click on "Grabar" or "Cerrar" sets it to true,
// before click() is raised and without a change notification.
//
// The icons come from one strip file in the program folder, chosen by the
// workstation user's style in "zl914vk.ini" (see TiraIconos.h). When the strip
// cannot be read the bar still comes up, with captions only, and the failure
// goes to the error log (one line, no dialog).
//
// The bar lies horizontally when the control is wider than high, otherwise
// (a square control included) vertically; the rule is applied when the
// control is shown and whenever it is resized.

#include "ErrorPrograma.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QAction;
class QBoxLayout;
class QToolBar;
class QToolButton;

namespace corvan {

class AlmacenDiseno;
class ModGlobal;

class UtilTq : public QWidget {
    Q_OBJECT

public:
    // The commands in display order.
    enum class Comando { Nuevo, Borrar, Reporte, Consulta, Planilla, Cancelar, Grabar, Cerrar };
    static constexpr int CantidadComandos = 8;

    struct DefinicionComando {
        Comando comando;
        int id;                        // the button's id; icons are loaded by it
        const char* titulo;            // caption, leading blanks included
        const char* clave;             // key word raised by click()
        const char* propiedadEnabled;  // property name of the enabled flag
        const char* almacenEnabled;    // its design-store name
        const char* propiedadVisible;  // property name of the visible flag
        const char* almacenVisible;    // its design-store name
        const char* tecla;             // the key that raises it, as shown in the tooltip
    };
    // The eight commands in display order.
    static const std::array<DefinicionComando, CantidadComandos>& Comandos();
    static const DefinicionComando& Definicion(Comando c);
    // The command of a button id (1..8), none for any other id.
    static std::optional<Comando> ComandoDeId(int id);
    // The eighteen design-store names, in the order they are read and written.
    static const QStringList& NombresAlmacen();

    // Builds the bar (initialisation): every flag True, captions shown, the
    // icon strip of the workstation user loaded.
    explicit UtilTq(ModGlobal& g, QWidget* parent = nullptr);
    ~UtilTq() override;

    // ---- Control state -----------------------------------------------------
    bool ConTitulo() const { return conTitulo_; }
    void FijarConTitulo(bool valor);
    // Stored and persisted; the toolbar does nothing else with it (it does
    // not disable the widget).
    bool Enabled() const { return enabled_; }
    void FijarEnabled(bool valor);
    // 0..2; any other value is stored as 0. Not kept in the design store.
    qint16 Theme() const { return theme_; }
    void FijarTheme(int valor);

    // ---- Command flags -----------------------------------------------------
    bool ComandoHabilitado(Comando c) const { return habilitado_[Indice(c)]; }
    void FijarComandoHabilitado(Comando c, bool valor);
    bool ComandoVisible(Comando c) const { return visible_[Indice(c)]; }
    void FijarComandoVisible(Comando c, bool valor);

    bool NuevoEnabled() const { return ComandoHabilitado(Comando::Nuevo); }
    void FijarNuevoEnabled(bool v) { FijarComandoHabilitado(Comando::Nuevo, v); }
    bool BorrarEnabled() const { return ComandoHabilitado(Comando::Borrar); }
    void FijarBorrarEnabled(bool v) { FijarComandoHabilitado(Comando::Borrar, v); }
    bool ReporteEnabled() const { return ComandoHabilitado(Comando::Reporte); }
    void FijarReporteEnabled(bool v) { FijarComandoHabilitado(Comando::Reporte, v); }
    bool ConsultaEnabled() const { return ComandoHabilitado(Comando::Consulta); }
    void FijarConsultaEnabled(bool v) { FijarComandoHabilitado(Comando::Consulta, v); }
    bool PlanillaEnabled() const { return ComandoHabilitado(Comando::Planilla); }
    void FijarPlanillaEnabled(bool v) { FijarComandoHabilitado(Comando::Planilla, v); }
    bool CancelarEnabled() const { return ComandoHabilitado(Comando::Cancelar); }
    void FijarCancelarEnabled(bool v) { FijarComandoHabilitado(Comando::Cancelar, v); }
    bool GrabarEnabled() const { return ComandoHabilitado(Comando::Grabar); }
    void FijarGrabarEnabled(bool v) { FijarComandoHabilitado(Comando::Grabar, v); }
    bool CerrarEnabled() const { return ComandoHabilitado(Comando::Cerrar); }
    void FijarCerrarEnabled(bool v) { FijarComandoHabilitado(Comando::Cerrar, v); }

    bool NuevoVisible() const { return ComandoVisible(Comando::Nuevo); }
    void FijarNuevoVisible(bool v) { FijarComandoVisible(Comando::Nuevo, v); }
    bool BorrarVisible() const { return ComandoVisible(Comando::Borrar); }
    void FijarBorrarVisible(bool v) { FijarComandoVisible(Comando::Borrar, v); }
    bool ReporteVisible() const { return ComandoVisible(Comando::Reporte); }
    void FijarReporteVisible(bool v) { FijarComandoVisible(Comando::Reporte, v); }
    bool consultarVisible() const { return ComandoVisible(Comando::Consulta); }
    void FijarconsultarVisible(bool v) { FijarComandoVisible(Comando::Consulta, v); }
    bool PlanillaVisible() const { return ComandoVisible(Comando::Planilla); }
    void FijarPlanillaVisible(bool v) { FijarComandoVisible(Comando::Planilla, v); }
    bool CancelarVisible() const { return ComandoVisible(Comando::Cancelar); }
    void FijarCancelarVisible(bool v) { FijarComandoVisible(Comando::Cancelar, v); }
    bool GrabarVisible() const { return ComandoVisible(Comando::Grabar); }
    void FijarGrabarVisible(bool v) { FijarComandoVisible(Comando::Grabar, v); }
    bool CerrarVisible() const { return ComandoVisible(Comando::Cerrar); }
    void FijarCerrarVisible(bool v) { FijarComandoVisible(Comando::Cerrar, v); }

    // ---- Operations --------------------------------------------------------
    // A virtual-key code the host forwards (see TeclaVirtual.h): 113 GRABAR,
    // 114 NUEVO, 115 REPORTE, 116 CONSULTAR, 117 PLANILLA, 121 BORRAR, each
    // only while its command is enabled; 27 CANCELAR while CancelarEnabled,
    // else CERRAR while CerrarEnabled. Visible flags are not consulted. Raises
    // click() with the key word and returns true when a command was selected.
    bool KeyAnalisis(int codigoTecla);

    // Rebuilds the bar by running the initialisation again: every flag
    // returns to True (the enabled ones reporting their change) and the
    // strip is chosen and loaded again. The host sets its flags afterwards.
    void ActualizarBotones();

    // Design values: reads the eighteen entries over the current state (a
    // missing entry, or one that is not a Boolean, reads as True) without
    // change notifications; writes them, in their order, as Booleans.
    void LeerPropiedades(const AlmacenDiseno& almacen);
    void EscribirPropiedades(AlmacenDiseno& almacen) const;

    // ---- What the bar shows (for the host's layout and for tests) -----------
    QToolBar* Barra() const { return barra_; }  // the bar "Standard"
    QAction* Accion(Comando c) const { return acciones_[Indice(c)]; }
    QToolButton* Boton(Comando c) const;
    // The strip the last initialisation chose (full path) and whether it was
    // read; the error that kept it from being read.
    QString ArchivoIconos() const { return archivoIconos_; }
    bool IconosCargados() const { return iconosCargados_; }
    const ErrorPrograma& ErrorIconos() const { return errorIconos_; }
    Qt::Orientation Orientacion() const;

signals:
    // A command was chosen: its key word ("NUEVO", "BORRAR", ...).
    void click(const QString& palabra);
    // A property was written through its setter (name as the property is
    // spelled: "NuevoEnabled", "ConsultaEnabled", "consultarVisible", ...).
    void propiedadCambiada(const QString& nombre);

protected:
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    static size_t Indice(Comando c) { return static_cast<size_t>(c); }
    void Inicializar();
    void CrearBarra();
    void CargarIconos();
    // The update cycle: caption display and every button's state from the
    // flags.
    void ActualizarEstado();
    void AjustarBotones();
    void AcomodarSegunForma();
    void AlPulsar(QAction* accion);

    ModGlobal& g_;
    QBoxLayout* disposicion_ = nullptr;
    QToolBar* barra_ = nullptr;
    std::array<QAction*, CantidadComandos> acciones_{};

    bool conTitulo_ = true;
    bool enabled_ = true;
    qint16 theme_ = 0;
    std::array<bool, CantidadComandos> habilitado_{};
    std::array<bool, CantidadComandos> visible_{};

    QString archivoIconos_;
    bool iconosCargados_ = false;
    ErrorPrograma errorIconos_;
};

}  // namespace corvan
