#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

#include "core/DaMoKR.h"
#include "core/DaMoTermin.h"
#include "core/AdressEditor.h"

class QAction;
class QCalendarWidget;
class QKeySequence;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QSystemTrayIcon;
class QTableView;
class QTextBrowser;
class QTimer;
class QToolBar;
class QToolButton;
class TAdressListe;
class TEMailLinks;
class TKRDetail;
class TKRMultiDBA;
class TUebersichtSeite;
namespace ipc {
class WindowClassListener;
}
namespace ui {
class DataBinding;
class DataSetModel;
}

// Which of the clipboard commands (cut, copy, paste, mark all) suit the
// focused control, as the system timer keeps them current.
struct TClipboardButtons {
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool MarkAll = false;
    bool operator==(const TClipboardButtons&) const = default;
};
// Data-bound controls carry the property "dataField"; the line edit of a
// combo box counts as its combo box.
TClipboardButtons ClipboardButtonStates(const QWidget* focus, bool clipboardHasText);

// What the print button does for a print format (PrintInt) on a page.
enum class TDruckZiel { Nichts, Uebersicht, Liste, Etikett, EtikettSerie, Umschlag, UmschlagSerie, Druckmenue };
TDruckZiel TBPrintZiel(bool uebersichtSeite, int printInt);

// The main window: overview pages, the address editor with its pick lists
// over the address list, tool bar, status bar and tray icon. It listens for
// window messages under its class name "TKR1F", so a second start and the
// desktop notes can reach it, and it is the address data module's host.
class TKR1F : public QMainWindow, public IAddressHost {
    Q_OBJECT
public:
    // Runs the start-up (FormCreate); see StartAborted().
    explicit TKR1F(QWidget* parent = nullptr);
    ~TKR1F() override;

    // True when the start-up decided the program must end (no data folder,
    // login refused); the program body then ends without showing it.
    bool StartAborted() const { return m_startAborted; }
    // The log-in gate's end of the start (its terminate handler).
    void AbortStart() { m_startAborted = true; }

    // Binds the editor and the grid to the address module's list.
    void AttachAdressModul(TKRDB& krdb);
    void DetachAdressModul();
    // Grid, sorts, filter bar, full-text search and the record's links.
    TAdressListe* AdressListe() const { return m_adressListe; }
    // The overview and detail pages with the info and task panels.
    TUebersichtSeite* Uebersicht() const { return m_uebersichtSeite; }

    // ---- What the address module asks of the window
    void miEditClick() override;
    void SetFieldFirstLetter(const QString& feldName, const QString& text) override;
    QString EditText(const QString& controlName) override;
    void SetEditText(const QString& controlName, const QString& text) override;
    void RestoreMainSQL() override;
    void SetSortierung(int modus, const QString& felder) override;
    void SetEditColor() override;
    void CheckDateFields() override;
    void SetUndoArray() override;
    void SetRecordControls() override;
    void SetStatusBar() override;
    void ShowBild(const QString& pfad) override;
    QString GetNextNummer(int art) override;
    void SetAktNr(int nr) override { m_aktNr = nr; }
    void SetStateBeforeCancel(db::DataSetState state) override { m_stateBeforeCancel = state; }
    void SetAdrDBOpen(bool open) override { m_adrDBOpen = open; }
    void SetNamenslisteCaption(const QString& caption) override;
    bool IsShown() const override;

    // ---- Start-up and display
    void FormShow();
    void SetStartDefaults();
    void SetCaption();
    void ApplyGridFelder();
    void SetTBPrinHint();

    // ---- Pick lists and captions
    void InitListen();
    // Writes every list file; false when one could not be written.
    bool SaveListen(bool freeAfter);
    void ReadListen();
    void ReloadListen();
    void SetBeschriftungsPanels();
    void SetSpaltenUeberschriften();
    void SetMenuItemsAuswahlliste();
    void SetAWLButtonHints();
    // The filter bar's field box on the surname, with its value list.
    void SelectFilterFeld();

