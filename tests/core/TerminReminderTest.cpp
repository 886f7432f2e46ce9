// The 60-second appointment reminder of the data module, driven by calling
// its handler with the clock set.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include "core/Globals.h"
#include "core/ModulGlobals.h"
#include "core/TerminReminderU.h"
#include "core/shared/LaunchBlock.h"
#include "platform/ipc/WindowMessages.h"
#include "tests/core/TerminTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

// One call of the popup hook, recorded with the text and the reminder number it was given.
struct Popup {
    QString text;
    int messageNr = 0;
};

// Replaces the three ways a reminder gets out, popup, note and sound, with recorders, so a test
// can check which of them was used and with what.
class TerminReminderTest : public TerminModulTest {
protected:
    void SetUp() override
    {
        // Has to come first, because m_modul belongs to the base class and is used right below.
        TerminModulTest::SetUp();
        Optionen.UseTerminReminder = true;
        // 0 reminds by popup, 1 by starting a note; tests for the note switch it over.
        Optionen.TerminReminder = 0;
        m_modul->SetReminderPopupHook([this](const QString& text, int messageNr) {
            m_popups.push_back({text, messageNr});
        });
        SetPinnomatStarter([this](const QString&, const QString& argument) {
            m_notes << argument;
            // Reports a successful start to the caller although no program runs.
            return true;
        });
        SetReminderSoundPlayer([this](const QString& file) { m_sounds << file; });
    }

    QDateTime Alarm(int nr) { return Stored(u"mvtermin.db"_s, nr, u"Alarmzeit"_s).toDateTime(); }
    // The clock is set before the handler runs, because the handler decides by it what is due.
    void Tick(int h, int m)
    {
        SetNow(h, m);
        m_modul->TTReminderTimer();
    }

    std::vector<Popup> m_popups;
    QStringList m_notes;
    QStringList m_sounds;
};

} // namespace

TEST_F(TerminReminderTest, DueAppointmentIsRemindedAndItsAlarmMovesOn)
{
    const int nr = AddTermin(u"Zahnarzt"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));
    // The alarm lies one hour before the start.
    ASSERT_EQ(Alarm(nr), At(13, 0));

    Tick(13, 0); // not yet before the present minute
    EXPECT_TRUE(m_popups.empty());

    Tick(13, 1);
    ASSERT_EQ(m_popups.size(), 1u);
    EXPECT_EQ(m_popups[0].messageNr, 2010);
    EXPECT_EQ(m_popups[0].text, u"Von 14:00 - 15:00 Uhr steht folgender Termin an:  Zahnarzt\r"_s);
    EXPECT_EQ(m_modul->MessageNrListe, QStringList{u"2010=%1"_s.arg(nr)});
    // 13:00 plus the interval of 25 minutes, the first such point not before 13:01.
    EXPECT_EQ(Alarm(nr), At(13, 25));

    Tick(13, 26); // still open: only the alarm moves
    EXPECT_EQ(m_popups.size(), 1u);
    EXPECT_EQ(Alarm(nr), At(13, 50));

    // Closes the reminder. Without this the check at 13:51 would again only move the alarm, as it
    // did at 13:26.
    m_modul->ReleaseMessageNr(2010);
    EXPECT_TRUE(m_modul->MessageNrListe.isEmpty());
    Tick(13, 51);
    ASSERT_EQ(m_popups.size(), 2u);
    EXPECT_EQ(m_popups[1].messageNr, 2010);
    EXPECT_EQ(Alarm(nr), At(14, 15));
}

TEST_F(TerminReminderTest, LongPauseMovesTheAlarmInOneStepAndRemindsOnce)
{
    OpenFenster();
    // The lead time in minutes: 120 before 14:00 puts the alarm at 12:00. The repeat interval
    // stays at 25.
    m_fenster.alarmIntEdit = 120;
    const int nr = AddTermin(u"Sitzung"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(16, 0));
    ASSERT_EQ(Alarm(nr), At(12, 0));
    TerminVerwaltung.Aktiv = false;

    Tick(13, 59);
    EXPECT_EQ(m_popups.size(), 1u);
    // Four steps of 25 minutes reach 13:40, still before 13:59, so the fifth counts: 12:00 plus
    // 125 minutes is 14:05. The missed points bring no popups of their own.
    EXPECT_EQ(Alarm(nr), At(14, 5));
}

TEST_F(TerminReminderTest, TwoDueAppointmentsGetTwoNumbers)
{
    const int a = AddTermin(u"A"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));
    const int b = AddTermin(u"B"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));
    // Both are due in the same check, so the second number must be picked with the first already
    // entered in the list.
    Tick(13, 1);
    ASSERT_EQ(m_popups.size(), 2u);
    EXPECT_EQ(m_popups[0].messageNr, 2010);
    EXPECT_EQ(m_popups[1].messageNr, 2011);
    // Frees the first appointment only; the entry of the other stays.
    m_modul->ReleaseMessageNr(2010);
    EXPECT_FALSE(m_modul->HasOpenReminder(a));
    EXPECT_TRUE(m_modul->HasOpenReminder(b));
}

