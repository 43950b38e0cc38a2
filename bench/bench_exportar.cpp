// What the result-set export costs over libxlsxwriter on its own.
//
// Builds a SQLite table of CORVAN_BENCH_FILAS rows (default 100,000) × 15
// columns of the kinds a listing holds (integers, codes and names, amounts,
// money, dates, dates with a time, texts holding numbers) and times, median
// of three runs:
//   - the floor: the same rows read with the bare sqlite3 API and the same
//     typed cells (number formats, dates, the grey fill of odd rows) written
//     with libxlsxwriter directly, in constant-memory mode;
//   - the same cells written by libxlsxwriter from memory (no reading);
//   - ModExportarExcel::ExportarConsulta over the table through DataAccess,
//     with the progress banner on the offscreen platform and the opener
//     replaced by nothing.
// Each measurement runs in a child process of its own, so that the peak
// resident memory (getrusage ru_maxrss) each one reports is its own.
//
// When the private PostgreSQL server of scripts/pg-local is known
// (CORVAN_TEST_PG*), the same table is built there and the export is
// measured against its own floor: libpq in single-row mode writing the same
// cells with libxlsxwriter.

#include "ApoyoBench.h"
#include "DataAccess.h"
#include "Dll_Display.h"
#include "ModExportarExcel.h"
#include "ModGlobal.h"
#include "OperadorGuionado.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <functional>
#include <variant>
#include <vector>

using namespace corvan;

