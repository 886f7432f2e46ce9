/*
 * Drives the real appointment window against a database in a temporary data folder and checks what
 * ends up in the dataset, the table, the widgets and the dialogs. The fixture puts the
 * process-wide globals into a known state, builds the data module and then, on request, a window
 * that works on that module. Tests add their rows through the module or plain SQL, open the
 * window, act on it by key events or by calling its handlers, and compare the results. Dialogs are
 * answered from answers given in advance, so these must be set before the call that raises the
 * dialog. The window must go before the module, because it holds a reference to it.
 */
#include "appointments/TerminForm.h"
#include "appointments/TerminListeDruck.h"

#include <QHeaderView>
#include <QTableView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QMenu>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTabWidget>
#include <QDateEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/DaMoTermin.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "core/ModulDialoge.h"
#include "core/ModulEditor.h"
#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/TerminListenU.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "platform/win/Shell.h"
#include "tests/support/TestSupport.h"

namespace {

// The appointment window on its own data folder with the appointment
// module, the clock at Monday 10.03.2008 12:00.
class TerminFormTest : public ::testing::Test {
protected:
    // The tested code reads its settings from globals, so each test starts by resetting them;
    // otherwise sort order, options or hooks set by one test would leak into the next. The order
    // counts: the clock is faked before win::Now() fills UebersichtDatum, which therefore is
    // 10.03.2008 12:00, and DBPath points to the temporary folder before the module is built.
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        SetTestUserName(QStringLiteral("tester"));
        win::SetFakeNow(QDateTime(QDate(2008, 3, 10), QTime(12, 0)));
        ResetGlobals();
        ResetModulFlags();
        // Assigning a fresh object drops hooks set by an earlier test. The reorganisation test
        // relies on this when it expects its menu entry to be disabled at first.
        ModulDialoge = TModulDialoge();
        DBPath = m_roots.dataDir();
        UebersichtDatum = win::Now();
        Vorausschau.Tage = 6;
        SortierungTermin = TSortierungTermin();
        TerminOptionen = TTerminOptionen();
        TerminOptionen.Startseite = 1;
        SetTerminFelderDefault();
        m_dialogs = std::make_unique<TestDialogs>();
        m_modul = std::make_unique<TKRTermin>();
    }

    // Takes things down in the reverse order of their making: the window first, as it refers to
    // the module, and the dialogs after both, so they are still in place while window and module
    // are destroyed. The real clock and user name come back last.
    void TearDown() override
    {
        if (m_form) {
            m_form->hide();
            m_form.reset();
        }
        m_modul.reset();
        TerminVerwaltung.Aktiv = false;
        m_dialogs.reset();
        win::SetFakeNow(std::nullopt);
        SetTestUserName({});
    }

    // Appends a row through the module's own dataset and returns its Nr, read after the Post. The
    // end is one hour after the start, so 09:00 gives 10:00; QTime wraps at midnight, so 23:30
    // would give 00:30. The start date carries time 00:00, as the time of day has its own field.
    // The dataset is left on the new row.
    int add(const QString& art, const QDate& datum, const QTime& start = QTime(9, 0),
            const QString& kategorie = QString())
    {
        db::Query& q = m_modul->QTermin;
        q.Append();
        q.FieldByName(QStringLiteral("TerminArt")).SetAsString(art);
        q.FieldByName(QStringLiteral("TerminDat")).SetAsDateTime(QDateTime(datum, QTime(0, 0)));
        q.FieldByName(QStringLiteral("Startzeit")).SetAsTime(start);
        q.FieldByName(QStringLiteral("Endzeit")).SetAsTime(start.addSecs(3600));
        q.FieldByName(QStringLiteral("Kategorie")).SetAsString(kategorie);
        // Set again before each Post made here, and likewise before the direct Post in the
        // struck-out rows test. Keep it directly ahead of the Post.
        TerminPostByUser = true;
        q.Post();
        return q.FieldByName(QStringLiteral("Nr")).AsInteger();
    }

    // Opens a window on the data page and makes it the active one, which the tests need for
    // keyboard focus. When m_form still holds a window, the new one is constructed before the old
    // one is destroyed, and references to the old one are dead afterwards.
    TTerminF& oeffnen()
    {
        m_form = std::make_unique<TTerminF>(nullptr, *m_modul);
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        m_form->ShowDataPage();
        return *m_form;
    }

