#pragma once
// What the corvan-demo command does, as a library so that tests drive it
// without a process:
//   corvan-demo --motor sqlite|postgres --escala N [--carpeta DIR] [--base NAME]
//               [--estadisticas NAME] [--reemplazar]
//   corvan-demo --motor sqlite|postgres --actualizar [--carpeta DIR] [--base NAME]
// SQLite: creates DIR/NAME.db and DIR/TQ_ESTADISTICAS.db. PostgreSQL: connects
// as an administrator through libpq's environment (PGHOST, PGPORT, PGUSER,
// PGPASSWORD), creates the databases NAME and TQ_ESTADISTICAS when missing and
// the login TQ_ESTADISTICAS (password from CORVAN_ESTADISTICAS_PASSWORD,
// default QB_INDICADORESX) that owns the statistics database. Existing
// databases that already hold tables are kept unless --reemplazar is given.

#include <QString>
#include <QStringList>

class QTextStream;

namespace corvan::demo {

struct OpcionesDemo {
    bool postgres = false;
    int escala = 0;
    QString carpeta = QStringLiteral(".");
    QString base = QStringLiteral("CORVAN");
    // Name of the statistics database and, on PostgreSQL, of its login.
    QString estadisticas = QStringLiteral("TQ_ESTADISTICAS");
    bool reemplazar = false;
    // Upgrade the existing main database instead of creating one.
    bool actualizar = false;
    // PostgreSQL administrator connection: libpq keywords without dbname;
    // empty means libpq's environment alone.
    QString conexionAdmin;
    // Password of the statistics login; empty: CORVAN_ESTADISTICAS_PASSWORD
    // or its default.
    QString passwordEstadisticas;
};

// Reads the command line (without the program's name). Returns false and
// fills *error on an unknown option, a missing value or a bad number.
bool LeerOpciones(const QStringList& argumentos, OpcionesDemo* opciones, QString* error);

// The usage text.
QString AyudaDemo();

// Creates and fills the two databases, writing what it made to `salida`.
// Returns false and fills *error when any step fails.
bool EjecutarDemo(const OpcionesDemo& opciones, QTextStream& salida, QString* error);

// The libpq conninfo for database `base` on top of the administrator
// connection (its dbname replaced).
QString ConninfoBase(const QString& conexionAdmin, const QString& base);

}  // namespace corvan::demo
