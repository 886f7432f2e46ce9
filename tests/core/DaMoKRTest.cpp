/*
 * Drives TKRDB against a real table file, krdaten.db, with a fake main window standing in for the
 * user interface. The fixture resets the global settings, pins clock and user name and then builds
 * the module, whose constructor creates and opens the table. Tests change records through QMain,
 * compare the window calls that were recorded and read the stored rows back through a separate
 * query. Questions and messages end up in TestDialogs, where an answer is queued before the call
 * that asks. Options and flags such as AdrPostByUser are globals, so what a post does depends on
 * their state at that moment.
 */
#include "core/DaMoKR.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/DateCalc.h"
#include "platform/db/Database.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// Longer than the 20 characters that ERFUSER and AENDUSER keep, so the audit check sees the cut:
// "Sachbearbeiterin_Mus" is stored.
const QString kLangerName = QStringLiteral("Sachbearbeiterin_Mustermann"); // 27 characters
// Fixed reference date. Age, length of marriage and the audit dates are compared with literal
// results and would drift with the real clock.
const QDate kHeute(2026, 3, 10);

// The main window as the module sees it: records every call.
class FakeHost : public IAddressHost {
public:
    // Has to start the edit as well as record the call: text typed into a record in browse state
    // reaches the window first and relies on it to put QMain into edit state.
    void miEditClick() override
    {
        calls << QStringLiteral("miEditClick");
        KRDB->QMain.Edit();
    }
    void SetFieldFirstLetter(const QString& feld, const QString& text) override
    {
        calls << QStringLiteral("SetFieldFirstLetter(%1,%2)").arg(feld, text);
    }
    // A control that was never set reads as an empty string.
    QString EditText(const QString& control) override { return controls.value(control); }
    // Writes to the same map that EditText reads, so a test can preset a control as input or look
    // up what the module wrote into it.
    void SetEditText(const QString& control, const QString& text) override { controls[control] = text; }
    void RestoreMainSQL() override
    {
        // Records the state of RequeryOn at the moment of the call. The suffix "(aus)" lets a test
        // tell a call made while requerying is switched off from an effective one.
        calls << (RequeryOn ? QStringLiteral("RestoreMainSQL") : QStringLiteral("RestoreMainSQL(aus)"));
    }
    void SetSortierung(int modus, const QString& felder) override
    {
        calls << QStringLiteral("SetSortierung(%1,%2)").arg(modus).arg(felder);
    }
    void SetEditColor() override { calls << QStringLiteral("SetEditColor"); }
    void CheckDateFields() override { calls << QStringLiteral("CheckDateFields"); }
    void SetUndoArray() override { calls << QStringLiteral("SetUndoArray"); }
    void SetRecordControls() override { calls << QStringLiteral("SetRecordControls"); }
    void SetStatusBar() override { calls << QStringLiteral("SetStatusBar"); }
    void ShowBild(const QString& pfad) override { calls << QStringLiteral("ShowBild(%1)").arg(pfad); }
    // The counter rises before use and is shared by all values of art, so the first number drawn
    // with art 1 is "G1-1".
    QString GetNextNummer(int art) override { return QStringLiteral("G%1-%2").arg(art).arg(++generiert); }
    void SetAktNr(int nr) override { aktNr = nr; }
    void SetStateBeforeCancel(db::DataSetState state) override { stateBeforeCancel = state; }
    void SetAdrDBOpen(bool open) override { adrDBOpen = open; }
    void SetNamenslisteCaption(const QString& c) override { caption = c; }
    // Hidden unless a test sets shown. While it is false, moving between records causes no window
    // calls.
    bool IsShown() const override { return shown; }

    // Kept in call order, since several tests compare the exact sequence. They clear it right
    // before the step under test.
    QStringList calls;
    QMap<QString, QString> controls;
    int generiert = 0;
    int aktNr = -1;
    db::DataSetState stateBeforeCancel = db::DataSetState::Inactive;
    bool adrDBOpen = false;
    QString caption;
    bool shown = false;
};

