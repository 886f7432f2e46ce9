#pragma once

#include <QString>

#include <functional>

class QWidget;

// The data folder at start: checking a known folder, choosing and making the
// default folder on a first start, and making sure the folder exists before
// any table is opened. Each step works on DBPath (and NetDir, LocalIni) and
// says whether the start may go on.

enum class TStartSchritt { Weiter, Beenden };

struct TStartKontext {
    QWidget* Owner = nullptr;
    int WinVersion = 0;                 // as GetWindowsVersion gives it
    std::function<bool()> IsAdmin;      // asked again where the choice depends on it
    std::function<void()> SetHelpFile;  // the folder-choice dialog may offer help
    std::function<void()> HideOwner;    // quitting the choice hides the window first
};

// The sub-path of every default data folder below its base folder.
QString StandardDatenUnterordner(); // "Tovarek/Mirvelo/DB"

// "OS:  Windows 7" and its kin for the versions the log names; the text
// as passed in for any other version.
void WindowsVersionText(int version, QString& text);

// The address that closes the "database not found" message.
QString SupportKontakt();

// A folder holds a Mirvelo database when it has the address table.
bool IstMirveloDatenordner(const QString& folder);

// A known DBPath whose folder or address table is missing: the "010"
// question (reset, quit, correct the path, or go on).
TStartSchritt PruefeBekanntenDatenordner(const TStartKontext& kontext);

// An empty DBPath: the default data folder, created when missing (with the
// folder choice for users without administrator rights on old systems).
TStartSchritt SetzeStandardDatenordner(const TStartKontext& kontext);

// Makes DBPath when it does not exist; a folder that cannot be made ends
// the start with a message instead of leaving the tables nowhere to go.
TStartSchritt ErstelleDatenordner();
