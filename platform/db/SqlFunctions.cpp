#include "platform/db/SqlFunctions.h"

#include <sqlite3.h>

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
// the full Unicode rules. Every such character keeps its length in bytes.
bool upperLatin1(const unsigned char* s, int n, std::string& out)
{
    out.resize(static_cast<size_t>(n));
    char* o = out.data();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            o[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
            continue;
        }
        if (c != 0xC3 || i + 1 >= n)
            return false;
        const unsigned char d = s[i + 1];
        o[i] = static_cast<char>(c);
        if (d == 0x9F) { // ß
            o[i] = 'S';
            o[i + 1] = 'S';
        } else if (d >= 0xA0 && d <= 0xBE && d != 0xB7) { // à .. þ except ÷
            o[i + 1] = static_cast<char>(d - 0x20);
        } else if (d >= 0x80 && d <= 0xBF) {
            o[i + 1] = static_cast<char>(d);
        } else {
            return false;
        }
        ++i;
    }
    return true;
}

// The German upper case of UTF-8 text into out.
void upperUtf8(const unsigned char* s, int n, std::string& out)
{
    if (upperLatin1(s, n, out))
        return;
    const QByteArray u = GermanUpper(QString::fromUtf8(reinterpret_cast<const char*>(s), n)).toUtf8();
    out.assign(u.constData(), static_cast<size_t>(u.size()));
}

void sqlUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Called for every row of a search: one buffer, no allocation per call.
    thread_local std::string buffer;
    upperUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), buffer);
    sqlite3_result_text(ctx, buffer.data(), static_cast<int>(buffer.size()), SQLITE_TRANSIENT);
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

// LIKE for the patterns of the overview's day lists ("16.03.%",
// "__.03.%", "__.03.2024"): ASCII literals and _ with at most a run of %
// at the end. Matched left to right without LikeMatch's backtracking, which
// no % before the end needs; the same result, as LikeMatch compares code
// points: an ASCII pattern character equals a text byte below 0x80 only
// when it is that byte, and _ takes one code point as there. Returns -1
// where it does not decide: another pattern (a % inside it, a non-ASCII
// character, the escape character) or a text byte from 0x80 where a
// literal is compared (broken UTF-8 may decode to ASCII there).
int likeFixedHead(const unsigned char* p, int pn, const unsigned char* s, int sn, unsigned escape)
{
    const unsigned char* pe = p + pn;
    const unsigned char* se = s + sn;
    for (; p < pe; ++p) {
        const unsigned char c = *p;
        if (c >= 0x80 || (escape && c == escape))
            return -1;
        if (c == '%') {
            while (p < pe && *p == '%')
                ++p;
            return p == pe ? 1 : -1;
        }
        if (s == se)
            return 0;
        if (c == '_') {
            nextCodePoint(s, se);
            continue;
        }
        if (*s >= 0x80)
            return -1;
        if (*s++ != c)
            return 0;
    }
    return s == se ? 1 : 0;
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
    const int fixed = likeFixedHead(reinterpret_cast<const unsigned char*>(pattern), pn,
                                    reinterpret_cast<const unsigned char*>(text), tn, escape);
    sqlite3_result_int(ctx, fixed >= 0 ? fixed : LikeMatch(pattern, pn, text, tn, escape) ? 1 : 0);
}

// A LIKE pattern prepared once per statement: upper-cased when the values
// are, and split at its % runs when it has no _ (then a match is finding
// the pieces in order, which is far faster than LikeMatch).
struct CompiledLike {
    std::string pattern; // as matched (upper-cased in upper mode)
    unsigned escape = 0;
    bool upper = false;
    bool pieces = false;          // only % and literal text
    std::vector<std::string> parts; // literal text between the % runs
};

std::unique_ptr<CompiledLike> compileLike(const unsigned char* p, int n, unsigned escape, bool upper)
{
    auto c = std::make_unique<CompiledLike>();
    c->escape = escape;
    c->upper = upper;
    if (upper)
        upperUtf8(p, n, c->pattern);
    else
        c->pattern.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    const auto* s = reinterpret_cast<const unsigned char*>(c->pattern.data());
    const auto* e = s + c->pattern.size();
    c->pieces = true;
    c->parts.emplace_back();
    bool lastPercent = false;
    while (s < e) {
        const unsigned char* from = s;
        unsigned cp = nextCodePoint(s, e);
        bool literal = false;
        if (escape && cp == escape && s < e) {
            from = s;
            cp = nextCodePoint(s, e);
            literal = true;
        }
        if (!literal && cp == '%') {
            if (!lastPercent)
                c->parts.emplace_back();
            lastPercent = true;
            continue;
        }
        lastPercent = false;
        if (!literal && cp == '_') {
            c->pieces = false;
            break;
        }
        c->parts.back().append(reinterpret_cast<const char*>(from), static_cast<size_t>(s - from));
    }
    return c;
}

