/*
 * Implements Importe's conversions, rounding, text output, product and quotient on the stored
 * count of ten-thousandths. Any step that can leave the 64-bit range works in __int128, rounds
 * with DividirRedondeando (halves to even) and then clamps with Saturar. DesdeTexto parses by hand
 * into a 128-bit mantissa plus a decimal exponent, then scales the result to four decimals.
 * Formato builds its own digits, and Texto trims the trailing zeros from Formato's four-decimal
 * output.
 */
#include "Importe.h"

#include <cmath>
#include <limits>

namespace corvan {

namespace {

using i128 = __int128;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Clamps a 128-bit intermediate to the int64 limits instead of wrapping, so an overflowing product
// or quotient becomes kMax or kMin.
int64_t Saturar(i128 v) {
    if (v > kMax) return kMax;
    if (v < kMin) return kMin;
    return static_cast<int64_t>(v);
}

// n / d rounded to the nearest integer, halves to even. d > 0.
i128 DividirRedondeando(i128 n, i128 d) {
    i128 q = n / d;
    i128 r = n % d;
    if (r == 0) return q;
    const bool negativo = n < 0;
    i128 resto2 = (r < 0 ? -r : r) * 2;
    // C++ division truncates toward zero, so q is rounded toward zero and r carries n's sign; this
    // step moves q one unit away from zero. Example: n=-15, d=10 gives q=-1, r=-5, resto2=10 equal
    // to d with q odd, so q becomes -2; n=25, d=10 keeps the even q=2.
    if (resto2 > d || (resto2 == d && (q % 2 != 0))) q += negativo ? -1 : 1;
    return q;
}

// Has no overflow guard. The callers here pass 0..18: DesdeTexto caps its step at 18, and
// Redondeado and Formato pass at most 4. 10^18 still fits in int64.
int64_t Potencia10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

Importe Importe::DesdeDouble(double d) {
    if (std::isnan(d)) return {};
    const double escalado = d * static_cast<double>(kEscala);
    // 9.2e18 lies just below the int64 maximum, so the cast below cannot overflow. Example: 1e15
    // scales to 1e19 and clamps to kMax.
    if (escalado >= 9.2e18) return DesdeDiezmilesimos(kMax);
    if (escalado <= -9.2e18) return DesdeDiezmilesimos(kMin);
    // nearbyint rounds halves to even in the default rounding mode. The
    // product above can miss an exact half by one ulp; amounts read back from
    // a double (SQLite REAL) have at most four decimals, so that never matters.
    return DesdeDiezmilesimos(static_cast<int64_t>(std::nearbyint(escalado)));
}

std::optional<Importe> Importe::DesdeTexto(const QString& texto) {
    const QString t = texto.trimmed();
    int i = 0;
    const int n = t.size();
    bool negativo = false;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negativo = t[i] == QLatin1Char('-');
        ++i;
    }
    i128 mantisa = 0;
    int decimales = 0;
    int digitos = 0;
    bool enFraccion = false;
    int escalaExtra = 0;  // digits dropped because the mantissa is huge
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            ++digitos;
            // Past 2^100 the mantissa stops growing. Further integer digits only raise
            // escalaExtra, and further fraction digits are dropped, because a value that large
            // saturates anyway.
            if (mantisa < (i128(1) << 100)) {
                mantisa = mantisa * 10 + (c.unicode() - '0');
                if (enFraccion) ++decimales;
            } else if (!enFraccion) {
                ++escalaExtra;
            }
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !enFraccion) {
            enFraccion = true;
        } else {
            break;
        }
    }
    // A lone sign or separator such as "-" or "." holds no digit and is refused.
    if (digitos == 0) return std::nullopt;
    int exponente = escalaExtra;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        bool expNeg = false;
        if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
            expNeg = t[i] == QLatin1Char('-');
            ++i;
        }
        int e = 0;
        int expDigitos = 0;
        for (; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            // Capping e near 1000 keeps the int from overflowing; exponents that large saturate or
            // round to zero anyway.
            if (e < 1000) e = e * 10 + (t[i].unicode() - '0');
            ++expDigitos;
        }
        // "1e" and "1e+" are refused.
        if (expDigitos == 0) return std::nullopt;
        exponente += expNeg ? -e : e;
    }
    if (i != n) return std::nullopt;
    // value = mantisa * 10^(exponente - decimales); we want value * 10^4.
    int potencia = exponente - decimales + 4;
    i128 v = mantisa;
    if (potencia >= 0) {
        while (potencia-- > 0) {
            // Once v exceeds kMax, Saturar will clamp it anyway. Stopping here keeps a huge
            // exponent from overflowing 128 bits.
            if (v > i128(kMax)) break;
            v *= 10;
        }
    } else {
        while (potencia < 0) {
            // Divides in steps of at most 10^18 so that Potencia10 stays within int64. Example:
            // "0.00015" is 15 with potencia -1, so 15/10 = 1.5 rounds to 2; "0.00005" gives 0.5,
            // which rounds to 0.
            const int paso = std::min(-potencia, 18);
            v = DividirRedondeando(v, Potencia10(paso));
            potencia += paso;
        }
    }
    if (negativo) v = -v;
    return DesdeDiezmilesimos(Saturar(v));
}

