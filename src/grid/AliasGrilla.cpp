// The alias table: which source expression stands behind each " as " alias
// of the host's statement, so that search conditions and ordering can name
// the source column while the grid shows the alias.

#include "ConsultaGrilla.h"

#include <QSet>

namespace corvan {

namespace {

const QString kAs = QStringLiteral(" as ");

QString Bracketed(QString t) {
    if (t.contains(QLatin1Char('['))) return t;
    return QLatin1Char('[') + t.trimmed() + QLatin1Char(']');
}

// The alias right after an " as ": a bracketed name, or the word up to a
// comma or a blank.
QString AliasCrudo(const QString& t) {
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype cierre = t.indexOf(QLatin1Char(']'));
        return cierre >= 0 ? t.left(cierre + 1) : t;
    }
    const qsizetype blanco = t.indexOf(QLatin1Char(' '));
    const qsizetype coma = t.indexOf(QLatin1Char(','));
    if (coma >= 0 && (blanco < 0 || coma < blanco)) return t.left(coma);
    return blanco >= 0 ? t.left(blanco) : t;
}

// The expression right before an " as ": a bracketed name, or the last word
// after a blank or a comma.
QString ExpresionCruda(const QString& u) {
    if (u.endsWith(QLatin1Char(']'))) {
        const qsizetype apertura = u.lastIndexOf(QLatin1Char('['));
        return apertura >= 0 ? u.mid(apertura) : u;
    }
    const qsizetype coma = u.lastIndexOf(QLatin1Char(','));
    const qsizetype blanco = u.lastIndexOf(QLatin1Char(' '));
    if (coma > blanco) return u.mid(coma + 1);
    return u.mid(blanco + 1);
}

QString SinBlancos(QString t) {
    t.remove(QLatin1Char(' '));
    return t;
}

}  // namespace

void CargarAlias(ConsultaGrilla& c) {
    c.TablaAlias.assign(1, ParAlias{});
    QString s = c.SQL;
    qsizetype pos;
    while ((pos = s.indexOf(kAs, 0, Qt::CaseInsensitive)) >= 0) {
        const QString aliasCrudo = AliasCrudo(s.mid(pos + kAs.size()).trimmed());
        const QString expresionCruda = ExpresionCruda(s.left(pos).trimmed());

        QString alias = aliasCrudo;
        alias.remove(QLatin1Char(','));
        QString expresion = expresionCruda;
        expresion.remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));

        c.TablaAlias.back() = ParAlias{Bracketed(expresion), Bracketed(alias)};
        c.TablaAlias.push_back(ParAlias{});

        const qsizetype antes = s.size();
        s.replace(expresionCruda + kAs + aliasCrudo, QStringLiteral(" "), Qt::CaseInsensitive);
        // With extra blanks around the " as " the clause is not found as
        // written; drop the " as " itself so the scan always moves on.
        if (s.size() >= antes) s.replace(pos, kAs.size(), QStringLiteral(" "));
    }
}

QString EquiCampo(const ConsultaGrilla& c, const QString& campo, bool equivalencia) {
    if (equivalencia) {
        for (const ParAlias& par : c.TablaAlias)
            if (par.expresion.compare(campo, Qt::CaseInsensitive) == 0) return par.alias;
        return campo;
    }
    const QString buscado = SinBlancos(campo);
    for (const ParAlias& par : c.TablaAlias)
        if (SinBlancos(par.alias).compare(buscado, Qt::CaseInsensitive) == 0) return par.expresion;
    return campo;
}

QString AplicarAlias(const ConsultaGrilla& c, const QString& lista) {
    QString r = lista;
    r.replace(QStringLiteral(", "), QStringLiteral("|"));
    r += QLatin1Char('|');
    QStringList piezas = r.split(QLatin1Char('|'));
    piezas.removeLast();  // the text after the last "|" is not a piece

    QString resultado = lista;
    QSet<QString> vistas;
    for (const QString& pieza : piezas) {
        if (pieza.isEmpty()) continue;
        // A repeated entry would expand its own expansion again.
        if (vistas.contains(pieza.toLower())) continue;
        vistas.insert(pieza.toLower());
        const QString e = EquiCampo(c, pieza, false);
        if (e.compare(pieza, Qt::CaseInsensitive) == 0) continue;
        const QString reemplazo = e + kAs + pieza;
        const qsizetype veces = resultado.count(pieza, Qt::CaseInsensitive);
        if (resultado.size() + veces * (reemplazo.size() - pieza.size()) > LimiteTextoAlias) break;
        resultado.replace(pieza, reemplazo, Qt::CaseInsensitive);
    }
    return resultado;
}

}  // namespace corvan
