/*
 * Lets the user choose and order the fields of a text export, along with separator, text delimiter
 * and control record. The constructor builds the widgets; the first showEvent runs FormShow, which
 * fills them from the table and settings that ArtDaten gives for Art. The list is then a working
 * copy: BBOkClick writes it back to the table and marks the settings as confirmed, while a cancel
 * leaves the table alone. BBSaveESDClick writes the current list to a schema file without touching
 * the table. Art and Format have to be set before the dialog is first shown.
 */
#include "output/ExportForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Fehlercode.h"
#include "core/HelpContext.h"
#include "core/shared/SharedStrings.h"
#include "output/TransferArten.h"
#include "platform/ui/Knopf.h"
#include "platform/ui/Dialogs.h"

TExportF::TExportF(QWidget* owner) : TFeldListeDialog(owner)
{
    setObjectName(QStringLiteral("TExportF"));
    setWindowTitle(QStringLiteral("Export (Textformat)"));
    CBTrenner = new QComboBox(this);
    CBTrenner->setObjectName(QStringLiteral("CBTrenner"));
    CBTextBegrenzung = new QComboBox(this);
    CBTextBegrenzung->setObjectName(QStringLiteral("CBTextBegrenzung"));
    ChBoxSteuersatz = new QCheckBox(QStringLiteral("Mit Steuerdatensatz exportieren (empfohlen)"), this);
    ChBoxSteuersatz->setObjectName(QStringLiteral("ChBoxSteuersatz"));
    BBOk = ui::MakeKnopf(this, "BBOk", QStringLiteral("Weiter\nmit Export"), QStringLiteral("Weiter zum Speichern der Exportdatei"));
    // Enter in the dialog triggers this button.
    BBOk->setDefault(true);
    BBCancel = ui::MakeKnopf(this, "BBCancel", QStringLiteral(" &Abbrechen"), QStringLiteral("Auswahl abbrechen"));
    BBHelp = ui::MakeKnopf(this, "BBHelp", QStringLiteral("  &Hilfe...      "));
    BBOpenESD = ui::MakeKnopf(this, "BBOpenESD", QStringLiteral("ESD-&Öffnen..."));
    BBSaveESD = ui::MakeKnopf(this, "BBSaveESD", QStringLiteral("ESD-&Speichern"));
    BBDatengitter = ui::MakeKnopf(this, "BBDatengitter", QStringLiteral(" &Datengitter- \n anordnung  "),
                                  QStringLiteral("Anordnung und Markierung wie im Datengitter der Seite Datenverwaltung ohne "
                                                 "Beachtung der Sortierung"));
    BBMarkieren = ui::MakeKnopf(this, "BBMarkieren", QStringLiteral("Alle Felder markieren"));
    BBDemarkieren = ui::MakeKnopf(this, "BBDemarkieren", QStringLiteral("Alle Felder demarkieren"));

    auto* rechts = new QVBoxLayout;
    // BBUp and BBDown are not made in this constructor; like CheckListBoxFelder they must exist
    // before the layouts take them in.
    for (QWidget* w : {static_cast<QWidget*>(BBOk), static_cast<QWidget*>(BBCancel), static_cast<QWidget*>(BBHelp),
                       static_cast<QWidget*>(BBOpenESD), static_cast<QWidget*>(BBSaveESD),
                       static_cast<QWidget*>(BBDatengitter), static_cast<QWidget*>(BBMarkieren),
                       static_cast<QWidget*>(BBDemarkieren), static_cast<QWidget*>(BBUp),
                       static_cast<QWidget*>(BBDown)})
        rechts->addWidget(w);
    rechts->addStretch();
    auto* unten = new QGridLayout;
    unten->addWidget(new QLabel(QStringLiteral("Feld-Trennzeichen:"), this), 0, 0);
    unten->addWidget(CBTrenner, 0, 1);
    unten->addWidget(new QLabel(QStringLiteral("Text-Bregrenzungszeichen:"), this), 0, 2);
    unten->addWidget(CBTextBegrenzung, 0, 3);
    unten->addWidget(ChBoxSteuersatz, 1, 0, 1, 4);
    auto* links = new QVBoxLayout;
    // The stretch of 1 gives the list all spare height; the row of options below keeps its own.
    links->addWidget(CheckListBoxFelder, 1);
    links->addLayout(unten);
    auto* haupt = new QHBoxLayout(this);
    haupt->addLayout(links, 1);
    haupt->addLayout(rechts);
    resize(720, 480);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PMExport"));
    QAction* hoch = menu->addAction(QStringLiteral("Nach &oben verschieben"), this, [this] { BBUpClick(); });
    QAction* runter = menu->addAction(QStringLiteral("Nach &unten verschieben"), this, [this] { BBDownClick(); });
    menu->addAction(QStringLiteral("ESD-Öffnen"), this, [this] { BBOpenESDClick(); });
    menu->addAction(QStringLiteral("ESD-Speichern"), this, [this] { BBSaveESDClick(); });
    menu->addAction(QStringLiteral("&Anordnung aus dem Datengitter übernehmen"), this, [this] { BBDatengitterClick(); });
    menu->addAction(QStringLiteral("Alle &markieren"), this, [this] { BBMarkierenClick(); });
    menu->addAction(QStringLiteral("Alle &demarkieren"), this, [this] { BBDemarkierenClick(); });
    menu->addAction(QStringLiteral("&Markierung umkehren"), this, [this] { pmiUmkehrenClick(); });
    CheckListBoxFelder->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu entries for moving copy the state of the two buttons each time the menu opens, so
    // the rule for when a move is possible stays in one place.
    connect(CheckListBoxFelder, &QWidget::customContextMenuRequested, this, [=, this](const QPoint& p) {
        hoch->setEnabled(BBUp->isEnabled());
        runter->setEnabled(BBDown->isEnabled());
        menu->popup(CheckListBoxFelder->mapToGlobal(p));
    });

    connect(BBOk, &QPushButton::clicked, this, [this] { BBOkClick(); });
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(730); });
    connect(BBOpenESD, &QPushButton::clicked, this, [this] { BBOpenESDClick(); });
    connect(BBSaveESD, &QPushButton::clicked, this, [this] { BBSaveESDClick(); });
    connect(BBDatengitter, &QPushButton::clicked, this, [this] { BBDatengitterClick(); });
    connect(BBMarkieren, &QPushButton::clicked, this, [this] { BBMarkierenClick(); });
    connect(BBDemarkieren, &QPushButton::clicked, this, [this] { BBDemarkierenClick(); });
}

