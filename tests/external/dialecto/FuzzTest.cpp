// Random and mutated input for the bridge. Whatever it is given, the bridge
// must end (no step may loop or blow the text up), keep every string literal
// (only a short date may become its ISO form: any on SQLite, one with a
// two-digit year on PostgreSQL), keep parentheses
// balanced when they were, and split batches without losing text. The
// program's own statements, re-spaced, re-cased and broken over lines, must
// translate to the same tokens as the originals.

#include "BaseDePrueba.h"
#include "DataAccess.h"
#include "DialectoSql.h"
#include "SentenciasDelPrograma.h"
#include "dialecto/Token.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace corvan::dialecto {
namespace {

using Multiconjunto = std::map<QString, int>;

Multiconjunto Literales(const Tokens& t, Motor motor, bool aIso) {
    Multiconjunto r;
    for (const Token& tok : t) {
        if (tok.tipo != TipoToken::Cadena) continue;
        QString c = ContenidoCadena(tok);
        if (aIso && CadenaCerrada(tok)) {
            const QString iso = FechaCortaTraducida(c, motor);
            if (!iso.isNull()) c = iso;
        }
        ++r[c];
    }
    return r;
}

// True when the parentheses never close more than they opened and end even.
bool Balanceados(const Tokens& t) {
    int nivel = 0;
    for (const Token& tok : t) {
        if (EsSimbolo(tok, '(')) ++nivel;
        if (EsSimbolo(tok, ')') && --nivel < 0) return false;
    }
    return nivel == 0;
}

int Contar(const Tokens& t, QLatin1StringView palabra) {
    int n = 0;
    for (const Token& tok : t) n += EsPalabra(tok, palabra) ? 1 : 0;
    return n;
}

// Checks the properties every translation must have.
void Comprobar(const QString& entrada, Motor motor) {
    SCOPED_TRACE(testing::Message() << (motor == Motor::SQLite ? "SQLite" : "Postgres") << " input: "
                                    << entrada.toStdString());
    const Tokens original = Tokenizar(entrada);
    ASSERT_EQ(Unir(original), entrada) << "the tokens must give back the text";
    const SentenciaTraducida r = Traducir(entrada, motor);
    if (!original.empty() && SinCerrar(original.back()) && r.tipo != TipoSentencia::Vacia) {
        // An open literal or name at the end: passed on untouched.
        EXPECT_EQ(r.tipo, TipoSentencia::Sql);
        EXPECT_EQ(r.texto, entrada);
    }
    const bool pasaIgual = r.tipo == TipoSentencia::Sql && r.texto == entrada;
    const Multiconjunto esperados = Literales(original, motor, !pasaIgual);

    if (r.tipo == TipoSentencia::Sql) {
        const Tokens salida = Tokenizar(r.texto);
        // Linear growth: the largest rewrite (a two-digit-year CONVERT on
        // SQLite) writes about five times the text it replaces.
        EXPECT_LE(r.texto.size(), 8 * entrada.size() + 64);
        if (Balanceados(original)) {
            EXPECT_TRUE(Balanceados(salida)) << r.texto.toStdString();
        }
        const Multiconjunto obtenidos = Literales(salida, motor, false);
        int agregados = 0;
        for (const auto& [c, n] : obtenidos) agregados += n;
        for (const auto& [c, n] : esperados) {
            const auto it = obtenidos.find(c);
            EXPECT_GE(it == obtenidos.end() ? 0 : it->second, n) << "literal lost: " << c.toStdString()
                                                                  << "\noutput: " << r.texto.toStdString();
            agregados -= n;
        }
        // Only CONVERT writes literals of its own (a format, and on SQLite
        // the two replace() pairs), and on SQLite a text comparison kept on
        // its index range (its two bounds).
        const int acotadas = motor == Motor::SQLite ? int(r.texto.count(QLatin1String(" COLLATE TQ_CI AND "))) : 0;
        EXPECT_LE(agregados, 5 * Contar(original, QLatin1StringView("CONVERT")) + 2 * acotadas)
            << r.texto.toStdString();
    } else if (r.tipo == TipoSentencia::Procedimiento) {
        // A procedure's arguments: short dates become ISO on SQLite only
        // (PostgreSQL's procedure reads the short form itself).
        Multiconjunto argumentos;
        for (const QString& a : r.argumentos) ++argumentos[a];
        for (const auto& [c, n] : Literales(original, motor, motor == Motor::SQLite))
            EXPECT_GE(argumentos[c], n) << "argument lost: " << c.toStdString();
    } else {
        EXPECT_TRUE(esperados.empty());
    }

    // The pieces of a batch are the input's text, in order, and what lies
    // between them is only blanks and ';'.
    const QStringList piezas = DividirLote(entrada);
    qsizetype pos = 0;
    for (const QString& p : piezas) {
        const qsizetype en = entrada.indexOf(p, pos);
        ASSERT_GE(en, 0) << "piece not in the input: " << p.toStdString();
        for (const QChar c : QStringView(entrada).sliced(pos, en - pos))
            EXPECT_TRUE(c.isSpace() || c == u';') << "text lost between pieces";
        pos = en + p.size();
    }
    for (const QChar c : QStringView(entrada).sliced(pos)) EXPECT_TRUE(c.isSpace() || c == u';');
    for (const SentenciaTraducida& s : TraducirLote(entrada, motor)) EXPECT_NE(s.tipo, TipoSentencia::Vacia);
}

// ---------------------------------------------------------------------------
// Random token streams.

class Generador {
public:
    explicit Generador(unsigned semilla) : azar_(semilla) {}

