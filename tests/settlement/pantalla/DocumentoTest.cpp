// A settlement is recorded as it was listed: F2 needs a listing of the
// header as it stands; a change another workstation made between the listing
// and F2 refuses the recording; the figures kept are the block's; a later
// recalculation shows in red when the settlement is viewed; an annulled
// number is told apart. Expected figures come from plain SQL over the small
// hand-made set (see EscenaPantalla.cpp).

#include "BloqueEsperado.h"
#include "ConductorModal.h"
#include "LectorLista.h"
#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "BarraEstado.h"
#include "TablaFlex.h"
#include "TqDbGrid.h"
#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

const QString kCambiaron =
    T("Los comprobantes de la unidad cambiaron desde que se listaron. Vuelva a ejecutar la consulta.");

// 0002 in March 2026: and B-1 (delivered, paid at destination).
void Preparar(EscenaPantalla& e) {
    e.EmpezarLiquidacion();
    e.Escribir(campo::Unidad, QStringLiteral("0002"));
    e.Escribir(campo::Desde, QStringLiteral("01/03/2026"));
    e.Escribir(campo::Hasta, QStringLiteral("31/03/2026"));
}

void Listar(EscenaPantalla& e) { QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton); }

QString Estado(EscenaPantalla& e) { return e.frm().sbStatusBar().Panel(QStringLiteral("MENSAJE"))->text(); }

QString Moneda(Importe v) { return v.Formato(2, QLatin1Char(','), QLatin1Char('.')); }

class Documento : public ::testing::TestWithParam<Backend> {};

// The fault: F2 used to record the unit's vouchers of the typed period with
// no listing at all.
TEST_P(Documento, SinListadoF2NoGrabaNada) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    const QString numero = e.Campo(campo::Numero)->text();
    Preparar(e);
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    e.Tecla(Qt::Key_F2);
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    // The command itself refuses too, and says why.
    e.frm().UtilTq1_click(QStringLiteral("GRABAR"));
    EXPECT_EQ(e.Mensajes(), QStringList{T("Debe ejecutar la consulta de los comprobantes antes de grabar la liquidación.")});
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 0);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = %1 OR RETGAN_NRO_DEST = %1").arg(numero)), 0);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN_CIFRAS")), 0);
    EXPECT_EQ(e.Campo(campo::Numero)->text(), numero);
}

struct CasoCabecera {
    const char* nombre;
    int campo;
    const char* texto;
};

const CasoCabecera kCabeceras[] = {
    {"otra_unidad", campo::Unidad, "0001"},
    {"otro_desde", campo::Desde, "02/03/2026"},
    {"otro_hasta", campo::Hasta, "30/03/2026"},
    {"hasta_vacio", campo::Hasta, ""},
    {"otro_numero", campo::Numero, "500"},
};

class CabeceraCambiada : public ::testing::TestWithParam<std::tuple<Backend, CasoCabecera>> {};

// A header field changed after the listing: F2 is off and records nothing;
// put back as listed, the listing stands again.
TEST_P(CabeceraCambiada, F2SeApagaYNoGraba) {
    const auto& [backend, caso] = GetParam();
    EscenaPantalla e(backend, Datos::Chicos);
    e.Abrir();
    const QString numero = e.Campo(campo::Numero)->text();
    Preparar(e);
    Listar(e);
    ASSERT_TRUE(e.frm().UtilTq1().GrabarEnabled());
    const QString antes = e.Campo(caso.campo)->text();

    e.Escribir(caso.campo, T(caso.texto));
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    e.Tecla(Qt::Key_F2);
    e.frm().UtilTq1_click(QStringLiteral("GRABAR"));
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN")), 1);  // settlement 7 only
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO NOT IN (0, 7) OR RETGAN_NRO_DEST <> 0")), 0);

    if (caso.campo == campo::Numero) return;  // confirming another number starts over
    e.Escribir(caso.campo, antes);
    EXPECT_TRUE(e.frm().UtilTq1().GrabarEnabled());
    e.Tecla(Qt::Key_F2);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, CabeceraCambiada,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kCabeceras)),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

// A listing that failed leaves nothing to record.
TEST_P(Documento, UnListadoFallidoApagaF2) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    Preparar(e);
    Listar(e);
    ASSERT_TRUE(e.frm().UtilTq1().GrabarEnabled());
    // Without the procedure the vouchers cannot be read.
    QString error;
    ASSERT_TRUE(e.EjecutarNativo(GetParam() == Backend::Postgres
                                     ? QStringLiteral("DROP FUNCTION tq_tareas_encomiendas(text, text, text, text);")
                                     : QStringLiteral("DELETE FROM TQ_PROCEDIMIENTOS WHERE NOMBRE = 'TQ_TAREAS_ENCOMIENDAS';"),
                                 &error))
        << error.toStdString();
    e.operador().ResponderSiempre(Respuesta::Abortar);
    Listar(e);
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    e.frm().UtilTq1_click(QStringLiteral("GRABAR"));
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN")), 1);
}

struct CasoOtraEstacion {
    const char* nombre;
    const char* sentencias;  // another workstation, between the listing and F2
};

