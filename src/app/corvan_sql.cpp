// corvan-sql: runs SQL Server-dialect statements through the program's data
// layer, with the same settings as the program, and prints what comes back.
//
//   corvan-sql [--servidor S] [--base B] [--usuario U] [--proveedor P] [SQL ...]
//
// Each argument is a batch; without arguments the batches are read from
// standard input, one per line ("GO" lines and blank lines separate nothing).
// A result prints as tab-separated lines: the field names, the field type
// codes, then the rows. A batch that fails prints the error collection
// (native number and description) on standard error and the tool exits 1.
// The password is read from the environment (CORVAN_PASSWORD), never from
// the command line, where other users of the machine could see it.

#include "DataAccess.h"
#include "OperadorGuionado.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace corvan;

namespace {

QString Celda(const Valor& v) {
    QString t = v.EsNulo() ? QStringLiteral("NULL") : v.ComoTexto();
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}

bool Correr(DataAccess& da, const QString& sql, QTextStream& out, QTextStream& err) {
    const QString limpio = sql.trimmed();
    if (limpio.isEmpty()) return true;
    Recordset rs;
    if (!da.AbrirConsulta(limpio, rs)) {
        const Errores& e = da.Conexion()->Errors();
        for (int i = 0; i < e.Count(); ++i)
            err << "Error " << e.Item(i).NativeError << ": " << e.Item(i).Description << '\n';
        err.flush();
        return false;
    }
    if (rs.Abierto()) {
        QStringList nombres, tipos;
        for (int i = 0; i < rs.CantidadCampos(); ++i) {
            nombres << rs.Fields(i)->Name();
            tipos << QString::number(rs.Fields(i)->Type());
        }
        out << nombres.join(QLatin1Char('\t')) << '\n' << tipos.join(QLatin1Char('\t')) << '\n';
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList fila;
            for (int i = 0; i < rs.CantidadCampos(); ++i) fila << Celda(rs[i]);
            out << fila.join(QLatin1Char('\t')) << '\n';
        }
    }
    out.flush();
    da.CerrarRecordset(rs);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    OperadorGuionado operador;  // nothing here may wait on a dialog
    DataAccess da(&operador, AjustesDatos::Leer(QCoreApplication::applicationDirPath()));
    QStringList lotes;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto valor = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--servidor")) da.FijarServidor(valor());
        else if (a == QLatin1String("--base")) da.FijarBaseDeDatos(valor());
        else if (a == QLatin1String("--usuario")) da.FijarUsuario(valor());
        else if (a == QLatin1String("--proveedor")) da.FijarProveedor(valor());
        else if (a == QLatin1String("--version")) {
            out << "corvan-sql " << CORVAN_VERSION << '\n';
            return 0;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << "uso: corvan-sql [--servidor S] [--base B] [--usuario U] [--proveedor SQLite|PostgreSQL] "
                   "[SQL ...] | --version\n  la clave se toma de CORVAN_PASSWORD; sin SQL se leen lotes de la entrada, "
                   "uno por línea\n";
            return 0;
        } else lotes << a;
    }
    da.FijarPassword(qEnvironmentVariable("CORVAN_PASSWORD"));
    da.Conectar(false, 3, QString(), true, true);
    if (!da.Conectado()) {
        err << "No se pudo conectar: " << da.UltimoError().Description << '\n';
        return 2;
    }
    bool ok = true;
    if (lotes.isEmpty()) {
        QTextStream in(stdin);
        QString linea;
        while (in.readLineInto(&linea)) {
            if (linea.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) continue;
            ok = Correr(da, linea, out, err) && ok;
        }
    } else {
        for (const QString& l : lotes) ok = Correr(da, l, out, err) && ok;
    }
    return ok ? 0 : 1;
}
