/*
 * Builds the shared sample database for the engine tests. Three fixed row sets live in
 * function-local statics that the tests also read to compute expected results. CargarDatos turns
 * them, together with fixed setup statements, into CREATE TABLE and INSERT text in each engine's
 * own types and literal forms, then runs everything in order through BaseReal::Ejecutar. Changing
 * a row therefore changes both the loaded data and the expectations derived from it.
 */
#include "DatosDePrueba.h"

#include <gtest/gtest.h>

namespace corvan::dialecto::prueba {

namespace {

// Builds a date-time from separate fields. Hours, minutes and seconds default to zero, so F(2026,
// 3, 1) is midnight, which LiteralDeFecha writes as a date alone on SQLite.
QDateTime F(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(a, m, d), QTime(h, mi, s));
}

// How each engine keeps a date: ISO text on SQLite (date only when there is
// no time of day), a timestamp literal on PostgreSQL.
QString LiteralDeFecha(const QDateTime& f, Motor motor) {
    // The midnight test is exact: F(2026, 1, 1) gives '2026-01-01' on SQLite, but F(2026, 2, 28,
    // 8, 0, 5) keeps '2026-02-28 08:00:05'. On PostgreSQL, midnight is written in full, as
    // '2026-01-01 00:00:00'.
    if (motor == Motor::SQLite && f.time() == QTime(0, 0))
        return QLatin1Char('\'') + f.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    return QLatin1Char('\'') + f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
}

// Makes a single-quoted SQL literal by doubling embedded quotes, so O'Brien becomes 'O''Brien' and
// the statement stays well formed.
QString Texto(const QString& s) {
    QString r = s;
    r.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

}  // namespace

// Built once, on first call, and returned by reference for the rest of the run. Ids 1 to 11 are
// inserted explicitly into Movimientos.ID. Amounts such as 0.004 and 99.995 sit at rounding
// boundaries for two decimals.
const std::vector<Movimiento>& Movimientos() {
    static const std::vector<Movimiento> m{
        {1, F(2026, 3, 5, 10, 15), 125.456, "Ortega"},  {2, F(1999, 12, 31, 23, 59, 59), 10.0, "Alvarez"},
        {3, F(2026, 1, 1), -5.0, "Benitez"},            {4, F(2026, 2, 28, 8, 0, 5), 0.004, "O'Brien"},
        {5, F(2026, 3, 7, 14, 5, 9), 99.995, "Zapata"}, {6, F(2025, 11, 30), 0.0, "Castro"},
        {7, F(2026, 3, 31), 1200.5, "Diaz"},            {8, F(2024, 2, 29, 12, 0), 3.25, "Moreno"},
        {9, F(2026, 6, 15, 9, 30), 7.1, "Gomez"},       {10, F(2026, 4, 1), 42.0, "Quiroga"},
        {11, F(2026, 3, 1), 18.75, "Luna"},
    };
    return m;
}

// Row 4 is stored at midnight, as '2026-03-31' on SQLite, and row 5 at 10:00 on the same day. An
// upper bound of '2026-03-31' therefore takes row 4 but not row 5, and rows 1 and 6 fall just
// outside March.
const std::vector<Comprobante>& Comprobantes() {
    static const std::vector<Comprobante> c{
        {"FA", 1, F(2026, 2, 28), "0001", "0002"},      {"FA", 2, F(2026, 3, 1), "0001", "0002"},
        {"FA", 3, F(2026, 3, 15, 10, 0), "0001", "0003"}, {"FB", 4, F(2026, 3, 31), "0001", "0002"},
        {"FA", 5, F(2026, 3, 31, 10, 0), "0001", "0002"}, {"FA", 6, F(2026, 4, 1), "0001", "0002"},
        {"FA", 7, F(2026, 3, 10), "0002", "0001"},      {"FB", 8, F(2026, 3, 20), "0003", "0001"},
        {"FA", 9, F(2026, 3, 12), "0002", "0003"},      {"RC", 10, F(2026, 3, 2), "0001", "0001"},
    };
    return c;
}

const std::vector<LineaDeTarea>& LineasDeTarea() {
    static const std::vector<LineaDeTarea> l{
        {1, "FA", 1, 1},  {2, "FA", 2, 1},  {3, "FA", 2, 2}, {4, "FA", 3, 1},  {5, "FB", 4, 2},
        {6, "FA", 5, 1},  {7, "FA", 6, 1},  {8, "FA", 7, 2}, {9, "FB", 8, 1},  {10, "FA", 9, 1},
        {11, "RC", 10, 2}, {12, "FB", 2, 1},
    };
    return l;
}

// Expects an open, empty base: tables are created without IF NOT EXISTS, so a second load stops at
// the first CREATE.
bool CargarDatos(BaseReal& base) {
    const Motor motor = base.motor();
    // The date column type is datetime on SQLite and timestamp on PostgreSQL; the row literals
    // come from LiteralDeFecha to match.
    const QString fecha = motor == Motor::SQLite ? QStringLiteral("datetime") : QStringLiteral("timestamp");
    // An integer PRIMARY KEY on SQLite and a serial column on PostgreSQL both fill themselves in,
    // which lets the Control_Acceso and AUX_ERR inserts leave ID out.
    const QString id = motor == Motor::SQLite ? QStringLiteral("integer PRIMARY KEY") : QStringLiteral("serial PRIMARY KEY");
    // Tables come first, so the row inserts appended below run after every CREATE. The 'SA ' user
    // in TA_TAREAS keeps its trailing blank on purpose.
    QStringList sql{
        QStringLiteral("CREATE TABLE V_MV_CPTE (TC varchar(4), IDCOMPROBANTE integer, FECHA %1, UNEGOCIO varchar(4), "
                       "UNEGOCIO_DESTINO varchar(4), RETGAN_NRO integer)").arg(fecha),
        QStringLiteral("CREATE TABLE V_MV_CpteTareas (ID integer, TC varchar(4), IDCOMPROBANTE integer, IDTAREA integer, "
                       "costo numeric(12,2), valorhora_s_iva numeric(12,2), Cantidad numeric(12,2), "
                       "ComOrig numeric(12,2), ComDest numeric(12,2))"),
        QStringLiteral("CREATE TABLE V_TA_Tareas (IdTarea integer, ComisionPorc numeric(8,4), ComisionImporte "
                       "numeric(12,2), ComisionPorcDest numeric(8,4), ComisionImporteDest numeric(12,2), PorUd integer)"),
        QStringLiteral("CREATE TABLE Control_Acceso (ID %1, Maquina varchar(50), Usuario varchar(50))").arg(id),
        QStringLiteral("CREATE TABLE AUX_ERR (ID %1, Sentencia varchar(2000), Numero integer)").arg(id),
        QStringLiteral("CREATE TABLE TA_CONFIGURACION (CLAVE varchar(50), VALOR varchar(255), valoraux varchar(255))"),
        QStringLiteral("CREATE TABLE ta_usuarios (Nombre varchar(50), UNegocio varchar(4))"),
        QStringLiteral("CREATE TABLE V_MV_CORVAN (LIQUIDACION integer, IDCOMPROBANTE integer)"),
        QStringLiteral("CREATE TABLE TA_CONFIG_FORM (FORMULARIO varchar(50), USUARIO varchar(50), Nombre varchar(50), "
                       "Valor varchar(255))"),
        QStringLiteral("CREATE TABLE TA_TAREAS (USUARIO varchar(50), TAREA varchar(50))"),
        QStringLiteral("CREATE TABLE TA_MENU (Clave varchar(50), Proceso varchar(100), Nombre varchar(100))"),
        QStringLiteral("CREATE TABLE V_TA_Cajas (IDCAJAS varchar(4), DESCRIPCION varchar(50))"),
        QStringLiteral("CREATE TABLE Movimientos (ID integer PRIMARY KEY, Fecha %1, Importe numeric(12,4), "
                       "Nombre varchar(50))").arg(fecha),
        QStringLiteral("INSERT INTO V_TA_Tareas VALUES (1, 10, 0, 5, 0, 0), (2, 0, 150, 0, 75, 1)"),
        QStringLiteral("INSERT INTO TA_CONFIGURACION VALUES ('X', 'valor x', 'aux x')"),
        QStringLiteral("INSERT INTO ta_usuarios VALUES ('SA', '0001')"),
        QStringLiteral("INSERT INTO V_MV_CORVAN VALUES (5, 1), (5, 2), (6, 3)"),
        QStringLiteral("INSERT INTO TA_CONFIG_FORM VALUES ('FrmCorvan', 'SA', 'g1', 'a'), ('FrmCorvan', 'SA', 'g2', 'b')"),
        QStringLiteral("INSERT INTO TA_TAREAS VALUES ('SA ', 'M1'), ('OTRO', 'M2')"),
        QStringLiteral("INSERT INTO TA_MENU VALUES ('M1', 'Corvan.exe', 'Liquidaciones'), ('M2', 'Otro.exe', 'Otro')"),
        QStringLiteral("INSERT INTO Control_Acceso (Maquina, Usuario) VALUES ('PC-01', 'SA')"),
        QStringLiteral("INSERT INTO AUX_ERR (Sentencia, Numero) VALUES ('x', 207)"),
    };
    // The amount is written in fixed notation with four decimals (0.004 becomes 0.0040), matching
    // numeric(12,4), so no exponent form reaches the engine.
    for (const Movimiento& m : Movimientos())
        sql << QStringLiteral("INSERT INTO Movimientos VALUES (%1, %2, %3, %4)")
                   .arg(m.id)
                   .arg(LiteralDeFecha(m.fecha, motor))
                   .arg(m.importe, 0, 'f', 4)
                   .arg(Texto(m.nombre));
    // The three-string arg fills %3, %4 and %5 in one pass, and the last arg fills %6, so
    // RETGAN_NRO is id + 10 (11 to 20).
    for (const Comprobante& c : Comprobantes())
        sql << QStringLiteral("INSERT INTO V_MV_CPTE VALUES (%1, %2, %3, %4, %5, %6)")
                   .arg(Texto(c.tc))
                   .arg(c.id)
                   .arg(LiteralDeFecha(c.fecha, motor), Texto(c.unidad), Texto(c.unidadDestino))
                   .arg(c.id + 10);
    // Every task line gets the same cost, hourly value and quantity (100, 10, 2) and zero
    // commissions.
    for (const LineaDeTarea& l : LineasDeTarea())
        sql << QStringLiteral("INSERT INTO V_MV_CpteTareas VALUES (%1, %2, %3, %4, 100, 10, 2, 0, 0)")
                   .arg(l.id)
                   .arg(Texto(l.tc))
                   .arg(l.comprobante)
                   .arg(l.tarea);
    // Runs in list order and stops at the first failure without running the rest.
    for (const QString& s : sql) {
        QString error;
        if (!base.Ejecutar(s, &error)) {
            // A non-fatal failure that names the failing statement and the engine's message; the
            // caller learns of it through the false return.
            ADD_FAILURE() << s.toStdString() << "\n" << error.toStdString();
            return false;
        }
    }
    // Reached only when every statement succeeded.
    return true;
}

}  // namespace corvan::dialecto::prueba
