// TQ_TAREAS_ENCOMIENDAS on both engines, over a small hand-made set of
// vouchers around March 2026 for units 0001, 0002 and 0003. Each voucher's
// IDCOMPROBANTE says what it tests.

#include <gtest/gtest.h>

#include "BasesPrueba.h"

#include <array>

namespace corvan::demo::prueba {
namespace {

// Commissions are chosen so that COMORIG and COMDEST always differ: a row
// that sums the wrong one shows.
const char* const kFixture = R"SQL(
INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES
  ('0001', 'CASA CENTRAL'), ('0002', 'AGENCIA NORTE'), ('0003', 'AGENCIA SUR');
INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, CONCEPTO) VALUES
  ('F', 'FLETE', 'FLETE'), ('S', 'SEGURO', 'SEGURO'), ('O', 'OTROS', 'OTROS');
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, REMITENTE, DESTINATARIO,
                       NETO, IVA, TOTAL, RETGAN_NRO, RETGAN_NRO_DEST) VALUES
  ('RM',   '0001-PRIMERDIA',      '2026-03-01', '0001', '0002', 'ZCON', 'PEÑA, INÉS', 'D''ANGELO, JUAN', 120, 25.2, 145.2, 0, 0),
  ('FC',   '0001-ULTIMODIA',      '2026-03-31', '0001', '0002', 'ZDST', 'R', 'D', 50, 10.5, 60.5, 0, 0),
  ('TK',   '0001-ANTES',          '2026-02-28', '0001', '0002', 'ZCON', 'R', 'D', 10, 2.1, 12.1, 0, 0),
  ('TK',   '0001-DESPUES',        '2026-04-01', '0001', '0002', 'ZCON', 'R', 'D', 10, 2.1, 12.1, 0, 0),
  ('OPG',  '0001-PAGO',           '2026-03-10', '0001', NULL,   'ZCON', 'R', 'D', 1000, 0, 1000, 0, 0),
  ('PG',   '0001-PAGO2',          '2026-03-11', '0001', NULL,   'ZCTA', 'R', 'D', 500, 0, 500, 0, 0),
  ('RM',   '0001-LIQ7',           '2026-03-12', '0001', '0003', 'ZCON', 'R', 'D', 200, 42, 242, 7, 0),
  ('OPG',  '0001-PAGOLIQ7',       '2026-03-12', '0001', NULL,   'ZCON', 'R', 'D', 300, 0, 300, 7, 0),
  ('RM',   '0002-ZDST',           '2026-03-15', '0002', '0001', 'ZDST', 'R', 'D', 340, 71.4, 411.4, 0, 0),
  ('FC',   '0001-MISMODIA',       '2026-03-15', '0001', '0003', 'ZCTA', 'R', 'D', 80, 16.8, 96.8, 0, 0),
  ('FC',   '0002-ZCON',           '2026-03-16', '0002', '0001', 'ZCON', 'R', 'D', 100, 21, 121, 0, 0),
  ('GF',   '0002-ZDSTLIQ7',       '2026-03-17', '0002', '0001', 'ZDST', 'R', 'D', 60, 12.6, 72.6, 0, 7),
  ('RM',   '0002-OTRODESTINO',    '2026-03-18', '0002', '0003', 'ZDST', 'R', 'D', 70, 14.7, 84.7, 0, 0),
  ('RM',   '0003-LIQ9',           '2026-03-19', '0003', '0001', 'ZDST', 'R', 'D', 90, 18.9, 108.9, 0, 9),
  ('FP',   '0001-SINLINEAS',      '2026-03-20', '0001', '0002', 'ZCON', 'R', 'D', 0, 0, 0, 0, 0),
  ('TKFC', '0001-PROPIOZDST',     '2026-03-21', '0001', '0001', 'ZDST', 'R', 'D', 100, 21, 121, 0, 0),
  ('RM',   '0003-MINUSCULA',      '2026-03-22', '0003', '0001', 'zdst', 'R', 'D', 30, 6.3, 36.3, 0, 0),
  ('RM',   '0001-2025',           '2025-03-05', '0001', '0002', 'ZCON', 'R', 'D', 10, 2.1, 12.1, 0, 0),
  ('RM',   '0001-1969',           '1969-03-10', '0001', '0002', 'ZCON', 'R', 'D', 10, 2.1, 12.1, 0, 0);
INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, CANTIDAD, COSTO, VALORHORA_S_IVA, COMORIG, COMDEST) VALUES
  ('RM',   '0001-PRIMERDIA',   'F', 2, 50, 100, 10, 5),
  ('RM',   '0001-PRIMERDIA',   'S', 1, 20, 20, 2, 0.5),
  ('RM',   '0001-PRIMERDIA',   'O', 1, 0, 0, NULL, NULL),
  ('FC',   '0001-ULTIMODIA',   'O', 1, 50, 50, 1.5, 0.25),
  ('TK',   '0001-ANTES',       'F', 1, 10, 10, 1, 0.5),
  ('TK',   '0001-DESPUES',     'F', 1, 10, 10, 1, 0.5),
  ('OPG',  '0001-PAGO',        'O', 1, 1000, 1000, 0, 0),
  ('PG',   '0001-PAGO2',       'O', 1, 500, 500, 0, 0),
  ('RM',   '0001-LIQ7',        'F', 1, 200, 200, 20, 10),
  ('OPG',  '0001-PAGOLIQ7',    'O', 1, 300, 300, 0, 0),
  ('RM',   '0002-ZDST',        'F', 3, 100, 300, 30, 15),
  ('RM',   '0002-ZDST',        'O', 1, 40, 40, 4, 2.25),
  ('FC',   '0001-MISMODIA',    'S', 1, 80, 80, 8, 4),
  ('FC',   '0002-ZCON',        'F', 1, 100, 100, 10, 5),
  ('GF',   '0002-ZDSTLIQ7',    'F', 1, 60, 60, 6, 3),
  ('RM',   '0002-OTRODESTINO', 'F', 1, 70, 70, 7, 3.5),
  ('RM',   '0003-LIQ9',        'F', 1, 90, 90, 9, 4.5),
  ('TKFC', '0001-PROPIOZDST',  'F', 1, 100, 100, 10, 5),
  ('RM',   '0003-MINUSCULA',   'O', 1, 30, 30, 3, 1.5),
  ('RM',   '0001-2025',        'F', 1, 10, 10, 1, 0.5),
  ('RM',   '0001-1969',        'F', 1, 10, 10, 1, 0.5);
)SQL";

// One expected row: amounts in ten-thousandths.
struct Esperado {
    // Runs TQ_TAREAS_ENCOMIENDAS through Base::Procedimiento on SQLite and PostgreSQL and compares
    // whole result sets with hand-worked rows. Bases::Una builds both databases once and loads the
    // main schema and kFixture into each. Any failure goes into a shared error string that each
    // test checks before use. Each Caso gives a period, the short-year flag, a unit and a
    // settlement number, plus the rows expected in order. Amounts are held as ten-thousandths from
    // P, so decimals compare exactly. Further tests pin the column names, positions and declared
    // types, and a direct SQL call with mixed date forms.
    const char* tc;
    const char* id;
    // For 0001-PRIMERDIA the commission is 12: COMORIG 10 + 2, with the NULL line adding nothing.
    qint64 comision, flete, seguro, otros;
};

// Rounds half away from zero before truncating, because products of decimal values in binary can
// land a hair below the whole number. With the 0.5 added, 25.2 × 10000 still becomes 252000.
constexpr qint64 P(double pesos) { return static_cast<qint64>(pesos * 10000 + (pesos >= 0 ? 0.5 : -0.5)); }

