#pragma once

// The system version as the program's decisions read it: the major version
// in the low 16 bits, the minor version in the high 16 bits. Windows
// reports its own; every other system counts as a current Windows (10.0),
// so the program takes its modern paths (data folder below the documents).
namespace win {

int GetWindowsVersion();
inline int MajorVersion(int version) { return version & 0xFFFF; }
inline int MinorVersion(int version) { return (version >> 16) & 0xFFFF; }
inline int MakeVersion(int major, int minor) { return (major & 0xFFFF) | ((minor & 0xFFFF) << 16); }

} // namespace win
