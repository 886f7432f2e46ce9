/*
 * Drives the task/note window through its Qt widgets and menu handlers and checks what ends up in
 * the dataset, the sort settings, the dialogs and the written files. The fixture's parameter picks
 * the task or the note description, and the test bodies read field names, captions and limits from
 * it, so one body serves both kinds. Records go in through the data module first, oeffnen then
 * builds the window on that module, and window and test share one query with its cursor, filter
 * and edit state. Answers to dialogs are queued before the action that asks. Much of the state is
 * global, so SetUp resets it before the module is built.
 */
#include "tasksnotes/TaskNoteForm.h"

#include <QHeaderView>
#include <QTableView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFont>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/DaMoTermin.h"
#include "core/ExtrDB.h"
#include "core/Globals.h"
#include "core/ModulDialoge.h"
#include "core/ModulEditor.h"
#include "core/ModulFenster.h"
#include "core/GitterKontrast.h"
#include "core/HelpContext.h"
#include "core/Sortierung.h"
#include "core/StatusTexte.h"
#include "core/TerminZusatzU.h"
#include "core/ListenUDefaults.h"
#include "core/TerminListenU.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/HintPanel.h"
#include "platform/win/Clock.h"
#include "platform/win/IniFile.h"
#include "tests/support/TestSupport.h"

namespace {

// The one window in both of its kinds, on its own data folder.
class TaskNoteFormTest : public ::testing::TestWithParam<int> {
protected:
    // The globals come first and the data module last, so the module is built with the data
    // folder, field lists and defaults in place. The clock stands at noon on 10 March 2008, which
    // the short-date cases rely on.
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, but TearDown still runs, so
        // the clean-up has to cope with pointers that are still null.
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
        ResetGlobals();
        ResetModulFlags();
        ModulDialoge = TModulDialoge();
        DBPath = m_roots.dataDir();
        SortierungTask = TSortierungTermin();
        SortierungNote = TSortierungTermin();
        SetTaskFelderDefault();
        SetNoteFelderDefault();
        // Tests may replace these lists, as the drop-down test does with the status list, so they
        // are emptied before the defaults are filled in.
        Listen.PrioritaetListe.clear();
        Listen.OffenErledigtListe.clear();
        SetPrioritaetenDefault();
        SetStatusDefault();
        m_dialogs = std::make_unique<TestDialogs>();
        m_modul = std::make_unique<TKRTermin>();
    }

