#pragma once
// What the toolbar tests need around a UtilTq: a scratch program folder with
// the five icon strips the build drew, a scratch log folder, a workstation
// user ("jperez"), a fixed clock, a scripted operator, and a host screen
// that forwards its key presses to the toolbar the way the settlement screen
// does.

#include "ModGlobal.h"
#include "OperadorGuionado.h"
#include "UtilTq.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>

class QKeyEvent;

#include <ostream>

// Test names and failure messages print texts as text.
inline void PrintTo(const QString& texto, std::ostream* os) {
    *os << texto.toStdString();
}

namespace corvan::prueba {

// The folder where the build wrote the strips.
QString CarpetaTirasGeneradas();

// The five strip file names in style order ("1".."4", then the default).
const QStringList& ArchivosTiras();

// A screen that hosts the toolbar along its top edge and hands every key
// press to KeyAnalisis, translated to the virtual-key code.
class PantallaAnfitriona : public QWidget {
public:
    explicit PantallaAnfitriona(ModGlobal& g);
    UtilTq& barra() { return *barra_; }

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    UtilTq* barra_;
};

class BarraDePrueba {
public:
    // conTiras: copy the five generated strips into the program folder.
    explicit BarraDePrueba(bool conTiras = true);
    ~BarraDePrueba();
    BarraDePrueba(const BarraDePrueba&) = delete;
    BarraDePrueba& operator=(const BarraDePrueba&) = delete;

    ModGlobal& g() { return *g_; }
    OperadorGuionado& operador() { return operador_; }
    QString CarpetaPrograma() const { return programa_.path(); }
    QString RutaLog() const;
    QDateTime Ahora() const { return ahora_; }

    // Writes the INI file the style is read from (named as the suite
    // writes it, "ZL914vk.INI").
    void EscribirIni(const QByteArray& contenido);
    void QuitarTira(const QString& archivo);
    void EscribirArchivo(const QString& archivo, const QByteArray& contenido);

    // The lines of TQERR.LOG (without their CR LF), as Latin-1 text.
    QStringList LineasLog() const;

    // A host screen with a toolbar, shown (offscreen) at 900 x 400.
    std::unique_ptr<PantallaAnfitriona> NuevaPantalla();

private:
    QTemporaryDir programa_;
    QTemporaryDir temporal_;
    OperadorGuionado operador_;
    QDateTime ahora_;
    std::optional<QByteArray> tempPrevia_;
    std::unique_ptr<ModGlobal> g_;
};

// Lets the pending layout passes run: a change in a button travels up to
// the bar, the control and the host one posted event at a time.
void Asentar();

// The icon a button shows, at the bar's icon size.
QImage IconoDe(const UtilTq& barra, UtilTq::Comando c);
// Whether two images have the same size and pixels.
bool MismaImagen(const QImage& a, const QImage& b);

}  // namespace corvan::prueba
