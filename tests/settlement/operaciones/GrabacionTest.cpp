// Recording, reading and annulling a settlement, the next number and the
// voucher procedure's call, on both engines: what gets stamped, that a
// failure half-way leaves nothing behind, and that two workstations recording
// one number end with exactly one settlement.
#include "BaseLiquidacion.h"
#include "OperacionesLiquidacion.h"
#include "ResultadoRetenido.h"

#include <latch>
#include <set>
#include <thread>

using namespace corvan;
using namespace corvan::prueba;

namespace {

using Estado = ResultadoGrabacion::Estado;
using Claves = std::set<QString>;

// Fixture run once per engine through the instantiation at the end. Its helpers build a March 2024
// period, record with defaults, and read back which vouchers a number stamped, either directly or
// through the voucher procedure.
class Grabacion : public BaseLiquidacion {
protected:
    // Unit 0001 in March 2024: what a recording of the period must take and
    // what it must leave.
    void Periodo() {
        // Of these eight vouchers, the tests expect unit 0001's recording to take only P1, P2 and
        // P3 and to leave every N one alone. N2 starts under settlement 3, which is the last
        // argument, so Con(3) finds it afterwards.
        Comprobante("FC", "P1", "01/03/2024", "0001", "0002");            // own
        Comprobante("RM", "P2", "31/03/2024", "0001", "0001");            // own, last day
        Comprobante("TK", "P3", "15/03/2024", "0002", "0001", "ZDST");    // delivered, paid at destination
        Comprobante("TK", "N1", "15/03/2024", "0002", "0001", "ZCON");    // delivered, paid at origin
        Comprobante("FC", "N2", "10/03/2024", "0001", "0002", "ZCON", "100", 3);  // already settled
        Comprobante("OPG", "N3", "10/03/2024", "0001", "0002");          // payment voucher
        Comprobante("FC", "N4", "01/04/2024", "0001", "0002");            // outside the period
        Comprobante("FC", "N5", "10/03/2024", "0003", "0002");            // another unit
    }

    // Defaults to unit 0001 and the whole of March 2024, so each test passes only what it varies.
    // No listing fingerprint is set, unlike Documento::GrabarListado, so these recordings do not
    // check for changes since a listing.
    ResultadoGrabacion Grabar(const QString& numero, const QString& unidad = QStringLiteral("0001"),
                              const QString& desde = QStringLiteral("01/03/2024"),
                              const QString& hasta = QStringLiteral("31/03/2024")) {
        return GrabarLiquidacion(g(), EntradaGrabacion{numero, unidad, desde, hasta});
    }

    // Collects "TC/ID" keys of the vouchers carrying the number in either column. RETGAN_NRO is
    // the voucher's own settlement and RETGAN_NRO_DEST the delivering unit's, so a delivered
    // voucher stamped only in the second column still counts.
    Claves Con(int numero) {
        Recordset rs;
        EXPECT_TRUE(da().AbrirConsulta(
            QStringLiteral("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE RETGAN_NRO = %1 OR RETGAN_NRO_DEST = %1")
                .arg(numero),
            rs));
        Claves r;
        // Keys are joined with '/' so the result compares directly with literals such as "FC/P1".
        for (; !rs.Eof(); rs.MoveNext()) r.insert(rs[0].ComoTexto() + QLatin1Char('/') + rs[1].ComoTexto());
        return r;
    }

