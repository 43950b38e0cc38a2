/*
 * Converts numbers and dates between text and values using the locale held in a Regional object:
 * decimal and group separators, a Qt short-date format with its separator, and currency decimals.
 * The constructor starts from the field defaults and applies CORVAN_REGIONAL, going through
 * FijarFechaCorta so that the date separator follows the format. LeerNumero decides whether a text
 * is in the operator's form or the database's. It then hands a canonical string with a '.' decimal
 * point to Importe::DesdeTexto, while FormatearNumero and NumeroSimple go the other way. LeerFecha
 * reads the short form in the order given by the format's d, M and y letters, and FormatearFecha
 * interprets old-style patterns itself rather than through Qt.
 */
#include "Regional.h"

#include "Valor.h"

#include <QLocale>
#include <QStringList>

namespace corvan {

namespace {

// ASCII only, so that the subtraction of '0' in Entero always yields a value from 0 to 9.
bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// An empty view counts as all digits, so callers check lengths themselves; LeerNumero relies on
// this to accept an empty fraction such as the one in "5,".
bool SoloDigitos(QStringView t) {
    for (QChar c : t)
        if (!EsDigito(c)) return false;
    return true;
}

// The value of 1..4 ASCII digits; -1 when the text is not such.
int Entero(QStringView t, int minimo, int maximo) {
    // The length check comes before any digit is read, and callers pass a maximo of at most 4, so
    // v stays small. Example: Entero("07", 1, 2) is 7, and Entero("123", 1, 2) is -1.
    if (t.size() < minimo || t.size() > maximo || !SoloDigitos(t)) return -1;
    int v = 0;
    for (QChar c : t) v = v * 10 + (c.unicode() - '0');
    return v;
}

// The integer part of the operator's form with its group separators taken
// out: "1.234.567" -> "1234567". The first group has one to three digits,
// every following group exactly three. A null string when the grouping is
// wrong.
QString QuitarGrupos(QStringView entero, QChar grupo) {
    // With no group separator set, or none in the text, the whole part must be plain digits:
    // "1234" passes unchanged and "12a" gives a null string.
    if (grupo.isNull() || !entero.contains(grupo)) return SoloDigitos(entero) ? entero.toString() : QString();
    const QList<QStringView> grupos = entero.split(grupo);
    QString r;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        const QStringView g = grupos[i];
        // Example with '.': "1.234.567" splits into "1", "234" and "567" and gives "1234567".
        // "12.34" fails on its two-digit second group, and ".234" fails on its empty first group.
        const bool valido = i == 0 ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
        if (!valido || !SoloDigitos(g)) return {};
        r += g;
    }
    // Never empty: the first group adds at least one digit, so LeerNumero can tell failure by
    // isNull alone.
    return r;
}

}  // namespace

Regional::Regional() {
    // CORVAN_REGIONAL: "clave=valor" pairs separated by ";". Unknown keys and
    // unusable values are ignored, so a bad setting leaves the default.
    const QString ajuste = qEnvironmentVariable("CORVAN_REGIONAL");
    // Pairs apply left to right, so a key repeated later wins; SkipEmptyParts tolerates a trailing
    // ";".
    for (const QString& par : ajuste.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        // The key is trimmed and lowered, but the value is kept as written for the separators, so
        // "decimal= ," is two characters long and is ignored.
        const QString clave = par.left(igual).trimmed().toLower();
        const QString valor = par.mid(igual + 1);
        if (clave == QLatin1String("decimal") && valor.size() == 1) {
            decimal_ = valor[0];
        } else if (clave == QLatin1String("grupo") && valor.size() <= 1) {
            // An empty value stores a null QChar, which turns grouping off: LeerNumero then treats
            // no character as a group separator, and FormatearNumero passes a null QChar whatever
            // conMiles says.
            grupo_ = valor.isEmpty() ? QChar() : valor[0];
        } else if (clave == QLatin1String("fecha") && !valor.trimmed().isEmpty()) {
            // Going through FijarFechaCorta keeps separadorFecha_ in step with the new format.
            FijarFechaCorta(valor.trimmed());
        } else if (clave == QLatin1String("decimalesmoneda")) {
            bool ok = false;
            const int n = valor.trimmed().toInt(&ok);
            // Only 0..4 after trimming is taken; any other number or a non-number keeps the
            // current value.
            if (ok && n >= 0 && n <= 4) decimalesMoneda_ = n;
        }
    }
}

