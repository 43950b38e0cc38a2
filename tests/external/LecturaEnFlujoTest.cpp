// A forward-only read-only recordset with a server-side cursor: its rows come
// from the engine as it moves (where the engine can), and whatever happens on
// the connection or on another workstation meanwhile, it reads exactly the
// rows and values a held read opened at the same moment would have read.
#include "BaseDePrueba.h"
#include "DataAccess.h"
#include "TiposAdo.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// 40 rows: ID 1..40, CODIGO 'C' + ID % 3, MONTO ID * 1.25, FECHA 2026-03-ID%28+1.
constexpr int kFilas = 40;

class LecturaEnFlujo : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        da_ = base_->Conectar();
        ASSERT_TRUE(da_->Conectado());
        const QString ddl =
            Sqlite() ? QStringLiteral("CREATE TABLE LECTURA (ID INTEGER PRIMARY KEY, CODIGO VARCHAR(10), "
                                      "MONTO DECIMAL(18,4), FECHA DATETIME)")
                     : QStringLiteral("CREATE TABLE lectura (id integer PRIMARY KEY, codigo varchar(10), "
                                      "monto numeric(18,4), fecha timestamp)");
        QString error;
        ASSERT_TRUE(base_->EjecutarNativo(ddl, &error)) << error.toStdString();
        QString lote = QStringLiteral("BEGIN TRANSACTION\n");
        for (int i = 1; i <= kFilas; ++i)
            lote += QStringLiteral("INSERT INTO LECTURA VALUES (%1, 'C%2', %3, '%4/03/2026')\n")
                        .arg(i)
                        .arg(i % 3)
                        .arg(QString::number(i * 1.25, 'f', 2))
                        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        Ok(lote + QStringLiteral("COMMIT TRANSACTION"));
    }

    bool Sqlite() const { return GetParam() == Backend::SQLite; }

    void Ok(const QString& sql, DataAccess* da = nullptr) {
        DataAccess* d = da ? da : da_.get();
        ASSERT_TRUE(d->Ejecutar(sql)) << sql.toStdString() << "\n -> " << d->UltimoError().Description.toStdString();
    }

    bool Abrir(const QString& sql, Recordset& rs, int ubicacion) {
        rs.SetCursorLocation(ubicacion);
        const bool ok = da_->AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        EXPECT_TRUE(ok) << sql.toStdString() << " -> " << da_->UltimoError().Description.toStdString();
        return ok;
    }

    // Every row's values as texts, one line per row.
    static QStringList Filas(Recordset& rs) {
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList celdas;
            for (int c = 0; c < rs.CantidadCampos(); ++c)
                celdas << QStringLiteral("%1:%2").arg(int(rs[c].tipo())).arg(rs[c].ComoTexto());
            r << celdas.join(QLatin1Char('|'));
        }
        return r;
    }

    static int NativoDelPrimerError(DataAccess& da) { return da.Conexion()->Errors().Item(0).NativeError; }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> da_;
};

struct CasoLectura {
    const char* nombre;
    const char* sql;
    int filas;             // worked out from the fixture by hand
    bool enFlujoSqlite;    // whether SQLite hands it over row by row
    bool enFlujoPostgres;  // whether PostgreSQL does
};

