#pragma once
// DestinoFilas: where the generator's rows go, one table at a time. The
// SQLite destination binds each row to a prepared INSERT; the PostgreSQL one
// streams the rows through COPY. Both run inside a transaction their owner
// opened, so a failure leaves nothing behind. A table may be started more
// than once; its rows then follow on from the earlier ones.

#include "DatosDemo.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace corvan::demo {

struct Celda {
    enum class Tipo { Nulo, Entero, Decimal, Texto };
    Tipo tipo = Tipo::Nulo;
    int64_t entero = 0;  // Entero; Decimal: the value times 10^decimales
    int decimales = 0;   // Decimal only
    QString texto;       // Texto: dates go as ISO text

    static Celda Nulo() { return {}; }
    static Celda Entero(int64_t v) { return {Tipo::Entero, v, 0, {}}; }
    static Celda Decimal(int64_t v, int decimales) { return {Tipo::Decimal, v, decimales, {}}; }
    static Celda Texto(const QString& t) { return t.isNull() ? Nulo() : Celda{Tipo::Texto, 0, 0, t}; }
};

using Fila = std::vector<Celda>;

class DestinoFilas {
public:
    virtual ~DestinoFilas() = default;
    // Starts a table; `columnas` are the names the rows give values for.
    virtual bool Comenzar(const QString& tabla, const QStringList& columnas, QString* error) = 0;
    // One row, a cell per column of the last Comenzar.
    virtual bool Agregar(const Fila& fila, QString* error) = 0;
    // Ends the table started last.
    virtual bool Terminar(QString* error) = 0;
};

// Writes every table of the main database with the demo data of `escala`,
// in an order that satisfies the foreign keys: the fixed tables whole, the
// vouchers and their task lines month by month as they are made (each table
// is started again for every month), so memory does not grow with the scale.
// Returns false and fills *error on the first refusal of the destination.
bool EscribirDatos(int escala, DestinoFilas& destino, QString* error);

// Writes the settings of the statistics database (TIMEOUT 360).
bool EscribirEstadisticas(DestinoFilas& destino, QString* error);

}  // namespace corvan::demo