    // Takes things down against the order of use: the window was given the module by reference and
    // must go first, then the module, and the dialog helper after both.
    void TearDown() override
    {
        // m_form is still null when a test ends before opening the window, as the screenshot test
        // does when it is skipped.
        if (m_form) {
            m_form->hide();
            m_form.reset();
        }
        m_modul.reset();
        // Opening a window sets the global Aktiv flag of its kind. It is cleared by hand so that
        // the next test does not start with a window marked as open.
        TaskVerwaltung.Aktiv = NoteVerwaltung.Aktiv = false;
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    // Parameter 2 means tasks and any other value notes; the suite is instantiated with 2 and 3.
    const TTaskNoteArt& art() const { return GetParam() == 2 ? TaskArt() : NoteArt(); }
    // This is the query the window itself works on, not a copy. Moving its cursor or reading its
    // state here sees and changes what the window shows.
    db::Query& q() { return art().Query(*m_modul); }
    QString text() { return q().FieldByName(art().TextFeld).AsString(); }

    // Appends a record past the window and returns its Nr. Call it before oeffnen when the window
    // should start with the record.
    int add(const QString& text, const QString& kategorie = QString())
    {
        q().Append();
        q().FieldByName(art().TextFeld).SetAsString(text);
        q().FieldByName(QStringLiteral("Kategorie")).SetAsString(kategorie);
        *art().PostByUser = true;
        // PostByUser is raised right before Post. Code that stores through the query instead of
        // miPostClick has to set the flag itself, as addFelder and the e-mail step further down
        // do.
        q().Post();
        // Reading Nr after Post relies on the query still standing on the record just stored.
        return q().FieldByName(QStringLiteral("Nr")).AsInteger();
    }

    // A record with the given fields (names as in the table).
    int addFelder(const std::vector<std::pair<QString, QVariant>>& felder)
    {
        q().Append();
        // The type held in the variant picks the setter. QDate(2007, 5, 1) is stored as 1 May 2007
        // 00:00 and true as a boolean; anything else goes in through its string form.
        for (const auto& [feld, wert] : felder) {
            if (wert.typeId() == QMetaType::QDate)
                q().FieldByName(feld).SetAsDateTime(QDateTime(wert.toDate(), QTime(0, 0)));
            else if (wert.typeId() == QMetaType::Bool)
                q().FieldByName(feld).SetAsBoolean(wert.toBool());
            else
                q().FieldByName(feld).SetAsString(wert.toString());
        }
        *art().PostByUser = true;
        q().Post();
        return q().FieldByName(QStringLiteral("Nr")).AsInteger();
    }
    // Edits[2] is the date field that belongs to the picker DTP1 in both kinds, but its field name
    // differs, so tests ask for it here instead of naming it.
    QString datumFeld() const { return art().Edits[2].Feld; }
    // Gives null when no combo box has that name. The callers use the result unchecked, so a
    // renamed widget shows up as a crash and not as a failed check.
    QComboBox* box(const char* name) { return m_form->findChild<QComboBox*>(QLatin1String(name)); }
    QAction* act(const QString& name) { return m_form->findChild<QAction*>(name); }
    // Sets the quick filter as the user does: field box, then value box.
    void filtern(const QString& feld, const QString& wert)
    {
        // The field box lists captions, not column names, so the field name is translated before
        // it is selected.
        box("CBFeld2")->setCurrentText(art().Caption(feld));
        // Setting the text is enough to apply the filter: tests look at the record count straight
        // afterwards without pressing a button.
        box("CBEdit2")->setEditText(wert);
    }
    // Text of the latest dialog, or an empty string when none was shown, which keeps back() off an
    // empty list.
    QString letzteMeldung() const { return m_dialogs->asked().empty() ? QString() : m_dialogs->asked().back().text; }

    // Counts the stored rows with a query of its own on the table file, so a filter on the
    // window's query does not lower the number.
    int gespeichert()
    {
        db::Query z;
        z.SetDatabaseName(DBPath);
        z.SQL().SetText(QStringLiteral("SELECT COUNT(*) AS n FROM ") +
                        (GetParam() == 2 ? QStringLiteral("mvtask.db") : QStringLiteral("mvnote.db")));
        z.Open();
        return z.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // Builds and shows the window on the fixture's module. The fixture keeps ownership, so the
    // returned reference is good until TearDown.
    TTaskNoteF& oeffnen()
    {
        m_form = std::make_unique<TTaskNoteF>(nullptr, *m_modul, art());
        m_form->show();
        // Qt gives a widget the keyboard focus only while its window is active, and many tests go
        // on to call setFocus and send keys.
        QApplication::setActiveWindow(m_form.get());
        return *m_form;
    }

    // The number in the widget name is the index into Edits. Edits that are not combo boxes, such
    // as the date line and the memo, give null here and are looked up by their own class.
    QComboBox* combo(int nr) { return m_form->findChild<QComboBox*>(QStringLiteral("EDBEdit%1").arg(nr)); }
    // Turns a field name into its edit number, since the same field can sit at different numbers
    // in the two kinds. Numbers run from 1 to EditCount, which leaves 0 free to mean not found.
    int nummer(const QString& feld)
    {
        for (int n = 1; n <= art().EditCount; ++n)
            if (art().Edits[size_t(n)].Feld == feld)
                return n;
        return 0;
    }

    // Members are destroyed in reverse order, so even without TearDown the window would go before
    // the module, and the data folder last.
    TestRoots m_roots;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TKRTermin> m_modul;
    std::unique_ptr<TTaskNoteF> m_form;
};

// Compares both descriptions side by side without a window, so it is a plain test and not one run
// per kind.
TEST(TaskNoteArtTest, TheTwoKindsDifferAsDesigned)
{
    const TTaskNoteArt& t = TaskArt();
    const TTaskNoteArt& n = NoteArt();
    EXPECT_EQ(t.EditCount, 16);
    EXPECT_EQ(n.EditCount, 11);
    EXPECT_EQ(t.ModalStatus, 400);
    EXPECT_EQ(n.ModalStatus, 600);
    EXPECT_EQ(t.Marke, QStringLiteral(" Lumerix"));
    EXPECT_EQ(n.Marke, QStringLiteral(" Varneth"));
    EXPECT_EQ(n.CodeEdit, 22120);
    EXPECT_EQ(t.Edits[7].Caption, QStringLiteral(" Bemerkung  "));
    EXPECT_EQ(n.Edits[6].Caption, QStringLiteral(" Inhalt  "));
    // Edits 8 to 11 of a task are hidden yet still count towards its 16, so a loop over EditCount
    // also meets edits the user does not see.
    for (int i = 8; i <= 11; ++i)
        EXPECT_EQ(t.Edits[size_t(i)].Art, TTaskNoteEditArt::Unsichtbar) << i;
    EXPECT_EQ(t.Edits[3].Datumwahl, 2);
    EXPECT_EQ(n.Edits[2].Datumwahl, 1);
    // No fixture runs here, so the field lists are set before FilterFeld is asked about them.
    SetTaskFelderDefault();
    SetNoteFelderDefault();
    const TModulFilterFeld ende = t.FilterFeld(QStringLiteral("Enddatum"));
    EXPECT_EQ(ende.Art, TFilterArt::Datum);
    // A date is filtered through a column with a name of its own: Enddatum leads to EDS and
    // Wiedervorlage to WVS, while Kategorie is compared as text.
    EXPECT_EQ(ende.Spalte, QStringLiteral("EDS"));
    EXPECT_EQ(n.FilterFeld(QStringLiteral("Wiedervorlage")).Spalte, QStringLiteral("WVS"));
    EXPECT_EQ(n.FilterFeld(QStringLiteral("Kategorie")).Art, TFilterArt::Text);
}

// Follows a new record from the menu through real key strokes to the table, and also checks that
// opening the window registers it in the kind's Aktiv flag and Fenster pointer.
TEST_P(TaskNoteFormTest, InsertTypeAndSave)
{
    TTaskNoteF& f = oeffnen();
    EXPECT_TRUE(art().Verwaltung->Aktiv);
    EXPECT_EQ(*art().Fenster, &f);
    f.miInsertClick();
    EXPECT_EQ(q().State(), db::DataSetState::Insert);
    QComboBox* titel = combo(1);
    titel->setFocus();
    QTest::keyClicks(titel->lineEdit(), QStringLiteral("Steuer"));
    f.miPostClick();
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_EQ(gespeichert(), 1);
    EXPECT_EQ(text(), QStringLiteral("Steuer"));
    // Nobody entered a priority, so this value can only come from the defaults given to a new
    // record.
    EXPECT_EQ(q().FieldByName(QStringLiteral("Prioritaet")).AsString(), QStringLiteral("3=Normal wichtig"));
}

// Undo has to bring back both the text in the box and the value in the dataset; checking one alone
// would miss the two drifting apart.
TEST_P(TaskNoteFormTest, UndoInAPickListFieldPutsTheBrowsedValueBack)
{
    add(QStringLiteral("Steuer"), QStringLiteral("Amt"));
    TTaskNoteF& f = oeffnen();
    QComboBox* kat = combo(nummer(QStringLiteral("Kategorie")));
    kat->setFocus();
    // With the old text selected, typing replaces "Amt"; otherwise the new letters would be added
    // to it.
    kat->lineEdit()->selectAll();
    QTest::keyClicks(kat->lineEdit(), QStringLiteral("Privat"));
    // The key strokes alone must have moved the dataset from browsing to editing, with no call to
    // an edit command.
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    ASSERT_TRUE(f.Editor().KannUndo(kat));
    f.miUndo1Click();
    EXPECT_EQ(kat->currentText(), QStringLiteral("Amt"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Kategorie")).AsString(), QStringLiteral("Amt"));
}

TEST_P(TaskNoteFormTest, TheDatePickerWritesItsFieldAndUndoRestoresIt)
{
    add(QStringLiteral("Steuer"));
    TTaskNoteF& f = oeffnen();
    auto* dtp = f.findChild<QDateEdit*>(QStringLiteral("DTP1"));
    ASSERT_TRUE(dtp);
    const QString feld = art().Edits[2].Feld;
    // The field is empty, and so is its picker.
    ASSERT_TRUE(q().FieldByName(feld).IsNull());
    // A QDateEdit holds some date at all times, so an empty field can be recognised by its shown
    // text only. Trimming lets a text made of blanks count as empty.
    EXPECT_EQ(dtp->text().trimmed(), QString());
    dtp->setFocus();
    dtp->setDate(QDate(2008, 4, 1));
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    EXPECT_EQ(q().FieldByName(feld).AsDateTime().date(), QDate(2008, 4, 1));
    // Undo must restore the null value and not merely a blank display, hence the two checks that
    // follow.
    f.miUndo1Click();
    EXPECT_EQ(dtp->text().trimmed(), QString());
    EXPECT_TRUE(q().FieldByName(feld).IsNull());
}

TEST_P(TaskNoteFormTest, APickerTakesADateTypedWhole)
{
    add(QStringLiteral("Steuer"));
    TTaskNoteF& f = oeffnen();
    auto* dtp = f.findChild<QDateEdit*>(QStringLiteral("DTP1"));
    ASSERT_TRUE(dtp);
    dtp->setFocus();
    // Ctrl+A selects the whole date, so the digits run through day, month and year in turn:
    // "21122026" becomes 21.12.2026.
    QTest::keyClick(dtp, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dtp, QStringLiteral("21122026"));
    // Moving the focus away ends the input in the picker before the record is saved.
    combo(1)->setFocus();
    f.miPostClick();
    ASSERT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_EQ(q().FieldByName(datumFeld()).AsDateTime().date(), QDate(2026, 12, 21));
    EXPECT_EQ(dtp->date(), QDate(2026, 12, 21));
}

TEST_P(TaskNoteFormTest, TheDateFieldTakesShortDates)
{
    add(QStringLiteral("Steuer"));
    TTaskNoteF& f = oeffnen();
    auto* feld = f.findChild<QLineEdit*>(QStringLiteral("EDBEdit2"));
    ASSERT_TRUE(feld);
    // Today is 10.03.2008: a date without its year falls into this year.
    const struct {
        const char* text;
        QDate datum;
    } faelle[] = {
        {"2112", QDate(2008, 12, 21)},
        {"21.12.26", QDate(2026, 12, 21)},
        {"21.12.", QDate(2008, 12, 21)},
        {"21122026", QDate(2026, 12, 21)},
    };
    // The rounds overwrite the same record. "21.12." must give 2008 although the round before it
    // stored 2026, so the missing year is taken from today's date and not from the old value.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        // Forgets the dialogs of earlier rounds, so the check for no message speaks about this
        // round alone.
        m_dialogs->clearAsked();
        feld->setFocus();
        feld->selectAll();
        QTest::keyClicks(feld, QLatin1String(fall.text));
        combo(1)->setFocus();
        f.miPostClick();
        EXPECT_TRUE(m_dialogs->asked().empty()) << letzteMeldung().toStdString();
        // Stops the loop if saving failed, since the next round expects to start from a stored
        // record.
        ASSERT_EQ(q().State(), db::DataSetState::Browse);
        EXPECT_EQ(q().FieldByName(datumFeld()).AsDateTime().date(), fall.datum);
        // However short the input was, the edit shows the full date once it is saved: "2112" turns
        // into "21.12.2008".
        EXPECT_EQ(feld->text(), fall.datum.toString(QStringLiteral("dd.MM.yyyy")));
    }
}

// A cancelled close must leave three things as they were: the window visible, its Aktiv flag set
// and the unsaved change still in Edit state.
TEST_P(TaskNoteFormTest, CancelOnTheCloseQuestionKeepsTheWindow)
{
    add(QStringLiteral("Steuer"));
    TTaskNoteF& f = oeffnen();
    auto* dtp = f.findChild<QDateEdit*>(QStringLiteral("DTP1"));
    dtp->setFocus();
    dtp->setDate(QDate(2008, 5, 2));
    ASSERT_EQ(q().State(), db::DataSetState::Edit);
    // The question comes up inside reject, so its answer has to be queued before the call.
    m_dialogs->answer(ui::mrCancel);
    f.reject();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(art().Verwaltung->Aktiv);
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
}

TEST_P(TaskNoteFormTest, DeleteRemovesTheShownRecordOnly)
{
    add(QStringLiteral("Eins"));
    add(QStringLiteral("Zwei"));
    TTaskNoteF& f = oeffnen();
    // The deletion works on the cursor's record, so the cursor is put on "Zwei"; "Eins" must then
    // be the current record afterwards.
    q().Last();
    m_dialogs->answer(ui::mrYes);
    f.miDeleteClick();
    EXPECT_EQ(gespeichert(), 1);
    EXPECT_EQ(text(), QStringLiteral("Eins"));
}

// The four records are chosen so that near misses show. "Be" finds Beruf and bELEG, and "1.5."
// finds 1 May of 2007 and 2008 but not 2 May. "A*P" would find "Amt*Post" if the star were a
// wildcard, and must find nothing.
TEST_P(TaskNoteFormTest, QuickFilterCases)
{
    addFelder({{art().TextFeld, QStringLiteral("Eins")}, {QStringLiteral("Kategorie"), QStringLiteral("Beruf")},
               {QStringLiteral("Prioritaet"), QStringLiteral("3=Normal wichtig")}, {datumFeld(), QDate(2007, 5, 1)}});
    addFelder({{art().TextFeld, QStringLiteral("Zwei")}, {QStringLiteral("Kategorie"), QStringLiteral("bELEG")},
               {QStringLiteral("Prioritaet"), QStringLiteral("5=Sehr wichtig")}, {datumFeld(), QDate(2008, 5, 1)}});
    addFelder({{art().TextFeld, QStringLiteral("Drei")}, {QStringLiteral("Kategorie"), QStringLiteral("Privat")},
               {QStringLiteral("Prioritaet"), QStringLiteral("1=Wenig wichtig")}, {datumFeld(), QDate(2008, 5, 2)}});
    addFelder({{art().TextFeld, QStringLiteral("Vier")}, {QStringLiteral("Kategorie"), QStringLiteral("Amt*Post")},
               {QStringLiteral("Prioritaet"), QStringLiteral("1=Wenig wichtig")}, {datumFeld(), QDate(2008, 10, 15)}});
    TTaskNoteF& f = oeffnen();
    const struct {
        const char* feld;
        QString wert;
        int anzahl; // -1: refused, the list stays as it was
    } faelle[] = {
        {"Kategorie", QStringLiteral("Be"), 2},            // begins with, any case
        {"Kategorie", QStringLiteral(" Be"), 0},           // a text field keeps the blank
        {"Prioritaet", QStringLiteral(" 3"), 1},           // the priority is trimmed
        {"Kategorie", QString(21, QLatin1Char('x')), -1},  // too long
        {"StartDat", QStringLiteral("1.5."), 2},           // 1 May of any year
        {"StartDat", QStringLiteral("32.1."), -1},         // no day 32
        {"Kategorie", QStringLiteral("Amt*"), 1},          // a "*" typed is a character
        {"Kategorie", QStringLiteral("A*P"), 0},
        {"Kategorie", QStringLiteral("*"), 0},
        {"StartDat", QStringLiteral("1.1"), 0},            // 1.1x and 01.1x, not 15.10.
    };
    // The filter is not cleared between rounds, so a refused value has an earlier result to keep:
    // the too long text must leave the 1 record of the " 3" round, and "32.1." the 2 records of
    // the "1.5." round.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wert.toStdString());
        const QString feld = QLatin1String(fall.feld) == QLatin1String("StartDat") ? datumFeld() : QLatin1String(fall.feld);
        // Taken before the filter boxes are touched, so that a refused input can be compared with
        // the state it must leave alone.
        const int vorher = q().RecordCount();
        const bool warGefiltert = q().Filtered();
        m_dialogs->clearAsked();
        if (fall.anzahl < 0)
            m_dialogs->answer(ui::mrOk);
        filtern(feld, fall.wert);
        if (fall.anzahl < 0) {
            // A refused value brings up one message, no more, even though filtern sets two boxes.
            ASSERT_EQ(m_dialogs->asked().size(), 1u);
            EXPECT_EQ(q().RecordCount(), vorher);
            EXPECT_EQ(q().Filtered(), warGefiltert);
            // Two kinds of refusal occur in the table, and the length tells them apart: 21
            // characters are over the limit, while "32.1." fails on its day.
            if (fall.wert.size() > 20)
                EXPECT_EQ(letzteMeldung(), FilterWertZuLangText());
            else
                EXPECT_EQ(letzteMeldung(), QStringLiteral("Die Eingabe \"32\" ist kein gültiger Tageswert."));
        } else {
            EXPECT_TRUE(q().Filtered());
            EXPECT_EQ(q().RecordCount(), fall.anzahl);
        }
    }
    // Emptying the value box shows every record again.
    box("CBEdit2")->setEditText(QString());
    EXPECT_FALSE(q().Filtered());
    EXPECT_EQ(q().RecordCount(), 4);
    // With no filter left there is nothing to take back, so the undo button must be off again.
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("SPUndoFiltern"))->isEnabled());
}

