#pragma once

#include <QString>

#include <optional>

namespace win {

// The login name of the user running the program.
QString GetWindowsUserName();

#ifdef MIRVELO_TEST_HOOKS
// Replaces the login name until cleared with an empty name. Compiled only
// into builds with the tests (tests/support's SetTestUserName).
void SetUserNameOverride(const QString& name);
#endif

// Whether the user may administer the machine: on Linux uid 0 or a member of
// the group sudo, wheel or admin; on Windows a member of the local
// Administrators group, also through a deny-only entry of a filtered token.
// Every failure answers false.
bool IsAdministrator();

// Fixes the answer of IsAdministrator() until cleared with std::nullopt (tests).
void SetAdministratorOverride(std::optional<bool> isAdmin);

} // namespace win
