#pragma once
// Motor: what a database engine must offer the data layer. One object per
// open connection. Statements reach it already translated to its dialect
// (DialectoSql); parameters are always bound, never spliced into the text.
//
// Every operation returns false and fills the ErrorMotor when the engine
// refuses; none throws.

#include "DialectoSql.h"
#include "Valor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace corvan {

struct ColumnaResultado {
    QString nombre;
    int tipoAdo = 0;
    int tamanoDefinido = 0;
    // The base table and column the value comes from, when the engine knows;
    // empty for computed columns. Editable reads need them.
    QString tablaOrigen;
    QString columnaOrigen;
};

using FilaResultado = std::vector<Valor>;

// A result's rows kept as the engine gave them: a cell becomes a Valor only
// when it is read, so rows that are only counted or skipped cost no
// conversion.
class FilasCrudas {
public:
    virtual ~FilasCrudas() = default;
    virtual size_t Cantidad() const = 0;
    virtual Valor Celda(size_t fila, int columna) const = 0;
};

struct ErrorMotor;

// A read's rows handed over by the engine as the reader moves forward,
// instead of held whole: the statement stays open on the connection until
// its last row is read. Before anything else runs on that connection the
// connection calls Retener, which reads the rest into memory and lets the
// statement go, so a reader sees exactly the rows it would have held.
class FlujoFilas {
public:
    virtual ~FlujoFilas() = default;
    // True when the result has no row.
    virtual bool Vacio() const = 0;
    // Moves to row `fila` (0-based; only forward, or staying where it is).
    // False when there is no such row: the end was reached, or a row could
    // not be read (Fallo then says why).
    virtual bool IrA(long fila) = 0;
    // The current row's value in `columna`, of its column's kind.
    virtual Valor Celda(int columna) const = 0;
    // How many rows the whole result has; may read the statement once more
    // (over the same snapshot of the database). -1 when it cannot be known.
    virtual long Contar() = 0;
    // Reads the rows not yet reached into memory and releases the statement.
    virtual void Retener() = 0;
    // True, with the engine's refusal in *e, when a row could not be read.
    virtual bool Fallo(ErrorMotor* e) const = 0;
};

struct Resultado {
    bool devuelveFilas = false;
    QList<ColumnaResultado> columnas;
    std::vector<FilaResultado> filas;
    // Set before the run by a caller that only reads the rows: the engine may
    // then leave them in `crudas` (and `filas` empty).
    bool sinConvertir = false;
    std::shared_ptr<const FilasCrudas> crudas;
    // Set before the run by a caller that reads the rows once, forward: an
    // engine that can may then leave them in `flujo` (`filas` empty), when
    // the text is a single read-only statement whose columns' kinds are
    // known before any row is read.
    bool enFlujo = false;
    std::shared_ptr<FlujoFilas> flujo;
    qint64 filasAfectadas = -1;
};

// One row's new value for a write by key (Motor::ActualizarPorClave).
struct ValorPorClave {
    Valor valor;
    qint64 clave = 0;
};

struct ErrorMotor {
    // The number SQL Server would give (207 invalid column, 208 invalid
    // object, 102 syntax, 2627 duplicate key, 515 null not allowed, 547
    // constraint, 1205 deadlock/serialization, 245/241 conversion, 4060
    // cannot open database, 18456 login failed); 50000 for anything else.
    int nativo = 0;
    QString estadoSql;  // SQLSTATE when the engine gives one
    QString descripcion;
};

struct ParametrosConexion {
    QString servidor;
    QString baseDeDatos;
    QString usuario;
    QString password;
    QString carpetaDatos;        // SQLite: folder of the database files
    int esperaBloqueoMs = 30000;  // SQLite: busy timeout
    int esperaConexionSeg = 15;   // server engines: connect timeout
    std::function<QDateTime()> reloj;  // SQLite's getdate(); null = system clock
};

class Motor {
public:
    virtual ~Motor() = default;

    virtual dialecto::Motor Dialecto() const = 0;
    virtual QString NombreProveedor() const = 0;

    virtual bool Abrir(const ParametrosConexion& p, ErrorMotor* e) = 0;
    virtual void Cerrar() = 0;
    virtual bool Abierto() const = 0;
    // What the connection actually opened (a file path, host/database).
    virtual QString Destino() const = 0;

    // Runs one statement of the engine's own dialect. `sql` may contain the
    // placeholders Marcador(1..n) for `parametros`. Rows are read whole into
    // *r (the data layer's reads are client-side, so they know their count).
    // `textoOriginal` is the statement as the program wrote it, used only to
    // report column names in the case the program spelled them.
    virtual bool Ejecutar(const QString& sql, const QList<Valor>& parametros, Resultado* r, ErrorMotor* e,
                          const QString& textoOriginal = QString()) = 0;
    virtual bool EjecutarProcedimiento(const QString& nombre, const QStringList& argumentos, Resultado* r,
                                       ErrorMotor* e) = 0;

    // Writes each pair's value into `columna` of the row of `tabla` whose
    // `columnaClave` equals the pair's key, in order, with the effect of one
    // UPDATE per pair; stops at the first pair the engine refuses (false, *e
    // holding that pair's refusal). Meant for the open transaction: the pairs
    // before the refused one stay written in it and it stays usable, so the
    // caller may commit them. *escritas gets how many pairs were written.
    // The names are the program's (any case) and are quoted here.
    virtual bool ActualizarPorClave(const QString& tabla, const QString& columna, const QString& columnaClave,
                                    const std::vector<ValorPorClave>& filas, qint64* escritas, ErrorMotor* e) = 0;

    virtual bool IniciarTransaccion(ErrorMotor* e) = 0;
    virtual bool ConfirmarTransaccion(ErrorMotor* e) = 0;
    virtual bool DeshacerTransaccion(ErrorMotor* e) = 0;
    virtual bool EnTransaccion() const = 0;

    virtual QString Marcador(int indice) const = 0;  // 1-based
    virtual QString CitarIdentificador(const QString& nombre) const = 0;
    // Columns of the table's primary key, in key order; empty when none or
    // when the table is unknown.
    virtual QStringList ClavePrimaria(const QString& tabla) = 0;

    // Seconds a statement may run before it is cancelled; 0 = no limit.
    virtual void FijarTiempoComando(int segundos) = 0;
    // Stops the statement that is running, from any thread.
    virtual void Interrumpir() = 0;

    // Called, on the thread running the statement, while a statement waits
    // for a lock another connection holds (SQLite's busy wait, a PostgreSQL
    // lock wait), with the milliseconds waited so far: a few times a second,
    // never before kAvisoEsperaMs. Not called when nothing waits.
    using AvisoEspera = std::function<void(int milisegundos)>;
    static constexpr int kAvisoEsperaMs = 300;
    void FijarAvisoEspera(AvisoEspera aviso) { avisoEspera_ = std::move(aviso); }

protected:
    AvisoEspera avisoEspera_;
};

}  // namespace corvan
