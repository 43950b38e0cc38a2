// The grid export, checked on the workbook as openpyxl reads it back.
#include "EscenaExportacion.h"
#include "TablaDePrueba.h"

#include "Dll_Display.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Header fill, header font and title font colors, in the ARGB form openpyxl reports.
const QString kAzul = QStringLiteral("FF0000FF");
const QString kBlanco = QStringLiteral("FFFFFFFF");
const QString kRojo = QStringLiteral("FFFF0000");
// Title date expected from the test program's server clock, whose time also shows as 140509 in
// file names.
const QString kHoyServidor = QStringLiteral("fecha:2024-03-07 00:00:00");  // ProgramaDePrueba's clock

// ---- Title block and header row ----------------------------------------------

struct CasoTitulos {
    // Expected layout: the title row and subtitle row, 0 when absent, then the header row after
    // whatever is present.
    const char* nombre;
    const char* titulo;
    const char* subtitulo;
    int filaTitulo;     // 0: none
    int filaSubtitulo;  // 0: none
    int filaEncabezado;
};
// gtest prints a failing case by its label.
void PrintTo(const CasoTitulos& c, std::ostream* os) { *os << c.nombre; }

class TitulosDeGrilla : public ::testing::TestWithParam<CasoTitulos> {};

TEST_P(TitulosDeGrilla, TituloSubtituloEncabezadoYDatosEnSusFilas) {
    const CasoTitulos& c = GetParam();
    EscenaExportacion e;
    TablaDePrueba grilla({QStringLiteral("Codigo"), QStringLiteral("Fecha"), QStringLiteral("Importe")},
                         {1500, 900, 1200});
    // Grid text is parsed: "25/03/2021" becomes a date and "10,5" the number 10.5, read with a
    // decimal comma.
    grilla.Fila({QStringLiteral("A1"), QStringLiteral("25/03/2021"), QStringLiteral("10,5")});

    const QString ruta = e.exportar().ExportarGrilla(grilla, false, QString::fromUtf8(c.titulo),
                                                     QString::fromUtf8(c.subtitulo));
    ASSERT_FALSE(ruta.isEmpty());
    // FilaEncabezado is read off the exporter after the call; it must equal the header's sheet
    // row.
    EXPECT_EQ(e.exportar().FilaEncabezado, c.filaEncabezado);
    const LibroLeido libro = LibroLeido::Leer(ruta);
    ASSERT_TRUE(libro.Leido());
    // The workbook holds two sheets, Hoja1 and Hoja2, in each layout.
    EXPECT_EQ(libro.Hojas(), QStringList({QStringLiteral("Hoja1"), QStringLiteral("Hoja2")}));

    // Rows above the header hold only the title (A empty, B the text, C the server date) or the
    // subtitle in A; a row with neither is empty.
    for (int fila = 1; fila < c.filaEncabezado; ++fila) {
        QStringList esperada;
        if (fila == c.filaTitulo)
            esperada = {QString(), QStringLiteral("texto:") + QString::fromUtf8(c.titulo), kHoyServidor};
        else if (fila == c.filaSubtitulo)
            esperada = {QStringLiteral("texto:") + QString::fromUtf8(c.subtitulo)};
        EXPECT_EQ(libro.Fila(fila), esperada) << "row " << fila;
    }
    // Title text is bold, size 16 and red; its date cell uses the short "dd/mm" format at the same
    // size.
    if (c.filaTitulo) {
        const auto t = libro.Celda(c.filaTitulo, 2);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->negrita);
        EXPECT_EQ(t->tamano, 16);
        EXPECT_EQ(t->color, kRojo);
        EXPECT_EQ(libro.Celda(c.filaTitulo, 3)->formato, QStringLiteral("dd/mm"));
        EXPECT_EQ(libro.Celda(c.filaTitulo, 3)->tamano, 16);
    }
    if (c.filaSubtitulo) {
        EXPECT_EQ(libro.Celda(c.filaSubtitulo, 1)->tamano, 16);
        EXPECT_EQ(libro.Celda(c.filaSubtitulo, 1)->color, kRojo);
    }

    EXPECT_EQ(libro.Fila(c.filaEncabezado),
              QStringList({QStringLiteral("texto:Codigo"), QStringLiteral("texto:Fecha"), QStringLiteral("texto:Importe")}));
    // Every header cell: bold, size 11, white on blue, with thin borders on all four sides.
    for (int col = 1; col <= 3; ++col) {
        const auto h = libro.Celda(c.filaEncabezado, col);
        ASSERT_TRUE(h);
        EXPECT_TRUE(h->negrita);
        EXPECT_EQ(h->tamano, 11);
        EXPECT_EQ(h->color, kBlanco);
        EXPECT_EQ(h->relleno, kAzul);
        EXPECT_EQ(h->borde, QStringLiteral("thin,thin,thin,thin"));
    }
    EXPECT_EQ(libro.Fila(c.filaEncabezado + 1),
              QStringList({QStringLiteral("texto:A1"), QStringLiteral("fecha:2021-03-25 00:00:00"),
                           QStringLiteral("numero:10.5")}));
    EXPECT_EQ(libro.Celda(c.filaEncabezado + 1, 1)->tamano, 11);
    // Records carry no fill whatever their row, even on odd row 3 in solo_titulo and
    // solo_subtitulo.
    EXPECT_EQ(libro.Celda(c.filaEncabezado + 1, 1)->relleno, QString());
    EXPECT_EQ(libro.UltimaFila(), c.filaEncabezado + 1);
}

