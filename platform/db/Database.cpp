#include "platform/db/Database.h"
#include "platform/db/Values.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

// The system's SQLite is built with the hook before each row written
// (DatabaseImpl::beforeRowWrite); its header declares it on request.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif
#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/db/DataSet.h"
#include "platform/db/DatabaseImpl.h"
#include "platform/db/KeptMapping.h"
#include "platform/db/Reuse.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlFunctions.h"

namespace db {

namespace {

// Busy files on a share: wait this long for another program's write.
constexpr int kBusyTimeoutMs = 5000;

// The main database of every connection on the folder (see DatabaseImpl).
constexpr const char* kMainFile = "Mirvelo.sdb";

// Table files up to this size get SQLite's quick check when first attached.
constexpr qint64 kQuickCheckMaxBytes = 64LL * 1024 * 1024;

// The main database's cache, which SQLite's sorter fills before it spills
// (KiB): normally the keys of a million rows fit; bounded, less.
constexpr int kSortCacheKiB = -65536;
constexpr int kBoundedSortCacheKiB = -16384;

// Page cache of the check of a large table file (KiB).
constexpr int kCheckCacheKiB = -2048;

// Mapping limit of a table file while reads go through the mapping.
constexpr qint64 kMapBytes = 2147483648LL;

std::map<QString, std::weak_ptr<Database>>& registry()
{
    static std::map<QString, std::weak_ptr<Database>> r;
    return r;
}

QString normalFolder(const QString& folder)
{
    QString f = folder;
    f.replace(u'\\', u'/');
    return QFileInfo(f).canonicalFilePath();
}

QString registryKey(const QString& canonical)
{
#ifdef Q_OS_WIN
    return canonical.toLower();
#else
    return canonical;
#endif
}

QByteArray utf8(const QString& s) { return s.toUtf8(); }

} // namespace

// ---------------------------------------------------------------- DatabaseImpl

DatabaseImpl::DatabaseImpl(QString f) : folder(std::move(f)), locks(folder)
{
    // The connection's main database is an empty file in the data folder,
    // never written: SQLite keeps the super-journal of a transaction over
    // several table files beside it, and so commits them all or none, even
    // across a crash. Where the folder takes no file, the main database is
    // in memory and each table file commits on its own.
    // Used by one thread only (the one that made it), so without SQLite's
    // lock around every call. Its files keep their mapping across other
    // programs' commits (KeptMapping.h).
    int rc = sqlite3_open_v2(QFile::encodeName(folder + u'/' + QLatin1String(kMainFile)).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, KeptMappingVfs());
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
        rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             KeptMappingVfs());
    }
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("kein Speicher");
        sqlite3_close_v2(db);
        db = nullptr;
        throw DbError(DbError::Kind::Io, QStringLiteral("Die Datenbank in %1 kann nicht geöffnet werden: %2").arg(folder, msg));
    }
    sqlite3_extended_result_codes(db, 1);
    // "x" is never a string for SQLite here: the engine writes every string
    // with single quotes, and an unknown quoted name must be an error.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    RegisterSqlFunctions(db);
    sqlite3_preupdate_hook(db, &DatabaseImpl::beforeRowWrite, this);
    // The sorter of ORDER BY keeps up to this much in memory (in one block)
    // before it spills to temporary files: the keys of a million rows fit.
    exec(QStringLiteral("PRAGMA main.cache_size = %1").arg(kSortCacheKiB), {});
    // Statement journals in memory: a post writes a row, its indexes and
    // the text index through triggers, and SQLite keeps the pages each
    // statement changes so that it could undo it alone; as temporary files
    // that was a system call per page and most of a post's time.
    exec(QStringLiteral("PRAGMA temp_store = MEMORY"), {});
}

DatabaseImpl::~DatabaseImpl()
{
    for (auto& [key, t] : tables)
        finalizeStatements(*t);
    tables.clear();
    if (db)
        sqlite3_close_v2(db);
}

QString DatabaseImpl::withExtension(const QString& name)
{
    QString n = name.trimmed();
    n.replace(u'\\', u'/');
    if (QFileInfo(n).suffix().isEmpty())
        n += QStringLiteral(".db");
    return n;
}

QString DatabaseImpl::findFile(const QString& name) const
{
    const QString wanted = withExtension(name);
    if (wanted.contains(u'/'))
        return {};
    const QString direct = folder + u'/' + wanted;
    if (QFileInfo(direct).isFile())
        return QFileInfo(direct).fileName();
    // Names are found whatever their case, as on Windows: the name found
    // last, while that file is still there, else a look through the folder.
    const QString key = wanted.toLower();
    if (const auto it = foundNames.find(key); it != foundNames.end()) {
        if (QFileInfo(folder + u'/' + it->second).isFile())
            return it->second;
        foundNames.erase(it);
    }
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0) {
            foundNames[key] = e;
            return e;
        }
    return {};
}

bool DatabaseImpl::inTransaction() const { return db && !sqlite3_get_autocommit(db); }

void DatabaseImpl::fail(int rc, const QString& original, const QString& context, int sysError) const
{
    const int primary = rc & 0xFF;
    const int sysErr = sysError ? sysError : sqlite3_system_errno(db);
    DbError::Kind kind = DbError::Kind::Sql;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = DbError::Kind::Locked;
        break;
    case SQLITE_READONLY:
        kind = DbError::Kind::ReadOnly;
        break;
    case SQLITE_FULL:
        kind = DbError::Kind::DiskFull;
        break;
    case SQLITE_CORRUPT:
        kind = DbError::Kind::Damaged;
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
        kind = DbError::Kind::Io;
        break;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
        kind = DbError::Kind::Value;
        break;
    default:
        break;
    }
#ifndef Q_OS_WIN
    if (kind == DbError::Kind::Io || kind == DbError::Kind::ReadOnly) {
        if (sysErr == ENOSPC || sysErr == EFBIG || sysErr == EDQUOT)
            kind = DbError::Kind::DiskFull;
        else if (sysErr == EACCES || sysErr == EROFS || sysErr == EPERM)
            kind = DbError::Kind::ReadOnly;
    }
#endif
    QString msg = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" (%1").arg(rc);
    if (primary == SQLITE_NOTADB)
        msg = QStringLiteral("die Datei ist keine Tabelle dieses Programms (%1)").arg(rc);
    if (sysErr != 0)
        msg += QStringLiteral(", errno %1").arg(sysErr);
    msg += u')';
    if (!context.isEmpty())
        msg = context + QStringLiteral(": ") + msg;
    throw DbError(kind, QStringLiteral("Datenbankfehler in %1: %2").arg(folder, msg), original);
}

sqlite3_stmt* DatabaseImpl::prepare(const QString& sql, const QString& original)
{
    const QByteArray u = utf8(sql);
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, u.constData(), static_cast<int>(u.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc, original);
    }
    return stmt;
}

sqlite3_stmt* DatabaseImpl::cached(const sql::TableInfo& table, const QString& sql, const QString& original)
{
    auto it = tables.find(table.key);
    if (it == tables.end())
        return prepare(sql, original); // not reached: users keep their table attached
    auto& cache = it->second->statements;
    auto s = cache.find(sql);
    if (s != cache.end())
        return s->second;
    sqlite3_stmt* stmt = prepare(sql, original);
    cache.emplace(sql, stmt);
    return stmt;
}

AttachedTable::Reusable::~Reusable() { sqlite3_finalize(stmt); }

StatementLease::~StatementLease()
{
    if (!m_kept) {
        sqlite3_finalize(m_stmt);
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_kept->leased = false;
}

StatementLease DatabaseImpl::lease(const sql::TableInfo& table, const QString& sql, const QString& original)
{
    auto it = tables.find(table.key);
    if (it == tables.end() || &it->second->info != &table)
        return {prepare(sql, original), nullptr};
    if (!ReuseOn())
        return {prepare(sql, original), nullptr};
    auto& kept = it->second->reusable;
    static quint64 clock = 0;
    if (auto s = kept.find(sql); s != kept.end()) {
        if (s->second->leased) // run again from within its own run
            return {prepare(sql, original), nullptr};
        s->second->leased = true;
        s->second->used = ++clock;
        return {s->second->stmt, s->second};
    }
    sqlite3_stmt* stmt = prepare(sql, original);
    if (kept.size() >= reuse::kStatementsPerTable) {
        auto oldest = kept.end();
        for (auto k = kept.begin(); k != kept.end(); ++k)
            if (!k->second->leased && (oldest == kept.end() || k->second->used < oldest->second->used))
                oldest = k;
        if (oldest == kept.end())
            return {stmt, nullptr};
        kept.erase(oldest);
    }
    auto r = std::make_shared<AttachedTable::Reusable>(stmt);
    r->used = ++clock;
    r->leased = true;
    kept.emplace(sql, r);
    return {stmt, std::move(r)};
}

void DatabaseImpl::finalizeStatements(AttachedTable& t)
{
    for (auto& [sql, stmt] : t.statements)
        sqlite3_finalize(stmt);
    t.statements.clear();
    // One leased is finalized when its run ends.
    t.reusable.clear();
}

void DatabaseImpl::exec(const QString& sql, const QString& original)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, utf8(sql).constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        fail(rc, original.isEmpty() ? sql : original);
}