TEST_P(TaskNoteFormTest, FilterSortsByItsFieldWhenTheButtonIsDown)
{
    add(QStringLiteral("Eins"), QStringLiteral("Beruf"));
    TTaskNoteF& f = oeffnen();
    // On by default after SetUp. Without this setting the filter would not be expected to touch
    // the sort, so the test stops here if the default changes.
    ASSERT_TRUE(art().Sortierung->SetSortierungImSuchfilter);
    filtern(QStringLiteral("Kategorie"), QStringLiteral("Be"));
    // A Sortierung of 1 is the user-defined sort and 0 the input order, as the menu commands in
    // the next test show.
    EXPECT_EQ(art().Sortierung->Sortierung, 1);
    EXPECT_EQ(art().Sortierung->Index, QStringLiteral("Kategorie"));
    EXPECT_TRUE(f.findChild<QLabel*>(QStringLiteral("StatusPanel3"))
                    ->text()
                    .contains(QStringLiteral("KATEGORIE » Aufsteigend")));
}

TEST_P(TaskNoteFormTest, LabelAndTitleClicksSort)
{
    // The input order B, A is the reverse of the category order 1, 2, so the first record tells
    // which of the two sorts is in force.
    add(QStringLiteral("B"), QStringLiteral("2"));
    add(QStringLiteral("A"), QStringLiteral("1"));
    TTaskNoteF& f = oeffnen();
    TSortierungTermin& s = *art().Sortierung;
    const int kategorie = nummer(QStringLiteral("Kategorie"));

    // Shift-click adds to the user sort; an eleventh field is refused.
    s.Sortierung = 1;
    // Nine fields are set. Kategorie makes ten and is accepted; edit 1 would be the eleventh and
    // brings up the message instead.
    s.Index = QStringLiteral("Status,Prioritaet,Zusatz1,Zusatz2,Zusatz3,Mark,ERFDAT,ERFUSER,AENDDAT");
    f.SortFromPanel(kategorie, true);
    EXPECT_EQ(CountCommaItems(s.Index), 10);
    EXPECT_EQ(text(), QStringLiteral("B"));
    m_dialogs->answer(ui::mrOk);
    f.SortFromPanel(1, true);
    EXPECT_EQ(letzteMeldung(), MaximumSortFelderText());
    EXPECT_EQ(CountCommaItems(s.Index), 10);

    // A plain click sorts by the field alone; Shift-click on it removes it
    // again and the empty sort falls back to input order.
    f.SortFromPanel(kategorie, false);
    EXPECT_EQ(s.Index, QStringLiteral("Kategorie"));
    // The check is about the sort order, so the cursor is moved to the top first; it need not
    // stand there after a new sort.
    q().First();
    EXPECT_EQ(text(), QStringLiteral("A"));
    f.SortFromPanel(kategorie, true);
    EXPECT_TRUE(s.Index.isEmpty());
    EXPECT_EQ(s.Sortierung, 0);
    q().First();
    EXPECT_EQ(text(), QStringLiteral("B"));

    // The title of the first sort column turns the direction each time; a
    // weekday title changes nothing.
    auto* grid = f.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto* model = static_cast<ui::DataSetModel*>(grid->model());
    // The column is looked up afresh for the later clicks, so they hit Kategorie wherever the
    // column stands after the previous sort.
    const int spalte = model->ColumnOfField(QStringLiteral("Kategorie"));
    f.DBGrid1TitleClick(spalte);
    EXPECT_TRUE(s.UpSortier);
    f.DBGrid1TitleClick(model->ColumnOfField(QStringLiteral("Kategorie")));
    EXPECT_FALSE(s.UpSortier);
    // Sorted downwards, category 2 comes first, and that is record B.
    q().First();
    EXPECT_EQ(text(), QStringLiteral("B"));
    f.DBGrid1TitleClick(model->ColumnOfField(QStringLiteral("Kategorie")));
    EXPECT_TRUE(s.UpSortier);
    const QString vorher = s.Index;
    // OhneSortierung names the list columns that cannot be sorted by; a click on one must leave
    // the sort index as it was.
    f.DBGrid1TitleClick(model->ColumnOfField(art().Liste.OhneSortierung.first()));
    EXPECT_EQ(s.Index, vorher);

    // Input order and back to the kept user sort.
    f.miEingabereihenfolge1Click();
    EXPECT_EQ(s.Sortierung, 0);
    f.miBenutzerdefiniert1Click();
    EXPECT_EQ(s.Sortierung, 1);
    // Switching to input order set Sortierung to 0 but did not lose the user's sort field, so the
    // way back needs no new choice.
    EXPECT_EQ(s.Index, QStringLiteral("Kategorie"));
}

