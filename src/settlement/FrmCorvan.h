#pragma once
// FrmCorvan: the settlement screen, the program's one working window. The
// operator confirms a settlement number, types a business unit and a period,
// lists the vouchers the settlement covers with their totals, records the
// settlement (GRABAR), shows a recorded one again, exports it (REPORTE),
// annuls it (BORRAR), recalculates agency commissions and looks values up
// (CONSULTAR).
//
// The screen holds the widgets and the state flags; the work on the database
// is done by the operations of OperacionesLiquidacion.h,
// RecalculoComisiones.h and TotalesLiquidacion.h, and every dialog goes
// through the program's Operador. The methods are split over files by
// subject: FrmCorvan.cpp (construction, layout, loading and unloading, the
// three states, validation, field and key events), FrmCorvanListado.cpp
// (CargarCPTE and its totals block), FrmCorvanComandos.cpp (the toolbar
// commands, the two buttons, showing a recorded settlement),
// FrmCorvanConsultas.cpp (ConsultarCampo).
//
// States: Proposal (after inicializa: field 0 holds the next free number and
// has the focus, fields 1 to 3 locked), New settlement (a confirmed number no
// voucher carries: fields and CmdGenerar unlocked; GRABAR enabled only while
// a completed listing of exactly the header shown stands) and
// Recorded settlement shown (a confirmed number vouchers carry: fields and
// CmdGenerar locked, BORRAR and REPORTE enabled, its vouchers listed).

#include "BloqueTotales.h"
#include "FieldBinder.h"
#include "HuellaListado.h"
#include "Liquidacion.h"
#include "ModGlobal.h"
#include "OperacionesLiquidacion.h"
#include "RecalculoComisiones.h"
#include "TotalesLiquidacion.h"

#include <QLineEdit>
#include <QList>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QColor;
class QPrintPreviewDialog;
class QProgressBar;
class QFrame;
class QLabel;
class QPushButton;

namespace corvan {

class BarraEstado;
class ModExportarExcel;
class TqDbGrid;
class frmPlanillaDatos;
class UtilTq;
class VentanaAyuda;

// One header field. Carries the dynamic properties "DataField", "Tag" and
// "TabIndex" the field binder reads, and raises the events the screen handles
// (key codes are the workstation's virtual-key codes, see TeclaVirtual.h).
// Tab reaches KeyDown like any other key instead of moving the focus by
// itself; a key the screen consumed (KeyDown returning true, or a character
// set to 0) never reaches the edit box.
class TxtCampo : public QLineEdit {
    Q_OBJECT
public:
    TxtCampo(int indice, QWidget* parent = nullptr);
    int Indice() const { return indice_; }
    QString DataField() const { return property("DataField").toString(); }
    QString Tag() const { return property("Tag").toString(); }

signals:
    void GotFocus(int indice);
    void LostFocus(int indice);
    // consumida: set to true when the key must not reach the edit box.
    void KeyDown(int indice, int teclaVirtual, int shift, bool& consumida);
    void KeyPress(int indice, int& caracter);

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool TeclaAbajo(QKeyEvent* e);
    int indice_;
    bool seleccionarAlSoltar_ = false;
};

class FrmCorvan : public QWidget {
    Q_OBJECT

public:
    static constexpr int TamanioPagina = 4000;
    static inline const QString TituloValidacion = QStringLiteral("Aviso al operador...");
    static inline const QString TituloUsuario = QStringLiteral("Aviso al Usuario");

    explicit FrmCorvan(ModGlobal& g, QWidget* parent = nullptr);
    ~FrmCorvan() override;

    // Load: start-up, status bar, lookup connection, screen hooks, window
    // icon, geometry, inicializa. Terminar when the main connection did not
    // open: the caller ends the program without showing the screen.
    ModGlobal::ResultadoInicio Cargar();

    // ---- The screen's operations -------------------------------------------
    void inicializa();
    // Validates one field; sets HuboError and tells the operator on failure.
    void CampoValida(int indice, TxtCampo* campo);
    // Fields 0..3 in order, stopping at the first failure.
    bool Datosvalidos();
    void DetalleOn(bool activo);
    void HabilitarEdicion(bool habilitar);
    QString UltimaLiquidacion();
    // Lists the vouchers of the settlement with their totals block.
    void CargarCPTE();
    void MostrarLiquidacion();
    void ConsultarCampo();
    // Dispatches a toolbar key word.
    void UtilTq1_click(const QString& palabra);
    void CmdGenerar_Click();
    void CmdComision_Click();
    // The unload steps (also what CERRAR runs); then the window closes.
    void Descargar();

