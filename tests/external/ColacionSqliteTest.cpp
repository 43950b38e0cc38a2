// The program's text collation on SQLite compares ASCII keys on their bytes
// and hands anything else to the general comparison; both must give one
// order, whichever path a pair takes (an index built with one path is read
// with the other).

#include "TextoSqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>

namespace {

struct Par {
    const char* a;
    const char* b;
    int signo;  // of a compared with b, worked out by hand
};

TEST(ColacionSqlite, OrdenaIgualPorAmbosCaminos) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_TRUE(corvan::texto::RegistrarTextoSqlite(db));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT CASE WHEN ?1 = ?2 COLLATE TQ_CI THEN 0 WHEN ?1 < ?2 COLLATE TQ_CI THEN -1 "
                                 "ELSE 1 END",
                                 -1, &st, nullptr),
              SQLITE_OK);
    const Par pares[] = {
        {"abc", "ABD", -1},       {"Ab", "ab  ", 0},      {"", "  ", 0},          {"a", "", 1},
        {"ab", "abé", -1},        {"abé", "AB", 1},       {"aé", "AÉ", 0},        {"b", "á", -1},
        {"z", "é", -1},           {"ñ", "Ñ ", 0},         {"_", "a", -1},         {"_", "A", -1},
        {"xa", "xé", -1},         {"Xé", "xz", 1},        {"éa", "ÉB", -1},       {"ÑANDÚ", "ñandu", 1},
        {"JOSÉ", "josé  ", 0},    {"jose", "josé", -1},   {"MÜLLER", "müller", 0}, {"0001", "0002", -1},
        {"CASA CENTRAL", "casa central ", 0},
    };
    for (const Par& p : pares) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            const char* x = vuelta == 0 ? p.a : p.b;
            const char* y = vuelta == 0 ? p.b : p.a;
            sqlite3_bind_text(st, 1, x, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, y, -1, SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_int(st, 0), vuelta == 0 ? p.signo : -p.signo);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
