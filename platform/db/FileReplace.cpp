// Replacement of table files (and files beside them) as one step, with an
// intent record that makes a crash in the middle recoverable.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "platform/db/Database.h"
#include "platform/db/DatabaseImpl.h"
#include "platform/db/DbError.h"
#include "platform/win/FileCopy.h"
#include "platform/win/ReadFile.h"

namespace db {

namespace {

std::function<void(const QString&)>& FaultHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void Step(const QString& step)
{
    if (FaultHook())
        FaultHook()(step);
}

// The maintenance lock is one byte of the folder's lock file, under a key
// no table file can have.
const QString kMaintenanceKey = QStringLiteral("?wartung");
const QByteArray kHeader = "MIRVELO-TAUSCH 1";
const QByteArray kEnd = "ENDE";
constexpr qint64 kIntentBytesPerEntry = 4 * 1024;

// One file of a replacement, all paths absolute.
struct Entry {
    QString target;  // the name in the folder
    QString newFile; // where the new file waits before the swap
    QString keep;    // where the old file goes
    bool hadOld = false;
};

QString IntentPath(const QString& folder) { return folder + u'/' + Database::IntentFileName(); }

bool IsTable(const QString& name) { return name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive); }

void SyncOrThrow(const QStringList& paths)
{
    const int r = win::SyncToDisk(paths);
    if (r == win::CopyResult::TargetFullOrProtected)
        throw DbError(DbError::Kind::DiskFull, QStringLiteral("Der Datenträger ist voll: %1").arg(paths.join(u' ')));
    if (r != win::CopyResult::Ok)
        throw DbError(DbError::Kind::Io, QStringLiteral("Die Dateien %1 können nicht auf den Datenträger geschrieben werden.")
                                             .arg(paths.join(u' ')));
}

void RenameOrThrow(const QString& from, const QString& to)
{
    if (!QFile::rename(from, to))
        throw DbError(DbError::Kind::Io, QStringLiteral("%1 kann nicht in %2 umbenannt werden.")
                                             .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)));
}

// The record: a header, one line per file (target, new, keep relative to
// the folder, whether an old file was there), and an end line. A record
// without its end line was never complete, so no rename followed it.
void WriteIntent(const QString& folder, const QList<Entry>& entries)
{
    const QDir dir(folder);
    QByteArray text = kHeader + '\n';
    for (const Entry& e : entries)
        text += QStringList{dir.relativeFilePath(e.target), dir.relativeFilePath(e.newFile), dir.relativeFilePath(e.keep),
                            e.hadOld ? QStringLiteral("1") : QStringLiteral("0")}
                    .join(u'\t')
                    .toUtf8()
                + '\n';
    text += kEnd + '\n';
    QFile f(IntentPath(folder));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() || !f.flush()) {
        f.close();
        QFile::remove(f.fileName());
        throw DbError(DbError::Kind::Io, QStringLiteral("Der Austauschvermerk %1 kann nicht geschrieben werden.")
                                             .arg(QDir::toNativeSeparators(f.fileName())));
    }
    f.close();
    try {
        SyncOrThrow({f.fileName(), folder});
    } catch (...) {
        QFile::remove(f.fileName());
        throw;
    }
}

QList<Entry> ReadIntent(const QString& folder, bool& complete)
{
    complete = false;
    QList<Entry> entries;
    // A record holds three paths inside the folder per file it swaps: a
    // few KB per entry of the folder, and room for files new to it.
    const QString path = IntentPath(folder);
    if (!QFileInfo::exists(path))
        return entries;
    const qint64 limit = kIntentBytesPerEntry * (qint64(QDir(folder).count()) + 256);
    const win::FileContent f = win::ReadWholeFile(path, limit);
    if (f.status == win::ReadStatus::TooLarge)
        throw DbError(DbError::Kind::Io, f.error);
    if (!f.ok())
        return entries;
    const QList<QByteArray> lines = f.data.split('\n');
    if (lines.isEmpty() || lines.front() != kHeader)
        return entries;
    const QDir dir(folder);
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i] == kEnd) {
            complete = true;
            break;
        }
        const QStringList parts = QString::fromUtf8(lines[i]).split(u'\t');
        if (parts.size() != 4)
            return {};
        entries.push_back({QDir::cleanPath(dir.absoluteFilePath(parts[0])), QDir::cleanPath(dir.absoluteFilePath(parts[1])),
                           QDir::cleanPath(dir.absoluteFilePath(parts[2])), parts[3] == QLatin1String("1")});
    }
    return entries;
}

