#pragma once

class TKR1F;

// Windows that the overview's links and commands open: the main window's
// own commands and the windows of other parts, called directly (the
// overview page is part of the main window).
enum class TFenster {
    Termine,          // appointment window (selects TerminVerwaltung.GotoNr)
    Aufgaben,         // task window (TaskVerwaltung.GotoNr)
    Notizen,          // note window (NoteVerwaltung.GotoNr)
    TerminViewer,     // viewers of a further database (…ViewerVerwaltung)
    AufgabenViewer,
    NotizViewer,
    AdressViewer,
    Protokoll,        // log viewer
    Optionen,         // options dialog; the argument is its page
    Datensicherung,   // backup, as its menu item runs it (not while disabled)
    MultiDBA,         // multi-database set-up
    Ereignisse,       // event-overview set-up
    Jahresuebersicht, // year-overview set-up
};

void OeffneFenster(TKR1F& main, TFenster fenster, int argument = 0);
