// The workbook layer on its own: colours, refused settings, closing once.
#include "LibroExcel.h"
#include "LibroLeido.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Palette indices 1 through 56 map to colours written as 0xRRGGBB; index 0 and index 57, one step
// past each end, give no colour.
TEST(ColoresDelLibro, PaletaYNumerosDeColor) {
    const std::vector<std::pair<int, std::optional<unsigned>>> paleta = {
        {1, 0x000000}, {5, 0x0000FF}, {15, 0xC0C0C0}, {56, 0x333333}, {0, std::nullopt}, {57, std::nullopt}};
    for (const auto& [indice, color] : paleta) EXPECT_EQ(LibroExcel::ColorDePaleta(indice), color) << indice;
    // Colour numbers are blue-green-red.
    EXPECT_EQ(LibroExcel::ColorDesdeNumero(255), 0xFF0000u);
    // 65535 is 0x00FFFF, with the red and green bytes set, so the result is 0xFFFF00; 16776960 is
    // 0xFFFF00, green and blue, so the result is 0x00FFFF.
    EXPECT_EQ(LibroExcel::ColorDesdeNumero(65535), 0xFFFF00u);
    EXPECT_EQ(LibroExcel::ColorDesdeNumero(16776960), 0x00FFFFu);
    EXPECT_EQ(LibroExcel::ColorDesdeNumero(16777215), 0xFFFFFFu);
}

// Writes that the sheet refuses are reported and leave the rest intact; the
// workbook is written once.
TEST(LibroExcel, LoRechazadoSeInformaYElLibroSeCierraUnaVez) {
    QTemporaryDir dir;
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("l.xlsx"));
    LibroExcel libro;
    ASSERT_TRUE(libro.Crear(ruta, 2));
    // A negative width and a width of 256 are both refused, and the reason is kept in UltimoError;
    // column C still takes its width of 12.
    EXPECT_FALSE(libro.AnchoColumna(1, -1 / 90.0));
    EXPECT_FALSE(libro.AnchoColumna(2, 256));
    EXPECT_FALSE(libro.UltimoError().isEmpty());
    EXPECT_TRUE(libro.AnchoColumna(3, 12));
    // Rows start at 1, so row 0 is refused; a 32768-character text and an infinite number are
    // refused too, and none of them leaves a cell behind.
    EXPECT_FALSE(libro.Texto(0, 1, QStringLiteral("fila cero")));
    EXPECT_FALSE(libro.Texto(1, 1, QString(32768, QLatin1Char('x')))) << "longer than a cell holds";
    EXPECT_FALSE(libro.Numero(1, 2, std::numeric_limits<double>::infinity()));
    // A fill index of 60 lies outside the palette, yet the style is accepted and the text is
    // written; the cell is read back with no fill.
    EstiloCelda fueraDePaleta;
    fueraDePaleta.relleno = 60;
    EXPECT_TRUE(libro.Texto(1, 3, QStringLiteral("sin relleno"), libro.Estilo(fueraDePaleta)));
    EXPECT_TRUE(libro.Cerrar());
    EXPECT_FALSE(libro.Cerrar()) << "a second close writes nothing";

    // Reading the file back shows only cell C1 written and only column C given a width.
    const LibroLeido leido = LibroLeido::Leer(ruta);
    EXPECT_EQ(leido.Fila(1), QStringList({QString(), QString(), QStringLiteral("texto:sin relleno")}));
    EXPECT_EQ(leido.Celda(1, 3)->relleno, QString());
    EXPECT_FALSE(leido.Ancho(QStringLiteral("A")));
    EXPECT_FALSE(leido.Ancho(QStringLiteral("B")));
    EXPECT_TRUE(leido.Ancho(QStringLiteral("C")));
}

TEST(LibroExcel, ElDestructorCierraElLibroAbierto) {
    QTemporaryDir dir;
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("l.xlsx"));
    {
        // Leaving this scope destroys the workbook without a call to Cerrar, and the file must
        // still hold the number.
        LibroExcel libro;
        ASSERT_TRUE(libro.Crear(ruta, 1, false));
        libro.Numero(2, 2, 42);
    }
    EXPECT_EQ(LibroLeido::Leer(ruta).Valor(2, 2), QStringLiteral("numero:42"));
}

}  // namespace
