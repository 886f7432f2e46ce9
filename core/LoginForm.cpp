/*
 * Asks for the password of a given user and reports the outcome twice: as the dialog result and in
 * the shared UserLogin.Accepted. UserLogin.Mode must be set before OK is pressed, since the click
 * handler reads it to choose the check. A wrong password keeps the window open until the failure
 * limit is reached.
 */
#include "core/LoginForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/BenutzerLoginU.h"
#include "core/Globals.h"
#include "platform/ui/Dialogs.h"

namespace {
constexpr int kMaxFehlversuche = 5;
}

TLoginF::TLoginF(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TLoginF"));
    auto* raster = new QGridLayout;
    raster->addWidget(new QLabel(QStringLiteral("Benutzer:"), this), 0, 0);
    LabelUser = new QLabel(this);
    LabelUser->setObjectName(QStringLiteral("LabelUser"));
    QFont fett = LabelUser->font();
    fett.setBold(true);
    LabelUser->setFont(fett);
    raster->addWidget(LabelUser, 0, 1);
    raster->addWidget(new QLabel(QStringLiteral("Passwort:"), this), 1, 0);
    EditPWD = new QLineEdit(this);
    EditPWD->setObjectName(QStringLiteral("EditPWD"));
    EditPWD->setMaxLength(10);
    EditPWD->setEchoMode(QLineEdit::Password);
    raster->addWidget(EditPWD, 1, 1);

    BBOk = new QPushButton(QStringLiteral("OK"), this);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    BBOk->setDefault(true);
    BBCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    BBCancel->setObjectName(QStringLiteral("BBCancel"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(BBOk);
    knoepfe->addWidget(BBCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(raster);
    layout->addLayout(knoepfe);
    // The layout fixes the window at its size hint, so a longer user name widens it and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BBOk, &QPushButton::clicked, this, &TLoginF::BBOkClick);
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TLoginF::SetUserName(const QString& name)
{
    LabelUser->setText(name);
}

void TLoginF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on each show, so typing goes straight into the password field.
    EditPWD->setFocus();
}

void TLoginF::BBOkClick()
{
    // Modes above 1 end unaccepted without any password check, and UserLogin.Accepted is left as
    // it was.
    if (UserLogin.Mode > 1) {
        reject();
        return;
    }
    if (LoginPasswortOK(UserLogin.Mode, EditPWD->text())) {
        // Set before accept(), so it already holds when the dialog ends.
        UserLogin.Accepted = true;
        accept();
        return;
    }
    UserLogin.Accepted = false;
    ui::MessageDlg(QStringLiteral("Passwort falsch!\nAnmeldung ist nicht möglich."), ui::MsgKind::Error, ui::BtnOk);
    EditPWD->setFocus();
    EditPWD->selectAll();
    // The counter is raised after the error box: the fifth failure takes it from 4 to 5 and closes
    // the window. It is not reset when the same object is shown again.
    if (++m_fehlversuche >= kMaxFehlversuche)
        reject();
}
