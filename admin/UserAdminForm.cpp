/*
 * Manages the user login settings behind a master password. FormShow loads the widgets from the
 * global UserAdmin, BBLoginClick sets m_loggedIn, and EnableControls opens or locks the widgets
 * accordingly. Edits to users, login kind and user password stay in the widgets until BBOkClick
 * writes them back and saves. The master password takes a shorter path: TPasswortF puts its digest
 * straight into UserAdmin and BBCreatePWDClick saves it at once.
 */
#include "admin/UserAdminForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/BenutzerLoginU.h"
#include "core/shared/SharedStrings.h"
#include "core/Globals.h"
#include "core/HelpContext.h"
#include "core/RegistrySettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FensterAbbau.h"

namespace {

constexpr int kHilfe = 940;
constexpr int kHilfePasswort = 945;
// Applies to each password field of both dialogs. Setting and entering a password must share one
// limit, or a longer password could be set than the login field accepts. The hint "(Max. 10
// Zeichen)" in TPasswortF repeats the number as text and must be changed with it.
constexpr int kMaxPasswort = 10;

QLineEdit* PasswortFeld(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kMaxPasswort);
    return e;
}

QPushButton* Knopf(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Saves the settings at once; says so when the machine's key refuses.
void Speichern()
{
    QString fehler;
    // Both writes run before either result is looked at, so a failure of the first does not skip
    // the second. Only the list write supplies an error text; if just the settings fail, the
    // message ends without a detail line.
    const bool reg = WriteUserAdminSettings();
    const bool liste = SaveUserListe(true, &fehler);
    if (!reg || !liste)
        ui::MessageDlg(QStringLiteral("Die Einstellungen der Benutzerverwaltung konnten nicht gespeichert werden.\r"
                                      "Sie gelten nur bis zum Programmende.%1")
                           .arg(fehler.isEmpty() ? QString() : QStringLiteral("\r") + fehler),
                       ui::MsgKind::Warning, ui::BtnOk);
}

} // namespace

