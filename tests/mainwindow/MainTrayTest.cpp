/*
 * Checks how the program behaves while hidden in the tray: whether it hides at the start, how it
 * reminds by pop-up or by note, when it closes itself and how a second start wakes it. Hiding
 * through miAusblenden1Click() arms the timers and showing through pmiAnzeigenClick() stops the
 * reminder; the tests then call the timer slots directly instead of waiting for minutes to pass.
 * Starts of notes and sounds go to replaceable hooks that write into lists of the fixture. Two
 * further groups cover the states of the clipboard buttons and the target and hint of the print
 * button.
 */
#include <QClipboard>
#include <QDeadlineTimer>
#include <QProcess>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include "core/ProgressForm.h"
#include "core/ReminderForm.h"
#include "core/TerminReminderU.h"
#include "core/shared/LaunchBlock.h"
#include "tests/mainwindow/MainWindowFixture.h"

namespace {

// The main window hidden in the tray with one event today and the
// reminder switched on; starts of notes and sounds are recorded.
class MainTrayTest : public MainWindowTest {
protected:
    // Both hooks capture this, so they may not outlive the fixture; TearDown() takes them out
    // again.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetPinnomatStarter([this](const QString& folder, const QString& argument) {
            m_starts << argument;
            Q_UNUSED(folder);
            // The hook's result stands for the success of the start, so a test can make a start
            // fail without running any process.
            return m_startGelingt;
        });
        SetReminderSoundPlayer([this](const QString& file) { m_sounds << file; });
    }

    // The hooks and ReminderFOpen are global to the test program. Left as they are, the next test
    // would call into a destroyed fixture or find a pop-up marked as open.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetPinnomatStarter(nullptr);
        SetReminderSoundPlayer(nullptr);
        ReminderFOpen = false;
    }

    // Returns the window already hidden and its reminder armed. With ausgabe 0 a tick opens the
    // pop-up, with 1 it starts a note. The folder is empty: the one event exists just in
    // AnzahlHeute and ErinnerungListe, set by hand after starten(). Hiding comes last because it
    // arms the timer, so the options have to stand by then.
    TKR1F& versteckt(int ausgabe)
    {
        datenordner();
        TKR1F& w = starten();
        KRStart.AnzahlHeute = 1;
        Listen.ErinnerungListe = QStringList{QStringLiteral("Anna Adler hat heute Geburtstag")};
        Optionen.UseReminder = true;
        Optionen.ReminderTime = 30;
        Optionen.ReminderAusgabe = Word(ausgabe);
        Optionen.UseWave = true;
        Optionen.WaveFile = QStringLiteral("Erinnerung");
        w.miAusblenden1Click();
        return w;
    }

    QStringList m_starts;
    QStringList m_sounds;
    bool m_startGelingt = true;
};

} // namespace

