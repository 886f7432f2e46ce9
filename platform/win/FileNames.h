#pragma once

#include <QString>

// File names compare without regard to letter case, as on Windows: a data
// folder written on Windows may hold "KRDATEN.DB" where the program asks for
// "KRDaten.db".
namespace win {

// The full path of the file of that name in the folder, whatever the case of
// its letters; the empty text when there is none (or the folder is missing).
QString FindFileNoCase(const QString& folder, const QString& name);
bool FileExistsNoCase(const QString& folder, const QString& name);

} // namespace win