    // ---- Moving and editing
    void miFirstClick();
    void miPriorClick();
    void miNextClick();
    void miLastClick();
    void miInsertClick();
    void miEditClickFrom(QObject* sender);
    void miPostClick();
    void miCancelClick();
    void miDeleteClick();
    void miUndo1Click();
    void pmiDatensatzmarkieren1Click();
    void EDBEdit1DblClick(QWidget* control);
    void SaveMainSQL();
    // The navigator's guard: posts a pending change before a move; false
    // when the post was refused, so the move must not happen.
    bool DBNavMainBeforeAction(int button);
    // Moves to the address in the list's row: a pending edit is saved first
    // and the address is found again by its nr, however the save re-sorts.
    void GridZeileWaehlen(const QModelIndex& zeile);
    enum NavButton { nbFirst, nbPrior, nbNext, nbLast, nbPost };

    // ---- Editor input
    void EDBEdit1Exit(QWidget* control);
    void EDBEdit43MouseDown();
    void miDeleteTextClick();
    void ClearEditColor();
    void SetOberflaeche();
    void SetHint(bool value);
    void EDBEdit11DropDown();
    void EDBEdit15DropDown();
    void EDBEdit35DropDown();
    void EDBEdit72DropDown();
    void PageControl2Change();
    void FocusFirstField(QWidget* seite);
    void SPBildpfadClick();
    void SetBildpfad(const QString& pfad);
    void ScaleBild();
    // The postal-address dialog on address art (1, 2) and the enlarged
    // picture; both wait for their dialogs to be installed.
    void BBPostAdresseClick(int art);
    void SPShowBildClick();
    void SPAutoNummerClick();
    void SPAutoNummer2Click();
    void miNeueNummererzeugen1Click();
    void miNeueNummer2erzeugen1Click();

    // ---- State of the window
    void SetEMailRec();
    void SetNavigatorButtons();
    void SetToolButtons();
    void PageControl1Change();
    void ResizeNavigator();
    void AppHint(const QString& hint);

    // ---- Tray and timers
    void WMTrayIcon(qint64 lParam);
    void WMReminderClosed(qint64 lParam);
    void pmiAnzeigenClick();
    void miAusblenden1Click();
    void HideTimerTimer();
    void CloseTimerTimer();
    void ArmCloseTimer();
    void ArmRemindTimer();
    void RemindTimerTimer();
    void SysTimerTimer();
    void miMerkzettel1Click();
    // Opens the appointment window modally (ModalStatus 200).
    void miTermineClick();
    // Open the task window (ModalStatus 400) and the note window (600).
    void miAufgabenClick();
    void miNotizClick();
    void TBPrintClick();

    // ---- Help
    void SetHelpFile();
    void ShowHelpContext(int context);
    void miHilfeinhalt1Click();
    void miHilfeindex1Click();
    void miHilfebenutzen1Click();
    void Neuerungen1Click();
    void HilfezumReportdesigner1Click();
    void CloseHelp();
    QString HelpFile() const { return m_helpFile; }
    void ShowDataPage();
    void miInfoPanel1Click();
    void miTaskPanel1Click();
    // Menu "Ansicht": check marks and states when it opens; the standard
    // arrangement of tool bar, info panel and task panel.
    void Ansicht1Click();
    void miStandardansicht1Click();

    // ---- Printing (MainDruck.cpp): labels, envelopes, lists, own reports
    void BuildDruckMenue(QMenu* datei);
    void DruckBefehl(const char* name);
    int ReportNummer() const { return m_reportNummer; }

    // ---- Search assistant
    void miSuchassistent1Click();
    void TBSearchClick();
    // The drop-down of the search button: assistant, overview search and
    // the full-text bar, in the states the window is in when it opens.
    void BuildPMSuchen();
    void PMSuchenPopup();
    // QMain shows the statement the assistant left in AdresseSuchSQL.
    void ApplyAdresseSuchSQL();
    QStringList AdresseSuchSQL;
    int SuchJahr() const { return m_suchJahr; }
    int SuchJahrFeld() const { return m_suchJahrFeld; }

    // ---- Menus: the states each menu takes when it opens
    void mmiDateiClick();
    void mmiBearbeitenClick();
    void mmiDatensatzClick();
    void mmiAusgabe1Click();
    void mmiSuchenClick();
    void mmiDatenbank1Click();
    void mmiOrganisationClick();
    void mmiExtrasClick();
    void mmiOptionenClick();
    void mmiHilfeClick();
    // The drop-down of the registered-databases button.
    void BuildPMRegDB();
    void PMRegDBPopup();
    // Gives a menu item that stands for a command not in the program yet
    // its command; from then on the menu states enable it.
    QAction* WireMenuItem(const char* name, std::function<void()> befehl);
    // Enables a menu item that has its command; one without stays disabled.
    void SetMenuItemEnabled(const char* name, bool enabled);

