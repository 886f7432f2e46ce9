#pragma once

// Internal to the engine: the connection of one data folder.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/db/SqlTranslator.h"
#include "platform/db/TableLock.h"
#include "platform/teile/Teile.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class DataSet;

struct AttachedTable {
    sql::TableInfo info;
    int users = 0;       // open datasets and running statements
    bool locked = false; // holds the shared advisory lock
    quint64 device = 0;  // identity of the file when attached
    quint64 inode = 0;
    std::map<QString, sqlite3_stmt*> statements;
    // Statements run once per open (the keys of a result), kept for the
    // next open of the same text; the least used go beyond a bound.
    struct Reusable {
        explicit Reusable(sqlite3_stmt* s) : stmt(s) {}
        Reusable(const Reusable&) = delete;
        Reusable& operator=(const Reusable&) = delete;
        ~Reusable(); // finalizes
        sqlite3_stmt* stmt;
        quint64 used = 0;
        bool leased = false;
    };
    // Shared with a lease under way, which may outlive its place here.
    std::map<QString, std::shared_ptr<Reusable>> reusable;
};

class StatementLease {
public:
    StatementLease(sqlite3_stmt* stmt, std::shared_ptr<AttachedTable::Reusable> kept)
        : m_stmt(stmt), m_kept(std::move(kept))
    {
    }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    ~StatementLease();
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt;
    std::shared_ptr<AttachedTable::Reusable> m_kept;
};

// Page cache of an attached table (negative: KiB), and while it is
// written in bulk.
constexpr int kTableCacheKiB = -16000;
constexpr int kBulkCacheKiB = -262144;
// The same while the memory is bounded (Database::SetBoundedMemory).
constexpr int kBoundedBulkCacheKiB = -32768;
// Memory of the text index for terms not yet written (SQLite's default),
// and while it takes the rows of a large import at once.
constexpr int kTextHashBytes = 1048576;
constexpr int kBulkTextHashBytes = 67108864;
constexpr int kBoundedBulkTextHashBytes = 16777216;

// A table written in bulk in the running transaction; its text index
// (columns empty: none) takes the rows above the watermark at the commit.
struct BulkTable {
    QString tableKey;
    QString fileName;
    QString schema;
    QString table;
    QStringList columns;
    qint64 watermark = 0; // the highest rowid when the bulk began
};

// An index set aside for a bulk import, made again at its end: a column
// index, or the text index that takes the rows above the watermark then.
struct AsideIndex {
    enum class Kind { Plain, Upper, Order, Text };
    QString column;
    Kind kind = Kind::Plain;
    QStringList textColumns; // Text
    qint64 watermark = 0;    // Text
};

struct DatabaseImpl final : sql::Catalog {
    explicit DatabaseImpl(QString folder);
    ~DatabaseImpl() override;

    // Catalog: finds the file, takes the shared lock and attaches it.
    const sql::TableInfo& ResolveTable(const QString& name) override;

    // Actual file name of a table in the folder, empty when missing.
    // Closes this process's datasets on the table and lets go of its file.
    void closeUsers(const QString& key);
    QString findFile(const QString& name) const;
    // The file name each wanted name was last found under (lower case
    // wanted name -> name on disk): a start opens the same few tables
    // dozens of times, and listing the folder each time cost more than
    // opening them.
    mutable std::map<QString, QString> foundNames;
    static QString withExtension(const QString& name);
    // A file too short to hold a table (left by a crash while creating it).
    bool holdsNoTable(const QString& file) const;

    void use(const std::vector<const sql::TableInfo*>& tables);
    void release(const std::vector<const sql::TableInfo*>& tables);
    // Gives up the lock of tables nobody uses (not inside a transaction).
    // They stay attached where the file's identity can be checked on reuse
    // (a reopen then finds its pages mapped), else they are detached.
    void releaseUnused();
    bool sameFile(const AttachedTable& table) const;
    void attachNew(const QString& file);
    void detach(AttachedTable& table);
    void readColumns(AttachedTable& table);
    // SQLite's quick check of a newly attached file; throws DbError (Damaged).
    // force: whatever the file's size.
    void checkIntact(const AttachedTable& table, bool force = false);
    // The mapping limit of an attached table by mappedReads.
    void applyMapping(const AttachedTable& table);
    void readIndexes(sql::TableInfo& info);
    // Index upkeep: SQLite statements run in one write transaction on the
    // table, which is read anew afterwards.
    void changeIndexes(const QString& tableName, const std::function<void(AttachedTable&)>& change);
    // The text index takes the rows above the watermark and gets its
    // triggers back (inside the caller's transaction).
    void fillTextIndex(const QString& schema, const QString& table, const QString& fileName, const QStringList& columns,
                       qint64 watermark);

