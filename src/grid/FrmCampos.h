#pragma once
// FrmCampos: the grid's column chooser. A small modal window listing the
// columns of the grid's statement, each with a check box; the operator ticks
// the columns to show, orders them with two arrow images and applies. The
// key column is never offered: the last column of the list the grid hands
// over is taken out as the key and always added at the end of the choice.
//
// The grid sets gCampos, gCamposSel and gOrdinalSel, shows the window
// modally (exec) and reads gCamposSel, gOrdinalSel, gCamposOrden and
// Cancelar once it is hidden. The list logic (building the entries when the
// window opens, turning the entries into the choice, the grid's SELECT list
// from the probe of the choice) is kept in plain functions below, which the
// window calls.

#include <QDialog>
#include <QString>

#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace corvan {

// ---- List logic ------------------------------------------------------------

// One entry of the chooser's list: a column name without brackets.
struct EntradaColumna {
    QString texto;
    bool marcada = false;
    bool operator==(const EntradaColumna&) const = default;
};

// The list the window opens with and the entry it took out as the key.
struct ListaColumnas {
    std::vector<EntradaColumna> entradas;
    QString columnaClave;  // "" when the list came out empty
};

// gCampos for the grid's CamposCompletos: every ", " and every "," turned
// into "|", then one "|" appended ("[A],[B], [C]" -> "[A]|[B]|[C]|").
QString CamposParaElegir(const QString& camposCompletos);

// The list of every column with the key's entry moved to the end, where the
// chooser takes the key from (a statement that returns its key in the middle,
// as a procedure may, would otherwise lose its last column as "the key").
// Entries are compared by name without brackets or case; a list without the
// key is returned as it is.
QString ClaveAlFinal(const QString& camposCompletos, const QString& clave);

// The entries of a window that opens with these variables: first the
// previous choice, ticked and in its order (one entry per "|"-ended piece of
// gOrdinalSel, each cut from the front of gCamposSel at its first ","; only
// the number of pieces is used, not the positions they hold); then, unticked
// and in gCampos order, every piece of gCampos that does not occur in
// gCamposSel (exact letter case) or that equals what the first step left of
// gCamposSel. Finally the last entry is taken out as the key.
//
// When gCamposSel runs out of "," before gOrdinalSel runs out of pieces, the
// rest of gCamposSel is the last ticked entry and nothing is left over.
ListaColumnas ArmarListaColumnas(const QString& gCampos, const QString& gCamposSel, const QString& gOrdinalSel);

// What applying the window gives.
struct EleccionColumnas {
    // "[" + name + "]" of the ticked entries joined by ", ", then ", [" +
    // key + "]"; "" when nothing is ticked.
    QString gCamposSel;
    // 1-based list positions of the ticked entries joined by "|", followed
    // by "|"; "" when nothing is ticked.
    QString gOrdinalSel;
    // Every entry in list order, ticked or not, in the gCamposSel form, the
    // key last.
    QString gCamposOrden;
};
EleccionColumnas AplicarEleccion(const std::vector<EntradaColumna>& entradas, const QString& columnaClave);

// A field of the probe the grid opens on the chosen columns.
struct CampoSonda {
    QString nombre;
    int tipoAdo = 0;
};

// The grid's lists for a choice.
struct SeleccionGrilla {
    QString camposSel;       // the SELECT list: dates converted with the date style
    QString camposElegidos;  // the bracketed names
};

// The grid's CamposSel and CamposElegidos from the probe's fields: every
// field but the last (the key's place) in order, dates (ADO 135) as
// " CONVERT(NVARCHAR,[n],style) AS [n]", the others as "[n]"; then the key
// (primaryKey, "ID" when it is ""), unbracketed, at the end of both. An empty
// probe gives the key alone.
SeleccionGrilla ArmarSeleccion(const std::vector<CampoSonda>& campos, const QString& primaryKey, qint16 formatDate);

// ---- The window --------------------------------------------------------------

// The arrow and close images of the window, drawn with QPainter. A click
// (press and release over the image) raises Click; pointer movement over it
// raises Movido.
class ImagenFrmCampos : public QWidget {
    Q_OBJECT
public:
    enum class Dibujo { Sube, Baja, Cerrar };
    ImagenFrmCampos(Dibujo dibujo, QWidget* parent);
signals:
    void Click();
    void Movido();
protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
private:
    Dibujo dibujo_;
    bool presionada_ = false;
};

class FrmCampos : public QDialog {
    Q_OBJECT

public:
    explicit FrmCampos(QWidget* parent = nullptr);
    ~FrmCampos() override;

    // Set by the grid before the window opens, read after it is hidden.
    QString gCampos;
    QString gCamposSel;
    QString gOrdinalSel;
    QString gCamposOrden;
    bool Cancelar = false;
    // True when the window was left with "Restablecer": every column, in the
    // statement's order (the stored choice is cleared).
    bool Restablecer = false;

    // The entry taken out of the list as the key when the window opened.
    QString ColumnaClave() const { return columnaClave_; }

    // The window's controls by their names.
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QListWidget* LstLista() const { return lstLista_; }
    ImagenFrmCampos* ImgSube() const { return imgSube_; }
    ImagenFrmCampos* ImgBaja() const { return imgBaja_; }
    QPushButton* CmdAll() const { return cmdAll_; }
    QPushButton* CmdAplica() const { return cmdAplica_; }
    QPushButton* CmdRestablecer() const { return cmdRestablecer_; }
    ImagenFrmCampos* ImgCancelar() const { return imgCancelar_; }
    QFrame* Shape1() const { return shape1_; }
    // The highlight square's style: 1 drawn, 0 cleared.
    int EstiloShape1() const;

    // The entries as the list shows them now.
    std::vector<EntradaColumna> Entradas() const;

    // Opening: fills the list from gCampos, gCamposSel and gOrdinalSel. Runs
    // by itself the first time the window is shown.
    void CargarLista();

    // The window's actions.
    void CmdAplica_Click();
    void CmdAll_Click();
    void CmdRestablecer_Click();
    void ImgCancelar_Click();
    void ImgSube_Click();
    void ImgBaja_Click();

    // Esc leaves without applying, as the close image does.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Resaltar(bool si);
    void AgregarEntrada(int fila, const QString& texto, bool marcada);

    QString columnaClave_;
    bool cargada_ = false;

    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QListWidget* lstLista_ = nullptr;
    ImagenFrmCampos* imgSube_ = nullptr;
    ImagenFrmCampos* imgBaja_ = nullptr;
    QPushButton* cmdAll_ = nullptr;
    QPushButton* cmdAplica_ = nullptr;
    QPushButton* cmdRestablecer_ = nullptr;
    QFrame* shape1_ = nullptr;
    ImagenFrmCampos* imgCancelar_ = nullptr;
};

}  // namespace corvan
