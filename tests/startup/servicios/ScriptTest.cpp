// The script runner and the server date on both engines: a script is applied
// whole or not at all, its failure leaves one AUX_ERR row and one message,
// and a COMMIT the engine refuses never leaves the connection half-way.
#include "ProgramaDePrueba.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Each test runs once per engine, SQLite and PostgreSQL. SetUp builds a fresh database, builds the
// program over it and connects it, so every test starts with empty tables and no pending
// transaction.
class Script : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // Removes all four temporary-folder variable names before the program is built, so nothing
        // the program derives from them comes from the machine running the tests.
        for (const char* v : {"temp", "tmp", "TEMP", "TMP"}) entorno_.Quitar(v);
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        // A fatal failure here stops SetUp, and the test body is then not run against a database
        // that was never made.
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        p_ = std::make_unique<ProgramaDePrueba>(base_.get());
        p_->Conectar();
    }

    ModGlobal& g() { return p_->g(); }
    DataAccess& da() { return p_->g().Datos(); }
    // Reads the single COUNT(*) value of the table through the program's own connection.
    qint64 Contar(const QString& tabla) {
        return Leer(da(), QStringLiteral("SELECT COUNT(*) FROM ") + tabla).ComoEntero();
    }
    // Asks the engine itself whether a transaction is open, so a COMMIT or ROLLBACK that the data
    // layer skipped would show.
    bool EnTransaccion() { return da().Conexion()->motor().EnTransaccion(); }
    // The log the program writes in its temporary folder; the tests only check whether it exists
    // and which lines it holds.
    QString Log() const { return p_->CarpetaTemporal() + QStringLiteral("/TQERR.LOG"); }

    // One menu row as the builders write it.
    void Menu(const QString& clave, const QString& nombre) {
        g().AgregarCampo(QStringLiteral("CLAVE"), clave, QStringLiteral("'"), true);
        g().AgregarCampo(QStringLiteral("PROCESO"), QStringLiteral("corvan.exe"), QStringLiteral("'"), false);
        g().AgregarCampo(QStringLiteral("NOMBRE"), nombre, QStringLiteral("'"), false);
        // With false and no condition this appends an INSERT to ListaSentencias; the SQL column
        // expected in the mid-script failure test shows the exact text, e.g. VALUES
        // ('A','corvan.exe','primero').
        g().ArmarSentencia(QStringLiteral("TA_MENU"), false, QString(), false);
    }

    // A table whose foreign key is checked only at COMMIT, so the script
    // itself runs and the engine refuses the COMMIT.
    void TablaConClaveDiferida() {
        QString error;
        // Plain DDL runs through the engine's own connection, outside the data layer, so the
        // constraint is in place before the script runs.
        ASSERT_TRUE(base_->EjecutarNativo(
            QStringLiteral("CREATE TABLE PADRE (ID integer PRIMARY KEY); "
                           "CREATE TABLE HIJO (ID integer PRIMARY KEY, "
                           "PADRE integer REFERENCES PADRE (ID) DEFERRABLE INITIALLY DEFERRED)"),
            &error))
            << error.toStdString();
    }

    VariablesDeEntorno entorno_;
    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<ProgramaDePrueba> p_;
};

