// The upgrade of a main database made before the delivering unit's
// settlement column: the column appears, a settlement the delivering unit
// recorded moves into it (so the issuing unit can settle its part), the
// procedure lists by both columns, and a second run changes nothing. On
// SQLite, a database whose text columns were declared with the engine's own
// NOCASE and RTRIM gets the collation that ignores case for every letter,
// with its indexes rebuilt. The tables of recorded figures and annulments
// are added where they are missing.

#include "BasesPrueba.h"

#include "TextoSqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>

namespace corvan::demo::prueba {
namespace {

QString Valor(Base& b, const QString& sql) {
    Tabla t;
    QString error;
    EXPECT_TRUE(b.Consultar(sql, &t, &error)) << error.toStdString() << "\n" << sql.toStdString();
    return t.filas.empty() ? QString() : t.filas[0].value(0);
}

class Actualizacion : public ::testing::TestWithParam<Motor> {};

TEST_P(Actualizacion, LlevaUnaBaseAnteriorAlEsquemaActual) {
    const bool pg = GetParam() == Motor::Postgres;
    BaseTemporal base(GetParam(), QStringLiteral("actualizacion"));
    QString error;
    ASSERT_TRUE(base.Crear(&error)) << error.toStdString();
    ASSERT_TRUE(base.CargarEsquema(Esquema::Principal, &error)) << error.toStdString();
    std::unique_ptr<Base> b = base.Abrir(&error);
    ASSERT_TRUE(b) << error.toStdString();

    // The schema as earlier versions made it: no second column, and a
    // procedure that knows nothing of it.
    const QString viejo =
        QStringLiteral("DROP TABLE V_MV_CORVAN_CIFRAS; DROP TABLE V_MV_CORVAN_ANULADAS; ") +
        (pg ? QStringLiteral("DROP INDEX ix_v_mv_cpte_retgan_nro_dest; ALTER TABLE v_mv_cpte DROP COLUMN retgan_nro_dest;")
            : QStringLiteral("DROP INDEX IX_V_MV_CPTE_RETGAN_NRO_DEST; ALTER TABLE V_MV_CPTE DROP COLUMN RETGAN_NRO_DEST; "
                             "UPDATE TQ_PROCEDIMIENTOS SET CUERPO = 'SELECT 1 AS VIEJO';"));
    ASSERT_TRUE(b->Ejecutar(viejo, &error)) << error.toStdString();
    // Settlement 4 of unit 0001 took 0002's voucher B, paid at destination,
    // that 0001 delivered; settlement 3 is 0002's own A.
    ASSERT_TRUE(b->Ejecutar(QStringLiteral(
                                "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, NETO, "
                                "IVA, TOTAL, RETGAN_NRO) VALUES "
                                "('RM', 'A', '2026-03-02', '0002', '0001', 'ZCON', 1, 0, 1, 3), "
                                "('RM', 'B', '2026-03-03', '0002', '0001', 'ZDST', 1, 0, 1, 4), "
                                "('RM', 'C', '2026-03-04', '0001', '0002', 'ZDST', 1, 0, 1, 4); "
                                "INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) VALUES "
                                "(3, '2026-04-01', 'SA', 0, '0002'), (4, '2026-04-01', 'SA', 0, '0001');"),
                            &error))
        << error.toStdString();
    b.reset();

    bool actualizada = false;
    ASSERT_TRUE(pg ? ActualizarBasePostgres(base.Destino(), &actualizada, &error)
                   : ActualizarBaseSqlite(base.Destino(), &actualizada, &error))
        << error.toStdString();
    EXPECT_TRUE(actualizada);

    b = base.Abrir(&error);
    ASSERT_TRUE(b) << error.toStdString();
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT RETGAN_NRO || '/' || RETGAN_NRO_DEST FROM V_MV_CPTE WHERE IDCOMPROBANTE = 'A'")),
              QStringLiteral("3/0"));
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT RETGAN_NRO || '/' || RETGAN_NRO_DEST FROM V_MV_CPTE WHERE IDCOMPROBANTE = 'B'")),
              QStringLiteral("0/4"));
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT RETGAN_NRO || '/' || RETGAN_NRO_DEST FROM V_MV_CPTE WHERE IDCOMPROBANTE = 'C'")),
              QStringLiteral("4/0"));

    // The tables of recorded figures and annulments are there, empty, and
    // take what recording and annulling write.
    ASSERT_TRUE(b->Ejecutar(QStringLiteral(
                                "INSERT INTO V_MV_CORVAN_CIFRAS (LIQUIDACION, UNEGOCIO, FECHA_DESDE, FECHA_HASTA, "
                                "COMPROBANTES, NETO, IVA, TOTAL, CTA_CTE, PAGO_DEST, COBRADO, COMISION, A_RENDIR) VALUES "
                                "(4, '0001', '2026-03-01', '2026-03-31', 2, 2, 0, 2, 0, 1, 1, 0.1234, 0.8766); "
                                "INSERT INTO V_MV_CORVAN_ANULADAS (LIQUIDACION, FECHA, USUARIO, UNEGOCIO, ANULADA_POR, "
                                "ANULADA_EL) VALUES (2, '2026-02-01', 'SA', '0001', 'SA', '2026-04-02 10:30:00');"),
                            &error))
        << error.toStdString();
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN_CIFRAS")), QStringLiteral("1"));
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN_ANULADAS")), QStringLiteral("1"));

    // Settlement 4 still lists B; 0002 can now settle its own part of it.
    Tabla t;
    ASSERT_TRUE(b->Procedimiento(QDate(2026, 3, 1), QDate(2026, 3, 31), false, QStringLiteral("0001"), QStringLiteral("4"),
                                 &t, &error))
        << error.toStdString();
    ASSERT_EQ(t.filas.size(), 2u);
    EXPECT_EQ(t.Valor(0, QStringLiteral("IDCOMPROBANTE")), QStringLiteral("B"));
    EXPECT_EQ(t.Valor(1, QStringLiteral("IDCOMPROBANTE")), QStringLiteral("C"));
    ASSERT_TRUE(b->Procedimiento(QDate(2026, 3, 1), QDate(2026, 3, 31), false, QStringLiteral("0002"), QStringLiteral("0"),
                                 &t, &error))
        << error.toStdString();
    // (and C, 0001's voucher it delivered, that it never settled).
    ASSERT_EQ(t.filas.size(), 2u);
    EXPECT_EQ(t.Valor(0, QStringLiteral("IDCOMPROBANTE")), QStringLiteral("B"));
    EXPECT_EQ(t.Valor(1, QStringLiteral("IDCOMPROBANTE")), QStringLiteral("C"));
    b.reset();

    // A current database: only the procedures are written again.
    ASSERT_TRUE(pg ? ActualizarBasePostgres(base.Destino(), &actualizada, &error)
                   : ActualizarBaseSqlite(base.Destino(), &actualizada, &error))
        << error.toStdString();
    EXPECT_FALSE(actualizada);
    b = base.Abrir(&error);
    ASSERT_TRUE(b) << error.toStdString();
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE RETGAN_NRO_DEST = 4")), QStringLiteral("1"));
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN_CIFRAS")), QStringLiteral("1"));
}

