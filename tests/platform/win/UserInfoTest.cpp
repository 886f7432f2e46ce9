#include "platform/win/UserInfo.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

TEST(UserInfo, UserNameComesFromTheSystemUnlessOverridden)
{
    const QByteArray saved = qgetenv("MIRVELO_USER_NAME");
    qunsetenv("MIRVELO_USER_NAME");
    EXPECT_FALSE(win::GetWindowsUserName().isEmpty());
    qputenv("MIRVELO_USER_NAME", QStringLiteral("Jürgen Müller").toUtf8());
    EXPECT_EQ(win::GetWindowsUserName(), QStringLiteral("Jürgen Müller"));
    if (saved.isEmpty())
        qunsetenv("MIRVELO_USER_NAME");
    else
        qputenv("MIRVELO_USER_NAME", saved);
}

TEST(UserInfo, AdministratorTest)
{
#ifndef Q_OS_WIN
    if (geteuid() == 0) {
        EXPECT_TRUE(win::IsAdministrator());
    }
#endif
    for (bool forced : {true, false}) {
        win::SetAdministratorOverride(forced);
        EXPECT_EQ(win::IsAdministrator(), forced);
    }
    win::SetAdministratorOverride(std::nullopt);
}
