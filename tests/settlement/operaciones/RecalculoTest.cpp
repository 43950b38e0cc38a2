// The recalculation of agency commissions on both engines: what it writes in
// each phase, what it refuses, and how a refused update stops it.
#include "BaseLiquidacion.h"
#include "CasosComision.h"
#include "OperacionesLiquidacion.h"
#include "RecalculoComisiones.h"

using namespace corvan;
using namespace corvan::prueba;

namespace {

class Recalculo : public BaseLiquidacion {
protected:
    ResultadoRecalculo Recalcular(const QString& unidad, const QString& desde = QStringLiteral("01/03/2024"),
                                  const QString& hasta = QStringLiteral("31/03/2024"), bool existente = false) {
        estados_.clear();
        return RecalcularComisiones(g(), EntradaRecalculo{existente, desde, hasta, unidad},
                                    [this](const QString& t) { estados_ << t; });
    }
    QStringList estados_;
};

TEST_P(Recalculo, CadaLineaRecibeLaComisionDeLaFormulaEnAmbasFases) {
    // Origin: vouchers of 0001. Destination: the same lines' task kinds on a
    // voucher of 0002 delivered by 0001, with other destination values.
    const auto& casos = CasosComision();
    Comprobante("FC", "PROPIO", "05/03/2024", "0001", "0003");
    Comprobante("FC", "AJENO", "05/03/2024", "0002", "0001");
    int id = 1;
    for (const auto& c : casos) {
        const QString tarea = QStringLiteral("K%1").arg(id);
        // The destination values are the origin's scaled so that each phase
        // must read its own columns: percentage and fixed amount doubled.
        const auto doble = [](const char* v) {
            const QString t = QString::fromUtf8(v);
            return t == QLatin1String("NULL") ? t : QStringLiteral("(%1) * 2").arg(t);
        };
        Tarea(tarea, c.porcentaje, c.importe, doble(c.porcentaje), doble(c.importe), c.porUd);
        Linea(id, "FC", "PROPIO", tarea, c.cantidad, c.base);
        Linea(100 + id, "FC", "AJENO", tarea, c.cantidad, c.base);
        ++id;
    }

    const ResultadoRecalculo r = Recalcular(QStringLiteral("1"));
    EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::Completo);
    EXPECT_EQ(r.unidadNegocio, QStringLiteral("0001"));
    EXPECT_EQ(r.lineasOrigen, static_cast<qint64>(casos.size()));
    EXPECT_EQ(r.lineasDestino, static_cast<qint64>(casos.size()));
    EXPECT_TRUE(operador().Dialogos().isEmpty());

    for (size_t i = 0; i < casos.size(); ++i) {
        const CasoComision& c = casos[i];
        const int linea = static_cast<int>(i) + 1;
        SCOPED_TRACE(c.nombre);
        const Importe esperada = *Importe::DesdeTexto(QString::fromUtf8(c.esperada));
        EXPECT_EQ(ComOrig(linea).Texto(), esperada.Texto());
        EXPECT_EQ(ComDest(linea).Texto(), QStringLiteral("99")) << "origin line's destination commission untouched";
        EXPECT_EQ(ComOrig(100 + linea).Texto(), QStringLiteral("99")) << "delivered line's origin commission untouched";
        // Doubling the percentage and the fixed amount doubles every worked
        // example but the ones rounded at the fourth decimal.
        if (!QString::fromUtf8(c.nombre).startsWith(QLatin1String("mitad"))) {
            EXPECT_EQ(ComDest(100 + linea).Texto(), (esperada + esperada).Texto());
        }
    }
}