// The same rows, values and count as a held read, for reads the engine hands
// over row by row and for those it cannot (a computed column on SQLite, a
// text of undeclared length on PostgreSQL, a batch).
TEST_P(LecturaEnFlujo, DaLasMismasFilasQueLaLecturaRetenida) {
    const CasoLectura casos[] = {
        {"whole table", "SELECT * FROM LECTURA", kFilas, true, true},
        {"filter, reverse order", "SELECT ID, MONTO FROM LECTURA WHERE CODIGO = 'C1' ORDER BY ID DESC", 14, true,
         true},
        {"top rows", "SELECT TOP 5 ID, FECHA FROM LECTURA ORDER BY ID", 5, true, true},
        {"trailing comment", "SELECT ID, CODIGO FROM LECTURA WHERE ID > 30 -- the last ten", 10, true, true},
        {"trailing semicolon", "SELECT ID FROM LECTURA WHERE ID <= 7;", 7, true, true},
        {"no row", "SELECT * FROM LECTURA WHERE ID > 1000", 0, true, true},
        {"computed column", "SELECT ID, ID * 2 AS DOBLE FROM LECTURA", kFilas, false, true},
        {"text of undeclared length", "SELECT ID, ISNULL(CODIGO, '') AS C FROM LECTURA", kFilas,
         false, false},
        {"a join and a group", "SELECT a.CODIGO, COUNT(*) AS N FROM LECTURA a JOIN LECTURA b ON b.ID = a.ID "
                               "GROUP BY a.CODIGO ORDER BY a.CODIGO", 3, false, true},
        {"batch", "SELECT ID FROM LECTURA WHERE ID < 4; SELECT 1 AS UNO", 3, false, false},
        // Longer than what PostgreSQL hands over at once, so that it counts
        // while the read is open; also with a trailing semicolon. (For each
        // a and b, the 40 - a.ID rows of c after a: 780 pairs of a and c,
        // times 40.)
        {"long", "SELECT a.ID, b.CODIGO FROM LECTURA a, LECTURA b, LECTURA c WHERE c.ID > a.ID", 31200, true, true},
        {"long, trailing semicolon", "SELECT a.ID FROM LECTURA a, LECTURA b, LECTURA c;", kFilas * kFilas * kFilas,
         true, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString sql = QString::fromUtf8(caso.sql);
        Recordset retenida, enFlujo;
        ASSERT_TRUE(Abrir(sql, retenida, ado::adUseClient));
        ASSERT_TRUE(Abrir(sql, enFlujo, ado::adUseServer));
        EXPECT_FALSE(retenida.EnFlujo());
        EXPECT_EQ(enFlujo.EnFlujo(), Sqlite() ? caso.enFlujoSqlite : caso.enFlujoPostgres);
        EXPECT_EQ(enFlujo.RecordCount(), caso.filas);
        ASSERT_EQ(enFlujo.CantidadCampos(), retenida.CantidadCampos());
        for (int c = 0; c < enFlujo.CantidadCampos(); ++c) {
            EXPECT_EQ(enFlujo.Fields(c)->Name(), retenida.Fields(c)->Name());
            EXPECT_EQ(enFlujo.Fields(c)->Type(), retenida.Fields(c)->Type());
            EXPECT_EQ(enFlujo.Fields(c)->DefinedSize(), retenida.Fields(c)->DefinedSize());
        }
        EXPECT_EQ(enFlujo.Bof(), caso.filas == 0);
        const QStringList esperadas = Filas(retenida);
        EXPECT_EQ(esperadas.size(), caso.filas);
        EXPECT_EQ(Filas(enFlujo), esperadas);
        EXPECT_TRUE(enFlujo.Eof());
        EXPECT_FALSE(enFlujo.LecturaFallida());
        EXPECT_EQ(enFlujo.RecordCount(), caso.filas);
    }
}

// Statements run on the same connection while the read is under way (a
// write, a transaction undone) do not change what it reads: it goes on with
// the values the table had when it was opened.
TEST_P(LecturaEnFlujo, LoQueCorreEnLaMismaConexionNoCambiaLaLectura) {
    // Each row of the table 1,600 times: longer than what an engine hands
    // over at once.
    constexpr long kVeces = kFilas * kFilas;
    Recordset rs;
    ASSERT_TRUE(Abrir(QStringLiteral("SELECT a.ID, a.MONTO FROM LECTURA a, LECTURA b, LECTURA c "
                                     "ORDER BY a.ID, b.ID, c.ID"),
                      rs, ado::adUseServer));
    for (int i = 0; i < 3; ++i) rs.MoveNext();
    Ok(QStringLiteral("UPDATE LECTURA SET MONTO = 0"));
    ASSERT_TRUE(da_->Conexion()->BeginTrans());
    Ok(QStringLiteral("DELETE FROM LECTURA WHERE ID > 20"));
    ASSERT_TRUE(da_->Conexion()->RollbackTrans());
    long fila = 3;
    for (; !rs.Eof(); rs.MoveNext(), ++fila) {
        const long id = 1 + fila / kVeces;
        if (rs[0].ComoEntero() != id ||
            rs[1].ComoImporte() != Importe::DesdeTexto(QString::number(id * 1.25, 'f', 2)).value()) {
            ADD_FAILURE() << "row " << fila << ": " << rs[0].ComoTexto().toStdString() << " "
                          << rs[1].ComoTexto().toStdString();
            break;
        }
    }
    EXPECT_EQ(fila, kFilas * kVeces);
    EXPECT_EQ(rs.RecordCount(), kFilas * kVeces);
    // And the write did happen.
    Recordset suma;
    ASSERT_TRUE(Abrir(QStringLiteral("SELECT SUM(MONTO) AS S FROM LECTURA"), suma, ado::adUseClient));
    EXPECT_EQ(suma[0].ComoImporte(), Importe());
}

// Rows another workstation adds and commits after the read was opened are
// neither read nor counted (a read long enough that the engine has not
// handed it all over when the rows are added).
TEST_P(LecturaEnFlujo, OtraEstacionQueEscribeNoCambiaLaLectura) {
    Recordset rs;
    ASSERT_TRUE(Abrir(QStringLiteral("SELECT a.ID FROM LECTURA a, LECTURA b, LECTURA c"), rs, ado::adUseServer));
    rs.MoveNext();
    std::unique_ptr<DataAccess> otra = base_->Conectar();
    Ok(QStringLiteral("INSERT INTO LECTURA VALUES (100, 'X', 1, '01/04/2026')"), otra.get());
    Ok(QStringLiteral("INSERT INTO LECTURA VALUES (101, 'X', 1, '01/04/2026')"), otra.get());
    EXPECT_EQ(rs.RecordCount(), kFilas * kFilas * kFilas);
    long filas = 1;  // the first row, already passed
    for (; !rs.Eof(); rs.MoveNext()) ++filas;
    EXPECT_EQ(filas, kFilas * kFilas * kFilas);
}

// The connection closed under the read: the rows not yet reached are still
// there.
TEST_P(LecturaEnFlujo, CerrarLaConexionNoPierdeLasFilas) {
    Recordset rs;
    ASSERT_TRUE(Abrir(QStringLiteral("SELECT ID FROM LECTURA ORDER BY ID"), rs, ado::adUseServer));
    rs.MoveNext();
    da_->Desconectar();
    int id = 2;
    for (; !rs.Eof(); rs.MoveNext(), ++id) EXPECT_EQ(rs[0].ComoEntero(), id);
    EXPECT_EQ(id, kFilas + 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, LecturaEnFlujo, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

class LecturaQueSoloAvanza : public LecturaEnFlujo {};

// It only moves forward: going back or to the last row is refused with the
// reason in the connection's errors, and the current row stays.
TEST_P(LecturaQueSoloAvanza, SoloAvanza) {
    Recordset rs;
    ASSERT_TRUE(Abrir(QStringLiteral("SELECT ID FROM LECTURA ORDER BY ID"), rs, ado::adUseServer));
    ASSERT_TRUE(rs.EnFlujo());
    rs.MoveFirst();  // already there
    EXPECT_EQ(da_->Conexion()->Errors().Count(), 0);
    rs.MoveNext();
    rs.MoveNext();
    const struct {
        const char* nombre;
        void (Recordset::*mover)();
    } movimientos[] = {{"MovePrevious", &Recordset::MovePrevious},
                       {"MoveFirst", &Recordset::MoveFirst},
                       {"MoveLast", &Recordset::MoveLast}};
    for (const auto& m : movimientos) {
        SCOPED_TRACE(m.nombre);
        da_->Conexion()->Errors().Clear();
        (rs.*m.mover)();
        EXPECT_EQ(NativoDelPrimerError(*da_), 3219);
        EXPECT_EQ(rs[0].ComoEntero(), 3);
    }
    EXPECT_EQ(rs.AbsolutePosition(), 3);
}

// A read the operator cancels half-way ends there and says so: Eof, the
// failure flag and the engine's reason, never a short result passed off as
// whole. (The rows the engine had already handed over may still be read:
// SQLite stops at the next row, PostgreSQL at the next block.)
TEST_P(LecturaQueSoloAvanza, CancelarDejaLaLecturaCortaYLoDice) {
    Recordset rs;
    ASSERT_TRUE(Abrir(QStringLiteral("SELECT a.ID, b.ID AS B, c.ID AS C FROM LECTURA a, LECTURA b, LECTURA c"), rs,
                      ado::adUseServer));
    ASSERT_TRUE(rs.EnFlujo());
    rs.MoveNext();
    da_->Conexion()->Errors().Clear();
    da_->Conexion()->Cancel();
    long filas = 1;
    for (rs.MoveNext(); !rs.Eof(); rs.MoveNext()) ++filas;
    EXPECT_LT(filas, kFilas * kFilas * kFilas);
    EXPECT_TRUE(rs.LecturaFallida());
    EXPECT_EQ(NativoDelPrimerError(*da_), 3617);
    EXPECT_TRUE(rs[0].EsNulo());
    // The connection is usable again.
    Recordset otra;
    ASSERT_TRUE(Abrir(QStringLiteral("SELECT COUNT(*) AS N FROM LECTURA"), otra, ado::adUseClient));
    EXPECT_EQ(otra[0].ComoEntero(), kFilas);
}

// The command's time limit counts the engine's work for each row, not the
// time the reader spends between rows.
TEST_P(LecturaQueSoloAvanza, ElLimiteDeTiempoNoCuentaLaPausaDelLector) {
    da_->Conexion()->SetCommandTimeout(1);
    Recordset rs;
    ASSERT_TRUE(Abrir(QStringLiteral("SELECT a.ID, b.ID AS B, c.ID AS C FROM LECTURA a, LECTURA b, LECTURA c"), rs,
                      ado::adUseServer));
    ASSERT_TRUE(rs.EnFlujo());
    QThread::msleep(1300);
    long filas = 0;
    for (; !rs.Eof(); rs.MoveNext()) ++filas;
    EXPECT_FALSE(rs.LecturaFallida()) << da_->Conexion()->Errors().Item(0).Description.toStdString();
    EXPECT_EQ(filas, kFilas * kFilas * kFilas);
}

INSTANTIATE_TEST_SUITE_P(Motores, LecturaQueSoloAvanza, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

class LecturaEnFlujoPostgres : public LecturaEnFlujo {
protected:
    // Sessions of the test database, other than the asking one, left inside
    // a transaction.
    long SesionesEnTransaccion(DataAccess& da) {
        Recordset rs;
        EXPECT_TRUE(da.AbrirConsulta(QStringLiteral("SELECT COUNT(*) AS N FROM pg_stat_activity WHERE datname = "
                                                    "current_database() AND pid <> pg_backend_pid() AND state "
                                                    "LIKE 'idle in transaction%'"),
                                     rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly));
        return rs.Eof() ? -1 : static_cast<long>(rs[0].ComoEntero());
    }
};

// The read's cursor lives in a transaction of its own, which never outlasts
// the read nor passes for the caller's: a read left half-way and closed, or
// read to its end, leaves no session inside a transaction (which would hold
// its locks and its snapshot), and while it is open the connection does not
// report a transaction the caller never began.
TEST_P(LecturaEnFlujoPostgres, LaTransaccionDeLaLecturaNoQuedaAbierta) {
    std::unique_ptr<DataAccess> otra = base_->Conectar();
    const QString cruce = QStringLiteral("SELECT a.ID, b.ID AS B FROM LECTURA a, LECTURA b, LECTURA c");
    {
        Recordset rs;
        ASSERT_TRUE(Abrir(cruce, rs, ado::adUseServer));
        ASSERT_TRUE(rs.EnFlujo());
        EXPECT_EQ(SesionesEnTransaccion(*otra), 1);
        EXPECT_FALSE(da_->Conexion()->motor().EnTransaccion());
        EXPECT_EQ(da_->Conexion()->NivelTransaccion(), 0);
        rs.MoveNext();
        rs.Close();
    }
    EXPECT_EQ(SesionesEnTransaccion(*otra), 0);
    {
        Recordset rs;
        ASSERT_TRUE(Abrir(cruce, rs, ado::adUseServer));
        long filas = 0;
        for (; !rs.Eof(); rs.MoveNext()) ++filas;
        EXPECT_EQ(filas, kFilas * kFilas * kFilas);
        EXPECT_EQ(SesionesEnTransaccion(*otra), 0);
    }
    // A caller's own transaction: the read is held inside it, and sees the
    // transaction's own writes.
    ASSERT_TRUE(da_->Conexion()->BeginTrans());
    Ok(QStringLiteral("DELETE FROM LECTURA WHERE ID > 10"));
    Recordset rs;
    ASSERT_TRUE(Abrir(QStringLiteral("SELECT ID FROM LECTURA"), rs, ado::adUseServer));
    EXPECT_FALSE(rs.EnFlujo());
    EXPECT_EQ(rs.RecordCount(), 10);
    ASSERT_TRUE(da_->Conexion()->RollbackTrans());
}

INSTANTIATE_TEST_SUITE_P(Motor, LecturaEnFlujoPostgres, ::testing::Values(Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
