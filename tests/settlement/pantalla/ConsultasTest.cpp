// CONSULTAR (F5) on the field that last had the focus: the pick lists of
// business units and settlement numbers, driven from a timer inside their
// modal loop, and the calendar through the scripted operator. The picked
// value is written and confirmed as if typed.

#include "ConductorModal.h"
#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "UtilTq.h"
#include "VentanaConsulta.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// Types `filtro` into the pick list's search box once it is open and presses
// Enter (see ConductorModal).
class Conductor : public ConductorModal {
public:
    explicit Conductor(QString filtro)
        : ConductorModal([filtro = std::move(filtro)](QWidget* modal) {
              auto* ventana = dynamic_cast<VentanaConsulta*>(modal);
              EXPECT_NE(ventana, nullptr) << "unexpected modal " << modal->metaObject()->className();
              auto* buscar = ventana ? ventana->findChild<QLineEdit*>(QStringLiteral("buscar")) : nullptr;
              if (buscar) {
                  QTest::keyClicks(buscar, filtro);
                  QTest::keyClick(buscar, Qt::Key_Return);
              } else {
                  modal->close();
              }
          }) {}
};

class Consultas : public ::testing::TestWithParam<Backend> {};

TEST_P(Consultas, UnidadElegidaEnLaListaSeEscribeYElFocoSigue) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    e.Campo(campo::Unidad)->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(e.frm().UtilTq1().ConsultaEnabled());

    Conductor conductor(QStringLiteral("rafaela"));
    e.Tecla(Qt::Key_F5);

    EXPECT_TRUE(conductor.Actuo());
    EXPECT_FALSE(conductor.Forzado());
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("0002"));
    // Confirmed: validated and the focus moved on past the last field to
    // the listing button, whose Enter lists the picked unit's vouchers.
    EXPECT_FALSE(e.frm().HuboError());
    EXPECT_EQ(e.Foco(), e.frm().CmdGenerar());
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    e.Tecla(Qt::Key_Return);
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("0002"));
    EXPECT_EQ(e.frm().UnidadNegocio(), QStringLiteral("0002"));
    EXPECT_GT(e.frm().FilaTotales(), 0);
}

TEST_P(Consultas, NumeroElegidoEnLaListaMuestraEsaLiquidacion) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.operador().Responder(Respuesta::Aceptar);

    Conductor conductor(QStringLiteral("7"));
    e.Tecla(Qt::Key_F5);

    EXPECT_TRUE(conductor.Actuo());
    EXPECT_FALSE(conductor.Forzado());
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("7"));
    EXPECT_TRUE(e.frm().LiquidacionExistente());
    EXPECT_EQ(e.Titulos(), QStringList{FrmCorvan::TituloUsuario});
    EXPECT_EQ(e.frm().LblDatosLiquidacion()->text(), T("Fecha de Liquidación 02/03/2026\n Usuario: MGOMEZ"));
    EXPECT_TRUE(e.frm().UtilTq1().BorrarEnabled());
    EXPECT_EQ(e.operador().Inesperados(), 0);
}

TEST_P(Consultas, FechaDelCalendarioSeEscribeYSeValida) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    ASSERT_EQ(e.Foco(), e.Campo(campo::Desde));
    e.Campo(campo::Hasta)->setText(QStringLiteral("31/03/2026"));

    // First a date after the end of the period: refused on confirmation.
    e.operador().Responder(QDate(2026, 4, 5));
    e.operador().Responder(Respuesta::Aceptar);
    e.Tecla(Qt::Key_F5);
    EXPECT_EQ(e.Campo(campo::Desde)->text(), QStringLiteral("05/04/2026"));
    EXPECT_EQ(e.Mensajes().value(1), T("El parámetro de fecha desde debe ser menor o igual al parámetro de fecha hasta."));
    EXPECT_EQ(e.Foco(), e.Campo(campo::Desde));

    e.operador().Limpiar();
    e.operador().Responder(QDate(2026, 3, 1));
    e.Tecla(Qt::Key_F5);
    EXPECT_EQ(e.Campo(campo::Desde)->text(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(e.Foco(), e.Campo(campo::Hasta));
    EXPECT_EQ(e.operador().Dialogos().size(), 1);
    EXPECT_EQ(e.operador().Inesperados(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, Consultas, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
