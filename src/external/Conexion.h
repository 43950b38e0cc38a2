#pragma once
// Conexion: an open connection to one database, with the members the program
// uses of the old connection object (Errors, DefaultDatabase, CommandTimeout,
// IsolationLevel, Close, BeginTrans/CommitTrans/RollbackTrans) and the two
// ways statements run: Abrir (a read into a Recordset) and Ejecutar (a batch
// of action statements).
//
// Statements are written in SQL Server's dialect; the engine's bridge
// translates them. A statement the engine refuses never throws: the call
// returns false and Errors() holds the engine's number and description.

#include "Errores.h"
#include "Motor.h"

#include <QString>
#include <memory>
#include <vector>

namespace corvan {

class Recordset;

class Conexion : public std::enable_shared_from_this<Conexion> {
public:
    explicit Conexion(std::unique_ptr<Motor> motor);
    ~Conexion();

    bool Abierta() const;
    void Close();

    Errores& Errors() { return errores_; }
    const Errores& Errors() const { return errores_; }

    QString DefaultDatabase() const { return baseActual_; }
    // Only the database the connection opened can be the default one; asking
    // for another leaves an error in the collection and returns false.
    bool SetDefaultDatabase(const QString& base);

    int CommandTimeout() const { return tiempoComando_; }
    void SetCommandTimeout(int segundos);

    int IsolationLevel() const { return aislamiento_; }
    void SetIsolationLevel(int nivel) { aislamiento_ = nivel; }

    // Transactions, nested in the old way: only the outermost begin and
    // commit reach the engine; a rollback undoes everything. BeginTrans with
    // inmediata on SQLite takes the write lock at once (reads followed by
    // writes then wait for another workstation instead of failing half-way).
    bool BeginTrans(bool inmediata = true);
    bool CommitTrans();
    bool RollbackTrans();
    int NivelTransaccion() const { return nivelTransaccion_; }

    // Runs every statement of the batch in order and stops at the first one
    // that fails. *filasAfectadas gets the rows the last statement changed.
    bool Ejecutar(const QString& lote, qint64* filasAfectadas = nullptr);

    // Writes each pair's value into `columna` of the row of `tabla` whose
    // `columnaClave` equals its key, in order, as one UPDATE per pair would,
    // the cheap way for the engine (see Motor::ActualizarPorClave). Stops at
    // the first refused pair with its error in Errors(); the pairs before it
    // stay written in the open transaction. *escritas: pairs written.
    bool ActualizarPorClave(const QString& tabla, const QString& columna, const QString& columnaClave,
                            const std::vector<ValorPorClave>& filas, qint64* escritas);

    // Reads the first result the batch returns into rs (closing whatever rs
    // held). Editable when cursor is dynamic/keyset (1, 2) and lock is not
    // read-only, and the result comes from one table.
    bool Abrir(const QString& lote, Recordset& rs, int tipoCursor, int tipoBloqueo);

    // Stops the statement that is running (from another thread).
    void Cancel();

    Motor& motor() { return *motor_; }

    // Errors reported by a Recordset's Update land here too.
    void RegistrarError(const ErrorMotor& e);
    void RegistrarErrorPropio(const QString& descripcion, int nativo = 50000);

    // Statements run so far on this connection (for tests that check how
    // much work an operation does).
    qint64 SentenciasEjecutadas() const { return sentencias_; }

private:
    friend class Recordset;
    bool EjecutarUna(const dialecto::SentenciaTraducida& s, const QString& original, Resultado* r);
    bool EscribirFila(Recordset& rs);
    // Reads into memory the rest of every read still handed over row by row
    // and releases its statement: called before anything else runs on the
    // connection (see FlujoFilas).
    void RetenerFlujos();

    std::unique_ptr<Motor> motor_;
    Errores errores_;
    QString baseAbierta_;
    QString baseActual_;
    int tiempoComando_ = 30;
    int aislamiento_ = 4096;
    int nivelTransaccion_ = 0;
    qint64 sentencias_ = 0;
    std::vector<std::weak_ptr<FlujoFilas>> flujos_;
};

}  // namespace corvan
