#include "EscenaPantalla.h"

#include "GeneradorDemo.h"
#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace corvan::prueba {

namespace {

// March 2026 for unit 0002: three own vouchers (cash, paid at destination,
// current account), one voucher of 0001 paid at destination that 0002
// delivered, one of 0001 delivered by 0002 but paid in cash (not 0002's),
// a payment voucher, a voucher of April, and settlement 7 (February).
const char* const kDatosChicos = R"SQL(
INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES
  ('0001', 'CASA CENTRAL'), ('0002', 'AGENCIA RAFAELA'), ('0003', 'AGENCIA SUNCHALES');
INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, CONCEPTO, COMISIONPORC, COMISIONIMPORTE, COMISIONPORCDEST,
                         COMISIONIMPORTEDEST, PORUD) VALUES
  ('FLE', 'Flete', 'FLETE', 10, 0, 5, 0, 0),
  ('SEG', 'Seguro', 'SEGURO', 0, 3, 0, 1, 1);
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, REMITENTE, DESTINATARIO,
                       NETO, IVA, TOTAL, RETGAN_NRO) VALUES
  ('RM', 'A-1', '2026-03-05', '0002', '0001', 'ZCON', 'ANA', 'LUIS', 100, 21, 121, 0),
  ('FC', 'A-2', '2026-03-06', '0002', '0003', 'ZDST', 'ANA', 'SARA', 200, 42, 242, 0),
  ('TK', 'A-3', '2026-03-07', '0002', NULL, 'ZCTA', 'BETO', 'LUIS', 50, 10.5, 60.5, 0),
  ('RM', 'B-1', '2026-03-08', '0001', '0002', 'ZDST', 'CARLA', 'DANI', 80, 16.8, 96.8, 0),
  ('RM', 'B-2', '2026-03-09', '0001', '0002', 'ZCON', 'CARLA', 'EVA', 40, 8.4, 48.4, 0),
  ('OPG', 'P-1', '2026-03-10', '0002', NULL, 'ZCON', NULL, NULL, 10, 0, 10, 0),
  ('RM', 'A-9', '2026-04-10', '0002', '0001', 'ZCON', 'ANA', 'LUIS', 70, 14.7, 84.7, 0),
  ('RM', 'S-1', '2026-02-03', '0002', '0001', 'ZCON', 'ANA', 'LUIS', 30, 6.3, 36.3, 7);
INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, CANTIDAD, COSTO, VALORHORA_S_IVA, COMORIG, COMDEST) VALUES
  ('RM', 'A-1', 'FLE', 1, 100, 100, 0, 0),
  ('RM', 'A-1', 'SEG', 2, 0, 0, 0, 0),
  ('FC', 'A-2', 'FLE', 1, 200, 200, 0, 0),
  ('TK', 'A-3', 'FLE', 1, 50, 50, 0, 0),
  ('RM', 'B-1', 'FLE', 1, 80, 80, 0, 0),
  ('RM', 'B-1', 'SEG', 3, 0, 0, 0, 0),
  ('RM', 'B-2', 'FLE', 1, 40, 40, 0, 0),
  ('RM', 'A-9', 'FLE', 1, 70, 70, 0, 0),
  ('RM', 'S-1', 'FLE', 1, 30, 30, 3, 0);
INSERT INTO V_MV_CORVAN (LIQUIDACION, FECHA, USUARIO, ANULADO, UNEGOCIO) VALUES (7, '2026-03-02', 'MGOMEZ', 0, '0002')
)SQL";

}  // namespace

EscenaPantalla::EscenaPantalla(Backend backend, Datos datos) {
    base_ = std::make_unique<BaseDePrueba>(backend);
    EXPECT_TRUE(base_->Lista()) << base_->Error().toStdString();
    if (datos == Datos::Demo) {
        QString error;
        const bool hecho = backend == Backend::SQLite ? demo::GenerarDatosSqlite(base_->Destino(), 1, &error)
                                                      : demo::GenerarDatosPostgres(base_->Destino(), 1, &error);
        EXPECT_TRUE(hecho) << error.toStdString();
    }
    programa_ = std::make_unique<ProgramaDePrueba>(base_.get());
    // The window geometry the screen stores and restores stays in the
    // scratch folder, not in the user's configuration.
    entorno_.Fijar("XDG_CONFIG_HOME", programa_->CarpetaPrograma());
    // The toolbar's icon strips, when the build drew them beside the
    // program, so that the screen looks as it does at a workstation.
    const QDir iconos(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app"));
    for (const QString& tira : iconos.entryList({QStringLiteral("ABM2021*.bmp")}, QDir::Files))
        QFile::copy(iconos.filePath(tira), QDir(programa_->CarpetaPrograma()).filePath(tira));
    programa_->Conectar();
    // Information boxes are acknowledged; questions get scripted answers.
    programa_->operador().ResponderSiempre(Respuesta::Aceptar);
    programa_->FijarAhora(FechaHoraNaive(QDate(2026, 4, 2), QTime(10, 30)));
    if (datos == Datos::Chicos) Ejecutar(da(), QString::fromUtf8(kDatosChicos));
    frm_ = std::make_unique<FrmCorvan>(g());
}

EscenaPantalla::~EscenaPantalla() {
    // The screen goes before the program whose components it uses.
    frm_.reset();
}

void EscenaPantalla::Abrir() {
    ASSERT_EQ(frm_->Cargar(), ModGlobal::ResultadoInicio::Continuar);
    frm_->resize(1280, 720);
    frm_->show();
    frm_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm_.get()));
    ASSERT_EQ(Foco(), Campo(campo::Numero));
}

QWidget* EscenaPantalla::Foco() {
    QWidget* w = QApplication::focusWidget();
    return w ? w : frm_->focusWidget();
}

void EscenaPantalla::Tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores) {
    QWidget* w = Foco();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, tecla, modificadores);
}

void EscenaPantalla::Escribir(int indice, const QString& texto) {
    TxtCampo* c = Campo(indice);
    c->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, texto);
}

void EscenaPantalla::Confirmar(int indice) {
    TxtCampo* c = Campo(indice);
    c->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(c, Qt::Key_Return);
}

void EscenaPantalla::PegarYConfirmar(int indice, const QString& texto) {
    Campo(indice)->setText(texto);
    Confirmar(indice);
}

void EscenaPantalla::EmpezarLiquidacion() {
    Confirmar(campo::Numero);
    ASSERT_TRUE(Campo(campo::Desde)->isEnabled());
    // Nothing listed yet: nothing to record.
    ASSERT_FALSE(frm_->UtilTq1().GrabarEnabled());
}

QStringList EscenaPantalla::Mensajes() const {
    QStringList r;
    for (const auto& d : programa_->operador().Dialogos()) r << d.texto;
    return r;
}

QStringList EscenaPantalla::Titulos() const {
    QStringList r;
    for (const auto& d : programa_->operador().Dialogos()) r << d.titulo;
    return r;
}

qint64 EscenaPantalla::Contar(const QString& desdeWhere) {
    return Leer(da(), QStringLiteral("SELECT COUNT(*) FROM ") + desdeWhere).ComoEntero();
}

}  // namespace corvan::prueba
