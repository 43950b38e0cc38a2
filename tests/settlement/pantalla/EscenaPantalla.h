#pragma once
// The settlement screen on a fresh test database, driven the way an operator
// drives it: keys and clicks through QTest on the shown (offscreen) window,
// every dialog answered by the scripted operator.
//
// Datos::Chicos loads a small hand-made set (three units, two task kinds,
// vouchers of March 2026 for unit 0002 and its neighbours, recorded
// settlement 7); Datos::Demo the demo data set at scale 1.

#include "BaseDePrueba.h"
#include "FrmCorvan.h"
#include "ProgramaDePrueba.h"

#include <QStringList>
#include <memory>

namespace corvan::prueba {

enum class Datos { Chicos, Demo };

// Field indexes of the screen.
namespace campo {
constexpr int Numero = 0;
constexpr int Unidad = 1;
constexpr int Desde = 2;
constexpr int Hasta = 3;
}  // namespace campo

class EscenaPantalla {
public:
    EscenaPantalla(Backend backend, Datos datos);
    ~EscenaPantalla();

    // Loads the screen (Continuar expected), shows it and makes it the
    // active window. Test failure when any step fails.
    void Abrir();

    FrmCorvan& frm() { return *frm_; }
    ModGlobal& g() { return programa_->g(); }
    DataAccess& da() { return programa_->g().Datos(); }
    OperadorGuionado& operador() { return programa_->operador(); }
    ProgramaDePrueba& programa() { return *programa_; }
    Backend backend() const { return base_->backend(); }
    // The database: the SQLite file's path, or the PostgreSQL connection text.
    QString Destino() const { return base_->Destino(); }

    TxtCampo* Campo(int indice) { return frm_->TxtFields(indice); }
    // The widget that has the focus on the screen.
    QWidget* Foco();
    // A key pressed wherever the focus is.
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
    // Focuses the field, selects all its text (Ctrl+A) and types `texto`
    // key by key (the field's key filter applies).
    void Escribir(int indice, const QString& texto);
    // Focuses the field and presses Enter.
    void Confirmar(int indice);
    // Puts `texto` into the field as pasted (no key filter) and confirms it.
    void PegarYConfirmar(int indice, const QString& texto);
    // Confirms the proposed number: the screen enters the new-settlement state
    // (header unlocked, GRABAR still off until a listing).
    void EmpezarLiquidacion();

    // Texts of the message boxes shown so far, in order.
    QStringList Mensajes() const;
    // Titles of the message boxes shown so far, in order.
    QStringList Titulos() const;

    // Runs SQL in the engine's own dialect, beside the program.
    bool EjecutarNativo(const QString& sql, QString* error = nullptr) { return base_->EjecutarNativo(sql, error); }

    // Row count of a table condition ("V_MV_CPTE WHERE ...").
    qint64 Contar(const QString& desdeWhere);

private:
    VariablesDeEntorno entorno_;
    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<ProgramaDePrueba> programa_;
    std::unique_ptr<FrmCorvan> frm_;
};

}  // namespace corvan::prueba