    QString Sentencia() {
        QString r;
        const int n = Entre(1, 120);
        for (int i = 0; i < n; ++i) {
            r += Pieza();
            r += Blanco();
        }
        if (Entre(0, 20) == 0) r += QStringLiteral("'sin cerrar");
        return r;
    }

private:
    int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar_); }

    QString Blanco() {
        static const char* const blancos[] = {"", " ", " ", " ", "  ", "\t", "\r", "\n", "\r\n", " \r\n "};
        return QString::fromUtf8(blancos[Entre(0, 9)]);
    }

    QString Literal() {
        static const char* const contenidos[] = {"01/03/26", "31/12/1999 23:59:59", "7/3/26 9:05", "31/02/2026",
                                                  "%o''b%", "''", "a;b", "(", ")", "--", "/*", "[x]", "TOP 1",
                                                  "with(nolock)", "\r\n", "Año", "N'", "\""};
        QString r = QStringLiteral("'");
        const int partes = Entre(0, 3);
        for (int i = 0; i < partes; ++i) r += QString::fromUtf8(contenidos[Entre(0, 17)]);
        return (Entre(0, 4) == 0 ? QStringLiteral("N") : QString()) + r + QLatin1Char('\'');
    }

    QString Pieza() {
        static const char* const piezas[] = {
            "SELECT", "select", "TOP", "top", "DISTINCT", "FROM", "WHERE", "AND", "NOT", "IN", "EXISTS", "LIKE",
            "ORDER", "BY", "UNION", "ALL", "WITH", "NOLOCK", "nolock", "READUNCOMMITTED", "INDEX", "PERCENT",
            "CONVERT", "CAST", "AS", "nvarchar", "NVARCHAR", "varchar", "decimal", "datetime", "date", "int", "money",
            "bit", "max", "LEN", "ISNULL", "getDate", "SCOPE_IDENTITY", "@@IDENTITY", "@Admin_T", "@v", "DELETE",
            "INSERT", "INTO", "VALUES", "UPDATE", "SET", "EXEC", "exec", "BEGIN", "COMMIT", "ROLLBACK",
            "TRANSACTION", "TRAN", "WORK", "CREATE", "dbo", "[dbo]", "T", "a", "x", "[Col]]x]", "\"Q\"\"r\"",
            ".", ".", ",", ",", "(", "(", "(", ")", ")", ")", ";", "=", "<>", "*", "+", "-", "1", "50", "103",
            "3", "108", "3.5", "--c\n", "/* k */", "/* /* n */ */", "NULL", "JOIN", "ON"};
        constexpr int kPiezas = sizeof(piezas) / sizeof(piezas[0]);
        const int k = Entre(0, kPiezas + 5);
        if (k >= kPiezas) return Literal();
        return QString::fromUtf8(piezas[k]);
    }

    std::mt19937 azar_;
};