    Claves DelProcedimiento(const QString& unidad, const QString& liquidacion) {
        Recordset rs;
        EXPECT_TRUE(da().AbrirConsulta(SentenciaProcedimiento(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"),
                                                              unidad, liquidacion),
                                       rs));
        Claves r;
        // Reads TC and IdComprobante by column name from the procedure's rows, not by position.
        for (; !rs.Eof(); rs.MoveNext())
            r.insert(rs[QStringLiteral("TC")].ComoTexto() + QLatin1Char('/') +
                     rs[QStringLiteral("IdComprobante")].ComoTexto());
        return r;
    }
};

// ---- UltimaLiquidacion, NumeroEnUso, the procedure's call ---------------------

TEST_P(Grabacion, UltimaLiquidacionIgnoraLosPagosYSinNadaEsCero) {
    // With no vouchers the last settlement is "0". A voucher recorded with no number leaves it at
    // "0".
    EXPECT_EQ(UltimaLiquidacion(g()), QStringLiteral("0"));
    Comprobante("FC", "A", "01/03/2024", "0001", "0002");
    EXPECT_EQ(UltimaLiquidacion(g()), QStringLiteral("0"));
    Comprobante("FC", "B", "01/03/2024", "0001", "0002", "ZCON", "1", 7);
    Comprobante("OPG", "C", "01/03/2024", "0001", "0002", "ZCON", "1", 12);
    Comprobante("PG", "D", "01/03/2024", "0001", "0002", "ZCON", "1", 15);
    EXPECT_EQ(UltimaLiquidacion(g()), QStringLiteral("7"));
    EXPECT_EQ(NumeroEnUso(g(), QStringLiteral("7")), true);
    // " 7 " and "007" both match 7, so the text is trimmed and read as a number before it is
    // looked up, not compared as text.
    EXPECT_EQ(NumeroEnUso(g(), QStringLiteral(" 7 ")), true);
    EXPECT_EQ(NumeroEnUso(g(), QStringLiteral("007")), true);
    EXPECT_EQ(NumeroEnUso(g(), QStringLiteral("12")), false);
    EXPECT_EQ(NumeroEnUso(g(), QStringLiteral("15")), false);
    EXPECT_EQ(NumeroEnUso(g(), QStringLiteral("8")), false);
    // Text that is not a plain non-negative whole number gives nullopt: neither in use nor free.
    // The two checks after the loop show that none of it touched the four vouchers or opened a
    // dialog.
    for (const char* hostil : {"''''", "'", "' OR 1=1 --", "7 OR 1=1", "7; DELETE FROM V_MV_CPTE", "-7", "7,5"}) {
        SCOPED_TRACE(hostil);
        EXPECT_EQ(NumeroEnUso(g(), QString::fromUtf8(hostil)), std::nullopt);
    }
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTE")), 4);
    EXPECT_TRUE(operador().Dialogos().isEmpty());
}

// Runs without a database and checks only the exec text. Each value is wrapped in single quotes
// with its inner quotes doubled. Worked: the value '' (two quotes) becomes four quotes, plus the
// enclosing pair, six in all.
TEST(SentenciaDelProcedimiento, LosValoresVanComoLiteralesConLasComillasDobladas) {
    EXPECT_EQ(SentenciaProcedimiento("01/03/2024", "31/03/24", "0001", "0"),
              QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/03/2024','31/03/24','0001','0'"));
    EXPECT_EQ(SentenciaProcedimiento("a'b", "''", "' OR 1=1 --", "0"),
              QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS 'a''b','''''',''' OR 1=1 --','0'"));
}

// A from-date made of spaces falls back to 01/01/2000; any other value is only trimmed.
TEST(FechasPorDefecto, DesdeVacioEsElPrimeroDeEneroDe2000) {
    EXPECT_EQ(FechaDesdeOPorDefecto(QStringLiteral("   ")), QStringLiteral("01/01/2000"));
    EXPECT_EQ(FechaDesdeOPorDefecto(QStringLiteral(" 05/03/2024 ")), QStringLiteral("05/03/2024"));
}

// A given to-date is only trimmed. An empty one becomes the date that getDate() returns, formatted
// with a two-digit year.
TEST_P(Grabacion, HastaVacioEsLaFechaDelServidorCorta) {
    EXPECT_EQ(FechaHastaOPorDefecto(g(), QStringLiteral(" 31/03/2024 ")), QStringLiteral("31/03/2024"));
    const QDateTime servidor = Leer(da(), QStringLiteral("select getDate()")).ComoFechaHora();
    const QString esperada = servidor.date().toString(QStringLiteral("dd/MM/yy"));
    EXPECT_EQ(FechaHastaOPorDefecto(g(), QString()), esperada);
    // Only SQLite's date is pinned to the test day, so a fixed expected value is checked only
    // there.
    if (!Postgres()) {
        EXPECT_EQ(esperada, QStringLiteral("07/03/24"));  // SQLite reads the workstation's clock
    }
}

// ---- GrabarLiquidacion ------------------------------------------------------------

TEST_P(Grabacion, SellaExactamenteLosComprobantesDelProcedimientoEInsertaUnaFila) {
    Periodo();
    const Claves esperados{"FC/P1", "RM/P2", "TK/P3"};
    // The expected set is checked against the procedure first. The recording is then held to what
    // the procedure lists, not to a list kept only in the test.
    ASSERT_EQ(DelProcedimiento(QStringLiteral("0001"), QStringLiteral("0")), esperados);

    // The number is given with spaces and the unit as "1". The test expects 0001's three vouchers
    // to be stamped and "0001" to be stored, so the unit is taken as 0001.
    const ResultadoGrabacion r = Grabar(QStringLiteral(" 5 "), QStringLiteral("1"));
    EXPECT_EQ(r.estado, Estado::Grabada);
    EXPECT_EQ(r.comprobantes, 3);
    // On failure, the texts of any dialogs are joined with '|' into the message.
    EXPECT_TRUE(operador().Dialogos().isEmpty()) << Textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Con(5), esperados);
    // N2 keeps its earlier settlement 3.
    EXPECT_EQ(Con(3), Claves{"FC/N2"});
    // The four vouchers neither taken nor settled before (N1, N3, N4, N5) stay at 0 in both
    // columns.
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = 0 AND RETGAN_NRO_DEST = 0")), 4);
    // The delivered voucher carries the delivering unit's settlement in its own column.
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTE WHERE IDCOMPROBANTE = 'P3' AND RETGAN_NRO = 0 AND RETGAN_NRO_DEST = 5")), 1);

    // Exactly one settlement row is written, and it is not marked annulled.
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 1);
    EXPECT_EQ(Leer(da(), QStringLiteral("SELECT ANULADO FROM V_MV_CORVAN WHERE LIQUIDACION = 5")).ComoEntero(), 0);
    // The settlement's date is the workstation's day (the test clock), not the server's.
    EXPECT_EQ(Leer(da(), QStringLiteral("SELECT FECHA FROM V_MV_CORVAN WHERE LIQUIDACION = 5")).ComoFechaHora().date(),
              QDate(2024, 3, 7));
    // LeerLiquidacion gives the date as dd/MM/yyyy text, the user who recorded it and the stored
    // unit.
    const auto datos = LeerLiquidacion(g(), QStringLiteral("5"));
    ASSERT_TRUE(datos.has_value());
    EXPECT_EQ(datos->fecha, QStringLiteral("07/03/2024"));
    EXPECT_EQ(datos->usuario, QStringLiteral("operador1"));
    EXPECT_EQ(datos->unegocio, QStringLiteral("0001"));
    EXPECT_EQ(UltimaLiquidacion(g()), QStringLiteral("5"));
    EXPECT_EQ(DelProcedimiento(QStringLiteral("0001"), QStringLiteral("5")), esperados);
    // A finished recording leaves no transaction open on the connection.
    EXPECT_FALSE(da().Conexion()->motor().EnTransaccion());
}

// With no vouchers at all the result is SinComprobantes and no row is written. After 5 is
// recorded, a second recording of the same period under 6 finds nothing unsettled: no row, no
// stamp and no dialog.
TEST_P(Grabacion, SinComprobantesNoGrabaNadaYUnaSegundaGrabacionDelPeriodoTampoco) {
    ResultadoGrabacion r = Grabar(QStringLiteral("5"));
    EXPECT_EQ(r.estado, Estado::SinComprobantes);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 0);

    Periodo();
    ASSERT_EQ(Grabar(QStringLiteral("5")).estado, Estado::Grabada);
    r = Grabar(QStringLiteral("6"));
    EXPECT_EQ(r.estado, Estado::SinComprobantes);
    EXPECT_EQ(r.comprobantes, 0);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 1);
    EXPECT_TRUE(Con(6).empty());
    EXPECT_TRUE(operador().Dialogos().isEmpty());
    EXPECT_FALSE(da().Conexion()->motor().EnTransaccion());
}

// A unit made only of spaces is refused before anything is written, with a single notice.
TEST_P(Grabacion, SinUnidadLoDiceYNoGraba) {
    Periodo();
    const ResultadoGrabacion r = Grabar(QStringLiteral("5"), QStringLiteral("  "));
    EXPECT_EQ(r.estado, Estado::SinUnidad);
    ASSERT_EQ(operador().Dialogos().size(), 1);
    EXPECT_EQ(operador().Dialogos()[0].titulo, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(operador().Dialogos()[0].texto, QStringLiteral("Debe Informar el código de Unidad de Negocio"));
    EXPECT_TRUE(Con(5).empty());
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 0);
}

// X1 gives unit 0003 a voucher of its own, so the refusal is for the number, not for an empty
// period. 5 is already 0001's, so 0003's recording is refused and last + 1 = 6 is proposed.
TEST_P(Grabacion, UnNumeroYaUsadoSeRechazaYSeProponeOtro) {
    Periodo();
    Comprobante("FC", "X1", "05/03/2024", "0003", "0002");
    ASSERT_EQ(Grabar(QStringLiteral("5")).estado, Estado::Grabada);
    const ResultadoGrabacion r = Grabar(QStringLiteral("5"), QStringLiteral("0003"));
    EXPECT_EQ(r.estado, Estado::NumeroOcupado);
    EXPECT_EQ(r.numeroPropuesto, QStringLiteral("6"));
    ASSERT_EQ(operador().Dialogos().size(), 1);
    EXPECT_EQ(operador().Dialogos()[0].titulo, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(operador().Dialogos()[0].texto,
              QStringLiteral("El número de liquidación 5 ya fue utilizado por otra estación. Se propone el número 6."));
    EXPECT_EQ(Con(5), (Claves{"FC/P1", "RM/P2", "TK/P3"}));
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTE WHERE UNEGOCIO = '0003' AND RETGAN_NRO <> 0")), 0);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 1);
}

TEST_P(Grabacion, UnaFilaDeLiquidacionSinComprobantesTambienOcupaElNumero) {
    Periodo();
    Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) "
                                  "VALUES (5, '01/03/2024', 'otro', 0, '0002')"));
    const ResultadoGrabacion r = Grabar(QStringLiteral("5"));
    EXPECT_EQ(r.estado, Estado::NumeroOcupado);
    EXPECT_TRUE(Con(5).empty());
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 1);
}

// A unique key other than the number's broken by the settlement row is no
// "number taken": a row id whose sequence fell behind the rows (a database
// restored from a copy) is aligned and the recording goes through; any other
// key is an error told with the engine's words, and nothing is stamped.
TEST_P(Grabacion, UnaClaveUnicaQueNoEsElNumeroNoLoDaPorUsado) {
    // Per case: the native statements run before and after the recording, the expected state, and
    // whether the case applies only to PostgreSQL.
    struct Caso {
        const char* nombre;
        bool soloPostgres;
        const char* preparar;  // native statements
        const char* deshacer;
        Estado estado;
    };
    // First case: a unique index on UNEGOCIO, with row 900 already held by 0001, makes the new row
    // clash on the unit. Second: only the rewound id sequence. Third: the rewound sequence with
    // tq_alinear_identidades removed, so the id is not aligned.
    const Caso casos[] = {
        {"otra_clave_unica", false, "CREATE UNIQUE INDEX ux_prueba_unidad ON V_MV_CORVAN (UNEGOCIO)",
         "DROP INDEX ux_prueba_unidad", Estado::Error},
        {"id_detras_de_las_filas", true, "", "", Estado::Grabada},
        {"id_detras_sin_poder_alinearlo", true, "DROP FUNCTION tq_alinear_identidades()", "", Estado::Error},
    };
    Periodo();
    // Each case starts with the dialog log cleared and the settlement table holding only row 900.
    for (const Caso& c : casos) {
        if (c.soloPostgres && !Postgres()) continue;
        SCOPED_TRACE(c.nombre);
        operador().Limpiar();
        QString error;
        // Settlement 900 of unit 0001 holds row id 1; on PostgreSQL the id
        // sequence is put back to its start, behind that row.
        ASSERT_TRUE(base_->EjecutarNativo(QStringLiteral("DELETE FROM V_MV_CORVAN; INSERT INTO V_MV_CORVAN (ID, LIQUIDACION, "
                                                         "ANULADO, UNEGOCIO) VALUES (1, 900, 0, '0001')"),
                                          &error))
            << error.toStdString();
        if (Postgres()) {
            // setval with is_called false makes the next nextval return 1, which is exactly the id
            // already held by row 900.
            ASSERT_TRUE(base_->EjecutarNativo(QStringLiteral("SELECT setval(pg_get_serial_sequence('v_mv_corvan', 'id'), 1, false)"),
                                              &error))
                << error.toStdString();
        }
        // An empty preparar string means the case needs only the common preparation.
        if (*c.preparar) {
            ASSERT_TRUE(base_->EjecutarNativo(QString::fromUtf8(c.preparar), &error)) << error.toStdString();
        }

        const ResultadoGrabacion r = Grabar(QStringLiteral("5"));
        EXPECT_EQ(r.estado, c.estado);
        // None of these clashes is on the number, so no case proposes another number.
        EXPECT_TRUE(r.numeroPropuesto.isEmpty());
        EXPECT_FALSE(da().Conexion()->motor().EnTransaccion());
        if (c.estado == Estado::Grabada) {
            EXPECT_TRUE(operador().Dialogos().empty())
                << (operador().Dialogos().empty() ? std::string() : operador().Dialogos()[0].texto.toStdString());
            EXPECT_EQ(Con(5), (Claves{"FC/P1", "RM/P2", "TK/P3"}));
            // The recorded row ends with an id above the existing 1, which shows the id was moved
            // past the rows and not reused.
            EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 5 AND ID > 1")), 1);
            // Unstamps number 5 in both columns and drops its figures, so the next case finds the
            // vouchers free. The settlement row itself goes with the DELETE at the top of the
            // loop.
            ASSERT_TRUE(base_->EjecutarNativo(QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO = 0 WHERE RETGAN_NRO = 5; "
                                                             "UPDATE V_MV_CPTE SET RETGAN_NRO_DEST = 0 WHERE RETGAN_NRO_DEST = 5; "
                                                             "DELETE FROM V_MV_CORVAN_CIFRAS"),
                                              &error))
                << error.toStdString();
        } else {
            EXPECT_TRUE(Con(5).empty());
            EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 5")), 0);
            ASSERT_EQ(operador().Dialogos().size(), 1u);
            const QString texto = operador().Dialogos()[0].texto;
            EXPECT_TRUE(texto.contains(QStringLiteral("clave única"))) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("ya fue utilizado"))) << texto.toStdString();
        }
        if (*c.deshacer) {
            ASSERT_TRUE(base_->EjecutarNativo(QString::fromUtf8(c.deshacer), &error)) << error.toStdString();
        }
    }
}

// Event, table and row condition handed to Rechazar to make that change fail with the given
// message.
struct CasoFallo {
    const char* nombre;
    const char* evento;
    const char* tabla;
    const char* condicion;
};

TEST_P(Grabacion, UnFalloAMitadNoDejaNadaSelladoYSeInforma) {
    // The first case fails on the settlement row's insert. The second lets the recording reach the
    // stamping of vouchers and fails when P3 is stamped.
    const std::vector<CasoFallo> casos{
        {"rechaza_la_fila_de_liquidacion", "INSERT", "v_mv_corvan", "NEW.liquidacion = 5"},
        {"rechaza_el_sello_del_tercer_comprobante", "UPDATE", "v_mv_cpte", "NEW.idcomprobante = 'P3'"},
    };
    Periodo();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        operador().Limpiar();
        Rechazar(QString::fromUtf8(c.evento), QString::fromUtf8(c.tabla), QString::fromUtf8(c.condicion),
                 QStringLiteral("rechazado por la prueba"));
        const ResultadoGrabacion r = Grabar(QStringLiteral("5"));
        EXPECT_EQ(r.estado, Estado::Error);
        EXPECT_TRUE(Con(5).empty());
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 0);
        EXPECT_FALSE(da().Conexion()->motor().EnTransaccion());
        ASSERT_EQ(operador().Dialogos().size(), 1);
        const auto& d = operador().Dialogos()[0];
        // The failure is shown with an accept button only and carries the engine's message.
        EXPECT_EQ(d.botones, BotonesMensaje::Aceptar);
        EXPECT_TRUE(d.texto.contains(QLatin1String("rechazado por la prueba"))) << d.texto.toStdString();
        // Drops the trigger, and on PostgreSQL also its function, so the next case can create both
        // again under the same name.
        base_->EjecutarNativo(Postgres() ? QStringLiteral("DROP TRIGGER rechazo_prueba ON %1; DROP FUNCTION rechazo_prueba();")
                                               .arg(QString::fromUtf8(c.tabla))
                                         : QStringLiteral("DROP TRIGGER rechazo_prueba;"));
    }
    // With the obstacles gone the same recording goes through.
    operador().Limpiar();
    // Once both triggers are gone, the same number 5 records all three vouchers, so the failed
    // attempts left nothing behind that occupies it.
    EXPECT_EQ(Grabar(QStringLiteral("5")).estado, Estado::Grabada);
    EXPECT_EQ(Con(5).size(), 3u);
}

TEST_P(Grabacion, UnaLecturaFallidaPasaPorElDialogoDeErrorYDeshaceLaFila) {
    Periodo();
    // Without the procedure the read of the vouchers fails after the
    // settlement row went in; retry runs the recording again, abort leaves.
    ASSERT_TRUE(base_->EjecutarNativo(
        Postgres() ? QStringLiteral("DROP FUNCTION tq_tareas_encomiendas(text, text, text, text);")
                   : QStringLiteral("DELETE FROM TQ_PROCEDIMIENTOS WHERE NOMBRE = 'TQ_TAREAS_ENCOMIENDAS';")));
    // Answers are queued in order: the first dialog gets retry and the second abort. Two dialogs
    // and no pending answers mean the retry ran the recording once more and it failed again.
    operador().Responder(Respuesta::Reintentar);
    operador().Responder(Respuesta::Abortar);
    const ResultadoGrabacion r = Grabar(QStringLiteral("5"));
    EXPECT_EQ(r.estado, Estado::Error);
    ASSERT_EQ(operador().Dialogos().size(), 2);
    for (const auto& d : operador().Dialogos()) {
        EXPECT_EQ(d.titulo, QStringLiteral("GrabarLiquidacion"));
        EXPECT_EQ(d.botones, BotonesMensaje::AbortarReintentarIgnorar);
    }
    EXPECT_EQ(operador().RespuestasPendientes(), 0);
    EXPECT_TRUE(Con(5).empty());
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 0);
    EXPECT_FALSE(da().Conexion()->motor().EnTransaccion());
}

// Malformed numbers are refused with the numeric-value notice. Malformed units are used only as a
// value to match, so they find no voucher and end in SinComprobantes without a dialog.
TEST_P(Grabacion, NumerosYUnidadesHostilesNoEscribenNadaNiFallan) {
    Periodo();
    for (const char* numero : {"''''", "'", "' OR 1=1 --", "5 OR 1=1", "5; DELETE FROM V_MV_CPTE", "5,5", "-5"}) {
        SCOPED_TRACE(numero);
        operador().Limpiar();
        EXPECT_EQ(Grabar(QString::fromUtf8(numero)).estado, Estado::Error);
        ASSERT_EQ(operador().Dialogos().size(), 1);
        EXPECT_EQ(operador().Dialogos()[0].titulo, QStringLiteral("Aviso al operador..."));
        EXPECT_EQ(operador().Dialogos()[0].texto, QStringLiteral("Debe ingresar un valor numérico."));
    }
    for (const char* unidad : {"''''", "'", "' OR 1=1 --", "0001' OR '1'='1"}) {
        SCOPED_TRACE(unidad);
        operador().Limpiar();
        EXPECT_EQ(Grabar(QStringLiteral("5"), QString::fromUtf8(unidad)).estado, Estado::SinComprobantes);
        EXPECT_TRUE(operador().Dialogos().isEmpty());
    }
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO NOT IN (0, 3)")), 0);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTE")), 8);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 0);
}

