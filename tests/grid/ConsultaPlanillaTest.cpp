// The datasheet's statement put on one line (line breaks and runs of blanks
// shortened as the screen has always done, quoted text left as written) and
// read from a statement file whose first line names the key column.

#include "ImpresionQt.h"
#include "frmPlanillaDatos.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace corvan;

namespace {

// One input statement and the single-line text expected from it.
struct CasoConsulta {
    const char* nombre;
    QString entrada;
    QString salida;
};

class ConsultaEnUnaLineaTest : public ::testing::TestWithParam<CasoConsulta> {};

// CR, LF and CRLF each become one blank, and blank runs are shortened outside quoted or bracketed
// text.
TEST_P(ConsultaEnUnaLineaTest, Acorta) { EXPECT_EQ(ConsultaEnUnaLinea(GetParam().entrada), GetParam().salida); }

// Text inside single quotes (with '' as an escaped quote), brackets or double quotes keeps its
// blanks and line breaks. An unclosed quote protects everything after it.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConsultaEnUnaLineaTest,
    ::testing::Values(
        CasoConsulta{"line_breaks_become_blanks", "SELECT *\nFROM T\r\nWHERE A=1\rORDER BY A",
                     "SELECT * FROM T WHERE A=1 ORDER BY A"},
        CasoConsulta{"two_blanks_become_one", "SELECT  A", "SELECT A"},
        // 6 blanks: "  " pass gives 3, "   " pass gives 1.
        CasoConsulta{"six_blanks_become_one", "SELECT      A", "SELECT A"},
        // 8 blanks: 4 after the first pass, 2 after the second, 2 stay.
        CasoConsulta{"eight_blanks_leave_two", "SELECT        A", "SELECT  A"},
        CasoConsulta{"literal_keeps_its_blanks", "WHERE N = 'A  B\nC'  AND X='it''s  ok'",
                     "WHERE N = 'A  B\nC' AND X='it''s  ok'"},
        CasoConsulta{"brackets_and_double_quotes_kept", "SELECT [Mi  Col],  \"Otra  Col\" FROM T",
                     "SELECT [Mi  Col], \"Otra  Col\" FROM T"},
        CasoConsulta{"unclosed_quote_runs_to_the_end", "SELECT  'a  b", "SELECT 'a  b"},
        CasoConsulta{"empty_stays_empty", "", ""}),
    [](const auto& i) { return std::string(i.param.nombre); });

// One statement file's bytes and the expected reading. On success that is the key and the
// statement; on refusal it is an empty key and statement plus a message fragment.
struct CasoArchivo {
    const char* nombre;
    QByteArray contenido;
    QString clave;       // "" when the file is refused
    QString sql;
    QString error;       // a part of the message
};

class ArchivoDeConsulta : public ::testing::TestWithParam<CasoArchivo> {};

// Writes the case's bytes to a fresh temporary file, so LeerConsultaPlanilla reads real file
// content, line endings included.
TEST_P(ArchivoDeConsulta, SeLeeONoSeAcepta) {
    const CasoArchivo& caso = GetParam();
    QTemporaryDir dir;
    const QString ruta = dir.filePath("consulta.sql");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(caso.contenido);
    f.close();
    const ConsultaPlanillaArchivo r = LeerConsultaPlanilla(ruta);
    EXPECT_EQ(r.clave, caso.clave);
    EXPECT_EQ(r.sql, caso.sql);
    // An accepted file must yield no message at all; a refused one only has to contain the
    // expected fragment.
    if (caso.error.isEmpty())
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    else
        EXPECT_TRUE(r.error.contains(caso.error)) << r.error.toStdString();
}

// The first line must read "-- clave: <name>", with free blanks and any case, and the name must be
// a plain identifier. The trimmed rest is the statement. It may open with comments, a parenthesis,
// WITH or EXEC, but not UPDATE, DELETE or DROP. Messages quote the word as written. It must hold
// one statement, whether a second one follows a semicolon or starts a new line.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArchivoDeConsulta,
    ::testing::Values(
        CasoArchivo{"key_line_then_statement", "-- clave: IDCOMPROBANTE\nSELECT *\nFROM V_MV_CPTE\n", "IDCOMPROBANTE",
                    "SELECT *\nFROM V_MV_CPTE", ""},
        CasoArchivo{"blanks_and_case_in_the_key_line", "--Clave :  ID  \r\nSELECT 1", "ID", "SELECT 1", ""},
        CasoArchivo{"no_key_line", "SELECT * FROM T\n", "", "", "debe ser \"-- clave: <columna>\""},
        CasoArchivo{"key_that_is_no_plain_name", "-- clave: ID; DROP TABLE T\nSELECT 1", "", "",
                    "debe ser \"-- clave: <columna>\""},
        CasoArchivo{"no_statement", "-- clave: ID\n  \n", "", "", "no tiene la consulta"},
        // A datasheet shows the rows of one query; anything else is refused
        // with the reason.
        CasoArchivo{"comment_then_query", "-- clave: ID\n/* ventas */ -- del mes\n(SELECT ID FROM T)", "ID",
                    "/* ventas */ -- del mes\n(SELECT ID FROM T)", ""},
        CasoArchivo{"common_table_expression", "-- clave: ID\nWITH x AS (SELECT 1 AS ID) SELECT * FROM x", "ID",
                    "WITH x AS (SELECT 1 AS ID) SELECT * FROM x", ""},
        CasoArchivo{"procedure", "-- clave: ID\nEXEC TQ_TAREAS_ENCOMIENDAS '01/01/2026','31/01/2026','0001','0'", "ID",
                    "EXEC TQ_TAREAS_ENCOMIENDAS '01/01/2026','31/01/2026','0001','0'", ""},
        CasoArchivo{"update", "-- clave: ID\nUPDATE T SET A = 1", "", "", "empieza con \"UPDATE\" y solo se admiten"},
        CasoArchivo{"delete", "-- clave: ID\ndelete from T", "", "", "empieza con \"delete\""},
        CasoArchivo{"drop_table", "-- clave: ID\nDROP TABLE T", "", "", "empieza con \"DROP\""},
        CasoArchivo{"query_then_update", "-- clave: ID\nSELECT * FROM T; UPDATE T SET A = 1", "", "",
                    "tiene 2 sentencias"},
        CasoArchivo{"query_then_update_on_its_line", "-- clave: ID\nSELECT * FROM T\nINSERT INTO T VALUES (1)", "",
                    "", "tiene 2 sentencias"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// A missing file gives an empty statement and a message naming its path. An empty path gets its
// own message instead of a failed open.
TEST(ArchivoDeConsulta, UnArchivoQueNoEstaSeNombraEnElMensaje) {
    const ConsultaPlanillaArchivo r = LeerConsultaPlanilla("/no/existe/consulta.sql");
    EXPECT_TRUE(r.sql.isEmpty());
    EXPECT_TRUE(r.error.contains("/no/existe/consulta.sql")) << r.error.toStdString();
    EXPECT_TRUE(LeerConsultaPlanilla("").error.contains("no se indic\u00f3 ninguno"));
}

}  // namespace
