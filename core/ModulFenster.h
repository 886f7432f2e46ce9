#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include "platform/db/DataSet.h"

// The appointment, task and note windows as their data module sees them.
// The windows live in higher layers; each registers itself here while it is
// open (TerminFenster, TaskFenster, NoteFenster), and the module calls back through these
// interfaces only. The flags are the windows' unit flags, read and written
// by the module and by the bulk writers.

// ---- Unit flags of the three module windows

// Validation, stamping and refresh of posts run only while ...EventsOn is
// true; bulk writers clear it. ...ReorgRunning: bulk writing in progress
// (inserts skip the save question and checks). ...PostByUser: the window's
// Save command posts (no save question). ...FirstPostPending: cleared while
// the before-post handler cancels and re-edits. ...ChangeEventsOn: the
// window's change handlers act (cleared while the module fills its
// controls). ...CancelRefreshOn: the after-cancel refresh runs.
extern bool TerminEventsOn, TerminReorgRunning, TerminPostByUser, TerminFirstPostPending, TerminChangeEventsOn,
    TerminCancelRefreshOn;
extern bool TaskEventsOn, TaskReorgRunning, TaskPostByUser, TaskFirstPostPending, TaskChangeEventsOn,
    TaskCancelRefreshOn;
extern bool NoteEventsOn, NoteReorgRunning, NotePostByUser, NoteFirstPostPending, NoteChangeEventsOn,
    NoteCancelRefreshOn;

// Back to the start values (true, false, false, true, true, true).
void ResetModulFlags();

// ---- What the module calls in every module window

class IModulFenster {
public:
    virtual ~IModulFenster() = default;

    // Nr of the current row after post, delete and cancel: the window finds
    // the row again after it re-sorts.
    int AktNr = 0;
    // The dataset state when a cancel begins (edit or insert).
    db::DataSetState CancelState = db::DataSetState::Browse;

    // Put back the SQL saved when the edit started (only while the window's
    // first-post flag is set).
    virtual void RestoreSQL() = 0;
    // Re-sort (mode 1: the field list; otherwise input order) and find AktNr again.
    virtual void SetSortierung(int mode, const QString& felder) = 0;
    virtual void SetEditColor() = 0;
    // Undo snapshot of the current values (SetUndoArrayTermin / ...Task / ...Note).
    virtual void SetUndoArray() = 0;
    virtual void SetStatusBar() = 0;
    virtual void SetControlStates() = 0;
    // "Datensatz bearbeiten": puts the current row into edit state.
    virtual void miEditClick() = 0;
    // Writes the text into the window's control bound to the field.
    virtual void SetFirstLetterUpper(const QString& feldName, const QString& text) = 0;
    // Focuses a control by its component name ("EDBEdit1", "EDBEdit3").
    virtual void FocusControl(const QString& name) = 0;
    // False (after saying which) while a date or time control holds text
    // that does not read: a post would store something else.
    virtual bool EingabenLesbar() { return true; }
};

// ---- The appointment window

class ITerminFenster : public IModulFenster {
public:
    // Dates of the series being created, one "[0039517]10.03.2008  {Montag}" each.
    QStringList SerienTermine;
    // Set by the module when the posted row is the template of a new series.
    bool SerieSpeichern = false;
    // The series template gets a generated TerminID.
    bool SerieMitTID = false;
    // Number of the series being created or edited.
    int SerienNr = -1;
    // 1 while a new series is entered, 2 while a loaded one is edited.
    int SerienTerminModus = 0;

    // The series settings of the window as the STSettings text.
    virtual QString SaveSTSettings() = 0;
    // Count labels of the today, look-ahead and month grids.
    virtual void SetGALabels() = 0;
    // The series-type button BBSerientyp.
    virtual void SetSerientypEnabled(bool enabled) = 0;

    // Controls the module fills (EDBEdit2 date, EDBEdit3/4 times,
    // EDBEdit11/12 lead time and repeat interval) and reads on post.
    virtual void SetTerminControls(const QDate& datum, const QTime& start, const QTime& ende, int alarmInt,
                                   int intervall) = 0;
    virtual int AlarmIntControl() const = 0;   // EDBEdit11
    virtual int IntervallControl() const = 0;  // EDBEdit12

    // Month view: the month (1..12) and year its boxes show, and the month
    // grid's always-show-selection option.
    virtual int MonatsAnsichtMonat() const = 0;
    virtual int MonatsAnsichtJahr() const = 0;
    virtual void SetMonatsGridAlwaysShowSelection(bool on) = 0;
};

// The open windows; null while closed. The windows set them when they open
// and clear them when they close (together with the Aktiv flags of
// TerminVerwaltung, TaskVerwaltung and NoteVerwaltung).
extern ITerminFenster* TerminFenster;
extern IModulFenster* TaskFenster;
extern IModulFenster* NoteFenster;

// The viewers of a further database, likewise while open (with the Aktiv
// flags of TerminViewerVerwaltung, TaskViewerVerwaltung and
// NoteViewerVerwaltung). They share the unit flags of the module windows.
extern ITerminFenster* TerminViewerFenster;
extern IModulFenster* TaskViewerFenster;
extern IModulFenster* NoteViewerFenster;
