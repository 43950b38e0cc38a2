/*
 * Wraps a real engine so that one planned call fails with a scripted engine error. Each call that
 * sends something to the server first goes through Falla, which bumps the statement count in the
 * PlanFallas shared with the Inyector and, on the planned count, fills *e and returns failure
 * without reaching the real engine. The anulada_ flag then marks an aborted transaction: later
 * counted calls fail with the Anulada error until a COMMIT or ROLLBACK clears it. All engines one
 * Inyector wraps share one plan, and so one count.
 */
#include "MotorConFallas.h"

#include "EnvoltorioMotor.h"

namespace corvan::prueba {

const char* NombreError(ErrorInyectado e) {
    switch (e) {
        case ErrorInyectado::Bloqueo: return "bloqueo";
        case ErrorInyectado::ConexionPerdida: return "conexion_perdida";
        case ErrorInyectado::ClaveDuplicada: return "clave_duplicada";
        case ErrorInyectado::DiscoLleno: return "disco_lleno";
        case ErrorInyectado::SoloLectura: return "solo_lectura";
    }
    return "?";
}

namespace {

// Sets fixed native codes, SQL states and texts per error kind; a field a case does not set keeps
// what *e already held.
void Llenar(ErrorInyectado error, ErrorMotor* e) {
    switch (error) {
        case ErrorInyectado::Bloqueo:
            e->nativo = 1222;
            e->descripcion = QStringLiteral("La base de datos está bloqueada por otra estación de trabajo: se superó el "
                                            "tiempo de espera de bloqueo (fallo inyectado).");
            break;
        case ErrorInyectado::ConexionPerdida:
            e->nativo = 10054;
            e->estadoSql = QStringLiteral("08006");
            e->descripcion = QStringLiteral("Se perdió la conexión con el servidor de base de datos; la próxima "
                                            "operación vuelve a conectar (fallo inyectado).");
            break;
        case ErrorInyectado::ClaveDuplicada:
            e->nativo = 2627;
            e->estadoSql = QStringLiteral("23000");
            e->descripcion = QStringLiteral("Infracción de la restricción de clave única (fallo inyectado).");
            break;
        case ErrorInyectado::DiscoLleno:
            e->nativo = 1105;
            e->descripcion = QStringLiteral("No se pueden guardar cambios: el disco o la base de datos están llenos "
                                            "(fallo inyectado).");
            break;
        case ErrorInyectado::SoloLectura:
            e->nativo = 3906;
            e->descripcion = QStringLiteral("No se pueden guardar cambios: la base de datos o su carpeta son de solo "
                                            "lectura (fallo inyectado).");
            break;
    }
}

void Anulada(ErrorMotor* e) {
    e->nativo = 3930;
    e->estadoSql = QStringLiteral("25P02");
    e->descripcion = QStringLiteral("La transacción ya no es válida: un error anterior la anuló (fallo inyectado).");
}

}  // namespace

MotorConFallas::MotorConFallas(std::unique_ptr<Motor> real, std::shared_ptr<PlanFallas> plan)
    : real_(std::move(real)), plan_(std::move(plan)) {}

bool MotorConFallas::Falla(ErrorMotor* e) {
    ++plan_->sentencias;
    // Checked before the plan, so an aborted transaction keeps failing past the planned count,
    // while the count still advances.
    if (anulada_) {
        Anulada(e);
        return true;
    }
    // Equality makes the failure fire once: after FallarEn(3, …) the third counted call fails, and
    // the fourth reaches the real engine unless the transaction was aborted.
    if (plan_->fallarEn <= 0 || plan_->sentencias != plan_->fallarEn) return false;
    plan_->disparada = true;
    Llenar(plan_->error, e);
    // Outside a transaction the failure ends here. A lost connection rolls the real transaction
    // back at once; on PostgreSQL the real one stays open but later statements are refused; on
    // other engines the transaction goes on.
    if (real_->EnTransaccion()) {
        if (plan_->error == ErrorInyectado::ConexionPerdida) {
            // The server ends the lost session's transaction.
            ErrorMotor ignorado;
            real_->DeshacerTransaccion(&ignorado);
            anulada_ = true;
        } else if (real_->Dialecto() == dialecto::Motor::Postgres) {
            anulada_ = true;
        }
    }
    return true;
}

bool MotorConFallas::Ejecutar(const QString& sql, const QList<Valor>& parametros, Resultado* r, ErrorMotor* e,
                              const QString& textoOriginal) {
    if (Falla(e)) return false;
    return real_->Ejecutar(sql, parametros, r, e, textoOriginal);
}

bool MotorConFallas::EjecutarProcedimiento(const QString& nombre, const QStringList& argumentos, Resultado* r,
                                           ErrorMotor* e) {
    if (Falla(e)) return false;
    return real_->EjecutarProcedimiento(nombre, argumentos, r, e);
}

bool MotorConFallas::ActualizarPorClave(const QString& tabla, const QString& columna, const QString& columnaClave,
                                        const std::vector<ValorPorClave>& filas, qint64* escritas, ErrorMotor* e) {
    *escritas = 0;
    if (Falla(e)) return false;
    return real_->ActualizarPorClave(tabla, columna, columnaClave, filas, escritas, e);
}

bool MotorConFallas::IniciarTransaccion(ErrorMotor* e) {
    if (Falla(e)) return false;
    return real_->IniciarTransaccion(e);
}

bool MotorConFallas::ConfirmarTransaccion(ErrorMotor* e) {
    if (Falla(e)) {
        // An aborted transaction, or a COMMIT that failed: nothing of it stays.
        if (real_->EnTransaccion()) {
            ErrorMotor ignorado;
            real_->DeshacerTransaccion(&ignorado);
        }
        // Cleared so the next transaction does not start aborted.
        anulada_ = false;
        return false;
    }
    return real_->ConfirmarTransaccion(e);
}

bool MotorConFallas::DeshacerTransaccion(ErrorMotor* e) {
    // Cleared before Falla so the ROLLBACK itself is counted and can be the planned failure
    // instead of being refused as aborted; cleared again after, since Falla sets it when the
    // failure falls inside a transaction.
    anulada_ = false;
    const bool falla = Falla(e);
    anulada_ = false;
    // Nothing real is open, for instance after a lost connection: the result only tells whether
    // this call was the planned failure.
    if (!real_->EnTransaccion()) return !falla;
    ErrorMotor ignorado;
    // On a planned failure the real rollback's error goes to a discard so *e keeps the injected
    // one, and the real transaction still ends.
    const bool ok = real_->DeshacerTransaccion(falla ? &ignorado : e);
    return ok && !falla;
}

Inyector::Inyector() : plan_(std::make_shared<PlanFallas>()) {
    // The lambda captures a copy of the shared plan, not this, so wrapped engines keep the plan
    // alive after the Inyector is gone.
    std::shared_ptr<PlanFallas> plan = plan_;
    FijarEnvoltorioMotor([plan](std::unique_ptr<Motor> real) -> std::unique_ptr<Motor> {
        return std::make_unique<MotorConFallas>(std::move(real), plan);
    });
}

// An empty function stops wrapping connections made from now on.
Inyector::~Inyector() { FijarEnvoltorioMotor({}); }

// Resets the count, so n counts from the next call.
void Inyector::FallarEn(long n, ErrorInyectado error) {
    plan_->fallarEn = n;
    plan_->error = error;
    plan_->sentencias = 0;
    plan_->disparada = false;
}

}  // namespace corvan::prueba
