#include "notes/PinnorForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "core/shared/LaunchBlock.h"
#include "notes/PNMOptionForm.h"
#include "notes/PNMSettings.h"
#include "platform/ui/Rtf.h"
#include "platform/win/Clock.h"
#include "platform/win/Codec.h"
#include "platform/win/IniFile.h"
#include "platform/win/Registry.h"
#include "platform/win/Shell.h"
#include "tests/support/TestSupport.h"

using namespace pnm;

namespace {

constexpr qint64 kMinute = 60000;

// Members are destroyed in reverse order, so the temporary folders in m_roots outlast the dialogs
// and the list of opened links. Notes are local to the test bodies and are gone before TearDown
// runs.
class PinnorFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without its
        // folders.
        ASSERT_TRUE(m_roots.isValid());
        QDir().mkpath(programFolder());
        // Each test starts at 10:00 on 6 May 2024; the intervals and status texts expected below
        // are worked out from that.
        setNow(10, 0);
        // Collects links instead of handing them to the desktop. Returning true reports the link
        // as opened.
        win::SetUrlOpener([this](const QUrl& url) {
            m_opened << url.toString(QUrl::FullyEncoded);
            return true;
        });
    }
    // The opener captures this, so it has to be removed before the fixture is destroyed.
    void TearDown() override { win::SetUrlOpener({}); }

    QString programFolder() const { return m_roots.path(QStringLiteral("prog")); }
    static void setNow(int h, int m) { win::SetFakeNow(QDateTime(QDate(2024, 5, 6), QTime(h, m))); }

    // Builds a note as a program start with this one argument would. Stored settings and the clock
    // must be set before the call, because the note reads them while it starts; a question about a
    // past time also comes up in here.
    std::unique_ptr<TPinnorF> start(const QString& argument, bool show = true)
    {
        auto note = std::make_unique<TPinnorF>(argument, programFolder());
        if (show)
            note->show();
        return note;
    }

    // Changes one stored option. It affects notes started afterwards, so it is called before
    // start().
    static void store(const char* name, int value)
    {
        win::Registry reg;
        ASSERT_TRUE(reg.openKey(kPNMRegistryKey, true));
        reg.writeInteger(QLatin1String(name), value);
        ASSERT_TRUE(reg.closeKey());
    }

    // The object names are a contract between the form and these tests: findChild returns null for
    // an unknown name, and most callers use the result at once.
    static QLineEdit* field(TPinnorF& n) { return n.findChild<QLineEdit*>(QStringLiteral("EAlarm")); }
    static QTextEdit* text(TPinnorF& n) { return n.findChild<QTextEdit*>(QStringLiteral("REText")); }
    static QTimer* timer(TPinnorF& n) { return n.findChild<QTimer*>(QStringLiteral("RemindTimer")); }
    static QString status(TPinnorF& n) { return n.findChild<QLabel*>(QStringLiteral("LNextAlarm"))->text(); }
    static QString tip(TPinnorF& n) { return n.findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon"))->toolTip(); }

    // Types into the alarm field and presses Set.
    static void set(TPinnorF& n, const QString& entry)
    {
        // setText alone evaluates nothing; the entry is read when the Set slot runs, which is
        // called here directly instead of clicking the button.
        field(n)->setText(entry);
        n.SBSetClick();
    }

    // Finds an item by its exact caption, including "&" and dots, and returns hidden items too, so
    // that their visibility can be checked. Null means that no item has the caption.
    static QAction* menuItem(TPinnorF& n, const QString& caption)
    {
        for (QAction* a : n.findChild<QMenu*>(QStringLiteral("pmMain"))->actions()) {
            if (a->text() == caption)
                return a;
        }
        return nullptr;
    }

    // Opens the note text's context menu (it is no modal window) and closes it.
    static void openContextMenu(TPinnorF& n)
    {
        // Emitting the signal takes the place of a right click and lets the note update its menu
        // items. Hiding the menu leaves their states as they are, so they can be read afterwards.
        emit text(n)->customContextMenuRequested(QPoint(5, 5));
        n.findChild<QMenu*>(QStringLiteral("pmMain"))->hide();
    }

    TestRoots m_roots;
    TestDialogs m_dialogs;
    QStringList m_opened;
};

} // namespace

