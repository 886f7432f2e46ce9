#include <QApplication>

#include "mainwindow/ProgramStart.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirvelo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirvelo"));
    QApplication::setOrganizationName(QStringLiteral("Tovarek"));
    return RunMirvelo(app);
}
