#pragma once

#include <QString>

// The folders the program asks the system for. Each can be moved by an
// environment variable, so tests and portable installs never touch the
// user's real files:
//   MIRVELO_DOCUMENTS_DIR      the user's documents folder
//   MIRVELO_APPDATA_DIR        per-user application data (user registry scope)
//   MIRVELO_COMMON_APPDATA_DIR per-machine application data (machine scope)
//   MIRVELO_WINDOWS_DIR        the folder a bare INI file name resolves to
//   MIRVELO_TEMP_DIR           the temporary folder
//   MIRVELO_RUNTIME_DIR        where the local sockets of window classes live
namespace win {

enum class Folder { Documents, AppData, CommonAppData, Windows, Temp, Runtime };

// Absolute path without a trailing separator. The folder is not created.
QString SpecialFolder(Folder which);

// Same as SpecialFolder, but creates the folder when missing; returns the
// empty text when it cannot be created.
QString EnsureSpecialFolder(Folder which);

} // namespace win