void TExportF::showEvent(QShowEvent* event)
{
    // The dialog can be hidden and shown again; filling it a second time would throw away the
    // order and marks the user has set. The filling comes before the base class call, so the lists
    // are ready when the window appears.
    if (!m_gezeigt) {
        m_gezeigt = true;
        FormShow();
    }
    TFeldListeDialog::showEvent(event);
}

void TExportF::FormShow()
{
    // Brings a window that starts left of or above the screen origin back to it: (-20, 50) becomes
    // (0, 50).
    if (x() < 0 || y() < 0)
        move(std::max(0, x()), std::max(0, y()));
    const TransferArtDaten& d = ArtDaten(Art);
    FillFromTabelle(*d.exportFelder, true);
    // Cleared on opening and set again only by BBOkClick, so after a cancel it still reads false.
    d.exportEinstellung->OK = false;
    ChBoxSteuersatz->setChecked(d.exportEinstellung->UseSteuersatz);
    ChBoxSteuersatz->setEnabled(true);
    CBTrenner->clear();
    CBTextBegrenzung->clear();
    // The position in this list is what BBOkClick stores: 0 none, 1 single quote, 2 double quote.
    // Reordering the entries would change the meaning of CSVBegrenzung.
    CBTextBegrenzung->addItems({QStringLiteral("<Kein>"), QStringLiteral("<'>"), QStringLiteral("<\">")});
    CBTextBegrenzung->setCurrentIndex(0);
    // Format 2 is fixed to the tab with no delimiter, so both boxes are locked. The tab stays at
    // index 2 behind the two others, which keeps the stored numbers the same for both cases.
    if (Format == 2) {
        CBTrenner->addItems({QStringLiteral("<;>"), QStringLiteral("<,>"), QStringLiteral("<Tab>")});
        CBTrenner->setCurrentIndex(2);
        CBTrenner->setEnabled(false);
        CBTextBegrenzung->setEnabled(false);
    } else {
        CBTrenner->addItems({QStringLiteral("<;>"), QStringLiteral("<,>")});
        // Separator and delimiter start at their first entry each time; of the stored settings
        // only the control record is taken over.
        CBTrenner->setCurrentIndex(0);
        CBTrenner->setEnabled(true);
        CBTextBegrenzung->setEnabled(true);
    }
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setToolTipDuration(Optionen.ShowHint ? -1 : 1);
    SetMoveButtons();
}