// Gives each test its own module and fake window on a table that starts out empty. Tests may
// destroy m_krdb and build it again to see how the constructor copes with a prepared file.
class DaMoKRTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        // Comes before the assignments below, which put the test's own values on top of the reset
        // globals.
        ResetGlobals();
        ResetDateCalcReference();
        win::SetFakeNow(QDateTime(kHeute, QTime(10, 0)));
        SetTestUserName(kLangerName);
        ASSERT_TRUE(InitProtokoll());
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        // The list holds pairs of caption and field name, such as "Nummer 2=Nummer2". Messages to
        // the user take the caption from it.
        SetFelderDefault(FelderListe);
        // Starts empty because building the module fills it; the first test expects 8 entries
        // afterwards.
        DatumsFeldListe.clear();
        Optionen.Heimatland = QStringLiteral("Deutschland");
        // Must stay last: the constructor already opens the table under DBPath, so folder, clock,
        // user name and field list have to be in place.
        m_krdb = std::make_unique<TKRDB>(&m_host);
    }

    void TearDown() override
    {
        // The module goes first, while the fixed time and the test user are still set.
        m_krdb.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    db::Query& q() { return m_krdb->QMain; }

    // A stored address without the module's rules (posted as by the Save command).
    int neu(std::initializer_list<std::pair<const char*, const char*>> werte)
    {
        // Leaves the new record as the current one in QMain, so a test that wants to go on with an
        // earlier row has to Locate it again.
        q().Append();
        for (const auto& [feld, wert] : werte)
            q().FieldByName(QString::fromUtf8(feld)).SetAsString(QString::fromUtf8(wert));
        // Marks the post as the user's own, which keeps the save question away. The post resets
        // the flag, so it is set anew before each such Post.
        AdrPostByUser = true;
        q().Post();
        // Read after the post, when the record has its number. In a fresh table the numbers run 1,
        // 2, 3 and so on.
        return q().FieldByName(QStringLiteral("Nr")).AsInteger();
    }

    // The stored row, read past the module.
    QStringList gespeichert(int nr, const QStringList& spalten)
    {
        // A query of its own sees what is in the table, not the edit buffer of QMain, so unsaved
        // changes do not show up here.
        db::Query r;
        r.SetDatabaseName(DBPath);
        r.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db WHERE nr = :nr"));
        r.SetParam(QStringLiteral("nr"), nr);
        r.Open();
        QStringList out;
        // An empty list means that the row does not exist. The delete test relies on this to tell
        // a missing row from one with empty columns.
        if (r.IsEmpty())
            return out;
        for (const QString& s : spalten) {
            const db::Field& f = r.FieldByName(s);
            // Keeps null apart from an empty string, which AsString alone would not show.
            out << (f.IsNull() ? QStringLiteral("<null>") : f.AsString());
        }
        return out;
    }

    // The table file as the engine named it.
    QString dateiImOrdner() const
    {
        // The engine decides on the spelling of the file name, so on a case-sensitive file system
        // the name has to be looked up rather than assumed.
        for (const QString& f : QDir(DBPath).entryList(QDir::Files))
            if (f.compare(QLatin1String("krdaten.db"), Qt::CaseInsensitive) == 0)
                return DBPath + QLatin1Char('/') + f;
        return {};
    }

    int anzahl()
    {
        db::Query r;
        r.SetDatabaseName(DBPath);
        r.SQL().Add(QStringLiteral("SELECT nr FROM krdaten.db"));
        r.Open();
        return r.RecordCount();
    }

    // Members are destroyed in reverse order: the module, which holds a pointer to m_host, goes
    // before the host, and the folders go last.
    TestRoots m_roots;
    FakeHost m_host;
    std::unique_ptr<TKRDB> m_krdb;
};

// Each date column is followed by the columns derived from it: the date as text, then its position
// in the year as a number. Geburtstag has one more number, GBSSi. The order must match the
// expected values in the insert test.
const QStringList kSchatten{"Geburtstag", "GBS", "GBSi", "GBSSi", "Namenstag", "NTS", "NTSi",
                            "Hochzeitstag", "HZS", "HZSi", "Eintrittdat", "ETS", "ETSi", "Datum1", "DTS1",
                            "DTS1i", "Datum2", "DTS2", "DTS2i", "Datum3", "DTS3", "DTS3i", "Datum4", "DTS4", "DTS4i"};

} // namespace

// Checks what the constructor alone achieves: it registers the module in the global KRDB, creates
// the missing table, opens the three queries and reports the result to the window.
TEST_F(DaMoKRTest, FreshFolderGetsItsTableAndOpens)
{
    EXPECT_EQ(KRDB, m_krdb.get());
    EXPECT_TRUE(TabelleVorhanden(DBPath, TTabelle::Adressen));
    EXPECT_TRUE(q().Active());
    EXPECT_TRUE(m_krdb->QPrint.Active());
    EXPECT_TRUE(m_krdb->QNamen.Active());
    EXPECT_TRUE(m_host.adrDBOpen);
    EXPECT_EQ(m_host.caption, QStringLiteral("Namensliste  [0]"));
    EXPECT_EQ(Listen.DBDateiListe.size(), 14);
    EXPECT_EQ(DatumsFeldListe.size(), 8);
    // The statement QMain starts with, compared line by line, so a change in how the text is split
    // into lines fails here as well.
    EXPECT_EQ(q().SQL().Lines(), (QStringList{"SELECT * FROM krdaten.db", "WHERE", "(nr >= 1)", "ORDER BY nr"}));
}

