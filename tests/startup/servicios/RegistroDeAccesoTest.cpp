// The access log on both engines: the entry row with its menu task, the
// identity of this run's row, and the exit time written on that row only.
#include "ProgramaDePrueba.h"

#include <gtest/gtest.h>

using namespace corvan;
using namespace corvan::prueba;

namespace {

class RegistroDeAcceso : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        // otra_ is a second connection. It seeds data and reads results apart from the program's
        // own connection.
        otra_ = base_->Conectar();
        ASSERT_TRUE(otra_->Conectado());
        // Menu rows pair a key with a process path, and task rows grant a user a menu key. M1 and
        // M4 name corvan.exe exactly, while M3's process only contains that name, and M2 belongs
        // to another program.
        for (const char* sql : {
                 "INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) "
                 "VALUES ('M1', 'suite/corvan.exe', 'Liquidacion de agencias')",
                 "INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('M2', 'suite/otro.exe', 'Otra cosa')",
                 "INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('M3', 'suite/corvan2.exe', 'Corvan nueva')",
                 "INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('M4', 'suite/corvan.exe', 'Tarea de O''Brien')",
                 "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('jperez', 'M1')",
                 "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('mgomez', 'M2')",
                 "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('lruiz', 'M3')",
                 "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('o''brien', 'M4')",
                 "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('SA', 'M1')",
                 "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('NÚÑEZ', 'M3')",
             })
            Ejecutar(*otra_, QString::fromUtf8(sql));
    }

    // A run of the program, connected, with the given login and machine.
    std::unique_ptr<ProgramaDePrueba> Programa(const QString& login, const QString& nombre = QStringLiteral("corvan"),
                                               const QString& maquina = QStringLiteral("  pc-07 ")) {
        auto p = std::make_unique<ProgramaDePrueba>(base_.get(), nombre);
        p->Conectar();
        // The login as the data layer reports it; the connection itself
        // stays the test database's.
        p->g().Datos().FijarUsuario(login);
        // A machine name with blanks and lower case lets the stored, trimmed upper-case value be
        // checked.
        p->g().Sistema().FijarNombreMaquina(maquina);
        return p;
    }

    // Reads one column of the CONTROL_ACCESO row with the given id through the second connection.
    Valor Columna(const QString& columna, long id) {
        return Leer(*otra_, QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM CONTROL_ACCESO WHERE ID = ") +
                                QString::number(id));
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> otra_;
};

struct CasoIngreso {
    const char* nombre;
    const char* programa;
    const char* login;  // "{base}": the database name in another case
    const char* usuario;
    const char* formulario;
    const char* tarea;
};

