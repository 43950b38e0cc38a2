#pragma once
// TqDbGrid: the paged database grid a screen places on itself to browse the
// result of one SQL statement page by page: it counts the rows once, offers
// the pages in a selector, reads one page at a time through the program's
// DataAccess, shows it with a row-number column, lets the operator search,
// filter and order, change the page size and choose the columns, and
// remembers the column choice per user and program in TA_CONFIG_FORM.
//
// The statement analysis and the statements it sends are the plain functions
// of ConsultaGrilla.h; this class is the control around them. It has no
// connection of its own: everything goes through ModGlobal::Datos(), errors
// through ModGlobal::Formularios().MostrarError (retry 4 runs the failing
// step again, ignore 5 goes on, any other answer leaves the procedure), and
// pending events through ModGlobal::ProcesarEventos().
//
// Its methods are split over files by subject: TqDbGrid.cpp (creation,
// properties, layout, LoadTqDBGrid, inicializa, events), TqDbGridCarga.cpp
// (CargarCampos, CargarGrid, SincronizarControles, AsignarOrdinal,
// AjustarColumnas, highlight), TqDbGridPaginas.cpp (CargarPaginas, page
// changes, navigation, arrows at the page edges), TqDbGridBusqueda.cpp
// (search, menus, ordering images, page-size selector, the filter bar
// commands), TqDbGridColumnas.cpp (the column chooser procedure).

#include "ConsultaGrilla.h"
#include "DisenoGrilla.h"
#include "ErrorPrograma.h"
#include "ResultadoRetenido.h"
#include "TablaFlex.h"
#include "Valor.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
class QFrame;

namespace corvan {

class AlmacenDiseno;
struct CampoSonda;
class ModExportarExcel;
class ModGlobal;

// The inner edit box the host may use (hidden by inicializa, never filled by
// the grid). Raises its events to the grid, which forwards them.
class TxtEditGrilla : public QLineEdit {
    Q_OBJECT
public:
    explicit TxtEditGrilla(QWidget* parent = nullptr) : QLineEdit(parent) {}
signals:
    void GotFocus();
    void LostFocus();
    void Click();
    void DblClick();
    void KeyDown(int& teclaVirtual, int& shift);
    void KeyPress(int& caracter);
    void MouseDown(int boton, int shift, float x, float y);
protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

class TqDbGrid : public QWidget {
    Q_OBJECT

public:
    explicit TqDbGrid(ModGlobal& g, QWidget* parent = nullptr);
    ~TqDbGrid() override;

    // ---- Properties (each setter stores, then raises propiedadCambiada) ----
    QString SQL() const { return c_.SQL; }
    void FijarSQL(const QString& v);  // stored followed by one blank
    QString PrimaryKey() const { return c_.PrimaryKey; }
    void FijarPrimaryKey(const QString& v);
    qint16 Find() const { return c_.Find; }
    void FijarFind(qint16 v);    // also marks the search menu's entry
    qint16 Order() const { return c_.Order; }
    void FijarOrder(qint16 v);   // also marks the ordering menu's entry
    qint32 AlignCommandBar() const { return alignCommandBar_; }
    void FijarAlignCommandBar(qint32 v);
    qint32 AlignFilterBar() const { return alignFilterBar_; }
    void FijarAlignFilterBar(qint32 v);
    qint32 PageSize() const { return c_.PageSize; }
    void FijarPageSize(qint32 v);
    bool AnchoColFijo() const { return anchoColFijo_; }
    void FijarAnchoColFijo(bool v);
    QString CamposSel() const { return c_.CamposSel; }
    void FijarCamposSel(const QString& v);
    QString Campos() const { return c_.Campos; }
    void FijarCampos(const QString& v);
    QString OrdinalSel() const { return ordinalSel_; }
    void FijarOrdinalSel(const QString& v);
    bool Columnas() const { return columnas_; }
    void FijarColumnas(bool v);
    bool OcultarOrdenar() const { return ocultarOrdenar_; }
    void FijarOcultarOrdenar(bool v);
    QString OrderBy() const { return c_.OrderBy; }
    void FijarOrderBy(const QString& v);
    qint16 OrdenSent() const { return c_.OrdenSent; }
    void FijarOrdenSent(qint16 v);
    qint16 FormatDate() const { return formatDate_; }
    void FijarFormatDate(qint16 v);
    // Reading returns pConnString. Writing connects the program's DataAccess
    // with the value when it is not connected; the value is not kept.
    QString ConString() const { return pConnString; }
    void FijarConString(const QString& v);
    qint16 PaginaActual() const { return paginaActual_; }
    qint16 UltimaPagina() const { return ultimaPagina_; }

    // The stored design values (host's design store).
    void LeerDiseno(const AlmacenDiseno& almacen);
    void GrabarDiseno(AlmacenDiseno& almacen) const;

