// Search, filter and ordering on the grid: filtering searches that combine
// and recount, marking searches on the shown page, quotes in the search
// text, the date check, the two menus, the ordering images and the Excel
// command's hook.

#include "GrillaDePrueba.h"
#include "ModExportarExcel.h"
#include "ProgramaDePrueba.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// The statement every grid test loads. Its own ORDER BY ID is the order that natural ordering
// returns to.
const QString kClientes = QStringLiteral("SELECT * FROM CLIENTES ORDER BY ID");

// The IDs of the test clients whose name passes `pasa`, as texts.
QStringList IdsDonde(const std::function<bool(const Cliente&)>& pasa) {
    // Collected in the order of ClientesDePrueba, so each comparison with a grid column also
    // checks the order in which the grid returns rows.
    QStringList r;
    for (const Cliente& c : ClientesDePrueba())
        if (pasa(c)) r << QString::number(c.id);
    return r;
}

// Ignores letter case, as the grid's searches must: the empty-text test finds "Zoe" from "zo".
bool NombreContiene(const Cliente& c, const QString& t) { return c.nombre.contains(t, Qt::CaseInsensitive); }

// Each test gets a fresh grid on the backend named by the parameter. It is filled with the test
// clients and loaded with kClientes at two rows a page, which the page counts below rely on.
class Busqueda : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        p_ = std::make_unique<GrillaDePrueba>(GetParam());
        // A fatal assertion in SetUp ends the test before its body runs, reporting the connection
        // error instead of a cascade of failures.
        ASSERT_TRUE(p_->Lista()) << p_->Error().toStdString();
        ASSERT_TRUE(p_->CrearClientes(ClientesDePrueba()));
        p_->Cargar(kClientes, 2);
    }
    TqDbGrid& g() { return p_->grilla(); }
    // Every ID the grid offers over all its pages, page by page.
    QStringList TodasLasPaginas() {
        QStringList ids;
        p_->Pulsar(g().cmdPrimero());
        // Checks for the last page before pressing Siguiente, so each page's IDs are read exactly
        // once. Four matches at two rows a page mean two reads.
        for (int i = 1;; ++i) {
            ids << p_->Columna("ID");
            if (g().PaginaActual() >= g().UltimaPagina()) break;
            p_->Pulsar(g().cmdSiguiente());
        }
        return ids;
    }
    std::unique_ptr<GrillaDePrueba> p_;
};

TEST_P(Busqueda, DosFiltrosSeCombinanYLasPaginasLosSiguen) {
    p_->Buscar("NOMBRE", "ab");
    const QString primera = g().Filtro();
    const QStringList conAb = IdsDonde([](const Cliente& c) { return NombreContiene(c, "ab"); });
    ASSERT_EQ(conAb.size(), 4);
    EXPECT_EQ(g().TotalRegistros(), conAb.size());
    // Four matches at two rows a page make two pages.
    EXPECT_EQ(g().UltimaPagina(), 2);
    EXPECT_EQ(TodasLasPaginas(), conAb);
    EXPECT_TRUE(g().txtBuscar()->text().isEmpty());

    p_->Buscar("Todos", "el");
    // The second search narrows the first: its condition is appended after " and ", so only the 3
    // names holding both "ab" and "el" are counted.
    EXPECT_TRUE(g().Filtro().startsWith(primera + " and ")) << g().Filtro().toStdString();
    const QStringList ambas =
        IdsDonde([](const Cliente& c) { return NombreContiene(c, "ab") && NombreContiene(c, "el"); });
    ASSERT_EQ(ambas.size(), 3);
    EXPECT_EQ(g().TotalRegistros(), ambas.size());
    EXPECT_EQ(p_->EntradasPaginas(), QStringList({"1", "2"}));
    EXPECT_EQ(TodasLasPaginas(), ambas);
    // The count query the Excel command exports carries the filter.
    EXPECT_TRUE(g().SQLConteo().contains(g().Filtro())) << g().SQLConteo().toStdString();

    // ACTUALIZAR drops the filter.
    p_->Comando("ACTUALIZAR");
    // ACTUALIZAR clears the filter, so all 10 clients count again, and no dialog is opened.
    EXPECT_TRUE(g().Filtro().isEmpty());
    EXPECT_EQ(g().TotalRegistros(), 10);
    EXPECT_EQ(p_->operador().Dialogos().size(), 0);
}

TEST_P(Busqueda, UnaComillaEnElTextoSeBuscaComoTexto) {
    for (const char* campo : {"NOMBRE", "Todos"}) {
        // ACTUALIZAR before each field drops the previous filter, so the second search is not
        // narrowed by the first. The apostrophe must be searched as text and find exactly one row.
        p_->Comando("ACTUALIZAR");
        p_->Buscar(campo, "O'Brien");
        EXPECT_EQ(p_->Columna("NOMBRE"), QStringList({"O'Brien"})) << campo;
        EXPECT_EQ(g().TotalRegistros(), 1) << campo;
    }
    EXPECT_EQ(p_->operador().Dialogos().size(), 0);
}

