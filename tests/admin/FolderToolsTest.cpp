#include "admin/FolderTools.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(FolderTools, SpecialFoldersEndWithASeparatorAndSubFoldersAreMade)
{
    TestRoots roots;
    EXPECT_EQ(GetPersonalFolder(), roots.path(QStringLiteral("docs/")));
    EXPECT_EQ(GetAppDataFolder(), roots.path(QStringLiteral("appdata/")));
    EXPECT_EQ(GetCommonAppDataFolder(), roots.path(QStringLiteral("common/")));

    EXPECT_TRUE(ForcePersonalSubFolder(QStringLiteral("Tovarek\\Mirvelo\\DB")));
    EXPECT_TRUE(QFileInfo(roots.path(QStringLiteral("docs/Tovarek/Mirvelo/DB"))).isDir());
    EXPECT_TRUE(ForceAppDataSubFolder(QStringLiteral("/a/b")));
    EXPECT_TRUE(ForceCommonAppDataSubFolder(QStringLiteral("c")));
    EXPECT_TRUE(QFileInfo(roots.path(QStringLiteral("common/c"))).isDir());

    WriteTestFile(roots.path(QStringLiteral("docs/datei")), "x");
    EXPECT_FALSE(ForcePersonalSubFolder(QStringLiteral("datei/unter")));
    EXPECT_FALSE(ForceFolder(QString()));
}
