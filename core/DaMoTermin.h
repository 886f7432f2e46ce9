#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/db/Query.h"
#include "platform/db/Table.h"

class QTimer;
class IModulFenster;
namespace db {
class Field;
}
class ITerminFenster;

// Row counts of the appointment views (reference day, look-ahead, month).
extern quint16 AnzahlTermineHeute;
extern quint16 AnzahlTermineVorschau;
extern quint16 AnzahlTermineMonat;
// 1: the overall appointment list shows only open appointments.
// The period views (review r, reference day h, look-ahead v) of a data
// folder, for the current day lists; r may be null and opens only with
// review days. nurOffen: only open items. Used for the own folder and the
// further databases of the overview.
void OpenTerminViews(const QString& folder, db::Query* r, db::Query& h, db::Query& v, bool nurOffen);
void OpenNoteViews(const QString& folder, db::Query* r, db::Query& h, db::Query& v, bool nurOffen);
void OpenTaskViews(const QString& folder, db::Query& ohneDatum, db::Query& imZeitraum, bool nurOffen);
// Their calculated fields (weekday, distance from the reference day; the
// month views count from today).
void SetupTerminViewFelder(db::Query& q, bool monat = false, bool serieText = true);
void SetupNoteViewFelder(db::Query& q, bool monat = false);
void SetupTaskViewFelder(db::Query& q);

extern int TerminStatusAuswahl;
// LIKE pattern of the month shown in the month views ("__.03.2008").
extern QString MonatsMuster;

// "Heute", "Morgen", "Gestern", "<n> Tage" (2..99999 days either way) or
// empty: how far a day lies from the day it is counted from.
QString NaechsterText(int tage);

// The data module of appointments, tasks and notes: the live record
// queries bound by the module windows, their insert defaults, validation
// and stamping, the views of the overview and the appointment window, and
// the 60-second appointment reminder. Created once at start (after the
// other data modules), with DBPath set; lives until the end.
// The text rule of the module tables' text fields, which their windows
// also apply when a field is left: a browsed row goes into edit first (the
// window's edit command), the text is stored with its first letter upper
// case (option BFL) and every control of the window bound to the field
// shows it so.
void ModulFeldTextSetzen(db::Field& field, const QString& text, IModulFenster* fenster);
// Day text and index of TerminDat, the alarm time and the time texts of a
// row, as every post writes them; bulk writers call it for their rows.
void SetTerminSchattenfelder(db::DataSet& ds);
void SetTerminZeitTexte(db::DataSet& ds);
// The largest TSerienNr of the folder's appointments plus 1, at least 1.
int NaechsteSerienNr(const QString& ordner);

class TKRTermin : public QObject {
    Q_OBJECT
public:
    // DataModuleCreate: creates missing tables, opens the record queries
    // and builds the views. Errors end the sequence silently.
    explicit TKRTermin(QObject* parent = nullptr);
    ~TKRTermin() override;

    // ---- Appointments
    db::Query QTermin;    // record editor of MVTermin.db (live)
    db::Query QTPrint;    // print copy of the appointment rows
    db::Query MVTQuery;   // scratch query of the reorganisations
    db::Query QTR, QTH, QTV, QTM, QTJ; // views: review, reference day, look-ahead, month, all
    db::Query QTReminder; // due appointments (live)
    db::Table TTerminExclusive;
    QTimer* TTReminder = nullptr; // 60 s, running from creation

    // ---- Tasks
    db::Query QTask;      // record editor of MVTask.db (live)
    db::Query QTaskPrint;
    db::Query QTaskAll_1; // tasks without start and end date
    db::Query QTaskAll_2; // tasks in the look-ahead or the review
    db::Table TTaskExclusive;

    // ---- Notes
    db::Query QNote;      // record editor of MVNote.db (live)
    db::Query QNotePrint;
    db::Query QNoteR, QNoteH, QNoteV, QNoteM; // review, reference day, look-ahead, month
    db::Table TNoteExclusive;

    // ---- A further database, edited in the viewers: live record queries on
    // the folder of TerminViewerVerwaltung.DBPfad (and its twins), with the
    // record rules of the own queries, but no generated TerminID and no
    // series. The opener holds the folder's database while a viewer shows.
    db::Query QTermin_MDBA;
    db::Query QTask_MDBA;
    db::Query QNote_MDBA;
    // Reopen the whole table of the viewed folder, input order; errors are
    // shown as 7190, 7200 and 7210.
    void OpenTerminMDBA();
    void OpenTaskMDBA();
    void OpenNoteMDBA();
    // The current QTermin_MDBA row into the appointment viewer's date,
    // time and spin controls.
    void UpdateTerminViewerControls();

