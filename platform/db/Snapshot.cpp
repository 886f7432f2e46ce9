// Copies of table files as they stand at one moment (the backup's copies
// of tables another program may be writing), and the check of such a copy.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlFunctions.h"

namespace db {

namespace {

// How long the snapshot waits for other programs' commits to end before it
// gives up; the commits that come later wait for the copies.
constexpr int kSnapshotBusyMs = 5000;
// Once the first table is held, each further one is waited for only this
// long at a time: a program committing to several tables may hold one of
// them while it waits for a table the snapshot holds. The snapshot then
// lets go of all and starts again.
constexpr int kFurtherTableBusyMs = 100;
// Pages per step: the progress and a cancel are seen between steps.
constexpr int kPagesPerStep = 256;
// Steps of SQLite's machine between two looks at progress and cancel.
constexpr int kCheckOpsPerLook = 20000;

DbError::Kind KindOf(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbError::Kind::Locked;
    case SQLITE_FULL: return DbError::Kind::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return DbError::Kind::Damaged;
    case SQLITE_READONLY:
    case SQLITE_PERM: return DbError::Kind::ReadOnly;
    default: return DbError::Kind::Io;
    }
}

// SQLite's text for the failure rc: the connection's own message only when
// the failure is the connection's (a backup step's error is not stored in
// either connection, whose message then reads "not an error").
QString Why(sqlite3* db, int rc)
{
    if (db && (sqlite3_errcode(db) & 0xFF) == (rc & 0xFF))
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

DbError Failure(sqlite3* db, int rc, const QString& what, const QString& name)
{
    const DbError::Kind kind = KindOf(rc);
    if (kind == DbError::Kind::Locked)
        return DbError(kind, QStringLiteral("Die Tabelle %1 wird von einem anderen Programm geschrieben und kann nicht "
                                            "in einem gleichbleibenden Stand gesichert werden.")
                                 .arg(name));
    if (kind == DbError::Kind::DiskFull)
        return DbError(kind, QStringLiteral("%1: Der Datenträger ist voll (%2).").arg(what, Why(db, rc)));
    return DbError(kind, QStringLiteral("%1 (%2).").arg(what, Why(db, rc)));
}

qint64 PageSize(sqlite3* db, const QByteArray& schema)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 size = 4096;
    const QByteArray sql = "PRAGMA \"" + schema + "\".page_size";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        size = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return size;
}

} // namespace

struct TableSnapshot::Impl {
    struct Table {
        QString source;
        sqlite3* db = nullptr; // the connection it is attached to
        QByteArray schema;
    };
    std::vector<sqlite3*> connections;
    std::vector<Table> tables;
    bool reading = false;

    ~Impl()
    {
        end();
        for (sqlite3* c : connections)
            sqlite3_close_v2(c);
    }

    void end()
    {
        if (!reading)
            return;
        for (sqlite3* c : connections)
            if (!sqlite3_get_autocommit(c))
                sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
        reading = false;
    }

    // One read transaction on every table, all held at once: no commit of
    // another program lies half inside the copies.
    void begin()
    {
        QElapsedTimer uhr;
        uhr.start();
        for (;;) {
            int rc = SQLITE_OK;
            const Table* waitedFor = nullptr;
            for (sqlite3* c : connections)
                if (rc == SQLITE_OK)
                    rc = sqlite3_exec(c, "BEGIN", nullptr, nullptr, nullptr);
            reading = true;
            bool first = true;
            for (const Table& t : tables) {
                if (rc != SQLITE_OK)
                    break;
                const qint64 left = std::max<qint64>(1, kSnapshotBusyMs - uhr.elapsed());
                sqlite3_busy_timeout(t.db, int(first ? left : std::min<qint64>(left, kFurtherTableBusyMs)));
                const QByteArray sql = "SELECT count(*) FROM \"" + t.schema + "\".sqlite_master";
                rc = sqlite3_exec(t.db, sql.constData(), nullptr, nullptr, nullptr);
                waitedFor = &t;
                first = false;
            }
            if (rc == SQLITE_OK)
                return;
            const sqlite3* db = waitedFor ? waitedFor->db : connections.front();
            const QString name = QDir::toNativeSeparators(waitedFor ? waitedFor->source : tables.front().source);
            end();
            if (KindOf(rc) != DbError::Kind::Locked || uhr.elapsed() >= kSnapshotBusyMs)
                throw Failure(const_cast<sqlite3*>(db), rc, QStringLiteral("Die Tabelle %1 kann nicht gelesen werden").arg(name),
                              name);
        }
    }
};