    // BuscaIndex over the grid's table: the first column whose trimmed
    // header equals `nombre` without regard to case; 0 when none.
    int BuscaIndex(const QString& nombre) const;

    // ---- Controls (for main, the layout and tests) ---------------------------
    TxtCampo* TxtFields(int indice) const { return campos_.value(indice); }
    const QList<TxtCampo*>& Campos() const { return campos_; }
    QLabel* Etiqueta(int indice) const { return etiquetas_.value(indice); }
    QPushButton* CmdGenerar() const { return cmdGenerar_; }
    QPushButton* CmdComision() const { return cmdComision_; }
    QLabel* LblDatosLiquidacion() const { return lblDatosLiquidacion_; }
    // The unit's name after the unit field (empty while the field holds no
    // known unit).
    QLabel* LblNombreUnidad() const { return lblNombreUnidad_; }
    // The status bar's progress bar, shown while a long press works.
    QProgressBar* AvanceEstado() const { return avanceEstado_; }
    // The red line under the grid of a recorded settlement whose commissions
    // differ today from the recorded ones (hidden otherwise).
    QLabel* LblCambioCifras() const { return lblCambioCifras_; }
    QFrame* Frame1() const { return frame1_; }
    UtilTq& UtilTq1() const { return *utilTq1_; }
    TqDbGrid& TqDbGrid1() const { return *tqDbGrid1_; }
    BarraEstado& sbStatusBar() const { return *sbStatusBar_; }
    // The spreadsheet export REPORTE uses (made on first use).
    ModExportarExcel& Exportador();

    // ---- Screen state ------------------------------------------------------
    bool LiquidacionExistente() const { return liquidacionExistente_; }
    bool ValidacionGeneral() const { return validacionGeneral_; }
    int CampoActual() const { return campoActual_; }
    bool HuboError() const { return huboError_; }
    QString FechaDesde() const { return fechaDesde_; }
    QString FechaHasta() const { return fechaHasta_; }
    QString UnidadNegocio() const { return unidadNegocio_; }
    bool Descargada() const { return descargada_; }
    QString NumeroConfirmado() const { return numeroConfirmado_; }

    // Row indexes of the block CargarCPTE appended to the last listing
    // (-1 before any): the totals row, the first summary row ("TOTAL A
    // RENDIR") and the final "TOTAL A RENDIR" row.
    int FilaTotales() const { return filaTotales_; }
    // Whether a listing completed for exactly the header now shown (number
    // confirmed, unit, dates) of a settlement being prepared: what GRABAR
    // needs.
    bool ListadoVigente() const;
    // The "Planilla" command (F6): opens "Planilla de Datos" in a window of
    // its own on the listing shown (the same procedure call, the voucher as
    // key, totals of NETO, IVA, TOTAL and COMISION); without a listing on
    // screen the operator is told to list first.
    void AbrirPlanilla();
    // Ctrl+P: the print preview of the statement of the settlement on screen
    // (listed or recorded), from which the operator prints it or saves a
    // PDF; without a listing the operator is told to list first.
    void Imprimir();
    // The preview Imprimir last opened while it is open (nullptr otherwise).
    QPrintPreviewDialog* VistaPrevia() const { return vistaPrevia_; }
    // F1: the operator's guide in a window beside the screen (its
    // "Acerca de Corvan" names the version, engine, database and data folder).
    void AbrirAyuda();
    VentanaAyuda* Ayuda() const { return ayuda_; }
    // The datasheet last opened, nullptr before the first.
    frmPlanillaDatos* Planilla() const { return planilla_.get(); }

