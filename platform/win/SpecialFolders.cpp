/*
 * Maps each Folder to a path, taking its environment variable first and the platform's own
 * location otherwise. Nothing is cached, so a changed variable counts from the next call.
 */
#include "platform/win/SpecialFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace win {
namespace {

// A variable set to the empty text counts as unset.
QString fromEnv(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString() : QDir::cleanPath(value);
}

QString fallback(Folder which)
{
    switch (which) {
    case Folder::Documents: {
        QString p = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return p.isEmpty() ? QDir::homePath() : p;
    }
    case Folder::AppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case Folder::CommonAppData: {
#ifdef Q_OS_WIN
        // The list starts with the user's own folder, so the second entry is taken; without one
        // the result is empty.
        return QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).value(1);
#else
        return QStringLiteral("/etc");
#endif
    }
    case Folder::Windows:
        // Asks for the user's configuration folder directly, so moving AppData by its variable
        // does not move this one.
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/Tovarek/Windows");
    case Folder::Temp:
        return QDir::tempPath();
    case Folder::Runtime: {
        QString p = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        return p.isEmpty() ? QDir::tempPath() : p;
    }
    }
    return QString();
}

const char* envName(Folder which)
{
    switch (which) {
    case Folder::Documents: return "MIRVELO_DOCUMENTS_DIR";
    case Folder::AppData: return "MIRVELO_APPDATA_DIR";
    case Folder::CommonAppData: return "MIRVELO_COMMON_APPDATA_DIR";
    case Folder::Windows: return "MIRVELO_WINDOWS_DIR";
    case Folder::Temp: return "MIRVELO_TEMP_DIR";
    case Folder::Runtime: return "MIRVELO_RUNTIME_DIR";
    }
    return "";
}

} // namespace

QString SpecialFolder(Folder which)
{
    const QString overridden = fromEnv(envName(which));
    return overridden.isEmpty() ? QDir::cleanPath(fallback(which)) : overridden;
}

// Missing parent folders are created too, and a folder that already exists counts as success.
QString EnsureSpecialFolder(Folder which)
{
    const QString path = SpecialFolder(which);
    return QDir().mkpath(path) ? path : QString();
}

} // namespace win
