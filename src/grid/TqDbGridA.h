#pragma once
// TqDbGridA: the paged grid with a totals row under named columns, an
// optional final figure that combines those totals, and a printable HTML
// view of its table shown in a print preview. It is a TqDbGrid (same
// properties, paging, loading, search, ordering and column preferences)
// whose differing steps are its own: numeric columns are read as they come,
// the column named "ID" is hidden and the free width is spread over the
// others, the current cell is not highlighted, Right and Left get no special
// treatment while a letter or digit typed on the table starts the search
// text, the layout is fixed, and "Excel" exports the table's cells (totals
// included).
//
// The arithmetic of the totals and the text of the view are the plain
// functions of TotalesGrilla.h and VistaPreviaHtml.h.

#include "TqDbGrid.h"

#include <QTextDocument>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QListWidget;
class QPrinter;
class QPushButton;
class QToolBar;
class QToolButton;

namespace corvan {

class TqDbGridA : public TqDbGrid {
    Q_OBJECT

public:
    explicit TqDbGridA(ModGlobal& g, QWidget* parent = nullptr);
    ~TqDbGridA() override;

    // ---- Totals (set by the host before loading) ----------------------------
    // Captions of the columns to total, separated by ",".
    QString pCamposTotalizar;
    // After the totals row, add the final-figure row.
    bool gTotalFinal = false;
    // Captions whose totals enter the final figure; "" is pCamposTotalizar's
    // list, and when that is "" too, "Importe".
    QString gCamposSum;
    // "+", "-", "*" or "/"; "" is read (and written back) as "+".
    QString gOperacion;
    // The column that receives the final figure; "" is read (and written
    // back) as the header of column 2.
    QString gColumnaTotalF;
    // The legend beside the final figure; "" is read as "Saldo".
    QString gLeyendaTot;
    // Background of the final figure's cells, a colour number (red + 256
    // green + 65536 blue); 0 is read (and written back) as 16776960.
    qint32 gColorTot = 0;
    // Paint the whole final-figure row.
    bool gPintarFila = false;

    // Appends the final-figure row under the table's last row.
    void TotalizadorFinal();

    // ---- Printable view -----------------------------------------------------
    // Writes the view of `grilla` to a new .htm file in the temporary folder,
    // loads it into the document and opens the print preview.
    void VistaPreviaGrid(const TablaCeldas& grilla);
    // Opens the print preview of the document.
    void PreviaFinal();
    QString getCabeceraHTML(const QString& titulo, bool marcos) const;
    // The last view's file ("" before the first) and its document.
    QString ArchivoVista() const { return archivoVista_; }
    QTextDocument& DocumentoVista() { return documento_; }
    // Prints the document on `printer` (the preview's paint request).
    void ImprimirVista(QPrinter* printer);

    // ---- Record toolbar ------------------------------------------------------
    // Toolbar3's buttons, in order: "NUEVO", "MAPA", "MAIL", "HOJARUTA",
    // "SOBRE", "Configurar", "SALIR". Their commands are the host's: a click
    // (or F3 for the first) only raises Toolbar3Click; "SALIR" also closes
    // the window the grid is on.
    QToolBar* Toolbar3() const { return toolbar3_; }
    // The keys of the commands the host carries out. Every other button but
    // "SALIR" stays disabled, its tooltip saying it is not available here,
    // so that no button is pressed for nothing. None by default.
    void FijarComandosAtendidos(const QStringList& claves);
    QStringList ComandosAtendidos() const { return atendidos_; }
    // Each shows or hides one button of Toolbar3 (1 to 6); all start true.
    bool NuevoEnabled() const { return habilitados_[0]; }
    void FijarNuevoEnabled(bool v) { FijarBoton3(0, v); }
    bool MapaEnabled() const { return habilitados_[1]; }
    void FijarMapaEnabled(bool v) { FijarBoton3(1, v); }
    bool MailEnabled() const { return habilitados_[2]; }
    void FijarMailEnabled(bool v) { FijarBoton3(2, v); }
    bool GuiaEnabled() const { return habilitados_[3]; }
    void FijarGuiaEnabled(bool v) { FijarBoton3(3, v); }
    bool SobreEnabled() const { return habilitados_[4]; }
    void FijarSobreEnabled(bool v) { FijarBoton3(4, v); }
    bool ConfigEnabled() const { return habilitados_[5]; }
    void FijarConfigEnabled(bool v) { FijarBoton3(5, v); }

