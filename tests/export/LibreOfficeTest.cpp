// A grid export opened by another spreadsheet program: LibreOffice, without a
// display, converts the workbook to CSV, which holds each cell as the program
// shows it.
#include "EscenaExportacion.h"
#include "LibroComoCsv.h"
#include "TablaDePrueba.h"

#include <gtest/gtest.h>


using namespace corvan;
using namespace corvan::prueba;

namespace {

// The first sheet's cells as LibreOffice shows them, row by row; test
// failure when the conversion fails.
QList<QStringList> ComoCsv(const QString& libro) {
    QString error;
    const QList<QStringList> filas = LibroComoCsv(QStringLiteral(CORVAN_SOFFICE), libro, &error);
    if (!error.isEmpty()) ADD_FAILURE() << error.toStdString();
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
        // Amounts are numbers in the money format, zero and negative ones too
        // (the spreadsheet shows them in its own locale).
        {QStringLiteral("RM 0001-00001234"), QStringLiteral("25/03/2021"), QStringLiteral("1,234.56"),
         QStringLiteral("Entrega en domicilio")},
        {QStringLiteral("FC 0001-00000077"), QStringLiteral("01/04/2021"), QStringLiteral("0.00"), QStringLiteral("-12.50")},
    };
    EXPECT_EQ(ComoCsv(ruta), esperado);
}

}  // namespace
