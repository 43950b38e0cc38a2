// The data layer against both engines: the same statements, written in SQL
// Server's dialect as the program writes them, must give the same results on
// SQLite and on PostgreSQL.
#include "BaseDePrueba.h"
#include "DataAccess.h"
#include "OperadorGuionado.h"
#include "TiposAdo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Runs each test once per engine; every run gets its own test database and a connected DataAccess,
// and the expectations assume the tables start empty, as the counts of zero further down show.
class AccesoDatos : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // An ASSERT that fails in SetUp skips the test body, so no test runs against a base that
        // is not ready or not connected.
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        da_ = base_->Conectar();
        ASSERT_TRUE(da_->Conectado());
    }

    bool Pg() const { return GetParam() == Backend::Postgres; }

    // Runs a statement that must succeed.
    void Ok(const QString& sql) {
        // An ASSERT inside a void helper returns only from the helper; the test goes on, but the
        // failure is recorded with the statement and the engine's description.
        ASSERT_TRUE(da_->Ejecutar(sql)) << sql.toStdString() << "\n -> " << da_->UltimoError().Description.toStdString();
    }

    // The first column of every row.
    QStringList Columna(const QString& sql, DataAccess* da = nullptr) {
        // Reads through da when it is given, so a second connection can look at what the first has
        // committed; the text of each row's column 0 is collected until Eof.
        Recordset rs;
        QStringList r;
        EXPECT_TRUE((da ? da : da_.get())->AbrirConsulta(sql, rs)) << sql.toStdString() << " -> "
                                                                  << da_->UltimoError().Description.toStdString();
        for (; !rs.Eof(); rs.MoveNext()) r << rs[0].ComoTexto();
        return r;
    }

    // Both are owned by the fixture; da_ is declared after base_, so it is destroyed first at
    // teardown.
    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> da_;
};