namespace {

// Every per-column loop below runs to this count. It must equal the number of columns in kTabla
// and the length of kClases, or the loops will read past a row or write too few cells.
constexpr int kColumnas = 15;

// The column order here is the order the INSERT in CrearTabla binds. It is also the order kClases
// follows, since both are indexed by column position.
const char* const kTabla =
    "CREATE TABLE LISTADO (Numero INTEGER, Tc VARCHAR(4), Comprobante VARCHAR(20), Fecha DATETIME, "
    "Remitente VARCHAR(60), Neto DECIMAL(12,2), Iva DECIMAL(12,2), Total MONEY, Bultos INTEGER, "
    "Unegocio VARCHAR(4), Destino VARCHAR(4), Emitido DATETIME, Comision DECIMAL(12,2), Observacion VARCHAR(80), "
    "Referencia VARCHAR(12))";

// qEnvironmentVariableIntValue returns 0 when the variable is unset or is not a number. So unset,
// garbage, zero and negative values all fall back to 100,000 rows.
long FilasPedidas() {
    const long n = qEnvironmentVariableIntValue("CORVAN_BENCH_FILAS");
    return n > 0 ? n : 100000;
}

// Fills LISTADO inside a single transaction, reusing one prepared INSERT. Returns false if the
// file cannot be opened, if any row fails to insert, or if the COMMIT fails. Example for row i=0:
// number 1, voucher "0001-00000001", date 2025-01-01, issued "2025-01-01 08:00:00", observation
// NULL, reference "00000000", net 100.
bool CrearTabla(const QString& archivo, long filas) {
    sqlite3* db = nullptr;
    if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, kTabla, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO LISTADO VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    const char* const tcs[] = {"RM", "FC", "TK", "GF"};
    // Dates cycle through 365 days from this start. Row 365 wraps back to 2025-01-01.
    const QDate inicio(2025, 1, 1);
    for (long i = 0; i < filas; ++i) {
        const QByteArray comprobante = QStringLiteral("0001-%1").arg(i + 1, 8, 10, QLatin1Char('0')).toUtf8();
        const QByteArray fecha = inicio.addDays(i % 365).toString(Qt::ISODate).toUtf8();
        // The hour is 8 + i%10 (08 to 17) and the minute is i%60. Example: i=23 gives "2025-01-24
        // 11:23:00".
        const QByteArray emitido = fecha + QByteArray(" ") +
                                   QStringLiteral("%1:%2:00").arg(8 + i % 10, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')).toUtf8();
        const QByteArray remitente = QStringLiteral("CLIENTE NÚMERO %1 S.A.").arg(i % 5000).toUtf8();
        // Rows with i divisible by 3 get an empty array here, which becomes a SQL NULL at the bind
        // for column 14.
        const QByteArray observacion = i % 3 ? QByteArray("Entrega en domicilio, horario comercial") : QByteArray();
        // Texts holding numbers. If i%7 is non-zero the value is 1000+i padded to eight digits, so
        // i=5 gives "00001005". Multiples of 7 give "00000000".
        const QByteArray referencia = QByteArray::number(i % 7 ? 1000 + i : 0).rightJustified(8, '0');
        // Net ranges from 100 (i%997 == 0) to 1345 (i%997 == 996). VAT, total and commission are
        // fixed multiples of it.
        const double neto = 100 + (i % 997) * 1.25;
        sqlite3_bind_int64(st, 1, i + 1);
        sqlite3_bind_text(st, 2, tcs[i % 4], -1, SQLITE_STATIC);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because these arrays are destroyed at the
        // end of each iteration. Literals with static storage can use SQLITE_STATIC instead.
        sqlite3_bind_text(st, 3, comprobante.constData(), comprobante.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, fecha.constData(), fecha.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, remitente.constData(), remitente.size(), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 6, neto);
        sqlite3_bind_double(st, 7, neto * 0.21);
        sqlite3_bind_double(st, 8, neto * 1.21);
        sqlite3_bind_int64(st, 9, i % 9);
        sqlite3_bind_text(st, 10, "0001", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 11, i % 2 ? "0002" : "0003", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 12, emitido.constData(), emitido.size(), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 13, neto * 0.05);
        if (observacion.isEmpty()) sqlite3_bind_null(st, 14);
        else sqlite3_bind_text(st, 14, observacion.constData(), observacion.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 15, referencia.constData(), referencia.size(), SQLITE_TRANSIENT);
        // Any result other than DONE stops the fill and reports failure.
        if (sqlite3_step(st) != SQLITE_DONE) return false;
        // Resetting lets the same statement run again for the next row. Every parameter is rebound
        // on each pass.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // Whether the COMMIT succeeds decides the result, so a fill that stepped every row but could
    // not commit still counts as failed.
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// ---- The floor: typed cells straight into libxlsxwriter -----------------------

// How each column is written, as the export decides for this table.
enum class Clase { Entero, Texto, TextoNumero, Fecha, Hora, Moneda };
// One class per column, in table order. The numeric value of each class indexes the second
// dimension of Formatos::porClase. So the enum order must match the `numero` array in
// CrearFormatos.
const Clase kClases[kColumnas] = {Clase::Entero, Clase::Texto,  Clase::Texto,  Clase::Fecha,  Clase::Texto,
                                  Clase::Moneda, Clase::Moneda, Clase::Moneda, Clase::Entero, Clase::TextoNumero,
                                  Clase::TextoNumero, Clase::Hora, Clase::Moneda, Clase::Texto, Clase::TextoNumero};

using Celda = std::variant<std::monostate, double, QByteArray>;

// Twelve cell formats, one per class in a plain and a grey-filled variant, plus the header format.
struct Formatos {
    lxw_format* porClase[2][6] = {};  // [grey][class]
    lxw_format* encabezado = nullptr;
};

Formatos CrearFormatos(lxw_workbook* libro) {
    Formatos f;
    // Indexed by Clase. Entero and Texto keep the default format; TextoNumero is forced to text
    // ("@") so leading zeros survive; the other three are date, time and two-decimal amount
    // formats.
    const char* numero[6] = {nullptr, nullptr, "@", "dd/mm/yyyy", "hh:mm:ss", "#,##0.00"};
    for (int gris = 0; gris < 2; ++gris)
        for (int c = 0; c < 6; ++c) {
            lxw_format* x = workbook_add_format(libro);
            if (numero[c]) format_set_num_format(x, numero[c]);
            // The grey variant adds a solid 0xC0C0C0 fill on top of the same number format.
            if (gris) {
                format_set_pattern(x, LXW_PATTERN_SOLID);
                format_set_bg_color(x, 0xC0C0C0);
            }
            f.porClase[gris][c] = x;
        }
    // Header cells are bold white text on solid blue with a thin border.
    f.encabezado = workbook_add_format(libro);
    format_set_bold(f.encabezado);
    format_set_font_color(f.encabezado, 0xFFFFFF);
    format_set_pattern(f.encabezado, LXW_PATTERN_SOLID);
    format_set_bg_color(f.encabezado, 0x0000FF);
    format_set_border(f.encabezado, LXW_BORDER_THIN);
    return f;
}

// A constant-memory workbook with the export's two sheets and formats.
struct LibroPiso {
    // In constant-memory mode libxlsxwriter writes rows to disk as it goes. Each sheet must
    // therefore receive its rows in increasing order, which every writer below respects.
    lxw_workbook* libro = nullptr;
    lxw_worksheet* hoja = nullptr;
    Formatos f;
};

// The workbook is created in constant-memory mode. Data goes only to Hoja1; Hoja2 stays empty.
LibroPiso AbrirLibroPiso(const QString& salida) {
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    LibroPiso l;
    l.libro = workbook_new_opt(salida.toUtf8().constData(), &o);
    l.hoja = workbook_add_worksheet(l.libro, "Hoja1");
    workbook_add_worksheet(l.libro, "Hoja2");
    l.f = CrearFormatos(l.libro);
    return l;
}

// The sheet's serial of an ISO date or date-time text.
double Serial(const char* texto, bool soloHora) {
    // The first ten characters are parsed as an ISO date. Text that does not parse yields an
    // invalid date, and daysTo then returns 0.
    const QDate dia = QDate::fromString(QString::fromLatin1(texto).left(10), Qt::ISODate);
    // The time is read from characters 11 to 18 only when the text is longer than a bare date;
    // otherwise it is midnight.
    const QTime hora = strlen(texto) > 10 ? QTime::fromString(QString::fromLatin1(texto).mid(11, 8)) : QTime(0, 0);
    // Returns a fraction of a day. Example: "2025-01-24 11:23:00" is 40,980 s, and 40980/86400 ≈
    // 0.4743.
    if (soloHora) return hora.msecsSinceStartOfDay() / 86400000.0;
    // Counts whole days from the sheet epoch, so any time part is dropped. Example: 2025-01-01
    // gives 45658.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(dia));
}

// NULL becomes an empty cell. Integers and money are read as doubles, and dates and times become
// serials. Every other column copies the column text, because SQLite's text pointer is invalid
// after the next step and the in-memory mode keeps cells beyond that.
Celda LeerCelda(sqlite3_stmt* st, int c) {
    if (sqlite3_column_type(st, c) == SQLITE_NULL) return {};
    switch (kClases[c]) {
        case Clase::Entero:
        case Clase::Moneda: return sqlite3_column_double(st, c);
        case Clase::Fecha: return Serial(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), false);
        case Clase::Hora: return Serial(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), true);
        default: return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
}

void EscribirCelda(lxw_worksheet* hoja, const Formatos& f, lxw_row_t fila, int c, const Celda& v) {
    // Row 0 is the header and data starts at row 1. So 0-based row 2 (the second data row) takes
    // the grey format, and row 1 takes the plain one.
    lxw_format* formato = f.porClase[fila % 2 == 0 ? 1 : 0][static_cast<int>(kClases[c])];  // 0-based row: odd sheet row
    // Numbers and texts are written with the row's format. Empty cells fall through to the
    // blank-cell branch.
    if (const double* d = std::get_if<double>(&v)) worksheet_write_number(hoja, fila, static_cast<lxw_col_t>(c), *d, formato);
    else if (const QByteArray* t = std::get_if<QByteArray>(&v))
        worksheet_write_string(hoja, fila, static_cast<lxw_col_t>(c), t->constData(), formato);
    else if (fila % 2 == 0) worksheet_write_blank(hoja, fila, static_cast<lxw_col_t>(c), formato);
}

// Reads the table with sqlite3 and writes every cell; with `enMemoria` the
// rows are read first and only the writing is timed by the caller.
long Piso(const QString& base, const QString& salida, std::vector<std::vector<Celda>>* enMemoria) {
    // There are three modes. With no vector, rows are read and written in one pass. With an empty
    // vector, rows are read into it and then written from it. With a filled vector, reading is
    // skipped and only the writing runs.
    std::vector<std::vector<Celda>> filas;
    // This branch runs for the single-pass mode and for the first, filling call of the in-memory
    // mode.
    if (!enMemoria || enMemoria->empty()) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        // Uses the program's page cache size, as PisoSqlite does.
        bench::CacheDelPrograma(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM LISTADO", -1, &st, nullptr);
        lxw_workbook* libro = nullptr;
        lxw_worksheet* hoja = nullptr;
        Formatos f;
        // Only the single-pass mode opens its workbook before reading. The filling call opens one
        // later, at the write-from-memory step.
        if (!enMemoria) {
            const LibroPiso l = AbrirLibroPiso(salida);
            libro = l.libro;
            hoja = l.hoja;
            f = l.f;
            for (int c = 0; c < kColumnas; ++c)
                worksheet_write_string(hoja, 0, static_cast<lxw_col_t>(c), sqlite3_column_name(st, c), f.encabezado);
        }
        // Data rows start below the header row.
        lxw_row_t fila = 1;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (enMemoria) {
                std::vector<Celda> v;
                v.reserve(kColumnas);
                for (int c = 0; c < kColumnas; ++c) v.push_back(LeerCelda(st, c));
                enMemoria->push_back(std::move(v));
            } else {
                for (int c = 0; c < kColumnas; ++c) EscribirCelda(hoja, f, fila, c, LeerCelda(st, c));
            }
            ++fila;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (!enMemoria) {
            // The single-pass mode returns here. fila ended one past the last data row, so fila -
            // 1 is the number of rows written.
            workbook_close(libro);
            return static_cast<long>(fila - 1);
        }
    }
    // Reached by the filling call after its read and by every later write-only call, so the first
    // call also produces a full workbook.
    const LibroPiso l = AbrirLibroPiso(salida);
    lxw_workbook* libro = l.libro;
    lxw_worksheet* hoja = l.hoja;
    const Formatos& f = l.f;
    // The in-memory rows keep no column names, so the header is a fixed text of the same kind in
    // each column.
    for (int c = 0; c < kColumnas; ++c) worksheet_write_string(hoja, 0, static_cast<lxw_col_t>(c), "Encabezado", f.encabezado);
    lxw_row_t fila = 1;
    for (const auto& v : *enMemoria) {
        for (int c = 0; c < kColumnas; ++c) EscribirCelda(hoja, f, fila, c, v[static_cast<size_t>(c)]);
        ++fila;
    }
    workbook_close(libro);
    // The returned count is the number of rows held in the vector.
    return static_cast<long>(enMemoria->size());
}

// ---- The PostgreSQL floor -------------------------------------------------------

const char* const kBasePg = "corvan_bench_exportar";

// Recreates the benchmark database through the "postgres" maintenance database, then builds and
// fills listado on a new connection. Each step runs only if the one before it succeeded.
bool CrearTablaPg(const bench::ServidorPg& s, long filas) {
    PGconn* admin = PQconnectdb(s.Conninfo(QStringLiteral("postgres")).constData());
    const QByteArray base(kBasePg);
    bool ok = PQstatus(admin) == CONNECTION_OK &&
              bench::ExecPg(admin, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)") &&
              bench::ExecPg(admin, "CREATE DATABASE " + base + " TEMPLATE template0 ENCODING 'UTF8'");
    PQfinish(admin);
    if (!ok) return false;
    PGconn* c = PQconnectdb(s.Conninfo().constData());
    // A single INSERT over generate_series(0, filas-1) repeats CrearTabla's per-row formulas. i
    // starts at 0, the CASE without ELSE gives NULL for multiples of 3, and dates plus make_time
    // give timestamps.
    const QByteArray llenar =
        "INSERT INTO listado SELECT i + 1, (ARRAY['RM','FC','TK','GF'])[i % 4 + 1], '0001-' || lpad((i + 1)::text, "
        "8, '0'), date '2025-01-01' + (i % 365), 'CLIENTE NÚMERO ' || (i % 5000) || ' S.A.', n, n * 0.21, n * 1.21, "
        "i % 9, '0001', CASE WHEN i % 2 = 1 THEN '0002' ELSE '0003' END, date '2025-01-01' + (i % 365) + "
        "make_time(8 + i % 10, i % 60, 0), n * 0.05, CASE WHEN i % 3 <> 0 THEN 'Entrega en domicilio, horario "
        "comercial' END, lpad(CASE WHEN i % 7 <> 0 THEN (1000 + i)::text ELSE '0' END, 8, '0') FROM (SELECT i, "
        "100 + (i % 997) * 1.25 AS n FROM generate_series(0, " + QByteArray::number(filas - 1) + ") i) x";
    // Creates the table, fills it and gathers planner statistics. The && chain stops at the first
    // failed statement.
    ok = PQstatus(c) == CONNECTION_OK &&
         bench::ExecPg(c, "CREATE TABLE listado (numero integer, tc varchar(4), comprobante varchar(20), fecha "
                          "timestamp, remitente varchar(60), neto numeric(12,2), iva numeric(12,2), total "
                          "numeric(19,4), bultos integer, unegocio varchar(4), destino varchar(4), emitido timestamp, "
                          "comision numeric(12,2), observacion varchar(80), referencia varchar(12))") &&
         bench::ExecPg(c, llenar.constData()) && bench::ExecPg(c, "VACUUM ANALYZE listado");
    PQfinish(c);
    return ok;
}

// Always reads row 0, because in single-row mode each result holds exactly one row. Numeric text
// such as "105.00" is converted with strtod.
Celda LeerCeldaPg(const PGresult* r, int c) {
    if (PQgetisnull(r, 0, c)) return {};
    const char* v = PQgetvalue(r, 0, c);
    switch (kClases[c]) {
        case Clase::Entero:
        case Clase::Moneda: return std::strtod(v, nullptr);
        case Clase::Fecha: return Serial(v, false);
        case Clase::Hora: return Serial(v, true);
        default: return QByteArray(v, PQgetlength(r, 0, c));
    }
}

// Reads the table with libpq, one row at a time, and writes every cell.
long PisoPg(const bench::ServidorPg& s, const QString& salida) {
    // PQsetSingleRowMode must follow PQsendQuery before any PQgetResult call. If connecting,
    // sending or switching mode fails, the function returns -1 and writes no workbook.
    PGconn* c = PQconnectdb(s.Conninfo().constData());
    if (PQstatus(c) != CONNECTION_OK || !PQsendQuery(c, "SELECT * FROM listado") || !PQsetSingleRowMode(c)) {
        PQfinish(c);
        return -1;
    }
    const LibroPiso l = AbrirLibroPiso(salida);
    lxw_workbook* libro = l.libro;
    lxw_worksheet* hoja = l.hoja;
    const Formatos& f = l.f;
    lxw_row_t fila = 1;
    bool encabezado = false;
    // Each row arrives as its own PGRES_SINGLE_TUPLE result. A final result with no rows follows,
    // and then a null pointer ends the loop. Every result is cleared.
    while (PGresult* r = PQgetResult(c)) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            // The header is taken from the first row's field names, so an empty table yields a
            // workbook with no header.
            if (!encabezado) {
                for (int k = 0; k < kColumnas; ++k)
                    worksheet_write_string(hoja, 0, static_cast<lxw_col_t>(k), PQfname(r, k), f.encabezado);
                encabezado = true;
            }
            for (int k = 0; k < kColumnas; ++k) EscribirCelda(hoja, f, fila, k, LeerCeldaPg(r, k));
            ++fila;
        }
        PQclear(r);
    }
    workbook_close(libro);
    PQfinish(c);
    return static_cast<long>(fila - 1);
}

// ---- The export ------------------------------------------------------------------

// Exports the table from the SQLite file of the folder or, given a server,
// from PostgreSQL.
long Exportar(const QString& carpetaDatos, const QString& salida, const bench::ServidorPg* servidor = nullptr) {
    // Builds the program's global module over the data folder, with a scripted operator. The
    // event-processing hook lets the progress banner paint during the export.
    OperadorGuionado operador;
    EntornoPrograma e;
    e.carpetaPrograma = carpetaDatos;
    e.nombrePrograma = QStringLiteral("corvan");
    e.ajustesDatos.carpetaDatos = carpetaDatos;
    e.procesarEventos = [] { QCoreApplication::processEvents(); };
    ModGlobal g(e, &operador);
    if (servidor) {
        g.Datos().FijarProveedor(QStringLiteral("PostgreSQL"));
        g.Datos().FijarServidor(servidor->host);
        g.Datos().FijarBaseDeDatos(servidor->base);
        g.Datos().FijarUsuario(servidor->usuario);
        g.Datos().FijarPassword(servidor->password);
    } else {
        // The SQLite connection uses the name BENCH, the same base name as the BENCH.db file main
        // creates in this folder.
        g.Datos().FijarBaseDeDatos(QStringLiteral("BENCH"));
    }
    // A failed connection makes the phase report -1 and exit non-zero.
    if (!g.Datos().Conectar(false)) return -1;
    ModExportarExcel exportar(g);
    // The opener is replaced by one that only reports success, so no viewer is started after the
    // export.
    exportar.FijarAbridor([](const QString&) { return true; });
    QString sql = QStringLiteral("SELECT * FROM LISTADO");
    const QString ruta = exportar.ExportarConsulta(sql, false, {}, {}, salida);
    // A non-empty path counts as success. The result column for this phase is therefore 1, not a
    // row count.
    return ruta.isEmpty() ? -1 : 1;
}

// Processor time (user + system) of this process so far, in milliseconds:
// on a shared machine it moves far less than the wall clock.
double CpuMs() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Example: user time 1 s 500,000 µs and system time 0 s 250,000 µs give 1000 + 750 = 1750 ms.
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

// Median of three runs: wall-clock and processor milliseconds.
std::pair<double, double> MedianaMs(const std::function<long()>& f, long* resultado) {
    // The wall-clock and processor times are sorted separately and index 1 of each is taken, so
    // the two medians may come from different runs. *resultado keeps the value from the last run.
    std::vector<double> t, cpu;
    for (int i = 0; i < 3; ++i) {
        const auto a = std::chrono::steady_clock::now();
        const double c = CpuMs();
        *resultado = f();
        cpu.push_back(CpuMs() - c);
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    std::sort(cpu.begin(), cpu.end());
    return {t[1], cpu[1]};
}

long PicoKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // On Linux ru_maxrss is in kilobytes and is the peak over the whole process life, including
    // untimed setup such as the in-memory preload.
    return r.ru_maxrss;
}

// Child: one measurement; prints "<ms> <peak KB> <result> <bytes> <cpu ms>".
int Fase(const QString& fase, const QString& carpeta) {
    // Each phase writes its own output file in the shared folder. The size reported is the file
    // left by the phase's last run.
    const QString base = QDir(carpeta).filePath(QStringLiteral("BENCH.db"));
    const QString salida = QDir(carpeta).filePath(QStringLiteral("salida-%1.xlsx").arg(fase));
    long resultado = 0;
    std::pair<double, double> ms;
    if (fase == QLatin1String("piso")) {
        ms = MedianaMs([&] { return Piso(base, salida, nullptr); }, &resultado);
    } else if (fase == QLatin1String("escritura")) {
        std::vector<std::vector<Celda>> celdas;
        // This untimed call fills celdas (and writes one workbook), so the three timed runs only
        // write.
        Piso(base, salida, &celdas);
        ms = MedianaMs([&] { return Piso(base, salida, &celdas); }, &resultado);
    } else if (fase == QLatin1String("piso-pg")) {
        const bench::ServidorPg s = bench::LeerServidorPg(QString::fromLatin1(kBasePg));
        ms = MedianaMs([&] { return PisoPg(s, salida); }, &resultado);
    } else if (fase == QLatin1String("exportar-pg")) {
        const bench::ServidorPg s = bench::LeerServidorPg(QString::fromLatin1(kBasePg));
        ms = MedianaMs([&] { return Exportar(carpeta, salida, &s); }, &resultado);
    } else {
        ms = MedianaMs([&] { return Exportar(carpeta, salida); }, &resultado);
    }
    std::printf("%.1f %ld %ld %lld %.1f\n", ms.first, PicoKb(), resultado, static_cast<long long>(QFile(salida).size()),
                ms.second);
    // A negative result from the last run makes the child exit with 1, which Medir treats as a
    // failed measurement.
    return resultado < 0 ? 1 : 0;
}

// ok stays false unless a child exited with 0 and printed all five fields.
struct Medida {
    double ms = 0;
    double cpuMs = 0;
    long picoKb = 0;
    long long bytes = 0;
    bool ok = false;
};

Medida Medir(const QString& fase, const QString& carpeta) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same executable in phase mode. Its standard output is captured for parsing, while
    // its error output goes straight to the parent's.
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fase"), fase, carpeta});
    p.waitForFinished(-1);
    Medida m;
    const QStringList partes = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
    // The third field, the phase's result, is checked by the child's exit code and not kept. The
    // last field is trimmed because the child's line ends with a newline.
    if (p.exitCode() != 0 || partes.size() < 5) return m;
    m.ms = partes[0].toDouble();
    m.picoKb = partes[1].toLong();
    m.bytes = partes[3].toLongLong();
    m.cpuMs = partes[4].trimmed().toDouble();
    m.ok = true;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is constructed. Children inherit the
    // environment, so they run offscreen too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Phase mode: the child runs one measurement and exits without building the table.
    if (args.size() >= 4 && args[1] == QLatin1String("--fase")) return Fase(args[2], args[3]);

