#include "TextoSqlite.h"

#include <sqlite3.h>

#include <QString>

namespace corvan::texto {

namespace {

// Length of `s` without its trailing blanks.
template <typename T>
qsizetype SinBlancosFinales(const T* s, qsizetype n) {
    while (n > 0 && s[n - 1] == T(' ')) --n;
    return n;
}

bool EsAscii(const unsigned char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (s[i] >= 0x80) return false;
    return true;
}

unsigned char MinusculaAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The collation callback. Most keys (codes, logins, setting names) are
// ASCII: those are compared on the bytes, in one pass, giving the same order
// the general path gives them (case folding of ASCII is lower case, UTF-16
// order is byte order there, and both decide at the first difference). The
// first non-ASCII byte met before a difference hands the comparison to the
// general path; one in the longer text's tail after an equal prefix changes
// nothing (the shorter text comes first either way).
int Colacion(void*, int na, const void* a, int nb, const void* b) {
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    const qsizetype la = SinBlancosFinales(pa, na);
    const qsizetype lb = SinBlancosFinales(pb, nb);
    const qsizetype n = std::min(la, lb);
    for (qsizetype i = 0; i < n; ++i) {
        if ((pa[i] | pb[i]) >= 0x80) {
            const QString sa = QString::fromUtf8(reinterpret_cast<const char*>(pa), na);
            const QString sb = QString::fromUtf8(reinterpret_cast<const char*>(pb), nb);
            return CompararSinMayusculas(sa, sb);
        }
        const int d = int(MinusculaAscii(pa[i])) - int(MinusculaAscii(pb[i]));
        if (d != 0) return d;
    }
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

// The LIKE match over two sequences of case-folded characters: greedy, with
// one backtrack point (the last '%' seen), so linear in practice and never
// recursive. `esc` is the escape character, or a value no character has.
template <typename Car>
bool Coincide(const Car* t, qsizetype nt, const Car* p, qsizetype np, int esc) {
    qsizetype i = 0, j = 0;
    qsizetype estrellaP = -1, estrellaT = 0;
    while (i < nt) {
        if (j < np) {
            const Car c = p[j];
            if (int(c) == esc && j + 1 < np) {
                if (p[j + 1] == t[i]) {
                    j += 2;
                    ++i;
                    continue;
                }
            } else if (c == Car('%')) {
                estrellaP = ++j;
                estrellaT = i;
                continue;
            } else if (c == Car('_') || c == t[i]) {
                ++i;
                ++j;
                continue;
            }
        }
        if (estrellaP < 0) return false;
        j = estrellaP;
        i = ++estrellaT;
    }
    while (j < np && p[j] == Car('%') && esc != '%') ++j;
    return j == np;
}

QString TextoDe(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// like(patron, texto[, escape]): SQLite calls "X LIKE Y ESCAPE Z" as
// like(Y, X, Z).
void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = TextoDe(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    // The grid searches every row of a table: ASCII text and pattern (the
    // usual case) are matched on their bytes, lower-cased, without building
    // strings; the result is the one the general path gives.
    const auto* texto = sqlite3_value_text(argv[1]);
    const int nt = sqlite3_value_bytes(argv[1]);
    const auto* patron = sqlite3_value_text(argv[0]);
    const int np = sqlite3_value_bytes(argv[0]);
    if (EsAscii(texto, nt) && EsAscii(patron, np) && (escape.isNull() || escape.unicode() < 0x80)) {
        QByteArray t(reinterpret_cast<const char*>(texto), nt);
        QByteArray p(reinterpret_cast<const char*>(patron), np);
        for (char& c : t) c = static_cast<char>(MinusculaAscii(static_cast<unsigned char>(c)));
        for (char& c : p) c = static_cast<char>(MinusculaAscii(static_cast<unsigned char>(c)));
        const int esc = escape.isNull() ? -1 : MinusculaAscii(static_cast<unsigned char>(escape.unicode()));
        sqlite3_result_int(ctx, Coincide(t.constData(), t.size(), p.constData(), p.size(), esc) ? 1 : 0);
        return;
    }
    sqlite3_result_int(ctx, CoincideLike(TextoDe(argv[1]), TextoDe(argv[0]), escape) ? 1 : 0);
}

}  // namespace

int CompararSinMayusculas(QStringView a, QStringView b) {
    a = a.first(SinBlancosFinales(a.data(), a.size()));
    b = b.first(SinBlancosFinales(b.data(), b.size()));
    return a.compare(b, Qt::CaseInsensitive);
}

bool CoincideLike(QStringView texto, QStringView patron, QChar escape) {
    const QString t = texto.toString().toCaseFolded();
    const QString p = patron.toString().toCaseFolded();
    const int esc = escape.isNull() ? -1 : QString(escape).toCaseFolded().at(0).unicode();
    return Coincide(t.utf16(), t.size(), p.utf16(), p.size(), esc);
}

bool RegistrarTextoSqlite(sqlite3* db) {
    const int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_collation_v2(db, kColacion, SQLITE_UTF8, nullptr, &Colacion, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 2, banderas, nullptr, &Like, nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 3, banderas, nullptr, &Like, nullptr, nullptr, nullptr) ==
               SQLITE_OK;
}

}  // namespace corvan::texto