// Puts one file back as it was before the replacement, from what lies
// where: the old file under its keep name means the swap got past it.
void Undo(const Entry& e)
{
    const bool target = QFileInfo::exists(e.target);
    const auto newBack = [&] {
        QDir().mkpath(QFileInfo(e.newFile).absolutePath());
        if (QFileInfo::exists(e.newFile) || !QFile::rename(e.target, e.newFile))
            if (!QFile::remove(e.target))
                throw DbError(DbError::Kind::Io,
                              QStringLiteral("%1 kann nicht entfernt werden.").arg(QDir::toNativeSeparators(e.target)));
    };
    if (e.hadOld) {
        if (!QFileInfo::exists(e.keep))
            return; // the old file never left
        if (target)
            newBack();
        RenameOrThrow(e.keep, e.target);
    } else if (target && !QFileInfo::exists(e.newFile)) {
        newBack();
    }
}

} // namespace

void SetReplaceFaultHook(std::function<void(const QString& step)> hook) { FaultHook() = std::move(hook); }

QString Database::IntentFileName() { return QStringLiteral("Mirvelo.tausch"); }

void Database::LockMaintenance()
{
    try {
        d->locks.AcquireExclusive(kMaintenanceKey, kMaintenanceKey);
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Locked)
            throw;
        throw DbError(DbError::Kind::Locked,
                      QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm gewartet (Reorganisation oder "
                                     "Wiederherstellung).")
                          .arg(QDir::toNativeSeparators(d->folder)));
    }
}

void Database::UnlockMaintenance() { d->locks.ReleaseExclusive(kMaintenanceKey); }

void Database::ReplaceTableFile(const QString& tableName, const QString& newFile, const QString& keepOldAs)
{
    const QString file = d->findFile(tableName);
    if (file.isEmpty())
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Die Tabelle %1 existiert nicht in %2.").arg(DatabaseImpl::withExtension(tableName), d->folder));
    ReplaceFiles({{file, newFile, keepOldAs}});
}