TEST_P(TaskNoteFormTest, DeleteAllShownDeletesTheFilteredRecordsOnly)
{
    // Numbers 0 to 2 get "Amt" and the other seven "Privat", so deleting the filtered three must
    // leave seven.
    for (int i = 0; i < 10; ++i)
        add(QStringLiteral("N%1").arg(i), i < 3 ? QStringLiteral("Amt") : QStringLiteral("Privat"));
    TTaskNoteF& f = oeffnen();
    filtern(QStringLiteral("Kategorie"), QStringLiteral("Amt"));
    ASSERT_EQ(q().RecordCount(), 3);
    // Two dialogs follow: the question, answered with Yes, and the closing report, answered with
    // OK.
    m_dialogs->answer(ui::mrYes).answer(ui::mrOk);
    f.miAlleLoeschenClick();
    ASSERT_EQ(m_dialogs->asked().size(), 2u);
    EXPECT_TRUE(m_dialogs->asked()[0].text.contains(QStringLiteral("ALLE angezeigten 3 ") + art().Mehrzahl));
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Es wurden 3 ") +
                                   (GetParam() == 2 ? QStringLiteral("Aufgab(en) aus der Aufgaben-Datenbank gelöscht.")
                                                    : QStringLiteral("Notiz(en) aus der Notiz-Datenbank gelöscht.")));
    EXPECT_EQ(gespeichert(), 7);
    // The filter is lifted after the deletion; left on, it would show an empty list while seven
    // records remain.
    EXPECT_FALSE(q().Filtered());
    EXPECT_EQ(q().RecordCount(), 7);

    // Answering No deletes nothing.
    m_dialogs->answer(ui::mrNo);
    // No filter is set any more, so this question covers the whole table, which makes No the
    // answer that must hold everything back.
    f.miAlleLoeschenClick();
    EXPECT_EQ(gespeichert(), 7);
}