void Regional::FijarFechaCorta(const QString& formatoQt) {
    fechaCorta_ = formatoQt;
    // The separator is the first character that is not part of a field.
    for (QChar c : formatoQt) {
        // Example: "dd/MM/yyyy" gives '/' and "yyyy-MM-dd" gives '-'. A format made only of
        // letters leaves the previous separator in place.
        if (!c.isLetter()) {
            separadorFecha_ = c;
            break;
        }
    }
}

std::optional<Importe> Regional::LeerNumero(const QString& texto) const {
    const QString t = texto.trimmed();
    // Blank text is no number, not zero.
    if (t.isEmpty()) return std::nullopt;
    QStringView cuerpo(t);
    QString signo;
    // Only one leading sign is taken off; a second one stays in cuerpo and fails the checks below,
    // so "--1" is nullopt.
    if (cuerpo.front() == QLatin1Char('-') || cuerpo.front() == QLatin1Char('+')) {
        signo = cuerpo.front();
        cuerpo = cuerpo.mid(1);
    }
    if (cuerpo.isEmpty()) return std::nullopt;

    const QChar punto = QLatin1Char('.');
    const qsizetype posDecimal = cuerpo.indexOf(decimal_);
    // The operator's form carries group separators or a decimal separator
    // other than ".", which the database never writes. A single "." that is
    // also the locale's group separator is read as the database's decimal
    // point (see the header).
    const bool grupoEsPunto = grupo_ == punto && decimal_ != punto;
    // With the defaults (',' decimal, '.' group), "1.234" has a single '.', so it is not grouped
    // and, having no ',', is read in the database form as 1.234; "1.234.567" has two and is
    // grouped. When the group separator is not '.', any occurrence of it means grouping.
    const bool conGrupos =
        grupoEsPunto ? cuerpo.count(punto) > 1 : !grupo_.isNull() && cuerpo.contains(grupo_);
    // A non-'.' decimal alone also selects the operator's form: "1234,5" has no groups but is read
    // as 1234.5. When the decimal is '.', a '.' never selects this branch.
    const bool formaOperador = conGrupos || (decimal_ != punto && posDecimal >= 0);
    if (!formaOperador) {
        // The database form: digits, at most one "." and an optional
        // exponent, exactly what Importe reads, but never with a ",".
        if (cuerpo.contains(QLatin1Char(','))) return std::nullopt;
        // Requiring a digit or '.' first keeps out texts such as "e5" or a doubled sign.
        if (!EsDigito(cuerpo.front()) && cuerpo.front() != punto) return std::nullopt;
        // The sign is put back so that Importe reads a text such as "-1E-05" as a whole.
        return Importe::DesdeTexto(signo + cuerpo.toString());
    }

    // Split at the first decimal separator; with none, all of cuerpo is the integer part. Example:
    // "1.234,56" gives entero "1.234" and fraccion "56".
    const QStringView entero = posDecimal >= 0 ? cuerpo.left(posDecimal) : cuerpo;
    const QStringView fraccion = posDecimal >= 0 ? cuerpo.mid(posDecimal + 1) : QStringView();
    if (!SoloDigitos(fraccion)) return std::nullopt;  // a second separator, letters, a group in the decimals
    // A lone separator such as "," is no number, but ",5" is read as 0.5 through the "0" below,
    // and "5," is read as 5.
    if (entero.isEmpty() && fraccion.isEmpty()) return std::nullopt;
    const QString digitos = entero.isEmpty() ? QStringLiteral("0") : QuitarGrupos(entero, grupo_);
    if (digitos.isNull()) return std::nullopt;
    QString canonico = signo + digitos;
    // Only a '.' decimal point reaches Importe, so "-1.234,5" becomes "-1234.5".
    if (!fraccion.isEmpty()) canonico += punto + fraccion.toString();
    return Importe::DesdeTexto(canonico);
}

