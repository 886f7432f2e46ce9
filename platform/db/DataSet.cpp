#include "platform/db/DataSet.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <iterator>
#include <cstring>
#include <string>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/db/Database.h"
#include "platform/db/DatabaseImpl.h"
#include "platform/db/Reuse.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/Values.h"
#include "platform/teile/Teile.h"

namespace db {

namespace {

std::atomic<qint64> g_keyListsRead{0};

// Rows read around a missing one, and rows kept at most (lazy results).
constexpr int kPageRows = 64;
constexpr size_t kCacheRows = 4096;
// Keys read first where the rest may follow later (SetKeysInBackground):
// more than a screen of rows.
constexpr int kHeadKeys = 512;
// A text lookup sorted along an order index: the first keys of the index
// checked for a head, and the fewest of them that must pass.
constexpr int kHeadCandidates = 1024;
constexpr size_t kHeadFewest = 64;
// The rest of the keys is read in parts from the event loop (platform/teile:
// one part a pass, within the parts' time), so the window answers
// meanwhile; the clock is looked at every so many keys.
constexpr int kRestClockRows = 512;
// Key of the row of a pending insert.
constexpr qint64 kPendingKey = std::numeric_limits<qint64>::min();

[[noreturn]] void stateError(const QString& what) { throw DbError(DbError::Kind::State, what); }

// Orders distinct row keys: they are mostly dense (1..n with gaps of
// deleted rows), and then a bitmap orders them in one pass.
void sortRowKeys(std::vector<qint64>& keys, bool descending)
{
    if (keys.empty())
        return;
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    const qint64 lowest = *low;
    const quint64 span = static_cast<quint64>(*high) - static_cast<quint64>(lowest);
    if (span / 16 > keys.size()) {
        if (descending)
            std::sort(keys.begin(), keys.end(), std::greater<qint64>());
        else
            std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<quint64> bits(static_cast<size_t>(span / 64 + 1), 0);
    for (qint64 k : keys) {
        const quint64 at = static_cast<quint64>(k) - static_cast<quint64>(lowest);
        bits[at / 64] |= quint64(1) << (at % 64);
    }
    // A key given twice is kept once.
    size_t out = 0;
    for (size_t w = 0; w < bits.size(); ++w) {
        for (quint64 word = bits[w]; word != 0; word &= word - 1)
            keys[out++] = static_cast<qint64>(static_cast<quint64>(lowest) + w * 64 + static_cast<quint64>(std::countr_zero(word)));
    }
    keys.resize(out);
    if (descending)
        std::reverse(keys.begin(), keys.end());
}

} // namespace

// Orders row keys by the ORDER BY terms outside SQLite, whose sorter is
// far too slow for a million rows. Each term's values are numbered (equal
// values once, while they repeat enough to be worth a hash: addresses share
// surnames, towns and days), the numbered values are ordered among
// themselves by a byte key (text by its German sort key) and ranked, and
// the rows are then sorted by their ranks and key as integers.
class SortKeys {
public:
    explicit SortKeys(const std::vector<sql::SelectPlan::SortTerm>& terms)
    {
        for (const auto& t : terms)
            m_terms.push_back(std::make_unique<Term>(t, m_arena));
    }

    void add(sqlite3_stmt* stmt, qint64 rowKey)
    {
        for (size_t i = 0; i < m_terms.size(); ++i)
            m_ids.push_back(m_terms[i]->idOf(stmt, static_cast<int>(i) + 1));
        if (!m_rowKeys.empty() && rowKey < m_rowKeys.back())
            m_ascending = false;
        m_rowKeys.push_back(rowKey);
    }

    void sortInto(std::vector<qint64>& keys)
    {
        const size_t rows = m_rowKeys.size();
        const size_t terms = m_terms.size();
        std::vector<std::vector<quint32>> ranks;
        std::vector<quint64> radix;
        double capacity = 1;
        for (auto& t : m_terms) {
            quint32 count = 0;
            ranks.push_back(t->ranks(&count));
            radix.push_back(std::max<quint64>(count, 1));
            capacity *= static_cast<double>(radix.back());
        }
        keys.reserve(rows);
        if (m_ascending && capacity <= std::max<double>(4.0 * static_cast<double>(rows), 1 << 20)) {
            // Few enough rank combinations: a counting sort, which keeps rows
            // of equal ranks in the order read, that is by key.
            std::vector<quint32> combined(rows);
            std::vector<quint32> start(static_cast<size_t>(capacity) + 1, 0);
            for (size_t r = 0; r < rows; ++r) {
                quint64 key = 0;
                for (size_t t = 0; t < terms; ++t)
                    key = key * radix[t] + ranks[t][m_ids[r * terms + t]];
                combined[r] = static_cast<quint32>(key);
                ++start[key + 1];
            }
            for (size_t i = 1; i < start.size(); ++i)
                start[i] += start[i - 1];
            keys.resize(rows);
            for (size_t r = 0; r < rows; ++r)
                keys[start[combined[r]]++] = m_rowKeys[r];
            return;
        }
        if (capacity < 9.0e18) {
            // All ranks of a row in one number.
            std::vector<std::pair<quint64, qint64>> flat(rows);
            for (size_t r = 0; r < rows; ++r) {
                quint64 key = 0;
                for (size_t t = 0; t < terms; ++t)
                    key = key * radix[t] + ranks[t][m_ids[r * terms + t]];
                flat[r] = {key, m_rowKeys[r]};
            }
            std::sort(flat.begin(), flat.end());
            for (const auto& f : flat)
                keys.push_back(f.second);
            return;
        }
        std::vector<size_t> order(rows);
        for (size_t i = 0; i < rows; ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            for (size_t t = 0; t < terms; ++t) {
                const quint32 ra = ranks[t][m_ids[a * terms + t]];
                const quint32 rb = ranks[t][m_ids[b * terms + t]];
                if (ra != rb)
                    return ra < rb;
            }
            return m_rowKeys[a] < m_rowKeys[b];
        });
        for (size_t i : order)
            keys.push_back(m_rowKeys[i]);
    }

private:
    // Bytes that stay where they are (the hash keys point into them).
    class Arena {
    public:
        QByteArrayView copy(const char* data, size_t n)
        {
            if (m_blocks.empty() || m_used + n > m_size) {
                m_size = std::max<size_t>(n, 1 << 20);
                m_blocks.push_back(std::make_unique<char[]>(m_size));
                m_used = 0;
            }
            char* at = m_blocks.back().get() + m_used;
            std::memcpy(at, data, n);
            m_used += n;
            return QByteArrayView(at, static_cast<qsizetype>(n));
        }

    private:
        std::vector<std::unique_ptr<char[]>> m_blocks;
        size_t m_used = 0;
        size_t m_size = 0;
    };

    static quint64 bigEndian(const char* s, size_t length, size_t from)
    {
        quint64 v = 0;
        for (size_t i = from; i < from + 8; ++i)
            v = (v << 8) | (i < length ? static_cast<unsigned char>(s[i]) : 0u);
        return v;
    }

    struct Term {
        Term(const sql::SelectPlan::SortTerm& t, Arena& a) : text(t.text), desc(t.desc), arena(a) {}

        // The value as stored: a kind byte (SQLite orders NULL, numbers,
        // text, bytes) and its bytes.
        quint32 idOf(sqlite3_stmt* stmt, int column)
        {
            ++seen;
            scratch.clear();
            switch (sqlite3_column_type(stmt, column)) {
            case SQLITE_NULL:
                scratch.push_back('\x00');
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(stmt, column);
                quint64 bits;
                std::memcpy(&bits, &d, sizeof bits);
                bits = (bits >> 63) ? ~bits : (bits | (quint64(1) << 63));
                scratch.push_back('\x01');
                for (int shift = 56; shift >= 0; shift -= 8)
                    scratch.push_back(static_cast<char>((bits >> shift) & 0xFF));
                break;
            }
            case SQLITE_TEXT:
                scratch.push_back('\x02');
                scratch.append(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                               static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
                break;
            default:
                scratch.push_back('\x03');
                scratch.append(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                               static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
                break;
            }
            // Read through an index of the term, equal values come in runs.
            if (!values.empty() && values.back().size() == static_cast<qsizetype>(scratch.size())
                && std::memcmp(values.back().data(), scratch.data(), scratch.size()) == 0)
                return static_cast<quint32>(values.size() - 1);
            if (hashing) {
                auto it = ids.constFind(QByteArrayView(scratch.data(), static_cast<qsizetype>(scratch.size())));
                if (it != ids.constEnd())
                    return it.value();
            }
            const QByteArrayView raw = arena.copy(scratch.data(), scratch.size());
            const auto id = static_cast<quint32>(values.size());
            values.push_back(raw);
            if (hashing) {
                ids.insert(raw, id);
                // Mostly distinct values (e-mail addresses): the hash costs more than it saves.
                if (values.size() > 50000 && values.size() * 2 > seen) {
                    hashing = false;
                    ids.clear();
                    ids.squeeze();
                }
            }
            return id;
        }

        // Rank of every numbered value in the term's order; equal values
        // share a rank.
        std::vector<quint32> ranks(quint32* count)
        {
            struct Key {
                quint64 p0;
                quint64 p1;
                size_t offset;
                size_t length;
                quint32 id;
            };
            std::string bytes;
            std::vector<Key> sorted;
            sorted.reserve(values.size());
            for (size_t i = 0; i < values.size(); ++i) {
                const QByteArrayView raw = values[i];
                const size_t offset = bytes.size();
                bytes.push_back(raw[0]);
                if (raw[0] == '\x02' && text)
                    AppendSortKey(bytes, raw.data() + 1, static_cast<int>(raw.size() - 1));
                else
                    bytes.append(raw.data() + 1, static_cast<size_t>(raw.size() - 1));
                sorted.push_back(Key{0, 0, offset, bytes.size() - offset, static_cast<quint32>(i)});
            }
            const char* base = bytes.data();
            for (Key& k : sorted) {
                k.p0 = bigEndian(base + k.offset, k.length, 0);
                k.p1 = bigEndian(base + k.offset, k.length, 8);
            }
            auto compare = [base](const Key& a, const Key& b) {
                if (a.p0 != b.p0)
                    return a.p0 < b.p0 ? -1 : 1;
                if (a.p1 != b.p1)
                    return a.p1 < b.p1 ? -1 : 1;
                if (a.length > 16 && b.length > 16)
                    if (const int c = std::memcmp(base + a.offset + 16, base + b.offset + 16, std::min(a.length, b.length) - 16))
                        return c;
                return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
            };
            std::sort(sorted.begin(), sorted.end(), [&](const Key& a, const Key& b) { return compare(a, b) < 0; });
            std::vector<quint32> rank(values.size());
            quint32 r = 0;
            for (size_t pos = 0; pos < sorted.size(); ++pos) {
                if (pos > 0 && compare(sorted[pos - 1], sorted[pos]) != 0)
                    ++r;
                rank[sorted[pos].id] = r;
            }
            *count = sorted.empty() ? 0 : r + 1;
            if (desc)
                for (quint32& x : rank)
                    x = r - x;
            return rank;
        }

        bool text;
        bool desc;
        Arena& arena;
        bool hashing = true;
        quint64 seen = 0;
        QHash<QByteArrayView, quint32> ids;
        std::vector<QByteArrayView> values;
        std::string scratch;
    };

    Arena m_arena;
    std::vector<std::unique_ptr<Term>> m_terms;
    std::vector<quint32> m_ids; // rows x terms
    std::vector<qint64> m_rowKeys;
    bool m_ascending = true; // rows came in key order
};

// Keys read along an index in the order of the terms, a row at a time:
// ascending as read (ties come by key); descending by taking the runs of
// equal values from the last to the first, each still by key.
class IndexWalk {
public:
    explicit IndexWalk(const std::vector<sql::SelectPlan::SortTerm>& terms) : m_terms(terms), m_previous(terms.size()) {}

    void add(sqlite3_stmt* stmt, std::vector<qint64>& keys)
    {
        if (m_terms[0].desc) {
            bool same = true;
            for (size_t i = 0; i < m_terms.size(); ++i)
                same = m_previous[i].sameAs(stmt, static_cast<int>(i) + 1, m_terms[i].text) && same;
            if (!same || m_runs.empty())
                m_runs.push_back(keys.size());
        }
        keys.push_back(sqlite3_column_int64(stmt, 0));
    }

    // The keys in the order of the terms, once every row was added.
    void finish(std::vector<qint64>& keys)
    {
        if (!m_terms[0].desc)
            return;
        std::vector<qint64> reversed;
        reversed.reserve(keys.size());
        size_t end = keys.size();
        for (size_t i = m_runs.size(); i-- > 0;) {
            reversed.insert(reversed.end(), keys.begin() + static_cast<std::ptrdiff_t>(m_runs[i]),
                            keys.begin() + static_cast<std::ptrdiff_t>(end));
            end = m_runs[i];
        }
        keys.swap(reversed);
    }

private:
    // The value of a term in the row before (kept in type and bytes).
    struct TermValue {
        int type = -1;
        std::string bytes;

        // Whether the column holds a value equal in the order to the one
        // before; remembers it for the next row.
        bool sameAs(sqlite3_stmt* stmt, int column, bool text)
        {
            int t = sqlite3_column_type(stmt, column);
            if (t == SQLITE_FLOAT)
                t = SQLITE_INTEGER; // numbers compare by value
            const char* data = nullptr;
            int n = 0;
            double number = 0;
            if (t == SQLITE_INTEGER) {
                number = sqlite3_column_double(stmt, column);
                data = reinterpret_cast<const char*>(&number);
                n = sizeof number;
            } else if (t == SQLITE_TEXT || t == SQLITE_BLOB) {
                data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
                n = sqlite3_column_bytes(stmt, column);
            }
            bool same = t == type && static_cast<size_t>(n) == bytes.size()
                        && (n == 0 || std::memcmp(data, bytes.data(), static_cast<size_t>(n)) == 0);
            if (!same && t == type && t == SQLITE_TEXT && text)
                same = CompareGerman(bytes.data(), static_cast<int>(bytes.size()), data, n) == 0;
            // A value equal in the order stands for the run as well as the new one.
            if (!same) {
                type = t;
                bytes.assign(data ? data : "", static_cast<size_t>(n));
            }
            return same;
        }
    };

    std::vector<sql::SelectPlan::SortTerm> m_terms;
    std::vector<size_t> m_runs;
    std::vector<TermValue> m_previous;
};

struct Observers {
    int nextId = 1;
    std::map<int, std::function<void(const DataChange&)>> listeners;
};

struct DataSet::Buffer {
    std::vector<Value> data;
    std::vector<Value> calc;
    std::vector<char> changed;
    // The record as read from the table when editing began: a post writes a
    // field only while the table still holds this value (or the new one).
    std::vector<Value> original;
    qint64 key = kPendingKey;
};

struct Cursor {
    DatabaseImpl* impl = nullptr;
    sql::Statement st;
    QVariantMap params;
    QString original;
    bool live = false;
    int dataCount = 0;
    std::vector<int> keyFields; // fields that read the row key (Autoinc)
    QString filterSql;
    // Lazy: row keys in order; materialised: indexes into rows.
    std::vector<qint64> keys;
    std::vector<std::vector<Value>> rows;
    struct Cached {
        std::vector<Value> values;
        quint64 used = 0;
    };
    std::unordered_map<qint64, Cached> cache;
    quint64 clock = 0;
    std::vector<Value> emptyRow;
    QString pageSql;
    int keyOffset = -1;
    // Post statements by the slots they write.
    std::map<std::vector<int>, QString> insertSql;
    std::map<std::vector<int>, QString> updateSql;
    // False while only the first keys of the result are read (head); the
    // full read follows on demand or from the event loop, whose timer
    // lives as long as this cursor.
    bool complete = true;
    std::unique_ptr<QObject> later;
    // The rest of the keys read by parts (see RestRead); null where none is
    // under way. restInParts: the head came from headSql, whose statement
    // without the limit gives the whole result in order (or from the runs
    // of an index read descending, which that statement read whole gives).
    struct RestRead {
        QString sql;
        QString keptAs;
        DatabaseImpl::KeyStamp stamp;
        std::unique_ptr<StatementLease> lease; // while the statement runs
        std::vector<qint64> keys;
        std::optional<IndexWalk> walk; // read along the order index
        bool read = false; // the statement ran to its end
    };
    std::unique_ptr<RestRead> rest;
    bool restInParts = false;
    // The rest of a text lookup sorted along an order index, by parts (see
    // LookupRest); lookupInParts: the head came from loadIndexHead.
    struct LookupRest {
        // The lookup's keys, then the walk of the index among them (or the
        // rows found read for their sort values), then nothing.
        enum class Step { Lookup, Walk, Sort, Done };
        Step step = Step::Lookup;
        QString keptAs;
        DatabaseImpl::KeyStamp stamp;
        std::unique_ptr<StatementLease> lease; // while a statement runs
        std::vector<qint64> found;
        KeySet set; // bound to the walk's statement
        std::optional<IndexWalk> walk;
        std::optional<SortKeys> sorter;
        std::vector<qint64> keys;
    };
    std::unique_ptr<LookupRest> lookupRest;
    bool lookupInParts = false;

    // Whether a statement of the rest is under way (settleKeyReads).
    bool restRunning() const { return (rest && !rest->read) || (lookupRest && lookupRest->step != LookupRest::Step::Done); }
    // Ends a statement of the rest under way (its parts were cancelled): no
    // read stays open on the table; a later need of the keys reads anew.
    void restAbbrechen()
    {
        if (rest && !rest->read)
            rest.reset();
        if (lookupRest && lookupRest->step != LookupRest::Step::Done)
            lookupRest.reset();
    }
    // A part of the rest of the keys; true when it has run to its end.
    bool restPart(qint64 budgetMs) { return lookupInParts ? lookupRestPart(budgetMs) : readRestPart(budgetMs); }

    bool lazy() const { return st.select.lazy; }
    const sql::TableInfo& source() const { return *st.select.source; }

    // Reads the rows around a row into the cache (lazy results), in one
    // statement so that the table is locked and read once per page.
    void fetch(int row)
    {
        if (cache.size() + kPageRows > kCacheRows)
            evict();
        const int n = static_cast<int>(keys.size());
        std::vector<qint64> wanted;
        wanted.reserve(kPageRows);
        for (int r = std::max(0, row - kPageRows / 4); r < n && static_cast<int>(wanted.size()) < kPageRows; ++r) {
            const qint64 key = keys[static_cast<size_t>(r)];
            if (key != kPendingKey && !cache.count(key))
                wanted.push_back(key);
        }
        eachPageRow(wanted.data(), static_cast<int>(wanted.size()), [&](sqlite3_stmt* stmt, int columns, qint64 key) {
            Cached c;
            c.used = ++clock;
            c.values.resize(dataCount);
            for (int i = 0; i < columns; ++i)
                c.values[i] = ColumnValue(stmt, i);
            cache.insert_or_assign(key, std::move(c));
        });
        // Rows deleted by someone else since the keys were read: shown empty until a refresh.
        for (qint64 key : wanted)
            if (!cache.count(key))
                cache.emplace(key, Cached{std::vector<Value>(dataCount), ++clock});
    }

    // Runs the page statement for up to kPageRows keys; each row found goes
    // to found(statement, data columns to read, key), in the statement's order.
    template <class Found>
    void eachPageRow(const qint64* wanted, int count, Found&& found)
    {
        if (pageSql.isEmpty())
            pageSql = st.select.PageSql(kPageRows);
        sqlite3_stmt* stmt = impl->cached(source(), pageSql, original);
        impl->bindParams(stmt, st.params, params, original);
        for (int i = 0; i < kPageRows; ++i) {
            if (i < count)
                sqlite3_bind_int64(stmt, i + 1 + keyParamOffset(stmt), wanted[i]);
            else
                sqlite3_bind_null(stmt, i + 1 + keyParamOffset(stmt));
        }
        const int keyColumn = sqlite3_column_count(stmt) - 1;
        const int columns = std::min(dataCount, keyColumn);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            found(stmt, columns, sqlite3_column_int64(stmt, keyColumn));
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE)
            impl->fail(rc, original);
    }

    // Index of :mv_k1 minus one (named parameters of the statement may come first).
    int keyParamOffset(sqlite3_stmt* stmt)
    {
        if (keyOffset < 0)
            keyOffset = sqlite3_bind_parameter_index(stmt, ":mv_k1") - 1;
        return keyOffset;
    }

    void evict()
    {
        if (cache.size() < kCacheRows / 2)
            return;
        std::vector<quint64> used;
        used.reserve(cache.size());
        for (const auto& [k, c] : cache)
            used.push_back(c.used);
        auto mid = used.begin() + static_cast<std::ptrdiff_t>(used.size() / 2);
        std::nth_element(used.begin(), mid, used.end());
        const quint64 limit = *mid;
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.used < limit ? cache.erase(it) : std::next(it);
    }

    const std::vector<Value>& row(int r)
    {
        const qint64 key = keys[r];
        if (key == kPendingKey)
            return emptyRow;
        if (!lazy())
            return rows[static_cast<size_t>(key)];
        auto it = cache.find(key);
        if (it == cache.end()) {
            fetch(r);
            it = cache.find(key);
        }
        it->second.used = ++clock;
        return it->second.values;
    }

    // The row as it is in the table now (Edit re-reads it).
    bool reread(qint64 key, std::vector<Value>& out)
    {
        sqlite3_stmt* stmt = impl->cached(source(), st.select.RowSql(), original);
        impl->bindParams(stmt, st.params, params, original);
        sqlite3_bind_int64(stmt, sqlite3_bind_parameter_index(stmt, ":mv_key"), key);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out.assign(dataCount, Value());
            const int n = std::min(dataCount, sqlite3_column_count(stmt));
            for (int i = 0; i < n; ++i)
                out[i] = ColumnValue(stmt, i);
        }
        sqlite3_reset(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            impl->fail(rc, original);
        return rc == SQLITE_ROW;
    }

    void store(qint64 key, const std::vector<Value>& values)
    {
        if (!lazy())
            return;
        // Posts alone (a bulk append) fill the cache as reads do.
        if (cache.size() + 1 > kCacheRows)
            evict();
        Cached c;
        c.values = values;
        c.used = ++clock;
        cache[key] = std::move(c);
    }

    // The first keys of the result in its order, from a statement that
    // reads only them: along the index of the order, or the table in key
    // order where the condition reads only the key. Empty where no such
    // statement exists (the keys are then read whole).
    QString headSql() const
    {
        const sql::SelectPlan& plan = st.select;
        if (!lazy() || !filterSql.isEmpty() || plan.lookupJoin)
            return {};
        if (const QString walk = plan.IndexOrderSql(); !walk.isEmpty())
            return plan.sortTerms[0].desc ? QString() : walk + QStringLiteral(" LIMIT %1").arg(kHeadKeys);
        if (!plan.KeysOrdered() || !plan.whereOnRowKey)
            return {};
        const bool desc = !plan.sortTerms.empty() && plan.sortTerms[0].desc;
        const QString key = sql::QuoteIdent(plan.sourceAlias) + QStringLiteral(".rowid");
        return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1%4 LIMIT %5")
            .arg(key, plan.from, plan.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + plan.where,
                 desc ? QStringLiteral(" DESC") : QString())
            .arg(kHeadKeys);
    }

