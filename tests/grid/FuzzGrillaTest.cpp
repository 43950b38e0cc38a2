// Random host statements built from the words the grid looks for: the
// analysis and the statements must always come back, with the alias table
// closed by its empty pair and no "|" left in what is sent.

#include "ConsultaGrilla.h"
#include "ImpresionQt.h"

#include <gtest/gtest.h>

#include <random>

using namespace corvan;

namespace {

const QStringList kPiezas{
    "SELECT ", " as ", " AS ", "[", "]", ",", ", ", "(", ")", " FROM ", "FROM ", " from", " join ", " group by ",
    "exec ", "where ", " WHERE ", "Order by", " order by ", "|", "'", "  ", " ", "Decimal(10,2)", "Decimal(10\u00e22)",
    "\u00e2", "A", "Bb", "[x y]", "SUM(Importe)", "T", "ID", " and ", "=", "1"};

QString Aleatorio(std::mt19937& rng, int maxPiezas) {
    std::uniform_int_distribution<int> cuantas(0, maxPiezas);
    std::uniform_int_distribution<int> cual(0, static_cast<int>(kPiezas.size()) - 1);
    QString s;
    for (int n = cuantas(rng); n > 0; --n) s += kPiezas[cual(rng)];
    return s;
}

TEST(FuzzGrilla, AnalisisYSentenciasSiempreTerminan) {
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> chico(-2, 5);
    for (int i = 0; i < 3000; ++i) {
        ConsultaGrilla c;
        c.FijarSQL(Aleatorio(rng, 30));
        c.Campos = Aleatorio(rng, 8);
        c.CamposSel = i % 3 == 0 ? Aleatorio(rng, 6) : QString();
        c.Filtro = i % 2 == 0 ? Aleatorio(rng, 6) : QString();
        c.PrimaryKey = i % 5 == 0 ? QString() : QStringLiteral("ID");
        c.PageSize = chico(rng);
        c.Tipo = i % 4 == 0 ? TipoBase::Oracle : TipoBase::SqlServer;
        c.Find = static_cast<qint16>(1 + i % 2);
        c.Order = static_cast<qint16>(1 + (i / 2) % 2);
        SCOPED_TRACE(c.SQL.toStdString());

        CargarAlias(c);
        ASSERT_FALSE(c.TablaAlias.empty());
        EXPECT_EQ(c.TablaAlias.back(), ParAlias{});
        EXPECT_LE(c.TablaAlias.size(), static_cast<size_t>(c.SQL.count(" as ", Qt::CaseInsensitive)) + 1);

        for (qint16 sentido : {0, 1, 2, 3}) {
            c.OrdenSent = sentido;
            ArmarOrden(c, 1, Aleatorio(rng, 3));
        }
        const QString q = SentenciaPagina(c, chico(rng));
        EXPECT_FALSE(q.contains('|'));
        const bool sinPaginado = Contiene(c.SQL, " join ") || Contiene(c.SQL, " group by ");
        EXPECT_TRUE(sinPaginado || !c.PrimaryKey.isEmpty());
        const SentenciaConteo conteo = ArmarConteo(c);
        EXPECT_TRUE(conteo.ok() || conteo.texto.isEmpty());
        // Without a filter the host's statement is counted exactly as written.
        if (!c.Filtro.isEmpty()) EXPECT_FALSE(conteo.texto.contains('|'));
        else EXPECT_EQ(conteo.texto, c.SQL);
    }
}

// Each repeated entry that maps to an expression containing it would double
// the list on every pass; the expansion stays bounded.
TEST(FuzzGrilla, AplicarAliasNoCreceSinLimite) {
    ConsultaGrilla c;
    c.FijarSQL("SELECT f[a]g as [a] FROM T");
    CargarAlias(c);
    ASSERT_EQ(c.TablaAlias.front().alias, "[a]");
    QStringList lista;
    for (int i = 0; i < 40; ++i) lista << (i % 2 ? "[a]" : "[A]");
    const QString r = AplicarAlias(c, lista.join('|'));
    EXPECT_LE(r.size(), LimiteTextoAlias);
    EXPECT_TRUE(r.startsWith("f[a]g as [A]|f[a]g as [A]|")) << r.left(60).toStdString();
}

}  // namespace
