/*
 * Builds the whole dialog in its constructor, two centred labels above an OK button whose click
 * ends it through accept; TPNMOptionF::InfoClick creates it for one modal run.
 */
#include "notes/InfoForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pnm {

TInfoF::TInfoF(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TInfoF"));
    setWindowTitle(QStringLiteral(" Info..."));
    auto* v = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Pinnovista"), this);
    name->setObjectName(QStringLiteral("LName"));
    // The label's own font is copied and altered, so the family stays the application's and only
    // size and weight change.
    QFont big = name->font();
    big.setPointSize(20);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Version   1.0.4"), this);
    version->setObjectName(QStringLiteral("LVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BBOk"));
    // As the default button, OK also answers the Enter key.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(name);
    v->addWidget(version);
    v->addWidget(ok, 0, Qt::AlignHCenter);
    layout()->setSizeConstraint(QLayout::SetFixedSize); // fixed dialog border
}

} // namespace pnm
