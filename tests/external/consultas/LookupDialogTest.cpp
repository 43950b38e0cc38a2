// The pick list over real SQLite and PostgreSQL databases, driven offscreen:
// every test schedules the keys and clicks before MostrarConsulta opens the
// modal window, and a watchdog closes a window nobody answered, so no test
// can wait forever.
#include "ConductorModal.h"
#include "LookupDialog.h"
#include "ProgramaDePrueba.h"
#include "VentanaConsulta.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Turns a UTF-8 literal into a QString, so names such as Peña Ñandú and the SQL keep their
// accents.
QString T(const char* s) { return QString::fromUtf8(s); }

// One column, LIQUIDACION, with one row per distinct RETGAN_NRO. From kDatos that gives 0, 7, 12,
// 17, 120, which is five rows; the cases expect them in numeric order, where text order would put
// 120 before 17.
const char* const kSentenciaNumeros = "SELECT RETGAN_NRO AS LIQUIDACION FROM V_MV_CPTE GROUP BY RETGAN_NRO";

// Inserted out of order, so the list's order is its own.
const char* const kDatos = R"SQL(
INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES
  ('0010', 'AGENCIA OESTE'), ('0003', 'Sucursal Sur'), ('0001', 'CASA CENTRAL'),
  ('0020', 'Peña Ñandú'), ('0002', 'SUCURSAL NORTE');
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, RETGAN_NRO) VALUES
  ('RM', 'A-1', '2024-03-01', '0001', 120), ('RM', 'A-2', '2024-03-02', '0001', 0),
  ('FC', 'A-3', '2024-03-03', '0002', 12),  ('TK', 'A-4', '2024-03-04', '0002', 17),
  ('RM', 'A-5', '2024-03-05', '0003', 7),   ('OPG', 'P-1', '2024-03-06', '0003', 12),
  ('RM', 'A-6', '2024-03-07', '0010', 120), ('FC', 'A-7', '2024-03-08', '0010', 0)
)SQL";

// Runs `accion` on the pick list once it is open (see ConductorModal).
class Conductor : public ConductorModal {
public:
    // Runs the action only when the modal that opened is the pick list. Any other modal fails the
    // expectation and is closed, so MostrarConsulta can return.
    explicit Conductor(std::function<void(VentanaConsulta*)> accion)
        : ConductorModal([accion = std::move(accion)](QWidget* modal) {
              auto* ventana = dynamic_cast<VentanaConsulta*>(modal);
              EXPECT_NE(ventana, nullptr) << "unexpected modal " << modal->metaObject()->className();
              if (ventana) accion(ventana);
              else modal->close();
          }) {}
};

// Both lookups go by objectName and return null if the window has no child by that name; the tests
// ASSERT before using them.
QLineEdit* Buscar(VentanaConsulta* v) { return v->findChild<QLineEdit*>(QStringLiteral("buscar")); }
QTableView* Filas(VentanaConsulta* v) { return v->findChild<QTableView*>(QStringLiteral("filas")); }

// The texts of the key column the list shows, top to bottom.
QStringList Columna(QTableView* vista, int columna) {
    // Reads through the view's model, so the result shows the rows after filtering and sorting,
    // not the order in the table.
    QStringList r;
    for (int f = 0; f < vista->model()->rowCount(); ++f) r << vista->model()->index(f, columna).data().toString();
    return r;
}

// Returns -1 unless exactly one whole row is selected.
int FilaElegidaEnPantalla(QTableView* vista) {
    const QModelIndexList filas = vista->selectionModel()->selectedRows();
    return filas.size() == 1 ? filas.first().row() : -1;
}

// A program connected to a fresh database holding the units and vouchers
// above, with the pick list wired to its connection and scripted operator.
class ConBase {
protected:
    // The order matters: the database must be ready before the program connects, the data is
    // inserted over the program's own connection, and only then is the pick list given that
    // connection, the scripted operator and the enabled flag.
    void Preparar(Backend backend, bool conDatos = true) {
        base_ = std::make_unique<BaseDePrueba>(backend);
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        programa_ = std::make_unique<ProgramaDePrueba>(base_.get());
        programa_->Conectar();
        if (conDatos) Ejecutar(g().Datos(), T(kDatos));
        LookupDialog& lk = g().Consultas();
        lk.FijarDatos(&g().Datos());
        lk.FijarOperador(&programa_->operador());
        lk.FijarHabilitado(true);
    }
    ModGlobal& g() { return programa_->g(); }
    OperadorGuionado& operador() { return programa_->operador(); }
    // Number of statements run on the connection; the tests compare it before and after a call to
    // prove that a refusal ran nothing.
    qint64 Sentencias() { return g().Datos().Conexion()->SentenciasEjecutadas(); }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<ProgramaDePrueba> programa_;
};

