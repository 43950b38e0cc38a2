// What the paged grid costs over the statements it sends, on a year of
// vouchers.
//
// Builds a SQLite demo database at the scale given by CORVAN_BENCH_ESCALA
// (default 100: about 100,000 vouchers), copies the vouchers into a table
// with a one-column key (BENCH_GRILLA: ID, then the voucher's columns; the
// vouchers' own key has two columns and the grid pages by one), puts a
// TqDbGrid with 4,000 rows per page on the offscreen platform over
// "SELECT * FROM BENCH_GRILLA" and times, median of five runs:
//   - LoadTqDBGrid: reading the columns (the host statement itself is the
//     probe when it has no ORDER BY), counting the rows, showing page 1;
//   - the button "Última Página": reading and showing the last page;
// against the floor of running the same statements alone in the same run:
// the probe, the statement whose rows the grid counts (SQLConteo; the grid
// has the engine count a SELECT's rows, so it reads none of them) and the
// page statements,
// rebuilt from the grid's own state with the routine the grid uses, once
// through DataAccess::AbrirConsulta (translate, run, hold every row in typed
// form) and once through the bare sqlite3 API (step and read every column).
// Prints the times and the ratios.

#include "ApoyoBench.h"
#include "ConsultaGrilla.h"
#include "DataAccess.h"
#include "DialectoSql.h"
#include "GeneradorDemo.h"
#include "ModGlobal.h"
#include "OperadorGuionado.h"
#include "TqDbGrid.h"

#include <sqlite3.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace corvan;

