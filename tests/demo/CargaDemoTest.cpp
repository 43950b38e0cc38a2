// The demo load sets indexes (and, on PostgreSQL, foreign keys) aside while it
// writes the rows, and SQLite files leave WAL mode for it: afterwards, and
// after a load that fails halfway, the schema must be the one the scripts
// made and a SQLite file back in WAL mode.

#include <gtest/gtest.h>

#include "BasesPrueba.h"

#include <QFile>

namespace corvan::demo::prueba {
namespace {

// Every table, index and constraint of the database, one line each, sorted.
QStringList ObjetosDelEsquema(Base& base) {
    const QString sql =
        base.Tipo() == Motor::SQLite
            ? QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name")
            : QStringLiteral(
                  "SELECT conrelid::regclass::text, conname::text, pg_get_constraintdef(oid), convalidated::text "
                  "FROM pg_constraint WHERE connamespace = 'public'::regnamespace "
                  "UNION ALL SELECT indrelid::regclass::text, indexrelid::regclass::text, "
                  "pg_get_indexdef(indexrelid), indisvalid::text FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
                  "WHERE c.relnamespace = 'public'::regnamespace ORDER BY 1, 2, 3");
    Tabla t;
    QString error;
    EXPECT_TRUE(base.Consultar(sql, &t, &error)) << error.toStdString();
    QStringList filas;
    for (const QStringList& f : t.filas) filas << f.join(QLatin1Char('|'));
    return filas;
}

bool NombraIndice(const QStringList& esquema, const QString& indice) {
    for (const QString& linea : esquema)
        if (linea.contains(indice, Qt::CaseInsensitive)) return true;
    return false;
}

class CargaDemo : public ::testing::TestWithParam<Motor> {};

TEST_P(CargaDemo, DejaLosIndicesYLasClavesDelEsquema) {
    BaseTemporal temporal(GetParam(), QStringLiteral("carga"));
    QString error;
    ASSERT_TRUE(temporal.Crear(&error) && temporal.CargarEsquema(Esquema::Principal, &error)) << error.toStdString();
    QStringList antes;
    {
        auto base = temporal.Abrir(&error);
        ASSERT_TRUE(base) << error.toStdString();
        antes = ObjetosDelEsquema(*base);
    }
    ASSERT_TRUE(NombraIndice(antes, QStringLiteral("ix_v_mv_cpte_unegocio_fecha")));
    ASSERT_TRUE(NombraIndice(antes, QStringLiteral("ix_v_mv_cptetareas_cpte")));

    ASSERT_TRUE(temporal.GenerarDatos(2, &error)) << error.toStdString();
    auto base = temporal.Abrir(&error);
    ASSERT_TRUE(base) << error.toStdString();
    EXPECT_EQ(ObjetosDelEsquema(*base), antes);
    EXPECT_EQ(UnValor(*base, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringLiteral("2000"));
    if (GetParam() == Motor::SQLite) {
        EXPECT_EQ(UnValor(*base, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        EXPECT_EQ(UnValor(*base, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(UnValor(*base, QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check")), QStringLiteral("0"));
    }
}

// A settlement number already taken makes the load fail on its last large
// step, after every voucher has been written: nothing of it may remain.
TEST_P(CargaDemo, UnaCargaQueFallaNoDejaRastro) {
    BaseTemporal temporal(GetParam(), QStringLiteral("carga"));
    QString error;
    ASSERT_TRUE(temporal.Crear(&error) && temporal.CargarEsquema(Esquema::Principal, &error)) << error.toStdString();
    QStringList antes;
    {
        auto base = temporal.Abrir(&error);
        ASSERT_TRUE(base) << error.toStdString();
        ASSERT_TRUE(base->Ejecutar(QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, USUARIO) VALUES (1, 'PREVIA')"),
                                   &error))
            << error.toStdString();
        antes = ObjetosDelEsquema(*base);
    }

    EXPECT_FALSE(temporal.GenerarDatos(1, &error));
    EXPECT_FALSE(error.isEmpty());
    auto base = temporal.Abrir(&error);
    ASSERT_TRUE(base) << error.toStdString();
    EXPECT_EQ(ObjetosDelEsquema(*base), antes);
    EXPECT_EQ(UnValor(*base, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringLiteral("0"));
    EXPECT_EQ(UnValor(*base, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS")), QStringLiteral("0"));
    EXPECT_EQ(UnValor(*base, QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO")), QStringLiteral("0"));
    EXPECT_EQ(UnValor(*base, QStringLiteral("SELECT USUARIO FROM V_MV_CORVAN")), QStringLiteral("PREVIA"));
    if (GetParam() == Motor::SQLite) {
        EXPECT_EQ(UnValor(*base, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        EXPECT_FALSE(QFile::exists(temporal.Destino() + QStringLiteral("-journal")));
    }

    // The same database loads once the number is free again.
    ASSERT_TRUE(base->Ejecutar(QStringLiteral("DELETE FROM V_MV_CORVAN"), &error)) << error.toStdString();
    base.reset();
    EXPECT_TRUE(temporal.GenerarDatos(1, &error)) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, CargaDemo, ::testing::Values(Motor::SQLite, Motor::Postgres),
                         [](const ::testing::TestParamInfo<Motor>& i) { return std::string(NombreMotor(i.param)); });

}  // namespace
}  // namespace corvan::demo::prueba
