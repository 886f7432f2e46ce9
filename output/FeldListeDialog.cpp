/*
 * Runs a check list of field captions whose order and marks are the user's choice. The list box
 * itself holds the state: applying a schema takes a snapshot with Items, rearranges it and puts it
 * back with SetItems, while single moves and mark changes act on the box directly. Schema files
 * and the grid layout share one path, ApplyZeilen, which takes lines without a header. After the
 * rows or the current row change, SetMoveButtons has to run so that the two move buttons fit the
 * position.
 */
#include "output/FeldListeDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "core/Fehlercode.h"
#include "core/HelpContext.h"
#include "core/shared/SharedStrings.h"
#include "output/TransferArten.h"
#include "platform/ui/Dialogs.h"

// BBOpenESDClick sets it once a schema's kind fits, and starts the next file choice in its folder.
QString LetztesESDSchema;

namespace {

const QString kSchemaFilter = QStringLiteral("Export-Schema-Datei *.esd|*.esd");

QString nurName(const QString& pfad)
{
    return QFileInfo(pfad).fileName();
}

} // namespace

TFeldListeDialog::TFeldListeDialog(QWidget* owner) : QDialog(owner)
{
    CheckListBoxFelder = new QListWidget(this);
    CheckListBoxFelder->setObjectName(QStringLiteral("CheckListBoxFelder"));
    CheckListBoxFelder->setDragDropMode(QAbstractItemView::InternalMove);
    CheckListBoxFelder->setDefaultDropAction(Qt::MoveAction);
    CheckListBoxFelder->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(CheckListBoxFelder, &QListWidget::currentRowChanged, this, [this] { CheckListBoxFelderClick(); });
    // A drag can change the position of the current field without a click, so the move buttons are
    // worked out again here.
    connect(CheckListBoxFelder->model(), &QAbstractItemModel::rowsMoved, this, [this] { SetMoveButtons(); });
    BBUp = new QPushButton(QStringLiteral("Eine Position nach oben"), this);
    BBUp->setObjectName(QStringLiteral("BBUp"));
    BBDown = new QPushButton(QStringLiteral("Eine Position nach unten"), this);
    BBDown->setObjectName(QStringLiteral("BBDown"));
    connect(BBUp, &QPushButton::clicked, this, [this] { BBUpClick(); });
    connect(BBDown, &QPushButton::clicked, this, [this] { BBDownClick(); });
}

FeldItems TFeldListeDialog::Items() const
{
    FeldItems items;
    for (int i = 0; i < CheckListBoxFelder->count(); ++i) {
        const QListWidgetItem* it = CheckListBoxFelder->item(i);
        items.push_back({it->text(), it->checkState() == Qt::Checked});
    }
    return items;
}

// Rebuilds the box. clear() deletes the old items, so pointers to them must not be kept across
// this call. The current row comes back by number, not by caption: if row 2 was current, row 2 is
// current again whichever field now stands there.
void TFeldListeDialog::SetItems(const FeldItems& items)
{
    const int aktuell = CheckListBoxFelder->currentRow();
    CheckListBoxFelder->clear();
    for (const FeldItem& f : items) {
        auto* it = new QListWidgetItem(f.caption, CheckListBoxFelder);
        // ItemIsDropEnabled is left out so that a dragged field lands between rows and not on
        // another field.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        it->setCheckState(f.markiert ? Qt::Checked : Qt::Unchecked);
    }
    if (aktuell >= 0 && aktuell < CheckListBoxFelder->count())
        CheckListBoxFelder->setCurrentRow(aktuell);
    m_spalten = FeldSpalten(CheckListBoxFelder->count());
    // Several columns: the captions run down and wrap into the next column.
    CheckListBoxFelder->setFlow(QListView::TopToBottom);
    CheckListBoxFelder->setWrapping(m_spalten > 1);
    SetMoveButtons();
}

void TFeldListeDialog::FillFromTabelle(const TEintraege& tabelle, bool sortiert)
{
    FeldItems items;
    for (const TEintrag& e : tabelle)
        items.push_back({e.Caption, e.Auswahl});
    // The comparison ignores case, and captions that are equal that way keep their table order.
    if (sortiert)
        std::stable_sort(items.begin(), items.end(), [](const FeldItem& a, const FeldItem& b) {
            return QString::localeAwareCompare(a.caption.toLower(), b.caption.toLower()) < 0;
        });
    SetItems(items);
}

void TFeldListeDialog::SetMoveButtons()
{
    const int n = CheckListBoxFelder->count();
    const int i = CheckListBoxFelder->currentRow();
    // With 3 rows, row 0 can only go down and row 2 only up; a current row of -1 turns both
    // buttons off.
    BBUp->setEnabled(n > 0 && i > 0 && i < n);
    BBDown->setEnabled(n > 0 && i >= 0 && i < n - 1);
}

void TFeldListeDialog::CheckListBoxFelderClick()
{
    SetMoveButtons();
}