TEST_F(PinnorFormTest, NoteWithoutStoredSettings)
{
    // The argument is a block of "name=value;" pairs between "<#" and "#>", followed by the note
    // text, in which a carriage return separates lines.
    auto note = start(QStringLiteral("<#PTitle=Einkauf;#>Milch\rBrot"));
    EXPECT_EQ(note->findChild<QLabel*>(QStringLiteral("LTitle"))->text(), QStringLiteral(" Einkauf:"));
    EXPECT_EQ(note->windowTitle(), QStringLiteral(" Einkauf"));
    EXPECT_EQ(text(*note)->toPlainText(), QStringLiteral("Milch\nBrot"));
    EXPECT_FALSE(text(*note)->isReadOnly());
    EXPECT_EQ(note->size(), QSize(300, 225));
    EXPECT_TRUE(note->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(note->windowFlags() & Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Position 7 is the middle of the right column; the offset of the screen is added because
    // GridPosition counts from its top left corner.
    EXPECT_EQ(note->pos(), screen.topLeft() + *TPinnorF::GridPosition(7, {300, 225}, screen.size()));
    EXPECT_EQ(text(*note)->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(text(*note)->document()->defaultFont().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(text(*note)->document()->defaultFont().pointSize(), 10);
    // The stored timer default is armed at start.
    EXPECT_EQ(field(*note)->text(), QStringLiteral("30 min"));
    ASSERT_TRUE(timer(*note)->isActive());
    EXPECT_EQ(timer(*note)->interval(), 30 * kMinute);
    EXPECT_EQ(status(*note), QStringLiteral(" Nächster Alarm:  06.05.2024 - 10:30:00"));
    EXPECT_EQ(tip(*note), QStringLiteral("Einkauf  Alarm: 06.05.2024 - 10:30:00"));

    note->AppDeactivate();
    // An inactive note takes the stored alpha of 70 out of 255, about 0.27, and an active one is
    // opaque. The tolerance of 0.01 covers rounding to whole alpha steps, which are about 0.004
    // each.
    EXPECT_NEAR(note->windowOpacity(), 70 / 255.0, 0.01);
    note->AppActivate();
    EXPECT_EQ(note->windowOpacity(), 1.0);
}

TEST_F(PinnorFormTest, ANoteStartedBesideAnotherStandsOffsetFromIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint zelle = screen.topLeft() + *TPinnorF::GridPosition(7, {300, 225}, screen.size());
    // The three notes must stay alive together, because the offset depends on which notes are
    // still there.
    auto erste = start(QStringLiteral("eins"));
    auto zweite = start(QStringLiteral("zwei"));
    auto dritte = start(QStringLiteral("drei"));
    EXPECT_EQ(erste->pos(), zelle);
    // At the right edge the cascade runs to the left and down.
    EXPECT_EQ(zweite->pos(), zelle + QPoint(-24, 24));
    EXPECT_EQ(dritte->pos(), zelle + QPoint(-48, 48));
    // A closed note gives its place to the next one.
    zweite.reset();
    auto vierte = start(QStringLiteral("vier"));
    // The fourth note takes the freed second place, one step of 24 pixels from the cell, and not a
    // fourth place further along.
    EXPECT_EQ(vierte->pos(), zelle + QPoint(-24, 24));

    // Near an edge the cascade stays on the screen.
    const QPoint unten = TPinnorF::Kaskade({5, 600 - 225 - 35}, 2, 3, {300, 225}, {800, 600});
    // From the bottom left cell the cascade runs right and up: three steps of 24 pixels turn (5,
    // 340) into (77, 268).
    EXPECT_EQ(unten, QPoint(5 + 72, 600 - 225 - 35 - 72));
    // Forty steps would reach 960 pixels each way; the result is held at the last place where the
    // whole note fits, 800 - 300 = 500 and 600 - 225 = 375.
    EXPECT_EQ(TPinnorF::Kaskade({0, 0}, 0, 40, {300, 225}, {800, 600}), QPoint(500, 375));
}

TEST_F(PinnorFormTest, StartVariants)
{
    // Written before the first note is built. The setting stays off for the first two cases and is
    // switched on again for the others.
    store("TimerStart", 0);
    {
        SCOPED_TRACE("timer start off: no alarm");
        auto note = start(QStringLiteral("<#PTitle=A;#>x"));
        EXPECT_FALSE(timer(*note)->isActive());
        EXPECT_EQ(status(*note), QStringLiteral(" Nächster Alarm:  Nicht gesetzt"));
    }
    {
        SCOPED_TRACE("timer start off: an absolute time of the block is still armed");
        auto note = start(QStringLiteral("<#PTimer=14:30+15;#>"));
        ASSERT_TRUE(timer(*note)->isActive());
        // From 10:00 to 14:30 is 4.5 hours, or 270 minutes; the 15 minutes are not the first
        // interval.
        EXPECT_EQ(timer(*note)->interval(), 270 * kMinute);
        note->RemindTimerTimer(); // without repeat afterwards
        EXPECT_FALSE(timer(*note)->isActive());
    }
    store("TimerStart", 1);
    {
        SCOPED_TRACE("not at the start of the argument: empty note named Pinnovista");
        // The block counts only at the very start of the argument. With an "x" before it, neither
        // the title nor the text after the block is taken over.
        auto note = start(QStringLiteral("x<#PTitle=A;#>Text"));
        EXPECT_EQ(note->windowTitle(), QStringLiteral(" Pinnovista"));
        EXPECT_TRUE(text(*note)->toPlainText().isEmpty());
    }
    {
        SCOPED_TRACE("repeat moved past now at start");
        setNow(9, 10);
        // At 09:10 the repeats of 08:00 passed are 08:30 and 09:00, so the next is 09:30, 20
        // minutes away. After that tick the plain repeat of 30 minutes applies.
        auto note = start(QStringLiteral("<#PTimer=08:00+30;PSetTimer=J;#>"));
        EXPECT_EQ(field(*note)->text(), QStringLiteral("08:00+30 min"));
        EXPECT_EQ(timer(*note)->interval(), 20 * kMinute);
        setNow(9, 30);
        note->RemindTimerTimer();
        EXPECT_EQ(timer(*note)->interval(), 30 * kMinute);
    }
    {
        SCOPED_TRACE("PSetTimer=N: no alarm");
        auto note = start(QStringLiteral("<#PTimer=45;PSetTimer=N;#>"));
        EXPECT_FALSE(timer(*note)->isActive());
        // The field still shows the time from the block, so the user can arm it with Set.
        EXPECT_EQ(field(*note)->text(), QStringLiteral("45 min"));
    }
    {
        SCOPED_TRACE("past time at start, the question cancelled: no alarm");
        setNow(15, 0);
        // Queued before start(), since the question comes up while the note is starting.
        m_dialogs.answer(ui::mrCancel);
        auto note = start(QStringLiteral("<#PTimer=14:30;PSetTimer=J;#>"));
        EXPECT_FALSE(timer(*note)->isActive());
        ASSERT_EQ(m_dialogs.asked().size(), 1u);
        EXPECT_TRUE(m_dialogs.asked()[0].text.startsWith(QStringLiteral("Die eingetragene Alarmzeit (14:30)")));
    }
    {
        SCOPED_TRACE("a 100-character title gives a tray tip of 127");
        auto note = start(QStringLiteral("<#PTitle=") + QString(100, QLatin1Char('t')) + QStringLiteral(";#>"));
        // Only an armed alarm reaches the limit: title, label and date would make 130 characters,
        // while "Nicht gesetzt" makes just 123.
        EXPECT_EQ(tip(*note).size(), 127);
    }
}

TEST_F(PinnorFormTest, ReadOnlyNoteAndFontSizeOfTheBlock)
{
    auto note = start(QStringLiteral("<#PTitle=Termin-Reminder;PReadOnly=True;PFontSize=14;#>Zahnarzt"));
    EXPECT_TRUE(text(*note)->isReadOnly());
    EXPECT_EQ(text(*note)->document()->defaultFont().pointSize(), 14);
    // The size from the block applies to the shown text, not to the options, which would otherwise
    // be stored on close and change later notes.
    EXPECT_EQ(PNMOptionen.NoteFont.size, 10);

    // The clipboard is shared with other tests, so it is emptied to give a known state. Paste and
    // copy are expected to be disabled here, with nothing to paste, nothing selected and a
    // read-only text.
    QGuiApplication::clipboard()->clear();
    openContextMenu(*note);
    EXPECT_TRUE(menuItem(*note, QStringLiteral("Textfeld bearbeiten"))->isVisible());
    EXPECT_FALSE(menuItem(*note, QStringLiteral("Einfügen"))->isEnabled());
    EXPECT_FALSE(menuItem(*note, QStringLiteral("Kopieren"))->isEnabled());
    EXPECT_TRUE(menuItem(*note, QStringLiteral("Alles markieren"))->isEnabled());
    EXPECT_TRUE(menuItem(*note, QStringLiteral("Timer deaktivieren"))->isEnabled());

    // Now all three conditions are reversed: the text is editable, the clipboard is filled and
    // there is a selection. The item that unlocks the text disappears, as it has done its work.
    note->EditTextClick();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    text(*note)->selectAll();
    openContextMenu(*note);
    EXPECT_FALSE(menuItem(*note, QStringLiteral("Textfeld bearbeiten"))->isVisible());
    EXPECT_TRUE(menuItem(*note, QStringLiteral("Einfügen"))->isEnabled());
    EXPECT_TRUE(menuItem(*note, QStringLiteral("Kopieren"))->isEnabled());

    // The block's size is for this note only: the stored size stays.
    note->close();
    win::Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(kPNMRegistryKey));
    EXPECT_EQ(reg.readInteger(QStringLiteral("FontSize")), 10);
}

TEST_F(PinnorFormTest, HiddenStartLivesInTheTrayAndStillAlarms)
{
    // PShow=0 asks for a hidden start. The note is shown first and is hidden by the launch timer
    // shortly afterwards.
    auto note = start(QStringLiteral("<#PTimer=5;PSetTimer=J;PShow=0;#>"));
    QTimer* launch = note->findChild<QTimer*>(QStringLiteral("LaunchTimer"));
    ASSERT_TRUE(launch->isActive());
    EXPECT_EQ(launch->interval(), 30);
    // Called directly instead of waiting 30 ms. It also sets PShow back to 1, so that the next
    // show is not followed by another hiding.
    note->LaunchTimerTimer();
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(Launch.PShow, 1);
    // The alarm brings the hidden note back and, as a relative one, arms itself again for 5
    // minutes.
    note->RemindTimerTimer();
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(launch->isActive()); // shown again, it stays
    EXPECT_EQ(timer(*note)->interval(), 5 * kMinute);
}

TEST_F(PinnorFormTest, AlarmFieldAndSetButton)
{
    // One note runs through all the cases below, so the timer, field and pending time left by one
    // case are the starting state of the next. Their order matters.
    auto note = start(QString());
    {
        SCOPED_TRACE("45 repeats until deactivated");
        set(*note, QStringLiteral("45"));
        EXPECT_EQ(field(*note)->text(), QStringLiteral("45 min"));
        EXPECT_EQ(timer(*note)->interval(), 45 * kMinute);
        EXPECT_EQ(note->findChild<QToolButton*>(QStringLiteral("SBSet"))->toolTip(),
                  QStringLiteral("Timer ist aktiviert / Timer neu setzen"));
        // The clock has to move before the tick, because the next alarm is counted from the
        // current time: 10:45 plus 45 minutes gives 11:30.
        setNow(10, 45);
        note->RemindTimerTimer();
        EXPECT_EQ(timer(*note)->interval(), 45 * kMinute);
        EXPECT_EQ(status(*note), QStringLiteral(" Nächster Alarm:  06.05.2024 - 11:30:00"));
        note->TimerDeaktivierenClick();
        EXPECT_FALSE(timer(*note)->isActive());
        EXPECT_EQ(status(*note), QStringLiteral(" Nächster Alarm:  Nicht gesetzt"));
        EXPECT_EQ(note->findChild<QToolButton*>(QStringLiteral("SBSet"))->text(), QStringLiteral("Set"));
    }
    {
        SCOPED_TRACE("14:30 fires once");
        setNow(10, 0);
        set(*note, QStringLiteral("14:30"));
        EXPECT_EQ(timer(*note)->interval(), 270 * kMinute);
        setNow(14, 30);
        // An absolute time without a repeat is used up when it is armed, so the tick finds nothing
        // to arm again and the timer stays off.
        note->RemindTimerTimer();
        EXPECT_FALSE(timer(*note)->isActive());
        EXPECT_EQ(status(*note), QStringLiteral(" Nächster Alarm:  Nicht gesetzt"));
    }
    {
        SCOPED_TRACE("14:30+15 armed at 14:50 fires first at 15:00");
        setNow(14, 50);
        set(*note, QStringLiteral("14:30+15"));
        // At 14:50 the repeats of 14:30 have passed 14:45, so the first alarm is at 15:00, 10
        // minutes away. The tick at 15:00 then goes over to the full 15 minutes.
        EXPECT_EQ(timer(*note)->interval(), 10 * kMinute);
        EXPECT_EQ(field(*note)->text(), QStringLiteral("14:30+15 min"));
        setNow(15, 0);
        note->RemindTimerTimer();
        EXPECT_EQ(timer(*note)->interval(), 15 * kMinute);
    }
    {
        SCOPED_TRACE("a past time asks for tomorrow; Cancel keeps the running alarm");
        setNow(15, 0);
        set(*note, QStringLiteral("20"));
        // The answers are used in this order: Cancel for the first press of Set, Yes for the
        // second.
        m_dialogs.answer(ui::mrCancel).answer(ui::mrYes);
        set(*note, QStringLiteral("14:30"));
        // The 20-minute alarm armed just before keeps running after Cancel, and the field keeps
        // the refused entry, so Set can be pressed again.
        EXPECT_EQ(timer(*note)->interval(), 20 * kMinute);
        EXPECT_EQ(field(*note)->text(), QStringLiteral("14:30"));
        note->SBSetClick();
        // From 15:00 to 14:30 on the next day is a full day less half an hour, 1410 minutes.
        EXPECT_EQ(timer(*note)->interval(), (24 * 60 - 30) * kMinute);
        EXPECT_EQ(status(*note), QStringLiteral(" Nächster Alarm:  07.05.2024 - 14:30:00"));
    }
    {
        SCOPED_TRACE("an impossible time shows the error box");
        // Drops the questions logged by the cases before, so that the count of one below covers
        // this case only.
        m_dialogs.clearAsked();
        m_dialogs.answer(ui::mrOk);
        set(*note, QStringLiteral("25:00"));
        ASSERT_EQ(m_dialogs.asked().size(), 1u);
        EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("Die Eingabe \"25:00\" kann nicht verarbeitet werden."));
        EXPECT_EQ(m_dialogs.asked()[0].title, QStringLiteral("Fehler"));
        EXPECT_FALSE(timer(*note)->isActive()); // not the day-long alarm armed before
        EXPECT_EQ(status(*note), QStringLiteral(" Nächster Alarm:  Nicht gesetzt"));
    }
    {
        SCOPED_TRACE("abc shows 30 min and arms nothing; Set again arms 30");
        note->TimerDeaktivierenClick();
        set(*note, QStringLiteral("abc"));
        EXPECT_EQ(field(*note)->text(), QStringLiteral("30 min"));
        EXPECT_FALSE(timer(*note)->isActive());
        EXPECT_EQ(status(*note), QStringLiteral(" Nächster Alarm:  Nicht gesetzt"));
        // The first Set only replaced the unreadable entry by "30 min". That text is valid, so a
        // second Set arms it.
        note->SBSetClick();
        EXPECT_EQ(timer(*note)->interval(), 30 * kMinute);
    }
    {
        SCOPED_TRACE("35791 arms, 35792 is refused with the timer off");
        set(*note, QStringLiteral("35791"));
        // 35791 minutes are 2147460000 ms, which still fits the int interval of a QTimer; another
        // minute would not.
        EXPECT_EQ(timer(*note)->interval(), 2147460000);
        m_dialogs.clearAsked();
        m_dialogs.answer(ui::mrOk);
        set(*note, QStringLiteral("35792"));
        EXPECT_FALSE(timer(*note)->isActive());
        ASSERT_EQ(m_dialogs.asked().size(), 1u);
        EXPECT_TRUE(m_dialogs.asked()[0].text.startsWith(QStringLiteral("Die eingestellte Alarmzeit kann nicht verwendet werden.")));
        EXPECT_EQ(status(*note), QStringLiteral(" Nächster Alarm:  Nicht gesetzt"));
    }
    {
        SCOPED_TRACE("Enter only evaluates; a relative entry drops the pending time");
        setNow(10, 0);
        // At 10:00 this leaves a pending time of 14:00 without arming it. Had it survived the next
        // entry, the interval would be 240 minutes instead of 45.
        field(*note)->setText(QStringLiteral("14:00"));
        note->AlarmFieldEnter();
        EXPECT_FALSE(timer(*note)->isActive());
        set(*note, QStringLiteral("45"));
        EXPECT_EQ(timer(*note)->interval(), 45 * kMinute);
    }
    {
        SCOPED_TRACE("the time menu leaves 09:30+; Enter arms nothing, Set arms 09:30 without repeat");
        note->TimerDeaktivierenClick();
        note->TimeMenuClick(QStringLiteral("09:30"));
        EXPECT_EQ(field(*note)->text(), QStringLiteral("09:30+"));
        // Enter reads the entry without the past-time rule, so no question comes up although 09:30
        // has passed; no answer is queued for one.
        note->AlarmFieldEnter();
        EXPECT_FALSE(timer(*note)->isActive());
        m_dialogs.answer(ui::mrYes); // 09:30 has passed at 10:00
        // Picks the time from the menu again, so that Set is tried with the trailing "+" in the
        // field.
        note->TimeMenuClick(QStringLiteral("09:30"));
        note->SBSetClick();
        // From 10:00 to 09:30 on the next day is 23.5 hours. A "+" without minutes after it means
        // no repeat, so AlarmMinuten ends at -1.
        EXPECT_EQ(timer(*note)->interval(), (23 * 60 + 30) * kMinute);
        EXPECT_EQ(AlarmMinuten, -1);
    }
    // An answer left over would mean that an expected question did not come up.
    EXPECT_TRUE(m_dialogs.allAnswersUsed());
}

TEST_F(PinnorFormTest, TimeMenuHoldsTheHalfHours)
{
    auto note = start(QString(), false);
    const QList<QAction*> items = note->findChild<QMenu*>(QStringLiteral("PMTime"))->actions();
    // The steps are not even: 07:00 is followed directly by 08:00, which makes 32 items instead of
    // the 33 half hours from 06:00 to 22:00.
    ASSERT_EQ(items.size(), 32);
    EXPECT_EQ(items[0]->text(), QStringLiteral("06:00"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("07:00"));
    EXPECT_EQ(items[3]->text(), QStringLiteral("08:00"));
    EXPECT_EQ(items[31]->text(), QStringLiteral("22:00"));
}

TEST_F(PinnorFormTest, HelpSaysThatNoHelpPagesAreInstalled)
{
    auto note = start(QString());
    const QString meldung = QStringLiteral("Keine Hilfeseiten installiert (") +
                            QDir::toNativeSeparators(QDir(programFolder()).absolutePath() + QStringLiteral("/PNMHelp.chm")) +
                            QLatin1Char(')');
    auto* knopf = note->findChild<QToolButton*>(QStringLiteral("SBHilfe"));
    ASSERT_TRUE(knopf);
    QAction* menue = menuItem(*note, QStringLiteral("&Hilfe..."));
    ASSERT_TRUE(menue);
    // One answer for each way to the help, the button and the menu item; both must show the same
    // message.
    m_dialogs.answer(ui::mrOk);
    m_dialogs.answer(ui::mrOk);
    knopf->click();
    menue->trigger();
    ASSERT_EQ(m_dialogs.asked().size(), 2u);
    for (const auto& frage : m_dialogs.asked())
        EXPECT_EQ(frage.text, meldung);
    // The missing help file is reported only in the box; no link is opened in its place.
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(PinnorFormTest, FileOfTheBlockIsShownAtEveryShowButNeverOverTypedText)
{
    QTextDocument source;
    // A bold word shows that the format survives the way through the RTF file, not just the text.
    QTextCursor c(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Wichtig"), bold);
    const QString rtf = m_roots.path(QStringLiteral("docs/Notiz.rtf"));
    WriteTestFile(rtf, ui::WriteRtf(source));

    auto note = start(QStringLiteral("<#POpenFile=") + rtf + QStringLiteral(";#>Zusatz"));
    // Text after the block does not replace the file: it is added below it, under a heading that
    // marks it as passed in.
    EXPECT_EQ(text(*note)->toPlainText(), QStringLiteral("Wichtig\n\n\nÜbergebener Textparameter:\nZusatz"));
    EXPECT_EQ(text(*note)->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);

    // The file changed meanwhile: a new show shows it.
    source.setPlainText(QStringLiteral("Neu"));
    WriteTestFile(rtf, ui::WriteRtf(source));
    // The file is read again at a show, so the note has to be hidden first for ShowNote to count
    // as a new one.
    note->hide();
    note->ShowNote();
    EXPECT_TRUE(text(*note)->toPlainText().startsWith(QStringLiteral("Neu\n")));

    // Typed text is not replaced by the next show.
    text(*note)->moveCursor(QTextCursor::End);
    // Inserting at the cursor counts as typing, and from then on the next show must leave the text
    // alone. Otherwise a hidden and reshown note would lose what the user wrote.
    text(*note)->insertPlainText(QStringLiteral(" getippt"));
    note->hide();
    note->ShowNote();
    EXPECT_TRUE(text(*note)->toPlainText().endsWith(QStringLiteral(" getippt")));

    const QString missing = m_roots.path(QStringLiteral("fehlt.txt"));
    auto other = start(QStringLiteral("<#POpenFile=") + missing + QStringLiteral(";#>"));
    // A missing file is reported in the note text itself, without a dialog.
    EXPECT_EQ(text(*other)->toPlainText(),
              QStringLiteral("Die Datei  \"") + missing
                  + QStringLiteral("\"  existiert nicht. Der Inhalt kann nicht angezeigt werden.\n"
                                   "Überprüfen Sie bitte den übergebenen Dateinamen."));

    // A file name as the argument; Windows-1252 and UTF-8 text both read.
    const QString ansi = m_roots.path(QStringLiteral("docs/ANSI.TXT"));
    // The umlaut bytes written here are not valid UTF-8, so the reader must take them as
    // Windows-1252. CR LF has to come out as a single line break.
    WriteTestFile(ansi, win::ToCp1252(QStringLiteral("Grüße\r\nZeile 2")));
    EXPECT_EQ(text(*start(ansi))->toPlainText(), QStringLiteral("Grüße\nZeile 2"));
    const QString utf8 = m_roots.path(QStringLiteral("docs/utf8.txt"));
    // Omega does not exist in Windows-1252, so the text is right only when it is read as UTF-8.
    // There is no byte order mark to help.
    WriteTestFile(utf8, QStringLiteral("Grüße Ω").toUtf8());
    EXPECT_EQ(text(*start(utf8))->toPlainText(), QStringLiteral("Grüße Ω"));
}

TEST_F(PinnorFormTest, AHugeFileOfTheBlockIsRefused)
{
    const QString gross = m_roots.path(QStringLiteral("docs/gross.txt"));
    QFile f(gross);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One megabyte over the limit of 16, so the note has to refuse the file by its size. Growing
    // the file with resize avoids writing any content.
    ASSERT_TRUE(f.resize(17 * 1024 * 1024)); // sparse: costs no disk
    f.close();
    m_dialogs.answer(ui::mrOk);
    auto note = start(QStringLiteral("<#POpenFile=") + gross + QStringLiteral(";#>"));
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_TRUE(m_dialogs.asked()[0].text.endsWith(
        QStringLiteral("konnte nicht geöffnet werden.\rDie Datei ist zu groß (17 MB); eine Notiz zeigt Dateien bis 16 MB.")))
        << m_dialogs.asked()[0].text.toStdString();
    // Nothing of the refused file is shown, not even a first part.
    EXPECT_TRUE(text(*note)->toPlainText().isEmpty());
}

TEST_F(PinnorFormTest, SaveAndOpenText)
{
    auto note = start(QStringLiteral("Grüße\rzweite Zeile"));
    const QString base = m_roots.path(QStringLiteral("docs/Notiz"));
    // The target folder must exist: saving does not create it, as the last case shows.
    QDir().mkpath(m_roots.path(QStringLiteral("docs")));

    // Plain text: Windows-1252 with CR LF, the extension added.
    m_dialogs.answerText(base);
    note->SaveTextClick();
    // The name was given without an extension; saving as text adds ".txt" and writes the line
    // break as CR LF.
    EXPECT_EQ(ReadTestFile(base + QStringLiteral(".txt")), win::ToCp1252(QStringLiteral("Grüße\r\nzweite Zeile")));

    // An existing file is replaced only after Yes.
    m_dialogs.answerText(base + QStringLiteral(".txt")).answer(ui::mrCancel);
    // Different text, so an overwrite despite Cancel would show up in the file read below.
    text(*note)->setPlainText(QStringLiteral("anders"));
    note->SaveTextClick();
    // The question shows the path in upper case, umlauts included, and with the separators of the
    // platform.
    EXPECT_EQ(m_dialogs.asked().back().text, QStringLiteral("Soll die existierende Datei ")
                  + UpperCaseUmlaut(QDir::toNativeSeparators(base + QStringLiteral(".txt"))) + QStringLiteral(" ersetzt werden?"));
    EXPECT_EQ(ReadTestFile(base + QStringLiteral(".txt")), win::ToCp1252(QStringLiteral("Grüße\r\nzweite Zeile")));

    // Characters Windows-1252 lacks are kept (UTF-8 with a BOM) and read back.
    text(*note)->setPlainText(QStringLiteral("Ωμέγα"));
    m_dialogs.answerText(base + QStringLiteral(".txt")).answer(ui::mrYes);
    note->SaveTextClick();
    m_dialogs.answerText(base + QStringLiteral(".txt"));
    // Emptied before opening, so that the Greek text can only come from the file.
    text(*note)->clear();
    note->OpenClick();
    EXPECT_EQ(text(*note)->toPlainText(), QStringLiteral("Ωμέγα"));

    // Rich text with its formats.
    text(*note)->clear();
    QTextCharFormat italic;
    italic.setFontItalic(true);
    text(*note)->textCursor().insertText(QStringLiteral("schräg"), italic);
    m_dialogs.answerText(base + QStringLiteral(".rtf"));
    note->SaveRtfClick();
    // Looks at the content rather than the extension: the file must really be RTF and not plain
    // text under that name.
    EXPECT_TRUE(ui::IsRtf(ReadTestFile(base + QStringLiteral(".rtf"))));
    text(*note)->clear();
    m_dialogs.answerText(base + QStringLiteral(".rtf"));
    note->OpenClick();
    EXPECT_EQ(text(*note)->toPlainText(), QStringLiteral("schräg"));
    EXPECT_TRUE(text(*note)->document()->begin().begin().fragment().charFormat().fontItalic());

    // A folder that does not exist: the user hears of it.
    m_dialogs.clearAsked();
    // The first answer is the file name, the second closes the error box that follows.
    m_dialogs.answerText(m_roots.path(QStringLiteral("fehlt/Notiz.txt"))).answer(ui::mrOk);
    note->SaveTextClick();
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_TRUE(m_dialogs.asked().back().text.contains(QStringLiteral("konnte nicht gespeichert werden")));
    EXPECT_TRUE(m_dialogs.allAnswersUsed());
}

TEST_F(PinnorFormTest, MailLinkEncodesEveryPart)
{
    // Each part of the text is percent-encoded so that it cannot end the body or start a new
    // field: "&" becomes %26, "%" itself %25, and a line break %0D%0A. Umlauts become their UTF-8
    // bytes, as in %C3%BC for "ü".
    EXPECT_EQ(TPinnorF::MailLink(QStringLiteral("Grüße & Co?\nx=1 #2 %")),
              QStringLiteral("MailTo:?Subject=&Body=Gr%C3%BC%C3%9Fe%20%26%20Co%3F%0D%0Ax%3D1%20%232%20%25"));

    auto note = start(QStringLiteral("Hallo Welt"));
    note->MailClick();
    ASSERT_EQ(m_opened.size(), 1);
    // QUrl writes the scheme in lower case, which is why "MailTo" arrives here as "mailto".
    EXPECT_EQ(m_opened[0], QStringLiteral("mailto:?Subject=&Body=Hallo%20Welt"));

    // No text: asked first; Cancel opens nothing.
    m_opened.clear();
    text(*note)->clear();
    // Cancel belongs to the first click and Yes to the second, which then opens a mail with an
    // empty body.
    m_dialogs.answer(ui::mrCancel).answer(ui::mrYes);
    note->MailClick();
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_dialogs.asked().back().text.startsWith(QStringLiteral("Es ist kein Text zum Versenden eingetragen.")));
    note->MailClick();
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("mailto:?Subject=&Body=")});
}

TEST_F(PinnorFormTest, OptionsDialog)
{
    auto note = start(QString());
    {
        SCOPED_TRACE("OK takes the values and writes them");
        // The handler is registered for the dialog's object name and works the widgets while
        // OptionenClick waits for the dialog to close. It has to close the dialog itself.
        m_dialogs.onModal(QStringLiteral("TPNMOptionF"), [](QDialog& d) {
            d.findChild<QSpinBox*>(QStringLiteral("SPEWidth"))->setValue(500);
            d.findChild<QSpinBox*>(QStringLiteral("SPEAlpha"))->setValue(128);
            d.findChild<QRadioButton*>(QStringLiteral("RBPosition4"))->setChecked(true);
            d.findChild<QPushButton*>(QStringLiteral("BBOk"))->click();
        });
        note->OptionenClick();
        EXPECT_EQ(PNMOptionen.StartWidth, 500);
        EXPECT_EQ(PNMOptionen.AlphaBlend, 128);
        EXPECT_EQ(PNMOptionen.Position, 4);
        win::Registry reg;
        ASSERT_TRUE(reg.openKeyReadOnly(kPNMRegistryKey));
        // Read from the registry, not from the global, to show that OK stores the values at once
        // instead of at close.
        EXPECT_EQ(reg.readInteger(QStringLiteral("StartWidth")), 500);
    }
    {
        SCOPED_TRACE("Abbrechen changes nothing");
        m_dialogs.onModal(QStringLiteral("TPNMOptionF"), [](QDialog& d) {
            d.findChild<QSpinBox*>(QStringLiteral("SPEWidth"))->setValue(600);
            d.findChild<QPushButton*>(QStringLiteral("BBCancel"))->click();
        });
        note->OptionenClick();
        // Still the 500 from the case before; the 600 typed into the dialog is dropped.
        EXPECT_EQ(PNMOptionen.StartWidth, 500);
    }
    {
        SCOPED_TRACE("a sound file without its use is questioned");
        // Cancel here answers the question about the sound file, not the options dialog, which
        // stays open behind it.
        m_dialogs.answer(ui::mrCancel);
        m_dialogs.onModal(QStringLiteral("TPNMOptionF"), [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EWaveFile"))->setText(QStringLiteral("/tmp/ding.wav"));
            d.findChild<QPushButton*>(QStringLiteral("BBOk"))->click();
            EXPECT_EQ(d.result(), 0); // still open after Cancel
            // OK did not close the dialog, so the handler has to, or OptionenClick would not
            // return.
            d.reject();
        });
        note->OptionenClick();
        EXPECT_TRUE(PNMOptionen.WaveFile.isEmpty());
        const auto& asked = m_dialogs.asked();
        // The log was not cleared before, so the text is searched for instead of expected at a
        // fixed place.
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const ui::Asked& a) {
            return a.text == QStringLiteral("Es ist eine Sounddatei ausgewählt, die Verwendung jedoch nicht gesetzt.");
        }));
    }
    {
        SCOPED_TRACE("Standardschriftart and OK show Tahoma 10 at once");
        // A font that differs from the standard in name, size and weight, so that each of the
        // three checks below can fail.
        PNMOptionen.NoteFont = {QStringLiteral("Courier New"), 16, FontStyle::Bold, 0};
        ActiveNoteFont = PNMOptionen.NoteFont;
        note->ApplyNoteFont();
        m_dialogs.onModal(QStringLiteral("TPNMOptionF"), [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("BBFontStd"))->click();
            d.findChild<QPushButton*>(QStringLiteral("BBOk"))->click();
        });
        note->OptionenClick();
        const QFont shown = text(*note)->document()->defaultFont();
        EXPECT_EQ(shown.family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(shown.pointSize(), 10);
        EXPECT_FALSE(shown.bold());
    }
    {
        SCOPED_TRACE("a font chosen, then Abbrechen: shown at the next show, stored at close");
        // The font dialog opens from within the options dialog, so both handlers are registered
        // before the outer one is opened.
        m_dialogs.onModal(QStringLiteral("FontDialog"), [](QDialog& d) {
            d.findChild<QSpinBox*>(QStringLiteral("SPEFontSize"))->setValue(18);
            d.accept();
        });
        m_dialogs.onModal(QStringLiteral("TPNMOptionF"), [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("BBFont"))->click();
            d.reject();
        });
        note->OptionenClick();
        // The chosen font is kept although the options were left with Abbrechen, but the text on
        // screen does not change yet.
        EXPECT_EQ(text(*note)->document()->defaultFont().pointSize(), 10);
        note->hide();
        note->ShowNote();
        EXPECT_EQ(text(*note)->document()->defaultFont().pointSize(), 18);
        note->close();
        // Reading the options again replaces the global, so the 18 must have been stored when the
        // note closed.
        ReadPNMSettings();
        EXPECT_EQ(PNMOptionen.NoteFont.size, 18);
    }
}

