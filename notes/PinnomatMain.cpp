/*
 * Starts Qt, installs the process-wide handlers, opens one note and stays in the event loop until
 * that note is destroyed.
 */
#include "notes/PinnomatMain.h"

#include <QApplication>
#include <QDesktopServices>

#include "notes/PinnorForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/SaveFile.h"
#include "platform/win/Shell.h"
#include "platform/win/Sound.h"

namespace pnm {

int PinnomatMain(int argc, char** argv, const std::function<void(TPinnorF&)>& gezeigt)
{
    win::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pinnomat"));
    // The window goes to the tray when hidden; the program ends with it.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::InstallGermanTranslations();
    win::SetUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
    win::SetBeepHandler([] { QApplication::beep(); });

    // Further arguments are ignored.
    const QStringList args = QCoreApplication::arguments();
    // value(1) yields an empty string when no argument was given. The program folder can only be
    // asked for once the application object exists.
    auto* note = new TPinnorF(args.value(1), QCoreApplication::applicationDirPath());
    note->setAttribute(Qt::WA_DeleteOnClose);
    // Closing deletes the note, and its destroyed signal ends exec; without this connection the
    // process would outlive its window.
    QObject::connect(note, &QObject::destroyed, &app, &QCoreApplication::quit);
    note->show();
    if (gezeigt)
        gezeigt(*note);
    return app.exec();
}

} // namespace pnm