TEST_P(Grabacion, DosEstacionesConElMismoNumeroALaVezGrabanUnaSolaVez) {
    // Each workstation settles its own unit under the same number; without
    // protection both would stamp their vouchers.
    Periodo();
    // Two more vouchers for 0003, so each workstation has a period of its own to settle.
    Comprobante("FC", "Q1", "05/03/2024", "0003", "0002");
    Comprobante("FC", "Q2", "06/03/2024", "0003", "0002");
    // A second program on the same database with its own connection acts as the other workstation;
    // a different user tells its writes apart.
    ProgramaDePrueba otra(base_.get());
    otra.Conectar();
    otra.g().UsuarioLogeado = QStringLiteral("operador2");

    for (int ronda = 0; ronda < 3; ++ronda) {
        SCOPED_TRACE(ronda);
        const QString numero = QString::number(20 + ronda);
        ResultadoGrabacion r1, r2;
        // The latch releases both threads together, so the two recordings overlap.
        std::latch salida(2);
        std::thread t1([&] {
            salida.arrive_and_wait();
            r1 = GrabarLiquidacion(g(), EntradaGrabacion{numero, "0001", "01/03/2024", "31/03/2024"});
        });
        std::thread t2([&] {
            salida.arrive_and_wait();
            r2 = GrabarLiquidacion(otra.g(), EntradaGrabacion{numero, "0003", "01/03/2024", "31/03/2024"});
        });
        t1.join();
        t2.join();

        const std::multiset<Estado> estados{r1.estado, r2.estado};
        // Exactly one recording wins and the other is told the number is taken.
        EXPECT_EQ(estados, (std::multiset<Estado>{Estado::Grabada, Estado::NumeroOcupado}));
        const bool ganoLaPrimera = r1.estado == Estado::Grabada;
        const Claves sellados = Con(numero.toInt());
        // Only the winner's vouchers carry the number: 0001's three, or 0003's N5, Q1 and Q2.
        EXPECT_EQ(sellados, (ganoLaPrimera ? Claves{"FC/P1", "RM/P2", "TK/P3"} : Claves{"FC/N5", "FC/Q1", "FC/Q2"}));
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 1);
        const ResultadoGrabacion& perdedora = ganoLaPrimera ? r2 : r1;
        // The loser is offered the shared number + 1.
        EXPECT_EQ(perdedora.numeroPropuesto, QString::number(numero.toInt() + 1));
        // Free the vouchers for the next round.
        ASSERT_TRUE(AnularLiquidacion(g(), numero));
    }
    // Each round's annulment deletes its settlement row, so none is left after three rounds.
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 0);
}

