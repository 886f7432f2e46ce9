// Shared main of every test executable: a QApplication on the offscreen
// platform, and a fresh set of temporary folders for the whole run (each
// fixture that needs its own makes a TestRoots).
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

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
