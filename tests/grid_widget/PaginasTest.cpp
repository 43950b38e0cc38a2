// Paging: the page count, the page shown after each way of changing page
// (buttons, selector, Page Up/Down, a second arrow press beyond the first or
// last row), row numbers, an empty result, a procedure call and the
// page-size selector.

#include "GrillaDePrueba.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Ordered by ID so that page k at four per page shows IDs 4k-3 to 4k, which the expectations
// compute.
const QString kClientes = QStringLiteral("SELECT * FROM CLIENTES ORDER BY ID");

// The exact label text, leading spaces included: Etiqueta(2, 3) is the text for page 2 of 3.
QString Etiqueta(int pagina, int de) {
    return QStringLiteral("        P\u00e1gina        %1 de %2").arg(pagina).arg(de);
}

// The texts 1..n from `desde`.
QStringList Serie(int desde, int hasta) {
    QStringList r;
    // An empty list when desde is above hasta.
    for (int i = desde; i <= hasta; ++i) r << QString::number(i);
    return r;
}

// The operator gestures the navigation cases combine; UltimaFila clicks the last data row of the
// page and Pagina3 picks the third selector entry.
enum class Accion { Primero, Anterior, Siguiente, Ultimo, AvPag, RePag, Abajo, Arriba, UltimaFila, Pagina3 };

struct CasoNavegacion {
    const char* nombre;
    std::vector<Accion> acciones;
    int pagina;  // expected page; 10 rows, 4 per page
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const CasoNavegacion& c, std::ostream* os) { *os << c.nombre; }

// Parameterised on engine and case, so each case runs on both SQLite and PostgreSQL.
class Navegacion : public ::testing::TestWithParam<std::tuple<Backend, CasoNavegacion>> {};

TEST_P(Navegacion, MuestraLaPaginaQueCorresponde) {
    const auto& [backend, caso] = GetParam();
    GrillaDePrueba p(backend);
    ASSERT_TRUE(p.Lista()) << p.Error().toStdString();
    ASSERT_TRUE(p.CrearClientes(10));
    p.Cargar(kClientes, 4);
    // Ten rows at four per page give three pages, and every case starts from page 1.
    ASSERT_EQ(p.EntradasPaginas(), QStringList({"1", "2", "3"}));
    ASSERT_EQ(p.grilla().UltimaPagina(), 3);

    TqDbGrid& g = p.grilla();
    for (Accion a : caso.acciones) {
        switch (a) {
            case Accion::Primero:
                p.Pulsar(g.cmdPrimero());
                break;
            case Accion::Anterior:
                p.Pulsar(g.cmdAnterior());
                break;
            case Accion::Siguiente:
                p.Pulsar(g.cmdSiguiente());
                break;
            case Accion::Ultimo:
                p.Pulsar(g.cmdUltimo());
                break;
            case Accion::AvPag:
                p.Tecla(Qt::Key_PageDown);
                break;
            case Accion::RePag:
                p.Tecla(Qt::Key_PageUp);
                break;
            case Accion::Abajo:
                p.Tecla(Qt::Key_Down);
                break;
            case Accion::Arriba:
                p.Tecla(Qt::Key_Up);
                break;
            case Accion::UltimaFila:
                // Rows() - 1 is the last data row, since row 0 holds the headers.
                p.ClicEnCelda(p.tabla().Rows() - 1, 1);
                break;
            case Accion::Pagina3:
                // Set from code rather than clicked; the grid is expected to follow the index
                // change to page 3.
                g.cboPagSelect()->setCurrentIndex(2);
                break;
        }
    }

    // Worked bounds: page 3 gives primera 9 and ultima min(12, 10) = 10, so two rows; page 2 gives
    // 5 to 8.
    const int primera = (caso.pagina - 1) * 4 + 1;
    const int ultima = std::min(caso.pagina * 4, 10);
    EXPECT_EQ(g.PaginaActual(), caso.pagina);
    // The page number, label and selector are checked together so none of them stays on an older
    // page.
    EXPECT_EQ(g.lblPaginas()->text(), Etiqueta(caso.pagina, 3));
    EXPECT_EQ(g.cboPagSelect()->currentText(), QString::number(caso.pagina));
    EXPECT_EQ(p.Columna("ID"), Serie(primera, ultima));
    // Row numbers equal the IDs here because the IDs run 1..10 in order and numbering counts from
    // the start of the result, not of the page.
    EXPECT_EQ(p.Numeros(), Serie(primera, ultima));
}

