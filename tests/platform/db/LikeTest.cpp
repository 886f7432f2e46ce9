// The SQL LIKE of the engine: the short way for fixed-length patterns with
// a % at most at the end gives what the general matcher gives, for every
// text, broken UTF-8 included.
#include <QByteArray>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/db/SqlFunctions.h"

namespace {

// like(pattern, text[, escape]) as SQLite calls it for "text LIKE pattern";
// -1 for NULL.
int sqlLike(sqlite3* db, const QByteArray& pattern, const QByteArray* text, const char* escape)
{
    sqlite3_stmt* st = nullptr;
    const char* sql = escape ? "SELECT like(?1, ?2, ?3)" : "SELECT like(?1, ?2)";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_text(st, 1, pattern.constData(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
    if (text)
        sqlite3_bind_text(st, 2, text->constData(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    if (escape)
        sqlite3_bind_text(st, 3, escape, -1, SQLITE_TRANSIENT);
    int result = -2;
    if (sqlite3_step(st) == SQLITE_ROW)
        result = sqlite3_column_type(st, 0) == SQLITE_NULL ? -1 : sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return result;
}

TEST(LikeTest, ShortWayMatchesTheGeneralMatcher)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    db::RegisterSqlFunctions(db);
    const QByteArray muster[] = {
        "16.03.%", "__.03.%", "__.03.2024", "16.03.%%", "%", "", "_", "__", "a", "A%", "ab_", "a_c%",
        // Not for the short way: % inside, non-ASCII, the escape character.
        "%03%", "1%3.", "M\xc3\xbc%", "_\xc3\xbc%", "a\\%%", "a\\_", "\\%",
    };
    const QByteArray texte[] = {
        "16.03.1980", "16.03.", "16.03", "6.03.1980", "01.03.2024", "1.03.2024", "__.03.2024", "16.04.1980", "",
        "a", "A", "ab", "abc", "abcd", "a%", "a_", "%", "\\%", "M\xc3\xbcller", "\xc3\xbc", "\xc3\xbc.03.1980",
        "\xc3\xbc\xc3\xbc.03.2024",
        // Broken UTF-8: a lone lead byte, a lone continuation byte, an
        // overlong "A" (decoded as A by the matcher), a cut sequence.
        "\xc3", "\xc3" "6.03.1980", "\x80" "6.03.1980", "\xc1\x81", "\xc1\x81" "b", "a\xc1\x81", "\xe2\x82",
        QByteArray("1\0.03.1980", 10),
    };
    for (const char* escape : {static_cast<const char*>(nullptr), "\\", "."}) {
        for (const QByteArray& m : muster) {
            const unsigned esc = escape ? static_cast<unsigned char>(escape[0]) : 0;
            for (const QByteArray& t : texte) {
                const bool erwartet = db::LikeMatch(m.constData(), static_cast<int>(m.size()), t.constData(),
                                                    static_cast<int>(t.size()), esc);
                EXPECT_EQ(sqlLike(db, m, &t, escape), erwartet ? 1 : 0)
                    << "pattern " << m.toHex().constData() << " text " << t.toHex().constData() << " escape "
                    << (escape ? escape : "none");
            }
            EXPECT_EQ(sqlLike(db, m, nullptr, escape), -1);
        }
    }
    sqlite3_close(db);
}

} // namespace