bool matchPieces(const CompiledLike& c, const char* text, size_t n)
{
    const std::vector<std::string>& parts = c.parts;
    if (parts.size() == 1)
        return parts[0].size() == n && std::memcmp(parts[0].data(), text, n) == 0;
    const std::string& first = parts.front();
    const std::string& last = parts.back();
    if (first.size() + last.size() > n
        || (!first.empty() && std::memcmp(text, first.data(), first.size()) != 0)
        || (!last.empty() && std::memcmp(text + n - last.size(), last.data(), last.size()) != 0))
        return false;
    const std::string_view middle(text + first.size(), n - first.size() - last.size());
    size_t at = 0;
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        const size_t hit = middle.find(parts[i], at);
        if (hit == std::string_view::npos)
            return false;
        at = hit + parts[i].size();
    }
    return true;
}

bool matchValue(const CompiledLike& c, const unsigned char* s, int n)
{
    const char* text = reinterpret_cast<const char*>(s);
    thread_local std::string buffer;
    if (c.upper) {
        upperUtf8(s, n, buffer);
        text = buffer.data();
    }
    const size_t length = c.upper ? buffer.size() : static_cast<size_t>(n);
    if (c.pieces)
        return matchPieces(c, text, length);
    return LikeMatch(c.pattern.data(), static_cast<int>(c.pattern.size()), text, static_cast<int>(length), c.escape);
}

// mv_like_any(pattern, escape, upper, value1, value2, ...): the OR of
// "value LIKE pattern ESCAPE escape" over the values (with upper set, of
// "upper(value) LIKE upper(pattern) ..."), in one call per row.
void sqlLikeAny(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 3) {
        sqlite3_result_error(ctx, "mv_like_any needs a pattern, an escape character and a case flag", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    unsigned escape = 0;
    {
        const auto* e = sqlite3_value_text(argv[1]);
        const int en = sqlite3_value_bytes(argv[1]);
        const unsigned char* p = e;
        if (en > 0) {
            escape = nextCodePoint(p, e + en);
            if (p != e + en) {
                sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
                return;
            }
        }
    }
    const bool upper = sqlite3_value_int(argv[2]) != 0;
    auto* compiled = static_cast<CompiledLike*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<CompiledLike> fresh;
    if (!compiled || compiled->escape != escape || compiled->upper != upper) {
        fresh = compileLike(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), escape, upper);
        compiled = fresh.get();
    }
    int result = 0;
    for (int i = 3; i < argc && result != 1; ++i) {
        // NULL gives no text (nor does a failed conversion, as with upper()).
        const unsigned char* s = sqlite3_value_text(argv[i]);
        if (!s)
            result = -1; // unknown unless another value matches
        else if (matchValue(*compiled, s, sqlite3_value_bytes(argv[i])))
            result = 1;
    }
    if (result < 0)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, result);
    // Kept while the pattern stays the same (a literal or a bound
    // parameter); SQLite may free it at once, so it is handed over last.
    if (fresh)
        sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<CompiledLike*>(p); });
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

// The collation of the order indexes: texts compare by their sort keys,
// as ORDER BY sorts them. ASCII texts (most) are compared in place.
int compareGerman(void*, int n1, const void* p1, int n2, const void* p2)
{
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    if (isAscii(a, n1) && isAscii(b, n2)) {
        const int n = std::min(n1, n2);
        for (int i = 0; i < n; ++i) {
            const int ca = a[i] >= 'a' && a[i] <= 'z' ? a[i] - 'a' + 'A' : a[i];
            const int cb = b[i] >= 'a' && b[i] <= 'z' ? b[i] - 'a' + 'A' : b[i];
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    }
    thread_local std::string ka, kb;
    ka.clear();
    kb.clear();
    AppendSortKey(ka, static_cast<const char*>(p1), n1);
    AppendSortKey(kb, static_cast<const char*>(p2), n2);
    const int c = std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return ka.size() == kb.size() ? 0 : (ka.size() < kb.size() ? -1 : 1);
}

// Hits of the text index: for each row that a lookup found, the first
// column holding a match (plus one; 0 for none). Filled by the lookup's
// mv_textcol, read by mv_texthint in the exact condition of the same
// statement, which then checks that column first. Only ever a hint: the
// exact condition stands whatever it says.
struct TextHits {
    static constexpr qint64 kMaxRow = qint64(1) << 24; // larger keys get no hint
    std::map<std::string, std::vector<unsigned char>, std::less<>> columns;
};

// mv_textcol(index, key[, proving]): an auxiliary function of the text
// index; notes under key the column of the row's first match and is true,
// so that "... MATCH q AND mv_textcol(...)" finds the rows of the MATCH
// alone: 2 where the column was noted and its mark in proving (one
// character per column from the first) is '1', else 1.
void sqlTextColumn(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, 1);
    auto* noted = static_cast<std::vector<unsigned char>*>(api->xGetAuxdata(fts, 0));
    if (!noted) {
        // The first row of this lookup: hints of an earlier one go.
        auto* hits = static_cast<TextHits*>(api->xUserData(fts));
        const auto* key = argc > 0 ? sqlite3_value_text(argv[0]) : nullptr;
        if (!hits || !key)
            return;
        noted = &hits->columns[reinterpret_cast<const char*>(key)];
        std::fill(noted->begin(), noted->end(), 0);
        api->xSetAuxdata(fts, noted, nullptr);
    }
    std::vector<unsigned char>& columns = *noted;
    int count = 0;
    int phrase = 0;
    int column = 0;
    int offset = 0;
    if (api->xInstCount(fts, &count) != SQLITE_OK || count == 0
        || api->xInst(fts, 0, &phrase, &column, &offset) != SQLITE_OK || column < 0 || column > 254)
        return;
    const qint64 row = api->xRowid(fts);
    if (row < 0 || row >= TextHits::kMaxRow)
        return;
    const auto at = static_cast<size_t>(row);
    if (columns.size() <= at)
        columns.resize(std::max(at + 1, std::min(columns.size() * 2, static_cast<size_t>(TextHits::kMaxRow))), 0);
    columns[at] = static_cast<unsigned char>(column + 1);
    if (argc > 1) {
        const auto* proving = sqlite3_value_text(argv[1]);
        if (proving && column < sqlite3_value_bytes(argv[1]) && proving[column] == '1')
            sqlite3_result_int(ctx, 2);
    }
}

