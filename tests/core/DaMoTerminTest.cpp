/*
 * Drives the appointment, task and note module the way the window does: a test appends or edits a
 * row in one of the module's queries, posts it, and reads the stored columns back with Stored.
 * Global switches steer a post. The PostByUser flags, set just before Post, mark a save the user
 * asked for, and the EventsOn flags stand for bulk writers when off. Dialog answers must be queued
 * before the call that asks, and m_fenster logs window calls as text once OpenFenster has run. The
 * Build methods are then checked as lists of row numbers around one fixed day.
 */
#include "core/DaMoTermin.h"

#include <QDir>

#include <functional>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "tests/core/TerminTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

// A Monday, and the day the tests count as today: audit dates, "Heute" and the weekday text rest
// on it. Moving it would also shift fixed numbers such as the 69 expected in TDSi.
const QDate kTag(2008, 3, 10);

} // namespace

// ---- Appointment records ------------------------------------------------------

TEST_F(TerminModulTest, NewAppointmentGetsTheDefaultsOfTheSettings)
{
    // The window has to be open before Append, because the first expectations watch what the
    // append pushes into its controls.
    OpenFenster();
    db::Query& q = m_modul->QTermin;
    q.Append();
    EXPECT_EQ(m_fenster.datum, kTag); // the window's controls follow
    EXPECT_EQ(m_fenster.gezeigtAlarmInt, 60);
    // However Append handles the change events while it fills in defaults, it has to leave them
    // switched on.
    EXPECT_TRUE(TerminChangeEventsOn);
    EXPECT_EQ(q.FieldByName(u"TerminDat"_s).AsDateTime(), QDateTime(kTag, QTime(0, 0)));
    EXPECT_EQ(q.FieldByName(u"Startzeit"_s).AsTime(), QTime(0, 0));
    EXPECT_EQ(q.FieldByName(u"Endzeit"_s).AsTime(), QTime(0, 0));
    EXPECT_EQ(q.FieldByName(u"Prioritaet"_s).AsString(), u"3=Normal wichtig"_s);
    EXPECT_EQ(q.FieldByName(u"TStatus"_s).AsString(), u"Offen"_s);
    EXPECT_FALSE(q.FieldByName(u"TSerie"_s).AsBoolean());
    // -1 stands for "no series". Real numbers start at 1, as the series test further down shows.
    EXPECT_EQ(q.FieldByName(u"TSerienNr"_s).AsInteger(), -1);
    EXPECT_TRUE(q.FieldByName(u"Erinnerung"_s).AsBoolean());
    EXPECT_EQ(q.FieldByName(u"AlarmInt"_s).AsInteger(), 60);
    EXPECT_EQ(q.FieldByName(u"Intervall"_s).AsInteger(), 25);
    EXPECT_EQ(q.FieldByName(u"ERFUSER"_s).AsString(), u"tester"_s);
    // Null, not empty text: a row has no ID until one is typed or generated.
    EXPECT_TRUE(q.FieldByName(u"TerminID"_s).IsNull());
    q.Cancel();
}

TEST_F(TerminModulTest, PostWritesShadowColumnsAlarmTimeAndAudit)
{
    OpenFenster();
    // With a window open the post takes lead time and interval from these edits and not from the
    // row's defaults, so they are set although the numbers are the same.
    m_fenster.alarmIntEdit = 60;
    m_fenster.intervallEdit = 25;
    const int nr = AddTermin(u"Zahnarzt"_s, kTag, QTime(14, 30), QTime(15, 0));

    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"AlarmInt"_s).toInt(), 60);
    // 14:30 less the lead time of 60 minutes gives 13:30 on the same day.
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"Alarmzeit"_s).toDateTime(), QDateTime(kTag, QTime(13, 30)));
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"TDS"_s).toString(), u"10.03.2008"_s);
    // The day's position in the year, counted from 0: 31 days of January, 29 of February and 10 of
    // March make the 70th day, so 69.
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"TDSi"_s).toInt(), 69);
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"SZS"_s).toString(), u"14:30"_s);
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"EZS"_s).toString(), u"15:00"_s);
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"AENDUSER"_s).toString(), u"tester"_s);
    // The audit date comes from the test clock, which stands on kTag.
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"AENDDAT"_s).toDate(), kTag);

    // The window learns the row and is refreshed in its order.
    EXPECT_EQ(m_fenster.AktNr, nr);
    // Opening the window and appending log calls too, so only the part from the last RestoreSQL on
    // is compared. Without any RestoreSQL the index is -1, mid returns the whole list and the
    // comparison fails.
    const QStringList tail = m_fenster.calls.mid(m_fenster.calls.lastIndexOf(u"RestoreSQL"_s));
    EXPECT_EQ(tail, (QStringList{u"RestoreSQL"_s, u"SetSortierung(0,)"_s, u"SetEditColor"_s, u"SetUndoArray"_s,
                                 u"SetSerientypEnabled(0)"_s, u"SetControlStates"_s}));
}

