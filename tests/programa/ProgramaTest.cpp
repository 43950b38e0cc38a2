// The real `corvan` executable, run as a menu would run it, on Qt's
// offscreen platform: what it says when its database cannot be reached, that
// SIGTERM ends it even while a message box waits for an answer, that the
// password leaves the process list once read, and that "@Menu=PLANILLA"
// opens the datasheet on the statement file CORVAN_PLANILLA_SQL names.

#include "BaseDePrueba.h"
#include "ServidorPrueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace corvan::prueba;

namespace {

const QString kPrograma = QStringLiteral(CORVAN_PROGRAMA);

// An environment that keeps the program's files (settings, logs, lookup
// file) in `carpeta` and reaches the test server.
QProcessEnvironment Entorno(const QString& carpeta) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("HOME"), carpeta);
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(carpeta).filePath(QStringLiteral("config")));
    e.insert(QStringLiteral("XDG_DATA_HOME"), QDir(carpeta).filePath(QStringLiteral("datos-usuario")));
    e.insert(QStringLiteral("TMPDIR"), carpeta);
    for (const char* v : {"temp", "tmp", "CORVAN_PASSWORD", "CORVAN_BASE", "PGPASSWORD", "PGHOST", "PGDATABASE"})
        e.remove(QString::fromLatin1(v));
    if (const auto s = ServidorDePrueba()) e.insert(QStringLiteral("PGPORT"), QString::number(s->puerto));
    return e;
}

struct Salida {
    int codigo = -1;
    bool termino = false;
    QStringList lineasError;  // standard error, one entry per non-empty line
};

Salida Correr(const QProcessEnvironment& entorno, const QStringList& argumentos) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(kPrograma, argumentos);
    Salida s;
    s.termino = p.waitForFinished(60000);
    if (!s.termino) p.kill(), p.waitForFinished();
    s.codigo = p.exitCode();
    for (const QString& l : QString::fromLocal8Bit(p.readAllStandardError()).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) s.lineasError << l;
    return s;
}

// A loopback port nothing listens on.
int PuertoCerrado() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    int puerto = 1;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) == 0)
        puerto = ntohs(a.sin_port);
    ::close(s);
    return puerto;
}

struct CasoFallo {
    const char* nombre;
    bool postgres;
    const char* causa;  // what the line must name
};

const CasoFallo kCasosFallo[] = {
    {"contrasena_equivocada", true, "El usuario o la contraseña no son válidos"},
    {"base_desconocida", true, "no existe"},
    {"puerto_cerrado", true, "no responde"},
    {"servidor_desconocido", true, "No se encuentra el servidor"},
    {"carpeta_de_datos_inexistente", false, "no existe la carpeta de datos"},
};

class FalloAlIniciar : public ::testing::TestWithParam<CasoFallo> {};

TEST_P(FalloAlIniciar, UnaLineaEnEspanolSinLaClaveYCodigoUno) {
    const CasoFallo& c = GetParam();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QProcessEnvironment e = Entorno(carpeta.path());
    const QString clave = QStringLiteral("Equivocada-4471");
    QString servidor = QStringLiteral("(local)");
    QString base = QStringLiteral("CORVAN");
    QString usuario = QStringLiteral("SA");
    QString password = clave;
    const QString nombre = QString::fromLatin1(c.nombre);
    if (c.postgres) {
        const auto s = ServidorDePrueba();
        ASSERT_TRUE(s);
        e.insert(QStringLiteral("CORVAN_PROVEEDOR"), QStringLiteral("PostgreSQL"));
        servidor = s->host;
        base = QStringLiteral("postgres");
        usuario = s->usuario;
        if (nombre == QLatin1String("base_desconocida")) base = QStringLiteral("no_existe_base_4471");
        if (nombre == QLatin1String("puerto_cerrado")) e.insert(QStringLiteral("PGPORT"), QString::number(PuertoCerrado()));
        if (nombre == QLatin1String("servidor_desconocido")) servidor = QStringLiteral("servidor-inexistente.invalid");
        if (nombre != QLatin1String("contrasena_equivocada")) {
            // The right password, through the environment: the failure is
            // elsewhere, and the line must not show it either.
            password.clear();
            e.insert(QStringLiteral("CORVAN_PASSWORD"), s->password);
        }
    } else {
        e.insert(QStringLiteral("CORVAN_DATOS"), QDir(carpeta.path()).filePath(QStringLiteral("no/existe")));
    }
    const QString linea = QStringLiteral("@Server=%1;@DbName=%2;@Usuario=%3;@Password=%4;@Caja=1;")
                              .arg(servidor, base, usuario, password);
    const Salida s = Correr(e, {linea});
    ASSERT_TRUE(s.termino);
    EXPECT_EQ(s.codigo, 1);
    QStringList avisos;
    for (const QString& l : s.lineasError)
        if (l.startsWith(QStringLiteral("No se pudo conectar con la base de datos "))) avisos << l;
    ASSERT_EQ(avisos.size(), 1) << s.lineasError.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("No se pudo conectar con la base de datos %1: ").arg(base)))
        << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains(QString::fromUtf8(c.causa))) << avisos[0].toStdString();
    const QString secreto = e.value(QStringLiteral("CORVAN_PASSWORD"), clave);
    for (const QString& l : s.lineasError) EXPECT_FALSE(l.contains(secreto)) << l.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programa, FalloAlIniciar, ::testing::ValuesIn(kCasosFallo),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Without the statistics database start-up shows its error dialog and waits
