// The bridge's output run on the real engines: every statement of the
// program must be accepted, and the ones whose meaning the bridge carries
// (paging, date ranges, date formats, case-blind LIKE, LEN, identity) must
// return what SQL Server would. Expected rows come from the rows loaded by
// DatosDePrueba, computed here independently of the engines.

#include "DatosDePrueba.h"
#include "MotoresReales.h"
#include "SentenciasDelPrograma.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace corvan::dialecto::prueba {
namespace {

// Gives each test a fresh database for its engine parameter, loaded by CargarDatos. On PostgreSQL,
// the schema reset in AbrirPostgres keeps one test's writes from reaching the next.
class EnMotor : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        base_ = Abrir(GetParam());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so base_ is never used
        // while null.
        ASSERT_TRUE(base_);
        ASSERT_TRUE(CargarDatos(*base_));
    }

    // Translates a SQL Server statement and runs it; a test failure (with
    // the translated text) when the engine refuses it.
    Filas Correr(const QString& tsql) {
        // The check on the statement type is non-fatal, so the text is still run and any engine
        // error is reported alongside it.
        const SentenciaTraducida s = Traducir(tsql, GetParam());
        EXPECT_EQ(s.tipo, TipoSentencia::Sql) << tsql.toStdString();
        QString error;
        const auto filas = base_->Ejecutar(s.texto, &error);
        EXPECT_TRUE(filas) << "T-SQL:  " << tsql.toStdString() << "\nengine: " << s.texto.toStdString()
                           << "\nerror:  " << error.toStdString();
        // A refused statement yields no rows. Callers then fail on sizes or values instead of
        // reading an empty optional.
        return filas.value_or(Filas{});
    }

    QString Valor(const QString& tsql) {
        const Filas f = Correr(tsql);
        // Anything but exactly one row of one column is a failure, and an empty QString is
        // returned.
        if (f.size() != 1 || f[0].size() != 1) {
            ADD_FAILURE() << "expected one value from " << tsql.toStdString();
            return {};
        }
        return f[0][0];
    }

    std::unique_ptr<BaseReal> base_;
};

// Produces instance names such as "SQLite" and "Postgres" from NombreMotor.
std::string NombreDeParametro(const ::testing::TestParamInfo<Motor>& i) { return NombreMotor(i.param); }

// SQL Server's decimal(10,2) of an amount given with at most four decimals:
// half away from zero, computed on whole ten-thousandths.
double ADosDecimales(double importe) {
    // Rounding to whole ten-thousandths first absorbs binary error: 99.995*10000 may come out as
    // 999949.999…, and llround gives 999950.
    const long long diezMilesimos = std::llround(importe * 10000);
    // Integer division truncates toward zero, so adding ±50 first rounds half away from zero. For
    // example, 999950+50 = 1000000, /100 = 10000, which gives 100.00, and -10050-50 = -10100, /100
    // = -101, which gives -1.01.
    const long long centesimos = (diezMilesimos + (diezMilesimos >= 0 ? 50 : -50)) / 100;
    return static_cast<double>(centesimos) / 100;
}

// ---------------------------------------------------------------------------
// Every statement the program sends is valid on both engines.

class SentenciaDelProgramaEnMotor
    : public ::testing::TestWithParam<std::tuple<Motor, SentenciaDelPrograma>> {};

// Each pair of engine and program statement gets its own freshly loaded database. The statement
// only has to run without error; its rows are not checked.
TEST_P(SentenciaDelProgramaEnMotor, elMotorLaAcepta) {
    const auto [motor, sentencia] = GetParam();
    auto base = Abrir(motor);
    ASSERT_TRUE(base);
    ASSERT_TRUE(CargarDatos(*base));
    const SentenciaTraducida t = Traducir(sentencia.sql, motor);
    ASSERT_EQ(t.tipo, TipoSentencia::Sql);
    QString error;
    EXPECT_TRUE(base->Ejecutar(t.texto, &error))
        << "T-SQL:  " << sentencia.sql.toStdString() << "\nengine: " << t.texto.toStdString()
        << "\nerror:  " << error.toStdString();
}

