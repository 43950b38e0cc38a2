#pragma once
// The two engines as the demo tests see them: plain sqlite3 and libpq (the
// data layer is not used here), with results read as text.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "GeneradorDemo.h"
#include "ServidorPrueba.h"

namespace corvan::demo::prueba {

// A result: column names and rows of text values; a null is a null QString.
struct Tabla {
    QStringList columnas;
    std::vector<QStringList> filas;

    // Index of a column by name, ignoring case; -1 when absent.
    int Columna(const QString& nombre) const;
    // The value of `columna` in row `fila`.
    QString Valor(size_t fila, const QString& columna) const;
};

enum class Motor { SQLite, Postgres };

class Base {
public:
    virtual ~Base() = default;
    virtual Motor Tipo() const = 0;
    // Runs a script of one or more statements.
    virtual bool Ejecutar(const QString& sql, QString* error) = 0;
    // Runs one SELECT; the statement must be valid on the engine as written.
    virtual bool Consultar(const QString& sql, Tabla* t, QString* error) = 0;
    // TQ_TAREAS_ENCOMIENDAS as the data layer calls it. SQLite: the stored
    // body with the dates bound as ISO text (the data layer converts them);
    // PostgreSQL: SELECT * FROM tq_tareas_encomiendas($1..$4) with the dates in
    // the operator's short form, two- or four-digit year.
    virtual bool Procedimiento(const QDate& desde, const QDate& hasta, bool anioCorto, const QString& unidad,
                               const QString& liquidacion, Tabla* t, QString* error) = 0;
    // Declared type of each result column of the procedure (SQLite declared
    // type; PostgreSQL type name), empty when the engine gives none.
    virtual QStringList TiposProcedimiento() = 0;
};

// Opens an existing SQLite file.
std::unique_ptr<Base> AbrirSqlite(const QString& archivo, QString* error);
// Connects to a PostgreSQL database with a libpq conninfo.
std::unique_ptr<Base> AbrirPostgres(const QString& conninfo, QString* error);

const char* NombreMotor(Motor m);
inline void PrintTo(Motor m, std::ostream* os) { *os << NombreMotor(m); }

// A main (or statistics) database on one engine for the life of a test
// suite: a file in a temporary folder, or a database of its own on the test
// server, dropped at the end.
class BaseTemporal {
public:
    BaseTemporal(Motor motor, const QString& prefijo);
    ~BaseTemporal();
    BaseTemporal(const BaseTemporal&) = delete;
    BaseTemporal& operator=(const BaseTemporal&) = delete;

    // Creates the empty database; false and *error on failure.
    bool Crear(QString* error);
    // CrearBaseSqlite / CrearBasePostgres, GenerarDatos*, GenerarEstadisticas*
    // on this database.
    bool CargarEsquema(Esquema esquema, QString* error);
    bool GenerarDatos(int escala, QString* error);
    bool GenerarEstadisticas(QString* error);
    Motor Tipo() const { return motor_; }
    // The file (SQLite) or the conninfo (PostgreSQL) the generator takes.
    QString Destino() const { return destino_; }
    std::unique_ptr<Base> Abrir(QString* error) const;

private:
    Motor motor_;
    QString prefijo_;
    QTemporaryDir carpeta_;
    std::optional<corvan::prueba::ServidorPostgres> servidor_;
    QString nombrePg_;
    QString destino_;
};

// Runs `liberar` when the tests have run, before the process exits: databases
// made for a whole test program are dropped there, while libpq can still
// connect (its TLS library is shut down by the exit handlers).
void LiberarAlFinal(std::function<void()> liberar);

// Amount text as ten-thousandths: "12.5", "12.5000" and "1.25e1" give
// 125000. A null or empty text gives 0.
qint64 Diezmilesimos(const QString& texto);

// The rows as text, for digests: cells joined by tabs, nulls as \N, the
// columns in `importes` as whole ten-thousandths (SQLite keeps amounts as
// REAL); the rows sorted, so that the engines' own orders do not matter.
QStringList FilasComoTexto(const Tabla& t, const std::set<int>& importes);

// The first value of the first row, "<sin filas>" when none (a test
// failure when the statement is refused).
QString UnValor(Base& base, const QString& sql);

}  // namespace corvan::demo::prueba