void TExportF::BBOkClick()
{
    const TransferArtDaten& d = ArtDaten(Art);
    const FeldItems items = Items();
    TEintraege& tabelle = *d.exportFelder;
    // The captions are the table's own; their fields travel with them.
    QHash<QString, QString> feldVon;
    // Has to be complete before the loop below, which overwrites the same rows. With A/f1 and B/f2
    // reordered to B, A, row 0 becomes B/f2; a search in the table for A would then no longer find
    // f1. If a caption occurs twice, the later field wins.
    for (const TEintrag& e : tabelle)
        feldVon.insert(e.Caption, e.Feld);
    // Runs to the shorter of the two: surplus list entries are dropped, and table rows beyond the
    // list keep their content.
    for (std::size_t i = 0; i < items.size() && i < tabelle.size(); ++i) {
        tabelle[i].Caption = items[i].caption;
        tabelle[i].Auswahl = items[i].markiert;
        // A caption that is not in the table, as can happen when the list was changed otherwise,
        // is looked up by Art instead.
        tabelle[i].Feld = feldVon.contains(items[i].caption) ? feldVon.value(items[i].caption)
                                                             : ArtCaptionToFeld(Art, items[i].caption);
    }
    // Stored as list positions, not as characters; see the order of the entries in FormShow.
    d.exportEinstellung->CSVSep = CBTrenner->currentIndex();
    d.exportEinstellung->CSVBegrenzung = CBTextBegrenzung->currentIndex();
    d.exportEinstellung->OK = true;
    d.exportEinstellung->UseSteuersatz = ChBoxSteuersatz->isChecked();
    // Comes last, so table and settings are complete when the dialog closes.
    accept();
}

void TExportF::BBSaveESDClick()
{
    TExportPfad& pfade = ExportPfad;
    // The path is kept per Art, and its folder is where the file dialog starts.
    const int index = ExportPfadIndex(Art, QStringLiteral("ESDSchema"));
    const QString datei = ui::dialogs().saveFileName(this, QStringLiteral("Export-Schemadatei speichern unter"),
                                                     OrdnerVon(PfadVon(pfade, index)),
                                                     QStringLiteral("Export-Schema-Datei *.esd|*.esd"));
    // An empty name means the file dialog was cancelled.
    if (datei.isEmpty())
        return;
    // Only for the messages; the file functions go on using datei with Qt's own separators.
    const QString anzeige = QDir::toNativeSeparators(datei);
    // Anything but Yes, closing the question included, leaves the existing file as it is.
    if (QFile::exists(datei)
        && ui::MessageDlg(QStringLiteral("Soll die existierende Schemadatei  \r") + anzeige + QStringLiteral("\rersetzt werden?"),
                          ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnCancel)
               != ui::mrYes)
        return;
    // Takes the list as it stands now, with order and marks, so a schema can be saved before or
    // without confirming the dialog.
    if (!SchreibeTextZeilen(datei, ExportSchemaZeilen(Art, Items()))) {
        ui::MessageDlg(FehlercodeText(4220, anzeige + QStringLiteral("  konnte nicht erstellt werden.")),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    // Reached only after a successful write, so a failed attempt does not replace the remembered
    // path.
    SetzePfad(pfade, index, datei);
    ui::MessageDlg(anzeige + QStringLiteral("\rwurde erfolgreich erstellt."), ui::MsgKind::Information, ui::BtnOk);
}