    // ---- Public members ----------------------------------------------------
    // The inner table and edit box, set at creation.
    TablaFlex& MsFlexGrid() const { return *tablaFlex_; }
    TxtEditGrilla& TxtEdit() const { return *txtEdit_; }
    QString pConnString;
    bool pColorIntercalado = false;     // shade every second data row
    bool pPintaFilaSel = false;         // highlight the current cell

    // ---- Methods -----------------------------------------------------------
    void LoadTqDBGrid();
    void inicializa();
    QString EquiCampo(const QString& campo, bool equivalencia) const;
    void LeerCampos();
    void GrabaCampos();
    void CargarCampos();
    void CargarPaginas();
    void CargarPagina(qint16 cual);
    void CargarGrid();
    void AsignarOrdinal();
    // The widths of the data columns after a load (and on "AJUSTACOL").
    virtual void AjustarColumnas();
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();

    // ---- Read-only views of the internal state (for hosts and tests) -------
    const ConsultaGrilla& Consulta() const { return c_; }
    QString Tabla() const { return tabla_; }
    QString CamposCompletos() const { return camposCompletos_; }
    QString CamposElegidos() const { return camposElegidos_; }
    QString ColumnasFecha() const { return columnasFecha_; }
    qint32 TotalRegistros() const { return totalRegistros_; }
    QString Filtro() const { return c_.Filtro; }
    QString SQLConteo() const { return sqlConteo_; }

    // Sub-controls by their names, for hosts and tests that drive them.
    QPushButton* cmdPrimero() const { return cmdPrimero_; }
    QPushButton* cmdAnterior() const { return cmdAnterior_; }
    QPushButton* cmdSiguiente() const { return cmdSiguiente_; }
    QPushButton* cmdUltimo() const { return cmdUltimo_; }
    QPushButton* cmdColumnas() const { return cmdColumnas_; }
    QPushButton* CmdCancel() const { return cmdCancel_; }
    QComboBox* cboPagSelect() const { return cboPagSelect_; }
    QComboBox* CboRegistros() const { return cboRegistros_; }
    QComboBox* CboFiltroCampo() const { return cboFiltroCampo_; }
    QLineEdit* txtBuscar() const { return txtBuscar_; }
    QLabel* lblPaginas() const { return lblPaginas_; }
    QStatusBar* StatusBar1() const { return statusBar1_; }
    // Panel 1 of the status bar (the ordering in force, in words).
    QLabel* PanelEstado1() const { return panelOrden_; }
    // The mark beside it while a search filters the rows ("Filtro: ZCTA —
    // 9 de 86 comprobantes"); hidden without a filter.
    QLabel* PanelFiltro() const { return panelFiltro_; }
    // What the rows are called in that mark ("registros" by default).
    void FijarNombreFilas(const QString& nombre) { nombreFilas_ = nombre; }
    // Whether a search filters the rows shown.
    bool HayFiltro() const;
    QProgressBar* Pbar() const { return pbar_; }
    QToolBar* Toolbar1() const { return toolbar1_; }
    QToolBar* Toolbar2() const { return toolbar2_; }
    QMenu* MenuBuscar() const { return menuBuscar_; }
    QMenu* MenuOrden() const { return menuOrden_; }
    QLabel* ImgOrdenN() const { return imgOrdenN_; }
    QLabel* ImgOrdenAsc() const { return imgOrdenAsc_; }
    QLabel* ImgOrdenDesc() const { return imgOrdenDesc_; }
    QFrame* FrmComandos() const { return frmComandos_; }
    QFrame* FrmFiltros() const { return frmFiltros_; }

    // Runs a Toolbar1 command by its key: "BUSCAR", "ACTUALIZAR",
    // "AJUSTACOL", "Excel".
    void ComandoFiltro(const QString& clave);

