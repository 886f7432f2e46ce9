/*
 * Routes the export and import commands to the output functions. InstallDatenTransferHooks fills
 * the shared hook table, so that code knowing only the table reaches RunExport, RunImport and
 * ShowKopieFeldauswahl; BuildExportImportMenus attaches handlers to named menu items. Those
 * handlers hold the window by reference and pass it on as owner, so it must outlive them. The two
 * imports switch to the data page first, the exports start directly.
 */
#include "mainwindow/MainExportImport.h"

#include <QMenu>
#include <QMenuBar>

#include "core/DatenTransfer.h"
#include "mainwindow/Main.h"
#include "output/BVZRTImportU.h"
#include "output/DatenExport.h"
#include "output/DatenImport.h"

namespace {

QAction* eintrag(QMenu* menu, const char* name, const char* text, std::function<void()> slot)
{
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QLatin1String(name));
    QObject::connect(a, &QAction::triggered, menu, std::move(slot));
    return a;
}

} // namespace

void InstallDatenTransferHooks()
{
    // Must be a reference: a copy would take the assignments and leave the shared table empty.
    TDatenTransferHooks& h = DatenTransferHooks();
    h.Export = [](TransferArt art, int format, bool aktuell, QWidget* owner) { RunExport(art, format, aktuell, owner); };
    h.Import = [](TransferArt art, QWidget* owner, const TImportRahmen& rahmen) { RunImport(art, owner, rahmen); };
    h.Feldauswahl = [](TransferArt art, const QString& datensatz, QWidget* owner) {
        ShowKopieFeldauswahl(art, datensatz, owner);
    };
}

void BuildExportImportMenus(TKR1F& f)
{
    // The menus name these items; here they get their commands.
    f.WireMenuItem("miCSVExportAktueller", [&f] { RunExport(TransferArt::Adressen, kTextformat, true, &f); });
    f.WireMenuItem("miCSVExportAlle", [&f] { RunExport(TransferArt::Adressen, kTextformat, false, &f); });
    f.WireMenuItem("miExcelExportAktueller", [&f] { RunExport(TransferArt::Adressen, kExcelFormat, true, &f); });
    f.WireMenuItem("miExcelExportAlle", [&f] { RunExport(TransferArt::Adressen, kExcelFormat, false, &f); });
    const char* const programme[] = {"miSDWord", "miSDWordPro", "miSDOpenOffice", "miSDWordstar", "miSDTextformat"};
    // The position in programme is the program number less one, so the order must not change.
    // miSDWordAktueller calls ExportSteuerdatei with 1 and true, miSDTextformatAlle with 5 and
    // false.
    for (int k = 0; k < 5; ++k) {
        const QByteArray name(programme[k]);
        for (const bool aktueller : {true, false}) {
            f.WireMenuItem((name + (aktueller ? "Aktueller" : "Alle")).constData(), [&f, k, aktueller] {
                try {
                    ExportSteuerdatei(k + 1, aktueller, &f);
                } catch (...) {
                    // ExportSteuerdatei reports its own errors.
                }
            });
        }
    }
    f.WireMenuItem("miTextformatImport", [&f] {
        f.ShowDataPage();
        RunImport(TransferArt::Adressen, &f);
    });
    f.WireMenuItem("miBelvasternImport", [&f] {
        f.ShowDataPage();
        RunBVZRTImport(&f);
    });
}
