#pragma once

// Internal to the engine: the SQL functions it installs on every connection.

#include <QByteArray>
#include <QString>

#include <string>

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
// Collation mvgerman: texts in the order of mvkey (the order indexes).
void RegisterSqlFunctions(sqlite3* db);

inline constexpr char kGermanCollation[] = "mvgerman";
// The collation's comparison of two UTF-8 texts (<0, 0, >0).
int CompareGerman(const char* a, int aLength, const char* b, int bLength);

QString GermanUpper(const QString& text);
QByteArray SortKey(const QByteArray& utf8);
// Appends the sort key of a UTF-8 text (as SortKey) to out.
void AppendSortKey(std::string& out, const char* utf8, int length);

// LIKE on UTF-8 texts; escape 0 for none.
bool LikeMatch(const char* pattern, int patternLength, const char* text, int textLength, unsigned escape);

} // namespace db
