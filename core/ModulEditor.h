#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "core/ModulListe.h"

class IModulFenster;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;
namespace db {
class DataSet;
class Query;
}

// The record-editor frame of the appointment, task and note windows: the
// keep-SQL cycle around an edit (the list switches to input order while a
// row is edited and comes back sorted and filtered on the same row), the
// sort state with its re-query, the per-field undo, the highlight of the
// active field, the quick filter on the record query and its print copy,
// the status-bar texts and the removal of pick-list remarks. A window owns
// one and gives it its query, sort record and flags; what differs between
// the windows comes in Art.
class TModulEditor : public QObject {
    Q_OBJECT
public:
    struct Art {
        db::Query* Query = nullptr;
        db::Query* Print = nullptr; // the print copy filtered alike (may be null)
        TSortierungTermin* Sortierung = nullptr;
        const TModulListenArt* Liste = nullptr;
        bool* FirstPostPending = nullptr;
        bool* EventsOn = nullptr;
        bool* ReorgRunning = nullptr;
        bool* PostByUser = nullptr;
        // The whole table in input order (the data module's Open...Query).
        std::function<void()> OpenQuery;
        // Captions of a sort for the status bar and the hint.
        std::function<QString(const QString&)> IndexToCaption;
        // The field of a filter caption.
        std::function<TModulFilterFeld(const QString&)> FilterFeld;
        // Runs after every successful post of the window (series writing).
        std::function<void()> NachPost;
        // Data kind for the admin dialogs (1 appointments, 2 tasks, 3 notes)
        // and the window's ModalStatus; a dialog shows with its own offset.
        int Kind = 1;
        int ModalStatus = 200;
        // Space in the memo of a browsed row starts editing (appointments)
        // or does nothing (tasks and notes).
        bool LeertasteImMemo = true;
        // Fehlercode numbers of the window.
        int CodeSaveSQL = 5125, CodeRestoreSQL = 5130, CodeSortierung = 5235, CodeUndoArray = 5030,
            CodeUndo = 5240, CodeFilter = 5350, CodeClearFilter = 5355, CodeEditColor = 5210,
            CodeClearEditColor = 5205;
    };

    explicit TModulEditor(Art art, QObject* parent = nullptr);
    ~TModulEditor() override;

    const Art& art() const { return m_art; }
    db::Query& Q() const { return *m_art.Query; }
    TSortierungTermin& S() const { return *m_art.Sortierung; }

    // Nr of the current row (0 when the list is empty).
    int CurrentNr() const;
    int AktNr = 0;

    // ---- Keep-SQL cycle
    QStringList SQLListe; // the lines before the last edit, insert or delete
    void SaveSQL();
    // Only while the first-post flag is set: closes and puts the kept lines back.
    void RestoreSQL();
    // Reopens the query in input order (the whole table when the order
    // line cannot be rewritten). False when it had to reopen the table.
    bool Eingabereihenfolge();
    // Posts a pending insert or modified edit. False when the data module
    // refused the post (silent abort); other errors pass on. After a
    // successful post NachPost runs.
    bool PostPending();
    bool Bearbeitet() const; // edit or insert

    // ---- Sorting
    // Rewrites the ORDER BY line for the sort, reopens and finds AktNr.
    void SetSortierung(int mode, const QString& index);
    // Enabled by SetSortierung; the window moves its sort columns on its tick.
    QTimer* TimerSetIndexSpalten() const { return m_timerIndex; }
    std::function<void(const QString& index)> OnSetIndexSpalten;
    // The window's column layout is put back before each re-query.
    std::function<void()> OnResetGridColumns;
    std::function<void()> OnSortiert; // after the query reopened (AutoEdit, hint)

    // ---- Sort commands of the window (they throw; the window reports
    // with its own Fehlercode)
    // The sort dialog; re-sorts when it closed with OK.
    void Definieren(QWidget* owner);
    // "Eingabereihenfolge": input order, the user sort's fields kept.
    void InEingabereihenfolge();
    // "Benutzerdefiniert": back to the kept user sort, or the question
    // whether to define one.
    void Benutzerdefiniert(QWidget* owner);
    // The whole table (quick filter and search off) in input order (0) or
    // the user sort (1).
    void ShowAll(int mode, QWidget* owner);
    // A click on a column title or a field label (feld: its field).
    void TitelKlick(const QString& feld);
    void PanelKlick(const QString& feld, bool shift);
    // The filter-sort button went up or down (caption: the filter field's).
    void FilterSortierung(bool an, const QString& caption);
    // The column editor; true when it closed with OK (the window then puts
    // its layout on the grid and calls NachSpalteneditor).
    bool Spalteneditor(QWidget* owner);
    void NachSpalteneditor();

    // ---- Bulk deletion ("Alle abgelaufenen ... löschen", "Alle
    // angezeigten ... löschen"); each shows its question, its error box
    // and the count, and reopens the list on the kept SQL.
    struct TLoeschen {
        QString Tabelle;        // "mvtermin.db"
        QString EndeFeld;       // the date before today that makes a row expired
        QString Mehrzahl;       // "Termine" (in the questions)
        QString MeldungAbgelaufen; // "... abgelaufene Termine aus der Termin-Datenbank gelöscht."
        QString MeldungAlle;       // "... Termin(e) aus der Termin-Datenbank gelöscht."
        int CodeAbgelaufen = 0, CodeAlle = 0;
        QString Fehler;         // "Die Termine konnten nicht gelöscht werden."
        std::function<bool()> TestExclusive;
        std::function<void()> NachLoeschen; // after a delete, before the list reopens
    };
    // False when nothing was deleted (refused, answered No, failed).
    bool AbgelaufeneLoeschen(const TLoeschen& l);
    bool AlleLoeschen(const TLoeschen& l);