    // Finds a widget by its object name and type. A miss is recorded as a failure naming the
    // widget, but the test goes on with a null pointer, so a caller that dereferences the result
    // at once will crash after that message.
    template <typename T>
    T* control(const char* name)
    {
        T* w = m_form->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // Number 1 is the title, bound to TerminArt; the tests also use 7 for Kategorie and 18 for
    // TStatus. Unlike control() this reports no miss. The date and time fields share the EDBEdit
    // names but are no combo boxes, so number 2 to 4 return null here.
    QComboBox* combo(int nr) { return m_form->findChild<QComboBox*>(QStringLiteral("EDBEdit%1").arg(nr)); }
    db::Query& q() { return m_modul->QTermin; }
    int nr() { return q().FieldByName(QStringLiteral("Nr")).AsInteger(); }
    QString art() { return q().FieldByName(QStringLiteral("TerminArt")).AsString(); }

    // Collects the titles in the order the dataset delivers them, with its current filter and
    // sort. Walking moves the cursor, so the record number is noted before and set back after; it
    // is left alone when there was no current record to return to.
    QStringList arten()
    {
        QStringList a;
        const int merken = q().RecNo();
        for (q().First(); !q().Eof(); q().Next())
            a << art();
        if (merken > 0)
            q().SetRecNo(merken);
        return a;
    }

    // Counts rows in the table itself with a separate query, so neither the window's filter nor a
    // record still being edited affects the number. The condition is appended as it stands and
    // must bring its own WHERE; without one the whole table is counted.
    int gespeichert(const QString& where = QString())
    {
        db::Query z;
        z.SetDatabaseName(DBPath);
        z.SQL().SetText(QStringLiteral("SELECT COUNT(*) AS n FROM mvtermin.db ") + where);
        z.Open();
        return z.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // Members are destroyed in reverse order of declaration, which gives the same order as
    // TearDown: window, module, dialogs, folders. Keep m_form below m_modul.
    TestRoots m_roots;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TKRTermin> m_modul;
    std::unique_ptr<TTerminF> m_form;
};

// With no row to edit, the first typed letter must put the dataset into Insert and not Edit, and
// none of the four letters may get lost in the switch. Opening the window also registers it in the
// globals TerminVerwaltung and TerminFenster.
TEST_F(TerminFormTest, TypingIntoAnEmptyListStartsANewAppointment)
{
    TTerminF& f = oeffnen();
    EXPECT_TRUE(TerminVerwaltung.Aktiv);
    EXPECT_EQ(TerminFenster, &f);
    QComboBox* titel = combo(1);
    titel->setFocus();
    QTest::keyClicks(titel->lineEdit(), QStringLiteral("Arzt"));
    EXPECT_EQ(q().State(), db::DataSetState::Insert);
    f.miPostClick();
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_EQ(gespeichert(), 1);
    EXPECT_EQ(art(), QStringLiteral("Arzt"));
    EXPECT_EQ(control<QLabel>("StatusPanel0")->text(), QStringLiteral(" 1  Termin"));
}

// Goes through typed input from the keyboard to the stored fields, first with readable values and
// then with a date that does not exist. The time \"1130\" without a colon has to be read as 11:30.
TEST_F(TerminFormTest, DatesAndTimesTypedWholeAreSaved)
{
    TTerminF& f = oeffnen();
    combo(1)->setFocus();
    QTest::keyClicks(combo(1)->lineEdit(), QStringLiteral("Arzt"));
    // Ctrl+A selects the whole text first, so the typed characters replace all sections of the
    // field and not just the one the caret is in.
    const auto tippen = [](QAbstractSpinBox* box, const char* text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(text));
    };
    tippen(control<QDateEdit>("EDBEdit2"), "21.12.2026");
    tippen(control<QTimeEdit>("EDBEdit3"), "10:00");
    tippen(control<QTimeEdit>("EDBEdit4"), "1130");
    f.miPostClick();
    ASSERT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_EQ(q().FieldByName(QStringLiteral("TerminDat")).AsDateTime().date(), QDate(2026, 12, 21));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Startzeit")).AsTime(), QTime(10, 0));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Endzeit")).AsTime(), QTime(11, 30));

    // Text that is no date is not saved as some other date.
    combo(1)->setFocus();
    // The posted record is in Browse state; this letter starts a new edit and makes the title
    // differ from the stored one. The count for 'Arztx' further down can then tell whether the
    // rejected record reached the table after all.
    QTest::keyClicks(combo(1)->lineEdit(), QStringLiteral("x"));
    // February 2027 has 28 days. The message must quote the text as typed, so the field may not
    // correct it to a neighbouring date on the way.
    tippen(control<QDateEdit>("EDBEdit2"), "31.02.2027");
    m_dialogs->answer(ui::mrOk);
    f.miPostClick();
    EXPECT_NE(q().State(), db::DataSetState::Browse);
    ASSERT_FALSE(m_dialogs->asked().empty());
    EXPECT_TRUE(m_dialogs->asked().back().text.startsWith(QStringLiteral("Die Eingabe \"31.02.2027\" ist kein gültiges Datum.")));
    EXPECT_EQ(gespeichert(QStringLiteral("WHERE TerminArt = 'Arztx'")), 0);
}

// A Qt date or time edit by itself uses Tab to step through its sections, day to month to year.
// Here one Tab must leave the field, whatever has been typed into it, and Shift+Tab must come
// back.
TEST_F(TerminFormTest, TabGoesFromTheDateAndTimeFieldsToTheNextField)
{
    TTerminF& f = oeffnen();
    combo(1)->setFocus();
    QTest::keyClicks(combo(1)->lineEdit(), QStringLiteral("Arzt"));
    auto* datum = control<QDateEdit>("EDBEdit2");
    auto* start = control<QTimeEdit>("EDBEdit3");
    auto* ende = control<QTimeEdit>("EDBEdit4");
    // Sends the key to the widget that has the focus now, not to a fixed one, so a Tab that went
    // astray shows up in the following checks.
    const auto taste = [](Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, mod);
    };
    const auto tippen = [](QAbstractSpinBox* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    };
    // Covers a date with a two-digit year, a full one and an emptied field; in each case the focus
    // goes from date to start and back.
    for (const char* text : {"21.12.26", "22.12.2026", ""}) {
        SCOPED_TRACE(text);
        tippen(datum, QString::fromLatin1(text));
        taste(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), start);
        taste(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), datum);
    }
    tippen(start, QStringLiteral("1000"));
    taste(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ende);
    // No Ctrl+A here: a field reached by Tab must take a whole new value straight away, so 1200
    // becomes 12:00.
    QTest::keyClicks(ende, QStringLiteral("1200"));
    taste(Qt::Key_Tab);
    EXPECT_EQ(ende->time(), QTime(12, 0));

    // Typing on lands in the next field; a date that does not read is
    // named as typed when the record is saved.
    tippen(datum, QStringLiteral("22.13.2026"));
    EXPECT_EQ(datum->text(), QStringLiteral("22.13.2026"));
    taste(Qt::Key_Tab);
    EXPECT_EQ(datum->text(), QStringLiteral("22.13.2026"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0930"));
    taste(Qt::Key_Tab);
    EXPECT_EQ(start->time(), QTime(9, 30));
    EXPECT_EQ(datum->text(), QStringLiteral("22.13.2026"));
    m_dialogs->answer(ui::mrOk);
    f.miPostClick();
    // The refused save keeps the new record in Insert, so the input is not lost, and the focus
    // returns to the field at fault.
    EXPECT_EQ(q().State(), db::DataSetState::Insert);
    ASSERT_FALSE(m_dialogs->asked().empty());
    EXPECT_TRUE(m_dialogs->asked().back().text.startsWith(QStringLiteral("Die Eingabe \"22.13.2026\" ist kein gültiges Datum.")))
        << m_dialogs->asked().back().text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), datum);
}

