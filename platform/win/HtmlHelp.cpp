/*
 * Turns a help file name and a command into a page on the disk and opens it through ShellOpenFile.
 * A folder of pages beside the help file takes precedence; the help file itself is used only when
 * there is no such folder. Closing succeeds without any lookup.
 */
#include "platform/win/HtmlHelp.h"

#include <QDir>
#include <QFileInfo>

#include "platform/win/Shell.h"

namespace win {
namespace {

QString pagesFolder(const QString& helpFile)
{
    const QFileInfo info(helpFile);
    // Only the last suffix is dropped: help.v2.chm gives the folder help.v2 beside it.
    return info.dir().filePath(info.completeBaseName());
}

QString firstExisting(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace

QString HelpPage(const QString& helpFile, int command, int data)
{
    if (helpFile.isEmpty())
        return {};
    const QString folder = pagesFolder(helpFile);
    if (QFileInfo(folder).isDir()) {
        switch (command) {
        case HH_HELP_CONTEXT:
            return firstExisting(folder, {QStringLiteral("%1.htm").arg(data), QStringLiteral("%1.html").arg(data)});
        case HH_DISPLAY_TOC:
            return firstExisting(folder, {QStringLiteral("toc.htm"), QStringLiteral("toc.html"),
                                          QStringLiteral("index.htm"), QStringLiteral("index.html")});
        case HH_DISPLAY_INDEX:
            return firstExisting(folder, {QStringLiteral("index.htm"), QStringLiteral("index.html")});
        default:
            return {};
        }
    }
    // Reached only without a pages folder; a page missing from an existing folder gives the empty
    // text, not the help file.
    if (command != HH_CLOSE_ALL && QFileInfo(helpFile).isFile())
        return helpFile;
    return {};
}

bool HtmlHelp(const QString& helpFile, int command, int data)
{
    if (command == HH_CLOSE_ALL)
        return true;
    const QString page = HelpPage(helpFile, command, data);
    return !page.isEmpty() && ShellOpenFile(page);
}

bool HelpInstalled(const QString& helpFile)
{
    // True does not promise a page: HelpPage may still find none in the folder for a given
    // command.
    return !helpFile.isEmpty() && (QFileInfo(pagesFolder(helpFile)).isDir() || QFileInfo(helpFile).isFile());
}

} // namespace win