TEST_P(Recalculo, CadaFaseEligeSusComprobantes) {
    Tarea("T", "10", "0", "20", "0", "0");
    Comprobante("FC", "MISMA", "02/03/2024", "0001", "0001");    // issued and delivered by 0001
    Comprobante("FC", "ENVIA", "03/03/2024", "0001", "0002");    // issued by 0001
    Comprobante("RM", "RECIBE", "04/03/2024", "0002", "0001");   // delivered by 0001
    Comprobante("FC", "AJENO", "04/03/2024", "0002", "0003");    // nothing to do with 0001
    Comprobante("FC", "FUERA", "01/04/2024", "0001", "0002");    // outside the period
    // Settled ones keep what they were settled with, each in its own phase:
    // issued by 0001 and in its settlement 7 (origin left alone);
    Comprobante("FC", "LIQUIDADO", "05/03/2024", "0001", "0002", "ZCON", "100", 7);
    // delivered by 0001 and in its delivery settlement 8 (destination left
    // alone), while the issuing unit has not settled it (origin is not 0001's);
    Comprobante("FC", "ENTREGADO", "06/03/2024", "0002", "0001", "ZDST");
    Ejecutar(da(), QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO_DEST = 8 WHERE IDCOMPROBANTE = 'ENTREGADO'"));
    // issued by 0001, settled by the unit that delivered it only: 0001's
    // origin commission is still open.
    Comprobante("FC", "DESTINO_LIQUIDO", "07/03/2024", "0001", "0002", "ZDST");
    Ejecutar(da(), QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO_DEST = 9 WHERE IDCOMPROBANTE = 'DESTINO_LIQUIDO'"));
    Linea(1, "FC", "MISMA", "T", "1", "100");
    Linea(2, "FC", "ENVIA", "T", "1", "200");
    Linea(3, "RM", "RECIBE", "T", "1", "300");
    Linea(4, "FC", "AJENO", "T", "1", "400");
    Linea(5, "FC", "FUERA", "T", "1", "500");
    Linea(6, "FC", "LIQUIDADO", "T", "1", "600");
    Linea(7, "FC", "ENTREGADO", "T", "1", "700");
    Linea(8, "FC", "DESTINO_LIQUIDO", "T", "1", "800");

    const ResultadoRecalculo r = Recalcular(QStringLiteral("0001"));
    ASSERT_EQ(r.estado, ResultadoRecalculo::Estado::Completo);
    EXPECT_EQ(r.lineasOrigen, 3);
    EXPECT_EQ(r.lineasDestino, 1);
    EXPECT_EQ(r.lineasLiquidadas, 2);
    const std::vector<std::tuple<int, const char*, const char*>> esperadas{
        {1, "10", "99"}, {2, "20", "99"}, {3, "99", "60"}, {4, "99", "99"},
        {5, "99", "99"}, {6, "99", "99"}, {7, "99", "99"}, {8, "80", "99"}};
    for (const auto& [id, orig, dest] : esperadas) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ComOrig(id).Texto(), QString::fromUtf8(orig));
        EXPECT_EQ(ComDest(id).Texto(), QString::fromUtf8(dest));
    }
    // Progress names the line being written; the bar is cleared at the end.
    ASSERT_FALSE(estados_.isEmpty());
    EXPECT_EQ(estados_.first(), QStringLiteral("1 ACTUALIZANDO COMISIONES... ESPERE POR FAVOR... "));
    EXPECT_TRUE(estados_.contains(QStringLiteral("3 ACTUALIZANDO COMISIONES... ESPERE POR FAVOR... ")));
    EXPECT_EQ(estados_.last(), QStringLiteral(" "));
    EXPECT_EQ(r.fechaDesde, QStringLiteral("01/03/2024"));
    EXPECT_EQ(r.fechaHasta, QStringLiteral("31/03/2024"));

    // Annulled, settlement 7 frees its lines for the next recalculation.
    ASSERT_TRUE(AnularLiquidacion(g(), QStringLiteral("7")));
    const ResultadoRecalculo otra = Recalcular(QStringLiteral("0001"));
    ASSERT_EQ(otra.estado, ResultadoRecalculo::Estado::Completo);
    EXPECT_EQ(otra.lineasLiquidadas, 1);
    EXPECT_EQ(ComOrig(6).Texto(), QStringLiteral("60"));
    EXPECT_EQ(ComDest(7).Texto(), QStringLiteral("99"));
}

TEST_P(Recalculo, ConUnaLiquidacionGrabadaEnPantallaSeNiegaSinTocarNada) {
    Tarea("T", "10", "0", "20", "0", "0");
    Comprobante("FC", "A", "02/03/2024", "0001", "0002");
    Linea(1, "FC", "A", "T", "1", "100");
    const ResultadoRecalculo r = Recalcular(QStringLiteral("0001"), QStringLiteral("01/03/2024"),
                                            QStringLiteral("31/03/2024"), true);
    EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::Rechazado);
    ASSERT_EQ(operador().Dialogos().size(), 1);
    EXPECT_EQ(operador().Dialogos()[0].titulo, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(operador().Dialogos()[0].texto, QStringLiteral("No se puede recalcular las comisiones ya liquidadas"));
    EXPECT_EQ(operador().Dialogos()[0].icono, IconoMensaje::Informacion);
    EXPECT_EQ(ComOrig(1).Texto(), QStringLiteral("99"));
    EXPECT_TRUE(estados_.isEmpty());
}

