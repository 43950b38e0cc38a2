#pragma once
// Valor: the value of a field or of a parameter, as the data layer hands it
// around: null, Boolean, whole number, exact amount, floating number, text,
// date-time or bytes. Date-times are naive (no time zone): they are kept as
// the database stores them.

#include "Importe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <variant>

namespace corvan {

class Valor {
public:
    enum class Tipo { Nulo, Booleano, Entero, Decimal, Real, Texto, FechaHora, Binario };

    Valor() = default;
    Valor(bool b) : v_(b) {}
    Valor(int i) : v_(static_cast<qint64>(i)) {}
    Valor(qint64 i) : v_(i) {}
    Valor(Importe i) : v_(i) {}
    Valor(double d) : v_(d) {}
    Valor(const QString& s) : v_(s) {}
    Valor(QString&& s) : v_(std::move(s)) {}
    Valor(const char* s) : v_(QString::fromUtf8(s)) {}
    Valor(const QDateTime& d);
    Valor(const QDate& d);
    Valor(const QByteArray& b) : v_(b) {}

    Tipo tipo() const { return static_cast<Tipo>(v_.index()); }
    bool EsNulo() const { return tipo() == Tipo::Nulo; }

    // Conversions in the manner of the old Variant: a number from its text,
    // text from a number with '.' and only the decimals it needs, a date as
    // "dd/mm/yyyy" with " hh:mm:ss" when it has a time of day. Null gives ""
    // (text), 0 (numbers), an invalid date.
    QString ComoTexto() const;
    qint64 ComoEntero() const;       // rounds amounts half to even
    Importe ComoImporte() const;
    double ComoDouble() const;
    bool ComoBooleano() const;
    QDateTime ComoFechaHora() const;  // texts in ISO or dd/mm/yy[yy] form are read
    const QByteArray* ComoBytes() const { return std::get_if<QByteArray>(&v_); }

    friend bool operator==(const Valor& a, const Valor& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, bool, qint64, Importe, double, QString, QDateTime, QByteArray> v_;
};

// A naive date-time: the same wall-clock reading whatever the local zone.
QDateTime FechaHoraNaive(const QDate& d, const QTime& t = QTime(0, 0));

// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:mm[:ss[.fff]]" (also with 'T'); invalid
// date-time when the text is not such.
QDateTime LeerFechaIso(const QString& texto);
// The same forms straight from UTF-8 bytes, without blanks around them.
QDateTime LeerFechaIsoUtf8(const char* texto, int largo);

// "yyyy-mm-dd" when the time is midnight, else "yyyy-mm-dd hh:mm:ss".
QString FechaIso(const QDateTime& d);

}  // namespace corvan
