/*
 * Checks that the user name and the administrator flag follow a test override while one is set,
 * and that clearing the name brings the system login back.
 */
#include "platform/win/UserInfo.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

TEST(UserInfo, UserNameComesFromTheSystemUnlessATestSetsIt)
{
    SetTestUserName({});
    const QString login = win::GetWindowsUserName();
    EXPECT_FALSE(login.isEmpty());
    SetTestUserName(QStringLiteral("Jürgen Müller"));
    EXPECT_EQ(win::GetWindowsUserName(), QStringLiteral("Jürgen Müller"));
    SetTestUserName({});
    EXPECT_EQ(win::GetWindowsUserName(), login);
    // The environment no longer names the user.
    qputenv("MIRVELO_USER_NAME", "jemand");
    EXPECT_EQ(win::GetWindowsUserName(), login);
    qunsetenv("MIRVELO_USER_NAME");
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
    // std::nullopt removes the override from this process-wide setting; false would instead keep
    // forcing "not an administrator" in later tests.
    win::SetAdministratorOverride(std::nullopt);
}