    // The statement that gives the result's keys in key order: what kept
    // keys of the same result in any order are known by.
    QString keySet() const { return st.select.KeysSql(filterSql, true); }

    // Kept keys of the same result in another order, where this result
    // is in key order (taken and sorted by key instead of read); nullptr
    // otherwise.
    const std::vector<qint64>* keysInKeyOrder(const DatabaseImpl::KeyStamp& stamp) const
    {
        if (!lazy() || !st.select.KeysOrdered())
            return nullptr;
        return impl->keysInAnyOrder(keySet(), params, stamp);
    }

    // The stamp of the table's writes that keeps the keys for a reopen; none
    // (nothing kept) where the statement reads another table as well, whose
    // writes it does not count.
    DatabaseImpl::KeyStamp keyStamp() const
    {
        return st.tables.size() == 1 ? impl->keyStamp(source()) : DatabaseImpl::KeyStamp{};
    }

    // What the keys statement reads of the table, where the keys are kept:
    // they then outlast this program's writes that leave it as it was.
    DatabaseImpl::KeyReads keyReads(const QString& keysSql, const DatabaseImpl::KeyStamp& stamp) const
    {
        if (stamp.dataVersion < 0 || st.select.lookupJoin)
            return {};
        return impl->columnsRead(source(), keysSql, stamp.schemaVersion);
    }

    // Reads the first keys only, where that is cheap and the keys are not
    // kept from before; complete stays false when there may be more.
    void loadHead()
    {
        const QString head = headSql();
        if (head.isEmpty()) {
            if (!loadIndexHead())
                load();
            return;
        }
        const sql::SelectPlan& plan = st.select;
        const QString walk = plan.IndexOrderSql();
        const QString keptAs = (walk.isEmpty() ? plan.KeysSql(filterSql) : walk) + QStringLiteral(" ORDER BY ") + plan.orderBy;
        if (impl->cachedKeys(keptAs, params, keyStamp()) || keysInKeyOrder(keyStamp())) {
            load();
            return;
        }
        keys.clear();
        rows.clear();
        cache.clear();
        rest.reset();
        lookupRest.reset();
        ++g_keyListsRead;
        eachRow(head, [&](sqlite3_stmt* stmt) { keys.push_back(sqlite3_column_int64(stmt, 0)); });
        complete = static_cast<int>(keys.size()) < kHeadKeys;
        restInParts = !complete;
    }

    // Steps a running statement, each row to row, until its end (true) or
    // until budgetMs passed on the clock (false; negative: no limit).
    template <typename Row>
    bool stepFor(sqlite3_stmt* stmt, const QElapsedTimer& clock, qint64 budgetMs, Row&& row)
    {
        int rc;
        int sinceClock = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            row(stmt);
            if (budgetMs >= 0 && ++sinceClock == kRestClockRows) {
                sinceClock = 0;
                if (clock.elapsed() >= budgetMs)
                    return false;
            }
        }
        if (rc != SQLITE_DONE)
            impl->fail(rc, original);
        return true;
    }

