// Text and dates compared the way SQL Server compares them, through the data
// layer on both engines with statements in SQL Server's dialect: LIKE and
// equality ignore case for every letter (accents still count), equality
// ignores trailing blanks where the schema asks for it, key lookups keep their
// indexes, and a two-digit year means 2000-2049 or 1950-1999.
#include "BaseDePrueba.h"
#include "DataAccess.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Each test gets a fresh database and a single connection; rows are loaded by the test itself, so
// tests do not see each other's data.
class TextoYFechas : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        da_ = base_->Conectar();
        ASSERT_TRUE(da_->Conectado());
    }

    // A failed ASSERT here returns from Ok only, not from the test; the message carries the
    // statement and the engine's description.
    void Ok(const QString& sql) {
        ASSERT_TRUE(da_->Ejecutar(sql)) << sql.toStdString() << "\n -> " << da_->UltimoError().Description.toStdString();
    }

    // The first column of every row, sorted.
    QStringList Columna(const QString& sql) {
        Recordset rs;
        QStringList r;
        EXPECT_TRUE(da_->AbrirConsulta(sql, rs)) << sql.toStdString() << " -> "
                                                 << da_->UltimoError().Description.toStdString();
        for (; !rs.Eof(); rs.MoveNext()) r << rs[0].ComoTexto();
        da_->CerrarRecordset(rs);
        // Sorting makes the result independent of the engine's row order; QStringList::sort
        // compares code units with case, so 'E' sorts before 'É' and the expected text reads
        // "JOSE|JOSÉ".
        r.sort();
        return r;
    }

    // The rows are chosen in pairs that differ in one respect: JOSÉ and JOSE only by the accent,
    // maría only by case against 'MARÍA', and the senders A to F by case (A and C), a missing
    // accent (B), a literal underscore (E) and an ASCII-only match (F).
    void CargarTextos() {
        for (const char* sql : {
                 "INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO, NOMBRE_COMPLETO) VALUES ('JOSÉ', '0001', 'José Pérez')",
                 "INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO, NOMBRE_COMPLETO) VALUES ('ÑANDÚ', '0001', 'Ñandú SA')",
                 "INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO, NOMBRE_COMPLETO) VALUES ('MÜLLER', '0002', 'Müller')",
                 "INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO, NOMBRE_COMPLETO) VALUES ('maría', '0002', 'María')",
                 "INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO, NOMBRE_COMPLETO) VALUES ('JOSE', '0003', 'José sin tilde')",
                 "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CantidadDecimales', '2')",
                 "INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('LIQ', 'suite/corvan.exe', 'Liquidación')",
                 "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('SA', 'LIQ')",
                 "INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, NOMBRE, VALOR) VALUES ('CORVAN', 'SA', 'Grilla', 'x')",
                 "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, REMITENTE) VALUES "
                 "('RM', 'A', '2026-03-02', '0001', 'MUEBLERÍA EL ÁRBOL'), "
                 "('RM', 'B', '2026-03-02', '0001', 'MUEBLERIA SIN TILDE'), "
                 "('RM', 'C', '2026-03-02', '0001', 'mueblería del sur'), "
                 "('RM', 'D', '2026-03-02', '0001', 'FERRETERÍA'), "
                 "('RM', 'E', '2026-03-02', '0001', 'CASA_CENTRAL'), "
                 "('RM', 'F', '2026-03-02', '0001', 'CASAS DEL SUR')",
             })
            Ok(QString::fromUtf8(sql));
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> da_;
};

// One statement and the rows it must return, compared as one joined string.
struct CasoTexto {
    const char* nombre;
    const char* sql;       // SQL Server's dialect
    const char* esperado;  // the rows' first column, sorted, joined by '|'
};

