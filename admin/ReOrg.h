#pragma once

#include <QString>

#include <functional>

#include "core/TabellenSpalten.h"
#include "core/WartungsOrdner.h"

// Rebuilding one of the four main tables: every record is copied into a
// fresh table (numbers given anew, date and time shadows computed again),
// the copy is checked and only then put in place of the old file. The old
// table is never dropped first: until the final rename it stays as it was,
// and any failure on the way leaves it untouched.


struct TReOrgOptionen {
    bool Backup = false; // copy the old table into KRDBBackup first
    // total, done, text; called once per record.
    std::function<void(int total, int done, const QString& text)> Fortschritt;
};

struct TReOrgErgebnis {
    bool Success = false;
    int Kopiert = 0;   // records written into the new table
    int Gesamt = 0;    // records of the old table
    int Fehlercode = 0;
    QString Meldung;   // the coded message of a failure, empty on success
    QString Ursache;   // the engine's reason, for the log
};

// Rebuilds the table in folder. The caller has closed every dataset of
// this process on the table; another program is kept out by the table's
// exclusive lock for the swap. Shows nothing.
TReOrgErgebnis ReOrgTabelle(const QString& folder, TTabelle tabelle, const TReOrgOptionen& optionen = {});

// The rebuild of the running database's table through its data module:
// the module's bulk flags are set, its queries closed and reopened
// afterwards, the exclusive table (held by the caller) given up for the
// swap and taken again, progress shown in ProgressF and a failure shown
// as an error box. Success is only ever set to true.
void ReOrgKRDatabase(bool& Success);
void ReOrgTerminDatabase(bool& Success);
void ReOrgTaskDatabase(bool& Success);
void ReOrgNoteDatabase(bool& Success);
