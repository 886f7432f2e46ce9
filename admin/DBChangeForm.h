#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// The database manager: copies, moves, creates or connects a database in
// another folder. Every successful action has closed the program's
// datasets and set DBPath; OK confirms the switch, a cancel puts DBPath
// back (unless the database was moved away).
class TDBChangeF : public QDialog {
    Q_OBJECT
public:
    explicit TDBChangeF(QWidget* owner = nullptr);

    // What the manager needs of the main window.
    std::function<void()> CloseAllDatasets;
    std::function<bool(const QString&)> IsDBFolderReadOnly;

    void SetZiel(const QString& folder);
    QString Ziel() const { return m_ziel; }
    void BBDBCopyClick();
    void BBDBShiftClick();
    void BBDBConnectClick();
    void BBNewDBClick();
    void BBPersAWClick();
    void BBPersEDClick();
    void BBAllAWDClick();
    void BBOkClick();
    void UpdateButtons();
    bool ActionDone() const { return m_actionDone; }
    int LastAction() const { return m_lastAction; }
    QString StartFolder() const { return m_startFolder; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    bool GleicherOrdner() const;
    bool DatenbankIn(const QString& folder, bool beide) const;
    bool Schreibtest(bool protokoll);
    QStringList QuellDateien() const;
    void SpecialFolder(const QString& basis, bool ok, int code, const QString& text, bool log);
    void Fertig(int action);
    void ReadLists();

    QLabel* LabelDirQ = nullptr;
    QLabel* LabelDirZ = nullptr;
    QListWidget* FLBQ = nullptr;
    QListWidget* FLBZ = nullptr;
    QPushButton* BBDBConnect = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QString m_startFolder;
    QString m_ziel;
    bool m_actionDone = false;
    int m_lastAction = -1;
};

// Set by the manager: OK (closed with OK) and Changed (an action changed
// the data folder). The opener clears both.
struct TDBChange {
    bool OK = false;
    bool Changed = false;
};
extern TDBChange DBChange;

// The files of a database folder that the manager copies or moves.
QStringList DatenbankDateiMaske();

// Two folder texts name the same folder: compared after resolving links,
// "." and "..", and without a trailing separator.
bool SameFolder(const QString& a, const QString& b);