TEST_P(Grabacion, DosEstacionesConNumerosDistintosSobreLosMismosComprobantesNoSeLosQuitan) {
    // Both settle unit 0001's period at once under different numbers: the
    // vouchers go to one settlement only, and the other records nothing.
    Periodo();
    ProgramaDePrueba otra(base_.get());
    otra.Conectar();
    for (int ronda = 0; ronda < 3; ++ronda) {
        SCOPED_TRACE(ronda);
        // Rounds use 30/31, 32/33 and 34/35, so no round reuses a number an earlier round took.
        const QString n1 = QString::number(30 + 2 * ronda), n2 = QString::number(31 + 2 * ronda);
        ResultadoGrabacion r1, r2;
        std::latch salida(2);
        std::thread t1([&] {
            salida.arrive_and_wait();
            r1 = GrabarLiquidacion(g(), EntradaGrabacion{n1, "0001", "01/03/2024", "31/03/2024"});
        });
        std::thread t2([&] {
            salida.arrive_and_wait();
            r2 = GrabarLiquidacion(otra.g(), EntradaGrabacion{n2, "0001", "01/03/2024", "31/03/2024"});
        });
        t1.join();
        t2.join();

        const std::multiset<Estado> estados{r1.estado, r2.estado};
        // The loser finds nothing left unsettled in 0001's period and writes no row, rather than
        // being refused for its number.
        EXPECT_EQ(estados, (std::multiset<Estado>{Estado::Grabada, Estado::SinComprobantes}));
        const QString ganador = r1.estado == Estado::Grabada ? n1 : n2;
        const QString perdedor = r1.estado == Estado::Grabada ? n2 : n1;
        EXPECT_EQ(Con(ganador.toInt()), (Claves{"FC/P1", "RM/P2", "TK/P3"}));
        EXPECT_TRUE(Con(perdedor.toInt()).empty());
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + perdedor), 0);
        ASSERT_TRUE(AnularLiquidacion(g(), ganador));
    }
}

