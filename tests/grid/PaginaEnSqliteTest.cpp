// A generated SQL Server page statement runs through the data layer on a
// SQLite database and returns exactly the rows of each page.

#include "BaseDePrueba.h"
#include "ConsultaGrilla.h"
#include "ImpresionQt.h"

#include <gtest/gtest.h>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Whether the page test also adds a user search to the host's own condition.
struct CasoFiltro {
    std::string nombre;
    QString filtroUsuario;  // search text in USUARIO; "" = no search
};
void PrintTo(const CasoFiltro& c, std::ostream* os) { *os << c.nombre; }

// Twelve settlements, two of them annulled; the host lists the others.
class PaginaEnSqlite : public ::testing::TestWithParam<CasoFiltro> {
protected:
    // Each test gets a fresh SQLite database with twelve inserted rows. Rows 3, 6, 9 and 12 belong
    // to ana and the others to beto; rows 4 and 9 are annulled.
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(Backend::SQLite);
        // Stops the test when the database could not be prepared, reporting the reason.
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        da_ = base_->Conectar();
        ASSERT_TRUE(da_);
        for (int i = 1; i <= 12; ++i) {
            const QString sql = QStringLiteral(
                                    "INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) "
                                    "VALUES (%1, '05/01/2024', '%2', %3, '0001')")
                                    .arg(100 + i)
                                    .arg(i % 3 == 0 ? "ana" : "beto")
                                    .arg(i == 4 || i == 9 ? 1 : 0);
            ASSERT_TRUE(da_->Ejecutar(sql)) << da_->UltimoError().Description.toStdString();
        }
    }

    // The IDs a query returns, in order (column ID).
    std::vector<qint64> Ids(const QString& sql) {
        Recordset rs;
        EXPECT_TRUE(da_->AbrirConsulta(sql, rs)) << sql.toStdString() << "\n"
                                                  << da_->UltimoError().Description.toStdString();
        std::vector<qint64> ids;
        // Reads column ID of each row in order; the recordset is closed before the list is
        // returned.
        for (; !rs.Eof(); rs.MoveNext()) ids.push_back(rs["ID"].ComoEntero());
        da_->CerrarRecordset(rs);
        return ids;
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> da_;
};

// Pages built from the generated statements must match slices of a plain query over the same rows.
// The count, the page list and the first, second and last pages are each checked.
TEST_P(PaginaEnSqlite, PrimeraSegundaYUltimaPagina) {
    ConsultaGrilla c;
    c.FijarSQL("SELECT ID, LIQUIDACION as Liq, USUARIO FROM V_MV_CORVAN WHERE ANULADO = 0 ORDER BY ID");
    c.Campos = "[ID],[Liq],[USUARIO]";
    c.PageSize = 3;
    CargarAlias(c);
    c.OrdenSent = 0;
    // OrdenSent 0 takes the host's ORDER BY ID, so pages follow ID order, like the reference
    // query.
    ArmarOrden(c, 1, "ID");

    // The hand-written reference query; with a search it adds the LIKE condition the grid's search
    // is expected to match.
    QString esperadoSql = "SELECT ID FROM V_MV_CORVAN WHERE ANULADO = 0";
    if (!GetParam().filtroUsuario.isEmpty()) {
        AgregarFiltro(c, CondicionBusqueda(c, "USUARIO", false, GetParam().filtroUsuario));
        esperadoSql += " AND USUARIO LIKE '%" + GetParam().filtroUsuario + "%'";
    }
    const std::vector<qint64> todos = Ids(esperadoSql + " ORDER BY ID");
    // Without a search, 10 rows remain (12 minus rows 4 and 9). With "bet", rows 1, 2, 5, 7, 8, 10
    // and 11 remain, 7 rows. Either way the first page is full.
    ASSERT_GE(todos.size(), 3u);

    const SentenciaConteo conteo = ArmarConteo(c);
    ASSERT_TRUE(conteo.ok()) << conteo.error.toStdString();
    Recordset rs;
    ASSERT_TRUE(da_->AbrirConsulta(conteo.texto, rs)) << conteo.texto.toStdString();
    // The count statement's RecordCount must equal the number of rows the reference query returns.
    const long filas = rs.RecordCount();
    da_->CerrarRecordset(rs);
    EXPECT_EQ(filas, static_cast<long>(todos.size()));
    // Pages of 3 round up: 10 rows give (10+2)/3 = 4 pages, and 7 rows give 3.
    const Paginado paginado = CalcularPaginas(static_cast<qint32>(filas), c.PageSize, 1);
    const qint32 ultima = paginado.ultimaPagina;
    ASSERT_EQ(ultima, static_cast<qint32>((todos.size() + 2) / 3));

    for (qint32 pagina : {1, 2, ultima}) {
        // Each page entry's text is parsed back to a page number and turned into a count of rows
        // to skip. The page statement for that skip must return the next IDs of the reference
        // list; for the last of 10 rows, a skip of 9 leaves one ID.
        const QString texto = paginado.entradas.at(pagina - 1);
        const qint32 salto = CuentaSalto(c.PageSize, NumeroDePagina(texto)).value();
        const QString q = SentenciaPagina(c, salto);
        const auto desde = todos.begin() + salto;
        // The expected slice stops at the end of the list, so a short last page expects fewer than
        // three IDs.
        const std::vector<qint64> esperado(desde, desde + std::min<qint64>(3, todos.end() - desde));
        EXPECT_EQ(Ids(q), esperado) << "page " << pagina << ": " << q.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Grilla, PaginaEnSqlite,
                         ::testing::Values(CasoFiltro{"host_condition_only", ""},
                                           CasoFiltro{"with_operator_search", "bet"}),
                         [](const auto& info) { return info.param.nombre; });

}  // namespace