// ---- Picking a row ------------------------------------------------------------------

enum class Accion { Enter, Escape, DobleClic };

struct CasoLista {
    const char* nombre;
    const char* origen;
    const char* clave;
    const char* filtro;
    QList<Qt::Key> teclas;  // pressed in the search box after the filter
    Accion accion;
    int filaDobleClic;      // for DobleClic
    int filasVisibles;      // rows shown once filtered
    // Expected return value of MostrarConsulta; seleccion is the expected Seleccion text, "" when
    // nothing is chosen.
    bool elegida;
    const char* seleccion;
};

void PrintTo(const CasoLista& c, std::ostream* os) { *os << c.nombre; }

// Each list case runs once per backend.
class ListaDeConsulta : public ConBase, public ::testing::TestWithParam<std::tuple<Backend, CasoLista>> {};

TEST_P(ListaDeConsulta, FiltraNavegaYDevuelveLaClaveDeLaFilaElegida) {
    const CasoLista& c = std::get<1>(GetParam());
    Preparar(std::get<0>(GetParam()));
    LookupDialog& lk = g().Consultas();
    lk.FijarCampoClave(T(c.clave));

    // Starts at -1, so the check fails if the conductor never ran.
    int visibles = -1;
    Conductor conductor([&](VentanaConsulta* v) {
        QLineEdit* buscar = Buscar(v);
        QTableView* vista = Filas(v);
        ASSERT_TRUE(buscar && vista);
        // The filter is typed first, so the navigation keys act on the filtered list.
        QTest::keyClicks(buscar, T(c.filtro));
        for (Qt::Key tecla : c.teclas) QTest::keyClick(buscar, tecla);
        // Read before Enter or Escape closes the window.
        visibles = vista->model()->rowCount();
        switch (c.accion) {
            case Accion::Enter: QTest::keyClick(buscar, Qt::Key_Return); break;
            case Accion::Escape: QTest::keyClick(buscar, Qt::Key_Escape); break;
            case Accion::DobleClic: {
                // A single click selects the row at the centre of its first cell; the double click
                // then chooses it.
                const QRect celda = vista->visualRect(vista->model()->index(c.filaDobleClic, 0));
                QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, celda.center());
                QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, celda.center());
                break;
            }
        }
    });
    // Blocks until the window closes, while the conductor types and clicks inside it.
    const bool elegida = lk.MostrarConsulta(T(c.origen));

    EXPECT_TRUE(conductor.Actuo());
    EXPECT_FALSE(conductor.Forzado());
    EXPECT_EQ(visibles, c.filasVisibles);
    EXPECT_EQ(elegida, c.elegida);
    EXPECT_EQ(lk.Seleccion(), T(c.seleccion));
    // No case in this table may show the operator a message.
    EXPECT_TRUE(operador().Dialogos().isEmpty());
}

