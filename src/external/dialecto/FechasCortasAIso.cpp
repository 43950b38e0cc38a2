// SQLite keeps dates as ISO text ("2026-03-31 00:00:00") and compares them as
// text, so a date the program writes in the operator's short form
// ('31/03/26') would compare wrongly and be stored in a form nothing else
// reads. On SQLite a literal whose whole content is such a date, naming a real
// day, becomes the ISO literal. PostgreSQL parses the short form itself (the
// session runs with DateStyle DMY), so there a literal stays as written unless
// its year has two digits: PostgreSQL reads '01/01/50' as 2050, SQL Server as
// 1950, so those become ISO with SQL Server's rule (00-49 20xx, 50-99 19xx).

#include <QDate>

#include "Ediciones.h"
#include "Pasos.h"

namespace corvan::dialecto {

namespace {

// Reads 1 to `maximo` digits at *i; -1 when there is none.
int LeerNumero(QStringView s, qsizetype* i, int minimo, int maximo, int* cifras) {
    int valor = 0;
    int leidas = 0;
    while (*i < s.size() && leidas < maximo && s[*i] >= u'0' && s[*i] <= u'9') {
        valor = valor * 10 + (s[*i].unicode() - u'0');
        ++*i;
        ++leidas;
    }
    if (cifras) *cifras = leidas;
    return leidas >= minimo ? valor : -1;
}

bool Leer(QStringView s, qsizetype* i, QChar c) {
    if (*i < s.size() && s[*i] == c) {
        ++*i;
        return true;
    }
    return false;
}

// FechaCortaAIso, also telling whether the year had two digits.
QString LeerFechaCorta(const QString& texto, bool* anioCorto) {
    const QStringView s(texto);
    qsizetype i = 0;
    int cifrasAnio = 0;
    const int dia = LeerNumero(s, &i, 1, 2, nullptr);
    if (dia < 0 || !Leer(s, &i, u'/')) return {};
    const int mes = LeerNumero(s, &i, 1, 2, nullptr);
    if (mes < 0 || !Leer(s, &i, u'/')) return {};
    int anio = LeerNumero(s, &i, 2, 4, &cifrasAnio);
    if (anio < 0 || cifrasAnio == 3) return {};
    *anioCorto = cifrasAnio == 2;
    if (cifrasAnio == 2) anio += anio < 50 ? 2000 : 1900;
    const QDate fecha(anio, mes, dia);
    if (anio < 1 || !fecha.isValid()) return {};
    const QString iso = fecha.toString(QStringLiteral("yyyy-MM-dd"));
    if (i == s.size()) return iso;

    if (!Leer(s, &i, u' ')) return {};
    const int hora = LeerNumero(s, &i, 1, 2, nullptr);
    if (hora < 0 || hora > 23 || !Leer(s, &i, u':')) return {};
    const int minuto = LeerNumero(s, &i, 2, 2, nullptr);
    if (minuto < 0 || minuto > 59) return {};
    int segundo = 0;
    if (Leer(s, &i, u':')) {
        segundo = LeerNumero(s, &i, 2, 2, nullptr);
        if (segundo < 0 || segundo > 59) return {};
    }
    if (i != s.size()) return {};
    return iso + QStringLiteral(" %1:%2:%3")
                     .arg(hora, 2, 10, QLatin1Char('0'))
                     .arg(minuto, 2, 10, QLatin1Char('0'))
                     .arg(segundo, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString FechaCortaAIso(const QString& texto) {
    bool anioCorto = false;
    return LeerFechaCorta(texto, &anioCorto);
}

QString FechaCortaTraducida(const QString& texto, Motor motor) {
    bool anioCorto = false;
    const QString iso = LeerFechaCorta(texto, &anioCorto);
    if (motor == Motor::Postgres && !anioCorto) return {};
    return iso;
}

namespace pasos {

Tokens FechasCortasAIso(Tokens t, Motor motor) {
    Ediciones e;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!CadenaCerrada(t[i])) continue;
        const QString iso = FechaCortaTraducida(ContenidoCadena(t[i]), motor);
        if (!iso.isNull()) e.Reemplazar(i, i + 1, CitarCadena(iso));
    }
    return e.Aplicar(std::move(t));
}

}  // namespace pasos

}  // namespace corvan::dialecto
