/*
 * Builds the operator's help window and its about box. TextoGuiaOperador reads the guide from the
 * program's resources, or returns a short notice when the resource cannot be opened. The
 * constructor shows that text as Markdown in a text browser, with an about button and a close
 * button below it. AcercaDe opens a modal dialog over the guide: the first line LineasAcercaDe
 * gives is shown in bold, and the rest as selectable plain text.
 */
#include "VentanaAyuda.h"

#include "AjustesDatos.h"
#include "ModGlobal.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace corvan {

QString TextoGuiaOperador() {
    QFile archivo(QStringLiteral(":/ayuda/guia-operador.md"));
    if (!archivo.open(QIODevice::ReadOnly)) return QStringLiteral("# Guía del operador\n\nLa guía no está disponible.");
    return QString::fromUtf8(archivo.readAll());
}

QStringList LineasAcercaDe(ModGlobal& g) {
    DataAccess& da = g.Datos();
    const AjustesDatos& ajustes = da.Ajustes();
    // The connection's own provider wins; a blank one falls back to the configured provider.
    const QString motor = da.Proveedor().trimmed().isEmpty() ? ajustes.proveedor : da.Proveedor();
    // Only SQLite, in any case, counts as SQLite; every other engine is reported as PostgreSQL
    // below.
    const bool sqlite = motor.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0;
    const QString carpeta = QDir::toNativeSeparators(ajustes.CarpetaDatosEfectiva());
    QString base = da.BaseDeDatos().trimmed();
    if (base.isEmpty()) base = ajustes.baseDefecto;
    // A base named "corvan" becomes "corvan.db"; "datos.DB" is kept as it is.
    if (sqlite && !base.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) base += QStringLiteral(".db");
    // SQLite shows the file's path inside the data folder; other engines show "base en servidor",
    // with "(servidor local)" when the server is blank.
    const QString donde = sqlite ? QDir::toNativeSeparators(QDir(ajustes.CarpetaDatosEfectiva()).filePath(base))
                                 : QStringLiteral("%1 en %2").arg(base, da.Servidor().trimmed().isEmpty()
                                                                            ? QStringLiteral("(servidor local)")
                                                                            : da.Servidor().trimmed());
    // The application's version string when it is set, otherwise major.minor.revision from the
    // environment.
    const QString version = QCoreApplication::applicationVersion().isEmpty()
                                ? QStringLiteral("%1.%2.%3")
                                      .arg(g.Entorno().versionMayor)
                                      .arg(g.Entorno().versionMenor)
                                      .arg(g.Entorno().versionRevision)
                                : QCoreApplication::applicationVersion();
    // The first line is the title that AcercaDe sets apart in bold; the others are joined as its
    // detail.
    return {QStringLiteral("Corvan - Liquidación de Comisiones de Agencias"),
            QStringLiteral("Versión: %1").arg(version),
            QStringLiteral("Motor de base de datos: %1").arg(sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL")),
            QStringLiteral("Base de datos: %1").arg(OcultarClaves(donde, da.Password())),
            QStringLiteral("Carpeta de datos: %1").arg(carpeta)};
}

VentanaAyuda::VentanaAyuda(ModGlobal& g, QWidget* padre) : QDialog(padre), g_(g) {
    setObjectName(QStringLiteral("VentanaAyuda"));
    setWindowTitle(QStringLiteral("Guía del operador - Corvan"));
    texto_ = new QTextBrowser(this);
    texto_->setObjectName(QStringLiteral("GuiaOperador"));
    // Links in the guide are not handed to an external browser.
    texto_->setOpenExternalLinks(false);
    texto_->setMarkdown(TextoGuiaOperador());
    auto* botones = new QDialogButtonBox(this);
    acercaDe_ = botones->addButton(QStringLiteral("&Acerca de Corvan"), QDialogButtonBox::ActionRole);
    acercaDe_->setObjectName(QStringLiteral("AcercaDe"));
    QPushButton* cerrar = botones->addButton(QStringLiteral("&Cerrar"), QDialogButtonBox::RejectRole);
    connect(acercaDe_, &QPushButton::clicked, this, [this] { AcercaDe(); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(texto_, 1);
    capa->addWidget(botones);
    // Beside the screen, as large as a 1024 x 768 screen allows.
    QSize tamano(820, 680);
    // The window shrinks to the available area less 20 x 60; an available area of 1024 x 728 gives
    // 820 x 668.
    if (const QScreen* pantalla = padre ? padre->screen() : screen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size() - QSize(20, 60));
    resize(tamano);
    texto_->setFocus();
}

void VentanaAyuda::AcercaDe() {
    QDialog ventana(this);
    ventana.setObjectName(QStringLiteral("AcercaDeCorvan"));
    ventana.setWindowTitle(QStringLiteral("Acerca de Corvan"));
    auto* capa = new QVBoxLayout(&ventana);
    const QStringList lineas = LineasAcercaDe(g_);
    auto* titulo = new QLabel(lineas.value(0), &ventana);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    negrita.setPointSizeF(negrita.pointSizeF() * 1.2);
    titulo->setFont(negrita);
    capa->addWidget(titulo);
    auto* detalle = new QLabel(lineas.mid(1).join(QLatin1Char('\n')), &ventana);
    detalle->setObjectName(QStringLiteral("DetalleAcercaDe"));
    // Plain text, so that a path or server name is never read as markup.
    detalle->setTextFormat(Qt::PlainText);
    detalle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    capa->addWidget(detalle);
    auto* botones = new QDialogButtonBox(&ventana);
    QPushButton* aceptar = botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    connect(aceptar, &QPushButton::clicked, &ventana, &QDialog::accept);
    capa->addWidget(botones);
    // exec blocks until Aceptar is pressed or the dialog is closed; the dialog lives on the stack,
    // and the widgets it parents go with it.
    ventana.exec();
}

}  // namespace corvan
