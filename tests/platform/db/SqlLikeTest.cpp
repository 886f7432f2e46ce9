// LIKE as the statements call it gives what LikeMatch gives, for the
// patterns of plain characters and _ (read without decoding when pattern
// and text are ASCII) as for all others.
#include <sqlite3.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/db/SqlFunctions.h"

namespace {

// Runs 14 patterns against 18 texts twice over, once through a prepared statement and once by
// calling LikeMatch directly, and compares the answers.
TEST(SqlLikeTest, EveryPatternMatchesAsLikeMatch)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    db::RegisterSqlFunctions(db);
    sqlite3_stmt* stmt = nullptr;
    // Prepared after the registration, so that LIKE resolves to the registered function. The
    // pattern is ?1 and the text ?2, although the text stands first in the statement.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ?2 LIKE ?1", -1, &stmt, nullptr), SQLITE_OK);
    const char* muster[] = {"__.06.2008", "__.06.200_", "_", "__", "", "a_c", "A_C", "_b_", "ä_", "_ä", "%06%",
                            "__.06.%",    "06",         "__.__.____"};
    const char* texte[] = {"01.06.2008", "1.06.2008",  "ab.06.2008", "äb.06.2008", "01.06.20080", "01-06.2008",
                           "0_.06.2008", "",           "a",          "ab",         "abc",         "ABC",
                           "äb",         "bä",         "ä",          "€",          "06",          "31.12.1999"};
    int verglichen = 0;
    for (const char* m : muster) {
        for (const char* t : texte) {
            // A statement that has been stepped must be reset before new values can be bound;
            // otherwise the bind fails and the old values stay.
            sqlite3_reset(stmt);
            // SQLITE_STATIC makes SQLite keep the pointer without a copy, which the string
            // literals allow because they live as long as the program.
            sqlite3_bind_text(stmt, 1, m, -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 2, t, -1, SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW) << m << " / " << t;
            // The lengths count bytes, not characters: "ä" is passed as 2 and "€" as 3, yet either
            // counts as one character for _.
            const bool erwartet =
                db::LikeMatch(m, static_cast<int>(strlen(m)), t, static_cast<int>(strlen(t)), 0);
            EXPECT_EQ(sqlite3_column_int(stmt, 0) == 1, erwartet) << "'" << t << "' LIKE '" << m << "'";
            ++verglichen;
        }
    }
    // A few whose answer is known, so that both sides are not wrong alike.
    const struct {
        const char* muster;
        const char* text;
        bool passt;
    } bekannt[] = {{"__.06.2008", "01.06.2008", true}, {"__.06.2008", "äb.06.2008", true},
                   {"__.06.2008", "1.06.2008", false}, {"__.06.2008", "01.06.20080", false},
                   {"a_c", "ABC", false},              {"_", "€", true},
                   {"", "", true},                     {"__", "a", false}};
    for (const auto& b : bekannt) {
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, b.muster, -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, b.text, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0) == 1, b.passt) << "'" << b.text << "' LIKE '" << b.muster << "'";
    }
    // NULL on either side stays unknown.
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, "__", -1, SQLITE_STATIC);
    // A reset keeps the bindings, so the text left by the loop above has to be replaced
    // explicitly.
    sqlite3_bind_null(stmt, 2);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(stmt, 0), SQLITE_NULL);
    // 252 comparisons; the product must be adjusted when a pattern or a text is added.
    EXPECT_EQ(verglichen, 14 * 18);
    // Finalized first, since sqlite3_close refuses to close a connection that still has
    // statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace
