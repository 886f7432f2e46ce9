/*
 * Turns a window name from the overview into the call that opens it, either a command of the main
 * window, a viewer or a command of the overview page; a target whose module, page or menu action
 * does not exist is passed over silently.
 */
#include "mainwindow/Fensteroeffner.h"

#include <QAction>

#include "admin/AdminDialoge.h"
#include "core/DaMoTermin.h"
#include "core/ModulViewerArt.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainDatenbank.h"
#include "mainwindow/MainUebersicht.h"
#include "viewers/AdressViewerForm.h"
#include "viewers/ModulViewerForm.h"

void OeffneFenster(TKR1F& f, TFenster fenster, int argument)
{
    // The three viewers share this check because they work on the appointment module, which does
    // not exist until the start has made it.
    const auto viewer = [&](const TModulViewerArt& art) {
        if (KRTermin)
            OpenModulViewer(&f, *KRTermin, art);
    };
    // May be null, so the three set-up commands below test it first.
    TUebersichtSeite* seite = f.Uebersicht();
    switch (fenster) {
    case TFenster::Termine:
        f.miTermineClick();
        break;
    case TFenster::Aufgaben:
        f.miAufgabenClick();
        break;
    case TFenster::Notizen:
        f.miNotizClick();
        break;
    case TFenster::TerminViewer:
        viewer(TerminViewerArt());
        break;
    case TFenster::AufgabenViewer:
        viewer(TaskViewerArt());
        break;
    case TFenster::NotizViewer:
        viewer(NoteViewerArt());
        break;
    case TFenster::AdressViewer:
        OpenAdressViewer(&f);
        break;
    case TFenster::Protokoll:
        ZeigeProtokoll(&f);
        break;
    case TFenster::Optionen:
        ShowOptionDialog(f, argument);
        break;
    case TFenster::Datensicherung:
        // Going through the action rather than the backup itself keeps its enabled state in force:
        // trigger does nothing on a disabled action.
        if (QAction* a = f.findChild<QAction*>(QStringLiteral("miBackup")))
            a->trigger();
        break;
    case TFenster::MultiDBA:
        if (seite)
            seite->miMultiDBAbfrage1Click();
        break;
    case TFenster::Ereignisse:
        if (seite)
            seite->miEreignisseErstellen1Click();
        break;
    case TFenster::Jahresuebersicht:
        if (seite)
            seite->miJahrestag1Click();
        break;
    }
}