TEST_F(TerminModulTest, AuditUserIsCutAsTheLogonNameIs)
{
    OpenFenster();
    // 35 letters are more than the audit columns take over; both are expected to hold 29.
    SetTestUserName(QString(35, u'u'));
    const int nr = AddTermin(u"Lange Anmeldung"_s, kTag, QTime(9, 0), QTime(10, 0));
    // Other tests expect "tester" in the audit columns, so the name is put back before the checks.
    SetTestUserName(QStringLiteral("tester"));
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"ERFUSER"_s).toString(), QString(29, u'u'));
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"AENDUSER"_s).toString(), QString(29, u'u'));
}

TEST_F(TerminModulTest, LeadTimeAndIntervalComeFromTheWindowsSpinEdits)
{
    OpenFenster();
    // 15 and 5 differ from the defaults 60 and 25, so a post that ignored the edits would show up.
    m_fenster.alarmIntEdit = 15;
    m_fenster.intervallEdit = 5;
    const int nr = AddTermin(u"Besprechung"_s, kTag, QTime(9, 0), QTime(10, 0));
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"AlarmInt"_s).toInt(), 15);
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"Intervall"_s).toInt(), 5);
    // 09:00 less 15 minutes. The default lead time would have given 08:00.
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"Alarmzeit"_s).toDateTime(), QDateTime(kTag, QTime(8, 45)));
}

TEST_F(TerminModulTest, ReminderOffEmptiesLeadTimeAndKeepsTheAlarmTime)
{
    // No window is open here, so the default lead time of 60 minutes applies and 14:00 gives an
    // alarm at 13:00.
    const int nr = AddTermin(u"Zahnarzt"_s, kTag, QTime(14, 0), QTime(15, 0));
    ASSERT_EQ(Stored(u"mvtermin.db"_s, nr, u"Alarmzeit"_s).toDateTime(), QDateTime(kTag, QTime(13, 0)));

    db::Query& q = m_modul->QTermin;
    ASSERT_TRUE(q.Locate(u"Nr"_s, nr));
    q.Edit();
    q.FieldByName(u"Erinnerung"_s).SetAsBoolean(false);
    // The start moves as well, on purpose: a recalculated alarm would stand at 13:30, so finding
    // 13:00 afterwards proves that the post left it alone.
    q.FieldByName(u"Startzeit"_s).SetAsTime(QTime(14, 30));
    // Marks the save as the user's own. Without it Post would first ask whether to save, as
    // SaveQuestionYesNoCancel shows.
    TerminPostByUser = true;
    q.Post();

    EXPECT_TRUE(Stored(u"mvtermin.db"_s, nr, u"AlarmInt"_s).isNull());
    EXPECT_TRUE(Stored(u"mvtermin.db"_s, nr, u"Intervall"_s).isNull());
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"Alarmzeit"_s).toDateTime(), QDateTime(kTag, QTime(13, 0)));
}

TEST_F(TerminModulTest, GeneratedIdsAreUniqueAndADuplicateIsRefused)
{
    TerminNrGenerator.AutoTID = true;
    TerminNrGenerator.TIDPrefix = u"T-"_s;
    const int a = AddTermin(u"Eins"_s, kTag, QTime(9, 0), QTime(10, 0));
    const int b = AddTermin(u"Zwei"_s, kTag, QTime(9, 0), QTime(10, 0));
    EXPECT_EQ(Stored(u"mvtermin.db"_s, a, u"TerminID"_s).toString(), u"T-001"_s);
    EXPECT_EQ(Stored(u"mvtermin.db"_s, b, u"TerminID"_s).toString(), u"T-002"_s);
    // TIDNumber is the next number to hand out, not the last one used: after 001 and 002 it stands
    // at 3.
    EXPECT_EQ(TerminNrGenerator.TIDNumber, 3);

    // Typing the other row's ID is refused and the row stays in edit state.
    db::Query& q = m_modul->QTermin;
    ASSERT_TRUE(q.Locate(u"Nr"_s, b));
    q.Edit();
    q.FieldByName(u"TerminID"_s).SetAsString(u"T-001"_s);
    TerminPostByUser = true;
    // The dialog comes up inside Post, so its answer has to be waiting beforehand.
    m_dialogs->answer(ui::mrOk);
    EXPECT_THROW(q.Post(), db::SilentAbort);
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    // ASSERT rather than EXPECT, because back() on an empty list would be undefined.
    ASSERT_EQ(m_dialogs->asked().size(), 1u);
    EXPECT_EQ(m_dialogs->asked().back().text,
              u"Die Termin-ID \"T-001\" existiert bereits.\rEine Termin-ID kann jedoch nicht mehrfach vergeben werden."_s);
    // Drops the typed T-001, so the row keeps its own T-002 in the table.
    q.Cancel();
    EXPECT_EQ(Stored(u"mvtermin.db"_s, b, u"TerminID"_s).toString(), u"T-002"_s);
}