    // A statement of the rest, kept running between parts (prepared once
    // for every run of its text where it reads the result's table alone).
    std::unique_ptr<StatementLease> startStatement(const QString& sql)
    {
        const bool ownTable = st.tables.size() == 1 && st.tables[0] == st.select.source;
        std::unique_ptr<StatementLease> lease(ownTable ? new StatementLease(impl->lease(source(), sql, original))
                                                       : new StatementLease(impl->prepare(sql, original), nullptr));
        sqlite3_stmt_status(lease->get(), SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        impl->bindParams(lease->get(), st.params, params, original);
        return lease;
    }

    // The rest of a head read by headSql, by parts: the same keys statement
    // as load() runs, stepped for at most about budgetMs (negative: to its
    // end) and left running until the next part. Nothing of this
    // connection writes while it runs (DatabaseImpl::settleKeyReads runs it
    // to its end before a write); a write since it began (the stamp moved)
    // has it start again, so the keys are those of the table as it is.
    // True when the statement has run to its end.
    bool readRestPart(qint64 budgetMs)
    {
        // A write since the statement began (one of this dataset's own, or
        // one that settleKeyReads let run after it): read from the start.
        if (rest && impl->keyStamp(source()) != rest->stamp)
            rest.reset();
        if (!rest) {
            auto r = std::make_unique<RestRead>();
            const sql::SelectPlan& plan = st.select;
            const QString walk = plan.IndexOrderSql();
            if (!walk.isEmpty())
                r->walk.emplace(plan.sortTerms);
            r->sql = r->walk ? walk : plan.KeysSql(filterSql);
            r->keptAs = r->sql + QStringLiteral(" ORDER BY ") + plan.orderBy;
            r->stamp = keyStamp();
            if (const std::vector<qint64>* kept = impl->cachedKeys(r->keptAs, params, r->stamp)) {
                r->keys = *kept;
                r->read = true;
                rest = std::move(r);
                return true;
            }
            ++g_keyListsRead;
            r->lease = startStatement(r->sql);
            rest = std::move(r);
        }
        if (rest->read)
            return true;
        RestRead& r = *rest;
        sqlite3_stmt* stmt = r.lease->get();
        QElapsedTimer clock;
        clock.start();
        try {
            if (!stepFor(stmt, clock, budgetMs, [&](sqlite3_stmt* s) {
                    if (r.walk)
                        r.walk->add(s, r.keys);
                    else
                        r.keys.push_back(sqlite3_column_int64(s, 0));
                }))
                return false;
        } catch (...) {
            rest.reset();
            throw;
        }
        const qint64 scanned = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
        r.lease.reset();
        r.read = true;
        const sql::SelectPlan& plan = st.select;
        if (r.walk) {
            r.walk->finish(r.keys);
        } else {
            sortRowKeys(r.keys, !plan.sortTerms.empty() && plan.sortTerms[0].desc);
            if (plan.KeysMayRepeat())
                r.keys.erase(std::unique(r.keys.begin(), r.keys.end()), r.keys.end());
        }
        // Kept only as read at one moment: no write since the statement began.
        if (impl->keyStamp(source()) == r.stamp)
            impl->keepKeys(source().schema, r.keptAs, params, r.stamp, r.keys, r.walk ? 0 : scanned,
                           r.walk ? keyOrder() : DatabaseImpl::KeyOrder{}, keyReads(r.sql, r.stamp), keySet());
        return true;
    }

    // A text lookup's keys in the order of an index of the terms: the keys
    // without their rows (the lookup's notes prove most of them), then
    // those of a list kept in that order that the lookup found (a shown
    // list sorted so, nothing written since), else the index walked and its
    // keys kept where the lookup found them. The walk reads every key of
    // the table: taken only where the result holds a tenth of them or more
    // (a row read for its sort values costs about ten index entries);
    // else, and without such an index, the rows found are read for their
    // sort values. Read by parts as readRestPart reads a list: each
    // statement stepped for at most about budgetMs (negative: to the end)
    // and left running until the next part; a write since the lookup began
    // has it start again. True when the keys are complete
    // (lookupRest->keys).
    bool lookupRestPart(qint64 budgetMs)
    {
        using Step = LookupRest::Step;
        if (lookupRest && impl->keyStamp(source()) != lookupRest->stamp)
            lookupRest.reset();
        const sql::SelectPlan& plan = st.select;
        QElapsedTimer clock;
        clock.start();
        try {
            if (!lookupRest) {
                auto r = std::make_unique<LookupRest>();
                r->keptAs = plan.KeysSql(filterSql) + QStringLiteral(" ORDER BY ") + plan.orderBy;
                r->stamp = keyStamp();
                if (const std::vector<qint64>* kept = impl->cachedKeys(r->keptAs, params, r->stamp)) {
                    r->keys = *kept;
                    r->step = Step::Done;
                    lookupRest = std::move(r);
                    return true;
                }
                ++g_keyListsRead;
                if (plan.IndexOrderSql(true, true).isEmpty()) {
                    // No order index: the rows found read for their sort values.
                    r->sorter.emplace(plan.sortTerms);
                    r->lease = startStatement(plan.KeysSql(filterSql));
                    r->step = Step::Sort;
                } else {
                    r->lease = startStatement(plan.KeysSql(QString(), true));
                }
                lookupRest = std::move(r);
            }
            LookupRest& r = *lookupRest;
            // The next statement in the same part while time is left.
            for (bool first = true; r.step != Step::Done; first = false) {
                if (!first && budgetMs >= 0 && clock.elapsed() >= budgetMs)
                    return false;
                sqlite3_stmt* stmt = r.lease->get();
                switch (r.step) {
                case Step::Lookup:
                    if (!stepFor(stmt, clock, budgetMs, [&](sqlite3_stmt* s) { r.found.push_back(sqlite3_column_int64(s, 0)); }))
                        return false;
                    r.lease.reset();
                    afterLookup(r);
                    break;
                case Step::Walk:
                    if (!stepFor(stmt, clock, budgetMs, [&](sqlite3_stmt* s) { r.walk->add(s, r.keys); }))
                        return false;
                    r.lease.reset();
                    r.walk->finish(r.keys);
                    r.step = Step::Done;
                    keepLookupKeys(r, 0);
                    break;
                case Step::Sort: {
                    if (!stepFor(stmt, clock, budgetMs, [&](sqlite3_stmt* s) { r.sorter->add(s, sqlite3_column_int64(s, 0)); }))
                        return false;
                    const qint64 scanned = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
                    r.lease.reset();
                    r.sorter->sortInto(r.keys);
                    r.sorter.reset();
                    if (plan.KeysMayRepeat())
                        r.keys.erase(std::unique(r.keys.begin(), r.keys.end()), r.keys.end());
                    r.step = Step::Done;
                    keepLookupKeys(r, scanned);
                    break;
                }
                case Step::Done:
                    break;
                }
            }
        } catch (...) {
            lookupRest.reset();
            throw;
        }
        return true;
    }

    // What follows the lookup's keys: none found (done), the keys of a
    // list kept in the order that hold them all (done), the walk of the
    // index among them where they are a tenth of the table or more, else
    // the rows found read for their sort values.
    void afterLookup(LookupRest& r)
    {
        using Step = LookupRest::Step;
        const sql::SelectPlan& plan = st.select;
        std::vector<qint64> found = std::move(r.found);
        r.found = {};
        if (found.empty()) {
            r.step = Step::Done;
            keepLookupKeys(r, 0);
            return;
        }
        const auto [low, high] = std::minmax_element(found.begin(), found.end());
        KeySet& set = r.set;
        set.lowest = *low;
        set.span = static_cast<quint64>(*high) - static_cast<quint64>(set.lowest);
        qint64 tableKeys = 0;
        const bool dense = set.span / 16 <= found.size();
        if (dense) {
            set.bits.assign(static_cast<size_t>(set.span / 64 + 1), 0);
            for (qint64 k : found) {
                const quint64 at = static_cast<quint64>(k) - static_cast<quint64>(set.lowest);
                set.bits[at / 64] |= quint64(1) << (at % 64);
            }
            if (amongKeptInOrder(plan, set, r.keys)) {
                r.step = Step::Done;
                keepLookupKeys(r, 0);
                return;
            }
            eachRow(QStringLiteral("SELECT max(%1.rowid) FROM %2").arg(sql::QuoteIdent(plan.sourceAlias), plan.from),
                    [&](sqlite3_stmt* stmt) { tableKeys = sqlite3_column_int64(stmt, 0); });
        }
        if (!dense || static_cast<qint64>(found.size()) * 10 < tableKeys) {
            // The rows found read for their sort values.
            set = {};
            r.sorter.emplace(plan.sortTerms);
            r.lease = startStatement(plan.KeysSql(filterSql));
            r.step = Step::Sort;
            return;
        }
        // The walk checks the set before it reads a value.
        r.walk.emplace(plan.sortTerms);
        r.lease = startStatement(plan.IndexOrderSql(true, true));
        sqlite3_stmt* stmt = r.lease->get();
        sqlite3_bind_pointer(stmt, sqlite3_bind_parameter_index(stmt, ":mv_set"), &set, kKeySetPointer, nullptr);
        r.step = Step::Walk;
    }

    // Keeps the keys of a lookup as read at one moment: no write since it began.
    void keepLookupKeys(const LookupRest& r, qint64 scanned)
    {
        if (impl->keyStamp(source()) == r.stamp)
            impl->keepKeys(source().schema, r.keptAs, params, r.stamp, r.keys, scanned, {}, {}, keySet());
    }

    // Every key of the result: the rest by parts run to its end, else the
    // statement anew.
    void loadRest()
    {
        if (!restInParts && !lookupInParts) {
            load();
            return;
        }
        restPart(-1);
        keys = lookupInParts ? std::move(lookupRest->keys) : std::move(rest->keys);
        rest.reset();
        lookupRest.reset();
        rows.clear();
        cache.clear();
        complete = true;
        restInParts = false;
        lookupInParts = false;
    }

    // A result sorted along an order index whose first keys no statement of
    // its own gives: a text lookup (the whole result needs the lookup and a
    // walk of the index, or every row found read for its sort values), or
    // a list read along the index descending (the whole walk, its runs
    // then reversed). The first keys of the index that meet the condition
    // are the first keys of the result; where enough of them pass they are
    // read now and the rest by parts (lookupRestPart, readRestPart), else
    // the whole (false). A table shorter than the keys asked for is
    // complete so.
    bool loadIndexHead()
    {
        const sql::SelectPlan& plan = st.select;
        if (!lazy() || !filterSql.isEmpty() || plan.KeysOrdered())
            return false;
        const QString walk = plan.lookupJoin ? QString() : plan.IndexOrderSql();
        if (!plan.lookupJoin && walk.isEmpty())
            return false;
        const sql::SelectPlan::IndexHead head = plan.IndexHeadSql();
        if (head.Empty())
            return false;
        const QString keptAs = (walk.isEmpty() ? plan.KeysSql(filterSql) : walk) + QStringLiteral(" ORDER BY ") + plan.orderBy;
        if (impl->cachedKeys(keptAs, params, keyStamp()))
            return false;
        // The first keys of the index.
        std::vector<qint64> candidates;
        candidates.reserve(kHeadCandidates);
        bool whole = true;
        const auto take = [&](sqlite3_stmt* stmt) {
            if (static_cast<int>(candidates.size()) >= kHeadCandidates) {
                whole = false;
                return false;
            }
            candidates.push_back(sqlite3_column_int64(stmt, 0));
            return true;
        };
        if (!head.ascending.isEmpty()) {
            eachRowWhile(head.ascending, take);
        } else {
            // The runs of equal values from the highest, each by key.
            using ValuePtr = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;
            ValuePtr value(nullptr, sqlite3_value_free);
            const auto read = [&](sqlite3_stmt* stmt) {
                value.reset(sqlite3_value_dup(sqlite3_column_value(stmt, 0)));
                if (!value)
                    throw std::bad_alloc();
                return false;
            };
            const auto bindValue = [](const sqlite3_value* v) {
                return [v](sqlite3_stmt* stmt) { sqlite3_bind_value(stmt, sqlite3_bind_parameter_index(stmt, ":mv_v"), v); };
            };
            eachRowWhile(head.highest, read);
            while (value && whole) {
                eachRowWhile(head.run, take, bindValue(value.get()));
                if (!whole)
                    break;
                const ValuePtr current = std::move(value);
                value = ValuePtr(nullptr, sqlite3_value_free);
                eachRowWhile(head.below, read, bindValue(current.get()));
            }
            if (whole)
                eachRowWhile(head.nullRun, take);
        }
        if (candidates.empty())
            return false;
        // Checked a quarter first: a rare text gives up early.
        std::unordered_set<qint64> passed;
        const auto check = [&](size_t from, size_t to) {
            const std::vector<qint64> part(candidates.begin() + static_cast<std::ptrdiff_t>(from),
                                           candidates.begin() + static_cast<std::ptrdiff_t>(to));
            eachRow(plan.KeysAmongSql(part), [&](sqlite3_stmt* stmt) { passed.insert(sqlite3_column_int64(stmt, 0)); });
        };
        const size_t quarter = std::min(candidates.size(), static_cast<size_t>(kHeadCandidates / 4));
        check(0, quarter);
        if (!whole && passed.size() < kHeadFewest / 4)
            return false;
        if (quarter < candidates.size())
            check(quarter, candidates.size());
        if (!whole && passed.size() < kHeadFewest)
            return false;
        keys.clear();
        rows.clear();
        cache.clear();
        rest.reset();
        lookupRest.reset();
        ++g_keyListsRead;
        for (qint64 k : candidates)
            if (passed.count(k))
                keys.push_back(k);
        complete = whole;
        restInParts = !whole && !walk.isEmpty();
        lookupInParts = !whole && walk.isEmpty();
        return true;
    }

    // Runs the statement anew: keys (lazy) or all rows (materialised).
    void load()
    {
        complete = true;
        rest.reset();
        restInParts = false;
        lookupRest.reset();
        lookupInParts = false;
        keys.clear();
        rows.clear();
        cache.clear();
        if (lazy()) {
            const sql::SelectPlan& plan = st.select;
            const QString walk = filterSql.isEmpty() ? plan.IndexOrderSql() : QString();
            const QString keysSql = walk.isEmpty() ? plan.KeysSql(filterSql) : walk;
            // The keys query is the same in both directions: the order is part of what is kept.
            const QString keptAs = keysSql + QStringLiteral(" ORDER BY ") + plan.orderBy;
            const DatabaseImpl::KeyStamp stamp = keyStamp();
            if (const std::vector<qint64>* kept = impl->cachedKeys(keptAs, params, stamp)) {
                keys = *kept;
                return;
            }
            if (const std::vector<qint64>* kept = keysInKeyOrder(stamp)) {
                keys = *kept;
                sortRowKeys(keys, !plan.sortTerms.empty() && plan.sortTerms[0].desc);
                impl->keepKeys(source().schema, keptAs, params, stamp, keys, 0, {}, keyReads(keysSql, stamp), keySet());
                return;
            }
            if (plan.lookupJoin && filterSql.isEmpty() && !plan.KeysOrdered()) {
                lookupRestPart(-1);
                keys = std::move(lookupRest->keys);
                lookupRest.reset();
                return;
            }
            ++g_keyListsRead;
            if (!walk.isEmpty()) {
                readAlongIndex(walk, plan.sortTerms);
                impl->keepKeys(source().schema, keptAs, params, stamp, keys, 0, keyOrder(), keyReads(walk, stamp), keySet());
                return;
            }
            const bool ordered = plan.KeysOrdered();
            SortKeys sorter(plan.sortTerms);
            eachRow(keysSql, [&](sqlite3_stmt* stmt) {
                const qint64 key = sqlite3_column_int64(stmt, 0);
                if (ordered)
                    keys.push_back(key);
                else
                    sorter.add(stmt, key);
            });
            const qint64 scanned = lastFullScanSteps;
            if (!ordered)
                sorter.sortInto(keys);
            else
                sortRowKeys(keys, !plan.sortTerms.empty() && plan.sortTerms[0].desc);
            // A key given twice comes next to itself in either order (ties go by key).
            if (plan.KeysMayRepeat())
                keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            impl->keepKeys(source().schema, keptAs, params, stamp, keys, scanned, {}, keyReads(keysSql, stamp), keySet());
            return;
        }
        const int filterColumn = filterSql.isEmpty() ? -1 : dataCount;
        eachRow(st.select.FullSql(filterSql), [&](sqlite3_stmt* stmt) {
            if (filterColumn >= 0 && sqlite3_column_int(stmt, filterColumn) == 0)
                return;
            std::vector<Value> values(dataCount);
            for (int i = 0; i < dataCount; ++i)
                values[i] = ColumnValue(stmt, i);
            keys.push_back(static_cast<qint64>(rows.size()));
            rows.push_back(std::move(values));
        });
    }

    // Runs a statement with the dataset's parameters; each row goes to row.
    template <typename Row>
    void eachRow(const QString& sql, Row&& row)
    {
        eachRowWhile(sql, [&](sqlite3_stmt* stmt) {
            row(stmt);
            return true;
        });
    }

    // The same as long as row returns true; bind gives the engine's own
    // parameters (:mv_...) their values.
    template <typename Row>
    void eachRowWhile(const QString& sql, Row&& row, const std::function<void(sqlite3_stmt*)>& bind = {})
    {
        // A statement on the result's table alone is kept for the next
        // open of the same text (a rebuilt overview opens the same views).
        const bool ownTable = lazy() && st.tables.size() == 1 && st.tables[0] == st.select.source;
        const StatementLease lease = ownTable ? impl->lease(source(), sql, original)
                                              : StatementLease(impl->prepare(sql, original), nullptr);
        sqlite3_stmt* stmt = lease.get();
        // A kept statement carries the counts of its earlier runs.
        sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        impl->bindParams(stmt, st.params, params, original);
        if (bind)
            bind(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (!row(stmt)) {
                rc = SQLITE_DONE;
                break;
            }
        if (rc != SQLITE_DONE)
            impl->fail(rc, original);
        lastFullScanSteps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    }
    // Rows the last statement of eachRowWhile stepped through in table scans.
    qint64 lastFullScanSteps = 0;

    // What identifies the order of keys read along the order index of the
    // terms (the table, the index, the terms with their collation and
    // direction); empty where no index serves.
    static QString orderAlongIndex(const sql::SelectPlan& plan)
    {
        const QString walk = plan.IndexOrderSql(true);
        return walk.isEmpty() ? QString() : walk + QStringLiteral(" ORDER BY ") + plan.orderBy;
    }

    // The same with the table and the positions of the columns it sorts by.
    DatabaseImpl::KeyOrder keyOrder() const
    {
        const sql::SelectPlan& plan = st.select;
        DatabaseImpl::KeyOrder order{orderAlongIndex(plan), source().table, {}};
        for (const auto& t : plan.sortTerms) {
            const int column = source().FindColumn(t.column);
            if (column < 0)
                return {};
            order.columns.push_back(column);
        }
        return order;
    }

    // The keys of the set in the order of the index, taken from keys kept
    // in that order (a list of the same table read along the same index
    // whose order still holds, see keptInOrder: checked after the set was
    // read, so it saw the same rows) where they hold every key of the set:
    // in one pass over them, without the walk. False where there are none
    // such.
    bool amongKeptInOrder(const sql::SelectPlan& plan, const KeySet& set, std::vector<qint64>& out)
    {
        const std::vector<qint64>* kept = impl->keptInOrder(orderAlongIndex(plan), impl->keyStamp(source()));
        if (!kept)
            return false;
        size_t distinct = 0;
        for (quint64 word : set.bits)
            distinct += static_cast<size_t>(std::popcount(word));
        std::vector<qint64> among;
        among.reserve(distinct);
        for (qint64 k : *kept)
            if (set.Has(k))
                among.push_back(k);
        // A key found but not in the kept list (a condition of the list
        // left it out): its place is unknown.
        if (among.size() != distinct)
            return false;
        out = std::move(among);
        return true;
    }

    // Every key of the statement along an index in the order of the terms
    // (see IndexWalk).
    void readAlongIndex(const QString& sql, const std::vector<sql::SelectPlan::SortTerm>& terms)
    {
        IndexWalk walk(terms);
        eachRow(sql, [&](sqlite3_stmt* stmt) { walk.add(stmt, keys); });
        walk.finish(keys);
    }

    int indexOfKey(qint64 key) const
    {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key)
                return static_cast<int>(i);
        return -1;
    }
};

// ---------------------------------------------------------------- Subscription

Subscription::Subscription(Subscription&& other) noexcept : m_owner(std::move(other.m_owner)), m_id(other.m_id)
{
    other.m_id = 0;
}

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_owner = std::move(other.m_owner);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

Subscription::~Subscription() { Reset(); }

void Subscription::Reset()
{
    if (auto o = m_owner.lock())
        o->listeners.erase(m_id);
    m_owner.reset();
    m_id = 0;
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet() : m_observers(std::make_shared<Observers>()) {}

DataSet::~DataSet() { closeInternal(false); }

void DataSet::SetDatabaseName(const QString& folder)
{
    if (folder == m_databaseName)
        return;
    Close();
    m_databaseName = folder;
}

Database* DataSet::GetDatabase() const { return Active() ? m_database.get() : nullptr; }

std::shared_ptr<Database> DataSet::AcquireDatabase() const
{
    if (m_databaseName.trimmed().isEmpty())
        throw DbError(DbError::Kind::NotFound, QStringLiteral("Für die Datenmenge ist kein Datenverzeichnis angegeben."));
    return Database::ForFolder(m_databaseName);
}

bool DataSet::usesTable(const QString& tableKey) const
{
    if (!m_cursor)
        return false;
    for (const sql::TableInfo* t : m_cursor->st.tables)
        if (t->key == tableKey)
            return true;
    return false;
}

void DataSet::checkActive() const
{
    if (!Active())
        stateError(QStringLiteral("Die Operation ist bei einer geschlossenen Datenmenge nicht möglich."));
}

void DataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void DataSet::buildFields()
{
    m_fields.clear();
    const auto& columns = m_cursor->st.select.columns;
    m_cursor->dataCount = static_cast<int>(columns.size());
    m_cursor->keyFields.clear();
    for (size_t i = 0; i < columns.size(); ++i) {
        const sql::ResultColumn& rc = columns[i];
        auto field = std::unique_ptr<Field>(new Field(this, rc.def, static_cast<int>(i), false, &Setup(rc.name)));
        field->m_slot = static_cast<int>(i);
        field->m_origin = rc.origin;
        field->m_editable = m_cursor->live && !rc.origin.isEmpty() && rc.def.type != FieldType::AutoInc;
        if (!rc.origin.isEmpty() && rc.def.type == FieldType::AutoInc)
            m_cursor->keyFields.push_back(static_cast<int>(i));
        m_fields.push_back(std::move(field));
    }
    for (size_t i = 0; i < m_calcDefs.size(); ++i) {
        auto field = std::unique_ptr<Field>(
            new Field(this, m_calcDefs[i], static_cast<int>(m_fields.size()), true, &Setup(m_calcDefs[i].name)));
        field->m_slot = static_cast<int>(i);
        m_fields.push_back(std::move(field));
    }
    m_fieldIndex.clear();
    for (size_t i = m_fields.size(); i-- > 0;) {
        m_fieldIndex.insert(m_fields[i]->FieldName(), static_cast<int>(i));
        m_fieldIndex.insert(m_fields[i]->FieldName().toLower(), static_cast<int>(i));
    }
}

void DataSet::recomputeFilter()
{
    m_cursor->filterSql = (m_filtered && !m_filter.trimmed().isEmpty())
        ? sql::TranslateFilter(m_filter, m_cursor->st.select.columns, m_filterOptions.caseInsensitive,
                               m_filterOptions.noPartialCompare,
                               m_cursor->lazy() ? m_cursor->st.select.source : nullptr,
                               m_filterOptions.onlyFinalStar)
        : QString();
}

void DataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    std::shared_ptr<Database> database = AcquireDatabase();
    DatabaseImpl* impl = database->d.get();
    auto cursor = std::make_unique<Cursor>();
    cursor->impl = impl;
    cursor->original = SourceSql();
    const QVariantMap given = ParamValues();
    for (auto it = given.begin(); it != given.end(); ++it)
        cursor->params.insert(it.key().toLower(), it.value());
    bool cursorOpened = false;
    bool used = false;
    try {
        BeforeCursorOpen(*database);
        cursorOpened = true;
        cursor->st = impl->translate(cursor->original, cursor->params);
        impl->use(cursor->st.tables);
        used = true;
        if (cursor->st.kind != sql::Kind::Select)
            throw DbError(DbError::Kind::State,
                          QStringLiteral("Die Anweisung liefert keine Datenmenge; sie wird mit ExecSQL ausgeführt."),
                          cursor->original);
        cursor->live = WantsLive() && cursor->st.select.lazy;
        m_cursor = std::move(cursor);
        m_database = database;
        buildFields();
        recomputeFilter();
        if (m_keysInBackground)
            m_cursor->loadHead();
        else
            m_cursor->load();
    } catch (...) {
        if (m_cursor)
            cursor = std::move(m_cursor);
        m_fields.clear();
        m_database.reset();
        if (used)
            impl->release(cursor->st.tables);
        else
            impl->releaseUnused();
        if (cursorOpened)
            AfterCursorClose(*database);
        throw;
    }
    impl->openDataSets.push_back(this);
    m_state = DataSetState::Browse;
    m_modified = false;
    m_insertRow = -1;
    m_viewRow = -1;
    m_row = m_cursor->keys.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_cursor->keys.empty();
    loadCurrent();
    if (!m_cursor->complete && QCoreApplication::instance()) {
        // The rest of the keys in parts once the event loop runs (after the
        // first screen is painted); a call that needs them reads them at
        // once. Closing the list drops its parts (later is their owner).
        m_cursor->later = std::make_unique<QObject>();
        teile::Einreihen(m_cursor->later.get(), teile::Art::Liste,
                         [this](const teile::Frist& frist) { return DatabaseImpl::readKeysPart(*this, frist); },
                         [this] {
                             if (m_cursor)
                                 m_cursor->restAbbrechen();
                         });
    }
    notify(DataChange::Kind::StateChanged);
    notify(DataChange::Kind::Reset);
    if (AfterOpen)
        AfterOpen(*this);
    if (!IsEmpty() && AfterScroll)
        AfterScroll(*this);
}

void DataSet::Close() { closeInternal(true); }

void DataSet::closeInternal(bool events)
{
    if (!Active())
        return;
    if (events && BeforeClose)
        BeforeClose(*this);
    if (!Active())
        return;
    std::shared_ptr<Database> database = std::move(m_database);
    DatabaseImpl* impl = database->d.get();
    auto& open = impl->openDataSets;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    std::unique_ptr<Cursor> cursor = std::move(m_cursor);
    m_fields.clear();
    m_fieldIndex.clear();
    m_current.reset();
    m_view.reset();
    m_active = nullptr;
    m_state = DataSetState::Inactive;
    m_modified = false;
    m_row = -1;
    m_insertRow = -1;
    m_viewRow = -1;
    m_bof = m_eof = true;
    // A rest of keys under way ends its statement before the table is let go.
    cursor->rest.reset();
    cursor->lookupRest.reset();
    impl->release(cursor->st.tables);
    cursor.reset();
    AfterCursorClose(*database);
    database.reset();
    if (events) {
        notify(DataChange::Kind::StateChanged);
        notify(DataChange::Kind::Reset);
        if (AfterClose)
            AfterClose(*this);
    }
}

bool DataSet::CanModify() const { return Active() && m_cursor->live; }

// ---------------------------------------------------------------- fields

Field& DataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw DbError(DbError::Kind::NotFound, QStringLiteral("Feldindex %1 außerhalb des Bereichs.").arg(index));
    return *m_fields[static_cast<size_t>(index)];
}

