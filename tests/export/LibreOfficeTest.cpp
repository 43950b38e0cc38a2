// A grid export opened by another spreadsheet program: LibreOffice, without a
// display, converts the workbook to CSV, which holds each cell as the program
// shows it.
#include "EscenaExportacion.h"
#include "TablaDePrueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// One CSV line's fields; quoted fields lose their quotes ("" is a quote).
QStringList Campos(const QString& linea) {
    QStringList r;
    QString campo;
    bool entreComillas = false;
    for (int i = 0; i < linea.size(); ++i) {
        const QChar c = linea.at(i);
        if (entreComillas) {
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
    r << campo;
    return r;
}

// The first sheet's cells as LibreOffice shows them, row by row; test
// failure when the conversion fails.
QList<QStringList> ComoCsv(const QString& libro) {
    const QString soffice = QStringLiteral(CORVAN_SOFFICE);
    if (!QFileInfo(soffice).isExecutable()) {
        ADD_FAILURE() << "LibreOffice (soffice) was not found when the tests were configured: " << soffice.toStdString();
        return {};
    }
    QTemporaryDir salida;
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + salida.path() + QStringLiteral("/perfil"),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"),
                      salida.path(), libro});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "soffice failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    QFile csv(QDir(salida.path()).filePath(QFileInfo(libro).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no CSV written: " << p.readAllStandardOutput().toStdString();
        return {};
    }
    QList<QStringList> filas;
    for (QString linea : QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'))) {
        linea.remove(QLatin1Char('\r'));
        if (!linea.isEmpty()) filas << Campos(linea);
    }
    return filas;
}

TEST(LibreOffice, LaGrillaExportadaSeVeIgualEnOtraPlanilla) {
    EscenaExportacion e;
    TablaDePrueba grilla({QString(), QStringLiteral("Comprobante"), QStringLiteral("Fecha"), QStringLiteral("Neto"),
                          QStringLiteral("Oculta"), QStringLiteral("Observación")},
                         {0, 1500, 1200, 1200, 40, 2000});
    grilla.Fila({QStringLiteral("1"), QStringLiteral("RM 0001-00001234"), QStringLiteral("25/03/2021"),
                 QStringLiteral("1234,56"), QStringLiteral("x"), QStringLiteral("Entrega en domicilio")})
        .Fila({QStringLiteral("2"), QStringLiteral("FC 0001-00000077"), QStringLiteral("1/4/2021"),
               QStringLiteral("0,00"), QStringLiteral("x"), QStringLiteral("-12,50")});
    const QString ruta = e.exportar().ExportarGrilla(grilla, false, QStringLiteral("0001 CASA CENTRAL"),
                                                     QStringLiteral("Liquidación de Comisiones"));
    ASSERT_FALSE(ruta.isEmpty());
    const QList<QStringList> esperado = {
        {QString(), QStringLiteral("0001 CASA CENTRAL"), QString(), QStringLiteral("07/03")},
        {QStringLiteral("Liquidación de Comisiones"), QString(), QString(), QString()},
        {QStringLiteral("Comprobante"), QStringLiteral("Fecha"), QStringLiteral("Neto"), QStringLiteral("Observación")},
        {QStringLiteral("RM 0001-00001234"), QStringLiteral("25/03/2021"), QStringLiteral("1234.56"),
         QStringLiteral("Entrega en domicilio")},
        {QStringLiteral("FC 0001-00000077"), QStringLiteral("01/04/2021"), QStringLiteral("0,00"), QStringLiteral("-12,50")},
    };
    EXPECT_EQ(ComoCsv(ruta), esperado);
}

}  // namespace