    // The label and amount columns of the summary block with the
    // procedure's columns in their own order.
    static constexpr int ColumnaEtiquetas = kColumnaEtiquetasBloque;
    static constexpr int ColumnaImportes = kColumnaImportesBloque;
    // Where the last block put its labels and amounts.
    int ColumnaEtiquetasBloque() const { return columnaEtiquetas_; }
    int ColumnaImportesBloque() const { return columnaImportes_; }
    // The settlement on screen (empty header before any listing).
    const Liquidacion& LiquidacionMostrada() const { return liquidacion_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    // FrmCorvan.cpp
    void CrearControles();
    void Distribuir();
    // Fits the window into the screen's available area (what the stored
    // geometry gave, or the default size), moving it inside when needed.
    void DentroDeLaPantalla();
    // The status-bar notice while a statement waits for another
    // workstation's lock; lets the screen repaint.
    void AvisoEspera(int milisegundos);
    // Whether the field is the last of the header's focus order.
    bool EsUltimoCampo(int indice) const;
    void TxtFields_GotFocus(int indice);
    void TxtFields_LostFocus(int indice);
    void TxtFields_KeyDown(int indice, int teclaVirtual, int shift, bool& consumida);
    void TxtFields_KeyPress(int indice, int& caracter);
    void Form_KeyDown(int teclaVirtual);
    void PasosDescarga();
    void AvisoValidacion(TxtCampo* campo, const QString& mensaje);
    void ActualizarConsulta(int indice);
    TxtCampo* Campo(const QString& dataField) const;
    QString Texto(const QString& dataField) const;
    // The number field's text when it is a settlement number (whole, one to
    // nine digits: what may be written unquoted into a statement), without
    // leading zeros; nullopt otherwise.
    std::optional<QString> NumeroLiquidacion() const;
    // FrmCorvanListado.cpp
    void AgregarFila(const QColor& color);
    void AgregarBloqueTotales();
    // The grid's reader of held rows: the settlement's rows.
    bool FilasParaLaGrilla(ResultadoRetenido& filas);
    void SinListado(const QString& motivo);
    // The header as a listing is compared with it: the normalised number,
    // the unit in four characters, the trimmed dates.
    struct Cabecera {
        QString numero, unidad, desde, hasta;
        bool operator==(const Cabecera&) const = default;
    };
    Cabecera CabeceraActual() const;
    // GRABAR enabled exactly while ListadoVigente.
    void ActualizarGrabar();
    // The red line under the grid when a recorded settlement's commissions
    // changed since it was recorded.
    void MostrarCambioCifras();
    // FrmCorvanComandos.cpp
    void Grabar();
    void Borrar();
    void Reporte();
    void MensajeEstado(const QString& texto);
    // What the status bar says after a recalculation that ran to its end.
    QString MensajeRecalculo(const ResultadoRecalculo& r);
    // What the status bar says of the recorded settlement on screen.
    QString LineaVista() const;
    // "0002 — AGENCIA RAFAELA" (the code alone when the name is unknown).
    static QString UnidadYNombre(const QString& unidad, const QString& nombre);
    // The unit's name after its field: `nombre` when given, else read.
    void MostrarNombreUnidad(const QString& unidad4, std::optional<QString> nombre = std::nullopt);

    ModGlobal& g_;
    FieldBinder fieldBinder_;
    std::unique_ptr<ModExportarExcel> exportar_;

    UtilTq* utilTq1_ = nullptr;
    QFrame* frame1_ = nullptr;
    QList<TxtCampo*> campos_;
    QList<QLabel*> etiquetas_;
    QPushButton* cmdGenerar_ = nullptr;
    QPushButton* cmdComision_ = nullptr;
    QLabel* lblDatosLiquidacion_ = nullptr;
    QLabel* lblNombreUnidad_ = nullptr;
    QString unidadDelNombre_;  // the unit (four characters) whose name the label shows
    QProgressBar* avanceEstado_ = nullptr;
    QLabel* lblCambioCifras_ = nullptr;
    TqDbGrid* tqDbGrid1_ = nullptr;
    std::unique_ptr<frmPlanillaDatos> planilla_;
    QPrintPreviewDialog* vistaPrevia_ = nullptr;
    VentanaAyuda* ayuda_ = nullptr;
    BarraEstado* sbStatusBar_ = nullptr;

    bool liquidacionExistente_ = false;
    bool validacionGeneral_ = false;
    int campoActual_ = 0;
    bool huboError_ = false;
    QString fechaDesde_, fechaHasta_, unidadNegocio_;
    // The number the screen's state was entered with (normalised): the free
    // number a new settlement is prepared under, or the recorded one shown;
    // empty in Proposal.
    QString numeroConfirmado_;
    int tamanioPagina_ = TamanioPagina;
    int filaTotales_ = -1;
    // The settlement shown, read once per listing (and again when the grid
    // reloads); the grid's generation of held rows the fingerprint was taken
    // from (-1 none); whether the grid has yet to take the rows just read.
    Liquidacion liquidacion_;
    int generacionTotales_ = -1;
    bool filasNuevas_ = false;
    // Whether the recorded settlement was read as its number was confirmed
    // (nullopt: not tried): the listing that follows shows it, or its
    // failure, without reading it again.
    std::optional<bool> liquidacionLeida_;
    // The fingerprint of the rows the block was worked out from, and the
    // header of the last listing that completed (none while a listing runs,
    // after one failed, and in the other states).
    HuellaListado huella_;
    std::optional<Cabecera> listado_;
    // The label and amount columns the block used on screen.
    int columnaEtiquetas_ = ColumnaEtiquetas, columnaImportes_ = ColumnaImportes;
    bool descargada_ = false;
};

}  // namespace corvan