// A statement kept waiting by another connection's lock tells the listener
// while it waits (here the listener lets the lock go, so the statement then
// runs); a statement that merely takes its time does not.
TEST_P(AccesoDatos, LaEsperaPorElBloqueoDeOtraConexionSeAvisa) {
    // The listener runs on the waiting connection and receives how many milliseconds it has
    // waited; each call is recorded here.
    std::vector<int> avisos;
    std::unique_ptr<DataAccess> otra = base_->Conectar();
    da_->FijarAvisoEspera([&](int milisegundos) {
        avisos.push_back(milisegundos);
        // Committing the other connection's transaction from inside the listener releases the
        // lock, and that is what lets the blocked insert finish.
        if (otra->Conexion()->NivelTransaccion() > 0) otra->Conexion()->CommitTrans();
    });
    // A slow statement with no lock involved: a 0.8 second sleep on PostgreSQL and a 300000-row
    // recursive count on SQLite; neither may raise a wait notice.
    const QString lenta = Pg() ? QStringLiteral("SELECT pg_sleep(0.8)")
                               : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i < 300000) SELECT COUNT(*) FROM n");
    Columna(lenta);
    EXPECT_TRUE(avisos.empty());

    // The server ends the holder's transaction by itself after a while, so
    // that a listener never told fails the test instead of hanging it.
    if (Pg()) ASSERT_TRUE(otra->Ejecutar(QStringLiteral("SET idle_in_transaction_session_timeout = 15000")));
    // On PostgreSQL an explicit exclusive table lock blocks the insert; on SQLite an uncommitted
    // insert takes the write lock instead.
    ASSERT_TRUE(otra->Conexion()->BeginTrans());
    ASSERT_TRUE(otra->Ejecutar(Pg() ? QStringLiteral("LOCK TABLE V_TA_UNIDADNEGOCIO IN EXCLUSIVE MODE")
                                    : QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0001','A')")));
    Ok(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0002','B')"));
    // Exactly one notice, no earlier than the notice threshold and under 10 seconds, so below the
    // 15 second server timeout set on PostgreSQL, shows that the listener ended the wait.
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_GE(avisos[0], Motor::kAvisoEsperaMs);
    EXPECT_LT(avisos[0], 10000);
    // SQLite also keeps 0001, since the listener committed the holder's insert; on PostgreSQL the
    // holder only locked the table.
    EXPECT_EQ(Columna(QStringLiteral("SELECT CODIGO FROM V_TA_UNIDADNEGOCIO ORDER BY CODIGO")),
              Pg() ? QStringList{QStringLiteral("0002")} : (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
}

TEST_P(AccesoDatos, CadaTipoDeCampoConSuCodigoTamanoYValor) {
    const QString ddl =
        Pg() ? QStringLiteral(
                   "CREATE TABLE tipos (id integer PRIMARY KEY, entero integer, importe money, numero numeric(18,4), "
                   "fecha date, momento timestamp(0), texto varchar(30), ntexto varchar(40), largo text, bytes bytea, "
                   "bandera boolean)")
             : QStringLiteral(
                   "CREATE TABLE TIPOS (ID INTEGER PRIMARY KEY, ENTERO INTEGER, IMPORTE MONEY, NUMERO DECIMAL(18,4), "
                   "FECHA DATE, MOMENTO DATETIME, TEXTO VARCHAR(30), NTEXTO NVARCHAR(40), LARGO TEXT, BYTES BLOB, "
                   "BANDERA BOOLEAN)");
    QString error;
    // The DDL is written in each engine's own syntax and run natively, while the statements after
    // it go through the data layer in the program's dialect.
    ASSERT_TRUE(base_->EjecutarNativo(ddl, &error)) << error.toStdString();
    // Dates are day-first, so '25/03/2021' is 25 March, and '12/12/26' with a two-digit year is
    // read back as 2026; the doubled quote and the N prefix are SQL Server literal forms.
    Ok(QStringLiteral("INSERT INTO TIPOS (ID, ENTERO, IMPORTE, NUMERO, FECHA, MOMENTO, TEXTO, NTEXTO, LARGO) "
                      "VALUES (1, 42, 1234.5, 0.0001, '25/03/2021', '12/12/26 21:30', 'O''Brien', N'Peña', 'largo')"));
    // The binary value is set with each engine's native hex literal, because the dialect insert
    // leaves that column out.
    ASSERT_TRUE(base_->EjecutarNativo(Pg() ? QStringLiteral("UPDATE tipos SET bytes = '\\xcafe'::bytea")
                                           : QStringLiteral("UPDATE TIPOS SET BYTES = X'CAFE'")));
    // Row 2 carries only its ID, so every other field in it reads as null.
    Ok(QStringLiteral("INSERT INTO TIPOS (ID) VALUES (2)"));

    Recordset rs;
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("SELECT * FROM TIPOS with(nolock) ORDER BY ID"), rs));
    struct Esperado {
        const char* nombre;
        int tipo;
        int tamano;
    };
    // Each field must report these type codes and sizes: MONEY maps to currency with size 8,
    // DECIMAL(18,4) to numeric with size 19, both date columns to a timestamp of 16, and unbounded
    // text and binary to kTamanoLargo; on PostgreSQL NTEXTO is a plain varchar.
    const std::vector<Esperado> esperados = {
        {"ID", ado::adInteger, 4},          {"ENTERO", ado::adInteger, 4},
        {"IMPORTE", ado::adCurrency, 8},    {"NUMERO", ado::adNumeric, 19},
        {"FECHA", ado::adDBTimeStamp, 16},  {"MOMENTO", ado::adDBTimeStamp, 16},
        {"TEXTO", ado::adVarChar, 30},      {"NTEXTO", Pg() ? ado::adVarChar : ado::adVarWChar, 40},
        {"LARGO", ado::adLongVarWChar, ado::kTamanoLargo}, {"BYTES", ado::adLongVarBinary, ado::kTamanoLargo},
        {"BANDERA", ado::adBoolean, 2}};
    ASSERT_EQ(rs.CantidadCampos(), static_cast<int>(esperados.size()));
    for (int i = 0; i < rs.CantidadCampos(); ++i) {
        SCOPED_TRACE(esperados[static_cast<size_t>(i)].nombre);
        EXPECT_EQ(rs.Fields(i)->Name(), QString::fromLatin1(esperados[static_cast<size_t>(i)].nombre));
        EXPECT_EQ(rs.Fields(i)->Type(), esperados[static_cast<size_t>(i)].tipo);
        EXPECT_EQ(rs.Fields(i)->DefinedSize(), esperados[static_cast<size_t>(i)].tamano);
    }
    // The row count is known as soon as the query opens, and positions are 1-based: the cursor
    // starts on row 1 with Bof false.
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_FALSE(rs.Bof());
    // Field names are matched without regard to case.
    EXPECT_EQ(rs[QStringLiteral("entero")].ComoEntero(), 42);
    EXPECT_EQ(rs[QStringLiteral("Importe")].ComoImporte(), *Importe::DesdeTexto(QStringLiteral("1234.5")));
    // 0.0001 must equal one unit built by DesdeDiezmilesimos, so the fourth decimal survives the
    // read.
    EXPECT_EQ(rs[QStringLiteral("NUMERO")].ComoImporte(), Importe::DesdeDiezmilesimos(1));
    EXPECT_EQ(rs[QStringLiteral("FECHA")].ComoFechaHora().date(), QDate(2021, 3, 25));
    EXPECT_EQ(rs[QStringLiteral("MOMENTO")].ComoFechaHora(), FechaHoraNaive(QDate(2026, 12, 12), QTime(21, 30)));
    // As text, a timestamp is shown as dd/MM/yyyy HH:mm:ss with a four-digit year.
    EXPECT_EQ(rs[QStringLiteral("MOMENTO")].ComoTexto(), QStringLiteral("12/12/2026 21:30:00"));
    EXPECT_EQ(rs[QStringLiteral("TEXTO")].ComoTexto(), QStringLiteral("O'Brien"));
    EXPECT_EQ(rs[QStringLiteral("NTEXTO")].ComoTexto(), QStringLiteral("Peña"));
    ASSERT_NE(rs[QStringLiteral("BYTES")].ComoBytes(), nullptr);
    EXPECT_EQ(*rs[QStringLiteral("BYTES")].ComoBytes(), QByteArray::fromHex("cafe"));
    EXPECT_EQ(rs.Fields(QStringLiteral("no existe")), nullptr);
    rs.MoveNext();
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_TRUE(rs[QStringLiteral("FECHA")].EsNulo());
    // A null text field reads as an empty string, not as a failure.
    EXPECT_EQ(rs[QStringLiteral("TEXTO")].ComoTexto(), QString());
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // Past the last row the position is -1; once closed, the recordset reports a count of -1 and
    // is no longer open.
    EXPECT_EQ(rs.AbsolutePosition(), -1);
    da_->CerrarRecordset(rs);
    EXPECT_FALSE(rs.Abierto());
    EXPECT_EQ(rs.RecordCount(), -1);
}

// The TIMEOUT key starts absent, so the first dynamic, optimistic read is empty and AddNew inserts
// the row; the second read finds that row and changes it.
TEST_P(AccesoDatos, LecturaEditableAgregaYCambiaFilas) {
    const QString sql = QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TIMEOUT'");
    {
        Recordset rs;
        ASSERT_TRUE(da_->AbrirConsulta(sql, rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic));
        ASSERT_TRUE(rs.Eof());
        ASSERT_TRUE(rs.Editable());
        ASSERT_TRUE(rs.AddNew());
        // Values of mixed kinds are set by name in mixed case; Valor(0) in the Valor column is
        // read back as the text "0".
        EXPECT_TRUE(rs.Fields(QStringLiteral("Grupo"))->SetValue(Valor("BaseDeDatos")));
        EXPECT_TRUE(rs.Fields(QStringLiteral("Clave"))->SetValue(Valor("TIMEOUT")));
        EXPECT_TRUE(rs.Fields(QStringLiteral("Valor"))->SetValue(Valor(0)));
        EXPECT_TRUE(rs.Fields(QStringLiteral("PoliticaNegocio"))->SetValue(Valor(true)));
        EXPECT_TRUE(rs.Fields(QStringLiteral("ValorAux"))->SetValue(Valor("aux")));
        ASSERT_TRUE(rs.Update()) << da_->Conexion()->Errors().Item(0).Description.toStdString();
        da_->CerrarRecordset(rs);
    }
    {
        Recordset rs;
        // This read passes the connection explicitly instead of nullptr, and both forms must reach
        // the same row.
        ASSERT_TRUE(da_->AbrirConsulta(sql, rs, da_->Conexion(), ado::adOpenDynamic, ado::adLockOptimistic));
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs[QStringLiteral("VALOR")].ComoTexto(), QStringLiteral("0"));
        EXPECT_TRUE(rs[QStringLiteral("POLITICANEGOCIO")].ComoBooleano());
        // The new value is visible in the current row before Update sends it.
        EXPECT_TRUE(rs.Fields(QStringLiteral("Valor"))->SetValue(Valor("120")));
        EXPECT_EQ(rs[QStringLiteral("VALOR")].ComoTexto(), QStringLiteral("120"));
        ASSERT_TRUE(rs.Update()) << da_->Conexion()->Errors().Item(0).Description.toStdString();
    }
    // Columna keeps only the first column, so the two-column select yields just VALOR.
    EXPECT_EQ(Columna(QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TIMEOUT'")),
              QStringList{QStringLiteral("120")});
    EXPECT_EQ(Columna(QStringLiteral("SELECT valoraux FROM TA_CONFIGURACION")), QStringList{QStringLiteral("aux")});

    // A read-only read refuses to add rows, and says so.
    Recordset soloLectura;
    // Opened with the default cursor and lock, the read is read-only: AddNew fails and leaves at
    // least one error in the collection.
    ASSERT_TRUE(da_->AbrirConsulta(sql, soloLectura));
    EXPECT_FALSE(soloLectura.AddNew());
    EXPECT_GT(da_->Conexion()->Errors().Count(), 0);
}

TEST_P(AccesoDatos, AltaConIdentidadYFechaEnFormaCorta) {
    Recordset rs;
    // TOP 1 keeps the read small; the read only serves to get an editable recordset on AUX_ERR for
    // AddNew.
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, nullptr,
                                   ado::adOpenDynamic, ado::adLockOptimistic));
    ASSERT_TRUE(rs.AddNew());
    const QString largo(5000, QLatin1Char('x'));
    rs.Fields(QStringLiteral("Proceso"))->SetValue(Valor("corvan"));
    // A short date with a two-digit year, set as text, must be stored as 12 December 2026 at
    // 21:30.
    rs.Fields(QStringLiteral("fecha"))->SetValue(Valor("12/12/26 21:30"));
    rs.Fields(QStringLiteral("Error"))->SetValue(Valor(207));
    rs.Fields(QStringLiteral("Descripcion"))->SetValue(Valor("columna"));
    // All 5000 characters go into SQL; the field is read back whole and typed as long text.
    rs.Fields(QStringLiteral("SQL"))->SetValue(Valor(largo));
    rs.Fields(QStringLiteral("pc"))->SetValue(Valor("PC1"));
    rs.Fields(QStringLiteral("Usuario"))->SetValue(Valor("SA"));
    ASSERT_TRUE(rs.Update()) << da_->Conexion()->Errors().Item(0).Description.toStdString();
    // After Update the identity column holds the value the engine generated, so it is above zero.
    EXPECT_GT(rs[QStringLiteral("ID")].ComoEntero(), 0);
    da_->CerrarRecordset(rs);

    Recordset leido;
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("SELECT * FROM AUX_ERR"), leido));
    ASSERT_EQ(leido.RecordCount(), 1);
    EXPECT_EQ(leido.Fields(QStringLiteral("FECHA"))->Type(), ado::adDBTimeStamp);
    EXPECT_EQ(leido[QStringLiteral("FECHA")].ComoFechaHora(), FechaHoraNaive(QDate(2026, 12, 12), QTime(21, 30)));
    EXPECT_EQ(leido[QStringLiteral("SQL")].ComoTexto(), largo);
    EXPECT_EQ(leido.Fields(QStringLiteral("SQL"))->Type(), ado::adLongVarWChar);

    // A text that is no date is refused with the conversion error, not stored.
    Recordset otro;
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), otro, nullptr,
                                   ado::adOpenDynamic, ado::adLockOptimistic));
    ASSERT_TRUE(otro.AddNew());
    otro.Fields(QStringLiteral("fecha"))->SetValue(Valor("ayer"));
    EXPECT_FALSE(otro.Update());
    // The conversion error is the first item of the connection's collection, with native code 241.
    EXPECT_EQ(da_->Conexion()->Errors().Item(0).NativeError, 241);
}