// Editing changes the order of the query while it lasts, and saving must restore the order, the
// filter and the current row. The new title \"Beratung\" still starts with b and still sorts
// between Büro and Bahn, so the row stays in the filtered list.
TEST_F(TerminFormTest, AnEditUnderSortAndFilterComesBackSortedFilteredOnItsRow)
{
    add(QStringLiteral("Bahn"), QDate(2008, 3, 11));
    const int besprechung = add(QStringLiteral("Besprechung"), QDate(2008, 3, 12));
    add(QStringLiteral("Abendessen"), QDate(2008, 3, 13));
    add(QStringLiteral("Büro"), QDate(2008, 3, 14));
    TTerminF& f = oeffnen();
    // With this off, the quick filter leaves the chosen sort alone; the expected list below is
    // still in descending order by title.
    SortierungTermin.SetSortierungImSuchfilter = false;
    SortierungTermin.Index = QStringLiteral("Startzeit");
    SortierungTermin.UpSortier = false;
    f.DBGrid1TitleClick(0); // "Termin": by TerminArt alone, still descending
    control<QComboBox>("CBFeld2")->setCurrentText(QStringLiteral("Termin"));
    // The value is compared with the start of the title, without regard to case: \"b\" finds Büro,
    // Besprechung and Bahn but not Abendessen, which has its b in second place.
    control<QComboBox>("CBEdit2")->setEditText(QStringLiteral("b"));
    ASSERT_TRUE(q().Filtered());
    EXPECT_EQ(arten(), (QStringList{QStringLiteral("Büro"), QStringLiteral("Besprechung"), QStringLiteral("Bahn")}));

    ASSERT_TRUE(q().Locate(QStringLiteral("nr"), besprechung));
    QComboBox* titel = combo(1);
    titel->setFocus();
    titel->lineEdit()->selectAll();
    QTest::keyClicks(titel->lineEdit(), QStringLiteral("Beratung"));
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    // While the record is being edited the list is ordered by its number, so a changed title
    // cannot move the row. The descending title order is back after the save.
    EXPECT_TRUE(q().SQL().Text().contains(QStringLiteral("ORDER BY nr ASC")));
    f.miPostClick();

    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_EQ(nr(), besprechung);
    EXPECT_EQ(art(), QStringLiteral("Beratung"));
    EXPECT_TRUE(q().Filtered());
    EXPECT_TRUE(q().SQL().Text().contains(QStringLiteral("ORDER BY TerminArt DESC")));
    EXPECT_EQ(arten(), (QStringList{QStringLiteral("Büro"), QStringLiteral("Beratung"), QStringLiteral("Bahn")}));
    EXPECT_EQ(control<QLabel>("StatusPanel2")->text(), QStringLiteral(" Suchfilter: Aktiv"));
}

// Undo brings back the value shown before typing, in the box and in the dataset field alike. It
// does not end the edit, so the dataset stays in Edit although the text is the old one again.
TEST_F(TerminFormTest, UndoPutsTheBrowsedValueBack)
{
    add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 11));
    TTerminF& f = oeffnen();
    QComboBox* titel = combo(1);
    titel->setFocus();
    titel->lineEdit()->selectAll();
    QTest::keyClicks(titel->lineEdit(), QStringLiteral("Friseur"));
    ASSERT_EQ(titel->currentText(), QStringLiteral("Friseur"));
    EXPECT_TRUE(f.Editor().KannUndo(titel));
    f.miUndo1Click();
    EXPECT_EQ(titel->currentText(), QStringLiteral("Zahnarzt"));
    EXPECT_EQ(art(), QStringLiteral("Zahnarzt"));
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
}

// Target 1 sends the chosen time to Endzeit. The row starts as 09:00 to 10:00, so a value of 14:30
// in the end field and an untouched 09:00 show that the right field was written. Choosing a time
// also starts the edit.
TEST_F(TerminFormTest, TimeMenuWritesTheTargetField)
{
    add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 11), QTime(9, 0));
    TTerminF& f = oeffnen();
    f.SetTimePopupTarget(1);
    f.N06001Click(QStringLiteral("14:30"));
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    EXPECT_EQ(q().FieldByName(QStringLiteral("Endzeit")).AsDateTime().time(), QTime(14, 30));
    EXPECT_EQ(q().FieldByName(QStringLiteral("Startzeit")).AsDateTime().time(), QTime(9, 0));
    EXPECT_EQ(control<QTimeEdit>("EDBEdit4")->time(), QTime(14, 30));
}

// Cancelling the question about the unsaved record must stop the closing altogether: the window
// stays visible and registered, the edit stays open, and the user is asked just once.
TEST_F(TerminFormTest, CancelOnTheCloseQuestionKeepsTheWindow)
{
    add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 11));
    TTerminF& f = oeffnen();
    f.SetTimePopupTarget(0);
    f.N06001Click(QStringLiteral("08:00"));
    m_dialogs->answer(ui::mrCancel);
    f.reject();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(TerminVerwaltung.Aktiv);
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    ASSERT_EQ(m_dialogs->asked().size(), 1u);
    EXPECT_TRUE(m_dialogs->asked()[0].text.startsWith(QStringLiteral("Der Datensatz  Zahnarzt  ist noch nicht")));
}

// A failed save while closing must not lose the input. The exception from the Post has to be
// caught and reported, with the window still open and the record still in Edit.
TEST_F(TerminFormTest, AWriteErrorOnClosingKeepsTheRecordInEditState)
{
    add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 11));
    TTerminF& f = oeffnen();
    f.SetTimePopupTarget(0);
    f.N06001Click(QStringLiteral("08:00"));
    // The module's own handler is kept and put back right after the call, so nothing later in the
    // test or in the teardown runs into the one that throws.
    const auto vorher = q().BeforePost;
    q().BeforePost = [](db::DataSet&) { throw std::runtime_error("disk full"); };
    m_dialogs->answer(ui::mrOk);
    f.reject();
    q().BeforePost = vorher;
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    ASSERT_EQ(m_dialogs->asked().size(), 1u);
    EXPECT_TRUE(m_dialogs->asked()[0].text.startsWith(QStringLiteral("Fehlercode <5020>")));
}