TEST_F(TerminModulTest, DuplicateIdIsFoundWhicheverRowIsOlder)
{
    // A bulk writer left two rows with one ID; editing the older one must
    // not pass the test just because it is the first to carry the ID.
    TerminEventsOn = false;
    // With the events off neither post checks IDs, which is what lets the loop below store the
    // same one twice.
    const int alt = AddTermin(u"Alt"_s, kTag, QTime(9, 0), QTime(10, 0));
    const int neu = AddTermin(u"Neu"_s, kTag, QTime(9, 0), QTime(10, 0));
    for (int nr : {alt, neu}) {
        ASSERT_TRUE(m_modul->QTermin.Locate(u"Nr"_s, nr));
        m_modul->QTermin.Edit();
        // The ID holds a double and a single quote, so a lookup that pasted it into a condition
        // without quoting it would break.
        m_modul->QTermin.FieldByName(u"TerminID"_s).SetAsString(u"X\"1'"_s);
        m_modul->QTermin.Post();
    }
    TerminEventsOn = true;
    // The second argument is the row being edited, which must not count as its own duplicate:
    // asked for alt the search has to find neu, and the other way round.
    EXPECT_TRUE(m_modul->TerminIDExists(u"X\"1'"_s, alt));
    EXPECT_TRUE(m_modul->TerminIDExists(u"X\"1'"_s, neu));
    // A mere beginning of a stored ID is no match, and the empty ID below is reported as not
    // taken.
    EXPECT_FALSE(m_modul->TerminIDExists(u"X\"1"_s, neu));
    EXPECT_FALSE(m_modul->TerminIDExists(QString(), neu));
}

TEST_F(TerminModulTest, SaveQuestionYesNoCancel)
{
    const int nr = AddTermin(u"Alt"_s, kTag, QTime(9, 0), QTime(10, 0));
    db::Query& q = m_modul->QTermin;
    // Leaves TerminPostByUser alone, which is why the following Post asks. A failing ASSERT in
    // here ends just the lambda, not the test.
    const auto change = [&] {
        ASSERT_TRUE(q.Locate(u"Nr"_s, nr));
        q.Edit();
        q.FieldByName(u"TerminArt"_s).SetAsString(u"Neu"_s);
    };
    // The question names the title as typed, "Neu", although the table still holds "Alt".
    const QString question = u"Der Datensatz  Neu  ist noch nicht gespeichert.\r\rSoll dieser jetzt gespeichert werden?"_s;

    change();
    m_dialogs->answer(ui::mrCancel);
    EXPECT_THROW(q.Post(), db::SilentAbort);
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_EQ(m_dialogs->asked().back().text, question);

    // The cancelled post left the row in edit state, so the same change can be posted again. No
    // discards it, and Post then returns without raising.
    m_dialogs->answer(ui::mrNo);
    q.Post();
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"TerminArt"_s).toString(), u"Alt"_s);

    // The change is typed afresh, because the answer No threw the first one away.
    change();
    m_dialogs->answer(ui::mrYes);
    q.Post();
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"TerminArt"_s).toString(), u"Neu"_s);
    // The flag has to be off after the post, or the next unasked-for save would slip through
    // without a question.
    EXPECT_FALSE(TerminPostByUser);
}

