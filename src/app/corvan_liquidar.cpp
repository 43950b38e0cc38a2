// corvan-liquidar: month-end for every business unit from the command line.
//
//   corvan-liquidar --desde 01/11/2026 --hasta 30/11/2026 [--unidades 0001,0002 | --todas]
//                   [--grabar] [--pdf] [--carpeta DIR]
//                   [--servidor S] [--base B] [--usuario U] [--proveedor SQLite|PostgreSQL]
//
// Each unit gets its commissions recalculated and its vouchers listed as the
// settlement screen does; the table of units and figures goes to standard
// output. Without --grabar nothing is kept. With --grabar each unit that
// has vouchers is recorded as a settlement of its own, and its report
// workbook, then a summary workbook of all units, are written into the
// folder (the export folder when none is given); with --pdf also its
// statement as a PDF (a draft for each unit on a dry run). Progress and messages go to
// standard error. Exit status 0 only when every unit succeeded, 1 otherwise.
//
// The password comes from CORVAN_PASSWORD or, when that is not set and the
// input is a terminal, from a prompt; never from the command line, where
// other users of the machine could read it.

#include "LiquidacionMensual.h"
#include "ModGlobal.h"
#include "OperadorConsola.h"
#include "TiposAdo.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

using namespace corvan;

namespace {

const char kUso[] =
    "uso: corvan-liquidar --desde DD/MM/AAAA --hasta DD/MM/AAAA (--unidades U1,U2,... | --todas)\n"
    "                     [--grabar] [--pdf] [--carpeta CARPETA]\n"
    "                     [--servidor S] [--base B] [--usuario U] [--proveedor SQLite|PostgreSQL]\n"
    "  sin --grabar recalcula y lista cada unidad sin grabar nada;\n"
    "  con --grabar graba una liquidación por unidad con comprobantes y escribe sus libros en CARPETA.\n"
    "  con --pdf escribe además la constancia de cada liquidación en PDF (un borrador sin --grabar).\n"
    "  La clave se toma de CORVAN_PASSWORD o se pide en la terminal.\n";

void Error(const QString& texto) {
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Reads a line from the terminal without echoing it.
QString PedirClave(const QString& usuario) {
    std::fprintf(stderr, "Clave de %s: ", usuario.isEmpty() ? "la base" : usuario.toLocal8Bit().constData());
    std::fflush(stderr);
    termios antes{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &antes) == 0;
    if (terminal) {
        termios sinEco = antes;
        sinEco.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco);
    }
    QTextStream entrada(stdin);
    const QString clave = entrada.readLine();
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    std::fputc('\n', stderr);
    return clave;
}

// The workbooks' progress banner lives on an invisible platform here, and
// Qt's warnings about it (it cannot be raised, there is no runtime folder)
// say nothing to the person running the month-end: only Qt's critical
// messages reach the terminal.
void MensajesDeQt(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg) Error(texto);
}

}  // namespace

int main(int argc, char** argv) {
    // The report workbooks are written by the program's export, whose
    // progress banner is a window: it is drawn on no screen here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(MensajesDeQt);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvan-liquidar"));

    OperadorConsola operador(stderr);
    ModGlobal g(EntornoPrograma::DelProceso(), &operador);
    DataAccess& da = g.Datos();

    OpcionesLiquidacion o;
    bool conUnidades = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto valor = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        std::optional<QString> v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUso, stdout);
            return 0;
        } else if (a == QLatin1String("--grabar")) {
            o.grabar = true;
            continue;
        } else if (a == QLatin1String("--pdf")) {
            o.pdf = true;
            continue;
        } else if (a == QLatin1String("--todas")) {
            o.todas = true;
            continue;
        } else if (a.startsWith(QLatin1String("--")) && !(v = valor())) {
            Error(QStringLiteral("Falta el valor de %1.").arg(a));
            std::fputs(kUso, stderr);
            return 1;
        }
        if (a == QLatin1String("--desde")) o.desde = v->trimmed();
        else if (a == QLatin1String("--hasta")) o.hasta = v->trimmed();
        else if (a == QLatin1String("--unidades")) {
            conUnidades = true;
            for (const QString& u : v->split(QLatin1Char(','), Qt::SkipEmptyParts)) o.unidades << u.trimmed();
        } else if (a == QLatin1String("--carpeta")) o.carpeta = *v;
        else if (a == QLatin1String("--servidor")) da.FijarServidor(*v);
        else if (a == QLatin1String("--base")) da.FijarBaseDeDatos(*v);
        else if (a == QLatin1String("--usuario")) da.FijarUsuario(*v);
        else if (a == QLatin1String("--proveedor")) da.FijarProveedor(*v);
        else {
            Error(QStringLiteral("Argumento desconocido: %1").arg(a));
            std::fputs(kUso, stderr);
            return 1;
        }
    }
    if (o.desde.isEmpty() || o.hasta.isEmpty() || conUnidades == o.todas) {
        Error(QStringLiteral("Indique --desde, --hasta y una de --unidades o --todas."));
        std::fputs(kUso, stderr);
        return 1;
    }

    QString clave = qEnvironmentVariable("CORVAN_PASSWORD");
    if (!qEnvironmentVariableIsSet("CORVAN_PASSWORD") && ::isatty(STDIN_FILENO) == 1 &&
        da.Proveedor().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0)
        clave = PedirClave(da.Usuario());
    da.FijarPassword(clave);
    da.Conectar(false, 3, QString(), true, true);
    if (!da.Conectado()) {
        Error(g.FalloConexion());
        return 1;
    }
    // As the program's own start-up leaves the session.
    g.UsuarioLogeado = da.Usuario();
    da.Conexion()->SetCommandTimeout(g.TimeOut);
    da.Conexion()->SetIsolationLevel(ado::adXactReadUncommitted);

    LiquidacionMensual liquidacion(g, operador, stdout, stderr);
    return liquidacion.Correr(o);
}
