#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DataSetModel.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolButton;

namespace ui {
class DataBinding;
}

// " Namenstagsregister": the name-day register of the data folder in a grid
// with its editors; all, female or male names, a sort, a filter on first
// name or name day, and the rebuild from the built-in list that keeps the
// rows the user saved.
class TNamenstagF : public QDialog {
    Q_OBJECT
public:
    explicit TNamenstagF(QWidget* owner = nullptr);
    ~TNamenstagF() override;

    // (Re)creates the empty register; false when the user declines or the
    // table cannot be dropped or made (then a message says why).
    bool CreateNamenstagsregister();
    void FillNamenstagsregister();
    void BBNewTableClick();

    void SetAuswahlSQL();
    void RequeryNamenstag();
    void SetSortierung();
    void SetStatusBar();
    void SetSuchFilter(const QString& wert, const QString& feld);
    void UndoSuchFilter();
    // Posts a pending change through the save prompt; false on Cancel.
    bool PostPending();
    // Called when the window is shown (the fill offer of an empty register).
    void Aktivieren();

    // Sorts by a field (header panel or grid title); the same field again
    // turns the order round.
    void SortiereNach(const QString& feld);

    void SPInsertClick();
    void SPEditClick();
    void SPPostClick();
    void SPCancelClick();
    void SPDeleteClick();

    // Where the rebuild keeps the old register meanwhile.
    QString BackupOrdner() const;

    db::Query QNamenstag;
    db::Table TNamenstagExclusive;
    QTableView* DBGrid1 = nullptr;
    QLineEdit* DBEdit1 = nullptr;
    QLineEdit* DBEdit2 = nullptr;
    QComboBox* DBEdit3 = nullptr;
    QGroupBox* RGAnzeigen = nullptr;
    QGroupBox* RGSortierung = nullptr;
    QComboBox* CBFeld2 = nullptr;
    QComboBox* CBEdit2 = nullptr;
    QToolButton* SPFiltern = nullptr;
    QToolButton* SPUndoFiltern = nullptr;
    QToolButton* SPInsert = nullptr;
    QToolButton* SPEdit = nullptr;
    QToolButton* SPPost = nullptr;
    QToolButton* SPDelete = nullptr;
    QToolButton* SPCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* PMNamenstag = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;
    QPushButton* BBHelp = nullptr;
    QPushButton* BBNewTable = nullptr;

    int AuswahlIndex = 0;
    int SortIndex = 0;
    QString SortFeld;
    bool SortAufsteigend = true;
    bool PostAbfrage = true;
    bool RefreshErlaubt = true;
    bool PostByUser = false;
    bool KeinLocate = false;
    bool RegisterErstellung = false;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetupFelder();
    void SetControls();
    void SetEnabledAll(bool on);
    [[nodiscard]] bool BackupNamenstagTabelle();
    void RestoreBenutzerEintraege();
    void DeleteNamenstagBackup();
    bool OpenNamenstagExclusive();
    void CloseNamenstagExclusive();
    void SetzeRadio(QGroupBox* box, int index);
    int Radio(QGroupBox* box) const;
    void BeforePost();
    void BuildPMNamenstag();
    void SetEditFarben(QWidget* fokus);
    void SetKopfFarben();

    ui::DataSetModel* m_model = nullptr;
    ui::DataBinding* m_binding = nullptr;
    QButtonGroup* m_anzeigen = nullptr;
    QButtonGroup* m_sortierung = nullptr;
    std::vector<ui::DataSetModel::Column> m_gridSpalten;
    bool m_aktiviert = false;
    QStringList m_gesichert; // the file names the backup copied into its folder
};

extern QPointer<TNamenstagF> NamenstagF;