TEST_F(TerminModulTest, ChecksRefuseTheRowAndFocusTheField)
{
    OpenFenster();
    db::Query& q = m_modul->QTermin;
    // One row per check. datum says whether the default date stays, antwort is the button pressed,
    // gespeichert whether Post goes through. An empty focus means that the focus is not checked.
    const struct {
        const char* fall;
        QString art;
        bool datum;
        QTime start, ende;
        int antwort;
        QString text;
        QString focus;
        bool gespeichert;
    } faelle[] = {
        {"empty title", QString(), true, QTime(9, 0), QTime(10, 0), ui::mrOk,
         u"Das Feld TERMIN für die Bezeichnung des Termins\rdarf nicht leer sein."_s, u"Focus(EDBEdit1)"_s, false},
        {"no date", u"Ohne"_s, false, QTime(9, 0), QTime(10, 0), ui::mrOk,
         u"Das Datum im Datensatz  Ohne  ist nicht gültig."_s, QString(), false},
        {"end before start, cancelled", u"Rück"_s, true, QTime(10, 0), QTime(9, 0), ui::mrCancel,
         u"ACHTUNG:\rDas Ende des Termins ist vor dem Beginn!\rMöchten Sie diese Einstellungen übernehmen?"_s,
         u"Focus(EDBEdit3)"_s, false},
        {"end before start, accepted", u"Rück"_s, true, QTime(10, 0), QTime(9, 0), ui::mrYes,
         u"ACHTUNG:\rDas Ende des Termins ist vor dem Beginn!\rMöchten Sie diese Einstellungen übernehmen?"_s,
         QString(), true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Log and dialogs are emptied for each case, so the single dialog expected below belongs
        // to this one.
        m_fenster.calls.clear();
        m_dialogs->clearAsked();
        q.Append();
        q.FieldByName(u"TerminArt"_s).SetAsString(f.art);
        // Append fills in the date by itself, so a missing date has to be made by clearing the
        // field.
        if (!f.datum)
            q.FieldByName(u"TerminDat"_s).Clear();
        q.FieldByName(u"Startzeit"_s).SetAsTime(f.start);
        q.FieldByName(u"Endzeit"_s).SetAsTime(f.ende);
        // Keeps the save question away; otherwise it would be a dialog besides the check's own.
        TerminPostByUser = true;
        m_dialogs->answer(f.antwort);
        if (f.gespeichert) {
            q.Post();
            // Accepting the warning keeps both times as typed: 10:00 to 09:00 is stored, not
            // swapped.
            EXPECT_EQ(q.FieldByName(u"Startzeit"_s).AsTime(), f.start);
            EXPECT_EQ(q.FieldByName(u"Endzeit"_s).AsTime(), f.ende);
        } else {
            EXPECT_THROW(q.Post(), db::SilentAbort);
            // A refused row stays in insert state, so the user could correct it. The test cancels
            // it to give the next case a clean Append.
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            q.Cancel();
        }
        ASSERT_EQ(m_dialogs->asked().size(), 1u);
        EXPECT_EQ(m_dialogs->asked().front().text, f.text);
        if (!f.focus.isEmpty()) {
            EXPECT_TRUE(m_fenster.calls.contains(f.focus)) << m_fenster.calls.join(u", "_s).toStdString();
        }
    }
}

TEST_F(TerminModulTest, SeriesTemplateTakesTheFirstDateOfTheSeries)
{
    OpenFenster();
    // The first entry, a week after kTag, is the one the template must take. The bracketed numbers
    // are day counts from 30.12.1899: 39524 for 17.03.2008, 39531 for 24.03.2008.
    m_fenster.SerienTermine = QStringList{u"[0039524]17.03.2008  {Montag}"_s, u"[0039531]24.03.2008  {Montag}"_s};
    // A decoy: the stored number must turn out as 1, not 7.
    m_fenster.SerienNr = 7;
    db::Query& q = m_modul->QTermin;
    q.Append();
    q.FieldByName(u"TerminArt"_s).SetAsString(u"Jour fixe"_s);
    q.FieldByName(u"TSerie"_s).SetAsBoolean(true);
    TerminPostByUser = true;
    q.Post();
    const int nr = q.FieldByName(u"Nr"_s).AsInteger();
    EXPECT_TRUE(m_fenster.SerieSpeichern);
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"TerminDat"_s).toDateTime().date(), QDate(2008, 3, 17));
    // The text column shows the new date as well, so the date has to be replaced before the shadow
    // columns are derived from it.
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"TDS"_s).toString(), u"17.03.2008"_s);
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"STSettings"_s).toString(), m_fenster.stSettings);
    // A new series takes the next free number at its post, not the one
    // noted when the command started.
    EXPECT_EQ(Stored(u"mvtermin.db"_s, nr, u"TSerienNr"_s).toInt(), 1);
}

TEST_F(TerminModulTest, BulkWritersPostWithoutChecksOrStamps)
{
    TerminEventsOn = false;
    db::Query& q = m_modul->QTermin;
    q.Append();
    q.FieldByName(u"TerminArt"_s).SetAsString(u"Import"_s);
    q.Post(); // no save question, no stamp, no shadow columns
    const int nr = q.FieldByName(u"Nr"_s).AsInteger();
    // A writer that switches the events off therefore has to supply these columns itself if
    // something needs them.
    EXPECT_TRUE(Stored(u"mvtermin.db"_s, nr, u"TDS"_s).isNull());
    EXPECT_TRUE(Stored(u"mvtermin.db"_s, nr, u"AENDDAT"_s).isNull());
}