// Takes one record through insert, edit, cancel and delete. The steps build on each other: later
// ones expect the row and the values left by earlier ones.
TEST_F(DaMoKRTest, InsertEditCancelAndDeleteThroughQMain)
{
    TestDialogs dialogs; // no question may come: every post is the user's
    Optionen.BFL = true;
    // Together with Heimatland from SetUp this fills Land with "Deutschland" in a new record.
    Optionen.Landvorgabe = true;
    NrGenerator.AutoTID = true;
    // ShowBild gets its path from the text of this control, so the picture name has to be there
    // before Append.
    m_host.controls[QStringLiteral("EDBEdit59")] = QStringLiteral("bild.jpg");

    // Insert: defaults, typed input, shadows and audit columns.
    q().Append();
    // A new record gets a real "no" in Kunde, not null; the two checks together prove that.
    EXPECT_FALSE(q().FieldByName(QStringLiteral("Kunde")).AsBoolean());
    EXPECT_FALSE(q().FieldByName(QStringLiteral("Kunde")).IsNull());
    EXPECT_EQ(q().FieldByName(QStringLiteral("Nummer")).AsString(), QStringLiteral("G1-1"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Land")).AsString(), QStringLiteral("Deutschland"));
    EXPECT_TRUE(m_host.calls.contains(QStringLiteral("ShowBild(bild.jpg)")));
    q().FieldByName(QStringLiteral("Nachname")).SetText(QStringLiteral("müller"));
    q().FieldByName(QStringLiteral("Vorname")).SetText(QStringLiteral("hans"));
    q().FieldByName(QStringLiteral("Email")).SetText(QStringLiteral("hans@example.org"));
    q().FieldByName(QStringLiteral("PTel")).SetText(QStringLiteral("089/123456"));
    // SetText is the path of typed input and applies the module's rules, such as the capital first
    // letter. The dates cover a two-digit year on a leap day, a day without a year, the last day
    // of a year and the first.
    q().FieldByName(QStringLiteral("Geburtstag")).SetText(QStringLiteral("29.2.80"));
    q().FieldByName(QStringLiteral("Namenstag")).SetText(QStringLiteral("24.6"));
    q().FieldByName(QStringLiteral("Hochzeitstag")).SetText(QStringLiteral("31.12.2001"));
    q().FieldByName(QStringLiteral("Datum4")).SetText(QStringLiteral("1.1.2000"));
    // Corrected input is written back to the window's controls: the slash becomes a hyphen, and
    // "24.6" is shown as "24.06" without the year 2000 it is stored with.
    EXPECT_EQ(m_host.controls.value(QStringLiteral("EDBEdit12")), QStringLiteral("089-123456"));
    EXPECT_EQ(m_host.controls.value(QStringLiteral("EDBEdit11")), QStringLiteral("24.06"));
    EXPECT_TRUE(m_host.calls.contains(QStringLiteral("SetFieldFirstLetter(Nachname,müller)")));
    m_host.calls.clear();
    AdrPostByUser = true;
    q().Post();
    // The flag holds for one post only. If it stayed set, the next unsaved change would be stored
    // without a question.
    EXPECT_FALSE(AdrPostByUser);
    const int nr = q().FieldByName(QStringLiteral("Nr")).AsInteger();
    EXPECT_EQ(m_host.aktNr, nr);
    // After a post the window is refreshed in exactly this order, and RequeryOn must be on again
    // by then, or the first entry would end in "(aus)".
    EXPECT_EQ(m_host.calls, (QStringList{"RestoreMainSQL", "SetSortierung(0,)", "SetEditColor", "SetUndoArray"}));

    EXPECT_EQ(gespeichert(nr, {"Nachname", "Vorname", "Email", "PTel", "Nummer"}),
              (QStringList{"Müller", "Hans", "hans@example.org", "089-123456", "G1-1"}));
    // Positions count from 0 and as in a leap year, so a given day has the same number in every
    // year. 29.02. is 31 + 28 = 59, 24.06. is 152 + 23 = 175, and 31.12. is 365 although 2001 has
    // only 365 days. 1 January gives 0, which must not be mistaken for null. Dates that were not
    // entered leave their derived columns null.
    EXPECT_EQ(gespeichert(nr, kSchatten),
              (QStringList{"29.02.1980", "29.02.1980", "59", "39", "24.06.2000", "24.06.", "175", "31.12.2001",
                           "31.12.2001", "365", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>",
                           "<null>", "<null>", "<null>", "<null>", "<null>", "01.01.2000", "01.01.2000", "0"}));
    const QString heute = DateToStrDE(kHeute);
    // An insert fills both pairs of audit columns, so created and changed carry the same date and
    // user.
    EXPECT_EQ(gespeichert(nr, {"ERFDAT", "ERFUSER", "AENDDAT", "AENDUSER"}),
              (QStringList{heute, kLangerName.left(20), heute, kLangerName.left(20)}));

    // Calculated fields at the reference date 10.03.2026.
    EXPECT_EQ(q().FieldByName(QStringLiteral("Alter")).AsInteger(), 46);
    EXPECT_EQ(q().FieldByName(QStringLiteral("WTGeburtstag")).AsString(), QStringLiteral("Fr"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Sternzeichen")).AsString(), QStringLiteral("Fische"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Ehedauer")).AsInteger(), 24);
    // Eintrittdat is null, which counts as 0 years.
    EXPECT_EQ(q().FieldByName(QStringLiteral("Zugehoerigkeit")).AsInteger(), 0);
    // The blank between the first names stays even though Vorname2 is empty.
    EXPECT_EQ(q().FieldByName(QStringLiteral("Vornamen")).AsString(), QStringLiteral("Hans "));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Namenstag")).DisplayText(), QStringLiteral("24.06"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Kunde")).DisplayText(), QStringLiteral("Nein"));

    // Edit: clearing dates clears their shadows.
    q().Edit();
    q().FieldByName(QStringLiteral("Geburtstag")).SetText(QString());
    q().FieldByName(QStringLiteral("Namenstag")).SetText(QString());
    AdrPostByUser = true;
    q().Post();
    // HZSi keeps 365: only the columns belonging to a cleared date are emptied.
    EXPECT_EQ(gespeichert(nr, {"Geburtstag", "GBS", "GBSi", "GBSSi", "Namenstag", "NTS", "NTSi", "HZSi"}),
              (QStringList{"<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "365"}));

    // Cancel: nothing stored, the window hears of it.
    m_host.calls.clear();
    q().FieldByName(QStringLiteral("Nachname")).SetText(QStringLiteral("Meier")); // starts the edit itself
    EXPECT_EQ(m_host.calls.first(), QStringLiteral("miEditClick"));
    m_host.calls.clear();
    q().Cancel();
    // The window is given the state from before the cancel, since the dataset has left it by the
    // time the refresh runs.
    EXPECT_EQ(m_host.stateBeforeCancel, db::DataSetState::Edit);
    EXPECT_EQ(m_host.calls, (QStringList{"RestoreMainSQL", "SetSortierung(0,)", "SetEditColor", "SetUndoArray"}));
    EXPECT_EQ(gespeichert(nr, {"Nachname"}), QStringList{"Müller"});

    // Delete.
    const int zweite = neu({{"Nachname", "Zweite"}});
    // The helper left the second record current, so without this step the wrong row would be
    // deleted.
    q().Locate(QStringLiteral("Nr"), nr);
    m_host.calls.clear();
    q().Delete();
    // Same refresh as after a post, but without SetUndoArray.
    EXPECT_EQ(m_host.calls, (QStringList{"RestoreMainSQL", "SetSortierung(0,)", "SetEditColor"}));
    EXPECT_TRUE(gespeichert(nr, {"Nachname"}).isEmpty());
    EXPECT_EQ(gespeichert(zweite, {"Nachname"}), QStringList{"Zweite"});
}

// With FieldEventsActive off, a post takes the values as they are: no derived columns, no new
// audit entry and no question.
TEST_F(DaMoKRTest, BulkOperationsLeaveAuditAndShadowsAlone)
{
    const int nr = neu({{"Nachname", "Alt"}});
    FieldEventsActive = false;
    // Moves the clock five days on. A touched AENDDAT would now read 15.03.2026 instead of
    // 10.03.2026.
    win::SetFakeNow(QDateTime(kHeute.addDays(5), QTime(9, 0)));
    q().Edit();
    q().FieldByName(QStringLiteral("Geburtstag")).SetAsDate(QDate(1970, 1, 2));
    q().Post();
    EXPECT_EQ(gespeichert(nr, {"AENDDAT", "GBS"}), (QStringList{DateToStrDE(kHeute), "<null>"}));
}

// Runs through the three answers to the save question in turn. The question appears when a
// modified record is posted without AdrPostByUser.
TEST_F(DaMoKRTest, SaveQuestionYesNoCancel)
{
    const int nr = neu({{"Nachname", "Weiß"}, {"Vorname", "Eva"}});
    // The name comes from the edit buffer: "Anna" is typed but not yet stored. The last name is
    // put in capitals, which turns "Weiß" into "WEISS".
    const QString frage = QStringLiteral("Der Datensatz  WEISS Anna  ist noch nicht gespeichert.\r\r"
                                         "Soll dieser jetzt gespeichert werden?");
    TestDialogs dialogs;

    // Cancel: the post is abandoned silently, the edit goes on.
    q().Edit();
    q().FieldByName(QStringLiteral("Vorname")).SetAsString(QStringLiteral("Anna"));
    dialogs.answer(ui::mrCancel);
    // SilentAbort stops whatever led to the post without a further message, and the typed text
    // survives in the buffer.
    EXPECT_THROW(q().Post(), db::SilentAbort);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text, frage);
    EXPECT_EQ(dialogs.asked()[0].buttons, unsigned(ui::BtnYes | ui::BtnNo | ui::BtnCancel));
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    EXPECT_EQ(q().FieldByName(QStringLiteral("Vorname")).AsString(), QStringLiteral("Anna"));
    EXPECT_EQ(gespeichert(nr, {"Vorname"}), QStringList{"Eva"});

    // No: the changes are dropped, and the list is refreshed as after a post.
    m_host.calls.clear();
    dialogs.answer(ui::mrNo);
    // Returns normally this time. The changes are cancelled from within the post, with RequeryOn
    // off for that inner cancel and on again at the end.
    q().Post();
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_TRUE(RequeryOn);
    EXPECT_EQ(gespeichert(nr, {"Vorname"}), QStringList{"Eva"});
    EXPECT_EQ(m_host.calls.first(), QStringLiteral("RestoreMainSQL(aus)")); // the cancel inside the question
    EXPECT_EQ(m_host.calls.last(), QStringLiteral("SetUndoArray"));
    EXPECT_TRUE(m_host.calls.contains(QStringLiteral("RestoreMainSQL")));

    // Yes, asked when moving away from the modified record.
    const int andere = neu({{"Nachname", "Zweiter"}});
    q().Locate(QStringLiteral("Nr"), nr);
    q().Edit();
    q().FieldByName(QStringLiteral("Vorname")).SetAsString(QStringLiteral("Anna"));
    dialogs.answer(ui::mrYes);
    // Leaving a modified record posts it first, so the question comes up here without an explicit
    // Post.
    q().Locate(QStringLiteral("Nr"), andere);
    EXPECT_EQ(gespeichert(nr, {"Vorname"}), QStringList{"Anna"});
    EXPECT_EQ(dialogs.asked().size(), 3u);

    // An unmodified edit and an insert during a bulk operation post without asking.
    q().Edit();
    q().Post();
    // AdrPostByUser is not set here, so DBOperationActive alone keeps the question away. The count
    // of three from above must not rise.
    DBOperationActive = true;
    q().Append();
    q().FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Import"));
    q().Post();
    DBOperationActive = false;
    EXPECT_EQ(dialogs.asked().size(), 3u);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// Answering No to a new record in an empty table ends in SilentAbort, unlike No on an edited
// stored row, where Post returns. The dataset must still be back in browse state with requerying
// switched on.
TEST_F(DaMoKRTest, NoToTheFirstAddressStoresNothing)
{
    TestDialogs dialogs;
    q().Append();
    q().FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Erster"));
    dialogs.answer(ui::mrNo);
    m_host.calls.clear();
    EXPECT_THROW(q().Post(), db::SilentAbort);
    EXPECT_EQ(anzahl(), 0);
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_TRUE(RequeryOn);
    EXPECT_TRUE(m_host.calls.contains(QStringLiteral("RestoreMainSQL")));
}

TEST_F(DaMoKRTest, UniqueNumbers)
{
    // Duplicates from before the option was switched on, held by a higher row.
    const int a = neu({{"Nachname", "A"}, {"Nummer", "K-1"}, {"Nummer2", "X'1"}});
    const int b = neu({{"Nachname", "B"}, {"Nummer", "K-1"}, {"Nummer2", "X'1"}});
    // Switched on only after both rows exist, as the second one would otherwise be refused.
    Optionen.UniqueNumber = true;
    Optionen.UniqueNumber2 = true;

    // The last argument is the number of the record to leave out of the search. Leaving out either
    // row still finds the other one, and 0 leaves out none. The apostrophe in "X'1" checks that
    // the value cannot break the query, and an empty number never counts as used.
    EXPECT_TRUE(m_krdb->IsNummerUsed(QStringLiteral("Nummer"), QStringLiteral("K-1"), a));
    EXPECT_TRUE(m_krdb->IsNummerUsed(QStringLiteral("Nummer"), QStringLiteral("K-1"), b));
    EXPECT_TRUE(m_krdb->IsNummerUsed(QStringLiteral("Nummer2"), QStringLiteral("X'1"), 0));
    EXPECT_FALSE(m_krdb->IsNummerUsed(QStringLiteral("Nummer"), QStringLiteral("K-2"), 0));
    EXPECT_FALSE(m_krdb->IsNummerUsed(QStringLiteral("Nummer"), QString(), 0));

    const struct {
        const char* feld;
        const char* wert;
        bool abgelehnt;
    } faelle[] = {
        {"Nummer", "K-1", true},     // the lowest row holds it too, but so does another
        {"Nummer", "K-9", false},
        {"Nummer", "", false},       // an empty number is never tested
        {"Nummer2", "X'1", true},
        {"Nummer2", "x'1", false},   // compared exactly
    };
    // Gives Nummer2 another caption, so the message has to take its wording from FelderListe
    // rather than from the field name.
    FelderListe.replaceInStrings(QStringLiteral("Nummer 2=Nummer2"), QStringLiteral("Kundennr.=Nummer2"));
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " " + f.wert);
        TestDialogs dialogs;
        q().Locate(QStringLiteral("Nr"), a);
        q().Edit();
        // Both numbers first get values that no other row holds. Only the one overwritten two
        // lines below can collide, whatever the earlier cases have stored in this row.
        q().FieldByName(QStringLiteral("Nummer")).SetAsString(QStringLiteral("K-5"));
        q().FieldByName(QStringLiteral("Nummer2")).SetAsString(QStringLiteral("Y-5"));
        q().FieldByName(QString::fromUtf8(f.feld)).SetAsString(QString::fromUtf8(f.wert));
        AdrPostByUser = true;
        if (!f.abgelehnt) {
            q().Post();
            EXPECT_TRUE(dialogs.asked().empty());
            continue;
        }
        dialogs.answer(ui::mrOk);
        EXPECT_THROW(q().Post(), db::SilentAbort);
        // The record stays in edit state so that the user can correct the number.
        EXPECT_EQ(q().State(), db::DataSetState::Edit);
        ASSERT_EQ(dialogs.asked().size(), 1u);
        const QString caption = QString::fromUtf8(f.feld) == QLatin1String("Nummer") ? QStringLiteral("Nummer")
                                                                                      : QStringLiteral("Kundennr.");
        EXPECT_EQ(dialogs.asked()[0].text,
                  QStringLiteral("Die %1 \"%2\" existiert bereits.\rEine %1 kann jedoch per Voreinstellung nicht "
                                 "mehrfach vergeben werden.")
                      .arg(caption, QString::fromUtf8(f.wert)));
        // Drops the refused input; otherwise the Locate of the next case would try to post it
        // again.
        q().Cancel();
    }
}