    // ---- Held rows and the host's footer -------------------------------------
    // A statement the server cannot page (a procedure call, "exec ...") is
    // run once per load (and again by ACTUALIZAR); its rows are held and the
    // count, the pages, both search modes, the ordering, the column choice
    // and the page size work over them.
    bool FilasRetenidas() const { return retenida_; }
    // Holds the rows of any statement, as for a procedure call (for a host
    // whose key does not tell the statement's rows apart, so that paging on
    // the server would drop or repeat rows). Read by LoadTqDBGrid.
    void FijarRetenerFilas(bool v) { retenerFilas_ = v; }
    // The name the user's column choice is stored under in TA_CONFIG_FORM
    // ("@TQDBGRID" by default): grids of different kinds keep their own.
    QString NombrePreferencia() const { return nombrePreferencia_; }
    void FijarNombrePreferencia(const QString& nombre) { nombrePreferencia_ = nombre; }
    // Where held rows come from: when given, every read of held rows (the
    // load, "Actualizar") asks the host instead of running the statement;
    // false from it leaves the grid without rows. The host that has read
    // the rows already hands them over instead of having them read twice.
    void FijarLectorRetenido(std::function<bool(ResultadoRetenido&)> lector) { lectorRetenido_ = std::move(lector); }
    const ResultadoRetenido& Retenido() const { return retenido_; }
    // Grows by one every time the held rows are read again.
    int GeneracionRetenida() const { return generacionRetenida_; }
    // The host's rows under the data (a totals block): run after every load
    // of a page, once the data rows and their numbers are in the table; the
    // columns are fitted afterwards, so they fit the footer too. Footer rows
    // are never searched, ordered or numbered. Empty: no footer.
    void FijarPie(std::function<void()> pie) { pie_ = std::move(pie); }
    // Data rows of the table (header and footer rows aside).
    int FilasDatos() const { return filasDatos_; }
    // The text a value shows as in the table: amounts with the currency's
    // decimals and the thousands separator, whole numbers as they are, dates
    // and texts as read.
    QString TextoDeValor(const Valor& v) const;

    // Replaces what the "Excel" button runs with SQLConteo; by default the
    // spreadsheet export of the query's rows (ModExportarExcel::ExportarConsulta
    // with preview).
    // The export the "Excel" button uses by default (made on first use).
    ModExportarExcel& Exportador();
    void FijarExportadorConsulta(std::function<void(const QString& sqlConteo)> f) {
        exportadorConsulta_ = std::move(f);
    }

signals:
    void propiedadCambiada(const QString& nombre);
    void PaginaCargada(qint16& pagina);
    void ColumnasAjustadas();
    void MsFlexGridClick();
    void MsFlexGridDblClick();
    void MsFlexGridGotFocus();
    void MsFlexGridLostFocus();
    void MsFlexGridEnterCell();
    void MSFlexGridLeaveCell();
    void MSFlexGridRowColChange();
    void MSFlexGridKeyDown(int& teclaVirtual, int& shift);
    void MSFlexGridKeyUp(int& teclaVirtual, int& shift);
    void MSFlexGridKeyPress(int& caracter);
    void MSFlexGridMouseDown(int boton, int shift, float x, float y);
    void txtEditChange();
    void txtEditClick();
    void txtEditDblClick();
    void txtEditGotFocus();
    void txtEditLostFocus();
    void txtEditKeyDown(int& teclaVirtual, int& shift);
    void txtEditKeyPress(int& caracter);
    void txtEditMouseDown(int boton, int shift, float x, float y);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // ---- Steps a derived grid replaces -------------------------------------
    // Each default is this grid's own behaviour.
    // Places the table and the bars (on resize and when an alignment changes).
    virtual void Distribuir();
    // The "Columnas" button: the column chooser.
    virtual void ElegirColumnas();
    // Applies a choice as the chooser hands it over (the bracketed names
    // with the key last, "" for every column; the list positions): the new
    // field lists from a probe of the chosen columns, the choice stored for
    // the user when the "Columnas" button is shown, the page loaded again.
    void AplicarColumnas(const QString& gCamposSel, const QString& gOrdinalSel);
    // "Restablecer": every column in the statement's order; the stored
    // choice is cleared (when the "Columnas" button is shown) and the page
    // loaded again.
    void RestablecerColumnas();
    // gCampos for a chooser: every column, the key's entry last.
    QString CamposParaElChooser() const;
    // A key on the table, after the host has seen it: page turning at the
    // edges, sideways steps over hidden columns. Setting the key to 0 drops it.
    virtual void TeclaEnTabla(int& teclaVirtual, int& shift);
    // Whether the field lists read numeric and currency columns as
    // two-decimal numbers (dates are always read as text).
    virtual bool ConvierteNumeros() const { return true; }
    // Whether the current cell and the inner edit box are highlighted
    // (pPintaFilaSel, the edit box's colours).
    virtual bool ResaltaCeldas() const { return true; }
    // The "Excel" button.
    virtual void ExportarExcel();
    // Runs after every page load once the data rows carry their numbers and
    // colours, before the host's footer.
    virtual void DespuesDeNumerar() {}

