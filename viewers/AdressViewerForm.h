#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>

#include "core/AdressEditor.h"
#include "core/DaMoKR.h"
#include "core/EditorTasten.h"
#include "core/Globals.h"
#include "core/ModulEditor.h"
#include "core/ModulGrid.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
namespace ui {
class DataBinding;
class DataSetModel;
}

// The addresses of a further database: the main window's table-driven
// address editor and a list over TKRDB_AV's QMain, with the one-field
// filter and its proposals, undo, the clipboard commands, mail and web
// links, the postal address and the enlarged picture. It is the module's
// host while it exists. The pick lists and the filter's field captions
// come from the viewed folder (built-in defaults where a file is missing);
// the program's own lists are neither read into it nor changed.
class TAdressViewerF : public QDialog, public IAddressHost {
    Q_OBJECT
public:
    TAdressViewerF(QWidget* parent, TKRDB_AV& modul);
    ~TAdressViewerF() override;

    db::Query& Q() const { return m_modul.QMain; }
    // The whole editor: pages not made yet are made first.
    const TAdressEditor& Editor();
    QStringList FelderListe; // the viewed folder's captions
    TListen ViewerListen;    // the viewed folder's pick lists

    // ---- IAddressHost
    void miEditClick() override;
    void SetFieldFirstLetter(const QString& feldName, const QString& text) override;
    QString EditText(const QString& controlName) override;
    void SetEditText(const QString& controlName, const QString& text) override;
    void RestoreMainSQL() override {}
    void SetSortierung(int, const QString&) override {}
    void SetEditColor() override;
    void CheckDateFields() override;
    void SetUndoArray() override;
    void SetRecordControls() override;
    void SetStatusBar() override;
    void ShowBild(const QString& pfad) override;
    QString GetNextNummer(int) override { return {}; }
    void SetAktNr(int nr) override { AktNr = nr; }
    void SetStateBeforeCancel(db::DataSetState) override {}
    void SetAdrDBOpen(bool) override {}
    void SetNamenslisteCaption(const QString&) override {}
    bool IsShown() const override;

    int AktNr = 0;

    void FormShow();
    bool FormCloseQuery();
    // Whether the buttons, the grid and the date fields show their hints
    // as tool tips (the hint option); the status bar shows them always.
    void SetHint(bool show);
    void reject() override;

    // ---- Records
    void miInsertClick();
    void miPostClick();
    void miDeleteClick();
    void miCancelClick();
    void ShowAllRecords();

    // ---- Filter
    void SelectFilterField(const QString& feld);
    void CBFeld2Change();
    void SetFilter(const QString& wert, const QString& caption);
    void RemoveFilter();
    void SetFilterButtons();

    // ---- Undo and the clipboard on the focused field
    void miUndo1Click();
    void TextBefehl(TModulEditor::TTextAktion aktion);
    bool UndoMoeglich(const QWidget* control) const;
    void SysTimerTimer();
    // Starts editing and selects the control's text.
    void EDBEdit1DblClick(QWidget* control);

    // ---- Links, postal address, picture
    void EMailDropDown(int nr);
    void SendEMail(int nummer);     // Email (1) or Email2 (2)
    void OpenInternet(int nummer);  // Internet (1) or Internet2 (2)
    void CopyPostAnschrift(int art);
    void PostAdresseErstellen(int art);
    void SPShowBildClick();

    // ---- Menus, refreshed as they open
    void mmiDateiClick();
    void mmiBearbeitenClick();
    void mmiDatensatzClick();
    void mmiSuchenClick();
    void PMEDBEditPopup();

    QMenu* PMPostAdresse = nullptr;
    QMenu* PMEDBEdit = nullptr;
    TModulFilterLeiste Filterleiste;
    QTimer* SysTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildMenus();
    void buildGrid(QWidget* parent);
    // Binds the fields of a page (SeiteKopf: the block above) and connects
    // what the page carries besides.
    void verdrahteSeite(int seite);
    // The pages not made at creation, with all the window gave the others.
    void baueRestlicheSeiten();
    void loadViewerLists();
    void setFieldCaptions();
    void setEMailRec();
    void setToolButtons();
    void klemmbrettKnoepfe(QWidget* fokus);
    bool postPending();
    void knopf(const char* name, bool on);
    QPushButton* knopfNamens(const char* name) const;
    template <class T>
    T* benannt(const char* name) const;
    QAction* aktion(const char* name) const;
    void aktionAn(const char* name, bool on);
    QWidget* fokusFeld() const; // the focused entry control (a combo box for its line edit)

    TKRDB_AV& m_modul;
    TAdressEditor m_editor;
    std::unique_ptr<TModulEditor> m_felder; // undo, keys, text commands, remarks
    TSortierungTermin m_keineSortierung;
    bool m_aus = false;
    bool m_an = true;
    ui::DataBinding* m_binding = nullptr;
    ui::DataSetModel* m_listModel = nullptr;
    QTableView* DBGrid1 = nullptr;
    std::array<QLabel*, 6> m_status{};
    db::Subscription m_statusKeys; // the count waits for the list's keys
    QWidget* Panel17 = nullptr; // navigator, sized once at show
    std::array<QString, 2> m_email{};    // Email, Email2 of the current record
    std::array<QString, 2> m_internet{}; // Internet, Internet2
    QString m_bildPfad;
    bool m_klemmbrettText = false;
    bool m_shown = false;
    bool m_closing = false;
    bool m_hint = false;
    bool m_seitenGeplant = false; // the pages after the first paint
    mutable std::map<QString, QPointer<QObject>> m_benannt; // by name and class
};

// The key set under which a key in the control may start editing the
// browsing record; false when the control has none (its own change then
// starts editing).
bool ViewerTastenArt(const QWidget* control, TEingabeArt& art);

// Opens the address table of AdressViewerVerwaltung.DBPfad and shows the
// viewer modally (ModalStatus 804) on GotoNr when it exists. Nothing opens,
// silently, when the folder or its table cannot be opened; then false.
bool OpenAdressViewer(QWidget* parent);