// ---- What was listed is what is recorded ---------------------------------------------

class Documento : public Grabacion {
protected:
    // Period() with commissions: 99 on P1's line (its own voucher, origin)
    // and 99 on P3's (delivered, destination), none on the others.
    void PeriodoConComisiones() {
        // Adds the task kind FLE and one task line each on P1 and P3; the comment above gives the
        // commissions they produce.
        Periodo();
        Tarea(QStringLiteral("FLE"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0"),
              QStringLiteral("0"));
        Linea(1, QStringLiteral("FC"), QStringLiteral("P1"), QStringLiteral("FLE"), QStringLiteral("1"), QStringLiteral("100"));
        Linea(2, QStringLiteral("TK"), QStringLiteral("P3"), QStringLiteral("FLE"), QStringLiteral("1"), QStringLiteral("100"));
    }

    // What a program lists for unit 0001 in March 2024 before recording.
    HuellaListado Listar() {
        // Runs the procedure with settlement "0" and keeps its rows in a ResultadoRetenido, then
        // closes the recordset. It builds the fingerprint (keys and figures) from those rows with
        // the unit and the user's regional and forms.
        Recordset rs;
        EXPECT_TRUE(da().AbrirConsulta(SentenciaProcedimiento(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"),
                                                              QStringLiteral("0001"), QStringLiteral("0")),
                                       rs));
        ResultadoRetenido filas;
        filas.Cargar(rs);
        da().CerrarRecordset(rs);
        return HuellaDe(filas, QStringLiteral("0001"), g().RegionalUsuario(), g().Formularios());
    }

    // Same input as Grabar plus the listing's fingerprint, which the recording compares with what
    // it finds.
    ResultadoGrabacion GrabarListado(const QString& numero, const HuellaListado& huella) {
        EntradaGrabacion e{numero, QStringLiteral("0001"), QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")};
        e.huella = huella;
        return GrabarLiquidacion(g(), e);
    }

    // Reads one column of the figures row stored for the settlement.
    Importe Cifra(const QString& columna, int numero) {
        return Leer(da(), QStringLiteral("SELECT %1 FROM V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = %2").arg(columna).arg(numero))
            .ComoImporte();
    }
};

// Worked by hand: P1, P2 and P3 at 100 each, no current account, P3 is paid
// at destination but issued by 0002 (not deducted); commissions 99 + 99.
TEST_P(Documento, SinCambiosGrabaYGuardaLasCifrasDelListado) {
    // Worked figures: NETO and TOTAL are 3 × 100 = 300 and COBRADO is 300. COMISION is 99 + 99 =
    // 198, and A_RENDIR is 300 − 198 = 102.
    PeriodoConComisiones();
    const HuellaListado h = Listar();
    EXPECT_EQ(h.claves, (std::vector<QString>{"FC/P1", "RM/P2", "TK/P3"}));
    const ResultadoGrabacion r = GrabarListado(QStringLiteral("5"), h);
    ASSERT_EQ(r.estado, Estado::Grabada);
    EXPECT_EQ(r.cifras, h.cifras);
    EXPECT_EQ(Con(5), (Claves{"FC/P1", "RM/P2", "TK/P3"}));
    EXPECT_EQ(Leer(da(), QStringLiteral("SELECT COMPROBANTES FROM V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = 5")).ComoEntero(), 3);
    const struct {
        const char* columna;
        int64_t valor;
    } esperadas[] = {{"NETO", 300},   {"IVA", 0},     {"TOTAL", 300},    {"CTA_CTE", 0},
                     {"PAGO_DEST", 0}, {"COBRADO", 300}, {"COMISION", 198}, {"A_RENDIR", 102}};
    for (const auto& c : esperadas) {
        SCOPED_TRACE(c.columna);
        EXPECT_EQ(Cifra(QString::fromLatin1(c.columna), 5), Importe::DesdeEntero(c.valor));
    }
    // The figures row keeps the recorded period's first and last day.
    EXPECT_EQ(Leer(da(), QStringLiteral("SELECT FECHA_DESDE FROM V_MV_CORVAN_CIFRAS")).ComoFechaHora().date(), QDate(2024, 3, 1));
    EXPECT_EQ(Leer(da(), QStringLiteral("SELECT FECHA_HASTA FROM V_MV_CORVAN_CIFRAS")).ComoFechaHora().date(), QDate(2024, 3, 31));
    const auto leidas = LeerCifras(g(), QStringLiteral("5"));
    ASSERT_TRUE(leidas.has_value());
    EXPECT_EQ(leidas->cifras, h.cifras);
    EXPECT_EQ(leidas->desde, QStringLiteral("01/03/2024"));
    EXPECT_TRUE(operador().Dialogos().isEmpty()) << Textos().join(QLatin1Char('|')).toStdString();
}

struct CasoCambio {
    const char* nombre;
    const char* sentencia;  // run by another workstation between listing and recording
};

// Each change made between the listing and the recording refuses it whole.
TEST_P(Documento, UnCambioEntreElListadoYLaGrabacionLaRechaza) {
    const CasoCambio casos[] = {
        {"otra_estacion_graba_un_comprobante", "UPDATE V_MV_CPTE SET RETGAN_NRO = 9 WHERE IDCOMPROBANTE = 'P2'"},
        {"cambia_un_importe", "UPDATE V_MV_CPTE SET TOTAL = 101 WHERE IDCOMPROBANTE = 'P1'"},
        {"cambia_una_comision", "UPDATE V_MV_CPTETAREAS SET COMORIG = 98 WHERE ID = 1"},
        {"aparece_un_comprobante",
         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, NETO, IVA, TOTAL, RETGAN_NRO) "
         "VALUES ('FC', 'P9', '20/03/2024', '0001', '0002', 'ZCON', 0, 0, 0, 0)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case rebuilds the period from empty tables, so one case's change does not carry
        // into the next.
        Ejecutar(da(), QStringLiteral("DELETE FROM V_MV_CPTETAREAS"));
        Ejecutar(da(), QStringLiteral("DELETE FROM V_TA_TAREAS"));
        Ejecutar(da(), QStringLiteral("DELETE FROM V_MV_CPTE"));
        operador().Limpiar();
        PeriodoConComisiones();
        const HuellaListado h = Listar();
        // The change goes through another program's connection, as another workstation would make
        // it between the listing and the recording.
        ProgramaDePrueba otra(base_.get());
        otra.Conectar();
        Ejecutar(otra.g().Datos(), QString::fromUtf8(c.sentencia));

        const ResultadoGrabacion r = GrabarListado(QStringLiteral("5"), h);
        EXPECT_EQ(r.estado, Estado::Cambiada);
        EXPECT_TRUE(Con(5).empty());
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 5")), 0);
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN_CIFRAS")), 0);
        EXPECT_FALSE(da().Conexion()->motor().EnTransaccion());
        ASSERT_EQ(operador().Dialogos().size(), 1);
        EXPECT_EQ(operador().Dialogos()[0].titulo, QStringLiteral("Aviso al Usuario"));
        EXPECT_EQ(operador().Dialogos()[0].texto,
                  QStringLiteral("Los comprobantes de la unidad cambiaron desde que se listaron. Vuelva a ejecutar la "
                                 "consulta."));
        // Listed again, it is recorded.
        operador().Limpiar();
        // Listed again after the change, the recording goes through. It is annulled so the next
        // case can use 5 again.
        EXPECT_EQ(GrabarListado(QStringLiteral("5"), Listar()).estado, Estado::Grabada);
        ASSERT_TRUE(AnularLiquidacion(g(), QStringLiteral("5")));
    }
}

// An amount changed while the vouchers are being stamped (after the
// recording read them) is caught when the settlement is listed again by its
// number: here a trigger raises P2's total as P1 gets its number.
TEST_P(Documento, UnCambioMientrasSeSellaTambienSeRechaza) {
    PeriodoConComisiones();
    const HuellaListado h = Listar();
    QString error;
    // The trigger fires only when P1 receives a non-zero number, that is, in the middle of the
    // stamping.
    ASSERT_TRUE(base_->EjecutarNativo(
        Postgres() ? QStringLiteral("CREATE FUNCTION cambio_prueba() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "UPDATE v_mv_cpte SET total = total + 1 WHERE idcomprobante = 'P2'; RETURN NULL; END $$; "
                                    "CREATE TRIGGER cambio_prueba AFTER UPDATE ON v_mv_cpte FOR EACH ROW "
                                    "WHEN (NEW.idcomprobante = 'P1' AND NEW.retgan_nro <> 0) EXECUTE FUNCTION cambio_prueba();")
                   : QStringLiteral("CREATE TRIGGER cambio_prueba AFTER UPDATE OF RETGAN_NRO ON V_MV_CPTE FOR EACH ROW "
                                    "WHEN NEW.IDCOMPROBANTE = 'P1' AND NEW.RETGAN_NRO <> 0 BEGIN "
                                    "UPDATE V_MV_CPTE SET TOTAL = TOTAL + 1 WHERE IDCOMPROBANTE = 'P2'; END;"),
        &error))
        << error.toStdString();
    // The change made during stamping is caught, nothing is stamped and no row is written.
    EXPECT_EQ(GrabarListado(QStringLiteral("5"), h).estado, Estado::Cambiada);
    EXPECT_TRUE(Con(5).empty());
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 0);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN_CIFRAS")), 0);
    // P2's total is back to 100, so the trigger's own update was undone together with the rest of
    // the refused recording.
    EXPECT_EQ(Leer(da(), QStringLiteral("SELECT TOTAL FROM V_MV_CPTE WHERE IDCOMPROBANTE = 'P2'")).ComoImporte(),
              Importe::DesdeEntero(100));
}

// Two workstations listed the same vouchers and record them under different
// numbers at once: one records, the other is told that they changed.
TEST_P(Documento, DosEstacionesSobreLosMismosComprobantesLaSegundaSeEntera) {
    Periodo();
    ProgramaDePrueba otra(base_.get());
    otra.Conectar();
    for (int ronda = 0; ronda < 3; ++ronda) {
        SCOPED_TRACE(ronda);
        const QString n1 = QString::number(40 + 2 * ronda), n2 = QString::number(41 + 2 * ronda);
        // One fingerprint per round, taken before both threads start, so both recordings compare
        // against the same listing.
        const HuellaListado h = Listar();
        ResultadoGrabacion r1, r2;
        std::latch salida(2);
        const auto entrada = [&](const QString& n) {
            EntradaGrabacion e{n, "0001", "01/03/2024", "31/03/2024"};
            e.huella = h;
            return e;
        };
        std::thread t1([&] {
            salida.arrive_and_wait();
            r1 = GrabarLiquidacion(g(), entrada(n1));
        });
        std::thread t2([&] {
            salida.arrive_and_wait();
            r2 = GrabarLiquidacion(otra.g(), entrada(n2));
        });
        t1.join();
        t2.join();
        // One recording wins and the other is told the vouchers changed, not SinComprobantes as it
        // is without a fingerprint.
        EXPECT_EQ((std::multiset<Estado>{r1.estado, r2.estado}), (std::multiset<Estado>{Estado::Grabada, Estado::Cambiada}));
        const QString ganador = r1.estado == Estado::Grabada ? n1 : n2;
        const QString perdedor = r1.estado == Estado::Grabada ? n2 : n1;
        EXPECT_EQ(Con(ganador.toInt()), (Claves{"FC/P1", "RM/P2", "TK/P3"}));
        EXPECT_TRUE(Con(perdedor.toInt()).empty());
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + perdedor), 0);
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = ") + perdedor), 0);
        ASSERT_TRUE(AnularLiquidacion(g(), ganador));
    }
}

