#include <QApplication>

#include "mainwindow/ProgramStart.h"
#include "platform/win/SaveFile.h"

int main(int argc, char** argv)
{
    win::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirvelo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirvelo"));
    QApplication::setOrganizationName(QStringLiteral("Tovarek"));
    return RunMirvelo(app);
}
