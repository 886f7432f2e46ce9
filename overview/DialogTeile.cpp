/*
 * Creates the labelled controls of the overview dialogs and gives each its object name, with the
 * owner as Qt parent, which therefore deletes them.
 */
#include "overview/DialogTeile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

QGroupBox* RadioGruppe(QWidget* owner, const QString& name, const QString& titel, const QStringList& items,
                       QButtonGroup*& gruppe, int auswahl)
{
    auto* box = new QGroupBox(titel, owner);
    box->setObjectName(name);
    auto* l = new QVBoxLayout(box);
    // The group is a child of the box, so the pointer handed back in gruppe is valid only while
    // the box lives.
    gruppe = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setObjectName(name + QString::number(i));
        // The id is the list index, so the group's checkedId() gives the index of the chosen item.
        gruppe->addButton(r, i);
        l->addWidget(r);
    }
    if (QAbstractButton* b = gruppe->button(auswahl))
        b->setChecked(true);
    return box;
}

QPushButton* Knopf(QWidget* owner, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(name);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // trigger it.
    b->setAutoDefault(false);
    return b;
}

QToolButton* SpeedKnopf(QWidget* owner, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(owner);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

QCheckBox* Kontrollkaestchen(QWidget* owner, const QString& name, const QString& text, bool an)
{
    auto* c = new QCheckBox(text, owner);
    c->setObjectName(name);
    c->setChecked(an);
    return c;
}