Field* DataSet::FindField(const QString& name) const
{
    auto it = m_fieldIndex.constFind(name);
    if (it == m_fieldIndex.constEnd())
        it = m_fieldIndex.constFind(name.toLower());
    if (it != m_fieldIndex.constEnd())
        return m_fields[static_cast<size_t>(it.value())].get();
    // Case rules beyond lower(): compare the slow way.
    for (const auto& f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& DataSet::FieldByName(const QString& name) const
{
    if (Field* f = FindField(name))
        return *f;
    throw DbError(DbError::Kind::NotFound, QStringLiteral("Feld '%1' nicht gefunden.").arg(name));
}

QStringList DataSet::FieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f->FieldName();
    return names;
}

FieldSetup& DataSet::Setup(const QString& fieldName)
{
    auto& slot = m_setups[fieldName.toUpper()];
    if (!slot)
        slot = std::make_unique<FieldSetup>();
    return *slot;
}

void DataSet::AddCalcField(const QString& name, FieldType type, int size)
{
    if (Active())
        stateError(QStringLiteral("Berechnete Felder werden bei geschlossener Datenmenge angelegt."));
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    m_calcDefs.push_back(def);
}

void DataSet::ClearCalcFields()
{
    if (Active())
        stateError(QStringLiteral("Berechnete Felder werden bei geschlossener Datenmenge entfernt."));
    m_calcDefs.clear();
}

const Value& DataSet::readSlot(const Field& field) const
{
    static const Value null;
    if (!m_active)
        return null;
    const auto& v = field.m_calculated ? m_active->calc : m_active->data;
    return field.m_slot < static_cast<int>(v.size()) ? v[static_cast<size_t>(field.m_slot)] : null;
}

void DataSet::writeSlot(Field& field, Value value)
{
    if (field.m_calculated) {
        if (m_state != DataSetState::CalcFields || !m_active)
            stateError(QStringLiteral("Das berechnete Feld '%1' kann nur in OnCalcFields gesetzt werden.").arg(field.FieldName()));
        m_active->calc[static_cast<size_t>(field.m_slot)] = std::move(value);
        return;
    }
    if (!Editing())
        stateError(QStringLiteral("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus (Feld '%1').").arg(field.FieldName()));
    if (!field.m_editable)
        stateError(QStringLiteral("Das Feld '%1' kann nicht geändert werden.").arg(field.FieldName()));
    m_current->data[static_cast<size_t>(field.m_slot)] = std::move(value);
    m_current->changed[static_cast<size_t>(field.m_slot)] = 1;
    fieldChanged(field);
}

void DataSet::fieldChanged(Field& field)
{
    m_modified = true;
    m_viewRow = -1;
    calcFields(*m_current);
    notify(DataChange::Kind::RecordChanged, &field);
}

void DataSet::before(const std::function<void(DataSet&)>& event)
{
    if (event)
        event(*this);
    // A handler may have closed the dataset (reopening it is its business).
    checkActive();
}

void DataSet::calcFields(Buffer& buffer)
{
    buffer.calc.assign(m_calcDefs.size(), Value());
    if (!OnCalcFields)
        return;
    const DataSetState saved = m_state;
    Buffer* savedActive = m_active;
    m_state = DataSetState::CalcFields;
    m_active = &buffer;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_active = savedActive;
        throw;
    }
    m_state = saved;
    m_active = savedActive;
}

// ---------------------------------------------------------------- rows

void DataSet::SetKeysInBackground(bool on) { m_keysInBackground = on; }

bool DataSet::KeysComplete() const { return !Active() || m_cursor->complete; }

bool DatabaseImpl::readKeysPart(DataSet& ds, const teile::Frist& frist)
{
    if (!ds.Active() || ds.m_cursor->complete)
        return false;
    try {
        if ((ds.m_cursor->restInParts || ds.m_cursor->lookupInParts)
            && !ds.m_cursor->restPart(frist.Unbegrenzt() ? -1 : teile::BudgetMs()))
            return true;
        ds.ReadRemainingKeys();
    } catch (...) {
        // Left for the next call that needs the keys, which reports it.
    }
    return false;
}

