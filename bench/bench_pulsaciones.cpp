// What the operator waits for, press by press, against what the engine must
// do for it, measured in the same run on the same database.
//
// For each scale of CORVAN_BENCH_ESCALAS (a comma-separated list, e.g.
// "100,1000"; CORVAN_BENCH_ESCALA or 100 when unset) the demo data is built
// on SQLite and, when the private PostgreSQL server is known (CORVAN_TEST_PG*,
// see scripts/pg-local), on PostgreSQL. A child process then drives the
// settlement screen (offscreen, pending events run as the program runs them)
// on unit 0001 for the whole demo year and times, median of three:
//   list      "Ejecutar Consulta >>>": recalculation + procedure + document +
//             grid + totals; floor: one set-based UPDATE writing the same
//             commissions + the bare procedure read;
//   record    F2 on that listing; floor: the settlement row, one set-based
//             UPDATE stamping the same vouchers and the figures row, in one
//             transaction;
//   view      the recorded number confirmed (read + listed again); floor:
//             the bare procedure read of that number;
//   report    F4 on it (the whole settlement's workbook); floor: libxlsxwriter
//             writing the same rows, read beforehand;
//   proposal  the next free number; floor: its statement, bare;
//   picklist  the rows of the number pick list; floor: its four statements,
//             bare.
// Bare means the engine's own library (sqlite3, libpq) with nothing of ours.
// Each press prints "ratio  press <name> <engine> / floor  <x>"; with two
// scales, "ratio  growth <name> <engine> scale <b> / scale <a>  <x>" compares
// the press times, and the child's peak memory after the listing and after
// the report is compared the same way.

#include "ApoyoBench.h"
#include "DatosDemo.h"
#include "FrmCorvan.h"
#include "ListaLiquidaciones.h"
#include "ModExportarExcel.h"
#include "ModGlobal.h"
#include "OperacionesLiquidacion.h"
#include "OperadorGuionado.h"
#include "UtilTq.h"

#include <xlsxwriter.h>

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <optional>
#include <variant>

using namespace corvan;

namespace {

// The unit that every press and every floor works on. Sello and Procedimiento both build their
// statements from it, and the header typed by Cabecera uses it too.
const char* const kUnidad = "0001";
// Runs behind each figure. The median is the middle of the sorted times, index 1 of 3. Propuesta
// takes kVeces * 3 runs.
constexpr int kVeces = 3;
constexpr int kNumeroPiso = 990000;  // the floor's own settlement number

// Chooses the bare library in Bare and the branches that differ by engine. The child gets the
// engine's name as an argument, and main maps "SQLite" to SQLite and any other text to PostgreSQL.
enum class Engine { SQLite, PostgreSQL };
const char* Nombre(Engine m) { return m == Engine::SQLite ? "SQLite" : "PostgreSQL"; }

// The year bounds come in two forms. The day/month/year form is what the screen and the PostgreSQL
// procedure receive; Bare sets the session datestyle to DMY so the server parses it day first. The
// ISO form is what SQLite compares as text.
QString Anio() { return QString::number(demo::kAnio); }
QString Desde() { return QStringLiteral("01/01/") + Anio(); }
QString Hasta() { return QStringLiteral("31/12/") + Anio(); }
QByteArray DesdeIso() { return (Anio() + QStringLiteral("-01-01")).toUtf8(); }
QByteArray HastaIso() { return (Anio() + QStringLiteral("-12-31")).toUtf8(); }

// Peak resident size of this process as getrusage reports it. The parent divides it by 1024 to
// print MB, so it reads the figure as kilobytes.
long PicoKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// ---- The engine without the program ----------------------------------------------

using Celda = std::variant<std::monostate, double, QByteArray>;
using Filas = std::vector<std::vector<Celda>>;

// A bare connection to the same database: runs statements and reads rows.
class Bare {
public:
    // `destino` is the database file for SQLite and a conninfo string for PostgreSQL. Nothing is
    // reported here; Ok() tells whether the connection opened. The 30 s busy timeout makes bare
    // statements wait for the program's connection to release the file's lock rather than fail at
    // once.
    Bare(Engine m, const QString& destino) : motor_(m) {
        if (m == Engine::SQLite) {
            sqlite3_open_v2(destino.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
            texto::RegistrarTextoSqlite(db_);
            bench::CacheDelPrograma(db_);
            sqlite3_busy_timeout(db_, 30000);
        } else {
            pg_ = PQconnectdb(destino.toUtf8().constData());
            bench::ExecPg(pg_, "SET datestyle = ISO, DMY");
        }
    }
    // Closes whichever handle the constructor opened; the other one stays null.
    ~Bare() {
        if (db_) sqlite3_close(db_);
        if (pg_) PQfinish(pg_);
    }
    // On SQLite only a null handle counts as failure; on PostgreSQL the connection status must be
    // CONNECTION_OK.
    bool Ok() const { return motor_ == Engine::SQLite ? db_ != nullptr : PQstatus(pg_) == CONNECTION_OK; }

    // Runs the text as is, with no parameters, and returns false after printing the engine's
    // message. sqlite3_exec runs every statement in the text in turn.
    bool Exec(const QByteArray& sql) {
        if (motor_ == Engine::PostgreSQL) return bench::ExecPg(pg_, sql.constData());
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &msg) == SQLITE_OK) return true;
        std::fprintf(stderr, "sqlite: %s\n", msg ? msg : "?");
        sqlite3_free(msg);
        return false;
    }

