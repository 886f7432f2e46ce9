#include "mainwindow/Main.h"

#include <QApplication>
#include <QCursor>

#include <cmath>

#include "appointments/TerminForm.h"
#include "tasksnotes/TaskNoteForm.h"
#include "core/Globals.h"
#include "core/ModulEditor.h"
#include "platform/ui/Dialogs.h"

// Openers of the module windows. Each is shown modally over the main
// window; ModalStatus tells the activation and the tray which one is open.

namespace {

// The hourglass until the window shows.
struct Sanduhr {
    bool an = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    Sanduhr()
    {
        if (an)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    void aus()
    {
        if (an)
            QApplication::restoreOverrideCursor();
        an = false;
    }
    ~Sanduhr() { aus(); }
};

// Centres the window over the main window and shows it modally under its
// ModalStatus; 0 again afterwards.
void zeigeModal(QWidget& haupt, QDialog& form, int status, Sanduhr& sanduhr)
{
    form.move(int(std::nearbyint(haupt.x() + (haupt.width() - form.width()) / 2.0)),
              int(std::nearbyint(haupt.y() + (haupt.height() - form.height()) / 2.0)));
    ModalStatus = status;
    // The window starts with the normal cursor.
    sanduhr.aus();
    ui::dialogs().execModal(form);
    QCoreApplication::processEvents();
    ModalStatus = 0;
}

// A module window that closed itself so that a backup runs before its
// reorganisation leaves its flag set: run the backup now.
void sicherungNachModul(TKR1F& haupt, TTerminVerwaltung& verwaltung)
{
    if (!verwaltung.BackupAusModul)
        return;
    if (auto* backup = haupt.findChild<QAction*>(QStringLiteral("miBackup")); backup && backup->isEnabled())
        backup->trigger();
    verwaltung.BackupAusModul = false;
}

} // namespace

void TKR1F::miTermineClick()
{
    if (!KRTermin)
        return;
    Sanduhr sanduhr;
    AppHint(QString());
    TTerminF form(this, *KRTermin);
    TerminVerwaltung.BackupAusModul = false;
    zeigeModal(*this, form, 200, sanduhr);
    sicherungNachModul(*this, TerminVerwaltung);
}

void TKR1F::miAufgabenClick()
{
    if (!KRTermin)
        return;
    Sanduhr sanduhr;
    AppHint(QString());
    TTaskNoteF form(this, *KRTermin, TaskArt());
    TaskArt().Verwaltung->BackupAusModul = false;
    zeigeModal(*this, form, TaskArt().ModalStatus, sanduhr);
    sicherungNachModul(*this, *TaskArt().Verwaltung);
}

void TKR1F::miNotizClick()
{
    if (!KRTermin)
        return;
    Sanduhr sanduhr;
    AppHint(QString());
    TTaskNoteF form(this, *KRTermin, NoteArt());
    NoteArt().Verwaltung->BackupAusModul = false;
    zeigeModal(*this, form, NoteArt().ModalStatus, sanduhr);
    sicherungNachModul(*this, *NoteArt().Verwaltung);
}
