#pragma once

#include <QString>

#include "platform/win/FileCopy.h"

class TKR1F;

// The options of a backup's or a restore's copy: before a file is replaced
// the user is asked, with "Ja, alle" for the rest of the copy; with a
// title, a progress window of that title with "Abbrechen" follows the copy.
win::CopyOptions KopierOptionen(const QString& titel = {});

// The main window's commands around the data folder: backup, restore and
// the address reorganisation, the switch to a registered database, the
// list of registered databases, and the reorganisation hook of the module
// windows.
void BuildDatenbankBefehle(TKR1F& mainForm);
void InstallReorganisation();

// Closes every dataset of the program, before files of the data folder are
// copied or the folder changes. Never reports.
void CloseAllDatasets();

// Whether the program cannot create a table in the folder: a probe table
// under a name no other program uses is created and dropped again.
bool IsDBFolderReadOnly(const QString& folder);

// The settings dialog on the given page; afterwards the window applies
// the hint, timer and page settings.
void ShowOptionDialog(TKR1F& mainForm, int page);

// The switch to a registered database folder (menus "Datenbank verwenden").
void SwitchToRegDB(TKR1F& mainForm, const QString& folder);
