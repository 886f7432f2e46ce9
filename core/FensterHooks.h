#pragma once

#include <functional>

// Windows that the overview pages open by a link or a command but that
// belong to other parts of the program. The main window installs an opener
// per window at start; while one is empty the link does nothing and its
// command stays disabled.
enum class TFensterHook {
    Termine,          // appointment window (selects TerminVerwaltung.GotoNr)
    Aufgaben,         // task window (TaskVerwaltung.GotoNr)
    Notizen,          // note window (NoteVerwaltung.GotoNr)
    TerminViewer,     // viewers of a further database (…ViewerVerwaltung)
    AufgabenViewer,
    NotizViewer,
    AdressViewer,
    Protokoll,        // log viewer
    Optionen,         // options dialog; the argument is its page
    Datensicherung,   // backup
    MultiDBA,         // multi-database set-up
    Ereignisse,       // event-overview set-up
    Jahresuebersicht, // year-overview set-up
    Anzahl
};

using FensterOpener = std::function<void(int argument)>;

void SetFensterHook(TFensterHook fenster, FensterOpener opener);
bool HasFensterHook(TFensterHook fenster);
// Runs the opener; false when none is installed.
bool OpenFensterHook(TFensterHook fenster, int argument = 0);
// Removes every opener (tests, end of the program).
void ClearFensterHooks();