TEST_P(Recalculo, SinUnidadLoDiceYNoEscribe) {
    Tarea("T", "10", "0", "20", "0", "0");
    Comprobante("FC", "A", "02/03/2024", "0001", "0002");
    Linea(1, "FC", "A", "T", "1", "100");
    const ResultadoRecalculo r = Recalcular(QStringLiteral("   "));
    EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::SinUnidad);
    ASSERT_EQ(operador().Dialogos().size(), 1);
    EXPECT_EQ(operador().Dialogos()[0].titulo, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(operador().Dialogos()[0].texto, QStringLiteral("Debe Informar el código de Unidad de Negocio"));
    EXPECT_EQ(ComOrig(1).Texto(), QStringLiteral("99"));
}

TEST_P(Recalculo, UnaActualizacionRechazadaDetieneElProcesoYLasAnterioresQuedan) {
    Tarea("T", "10", "0", "20", "0", "0");
    for (int i = 1; i <= 4; ++i) Comprobante("FC", QStringLiteral("C%1").arg(i), QStringLiteral("0%1/03/2024").arg(i), "0001", "0002");
    Comprobante("FC", "DEST", "02/03/2024", "0002", "0001");
    Linea(1, "FC", "C1", "T", "1", "100");
    Linea(2, "FC", "C2", "T", "1", "200");
    Linea(3, "FC", "C3", "T", "1", "300");
    Linea(4, "FC", "C4", "T", "1", "400");
    Linea(5, "FC", "DEST", "T", "1", "500");
    Rechazar(QStringLiteral("UPDATE"), QStringLiteral("v_mv_cptetareas"), QStringLiteral("NEW.id = 3"),
             QStringLiteral("linea 3 bloqueada"));

    const ResultadoRecalculo r = Recalcular(QStringLiteral("0001"));
    EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::ErrorBase);
    EXPECT_EQ(r.lineasOrigen, 2);
    EXPECT_EQ(ComOrig(1).Texto(), QStringLiteral("10"));
    EXPECT_EQ(ComOrig(2).Texto(), QStringLiteral("20"));
    EXPECT_EQ(ComOrig(3).Texto(), QStringLiteral("99"));
    EXPECT_EQ(ComOrig(4).Texto(), QStringLiteral("99"));
    EXPECT_EQ(ComDest(5).Texto(), QStringLiteral("99")) << "the destination phase must not run";
    ASSERT_EQ(operador().Dialogos().size(), 1);
    const auto& d = operador().Dialogos()[0];
    EXPECT_EQ(d.titulo, QStringLiteral("ATENCION"));
    EXPECT_EQ(d.icono, IconoMensaje::Critico);
    EXPECT_TRUE(d.texto.contains(QLatin1String("linea 3 bloqueada"))) << d.texto.toStdString();
    EXPECT_TRUE(d.texto.endsWith(
        QStringLiteral("\nNO SE PUEDE COMPLETAR EL PROCESO, SOLUCIONE EL PROBLEMA Y VUELVA A INTENTARLO")))
        << d.texto.toStdString();
    EXPECT_EQ(estados_.last(), QStringLiteral(" "));
    EXPECT_FALSE(da().Conexion()->motor().EnTransaccion());
}

