#pragma once

#include <QString>

// The user's special folders, each with a trailing separator, and the
// creation of sub-folders below them.

QString GetPersonalFolder();      // documents
QString GetAppDataFolder();       // the user's application data
QString GetCommonAppDataFolder(); // application data of all users

// Create the sub-path with all missing parents below the folder; true when
// the folder exists afterwards. False when the combined path is shorter
// than 2 characters or the creation fails.
bool ForcePersonalSubFolder(const QString& subPath);
bool ForceAppDataSubFolder(const QString& subPath);
bool ForceCommonAppDataSubFolder(const QString& subPath);

// Creates a folder with all missing parents; true when it exists afterwards.
bool ForceFolder(const QString& path);