// Each refused input shows one message, throws SilentAbort and leaves the field's former value in
// place. A valid input afterwards goes through as usual.
TEST_F(DaMoKRTest, TypedDatesThatAreNoDatesAreRefused)
{
    const int nr = neu({{"Nachname", "Datum"}, {"Geburtstag", "03.04.1985"}, {"Namenstag", "01.05.2000"}});
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk).answer(ui::mrOk).answer(ui::mrOk);
    q().Edit();
    // Refused without a further message, so a post that wrote the text
    // first stops and the record stays in edit state.
    EXPECT_THROW(q().FieldByName(QStringLiteral("Geburtstag")).SetText(QStringLiteral("31.02.85")), db::SilentAbort);
    // A date without a year is refused for Geburtstag, while Namenstag takes one, as "24.6" in the
    // insert test shows.
    EXPECT_THROW(q().FieldByName(QStringLiteral("Geburtstag")).SetText(QStringLiteral("3.4.")), db::SilentAbort);
    EXPECT_THROW(q().FieldByName(QStringLiteral("Namenstag")).SetText(QStringLiteral("32.1")), db::SilentAbort);
    ASSERT_EQ(dialogs.asked().size(), 3u);
    EXPECT_EQ(dialogs.asked()[0].text,
              QStringLiteral("Die Eingabe \"31.02.85\" im Datenfeld GEBURTSTAG ist kein gültiges Datum."));
    // Namenstag has its own wording, as its input is a day and month rather than a full date.
    EXPECT_EQ(dialogs.asked()[2].text, QStringLiteral("Die Eingabe \"32.1\" im Datenfeld NAMENSTAG ist nicht gültig."));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Geburtstag")).AsDate(), QDate(1985, 4, 3));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Namenstag")).AsDate(), QDate(2000, 5, 1));

    q().FieldByName(QStringLiteral("Geburtstag")).SetText(QStringLiteral("3.4.85"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Geburtstag")).AsDate(), QDate(1985, 4, 3));
    AdrPostByUser = true;
    q().Post();
    // 3 April is 31 + 29 + 31 + 2 = 93, counted from 0 with a 29-day February although 1985 is no
    // leap year.
    EXPECT_EQ(gespeichert(nr, {"GBS", "GBSi"}), (QStringList{"03.04.1985", "93"}));
}

// A long name list shows its count once its keys are read (from the event
// loop), not before the window can show its first rows.
TEST_F(DaMoKRTest, LongNameListCountsOnceItsKeysAreRead)
{
    db::Query ins;
    ins.SetDatabaseName(DBPath);
    ins.SQL().Add(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES ('Muster')"));
    {
        // One transaction around all 1200 inserts saves a commit for each row. The rows go in by
        // plain SQL, past QMain and its events.
        db::Transaction tx(DBPath);
        for (int i = 0; i < 1200; ++i)
            ins.ExecSQL();
        tx.Commit();
    }
    // Removes the "[0]" left by the constructor, so an empty caption proves that OpenQNamen has
    // not written a count yet.
    m_host.caption.clear();
    m_krdb->OpenQNamen();
    EXPECT_FALSE(m_krdb->QNamen.KeysComplete());
    EXPECT_EQ(m_host.caption, QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_host.caption, QStringLiteral("Namensliste  [1200]"));
}

// Covers how a name is put together when parts are missing. The three sources differ: the QNamen
// list, FillNamensListe and GetDatensatzName each have their own form.
TEST_F(DaMoKRTest, NamesOfRecords)
{
    neu({{"Nachname", "Muster"}, {"Vorname", "Hans"}, {"Vorname2", "Peter"}});
    neu({{"Vorname", "Eva"}, {"Vorname2", "Maria"}, {"Firma", "Eva GmbH"}});
    neu({{"Nachname", "Solo"}, {"Vorname2", "Zweit"}});
    neu({{"Firma", ""}});
    m_krdb->OpenQNamen();
    EXPECT_EQ(m_host.caption, QStringLiteral("Namensliste  [4]"));
    QStringList namen;
    for (m_krdb->QNamen.First(); !m_krdb->QNamen.Eof(); m_krdb->QNamen.Next())
        namen << m_krdb->QNamen.FieldByName(QStringLiteral("Name")).AsString();
    namen.sort();
    // Without a last name the company stands in, so row 2 reads "Eva GmbH". Row 3 shows that
    // Vorname2 is left out when Vorname is missing, and "<?>" marks a record with no usable name.
    EXPECT_EQ(namen, (QStringList{"<?>", "Eva GmbH", "Muster, Hans Peter", "Solo"}));

    m_krdb->FillNamensListe();
    NamensListe.sort();
    // Here row 2 appears under its first names, not its company. The record number follows after a
    // colon, padded to five digits, so 2 becomes ":00002".
    EXPECT_EQ(NamensListe, (QStringList{"<?>:00004", "Eva Maria:00002", "Muster, Hans Peter:00001", "Solo:00003"}));

    q().Locate(QStringLiteral("Nr"), 2);
    // The leading blank remains where the missing last name would stand.
    EXPECT_EQ(m_krdb->GetDatensatzName(q()), QStringLiteral(" Eva Maria"));
    q().Locate(QStringLiteral("Nr"), 4);
    EXPECT_EQ(m_krdb->GetDatensatzName(q()), QStringLiteral("<?>"));

    Optionen.UpperFullName = true;
    // GetPrintFullName works on the current row of QPrint, so the query is narrowed to the one
    // record and opened again first. UpperFullName affects the last name only.
    m_krdb->QPrint.Close();
    m_krdb->QPrint.SQL().SetLines({QStringLiteral("SELECT * FROM krdaten.db WHERE nr = 1")});
    m_krdb->QPrint.Open();
    EXPECT_EQ(m_krdb->GetPrintFullName(), QStringLiteral("MUSTER, Hans Peter"));
}

TEST_F(DaMoKRTest, PostalAddressFromQPrint)
{
    Optionen.UseLaenderName = true;
    PostAdresse.FirmaUpper = true;
    PostAdresse.LandUpper = true;
    SetLaenderDefault(Listen.LaenderListe);
    const int nr = neu({{"Anrede", "Herrn"}, {"Titel", "Dr."}, {"Vorname", "Hans"}, {"Nachname", "Muster"},
                        {"Strasse", "Hauptstr. 1"}, {"PLZ", "12345"}, {"Ort", "Musterstadt"}, {"Land", "Deutschland"}});
    db::Query& p = m_krdb->QPrint;
    p.Close();
    // The two aliased columns join code and town in the query itself; for this record adresse is
    // "12345 Musterstadt".
    p.SQL().SetLines({QStringLiteral("SELECT nr, padrart, plz, pplz, postfach, ort, land, anrede, ptel, mobil, pfax, "
                                     "tel2, firma, firma2, titel, padresse1, padresse2, padresse3, padresse4, "
                                     "padresse5, padresse6, padresse7, vorname, vorname2, Nachname, strasse, "
                                     "plz ||\" \"|| ort AS adresse, pplz ||\" \"|| ort AS Postfachadresse "
                                     "FROM krdaten.db"),
                      QStringLiteral("WHERE nr = %1").arg(nr)});
    p.Open();
    // Makes seven entries, 0 to 6. Four get filled and the rest stay empty. "Deutschland" does not
    // appear although Land is set; it is the Heimatland from SetUp.
    m_krdb->ResetPostAnschrift(6);
    m_krdb->FillPostAnschrift(1);
    EXPECT_EQ(Listen.PostAnschrift,
              (QStringList{"Herrn", "Dr. Hans Muster", "Hauptstr. 1", "12345 Musterstadt", "", "", ""}));
}

TEST_F(DaMoKRTest, ExclusiveProbeAndDrop)
{
    // The probe closes the table again, while OpenExclusive keeps it open until CloseExclusive.
    // Both succeed although the module's own queries are open at that time.
    EXPECT_TRUE(m_krdb->TestExclusive());
    EXPECT_FALSE(m_krdb->TExclusive.Active());
    EXPECT_TRUE(m_krdb->OpenExclusive());
    EXPECT_TRUE(m_krdb->TExclusive.Active());
    m_krdb->CloseExclusive();
    EXPECT_FALSE(m_krdb->TExclusive.Active());

    // The three queries let go of the table before it is dropped.
    m_krdb->QMain.Close();
    m_krdb->QPrint.Close();
    m_krdb->QNamen.Close();
    EXPECT_TRUE(m_krdb->DropTable());
    EXPECT_FALSE(TabelleVorhanden(DBPath, TTabelle::Adressen));
    m_krdb->CreateTable();
    EXPECT_TRUE(TabelleVorhanden(DBPath, TTabelle::Adressen));
}

TEST_F(DaMoKRTest, OpenDBWithoutTableSaysSo)
{
    m_krdb->QMain.Close();
    m_krdb->QPrint.Close();
    m_krdb->QNamen.Close();
    ASSERT_TRUE(m_krdb->DropTable());
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk);
    // Unlike the constructor in a fresh folder, OpenDB does not create a missing table but reports
    // it with the full path.
    m_krdb->OpenDB();
    EXPECT_FALSE(m_host.adrDBOpen);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text,
              QStringLiteral("Die Datenbank %1 existiert nicht.")
                  .arg(QDir::toNativeSeparators(DBPath + QStringLiteral("/krdaten.db"))));
}