TUserAdminF::TUserAdminF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TUserAdminF"));
    setWindowTitle(QStringLiteral(" Benutzerverwaltung"));
    auto* l = new QVBoxLayout(this);
    auto* master = new QGridLayout;
    master->addWidget(new QLabel(QStringLiteral("Masterpasswort: "), this), 0, 0);
    EditMasterPWD = PasswortFeld(this, "EditMasterPWD");
    master->addWidget(EditMasterPWD, 0, 1);
    BBLogin = Knopf(this, "BBLogin", QStringLiteral("&Login"));
    master->addWidget(BBLogin, 0, 2);
    BBCreatePWD = Knopf(this, "BBCreatePWD", QStringLiteral("&Passwort vergeben..."));
    master->addWidget(BBCreatePWD, 0, 3);
    l->addLayout(master);

    CBUseAdmin = new QCheckBox(QStringLiteral(" Benutzerverwaltung verwenden"), this);
    CBUseAdmin->setObjectName(QStringLiteral("CBUseAdmin"));
    l->addWidget(CBUseAdmin);
    auto* user = new QGridLayout;
    user->addWidget(new QLabel(QStringLiteral("Aktueller Benutzer: "), this), 0, 0);
    EditUser = new QLineEdit(this);
    EditUser->setObjectName(QStringLiteral("EditUser"));
    user->addWidget(EditUser, 0, 1);
    BBAddUser = Knopf(this, "BBAddUser", QStringLiteral("Benutzer &hinzufügen"));
    user->addWidget(BBAddUser, 0, 2);
    user->addWidget(new QLabel(QStringLiteral("Eingetragene Benutzer:"), this), 1, 0);
    LBUser = new QListWidget(this);
    LBUser->setObjectName(QStringLiteral("LBUser"));
    user->addWidget(LBUser, 1, 1);
    BBDeleteUser = Knopf(this, "BBDeleteUser", QStringLiteral("Benutzer &löschen"));
    user->addWidget(BBDeleteUser, 1, 2);
    user->addWidget(new QLabel(QStringLiteral("Benutzerpasswort:"), this), 2, 0);
    EditUserPWD = PasswortFeld(this, "EditUserPWD");
    user->addWidget(EditUserPWD, 2, 1);
    LabelUP = new QLabel(this);
    LabelUP->setObjectName(QStringLiteral("LabelUP"));
    user->addWidget(LabelUP, 2, 2);
    l->addLayout(user);
    auto* rg = new QGroupBox(QStringLiteral(" Anmeldeart  "), this);
    rg->setObjectName(QStringLiteral("RGLogin"));
    auto* rgl = new QHBoxLayout(rg);
    RBAutomatisch = new QRadioButton(QStringLiteral("Automatisch"), rg);
    RBAutomatisch->setObjectName(QStringLiteral("RBAutomatisch"));
    RBPasswort = new QRadioButton(QStringLiteral("Mit Passwortabfrage"), rg);
    RBPasswort->setObjectName(QStringLiteral("RBPasswort"));
    rgl->addWidget(RBAutomatisch);
    rgl->addWidget(RBPasswort);
    l->addWidget(rg);
    CBUseMLIFNoUser = new QCheckBox(QStringLiteral(" Master-Login für nicht eingetragene Benutzer verwenden"), this);
    CBUseMLIFNoUser->setObjectName(QStringLiteral("CBUseMLIFNoUser"));
    l->addWidget(CBUseMLIFNoUser);
    auto* k = new QHBoxLayout;
    BBOk = Knopf(this, "BBOk", QStringLiteral("  &OK"));
    auto* abbrechen = Knopf(this, "BBCancel", QStringLiteral(" &Abbrechen"));
    auto* hilfe = Knopf(this, "BBHelp", QStringLiteral("  &Hilfe...      "));
    k->addStretch();
    k->addWidget(BBOk);
    k->addWidget(abbrechen);
    k->addWidget(hilfe);
    l->addLayout(k);

    connect(BBLogin, &QPushButton::clicked, this, &TUserAdminF::BBLoginClick);
    connect(BBCreatePWD, &QPushButton::clicked, this, &TUserAdminF::BBCreatePWDClick);
    // Uses clicked, which setChecked does not emit. FormShow can therefore set the box without a
    // callback and calls EnableControls itself once the widgets are filled.
    connect(CBUseAdmin, &QCheckBox::clicked, this, [this] { EnableControls(m_loggedIn); });
    connect(BBAddUser, &QPushButton::clicked, this, &TUserAdminF::BBAddUserClick);
    connect(BBDeleteUser, &QPushButton::clicked, this, &TUserAdminF::BBDeleteUserClick);
    connect(LBUser, &QListWidget::itemSelectionChanged, this, &TUserAdminF::UpdateDeleteButton);
    connect(BBOk, &QPushButton::clicked, this, &TUserAdminF::BBOkClick);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { ShowHelpContext(kHilfe); });
    // Only the master password field is filtered, because Enter there means login and not OK.
    EditMasterPWD->installEventFilter(this);
    // Offers the current Windows user for BBAddUserClick, so the usual first entry needs no
    // typing.
    EditUser->setText(UserAdmin.WindowsUser);
    setWindowTitle(QStringLiteral(" Benutzerverwaltung - Aktueller Benutzer:  ") + UpperCaseUmlaut(UserAdmin.WindowsUser));
}

TUserAdminF::~TUserAdminF()
{
    ui::FensterAbbau(this);
}

void TUserAdminF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Fills the widgets from UserAdmin on each show event and replaces whatever stood in them. The
// login state is kept and only applied again at the end.
void TUserAdminF::FormShow()
{
    CBUseAdmin->setChecked(UserAdmin.UA);
    CBUseMLIFNoUser->setChecked(UserAdmin.UseMLIfNoUser);
    (UserAdmin.AL == 1 ? RBPasswort : RBAutomatisch)->setChecked(true);
    // Decides the way in. With a master password, login is open and changing the password waits
    // until BBLoginClick succeeds. Without one, login is off and assigning a password is the only
    // step that leads to the locked controls.
    const bool master = !UserAdmin.MP.isEmpty();
    EditMasterPWD->setEnabled(master);
    BBLogin->setEnabled(master);
    BBCreatePWD->setEnabled(!master);
    BBCreatePWD->setText(master ? QStringLiteral("&Passwort ändern...") : QStringLiteral("&Passwort vergeben..."));
    (master ? static_cast<QWidget*>(EditMasterPWD) : BBCreatePWD)->setFocus();
    LBUser->clear();
    LBUser->addItems(UserAdmin.UserListe);
    // The label only tells whether a user password exists. EditUserPWD is not filled, and
    // BBOkClick reads an empty field as "keep the present one".
    const bool gesetzt = !UserAdmin.UP.isEmpty();
    LabelUP->setText(gesetzt ? QStringLiteral("[Gesetzt]") : QStringLiteral("[Nicht gesetzt]"));
    QPalette p = LabelUP->palette();
    p.setColor(QPalette::WindowText, gesetzt ? QColor(0x80, 0, 0) : QColor(Qt::black));
    LabelUP->setPalette(p);
    EnableControls(m_loggedIn);
}