    // ---- Clipboard commands of the focused field
    void miCutClick();
    void miCopyClick();
    void miPasteClick();
    void miMarkierenClick();
    // States of the entry fields' pop-ups before they open.
    void PMEDBEditPopup(QWidget* control);
    void PMEDBEdit2Popup(QWidget* control);
    // The label panels: "Nach ... sortieren" hints and their pop-up.
    void SetPanelHints();
    void PMBPanelPopup();

    // ---- Administration (MainAdmin.cpp): pick lists, captions, columns,
    // generators, colours, template, log, about box, bulk commands
    void WireAdminBefehle();
    // The record-copy tool button and the address grid's copy, column and
    // sort items.
    void WireKopierBefehle();
    // One pick list: its editor, then the drop-downs of feldNamen refilled
    // keeping each field's value and text selection.
    void EditAuswahlliste(const QString& awlTitel, const QString& eintragName, const QString& eingabeLabel,
                          const QString& dbFeld, const QStringList& feldNamen, int listNr, bool sortiert,
                          QStringList& liste);
    void EditFeldbeschriftungen(const QString& startFeld);
    void miSpaltenEditorClick();
    void miNrGeneratorClick(int nummerFeld);
    void miBenutzeroberflaecheClick(int seite);
    void SetASWListButtons(bool enabled);
    void miAlleLoeschen1Click();
    void miFeldinhalteErsetzen1Click();
    void miAdresskopie1Click();
    void miPostanschriftkopierenClick(int art);
    bool ErsetzenAbbruch = false;

    // ---- Shut-down: the close sequence; true when the window may close.
    bool FormCloseQuery();