// A pick list entry may carry a remark in braces after the actual text. Choosing it first puts the
// whole entry into the box; one tick of the window's timer then removes the remark and the blanks
// before it, leaving \"Arzt\" in the box and in the field.
TEST_F(TerminFormTest, PickListRemarkGoesInOneTimerTick)
{
    add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 11));
    TerminTextListe = QStringList{QStringLiteral("Arzt    {mit Karte}")};
    // The list file is read when the window is made.
    ASSERT_TRUE(SaveListToFile(TerminTextListe, DBPath + QStringLiteral("/TerminText.dat"), QStringLiteral("Termin-Textliste")));
    TTerminF& f = oeffnen();
    QComboBox* titel = combo(1);
    titel->setFocus();
    f.miEditClick();
    titel->setCurrentIndex(0);
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the signal is sent by hand.
    emit titel->activated(0);
    ASSERT_TRUE(titel->currentText().contains(QLatin1Char('{')));
    // The handler is called directly, so the test does not have to wait for the timer.
    f.SysTimerTimer();
    EXPECT_EQ(titel->currentText(), QStringLiteral("Arzt"));
    EXPECT_EQ(art(), QStringLiteral("Arzt"));
}

// Deleting what is shown must take the filtered rows and nothing else, also with more than a
// thousand rows in the table. Odd numbers give Besprechung and even ones Kino, so of 1200 rows the
// filter \"Bes\" shows 600 and 600 have to remain.
TEST_F(TerminFormTest, DeletingAllShownRowsDeletesExactlyThoseBeyondAThousand)
{
    {
        // The rows go in by SQL within one transaction, past the module's dataset. The commit has
        // to come before the window is opened and reads the table.
        db::Transaction t(DBPath);
        auto datenbank = db::Database::ForFolder(DBPath);
        for (int i = 0; i < 1200; ++i)
            datenbank->ExecSQL(QStringLiteral("INSERT INTO mvtermin.db (TerminArt, TerminDat, TDS) VALUES ('%1', "
                                              "'2008-03-20', '20.03.2008')")
                                   .arg(i % 2 ? QStringLiteral("Besprechung") : QStringLiteral("Kino")));
        t.Commit();
    }
    TTerminF& f = oeffnen();
    control<QComboBox>("CBFeld2")->setCurrentText(QStringLiteral("Termin"));
    control<QComboBox>("CBEdit2")->setEditText(QStringLiteral("Bes"));
    ASSERT_EQ(q().RecordCount(), 600);
    // The first answer confirms the deletion, the second closes the message that reports the
    // number.
    m_dialogs->answer(ui::mrYes).answer(ui::mrOk);
    f.miAlleLoeschenClick();
    EXPECT_EQ(gespeichert(), 600);
    EXPECT_EQ(gespeichert(QStringLiteral("WHERE TerminArt = 'Kino'")), 600);
    EXPECT_EQ(m_dialogs->asked().back().text,
              QStringLiteral("Es wurden 600 Termin(e) aus der Termin-Datenbank gelöscht."));
}

// Expired rows are looked for in the whole table, not just among those shown. The filter leaves
// only \"Neu\" visible, yet the two rows dated before 10.03.2008 are deleted and counted, and the
// visible row survives.
TEST_F(TerminFormTest, DeletingExpiredReportsTheRowsDeleted)
{
    add(QStringLiteral("Alt 1"), QDate(2008, 3, 1));
    add(QStringLiteral("Alt 2"), QDate(2008, 2, 1));
    add(QStringLiteral("Neu"), QDate(2008, 3, 12));
    TTerminF& f = oeffnen();
    control<QComboBox>("CBFeld2")->setCurrentText(QStringLiteral("Termin"));
    control<QComboBox>("CBEdit2")->setEditText(QStringLiteral("Neu"));
    ASSERT_EQ(q().RecordCount(), 1);
    m_dialogs->answer(ui::mrYes).answer(ui::mrOk);
    f.miAbgelaufeneLoeschenClick();
    EXPECT_EQ(gespeichert(), 1);
    EXPECT_EQ(m_dialogs->asked().back().text,
              QStringLiteral("Es wurden 2 abgelaufene Termine aus der Termin-Datenbank gelöscht."));
}

// Double-clicking a row in the detail view has to lead to that record even if the quick filter
// hides it in the list. The filter is then dropped, the list moves to the record and editing
// starts.
TEST_F(TerminFormTest, ADetailRowMissingFromTheListIsShownFirst)
{
    const int heute = add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 10));
    add(QStringLiteral("Kino"), QDate(2008, 3, 12));
    TTerminF& f = oeffnen();
    // Today's appointment counts in the first label. The one on 12.03. falls into the look-ahead
    // and counts in the second, which does not include today's.
    EXPECT_EQ(control<QLabel>("GALabel1")->text(), QStringLiteral("1 Termin"));
    EXPECT_EQ(control<QLabel>("GALabel2")->text(), QStringLiteral("1 Termin"));
    EXPECT_EQ(control<QLabel>("GLabel1")->text(), QStringLiteral("Heute    (Montag, 10. März 2008)"));
    control<QComboBox>("CBFeld2")->setCurrentText(QStringLiteral("Termin"));
    control<QComboBox>("CBEdit2")->setEditText(QStringLiteral("Kino"));
    ASSERT_EQ(q().RecordCount(), 1);
    f.DBDGrid1DblClick(0);
    EXPECT_FALSE(q().Filtered());
    EXPECT_EQ(nr(), heute);
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
}

// Pins the limit of the filter value from both sides: 21 characters are refused with a message and
// set no filter, 20 are accepted. The result tells whether the value was accepted, not whether it
// finds anything, since no title here consists of twenty a's.
TEST_F(TerminFormTest, FilterValueOfTwentyOneCharactersIsRefused)
{
    add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 11));
    TTerminF& f = oeffnen();
    control<QComboBox>("CBFeld2")->setCurrentText(QStringLiteral("Termin"));
    m_dialogs->answer(ui::mrOk);
    EXPECT_FALSE(f.Editor().SetSuchfilter(QStringLiteral("Termin"), QString(21, QLatin1Char('a'))));
    EXPECT_FALSE(q().Filtered());
    EXPECT_TRUE(f.Editor().SetSuchfilter(QStringLiteral("Termin"), QString(20, QLatin1Char('a'))));
}

