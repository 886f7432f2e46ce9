#pragma once

#include <QString>

#include <optional>

namespace win {

// The login name of the user running the program. MIRVELO_USER_NAME, when
// set, takes its place (tests, and a portable install under a shared login).
QString GetWindowsUserName();

// Whether the user may administer the machine: on Linux uid 0 or a member of
// the group sudo, wheel or admin; on Windows a member of the local
// Administrators group, also through a deny-only entry of a filtered token.
// Every failure answers false.
bool IsAdministrator();

// Fixes the answer of IsAdministrator() until cleared with std::nullopt (tests).
void SetAdministratorOverride(std::optional<bool> isAdmin);

} // namespace win
