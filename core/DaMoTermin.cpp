/*
 * Runs the data side of appointments, tasks and notes: editable record queries, dated overview
 * views, the same records in a further database folder, and appointment reminders. The constructor
 * wires handlers into the queries, creates missing tables, opens the record queries and then
 * builds the views. An edited row passes through a before-post handler that may ask the user,
 * checks the input, stamps the change and fills text and index columns; the after-post handler
 * then refreshes the open window and flushes. Views select and order rows partly by those derived
 * columns, so a post has to keep them in step with the real dates. Global switches steer how much
 * of this happens, letting bulk writers post without questions. A one-minute timer looks for due
 * alarms, moves them on and shows the reminders.
 */
#include "core/DaMoTermin.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include "core/BenutzerLoginU.h"
#include "core/DateCalc.h"
#include "core/ExtrWork.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "core/TerminReminderU.h"
#include "core/shared/LaunchBlock.h"
#include "platform/db/DbError.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"
#include "platform/win/UserInfo.h"

// Set by the first TKRTermin to be constructed. A QPointer turns null when its object is
// destroyed, which is what the free Save functions at the end test for.
QPointer<TKRTermin> KRTermin;

// Row counts of QTH, QTV and QTM, refreshed when those views are rebuilt. They are cut to 16 bits,
// so more than 65535 rows would wrap.
quint16 AnzahlTermineHeute = 0;
quint16 AnzahlTermineVorschau = 0;
quint16 AnzahlTermineMonat = 0;
// The value 1 limits BuildGesamtTermine to rows with status "Offen"; other values leave the status
// out of the query.
int TerminStatusAuswahl = 1;
// LIKE pattern for the text dates of one month, such as "__.03.2024". SetMonatsMuster has to run
// before the month views of appointments and notes are built.
QString MonatsMuster;