QString Regional::FormatearNumero(Importe valor, int decimales, bool conMiles) const {
    // decimales is clamped to 0..4, so -1 gives no decimals and 9 gives four.
    return valor.Formato(std::clamp(decimales, 0, 4), decimal_, conMiles ? grupo_ : QChar());
}

QString Regional::NumeroSimple(Importe valor) const {
    QString r = valor.Texto();
    // Every '.' in Importe::Texto's output takes the locale's decimal, so "1234.5" shows as
    // "1234,5" by default.
    r.replace(QLatin1Char('.'), decimal_);
    return r;
}

std::optional<QDateTime> Regional::LeerFecha(const QString& texto) const {
    // simplified() collapses inner runs of blanks, so the first ' ' separates date from time even
    // in "1/2/2024   10:05".
    const QString t = texto.simplified();
    if (t.isEmpty()) return std::nullopt;
    const qsizetype blanco = t.indexOf(QLatin1Char(' '));
    const QStringView parteFecha = QStringView(t).left(blanco < 0 ? t.size() : blanco);
    const QStringView parteHora = blanco < 0 ? QStringView() : QStringView(t).mid(blanco + 1);

    // A text written with another separator gives the wrong field count and fails.
    const QList<QStringView> campos = parteFecha.split(separadorFecha_);
    if (campos.size() != 3) return std::nullopt;
    // The order of day, month and year follows the locale's short form.
    qsizetype posDia = fechaCorta_.indexOf(QLatin1Char('d'));
    qsizetype posMes = fechaCorta_.indexOf(QLatin1Char('M'));
    qsizetype posAnio = fechaCorta_.indexOf(QLatin1Char('y'));
    // If any of the three letters is missing from fechaCorta_, the order falls back to day, month,
    // year.
    if (posDia < 0 || posMes < 0 || posAnio < 0) posDia = 0, posMes = 1, posAnio = 2;
    const auto orden = [&](qsizetype pos) {
        // A field's index is how many of the three letters come before it in the format. For
        // "MM/dd/yyyy", posMes is 0, posDia 3 and posAnio 6, so the month is field 0, the day
        // field 1 and the year field 2.
        return int(pos > posDia) + int(pos > posMes) + int(pos > posAnio);
    };
    const QStringView textoAnio = campos[orden(posAnio)];
    const int dia = Entero(campos[orden(posDia)], 1, 2);
    const int mes = Entero(campos[orden(posMes)], 1, 2);
    // Only two- or four-digit years pass; three digits would satisfy Entero's range but are
    // refused here.
    int anio = textoAnio.size() == 2 || textoAnio.size() == 4 ? Entero(textoAnio, 2, 4) : -1;
    if (dia < 0 || mes < 0 || anio < 0) return std::nullopt;
    // Two-digit years pivot at 50: "49" is 2049 and "50" is 1950.
    if (textoAnio.size() == 2) anio += anio < 50 ? 2000 : 1900;
    const QDate fecha(anio, mes, dia);
    // QDate checks the day against the month and leap years, so "31/04/2024" and "29/02/2023" give
    // nullopt.
    if (!fecha.isValid()) return std::nullopt;

    QTime hora(0, 0);
    if (!parteHora.isEmpty()) {
        const QList<QStringView> partes = parteHora.split(QLatin1Char(':'));
        // Hours take one or two digits, while minutes and seconds take exactly two: "9:05" is read
        // and "9:5" is not.
        if (partes.size() < 2 || partes.size() > 3) return std::nullopt;
        const int h = Entero(partes[0], 1, 2);
        const int m = Entero(partes[1], 2, 2);
        const int s = partes.size() == 3 ? Entero(partes[2], 2, 2) : 0;
        if (h < 0 || m < 0 || s < 0) return std::nullopt;
        hora = QTime(h, m, s);
        // QTime rejects values such as 24:00 or 10:60.
        if (!hora.isValid()) return std::nullopt;
    }
    // The result is naive, like dates read from the database, and a text without a time part gives
    // midnight.
    return FechaHoraNaive(fecha, hora);
}