// For the arrows, one Down on the last row keeps the page and a second moves on; an Up in between
// restarts that count, and two Ups on the first row of page 2 go back to page 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, Navegacion,
    ::testing::Combine(
        ::testing::Values(Backend::SQLite, Backend::Postgres),
        ::testing::Values(
            CasoNavegacion{"recien_cargada_primera", {}, 1},
            CasoNavegacion{"siguiente_dos_veces_tercera_con_dos_filas", {Accion::Siguiente, Accion::Siguiente}, 3},
            CasoNavegacion{"siguiente_en_la_ultima_no_cambia", {Accion::Ultimo, Accion::Siguiente}, 3},
            CasoNavegacion{"ultima_y_anterior", {Accion::Ultimo, Accion::Anterior}, 2},
            CasoNavegacion{"primera_desde_la_ultima", {Accion::Ultimo, Accion::Primero}, 1},
            CasoNavegacion{"anterior_en_la_primera_no_cambia", {Accion::Anterior}, 1},
            CasoNavegacion{"avpag_dos_veces_y_repag", {Accion::AvPag, Accion::AvPag, Accion::RePag}, 2},
            CasoNavegacion{"avpag_en_la_ultima_no_cambia", {Accion::Ultimo, Accion::AvPag}, 3},
            CasoNavegacion{"selector_pagina_tres", {Accion::Pagina3}, 3},
            CasoNavegacion{"abajo_una_vez_en_la_ultima_fila_no_cambia", {Accion::UltimaFila, Accion::Abajo}, 1},
            CasoNavegacion{
                "abajo_dos_veces_en_la_ultima_fila_pasa", {Accion::UltimaFila, Accion::Abajo, Accion::Abajo}, 2},
            CasoNavegacion{"arriba_entre_medio_reinicia_la_cuenta",
                           {Accion::UltimaFila, Accion::Abajo, Accion::Arriba, Accion::Abajo, Accion::Abajo},
                           1},
            CasoNavegacion{
                "arriba_dos_veces_en_la_primera_fila_vuelve", {Accion::Siguiente, Accion::Arriba, Accion::Arriba}, 1})),
    [](const auto& info) { return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre; });

class Paginas : public ::testing::TestWithParam<Backend> {
protected:
    // Each test creates its own data, since some need CLIENTES and others vouchers.
    void SetUp() override {
        p_ = std::make_unique<GrillaDePrueba>(GetParam());
        ASSERT_TRUE(p_->Lista()) << p_->Error().toStdString();
    }
    std::unique_ptr<GrillaDePrueba> p_;
};

TEST_P(Paginas, ResultadoVacioMuestraEncabezadosYUnaFilaVacia) {
    ASSERT_TRUE(p_->CrearClientes(10));
    // No row passes this filter, so the grid is seen with zero rows.
    p_->Cargar(QStringLiteral("SELECT * FROM CLIENTES WHERE ID > 1000 ORDER BY ID"), 4);
    TqDbGrid& g = p_->grilla();
    EXPECT_EQ(p_->Encabezados(), QStringList({"ID", "NOMBRE", "FECHA", "IMPORTE"}));
    // Rows 2 is the header row plus one blank data row; the selector still offers page 1 and the
    // label reads 1 of 1 while the total is 0.
    EXPECT_EQ(p_->tabla().Rows(), 2);
    EXPECT_EQ(p_->Columna("NOMBRE"), QStringList({""}));
    EXPECT_EQ(p_->EntradasPaginas(), QStringList({"1"}));
    EXPECT_EQ(g.lblPaginas()->text(), Etiqueta(1, 1));
    EXPECT_EQ(g.TotalRegistros(), 0);
    EXPECT_EQ(p_->operador().Dialogos().size(), 0);
}