const CasoOtraEstacion kOtraEstacion[] = {
    {"graba_marzo_con_otro_numero",
     "UPDATE V_MV_CPTE SET RETGAN_NRO = 20 WHERE IDCOMPROBANTE IN ('A-1', 'A-2', 'A-3'); "
     "UPDATE V_MV_CPTE SET RETGAN_NRO_DEST = 20 WHERE IDCOMPROBANTE = 'B-1'; "
     "INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) VALUES (20, '2026-04-02', 'B', 0, '0002')"},
    {"graba_un_comprobante", "UPDATE V_MV_CPTE SET RETGAN_NRO = 21 WHERE IDCOMPROBANTE = 'A-1'"},
    {"cambia_un_importe", "UPDATE V_MV_CPTE SET TOTAL = 300 WHERE IDCOMPROBANTE = 'A-2'"},
    {"agrega_un_comprobante",
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, NETO, IVA, TOTAL, RETGAN_NRO) "
     "VALUES ('RM', 'A-7', '2026-03-20', '0002', '0001', 'ZCON', 10, 0, 10, 0)"},
};

class OtraEstacion : public ::testing::TestWithParam<std::tuple<Backend, CasoOtraEstacion>> {};

TEST_P(OtraEstacion, UnCambioEntreElListadoYF2RechazaLaGrabacion) {
    const auto& [backend, caso] = GetParam();
    EscenaPantalla e(backend, Datos::Chicos);
    e.Abrir();
    const QString numero = e.Campo(campo::Numero)->text();
    Preparar(e);
    Listar(e);
    ASSERT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    const int filaTotales = e.frm().FilaTotales();
    ASSERT_GT(filaTotales, 0);

    const auto otra = e.programa().OtraConexion();
    for (const QString& s : T(caso.sentencias).split(QStringLiteral("; ")))
        ASSERT_TRUE(otra->Ejecutar(s)) << otra->UltimoError().Description.toStdString();

    e.Tecla(Qt::Key_F2);
    EXPECT_EQ(e.Mensajes(), QStringList{kCambiaron});
    EXPECT_EQ(e.Titulos(), QStringList{FrmCorvan::TituloUsuario});
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 0);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = %1 OR RETGAN_NRO_DEST = %1").arg(numero)), 0);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN_CIFRAS")), 0);
    // The listing stays on screen, under the same number, and cannot be
    // recorded until it is run again.
    EXPECT_EQ(e.frm().FilaTotales(), filaTotales);
    EXPECT_EQ(e.Campo(campo::Numero)->text(), numero);
    EXPECT_TRUE(e.Campo(campo::Unidad)->isEnabled());
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());

    Listar(e);
    if (e.frm().UtilTq1().GrabarEnabled()) {
        e.Tecla(Qt::Key_F2);
        EXPECT_EQ(e.Mensajes().size(), 1) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, OtraEstacion,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kOtraEstacion)),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

