#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password window of the start gate. The caller sets the caption, the
// login mode (UserLogin.Mode) and the user name; OK checks the typed
// password and accepts, or shows the error box and counts the failure.
// The fifth failure closes the window unaccepted.
class TLoginF : public QDialog {
    Q_OBJECT
public:
    explicit TLoginF(QWidget* owner = nullptr);

    void SetUserName(const QString& name);
    int Fehlversuche() const { return m_fehlversuche; }

    void BBOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* LabelUser = nullptr;
    QLineEdit* EditPWD = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    int m_fehlversuche = 0;
};