TEST_P(Script, UnScriptCorrectoSeConfirmaEntero) {
    Menu(QStringLiteral("M1"), QStringLiteral("O'Brien; DROP TABLE TA_MENU --"));
    Menu(QStringLiteral("M2"), QStringLiteral("Liquidacion"));
    g().AgregarCampo(QStringLiteral("NOMBRE"), QStringLiteral("Liquidacion de agencias"), QStringLiteral("'"), true);
    // The UPDATE of M2 follows its INSERT in the same script, so the row ends with the updated
    // name.
    g().ArmarSentencia(QStringLiteral("TA_MENU"), true, QStringLiteral("CLAVE = 'M2'"), false);

    // The hook runs inside the transaction: another workstation does not see
    // the rows yet.
    auto otra = p_->OtraConexion();
    bool llamado = false;
    g().GActualizarDatoScript(g().ListaSentencias, [&] {
        llamado = true;
        EXPECT_TRUE(EnTransaccion());
        // Zero rows from the other connection while the hook runs shows the inserts are not yet
        // committed.
        EXPECT_EQ(Leer(*otra, QStringLiteral("SELECT COUNT(*) FROM TA_MENU")).ComoEntero(), 0);
    });

    EXPECT_TRUE(llamado);
    EXPECT_FALSE(EnTransaccion());
    // After the call both rows are visible to the other workstation and the transaction is closed.
    EXPECT_EQ(Leer(*otra, QStringLiteral("SELECT COUNT(*) FROM TA_MENU")).ComoEntero(), 2);
    EXPECT_EQ(Leer(da(), QStringLiteral("SELECT NOMBRE FROM TA_MENU WHERE CLAVE = 'M1'")).ComoTexto(),
              QStringLiteral("OBrien; DROP TABLE TA_MENU --"));
    EXPECT_EQ(Leer(da(), QStringLiteral("SELECT NOMBRE FROM TA_MENU WHERE CLAVE = 'M2'")).ComoTexto(),
              QStringLiteral("Liquidacion de agencias"));
    // A script that succeeds shows no dialog and writes no AUX_ERR row.
    EXPECT_TRUE(p_->operador().Dialogos().isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("AUX_ERR")), 0);
}

TEST_P(Script, UnScriptEnBlancoNoEnviaNada) {
    const qint64 antes = da().Conexion()->SentenciasEjecutadas();
    bool llamado = false;
    // A null string, spaces, CRLF and a tab all count as blank, so the script has no statement to
    // send.
    g().GActualizarDatoScript({QString(), QStringLiteral("   "), QStringLiteral("\r\n"), QStringLiteral("\t")},
                              [&] { llamado = true; });
    // The executed-statement counter is unchanged, so not even a BEGIN reached the engine, and the
    // hook is never called.
    EXPECT_EQ(da().Conexion()->SentenciasEjecutadas(), antes);
    EXPECT_FALSE(llamado);
    EXPECT_TRUE(p_->operador().Dialogos().isEmpty());
}

