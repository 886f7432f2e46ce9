#include "core/WartungsOrdner.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "core/ListenU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/win/FileCopy.h"

QString ReOrgTempFolder(const QString& dataFolder)
{
    return QDir::cleanPath(dataFolder + u'/' + db::Database::RebuildFolderName());
}
QString ReOrgBackupFolder(const QString& dataFolder) { return QDir::cleanPath(dataFolder + QStringLiteral("/KRDBBackup")); }
QString RestoreTempFolder(const QString& dataFolder)
{
    return QDir::cleanPath(dataFolder + u'/' + db::Database::RestoreFolderName());
}

bool EntferneArbeitsordner(const QString& ordner)
{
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
    return false;
}

bool WartungNachAbbruch(const QString& dataFolder, QString* grund)
{
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return true;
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
        const auto unlock = qScopeGuard([&] { database->UnlockMaintenance(); });
        QStringList entfernt;
        for (const QString& ordner : {ReOrgTempFolder(dataFolder), RestoreTempFolder(dataFolder),
                                      RestoreTempFolder(dataFolder) + QStringLiteral("-alt")})
            if ((QFileInfo(ordner).isDir() || QFileInfo(ordner).isSymLink()) && EntferneArbeitsordner(ordner))
                entfernt << QDir::toNativeSeparators(ordner);
        if (!entfernt.isEmpty())
            AddProtokollEntry(QStringLiteral("Arbeitsdateien einer abgebrochenen Wartung entfernt: ") + entfernt.join(u' '),
                              true);
    } catch (const db::DbError&) {
        // Locked (another program is at work) or a read-only folder: the
        // working files wait for the next start.
    }
    return true;
}