// While browsing, a space in the memo is swallowed: it neither starts an edit nor leaves a blank
// in the text. A letter starts the edit.
TEST_P(TaskNoteFormTest, SpaceInTheMemoStartsNoEditALetterDoes)
{
    add(QStringLiteral("Eins"));
    TTaskNoteF& f = oeffnen();
    auto* memo = f.findChild<QPlainTextEdit*>(QStringLiteral("EDBEdit%1").arg(nummer(QStringLiteral("Bemerk"))));
    ASSERT_TRUE(memo);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Space);
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    QTest::keyClick(memo, Qt::Key_A);
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
}

TEST_P(TaskNoteFormTest, CutFromABrowsedCategory)
{
    add(QStringLiteral("Eins"), QStringLiteral("Amtsweg"));
    TTaskNoteF& f = oeffnen();
    QComboBox* kat = combo(nummer(QStringLiteral("Kategorie")));
    kat->setFocus();
    // With nothing selected there is nothing to cut, so the record must not slip into Edit state.
    kat->lineEdit()->deselect();
    f.miCutClick();
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    // Selects "Amts" out of "Amtsweg"; the cut leaves "weg" in the box and puts "Amts" on the
    // clipboard.
    kat->lineEdit()->setSelection(0, 4);
    f.miCutClick();
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    EXPECT_EQ(kat->currentText(), QStringLiteral("weg"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Amts"));
    // Paste from the menu does nothing in the quick filter's value box.
    box("CBEdit2")->setFocus();
    // The clipboard still holds "Amts" from the cut, so an empty box proves that the paste was
    // held back and not that there was nothing to paste.
    f.miPasteClick();
    EXPECT_TRUE(box("CBEdit2")->currentText().isEmpty());
    f.miPostClick();
    EXPECT_EQ(q().FieldByName(QStringLiteral("Kategorie")).AsString(), QStringLiteral("weg"));
}

TEST_P(TaskNoteFormTest, AMarkedDoneRowIsDrawnInTheMarkColourAndStruckOut)
{
    // The colours are global and are put back to their defaults in the last line of the test.
    GridColors.UseDatensatzMark = true;
    GridColors.DatensatzMarkColor = 0x00FFFF;
    // Row 0 is both marked and done, row 1 is neither, so colour and strike-out are checked on a
    // row that has them and on one that must not.
    addFelder({{art().TextFeld, QStringLiteral("Fertig")}, {QStringLiteral("Mark"), true},
               {art().StatusFeld, QStringLiteral("Erledigt")}});
    addFelder({{art().TextFeld, QStringLiteral("Offen")}, {art().StatusFeld, QStringLiteral("Offen")}});
    TTaskNoteF& f = oeffnen();
    auto* model = static_cast<ui::DataSetModel*>(f.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model());
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), GridFarbe(0x00FFFF));
    EXPECT_TRUE(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().strikeOut());
    // An invalid variant means the model gives no colour, and the view paints the row as usual.
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().strikeOut());
    // The grid pop-up offers to unmark the marked row.
    q().First();
    f.PMDBGrid1Popup();
    EXPECT_EQ(act(QStringLiteral("pmiDatensatzmarkieren1"))->text(), QStringLiteral("Datensatz &demarkieren"));
    f.pmiDatensatzmarkieren1Click();
    EXPECT_FALSE(q().FieldByName(QStringLiteral("Mark")).AsBoolean());
    // Unmarking stores the record by itself; it must not leave an open edit that the user would
    // have to save.
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    GridColors = TGridColors();
}