// The indexes of the table only narrow what is read: the quick filter and
// the detail views find the same rows, in the same order, on the same row,
// with them as without them.
TEST_F(TerminFormTest, FilterAndDetailViewsFindTheSameRowsWithOrWithoutIndexes)
{
    // The rows differ on purpose in case, umlauts and one- or two-digit days, months and hours.
    // They are numbered 1 to 10 in this order, which the results below refer to.
    const struct {
        const char* art;
        QDate datum;
        QTime start;
        const char* kategorie;
    } zeilen[] = {
        {"Besprechung", {2008, 3, 10}, {9, 0}, "Privat"},  {"BERLIN", {2008, 3, 11}, {9, 30}, "privat"},
        {"Abendessen", {2008, 3, 5}, {19, 0}, "Beruf"},    {"büro", {2008, 10, 5}, {8, 0}, "Prüfung"},
        {"Büro", {2008, 1, 5}, {9, 0}, ""},                {"Bank", {2008, 3, 1}, {10, 0}, "Privat"},
        {"-", {2008, 3, 12}, {9, 15}, "Beruf"},            {"Besuch", {2008, 11, 15}, {19, 30}, "Verein"},
        {"Arzt", {2008, 3, 10}, {11, 0}, "privat"},        {"Bäcker", {2008, 3, 13}, {7, 0}, "Privat"},
    };
    for (const auto& z : zeilen)
        add(QString::fromUtf8(z.art), z.datum, z.start, QString::fromUtf8(z.kategorie));
    const auto datenbank = db::Database::ForFolder(DBPath);
    // Gives the first four rows a status, which is the count expected for the filter \"OF\" below.
    datenbank->ExecSQL(QStringLiteral("UPDATE mvtermin.db SET Status = 'offen' WHERE nr < 5"));
    // Leaves one row with a NULL title, so the comparison also covers where a missing value sorts.
    datenbank->ExecSQL(QStringLiteral("UPDATE mvtermin.db SET TerminArt = NULL WHERE TerminArt = '-'"));
    // Without this index both passes would read the table the same way and the comparison would
    // prove nothing.
    ASSERT_TRUE(datenbank->HasIndex(QStringLiteral("mvtermin.db"), QStringLiteral("TerminArt"), true));
    TTerminF& f = oeffnen();
    // The switch for the indexes is global. The guard turns them on again even when an ASSERT
    // leaves the test early.
    const auto zuruecksetzen = qScopeGuard([] { db::SetIndexesUsed(true); });
    // Describes a result as the record number with an @, followed by the nr of each row in order.
    // \"@1\", \"1\", \"9\" means the cursor is on the first of two rows, which are numbers 1 and
    // 9.
    const auto gezeigt = [&](db::Query& d) {
        QStringList n{QStringLiteral("@%1").arg(d.RecNo())};
        for (const QVariant& v : d.ColumnValues(d.FieldByName(QStringLiteral("nr")).Index()))
            n << v.toString();
        return n;
    };
    // Dates are matched from the start as day.month without leading zeros: \"1\" finds the days 1,
    // 10 to 13 and 15, seven rows, while \"5.1\" finds 5.1. and 5.10., and \"5.3\" only 5.3.
    // Startzeit \"9\" finds the hours that begin with 9, four rows, but not 19:00 or 19:30. Text
    // ignores case, for umlauts too, so \"BÜ\" finds büro and Büro.
    const struct {
        const char* feld;
        const char* wert;
        bool sortieren;
        int zeilen;
    } faelle[] = {
        {"Termin", "be", true, 3},        {"Termin", "BÜ", false, 2},    {"Kategorie", "pri", true, 5},
        {"Status", "OF", true, 4},        {"Termindatum", "1", true, 7}, {"Termindatum", "5.1", false, 2},
        {"Termindatum", "5.3", true, 1},  {"Startzeit", "9", true, 4},   {"Erinnerungszeit", "060", true, 10},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.feld) + " = " + fall.wert);
        QList<QStringList> ergebnis;
        for (const bool indizes : {true, false}) {
            db::SetIndexesUsed(indizes);
            // Sort settings and cursor are put back to the same start for each pass, as filtering
            // may change them. Any difference between the passes then comes from the indexes.
            SortierungTermin.SetSortierungImSuchfilter = fall.sortieren;
            SortierungTermin.UpSortier = false;
            SortierungTermin.Index = QStringLiteral("Startzeit");
            SortierungTermin.Sortierung = 1;
            f.SetSortierung(1, SortierungTermin.Index);
            q().SetRecNo(4);
            ASSERT_TRUE(f.Editor().SetSuchfilter(QString::fromUtf8(fall.feld), QString::fromUtf8(fall.wert)));
            // The print copy keeps the filter; its users open it anew.
            m_modul->QTPrint.Open();
            // Each pass adds three lists: the filtered window list with the last line of its SQL,
            // the print copy, and the window list after clearing the filter. Both passes together
            // give six.
            ergebnis << (gezeigt(q()) << q().SQL().Lines().last()) << gezeigt(m_modul->QTPrint);
            f.ClearSuchfilter();
            ergebnis << gezeigt(q());
        }
        // Compares the three lists of the pass with indexes with the three of the pass without.
        EXPECT_EQ(ergebnis.mid(0, 3), ergebnis.mid(3, 3));
        EXPECT_EQ(q().RecordCount(), 10);
        // The first list holds two more entries than rows: the record number in front and the SQL
        // line at the end.
        EXPECT_EQ(ergebnis[0].size(), fall.zeilen + 2);
    }
    // The detail views: today, the look-ahead and the month.
    QList<QStringList> ansichten;
    for (const bool indizes : {true, false}) {
        db::SetIndexesUsed(indizes);
        m_modul->BuildTerminVorschau();
        m_modul->BuildMonatsTermine();
        ansichten << gezeigt(m_modul->QTH) << gezeigt(m_modul->QTV) << gezeigt(m_modul->QTM);
    }
    EXPECT_EQ(ansichten.mid(0, 3), ansichten.mid(3, 3));
    // On 10.03.2008 there are the first row at 09:00 and the ninth at 11:00, in order of time,
    // with the cursor on the first.
    EXPECT_EQ(ansichten[0], (QStringList{"@1", "1", "9"}));
}

