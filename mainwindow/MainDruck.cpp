// The print menu of the address window and its commands.
#include "mainwindow/Main.h"

#include <QAction>
#include <QMenu>

#include "core/Globals.h"
#include "core/ModulDruckSQL.h"
#include "output/DruckBefehle.h"
#include "output/QRDesignForm.h"

namespace {

struct DruckEintrag {
    const char* name;
    const char* caption;
};

} // namespace

void TKR1F::BuildDruckMenue(QMenu* datei)
{
    // The appointment, task and note lists print designed reports through here.
    SetReportDateiDruckHook([](QWidget* owner, bool vorschau) { DesignerReportDrucken(owner, PrintInt, vorschau); });
    QMenu* drucken = datei->addMenu(QStringLiteral("&Drucken"));
    drucken->setObjectName(QStringLiteral("miDrucken1"));
    auto fenster = [this] {
        TDruckFenster f;
        f.owner = this;
        f.krdb = KRDB;
        f.showDataPage = [this] { ShowDataPage(); };
        f.postPending = [this] { return DBNavMainBeforeAction(nbFirst); };
        f.aktNr = [this] {
            db::Query* q = QMain();
            return q && q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("Nr")).AsInteger() : 0;
        };
        f.setTBPrinHint = [this] { SetTBPrinHint(); };
        f.suchJahr = &m_suchJahr;
        f.suchJahrFeld = m_suchJahrFeld;
        f.reportNummer = &m_reportNummer;
        return f;
    };
    auto add = [this](QMenu* menu, const char* name, const char* caption, auto slot) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* etiketten = drucken->addMenu(QStringLiteral("&Etiketten"));
    add(etiketten, "miETKEinzel1", "&Einzel- / Mehrfachdruck...", [fenster] { miETKClick(fenster(), false); });
    add(etiketten, "miETKSerien1", "&Seriendruck...", [fenster] { miETKClick(fenster(), true); });
    QMenu* umschlaege = drucken->addMenu(QStringLiteral("&Umschl\u00e4ge"));
    add(umschlaege, "miENVEinzel1", "&Einzeldruck...", [fenster] { miENVClick(fenster(), false); });
    add(umschlaege, "miENVSerien1", "&Seriendruck...", [fenster] { miENVClick(fenster(), true); });
    add(drucken, "miListen1", "&Listen...", [fenster] { miListenClick(fenster()); });
    QMenu* designer = drucken->addMenu(QStringLiteral("Reportdesigner"));
    add(designer, "miReportErstellen1", "Report erstellen...", [fenster] { miReportErstellenClick(fenster()); })
        ->setToolTip(QStringLiteral("Neuen Report erstellen"));
    add(designer, "miReportbearbeiten1", "Report bearbeiten...", [fenster] { miReportBearbeitenClick(fenster()); })
        ->setToolTip(QStringLiteral("Bestehenden Report bearbeiten"));
    QMenu* reportDruck = designer->addMenu(QStringLiteral("Report drucken"));
    add(reportDruck, "miReportDruckenAlle1", "Alle Datens\u00e4tze...", [fenster] { miReportDruckenClick(fenster(), true); });
    add(reportDruck, "miReportDruckenAktueller1", "Aktueller Datensatz...",
        [fenster] { miReportDruckenClick(fenster(), false); });
}

void TKR1F::DruckBefehl(const char* name)
{
    if (QAction* a = action(name))
        a->trigger();
}