TEST_P(Busqueda, SinTextoLoPideYCuentaDeNuevo) {
    // Queues "zo" as the operator's answer to the prompt that an empty search opens. The prompt's
    // text names the chosen field.
    p_->operador().Responder(QString("zo"));
    p_->Buscar("NOMBRE", "");
    ASSERT_EQ(p_->operador().Dialogos().size(), 1);
    EXPECT_EQ(p_->operador().Dialogos().at(0).texto,
              "Campo seleccionado: NOMBRE\r\nIngrese el texto que desea buscar para el campo seleccionado: ");
    EXPECT_EQ(p_->Columna("NOMBRE"), QStringList({"Zoe"}));
}

struct CasoFecha {
    const char* nombre;
    const char* texto;
    // True when the text must be rejected with the date warning.
    bool mensaje;
};
void PrintTo(const CasoFecha& c, std::ostream* os) { *os << c.nombre; }

class BusquedaFecha : public ::testing::TestWithParam<std::tuple<Backend, CasoFecha>> {};

TEST_P(BusquedaFecha, UnaColumnaDeFechaPideUnaFechaValida) {
    const auto& [backend, caso] = GetParam();
    GrillaDePrueba p(backend);
    ASSERT_TRUE(p.Lista()) << p.Error().toStdString();
    ASSERT_TRUE(p.CrearClientes(ClientesDePrueba()));
    // Twenty rows a page hold all ten clients, so Columna("ID") covers every match of a valid
    // date.
    p.Cargar(kClientes, 20);
    p.Buscar("FECHA", caso.texto);
    // A rejected date leaves everything as it was: no filter, the text still in the box for
    // correcting, and all 10 rows counted.
    if (caso.mensaje) {
        ASSERT_EQ(p.operador().Dialogos().size(), 1);
        EXPECT_EQ(p.operador().Dialogos().at(0).titulo, "Aviso al Usuario");
        EXPECT_EQ(p.operador().Dialogos().at(0).texto, "Debe Ingresar un Formato de Fecha V\u00e1lido.");
        EXPECT_TRUE(p.grilla().Filtro().isEmpty());
        EXPECT_EQ(p.grilla().txtBuscar()->text(), caso.texto);
        EXPECT_EQ(p.grilla().TotalRegistros(), 10);
    } else {
        EXPECT_TRUE(p.operador().Dialogos().isEmpty());
        const QString t = QString::fromUtf8(caso.texto);
        EXPECT_EQ(p.Columna("ID"), IdsDonde([&](const Cliente& c) { return c.fecha == t; }));
        EXPECT_TRUE(p.grilla().txtBuscar()->text().isEmpty());
    }
}

// Two backends by three cases make six tests, each named after its backend and its case.
INSTANTIATE_TEST_SUITE_P(Casos, BusquedaFecha,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::Values(CasoFecha{"texto_no_es_fecha", "hola", true},
                                                              CasoFecha{"dia_inexistente", "31/02/2024", true},
                                                              CasoFecha{"fecha_valida_filtra", "05/01/2024", false})),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

TEST_P(Busqueda, MarcarColoreaLasCeldasDeLaPaginaHastaLaProximaCarga) {
    // Mode 1 through the BUSCAR button's menu.
    g().MenuBuscar()->actions().at(0)->trigger();
    EXPECT_EQ(g().Find(), 1);
    p_->Pulsar(g().cmdUltimo());    // 9 O'Brien, 10 Zoe
    p_->Pulsar(g().cmdAnterior());  // 7 Hugo, 8 Inés
    // Comparing the statement count before and after shows that this search runs no query and
    // works on the rows already loaded.
    const qint64 antes = p_->g().Datos().Conexion()->SentenciasEjecutadas();
    p_->Buscar("Todos", "H");
    EXPECT_EQ(p_->g().Datos().Conexion()->SentenciasEjecutadas(), antes);
    const QColor encontrado(192, 232, 232);
    TablaFlex& t = p_->tabla();
    int marcadas = 0;
    // The loops start at 1, leaving out row 0, the header, and column 0. Every other cell must be
    // coloured exactly when its text holds an "h" in either case.
    for (int f = 1; f < t.Rows(); ++f) {
        for (int c = 1; c < t.Cols(); ++c) {
            const bool contiene = t.TextMatrix(f, c).contains("h", Qt::CaseInsensitive);
            EXPECT_EQ(t.BackColorDe(f, c) == encontrado, contiene) << f << "," << c;
            marcadas += contiene;
        }
    }
    EXPECT_GT(marcadas, 0);
    EXPECT_EQ(t.CellBackColor(), encontrado);  // the last one found is current

    // One column only.
    p_->Buscar("NOMBRE", "s");
    const int nombre = p_->ColumnaDe("NOMBRE");
    EXPECT_EQ(t.BackColorDe(2, nombre), encontrado);  // Inés

    // The next load clears the marks.
    p_->Pulsar(g().cmdSiguiente());
    for (int f = 1; f < t.Rows(); ++f)
        for (int c = 1; c < t.Cols(); ++c) EXPECT_NE(t.BackColorDe(f, c), encontrado);
    EXPECT_TRUE(g().Filtro().isEmpty());
}