    // The folder and everything in it, including the database and the xlsx outputs, are removed
    // when dir goes out of scope at exit.
    QTemporaryDir dir;
    const long filas = FilasPedidas();
    if (!CrearTabla(QDir(dir.path()).filePath(QStringLiteral("BENCH.db")), filas)) {
        std::fprintf(stderr, "could not build the table\n");
        return 1;
    }
    // The phases run one after another, each in a new process, so each peak memory figure belongs
    // to a single phase.
    const Medida piso = Medir(QStringLiteral("piso"), dir.path());
    const Medida escritura = Medir(QStringLiteral("escritura"), dir.path());
    const Medida exporte = Medir(QStringLiteral("exportar"), dir.path());
    if (!piso.ok || !escritura.ok || !exporte.ok) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    std::printf("%ld rows x %d columns, median of 3 runs (wall clock and processor time), peak resident memory per "
                "process\n", filas, kColumnas);
    const auto linea = [](const char* que, const Medida& m) {
        std::printf("%-46s wall %9.1f ms  cpu %9.1f ms  peak %7ld KB  file %lld bytes\n", que, m.ms, m.cpuMs, m.picoKb,
                    m.bytes);
    };
    linea("floor: sqlite3 + libxlsxwriter (constant mem.)", piso);
    linea("libxlsxwriter alone, rows held in memory", escritura);
    linea("ExportarConsulta (DataAccess, banner)", exporte);
    // Ratios above 1 mean the export costs more than its floor.
    bench::Razon("export wall clock / floor", exporte.ms, piso.ms);
    bench::Razon("export processor time / floor", exporte.cpuMs, piso.cpuMs);
    bench::Razon("export processor time / libxlsxwriter alone", exporte.cpuMs, escritura.cpuMs);
    bench::Razon("export peak memory / floor", static_cast<double>(exporte.picoKb), static_cast<double>(piso.picoKb));