// The list print of what the window shows reads the print copy with the
// window's quick filter, set or cleared: the rows the list shows, in its order.
TEST_F(TerminFormTest, ListPrintAfterQuickFilterHasTheShownRows)
{
    const struct {
        const char* art;
        QTime start;
    } zeilen[] = {{"Besprechung", {9, 0}}, {"Bank", {10, 0}}, {"Arzt", {9, 30}}, {"Büro", {19, 0}}, {"Kino", {9, 15}}};
    for (const auto& z : zeilen)
        add(QString::fromUtf8(z.art), QDate(2008, 3, 10), z.start, QStringLiteral("Privat"));
    TTerminF& f = oeffnen();
    const auto nummern = [](db::Query& d) {
        QStringList n;
        for (const QVariant& v : d.ColumnValues(d.FieldByName(QStringLiteral("nr")).Index()))
            n << v.toString();
        return n;
    };
    // Runs a whole list print and returns the rows the print copy then holds. DruckOK stands for
    // the confirmed print settings, and the preview is closed as soon as it appears, since it
    // would otherwise block the test.
    const auto drucken = [&] {
        TerminDruck = TTerminDruck();
        TerminDruck.DruckOK = true;
        m_dialogs->onModal(QStringLiteral("ReportPreview"), [](QDialog& p) { p.reject(); });
        PrintTerminliste(nullptr);
        return nummern(m_modul->QTPrint);
    };
    // The filters follow each other without clearing in between, so the print copy must take over
    // each change and not keep the previous filter. \"b\" finds Besprechung, Bank and Büro; \"9\"
    // finds 09:00, 09:30 and 09:15 but not 19:00.
    const struct {
        const char* feld;
        const char* wert; // empty: the filter cleared
        int zeilen;
    } faelle[] = {{"Termin", "b", 3}, {"Startzeit", "9", 3}, {"Termin", "", 5}, {"Kategorie", "pri", 5}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.feld) + " = " + fall.wert);
        if (*fall.wert) {
            ASSERT_TRUE(f.Editor().SetSuchfilter(QString::fromUtf8(fall.feld), QString::fromUtf8(fall.wert)));
        } else {
            f.ClearSuchfilter();
        }
        const QStringList gezeigt = nummern(q());
        EXPECT_EQ(gezeigt.size(), fall.zeilen);
        EXPECT_EQ(drucken(), gezeigt);
    }
}

// Keys that merely move, confirm or open something may not start an edit, or the user would be
// asked to save a record nobody changed. In the memo Enter inserts a line, so there it does count
// as a change.
TEST_F(TerminFormTest, KeysThatStartEditing)
{
    add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 11));
    // Gives the title a pick list with an entry other than the current title. The Down key would
    // have something to change to, and the title must stay all the same.
    ASSERT_TRUE(SaveListToFile({QStringLiteral("Kino")}, DBPath + QStringLiteral("/TerminText.dat"), QStringLiteral("x")));
    TTerminF& f = oeffnen();
    QComboBox* titel = combo(1);
    titel->setFocus();
    const struct {
        const char* fall;
        QWidget* ziel;
        Qt::Key key;
        bool bearbeitet;
    } faelle[] = {
        {"Down in the title", titel->lineEdit(), Qt::Key_Down, false},
        {"Enter in the title", titel->lineEdit(), Qt::Key_Return, false},
        {"Delete without selection", titel->lineEdit(), Qt::Key_Delete, false},
        {"F5 in the title", titel->lineEdit(), Qt::Key_F5, false},
        {"Enter in the memo", f.findChild<QWidget*>(QStringLiteral("EDBEdit8")), Qt::Key_Return, true},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.fall);
        c.ziel->setFocus();
        // Puts the caret behind the last character and removes a selection, so that Delete has
        // nothing to delete.
        if (auto* l = qobject_cast<QLineEdit*>(c.ziel))
            l->setCursorPosition(int(l->text().size()));
        QTest::keyClick(c.ziel, c.key);
        EXPECT_EQ(q().State() == db::DataSetState::Edit, c.bearbeitet);
        EXPECT_EQ(titel->currentText(), QStringLiteral("Zahnarzt"));
        // Ends an edit that was started, so that the next key meets the dataset in Browse again.
        if (q().State() == db::DataSetState::Edit)
            f.miCancelClick();
    }
    // A letter starts editing and lands where the caret was.
    titel->setFocus();
    // Position 4 is between \"Zahn\" and \"arzt\". The letter must stay there when the box changes
    // to editing, and not move to the start or end.
    titel->lineEdit()->setCursorPosition(4);
    QTest::keyClick(titel->lineEdit(), Qt::Key_X);
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    EXPECT_EQ(titel->currentText(), QStringLiteral("Zahnxarzt"));
}

// A double click starts the edit and selects the whole text. With the option BFL on, leaving a box
// capitalises its first letter, \"büro\" to \"Büro\", umlaut included, and the chosen list entry
// \"erledigt\" to \"Erledigt\".
TEST_F(TerminFormTest, DoubleClickEditsAndLeavingABoxCapitalises)
{
    Optionen.BFL = true;
    Listen.OffenErledigtListe = {QStringLiteral("offen"), QStringLiteral("erledigt")};
    add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 11), QTime(9, 0), QStringLiteral("büro"));
    TTerminF& f = oeffnen();
    QComboBox* kategorie = combo(7);
    kategorie->setFocus();
    QTest::mouseDClick(kategorie->lineEdit(), Qt::LeftButton);
    // Lets pending events run before the state and the selection are checked.
    QApplication::processEvents();
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    EXPECT_EQ(kategorie->lineEdit()->selectedText(), QStringLiteral("büro"));
    // Leaving a box writes its text once more by the first-letter rule, also
    // into a field that has no text rule of its own.
    // (The focus events are sent, so the test does not hang on the window
    // being active.)
    QFocusEvent verlassen(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(kategorie, &verlassen);
    combo(18)->setCurrentIndex(1);
    emit combo(18)->activated(1);
    QApplication::sendEvent(combo(18), &verlassen);
    EXPECT_EQ(q().FieldByName(QStringLiteral("Kategorie")).AsString(), QStringLiteral("Büro"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("TStatus")).AsString(), QStringLiteral("Erledigt"));
    f.miPostClick();
    EXPECT_EQ(q().FieldByName(QStringLiteral("TStatus")).AsString(), QStringLiteral("Erledigt"));
}

// The title has 8 characters up to the end of \"Zahnarzt\", and the 10 after them, leading blank
// included, are cut. The cut must switch to editing before it changes the text, so that the
// clipboard gets the selection and the field keeps the rest.
TEST_F(TerminFormTest, CutStartsEditingAndLeavesTheRestInTheField)
{
    add(QStringLiteral("Zahnarzt Dr. Meier"), QDate(2008, 3, 11));
    TTerminF& f = oeffnen();
    QComboBox* titel = combo(1);
    titel->setFocus();
    titel->lineEdit()->setSelection(8, 10);
    f.miCutClick();
    EXPECT_EQ(q().State(), db::DataSetState::Edit);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" Dr. Meier"));
    f.miPostClick();
    EXPECT_EQ(art(), QStringLiteral("Zahnarzt"));
}

