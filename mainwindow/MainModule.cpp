#include "mainwindow/Main.h"

#include <QApplication>
#include <QCursor>

#include "appointments/TerminForm.h"
#include "core/Globals.h"
#include "core/ModulEditor.h"
#include "platform/ui/Dialogs.h"

// Openers of the module windows. Each is shown modally over the main
// window; ModalStatus tells the activation and the tray which one is open.

void TKR1F::miTermineClick()
{
    if (!KRTermin)
        return;
    const bool sanduhr = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (sanduhr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    AppHint(QString());
    struct Cursor {
        bool an;
        ~Cursor()
        {
            if (an)
                QApplication::restoreOverrideCursor();
        }
    } cursor{sanduhr};
    TTerminF form(this, *KRTermin);
    form.move(int(std::nearbyint(x() + (width() - form.width()) / 2.0)),
              int(std::nearbyint(y() + (height() - form.height()) / 2.0)));
    TerminVerwaltung.BackupAusModul = false;
    ModalStatus = 200;
    // The window starts with the normal cursor.
    if (sanduhr)
        QApplication::restoreOverrideCursor();
    cursor.an = false;
    ui::dialogs().execModal(form);
    QCoreApplication::processEvents();
    ModalStatus = 0;
    // A backup the window asked for runs once the backup command is in
    // the main window; until then the flag only goes back.
    TerminVerwaltung.BackupAusModul = false;
}
