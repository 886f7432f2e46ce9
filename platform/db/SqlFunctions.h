#pragma once

// Internal to the engine: the SQL functions it installs on every connection.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

struct sqlite3;

namespace db {

// upper(x), lower(x): German letters included (ß becomes SS).
// mvupper(x): upper(x) by the name the indexes of a table file use.
// like(pattern, text[, escape]): LIKE, case-sensitive, % and _ wildcards.
// mv_like_any(pattern, escape, upper, v1, v2, ...): whether some value is
//           LIKE the pattern (escape '' for none; upper 1: both sides in
//           German upper case); NULL when none is and a value is NULL.
// mvkey(x): sort key of a text in the German order with case ignored
//           (ä as a, ß as ss, accents dropped); other values are returned
//           unchanged.
// mv_texthint(key, rowid): the column (number in the text index) where a
//           lookup "... MATCH q AND mv_textcol(<index>, key)" of the same
//           statement found the row first, or NULL; a hint only.
// mv_keyset(set, key): whether the key is in the set (a KeySet bound as a
//           pointer of the type kKeySetPointer); 0 without one.
// Collation mvgerman: texts in the order of mvkey (the order indexes).
void RegisterSqlFunctions(sqlite3* db);

// Row keys as a bitmap over the span from the lowest.
struct KeySet {
    qint64 lowest = 0;
    quint64 span = 0;
    std::vector<quint64> bits;

    bool Has(qint64 key) const
    {
        if (key < lowest || static_cast<quint64>(key) - static_cast<quint64>(lowest) > span)
            return false;
        const quint64 at = static_cast<quint64>(key) - static_cast<quint64>(lowest);
        return (bits[at / 64] >> (at % 64) & 1) != 0;
    }
};
inline constexpr char kKeySetPointer[] = "mv_keyset";

inline constexpr char kGermanCollation[] = "mvgerman";
// The collation's comparison of two UTF-8 texts (<0, 0, >0).
int CompareGerman(const char* a, int aLength, const char* b, int bLength);

QString GermanUpper(const QString& text);
// upper() of a UTF-8 text as the SQL function writes it, into out.
void UpperUtf8(const char* utf8, int length, std::string& out);
QByteArray SortKey(const QByteArray& utf8);
// Appends the sort key of a UTF-8 text (as SortKey) to out.
void AppendSortKey(std::string& out, const char* utf8, int length);

// LIKE on UTF-8 texts; escape 0 for none.
bool LikeMatch(const char* pattern, int patternLength, const char* text, int textLength, unsigned escape);

} // namespace db
