// Statements that are not run as text (procedure calls, transactions, empty
// pieces), the splitting of batches, and the short-date reader.

#include "DialectoSql.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace corvan::dialecto {
namespace {

// ---------------------------------------------------------------------------
// EXEC: name and argument values for the backend.

struct Llamada {
    // Used both as the gtest name suffix and by PrintTo, so it must hold only letters, digits and
    // underscores and be unique within the Exec suite.
    const char* nombre;
    // Statement text exactly as a script would hold it, including case, line ends, comments and a
    // trailing semicolon.
    const char* entrada;
    // The backend changes how argument values come out: the SQLite cases expect dd/mm dates
    // rewritten to ISO, while the Postgres cases expect them left as written.
    Motor motor;
    const char* procedimiento;              // nullptr: not a call, runs as SQL
    std::vector<std::optional<QString>> argumentos;  // nullopt: NULL
};

// gtest calls this overload when it prints a parameter in a failure message, so only the case name
// is shown rather than the raw bytes of the struct.
void PrintTo(const Llamada& c, std::ostream* os) { *os << c.nombre; }

// Stateless fixture; every case of the Exec instantiation runs the single test below.
class LlamadaAProcedimiento : public ::testing::TestWithParam<Llamada> {};

// Translates the input for the case's backend, then checks the statement kind, an empty text, the
// procedure name, and each argument in order.
TEST_P(LlamadaAProcedimiento, daNombreYValores) {
    const Llamada& c = GetParam();
    const SentenciaTraducida r = Traducir(QString::fromUtf8(c.entrada), c.motor);
    // A case with no procedure only has to stay plain SQL; its text and arguments are not
    // compared.
    if (!c.procedimiento) {
        EXPECT_EQ(r.tipo, TipoSentencia::Sql);
        return;
    }
    // ASSERT rather than EXPECT, so a wrong kind stops the test before the name and arguments,
    // which would mean nothing, are compared.
    ASSERT_EQ(r.tipo, TipoSentencia::Procedimiento);
    // A call is run through the backend's procedure mechanism, so no SQL text may come with it.
    EXPECT_TRUE(r.texto.isEmpty());
    EXPECT_EQ(r.procedimiento, QString::fromUtf8(c.procedimiento));
    // The count is checked with ASSERT so the indexed loop below never reads past the end of
    // r.argumentos; the cast is needed because qsizetype is signed.
    ASSERT_EQ(r.argumentos.size(), static_cast<qsizetype>(c.argumentos.size()));
    for (size_t i = 0; i < c.argumentos.size(); ++i) {
        // Adds the argument index to any failure reported inside this loop iteration.
        SCOPED_TRACE(i);
        const QString& obtenido = r.argumentos[static_cast<qsizetype>(i)];
        // nullopt in the expectation stands for SQL NULL, which has to arrive as a null QString;
        // an empty but non-null string fails here.
        if (!c.argumentos[i]) {
            EXPECT_TRUE(obtenido.isNull()) << obtenido.toStdString();
        } else {
            // Checked on its own because QString's operator== treats a null and an empty string as
            // equal, so the EXPECT_EQ below could not tell '' from NULL.
            EXPECT_FALSE(obtenido.isNull());
            EXPECT_EQ(obtenido, *c.argumentos[i]);
        }
    }
}

using Args = std::vector<std::optional<QString>>;
// QStringLiteral("") gives an empty string that is not null, the expected result of a '' argument,
// as opposed to std::nullopt for NULL.
const QString kVacio = QStringLiteral("");

// Cases: on SQLite '01/01/2000' becomes 2000-01-01 and the two-digit '31/12/26' becomes
// 2026-12-31, while Postgres keeps both as typed. EXEC or EXECUTE in any case, [dbo]. or dbo. and
// a leading @Admin_ are stripped from the name; N'a''b' yields a'b; numbers pass as their text;
// named parameters keep only their values, in order. Dynamic EXEC ('...'), arguments without
// commas between them and a trailing comma fall back to plain SQL.
INSTANTIATE_TEST_SUITE_P(
    Exec, LlamadaAProcedimiento,
    ::testing::Values(
        Llamada{"listado_en_sqlite_con_fechas_iso",
                "exec TQ_TAREAS_ENCOMIENDAS '01/01/2000','31/12/26','0001','0'", Motor::SQLite,
                "TQ_TAREAS_ENCOMIENDAS", Args{QStringLiteral("2000-01-01"), QStringLiteral("2026-12-31"),
                                              QStringLiteral("0001"), QStringLiteral("0")}},
        Llamada{"listado_en_postgres_con_fechas_como_escritas",
                "exec TQ_TAREAS_ENCOMIENDAS '01/01/2000','31/12/26','0001','0'", Motor::Postgres,
                "TQ_TAREAS_ENCOMIENDAS", Args{QStringLiteral("01/01/2000"), QStringLiteral("31/12/26"),
                                              QStringLiteral("0001"), QStringLiteral("0")}},
        Llamada{"dbo_corchetes_comillas_numeros_null_y_vacio",
                "EXECUTE [dbo].[TQ_X] N'a''b', -12, 3.5, NULL, ''", Motor::SQLite, "TQ_X",
                Args{QStringLiteral("a'b"), QStringLiteral("-12"), QStringLiteral("3.5"), std::nullopt, kVacio}},
        Llamada{"parametros_con_nombre_y_punto_y_coma",
                "EXEC dbo.P @desde = '01/03/2026', @hasta = '31/03/26';", Motor::SQLite, "P",
                Args{QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31")}},
        Llamada{"sin_argumentos_y_en_lineas", "\r\n  exec\rP -- listado\r\n", Motor::Postgres, "P", Args{}},
        Llamada{"prefijo_admin_en_el_nombre", "exec @Admin_P 1", Motor::Postgres, "P", Args{QStringLiteral("1")}},
        Llamada{"sql_dinamico_no_es_llamada", "EXEC ('SELECT 1')", Motor::SQLite, nullptr, Args{}},
        Llamada{"argumentos_sin_coma_no_son_llamada", "exec P 'a' 'b'", Motor::SQLite, nullptr, Args{}},
        Llamada{"coma_final_no_es_llamada", "exec P 'a',", Motor::SQLite, nullptr, Args{}}),
    [](const auto& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------------------
// Transactions and empty statements.

struct Clase {
    const char* nombre;
    const char* entrada;
    // Expected kind; the same value must come out for both backends.
    TipoSentencia tipo;
};

// Prints only the case name in failure messages.
void PrintTo(const Clase& c, std::ostream* os) { *os << c.nombre; }

class ClaseDeSentencia : public ::testing::TestWithParam<Clase> {};

TEST_P(ClaseDeSentencia, seReconoce) {
    const Clase& c = GetParam();
    // Each input runs against both backends, so recognizing transactions and empty statements must
    // not depend on the engine.
    for (const Motor motor : {Motor::SQLite, Motor::Postgres}) {
        const SentenciaTraducida r = Traducir(QString::fromUtf8(c.entrada), motor);
        EXPECT_EQ(r.tipo, c.tipo);
        // Transactions and empty statements carry no text to execute; only Sql results may have
        // one.
        if (c.tipo != TipoSentencia::Sql) {
            EXPECT_TRUE(r.texto.isEmpty());
        }
    }
}

// BEGIN, COMMIT and ROLLBACK are recognized alone or followed by TRAN, TRANSACTION or WORK, with
// an optional name, trailing semicolon and surrounding comments. Any other word (DISTRIBUTED) or a
// second statement after a semicolon makes the whole input plain SQL. Input holding only blanks,
// comments and semicolons is Vacia.
INSTANTIATE_TEST_SUITE_P(
    Transacciones, ClaseDeSentencia,
    ::testing::Values(
        Clase{"begin_transaction", "BEGIN TRANSACTION ", TipoSentencia::IniciarTransaccion},
        Clase{"begin_tran_con_nombre", "begin tran t1;", TipoSentencia::IniciarTransaccion},
        Clase{"begin_solo", "BEGIN", TipoSentencia::IniciarTransaccion},
        Clase{"commit_transaction", "COMMIT TRANSACTION", TipoSentencia::ConfirmarTransaccion},
        Clase{"commit_solo", "commit", TipoSentencia::ConfirmarTransaccion},
        Clase{"commit_work", "COMMIT WORK", TipoSentencia::ConfirmarTransaccion},
        Clase{"commit_tran_con_nombre", "COMMIT TRAN t1", TipoSentencia::ConfirmarTransaccion},
        Clase{"rollback_transaction", "ROLLBACK TRANSACTION", TipoSentencia::DeshacerTransaccion},
        Clase{"rollback_con_comentarios", "-- x\r\nROLLBACK /* y */ TRAN", TipoSentencia::DeshacerTransaccion},
        Clase{"rollback_work", "rollback work", TipoSentencia::DeshacerTransaccion},
        Clase{"begin_distributed_es_sql", "BEGIN DISTRIBUTED TRANSACTION", TipoSentencia::Sql},
        Clase{"commit_con_otra_sentencia_es_sql", "COMMIT; SELECT 1", TipoSentencia::Sql},
        Clase{"vacia", "", TipoSentencia::Vacia},
        Clase{"solo_blancos", "  \r\n\t", TipoSentencia::Vacia},
        Clase{"solo_comentarios_y_punto_y_coma", " -- nada\r /* x */ ; ;", TipoSentencia::Vacia}),
    [](const auto& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------------------
// Splitting batches.

struct Lote {
    const char* nombre;
    const char* entrada;
    // Expected statements in order, each trimmed; an empty list means the batch holds nothing to
    // run.
    std::vector<const char*> piezas;
};

// Prints only the case name in failure messages.
void PrintTo(const Lote& c, std::ostream* os) { *os << c.nombre; }

class DivisionDeLote : public ::testing::TestWithParam<Lote> {};

// Builds a QStringList from the expected pieces so that one comparison checks count, order and
// text together.
TEST_P(DivisionDeLote, daLasSentenciasEnOrden) {
    const Lote& c = GetParam();
    QStringList esperadas;
    for (const char* p : c.piezas) esperadas << QString::fromUtf8(p);
    EXPECT_EQ(DividirLote(QString::fromUtf8(c.entrada)), esperadas);
}

// Cuts at semicolons outside quotes and parentheses, and at CR, LF or CRLF when the next line
// starts a new statement. A line starting with UNION ALL, a SELECT after INSERT without VALUES, a
// WITH hint, a line inside an open parenthesis, or the query after a CTE or CREATE VIEW ... AS
// continues the current piece. A keyword in mid-line never cuts. Pieces are trimmed but keep their
// inner line ends; empty ones are dropped.
INSTANTIATE_TEST_SUITE_P(
    Lotes, DivisionDeLote,
    ::testing::Values(
        Lote{"script_de_transaccion_con_cr",
             "BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('A','B')\rUPDATE x SET y = "
             "1 WHERE z = 2\r",
             {"BEGIN TRANSACTION", "INSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('A','B')",
              "UPDATE x SET y = 1 WHERE z = 2"}},
        Lote{"punto_y_coma", "SELECT 1; SELECT 2;;  ", {"SELECT 1", "SELECT 2"}},
        Lote{"punto_y_coma_en_literal_o_entre_parentesis_no_corta",
             "SELECT ';' FROM t WHERE a IN (SELECT b FROM u; ) ;SELECT 3",
             {"SELECT ';' FROM t WHERE a IN (SELECT b FROM u; )", "SELECT 3"}},
        Lote{"saltos_lf_crlf_y_cr", "UPDATE t SET a = 1\nDELETE t WHERE b = 2\r\nexec P 'x'\rCOMMIT",
             {"UPDATE t SET a = 1", "DELETE t WHERE b = 2", "exec P 'x'", "COMMIT"}},
        Lote{"union_continua", "SELECT a FROM t\rUNION ALL\rSELECT a FROM u\r",
             {"SELECT a FROM t\rUNION ALL\rSELECT a FROM u"}},
        Lote{"insert_con_select_continua", "INSERT INTO t (a)\r\nSELECT a FROM u\r\nSELECT 1",
             {"INSERT INTO t (a)\r\nSELECT a FROM u", "SELECT 1"}},
        Lote{"insert_con_values_y_luego_select", "INSERT INTO t (a) VALUES (1)\nSELECT 1",
             {"INSERT INTO t (a) VALUES (1)", "SELECT 1"}},
        Lote{"palabra_en_medio_de_linea_no_corta", "SELECT a FROM t WHERE b IN (1) SELECT 2",
             {"SELECT a FROM t WHERE b IN (1) SELECT 2"}},
        Lote{"subconsulta_en_linea_nueva", "SELECT a FROM t WHERE b IN (\r\nSELECT c FROM u)",
             {"SELECT a FROM t WHERE b IN (\r\nSELECT c FROM u)"}},
        Lote{"sugerencia_en_linea_nueva", "SELECT a FROM t\r\nWITH (NOLOCK)\r\nWHERE b = 1",
             {"SELECT a FROM t\r\nWITH (NOLOCK)\r\nWHERE b = 1"}},
        Lote{"expresion_comun", "WITH c AS (SELECT 1 AS a)\nSELECT a FROM c\nSELECT 2",
             {"WITH c AS (SELECT 1 AS a)\nSELECT a FROM c", "SELECT 2"}},
        Lote{"vista", "CREATE VIEW v AS\nSELECT a FROM t\nDROP VIEW v", {"CREATE VIEW v AS\nSELECT a FROM t", "DROP VIEW v"}},
        Lote{"comentario_antes_de_la_palabra", "UPDATE t SET a = 1\r/* luego */ DELETE t",
             {"UPDATE t SET a = 1", "/* luego */ DELETE t"}},
        Lote{"literal_con_salto_de_linea", "INSERT INTO t VALUES ('a\rSELECT b')\rSELECT 1",
             {"INSERT INTO t VALUES ('a\rSELECT b')", "SELECT 1"}},
        Lote{"solo_separadores", "  \r\n ; ;", {}}),
    [](const auto& i) { return std::string(i.param.nombre); });

// The batch splits into the SELECT, a piece holding only "-- nada" and BEGIN TRAN; the comment
// piece is classified Vacia and left out, so two results remain. For SQLite, top 1 becomes LIMIT
// 1, with(nolock) is dropped and the repeated blanks collapse.
TEST(TraducirLote, dejaFueraLasPiezasVaciasYTraduceLasDemas) {
    const QList<SentenciaTraducida> r =
        TraducirLote(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ;\r-- nada\r;BEGIN TRAN"), Motor::SQLite);
    // ASSERT so the indexing below stays within the list.
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].tipo, TipoSentencia::Sql);
    EXPECT_EQ(r[0].texto, QStringLiteral("select * from AUX_ERR LIMIT 1"));
    EXPECT_EQ(r[1].tipo, TipoSentencia::IniciarTransaccion);
}

// ---------------------------------------------------------------------------
// The operator's short dates.

struct Fecha {
    // Names the test; PrintTo shows the input text instead.
    const char* nombre;
    const char* entrada;
    const char* iso;  // nullptr: not a short date
};

// Quotes the input so that leading or trailing blanks show up in failure messages.
void PrintTo(const Fecha& c, std::ostream* os) { *os << '"' << c.entrada << '"'; }

class FechaCorta : public ::testing::TestWithParam<Fecha> {};

// A rejected input must give a null QString; the value is printed on failure to show what came
// back.
TEST_P(FechaCorta, seLeeComoIso) {
    const QString r = FechaCortaAIso(QString::fromUtf8(GetParam().entrada));
    if (GetParam().iso) {
        EXPECT_EQ(r, QString::fromUtf8(GetParam().iso));
    } else {
        EXPECT_TRUE(r.isNull()) << r.toStdString();
    }
}

// Accepted: day/month/year with one- or two-digit day and month and a two- or four-digit year,
// where 00–49 maps to 20xx and 50–99 to 19xx (49 gives 2049, 50 gives 1950). An optional H:MM or
// H:MM:SS follows after one blank, and missing seconds become :00. Rejected: impossible dates such
// as 29/02/2023 or 31/04, out-of-range fields, a one-digit minute, extra time parts, any outer
// blank, three-digit year or day, dashes, ISO input, year 0000, and empty input.
INSTANTIATE_TEST_SUITE_P(
    Fechas, FechaCorta,
    ::testing::Values(Fecha{"dia_mes_anio", "01/03/2026", "2026-03-01"},
                      Fecha{"una_cifra_y_anio_corto", "1/3/26", "2026-03-01"},
                      Fecha{"anio_49_es_2049", "31/12/49", "2049-12-31"},
                      Fecha{"anio_50_es_1950", "1/1/50", "1950-01-01"},
                      Fecha{"29_de_febrero_bisiesto", "29/02/2024", "2024-02-29"},
                      Fecha{"hora_sin_segundos", "7/3/26 9:05", "2026-03-07 09:05:00"},
                      Fecha{"hora_con_segundos", "07/03/2026 23:59:59", "2026-03-07 23:59:59"},
                      Fecha{"29_de_febrero_no_bisiesto", "29/02/2023", nullptr},
                      Fecha{"31_de_abril", "31/04/2026", nullptr}, Fecha{"dia_cero", "00/01/2026", nullptr},
                      Fecha{"mes_13", "01/13/2026", nullptr}, Fecha{"hora_24", "07/03/2026 24:00", nullptr},
                      Fecha{"minuto_60", "07/03/2026 10:60", nullptr},
                      Fecha{"minuto_de_una_cifra", "07/03/2026 10:5", nullptr},
                      Fecha{"partes_de_hora_de_mas", "07/03/2026 10:05:07:01", nullptr},
                      Fecha{"blanco_al_final", "07/03/2026 ", nullptr},
                      Fecha{"blanco_al_principio", " 07/03/2026", nullptr},
                      Fecha{"anio_de_tres_cifras", "07/03/202", nullptr},
                      Fecha{"dia_de_tres_cifras", "123/1/2026", nullptr},
                      Fecha{"con_guiones", "07-03-2026", nullptr}, Fecha{"ya_iso", "2026-03-07", nullptr},
                      Fecha{"anio_cero", "1/1/0000", nullptr}, Fecha{"vacia", "", nullptr}),
    [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
}  // namespace corvan::dialecto
