// MostrarEstado on both engines: the fixed panels are written once, the cash
// desk is registered under its zero-padded code (once, also across runs),
// missing panels and a missing database are skipped silently, and the
// password never reaches the bar.
#include "BarraEstado.h"
#include "ProgramaDePantalla.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Text and tooltip of every panel of a bar.
QMap<QString, QPair<QString, QString>> Foto(const BarraEstado& barra) {
    QMap<QString, QPair<QString, QString>> foto;
    // Only the keys the bar reports are visited, so a bar with fewer panels gives a smaller map.
    // QMap keeps its keys sorted, so two snapshots compare equal whatever the bar's panel order.
    for (const QString& clave : barra.Claves()) {
        const PanelEstado* p = barra.Panel(clave);
        foto.insert(clave, {p->text(), p->toolTip()});
    }
    return foto;
}

// Each test runs once per backend. SetUp opens a fresh test database plus a second, separate
// connection (otra_). That connection seeds and reads V_TA_CAJAS outside the program's own
// connection.
class MostrarEstado : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        // An ASSERT failing in SetUp also skips the test body.
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        otra_ = base_->Conectar();
        ASSERT_TRUE(otra_->Conectado());
    }

    // Builds a program on the shared test database and connects it. Only then does it set the
    // shared Caja variable, so MostrarEstado sees the code exactly as the case gives it.
    std::unique_ptr<ProgramaDePantalla> Programa(const QString& caja, Version version = {}) {
        auto p = std::make_unique<ProgramaDePantalla>(base_.get(), version);
        p->Conectar();
        p->g().Caja = caja;
        return p;
    }

    // The fixed day keeps FECHA stable, so snapshots compare exactly.
    static std::unique_ptr<BarraEstado> Barra() {
        return std::unique_ptr<BarraEstado>(
            BarraEstado::Principal(nullptr, [] { return QStringLiteral("07/03/2024"); }));
    }

    // base_ is declared before otra_, so otra_ is destroyed first.
    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> otra_;
};

struct CasoCaja {
    const char* nombre;
    const char* caja;            // as the command line left it
    const char* existente;       // a row already there ("KEY=DESCRIPTION"), or nullptr
    const char* cajaFinal;       // the shared variable afterwards
    QStringList filas;           // the table afterwards
    const char* panel;           // the CAJA panel
};

TEST_P(MostrarEstado, RegistraLaCajaYMuestraSuDescripcion) {
    // The cases trace one rule. An empty or blank code becomes "1". A missing code is stored
    // trimmed and left-padded with zeros to four characters, with description "CAJA " plus the
    // code as given. The panel and tooltip show the code as given, a blank, and whatever
    // description the unpadded code finds. For example, "7" stores "0007=CAJA 7", but looking up
    // "7" finds no row, so the panel reads "7 ". In the same way, " 5 " stores "0005=CAJA  5 " and
    // shows " 5  ".
    const std::vector<CasoCaja> casos = {
        {"caja_nueva_se_registra_con_ceros", "7", nullptr, "7", {"0007=CAJA 7"}, "7 "},
        {"caja_vacia_es_la_uno", "", nullptr, "1", {"0001=CAJA 1"}, "1 "},
        {"caja_en_blanco_es_la_uno", "   ", nullptr, "1", {"0001=CAJA 1"}, "1 "},
        {"codigo_completo_lee_lo_que_registra", "0042", nullptr, "0042", {"0042=CAJA 0042"}, "0042 CAJA 0042"},
        {"caja_ya_registrada_no_se_toca", "0012", "0012=MOSTRADOR", "0012", {"0012=MOSTRADOR"}, "0012 MOSTRADOR"},
        {"codigo_sin_ceros_de_caja_registrada", "12", "0012=MOSTRADOR", "12", {"0012=MOSTRADOR"}, "12 "},
        {"blancos_alrededor_solo_en_la_descripcion", " 5 ", nullptr, " 5 ", {"0005=CAJA  5 "}, " 5  "},
        {"comilla_del_parametro_es_un_dato", "a'b", nullptr, "a'b", {"0a'b=CAJA a'b"}, "a'b "},
    };
    for (const CasoCaja& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from an empty table.
        Ejecutar(*otra_, QStringLiteral("DELETE FROM V_TA_CAJAS"));
        if (c.existente) {
            // existente is split at '=' into code and description, and both are quoted through
            // ValorSQL.
            const QStringList partes = QString::fromUtf8(c.existente).split(QLatin1Char('='));
            ASSERT_TRUE(otra_->Ejecutar(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES (%1, %2)")
                                            .arg(DataAccess::ValorSQL(Valor(partes[0]), QStringLiteral("'")),
                                                 DataAccess::ValorSQL(Valor(partes[1]), QStringLiteral("'")))));
        }
        auto p = Programa(QString::fromUtf8(c.caja));
        auto barra = Barra();
        // An empty message, because only the fixed panels matter here.
        p->g().MostrarEstado(*barra, QString());

        EXPECT_EQ(p->g().Caja, QString::fromUtf8(c.cajaFinal));
        EXPECT_EQ(CajasRegistradas(*otra_), c.filas);
        EXPECT_EQ(barra->Panel(QStringLiteral("CAJA"))->text(), QString::fromUtf8(c.panel));
        EXPECT_EQ(barra->Panel(QStringLiteral("CAJA"))->toolTip(), QString::fromUtf8(c.panel));
        // No case may open a dialog.
        EXPECT_TRUE(p->operador().Dialogos().isEmpty());
    }
}