TEST_P(Documento, AnularGuardaLaLiquidacionSusCifrasQuienYCuando) {
    PeriodoConComisiones();
    ASSERT_EQ(GrabarListado(QStringLiteral("5"), Listar()).estado, Estado::Grabada);
    // The clock moves to 9 April 2024 and the user changes, so who annulled it, and when, can be
    // told apart from who recorded it on 7 March.
    p_->FijarAhora(FechaHoraNaive(QDate(2024, 4, 9), QTime(16, 45, 12)));
    g().UsuarioLogeado = QStringLiteral("supervisor");
    // Before annulling there is no annulment to read.
    EXPECT_FALSE(LeerAnulacion(g(), QStringLiteral("5")).has_value());
    ASSERT_TRUE(AnularLiquidacion(g(), QStringLiteral("5")));

    // Annulling deletes the settlement row and its figures row and frees the vouchers. The archive
    // row keeps the original user, date, unit and figures together with who annulled it and when.
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 0);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN_CIFRAS")), 0);
    EXPECT_TRUE(Con(5).empty());
    Recordset rs;
    ASSERT_TRUE(da().AbrirConsulta(QStringLiteral("SELECT * FROM V_MV_CORVAN_ANULADAS"), rs));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[QStringLiteral("LIQUIDACION")].ComoEntero(), 5);
    EXPECT_EQ(rs[QStringLiteral("USUARIO")].ComoTexto(), QStringLiteral("operador1"));
    EXPECT_EQ(rs[QStringLiteral("FECHA")].ComoFechaHora().date(), QDate(2024, 3, 7));
    EXPECT_EQ(rs[QStringLiteral("UNEGOCIO")].ComoTexto(), QStringLiteral("0001"));
    EXPECT_EQ(rs[QStringLiteral("COMPROBANTES")].ComoEntero(), 3);
    EXPECT_EQ(rs[QStringLiteral("COMISION")].ComoImporte(), Importe::DesdeEntero(198));
    EXPECT_EQ(rs[QStringLiteral("A_RENDIR")].ComoImporte(), Importe::DesdeEntero(102));
    EXPECT_EQ(rs[QStringLiteral("FECHA_HASTA")].ComoFechaHora().date(), QDate(2024, 3, 31));
    EXPECT_EQ(rs[QStringLiteral("ANULADA_POR")].ComoTexto(), QStringLiteral("supervisor"));
    EXPECT_EQ(rs[QStringLiteral("ANULADA_EL")].ComoFechaHora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QStringLiteral("2024-04-09 16:45:12"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    da().CerrarRecordset(rs);
    const auto a = LeerAnulacion(g(), QStringLiteral("5"));
    ASSERT_TRUE(a.has_value());
    // anuladaEl comes back as dd/MM/yyyy HH:mm, without the seconds that are stored.
    EXPECT_EQ(a->anuladaEl, QStringLiteral("09/04/2024 16:45"));
    EXPECT_EQ(a->anuladaPor, QStringLiteral("supervisor"));
}

// ---- A voucher paid at destination, settled by two units ---------------------------

// P3 is 0002's voucher, paid at destination and delivered by 0001: 0002
// settles it as its own (deducted, origin commission) and 0001 as the unit
// that collected the money. Whichever records first, both settlements end
// complete, and annulling one leaves the other as it was.
TEST_P(Grabacion, UnZdstEntregadoLoLiquidanAmbasUnidadesEnCualquierOrden) {
    // Both orders are run. Numbers 10 and 11 swap with the order, so each number is tried once as
    // the issuer's and once as the deliverer's.
    for (const bool emisorPrimero : {true, false}) {
        SCOPED_TRACE(emisorPrimero ? "emisor primero" : "el que entrega primero");
        // Both tables are emptied so the second order starts from the same period.
        Ejecutar(da(), QStringLiteral("DELETE FROM V_MV_CPTE"));
        Ejecutar(da(), QStringLiteral("DELETE FROM V_MV_CORVAN"));
        Periodo();
        const QString emisor = emisorPrimero ? QStringLiteral("10") : QStringLiteral("11");
        const QString entrega = emisorPrimero ? QStringLiteral("11") : QStringLiteral("10");
        const auto grabarEmisor = [&] { return Grabar(emisor, QStringLiteral("0002")); };
        const auto grabarEntrega = [&] { return Grabar(entrega, QStringLiteral("0001")); };
        EXPECT_EQ((emisorPrimero ? grabarEmisor() : grabarEntrega()).estado, Estado::Grabada);
        EXPECT_EQ((emisorPrimero ? grabarEntrega() : grabarEmisor()).estado, Estado::Grabada);

        EXPECT_EQ(Leer(da(), QStringLiteral("SELECT RETGAN_NRO FROM V_MV_CPTE WHERE IDCOMPROBANTE = 'P3'")).ComoEntero(),
                  emisor.toInt());
        EXPECT_EQ(
            Leer(da(), QStringLiteral("SELECT RETGAN_NRO_DEST FROM V_MV_CPTE WHERE IDCOMPROBANTE = 'P3'")).ComoEntero(),
            entrega.toInt());
        // 0002's settlement: its own P3 and N1 (N1 is not paid at destination,
        // so 0001 does not take it) and N5 is 0003's.
        EXPECT_EQ(DelProcedimiento(QStringLiteral("0002"), emisor), (Claves{"TK/P3", "TK/N1"}));
        EXPECT_EQ(DelProcedimiento(QStringLiteral("0001"), entrega), (Claves{"FC/P1", "RM/P2", "TK/P3"}));
        // After both recordings neither unit has anything left unsettled in March.
        EXPECT_TRUE(DelProcedimiento(QStringLiteral("0001"), QStringLiteral("0")).empty());
        EXPECT_TRUE(DelProcedimiento(QStringLiteral("0002"), QStringLiteral("0")).empty());

        // Annulling the issuer's settlement returns P3 and N1 to 0002's unsettled list, while
        // 0001's settlement and its row stay intact.
        ASSERT_TRUE(AnularLiquidacion(g(), emisor));
        EXPECT_EQ(DelProcedimiento(QStringLiteral("0001"), entrega), (Claves{"FC/P1", "RM/P2", "TK/P3"}));
        EXPECT_EQ(DelProcedimiento(QStringLiteral("0002"), QStringLiteral("0")), (Claves{"TK/P3", "TK/N1"}));
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + entrega), 1);
        EXPECT_TRUE(operador().Dialogos().isEmpty()) << Textos().join(QLatin1Char('|')).toStdString();
    }
}