// A database that has the second settlement column but not the tables of
// recorded figures and annulments gets them, and only them.
TEST_P(Actualizacion, AgregaLasTablasDeCifrasYAnulacionesQueFaltan) {
    const bool pg = GetParam() == Motor::Postgres;
    BaseTemporal base(GetParam(), QStringLiteral("documento"));
    QString error;
    ASSERT_TRUE(base.Crear(&error)) << error.toStdString();
    ASSERT_TRUE(base.CargarEsquema(Esquema::Principal, &error)) << error.toStdString();
    std::unique_ptr<Base> b = base.Abrir(&error);
    ASSERT_TRUE(b) << error.toStdString();
    ASSERT_TRUE(b->Ejecutar(QStringLiteral("DROP TABLE V_MV_CORVAN_ANULADAS;"), &error)) << error.toStdString();
    b.reset();

    bool actualizada = false;
    ASSERT_TRUE(pg ? ActualizarBasePostgres(base.Destino(), &actualizada, &error)
                   : ActualizarBaseSqlite(base.Destino(), &actualizada, &error))
        << error.toStdString();
    EXPECT_TRUE(actualizada);
    b = base.Abrir(&error);
    ASSERT_TRUE(b) << error.toStdString();
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN_ANULADAS")), QStringLiteral("0"));
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN_CIFRAS")), QStringLiteral("0"));
}