TEST_P(RegistroDeAcceso, LaFilaDeIngresoConSuTarea) {
    // USUARIO is the login in upper case without quotes. TAREA is the upper-cased name of the
    // granted menu whose process contains this program's name, and it is empty when none matches.
    // It is "MENU PRINCIPAL" for program zl914vk. When the login equals the database name, or is
    // the supervisor login written exactly, TAREA is the form name.
    const std::vector<CasoIngreso> casos = {
        {"tarea_concedida", "corvan", "jperez", "JPEREZ", "CORVAN", "LIQUIDACION DE AGENCIAS"},
        {"proceso_que_contiene_el_nombre", "corvan", "lruiz", "LRUIZ", "CORVAN", "CORVAN NUEVA"},
        {"usuario_con_comilla", "corvan", "o'brien", "OBRIEN", "CORVAN", "TAREA DE OBRIEN"},
        // The user is looked up as SQL Server compares: case ignored for
        // every letter, accents kept, the trailing blank ignored.
        {"login_en_minusculas", "corvan", "sa", "SA", "CORVAN", "LIQUIDACION DE AGENCIAS"},
        {"login_en_mayusculas", "corvan", "JPEREZ", "JPEREZ", "CORVAN", "LIQUIDACION DE AGENCIAS"},
        {"login_con_acentos_en_minusculas", "corvan", "núñez", "NÚÑEZ", "CORVAN", "CORVAN NUEVA"},
        {"login_sin_los_acentos_no", "corvan", "nunez", "NUNEZ", "CORVAN", ""},
        {"tarea_de_otro_programa_no_cuenta", "corvan", "mgomez", "MGOMEZ", "CORVAN", ""},
        {"menu_principal", "zl914vk", "mgomez", "MGOMEZ", "ZL914VK", "MENU PRINCIPAL"},
        {"login_igual_a_la_base", "corvan", "{base}", nullptr, "CORVAN", "CORVAN"},
        {"supervisor", "corvan", "SUPERVISOR TARQUEL MC", "SUPERVISOR TARQUEL MC", "CORVAN", "CORVAN"},
        {"supervisor_escrito_de_otra_forma_no", "corvan", "supervisor tarquel mc", "SUPERVISOR TARQUEL MC", "CORVAN",
         ""},
    };
    for (const CasoIngreso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString base = base_->NombreBase();
        // Flips the whole name to the opposite case, lower when it is already all upper case, so
        // the login differs from the name only in case.
        const QString login = QString::fromUtf8(c.login) == QLatin1String("{base}")
                                  ? (base == base.toUpper() ? base.toLower() : base.toUpper())
                                  : QString::fromUtf8(c.login);
        auto p = Programa(login, QString::fromUtf8(c.programa));
        p->g().RegistrarIngreso();

        // RegistrarIngreso sets IdAcceso to the id of the row it inserted, so a positive value
        // shows the row was written.
        const long id = p->g().IdAcceso;
        ASSERT_GT(id, 0);
        // UsuarioLogeado keeps the login exactly as given, quotes included.
        EXPECT_EQ(p->g().UsuarioLogeado, login);
        // MAQUINA is trimmed and upper-cased, so "  pc-07 " becomes PC-07.
        EXPECT_EQ(Columna(QStringLiteral("MAQUINA"), id).ComoTexto(), QStringLiteral("PC-07"));
        EXPECT_EQ(Columna(QStringLiteral("USUARIO"), id).ComoTexto(),
                  c.usuario ? QString::fromUtf8(c.usuario) : login.toUpper());
        EXPECT_EQ(Columna(QStringLiteral("FORMULARIO"), id).ComoTexto(), QString::fromUtf8(c.formulario));
        EXPECT_EQ(FormKit::NoNulo(Columna(QStringLiteral("TAREA"), id)), QString::fromUtf8(c.tarea));
        EXPECT_EQ(Columna(QStringLiteral("INGRESO"), id).ComoFechaHora(),
                  FechaHoraNaive(QDate(2024, 3, 7), QTime(14, 5)));
        // EGRESO stays NULL until RegistrarEgreso runs.
        EXPECT_TRUE(Columna(QStringLiteral("EGRESO"), id).EsNulo());
        QString sinComillas = login;
        sinComillas.remove(QLatin1Char('\''));
        // NOMBREUSUARIO keeps the login's case but drops its quotes.
        EXPECT_EQ(Columna(QStringLiteral("NOMBREUSUARIO"), id).ComoTexto(), sinComillas);
        EXPECT_TRUE(p->operador().Dialogos().isEmpty());
    }
}

