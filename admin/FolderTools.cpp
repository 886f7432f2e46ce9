/*
 * Resolves the special folders and creates folders below them, using "/" as separator. Each
 * sub-folder function takes its base from the matching getter and passes it through forceBelow,
 * which joins the paths and leaves the creation to ForceFolder.
 */
#include "admin/FolderTools.h"

#include <QDir>
#include <QFileInfo>

#include "platform/win/SpecialFolders.h"

namespace {

// An empty name stays empty; a separator added to it would turn it into the root folder.
QString withSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// Leading separators are dropped because base brings its own: "C:/Docs/" and "\Mail\Alt" give
// "C:/Docs/Mail/Alt".
QString joined(const QString& base, const QString& subPath)
{
    QString sub = subPath;
    sub.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (sub.startsWith(QLatin1Char('/')))
        sub.remove(0, 1);
    return base + sub;
}

bool forceBelow(const QString& base, const QString& subPath)
{
    const QString path = joined(base, subPath);
    if (path.size() < 2)
        return false;
    return ForceFolder(path);
}

} // namespace

QString GetPersonalFolder()
{
    return withSeparator(win::SpecialFolder(win::Folder::Documents));
}

QString GetAppDataFolder()
{
    return withSeparator(win::SpecialFolder(win::Folder::AppData));
}

QString GetCommonAppDataFolder()
{
    const QString common = win::SpecialFolder(win::Folder::CommonAppData);
    // Without a common folder the user's own one is used.
    return withSeparator(common.isEmpty() ? win::SpecialFolder(win::Folder::AppData) : common);
}

bool ForcePersonalSubFolder(const QString& subPath)
{
    return forceBelow(GetPersonalFolder(), subPath);
}

bool ForceAppDataSubFolder(const QString& subPath)
{
    return forceBelow(GetAppDataFolder(), subPath);
}

bool ForceCommonAppDataSubFolder(const QString& subPath)
{
    return forceBelow(GetCommonAppDataFolder(), subPath);
}

bool ForceFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}