int DatabaseImpl::run(sqlite3_stmt* stmt, const QString& original)
{
    settleKeyReads();
    int rc;
    errno = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // A file size limit or a full disk shows only in errno.
        const int sysError = errno;
        sqlite3_reset(stmt);
        fail(rc, original, {}, sysError);
    }
    const int changed = sqlite3_changes(db);
    sqlite3_reset(stmt);
    return changed;
}

void DatabaseImpl::bindParams(sqlite3_stmt* stmt, const std::map<QString, FieldDef>& types, const QVariantMap& values,
                              const QString& original)
{
    const int n = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        // Unnamed, or the engine's own (keys): checked before any conversion,
        // a page statement has dozens of them.
        if (!raw || std::strncmp(raw + 1, "mv_", 3) == 0)
            continue;
        const QString name = QString::fromUtf8(raw + 1);
        auto v = values.find(name);
        if (v == values.end())
            throw DbError(DbError::Kind::NotFound, QStringLiteral("Der Parameter '%1' hat keinen Wert.").arg(name), original);
        auto t = types.find(name);
        const FieldDef def = t == types.end() ? FieldDef() : t->second;
        Value value;
        try {
            value = StoredValue(def.type, def.size, v.value());
        } catch (const DbError& e) {
            throw DbError(DbError::Kind::Value, QStringLiteral("Parameter '%1': %2").arg(name, e.message()), original);
        }
        BindValue(stmt, i, value);
    }
}

void DatabaseImpl::readColumns(AttachedTable& t)
{
    sql::TableInfo& info = t.info;
    info.generation = ++generations;
    const QString schema = sql::QuoteIdent(info.schema);
    // The table inside the file: named after the file's stem, else the only one.
    // The text index and its shadow tables are no tables of the program.
    sqlite3_stmt* stmt = prepare(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                                                "AND name NOT LIKE '%!_mvtext%' ESCAPE '!'").arg(schema),
                                 info.fileName);
    QString chosen;
    QString chosenSql;
    int count = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        const QString ddl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        ++count;
        if (name.compare(info.stem, Qt::CaseInsensitive) == 0 || chosen.isEmpty()) {
            if (name.compare(info.stem, Qt::CaseInsensitive) == 0 || count == 1) {
                chosen = name;
                chosenSql = ddl;
            }
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        fail(rc, info.fileName, QStringLiteral("Tabelle %1").arg(info.fileName));
    if (chosen.isEmpty() || (count > 1 && chosen.compare(info.stem, Qt::CaseInsensitive) != 0))
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Die Datei %1 in %2 enthält keine Tabelle %3.").arg(info.fileName, folder, info.stem));
    info.table = chosen;
    info.columns.clear();
    stmt = prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, sql::QuoteIdent(chosen)), info.fileName);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        FieldDef def;
        def.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        def.declaredType = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        def.primaryKey = sqlite3_column_int(stmt, 5) > 0;
        def.type = TypeFromDeclared(def.declaredType, &def.size);
        if (def.primaryKey && def.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0
            ) {
            // INTEGER PRIMARY KEY is the row key SQLite assigns: the Autoinc column.
            def.type = FieldType::AutoInc;
            def.declaredType = QStringLiteral("Autoinc");
        }
        info.columns.push_back(def);
    }
    sqlite3_finalize(stmt);
    readIndexes(info);
}

void DatabaseImpl::readIndexes(sql::TableInfo& info)
{
    info.generation = ++generations;
    info.indexed.clear();
    info.upperIndexed.clear();
    info.orderIndexed.clear();
    info.textColumns.clear();
    info.textIndex.clear();
    const QString schema = sql::QuoteIdent(info.schema);
    const QString plain = sql::IndexName(info.table, QString(), false).toLower();
    const QString upper = sql::IndexName(info.table, QString(), true).toLower();
    const QString order = sql::OrderIndexName(info.table, QString()).toLower();
    const QString text = sql::TextIndexName(info.table);
    sqlite3_stmt* stmt = prepare(QStringLiteral("SELECT type, name FROM %1.sqlite_master WHERE (type = 'index' AND tbl_name = ?1) "
                                                "OR (type = 'table' AND name = ?2) OR (type = 'trigger' AND name = ?3)")
                                     .arg(schema),
                                 info.fileName);
    const QByteArray t = utf8(info.table);
    const QByteArray x = utf8(text);
    const QByteArray insertTrigger = utf8(text + QStringLiteral("_ai"));
    sqlite3_bind_text(stmt, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, x.constData(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, insertTrigger.constData(), static_cast<int>(insertTrigger.size()), SQLITE_TRANSIENT);
    bool kept = false;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))).toLower();
        if (type == u"trigger")
            kept = true;
        else if (type == u"table")
            info.textIndex = text;
        else if (name.startsWith(plain))
            info.indexed.push_back(name.mid(plain.size()));
        else if (name.startsWith(upper))
            info.upperIndexed.push_back(name.mid(upper.size()));
        else if (name.startsWith(order))
            info.orderIndexed.push_back(name.mid(order.size()));
    }
    sqlite3_finalize(stmt);
    // Without its insert trigger the text index misses rows (set aside by a
    // large import that did not end): it counts as missing, so nothing is
    // narrowed through it and CreateTextIndex builds it anew.
    if (!kept)
        info.textIndex.clear();
    if (info.textIndex.isEmpty())
        return;
    stmt = prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, sql::QuoteIdent(text)), info.fileName);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        info.textColumns.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))).toLower());
    sqlite3_finalize(stmt);
}

namespace {

bool fileIdentity(const QString& path, quint64* device, quint64* inode)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    *device = *inode = 0;
    return false;
#else
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = static_cast<quint64>(st.st_dev);
    *inode = static_cast<quint64>(st.st_ino);
    return true;
#endif
}

} // namespace

bool DatabaseImpl::sameFile(const AttachedTable& t) const
{
    quint64 device = 0;
    quint64 inode = 0;
    return fileIdentity(t.info.path, &device, &inode) && device == t.device && inode == t.inode;
}

const sql::TableInfo& DatabaseImpl::ResolveTable(const QString& name)
{
    const QString file = findFile(name);
    if (file.isEmpty())
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Die Tabelle %1 existiert nicht in %2.").arg(withExtension(name), folder));
    const QString key = file.toLower();
    auto it = tables.find(key);
    if (it != tables.end()) {
        AttachedTable& t = *it->second;
        if (t.locked)
            return t.info;
        // An idle attachment: still the same file (another program may have
        // dropped and created it meanwhile)? Its columns may have changed.
        if (t.info.fileName == file && sameFile(t)) {
            locks.AcquireShared(key, file);
            t.locked = true;
            try {
                readColumns(t);
            } catch (...) {
                detach(t);
                throw;
            }
            return t.info;
        }
        detach(t);
    }
    attachNew(file);
    return tables.at(key)->info;
}

