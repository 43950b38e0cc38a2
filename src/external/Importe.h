#pragma once
// Importe: an exact amount with four decimal places held in a 64-bit integer
// (the value times 10,000), like the currency type the program's amounts have
// always been. Arithmetic never goes through a double: products and quotients
// are formed in 128 bits and rounded back to four decimals with halves going
// to the even digit.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace corvan {

class Importe {
public:
    static constexpr int64_t kEscala = 10000;

    constexpr Importe() = default;
    static constexpr Importe DesdeDiezmilesimos(int64_t v) { Importe i; i.v_ = v; return i; }
    static constexpr Importe DesdeEntero(int64_t v) { return DesdeDiezmilesimos(v * kEscala); }
    // Rounds to four decimals, halves to even. Values outside the range clamp.
    static Importe DesdeDouble(double d);
    // Reads plain decimal text: optional sign, digits, optional '.' or ','
    // followed by digits, optional exponent ("1.5E+3"). Blanks around are
    // allowed; digits beyond the fourth decimal are rounded half to even.
    // nullopt when the text is not wholly such a number.
    static std::optional<Importe> DesdeTexto(const QString& texto);

    constexpr int64_t Diezmilesimos() const { return v_; }
    double ComoDouble() const { return static_cast<double>(v_) / kEscala; }
    // Truncates toward zero.
    int64_t ParteEntera() const { return v_ / kEscala; }

    // Rounded to `decimales` places (0..4), halves to even.
    Importe Redondeado(int decimales) const;

    // Plain text: '.' as decimal separator, no grouping, only the decimals the
    // value needs ("12.5", "-3", "0.0001").
    QString Texto() const;
    // Fixed number of decimals (0..4) after rounding half to even, with the
    // given separators; grupo == QChar() means no grouping.
    QString Formato(int decimales, QChar separadorDecimal, QChar grupo = QChar()) const;

    friend constexpr Importe operator+(Importe a, Importe b) { return DesdeDiezmilesimos(a.v_ + b.v_); }
    friend constexpr Importe operator-(Importe a, Importe b) { return DesdeDiezmilesimos(a.v_ - b.v_); }
    friend constexpr Importe operator-(Importe a) { return DesdeDiezmilesimos(-a.v_); }
    Importe& operator+=(Importe o) { v_ += o.v_; return *this; }
    Importe& operator-=(Importe o) { v_ -= o.v_; return *this; }
    // Product and quotient rounded to four decimals, halves to even. Division
    // by zero yields zero and sets *divisionPorCero when given.
    friend Importe operator*(Importe a, Importe b);
    static Importe Dividir(Importe a, Importe b, bool* divisionPorCero = nullptr);
    friend Importe operator/(Importe a, Importe b) { return Dividir(a, b); }

    friend constexpr auto operator<=>(Importe a, Importe b) = default;
    friend constexpr bool operator==(Importe a, Importe b) = default;

private:
    int64_t v_ = 0;
};

}  // namespace corvan