namespace {

constexpr int kVueltas = 5;

// Median time of `f` over kVueltas runs; `antes` runs before each one,
// untimed.
double MedianaMs(const std::function<void()>& f, const std::function<void()>& antes = {}) {
    std::vector<double> t;
    for (int i = 0; i < kVueltas; ++i) {
        if (antes) antes();
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[kVueltas / 2];
}

// The statement through the bare engine: prepare, step every row, read
// every column. Returns the rows, -1 when it does not prepare.
long PorSqlite(sqlite3* db, const QString& sentenciaSqlServer) {
    const QByteArray sql = dialecto::Traducir(sentenciaSqlServer, dialecto::Motor::SQLite).texto.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    return bench::RecorrerFilas(st);
}

// The statement through DataAccess as the grid opens it (the recordset holds
// every row, read into typed values).
long PorDataAccess(DataAccess& da, const QString& sql) {
    Recordset rs;
    if (!da.AbrirConsulta(sql, rs, nullptr, 0, 1)) {
        std::fprintf(stderr, "DataAccess: %s\n", qPrintable(da.UltimoError().Description));
        return -1;
    }
    const long filas = rs.RecordCount();
    da.CerrarRecordset(rs);
    return filas;
}

// The page statement the grid sent for `pagina`, from a copy of its state.
QString SentenciaDePagina(const TqDbGrid& grilla, qint64 pagina) {
    ConsultaGrilla c = grilla.Consulta();
    return SentenciaPagina(c, CuentaSalto(c.PageSize, pagina).value_or(0));
}

void Linea(const char* que, double ms) { std::printf("  %-52s %9.1f ms\n", que, ms); }

void Razon(const char* que, double medido, double pisoDa, double pisoSqlite) {
    bench::Razon((QByteArray(que) + " vs DataAccess").constData(), medido, pisoDa);
    bench::Razon((QByteArray(que) + " vs sqlite3").constData(), medido, pisoSqlite);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int escala = bench::Escala();
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("BENCH.db"));
    if (!bench::CrearBaseDemo(archivo, escala)) return 1;

    {
        sqlite3* w = nullptr;
        char* mensaje = nullptr;
        const char* copia =
            "CREATE TABLE BENCH_GRILLA (ID INTEGER PRIMARY KEY, TC VARCHAR(4), IDCOMPROBANTE VARCHAR(20), FECHA DATE, "
            "UNEGOCIO VARCHAR(4), UNEGOCIO_DESTINO VARCHAR(4), CVTA VARCHAR(4), REMITENTE VARCHAR(60), "
            "DESTINATARIO VARCHAR(60), NETO DECIMAL(18,4), IVA DECIMAL(18,4), TOTAL DECIMAL(18,4), RETGAN_NRO INTEGER);"
            "INSERT INTO BENCH_GRILLA (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, REMITENTE, "
            "DESTINATARIO, NETO, IVA, TOTAL, RETGAN_NRO) SELECT TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, "
            "CVTA, REMITENTE, DESTINATARIO, NETO, IVA, TOTAL, RETGAN_NRO FROM V_MV_CPTE ORDER BY FECHA, TC, "
            "IDCOMPROBANTE;";
        if (sqlite3_open(archivo.toUtf8().constData(), &w) != SQLITE_OK || !corvan::texto::RegistrarTextoSqlite(w) ||
            sqlite3_exec(w, copia, nullptr, nullptr, &mensaje) != SQLITE_OK) {
            std::fprintf(stderr, "cannot copy the vouchers: %s\n", mensaje ? mensaje : sqlite3_errmsg(w));
            return 1;
        }
        sqlite3_close(w);
    }

    EntornoPrograma e;
    e.carpetaPrograma = dir.path();
    e.nombrePrograma = QStringLiteral("bench_grilla");
    e.ajustesDatos.carpetaDatos = dir.path();
    // Pending events run as the program lets them run (its grid counts pages
    // and loads with them).
    e.procesarEventos = [] { QCoreApplication::processEvents(); };
    OperadorGuionado operador;
    ModGlobal g(e, &operador);
    DataAccess& da = g.Datos();
    da.FijarBaseDeDatos(QStringLiteral("BENCH"));
    if (!da.Conectar(false)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(da.UltimoError().Description));
        return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        !corvan::texto::RegistrarTextoSqlite(db)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(archivo));
        return 1;
    }
    bench::CacheDelPrograma(db);

    TqDbGrid grilla(g);
    grilla.resize(1200, 700);
    grilla.show();
    grilla.FijarPrimaryKey(QStringLiteral("ID"));
    grilla.FijarPageSize(4000);
    const QString sql = QStringLiteral("SELECT * FROM BENCH_GRILLA");

    const double carga = MedianaMs([&] { grilla.LoadTqDBGrid(); }, [&] { grilla.FijarSQL(sql); });
    const long filasPagina1 = grilla.MsFlexGrid().Rows() - 1;
    const qint16 ultima = grilla.UltimaPagina();
    const double ultimaPagina = MedianaMs([&] { grilla.cmdUltimo()->click(); },
                                          [&] {
                                              grilla.cmdPrimero()->click();
                                              app.processEvents();
                                          });
    const long filasUltima = grilla.MsFlexGrid().Rows() - 1;
    if (grilla.PaginaActual() != ultima || operador.Dialogos().size() > 0) {
        std::fprintf(stderr, "the grid did not reach the last page (%d of %d) or showed %d dialogs\n",
                     int(grilla.PaginaActual()), int(ultima), int(operador.Dialogos().size()));
        return 1;
    }

    const QString sonda = grilla.SQL();
    const QString conteo = grilla.SQLConteo();
    const QString pagina1 = SentenciaDePagina(grilla, 1);
    const QString paginaUltima = SentenciaDePagina(grilla, ultima);
    long f = 0;
    const double sondaDa = MedianaMs([&] { f = PorDataAccess(da, sonda); });
    const double sondaSqlite = MedianaMs([&] { f = PorSqlite(db, sonda); });
    const double conteoDa = MedianaMs([&] { f = PorDataAccess(da, conteo); });
    const long filasConteo = f;
    const double conteoSqlite = MedianaMs([&] { f = PorSqlite(db, conteo); });
    const double pagina1Da = MedianaMs([&] { f = PorDataAccess(da, pagina1); });
    const double pagina1Sqlite = MedianaMs([&] { f = PorSqlite(db, pagina1); });
    const long filasPagina1Piso = f;
    const double ultimaDa = MedianaMs([&] { f = PorDataAccess(da, paginaUltima); });
    const double ultimaSqlite = MedianaMs([&] { f = PorSqlite(db, paginaUltima); });
    const long filasUltimaPiso = f;
    sqlite3_close(db);

    std::printf("scale %d: %ld rows, %d pages of 4000; grid rows page 1 %ld (floor %ld), last page %ld (floor %ld)\n",
                escala, filasConteo, int(ultima), filasPagina1, filasPagina1Piso, filasUltima, filasUltimaPiso);
    std::printf("page statement of the last page:\n  %s\n", qPrintable(paginaUltima));
    std::printf("median of %d runs:\n", kVueltas);
    Linea("grid LoadTqDBGrid (columns, count, page 1)", carga);
    Linea("  floor: columns probe (host statement), DataAccess", sondaDa);
    Linea("  floor: columns probe (host statement), sqlite3", sondaSqlite);
    Linea("  floor: count statement, DataAccess", conteoDa);
    Linea("  floor: count statement, sqlite3", conteoSqlite);
    Linea("  floor: page 1 statement, DataAccess", pagina1Da);
    Linea("  floor: page 1 statement, sqlite3", pagina1Sqlite);
    Linea("grid last page (button)", ultimaPagina);
    Linea("  floor: last page statement, DataAccess", ultimaDa);
    Linea("  floor: last page statement, sqlite3", ultimaSqlite);
    std::printf("ratios:\n");
    Razon("LoadTqDBGrid / (probe + count + page 1)", carga, sondaDa + conteoDa + pagina1Da,
          sondaSqlite + conteoSqlite + pagina1Sqlite);
    Razon("LoadTqDBGrid / (count + page 1)", carga, conteoDa + pagina1Da, conteoSqlite + pagina1Sqlite);
    Razon("last page / last page statement", ultimaPagina, ultimaDa, ultimaSqlite);
    bench::Razon("count statement DataAccess / sqlite3", conteoDa, conteoSqlite);
    std::printf("first page on screen (LoadTqDBGrid): %.1f ms\n", carga);
    return 0;
}
