/*
 * Spells whole numbers and peso amounts in Spanish words. NumeroEnLetras splits a number into
 * million-millions, millions and the rest below a million. Miles turns each group of up to six
 * digits into thousands and hundreds, Centenas writes hundreds and Decenas writes 1 to 99 from the
 * word tables. The `corto` flag is passed down so only the units before "mil", "millón" and
 * "billón" are shortened.
 */
#include "ImporteEnLetras.h"

#include <QStringList>

namespace corvan {

namespace {

const char* const kUnidades[] = {"",      "uno",        "dos",        "tres",          "cuatro",       "cinco",
                                 "seis",  "siete",      "ocho",       "nueve",         "diez",         "once",
                                 "doce",  "trece",      "catorce",    "quince",        "dieciséis",    "diecisiete",
                                 "dieciocho", "diecinueve", "veinte", "veintiuno",     "veintidós",    "veintitrés",
                                 "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
const char* const kDecenas[] = {"", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
const char* const kCentenas[] = {"",           "ciento",     "doscientos", "trescientos", "cuatrocientos",
                                 "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};

QString U(const char* s) { return QString::fromUtf8(s); }

// 1..99; `corto`: the form before a noun ("un", "veintiún", "treinta y un").
QString Decenas(int n, bool corto) {
    QString t;
    // Below 30 each number has a single word in the table; from 30 a tens word and a unit are
    // joined with "y", as in 45 giving "cuarenta y cinco".
    if (n < 30) {
        t = U(kUnidades[n]);
    } else {
        t = U(kDecenas[n / 10]);
        if (n % 10) t += QStringLiteral(" y ") + U(kUnidades[n % 10]);
    }
    // Only a final 1 other than 11 is shortened. Short 21 needs its own accented word, while 31
    // drops its last letter to give "treinta y un".
    if (corto && n % 10 == 1 && n != 11) {
        if (n == 21) return U("veintiún");
        t.chop(1);  // "uno" -> "un"
    }
    return t;
}

// 1..999.
QString Centenas(int n, bool corto) {
    // Exactly 100 is "cien"; from 101 the hundreds word is "ciento", so 101 gives "ciento uno".
    if (n == 100) return QStringLiteral("cien");
    QStringList partes;
    if (n >= 100) partes << U(kCentenas[n / 100]);
    if (n % 100) partes << Decenas(n % 100, corto);
    return partes.join(QLatin1Char(' '));
}

// 1..999999.
QString Miles(int n, bool corto) {
    QStringList partes;
    const int miles = n / 1000, resto = n % 1000;
    // One thousand reads "mil", not "un mil"; 21000 gives "veintiún mil" through the short form.
    if (miles == 1) partes << QStringLiteral("mil");
    else if (miles > 1) partes << Centenas(miles, true) + QStringLiteral(" mil");
    if (resto) partes << Centenas(resto, corto);
    return partes.join(QLatin1Char(' '));
}

}  // namespace

QString NumeroEnLetras(quint64 n) {
    if (n == 0) return QStringLiteral("cero");
    constexpr quint64 kMillon = 1000000;
    // Worked case: 1234567 has 0 million-millions, 1 million ("un millón") and a rest of 234567,
    // which reads "doscientos treinta y cuatro mil quinientos sesenta y siete".
    const quint64 billones = n / (kMillon * kMillon);
    const int millones = int((n / kMillon) % kMillon);
    const int resto = int(n % kMillon);
    QStringList partes;
    if (billones) partes << (billones == 1 ? U("un billón") : Miles(int(billones), true) + QStringLiteral(" billones"));
    if (millones) partes << (millones == 1 ? U("un millón") : Miles(millones, true) + QStringLiteral(" millones"));
    if (resto) partes << Miles(resto, false);
    return partes.join(QLatin1Char(' '));
}

QString ImporteEnLetras(Importe importe) {
    // Rounding comes first, so the sign and the cents follow the figure as shown: -0.004 rounds to
    // zero and reads without "menos".
    const Importe redondeado = importe.Redondeado(2);
    const bool negativo = redondeado < Importe();
    const Importe absoluto = negativo ? Importe() - redondeado : redondeado;
    // Dividing the ten-thousandths by 100 gives cents: 1234.5 gives 123450 cents, read as "mil
    // doscientos treinta y cuatro con 50/100".
    const qint64 centavos = absoluto.Diezmilesimos() / 100;
    return QStringLiteral("Son pesos ") + (negativo ? QStringLiteral("menos ") : QString()) +
           NumeroEnLetras(quint64(centavos / 100)) + QStringLiteral(" con ") +
           QStringLiteral("%1/100").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace corvan