// One failing statement per case: nativo is the code the first error must carry, and enDescripcion
// is a fragment its description must contain, case aside; an empty fragment matches any
// description.
struct CasoError {
    const char* nombre;
    const char* sql;
    int nativo;
    const char* enDescripcion;
};

TEST_P(AccesoDatos, ErroresDelMotorQuedanEnLaColeccion) {
    // The duplicate-key case sends two statements in one batch, the second repeating the key that
    // the first inserted.
    const std::vector<CasoError> casos = {
        {"columna_desconocida", "SELECT NOEXISTE FROM V_MV_CPTE", 207, "noexiste"},
        {"columna_desconocida_en_update", "UPDATE V_MV_CPTE SET NOEXISTE = 1", 207, "noexiste"},
        {"tabla_desconocida", "SELECT * FROM NO_HAY_TAL_TABLA", 208, "no_hay_tal_tabla"},
        {"sintaxis", "SELEC * FROM V_MV_CPTE", 102, ""},
        {"clave_duplicada",
         "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('9999','A');"
         "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('9999','B')",
         2627, ""},
        {"procedimiento_desconocido", "exec NO_EXISTE 'a'", 2812, "NO_EXISTE"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_FALSE(da_->Ejecutar(QString::fromLatin1(c.sql)));
        const Errores& e = da_->Conexion()->Errors();
        // There is exactly one error each time even though earlier cases failed, so each statement
        // starts from an empty collection; UltimoError must agree with its first item.
        ASSERT_EQ(e.Count(), 1);
        EXPECT_EQ(e.Item(0).NativeError, c.nativo) << e.Item(0).Description.toStdString();
        EXPECT_TRUE(e.Item(0).Description.contains(QString::fromLatin1(c.enDescripcion), Qt::CaseInsensitive))
            << e.Item(0).Description.toStdString();
        EXPECT_EQ(da_->UltimoError().NativeError, c.nativo);
    }
    // The next statement that works starts with an empty collection.
    Recordset rs;
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("SELECT COUNT(*) AS n FROM V_MV_CPTE"), rs));
    EXPECT_EQ(da_->Conexion()->Errors().Count(), 0);
    // A failed open leaves rs closed, even though it was open from the previous read.
    EXPECT_FALSE(da_->AbrirConsulta(QStringLiteral("SELECT NOEXISTE FROM V_MV_CPTE"), rs));
    EXPECT_FALSE(rs.Abierto());
    da_->Conexion()->Errors().Clear();
    EXPECT_EQ(da_->Conexion()->Errors().Count(), 0);
}

