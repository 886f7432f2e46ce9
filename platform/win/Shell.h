#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opening links and files with the desktop's programs. Only web and mail
// links are ever opened, and nothing is run through a shell: a link comes
// from a record the user typed, and must not become a command.
namespace win {

using UrlOpener = std::function<bool(const QUrl& url)>;

// The program installs the desktop's opener at start (it needs Gui); an
// empty function restores the default, which starts xdg-open (open on
// macOS) with the URL as its one argument.
void SetUrlOpener(UrlOpener opener);
// Whether an opener is installed (false: the default).
bool HasUrlOpener();

// Opens an http, https or mailto link; an address starting with "www."
// gets "http://" in front. Anything else is refused and answers false, as
// does a failure of the opener.
bool ShellOpenLink(const QString& link);

// Opens an existing file with the program the desktop has for it (an
// exported file the user asked to see). False when the file is missing.
bool ShellOpenFile(const QString& path);

// The URL ShellOpenLink would open, or an invalid one when it refuses.
QUrl LinkUrl(const QString& link);

} // namespace win