TEST_F(TerminModulTest, TypedTextStartsEditingAndIsCapitalised)
{
    const int nr = AddTermin(u"Alt"_s, kTag, QTime(9, 0), QTime(10, 0));
    OpenFenster();
    // Switched on for the capital letter expected below.
    Optionen.BFL = true;
    db::Query& q = m_modul->QTermin;
    ASSERT_TRUE(q.Locate(u"Nr"_s, nr));
    q.Edit(); // what the window's miEditClick does
    // SetText stands for input typed into a control, whereas SetAsString elsewhere in these tests
    // assigns a value from code.
    q.FieldByName(u"Kategorie"_s).SetText(u"privat"_s);
    EXPECT_EQ(q.FieldByName(u"Kategorie"_s).AsString(), u"Privat"_s);
    EXPECT_TRUE(m_fenster.calls.contains(u"SetFirstLetterUpper(Kategorie,Privat)"_s));
    EXPECT_EQ(q.FieldByName(u"TSerie"_s).DisplayText(), u"Nein"_s);
    // The weekday is derived from TerminDat, here 10.03.2008.
    EXPECT_EQ(q.FieldByName(u"WTTermin"_s).AsString(), u"Montag"_s);
    q.Cancel();
}

TEST_F(TerminModulTest, MissingTablesAreReportedWithTheirCodes)
{
    // Points the module at a folder that exists but holds no tables, so opening them is what
    // fails.
    DBPath = m_roots.path(u"leer"_s);
    QDir().mkpath(DBPath);
    // The actions are stored as functions and run in the loop, after the dialogs have been cleared
    // and answered.
    const struct {
        const char* fall;
        std::function<void()> aktion;
        QString text;
    } faelle[] = {
        {"open all", [&] { m_modul->OpenAllTables(); },
         u"Fehlercode <7010>: Fehler beim Verbinden mit der Datenbank.\rDatenbank nicht vorhanden oder fehlerhaft."_s},
        {"open appointments", [&] { m_modul->OpenTerminQuery(); },
         u"Fehlercode <7020>: Fehler beim Öffnen der Termin-Datenbank."_s},
        {"preview", [&] { m_modul->BuildTerminVorschau(); },
         u"Fehlercode <7040>: Fehler beim Erstellen der Terminvorschau."_s},
        {"task preview", [&] { m_modul->BuildTaskVorschau(); },
         u"Fehlercode <7190>: Fehler beim Erstellen der Aufgabenvorschau."_s},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        m_dialogs->clearAsked();
        m_dialogs->answer(ui::mrOk);
        // Called without a guard: a missing table must end in exactly one dialog and a normal
        // return, not in an exception.
        f.aktion();
        ASSERT_EQ(m_dialogs->asked().size(), 1u);
        EXPECT_EQ(m_dialogs->asked().front().text, f.text);
    }
}

// ---- Appointment views ----------------------------------------------------------

TEST_F(TerminModulTest, ViewsListTheirPeriodAroundTheReferenceDay)
{
    const auto add = [&](int tag, int monat, const QString& status = u"Offen"_s) {
        return AddTermin(u"T%1.%2"_s.arg(tag).arg(monat), QDate(2008, monat, tag), QTime(9, 0), QTime(10, 0), true,
                         status);
    };
    // The rows of 07.03 and 17.03 keep no number, since they lie one day outside the review and
    // the look-ahead and must not turn up in any list.
    add(7, 3);
    const int r8 = add(8, 3);
    const int r9 = add(9, 3);
    const int h = add(10, 3);
    const int hDone = add(10, 3, u"Erledigt"_s);
    const int v11 = add(11, 3);
    const int v16 = add(16, 3);
    add(17, 3);

    // Two days of review before 10.03 take in 08.03 and 09.03.
    Vorausschau.TageR = 2;
    // Zeroed first, so the counts checked below can only come from this build.
    KRStart.AnzahlHeute = KRStart.AnzahlVorschau = 0;
    OpenFenster();
    m_modul->BuildTerminVorschau();
    EXPECT_EQ(Nrs(m_modul->QTR), (std::vector<int>{r8, r9}));
    EXPECT_EQ(Nrs(m_modul->QTH), (std::vector<int>{h}));
    EXPECT_EQ(Nrs(m_modul->QTV), (std::vector<int>{v11, v16}));
    // Two rows lie on 10.03, but the done one is neither listed nor counted.
    EXPECT_EQ(AnzahlTermineHeute, 1);
    EXPECT_EQ(AnzahlTermineVorschau, 2);
    EXPECT_EQ(KRStart.AnzahlHeute, 1);
    EXPECT_EQ(KRStart.AnzahlVorschau, 2);
    EXPECT_TRUE(m_fenster.calls.contains(u"SetGALabels"_s));

    // Weekday and distance from the reference day.
    m_modul->QTR.First();
    // Days are counted from the reference day, so 08.03 less 10.03 gives -2. First() sets the
    // cursor whatever row it stood on.
    EXPECT_EQ(m_modul->QTR.FieldByName(u"Naechster"_s).AsString(), u"-2 Tage"_s);
    EXPECT_EQ(m_modul->QTR.FieldByName(u"Wochentag"_s).AsString(), u"Samstag"_s);
    m_modul->QTH.First();
    EXPECT_EQ(m_modul->QTH.FieldByName(u"Naechster"_s).AsString(), u"Heute"_s);
    m_modul->QTV.First();
    EXPECT_EQ(m_modul->QTV.FieldByName(u"Naechster"_s).AsString(), u"Morgen"_s);

    // All appointments when done ones are wanted; the review keeps its rows
    // when it has no days.
    Vorausschau.Termindaten = 0;
    Vorausschau.TageR = 0;
    m_modul->BuildTerminVorschau();
    // With Termindaten at 0 the done row of the same day joins the list.
    EXPECT_EQ(Nrs(m_modul->QTH), (std::vector<int>{h, hDone}));
    EXPECT_EQ(Nrs(m_modul->QTR), (std::vector<int>{r8, r9}));
}