TEST_P(TextoYFechas, LikeEIgualdadIgnoranMayusculasDeTodaLetra) {
    CargarTextos();
    // Worked case for not_like: '%Í%' ignores case but not accents, so A (MUEBLERÍA), C
    // (mueblería) and D (FERRETERÍA) match the í and drop out, leaving B|E|F. In like_con_escape
    // '!' makes the underscore literal, so CASA_CENTRAL matches and CASAS DEL SUR does not.
    const CasoTexto casos[] = {
        // LIKE on a plain text column.
        {"like_minusculas_con_tilde", "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE REMITENTE LIKE '%mueblería%'", "A|C"},
        {"like_mayusculas_con_tilde", "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE REMITENTE LIKE N'%MUEBLERÍA%'", "A|C"},
        {"like_la_tilde_cuenta", "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE REMITENTE LIKE '%muebleria%'", "B"},
        {"like_a_acentuada_en_medio", "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE REMITENTE LIKE '%el árbol'", "A"},
        {"not_like", "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE REMITENTE NOT LIKE '%Í%'", "B|E|F"},
        {"like_guion_bajo_es_una_letra", "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE REMITENTE LIKE 'ferreter_a'", "D"},
        {"like_ascii", "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE REMITENTE LIKE 'casa%sur'", "F"},
        {"like_con_escape", "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE REMITENTE LIKE 'casa!_%' ESCAPE '!'", "E"},
        {"like_con_escape_y_tilde",
         "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE REMITENTE LIKE '%í!%' ESCAPE '!' OR REMITENTE LIKE 'ferretería'",
         "D"},
        // LIKE on the key columns that ignore case in equality too.
        {"like_e_con_tilde_en_clave", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE LIKE 'jos%'", "JOSE|JOSÉ"},
        {"like_e_minuscula_con_tilde", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE LIKE '%é'", "JOSÉ"},
        {"like_enie", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE LIKE 'ñan%'", "ÑANDÚ"},
        {"like_u_con_dieresis", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE LIKE '%ü%'", "MÜLLER"},
        {"like_mayusculas_sobre_minusculas", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE LIKE 'MARÍA'", "maría"},
        {"like_filtro_de_la_grilla", "SELECT NOMBRE FROM TA_USUARIOS WHERE  CONVERT(NVARCHAR,[NOMBRE]) LIKE '%Ú%'",
         "ÑANDÚ"},
        {"like_ascii_en_clave_de_configuracion",
         "SELECT CLAVE FROM TA_CONFIGURACION with(nolock) WHERE CLAVE LIKE 'cantidad%'", "CantidadDecimales"},
        {"like_en_menu", "SELECT CLAVE FROM TA_MENU WHERE CLAVE LIKE 'l%' AND PROCESO LIKE '%CORVAN%'", "LIQ"},
        {"like_en_tareas", "SELECT TAREA FROM TA_TAREAS WHERE USUARIO LIKE 's%' AND TAREA LIKE 'liq'", "LIQ"},
        {"like_en_preferencias_de_grilla",
         "SELECT NOMBRE FROM TA_CONFIG_FORM WHERE FORMULARIO LIKE 'corvan%' AND USUARIO LIKE 'sa' AND NOMBRE LIKE "
         "'GRILLA'",
         "Grilla"},
        // Equality on those key columns.
        {"igual_e_con_tilde", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'josé'", "JOSÉ"},
        {"igual_sin_tilde_es_otro", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'jose'", "JOSE"},
        {"igual_enie_y_u_con_tilde", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'ñandú'", "ÑANDÚ"},
        {"igual_u_con_dieresis", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'müller'", "MÜLLER"},
        {"igual_i_con_tilde_mayuscula", "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'MARÍA'", "maría"},
        {"igual_ascii", "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CANTIDADDECIMALES'", "2"},
        {"igual_con_blanco_al_final", "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'sa '", "LIQ"},
        {"igual_en_union_de_tablas",
         "SELECT TA_MENU.NOMBRE FROM TA_TAREAS INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.CLAVE "
         "WHERE TA_TAREAS.USUARIO = 'Sa ' AND TA_MENU.CLAVE = 'liq'",
         "Liquidación"},
    };
    // SCOPED_TRACE names the failing case, and EXPECT keeps the loop going so every wrong case is
    // reported in one run.
    for (const CasoTexto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Columna(QString::fromUtf8(c.sql)).join(QLatin1Char('|')).toStdString(), std::string(c.esperado));
    }
}

// The lookups use a different case or a trailing blank than the stored keys ('sa ' against 'SA'),
// so the case- and blank-insensitive comparison itself must still be served by an index.
TEST_P(TextoYFechas, LasBusquedasPorClaveUsanSuIndice) {
    CargarTextos();
    // Picks both the optional planner setting and the EXPLAIN syntax of each engine.
    const bool pg = GetParam() == Backend::Postgres;
    // The tables are tiny: the planner is told to prefer an index whenever
    // one can serve the statement.
    if (pg) Ok(QStringLiteral("SET enable_seqscan = off"));
    const char* const consultas[] = {
        "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'cantidaddecimales'",
        "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'josé'",
        "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'sa '",
        "SELECT NOMBRE FROM TA_MENU WHERE CLAVE = 'liq'",
        "SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'corvan' AND USUARIO = 'sa' AND NOMBRE = 'grilla'",
    };
    for (const char* consulta : consultas) {
        SCOPED_TRACE(consulta);
        const QString sql = QString::fromLatin1(pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + QString::fromUtf8(consulta);
        Recordset rs;
        ASSERT_TRUE(da_->AbrirConsulta(sql, rs)) << da_->UltimoError().Description.toStdString();
        QString plan;
        // Every column of every plan row is joined because the plan's text sits in different
        // columns on each engine: a single column on PostgreSQL, the detail among several on
        // SQLite.
        for (; !rs.Eof(); rs.MoveNext())
            for (int i = 0; i < rs.CantidadCampos(); ++i) plan += rs[i].ComoTexto() + QLatin1Char(' ');
        da_->CerrarRecordset(rs);
        // PostgreSQL: an index scan of any kind; SQLite: a search (through an
        // index) rather than a scan of the table.
        if (pg) {
            EXPECT_TRUE(plan.contains(QLatin1String("Index"))) << plan.toStdString();
        } else {
            // Any SCAN anywhere in the plan fails the case, even when a SEARCH also appears, so
            // each table in the statement must be reached through an index.
            EXPECT_TRUE(plan.contains(QLatin1String("SEARCH")) && !plan.contains(QLatin1String("SCAN")))
                << plan.toStdString();
        }
    }
}

// The rule under test: two-digit years 00-49 are 2000-2049 and 50-99 are 1950-1999, with the day
// first. So '01/01/50' AND '31/12/49' spans 1950-01-01 to 2049-12-31; D1949 and D2050 lie one day
// outside each end.
TEST_P(TextoYFechas, AnioDeDosCifrasCortaEntre49Y50) {
    // Vouchers on both sides of each end of the period 01/01/50 - 31/12/49,
    // written in ISO so that they do not depend on the rule under test.
    Ok(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, NETO, IVA, TOTAL) VALUES "
        "('RM', 'D1949', '1949-12-31', '0001', 1, 0, 1), ('RM', 'D1950', '1950-01-01', '0001', 1, 0, 1), "
        "('RM', 'D2049', '2049-12-31', '0001', 1, 0, 1), ('RM', 'D2050', '2050-01-01', '0001', 1, 0, 1)"));
    // Written sorted, as Columna returns its rows.
    const QString dentro = QStringLiteral("D1950|D2049");

    // A literal in a statement.
    EXPECT_EQ(Columna(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHA BETWEEN '01/01/50' AND "
                                     "'31/12/49'"))
                  .join(QLatin1Char('|')),
              dentro);
    EXPECT_EQ(Columna(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHA = '31/12/49'")).join(QLatin1Char('|')),
              QStringLiteral("D2049"));
    // Single-digit day and month must read the same as their padded forms.
    EXPECT_EQ(Columna(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHA = '1/1/50'")).join(QLatin1Char('|')),
              QStringLiteral("D1950"));

    // A literal stored into a date column.
    Ok(QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, UNEGOCIO) VALUES "
                      "(1, '31/12/49', 'SA', '0001'), (2, '01/01/50', 'SA', '0001')"));
    // Ordered by LIQUIDACION so the rows come back in insert order: 1 was '31/12/49' and must be
    // 2049, 2 was '01/01/50' and must be 1950.
    Recordset rs;
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("SELECT FECHA FROM V_MV_CORVAN ORDER BY LIQUIDACION"), rs))
        << da_->UltimoError().Description.toStdString();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[0].ComoFechaHora().date(), QDate(2049, 12, 31));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[0].ComoFechaHora().date(), QDate(1950, 1, 1));
    da_->CerrarRecordset(rs);

    // The stored procedure's period.
    Recordset p;
    // The same period passed as procedure arguments must select the same two vouchers as the
    // literal comparison above.
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/01/50','31/12/49','0001','0'"), p))
        << da_->UltimoError().Description.toStdString();
    QStringList listados;
    // Read by column name, so the test does not depend on the column's position in the procedure's
    // result.
    for (; !p.Eof(); p.MoveNext()) listados << p[QStringLiteral("IDCOMPROBANTE")].ComoTexto();
    da_->CerrarRecordset(p);
    EXPECT_EQ(listados.join(QLatin1Char('|')), dentro);
}

INSTANTIATE_TEST_SUITE_P(Motores, TextoYFechas, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

}  // namespace