// Layouts: nothing above the header, title only, subtitle only, or both, moving the header to row
// 1, 2, 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Casos, TitulosDeGrilla,
    ::testing::Values(CasoTitulos{"sin_titulos", "", "", 0, 0, 1},
                      CasoTitulos{"solo_titulo", "0001 CASA CENTRAL", "", 1, 0, 2},
                      CasoTitulos{"solo_subtitulo", "", "Liquidación de Comisiones", 0, 1, 2},
                      CasoTitulos{"titulo_y_subtitulo", "0001 CASA CENTRAL", "Liquidación de Comisiones", 1, 2, 3}),
    [](const auto& info) { return std::string(info.param.nombre); });

// With one or two columns the title and the date must not cover each other.
TEST(TituloDeGrillaAngosta, TituloYFechaEnCeldasDistintas) {
    // With one or two columns the title is in A and the date in B, beside it, instead of B and C
    // as in wider grids.
    for (const int columnas : {1, 2}) {
        SCOPED_TRACE(columnas);
        EscenaExportacion e;
        TablaDePrueba grilla(QStringList(columnas, QStringLiteral("H")), QList<int>(columnas, 900));
        const LibroLeido libro = LibroLeido::Leer(e.exportar().ExportarGrilla(grilla, false, QStringLiteral("T"), {}));
        EXPECT_EQ(libro.Fila(1), QStringList({QStringLiteral("texto:T"), kHoyServidor}));
    }
}

// ---- Which columns are exported ------------------------------------------------

TEST(ColumnasDeGrilla, LasAngostasQuedanAfueraYLasDemasSonConsecutivas) {
    // Grid widths decide what is exported: 0, 50 and 30 are dropped, 51 and the default -1 are
    // kept, so 50 is the widest dropped here. Kept columns are packed: grid A, C, D and F become
    // sheet A to D.
    EscenaExportacion e;
    // Widths: the hidden fixed column, 1500, exactly 50, 51, the default
    // (-1), 30, 900.
    TablaDePrueba grilla({QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                          QStringLiteral("E"), QStringLiteral("F")},
                         {0, 1500, 50, 51, -1, 30, 900});
    grilla.Fila({QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                 QStringLiteral("e"), QStringLiteral("f")});
    const LibroLeido libro = LibroLeido::Leer(e.exportar().ExportarGrilla(grilla, false, {}, {}));

    EXPECT_EQ(libro.Fila(1), QStringList({QStringLiteral("texto:A"), QStringLiteral("texto:C"), QStringLiteral("texto:D"),
                                          QStringLiteral("texto:F")}));
    EXPECT_EQ(libro.Fila(2), QStringList({QStringLiteral("texto:a"), QStringLiteral("texto:c"), QStringLiteral("texto:d"),
                                          QStringLiteral("texto:f")}));
    // Width ÷ 90 characters; the sheet stores a little padding on top.
    ASSERT_TRUE(libro.Ancho(QStringLiteral("A")));
    // 1500 ÷ 90 ≈ 16.7 characters for sheet A; sheet D is grid column F at 900 ÷ 90 = 10.
    EXPECT_NEAR(*libro.Ancho(QStringLiteral("A")), 1500 / 90.0, 1.0);
    ASSERT_TRUE(libro.Ancho(QStringLiteral("D")));
    EXPECT_NEAR(*libro.Ancho(QStringLiteral("D")), 900 / 90.0, 1.0);
    // Sheet column C is grid column D, whose width is the default -1.
    EXPECT_FALSE(libro.Ancho(QStringLiteral("C"))) << "a default-width grid column keeps the sheet's default";
}

