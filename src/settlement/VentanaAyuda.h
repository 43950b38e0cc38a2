#pragma once
// The operator's guide (F1 on the settlement screen): the Spanish guide the
// program carries, shown in a window of its own beside the screen, and
// "Acerca de Corvan": the version, the engine and database in use and the
// data folder.

#include <QDialog>
#include <QStringList>

class QTextBrowser;
class QPushButton;

namespace corvan {

class ModGlobal;

// The guide's text (Markdown), as the program carries it.
QString TextoGuiaOperador();

// The lines "Acerca de Corvan" shows: program, version, engine, database (a
// SQLite file's path, or the server and database; never a password), data
// folder.
QStringList LineasAcercaDe(ModGlobal& g);

class VentanaAyuda : public QDialog {
public:
    explicit VentanaAyuda(ModGlobal& g, QWidget* padre = nullptr);

    QTextBrowser* Texto() const { return texto_; }
    QPushButton* BotonAcercaDe() const { return acercaDe_; }
    // Opens "Acerca de Corvan" (modal over the guide).
    void AcercaDe();

private:
    ModGlobal& g_;
    QTextBrowser* texto_ = nullptr;
    QPushButton* acercaDe_ = nullptr;
};

}  // namespace corvan