Importe Importe::Redondeado(int decimales) const {
    // Four or more places keep the value as stored, and a negative count acts as 0. Example: 12345
    // (1.2345) to 2 places uses paso 100, so 123.45 rounds to 123 and the result is 12300, which
    // is 1.23.
    if (decimales >= 4) return *this;
    if (decimales < 0) decimales = 0;
    const int64_t paso = Potencia10(4 - decimales);
    return DesdeDiezmilesimos(Saturar(DividirRedondeando(v_, paso) * paso));
}

QString Importe::Texto() const {
    QString r = Formato(4, QLatin1Char('.'));
    // The zeros are trimmed only after a '.' so that integer digits survive. Example: 125000 gives
    // "12.5000", then "12.5"; 30000 gives "3.0000", then "3.", then "3".
    if (r.contains(QLatin1Char('.'))) {
        while (r.endsWith(QLatin1Char('0'))) r.chop(1);
        if (r.endsWith(QLatin1Char('.'))) r.chop(1);
    }
    if (r == QLatin1String("-0")) r = QStringLiteral("0");
    return r;
}

QString Importe::Formato(int decimales, QChar separadorDecimal, QChar grupo) const {
    decimales = std::clamp(decimales, 0, 4);
    // Rounds before splitting into integer and fraction; the unsigned 128-bit magnitude holds the
    // negation of kMin. Example: -123456 to 2 decimals becomes -1234.56, rounds to -1235, and is
    // split as 12 and 35, giving "-12.35".
    const i128 redondeado = DividirRedondeando(v_, Potencia10(4 - decimales));
    const bool negativo = redondeado < 0;
    unsigned __int128 abs = negativo ? static_cast<unsigned __int128>(-redondeado)
                                     : static_cast<unsigned __int128>(redondeado);
    const unsigned __int128 divisor = static_cast<unsigned __int128>(Potencia10(decimales));
    unsigned __int128 entero = abs / divisor;
    unsigned __int128 fraccion = abs % divisor;

    QString digitos;
    do {
        digitos.prepend(QChar(static_cast<char16_t>('0' + static_cast<int>(entero % 10))));
        entero /= 10;
    } while (entero > 0);
    if (!grupo.isNull()) {
        // Counts groups of three from the right. Example: "1234567" with ',' gives "1,234,567".
        for (int pos = digitos.size() - 3; pos > 0; pos -= 3) digitos.insert(pos, grupo);
    }
    QString r = negativo ? QStringLiteral("-") + digitos : digitos;
    if (decimales > 0) {
        QString f = QString::number(static_cast<qulonglong>(fraccion));
        r += separadorDecimal;
        // Pads the fraction with zeros on the left. Example: fraccion 5 with 2 decimals becomes
        // "05".
        r += QString(decimales - f.size(), QLatin1Char('0')) + f;
    }
    return r;
}

Importe operator*(Importe a, Importe b) {
    // Both operands are scaled by 10^4, so the product is scaled by 10^8, and dividing by kEscala
    // brings it back to 10^4. Example: 1.5 × 2.25 is 15000 × 22500 = 337,500,000, divided by 10000
    // gives 33750, which is 3.375.
    const i128 p = static_cast<i128>(a.v_) * static_cast<i128>(b.v_);
    return Importe::DesdeDiezmilesimos(Saturar(DividirRedondeando(p, Importe::kEscala)));
}

Importe Importe::Dividir(Importe a, Importe b, bool* divisionPorCero) {
    if (divisionPorCero) *divisionPorCero = b.v_ == 0;
    if (b.v_ == 0) return {};
    // The numerator is pre-scaled so the quotient comes out in ten-thousandths. The sign moves to
    // the numerator because DividirRedondeando needs d > 0. Example: 1/3 is 10^8 / 30000 = 3333.3,
    // which rounds to 3333, or 0.3333.
    i128 n = static_cast<i128>(a.v_) * kEscala;
    i128 d = b.v_;
    if (d < 0) { n = -n; d = -d; }
    return DesdeDiezmilesimos(Saturar(DividirRedondeando(n, d)));
}

}  // namespace corvan