void DatabaseImpl::settleKeyReads()
{
    for (DataSet* ds : openDataSets) {
        Cursor* c = ds->m_cursor.get();
        if (c && c->restRunning())
            c->restPart(-1);
    }
}

void DataSet::ReadRemainingKeys()
{
    if (!Active() || m_cursor->complete)
        return;
    Cursor& c = *m_cursor;
    // Nothing is inserted while keys are missing (Insert reads them first).
    const std::vector<qint64> head = c.keys;
    const qint64 key = m_row >= 0 ? head[static_cast<size_t>(m_row)] : kPendingKey;
    auto rowsRead = std::move(c.cache);
    c.loadRest();
    if (c.keys.size() >= head.size() && std::equal(head.begin(), head.end(), c.keys.begin())) {
        c.cache = std::move(rowsRead);
        m_eof = c.keys.empty();
        notify(DataChange::Kind::RowsAppended);
        return;
    }
    // The table changed since the first keys were read: the current record
    // stays by its key, else by its position.
    const int n = static_cast<int>(c.keys.size());
    int row = key != kPendingKey ? c.indexOfKey(key) : -1;
    if (row < 0)
        row = n == 0 ? -1 : std::clamp(m_row, 0, n - 1);
    m_row = row;
    m_bof = n == 0 || row == 0;
    m_eof = n == 0;
    if (!Editing())
        loadCurrent();
    notify(DataChange::Kind::Reset);
}

bool DataSet::IsEmpty() const
{
    checkActive();
    return m_cursor->complete ? RecordCount() == 0 : false;
}

int DataSet::RecordCount() const
{
    checkActive();
    const_cast<DataSet*>(this)->ReadRemainingKeys();
    return static_cast<int>(m_cursor->keys.size()) - (m_insertRow >= 0 ? 1 : 0);
}

int DataSet::RowCount() const { return Active() ? static_cast<int>(m_cursor->keys.size()) : 0; }

int DataSet::RecNo() const
{
    checkActive();
    return m_row + 1;
}

const std::vector<Value>& DataSet::rowValues(int row) { return m_cursor->row(row); }

void DataSet::loadCurrent()
{
    // The buffer is reused: scrolling must not allocate a record per move.
    if (!m_current)
        m_current = std::make_unique<Buffer>();
    Buffer& buffer = *m_current;
    const int dataCount = m_cursor ? m_cursor->dataCount : 0;
    if (m_cursor && m_row >= 0 && m_row < static_cast<int>(m_cursor->keys.size())) {
        const std::vector<Value>& row = m_cursor->row(m_row);
        buffer.data.assign(row.begin(), row.end());
        buffer.key = m_cursor->keys[static_cast<size_t>(m_row)];
    } else {
        buffer.data.assign(static_cast<size_t>(dataCount), Value());
        buffer.key = kPendingKey;
    }
    buffer.data.resize(static_cast<size_t>(dataCount));
    buffer.changed.assign(static_cast<size_t>(dataCount), 0);
    m_active = m_current.get();
    m_viewRow = -1;
    calcFields(buffer);
}

void DataSet::moveTo(int row, bool bofFlag, bool eofFlag)
{
    m_row = row;
    m_bof = bofFlag;
    m_eof = eofFlag;
    loadCurrent();
}

int DataSet::findRowOfKey(qint64 key) const
{
    if (!m_cursor)
        return -1;
    const int row = m_cursor->indexOfKey(key);
    if (row >= 0 || m_cursor->complete)
        return row;
    const_cast<DataSet*>(this)->ReadRemainingKeys();
    return m_cursor ? m_cursor->indexOfKey(key) : -1;
}

void DataSet::notify(DataChange::Kind kind, const Field* field)
{
    if (m_disableCount > 0)
        return;
    const DataChange change{kind, field};
    if (!m_observers->listeners.empty()) {
        const auto listeners = m_observers->listeners;
        for (const auto& [id, listener] : listeners)
            listener(change);
    }
    if (kind == DataChange::Kind::StateChanged) {
        if (OnStateChange)
            OnStateChange(*this);
    } else if (OnDataChange && Active() && kind != DataChange::Kind::RowsAppended) {
        OnDataChange(*this, const_cast<Field*>(field));
    }
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notify(DataChange::Kind::StateChanged);
}

// ---------------------------------------------------------------- navigation

void DataSet::checkBrowseMode()
{
    checkActive();
    if (Editing()) {
        if (OnUpdateRecord)
            OnUpdateRecord(*this);
        if (m_modified)
            Post();
        else
            Cancel();
        // AfterPost and AfterCancel handlers may reopen or close the dataset.
        checkActive();
    }
}

void DataSet::First()
{
    checkBrowseMode();
    before(BeforeScroll);
    const bool empty = m_cursor->keys.empty();
    moveTo(empty ? -1 : 0, true, empty);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::Last()
{
    checkBrowseMode();
    ReadRemainingKeys();
    before(BeforeScroll);
    const int n = static_cast<int>(m_cursor->keys.size());
    moveTo(n - 1, n == 0, true);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::Next() { MoveBy(1); }

void DataSet::Prior() { MoveBy(-1); }

int DataSet::MoveBy(int distance)
{
    checkBrowseMode();
    // Whether a move forward ends on the last record needs all keys.
    if (distance > 0 && m_row + distance >= static_cast<int>(m_cursor->keys.size()) - 1)
        ReadRemainingKeys();
    before(BeforeScroll);
    const int n = static_cast<int>(m_cursor->keys.size());
    int moved = 0;
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        int target = m_row + distance;
        bool bof = false;
        bool eof = false;
        if (target >= n) {
            target = n - 1;
            eof = true;
        }
        if (target < 0) {
            target = n > 0 ? 0 : -1;
            bof = true;
        }
        moved = target - m_row;
        if (moved != 0) {
            moveTo(target, bof, eof);
            notify(DataChange::Kind::Scrolled);
        } else {
            m_bof = bof;
            m_eof = eof;
        }
    }
    if (AfterScroll)
        AfterScroll(*this);
    return moved;
}

void DataSet::SetRecNo(int recNo)
{
    checkBrowseMode();
    if (recNo > static_cast<int>(m_cursor->keys.size()))
        ReadRemainingKeys();
    const int n = static_cast<int>(m_cursor->keys.size());
    if (n == 0)
        return;
    const int target = std::clamp(recNo, 1, n) - 1;
    before(BeforeScroll);
    moveTo(target, false, false);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

bool DataSet::Locate(const QString& fieldName, const QVariant& value, LocateOptions options)
{
    return Locate(fieldName, QVariantList{value}, options);
}

bool DataSet::matchLocate(int row, const std::vector<Field*>& fields, const std::vector<Value>& values,
                          LocateOptions options)
{
    const std::vector<Value>& data = m_cursor->row(row);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = *fields[i];
        const Value& have = data[static_cast<size_t>(f.m_slot)];
        const Value& want = values[i];
        if (want.isNull() || have.isNull()) {
            if (want.isNull() != have.isNull())
                return false;
            continue;
        }
        const FieldType t = f.DataType();
        if (t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown) {
            QString a = ValueAsString(t, have);
            QString b = ValueAsString(t, want);
            if (options.caseInsensitive) {
                a = GermanUpper(a);
                b = GermanUpper(b);
            }
            if (options.partialKey ? !a.startsWith(b) : a != b)
                return false;
        } else if (t == FieldType::Float) {
            if (ValueAsFloat(t, have) != ValueAsFloat(t, want))
                return false;
        } else if (!(have == want)) {
            if (ValueAsString(t, have) != ValueAsString(t, want))
                return false;
        }
    }
    return true;
}

bool DataSet::Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options)
{
    checkBrowseMode();
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DbError(DbError::Kind::Value, QStringLiteral("Locate: %1 Felder, aber %2 Werte.").arg(names.size()).arg(values.size()));
    std::vector<Field*> fields;
    std::vector<Value> wanted;
    for (int i = 0; i < names.size(); ++i) {
        Field& f = FieldByName(names[i].trimmed());
        if (f.Calculated())
            throw DbError(DbError::Kind::State, QStringLiteral("Locate auf das berechnete Feld '%1' ist nicht möglich.").arg(f.FieldName()));
        fields.push_back(&f);
        const FieldType t = f.DataType();
        const bool text = t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown;
        wanted.push_back(text ? (values[i].isNull() ? Value() : StoredValue(FieldType::Unknown, 0, values[i].toString()))
                              : StoredValue(t, 0, values[i]));
        if (text && wanted.back().isNull() == false && std::get<QString>(wanted.back().v).isEmpty())
            wanted.back() = Value();
    }
    const int n = static_cast<int>(m_cursor->keys.size());
    int found = -1;
    if (m_cursor->lazy()) {
        if (fields.size() == 1 && !m_cursor->keyFields.empty() && fields[0]->Index() == m_cursor->keyFields.front()) {
            // By record number: the key itself.
            if (!wanted[0].isNull())
                found = findRowOfKey(ValueAsInt(FieldType::Integer, wanted[0]));
        } else {
            QStringList conds;
            for (size_t i = 0; i < fields.size(); ++i) {
                const sql::ResultColumn& rc = m_cursor->st.select.columns[static_cast<size_t>(fields[i]->Index())];
                const FieldType t = rc.def.type;
                if (wanted[i].isNull()) {
                    conds << QStringLiteral("(%1 IS NULL)").arg(rc.sql);
                } else if (t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown) {
                    const QString text = ValueAsString(t, wanted[i]);
                    QString lhs = rc.sql;
                    QString rhs = options.partialKey ? sql::LiteralSql(Value::Text(sql::EscapeLike(text, false) + u'%'))
                                                     : sql::LiteralSql(Value::Text(text));
                    if (options.caseInsensitive) {
                        lhs = QStringLiteral("upper(%1)").arg(lhs);
                        rhs = QStringLiteral("upper(%1)").arg(rhs);
                    }
                    conds << (options.partialKey ? QStringLiteral("(%1 LIKE %2 ESCAPE '\\')").arg(lhs, rhs)
                                                 : QStringLiteral("(%1 = %2)").arg(lhs, rhs));
                } else {
                    conds << QStringLiteral("(%1 = %2)").arg(rc.sql, sql::LiteralSql(wanted[i]));
                }
            }
            const sql::SelectPlan& plan = m_cursor->st.select;
            QString cond = conds.join(QLatin1String(" AND "));
            if (!m_cursor->filterSql.isEmpty())
                cond = u'(' + m_cursor->filterSql + QStringLiteral(") AND ") + cond;
            QString text = QStringLiteral("SELECT %1.rowid FROM %2 WHERE ").arg(sql::QuoteIdent(plan.sourceAlias), plan.from);
            text += plan.where.isEmpty() ? cond : u'(' + plan.where + QStringLiteral(") AND ") + cond;
            std::unordered_set<qint64> matches;
            sqlite3_stmt* stmt = m_cursor->impl->prepare(text, m_cursor->original);
            try {
                m_cursor->impl->bindParams(stmt, m_cursor->st.params, m_cursor->params, m_cursor->original);
                int rc;
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                    matches.insert(sqlite3_column_int64(stmt, 0));
                if (rc != SQLITE_DONE)
                    m_cursor->impl->fail(rc, m_cursor->original);
            } catch (...) {
                sqlite3_finalize(stmt);
                throw;
            }
            sqlite3_finalize(stmt);
            if (!matches.empty()) {
                for (int r = 0; r < n && found < 0; ++r)
                    if (matches.count(m_cursor->keys[static_cast<size_t>(r)]))
                        found = r;
                // Not among the first keys: among the rest.
                if (found < 0 && !m_cursor->complete) {
                    ReadRemainingKeys();
                    const int all = static_cast<int>(m_cursor->keys.size());
                    for (int r = n; r < all && found < 0; ++r)
                        if (matches.count(m_cursor->keys[static_cast<size_t>(r)]))
                            found = r;
                }
            }
        }
    } else {
        for (int r = 0; r < n && found < 0; ++r)
            if (matchLocate(r, fields, wanted, options))
                found = r;
    }
    if (found < 0)
        return false;
    before(BeforeScroll);
    moveTo(found, false, false);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
    return true;
}

