#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// The list of at most ten registered database folders (RegDB). Written
// back into RegDB, sorted, on OK only.
class TRegDBF : public QDialog {
    Q_OBJECT
public:
    explicit TRegDBF(QWidget* owner = nullptr);
    void BBAddClick();
    void BBDeleteClick();
    void BBOkClick();
    void UpdateDeleteButton();

private:
    QListWidget* ListBox1 = nullptr;
    QPushButton* BBDelete = nullptr;
};
