/*
 * Runs the reorganisation for a module window as one fixed sequence: prepare, open exclusively,
 * ask, lock, reorganise, flush, restore, report. The window supplies its steps as callbacks, which
 * must be set because they are called without a test. Exceptions inside the sequence are logged
 * and count as failure, but one thrown by Vorbereiten reaches the caller.
 */
#include "core/ModulReorganisation.h"

#include <QCoreApplication>

#include <exception>

#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/MV_Dlgs.h"
#include "core/ModulDialoge.h"
#include "core/ModulEditor.h"
#include "core/ProgressForm.h"
#include "platform/ui/Dialogs.h"

bool ModulReorganisieren(const TModulReorganisation& r)
{
    if (!ModulDialoge.Reorganisation || !r.Vorbereiten())
        return false;
    QCoreApplication::processEvents();

    // Stays false when exclusive opening fails, the backup is chosen or the confirmation is
    // refused; then no result message appears.
    bool gestartet = false;
    bool erfolg = false;
    bool sicherung = false;
    {
        TSanduhr sanduhr;
        bool exklusiv = false;
        try {
            exklusiv = r.ExklusivOeffnen();
            if (exklusiv) {
                r.AlleZeigen();
                if (!BackupRestore.BackupDone
                    && ui::MessageDlg(QStringLiteral("ACHTUNG:\rEs wird empfohlen, vor einer Reorganisation der Datenbank,\r"
                                                     "eine Datensicherung durchzuführen.\rUm die Datenicherung durchzuführen "
                                                     "zu können, müssen Sie\r")
                                          + r.Marke
                                          + QStringLiteral(" verlassen und in das Hauptprogramm zurückkehren.\r\r"
                                                           "Möchten Sie die Datensicherung zuerst durchführen?"),
                                      ui::MsgKind::Information, ui::BtnYes | ui::BtnNo)
                           == ui::mrYes) {
                    QCoreApplication::processEvents();
                    sicherung = true;
                    // Verwaltung must be set for this path.
                    r.Verwaltung->BackupAusModul = true;
                } else if (ui::MessageDlg(r.Bestaetigung, ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo) == ui::mrYes) {
                    gestartet = true;
                    r.Sperren(true);
                    CreateProgressForm(r.Fenster);
                    erfolg = ModulDialoge.Reorganisation(r.Kind);
                    // Closed before the flush; the same lines after the catch cover an exception
                    // on the way here.
                    if (ProgressF)
                        ProgressF->close();
                    r.Speichern();
                }
            }
        } catch (const std::exception& e) {
            AddProtokollEntry(QString::fromUtf8(e.what()), true);
            // Also overrides a successful run whose Speichern then threw.
            erfolg = false;
        }
        // Whatever happened: the window comes back.
        if (ProgressF)
            ProgressF->close();
        // Exclusive access ends before Wiederherstellen opens the query again.
        if (exklusiv)
            r.ExklusivSchliessen();
        // Also runs when Sperren(true) was never reached, so the callback must cope with that.
        r.Sperren(false);
        try {
            r.Wiederherstellen();
        } catch (const std::exception& e) {
            AddProtokollEntry(QString::fromUtf8(e.what()), true);
        }
    }
    if (gestartet) {
        if (erfolg)
            ui::MessageDlg(r.Erfolg, ui::MsgKind::Information, ui::BtnOk);
        else {
            const QString text = FehlercodeText(r.Fehlercode, QStringLiteral("Reorganisation konnte nicht durchgeführt werden."));
            AddProtokollEntry(text, true);
            HelpMessageDlg(text, ui::MsgKind::Error, ui::BtnOk, 622);
        }
    }
    return sicherung;
}
