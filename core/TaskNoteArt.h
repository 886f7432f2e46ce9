#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "core/Globals.h"
#include "core/ModulEingabe.h"
#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/ModulListe.h"

class QComboBox;
class TKRTermin;
namespace db {
class Query;
}

// What tells the task window from the note window (and the task and note
// viewers): one table of differences per kind, read by the one window
// implementation.

using TTaskNoteEditArt = TEingabefeldArt;

struct TTaskNoteEdit {
    QString Feld;     // bound field; empty for the invisible series controls
    TTaskNoteEditArt Art = TTaskNoteEditArt::Combo;
    QString Caption;  // label text of the design
    int Datumwahl = 0; // date picker 1 or 2 beside a date field
};

struct TTaskNoteSpalte {
    QString Feld;
    QString Titel;
    int Breite = 80;
    bool Zentriert = false;
};

// A pick list of the window: its field, file, list number (for the list
// editor), the name it is saved under and its menu item and button.
struct TTaskNoteAuswahl {
    QString Feld;
    QString Datei;
    int Nr = 0;
    QString Name;
    QString Menue;
    QString Knopf;
    QStringList* Liste = nullptr;
};

// The pick lists of the task and note windows, kept for the whole run.
extern QStringList TaskTextListe, TaskKategorieListe, TaskStatusListe, TaskZusatz1Liste, TaskZusatz2Liste,
    TaskZusatz3Liste;
extern QStringList NoteTextListe, NoteKategorieListe, NoteStatusListe, NoteZusatz1Liste, NoteZusatz2Liste,
    NoteZusatz3Liste;

struct TTaskNoteArt {
    int Kind = 2;             // 2 tasks, 3 notes (as the admin dialog hooks count)
    QString FormName;         // "TTaskF" / "TNoteF"
    QString Marke;            // caption brand
    QString TextFeld;         // the required text field ("Aufgabe" / "Notiz")
    QString Einzahl, Mehrzahl;
    int EditCount = 0;        // 16 / 11
    std::vector<TTaskNoteEdit> Edits; // index 1..EditCount (0 unused)
    std::vector<TTaskNoteSpalte> Spalten;
    int ModalStatus = 400;
    // Fehlercode numbers of the window's record commands.
    int CodeSchreiben = 11020, CodeInsert = 11140, CodeEdit = 11150, CodePost = 11155, CodeDelete = 11170,
        CodeCancel = 11175, CodeNavigator = 11035;

    // The task number or the note number of a Fehlercode.
    int Code(int task, int note) const { return Kind == 2 ? task : note; }

    QString Tabelle;          // "mvtask.db" / "mvnote.db"
    QString Verwaltungstitel; // "[Lumerix - Aufgabenverwaltung]"
    QString IndexDatei;       // "TaskIndex.dat"
    std::vector<TTaskNoteAuswahl> Auswahllisten; // in menu order
    QString StatusFeld;       // "AStatus" / "NStatus": "Erledigt" rows struck out
    QStringList GetrimmteFelder; // filter fields compared without blanks
    bool AbgelaufeneLoeschen = false; // "Alle abgelaufenen Aufgaben löschen"

    TModulListenArt Liste;
    TSortierungTermin* Sortierung = nullptr;
    QStringList* Felder = nullptr;      // captions
    QStringList* IndexFelder = nullptr; // sortable fields
    TGridFelder* GridFelder = nullptr;
    TTerminVerwaltung* Verwaltung = nullptr;
    IModulFenster** Fenster = nullptr;
    bool *EventsOn = nullptr, *ReorgRunning = nullptr, *PostByUser = nullptr, *FirstPostPending = nullptr,
         *ChangeEventsOn = nullptr, *CancelRefreshOn = nullptr;

    // The record query of the data module and its print copy.
    db::Query& Query(TKRTermin& modul) const;
    db::Query& Print(TKRTermin& modul) const;
    // The data module's Open...Query (whole table, input order).
    void OpenQuery(TKRTermin& modul) const;

    bool TestExclusive(TKRTermin& modul) const;
    // The settings file (MVTaskCfg.ini / MVNoteCfg.ini); the design layout
    // is what a missing or damaged file gives.
    void ReadCfg(const QString& ordner, const TGridFelder& entwurf) const;
    [[nodiscard]] bool WriteCfg(const QString& ordner, QString* fehler) const;
    TModulOptionen& Optionen() const;
    void BuildIndexFelder() const;
    void FillFilterCombo(QComboBox* box) const;

    // Caption of a field from the window's caption list.
    QString Caption(const QString& feld) const;
    // The quick-filter field of a caption: date fields filter on their
    // shadow text column.
    TModulFilterFeld FilterFeld(const QString& caption) const;
};

// The quick-filter field of a caption in a task or note caption list; the
// fields of getrimmt compare their trimmed value ("**" reduced).
TModulFilterFeld TaskNoteFilterFeld(const QString& caption, const QStringList& felder, const TModulListenArt& liste,
                                    const QStringList& getrimmt = {});

const TTaskNoteArt& TaskArt();
const TTaskNoteArt& NoteArt();