// ---- How each text is written ------------------------------------------------

struct CasoValor {
    const char* nombre;
    const char* texto;
    const char* valor;    // as read back, "" for no value
    const char* formato;  // number format as read back
};

// Each case in a column of its own, so that a date's column format touches
// no other case.
TEST(ValoresDeGrilla, NumeroFechaOTextoSegunElTexto) {
    // Grid texts use a decimal comma and '.' for thousands: "1.234,56" reads as 1234.56. A date
    // with a time keeps only the day, a day that does not exist such as 31/02/2021 stays text, and
    // blanks alone leave no value.
    const std::vector<CasoValor> casos = {
        // Zero and negative amounts are numbers too; an amount (it has
        // decimals) keeps the money format; a code written with leading
        // zeros stays a text.
        {"cero", "0", "numero:0", "General"},
        {"cero_con_decimales", "0,00", "numero:0", "#,##0.00"},
        {"negativo", "-12,50", "numero:-12.5", "#,##0.00"},
        {"decimal_con_coma", "1234,56", "numero:1234.56", "#,##0.00"},
        {"agrupado_del_operador", "1.234,56", "numero:1234.56", "#,##0.00"},
        {"entero", "7", "numero:7", "General"},
        {"ceros_a_la_izquierda_son_un_codigo", "00123", "texto:00123", "General"},
        {"codigo_de_unidad", "0001", "texto:0001", "General"},
        {"fecha", "25/03/2021", "fecha:2021-03-25 00:00:00", "dd/mm/yyyy"},
        {"fecha_con_hora_queda_en_el_dia", "25/03/2021 10:30", "fecha:2021-03-25 00:00:00", "dd/mm/yyyy"},
        {"dia_inexistente", "31/02/2021", "texto:31/02/2021", "General"},
        {"texto_recortado", "  Casa Central  ", "texto:Casa Central", "General"},
        {"vacio", "   ", "", ""},
    };
    // One column per case, header named after the case, width 900 so none is dropped.
    QStringList encabezados, fila;
    QList<int> anchos;
    for (const CasoValor& c : casos) {
        encabezados << QString::fromUtf8(c.nombre);
        fila << QString::fromUtf8(c.texto);
        anchos << 900;
    }
    TablaDePrueba grilla(encabezados, anchos);
    grilla.Fila(fila);
    EscenaExportacion e;
    const LibroLeido libro = LibroLeido::Leer(e.exportar().ExportarGrilla(grilla, false, {}, {}));
    ASSERT_TRUE(libro.Leido());
    for (size_t i = 0; i < casos.size(); ++i) {
        const CasoValor& c = casos[i];
        SCOPED_TRACE(c.nombre);
        // Row 2 holds the record; case i sits in column i + 1.
        const auto celda = libro.Celda(2, static_cast<int>(i) + 1);
        // A missing cell reads as '', which is what the vacio case expects.
        EXPECT_EQ(celda ? celda->valor : QString(), QString::fromUtf8(c.valor));
        if (celda) {
            EXPECT_EQ(celda->formato, QString::fromUtf8(c.formato));
        }
    }
}

