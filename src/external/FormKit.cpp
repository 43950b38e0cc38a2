/*
 * Utility routines shared by the screens. The text helpers need no instance. Numbers are read
 * through the regional settings, and errors and date prompts go through the operator. The wait
 * pointer is tracked by the esperando_ flag. Window geometry is kept in an INI file under a
 * section built from the user/station text, the window's name and an optional key. A screen calls
 * PrepararFormulario before it is shown and RestaurarFormulario after, so that stored geometry
 * overrides the default size; GuardarFormulario writes the geometry back.
 */
#include "FormKit.h"

#include "Operador.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace corvan {

namespace {

const QString kClaveGeometria = QStringLiteral("Geometria");

}  // namespace

FormKit::FormKit(Operador* operador, const Regional* regional, QString ajustesPantallas)
    : operador_(operador), regional_(regional), ajustesPantallas_(std::move(ajustesPantallas)) {}

QString FormKit::AgregarBarra(const QString& carpeta) {
    // An empty folder stays empty: callers append a file name, and a bare
    // name (relative to the working folder) is safer than one in the root.
    if (carpeta.isEmpty()) return carpeta;
    // Either "/" or the native separator counts as a trailing bar; on Unix, "datos" becomes
    // "datos/".
    if (carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QDir::separator())) return carpeta;
    return carpeta + QDir::separator();
}

QString FormKit::QuitarCaracter(const QString& texto, QChar caracter) {
    QString r = texto;
    return r.remove(caracter);
}

QString FormKit::Reemplazar(const QString& texto, const QString& buscado, const QString& reemplazo) {
    // An empty search text returns the text unchanged.
    if (buscado.isEmpty()) return texto;
    QString r = texto;
    return r.replace(buscado, reemplazo);
}

QString FormKit::Truncar(const QString& texto, int largo) {
    // left() returns the whole text when largo exceeds its length.
    if (largo <= 0) return {};
    return texto.left(largo);
}

QString FormKit::RellenarCeros(const QString& codigo, int ancho) {
    // For example, ("42", 5) gives "00042", while "123456" with width 5 is returned whole, not
    // cut.
    if (codigo.isEmpty() || codigo.size() >= ancho) return codigo;
    return codigo.rightJustified(ancho, QLatin1Char('0'));
}

Importe FormKit::ValorNumerico(const QString& texto) const {
    // Text the regional rules cannot read gives a default-constructed Importe.
    return regional_->LeerNumero(texto).value_or(Importe());
}

Importe FormKit::ValorNumerico(const Valor& valor) const {
    switch (valor.tipo()) {
        case Valor::Tipo::Booleano:
        case Valor::Tipo::Entero:
        case Valor::Tipo::Decimal:
        case Valor::Tipo::Real:
            return valor.ComoImporte();
        case Valor::Tipo::Texto:
            return ValorNumerico(valor.ComoTexto());
        default:
            return {};  // null, dates and bytes are not numbers
    }
}

QString FormKit::NoNulo(const Valor& valor) {
    return valor.ComoTexto();
}

