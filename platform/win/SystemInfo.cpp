#include "platform/win/SystemInfo.h"

#include <QOperatingSystemVersion>

namespace win {
namespace {
std::optional<int> g_override;
}

int GetWindowsVersion()
{
    if (g_override)
        return *g_override;
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (os.type() == QOperatingSystemVersion::Windows)
        return MakeVersion(os.majorVersion(), os.minorVersion());
    return MakeVersion(10, 0);
}

void SetWindowsVersionOverride(std::optional<int> version)
{
    g_override = version;
}

} // namespace win
