/*
 * Lets the user rename the captions of one caption list while the part of each line from "=" on
 * stays as it is. The list box works as a draft: BBEditClick prompts for a new text, CaptionFehler
 * checks it, and the row changes only when the check passes. BBOkClick then hands all rows to
 * SchreibeCaptions, which matches them to the list by position, so rows must keep the order in
 * which the constructor added them. A StartCaption set before the window is shown makes showEvent
 * select that row and open the prompt at once.
 */
#include "admin/FeldAdminForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ListenUFelder.h"
#include "platform/ui/Dialogs.h"

namespace {
const QString kTrenner = QStringLiteral("---");
}

// The loop stops at the end of the shorter list; surplus lines stay unchanged. Only the first "="
// splits a line: "Ort=Stadt=2" with the caption "Wohnort" becomes "Wohnort=Stadt=2". A line
// without "=" gets one appended, so "Ort" becomes "Wohnort=".
void SchreibeCaptions(QStringList& liste, const QStringList& captions)
{
    for (qsizetype i = 0; i < liste.size() && i < captions.size(); ++i) {
        const qsizetype gleich = liste[i].indexOf(QLatin1Char('='));
        const QString rest = gleich >= 0 ? liste[i].mid(gleich) : QStringLiteral("=");
        liste[i] = captions[i] + rest;
    }
}

// The "=" is refused because SchreibeCaptions cuts a line at its first "=", and a caption
// containing one would shift that cut.
QString CaptionFehler(const QStringList& captions, int zeile, const QString& neu)
{
    if (neu.isEmpty())
        return QStringLiteral("Die Bezeichnung für ein Feld darf nicht leer sein.\r"
                              "Sie müssen mindestens ein Zeichen eintragen.");
    if (neu.contains(QLatin1Char('=')))
        return QStringLiteral("Die Bezeichnung \"%1\" enthält das ungültige Zeichen \"=\".\r"
                              "Dieses Systemzeichen darf hier nicht verwendet werden.")
            .arg(neu);
    // Row zeile is left out, so confirming the prompt with the old text is accepted. The
    // comparison is case-sensitive: "ort" may stand beside "Ort". The reported position counts
    // from 1.
    for (qsizetype i = 0; i < captions.size(); ++i)
        if (i != zeile && captions[i] == neu)
            return QStringLiteral("Die Bezeichnung \"%1\" existiert bereits an %2. Position in der Liste.\r"
                                  "Es dürfen jedoch keine doppelten Bezeichnungen verwendet werden.")
                .arg(neu, QString::number(i + 1));
    return QString();
}