TEST_F(TerminModulTest, NaechsterCountsDaysEitherWay)
{
    // Up to 99999 days either way there is a text; from 100000 on the result is empty. The three
    // days around today have words of their own.
    const struct { int tage; const char* text; } faelle[] = {
        {0, "Heute"}, {1, "Morgen"}, {-1, "Gestern"}, {2, "2 Tage"}, {-3, "-3 Tage"},
        {99999, "99999 Tage"}, {100000, ""}, {-100000, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tage);
        EXPECT_EQ(NaechsterText(f.tage), QString::fromUtf8(f.text));
    }
}

TEST_F(TerminModulTest, MonthAndOverallViews)
{
    // Entered out of date order on purpose: the views must sort by date, not by row number.
    const int silvester = AddTermin(u"Silvester"_s, QDate(2010, 12, 31), QTime(20, 0), QTime(23, 0));
    const int dez = AddTermin(u"Dezember"_s, QDate(2010, 12, 1), QTime(8, 0), QTime(9, 0), true, u"Erledigt"_s);
    const int alt = AddTermin(u"Vorbei"_s, QDate(2008, 3, 1), QTime(8, 0), QTime(9, 0));
    const int heute = AddTermin(u"Heute"_s, kTag, QTime(8, 0), QTime(9, 0));

    m_modul->SetMonatsMuster(12, 2010);
    // The underscores leave the day open, as the one-character wildcard of SQL LIKE does, while
    // month and year are fixed.
    EXPECT_EQ(MonatsMuster, u"__.12.2010"_s);
    Vorausschau.Termindaten = 0;
    m_modul->BuildMonatsTermine();
    EXPECT_EQ(Nrs(m_modul->QTM), (std::vector<int>{dez, silvester}));
    EXPECT_EQ(AnzahlTermineMonat, 2);

    // With 1 the done appointment "Dezember" drops out; with 0 below it comes back. The argument
    // true includes past rows, false starts with today's.
    TerminStatusAuswahl = 1;
    m_modul->BuildGesamtTermine(true);
    EXPECT_EQ(Nrs(m_modul->QTJ), (std::vector<int>{alt, heute, silvester}));
    m_modul->BuildGesamtTermine(false);
    EXPECT_EQ(Nrs(m_modul->QTJ), (std::vector<int>{heute, silvester}));
    TerminStatusAuswahl = 0;
    m_modul->BuildGesamtTermine(false);
    EXPECT_EQ(Nrs(m_modul->QTJ), (std::vector<int>{heute, dez, silvester}));
}

