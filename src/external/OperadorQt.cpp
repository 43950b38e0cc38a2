/*
 * Builds each dialog on the stack, parents it to PadreDialogos() and runs it modally with exec().
 * It turns the outcome into the Operador's answer codes, or nullopt on a cancel. Message boxes get
 * their buttons from BotonesDe, which pairs each Spanish caption with its answer code and its Qt
 * role. Mensaje keeps a map from button to code so that the pressed button can be turned back into
 * a code. The date and login dialogs share BotonesAceptarCancelar for their Spanish Aceptar and
 * Cancelar pair.
 */
#include "OperadorQt.h"

#include <QApplication>

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvan {

namespace {

// One message-box button: the answer code returned when it is pressed, its caption in UTF-8, and
// the role Qt uses to place it.
struct Boton {
    int codigo;
    const char* texto;
    QMessageBox::ButtonRole rol;
};

// Buttons come in the order they are added; Mensaje makes the first one the default when no button
// matches the requested code.
QList<Boton> BotonesDe(BotonesMensaje botones) {
    const Boton aceptar{Respuesta::Aceptar, "Aceptar", QMessageBox::AcceptRole};
    const Boton cancelar{Respuesta::Cancelar, "Cancelar", QMessageBox::RejectRole};
    const Boton abortar{Respuesta::Abortar, "Abortar", QMessageBox::RejectRole};
    const Boton reintentar{Respuesta::Reintentar, "Reintentar", QMessageBox::AcceptRole};
    const Boton ignorar{Respuesta::Ignorar, "Ignorar", QMessageBox::AcceptRole};
    // The caption has a non-ASCII letter, which is why Mensaje decodes captions with fromUtf8.
    const Boton si{Respuesta::Si, "Sí", QMessageBox::YesRole};
    const Boton no{Respuesta::No, "No", QMessageBox::NoRole};
    switch (botones) {
        case BotonesMensaje::Aceptar: return {aceptar};
        case BotonesMensaje::AceptarCancelar: return {aceptar, cancelar};
        case BotonesMensaje::AbortarReintentarIgnorar: return {abortar, reintentar, ignorar};
        case BotonesMensaje::SiNoCancelar: return {si, no, cancelar};
        case BotonesMensaje::SiNo: return {si, no};
        case BotonesMensaje::ReintentarCancelar: return {reintentar, cancelar};
    }
    // Only for a value outside the enum: a single Aceptar button.
    return {aceptar};
}

QMessageBox::Icon IconoDe(IconoMensaje icono) {
    switch (icono) {
        case IconoMensaje::Informacion: return QMessageBox::Information;
        case IconoMensaje::Advertencia: return QMessageBox::Warning;
        case IconoMensaje::Critico: return QMessageBox::Critical;
        case IconoMensaje::Pregunta: return QMessageBox::Question;
        case IconoMensaje::Ninguno: break;
    }
    // Ninguno and any value outside the enum get no icon.
    return QMessageBox::NoIcon;
}

// Aceptar and Cancelar buttons with Spanish captions, wired to the dialog.
QDialogButtonBox* BotonesAceptarCancelar(QDialog* dialogo) {
    // Parented to the dialog, which owns and deletes it.
    auto* caja = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialogo);
    caja->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    caja->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(caja, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    QObject::connect(caja, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    return caja;
}

}  // namespace

// Prefers the active top-level window when it is visible and is a plain window or dialog, so a
// dialog opened from a preview opens over that preview. Tool windows, popups and hidden windows
// fall back to padre_, which the QPointer turns to null once that widget is destroyed.
QWidget* OperadorQt::PadreDialogos() const {
    QWidget* activa = QApplication::activeWindow();
    if (activa && activa->isVisible() &&
        (activa->windowType() == Qt::Window || activa->windowType() == Qt::Dialog))
        return activa;
    return padre_;
}

int OperadorQt::Mensaje(const QString& titulo, const QString& texto, IconoMensaje icono, BotonesMensaje botones,
                        int botonPorDefecto) {
    // NoButton is used here because the buttons are added below, each paired with its own answer
    // code.
    QMessageBox caja(IconoDe(icono), titulo, texto, QMessageBox::NoButton, PadreDialogos());
    QHash<QAbstractButton*, int> codigos;
    QPushButton* primero = nullptr;
    QPushButton* porDefecto = nullptr;
    // Escape (and closing the window) answers Cancelar, else No, else
    // Abortar, else the one Aceptar button.
    QPushButton* escape = nullptr;
    int prioridadEscape = 0;
    // Ranks the candidates for the escape button; codes with rank 0 (Reintentar, Ignorar, Si) are
    // never chosen. For SiNo the ranks are 0 and 3, so No becomes the escape button.
    const auto prioridad = [](int codigo) {
        switch (codigo) {
            case Respuesta::Cancelar: return 4;
            case Respuesta::No: return 3;
            case Respuesta::Abortar: return 2;
            case Respuesta::Aceptar: return 1;
            default: return 0;
        }
    };
    for (const Boton& b : BotonesDe(botones)) {
        QPushButton* boton = caja.addButton(QString::fromUtf8(b.texto), b.rol);
        // Each button's object name is its caption, so it can be found with findChild.
        boton->setObjectName(QString::fromUtf8(b.texto));
        codigos.insert(boton, b.codigo);
        if (!primero) primero = boton;
        // When no button carries botonPorDefecto's code (for example 0), porDefecto stays null and
        // the first button becomes the default.
        if (b.codigo == botonPorDefecto) porDefecto = boton;
        if (prioridad(b.codigo) > prioridadEscape) {
            escape = boton;
            prioridadEscape = prioridad(b.codigo);
        }
    }
    caja.setDefaultButton(porDefecto ? porDefecto : primero);
    caja.setEscapeButton(escape);
    caja.exec();
    // clickedButton is null when the box is closed without a button; the escape button's code is
    // then returned, or Cancelar if there is no escape button. For example, closing an
    // AbortarReintentarIgnorar box gives Abortar (3).
    return codigos.value(caja.clickedButton(), codigos.value(escape, Respuesta::Cancelar));
}

std::optional<QString> OperadorQt::PedirTexto(const QString& titulo, const QString& texto, const QString& inicial) {
    QInputDialog dialogo(PadreDialogos());
    dialogo.setInputMode(QInputDialog::TextInput);
    dialogo.setWindowTitle(titulo);
    dialogo.setLabelText(texto);
    dialogo.setTextValue(inicial);
    dialogo.setOkButtonText(QStringLiteral("Aceptar"));
    dialogo.setCancelButtonText(QStringLiteral("Cancelar"));
    // Any result other than Accepted, including closing the window, counts as a cancel. An
    // accepted empty text comes back as an empty string, not as nullopt.
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    return dialogo.textValue();
}

std::optional<QDate> OperadorQt::PedirFecha(const QString& titulo, const QDate& inicial) {
    QDialog dialogo(PadreDialogos());
    dialogo.setWindowTitle(titulo);
    // Set on the dialog so that the calendar, its child, inherits it for the month names, day
    // names and first weekday.
    dialogo.setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    auto* calendario = new QCalendarWidget(&dialogo);
    calendario->setObjectName(QStringLiteral("calendario"));
    // An invalid initial date, such as a default-constructed QDate, opens the calendar on today.
    calendario->setSelectedDate(inicial.isValid() ? inicial : QDate::currentDate());
    calendario->setGridVisible(true);
    // A double click (or Enter) on a day chooses it.
    QObject::connect(calendario, &QCalendarWidget::activated, &dialogo, &QDialog::accept);
    auto* capas = new QVBoxLayout(&dialogo);
    capas->addWidget(calendario);
    capas->addWidget(BotonesAceptarCancelar(&dialogo));
    calendario->setFocus();
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    // Read before the dialog goes out of scope, because the calendar is its child and is destroyed
    // with it.
    return calendario->selectedDate();
}

std::optional<Credenciales> OperadorQt::PedirLogin(const QString& servidor, const QString& baseDeDatos,
                                                   const QString& usuario) {
    QDialog dialogo(PadreDialogos());
    dialogo.setWindowTitle(QStringLiteral("Conexión a la base de datos"));
    // The server and the database are selectable labels rather than fields, so they can be copied
    // but not changed.
    auto* etiquetaServidor = new QLabel(servidor, &dialogo);
    etiquetaServidor->setObjectName(QStringLiteral("servidor"));
    etiquetaServidor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* etiquetaBase = new QLabel(baseDeDatos, &dialogo);
    etiquetaBase->setObjectName(QStringLiteral("baseDeDatos"));
    etiquetaBase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* campoUsuario = new QLineEdit(usuario, &dialogo);
    campoUsuario->setObjectName(QStringLiteral("usuario"));
    auto* campoPassword = new QLineEdit(&dialogo);
    campoPassword->setObjectName(QStringLiteral("password"));
    campoPassword->setEchoMode(QLineEdit::Password);

    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Servidor:"), etiquetaServidor);
    formulario->addRow(QStringLiteral("Base de datos:"), etiquetaBase);
    formulario->addRow(QStringLiteral("Usuario:"), campoUsuario);
    formulario->addRow(QStringLiteral("Contraseña:"), campoPassword);
    auto* capas = new QVBoxLayout(&dialogo);
    capas->addLayout(formulario);
    capas->addWidget(BotonesAceptarCancelar(&dialogo));
    // With the login already known only the password is left to type.
    (usuario.isEmpty() ? campoUsuario : campoPassword)->setFocus();

    const bool aceptado = dialogo.exec() == QDialog::Accepted;
    // Read even after a cancel so that the password field can be cleared before the dialog goes
    // away. Only the user name is trimmed; the password is kept exactly as typed.
    Credenciales r{campoUsuario->text().trimmed(), campoPassword->text()};
    // Empties the field's copy of the password as soon as it has been taken.
    campoPassword->clear();
    if (!aceptado) return std::nullopt;
    return r;
}

}  // namespace corvan
