/*
 * Follows a help call from the help file and topic to the page that gets opened, in three stages:
 * nothing installed, the .chm file alone, and a folder of pages beside it. The stages build on
 * each other in the same temporary folder.
 */
#include "platform/win/HtmlHelp.h"

#include <QDir>

#include <gtest/gtest.h>

#include "platform/win/Shell.h"
#include "tests/support/TestSupport.h"

TEST(HtmlHelp, PagesByContextIndexAndContents)
{
    TestRoots roots;
    const QString prog = roots.path(QStringLiteral("prog"));
    const QString chm = prog + QStringLiteral("/MVHelp.chm");
    QStringList opened;
    // Records the paths instead of opening them. The opener outlives this call and refers to a
    // local list, so it is reset at the end of the test.
    win::SetUrlOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });

    // Nothing installed: nothing opens, and the caller is told.
    EXPECT_FALSE(win::HelpInstalled(chm));
    EXPECT_FALSE(win::HtmlHelp(chm, win::HH_HELP_CONTEXT, 879));
    EXPECT_FALSE(win::HtmlHelp(chm, win::HH_DISPLAY_INDEX, 0));
    // Closing succeeds even without a help file, as there is nothing to find.
    EXPECT_TRUE(win::HtmlHelp(chm, win::HH_CLOSE_ALL, 0));
    EXPECT_TRUE(opened.isEmpty());

    // The help file alone opens whole, whatever the topic.
    QDir().mkpath(prog);
    WriteTestFile(chm, "chm");
    EXPECT_TRUE(win::HtmlHelp(chm, win::HH_HELP_CONTEXT, 879));
    EXPECT_EQ(opened.value(0), chm);

    // Pages beside it open by topic.
    QDir().mkpath(prog + QStringLiteral("/MVHelp"));
    WriteTestFile(prog + QStringLiteral("/MVHelp/879.htm"), "<p>neu</p>");
    WriteTestFile(prog + QStringLiteral("/MVHelp/index.html"), "<p>index</p>");
    EXPECT_EQ(win::HelpPage(chm, win::HH_HELP_CONTEXT, 879), prog + QStringLiteral("/MVHelp/879.htm"));
    EXPECT_EQ(win::HelpPage(chm, win::HH_DISPLAY_INDEX, 0), prog + QStringLiteral("/MVHelp/index.html"));
    EXPECT_EQ(win::HelpPage(chm, win::HH_DISPLAY_TOC, 0), prog + QStringLiteral("/MVHelp/index.html"));
    // Once the folder of pages exists, a topic without a page fails; neither the index nor the
    // whole help file steps in.
    EXPECT_TRUE(win::HelpPage(chm, win::HH_HELP_CONTEXT, 1870).isEmpty());
    EXPECT_FALSE(win::HtmlHelp(chm, win::HH_HELP_CONTEXT, 1870));
    win::SetUrlOpener({});
}