void DatabaseImpl::attachNew(const QString& file)
{
    const QString key = file.toLower();
    // SQLite attaches at most ten files: make room from idle ones.
    if (tables.size() >= 8) {
        std::vector<AttachedTable*> idle;
        for (auto& [k, t] : tables)
            if (!t->locked && t->users == 0)
                idle.push_back(t.get());
        for (AttachedTable* t : idle)
            detach(*t);
    }
    locks.AcquireShared(key, file);
    auto t = std::make_unique<AttachedTable>();
    t->locked = true;
    t->info.key = key;
    t->info.fileName = file;
    t->info.path = folder + u'/' + file;
    t->info.stem = QFileInfo(file).completeBaseName();
    t->info.schema = QStringLiteral("s%1").arg(++schemaCount);
    fileIdentity(t->info.path, &t->device, &t->inode);
    // mode=rw: a missing file is an error, never created here.
    const QString uri = QUrl::fromLocalFile(t->info.path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
    sqlite3_stmt* stmt = nullptr;
    try {
        stmt = prepare(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(sql::QuoteIdent(t->info.schema)), file);
        const QByteArray u = utf8(uri);
        sqlite3_bind_text(stmt, 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        stmt = nullptr;
        if (rc != SQLITE_DONE)
            fail(rc, file, QStringLiteral("Tabelle %1").arg(file));
    } catch (...) {
        sqlite3_finalize(stmt);
        locks.ReleaseShared(key);
        throw;
    }
    AttachedTable& ref = *t;
    tables.emplace(key, std::move(t));
    try {
        const QString schema = sql::QuoteIdent(ref.info.schema);
        // A closed table file must be complete for copies: rollback
        // journal, never WAL; every commit synced.
        exec(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(schema), file);
        if (!inTransaction()) // FULL is SQLite's default, and cannot change inside one
            exec(QStringLiteral("PRAGMA %1.synchronous = FULL").arg(schema), file);
        exec(QStringLiteral("PRAGMA %1.cache_size = %2").arg(schema).arg(kTableCacheKiB), file);
        applyMapping(ref);
        readColumns(ref);
        checkIntact(ref);
    } catch (...) {
        detach(ref);
        throw;
    }
}

void DatabaseImpl::applyMapping(const AttachedTable& t)
{
    // Read through a mapping: no copy of every page into the cache.
    exec(QStringLiteral("PRAGMA %1.mmap_size = %2").arg(sql::QuoteIdent(t.info.schema)).arg(mappedReads ? kMapBytes : 0),
         t.info.fileName);
}

void DatabaseImpl::checkIntact(const AttachedTable& t, bool force)
{
    // Once per file and process: a damaged page would otherwise show as
    // blank records, and a write could spread the damage.
    const QString identity = t.info.key + QStringLiteral(":%1:%2").arg(t.device).arg(t.inode);
    if (checkedFiles.count(identity))
        return;
    // The check reads every page (about 1.8 s for 137 MB on a busy machine):
    // a larger table is not checked at open, so that a large address book
    // still opens at once. Damage there shows as Damaged when a statement
    // meets it.
    if (!force && QFileInfo(t.info.path).size() > kQuickCheckMaxBytes)
        return;
    // Asked for on a large file, the check streams its pages through a
    // small cache: through the mapping every page read would stay resident,
    // and a large cache only slows it (each page is read once; measured
    // 0.35 s for 115 MB with 2 MB, 0.7 s with 16 MB, 1.3 s with 64 MB).
    const QString schema = sql::QuoteIdent(t.info.schema);
    const bool mapped = mappedReads;
    if (force) {
        mappedReads = false;
        applyMapping(t);
        exec(QStringLiteral("PRAGMA %1.cache_size = %2").arg(schema).arg(kCheckCacheKiB), t.info.fileName);
    }
    const auto back = qScopeGuard([&] {
        if (!force)
            return;
        mappedReads = mapped;
        try {
            applyMapping(t);
            exec(QStringLiteral("PRAGMA %1.cache_size = %2").arg(schema).arg(kTableCacheKiB), t.info.fileName);
        } catch (...) {
            // Only speed: the table keeps the check's settings until detached.
        }
    });
    sqlite3_stmt* stmt = prepare(QStringLiteral("PRAGMA %1.quick_check(1)").arg(sql::QuoteIdent(t.info.schema)), t.info.fileName);
    const int rc = sqlite3_step(stmt);
    QString result = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                                      : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    const int primary = rc & 0xFF;
    if (rc == SQLITE_ROW && result == QLatin1String("ok")) {
        checkedFiles.insert(identity);
        return;
    }
    if (rc != SQLITE_ROW && primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
        fail(rc, t.info.fileName, QStringLiteral("Tabelle %1").arg(t.info.fileName));
    throw DbError(DbError::Kind::Damaged,
                  QStringLiteral("Die Tabelle %1 ist beschädigt (%2).").arg(QDir::toNativeSeparators(t.info.path), result));
}

DatabaseImpl::KeyStamp DatabaseImpl::keyStamp(const sql::TableInfo& table)
{
    KeyStamp stamp;
    stamp.ownChanges = sqlite3_total_changes64(db);
    const auto pragma = [&](const char* name) -> qint64 {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA %1.%2").arg(sql::QuoteIdent(table.schema), QLatin1String(name)).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return -1;
        }
        const qint64 v = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return v;
    };
    stamp.dataVersion = pragma("data_version");
    stamp.schemaVersion = pragma("schema_version");
    return stamp;
}

const std::vector<qint64>* DatabaseImpl::cachedKeys(const QString& keysSql, const QVariantMap& params,
                                                   const KeyStamp& stamp) const
{
    if (!ReuseOn() || stamp.dataVersion < 0 || stamp.schemaVersion < 0)
        return nullptr;
    for (const std::vector<KeptKeys>* pool : {&keptKeys, &keptScanKeys, &keptShortKeys})
        for (const KeptKeys& k : *pool)
            if (k.sql == keysSql && keptHold(k, stamp) && reuse::SameParams(k.params, params))
                return &k.keys;
    return nullptr;
}

bool DatabaseImpl::keptHold(const KeptKeys& k, const KeyStamp& stamp)
{
    // This connection's writes since: none, or none that the keys
    // statement could see (judged row by row in beforeRowWrite).
    const bool ownWrites = k.stamp.ownChanges == stamp.ownChanges || (k.reads.known && !k.readsChanged);
    return ownWrites && k.stamp.dataVersion == stamp.dataVersion && k.stamp.schemaVersion == stamp.schemaVersion;
}

const std::vector<qint64>* DatabaseImpl::keysInAnyOrder(const QString& keySet, const QVariantMap& params,
                                                        const KeyStamp& stamp) const
{
    if (!ReuseOn() || keySet.isEmpty() || stamp.dataVersion < 0 || stamp.schemaVersion < 0)
        return nullptr;
    for (const std::vector<KeptKeys>* pool : {&keptKeys, &keptScanKeys, &keptShortKeys})
        for (const KeptKeys& k : *pool)
            if (k.keySet == keySet && keptHold(k, stamp) && reuse::SameParams(k.params, params))
                return &k.keys;
    return nullptr;
}

void DatabaseImpl::keepKeys(const QString& schema, const QString& keysSql, const QVariantMap& params,
                            const KeyStamp& stamp, const std::vector<qint64>& keys, qint64 fullScanSteps,
                            const KeyOrder& order, const KeyReads& reads, const QString& keySet)
{
    // Long lists (the address list and its print copy, filtered and whole,
    // and the name list): reuse::kLongLists at most. A short list found by scanning as
    // many rows goes to a pool of its own (it must not push out the long
    // ones): a view reopened on an unchanged table (the month of the
    // appointment window) skips the scan. The other short results (the
    // start page opens forty, each again when it is rebuilt) go to a third
    // pool, as many as fit in its bound. The translator emits only
    // deterministic functions, so equal statements on unchanged tables
    // give equal keys. Nothing read inside a transaction: a rollback takes
    // its writes back without a trace in the counters.
    using reuse::kLongListKeys, reuse::kLongLists, reuse::kScanLists, reuse::kShortLists, reuse::kShortListsKeys;
    if (!ReuseOn() || stamp.dataVersion < 0 || stamp.schemaVersion < 0 || inTransaction())
        return;
    const bool longList = keys.size() >= kLongListKeys;
    const bool scanned = !longList && fullScanSteps >= static_cast<qint64>(kLongListKeys);
    for (std::vector<KeptKeys>* pool : {&keptKeys, &keptScanKeys, &keptShortKeys})
        std::erase_if(*pool, [&](const KeptKeys& k) { return k.sql == keysSql && reuse::SameParams(k.params, params); });
    std::vector<KeptKeys>& pool = longList ? keptKeys : scanned ? keptScanKeys : keptShortKeys;
    pool.insert(pool.begin(), KeptKeys{schema, keysSql, params, stamp, keys, order, schema.toUtf8(),
                                       (order.table.isEmpty() ? reads.table : order.table).toUtf8(), false, reads});
    pool.front().keySet = keySet;
    if (longList && pool.size() > kLongLists) {
        // The oldest of those before goes first, but not one of the latest
        // lists read along an order index (the list as sorted, the name
        // list): such a list also serves the searches in it. An older
        // sort of the list goes like any other, or the list's filtered
        // and whole keys and its print copy's would push each other out.
        size_t ordered = pool.front().order.id.isEmpty() ? 0 : 1;
        auto oldest = pool.end();
        for (auto k = std::next(pool.begin()); k != pool.end(); ++k)
            if (k->order.id.isEmpty() || ++ordered > reuse::kOrderedListsKept)
                oldest = k;
        if (oldest != pool.end())
            pool.erase(oldest);
    }
    if (longList || scanned) {
        if (pool.size() > (longList ? kLongLists : kScanLists))
            pool.resize(longList ? kLongLists : kScanLists);
        return;
    }
    // The latest first: the older ones beyond the bound go.
    size_t lists = 0;
    size_t total = 0;
    for (auto k = pool.begin(); k != pool.end();) {
        total += k->keys.size();
        k = ++lists <= kShortLists && total <= kShortListsKeys ? k + 1 : pool.erase(k);
    }
}

const std::vector<qint64>* DatabaseImpl::keptInOrder(const QString& order, const KeyStamp& stamp)
{
    if (!ReuseOn() || order.isEmpty() || stamp.dataVersion < 0 || stamp.schemaVersion < 0)
        return nullptr;
    // This connection's writes are judged row by row (beforeRowWrite);
    // another program's only by the file's counter.
    const auto it = std::find_if(keptKeys.begin(), keptKeys.end(), [&](const KeptKeys& k) {
        return k.order.id == order && !k.orderLost && k.stamp.dataVersion == stamp.dataVersion
               && k.stamp.schemaVersion == stamp.schemaVersion;
    });
    if (it == keptKeys.end())
        return nullptr;
    std::rotate(keptKeys.begin(), it, std::next(it));
    return &keptKeys.front().keys;
}

namespace {

// Whether the write about to happen leaves the row's values in these
// columns as they are (type and bytes); false where SQLite cannot say.
bool spaltenGleich(sqlite3* db, const std::vector<int>& columns)
{
    for (int column : columns) {
        sqlite3_value* before = nullptr;
        sqlite3_value* after = nullptr;
        if (sqlite3_preupdate_old(db, column, &before) != SQLITE_OK || sqlite3_preupdate_new(db, column, &after) != SQLITE_OK
            || !before || !after)
            return false;
        const int type = sqlite3_value_type(before);
        bool same = type == sqlite3_value_type(after);
        if (same && type == SQLITE_INTEGER)
            same = sqlite3_value_int64(before) == sqlite3_value_int64(after);
        else if (same && type == SQLITE_FLOAT)
            same = sqlite3_value_double(before) == sqlite3_value_double(after);
        else if (same && type != SQLITE_NULL) {
            const int n = sqlite3_value_bytes(before);
            same = n == sqlite3_value_bytes(after)
                   && std::memcmp(sqlite3_value_blob(before), sqlite3_value_blob(after), static_cast<size_t>(n)) == 0;
        }
        if (!same)
            return false;
    }
    return true;
}

} // namespace

void DatabaseImpl::beforeRowWrite(void* self, sqlite3* db, int op, const char* schema, const char* table,
                                  qint64 oldKey, qint64 newKey)
{
    auto* impl = static_cast<DatabaseImpl*>(self);
    for (std::vector<KeptKeys>* pool : {&impl->keptKeys, &impl->keptScanKeys, &impl->keptShortKeys})
        for (KeptKeys& k : *pool) {
            const bool order = !k.orderLost && !k.order.id.isEmpty();
            const bool reads = k.reads.known && !k.readsChanged;
            if ((!order && !reads) || qstrcmp(schema, k.schemaUtf8.constData()) != 0
                || qstricmp(table, k.tableUtf8.constData()) != 0)
                continue;
            // A row added or removed (its key may come again with other
            // values), or its key changed.
            if (op != SQLITE_UPDATE || oldKey != newKey) {
                k.orderLost = true;
                k.readsChanged = true;
                continue;
            }
            if (order && !spaltenGleich(db, k.order.columns))
                k.orderLost = true;
            if (reads && (++k.updatesJudged > reuse::kRowsJudged || !spaltenGleich(db, k.reads.columns)))
                k.readsChanged = true;
        }
}

DatabaseImpl::KeyReads DatabaseImpl::columnsRead(const sql::TableInfo& table, const QString& sql, qint64 schemaVersion)
{
    if (!ReuseOn() || schemaVersion < 0)
        return {};
    const QString key = table.key + QChar(u'\n') + sql;
    if (const auto it = columnsReadBySql.find(key); it != columnsReadBySql.end() && it->second.schemaVersion == schemaVersion)
        return it->second.reads;
    struct Sammlung {
        const sql::TableInfo& table;
        QByteArray schema, name;
        KeyReads reads;
        bool fremd = false;
    } s{table, table.schema.toUtf8(), table.table.toUtf8(), {table.table, {}, true}};
    const auto authorize = [](void* p, int action, const char* tabelle, const char* spalte, const char* datenbank,
                              const char*) -> int {
        auto& s = *static_cast<Sammlung*>(p);
        if (action != SQLITE_READ)
            return SQLITE_OK;
        if (!tabelle || !spalte || !datenbank || qstricmp(datenbank, s.schema.constData()) != 0
            || qstricmp(tabelle, s.name.constData()) != 0) {
            s.fremd = true;
            return SQLITE_OK;
        }
        if (qstricmp(spalte, "ROWID") == 0)
            return SQLITE_OK;
        const int column = s.table.FindColumn(QString::fromUtf8(spalte));
        if (column < 0)
            s.fremd = true;
        else if (std::find(s.reads.columns.begin(), s.reads.columns.end(), column) == s.reads.columns.end())
            s.reads.columns.push_back(column);
        return SQLITE_OK;
    };
    sqlite3_set_authorizer(db, authorize, &s);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = utf8(sql);
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (rc != SQLITE_OK || s.fremd)
        s.reads = {};
    if (columnsReadBySql.size() >= 256)
        columnsReadBySql.clear();
    columnsReadBySql[key] = ColumnsRead{schemaVersion, s.reads};
    return s.reads;
}

void DatabaseImpl::detach(AttachedTable& t)
{
    for (std::vector<KeptKeys>* pool : {&keptKeys, &keptScanKeys, &keptShortKeys})
        std::erase_if(*pool, [&](const KeptKeys& k) { return k.schema == t.info.schema; });
    columnsReadBySql.clear();
    std::erase_if(translations, [&](const auto& kept) {
        const auto& sources = kept.second.sources;
        return std::any_of(sources.begin(), sources.end(), [&](const auto& s) { return s.info == &t.info; });
    });
    finalizeStatements(t);
    const QString key = t.info.key;
    const bool locked = t.locked;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sqlText = utf8(QStringLiteral("DETACH DATABASE %1").arg(sql::QuoteIdent(t.info.schema)));
    if (sqlite3_prepare_v2(db, sqlText.constData(), -1, &stmt, nullptr) == SQLITE_OK)
        sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    tables.erase(key);
    if (locked)
        locks.ReleaseShared(key);
}

void DatabaseImpl::use(const std::vector<const sql::TableInfo*>& list)
{
    for (const sql::TableInfo* t : list)
        if (auto it = tables.find(t->key); it != tables.end())
            ++it->second->users;
}

void DatabaseImpl::release(const std::vector<const sql::TableInfo*>& list)
{
    for (const sql::TableInfo* t : list)
        if (auto it = tables.find(t->key); it != tables.end() && it->second->users > 0)
            --it->second->users;
    releaseUnused();
}

void DatabaseImpl::releaseUnused()
{
    if (inTransaction())
        return;
    std::vector<AttachedTable*> unused;
    for (auto& [key, t] : tables)
        if (t->users == 0 && t->locked)
            unused.push_back(t.get());
    for (AttachedTable* t : unused) {
#ifdef Q_OS_WIN
        // Windows keeps an open file from being deleted or replaced: let go.
        detach(*t);
#else
        if (t->device == 0 && t->inode == 0) {
            detach(*t);
            continue;
        }
        locks.ReleaseShared(t->info.key);
        t->locked = false;
#endif
    }
}

namespace {

// The tables a translation resolves, noted as it resolves them.
struct NotingCatalog final : sql::Catalog {
    explicit NotingCatalog(sql::Catalog& c) : inner(c) {}
    const sql::TableInfo& ResolveTable(const QString& name) override
    {
        const sql::TableInfo& info = inner.ResolveTable(name);
        sources.push_back({name, &info, info.generation});
        return info;
    }
    sql::Catalog& inner;
    std::vector<DatabaseImpl::KeptTranslation::Source> sources;
};

} // namespace

sql::Statement DatabaseImpl::translate(const QString& sqlText, const QVariantMap& params)
{
    auto kept = translations.find(sqlText);
    if (ReuseOn() && kept != translations.end() && kept->second.indexesUsed == sql::IndexesUsed()
        && reuse::SameParams(kept->second.params, params)) {
        // Resolved again in the same order, as the translation would: the
        // tables are attached and locked as then, and must be the same.
        bool same = true;
        for (const KeptTranslation::Source& s : kept->second.sources) {
            const sql::TableInfo& now = ResolveTable(s.name);
            if (&now != s.info || now.generation != s.generation) {
                same = false;
                break;
            }
        }
        if (same) {
            kept->second.used = ++translationClock;
            return kept->second.statement;
        }
    }
    NotingCatalog noting(*this);
    sql::Statement st = sql::Translate(sqlText, noting, params);
    if (st.kind != sql::Kind::Select || !ReuseOn())
        return st;
    // Generations as they are now: a table read anew within the translation counts as changed.
    for (KeptTranslation::Source& s : noting.sources)
        if (s.generation != s.info->generation)
            return st;
    if (kept == translations.end() && translations.size() >= reuse::kTranslations)
        translations.erase(std::min_element(translations.begin(), translations.end(), [](const auto& a, const auto& b) {
            return a.second.used < b.second.used;
        }));
    KeptTranslation& k = translations[sqlText];
    k.sources = std::move(noting.sources);
    k.params = params;
    k.indexesUsed = sql::IndexesUsed();
    k.statement = st;
    k.used = ++translationClock;
    return st;
}

int DatabaseImpl::execStatement(const QString& sqlText, const QVariantMap& params)
{
    settleKeyReads();
    sql::Statement st;
    try {
        st = sql::Translate(sqlText, *this, params);
    } catch (...) {
        releaseUnused();
        throw;
    }
    switch (st.kind) {
    case sql::Kind::CreateTable:
        createTable(st);
        return 0;
    case sql::Kind::DropTable:
        dropTable(st);
        return 0;
    case sql::Kind::AlterTable: {
        use(st.tables);
        try {
            alterTable(st);
        } catch (...) {
            release(st.tables);
            throw;
        }
        release(st.tables);
        return 0;
    }
    default:
        break;
    }
    use(st.tables);
    sqlite3_stmt* stmt = nullptr;
    try {
        const QString text = st.kind == sql::Kind::Select ? st.select.FullSql(QString()) : st.sql;
        stmt = prepare(text, sqlText);
        bindParams(stmt, st.params, params, sqlText);
        const int changed = run(stmt, sqlText);
        sqlite3_finalize(stmt);
        release(st.tables);
        return st.kind == sql::Kind::Select ? 0 : changed;
    } catch (...) {
        sqlite3_finalize(stmt);
        release(st.tables);
        throw;
    }
}

void DatabaseImpl::createTable(const sql::Statement& st)
{
    settleKeyReads();
    const QString wanted = withExtension(st.tableName);
    if (wanted.contains(u'/'))
        throw DbError(DbError::Kind::Sql, QStringLiteral("Tabellen liegen im Datenverzeichnis; ein Pfad ist nicht erlaubt."),
                      st.original);
    // An empty file is what a crash while creating left behind: it is replaced.
    const QString existing = findFile(wanted);
    if (!existing.isEmpty() && !holdsNoTable(existing))
        throw DbError(DbError::Kind::Exists, QStringLiteral("Die Tabelle %1 existiert bereits in %2.").arg(wanted, folder),
                      st.original);
    const QString target = folder + u'/' + (existing.isEmpty() ? wanted : existing);
    // Made whole under a name of its own and then renamed: a crash on the
    // way never leaves a table file without its table.
    const QString path = QStringLiteral("%1/%2.%3.neu").arg(folder, wanted, QString::number(QCoreApplication::applicationPid()));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    sqlite3* file = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &file,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
    QString error;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(file, 1);
        const QByteArray ddl = utf8(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA page_size = 4096; ") + st.createDdl);
        char* err = nullptr;
        rc = sqlite3_exec(file, ddl.constData(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK)
            error = QString::fromUtf8(err ? err : sqlite3_errmsg(file));
        sqlite3_free(err);
    } else {
        error = QString::fromUtf8(file ? sqlite3_errmsg(file) : "kein Speicher");
    }
    const int sysErr = file ? sqlite3_system_errno(file) : 0;
    const int closeRc = sqlite3_close(file);
    if (rc == SQLITE_OK && closeRc != SQLITE_OK) {
        rc = closeRc;
        error = QStringLiteral("Datei kann nicht geschlossen werden");
    }
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        DbError::Kind kind = DbError::Kind::Io;
        if ((rc & 0xFF) == SQLITE_FULL)
            kind = DbError::Kind::DiskFull;
#ifndef Q_OS_WIN
        if (sysErr == EACCES || sysErr == EROFS || sysErr == EPERM)
            kind = DbError::Kind::ReadOnly;
        if (sysErr == ENOSPC || sysErr == EFBIG || sysErr == EDQUOT)
            kind = DbError::Kind::DiskFull;
#else
        Q_UNUSED(sysErr);
#endif
        throw DbError(kind, QStringLiteral("Die Tabelle %1 kann in %2 nicht angelegt werden: %3").arg(wanted, folder, error),
                      st.original);
    }
    // The empty file goes first (with any journal of it); a rename never
    // replaces a file another program created meanwhile.
    if (!existing.isEmpty()) {
        QFile::remove(target + QStringLiteral("-journal"));
        QFile::remove(target);
    }
    QFile made(path);
    if (!made.rename(target)) {
        const QString why = made.errorString();
        QFile::remove(path);
        throw DbError(findFile(wanted).isEmpty() ? DbError::Kind::Io : DbError::Kind::Exists,
                      QStringLiteral("Die Tabelle %1 kann in %2 nicht angelegt werden: %3").arg(wanted, folder, why),
                      st.original);
    }
}

bool DatabaseImpl::holdsNoTable(const QString& file) const
{
    // SQLite writes the header and the table's first page in one step, so
    // a table file is never shorter than that; a shorter one holds nothing.
    return QFileInfo(folder + u'/' + file).size() < 512;
}

void DatabaseImpl::dropTable(const sql::Statement& st)
{
    settleKeyReads();
    const QString file = findFile(st.tableName);
    if (file.isEmpty())
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Die Tabelle %1 existiert nicht in %2.").arg(withExtension(st.tableName), folder),
                      st.original);
    if (inTransaction())
        throw DbError(DbError::Kind::State, QStringLiteral("DROP TABLE ist in einer Transaktion nicht möglich."), st.original);
    const QString key = file.toLower();
    // Another program must not have the table open; this one gives it up.
    locks.AcquireExclusive(key, file);
    try {
        std::vector<DataSet*> users;
        for (DataSet* ds : openDataSets)
            if (ds->usesTable(key))
                users.push_back(ds);
        for (DataSet* ds : users)
            ds->Close();
        if (auto it = tables.find(key); it != tables.end())
            detach(*it->second);
        const QString path = folder + u'/' + file;
        QFile f(path);
        if (!f.remove())
            throw DbError(DbError::Kind::Io,
                          QStringLiteral("Die Tabelle %1 kann nicht gelöscht werden: %2").arg(path, f.errorString()), st.original);
        QFile::remove(path + QStringLiteral("-journal"));
    } catch (...) {
        locks.ReleaseExclusive(key);
        throw;
    }
    locks.ReleaseExclusive(key);
}

void DatabaseImpl::closeUsers(const QString& key)
{
    std::vector<DataSet*> users;
    for (DataSet* ds : openDataSets)
        if (ds->usesTable(key))
            users.push_back(ds);
    for (DataSet* ds : users)
        ds->Close();
    if (auto it = tables.find(key); it != tables.end())
        detach(*it->second);
}

void DatabaseImpl::alterTable(const sql::Statement& st)
{
    settleKeyReads();
    const sql::TableInfo* info = st.tables.front();
    const QString key = info->key;
    const QString file = info->fileName;
    locks.AcquireExclusive(key, file);
    try {
        const bool own = !inTransaction();
        if (own)
            exec(QStringLiteral("BEGIN IMMEDIATE"), st.original);
        try {
            for (const QString& s : st.alterStatements)
                exec(s, st.original);
            if (own)
                exec(QStringLiteral("COMMIT"), st.original);
        } catch (...) {
            if (own)
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        auto it = tables.find(key);
        if (it != tables.end()) {
            finalizeStatements(*it->second);
            readColumns(*it->second);
        }
    } catch (...) {
        locks.ReleaseExclusive(key);
        throw;
    }
    locks.ReleaseExclusive(key);
}

void DatabaseImpl::changeIndexes(const QString& tableName, const std::function<void(AttachedTable&)>& change)
{
    settleKeyReads();
    const sql::TableInfo& info = ResolveTable(tableName);
    AttachedTable& t = *tables.at(info.key);
    ++t.users;
    const bool own = !inTransaction();
    bool exclusive = false;
    try {
        // Not while another program has the table open: building an index
        // holds the write lock for long, and that program's posts would wait.
        locks.AcquireExclusive(t.info.key, t.info.fileName);
        exclusive = true;
        if (own)
            exec(QStringLiteral("BEGIN IMMEDIATE"), tableName);
        try {
            change(t);
            if (own)
                exec(QStringLiteral("COMMIT"), tableName);
        } catch (...) {
            if (own)
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        readIndexes(t.info);
    } catch (...) {
        if (exclusive)
            locks.ReleaseExclusive(t.info.key);
        --t.users;
        releaseUnused();
        throw;
    }
    locks.ReleaseExclusive(t.info.key);
    --t.users;
    releaseUnused();
}

// ---------------------------------------------------------------- Database

Database::Database(const QString& folder) : d(std::make_unique<DatabaseImpl>(folder)) {}

Database::~Database() = default;

std::shared_ptr<Database> Database::ForFolder(const QString& folder)
{
    const QString canonical = normalFolder(folder);
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        throw DbError(DbError::Kind::NotFound, QStringLiteral("Das Datenverzeichnis %1 existiert nicht.").arg(folder));
    const QString key = registryKey(canonical);
    auto& reg = registry();
    for (auto it = reg.begin(); it != reg.end();)
        it = it->second.expired() ? reg.erase(it) : std::next(it);
    if (auto it = reg.find(key); it != reg.end())
        if (auto existing = it->second.lock())
            return existing;
    std::shared_ptr<Database> db(new Database(canonical));
    reg[key] = db;
    return db;
}

const QString& Database::Folder() const { return d->folder; }

bool Database::TableExists(const QString& tableName) const
{
    const QString file = d->findFile(tableName);
    return !file.isEmpty() && !d->holdsNoTable(file);
}

QString Database::TableFilePath(const QString& tableName) const
{
    const QString f = d->findFile(tableName);
    return f.isEmpty() ? QString() : d->folder + u'/' + f;
}

QList<FieldDef> Database::TableFields(const QString& tableName)
{
    const sql::TableInfo& info = d->ResolveTable(tableName);
    QList<FieldDef> out(info.columns.begin(), info.columns.end());
    d->releaseUnused();
    return out;
}

namespace {

// CREATE INDEX of one of the engine's column indexes.
QString columnIndexSql(const sql::TableInfo& info, const QString& column, AsideIndex::Kind kind, const QString& tableName)
{
    // The table's own spelling of each column (an order or plain index may have several).
    QStringList names;
    for (const QString& part : column.split(sql::kOrderColumnSeparator)) {
        const int c = info.FindColumn(part);
        if (c < 0 || (names.size() > 0 && kind == AsideIndex::Kind::Upper))
            throw DbError(DbError::Kind::NotFound, QStringLiteral("Feld '%1' nicht gefunden.").arg(part), tableName);
        names << info.columns[static_cast<size_t>(c)].name;
    }
    const QString name = names.join(sql::kOrderColumnSeparator);
    const QString q = sql::QuoteIdent(name);
    QString index, expr;
    switch (kind) {
    case AsideIndex::Kind::Plain:
        index = sql::IndexName(info.table, name, false);
        for (const QString& n : names)
            expr += (expr.isEmpty() ? QString() : QStringLiteral(", ")) + sql::QuoteIdent(n);
        break;
    case AsideIndex::Kind::Upper:
        index = sql::IndexName(info.table, name, true);
        expr = QStringLiteral("mvupper(%1)").arg(q);
        break;
    case AsideIndex::Kind::Order:
        index = sql::OrderIndexName(info.table, name);
        for (const QString& n : names)
            expr += (expr.isEmpty() ? QString() : QStringLiteral(", ")) + sql::QuoteIdent(n) + QStringLiteral(" COLLATE ")
                    + QLatin1String(kGermanCollation);
        break;
    case AsideIndex::Kind::Text:
        throw DbError(DbError::Kind::State, QStringLiteral("Der Textindex ist kein Spaltenindex."), tableName);
    }
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3 (%4)")
        .arg(sql::QuoteIdent(info.schema), sql::QuoteIdent(index), sql::QuoteIdent(info.table), expr);
}

} // namespace

void Database::CreateIndex(const QString& tableName, const QString& column, bool upperCase)
{
    d->changeIndexes(tableName, [&](AttachedTable& t) {
        d->exec(columnIndexSql(t.info, column, upperCase ? AsideIndex::Kind::Upper : AsideIndex::Kind::Plain, tableName),
                tableName);
    });
}

void Database::CreateOrderIndex(const QString& tableName, const QString& column)
{
    d->changeIndexes(tableName, [&](AttachedTable& t) {
        d->exec(columnIndexSql(t.info, column, AsideIndex::Kind::Order, tableName), tableName);
    });
}

// The statements of a table's text index: the contentless trigram table,
// the fill of rows after a rowid (?1), and the triggers that keep it. With
// a watermark the update and delete triggers leave rows above it alone
// (they are indexed whole at the end of the transaction that added them)
// and there is no insert trigger.
struct TextIndexSql {
    QString create;
    QString fill;
    QString schema, table, index;
    QString list, fromNew, fromOld;

    QStringList triggerNames() const
    {
        return {index + QStringLiteral("_ai"), index + QStringLiteral("_ad"), index + QStringLiteral("_au")};
    }

    QStringList triggers(qint64 watermark) const
    {
        const QStringList names = triggerNames();
        const QString s = sql::QuoteIdent(schema);
        const QString t = sql::QuoteIdent(table);
        const QString x = sql::QuoteIdent(index);
        const QString when = watermark < 0 ? QString() : QStringLiteral(" WHEN old.rowid <= %1").arg(watermark);
        const QString insert = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, %3);").arg(x, list, fromNew);
        const QString remove = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.rowid, %3);").arg(x, list, fromOld);
        QStringList out;
        if (watermark < 0)
            out << QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 BEGIN %4 END").arg(s, sql::QuoteIdent(names[0]), t, insert);
        out << QStringLiteral("CREATE TRIGGER %1.%2 AFTER DELETE ON %3%4 BEGIN %5 END").arg(s, sql::QuoteIdent(names[1]), t, when, remove);
        // Only a change of a text column touches the index.
        out << QStringLiteral("CREATE TRIGGER %1.%2 AFTER UPDATE OF %3 ON %4%5 BEGIN %6 %7 END")
                   .arg(s, sql::QuoteIdent(names[2]), list, t, when, remove, insert);
        return out;
    }

    QStringList dropTriggers() const
    {
        QStringList out;
        for (const QString& name : triggerNames())
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(sql::QuoteIdent(schema), sql::QuoteIdent(name));
        return out;
    }
};

TextIndexSql textIndexSql(const QString& schemaName, const QString& tableName, const QStringList& columns)
{
    TextIndexSql x;
    x.schema = schemaName;
    x.table = tableName;
    x.index = sql::TextIndexName(tableName);
    QStringList quoted, fromNew, fromOld, fromRow;
    for (const QString& c : columns) {
        const QString q = sql::QuoteIdent(c);
        quoted << q;
        fromNew << QStringLiteral("mvupper(new.%1)").arg(q);
        fromOld << QStringLiteral("mvupper(old.%1)").arg(q);
        fromRow << QStringLiteral("mvupper(%1)").arg(q);
    }
    x.list = quoted.join(QLatin1String(", "));
    x.fromNew = fromNew.join(QLatin1String(", "));
    x.fromOld = fromOld.join(QLatin1String(", "));
    const QString s = sql::QuoteIdent(schemaName);
    const QString xi = sql::QuoteIdent(x.index);
    // Contentless: the index keeps no copy of the texts; a row leaves
    // it by its old values, which the triggers have at hand.
    x.create = QStringLiteral("CREATE VIRTUAL TABLE %1.%2 USING fts5(%3, content='', tokenize='trigram case_sensitive 1')")
                   .arg(s, xi, x.list);
    x.fill = QStringLiteral("INSERT INTO %1.%2 (rowid, %3) SELECT rowid, %4 FROM %1.%5 WHERE rowid > ?1")
                 .arg(s, xi, x.list, fromRow.join(QLatin1String(", ")), sql::QuoteIdent(tableName));
    return x;
}

void Database::CreateTextIndex(const QString& tableName, const std::function<void(qint64, qint64)>& progress)
{
    d->changeIndexes(tableName, [&](AttachedTable& t) {
        QStringList columns;
        std::vector<QString> wanted;
        for (const FieldDef& f : t.info.columns) {
            if (f.type == FieldType::String || f.type == FieldType::Memo) {
                columns << f.name;
                wanted.push_back(f.name.toLower());
            }
        }
        if (!t.info.textIndex.isEmpty() && t.info.textColumns == wanted)
            return;
        const QString schema = sql::QuoteIdent(t.info.schema);
        const QString table = sql::QuoteIdent(t.info.table);
        const TextIndexSql x = textIndexSql(t.info.schema, t.info.table, columns);
        for (const QString& drop : x.dropTriggers())
            d->exec(drop, tableName);
        d->exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(schema, sql::QuoteIdent(x.index)), tableName);
        if (columns.isEmpty())
            return;
        d->exec(x.create, tableName);
        // The rows already there, in steps of rowids so that progress shows.
        sqlite3_stmt* range = d->prepare(QStringLiteral("SELECT min(rowid), max(rowid), count(*) FROM %1.%2").arg(schema, table), tableName);
        qint64 low = 0;
        qint64 high = -1;
        qint64 total = 0;
        if (sqlite3_step(range) == SQLITE_ROW && sqlite3_column_type(range, 0) != SQLITE_NULL) {
            low = sqlite3_column_int64(range, 0);
            high = sqlite3_column_int64(range, 1);
            total = sqlite3_column_int64(range, 2);
        }
        sqlite3_finalize(range);
        sqlite3_stmt* fill = d->prepare(x.fill + QStringLiteral(" AND rowid < ?2"), tableName);
        try {
            constexpr qint64 kStep = 20000;
            qint64 done = 0;
            for (qint64 from = low; from <= high; from += kStep) {
                sqlite3_bind_int64(fill, 1, from - 1);
                sqlite3_bind_int64(fill, 2, from + kStep);
                d->run(fill, tableName);
                done += sqlite3_changes(d->db);
                if (progress)
                    progress(std::min(done, total), total);
            }
        } catch (...) {
            sqlite3_finalize(fill);
            throw;
        }
        sqlite3_finalize(fill);
        for (const QString& trigger : x.triggers(-1))
            d->exec(trigger, tableName);
    });
}