TEST(Fuzz, flujosAlAzarCumplenLasPropiedades) {
    Generador g(20260331u);
    for (int i = 0; i < 3000; ++i) {
        const QString s = g.Sentencia();
        for (const Motor motor : {Motor::SQLite, Motor::Postgres}) {
            Comprobar(s, motor);
            if (HasFatalFailure() || HasFailure()) return;  // one clear report, not thousands
        }
    }
}

TEST(Fuzz, anidamientoProfundoNoDesbordaNiCrece) {
    // Deep nesting must not exhaust the stack (no step recurses) and the
    // output must stay linear in the input.
    const int kNivel = 5000;
    const QString convert = QStringLiteral("SELECT ") + QStringLiteral("CONVERT(nvarchar, ").repeated(kNivel) +
                            QStringLiteral("[F]") + QStringLiteral(", 3)").repeated(kNivel);
    const QString top = QStringLiteral("SELECT a FROM t WHERE a IN ") +
                        QStringLiteral("(SELECT TOP 1 a FROM t WHERE a IN ").repeated(kNivel) +
                        QStringLiteral("(1)") + QStringLiteral(")").repeated(kNivel);
    const QString parentesis = QStringLiteral("(").repeated(kNivel) + QStringLiteral(")").repeated(kNivel + 3);
    for (const QString& s : {convert, top, parentesis}) {
        for (const Motor motor : {Motor::SQLite, Motor::Postgres}) Comprobar(s, motor);
    }
    const SentenciaTraducida r = Traducir(top, Motor::Postgres);
    EXPECT_EQ(r.texto.count(QStringLiteral("LIMIT 1")), kNivel);
}

// ---------------------------------------------------------------------------
// The program's statements with other blanks, line breaks and letter case.

class Mutador {
public:
    explicit Mutador(unsigned semilla) : azar_(semilla) {}

    QString Mutar(const QString& s) {
        const Tokens t = Tokenizar(s);
        QString r;
        for (size_t i = 0; i < t.size(); ++i) {
            const Token& tok = t[i];
            if (tok.tipo == TipoToken::Blanco) {
                // A line break stays a line break: it separates statements.
                const bool salto = tok.texto.contains(u'\r') || tok.texto.contains(u'\n');
                r += salto ? SaltoDeLinea() : Blanco();
                continue;
            }
            if (i > 0 && EsSignificativo(t[i - 1]) && Entre(0, 2) == 0) r += Blanco();
            if (tok.tipo == TipoToken::Palabra || tok.tipo == TipoToken::Variable) {
                QString x = tok.texto;
                for (QChar& c : x) c = Entre(0, 1) ? c.toUpper() : c.toLower();
                r += x;
            } else {
                r += tok.texto;
            }
        }
        return r;
    }

private:
    int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar_); }
    QString Blanco() {
        static const char* const blancos[] = {" ", "  ", "\t", "\r", "\n", "\r\n", " \r\n "};
        return QString::fromUtf8(blancos[Entre(0, 6)]);
    }
    QString SaltoDeLinea() {
        static const char* const saltos[] = {"\r", "\n", "\r\n", "\r\r\r", " \r\n\t"};
        return QString::fromUtf8(saltos[Entre(0, 4)]);
    }
    std::mt19937 azar_;
};

// The significant tokens, words and variables in lower case.
QStringList Forma(const QString& sql) {
    QStringList r;
    for (const Token& t : Tokenizar(sql)) {
        if (!EsSignificativo(t)) continue;
        r << (t.tipo == TipoToken::Palabra || t.tipo == TipoToken::Variable ? t.texto.toLower() : t.texto);
    }
    return r;
}

