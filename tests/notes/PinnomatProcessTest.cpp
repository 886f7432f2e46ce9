// Starts the real note program and waits for its answer to Mirvelo.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "core/shared/LaunchBlock.h"
#include "notes/PNMSettings.h"
#include "platform/ipc/WindowMessages.h"
#include "platform/win/Registry.h"
#include "tests/support/TestSupport.h"

TEST(PinnomatProcess, ClosingAReminderNoteAnswersMirvelosWindow)
{
    // The test build of the program, which closes its note once shown.
    const QString binDir = qEnvironmentVariable("MIRVELO_TEST_BINDIR") + QStringLiteral("/testlauf");
    ASSERT_TRUE(QFileInfo(PinnomatProgram(binDir)).isExecutable()) << binDir.toStdString();
    TestRoots roots; // the note inherits these folders: registry, sockets

    ipc::WindowClassListener listener(QStringLiteral("TKR1F"));
    ASSERT_TRUE(listener.listen());
    std::vector<ipc::Message> got;
    listener.setHandler([&](const ipc::Message& m) { got.push_back(m); });

    // Quotes and "#>" in title and text must not break the block; the
    // program gets it as one argument, without a shell.
    LaunchRequest r;
    r.timer = QStringLiteral("30");
    r.title = QStringLiteral("Mirvelo-Reminder \"#>\" ; 100%");
    r.setTimer = QStringLiteral("N");
    r.callType = 2001;
    r.window = QStringLiteral("TKR1F");
    r.show = 1;
    r.readOnly = true;
    r.text = QStringLiteral("Geburtstag von \"Anna\" #> heute.\r");

    QProcess note;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    note.setProcessEnvironment(env);
    note.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    note.start(PinnomatProgram(binDir), {ComposeLaunchBlock(r)});
    ASSERT_TRUE(note.waitForStarted(10000));

    // The listener answers on this thread, so events are processed here,
    // with a bound: the test never hangs on a note that does not close.
    QElapsedTimer waited;
    waited.start();
    while (got.empty() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (note.state() == QProcess::NotRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            break;
        }
    }
    if (!note.waitForFinished(10000)) {
        note.kill();
        note.waitForFinished(5000);
    }

    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, WM_REMINDERCLOSED);
    EXPECT_EQ(got[0].wParam, 0);
    EXPECT_EQ(got[0].lParam, 2001);
    EXPECT_EQ(note.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(note.exitCode(), 0);

    // The note wrote its settings on close, after the answer.
    win::Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(pnm::kPNMRegistryKey));
    EXPECT_EQ(reg.readString(QStringLiteral("PNMPath")), QDir(binDir).absolutePath() + QLatin1Char('/'));
}
