// The demo data generator: the same rows for the same scale on both engines,
// amounts and settlements consistent with what the program computes, and the
// rows the program's own statements look for.

#include <gtest/gtest.h>

#include "BasesPrueba.h"
#include "DialectoSql.h"

#include <QCryptographicHash>
#include <algorithm>
#include <map>
#include <set>

namespace corvan::demo::prueba {
namespace {

// Every demo table, read with one SELECT valid on both engines; amount
// columns are compared as ten-thousandths, since SQLite returns them as REAL.
struct Volcado {
    // Both the statement that reads the table and part of what is hashed, so any edit to its text
    // changes the digest.
    const char* sql;
    // Zero-based positions, within the SELECT list, of the amount columns.
    std::set<int> importes;
};
const std::vector<Volcado> kVolcados = {
    {"SELECT TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, REMITENTE, DESTINATARIO, NETO, IVA, TOTAL, "
     "RETGAN_NRO FROM V_MV_CPTE",
     {8, 9, 10}},
    {"SELECT ID, TC, IDCOMPROBANTE, IDTAREA, CANTIDAD, COSTO, VALORHORA_S_IVA, COMORIG, COMDEST FROM V_MV_CPTETAREAS",
     {4, 5, 6, 7, 8}},
    {"SELECT ID, LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO FROM V_MV_CORVAN", {}},
    {"SELECT IDTAREA, DESCRIPCION, CONCEPTO, COMISIONPORC, COMISIONIMPORTE, COMISIONPORCDEST, COMISIONIMPORTEDEST, "
     "PORUD FROM V_TA_TAREAS",
     {3, 4, 5, 6}},
    {"SELECT CODIGO, DESCRIPCION FROM V_TA_UNIDADNEGOCIO", {}},
    {"SELECT NOMBRE, UNEGOCIO, NOMBRE_COMPLETO FROM TA_USUARIOS", {}},
    {"SELECT CLAVE, PROCESO, NOMBRE FROM TA_MENU", {}},
    {"SELECT USUARIO, TAREA FROM TA_TAREAS", {}},
    {"SELECT CLAVE, VALOR, VALORAUX, GRUPO FROM TA_CONFIGURACION", {}},
    {"SELECT IDCAJAS, DESCRIPCION FROM V_TA_CAJAS", {}},
};

// A digest of every row of every table, rows sorted, so that the engines'
// own orders do not matter.
QString Huella(Base& base, QString* error) {
    // Each statement's text, its row count and its sorted rows feed one SHA-256. Two databases
    // match only when every table has the same rows.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const Volcado& v : kVolcados) {
        Tabla t;
        // Returns an empty string on the first failing query, with `error` set; callers treat
        // empty as failure.
        if (!base.Consultar(QString::fromLatin1(v.sql), &t, error)) return {};
        const QStringList filas = FilasComoTexto(t, v.importes);
        hash.addData(QByteArray(v.sql));
        // The count is hashed as decimal text, so a table that is empty still adds "0".
        hash.addData(QString::number(filas.size()).toUtf8());
        hash.addData(filas.join(QLatin1Char('\n')).toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The demo databases the tests read: scale 1 twice on SQLite and once on
// PostgreSQL, scale 2 on SQLite, and a statistics database on each engine.
enum class Demo { SqliteA, SqliteB, Postgres, SqliteEscala2, EstadisticasSqlite, EstadisticasPostgres };

// The database `d`, made the first time a test of this process asks for it;
// nullptr, with a test failure, when it could not be made.
BaseTemporal* Obtener(Demo d) {
    // A non-empty error marks a failed build; the pointer alone is not checked.
    struct Hecha {
        std::unique_ptr<BaseTemporal> base;
        QString error;
    };
    // Each kind is built at most once per process, and a failed build is cached so later calls do
    // not retry it. The static flag below calls LiberarAlFinal once with a lambda that empties the
    // map.
    static std::map<Demo, Hecha> hechas;
    static const bool registrado = (LiberarAlFinal([] { hechas.clear(); }), true);
    (void)registrado;
    auto it = hechas.find(d);
    if (it == hechas.end()) {
        // SqliteA and SqliteB are two databases generated independently with the same settings;
        // comparing their digests checks that generation repeats itself.
        const bool sqlite = d == Demo::SqliteA || d == Demo::SqliteB || d == Demo::SqliteEscala2 ||
                            d == Demo::EstadisticasSqlite;
        const bool estadisticas = d == Demo::EstadisticasSqlite || d == Demo::EstadisticasPostgres;
        Hecha h;
        h.base = std::make_unique<BaseTemporal>(sqlite ? Motor::SQLite : Motor::Postgres,
                                                estadisticas ? QStringLiteral("TQ_ESTADISTICAS") : QStringLiteral("demo"));
        const bool ok = h.base->Crear(&h.error) &&
                        h.base->CargarEsquema(estadisticas ? Esquema::Estadisticas : Esquema::Principal, &h.error) &&
                        (estadisticas ? h.base->GenerarEstadisticas(&h.error)
                                      : h.base->GenerarDatos(d == Demo::SqliteEscala2 ? 2 : 1, &h.error));
        // A failure without a message gets one, because an empty error is what marks success.
        if (!ok && h.error.isEmpty()) h.error = QStringLiteral("sin detalle");
        it = hechas.emplace(d, std::move(h)).first;
    }
    if (!it->second.error.isEmpty()) {
        ADD_FAILURE() << "base de demostración: " << it->second.error.toStdString();
        return nullptr;
    }
    return it->second.base.get();
}

// The main scale-1 database of an engine. On SQLite this is SqliteA, the copy that the refusal
// test reloads into.
BaseTemporal* Principal(Motor m) { return Obtener(m == Motor::SQLite ? Demo::SqliteA : Demo::Postgres); }
BaseTemporal* Estadisticas(Motor m) {
    return Obtener(m == Motor::SQLite ? Demo::EstadisticasSqlite : Demo::EstadisticasPostgres);
}

// nullptr when the database could not be made, with the failure already recorded. A failed open is
// also recorded, but the null is still returned, so callers ASSERT on it.
std::unique_ptr<Base> Abrir(BaseTemporal* b) {
    if (!b) return nullptr;
    QString error;
    auto base = b->Abrir(&error);
    EXPECT_TRUE(base) << error.toStdString();
    return base;
}

TEST(Generador, LaMismaEscalaDaLasMismasFilasEnAmbosMotores) {
    QString error;
    auto a = Abrir(Obtener(Demo::SqliteA)), b = Abrir(Obtener(Demo::SqliteB)), pg = Abrir(Obtener(Demo::Postgres));
    ASSERT_TRUE(a && b && pg);
    const QString huellaA = Huella(*a, &error);
    // An empty digest means a query failed, and `error` tells which.
    ASSERT_FALSE(huellaA.isEmpty()) << error.toStdString();
    EXPECT_EQ(Huella(*b, &error), huellaA) << error.toStdString();
    // The PostgreSQL digest must equal SQLite's. This holds only because amounts are hashed as
    // ten-thousandths and rows are sorted.
    EXPECT_EQ(Huella(*pg, &error), huellaA) << error.toStdString();
}

TEST(Generador, MilComprobantesPorUnidadDeEscala) {
    auto uno = Abrir(Obtener(Demo::SqliteA)), dos = Abrir(Obtener(Demo::SqliteEscala2));
    ASSERT_TRUE(uno && dos);
    // Scale 1 gives 1000 vouchers and scale 2 gives 2000.
    EXPECT_EQ(UnValor(*uno, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringLiteral("1000"));
    EXPECT_EQ(UnValor(*dos, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringLiteral("2000"));
    QString error;
    // The two scales must produce different rows, not just more of them.
    EXPECT_NE(Huella(*uno, &error), Huella(*dos, &error));
}

// The vendors and the accounts' additional data the datasheet's actions
// assign: the same small set on both engines, every account's vendor a
// vendor of the table.
TEST(Generador, VendedoresYCuentasEnAmbosMotores) {
    auto a = Abrir(Obtener(Demo::SqliteA)), pg = Abrir(Obtener(Demo::Postgres));
    ASSERT_TRUE(a && pg);
    for (Base* b : {a.get(), pg.get()}) {
        EXPECT_EQ(UnValor(*b, QStringLiteral("SELECT COUNT(*) FROM V_TA_VENDEDORES")), QStringLiteral("4"));
        EXPECT_EQ(UnValor(*b, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTASADIC")), QStringLiteral("24"));
        EXPECT_EQ(UnValor(*b, QStringLiteral("SELECT COUNT(*) FROM MA_CUENTASADIC a WHERE NOT EXISTS (SELECT 1 FROM "
                                             "V_TA_VENDEDORES v WHERE v.CODIGO = a.IDVENDEDOR)")),
                  QStringLiteral("0"));
        // Every account row must point to one of the four vendors, and the accounts spread over
        // five zones.
        EXPECT_EQ(UnValor(*b, QStringLiteral("SELECT COUNT(DISTINCT ZONA) FROM MA_CUENTASADIC")), QStringLiteral("5"));
    }
}

// A second load into a database that already has vouchers is refused as a
// whole: nothing is added.
class GeneradorSobreBaseConDatos : public ::testing::TestWithParam<Motor> {};

TEST_P(GeneradorSobreBaseConDatos, RehusaYNoAgregaNada) {
    // This is the shared database other tests read, so the refused load must leave it untouched,
    // or they would see extra rows.
    BaseTemporal* temporal = Principal(GetParam());
    auto base = Abrir(temporal);
    ASSERT_TRUE(base);
    const QString antes = UnValor(*base, QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO"));
    QString error;
    // The load must fail, and its message must mention the vouchers already present.
    EXPECT_FALSE(temporal->GenerarDatos(1, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("comprobantes"))) << error.toStdString();
    // The business units are counted before and after: an unchanged count shows the refusal added
    // nothing, not even the reference tables.
    EXPECT_EQ(UnValor(*base, QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO")), antes);
}

INSTANTIATE_TEST_SUITE_P(Motores, GeneradorSobreBaseConDatos, ::testing::Values(Motor::SQLite, Motor::Postgres),
                         [](const ::testing::TestParamInfo<Motor>& i) { return std::string(NombreMotor(i.param)); });

// The PostgreSQL load sets its foreign keys aside and restores them; they
// must hold afterwards.
TEST(GeneradorPostgres, LasClavesForaneasSiguenVigentes) {
    auto pg = Abrir(Obtener(Demo::Postgres));
    ASSERT_TRUE(pg);
    QString error;
    // Refers to a voucher that does not exist.
    EXPECT_FALSE(pg->Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA) "
                                             "VALUES ('RM', 'NO-EXISTE', 'FLE01')"),
                              &error));
    // Matches the wording of PostgreSQL's foreign key violation message.
    EXPECT_TRUE(error.contains(QStringLiteral("foreign key"))) << error.toStdString();
    // An existing voucher but a task that does not exist, so the task reference is checked as well
    // as the voucher one.
    EXPECT_FALSE(pg->Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA) "
                                             "SELECT TC, IDCOMPROBANTE, 'NO-EXISTE' FROM V_MV_CPTE LIMIT 1"),
                              &error));
    EXPECT_TRUE(error.contains(QStringLiteral("foreign key"))) << error.toStdString();
}

// Consistency of the generated rows, checked with PostgreSQL's exact
// arithmetic (the rows are the same on SQLite, see above). Each query counts
// what is wrong, or what must be there.
struct Regla {
    // Used as the parameter name of the test, so it must contain only letters, digits and
    // underscores.
    const char* nombre;
    const char* sql;
    // Cero passes on zero, MasDeCero on any positive count, and Igual on exactly `valor`.
    enum { Cero, MasDeCero, Igual } esperado;
    // Read only when `esperado` is Igual.
    int valor = 0;
};

// Units and months that a recorded settlement covers, as the unit that issued
// the vouchers (origen) and as the one that delivered them (destino).
#define MESES_LIQUIDADOS                                                                                      \
    "WITH liquidados AS (SELECT DISTINCT v.unegocio, date_trunc('month', c.fecha) AS mes "                   \
    "  FROM v_mv_corvan v JOIN v_mv_cpte c ON c.retgan_nro = v.liquidacion AND c.unegocio = v.unegocio), " \
    "lineas AS (SELECT l.*, c.unegocio, c.unegocio_destino, date_trunc('month', c.fecha) AS mes, "           \
    "  t.comisionporc, t.comisionimporte, t.comisionporcdest, t.comisionimportedest, t.porud "               \
    "  FROM v_mv_cptetareas l JOIN v_mv_cpte c USING (tc, idcomprobante) JOIN v_ta_tareas t USING (idtarea)) "

// The commission of one line. The percentage part is round(base × porc / 100, 4), counted only
// when both are positive. The fixed amount is added once, or times the quantity when porud is 1.
// Example: a base of 1000, 5 percent, a fixed 10, porud 1 and a quantity of 3 give 50.0000 + 30 =
// 80. A null percentage or amount fails its "> 0" test and adds 0, and a null porud takes the
// once-only branch.
#define FORMULA(porc, importe)                                                                               \
    "(CASE WHEN " porc " > 0 AND valorhora_s_iva > 0 THEN round(valorhora_s_iva * " porc " / 100, 4) ELSE 0 " \
    "END + CASE WHEN " importe " > 0 THEN CASE WHEN porud = 1 THEN " importe " * cantidad ELSE " importe      \
    " END ELSE 0 END)"

// The SQL uses PostgreSQL-only syntax (date_trunc, ::int casts, row values), which is why these
// rules run only on the PostgreSQL database.
const std::vector<Regla> kReglas = {
    {"neto_es_la_suma_de_sus_lineas",
     "SELECT count(*) FROM v_mv_cpte c WHERE c.neto <> (SELECT coalesce(sum(valorhora_s_iva), 0) "
     "FROM v_mv_cptetareas l WHERE l.tc = c.tc AND l.idcomprobante = c.idcomprobante)",
     Regla::Cero},
    {"cada_linea_es_cantidad_por_precio",
     "SELECT count(*) FROM v_mv_cptetareas WHERE valorhora_s_iva <> cantidad * costo", Regla::Cero},
    {"iva_es_el_21_por_ciento_al_centavo",
     "SELECT count(*) FROM v_mv_cpte WHERE tc NOT IN ('OPG', 'PG') AND iva <> round(neto * 0.21, 2)", Regla::Cero},
    {"los_pagos_no_llevan_iva", "SELECT count(*) FROM v_mv_cpte WHERE tc IN ('OPG', 'PG') AND iva <> 0", Regla::Cero},
    {"total_es_neto_mas_iva", "SELECT count(*) FROM v_mv_cpte WHERE total <> neto + iva", Regla::Cero},
    {"importes_al_centavo",
     "SELECT (SELECT count(*) FROM v_mv_cpte WHERE neto <> round(neto, 2) OR iva <> round(iva, 2)) + "
     "(SELECT count(*) FROM v_mv_cptetareas WHERE costo <> round(costo, 2))",
     Regla::Cero},
    {"de_una_a_cinco_lineas",
     "SELECT count(*) FROM v_mv_cpte c WHERE (SELECT count(*) FROM v_mv_cptetareas l "
     "WHERE l.tc = c.tc AND l.idcomprobante = c.idcomprobante) NOT BETWEEN 1 AND 5",
     Regla::Cero},
    {"un_anio_de_comprobantes",
     "SELECT count(DISTINCT extract(month FROM fecha)) FROM v_mv_cpte WHERE fecha BETWEEN '2026-01-01' AND '2026-12-31'",
     Regla::Igual, 12},
    {"fechas_fuera_del_anio", "SELECT count(*) FROM v_mv_cpte WHERE fecha NOT BETWEEN '2026-01-01' AND '2026-12-31'",
     Regla::Cero},
    {"todos_los_tipos", "SELECT count(DISTINCT tc) FROM v_mv_cpte", Regla::Igual, 8},
    {"cada_tipo_con_cada_condicion_de_venta",
     "SELECT count(DISTINCT (tc, cvta)) FROM v_mv_cpte WHERE tc NOT IN ('OPG', 'PG')", Regla::Igual, 18},
    {"doce_unidades_emiten", "SELECT count(DISTINCT unegocio) FROM v_mv_cpte", Regla::Igual, 12},
    {"zdst_que_entrega_otra_unidad",
     "SELECT count(*) FROM v_mv_cpte WHERE cvta = 'ZDST' AND unegocio_destino <> unegocio", Regla::MasDeCero},
    {"zdst_que_entrega_la_misma_unidad",
     "SELECT count(*) FROM v_mv_cpte WHERE cvta = 'ZDST' AND unegocio_destino = unegocio", Regla::MasDeCero},
    {"hay_comprobantes_sin_liquidar", "SELECT count(*) FROM v_mv_cpte WHERE retgan_nro = 0 AND tc NOT IN ('OPG', 'PG')",
     Regla::MasDeCero},
    {"los_pagos_nunca_se_liquidan",
     "SELECT count(*) FROM v_mv_cpte WHERE tc IN ('OPG', 'PG') AND (retgan_nro <> 0 OR retgan_nro_dest <> 0)",
     Regla::Cero},
    {"cada_numero_tiene_su_liquidacion",
     "SELECT count(*) FROM v_mv_cpte c WHERE (retgan_nro <> 0 "
     "AND NOT EXISTS (SELECT 1 FROM v_mv_corvan v WHERE v.liquidacion = c.retgan_nro)) OR (retgan_nro_dest <> 0 "
     "AND NOT EXISTS (SELECT 1 FROM v_mv_corvan v WHERE v.liquidacion = c.retgan_nro_dest))",
     Regla::Cero},
    {"cada_liquidacion_tiene_comprobantes",
     "SELECT count(*) FROM v_mv_corvan v WHERE NOT EXISTS (SELECT 1 FROM v_mv_cpte c "
     "WHERE c.retgan_nro = v.liquidacion OR c.retgan_nro_dest = v.liquidacion)",
     Regla::Cero},
    {"numeros_correlativos_desde_uno", "SELECT count(*) - max(liquidacion) FROM v_mv_corvan", Regla::Cero},
    {"liquidacion_de_una_unidad_y_un_mes",
     "SELECT count(*) FROM (SELECT v.liquidacion FROM v_mv_corvan v JOIN v_mv_cpte c "
     "ON c.retgan_nro = v.liquidacion OR c.retgan_nro_dest = v.liquidacion "
     "GROUP BY v.liquidacion HAVING count(DISTINCT date_trunc('month', c.fecha)) <> 1) x",
     Regla::Cero},
    {"liquidacion_del_emisor_con_sus_propios",
     "SELECT count(*) FROM v_mv_cpte c JOIN v_mv_corvan v ON v.liquidacion = c.retgan_nro "
     "WHERE c.unegocio <> v.unegocio",
     Regla::Cero},
    {"liquidacion_del_que_entrega_con_zdst_de_otros",
     "SELECT count(*) FROM v_mv_cpte c JOIN v_mv_corvan v ON v.liquidacion = c.retgan_nro_dest "
     "WHERE NOT (c.cvta = 'ZDST' AND c.unegocio_destino = v.unegocio AND c.unegocio <> v.unegocio)",
     Regla::Cero},
    {"zdst_liquidado_por_el_emisor_y_por_el_que_entrega",
     "SELECT count(*) FROM v_mv_cpte WHERE retgan_nro <> 0 AND retgan_nro_dest <> 0", Regla::MasDeCero},
    {"liquidaciones_de_varias_unidades", "SELECT count(DISTINCT unegocio) FROM v_mv_corvan", Regla::MasDeCero},
    {"comision_origen_de_los_meses_liquidados",
     MESES_LIQUIDADOS "SELECT count(*) FROM lineas l WHERE EXISTS (SELECT 1 FROM liquidados q "
                      "WHERE q.unegocio = l.unegocio AND q.mes = l.mes) "
                      "AND comorig <> " FORMULA("comisionporc", "comisionimporte"),
     Regla::Cero},
    {"comision_origen_calculada_alguna_vez", "SELECT count(*) FROM v_mv_cptetareas WHERE comorig > 0",
     Regla::MasDeCero},
    {"sin_comision_origen_fuera_de_los_meses_liquidados",
     MESES_LIQUIDADOS "SELECT count(*) FROM lineas l WHERE NOT EXISTS (SELECT 1 FROM liquidados q "
                      "WHERE q.unegocio = l.unegocio AND q.mes = l.mes) AND comorig <> 0",
     Regla::Cero},
    {"comision_destino_de_los_meses_liquidados",
     MESES_LIQUIDADOS "SELECT count(*) FROM lineas l WHERE l.unegocio_destino <> l.unegocio AND EXISTS (SELECT 1 "
                      "FROM liquidados q WHERE q.unegocio = l.unegocio_destino AND q.mes = l.mes) "
                      "AND comdest <> " FORMULA("comisionporcdest", "comisionimportedest"),
     Regla::Cero},
    {"comision_destino_calculada_alguna_vez", "SELECT count(*) FROM v_mv_cptetareas WHERE comdest > 0",
     Regla::MasDeCero},
    {"sin_comision_destino_fuera_de_los_meses_liquidados",
     MESES_LIQUIDADOS "SELECT count(*) FROM lineas l WHERE NOT (l.unegocio_destino <> l.unegocio AND EXISTS ("
                      "SELECT 1 FROM liquidados q WHERE q.unegocio = l.unegocio_destino AND q.mes = l.mes)) "
                      "AND comdest <> 0",
     Regla::Cero},
    // Percentage only, fixed once (PORUD 0), fixed per unit (PORUD 1), both,
    // none, and null values: each branch of the formula has a task kind.
    {"tareas_para_cada_rama_de_la_comision",
     "SELECT (SELECT count(*) > 0 FROM v_ta_tareas WHERE comisionporc > 0 AND coalesce(comisionimporte, 0) = 0)::int"
     " + (SELECT count(*) > 0 FROM v_ta_tareas WHERE coalesce(comisionporc, 0) = 0 AND comisionimporte > 0 "
     "AND porud = 0)::int"
     " + (SELECT count(*) > 0 FROM v_ta_tareas WHERE comisionimporte > 0 AND porud = 1 "
     "OR comisionimportedest > 0 AND porud = 1)::int"
     " + (SELECT count(*) > 0 FROM v_ta_tareas WHERE comisionporc > 0 AND comisionimporte > 0)::int"
     " + (SELECT count(*) > 0 FROM v_ta_tareas WHERE coalesce(comisionporc, 0) = 0 AND coalesce(comisionimporte, 0) = 0"
     " AND coalesce(comisionporcdest, 0) = 0 AND coalesce(comisionimportedest, 0) = 0)::int"
     " + (SELECT count(*) > 0 FROM v_ta_tareas WHERE comisionporc IS NULL OR comisionimporte IS NULL "
     "OR comisionporcdest IS NULL OR comisionimportedest IS NULL OR porud IS NULL)::int",
     Regla::Igual, 6},
    {"cada_concepto_tiene_tareas", "SELECT count(DISTINCT concepto) FROM v_ta_tareas", Regla::Igual, 3},
    {"lineas_con_base_cero", "SELECT count(*) FROM v_mv_cptetareas WHERE valorhora_s_iva = 0", Regla::MasDeCero},
};

// Lets gtest print a rule by its name instead of by its bytes.
void PrintTo(const Regla& r, std::ostream* os) { *os << r.nombre; }

class ReglasDemo : public ::testing::TestWithParam<Regla> {};

// Every rule is a single count, read as text and parsed. A non-numeric result fails before the
// comparison.
TEST_P(ReglasDemo, SeCumple) {
    auto pg = Abrir(Obtener(Demo::Postgres));
    ASSERT_TRUE(pg);
    const Regla& r = GetParam();
    const QString v = UnValor(*pg, QString::fromUtf8(r.sql));
    bool ok = false;
    const int n = v.toInt(&ok);
    ASSERT_TRUE(ok) << v.toStdString();
    switch (r.esperado) {
        case Regla::Cero: EXPECT_EQ(n, 0); break;
        case Regla::MasDeCero: EXPECT_GT(n, 0); break;
        case Regla::Igual: EXPECT_EQ(n, r.valor); break;
    }
}

// Each rule becomes its own test, named after `nombre`, so a broken rule shows by name.
INSTANTIATE_TEST_SUITE_P(Demo, ReglasDemo, ::testing::ValuesIn(kReglas),
                         [](const ::testing::TestParamInfo<Regla>& i) { return std::string(i.param.nombre); });

// Statements as the program writes them (the bridge only drops with(nolock)),
// run on the demo data of both engines: keys in another case, the access
// log's user followed by a blank, unqualified FECHA and UNEGOCIO over the
// recalculation's join.
struct Sentencia {
    // Joined to the engine name to form the test name.
    const char* nombre;
    // Picks the statistics database instead of the main one.
    bool estadisticas;
    const char* sql;
    const char* columna;   // the column read from the first row
    // When null, the expected value is the first value returned by `comparar`.
    const char* esperado;  // its value; null: the first value of `comparar`
    const char* comparar;
    // With this set, `columna` and `esperado` are not read: the row count is compared with
    // `comparar`'s result.
    bool contarFilas = false;  // compare the number of rows instead
};

// Ends in "AND ", so each use appends its unit condition and its ORDER BY. FECHA and UNEGOCIO are
// left unqualified, as the program writes them.
#define RECALCULO                                                                                               \
    "SELECT a.idcomprobante, b.ID,b.costo, b.valorhora_s_iva, a.UNEGOCIO, a.UNEGOCIO_DESTINO, b.IDTAREA, "     \
    "V_TA_Tareas.ComisionPorc, V_TA_Tareas.ComisionImporte,b.Cantidad, V_TA_Tareas.ComisionPorcDest , "        \
    "V_TA_Tareas.ComisionImporteDest, V_TA_Tareas.PorUd   FROM V_MV_Cpte a INNER JOIN  V_MV_CpteTareas b ON "   \
    "a.TC = b.TC AND a.IDCOMPROBANTE = b.IDCOMPROBANTE INNER JOIN  V_TA_Tareas ON b.IDTAREA = "                 \
    "V_TA_Tareas.IdTarea  WHERE FECHA >= '2026-01-01' and FECHA <= '2026-01-31' AND "
// Also ends in "AND ". It counts the first month's lines directly, as the row count the
// recalculation must return.
#define LINEAS_DE_ENERO                                                                                         \
    "SELECT COUNT(*) FROM V_MV_CPTETAREAS l JOIN V_MV_CPTE c ON c.TC = l.TC AND c.IDCOMPROBANTE = "             \
    "l.IDCOMPROBANTE WHERE c.FECHA BETWEEN '2026-01-01' AND '2026-01-31' AND "

// Expected values are those the generator stores; the last entry reads the statistics database.
const std::vector<Sentencia> kSentencias = {
    {"cantidad_de_decimales", false,
     "SELECT VALOR, valoraux FROM TA_CONFIGURACION   WHERE CLAVE = 'CantidadDecimales'", "VALOR", "2", nullptr},
    {"utilizar_fecha_dia", false, "SELECT VALOR, valoraux FROM ta_configuracion   WHERE CLAVE = 'UTILIZARFECHADIA'",
     "VALOR", "NO", nullptr},
    {"fecha_oper_hasta", false, "SELECT VALOR, valoraux FROM TA_CONFIGURACION   WHERE CLAVE = 'FECHAOPERHASTA'",
     "VALOR", "31/12/2026", nullptr},
    {"unidad_del_usuario", false, "Select * from ta_usuarios   where Nombre = 'Operador'", "UNegocio", "0002",
     nullptr},
    {"unidad_del_administrador", false, "Select * from ta_usuarios   where Nombre = 'SA'", "UNegocio", "0001",
     nullptr},
    {"tarea_del_menu_para_el_acceso", false,
     "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre   FROM TA_TAREAS   INNER JOIN "
     "TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'SA ') AND (TA_MENU.Proceso LIKE "
     "'%CORVAN%')",
     "Nombre", "Liquidación de Comisiones de Agencias", nullptr},
    {"caja_uno", false, "SELECT Descripcion FROM V_TA_Cajas WHERE IdCajas = '0001'", "Descripcion", "CAJA 1", nullptr},
    {"unidad_de_negocio", false, "SELECT DESCRIPCION FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = '0001'", "DESCRIPCION",
     "CASA CENTRAL", nullptr},
    {"ultima_liquidacion", false, "SELECT max( RETGAN_NRO) as ultimo FROM V_MV_CPTE WHERE (TC <> 'OPG' AND TC <> 'PG')",
     "ultimo", nullptr, "SELECT COUNT(*) FROM V_MV_CORVAN"},
    {"recalculo_fase_origen", false, RECALCULO "UNEGOCIO = '0001' order by a.Fecha, a.tc, a.idcomprobante ", nullptr,
     nullptr, LINEAS_DE_ENERO "c.UNEGOCIO = '0001'", true},
    {"recalculo_fase_destino", false,
     RECALCULO "(UNEGOCIO <> '0001' and UNEGOCIO_DESTINO = '0001') order by a.Fecha, a.tc, a.idcomprobante ",
     nullptr, nullptr, LINEAS_DE_ENERO "c.UNEGOCIO_DESTINO = '0001' AND c.UNEGOCIO <> '0001'", true},
    {"tiempo_de_espera", true, "SELECT VALOR, valoraux FROM TA_CONFIGURACION   WHERE CLAVE = 'TimeOut'", "VALOR",
     "360", nullptr},
};

// Lets gtest print a statement by its name instead of by its bytes.
void PrintTo(const Sentencia& s, std::ostream* os) { *os << s.nombre; }

class SentenciasDelPrograma : public ::testing::TestWithParam<std::tuple<Motor, Sentencia>> {};

TEST_P(SentenciasDelPrograma, EncuentranLoQueBuscan) {
    const auto& [motor, s] = GetParam();
    auto base = Abrir(s.estadisticas ? Estadisticas(motor) : Principal(motor));
    ASSERT_TRUE(base);
    Tabla t;
    QString error;
    // As the program sends it: through the dialect bridge.
    const dialecto::SentenciaTraducida traducida = dialecto::Traducir(
        QString::fromUtf8(s.sql), motor == Motor::SQLite ? dialecto::Motor::SQLite : dialecto::Motor::Postgres);
    // Every statement here must translate to plain SQL, not to some other kind of statement.
    ASSERT_EQ(traducida.tipo, dialecto::TipoSentencia::Sql);
    ASSERT_TRUE(base->Consultar(traducida.texto, &t, &error)) << error.toStdString();
    // Worked out after the statement ran, with the same connection. For `ultima_liquidacion`, the
    // highest stamped number must equal the number of recorded settlements.
    const QString esperado = s.esperado ? QString::fromUtf8(s.esperado) : UnValor(*base, QString::fromUtf8(s.comparar));
    if (s.contarFilas) {
        // Checked so that an empty result cannot match a count of zero.
        EXPECT_GT(t.filas.size(), 0u);
        EXPECT_EQ(QString::number(t.filas.size()), esperado);
        return;
    }
    ASSERT_FALSE(t.filas.empty());
    // The value is read by column name from the first row; the names keep the case the program
    // wrote them in.
    EXPECT_EQ(t.Valor(0, QString::fromLatin1(s.columna)), esperado);
}

INSTANTIATE_TEST_SUITE_P(Demo, SentenciasDelPrograma,
                         ::testing::Combine(::testing::Values(Motor::SQLite, Motor::Postgres),
                                            ::testing::ValuesIn(kSentencias)),
                         [](const ::testing::TestParamInfo<SentenciasDelPrograma::ParamType>& i) {
                             // gtest names must be unique: "<engine>_<statement>" gives each pair
                             // its own name.
                             return std::string(NombreMotor(std::get<0>(i.param))) + "_" + std::get<1>(i.param).nombre;
                         });

// The recorded settlements of the demo, through the procedure: each number
// lists exactly its vouchers, and a settled unit and month offers nothing
// more to settle.
class LiquidacionesDemo : public ::testing::TestWithParam<Motor> {};

TEST_P(LiquidacionesDemo, CadaNumeroListaSusComprobantesYElMesQuedaCerrado) {
    auto base = Abrir(Principal(GetParam()));
    ASSERT_TRUE(base);
    Tabla liquidaciones;
    QString error;
    // Only issuing settlements appear, since the join matches RETGAN_NRO and the same unit.
    // MIN(c.FECHA) gives a day inside the settled month.
    ASSERT_TRUE(base->Consultar(QStringLiteral("SELECT v.LIQUIDACION, v.UNEGOCIO, MIN(c.FECHA) FROM V_MV_CORVAN v "
                                               "JOIN V_MV_CPTE c ON c.RETGAN_NRO = v.LIQUIDACION AND c.UNEGOCIO = "
                                               "v.UNEGOCIO GROUP BY v.LIQUIDACION, v.UNEGOCIO ORDER BY v.LIQUIDACION"),
                                &liquidaciones, &error))
        << error.toStdString();
    // More than five settlements, so the loop cannot pass by having nothing to check.
    ASSERT_GT(liquidaciones.filas.size(), 5u);
    for (const QStringList& l : liquidaciones.filas) {
        const QString numero = l[0], unidad = l[1];
        // The first ten characters are the date part, whatever time an engine appends.
        const QDate dia = QDate::fromString(l[2].left(10), Qt::ISODate);
        const QDate primero(dia.year(), dia.month(), 1);
        SCOPED_TRACE("liquidacion " + numero.toStdString() + " unidad " + unidad.toStdString());

        Tabla propios, lista;
        // Vouchers stamped with this number as issuer or as deliverer, leaving out the payment
        // types, which are never settled.
        ASSERT_TRUE(base->Consultar(QStringLiteral("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE (RETGAN_NRO = %1 "
                                                   "OR RETGAN_NRO_DEST = %1) AND TC NOT IN ('OPG', 'PG')")
                                        .arg(numero),
                                    &propios, &error))
            << error.toStdString();
        // With a settlement number given, the listing must be exactly that number's vouchers,
        // whatever dates are passed.
        ASSERT_TRUE(base->Procedimiento(QDate(2000, 1, 1), QDate(2000, 1, 1), false, unidad, numero, &lista, &error))
            << error.toStdString();
        std::vector<QString> esperados, obtenidos;
        for (const QStringList& f : propios.filas) esperados.push_back(f[0] + QLatin1Char('/') + f[1]);
        for (size_t i = 0; i < lista.filas.size(); ++i)
            obtenidos.push_back(lista.Valor(i, QStringLiteral("TC")) + QLatin1Char('/') +
                                lista.Valor(i, QStringLiteral("IDCOMPROBANTE")));
        // Both lists are sorted because the procedure's row order is not part of what is checked.
        std::sort(esperados.begin(), esperados.end());
        std::sort(obtenidos.begin(), obtenidos.end());
        EXPECT_EQ(obtenidos, esperados);

        Tabla pendientes;
        // From the first to the last day of the settled month: addMonths(1).addDays(-1) from the
        // first day of a 30-day month gives the 30th. With number "0" and the flag true, a closed
        // month must list nothing pending.
        ASSERT_TRUE(base->Procedimiento(primero, primero.addMonths(1).addDays(-1), true, unidad, QStringLiteral("0"),
                                        &pendientes, &error))
            << error.toStdString();
        EXPECT_EQ(pendientes.filas.size(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, LiquidacionesDemo, ::testing::Values(Motor::SQLite, Motor::Postgres),
                         [](const ::testing::TestParamInfo<Motor>& i) { return std::string(NombreMotor(i.param)); });

// Creating a SQLite database over an existing file starts afresh.
TEST(CrearBaseSqlite, ReemplazaElArchivoExistente) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString archivo = carpeta.filePath(QStringLiteral("CORVAN.db"));
    QString error;
    // The first creation and a full load, so the file already holds data when it is created again.
    ASSERT_TRUE(CrearBaseSqlite(archivo, Esquema::Principal, &error)) << error.toStdString();
    ASSERT_TRUE(GenerarDatosSqlite(archivo, 1, &error)) << error.toStdString();
    // Created again over the same file; the checks below expect an empty database, not the earlier
    // data.
    ASSERT_TRUE(CrearBaseSqlite(archivo, Esquema::Principal, &error)) << error.toStdString();
    auto base = AbrirSqlite(archivo, &error);
    ASSERT_TRUE(base) << error.toStdString();
    EXPECT_EQ(UnValor(*base, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringLiteral("0"));
    // The stored procedures are back, sorted by name and joined with commas.
    EXPECT_EQ(UnValor(*base, QStringLiteral("SELECT group_concat(NOMBRE, ',') FROM (SELECT NOMBRE FROM "
                                            "TQ_PROCEDIMIENTOS ORDER BY NOMBRE)")),
              QStringLiteral("TQ_SELLAR_LIQUIDACION,TQ_TAREAS_ENCOMIENDAS"));
    // A second load succeeds only on a database without vouchers, so this also shows the old rows
    // are gone.
    EXPECT_TRUE(GenerarDatosSqlite(archivo, 1, &error)) << error.toStdString();
}

}  // namespace
}  // namespace corvan::demo::prueba