// The statement the paged grid builds, for page p of size s ordered by
// LIQUIDACION descending, with an optional condition of the host.
QString Pagina(int s, int p, const QString& condicion) {
    // m counts the rows skipped by earlier pages: a size of 4 on page 3 gives 12 - 4 = 8.
    const int m = s * p - s;
    const QString w = condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion;
    const QString o = QStringLiteral("ORDER BY [LIQUIDACION] DESC");
    // The inner TOP m picks the IDs of earlier pages with the same filter and order; the outer TOP
    // s takes the next s rows, and the result is ordered again outside the derived table.
    QString r = QStringLiteral(" FROM (SELECT TOP %1 *  FROM V_MV_CORVAN WHERE ID NOT IN (SELECT TOP %2 ID FROM V_MV_CORVAN %3 %4) ")
                    .arg(s)
                    .arg(m)
                    .arg(w, o);
    // The condition is also applied to the outer page, after the NOT IN test, so both levels
    // filter alike.
    if (!condicion.isEmpty()) r += QStringLiteral(" and ") + condicion;
    r += QLatin1Char(' ') + o + QStringLiteral(") AS Paginacion ");
    // The date is converted with style 103 into day/month/year text.
    return QStringLiteral("SELECT  CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [LIQUIDACION], [ID] ") + r + w +
           QLatin1Char(' ') + o;
}