QStringList Forma(const QList<SentenciaTraducida>& lote) {
    QStringList r;
    for (const SentenciaTraducida& s : lote) {
        r << QString::number(static_cast<int>(s.tipo)) << Forma(s.texto) << s.procedimiento.toLower()
          << s.argumentos << QStringLiteral("|");
    }
    return r;
}

TEST(Fuzz, sentenciasDelProgramaMutadasDanLaMismaTraduccion) {
    std::vector<QString> sentencias;
    for (const auto& s : prueba::SentenciasDelPrograma()) sentencias.push_back(s.sql);
    sentencias.push_back(QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/01/2000','31/12/26','0001','0'"));
    sentencias.push_back(prueba::ScriptDeTransaccion());

    Mutador m(7u);
    for (const QString& original : sentencias) {
        const qsizetype piezas = DividirLote(original).size();
        for (int i = 0; i < 100; ++i) {
            const QString mutada = m.Mutar(original);
            SCOPED_TRACE(mutada.toStdString());
            EXPECT_EQ(DividirLote(mutada).size(), piezas);
            for (const Motor motor : {Motor::SQLite, Motor::Postgres}) {
                EXPECT_EQ(Forma(TraducirLote(mutada, motor)), Forma(TraducirLote(original, motor)));
                Comprobar(mutada, motor);
            }
            if (HasFailure()) return;
        }
    }
}

// ---------------------------------------------------------------------------
// Texts the engines cannot read to the end. SQLite stops reading a statement
// at a NUL character and libpq takes the text as a C string; whatever the
// text, the data layer must come back with rows or an error (a statement
// that never returns is the failure here), and the connection must go on
// working.

class TextoConNulo : public ::testing::TestWithParam<corvan::prueba::Backend> {};

TEST_P(TextoConNulo, TerminaConResultadoOError) {
    corvan::prueba::BaseDePrueba base(GetParam());
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    auto da = base.Conectar();
    ASSERT_TRUE(da->Conectado());
    const QChar nulo(u'\0');
    const QString textos[] = {
        QStringLiteral("SELECT 1") + nulo,
        QString(nulo),
        nulo + QStringLiteral("SELECT 1"),
        QStringLiteral("SELECT 1;") + nulo + QStringLiteral("SELECT 2"),
        QStringLiteral("SELECT '") + nulo + QStringLiteral("'"),
        QStringLiteral("SELECT 1 -- ") + nulo,
        QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'x' WHERE CLAVE = '") + nulo + QStringLiteral("'"),
        QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/01/26','31/12/26','0001','0") + nulo + QStringLiteral("'"),
    };
    std::mt19937 azar(13u);
    std::vector<QString> todos(std::begin(textos), std::end(textos));
    // The program's statements with a NUL at a random place.
    for (const auto& s : prueba::SentenciasDelPrograma()) {
        QString t = s.sql;
        t.insert(std::uniform_int_distribution<qsizetype>(0, t.size())(azar), nulo);
        todos.push_back(t);
    }
    for (const QString& t : todos) {
        SCOPED_TRACE(QString(t).replace(nulo, QStringLiteral("\\0")).toStdString());
        Recordset rs;
        if (!da->AbrirConsulta(t, rs)) EXPECT_FALSE(da->UltimoError().Description.isEmpty());
        da->CerrarRecordset(rs);
        if (!da->Ejecutar(t)) EXPECT_FALSE(da->UltimoError().Description.isEmpty());
        Recordset uno;
        ASSERT_TRUE(da->AbrirConsulta(QStringLiteral("SELECT 1 AS UNO"), uno))
            << da->UltimoError().Description.toStdString();
        EXPECT_EQ(uno[0].ComoEntero(), 1);
        da->CerrarRecordset(uno);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, TextoConNulo,
                         ::testing::Values(corvan::prueba::Backend::SQLite, corvan::prueba::Backend::Postgres),
                         [](const auto& i) { return corvan::prueba::NombreBackend(i.param); });

}  // namespace
}  // namespace corvan::dialecto