    // Every row of the statement with every value read; -1 on failure.
    // With `filas`, the values are kept.
    long Leer(const QByteArray& sql, const std::vector<QByteArray>& params, Filas* filas = nullptr) {
        // Parameters are bound as text at positions 1, 2 and so on. SQLITE_STATIC needs their
        // bytes to live until the statement is finalized, and they do, because `params` outlives
        // this call.
        if (motor_ == Engine::SQLite) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db_));
                return -1;
            }
            for (size_t i = 0; i < params.size(); ++i)
                sqlite3_bind_text(st, int(i + 1), params[i].constData(), int(params[i].size()), SQLITE_STATIC);
            // Without `filas`, counting the rows is handed to the shared walker and no values are
            // kept.
            if (!filas) return bench::RecorrerFilas(st);
            const int n = sqlite3_column_count(st);
            long leidas = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<Celda> fila(static_cast<size_t>(n));
                for (int c = 0; c < n; ++c) {
                    // Integers and floats are both kept as double, so a COUNT(*) read here comes
                    // back as a double. NULL leaves the cell empty (monostate), and every other
                    // type is kept as its bytes.
                    switch (sqlite3_column_type(st, c)) {
                        case SQLITE_INTEGER:
                        case SQLITE_FLOAT: fila[size_t(c)] = sqlite3_column_double(st, c); break;
                        case SQLITE_NULL: break;
                        default:
                            fila[size_t(c)] = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                         sqlite3_column_bytes(st, c));
                    }
                }
                filas->push_back(std::move(fila));
                ++leidas;
            }
            sqlite3_finalize(st);
            return leidas;
        }
        // PostgreSQL: parameters are sent as text with no types given, so the server infers them.
        // Results arrive as text, which is why numbers are parsed with atof below.
        if (!filas) return bench::RecorrerPg(pg_, sql.constData(), params);
        std::vector<const char*> valores;
        for (const auto& p : params) valores.push_back(p.constData());
        PGresult* r = PQexecParams(pg_, sql.constData(), int(valores.size()), nullptr, valores.data(), nullptr,
                                   nullptr, 0);
        // Any status other than rows returned counts as failure. This includes a statement that
        // runs but returns no result set.
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "postgres: %s\n", PQerrorMessage(pg_));
            PQclear(r);
            return -1;
        }
        const int n = PQnfields(r);
        for (int f = 0; f < PQntuples(r); ++f) {
            std::vector<Celda> fila(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c) {
                if (PQgetisnull(r, f, c)) continue;
                const Oid tipo = PQftype(r, c);
                const char* v = PQgetvalue(r, f, c);
                // Columns of the four listed type oids become doubles; every other type stays
                // text. A COUNT(*) therefore lands as a double on both engines, and
                // std::get<double> works on either.
                if (tipo == 1700 || tipo == 701 || tipo == 23 || tipo == 20) fila[size_t(c)] = std::atof(v);
                else fila[size_t(c)] = QByteArray(v, PQgetlength(r, f, c));
            }
            filas->push_back(std::move(fila));
        }
        const long leidas = PQntuples(r);
        PQclear(r);
        return leidas;
    }

    // The listing procedure's own statement and its arguments.
    long Procedimiento(const QByteArray& liquidacion, Filas* filas = nullptr) {
        // SQLite runs the procedure's stored body, fetched from TQ_PROCEDIMIENTOS on the first
        // call and cached in cuerpo_, with ISO dates. PostgreSQL calls the function with
        // day/month/year dates.
        if (motor_ == Engine::SQLite) {
            if (cuerpo_.isEmpty()) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db_, "SELECT CUERPO FROM TQ_PROCEDIMIENTOS WHERE NOMBRE = 'TQ_TAREAS_ENCOMIENDAS'", -1,
                                   &st, nullptr);
                if (sqlite3_step(st) == SQLITE_ROW)
                    cuerpo_ = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                sqlite3_finalize(st);
            }
            return Leer(cuerpo_, {DesdeIso(), HastaIso(), kUnidad, liquidacion}, filas);
        }
        return Leer("SELECT * FROM tq_tareas_encomiendas($1, $2, $3, $4)",
                    {Desde().toUtf8(), Hasta().toUtf8(), kUnidad, liquidacion}, filas);
    }

    // The vouchers a settlement of the unit's year stamps, with the listing's
    // selection, in one UPDATE (on SQLite each branch on its own index).
    QByteArray Sello(int numero) const {
        // Example with 990000: a voucher of unit 0001 in the year with RETGAN_NRO 0 gets
        // RETGAN_NRO 990000. A voucher of another unit delivered to 0001 with CVTA 'ZDST' and
        // RETGAN_NRO_DEST 0 gets RETGAN_NRO_DEST 990000 and keeps its RETGAN_NRO. The CASE on
        // UNEGOCIO picks which of the two columns changes.
        const QByteArray n = QByteArray::number(numero), u = kUnidad;
        const QByteArray periodo = "FECHA >= '" + DesdeIso() + "' AND FECHA <= '" + HastaIso() + "'";
        const QByteArray propios = "UNEGOCIO = '" + u + "' AND " + periodo + " AND RETGAN_NRO = 0 AND TC NOT IN ('OPG', 'PG')";
        const QByteArray entregados = "UNEGOCIO_DESTINO = '" + u + "' AND UNEGOCIO <> '" + u + "' AND CVTA = 'ZDST' AND " +
                                      periodo + " AND RETGAN_NRO_DEST = 0 AND TC NOT IN ('OPG', 'PG')";
        const QByteArray set = "UPDATE V_MV_CPTE SET RETGAN_NRO = CASE WHEN UNEGOCIO = '" + u + "' THEN " + n +
                               " ELSE RETGAN_NRO END, RETGAN_NRO_DEST = CASE WHEN UNEGOCIO = '" + u +
                               "' THEN RETGAN_NRO_DEST ELSE " + n + " END WHERE ";
        // The UNION ALL can never list a rowid twice: one branch requires UNEGOCIO = unit and the
        // other UNEGOCIO <> unit.
        if (motor_ == Engine::SQLite)
            return set + "rowid IN (SELECT rowid FROM V_MV_CPTE WHERE " + propios +
                   " UNION ALL SELECT rowid FROM V_MV_CPTE WHERE " + entregados + ")";
        // The same selection as one OR of the two conditions.
        return set + "(" + propios + ") OR (" + entregados + ")";
    }

    Engine motor() const { return motor_; }