// Works in two stages: a login frees the main check box, and the other controls also need that box
// ticked. Logged in with the box cleared, only the box itself can be used out of this group.
void TUserAdminF::EnableControls(bool loggedIn)
{
    CBUseAdmin->setEnabled(loggedIn);
    const bool an = loggedIn && CBUseAdmin->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CBUseMLIFNoUser, EditUser, BBAddUser, LBUser, EditUserPWD,
                                                      RBAutomatisch, RBPasswort, LabelUP})
        w->setEnabled(an);
    // Must come last, as it reads the enabled state that the loop has just given to LBUser.
    UpdateDeleteButton();
}

void TUserAdminF::UpdateDeleteButton()
{
    // A selection survives when the list is disabled, so the selection alone would leave the
    // button active on a locked list.
    BBDeleteUser->setEnabled(LBUser->isEnabled() && !LBUser->selectedItems().isEmpty());
}

// The result overwrites m_loggedIn either way, so a wrong password after a successful login locks
// the controls again.
void TUserAdminF::BBLoginClick()
{
    // The master password, or the built-in one (a digest setting too).
    m_loggedIn = LoginPasswortOK(0, EditMasterPWD->text());
    EnableControls(m_loggedIn);
    if (m_loggedIn) {
        // FormShow left either the change button or the login pair disabled, depending on whether
        // a master password existed. After a login both are usable, also when the password was
        // assigned just now.
        BBCreatePWD->setEnabled(true);
        EditMasterPWD->setEnabled(true);
        BBLogin->setEnabled(true);
        return;
    }
    // Set before the message opens. If Enter closes the box, its release can arrive in the
    // password field and would start another login at once, showing the message again.
    m_keyGuard = true;
    ui::MessageDlg(QStringLiteral("Passwort falsch!\rAnmeldung ist nicht möglich."), ui::MsgKind::Error, ui::BtnOk);
    EditMasterPWD->setEnabled(true);
    EditMasterPWD->setFocus();
    EditMasterPWD->selectAll();
}

bool TUserAdminF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditMasterPWD && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The flag is read and cleared before BBLoginClick runs, since a failed login sets it anew
        // and that must last until the next release. Any key's release uses it up, not only that
        // of Enter.
        const bool guard = m_keyGuard;
        m_keyGuard = false;
        if (enter && !guard) {
            BBLoginClick();
            return true;
        }
    }
    if (watched == EditMasterPWD && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true; // the login runs on release; Enter never closes the dialog
    }
    return QDialog::eventFilter(watched, event);
}

void TUserAdminF::BBCreatePWDClick()
{
    TPasswortF form(this);
    if (ui::dialogs().execModal(form) != QDialog::Accepted)
        return;
    // By now TPasswortF has stored the new digest in UserAdmin, so logging in with the same text
    // unlocks the dialog without retyping. Speichern runs first, so a later Abbrechen does not
    // undo the password. Edits still pending in the other widgets are not in UserAdmin yet and are
    // not part of this save.
    EditMasterPWD->setText(form.NeuesPasswort());
    Speichern();
    BBLoginClick();
}

void TUserAdminF::BBAddUserClick()
{
    const QString name = EditUser->text().trimmed();
    if (name.isEmpty())
        return;
    // Names are compared without regard to case: with "Meier" in the list, "MEIER" is refused. A
    // new name keeps the spelling typed, minus outer blanks, and goes only into the widget until
    // OK.
    for (int i = 0; i < LBUser->count(); ++i)
        if (LBUser->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
            ui::MessageDlg(QStringLiteral("Der Benutzer %1 ist bereits in die Liste eingetragen.").arg(UpperCaseUmlaut(name)),
                           ui::MsgKind::Information, ui::BtnOk);
            return;
        }
    LBUser->addItem(name);
}

void TUserAdminF::BBDeleteUserClick()
{
    // The current item of a Qt list need not be selected, so both are tested before anything is
    // deleted.
    QListWidgetItem* item = LBUser->currentItem();
    if (!item || !item->isSelected())
        return;
    if (ui::MessageDlg(QStringLiteral("Den eingetragenen Benutzer %1 wirklich löschen?").arg(UpperCaseUmlaut(item->text())),
                       ui::MsgKind::Confirmation, ui::BtnYes | ui::BtnCancel)
        != ui::mrYes)
        return;
    // takeItem detaches the entry and hands its ownership to the caller, so it has to be deleted
    // here.
    delete LBUser->takeItem(LBUser->row(item));
    UpdateDeleteButton();
}