Database::IndexSet Database::Indexes(const QString& tableName)
{
    IndexSet set;
    const auto release = qScopeGuard([&] { d->releaseUnused(); });
    const sql::TableInfo& info = d->ResolveTable(tableName);
    set.indexed = info.indexed;
    set.upperIndexed = info.upperIndexed;
    set.orderIndexed = info.orderIndexed;
    set.text = !info.textIndex.isEmpty();
    return set;
}

bool Database::IndexSet::Has(const QString& column, bool upperCase) const
{
    const auto& list = upperCase ? upperIndexed : indexed;
    return std::find(list.begin(), list.end(), column.toLower()) != list.end();
}

bool Database::IndexSet::HasOrder(const QString& column) const
{
    return std::find(orderIndexed.begin(), orderIndexed.end(), column.toLower()) != orderIndexed.end();
}

bool Database::HasIndex(const QString& tableName, const QString& column, bool upperCase)
{
    return Indexes(tableName).Has(column, upperCase);
}

bool Database::HasOrderIndex(const QString& tableName, const QString& column)
{
    return Indexes(tableName).HasOrder(column);
}

QString Database::ChangeStamp(const QString& tableName)
{
    const QString schema = d->ResolveTable(tableName).schema;
    // data_version begins a read: the pager notices commits of other
    // connections; its data version counts those and this connection's.
    sqlite3_stmt* stmt = d->prepare(QStringLiteral("PRAGMA %1.data_version").arg(sql::QuoteIdent(schema)), tableName);
    const int rc = sqlite3_step(stmt);
    const qint64 pragma = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    unsigned int version = 0;
    const QByteArray name = schema.toUtf8();
    if (sqlite3_file_control(d->db, name.constData(), SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        version = 0;
    d->releaseUnused();
    return schema + u':' + QString::number(pragma) + u':' + QString::number(version);
}

bool Database::HasTextIndex(const QString& tableName)
{
    const bool found = !d->ResolveTable(tableName).textIndex.isEmpty();
    d->releaseUnused();
    return found;
}

int Database::ExecSQL(const QString& sql, const QVariantMap& params)
{
    QVariantMap lower;
    for (auto it = params.begin(); it != params.end(); ++it)
        lower.insert(it.key().toLower(), it.value());
    return d->execStatement(sql, lower);
}

namespace {
std::atomic<qint64> g_readSelectSteps{0};
} // namespace

void Database::ReadSelect(const QString& sql, const std::function<void(const SelectRow&)>& row,
                          const QVariantMap& params)
{
    QVariantMap lower;
    for (auto it = params.begin(); it != params.end(); ++it)
        lower.insert(it.key().toLower(), it.value());
    sql::Statement st;
    try {
        st = sql::Translate(sql, *d, lower);
    } catch (...) {
        d->releaseUnused();
        throw;
    }
    if (st.kind != sql::Kind::Select) {
        d->releaseUnused();
        throw DbError(DbError::Kind::State, QStringLiteral("Die Anweisung liefert keine Datenmenge."), sql);
    }
    d->use(st.tables);
    sqlite3_stmt* stmt = nullptr;
    const auto ende = qScopeGuard([&] {
        if (stmt)
            sqlite3_finalize(stmt);
        d->release(st.tables);
    });
    stmt = d->prepare(st.select.FullSql(QString()), sql);
    d->bindParams(stmt, st.params, lower, sql);
    const SelectRow zeile(stmt);
    const auto schritte = qScopeGuard([&] { g_readSelectSteps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 0); });
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        row(zeile);
    if (rc != SQLITE_DONE)
        d->fail(rc, sql);
}

qint64 Database::ReadSelectSteps() { return g_readSelectSteps; }

int SelectRow::ColumnCount() const { return sqlite3_column_count(m_stmt); }

QString SelectRow::ColumnName(int column) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

bool SelectRow::IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

QString SelectRow::AsString(int column) const
{
    if (sqlite3_column_type(m_stmt, column) == SQLITE_TEXT) {
        const int n = sqlite3_column_bytes(m_stmt, column);
        return n == 0 ? QString() : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)), n);
    }
    return ValueAsString(FieldType::String, ColumnValue(m_stmt, column));
}