TEST_P(Script, UnaFallaAMitadNoDejaNadaYSeAnotaUnaVez) {
    Menu(QStringLiteral("A"), QStringLiteral("primero"));
    Menu(QStringLiteral("A"), QStringLiteral("repetido"));
    // A raw statement is appended straight to the list, next to the built ones.
    g().ListaSentencias << QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)");
    Menu(QStringLiteral("C"), QStringLiteral("ultimo"));
    bool llamado = false;
    g().GActualizarDatoScript(g().ListaSentencias, [&] { llamado = true; });

    // On failure the hook is not called, the transaction is closed and the first row inserted is
    // gone too.
    EXPECT_FALSE(llamado);
    EXPECT_FALSE(EnTransaccion());
    EXPECT_EQ(Contar(QStringLiteral("TA_MENU")), 0);

    // One message box, with the first failure only.
    ASSERT_EQ(p_->operador().Dialogos().size(), 1);
    const auto& d = p_->operador().Dialogos().front();
    EXPECT_EQ(d.titulo, QStringLiteral("Aviso al Operador!"));
    EXPECT_EQ(d.icono, IconoMensaje::Critico);
    EXPECT_EQ(d.botones, BotonesMensaje::Aceptar);
    // The message starts with the same code stored in AUX_ERR's Error column and has exactly one
    // CRLF, at its end.
    EXPECT_TRUE(d.texto.startsWith(QStringLiteral("2627 : "))) << d.texto.toStdString();
    EXPECT_TRUE(d.texto.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(d.texto.count(QStringLiteral("\r\n")), 1);
    EXPECT_FALSE(d.texto.contains(QLatin1String("TABLA_QUE_NO_EXISTE"), Qt::CaseInsensitive));
    // The script's own failure is no run-time error: nothing in the log.
    EXPECT_FALSE(QFile::exists(Log()));

    // One AUX_ERR row with the text that was sent.
    ASSERT_EQ(Contar(QStringLiteral("AUX_ERR")), 1);
    Recordset rs;
    ASSERT_TRUE(da().AbrirConsulta(QStringLiteral("SELECT * FROM AUX_ERR"), rs));
    EXPECT_EQ(rs["Proceso"].ComoTexto(), QStringLiteral("corvan"));
    // The AUX_ERR date is taken from the program's clock to the minute: 14:05, while FechaServidor
    // on SQLite reads 14:05:09.
    EXPECT_EQ(rs["fecha"].ComoFechaHora(), FechaHoraNaive(QDate(2024, 3, 7), QTime(14, 5)));
    EXPECT_EQ(rs["Error"].ComoEntero(), 2627);
    // Descripcion holds at most the first 250 characters of the dialog's text.
    EXPECT_EQ(rs["Descripcion"].ComoTexto(), d.texto.left(250));
    // The recorded SQL is the whole script as sent, including the statement after the failure: a
    // BEGIN TRANSACTION header, then each statement preceded by CR, then a final CR and no COMMIT.
    EXPECT_EQ(rs["SQL"].ComoTexto(),
              QStringLiteral("BEGIN TRANSACTION \r\r"
                             "\rINSERT INTO TA_MENU (CLAVE,PROCESO,NOMBRE) VALUES ('A','corvan.exe','primero')"
                             "\rINSERT INTO TA_MENU (CLAVE,PROCESO,NOMBRE) VALUES ('A','corvan.exe','repetido')"
                             "\rINSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)"
                             "\rINSERT INTO TA_MENU (CLAVE,PROCESO,NOMBRE) VALUES ('C','corvan.exe','ultimo')"
                             "\r"));
    // The workstation name is stored with its surrounding spaces, not trimmed.
    EXPECT_EQ(rs["pc"].ComoTexto(), QStringLiteral("  pc-07 "));
    EXPECT_EQ(rs["Usuario"].ComoTexto(), da().Usuario());
    da().CerrarRecordset(rs);

    // The connection is clean: the next script goes through.
    g().ListaSentencias.clear();
    Menu(QStringLiteral("D"), QStringLiteral("despues"));
    // The hook argument is optional. One inserted row and a dialog count still at 1 show the
    // failed script left no open transaction behind.
    g().GActualizarDatoScript(g().ListaSentencias);
    EXPECT_EQ(Contar(QStringLiteral("TA_MENU")), 1);
    EXPECT_EQ(p_->operador().Dialogos().size(), 1);
}

TEST_P(Script, ConLaConexionCerradaSoloAvisa) {
    Menu(QStringLiteral("A"), QStringLiteral("x"));
    // With the connection closed the script is not run: the operator gets one dialog and no log
    // file is written.
    da().Desconectar();
    g().GActualizarDatoScript(g().ListaSentencias);
    ASSERT_EQ(p_->operador().Dialogos().size(), 1);
    EXPECT_EQ(p_->operador().Dialogos().front().titulo, QStringLiteral("Aviso al Operador!"));
    EXPECT_FALSE(QFile::exists(Log()));
}

struct CasoConfirmacion {
    const char* nombre;
    // Answers queued for the operator, consumed in order, one per dialog.
    std::vector<int> respuestas;
    // Expected dialogs, which also equals the expected hook calls, since each attempt runs the
    // hook before its COMMIT is refused.
    int dialogos;
    // AUX_ERR rows expected: only the Ignore answer records one.
    qint64 filasAuxErr;
    const char* log;  // the answers, in order, as the log lines end
};

