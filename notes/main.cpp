// Pinnomat: one desktop note per process.
#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QTimer>

#include "notes/PinnorForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/SaveFile.h"
#include "platform/win/Shell.h"
#include "platform/win/Sound.h"

namespace {

// For tests and the documentation only: PINNOMAT_GRAB=<file.png> writes a
// picture of the note once it is shown, PINNOMAT_AUTOCLOSE=1 closes it
// then, as the close button would.
void scheduleTestHooks(pnm::TPinnorF* note)
{
    const QString grab = qEnvironmentVariable("PINNOMAT_GRAB");
    const bool autoClose = qEnvironmentVariable("PINNOMAT_AUTOCLOSE") == QLatin1String("1");
    if (grab.isEmpty() && !autoClose)
        return;
    QTimer::singleShot(500, note, [note, grab, autoClose] {
        if (!grab.isEmpty())
            note->grab().save(grab);
        if (autoClose)
            note->close();
    });
}

} // namespace

int main(int argc, char** argv)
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
    auto* note = new pnm::TPinnorF(args.value(1), QCoreApplication::applicationDirPath());
    note->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(note, &QObject::destroyed, &app, &QCoreApplication::quit);
    note->show();
    scheduleTestHooks(note);
    return app.exec();
}