QDate SelectRow::AsDate(int column) const { return ValueAsDate(ColumnValue(m_stmt, column)); }

QByteArrayView SelectRow::Text(int column) const
{
    // The text, then its length: the order SQLite recommends.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return data ? QByteArrayView(data, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

void SelectRow::Upper(int column, std::string& out) const
{
    const QByteArrayView text = Text(column);
    UpperUtf8(text.data(), int(text.size()), out);
}

SelectRow::RawType SelectRow::Raw(int column, QByteArrayView& text, qint64& integer) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return RawType::Null;
    case SQLITE_INTEGER:
        integer = sqlite3_column_int64(m_stmt, column);
        return RawType::Integer;
    case SQLITE_TEXT: {
        // The text, then its length: the order SQLite recommends.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        text = QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
        return RawType::Text;
    }
    default:
        return RawType::Other;
    }
}

void Database::AcquireExclusive(const QString& tableName)
{
    const QString file = d->findFile(tableName);
    if (file.isEmpty())
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Die Tabelle %1 existiert nicht in %2.").arg(DatabaseImpl::withExtension(tableName), d->folder));
    d->locks.AcquireExclusive(file.toLower(), file);
}

void Database::SetBoundedMemory(bool on)
{
    if (d->inTransaction())
        throw DbError(DbError::Kind::State, QStringLiteral("Der Speicherbedarf kann in einer Transaktion nicht umgestellt werden."));
    d->exec(on ? QStringLiteral("PRAGMA temp_store = FILE") : QStringLiteral("PRAGMA temp_store = MEMORY"), {});
    // The sorter spills what exceeds the main database's cache.
    d->exec(QStringLiteral("PRAGMA main.cache_size = %1").arg(on ? kBoundedSortCacheKiB : kSortCacheKiB), {});
    d->mappedReads = !on;
    d->boundedMemory = on;
    for (auto& [key, t] : d->tables)
        d->applyMapping(*t);
}

