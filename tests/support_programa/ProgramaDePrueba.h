#pragma once
// What the shared-services tests need around a ModGlobal: scratch program and
// temporary folders, a clock the test sets and moves, a scripted operator,
// the main connection opened on a test database, and environment variables
// changed for one test only.

#include "BaseDePrueba.h"
#include "ModGlobal.h"
#include "OperadorGuionado.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace corvan::prueba {

class ProgramaDePrueba {
public:
    // base: the database whose settings the data layer gets (not connected
    // yet); none for tests that need no database.
    explicit ProgramaDePrueba(const BaseDePrueba* base = nullptr,
                              const QString& nombrePrograma = QStringLiteral("corvan"));

    ModGlobal& g() { return *g_; }
    OperadorGuionado& operador() { return operador_; }

    // The workstation's clock as the program reads it.
    void FijarAhora(const QDateTime& ahora) { *ahora_ = ahora; }
    QDateTime Ahora() const { return *ahora_; }

    // Run where the program lets pending user-interface events run (nothing
    // by default).
    void AlProcesarEventos(std::function<void()> f) { *alProcesarEventos_ = std::move(f); }

    // The folder SystemInfo reports as temporary (exists, no trailing separator).
    QString CarpetaTemporal() const;
    QString CarpetaPrograma() const { return carpeta_.path(); }

    // Opens the main connection on the test database (test failure when it
    // does not open).
    void Conectar();
    // Opens a DataAccess on the same database, as another workstation would.
    std::unique_ptr<DataAccess> OtraConexion() const;

private:
    const BaseDePrueba* base_;
    QTemporaryDir carpeta_;
    OperadorGuionado operador_;
    std::shared_ptr<QDateTime> ahora_;
    std::shared_ptr<std::function<void()>> alProcesarEventos_ = std::make_shared<std::function<void()>>();
    std::unique_ptr<ModGlobal> g_;
};

// Sets and removes environment variables for one test; the destructor puts
// back what was there before.
class VariablesDeEntorno {
public:
    VariablesDeEntorno() = default;
    ~VariablesDeEntorno();
    VariablesDeEntorno(const VariablesDeEntorno&) = delete;
    VariablesDeEntorno& operator=(const VariablesDeEntorno&) = delete;

    void Fijar(const char* nombre, const QString& valor);
    void Quitar(const char* nombre);

private:
    void Recordar(const char* nombre);
    QMap<QByteArray, std::optional<QByteArray>> previas_;
};

// The first column of the first row, null when there is no row (test
// failure when the read fails).
Valor Leer(DataAccess& da, const QString& sql);
// Runs a statement that must succeed.
void Ejecutar(DataAccess& da, const QString& sql);

}  // namespace corvan::prueba
