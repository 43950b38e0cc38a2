#pragma once
// What the grid control's tests share: a test database (SQLite file or
// PostgreSQL database) with a small CLIENTES table, a program around it with
// a scripted operator, and a shown TqDbGrid driven by clicks and keys.

#include "BaseDePrueba.h"
#include "ImpresionQt.h"
#include "ProgramaDePrueba.h"
#include "TqDbGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace corvan::prueba {

// One row of CLIENTES.
struct Cliente {
    int id;
    QString nombre;
    QString fecha;    // dd/mm/yyyy
    QString importe;  // with "." as decimal point
};

// Ten clients with distinct first letters (so any ordering by name is
// unambiguous), one named O'Brien, two sharing a date.
std::vector<Cliente> ClientesDePrueba();

// An operator for the error dialog that runs `antes` before answering the
// first critical message (a test repairs the database there), then answers
// from the wrapped scripted operator.
class OperadorQueArregla : public Operador {
public:
    OperadorQueArregla(OperadorGuionado& guion, std::function<void()> antes)
        : guion_(guion), antes_(std::move(antes)) {}
    int Mensaje(const QString& titulo, const QString& texto, IconoMensaje icono, BotonesMensaje botones,
                int botonPorDefecto = 0) override;
    std::optional<QString> PedirTexto(const QString& t, const QString& x, const QString& i) override {
        return guion_.PedirTexto(t, x, i);
    }
    std::optional<QDate> PedirFecha(const QString& t, const QDate& i) override { return guion_.PedirFecha(t, i); }
    std::optional<Credenciales> PedirLogin(const QString& s, const QString& b, const QString& u) override {
        return guion_.PedirLogin(s, b, u);
    }

private:
    OperadorGuionado& guion_;
    std::function<void()> antes_;
};

class GrillaDePrueba {
public:
    explicit GrillaDePrueba(Backend backend);
    ~GrillaDePrueba();

    bool Lista() const { return error_.isEmpty(); }
    QString Error() const { return error_; }

    // (Re)creates CLIENTES(ID, NOMBRE, FECHA, IMPORTE, NOTA) with the rows.
    bool CrearClientes(const std::vector<Cliente>& clientes);
    // n rows named "Cliente 1".. "Cliente n".
    bool CrearClientes(int n);
    bool BorrarClientes();
    // Adds the business unit 0001 and n vouchers of it in January 2024.
    bool CrearComprobantes(int n);

    ModGlobal& g() { return programa_->g(); }
    OperadorGuionado& operador() { return programa_->operador(); }
    BaseDePrueba& base() { return *base_; }
    TqDbGrid& grilla() { return *grilla_; }
    TablaFlex& tabla() { return grilla_->MsFlexGrid(); }

    // Sets SQL, PrimaryKey and PageSize and loads.
    void Cargar(const QString& sql, int pageSize);

    // Reading the table.
    QStringList Encabezados() const;                       // row 0 from column 1
    int ColumnaDe(const QString& encabezado) const;        // -1 when absent
    QStringList Columna(const QString& encabezado) const;  // data rows
    QStringList Numeros() const;                           // column 0 of the data rows
    QStringList EntradasPaginas() const;                   // texts of the page selector
    QStringList EntradasFiltro() const;                    // texts of the search-field selector

    // Driving it.
    void Pulsar(QWidget* w);
    void Tecla(int teclaQt);
    void ClicEnCelda(int fila, int columna);
    void Comando(const QString& clave);                       // a Toolbar1 button, clicked
    void Buscar(const QString& campo, const QString& texto);  // Enter in txtBuscar

    // Saves the grid as `nombre`.png in CORVAN_CAPTURAS when it is set.
    void Capturar(const QString& nombre);

private:
    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<ProgramaDePrueba> programa_;
    std::unique_ptr<QWidget> ventana_;
    TqDbGrid* grilla_ = nullptr;
    QString error_;
};

}  // namespace corvan::prueba
