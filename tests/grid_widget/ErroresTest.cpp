// Failures while loading: a count that fails reaches the error dialog, whose
// answer retries (after the database was repaired), goes on or leaves; a
// page statement with a column the grid cannot rewrite falls back to the
// host's statement; a page statement that fails otherwise leaves the table.

#include "GrillaDePrueba.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace corvan;
using namespace corvan::prueba;

namespace {

const QString kClientes = QStringLiteral("SELECT * FROM CLIENTES ORDER BY ID");

QStringList Serie(int desde, int hasta) {
    QStringList r;
    for (int i = desde; i <= hasta; ++i) r << QString::number(i);
    return r;
}

struct CasoConteo {
    const char* nombre;
    int respuesta;         // answer to the error dialog
    bool arreglar;         // the table comes back (6 rows) before the answer
    QStringList paginas;   // page selector afterwards
    QStringList ids;       // IDs shown afterwards
    int dialogos;          // error dialogs shown
};
void PrintTo(const CasoConteo& c, std::ostream* os) { *os << c.nombre; }

class ConteoFallido : public ::testing::TestWithParam<std::tuple<Backend, CasoConteo>> {};

TEST_P(ConteoFallido, ElDialogoDecideComoSigue) {
    const auto& [backend, caso] = GetParam();
    GrillaDePrueba p(backend);
    ASSERT_TRUE(p.Lista()) << p.Error().toStdString();
    ASSERT_TRUE(p.CrearClientes(10));
    p.Cargar(kClientes, 4);
    ASSERT_EQ(p.Columna("ID"), Serie(1, 4));

    OperadorQueArregla arreglo(
        p.operador(), caso.arreglar ? std::function<void()>([&] { p.CrearClientes(6); }) : std::function<void()>());
    p.g().Formularios().FijarOperador(&arreglo);
    ASSERT_TRUE(p.BorrarClientes());
    p.operador().Responder(caso.respuesta);
    p.Comando("ACTUALIZAR");

    const auto& dialogos = p.operador().Dialogos();
    ASSERT_EQ(dialogos.size(), caso.dialogos);
    for (const auto& d : dialogos) {
        EXPECT_EQ(d.icono, IconoMensaje::Critico);
        EXPECT_EQ(d.botones, BotonesMensaje::AbortarReintentarIgnorar);
    }
    EXPECT_EQ(p.EntradasPaginas(), caso.paginas);
    EXPECT_EQ(p.Columna("ID"), caso.ids);
    // However the count ended, no cancel button or half-filled bar stays.
    EXPECT_FALSE(p.grilla().CmdCancel()->isVisibleTo(&p.grilla()));
    EXPECT_EQ(p.grilla().Pbar()->value(), 0);
    p.g().Formularios().FijarOperador(&p.operador());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConteoFallido,
    ::testing::Combine(
        ::testing::Values(Backend::SQLite, Backend::Postgres),
        ::testing::Values(
            // Retry after the repair counts the six rows and loads page 1.
            CasoConteo{"reintentar_tras_arreglar", Respuesta::Reintentar, true, {"1", "2"}, {"1", "2", "3", "4"}, 1},
            // Ignore goes on without a count: one page; its statement fails
            // too (a second dialog) and the table keeps what it showed.
            CasoConteo{"ignorar_sigue_sin_conteo", Respuesta::Ignorar, false, {"1"}, {"1", "2", "3", "4"}, 2},
            // Abort leaves the count where it was: the old pages stay.
            CasoConteo{"abortar_deja_todo", Respuesta::Abortar, false, {"1", "2", "3"}, {"1", "2", "3", "4"}, 1})),
    [](const auto& info) { return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre; });

class SentenciaDePagina : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        p_ = std::make_unique<GrillaDePrueba>(GetParam());
        ASSERT_TRUE(p_->Lista()) << p_->Error().toStdString();
        ASSERT_TRUE(p_->CrearClientes(10));
    }
    std::unique_ptr<GrillaDePrueba> p_;
};

TEST_P(SentenciaDePagina, UnaColumnaInexistenteMuestraLaSentenciaDelAnfitrion) {
    // Bracketed and bare: a bracketed unknown name must be reported as a
    // missing column too, not read as a text.
    for (const QString campos : {QStringLiteral("[ID], NOEXISTE"), QStringLiteral("[ID], [NOEXISTE]")}) {
        SCOPED_TRACE(campos.toStdString());
        p_->grilla().FijarCamposSel(campos);
        p_->Cargar(kClientes, 4);
        // The host's statement, whole and unpaged: every row, every column.
        EXPECT_EQ(p_->Columna("ID"), Serie(1, 10));
        EXPECT_EQ(p_->Encabezados(), QStringList({"ID", "NOMBRE", "FECHA", "IMPORTE", "NOTA"}));
        EXPECT_EQ(p_->Columna("NOMBRE").value(0), "Cliente 1");
        EXPECT_EQ(p_->EntradasPaginas(), QStringList({"1", "2", "3"}));
        EXPECT_TRUE(p_->operador().Dialogos().isEmpty());
    }
}

// Any other failure of the page statement reaches the error dialog; when
// the operator does not retry, the table keeps its rows and the label and
// selector go back to the page those rows belong to.
TEST_P(SentenciaDePagina, OtroErrorLlegaAlDialogoYLaEtiquetaSigueEnLaPaginaMostrada) {
    p_->Cargar(kClientes, 4);
    ASSERT_EQ(p_->Columna("ID"), Serie(1, 4));
    // An ordering clause the engine cannot read, kept by OrdenSent 3.
    p_->grilla().FijarOrdenSent(3);
    p_->grilla().FijarOrderBy(" Order by ID Asc Desc ");
    int cargadas = 0;
    QObject::connect(&p_->grilla(), &TqDbGrid::PaginaCargada, [&](qint16&) { ++cargadas; });
    p_->operador().Responder(Respuesta::Ignorar);
    p_->Pulsar(p_->grilla().cmdSiguiente());
    ASSERT_EQ(p_->operador().Dialogos().size(), 1);
    EXPECT_EQ(p_->operador().Dialogos().at(0).botones, BotonesMensaje::AbortarReintentarIgnorar);
    EXPECT_EQ(p_->grilla().PaginaActual(), 1);
    EXPECT_TRUE(p_->grilla().lblPaginas()->text().endsWith(QStringLiteral(" 1 de 3"))) << p_->grilla().lblPaginas()->text().toStdString();
    EXPECT_EQ(p_->grilla().cboPagSelect()->currentText(), QStringLiteral("1"));
    EXPECT_EQ(p_->Columna("ID"), Serie(1, 4));
    EXPECT_EQ(cargadas, 0);
}

TEST_P(SentenciaDePagina, UnaSondaFallidaLlegaAlDialogoYReintentarLaRepite) {
    ASSERT_TRUE(p_->BorrarClientes());
    p_->operador().Responder(Respuesta::Reintentar);
    p_->operador().Responder(Respuesta::Abortar);  // the probe again
    p_->operador().Responder(Respuesta::Abortar);  // the count
    p_->Cargar(kClientes, 4);
    const auto& dialogos = p_->operador().Dialogos();
    ASSERT_EQ(dialogos.size(), 3);
    EXPECT_EQ(dialogos.at(0).texto, dialogos.at(1).texto);
    EXPECT_EQ(p_->operador().RespuestasPendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, SentenciaDePagina, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