Bookmark DataSet::GetBookmark() const
{
    Bookmark b;
    if (!Active() || m_row < 0)
        return b;
    b.row = m_row;
    b.key = m_cursor->keys[static_cast<size_t>(m_row)];
    return b;
}

bool DataSet::BookmarkValid(const Bookmark& bookmark) const
{
    if (!Active() || !bookmark.IsValid())
        return false;
    if (bookmark.row < static_cast<int>(m_cursor->keys.size()) && m_cursor->keys[static_cast<size_t>(bookmark.row)] == bookmark.key)
        return true;
    return m_cursor->lazy() && findRowOfKey(bookmark.key) >= 0;
}

void DataSet::GotoBookmark(const Bookmark& bookmark)
{
    checkBrowseMode();
    int row = -1;
    if (bookmark.IsValid()) {
        if (bookmark.row < static_cast<int>(m_cursor->keys.size())
            && m_cursor->keys[static_cast<size_t>(bookmark.row)] == bookmark.key)
            row = bookmark.row;
        else if (m_cursor->lazy())
            row = findRowOfKey(bookmark.key);
    }
    if (row < 0)
        throw DbError(DbError::Kind::NotFound, QStringLiteral("Der Datensatz des Lesezeichens wurde nicht gefunden."));
    before(BeforeScroll);
    moveTo(row, false, false);
    notify(DataChange::Kind::Scrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::requery(qint64 keepKey, int keepRow)
{
    m_cursor->load();
    m_insertRow = -1;
    const int n = static_cast<int>(m_cursor->keys.size());
    int row = keepKey != kPendingKey ? findRowOfKey(keepKey) : -1;
    if (row < 0)
        row = n == 0 ? -1 : std::clamp(keepRow, 0, n - 1);
    m_row = row;
    m_bof = n == 0 || row == 0;
    m_eof = n == 0;
    loadCurrent();
}

void DataSet::Refresh()
{
    checkBrowseMode();
    const qint64 key = m_row >= 0 ? m_cursor->keys[static_cast<size_t>(m_row)] : kPendingKey;
    requery(key, m_row);
    notify(DataChange::Kind::Reset);
}

// ---------------------------------------------------------------- editing

void DataSet::beginInsert(bool append)
{
    checkBrowseMode();
    ReadRemainingKeys();
    if (!CanModify())
        stateError(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden (keine Live-Abfrage einer Tabelle)."));
    before(BeforeInsert);
    before(BeforeScroll);
    auto& keys = m_cursor->keys;
    const int n = static_cast<int>(keys.size());
    const int pos = append ? n : std::max(0, m_row);
    keys.insert(keys.begin() + pos, kPendingKey);
    m_insertRow = pos;
    m_row = pos;
    m_bof = false;
    m_eof = append;
    // The buffer is reused, as when scrolling: a bulk insert must not
    // allocate a record per row.
    if (!m_current)
        m_current = std::make_unique<Buffer>();
    Buffer& buffer = *m_current;
    buffer.data.assign(m_cursor->dataCount, Value());
    buffer.calc.clear();
    buffer.changed.assign(m_cursor->dataCount, 0);
    buffer.original.clear();
    buffer.key = kPendingKey;
    m_active = m_current.get();
    m_viewRow = -1;
    setState(DataSetState::Insert);
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
        calcFields(*m_current);
    } catch (...) {
        keys.erase(keys.begin() + m_insertRow);
        m_insertRow = -1;
        m_row = std::min(pos, static_cast<int>(keys.size()) - 1);
        setState(DataSetState::Browse);
        loadCurrent();
        throw;
    }
    m_modified = false;
    notify(DataChange::Kind::Reset);
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::Insert() { beginInsert(false); }

void DataSet::Append() { beginInsert(true); }

void DataSet::Edit()
{
    checkActive();
    if (Editing())
        return;
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    if (!CanModify())
        stateError(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden (keine Live-Abfrage einer Tabelle)."));
    before(BeforeEdit);
    // Edit the record as it is in the table now, not as read some time ago.
    const qint64 key = m_cursor->keys[static_cast<size_t>(m_row)];
    std::vector<Value> fresh;
    if (!m_cursor->reread(key, fresh))
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht."));
    m_cursor->store(key, fresh);
    loadCurrent();
    m_current->original = std::move(fresh);
    m_modified = false;
    setState(DataSetState::Edit);
    notify(DataChange::Kind::RecordChanged);
    if (AfterEdit)
        AfterEdit(*this);
}

void DataSet::Post()
{
    checkActive();
    if (!Editing())
        return;
    // What the user changed; stamps the handlers set (date and user of the
    // change) are this post's own and never count as a conflict.
    const std::vector<char> byUser = m_current->changed;
    if (OnUpdateRecord)
        OnUpdateRecord(*this);
    if (BeforePost)
        BeforePost(*this);
    // The handler may have cancelled and begun editing again: post what is there now.
    if (!Editing())
        return;
    Cursor& c = *m_cursor;
    DatabaseImpl& impl = *c.impl;
    const sql::TableInfo& table = c.source();
    std::vector<int> slotList;
    for (const auto& f : m_fields)
        if (!f->m_calculated && f->m_editable && m_current->changed[static_cast<size_t>(f->m_slot)])
            slotList.push_back(f->m_slot);
    const bool inserting = m_state == DataSetState::Insert;
    qint64 key = m_current->key;
    // Fields compared with the value read: those the user changed.
    const auto compared = [&byUser](int slot) {
        return static_cast<size_t>(slot) < byUser.size() && byUser[static_cast<size_t>(slot)];
    };
    if (inserting || !slotList.empty()) {
        auto& sqlCache = inserting ? c.insertSql : c.updateSql;
        std::vector<int> sqlKey = slotList;
        if (!inserting) {
            sqlKey.push_back(-1);
            for (int slot : slotList)
                sqlKey.push_back(compared(slot) ? 1 : 0);
        }
        auto known = sqlCache.find(sqlKey);
        if (known == sqlCache.end()) {
            const QString target = sql::QuoteIdent(table.schema) + u'.' + sql::QuoteIdent(table.table);
            QStringList columns;
            for (int slot : slotList)
                columns << sql::QuoteIdent(m_fields[static_cast<size_t>(slot)]->m_origin);
            QString text;
            if (inserting && columns.isEmpty()) {
                text = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target);
            } else if (inserting) {
                QStringList marks;
                for (int i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?%1").arg(i + 1);
                text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(target, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
            } else {
                // Another program may have changed a field since it was read
                // here: then the row is not matched and nothing is overwritten.
                QStringList sets;
                QStringList unchanged;
                const int n = int(columns.size());
                for (int i = 0; i < n; ++i) {
                    sets << QStringLiteral("%1 = ?%2").arg(columns[i], QString::number(i + 1));
                    if (compared(slotList[static_cast<size_t>(i)]))
                        unchanged << QStringLiteral(" AND (%1 IS ?%2 OR %1 IS ?%3)")
                                         .arg(columns[i], QString::number(n + 2 + i), QString::number(i + 1));
                }
                text = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3%4")
                           .arg(target, sets.join(QLatin1String(", ")), QString::number(n + 1),
                                unchanged.join(QString()));
            }
            known = sqlCache.emplace(sqlKey, text).first;
        }
        const QString& text = known->second;
        sqlite3_stmt* stmt = impl.cached(table, text, c.original);
        for (size_t i = 0; i < slotList.size(); ++i)
            BindValue(stmt, static_cast<int>(i) + 1, m_current->data[static_cast<size_t>(slotList[i])]);
        if (!inserting) {
            const int n = static_cast<int>(slotList.size());
            sqlite3_bind_int64(stmt, n + 1, key);
            const bool known = m_current->original.size() == m_current->data.size();
            for (int i = 0; i < n; ++i) {
                const size_t slot = static_cast<size_t>(slotList[static_cast<size_t>(i)]);
                BindValue(stmt, n + 2 + i, known ? m_current->original[slot] : m_current->data[slot]);
            }
        }
        // Written and committed (or part of the open transaction) before AfterPost runs.
        const int written = impl.run(stmt, c.original);
        if (!inserting && written == 0) {
            std::vector<int> checked;
            std::copy_if(slotList.begin(), slotList.end(), std::back_inserter(checked), compared);
            refuseLostUpdate(checked);
        }
        if (inserting) {
            key = sqlite3_last_insert_rowid(impl.db);
            for (int slot : c.keyFields)
                m_current->data[static_cast<size_t>(slot)] = Value::Int(key);
            c.keys[static_cast<size_t>(m_insertRow)] = key;
            m_insertRow = -1;
        }
    }
    // The buffer holds what the table holds now; a new row is read from the
    // table when it is needed again.
    if (!inserting)
        c.store(key, m_current->data);
    m_current->key = key;
    std::fill(m_current->changed.begin(), m_current->changed.end(), 0);
    m_modified = false;
    m_viewRow = -1;
    setState(DataSetState::Browse);
    calcFields(*m_current);
    notify(inserting ? DataChange::Kind::Reset : DataChange::Kind::RecordChanged);
    if (AfterPost)
        AfterPost(*this);
}

void DataSet::refuseLostUpdate(const std::vector<int>& slotList)
{
    Buffer& buffer = *m_current;
    std::vector<Value> now;
    if (!m_cursor->reread(buffer.key, now))
        throw DbError(DbError::Kind::Changed,
                      QStringLiteral("Der Datensatz wurde von einem anderen Benutzer gelöscht. Ihre Eingaben sind nicht "
                                     "gespeichert."));
    QStringList names;
    if (buffer.original.size() != now.size())
        buffer.original.assign(now.size(), Value());
    for (int slot : slotList) {
        const size_t i = static_cast<size_t>(slot);
        if (!(now[i] == buffer.original[i]) && !(now[i] == buffer.data[i]))
            names << m_fields[i]->FieldName();
        // Asked again, the user has seen the other value and means to replace it.
        buffer.original[i] = now[i];
    }
    throw DbError(DbError::Kind::Changed,
                  QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert (%1). Ihre Eingaben "
                                 "sind noch nicht gespeichert: Speichern Sie erneut, um die Änderung des anderen "
                                 "Benutzers zu überschreiben, oder brechen Sie ab, um sie zu übernehmen.")
                      .arg(names.join(QStringLiteral(", "))));
}

void DataSet::Cancel()
{
    checkActive();
    if (!Editing())
        return;
    before(BeforeCancel);
    if (!Editing())
        return;
    const bool inserting = m_state == DataSetState::Insert;
    if (inserting) {
        auto& keys = m_cursor->keys;
        const int pos = m_insertRow;
        keys.erase(keys.begin() + pos);
        m_insertRow = -1;
        const int n = static_cast<int>(keys.size());
        m_row = n == 0 ? -1 : std::min(pos, n - 1);
        m_eof = n == 0;
    }
    m_modified = false;
    setState(DataSetState::Browse);
    loadCurrent();
    notify(inserting ? DataChange::Kind::Reset : DataChange::Kind::RecordChanged);
    if (AfterCancel)
        AfterCancel(*this);
}

void DataSet::Delete()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        stateError(QStringLiteral("Die Datenmenge ist leer; es gibt keinen Datensatz zum Löschen."));
    if (!CanModify())
        stateError(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden (keine Live-Abfrage einer Tabelle)."));
    before(BeforeDelete);
    before(BeforeScroll);
    Cursor& c = *m_cursor;
    const sql::TableInfo& table = c.source();
    const qint64 key = c.keys[static_cast<size_t>(m_row)];
    const QString text = QStringLiteral("DELETE FROM %1.%2 WHERE rowid = ?1")
                             .arg(sql::QuoteIdent(table.schema), sql::QuoteIdent(table.table));
    sqlite3_stmt* stmt = c.impl->cached(table, text, c.original);
    sqlite3_bind_int64(stmt, 1, key);
    c.impl->run(stmt, c.original);
    c.keys.erase(c.keys.begin() + m_row);
    c.cache.erase(key);
    const int n = static_cast<int>(c.keys.size());
    m_modified = false;
    setState(DataSetState::Browse);
    m_row = n == 0 ? -1 : std::min(m_row, n - 1);
    m_bof = n == 0;
    m_eof = n == 0;
    loadCurrent();
    notify(DataChange::Kind::Reset);
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

// ---------------------------------------------------------------- filter

void DataSet::afterFilterChange()
{
    if (!Active())
        return;
    recomputeFilter();
    requery(kPendingKey, 0);
    notify(DataChange::Kind::Reset);
    First();
}

void DataSet::changeFilter(const std::function<void()>& change, const std::function<void()>& undo, bool rereads)
{
    if (Active())
        checkBrowseMode();
    change();
    if (!rereads)
        return;
    // A filter that cannot be translated leaves the previous one in force.
    try {
        afterFilterChange();
    } catch (...) {
        undo();
        if (Active())
            afterFilterChange();
        throw;
    }
}

void DataSet::SetFilter(const QString& filter)
{
    if (filter == m_filter)
        return;
    const QString old = m_filter;
    changeFilter([&] { m_filter = filter; }, [&] { m_filter = old; }, m_filtered);
}

void DataSet::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    changeFilter([&] { m_filtered = filtered; }, [&] { m_filtered = !filtered; }, true);
}

void DataSet::SetFilterOptions(FilterOptions options)
{
    if (options.caseInsensitive == m_filterOptions.caseInsensitive
        && options.noPartialCompare == m_filterOptions.noPartialCompare
        && options.onlyFinalStar == m_filterOptions.onlyFinalStar)
        return;
    const FilterOptions old = m_filterOptions;
    changeFilter([&] { m_filterOptions = options; }, [&] { m_filterOptions = old; }, m_filtered);
}

// ---------------------------------------------------------------- controls and views

void DataSet::DisableControls() { ++m_disableCount; }

void DataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        notify(DataChange::Kind::StateChanged);
        if (Active())
            notify(DataChange::Kind::Reset);
    }
}

Subscription DataSet::Subscribe(std::function<void(const DataChange&)> listener)
{
    const int id = m_observers->nextId++;
    m_observers->listeners.emplace(id, std::move(listener));
    return Subscription(m_observers, id);
}

DataSet::Buffer& DataSet::viewBuffer(int row)
{
    if (row == m_row)
        return *m_current;
    if (m_viewRow != row || !m_view) {
        auto buffer = std::make_unique<Buffer>();
        buffer->data = m_cursor->row(row);
        buffer->data.resize(m_cursor->dataCount);
        buffer->key = m_cursor->keys[static_cast<size_t>(row)];
        m_view = std::move(buffer);
        m_viewRow = row;
        calcFields(*m_view);
    }
    return *m_view;
}

QVariant DataSet::ValueAt(int row, int fieldIndex)
{
    if (row < 0 || row >= RowCount())
        return {};
    Field& f = Fields(fieldIndex);
    Buffer& b = viewBuffer(row);
    Buffer* saved = m_active;
    m_active = &b;
    QVariant v = f.Value();
    m_active = saved;
    return v;
}

QVariantList DataSet::ColumnValues(int fieldIndex)
{
    QVariantList out;
    FindColumnValue(fieldIndex, [&](const QVariant& value) {
        out << value;
        return false;
    });
    return out;
}

int DataSet::FindColumnValue(int fieldIndex, const std::function<bool(const QVariant&)>& test)
{
    checkActive();
    const Field& f = Fields(fieldIndex);
    if (f.m_calculated)
        stateError(QStringLiteral("Das berechnete Feld '%1' hat keine gespeicherten Werte.").arg(f.FieldName()));
    const bool key = m_cursor->lazy() && std::find(m_cursor->keyFields.begin(), m_cursor->keyFields.end(), f.m_slot)
                                             != m_cursor->keyFields.end();
    ReadRemainingKeys();
    int at = 0;
    for (size_t r = 0; r < m_cursor->keys.size(); ++r) {
        const qint64 k = m_cursor->keys[r];
        if (k == kPendingKey)
            continue;
        QVariant value;
        if (key) {
            value = ValueAsVariant(f.DataType(), Value::Int(k));
        } else {
            const std::vector<Value>& row = m_cursor->row(static_cast<int>(r));
            if (f.m_slot < static_cast<int>(row.size()))
                value = ValueAsVariant(f.DataType(), row[static_cast<size_t>(f.m_slot)]);
        }
        if (test(value))
            return at;
        ++at;
    }
    return at;
}

QString DataSet::DisplayTextAt(int row, int fieldIndex)
{
    if (row < 0 || row >= RowCount())
        return {};
    Field& f = Fields(fieldIndex);
    Buffer& b = viewBuffer(row);
    Buffer* saved = m_active;
    m_active = &b;
    QString text;
    try {
        text = f.DisplayText();
    } catch (...) {
        m_active = saved;
        throw;
    }
    m_active = saved;
    return text;
}

void DataSet::FlushToDisk()
{
    // Nothing is buffered: every post is committed to the table file (with a
    // full sync) before AfterPost runs, and a transaction writes at Commit.
}

// ---------------------------------------------------------------- reading walk

namespace {

// Rows a reading walk asks for in one statement: the page statement of
// the dataset's own reads, already prepared (a statement for more keys
// costs more to prepare than a short walk saves with it).
constexpr int kWalkRows = kPageRows;

// A column into a value as ColumnValue gives it; an ASCII text reuses the
// value's string when it is the value's own and large enough (a walk fills
// the same records row after row, without an allocation per value).
void readColumnInto(sqlite3_stmt* stmt, int column, Value& into)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_TEXT) {
        QString* s = std::get_if<QString>(&into.v);
        const int n = sqlite3_column_bytes(stmt, column);
        if (s && n > 0 && s->isDetached() && s->capacity() >= n) {
            const auto* text = sqlite3_column_text(stmt, column);
            int ascii = 0;
            while (ascii < n && text[ascii] < 0x80)
                ++ascii;
            if (ascii == n) {
                s->resize(n);
                QChar* out = s->data();
                for (int i = 0; i < n; ++i)
                    out[i] = QChar(char16_t(text[i]));
                return;
            }
        }
    }
    into = ColumnValue(stmt, column);
}

} // namespace