TEST_P(Recalculo, UnRechazoEnCualquierPuntoDeUnLoteConservaLoAnteriorYDaElMensajeDeEsaLinea) {
    // More lines than one transaction holds, written in batches; wherever the
    // refused line lies (first of a batch, inside one, last of one), the run
    // keeps exactly the lines before it and shows the message the refused
    // line's own UPDATE gives.
    Tarea("T", "10", "0", "20", "0", "0");
    const int total = kLineasPorTransaccion + 300;
    QStringList comprobantes, lineas;
    for (int i = 1; i <= total; ++i) {
        comprobantes << QStringLiteral("('FC', 'C%1', '05/03/2024', '0001', '0002', 'ZCON', 0, 0, 0, 0)")
                            .arg(i, 5, 10, QLatin1Char('0'));
        lineas << QStringLiteral("(%1, 'FC', 'C%2', 'T', 1, 0, %1, 99, 99)").arg(i).arg(i, 5, 10, QLatin1Char('0'));
    }
    Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, "
                                  "NETO, IVA, TOTAL, RETGAN_NRO) VALUES ") + comprobantes.join(QLatin1Char(',')));
    Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDTAREA, CANTIDAD, COSTO, "
                                  "VALORHORA_S_IVA, COMORIG, COMDEST) VALUES ") + lineas.join(QLatin1Char(',')));

    for (const int rechazada : {1, 2, 250, kLineasPorTransaccion, kLineasPorTransaccion + 1,
                                kLineasPorTransaccion + 200, total}) {
        SCOPED_TRACE(rechazada);
        QString error;
        ASSERT_TRUE(base_->EjecutarNativo(Postgres() ? QStringLiteral("DROP TRIGGER IF EXISTS rechazo_prueba ON "
                                                                      "v_mv_cptetareas; DROP FUNCTION IF EXISTS "
                                                                      "rechazo_prueba()")
                                                     : QStringLiteral("DROP TRIGGER IF EXISTS rechazo_prueba"),
                                          &error))
            << error.toStdString();
        // A mark no commission of this fixture takes (line 990's is 99).
        Ejecutar(da(), QStringLiteral("UPDATE V_MV_CPTETAREAS SET COMORIG = -1"));
        Rechazar(QStringLiteral("UPDATE"), QStringLiteral("v_mv_cptetareas"),
                 QStringLiteral("NEW.id = %1").arg(rechazada), QStringLiteral("linea %1 bloqueada").arg(rechazada));
        operador().Limpiar();

        const ResultadoRecalculo r = Recalcular(QStringLiteral("0001"));
        EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::ErrorBase);
        EXPECT_EQ(r.lineasOrigen, rechazada - 1);
        // Commission = 10 % of the line's ID (its base).
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTETAREAS WHERE ABS(COMORIG - VALORHORA_S_IVA / 10.0) < 0.00001 "
                                        "AND ID < %1").arg(rechazada)),
                  rechazada - 1);
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTETAREAS WHERE COMORIG = -1")), total - rechazada + 1);
        EXPECT_EQ(ComOrig(rechazada).Texto(), QStringLiteral("-1"));
        EXPECT_FALSE(da().Conexion()->motor().EnTransaccion());
        // Progress is shown at a bounded rate, not once per line, and never
        // names a line after the refused one.
        EXPECT_LE(estados_.size(), rechazada / 10 + 2);
        for (const QString& e : estados_)
            if (e != QLatin1String(" ")) EXPECT_LT(e.section(QLatin1Char(' '), 0, 0).toInt(), rechazada) << e.toStdString();

        // The message is the one the refused line's own UPDATE gets.
        EXPECT_FALSE(da().Ejecutar(QStringLiteral("update v_mv_cptetareas set ComOrig = 1 where id = %1").arg(rechazada)));
        ASSERT_EQ(operador().Dialogos().size(), 1);
        EXPECT_EQ(operador().Dialogos()[0].texto,
                  da().UltimoError().Description +
                      QStringLiteral("\nNO SE PUEDE COMPLETAR EL PROCESO, SOLUCIONE EL PROBLEMA Y VUELVA A INTENTARLO"));
        EXPECT_TRUE(operador().Dialogos()[0].texto.contains(QStringLiteral("linea %1 bloqueada").arg(rechazada)));
    }
}

TEST_P(Recalculo, UnidadesConComillasNoEncuentranNadaYNoFallan) {
    Tarea("T", "10", "0", "20", "0", "0");
    Comprobante("FC", "A", "02/03/2024", "0001", "0002");
    Linea(1, "FC", "A", "T", "1", "100");
    for (const char* unidad : {"''''", "'", "' OR 1=1 --", "0001' OR '1'='1", "'; DELETE FROM V_MV_CPTETAREAS; --"}) {
        SCOPED_TRACE(unidad);
        const ResultadoRecalculo r = Recalcular(QString::fromUtf8(unidad));
        EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::Completo);
        EXPECT_EQ(r.lineasOrigen + r.lineasDestino, 0);
        EXPECT_TRUE(operador().Dialogos().isEmpty());
    }
    EXPECT_EQ(ComOrig(1).Texto(), QStringLiteral("99"));
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTETAREAS")), 1);
}