TableSnapshot::TableSnapshot(const QStringList& sources) : d(std::make_unique<Impl>())
{
    int onLast = 0; // tables attached to the last connection
    for (const QString& source : sources) {
        const QString name = QDir::toNativeSeparators(source);
        sqlite3* c = d->connections.empty() ? nullptr : d->connections.back();
        // SQLite attaches only so many files to one connection.
        if (!c || onLast >= sqlite3_limit(c, SQLITE_LIMIT_ATTACHED, -1)) {
            c = nullptr;
            const int rc = sqlite3_open_v2(":memory:", &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_close_v2(c);
                throw Failure(nullptr, rc, QStringLiteral("Die Tabelle %1 kann nicht gelesen werden").arg(name), name);
            }
            d->connections.push_back(c);
            // Attaching reads the table's schema: a commit under way is waited for.
            sqlite3_busy_timeout(c, kSnapshotBusyMs);
            onLast = 0;
        }
        ++onLast;
        // Opened for writing only so that a commit another program left
        // cut short is rolled back, as any opening of the table does
        // (read-only, SQLite refuses such a table); nothing else is ever
        // written: the connection takes no statement that writes. A file
        // that cannot be written is read as it is.
        const QByteArray schema = "t" + QByteArray::number(d->tables.size());
        const QByteArray uri = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8()
                               + "?mode=rw";
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(c, ("ATTACH DATABASE ?1 AS \"" + schema + "\"").constData(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK)
            throw Failure(c, rc, QStringLiteral("Die Tabelle %1 kann nicht gelesen werden").arg(name), name);
        d->tables.push_back({source, c, schema});
    }
    for (sqlite3* c : d->connections)
        sqlite3_exec(c, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    if (!d->tables.empty())
        d->begin();
}

TableSnapshot::~TableSnapshot() = default;

void TableSnapshot::End() { d->end(); }

bool TableSnapshot::CopyTable(const QString& source, const QString& target, const std::function<bool(qint64, qint64)>& progress)
{
    const Impl::Table* t = nullptr;
    for (const Impl::Table& candidate : d->tables)
        if (candidate.source == source)
            t = &candidate;
    const QString name = QDir::toNativeSeparators(source);
    if (!t || !d->reading)
        throw DbError(DbError::Kind::State, QStringLiteral("Die Tabelle %1 gehört nicht zu dieser Sicherung.").arg(name));
    sqlite3* dst = nullptr;
    sqlite3_backup* backup = nullptr;
    const auto close = qScopeGuard([&] {
        if (backup)
            sqlite3_backup_finish(backup);
        if (dst)
            sqlite3_close_v2(dst);
    });
    const QString copyName = QDir::toNativeSeparators(target);
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK)
        throw Failure(dst, rc, QStringLiteral("Die Kopie %1 kann nicht angelegt werden").arg(copyName), name);
    // The copy is a new file that counts only when complete (the caller
    // syncs it and gives it its name then): no journal beside it, which a
    // kill would leave behind, and no sync of its own.
    sqlite3_exec(dst, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    backup = sqlite3_backup_init(dst, "main", t->db, t->schema.constData());
    if (!backup)
        throw Failure(dst, sqlite3_errcode(dst), QStringLiteral("Die Tabelle %1 kann nicht kopiert werden").arg(name), name);
    const qint64 pageSize = PageSize(t->db, t->schema);
    for (;;) {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        const qint64 total = qint64(sqlite3_backup_pagecount(backup)) * pageSize;
        const qint64 done = total - qint64(sqlite3_backup_remaining(backup)) * pageSize;
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_OK)
            throw Failure(nullptr, rc, QStringLiteral("Die Tabelle %1 kann nicht kopiert werden").arg(name), name);
        if (progress && !progress(done, total))
            return false;
    }
    rc = sqlite3_backup_finish(backup);
    backup = nullptr;
    if (rc != SQLITE_OK)
        throw Failure(dst, rc, QStringLiteral("Die Tabelle %1 kann nicht kopiert werden").arg(name), name);
    rc = sqlite3_close(dst);
    dst = nullptr;
    if (rc != SQLITE_OK)
        throw DbError(DbError::Kind::Io, QStringLiteral("Die Kopie %1 kann nicht geschlossen werden.").arg(copyName));
    return true;
}

bool CheckTableCopy(const QString& file, const QString& name, const std::function<bool(qint64, qint64)>& progress)
{
    const QString shown = QDir::toNativeSeparators(name);
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const auto close = qScopeGuard([&] {
        sqlite3_finalize(stmt);
        sqlite3_close_v2(db);
    });
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        throw Failure(db, rc, QStringLiteral("Die Kopie der Tabelle %1 kann nicht gelesen werden").arg(shown), shown);
    // The engine's collations and functions: indexes and constraints use them.
    RegisterSqlFunctions(db);
    const qint64 total = QFileInfo(file).size();
    const qint64 pageSize = PageSize(db, "main");
    struct Look {
        sqlite3* db;
        qint64 pageSize;
        qint64 total;
        const std::function<bool(qint64, qint64)>* progress;
        bool cancelled = false;
    } look{db, pageSize, total, &progress};
    if (progress)
        sqlite3_progress_handler(
            db, kCheckOpsPerLook,
            [](void* p) -> int {
                auto& l = *static_cast<Look*>(p);
                // Pages read so far: the check reads each page about once.
                int current = 0, highest = 0;
                sqlite3_db_status(l.db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
                l.cancelled = !(*l.progress)(std::min(l.total, qint64(current) * l.pageSize), l.total);
                return l.cancelled ? 1 : 0;
            },
            &look);
    rc = sqlite3_prepare_v2(db, "PRAGMA main.quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (look.cancelled)
        return false;
    const QString result = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                                            : Why(db, rc);
    if (result != QLatin1String("ok"))
        throw DbError(DbError::Kind::Damaged, QStringLiteral("Die Kopie der Tabelle %1 ist beschädigt (%2).").arg(shown, result));
    if (progress && !progress(total, total))
        return false;
    return true;
}

} // namespace db