TEST_P(Busqueda, ElExcelRecibeLaConsultaDeConteo) {
    QStringList recibidas;
    // Records each statement the Excel command hands to the hook. Exactly one must arrive, equal
    // to the filtered count query and without the paging text.
    g().FijarExportadorConsulta([&](const QString& sql) { recibidas << sql; });
    p_->Buscar("NOMBRE", "ab");
    p_->Comando("Excel");
    ASSERT_EQ(recibidas.size(), 1);
    EXPECT_EQ(recibidas.at(0), g().SQLConteo());
    EXPECT_FALSE(recibidas.at(0).contains("Paginacion"));
}

TEST_P(Busqueda, ElExcelEscribeElLibroDeLasFilasFiltradasYLoAbre) {
    QTemporaryDir carpeta;
    VariablesDeEntorno entorno;
    // Points the export folder at a temporary directory. The replaced opener records the path it
    // gets and reports success.
    entorno.Fijar("CORVAN_CARPETA_EXPORTACION", carpeta.path());
    QStringList abiertos;
    g().Exportador().FijarAbridor([&](const QString& ruta) { abiertos << ruta; return true; });
    p_->Buscar("NOMBRE", "ab");
    p_->Comando("Excel");
    // Exactly one .xlsx file must be written in that folder, and it must be the one handed to the
    // opener.
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_TRUE(QFileInfo(abiertos.at(0)).isFile());
    EXPECT_EQ(QFileInfo(abiertos.at(0)).absolutePath(), QDir(carpeta.path()).absolutePath());
    EXPECT_TRUE(abiertos.at(0).endsWith(".xlsx"));
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files).size(), 1);
}

// Ordering images: the page comes back ordered by the current column and its
// header takes the direction's colour.
struct CasoOrden {
    const char* nombre;
    int sentido;  // 0 natural, 1 ascending, 2 descending
};
void PrintTo(const CasoOrden& c, std::ostream* os) { *os << c.nombre; }

class Orden : public ::testing::TestWithParam<std::tuple<Backend, CasoOrden>> {};

TEST_P(Orden, ReordenaYColoreaElEncabezado) {
    const auto& [backend, caso] = GetParam();
    GrillaDePrueba p(backend);
    ASSERT_TRUE(p.Lista()) << p.Error().toStdString();
    ASSERT_TRUE(p.CrearClientes(ClientesDePrueba()));
    // Four rows a page, so the first and second pages hold the first and second four names of the
    // expected order.
    p.Cargar(kClientes, 4);
    const int nombre = p.ColumnaDe("NOMBRE");
    // Clicking a cell in NOMBRE makes it the column that the images order by.
    p.ClicEnCelda(2, nombre);
    // Descending first, so that natural order has something to undo.
    p.Pulsar(p.grilla().ImgOrdenDesc());
    QLabel* imagenes[] = {p.grilla().ImgOrdenN(), p.grilla().ImgOrdenAsc(), p.grilla().ImgOrdenDesc()};
    p.Pulsar(imagenes[caso.sentido]);

    std::vector<Cliente> esperado = ClientesDePrueba();
    if (caso.sentido != 0) {
        // The expected order is case-insensitive by name. Sentido 2 turns it descending by
        // swapping the operands, and natural order keeps the clients' own order.
        std::sort(esperado.begin(), esperado.end(), [&](const Cliente& a, const Cliente& b) {
            const bool menor = a.nombre.compare(b.nombre, Qt::CaseInsensitive) < 0;
            return caso.sentido == 1 ? menor : b.nombre.compare(a.nombre, Qt::CaseInsensitive) < 0;
        });
    }
    QStringList nombres;
    for (size_t i = 0; i < 4; ++i) nombres << esperado[i].nombre;
    EXPECT_EQ(p.Columna("NOMBRE"), nombres);

    // Indexed by sentido. The natural case expects the header's colour to equal a default QColor.
    const QColor colores[] = {QColor(), QColor(217, 246, 210), QColor(238, 214, 238)};
    EXPECT_EQ(p.tabla().BackColorDe(0, nombre), colores[caso.sentido]);
    const QString panel = p.grilla().PanelEstado1()->text();
    // The ordering in words; none in the statement's own order.
    if (caso.sentido == 0) {
        EXPECT_EQ(panel, "");
        EXPECT_TRUE(p.grilla().OrderBy().contains("ORDER BY ID"));
    } else {
        EXPECT_EQ(panel, QString("Ordenado por NOMBRE, ") + (caso.sentido == 1 ? "ascendente" : "descendente"));
    }
    // Another page keeps the order.
    p.Pulsar(p.grilla().cmdSiguiente());
    QStringList siguientes;
    for (size_t i = 4; i < 8; ++i) siguientes << esperado[i].nombre;
    EXPECT_EQ(p.Columna("NOMBRE"), siguientes);
}