private:
    Engine motor_;
    sqlite3* db_ = nullptr;
    PGconn* pg_ = nullptr;
    QByteArray cuerpo_;
};

// The floor of the report: libxlsxwriter writing the rows (numbers as
// numbers with the money format, ISO dates as dates, text as text) with the
// column names above them.
void EscribirLibroPiso(const QString& archivo, const Filas& filas, int columnas) {
    // constant_memory flushes each row to disk as it is finished, so rows must be written in
    // increasing order: row 0 for the header, then r counting up. use_zip64 lets the file grow
    // past the plain zip limits.
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    o.use_zip64 = LXW_TRUE;
    lxw_workbook* libro = workbook_new_opt(archivo.toUtf8().constData(), &o);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Liquidacion");
    lxw_format* dinero = workbook_add_format(libro);
    format_set_num_format(dinero, "#,##0.00");
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    // The header row holds the same text in every column, one cell per column of the first data
    // row.
    for (int c = 0; c < columnas; ++c) worksheet_write_string(hoja, 0, lxw_col_t(c), "COLUMNA", nullptr);
    // A date cell is written as its day count from `base`, with the date format applied.
    const QDate base(1899, 12, 30);
    lxw_row_t r = 1;
    for (const auto& fila : filas) {
        for (size_t c = 0; c < fila.size(); ++c) {
            // Empty cells (NULL) write nothing, which leaves a blank cell.
            if (const double* d = std::get_if<double>(&fila[c])) {
                worksheet_write_number(hoja, r, lxw_col_t(c), *d, dinero);
            } else if (const QByteArray* t = std::get_if<QByteArray>(&fila[c])) {
                // Text counts as a date only when it has at least ten bytes, has '-' at index 4,
                // and its first ten characters parse as an ISO date. A unit code such as "0001"
                // stays text.
                const QDate f = t->size() >= 10 && t->at(4) == '-' ? QDate::fromString(QString::fromLatin1(t->left(10)),
                                                                                         Qt::ISODate)
                                                                   : QDate();
                if (f.isValid()) worksheet_write_number(hoja, r, lxw_col_t(c), double(base.daysTo(f)), fecha);
                else worksheet_write_string(hoja, r, lxw_col_t(c), t->constData(), nullptr);
            }
        }
        ++r;
    }
    // The workbook is written out and freed here; nothing is on disk in final form before this
    // call.
    workbook_close(libro);
}

// ---- The child: the presses on one engine ----------------------------------------

struct Figura {
    // Milliseconds: the press as the operator waits for it, and the floor the engine needs for the
    // same work. Each is a median.
    double press = 0, piso = 0;
};

