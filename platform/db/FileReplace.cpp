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

#ifdef Q_OS_UNIX
#include <cstdio>
#endif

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

// A rename that moves the name only: never a copy of what a link points
// to (QFile::rename copies where it cannot rename), never over a file.
bool RenameOnly(const QString& from, const QString& to)
{
    if (QFileInfo(to).exists() || QFileInfo(to).isSymLink())
        return false;
#ifdef Q_OS_UNIX
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#else
    return QDir().rename(from, to);
#endif
}

void RenameOrThrow(const QString& from, const QString& to)
{
    if (!RenameOnly(from, to))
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
    // Written beside its name and renamed once it is on the disk, so that a
    // record under its name is always whole: one cut short is damage from
    // outside, never a kill of this program.
    const QString path = IntentPath(folder);
    QFile f(path + QStringLiteral(".neu"));
    const auto fail = [&] {
        f.close();
        QFile::remove(f.fileName());
        throw DbError(DbError::Kind::Io, QStringLiteral("Der Austauschvermerk %1 kann nicht geschrieben werden.")
                                             .arg(QDir::toNativeSeparators(path)));
    };
    // One left by a kill goes first (a link as a link): the new one is
    // made afresh, never written through whatever lies at its name.
    QFile::remove(f.fileName());
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(text) != text.size() || !f.flush())
        fail();
    f.close();
    try {
        SyncOrThrow({f.fileName()});
    } catch (...) {
        QFile::remove(f.fileName());
        throw;
    }
    // A kill here leaves the new record beside its name, never half of it
    // under its name.
    try {
        Step(QStringLiteral("intent written"));
    } catch (const DbError&) {
        QFile::remove(f.fileName());
        throw;
    }
    // Never over a record already there: that one is another swap's.
    if (!RenameOnly(f.fileName(), path))
        fail();
    try {
        SyncOrThrow({path, folder});
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

// A name the record may hold: a file of the folder itself, or one in a
// working folder of the replacements; never a path elsewhere.
bool AllowedName(const QString& name, bool target)
{
    const auto plain = [](const QString& n) {
        return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(u'/')
               && !n.contains(u'\\') && !n.contains(u':') && !n.contains(QChar(0))
               && n.compare(Database::IntentFileName(), Qt::CaseInsensitive) != 0;
    };
    if (plain(name))
        return true;
    if (target)
        return false;
    const qsizetype slash = name.indexOf(u'/');
    return slash > 0 && Database::ReplaceFolderNames().contains(name.left(slash)) && plain(name.mid(slash + 1));
}

// Reads the record into entries; returns why it cannot be obeyed (empty
// when it can). A record without its end line, with a line the writer
// never writes, or naming anything outside the folder and its working
// folders is not obeyed: whether files moved cannot be told from it.
QString ReadIntent(const QString& folder, QList<Entry>& entries)
{
    entries.clear();
    const QFileInfo info(IntentPath(folder));
    if (info.isSymLink())
        return QStringLiteral("der Vermerk ist eine Verknüpfung");
    if (info.isDir())
        return QStringLiteral("unter dem Namen des Vermerks liegt ein Ordner");
    if (!info.isFile())
        return QStringLiteral("der Vermerk kann nicht gelesen werden");
    // A record holds three paths inside the folder per file it swaps: a
    // few KB per entry of the folder, and room for files new to it.
    const qint64 limit = kIntentBytesPerEntry * (qint64(QDir(folder).count()) + 256);
    const win::FileContent f = win::ReadWholeFile(info.filePath(), limit);
    if (f.status == win::ReadStatus::TooLarge)
        return f.error;
    if (!f.ok())
        return QStringLiteral("der Vermerk kann nicht gelesen werden");
    const QList<QByteArray> lines = f.data.split('\n');
    if (lines.isEmpty() || lines.front() != kHeader)
        return QStringLiteral("der Vermerk ist leer oder hat keine gültige Kopfzeile");
    const QDir dir(folder);
    bool complete = false;
    for (int i = 1; i < lines.size(); ++i) {
        if (complete) {
            if (!lines[i].isEmpty())
                return QStringLiteral("nach der Abschlusszeile folgt Zeile %1").arg(i + 1);
            continue;
        }
        if (lines[i] == kEnd) {
            complete = true;
            continue;
        }
        const QStringList parts = QString::fromUtf8(lines[i]).split(u'\t');
        if (parts.size() != 4 || (parts[3] != QLatin1String("0") && parts[3] != QLatin1String("1")))
            return QStringLiteral("Zeile %1 ist unvollständig").arg(i + 1);
        for (int p = 0; p < 3; ++p)
            if (!AllowedName(parts[p], p == 0))
                return QStringLiteral("Zeile %1 nennt eine Datei außerhalb des Datenordners (%2)").arg(i + 1).arg(parts[p]);
        entries.push_back({dir.filePath(parts[0]), dir.filePath(parts[1]), dir.filePath(parts[2]), parts[3] == QLatin1String("1")});
    }
    if (!complete)
        return QStringLiteral("der Vermerk ist unvollständig (ohne Abschlusszeile)");
    if (entries.isEmpty())
        return QStringLiteral("der Vermerk nennt keine Datei");
    // A working folder that is a link would move files elsewhere.
    for (const QString& sub : Database::ReplaceFolderNames())
        if (QFileInfo(dir.filePath(sub)).isSymLink())
            return QStringLiteral("der Arbeitsordner %1 ist eine Verknüpfung").arg(sub);
    return {};
}

// What lies in the working folders, for the report of a record that is
// not obeyed: those files may be the only copy of a table.
QString WorkingFiles(const QString& folder)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString& sub : Database::ReplaceFolderNames() + QStringList{Database::RestoreFolderName() + QStringLiteral("-alt")}) {
        const QFileInfo info(dir.filePath(sub));
        if (info.isSymLink()) {
            found << QDir::toNativeSeparators(info.filePath()) + QStringLiteral(" (Verknüpfung)");
            continue;
        }
        if (!info.isDir())
            continue;
        for (const QFileInfo& f : QDir(info.filePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            found << QStringLiteral("%1 (%2 Bytes)").arg(QDir::toNativeSeparators(f.filePath())).arg(f.size());
    }
    return found.isEmpty() ? QStringLiteral("keine Dateien in den Arbeitsordnern") : found.join(QLatin1String(", "));
}

// The path with its folder's canonical form (the data folder is held in
// canonical form, so that the record can name the file relative to it).
QString CanonicalParent(const QString& path)
{
    const QFileInfo info(path);
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? info.absoluteFilePath() : parent + u'/' + info.fileName();
}

// Whether anything (also a link, even one to nothing) has the name.
bool Present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// How a replacement names its files: the new file and the kept old one
// lie in one working folder of the data folder, the new file under the
// target's name (any letter case), the old one under that name + ".alt".
// Empty when the entries keep to it; else why not.
QString NamingFault(const QString& folder, const QList<Entry>& entries)
{
    const QDir dir(folder);
    QString workFolder;
    for (const Entry& e : entries) {
        const QString name = QFileInfo(e.target).fileName();
        const QString sub = dir.relativeFilePath(QFileInfo(e.newFile).absolutePath());
        if (!Database::ReplaceFolderNames().contains(sub))
            return QStringLiteral("die neue Datei %1 liegt nicht in einem Arbeitsordner").arg(dir.relativeFilePath(e.newFile));
        if (workFolder.isEmpty())
            workFolder = sub;
        else if (sub != workFolder)
            return QStringLiteral("die Dateien liegen in zwei Arbeitsordnern (%1, %2)").arg(workFolder, sub);
        if (QFileInfo(e.newFile).fileName().compare(name, Qt::CaseInsensitive) != 0)
            return QStringLiteral("die neue Datei %1 hat nicht den Namen von %2").arg(dir.relativeFilePath(e.newFile), name);
        if (e.keep.compare(e.newFile + QStringLiteral(".alt"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("die bisherige Datei %1 soll nicht unter %2.alt liegen")
                .arg(name, dir.relativeFilePath(e.newFile));
        for (const Entry& f : entries)
            if (&f != &e && f.target.compare(e.target, Qt::CaseInsensitive) == 0)
                return QStringLiteral("die Datei %1 ist zweimal genannt").arg(name);
    }
    return {};
}

// Where a swap stands with one file: not begun, the old file moved aside
// only, or both renames made. Anything else (a file missing, one too many)
// no swap of this record leaves, and undoing it could lose the old file.
enum class SwapState { Untouched, Half, Done, None };

SwapState StateOf(const Entry& e)
{
    const bool target = Present(e.target), neu = Present(e.newFile), keep = Present(e.keep);
    if (e.hadOld) {
        if (target && neu && !keep)
            return SwapState::Untouched;
        if (!target && neu && keep)
            return SwapState::Half;
        if (target && !neu && keep)
            return SwapState::Done;
    } else {
        if (!target && neu && !keep)
            return SwapState::Untouched;
        if (target && !neu && !keep)
            return SwapState::Done;
    }
    return SwapState::None;
}

// Whether the files lie as a kill of this record's swap (or of its way
// back) leaves them: the files done first, at most one half done, the rest
// not begun. Empty when they do; else why not, naming the file.
QString StateFault(const QString& folder, const QList<Entry>& entries)
{
    const QDir dir(folder);
    SwapState before = SwapState::Done;
    for (const Entry& e : entries) {
        const SwapState state = StateOf(e);
        const QString name = QFileInfo(e.target).fileName();
        if (state == SwapState::None)
            return QStringLiteral("die Dateien zu %1 liegen nicht so, wie der Austausch sie hinterlässt (%2: %3, %4: %5, "
                                  "%6: %7)")
                .arg(name, name, Present(e.target) ? QStringLiteral("vorhanden") : QStringLiteral("fehlt"),
                     dir.relativeFilePath(e.newFile), Present(e.newFile) ? QStringLiteral("vorhanden") : QStringLiteral("fehlt"),
                     dir.relativeFilePath(e.keep), Present(e.keep) ? QStringLiteral("vorhanden") : QStringLiteral("fehlt"));
        if (before != SwapState::Done && state != SwapState::Untouched)
            return QStringLiteral("die Datei %1 ist ausgetauscht, eine vor ihr genannte nicht").arg(name);
        before = state;
    }
    return {};
}

// Puts one file back as it was before the replacement, from what lies
// where: the old file under its keep name means the swap got past it.
void Undo(const Entry& e)
{
    const bool target = Present(e.target);
    const auto newBack = [&] {
        QDir().mkpath(QFileInfo(e.newFile).absolutePath());
        if (Present(e.newFile) || !RenameOnly(e.target, e.newFile))
            if (!QFile::remove(e.target))
                throw DbError(DbError::Kind::Io,
                              QStringLiteral("%1 kann nicht entfernt werden.").arg(QDir::toNativeSeparators(e.target)));
    };
    if (e.hadOld) {
        if (!Present(e.keep))
            return; // the old file never left
        if (target)
            newBack();
        RenameOrThrow(e.keep, e.target);
    } else if (target && !Present(e.newFile)) {
        newBack();
    }
}

} // namespace

void SetReplaceFaultHook(std::function<void(const QString& step)> hook) { FaultHook() = std::move(hook); }

QString Database::IntentFileName() { return QStringLiteral("Mirvelo.tausch"); }
QString Database::RebuildFolderName() { return QStringLiteral("KRDBTemp"); }
QString Database::RestoreFolderName() { return QStringLiteral("KRDBRestore"); }
QStringList Database::ReplaceFolderNames() { return {RebuildFolderName(), RestoreFolderName()}; }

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
        if (Present(IntentPath(d->folder)))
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
        e.newFile = CanonicalParent(f.newFile);
        e.keep = CanonicalParent(f.keepOldAs);
        e.hadOld = !file.isEmpty();
        // Only what the record may name: a crash must leave a record the
        // next start obeys.
        const QDir dir(d->folder);
        for (const QString& path : {e.newFile, e.keep})
            if (!AllowedName(dir.relativeFilePath(path), false) || QFileInfo(QFileInfo(path).absolutePath()).isSymLink())
                throw DbError(DbError::Kind::State,
                              QStringLiteral("Die Datei %1 liegt nicht im Datenordner oder einem seiner Arbeitsordner.")
                                  .arg(QDir::toNativeSeparators(path)));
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
        // A file under the keep name is an earlier swap's old file: of no
        // use once its target is back in the folder, else maybe its only copy.
        if (Present(e.keep)) {
            if (!e.hadOld)
                throw DbError(DbError::Kind::State,
                              QStringLiteral("%1 liegt noch im Arbeitsordner, die Datei %2 fehlt im Datenordner: bitte "
                                             "prüfen Sie die Datei, sie wird nicht überschrieben.")
                                  .arg(QDir::toNativeSeparators(e.keep), QFileInfo(e.target).fileName()));
            QFile::remove(e.keep);
        }
        const QString keepFolder = QFileInfo(e.keep).absolutePath();
        if (!keepFolders.contains(keepFolder))
            keepFolders << keepFolder;
        entries.push_back(e);
    }

    // Only a record the recovery obeys.
    if (const QString fault = NamingFault(d->folder, entries); !fault.isEmpty())
        throw DbError(DbError::Kind::State, QStringLiteral("Der Austausch wird nicht begonnen: %1.").arg(fault));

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
    if (!Present(IntentPath(canonical)))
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
    QList<Entry> entries;
    QString unreadable = ReadIntent(database->Folder(), entries);
    // A record that reads well but does not fit the files it names (a
    // changed name or flag) is not obeyed either: its undo would find
    // nothing to move back, and the working folder goes with the only
    // copy of a table.
    if (unreadable.isEmpty())
        unreadable = NamingFault(database->Folder(), entries);
    if (unreadable.isEmpty())
        unreadable = StateFault(database->Folder(), entries);
    if (!unreadable.isEmpty())
        // Nothing is undone and nothing removed: the working folders may
        // hold the only copy of a table, and the record stays as evidence.
        throw DbError(DbError::Kind::Damaged,
                      QStringLiteral("Der Austauschvermerk %1 ist nicht verwendbar (%2). Die Tabellen und die "
                                     "Arbeitsordner bleiben unverändert; vorgefunden: %3. Bitte prüfen Sie die Dateien "
                                     "und entfernen Sie den Vermerk danach von Hand.")
                          .arg(QDir::toNativeSeparators(path), unreadable, WorkingFiles(database->Folder())));
    QStringList names;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Undo(*it);
        names.prepend(QFileInfo(it->target).fileName());
    }
    SyncOrThrow({database->Folder()});
    if (!QFile::remove(path))
        throw DbError(DbError::Kind::Io,
                      QStringLiteral("Der Austauschvermerk %1 kann nicht entfernt werden.").arg(QDir::toNativeSeparators(path)));
    (void)win::SyncToDisk({database->Folder()});
    return QStringLiteral("Ein unterbrochener Austausch von Dateien in %1 wurde rückgängig gemacht; die bisherigen "
                          "Dateien sind wieder in Gebrauch: %2")
        .arg(QDir::toNativeSeparators(database->Folder()), names.join(QLatin1String(", ")));
}

} // namespace db