void DataSet::ReadRows(const std::function<void()>& row)
{
    checkBrowseMode();
    ReadRemainingKeys();
    Cursor* const cursor = m_cursor.get();
    const int n = static_cast<int>(cursor->keys.size());
    // What a row may not do to the walk.
    const auto unchanged = [&] {
        if (m_state != DataSetState::Browse || m_cursor.get() != cursor || static_cast<int>(cursor->keys.size()) != n)
            stateError(QStringLiteral("Die Datenmenge wurde während des Lesens ihrer Datensätze geändert."));
    };
    if (!cursor->lazy()) {
        for (int r = 0; r < n; ++r) {
            moveTo(r, r == 0, false);
            row();
            unchanged();
        }
    } else if (n > 0) {
        Cursor& c = *cursor;
        std::vector<std::vector<Value>> page(kWalkRows);
        std::vector<std::pair<qint64, int>> byKey; // key and place in the page, by key
        std::vector<char> found;
        Buffer& buffer = m_current ? *m_current : *(m_current = std::make_unique<Buffer>());
        for (int from = 0; from < n; from += kWalkRows) {
            const int count = std::min(kWalkRows, n - from);
            const qint64* keys = c.keys.data() + from;
            byKey.clear();
            for (int i = 0; i < count; ++i)
                byKey.emplace_back(keys[i], i);
            std::sort(byKey.begin(), byKey.end());
            found.assign(static_cast<size_t>(count), 0);
            c.eachPageRow(keys, count, [&](sqlite3_stmt* stmt, int columns, qint64 key) {
                const auto at = std::lower_bound(byKey.begin(), byKey.end(), std::pair<qint64, int>(key, -1));
                if (at == byKey.end() || at->first != key)
                    return;
                std::vector<Value>& values = page[static_cast<size_t>(at->second)];
                values.resize(static_cast<size_t>(c.dataCount));
                for (int i = 0; i < columns; ++i)
                    readColumnInto(stmt, i, values[static_cast<size_t>(i)]);
                for (int i = columns; i < c.dataCount; ++i)
                    values[static_cast<size_t>(i)] = Value();
                found[static_cast<size_t>(at->second)] = 1;
            });
            for (int i = 0; i < count; ++i) {
                std::vector<Value>& values = page[static_cast<size_t>(i)];
                // Rows deleted by someone else since the keys were read: empty, as a page read gives them.
                if (!found[static_cast<size_t>(i)])
                    values.assign(static_cast<size_t>(c.dataCount), Value());
                const int r = from + i;
                m_row = r;
                m_bof = r == 0;
                m_eof = false;
                buffer.data.swap(values);
                buffer.key = c.keys[static_cast<size_t>(r)];
                buffer.changed.assign(static_cast<size_t>(c.dataCount), 0);
                m_active = &buffer;
                m_viewRow = -1;
                calcFields(buffer);
                row();
                unchanged();
            }
        }
    }
    First();
}

bool DataSet::ReadStoredRows(const std::function<void(const SelectRow*)>& row)
{
    checkBrowseMode();
    ReadRemainingKeys();
    Cursor* const cursor = m_cursor.get();
    if (!cursor->lazy())
        return false;
    const int n = static_cast<int>(cursor->keys.size());
    const auto unchanged = [&] {
        if (m_state != DataSetState::Browse || m_cursor.get() != cursor || static_cast<int>(cursor->keys.size()) != n)
            stateError(QStringLiteral("Die Datenmenge wurde während des Lesens ihrer Datensätze geändert."));
    };
    std::vector<qint64> byKey;
    std::vector<char> found;
    for (int from = 0; from < n; from += kWalkRows) {
        const int count = std::min(kWalkRows, n - from);
        const qint64* keys = cursor->keys.data() + from;
        byKey.assign(keys, keys + count);
        std::sort(byKey.begin(), byKey.end());
        found.assign(static_cast<size_t>(count), 0);
        cursor->eachPageRow(keys, count, [&](sqlite3_stmt* stmt, int, qint64 key) {
            const auto at = std::lower_bound(byKey.begin(), byKey.end(), key);
            if (at == byKey.end() || *at != key)
                return;
            found[static_cast<size_t>(at - byKey.begin())] = 1;
            const SelectRow r(stmt);
            row(&r);
        });
        unchanged();
        // Keys whose rows are gone.
        for (int i = 0; i < count; ++i) {
            const auto at = std::lower_bound(byKey.begin(), byKey.end(), keys[i]);
            if (!found[static_cast<size_t>(at - byKey.begin())]) {
                row(nullptr);
                unchanged();
            }
        }
    }
    return true;
}

qint64 DataSet::KeyListsRead() { return g_keyListsRead; }

} // namespace db
