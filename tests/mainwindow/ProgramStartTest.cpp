/*
 * Checks program start, the application-wide event filter and the splash window with real widgets
 * and synthetic events sent through QApplication. The wheel tests need a list that holds the
 * keyboard focus before the filter is installed on qApp, and they take the filter off again before
 * it goes out of scope.
 */
#include "mainwindow/ProgramStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>

#include "mainwindow/SplashForm.h"
#include "platform/ipc/WindowMessages.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the event loop between polls so that queued focus and window events can arrive. The
// condition is tested before the time, so one that already holds succeeds even with a timeout of
// 0.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// delta is in eighths of a degree, 120 for one notch. sendEvent delivers before it returns, so the
// caller can check the list at once.
void sendWheel(QWidget* target, int delta)
{
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

TEST(ProgramStart, DevelopmentEnvironmentAllowsSecondCopy)
{
    TestRoots roots;
    ipc::WindowClassListener running(QStringLiteral("TKR1F"));
    ipc::WindowClassListener ide(QStringLiteral("TAppBuilder"));
    ASSERT_TRUE(running.listen());
    ASSERT_TRUE(ide.listen());
    // Both window classes exist here, so false means that the second one outweighs the running
    // copy and the start goes on.
    EXPECT_FALSE(HandOverToRunningCopy());
}

// Shows the list and waits until it has the keyboard focus.
bool fokussiert(QListWidget& list)
{
    list.show();
    list.setFocus();
    QApplication::setActiveWindow(&list);
    return waitUntil([&] { return QApplication::focusWidget() == &list; }, 2000);
}

TEST(ProgramStart, WheelMovesOneRowPerNotch)
{
    QListWidget list;
    for (int i = 0; i < 50; ++i)
        list.addItem(QString::number(i));
    list.setCurrentRow(10);
    ASSERT_TRUE(fokussiert(list));

    AppMessage filter;
    qApp->installEventFilter(&filter);
    sendWheel(list.viewport(), -120); // towards the user
    EXPECT_EQ(list.currentRow(), 11);
    sendWheel(list.viewport(), 120); // away from the user
    sendWheel(list.viewport(), 120);
    EXPECT_EQ(list.currentRow(), 9);
    sendWheel(list.viewport(), 60); // half a notch waits for the other half
    EXPECT_EQ(list.currentRow(), 9);
    sendWheel(list.viewport(), 60);
    EXPECT_EQ(list.currentRow(), 8);
    qApp->removeEventFilter(&filter);
}

// A control whose key handler fails, as a grid over a damaged table does.
class WirftBeiTaste : public QListWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("database disk image is malformed"); }
};

TEST(ProgramStart, AFailingKeyHandlerUnderTheWheelIsReportedNotFatal)
{
    TestRoots roots;
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk);
    WirftBeiTaste list;
    list.addItem(QStringLiteral("a"));
    ASSERT_TRUE(fokussiert(list));

    AppMessage filter;
    qApp->installEventFilter(&filter);
    // The list throws only from its key handler, so the one dialog expected below also proves that
    // the wheel turn arrived there as a key.
    EXPECT_NO_THROW(sendWheel(list.viewport(), -120));
    qApp->removeEventFilter(&filter);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.asked().front().text.contains(QStringLiteral("database disk image is malformed")));
}

TEST(ProgramStart, SplashClosesOnShiftEscOnly)
{
    // QPointer turns null when the form is deleted, which tells a real close from a mere hide.
    QPointer<TSplashF> splash = new TSplashF;
    splash->show();
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(splash, &esc);
    EXPECT_TRUE(splash->isVisible());
    QKeyEvent shiftEsc(QEvent::KeyRelease, Qt::Key_Escape, Qt::ShiftModifier);
    QApplication::sendEvent(splash, &shiftEsc);
    // A deferred delete waits for an event loop, and none runs here, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}
