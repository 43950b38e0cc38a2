// Amounts in words, worked out by hand with the Spanish rules: "un" and
// "veintiún" before mil/millón, "cien" alone and "ciento" before more,
// "un millón" and "millones".

#include "ImporteEnLetras.h"

#include <gtest/gtest.h>

using namespace corvan;

namespace {

struct Caso {
    const char* importe;  // as the engine writes it
    const char* letras;
};

const Caso kCasos[] = {
    {"0", "Son pesos cero con 00/100"},
    {"1", "Son pesos uno con 00/100"},
    {"15", "Son pesos quince con 00/100"},
    {"16", "Son pesos dieciséis con 00/100"},
    {"21", "Son pesos veintiuno con 00/100"},
    {"22", "Son pesos veintidós con 00/100"},
    {"31", "Son pesos treinta y uno con 00/100"},
    {"100", "Son pesos cien con 00/100"},
    {"101", "Son pesos ciento uno con 00/100"},
    {"555", "Son pesos quinientos cincuenta y cinco con 00/100"},
    {"1000", "Son pesos mil con 00/100"},
    {"1001", "Son pesos mil uno con 00/100"},
    {"21000", "Son pesos veintiún mil con 00/100"},
    {"31000", "Son pesos treinta y un mil con 00/100"},
    {"100000", "Son pesos cien mil con 00/100"},
    {"101000", "Son pesos ciento un mil con 00/100"},
    {"1000000", "Son pesos un millón con 00/100"},
    {"2000000", "Son pesos dos millones con 00/100"},
    {"21000000", "Son pesos veintiún millones con 00/100"},
    {"1000000000", "Son pesos mil millones con 00/100"},
    {"1234567.89", "Son pesos un millón doscientos treinta y cuatro mil quinientos sesenta y siete con 89/100"},
    {"0.5", "Son pesos cero con 50/100"},
    {"10.005", "Son pesos diez con 00/100"},   // half a cent to even
    {"10.015", "Son pesos diez con 02/100"},
    {"-12.5", "Son pesos menos doce con 50/100"},
    // The largest amount DECIMAL(18,4) holds rounds up to the next peso.
    {"99999999999999.9999", "Son pesos cien billones con 00/100"},
    {"99999999999999.99",
     "Son pesos noventa y nueve billones novecientos noventa y nueve mil novecientos noventa y nueve millones "
     "novecientos noventa y nueve mil novecientos noventa y nueve con 99/100"},
};

TEST(ImporteEnLetras, ReglasDelCastellano) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.importe);
        const std::optional<Importe> v = Importe::DesdeTexto(QString::fromLatin1(c.importe));
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(ImporteEnLetras(*v), QString::fromUtf8(c.letras));
    }
}

}  // namespace