TEST_P(AccesoDatos, SentenciaPaginadaDeLaGrilla) {
    for (int n = 1; n <= 10; ++n)
        Ok(QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION,FECHA,USUARIO,ANULADO,unegocio) VALUES (%1,'0%2/02/2026','SA',0,'0001')")
               .arg(n)
               .arg(n % 9 + 1));
    struct Caso {
        int pagina;
        const char* condicion;
        QStringList liquidaciones;
    };
    // Pages hold 4 rows in descending order. Without a condition, page 3 skips 8 of the 10 rows
    // and keeps 2 and 1; with LIQUIDACION > 2 only 8 rows match, so page 3 is empty.
    const std::vector<Caso> casos = {
        {1, "", {"10", "9", "8", "7"}},
        {2, "", {"6", "5", "4", "3"}},
        {3, "", {"2", "1"}},
        {1, "LIQUIDACION > 2", {"10", "9", "8", "7"}},
        {2, "LIQUIDACION > 2", {"6", "5", "4", "3"}},
        {3, "LIQUIDACION > 2", {}},
    };
    for (const auto& c : casos) {
        const QString sql = Pagina(4, c.pagina, QString::fromLatin1(c.condicion));
        SCOPED_TRACE(sql.toStdString());
        Recordset rs;
        ASSERT_TRUE(da_->AbrirConsulta(sql, rs)) << da_->UltimoError().Description.toStdString();
        QStringList vistas;
        for (; !rs.Eof(); rs.MoveNext()) vistas << rs[QStringLiteral("LIQUIDACION")].ComoTexto();
        EXPECT_EQ(vistas, c.liquidaciones);
        // The page has exactly the three selected columns, and the converted date is a text type.
        ASSERT_EQ(rs.CantidadCampos(), 3);
        EXPECT_EQ(rs.Fields(0)->Name(), QStringLiteral("Fecha"));
        EXPECT_TRUE(ado::EsTipoTexto(rs.Fields(0)->Type()));
    }
    EXPECT_EQ(Columna(QStringLiteral("SELECT CONVERT(NVARCHAR,[Fecha],103) AS Fecha FROM V_MV_CORVAN WHERE LIQUIDACION = 4")),
              QStringList{QStringLiteral("05/02/2026")});
    // DELETE without FROM is accepted; one of the ten rows goes, leaving 9.
    Ok(QStringLiteral("DELETE V_MV_CORVAN WHERE LIQUIDACION =3"));
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_MV_CORVAN")), QStringList{QStringLiteral("9")});
}

