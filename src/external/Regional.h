#pragma once
// Regional: the operator's locale, in one place. Spanish (Argentina) by
// default: decimal ",", group ".", short date dd/mm/yyyy, two currency
// decimals. CORVAN_REGIONAL overrides any of them, e.g.
// "decimal=.;grupo=,;fecha=MM/dd/yyyy;decimalesMoneda=2" (fecha is a Qt
// date format). Every number<->text and date<->text conversion of the
// program goes through here.

#include "Importe.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace corvan {

class Regional {
public:
    Regional();  // defaults, then CORVAN_REGIONAL

    QChar SeparadorDecimal() const { return decimal_; }
    QChar SeparadorMiles() const { return grupo_; }
    // The date separator of the short date ("/" by default).
    QChar SeparadorFecha() const { return separadorFecha_; }
    // Qt format of the short date ("dd/MM/yyyy").
    QString FormatoFechaCorta() const { return fechaCorta_; }
    int DecimalesMoneda() const { return decimalesMoneda_; }

    void FijarSeparadores(QChar decimal, QChar grupo) { decimal_ = decimal; grupo_ = grupo; }
    void FijarFechaCorta(const QString& formatoQt);
    void FijarDecimalesMoneda(int n) { decimalesMoneda_ = n; }

    // A number as the operator writes it ("1.234,5" or "1234,5"), and also
    // the plain text numbers read from the database give ("1234.5"). nullopt
    // when the text is not wholly a number. Blanks around and a leading sign
    // are allowed.
    // Which form a text is in: it is the operator's when it holds the
    // locale's decimal separator (other than ".") or group separators;
    // groups then have one to three digits first and exactly three after,
    // and no exponent is allowed. Otherwise it is the database's: digits, at
    // most one "." as the decimal point, an optional exponent ("1E-05").
    // With the default locale "." is both the group separator and the
    // database's decimal point; a single "." with no "," is read as the
    // decimal point, because that is how amounts come back from the
    // database: "1.234" is 1.234, while "1.234.567" and "1.234,5" are
    // grouped (1234567 and 1234.5).
    std::optional<Importe> LeerNumero(const QString& texto) const;
    // `decimales` fixed decimals (0..4, rounded half to even), with or without
    // group separators.
    QString FormatearNumero(Importe valor, int decimales, bool conMiles) const;
    // Only the decimals the value needs, the locale's decimal separator, no
    // grouping (how a bare number shows as text).
    QString NumeroSimple(Importe valor) const;

    // A date as the operator types it in the short form: d/m/yy or
    // d/m/yyyy (the locale's separator), optionally with " h:mm[:ss]".
    // nullopt when the text is not such a date or names no real day.
    std::optional<QDateTime> LeerFecha(const QString& texto) const;
    // Formats with an old-style pattern: "dd/mm/yy hh:mm", "dd/mm/yyyy",
    // "hh:mm:ss", "mm-dd-yyyy". "mm" after "h"/"hh" (or before ":ss") means
    // minutes, otherwise months; "/" is the locale's date separator.
    QString FormatearFecha(const QDateTime& fecha, const QString& patron) const;
    // The short date form of the locale.
    QString FechaCorta(const QDate& fecha) const;

private:
    QChar decimal_ = QLatin1Char(',');
    QChar grupo_ = QLatin1Char('.');
    QChar separadorFecha_ = QLatin1Char('/');
    QString fechaCorta_ = QStringLiteral("dd/MM/yyyy");
    int decimalesMoneda_ = 2;
};

}  // namespace corvan
