/*
 * Sets up the application object with its names, icon and German texts, then leaves the run to
 * RunMirvelo, whose result becomes the exit code.
 */
#include <QApplication>

#include "mainwindow/MirveloIcon.h"
#include "mainwindow/ProgramStart.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/SaveFile.h"

int main(int argc, char** argv)
{
    win::IgnoreFileSizeSignal();
    TMirveloApp app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirvelo"));
    QApplication::setOrganizationName(QStringLiteral("Tovarek"));
    QApplication::setWindowIcon(MirveloIcon());
    ui::InstallGermanTranslations();
    return RunMirvelo(app);
}
