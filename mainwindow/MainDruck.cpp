// The print menu of the address window and its commands.
#include "mainwindow/Main.h"

#include <QAction>
#include <QMenu>

#include "core/Globals.h"
#include "core/ModulDruckSQL.h"
#include "output/DruckBefehle.h"
#include "output/ModulListeDruck.h"
#include "output/QRDesignForm.h"

namespace {

// Connects the entries of the print menu to the print commands. Each entry's slot builds a fresh
// description of the window when it is clicked and passes it to its command, with callbacks for
// showing the data page, saving a pending change and reading the current number. DruckBefehl
// triggers an entry by name from code.
struct DruckEintrag {
    const char* name;
    const char* caption;
};

} // namespace

void TKR1F::BuildDruckMenue(QMenu*)
{
    // Runs at the click, not when the menu is built, so KRDB and the search field have their
    // values of that moment. The search year and report number go by address and stay shared with
    // the window.
    auto fenster = [this] {
        TDruckFenster f;
        f.owner = this;
        f.krdb = KRDB;
        f.showDataPage = [this] { ShowDataPage(); };
        // Any button but nbPost would do here: a save the user refused then returns false.
        f.postPending = [this] { return DBNavMainBeforeAction(nbFirst); };
        f.aktNr = [this] {
            db::Query* q = QMain();
            // 0 means that there is no current address.
            return q && q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("Nr")).AsInteger() : 0;
        };
        f.setTBPrinHint = [this] { SetTBPrinHint(); };
        f.suchJahr = &m_suchJahr;
        f.suchJahrFeld = m_suchJahrFeld;
        f.reportNummer = &m_reportNummer;
        return f;
    };
    // The menus name these items; here they get their commands.
    auto add = [this](const char* name, std::function<void()> slot) { return WireMenuItem(name, std::move(slot)); };
    add("miETKEinzel1", [fenster] { miETKClick(fenster(), false); });
    add("miETKSerien1", [fenster] { miETKClick(fenster(), true); });
    add("miENVEinzel1", [fenster] { miENVClick(fenster(), false); });
    add("miENVSerien1", [fenster] { miENVClick(fenster(), true); });
    add("miListen1", [fenster] { miListenClick(fenster()); });
    add("miReportErstellen1", [fenster] { miReportErstellenClick(fenster()); });
    add("miReportbearbeiten1", [fenster] { miReportBearbeitenClick(fenster()); });
    add("miReporterstellen2", [fenster] { miReportErstellenClick(fenster()); });
    add("miReportbearbeiten2", [fenster] { miReportBearbeitenClick(fenster()); });
    add("miReportDruckenAlle1", [fenster] { miReportDruckenClick(fenster(), true); });
    add("miReportDruckenAktueller1", [fenster] { miReportDruckenClick(fenster(), false); });
}

void TKR1F::DruckBefehl(const char* name)
{
    if (QAction* a = action(name))
        a->trigger();
}
