/*
 * Tries the name as given first and reads the folder's entries only when that finds no file.
 */
#include "platform/win/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace win {

QString FindFileNoCase(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    if (!dir.exists())
        return {};
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Where several entries differ from the name only in case, the first in the order of the
    // listing is taken.
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

bool FileExistsNoCase(const QString& folder, const QString& name)
{
    return !FindFileNoCase(folder, name).isEmpty();
}

} // namespace win