TEST_F(TerminReminderTest, WithoutRepeatIntervalTheReminderComesOnce)
{
    const int nr = AddTermin(u"Einmal"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));
    db::Query& q = m_modul->QTermin;
    // The query must stand on the new row before Edit, or another row would lose its interval.
    ASSERT_TRUE(q.Locate(u"Nr"_s, nr));
    TerminEventsOn = false; // an imported row without an interval
    q.Edit();
    q.FieldByName(u"Intervall"_s).Clear();
    q.Post();
    TerminEventsOn = true;

    Tick(13, 1);
    EXPECT_EQ(m_popups.size(), 1u);
    // With the number free again, an open reminder can't be the reason for the silence that
    // follows; only the missing interval can. At 14:30 the appointment is still running.
    m_modul->ReleaseMessageNr(2010);
    Tick(13, 2);
    Tick(14, 30);
    EXPECT_EQ(m_popups.size(), 1u);
}

TEST_F(TerminReminderTest, AppointmentWithoutEndTimeIsRemindedByItsStart)
{
    // The answer has to be queued before AddTermin, which brings up the question.
    m_dialogs->answer(ui::mrYes); // the end lies before the start: keep it
    const int nr = AddTermin(u"Ohne Ende"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(0, 0));
    Tick(13, 1);
    ASSERT_EQ(m_popups.size(), 1u);
    EXPECT_EQ(Alarm(nr), At(13, 25));

    // Once its start lies more than three hours back it is over.
    m_modul->ReleaseMessageNr(2010);
    // Three hours before 17:30 is 14:30, later than the start at 14:00. The number was released
    // first, so an open reminder does not explain the missing popup.
    Tick(17, 30);
    EXPECT_EQ(m_popups.size(), 1u);
}

TEST_F(TerminReminderTest, WithAllNumbersTakenTheReminderWaitsForTheNextCheck)
{
    // Takes all 41 numbers with entries for appointments 3010 to 4050. If the row added below had
    // one of these numbers, it would count as open already and the test would prove nothing.
    for (int n = 2010; n <= 2050; ++n)
        m_modul->MessageNrListe << MessageNrEintrag(n, 1000 + n);
    const int nr = AddTermin(u"Wartet"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));

    Tick(13, 1);
    EXPECT_TRUE(m_popups.empty());
    // The alarm must not move when no number was free; because it stays at 13:00, the next check
    // finds the appointment still due.
    EXPECT_EQ(Alarm(nr), At(13, 0));
    // 0 stands for no free number.
    EXPECT_EQ(m_modul->GetNextMessageNr(), 0);

    m_modul->ReleaseMessageNr(2033);
    Tick(13, 2);
    ASSERT_EQ(m_popups.size(), 1u);
    // The only number free at that moment.
    EXPECT_EQ(m_popups[0].messageNr, 2033);
}

TEST_F(TerminReminderTest, CheckIsSuspendedWhileEditingOrSwitchedOff)
{
    const int nr = AddTermin(u"Pause"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));
    // Three conditions hold the check back in turn: an open edit, a running reorganisation and the
    // option switched off. The first two are undone before the next tick, so each tick meets just
    // one of them.
    m_modul->QTermin.Edit();
    Tick(13, 1);
    m_modul->QTermin.Cancel();
    TerminReorgRunning = true;
    Tick(13, 2);
    TerminReorgRunning = false;
    Optionen.UseTerminReminder = false;
    Tick(13, 3);
    EXPECT_TRUE(m_popups.empty());
    // The suspended checks leave the alarm alone, so the reminder is postponed and not lost.
    EXPECT_EQ(Alarm(nr), At(13, 0));
}

TEST_F(TerminReminderTest, CompanionModeStartsANoteWithTheLaunchBlock)
{
    Optionen.TerminReminder = 1;
    TerminOptionen.UseWave = true;
    TerminOptionen.WaveFile = u"ding.wav"_s;
    // The semicolon also separates the parameters in the launch block, so this title shows that
    // the text behind the block comes back whole.
    const int nr = AddTermin(u"Arzt; 10 Uhr"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));

    Tick(13, 1);
    ASSERT_EQ(m_notes.size(), 1);
    EXPECT_TRUE(m_popups.empty());
    EXPECT_EQ(m_sounds, QStringList{u"ding.wav"_s});
    // Reads the argument back with the parser, so the checks don't depend on the order of the
    // parameters.
    const LaunchArgument arg = ParseLaunchArgument(m_notes[0]);
    // The note is started when it is due and gets just the repeat interval in minutes.
    EXPECT_EQ(arg.launch.PTimer, u"25"_s);
    EXPECT_EQ(arg.launch.PTitle, u"Termin-Reminder"_s);
    EXPECT_EQ(arg.launch.PSetTimer, u"J"_s);
    // Carries the reminder number, while PRecNo carries the appointment.
    EXPECT_EQ(arg.launch.PCallType, 2010);
    EXPECT_EQ(arg.launch.PWindow, u"TKR1F"_s);
    EXPECT_EQ(arg.launch.PRecNo, nr);
    EXPECT_EQ(arg.launch.PShow, 1);
    EXPECT_TRUE(arg.readOnly);
    EXPECT_EQ(arg.paramText, u"Von 14:00 - 15:00 Uhr steht folgender Termin an:  Arzt; 10 Uhr\r"_s);
    // A note takes up a number in the list just as a popup does.
    EXPECT_EQ(m_modul->MessageNrListe, QStringList{u"2010=%1"_s.arg(nr)});
}