TEST_P(RegistroDeAcceso, IdAccesoEsLaFilaQueEstaCorridaInserto) {
    // Three rows from another machine come first, so the rows under test are not the first ids in
    // the table.
    for (int i = 0; i < 3; ++i)
        Ejecutar(*otra_, QStringLiteral("INSERT INTO CONTROL_ACCESO (MAQUINA, USUARIO) VALUES ('OTRA', 'X')"));
    auto p1 = Programa(QStringLiteral("jperez"));
    p1->g().RegistrarIngreso();
    auto p2 = Programa(QStringLiteral("jperez"), QStringLiteral("corvan"), QStringLiteral("pc-08"));
    p2->g().RegistrarIngreso();

    EXPECT_EQ(Columna(QStringLiteral("MAQUINA"), p1->g().IdAcceso).ComoTexto(), QStringLiteral("PC-07"));
    EXPECT_EQ(Columna(QStringLiteral("MAQUINA"), p2->g().IdAcceso).ComoTexto(), QStringLiteral("PC-08"));
    // p2 registered last, so its row holds the highest id.
    EXPECT_EQ(p2->g().IdAcceso, Leer(*otra_, QStringLiteral("SELECT MAX(ID) FROM CONTROL_ACCESO")).ComoEntero());
    // The 3 seeded rows plus one row per run give 5.
    EXPECT_EQ(Leer(*otra_, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")).ComoEntero(), 5);
}

TEST_P(RegistroDeAcceso, LaSalidaSeEscribeSoloEnLaFilaDeEstaCorrida) {
    Ejecutar(*otra_, QStringLiteral("INSERT INTO CONTROL_ACCESO (MAQUINA, USUARIO) VALUES ('OTRA', 'X')"));
    auto p1 = Programa(QStringLiteral("jperez"));
    p1->g().RegistrarIngreso();
    auto p2 = Programa(QStringLiteral("mgomez"), QStringLiteral("corvan"), QStringLiteral("pc-08"));
    p2->g().RegistrarIngreso();

    // Only p1's clock moves. Seconds are dropped, so 18:30:41 is stored as 18:30.
    p1->FijarAhora(FechaHoraNaive(QDate(2024, 3, 7), QTime(18, 30, 41)));
    p1->g().RegistrarEgreso();
    const QDateTime salida = FechaHoraNaive(QDate(2024, 3, 7), QTime(18, 30));
    EXPECT_EQ(Columna(QStringLiteral("EGRESO"), p1->g().IdAcceso).ComoFechaHora(), salida);
    // Of the three rows, only p1's got an exit time, which leaves 2 with EGRESO NULL.
    EXPECT_EQ(Leer(*otra_, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NULL")).ComoEntero(), 2);

    // A second exit finds EGRESO already set and changes nothing.
    p1->FijarAhora(FechaHoraNaive(QDate(2024, 3, 8), QTime(9, 0)));
    p1->g().RegistrarEgreso();
    EXPECT_EQ(Columna(QStringLiteral("EGRESO"), p1->g().IdAcceso).ComoFechaHora(), salida);
    EXPECT_TRUE(p1->operador().Dialogos().isEmpty());

    // A run whose entry was never written (IdAcceso 0) touches no row.
    auto p3 = Programa(QStringLiteral("jperez"));
    // p3 never called RegistrarIngreso, so its IdAcceso is 0.
    p3->g().RegistrarEgreso();
    EXPECT_EQ(Leer(*otra_, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NULL")).ComoEntero(), 2);
}

TEST_P(RegistroDeAcceso, CerrarSesionEscribeLaSalidaYCierraAmbasConexiones) {
    auto p = Programa(QStringLiteral("jperez"));
    // A template supplies the credentials for the statistics connection, which is opened the same
    // way as the main one.
    const auto plantilla = base_->Nuevo();
    DataAccess& est = p->g().Estadisticas();
    est.FijarServidor(plantilla->Servidor());
    est.FijarBaseDeDatos(plantilla->BaseDeDatos());
    est.FijarUsuario(plantilla->Usuario());
    est.FijarPassword(plantilla->Password());
    ASSERT_TRUE(est.Conectar(false));
    p->g().RegistrarIngreso();

    // CerrarSesion writes the exit time on this run's row and disconnects both the main and the
    // statistics connections.
    p->g().CerrarSesion();
    EXPECT_FALSE(p->g().Datos().Conectado());
    EXPECT_FALSE(est.Conectado());
    EXPECT_EQ(Columna(QStringLiteral("EGRESO"), p->g().IdAcceso).ComoFechaHora(),
              FechaHoraNaive(QDate(2024, 3, 7), QTime(14, 5)));
}

TEST_P(RegistroDeAcceso, UnaSalidaQueFallaLoDiceSinTitulo) {
    auto p = Programa(QStringLiteral("jperez"));
    p->g().RegistrarIngreso();
    // Disconnecting makes the exit update fail.
    p->g().Datos().Desconectar();
    p->g().RegistrarEgreso();
    ASSERT_EQ(p->operador().Dialogos().size(), 1);
    const auto& d = p->operador().Dialogos().front();
    EXPECT_TRUE(d.titulo.isEmpty());
    EXPECT_FALSE(d.texto.isEmpty());
    // The failure shows one dialog with only an Aceptar button and an empty title.
    EXPECT_EQ(d.botones, BotonesMensaje::Aceptar);
}

TEST_P(RegistroDeAcceso, UnIngresoQueNoSePuedeGrabarSoloLoAvisaElScript) {
    // Without CONTROL_ACCESO the entry insert fails.
    Ejecutar(*otra_, QStringLiteral("DROP TABLE CONTROL_ACCESO"));
    auto p = Programa(QStringLiteral("jperez"));
    p->g().RegistrarIngreso();
    // IdAcceso stays 0, the value under which a later RegistrarEgreso touches no row.
    EXPECT_EQ(p->g().IdAcceso, 0);
    ASSERT_EQ(p->operador().Dialogos().size(), 1);
    // The single dialog carries the script's title, and the failure is also recorded as one
    // AUX_ERR row.
    EXPECT_EQ(p->operador().Dialogos().front().titulo, QStringLiteral("Aviso al Operador!"));
    EXPECT_EQ(Leer(*otra_, QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).ComoEntero(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, RegistroDeAcceso, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