void TFeldListeDialog::BBUpClick()
{
    const int i = CheckListBoxFelder->currentRow();
    if (i < 0) {
        ui::MessageDlg(QStringLiteral("Es ist kein Eintrag zum Verschieben markiert."), ui::MsgKind::Information,
                       ui::BtnOk);
        return;
    }
    if (i > 0) {
        // takeItem gives up the list's ownership, so the item must be inserted again; its mark
        // travels with it. The current row is set last so that repeated clicks keep moving the
        // same field.
        QListWidgetItem* it = CheckListBoxFelder->takeItem(i);
        CheckListBoxFelder->insertItem(i - 1, it);
        CheckListBoxFelder->setCurrentRow(i - 1);
    }
    SetMoveButtons();
}

void TFeldListeDialog::BBDownClick()
{
    const int i = CheckListBoxFelder->currentRow();
    if (i < 0) {
        ui::MessageDlg(QStringLiteral("Es ist kein Eintrag zum Verschieben markiert."), ui::MsgKind::Information,
                       ui::BtnOk);
        return;
    }
    if (i < CheckListBoxFelder->count() - 1) {
        QListWidgetItem* it = CheckListBoxFelder->takeItem(i);
        CheckListBoxFelder->insertItem(i + 1, it);
        CheckListBoxFelder->setCurrentRow(i + 1);
    }
    SetMoveButtons();
}

void TFeldListeDialog::BBMarkierenClick()
{
    for (int i = 0; i < CheckListBoxFelder->count(); ++i)
        CheckListBoxFelder->item(i)->setCheckState(Qt::Checked);
}

void TFeldListeDialog::BBDemarkierenClick()
{
    for (int i = 0; i < CheckListBoxFelder->count(); ++i)
        CheckListBoxFelder->item(i)->setCheckState(Qt::Unchecked);
}

void TFeldListeDialog::pmiUmkehrenClick()
{
    for (int i = 0; i < CheckListBoxFelder->count(); ++i) {
        QListWidgetItem* it = CheckListBoxFelder->item(i);
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TFeldListeDialog::ApplyZeilen(const QStringList& zeilen)
{
    FeldItems items = Items();
    try {
        ApplyFeldZeilen(items, zeilen);
    } catch (...) {
        // A damaged line ends the applying; what was applied stays.
    }
    SetItems(items);
}

void TFeldListeDialog::BBDatengitterClick()
{
    // Grid lines carry no schema header and go in as they are. A column title has to equal the
    // field caption exactly to have an effect, and the kind must have a grid.
    ApplyZeilen(GridLayoutZeilen(*ArtDaten(Art).grid));
}

void TFeldListeDialog::BBOpenESDClick()
{
    const QString datei = ui::dialogs().openFileName(this, QStringLiteral("Export-Schemadatei öffnen"),
                                                     OrdnerVon(LetztesESDSchema), kSchemaFilter);
    if (datei.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList zeilen;
    if (!LeseTextZeilen(datei, zeilen)) {
        // The wait cursor is taken back before the message, or it would stay while the user has to
        // answer.
        QApplication::restoreOverrideCursor();
        ui::MessageDlg(FehlercodeText(LadeFehlercode(), QDir::toNativeSeparators(datei) + QStringLiteral("\rkonnte nicht geöffnet werden.")),
                       ui::MsgKind::Error, ui::BtnOk);
        SetMoveButtons();
        return;
    }
    QApplication::restoreOverrideCursor();
    // An empty file is treated like one with an unknown header: both give -1, which matches no
    // kind.
    const int art = zeilen.isEmpty() ? -1 : ExportSchemaArt(zeilen.first());
    if (art == int(Art)) {
        // The header has to go before the lines are applied. "Exportschema MIRVELO Field=Value"
        // would be read as a field line with the mark "V", which is no number and would end the
        // applying at once.
        zeilen.removeFirst();
        LetztesESDSchema = datei;
        CheckListBoxFelder->setEnabled(false);
        ApplyZeilen(zeilen);
        CheckListBoxFelder->setEnabled(true);
        return;
    }
    if (art < 0) {
        ui::MessageDlg(FehlercodeText(KeinSchemaFehlercode(), QStringLiteral("Die Datei ") + QDir::toNativeSeparators(datei)
                                                                  + QStringLiteral("\rist keine gültige Schemadatei.")),
                       ui::MsgKind::Error, ui::BtnOk);
        return;
    }
    // Indexed by the kind found in the header, so the order must match TransferArt. A schema of
    // kind 1 opened while Art is 0 gives the second text.
    static const char* const nurFuer[] = {" kann nur für den Adressenexport verwendet werden.",
                                          " kann nur für den Terminexport verwendet werden.",
                                          " kann nur für den Aufgabenexport verwendet werden.",
                                          " kann nur für den Notizenexport verwendet werden."};
    ui::MessageDlg(QStringLiteral("Die Schemadatei ") + UpperCaseUmlaut(nurName(datei))
                       + QString::fromUtf8(nurFuer[art]),
                   ui::MsgKind::Information, ui::BtnOk);
}

void TFeldListeDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(HelpContext());
        return;
    }
    // Other keys go on to QDialog, which handles Enter and Esc.
    QDialog::keyPressEvent(event);
}
