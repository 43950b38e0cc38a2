/*
 * Builds and runs a modal, frameless column chooser for the grid, along with the pure helpers
 * behind it. ArmarListaColumnas turns the grid's strings into ticked and unticked list entries
 * when the list is loaded, which happens at the first show. AplicarEleccion turns the entries back
 * into the grid's strings when the operator applies. ArmarSeleccion builds the grid's SELECT lists
 * from a probe. The window lays out its controls in twips converted by Px, moves entries with two
 * painted arrow images, and shows a highlight square while the pointer moves over the painted
 * close image. Only the apply, all and reset buttons write the public strings back; leaving by Esc
 * or the close image sets Cancelar and leaves them as they were.
 */
#include "FrmCampos.h"

#include "TablaCeldas.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace corvan {

namespace {

const QChar kBarra = QLatin1Char('|');

QString Corchetes(const QString& nombre) { return QLatin1Char('[') + nombre + QLatin1Char(']'); }

// Removes every bracket anywhere in the text, not just at its ends, so "[A]" and "A" compare equal
// once trimmed.
QString SinCorchetes(QString t) { return t.remove(QLatin1Char('[')).remove(QLatin1Char(']')); }

// Appends `entrada` to `lista`, after `separador` unless the list is empty.
void Sumar(QString& lista, const QString& separador, const QString& entrada) {
    if (!lista.isEmpty()) lista += separador;
    lista += entrada;
}

// The "|"-ended pieces of a text: "a|b|c" gives "a" and "b".
QStringList PiezasCerradas(const QString& texto) {
    QStringList piezas = texto.split(kBarra);
    // The piece after the last bar is dropped, so a text that does not end in "|" loses its tail,
    // and "" gives an empty list rather than one empty piece.
    piezas.removeLast();
    return piezas;
}

// The window's layout is drawn in twips.
int Px(int twips) { return qRound(static_cast<double>(twips) / TwipsPorPixel); }
// Each of the four twip values is rounded to pixels on its own, so a right edge may differ by a
// pixel from Px(left + width).
QRect Rect(int left, int top, int width, int height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }

}  // namespace

QString CamposParaElegir(const QString& camposCompletos) {
    QString t = camposCompletos;
    // ", " first: replacing "," first would leave the blank in the piece.
    t.replace(QStringLiteral(", "), QString(kBarra));
    t.replace(QLatin1Char(','), kBarra);
    // The closing bar makes every piece "|"-ended, as PiezasCerradas expects: "[A],[B]" gives
    // "[A]|[B]|".
    return t + kBarra;
}

QString ClaveAlFinal(const QString& camposCompletos, const QString& clave) {
    // Brackets and blanks are stripped from the key, so "[ID]", " ID" and "ID" all find the same
    // entry.
    const QString buscada = SinCorchetes(clave).trimmed();
    if (buscada.isEmpty()) return camposCompletos;
    QStringList piezas = camposCompletos.split(QLatin1Char(','));
    for (QString& p : piezas) p = p.trimmed();
    qsizetype donde = -1;
    // The loop does not stop at the first match, so with duplicates the last matching entry is the
    // one moved.
    for (qsizetype i = 0; i < piezas.size(); ++i)
        if (SinCorchetes(piezas[i]).trimmed().compare(buscada, Qt::CaseInsensitive) == 0) donde = i;
    // Both early returns give back the input unchanged. Only a move rebuilds the text, with
    // trimmed pieces joined by ", " whatever the input used: "[ID],[A], [B]" with "ID" gives "[A],
    // [B], [ID]".
    if (donde < 0 || donde == piezas.size() - 1) return camposCompletos;
    const QString entrada = piezas.takeAt(donde);
    piezas << entrada;
    return piezas.join(QStringLiteral(", "));
}