    // ---- Undo of single fields
    struct UndoFeld {
        QPointer<QWidget> Control;
        std::function<QString()> Wert;
        std::function<void(const QString&)> Setze; // after the row went into edit
        QString Kept;
    };
    void AddUndo(QWidget* control, std::function<QString()> wert, std::function<void(const QString&)> setze);
    // Snapshot while the query browses.
    void SetUndoArray();
    bool KannUndo(const QWidget* control) const;
    // The kept value back into the control's field (BeginEdit first).
    void Undo(QWidget* control);
    std::function<void()> BeginEdit; // the window's miEditClick
    const std::vector<UndoFeld>& UndoFelder() const { return m_undo; }

    // ---- Keys in a browsed record
    // A key pressed in a combo box or memo while the query browses: a key
    // that changes text starts editing first (BeginEdit) and then acts
    // where the caret was; Up and Down in a combo box are swallowed, so
    // they change no value outside an edit. True: swallow the key.
    bool TasteImBrowse(QWidget* control, QKeyEvent* event);

    // ---- Double click and leaving a field
    // A double click on an edit control (AddEditControl, check boxes aside)
    // starts editing (BeginEdit) after the control's own handling; then the
    // whole text of a combo box or line edit is selected.
    void Doppelklick(QWidget* control);
    // Opening the list of the pick box of a browsed row starts editing
    // first (BeginEdit).
    void AddDropDownEdit(QComboBox* box);
    // Leaving a combo box of an edited row: its text goes into its field
    // once more through the text rule of the data module (first letter upper
    // case with the option), for every field alike. Failures are ignored.
    void Verlassen(QWidget* control, const QString& feld, IModulFenster* fenster);

    // ---- Clipboard and text commands on the focused combo box or memo;
    // those that change text start editing first.
    enum class TTextAktion { Ausschneiden, Kopieren, Einfuegen, Loeschen, AllesMarkieren };
    void TextAktion(TTextAktion aktion, QWidget* focused);

    // ---- Highlight of the active field
    // An edit control with the panel that turns with it (a check box's
    // panel, a date picker's text field and back); a double click on it (or
    // its inner edit) runs Doppelklick.
    void AddEditControl(QWidget* control, QWidget* panel = nullptr, bool checkBox = false);
    void SetEditColor(QWidget* focused);
    void ClearEditColor();

    // ---- Quick filter
    // Shows its messages; false when the value was refused.
    bool SetSuchfilter(const QString& caption, const QString& wert);
    void ClearSuchfilter();
    bool Gefiltert() const;
    QString FilterCaption, FilterWert; // of the filter set

    // ---- Status
    QString SuchBeschreibung; // the search assistant's last description
    // Panels 0..3 of the data page and the grid hint.
    QStringList StatusTexte() const;
    QString GridHint() const;

    // ---- Pick-list remarks: the text before "{" into the box's field.
    // True when the box carried a remark.
    bool BemerkungEntfernen(QComboBox* box, const QString& feld);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString sortCaption() const;

    Art m_art;
    QTimer* m_timerIndex = nullptr;
    std::vector<UndoFeld> m_undo;
    struct EditControl {
        QPointer<QWidget> Control;
        QPointer<QWidget> Panel;
        bool CheckBox = false;
    };
    std::vector<EditControl> m_edits;
};

// ---- Shared by the windows' menus and tool buttons

// The whole text of a combo box or line edit selected (a double click on
// a field).
void FeldTextMarkieren(QWidget* control);
// Opens a record's e-mail (mailto) or web address; only such links, never
// a local file.
void ModulLinkOeffnen(const QString& adresse, bool mail);
// The link items miEMail1..3 and miInternet1..3 of the window: an item per
// address, or one disabled "<Leer>" when the kind has none.
void ModulLinkMenue(QObject& fenster, const TEMailRecT& rec);
// TBPaste, TBMarkAll, TBCut and TBCopy of the window by the focused
// control and the clipboard.
void ModulKlemmbrettKnoepfe(QObject& fenster, QWidget* fokus);
// The colour scheme on a field-label panel (colours, 3D border, alignment).
void ModulPanelLook(QLabel* panel);
// The label pop-up's item: "Datenfeld KATEGORIE zu Sortierreihenfolge
// hinzufügen" or "... aus Sortierreihenfolge entfernen".
QString ModulPanelSortCaption(const TSortierungTermin& s, const QString& feld, const QString& caption);

// Posts a pending insert or modified edit of the dataset. False when the
// post was refused (silent abort); other errors pass on.
[[nodiscard]] bool PostPendingChanges(db::DataSet& ds);

// The caret and selection of the focused combo box, kept over a record
// command that reloads the controls and set back at its end.
class TAuswahlMerker {
public:
    explicit TAuswahlMerker(QWidget* fokus);
    ~TAuswahlMerker();
    TAuswahlMerker(const TAuswahlMerker&) = delete;
    TAuswahlMerker& operator=(const TAuswahlMerker&) = delete;

private:
    QPointer<QLineEdit> m_zeile;
    int m_start = -1;
    int m_laenge = 0;
};

// The hourglass for the length of a command.
class TSanduhr {
public:
    TSanduhr();
    ~TSanduhr();
    TSanduhr(const TSanduhr&) = delete;
    TSanduhr& operator=(const TSanduhr&) = delete;
};