// The name joins the engine and the statement's nombre, such as "SQLite_pagina_1", so each nombre
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Programa, SentenciaDelProgramaEnMotor,
    ::testing::Combine(::testing::Values(Motor::SQLite, Motor::Postgres),
                       ::testing::ValuesIn(SentenciasDelPrograma())),
    [](const auto& i) { return NombreMotor(std::get<0>(i.param)) + "_" + std::get<1>(i.param).nombre; });

// ---------------------------------------------------------------------------
// The grid's page statement returns exactly the rows of each page.

TEST_P(EnMotor, cadaPaginaTraeSusFilasConFechaEImporteConvertidos) {
    // Chosen small so that the test data spans at least three pages.
    constexpr int kTamanio = 4;
    for (const bool conWhere : {true, false}) {
        std::vector<Movimiento> esperadas;
        for (const Movimiento& m : Movimientos()) {
            // Mirrors the statement's own "WHERE Importe > 0" filter when conWhere is set.
            if (!conWhere || m.importe > 0) esperadas.push_back(m);
        }
        // The expected order is by name, compared with QString's code-unit ordering.
        std::sort(esperadas.begin(), esperadas.end(),
                  [](const Movimiento& a, const Movimiento& b) { return a.nombre < b.nombre; });
        // Ceiling division: for example, 10 rows give (10+3)/4 = 3 pages.
        const int paginas = static_cast<int>((esperadas.size() + kTamanio - 1) / kTamanio);
        ASSERT_GE(paginas, 3) << "the rows must fill a first, a middle and a last page";
        for (int p = 1; p <= paginas; ++p) {
            SCOPED_TRACE(testing::Message() << (conWhere ? "with WHERE, page " : "without WHERE, page ") << p);
            // Page p skips kTamanio*(p-1) rows, so page 3 skips 8.
            const Filas filas = Correr(SentenciaDePagina(kTamanio, kTamanio * (p - 1), conWhere));
            const size_t desde = static_cast<size_t>(kTamanio * (p - 1));
            // The last page may be short: with 10 rows, page 3 expects min(4, 10-8) = 2.
            const size_t cuantas = std::min<size_t>(kTamanio, esperadas.size() - desde);
            ASSERT_EQ(filas.size(), cuantas);
            for (size_t i = 0; i < cuantas; ++i) {
                const Movimiento& m = esperadas[desde + i];
                // Columns follow the page statement's select list: date, amount, name, ID.
                ASSERT_EQ(filas[i].size(), 4);
                // Style 103 must give dd/MM/yyyy text.
                EXPECT_EQ(filas[i][0], m.fecha.toString(QStringLiteral("dd/MM/yyyy")));
                EXPECT_DOUBLE_EQ(filas[i][1].toDouble(), ADosDecimales(m.importe)) << filas[i][1].toStdString();
                EXPECT_EQ(filas[i][2], m.nombre);
                EXPECT_EQ(filas[i][3].toInt(), m.id);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The recalculation's date range, written in the operator's short form,
// selects the same vouchers SQL Server would: both ends included at
// midnight, a time later on the last day excluded.

TEST_P(EnMotor, comisionesDelPeriodoTraenLasLineasDeLosComprobantesDelRango) {
    // Both ends fall at midnight and are compared as QDateTime, as the engine compares them after
    // reading the short forms.
    const QDateTime desde(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime hasta(QDate(2026, 3, 31), QTime(0, 0));
    for (const bool destino : {false, true}) {
        SCOPED_TRACE(destino ? "destination phase" : "origin phase");
        std::vector<Comprobante> comprobantes;
        for (const Comprobante& c : Comprobantes()) {
            // The origin phase keeps the unit's own vouchers. The destination phase keeps other
            // units' vouchers whose destination is the unit, as in the statement's WHERE clause.
            const bool deLaUnidad = destino ? (c.unidad != "0001" && c.unidadDestino == "0001") : c.unidad == "0001";
            if (deLaUnidad && c.fecha >= desde && c.fecha <= hasta) comprobantes.push_back(c);
        }
        // Sorted by the same key as the statement's ORDER BY a.Fecha, a.tc, a.idcomprobante.
        std::sort(comprobantes.begin(), comprobantes.end(), [](const Comprobante& a, const Comprobante& b) {
            return std::tie(a.fecha, a.tc, a.id) < std::tie(b.fecha, b.tc, b.id);
        });
        std::vector<int> comprobantesEsperados;
        std::vector<int> lineasEsperadas;
        for (const Comprobante& c : comprobantes) {
            for (const LineaDeTarea& l : LineasDeTarea()) {
                // A voucher's ID is pushed once per line, so the voucher sequence can be compared
                // in order even though its lines come in no fixed order.
                if (l.tc == c.tc && l.comprobante == c.id) {
                    comprobantesEsperados.push_back(c.id);
                    lineasEsperadas.push_back(l.id);
                }
            }
        }
        // Stops the test from passing vacuously when the data has no matching lines.
        ASSERT_FALSE(lineasEsperadas.empty());

        // The two ends use different year forms, four digits and two, and both must read as the
        // same March.
        const Filas filas = Correr(SentenciaDeComisiones(QStringLiteral("01/03/2026"), QStringLiteral("31/03/26"),
                                                         QStringLiteral("0001"), destino));
        std::vector<int> comprobantesObtenidos;
        std::vector<int> lineasObtenidas;
        for (const Fila& f : filas) {
            comprobantesObtenidos.push_back(f[0].toInt());
            lineasObtenidas.push_back(f[1].toInt());
        }
        EXPECT_EQ(comprobantesObtenidos, comprobantesEsperados);  // in the statement's order
        std::sort(lineasObtenidas.begin(), lineasObtenidas.end());
        // Lines are compared after sorting, because the statement orders only by voucher.
        std::sort(lineasEsperadas.begin(), lineasEsperadas.end());
        EXPECT_EQ(lineasObtenidas, lineasEsperadas);
    }
}

// ---------------------------------------------------------------------------
// Single behaviours of the rewrite, checked by what the engine returns.

TEST_P(EnMotor, topDevuelveUnaFila) {
    EXPECT_EQ(Correr(QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ")).size(), 1u);
    // This expects the two highest IDs in the loaded data to be 11 and 10, returned in descending
    // order.
    EXPECT_EQ(Correr(QStringLiteral("SELECT TOP (2) ID FROM Movimientos ORDER BY ID DESC")),
              (Filas{{QStringLiteral("11")}, {QStringLiteral("10")}}));
}

TEST_P(EnMotor, likeNoDistingueMayusculas) {
    // The pattern's case differs from the stored Proceso in both calls, so LIKE and NOT LIKE match
    // only if the comparison ignores case.
    EXPECT_EQ(Correr(QStringLiteral("SELECT Clave FROM TA_MENU WHERE Proceso LIKE '%CORVAN%'")),
              Filas{{QStringLiteral("M1")}});
    EXPECT_EQ(Correr(QStringLiteral("SELECT Clave FROM TA_MENU WHERE Proceso NOT LIKE '%corvan%'")),
              Filas{{QStringLiteral("M2")}});
    // In T-SQL, '' inside a literal is one quote, so the pattern is %o'b%. It checks both the
    // quote escaping and the CONVERT around the column.
    EXPECT_EQ(Correr(QStringLiteral("SELECT [ID] FROM Movimientos WHERE  CONVERT(NVARCHAR,[Nombre]) LIKE '%o''b%'")),
              Filas{{QStringLiteral("4")}});
}

TEST_P(EnMotor, lenNoCuentaBlancosFinales) {
    // Trailing blanks in the stored user must not count. For example, 'SA ' measures 2.
    EXPECT_EQ(Valor(QStringLiteral("SELECT LEN(USUARIO) FROM TA_TAREAS WHERE TAREA = 'M1'")), QStringLiteral("2"));
}

TEST_P(EnMotor, isNullDaElSegundoValor) {
    // TC 'ZZ' is expected to match no rows, so MAX is NULL and ISNULL must replace it with 0.
    EXPECT_EQ(Valor(QStringLiteral("SELECT ISNULL(MAX(RETGAN_NRO), 0) FROM V_MV_CPTE WHERE TC = 'ZZ'")),
              QStringLiteral("0"));
}

TEST_P(EnMotor, deleteSinFromBorraSoloLaLiquidacion) {
    // T-SQL allows DELETE without FROM. Only the row for liquidation 6 should survive.
    Correr(QStringLiteral("DELETE V_MV_CORVAN WHERE LIQUIDACION =5"));
    EXPECT_EQ(Correr(QStringLiteral("SELECT LIQUIDACION FROM V_MV_CORVAN")), Filas{{QStringLiteral("6")}});
}

TEST_P(EnMotor, tablaAdminSeEscribeEnLaMismaBase) {
    // The @Admin_ prefix must resolve to the same V_TA_Cajas table that the next query reads.
    Correr(QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('0007','CAJA 7')"));
    EXPECT_EQ(Valor(QStringLiteral("select Descripcion from V_TA_Cajas with(nolock) where IdCajas = '0007'")),
              QStringLiteral("CAJA 7"));
}

TEST_P(EnMotor, scopeIdentityEsLaClaveInsertada) {
    // INSERT without INTO is T-SQL syntax.
    Correr(QStringLiteral("INSERT Control_Acceso (Maquina,Usuario) VALUES ('PC-09','SA')"));
    // Runs right after the insert, on the same base_ connection.
    const QString clave = Valor(QStringLiteral("SELECT SCOPE_IDENTITY()"));
    EXPECT_EQ(clave, Valor(QStringLiteral("SELECT ID FROM Control_Acceso WHERE Maquina = 'PC-09'")));
    // Valor returns an empty string on failure, so two failures would compare equal. This check
    // rules that out.
    EXPECT_FALSE(clave.isEmpty());
}

TEST_P(EnMotor, fechaDelServidorEsUnaFechaDeHoy) {
    const QString fecha = Valor(QStringLiteral("select  getDate() as fecha"));
    // left(19) drops any fractional seconds or zone suffix the engine appends, leaving the layout
    // that getdate uses on SQLite.
    const QDateTime leida = QDateTime::fromString(fecha.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(leida.isValid()) << fecha.toStdString();
    // The server's time zone may differ from ours; the day is what matters.
    EXPECT_LE(std::abs(leida.date().daysTo(QDate::currentDate())), 1);
}

TEST_P(EnMotor, fechaCortaSeGuardaYSeLeeComoFecha) {
    // '7/3/26 9:05' is day, month and two-digit year with a one-digit hour. N'Año' checks that
    // non-ASCII text travels as UTF-8.
    Correr(QStringLiteral("INSERT INTO Movimientos (ID, Fecha, Importe, Nombre) VALUES (50, '7/3/26 9:05', 1, N'Año')"));
    // Style 120 shows the stored value as yyyy-MM-dd HH:mm:ss.
    EXPECT_EQ(Correr(QStringLiteral("SELECT CONVERT(NVARCHAR, Fecha, 120), Nombre FROM Movimientos WHERE ID = 50")),
              (Filas{{QStringLiteral("2026-03-07 09:05:00"), QStringLiteral("Año")}}));
    // The '1/4/2026' upper bound is exclusive and uses one-digit day and month.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Movimientos WHERE Fecha >= '01/03/2026' AND "
                                   "Fecha < '1/4/2026'")),
              QString::number(std::count_if(Movimientos().begin(), Movimientos().end(),
                                            [](const Movimiento& m) {
                                                return m.fecha.date() >= QDate(2026, 3, 1) &&
                                                       m.fecha.date() < QDate(2026, 4, 1);
                                            }) + 1));
}

TEST_P(EnMotor, fechasDeLaLlamadaAlListadoLasLeeElMotor) {
    // The backend binds the arguments of exec as parameters; the engine must
    // read the dates among them as the dates the operator typed.
    const SentenciaTraducida r =
        Traducir(QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/01/2000','31/12/26','0001','0'"), GetParam());
    // The four quoted values of the exec line become separate arguments, not SQL text.
    ASSERT_EQ(r.tipo, TipoSentencia::Procedimiento);
    ASSERT_EQ(r.argumentos.size(), 4);
    // SQLite's date() reads only ISO-like text, so for SQLite the argument must already reach the
    // engine in such a form. PostgreSQL parses it under the session's DMY DateStyle.
    const QString leer = GetParam() == Motor::SQLite ? QStringLiteral("SELECT date('%1')")
                                                     : QStringLiteral("SELECT to_char(CAST('%1' AS date), 'YYYY-MM-DD')");
    QString error;
    EXPECT_EQ(base_->Ejecutar(leer.arg(r.argumentos[0]), &error), Filas{{QStringLiteral("2000-01-01")}}) << error.toStdString();
    // '31/12/26' has a two-digit year, which must become 2026.
    EXPECT_EQ(base_->Ejecutar(leer.arg(r.argumentos[1]), &error), Filas{{QStringLiteral("2026-12-31")}}) << error.toStdString();
}

TEST_P(EnMotor, castYConvertANumerosRedondeanComoSqlServer) {
    // Row 5's Importe is 99.995, a half-way case for two decimals.
    const Filas f = Correr(QStringLiteral(
        "SELECT CONVERT(decimal(10,2), Importe), CAST(Importe AS decimal(10,1)), CONVERT(money, Importe), "
        "CONVERT(int, ID), CAST(ID AS nvarchar(10)), CONVERT(NVARCHAR, ID) FROM Movimientos WHERE ID = 5"));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_DOUBLE_EQ(f[0][0].toDouble(), 100.0);  // 99.995
    // One decimal also rounds up to 100.0.
    EXPECT_DOUBLE_EQ(f[0][1].toDouble(), 100.0);
    // money keeps four decimals, so no rounding shows here.
    EXPECT_DOUBLE_EQ(f[0][2].toDouble(), 99.995);
    EXPECT_EQ(f[0][3], QStringLiteral("5"));
    EXPECT_EQ(f[0][4], QStringLiteral("5"));
    EXPECT_EQ(f[0][5], QStringLiteral("5"));
}

TEST_P(EnMotor, scriptDeTransaccionCorrePorPartes) {
    // The CR-separated script must split into exactly BEGIN TRANSACTION, the INSERT and the
    // UPDATE, with the blank lines between them dropped.
    const QList<SentenciaTraducida> lote = TraducirLote(ScriptDeTransaccion(), GetParam());
    ASSERT_EQ(lote.size(), 3);
    EXPECT_EQ(lote[0].tipo, TipoSentencia::IniciarTransaccion);
    QString error;
    // The transaction statement is run as BEGIN rather than from the item's text, because the item
    // is marked as a transaction start instead of SQL to run.
    ASSERT_TRUE(base_->Ejecutar(QStringLiteral("BEGIN"), &error)) << error.toStdString();
    for (int i = 1; i < lote.size(); ++i) {
        ASSERT_EQ(lote[i].tipo, TipoSentencia::Sql);
        ASSERT_TRUE(base_->Ejecutar(lote[i].texto, &error)) << lote[i].texto.toStdString() << error.toStdString();
    }
    ASSERT_TRUE(base_->Ejecutar(QStringLiteral("COMMIT"), &error)) << error.toStdString();
    // After COMMIT, the UPDATE must have seen the row the INSERT added in the same transaction.
    EXPECT_EQ(Correr(QStringLiteral("SELECT Usuario FROM Control_Acceso WHERE Maquina = 'PC-07'")),
              Filas{{QStringLiteral("SA2")}});
}

// Every EnMotor test runs once on each engine.
INSTANTIATE_TEST_SUITE_P(Motores, EnMotor, ::testing::Values(Motor::SQLite, Motor::Postgres), NombreDeParametro);

// ---------------------------------------------------------------------------
// CONVERT's date styles give SQL Server's layouts on both engines.

struct EstiloEsperado {
    // The number passed as CONVERT's third argument.
    int estilo;
    const char* formato;  // QDateTime::toString layout of SQL Server's style
};

class EstiloDeFechaEnMotor : public ::testing::TestWithParam<std::tuple<Motor, EstiloEsperado>> {};

TEST_P(EstiloDeFechaEnMotor, daElFormatoDeSqlServer) {
    const auto [motor, estilo] = GetParam();
    auto base = Abrir(motor);
    ASSERT_TRUE(base);
    ASSERT_TRUE(CargarDatos(*base));
    // Row 2 is dated 1999 and rows 5 and 7 are dated 2026, with and without a time of day.
    for (const int id : {2, 5, 7}) {  // 1999 and 2026, with and without a time of day
        const Movimiento& m = *std::find_if(Movimientos().begin(), Movimientos().end(),
                                            [id](const Movimiento& x) { return x.id == id; });
        const QString tsql =
            QStringLiteral("SELECT CONVERT(NVARCHAR,[Fecha],%1) FROM Movimientos WHERE ID = %2").arg(estilo.estilo).arg(id);
        const SentenciaTraducida t = Traducir(tsql, motor);
        QString error;
        const auto filas = base->Ejecutar(t.texto, &error);
        ASSERT_TRUE(filas) << t.texto.toStdString() << "\n" << error.toStdString();
        ASSERT_EQ(filas->size(), 1u);
        // The expected text is built by Qt from the same fecha that CargarDatos loaded.
        EXPECT_EQ((*filas)[0][0], m.fecha.toString(QLatin1StringView(estilo.formato))) << t.texto.toStdString();
    }
}

// There are 22 styles on 2 engines, giving 44 instances. Style 121's .zzz expects milliseconds
// even for rows without a time of day.
INSTANTIATE_TEST_SUITE_P(
    Estilos, EstiloDeFechaEnMotor,
    ::testing::Combine(::testing::Values(Motor::SQLite, Motor::Postgres),
                       ::testing::Values(EstiloEsperado{1, "MM/dd/yy"}, EstiloEsperado{101, "MM/dd/yyyy"},
                                         EstiloEsperado{2, "yy.MM.dd"}, EstiloEsperado{102, "yyyy.MM.dd"},
                                         EstiloEsperado{3, "dd/MM/yy"}, EstiloEsperado{103, "dd/MM/yyyy"},
                                         EstiloEsperado{4, "dd.MM.yy"}, EstiloEsperado{104, "dd.MM.yyyy"},
                                         EstiloEsperado{5, "dd-MM-yy"}, EstiloEsperado{105, "dd-MM-yyyy"},
                                         EstiloEsperado{10, "MM-dd-yy"}, EstiloEsperado{110, "MM-dd-yyyy"},
                                         EstiloEsperado{11, "yy/MM/dd"}, EstiloEsperado{111, "yyyy/MM/dd"},
                                         EstiloEsperado{12, "yyMMdd"}, EstiloEsperado{112, "yyyyMMdd"},
                                         EstiloEsperado{8, "HH:mm:ss"}, EstiloEsperado{108, "HH:mm:ss"},
                                         EstiloEsperado{20, "yyyy-MM-dd HH:mm:ss"},
                                         EstiloEsperado{120, "yyyy-MM-dd HH:mm:ss"},
                                         EstiloEsperado{121, "yyyy-MM-dd HH:mm:ss.zzz"},
                                         EstiloEsperado{23, "yyyy-MM-dd"})),
    [](const auto& i) {
        // This gives names such as "Postgres_estilo_103".
        return NombreMotor(std::get<0>(i.param)) + "_estilo_" + std::to_string(std::get<1>(i.param).estilo);
    });

}  // namespace
}  // namespace corvan::dialecto::prueba