TEST_F(PinnorFormTest, FontFromTheMenuWritesTheIniFile)
{
    auto note = start(QString());
    m_dialogs.onModal(QStringLiteral("FontDialog"), [](QDialog& d) {
        d.findChild<QSpinBox*>(QStringLiteral("SPEFontSize"))->setValue(12);
        d.findChild<QCheckBox*>(QStringLiteral("CBItalic"))->setChecked(true);
        d.accept();
    });
    note->FontClick();
    EXPECT_EQ(text(*note)->document()->defaultFont().pointSize(), 12);
    EXPECT_TRUE(text(*note)->document()->defaultFont().italic());
    // The font menu writes the ini file in the program folder at once; the note is still open
    // here. The whole options section goes with it, not just the font.
    win::IniFile ini(QDir(programFolder()).filePath(QStringLiteral("Pinnomat.ini")));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("OPTIONEN")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("RICHEDIT"), QStringLiteral("Size"), 0), 12);
    // 4 is the flag for italic alone.
    EXPECT_EQ(ini.readInteger(QStringLiteral("RICHEDIT"), QStringLiteral("Style"), 0), 4);

    m_dialogs.onModal(QStringLiteral("TInfoF"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Info..."));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LVersion"))->text(), QStringLiteral("Version   1.0.4"));
        d.accept();
    });
    note->InfoClick();
}