ListaColumnas ArmarListaColumnas(const QString& gCampos, const QString& gCamposSel, const QString& gOrdinalSel) {
    ListaColumnas lista;
    QString c = gCamposSel;
    if (!c.trimmed().isEmpty()) {
        // Worked case: gCampos "[A]|[B]|[C]|[K]|", gCamposSel "[B], [A], [K]" and gOrdinalSel
        // "2|1|" give two cuts, "B" then "A", both ticked, leaving " [K]" in c.
        const qsizetype veces = gOrdinalSel.count(kBarra);
        for (qsizetype i = 0; i < veces; ++i) {
            const qsizetype coma = c.indexOf(QLatin1Char(','));
            if (coma < 0) {
                lista.entradas.push_back({SinCorchetes(c).trimmed(), true});
                c.clear();
                break;
            }
            lista.entradas.push_back({SinCorchetes(c.left(coma)).trimmed(), true});
            c = c.mid(coma + 1);
        }
    }
    // Continuing the case: resto is "[K]". [A] and [B] occur in gCamposSel and are skipped; [C]
    // does not occur and [K] equals resto, so both are added unticked after B and A.
    const QString resto = c.trimmed();
    for (const QString& x : PiezasCerradas(gCampos)) {
        if (x.trimmed() == resto || !gCamposSel.contains(x, Qt::CaseSensitive))
            lista.entradas.push_back({SinCorchetes(x), false});
    }
    // In the case above "K", the last entry, becomes columnaClave whether it was ticked or not; an
    // empty list leaves the key "".
    if (!lista.entradas.empty()) {
        lista.columnaClave = lista.entradas.back().texto;
        lista.entradas.pop_back();
    }
    return lista;
}

EleccionColumnas AplicarEleccion(const std::vector<EntradaColumna>& entradas, const QString& columnaClave) {
    EleccionColumnas e;
    const QString coma = QStringLiteral(", ");
    // Ordinals are positions in the list as it now stands, not in gCampos. Entries B ticked, A
    // ticked and C unticked with key K give gCamposSel "[B], [A], [K]", gOrdinalSel "1|2|" and
    // gCamposOrden "[B], [A], [C], [K]".
    for (size_t i = 0; i < entradas.size(); ++i) {
        const QString entrada = Corchetes(entradas[i].texto);
        if (entradas[i].marcada) {
            Sumar(e.gCamposSel, coma, entrada);
            Sumar(e.gOrdinalSel, QString(kBarra), QString::number(i + 1));
        }
        Sumar(e.gCamposOrden, coma, entrada);
    }
    // The key joins gCamposSel only when something is ticked, so an empty choice stays "".
    if (!e.gCamposSel.trimmed().isEmpty()) e.gCamposSel += coma + Corchetes(columnaClave);
    Sumar(e.gCamposOrden, coma, Corchetes(columnaClave));
    if (!e.gOrdinalSel.isEmpty()) e.gOrdinalSel += kBarra;
    return e;
}

SeleccionGrilla ArmarSeleccion(const std::vector<CampoSonda>& campos, const QString& primaryKey, qint16 formatDate) {
    SeleccionGrilla s;
    // The last field is the key's place; the key is appended by name below.
    for (size_t i = 0; i + 1 < campos.size(); ++i) {
        const QString n = campos[i].nombre;
        // A type 135 field goes into the SELECT list through CONVERT with the formatDate style.
        // When it opens camposSel the entry begins with a blank, and in camposElegidos it follows
        // "," rather than ", ".
        if (campos[i].tipoAdo == 135) {
            s.camposElegidos += (s.camposElegidos.isEmpty() ? QString() : QStringLiteral(",")) + Corchetes(n);
            const QString convertido = QStringLiteral("CONVERT(NVARCHAR,[") + n + QStringLiteral("],") +
                                       QString::number(formatDate) + QStringLiteral(") AS ") + Corchetes(n);
            s.camposSel += (s.camposSel.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) + convertido;
        } else {
            Sumar(s.camposElegidos, QStringLiteral(", "), Corchetes(n));
            Sumar(s.camposSel, QStringLiteral(", "), Corchetes(n));
        }
    }
    // Fields [N], [F] (type 135) and [X] with primaryKey "" and style s give camposSel "[N],
    // CONVERT(NVARCHAR,[F],s) AS [F], ID" and camposElegidos "[N],[F], ID"; [X] itself is not
    // used.
    const QString clave = primaryKey.isEmpty() ? QStringLiteral("ID") : primaryKey;
    Sumar(s.camposSel, QStringLiteral(", "), clave);
    Sumar(s.camposElegidos, QStringLiteral(", "), clave);
    return s;
}

