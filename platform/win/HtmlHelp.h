#pragma once

#include <QString>

// The help viewer. A help file keeps its name ("MVHelp.chm"); its pages
// are HTML files in a folder of the same name beside it ("MVHelp/"):
// "<context>.htm" (or ".html") per topic, "index.htm" the index and
// "toc.htm" the contents. Without that folder the help file itself is
// handed to the desktop's viewer. A request that finds nothing to show
// answers false and does nothing else.
namespace win {

enum HelpCommand : int {
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_HELP_CONTEXT = 15,
    HH_CLOSE_ALL = 18,
};

// The page a request would open (empty when there is none).
QString HelpPage(const QString& helpFile, int command, int data);
// Opens it; HH_CLOSE_ALL has nothing to close (the pages open in the
// desktop's browser) and answers true.
bool HtmlHelp(const QString& helpFile, int command, int data);
// Whether any help for the file is installed.
bool HelpInstalled(const QString& helpFile);

} // namespace win