// The caller's date columns: 1 or more is a sheet column; 0 and -1 name none.
TEST(ColumnasFechaDeGrilla, SoloLasColumnasDeUnoEnAdelanteTomanElFormato) {
    EscenaExportacion e;
    TablaDePrueba grilla({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {900, 900, 900});
    grilla.Fila({QStringLiteral("5"), QStringLiteral("44280"), QStringLiteral("5")});
    // Column 2 gets d/m/yyyy;@ and shows its number as a date; columns 1 and 3 hold the same '5'
    // and keep General.
    const LibroLeido libro = LibroLeido::Leer(e.exportar().ExportarGrilla(grilla, false, {}, {}, 2, 0, -1));
    EXPECT_EQ(libro.Celda(2, 1)->formato, QStringLiteral("General"));
    EXPECT_EQ(libro.Celda(2, 2)->formato, QStringLiteral("d/m/yyyy;@"));
    EXPECT_EQ(libro.Valor(2, 2), QStringLiteral("fecha:2021-03-25 00:00:00")) << "serial 44280 shown as a date";
    EXPECT_EQ(libro.Celda(2, 3)->formato, QStringLiteral("General"));
}

// A date cell fits every column to what it shows; the title block, whose
// texts run over the empty cells beside them, does not widen its columns.
TEST(AutoAjusteDeGrilla, UnaFechaAjustaLasColumnasALosTextos) {
    // Wider than 900 ÷ 90 = 10 characters, so an auto-fit shows as a wider column A.
    const QString largo = QStringLiteral("Una descripción bastante larga");  // 30 characters
    for (const bool conFecha : {false, true}) {
        SCOPED_TRACE(conFecha);
        EscenaExportacion e;
        TablaDePrueba grilla({QStringLiteral("Detalle"), QStringLiteral("Fecha"), QStringLiteral("X")}, {900, 900, 900});
        // "-" is not a date, so this variant has no date cell and no auto-fit.
        grilla.Fila({largo, conFecha ? QStringLiteral("25/03/2021") : QStringLiteral("-"), QStringLiteral("x")});
        const LibroLeido libro = LibroLeido::Leer(e.exportar().ExportarGrilla(
            grilla, false, QStringLiteral("Un título mucho más largo que cualquier celda de la grilla"), {}));
        const double a = libro.Ancho(QStringLiteral("A")).value_or(0);
        const double b = libro.Ancho(QStringLiteral("B")).value_or(0);
        // With a date, A fits the 30-character text (30 ≤ width < 34) and B the ten characters of
        // dd/mm/yyyy (10 ≤ width < 14), not the longer title; without one, both stay at 900 ÷ 90 =
        // 10.
        if (conFecha) {
            EXPECT_GE(a, largo.size());
            EXPECT_LT(a, largo.size() + 4);
            EXPECT_GE(b, 10) << "dd/mm/yyyy must fit";
            EXPECT_LT(b, 14);
        } else {
            EXPECT_NEAR(a, 10, 1.0);
            EXPECT_NEAR(b, 10, 1.0);
        }
    }
}

// With no records the title, subtitle and header take rows 1 to 3 and the header is the last row.
TEST(GrillaSinDatos, SoloEncabezadoYElCartelSeCierra) {
    EscenaExportacion e;
    TablaDePrueba grilla({QStringLiteral("A"), QStringLiteral("B")}, {900, 900});
    const QString ruta = e.exportar().ExportarGrilla(grilla, false, QStringLiteral("T"), QStringLiteral("S"));
    const LibroLeido libro = LibroLeido::Leer(ruta);
    EXPECT_EQ(libro.UltimaFila(), 3);
    EXPECT_EQ(libro.Fila(3), QStringList({QStringLiteral("texto:A"), QStringLiteral("texto:B")}));
    EXPECT_EQ(e.exportar().Cartel().Ventana(), nullptr);
}

// ---- The file, where it goes and how it is shown -----------------------------

TEST(ArchivoDeGrilla, NombreQueDiceQueYCuandoSinPisarNiDejarTemporales) {
    // Both exports fall in the test clock's same second and get the same base name, so the second
    // gets " (2)" instead of replacing the first.
    EscenaExportacion e;
    TablaDePrueba grilla({QStringLiteral("A")}, {900});
    grilla.Fila({QStringLiteral("x")});
    // "S/A" in the title becomes "S_A", and the subtitle joins with " - ".
    const QString titulo = QStringLiteral("0001 CASA CENTRAL S/A");
    const QString primera = e.exportar().ExportarGrilla(grilla, false, titulo, QStringLiteral("Liquidación de Comisiones"));
    const QString segunda = e.exportar().ExportarGrilla(grilla, true, titulo, QStringLiteral("Liquidación de Comisiones"));
    const QString nombre = QStringLiteral("0001 CASA CENTRAL S_A - Liquidación de Comisiones 2024-03-07 140509");
    EXPECT_EQ(primera, QDir(e.Carpeta()).filePath(nombre + QStringLiteral(".xlsx")));
    EXPECT_EQ(segunda, QDir(e.Carpeta()).filePath(nombre + QStringLiteral(" (2).xlsx")));
    // Sorted by name, " (2).xlsx" comes before ".xlsx" since a blank sorts before a dot.
    EXPECT_EQ(e.Archivos(), QStringList({nombre + QStringLiteral(" (2).xlsx"), nombre + QStringLiteral(".xlsx")}));
    EXPECT_EQ(e.abiertos, QStringList({primera, segunda})) << "shown and previewed the same way";
    EXPECT_TRUE(e.operador().Dialogos().isEmpty());
}

// With neither title nor subtitle the name's description is Grilla.
TEST(ArchivoDeGrilla, SinTitulosSeLlamaGrilla) {
    EscenaExportacion e;
    TablaDePrueba grilla({QStringLiteral("A")}, {900});
    EXPECT_EQ(QFileInfo(e.exportar().ExportarGrilla(grilla, true, {}, {})).fileName(),
              QStringLiteral("Grilla 2024-03-07 140509.xlsx"));
}

TEST(ArchivoDeGrilla, SinAplicacionParaAbrirloSeDiceDondeQuedo) {
    EscenaExportacion e;
    // The opener reports failure, so the file stays where it was saved and an information dialog
    // gives its path in native separators.
    e.abridorResponde = false;
    TablaDePrueba grilla({QStringLiteral("A")}, {900});
    const QString ruta = e.exportar().ExportarGrilla(grilla, false, {}, {});
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ruta));
    ASSERT_EQ(e.operador().Dialogos().size(), 1);
    const auto& d = e.operador().Dialogos().first();
    EXPECT_EQ(d.icono, IconoMensaje::Informacion);
    EXPECT_TRUE(d.texto.contains(QDir::toNativeSeparators(ruta))) << d.texto.toStdString();
}