bool Database::BoundedMemory() const { return d->boundedMemory; }

void Database::CheckTable(const QString& tableName)
{
    const sql::TableInfo& info = d->ResolveTable(tableName);
    const auto release = qScopeGuard([&] { d->releaseUnused(); });
    const auto it = d->tables.find(info.key);
    if (it != d->tables.end())
        d->checkIntact(*it->second, true);
}

void Database::CheckTableThorough(const QString& tableName)
{
    CheckTable(tableName);
    const sql::TableInfo& info = d->ResolveTable(tableName);
    const auto release = qScopeGuard([&] { d->releaseUnused(); });
    const QString schema = sql::QuoteIdent(info.schema);
    const auto damaged = [&](const QString& why) {
        return DbError(DbError::Kind::Damaged,
                       QStringLiteral("Die Tabelle %1 ist beschädigt (%2).").arg(QDir::toNativeSeparators(info.path), why));
    };
    sqlite3_stmt* stmt = d->prepare(QStringLiteral("PRAGMA %1.integrity_check(1)").arg(schema), info.fileName);
    const int rc = sqlite3_step(stmt);
    const QString result = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                                            : QString::fromUtf8(sqlite3_errmsg(d->db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW || result != QLatin1String("ok"))
        throw damaged(result);
    if (info.textIndex.isEmpty())
        return;
    const QString x = sql::QuoteIdent(info.textIndex);
    char* err = nullptr;
    const int frc = sqlite3_exec(d->db,
                                 QStringLiteral("INSERT INTO %1.%2 (%2, rank) VALUES ('integrity-check', 0)")
                                     .arg(schema, x)
                                     .toUtf8()
                                     .constData(),
                                 nullptr, nullptr, &err);
    const QString why = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    if (frc != SQLITE_OK)
        throw damaged(QStringLiteral("Textindex: ") + why);
}

QStringList Database::ForeignObjects(const QString& tableName)
{
    const sql::TableInfo& info = d->ResolveTable(tableName);
    const auto release = qScopeGuard([&] { d->releaseUnused(); });
    // The text index's triggers as the engine writes them, word for word
    // but for the case of names; SQLite keeps them without the schema
    // name, and a bulk write's variant only adds a WHEN clause.
    static const QRegularExpression when(QStringLiteral(" WHEN old\\.rowid <= \\d+"));
    QStringList own;
    if (!info.textIndex.isEmpty()) {
        const TextIndexSql x = textIndexSql(info.schema, info.table, QStringList(info.textColumns.begin(), info.textColumns.end()));
        for (QString t : x.triggers(-1))
            own << t.replace(sql::QuoteIdent(info.schema) + u'.', QString());
    }
    QStringList foreign;
    sqlite3_stmt* stmt = d->prepare(QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master")
                                        .arg(sql::QuoteIdent(info.schema)),
                                    info.fileName);
    const auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))); };
    const auto ofTextIndex = [&](const QString& name) {
        return !info.textIndex.isEmpty()
               && (name.compare(info.textIndex, Qt::CaseInsensitive) == 0
                   || name.startsWith(info.textIndex + u'_', Qt::CaseInsensitive));
    };
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString type = text(0), name = text(1), table = text(2);
        QString sqlText = text(3);
        bool ok = false;
        if (type == QLatin1String("table"))
            ok = name.compare(info.table, Qt::CaseInsensitive) == 0 || name.startsWith(QLatin1String("sqlite_"))
                 || ofTextIndex(name);
        else if (type == QLatin1String("index"))
            ok = table.compare(info.table, Qt::CaseInsensitive) == 0 || ofTextIndex(table);
        else if (type == QLatin1String("trigger"))
            ok = own.contains(sqlText.replace(when, QString()), Qt::CaseInsensitive); // names in any case
        if (!ok)
            foreign << type + u' ' + name;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        d->fail(rc, info.fileName, QStringLiteral("Tabelle %1").arg(info.fileName));
    return foreign;
}