TEST_P(AccesoDatos, ProcedimientoDeComprobantesEnSusDosModos) {
    Ok(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0001','Central')"));
    Ok(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0002','Norte')"));
    Ok(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA,DESCRIPCION,CONCEPTO,COMISIONPORC,COMISIONIMPORTE,"
                      "COMISIONPORCDEST,COMISIONIMPORTEDEST,PORUD) VALUES ('FLE','Flete','FLETE',10,0,5,0,0)"));
    // Each voucher gets NETO 100, IVA 21 and TOTAL 121, plus one FLE task whose origin commission
    // is 10 and destination commission is 5.
    struct Cpte {
        const char* tc;
        const char* id;
        const char* fecha;
        const char* unidad;
        const char* destino;
        const char* cvta;
        int liquidacion;
    };
    const std::vector<Cpte> cptes = {
        {"RM", "A1", "01/03/2026", "0001", "0002", "ZCON", 0},  // own, first day of the period
        {"FC", "A2", "15/03/2026", "0002", "0001", "ZDST", 0},  // delivered by 0001, paid there
        {"OPG", "A3", "10/03/2026", "0001", "0001", "ZCON", 0},  // payment voucher
        {"TK", "A4", "31/03/2026", "0001", "0002", "ZCTA", 5},  // already settled
        {"RM", "A5", "01/04/2026", "0001", "0002", "ZCON", 0},  // after the period
        {"FC", "A6", "31/03/2026", "0001", "0002", "ZCTA", 0},  // last day of the period
        {"FC", "A7", "20/03/2026", "0002", "0001", "ZCON", 0},  // other unit, not paid at destination
    };
    for (const auto& c : cptes) {
        Ok(QStringLiteral("INSERT INTO V_MV_CPTE (TC,IDCOMPROBANTE,FECHA,UNEGOCIO,UNEGOCIO_DESTINO,CVTA,REMITENTE,"
                          "DESTINATARIO,NETO,IVA,TOTAL,RETGAN_NRO) VALUES ('%1','%2','%3','%4','%5','%6','R','D',100,21,121,%7)")
               .arg(QString::fromLatin1(c.tc), QString::fromLatin1(c.id), QString::fromLatin1(c.fecha),
                    QString::fromLatin1(c.unidad), QString::fromLatin1(c.destino), QString::fromLatin1(c.cvta))
               .arg(c.liquidacion));
        Ok(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC,IDCOMPROBANTE,IDTAREA,CANTIDAD,COSTO,VALORHORA_S_IVA,COMORIG,COMDEST) "
                          "VALUES ('%1','%2','FLE',1,0,100,10,5)")
               .arg(QString::fromLatin1(c.tc), QString::fromLatin1(c.id)));
    }

    Recordset rs;
    // Unsettled mode for unit 0001 in March 2026; the end date is given with a two-digit year.
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/03/2026','31/03/26','0001','0'"), rs))
        << da_->UltimoError().Description.toStdString();
    const QStringList columnas = {"FECHA", "UNEGOCIO", "TC", "IDCOMPROBANTE", "CVTA", "UNEGOCIO_DESTINO",
                                  "REMITENTE", "DESTINATARIO", "NETO", "IVA", "TOTAL", "COMISION"};
    // Twelve fixed columns come first, in this order; every column after them must start with T_,
    // and there must be at least two of them.
    ASSERT_GE(rs.CantidadCampos(), columnas.size() + 2);
    for (int i = 0; i < columnas.size(); ++i) EXPECT_EQ(rs.Fields(i)->Name(), columnas[i]);
    for (int i = columnas.size(); i < rs.CantidadCampos(); ++i)
        EXPECT_TRUE(rs.Fields(i)->Name().startsWith(QLatin1String("T_"))) << rs.Fields(i)->Name().toStdString();
    QStringList ids, comisiones;
    for (; !rs.Eof(); rs.MoveNext()) {
        ids << rs[QStringLiteral("IdComprobante")].ComoTexto();
        comisiones << rs[QStringLiteral("COMISION")].ComoTexto();
    }
    // A1 and A6 are kept as 0001's own vouchers with the origin commission of 10, and A2, paid at
    // destination in 0001, with the destination commission of 5; A3, A4, A5 and A7 are left out,
    // as their row comments say.
    EXPECT_EQ(ids, (QStringList{"A1", "A2", "A6"}));
    EXPECT_EQ(comisiones, (QStringList{"10", "5", "10"}));

    // Settlement mode: with liquidation 5, the wide date range returns only A4, the one voucher
    // marked with that number.
    EXPECT_EQ(Columna(QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/01/2000','31/12/26','0001','5'")).size(), 1);
    Recordset cinco;
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/01/2000','31/12/26','0001','5'"), cinco));
    EXPECT_EQ(cinco[QStringLiteral("IDCOMPROBANTE")].ComoTexto(), QStringLiteral("A4"));
}

TEST_P(AccesoDatos, LoteEnTransaccionConfirmaODeshaceEntero) {
    auto otro = base_->Conectar();
    // Counts through the other connection, which sees only committed rows.
    auto cuenta = [&]() {
        return Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO"), otro.get()).value(0);
    };
    const QString alta1 = QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0101','Uno')");
    const QString alta2 = QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0102','Dos')");
    const QString mala = QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,NOEXISTE) VALUES ('0103','Tres')");
    // Statements in a batch are separated by carriage returns, and the extra empty lines must be
    // tolerated.
    const QString inicio = QStringLiteral("BEGIN TRANSACTION \r\r");

    // Rolled back: nothing is left behind, as another connection sees.
    Ok(inicio + QLatin1Char('\r') + alta1 + QLatin1Char('\r') + alta2 + QLatin1Char('\r'));
    // A batch that begins a transaction without ending it leaves the connection at level 1 for the
    // next call.
    EXPECT_EQ(da_->Conexion()->NivelTransaccion(), 1);
    Ok(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(cuenta(), QStringLiteral("0"));

    // A statement that fails stops the batch; the rollback undoes the rest.
    EXPECT_FALSE(da_->Ejecutar(inicio + QLatin1Char('\r') + alta1 + QLatin1Char('\r') + mala + QLatin1Char('\r')));
    // The batch stops at the unknown column with code 207, and the transaction stays open, so the
    // following ROLLBACK still succeeds and nothing of alta1 remains.
    EXPECT_EQ(da_->Conexion()->Errors().Item(0).NativeError, 207);
    Ok(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(cuenta(), QStringLiteral("0"));

    // Committed in a separate call.
    Ok(inicio + QLatin1Char('\r') + alta1 + QLatin1Char('\r') + alta2 + QLatin1Char('\r'));
    Ok(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(cuenta(), QStringLiteral("2"));

    // Begin and commit inside one batch.
    Ok(QStringLiteral("BEGIN TRANSACTION\rDELETE V_TA_UNIDADNEGOCIO WHERE CODIGO = '0101'\rCOMMIT TRANSACTION"));
    // A batch that both begins and commits leaves the level at 0, and its delete is visible at
    // once: 2 rows become 1.
    EXPECT_EQ(cuenta(), QStringLiteral("1"));
    EXPECT_EQ(da_->Conexion()->NivelTransaccion(), 0);

    // A rollback without a transaction is an error, not a crash.
    EXPECT_FALSE(da_->Ejecutar(QStringLiteral("ROLLBACK TRANSACTION")));
    EXPECT_EQ(da_->Conexion()->Errors().Item(0).NativeError, 3903);
}

TEST_P(AccesoDatos, LiteralesHostilesSeGuardanYLeenSinCambios) {
    const QStringList hostiles = {QStringLiteral("O'Brien"), QStringLiteral("'; DROP TABLE V_TA_UNIDADNEGOCIO; --"),
                                  QStringLiteral("a''b"), QStringLiteral("ñandú \\ 100%_")};
    int n = 0;
    for (const QString& h : hostiles) {
        // Each text is quoted by ValorSQL with a single-quote delimiter and stored under a
        // generated code H1, H2 and so on; reading it back by that code must return it unchanged.
        Ok(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES (%1,%2)")
               .arg(DataAccess::ValorSQL(Valor(QStringLiteral("H%1").arg(++n)), QStringLiteral("'")),
                    DataAccess::ValorSQL(Valor(h), QStringLiteral("'"))));
        EXPECT_EQ(da_->TraerDescripcion(QStringLiteral("V_TA_UNIDADNEGOCIO"), QStringLiteral("H%1").arg(n),
                                        QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), 8, QString(), true,
                                        false),
                  h);
        // The same text as a key finds nothing and harms nothing.
        EXPECT_EQ(da_->TraerDescripcion(QStringLiteral("V_TA_UNIDADNEGOCIO"), h, QStringLiteral("DESCRIPCION"),
                                        QStringLiteral("CODIGO"), 8, QString(), true, false),
                  QString());
    }
    // Four rows remain, so the DROP text inside a literal did nothing.
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO")), QStringList{QString::number(n)});
}

TEST_P(AccesoDatos, FechaDelServidor) {
    if (!Pg()) {
        // On SQLite, getDate() is answered from the clock set with FijarReloj before connecting,
        // so the exact value can be checked.
        const QDateTime fijo = FechaHoraNaive(QDate(2026, 12, 12), QTime(10, 20, 30));
        auto da = base_->Nuevo();
        da->FijarReloj([fijo]() { return fijo; });
        da->Conectar(false);
        Recordset rs;
        ASSERT_TRUE(da->AbrirConsulta(QStringLiteral("select  getDate() as fecha"), rs));
        EXPECT_EQ(rs.Fields(QStringLiteral("fecha"))->Type(), ado::adDBTimeStamp);
        EXPECT_EQ(rs[QStringLiteral("fecha")].ComoFechaHora(), fijo);
        return;
    }
    // PostgreSQL gives the server's own time, so only its type, name and validity are checked.
    Recordset rs;
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("select  getDate() as fecha"), rs));
    EXPECT_EQ(rs.Fields(QStringLiteral("fecha"))->Type(), ado::adDBTimeStamp);
    EXPECT_EQ(rs.Fields(0)->Name(), QStringLiteral("fecha"));
    EXPECT_TRUE(rs[QStringLiteral("fecha")].ComoFechaHora().isValid());
}