// The rows of any host statement are counted the same, whatever its form
// (ten clients, four per page; counts worked out by hand).
TEST_P(Paginas, CuentaLasFilasDeCualquierFormaDeSentencia) {
    ASSERT_TRUE(p_->CrearClientes(10));
    struct Caso {
        const char* sql;
        int filas;
    };
    // Expected counts: TOP 5 keeps 5, IDs 4 to 9 are 6, and the self-join pairs each ID from 1 to
    // 9 with the next one, so 9.
    const Caso casos[] = {
        {"SELECT * FROM CLIENTES ORDER BY ID", 10},
        {"SELECT TOP 5 * FROM CLIENTES ORDER BY ID", 5},
        {"SELECT ID, NOMBRE FROM CLIENTES WHERE ID > 3 AND ID <= 9", 6},
        {"SELECT C.ID, D.ID FROM CLIENTES C JOIN CLIENTES D ON D.ID = C.ID + 1", 9},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        p_->Cargar(QString::fromUtf8(c.sql), 4);
        EXPECT_EQ(p_->grilla().TotalRegistros(), c.filas);
        // (filas + 3) / 4 rounds up: 10 rows give 3 pages, 5 and 6 give 2, and 9 gives 3.
        EXPECT_EQ(p_->EntradasPaginas(), Serie(1, (c.filas + 3) / 4));
        // Any dialog fails the case with its text; Limpiar then clears them so the next statement
        // starts with none.
        for (const auto& d : p_->operador().Dialogos()) ADD_FAILURE() << d.texto.toStdString();
        p_->operador().Limpiar();
    }
}

TEST_P(Paginas, CargarPaginaSoloVaAPaginasQueExisten) {
    ASSERT_TRUE(p_->CrearClientes(10));
    p_->Cargar(kClientes, 4);
    TqDbGrid& g = p_->grilla();
    g.CargarPagina(2);
    EXPECT_EQ(g.PaginaActual(), 2);
    EXPECT_EQ(p_->Columna("ID"), Serie(5, 8));
    // Page 4 lies past the three pages and page 0 before them; both calls leave page 2, its label
    // and its rows unchanged.
    g.CargarPagina(4);
    g.CargarPagina(0);
    EXPECT_EQ(g.PaginaActual(), 2);
    EXPECT_EQ(g.lblPaginas()->text(), Etiqueta(2, 3));
    EXPECT_EQ(p_->Columna("ID"), Serie(5, 8));
}

TEST_P(Paginas, NumeraLasFilasDesdeElPrincipioDeLaPagina) {
    // 120 rows at 50 per page make pages of 50, 50 and 20.
    ASSERT_TRUE(p_->CrearClientes(120));
    p_->Cargar(kClientes, 50);
    TqDbGrid& g = p_->grilla();
    ASSERT_EQ(p_->EntradasPaginas(), QStringList({"1", "2", "3"}));
    p_->Pulsar(g.cmdSiguiente());
    EXPECT_EQ(p_->Numeros(), Serie(51, 100));
    EXPECT_EQ(p_->Columna("ID"), Serie(51, 100));
    // The number column is as wide as the digits of 50 + 51 rows, plus one.
    EXPECT_EQ(p_->tabla().ColWidth(0), p_->tabla().AnchoTexto("XXXX"));
    p_->Pulsar(g.cmdUltimo());
    // The last page is numbered 101 to 120, carrying on from the earlier pages.
    EXPECT_EQ(p_->Numeros(), Serie(101, 120));
}