    ModGlobal& Global() const { return g_; }
    // Runs one step of a procedure that traps its failures: a failing step
    // goes to MostrarError; retry (4) runs it again, ignore (5) returns true
    // (go on with the next step), any other answer returns false (leave).
    bool Atrapar(const std::function<ErrorPrograma()>& paso);

private:
    // TqDbGrid.cpp
    void CrearControles();
    // The design values as they stand.
    DisenoGrilla DisenoActual() const;
    void ColorearEdicion(bool conFoco);
    // The last failure of the program's DataAccess, for MostrarError.
    ErrorPrograma ErrorDeDatos() const;
    // TqDbGridCarga.cpp
    void SincronizarControles();
    void ResaltarCelda();
    // The page is in the table: numbers, footer, widths, the view at the
    // first column, PaginaCargada.
    void TerminarCarga();
    // TqDbGridRetenida.cpp
    // Runs the statement once and holds its rows; false when the operator
    // left through the error dialog (or ignored it: nothing is held).
    bool LeerRetenido();
    // The held columns the table shows, in order (the column choice, the
    // key last; every column without one).
    std::vector<int> ColumnasVisibles() const;
    void CargarCamposRetenidos();
    void CargarGridRetenido();
    void OrdenarRetenido();
    void BuscarEnRetenido(const QString& campo, bool todos, const QString& texto);
    std::vector<CampoSonda> SondaRetenida(const QString& elegidos) const;
    // TqDbGridPaginas.cpp
    void MostrarPagina();
    void PaginaElegida(int indice);
    void IrPrimera();
    void IrAnterior();
    void IrSiguiente();
    void IrUltima();
    void PedirCancelacion();
    // TqDbGridBusqueda.cpp
    void BuscarTexto();
    void ElegirBusqueda(int entrada);
    void ElegirOrden(int entrada);
    void MarcarMenu(QMenu* menu, int entrada);
    // The typed page size, on Enter or when the field loses the focus.
    void VerificarTamanioPagina(bool alSalir = false);
    void TamanioElegido(int indice);
    void ImgOrdenN_Click();
    // The filter mark as the rows now stand.
    void MostrarFiltro();

    ModGlobal& g_;
    TablaFlex* tablaFlex_ = nullptr;
    TxtEditGrilla* txtEdit_ = nullptr;
    ConsultaGrilla c_;
    qint32 alignCommandBar_ = 2;
    qint32 alignFilterBar_ = 1;
    bool anchoColFijo_ = false;
    QString ordinalSel_;
    bool columnas_ = false;
    bool ocultarOrdenar_ = false;
    qint16 formatDate_ = 103;
    qint16 paginaActual_ = 1;
    qint16 ultimaPagina_ = 0;

    QString tabla_;
    QString camposCompletos_;
    QString camposElegidos_;
    QString columnasFecha_;
    qint32 totalRegistros_ = 0;
    QString sqlConteo_;
    bool cancelarCarga_ = false;
    bool sinRecarga_ = false;
    int teclasArriba_ = 0;
    int teclasAbajo_ = 0;

    ResultadoRetenido retenido_;
    bool retenida_ = false;
    bool retenerFilas_ = false;
    int generacionRetenida_ = 0;
    bool ordenPedido_ = false;  // an ordering image was clicked since the last load
    std::function<void()> pie_;
    std::function<bool(ResultadoRetenido&)> lectorRetenido_;
    QString nombrePreferencia_ = QStringLiteral("@TQDBGRID");
    QStringList conocidas_;  // held columns when the stored choice was made ("" none known)
    int filasDatos_ = 0;
    qint16 paginaMostrada_ = 1;  // the page whose rows the table holds
    int columnaAntes_ = 1;       // the current column when a load began

    std::function<void(const QString&)> exportadorConsulta_;
    std::unique_ptr<ModExportarExcel> exportador_;

    QFrame* frmComandos_ = nullptr;
    QFrame* frmFiltros_ = nullptr;
    QLabel* lblPagSelect_ = nullptr;
    QComboBox* cboPagSelect_ = nullptr;
    QPushButton* cmdPrimero_ = nullptr;
    QPushButton* cmdAnterior_ = nullptr;
    QPushButton* cmdSiguiente_ = nullptr;
    QPushButton* cmdUltimo_ = nullptr;
    QPushButton* cmdColumnas_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QToolBar* toolbar1_ = nullptr;
    QToolBar* toolbar2_ = nullptr;
    QMenu* menuBuscar_ = nullptr;
    QMenu* menuOrden_ = nullptr;
    QLabel* imgOrdenN_ = nullptr;
    QLabel* imgOrdenAsc_ = nullptr;
    QLabel* imgOrdenDesc_ = nullptr;
    QLabel* lblPaginas_ = nullptr;
    QComboBox* cboRegistros_ = nullptr;
    QComboBox* cboFiltroCampo_ = nullptr;
    QLineEdit* txtBuscar_ = nullptr;
    QStatusBar* statusBar1_ = nullptr;
    QLabel* panelOrden_ = nullptr;
    QLabel* panelFiltro_ = nullptr;
    QString nombreFilas_ = QStringLiteral("registros");
    QStringList textosFiltro_;  // the searched texts of a filter on the server's rows
    QProgressBar* pbar_ = nullptr;
    bool distribuido_ = false;
    bool verificandoTamanio_ = false;  // a refusal's message box took the focus  // the designed positions have been applied once
};

}  // namespace corvan