TEST(ArchivoDeGrilla, CarpetaImposibleSeAvisaUnaVezYNoSeAbreNada) {
    EscenaExportacion e;
    // A plain file stands where a folder should be, so the folder no-es-carpeta/sub cannot be
    // created.
    const QString archivo = QDir(e.Carpeta()).filePath(QStringLiteral("no-es-carpeta"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    e.entorno().Fijar("CORVAN_CARPETA_EXPORTACION", archivo + QStringLiteral("/sub"));
    TablaDePrueba grilla({QStringLiteral("A")}, {900});
    grilla.Fila({QStringLiteral("x")});
    // The failed export returns an empty path after a single critical dialog.
    EXPECT_EQ(e.exportar().ExportarGrilla(grilla, false, {}, {}), QString());
    ASSERT_EQ(e.operador().Dialogos().size(), 1);
    // Critical icon, unlike the information icon shown when no opener answers.
    EXPECT_EQ(e.operador().Dialogos().first().icono, IconoMensaje::Critico);
    EXPECT_TRUE(e.operador().Dialogos().first().texto.startsWith(QStringLiteral("No se pudo crear el libro")));
    EXPECT_TRUE(e.abiertos.isEmpty());
}

// The folder disappears while the rows are written: the workbook cannot be
// saved, the operator hears it once and nothing is opened.
TEST(ArchivoDeGrilla, LibroQueNoSePuedeGuardarSeAvisaUnaVez) {
    EscenaExportacion e;
    const QString carpeta = QDir(e.Carpeta()).filePath(QStringLiteral("se-borra"));
    e.entorno().Fijar("CORVAN_CARPETA_EXPORTACION", carpeta);
    // Each banner update deletes the folder, so the workbook has nowhere to be saved.
    Dll_Display cartel([carpeta] { QDir(carpeta).removeRecursively(); });
    e.exportar().FijarCartel(&cartel);
    TablaDePrueba grilla({QStringLiteral("A")}, {900});
    grilla.Fila({QStringLiteral("x")});
    EXPECT_EQ(e.exportar().ExportarGrilla(grilla, false, {}, {}), QString());
    ASSERT_EQ(e.operador().Dialogos().size(), 1);
    EXPECT_EQ(e.operador().Dialogos().first().icono, IconoMensaje::Critico);
    const QString texto = e.operador().Dialogos().first().texto;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No se pudo guardar el libro"))) << texto.toStdString();
    // The reason in Spanish, then the writer's own text.
    const qsizetype causa = texto.indexOf(QStringLiteral("ya no existe"));
    // The cause comes after the opening words, and the writer's text in parentheses after the
    // cause.
    EXPECT_GT(causa, 0) << texto.toStdString();
    EXPECT_GT(texto.lastIndexOf(QLatin1Char('(')), causa) << texto.toStdString();
    EXPECT_TRUE(e.abiertos.isEmpty());
}

}  // namespace
