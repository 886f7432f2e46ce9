/*
 * Lets the user choose fields for one of two uses, picked by Verwendung: with 1 it edits
 * SteuerdateiFelder, where order and marks both count, otherwise the field table of the kind's
 * copy record, where just the marks count. Art and Verwendung have to be set between construction
 * and the first show, since the list is filled then. Changes stay in the list box until BBOkClick
 * writes them to the table and sets the matching OK flag, so a cancel leaves table and flag as
 * they were.
 */
#include "output/FeldAuswahlForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/HelpContext.h"
#include "output/TransferArten.h"
#include "platform/ui/Knopf.h"

TSDExport SDExport;

TFieldSelectF::TFieldSelectF(QWidget* owner) : TFeldListeDialog(owner)
{
    setObjectName(QStringLiteral("TFieldSelectF"));
    BBOk = ui::MakeKnopf(this, "BBOk", QStringLiteral("  &Weiter   "), QStringLiteral("Weiter zum Speichern der Exportdatei"));
    BBOk->setDefault(true);
    BBCancel = ui::MakeKnopf(this, "BBCancel", QStringLiteral(" &Abbrechen"), QStringLiteral("Feldauswahl abbrechen"));
    BBHelp = ui::MakeKnopf(this, "BBHelp", QStringLiteral("  &Hilfe...      "));
    BBOpenESD = ui::MakeKnopf(this, "BBOpenESD", QStringLiteral("ESD-&Öffnen..."));
    BBDatengitter = ui::MakeKnopf(this, "BBDatengitter", QStringLiteral(" &Datengitter- \n anordnung  "),
                                  QStringLiteral("Anordnung und Markierung wie im Datengitter der Seite Datenverwaltung ohne "
                                                 "Beachtung der Sortierung"));
    BBMarkieren = ui::MakeKnopf(this, "BBMarkieren", QStringLiteral("Alle Felder markieren"));
    BBDemarkieren = ui::MakeKnopf(this, "BBDemarkieren", QStringLiteral("Alle Felder demarkieren"));
    BBUmkehren = ui::MakeKnopf(this, "BBUmkehren", QStringLiteral("Markierung umkehren"));
    auto* rechts = new QVBoxLayout;
    for (QPushButton* b : {BBOk, BBCancel, BBHelp, BBOpenESD, BBDatengitter, BBMarkieren, BBDemarkieren, BBUmkehren,
                           BBUp, BBDown})
        rechts->addWidget(b);
    rechts->addStretch();
    auto* haupt = new QHBoxLayout(this);
    haupt->addWidget(CheckListBoxFelder, 1);
    haupt->addLayout(rechts);
    resize(680, 460);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PMFieldSelect"));
    menu->addAction(QStringLiteral("Alle &markieren"), this, [this] { BBMarkierenClick(); });
    menu->addAction(QStringLiteral("Alle &demarkieren"), this, [this] { BBDemarkierenClick(); });
    menu->addAction(QStringLiteral("&Markierung umkehren"), this, [this] { pmiUmkehrenClick(); });
    // Without this policy the list box does not emit customContextMenuRequested, and the menu
    // would not open.
    CheckListBoxFelder->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CheckListBoxFelder, &QWidget::customContextMenuRequested, this,
            [=, this](const QPoint& p) { menu->popup(CheckListBoxFelder->mapToGlobal(p)); });

    connect(BBOk, &QPushButton::clicked, this, [this] { BBOkClick(); });
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this, [] { ShowHelpContext(380); });
    connect(BBOpenESD, &QPushButton::clicked, this, [this] { BBOpenESDClick(); });
    connect(BBDatengitter, &QPushButton::clicked, this, [this] { BBDatengitterClick(); });
    connect(BBMarkieren, &QPushButton::clicked, this, [this] { BBMarkierenClick(); });
    connect(BBDemarkieren, &QPushButton::clicked, this, [this] { BBDemarkierenClick(); });
    connect(BBUmkehren, &QPushButton::clicked, this, [this] { pmiUmkehrenClick(); });
}

void TFieldSelectF::showEvent(QShowEvent* event)
{
    // A show event can come more than once; filling the list again would drop marks and moves not
    // yet written to the table.
    if (!m_gezeigt) {
        m_gezeigt = true;
        FormShow();
    }
    TFeldListeDialog::showEvent(event);
}

void TFieldSelectF::FormShow()
{
    const bool serienbrief = Verwendung == 1;
    BBOpenESD->setEnabled(serienbrief);
    BBDatengitter->setEnabled(serienbrief);
    const TEintraege& tabelle = serienbrief ? SteuerdateiFelder : ArtDaten(Art).kopie->Felder;
    // Copy fields appear sorted by caption. The data file's fields keep table order, because
    // BBOkClick writes the list's order back.
    FillFromTabelle(tabelle, !serienbrief);
    // Dragging reorders only the data file's fields.
    CheckListBoxFelder->setDragDropMode(serienbrief ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    if (serienbrief)
        BBOk->setText(QStringLiteral("Weiter\nmit Export"));
    SetMoveButtons();
}

void TFieldSelectF::BBOkClick()
{
    const FeldItems items = Items();
    if (Verwendung == 1) {
        // The caption-to-field pairs are saved before the loop below overwrites the table in
        // place. With rows A/f1 and B/f2 and the list order B, A, row 0 becomes B/f2 and row 1
        // A/f1; by the second step the table itself no longer holds A in row 0.
        QHash<QString, QString> feldVon;
        for (const TEintrag& e : SteuerdateiFelder)
            feldVon.insert(e.Caption, e.Feld);
        for (std::size_t i = 0; i < items.size() && i < SteuerdateiFelder.size(); ++i) {
            SteuerdateiFelder[i].Caption = items[i].caption;
            SteuerdateiFelder[i].Auswahl = items[i].markiert;
            SteuerdateiFelder[i].Feld = feldVon.value(items[i].caption);
        }
        SDExport.Ok = true;
    } else {
        TAdresskopie& kopie = *ArtDaten(Art).kopie;
        // Matched by caption, since the list was sorted and the table was not. Moving a field in
        // the list therefore does not change the table's order.
        for (TEintrag& e : kopie.Felder)
            for (const FeldItem& i : items)
                if (i.caption == e.Caption)
                    e.Auswahl = i.markiert;
        kopie.OK = true;
    }
    accept();
}