TEST_P(TaskNoteFormTest, PickListEditorChangesTheKindsOwnList)
{
    int nr = 0;
    // Takes the place of the pick list dialog: it notes the list number, hands back a changed list
    // and reports it as accepted. It holds nr by reference, so it is good for this test body only;
    // SetUp replaces ModulDialoge before the next fixture test.
    ModulDialoge.Auswahlliste = [&](QWidget*, int n, QStringList& liste, const QString&, const QString&) {
        nr = n;
        liste = {QStringLiteral("Zeta"), QStringLiteral("Alpha {Hinweis}")};
        return true;
    };
    add(QStringLiteral("Eins"));
    TTaskNoteF& f = oeffnen();
    QAction* item = act(QStringLiteral("miZusatz31"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("Zusatz 3..."));
    item->trigger();
    // The same menu item must ask for another list number in each kind, or tasks and notes would
    // edit one shared list.
    EXPECT_EQ(nr, GetParam() == 2 ? 306 : 406);
    const QStringList& liste = GetParam() == 2 ? TaskZusatz3Liste : NoteZusatz3Liste;
    // The editor returned Zeta before Alpha, so the stored list has been sorted on the way. The
    // remark in braces is kept here and in the edit's box.
    EXPECT_EQ(liste, (QStringList{QStringLiteral("Alpha {Hinweis}"), QStringLiteral("Zeta")}));
    EXPECT_EQ(ComboItems(*combo(nummer(QStringLiteral("Zusatz3")))), liste);
    // The quick filter offers the entries without their remarks.
    box("CBFeld2")->setCurrentText(art().Caption(QStringLiteral("Zusatz3")));
    EXPECT_EQ(ComboItems(*box("CBEdit2")), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
    // Closing writes the list and the settings file.
    f.reject();
    const QString datei = DBPath + (GetParam() == 2 ? QStringLiteral("/TaskZusatz3.dat") : QStringLiteral("/NoteZusatz3.dat"));
    EXPECT_TRUE(QFile::exists(datei));
    // Where the INI functions put it (the program folder is not set here).
    EXPECT_TRUE(win::IniFile(GetParam() == 2 ? TaskCfgPfad(DBPath) : NoteCfgPfad(DBPath)).exists());
}

TEST_P(TaskNoteFormTest, MenusFollowTheWindowState)
{
    add(QStringLiteral("Eins"));
    TTaskNoteF& f = oeffnen();
    // Gives the window a pick list editor to call, so that the category item has something behind
    // it when its state is checked.
    ModulDialoge.Auswahlliste = [](QWidget*, int, QStringList&, const QString&, const QString&) { return true; };
    auto* organisation = f.findChild<QMenu*>(QStringLiteral("mmiOrganisation1"));
    // MenueOeffnen does the work of opening a menu, which is where the item states are set. It is
    // called again after a change of state, before the items are looked at.
    f.MenueOeffnen(organisation);
    EXPECT_TRUE(act(QStringLiteral("miKategorie1"))->isEnabled());
    EXPECT_TRUE(act(QStringLiteral("miEingabereihenfolge1"))->isChecked());
    *art().ReorgRunning = true;
    f.MenueOeffnen(organisation);
    EXPECT_FALSE(act(QStringLiteral("miKategorie1"))->isEnabled());
    f.MenueOeffnen(f.findChild<QMenu*>(QStringLiteral("mmiDatei1")));
    // The reorganisation flag also has to block deletion, which sits in another menu, so that one
    // is refreshed as well.
    EXPECT_FALSE(act(QStringLiteral("miAlleLoeschen"))->isEnabled());
    *art().ReorgRunning = false;
    // No e-mail address: one disabled "<Leer>"; the second slot alone shows
    // only its own entry.
    EXPECT_EQ(act(QStringLiteral("miEMail1"))->text(), QStringLiteral("<Leer>"));
    EXPECT_FALSE(act(QStringLiteral("miEMail1"))->isEnabled());
    q().Edit();
    // Zusatz2 feeds the second e-mail slot. With the first slot empty, its "<Leer>" entry must
    // vanish instead of standing above the address.
    q().FieldByName(QStringLiteral("Zusatz2")).SetAsString(QStringLiteral("a@b.de"));
    *art().PostByUser = true;
    q().Post();
    f.MenueOeffnen(f.findChild<QMenu*>(QStringLiteral("mmiDatei1")));
    EXPECT_FALSE(act(QStringLiteral("miEMail1"))->isVisible());
    EXPECT_EQ(act(QStringLiteral("miEMail2"))->text(), QStringLiteral("a@b.de"));
    EXPECT_TRUE(act(QStringLiteral("miEMail2"))->isEnabled());
    // Help opens the index, from the menu and with F1.
    std::vector<int> hilfe;
    SetShowHelpContextHandler([&](int c) { hilfe.push_back(c); });
    act(QStringLiteral("miHilfeindex1"))->trigger();
    // A focused control could answer F1 with its own topic, so the focus is dropped to test the
    // window's own answer.
    if (QWidget* fokus = QApplication::focusWidget())
        fokus->clearFocus();
    QTest::keyClick(&f, Qt::Key_F1);
    // F1 on a record or filter control opens its own topic.
    for (const char* name : {"SPInsert", "CBEdit2"}) {
        auto* w = f.findChild<QWidget*>(QLatin1String(name));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1);
    }
    // The handler writes into the local vector, so it is removed before the vector goes out of
    // scope.
    SetShowHelpContextHandler(nullptr);
    // In order: the menu item and F1 on the window both give the index 0, then SPInsert gives 350
    // and CBEdit2 gives 168.
    EXPECT_EQ(hilfe, (std::vector<int>{0, 0, 350, 168}));
}

// Checks the topic lookup for chosen items by direct calls first, then the real key in an open
// menu.
TEST_P(TaskNoteFormTest, F1OnAHighlightedMenuItemOpensItsTopic)
{
    add(QStringLiteral("Eins"));
    TTaskNoteF& f = oeffnen();
    const auto menu = [&](const char* name) { return f.findChild<QMenu*>(QLatin1String(name)); };
    // Items without a topic of their own take their sub-menu's; the index (0)
    // when none has one.
    const struct {
        const char* menu;
        const char* item;
        int task, note;
    } faelle[] = {
        {"mmiBearbeiten1", "miCut", 275, 275},
        {"miLoeschen1", "miAlleLoeschen", 2220, 2620},
        {"miCSVFormat1", "miAlleCSVFormat", 735, 735},
        {"miEMail", "miEMail2", 1800, 1800},
        {"miDrucken1", "miDrucken1", 1530, 2650},
        {"PMDBGrid1", "pmiDatensatzkopie1", 1550, 1550},
        {"mmiDatensatz1", "miCancel", 370, 370},
        {"mmiHilfe1", "miHilfeindex1", 1500, 1500},
        {"miSortierreihenfolge1", "miDefinieren1", 0, 0},
    };
    for (const auto& fall : faelle) {
        QMenu* m = menu(fall.menu);
        ASSERT_TRUE(m) << fall.menu;
        // A sub-menu is found as a QMenu and not as an action of that name, as with miDrucken1.
        // Its menuAction then stands for it.
        const QAction* item = act(QLatin1String(fall.item));
        if (!item)
            item = menu(fall.item)->menuAction();
        // Deleting all records and printing have different topics for tasks and notes; the other
        // rows expect the same number in both kinds.
        EXPECT_EQ(ui::MenuHelpContext(*m, item), GetParam() == 2 ? fall.task : fall.note) << fall.item;
    }
    // F1 in an open menu: the highlighted item's topic, and the menu closes.
    std::vector<int> hilfe;
    SetShowHelpContextHandler([&](int c) { hilfe.push_back(c); });
    QMenu* datensatz = menu("mmiDatensatz1");
    // popup returns at once, unlike exec, so the test can go on while the menu is open.
    datensatz->popup(f.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    // Highlights the item as moving to it with the arrow keys would; F1 goes by the highlighted
    // item.
    datensatz->setActiveAction(act(QStringLiteral("miNext")));
    QTest::keyClick(datensatz, Qt::Key_F1);
    SetShowHelpContextHandler(nullptr);
    EXPECT_EQ(hilfe, std::vector<int>{340});
    EXPECT_FALSE(datensatz->isVisible());
}

TEST_P(TaskNoteFormTest, StatusPanelsAndRecordButtonsTakeTheirWidths)
{
    add(QStringLiteral("Eins"));
    TTaskNoteF& f = oeffnen();
    f.resize(1000, 700);
    QApplication::processEvents();
    const auto panel = [&](int i) { return f.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i)); };
    const int h = f.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->height();
    // The expected width is worked out from the label's own font and text, so the check holds
    // whatever font the platform supplies. Panel 3 is measured with the last argument set to true.
    const auto breite = [&](int i) {
        return ModulStatusPanelBreite(panel(i)->fontMetrics().horizontalAdvance(panel(i)->text()), h, i == 3);
    };
    EXPECT_EQ(panel(0)->text(), GetParam() == 2 ? QStringLiteral(" 1  Aufgabe") : QStringLiteral(" 1  Notiz"));
    EXPECT_EQ(panel(0)->width(), breite(0));
    EXPECT_EQ(panel(3)->width(), breite(3));
    // No filter: its panel takes no room.
    EXPECT_TRUE(panel(2)->text().isEmpty());
    EXPECT_FALSE(panel(2)->isVisible());

    // The navigator takes 44.2 % of the width; the five record buttons split
    // the rest equally from the left, also in a narrow window.
    for (int fensterBreite : {1000, 760}) {
        f.resize(fensterBreite, 700);
        QApplication::processEvents();
        // At 1000 pixels this is 442; at 760 it is 335.92, rounded to 336.
        EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("Panel17"))->width(), qRound(fensterBreite * 0.442));
        // Integer division, so up to four pixels may be left over to the right of the last button.
        const int w = f.findChild<QWidget*>(QStringLiteral("Panel18"))->width() / 5;
        // Running left edge: a button has to start where the one before it ended, without a gap.
        int links = 0;
        for (const char* name : {"SPInsert", "SPEdit", "SPPost", "SPDelete", "SPCancel"}) {
            const QRect r = f.findChild<QPushButton*>(QLatin1String(name))->geometry();
            EXPECT_EQ(r.x(), links) << name << " " << fensterBreite;
            EXPECT_EQ(r.width(), w) << name << " " << fensterBreite;
            links += w;
        }
    }

    // Panel 5 shows the hint of the control under the mouse, whether or not
    // the hint option lets it show as a tool tip.
    f.SetHint(false);
    QWidget* sortierung = f.findChild<QToolBar*>(QStringLiteral("ToolBar1"))
                              ->widgetForAction(act(QStringLiteral("TBSortierung")));
    // The event is sent directly, so the test does not depend on where the real mouse pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(sortierung, &enter);
    EXPECT_EQ(panel(5)->text(), QStringLiteral(" Sortierung"));
    // The same request is sent with hints off and then on, so the difference in the result comes
    // from the option alone.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), sortierung->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(sortierung, &tip);
    EXPECT_FALSE(QToolTip::isVisible());
    f.SetHint(true);
    QApplication::sendEvent(sortierung, &tip);
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
}