    // ---- Column chooser inside the control ---------------------------------
    // The frame the "Columnas" button shows: a list whose selected entries
    // are the columns to show, in list order, and its buttons.
    QFrame* FrmSelCol() const { return frmSelCol_; }
    QListWidget* LstCampos() const { return lstCampos_; }
    QPushButton* cmdAplicar() const { return cmdAplicar_; }
    QPushButton* cmdTodos() const { return cmdTodos_; }
    QPushButton* CmdCancelarSel() const { return cmdCancelarSel_; }
    QPushButton* CmdRestablecer() const { return cmdRestablecer_; }
    QToolButton* ImgSubir() const { return imgSubir_; }
    QToolButton* ImgBajar() const { return imgBajar_; }
    // The columns as the chooser had them when it opened: gCampos, the
    // previous choice and its positions.
    QString gCampos;
    QString gCamposSel;
    QString gOrdinalSel;

    // ---- Actions combo -------------------------------------------------------
    // "", "Asignar Vendedor", "Asignar Zona": a choice assigns a vendor or a
    // zone (picked from a list) to the accounts of the marked rows (rows
    // with their column-2 cell selected, by the column headed "CODIGO") in
    // MA_CUENTASADIC, then refreshes the grid. Shown only while the grid's
    // key is an account's ("CODIGO") and the rows have that column: on any
    // other statement there is no account to assign to.
    QComboBox* cmbAccion() const { return cmbAccion_; }
    // The codes of the marked rows, in row order.
    QStringList CodigosMarcados() const;

    // The hint the search box shows when it holds no text of the operator's.
    static QString PistaBusqueda() { return QStringLiteral("Ingrese el texto a buscar..."); }

    // The index of the first column from 1 on whose trimmed header equals
    // the name, without regard to case; 0 when none does.
    qint16 queCol(const QString& nombre) const;

    // Hides the column headed "ID", fits the others to their longest text
    // and spreads the free width over them.
    void AjustarColumnas() override;

signals:
    // A button of Toolbar3 was clicked (its data is its key).
    void Toolbar3Click(QAction* boton);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void Distribuir() override;
    void TeclaEnTabla(int& teclaVirtual, int& shift) override;
    bool ConvierteNumeros() const override { return false; }
    bool ResaltaCeldas() const override { return false; }
    void ElegirColumnas() override;
    void ExportarExcel() override;
    void DespuesDeNumerar() override;

private:
    QStringList Encabezados() const;
    void Totalizar();
    // TqDbGridAComandos.cpp
    void CrearComandos();
    void FijarBoton3(int indice, bool visible);
    void MostrarPista();
    void BuscarDesdeCaja();
    void ColorearBusqueda();

    // TqDbGridAAcciones.cpp
    void CrearAcciones();
    void AccionElegida(const QString& accion);

    // TqDbGridASeleccion.cpp
    void CrearSeleccion();
    void AplicarSeleccion();
    void MoverEntrada(int paso);

    QToolBar* toolbar3_ = nullptr;
    QComboBox* cmbAccion_ = nullptr;
    QFrame* frmSelCol_ = nullptr;
    QListWidget* lstCampos_ = nullptr;
    QPushButton* cmdAplicar_ = nullptr;
    QPushButton* cmdTodos_ = nullptr;
    QPushButton* cmdCancelarSel_ = nullptr;
    QPushButton* cmdRestablecer_ = nullptr;
    QToolButton* imgSubir_ = nullptr;
    QToolButton* imgBajar_ = nullptr;
    bool habilitados_[6] = {true, true, true, true, true, true};
    QStringList atendidos_;

    QString archivoVista_;
    QTextDocument documento_;
    bool distribuidaA_ = false;
};

}  // namespace corvan
