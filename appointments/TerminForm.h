#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

#include "core/ModulFenster.h"
#include "core/ModulGlobals.h"
#include "core/ModulListe.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QTimer;
class QToolBar;
class QToolButton;
class TKRTermin;
class TModulEditor;
class TModulGrid;
namespace db {
class DataSet;
}
namespace ui {
class DataBinding;
class DataSetModel;
}

// The pick lists TerminTextListe ... live in core/ModulGlobals.
extern QStringList Ausnahmezeiten;  // user exception periods (TerminAusnahmen.dat)
extern QStringList TerminSQLKopie;  // the search assistant's SQL lines

// The appointment window: page 0 the detail lists of today, the coming
// days and a month; page 1 the record editor over QTermin with its list,
// quick filter and sort orders. Shown modally by the main window (ModalStatus
// 200); registers itself as the data module's TerminFenster while it exists.
class TTerminF : public QDialog, public ITerminFenster {
    Q_OBJECT
public:
    TTerminF(QWidget* parent, TKRTermin& modul);
    ~TTerminF() override;

    // The series generator; while empty its button and menu items stay
    // disabled. It receives the window with a new (true) or edited series.
    static std::function<void(TTerminF& fenster, bool neu)> SerienGenerator;

    // ---- ITerminFenster
    void RestoreSQL() override;
    void SetSortierung(int mode, const QString& felder) override;
    void SetEditColor() override;
    void SetUndoArray() override { SetUndoArrayTermin(); }
    void SetStatusBar() override;
    void SetControlStates() override;
    void miEditClick() override;
    void SetFirstLetterUpper(const QString& feldName, const QString& text) override;
    void FocusControl(const QString& name) override;
    bool EingabenLesbar() override;
    QString SaveSTSettings() override { return STSettings; }
    void SetGALabels() override;
    void SetSerientypEnabled(bool enabled) override;
    void SetTerminControls(const QDate& datum, const QTime& start, const QTime& ende, int alarmInt,
                           int intervall) override;
    int AlarmIntControl() const override;
    int IntervallControl() const override;
    int MonatsAnsichtMonat() const override;
    int MonatsAnsichtJahr() const override;
    void SetMonatsGridAlwaysShowSelection(bool on) override;

    // The series rule text the generator leaves for the template row.
    QString STSettings;

    TModulEditor& Editor() const { return *m_editor; }
    TKRTermin& Modul() const { return m_modul; }

    // ---- Life cycle
    void FormShow();
    bool FormCloseQuery();
    void FormResize();
    void ArrangeNavButtons();
    void PageControl1Change();
    void reject() override;

    // ---- Records
    void miFirstClick();
    void miPriorClick();
    void miNextClick();
    void miLastClick();
    bool DBNavTerminBeforeAction(bool bewegung, bool post);
    void miInsertClick();
    void miPostClick();
    void miDeleteClick();
    void miCancelClick();
    void SaveSQL();
    void SaveTerminSerie();
    void SetUndoArrayTermin();
    void miUndo1Click();
    void SetTimePopupTarget(int target) { TimePopupTarget = target; }
    void N06001Click(const QString& caption);
    void SysTimerTimer();
    void miCutClick();
    void miCopyClick();
    void miPasteClick();
    void miDeleteTextClick();
    void miMarkierenClick();
    void pmiDatensatzmarkieren1Click();

    // ---- Sort orders and grid
    void miDefinieren1Click();
    void miEingabereihenfolge1Click();
    void miBenutzerdefiniert1Click();
    void ShowAllTermine(int mode);
    void DBGrid1TitleClick(int column);
    void SortFromPanel(int panel, bool addMode);
    void SetIndexSpalten(const QString& index);
    void miSpaltenEditorClick();

    // ---- Filter, search, deletion
    void miFiltersetzen1Click();
    void ClearSuchfilter();
    void CBFeld2Change();
    void CBEdit2Change();
    void SPFilterSortierClick();
    void SetFilterButtons();
    void SetFilterSortierButton();
    void SetGridHint();
    void miSuchassistent1Click();
    void miAbgelaufeneLoeschenClick();
    // Rebuilds the appointment table through ModulDialoge.Reorganisation.
    void miReorganisation1Click();
    void miAlleLoeschenClick();

