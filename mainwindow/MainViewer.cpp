#include "mainwindow/MainViewer.h"

#include <QPointer>
#include <QWidget>

#include "core/AdressDialoge.h"
#include "core/DaMoTermin.h"
#include "core/FensterHooks.h"
#include "core/ModulViewerArt.h"
#include "viewers/AdressViewerForm.h"
#include "viewers/BildAnzeigeForm.h"
#include "viewers/ModulViewerForm.h"
#include "viewers/PostAdresseForm.h"

void InstallViewerHooks(QWidget& main, TKRTermin& modul)
{
    const QPointer<QWidget> fenster(&main);
    const QPointer<TKRTermin> termin(&modul);
    const auto opener = [fenster, termin](const TModulViewerArt& (*art)()) {
        return [fenster, termin, art](int) {
            if (termin)
                OpenModulViewer(fenster, *termin, art());
        };
    };
    SetFensterHook(TFensterHook::TerminViewer, opener(TerminViewerArt));
    SetFensterHook(TFensterHook::AufgabenViewer, opener(TaskViewerArt));
    SetFensterHook(TFensterHook::NotizViewer, opener(NoteViewerArt));
    SetFensterHook(TFensterHook::AdressViewer, [fenster](int) { OpenAdressViewer(fenster); });
}

void InstallAdressDialoge()
{
    AdressDialoge.PostAdresse = ShowPostAdresse;
    AdressDialoge.BildAnzeige = ShowBildAnzeige;
}