QString Regional::FormatearFecha(const QDateTime& fecha, const QString& patron) const {
    if (!fecha.isValid()) return {};
    const QDate d = fecha.date();
    const QTime h = fecha.time();
    // Day and month names always come from Spanish (Argentina), whatever CORVAN_REGIONAL sets.
    const QLocale nombres(QLocale::Spanish, QLocale::Argentina);

    // The pattern as runs of one letter (case ignored) and single literals.
    struct Pieza {
        QChar letra;  // null for a literal
        int largo = 0;
        QString literal;
    };
    QList<Pieza> piezas;
    for (qsizetype i = 0; i < patron.size();) {
        const QChar c = patron[i];
        const QChar l = c.toLower();
        // Letters match case-insensitively and are taken as runs, so "DD/MM/YY" and "dd/mm/yy"
        // give the same pieces; 'n' always means minutes.
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h') ||
            l == QLatin1Char('n') || l == QLatin1Char('s')) {
            qsizetype j = i;
            while (j < patron.size() && patron[j].toLower() == l) ++j;
            piezas.append({l, int(j - i), {}});
            i = j;
        } else if (c == QLatin1Char('\\') && i + 1 < patron.size()) {
            piezas.append({QChar(), 0, QString(patron[i + 1])});
            i += 2;
        } else if (c == QLatin1Char('"')) {
            // Quoted text is copied verbatim, and an unclosed quote takes the rest of the pattern.
            const qsizetype cierre = patron.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype fin = cierre < 0 ? patron.size() : cierre;
            piezas.append({QChar(), 0, patron.mid(i + 1, fin - i - 1)});
            i = fin + 1;
        } else {
            // '/' becomes the locale's date separator, and every other character is copied.
            piezas.append({QChar(), 0, c == QLatin1Char('/') ? QString(separadorFecha_) : QString(c)});
            ++i;
        }
    }
    // The letter of the field before or after piece i, literals skipped.
    const auto letraVecina = [&](qsizetype i, int paso) {
        // Steps by paso (-1 or +1) past literal pieces and returns the nearest field letter, or a
        // null QChar past either end.
        for (i += paso; i >= 0 && i < piezas.size(); i += paso)
            if (!piezas[i].letra.isNull()) return piezas[i].letra;
        return QChar();
    };
    // Zero-pads to two digits: 5 becomes "05".
    const auto dos = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };

    QString r;
    for (qsizetype i = 0; i < piezas.size(); ++i) {
        const Pieza& p = piezas[i];
        if (p.letra.isNull()) {
            r += p.literal;
            continue;
        }
        const bool uno = p.largo == 1;
        switch (p.letra.unicode()) {
            case 'd':
                if (p.largo <= 2) r += uno ? QString::number(d.day()) : dos(d.day());
                else r += nombres.dayName(d.dayOfWeek(), p.largo == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                break;
            case 'm': {
                // In "hh:mm:ss", the 'm' run has 'h' before it and 's' after it, so it is minutes;
                // in "dd/mm/yy" its neighbours are 'd' and 'y', so it is the month. Runs of three
                // or more m are always month names.
                const bool minutos = p.largo <= 2 && (letraVecina(i, -1) == QLatin1Char('h') ||
                                                      letraVecina(i, +1) == QLatin1Char('s'));
                if (minutos) r += uno ? QString::number(h.minute()) : dos(h.minute());
                else if (p.largo <= 2) r += uno ? QString::number(d.month()) : dos(d.month());
                else r += nombres.monthName(d.month(), p.largo == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                break;
            }
            case 'y':
                // One or two y's give the last two digits (2024 gives "24"); longer runs give the
                // full year, zero-padded to at least four digits.
                r += p.largo <= 2 ? dos(d.year() % 100) : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
                break;
            case 'h': r += uno ? QString::number(h.hour()) : dos(h.hour()); break;
            case 'n': r += uno ? QString::number(h.minute()) : dos(h.minute()); break;
            case 's': r += uno ? QString::number(h.second()) : dos(h.second()); break;
        }
    }
    return r;
}

QString Regional::FechaCorta(const QDate& fecha) const {
    if (!fecha.isValid()) return {};
    // An invalid date gives an empty string rather than Qt's output for it.
    return fecha.toString(fechaCorta_);
}

}  // namespace corvan
