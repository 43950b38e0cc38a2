#pragma once
// A connection whose statements may only read: the datasheet mode, where the
// statement an operator's file holds is run as it stands. The engine itself
// refuses any write while it lasts (SQLite: PRAGMA query_only; PostgreSQL:
// every transaction of the session read-only, set again if the connection is
// re-established), so neither a second statement nor a data-modifying
// expression hidden in a query can change anything.

#include <QString>

namespace corvan {

class DataAccess;

class ConexionSoloLectura {
public:
    // Puts da's connection read-only; Activa() says whether it took.
    explicit ConexionSoloLectura(DataAccess& da);
    // Back to read-write.
    ~ConexionSoloLectura();
    ConexionSoloLectura(const ConexionSoloLectura&) = delete;
    ConexionSoloLectura& operator=(const ConexionSoloLectura&) = delete;

    bool Activa() const { return activa_; }
    // Why it did not take (the engine's words).
    const QString& Error() const { return error_; }

private:
    DataAccess& da_;
    bool activa_ = false;
    QString error_;
};

// The program's own writes while a ConexionSoloLectura holds (the column
// choice each user keeps): read-write for the guard's life, read-only again
// after it. Does nothing when no ConexionSoloLectura holds.
class EscrituraPermitida {
public:
    explicit EscrituraPermitida(DataAccess& da);
    ~EscrituraPermitida();
    EscrituraPermitida(const EscrituraPermitida&) = delete;
    EscrituraPermitida& operator=(const EscrituraPermitida&) = delete;

private:
    DataAccess& da_;
    bool levantada_ = false;
};

// True while a ConexionSoloLectura holds and no EscrituraPermitida lifts it:
// a PostgreSQL connection re-established meanwhile is made read-only again.
bool SesionSoloLectura();

}  // namespace corvan