// Runs once with the option on and once with it off. With 1 the sort by title returns and Arzt is
// the first row; with 0 the list opens unsorted and Kino, the row added first, leads.
TEST_F(TerminFormTest, TheLastSortComesBackWhenTheOptionSaysSo)
{
    add(QStringLiteral("Kino"), QDate(2008, 3, 11));
    add(QStringLiteral("Arzt"), QDate(2008, 3, 12));
    for (const int start : {1, 0}) {
        SCOPED_TRACE(start);
        TTerminF& f = oeffnen();
        SortierungTermin.Index = QStringLiteral("Startzeit");
        f.DBGrid1TitleClick(0); // by TerminArt
        // Set before closing, so that it holds both when the old window goes and when the next one
        // opens.
        SortierungTermin.StartSortierung = start;
        f.reject();
        ASSERT_FALSE(f.isVisible());
        // From here on f refers to a destroyed window, so the rest of the round uses m_form.
        m_form.reset();
        oeffnen();
        EXPECT_EQ(SortierungTermin.Sortierung, start);
        EXPECT_EQ(art(), start == 1 ? QStringLiteral("Arzt") : QStringLiteral("Kino"));
        m_form->reject();
        m_form.reset();
    }
}

// Pictures of both pages for the documentation: run with
// MIRVELO_SCREENSHOTS=<folder> to write them there.
TEST_F(TerminFormTest, ReorganisationGoesThroughTheHookAndGivesTheWindowBack)
{
    add(QStringLiteral("Zahnarzt"), QDate(2008, 3, 12));
    add(QStringLiteral("Kino"), QDate(2008, 3, 11));
    {
        TTerminF& f = oeffnen();
        auto* organisation = f.findChild<QMenu*>(QStringLiteral("mmiOrganisation1"));
        f.MenueOeffnen(organisation);
        // No reorganisation hook is installed yet, as SetUp replaced ModulDialoge, so opening the
        // menu must disable the entry.
        EXPECT_FALSE(f.findChild<QAction*>(QStringLiteral("miReorganisation1"))->isEnabled());
    }
    // After a backup there is one question and then the message on success or failure. Without a
    // backup, No to the offered backup leads to a second question, and No to that ends the matter
    // without calling the hook or showing a message.
    const struct {
        const char* fall;
        bool backupDone;
        std::vector<int> antworten;
        bool ergebnis;
        bool hookGerufen;
        const char* meldung; // the last message, nullptr: none after the questions
    } faelle[] = {
        {"nach einer Sicherung", true, {ui::mrYes, ui::mrOk}, true, true,
         "Die Reorganisation der Termindaten wurde erfolgreich durchgeführt."},
        {"misslungen", true, {ui::mrYes, ui::mrOk}, false, true,
         "Fehlercode <5340>: Reorganisation konnte nicht durchgeführt werden."},
        {"nicht fortfahren", false, {ui::mrNo, ui::mrNo}, true, false, nullptr},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        BackupRestore.BackupDone = fall.backupDone;
        TTerminF& f = oeffnen();
        bool gerufen = false;
        // The hook refers to variables of this round, so each round installs its own. The checks
        // inside it see the window in the middle of the reorganisation, which could not be
        // observed from outside the call.
        ModulDialoge.Reorganisation = [&](int kind) {
            gerufen = true;
            EXPECT_EQ(kind, 1);
            // Nothing of the window can be used while the table is rebuilt.
            EXPECT_TRUE(TerminReorgRunning);
            EXPECT_FALSE(control<QTabWidget>("PageControl1")->isEnabled());
            EXPECT_FALSE(f.findChild<QAction*>(QStringLiteral("TBInsert"))->isEnabled());
            EXPECT_FALSE(m_modul->TTReminder->isActive());
            return fall.ergebnis;
        };
        // The enabled state of the entries is worked out when the menu opens, so this has to come
        // before the check.
        f.MenueOeffnen(f.findChild<QMenu*>(QStringLiteral("mmiOrganisation1")));
        EXPECT_TRUE(f.findChild<QAction*>(QStringLiteral("miReorganisation1"))->isEnabled());
        // The dialog record lives as long as the test. Emptying it makes the count further down
        // apply to this round alone.
        m_dialogs->clearAsked();
        for (int a : fall.antworten)
            m_dialogs->answer(a);
        f.miReorganisation1Click();
        EXPECT_EQ(gerufen, fall.hookGerufen);
        EXPECT_FALSE(TerminReorgRunning);
        EXPECT_TRUE(control<QTabWidget>("PageControl1")->isEnabled());
        EXPECT_TRUE(m_modul->TTReminder->isActive());
        EXPECT_TRUE(q().Active());
        EXPECT_EQ(q().RecordCount(), 2);
        // As many dialogs as answers: none was left out and none came in addition.
        ASSERT_EQ(m_dialogs->asked().size(), fall.antworten.size());
        if (fall.meldung)
            EXPECT_EQ(m_dialogs->asked().back().text, QString::fromUtf8(fall.meldung));
        EXPECT_TRUE(f.isVisible());
    }

    // Choosing the backup first closes the window for the main window's backup.
    BackupRestore.BackupDone = false;
    TTerminF& f = oeffnen();
    bool gerufen = false;
    // Sets the flag and returns true to the caller, in one expression.
    ModulDialoge.Reorganisation = [&](int) { return gerufen = true; };
    m_dialogs->answer(ui::mrYes);
    f.miReorganisation1Click();
    EXPECT_FALSE(gerufen);
    EXPECT_TRUE(TerminVerwaltung.BackupAusModul);
    EXPECT_FALSE(f.isVisible());
}

