/*
 * Sets up what each toolbar test runs against. BarraDePrueba saves and clears "temp", then builds
 * a ModGlobal over a scratch program folder, a frozen clock and the scripted operator, and can
 * copy the built icon strips into that folder. NuevaPantalla wraps a UtilTq in a
 * PantallaAnfitriona, which hands each key press to KeyAnalisis as a virtual-key code. The free
 * helpers let posted layout events run, read a button's icon and compare images. The destructor
 * puts "temp" back, so one fixture's change to the environment does not reach the next.
 */
#include "BarraDePrueba.h"

#include "TeclaVirtual.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace corvan::prueba {

// The path comes from the CORVAN_CARPETA_ICONOS macro, which must expand to a string literal for
// QStringLiteral to accept it.
QString CarpetaTirasGeneradas() {
    return QStringLiteral(CORVAN_CARPETA_ICONOS);
}

// A function-local static, built on the first call and returned by reference, so every caller
// shares one list.
const QStringList& ArchivosTiras() {
    static const QStringList archivos{QStringLiteral("ABM2021B.bmp"), QStringLiteral("ABM2021M.bmp"),
                                      QStringLiteral("ABM2021V.bmp"), QStringLiteral("ABM2021i.bmp"),
                                      QStringLiteral("ABM2021.bmp")};
    return archivos;
}

// Zero margins and a trailing stretch keep the bar flush at the top at its own height, instead of
// stretched over the whole screen.
PantallaAnfitriona::PantallaAnfitriona(ModGlobal& g) {
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    barra_ = new UtilTq(g, this);
    disposicion->addWidget(barra_);
    disposicion->addStretch(1);
}

// Every key press is forwarded with no filtering; whether the code selects a command is left to
// KeyAnalisis, and its result is ignored here.
void PantallaAnfitriona::keyPressEvent(QKeyEvent* evento) {
    barra_->KeyAnalisis(CodigoTeclaVirtual(*evento));
}

BarraDePrueba::BarraDePrueba(bool conTiras) : ahora_(QDate(2026, 3, 9), QTime(14, 5, 7)) {
    // The log folder comes from "tmp" only while "temp" is set; without it,
    // from the folder SystemInfo reports, which is ours.
    if (qEnvironmentVariableIsSet("temp")) tempPrevia_ = qgetenv("temp");
    qunsetenv("temp");

    EntornoPrograma entorno;
    entorno.carpetaPrograma = programa_.path();
    entorno.nombrePrograma = QStringLiteral("corvan");
    const QDateTime ahora = ahora_;
    // The clock returns one constant instant, so every time ModGlobal reads it, it gets the same
    // value that Ahora() reports.
    entorno.reloj = [ahora] { return ahora; };
    // operador_ is declared before g_, so it is built before, and destroyed after, the ModGlobal
    // that holds its address.
    g_ = std::make_unique<ModGlobal>(std::move(entorno), &operador_);
    g_->Sistema().FijarUsuarioWindows(QStringLiteral("jperez"));
    // RutaLog looks for the log in this same folder.
    g_->Sistema().FijarCarpetaTemporal(temporal_.path());

    if (conTiras) {
        for (const QString& archivo : ArchivosTiras()) {
            const QString origen = QDir(CarpetaTirasGeneradas()).filePath(archivo);
            // A failed copy is reported with its source path, and the loop goes on to the next
            // strip.
            EXPECT_TRUE(QFile::copy(origen, QDir(programa_.path()).filePath(archivo))) << qPrintable(origen);
        }
    }
}

BarraDePrueba::~BarraDePrueba() {
    // Restores only what the constructor saved; a "temp" that was unset before stays unset.
    if (tempPrevia_) qputenv("temp", *tempPrevia_);
}

QString BarraDePrueba::RutaLog() const {
    return QDir(temporal_.path()).filePath(QStringLiteral("TQERR.LOG"));
}

void BarraDePrueba::EscribirIni(const QByteArray& contenido) {
    EscribirArchivo(QStringLiteral("ZL914vk.INI"), contenido);
}

void BarraDePrueba::QuitarTira(const QString& archivo) {
    // A failed removal is a fatal failure, but it returns only from this helper; the caller's test
    // goes on.
    ASSERT_TRUE(QFile::remove(QDir(programa_.path()).filePath(archivo)));
}

void BarraDePrueba::EscribirArchivo(const QString& archivo, const QByteArray& contenido) {
    QFile f(QDir(programa_.path()).filePath(archivo));
    // Truncate makes a shorter write replace the whole file; the file is closed when f goes out of
    // scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
}

QStringList BarraDePrueba::LineasLog() const {
    QFile f(RutaLog());
    // A log that does not exist yet reads as no lines instead of a failure.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lineas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // The final CR LF leaves an empty string after the split, and it is dropped. Example:
    // "a\r\nb\r\n" splits into a, b and "", and two lines are returned.
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

std::unique_ptr<PantallaAnfitriona> BarraDePrueba::NuevaPantalla() {
    auto pantalla = std::make_unique<PantallaAnfitriona>(*g_);
    pantalla->resize(900, 400);
    // Away from the pointer's corner, so that no button shows as hovered.
    pantalla->move(300, 300);
    pantalla->show();
    // Showing the screen only posts layout events; running them here returns the screen with its
    // buttons already placed.
    Asentar();
    return pantalla;
}

void Asentar() {
    // A fixed number of passes; a change that needs more posted rounds than four is still pending
    // when this returns.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

QImage IconoDe(const UtilTq& barra, UtilTq::Comando c) {
    // Taken at the bar's icon size, so a comparison uses the size the button actually draws.
    const QSize lado = barra.Barra()->iconSize();
    return barra.Accion(c)->icon().pixmap(lado).toImage();
}

bool MismaImagen(const QImage& a, const QImage& b) {
    // Compared premultiplied: a pixmap keeps its pixels that way, and
    // unpremultiplying again would round the translucent edges.
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                                       b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace corvan::prueba