// Unchanged, it is recorded with the block's figures kept; a later rate
// change leaves it as recorded, a line edited by hand shows in red when the
// settlement is viewed, with both figures.
TEST_P(Documento, LasCifrasGuardadasSonLasDelBloqueYUnCambioAManoSeAvisa) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    const QString numero = e.Campo(campo::Numero)->text();
    Preparar(e);
    Listar(e);
    const Bloque b = Esperado(e.da(), QStringLiteral("0002"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
    MismoBloque(e.frm(), b);
    const std::map<QString, Importe> pantalla = Resumen(e.frm());
    e.Tecla(Qt::Key_F2);
    ASSERT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 1);

    const auto cifra = [&](const char* columna) {
        return Leer(e.da(), QStringLiteral("SELECT %1 FROM V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = %2")
                                .arg(QLatin1String(columna), numero))
            .ComoImporte();
    };
    EXPECT_EQ(cifra("COMPROBANTES"), Importe::DesdeEntero(b.comprobantes));
    EXPECT_EQ(cifra("TOTAL"), pantalla.at(QStringLiteral("TOTAL A RENDIR")));
    EXPECT_EQ(cifra("CTA_CTE"), pantalla.at(QStringLiteral("TOTAL CTA.CTE")));
    EXPECT_EQ(cifra("PAGO_DEST"), pantalla.at(QStringLiteral("TOTAL PAGO DEST.")));
    EXPECT_EQ(cifra("COBRADO"), pantalla.at(QStringLiteral("TOTAL COBRADO")));
    EXPECT_EQ(cifra("COMISION"), pantalla.at(QStringLiteral("TOTAL COMISIONES")));
    EXPECT_EQ(cifra("A_RENDIR"), pantalla.at(QStringLiteral("A RENDIR FINAL")));
    EXPECT_EQ(cifra("COMISION"), b.comision);
    EXPECT_EQ(cifra("TOTAL"), b.total);

    // Viewed as recorded: no warning.
    e.Escribir(campo::Numero, numero);
    e.Confirmar(campo::Numero);
    ASSERT_TRUE(e.frm().LiquidacionExistente());
    EXPECT_TRUE(e.frm().LblCambioCifras()->isHidden());

    // The freight commission doubles: a recalculation of March leaves the
    // settled lines alone, so the settlement shows no change. A line edited
    // by hand does show, in red, with both figures.
    e.Tecla(Qt::Key_Escape);
    Ejecutar(e.da(), QStringLiteral("UPDATE V_TA_TAREAS SET COMISIONPORC = 20, COMISIONPORCDEST = 10 WHERE IDTAREA = 'FLE'"));
    Preparar(e);
    QTest::mouseClick(e.frm().CmdComision(), Qt::LeftButton);
    e.Escribir(campo::Numero, numero);
    e.Confirmar(campo::Numero);
    ASSERT_TRUE(e.frm().LiquidacionExistente());
    EXPECT_TRUE(e.frm().LblCambioCifras()->isHidden());
    EXPECT_EQ(Resumen(e.frm()).at(QStringLiteral("TOTAL COMISIONES")), b.comision);

    e.Tecla(Qt::Key_Escape);
    Ejecutar(e.da(), QStringLiteral("UPDATE V_MV_CPTETAREAS SET COMORIG = COMORIG + 2.5 WHERE IDCOMPROBANTE = 'A-1' AND "
                                    "IDTAREA = 'FLE'"));
    const Importe actual = b.comision + Importe::DesdeTexto(QStringLiteral("2.5")).value();
    e.Escribir(campo::Numero, numero);
    e.Confirmar(campo::Numero);
    ASSERT_TRUE(e.frm().LiquidacionExistente());
    QLabel* linea = e.frm().LblCambioCifras();
    EXPECT_TRUE(linea->isVisible());
    EXPECT_EQ(linea->text(), T("Las comisiones cambiaron desde la grabación: grabado %1, actual %2.")
                                 .arg(Moneda(b.comision), Moneda(actual)));
    EXPECT_EQ(linea->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Under the grid, above the status bar.
    EXPECT_GE(linea->geometry().top(), e.frm().TqDbGrid1().geometry().bottom());
    EXPECT_LE(linea->geometry().bottom(), e.frm().sbStatusBar().geometry().top());
    // The grid shows today's figures, as the procedure returns them.
    EXPECT_EQ(Resumen(e.frm()).at(QStringLiteral("TOTAL COMISIONES")), actual);

    // Leaving the settlement takes the line away.
    e.Tecla(Qt::Key_Escape);
    EXPECT_TRUE(e.frm().LblCambioCifras()->isHidden());
}

// An annulled number: the pick list marks it, and typed again the status bar
// says so beside the proposal.
TEST_P(Documento, UnNumeroAnuladoSeSenala) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    const QString numero = e.Campo(campo::Numero)->text();
    Preparar(e);
    Listar(e);
    e.Tecla(Qt::Key_F2);
    ASSERT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 1);
    e.Escribir(campo::Numero, numero);
    e.Confirmar(campo::Numero);
    ASSERT_TRUE(e.frm().LiquidacionExistente());
    e.operador().Limpiar();
    e.operador().Responder(Respuesta::Si);
    e.Tecla(Qt::Key_F10);
    ASSERT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 0);
    ASSERT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN_ANULADAS WHERE LIQUIDACION = ") + numero), 1);

    // Typed again (it is the proposal once more).
    e.Escribir(campo::Numero, numero);
    e.Confirmar(campo::Numero);
    EXPECT_FALSE(e.frm().LiquidacionExistente());
    EXPECT_EQ(Estado(e), T("La liquidación %1 fue anulada el 02/04/2026 10:30 por %2.").arg(numero, e.g().UsuarioLogeado));
    // Settlement 7 was never annulled: nothing said.
    e.Tecla(Qt::Key_Escape);
    e.operador().ResponderSiempre(Respuesta::Aceptar);
    e.Escribir(campo::Numero, QStringLiteral("7"));
    e.Confirmar(campo::Numero);
    EXPECT_FALSE(Estado(e).contains(T("La liquidación 7 fue anulada")));

    e.Tecla(Qt::Key_Escape);
    e.Campo(campo::Numero)->setFocus(Qt::MouseFocusReason);
    QList<QStringList> filas;
    LectorLista lector(&filas);
    e.Tecla(Qt::Key_F5);
    ASSERT_TRUE(lector.Actuo());
    ASSERT_FALSE(filas.isEmpty());
    const int anulada = filas[0].indexOf(QStringLiteral("Estado"), 0);
    ASSERT_GE(anulada, 0) << filas[0].join(QLatin1Char(',')).toStdString();
    const int liquidacion = filas[0].indexOf(T("Liquidación"), 0);
    ASSERT_GE(liquidacion, 0);
    QStringList marcadas, sinMarca;
    for (int f = 1; f < filas.size(); ++f)
        (filas[f].value(anulada) != QStringLiteral("ANULADA") ? sinMarca : marcadas) << filas[f].value(liquidacion);
    EXPECT_EQ(marcadas, QStringList{numero});
    EXPECT_TRUE(sinMarca.contains(QStringLiteral("7")));
}

INSTANTIATE_TEST_SUITE_P(Motores, Documento, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