// Holds the program (ModGlobal and FrmCorvan) and a Bare connection to the same database. The
// presses must run in Hijo's order, because each one relies on what the one before left behind.
// Listar fills the screen, and Grabar records it and sets numero_. Ver and Reporte open that
// number, and Propuesta expects the number after it.
class Pulsaciones {
public:
    // Members are built in declaration order, so bare_ connects before entorno_ is filled.
    // entorno_ is complete before g_ is made from it. The operator answers Aceptar to every
    // dialog, so no press stops on a question.
    Pulsaciones(Engine m, const QString& destino, const QString& carpeta) : motor_(m), destino_(destino), bare_(m, destino) {
        entorno_.carpetaPrograma = carpeta;
        entorno_.nombrePrograma = QStringLiteral("corvan");
        entorno_.ajustesDatos.carpetaDatos = carpeta;
        if (m == Engine::PostgreSQL) entorno_.ajustesDatos.proveedor = QStringLiteral("PostgreSQL");
        // Pending events run as the program lets them run.
        entorno_.procesarEventos = [] { QCoreApplication::processEvents(); };
        // ModGlobal receives the environment and the scripted operator; the form built in Preparar
        // works through it.
        g_ = std::make_unique<ModGlobal>(entorno_, &operador_);
        operador_.ResponderSiempre(Respuesta::Aceptar);
    }

    // Connects the program's DataAccess and checks the bare connection, then loads and shows the
    // form. It returns false on the first failure, and the child then exits with 1.
    bool Preparar() {
        DataAccess& da = g_->Datos();
        if (motor_ == Engine::SQLite) {
            da.FijarBaseDeDatos(QStringLiteral("BENCH"));
        } else {
            const bench::ServidorPg s = bench::LeerServidorPg(QStringLiteral("corvan_bench_pulsaciones"));
            da.FijarProveedor(QStringLiteral("PostgreSQL"));
            da.FijarServidor(s.host);
            da.FijarBaseDeDatos(s.base);
            da.FijarUsuario(s.usuario);
            da.FijarPassword(s.password);
        }
        if (!da.Conectar(false) || !bare_.Ok()) {
            std::fprintf(stderr, "cannot connect: %s\n", qPrintable(da.UltimoError().Description));
            return false;
        }
        g_->UsuarioLogeado = QStringLiteral("BENCH");
        frm_ = std::make_unique<FrmCorvan>(*g_);
        if (frm_->Cargar() != ModGlobal::ResultadoInicio::Continuar) return false;
        frm_->resize(1024, 768);
        frm_->show();
        // Workbooks go to a folder under the child's own directory. The opener reports success
        // without opening anything, so the report press ends once the file is written.
        libros_ = QDir(entorno_.carpetaPrograma).filePath(QStringLiteral("libros"));
        frm_->Exportador().FijarCarpeta(libros_);
        frm_->Exportador().FijarAbridor([](const QString&) { return true; });
        return true;
    }

    // The header of a new settlement for the unit's year, confirmed.
    void Cabecera() {
        // Return on the number field confirms it as it stands. Unit and period are typed into
        // fields 1 to 3 after that, as the screen lays them out.
        TxtCampo* numero = frm_->TxtFields(0);
        numero->setFocus();
        QTest::keyClick(numero, Qt::Key_Return);
        frm_->TxtFields(1)->setText(QString::fromLatin1(kUnidad));
        frm_->TxtFields(2)->setText(Desde());
        frm_->TxtFields(3)->setText(Hasta());
    }

    // Each click runs the whole listing again, and the voucher count and peak memory are taken
    // after the last one. The floor writes the same commissions with one UPDATE inside one
    // transaction, then reads the procedure for settlement "0".
    Figura Listar() {
        Cabecera();
        Figura f;
        f.press = bench::MedianaMs(kVeces, [&] { frm_->CmdGenerar()->click(); });
        comprobantes_ = frm_->LiquidacionMostrada().Comprobantes();
        picoListado_ = PicoKb();
        f.piso = bench::MedianaMs(kVeces, [&] {
            bare_.Exec("BEGIN");
            bare_.Exec(bench::RecalculoConjunto(kUnidad, DesdeIso(), HastaIso()));
            bare_.Exec("COMMIT");
            bare_.Procedimiento("0");
        });
        return f;
    }

