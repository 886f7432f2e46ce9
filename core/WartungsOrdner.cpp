/*
 * Names the working folders of rebuild and restore and clears up what an interrupted run left in
 * them. WartungNachAbbruch first has the database undo a half-done swap of files, and after that
 * removes the working folders under the maintenance lock. EntferneArbeitsordner does each removal,
 * but asks ArbeitsordnerHaeltAltdateien beforehand whether a folder still holds an old file that
 * the data folder lacks. EntferneOrdnerWennLeer stands apart and clears a folder that holds
 * nothing but the engine's own files.
 */
#include "core/WartungsOrdner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "core/ListenU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/win/FileCopy.h"
#include "platform/win/FileNames.h"

// The folder name comes from the database class, so the code that fills the folder and the code
// that clears it up agree on it.
QString ReOrgTempFolder(const QString& dataFolder)
{
    return QDir::cleanPath(dataFolder + u'/' + db::Database::RebuildFolderName());
}
QString ReOrgBackupFolder(const QString& dataFolder) { return QDir::cleanPath(dataFolder + QStringLiteral("/KRDBBackup")); }
QString RestoreTempFolder(const QString& dataFolder)
{
    return QDir::cleanPath(dataFolder + u'/' + db::Database::RestoreFolderName());
}

QString ArbeitsordnerHaeltAltdateien(const QString& ordner)
{
    const QFileInfo info(ordner);
    // A link is not looked into: removing it leaves its target alone, so nothing can be lost. A
    // missing folder has nothing to keep either.
    if (info.isSymLink() || !info.isDir())
        return QString();
    // For a path without a trailing slash this is the parent, here the data folder. With a slash
    // at the end it would be the folder itself, hence the cleaned paths above.
    const QString daten = info.absolutePath();
    QStringList einzige;
    // Hidden and system files count as well, so an old file with such an attribute is not
    // overlooked. Subfolders are not searched.
    for (const QFileInfo& f : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = f.fileName();
        if (!name.endsWith(QLatin1String(".alt"), Qt::CaseInsensitive))
            continue;
        // KUNDEN.DBF.alt becomes KUNDEN.DBF, which is then looked up in the data folder without
        // regard to case. A file named just ".alt" leaves an empty name and is skipped.
        const QString eigentlich = name.chopped(4);
        if (!eigentlich.isEmpty() && !win::FileExistsNoCase(daten, eigentlich))
            einzige << QStringLiteral("%1 (%2 Bytes)").arg(QDir::toNativeSeparators(f.filePath())).arg(f.size());
    }
    if (einzige.isEmpty())
        return QString();
    return QStringLiteral("Der Arbeitsordner %1 enthält bisherige Dateien, die im Datenordner fehlen, und bleibt deshalb "
                          "erhalten: %2. Bitte prüfen Sie die Dateien und stellen Sie sie von Hand wieder her.")
        .arg(QDir::toNativeSeparators(ordner), einzige.join(QLatin1String(", ")));
}

bool EntferneArbeitsordner(const QString& ordner, QString* grund)
{
    // An old file a swap moved aside whose own is missing may be its only copy.
    if (const QString behalten = ArbeitsordnerHaeltAltdateien(ordner); !behalten.isEmpty()) {
        if (grund)
            *grund = behalten;
        return false;
    }
    // Read before the removal, as the link can no longer be asked for its target afterwards; the
    // log entry needs it.
    const QString ziel = QFileInfo(ordner).symLinkTarget();
    switch (win::RemoveFolderTree(ordner)) {
    case win::RemoveResult::LinkRemoved:
        AddProtokollEntry(QStringLiteral("Der Arbeitsordner %1 war eine Verknüpfung auf %2; nur die Verknüpfung wurde "
                                         "entfernt, ihr Ziel bleibt unverändert.")
                              .arg(QDir::toNativeSeparators(ordner), QDir::toNativeSeparators(ziel)),
                          true);
        return true;
    case win::RemoveResult::Removed:
        return true;
    case win::RemoveResult::RemovedNothing:
    case win::RemoveResult::Failed:
        break;
    }
    // Here grund stays untouched. An empty reason with a false result thus means the removal did
    // not work, not that the folder was kept on purpose.
    return false;
}

bool WartungNachAbbruch(const QString& dataFolder, QString* grund)
{
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return true;
    // The undo must come before any removal, because the working folders may hold the very files
    // it moves back. If it fails, the function returns at once and leaves them alone.
    try {
        const QString bericht = db::Database::RecoverReplace(dataFolder);
        if (!bericht.isEmpty())
            AddProtokollEntry(bericht, true);
    } catch (const db::DbError& e) {
        const QString text = QStringLiteral("Ein unterbrochener Austausch von Dateien in %1 konnte nicht rückgängig "
                                            "gemacht werden: %2")
                                 .arg(QDir::toNativeSeparators(dataFolder), e.text());
        AddProtokollEntry(text, true);
        if (grund)
            *grund = text;
        return false;
    }
    // The working folders hold nothing of value once no swap is pending;
    // another program's running rebuild or restore holds the lock.
    try {
        auto database = db::Database::ForFolder(dataFolder);
        database->LockMaintenance();
        // Set up only after the lock was obtained, so a lock held by another program is not
        // released here. It also covers the early return further down.
        const auto unlock = qScopeGuard([&] { database->UnlockMaintenance(); });
        QStringList entfernt, behalten;
        for (const QString& ordner : {ReOrgTempFolder(dataFolder), RestoreTempFolder(dataFolder),
                                      RestoreTempFolder(dataFolder) + QStringLiteral("-alt")}) {
            // isDir() follows links and is false for one whose target is gone; the second test
            // still catches such a link so that it is removed.
            if (!QFileInfo(ordner).isDir() && !QFileInfo(ordner).isSymLink())
                continue;
            QString warum;
            if (EntferneArbeitsordner(ordner, &warum))
                entfernt << QDir::toNativeSeparators(ordner);
            else if (!warum.isEmpty())
                behalten << warum;
        }
        if (!entfernt.isEmpty())
            AddProtokollEntry(QStringLiteral("Arbeitsdateien einer abgebrochenen Wartung entfernt: ") + entfernt.join(u' '),
                              true);
        if (!behalten.isEmpty()) {
            const QString text = behalten.join(QLatin1Char(' '));
            AddProtokollEntry(text, true);
            if (grund)
                *grund = text;
            return false;
        }
    } catch (const db::DbError&) {
        // Locked (another program is at work) or a read-only folder: the
        // working files wait for the next start.
    }
    return true;
}

bool EntferneOrdnerWennLeer(const QString& ordner)
{
    const QFileInfo info(ordner);
    if (info.isSymLink() || !info.isDir())
        return false;
    static const QStringList eigene{QStringLiteral("Mirvelo.lck"), QStringLiteral("Mirvelo.sdb"),
                                    QStringLiteral("Mirvelo.sdb-journal")};
    const QFileInfoList inhalt =
        QDir(ordner).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // All entries are checked before the first is deleted. One foreign file, subfolder or link
    // leaves the folder complete, including the engine's files.
    for (const QFileInfo& f : inhalt)
        if (!eigene.contains(f.fileName()) || f.isSymLink() || !f.isFile())
            return false;
    for (const QFileInfo& f : inhalt)
        QFile::remove(f.filePath());
    // rmdir() refuses a folder that is not empty, so a file that could not be deleted, or one
    // created meanwhile, gives false.
    return QDir().rmdir(ordner);
}
