// The demo data are the same rows for a scale, release after release: tests
// and benchmarks compare figures against them. The expected figures below
// were read with plain SQL (and the digests computed with Python's sqlite3
// and hashlib) from files made by the generator before it wrote the vouchers
// month by month; any change to a voucher, a task line, a commission or a
// settlement shows here.

#include <gtest/gtest.h>

#include "BasesPrueba.h"

#include <QCryptographicHash>
#include <map>
#include <set>

namespace corvan::demo::prueba {
namespace {

// The demo databases these tests read, made once per process.
BaseTemporal* Demo(Motor motor, int escala) {
    // Holds either a made database or the reason it could not be made; a non-empty error is what
    // marks a failure, so the pointer is never checked on its own.
    struct Hecha {
        std::unique_ptr<BaseTemporal> base;
        QString error;
    };
    // One entry per engine and scale, built at most once per process. A failed build is cached
    // too, so later calls report the same failure again without retrying.
    static std::map<std::pair<Motor, int>, Hecha> hechas;
    // The comma expression calls LiberarAlFinal exactly once, on the first call, with a lambda
    // that empties the map and so destroys every cached database.
    static const bool registrado = (LiberarAlFinal([] { hechas.clear(); }), true);
    (void)registrado;
    auto it = hechas.find({motor, escala});
    if (it == hechas.end()) {
        Hecha h;
        h.base = std::make_unique<BaseTemporal>(motor, QStringLiteral("filas"));
        // The steps short-circuit: the schema is loaded only into a created database, and data are
        // generated only after the schema loaded.
        if (!h.base->Crear(&h.error) || !h.base->CargarEsquema(Esquema::Principal, &h.error) ||
            !h.base->GenerarDatos(escala, &h.error)) {
            // A step that fails without a message still gets one, because an empty error is what
            // later marks the database as usable.
            if (h.error.isEmpty()) h.error = QStringLiteral("sin detalle");
        }
        // Stored whether it worked or not, so a failing build is tried only once.
        it = hechas.emplace(std::make_pair(motor, escala), std::move(h)).first;
    }
    if (!it->second.error.isEmpty()) {
        // A non-fatal failure in the running test; the caller gets nullptr and stops with its own
        // ASSERT_TRUE.
        ADD_FAILURE() << "base de demostración: " << it->second.error.toStdString();
        return nullptr;
    }
    return it->second.base.get();
}

// A fresh connection on each call to the shared database. When the database could not be made, its
// failure is already recorded and nullptr comes back. When opening fails, the failure is recorded
// but the null is still returned, so callers must check it.
std::unique_ptr<Base> Abrir(Motor motor, int escala) {
    BaseTemporal* b = Demo(motor, escala);
    if (!b) return nullptr;
    QString error;
    auto base = b->Abrir(&error);
    EXPECT_TRUE(base) << error.toStdString();
    return base;
}

// Records any failure with the SQL text and the engine's message, and then returns whatever `t`
// holds. That is an empty table when the query failed, so the checks that follow fail on their
// own.
Tabla Filas(Base& base, const QString& sql) {
    Tabla t;
    QString error;
    EXPECT_TRUE(base.Consultar(sql, &t, &error)) << sql.toStdString() << "\n" << error.toStdString();
    return t;
}

// The rows of the three tables that grow with the scale: cells joined by
// tabs, nulls as \N, amounts as whole ten-thousandths (SQLite keeps them as
// REAL); per table its name, its number of rows and the rows sorted, joined
// by newlines, all into one SHA-256.
QString Huella(Base& base) {
    // `importes` holds the zero-based positions, within `columnas`, of the amount columns that are
    // turned into ten-thousandths.
    struct Volcado {
        const char* tabla;
        const char* columnas;
        std::set<int> importes;
    };
    // Positions 8 to 10 are NETO, IVA and TOTAL; positions 4 to 8 are CANTIDAD through COMDEST.
    // The settlements table has no amounts.
    static const Volcado kVolcados[] = {
        {"V_MV_CPTE",
         "TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, REMITENTE, DESTINATARIO, NETO, IVA, TOTAL, "
         "RETGAN_NRO, RETGAN_NRO_DEST",
         {8, 9, 10}},
        {"V_MV_CPTETAREAS", "ID, TC, IDCOMPROBANTE, IDTAREA, CANTIDAD, COSTO, VALORHORA_S_IVA, COMORIG, COMDEST",
         {4, 5, 6, 7, 8}},
        {"V_MV_CORVAN", "ID, LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO", {}},
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const Volcado& v : kVolcados) {
        // There is no ORDER BY, because the rows are sorted before hashing, as described above.
        const Tabla t = Filas(base, QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(v.columnas),
                                                                              QLatin1String(v.tabla)));
        const QStringList filas = FilasComoTexto(t, v.importes);
        // The table name and row count go in before the rows, so rows that moved from one table to
        // another would still change the digest.
        hash.addData(QByteArray(v.tabla));
        hash.addData(QByteArray::number(static_cast<qlonglong>(filas.size())));
        hash.addData(filas.join(QLatin1Char('\n')).toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}

class FilasDemo : public ::testing::TestWithParam<Motor> {};

TEST_P(FilasDemo, EscalaUnoFilaPorFila) {
    auto base = Abrir(GetParam(), 1);
    ASSERT_TRUE(base);
    // Any change to a cell of the three tables changes this digest; the expected value was
    // computed as the head comment describes.
    EXPECT_EQ(Huella(*base), QStringLiteral("1bc05eec386814d4600e05466da4b04a38f36386689285e51c24c8070e98283d"));
}

TEST_P(FilasDemo, EscalaUnoComprobantesPorMesEImportes) {
    auto base = Abrir(GetParam(), 1);
    ASSERT_TRUE(base);
    std::map<QString, int> porMes;
    for (const QStringList& f : Filas(*base, QStringLiteral("SELECT FECHA FROM V_MV_CPTE")).filas)
        ++porMes[f[0].mid(5, 2)];
    // The twelve counts add up to 1000: 86+74+98+66+76+90+94+70+93+81+71+101. That is the voucher
    // count checked just below.
    const std::map<QString, int> esperado = {
        {QStringLiteral("01"), 86}, {QStringLiteral("02"), 74}, {QStringLiteral("03"), 98},
        {QStringLiteral("04"), 66}, {QStringLiteral("05"), 76}, {QStringLiteral("06"), 90},
        {QStringLiteral("07"), 94}, {QStringLiteral("08"), 70}, {QStringLiteral("09"), 93},
        {QStringLiteral("10"), 81}, {QStringLiteral("11"), 71}, {QStringLiteral("12"), 101},
    };
    EXPECT_EQ(porMes, esperado);

    const Tabla c = Filas(*base, QStringLiteral("SELECT COUNT(*), SUM(NETO), SUM(IVA), SUM(TOTAL), "
                                                "SUM(CASE WHEN RETGAN_NRO <> 0 THEN 1 ELSE 0 END), "
                                                "SUM(CASE WHEN RETGAN_NRO_DEST <> 0 THEN 1 ELSE 0 END) FROM V_MV_CPTE"));
    ASSERT_EQ(c.filas.size(), 1u);
    EXPECT_EQ(c.filas[0][0], QStringLiteral("1000"));
    // 251373089900 ten-thousandths are 25,137,308.99. Adding IVA, 251373089900 + 27422530700 =
    // 278795620600, the TOTAL expected two lines down.
    EXPECT_EQ(Diezmilesimos(c.filas[0][1]), 251373089900);
    EXPECT_EQ(Diezmilesimos(c.filas[0][2]), 27422530700);
    EXPECT_EQ(Diezmilesimos(c.filas[0][3]), 278795620600);
    // Vouchers stamped as issuing unit (105) and as delivering unit (35). These are also the sums
    // of the last two columns in the settlements test.
    EXPECT_EQ(c.filas[0][4], QStringLiteral("105"));
    EXPECT_EQ(c.filas[0][5], QStringLiteral("35"));

    const Tabla l = Filas(*base, QStringLiteral("SELECT COUNT(*), MAX(ID), SUM(CANTIDAD), SUM(VALORHORA_S_IVA), "
                                                "SUM(COMORIG), SUM(COMDEST) FROM V_MV_CPTETAREAS"));
    ASSERT_EQ(l.filas.size(), 1u);
    EXPECT_EQ(l.filas[0][0], QStringLiteral("2872"));
    // MAX(ID) equals COUNT(*), which is what ids numbered from one without gaps would give.
    EXPECT_EQ(l.filas[0][1], QStringLiteral("2872"));
    // 75200000 ten-thousandths are 7520 units in all.
    EXPECT_EQ(Diezmilesimos(l.filas[0][2]), 75200000);
    // Equal to the sum of NETO above, because each voucher's net is the sum of its lines.
    EXPECT_EQ(Diezmilesimos(l.filas[0][3]), 251373089900);
    EXPECT_EQ(Diezmilesimos(l.filas[0][4]), 1596786429);
    EXPECT_EQ(Diezmilesimos(l.filas[0][5]), 676923859);
}

TEST_P(FilasDemo, EscalaUnoPrimerComprobanteYSuPrimeraLinea) {
    auto base = Abrir(GetParam(), 1);
    ASSERT_TRUE(base);
    const Tabla c = Filas(*base, QStringLiteral("SELECT FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, REMITENTE, "
                                                "DESTINATARIO, NETO, IVA, TOTAL, RETGAN_NRO, RETGAN_NRO_DEST "
                                                "FROM V_MV_CPTE WHERE TC = 'RM' AND IDCOMPROBANTE = '0004-00000001'"));
    ASSERT_EQ(c.filas.size(), 1u);
    const QStringList& f = c.filas[0];
    EXPECT_EQ(f.mid(0, 6), (QStringList{QStringLiteral("2026-01-01"), QStringLiteral("0004"), QStringLiteral("0005"),
                                        QStringLiteral("ZCON"), QStringLiteral("HERRERA, PATRICIA"),
                                        QStringLiteral("ÓPTICA VISIÓN")}));
    // A net of 3042.46 and IVA of 638.92, which is 3042.46 × 0.21 = 638.9166 rounded to the cent,
    // give a total of 3681.38 (36813800).
    EXPECT_EQ(Diezmilesimos(f[6]), 30424600);
    EXPECT_EQ(Diezmilesimos(f[7]), 6389200);
    EXPECT_EQ(Diezmilesimos(f[8]), 36813800);
    // Stamped by settlement number 4 as the issuing unit; never settled as the delivering one.
    EXPECT_EQ(f[9], QStringLiteral("4"));
    EXPECT_EQ(f[10], QStringLiteral("0"));

    const Tabla l = Filas(*base, QStringLiteral("SELECT TC, IDCOMPROBANTE, IDTAREA, CANTIDAD, COSTO, VALORHORA_S_IVA, "
                                                "COMORIG, COMDEST FROM V_MV_CPTETAREAS WHERE ID = 1"));
    ASSERT_EQ(l.filas.size(), 1u);
    EXPECT_EQ(l.filas[0].mid(0, 3), (QStringList{QStringLiteral("RM"), QStringLiteral("0004-00000001"),
                                                 QStringLiteral("FLE03")}));
    // A quantity of one (10000), so COSTO and VALORHORA_S_IVA are the same 1129.88.
    EXPECT_EQ(Diezmilesimos(l.filas[0][3]), 10000);
    EXPECT_EQ(Diezmilesimos(l.filas[0][4]), 11298800);
    EXPECT_EQ(Diezmilesimos(l.filas[0][5]), 11298800);
    // Commissions are kept to four decimals: 140.3904 for the issuer and 70.1952 for the
    // deliverer.
    EXPECT_EQ(Diezmilesimos(l.filas[0][6]), 1403904);
    EXPECT_EQ(Diezmilesimos(l.filas[0][7]), 701952);
}

// Numbers in order, each with its date, user and unit, and the vouchers it
// stamped as the issuing unit and as the delivering one.
TEST_P(FilasDemo, EscalaUnoLiquidaciones) {
    auto base = Abrir(GetParam(), 1);
    ASSERT_TRUE(base);
    const Tabla t = Filas(*base, QStringLiteral(
                                     "SELECT v.ID, v.LIQUIDACION, v.FECHA, v.USUARIO, v.UNEGOCIO, "
                                     "(SELECT COUNT(*) FROM V_MV_CPTE c WHERE c.RETGAN_NRO = v.LIQUIDACION), "
                                     "(SELECT COUNT(*) FROM V_MV_CPTE c WHERE c.RETGAN_NRO_DEST = v.LIQUIDACION) "
                                     "FROM V_MV_CORVAN v ORDER BY v.ID"));
    QStringList filas;
    // Joining each row with '|' makes one string per row, so a mismatch prints whole rows.
    for (const QStringList& f : t.filas) filas << f.join(QLatin1Char('|'));
    // The last two fields add up to 105 and 35, the stamped counts checked in the totals test.
    EXPECT_EQ(filas, (QStringList{
                         QStringLiteral("1|1|2026-02-02|SA|0001|15|8"),
                         QStringLiteral("2|2|2026-02-02|OPERADOR|0002|7|5"),
                         QStringLiteral("3|3|2026-02-05|MGOMEZ|0003|8|1"),
                         QStringLiteral("4|4|2026-02-05|JPEREZ|0004|6|1"),
                         QStringLiteral("5|5|2026-02-04|LFERNANDEZ|0005|9|1"),
                         QStringLiteral("6|6|2026-02-03|RDANGELO|0006|6|1"),
                         QStringLiteral("7|7|2026-03-03|SA|0001|13|2"),
                         QStringLiteral("8|8|2026-03-05|OPERADOR|0002|6|6"),
                         QStringLiteral("9|9|2026-03-03|MGOMEZ|0003|3|4"),
                         QStringLiteral("10|10|2026-03-04|JPEREZ|0004|4|0"),
                         QStringLiteral("11|11|2026-03-02|LFERNANDEZ|0005|8|0"),
                         QStringLiteral("12|12|2026-04-02|OPERADOR|0002|12|4"),
                         QStringLiteral("13|13|2026-04-03|MGOMEZ|0003|8|2"),
                     }));
}

// Each test above runs once per engine, and the engine's name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(Motores, FilasDemo, ::testing::Values(Motor::SQLite, Motor::Postgres),
                         [](const ::testing::TestParamInfo<Motor>& i) { return std::string(NombreMotor(i.param)); });

// Another seed and three times the vouchers per month.
TEST(FilasDemoSqlite, EscalaTresFilaPorFila) {
    // SQLite only, with its own expected digest.
    auto base = Abrir(Motor::SQLite, 3);
    ASSERT_TRUE(base);
    EXPECT_EQ(Huella(*base), QStringLiteral("783e1055150f84f87b53a638be7b78b8abf0ca38e453c83b965c83f25435909f"));
}

}  // namespace
}  // namespace corvan::demo::prueba
