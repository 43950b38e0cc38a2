// The pick list of settlement numbers (F5 on the number field): one row per
// settlement saying which one it is, newest first, no "0", "ANULADA" only
// where the number's current settlement is annulled; and leaving any pick
// list without a pick leaves its field as it was, without a word. The rows
// are checked against plain SQL over the fixture.

#include "ConductorModal.h"
#include "LectorLista.h"
#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "VentanaConsulta.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// Plain SQL: one value of one row.
QString Uno(EscenaPantalla& e, const QString& sql) {
    Recordset rs;
    EXPECT_TRUE(e.da().AbrirConsulta(sql, rs)) << sql.toStdString();
    const QString v = rs.Eof() ? QString() : rs[0].ComoTexto().trimmed();
    e.da().CerrarRecordset(rs);
    return v;
}

// "1.234,5" or "1234,50" read by hand, to compare with a stored amount.
Importe Monto(const QString& texto) {
    QString t = texto;
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Importe::DesdeTexto(t).value_or(Importe::DesdeEntero(-999999));
}

class ListaNumeros : public ::testing::TestWithParam<Backend> {};

// Runs once per engine from the instantiation below; each run builds its own scene on the small
// data set, so the recordings here do not leak into other tests.
TEST_P(ListaNumeros, CadaFilaDiceQueLiquidacionEsContraSql) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    // 8 recorded for 0002 in March, annulled and recorded again; 5 only
    // annulled (a settlement of 0003 from January).
    const QString numero = e.Campo(campo::Numero)->text();
    // The field shows the number the next recording takes; pinning it to 8 lets the SQL below name
    // that settlement directly.
    ASSERT_EQ(numero, QStringLiteral("8"));
    // Starts a new settlement for 0002 over March, lists with the generate button, then records
    // with F2. It is called twice, so 8 is recorded, annulled and recorded again under the same
    // number.
    const auto grabar = [&] {
        e.EmpezarLiquidacion();
        e.Escribir(campo::Unidad, QStringLiteral("0002"));
        e.Escribir(campo::Desde, QStringLiteral("01/03/2026"));
        e.Escribir(campo::Hasta, QStringLiteral("31/03/2026"));
        QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
        e.Tecla(Qt::Key_F2);
    };
    grabar();
    ASSERT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 8")), 1);
    // Entering 8 and confirming shows that settlement. The Si answer is queued before F10 so the
    // annulment's question is answered and it goes ahead.
    e.Escribir(campo::Numero, numero);
    e.Confirmar(campo::Numero);
    e.operador().Responder(Respuesta::Si);
    e.Tecla(Qt::Key_F10);
    ASSERT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN_ANULADAS WHERE LIQUIDACION = 8")), 1);
    // After the annulment the field still holds 8, which is why the second recording reuses it;
    // the next assert checks that.
    ASSERT_EQ(e.Campo(campo::Numero)->text(), numero);
    grabar();
    ASSERT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = 8")), 1);
    // Settlement 5 exists only in the annulled table: unit 0003, January, 2 vouchers, 123.45 to
    // render. The last expected row below repeats these values.
    ASSERT_TRUE(e.EjecutarNativo(QStringLiteral(
        "INSERT INTO V_MV_CORVAN_ANULADAS (LIQUIDACION, FECHA, USUARIO, UNEGOCIO, FECHA_DESDE, FECHA_HASTA, "
        "COMPROBANTES, A_RENDIR, ANULADA_POR, ANULADA_EL) VALUES (5, '2026-01-15', 'PEREZ', '0003', '2026-01-01', "
        "'2026-01-31', 2, 123.45, 'PEREZ', '2026-01-20 09:00:00')")));

    // The focus decides which field's pick list F5 opens.
    e.Campo(campo::Numero)->setFocus(Qt::MouseFocusReason);
    QList<QStringList> filas;
    // Collects the rows of the list that F5 shows into filas; Actuo tells whether a list was seen
    // at all.
    LectorLista lector(&filas);
    e.Tecla(Qt::Key_F5);
    ASSERT_TRUE(lector.Actuo());
    // One header row plus 8, 7 and 5. Number 8 appears once even though it is both live and
    // annulled. On a mismatch the header row is printed.
    ASSERT_EQ(filas.size(), 4) << filas.value(0).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(filas[0], (QStringList{T("Liquidación"), QStringLiteral("Unidad"), T("Período"),
                                     QStringLiteral("Comprobantes"), QStringLiteral("A rendir"),
                                     QStringLiteral("Grabada el"), QStringLiteral("Por"), QStringLiteral("Estado")}));

    // Newest first; 0 is no settlement.
    QStringList numeros;
    for (int f = 1; f < filas.size(); ++f) numeros << filas[f][0];
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("5")}));

    // 8, live again: its row and figures.
    const QStringList ocho = filas[1];
    // The unit column is the code, a dash and the unit's description read from the units table.
    EXPECT_EQ(ocho[1], T("0002 — ") + Uno(e, QStringLiteral("SELECT DESCRIPCION FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = '0002'")));
    EXPECT_EQ(ocho[2], QStringLiteral("01/03/2026 al 31/03/2026"));
    // The count includes vouchers sealed on either side, origin or destination.
    EXPECT_EQ(ocho[3], Uno(e, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE RETGAN_NRO = 8 OR RETGAN_NRO_DEST = 8")));
    // The stored amount uses "." as its decimal point, so it is read directly. The screen's comma
    // text goes through Monto, and both sides are compared as Importe.
    const std::optional<Importe> aRendir =
        Importe::DesdeTexto(Uno(e, QStringLiteral("SELECT A_RENDIR FROM V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = 8")));
    ASSERT_TRUE(aRendir.has_value());
    EXPECT_EQ(Monto(ocho[4]), *aRendir) << ocho[4].toStdString();
    EXPECT_EQ(ocho[5], QStringLiteral("02/04/2026"));
    // Recorded in this session, so the row names the logged-in user.
    EXPECT_EQ(ocho[6], e.g().UsuarioLogeado);
    // Blank state: the current settlement 8 is live even though an annulled copy of it exists.
    EXPECT_EQ(ocho[7], QString());

    // 7 was recorded before figures were kept: its vouchers tell the period.
    EXPECT_EQ(filas[2], (QStringList{QStringLiteral("7"), T("0002 — AGENCIA RAFAELA"),
                                     QStringLiteral("03/02/2026 al 03/02/2026"), QStringLiteral("1"), QString(),
                                     QStringLiteral("02/03/2026"), QStringLiteral("MGOMEZ"), QString()}));
    // 5 is only annulled.
    EXPECT_EQ(filas[3], (QStringList{QStringLiteral("5"), T("0003 — AGENCIA SUNCHALES"),
                                     QStringLiteral("01/01/2026 al 31/01/2026"), QStringLiteral("2"),
                                     QStringLiteral("123,45"), QStringLiteral("15/01/2026"), QStringLiteral("PEREZ"),
                                     QStringLiteral("ANULADA")}));
    // No dialog appeared beyond the one answered in advance.
    EXPECT_EQ(e.operador().Inesperados(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, ListaNumeros, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// Leaving a pick list without picking: Esc or "Cancelar", on the number and
// on the unit list.
struct CasoSalida {
    const char* nombre;
    int campo;
    // When false, Esc is pressed on the modal instead.
    bool conBoton;  // "Cancelar" clicked instead of Esc
};
// Lets gtest print a case by its name in failure messages.
void PrintTo(const CasoSalida& c, std::ostream* os) { *os << c.nombre; }

class SalidaSinElegir : public ::testing::TestWithParam<std::tuple<Backend, CasoSalida>> {};

TEST_P(SalidaSinElegir, ElCampoQuedaComoEstabaYNadaSeDice) {
    const auto& [backend, caso] = GetParam();
    EscenaPantalla e(backend, Datos::Chicos);
    e.Abrir();
    // On the unit case, a settlement is started and 0002 confirmed, so the field holds a value to
    // keep. The number case uses the number already on screen.
    if (caso.campo != campo::Numero) {
        e.EmpezarLiquidacion();
        e.Escribir(caso.campo, QStringLiteral("0002"));
        e.Confirmar(caso.campo);
    }
    TxtCampo* campo = e.Campo(caso.campo);
    const QString antes = campo->text();
    // An empty starting value would let a cleared field pass the check below.
    ASSERT_FALSE(antes.isEmpty());
    const bool existente = e.frm().LiquidacionExistente();
    // Clears what the operator saw so far, so only dialogs raised by F5 are counted below.
    e.operador().Limpiar();
    campo->setFocus(Qt::MouseFocusReason);

    const bool conBoton = caso.conBoton;
    // Handles whatever modal F5 opens. It checks that the modal is the query window and leaves it
    // by Esc or by the Cancelar button.
    ConductorModal conductor([conBoton](QWidget* modal) {
        EXPECT_NE(dynamic_cast<VentanaConsulta*>(modal), nullptr);
        if (!conBoton) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Cancelar")) return QTest::mouseClick(b, Qt::LeftButton);
        // Without a Cancelar button the test fails and the modal is closed, so F5 returns instead
        // of waiting.
        ADD_FAILURE() << "sin botón Cancelar";
        modal->close();
    });
    e.Tecla(Qt::Key_F5);
    ASSERT_TRUE(conductor.Actuo());
    // Forzado false means the modal closed through the handler's own key or click.
    EXPECT_FALSE(conductor.Forzado());
    EXPECT_EQ(campo->text(), antes);
    EXPECT_TRUE(e.operador().Dialogos().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(e.frm().LiquidacionExistente(), existente);
    EXPECT_FALSE(e.frm().HuboError());
}

// Two engines times four exits gives eight tests, each named by the engine and the case joined
// with an underscore.
INSTANTIATE_TEST_SUITE_P(
    Casos, SalidaSinElegir,
    ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                       ::testing::Values(CasoSalida{"numero_esc", campo::Numero, false},
                                         CasoSalida{"numero_cancelar", campo::Numero, true},
                                         CasoSalida{"unidad_esc", campo::Unidad, false},
                                         CasoSalida{"unidad_cancelar", campo::Unidad, true})),
    [](const auto& info) { return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre; });

}  // namespace