int FormKit::ContarPalabras(const QString& texto) {
    // simplified() collapses every run of blanks, tabs and line breaks, so "  a  b\tc " counts 3
    // and an empty text counts 0.
    return static_cast<int>(texto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

int FormKit::MostrarError(const ErrorPrograma& error, int* respuesta) {
    // Without an operator, no dialog is shown and the answer is abort.
    int r = Respuesta::Abortar;
    if (operador_) {
        const QString titulo = error.origen.isEmpty() ? QStringLiteral("Error") : error.origen;
        // For example, error 13 with description "x" reads "Se produjo el error 13:\nx".
        const QString texto = QStringLiteral("Se produjo el error %1:\n%2").arg(error.numero).arg(error.descripcion);
        r = operador_->Mensaje(titulo, texto, IconoMensaje::Critico, BotonesMensaje::AbortarReintentarIgnorar);
        // Closing the dialog any other way leaves the operation, as abort does.
        if (r != Respuesta::Reintentar && r != Respuesta::Ignorar) r = Respuesta::Abortar;
    }
    if (respuesta) *respuesta = r;
    return r;
}

void FormKit::CursorEspera(int estado) {
    // Without a graphical application (the console tool) there is no pointer.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // setOverrideCursor stacks one cursor per call, and each needs its own restore. The flag keeps
    // at most one pushed, so repeated calls with a non-zero estado are undone by a single call
    // with 0.
    if (estado != 0 && !esperando_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        esperando_ = true;
    } else if (estado == 0 && esperando_) {
        QGuiApplication::restoreOverrideCursor();
        esperando_ = false;
    }
}

QString FormKit::PedirFecha() {
    // Returns an empty text without an operator, on cancel or on an invalid date; the prompt
    // starts on today.
    if (!operador_) return {};
    const auto fecha = operador_->PedirFecha(QStringLiteral("Seleccione la fecha"), QDate::currentDate());
    if (!fecha || !fecha->isValid()) return {};
    return regional_->FechaCorta(*fecha);
}

QString FormKit::RutaAjustesPantallas() const {
    // A path given to the constructor takes precedence over the per-user configuration folder.
    if (!ajustesPantallas_.isEmpty()) return ajustesPantallas_;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/corvan-pantallas.ini");
}

QString FormKit::SeccionDe(QWidget* pantalla, const QString& clave) const {
    QString nombre = pantalla->objectName();
    if (nombre.isEmpty()) nombre = QString::fromLatin1(pantalla->metaObject()->className());
    // For example, an empty user/station, a window named "Clientes" and the key "lista" give
    // "-.Clientes.lista". The stored entry is then "-.Clientes.lista/Geometria".
    QString seccion = (usuarioEstacion_.isEmpty() ? QStringLiteral("-") : usuarioEstacion_) +
                      QLatin1Char('.') + nombre;
    if (!clave.isEmpty()) seccion += QLatin1Char('.') + clave;
    // QSettings reads "/" as nesting and "\" as an escape in INI keys.
    seccion.replace(QLatin1Char('/'), QLatin1Char('_'));
    seccion.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return seccion;
}

void FormKit::PrepararFormulario(QWidget* pantalla, int modo) {
    Q_UNUSED(modo);  // the screen always passes 0
    if (!pantalla) return;
    // Geometry belongs to the top-level window, even when pantalla is a widget embedded in it.
    QWidget* ventana = pantalla->window();
    // A window that nobody sized gets a size the operator can work in; the
    // stored geometry, restored later, takes precedence.
    if (ventana->isVisible() || ventana->testAttribute(Qt::WA_Resized)) return;
    QSize tamano(1024, 720);
    if (QScreen* pantallaFisica = ventana->screen()) {
        const QRect disponible = pantallaFisica->availableGeometry();
        // On a 1280x800 available area, 90% is 1152x720, so the 1024x720 default stands; only
        // smaller screens shrink it.
        tamano = tamano.boundedTo(disponible.size() * 9 / 10);
    }
    // The result never falls below the window's minimum size hint or its minimum size.
    ventana->resize(tamano.expandedTo(ventana->minimumSizeHint()).expandedTo(ventana->minimumSize()));
}

void FormKit::RestaurarFormulario(QWidget* pantalla, const QString& clave) {
    if (!pantalla) return;
    QWidget* ventana = pantalla->window();
    QSettings ajustes(RutaAjustesPantallas(), QSettings::IniFormat);
    const QByteArray geometria = ajustes.value(SeccionDe(ventana, clave) + QLatin1Char('/') + kClaveGeometria)
                                     .toByteArray();
    // With nothing stored, the window keeps the size PrepararFormulario gave it.
    if (!geometria.isEmpty()) ventana->restoreGeometry(geometria);
}

void FormKit::GuardarFormulario(QWidget* pantalla, const QString& clave) {
    if (!pantalla) return;
    QWidget* ventana = pantalla->window();
    QSettings ajustes(RutaAjustesPantallas(), QSettings::IniFormat);
    ajustes.setValue(SeccionDe(ventana, clave) + QLatin1Char('/') + kClaveGeometria, ventana->saveGeometry());
    // sync() writes the file now, instead of waiting for the QSettings object to be destroyed.
    ajustes.sync();
}

}  // namespace corvan