// A liquidacion of "0" asks for the period being prepared. Any other number asks for that recorded
// settlement, and the dates play no part, as the 2000 dates of the settlement-7 case show.
struct Caso {
    const char* nombre;
    QDate desde, hasta;
    bool anioCorto;
    const char* unidad;
    const char* liquidacion;
    std::vector<Esperado> filas;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

// 0002-ZDST appears because 0001 delivered it, so it sums COMDEST: 15 + 2.25 = 17.25. The unit's
// own vouchers sum COMORIG. Rows run by FECHA, and the check keeps 0001-MISMODIA before 0002-ZDST
// on the same day.
const std::vector<Esperado> kMarzoUnidad1 = {
    {"RM", "0001-PRIMERDIA", P(12), P(100), P(20), 0},
    {"FC", "0001-MISMODIA", P(8), 0, P(80), 0},
    {"RM", "0002-ZDST", P(17.25), P(300), 0, P(40)},
    {"FP", "0001-SINLINEAS", 0, 0, 0, 0},
    {"TKFC", "0001-PROPIOZDST", P(10), P(100), 0, 0},
    {"RM", "0003-MINUSCULA", P(1.5), 0, 0, P(30)},
    {"FC", "0001-ULTIMODIA", P(1.5), 0, 0, P(50)},
};

const QDate k1Mar(2026, 3, 1), k31Mar(2026, 3, 31);

// The one-day cases take the list's first and last rows, so both bounds of the period are
// inclusive. Seen from 0002, 0001-ULTIMODIA carries COMDEST 0.25 because 0001 issued it as ZDST to
// 0002. 0003-LIQ9 gives COMDEST 4.5 to units 0001 and 0003 alike because its 9 sits in
// RETGAN_NRO_DEST. An unknown unit or settlement must give an empty table, not an error.
const std::vector<Caso> kCasos = {
    // Own unsettled vouchers of the period and other units' ZDST vouchers the
    // unit delivered; not payment vouchers, settled ones, the days around the
    // period, other units' non-ZDST vouchers or ZDST vouchers another unit
    // delivered. A voucher issued and delivered by the unit appears once.
    {"marzo_en_preparacion_anio_largo", k1Mar, k31Mar, false, "0001", "0", kMarzoUnidad1},
    {"marzo_en_preparacion_anio_corto", k1Mar, k31Mar, true, "0001", "0", kMarzoUnidad1},
    {"solo_el_primer_dia", k1Mar, k1Mar, false, "0001", "0", {kMarzoUnidad1.front()}},
    {"solo_el_ultimo_dia", k31Mar, k31Mar, true, "0001", "0", {kMarzoUnidad1.back()}},
    {"anio_corto_25_es_2025", QDate(2025, 3, 1), QDate(2025, 3, 31), true, "0001", "0",
     {{"RM", "0001-2025", P(1), P(10), 0, 0}}},
    {"anio_corto_69_es_1969", QDate(1969, 3, 1), QDate(1969, 3, 31), true, "0001", "0",
     {{"RM", "0001-1969", P(1), P(10), 0, 0}}},
    // The unit that issued a ZDST voucher still settles its own part once
    // the delivering unit settled it (0002-ZDSTLIQ7 carries 7 as the
    // delivering unit's settlement only); it sees its own vouchers with
    // COMORIG and the ZDST one it delivers with COMDEST.
    {"otra_unidad_en_preparacion", k1Mar, k31Mar, false, "0002", "0",
     {{"RM", "0002-ZDST", P(34), P(300), 0, P(40)},
      {"FC", "0002-ZCON", P(10), P(100), 0, 0},
      {"GF", "0002-ZDSTLIQ7", P(6), P(60), 0, 0},
      {"RM", "0002-OTRODESTINO", P(7), P(70), 0, 0},
      {"FC", "0001-ULTIMODIA", P(0.25), 0, 0, P(50)}}},
    {"unidad_sin_comprobantes", k1Mar, k31Mar, false, "0004", "0", {}},
    // A recorded settlement: its vouchers whatever the dates, without payment
    // vouchers; COMORIG where it carries the number as the issuing unit's
    // settlement, COMDEST where as the delivering unit's.
    {"liquidacion_7_sin_importar_fechas", QDate(2000, 1, 1), QDate(2000, 1, 2), false, "0001", "7",
     {{"RM", "0001-LIQ7", P(20), P(200), 0, 0}, {"GF", "0002-ZDSTLIQ7", P(3), P(60), 0, 0}}},
    {"liquidacion_9_vista_por_quien_entrego", k1Mar, k31Mar, false, "0001", "9",
     {{"RM", "0003-LIQ9", P(4.5), P(90), 0, 0}}},
    {"liquidacion_9_vista_desde_otra_unidad", k1Mar, k31Mar, false, "0003", "9",
     {{"RM", "0003-LIQ9", P(4.5), P(90), 0, 0}}},
    {"liquidacion_inexistente", k1Mar, k31Mar, false, "0001", "55", {}},
};

// The two engines with the fixture loaded, once for the whole suite.
class Bases {
public:
    // A function-local static, so the databases are built at most once, on first use, even with
    // threads. The object is heap-allocated and its deletion handed to LiberarAlFinal.
    static Bases& Una() {
        static Bases* b = [] {
            auto* nuevas = new Bases;
            LiberarAlFinal([nuevas] { delete nuevas; });
            return nuevas;
        }();
        return *b;
    }
    // Gives null for an engine whose setup failed; every caller checks error first.
    Base* De(Motor m) { return m == Motor::SQLite ? sqlite_.get() : postgres_.get(); }
    // Holds one line per failed engine; empty means both databases are ready.
    QString error;

private:
    // Each engine goes through create, schema, open and fixture, and the chain stops at the first
    // failing step. The continue skips the assignment, leaving that engine null while the other is
    // still tried.
    Bases() {
        for (Motor m : {Motor::SQLite, Motor::Postgres}) {
            auto& temporal = m == Motor::SQLite ? tSqlite_ : tPostgres_;
            temporal = std::make_unique<BaseTemporal>(m, QStringLiteral("demo_proc"));
            QString e;
            std::unique_ptr<Base> base;
            if (!temporal->Crear(&e) || !temporal->CargarEsquema(Esquema::Principal, &e) ||
                !(base = temporal->Abrir(&e)) || !base->Ejecutar(QString::fromUtf8(kFixture), &e)) {
                error += QStringLiteral("%1: %2\n").arg(QLatin1String(NombreMotor(m)), e);
                continue;
            }
            (m == Motor::SQLite ? sqlite_ : postgres_) = std::move(base);
        }
    }
    // Declared before the connections, so C++ destroys them after sqlite_ and postgres_ and no
    // connection outlives its database holder.
    std::unique_ptr<BaseTemporal> tSqlite_, tPostgres_;
    std::unique_ptr<Base> sqlite_, postgres_;
};

class Procedimiento : public ::testing::TestWithParam<std::tuple<Motor, Caso>> {
protected:
    // Stops each test early with the setup errors when either engine is not ready.
    void SetUp() override { ASSERT_TRUE(Bases::Una().error.isEmpty()) << Bases::Una().error.toStdString(); }
};

TEST_P(Procedimiento, DevuelveLosComprobantesDeLaLiquidacion) {
    const auto& [motor, caso] = GetParam();
    Base* base = Bases::Una().De(motor);
    Tabla t;
    QString error;
    ASSERT_TRUE(base->Procedimiento(caso.desde, caso.hasta, caso.anioCorto, QString::fromLatin1(caso.unidad),
                                    QString::fromLatin1(caso.liquidacion), &t, &error))
        << error.toStdString();

    std::vector<std::string> obtenidos, esperados;
    // Both sides become one text line per row, so a single comparison checks count, order and
    // every amount and prints all rows on mismatch.
    for (size_t i = 0; i < t.filas.size(); ++i)
        obtenidos.push_back(QStringLiteral("%1 %2 com=%3 flete=%4 seguro=%5 otros=%6")
                                .arg(t.Valor(i, QStringLiteral("TC")), t.Valor(i, QStringLiteral("IDCOMPROBANTE")))
                                .arg(Diezmilesimos(t.Valor(i, QStringLiteral("COMISION"))))
                                .arg(Diezmilesimos(t.Valor(i, QStringLiteral("T_FLETE"))))
                                .arg(Diezmilesimos(t.Valor(i, QStringLiteral("T_SEGURO"))))
                                .arg(Diezmilesimos(t.Valor(i, QStringLiteral("T_OTROS"))))
                                .toStdString());
    for (const Esperado& e : caso.filas)
        esperados.push_back(QStringLiteral("%1 %2 com=%3 flete=%4 seguro=%5 otros=%6")
                                .arg(QLatin1String(e.tc), QLatin1String(e.id))
                                .arg(e.comision)
                                .arg(e.flete)
                                .arg(e.seguro)
                                .arg(e.otros)
                                .toStdString());
    EXPECT_EQ(obtenidos, esperados);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Procedimiento, ::testing::Combine(::testing::Values(Motor::SQLite, Motor::Postgres), ::testing::ValuesIn(kCasos)),
    [](const ::testing::TestParamInfo<Procedimiento::ParamType>& info) {
        // Names come out as the engine name, an underscore and the case name, so each engine-case
        // pair is unique.
        return std::string(NombreMotor(std::get<0>(info.param))) + "_" + std::get<1>(info.param).nombre;
    });

class ProcedimientoColumnas : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override { ASSERT_TRUE(Bases::Una().error.isEmpty()) << Bases::Una().error.toStdString(); }
};