TEST_P(AccesoDatos, ConexionQueNoAbreDejaElMotivoSinLaClave) {
    // A connection that cannot open, through a wrong password on PostgreSQL or a missing database
    // on SQLite, each with its own native code.
    auto da = base_->Nuevo();
    const QString clave = QStringLiteral("clave-secreta-987");
    if (Pg()) {
        da->FijarPassword(clave);
    } else {
        da->FijarBaseDeDatos(QStringLiteral("NO_EXISTE"));
    }
    EXPECT_FALSE(da->Conectar(false));
    EXPECT_FALSE(da->Conectado());
    const Errores& e = da->Conexion()->Errors();
    ASSERT_EQ(e.Count(), 1);
    EXPECT_EQ(e.Item(0).NativeError, Pg() ? 18456 : 4060);
    // Neither the error description nor the connection string may contain the password that was
    // set.
    EXPECT_FALSE(e.Item(0).Description.contains(clave));
    EXPECT_FALSE(da->CadenaConexion().contains(clave));
    // A statement on a closed connection fails with a reason.
    EXPECT_FALSE(da->Ejecutar(QStringLiteral("DELETE V_MV_CORVAN WHERE LIQUIDACION = 1")));
    EXPECT_GT(da->Conexion()->Errors().Count(), 0);

    // The connected instance never shows its password either.
    EXPECT_FALSE(da_->CadenaConexion().contains(QLatin1String("Password"), Qt::CaseInsensitive));
    EXPECT_EQ(da_->ProveedorConexion(), Pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
}

TEST_P(AccesoDatos, ProveedorQueNoHayEnEstaInstalacion) {
    auto da = base_->Nuevo();
    // A provider that is not available here fails with one error naming it, and the password
    // inside the given string does not appear in the description.
    EXPECT_FALSE(da->Conectar(false, 3,
                              QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=X;User Id=SA;Password=pw-123;")));
    ASSERT_EQ(da->Conexion()->Errors().Count(), 1);
    EXPECT_TRUE(da->Conexion()->Errors().Item(0).Description.contains(QLatin1String("OraOLEDB")));
    EXPECT_FALSE(da->Conexion()->Errors().Item(0).Description.contains(QLatin1String("pw-123")));
}

TEST_P(AccesoDatos, TiempoDeComandoCortaLaConsultaLarga) {
    Conexion* c = da_->Conexion();
    // A 1-second limit is set against statements that run far longer: a 30-second sleep on
    // PostgreSQL and an unbounded recursive count on SQLite.
    c->SetCommandTimeout(1);
    EXPECT_EQ(c->CommandTimeout(), 1);
    const QString larga =
        Pg() ? QStringLiteral("SELECT pg_sleep(30)")
             : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT MAX(i) FROM n");
    Recordset rs;
    EXPECT_FALSE(da_->AbrirConsulta(larga, rs));
    ASSERT_EQ(c->Errors().Count(), 1);
    EXPECT_TRUE(c->Errors().Item(0).Description.contains(QLatin1String("tiempo de espera")))
        << c->Errors().Item(0).Description.toStdString();
    // The connection goes on working.
    c->SetCommandTimeout(0);
    // After the limit is reset to 0, the same connection still answers a count.
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringList{QStringLiteral("0")});
}

TEST_P(AccesoDatos, CancelarDesdeOtroHiloDetieneLaConsulta) {
    Conexion* c = da_->Conexion();
    c->SetCommandTimeout(60);  // a backstop should the cancel come too early
    const QString larga =
        Pg() ? QStringLiteral("SELECT pg_sleep(60)")
             : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT MAX(i) FROM n");
    // seguir stops the cancelling thread once the statement has returned; it is atomic because
    // both threads touch it.
    std::atomic<bool> seguir{true};
    std::thread cancelador([&] {
        // Cancel repeatedly until the statement has returned, so the test
        // does not depend on when the engine starts running it.
        while (seguir) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (seguir) c->Cancel();
        }
    });
    Recordset rs;
    const bool ok = da_->AbrirConsulta(larga, rs);
    seguir = false;
    // Joining before the checks ensures that no Cancel reaches the connection while the next
    // statements use it.
    cancelador.join();
    EXPECT_FALSE(ok);
    ASSERT_EQ(c->Errors().Count(), 1);
    // A cancelled statement fails with code 3617, and the connection still answers afterwards.
    EXPECT_EQ(c->Errors().Item(0).NativeError, 3617) << c->Errors().Item(0).Description.toStdString();
    EXPECT_EQ(Columna(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringList{QStringLiteral("0")});
}

TEST_P(AccesoDatos, PropiedadesDeLaConexion) {
    Conexion* c = da_->Conexion();
    // The default database is the test base; switching to an unknown one fails and adds one error.
    EXPECT_EQ(c->DefaultDatabase(), base_->NombreBase());
    EXPECT_TRUE(c->SetDefaultDatabase(base_->NombreBase()));
    EXPECT_FALSE(c->SetDefaultDatabase(QStringLiteral("OTRA_BASE")));
    EXPECT_EQ(c->Errors().Count(), 1);
    // The isolation level reads back as it was set.
    c->SetIsolationLevel(ado::adXactReadUncommitted);
    EXPECT_EQ(c->IsolationLevel(), ado::adXactReadUncommitted);
    // After Close, the DataAccess reports itself disconnected and refuses statements.
    c->Close();
    EXPECT_FALSE(da_->Conectado());
    EXPECT_FALSE(da_->Ejecutar(QStringLiteral("DELETE V_MV_CORVAN WHERE LIQUIDACION = 1")));
}

// Each parameterised test runs on SQLite and on PostgreSQL, named by NombreBackend.
INSTANTIATE_TEST_SUITE_P(Motores, AccesoDatos, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

TEST(AccesoDatosSqlite, NombreDeBaseNoPuedeSalirDeLaCarpetaDeDatos) {
    BaseDePrueba base(Backend::SQLite);
    ASSERT_TRUE(base.Lista());
    // Names that climb out of the folder, that are absolute or that hold a separator are refused
    // with the same code as a missing database.
    for (const QString& nombre : {QStringLiteral("../PRUEBA"), QStringLiteral("/etc/passwd"), QStringLiteral("a/b")}) {
        auto da = base.Nuevo();
        da->FijarBaseDeDatos(nombre);
        EXPECT_FALSE(da->Conectar(false)) << nombre.toStdString();
        EXPECT_EQ(da->Conexion()->Errors().Item(0).NativeError, 4060);
    }
}

TEST(AccesoDatosSqlite, DosInstanciasCompartenElArchivo) {
    BaseDePrueba base(Backend::SQLite);
    ASSERT_TRUE(base.Lista());
    auto a = base.Conectar();
    // The second instance waits only 100 ms for a lock, so its refused write returns quickly.
    AjustesDatos impaciente = base.Ajustes();
    impaciente.esperaBloqueoMs = 100;
    DataAccess b(nullptr, impaciente);
    b.FijarBaseDeDatos(base.NombreBase());
    ASSERT_TRUE(b.Conectar(false));

    ASSERT_TRUE(a->Conexion()->BeginTrans());
    ASSERT_TRUE(a->Ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0001','A')")));
    // The other workstation still reads (WAL) ...
    Recordset rs;
    // While a's transaction is uncommitted, b can still read, and it sees zero rows.
    ASSERT_TRUE(b.AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO"), rs));
    EXPECT_EQ(rs[0].ComoEntero(), 0);
    // ... and a write of its own waits, then fails cleanly while the lock is held.
    EXPECT_FALSE(b.Ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0002','B')")));
    // The write fails with code 1222; once a commits, the same insert succeeds.
    EXPECT_EQ(b.Conexion()->Errors().Item(0).NativeError, 1222);
    ASSERT_TRUE(a->Conexion()->CommitTrans());
    EXPECT_TRUE(b.Ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0002','B')")));
}

TEST(AccesoDatosPostgres, PideElUsuarioAlOperadorCuandoFalta) {
    // With the prompt flag, a missing user makes Conectar ask the operator once with a login
    // dialog, then use the credentials of the test server that the operator answers with.
    BaseDePrueba base(Backend::Postgres, false);
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    const auto servidor = ServidorDePrueba();
    ASSERT_TRUE(servidor);
    OperadorGuionado operador;
    operador.Responder(Credenciales{servidor->usuario, servidor->password});
    auto da = base.Nuevo(&operador);
    da->FijarUsuario(QString());
    da->FijarPassword(QString());
    EXPECT_TRUE(da->Conectar(true));
    ASSERT_EQ(operador.Dialogos().size(), 1);
    EXPECT_EQ(operador.Dialogos()[0].clase, OperadorGuionado::Clase::Login);
    EXPECT_EQ(da->Usuario(), servidor->usuario);

    OperadorGuionado cancela;
    // An empty answer cancels the dialog, so the connection fails after that single dialog.
    cancela.Responder(std::monostate{});
    auto otro = base.Nuevo(&cancela);
    otro->FijarUsuario(QString());
    EXPECT_FALSE(otro->Conectar(true));
    EXPECT_EQ(cancela.Dialogos().size(), 1);
    // Without the prompt flag nobody is asked.
    OperadorGuionado mudo;
    auto tercero = base.Nuevo(&mudo);
    tercero->FijarUsuario(QString());
    // The result is ignored here; the only check is that no dialog was shown.
    tercero->Conectar(false);
    EXPECT_TRUE(mudo.Dialogos().isEmpty());
}

}  // namespace