const std::vector<CasoLista> kCasosLista = {
    {"unidad_sin_filtro_toma_la_primera_por_codigo", "V_TA_UNIDADNEGOCIO", "CODIGO", "", {}, Accion::Enter, 0, 5,
     true, "0001"},
    {"unidad_filtrada_abajo_toma_la_segunda", "V_TA_UNIDADNEGOCIO", "CODIGO", "sucursal", {Qt::Key_Down},
     Accion::Enter, 0, 2, true, "0003"},
    {"unidad_filtro_sin_mayusculas_con_enie", "V_TA_UNIDADNEGOCIO", "CODIGO", "ÑANDÚ", {}, Accion::Enter, 0, 1, true,
     "0020"},
    {"unidad_filtro_sobre_el_codigo_y_avpag", "V_TA_UNIDADNEGOCIO", "CODIGO", "001", {Qt::Key_PageDown},
     Accion::Enter, 0, 2, true, "0010"},
    {"unidad_con_dbo_y_clave_en_minusculas", "dbo.v_ta_unidadnegocio", "codigo", "oeste", {}, Accion::Enter, 0, 1,
     true, "0010"},
    {"unidad_clave_descripcion", "V_TA_UNIDADNEGOCIO", "Descripcion", "norte", {}, Accion::Enter, 0, 1, true,
     "SUCURSAL NORTE"},
    {"numeros_ordenados_por_valor", kSentenciaNumeros, "LIQUIDACION", "1", {Qt::Key_Down}, Accion::Enter, 0, 3, true,
     "17"},
    {"numeros_incluyen_el_cero", kSentenciaNumeros, "liquidacion", "", {}, Accion::Enter, 0, 5, true, "0"},
    {"numeros_avpag_lleva_a_la_ultima", kSentenciaNumeros, "LIQUIDACION", "", {Qt::Key_PageDown}, Accion::Enter, 0,
     5, true, "120"},
    {"numeros_abajo_abajo_arriba", kSentenciaNumeros, "LIQUIDACION", "", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up},
     Accion::Enter, 0, 5, true, "7"},
    {"numeros_repag_vuelve_a_la_primera", kSentenciaNumeros, "LIQUIDACION", "",
     {Qt::Key_Down, Qt::Key_Down, Qt::Key_PageUp}, Accion::Enter, 0, 5, true, "0"},
    {"filtro_nuevo_vuelve_a_la_primera_fila", kSentenciaNumeros, "LIQUIDACION", "",
     {Qt::Key_Down, Qt::Key_Down, Qt::Key_2}, Accion::Enter, 0, 2, true, "12"},
    {"escape_no_elige_nada", "V_TA_UNIDADNEGOCIO", "CODIGO", "sucursal", {Qt::Key_Down}, Accion::Escape, 0, 2, false,
     ""},
    {"doble_clic_elige_esa_fila", "V_TA_UNIDADNEGOCIO", "CODIGO", "", {}, Accion::DobleClic, 2, 5, true, "0003"},
    {"doble_clic_sobre_la_lista_filtrada", kSentenciaNumeros, "LIQUIDACION", "1", {}, Accion::DobleClic, 2, 3, true,
     "120"},
    {"decimal_entero_sin_decimales", "SELECT CAST(15 AS DECIMAL(10,2)) AS IMPORTE, '  A1  ' AS CODIGO", "IMPORTE", "",
     {}, Accion::Enter, 0, 1, true, "15"},
    {"decimal_con_fraccion", "SELECT CAST(12.5 AS DECIMAL(10,2)) AS IMPORTE", "IMPORTE", "", {}, Accion::Enter, 0, 1,
     true, "12.5"},
    {"texto_recortado", "SELECT CAST(15 AS DECIMAL(10,2)) AS IMPORTE, '  A1  ' AS CODIGO", "CODIGO", "", {},
     Accion::Enter, 0, 1, true, "A1"},
    {"clave_vacia_toma_la_primera_columna", "V_TA_UNIDADNEGOCIO", "", "casa", {}, Accion::Enter, 0, 1, true,
     "0001"},
};