TEST_F(DaMoKRTest, BrokenTableFileIsReportedAndKeptForRepair)
{
    // Ends the module's hold on the file before its content is replaced.
    m_krdb.reset();
    const QString datei = dateiImOrdner();
    WriteTestFile(datei, QByteArray("kein Tabellenformat").repeated(100));
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk);
    // The constructor must survive an unreadable file: it shows the message and leaves the
    // database closed instead of throwing.
    m_krdb = std::make_unique<TKRDB>(&m_host);
    EXPECT_FALSE(m_host.adrDBOpen);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Fehlercode <1510>: Fehler beim Verbinden mit der Datenbank.\r"
                                                      "Datenbank nicht vorhanden oder fehlerhaft."));
    // Log entries are flushed first so that LogListe holds them when it is searched.
    FlushProtokoll();
    EXPECT_TRUE(LogListe.join(QLatin1Char('\n')).contains(QStringLiteral("Fehlercode <1510>: DBPfad: ") + DBPath));
    // The file must be byte for byte the same. Creating a new table over it would destroy what a
    // repair could still recover.
    EXPECT_EQ(ReadTestFile(datei), QByteArray("kein Tabellenformat").repeated(100));
}

#ifdef Q_OS_UNIX
TEST_F(DaMoKRTest, ATableAnotherProgramHoldsIsReportedAsSuch)
{
    // The module is gone before the fork, so the child can get the table exclusively and inherits
    // no open queries.
    m_krdb.reset();
    // Two pipes keep the processes in step: over ready the child reports that it holds the table,
    // over release the parent lets it go.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t pid = ::fork();
    // A second process is needed because open queries within one process do not block an exclusive
    // open, as the probe test shows. The child must leave through _exit on either path, or it
    // would go on running the tests and the parent's cleanup.
    if (pid == 0) {
        char ok = '0';
        try {
            db::Table t;
            t.SetDatabaseName(DBPath);
            t.SetTableName(QStringLiteral("krdaten.db"));
            t.SetExclusive(true);
            t.Open();
            // Set only after Open has succeeded; if it throws, the handler sends '0' and the
            // parent's check fails.
            ok = '1';
            (void)!::write(ready[1], &ok, 1);
            (void)!::read(release[0], &ok, 1);
        } catch (...) {
            (void)!::write(ready[1], &ok, 1);
        }
        ::_exit(0);
    }
    char ok = '0';
    // Blocks until the child has reported, so the module is not built before the table is locked.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk);
    m_krdb = std::make_unique<TKRDB>(&m_host);
    (void)!::write(release[1], &ok, 1);
    ::waitpid(pid, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    // The error code is the same as for a broken file; only the text after it tells the user that
    // waiting helps.
    EXPECT_FALSE(m_host.adrDBOpen);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Fehlercode <1510>: Fehler beim Verbinden mit der Datenbank.\r"
                                                      "Die Datenbank wird von einem anderen Programm exklusiv benutzt.\r"
                                                      "Beenden Sie dieses Programm oder warten Sie, bis es fertig ist."));
}
#endif