TEST(ActualizacionSqlite, ColumnasDeTextoPasanANocaseYLaReglaDelProgramaSigue) {
    BaseTemporal base(Motor::SQLite, QStringLiteral("colacion"));
    QString error;
    ASSERT_TRUE(base.Crear(&error)) << error.toStdString();
    // The schema as earlier versions declared it: TQ_CI, a collation only
    // the program knew, and RTRIM on one column.
    QString viejo = ScriptEsquema(false, Esquema::Principal);
    ASSERT_TRUE(viejo.contains(QLatin1String("COLLATE NOCASE")));
    viejo.replace(QLatin1String("USUARIO  VARCHAR(50) COLLATE NOCASE NOT NULL"),
                  QLatin1String("USUARIO  VARCHAR(50) COLLATE RTRIM NOT NULL"));
    viejo.replace(QLatin1String("COLLATE NOCASE"), QLatin1String("COLLATE TQ_CI"));
    ASSERT_TRUE(viejo.contains(QLatin1String("COLLATE RTRIM")));
    viejo += QStringLiteral(
        "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ÁLVAREZ'), ('álamo'), ('JOSÉ'), ('Zoe'), ('ñandú'), ('NORA'); "
        "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('SA', 'M1'), ('jperez', 'M1');");
    // Written as the program wrote it then: with its rule registered as TQ_CI.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(base.Destino().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_TRUE(texto::RegistrarTextoSqlite(db));
    char* mensaje = nullptr;
    const int rc = sqlite3_exec(db, viejo.toUtf8().constData(), nullptr, nullptr, &mensaje);
    const std::string texto = mensaje ? mensaje : "";
    sqlite3_free(mensaje);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << texto;

    bool actualizada = false;
    ASSERT_TRUE(ActualizarBaseSqlite(base.Destino(), &actualizada, &error)) << error.toStdString();
    EXPECT_TRUE(actualizada);

    std::unique_ptr<Base> b = base.Abrir(&error);
    ASSERT_TRUE(b) << error.toStdString();
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE sql LIKE '%COLLATE TQ_CI%' OR "
                                       "sql LIKE '%COLLATE RTRIM%'")),
              QStringLiteral("0"));
    EXPECT_EQ(Valor(*b, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // Looked up as the program's statements reach SQLite: a literal that is
    // not plain ASCII, or ends in a blank, carries the program's collation.
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'josé' COLLATE TQ_CI")),
              QStringLiteral("JOSÉ"));
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'ÁLAMO' COLLATE TQ_CI")),
              QStringLiteral("álamo"));
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'ÑANDÚ' COLLATE TQ_CI")),
              QStringLiteral("ñandú"));
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'sa ' COLLATE TQ_CI")),
              QStringLiteral("M1"));
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'JPEREZ'")), QStringLiteral("M1"));
    b.reset();

    // Every SQLite tool opens it now: the engine's own shell checks it whole.
    ASSERT_FALSE(QStringLiteral(CORVAN_SQLITE3).isEmpty()) << "falta el programa sqlite3";
    QProcess shell;
    shell.start(QStringLiteral(CORVAN_SQLITE3),
                {QStringLiteral("-batch"), base.Destino(),
                 QStringLiteral("PRAGMA integrity_check; SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO = 'sa';")});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()).trimmed(), QStringLiteral("ok\n1"))
        << shell.readAllStandardError().toStdString();

    // Already upgraded: nothing more to do.
    ASSERT_TRUE(ActualizarBaseSqlite(base.Destino(), &actualizada, &error)) << error.toStdString();
    EXPECT_FALSE(actualizada);
}

// A database made before the vendors' table and the accounts' additional
// data gets both, empty and writable, and a second run changes nothing.
TEST_P(Actualizacion, AgregaVendedoresYCuentasQueFaltan) {
    BaseTemporal base(GetParam(), QStringLiteral("planilla"));
    QString error;
    ASSERT_TRUE(base.Crear(&error)) << error.toStdString();
    ASSERT_TRUE(base.CargarEsquema(Esquema::Principal, &error)) << error.toStdString();
    std::unique_ptr<Base> b = base.Abrir(&error);
    ASSERT_TRUE(b) << error.toStdString();
    ASSERT_TRUE(b->Ejecutar(QStringLiteral("DROP TABLE MA_CUENTASADIC; DROP TABLE V_TA_VENDEDORES;"), &error))
        << error.toStdString();
    b.reset();
    const bool pg = GetParam() == Motor::Postgres;
    bool actualizada = false;
    ASSERT_TRUE(pg ? ActualizarBasePostgres(base.Destino(), &actualizada, &error)
                   : ActualizarBaseSqlite(base.Destino(), &actualizada, &error))
        << error.toStdString();
    EXPECT_TRUE(actualizada);
    b = base.Abrir(&error);
    ASSERT_TRUE(b) << error.toStdString();
    ASSERT_TRUE(b->Ejecutar(QStringLiteral("INSERT INTO V_TA_VENDEDORES (CODIGO, DESCRIPCION) VALUES ('0007', 'X'); "
                                           "INSERT INTO MA_CUENTASADIC (CODIGO, NOMBRE, IDVENDEDOR, ZONA) VALUES "
                                           "('C1', 'Uno', '0007', 'SUR');"),
                            &error))
        << error.toStdString();
    EXPECT_EQ(Valor(*b, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTASADIC")), QStringLiteral("1"));
    b.reset();
    ASSERT_TRUE(pg ? ActualizarBasePostgres(base.Destino(), &actualizada, &error)
                   : ActualizarBaseSqlite(base.Destino(), &actualizada, &error))
        << error.toStdString();
    EXPECT_FALSE(actualizada);
}

INSTANTIATE_TEST_SUITE_P(Motores, Actualizacion, ::testing::Values(Motor::SQLite, Motor::Postgres),
                         [](const ::testing::TestParamInfo<Motor>& i) { return std::string(NombreMotor(i.param)); });

}  // namespace
}  // namespace corvan::demo::prueba