// A procedure call runs once; its rows are held and paged like a table's.
TEST_P(Paginas, UnProcedimientoSeLeeUnaVezYSePaginaComoUnaTabla) {
    ASSERT_TRUE(p_->CrearComprobantes(7));
    p_->Cargar(QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/01/2000','31/12/2030','0001','0'"), 3);
    TqDbGrid& g = p_->grilla();
    // The procedure's rows are held, and its name stands as the table.
    EXPECT_TRUE(g.FilasRetenidas());
    EXPECT_EQ(g.Tabla(), "TQ_TAREAS_ENCOMIENDAS");
    // Seven vouchers at three per page give three pages, the last with one row.
    EXPECT_EQ(p_->EntradasPaginas(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(p_->Columna("IDCOMPROBANTE"), QStringList({"0001-0001", "0001-0002", "0001-0003"}));
    // Vouchers written after the load are not seen until ACTUALIZAR runs it again.
    ASSERT_TRUE(p_->g().Datos().Ejecutar(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, REMITENTE, DESTINATARIO, "
        "NETO, IVA, TOTAL, RETGAN_NRO) VALUES ('RM', '0001-0008', '08/01/2024', '0001', '0002', 'ZCON', 'R', 'D', "
        "100, 21, 121, 0)")));
    // The held rows are paged without running the procedure again, so the new voucher is absent
    // and the last page still holds only voucher 7, numbered 7.
    p_->Pulsar(g.cmdUltimo());
    EXPECT_EQ(g.PaginaActual(), 3);
    EXPECT_EQ(p_->Columna("IDCOMPROBANTE"), QStringList({"0001-0007"}));
    EXPECT_EQ(p_->Numeros(), Serie(7, 7));
    // ACTUALIZAR runs it again: eight rows still make three pages (3, 3, 2), now ending with
    // vouchers 7 and 8.
    p_->Comando("ACTUALIZAR");
    EXPECT_EQ(p_->EntradasPaginas(), QStringList({"1", "2", "3"}));
    p_->Pulsar(g.cmdUltimo());
    EXPECT_EQ(p_->Columna("IDCOMPROBANTE"), QStringList({"0001-0007", "0001-0008"}));
    EXPECT_EQ(p_->operador().Dialogos().size(), 0);
}

// Searching a procedure's rows filters the held rows and counts them again.
TEST_P(Paginas, FiltrarUnProcedimientoFiltraLasFilasRetenidas) {
    ASSERT_TRUE(p_->CrearComprobantes(4));
    p_->Cargar(QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS '01/01/2000','31/12/2030','0001','0'"), 3);
    // Searches every field for 0003; only one of the four vouchers matches, so there is one page
    // with one row.
    p_->Buscar("Todos", "0003");
    EXPECT_TRUE(p_->operador().Dialogos().isEmpty());
    EXPECT_EQ(p_->Columna("IDCOMPROBANTE"), QStringList({"0001-0003"}));
    EXPECT_EQ(p_->EntradasPaginas(), QStringList({"1"}));
    // Refreshing drops the filter, and page 1 shows the first three of the four held rows again.
    p_->Comando("ACTUALIZAR");
    EXPECT_EQ(p_->Columna("IDCOMPROBANTE"), QStringList({"0001-0001", "0001-0002", "0001-0003"}));
}

INSTANTIATE_TEST_SUITE_P(Motores, Paginas, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// The page-size selector: only digits can be typed; Enter checks the limits.
struct CasoTamanio {
    const char* nombre;
    const char* tecleado;  // keys typed into the emptied selector
    const char* mensaje;   // expected message, "" for none
    // The page size expected afterwards, which is also the combo's text.
    int pageSize;
    bool alSalir = false;  // the focus leaves the field instead of Enter
};
void PrintTo(const CasoTamanio& c, std::ostream* os) { *os << c.nombre; }

class TamanioDePagina : public ::testing::TestWithParam<std::tuple<Backend, CasoTamanio>> {};

TEST_P(TamanioDePagina, AcotaYCuentaLasPaginasDeNuevo) {
    const auto& [backend, caso] = GetParam();
    GrillaDePrueba p(backend);
    ASSERT_TRUE(p.Lista()) << p.Error().toStdString();
    ASSERT_TRUE(p.CrearClientes(10));
    p.Cargar(kClientes, 4);
    // Keys go where the operator's go: to the combo, which has the focus.
    QComboBox* combo = p.grilla().CboRegistros();
    QLineEdit* edicion = combo->lineEdit();
    edicion->clear();
    // The typed keys reach the combo's line edit, where only digits are kept.
    QTest::keyClicks(combo, QString::fromUtf8(caso.tecleado));
    if (caso.alSalir) {
        // The window must be active for focus changes to take effect; the focus enters the edit
        // and then moves to the table, and processEvents delivers the focus-out that checks the
        // size.
        p.grilla().window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.grilla().window()));
        edicion->setFocus();
        ASSERT_TRUE(edicion->hasFocus());
        p.tabla().Vista()->setFocus();
        QApplication::processEvents();
    } else {
        QTest::keyClick(combo, Qt::Key_Return);
    }

    const auto& dialogos = p.operador().Dialogos();
    // An empty expected message means that no dialog may appear.
    if (QString::fromUtf8(caso.mensaje).isEmpty()) {
        EXPECT_TRUE(dialogos.isEmpty());
    } else {
        ASSERT_EQ(dialogos.size(), 1);
        EXPECT_EQ(dialogos.at(0).titulo, "Aviso al Usuario");
        EXPECT_EQ(dialogos.at(0).texto, QString::fromUtf8(caso.mensaje));
        EXPECT_EQ(dialogos.at(0).icono, IconoMensaje::Informacion);
    }
    EXPECT_EQ(p.grilla().PageSize(), caso.pageSize);
    // Ceiling division for the page count: size 3 gives 4 pages, size 1 gives 10, and size 2000
    // gives 1.
    const int paginas = (10 + caso.pageSize - 1) / caso.pageSize;
    EXPECT_EQ(p.grilla().UltimaPagina(), paginas);
    EXPECT_EQ(p.EntradasPaginas(), Serie(1, paginas));
    // Page 1 is reloaded at the new size: size 3 shows IDs 1 to 3, size 2000 all ten.
    EXPECT_EQ(p.Columna("ID"), Serie(1, std::min(10, caso.pageSize)));
    EXPECT_EQ(p.grilla().CboRegistros()->currentText(), QString::number(caso.pageSize));
}

// 0 and 2500 are clamped to 1 and 2000 with an information message, while 2000 itself passes; in
// "3a-," only the 3 stays, and the backspace after 6 is dropped rather than erasing it.
INSTANTIATE_TEST_SUITE_P(
    Casos, TamanioDePagina,
    ::testing::Combine(
        ::testing::Values(Backend::SQLite, Backend::Postgres),
        ::testing::Values(
            CasoTamanio{"cero_usa_uno", "0",
                        "El tama\u00f1o de la p\u00e1gina en registos no puede ser menor a 1 por p\u00e1gina.\n"
                        "Se muestra 1 registro por p\u00e1gina.",
                        1},
            CasoTamanio{"dos_mil_quinientos_usa_dos_mil", "2500",
                        "El tama\u00f1o de la p\u00e1gina en registros no puede superar los 2000 por p\u00e1gina.\n"
                        "Se muestran 2000 registros por p\u00e1gina.",
                        2000},
            CasoTamanio{"al_salir_cero_usa_uno", "0",
                        "El tama\u00f1o de la p\u00e1gina en registos no puede ser menor a 1 por p\u00e1gina.\n"
                        "Se muestra 1 registro por p\u00e1gina.",
                        1, true},
            CasoTamanio{"al_salir_tres_se_acepta", "3", "", 3, true},
            CasoTamanio{"dos_mil_se_acepta", "2000", "", 2000},
            CasoTamanio{"letras_y_signos_se_descartan", "3a-,", "", 3},
            CasoTamanio{"retroceso_se_descarta", "6\b", "", 6})),
    [](const auto& info) { return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre; });

// The keys an operator uses on the field: Ctrl+A selects the size to type
// over it, Tab leaves the field (and the size typed is checked then).
TEST(TamanioDePaginaTeclado, CtrlAEscribeEncimaYTabSale) {
    GrillaDePrueba p(Backend::SQLite);
    ASSERT_TRUE(p.Lista()) << p.Error().toStdString();
    ASSERT_TRUE(p.CrearClientes(10));
    p.Cargar(kClientes, 4);
    // Activated first so that the focus set below takes effect.
    p.grilla().window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.grilla().window()));
    QComboBox* combo = p.grilla().CboRegistros();
    combo->setFocus(Qt::MouseFocusReason);
    // Either the combo or its line edit may hold the focus; both count.
    ASSERT_TRUE(combo->hasFocus() || combo->lineEdit()->hasFocus());
    // Ctrl+A selects the current size 4, so typing 3 replaces it rather than giving 43.
    QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo, QStringLiteral("3"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("3"));
    // Tab leaves the field and processEvents delivers the focus change; then 10 rows at 3 per page
    // give 4 pages with no dialog.
    QTest::keyClick(combo, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(combo->hasFocus() || combo->lineEdit()->hasFocus());
    EXPECT_EQ(p.grilla().PageSize(), 3);
    EXPECT_EQ(p.grilla().UltimaPagina(), 4);
    EXPECT_TRUE(p.operador().Dialogos().isEmpty());
}

TEST(TamanioDePaginaElegido, ElegirUnaEntradaCuentaDeNuevoSinVolverALeer) {
    GrillaDePrueba p(Backend::SQLite);
    ASSERT_TRUE(p.Lista()) << p.Error().toStdString();
    ASSERT_TRUE(p.CrearClientes(10));
    p.Cargar(kClientes, 4);
    // The statement count before the change, used to measure what choosing an entry runs.
    const qint64 antes = p.g().Datos().Conexion()->SentenciasEjecutadas();
    QComboBox* cbo = p.grilla().CboRegistros();
    cbo->setCurrentIndex(cbo->findText("5"));
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it the way a pick from the list would.
    emit cbo->activated(cbo->currentIndex());
    EXPECT_EQ(p.grilla().PageSize(), 5);
    // Ten rows at five per page give two pages, and page 1 shows IDs 1 to 5.
    EXPECT_EQ(p.EntradasPaginas(), QStringList({"1", "2"}));
    EXPECT_EQ(p.Columna("ID"), Serie(1, 5));
    // Only the page statement ran: the kept row total gave the pages.
    EXPECT_EQ(p.g().Datos().Conexion()->SentenciasEjecutadas() - antes, 1);
}

}  // namespace
