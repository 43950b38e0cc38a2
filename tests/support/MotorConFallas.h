#pragma once
// An engine that makes statement N of its connection fail with a chosen
// engine error, and otherwise hands every call to the real engine. What the
// connection sends counts as a statement: a statement or procedure, a write
// by key, BEGIN, COMMIT and ROLLBACK. The failure behaves as the engine would:
//   - a lost connection ends the open transaction (the server rolls it back)
//     and every later statement of it fails until the program rolls back;
//   - on PostgreSQL any failure inside a transaction aborts it: later
//     statements fail until ROLLBACK, and COMMIT rolls back instead;
//   - a failed ROLLBACK still leaves nothing open (the server ends it).
// Installed for every connection made afterwards with Inyector::Instalar.

#include "Motor.h"

#include <memory>

namespace corvan::prueba {

enum class ErrorInyectado { Bloqueo, ConexionPerdida, ClaveDuplicada, DiscoLleno, SoloLectura };

const char* NombreError(ErrorInyectado e);

// What the tests set and read back; shared by the engines it wraps.
struct PlanFallas {
    long fallarEn = 0;  // 1-based statement to fail; 0: none
    ErrorInyectado error = ErrorInyectado::Bloqueo;
    long sentencias = 0;    // counted so far
    bool disparada = false; // the failure happened
};

class MotorConFallas : public Motor {
public:
    MotorConFallas(std::unique_ptr<Motor> real, std::shared_ptr<PlanFallas> plan);

    dialecto::Motor Dialecto() const override { return real_->Dialecto(); }
    QString NombreProveedor() const override { return real_->NombreProveedor(); }
    bool Abrir(const ParametrosConexion& p, ErrorMotor* e) override { return real_->Abrir(p, e); }
    void Cerrar() override { real_->Cerrar(); }
    bool Abierto() const override { return real_->Abierto(); }
    QString Destino() const override { return real_->Destino(); }

    bool Ejecutar(const QString& sql, const QList<Valor>& parametros, Resultado* r, ErrorMotor* e,
                  const QString& textoOriginal = QString()) override;
    bool EjecutarProcedimiento(const QString& nombre, const QStringList& argumentos, Resultado* r,
                               ErrorMotor* e) override;
    bool ActualizarPorClave(const QString& tabla, const QString& columna, const QString& columnaClave,
                            const std::vector<ValorPorClave>& filas, qint64* escritas, ErrorMotor* e) override;
    bool IniciarTransaccion(ErrorMotor* e) override;
    bool ConfirmarTransaccion(ErrorMotor* e) override;
    bool DeshacerTransaccion(ErrorMotor* e) override;
    // Until the program rolls back, a transaction the failure ended still is
    // one to it (as the engines report a lost one).
    bool EnTransaccion() const override { return anulada_ || real_->EnTransaccion(); }

    QString Marcador(int indice) const override { return real_->Marcador(indice); }
    QString CitarIdentificador(const QString& nombre) const override { return real_->CitarIdentificador(nombre); }
    QStringList ClavePrimaria(const QString& tabla) override { return real_->ClavePrimaria(tabla); }
    void FijarTiempoComando(int segundos) override { real_->FijarTiempoComando(segundos); }
    void Interrumpir() override { real_->Interrumpir(); }

private:
    // Counts the statement; true (with *e filled) when it must fail.
    bool Falla(ErrorMotor* e);

    std::unique_ptr<Motor> real_;
    std::shared_ptr<PlanFallas> plan_;
    // The transaction can no longer do anything but roll back.
    bool anulada_ = false;
};

// Wraps every engine DataAccess::Conectar makes while it lives.
class Inyector {
public:
    Inyector();
    ~Inyector();
    Inyector(const Inyector&) = delete;
    Inyector& operator=(const Inyector&) = delete;

    // Statement n (1-based) from now on fails with `error`; 0: none.
    void FallarEn(long n, ErrorInyectado error);
    const PlanFallas& Plan() const { return *plan_; }

private:
    std::shared_ptr<PlanFallas> plan_;
};

}  // namespace corvan::prueba