void Database::ReplaceFiles(const QList<FileReplacement>& files)
{
    if (d->inTransaction())
        throw DbError(DbError::Kind::State, QStringLiteral("Eine Tabelle kann in einer Transaktion nicht ersetzt werden."));
    LockMaintenance();
    // An earlier swap left unfinished is undone first: its old files must
    // not be taken for leftovers.
    try {
        if (QFileInfo::exists(IntentPath(d->folder)))
            RecoverReplace(d->folder);
    } catch (...) {
        UnlockMaintenance();
        throw;
    }
    std::vector<QString> locked;
    const auto release = qScopeGuard([&] {
        for (const QString& key : locked)
            d->locks.ReleaseExclusive(key);
        UnlockMaintenance();
    });

    QList<Entry> entries;
    QStringList keepFolders;
    for (const FileReplacement& f : files) {
        const QString file = d->findFile(f.name);
        Entry e;
        e.target = d->folder + u'/' + (file.isEmpty() ? f.name : file);
        e.newFile = QFileInfo(f.newFile).absoluteFilePath();
        e.keep = QFileInfo(f.keepOldAs).absoluteFilePath();
        e.hadOld = !file.isEmpty();
        if (IsTable(f.name) && e.hadOld) {
            const QString key = file.toLower();
            d->locks.AcquireExclusive(key, file);
            locked.push_back(key);
            d->closeUsers(key);
            if (QFileInfo::exists(e.target + QStringLiteral("-journal")))
                throw DbError(DbError::Kind::Io, QStringLiteral("Die Tabelle %1 hat ein offenes Journal.").arg(e.target));
        }
        // A journal beside the new file belongs to a write that never ended.
        if (!QFileInfo(e.newFile).isFile() || QFileInfo::exists(e.newFile + QStringLiteral("-journal")))
            throw DbError(DbError::Kind::Io, QStringLiteral("Die neue Datei %1 ist nicht vollständig.")
                                                 .arg(QDir::toNativeSeparators(e.newFile)));
        QFile::remove(e.keep);
        const QString keepFolder = QFileInfo(e.keep).absolutePath();
        if (!keepFolders.contains(keepFolder))
            keepFolders << keepFolder;
        entries.push_back(e);
    }

    bool intent = false;
    try {
        Step(QStringLiteral("intent"));
        WriteIntent(d->folder, entries);
        intent = true;
        for (const Entry& e : entries) {
            const QString name = QFileInfo(e.target).fileName();
            if (e.hadOld) {
                Step(QStringLiteral("old ") + name);
                RenameOrThrow(e.target, e.keep);
            }
            Step(QStringLiteral("new ") + name);
            RenameOrThrow(e.newFile, e.target);
        }
        Step(QStringLiteral("sync"));
        SyncOrThrow(QStringList{d->folder} + keepFolders);
        Step(QStringLiteral("commit"));
        if (!QFile::remove(IntentPath(d->folder)))
            throw DbError(DbError::Kind::Io, QStringLiteral("Der Austauschvermerk kann nicht entfernt werden."));
    } catch (const ReplaceKilled&) {
        throw;
    } catch (...) {
        // Back in reverse order; the record goes only when all are back,
        // else the next start finishes the way back.
        bool back = true;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            try {
                Undo(*it);
            } catch (...) {
                back = false;
            }
        }
        if (intent && back) {
            (void)win::SyncToDisk(QStringList{d->folder} + keepFolders);
            QFile::remove(IntentPath(d->folder));
        }
        throw;
    }
    // The new set counts once the record is gone; that too on the disk.
    (void)win::SyncToDisk({d->folder});
}

QString Database::RecoverReplace(const QString& folder)
{
    const QString canonical = QDir(folder).absolutePath();
    if (!QFileInfo::exists(IntentPath(canonical)))
        return {};
    auto database = ForFolder(canonical);
    try {
        database->LockMaintenance();
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Locked)
            return {}; // the other program is replacing right now
        throw;
    }
    const auto unlock = qScopeGuard([&] { database->UnlockMaintenance(); });
    const QString path = IntentPath(database->Folder());
    bool complete = false;
    const QList<Entry> entries = ReadIntent(database->Folder(), complete);
    QStringList names;
    if (complete) {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            Undo(*it);
            names.prepend(QFileInfo(it->target).fileName());
        }
        SyncOrThrow({database->Folder()});
    }
    if (!QFile::remove(path))
        throw DbError(DbError::Kind::Io,
                      QStringLiteral("Der Austauschvermerk %1 kann nicht entfernt werden.").arg(QDir::toNativeSeparators(path)));
    (void)win::SyncToDisk({database->Folder()});
    if (!complete)
        return QStringLiteral("Ein unvollständiger Austauschvermerk in %1 wurde entfernt; keine Datei war ausgetauscht.")
            .arg(QDir::toNativeSeparators(database->Folder()));
    return QStringLiteral("Ein unterbrochener Austausch von Dateien in %1 wurde rückgängig gemacht; die bisherigen "
                          "Dateien sind wieder in Gebrauch: %2")
        .arg(QDir::toNativeSeparators(database->Folder()), names.join(QLatin1String(", ")));
}

} // namespace db