TEST_F(TerminModulTest, TodayInTheMonthViewMovesOnlyInTheCurrentMonth)
{
    AddTermin(u"Früher"_s, QDate(2008, 3, 2), QTime(8, 0), QTime(9, 0));
    const int heute = AddTermin(u"Heute"_s, kTag, QTime(8, 0), QTime(9, 0));
    AddTermin(u"Später"_s, QDate(2008, 3, 20), QTime(8, 0), QTime(9, 0));
    m_modul->SetMonatsMuster(3, 2008);
    m_modul->BuildMonatsTermine();
    OpenFenster();

    // The window shows April while QTM holds March, so the cursor must stay on its first row and
    // the selection is not forced to show.
    m_fenster.monat = 4;
    m_fenster.jahr = 2008;
    m_modul->QTM.First();
    m_modul->GotoTodayInMonthView();
    EXPECT_FALSE(m_fenster.alwaysShowSelection);
    EXPECT_EQ(m_modul->QTM.RecNo(), 1);

    m_fenster.monat = 3;
    m_modul->GotoTodayInMonthView();
    EXPECT_TRUE(m_fenster.alwaysShowSelection);
    EXPECT_EQ(m_modul->QTM.FieldByName(u"nr"_s).AsInteger(), heute);
    // Tells a real hit from the other case below, where the cursor also rests on a row but Eof is
    // set.
    EXPECT_FALSE(m_modul->QTM.Eof());

    // Nothing from today on: past the last row.
    db::Database::ForFolder(DBPath)->ExecSQL(QStringLiteral("DELETE FROM mvtermin.db WHERE nr = %1").arg(heute));
    AddTermin(u"Auch früher"_s, QDate(2008, 3, 1), QTime(8, 0), QTime(9, 0));
    db::Database::ForFolder(DBPath)->ExecSQL(u"DELETE FROM mvtermin.db WHERE TerminArt = 'Später'"_s);
    // Rows were deleted by direct SQL, past the query, so the view has to be rebuilt before the
    // jump.
    m_modul->BuildMonatsTermine();
    m_modul->GotoTodayInMonthView();
    // 01.03 and 02.03 are left, both before today. The cursor ends on the second with Eof set.
    EXPECT_EQ(m_modul->QTM.RecNo(), 2);
    EXPECT_TRUE(m_modul->QTM.Eof());
}

// ---- Tasks and notes --------------------------------------------------------------

TEST_F(TerminModulTest, TaskPostWritesShadowColumnsAndBulkPostsStillStamp)
{
    const int nr = AddTask(u"Steuer"_s, QDate(2008, 3, 1), QDate(2008, 3, 31));
    EXPECT_EQ(Stored(u"mvtask.db"_s, nr, u"SDS"_s).toString(), u"01.03.2008"_s);
    // 31 days of January and 29 of February come before 01.03, which gives 60 when counting from
    // 0.
    EXPECT_EQ(Stored(u"mvtask.db"_s, nr, u"SDSi"_s).toInt(), 60);
    EXPECT_EQ(Stored(u"mvtask.db"_s, nr, u"EDS"_s).toString(), u"31.03.2008"_s);
    EXPECT_EQ(Stored(u"mvtask.db"_s, nr, u"AStatus"_s).toString(), u"Offen"_s);
    EXPECT_EQ(Stored(u"mvtask.db"_s, nr, u"Prioritaet"_s).toString(), u"3=Normal wichtig"_s);

    // A bulk writer's post: the audit columns change, the shadow columns not.
    TaskEventsOn = false;
    // The clock moves on two days, so the new audit date can be told from the one of the first
    // post.
    win::SetFakeNow(QDateTime(QDate(2008, 3, 12), QTime(8, 0)));
    db::Query& q = m_modul->QTask;
    ASSERT_TRUE(q.Locate(u"Nr"_s, nr));
    q.Edit();
    q.FieldByName(u"StartDat"_s).SetAsDateTime(QDateTime(QDate(2008, 3, 5), QTime(0, 0)));
    q.Post();
    // Unlike appointments, whose AENDDAT stays null with their events off, a task is stamped
    // either way.
    EXPECT_EQ(Stored(u"mvtask.db"_s, nr, u"AENDDAT"_s).toDate(), QDate(2008, 3, 12));
    EXPECT_EQ(Stored(u"mvtask.db"_s, nr, u"SDS"_s).toString(), u"01.03.2008"_s);
}

TEST_F(TerminModulTest, TaskEndBeforeStartIsAskedOnlyWithAnEndDate)
{
    // A missing end date must not be taken for one earlier than the start.
    AddTask(u"Nur Start"_s, QDate(2008, 3, 5), QDate()); // no question

    db::Query& q = m_modul->QTask;
    q.Append();
    q.FieldByName(u"Aufgabe"_s).SetAsString(u"Rückwärts"_s);
    q.FieldByName(u"StartDat"_s).SetAsDateTime(QDateTime(QDate(2008, 3, 5), QTime(0, 0)));
    q.FieldByName(u"EndDat"_s).SetAsDateTime(QDateTime(QDate(2008, 3, 4), QTime(0, 0)));
    TaskPostByUser = true;
    m_dialogs->answer(ui::mrCancel);
    EXPECT_THROW(q.Post(), db::SilentAbort);
    ASSERT_EQ(m_dialogs->asked().size(), 1u);
    EXPECT_EQ(m_dialogs->asked().front().text,
              u"ACHTUNG:\rDas Ende der Aufgabe ist vor dem Beginn!\rMöchten Sie diese Einstellungen übernehmen?"_s);
    q.Cancel();
}

