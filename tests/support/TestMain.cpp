// Shared main of every test executable: a QApplication on the offscreen
// platform, and a fresh set of temporary folders for the whole run (each
// fixture that needs its own makes a TestRoots).
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
// A test that lets a handler's exception unwind through Qt's event
// delivery (to check the program's last-resort catch) skips the clean-up of
// Qt's own frames, which are built without unwind tables for destructors:
// the weak-reference block of a QPointer there is never released. The
// object itself is freed; only that block stays, so leave it out of the
// leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("MIRVELO_TEST_BINDIR"))
        qputenv("MIRVELO_TEST_BINDIR", MIRVELO_TEST_BINDIR_DEFAULT);
    QTemporaryDir runRoot;
    UseTestRoots(runRoot.path());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MirveloTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
