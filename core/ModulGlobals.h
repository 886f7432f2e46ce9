#pragma once

// Settings records of the appointment, task and note windows. They belong
// to those windows, but core's settings files and field lists read and
// write them, so they live here, below every window.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

#include "core/Globals.h"

struct TTerminOptionen {
    Word Startseite = 0;
    bool UseOrigGridSettings = true;
    bool UseErinnerung = true;
    int AlarmInt = 60;   // minutes
    int Intervall = 25;  // minutes
    bool UseWave = false;
    QString WaveFile;
};
extern TTerminOptionen TerminOptionen;

// Task and note windows: only the grid switch is stored.
struct TModulOptionen {
    bool UseOrigGridSettings = true;
    bool BackupVorReorg = false;
};
extern TModulOptionen TaskOptionen;
extern TModulOptionen NoteOptionen;

struct TSortierungTermin {
    Word StartSortierung = 0;
    int Sortierung = 0; // 0 input order, 1 user sort
    QString Index;      // field names joined by ","
    bool UpSortier = true;
    bool SkipRelocate = false;
    QStringList IndexListe; // saved sort definitions
    bool SetIndexFirst = true;
    bool SetSortierungImSuchfilter = true;
    bool IndexDialogOK = false;
};
extern TSortierungTermin SortierungTermin;
extern TSortierungTermin SortierungTask;
extern TSortierungTermin SortierungNote;

// List-print choices of the three windows.
struct TTerminDruck {
    bool DruckOK = false;
    Word Zeitraum = 0; // 0 as the window shows, 1 a date range
    QDateTime VonDatum;
    QDateTime BisDatum;
    bool DruckVorschau = true;
    Word TerminAusgabe = 0; // 0 standard report, 1 designed report
    QString Fontname = QStringLiteral("Arial");
    FontStyles Fontstyle;
    int Fontsize = 10;
    TColor Fontcolor = 0;
    int Kopien = 1;
    Word Sortierfolge = 0;
};
extern TTerminDruck TerminDruck;

struct TTaskDruck {
    bool DruckOK = false;
    Word Zeitraum = 0;
    QDateTime VonDatum;
    QDateTime BisDatum;
    bool DruckVorschau = true;
    Word TaskAusgabe = 0;
    bool OhneDatum = false;
    QString Fontname = QStringLiteral("Arial");
    FontStyles Fontstyle;
    int Fontsize = 10;
    TColor Fontcolor = 0;
    int Kopien = 1;
    Word Sortierfolge = 0;
};
extern TTaskDruck TaskDruck;

struct TNoteDruck {
    bool DruckOK = false;
    bool EinzelDruckOK = false;
    Word Zeitraum = 0;
    QDateTime VonDatum;
    QDateTime BisDatum;
    bool DruckVorschau = true;
    bool EinzelVorschau = true;
    Word NoteAusgabe = 0;
    Word EinzelAusgabe = 0;
    QString Fontname = QStringLiteral("Arial");
    FontStyles Fontstyle;
    int Fontsize = 10;
    TColor Fontcolor = 0;
    int Kopien = 1;
    bool OhneDatum = false;
    Word Sortierfolge = 0;
};
extern TNoteDruck NoteDruck;

extern TCSVExport TerminCSVExport, TaskCSVExport, NoteCSVExport;
// Remembered paths in the key order of the settings file.
extern TExportPfad TerminExportPfad, TaskExportPfad, NoteExportPfad;
extern TExportPfad TerminImportPfad, TaskImportPfad, NoteImportPfad;

// Holidays that recurring appointments treat as exceptions (1..31 used).
extern std::array<bool, 32> FeiertagsAusnahmen;

extern TTIDGenerator TerminNrGenerator;

// Caption lists ("caption=field") and what is derived from them.
extern QStringList TerminFelder, TaskFelder, NoteFelder;
extern QStringList TerminViewerFelderListe, TaskViewerFelderListe, NoteViewerFelderListe;
extern QStringList TerminIndexFelder, TaskIndexFelder, NoteIndexFelder;
extern TAdresskopie Terminkopie, Taskkopie, Notekopie;
extern TEintraege TerminExportFelder, TaskExportFelder, NoteExportFelder;
// One entry per column of each window's grid, sized by the window.
extern TGridFelder TerminGridFelder, TaskGridFelder, NoteGridFelder;

// Pick lists of the appointment window (files TerminText.dat ...), kept for
// the whole run; the search assistant offers them as values too.
extern QStringList TerminTextListe, TerminKategorieListe, TerminStatusListe;
extern QStringList TerminZusatz1Liste, TerminZusatz2Liste, TerminZusatz3Liste;

// Back to the start values (part of ResetGlobals).
void ResetModulGlobals();