namespace {

using db::DataSet;
using db::DataSetState;
using db::Field;
using db::FieldType;

// The placeholder takes the record's title, or "<?>" when the title is empty. The series question
// in QTerminBeforePost has its own text.
const QString kSaveQuestion =
    QStringLiteral("Der Datensatz  %1  ist noch nicht gespeichert.\r\rSoll dieser jetzt gespeichert werden?");

// Shared by the five appointment views. Their handlers rely on termindat for weekday and distance,
// on tserie for the Ja/Nein text and on TDSi for finding today's row, so these columns have to
// stay in the list.
const QString kTerminViewSelect = QStringLiteral(
    "SELECT nr, TDS, TDSi, terminart, termindat, startzeit, endzeit, prioritaet, tstatus, tSerienNr, terminId, "
    "tserie, zusatz1, zusatz2, zusatz3 FROM mvtermin.db");
// GotoTodayInMonthView depends on the ascending date order: it takes the first row whose day is
// today or later.
const QString kTerminViewOrder = QStringLiteral("ORDER BY termindat ASC, startzeit ASC, endzeit ASC");
// Begins with AND, so it can only follow a line that already opens the WHERE clause.
const QString kTerminOffen = QStringLiteral("AND (TStatus = \"Offen\")");

// Shared by both task views; startdat and enddat feed the four calculated weekday and distance
// fields.
const QString kTaskViewSelect = QStringLiteral(
    "SELECT nr, startdat, SDS, SDSi, enddat, EDS, EDSi, aufgabe, prioritaet, taskId, ASerie, ASerienNr, "
    "erinnerung, alarmzeit, alarmint, intervall, kategorie, status, mark, zusatz1, zusatz2, zusatz3, AStatus "
    "FROM mvtask.db");
const QString kTaskViewOrder = QStringLiteral("ORDER BY startdat ASC, enddat ASC");

const QString kNoteViewSelect = QStringLiteral(
    "SELECT nr, WVS, WVSi, notiz, wvorlage, prioritaet, noteId, kategorie, status, mark, zusatz1, zusatz2, "
    "zusatz3, NStatus FROM mvnote.db");
const QString kNoteViewOrder = QStringLiteral("ORDER BY wvorlage ASC");
const QString kNoteOffen = QStringLiteral("AND (NStatus = \"Offen\")");

// The hourglass while a before-post handler runs.
class WaitCursor {
public:
    WaitCursor()
    {
        // Without a GUI application there is no cursor to set. Qt stacks override cursors, so each
        // one set here needs exactly one restore, which the destructor gives even when a handler
        // leaves by an exception.
        if (qGuiApp)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qGuiApp)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time and take away an override that belongs to
    // someone else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// This format is a contract: it is written to the text date columns, used for the date literals in
// the queries and handed to DayIndex2000, and the month pattern is built to match it. An invalid
// date gives an empty text.
QString DatumText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// A time of day as the old engine read it: an empty time is midnight.
QTime TimeOf(const Field& field)
{
    // An invalid QTime sorts before midnight, so without the fallback an empty end time against a
    // start of 00:00 would count as ending too early.
    const QTime t = field.AsTime();
    return t.isValid() ? t : QTime(0, 0);
}

// A date counts when it lies after the engine's day 0 (30.12.1899).
bool DateHasValue(const Field& field)
{
    // The comparison is strict: 30.12.1899 itself counts as empty, 31.12.1899 is the first date
    // with a value. A bare time stored on day 0 is therefore no date.
    const QDate d = field.AsDateTime().date();
    return d.isValid() && d > QDate(1899, 12, 30);
}

QString WeekdayName(const QDate& date)
{
    // Qt numbers Monday 1 to Sunday 7, while WochentagName is called with Sunday as 1. Sunday
    // gives 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2 and Saturday 6 % 7 + 1 = 7.
    return date.isValid() ? WochentagName(date.dayOfWeek() % 7 + 1) : QString();
}

// The day the overview is counted from: the chosen overview date, or today when none is set. The
// day, review and look-ahead views and their distance texts share it, so "Heute" means this day
// there.
QDate Referenzdatum()
{
    return UebersichtDatum.isValid() ? UebersichtDatum.date() : win::Today();
}

// Highest index of the overview's day list: the number of look-ahead days.
int VorschauTage()
{
    // Entry 0 stands for the reference day, so eight entries mean seven days ahead. An empty list
    // gives 0 instead of -1; the look-ahead range then runs from tomorrow back to today and
    // matches no row.
    return SuchTage.empty() ? 0 : int(SuchTage.size()) - 1;
}

QString UserName()
{
    // The logon name as every audit stamp takes it (at most 29 characters).
    return GetWindowsUserName();
}

void Information(const QString& text)
{
    ui::MessageDlg(text, ui::MsgKind::Information, ui::BtnOk);
}

QString Caption(const QString& feldName, const QStringList& felder)
{
    return ListFeldNameToCaption(feldName, felder);
}

// "Ja"/"Nein" for the Boolean columns while the dataset has rows.
void SetJaNeinText(DataSet& ds, const QString& feldName)
{
    // The row test comes first because an empty dataset has no value to read; it shows an empty
    // text instead of "Nein".
    ds.Setup(feldName).OnGetText = [](const Field& field, bool) {
        if (field.GetDataSet().IsEmpty())
            return QString();
        return field.AsBoolean() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    };
}

// Text fields that take a capital first letter, and Boolean fields shown
// as "Ja"/"Nein", of the three record queries.
const QStringList kTerminTextFelder{QStringLiteral("TerminArt"), QStringLiteral("TerminID"),
                                    QStringLiteral("Kategorie"),  QStringLiteral("Status"),
                                    QStringLiteral("Zusatz1"),    QStringLiteral("Zusatz2"),
                                    QStringLiteral("Zusatz3")};
const QStringList kTerminJaNeinFelder{QStringLiteral("TSerie"), QStringLiteral("Erinnerung"), QStringLiteral("Mark")};
const QStringList kTaskTextFelder{QStringLiteral("Aufgabe"), QStringLiteral("Kategorie"), QStringLiteral("Status"),
                                  QStringLiteral("Zusatz1"), QStringLiteral("Zusatz2"),   QStringLiteral("Zusatz3")};
const QStringList kTaskJaNeinFelder{QStringLiteral("Erinnerung"), QStringLiteral("Mark")};
const QStringList kNoteTextFelder{QStringLiteral("Notiz"),   QStringLiteral("Kategorie"), QStringLiteral("Status"),
                                  QStringLiteral("Zusatz1"), QStringLiteral("Zusatz2"),   QStringLiteral("Zusatz3")};
const QStringList kNoteJaNeinFelder{QStringLiteral("Mark")};

// Everything the record handlers of one module window need to know.
struct ModulArt {
    // A pointer to the global switch, not its value: the handlers keep a copy of this struct and
    // still have to notice when the switch is flipped later.
    bool* eventsOn;
    // Works for one cancel only. AfterCancel sets it back to true, so code that wants a silent
    // cancel has to clear it again each time.
    bool* cancelRefreshOn;
    // The window while it is open, else nullptr.
    std::function<IModulFenster*()> fenster;
    // Called without a test after the SQL is restored, so it must hold a function; callers without
    // a sort pass an empty lambda.
    std::function<void()> setSortierung;
};

// The window pointer alone is not enough: it is handed out only while the management record says
// the window is active, and callers take nullptr as "no window".
ITerminFenster* OpenTerminFenster()
{
    return TerminVerwaltung.Aktiv ? TerminFenster : nullptr;
}

IModulFenster* OpenWindow(const ModulArt& art)
{
    return art.fenster();
}

// The record queries select nr >= 1, so 0 is free to mean that no row is left.
int CurrentNr(DataSet& ds)
{
    return ds.IsEmpty() ? 0 : ds.FieldByName(QStringLiteral("Nr")).AsInteger();
}

// The refresh of the window after post, delete and cancel. Only the calls
// that the event needs are made, in the window's order.
enum Refresh : unsigned {
    // The bits only choose the steps; the order in which they run is fixed in RefreshWindow and
    // does not depend on the bit values.
    RestoreAndSort = 1u << 0,
    EditColor = 1u << 1,
    Undo = 1u << 2,
    StatusBar = 1u << 3,
    ClearSerie = 1u << 4,
};

void RefreshWindow(const ModulArt& art, IModulFenster* fenster, unsigned what)
{
    if (!fenster)
        return;
    if (what & RestoreAndSort) {
        // The sort is applied again straight after the SQL is restored, and both stand before the
        // steps that show the row's state.
        fenster->RestoreSQL();
        art.setSortierung();
    }
    if (what & EditColor)
        fenster->SetEditColor();
    if (what & Undo)
        fenster->SetUndoArray();
    if (what & ClearSerie) {
        // Task and note windows come through here with the same flags. The cast yields nullptr for
        // a window that has no series list, and the step is then left out.
        if (auto* termin = dynamic_cast<ITerminFenster*>(fenster))
            termin->SerienTermine.clear();
    }
    if (what & StatusBar)
        fenster->SetStatusBar();
}

// The handlers that appointments, tasks and notes share: after post, delete
// and cancel, before cancel, data change, and the text and Boolean fields.
void InstallCommonHandlers(db::Query& q, const ModulArt& art, std::function<void()> flush,
                           std::function<void()> updateControls, const QStringList& textFelder,
                           const QStringList& boolFelder, bool termin)
{
    // The lambdas copy art because the struct is a local or temporary of the Setup method and the
    // handlers live on in the query. The window is looked up anew at each event, since it can be
    // opened and closed in between.
    q.AfterPost = [art, flush, termin](DataSet& ds) {
        IModulFenster* fenster = OpenWindow(art);
        if (fenster)
            fenster->AktNr = CurrentNr(ds);
        // With events off, as during bulk writing, neither the refresh nor the flush runs for the
        // single row. The flush does not need an open window, unlike the refresh.
        if (*art.eventsOn) {
            RefreshWindow(art, fenster, RestoreAndSort | EditColor | Undo);
            flush();
        }
        if (fenster) {
            // This unchecked cast holds only because termin is passed as true just for QTermin and
            // QTermin_MDBA, whose windows are ITerminFenster. A wrong flag would be undefined
            // behaviour.
            if (termin)
                static_cast<ITerminFenster*>(fenster)->SetSerientypEnabled(false);
            fenster->SetControlStates();
        }
    };
    q.AfterDelete = [art](DataSet& ds) {
        IModulFenster* fenster = OpenWindow(art);
        // The number is read before the refresh, while the dataset still stands on the row that
        // follows the deleted one; it becomes 0 when the last row is gone.
        if (fenster)
            fenster->AktNr = CurrentNr(ds);
        if (*art.eventsOn)
            RefreshWindow(art, fenster, RestoreAndSort | EditColor | ClearSerie | StatusBar);
        if (fenster)
            fenster->SetControlStates();
    };
    q.BeforeCancel = [art](DataSet& ds) {
        // The state has to be kept before the cancel, because afterwards the dataset no longer
        // tells whether an edit or an insert was given up.
        if (IModulFenster* fenster = OpenWindow(art))
            fenster->CancelState = ds.State();
    };
    q.AfterCancel = [art](DataSet& ds) {
        IModulFenster* fenster = OpenWindow(art);
        if (fenster)
            fenster->AktNr = CurrentNr(ds);
        // Both switches must be on for the refresh. The second is then set back to true in any
        // case, which makes a suppressed refresh last for this one cancel.
        if (*art.eventsOn && *art.cancelRefreshOn)
            RefreshWindow(art, fenster, RestoreAndSort | EditColor | Undo | ClearSerie | StatusBar);
        *art.cancelRefreshOn = true;
        if (fenster)
            fenster->SetControlStates();
    };
    q.OnDataChange = [art, updateControls](DataSet& ds, Field*) {
        // The controls follow on each data change, also while a row is edited. The window's status
        // is refreshed only in Browse state, so typing in a field does not reset the undo data.
        updateControls();
        IModulFenster* fenster = OpenWindow(art);
        if (!fenster || ds.State() != DataSetState::Browse)
            return;
        try {
            fenster->SetStatusBar();
            fenster->SetControlStates();
            fenster->SetUndoArray();
            fenster->SetStatusBar();
        } catch (...) {
            // A refresh of the window's status must not stop the dataset.
        }
    };
    // Text input is routed through ModulFeldTextSetzen, which starts the edit when needed. The
    // window is asked for when the text arrives, not when the handler is installed.
    for (const QString& feld : textFelder)
        q.Setup(feld).OnSetText = [art](Field& field, const QString& text) {
            ModulFeldTextSetzen(field, text, OpenWindow(art));
        };
    for (const QString& feld : boolFelder)
        SetJaNeinText(q, feld);
}

// Checks of a before-post handler that ask the user: the save question and
// its No path. Returns false when the handler has to stop without stamping
// (the row was put back); throws db::SilentAbort on Cancel.
bool AskSave(DataSet& ds, const QString& question, bool& firstPostPending, int* answerOut = nullptr)
{
    // Yes returns true and the caller goes on with its checks. No and Cancel both give up the post
    // as the user typed it, but in different ways, as handled below.
    const int answer = ui::MessageDlg(question, ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel);
    if (answerOut)
        *answerOut = answer;
    if (answer == ui::mrYes)
        return true;
    if (answer == ui::mrNo) {
        // Cleared while the cancel and the new edit run. Each way out of this branch, including
        // the exceptions, has to set it to true again.
        firstPostPending = false;
        try {
            // The cancel throws away the input and fires the cancel handlers; the edit afterwards
            // gives the post that is still under way a row in edit state. That post then writes
            // the old values, which is why callers return without stamping.
            ds.Cancel();
            // An empty table has no row to put back into edit state (an
            // edit there would start a blank insert that the post writes).
            if (ds.IsEmpty()) {
                firstPostPending = true;
                // This abort is thrown inside the try block, so it passes through the catch below
                // and is thrown on from there.
                db::Abort();
            }
            ds.Edit();
        } catch (...) {
            firstPostPending = true;
            throw;
        }
        firstPostPending = true;
        return false;
    }
    // Reached on Cancel or when the box is closed. Abort does not return, which is why the
    // function needs no value here.
    db::Abort();
}

// The noreturn mark matters to the callers: their code after the call may assume that the check
// was passed. Without a window the abort happens just the same, only with no control to focus.
[[noreturn]] void AbortWithFocus(IModulFenster* fenster, const QString& control)
{
    if (fenster)
        fenster->FocusControl(control);
    db::Abort();
}

// Text and day index of a date column; both empty for an empty date.
void SetDateShadow(DataSet& ds, const QString& datum, const QString& text, const QString& index)
{
    // Text and index must change together, because the views search by the text and
    // GotoTodayInMonthView by the index. Clearing both keeps a removed date from living on in the
    // views.
    const Field& date = ds.FieldByName(datum);
    if (DateHasValue(date)) {
        const QString tds = DatumText(date.AsDateTime().date());
        ds.FieldByName(text).SetAsString(tds);
        ds.FieldByName(index).SetAsInteger(DayIndex2000(tds));
    } else {
        ds.FieldByName(text).Clear();
        ds.FieldByName(index).Clear();
    }
}

// Overwritten at each post that gets this far. The values are set on the row being posted, so this
// belongs in a before-post handler and not after the post.
void Stamp(DataSet& ds)
{
    ds.FieldByName(QStringLiteral("AENDDAT")).SetAsDateTime(win::Now());
    ds.FieldByName(QStringLiteral("AENDUSER")).SetAsString(UserName());
}

// Sets the creation stamp while the row is being inserted; the change stamp comes later from
// Stamp. The priority is stored as the complete text, number and wording together.
void SetAuditDefaults(DataSet& ds)
{
    ds.FieldByName(QStringLiteral("Prioritaet")).SetAsString(QStringLiteral("3=Normal wichtig"));
    ds.FieldByName(QStringLiteral("Mark")).SetAsBoolean(false);
    ds.FieldByName(QStringLiteral("ERFDAT")).SetAsDateTime(win::Now());
    ds.FieldByName(QStringLiteral("ERFUSER")).SetAsString(UserName());
}

// Weekday and distance of a date for the view rows; distance counted from
// the given day.
void SetViewDayFields(DataSet& ds, const QString& datum, const QString& wochentag, const QString& naechster,
                      const QDate& von)
{
    // An empty date leaves both calculated fields untouched, so the row shows neither weekday nor
    // distance.
    const Field& date = ds.FieldByName(datum);
    if (!DateHasValue(date))
        return;
    const QDate d = date.AsDateTime().date();
    ds.FieldByName(wochentag).SetAsString(WeekdayName(d));
    // daysTo is positive for later days. Counted from 10.03.2024, the 12.03.2024 gives 2 and "2
    // Tage", the 09.03.2024 gives -1 and "Gestern".
    ds.FieldByName(naechster).SetAsString(NaechsterText(int(von.daysTo(d))));
}

// Puts the query together as select line, condition lines and order line. The conditions may be an
// empty list, but if there are some, the first must begin with WHERE. The default folder is
// evaluated at each call, so a changed DBPath takes effect at the next opening.
void OpenView(db::Query& q, const QString& select, const QStringList& where, const QString& order,
              const QString& folder = DBPath)
{
    // Closed first, because the folder and the SQL text are replaced below and the rows of the
    // former query must not stay in view.
    q.Close();
    q.SetDatabaseName(folder);
    QStringList lines{select};
    lines += where;
    lines << order;
    q.SQL().SetLines(lines);
    q.Open();
}

void CloseQuietly(db::DataSet& ds)
{
    try {
        ds.Close();
    } catch (...) {
        // Closing before a reorganisation or switch; an error changes nothing.
    }
}

} // namespace

// Negative numbers keep their sign, so three days ago reads "-3 Tage". Beyond 99999 days either
// way the text is empty; the longest result, "-99999 Tage", has 11 characters and fits the
// 12-character calculated fields.
QString NaechsterText(int tage)
{
    switch (tage) {
    case 0:
        return QStringLiteral("Heute");
    case 1:
        return QStringLiteral("Morgen");
    case -1:
        return QStringLiteral("Gestern");
    default:
        break;
    }
    if ((tage >= 2 && tage <= 99999) || (tage >= -99999 && tage <= -2))
        return QString::number(tage) + QStringLiteral(" Tage");
    return {};
}

// ---------------------------------------------------------------------------

namespace {

// The checks of every appointment post: a name, a valid date, and an end
// not before the start unless the user confirms it.
void CheckTerminFelder(DataSet& ds, const QString& title, IModulFenster* fenster, const QStringList& felder)
{
    // The name is checked before date and times, so the user gets one message at a time. The
    // caption in the message comes from the field list of the window in question and may differ
    // from the column name.
    if (ds.FieldByName(QStringLiteral("TerminArt")).AsString().isEmpty()) {
        Information(QStringLiteral("Das Feld %1 für die Bezeichnung des Termins\rdarf nicht leer sein.")
                        .arg(LocaleUpperCase(Caption(QStringLiteral("Terminart"), felder))));
        AbortWithFocus(fenster, QStringLiteral("EDBEdit1"));
    }
    if (!DateHasValue(ds.FieldByName(QStringLiteral("TerminDat")))) {
        Information(QStringLiteral("Das Datum im Datensatz  %1  ist nicht gültig.").arg(title));
        db::Abort();
    }
    // Only the times of day are compared, as a record has a single date. 10:00 to 10:00 passes,
    // while 23:00 to 01:00 brings the question.
    if (TimeOf(ds.FieldByName(QStringLiteral("Endzeit"))) < TimeOf(ds.FieldByName(QStringLiteral("Startzeit")))) {
        const int answer = ui::MessageDlg(QStringLiteral("ACHTUNG:\rDas Ende des Termins ist vor dem Beginn!\r"
                                                         "Möchten Sie diese Einstellungen übernehmen?"),
                                          ui::MsgKind::Warning, ui::BtnYes | ui::BtnCancel);
        // Anything but Yes stops the post, including a closed message box; the input stays in the
        // window for correction.
        if (answer != ui::mrYes)
            AbortWithFocus(fenster, QStringLiteral("EDBEdit3"));
    }
}

} // namespace

TKRTermin::TKRTermin(QObject* parent)
    : QObject(parent)
{
    // A second instance does not take over the global pointer, so the free Save functions keep
    // working on the first one.
    if (!KRTermin)
        KRTermin = this;
    // The timer is a child of this object and is deleted with it. Its interval of 60000 ms is one
    // minute, so a reminder can come up to a minute after its alarm time.
    TTReminder = new QTimer(this);
    TTReminder->setObjectName(QStringLiteral("TTReminder"));
    TTReminder->setInterval(60000);
    connect(TTReminder, &QTimer::timeout, this, &TKRTermin::TTReminderTimer);

    // The queries get their calculated fields and handlers before they are first opened. SetupMDBA
    // has to come last, because it copies handlers that SetupTermin, SetupTask and SetupNote
    // install.
    SetupTermin();
    SetupTask();
    SetupNote();
    SetupViews();
    SetupMDBA();

    // DataModuleCreate
    try {
        MessageNrListe.clear();
        // Missing tables are created before the queries below name them; a fresh data folder could
        // not be opened otherwise.
        CreateMissingTerminTables(DBPath);
        TerminMonat = win::Today().month();
        TerminJahr = win::Today().year();
        // OpenAllTables reports its own errors and does not pass them on, so the views below are
        // tried even when a record query failed.
        OpenAllTables();
        // The pattern has to be set before BuildMonatsTermine reads it.
        SetMonatsMuster(TerminMonat, TerminJahr);
        BuildTerminVorschau();
        BuildNoteVorschau();
        BuildTaskVorschau();
        BuildMonatsTermine();
    } catch (...) {
        // A data folder that cannot be opened was reported where it failed.
    }
    // Started even when opening failed: TTReminderTimer returns at once as long as QTermin is not
    // in Browse state.
    TTReminder->start();
}

TKRTermin::~TKRTermin()
{
    MessageNrListe.clear();
    MonatsMuster.clear();
}

void TKRTermin::SetupTermin()
{
    // A live result is asked for because the rows are edited through this query, in contrast to
    // the print queries, which are opened without it.
    QTermin.SetRequestLive(true);
    QTermin.AddCalcField(QStringLiteral("WTTermin"), FieldType::String, 10);
    QTermin.Setup(QStringLiteral("TerminDat")).DisplayFormat = QStringLiteral("dd.MM.yyyy");
    QTermin.Setup(QStringLiteral("Startzeit")).DisplayFormat = QStringLiteral("hh:mm");
    QTermin.Setup(QStringLiteral("Endzeit")).DisplayFormat = QStringLiteral("hh:mm");
    QTermin.AfterInsert = [this](DataSet& ds) { QTerminAfterInsert(ds); };
    QTermin.BeforePost = [this](DataSet& ds) { QTerminBeforePost(ds); };
    QTermin.OnCalcFields = [this](DataSet& ds) { QTerminCalcFields(ds); };
    const ModulArt art{&TerminEventsOn, &TerminCancelRefreshOn, [] { return OpenTerminFenster(); }, [] {
                           if (TerminFenster)
                               TerminFenster->SetSortierung(SortierungTermin.Sortierung, SortierungTermin.Index);
                       }};
    // The final true marks the window as an ITerminFenster, which the after-post handler relies on
    // for its cast. SetupTask and SetupNote pass false.
    InstallCommonHandlers(
        QTermin, art, [this] { SaveTerminChanges(); }, [this] { UpdateTerminFormControls(); },
        kTerminTextFelder, kTerminJaNeinFelder, true);
}

void TKRTermin::SetupTask()
{
    QTask.SetRequestLive(true);
    QTask.AddCalcField(QStringLiteral("WTStartDate"), FieldType::String, 10);
    QTask.AddCalcField(QStringLiteral("WTEndDate"), FieldType::String, 10);
    QTask.AfterInsert = [this](DataSet& ds) { QTaskAfterInsert(ds); };
    QTask.BeforePost = [this](DataSet& ds) { QTaskBeforePost(ds); };
    QTask.OnCalcFields = [](DataSet& ds) {
        // Start and end are treated alike, each with its own weekday field. The handler captures
        // nothing and works on the dataset it is given, so SetupMDBA can hand it to the viewer's
        // query as well.
        for (const auto& [datum, feld] : {std::pair{QStringLiteral("StartDat"), QStringLiteral("WTStartDate")},
                                          std::pair{QStringLiteral("EndDat"), QStringLiteral("WTEndDate")}}) {
            const Field& date = ds.FieldByName(datum);
            if (DateHasValue(date))
                ds.FieldByName(feld).SetAsString(WeekdayName(date.AsDateTime().date()));
        }
    };
    const ModulArt art{&TaskEventsOn, &TaskCancelRefreshOn,
                       [] { return TaskVerwaltung.Aktiv ? TaskFenster : nullptr; }, [] {
                           if (TaskFenster)
                               TaskFenster->SetSortierung(SortierungTask.Sortierung, SortierungTask.Index);
                       }};
    InstallCommonHandlers(
        QTask, art, [this] { SaveTaskChanges(); }, [this] { UpdateTaskFormControls(); },
        kTaskTextFelder, kTaskJaNeinFelder, false);
}

void TKRTermin::SetupNote()
{
    QNote.SetRequestLive(true);
    QNote.AddCalcField(QStringLiteral("WTWVorlage"), FieldType::String, 10);
    QNote.AfterInsert = [this](DataSet& ds) { QNoteAfterInsert(ds); };
    QNote.BeforePost = [this](DataSet& ds) { QNoteBeforePost(ds); };
    QNote.OnCalcFields = [](DataSet& ds) {
        const Field& date = ds.FieldByName(QStringLiteral("WVorlage"));
        if (DateHasValue(date))
            ds.FieldByName(QStringLiteral("WTWVorlage")).SetAsString(WeekdayName(date.AsDateTime().date()));
    };
    const ModulArt art{&NoteEventsOn, &NoteCancelRefreshOn,
                       [] { return NoteVerwaltung.Aktiv ? NoteFenster : nullptr; }, [] {
                           if (NoteFenster)
                               NoteFenster->SetSortierung(SortierungNote.Sortierung, SortierungNote.Index);
                       }};
    InstallCommonHandlers(
        QNote, art, [this] { SaveNoteChanges(); }, [this] { UpdateNoteFormControls(); },
        kNoteTextFelder, kNoteJaNeinFelder, false);
}

// Gives the viewer queries the same fields and checks as the main queries, but with the viewer
// windows, their captions and an empty flush function. The event switches are shared, so switching
// off TerminEventsOn silences both QTermin and its viewer query.
void TKRTermin::SetupMDBA()
{
    // The viewers take the place of the module windows; they keep no sort,
    // so the refresh after a post has nothing to re-sort.
    const auto keineSortierung = [] {};
    QTermin_MDBA.SetRequestLive(true);
    QTermin_MDBA.AddCalcField(QStringLiteral("WTTermin"), FieldType::String, 10);
    QTermin_MDBA.Setup(QStringLiteral("TerminDat")).DisplayFormat = QStringLiteral("dd.MM.yyyy");
    QTermin_MDBA.Setup(QStringLiteral("Startzeit")).DisplayFormat = QStringLiteral("hh:mm");
    QTermin_MDBA.Setup(QStringLiteral("Endzeit")).DisplayFormat = QStringLiteral("hh:mm");
    // This copies the handler as it stands now; assigning a new one to QTermin later would not
    // reach the viewer.
    QTermin_MDBA.OnCalcFields = QTermin.OnCalcFields;
    QTermin_MDBA.AfterInsert = [this](DataSet& ds) {
        // A further database keeps its own IDs: none is generated here.
        TerminDefaults(ds, false);
        UpdateTerminViewerControls();
    };
    QTermin_MDBA.BeforePost = [this](DataSet& ds) { QTermin_MDBABeforePost(ds); };
    InstallCommonHandlers(
        QTermin_MDBA,
        ModulArt{&TerminEventsOn, &TerminCancelRefreshOn,
                 [] { return TerminViewerVerwaltung.Aktiv ? TerminViewerFenster : nullptr; }, keineSortierung},
        [] {}, [this] { UpdateTerminViewerControls(); }, kTerminTextFelder, kTerminJaNeinFelder, true);

    QTask_MDBA.SetRequestLive(true);
    QTask_MDBA.AddCalcField(QStringLiteral("WTStartDate"), FieldType::String, 10);
    QTask_MDBA.AddCalcField(QStringLiteral("WTEndDate"), FieldType::String, 10);
    QTask_MDBA.OnCalcFields = QTask.OnCalcFields;
    QTask_MDBA.AfterInsert = QTask.AfterInsert;
    // The same checks as in the main window; only the window to focus and the field list for the
    // captions differ. The viewer's state is looked up when the post happens.
    QTask_MDBA.BeforePost = [this](DataSet& ds) {
        TaskBeforePost(ds, TaskViewerVerwaltung.Aktiv ? TaskViewerFenster : nullptr, TaskViewerFelderListe);
    };
    // There are no control values to copy for tasks, so a data change only sets the change switch
    // on again.
    InstallCommonHandlers(
        QTask_MDBA,
        ModulArt{&TaskEventsOn, &TaskCancelRefreshOn,
                 [] { return TaskViewerVerwaltung.Aktiv ? TaskViewerFenster : nullptr; }, keineSortierung},
        [] {}, [] { TaskChangeEventsOn = true; }, kTaskTextFelder, kTaskJaNeinFelder, false);

    QNote_MDBA.SetRequestLive(true);
    QNote_MDBA.AddCalcField(QStringLiteral("WTWVorlage"), FieldType::String, 10);
    QNote_MDBA.OnCalcFields = QNote.OnCalcFields;
    QNote_MDBA.AfterInsert = QNote.AfterInsert;
    QNote_MDBA.BeforePost = [this](DataSet& ds) {
        NoteBeforePost(ds, NoteViewerVerwaltung.Aktiv ? NoteViewerFenster : nullptr, NoteViewerFelderListe);
    };
    InstallCommonHandlers(
        QNote_MDBA,
        ModulArt{&NoteEventsOn, &NoteCancelRefreshOn,
                 [] { return NoteViewerVerwaltung.Aktiv ? NoteViewerFenster : nullptr; }, keineSortierung},
        [] {}, [] { NoteChangeEventsOn = true; }, kNoteTextFelder, kNoteJaNeinFelder, false);
}

void TKRTermin::OpenTerminMDBA()
{
    guarded(7190, QStringLiteral("Fehler beim Öffnen der TerminViewer-Datenbank."), Report::Box, [this] {
        // The folder is taken from the viewer's record at each opening, so it has to be set before
        // this call.
        OpenRecordQuery(QTermin_MDBA, QStringLiteral("mvtermin.db"), true, TerminViewerVerwaltung.DBPfad);
    });
}

void TKRTermin::OpenTaskMDBA()
{
    guarded(7200, QStringLiteral("Fehler beim Öffnen der Aufgaben-Datenbank."), Report::Box, [this] {
        OpenRecordQuery(QTask_MDBA, QStringLiteral("mvtask.db"), true, TaskViewerVerwaltung.DBPfad);
    });
}

void TKRTermin::OpenNoteMDBA()
{
    guarded(7210, QStringLiteral("Fehler beim Öffnen der Notiz-Datenbank."), Report::Box, [this] {
        OpenRecordQuery(QNote_MDBA, QStringLiteral("mvnote.db"), true, NoteViewerVerwaltung.DBPfad);
    });
}

void TKRTermin::UpdateTerminViewerControls()
{
    // Sets the switch on again on each way out: the early return, the normal end and an exception
    // while reading a field.
    struct Wieder {
        ~Wieder() { TerminChangeEventsOn = true; }
    } wieder;
    // An empty dataset leaves the controls as they are, since there is no row to take values from.
    if (!TerminViewerVerwaltung.Aktiv || !TerminViewerFenster || !QTermin_MDBA.Active() || QTermin_MDBA.IsEmpty())
        return;
    TerminChangeEventsOn = false;
    const Field& datum = QTermin_MDBA.FieldByName(QStringLiteral("TerminDat"));
    const int alarmInt = QTermin_MDBA.FieldByName(QStringLiteral("AlarmInt")).AsInteger();
    const int intervall = QTermin_MDBA.FieldByName(QStringLiteral("Intervall")).AsInteger();
    // An empty date shows as today. Reminder lead and interval count only when above 0; otherwise
    // the values from the options are shown, while the row itself is not changed here.
    TerminViewerFenster->SetTerminControls(DateHasValue(datum) ? datum.AsDateTime().date() : win::Today(),
                                           TimeOf(QTermin_MDBA.FieldByName(QStringLiteral("Startzeit"))),
                                           TimeOf(QTermin_MDBA.FieldByName(QStringLiteral("Endzeit"))),
                                           alarmInt > 0 ? alarmInt : TerminOptionen.AlarmInt,
                                           intervall > 0 ? intervall : TerminOptionen.Intervall);
}

void TKRTermin::QTermin_MDBABeforePost(DataSet& ds)
{
    WaitCursor cursor;
    ITerminFenster* fenster = TerminViewerVerwaltung.Aktiv ? TerminViewerFenster : nullptr;
    // The mark that the user asked for this post holds for one post only. The destructor clears it
    // also when an abort leaves the handler, so the next implicit post asks again.
    struct CleanUp {
        ~CleanUp() { TerminPostByUser = false; }
    } cleanUp;
    // With events off the row goes through unchecked and unstamped, so a bulk writer has to set
    // the derived columns itself.
    if (!TerminEventsOn)
        return;
    if (fenster && !fenster->EingabenLesbar())
        db::Abort();
    const QString terminArt = ds.FieldByName(QStringLiteral("TerminArt")).AsString();
    const QString title = terminArt.isEmpty() ? QStringLiteral("<?>") : terminArt;
    const DataSetState state = ds.State();
    // An edit without changes and an insert during a reorganisation skip the question and the
    // checks, yet they are still stamped further down.
    if ((state == DataSetState::Edit && ds.Modified()) || (state == DataSetState::Insert && !TerminReorgRunning)) {
        // The user is asked only when the post was not requested by hand, for instance when moving
        // to another row sets it off. On No the old row is already back in place, so nothing more
        // may be written to it.
        if (!TerminPostByUser && !AskSave(ds, kSaveQuestion.arg(title), TerminFirstPostPending))
            return;
        CheckTerminFelder(ds, title, fenster, TerminViewerFelderListe);
    }
    // No TerminID test and no series: the viewer edits single rows.
    TerminPostByUser = false;
    Stamp(ds);
    SetTerminZeichenfelder(ds, fenster);
}

void TKRTermin::SetupViews()
{
    // The month view QTM counts its distances from today, the others from the reference day. QTJ
    // alone is set up without the Ja/Nein text for the series column.
    for (db::Query* q : {&QTR, &QTH, &QTV, &QTM, &QTJ})
        SetupTerminViewFelder(*q, q == &QTM, q != &QTJ);
    for (db::Query* q : {&QTaskAll_1, &QTaskAll_2})
        SetupTaskViewFelder(*q);
    for (db::Query* q : {&QNoteR, &QNoteH, &QNoteV, &QNoteM})
        SetupNoteViewFelder(*q, q == &QNoteM);
}

void SetupTerminViewFelder(db::Query& q, bool monat, bool serieText)
{
    // Weekday and distance, counted from the reference day (the month view
    // from today).
    q.AddCalcField(QStringLiteral("Wochentag"), FieldType::String, 12);
    q.AddCalcField(QStringLiteral("Naechster"), FieldType::String, 12);
    q.Setup(QStringLiteral("startzeit")).DisplayFormat = QStringLiteral("hh:mm");
    q.Setup(QStringLiteral("endzeit")).DisplayFormat = QStringLiteral("hh:mm");
    // The flag is copied into the handler, which outlives this call. The reference day is asked
    // for at each calculation, so a new overview date needs no new setup.
    q.OnCalcFields = [monat](DataSet& ds) {
        try {
            SetViewDayFields(ds, QStringLiteral("Termindat"), QStringLiteral("Wochentag"), QStringLiteral("Naechster"),
                             monat ? win::Today() : Referenzdatum());
        } catch (...) {
            // A row whose date cannot be read shows no weekday.
        }
    };
    if (serieText)
        SetJaNeinText(q, QStringLiteral("tserie"));
}

void SetupTaskViewFelder(db::Query& q)
{
    // Two dates per task need two pairs of fields, one for the start and one for the end.
    for (const char* feld : {"Wochentag_Start", "Wochentag_Ende", "Naechster_Start", "Naechster_Ende"})
        q.AddCalcField(QString::fromLatin1(feld), FieldType::String, 12);
    q.OnCalcFields = [](DataSet& ds) {
        try {
            // Taken once so that start and end of a row are counted from the same day. If the
            // start cannot be read, the end stays without texts too.
            const QDate von = Referenzdatum();
            SetViewDayFields(ds, QStringLiteral("StartDat"), QStringLiteral("Wochentag_Start"),
                             QStringLiteral("Naechster_Start"), von);
            SetViewDayFields(ds, QStringLiteral("EndDat"), QStringLiteral("Wochentag_Ende"),
                             QStringLiteral("Naechster_Ende"), von);
        } catch (...) {
        }
    };
}

// Same pattern as for appointments, with the date on which the note is due to be shown again;
// monat again selects today as the day to count from.
void SetupNoteViewFelder(db::Query& q, bool monat)
{
    q.AddCalcField(QStringLiteral("Wochentag"), FieldType::String, 12);
    q.AddCalcField(QStringLiteral("Naechster"), FieldType::String, 12);
    q.OnCalcFields = [monat](DataSet& ds) {
        try {
            SetViewDayFields(ds, QStringLiteral("WVorlage"), QStringLiteral("Wochentag"), QStringLiteral("Naechster"),
                             monat ? win::Today() : Referenzdatum());
        } catch (...) {
        }
    };
}

// ---- Tables --------------------------------------------------------------------

void TKRTermin::CheckForExistTables()
{
    // The constructor makes the same call, but there an error ends the opening of the tables; here
    // it is only logged under its own number.
    guarded(7009, QStringLiteral("Fehler in CheckForExistTables"), Report::Log,
            [] { CreateMissingTerminTables(DBPath); });
}

// The leading colons in the body are needed: inside the class the member's name hides the free
// function of the same name.
void TKRTermin::ConvertTerminTable()
{
    ::ConvertTerminTable(DBPath);
}

// Open and Test work on the same table object and differ only in the last argument, true here and
// false there. CloseTerminExclusive releases that object after either of them; tasks and notes
// follow the same pattern.
bool TKRTermin::OpenTerminExclusive()
{
    return OpenTabelleExklusiv(TTerminExclusive, DBPath, TTabelle::Termine, true);
}

bool TKRTermin::TestTerminExclusive()
{
    return OpenTabelleExklusiv(TTerminExclusive, DBPath, TTabelle::Termine, false);
}

void TKRTermin::CloseTerminExclusive()
{
    CloseTabelleExklusiv(TTerminExclusive);
}

bool TKRTermin::OpenTaskExclusive()
{
    return OpenTabelleExklusiv(TTaskExclusive, DBPath, TTabelle::Aufgaben, true);
}

bool TKRTermin::TestTaskExclusive()
{
    return OpenTabelleExklusiv(TTaskExclusive, DBPath, TTabelle::Aufgaben, false);
}

void TKRTermin::CloseTaskExclusive()
{
    CloseTabelleExklusiv(TTaskExclusive);
}

bool TKRTermin::OpenNoteExclusive()
{
    return OpenTabelleExklusiv(TNoteExclusive, DBPath, TTabelle::Notizen, true);
}

bool TKRTermin::TestNoteExclusive()
{
    return OpenTabelleExklusiv(TNoteExclusive, DBPath, TTabelle::Notizen, false);
}

void TKRTermin::CloseNoteExclusive()
{
    CloseTabelleExklusiv(TNoteExclusive);
}

// ---- Opening and closing ----------------------------------------------------

void TKRTermin::OpenRecordQuery(db::Query& query, const QString& table, bool live, const QString& ordner)
{
    // The query is closed before folder, live mode and SQL change. The condition nr >= 1 leaves
    // out rows without a number, which keeps 0 free as the mark for no row.
    query.Close();
    query.SetDatabaseName(ordner);
    query.SetRequestLive(live);
    query.SQL().SetLines({QStringLiteral("SELECT * FROM ") + table, QStringLiteral("WHERE"),
                          QStringLiteral("(nr >= 1)"), QStringLiteral("ORDER BY nr")});
    query.Open();
}

void TKRTermin::OpenAllTables()
{
    // One try block covers the six queries: the first failure skips the rest, so the user sees a
    // single message instead of up to six.
    try {
        OpenRecordQuery(QTermin, QStringLiteral("mvtermin.db"), true, DBPath);
        OpenRecordQuery(QTPrint, QStringLiteral("mvtermin.db"), false, DBPath);
        OpenRecordQuery(QTask, QStringLiteral("mvtask.db"), true, DBPath);
        OpenRecordQuery(QTaskPrint, QStringLiteral("mvtask.db"), false, DBPath);
        OpenRecordQuery(QNote, QStringLiteral("mvnote.db"), true, DBPath);
        OpenRecordQuery(QNotePrint, QStringLiteral("mvnote.db"), false, DBPath);
    } catch (...) {
        const QString text = QStringLiteral("Fehler beim Verbinden mit der Datenbank.");
        // Written to the log before the box is shown, so the entry exists while the message still
        // waits for an answer.
        AddProtokollEntry(FehlercodeText(7010, text), true);
        ui::MessageDlg(FehlercodeText(7010, text) + u'\r'
                           + TabellenFehlerText(QStringLiteral("Datenbank nicht vorhanden oder fehlerhaft.")),
                       ui::MsgKind::Error, ui::BtnOk);
    }
}

void TKRTermin::OpenTerminQuery()
{
    // Opens the same SQL as OpenAllTables, but reports under its own number and leaves the other
    // queries alone.
    guarded(7020, QStringLiteral("Fehler beim Öffnen der Termin-Datenbank."), Report::Box,
            [this] { OpenRecordQuery(QTermin, QStringLiteral("mvtermin.db"), true, DBPath); });
}

void TKRTermin::OpenTaskQuery()
{
    guarded(7130, QStringLiteral("Fehler beim Öffnen der Aufgaben-Datenbank."), Report::Box,
            [this] { OpenRecordQuery(QTask, QStringLiteral("mvtask.db"), true, DBPath); });
}

void TKRTermin::OpenNoteQuery()
{
    guarded(7140, QStringLiteral("Fehler beim Öffnen der Notiz-Datenbank."), Report::Box,
            [this] { OpenRecordQuery(QNote, QStringLiteral("mvnote.db"), true, DBPath); });
}

void TKRTermin::CloseTerminViews()
{
    // Closed one by one through CloseQuietly, so an error in one view does not leave the following
    // ones open.
    for (db::Query* q : {&QTR, &QTH, &QTV, &QTM, &QTJ})
        CloseQuietly(*q);
}

void TKRTermin::CloseTaskViews()
{
    for (db::Query* q : {&QTaskAll_1, &QTaskAll_2})
        CloseQuietly(*q);
}

void TKRTermin::CloseNoteViews()
{
    for (db::Query* q : {&QNoteR, &QNoteH, &QNoteV, &QNoteM})
        CloseQuietly(*q);
}

// Covers the views only. The record, print and viewer queries stay open and have to be closed by
// whoever needs the tables to themselves.
void TKRTermin::CloseAllViews()
{
    CloseTerminViews();
    CloseTaskViews();
    CloseNoteViews();
}

// ---- Appointment records ------------------------------------------------------

void TKRTermin::QTerminAfterInsert(DataSet& ds)
{
    // An ID is generated only when the number generator is set to automatic; otherwise the field
    // stays empty for the user. The controls are filled afterwards so that they show the new
    // defaults.
    TerminDefaults(ds, TerminNrGenerator.AutoTID);
    UpdateTerminFormControls();
}

void TKRTermin::TerminDefaults(DataSet& ds, bool mitID)
{
    // The first field that fails ends the block, and the defaults after it are missing. The insert
    // itself goes on.
    try {
        ds.FieldByName(QStringLiteral("TerminDat")).SetAsDateTime(QDateTime(win::Today(), QTime(0, 0)));
        ds.FieldByName(QStringLiteral("Startzeit")).SetAsTime(QTime(0, 0));
        ds.FieldByName(QStringLiteral("Endzeit")).SetAsTime(QTime(0, 0));
        if (mitID)
            ds.FieldByName(QStringLiteral("TerminID")).SetAsString(CreateTerminID());
        ds.FieldByName(QStringLiteral("TStatus")).SetAsString(QStringLiteral("Offen"));
        ds.FieldByName(QStringLiteral("TSerie")).SetAsBoolean(false);
        // The value -1 stands for no series. NaechsteSerienNr takes the maximum of this column and
        // lifts its result to at least 1, so these rows do not disturb the numbering.
        ds.FieldByName(QStringLiteral("TSerienNr")).SetAsInteger(-1);
        ds.FieldByName(QStringLiteral("Erinnerung")).SetAsBoolean(TerminOptionen.UseErinnerung);
        ds.FieldByName(QStringLiteral("AlarmInt")).SetAsInteger(TerminOptionen.AlarmInt);
        ds.FieldByName(QStringLiteral("Intervall")).SetAsInteger(TerminOptionen.Intervall);
        SetAuditDefaults(ds);
    } catch (...) {
        // Defaults are a convenience; the user fills what is missing.
    }
}

void TKRTermin::UpdateTerminFormControls()
{
    if (TerminVerwaltung.Aktiv && TerminFenster && QTermin.Active()) {
        // Off while the program itself fills the controls, so that this can be told from input by
        // the user. It must come on again on the error path too, hence the catch below.
        TerminChangeEventsOn = false;
        try {
            const Field& datum = QTermin.FieldByName(QStringLiteral("TerminDat"));
            const int alarmInt = QTermin.FieldByName(QStringLiteral("AlarmInt")).AsInteger();
            const int intervall = QTermin.FieldByName(QStringLiteral("Intervall")).AsInteger();
            TerminFenster->SetTerminControls(DateHasValue(datum) ? datum.AsDateTime().date() : win::Today(),
                                             TimeOf(QTermin.FieldByName(QStringLiteral("Startzeit"))),
                                             TimeOf(QTermin.FieldByName(QStringLiteral("Endzeit"))),
                                             alarmInt > 0 ? alarmInt : TerminOptionen.AlarmInt,
                                             intervall > 0 ? intervall : TerminOptionen.Intervall);
        } catch (...) {
            TerminChangeEventsOn = true;
            throw;
        }
    }
    TerminChangeEventsOn = true;
}

void TKRTermin::QTerminBeforePost(DataSet& ds)
{
    WaitCursor cursor;
    ITerminFenster* fenster = OpenTerminFenster();
    // Reset at the start of each post, before any early return, so a mark from an earlier series
    // post cannot carry over to a single appointment.
    if (fenster)
        fenster->SerieSpeichern = false;
    struct CleanUp {
        ~CleanUp() { TerminPostByUser = false; }
    } cleanUp;
    // Bulk writers switch the events off; their rows then get no question, no ID test, no stamp
    // and no derived columns from here.
    if (!TerminEventsOn)
        return;
    if (fenster && !fenster->EingabenLesbar())
        db::Abort();

    const QString terminArt = ds.FieldByName(QStringLiteral("TerminArt")).AsString();
    const QString title = terminArt.isEmpty() ? QStringLiteral("<?>") : terminArt;
    const DataSetState state = ds.State();
    // Only real input is asked about and checked. Unchanged edits and inserts of a reorganisation
    // go straight to the ID test and the stamp.
    if ((state == DataSetState::Edit && ds.Modified()) || (state == DataSetState::Insert && !TerminReorgRunning)) {
        // This is a copy, because a cancel inside AskSave fires AfterCancel, which can clear the
        // window's own list.
        const QStringList serie = fenster ? fenster->SerienTermine : QStringList();
        // The list can hold entries only when there is a window, so a true value here also proves
        // fenster is not null; applySerie uses the pointer without a test.
        const bool isSerie = ds.FieldByName(QStringLiteral("TSerie")).AsBoolean() && !serie.isEmpty();
        // The series template takes the date of the series' first entry.
        const auto applySerie = [&](bool withSettings) {
            fenster->SerieSpeichern = true;
            // An entry carries its date as ten characters starting at index 9, in the form
            // 05.03.2024. A change to the layout of the list entries has to be followed here.
            const QDate first = QDate::fromString(serie.first().mid(9, 10), QStringLiteral("dd.MM.yyyy"));
            ds.FieldByName(QStringLiteral("TerminDat")).SetAsDateTime(QDateTime(first, QTime(0, 0)));
            if (withSettings) {
                ds.FieldByName(QStringLiteral("STSettings")).SetAsString(fenster->SaveSTSettings());
                // A new series takes its number now, at the post, so two
                // users starting series on one share never get the same one.
                if (fenster->SerienTerminModus != 2)
                    fenster->SerienNr = NaechsteSerienNr(DBPath);
                ds.FieldByName(QStringLiteral("TSerienNr")).SetAsInteger(fenster->SerienNr);
            }
            // Separate from the settings: when the window asks for IDs, the template gets a new
            // one on both ways, replacing what the field held.
            if (fenster->SerieMitTID)
                ds.FieldByName(QStringLiteral("TerminID")).SetAsString(CreateTerminID());
        };
        // The user has already chosen to save, so no question is asked and the series is applied
        // at once.
        if (TerminPostByUser) {
            if (isSerie)
                applySerie(true);
        } else {
            QString question;
            if (isSerie) {
                // One entry reads "1 Termin", three entries read "3 Termine".
                const QString n = serie.size() == 1 ? QStringLiteral("1 Termin")
                                                    : QStringLiteral("%1 Termine").arg(serie.size());
                question = QStringLiteral("Die Terminserie  %1  für %2\rist noch nicht gespeichert.\r\r"
                                          "Soll diese jetzt gespeichert werden?")
                               .arg(title, n);
            } else {
                question = kSaveQuestion.arg(title);
            }
            if (!AskSave(ds, question, TerminFirstPostPending))
                return;
            if (isSerie)
                applySerie(false);
        }
        // Comes after applySerie, so the date being checked is the one the series has put into the
        // row.
        CheckTerminFelder(ds, title, fenster, TerminFelder);
    }

    // Runs for each row that gets this far, changed or not. A new row has no number yet and passes
    // 0, which no stored row has, so each row with the same ID counts as a duplicate.
    const QString id = ds.FieldByName(QStringLiteral("TerminID")).AsString();
    const Field& nr = ds.FieldByName(QStringLiteral("Nr"));
    if (TerminIDExists(id, nr.IsNull() ? 0 : nr.AsInteger())) {
        const QString caption = Caption(QStringLiteral("TerminID"), TerminFelder);
        Information(QStringLiteral("Die %1 \"%2\" existiert bereits.\rEine %1 kann jedoch nicht mehrfach vergeben werden.")
                        .arg(caption, id));
        db::Abort();
    }

    TerminPostByUser = false;
    Stamp(ds);
    // Comes after the checks, because date and times must be final before the columns derived from
    // them are written.
    SetTerminZeichenfelder(ds, fenster);
}

void TKRTermin::SetTerminZeichenfelder(DataSet& ds, ITerminFenster* fenster)
{
    try {
        Field& alarmInt = ds.FieldByName(QStringLiteral("AlarmInt"));
        Field& intervall = ds.FieldByName(QStringLiteral("Intervall"));
        // Lead and interval have to be settled before the derived columns are written, because the
        // alarm time is calculated from AlarmInt.
        if (!ds.FieldByName(QStringLiteral("Erinnerung")).AsBoolean()) {
            alarmInt.Clear();
            intervall.Clear();
        } else if (fenster) {
            // With a window open its controls decide, and the values in the row are overwritten.
            // Without a window the row keeps its own.
            alarmInt.SetAsInteger(fenster->AlarmIntControl());
            intervall.SetAsInteger(fenster->IntervallControl());
        }
        if (TerminEventsOn)
            SetTerminSchattenfelder(ds);
        else
            SetTerminZeitTexte(ds);
    } catch (...) {
        // The error is reported but not thrown on, so the post continues with derived columns that
        // may be only partly up to date.
        ReportFehlercode(7030, QStringLiteral("Fehler beim Speichern der Zeichenfelder."), Report::Box);
    }
}

void SetTerminZeitTexte(DataSet& ds)
{
    // TimeOf turns an empty time into midnight, so these texts read "00:00" and are not left
    // blank.
    ds.FieldByName(QStringLiteral("SZS"))
        .SetAsString(TimeOf(ds.FieldByName(QStringLiteral("Startzeit"))).toString(QStringLiteral("hh:mm")));
    ds.FieldByName(QStringLiteral("EZS"))
        .SetAsString(TimeOf(ds.FieldByName(QStringLiteral("Endzeit"))).toString(QStringLiteral("hh:mm")));
}

void SetTerminSchattenfelder(DataSet& ds)
{
    const Field& datum = ds.FieldByName(QStringLiteral("TerminDat"));
    const Field& alarmInt = ds.FieldByName(QStringLiteral("AlarmInt"));
    SetDateShadow(ds, QStringLiteral("TerminDat"), QStringLiteral("TDS"), QStringLiteral("TDSi"));
    // The alarm lies AlarmInt minutes before the start and may fall on the previous day: a start
    // on 05.03.2024 at 00:10 with a lead of 15 gives 04.03.2024 at 23:55. Date and a lead above 0
    // are both needed.
    if (DateHasValue(datum) && alarmInt.AsInteger() > 0) {
        const QDateTime beginn(datum.AsDateTime().date(), TimeOf(ds.FieldByName(QStringLiteral("Startzeit"))));
        ds.FieldByName(QStringLiteral("Alarmzeit")).SetAsDateTime(AddMinutesWallClock(beginn, -alarmInt.AsInteger()));
    }
    SetTerminZeitTexte(ds);
}

int NaechsteSerienNr(const QString& ordner)
{
    db::Query q;
    q.SetDatabaseName(ordner);
    q.SQL().SetText(QStringLiteral("SELECT MAX(TSerienNr) AS NextTS FROM mvtermin.db"));
    q.Open();
    // A highest number of 7 gives 8. When the table holds only single appointments, the maximum is
    // -1 and the sum 0, which the next line raises to 1.
    const int naechste = q.FieldByName(QStringLiteral("NextTS")).AsInteger() + 1;
    return naechste > 0 ? naechste : 1;
}

bool TKRTermin::TerminIDExists(const QString& id, int nr)
{
    // Several appointments may have no ID, so an empty one is not a duplicate.
    if (id.isEmpty())
        return false;
    db::Query q;
    q.SetDatabaseName(DBPath);
    q.SQL().SetLines({QStringLiteral("SELECT nr, terminID FROM mvtermin.db"), QStringLiteral("WHERE (terminID = :id)"),
                      QStringLiteral("ORDER BY nr")});
    // The ID is typed by the user; as a parameter it may contain quotes without breaking the SQL
    // text.
    q.SetParam(QStringLiteral("id"), id);
    q.Open();
    // Any other row with the ID is a duplicate, whichever of them is older.
    for (q.First(); !q.Eof(); q.Next()) {
        // The row's own number is skipped, otherwise saving an existing appointment again would
        // collide with itself.
        if (q.FieldByName(QStringLiteral("nr")).AsInteger() != nr)
            return true;
    }
    return false;
}

// Reads from the dataset it is given and not from QTermin, because QTermin_MDBA uses the same
// handler.
void TKRTermin::QTerminCalcFields(DataSet& ds)
{
    const Field& datum = ds.FieldByName(QStringLiteral("TerminDat"));
    if (DateHasValue(datum))
        ds.FieldByName(QStringLiteral("WTTermin")).SetAsString(WeekdayName(datum.AsDateTime().date()));
}

// ---- Appointment views ----------------------------------------------------------

void TKRTermin::BuildTerminVorschau()
{
    guarded(7040, QStringLiteral("Fehler beim Erstellen der Terminvorschau."), Report::Box, [this] {
        // With no review days the first view is passed as null and is not opened. The final
        // argument limits the views to open appointments when the setting is 1.
        OpenTerminViews(DBPath, Vorausschau.TageR > 0 ? &QTR : nullptr, QTH, QTV, Vorausschau.Termindaten == 1);
        AnzahlTermineHeute = quint16(QTH.RecordCount());
        // The start totals are added to because the note preview adds its own rows to them. They
        // have to be zero before a rebuild, or the same rows are counted again.
        KRStart.AnzahlHeute += QTH.RecordCount();
        AnzahlTermineVorschau = quint16(QTV.RecordCount());
        KRStart.AnzahlVorschau += QTV.RecordCount();
        if (ITerminFenster* fenster = OpenTerminFenster())
            fenster->SetGALabels();
    });
}

namespace {

// The review (r, may be null), day (h) and look-ahead (v) views of a dated
// table: zwischen is its "BETWEEN %1 AND %2" condition, amTag its "= %1".
void OpenTagesViews(const QString& folder, db::Query* r, db::Query& h, db::Query& v, const QString& select,
                    const QString& order, const QStringList& offen, const QString& zwischen, const QString& amTag)
{
    // With 10.03.2024 as reference, 3 review days and 7 look-ahead days, r covers 07.03. to
    // 09.03., h the 10.03. alone and v 11.03. to 17.03. The ranges do not overlap, so a row
    // appears in one view only.
    const QDate ref = Referenzdatum();
    const int b = Vorausschau.TageR;
    if (r && b > 0)
        OpenView(*r, select, QStringList{zwischen.arg(DatumText(ref.addDays(-b)), DatumText(ref.addDays(-1)))} + offen,
                 order, folder);
    OpenView(h, select, QStringList{amTag.arg(DatumText(ref))} + offen, order, folder);
    OpenView(v, select,
             QStringList{zwischen.arg(DatumText(ref.addDays(1)), DatumText(ref.addDays(VorschauTage())))} + offen, order,
             folder);
}

} // namespace

// Takes folder and queries as arguments, so it is not bound to the queries of TKRTermin; these
// need SetupTerminViewFelder first if weekday and distance are to be shown.
void OpenTerminViews(const QString& folder, db::Query* r, db::Query& h, db::Query& v, bool nurOffen)
{
    OpenTagesViews(folder, r, h, v, kTerminViewSelect, kTerminViewOrder,
                   nurOffen ? QStringList{kTerminOffen} : QStringList{},
                   QStringLiteral("WHERE (termindat BETWEEN \"%1\" AND  \"%2\")"), QStringLiteral("WHERE (termindat = \"%1\")"));
}

void TKRTermin::BuildMonatsTermine()
{
    guarded(7050, QStringLiteral("Fehler beim Erstellen der Monatstermine."), Report::Box, [this] {
        // Searches the text date and not the date column, so a row whose TDS is empty does not
        // appear in the month view even if it has a date.
        QStringList where{QStringLiteral("WHERE (TDS LIKE \"%1\")").arg(MonatsMuster)};
        if (Vorausschau.Termindaten == 1)
            where << kTerminOffen;
        OpenView(QTM, kTerminViewSelect, where, kTerminViewOrder);
        AnzahlTermineMonat = quint16(QTM.RecordCount());
        if (ITerminFenster* fenster = OpenTerminFenster())
            fenster->SetGALabels();
    });
}

void TKRTermin::SetMonatsMuster(int monat, int jahr)
{
    // March 2024 gives "__.03.2024": each underscore stands for one character of the day. The
    // month needs its leading zero because DatumText writes two digits. Only the pattern changes
    // here; the month views must be built again to follow it.
    MonatsMuster = QStringLiteral("__.") + IntToZeroPadded(monat, 2) + QLatin1Char('.') + QString::number(jahr);
}

// With alle the list covers all dates, otherwise it starts today. There is no error report around
// the opening, so the caller has to deal with an exception.
void TKRTermin::BuildGesamtTermine(bool alle)
{
    QStringList where;
    if (alle) {
        // The constant kTerminOffen would not do here, since it begins with AND and no other
        // condition opens the clause. With other status values the list stays empty and the query
        // has no WHERE at all.
        if (TerminStatusAuswahl == 1)
            where << QStringLiteral("WHERE (TStatus = \"Offen\")");
    } else {
        where << QStringLiteral("WHERE (termindat >= \"%1\")").arg(DatumText(win::Today()));
        if (TerminStatusAuswahl == 1)
            where << kTerminOffen;
    }
    OpenView(QTJ, kTerminViewSelect, where, kTerminViewOrder);
}

void TKRTermin::GotoTodayInMonthView()
{
    if (!TerminVerwaltung.Aktiv || !TerminFenster)
        return;
    const QDate today = win::Today();
    // The month on display is not the current one, so there is no row for today to point at; the
    // selection is hidden and the cursor stays put.
    if (TerminFenster->MonatsAnsichtMonat() != today.month() || TerminFenster->MonatsAnsichtJahr() != today.year()) {
        TerminFenster->SetMonatsGridAlwaysShowSelection(false);
        return;
    }
    TerminFenster->SetMonatsGridAlwaysShowSelection(true);
    // Calculated from the same text form as the stored TDSi values, which makes the two directly
    // comparable.
    const int heute = DayIndex2000(DatumText(today));
    // Bound controls would otherwise follow both cursor moves. The calls have to be paired, so the
    // controls are enabled again on the error path as well.
    QTM.DisableControls();
    try {
        // The first row from today on (past the last one when there is
        // none), found in the stored day indexes without visiting each row;
        // the rows after it are not read.
        const int ziel = QTM.FindColumnValue(QTM.FieldByName(QStringLiteral("TDSi")).Index(),
                                             [heute](const QVariant& tag) { return tag.toInt() >= heute; });
        QTM.First();
        // The position counts from 0: a result of 4 moves four rows on from the first and lands on
        // the fifth. With 0 or less the cursor stays on the first row.
        if (ziel > 0)
            QTM.MoveBy(ziel);
    } catch (...) {
        QTM.EnableControls();
        throw;
    }
    QTM.EnableControls();
}

// ---- Tasks and notes --------------------------------------------------------------

void TKRTermin::UpdateTaskFormControls()
{
    // Tasks have no control values to fill from the record as appointments do, so only the switch
    // is set on again.
    TaskChangeEventsOn = true;
}

void TKRTermin::UpdateNoteFormControls()
{
    NoteChangeEventsOn = true;
}

// QTask_MDBA copies this handler, so the defaults go into the dataset passed in. A failing field
// ends the block, but not the insert.
void TKRTermin::QTaskAfterInsert(DataSet& ds)
{
    try {
        ds.FieldByName(QStringLiteral("ASerie")).SetAsBoolean(false);
        ds.FieldByName(QStringLiteral("AStatus")).SetAsString(QStringLiteral("Offen"));
        SetAuditDefaults(ds);
        UpdateTaskFormControls();
    } catch (...) {
    }
}

void TKRTermin::QNoteAfterInsert(DataSet& ds)
{
    try {
        ds.FieldByName(QStringLiteral("NStatus")).SetAsString(QStringLiteral("Offen"));
        SetAuditDefaults(ds);
        UpdateNoteFormControls();
    } catch (...) {
    }
}

namespace {

// The before-post checks of tasks and notes; true when the row is to be
// stamped, false when the user said No (the row was put back).
bool CheckTaskOrNote(DataSet& ds, const QString& titelFeld, const QString& caption, bool eventsOn, bool reorgRunning,
                     bool postByUser, bool& firstPostPending, IModulFenster* fenster, bool task)
{
    // True with events off as well: tasks and notes are then still stamped, whereas the
    // appointment handlers return before their stamp.
    if (!eventsOn)
        return true;
    const DataSetState state = ds.State();
    // The same rule as for appointments: unchanged edits and inserts of a reorganisation need
    // neither question nor checks.
    if (!((state == DataSetState::Edit && ds.Modified()) || (state == DataSetState::Insert && !reorgRunning)))
        return true;
    const QString titel = ds.FieldByName(titelFeld).AsString();
    if (!postByUser && !AskSave(ds, kSaveQuestion.arg(titel.isEmpty() ? QStringLiteral("<?>") : titel), firstPostPending))
        return false;
    if (ds.FieldByName(titelFeld).AsString().isEmpty()) {
        Information(QStringLiteral("Das Feld %1 für die Bezeichnung des Aufgabe\rdarf nicht leer sein.")
                        .arg(LocaleUpperCase(caption)));
        AbortWithFocus(fenster, QStringLiteral("EDBEdit1"));
    }
    if (task) {
        const Field& start = ds.FieldByName(QStringLiteral("StartDat"));
        const Field& ende = ds.FieldByName(QStringLiteral("EndDat"));
        // The end date is optional, and nothing is compared without one. The complete values are
        // compared here, not only the times of day as for appointments.
        if (DateHasValue(ende) && ende.AsDateTime() < (start.IsNull() ? QDateTime() : start.AsDateTime())) {
            const int answer = ui::MessageDlg(QStringLiteral("ACHTUNG:\rDas Ende der Aufgabe ist vor dem Beginn!\r"
                                                             "Möchten Sie diese Einstellungen übernehmen?"),
                                              ui::MsgKind::Warning, ui::BtnYes | ui::BtnCancel);
            if (answer != ui::mrYes)
                AbortWithFocus(fenster, QStringLiteral("EDBEdit3"));
        }
    }
    return true;
}

} // namespace

void TKRTermin::QTaskBeforePost(DataSet& ds)
{
    TaskBeforePost(ds, TaskVerwaltung.Aktiv ? TaskFenster : nullptr, TaskFelder);
}

void TKRTermin::QNoteBeforePost(DataSet& ds)
{
    NoteBeforePost(ds, NoteVerwaltung.Aktiv ? NoteFenster : nullptr, NoteFelder);
}

void TKRTermin::TaskBeforePost(DataSet& ds, IModulFenster* fenster, const QStringList& felder)
{
    WaitCursor cursor;
    struct CleanUp {
        ~CleanUp() { TaskPostByUser = false; }
    } cleanUp;
    // The window is asked only while events are on, so an open window with unfinished input cannot
    // stop a bulk writer.
    if (fenster && TaskEventsOn && !fenster->EingabenLesbar())
        db::Abort();
    if (!CheckTaskOrNote(ds, QStringLiteral("Aufgabe"), Caption(QStringLiteral("Aufgabe"), felder), TaskEventsOn,
                         TaskReorgRunning, TaskPostByUser, TaskFirstPostPending, fenster, true))
        return;
    // Also while bulk writers post: tasks always record who changed them.
    TaskPostByUser = false;
    Stamp(ds);
    // Returns at once with events off. A bulk writer thus gets the stamp from here, but has to
    // fill the text and index columns itself.
    SetTaskZeichenfelder(ds);
}

void TKRTermin::NoteBeforePost(DataSet& ds, IModulFenster* fenster, const QStringList& felder)
{
    WaitCursor cursor;
    struct CleanUp {
        ~CleanUp() { NotePostByUser = false; }
    } cleanUp;
    if (fenster && NoteEventsOn && !fenster->EingabenLesbar())
        db::Abort();
    // False means that the user said No and the old row is back, so neither stamp nor derived
    // columns may touch it.
    if (!CheckTaskOrNote(ds, QStringLiteral("Notiz"), Caption(QStringLiteral("Notiz"), felder), NoteEventsOn,
                         NoteReorgRunning, NotePostByUser, NoteFirstPostPending, fenster, false))
        return;
    NotePostByUser = false;
    Stamp(ds);
    SetNoteZeichenfelder(ds);
}

void TKRTermin::SetTaskZeichenfelder(DataSet& ds)
{
    if (!TaskEventsOn)
        return;
    try {
        // Clearing the texts for an empty date is what lets OpenTaskViews find tasks without any
        // date.
        SetDateShadow(ds, QStringLiteral("StartDat"), QStringLiteral("SDS"), QStringLiteral("SDSi"));
        SetDateShadow(ds, QStringLiteral("EndDat"), QStringLiteral("EDS"), QStringLiteral("EDSi"));
    } catch (...) {
        ReportFehlercode(7150, QStringLiteral("Fehler beim Speichern der Aufgaben-Zeichenfelder."), Report::Box);
    }
}

void TKRTermin::SetNoteZeichenfelder(DataSet& ds)
{
    if (!NoteEventsOn)
        return;
    try {
        SetDateShadow(ds, QStringLiteral("WVorlage"), QStringLiteral("WVS"), QStringLiteral("WVSi"));
    } catch (...) {
        ReportFehlercode(7160, QStringLiteral("Fehler beim Speichern der Notiz-Zeichenfelder."), Report::Box);
    }
}

void TKRTermin::BuildTaskVorschau()
{
    // The view of undated tasks and the view of the period are built together; task rows are not
    // added to the start totals.
    guarded(7190, QStringLiteral("Fehler beim Erstellen der Aufgabenvorschau."), Report::Box,
            [this] { OpenTaskViews(DBPath, QTaskAll_1, QTaskAll_2, Vorausschau.Taskdaten == 1); });
}

void OpenTaskViews(const QString& folder, db::Query& ohneDatum, db::Query& imZeitraum, bool nurOffen)
{
    // Undated tasks: an empty shadow text may be stored as NULL or as
    // empty text (older tables, imports); both count as empty.
    OpenView(ohneDatum, kTaskViewSelect,
             {nurOffen ? QStringLiteral("WHERE (((SDS IS NULL) OR (SDS = \"\")) AND ((EDS IS NULL) OR (EDS = \"\")) "
                                        "AND AStatus = \"Offen\")")
                       : QStringLiteral("WHERE (((SDS IS NULL) OR (SDS = \"\")) AND ((EDS IS NULL) OR (EDS = \"\")))")},
             kTaskViewOrder, folder);

    const QDate r = Referenzdatum();
    // A task belongs to the period when its start or its end falls into it. With 10.03.2024 as
    // reference, 7 days ahead and 3 back, these are 10.03. to 17.03. and, through the longer
    // clause, also 07.03. to 09.03.
    const int h = VorschauTage();
    const int b = Vorausschau.TageR;
    const QString von = DatumText(r);
    const QString bis = DatumText(r.addDays(h));
    QStringList where;
    if (b <= 0) {
        where << QStringLiteral("WHERE ((startdat BETWEEN \"%1\" AND \"%2\")").arg(von, bis)
              << QStringLiteral("OR (enddat BETWEEN \"%1\" AND \"%2\"))").arg(von, bis);
    } else {
        const QString rvon = DatumText(r.addDays(-b));
        const QString rbis = DatumText(r.addDays(-1));
        where << QStringLiteral("WHERE ((startdat BETWEEN \"%1\" AND \"%2\")").arg(von, bis)
              << QStringLiteral("OR (enddat BETWEEN \"%1\" AND \"%2\")").arg(von, bis)
              << QStringLiteral("OR (startdat BETWEEN \"%1\" AND \"%2\")").arg(rvon, rbis)
              << QStringLiteral("OR (enddat BETWEEN \"%1\" AND \"%2\"))").arg(rvon, rbis);
    }
    // The OR conditions above are bracketed as one group; without the brackets this AND would bind
    // to the last of them alone.
    if (nurOffen)
        where << QStringLiteral("AND (AStatus = \"Offen\")");
    OpenView(imZeitraum, kTaskViewSelect, where, kTaskViewOrder, folder);
}

void TKRTermin::BuildNoteVorschau()
{
    guarded(7170, QStringLiteral("Fehler beim Anzeigen der Notizvorschau."), Report::Box, [this] {
        OpenNoteViews(DBPath, Vorausschau.TageR > 0 ? &QNoteR : nullptr, QNoteH, QNoteV, Vorausschau.Notedaten == 1);
        // Adds to the same totals as BuildTerminVorschau, so both previews have to be rebuilt
        // together after the totals are reset.
        KRStart.AnzahlHeute += QNoteH.RecordCount();
        KRStart.AnzahlVorschau += QNoteV.RecordCount();
    });
}

void OpenNoteViews(const QString& folder, db::Query* r, db::Query& h, db::Query& v, bool nurOffen)
{
    OpenTagesViews(folder, r, h, v, kNoteViewSelect, kNoteViewOrder, nurOffen ? QStringList{kNoteOffen} : QStringList{},
                   QStringLiteral("WHERE (wvorlage BETWEEN \"%1\" AND \"%2\")"), QStringLiteral("WHERE (wvorlage = \"%1\")"));
}

void TKRTermin::BuildMonatsNotizen()
{
    guarded(7180, QStringLiteral("Fehler beim Anzeigen der Monatsnotizen."), Report::Box, [this] {
        // Uses the pattern of the appointment month view, so both show the same month. The status
        // is not tested: finished notes appear as well.
        OpenView(QNoteM, kNoteViewSelect, {QStringLiteral("WHERE WVS LIKE \"%1\"").arg(MonatsMuster)}, kNoteViewOrder);
    });
}

// ---- Reminders ----------------------------------------------------------------------

int TKRTermin::GetNextMessageNr()
{
    try {
        // The result 0 means that no number is free, and the error path returns the same value;
        // callers that need a number have to test for it.
        return FindFreeMessageNr(MessageNrListe);
    } catch (...) {
        ReportFehlercode(7100, QStringLiteral("Nächste Messagenummer konnte nicht ermittelt werden."), Report::Box);
        return 0;
    }
}

bool TKRTermin::HasOpenReminder(int nr)
{
    try {
        // If the list cannot be searched, the answer is no, and the caller goes on as if no
        // reminder were open.
        return ListHasOpenReminder(MessageNrListe, nr);
    } catch (...) {
        ReportFehlercode(7110, QStringLiteral("Fehler beim Ermitteln einer existierenden Pinnovista-Nummer."),
                         Report::Box);
        return false;
    }
}

// Takes the entry out of the list, which frees the number for another reminder and lets the
// appointment be shown again.
void TKRTermin::ReleaseMessageNr(int messageNr)
{
    guarded(7120, QStringLiteral("Fehler beim Löschen einer Pinnovista-Nummer."), Report::Box,
            [&] { RemoveMessageNr(MessageNrListe, messageNr); });
}

void TKRTermin::PlayTerminSound()
{
    if (TerminOptionen.UseWave && !TerminOptionen.WaveFile.isEmpty())
        PlayReminderSound(TerminOptionen.WaveFile);
}

namespace {

// Used in two ways: the timer passes the plain interval and show 1, the program end passes an
// alarm time with interval and show 0. The message number goes along as the call type and the
// record number separately.
QString TerminLaunchBlock(int messageNr, int nr, const QString& timer, int show, const QString& text)
{
    LaunchRequest request;
    request.timer = timer;
    request.title = QStringLiteral("Termin-Reminder");
    request.setTimer = QStringLiteral("J");
    request.callType = messageNr;
    request.window = QStringLiteral("TKR1F");
    request.recNo = nr;
    request.show = show;
    request.readOnly = true;
    request.text = text;
    return ComposeLaunchBlock(request);
}

} // namespace

bool TKRTermin::CanShowReminder() const
{
    // Two things are needed: a way to show the reminder, by companion note or pop-up hook, and a
    // free message number. TTReminderTimer asks this before it moves the alarm.
    return (Optionen.TerminReminder != 0 || m_popupHook) && FindFreeMessageNr(MessageNrListe) != 0;
}

// Shows the reminder of one appointment as a companion note or a pop-up
// and records its number (CanShowReminder was asked first).
void TKRTermin::ShowTerminReminder(int nr, const QString& text, int intervall)
{
    // The companion note has priority; the pop-up hook is used only when that option is off, and
    // CanShowReminder has made sure that it is then set.
    if (Optionen.TerminReminder != 0) {
        const int messageNr = GetNextMessageNr();
        StartPinnomatNote(TerminLaunchBlock(messageNr, nr, QString::number(intervall), 1, text));
        // Recorded after the start, so a note that could not be started leaves no number taken.
        MessageNrListe << MessageNrEintrag(messageNr, nr);
        PlayTerminSound();
        return;
    }
    PlayTerminSound();
    const int messageNr = GetNextMessageNr();
    // Recorded before the hook runs, so the number counts as taken while the pop-up is on screen.
    // If the hook fails, the entry is removed again, because nothing would ever release it.
    MessageNrListe << MessageNrEintrag(messageNr, nr);
    try {
        m_popupHook(text, messageNr);
    } catch (...) {
        RemoveMessageNr(MessageNrListe, messageNr);
        throw;
    }
}

void TKRTermin::TTReminderTimer()
{
    // While the user edits an appointment or a bulk job runs, this tick does nothing. The alarms
    // stay stored, so later ticks find them.
    if (!Optionen.UseTerminReminder || QTermin.State() != DataSetState::Browse || !TerminEventsOn
        || TerminReorgRunning)
        return;
    guarded(7070, QStringLiteral("Die Pinnovista-Erinnerung konnte nicht erstellt werden."), Report::Box, [this] {
        // One time for the whole run, so the query, the due test and the next alarm are judged by
        // the same moment.
        const QDateTime now = win::Now();
        QTReminder.Close();
        QTReminder.SetDatabaseName(DBPath);
        QTReminder.SetRequestLive(true);
        QTReminder.SQL().SetLines(TerminReminderSQL(now));
        QTReminder.Open();
        // The posts below change the alarm time that the selection depends on. The number of rows
        // is therefore fixed before the loop, which ends it even if rows shift.
        const int count = QTReminder.RecordCount();
        QTReminder.First();
        for (int i = 0; i < count && !QTReminder.Eof(); ++i) {
            // Each appointment has its own error report, so one that fails does not keep the
            // following ones from their turn. A return inside leaves only this row; the loop still
            // moves on.
            guarded(7060, QStringLiteral("Die Pinnovista-Erinnerung konnte nicht angezeigt werden."), Report::Box,
                    [&] {
                        const int nr = QTReminder.FieldByName(QStringLiteral("nr")).AsInteger();
                        const int intervall = QTReminder.FieldByName(QStringLiteral("intervall")).AsInteger();
                        Field& alarm = QTReminder.FieldByName(QStringLiteral("alarmzeit"));
                        if (!(now > alarm.AsDateTime()))
                            return;
                        const QString text =
                            TerminReminderText(TimeOf(QTReminder.FieldByName(QStringLiteral("startzeit"))),
                                               TimeOf(QTReminder.FieldByName(QStringLiteral("endzeit"))),
                                               QTReminder.FieldByName(QStringLiteral("terminart")).AsString());
                        // While a reminder for this appointment is still open, the alarm is moved
                        // on but no second reminder appears.
                        const bool offen = HasOpenReminder(nr);
                        // With every number in use the alarm stays where it
                        // is, so the appointment is due again next minute.
                        if (!offen && !CanShowReminder())
                            return;
                        // Move the alarm to its next repeat point; without a
                        // repeat interval the reminder is given once.
                        const QDateTime next = NextAlarmzeit(alarm.AsDateTime(), intervall, now);
                        QTReminder.Edit();
                        if (next.isValid())
                            alarm.SetAsDateTime(next);
                        else
                            alarm.Clear();
                        // Posted before the reminder is shown, so a pop-up that stays open or
                        // fails does not leave the same alarm due again. QTReminder gets no
                        // before-post handler in the setup methods, so there is neither a question
                        // nor a stamp.
                        QTReminder.Post();
                        if (!offen)
                            ShowTerminReminder(nr, text, intervall);
                    });
            QTReminder.Next();
        }
    });
}

void TKRTermin::StartPinnovistaAtExit()
{
    if (!Optionen.PinnorOnEnd)
        return;
    // The timer stops first, because its handler uses the same QTReminder query that is opened
    // below.
    TTReminder->stop();
    if (TerminReorgRunning)
        return;
    try {
        const QDateTime now = win::Now();
        QTReminder.Close();
        QTReminder.SetDatabaseName(DBPath);
        QTReminder.SetRequestLive(true);
        QTReminder.SQL().SetLines(TerminAtExitSQL(now));
        QTReminder.Open();
        const int count = QTReminder.RecordCount();
        QTReminder.First();
        for (int i = 0; i < count && !QTReminder.Eof(); ++i) {
            try {
                const int nr = QTReminder.FieldByName(QStringLiteral("nr")).AsInteger();
                const QString text =
                    TerminReminderText(TimeOf(QTReminder.FieldByName(QStringLiteral("startzeit"))),
                                       TimeOf(QTReminder.FieldByName(QStringLiteral("endzeit"))),
                                       QTReminder.FieldByName(QStringLiteral("terminart")).AsString());
                // Appointments that already have an open reminder are passed over, so none gets
                // two notes.
                if (!HasOpenReminder(nr)) {
                    const int messageNr = GetNextMessageNr();
                    // Without a free number the appointment is left out. Unlike the timer, this
                    // method does not change the stored alarm times.
                    if (messageNr != 0) {
                        // An alarm at 08:45 with an interval of 10 gives "08:45+10"; without an
                        // interval the part after the plus sign should be read as 0.
                        const QString timer =
                            QTReminder.FieldByName(QStringLiteral("alarmzeit")).AsDateTime().time().toString(
                                QStringLiteral("hh:mm"))
                            + QLatin1Char('+') + QString::number(QTReminder.FieldByName(QStringLiteral("intervall")).AsInteger());
                        StartPinnomatNote(TerminLaunchBlock(messageNr, nr, timer, 0, text));
                        MessageNrListe << MessageNrEintrag(messageNr, nr);
                    }
                }
            } catch (...) {
                // One appointment that cannot be read must not keep the others from their notes.
            }
            QTReminder.Next();
        }
    } catch (...) {
        // The program is ending; there is nobody left to tell.
    }
}

// ---- Flush -------------------------------------------------------------------------------

void TKRTermin::SaveTerminChanges()
{
    // Called from the after-post handler, when the row has already been posted. An error while
    // flushing is dropped so that it does not look like a failed post.
    try {
        QTermin.FlushToDisk();
    } catch (...) {
    }
}

void TKRTermin::SaveTaskChanges()
{
    try {
        QTask.FlushToDisk();
    } catch (...) {
    }
}

void TKRTermin::SaveNoteChanges()
{
    try {
        QNote.FlushToDisk();
    } catch (...) {
    }
}

// For callers that do not hold the object. Before it is created and after it is destroyed the call
// does nothing.
void SaveTerminChanges()
{
    if (KRTermin)
        KRTermin->SaveTerminChanges();
}

void SaveTaskChanges()
{
    if (KRTermin)
        KRTermin->SaveTaskChanges();
}

void SaveNoteChanges()
{
    if (KRTermin)
        KRTermin->SaveNoteChanges();
}

// On an error the result is an empty text. TerminIDExists does not treat that as a duplicate, so
// the appointment can still be saved without an ID.
QString CreateTerminID()
{
    QString id;
    guarded(5315, QStringLiteral("Fehler beim Erstellen der ID."), Report::LogAndBox, [&] {
        id = NextGeneratorID(TerminNrGenerator);
    });
    return id;
}

void ModulFeldTextSetzen(db::Field& field, const QString& text, IModulFenster* fenster)
{
    db::DataSet& ds = field.GetDataSet();
    // A field can only be set in edit or insert state. With a window the edit starts through its
    // own edit command, so the window takes part in the change; without one the dataset is
    // switched directly.
    if (ds.State() != db::DataSetState::Edit && ds.State() != db::DataSetState::Insert) {
        if (fenster)
            fenster->miEditClick();
        else
            ds.Edit();
    }
    const QString value = CapitalizeFirst(text, Optionen.BFL ? 1 : 0);
    field.SetAsString(value);
    // The window gets the value as it was stored, so its control shows the changed first letter
    // too.
    if (fenster)
        fenster->SetFirstLetterUpper(field.FieldName(), value);
}
