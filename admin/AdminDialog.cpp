/*
 * Provides the common base of the administration dialogs and a few list helpers. The constructor
 * sets name, caption and help topic; derived dialogs then create their controls through the
 * factory methods, which make the dialog the parent, so Qt deletes them with it. Pop-up menus hold
 * no logic of their own but press the matching button. On each show, the position is corrected and
 * the button hints are set again.
 */
#include "admin/AdminDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/ModulGlobals.h"
#include "platform/ui/FensterAbbau.h"

TAdminDialog::TAdminDialog(QWidget* owner, const char* objectName, const QString& caption, int helpContext)
    : QDialog(owner)
    , m_helpContext(helpContext)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    setModal(true);
}

TAdminDialog::~TAdminDialog()
{
    ui::FensterAbbau(this);
}

// The object name also selects behaviour: "BBHelp" and "BitBtnHelp" are connected to the help
// topic here, so renaming such a button disconnects it.
QPushButton* TAdminDialog::Knopf(const char* name, const QString& text)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are autoDefault otherwise, and Enter would press whichever has the
    // focus.
    b->setAutoDefault(false);
    if (QLatin1String(name) == QLatin1String("BBHelp") || QLatin1String(name) == QLatin1String("BitBtnHelp"))
        connect(b, &QPushButton::clicked, this, [this] { ShowHelpContext(m_helpContext); });
    return b;
}

QLabel* TAdminDialog::Beschriftung(const QString& text, QWidget* fuer)
{
    auto* l = new QLabel(text, this);
    if (fuer)
        l->setBuddy(fuer);
    return l;
}

QListWidget* TAdminDialog::Liste(const char* name)
{
    auto* l = new QListWidget(this);
    l->setObjectName(QLatin1String(name));
    return l;
}

QMenu* TAdminDialog::Popup(QListWidget* liste, const char* name, std::initializer_list<TPopupEintrag> eintraege)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QLatin1String(name));
    QList<std::pair<QAction*, QPushButton*>> items;
    for (const TPopupEintrag& e : eintraege) {
        if (!e.knopf) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf8(e.text));
        a->setObjectName(QLatin1String(e.name));
        // Going through click() means a disabled button also blocks its menu item.
        connect(a, &QAction::triggered, e.knopf, &QPushButton::click);
        items.append({a, e.knopf});
    }
    liste->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list of pairs is captured by value, since the local one is gone when the menu opens.
    connect(liste, &QWidget::customContextMenuRequested, this, [liste, menu, items](const QPoint& p) {
        for (const auto& [a, knopf] : items)
            a->setEnabled(knopf->isEnabled());
        menu->popup(liste->mapToGlobal(p));
    });
    return menu;
}

void TAdminDialog::SetButtonHints()
{
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        // The original hint is saved on the first call only; later calls would otherwise save the
        // text already blanked and lose it.
        if (!b->property("hinweis").isValid())
            b->setProperty("hinweis", b->toolTip());
        b->setToolTip(Optionen.ShowHint ? b->property("hinweis").toString() : QString());
    }
}

void TAdminDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(m_helpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAdminDialog::showEvent(QShowEvent* event)
{
    // A window placed off the screen's top or left edge comes back to 0.
    if (x() < 0 || y() < 0)
        move(std::max(0, x()), std::max(0, y()));
    SetButtonHints();
    QDialog::showEvent(event);
}

// Returns the global list itself, so changes by the caller take effect there. Any number outside 1
// to 3 gives the address list.
QStringList& CaptionListe(int datenArt)
{
    switch (datenArt) {
    case 1: return TerminFelder;
    case 2: return TaskFelder;
    case 3: return NoteFelder;
    default: return FelderListe;
    }
}

int SelectedRow(const QListWidget* liste)
{
    const auto items = liste->selectedItems();
    return items.isEmpty() ? -1 : liste->row(items.first());
}

// A row outside the list leaves nothing selected.
void SelectRow(QListWidget* liste, int row)
{
    liste->clearSelection();
    if (row >= 0 && row < liste->count()) {
        liste->setCurrentRow(row);
        liste->item(row)->setSelected(true);
    }
}