TEST(PinnorForm, GridPositions)
{
    const QSize note(300, 225);
    const QSize screen(1920, 1081);
    // The column is position / 3 and the row is the remainder. With a margin of 5, the right
    // column starts at 1920 - 300 - 5 = 1615; the bottom row leaves 35 pixels, 1081 - 225 - 35 =
    // 821. The middle column is (1920 - 300) / 2 = 810.
    const struct { int position; QPoint at; } cases[] = {
        {0, {5, 5}}, {1, {5, 428}}, {2, {5, 821}},
        {3, {810, 5}}, {4, {810, 428}}, {5, {810, 821}},
        {6, {1615, 5}}, {7, {1615, 428}}, {8, {1615, 821}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(TPinnorF::GridPosition(c.position, note, screen), c.at);
    }
    // (1081 - 225) / 2 = 428 exactly; (1080 - 225) / 2 = 427.5 goes to the even 428.
    EXPECT_EQ(TPinnorF::GridPosition(7, note, {1920, 1080})->y(), 428);
    EXPECT_EQ(TPinnorF::GridPosition(7, note, {1920, 1082})->y(), 428); // 428.5 -> 428
    // 8 is the last cell. Beyond it there is no position, which the caller has to check before
    // using the result.
    EXPECT_FALSE(TPinnorF::GridPosition(9, note, screen).has_value());
}

TEST_F(PinnorFormTest, ClosingAChangedNoteOffersToSaveIt)
{
    {
        SCOPED_TRACE("an untouched note closes without a question");
        // Text from the argument does not count as a change; only editing makes the note ask.
        auto note = start(QStringLiteral("Termin um 10 Uhr"));
        EXPECT_TRUE(note->close());
    }
    {
        SCOPED_TRACE("typed text: No closes all the same, Yes asks where to save");
        auto note = start(QString());
        text(*note)->insertPlainText(QStringLiteral("Milch kaufen"));
        m_dialogs.answer(ui::mrNo);
        EXPECT_TRUE(note->close());
        ASSERT_EQ(m_dialogs.asked().size(), 1u);
        EXPECT_TRUE(m_dialogs.asked()[0].text.startsWith(QStringLiteral("Der Text dieser Notiz wurde geändert")));
        // There is no Cancel button: the question decides about saving, not about closing.
        EXPECT_EQ(m_dialogs.asked()[0].buttons, unsigned(ui::BtnYes | ui::BtnNo));

        auto second = start(QString());
        text(*second)->insertPlainText(QStringLiteral("Brot"));
        const QString ziel = m_roots.path(QStringLiteral("Notiz"));
        // A note without a file of its own needs a target, so a file name is asked for after Yes.
        // The name has no extension, and ".rtf" is added.
        m_dialogs.answer(ui::mrYes).answerText(ziel);
        EXPECT_TRUE(second->close());
        EXPECT_TRUE(ui::IsRtf(ReadTestFile(ziel + QStringLiteral(".rtf"))));
    }
    {
        SCOPED_TRACE("the note's own text file is written back");
        const QString datei = m_roots.path(QStringLiteral("Liste.txt"));
        WriteTestFile(datei, "Eier");
        auto note = start(datei);
        // Puts the cursor behind the loaded text, so that the insertion extends the list.
        text(*note)->moveCursor(QTextCursor::End);
        text(*note)->insertPlainText(QStringLiteral(", Mehl"));
        // Only Yes is queued and no file name: the note knows its file and writes back to it, as
        // plain text and not as RTF.
        m_dialogs.answer(ui::mrYes);
        EXPECT_TRUE(note->close());
        EXPECT_EQ(ReadTestFile(datei), QByteArray("Eier, Mehl"));
    }
    EXPECT_TRUE(m_dialogs.allAnswersUsed());
}
