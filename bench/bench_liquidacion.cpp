// What the settlement operations cost on a year of vouchers, against floors
// measured in the same run on the same SQLite file.
//
// Builds a SQLite demo database at the scale given by CORVAN_BENCH_ESCALA
// (default 100: about 100,000 vouchers) and times, median of three runs:
//   - the commission recalculation of unit 0001 over the whole year
//     (RecalcularComisiones: batched writes by key, through DataAccess),
//     against ONE set-based UPDATE that writes the same commissions of the
//     same lines (both phases) through the bare sqlite3 API; the two runs'
//     results are compared;
//   - the voucher procedure for the same unit and year, through the bare
//     sqlite3 API (step and read every column) and through
//     SentenciaProcedimiento + DataAccess::AbrirConsulta (the listing's read).
// Prints the times and their ratios. When the private PostgreSQL server of
// scripts/pg-local is known (CORVAN_TEST_PG*), the same figures on a
// PostgreSQL copy of the data: recalculation against one set-based UPDATE,
// the procedure through DataAccess against libpq alone, and the listing
// through the grid. Every ratio is printed on its own "ratio" line.

#include "ApoyoBench.h"
#include "DatosDemo.h"
#include "GeneradorDemo.h"
#include "ModGlobal.h"
#include "CeldasRetenidas.h"
#include "TqDbGrid.h"
#include "TotalesLiquidacion.h"
#include "OperacionesLiquidacion.h"
#include "OperadorGuionado.h"
#include "RecalculoComisiones.h"

#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace corvan;