// Both checks come before the first write, so a refusal leaves UserAdmin untouched and the dialog
// open.
void TUserAdminF::BBOkClick()
{
    if (CBUseAdmin->isChecked() && LBUser->count() == 0) {
        ui::MessageDlg(QStringLiteral("Um die Benutzerverwaltung verwenden zu können,\rmuss mindestens ein Benutzer "
                                      "angelegt sein."),
                       ui::MsgKind::Information, ui::BtnOk);
        return;
    }
    // Password login needs a user password from one of two sources: newly typed, or already
    // stored. An empty field alone is no reason to refuse.
    if (CBUseAdmin->isChecked() && RBPasswort->isChecked() && EditUserPWD->text().isEmpty() && UserAdmin.UP.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Um die Passwortabfrage verwenden zu können,\rmuss ein Benutzerpasswort vergeben "
                                      "werden."),
                       ui::MsgKind::Information, ui::BtnOk);
        EditUserPWD->setFocus();
        return;
    }
    // Locked, nothing could be changed: the settings stay as they were.
    if (m_loggedIn) {
        UserAdmin.UA = CBUseAdmin->isChecked();
        UserAdmin.UseMLIfNoUser = CBUseMLIFNoUser->isChecked();
        UserAdmin.AL = RBPasswort->isChecked() ? 1 : 0;
        // Only a typed password replaces the digest and raises UPChanged. With the field empty
        // both stay as they were, so a stored password cannot be removed here.
        if (!EditUserPWD->text().isEmpty()) {
            UserAdmin.UP = PasswortDigest(EditUserPWD->text());
            UserAdmin.UPChanged = true;
            EditUserPWD->clear();
        }
        // Rebuilt from the widget as a whole, which carries over additions, deletions and order in
        // one go.
        UserAdmin.UserListe.clear();
        for (int i = 0; i < LBUser->count(); ++i)
            UserAdmin.UserListe << LBUser->item(i)->text();
        Speichern();
    }
    // Also reached without a login, and after a failed save, which Speichern has already reported.
    accept();
}

void TUserAdminF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(kHilfe);
        return;
    }
    // Enter reaches OK only when OK itself has the focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != BBOk)
        return;
    // QDialog still turns Escape into a reject, and Enter on the focused OK button into a click.
    QDialog::keyPressEvent(event);
}

// ---- TPasswortF ----------------------------------------------------------------

TPasswortF::TPasswortF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TPasswortF"));
    setWindowTitle(QStringLiteral(" Passworteingabe"));
    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Passwort:"), this), 0, 0);
    Edit1 = PasswortFeld(this, "Edit1");
    l->addWidget(Edit1, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Passwort bestätigen:"), this), 1, 0);
    Edit2 = PasswortFeld(this, "Edit2");
    l->addWidget(Edit2, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("(Max. 10 Zeichen)"), this), 2, 1);
    auto* k = new QHBoxLayout;
    auto* ok = Knopf(this, "BBOk", QStringLiteral("OK"));
    // As the default button, OK answers Enter from either password field, unlike in TUserAdminF,
    // where Enter is held back.
    ok->setDefault(true);
    auto* abbrechen = Knopf(this, "BBCancel", QStringLiteral("Abbrechen"));
    auto* hilfe = Knopf(this, "SpeedButton1", QStringLiteral("Hilfe"));
    k->addWidget(ok);
    k->addWidget(abbrechen);
    k->addWidget(hilfe);
    l->addLayout(k, 3, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &TPasswortF::BBOkClick);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { ShowHelpContext(kHilfePasswort); });
    Edit1->setFocus();
}

// Tests for a missing entry, a missing confirmation and a mismatch in that order, so the message
// names the first step still open. Each refusal returns with the dialog still open.
void TPasswortF::BBOkClick()
{
    if (Edit1->text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Es wurde keine Eingabe vorgenommen.\rDas Passwort kann deshalb nicht gesetzt werden."),
                       ui::MsgKind::Error, ui::BtnOk);
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    if (Edit2->text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Sie müssen zuerst das Passwort bestätigen.\rDas neue Passwort kann nicht gesetzt "
                                      "werden."),
                       ui::MsgKind::Error, ui::BtnOk);
        Edit2->setFocus();
        return;
    }
    // The comparison is exact, including case: "Abc" and "abc" do not match.
    if (Edit1->text() != Edit2->text()) {
        ui::MessageDlg(QStringLiteral("Die beiden Passworteingaben stimmen nicht überein.\rDas Passwort kann deshalb nicht "
                                      "gesetzt werden."),
                       ui::MsgKind::Error, ui::BtnOk);
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    // Reached only when all three tests have passed, so a refused entry leaves the old master
    // password in force. This changes the settings in memory only; BBCreatePWDClick saves them
    // after the dialog is accepted.
    UserAdmin.MP = PasswortDigest(Edit1->text());
    UserAdmin.MPChanged = true;
    m_neu = Edit1->text();
    accept();
}
