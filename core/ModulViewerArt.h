#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "core/ModulEingabe.h"
#include "core/ModulListe.h"
#include "core/TaskNoteArt.h"

class ITerminFenster;
class QComboBox;
class TKRTermin;
struct TTerminVerwaltung;
namespace db {
class Query;
}

// What tells the appointment, task and note viewers of a further database
// apart: one table per kind, read by the one viewer window. The task and
// note tables take their controls and columns from the task and note
// windows' tables (TaskArt, NoteArt); the captions and pick lists come from
// the viewed folder.

using TViewerEditArt = TEingabefeldArt;

struct TViewerEdit {
    QString Feld;
    TViewerEditArt Art = TViewerEditArt::Combo;
    QString Caption;    // design label (replaced by the viewed folder's caption)
    int Datumwahl = 0;  // date picker 1 or 2 beside a date field
    QString ListDatei;  // pick list of the viewed folder ("TaskText.dat")
    // A list of the running program instead (priorities, done states).
    const QStringList* ProgrammListe = nullptr;
};

struct TModulViewerArt {
    int Kind = 2; // 1 appointments, 2 tasks, 3 notes
    QString FormName;
    QString Marke;     // caption brand
    QString TextFeld;  // the record's name in the delete question
    QString StatusFeld; // done state ("Erledigt" rows are struck through)
    QString FelderDatei;
    std::vector<TViewerEdit> Edits; // index 1..EditCount (0 unused)
    std::vector<TTaskNoteSpalte> Spalten;
    TModulListenArt Liste;
    QStringList* Felder = nullptr; // the viewed folder's captions
    std::function<void()> FelderDefault;
    std::function<void(QComboBox*, const QStringList&)> FillFilterCombo;
    TTerminVerwaltung* Verwaltung = nullptr;
    int ModalStatus = 803;
    int CodeListen = 21025;
    // Fields whose filter value is trimmed, and those that then reduce "**".
    QStringList FilterTrimmen, FilterSternKuerzen;
    bool *EventsOn = nullptr, *ReorgRunning = nullptr, *PostByUser = nullptr, *FirstPostPending = nullptr,
         *ChangeEventsOn = nullptr, *CancelRefreshOn = nullptr;

    int EditCount() const { return int(Edits.size()) - 1; }
    db::Query& Query(TKRTermin& modul) const;
    void OpenQuery(TKRTermin& modul) const;
    // Registers the open viewer with the data module (nullptr: closed).
    void SetFenster(ITerminFenster* fenster) const;

    QString Caption(const QString& feld) const;
    TModulFilterFeld FilterFeld(const QString& caption) const;
};

const TModulViewerArt& TerminViewerArt();
const TModulViewerArt& TaskViewerArt();
const TModulViewerArt& NoteViewerArt();
