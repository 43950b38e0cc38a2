#pragma once
// A start-up scene for one test: a program folder, a scripted operator, a
// fresh main database with the schema and (optionally) a fresh statistics
// database, and ModGlobal objects started on them with a command line.

#include "BaseDePrueba.h"
#include "ImpresionQt.h"
#include "ModGlobal.h"
#include "OperadorGuionado.h"

#include <QStringList>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace corvan::prueba {

class EscenaInicio {
public:
    // conEstadisticas: create the statistics database; without it the
    // statistics login names a database that does not exist.
    explicit EscenaInicio(Backend backend, bool conEstadisticas = true);
    ~EscenaInicio();
    EscenaInicio(const EscenaInicio&) = delete;
    EscenaInicio& operator=(const EscenaInicio&) = delete;

    bool Lista() const { return error_.isEmpty() && principal_.Lista(); }
    QString Error() const { return error_.isEmpty() ? principal_.Error() : error_; }
    Backend backend() const { return principal_.backend(); }
    BaseDePrueba& Principal() { return principal_; }

    QString CarpetaPrograma() const { return programa_.path(); }
    // The user's configuration folder of the program under test.
    QString CarpetaConfiguracion() const { return QDir(programa_.path()).filePath(QStringLiteral("config")); }
    QString BaseEstadisticas() const { return baseEstadisticas_; }
    // The login the command line gives (on PostgreSQL the server's admin).
    QString Usuario() const;
    QString Password() const;

    // The command line that reaches the main database, then `extra`.
    QString Linea(const QString& extra = QString()) const;
    // What the process would give the program, with this scene's folders.
    EntornoPrograma Entorno(const QString& linea) const;
    // A ModGlobal on `entorno`, with this scene's operator, workstation and
    // statistics login.
    std::unique_ptr<ModGlobal> Crear(EntornoPrograma entorno);
    std::unique_ptr<ModGlobal> Crear(const QString& linea) { return Crear(Entorno(linea)); }

    // Connections of the test itself (never the ones under test).
    std::unique_ptr<DataAccess> ConectarPrincipal();
    std::unique_ptr<DataAccess> ConectarEstadisticas();

    OperadorGuionado operador;

private:
    BaseDePrueba principal_;
    QTemporaryDir programa_;
    std::optional<ServidorPostgres> servidor_;
    QString baseEstadisticas_;
    bool estadisticasCreadas_ = false;
    QString error_;
};

// Runs a statement that must succeed.
void Ejecutar(DataAccess& da, const QString& sql);
// Each row of the result as its columns' texts joined by "|" (null as "<null>").
QStringList Filas(DataAccess& da, const QString& sql);

// The fixed clock of the scenes.
QDateTime RelojDePrueba();

}  // namespace corvan::prueba
