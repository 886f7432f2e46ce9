/*
 * Defines the settings records, field lists and pick lists that the appointment, task and note
 * windows share with core, and puts them back to their start values. The records' start values
 * come from the member initialisers in the header, so the reset holds no numbers of its own. A
 * global added here needs its line in the reset too, or it keeps its old content there.
 */
#include "core/ModulGlobals.h"

TTerminOptionen TerminOptionen;
TModulOptionen TaskOptionen;
TModulOptionen NoteOptionen;
TSortierungTermin SortierungTermin;
TSortierungTermin SortierungTask;
TSortierungTermin SortierungNote;
TTerminDruck TerminDruck;
TTaskDruck TaskDruck;
TNoteDruck NoteDruck;
TCSVExport TerminCSVExport, TaskCSVExport, NoteCSVExport;
TExportPfad TerminExportPfad, TaskExportPfad, NoteExportPfad;
TExportPfad TerminImportPfad, TaskImportPfad, NoteImportPfad;
std::array<bool, 32> FeiertagsAusnahmen{};
TTIDGenerator TerminNrGenerator;
QStringList TerminFelder, TaskFelder, NoteFelder;
QStringList TerminViewerFelderListe, TaskViewerFelderListe, NoteViewerFelderListe;
QStringList TerminIndexFelder, TaskIndexFelder, NoteIndexFelder;
TAdresskopie Terminkopie, Taskkopie, Notekopie;
TEintraege TerminExportFelder, TaskExportFelder, NoteExportFelder;
TGridFelder TerminGridFelder, TaskGridFelder, NoteGridFelder;
QStringList TerminTextListe, TerminKategorieListe, TerminStatusListe;
QStringList TerminZusatz1Liste, TerminZusatz2Liste, TerminZusatz3Liste;

void ResetModulGlobals()
{
    // Assigning {} builds a fresh record from the member initialisers, so AlarmInt returns to 60
    // and Intervall to 25, not to 0.
    TerminOptionen = {};
    TaskOptionen = NoteOptionen = {};
    SortierungTermin = SortierungTask = SortierungNote = {};
    TerminDruck = {};
    TaskDruck = {};
    NoteDruck = {};
    TerminCSVExport = TaskCSVExport = NoteCSVExport = {};
    // Loops over pointers, because a braced list of the objects themselves would clear copies.
    for (TExportPfad* pfad : {&TerminExportPfad, &TaskExportPfad, &NoteExportPfad, &TerminImportPfad,
                              &TaskImportPfad, &NoteImportPfad})
        pfad->clear();
    // The array has a fixed size, so its entries are set to false instead of being removed.
    FeiertagsAusnahmen.fill(false);
    TerminNrGenerator = {};
    for (QStringList* list : {&TerminFelder, &TaskFelder, &NoteFelder, &TerminViewerFelderListe,
                              &TaskViewerFelderListe, &NoteViewerFelderListe, &TerminIndexFelder, &TaskIndexFelder,
                              &NoteIndexFelder, &TerminTextListe, &TerminKategorieListe, &TerminStatusListe,
                              &TerminZusatz1Liste, &TerminZusatz2Liste, &TerminZusatz3Liste})
        list->clear();
    Terminkopie = Taskkopie = Notekopie = {};
    TerminExportFelder.clear();
    TaskExportFelder.clear();
    NoteExportFelder.clear();
    TerminGridFelder.clear();
    TaskGridFelder.clear();
    NoteGridFelder.clear();
}