// The screen finds columns by name and places its totals by position.
TEST_P(ProcedimientoColumnas, NombresOrdenYValoresDeUnaFila) {
    Base* base = Bases::Una().De(GetParam());
    Tabla t;
    QString error;
    // A one-day period at the start of March gives exactly 0001-PRIMERDIA.
    ASSERT_TRUE(base->Procedimiento(k1Mar, k1Mar, false, QStringLiteral("0001"), QStringLiteral("0"), &t, &error))
        << error.toStdString();
    // The fifteen names in the order the screen depends on.
    const QStringList esperadas = {
        QStringLiteral("FECHA"),    QStringLiteral("UNEGOCIO"),  QStringLiteral("TC"),
        QStringLiteral("IDCOMPROBANTE"), QStringLiteral("CVTA"), QStringLiteral("UNEGOCIO_DESTINO"),
        QStringLiteral("REMITENTE"), QStringLiteral("DESTINATARIO"), QStringLiteral("NETO"),
        QStringLiteral("IVA"),      QStringLiteral("TOTAL"),     QStringLiteral("COMISION"),
        QStringLiteral("T_FLETE"),  QStringLiteral("T_SEGURO"),  QStringLiteral("T_OTROS")};
    EXPECT_EQ(t.columnas, esperadas);
    ASSERT_EQ(t.filas.size(), 1u);
    const QStringList& f = t.filas[0];
    ASSERT_EQ(f.size(), 15);
    EXPECT_EQ(f[0], QStringLiteral("2026-03-01"));
    // Columns 1 to 7 as text, including the accented letters and the apostrophe written doubled in
    // the fixture.
    EXPECT_EQ(f.mid(1, 7), (QStringList{QStringLiteral("0001"), QStringLiteral("RM"), QStringLiteral("0001-PRIMERDIA"),
                                        QStringLiteral("ZCON"), QStringLiteral("0002"), QStringLiteral("PEÑA, INÉS"),
                                        QStringLiteral("D'ANGELO, JUAN")}));
    // NETO, IVA and TOTAL are compared as ten-thousandths, so any text form the engine uses for
    // decimals still matches.
    EXPECT_EQ(Diezmilesimos(f[8]), P(120));
    EXPECT_EQ(Diezmilesimos(f[9]), P(25.2));
    EXPECT_EQ(Diezmilesimos(f[10]), P(145.2));
}