TFeldAdminF::TFeldAdminF(QWidget* owner, int datenArt)
    : TAdminDialog(owner, "TFeldAdminF", QStringLiteral(" Feldbeschriftungen bearbeiten"), 570)
    , DatenArt(datenArt)
{
    auto* layout = new QVBoxLayout(this);
    ListBoxFelder = Liste("ListBoxFelder");
    ListBoxFelder->setMinimumSize(300, 360);
    for (const QString& zeile : CaptionListe(datenArt))
        ListBoxFelder->addItem(CaptionOf(zeile));
    layout->addWidget(ListBoxFelder);

    auto* knoepfe = new QHBoxLayout;
    BBEdit = Knopf("BBEdit", QStringLiteral("&Bearbeiten..."));
    BBOk = Knopf("BBOk", QStringLiteral("&OK"));
    BBCancel = Knopf("BBCancel", QStringLiteral("&Abbrechen"));
    QPushButton* hilfe = Knopf("BBHelp", QStringLiteral("&Hilfe"));
    BBOk->setDefault(true);
    for (QPushButton* b : {BBEdit, BBOk, BBCancel, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    Popup(ListBoxFelder, "PMFeldAdmin", {{"pmiEdit", "&Feldbeschriftung ändern", BBEdit}});
    connect(BBEdit, &QPushButton::clicked, this, &TFeldAdminF::BBEditClick);
    connect(ListBoxFelder, &QListWidget::itemDoubleClicked, this, [this] { BBEditClick(); });
    connect(ListBoxFelder, &QListWidget::itemSelectionChanged, this, &TFeldAdminF::SetStates);
    connect(BBOk, &QPushButton::clicked, this, &TFeldAdminF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A negative row means that nothing is selected; the edit button is then disabled and the status
// line emptied.
void TFeldAdminF::SetStates()
{
    const int row = SelectedRow(ListBoxFelder);
    BBEdit->setEnabled(row >= 0);
    StatusBar1->showMessage(row >= 0 ? QStringLiteral(" Eintrag-Nr.: %1").arg(row + 1) : QString());
}

void TFeldAdminF::showEvent(QShowEvent* event)
{
    TAdminDialog::showEvent(event);
    SetStates();
    // The jump to StartCaption happens once per window. With an empty StartCaption the flag stays
    // set.
    if (!m_ersteAktivierung || StartCaption.isEmpty())
        return;
    m_ersteAktivierung = false;
    // The first caption that matches regardless of case wins; -1 stands for no match.
    int treffer = -1;
    for (int i = 0; i < ListBoxFelder->count() && treffer < 0; ++i)
        if (ListBoxFelder->item(i)->text().compare(StartCaption, Qt::CaseInsensitive) == 0)
            treffer = i;
    SelectRow(ListBoxFelder, treffer);
    // Up to eight rows stay visible above the match: a match in row 20 puts row 12 at the top, one
    // in row 5 puts row 0 there.
    if (treffer >= 0)
        ListBoxFelder->scrollToItem(ListBoxFelder->item(std::max(0, treffer - 8)), QAbstractItemView::PositionAtTop);
    SetStates();
    // The prompt opens once the window stands.
    QTimer::singleShot(0, this, &TFeldAdminF::BBEditClick);
}

void TFeldAdminF::BBEditClick()
{
    const int row = SelectedRow(ListBoxFelder);
    if (row < 0)
        return;
    QListWidgetItem* item = ListBoxFelder->item(row);
    const QString alt = item->text();
    // This is only a warning; the method goes on and the prompt still opens.
    for (const char* feld : {"Geburtstag", "Namenstag"})
        if (alt.compare(QLatin1String(feld), Qt::CaseInsensitive) == 0)
            ui::MessageDlg(QStringLiteral("Das Feld %1 sollte nicht verändert werden, da damit Sonderfunktionen "
                                          "verknüpft sind.")
                               .arg(QLatin1String(feld).toString().toUpper()),
                           ui::MsgKind::Warning, ui::BtnOk);
    if (alt == kTrenner) {
        ui::MessageDlg(QStringLiteral("Der Feldtrenner kann nicht bearbeitet werden."), ui::MsgKind::Information,
                       ui::BtnOk);
        return;
    }
    const auto antwort = ui::dialogs().inputText(this, QStringLiteral(" Feldbeschriftung bearbeiten"),
                                                 QStringLiteral("Feldbeschriftung::"), alt);
    if (!antwort)
        return;
    // The captions come from the list box and not from the stored list, so renames made earlier in
    // this session count for the duplicate check.
    QStringList captions;
    for (int i = 0; i < ListBoxFelder->count(); ++i)
        captions << ListBoxFelder->item(i)->text();
    const QString fehler = CaptionFehler(captions, row, *antwort);
    if (!fehler.isEmpty()) {
        ui::MessageDlg(fehler, ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    item->setText(*antwort);
}

void TFeldAdminF::BBOkClick()
{
    QStringList captions;
    for (int i = 0; i < ListBoxFelder->count(); ++i)
        captions << ListBoxFelder->item(i)->text();
    // The dialog adds, removes and moves no rows, so row i still belongs to line i of the stored
    // list.
    SchreibeCaptions(CaptionListe(DatenArt), captions);
    accept();
}