TEST_P(Grabacion, LaPropuestaCuentaAmbasColumnasYLasFilasDeLiquidacion) {
    // ProximaLiquidacion takes the highest number in either column or in a settlement row, plus
    // one. Worked: A under 4 gives 5; 9 in the delivery column gives 10; a row numbered 12 gives
    // 13.
    Comprobante("FC", "A", "01/03/2024", "0001", "0002", "ZCON", "1", 4);
    EXPECT_EQ(ProximaLiquidacion(g()), QStringLiteral("5"));
    Ejecutar(da(), QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO_DEST = 9 WHERE IDCOMPROBANTE = 'A'"));
    EXPECT_EQ(ProximaLiquidacion(g()), QStringLiteral("10"));
    EXPECT_EQ(NumeroEnUso(g(), QStringLiteral("9")), true);
    Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) "
                                  "VALUES (12, '01/03/2024', 'otro', 0, '0002')"));
    EXPECT_EQ(ProximaLiquidacion(g()), QStringLiteral("13"));
    // The row alone does not put the number in use.
    EXPECT_EQ(NumeroEnUso(g(), QStringLiteral("12")), false);
    // 2147483647 is the largest 32-bit signed integer. It is still reported as the last number,
    // but no next number can be proposed, so the result is empty.
    Ejecutar(da(), QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO = 2147483647 WHERE IDCOMPROBANTE = 'A'"));
    EXPECT_EQ(UltimaLiquidacion(g()), QStringLiteral("2147483647"));
    EXPECT_EQ(ProximaLiquidacion(g()), QString());
}

// A refused recording proposes a number that really is free, above a
// settlement row without vouchers too (not the refused number again).
TEST_P(Grabacion, ElRechazoProponeUnNumeroLibreYConEseSeGraba) {
    Periodo();
    // Number 5 is taken only by a row without vouchers. The proposal must still skip it and offer
    // 6, and 6 must record.
    Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) "
                                  "VALUES (5, '01/03/2024', 'otro', 0, '0002')"));
    const ResultadoGrabacion r = Grabar(QStringLiteral("5"));
    ASSERT_EQ(r.estado, Estado::NumeroOcupado);
    EXPECT_EQ(r.numeroPropuesto, QStringLiteral("6"));
    EXPECT_EQ(Grabar(r.numeroPropuesto).estado, Estado::Grabada);
    EXPECT_EQ(Con(6), (Claves{"FC/P1", "RM/P2", "TK/P3"}));
}

// One input text and the problem RevisarNumero must report for it.
struct CasoNumero {
    const char* texto;
    ProblemaNumero problema;
};

class Numeros : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(Numeros, SeRevisanComoElOperadorLosEscribe) { EXPECT_EQ(RevisarNumero(QString::fromUtf8(GetParam().texto)), GetParam().problema); }