    // ---- Detail views
    void SetGLabels();
    void SetDetailColumnCaptions();
    void SetDetailColumnWidths();
    void SetDetailGridColors(int grid, int anzahl);
    void SetMonthGridHint();
    void CBMonatChange();
    bool MonatWechseln(int schritt); // Down/Right +1, Up/Left -1 at the year's ends
    void DBDGrid1DblClick(int grid);
    // Leaving a combo box of an edited row: its text once more through the
    // first-letter rule, whatever the field.
    void EDBEdit1Exit(QWidget* control);
    void miDetailErstellen1Click();

    // ---- Pick lists, captions, options, help
    void LoadLists(const QString& ordner);
    void SaveLists(bool final, const QString& ordner);
    void EditAuswahlliste(QStringList& liste, int nr, const QString& feld, QComboBox* combo);
    void EditFeldbeschriftungen(const QString& caption);
    void SetFieldCaptions();
    void SetMenuCaptions();
    void SetAWLButtonHints();
    void SetPanelHints();
    void miEinstellungen1Click();
    void GotoStartRecord();
    void ShowDataPage();
    void SetEMailRec();
    void SetNavigatorButtons();
    void SetToolButtons();
    void MenueOeffnen(QMenu* menu);
    void PMBPanelPopup();
    void SetPanelLook();

    TEMailRecT EMailRecT;
    int PanelNr = 0;
    int TimePopupTarget = 0;
    QTimer* SysTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildMenus();
    QWidget* buildDetailPage();
    QWidget* buildDataPage();
    void bindControls();
    QComboBox* combo(int nr) const;
    QString feldVon(int nr) const;
    QWidget* edit(int nr) const { return m_edits.at(size_t(nr)); }
    bool seite1() const;
    TModulLage lage() const;
    void carryValue(int nr);
    QWidget* fokus() const;
    QAction* act(const char* name) const;
    void afterSort();
    void OpenMailOrWeb(const QString& adresse, bool mail);
    void navigiere(int code, const char* text, void (db::DataSet::*schritt)());

    TKRTermin& m_modul;
    std::unique_ptr<TModulEditor> m_editor;
    std::unique_ptr<TModulGrid> m_grid;
    ui::DataBinding* m_binding = nullptr;
    ui::DataSetModel* m_listModel = nullptr;
    std::array<ui::DataSetModel*, 3> m_detailModels{};
    std::array<QTableView*, 3> m_detailGrids{};
    std::array<QLabel*, 3> m_gLabels{};
    std::array<QLabel*, 3> m_gaLabels{};
    std::array<QWidget*, 19> m_edits{};     // EDBEdit1..18 at 1..18
    std::array<QLabel*, 20> m_panels{};     // BPanel1..19 at 1..19
    std::array<QLabel*, 6> m_status{};      // StatusBar1 panels 0..5 (5: hints)
    QTabWidget* PageControl1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QComboBox* CBFeld2 = nullptr;
    QComboBox* CBEdit2 = nullptr;
    QComboBox* CBMonat = nullptr;
    QComboBox* CBJahr = nullptr;
    QLabel* LabelJahr = nullptr;
    QPushButton* SPFiltern = nullptr;
    QPushButton* SPUndoFiltern = nullptr;
    QToolButton* SPFilterSortier = nullptr;
    QPushButton* BBSerientyp = nullptr;
    QToolBar* ToolBar = nullptr;
    QWidget* Panel17 = nullptr; // navigator
    QWidget* Panel18 = nullptr; // record buttons
    QWidget* PanelHeute = nullptr;
    QWidget* PanelVorausschau = nullptr;
    QMenu* PMTime = nullptr;
    QMenu* m_panelMenu = nullptr;
    QString m_gridHint;
    bool m_shown = false;
    bool m_closing = false;
};

// The appointment window while it is open (TerminF), else null.
extern QPointer<TTerminF> TerminF;
