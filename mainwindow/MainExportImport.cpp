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
    TDatenTransferHooks& h = DatenTransferHooks();
    h.Export = [](TransferArt art, int format, bool aktuell, QWidget* owner) { RunExport(art, format, aktuell, owner); };
    h.Import = [](TransferArt art, QWidget* owner) { RunImport(art, owner); };
    h.Feldauswahl = [](TransferArt art, const QString& datensatz, QWidget* owner) {
        ShowKopieFeldauswahl(art, datensatz, owner);
    };
}

void BuildExportImportMenus(TKR1F& f)
{
    InstallDatenTransferHooks();
    QMenu* extras = f.menuBar()->findChild<QMenu*>(QStringLiteral("miExtras1"));
    if (!extras)
        return;
    QAction* vor = nullptr;
    for (QAction* a : extras->actions())
        if (a->isSeparator()) {
            vor = a;
            break;
        }
    auto* exportMenu = new QMenu(QStringLiteral("Adressen-&Export"), extras);
    exportMenu->setObjectName(QStringLiteral("miAdressenExport1"));
    QMenu* csv = exportMenu->addMenu(QStringLiteral("&Allgemeines Textformat"));
    csv->setObjectName(QStringLiteral("miCSVExport1"));
    eintrag(csv, "miCSVExportAktueller", "A&ktueller Datensatz...", [&f] { RunExport(TransferArt::Adressen, kTextformat, true, &f); });
    eintrag(csv, "miCSVExportAlle", "&Alle Datensätze...", [&f] { RunExport(TransferArt::Adressen, kTextformat, false, &f); });
    QMenu* excel = exportMenu->addMenu(QStringLiteral("&Microsoft Excel-Format"));
    excel->setObjectName(QStringLiteral("miExcelExport1"));
    eintrag(excel, "miExcelExportAktueller", "A&ktueller Datensatz...", [&f] { RunExport(TransferArt::Adressen, kExcelFormat, true, &f); });
    eintrag(excel, "miExcelExportAlle", "&Alle Datensätze...", [&f] { RunExport(TransferArt::Adressen, kExcelFormat, false, &f); });

    auto* serienbrief = new QMenu(QStringLiteral("&Serienbrief-Steuerdatei"), extras);
    serienbrief->setObjectName(QStringLiteral("miSerienbrief1"));
    const struct { const char* menu; const char* name; } programme[] = {
        {"&Microsoft Word", "miSDWord"}, {"&Lotus WordPro", "miSDWordPro"}, {"&OpenOffice.org", "miSDOpenOffice"},
        {"Wordstar für Windows", "miSDWordstar"}, {"&Allgemeines Textformat", "miSDTextformat"}};
    for (int k = 0; k < 5; ++k) {
        QMenu* m = serienbrief->addMenu(QString::fromUtf8(programme[k].menu));
        const QByteArray name(programme[k].name);
        eintrag(m, (name + "Aktueller").constData(), "A&ktueller Datensatz...", [&f, k] {
            try {
                ExportSteuerdatei(k + 1, true, &f);
            } catch (...) {
            }
        });
        eintrag(m, (name + "Alle").constData(), "&Alle Datensätze...", [&f, k] {
            try {
                ExportSteuerdatei(k + 1, false, &f);
            } catch (...) {
            }
        });
    }

    auto* importMenu = new QMenu(QStringLiteral("Adressen-&Import"), extras);
    importMenu->setObjectName(QStringLiteral("miAdressenImport1"));
    eintrag(importMenu, "miTextformatImport", "&Allgemeines Textformat (.csv, .txt)...", [&f] {
        f.ShowDataPage();
        RunImport(TransferArt::Adressen, &f);
    });
    eintrag(importMenu, "miBelvasternImport", "Adressdatenbank - Belvastern ZRT 2.x", [&f] {
        f.ShowDataPage();
        RunBVZRTImport(&f);
    });

    extras->insertMenu(vor, exportMenu);
    extras->insertMenu(vor, serienbrief);
    extras->insertMenu(vor, importMenu);
    extras->insertSeparator(vor);
}
