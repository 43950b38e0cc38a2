// Every statement of the money operations made to fail, one at a time: for
// recording, annulling and the commission recalculation, on both engines and
// for each kind of engine error, statement N = 1, 2, ... of the operation
// fails until a run completes without reaching N. After every run: the
// operation took effect whole or not at all, nothing is left in a
// transaction, and the operator was told when it did not take effect.
#include "BaseLiquidacion.h"
#include "FilasTexto.h"
#include "MotorConFallas.h"
#include "OperacionesLiquidacion.h"
#include "RecalculoComisiones.h"

#include <set>

using namespace corvan;
using namespace corvan::prueba;

namespace {

using Estado = ResultadoGrabacion::Estado;

// Far more statements than any of these operations sends on this fixture: a
// loop that reaches it means the operation never completed.
constexpr long kTope = 200;

const ErrorInyectado kErrores[] = {ErrorInyectado::Bloqueo, ErrorInyectado::ConexionPerdida,
                                   ErrorInyectado::ClaveDuplicada, ErrorInyectado::DiscoLleno,
                                   ErrorInyectado::SoloLectura};

// The engine wrapper must be there before the fixture connects.
struct ConInyector {
    Inyector inyector;
};

class Fallas : public ConInyector, public BaseLiquidacion {
protected:
    void SetUp() override {
        BaseLiquidacion::SetUp();
        if (HasFatalFailure()) return;
        Tarea(QStringLiteral("FLE"), QStringLiteral("10"), QStringLiteral("NULL"), QStringLiteral("5"),
              QStringLiteral("NULL"), QStringLiteral("0"));
        // Unit 0001, March 2024: two own vouchers and one ZDST of 0002 it
        // delivered; one of 0002 outside the unit.
        Comprobante("FC", "P1", "01/03/2024", "0001", "0002");
        Comprobante("RM", "P2", "31/03/2024", "0001", "0001");
        Comprobante("TK", "P3", "15/03/2024", "0002", "0001", "ZDST");
        Comprobante("FC", "N1", "10/03/2024", "0002", "0003");
        Linea(1, "FC", "P1", "FLE", "1", "100");
        Linea(2, "RM", "P2", "FLE", "2", "40");
        Linea(3, "TK", "P3", "FLE", "1", "60");
        Linea(4, "FC", "N1", "FLE", "1", "80");
    }

    void TearDown() override { inyector.FallarEn(0, ErrorInyectado::Bloqueo); }

    // Rows as text, read with no failure planned.
    QStringList Filas(const QString& sql) {
        inyector.FallarEn(0, ErrorInyectado::Bloqueo);
        return FilasComoTexto(da(), sql);
    }

    // What settlement 5 left: its vouchers, its row, its figures, its annulments.
    QStringList Liquidacion5() {
        return Filas(QStringLiteral("SELECT TC, IDCOMPROBANTE, RETGAN_NRO, RETGAN_NRO_DEST FROM V_MV_CPTE "
                                    "WHERE RETGAN_NRO = 5 OR RETGAN_NRO_DEST = 5 ORDER BY IDCOMPROBANTE")) +
               Filas(QStringLiteral("SELECT 'fila', UNEGOCIO FROM V_MV_CORVAN WHERE LIQUIDACION = 5")) +
               Filas(QStringLiteral("SELECT 'cifras', COMPROBANTES FROM V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = 5")) +
               Filas(QStringLiteral("SELECT 'anulada', COMPROBANTES FROM V_MV_CORVAN_ANULADAS WHERE LIQUIDACION = 5"));
    }

    QStringList Comisiones() { return Filas(QStringLiteral("SELECT ID, COMORIG, COMDEST FROM V_MV_CPTETAREAS ORDER BY ID")); }

    void Nativo(const QString& sql) {
        QString error;
        ASSERT_TRUE(base_->EjecutarNativo(sql, &error)) << error.toStdString();
    }

    // Back to no settlement at all.
    void SinLiquidaciones() {
        Nativo(QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO = 0, RETGAN_NRO_DEST = 0"));
        Nativo(QStringLiteral("DELETE FROM V_MV_CORVAN"));
        Nativo(QStringLiteral("DELETE FROM V_MV_CORVAN_CIFRAS"));
        Nativo(QStringLiteral("DELETE FROM V_MV_CORVAN_ANULADAS"));
    }

    ResultadoGrabacion Grabar() {
        return GrabarLiquidacion(g(), EntradaGrabacion{QStringLiteral("5"), QStringLiteral("0001"),
                                                       QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), {}, {}});
    }

    // The checks every run ends with, whatever it did.
    void NadaAbierto() {
        EXPECT_FALSE(da().Conexion()->motor().EnTransaccion()) << "a transaction was left open";
        EXPECT_EQ(da().Conexion()->NivelTransaccion(), 0);
    }

