#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "core/ModulFenster.h"
#include "core/ModulViewerArt.h"
#include "viewers/ViewerMenues.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTimer;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimeEdit;
class TKRTermin;
class TModulEditor;
namespace ui {
class DataBinding;
class DataSetModel;
}

// The appointment, task and note viewers of a further database: one record
// editor over the data module's QTermin_MDBA, QTask_MDBA or QNote_MDBA,
// configured by the kind's table (TerminViewerArt, TaskViewerArt,
// NoteViewerArt). Captions and pick lists come from the viewed folder and
// are never written back. The opener opens the query on that folder and
// shows the window modally; while it exists it is the module's
// TerminViewerFenster (TaskViewerFenster, NoteViewerFenster).
class TModulViewerF : public QDialog, public ITerminFenster {
    Q_OBJECT
public:
    TModulViewerF(QWidget* parent, TKRTermin& modul, const TModulViewerArt& art);
    ~TModulViewerF() override;

    const TModulViewerArt& Art() const { return m_art; }
    TModulEditor& Editor() const { return *m_editor; }
    db::Query& Q() const;

    // ---- IModulFenster
    void RestoreSQL() override {}
    void SetSortierung(int, const QString&) override {}
    void SetEditColor() override;
    void SetUndoArray() override;
    void SetStatusBar() override;
    void SetControlStates() override;
    void miEditClick() override;
    void SetFirstLetterUpper(const QString& feldName, const QString& text) override;
    void FocusControl(const QString& name) override;
    // ---- ITerminFenster: the viewer has no series and no month view.
    QString SaveSTSettings() override { return {}; }
    void SetGALabels() override {}
    void SetSerientypEnabled(bool) override {}
    void SetTerminControls(const QDate& datum, const QTime& start, const QTime& ende, int alarmInt,
                           int intervall) override;
    int AlarmIntControl() const override;
    int IntervallControl() const override;
    int MonatsAnsichtMonat() const override { return 0; }
    int MonatsAnsichtJahr() const override { return 0; }
    void SetMonatsGridAlwaysShowSelection(bool) override {}

    // ---- Life cycle
    void FormShow();
    bool FormCloseQuery();
    void reject() override;

    // ---- Records
    void miFirstClick();
    void miPriorClick();
    void miNextClick();
    void miLastClick();
    void miInsertClick();
    void miPostClick();
    void miDeleteClick();
    void miCancelClick();
    void ShowAllRecords();
    void miUndo1Click();

    // ---- Quick filter
    void CBFeld2Change();
    void SetFilter(const QString& wert, const QString& caption);
    void RemoveFilter();
    void SetFilterButtons();

    // ---- Links from Zusatz1..3
    void SetEMailRec();
    QStringList EMail, Internet; // three slots each, empty when not a link
    void SendEMail(int k);       // 1..3
    void OpenInternet(int k);

    // The viewed folder's pick list of a field (empty when none).
    QStringList PickList(const QString& feld) const;

    QTimer* SysTimer = nullptr; // 50 ms: clipboard buttons, pick-list remarks

    // Time menu of the start and end time pickers (appointments only).
    QMenu* PMTime = nullptr;
    int TimePopupTarget = 0; // edit number of the picker the menu fills
    void ZeitGewaehlt(const QString& zeit);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildMenus();
    void LoadViewerLists();
    QWidget* edit(int nr) const { return m_edits.at(size_t(nr)); }
    QWidget* fokus() const;
    void fillPickers();
    void pickerChange(QWidget* picker, int nr);
    void navigiere(int code, const char* text, void (db::DataSet::*schritt)());
    bool postPending();
    void knopf(const char* name, bool on);

    TKRTermin& m_modul;
    const TModulViewerArt& m_art;
    std::unique_ptr<TModulEditor> m_editor;
    ui::DataBinding* m_binding = nullptr;
    ui::DataSetModel* m_listModel = nullptr;
    std::vector<QWidget*> m_edits; // EDBEdit1.. at 1..
    std::vector<QLabel*> m_panels; // BPanel1.. at 1..
    std::map<int, QWidget*> m_picker; // edit number -> its date, time or spin control
    std::map<QString, QStringList> m_listen; // pick lists by field
    QTableView* DBGrid1 = nullptr;
    QComboBox* CBFeld2 = nullptr;
    QComboBox* CBEdit2 = nullptr;
    TViewerMenues m_menues;
    std::array<QLabel*, 6> m_status{};
    QWidget* Panel17 = nullptr; // navigator, 44.2 % of the width
    bool m_shown = false;
    bool m_closing = false;
};

// Opens the viewed folder's table (art.Verwaltung->DBPfad) and shows the
// viewer modally under its ModalStatus, on the row GotoNr when it exists.
// A folder or table that cannot be opened opens no window and says
// nothing; then false.
bool OpenModulViewer(QWidget* parent, TKRTermin& modul, const TModulViewerArt& art);
