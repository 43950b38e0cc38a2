#include "SoloLectura.h"

#include "Conexion.h"
#include "DataAccess.h"
#include "Motor.h"

namespace corvan {

namespace {

// The datasheet mode is the whole process's: one connection, one screen.
int activas = 0;
// Live EscrituraPermitida guards that lifted read-only; nested guards switch only on 0 to 1 and 1
// to 0.
int permisos = 0;

// Runs the engine's own statement for the mode, outside the dialect bridge.
bool Fijar(DataAccess& da, bool soloLectura, QString* error) {
    Conexion* c = da.Conexion();
    if (!c || !c->motor().Abierto()) {
        if (error) *error = QStringLiteral("La conexión está cerrada.");
        return false;
    }
    const bool postgres = c->motor().Dialecto() == dialecto::Motor::Postgres;
    const QString sql = postgres ? (soloLectura ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
                                                : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"))
                                 : (soloLectura ? QStringLiteral("PRAGMA query_only = ON")
                                                : QStringLiteral("PRAGMA query_only = OFF"));
    Resultado r;
    ErrorMotor e;
    if (c->motor().Ejecutar(sql, {}, &r, &e)) return true;
    if (error) *error = e.descripcion;
    return false;
}

}  // namespace

ConexionSoloLectura::ConexionSoloLectura(DataAccess& da) : da_(da) {
    activa_ = Fijar(da_, true, &error_);
    // Only a guard whose statement succeeded is counted, so a failed one neither keeps the session
    // read-only nor restores it later.
    if (activa_) ++activas;
}

ConexionSoloLectura::~ConexionSoloLectura() {
    if (!activa_) return;
    --activas;
    if (activas == 0) Fijar(da_, false, nullptr);
}

EscrituraPermitida::EscrituraPermitida(DataAccess& da) : da_(da) {
    if (activas == 0) return;
    levantada_ = true;
    if (permisos++ == 0) Fijar(da_, false, nullptr);
}

EscrituraPermitida::~EscrituraPermitida() {
    if (!levantada_) return;
    // Read-only is restored only if some ConexionSoloLectura still holds.
    if (--permisos == 0 && activas > 0) Fijar(da_, true, nullptr);
}

bool SesionSoloLectura() { return activas > 0 && permisos == 0; }

}  // namespace corvan