// Goes through several smaller services of the window on one set of rows: the font of finished
// rows, hints, help topics, link buttons and the layout of the button bar.
TEST_F(TerminFormTest, DoneRowsStruckOutHintsInPanelFiveAndHelpByControl)
{
    GridColors.UseDatensatzMark = true;
    add(QStringLiteral("Offen"), QDate(2008, 3, 12));
    const int erledigt = add(QStringLiteral("Fertig"), QDate(2008, 3, 13));
    q().Locate(QStringLiteral("Nr"), erledigt);
    q().Edit();
    q().FieldByName(QStringLiteral("TStatus")).SetAsString(QStringLiteral("Erledigt"));
    TerminPostByUser = true;
    q().Post();
    TTerminF& f = oeffnen();
    QAbstractItemModel* model = control<QTableView>("DBGrid1")->model();
    // Looks for the first cell with this text and returns whether its font is struck out. A text
    // that is not found is reported as a failure, since the plain false would otherwise satisfy
    // the check for the row that is not done.
    const auto gestrichen = [&](const QString& text) {
        for (int row = 0; row < model->rowCount(); ++row)
            for (int col = 0; col < model->columnCount(); ++col)
                if (model->index(row, col).data().toString() == text)
                    return model->index(row, col).data(Qt::FontRole).value<QFont>().strikeOut();
        ADD_FAILURE() << text.toStdString();
        return false;
    };
    EXPECT_TRUE(gestrichen(QStringLiteral("Fertig")));
    EXPECT_FALSE(gestrichen(QStringLiteral("Offen")));

    // The hint of the control under the mouse goes into panel 5.
    QEvent enter(QEvent::Enter);
    // Sending the event directly replaces a real mouse movement over the control.
    QApplication::sendEvent(control<QComboBox>("CBEdit2"), &enter);
    EXPECT_EQ(control<QLabel>("StatusPanel5")->text(), QStringLiteral(" Eingabe- / Auswahlfeld des Filterwertes"));

    // F1 opens the focused control's topic: the filter boxes have theirs,
    // the rest the index.
    std::vector<int> themen;
    // The handler writes into a local vector, so it is removed again before that goes out of
    // scope. The opener for links below is treated the same way.
    SetShowHelpContextHandler([&](int context) { themen.push_back(context); });
    control<QComboBox>("CBEdit2")->setFocus();
    QTest::keyClick(control<QComboBox>("CBEdit2"), Qt::Key_F1);
    combo(1)->setFocus();
    QTest::keyClick(combo(1), Qt::Key_F1);
    SetShowHelpContextHandler({});
    EXPECT_EQ(themen, (std::vector<int>{168, 0}));

    // A link button opens the first address its kind holds; the drop-down
    // lists the addresses there are.
    QStringList geoeffnet;
    win::SetUrlOpener([&](const QUrl& url) {
        geoeffnet << url.toString();
        return true;
    });
    f.EMailRecT = TEMailRecT();
    // Slot 0 stays empty, so the button has to skip it and take the address in slot 1. In the
    // drop-down the entry for slot 0 is hidden for the same reason.
    f.EMailRecT.EMail[1] = QStringLiteral("b@example.de");
    QAction* mail = f.findChild<QAction*>(QStringLiteral("TBEMail"));
    // A disabled action ignores trigger(), so it is enabled by hand for addresses that were put in
    // directly and not read from a record.
    mail->setEnabled(true);
    mail->trigger();
    win::SetUrlOpener({});
    EXPECT_EQ(geoeffnet, QStringList{QStringLiteral("mailto:b@example.de")});
    auto* pm = f.findChild<QMenu*>(QStringLiteral("PMEMail"));
    ASSERT_TRUE(pm);
    // The entries are filled in and shown or hidden when the menu is about to open; the signal
    // does this without showing it.
    emit pm->aboutToShow();
    EXPECT_FALSE(pm->actions().at(0)->isVisible());
    EXPECT_TRUE(pm->actions().at(1)->isVisible());
    EXPECT_EQ(pm->actions().at(1)->text(), QStringLiteral("b@example.de"));
    EXPECT_EQ(f.findChild<QMenu*>(QStringLiteral("PMAlleTermine"))->actions().size(), 2);

    // The navigator takes its share of the width, the record buttons the rest.
    f.resize(1000, 640);
    f.ArrangeNavButtons();
    EXPECT_EQ(control<QWidget>("Panel17")->width(), 442);
}

TEST_F(TerminFormTest, ListShowsEightRowsWithWholeTitles)
{
    TTerminF& f = oeffnen();
    f.ShowDataPage();
    // Lets the layout settle, so that the height and the rows are measured at their final size.
    QApplication::processEvents();
    // Fits a 1024 x 768 screen, the list shows eight rows, every title whole.
    EXPECT_LE(f.height(), 728);
    ExpectListeLesbar(f.findChild<QTableView*>(QStringLiteral("DBGrid1")), 8);
}

// Writes two pictures on request and is skipped in a normal run. The target folder has to exist,
// since saving an image does not create it, and a failed save ends the test.
TEST_F(TerminFormTest, Screenshots)
{
    const QString ziel = qEnvironmentVariable("MIRVELO_SCREENSHOTS");
    if (ziel.isEmpty())
        GTEST_SKIP() << "MIRVELO_SCREENSHOTS not set";
    const char* arten[] = {"Zahnarzt", "Besprechung", "Kino", "Sport", "Elternabend", "Friseur", "Telefonat",
                           "Werkstatt", "Arzt", "Geburtstag Anna"};
    const char* kategorien[] = {"Privat", "Beruf", "Familie", "Verein"};
    // Two appointments a day from 10.03. to 19.03.2008, with hours from 8 to 16 and odd ones at
    // half past. Number 11, for example, becomes a Besprechung of the kind Verein on 15.03. at
    // 10:30.
    for (int i = 0; i < 20; ++i)
        add(QString::fromUtf8(arten[i % 10]), QDate(2008, 3, 10).addDays(i / 2), QTime(8 + i % 9, i % 2 ? 30 : 0),
            QString::fromUtf8(kategorien[i % 4]));
    TTerminF& f = oeffnen();
    f.resize(1100, 720);
    f.PageControl1Change();
    f.FormResize();
    control<QTabWidget>("PageControl1")->setCurrentIndex(0);
    // Lets the page change and the layout be carried out before the window is grabbed; the same
    // goes for the second picture.
    QApplication::processEvents();
    ASSERT_TRUE(f.grab().save(ziel + QStringLiteral("/termine-detail.png")));
    f.ShowDataPage();
    QApplication::processEvents();
    ASSERT_TRUE(f.grab().save(ziel + QStringLiteral("/termine-daten.png")));
}

} // namespace
