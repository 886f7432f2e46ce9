#include "core/WartungsOrdner.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "core/ListenU.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

QString ReOrgTempFolder(const QString& dataFolder) { return QDir::cleanPath(dataFolder + QStringLiteral("/KRDBTemp")); }
QString ReOrgBackupFolder(const QString& dataFolder) { return QDir::cleanPath(dataFolder + QStringLiteral("/KRDBBackup")); }
QString RestoreTempFolder(const QString& dataFolder) { return QDir::cleanPath(dataFolder + QStringLiteral("/KRDBRestore")); }

bool WartungNachAbbruch(const QString& dataFolder)
{
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return true;
    try {
        const QString bericht = db::Database::RecoverReplace(dataFolder);
        if (!bericht.isEmpty())
            AddProtokollEntry(bericht, true);
    } catch (const db::DbError& e) {
        AddProtokollEntry(QStringLiteral("Ein unterbrochener Austausch von Dateien in %1 konnte nicht rückgängig gemacht "
                                         "werden: %2")
                              .arg(QDir::toNativeSeparators(dataFolder), e.text()),
                          true);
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
            if (QFileInfo(ordner).isDir() && QDir(ordner).removeRecursively())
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