// Blank text is Vacio, while surrounding spaces and leading zeros are accepted. 2147483647 is the
// highest accepted value and 2147483648 is FueraDeRango. Signs, commas, letters and non-ASCII text
// are NoNumerico.
INSTANTIATE_TEST_SUITE_P(
    Casos, Numeros,
    ::testing::Values(CasoNumero{"", ProblemaNumero::Vacio}, CasoNumero{"   ", ProblemaNumero::Vacio},
                      CasoNumero{"0", ProblemaNumero::Ninguno}, CasoNumero{" 12 ", ProblemaNumero::Ninguno},
                      CasoNumero{"999999999", ProblemaNumero::Ninguno}, CasoNumero{"1000000000", ProblemaNumero::Ninguno},
                      CasoNumero{"2147483647", ProblemaNumero::Ninguno},
                      CasoNumero{"0002147483647", ProblemaNumero::Ninguno},
                      CasoNumero{"2147483648", ProblemaNumero::FueraDeRango},
                      CasoNumero{"99999999999999999999999", ProblemaNumero::FueraDeRango},
                      CasoNumero{"12a", ProblemaNumero::NoNumerico}, CasoNumero{"-7", ProblemaNumero::NoNumerico},
                      CasoNumero{"7,5", ProblemaNumero::NoNumerico}, CasoNumero{"١٢", ProblemaNumero::NoNumerico}));

// ---- LeerLiquidacion / AnularLiquidacion --------------------------------------------

TEST_P(Grabacion, LeerLiquidacionDevuelveLaFilaGuardada) {
    // The number is trimmed before lookup (" 9 "), a missing number gives no value, and malformed
    // numbers give no value without any dialog.
    Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) "
                                  "VALUES (9, '15/02/2024', 'ana', 0, '0003')"));
    const auto d = LeerLiquidacion(g(), QStringLiteral(" 9 "));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->fecha, QStringLiteral("15/02/2024"));
    EXPECT_EQ(d->usuario, QStringLiteral("ana"));
    EXPECT_EQ(d->unegocio, QStringLiteral("0003"));
    EXPECT_FALSE(LeerLiquidacion(g(), QStringLiteral("10")).has_value());
    for (const char* hostil : {"''''", "'", "' OR 1=1 --", "9 OR 1=1"}) {
        SCOPED_TRACE(hostil);
        EXPECT_FALSE(LeerLiquidacion(g(), QString::fromUtf8(hostil)).has_value());
    }
    EXPECT_TRUE(operador().Dialogos().isEmpty());
}

// Fixture with eight voucher types all under settlement 5, one FC under 6, and a settlement row
// for each number.
class Anulacion : public BaseLiquidacion {
protected:
    void SetUp() override {
        BaseLiquidacion::SetUp();
        // Seeding is skipped when the base setup already failed fatally.
        if (HasFatalFailure()) return;
        for (const char* tc : {"RM", "FC", "TK", "TKFC", "GF", "FP", "OPG", "ND"})
            Comprobante(tc, "A", "01/03/2024", "0001", "0002", "ZCON", "1", 5);
        Comprobante("FC", "OTRA", "01/03/2024", "0001", "0002", "ZCON", "1", 6);
        Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) "
                                      "VALUES (5, '01/03/2024', 'ana', 0, '0001')"));
        Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) "
                                      "VALUES (6, '01/03/2024', 'ana', 0, '0001')"));
    }
    // Types of the vouchers under a number, sorted so lists compare in a fixed order.
    QStringList Tipos(int numero) {
        Recordset rs;
        EXPECT_TRUE(da().AbrirConsulta(
            QStringLiteral("SELECT TC FROM V_MV_CPTE WHERE RETGAN_NRO = %1 ORDER BY TC").arg(numero), rs));
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) r << rs[0].ComoTexto();
        return r;
    }
};

// Annulling 5 returns only six types to 0: FC, FP, GF, RM, TK and TKFC. ND and OPG keep 5,
// settlement 6 is untouched, and only row 5 is deleted.
TEST_P(Anulacion, LiberaSoloLosSeisTiposYBorraLaFila) {
    EXPECT_TRUE(AnularLiquidacion(g(), QStringLiteral(" 5 ")));
    EXPECT_EQ(Tipos(5), (QStringList{"ND", "OPG"}));
    EXPECT_EQ(Tipos(0), (QStringList{"FC", "FP", "GF", "RM", "TK", "TKFC"}));
    EXPECT_EQ(Tipos(6), QStringList{"FC"});
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 5")), 0);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 6")), 1);
    EXPECT_TRUE(operador().Dialogos().isEmpty());
}

// Settlement 6 has no figures row, so its archive row has NULL figure columns. It keeps the row's
// original user and records the logged-in user as the one who annulled it.
TEST_P(Anulacion, UnaLiquidacionSinCifrasQuedaAnuladaConCifrasVacias) {
    EXPECT_TRUE(AnularLiquidacion(g(), QStringLiteral("6")));
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN_ANULADAS WHERE LIQUIDACION = 6 AND USUARIO = 'ana' AND "
                                    "ANULADA_POR = 'operador1' AND COMISION IS NULL AND COMPROBANTES IS NULL")),
              1);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN_ANULADAS")), 1);
}

// Blocking the update of the GF voucher makes the whole annulment fail. All eight vouchers stay
// under 5, the row stays, nothing is archived, and only an accept button shows the engine's
// message.
TEST_P(Anulacion, UnFalloAlLiberarDejaTodoComoEstaba) {
    Rechazar(QStringLiteral("UPDATE"), QStringLiteral("v_mv_cpte"), QStringLiteral("NEW.tc = 'GF'"),
             QStringLiteral("GF bloqueado"));
    EXPECT_FALSE(AnularLiquidacion(g(), QStringLiteral("5")));
    EXPECT_EQ(Tipos(5).size(), 8);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 5")), 1);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN_ANULADAS")), 0);
    EXPECT_FALSE(da().Conexion()->motor().EnTransaccion());
    ASSERT_EQ(operador().Dialogos().size(), 1);
    EXPECT_EQ(operador().Dialogos()[0].botones, BotonesMensaje::Aceptar);
    EXPECT_TRUE(operador().Dialogos()[0].texto.contains(QLatin1String("GF bloqueado")));
}

TEST_P(Anulacion, NumerosHostilesNoTocanNada) {
    // None of these texts is taken as a number, so each is refused with the numeric-value notice.
    // Afterwards the eight vouchers are still under 5 and both rows remain.
    for (const char* numero : {"''''", "'", "' OR 1=1 --", "5 OR 1=1", "0 OR RETGAN_NRO > 0"}) {
        SCOPED_TRACE(numero);
        operador().Limpiar();
        EXPECT_FALSE(AnularLiquidacion(g(), QString::fromUtf8(numero)));
        ASSERT_EQ(operador().Dialogos().size(), 1);
        EXPECT_EQ(operador().Dialogos()[0].texto, QStringLiteral("Debe ingresar un valor numérico."));
    }
    EXPECT_EQ(Tipos(5).size(), 8);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CORVAN")), 2);
}

// Each fixture runs on SQLite and on PostgreSQL, and NombreBackend puts the engine's name in the
// test names.
INSTANTIATE_TEST_SUITE_P(Motores, Grabacion, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });
INSTANTIATE_TEST_SUITE_P(Motores, Documento, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });
INSTANTIATE_TEST_SUITE_P(Motores, Anulacion, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
