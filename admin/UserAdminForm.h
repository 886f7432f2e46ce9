#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The user administration: the settings the start-up login enforces. Its
// controls stay locked until the master password (or the built-in one)
// has been typed. Passwords are kept only as digests.
class TUserAdminF : public QDialog {
    Q_OBJECT
public:
    explicit TUserAdminF(QWidget* owner = nullptr);
    ~TUserAdminF() override;

    void FormShow();
    void EnableControls(bool loggedIn);
    void BBLoginClick();
    void BBCreatePWDClick();
    void BBAddUserClick();
    void BBDeleteUserClick();
    void BBOkClick();
    bool AdminLoggedIn() const { return m_loggedIn; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateDeleteButton();
    QLineEdit* EditMasterPWD = nullptr;
    QPushButton* BBLogin = nullptr;
    QPushButton* BBCreatePWD = nullptr;
    QCheckBox* CBUseAdmin = nullptr;
    QLineEdit* EditUser = nullptr;
    QPushButton* BBAddUser = nullptr;
    QListWidget* LBUser = nullptr;
    QPushButton* BBDeleteUser = nullptr;
    QLineEdit* EditUserPWD = nullptr;
    QLabel* LabelUP = nullptr;
    QRadioButton* RBAutomatisch = nullptr;
    QRadioButton* RBPasswort = nullptr;
    QCheckBox* CBUseMLIFNoUser = nullptr;
    QPushButton* BBOk = nullptr;
    bool m_loggedIn = false;
    bool m_keyGuard = false; // the Enter that closes the error box starts no second login
};

// Takes a new master password twice; on OK the master digest is set at
// once and the plain password handed to the user administration.
class TPasswortF : public QDialog {
    Q_OBJECT
public:
    explicit TPasswortF(QWidget* owner = nullptr);
    void BBOkClick();
    QString NeuesPasswort() const { return m_neu; }

private:
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QString m_neu;
};
