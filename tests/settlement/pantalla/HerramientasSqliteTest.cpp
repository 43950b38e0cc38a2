// The SQLite file the program makes and uses opens in the engine's own
// shell, as an administrator would open it: the integrity check, VACUUM and
// a handful of the program's look-ups, each giving the program's answer.
// And on the program's connection the key look-ups stay on their indexes.

#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "OperacionesLiquidacion.h"
#include "TextoSqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Runs `sql` in the sqlite3 shell on `archivo`; its standard output, trimmed.
QString Shell(const QString& archivo, const QString& sql, int* salida = nullptr, QString* errores = nullptr) {
    QProcess p;
    p.start(QStringLiteral(CORVAN_SQLITE3), {QStringLiteral("-batch"), archivo, sql});
    EXPECT_TRUE(p.waitForFinished(60000));
    if (salida) *salida = p.exitCode();
    if (errores) *errores = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The first column of the first row through the program's own connection.
QString Programa(EscenaPantalla& e, const QString& sql) {
    Recordset rs;
    EXPECT_TRUE(e.da().AbrirConsulta(sql, rs)) << sql.toStdString();
    const QString v = rs.Eof() ? QString() : rs[0].ComoTexto().trimmed();
    e.da().CerrarRecordset(rs);
    return v;
}

TEST(HerramientasSqlite, ElShellRevisaCompactaYConsultaLaBaseDelPrograma) {
    ASSERT_FALSE(QStringLiteral(CORVAN_SQLITE3).isEmpty()) << "falta el programa sqlite3";
    EscenaPantalla e(Backend::SQLite, Datos::Demo);
    e.Abrir();  // the access log gets its row
    // A settlement recorded and another annulled by the program.
    const QString grabada = ProximaLiquidacion(e.g());
    EntradaGrabacion entrada;
    entrada.numero = grabada;
    entrada.unidad = QStringLiteral("0001");
    entrada.fechaDesde = QStringLiteral("01/06/2026");
    entrada.fechaHasta = QStringLiteral("30/06/2026");
    ASSERT_EQ(GrabarLiquidacion(e.g(), entrada).estado, ResultadoGrabacion::Estado::Grabada);
    ASSERT_TRUE(AnularLiquidacion(e.g(), QStringLiteral("12")));
    const QString archivo = e.Destino();

    int salida = -1;
    QString errores;
    EXPECT_EQ(Shell(archivo, QStringLiteral("PRAGMA integrity_check;"), &salida, &errores), QStringLiteral("ok"))
        << errores.toStdString();
    EXPECT_EQ(salida, 0);
    EXPECT_EQ(Shell(archivo, QStringLiteral("VACUUM;"), &salida, &errores), QString()) << errores.toStdString();
    EXPECT_EQ(salida, 0);
    EXPECT_EQ(Shell(archivo, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));

    // The same question to the shell and to the program (codes and logins
    // typed in another case, as operators type them).
    const QString consultas[] = {
        QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE UNEGOCIO = '0001'"),
        QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE RETGAN_NRO = %1 OR RETGAN_NRO_DEST = %1").arg(grabada),
        QStringLiteral("SELECT DESCRIPCION FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = '0002'"),
        QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN WHERE UNEGOCIO IN ('0001', '0003')"),
        QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN_ANULADAS WHERE LIQUIDACION = 12"),
        QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE RETGAN_NRO = 12"),
        QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE NOMBREUSUARIO = '%1'").arg(e.g().UsuarioLogeado.toLower()),
        QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'rm' AND CVTA <> 'zcta'"),
        QStringLiteral("SELECT MAX(IDCOMPROBANTE) FROM V_MV_CPTE WHERE UNEGOCIO = '0002'"),
    };
    for (const QString& sql : consultas) {
        SCOPED_TRACE(sql.toStdString());
        const QString delPrograma = Programa(e, sql);
        EXPECT_FALSE(delPrograma.isEmpty());
        EXPECT_EQ(Shell(archivo, sql + QLatin1Char(';'), &salida, &errores), delPrograma) << errores.toStdString();
    }
    EXPECT_EQ(Programa(e, QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN_ANULADAS WHERE LIQUIDACION = 12")),
              QStringLiteral("1"));
}

// On a connection set up as the program sets up its own, a look-up by key
// (typed in any case) is a search on the key's index, not a scan.
TEST(HerramientasSqlite, LasBusquedasPorClaveUsanSusIndices) {
    EscenaPantalla e(Backend::SQLite, Datos::Chicos);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(e.Destino().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_TRUE(texto::RegistrarTextoSqlite(db));
    const auto plan = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        QString r;
        if (sqlite3_prepare_v2(db, (QByteArray("EXPLAIN QUERY PLAN ") + sql).constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                r += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + QLatin1Char('\n');
        sqlite3_finalize(st);
        return r;
    };
    struct Caso {
        const char* sql;
        const char* indice;
    };
    const Caso casos[] = {
        {"SELECT DESCRIPCION FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = 'agencia'", "sqlite_autoindex_V_TA_UNIDADNEGOCIO"},
        {"SELECT * FROM V_MV_CPTE WHERE UNEGOCIO = '0002' AND FECHA >= '2026-03-01'", "IX_V_MV_CPTE_UNEGOCIO_FECHA"},
        {"SELECT * FROM V_MV_CPTE WHERE TC = 'rm' AND IDCOMPROBANTE = 'a-1'", "sqlite_autoindex_V_MV_CPTE"},
        {"SELECT * FROM V_MV_CPTETAREAS WHERE TC = 'RM' AND IDCOMPROBANTE IN ('A-1', 'B-1')", "IX_V_MV_CPTETAREAS_CPTE"},
        {"SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'sa '", "sqlite_autoindex_TA_TAREAS"},
    };
    for (const Caso& c : casos) {
        const QString p = plan(c.sql);
        EXPECT_TRUE(p.contains(QStringLiteral("SEARCH")) && p.contains(QLatin1String(c.indice))) << c.sql << "\n" << p.toStdString();
    }
    sqlite3_close(db);
}

}  // namespace