TEST_F(TerminReminderTest, NotesAtProgramEndForTodaysRemainingAppointments)
{
    Optionen.PinnorOnEnd = true;
    // Only this one and the next qualify. The others fail for one reason each: tomorrow's date, no
    // reminder wanted, already over at 16:00.
    const int a = AddTermin(u"Abend"_s, QDate(2008, 3, 10), QTime(19, 0), QTime(20, 0));
    const int b = AddTermin(u"Nacht"_s, QDate(2008, 3, 10), QTime(22, 0), QTime(23, 0));
    AddTermin(u"Morgen"_s, QDate(2008, 3, 11), QTime(9, 0), QTime(10, 0));
    AddTermin(u"Ohne Erinnerung"_s, QDate(2008, 3, 10), QTime(19, 0), QTime(20, 0), false);
    AddTermin(u"Vorbei"_s, QDate(2008, 3, 10), QTime(8, 0), QTime(9, 0));

    SetNow(16, 0);
    // Starts notes even though the reminder mode is still set to popups.
    m_modul->StartPinnovistaAtExit();
    EXPECT_FALSE(m_modul->TTReminder->isActive());
    ASSERT_EQ(m_notes.size(), 2);
    const LaunchArgument first = ParseLaunchArgument(m_notes[0]);
    const LaunchArgument second = ParseLaunchArgument(m_notes[1]);
    // The alarm is still to come, so its time stands before the interval: 18:00 is one hour before
    // the start, then every 25 minutes.
    EXPECT_EQ(first.launch.PTimer, u"18:00+25"_s);
    // 0 here, against 1 for a note that is due at once.
    EXPECT_EQ(first.launch.PShow, 0);
    EXPECT_EQ(first.launch.PRecNo, a);
    EXPECT_EQ(second.launch.PRecNo, b);
    // Each note gets a number of its own.
    EXPECT_NE(first.launch.PCallType, second.launch.PCallType);
    EXPECT_TRUE(second.paramText.endsWith(u"Nacht\r"_s));
    EXPECT_TRUE(m_sounds.isEmpty());
    EXPECT_EQ(Alarm(a), At(18, 0)); // alarm times stay
}

// The real note program: a due appointment starts it, and its answer on
// closing frees the reminder number. The tests' build of the program
// closes its note once shown.
TEST_F(TerminReminderTest, RealPinnomatAnswersAndFreesTheReminderNumber)
{
    const QString binDir = qEnvironmentVariable("MIRVELO_TEST_BINDIR") + u"/testlauf"_s;
    if (binDir.isEmpty() || !QFileInfo(PinnomatProgram(binDir)).isExecutable())
        GTEST_SKIP() << "Pinnomat is not built";
    SetPinnomatStarter(nullptr); // the real start, from the program folder
    // The program folder is set with a closing slash.
    ProgPath = binDir + QLatin1Char('/');
    Optionen.TerminReminder = 1;

    // What the main window does with the answer.
    ipc::WindowClassListener listener(u"TKR1F"_s);
    // Listening has to begin before the note is started, or its answer could find no receiver.
    ASSERT_TRUE(listener.listen());
    std::vector<ipc::Message> got;
    listener.setHandler([&](const ipc::Message& m) {
        got.push_back(m);
        // Only lParam values from the range of reminder numbers release anything.
        if (m.msg == WM_REMINDERCLOSED && m.lParam >= 2010 && m.lParam <= 2050)
            m_modul->ReleaseMessageNr(int(m.lParam));
    });

    const int nr = AddTermin(u"Zahnarzt"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));
    Tick(13, 1);
    // The number is entered at the start of the note and does not wait for its answer.
    EXPECT_EQ(m_modul->MessageNrListe, QStringList{u"2010=%1"_s.arg(nr)});

    QElapsedTimer waited;
    waited.start();
    // Events have to be processed while waiting, since the answer is delivered through them. The
    // loop ends with the first message or after 30 seconds.
    while (got.empty() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Also guards the access to got[0] after a timeout.
    ASSERT_EQ(got.size(), 1u) << "no answer from the note within 30 s";
    EXPECT_EQ(got[0].msg, WM_REMINDERCLOSED);
    EXPECT_EQ(got[0].lParam, 2010);
    EXPECT_TRUE(m_modul->MessageNrListe.isEmpty());
}