// mv_texthint(key, rowid): the column (from 0, in the text index) of the
// row's first match noted under key, or NULL.
void sqlTextHint(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The notes of the key, kept with the statement while the key stays.
    auto* columns = static_cast<const std::vector<unsigned char>*>(sqlite3_get_auxdata(ctx, 0));
    if (!columns) {
        auto* hits = static_cast<TextHits*>(sqlite3_user_data(ctx));
        const auto* key = sqlite3_value_text(argv[0]);
        if (!key) {
            sqlite3_result_null(ctx);
            return;
        }
        columns = &hits->columns[reinterpret_cast<const char*>(key)];
        sqlite3_set_auxdata(ctx, 0, const_cast<std::vector<unsigned char>*>(columns), nullptr);
    }
    const qint64 row = sqlite3_value_int64(argv[1]);
    if (row < 0 || static_cast<quint64>(row) >= columns->size() || (*columns)[static_cast<size_t>(row)] == 0)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, (*columns)[static_cast<size_t>(row)] - 1);
}

fts5_api* ftsApi(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(stmt, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    return api && api->iVersion >= 2 ? api : nullptr;
}

} // namespace

int CompareGerman(const char* a, int aLength, const char* b, int bLength)
{
    return compareGerman(nullptr, aLength, a, bLength, b);
}

void UpperUtf8(const char* utf8, int length, std::string& out)
{
    upperUtf8(reinterpret_cast<const unsigned char*>(utf8), length, out);
}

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

namespace {

void sqlKeySet(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* set = static_cast<const KeySet*>(sqlite3_value_pointer(argv[0], kKeySetPointer));
    sqlite3_result_int(ctx, set && set->Has(sqlite3_value_int64(argv[1])) ? 1 : 0);
}

} // namespace

void RegisterSqlFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "upper", 1, flags, nullptr, sqlUpper, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, sqlLower, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(db, "mv_like_any", -1, flags, nullptr, sqlLikeAny, nullptr, nullptr);
    sqlite3_create_function(db, "mvkey", 1, flags, nullptr, sqlSortKey, nullptr, nullptr);
    sqlite3_create_function(db, "mv_keyset", 2, SQLITE_UTF8, nullptr, sqlKeySet, nullptr, nullptr);
    // The same upper case under a name of its own for the table files'
    // indexes: a tool without it cannot write the table (instead of
    // keeping the index with SQLite's ASCII-only upper and spoiling it).
    sqlite3_create_function(db, "mvupper", 1, flags | SQLITE_INNOCUOUS, nullptr, sqlUpper, nullptr, nullptr);
    sqlite3_create_collation(db, kGermanCollation, SQLITE_UTF8, nullptr, compareGerman);
    // The hints live as long as the connection (freed with mv_texthint).
    auto* hits = new TextHits;
    sqlite3_create_function_v2(db, "mv_texthint", 2, SQLITE_UTF8, hits, sqlTextHint, nullptr, nullptr,
                               [](void* p) { delete static_cast<TextHits*>(p); });
    if (fts5_api* api = ftsApi(db))
        api->xCreateFunction(api, "mv_textcol", hits, sqlTextColumn, nullptr);
}

} // namespace db
