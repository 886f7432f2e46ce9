/*
 * Checks sending numbered messages to a listener that is found by its window class name, all
 * within one process. The listener answers from the event loop of the test's thread, so the
 * delivery test sends from a second thread while this one keeps processing events. The other tests
 * cover a class name already taken and a send that nobody receives.
 */
#include "platform/ipc/WindowMessages.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QThread>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// Sends from a second thread, since the send waits for the listener, which
// needs this thread's event loop to answer.
bool sendFromThread(const QString& cls, ipc::Message m)
{
    // Written by the second thread and read after wait() has returned, so a plain bool is enough.
    bool ok = false;
    QThread* t = QThread::create([&] { ok = ipc::SendMessage(cls, m, 5000); });
    t->start();
    while (!t->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A QThread must not be destroyed while it still runs, so wait() comes before the delete.
    t->wait();
    delete t;
    return ok;
}

} // namespace

TEST(WindowMessages, DeliversMessageAndWaitsForHandling)
{
    TestRoots roots;
    ipc::WindowClassListener listener(QStringLiteral("TKR1F"));
    ASSERT_TRUE(listener.listen());
    std::vector<ipc::Message> got;
    // The handler refers to got, which is read after sendFromThread has returned.
    listener.setHandler([&](const ipc::Message& m) { got.push_back(m); });

    EXPECT_TRUE(ipc::FindWindow(QStringLiteral("TKR1F")));
    EXPECT_TRUE(ipc::FindWindow(QStringLiteral("tkr1f"))); // class names ignore case
    EXPECT_FALSE(ipc::FindWindow(QStringLiteral("TOtherF")));
    EXPECT_TRUE(sendFromThread(QStringLiteral("Tkr1F"), {1525, 0, 513}));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, 1525);
    EXPECT_EQ(got[0].wParam, 0);
    EXPECT_EQ(got[0].lParam, 513);
}

TEST(WindowMessages, SecondListenerOfSameClassIsRefused)
{
    TestRoots roots;
    ipc::WindowClassListener first(QStringLiteral("TKR1F"));
    ASSERT_TRUE(first.listen());
    ipc::WindowClassListener second(QStringLiteral("TKR1F"));
    EXPECT_FALSE(second.listen());
}

TEST(WindowMessages, SendWithoutListenerFails)
{
    TestRoots roots;
    // No listener exists here, so the send has to give up and return false; 200 ms is the timeout
    // it is given.
    EXPECT_FALSE(ipc::SendMessage(QStringLiteral("TKR1F"), {1626, 0, 2001}, 200));
}