QList<Database::SchemaObject> Database::SchemaObjects(const QString& tableName)
{
    const sql::TableInfo& info = d->ResolveTable(tableName);
    const auto release = qScopeGuard([&] { d->releaseUnused(); });
    sqlite3_stmt* stmt = d->prepare(QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master")
                                        .arg(sql::QuoteIdent(info.schema)),
                                    info.fileName);
    const auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))); };
    QList<SchemaObject> objects;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (!text(1).startsWith(QLatin1String("sqlite_")))
            objects.push_back({text(0), text(1), text(2), text(3)});
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        d->fail(rc, info.fileName, QStringLiteral("Tabelle %1").arg(info.fileName));
    return objects;
}

void Database::ReleaseExclusive(const QString& tableName)
{
    const QString file = d->findFile(tableName);
    d->locks.ReleaseExclusive((file.isEmpty() ? DatabaseImpl::withExtension(tableName) : file).toLower());
}

void Database::StartTransaction()
{
    d->settleKeyReads();
    if (d->inTransaction())
        throw DbError(DbError::Kind::State, QStringLiteral("Es läuft bereits eine Transaktion."));
    d->exec(QStringLiteral("BEGIN"), {});
}

void Database::BulkWrite(const QString& tableName)
{
    d->settleKeyReads();
    if (!d->inTransaction())
        throw DbError(DbError::Kind::State, QStringLiteral("Es läuft keine Transaktion."));
    const sql::TableInfo& info = d->ResolveTable(tableName);
    for (const BulkTable& x : d->bulk)
        if (x.tableKey == info.key)
            return;
    BulkTable x;
    x.tableKey = info.key;
    x.fileName = info.fileName;
    x.schema = info.schema;
    x.table = info.table;
    for (const QString& c : info.textColumns)
        x.columns << c;
    // Room for the pages a batch touches in the table and all its indexes.
    d->exec(QStringLiteral("PRAGMA %1.cache_size = %2").arg(sql::QuoteIdent(x.schema)).arg(d->bulkCacheKiB()), x.fileName);
    if (!info.textIndex.isEmpty()) {
        sqlite3_stmt* top = d->prepare(QStringLiteral("SELECT max(rowid) FROM %1.%2")
                                           .arg(sql::QuoteIdent(info.schema), sql::QuoteIdent(info.table)),
                                       info.fileName);
        x.watermark = sqlite3_step(top) == SQLITE_ROW ? sqlite3_column_int64(top, 0) : 0;
        sqlite3_finalize(top);
        // Part of the transaction: a rollback (or a crash) puts the triggers back as they were.
        const TextIndexSql sqlText = textIndexSql(x.schema, x.table, x.columns);
        for (const QString& drop : sqlText.dropTriggers())
            d->exec(drop, x.fileName);
        for (const QString& trigger : sqlText.triggers(x.watermark))
            d->exec(trigger, x.fileName);
    }
    d->bulk.push_back(std::move(x));
}

