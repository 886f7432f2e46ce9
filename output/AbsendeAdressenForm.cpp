/*
 * Lets the user add, change, delete and reorder sender addresses, each held as one text entry. The
 * list box itself is the working copy: the constructor fills it and Liste() reads it back in row
 * order. Buttons, double click and context menu lead to the same click methods, which take their
 * row from Selected() and, after a change, bring buttons and status up to date through
 * UpdateButtons(). EditAbsendeAdressen() runs the dialog and writes to the shared Listen object
 * only after OK, so a cancelled session leaves it unchanged.
 */
#include "output/AbsendeAdressenForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/HelpContext.h"
#include "output/AbsendeDatensatzForm.h"
#include "platform/ui/Dialogs.h"

TAbsendeAdressenF::TAbsendeAdressenF(const QStringList& liste, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAbsendeAdressenF"));
    setWindowTitle(QStringLiteral(" Absendeadressen bearbeiten"));
    ListBoxAdressen = new QListWidget(this);
    ListBoxAdressen->setObjectName(QStringLiteral("ListBoxAdressen"));
    ListBoxAdressen->addItems(liste);
    ListBoxAdressen->setContextMenuPolicy(Qt::CustomContextMenu);

    // The object name is plain ASCII, while text and hint can hold umlauts or arrows and so have
    // to be decoded as UTF-8.
    auto knopf = [this](const char* name, const char* text, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    m_neu = knopf("BBNeu", "&Neu...", "Neuen Eintrag hinzuf\u00fcgen");
    m_bearbeiten = knopf("BBBearbeiten", "&Bearbeiten...", "Markierten Eintrag \u00e4ndern");
    m_loeschen = knopf("BBLoeschen", "&L\u00f6schen", "Markierten Eintrag l\u00f6schen");
    m_up = knopf("SPUp", "\u25b2", "Verschieben eines markierten Eintrags um eine Position nach oben");
    m_down = knopf("SPDown", "\u25bc", "Verschieben eines markierten Eintrags um eine Position nach unten");
    auto* ok = knopf("BBOk", "  &OK", "Absendeadressen \u00fcbernehmen");
    auto* cancel = knopf("BBCancel", " &Abbrechen", "Listenbearbeitung abbrechen");
    auto* help = knopf("BBHelp", " &Hilfe", "");

    connect(m_neu, &QPushButton::clicked, this, &TAbsendeAdressenF::BBNeuClick);
    connect(m_bearbeiten, &QPushButton::clicked, this, &TAbsendeAdressenF::BBBearbeitenClick);
    connect(m_loeschen, &QPushButton::clicked, this, &TAbsendeAdressenF::BBLoeschenClick);
    connect(m_up, &QPushButton::clicked, this, &TAbsendeAdressenF::BBUpClick);
    connect(m_down, &QPushButton::clicked, this, &TAbsendeAdressenF::BBDownClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(195); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { ShowHelpContext(195); });
    connect(ListBoxAdressen, &QListWidget::itemDoubleClicked, this, [this] { BBBearbeitenClick(); });
    // The new row is not passed on: UpdateButtons() asks Selected() again, because a current row
    // need not be a selected one.
    connect(ListBoxAdressen, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(ListBoxAdressen, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Built anew for each request, so the enabled states are taken from the buttons at that
        // moment. UpdateButtons() thus stays the one place that decides which commands are
        // possible.
        QMenu menu(this);
        menu.addAction(QStringLiteral("&Neue Adresse"), this, &TAbsendeAdressenF::BBNeuClick);
        menu.addAction(QStringLiteral("Adresse &bearbeiten"), this, &TAbsendeAdressenF::BBBearbeitenClick)
            ->setEnabled(m_bearbeiten->isEnabled());
        menu.addAction(QStringLiteral("Adresse &l\u00f6schen"), this, &TAbsendeAdressenF::BBLoeschenClick)
            ->setEnabled(m_loeschen->isEnabled());
        menu.addAction(QStringLiteral("Nach &oben verschieben"), this, &TAbsendeAdressenF::BBUpClick)
            ->setEnabled(m_up->isEnabled());
        menu.addAction(QStringLiteral("Nach &unten verschieben"), this, &TAbsendeAdressenF::BBDownClick)
            ->setEnabled(m_down->isEnabled());
        menu.exec(ListBoxAdressen->mapToGlobal(pos));
    });

    auto* seite = new QVBoxLayout;
    for (auto* b : {m_neu, m_bearbeiten, m_loeschen, m_up, m_down})
        seite->addWidget(b);
    seite->addStretch();
    seite->addWidget(ok);
    seite->addWidget(cancel);
    seite->addWidget(help);
    auto* oben = new QHBoxLayout;
    oben->addWidget(ListBoxAdressen, 1);
    oben->addLayout(seite);
    auto* status = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        // Only the last panel stretches; the first two keep the width their text needs.
        status->addWidget(m_status[i], i == 2 ? 1 : 0);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addLayout(status);
    resize(480, 300);
    // Has to follow the creation of buttons and labels, since it writes to them. With nothing
    // marked yet, it disables change, delete and both move buttons.
    UpdateButtons();
}

QStringList TAbsendeAdressenF::Liste() const
{
    QStringList out;
    for (int i = 0; i < ListBoxAdressen->count(); ++i)
        out << ListBoxAdressen->item(i)->text();
    return out;
}

// Qt keeps the current item and the selection apart, so an item can be current without being
// marked. Such an item counts as no choice and gives -1, which callers test with sel < 0.
int TAbsendeAdressenF::Selected() const
{
    const auto* item = ListBoxAdressen->currentItem();
    return item && item->isSelected() ? ListBoxAdressen->currentRow() : -1;
}

void TAbsendeAdressenF::Select(int index)
{
    ListBoxAdressen->setCurrentRow(index);
    // Called directly because currentRowChanged stays silent when index is already the current
    // row, although the number of entries may have changed.
    UpdateButtons();
}

QString TAbsendeAdressenF::StatusText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

// Derives everything from the marked row and the count. With 3 entries, row 0 allows only down,
// row 2 only up and row 1 both; a single entry allows neither. The status shows the row counted
// from 1, so it reads 0 when nothing is marked.
void TAbsendeAdressenF::UpdateButtons()
{
    const int sel = Selected();
    const int n = ListBoxAdressen->count();
    m_bearbeiten->setEnabled(sel >= 0);
    m_loeschen->setEnabled(sel >= 0);
    m_up->setEnabled(sel > 0);
    m_down->setEnabled(sel >= 0 && sel < n - 1);
    m_status[0]->setText(QStringLiteral(" %1  %2").arg(n).arg(n == 1 ? QStringLiteral("Eintrag")
                                                                      : QStringLiteral("Eintr\u00e4ge")));
    m_status[1]->setText(QStringLiteral(" Eintrag-Nr.:  %1").arg(sel + 1));
}

void TAbsendeAdressenF::BBNeuClick()
{
    TAbsendeDatensatzF editor(this);
    editor.setWindowTitle(QStringLiteral(" Absendeadresse hinzuf\u00fcgen"));
    editor.SetText(QString());
    if (ui::dialogs().execModal(editor) != QDialog::Accepted)
        return;
    const QString eintrag = editor.Text();
    // The comparison covers the whole joined entry and is case-sensitive. For a duplicate, only
    // Yes goes on to insert; No and Cancel both drop the new entry.
    if (!Liste().contains(eintrag)) {
        // fall through to insert
    } else if (ui::MessageDlg(QStringLiteral("Der Eintrag  \"") + eintrag +
                                  QStringLiteral("\"  existiert bereits.\rSoll der Eintrag trotzdem \u00fcbernommen werden?"),
                              ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnNo | ui::BtnCancel) != ui::mrYes) {
        return;
    }
    const int sel = Selected();
    // A new entry goes in front of the marked one, or to the end without a mark. With 3 entries
    // and row 1 marked it becomes row 1 and the old one moves to row 2; unmarked, it becomes row
    // 3.
    const int an = sel >= 0 ? sel : ListBoxAdressen->count();
    ListBoxAdressen->insertItem(an, eintrag);
    Select(an);
}

void TAbsendeAdressenF::BBBearbeitenClick()
{
    // A double click or a direct call gets here without the button's enabled state, so the row is
    // checked again.
    const int sel = Selected();
    if (sel < 0)
        return;
    TAbsendeDatensatzF editor(this);
    editor.setWindowTitle(QStringLiteral(" Absendeadresse bearbeiten"));
    editor.SetText(ListBoxAdressen->item(sel)->text());
    if (ui::dialogs().execModal(editor) != QDialog::Accepted)
        return;
    ListBoxAdressen->item(sel)->setText(editor.Text());
    UpdateButtons();
}

void TAbsendeAdressenF::BBLoeschenClick()
{
    const int sel = Selected();
    if (sel < 0)
        return;
    const QString eintrag = ListBoxAdressen->item(sel)->text();
    if (ui::MessageDlg(QStringLiteral("Absendeadresse  \"") + eintrag + QStringLiteral("\" wirklich l\u00f6schen?"),
                       ui::MsgKind::Confirmation, ui::BtnOk | ui::BtnCancel) != ui::mrOk)
        return;
    // takeItem() hands ownership to the caller, so the item must be deleted here. The mark is then
    // removed because Qt may make a neighbour current, and a repeated delete would hit that one.
    delete ListBoxAdressen->takeItem(sel);
    ListBoxAdressen->setCurrentRow(-1);
    ListBoxAdressen->clearSelection();
    UpdateButtons();
}

// Moves the marked entry by schritt rows. The target is checked before the item is taken out, so a
// move past either end leaves the list as it was.
void TAbsendeAdressenF::Verschieben(int schritt)
{
    const int sel = Selected();
    if (sel < 0) {
        ui::MessageDlg(QStringLiteral("Es ist kein Eintrag zum Verschieben markiert."), ui::MsgKind::Information,
                       ui::BtnOk);
        return;
    }
    const int ziel = sel + schritt;
    if (ziel < 0 || ziel >= ListBoxAdressen->count())
        return;
    // Between these two calls the list does not own the item. ziel needs no correction for the
    // gap: moving A in A, B, C down gives ziel 1, taking it leaves B, C, and inserting at 1 gives
    // B, A, C.
    QListWidgetItem* item = ListBoxAdressen->takeItem(sel);
    ListBoxAdressen->insertItem(ziel, item);
    // Marks the moved entry again, so repeated clicks carry the same one further.
    Select(ziel);
}

void TAbsendeAdressenF::BBUpClick()
{
    Verschieben(-1);
}

void TAbsendeAdressenF::BBDownClick()
{
    Verschieben(1);
}

bool EditAbsendeAdressen(QWidget* parent)
{
    TAbsendeAdressenF form(Listen.AbsendeAdressenListe, parent);
    if (ui::dialogs().execModal(form) != QDialog::Accepted)
        return false;
    Listen.AbsendeAdressenListe = form.Liste();
    return true;
}
