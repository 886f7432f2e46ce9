/*
 * Wires lower layers to the windows and commands above them through one constant table. A row
 * holds a time, a function that sets its hook, one that empties it and mostly one that asks
 * whether it is set. InstallProgrammHooks runs the rows of one time in table order, while
 * RemoveProgrammHooks runs the removers of the whole table. Handlers that need the main window
 * hold it through a QPointer, so a call after its end does nothing to it.
 */
#include "mainwindow/ProgrammHooks.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QTimer>

#include "admin/AdminDialoge.h"
#include "core/AdressDialoge.h"
#include "core/BenutzerLoginU.h"
#include "core/DaMoKR.h"
#include "core/DatenTransfer.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/KR1Cfg.h"
#include "core/ModulDialoge.h"
#include "core/ModulDruckSQL.h"
#include "core/ReminderForm.h"
#include "output/ModulListeDruck.h"
#include "output/QRDesignForm.h"
#include "platform/win/Shell.h"
#include "platform/win/Sound.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainDatenbank.h"
#include "mainwindow/MainExportImport.h"
#include "mainwindow/MainSuche.h"
#include "mainwindow/MainUebersicht.h"
#include "mainwindow/MainViewer.h"

namespace {

using Z = THookZeit;

// The functions are lambdas without captures, since the fields are plain function pointers. What a
// handler has to remember, such as the window, is captured by the inner lambda it hands over. A
// new row needs a remover, even an empty one, because RemoveProgrammHooks calls it without asking.
const THookVerbindung kTabelle[] = {
    {"win::SetUrlOpener", Z::Programmstart,
     [](TKR1F*, TKRTermin*) { win::SetUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }); },
     [] { win::SetUrlOpener({}); }, win::HasUrlOpener},
    {"win::SetBeepHandler", Z::Programmstart, [](TKR1F*, TKRTermin*) { win::SetBeepHandler([] { QApplication::beep(); }); },
     [] { win::SetBeepHandler({}); }, win::HasBeepHandler},

    {"ModulDialoge.Suchassistent", Z::VorDemFenster, [](TKR1F*, TKRTermin*) { InstallSuchassistent(); },
     [] { ModulDialoge.Suchassistent = {}; }, [] { return bool(ModulDialoge.Suchassistent); }},
    {"ModulDialoge (sort, pick lists, captions, columns, ID generator)", Z::VorDemFenster,
     [](TKR1F*, TKRTermin*) { InstallAdminDialoge(); },
     [] {
         // Emptied one by one, because Suchassistent and Reorganisation sit in the same object and
         // have rows of their own.
         ModulDialoge.Sortierreihenfolge = {};
         ModulDialoge.Auswahlliste = {};
         ModulDialoge.Feldbeschriftungen = {};
         ModulDialoge.Spalteneditor = {};
         ModulDialoge.IDGenerator = {};
     },
     [] {
         // One installer stands for five slots, so the row counts as set when none of them is
         // empty.
         return ModulDialoge.Sortierreihenfolge && ModulDialoge.Auswahlliste && ModulDialoge.Feldbeschriftungen
             && ModulDialoge.Spalteneditor && ModulDialoge.IDGenerator;
     }},
    {"ModulDialoge.Reorganisation", Z::VorDemFenster, [](TKR1F*, TKRTermin*) { InstallReorganisation(); },
     [] { ModulDialoge.Reorganisation = {}; }, [] { return bool(ModulDialoge.Reorganisation); }},
    {"AdressDialoge", Z::VorDemFenster, [](TKR1F*, TKRTermin*) { InstallAdressDialoge(); },
     [] { AdressDialoge = {}; }, [] { return AdressDialoge.PostAdresse && AdressDialoge.BildAnzeige; }},
    {"DatenTransferHooks", Z::VorDemFenster, [](TKR1F*, TKRTermin*) { InstallDatenTransferHooks(); },
     [] { DatenTransferHooks() = {}; },
     [] {
         // Taken by reference: the check reads the live slots. A single empty one makes the answer
         // false.
         const TDatenTransferHooks& h = DatenTransferHooks();
         return h.Export && h.Import && h.Feldauswahl;
     }},
    // The appointment, task and note lists print through these.
    {"ModulDruckHooks", Z::VorDemFenster,
     [](TKR1F*, TKRTermin*) {
         // The window comes with the call, so nothing is captured here that could outlive it.
         ModulDruckHooks().Liste = [](TTabelle tabelle, QWidget* fenster) { miModulListeClick(tabelle, fenster); };
         ModulDruckHooks().AktuelleNotiz = [](QWidget* fenster) { miAktuelleNotiz1Click(fenster); };
     },
     [] { ModulDruckHooks() = {}; }, [] { return ModulDruckHooks().Liste && ModulDruckHooks().AktuelleNotiz; }},
    {"SetReportDateiDruckHook", Z::VorDemFenster,
     [](TKR1F*, TKRTermin*) {
         SetReportDateiDruckHook([](QWidget* owner, bool vorschau) { DesignerReportDrucken(owner, PrintInt, vorschau); });
     },
     [] { SetReportDateiDruckHook({}); }, ReportDateiDruckVerfuegbar},

    // The start-up's log-in gate ends the start through this.
    {"SetLoginTerminateHandler", Z::ImFenster,
     [](TKR1F* main, TKRTermin*) {
         // The QPointer turns null when the window is destroyed. A raw pointer in the handler
         // would dangle until RemoveProgrammHooks has run.
         const QPointer<TKR1F> f(main);
         SetLoginTerminateHandler([f] {
             if (f)
                 f->AbortStart();
         });
     },
     [] { SetLoginTerminateHandler({}); }, HasLoginTerminateHandler},
    // The timers follow the options as soon as they are read.
    {"SetKR1CfgTimerHooks", Z::ImFenster,
     [](TKR1F* main, TKRTermin*) {
         const QPointer<TKR1F> f(main);
         SetKR1CfgTimerHooks(
             [f](int ms) {
                 // At least one second: a Qt timer with interval 0 would fire on each pass of the
                 // event loop. So 0 and 250 both become 1000, and 60000 stays.
                 if (f)
                     f->RemindTimer()->setInterval(qMax(ms, 1000));
             },
             [f](int ms) {
                 // The same lower limit as for RemindTimer.
                 if (f)
                     f->CloseTimer()->setInterval(qMax(ms, 1000));
             });
     },
     [] { SetKR1CfgTimerHooks({}, {}); }, HasKR1CfgTimerHooks},
    // Every window's help button reaches the topics through this
    // dispatcher; a request without a topic opens the index.
    {"SetShowHelpContextHandler", Z::ImFenster,
     [](TKR1F* main, TKRTermin*) {
         const QPointer<TKR1F> f(main);
         SetShowHelpContextHandler([f](int context) {
             if (!f)
                 return;
             // Zero and negative numbers count as no topic.
             if (context <= 0)
                 f->miHilfeindex1Click();
             else
                 f->ShowHelpContext(context);
         });
     },
     [] { SetShowHelpContextHandler({}); }, HasShowHelpContextHandler},

    {"UebersichtNeuHook", Z::NachDenModulen,
     [](TKR1F* main, TKRTermin*) {
         const QPointer<TKR1F> f(main);
         UebersichtNeuHook() = [f] {
             // Both are asked for at the time of the call, since the window can exist without an
             // overview.
             if (f && f->Uebersicht())
                 f->Uebersicht()->miEreignisse1Click();
         };
     },
     [] { UebersichtNeuHook() = {}; }, [] { return bool(UebersichtNeuHook()); }},
    // After an import the name list counts the new addresses.
    {"NachImportHook", Z::NachDenModulen,
     [](TKR1F* main, TKRTermin*) {
         const QPointer<TKR1F> f(main);
         NachImportHook() = [f] {
             // The data module refreshes first and the list is rebuilt after it. The two checks
             // are independent: without a window the data is still refreshed.
             if (KRDB)
                 KRDB->RefreshNamen();
             if (f && f->Uebersicht())
                 f->Uebersicht()->NamenslisteNeu();
         };
     },
     [] { NachImportHook() = {}; }, [] { return bool(NachImportHook()); }},
    // The appointment module's own hook: it goes with the module.
    {"TKRTermin::SetReminderPopupHook", Z::NachDenModulen,
     [](TKR1F*, TKRTermin* modul) { InstallTerminReminderPopups(*modul); }, [] {}, nullptr},
};

} // namespace

// The span refers to the static array itself, not to a copy, so it stays valid for the whole run.
std::span<const THookVerbindung> ProgrammHookTabelle()
{
    return kTabelle;
}

// Both pointers go to the installers unchecked. With NachDenModulen, modul must not be null,
// because the last row dereferences it. A null main would give handlers that find no window and
// leave it at that.
void InstallProgrammHooks(THookZeit zeit, TKR1F* main, TKRTermin* modul)
{
    for (const THookVerbindung& v : kTabelle)
        if (v.Zeit == zeit)
            v.Installieren(main, modul);
}

// Runs through the rows whatever their time, also after a start that broke off early: emptying a
// slot that was never set changes nothing.
void RemoveProgrammHooks()
{
    for (const THookVerbindung& v : kTabelle)
        v.Entfernen();
}