INSTANTIATE_TEST_SUITE_P(Casos, ListaDeConsulta,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kCasosLista)),
                         [](const auto& info) {
                             // Test name: the backend's name, then the case name.
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

// ---- The window, refusals and failures ----------------------------------------------

class PickList : public ConBase, public ::testing::TestWithParam<Backend> {};

TEST_P(PickList, MuestraLaListaEnCastellanoConLaPrimeraFilaElegida) {
    Preparar(GetParam());
    LookupDialog& lk = g().Consultas();
    lk.FijarCampoClave(T("CODIGO"));
    QString titulo, etiqueta;
    QStringList encabezados, codigos;
    QSize tamano;
    int fila = -2;
    bool focoEnBuscar = false, columnasVisibles = true;
    Conductor conductor([&](VentanaConsulta* v) {
        QTableView* vista = Filas(v);
        ASSERT_NE(vista, nullptr);
        titulo = v->windowTitle();
        tamano = v->size();
        for (QLabel* l : v->findChildren<QLabel*>()) etiqueta += l->text();
        for (int c = 0; c < vista->model()->columnCount(); ++c) {
            // Upper-cased because backends may return column names in a different case (PostgreSQL
            // folds unquoted identifiers to lower case).
            encabezados << vista->model()->headerData(c, Qt::Horizontal).toString().toUpper();
            for (const QString& texto : Columna(vista, c))
                if (vista->columnWidth(c) < vista->fontMetrics().horizontalAdvance(texto)) columnasVisibles = false;
        }
        codigos = Columna(vista, 0);
        fila = FilaElegidaEnPantalla(vista);
        // Waits for activation before reading the focus, which is only set once the window is
        // active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(v));
        focoEnBuscar = QApplication::focusWidget() == Buscar(v);
        // Only when CORVAN_CAPTURAS is set, a screenshot of the window is saved there for each
        // backend.
        const QString carpeta = qEnvironmentVariable("CORVAN_CAPTURAS");
        if (!carpeta.isEmpty()) {
            QDir().mkpath(carpeta);
            v->grab().save(QDir(carpeta).filePath(
                T("consulta-%1.png").arg(QString::fromStdString(NombreBackend(GetParam())))));
        }
        QTest::keyClick(vista, Qt::Key_Escape);
    });
    EXPECT_FALSE(lk.MostrarConsulta(T("V_TA_UNIDADNEGOCIO")));

    EXPECT_TRUE(conductor.Actuo());
    EXPECT_EQ(titulo, T("Consulta"));
    // The '&' is removed because the label may carry a mnemonic marker.
    EXPECT_EQ(etiqueta.remove(QLatin1Char('&')), T("Buscar:"));
    EXPECT_EQ(encabezados, (QStringList{T("CODIGO"), T("DESCRIPCION")}));
    EXPECT_EQ(codigos, (QStringList{T("0001"), T("0002"), T("0003"), T("0010"), T("0020")}));
    EXPECT_EQ(fila, 0);
    EXPECT_TRUE(focoEnBuscar);
    EXPECT_TRUE(columnasVisibles);
    EXPECT_GE(tamano.width(), 400);
    EXPECT_GE(tamano.height(), 300);
    EXPECT_EQ(lk.Seleccion(), QString());
}

// HAVING RETGAN_NRO < 0 returns no rows but keeps the column. Enter on the empty list must leave
// the window open, and Escape then closes it without a choice.
TEST_P(PickList, ResultadoVacioMuestraUnaListaVaciaYEnterNoEligeNada) {
    Preparar(GetParam());
    LookupDialog& lk = g().Consultas();
    lk.FijarCampoClave(T("LIQUIDACION"));
    int filas = -1;
    bool abiertaTrasEnter = false;
    QString encabezado;
    Conductor conductor([&](VentanaConsulta* v) {
        filas = Filas(v)->model()->rowCount();
        encabezado = Filas(v)->model()->headerData(0, Qt::Horizontal).toString().toUpper();
        QTest::keyClick(Buscar(v), Qt::Key_Down);
        QTest::keyClick(Buscar(v), Qt::Key_Return);
        abiertaTrasEnter = v->isVisible();
        QTest::keyClick(Buscar(v), Qt::Key_Escape);
    });
    EXPECT_FALSE(lk.MostrarConsulta(T(kSentenciaNumeros) + T(" HAVING RETGAN_NRO < 0")));
    EXPECT_TRUE(conductor.Actuo());
    EXPECT_EQ(filas, 0);
    EXPECT_EQ(encabezado, T("LIQUIDACION"));
    EXPECT_TRUE(abiertaTrasEnter);
    EXPECT_EQ(lk.Seleccion(), QString());
}

// "zz" matches nothing, so Enter keeps the window open. Two backspaces clear the filter and bring
// back all five units, and Down then picks 0002.
TEST_P(PickList, FiltroSinCoincidenciasNoEligeNadaHastaQueSeBorra) {
    Preparar(GetParam());
    LookupDialog& lk = g().Consultas();
    lk.FijarCampoClave(T("CODIGO"));
    bool abiertaTrasEnter = false;
    Conductor conductor([&](VentanaConsulta* v) {
        QTest::keyClicks(Buscar(v), T("zz"));
        QTest::keyClick(Buscar(v), Qt::Key_Return);
        abiertaTrasEnter = v->isVisible();
        QTest::keyClick(Buscar(v), Qt::Key_Backspace);
        QTest::keyClick(Buscar(v), Qt::Key_Backspace);
        QTest::keyClick(Buscar(v), Qt::Key_Down);
        QTest::keyClick(Buscar(v), Qt::Key_Return);
    });
    EXPECT_TRUE(lk.MostrarConsulta(T("V_TA_UNIDADNEGOCIO")));
    EXPECT_TRUE(abiertaTrasEnter);
    EXPECT_EQ(lk.Seleccion(), T("0002"));
}

// The name is refused before anything runs: the statement count does not change, the window never
// opens, one "Consulta" dialog quotes the name, and table X still exists.
TEST_P(PickList, NombreDeTablaHostilSeRechazaSinEjecutarNada) {
    Preparar(GetParam());
    Ejecutar(g().Datos(), T("CREATE TABLE X (A INTEGER)"));
    LookupDialog& lk = g().Consultas();
    lk.FijarCampoClave(T("CODIGO"));
    const QString hostil = T("V_TA_UNIDADNEGOCIO; DROP TABLE X");
    const qint64 antes = Sentencias();
    // Rejects the window if it opens anyway, so the test cannot wait on it.
    Conductor conductor([](VentanaConsulta* v) { v->reject(); });

    EXPECT_FALSE(lk.MostrarConsulta(hostil));

    EXPECT_EQ(Sentencias(), antes);
    EXPECT_FALSE(conductor.Actuo());
    ASSERT_EQ(operador().Dialogos().size(), 1);
    EXPECT_EQ(operador().Dialogos()[0].titulo, T("Consulta"));
    EXPECT_TRUE(operador().Dialogos()[0].texto.contains(hostil));
    // Counting X's rows succeeds only if the table was not dropped.
    EXPECT_EQ(Leer(g().Datos(), T("SELECT COUNT(*) FROM X")).ComoEntero(), 0);
    EXPECT_EQ(lk.Seleccion(), QString());
}

TEST_P(PickList, ErrorDeLecturaMuestraLaDescripcionDelMotor) {
    Preparar(GetParam());
    LookupDialog& lk = g().Consultas();
    lk.FijarCampoClave(T("CODIGO"));
    Conductor conductor([](VentanaConsulta* v) { v->reject(); });

    EXPECT_FALSE(lk.MostrarConsulta(T("SELECT CODIGO FROM TABLA_QUE_NO_EXISTE")));

    EXPECT_FALSE(conductor.Actuo());
    // The engine's description is read after the failed call and must appear in a critical dialog.
    const QString descripcion = g().Datos().UltimoError().Description;
    ASSERT_FALSE(descripcion.isEmpty());
    ASSERT_EQ(operador().Dialogos().size(), 1);
    EXPECT_EQ(operador().Dialogos()[0].icono, IconoMensaje::Critico);
    EXPECT_TRUE(operador().Dialogos()[0].texto.contains(descripcion)) << operador().Dialogos()[0].texto.toStdString();
}

// The key column is checked before the window opens, and the warning names that column.
TEST_P(PickList, ColumnaClaveAusenteSeAvisaSinAbrirLaLista) {
    Preparar(GetParam());
    LookupDialog& lk = g().Consultas();
    lk.FijarCampoClave(T("NO_HAY"));
    Conductor conductor([](VentanaConsulta* v) { v->reject(); });
    EXPECT_FALSE(lk.MostrarConsulta(T("V_TA_UNIDADNEGOCIO")));
    EXPECT_FALSE(conductor.Actuo());
    ASSERT_EQ(operador().Dialogos().size(), 1);
    EXPECT_TRUE(operador().Dialogos()[0].texto.contains(T("NO_HAY")));
}

TEST_P(PickList, DeshabilitadoNoLeeNiMuestraNadaYOlvidaLaSeleccionAnterior) {
    Preparar(GetParam());
    LookupDialog& lk = g().Consultas();
    lk.FijarCampoClave(T("CODIGO"));
    {
        Conductor elegir([](VentanaConsulta* v) { QTest::keyClick(Buscar(v), Qt::Key_Return); });
        ASSERT_TRUE(lk.MostrarConsulta(T("V_TA_UNIDADNEGOCIO")));
        ASSERT_EQ(lk.Seleccion(), T("0001"));
    }
    // Disabling must also clear the earlier choice of 0001, without running a statement or showing
    // anything.
    lk.FijarHabilitado(false);
    const qint64 antes = Sentencias();
    Conductor conductor([](VentanaConsulta* v) { v->reject(); });

    EXPECT_FALSE(lk.MostrarConsulta(T("V_TA_UNIDADNEGOCIO")));

    EXPECT_FALSE(conductor.Actuo());
    EXPECT_EQ(Sentencias(), antes);
    EXPECT_EQ(lk.Seleccion(), QString());
    EXPECT_TRUE(operador().Dialogos().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, PickList, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// FijarDatos is never called, so there is no connection: one warning is shown and no window opens.
TEST(PickListSinConexion, SeAvisaYNoSeAbre) {
    ProgramaDePrueba p;
    LookupDialog lk;
    lk.FijarOperador(&p.operador());
    lk.FijarHabilitado(true);
    lk.FijarCampoClave(T("CODIGO"));
    Conductor conductor([](VentanaConsulta* v) { v->reject(); });
    EXPECT_FALSE(lk.MostrarConsulta(T("V_TA_UNIDADNEGOCIO")));
    EXPECT_FALSE(conductor.Actuo());
    EXPECT_EQ(p.operador().Dialogos().size(), 1);
}

// ---- The statement a source gives ---------------------------------------------------

struct CasoOrigen {
    const char* nombre;
    const char* origen;
    const char* sentencia;  // "" when refused
};

void PrintTo(const CasoOrigen& c, std::ostream* os) { *os << c.nombre; }

class SentenciaDeOrigen : public ::testing::TestWithParam<CasoOrigen> {};

// SentenciaDeOrigen is static and is tested without a database.
TEST_P(SentenciaDeOrigen, AceptaTablasYSelectsDeUnaSentenciaYRechazaLoDemas) {
    EXPECT_EQ(LookupDialog::SentenciaDeOrigen(T(GetParam().origen)), T(GetParam().sentencia));
}

// A bare name, optionally with the dbo. prefix, starting with a letter or underscore and ASCII
// only, is trimmed and wrapped in SELECT * FROM. A SELECT passes as written, minus a trailing
// semicolon and spaces. Semicolons inside literals (doubled quotes included) or block comments are
// allowed. Text after a real semicolon, an unclosed literal or comment, or any other statement
// gives "".
INSTANTIATE_TEST_SUITE_P(
    Casos, SentenciaDeOrigen,
    ::testing::Values(
        CasoOrigen{"tabla", "V_TA_UNIDADNEGOCIO", "SELECT * FROM V_TA_UNIDADNEGOCIO"},
        CasoOrigen{"tabla_con_blancos_y_dbo", "  dbo.V_TA_UNIDADNEGOCIO\n", "SELECT * FROM dbo.V_TA_UNIDADNEGOCIO"},
        CasoOrigen{"tabla_que_empieza_con_guion_bajo", "_T1", "SELECT * FROM _T1"},
        CasoOrigen{"tabla_seguida_de_otra_sentencia", "V_TA_UNIDADNEGOCIO; DROP TABLE X", ""},
        CasoOrigen{"tabla_con_comentario", "V_TA_UNIDADNEGOCIO --", ""},
        CasoOrigen{"tabla_con_condicion", "V_TA_UNIDADNEGOCIO WHERE 1=1", ""},
        CasoOrigen{"tabla_con_comilla", "V_TA_UNIDADNEGOCIO'", ""},
        CasoOrigen{"tabla_que_empieza_con_digito", "1TABLA", ""},
        CasoOrigen{"otro_esquema", "otro.V_TA_UNIDADNEGOCIO", ""},
        CasoOrigen{"nombre_entre_corchetes", "[V_TA_UNIDADNEGOCIO]", ""},
        CasoOrigen{"letras_no_ascii", "TABLAÑ", ""},
        CasoOrigen{"vacio", "   ", ""},
        CasoOrigen{"select_tal_cual", kSentenciaNumeros, kSentenciaNumeros},
        CasoOrigen{"select_en_minusculas_con_punto_y_coma_final", "select * from T ; ", "select * from T"},
        CasoOrigen{"punto_y_coma_dentro_de_un_literal", "SELECT 'a;b' AS X", "SELECT 'a;b' AS X"},
        CasoOrigen{"punto_y_coma_dentro_de_un_comentario", "SELECT 1 /* ; */ AS X", "SELECT 1 /* ; */ AS X"},
        CasoOrigen{"comilla_doblada", "SELECT 'O''Brien;' AS X", "SELECT 'O''Brien;' AS X"},
        CasoOrigen{"select_seguido_de_otra_sentencia", "SELECT 1; DROP TABLE X", ""},
        CasoOrigen{"literal_sin_cerrar", "SELECT 'abc; DROP TABLE X", ""},
        CasoOrigen{"comentario_sin_cerrar", "SELECT 1 /* ; DROP TABLE X", ""},
        CasoOrigen{"otra_sentencia", "DELETE FROM X", ""},
        CasoOrigen{"exec", "exec TQ_TAREAS_ENCOMIENDAS '', '', '', ''", ""}),
    [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
