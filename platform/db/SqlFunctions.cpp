#include "platform/db/SqlFunctions.h"

#include <sqlite3.h>

#include <string>

namespace db {

namespace {

// Next code point of a UTF-8 text; advances p. Broken bytes count as one character each.
unsigned nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    unsigned cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

bool isAscii(const unsigned char* s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

// The base letter of a character for sorting, upper case; ß and the
// ligatures become two letters.
void foldChar(QChar c, QString& out)
{
    switch (c.unicode()) {
    case 0x00DF: out += QLatin1String("SS"); return; // ß
    case 0x1E9E: out += QLatin1String("SS"); return; // capital ß
    case 0x00E6: case 0x00C6: out += QLatin1String("AE"); return;
    case 0x0153: case 0x0152: out += QLatin1String("OE"); return;
    case 0x00F8: case 0x00D8: out += QLatin1Char('O'); return;
    default: break;
    }
    if (c.decompositionTag() == QChar::Canonical) {
        const QString dec = c.decomposition();
        if (!dec.isEmpty() && dec.at(0).isLetter()) {
            out += dec.at(0).toUpper();
            return;
        }
    }
    out += c.toUpper();
}

// Upper case of UTF-8 text without leaving UTF-8 for ASCII and the Latin-1
// letters (umlauts, accents, ß as SS); false when another character needs
// the full Unicode rules.
bool upperLatin1(const unsigned char* s, int n, std::string& out)
{
    out.clear();
    out.reserve(static_cast<size_t>(n) + 4);
    for (int i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
            continue;
        }
        if (c != 0xC3 || i + 1 >= n)
            return false;
        const unsigned char d = s[++i];
        if (d == 0x9F) { // ß
            out.append("SS", 2);
        } else if (d >= 0xA0 && d <= 0xBE && d != 0xB7) { // à .. þ except ÷
            out.push_back(static_cast<char>(0xC3));
            out.push_back(static_cast<char>(d - 0x20));
        } else if (d >= 0x80 && d <= 0xBF) {
            out.push_back(static_cast<char>(0xC3));
            out.push_back(static_cast<char>(d));
        } else {
            return false;
        }
    }
    return true;
}

void sqlUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    // Called for every row of a search: one buffer, no allocation per call.
    thread_local std::string buffer;
    if (upperLatin1(s, n, buffer)) {
        sqlite3_result_text(ctx, buffer.data(), static_cast<int>(buffer.size()), SQLITE_TRANSIENT);
        return;
    }
    const QByteArray out = GermanUpper(QString::fromUtf8(reinterpret_cast<const char*>(s), n)).toUtf8();
    sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void sqlLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    const QByteArray out = QString::fromUtf8(reinterpret_cast<const char*>(s), n).toLower().toUtf8();
    sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    unsigned escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        const int en = sqlite3_value_bytes(argv[2]);
        const unsigned char* p = e;
        if (!e || en == 0 || (nextCodePoint(p, e + en), p != e + en)) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        p = e;
        escape = nextCodePoint(p, e + en);
    }
    const char* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int pn = sqlite3_value_bytes(argv[0]);
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int tn = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, LikeMatch(pattern, pn, text, tn, escape) ? 1 : 0);
}

void sqlSortKey(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto* s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    const QByteArray key = SortKey(QByteArray::fromRawData(reinterpret_cast<const char*>(s), n));
    sqlite3_result_blob(ctx, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

} // namespace

QString GermanUpper(const QString& text)
{
    // QString::toUpper maps ß to SS and knows the accented letters.
    return text.toUpper();
}

void AppendSortKey(std::string& out, const char* utf8, int length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    if (isAscii(s, length)) {
        for (int i = 0; i < length; ++i) {
            char ch = static_cast<char>(s[i]);
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
            out.push_back(ch);
        }
    } else {
        const QString text = QString::fromUtf8(utf8, length);
        QString folded;
        folded.reserve(text.size() + 4);
        for (QChar c : text)
            foldChar(c, folded);
        const QByteArray u = folded.toUtf8();
        out.append(u.constData(), static_cast<size_t>(u.size()));
    }
    // Texts that differ only in case or accents get the same key: the next
    // ORDER BY term, else the table's order, decides between them.
}

QByteArray SortKey(const QByteArray& utf8)
{
    std::string key;
    key.reserve(static_cast<size_t>(utf8.size() + 4));
    AppendSortKey(key, utf8.constData(), static_cast<int>(utf8.size()));
    return QByteArray(key.data(), static_cast<qsizetype>(key.size()));
}

bool LikeMatch(const char* pattern, int patternLength, const char* text, int textLength, unsigned escape)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pattern);
    const auto* pe = p + patternLength;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const auto* se = s + textLength;
    const unsigned char* starP = nullptr;
    const unsigned char* starS = nullptr;
    while (true) {
        if (p < pe) {
            const unsigned char* pNext = p;
            unsigned c = nextCodePoint(pNext, pe);
            bool literal = false;
            if (escape && c == escape && pNext < pe) {
                c = nextCodePoint(pNext, pe);
                literal = true;
            }
            if (!literal && c == '%') {
                // Runs of % act as one.
                p = pNext;
                starP = p;
                starS = s;
                continue;
            }
            if (s < se) {
                const unsigned char* sNext = s;
                const unsigned sc = nextCodePoint(sNext, se);
                if ((!literal && c == '_') || sc == c) {
                    p = pNext;
                    s = sNext;
                    continue;
                }
            }
        } else if (s == se) {
            return true;
        }
        // Mismatch: let the last % take one more character.
        if (!starP || starS >= se)
            return false;
        nextCodePoint(starS, se);
        p = starP;
        s = starS;
    }
}

void RegisterSqlFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "upper", 1, flags, nullptr, sqlUpper, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, sqlLower, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(db, "mvkey", 1, flags, nullptr, sqlSortKey, nullptr, nullptr);
}

} // namespace db