TEST_F(MainTrayTest, StartViewHidesOnlyWhenNothingIsDueAndTodaySoundsTheStart)
{
    // View 1 hides when both counts are 0, view 2 looks at today's count alone, and view 0 stays
    // open even with nothing due. So {1, 0, 2} stays open where {2, 0, 2} hides.
    const struct { int ansicht, heute, vorschau; bool versteckt; } faelle[] = {
        {1, 0, 2, false}, // birthdays ahead keep view 1 open
        {2, 0, 2, true},
        {1, 0, 0, true},
        {2, 1, 0, false},
        {0, 0, 0, false},
    };
    datenordner();
    TKR1F& w = starten();
    Optionen.UseWaveStart = true;
    Optionen.WaveFileStart = QStringLiteral("SystemStart");
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.ansicht << "/" << f.heute << "/" << f.vorschau);
        m_sounds.clear();
        // The third case ends hidden and the fourth must end visible, so each round first sends
        // the tray message and starts with an empty sound list.
        w.WMTrayIcon(513);
        KRStart.StartAnsicht = f.ansicht;
        KRStart.AnzahlHeute = f.heute;
        KRStart.AnzahlVorschau = f.vorschau;
        w.HideTimerTimer();
        EXPECT_EQ(TrayHidden, f.versteckt);
        EXPECT_EQ(w.isVisible(), !f.versteckt);
        // The start sound depends on today's count and not on the view: of the five cases just {2,
        // 1, 0} plays it.
        EXPECT_EQ(m_sounds, f.heute > 0 ? QStringList{QStringLiteral("SystemStart")} : QStringList{});
    }
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(MainTrayTest, PopUpRemindsEveryPeriodWhileHiddenAndShowingStopsIt)
{
    TKR1F& w = versteckt(0);
    ASSERT_TRUE(w.RemindTimer()->isActive());
    w.RemindTimerTimer();
    ASSERT_TRUE(ReminderF);
    // Each tick builds the text from ErinnerungListe; the entry has gained a full stop and a line
    // break.
    EXPECT_EQ(ReminderF->Text(), QStringLiteral("Anna Adler hat heute Geburtstag.\n"));
    EXPECT_TRUE(ReminderFOpen);
    // In pop-up mode the timer runs on after a tick, unlike note mode, where it stops until the
    // note is closed.
    EXPECT_TRUE(w.RemindTimer()->isActive());
    EXPECT_EQ(m_sounds, QStringList{QStringLiteral("Erinnerung")});

    // The next period brings the open pop-up up again, not a second one.
    TReminderF* erste = ReminderF;
    w.RemindTimerTimer();
    EXPECT_EQ(ReminderF, erste);
    EXPECT_EQ(w.findChildren<TReminderF*>().size(), 1);

    w.pmiAnzeigenClick();
    EXPECT_FALSE(w.RemindTimer()->isActive());
    EXPECT_TRUE(m_starts.isEmpty());
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(MainTrayTest, PopUpIsLeftOutForNoEventsOrTooMany)
{
    TKR1F& w = versteckt(0);
    KRStart.AnzahlHeute = 0; // nothing today: the tick does nothing, the timer runs on
    w.RemindTimerTimer();
    EXPECT_FALSE(ReminderF);
    EXPECT_TRUE(w.RemindTimer()->isActive());
    // A count of 1001 is too many for a pop-up: the tick shows and plays nothing, but the timer
    // stays armed for a later, smaller count.
    KRStart.AnzahlHeute = 1001;
    w.RemindTimerTimer();
    EXPECT_FALSE(ReminderF);
    EXPECT_TRUE(m_sounds.isEmpty());
    EXPECT_TRUE(w.RemindTimer()->isActive());
}

TEST_F(MainTrayTest, NoteModeWaitsForTheNoteToCloseAndOnlyWhileHidden)
{
    TKR1F& w = versteckt(1);
    // Longer than a start argument may be, to force the cut. The header up to #> takes 102 of the
    // 2032 characters, which leaves 1930 for the text including the three dots at its end.
    Listen.ErinnerungListe = QStringList{QString(3000, QLatin1Char('x'))};
    w.RemindTimerTimer();
    ASSERT_EQ(m_starts.size(), 1);
    const QString block = m_starts.at(0);
    EXPECT_EQ(block.size(), 2032);
    EXPECT_TRUE(block.startsWith(QStringLiteral("<#PTimer=30;PTitle=Mirvelo-Reminder;PSetTimer=J;PCallType=2001;"
                                                "PWindow=TKR1F;PShow=1;PReadOnly=True;#>xxx")));
    EXPECT_TRUE(block.endsWith(QStringLiteral("x...")));
    // Reads the block back with the parser for launch arguments. Call type 2001 together with the
    // window name makes the note reply on closing, and that same number is what WMReminderClosed()
    // receives below.
    const LaunchArgument arg = ParseLaunchArgument(block);
    EXPECT_EQ(arg.callType, 2001);
    EXPECT_TRUE(RepliesOnClose(arg.launch.PWindow, arg.callType));
    // While ReminderPending is set the timer stays off, so no second note is started on top of an
    // open one.
    EXPECT_TRUE(ReminderPending);
    EXPECT_FALSE(w.RemindTimer()->isActive());
    EXPECT_EQ(m_sounds, QStringList{QStringLiteral("Erinnerung")});

    // Hiding again does not re-arm while the note is open.
    w.miAusblenden1Click();
    EXPECT_FALSE(w.RemindTimer()->isActive());

    // Closing the note re-arms the timer while hidden; the helper window goes.
    w.WMReminderClosed(2001);
    EXPECT_FALSE(ReminderPending);
    EXPECT_TRUE(w.RemindTimer()->isActive());
    // The helper window is deleted through a deferred delete event, which has to be delivered here
    // before ProgressF can be seen to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ProgressF);

    // Shown, a closed note frees the reminder but arms nothing.
    w.RemindTimerTimer();
    w.pmiAnzeigenClick();
    w.WMReminderClosed(2001);
    EXPECT_FALSE(ReminderPending);
    EXPECT_FALSE(w.RemindTimer()->isActive());
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(MainTrayTest, ANoteThatCannotStartSaysSoAndKeepsTheReminderFree)
{
    TKR1F& w = versteckt(1);
    m_startGelingt = false;
    const QString prog = m_roots.path(QStringLiteral("prog/"));
    // The folder exists but holds no program, which leads to the message about the missing file
    // before any start is tried.
    QDir().mkpath(prog);
    ProgPath = prog;
    m_dialogs.answer(ui::mrOk);
    w.RemindTimerTimer();
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked().back().text,
              QStringLiteral("Das Programm  Pinnomat.exe  ist im Programmverzeichnis nicht vorhanden."));
    // A failed start may not leave the reminder pending, since no note would ever report back to
    // free it. The timer is off as well; hiding again arms it.
    EXPECT_FALSE(ReminderPending);
    EXPECT_FALSE(w.RemindTimer()->isActive());
    EXPECT_TRUE(m_sounds.isEmpty());

    // The program is there but does not start.
    WriteTestFile(PinnomatProgram(prog), "");
    w.miAusblenden1Click();
    EXPECT_TRUE(w.RemindTimer()->isActive());
    m_dialogs.answer(ui::mrOk);
    w.RemindTimerTimer();
    ASSERT_EQ(m_dialogs.asked().size(), 2u);
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Fehlercode <755>: Fehler in Remind-Timer."));
    EXPECT_FALSE(ReminderPending);
}

TEST_F(MainTrayTest, AppointmentNotesReleaseTheirNumbersOtherValuesDoNothing)
{
    TKR1F& w = versteckt(1);
    // Each entry ties a message number to an appointment. Closing note 2011 removes its own entry
    // and leaves 2010 in the list.
    KRTermin->MessageNrListe = QStringList{MessageNrEintrag(2010, 5), MessageNrEintrag(2011, 7)};
    w.WMReminderClosed(2011);
    EXPECT_EQ(KRTermin->MessageNrListe, QStringList{MessageNrEintrag(2010, 5)});
    // Set by hand to show that 2000 and 2051 neither free the reminder, as 2001 would, nor take an
    // entry from the list.
    ReminderPending = true;
    w.WMReminderClosed(2000);
    w.WMReminderClosed(2051);
    EXPECT_TRUE(ReminderPending);
    EXPECT_EQ(KRTermin->MessageNrListe.size(), 1);
}

// Needs no main window: the function gets the focused widget and whether the clipboard has text.
// The dataField property marks a control as a data field, and parent owns all the widgets.
TEST(ClipboardButtons, StatesFollowTheFocusedControl)
{
    QWidget parent;
    auto* datenCombo = new QComboBox(&parent);
    datenCombo->setEditable(true);
    datenCombo->setProperty("dataField", QStringLiteral("Ort"));
    datenCombo->setEditText(QStringLiteral("Berlin"));
    // Selects "Ber" of "Berlin", so there is something to cut and copy and still something left to
    // mark.
    datenCombo->lineEdit()->setSelection(0, 3);
    auto* listenCombo = new QComboBox(&parent); // a data field with a fixed list
    listenCombo->setProperty("dataField", QStringLiteral("Anrede"));
    listenCombo->addItem(QStringLiteral("Herr"));
    auto* auswahl = new QComboBox(&parent); // a plain pick list
    auswahl->addItem(QStringLiteral("eins"));
    auto* freiCombo = new QComboBox(&parent);
    freiCombo->setEditable(true);
    freiCombo->setEditText(QStringLiteral("frei"));
    freiCombo->lineEdit()->selectAll();
    auto* datenEdit = new QLineEdit(QStringLiteral("Adler"), &parent);
    datenEdit->setProperty("dataField", QStringLiteral("Nachname"));
    datenEdit->deselect();
    auto* leerEdit = new QLineEdit(&parent);
    leerEdit->setProperty("dataField", QStringLiteral("Vorname"));
    auto* suchEdit = new QLineEdit(QStringLiteral("Suche"), &parent); // not a data field
    auto* memo = new QPlainTextEdit(QStringLiteral("Notiz"), &parent);
    memo->setProperty("dataField", QStringLiteral("Notizen"));
    memo->selectAll();
    auto* uebersicht = new QTextEdit(&parent);
    uebersicht->setPlainText(QStringLiteral("Heute"));
    QTextCursor c = uebersicht->textCursor();
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    uebersicht->setTextCursor(c);
    // A page of paragraphs, a line break and a table, all of it selected.
    auto* seite = new QTextEdit(&parent);
    // The selection here runs over paragraph ends, a line break and table cells, so deciding that
    // everything is selected takes more than comparing plain text of one line.
    seite->setHtml(QStringLiteral("<p>Eins</p><p>Zwei<br>Drei</p><table><tr><td>a</td><td>b</td></tr></table><p>Ende</p>"));
    seite->selectAll();
    auto* seiteTeil = new QTextEdit(&parent);
    // Shares the document that seite owns; each view keeps its own cursor, so the same text can be
    // wholly selected in one and not in the other.
    seiteTeil->setDocument(seite->document());
    QTextCursor bisVorEnde(seite->document());
    // Selects from the start to the end and then steps back by one character, the smallest
    // selection short of everything.
    bisVorEnde.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    bisVorEnde.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    seiteTeil->setTextCursor(bisVorEnde);
    auto* leereSeite = new QTextEdit(&parent);

    using B = TClipboardButtons;
    // The four flags are Cut, Copy, Paste and MarkAll; {} means all off. Cut and Copy need a
    // selection, Paste needs text in the clipboard, and MarkAll needs text that is not yet wholly
    // selected. The overview is read-only, so it offers Copy and MarkAll at most. A line edit
    // without dataField gets nothing, while an editable combo works without it. Focus on a combo
    // counts like focus on its line edit.
    const struct { const char* name; const QWidget* focus; bool clip; B erwartet; } faelle[] = {
        {"data combo, part selected", datenCombo->lineEdit(), true, {true, true, true, true}},
        {"data combo, empty clipboard", datenCombo, false, {true, true, false, true}},
        {"data combo with fixed list", listenCombo, true, {}},
        {"pick list", auswahl, true, {}},
        {"free combo, all selected", freiCombo->lineEdit(), true, {true, true, true, false}},
        {"data edit, no selection", datenEdit, true, {false, false, true, true}},
        {"empty data edit", leerEdit, true, {false, false, true, false}},
        {"search edit", suchEdit, true, {}},
        {"memo, all selected", memo, false, {true, true, false, false}},
        {"overview text", uebersicht, true, {false, true, false, true}},
        {"overview page, all selected", seite, true, {false, true, false, false}},
        {"overview page, all but its last character", seiteTeil, true, {false, true, false, true}},
        {"empty overview", leereSeite, true, {}},
        {"no focus", nullptr, true, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const B b = ClipboardButtonStates(f.focus, f.clip);
        EXPECT_EQ(b.Cut, f.erwartet.Cut);
        EXPECT_EQ(b.Copy, f.erwartet.Copy);
        EXPECT_EQ(b.Paste, f.erwartet.Paste);
        EXPECT_EQ(b.MarkAll, f.erwartet.MarkAll);
    }
}

TEST_F(MainTrayTest, SystemTimerRunsAndReadsTheEditorsFocus)
{
    datenordner({{"Adler", "Anna", "Berlin"}});
    TKR1F& w = starten();
    EXPECT_TRUE(w.SysTimer()->isActive());
    EXPECT_EQ(w.SysTimer()->interval(), 50);
    w.ShowDataPage();
    QApplication::clipboard()->setText(QStringLiteral("Köln"));
    combo(7)->setFocus();
    combo(7)->lineEdit()->selectAll();
    w.SysTimerTimer();
    // Keyboard focus exists just in the active window, so without activation the states below
    // would say nothing.
    ASSERT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(w.ClipboardButtons(), (TClipboardButtons{true, true, true, false}));
    // With the clipboard empty Paste alone goes off; the selection in the combo is untouched.
    QApplication::clipboard()->clear();
    w.SysTimerTimer();
    EXPECT_EQ(w.ClipboardButtons(), (TClipboardButtons{true, true, false, false}));
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(MainTrayTest, PrintButtonTargetsAndHints)
{
    // On the overview page the format is ignored: 41 prints the overview there and a label
    // elsewhere. The values 0, 39, 71 and 72 all mean the list, -1 opens the print menu, and 40
    // and 60 have no target.
    const struct { bool uebersicht; int printInt; TDruckZiel ziel; } faelle[] = {
        {true, 41, TDruckZiel::Uebersicht},   {false, 0, TDruckZiel::Liste},
        {false, 39, TDruckZiel::Liste},       {false, 71, TDruckZiel::Liste},
        {false, 72, TDruckZiel::Liste},       {false, 41, TDruckZiel::Etikett},
        {false, 42, TDruckZiel::EtikettSerie}, {false, 51, TDruckZiel::Umschlag},
        {false, 52, TDruckZiel::UmschlagSerie}, {false, -1, TDruckZiel::Druckmenue},
        {false, 40, TDruckZiel::Nichts},      {false, 60, TDruckZiel::Nichts},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.printInt);
        EXPECT_EQ(TBPrintZiel(f.uebersicht, f.printInt), f.ziel);
    }

    datenordner();
    TKR1F& w = starten();
    QAction* druck = control<QAction>("TBPrint");
    EXPECT_TRUE(druck->isEnabled());
    // Leaves the overview page, where the target would not depend on PrintInt.
    w.ShowDataPage();
    PrintInt = -1;
    w.SetTBPrinHint();
    EXPECT_EQ(druck->toolTip(), QStringLiteral("Drucken"));
    PrintInt = 60; // an unknown format keeps the last hint
    w.SetTBPrinHint();
    EXPECT_EQ(druck->toolTip(), QStringLiteral("Drucken"));
    PrintInt = 52;
    w.SetTBPrinHint();
    EXPECT_EQ(druck->toolTip(), QStringLiteral("Aktive Druckfunktion:  Umschläge - Seriendruck"));
}

TEST_F(MainTrayTest, HiddenProgramEndsItselfAfterItsCloseTimeAndSaves)
{
    const QString folder = datenordner();
    TKR1F& w = starten();
    // The defaults of the settings file: remind every 30, close after 10 minutes.
    EXPECT_EQ(w.RemindTimer()->interval(), 30 * 60000);
    EXPECT_EQ(w.CloseTimer()->interval(), 10 * 60000);
    // Has to be set before hiding, because hiding is what arms the close timer.
    KRStart.UseAutoClose = 1;
    w.miAusblenden1Click();
    ASSERT_TRUE(w.CloseTimer()->isActive());
    bool geschlossen = false;
    QObject::connect(&w, &TKR1F::Closed, [&] { geschlossen = true; });
    // Stands for the ten minutes having passed. Closing must also stop the timers, so that no tick
    // reaches a window that has ended.
    w.CloseTimerTimer();
    EXPECT_TRUE(geschlossen);
    EXPECT_FALSE(w.CloseTimer()->isActive());
    EXPECT_FALSE(w.SysTimer()->isActive());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/KR1Cfg.ini")));
    EXPECT_TRUE(m_dialogs.asked().empty());
}

// A second start of the program hands over to the running one and ends:
// the hidden window shows again.
TEST_F(MainTrayTest, SecondStartShowsTheHiddenWindowAndEnds)
{
    datenordner();
    TKR1F& w = starten();
    w.miAusblenden1Click();
    ASSERT_FALSE(w.isVisible());

    QProcess zweiter; // inherits the test's folders, so it finds this window
    zweiter.setProcessChannelMode(QProcess::ForwardedChannels);
    // If the variable is not set the path becomes "/Mirvelo", and the wait for the start fails the
    // test.
    zweiter.start(qEnvironmentVariable("MIRVELO_TEST_BINDIR") + QStringLiteral("/Mirvelo"), {});
    ASSERT_TRUE(zweiter.waitForStarted(10000));
    // The window answers on this thread, so events run here while the
    // second copy waits; bounded, so a copy that never ends fails the test.
    QDeadlineTimer frist(60000);
    while (zweiter.state() != QProcess::NotRunning && !frist.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (zweiter.state() != QProcess::NotRunning) {
        // FAIL() leaves the test at once, so the hanging copy is ended first, with a wait of at
        // most five seconds.
        zweiter.kill();
        zweiter.waitForFinished(5000);
        FAIL() << "the second start did not end";
    }
    // Checked before the exit code, which has no meaning after a crash.
    EXPECT_EQ(zweiter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zweiter.exitCode(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(TrayHidden);
}