namespace {

using bench::MedianaMs;

const char* const kUnidad = "0001";

bool Exec(sqlite3* db, const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", msg ? msg : "?");
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// Sums of both commission columns over every line, to compare two runs.
QString Huella(DataAccess& da) {
    Recordset rs;
    da.AbrirConsulta(QStringLiteral("SELECT ROUND(SUM(COMORIG), 4), ROUND(SUM(COMDEST), 4), COUNT(*) FROM V_MV_CPTETAREAS"), rs);
    return rs[0].ComoTexto() + QLatin1Char('/') + rs[1].ComoTexto() + QLatin1Char('/') + rs[2].ComoTexto();
}

// The listing as the screen does it: the grid runs the procedure once and
// holds its rows, shows the first page, and the totals are formed from every
// held row's exact values. Median of three, in ms.
double ListadoGrilla(ModGlobal& g, const QString& llamada, int* filas, int* total, Importe* suma) {
    TqDbGrid grilla(g);
    grilla.resize(1200, 700);
    return MedianaMs(3, [&] {
        grilla.pColorIntercalado = true;
        grilla.FijarColumnas(true);
        grilla.FijarPrimaryKey(QStringLiteral("IDCOMPROBANTE"));
        grilla.FijarPageSize(4000);
        grilla.FijarSQL(llamada);
        grilla.LoadTqDBGrid();
        const TotalesLiquidacion t = CalcularTotales(CeldasRetenidas(grilla.Retenido(), g.RegionalUsuario()),
                                                     QString::fromLatin1(kUnidad), g.Formularios());
        *filas = grilla.MsFlexGrid().Rows() - 1;
        *total = grilla.TotalRegistros();
        *suma = t.total;
    });
}

// The same figures on PostgreSQL. 0 when done or skipped, 1 on failure.
int MedirPostgres(QApplication&, int escala) {
    const bench::ServidorPg s = bench::LeerServidorPg(QStringLiteral("corvan_bench_liquidacion"));
    if (!s.Hay()) {
        std::printf("PostgreSQL: skipped (CORVAN_TEST_PGHOST not set; see scripts/pg-local)\n");
        return 0;
    }
    if (!bench::CrearBaseDemoPostgres(s, escala)) return 1;
    QTemporaryDir dir;
    OperadorGuionado operador;
    EntornoPrograma entorno;
    entorno.carpetaPrograma = dir.path();
    entorno.nombrePrograma = QStringLiteral("corvan");
    entorno.ajustesDatos.carpetaDatos = dir.path();
    // Pending events run as the program lets them run (its grid counts pages
    // and loads with them).
    entorno.procesarEventos = [] { QCoreApplication::processEvents(); };
    ModGlobal g(entorno, &operador);
    DataAccess& da = g.Datos();
    da.FijarProveedor(QStringLiteral("PostgreSQL"));
    da.FijarServidor(s.host);
    da.FijarBaseDeDatos(s.base);
    da.FijarUsuario(s.usuario);
    da.FijarPassword(s.password);
    if (!da.Conectar(false)) {
        std::fprintf(stderr, "cannot connect to PostgreSQL: %s\n", qPrintable(da.UltimoError().Description));
        return 1;
    }
    PGconn* pg = PQconnectdb(s.Conninfo().constData());
    if (PQstatus(pg) != CONNECTION_OK) return 1;
    bench::ExecPg(pg, "SET datestyle = ISO, DMY");
    const QString anio = QString::number(demo::kAnio);
    const QString desde = QStringLiteral("01/01/") + anio;
    const QString hasta = QStringLiteral("31/12/") + anio;
    const QByteArray desdeIso = (anio + QStringLiteral("-01-01")).toUtf8();
    const QByteArray hastaIso = (anio + QStringLiteral("-12-31")).toUtf8();
    std::printf("PostgreSQL (%s), scale %d, unit %s, year %s\n", PQparameterStatus(pg, "server_version"), escala,
                kUnidad, qPrintable(anio));

    const auto limpiar = [&] { bench::ExecPg(pg, "UPDATE V_MV_CPTETAREAS SET COMORIG = -1, COMDEST = -1"); };
    limpiar();
    ResultadoRecalculo r;
    const double recalculo = MedianaMs(3, [&] {
        r = RecalcularComisiones(g, EntradaRecalculo{false, desde, hasta, QString::fromLatin1(kUnidad)}, {});
    });
    if (r.estado != ResultadoRecalculo::Estado::Completo) {
        std::fprintf(stderr, "PostgreSQL recalculation did not complete: %s\n",
                     operador.Dialogos().isEmpty() ? "" : qPrintable(operador.Dialogos().back().texto));
        return 1;
    }
    const QString huellaRecalculo = Huella(da);
    limpiar();
    const QByteArray conjunto = bench::RecalculoConjunto(kUnidad, desdeIso, hastaIso);
    const double piso = MedianaMs(3, [&] { bench::ExecPg(pg, "BEGIN; " + conjunto + "; COMMIT"); });
    const QString huellaPiso = Huella(da);
    const qint64 lineas = r.lineasOrigen + r.lineasDestino;
    std::printf("recalculation: %lld lines\n", static_cast<long long>(lineas));
    std::printf("  floor, one set-based UPDATE (libpq):    %9.1f ms\n", piso);
    std::printf("  RecalcularComisiones (DataAccess):     %9.1f ms (%.1f us per line)\n", recalculo,
                1000.0 * recalculo / std::max<qint64>(lineas, 1));
    std::printf("  same commissions written: %s (%s vs %s)\n", huellaRecalculo == huellaPiso ? "yes" : "NO",
                qPrintable(huellaRecalculo), qPrintable(huellaPiso));
    bench::Razon("PostgreSQL recalculation / set-based UPDATE", recalculo, piso);

    const QString llamada = SentenciaProcedimiento(desde, hasta, QString::fromLatin1(kUnidad), QStringLiteral("0"));
    long filasPiso = 0, filas = 0;
    const double pisoListado = MedianaMs(3, [&] {
        filasPiso = bench::RecorrerPg(pg, "SELECT * FROM tq_tareas_encomiendas($1, $2, $3, $4)",
                                      {desde.toUtf8(), hasta.toUtf8(), kUnidad, "0"});
    });
    const double listado = MedianaMs(3, [&] { filas = bench::RecorrerDataAccess(da, llamada); });
    std::printf("listing read (procedure, settlement '0'):\n");
    std::printf("  floor, libpq alone:                     %9.1f ms (%ld rows)\n", pisoListado, filasPiso);
    std::printf("  SentenciaProcedimiento + AbrirConsulta: %9.1f ms (%ld rows)\n", listado, filas);
    bench::Razon("PostgreSQL procedure via DataAccess / libpq alone", listado, pisoListado);
    int filasGrilla = 0, totalGrilla = 0;
    Importe suma;
    const double grilla = ListadoGrilla(g, llamada, &filasGrilla, &totalGrilla, &suma);
    std::printf("listing through the grid (LoadTqDBGrid + totals, page of 4000):\n");
    std::printf("  %9.1f ms (%d rows shown of %d, total %s)\n", grilla, filasGrilla, totalGrilla,
                qPrintable(suma.Texto()));
    bench::Razon("PostgreSQL listing through the grid / procedure via DataAccess", grilla, listado);
    bench::Razon("PostgreSQL listing through the grid / libpq alone", grilla, pisoListado);
    PQfinish(pg);
    da.Desconectar();
    bench::BorrarBasePostgres(s);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The listing is measured through the grid control, which needs widgets.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int escala = bench::Escala();
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("BENCH.db"));
    if (!bench::CrearBaseDemo(archivo, escala)) return 1;

    OperadorGuionado operador;
    EntornoPrograma entorno;
    entorno.carpetaPrograma = dir.path();
    entorno.nombrePrograma = QStringLiteral("corvan");
    entorno.ajustesDatos.carpetaDatos = dir.path();
    // Pending events run as the program lets them run (its grid counts pages
    // and loads with them).
    entorno.procesarEventos = [] { QCoreApplication::processEvents(); };
    ModGlobal g(entorno, &operador);
    DataAccess& da = g.Datos();
    da.FijarBaseDeDatos(QStringLiteral("BENCH"));
    if (!da.Conectar(false)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(da.UltimoError().Description));
        return 1;
    }
    const QString anio = QString::number(demo::kAnio);
    const QString desde = QStringLiteral("01/01/") + anio;
    const QString hasta = QStringLiteral("31/12/") + anio;
    const QByteArray desdeIso = (anio + QStringLiteral("-01-01")).toUtf8();
    const QByteArray hastaIso = (anio + QStringLiteral("-12-31")).toUtf8();
    std::printf("scale %d, unit %s, year %s\n", escala, kUnidad, qPrintable(anio));

