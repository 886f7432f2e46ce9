/*
 * Looks up files in a folder without regard to upper and lower case, and expects a plain "no" for
 * a missing file, a missing folder or an empty folder name.
 */
#include "platform/win/FileNames.h"

#include <QDir>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(FileNames, FindsAFileWhateverTheCaseOfItsName)
{
    TestRoots roots;
    const QString folder = roots.dataDir();
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteTestFile(folder + QStringLiteral("/KRDATEN.DB"), "x");
    // The result carries the name as it is on disk, not as it was asked for, so it also opens
    // where case matters.
    EXPECT_EQ(win::FindFileNoCase(folder, QStringLiteral("KRDaten.db")), folder + QStringLiteral("/KRDATEN.DB"));
    EXPECT_TRUE(win::FileExistsNoCase(folder, QStringLiteral("krdaten.db")));
    EXPECT_FALSE(win::FileExistsNoCase(folder, QStringLiteral("MVTermin.db")));
    EXPECT_FALSE(win::FileExistsNoCase(folder + QStringLiteral("/fehlt"), QStringLiteral("KRDaten.db")));
    EXPECT_FALSE(win::FileExistsNoCase(QString(), QStringLiteral("KRDaten.db")));
}
