#pragma once
// A run of the program for the status-bar tests: a ModGlobal with a scratch
// program folder, a scripted operator (so any dialog is seen, never waited
// on), a chosen version, and the main connection opened on a test database.

#include "BaseDePrueba.h"
#include "ModGlobal.h"
#include "OperadorGuionado.h"

#include <QTemporaryDir>
#include <memory>

namespace corvan::prueba {

struct Version {
    int mayor = 1, menor = 0, revision = 0;
};

class ProgramaDePantalla {
public:
    // base: the database the main connection reaches; none to leave the
    // program without a database.
    explicit ProgramaDePantalla(const BaseDePrueba* base, Version version = {});

    ModGlobal& g() { return *g_; }
    OperadorGuionado& operador() { return operador_; }

    // Opens the main connection as start-up leaves it: the database's
    // server, login and password (test failure when it does not open).
    void Conectar();

private:
    const BaseDePrueba* base_;
    QTemporaryDir carpeta_;
    OperadorGuionado operador_;
    std::unique_ptr<ModGlobal> g_;
};

// Runs a statement that must succeed.
void Ejecutar(DataAccess& da, const QString& sql);

// The rows of the cash-desk table as "KEY=DESCRIPTION", ordered by key.
QStringList CajasRegistradas(DataAccess& da);

}  // namespace corvan::prueba