// The data layer derives field types from what the engine declares: the
// date column must come out as a date and the voucher amounts as decimals.
TEST_P(ProcedimientoColumnas, TiposDeclaradosDeFechaEImportes) {
    // One declared type per result column, in the same order as the columns checked above.
    const QStringList tipos = Bases::Una().De(GetParam())->TiposProcedimiento();
    ASSERT_EQ(tipos.size(), 15) << tipos.join(QLatin1Char(',')).toStdString();
    const bool sqlite = GetParam() == Motor::SQLite;
    // Each engine reports the same column in its own form, so the expected strings differ by
    // engine.
    EXPECT_EQ(tipos[0], sqlite ? QStringLiteral("DATE") : QStringLiteral("date"));
    EXPECT_EQ(tipos[1], sqlite ? QStringLiteral("VARCHAR(4)") : QStringLiteral("character varying"));
    for (int i : {8, 9, 10})
        EXPECT_EQ(tipos[i], sqlite ? QStringLiteral("DECIMAL(18,4)") : QStringLiteral("numeric")) << i;
    // The last four columns are checked only on PostgreSQL; on SQLite this test checks columns 0,
    // 1 and 8 to 10.
    if (!sqlite) {
        for (int i = 11; i < 15; ++i) EXPECT_EQ(tipos[i], QStringLiteral("numeric")) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, ProcedimientoColumnas, ::testing::Values(Motor::SQLite, Motor::Postgres),
                         [](const ::testing::TestParamInfo<Motor>& info) { return std::string(NombreMotor(info.param)); });

// The call as the PostgreSQL backend makes it, with the operator's dates
// written in two forms in one call.
TEST(ProcedimientoPostgres, LlamadaConFechasCortasMezcladas) {
    // This test has no fixture SetUp, so it checks the shared setup error itself.
    ASSERT_TRUE(Bases::Una().error.isEmpty()) << Bases::Una().error.toStdString();
    Tabla t;
    QString error;
    // The function is called directly with one four-digit and one two-digit year. The result must
    // match the long-year March call, so '26' has to be read as 2026.
    ASSERT_TRUE(Bases::Una().De(Motor::Postgres)->Consultar(
        QStringLiteral("SELECT * FROM tq_tareas_encomiendas('01/03/2026','31/03/26','0001','0')"), &t, &error))
        << error.toStdString();
    QStringList ids;
    for (size_t i = 0; i < t.filas.size(); ++i) ids << t.Valor(i, QStringLiteral("IDCOMPROBANTE"));
    QStringList esperados;
    for (const Esperado& e : kMarzoUnidad1) esperados << QLatin1String(e.id);
    // Only the voucher ids and their order are compared here; the amounts are left to the
    // parameterised test.
    EXPECT_EQ(ids, esperados);
}

}  // namespace
}  // namespace corvan::demo::prueba