// "7" is looked up as given and stored as "0007": every run misses it and
// tries to register it again. The key refuses the second row; nothing else
// notices.
TEST_P(MostrarEstado, DosCorridasRegistranLaCajaUnaSolaVez) {
    // Each run builds a new program and bar on the same database, so the second run's attempt to
    // register hits the existing "0007" row.
    for (int corrida = 1; corrida <= 2; ++corrida) {
        SCOPED_TRACE(corrida);
        auto p = Programa(QStringLiteral("7"));
        auto barra = Barra();
        p->g().MostrarEstado(*barra, QString());
        // A second call within the same run must not register a second row either.
        p->g().MostrarEstado(*barra, QStringLiteral("LISTANDO"));

        EXPECT_EQ(CajasRegistradas(*otra_), QStringList{QStringLiteral("0007=CAJA 7")});
        EXPECT_EQ(barra->Panel(QStringLiteral("CAJA"))->text(), QStringLiteral("7 "));
        EXPECT_TRUE(p->operador().Dialogos().isEmpty());
        // The refused insert leaves no error behind for the next operation,
        // and the connection goes on working (no aborted transaction).
        EXPECT_EQ(p->g().Datos().Conexion()->Errors().Count(), 0);
        // This update goes through the program's own connection, so it proves that connection
        // still accepts statements after the refused insert. On failure, the last error text is
        // printed.
        EXPECT_TRUE(p->g().Datos().Ejecutar(
            QStringLiteral("UPDATE V_TA_CAJAS SET DESCRIPCION = 'CAJA 7' WHERE IDCAJAS = '0007'")))
            << p->g().Datos().UltimoError().Description.toStdString();
    }
}

TEST_P(MostrarEstado, LaSegundaLlamadaSoloCambiaElMensaje) {
    // Cash desk "3" and version {2, 4, 9}. The first call fills every panel, and its snapshot
    // becomes the expectation.
    auto p = Programa(QStringLiteral("3"), {2, 4, 9});
    auto barra = Barra();
    p->g().MostrarEstado(*barra, QString());
    auto esperada = Foto(*barra);
    // Checking the prefix makes sure the snapshot really holds a written SERVER panel before the
    // sources change.
    ASSERT_EQ(barra->Panel(QStringLiteral("SERVER"))->text().left(5), QStringLiteral("Srv: "));

    // Everything the fixed panels show changes before the second call.
    DataAccess& da = p->g().Datos();
    da.FijarServidor(QStringLiteral("otro-servidor"));
    da.FijarUsuario(QStringLiteral("otro-usuario"));
    da.FijarBaseDeDatos(QStringLiteral("otra-base"));
    p->g().Caja = QStringLiteral("9");
    // With the table emptied, any new registration by the second call would show up in
    // CajasRegistradas.
    Ejecutar(*otra_, QStringLiteral("DELETE FROM V_TA_CAJAS"));

    p->g().MostrarEstado(*barra, QStringLiteral("12 ACTUALIZANDO COMISIONES... ESPERE POR FAVOR... "));

    // Only the message changes, and its tooltip with it (the panel may cut it).
    esperada[QStringLiteral("MENSAJE")] = {QStringLiteral("12 ACTUALIZANDO COMISIONES... ESPERE POR FAVOR... "),
                                           QStringLiteral("12 ACTUALIZANDO COMISIONES... ESPERE POR FAVOR... ")};
    // Every panel except MENSAJE must keep the text and tooltip from the first call, even though
    // all their sources changed.
    EXPECT_EQ(Foto(*barra), esperada);
    EXPECT_TRUE(CajasRegistradas(*otra_).isEmpty()) << "the cash desk is registered on the first call only";
}