    // ---- Recalculation against one set-based UPDATE --------------------------
    sqlite3* db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    corvan::texto::RegistrarTextoSqlite(db);
    bench::CacheDelPrograma(db);
    sqlite3_busy_timeout(db, 30000);
    const QByteArray conjunto = bench::RecalculoConjunto(kUnidad, desdeIso, hastaIso);
    const auto limpiar = [&] { Exec(db, "UPDATE V_MV_CPTETAREAS SET COMORIG = -1, COMDEST = -1"); };

    limpiar();
    ResultadoRecalculo r;
    const qint64 sentenciasAntes = da.Conexion()->SentenciasEjecutadas();
    const double recalculo = MedianaMs(3, [&] {
        r = RecalcularComisiones(g, EntradaRecalculo{false, desde, hasta, QString::fromLatin1(kUnidad)}, {});
    });
    const qint64 sentencias = (da.Conexion()->SentenciasEjecutadas() - sentenciasAntes) / 3;
    if (r.estado != ResultadoRecalculo::Estado::Completo) {
        std::fprintf(stderr, "recalculation did not complete\n");
        return 1;
    }
    const QString huellaRecalculo = Huella(da);

    limpiar();
    long cambiadas = 0;
    const double piso = MedianaMs(3, [&] {
        Exec(db, "BEGIN IMMEDIATE");
        Exec(db, conjunto.constData());
        cambiadas = sqlite3_changes(db);
        Exec(db, "COMMIT");
    });
    const QString huellaPiso = Huella(da);
    const qint64 lineas = r.lineasOrigen + r.lineasDestino;
    std::printf("recalculation: %lld lines (%lld origin, %lld destination), %lld statements per run\n",
                static_cast<long long>(lineas), static_cast<long long>(r.lineasOrigen),
                static_cast<long long>(r.lineasDestino), static_cast<long long>(sentencias));
    std::printf("  floor, one set-based UPDATE (sqlite3):  %9.1f ms (%ld rows)\n", piso, cambiadas);
    std::printf("  RecalcularComisiones (DataAccess):     %9.1f ms (%.1f us per line)  ratio %.1f\n", recalculo,
                1000.0 * recalculo / std::max<qint64>(lineas, 1), recalculo / piso);
    std::printf("  same commissions written: %s (%s vs %s)\n", huellaRecalculo == huellaPiso ? "yes" : "NO",
                qPrintable(huellaRecalculo), qPrintable(huellaPiso));
    sqlite3_close(db);

