#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <map>

class QComboBox;

#include "core/BildFit.h"
#include "core/AdressFelder.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

#include <QComboBox>

#include <functional>

class QGridLayout;

// A data-bound combo box of the editor; the window fills some of their
// lists anew each time they drop down.
class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override;
};

// The controls of the address editor, made from the field table. Every
// control carries its component name as objectName and its data field in
// the property "dataField"; the combo boxes carry "dataAware" so the list
// filler gives them the entries unchanged.
struct TAdressEditor {
    QWidget* Kopf = nullptr;            // the block above the pages
    QTabWidget* PageControl2 = nullptr; // the eleven pages
    std::array<QWidget*, AnzahlEDBEdits + 1> Edit{};   // EDBEdit1 .. EDBEdit95 at 1..95
    std::array<QLabel*, AnzahlEDBEdits + 3> Panel{};   // BPanel1 .. BPanel97 at 1..97
    std::array<QLineEdit*, 8> Wochentag{};             // NDBEdit1 .. NDBEdit7 at 1..7
    std::array<QFrame*, AnzahlEDBEdits + 1> CheckPanel{}; // the small panel of each check box
    std::map<QString, QToolButton*> Auswahl;            // ". . ." buttons by field name

    QToolButton* SPAutoNummer = nullptr;
    QToolButton* SPSetNummer = nullptr;
    QToolButton* SPNrGenerator = nullptr;
    QToolButton* SPAutoNummer2 = nullptr;
    QToolButton* SPSetNummer2 = nullptr;
    QToolButton* SPNr2Generator = nullptr;
    QPushButton* BBPostAdresse = nullptr;  // page "Postadresse"
    QPushButton* BBPostAdresse1 = nullptr; // page "Adresse"
    QPushButton* BBPostAdresse2 = nullptr; // page "Adresse 2"
    QFrame* BildPanel = nullptr;
    QLabel* BildPanelCaption = nullptr;    // "<Kein Bild vorhanden>" and the like
    QLabel* PMImage1 = nullptr;
    QToolButton* SPBildpfad = nullptr;
    QToolButton* SPShowBild = nullptr;

    // The pages, their layouts and whether their fields are made.
    std::array<QWidget*, AnzahlEditorSeiten> Seiten{};
    std::array<QGridLayout*, AnzahlEditorSeiten> SeitenGitter{};
    std::array<bool, AnzahlEditorSeiten> SeiteGebaut{};

    QComboBox* Combo(int nr) const;
    QLineEdit* LineEdit(int nr) const;
    QPlainTextEdit* Memo(int nr) const;
    QCheckBox* CheckBox(int nr) const;
    QLabel* Label(int nr) const;
    // The control bound to a field (letter case ignored), nullptr when none.
    QWidget* ControlOfField(const QString& feld) const;
    // Number of an editor control, 0 for any other widget.
    int NrOf(const QWidget* control) const;
};

// Builds the block above the pages into kopf and the pages into a new
// page control placed in pagesParent's layout. The two search headings
// BPanel96 and BPanel97 are made by the search bars, not here.
void BuildAdressEditor(TAdressEditor& editor, QWidget* kopf, QWidget* pagesParent);
// The same with the fields of only the pages that seiteJetzt names; the
// block above and the eleven tabs are made whole. A window that shows one
// page first makes the others after its first paint (BuildAdressSeiten).
void BuildAdressEditor(TAdressEditor& editor, QWidget* kopf, QWidget* pagesParent,
                       const std::function<bool(int seite)>& seiteJetzt);
// Makes the fields of the pages not made yet, each in its place in the Tab
// order as when all are made at once. False when there was none.
bool BuildAdressSeiten(TAdressEditor& editor);

// The full-text bar "PanelVTS": the label panel BPanel96 " Volltextsuche  "
// (put into editor.Panel[96]) and the edit "CBEditVTS". Made hidden and
// disabled; the window decides whether it ever shows it.
struct TVolltextLeiste {
    QWidget* Panel = nullptr;
    QComboBox* CBEditVTS = nullptr;
};
TVolltextLeiste MakeVolltextLeiste(QWidget* parent, TAdressEditor& editor);


// ---- Shared by the main window's editor and the address viewer
namespace db {
class Query;
}
class QTableView;

// Every entry control back to its plain colour (check boxes and their
// panels the button face); also the filter boxes CBFeld2, CBEdit2 and the
// full-text box CBEditVTS of fenster, where it has them.
void ClearAdressEditColor(const TAdressEditor& editor, const QWidget& fenster);
// Marks the date edits whose date is implausible (IstUnplausiblesDatum) in
// light red, the name day never; with pruefen off every one is plain.
void CheckAdressDatumsfelder(const TAdressEditor& editor, const db::Query* query, bool pruefen);
// The focused entry control (and a check box's panel) in the active-edit
// colour when the colour scheme asks for it.
void PaintAdressEditFocus(const TAdressEditor& editor, QWidget* focus);
// The colour scheme on the field-label panels and the grid's titles.
void SetAdressLabelPanels(const TAdressEditor& editor, QTableView* grid);
// The e-mail drop-down: the pick list with the proposals of the editor's
// first name and surname, the shown address kept.
void FillEMailVorschlaege(const TAdressEditor& editor, QComboBox* combo, const QStringList& liste);
// A picked proposal gives its field the bare value.
void KuerzeVorschlagBeiAuswahl(QComboBox* combo);