    // ---- Access for the program body and tests
    bool ShowDone() const { return m_showDone; }
    bool IsAdmin() const { return m_isAdmin; }
    QString Titel() const { return m_titel; }
    int AktNr() const { return m_aktNr; }
    const TAdressEditor& Editor() const { return m_editor; }
    ui::DataBinding* Binding() const { return m_binding.get(); }
    QString StatusText(int panel) const;
    QTimer* HideTimer() const { return m_hideTimer; }
    QTimer* CloseTimer() const { return m_closeTimer; }
    QTimer* RemindTimer() const { return m_remindTimer; }
    QTimer* SysTimer() const { return m_sysTimer; }
    TClipboardButtons ClipboardButtons() const { return m_clipboardButtons; }

signals:
    // The window closed for good (also from the tray, where it is hidden
    // and closing it is no "last window closed").
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void BuildForm();
    void BuildMenus();
    void BuildEditorMenus();
    void BuildGridMenu();
    void BuildPanelMenu();
    QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys);
    bool Ready() const;    // no bulk operation runs
    bool DataPage() const; // the data-management page is shown
    QString Zeitraum() const; // "  [r..t Tage]" of the current overview
    void SetLinkItems(const char* eins, const char* zwei, const QString& adresse1, const QString& adresse2);
    void SetRegDBItems(const QString& prefix);
    // Whether the undo command has something to undo in the control.
    bool UndoMoeglich(QWidget* control) const;
    void BuildToolBar();
    void BuildStatusBar();
    void BuildDatenSeite(QWidget* page);
    void ConnectEditor();
    void AddTrayIcon();
    void RemoveTrayIcon();
    bool Editing() const;
    bool Browsing() const;
    db::Query* QMain() const;
    void SwitchToInputOrder(int fehlercode);
    void Bewegen(int button, int fehlercode, const QString& fehlertext);
    void EMailDropDown(int nr, const QString& feld, int fehlercode, const QString& fehlertext);
    QString EditorWert(const QString& feld) const;
    void NeueNummer(int art, const QString& feld, int fehlercode);
    void FillAdressCombos();
    // True when the key must not reach the control (it would change the
    // text of a record that it does not put into edit state).
    bool KeyDownInEditor(QWidget* control, QKeyEvent* event);
    QWidget* FocusedEditorControl() const;
    // Puts the record into edit state and gives the control its selection back.
    void EditKeepingSelection(QWidget* control);
    QAction* action(const char* name) const;

    // Parts of the window
    QTabWidget* PageControl1 = nullptr;
    QTextBrowser* RichEditUebersicht = nullptr;
    QWidget* TabDaten = nullptr;
    TAdressEditor m_editor;
    QWidget* DBNavMain = nullptr;
    QToolButton* m_navButtons[4] = {};
    QPushButton* SPInsert = nullptr;
    QPushButton* SPEdit = nullptr;
    QPushButton* SPPost = nullptr;
    QPushButton* SPDelete = nullptr;
    QPushButton* SPCancel = nullptr;
    QWidget* PanelNavigator = nullptr;
    QTableView* DBGrid1 = nullptr;
    QWidget* PanelVTS = nullptr;
    QWidget* PanelSuchfilter = nullptr;
    QWidget* InfoPanel = nullptr;
    QCalendarWidget* MonthCalendar1 = nullptr;
    QLabel* Panel29 = nullptr;
    QListWidget* ListBoxNamen = nullptr;
    QWidget* TaskPanel = nullptr;
    QSplitter* m_taskSplitter = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* m_statusPanels[6] = {};
    db::Subscription m_statusKeys; // the count waits for the list's keys
    QMenu* PMPostAdresse = nullptr;
    QMenu* PMSuchen = nullptr;   // drop-down of the search button
    QMenu* PMRegDB = nullptr;    // drop-down of the registered-databases button
    QMenu* PMEDBEdit = nullptr;  // writable entry fields
    QMenu* PMEDBEdit2 = nullptr; // read-only calculated and weekday fields
    QMenu* PMBPanel = nullptr;   // the label panels
    int m_bPanelNr = 0;          // the panel PMBPanel opened on

    QTimer* m_hideTimer = nullptr;
    QTimer* m_closeTimer = nullptr;
    QTimer* m_remindTimer = nullptr;
    QTimer* m_sysTimer = nullptr;
    TClipboardButtons m_clipboardButtons;
    bool m_clipboardHatText = false; // read when the clipboard changes, not every tick

    std::unique_ptr<ipc::WindowClassListener> m_listener;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;

    std::unique_ptr<ui::DataBinding> m_binding;
    ui::DataSetModel* m_gridModel = nullptr;
    TAdressListe* m_adressListe = nullptr;
    TEMailLinks* m_emailLinks = nullptr;
    TUebersichtSeite* m_uebersichtSeite = nullptr;
    void ConnectAdressListe(TKRDB& krdb);

    QString m_titel = QStringLiteral("Mirvelo 2011");
    QString m_helpFile;
    bool m_useHtmlHelp = false;
    bool m_isAdmin = false;
    bool m_showDone = false;
    bool m_reDisplay = false;
    bool m_startAborted = false;
    bool m_closing = false;      // the close sequence accepted: close for real
    bool m_closingPost = false;
    bool m_adrDBOpen = false;
    bool m_showHint = true;
    int m_aktNr = 0;
    int m_startPixelsPerInch = 96;
    int m_suchJahr = 0;
    int m_suchJahrFeld = -1;
    int m_reportNummer = 1; // next new report, counted per run
    qint32 m_panelFarbe = 15465214;
    QImage m_bild; // the picture of the shown address, unscaled
    db::DataSetState m_stateBeforeCancel = db::DataSetState::Browse;
};

// The main window; set while it exists.
extern QPointer<TKR1F> KR1F;

// The forms and data modules the program body creates, owned here: the
// main window first, then the data modules in their fixed order. The
// window goes first when they are released, after it let go of them.
// The object that holds the program also owns the hooks its start
// installed (ProgrammHooks.h): a move hands them on, and only the object
// holding them removes them when it is released, so a moved-from or
// temporary object never takes the live program's hooks away.
struct TProgramm {
    std::unique_ptr<TKR1F> MainForm;
    std::unique_ptr<TKRDB> AdressModul;
    std::unique_ptr<TKRMultiDBA> MultiDBAModul;
    std::unique_ptr<TKRDetail> DetailModul;
    std::unique_ptr<TKRTermin> TerminModul;
    bool HooksInstalliert = false;
    TProgramm();
    TProgramm(TProgramm&&) noexcept;
    TProgramm& operator=(TProgramm&&) noexcept;
    ~TProgramm();

private:
    void Freigeben();
};

// Creates the main window and then the data modules in their fixed order,
// calling between(…) between the steps (the splash repaints there). The
// modules are not created when the start-up was aborted.
TProgramm CreateMainWindowAndModules(const std::function<void()>& between);