TEST_F(TerminModulTest, UndatedTasksAreFoundWithNullOrEmptyShadowText)
{
    // An invalid QDate stands for "no date".
    const int leer = AddTask(u"Irgendwann"_s, QDate(), QDate());
    const int leerText = AddTask(u"Import"_s, QDate(), QDate());
    const int erledigt = AddTask(u"Fertig"_s, QDate(), QDate(), u"Erledigt"_s);
    AddTask(u"Datiert"_s, kTag, kTag);
    // An older table or an import may hold empty text instead of NULL.
    db::Query upd;
    upd.SetDatabaseName(DBPath);
    // Written by a query of its own, so no post handler of the module can fill the text columns
    // again.
    upd.SQL().SetLines({u"UPDATE mvtask.db SET SDS = '', EDS = '' WHERE nr = :nr"_s});
    upd.SetParam(u"nr"_s, leerText);
    upd.ExecSQL();

    m_modul->BuildTaskVorschau();
    // Undated open tasks are listed whether their text is null or empty; the dated one stays out.
    EXPECT_EQ(Nrs(m_modul->QTaskAll_1), (std::vector<int>{leer, leerText}));
    Vorausschau.Taskdaten = 0;
    m_modul->BuildTaskVorschau();
    EXPECT_EQ(Nrs(m_modul->QTaskAll_1), (std::vector<int>{leer, leerText, erledigt}));
}

TEST_F(TerminModulTest, TaskViewCoversLookAheadAndReview)
{
    // Ends on 08.03, which three days of review still reach. The task ending on 06.03 lies one day
    // too far back for both builds.
    const int endeVorbei = AddTask(u"Vorbei"_s, QDate(2008, 3, 1), QDate(2008, 3, 8));
    const int startBald = AddTask(u"Bald"_s, QDate(2008, 3, 12), QDate(2008, 4, 30));
    AddTask(u"Zu früh"_s, QDate(2008, 2, 1), QDate(2008, 3, 6));

    m_modul->BuildTaskVorschau();
    EXPECT_EQ(Nrs(m_modul->QTaskAll_2), (std::vector<int>{startBald}));
    Vorausschau.TageR = 3;
    m_modul->BuildTaskVorschau();
    EXPECT_EQ(Nrs(m_modul->QTaskAll_2), (std::vector<int>{endeVorbei, startBald}));
    m_modul->QTaskAll_2.First();
    // Counted to the end date: 08.03 is two days before 10.03.
    EXPECT_EQ(m_modul->QTaskAll_2.FieldByName(u"Naechster_Ende"_s).AsString(), u"-2 Tage"_s);
}

TEST_F(TerminModulTest, NoteViewsAndMonth)
{
    const int r = AddNote(u"Gestern"_s, QDate(2008, 3, 9));
    const int h = AddNote(u"Heute"_s, kTag);
    const int v = AddNote(u"Morgen"_s, QDate(2008, 3, 11));
    const int done = AddNote(u"Erledigt"_s, QDate(2008, 3, 11), u"Erledigt"_s);
    EXPECT_EQ(Stored(u"mvnote.db"_s, h, u"WVS"_s).toString(), u"10.03.2008"_s);
    // Posting notes has to leave their change events switched on.
    EXPECT_TRUE(NoteChangeEventsOn);

    // One day of review reaches back to 09.03. The counters are zeroed so that they reflect this
    // build alone.
    Vorausschau.TageR = 1;
    KRStart.AnzahlHeute = KRStart.AnzahlVorschau = 0;
    m_modul->BuildNoteVorschau();
    EXPECT_EQ(Nrs(m_modul->QNoteR), (std::vector<int>{r}));
    EXPECT_EQ(Nrs(m_modul->QNoteH), (std::vector<int>{h}));
    // The done note of the same day is missing here, but it counts in the month list below.
    EXPECT_EQ(Nrs(m_modul->QNoteV), (std::vector<int>{v}));
    EXPECT_EQ(KRStart.AnzahlHeute, 1);
    EXPECT_EQ(KRStart.AnzahlVorschau, 1);

    m_modul->SetMonatsMuster(3, 2008);
    m_modul->BuildMonatsNotizen();
    EXPECT_EQ(Nrs(m_modul->QNoteM).size(), 4u); // done notes too
    (void)done;
}

TEST_F(TerminModulTest, NoteWithoutTitleIsRefused)
{
    db::Query& q = m_modul->QNote;
    q.Append();
    // Set so that the dialog is the refusal of the empty title and not the save question.
    NotePostByUser = true;
    m_dialogs->answer(ui::mrOk);
    EXPECT_THROW(q.Post(), db::SilentAbort);
    ASSERT_EQ(m_dialogs->asked().size(), 1u);
    EXPECT_EQ(m_dialogs->asked().front().text,
              u"Das Feld NOTIZ für die Bezeichnung des Aufgabe\rdarf nicht leer sein."_s);
    q.Cancel();
}
