// How much the data layer costs over the bare engine on a year of vouchers.
//
// Builds a SQLite demo database at the scale given by CORVAN_BENCH_ESCALA
// (default 100: about 100,000 vouchers) and times, median of five runs:
//   - the voucher procedure for one unit over the whole year, and
//   - a read of the whole voucher table (what the grid's row count does),
// each once through the bare sqlite3 API (the floor: step and read every
// column) and once through DataAccess (translate, run, read every value into
// its typed form, walk the recordset); the table also through a recordset
// that reads its rows from the engine as it moves (server-side cursor).
// Prints both times and their ratio. Also prints what the dialect bridge
// takes per paged statement. With the private PostgreSQL server's
// environment loaded (scripts/pg-local), the whole voucher table is read
// the same ways from PostgreSQL against libpq alone.

#include "DataAccess.h"
#include "DialectoSql.h"
#include "ApoyoBench.h"
#include "GeneradorDemo.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace corvan;

namespace {

using bench::PisoSqlite;

// Median of five runs; *filas gets the rows of the last one.
double MedianaMs(const std::function<long()>& f, long* filas) {
    return bench::MedianaMs(5, [&] { *filas = f(); });
}

void Informe(const char* que, double piso, long filasPiso, double medido, long filas,
             const char* pisoNombre = "bare sqlite3") {
    std::printf("%-44s floor %8.1f ms (%ld rows)  DataAccess %8.1f ms (%ld rows)\n", que, piso, filasPiso, medido,
                filas);
    bench::Razon((QByteArray(que) + ", DataAccess / " + pisoNombre).constData(), medido, piso);
}

// The whole voucher table from PostgreSQL: libpq alone, then DataAccess held
// and row by row. 0 when done or skipped.
int MedirPostgres(int escala) {
    const bench::ServidorPg s = bench::LeerServidorPg(QStringLiteral("corvan_bench_datos"));
    if (!s.Hay()) {
        std::printf("PostgreSQL: skipped (CORVAN_TEST_PGHOST not set; see scripts/pg-local)\n");
        return 0;
    }
    if (!bench::CrearBaseDemoPostgres(s, escala)) return 1;
    AjustesDatos ajustes;
    DataAccess da(nullptr, ajustes);
    da.FijarProveedor(QStringLiteral("PostgreSQL"));
    da.FijarServidor(s.host);
    da.FijarBaseDeDatos(s.base);
    da.FijarUsuario(s.usuario);
    da.FijarPassword(s.password);
    PGconn* pg = PQconnectdb(s.Conninfo().constData());
    if (!da.Conectar(false) || PQstatus(pg) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect to PostgreSQL: %s\n", qPrintable(da.UltimoError().Description));
        PQfinish(pg);
        return 1;
    }
    long f1 = 0, f2 = 0;
    const double piso = MedianaMs([&] { return bench::RecorrerPg(pg, "SELECT * FROM V_MV_CPTE", {}); }, &f1);
    double medido =
        MedianaMs([&] { return bench::RecorrerDataAccess(da, QStringLiteral("SELECT * FROM V_MV_CPTE with(nolock)")); },
                  &f2);
    Informe("PostgreSQL whole voucher table, held", piso, f1, medido, f2, "libpq alone");
    medido = MedianaMs(
        [&] {
            return bench::RecorrerDataAccess(da, QStringLiteral("SELECT * FROM V_MV_CPTE with(nolock)"),
                                             ado::adUseServer);
        },
        &f2);
    Informe("PostgreSQL whole voucher table, row by row", piso, f1, medido, f2, "libpq alone");
    PQfinish(pg);
    da.Desconectar();
    bench::BorrarBasePostgres(s);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int escala = bench::Escala();
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("BENCH.db"));
    if (!bench::CrearBaseDemo(archivo, escala)) return 1;
    AjustesDatos ajustes;
    ajustes.carpetaDatos = dir.path();
    DataAccess da(nullptr, ajustes);
    da.FijarBaseDeDatos(QStringLiteral("BENCH"));
    if (!da.Conectar(false)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(da.UltimoError().Description));
        return 1;
    }
    std::printf("scale %d\n", escala);

    Recordset cuerpo;
    da.AbrirConsulta(QStringLiteral("SELECT CUERPO FROM TQ_PROCEDIMIENTOS WHERE NOMBRE = 'TQ_TAREAS_ENCOMIENDAS'"), cuerpo);
    const QByteArray cuerpoSql = cuerpo[0].ComoTexto().toUtf8();
    long f1 = 0, f2 = 0;
    double piso = MedianaMs([&] { return PisoSqlite(archivo, cuerpoSql, {"2026-01-01", "2026-12-31", "0001", "0"}); }, &f1);
    double medido = MedianaMs(
        [&] {
            return bench::RecorrerDataAccess(
                da, QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/01/2026','31/12/26','0001','0'"));
        },
        &f2);
    Informe("procedure, unit 0001, whole year", piso, f1, medido, f2);

    piso = MedianaMs([&] { return PisoSqlite(archivo, "SELECT * FROM V_MV_CPTE", {}); }, &f1);
    medido =
        MedianaMs([&] { return bench::RecorrerDataAccess(da, QStringLiteral("SELECT * FROM V_MV_CPTE with(nolock)")); },
                  &f2);
    Informe("whole voucher table, held", piso, f1, medido, f2);
    medido = MedianaMs(
        [&] {
            return bench::RecorrerDataAccess(da, QStringLiteral("SELECT * FROM V_MV_CPTE with(nolock)"),
                                             ado::adUseServer);
        },
        &f2);
    Informe("whole voucher table, row by row", piso, f1, medido, f2);

    const QString pagina = QStringLiteral(
        "SELECT  CONVERT(NVARCHAR,[FECHA],103) AS [FECHA], CONVERT(decimal(10,2),[TOTAL]) AS [TOTAL], [TC], "
        "[IDCOMPROBANTE]  FROM (SELECT TOP 4000 *  FROM V_MV_CPTE WHERE IDCOMPROBANTE NOT IN (SELECT TOP 8000 "
        "IDCOMPROBANTE FROM V_MV_CPTE  WHERE UNEGOCIO = '0001'  ORDER BY [FECHA] ASC)  and UNEGOCIO = '0001' "
        "ORDER BY [FECHA] ASC) AS Paginacion  WHERE UNEGOCIO = '0001'  ORDER BY [FECHA] ASC");
    const int n = 20000;
    const auto a = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) (void)dialecto::Traducir(pagina, dialecto::Motor::Postgres);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count() / n;
    std::printf("dialect bridge: %.1f us per paged statement (%d translations)\n", us, n);
    return MedirPostgres(escala);
}
