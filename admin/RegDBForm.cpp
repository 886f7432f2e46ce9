/*
 * Lets the user edit a working copy of RegDB held in a list box. The constructor fills the list
 * from RegDB, and the add and delete buttons then change only the list. BBOkClick replaces RegDB's
 * contents with the rows; cancelling leaves RegDB as it was.
 */
#include "admin/RegDBForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/ListenU.h"
#include "platform/ui/Dialogs.h"

namespace {
// Limits both adding and writing back, so RegDB needs at least this many slots. The message in
// BBAddClick spells the number out and has to change with it.
constexpr int kMaxRegDB = 10;
constexpr int kHilfe = 1020;
} // namespace

TRegDBF::TRegDBF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TRegDBF"));
    setWindowTitle(QStringLiteral(" Registrierte Datenbanken"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Aktuelle Datenbank: "), this));
    auto* aktuell = new QLabel(DBPath, this);
    aktuell->setObjectName(QStringLiteral("LabelDB"));
    QPalette p = aktuell->palette();
    p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    aktuell->setPalette(p);
    l->addWidget(aktuell);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Each added item goes to its sorted place, which also fixes the order BBOkClick stores.
    ListBox1->setSortingEnabled(true);
    l->addWidget(ListBox1, 1);
    auto* k = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Aktuelle Datenbank\nregistrieren"), this);
    add->setObjectName(QStringLiteral("BBAdd"));
    BBDelete = new QPushButton(QStringLiteral("&Eintrag löschen"), this);
    BBDelete->setObjectName(QStringLiteral("BBDelete"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BBOk"));
    auto* abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("BBCancel"));
    auto* hilfe = new QPushButton(QStringLiteral("&Hilfe..."), this);
    hilfe->setObjectName(QStringLiteral("BBHelp"));
    for (QPushButton* b : {add, BBDelete, ok, abbrechen, hilfe})
        k->addWidget(b);
    l->addLayout(k);
    connect(add, &QPushButton::clicked, this, &TRegDBF::BBAddClick);
    connect(BBDelete, &QPushButton::clicked, this, &TRegDBF::BBDeleteClick);
    connect(ok, &QPushButton::clicked, this, &TRegDBF::BBOkClick);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { ShowHelpContext(kHilfe); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TRegDBF::UpdateDeleteButton);
    // Empty slots get no row: three folders in RegDB give three rows.
    for (const QString& folder : RegDB)
        if (!folder.isEmpty())
            ListBox1->addItem(folder);
    UpdateDeleteButton();
}

void TRegDBF::BBAddClick()
{
    // Letter case is ignored, as in Windows paths. Checked before the limit, so a full list that
    // already holds DBPath reports the duplicate.
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->text().compare(DBPath, Qt::CaseInsensitive) == 0) {
            ui::MessageDlg(QStringLiteral("Die aktuelle Datenbank  %1\rist bereits registriert.").arg(DBPath),
                           ui::MsgKind::Information, ui::BtnOk);
            return;
        }
    // With nine rows a tenth is still accepted; with ten the list stays unchanged.
    if (ListBox1->count() >= kMaxRegDB) {
        ui::MessageDlg(QStringLiteral("Es können maximal 10 Datenbanken registriert werden.\rDiese Anzahl ist leider erreicht."),
                       ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    ListBox1->addItem(DBPath);
    AddProtokollEntry(QStringLiteral("Neue DB registriert: ") + DBPath, true);
    UpdateDeleteButton();
}

void TRegDBF::BBDeleteClick()
{
    // takeItem hands the item over to the caller, who must delete it. Without a current row it
    // returns null, and nothing happens.
    delete ListBox1->takeItem(ListBox1->currentRow());
    UpdateDeleteButton();
}

void TRegDBF::UpdateDeleteButton() { BBDelete->setEnabled(!ListBox1->selectedItems().isEmpty()); }

void TRegDBF::BBOkClick()
{
    // Cleared first because the list may have shrunk: going from five rows to three would
    // otherwise leave the old entries in slots 3 and 4.
    for (QString& f : RegDB)
        f.clear();
    for (int i = 0; i < ListBox1->count() && i < kMaxRegDB; ++i)
        RegDB[size_t(i)] = ListBox1->item(i)->text();
    accept();
}
