/*
 * Asks in which of three base folders the data folder is to be created and hands the answer back
 * through the global DBSetup. The caller fills Text and Auswahl before constructing the dialog,
 * because the constructor reads them once; afterwards it reads Auswahl, OK and Abbruch. No folder
 * is created here.
 */
#include "admin/DBSetupForm.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDBSetup DBSetup;

TDBSetupF::TDBSetupF(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TDBSetupF"));
    setWindowTitle(QStringLiteral(" Anwendungsdaten speichern in..."));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    LabelText = new QLabel(DBSetup.Text, this);
    LabelText->setObjectName(QStringLiteral("LabelText"));
    LabelText->setWordWrap(true);
    LabelText->setMinimumWidth(420);
    layout->addWidget(LabelText);

    auto* group = new QGroupBox(QStringLiteral(" Datenordner erstellen im... "), this);
    group->setObjectName(QStringLiteral("RGAuswahl"));
    auto* groupLayout = new QVBoxLayout(group);
    // The order is fixed: the index of a caption is the value stored in Auswahl.
    const char* const captions[3] = {
        "Persönlichen Ordner (Anwendungsdaten)",
        "Ordner für \"Eigene Dateien\"",
        "Ordner für die Anwendungsdaten aller Benutzer",
    };
    auto* buttons = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        RBAuswahl[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        RBAuswahl[i]->setObjectName(QStringLiteral("RBAuswahl%1").arg(i));
        buttons->addButton(RBAuswahl[i], i);
        groupLayout->addWidget(RBAuswahl[i]);
    }
    // A value outside the three choices, such as 5, would index past the array and selects button
    // 0 instead.
    RBAuswahl[DBSetup.Auswahl <= 2 ? DBSetup.Auswahl : 0]->setChecked(true);
    layout->addWidget(group);

    auto* box = new QDialogButtonBox(this);
    BBOk = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    BBAbbruch = box->addButton(QStringLiteral("Beenden"), QDialogButtonBox::RejectRole);
    BBAbbruch->setObjectName(QStringLiteral("BBAbbruch"));
    layout->addWidget(box);
    connect(BBOk, &QPushButton::clicked, this, &TDBSetupF::BBOkClick);
    connect(BBAbbruch, &QPushButton::clicked, this, &TDBSetupF::BBAbbruchClick);
}

void TDBSetupF::BBOkClick()
{
    // The button group is exclusive, so one index at most matches.
    for (int i = 0; i < 3; ++i)
        if (RBAuswahl[i]->isChecked())
            DBSetup.Auswahl = Word(i);
    DBSetup.OK = true;
    DBSetup.Abbruch = false;
    accept();
}

// Auswahl and OK stay as they were, so a changed selection is dropped.
void TDBSetupF::BBAbbruchClick()
{
    DBSetup.Abbruch = true;
    reject();
}