INSTANTIATE_TEST_SUITE_P(Casos, Orden,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::Values(CasoOrden{"natural", 0}, CasoOrden{"ascendente", 1},
                                                              CasoOrden{"descendente", 2})),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

TEST_P(Busqueda, OrdenMultipleLlevaLaColumnaAlFinal) {
    // A statement without its own order, so the clause starts empty.
    p_->Cargar("SELECT * FROM CLIENTES", 2);
    // The second action of the order menu switches to multiple ordering, where each image adds the
    // current column to the clause in click order.
    g().MenuOrden()->actions().at(1)->trigger();
    EXPECT_EQ(g().Order(), 2);
    const int id = p_->ColumnaDe("ID");
    const int nombre = p_->ColumnaDe("NOMBRE");
    p_->ClicEnCelda(1, nombre);
    // The handlers are called directly here, not through a mouse click on the image.
    g().ImgOrdenAsc_Click();
    p_->ClicEnCelda(1, id);
    g().ImgOrdenDesc_Click();
    EXPECT_EQ(g().OrderBy(), " Order by [NOMBRE] Asc , [ID] Desc ");
    p_->ClicEnCelda(1, nombre);
    g().ImgOrdenDesc_Click();
    // NOMBRE left its place and came back last, with its new direction.
    const QString orden = g().OrderBy();
    EXPECT_EQ(orden.count("[NOMBRE]"), 1) << orden.toStdString();
    EXPECT_TRUE(orden.endsWith(", [NOMBRE] Desc ")) << orden.toStdString();
    EXPECT_TRUE(orden.contains("[ID] Desc ,")) << orden.toStdString();
    // ID descending now comes before NOMBRE in the clause, so the first page must hold the two
    // highest IDs.
    std::vector<Cliente> esperado = ClientesDePrueba();
    std::sort(esperado.begin(), esperado.end(), [](const Cliente& a, const Cliente& b) { return a.id > b.id; });
    EXPECT_EQ(p_->Columna("ID"), QStringList({QString::number(esperado[0].id), QString::number(esperado[1].id)}));
}

// Every Busqueda test runs once on SQLite and once on Postgres.
INSTANTIATE_TEST_SUITE_P(Motores, Busqueda, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// The marks of the two button menus.
TEST(MenusDeLaGrilla, LaMarcaSigueAlModo) {
    // No database is needed: the menus are read straight off a grid built on the test program.
    ProgramaDePrueba programa;
    TqDbGrid g(programa.g());
    auto textos = [](QMenu* m) { return QStringList({m->actions().at(0)->text(), m->actions().at(1)->text()}); };
    // The set mode is marked with "» ". Switching through a menu action moves the mark, and in the
    // search menu the item that lost it shows two blanks instead.
    g.FijarFind(1);
    EXPECT_EQ(textos(g.MenuBuscar()),
              QStringList({"\u00bb Buscar en P\u00e1gina Actual", "Buscar en todas las P\u00e1ginas"}));
    g.MenuBuscar()->actions().at(1)->trigger();
    EXPECT_EQ(g.Find(), 2);
    EXPECT_EQ(textos(g.MenuBuscar()),
              QStringList({"  Buscar en P\u00e1gina Actual", "\u00bb Buscar en todas las P\u00e1ginas"}));
    g.FijarOrder(2);
    EXPECT_EQ(textos(g.MenuOrden()), QStringList({"Ordemaniento Individual", "\u00bb Ordenamiento M\u00faltiple"}));
    g.MenuOrden()->actions().at(0)->trigger();
    EXPECT_EQ(g.Order(), 1);
    EXPECT_EQ(textos(g.MenuOrden()), QStringList({"\u00bb Ordemaniento Individual", "  Ordenamiento M\u00faltiple"}));
}

}  // namespace