// COMMIT refused: each answer is logged; retry runs the script again, ignore
// records it in AUX_ERR, abort leaves; in every case nothing of the script
// stays and the connection is out of the transaction.
TEST_P(Script, UnCommitRechazadoPreguntaYNoDejaNadaPendiente) {
    TablaConClaveDiferida();
    // Retry then Ignore runs the script twice, giving 2 dialogs and 1 row; Abort gives 1 dialog
    // and no row.
    const std::vector<CasoConfirmacion> casos = {
        {"reintentar_y_luego_ignorar", {Respuesta::Reintentar, Respuesta::Ignorar}, 2, 1, "Reintentar|Ignorar"},
        {"abortar", {Respuesta::Abortar}, 1, 0, "Abortar"},
    };
    for (const CasoConfirmacion& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The log, AUX_ERR and the operator's dialogs are reset so each case counts only its own
        // results.
        QFile::remove(Log());
        Ejecutar(da(), QStringLiteral("DELETE FROM AUX_ERR"));
        p_->operador().Limpiar();
        for (int r : c.respuestas) p_->operador().Responder(r);

        int llamadas = 0;
        // PADRE 99 does not exist, but the key is deferred, so the INSERT runs and only the COMMIT
        // is refused.
        g().GActualizarDatoScript({QStringLiteral("INSERT INTO HIJO (ID, PADRE) VALUES (1, 99)")}, [&] { ++llamadas; });

        EXPECT_EQ(llamadas, c.dialogos);
        EXPECT_FALSE(EnTransaccion());
        EXPECT_EQ(Contar(QStringLiteral("HIJO")), 0);
        // Every queued answer was used, so no dialog was skipped.
        EXPECT_EQ(p_->operador().RespuestasPendientes(), 0);
        ASSERT_EQ(p_->operador().Dialogos().size(), c.dialogos);
        for (const auto& d : p_->operador().Dialogos()) {
            EXPECT_TRUE(d.titulo.endsWith(QStringLiteral(" - GActualizarDatoScript Aviso al operador!!! - 2 ")))
                << d.titulo.toStdString();
            EXPECT_EQ(d.botones, BotonesMensaje::AbortarReintentarIgnorar);
        }
        QStringList respuestas;
        // A missing log file gives an empty list, which fails only a case that expects log lines.
        for (const QByteArray& linea : [&] {
                 QFile f(Log());
                 return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
             }()) {
            if (linea.isEmpty()) continue;
            EXPECT_TRUE(linea.contains(" Rutina: - GActualizarDatoScript Mensaje Ha ocurrido el Siguiente Error ("));
            // The answer is the text after the last " : "; a line ending ": Reintentar" yields
            // "Reintentar".
            respuestas << QString::fromLatin1(linea).section(QStringLiteral(" : "), -1).trimmed();
        }
        EXPECT_EQ(respuestas.join(QLatin1Char('|')), QString::fromUtf8(c.log));
        EXPECT_EQ(Contar(QStringLiteral("AUX_ERR")), c.filasAuxErr);
    }

    // A good script still goes through afterwards.
    Ejecutar(da(), QStringLiteral("INSERT INTO PADRE (ID) VALUES (99)"));
    p_->operador().Limpiar();
    g().GActualizarDatoScript({QStringLiteral("INSERT INTO HIJO (ID, PADRE) VALUES (1, 99)")});
    EXPECT_TRUE(p_->operador().Dialogos().isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("HIJO")), 1);
}

// ---- FechaServidor -------------------------------------------------------------

TEST_P(Script, LaFechaDelServidorSinFraccionesDeSegundo) {
    const QDateTime f = g().FechaServidor();
    EXPECT_TRUE(f.isValid());
    // The server date never carries milliseconds.
    EXPECT_EQ(f.time().msec(), 0);
    if (GetParam() == Backend::SQLite) {
        // SQLite's getDate() reads the workstation's clock.
        EXPECT_EQ(f, FechaHoraNaive(QDate(2024, 3, 7), QTime(14, 5, 9)));
    } else {
        // The server's own clock, not the workstation's.
        EXPECT_NE(f.date(), p_->Ahora().date());
        // Within 26 × 3600 = 93600 seconds of real time, a margin wider than a day between the
        // naive server value and local time.
        EXPECT_LE(qAbs(f.secsTo(QDateTime::currentDateTime())), 26 * 3600);
    }
}

TEST_P(Script, SinServidorLaFechaEsLaDeLaEstacion) {
    da().Desconectar();
    // Disconnected and with UtilizarFechaDia off, FechaServidor falls back to the program's own
    // clock.
    g().UtilizarFechaDia = false;
    EXPECT_EQ(g().FechaServidor(), p_->Ahora());
}

// NombreBackend names each instance, so results read e.g.
// Motores/Script.UnScriptEnBlancoNoEnviaNada/SQLite.
INSTANTIATE_TEST_SUITE_P(Motores, Script, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
