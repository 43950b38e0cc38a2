#pragma once
// BarraEstado: a status bar made of keyed panels. Each panel is a label
// (PanelEstado) with a text and a tooltip, found by its key; keys are
// compared without regard to case. The panels sit in the order they were
// added; one of them may stretch to take the room the others leave.
//
// The main screen's bar (BarraEstado::Principal) holds the panels MENSAJE,
// SERVER, USUARIO, BASEDEDATOS, CAJA, VERSION and FECHA; ModGlobal's
// MostrarEstado writes all of them but FECHA, which shows today's date by
// itself.

#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <functional>

namespace corvan {

// One panel of the bar. Its text is plain (never read as markup) and, when
// it does not fit, is shown cut with an ellipsis; text() always returns the
// whole text.
class PanelEstado : public QLabel {
    Q_OBJECT
public:
    // anchoMinimo / anchoMaximo: the panel's width in characters of the
    // panel's font (average digit width); anchoMaximo 0 lets it grow with
    // its text without limit.
    PanelEstado(const QString& clave, int anchoMinimo, int anchoMaximo, QWidget* parent = nullptr);

    QString Clave() const { return clave_; }
    int AnchoMinimo() const { return anchoMinimo_; }
    int AnchoMaximo() const { return anchoMaximo_; }

    // True when the whole text fits in the panel as it is laid out now.
    bool TextoCompletoVisible() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    int Pixeles(int caracteres) const;

    QString clave_;
    int anchoMinimo_;
    int anchoMaximo_;
};

// A panel whose text is today's date, read from `fechaDeHoy` (a function
// giving the date already formatted) whenever the panel is shown or
// repainted, so a screen left open past midnight shows the new day at its
// next repaint.
class PanelFecha : public PanelEstado {
    Q_OBJECT
public:
    PanelFecha(const QString& clave, std::function<QString()> fechaDeHoy, QWidget* parent = nullptr);

    // Reads the date again.
    void ActualizarFecha();

protected:
    void showEvent(QShowEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    std::function<QString()> fechaDeHoy_;
};

class BarraEstado : public QStatusBar {
    Q_OBJECT
public:
    explicit BarraEstado(QWidget* parent = nullptr);

    // The main screen's bar: MENSAJE (stretches, shows the progress
    // messages), SERVER, USUARIO, BASEDEDATOS, CAJA, VERSION and FECHA.
    // fechaDeHoy gives the date panel's text; when empty the panel shows the
    // system's date in the operator's short date form.
    static BarraEstado* Principal(QWidget* parent = nullptr, std::function<QString()> fechaDeHoy = {});

    // Adds a panel after the existing ones and returns it; nullptr (and
    // nothing added) when the key is blank or already taken. estira: the
    // panel takes the room the others leave. Widths as in PanelEstado.
    PanelEstado* AgregarPanel(const QString& clave, int anchoMinimo = 8, int anchoMaximo = 0, bool estira = false);
    // Adds a date panel (see PanelFecha); nullptr as for AgregarPanel.
    PanelFecha* AgregarPanelFecha(const QString& clave, std::function<QString()> fechaDeHoy = {});

    // The panel with this key; nullptr when there is none.
    PanelEstado* Panel(const QString& clave) const;
    // The keys in the order of the panels.
    QStringList Claves() const;

private:
    bool ClaveLibre(const QString& clave) const;
    void Colocar(PanelEstado* panel, bool estira);
};

}  // namespace corvan