    // Open appointment reminders, "<reminder number>=<appointment Nr>".
    QStringList MessageNrListe;

    // ---- Tables (the statements are in TabellenSchema)
    // Creates each missing table; a failure is logged as 7009.
    void CheckForExistTables();
    void ConvertTerminTable();
    // Exclusive use for maintenance; the probes close the table at once.
    bool OpenTerminExclusive();
    bool TestTerminExclusive();
    void CloseTerminExclusive();
    bool OpenTaskExclusive();
    bool TestTaskExclusive();
    void CloseTaskExclusive();
    bool OpenNoteExclusive();
    bool TestNoteExclusive();
    void CloseNoteExclusive();

    // ---- Opening and closing
    void OpenAllTables();
    void OpenTerminQuery();
    void OpenTaskQuery();
    void OpenNoteQuery();
    void CloseTerminViews();
    void CloseTaskViews();
    void CloseNoteViews();
    void CloseAllViews();

    // ---- Appointment records
    void UpdateTerminFormControls();
    // Shadow columns, alarm values and time texts of the row being posted;
    // the alarm values come from the window's spin edits when it is open.
    void SetTerminZeichenfelder(db::DataSet& ds, ITerminFenster* fenster);
    // True when another row than nr carries the ID (empty ID: false).
    bool TerminIDExists(const QString& id, int nr);

    // ---- Appointment views
    void BuildTerminVorschau();
    void BuildMonatsTermine();
    void SetMonatsMuster(int monat, int jahr);
    void BuildGesamtTermine(bool alle);
    void GotoTodayInMonthView();

    // ---- Tasks and notes
    void UpdateTaskFormControls();
    void UpdateNoteFormControls();
    void SetTaskZeichenfelder(db::DataSet& ds);
    void SetNoteZeichenfelder(db::DataSet& ds);
    void BuildTaskVorschau();
    void BuildNoteVorschau();
    void BuildMonatsNotizen();

    // ---- Reminders
    void TTReminderTimer();
    void StartPinnovistaAtExit();
    // The next free reminder number; 0 when all are in use.
    int GetNextMessageNr();
    bool HasOpenReminder(int nr);
    void ReleaseMessageNr(int messageNr);

    // Shows one appointment reminder in the program (the reminder pop-up
    // installs itself here, see InstallTerminReminderPopups).
    using ReminderPopupHook = std::function<void(const QString& text, int messageNr)>;
    void SetReminderPopupHook(ReminderPopupHook hook) { m_popupHook = std::move(hook); }

    // ---- Flush of the record queries (every post is already on disk)
    void SaveTerminChanges();
    void SaveTaskChanges();
    void SaveNoteChanges();

private:
    void SetupTermin();
    void SetupTask();
    void SetupNote();
    void SetupViews();
    void SetupMDBA();
    void OpenRecordQuery(db::Query& query, const QString& table, bool live, const QString& ordner);

    void QTerminAfterInsert(db::DataSet& ds);
    void TerminDefaults(db::DataSet& ds, bool mitID);
    void QTermin_MDBABeforePost(db::DataSet& ds);
    void QTerminBeforePost(db::DataSet& ds);
    void QTerminCalcFields(db::DataSet& ds);

    void QTaskAfterInsert(db::DataSet& ds);
    void QTaskBeforePost(db::DataSet& ds);
    void QNoteAfterInsert(db::DataSet& ds);
    void QNoteBeforePost(db::DataSet& ds);
    void TaskBeforePost(db::DataSet& ds, IModulFenster* fenster, const QStringList& felder);
    void NoteBeforePost(db::DataSet& ds, IModulFenster* fenster, const QStringList& felder);

    void PlayTerminSound();
    bool CanShowReminder() const;
    void ShowTerminReminder(int nr, const QString& text, int intervall);

    ReminderPopupHook m_popupHook;
};

// The module in use (owned by the program's composition root).
extern QPointer<TKRTermin> KRTermin;

// The flush routines of the three record queries; nothing happens while
// the module does not exist.
void SaveTerminChanges();
void SaveTaskChanges();
void SaveNoteChanges();

// The next appointment ID of TerminNrGenerator: prefix + number padded
// with "0" to its digits + suffix; the number then moves on by the step.
// On failure "Fehlercode <5315>: ..." is logged and shown and the result
// is empty.
QString CreateTerminID();
