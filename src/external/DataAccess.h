#pragma once
// DataAccess: the component every statement of the program goes through. One
// instance is the main connection; start-up opens a second one for the
// statistics database.
//
// Statements are written in SQL Server's dialect and run on SQLite (the
// default) or PostgreSQL, as the provider setting says. Nothing here throws:
// an operation that fails returns false (or an empty text) and leaves the
// engine's native number and description in Conexion()->Errors(), and in
// UltimoError() for the error dialog. Passwords never appear in what this
// component reports.

#include "AjustesDatos.h"
#include "Conexion.h"
#include "Errores.h"
#include "Recordset.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace corvan {

class Operador;

class DataAccess {
public:
    explicit DataAccess(Operador* operador = nullptr, AjustesDatos ajustes = AjustesDatos::Leer());
    ~DataAccess();
    DataAccess(const DataAccess&) = delete;
    DataAccess& operator=(const DataAccess&) = delete;

    void FijarOperador(Operador* operador) { operador_ = operador; }
    void FijarAjustes(const AjustesDatos& a) { ajustes_ = a; proveedor_ = a.proveedor; }
    const AjustesDatos& Ajustes() const { return ajustes_; }
    // The clock SQLite's getdate() reads; the system clock when not set.
    void FijarReloj(std::function<QDateTime()> reloj) { reloj_ = std::move(reloj); }
    // Told while a statement of this instance waits for a lock another
    // workstation holds (see Motor::FijarAvisoEspera); kept across Conectar.
    void FijarAvisoEspera(Motor::AvisoEspera aviso);

    // True while the connection is open.
    bool Conectado() const;
    // The open connection (never null: a closed one before Conectar, holding
    // the reason of a failed Conectar in its error collection).
    corvan::Conexion* Conexion() const { return conexion_.get(); }

    QString Servidor() const { return servidor_; }
    void FijarServidor(const QString& v) { servidor_ = v; }
    QString BaseDeDatos() const { return base_; }
    void FijarBaseDeDatos(const QString& v) { base_ = v; }
    QString Usuario() const { return usuario_; }
    void FijarUsuario(const QString& v) { usuario_ = v; }
    QString Password() const { return password_; }
    void FijarPassword(const QString& v) { password_ = v; }
    // "SQLite" or "PostgreSQL" (any case; "postgres" is enough).
    QString Proveedor() const { return proveedor_; }
    void FijarProveedor(const QString& v) { proveedor_ = v; }
    // The provider of the open connection, for a second instance's Proveedor.
    QString ProveedorConexion() const { return proveedorConexion_; }
    // The connection in use, without its password.
    QString CadenaConexion() const { return cadena_; }

    // Opens the connection. pedirLogin: on a server engine, ask the operator
    // for the login when the server or the login is empty. modo and the two
    // flags are accepted for the callers' sake and change nothing. A
    // non-empty cadena ("Provider=...;Data Source=...;User Id=...;Password=...")
    // gives the provider and properties instead. Success is read from
    // Conectado().
    bool Conectar(bool pedirLogin, int modo = 3, const QString& cadena = QString(), bool bandera1 = true,
                  bool bandera2 = true);

    // Reads a SELECT (or procedure call) into rs. otra: run it on that
    // connection instead of this instance's own. Cursor 2 with lock 3 gives
    // an editable recordset (AddNew/Update) when the rows come from one
    // table.
    bool AbrirConsulta(const QString& sql, Recordset& rs, corvan::Conexion* otra = nullptr, int tipoCursor = 0,
                       int tipoBloqueo = 1, bool bandera1 = true, bool bandera2 = true);
    void CerrarRecordset(Recordset& rs);
    // Runs an action statement or a batch. opciones is accepted and ignored.
    bool Ejecutar(const QString& sql, int opciones = 0);

    // The description of the row of `tabla` whose `columnaClave` equals
    // `valorClave`; "" when there is none or the read fails. tipoClave 8
    // quotes the key as text; other codes write it as a checked number.
    QString TraerDescripcion(const QString& tabla, const QString& valorClave, const QString& columnaDescripcion,
                             const QString& columnaClave, int tipoClave = 8, const QString& filtro = QString(),
                             bool bandera1 = true, bool bandera2 = true);

    // The value as an SQL literal: tipo "'" a quoted text with embedded quotes
    // doubled; "@" an unquoted amount with "." as decimal separator ("0" when
    // the text is not a number); "#" a quoted date in dd/mm/yyyy form;
    // anything else a checked unquoted number. A null value gives "Null".
    static QString ValorSQL(const Valor& valor, const QString& tipo);

    // The last failure of this instance, for the error dialog.
    ErrorAdo UltimoError() const { return ultimoError_; }

    // Closes the connection.
    void Desconectar();

private:
    bool Fallar(const QString& descripcion, int nativo);
    void AnotarUltimoError(corvan::Conexion* c);

    Operador* operador_ = nullptr;
    AjustesDatos ajustes_;
    std::function<QDateTime()> reloj_;
    Motor::AvisoEspera avisoEspera_;
    std::shared_ptr<corvan::Conexion> conexion_;
    QString servidor_, base_, usuario_, password_, proveedor_, proveedorConexion_, cadena_;
    ErrorAdo ultimoError_;
};

}  // namespace corvan