    // A statement kept for the table while it stays attached (reset after use).
    sqlite3_stmt* cached(const sql::TableInfo& table, const QString& sql, const QString& original);
    // A statement the caller finalizes.
    sqlite3_stmt* prepare(const QString& sql, const QString& original);
    // A statement that reads the table alone, prepared once for every run
    // of its text while the table stays attached (see StatementLease).
    StatementLease lease(const sql::TableInfo& table, const QString& sql, const QString& original);
    // Finalizes the kept statements of a table (before it is detached or altered).
    static void finalizeStatements(AttachedTable& table);
    void exec(const QString& sql, const QString& original);
    // Runs a prepared statement to its end; returns the rows changed.
    int run(sqlite3_stmt* stmt, const QString& original);
    void bindParams(sqlite3_stmt* stmt, const std::map<QString, FieldDef>& types, const QVariantMap& values,
                    const QString& original);
    // sysError: errno right after the failing step (SQLite may not keep it).
    [[noreturn]] void fail(int rc, const QString& original, const QString& context = {}, int sysError = 0) const;
    bool inTransaction() const;

    // The ordered keys of a lazy result, kept for a reopen of the same
    // statement while nothing was written: a list closed and opened again
    // (show all, a dialog's reopen) need not read a million keys anew, nor
    // a short result found by scanning a large table (fullScanSteps: the
    // rows the keys statement stepped through in table scans).
    struct KeyStamp {
        qint64 ownChanges = -1; // writes of this connection
        qint64 dataVersion = -1; // commits of other connections to the file
        qint64 schemaVersion = -1;
        bool operator==(const KeyStamp&) const = default;
    };
    KeyStamp keyStamp(const sql::TableInfo& table);
    const std::vector<qint64>* cachedKeys(const QString& keysSql, const QVariantMap& params, const KeyStamp& stamp) const;
    // Where kept keys came along an order index: what identifies that order
    // (SelectPlan::IndexOrderSql(true) and the terms), and the table and
    // positions of the columns it sorts by.
    struct KeyOrder {
        QString id;
        QString table;
        std::vector<int> columns;
    };
    // The columns of its table a keys statement reads (by position), where
    // it reads nothing but those and the row key (see columnsRead).
    struct KeyReads {
        QString table;
        std::vector<int> columns;
        bool known; // false in KeyReads{}
    };
    // keySet: the statement that gives the same keys in key order
    // (SelectPlan::KeysSql(filter, true)), for keysInAnyOrder.
    void keepKeys(const QString& schema, const QString& keysSql, const QVariantMap& params, const KeyStamp& stamp,
                  const std::vector<qint64>& keys, qint64 fullScanSteps = 0, const KeyOrder& order = {},
                  const KeyReads& reads = {}, const QString& keySet = {});
    // The keys of a result kept in any order, by the statement that gives
    // them in key order (the list's print copy in input order takes the
    // keys of the list sorted by a name, filtered or whole); nullptr where
    // none are kept.
    const std::vector<qint64>* keysInAnyOrder(const QString& keySet, const QVariantMap& params, const KeyStamp& stamp) const;
    // What a statement on one table reads, as SQLite's authorizer reports
    // it while the statement is prepared: the table's columns by position,
    // unknown (known false) where it reads any other table or a column the
    // table does not list. Kept keys of such a statement outlast this
    // connection's updates that leave those columns as they were: the
    // start page's views after an address was saved.
    KeyReads columnsRead(const sql::TableInfo& table, const QString& sql, qint64 schemaVersion);
    struct ColumnsRead {
        qint64 schemaVersion = -1;
        KeyReads reads;
    };
    std::map<QString, ColumnsRead> columnsReadBySql; // by table key and statement
    // The latest kept keys read along the order while their order still
    // holds for every key they have: no other program wrote the file and
    // this connection neither added nor removed a row of the table nor
    // changed a value it sorts by (other values may have changed, and
    // rows of other tables). They become the latest kept. nullptr where
    // there are none.
    const std::vector<qint64>* keptInOrder(const QString& order, const KeyStamp& stamp);
    // SQLite's hook before each row this connection writes: kept keys whose
    // order the write may change lose it; kept keys whose result it may
    // change are read anew.
    static void beforeRowWrite(void* self, sqlite3* db, int op, const char* schema, const char* table, qint64 oldKey,
                               qint64 newKey);

