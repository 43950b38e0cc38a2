/*
 * Turns a workbook into rows of strings by running LibreOffice headless to convert it to CSV in a
 * temporary folder, then splitting each non-empty line with CamposCsv. Failures return an empty
 * list and set *error.
 */
#include "LibroComoCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace corvan::prueba {

QStringList CamposCsv(const QString& linea) {
    QStringList r;
    QString campo;
    bool entreComillas = false;
    for (int i = 0; i < linea.size(); ++i) {
        const QChar c = linea.at(i);
        if (entreComillas) {
            // Inside quotes a doubled quote gives one quote: a,"b,""c""",d yields a, b,"c" and d.
            if (c == QLatin1Char('"') && i + 1 < linea.size() && linea.at(i + 1) == QLatin1Char('"')) campo += linea.at(++i);
            else if (c == QLatin1Char('"')) entreComillas = false;
            else campo += c;
        } else if (c == QLatin1Char('"')) {
            entreComillas = true;
        } else if (c == QLatin1Char(',')) {
            r << campo;
            campo.clear();
        } else {
            campo += c;
        }
    }
    // The last field is always appended, so "a," yields "a" and an empty field.
    r << campo;
    return r;
}

QList<QStringList> LibroComoCsv(const QString& soffice, const QString& libro, QString* error) {
    // A missing or non-executable soffice is reported before any process starts.
    if (!QFileInfo(soffice).isExecutable()) {
        *error = QStringLiteral("LibreOffice (soffice) was not found when the tests were configured: ") + soffice;
        return {};
    }
    QTemporaryDir salida;
    QProcess p;
    // A private profile, so that parallel conversions do not share one.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + salida.path() + QStringLiteral("/perfil"),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"),
                      salida.path(), libro});
    // The conversion gets 120 seconds; a timeout or any non-zero exit code counts as failure.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *error = QStringLiteral("soffice failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    // The output keeps the workbook's base name with a .csv extension.
    QFile csv(QDir(salida.path()).filePath(QFileInfo(libro).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no CSV written: ") + QString::fromUtf8(p.readAllStandardOutput());
        return {};
    }
    QList<QStringList> filas;
    for (QString linea : QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'))) {
        // CR is removed so CRLF and LF line ends parse the same.
        linea.remove(QLatin1Char('\r'));
        if (!linea.isEmpty()) filas << CamposCsv(linea);
    }
    return filas;
}

}  // namespace corvan::prueba