// Empty dates cover the same period as the listing: from 01/01/2000 up to
// the server's date.
TEST_P(Recalculo, FechasVaciasCubrenElPeriodoDelListado) {
    Tarea("T", "10", "0", "20", "0", "0");
    Comprobante("FC", "A", "02/03/2024", "0001", "0002");
    Comprobante("FC", "V", "31/12/1999", "0001", "0002");
    Linea(1, "FC", "A", "T", "1", "100");
    Linea(2, "FC", "V", "T", "1", "100");
    const QString hoy =
        Leer(da(), QStringLiteral("select getDate()")).ComoFechaHora().date().toString(QStringLiteral("dd/MM/yy"));
    ResultadoRecalculo r = Recalcular(QStringLiteral("0001"), QString(), QString());
    EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::Completo);
    EXPECT_EQ(r.lineasOrigen, 1);
    EXPECT_EQ(r.fechaDesde, QStringLiteral("01/01/2000"));
    EXPECT_EQ(r.fechaHasta, hoy);
    EXPECT_EQ(ComOrig(1).Texto(), QStringLiteral("10"));
    // Before 2000: not in the period.
    EXPECT_EQ(ComOrig(2).Texto(), QStringLiteral("99"));
    // An empty start with an end date: from 2000 up to that day.
    Ejecutar(da(), QStringLiteral("UPDATE V_MV_CPTETAREAS SET COMORIG = 99"));
    r = Recalcular(QStringLiteral("0001"), QString(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::Completo);
    EXPECT_EQ(r.lineasOrigen, 0);
    EXPECT_EQ(ComOrig(1).Texto(), QStringLiteral("99"));
    r = Recalcular(QStringLiteral("0001"), QString(), QStringLiteral("02/03/2024"));
    EXPECT_EQ(r.lineasOrigen, 1);
    EXPECT_EQ(ComOrig(1).Texto(), QStringLiteral("10"));
    EXPECT_TRUE(operador().Dialogos().isEmpty());
}

TEST_P(Recalculo, UnaLecturaFallidaPreguntaIgnorarPasaALaFaseSiguienteYAbortarTermina) {
    Tarea("T", "10", "0", "20", "0", "0");
    Comprobante("FC", "A", "02/03/2024", "0001", "0002");
    Linea(1, "FC", "A", "T", "1", "100");
    Ejecutar(da(), QStringLiteral("ALTER TABLE V_TA_TAREAS RENAME TO V_TA_TAREAS_FUERA"));
    operador().Responder(Respuesta::Ignorar);
    operador().Responder(Respuesta::Abortar);
    const ResultadoRecalculo r = Recalcular(QStringLiteral("0001"));
    EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::Abortado);
    ASSERT_EQ(operador().Dialogos().size(), 2);
    for (const auto& d : operador().Dialogos()) {
        EXPECT_EQ(d.titulo, QStringLiteral("RecalcularComisiones"));
        EXPECT_EQ(d.botones, BotonesMensaje::AbortarReintentarIgnorar);
    }
    EXPECT_EQ(operador().RespuestasPendientes(), 0);
    EXPECT_EQ(estados_, (QStringList{" ", " "}));
    EXPECT_EQ(ComOrig(1).Texto(), QStringLiteral("99"));
}

INSTANTIATE_TEST_SUITE_P(Motores, Recalculo, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace

namespace {

// Another workstation records the unit's settlement while the recalculation
// has read its lines but not yet written them: the lines of the vouchers
// just settled keep the commissions they were settled with (and the
// settlement's figures stay true to its lines); the others are recalculated.
TEST_P(Recalculo, UnaLiquidacionGrabadaMientrasSeLeenLasLineasLasDejaComoSeLiquidaron) {
    Tarea(QStringLiteral("FLE"), QStringLiteral("10"), QStringLiteral("NULL"), QStringLiteral("5"),
          QStringLiteral("NULL"), QStringLiteral("0"));
    Comprobante("FC", "P1", "01/03/2024", "0001", "0002");
    Comprobante("RM", "P2", "20/03/2024", "0001", "0001");
    Linea(1, "FC", "P1", "FLE", "1", "100");
    Linea(2, "RM", "P2", "FLE", "1", "40");

    ProgramaDePrueba otra(base_.get());
    otra.Conectar();
    otra.g().UsuarioLogeado = QStringLiteral("operador2");
    bool grabo = false;
    p_->AlProcesarEventos([&] {
        if (grabo) return;
        grabo = true;
        // Only P1's period: the other workstation settles P1 with its stored 99.
        const ResultadoGrabacion r = GrabarLiquidacion(
            otra.g(), EntradaGrabacion{QStringLiteral("7"), QStringLiteral("0001"), QStringLiteral("01/03/2024"),
                                       QStringLiteral("10/03/2024"), {}, {}});
        EXPECT_EQ(r.estado, ResultadoGrabacion::Estado::Grabada);
    });
    const ResultadoRecalculo r = Recalcular(QStringLiteral("0001"));
    p_->AlProcesarEventos({});
    ASSERT_TRUE(grabo) << "the recalculation never let events run while reading";
    EXPECT_EQ(r.estado, ResultadoRecalculo::Estado::Completo);
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = 7")), 1);
    EXPECT_EQ(ComOrig(1).Texto(), QStringLiteral("99")) << "settled meanwhile: left as settled";
    EXPECT_EQ(ComOrig(2).Texto(), QStringLiteral("4")) << "still pending: recalculated";
}

}  // namespace
