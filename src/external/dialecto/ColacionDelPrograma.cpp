// SQL Server compares text without regard to case for every letter, with
// accents counting and trailing blanks ignored, and the program's statements
// rely on it ('mueblería' finds 'MUEBLERÍA', the access log looks the login
// up with one blank after it). The SQLite file declares its text columns
// NOCASE, which every SQLite tool knows and whose indexes every tool keeps
// in the same order; it agrees with the program's rule whenever the text
// compared is ASCII without trailing blanks, which is what keys are (codes,
// logins, voucher numbers): those comparisons stay as written and use their
// indexes. A literal with any other letter, or ending in blanks, is compared
// with the program's rule, TQ_CI, which the data layer registers on its own
// connections: the literal gets COLLATE TQ_CI (an explicit collation on one
// operand decides the comparison), and for x IN (...) the left operand gets
// it (IN compares with the left operand's collation).
//
// A column compared that way could not use its NOCASE index. Where the
// comparison is a condition of its own (column = 'literal' right after
// WHERE, AND, OR, ON, WHEN, HAVING, NOT or an opening parenthesis) it is
// narrowed on the index as well: every text the program's rule finds equal
// to 'josé' starts, in NOCASE's order, with 'jos', so
//   (c = 'josé' COLLATE TQ_CI AND c >= 'jos' AND c < 'jot')
// reads only that range of the index and keeps the program's answer (the
// ASCII part before the first other letter, trailing blanks dropped).
// Literals that start with another letter are compared without narrowing.

#include "Ediciones.h"
#include "Pasos.h"

#include <set>

namespace corvan::dialecto::pasos {

namespace {

const QString kColacion = QStringLiteral(" COLLATE TQ_CI");

// Whether NOCASE and the program's rule may tell `valor` apart from another
// text differently: a character outside ASCII, or a trailing blank.
bool NecesitaReglaDelPrograma(const QString& valor) {
    if (valor.endsWith(QLatin1Char(' '))) return true;
    for (const QChar c : valor)
        if (c.unicode() >= 0x80) return true;
    return false;
}

// The NOCASE range [desde, hasta) that holds every text the program's rule
// finds equal to `valor`; false when there is none narrower than the table.
bool RangoNocase(const QString& valor, QString* desde, QString* hasta) {
    QString prefijo;
    qsizetype fin = valor.size();
    while (fin > 0 && valor.at(fin - 1) == QLatin1Char(' ')) --fin;
    for (qsizetype i = 0; i < fin; ++i) {
        const ushort c = valor.at(i).unicode();
        if (c >= 0x80) break;
        prefijo += QChar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    if (prefijo.isEmpty() || prefijo.back().unicode() >= 0x7E) return false;
    *desde = prefijo;
    *hasta = prefijo.chopped(1) + QChar(prefijo.back().unicode() + 1);
    return true;
}

// The first token of the (possibly qualified) column name that ends at
// `fin`; -1 when the tokens there are not one.
int InicioDeColumna(const Tokens& t, int fin) {
    if (fin < 0 || !EsNombre(t[fin])) return -1;
    int inicio = fin;
    for (;;) {
        const int punto = Anterior(t, inicio);
        if (punto < 0 || !EsSimbolo(t[punto], '.')) return inicio;
        const int nombre = Anterior(t, punto);
        if (nombre < 0 || !EsNombre(t[nombre])) return -1;
        inicio = nombre;
    }
}

// Whether a condition may start right after token k.
bool AbreCondicion(const Token& k) {
    for (const char* palabra : {"WHERE", "AND", "OR", "ON", "WHEN", "HAVING", "NOT"})
        if (EsPalabra(k, QLatin1StringView(palabra))) return true;
    return EsSimbolo(k, '(');
}

bool EsComparacion(const Token& k) {
    if (k.tipo != TipoToken::Simbolo) return false;
    static const QStringList operadores{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                        QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                        QStringLiteral(">=")};
    return operadores.contains(k.texto);
}

// The '(' that encloses token i (skipping whole parenthesised groups before
// it); -1 when none.
int ParentesisAbierto(const Tokens& t, const std::vector<int>& parejas, int i) {
    for (int j = i - 1; j >= 0; --j) {
        if (EsSimbolo(t[j], ')')) {
            j = parejas[j];
            if (j < 0) return -1;
        } else if (EsSimbolo(t[j], '(')) {
            return j;
        }
    }
    return -1;
}

}  // namespace

Tokens ColacionDelPrograma(Tokens t, Motor motor) {
    if (motor != Motor::SQLite) return t;
    const int n = static_cast<int>(t.size());
    Ediciones e;
    std::vector<int> parejas;
    std::set<int> insertadas;
    const auto insertar = [&](int antesDe) {
        if (insertadas.insert(antesDe).second) e.Insertar(antesDe, kColacion);
    };
    for (int i = 0; i < n; ++i) {
        if (t[i].tipo != TipoToken::Cadena || !NecesitaReglaDelPrograma(ContenidoCadena(t[i]))) continue;
        const int antes = Anterior(t, i);
        const int despues = Siguiente(t, i);
        if (despues < n && EsPalabra(t[despues], QLatin1StringView("COLLATE"))) continue;
        if (antes >= 0 && EsSimbolo(t[antes], '=')) {
            // column = 'literal' as a condition of its own: narrowed on the index.
            const int columna = InicioDeColumna(t, Anterior(t, antes));
            const int previo = columna >= 0 ? Anterior(t, columna) : -1;
            QString desde, hasta;
            if (columna >= 0 && previo >= 0 && AbreCondicion(t[previo]) &&
                RangoNocase(ContenidoCadena(t[i]), &desde, &hasta)) {
                const QString nombre = Unir(t, columna, Anterior(t, antes) + 1);
                e.Reemplazar(columna, i + 1,
                             QStringLiteral("(%1 = %2%3 AND %1 >= %4 AND %1 < %5)")
                                 .arg(nombre, t[i].texto, kColacion, CitarCadena(desde), CitarCadena(hasta)));
                continue;
            }
        }
        if ((antes >= 0 && EsComparacion(t[antes])) || (despues < n && EsComparacion(t[despues]))) {
            insertar(i + 1);
            continue;
        }
        // An item of x [NOT] IN (...): the left operand decides.
        if (antes < 0 || !(EsSimbolo(t[antes], '(') || EsSimbolo(t[antes], ','))) continue;
        if (parejas.empty()) parejas = Parejas(t);
        const int abre = ParentesisAbierto(t, parejas, i);
        if (abre < 0) continue;
        const int in = Anterior(t, abre);
        if (in < 0 || !EsPalabra(t[in], QLatin1StringView("IN"))) continue;
        int izquierdo = Anterior(t, in);
        if (izquierdo >= 0 && EsPalabra(t[izquierdo], QLatin1StringView("NOT"))) izquierdo = Anterior(t, izquierdo);
        if (izquierdo >= 0 && (EsNombre(t[izquierdo]) || EsSimbolo(t[izquierdo], ')'))) insertar(izquierdo + 1);
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
