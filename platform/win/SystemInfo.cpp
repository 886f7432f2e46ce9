/*
 * Packs the running system's version into one int, so 6.1 gives 0x00010006 and 10.0 gives 10.
 */
#include "platform/win/SystemInfo.h"

#include <QOperatingSystemVersion>

namespace win {

int GetWindowsVersion()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (os.type() == QOperatingSystemVersion::Windows)
        return MakeVersion(os.majorVersion(), os.minorVersion());
    return MakeVersion(10, 0);
}

} // namespace win
