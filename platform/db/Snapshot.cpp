// A copy of one table file as it stands at one moment, checked before it
// counts (the backup's copy of a table another program may be writing).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlFunctions.h"

namespace db {

namespace {

// How long the copy waits for another program's commit to end before it
// starts; the commits that come later wait for the copy.
constexpr int kSnapshotBusyMs = 5000;
// Pages per step: the progress and a cancel are seen between steps.
constexpr int kPagesPerStep = 256;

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

} // namespace

bool SnapshotTableFile(const QString& source, const QString& target, const std::function<bool(qint64, qint64)>& progress)
{
    const QString name = QDir::toNativeSeparators(source);
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    sqlite3_backup* backup = nullptr;
    const auto close = qScopeGuard([&] {
        if (backup)
            sqlite3_backup_finish(backup);
        if (src)
            sqlite3_close_v2(src);
        if (dst)
            sqlite3_close_v2(dst);
    });
    const auto fail = [&](sqlite3* db, int rc, const QString& what) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const DbError::Kind kind = KindOf(rc);
        if (kind == DbError::Kind::Locked)
            return DbError(kind, QStringLiteral("Die Tabelle %1 wird von einem anderen Programm geschrieben und kann nicht "
                                                "in einem gleichbleibenden Stand gesichert werden.")
                                     .arg(name));
        return DbError(kind, QStringLiteral("%1 (%2).").arg(what, why));
    };

    int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        throw fail(src, rc, QStringLiteral("Die Tabelle %1 kann nicht gelesen werden").arg(name));
    sqlite3_busy_timeout(src, kSnapshotBusyMs);
    // One read transaction for the whole copy: no commit of another
    // program lands in the middle of it.
    rc = sqlite3_exec(src, "BEGIN; SELECT count(*) FROM main.sqlite_master;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw fail(src, rc, QStringLiteral("Die Tabelle %1 kann nicht gelesen werden").arg(name));

    rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
    if (rc != SQLITE_OK)
        throw fail(dst, rc, QStringLiteral("Die Kopie %1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(target)));
    RegisterSqlFunctions(dst);
    backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup)
        throw fail(dst, sqlite3_errcode(dst), QStringLiteral("Die Tabelle %1 kann nicht kopiert werden").arg(name));
    const qint64 pageSize = [&] {
        sqlite3_stmt* stmt = nullptr;
        qint64 size = 4096;
        if (sqlite3_prepare_v2(src, "PRAGMA main.page_size", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            size = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return size;
    }();
    for (;;) {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        const qint64 total = qint64(sqlite3_backup_pagecount(backup)) * pageSize;
        const qint64 done = total - qint64(sqlite3_backup_remaining(backup)) * pageSize;
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_OK)
            throw fail(dst, rc, QStringLiteral("Die Tabelle %1 kann nicht kopiert werden").arg(name));
        if (progress && !progress(done, total))
            return false;
    }
    rc = sqlite3_backup_finish(backup);
    backup = nullptr;
    if (rc != SQLITE_OK)
        throw fail(dst, rc, QStringLiteral("Die Tabelle %1 kann nicht kopiert werden").arg(name));
    sqlite3_exec(src, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(src);
    src = nullptr;

    // The copy counts only when whole: every page, record and constraint.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(dst, "PRAGMA main.quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    const QString result = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                                            : QString::fromUtf8(sqlite3_errmsg(dst));
    sqlite3_finalize(stmt);
    if (result != QLatin1String("ok"))
        throw DbError(DbError::Kind::Damaged,
                      QStringLiteral("Die Kopie der Tabelle %1 ist beschädigt (%2).").arg(name, result));
    rc = sqlite3_close(dst);
    dst = nullptr;
    if (rc != SQLITE_OK)
        throw DbError(DbError::Kind::Io, QStringLiteral("Die Kopie %1 kann nicht geschlossen werden.")
                                             .arg(QDir::toNativeSeparators(target)));
    QFile::remove(target + QStringLiteral("-journal"));
    return true;
}

} // namespace db
