#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "core/ModulFenster.h"
#include "core/ModulListe.h"
#include "core/TaskNoteArt.h"

class QAction;
class QComboBox;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class TKRTermin;
class TModulEditor;
class TModulGrid;
namespace db {
class Query;
}
namespace ui {
class DataBinding;
class DatumEdit;
class DataSetModel;
}

// The task window and the note window: one record editor over the data
// module's QTask or QNote, configured by the kind's table of differences
// (TaskArt / NoteArt). Shown modally by the main window; registers itself
// as TaskFenster or NoteFenster while it exists.
class TTaskNoteF : public QDialog, public IModulFenster {
    Q_OBJECT
public:
    TTaskNoteF(QWidget* parent, TKRTermin& modul, const TTaskNoteArt& art);
    ~TTaskNoteF() override;

    const TTaskNoteArt& Art() const { return m_art; }
    TModulEditor& Editor() const { return *m_editor; }
    db::Query& Q() const;

    // ---- IModulFenster
    void RestoreSQL() override;
    void SetSortierung(int mode, const QString& felder) override;
    void SetEditColor() override;
    void SetUndoArray() override;
    void SetStatusBar() override;
    void SetControlStates() override;
    void miEditClick() override;
    void SetFirstLetterUpper(const QString& feldName, const QString& text) override;
    void FocusControl(const QString& name) override;
    bool EingabenLesbar() override;

    // ---- Life cycle
    void FormShow();
    bool FormCloseQuery();
    void reject() override;
    void FormResize();
    // The navigator's share of the width; the record buttons split the rest.
    void ArrangeNavButtons();
    // Whether the buttons, the label panels and the list show their hints
    // as tool tips (the status bar shows them anyway).
    void SetHint(bool show);

    // ---- Records
    bool DBNavBeforeAction(bool bewegung);
    void miFirstClick();
    void miPriorClick();
    void miNextClick();
    void miLastClick();
    void miInsertClick();
    void miPostClick();
    void miDeleteClick();
    void miCancelClick();
    void miUndo1Click();
    void SetNavigatorButtons();
    // The date picker nr (1, 2) writes its date into its field.
    void DTPChange(int nr);
    void pmiDatensatzmarkieren1Click();
    // Leaving a combo box of an edited row: its text once more through the
    // first-letter rule, whatever the field.
    void EDBEdit1Exit(QWidget* control);

    // ---- Sort orders and grid columns
    void miDefinieren1Click();
    void miEingabereihenfolge1Click();
    void miBenutzerdefiniert1Click();
    void ShowAll(int mode); // ShowAllTasks / ShowAllNotes
    void DBGrid1TitleClick(int column);
    void SortFromPanel(int panel, bool shift);
    void SetIndexSpalten(const QString& index);
    void miSpaltenEditorClick();
    void SetGridHint();

    // ---- Pick lists and captions
    void LoadLists(const QString& ordner);
    void SaveLists(bool final, const QString& ordner);
    void EditAuswahlliste(const TTaskNoteAuswahl& liste);
    void EditFeldbeschriftungen(const QString& caption);
    void SetFieldCaptions();
    void SetColumnCaptions();
    void SetMenuCaptions();
    void SetAWLButtonHints();
    void SetPanelHints();
    void PMBPanelPopup();
    int PanelNr = 0;

    // ---- Quick filter and deletion
    void miFiltersetzen1Click();
    void ClearSuchfilter();
    void miReorganisation1Click();
    void CBFeld2Change();
    void CBEdit2Change();
    void SPFilterSortierClick();
    void SetFilterButtons();
    void SetFilterSortierButton();
    void miAktuellenLoeschenClick() { miDeleteClick(); }
    void miAbgelaufeneLoeschenClick();
    void miAlleLoeschenClick();
    void SetGridLook();
    void SetPanelLook();

    // ---- Clipboard, menus, help
    void miCutClick();
    void miCopyClick();
    void miPasteClick();
    void miDeleteTextClick();
    void miMarkierenClick();
    void SysTimerTimer();
    void MenueOeffnen(QMenu* menu);
    void PMEDBEditPopup();
    void PMDBGrid1Popup();
    void miHilfeindex1Click();
    // The help topics of the window's controls and menu items (F1).
    void SetHelpContexts();
    void SetEMailRec();
    TEMailRecT EMailRec;
    QTimer* SysTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildMenus();
    void buildFilter(QLayout* layout);
    QAction* act(const QString& name) const;
    TModulLage lage() const;
    QComboBox* comboVon(const QString& feld) const;
    int nummerVon(const QString& feld) const;
    void loeschenNachher();
    void bindControls();
    QWidget* edit(int nr) const { return m_edits.at(size_t(nr)); }
    ui::DatumEdit* picker(int nr) const { return nr == 1 ? DTP1 : DTP2; }
    int editVonPicker(int nr) const;
    QWidget* fokus() const;
    void fillPickers();
    void navigiere(int code, const char* text, void (db::DataSet::*schritt)());

    TKRTermin& m_modul;
    const TTaskNoteArt& m_art;
    std::unique_ptr<TModulEditor> m_editor;
    std::unique_ptr<TModulGrid> m_grid;
    ui::DataBinding* m_binding = nullptr;
    ui::DataSetModel* m_listModel = nullptr;
    std::vector<QWidget*> m_edits;   // EDBEdit1.. at 1..
    std::vector<QLabel*> m_panels;   // BPanel1.. at 1..
    ui::DatumEdit* DTP1 = nullptr;
    ui::DatumEdit* DTP2 = nullptr;
    QTableView* DBGrid1 = nullptr;
    std::array<QLabel*, 6> m_status{}; // StatusBar1 panels 0..5 (5: hints)
    QWidget* Panel17 = nullptr;        // navigator
    QWidget* Panel18 = nullptr;        // record buttons
    QComboBox* CBFeld2 = nullptr;
    QComboBox* CBEdit2 = nullptr;
    QPushButton* SPFiltern = nullptr;
    QPushButton* SPUndoFiltern = nullptr;
    QToolButton* SPFilterSortier = nullptr;
    QToolBar* ToolBar = nullptr;
    QMenu* m_panelMenu = nullptr;
    QMenu* m_gridMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    bool m_shown = false;
    bool m_closing = false;
};
