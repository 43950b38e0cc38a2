/*
 * Builds and reads Valor's date-times and converts a Valor between its stored kinds. Every
 * date-time stored or parsed goes through FechaHoraNaive, so it keeps the same wall-clock reading.
 * LeerFechaIsoDe parses the ISO forms from either QChar text or UTF-8 bytes through the Unidad
 * overloads, and FechaIso writes them back. Numeric conversions mostly pass through ComoImporte,
 * and ComoFechaHora falls back from ISO to the short form through the dialect helper.
 */
#include "Valor.h"

#include "DialectoSql.h"

#include <cmath>

namespace corvan {

QDateTime FechaHoraNaive(const QDate& d, const QTime& t) {
    // UTC is used only as a zone without daylight-saving gaps, so that every
    // wall-clock reading the database holds can be represented. Given as
    // Qt::UTC rather than a QTimeZone, the date-time is kept inline: no zone
    // object is allocated for each value read.
    return QDateTime(d, t, Qt::UTC);
}

Valor::Valor(const QDateTime& d) {
    // An invalid input leaves the Valor null rather than holding an invalid date-time; a valid one
    // keeps its date and time fields, re-based as naive.
    if (d.isValid()) v_ = FechaHoraNaive(d.date(), d.time());
}

Valor::Valor(const QDate& d) {
    if (d.isValid()) v_ = FechaHoraNaive(d);
}

namespace {

char16_t Unidad(QChar c) { return c.unicode(); }
// Both overloads yield UTF-16 units so that one template serves QChar text and UTF-8 bytes; the
// unsigned cast stops bytes above 127 from turning negative.
char16_t Unidad(char c) { return static_cast<unsigned char>(c); }

// Reads `n` decimal digits at `p`; -1 when any is not a digit.
template <class C>
int Digitos(const C* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = Unidad(p[i]);
        // Digitos("2024", 4) is 2024, and "20a4" gives -1.
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The ISO forms, over text without surrounding blanks.
template <class C>
QDateTime LeerFechaIsoDe(const C* p, int n) {
    const auto es = [p](int i, char c) { return Unidad(p[i]) == static_cast<char16_t>(c); };
    // Positions are fixed: the year at 0-3, '-' at 4, the month at 5-6, '-' at 7 and the day at
    // 8-9. Fewer than 10 units is no date.
    if (n < 10 || !es(4, '-') || !es(7, '-')) return {};
    const int anio = Digitos(p, 4), mes = Digitos(p + 5, 2), dia = Digitos(p + 8, 2);
    if (anio < 0 || mes < 0 || dia < 0) return {};
    const QDate d(anio, mes, dia);
    if (!d.isValid()) return {};
    if (n == 10) return FechaHoraNaive(d);
    // Position 10 must be ' ' or 'T', followed by hh:mm at 11-15 with ':' at 13.
    if ((!es(10, ' ') && !es(10, 'T')) || n < 16 || !es(13, ':')) return {};
    const int hora = Digitos(p + 11, 2), minuto = Digitos(p + 14, 2);
    int segundo = 0, milis = 0;
    int i = 16;
    if (i < n && es(i, ':')) {
        if (n < 19) return {};
        segundo = Digitos(p + 17, 2);
        i = 19;
        if (i < n && es(i, '.')) {
            int escala = 100;
            // Fraction digits are weighted 100, 10, 1, then 0: ".5" gives 500 ms, and ".123456"
            // gives 123 ms because the extra digits add nothing.
            for (++i; i < n && Unidad(p[i]) >= '0' && Unidad(p[i]) <= '9'; ++i) {
                milis += (Unidad(p[i]) - '0') * escala;
                escala /= 10;
            }
        }
    }
    // Any trailing text, such as "Z" or "+03:00", leaves i short of n, and the whole text is then
    // invalid.
    if (i != n || hora < 0 || minuto < 0 || segundo < 0) return {};
    const QTime tm(hora, minuto, segundo, milis);
    if (!tm.isValid()) return {};
    return FechaHoraNaive(d, tm);
}

}  // namespace

QDateTime LeerFechaIso(const QString& texto) {
    // Hand-written: every date of every row read from SQLite comes through
    // here, and the general-purpose parsers are many times slower.
    const QString t = texto.trimmed();
    return LeerFechaIsoDe(t.constData(), static_cast<int>(t.size()));
}

QDateTime LeerFechaIsoUtf8(const char* texto, int largo) { return LeerFechaIsoDe(texto, largo); }

QString FechaIso(const QDateTime& d) {
    if (!d.isValid()) return {};
    // Midnight is written as a bare date, and milliseconds are never written.
    if (d.time() == QTime(0, 0)) return d.date().toString(QStringLiteral("yyyy-MM-dd"));
    return d.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           d.time().toString(QStringLiteral("HH:mm:ss"));
}

QString Valor::ComoTexto() const {
    switch (tipo()) {
        case Tipo::Nulo: return {};
        case Tipo::Booleano: return std::get<bool>(v_) ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
        case Tipo::Entero: return QString::number(std::get<qint64>(v_));
        case Tipo::Decimal: return std::get<Importe>(v_).Texto();
        // Uses 15 significant digits, so 0.1 shows as "0.1".
        case Tipo::Real: return QString::number(std::get<double>(v_), 'g', 15);
        case Tipo::Texto: return std::get<QString>(v_);
        case Tipo::FechaHora: {
            const QDateTime& d = std::get<QDateTime>(v_);
            QString r = d.date().toString(QStringLiteral("dd/MM/yyyy"));
            if (d.time() != QTime(0, 0)) r += QLatin1Char(' ') + d.time().toString(QStringLiteral("HH:mm:ss"));
            return r;
        }
        case Tipo::Binario: return QString::fromLatin1(std::get<QByteArray>(v_).toHex());
    }
    return {};
}

Importe Valor::ComoImporte() const {
    switch (tipo()) {
        // True is -1, in the manner of the old Variant; ComoBooleano turns any non-zero amount
        // back into true.
        case Tipo::Booleano: return Importe::DesdeEntero(std::get<bool>(v_) ? -1 : 0);
        case Tipo::Entero: return Importe::DesdeEntero(std::get<qint64>(v_));
        case Tipo::Decimal: return std::get<Importe>(v_);
        case Tipo::Real: return Importe::DesdeDouble(std::get<double>(v_));
        // Text that Importe cannot read becomes zero, not an error.
        case Tipo::Texto: return Importe::DesdeTexto(std::get<QString>(v_)).value_or(Importe());
        default: return {};
    }
}

qint64 Valor::ComoEntero() const {
    if (tipo() == Tipo::Entero) return std::get<qint64>(v_);
    // Every other kind goes through Importe rounded to whole units, so text "3.7" gives 4.
    return ComoImporte().Redondeado(0).ParteEntera();
}

double Valor::ComoDouble() const {
    if (tipo() == Tipo::Real) return std::get<double>(v_);
    return ComoImporte().ComoDouble();
}

bool Valor::ComoBooleano() const {
    if (tipo() == Tipo::Booleano) return std::get<bool>(v_);
    if (tipo() == Tipo::Texto) {
        const QString t = std::get<QString>(v_).trimmed();
        // Only "true" and "verdadero" are recognized as words; "falso" and other unreadable text
        // reach the numeric test as zero and give false.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0)
            return true;
    }
    // Any non-zero amount is true, so -1 and 0.5 both count.
    return ComoImporte() != Importe();
}

QDateTime Valor::ComoFechaHora() const {
    if (tipo() == Tipo::FechaHora) return std::get<QDateTime>(v_);
    if (tipo() == Tipo::Texto) {
        const QString& t = std::get<QString>(v_);
        QDateTime d = LeerFechaIso(t);
        if (d.isValid()) return d;
        // When the text is not ISO, the dialect helper turns a short date into ISO; a null result
        // means the text was neither form.
        const QString iso = dialecto::FechaCortaAIso(t.trimmed());
        if (!iso.isNull()) return LeerFechaIso(iso);
    }
    // Numbers, Booleans and bytes never convert to a date-time.
    return {};
}

}  // namespace corvan