TEST_F(DaMoKRTest, ADamagedTableIsReportedWithItsFileName)
{
    // Enough long rows to push the file beyond four blocks of 4096 bytes, which the size check
    // below confirms.
    for (int i = 0; i < 300; ++i)
        neu({{"Nachname", "Muster"}, {"Bemerk", "Eine lange Bemerkung, die Seiten füllt. Eine lange Bemerkung."}});
    m_krdb.reset();
    const QString datei = dateiImOrdner();
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), 4096 * 4);
    // Overwrites bytes 8192 to 12287 and leaves the start of the file intact. The damage therefore
    // lies inside a real table, unlike the test with a file in no table format.
    f.seek(4096 * 2);
    f.write(QByteArray(4096, '\x55'));
    f.close();
    // Taken after the damage, so the last check proves that the failed opening changed nothing in
    // the file.
    const QByteArray beschaedigt = ReadTestFile(datei);
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk);
    m_krdb = std::make_unique<TKRDB>(&m_host);
    EXPECT_FALSE(m_host.adrDBOpen);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.asked()[0].text.contains(QStringLiteral("Die Tabelle %1 ist beschädigt").arg(QDir::toNativeSeparators(datei))))
        << dialogs.asked()[0].text.toStdString();
    EXPECT_EQ(ReadTestFile(datei), beschaedigt);
}

