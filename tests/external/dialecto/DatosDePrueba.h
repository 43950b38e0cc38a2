#pragma once
// A small database for the engine tests: the tables the program's statements
// read, and rows chosen at the edges the bridge must get right (dates at the
// ends of a period, amounts at or below zero, names that differ in case).
// The tests compute what each statement should return from these same rows.

#include "MotoresReales.h"

#include <QDateTime>
#include <vector>

namespace corvan::dialecto::prueba {

struct Movimiento {
    int id;
    QDateTime fecha;
    double importe;
    QString nombre;
};

struct Comprobante {
    QString tc;
    int id;
    QDateTime fecha;
    QString unidad;
    QString unidadDestino;
};

struct LineaDeTarea {
    int id;
    QString tc;
    int comprobante;
    int tarea;
};

const std::vector<Movimiento>& Movimientos();
const std::vector<Comprobante>& Comprobantes();
const std::vector<LineaDeTarea>& LineasDeTarea();

// Creates the tables (in the engine's own dialect) and loads the rows.
// Records a test failure and returns false when a statement fails.
bool CargarDatos(BaseReal& base);

}  // namespace corvan::dialecto::prueba