    // The translation of a statement a dataset opens. A SELECT translated
    // before is taken again while every table it named is still the same
    // attachment with the same columns and indexes (TableInfo::generation),
    // the parameter values are the same and the indexes are used or not as
    // then: reopening the start page's views translates nothing anew.
    sql::Statement translate(const QString& sql, const QVariantMap& params);
    struct KeptTranslation {
        struct Source {
            QString name; // as the statement names it
            const sql::TableInfo* info = nullptr;
            quint64 generation = 0;
        };
        std::vector<Source> sources; // in the order the translation resolved them
        QVariantMap params;
        bool indexesUsed = true;
        sql::Statement statement;
        quint64 used = 0;
    };
    std::map<QString, KeptTranslation> translations; // by statement text
    quint64 translationClock = 0;
    quint64 generations = 0; // the last TableInfo::generation given

    // Runs the statements of the datasets reading the rest of their keys by
    // parts to their end (DataSet::readKeysPart): before a write of this
    // connection, which they must not see half, and before a change of a
    // table's columns or indexes, which SQLite refuses while they run.
    void settleKeyReads();
    // A part of the rest of a dataset's keys (SetKeysInBackground); true
    // where more follow (at the next pass of the event loop).
    static bool readKeysPart(DataSet& ds, const teile::Frist& frist);

    int execStatement(const QString& sql, const QVariantMap& params);
    void createTable(const sql::Statement& st);
    void dropTable(const sql::Statement& st);
    void alterTable(const sql::Statement& st);

    QString folder;
    sqlite3* db = nullptr;
    FolderLocks locks;
    std::map<QString, std::unique_ptr<AttachedTable>> tables; // by table key
    std::vector<DataSet*> openDataSets;
    int schemaCount = 0;
    std::set<QString> checkedFiles; // files found intact (key, device, inode)
    bool mappedReads = true;
    // SetBoundedMemory: bulk writes and index builds keep smaller caches.
    bool boundedMemory = false;
    int bulkCacheKiB() const { return boundedMemory ? kBoundedBulkCacheKiB : kBulkCacheKiB; }
    struct KeptKeys {
        QString schema;
        QString sql;
        QVariantMap params;
        KeyStamp stamp;
        std::vector<qint64> keys;
        KeyOrder order;
        QByteArray schemaUtf8, tableUtf8; // for beforeRowWrite
        bool orderLost = false;
        // With the columns the keys statement reads known, the keys hold
        // while this connection's writes to the table only updated rows and
        // left those columns as they were (judged for so many rows at most).
        KeyReads reads;
        bool readsChanged = false;
        int updatesJudged = 0;
        // The statement of the same keys in key order (keySet): another
        // order of the same result takes them sorted by key.
        QString keySet;
    };
    // Whether kept keys still hold at the stamp.
    static bool keptHold(const KeptKeys& k, const KeyStamp& stamp);
    std::vector<KeptKeys> keptKeys; // the latest first
    std::vector<KeptKeys> keptScanKeys; // short results of long scans, the latest first
    std::vector<KeptKeys> keptShortKeys; // the other short results, the latest first
    std::vector<BulkTable> bulk; // of the running transaction
    std::map<QString, std::vector<AsideIndex>> asideIndexes; // by table key, held exclusively meanwhile
    // After the commit or rollback: the tables' caches back to their size.
    void endBulk();
};

} // namespace db
