#pragma once

#include <QString>

#include <functional>

class QWidget;
struct TTerminVerwaltung;

// What a module window (appointments, tasks, notes) hands the shared
// reorganisation command: its texts and the steps only the window can do.
struct TModulReorganisation {
    QWidget* Fenster = nullptr;
    int Kind = 1;              // as ModulDialoge.Reorganisation counts: 1 appointments, 2 tasks, 3 notes
    QString Marke;             // program name in the backup recommendation
    QString Bestaetigung;      // "Die Reorganisation der ...-Datenbank wird jetzt durchgeführt. ..."
    QString Erfolg;            // "Die Reorganisation der ...daten wurde erfolgreich durchgeführt."
    int Fehlercode = 5340;
    TTerminVerwaltung* Verwaltung = nullptr; // its BackupAusModul asks the main window for a backup

    // Posts a pending edit, lifts the quick filter, shows input order and
    // flushes the table; false ends the command.
    std::function<bool()> Vorbereiten;
    std::function<bool()> ExklusivOeffnen;
    std::function<void()> ExklusivSchliessen;
    std::function<void()> AlleZeigen;     // every record in input order
    std::function<void(bool)> Sperren;    // true: nothing of the window usable; false: back as before
    std::function<void()> Speichern;      // flushes the table
    std::function<void()> Wiederherstellen; // query open, sort back, first record, control states
};

// Runs the reorganisation through ModulDialoge.Reorganisation with the
// backup question, the confirmation and the result message; the window is
// given back whatever happened. True when the user chose a backup first:
// the window then closes so that the main window runs it.
bool ModulReorganisieren(const TModulReorganisation& r);