TEST_P(MostrarEstado, TextosYAyudasDeLosPanelesFijos) {
    // "0004" is already padded, and the next line registers it with a description, so the panel
    // shows "0004 CAJA ANDEN".
    auto p = Programa(QStringLiteral("0004"), {1, 0, 5});
    Ejecutar(*otra_, QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('0004', 'CAJA ANDEN')"));
    DataAccess& da = p->g().Datos();
    // The expected texts are built from the connection's own values, so the test holds whatever
    // server, user and database each backend reports.
    const QString servidor = QStringLiteral("Srv: ") + da.Servidor();
    const QString usuario = QStringLiteral("Uid: ") + da.Usuario();
    const QString base = QStringLiteral("Db: ") + da.BaseDeDatos();
    auto barra = Barra();
    p->g().MostrarEstado(*barra, QStringLiteral("LISTO"));

    using Panel = QPair<QString, QString>;
    // VERSION and FECHA carry no tooltip. The other five panels repeat their text as tooltip.
    const QMap<QString, Panel> esperada = {
        {QStringLiteral("MENSAJE"), {QStringLiteral("LISTO"), QStringLiteral("LISTO")}},
        {QStringLiteral("SERVER"), {servidor, servidor}},
        {QStringLiteral("USUARIO"), {usuario, usuario}},
        {QStringLiteral("BASEDEDATOS"), {base, base}},
        {QStringLiteral("CAJA"), {QStringLiteral("0004 CAJA ANDEN"), QStringLiteral("0004 CAJA ANDEN")}},
        {QStringLiteral("VERSION"), {QStringLiteral("V.1.0.5"), QString()}},
        {QStringLiteral("FECHA"), {QStringLiteral("07/03/2024"), QString()}},
    };
    EXPECT_EQ(Foto(*barra), esperada);
}

TEST_P(MostrarEstado, LaClaveNoLlegaALaBarra) {
    auto p = Programa(QStringLiteral("1"));
    DataAccess& da = p->g().Datos();
    // A password carried inside the server and database names, as a
    // connection string would; the open connection is not touched.
    const QString clave = QStringLiteral("Zq9-secreta");
    // The password is set on DataAccess and is also embedded in the server, database and user
    // names and in the message.
    da.FijarPassword(clave);
    da.FijarServidor(QStringLiteral("Server=db1;Password=") + clave);
    da.FijarBaseDeDatos(QStringLiteral("corvan;pwd=") + clave);
    da.FijarUsuario(QStringLiteral("jperez ") + clave);
    auto barra = Barra();
    p->g().MostrarEstado(*barra, QStringLiteral("Conectando con ") + clave);

    // Every panel's text and tooltip is searched for the password.
    for (const auto& [texto, ayuda] : Foto(*barra)) {
        EXPECT_FALSE(texto.contains(clave)) << texto.toStdString();
        EXPECT_FALSE(ayuda.contains(clave)) << ayuda.toStdString();
    }
    // SERVER keeps the setting's name and replaces the value after "Password=" with four
    // asterisks.
    EXPECT_EQ(barra->Panel(QStringLiteral("SERVER"))->text(), QStringLiteral("Srv: Server=db1;Password=****"));
}

struct CasoPaneles {
    const char* nombre;
    QStringList claves;  // the bar's panels
};

}  // namespace

