#pragma once
// The PostgreSQL engine, through libpq. Server = host; the port, TLS mode and
// the rest come from libpq's own environment variables (PGPORT, PGSSLMODE,
// ...). The session reads dates day-first (DateStyle ISO, DMY), so the
// operator's short dates compare with date columns as on SQL Server.
//
// PostgreSQL folds unquoted names to lower case; field names are reported as
// the program's statement spells them, and in upper case when the statement
// names them only through "*".

#include "Motor.h"

#include <QHash>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace corvan {

class MotorPostgres : public Motor {
public:
    MotorPostgres();
    ~MotorPostgres() override;

    dialecto::Motor Dialecto() const override { return dialecto::Motor::Postgres; }
    QString NombreProveedor() const override { return QStringLiteral("PostgreSQL"); }

    bool Abrir(const ParametrosConexion& p, ErrorMotor* e) override;
    void Cerrar() override;
    bool Abierto() const override { return conn_ != nullptr; }
    QString Destino() const override { return destino_; }

    bool Ejecutar(const QString& sql, const QList<Valor>& parametros, Resultado* r, ErrorMotor* e,
                  const QString& textoOriginal = QString()) override;
    bool EjecutarProcedimiento(const QString& nombre, const QStringList& argumentos, Resultado* r,
                               ErrorMotor* e) override;

    bool ActualizarPorClave(const QString& tabla, const QString& columna, const QString& columnaClave,
                            const std::vector<ValorPorClave>& filas, qint64* escritas, ErrorMotor* e) override;

    bool IniciarTransaccion(ErrorMotor* e) override;
    bool ConfirmarTransaccion(ErrorMotor* e) override;
    bool DeshacerTransaccion(ErrorMotor* e) override;
    bool EnTransaccion() const override;

    QString Marcador(int indice) const override { return QStringLiteral("$%1").arg(indice); }
    QString CitarIdentificador(const QString& nombre) const override;
    QStringList ClavePrimaria(const QString& tabla) override;

    void FijarTiempoComando(int segundos) override;
    void Interrumpir() override;

    // Maps a SQLSTATE to the native number the program tests.
    static int NativoDeEstado(const QString& estado);

private:
    class Flujo;

    // A read handed over row by row: the statement becomes a cursor in a
    // read-only transaction of its own that sees one snapshot, so the rows,
    // and their count asked at any time, are those of the moment it opened.
    // Only outside a caller's transaction. false when the statement is not
    // one such a read can take (the caller then runs it as usual); true when
    // it decided, with *ok the statement's own outcome.
    bool AbrirFlujo(const QString& sql, const QList<Valor>& parametros, Resultado* r, ErrorMotor* e,
                    const QString& textoOriginal, bool* ok);
    // Reads the rest of an open row-by-row read into memory and ends its
    // transaction: before anything else runs on the connection.
    void TerminarFlujo();
    void LeerColumnas(pg_result* res, const QString& textoOriginal, QList<ColumnaResultado>* columnas,
                      std::vector<unsigned int>* oids);
    // A connection the server closed (restart, pg_terminate_backend, network)
    // is opened again before the next statement. A transaction that was open
    // is lost with it: until the caller's ROLLBACK, statements and COMMIT are
    // refused, so nothing of it is half-applied. false, with the error in *e,
    // when the connection is lost and cannot be opened again.
    bool Reconectar(ErrorMotor* e);
    bool Comando(const char* sql, ErrorMotor* e);
    void LlenarError(pg_result* res, ErrorMotor* e) const;
    bool LeerResultado(pg_result*& res, Resultado* r, ErrorMotor* e, const QString& textoOriginal);
    QString NombreTabla(unsigned int oid, int columna, QString* nombreColumna);
    // Waits for the statement sent with PQsendQueryParams and returns its
    // result as PQexecParams would (null when the connection failed). While
    // it waits longer than kAvisoEsperaMs and another session holds a lock it
    // needs, avisoEspera_ is told.
    pg_result* EsperarResultado();
    // Whether this connection's statement is waiting for another session's
    // lock, asked over a second connection opened on first need (false when
    // that connection cannot be opened).
    bool BloqueadaPorOtra();
    // The declared type of a table's column ("numeric(12,4)"), empty when
    // unknown; asked once per connection.
    QString TipoColumna(const QString& tabla, const QString& columna);
    // Rows written by one statement of ActualizarPorClave.
    static constexpr int kFilasPorSentencia = 1000;

    pg_conn* conn_ = nullptr;
    Flujo* flujo_ = nullptr;                     // the row-by-row read whose cursor is open
    std::atomic<bool> interrumpido_{false};      // Interrumpir called since the last statement began
    pg_conn* observador_ = nullptr;
    std::vector<std::pair<QByteArray, QByteArray>> parametros_;  // what conn_ was opened with
    pg_cancel* cancelar_ = nullptr;
    std::mutex mutexCancelar_;
    QString destino_;
    QString password_;
    int tiempoComandoSeg_ = 0;
    bool transaccion_ = false;          // BEGIN sent, no COMMIT/ROLLBACK yet
    bool transaccionPerdida_ = false;   // the connection dropped inside it
    QHash<quint64, QPair<QString, QString>> origenes_;  // (table oid, column) -> names
    QHash<QString, QString> tiposColumna_;              // "table.column" -> declared type
};

}  // namespace corvan
