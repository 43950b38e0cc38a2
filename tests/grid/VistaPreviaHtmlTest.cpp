// The printable view: colour numbers as HTML colours, the cell openings the
// grid's colours give, the head, the text of a small table written out by
// hand, the file name and the file's bytes.

#include "ImpresionQt.h"
#include "VistaPreviaHtml.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <vector>

using namespace corvan;

namespace {

// One colour case: nombre becomes the test's name suffix, numero is the decimal colour number as
// text, and html is the "#RRGGBB" string that ColorARGB must return for it.
struct CasoColor {
    const char* nombre;
    QString numero;
    QString html;
};

class ColorHtml : public ::testing::TestWithParam<CasoColor> {};

// The number's lowest byte is read as red, the next one as green and the third as blue. For
// example, 1193046 is 0x123456, which gives red 0x56, green 0x34 and blue 0x12, so the result is
// "#563412".
TEST_P(ColorHtml, SeLeeComoAzulVerdeRojo) { EXPECT_EQ(ColorARGB(GetParam().numero), GetParam().html); }

// Only the low three bytes count. -2147483643 and 2147483653 are the same 32-bit word, so both
// give "#050000"; the top byte of the word plays no part in the colour.
INSTANTIATE_TEST_SUITE_P(
    Casos, ColorHtml,
    ::testing::Values(CasoColor{"red", "255", "#FF0000"}, CasoColor{"cyan", "16776960", "#00FFFF"},
                      CasoColor{"yellow", "65535", "#FFFF00"}, CasoColor{"white", "16777215", "#FFFFFF"},
                      CasoColor{"black", "0", "#000000"}, CasoColor{"mixed", "1193046", "#563412"},
                      // 0x80000005 and 0x8000000F as the signed words they are.
                      CasoColor{"window_background", "-2147483643", "#050000"},
                      CasoColor{"button_face", "-2147483633", "#0F0000"},
                      CasoColor{"same_as_unsigned", "2147483653", "#050000"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// One cell case: fondo is the background stored for the cell (an invalid QColor when none is set),
// fila is the grid row, and apertura is the opening tag expected for that cell.
struct CasoCelda {
    const char* nombre;
    QColor fondo;
    int fila;
    QString apertura;
};

class AperturaDeCelda : public ::testing::TestWithParam<CasoCelda> {};

TEST_P(AperturaDeCelda, SegunElFondoDeLaCelda) {
    const CasoCelda& c = GetParam();
    // The chain runs in three steps: NumeroColorCelda picks a colour number from the background
    // and the row, ColorARGB turns it into "#RRGGBB", and AperturaCelda writes the tag. A white
    // cell comes out as the word white, not "#FFFFFF".
    EXPECT_EQ(AperturaCelda(ColorARGB(QString::number(NumeroColorCelda(c.fondo, c.fila)))), c.apertura);
}

// With no colour set, header row 0 gets the button-face colour and a data row gets white. A colour
// that is set is kept, whatever the row.
INSTANTIATE_TEST_SUITE_P(
    Casos, AperturaDeCelda,
    ::testing::Values(CasoCelda{"plain_data_cell_is_white", QColor(), 1, "<TD bgcolor='white' > "},
                      CasoCelda{"header_cell_is_button_face", QColor(), 0, "<TD bgcolor='#F2F3F1' > "},
                      CasoCelda{"shaded_row_is_button_face", ColorCaraBoton(), 2, "<TD bgcolor='#F2F3F1' > "},
                      CasoCelda{"totals_row_is_yellow", QColor(255, 255, 0), 4, "<TD bgcolor='#FFFF00' > "},
                      CasoCelda{"final_figure_cyan", QColor(0, 255, 255), 5, "<TD bgcolor='#00FFFF' > "}),
    [](const auto& i) { return std::string(i.param.nombre); });

// ColorDeNumero and NumeroColor undo each other on these values: 16776960 is cyan in both
// directions, and 255 is pure red.
TEST(ColorDeNumero, VuelveAlColorQueLoDio) {
    EXPECT_EQ(ColorDeNumero(16776960), QColor(0, 255, 255));
    EXPECT_EQ(ColorDeNumero(255), QColor(255, 0, 0));
    EXPECT_EQ(NumeroColor(QColor(0, 255, 255)), 16776960);
}

TEST(CabeceraHtml, ComoSeGuarda) {
    const QString esperada =
        "<HTML><HEAD><META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"Corvan\"\" > "
        "<META HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; Charset = iso - 8859 - 1; \"\" > "
        "<!-- Generado por Solvaro - 05-03-2026--><TITLE> Detalle</TITLE>"
        "<LINK REL ='stylesheet' TYPE='text/css' HREF='Style_Pelvadi.css' TITLE='Style'></HEAD>";
    // When the second argument is true, the head ends at </HEAD>; when it is false, "<BODY>" is
    // appended. The date argument appears day-month-year, with a two-digit day and month, inside
    // the comment tag.
    EXPECT_EQ(getCabeceraHTML("Detalle", true, "Corvan", QDate(2026, 3, 5)), esperada);
    EXPECT_EQ(getCabeceraHTML("Detalle", false, "Corvan", QDate(2026, 3, 5)), esperada + "<BODY>");
}

// A table of cells with colours, for the view.
class TablaDePrueba : public TablaCeldas {
public:
    // One QStringList per row. Row 0 is the header and column 0 holds the row numbers. Every row
    // should be as long as the first, because Cols measures only that one.
    std::vector<QStringList> celdas;
    std::map<std::pair<int, int>, QColor> fondos;
    int Rows() const override { return int(celdas.size()); }
    int Cols() const override { return celdas.empty() ? 0 : int(celdas.front().size()); }
    // at throws for a row outside celdas, while QStringList::value returns an empty string for a
    // column past the end of the row.
    QString TextMatrix(int f, int c) const override { return celdas.at(size_t(f)).value(c); }
    int ColWidth(int) const override { return 1000; }
    // A cell with no entry in fondos reports an invalid QColor, which the view handles as a cell
    // with no colour of its own.
    QColor ColorFondo(int f, int c) const override {
        const auto i = fondos.find({f, c});
        return i == fondos.end() ? QColor() : i->second;
    }
};

TEST(TextoVistaPrevia, UnaFilaPorFilaSinNumerosNiUltimaColumna) {
    TablaDePrueba t;
    t.celdas = {{"", "NOMBRE", "NETO", "ID"}, {"1", "In\u00e9s <B>", "10,00", "7"}, {"", "", "10,00", ""}};
    t.fondos[{2, 2}] = QColor(255, 255, 0);
    // By default the view drops column 0 and the last column, so only NOMBRE and NETO are printed.
    // Row 0 gets the button-face opening, data cells with no colour get white, and cell (2, 2)
    // keeps its yellow.
    const QString texto = TextoVistaPrevia(t, "<HEAD>");
    // Every tag ends with CRLF, and "<" and ">" inside a cell are escaped. An empty cell leaves
    // two spaces between its opening and </TD>, and the head string comes first exactly as it was
    // passed in.
    const QString esperado =
        "<HEAD>\r\n<TABLE Border=0.5>\r\n"
        "<TR>\r\n<TD bgcolor='#F2F3F1' > NOMBRE </TD>\r\n<TD bgcolor='#F2F3F1' > NETO </TD>\r\n</TR>\r\n"
        "<TR>\r\n<TD bgcolor='white' > In\u00e9s &lt;B&gt; </TD>\r\n<TD bgcolor='white' > 10,00 </TD>\r\n</TR>\r\n"
        "<TR>\r\n<TD bgcolor='white' >  </TD>\r\n<TD bgcolor='#FFFF00' > 10,00 </TD>\r\n</TR>\r\n"
        "</TABLE>\r\n</BODY>\r\n</HTML>\r\n";
    EXPECT_EQ(texto, esperado);
}

TEST(TextoVistaPrevia, SinLaClaveAlFinalSeImprimeLaUltimaColumna) {
    TablaDePrueba t;
    t.celdas = {{"", "NOMBRE", "NETO"}, {"1", "Abel", "10,00"}};
    // Passing false as the third argument keeps the last column. Here NETO is the last column, so
    // with the default its "10,00" does not appear anywhere in the text.
    const QString texto = TextoVistaPrevia(t, "<HEAD>", false);
    EXPECT_TRUE(texto.contains("<TD bgcolor='white' > 10,00 </TD>"));
    EXPECT_FALSE(TextoVistaPrevia(t, "<HEAD>").contains("10,00"));
}

TEST(ArchivoVistaPrevia, NombreSinCerosALaIzquierda) {
    const QString carpeta = QDir::toNativeSeparators("/tmp/vista");
    // The name is "C" followed by day, month, four-digit year, hour, minute and second, each
    // written without leading zeros, and it is joined to the folder with the native separator.
    EXPECT_EQ(ArchivoVistaPrevia(carpeta, QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))),
              carpeta + QDir::separator() + "C532026789.htm");
}

TEST(ArchivoVistaPrevia, SeEscribeEnLatin1YReemplazaAlAnterior) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("C1.htm");
    QString error;
    // The first text is longer than the second, so the check below also shows that the old file is
    // replaced, not overwritten in place with its longer tail left behind.
    ASSERT_TRUE(EscribirVistaPrevia(ruta, "viejo y largo", &error)) << error.toStdString();
    ASSERT_TRUE(EscribirVistaPrevia(ruta, "In\u00e9s \u20ac", &error)) << error.toStdString();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // é fits in Latin-1 and is written as one byte. The euro sign does not fit, so it is written
    // as the numeric entity of its code point.
    EXPECT_EQ(f.readAll(), QByteArray("In\xe9s &#8364;"));
    // Only the target file is left in the folder: the write leaves no side file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"C1.htm"}));
    // Missing folders are not created; the call returns false and fills the error text.
    EXPECT_FALSE(EscribirVistaPrevia(dir.filePath("no/existe/C2.htm"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