    // Records three times, each undone but the last (untimed); the last
    // number stays recorded for the view and the report.
    Figura Grabar() {
        // The floor first, while the listed vouchers are still unsettled
        // (each run undone): after the presses the last number keeps them.
        const QByteArray p = QByteArray::number(kNumeroPiso);
        // Only the transaction is timed. Afterwards the stamped vouchers are counted, then the
        // stamps are cleared and the two inserted rows deleted. This leaves the vouchers unsettled
        // for the next run and for the presses below.
        std::vector<double> pisos;
        for (int i = 0; i < kVeces; ++i) {
            QElapsedTimer t;
            t.start();
            // On SQLite, BEGIN IMMEDIATE takes the write lock at the start, so the timed writes
            // never wait halfway through.
            bare_.Exec(motor_ == Engine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
            bare_.Exec("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) VALUES (" + p +
                       ", '2026-12-14', 'BENCH', 0, '" + kUnidad + "')");
            bare_.Exec(bare_.Sello(kNumeroPiso));
            bare_.Exec("INSERT INTO V_MV_CORVAN_CIFRAS (LIQUIDACION, UNEGOCIO, FECHA_DESDE, FECHA_HASTA, COMPROBANTES, "
                       "NETO, IVA, TOTAL, CTA_CTE, PAGO_DEST, COBRADO, COMISION, A_RENDIR) VALUES (" +
                       p + ", '" + kUnidad + "', '" + DesdeIso() + "', '" + HastaIso() +
                       "', 1, 1, 1, 1, 1, 1, 1, 1, 1)");
            bare_.Exec("COMMIT");
            pisos.push_back(double(t.nsecsElapsed()) / 1e6);
            Filas n;
            bare_.Leer("SELECT COUNT(*) FROM V_MV_CPTE WHERE RETGAN_NRO = " + p + " OR RETGAN_NRO_DEST = " + p, {}, &n);
            // Holds the count from the last floor run, or -1 when the count read returned no row.
            // Hijo requires it to equal the listed vouchers.
            selladosPiso_ = n.empty() ? -1 : qint64(std::get<double>(n[0][0]));
            bare_.Exec("UPDATE V_MV_CPTE SET RETGAN_NRO = 0 WHERE RETGAN_NRO = " + p);
            bare_.Exec("UPDATE V_MV_CPTE SET RETGAN_NRO_DEST = 0 WHERE RETGAN_NRO_DEST = " + p);
            bare_.Exec("DELETE FROM V_MV_CORVAN WHERE LIQUIDACION = " + p);
            bare_.Exec("DELETE FROM V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = " + p);
        }
        std::vector<double> tiempos;
        // Run 0 records the listing Listar left on screen. Runs 1 and 2 first undo the previous
        // recording by its number and list again, untimed, so every timed press records the same
        // vouchers.
        for (int i = 0; i < kVeces; ++i) {
            if (i > 0) {
                bare_.Exec("UPDATE V_MV_CPTE SET RETGAN_NRO = 0 WHERE RETGAN_NRO = " + numero_.toUtf8());
                bare_.Exec("UPDATE V_MV_CPTE SET RETGAN_NRO_DEST = 0 WHERE RETGAN_NRO_DEST = " + numero_.toUtf8());
                bare_.Exec("DELETE FROM V_MV_CORVAN WHERE LIQUIDACION = " + numero_.toUtf8());
                bare_.Exec("DELETE FROM V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = " + numero_.toUtf8());
                Cabecera();
                frm_->CmdGenerar()->click();
            }
            // The number the screen shows before the press is taken as the one recorded. The stamp
            // count below and the later presses all use it.
            numero_ = frm_->TxtFields(0)->text().trimmed();
            QElapsedTimer t;
            t.start();
            frm_->UtilTq1_click(QStringLiteral("GRABAR"));
            tiempos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(tiempos.begin(), tiempos.end());
        Figura f;
        f.press = tiempos[tiempos.size() / 2];
        Filas n;
        bare_.Leer("SELECT COUNT(*) FROM V_MV_CPTE WHERE RETGAN_NRO = " + numero_.toUtf8() +
                       " OR RETGAN_NRO_DEST = " + numero_.toUtf8(),
                   {}, &n);
        // Vouchers carrying the recorded number in either column, or -1 when the count read
        // failed. Hijo requires this to equal comprobantes_.
        sellados_ = n.empty() ? -1 : qint64(std::get<double>(n[0][0]));
        std::sort(pisos.begin(), pisos.end());
        f.piso = pisos[pisos.size() / 2];
        return f;
    }

    // The recorded number typed over the proposal and confirmed, as an
    // operator types it; the screen goes back to the proposal between runs
    // (untimed).
    Figura Ver() {
        std::vector<double> tiempos;
        for (int i = 0; i < kVeces; ++i) {
            // Each run starts from the reset screen. Clearing the field and typing the number are
            // untimed; only the confirming Return is timed.
            frm_->inicializa();
            TxtCampo* numero = frm_->TxtFields(0);
            numero->setFocus();
            QTest::keyClick(numero, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(numero, Qt::Key_Delete);
            QTest::keyClicks(numero, numero_);
            QElapsedTimer t;
            t.start();
            QTest::keyClick(numero, Qt::Key_Return);
            tiempos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(tiempos.begin(), tiempos.end());
        Figura f;
        f.press = tiempos[tiempos.size() / 2];
        // -1 when the screen does not hold an existing settlement after the last confirmation.
        vistos_ = frm_->LiquidacionExistente() ? frm_->LiquidacionMostrada().Comprobantes() : -1;
        // The floor reads the procedure for the recorded number, which returns the vouchers that
        // number carries.
        f.piso = bench::MedianaMs(kVeces, [&] { bare_.Procedimiento(numero_.toUtf8()); });
        return f;
    }

    // The folder is removed before each run, so exactly one .xlsx must remain afterwards. The
    // check also fails when the bare read returns a different row count from the one the view
    // showed.
    Figura Reporte() {
        Figura f;
        f.press = bench::MedianaMs(kVeces, [&] {
            QDir(libros_).removeRecursively();
            frm_->UtilTq1_click(QStringLiteral("REPORTE"));
        });
        const QStringList escritos = QDir(libros_).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        reporteEscrito_ = escritos.size() == 1;
        picoReporte_ = PicoKb();
        Filas filas;
        // The rows are read once, untimed, so the floor times only the writing of the workbook.
        const long n = bare_.Procedimiento(numero_.toUtf8(), &filas);
        const QString piso = QDir(entorno_.carpetaPrograma).filePath(QStringLiteral("piso.xlsx"));
        // The column count is taken from the first row, or 0 when there are no rows, which writes
        // an empty sheet.
        f.piso = bench::MedianaMs(kVeces, [&] { EscribirLibroPiso(piso, filas, filas.empty() ? 0 : int(filas[0].size())); });
        if (n != vistos_) reporteEscrito_ = false;
        return f;
    }

    Figura Propuesta() {
        Figura f;
        QString propuesta;
        // Nine runs each for press and floor. The floor takes the largest number across both
        // voucher columns and the settlements table.
        f.press = bench::MedianaMs(kVeces * 3, [&] { propuesta = ProximaLiquidacion(*g_); });
        f.piso = bench::MedianaMs(kVeces * 3, [&] {
            bare_.Leer("SELECT max(ultimo) FROM (SELECT max(RETGAN_NRO) AS ultimo FROM V_MV_CPTE WHERE TC <> 'OPG' AND "
                       "TC <> 'PG' UNION ALL SELECT max(RETGAN_NRO_DEST) FROM V_MV_CPTE WHERE TC <> 'OPG' AND TC <> "
                       "'PG' UNION ALL SELECT max(LIQUIDACION) FROM V_MV_CORVAN) u",
                       {});
        });
        // The proposal must be the recorded number plus one. For example, recorded "1234" must
        // propose 1235.
        propuestaOk_ = propuesta.toLongLong() == numero_.toLongLong() + 1;
        return f;
    }

    // The picklist press gets no rows when FilasListaLiquidaciones returns nothing, and that is
    // recorded as -1. The floor runs the four statements one after another, each reading every
    // row.
    Figura Lista() {
        Figura f;
        qsizetype filas = 0;
        f.press = bench::MedianaMs(kVeces, [&] {
            const std::optional<FilasConsulta> r = FilasListaLiquidaciones(*g_);
            filas = r ? r->filas.size() : -1;
        });
        f.piso = bench::MedianaMs(kVeces, [&] {
            bare_.Leer("SELECT c.LIQUIDACION, c.FECHA, c.USUARIO, c.UNEGOCIO, f.FECHA_DESDE, f.FECHA_HASTA, "
                       "f.COMPROBANTES, f.A_RENDIR FROM V_MV_CORVAN c LEFT JOIN V_MV_CORVAN_CIFRAS f ON "
                       "f.LIQUIDACION = c.LIQUIDACION",
                       {});
            bare_.Leer("SELECT LIQUIDACION, COUNT(*) AS N, MIN(FECHA) AS DESDE, MAX(FECHA) AS HASTA, MIN(UNIDAD) AS "
                       "UNIDAD FROM (SELECT RETGAN_NRO AS LIQUIDACION, FECHA, UNEGOCIO AS UNIDAD FROM V_MV_CPTE WHERE "
                       "RETGAN_NRO <> 0 UNION ALL SELECT RETGAN_NRO_DEST, FECHA, UNEGOCIO_DESTINO FROM V_MV_CPTE "
                       "WHERE RETGAN_NRO_DEST <> 0 AND RETGAN_NRO_DEST <> RETGAN_NRO) u GROUP BY LIQUIDACION",
                       {});
            bare_.Leer("SELECT LIQUIDACION, FECHA, USUARIO, UNEGOCIO, FECHA_DESDE, FECHA_HASTA, COMPROBANTES, A_RENDIR "
                       "FROM V_MV_CORVAN_ANULADAS ORDER BY ID",
                       {});
            bare_.Leer("SELECT CODIGO, DESCRIPCION FROM V_TA_UNIDADNEGOCIO", {});
        });
        filasLista_ = filas;
        return f;
    }

    // Checks filled by the presses and read by Hijo after the last one.
    int comprobantes_ = 0, vistos_ = 0;
    qint64 sellados_ = -1;
    qint64 selladosPiso_ = -1;  // what the recording's floor stamped
    qsizetype filasLista_ = 0;
    bool reporteEscrito_ = false, propuestaOk_ = false;
    long picoListado_ = 0, picoReporte_ = 0;
    QString numero_;

private:
    Engine motor_;
    QString destino_;
    Bare bare_;
    OperadorGuionado operador_;
    EntornoPrograma entorno_;
    std::unique_ptr<ModGlobal> g_;
    std::unique_ptr<FrmCorvan> frm_;
    QString libros_;
};

// Runs every press in order and prints one line each, flushed at once so that lines printed before
// a later failure still reach the parent. Each line has five space-separated fields, which Correr
// parses. It returns 1 when preparation fails and 2 when any check fails.
int Hijo(Engine m, const QString& destino, const QString& carpeta) {
    Pulsaciones p(m, destino, carpeta);
    if (!p.Preparar()) return 1;
    const auto linea = [](const char* que, const Figura& f) {
        std::printf("press %s %.3f floor %.3f\n", que, f.press, f.piso);
        std::fflush(stdout);
    };
    linea("list", p.Listar());
    linea("record", p.Grabar());
    linea("view", p.Ver());
    linea("report", p.Reporte());
    linea("proposal", p.Propuesta());
    linea("picklist", p.Lista());
    // Also five fields, so Correr reads the listing's peak from field 2 and the report's from
    // field 4.
    std::printf("memory list %ld report %ld\n", p.picoListado_, p.picoReporte_);
    std::printf("check listed %d stamped %lld (floor %lld) viewed %d workbook %s proposal %s picklist %lld settlement %s\n",
                p.comprobantes_, static_cast<long long>(p.sellados_), static_cast<long long>(p.selladosPiso_), p.vistos_,
                p.reporteEscrito_ ? "yes" : "NO",
                p.propuestaOk_ ? "yes" : "NO", static_cast<long long>(p.filasLista_), qPrintable(p.numero_));
    // The listing must have shown vouchers. Both recordings and the view must agree with that
    // count, exactly one workbook must exist, the proposal must follow the recorded number, and
    // the picklist must hold rows.
    const bool ok = p.comprobantes_ > 0 && p.sellados_ == p.comprobantes_ && p.selladosPiso_ == p.comprobantes_ &&
                    p.vistos_ == p.comprobantes_ &&
                    p.reporteEscrito_ && p.propuestaOk_ && p.filasLista_ > 0;
    return ok ? 0 : 2;
}

// ---- The parent: data, children, ratios --------------------------------------------

std::vector<int> Escalas() {
    // A list such as "100, 1000" becomes 100 and 1000 after trimming. An unset or empty variable
    // falls back to the single scale of CORVAN_BENCH_ESCALA.
    std::vector<int> r;
    const QString lista = qEnvironmentVariable("CORVAN_BENCH_ESCALAS");
    for (const QString& e : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) r.push_back(e.trimmed().toInt());
    if (r.empty()) r.push_back(bench::Escala());
    return r;
}

// One child's results: the figures keyed by press name, and the two peak memory figures in
// kilobytes.
struct Medicion {
    std::map<QString, Figura> pulsaciones;
    long picoListado = 0, picoReporte = 0;
};

// Runs this same executable in child mode, with stderr passed straight through, and waits with no
// time limit. Stdout is parsed only after the child exits, and each non-empty line is echoed
// indented. A child that fails to finish or exits non-zero gives nullopt, and its figures are
// dropped.
std::optional<Medicion> Correr(Engine m, const QString& destino, const QString& carpeta) {
    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--hijo"), QString::fromLatin1(Nombre(m)), destino, carpeta});
    if (!hijo.waitForFinished(-1)) return std::nullopt;
    Medicion r;
    for (const QByteArray& l : hijo.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> p = l.split(' ');
        // For a press line, field 1 is the name, field 2 the press time and field 4 the floor;
        // field 3 is the word "floor". For the memory line, field 2 is the listing's peak and
        // field 4 the report's.
        if (p.size() == 5 && p[0] == "press")
            r.pulsaciones[QString::fromLatin1(p[1])] = Figura{p[2].toDouble(), p[4].toDouble()};
        else if (p.size() == 5 && p[0] == "memory") {
            r.picoListado = p[2].toLong();
            r.picoReporte = p[4].toLong();
        }
        if (!l.isEmpty()) std::printf("  %s\n", l.constData());
    }
    if (hijo.exitCode() != 0) {
        std::fprintf(stderr, "the presses on %s failed (exit %d)\n", Nombre(m), hijo.exitCode());
        return std::nullopt;
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Child mode needs exactly four arguments after the program name: the flag, the engine, the
    // database and the folder.
    if (argc == 5 && QByteArray(argv[1]) == "--hijo")
        return Hijo(QByteArray(argv[2]) == "SQLite" ? Engine::SQLite : Engine::PostgreSQL,
                    QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));

    // The server is read once. When it is unknown, PostgreSQL is skipped at every scale with a
    // notice.
    const bench::ServidorPg pg = bench::LeerServidorPg(QStringLiteral("corvan_bench_pulsaciones"));
    std::map<std::pair<int, Engine>, Medicion> resultados;
    int fallos = 0;
    for (const int escala : Escalas()) {
        for (const Engine m : {Engine::SQLite, Engine::PostgreSQL}) {
            if (m == Engine::PostgreSQL && !pg.Hay()) {
                std::printf("PostgreSQL: skipped (CORVAN_TEST_PGHOST not set; see scripts/pg-local)\n");
                continue;
            }
            // One temporary directory per scale and engine, removed at the end of the iteration.
            // The child's workbooks and its SQLite file live inside it.
            QTemporaryDir dir;
            QElapsedTimer t;
            t.start();
            const bool hecha = m == Engine::SQLite
                                   ? bench::CrearBaseDemo(dir.filePath(QStringLiteral("BENCH.db")), escala)
                                   : bench::CrearBaseDemoPostgres(pg, escala);
            if (!hecha) return 1;
            std::printf("%s, scale %d: demo data in %.1f s; unit %s, year %s\n", Nombre(m), escala,
                        double(t.elapsed()) / 1000.0, kUnidad, qPrintable(Anio()));
            std::fflush(stdout);
            const QString destino = m == Engine::SQLite ? dir.filePath(QStringLiteral("BENCH.db"))
                                                       : QString::fromUtf8(pg.Conninfo());
            const std::optional<Medicion> r = Correr(m, destino, dir.path());
            // The PostgreSQL copy is dropped after each child, whether it succeeded or failed, so
            // the next scale builds a fresh one.
            if (m == Engine::PostgreSQL) bench::BorrarBasePostgres(pg);
            if (!r) {
                ++fallos;
                continue;
            }
            // A ratio of 2.00 means the press took twice its floor.
            for (const auto& [que, f] : r->pulsaciones)
                std::printf("ratio  press %-8s %-10s / floor  %6.2f   (%.1f ms vs %.1f ms)\n", qPrintable(que),
                            Nombre(m), f.press / f.piso, f.press, f.piso);
            // Recording reads the settlement back under its lock to check and
            // keep its figures: that read's floor is the view's.
            const auto grabar = r->pulsaciones.find(QStringLiteral("record"));
            const auto ver = r->pulsaciones.find(QStringLiteral("view"));
            // Needs both figures from the same child. For example, a 30 ms press over a 10 ms
            // floor plus a 5 ms procedure read gives 2.00.
            if (grabar != r->pulsaciones.end() && ver != r->pulsaciones.end())
                std::printf("ratio  press %-8s %-10s / (floor + procedure read)  %6.2f\n", "record", Nombre(m),
                            grabar->second.press / (grabar->second.piso + ver->second.piso));
            std::printf("peak memory, %s scale %d: after the listing %.1f MB, after the report %.1f MB\n", Nombre(m),
                        escala, double(r->picoListado) / 1024.0, double(r->picoReporte) / 1024.0);
            std::fflush(stdout);
            resultados[{escala, m}] = *r;
        }
    }
    // Growth between the smallest and the largest scale that ran.
    const std::vector<int> escalas = Escalas();
    // The smallest and largest listed scales are used, whatever their order: "1000,100" compares
    // 1000 against 100. An engine is skipped when either of its two runs failed.
    if (escalas.size() >= 2) {
        const int a = *std::min_element(escalas.begin(), escalas.end());
        const int b = *std::max_element(escalas.begin(), escalas.end());
        for (const Engine m : {Engine::SQLite, Engine::PostgreSQL}) {
            const auto ra = resultados.find({a, m}), rb = resultados.find({b, m});
            if (ra == resultados.end() || rb == resultados.end()) continue;
            for (const auto& [que, f] : rb->second.pulsaciones) {
                const auto fa = ra->second.pulsaciones.find(que);
                if (fa == ra->second.pulsaciones.end()) continue;
                std::printf("ratio  growth %-8s %-10s scale %d / scale %d  %6.2f\n", qPrintable(que), Nombre(m), b, a,
                            f.press / fa->second.press);
            }
            std::printf("ratio  growth %-8s %-10s scale %d / scale %d  %6.2f\n", "memory-list", Nombre(m), b, a,
                        double(rb->second.picoListado) / double(ra->second.picoListado));
            std::printf("ratio  growth %-8s %-10s scale %d / scale %d  %6.2f\n", "memory-report", Nombre(m), b, a,
                        double(rb->second.picoReporte) / double(ra->second.picoReporte));
        }
    }
    // Exits 1 when any child failed, even if the other runs printed their figures.
    return fallos == 0 ? 0 : 1;
}