TEST_F(DaMoKRTest, RecordChangesRefreshTheShownWindowOnly)
{
    neu({{"Nachname", "Eins"}, {"Bildpfad", "eins.jpg"}});
    neu({{"Nachname", "Zwei"}});
    // The picture comes from this control, not from Bildpfad. The fake never updates it, which is
    // why moving to "Zwei" still shows eins.jpg below.
    m_host.controls[QStringLiteral("EDBEdit59")] = QStringLiteral("eins.jpg");
    m_host.calls.clear();
    q().First();
    EXPECT_TRUE(m_host.calls.isEmpty()); // hidden window

    m_host.shown = true;
    q().Next();
    // Only the first five calls are compared; more may follow.
    EXPECT_EQ(m_host.calls.mid(0, 5), (QStringList{"SetStatusBar", "SetRecordControls", "SetUndoArray",
                                                   "CheckDateFields", "ShowBild(eins.jpg)"}));
    m_host.calls.clear();
    q().Edit();
    q().FieldByName(QStringLiteral("Vorname")).SetAsString(QStringLiteral("x"));
    EXPECT_FALSE(m_host.calls.contains(QStringLiteral("SetStatusBar"))); // not while editing
    // Drops the unsaved change so that no modified record is left when TearDown destroys the
    // module.
    q().Cancel();
}

TEST_F(DaMoKRTest, MakeFilesWritable)
{
    const QString datei = dateiImOrdner();
    QFile f(datei);
    // Takes away the write permission while the module has the table open; MakeFilesWritable has
    // to give it back to the owner.
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    m_krdb->MakeFilesWritable();
    EXPECT_TRUE(QFile(datei).permissions().testFlag(QFileDevice::WriteOwner));
}