// A bar without some panels: the panels it has are written, and the cash
// desk is registered all the same.
TEST_P(MostrarEstado, UnPanelQueFaltaNoDetieneLosDemas) {
    // The cases range from a bar missing only SERVER to one with no panels at all. The cash desk
    // must be registered in every case.
    const std::vector<CasoPaneles> casos = {
        {"sin_server", {"MENSAJE", "USUARIO", "CAJA", "VERSION"}},
        {"sin_mensaje_ni_caja", {"SERVER", "BASEDEDATOS", "VERSION"}},
        {"solo_version", {"VERSION"}},
        {"ninguno", {}},
    };
    for (const CasoPaneles& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecutar(*otra_, QStringLiteral("DELETE FROM V_TA_CAJAS"));
        auto p = Programa(QStringLiteral("8"), {3, 1, 4});
        // A bar built empty and given only the case's panels, not the main set.
        BarraEstado barra;
        // AgregarPanel returns nullptr when it refuses a key, so ASSERT makes sure each panel
        // exists before MostrarEstado runs.
        for (const QString& clave : c.claves) ASSERT_NE(barra.AgregarPanel(clave), nullptr);
        p->g().MostrarEstado(barra, QStringLiteral("hola"));

        // "8" is stored as "0008" with description "CAJA 8", even when the bar has no CAJA panel.
        EXPECT_EQ(CajasRegistradas(*otra_), QStringList{QStringLiteral("0008=CAJA 8")});
        const QMap<QString, QString> esperados = {
            {QStringLiteral("MENSAJE"), QStringLiteral("hola")},
            {QStringLiteral("USUARIO"), QStringLiteral("Uid: ") + p->g().Datos().Usuario()},
            {QStringLiteral("SERVER"), QStringLiteral("Srv: ") + p->g().Datos().Servidor()},
            {QStringLiteral("BASEDEDATOS"), QStringLiteral("Db: ") + p->g().Datos().BaseDeDatos()},
            {QStringLiteral("CAJA"), QStringLiteral("8 ")},
            {QStringLiteral("VERSION"), QStringLiteral("V.3.1.4")},
        };
        // Each panel present must hold its usual text. A missing panel must not stop the others
        // from being written.
        for (const QString& clave : c.claves)
            EXPECT_EQ(barra.Panel(clave)->text(), esperados.value(clave)) << clave.toStdString();
        EXPECT_TRUE(p->operador().Dialogos().isEmpty());
    }
}

// Runs each MostrarEstado test once on SQLite and once on PostgreSQL. NombreBackend names each
// instance.
INSTANTIATE_TEST_SUITE_P(Motores, MostrarEstado, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// Without any database every step that needs one fails and is skipped: the
// bar is filled with what is known, no dialog is shown.
TEST(MostrarEstadoSinBase, LlenaLaBarraSinPreguntarNada) {
    // With no database, every step that needs one fails.
    ProgramaDePantalla p(nullptr, {1, 0, 5});
    std::unique_ptr<BarraEstado> barra(BarraEstado::Principal());
    p.g().MostrarEstado(*barra, QStringLiteral("sin base"));

    EXPECT_EQ(barra->Panel(QStringLiteral("MENSAJE"))->text(), QStringLiteral("sin base"));
    // SERVER keeps only its prefix, with no server name after it.
    EXPECT_EQ(barra->Panel(QStringLiteral("SERVER"))->text(), QStringLiteral("Srv: "));
    // With no database, the code "1" is shown followed by a blank, because no description can be
    // read.
    EXPECT_EQ(barra->Panel(QStringLiteral("CAJA"))->text(), QStringLiteral("1 "));
    // VERSION still comes from the program's version, which needs no database.
    EXPECT_EQ(barra->Panel(QStringLiteral("VERSION"))->text(), QStringLiteral("V.1.0.5"));
    EXPECT_TRUE(p.operador().Dialogos().isEmpty());
}

struct CasoVersion {
    const char* nombre;
    Version version;
    const char* texto;
};
void PrintTo(const CasoVersion& c, std::ostream* os) { *os << c.nombre; }

class VersionDelPrograma : public ::testing::TestWithParam<CasoVersion> {};

// Each part is printed as a plain integer after "V.", separated by dots, with no padding. For
// example, {12, 10, 0} gives "V.12.10.0", and zeros stay "0".
TEST_P(VersionDelPrograma, SeMuestraConEnterosSimples) {
    ProgramaDePantalla p(nullptr, GetParam().version);
    std::unique_ptr<BarraEstado> barra(BarraEstado::Principal());
    p.g().MostrarEstado(*barra, QString());
    EXPECT_EQ(barra->Panel(QStringLiteral("VERSION"))->text(), QString::fromUtf8(GetParam().texto));
}

INSTANTIATE_TEST_SUITE_P(Casos, VersionDelPrograma,
                         ::testing::Values(CasoVersion{"uno_cero_cinco", {1, 0, 5}, "V.1.0.5"},
                                           CasoVersion{"numeros_de_dos_cifras", {12, 10, 0}, "V.12.10.0"},
                                           CasoVersion{"todo_cero", {0, 0, 0}, "V.0.0.0"}),
                         [](const auto& info) { return std::string(info.param.nombre); });