    // Why the updates run in batches: the same kind of statement, one per
    // line, each in its own transaction against all in one.
    {
        Recordset ids;
        da.AbrirConsulta(QStringLiteral("SELECT ID FROM V_MV_CPTETAREAS ORDER BY ID"), ids);
        QStringList sentencias;
        for (; !ids.Eof() && sentencias.size() < 5000; ids.MoveNext())
            sentencias << QStringLiteral("update v_mv_cptetareas set ComOrig = 1.5 where id = ") + ids[0].ComoTexto();
        const auto correr = [&](bool enTransaccion) {
            const auto a = std::chrono::steady_clock::now();
            if (enTransaccion) da.Conexion()->BeginTrans(true);
            for (const QString& s : sentencias) da.Ejecutar(s);
            if (enTransaccion) da.Conexion()->CommitTrans();
            return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count() /
                   std::max<qsizetype>(sentencias.size(), 1);
        };
        const double solas = correr(false);
        const double juntas = correr(true);
        std::printf("  %lld single-line updates through DataAccess: %.1f us each in autocommit, %.1f us each in one "
                    "transaction\n",
                    static_cast<long long>(sentencias.size()), solas, juntas);
    }

    // ---- Listing: the procedure alone -----------------------------------------
    Recordset cuerpo;
    da.AbrirConsulta(QStringLiteral("SELECT CUERPO FROM TQ_PROCEDIMIENTOS WHERE NOMBRE = 'TQ_TAREAS_ENCOMIENDAS'"), cuerpo);
    const QByteArray cuerpoSql = cuerpo[0].ComoTexto().toUtf8();
    long filasPiso = 0, filas = 0;
    const double pisoListado =
        MedianaMs(3, [&] { filasPiso = bench::PisoSqlite(archivo, cuerpoSql, {desdeIso, hastaIso, kUnidad, "0"}); });
    const QString llamada = SentenciaProcedimiento(desde, hasta, QString::fromLatin1(kUnidad), QStringLiteral("0"));
    const double listado = MedianaMs(3, [&] { filas = bench::RecorrerDataAccess(da, llamada); });
    std::printf("listing read (procedure, settlement '0'):\n");
    std::printf("  floor, bare sqlite3:                    %9.1f ms (%ld rows)\n", pisoListado, filasPiso);
    std::printf("  SentenciaProcedimiento + AbrirConsulta: %9.1f ms (%ld rows)  ratio %.2f\n", listado, filas,
                listado / pisoListado);
    std::printf("  recalculation + listing read vs listing floor: ratio %.1f\n", (recalculo + listado) / pisoListado);

    // ---- Listing as the screen does it ------------------------------------------
    int filasGrilla = 0, totalRegistros = 0;
    Importe totalGrilla;
    const double listadoGrilla = ListadoGrilla(g, llamada, &filasGrilla, &totalRegistros, &totalGrilla);
    std::printf("listing through the grid (LoadTqDBGrid + totals, page of 4000):\n");
    std::printf("  %9.1f ms (%d rows shown of %d, total %s)\n", listadoGrilla, filasGrilla, totalRegistros,
                qPrintable(totalGrilla.Texto()));
    bench::Razon("SQLite recalculation / set-based UPDATE", recalculo, piso);
    bench::Razon("SQLite procedure via DataAccess / bare sqlite3", listado, pisoListado);
    bench::Razon("SQLite listing through the grid / procedure via DataAccess", listadoGrilla, listado);
    bench::Razon("SQLite listing through the grid / bare sqlite3", listadoGrilla, pisoListado);
    return MedirPostgres(app, escala);
}