    // LeerServidorPg also exports PGPORT when a port is given. The children inherit it, and each
    // child reads the server settings again itself.
    const bench::ServidorPg s = bench::LeerServidorPg(QString::fromLatin1(kBasePg));
    if (!s.Hay()) {
        std::printf("PostgreSQL: skipped (CORVAN_TEST_PGHOST not set; see scripts/pg-local)\n");
        return 0;
    }
    if (!CrearTablaPg(s, filas)) {
        std::fprintf(stderr, "could not build the PostgreSQL table\n");
        return 1;
    }
    const Medida pisoPg = Medir(QStringLiteral("piso-pg"), dir.path());
    const Medida exportePg = Medir(QStringLiteral("exportar-pg"), dir.path());
    // The database is dropped before the results are checked, so a failed measurement does not
    // leave it behind.
    PGconn* admin = PQconnectdb(s.Conninfo(QStringLiteral("postgres")).constData());
    bench::ExecPg(admin, "DROP DATABASE IF EXISTS corvan_bench_exportar WITH (FORCE)");
    PQfinish(admin);
    if (!pisoPg.ok || !exportePg.ok) {
        std::fprintf(stderr, "a PostgreSQL measurement failed\n");
        return 1;
    }
    std::printf("PostgreSQL, the same rows\n");
    linea("floor: libpq single-row + libxlsxwriter", pisoPg);
    linea("ExportarConsulta (DataAccess, banner)", exportePg);
    bench::Razon("PostgreSQL export wall clock / floor", exportePg.ms, pisoPg.ms);
    bench::Razon("PostgreSQL export processor time / floor", exportePg.cpuMs, pisoPg.cpuMs);
    bench::Razon("PostgreSQL export peak memory / floor", static_cast<double>(exportePg.picoKb),
                 static_cast<double>(pisoPg.picoKb));
    return 0;
}
