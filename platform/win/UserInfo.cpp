/*
 * Tells which user runs the program and whether that user belongs to an administrators' group.
 * Both answers come from the system at each call unless an override held in this file's globals is
 * set.
 */
#include "platform/win/UserInfo.h"

#include <vector>

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace win {
namespace {
// Empty means ask the system; a stored false is an answer as well and hides real rights.
std::optional<bool> g_adminOverride;
#ifdef MIRVELO_TEST_HOOKS
QString g_userOverride;
#endif
}

QString GetWindowsUserName()
{
#ifdef MIRVELO_TEST_HOOKS
    if (!g_userOverride.isEmpty())
        return g_userOverride;
#endif
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERNAME");
#else
    // The account of the effective user id comes first; the environment is asked when that id has
    // no entry.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
#endif
}

bool IsAdministrator()
{
    if (g_adminOverride)
        return *g_adminOverride;
#ifdef Q_OS_WIN
    // The token's group list, not CheckTokenMembership: a deny-only entry of
    // a filtered token counts too.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    // This first call has no buffer and just reports the size needed.
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    bool admin = false;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (size > 0 && GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)
        && AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                    &admins)) {
        const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
        for (DWORD i = 0; i < groups->GroupCount && !admin; ++i)
            admin = EqualSid(groups->Groups[i].Sid, admins);
        FreeSid(admins);
    }
    CloseHandle(token);
    return admin;
#else
    if (geteuid() == 0)
        return true;
    // With a size of 0 getgroups stores nothing and returns the number of groups.
    const int count = getgroups(0, nullptr);
    if (count < 0)
        return false;
    std::vector<gid_t> groups(size_t(count) + 1);
    const int got = getgroups(count, groups.data());
    if (got < 0)
        return false;
    groups.resize(size_t(got));
    // The system may leave the effective group out of the list, so it is added by hand.
    groups.push_back(getegid());
    for (const char* name : {"sudo", "wheel", "admin"}) {
        // A group name unknown here is skipped. The result is compared before the next lookup,
        // which may overwrite it.
        const group* g = getgrnam(name);
        if (!g)
            continue;
        for (gid_t gid : groups) {
            if (gid == g->gr_gid)
                return true;
        }
    }
    return false;
#endif
}

void SetAdministratorOverride(std::optional<bool> isAdmin)
{
    g_adminOverride = isAdmin;
}

#ifdef MIRVELO_TEST_HOOKS
void SetUserNameOverride(const QString& name)
{
    g_userOverride = name;
}
#endif

} // namespace win