// ---- Images ------------------------------------------------------------------

ImagenFrmCampos::ImagenFrmCampos(Dibujo dibujo, QWidget* parent) : QWidget(parent), dibujo_(dibujo) {
    // Tracking lets moves without a pressed button reach mouseMoveEvent, which drives the close
    // image's highlight.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void ImagenFrmCampos::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1.5 pixels so the one- and two-pixel pens stay inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (dibujo_ == Dibujo::Cerrar) {
        p.setPen(QPen(QColor(90, 90, 90), 1.0));
        p.setBrush(QColor(236, 236, 236));
        p.drawRect(r.adjusted(1, 1, -1, -1));
        p.setPen(QPen(QColor(160, 20, 20), 2.0, Qt::SolidLine, Qt::RoundCap));
        // The cross sits a further 3.5 pixels in, so its round caps clear the box drawn around it.
        const QRectF x = r.adjusted(3.5, 3.5, -3.5, -3.5);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
        return;
    }
    QPainterPath flecha;
    const bool sube = dibujo_ == Dibujo::Sube;
    const qreal punta = sube ? r.top() : r.bottom();
    // The head takes 55% of the height from the tip. The shaft is 44% of the width (22% on each
    // side of the centre) and runs to the opposite edge.
    const qreal base = sube ? r.top() + r.height() * 0.55 : r.bottom() - r.height() * 0.55;
    const qreal cola = sube ? r.bottom() : r.top();
    const qreal cx = r.center().x();
    const qreal ancho = r.width() * 0.22;
    flecha.moveTo(cx, punta);
    flecha.lineTo(r.right(), base);
    flecha.lineTo(cx + ancho, base);
    flecha.lineTo(cx + ancho, cola);
    flecha.lineTo(cx - ancho, cola);
    flecha.lineTo(cx - ancho, base);
    flecha.lineTo(r.left(), base);
    flecha.closeSubpath();
    p.setPen(QPen(QColor(20, 60, 130), 1.0));
    p.setBrush(QColor(40, 110, 200));
    p.drawPath(flecha);
}

void ImagenFrmCampos::mousePressEvent(QMouseEvent* e) {
    // Only a left press arms the click; a press with any other button disarms it.
    presionada_ = e->button() == Qt::LeftButton;
}

void ImagenFrmCampos::mouseReleaseEvent(QMouseEvent* e) {
    // A click needs a left press and then a left release inside the image, so dragging off before
    // releasing cancels it; the flag is cleared either way.
    const bool click = presionada_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    presionada_ = false;
    if (click) emit Click();
}

// Emitted on every move over the image; FrmCampos turns it into showing the highlight square.
void ImagenFrmCampos::mouseMoveEvent(QMouseEvent*) { emit Movido(); }

// ---- The window ----------------------------------------------------------------

