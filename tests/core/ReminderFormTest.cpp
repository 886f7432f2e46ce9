/*
 * Appointment popups come up when TTReminderTimer is called by hand after the appointments are
 * entered and the clock is set, and the tests then find the open windows among the application's
 * widgets. Event popups take another path: ShowEreignisReminder puts its window into the global
 * ReminderF and sets ReminderFOpen. Those globals outlive a test, so the fixture closes the window
 * and clears the flag. Where a test goes on after closing a window, it flushes the deferred
 * deletes first.
 */
#include "core/ReminderForm.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "core/Globals.h"
#include "platform/win/Sound.h"
#include "tests/core/TerminTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

// Visible windows count, so a popup that is closed but not yet deleted is left out.
// QApplication::allWidgets() promises no order, so callers must tell popups apart by MessageNr and
// not by position.
QList<TReminderF*> OpenPopups()
{
    QList<TReminderF*> result;
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* form = qobject_cast<TReminderF*>(w); form && form->isVisible())
            result << form;
    }
    return result;
}

// deleteLater() posts an event that waits for the event loop. The tests run none after a close, so
// the event is sent here; the null receiver covers every object.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ReminderFormTest : public TerminModulTest {
protected:
    void SetUp() override
    {
        TerminModulTest::SetUp();
        Optionen.UseTerminReminder = true;
        // With 0 here, the tests get the popup of a 14:00 appointment with the clock at 13:01.
        Optionen.TerminReminder = 0;
        // Has to follow the base SetUp, since m_modul is dereferenced.
        InstallTerminReminderPopups(*m_modul);
    }
    void TearDown() override
    {
        if (ReminderF)
            ReminderF->close();
        FlushDeletes();
        ReminderFOpen = false;
        TerminModulTest::TearDown();
    }
};

} // namespace

TEST_F(ReminderFormTest, AppointmentPopupSlidesInAndReleasesOnlyItsNumberOnClose)
{
    AddTermin(u"Zahnarzt"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));
    AddTermin(u"Friseur"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));
    SetNow(13, 1);
    m_modul->TTReminderTimer();

    QList<TReminderF*> popups = OpenPopups();
    ASSERT_EQ(popups.size(), 2);
    // The first appointment entered carries 2010, the second 2011.
    TReminderF* form = popups.front()->MessageNr == 2010 ? popups.front() : popups.back();
    EXPECT_TRUE(form->IsTerminReminder);
    EXPECT_EQ(form->TitleText(), u" Mirvelo-Terminerinnerung"_s);
    EXPECT_EQ(form->PanelColor(), 7397886);
    EXPECT_EQ(form->Text(), u"Von 14:00 - 15:00 Uhr steht folgender Termin an:  Zahnarzt\n"_s);

    // One pixel per tick until the designed height; the bottom edge stays
    // two pixels above the work area, the right edge four inside.
    EXPECT_EQ(form->SlideCounter(), 0);
    // The ticks are made by hand, so the test does not wait for a real timer.
    while (form->IsSliding())
        form->Timer1Timer();
    EXPECT_EQ(form->SlideCounter(), form->FullHeight());
    EXPECT_EQ(form->height(), form->FullHeight());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::bottom() is top + height - 1, so both sides add 1 to compare true edges. A work area
    // from 0 with height 1040 has its edge at 1040, and the popup must end at 1038.
    EXPECT_EQ(form->geometry().bottom() + 1, area.bottom() + 1 - 2);
    EXPECT_EQ(form->geometry().right() + 1, area.right() + 1 - 4);

    QTest::mouseClick(form->findChild<QToolButton*>(u"SPClose"_s), Qt::LeftButton);
    FlushDeletes();
    EXPECT_EQ(OpenPopups().size(), 1);
    ASSERT_EQ(m_modul->MessageNrListe.size(), 1);
    EXPECT_TRUE(m_modul->MessageNrListe.front().startsWith(u"2011="_s));
}

TEST_F(ReminderFormTest, PopupsGoWithTheModule)
{
    AddTermin(u"Zahnarzt"_s, QDate(2008, 3, 10), QTime(14, 0), QTime(15, 0));
    SetNow(13, 1);
    m_modul->TTReminderTimer();
    ASSERT_EQ(OpenPopups().size(), 1);
    m_modul.reset();
    // No FlushDeletes comes before this check: the popups must be out of sight as soon as the
    // module is destroyed.
    EXPECT_TRUE(OpenPopups().isEmpty());
}

TEST_F(ReminderFormTest, EventPopupIsShownOnceUntilClosed)
{
    QWidget owner;
    ShowEreignisReminder(&owner, u"Geburtstag von Anna."_s);
    ASSERT_TRUE(ReminderF);
    TReminderF* first = ReminderF;
    EXPECT_TRUE(ReminderFOpen);
    EXPECT_FALSE(first->IsTerminReminder);
    EXPECT_EQ(first->TitleText(), u" Mirvelo-Ereigniserinnerung"_s);
    EXPECT_EQ(first->PanelColor(), 12044031);

    // A second reminder while it is open shows the same window unchanged.
    ShowEreignisReminder(&owner, u"Neuer Text."_s);
    EXPECT_EQ(ReminderF, first);
    EXPECT_EQ(first->Text(), u"Geburtstag von Anna."_s);

    first->close();
    // From here on the window is reached through ReminderF again, because the flush can destroy
    // the object behind first.
    FlushDeletes();
    EXPECT_FALSE(ReminderFOpen);
    ShowEreignisReminder(&owner, u"Neuer Text."_s);
    EXPECT_EQ(ReminderF->Text(), u"Neuer Text."_s);
}

TEST_F(ReminderFormTest, TypingIntoTheTextBeepsAndChangesNothing)
{
    int beeps = 0;
    win::SetBeepHandler([&] { ++beeps; });
    QWidget owner;
    ShowEreignisReminder(&owner, u"Text"_s);
    auto* edit = ReminderF->findChild<QTextEdit*>(u"RichEdit1"_s);
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, u"ab"_s);
    win::SetBeepHandler(nullptr);
    // Two keys typed, two beeps: one for each refused key.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(ReminderF->Text(), u"Text"_s);
}
