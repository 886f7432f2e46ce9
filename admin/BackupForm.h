#pragma once

#include <QDialog>

#include <array>

#include "admin/Sicherung.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

// The backup and restore window: chooses which files of the source folder
// are to be copied into the target folder. It only chooses; the opener
// copies. Request and answer travel in BackupRestore (mode 1 backup, 2
// restore; OK, the file list: line 0 the target folder, then the files).
class TBackupF : public QDialog {
    Q_OBJECT
public:
    explicit TBackupF(QWidget* owner = nullptr);

    // The data folder's side cannot be changed (source when backing up,
    // target when restoring); the opener calls this before showing.
    void LockDataSide();

    void FormShow();
    void BitBtnOKClick();
    void SelectByGroups();
    void GroupClick(int gruppe);
    void FLBQClick();
    void RGAuswahlClick();
    void AlleDateienmarkieren1Click();
    void SPDirBackQuelleClick();
    void SPDirBackZielClick();
    void SPNewFolderZielClick();
    void SetQuelle(const QString& folder);
    void SetZiel(const QString& folder);
    QString Quelle() const { return m_quelle; }
    QString Ziel() const { return m_ziel; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void CheckGroups(bool state);
    qint64 SelectedSize() const;
    void ShowSelection();
    void FillList(QListWidget* list, const QString& folder, bool masked);
    void UpdateUp();

    QLabel* LabelDirQ = nullptr;
    QLabel* LabelDirZ = nullptr;
    QPushButton* DirLBQ = nullptr;
    QPushButton* DirLBZ = nullptr;
    QListWidget* FLBQ = nullptr;
    QListWidget* FLBZ = nullptr;
    QToolButton* SPDirBackQuelle = nullptr;
    QToolButton* SPDirBackZiel = nullptr;
    QToolButton* SPNewFolderZiel = nullptr;
    QRadioButton* RBAutomatisch = nullptr;
    QRadioButton* RBManuell = nullptr;
    std::array<QCheckBox*, kDateiGruppen> m_boxen{};
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QLabel* StatusBar1 = nullptr;
    QString m_quelle;
    QString m_ziel;
    bool m_gruppenAus = false; // group handlers suppressed while a selection is set
};

// The dialog that creates one sub-folder of CurrentFolder; the path of the
// folder created last is in NewFolderPath.
class TNewFolderF : public QDialog {
    Q_OBJECT
public:
    explicit TNewFolderF(QWidget* owner = nullptr);
    QString CurrentFolder;
    void FormShow();
    void BBOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* LabelFolder = nullptr;
    QLineEdit* Edit1 = nullptr;
};