FrmCampos::FrmCampos(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // Frameless, so there is no system close button; the window is left through the close image,
    // Esc or the buttons.
    setModal(true);
    setWindowTitle(QStringLiteral("Seleccionar Columnas"));
    // The last row holds "Restablecer", under "Todos" and "Aplicar".
    setFixedSize(Px(3645), Px(3600));
    setMouseTracking(true);

    label1_ = new QLabel(QStringLiteral("Seleccionar Columnas"), this);
    label1_->setGeometry(Rect(75, 60, 3360, 390));
    QFont titulo = label1_->font();
    titulo.setBold(true);
    label1_->setFont(titulo);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label1_->setMouseTracking(true);
    // The filter lets pointer moves over the title hide the highlight, with the label's own
    // tracking on so such moves arise without a pressed button.
    label1_->installEventFilter(this);

    label2_ = new QLabel(QStringLiteral("Control o Mayúscula para selección Múltiple"), this);
    label2_->setGeometry(Rect(60, 375, 3360, 180));
    // The hint line is 12 pixels high: a small font that fits its width.
    QFont chica = label2_->font();
    // Starts two pixels under the label's height and shrinks one pixel at a time until the text
    // fits the width or 6 pixels is reached.
    chica.setPixelSize(label2_->height() - 2);
    while (chica.pixelSize() > 6 && QFontMetrics(chica).horizontalAdvance(label2_->text()) > label2_->width())
        chica.setPixelSize(chica.pixelSize() - 1);
    label2_->setFont(chica);
    label2_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    lstLista_ = new QListWidget(this);
    lstLista_->setGeometry(Rect(120, 600, 3375, 2175));
    // Extended selection matches the hint in label2_, but the arrows move the current row alone.
    lstLista_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    imgSube_ = new ImagenFrmCampos(ImagenFrmCampos::Dibujo::Sube, this);
    imgSube_->setGeometry(Rect(120, 2880, 180, 180));
    imgSube_->setToolTip(QStringLiteral("Subir"));
    imgBaja_ = new ImagenFrmCampos(ImagenFrmCampos::Dibujo::Baja, this);
    imgBaja_->setGeometry(Rect(405, 2880, 180, 180));
    imgBaja_->setToolTip(QStringLiteral("Bajar"));

    cmdAll_ = new QPushButton(QStringLiteral("Todos"), this);
    cmdAll_->setGeometry(Rect(720, 2820, 975, 315));
    cmdAplica_ = new QPushButton(QStringLiteral("Aplicar"), this);
    cmdAplica_->setGeometry(Rect(1800, 2820, 1575, 315));
    cmdRestablecer_ = new QPushButton(QStringLiteral("Restablecer"), this);
    cmdRestablecer_->setGeometry(Rect(720, 3200, 2655, 315));
    cmdRestablecer_->setToolTip(QStringLiteral("Todas las columnas, en el orden de la consulta"));
    // Enter in the list must not tick everything or apply.
    for (QPushButton* b : {cmdAll_, cmdAplica_, cmdRestablecer_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The highlight square sits behind the close image.
    shape1_ = new QFrame(this);
    shape1_->setGeometry(Rect(3225, 0, 210, 210));
    shape1_->setFrameShape(QFrame::Box);
    shape1_->setLineWidth(1);
    shape1_->setAutoFillBackground(true);
    QPalette paleta = shape1_->palette();
    paleta.setColor(QPalette::Window, QColor(255, 236, 160));
    paleta.setColor(QPalette::WindowText, QColor(120, 90, 0));
    shape1_->setPalette(paleta);
    shape1_->hide();
    imgCancelar_ = new ImagenFrmCampos(ImagenFrmCampos::Dibujo::Cerrar, this);
    // The image covers the square completely. It paints only inside its inset box, so the square
    // shows around it when visible.
    imgCancelar_->setGeometry(Rect(3210, -15, 240, 240));
    imgCancelar_->setToolTip(QStringLiteral("Cerrar"));
    imgCancelar_->raise();

    connect(cmdAplica_, &QPushButton::clicked, this, &FrmCampos::CmdAplica_Click);
    connect(cmdAll_, &QPushButton::clicked, this, &FrmCampos::CmdAll_Click);
    connect(cmdRestablecer_, &QPushButton::clicked, this, &FrmCampos::CmdRestablecer_Click);
    connect(imgCancelar_, &ImagenFrmCampos::Click, this, &FrmCampos::ImgCancelar_Click);
    // Moving over the close image shows the square; moves over the dialog (mouseMoveEvent) and
    // over the title (eventFilter) hide it.
    connect(imgCancelar_, &ImagenFrmCampos::Movido, this, [this] { Resaltar(true); });
    connect(imgSube_, &ImagenFrmCampos::Click, this, &FrmCampos::ImgSube_Click);
    connect(imgBaja_, &ImagenFrmCampos::Click, this, &FrmCampos::ImgBaja_Click);
}

FrmCampos::~FrmCampos() = default;

int FrmCampos::EstiloShape1() const { return shape1_->isHidden() ? 0 : 1; }

std::vector<EntradaColumna> FrmCampos::Entradas() const {
    std::vector<EntradaColumna> r;
    for (int i = 0; i < lstLista_->count(); ++i) {
        const QListWidgetItem* it = lstLista_->item(i);
        r.push_back({it->text(), it->checkState() == Qt::Checked});
    }
    return r;
}

void FrmCampos::AgregarEntrada(int fila, const QString& texto, bool marcada) {
    auto* it = new QListWidgetItem(texto);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    it->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    // A row equal to count() appends, which is how CargarLista adds its entries.
    lstLista_->insertItem(fila, it);
}

void FrmCampos::CargarLista() {
    // Set first so showEvent does not load again; a later show keeps the operator's edits unless
    // CargarLista is called anew.
    cargada_ = true;
    Cancelar = false;
    lstLista_->clear();
    const ListaColumnas lista = ArmarListaColumnas(gCampos, gCamposSel, gOrdinalSel);
    for (const EntradaColumna& e : lista.entradas) AgregarEntrada(lstLista_->count(), e.texto, e.marcada);
    columnaClave_ = lista.columnaClave;
}

void FrmCampos::CmdAplica_Click() {
    Cancelar = false;
    // The list is read as shown, so the ticks and moves made since loading are what gets applied.
    const EleccionColumnas e = AplicarEleccion(Entradas(), columnaClave_);
    gCamposSel = e.gCamposSel;
    gOrdinalSel = e.gOrdinalSel;
    gCamposOrden = e.gCamposOrden;
    accept();
}

void FrmCampos::CmdAll_Click() {
    for (int i = 0; i < lstLista_->count(); ++i) lstLista_->item(i)->setCheckState(Qt::Checked);
    // Everything is ticked first, so the applied ordinals run 1|2|…|n| in the current order.
    CmdAplica_Click();
}

void FrmCampos::CmdRestablecer_Click() {
    Cancelar = false;
    Restablecer = true;
    // The three strings are emptied rather than left holding the old choice; Restablecer tells the
    // grid to show every column.
    gCamposSel.clear();
    gOrdinalSel.clear();
    gCamposOrden.clear();
    accept();
}

void FrmCampos::ImgCancelar_Click() { reject(); }

void FrmCampos::reject() {
    // Set before the base call, so it is already true when exec returns.
    Cancelar = true;
    QDialog::reject();
}

// The moved entry is made again from its text alone, so it comes out
// unticked.
void FrmCampos::ImgSube_Click() {
    const int p = lstLista_->currentRow();
    // No current row (-1) or the top row: nothing to move.
    if (p < 1) return;
    // With p = 3 the copy goes in at 2 and pushes the original to 4, which is then deleted; the
    // copy becomes current, so repeated clicks keep moving it up.
    AgregarEntrada(p - 1, lstLista_->item(p)->text(), false);
    delete lstLista_->takeItem(p + 1);
    lstLista_->setCurrentRow(p - 1);
}

void FrmCampos::ImgBaja_Click() {
    const int p = lstLista_->currentRow();
    // No current row, or the last row: nothing to move.
    if (p < 0 || p >= lstLista_->count() - 1) return;
    // Inserting at p + 2 places the copy after the next entry, and removing the original at p
    // leaves the copy at p + 1: rows 0..3 with p = 1 end as 0, 2, copy, 3.
    AgregarEntrada(p + 2, lstLista_->item(p)->text(), false);
    delete lstLista_->takeItem(p);
    lstLista_->setCurrentRow(p + 1);
}

void FrmCampos::Resaltar(bool si) { shape1_->setVisible(si); }

void FrmCampos::showEvent(QShowEvent* e) {
    // Loads before the base show, so the list is already full when first painted.
    if (!cargada_) CargarLista();
    QDialog::showEvent(e);
}

void FrmCampos::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // No title bar: a border marks the window's edge.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // Pulled in by one pixel so the right and bottom lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FrmCampos::mouseMoveEvent(QMouseEvent* e) {
    // Pointer moves over the dialog hide the highlight; the close image's Movido shows it again.
    Resaltar(false);
    QDialog::mouseMoveEvent(e);
}

bool FrmCampos::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == label1_ && evento->type() == QEvent::MouseMove) Resaltar(false);
    // The event is not consumed, so the label still receives it.
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace corvan
