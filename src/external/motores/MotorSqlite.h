#pragma once
// The SQLite engine: one database file in the data folder, opened in WAL mode
// with a busy timeout so that two instances of the program can work on it.
// Stored procedures are SELECT bodies kept in the table TQ_PROCEDIMIENTOS
// and run with their arguments bound. getdate() is a function of ours that
// reads the clock the data layer was given.

#include "Motor.h"

#include <QElapsedTimer>
#include <atomic>

struct sqlite3;
struct sqlite3_stmt;

namespace corvan {

// The page cache each connection keeps, as PRAGMA cache_size takes it
// (negative: KiB). A year of a unit's vouchers and task lines is read,
// written and read again by one press; SQLite's default (2 MiB) sends most
// of those pages back to the operating system between the passes.
inline constexpr const char* kPragmaCacheSqlite = "PRAGMA cache_size=-65536";

class MotorSqlite : public Motor {
public:
    MotorSqlite();
    ~MotorSqlite() override;

    dialecto::Motor Dialecto() const override { return dialecto::Motor::SQLite; }
    QString NombreProveedor() const override { return QStringLiteral("SQLite"); }

    bool Abrir(const ParametrosConexion& p, ErrorMotor* e) override;
    void Cerrar() override;
    bool Abierto() const override { return db_ != nullptr; }
    QString Destino() const override { return archivo_; }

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

    QString Marcador(int indice) const override { return QStringLiteral("?%1").arg(indice); }
    QString CitarIdentificador(const QString& nombre) const override;
    QStringList ClavePrimaria(const QString& tabla) override;

    void FijarTiempoComando(int segundos) override { tiempoComando_ = segundos; }
    void Interrumpir() override;

    // The database file a name stands for in a folder; empty when the name
    // is not a plain file name (no folders, no "..").
    static QString ArchivoDe(const QString& carpeta, const QString& base);

private:
    // A forward-only read handed over row by row (see FlujoFilas).
    class Flujo;

    bool EjecutarPreparada(sqlite3_stmt* st, Resultado* r, ErrorMotor* e);
    void LlenarError(int codigo, ErrorMotor* e) const;
    // SQLite reads a statement only up to a NUL character: such a text is
    // refused (error 102) instead of being run in part.
    static void LlenarErrorSintaxis(ErrorMotor* e);
    static bool ContieneNulo(const QString& sql, ErrorMotor* e);
    static int Progreso(void* yo);
    // The busy handler: waits in short sleeps up to esperaBloqueoMs_, telling
    // avisoEspera_ while it waits.
    static int Ocupada(void* yo, int intentos);

    sqlite3* db_ = nullptr;
    QString archivo_;
    std::function<QDateTime()> reloj_;
    int tiempoComando_ = 0;
    int esperaBloqueoMs_ = 30000;
    QElapsedTimer esperando_;
    qint64 ultimoAviso_ = 0;
    QElapsedTimer cronometro_;
    std::atomic<bool> vencido_{false};
};

}  // namespace corvan