TEST_P(TaskNoteFormTest, DropDownAndDoubleClickStartEditingLeavingABoxCapitalises)
{
    // A pick list written in small letters: the picked entry is stored with
    // its first letter upper case when the box is left.
    Optionen.BFL = true;
    // The list entries are in small letters on purpose; with capitals there would be nothing for
    // the box to change.
    Listen.OffenErledigtListe = {QStringLiteral("offen"), QStringLiteral("erledigt")};
    add(QStringLiteral("Eins"), QStringLiteral("Amtsweg"));
    TTaskNoteF& f = oeffnen();
    // Opening the priority list of the browsed record starts editing.
    QComboBox* prio = combo(nummer(QStringLiteral("Prioritaet")));
    // Opening the drop-down is enough to start the edit, even though no entry is picked.
    prio->showPopup();
    prio->hidePopup();
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    // Goes back to browsing, so that the double click below has to start an edit of its own.
    f.miCancelClick();
    ASSERT_EQ(q().State(), db::DataSetState::Browse);

    QComboBox* kat = combo(nummer(QStringLiteral("Kategorie")));
    kat->setFocus();
    QTest::mouseDClick(kat->lineEdit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    EXPECT_EQ(kat->lineEdit()->selectedText(), QStringLiteral("Amtsweg"));

    QComboBox* status = combo(nummer(art().StatusFeld));
    status->setFocus();
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand on the next line.
    status->setCurrentIndex(1);
    emit status->activated(1);
    // Leaving the box (sent, so it does not hang on the window being active).
    QFocusEvent verlassen(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(status, &verlassen);
    // The capital letter must already be in the dataset when the box is left, before anything is
    // saved; the last check shows that saving keeps it.
    EXPECT_EQ(q().FieldByName(art().StatusFeld).AsString(), QStringLiteral("Erledigt"));
    EXPECT_EQ(status->currentText(), QStringLiteral("Erledigt"));
    f.miPostClick();
    EXPECT_EQ(q().FieldByName(art().StatusFeld).AsString(), QStringLiteral("Erledigt"));
}

TEST_P(TaskNoteFormTest, PickingAPriorityEditsTheRecord)
{
    add(QStringLiteral("Eins"));
    TTaskNoteF& f = oeffnen();
    QComboBox* prio = combo(nummer(QStringLiteral("Prioritaet")));
    // Index 4 below means the fifth entry, so the list must hold its five default priorities.
    ASSERT_EQ(prio->count(), 5);
    // As the user picks from the drop-down.
    prio->setCurrentIndex(4);
    emit prio->activated(4);
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    f.miPostClick();
    EXPECT_EQ(q().FieldByName(QStringLiteral("Prioritaet")).AsString(), QStringLiteral("5=Sehr wichtig"));
}

TEST_P(TaskNoteFormTest, UndoIsOfferedAfterADatePickerChangeAndLinksClearWithTheLastRecord)
{
    // Zusatz1 holds an address, which the window keeps as slot 0 of EMailRec.
    addFelder({{art().TextFeld, QStringLiteral("Eins")}, {QStringLiteral("Zusatz1"), QStringLiteral("x@y.de")}});
    TTaskNoteF& f = oeffnen();
    auto* bearbeiten = f.findChild<QMenu*>(QStringLiteral("mmiBearbeiten1"));
    auto* dtp = f.findChild<QDateEdit*>(QStringLiteral("DTP1"));
    dtp->setFocus();
    f.MenueOeffnen(bearbeiten);
    // Focus in the picker alone offers no undo; only the change of date does.
    EXPECT_FALSE(act(QStringLiteral("miUndo1"))->isEnabled());
    dtp->setDate(QDate(2008, 4, 2));
    f.MenueOeffnen(bearbeiten);
    EXPECT_TRUE(act(QStringLiteral("miUndo1"))->isEnabled());
    f.miCancelClick();
    EXPECT_EQ(f.EMailRec.EMail[0], QStringLiteral("x@y.de"));
    m_dialogs->answer(ui::mrYes);
    f.miDeleteClick();
    EXPECT_TRUE(q().IsEmpty());
    // With the last record gone no address may stay behind, or the e-mail entries would still
    // offer one from a deleted record.
    EXPECT_FALSE(f.EMailRec.HatEMail());
}

TEST_P(TaskNoteFormTest, Screenshot)
{
    const QString ziel = qEnvironmentVariable("MIRVELO_SCREENSHOTS");
    // The pictures are made on request only: without the variable, which names the target folder,
    // the test is reported as skipped.
    if (ziel.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOTS not set";
    GridColors.UseDatensatzMark = true;
    GridColors.DatensatzMarkColor = 0xC0FFFF;
    const char* texte[] = {"Steuererklärung", "Angebot prüfen", "Reifenwechsel", "Geburtstagsgeschenk",
                           "Vereinsbeitrag", "Urlaub planen", "Arzttermin vereinbaren", "Bericht schreiben"};
    const char* kategorien[] = {"Privat", "Beruf", "Familie", "Verein"};
    // Dates run in steps of three days from 10 March, so the eighth record falls on 31 March.
    // Record 2 is done and marked, which brings a coloured, struck-out row into the picture.
    for (int i = 0; i < 8; ++i)
        addFelder({{art().TextFeld, QString::fromUtf8(texte[i])},
                   {QStringLiteral("Kategorie"), QString::fromUtf8(kategorien[i % 4])},
                   {datumFeld(), QDate(2008, 3, 10).addDays(i * 3)},
                   {QStringLiteral("Prioritaet"), i % 3 ? QStringLiteral("3=Normal wichtig") : QStringLiteral("5=Sehr wichtig")},
                   {art().StatusFeld, i == 2 ? QStringLiteral("Erledigt") : QStringLiteral("Offen")},
                   {QStringLiteral("Mark"), i == 2},
                   {QStringLiteral("Bemerk"), QStringLiteral("Unterlagen bereitlegen.")}});
    TTaskNoteF& f = oeffnen();
    f.resize(1100, 720);
    q().First();
    // Brings the controls in line with the record just moved to, and pending events are handled
    // before the window is captured.
    f.SetControlStates();
    QApplication::processEvents();
    // The name differs by kind, so the two runs do not overwrite each other. save returns false
    // when the folder cannot be written, which fails the test.
    ASSERT_TRUE(f.grab().save(ziel + (GetParam() == 2 ? QStringLiteral("/aufgaben.png") : QStringLiteral("/notizen.png"))));
    GridColors = TGridColors();
}

TEST_P(TaskNoteFormTest, ListShowsEightRowsWithWholeTitles)
{
    // The table is empty here, so the check is about the room for eight rows and not about
    // records.
    TTaskNoteF& f = oeffnen();
    QApplication::processEvents();
    // Fits a 1024 x 768 screen, the list shows eight rows, every title whole.
    EXPECT_LE(f.height(), 728);
    ExpectListeLesbar(f.findChild<QTableView*>(QStringLiteral("DBGrid1")), 8);
}

// Runs for tasks alone and so outside the fixture, which is why it sets up and clears the globals
// by hand.
TEST(TaskNoteDeleteExpired, DeletesTasksEndedBeforeToday)
{
    TestRoots roots;
    SetTestUserName(QStringLiteral("tester"));
    win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
    ResetGlobals();
    ResetModulFlags();
    ModulDialoge = TModulDialoge();
    DBPath = roots.dataDir();
    SortierungTask = TSortierungTermin();
    SetTaskFelderDefault();
    // Declared before the module, so it is destroyed after it.
    TestDialogs dialogs;
    TKRTermin modul;
    const auto neu = [&](const char* text, QDate ende) {
        modul.QTask.Append();
        modul.QTask.FieldByName(QStringLiteral("Aufgabe")).SetAsString(QLatin1String(text));
        modul.QTask.FieldByName(QStringLiteral("Kategorie")).SetAsString(QStringLiteral("Amt"));
        // An invalid date leaves EndDat unset, which gives the task without an end.
        if (ende.isValid())
            modul.QTask.FieldByName(QStringLiteral("EndDat")).SetAsDateTime(QDateTime(ende, QTime(0, 0)));
        TaskPostByUser = true;
        modul.QTask.Post();
    };
    // Today is 10 March 2008. "Gestern" and "Alt" ended before it and must go; "Heute" ends today
    // and "Ohne" has no end, so both stay.
    neu("Gestern", QDate(2008, 3, 9));
    neu("Heute", QDate(2008, 3, 10));
    neu("Ohne", QDate());
    neu("Alt", QDate(2007, 12, 31));
    {
        // The inner block ends the window's life before the Aktiv flag is cleared and before the
        // module goes.
        TTaskNoteF f(nullptr, modul, TaskArt());
        f.show();
        // A filter showing one task does not limit the deletion or its count.
        f.findChild<QComboBox*>(QStringLiteral("CBFeld2"))->setCurrentText(QStringLiteral("Aufgabe"));
        f.findChild<QComboBox*>(QStringLiteral("CBEdit2"))->setEditText(QStringLiteral("Heu"));
        // "Heu" leaves just "Heute" in view, a task that has not expired. Reporting two deletions
        // therefore shows that the filter was not applied to them.
        ASSERT_EQ(modul.QTask.RecordCount(), 1);
        dialogs.answer(ui::mrYes).answer(ui::mrOk);
        f.miAbgelaufeneLoeschenClick();
        ASSERT_EQ(dialogs.asked().size(), 2u);
        EXPECT_EQ(dialogs.asked()[1].text,
                  QStringLiteral("Es wurden 2 abgelaufene Aufgaben aus der Aufgaben-Datenbank gelöscht."));
        EXPECT_FALSE(modul.QTask.Filtered());
        QStringList rest;
        // Walks the window's own query, which must be unfiltered by now for both remaining tasks
        // to turn up.
        for (modul.QTask.First(); !modul.QTask.Eof(); modul.QTask.Next())
            rest << modul.QTask.FieldByName(QStringLiteral("Aufgabe")).AsString();
        EXPECT_EQ(rest, (QStringList{QStringLiteral("Heute"), QStringLiteral("Ohne")}));
        f.hide();
    }
    TaskVerwaltung.Aktiv = false;
    win::SetFakeNow(std::nullopt);
    SetTestUserName({});
}

// Runs the fixture's tests twice, 2 for tasks and 3 for notes, and ends the test names with the
// kind instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Fenster, TaskNoteFormTest, ::testing::Values(2, 3),
                         [](const auto& info) { return info.param == 2 ? "Aufgaben" : "Notizen"; });

} // namespace