    // The operator heard of a failure: a dialog, whatever its words.
    void SeAviso() { EXPECT_FALSE(operador().Dialogos().isEmpty()) << "the failure reached nobody"; }
};

// The loop: `preparar` (nothing fails), then `operacion` with its statement
// n failing, n = 1, 2, ... until a run does not reach n; `revisar(disparada)`
// checks each run. Returns how many statements the whole operation sends.
template <typename Preparar, typename Operacion, typename Revisar>
long HastaCompletar(Inyector& inyector, ErrorInyectado error, Preparar preparar, Operacion operacion, Revisar revisar) {
    for (long n = 1; n < kTope; ++n) {
        SCOPED_TRACE(::testing::Message() << NombreError(error) << " en la sentencia " << n);
        inyector.FallarEn(0, error);
        preparar();
        if (::testing::Test::HasFatalFailure()) return -1;
        inyector.FallarEn(n, error);
        operacion();
        const bool disparada = inyector.Plan().disparada;
        const long enviadas = inyector.Plan().sentencias;
        inyector.FallarEn(0, error);
        revisar(disparada);
        if (::testing::Test::HasFatalFailure()) return -1;
        if (!disparada) {
            ::testing::Test::RecordProperty(std::string("sentencias_") + NombreError(error), static_cast<int>(enviadas));
            return enviadas;
        }
    }
    ADD_FAILURE() << "the operation never completed";
    return -1;
}

TEST_P(Fallas, GrabarEsTodoONada) {
    const QStringList grabada{"FC|P1|5|0", "RM|P2|5|0", "TK|P3|0|5", "fila|0001", "cifras|3"};
    for (const ErrorInyectado error : kErrores) {
        Estado estado = Estado::Error;
        const long sentencias = HastaCompletar(
            inyector, error,
            [&] {
                SinLiquidaciones();
                operador().Limpiar();
                operador().ResponderSiempre(Respuesta::Abortar);
            },
            [&] { estado = Grabar().estado; },
            [&](bool disparada) {
                NadaAbierto();
                const QStringList quedo = Liquidacion5();
                if (estado == Estado::Grabada) {
                    EXPECT_EQ(quedo, grabada);
                } else {
                    EXPECT_TRUE(quedo.isEmpty()) << quedo.join(QLatin1Char(',')).toStdString();
                    SeAviso();
                }
                if (!disparada) {
                    EXPECT_EQ(estado, Estado::Grabada);
                }
            });
        EXPECT_GT(sentencias, 3);
    }
}

TEST_P(Fallas, AnularEsTodoONada) {
    const QStringList grabada{"FC|P1|5|0", "RM|P2|5|0", "TK|P3|0|5", "fila|0001", "cifras|3"};
    const QStringList anulada{"anulada|3"};
    for (const ErrorInyectado error : kErrores) {
        bool anulo = false;
        const long sentencias = HastaCompletar(
            inyector, error,
            [&] {
                SinLiquidaciones();
                operador().Limpiar();
                ASSERT_EQ(Grabar().estado, Estado::Grabada);
                operador().Limpiar();
                operador().ResponderSiempre(Respuesta::Abortar);
            },
            [&] {
                qint64 liberados = 0;
                anulo = AnularLiquidacion(g(), QStringLiteral("5"), &liberados);
            },
            [&](bool disparada) {
                NadaAbierto();
                const QStringList quedo = Liquidacion5();
                if (anulo) {
                    EXPECT_EQ(quedo, anulada);
                } else {
                    EXPECT_EQ(quedo, grabada);
                    SeAviso();
                }
                if (!disparada) {
                    EXPECT_TRUE(anulo);
                }
            });
        EXPECT_GT(sentencias, 3);
    }
}

TEST_P(Fallas, ElRecalculoDejaCadaLineaViejaONuevaYRepetirloLoCompleta) {
    const auto recalcular = [&] {
        return RecalcularComisiones(g(), EntradaRecalculo{false, QStringLiteral("01/03/2024"),
                                                          QStringLiteral("31/03/2024"), QStringLiteral("0001")},
                                    {});
    };
    const QString viejas = QStringLiteral("UPDATE V_MV_CPTETAREAS SET COMORIG = 99, COMDEST = 99");
    Nativo(viejas);
    const QStringList antes = Comisiones();
    operador().ResponderSiempre(Respuesta::Abortar);
    ASSERT_EQ(recalcular().estado, ResultadoRecalculo::Estado::Completo);
    const QStringList despues = Comisiones();
    // By hand: P1 10 % of 100, P2 10 % of 40 (x2 is the quantity, not the
    // base), P3 delivered: 5 % of 60 at destination; N1 not the unit's.
    ASSERT_EQ(despues, (QStringList{"1|10.0000|99.0000", "2|4.0000|99.0000", "3|99.0000|3.0000",
                                    "4|99.0000|99.0000"}));
    for (const ErrorInyectado error : kErrores) {
        ResultadoRecalculo::Estado estado{};
        HastaCompletar(
            inyector, error,
            [&] {
                Nativo(viejas);
                operador().Limpiar();
                operador().ResponderSiempre(Respuesta::Abortar);
            },
            [&] { estado = recalcular().estado; },
            [&](bool disparada) {
                NadaAbierto();
                const QStringList quedo = Comisiones();
                ASSERT_EQ(quedo.size(), antes.size());
                // Each commission is the old one or the new one: a phase
                // (one column) is written in one transaction.
                for (int i = 0; i < quedo.size(); ++i)
                    for (int columna : {1, 2}) {
                        const QString v = quedo[i].section(QLatin1Char('|'), columna, columna);
                        EXPECT_TRUE(v == antes[i].section(QLatin1Char('|'), columna, columna) ||
                                    v == despues[i].section(QLatin1Char('|'), columna, columna))
                            << quedo[i].toStdString();
                    }
                if (estado != ResultadoRecalculo::Estado::Completo) {
                    SeAviso();
                }
                if (!disparada) {
                    EXPECT_EQ(estado, ResultadoRecalculo::Estado::Completo);
                }
                // Run again, uninterrupted: the same as a run never interrupted.
                operador().Limpiar();
                EXPECT_EQ(recalcular().estado, ResultadoRecalculo::Estado::Completo);
                EXPECT_EQ(Comisiones(), despues);
            });
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Fallas, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

}  // namespace