bool Database::SetIndexesAside(const QString& tableName)
{
    if (d->inTransaction())
        throw DbError(DbError::Kind::State, QStringLiteral("Eine Transaktion läuft noch."), tableName);
    const QString key = d->ResolveTable(tableName).key;
    if (d->asideIndexes.count(key))
        return true;
    // Held until RestoreIndexes: nobody else works on the table without them meanwhile.
    try {
        AcquireExclusive(tableName);
    } catch (const DbError&) {
        d->releaseUnused();
        return false;
    }
    std::vector<AsideIndex> aside;
    try {
        d->changeIndexes(tableName, [&](AttachedTable& t) {
            const auto take = [&](const std::vector<QString>& columns, AsideIndex::Kind kind) {
                for (const QString& c : columns) {
                    const QString name = kind == AsideIndex::Kind::Order ? sql::OrderIndexName(t.info.table, c)
                                                                         : sql::IndexName(t.info.table, c, kind == AsideIndex::Kind::Upper);
                    d->exec(QStringLiteral("DROP INDEX IF EXISTS %1.%2").arg(sql::QuoteIdent(t.info.schema), sql::QuoteIdent(name)),
                            tableName);
                    aside.push_back({c, kind, {}, 0});
                }
            };
            take(t.info.indexed, AsideIndex::Kind::Plain);
            take(t.info.upperIndexed, AsideIndex::Kind::Upper);
            take(t.info.orderIndexed, AsideIndex::Kind::Order);
            if (!t.info.textIndex.isEmpty()) {
                // The text index keeps the rows there now (changes of them
                // included) and takes the new ones at the end in one go. Its
                // insert trigger is gone meanwhile, which marks it incomplete
                // should the import never end (readIndexes).
                AsideIndex x;
                x.kind = AsideIndex::Kind::Text;
                for (const QString& c : t.info.textColumns)
                    x.textColumns << c;
                sqlite3_stmt* top = d->prepare(QStringLiteral("SELECT max(rowid) FROM %1.%2")
                                                   .arg(sql::QuoteIdent(t.info.schema), sql::QuoteIdent(t.info.table)),
                                               tableName);
                x.watermark = sqlite3_step(top) == SQLITE_ROW ? sqlite3_column_int64(top, 0) : 0;
                sqlite3_finalize(top);
                const TextIndexSql sqlText = textIndexSql(t.info.schema, t.info.table, x.textColumns);
                for (const QString& drop : sqlText.dropTriggers())
                    d->exec(drop, tableName);
                for (const QString& trigger : sqlText.triggers(x.watermark))
                    d->exec(trigger, tableName);
                aside.push_back(std::move(x));
            }
        });
    } catch (...) {
        ReleaseExclusive(tableName);
        throw;
    }
    d->asideIndexes[key] = std::move(aside);
    return true;
}

void Database::RestoreIndexes(const QString& tableName)
{
    if (d->inTransaction())
        throw DbError(DbError::Kind::State, QStringLiteral("Eine Transaktion läuft noch."), tableName);
    const QString key = d->ResolveTable(tableName).key;
    const auto it = d->asideIndexes.find(key);
    if (it == d->asideIndexes.end()) {
        d->releaseUnused();
        return;
    }
    const std::vector<AsideIndex> aside = std::move(it->second);
    d->asideIndexes.erase(it);
    // All in one transaction (one sync); when that fails, each on its own,
    // so that one that cannot be made leaves the others. Sorted with room
    // for the whole table.
    QStringList failed;
    QString reason;
    const QString schema = sql::QuoteIdent(d->ResolveTable(tableName).schema);
    const auto cache = [&](int kib) {
        try {
            d->exec(QStringLiteral("PRAGMA %1.cache_size = %2").arg(schema).arg(kib), tableName);
        } catch (const DbError&) {
            // Only memory.
        }
    };
    cache(d->bulkCacheKiB());
    const auto restore = [&](AttachedTable& t, const AsideIndex& x) {
        if (x.kind == AsideIndex::Kind::Text)
            d->fillTextIndex(t.info.schema, t.info.table, tableName, x.textColumns, x.watermark);
        else
            d->exec(columnIndexSql(t.info, x.column, x.kind, tableName), tableName);
    };
    try {
        d->changeIndexes(tableName, [&](AttachedTable& t) {
            for (const AsideIndex& x : aside)
                restore(t, x);
        });
    } catch (const DbError&) {
        for (const AsideIndex& x : aside) {
            try {
                d->changeIndexes(tableName, [&](AttachedTable& t) { restore(t, x); });
            } catch (const DbError& e) {
                failed << (x.kind == AsideIndex::Kind::Text ? sql::TextIndexName(d->ResolveTable(tableName).table) : x.column);
                reason = e.text();
            }
        }
    }
    cache(kTableCacheKiB);
    ReleaseExclusive(tableName);
    if (!failed.isEmpty())
        throw DbError(DbError::Kind::Io,
                      QStringLiteral("Die Indizes auf %1 konnten nicht angelegt werden: %2").arg(failed.join(QStringLiteral(", ")), reason),
                      tableName);
}

void DatabaseImpl::endBulk()
{
    for (const BulkTable& x : bulk) {
        try {
            exec(QStringLiteral("PRAGMA %1.cache_size = %2").arg(sql::QuoteIdent(x.schema)).arg(kTableCacheKiB), x.fileName);
        } catch (...) {
            // Only memory: the larger cache stays until the table is detached.
        }
    }
    bulk.clear();
}

void DatabaseImpl::fillTextIndex(const QString& schema, const QString& table, const QString& fileName, const QStringList& columns,
                                 qint64 watermark)
{
    const TextIndexSql sqlText = textIndexSql(schema, table, columns);
    // The trigram index holds its new terms in memory up to this size
    // before it writes a segment: larger means fewer segments to merge.
    const QString config = QStringLiteral("INSERT INTO %1.%2 (%2, rank) VALUES ('hashsize', %3)")
                               .arg(sql::QuoteIdent(schema), sql::QuoteIdent(sqlText.index));
    exec(config.arg(boundedMemory ? kBoundedBulkTextHashBytes : kBulkTextHashBytes), fileName);
    sqlite3_stmt* fill = prepare(sqlText.fill, fileName);
    sqlite3_bind_int64(fill, 1, watermark);
    try {
        run(fill, fileName);
    } catch (...) {
        sqlite3_finalize(fill);
        throw;
    }
    sqlite3_finalize(fill);
    exec(config.arg(kTextHashBytes), fileName);
    for (const QString& drop : sqlText.dropTriggers())
        exec(drop, fileName);
    for (const QString& trigger : sqlText.triggers(-1))
        exec(trigger, fileName);
}

void Database::Commit()
{
    if (!d->inTransaction())
        throw DbError(DbError::Kind::State, QStringLiteral("Es läuft keine Transaktion."));
    // Text indexes of bulk-written tables take the rows added meanwhile in
    // one statement and get their triggers back, all within the transaction.
    for (const BulkTable& x : d->bulk)
        if (!x.columns.isEmpty())
            d->fillTextIndex(x.schema, x.table, x.fileName, x.columns, x.watermark);
    d->exec(QStringLiteral("COMMIT"), {});
    d->endBulk();
    d->releaseUnused();
}

void Database::Rollback()
{
    if (!d->inTransaction()) {
        d->endBulk();
        return;
    }
    d->exec(QStringLiteral("ROLLBACK"), {});
    d->endBulk();
    d->releaseUnused();
}

bool Database::InTransaction() const { return d->inTransaction(); }

void SetIndexesUsed(bool used) { sql::SetIndexesUsed(used); }

bool IndexesUsed() { return sql::IndexesUsed(); }

Transaction::Transaction(std::shared_ptr<Database> database) : m_database(std::move(database))
{
    m_database->StartTransaction();
}

Transaction::Transaction(const QString& folder) : Transaction(Database::ForFolder(folder)) {}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_database->Rollback();
        } catch (...) {
            // A destructor must not throw; SQLite rolls back by itself when
            // the connection closes.
        }
    }
}

void Transaction::Commit()
{
    m_database->Commit();
    m_done = true;
}

} // namespace db
