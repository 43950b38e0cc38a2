#pragma once
// DestinoPostgres: rows into an open PostgreSQL connection through COPY ...
// FROM STDIN in text format, sent in large chunks. Amounts travel as exact
// decimal text. The caller owns the connection and the transaction.

#include "DestinoFilas.h"

#include <QByteArray>

typedef struct pg_conn PGconn;

namespace corvan::demo {

class DestinoPostgres : public DestinoFilas {
public:
    explicit DestinoPostgres(PGconn* conexion) : conexion_(conexion) {}

    bool Comenzar(const QString& tabla, const QStringList& columnas, QString* error) override;
    bool Agregar(const Fila& fila, QString* error) override;
    bool Terminar(QString* error) override;

private:
    bool Enviar(QString* error);

    PGconn* conexion_;
    QByteArray pendiente_;
    QString tabla_;
};

// Opens a connection with a libpq conninfo (empty: libpq's environment) and
// the client encoding UTF8. Returns nullptr and fills *error when it cannot.
PGconn* ConectarPostgres(const QString& conninfo, QString* error);

// Runs a script of several statements in one round trip. Returns false and
// fills *error with the server's message when a statement fails.
bool EjecutarScriptPostgres(PGconn* conexion, const QString& script, QString* error);

}  // namespace corvan::demo
