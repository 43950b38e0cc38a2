// The datasheet's statement put on one line: line breaks and runs of blanks
// shortened as the screen has always done, quoted text left as written.

#include "ImpresionQt.h"
#include "frmPlanillaDatos.h"

#include <gtest/gtest.h>

using namespace corvan;

namespace {

struct CasoConsulta {
    const char* nombre;
    QString entrada;
    QString salida;
};

class ConsultaEnUnaLineaTest : public ::testing::TestWithParam<CasoConsulta> {};

TEST_P(ConsultaEnUnaLineaTest, Acorta) { EXPECT_EQ(ConsultaEnUnaLinea(GetParam().entrada), GetParam().salida); }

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

}  // namespace