// for the operator; SIGTERM must still end the program, which logs the
// dialog as aborted.
TEST(TerminarConSenal, SigtermCierraAunqueHayaUnCuadroDeMensajeAbierto) {
    BaseDePrueba base(Backend::SQLite);
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QProcessEnvironment e = Entorno(carpeta.path());
    e.insert(QStringLiteral("CORVAN_PROVEEDOR"), QStringLiteral("SQLite"));
    e.insert(QStringLiteral("CORVAN_DATOS"), base.Ajustes().carpetaDatos);
    QProcess p;
    p.setProcessEnvironment(e);
    // A password holding ";" is read only up to it, but none of it may stay
    // in the process list.
    const QString clave = QStringLiteral("Clave-Sigterm;91=Zq'Ñ!");
    p.start(kPrograma, {QStringLiteral("@Server=(local);@DbName=%1;@Usuario=SA;@Password=%2;@Caja=1;")
                            .arg(base.NombreBase(), clave)});
    ASSERT_TRUE(p.waitForStarted());
    // The error log is opened just before the dialog shows.
    const QString log = QDir(carpeta.path()).filePath(QStringLiteral("TQERR.LOG"));
    for (int i = 0; i < 600 && !QFileInfo::exists(log) && p.state() == QProcess::Running; ++i) QThread::msleep(100);
    ASSERT_TRUE(QFileInfo::exists(log)) << p.readAllStandardError().toStdString();
    QThread::msleep(500);
    ASSERT_EQ(p.state(), QProcess::Running) << "the dialog waits for an answer";
    // Once read, the password is gone from the process list.
    QFile lineaProceso(QStringLiteral("/proc/%1/cmdline").arg(p.processId()));
    ASSERT_TRUE(lineaProceso.open(QIODevice::ReadOnly));
    const QByteArray argumentos = lineaProceso.readAll();
    EXPECT_TRUE(argumentos.contains(";@Password=***********************;@Caja=1;")) << argumentos.toStdString();
    for (const char* parte : {"Clave-Sigterm", "91=Zq"})
        EXPECT_FALSE(argumentos.contains(parte)) << argumentos.toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000)) << "SIGTERM did not end the program";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Abortar"));
}

// "@Menu=PLANILLA": a statement file without its key line is refused with
// a Spanish line and code 1; with a good one the program stays up (the
// datasheet's own content is the widget tests' business) until SIGTERM,
// which ends it with code 0 and nothing in the error log.
TEST(MenuPlanilla, AbreLaPlanillaDelArchivoORechazaElArchivo) {
    BaseDePrueba base(Backend::SQLite);
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QProcessEnvironment e = Entorno(carpeta.path());
    e.insert(QStringLiteral("CORVAN_PROVEEDOR"), QStringLiteral("SQLite"));
    e.insert(QStringLiteral("CORVAN_DATOS"), base.Ajustes().carpetaDatos);
    e.insert(QStringLiteral("CORVAN_ESTADISTICAS_BASE"), base.NombreBase());
    const QString linea =
        QStringLiteral("@Server=(local);@DbName=%1;@Usuario=SA;@Caja=1;@Menu=PLANILLA;").arg(base.NombreBase());
    auto archivo = [&](const char* nombre, const QByteArray& contenido) {
        const QString ruta = QDir(carpeta.path()).filePath(QString::fromLatin1(nombre));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return ruta;
    };

    // A file the datasheet cannot show is refused with its reason, and
    // nothing it holds is run.
    auto unidades = [&] {
        auto da = base.Conectar();
        corvan::Recordset rs;
        EXPECT_TRUE(da && da->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO"), rs));
        return rs.Eof() ? -1LL : rs[0].ComoEntero();
    };
    const qint64 antes = unidades();
    const struct {
        const char* archivo;
        QByteArray contenido;
        const char* motivo;
    } malas[] = {
        {"sin_clave.sql", "SELECT * FROM V_TA_UNIDADNEGOCIO\n", "debe ser \"-- clave: <columna>\""},
        {"borra.sql", "-- clave: CODIGO\nDELETE FROM V_TA_UNIDADNEGOCIO\n", "empieza con \"DELETE\""},
        {"lee_y_borra.sql", "-- clave: CODIGO\nSELECT CODIGO FROM V_TA_UNIDADNEGOCIO; DELETE FROM V_TA_UNIDADNEGOCIO\n",
         "tiene 2 sentencias"},
    };
    for (const auto& m : malas) {
        SCOPED_TRACE(m.archivo);
        e.insert(QStringLiteral("CORVAN_PLANILLA_SQL"), archivo(m.archivo, m.contenido));
        const Salida mala = Correr(e, {linea});
        ASSERT_TRUE(mala.termino);
        EXPECT_EQ(mala.codigo, 1);
        EXPECT_TRUE(mala.lineasError.join('\n').contains(QString::fromUtf8(m.motivo)))
            << mala.lineasError.join('\n').toStdString();
    }
    EXPECT_EQ(unidades(), antes);

    e.insert(QStringLiteral("CORVAN_PLANILLA_SQL"),
             archivo("buena.sql", "-- clave: CODIGO\nSELECT CODIGO, DESCRIPCION\n  FROM V_TA_UNIDADNEGOCIO\n"));
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(kPrograma, {linea});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(3000);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000)) << "SIGTERM did not end the program";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(carpeta.path()).filePath(QStringLiteral("TQERR.LOG"))));
}

}  // namespace
