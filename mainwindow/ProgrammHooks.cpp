#include "mainwindow/ProgrammHooks.h"

#include <QAction>
#include <QPointer>

#include "admin/AdminDialoge.h"
#include "core/AdressDialoge.h"
#include "core/BenutzerLoginU.h"
#include "core/DaMoKR.h"
#include "core/DatenTransfer.h"
#include "core/FensterHooks.h"
#include "core/HelpContext.h"
#include "core/KR1Cfg.h"
#include "core/ModulDialoge.h"
#include "core/ModulDruckSQL.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainDatenbank.h"
#include "mainwindow/MainSuche.h"
#include "mainwindow/MainUebersicht.h"
#include "mainwindow/MainViewer.h"

void InstallDialogHooks()
{
    InstallSuchassistent();
    InstallAdminDialoge();
    InstallReorganisation();
    InstallAdressDialoge();
}

void InstallFensterHooks(TKR1F& main, TKRTermin& modul)
{
    InstallViewerHooks(main, modul);
    const QPointer<TKR1F> f(&main);
    const auto befehl = [f](void (TKR1F::*klick)()) {
        return [f, klick](int) {
            if (f)
                (f.data()->*klick)();
        };
    };
    // The windows select the record their slot's GotoNr names.
    SetFensterHook(TFensterHook::Termine, befehl(&TKR1F::miTermineClick));
    SetFensterHook(TFensterHook::Aufgaben, befehl(&TKR1F::miAufgabenClick));
    SetFensterHook(TFensterHook::Notizen, befehl(&TKR1F::miNotizClick));
    // The backup runs as its menu item does, and not while that is disabled.
    SetFensterHook(TFensterHook::Datensicherung, [f](int) {
        if (QAction* a = f ? f->findChild<QAction*>(QStringLiteral("miBackup")) : nullptr)
            a->trigger();
    });
    UebersichtNeuHook() = [f] {
        if (f && f->Uebersicht())
            f->Uebersicht()->miEreignisse1Click();
    };
    NachImportHook() = [f] {
        if (KRDB)
            KRDB->RefreshNamen();
        if (f && f->Uebersicht())
            f->Uebersicht()->NamenslisteNeu();
    };
}

void RemoveProgrammHooks()
{
    ClearFensterHooks();
    UebersichtNeuHook() = {};
    NachImportHook() = {};
    AdressDialoge = {};
    ModulDialoge = {};
    DatenTransferHooks() = {};
    ModulDruckHooks() = {};
    SetReportDateiDruckHook({});
    SetShowHelpContextHandler({});
    SetLoginTerminateHandler({});
    SetKR1CfgTimerHooks({}, {});
}
