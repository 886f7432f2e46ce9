/*
 * Drives editing, sorting, filtering, bulk deletion and undo for a module window, on the query,
 * settings and callbacks held in m_art. The sort commands change the sort record, note the current
 * row in AktNr and call SetSortierung, which posts pending changes, rewrites the ORDER BY line and
 * reopens the query at that row. Bulk deletion saves the SQL lines, closes the query, deletes,
 * then puts the lines back and reopens. Controls are registered through AddEditControl and
 * AddUndo; the event filter, highlight and undo work from those lists. The free functions at the
 * end serve menus, tool buttons and sort panels.
 */
#include "core/ModulEditor.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include "core/DaMoTermin.h"
#include "core/EditorTasten.h"
#include "core/ExtrDB.h"
#include "core/shared/SharedStrings.h"
#include "core/Fehlercode.h"
#include "core/Globals.h"
#include "core/MailLink.h"
#include "core/ModulDialoge.h"
#include "core/Sortierung.h"
#include "core/StatusTexte.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Clock.h"
#include "platform/win/Shell.h"

// Shows the wait cursor for the lifetime of the object, also when an exception ends it early.
// Override cursors form a stack, so nested objects work as long as each takes back its own.
// Without a QApplication there is no cursor to set, and both ends skip the call.
TSanduhr::TSanduhr()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

TSanduhr::~TSanduhr()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

TModulEditor::TModulEditor(Art art, QObject* parent)
    : QObject(parent)
    , m_art(std::move(art))
{
    m_timerIndex = new QTimer(this);
    m_timerIndex->setInterval(50);
    // The sort columns move once the query browses again (a row being
    // edited must not see its columns jump).
    connect(m_timerIndex, &QTimer::timeout, this, [this] {
        // An early return leaves the timer running, so the test is repeated 50 ms later; it stops
        // once the columns may move.
        if (*m_art.ReorgRunning || !*m_art.EventsOn || Bearbeitet())
            return;
        m_timerIndex->stop();
        if (OnSetIndexSpalten)
            OnSetIndexSpalten(S().Index);
    });
}

TModulEditor::~TModulEditor() = default;

// 0 stands for "no record": a closed or empty query, a missing Nr field or a null in it. Callers
// read the number before they close the query, so that the row can be found again afterwards.
int TModulEditor::CurrentNr() const
{
    db::Query& q = Q();
    if (!q.Active() || q.IsEmpty())
        return 0;
    const db::Field* nr = q.FindField(QStringLiteral("Nr"));
    return nr && !nr->IsNull() ? nr->AsInteger() : 0;
}

// A newly inserted row counts as being edited too.
bool TModulEditor::Bearbeitet() const
{
    const db::DataSetState s = Q().State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

// ---- Keep-SQL cycle ------------------------------------------------------------------

void TModulEditor::SaveSQL()
{
    // Copies the query's lines as they stand. RestoreSQL and both delete commands put this copy
    // back, so it has to be taken before the query is changed.
    guarded(m_art.CodeSaveSQL, QStringLiteral("Fehler beim Zwischenspeichern der SQL-Anweisung."), Report::Box,
            [&] { SQLListe = Q().SQL().Lines(); });
}

// Leaves the query closed; opening it is up to the caller. Without saved lines the query keeps its
// present text.
void TModulEditor::RestoreSQL()
{
    if (!*m_art.FirstPostPending)
        return;
    guarded(m_art.CodeRestoreSQL, QStringLiteral("Fehler beim Wiederherstellen der SQL-Anweisung."),
            Report::LogAndBox, [&] {
                Q().Close();
                if (!SQLListe.isEmpty())
                    Q().SQL().SetLines(SQLListe);
            });
}

// Returns to the input order by swapping just the ORDER BY line, so the conditions of a search
// stay. False means that there was no such line or that reopening failed, and the list was opened
// through OpenQuery instead.
bool TModulEditor::Eingabereihenfolge()
{
    db::Query& q = Q();
    const int zeile = q.SQL().IndexOfContaining(QStringLiteral("ORDER BY"), Qt::CaseInsensitive);
    if (zeile >= 0) {
        try {
            q.Close();
            q.SQL().SetStrings(zeile, ModulOrderByZeile(*m_art.Liste, 0, QString(), true));
            q.Open();
            return true;
        } catch (...) {
            // Reopened as the whole table below.
        }
    }
    m_art.OpenQuery();
    return false;
}

// True means the caller may go on, because nothing had to be posted or because Post succeeded. An
// insert is always posted, an edit only when modified; an unmodified edit stays open. The two
// abort exceptions become false, others pass through to the caller.
bool PostPendingChanges(db::DataSet& ds)
{
    const db::DataSetState s = ds.State();
    if (s != db::DataSetState::Insert && !(s == db::DataSetState::Edit && ds.Modified()))
        return true;
    try {
        ds.Post();
    } catch (const db::SilentAbort&) {
        return false;
    } catch (const EAbort&) {
        return false;
    }
    return true;
}

bool TModulEditor::PostPending()
{
    const bool offen = Bearbeitet();
    if (!PostPendingChanges(Q()))
        return false;
    // An unmodified edit passes PostPendingChanges but is still open afterwards. NachPost
    // therefore runs only when the row was being edited before and no longer is.
    if (offen && !Bearbeitet() && m_art.NachPost)
        m_art.NachPost();
    return true;
}

// Notes the selection in a combo box's line edit and sets it again on destruction, so that the
// text may be rewritten in between. Other widgets, and a box without a line edit, are not noted.
TAuswahlMerker::TAuswahlMerker(QWidget* fokus)
{
    auto* box = qobject_cast<QComboBox*>(fokus);
    if (!box || !box->lineEdit())
        return;
    m_zeile = box->lineEdit();
    // Without a selection the cursor position is kept with length 0, which setSelection turns back
    // into a plain cursor.
    m_start = m_zeile->hasSelectedText() ? m_zeile->selectionStart() : m_zeile->cursorPosition();
    m_laenge = int(m_zeile->selectedText().size());
}

TAuswahlMerker::~TAuswahlMerker()
{
    if (m_zeile && m_start >= 0)
        m_zeile->setSelection(m_start, m_laenge);
}

// A memo is neither of these two kinds and keeps the selection it has.
void FeldTextMarkieren(QWidget* control)
{
    if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit())
        box->lineEdit()->selectAll();
    else if (auto* zeile = qobject_cast<QLineEdit*>(control))
        zeile->selectAll();
}

void TModulEditor::Doppelklick(QWidget* control)
{
    if (!control)
        return;
    try {
        if (BeginEdit)
            BeginEdit();
        // Marked after BeginEdit, because starting the edit shows the record anew and a selection
        // made before could be lost.
        FeldTextMarkieren(control);
    } catch (...) {
        // A double click never fails loudly; the edit command reports its own errors.
    }
}

void TModulEditor::AddDropDownEdit(QComboBox* box)
{
    // The list's frame shows when the list opens.
    if (QWidget* liste = box->view()->parentWidget()) {
        // Tells eventFilter that a Show event of this object means an opened list; the same filter
        // also watches the edit controls.
        liste->setProperty("mvDropDownEdit", true);
        liste->installEventFilter(this);
    }
}

// Two things start an edit here: an opening pick list and a double click in a registered control.
// The events are only observed; the base class returns false, so they still reach their target.
bool TModulEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->property("mvDropDownEdit").toBool() && !Bearbeitet() && BeginEdit) {
        // Qt does not support exceptions that leave an event handler, so they have to end here.
        try {
            BeginEdit();
        } catch (...) {
            // The edit command reports its own errors.
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The inner edit of a combo box or spin box, the memo's viewport: the control itself.
        auto* control = qobject_cast<QWidget*>(watched);
        for (const EditControl& e : m_edits)
            if (e.Control && !e.CheckBox && (e.Control == control || e.Control->isAncestorOf(control))) {
                // After the control's own double click, which selects a word.
                QMetaObject::invokeMethod(this, [this, c = e.Control] { Doppelklick(c); }, Qt::QueuedConnection);
                break;
            }
    }
    return QObject::eventFilter(watched, event);
}

// Writes the text of a combo box into its field when the user leaves it during an edit. Outside an
// edit, or with an empty text, nothing is written from here.
void TModulEditor::Verlassen(QWidget* control, const QString& feld, IModulFenster* fenster)
{
    auto* box = qobject_cast<QComboBox*>(control);
    if (!box || feld.isEmpty() || !Bearbeitet() || box->currentText().isEmpty())
        return;
    try {
        ModulFeldTextSetzen(Q().FieldByName(feld), box->currentText(), fenster);
    } catch (...) {
        // Leaving a field never keeps the user in it.
    }
}

// Runs an edit command on the focused field in a fixed order: leave when there is nothing to act
// on, start the edit if the command changes text, set the user's selection again, then act.
void TModulEditor::TextAktion(TTextAktion aktion, QWidget* focused)
{
    auto* combo = qobject_cast<QComboBox*>(focused);
    QLineEdit* zeile = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(focused);
    auto* memo = qobject_cast<QPlainTextEdit*>(focused);
    if (!zeile && !memo)
        return;
    // A plain field (a date typed as text) is cut and cleared by its own keys only.
    if (!combo && zeile && (aktion == TTextAktion::Ausschneiden || aktion == TTextAktion::Loeschen))
        return;
    // Copying and marking only read, so they work on a browsed record without starting an edit.
    const bool aendert = aktion != TTextAktion::Kopieren && aktion != TTextAktion::AllesMarkieren;
    if (aendert) {
        const bool auswahl = zeile ? zeile->hasSelectedText() : memo->textCursor().hasSelection();
        // Tested before BeginEdit, so that cut or delete without a selection does not open an edit
        // for nothing. Paste needs no selection.
        if (aktion != TTextAktion::Einfuegen && !auswahl)
            return;
        if (!Bearbeitet() && BeginEdit) {
            // Starting the edit shows the record anew: the command acts on
            // the selection the user made.
            const int anker = zeile ? (zeile->hasSelectedText() ? zeile->selectionStart() : zeile->cursorPosition())
                                    : memo->textCursor().anchor();
            const int ende = zeile ? (zeile->hasSelectedText() ? zeile->selectionEnd() : anker)
                                   : memo->textCursor().position();
            BeginEdit();
            if (zeile) {
                // The text shown after BeginEdit may be shorter. With a selection from 8 to 12 and
                // 10 characters left, both ends are capped and 8 to 10 is marked.
                const int n = int(zeile->text().size());
                zeile->setSelection(std::min(anker, n), std::min(ende, n) - std::min(anker, n));
            } else {
                QTextCursor c = memo->textCursor();
                const int n = int(memo->toPlainText().size());
                // Anchor first, then the position with KeepAnchor: a selection dragged backwards
                // keeps its direction.
                c.setPosition(std::min(anker, n));
                c.setPosition(std::min(ende, n), QTextCursor::KeepAnchor);
                memo->setTextCursor(c);
            }
        }
    }
    switch (aktion) {
    case TTextAktion::Ausschneiden:
        zeile ? zeile->cut() : memo->cut();
        break;
    case TTextAktion::Kopieren:
        zeile ? zeile->copy() : memo->copy();
        break;
    case TTextAktion::Einfuegen:
        zeile ? zeile->paste() : memo->paste();
        break;
    case TTextAktion::Loeschen:
        if (zeile)
            zeile->del();
        else
            memo->textCursor().removeSelectedText();
        break;
    case TTextAktion::AllesMarkieren:
        zeile ? zeile->selectAll() : memo->selectAll();
        break;
    }
    // A change made here is a change of the user's (the binding writes it).
    if (aendert && zeile)
        emit zeile->textEdited(zeile->text());
}

// ---- Sorting -------------------------------------------------------------------------

void TModulEditor::SetSortierung(int mode, const QString& index)
{
    // The sort commands end here. The caller sets AktNr beforehand, because the current row is
    // gone once the query is closed. Nothing happens while FirstPostPending is false or when
    // posting is aborted.
    if (!*m_art.FirstPostPending)
        return;
    TSanduhr sanduhr;
    if (!PostPending())
        return;
    TSortierungTermin& s = S();
    db::Query& q = Q();
    try {
        QString felder = index;
        // An empty index or a lone "," names no field, so the list falls back to the input order.
        // The lone comma is also removed from the sort record.
        if (mode == 1 && (felder.isEmpty() || felder == QLatin1String(","))) {
            mode = 0;
            s.Sortierung = 0;
            if (felder == QLatin1String(","))
                s.Index.clear();
        }
        q.Close();
        // The last line passed is the plain input order. A false result sets the record to
        // unsorted, so that the status texts do not name a sort the query lacks.
        if (!SetzeOrderByZeile(q.SQL(), ModulOrderByZeile(*m_art.Liste, mode, felder, s.UpSortier),
                               ModulOrderByZeile(*m_art.Liste, 0, QString(), true))) {
            s.UpSortier = true;
            s.Sortierung = 0;
        }
        if (OnResetGridColumns)
            OnResetGridColumns();
        // Ticks come from the event loop, normally after this method has returned, so the columns
        // move when the query is open again.
        m_timerIndex->start();
        q.Open();
        // Back to the row the user was on, unless ShowAll asked for the list to be left where it
        // opens.
        if (!s.SkipRelocate && !q.IsEmpty())
            q.Locate(QStringLiteral("nr"), AktNr);
        s.SkipRelocate = false;
    } catch (...) {
        // A sort that failed must not stay in the record, or the next command would try it again.
        // The list is reopened before the message appears.
        s.Sortierung = 0;
        s.Index.clear();
        s.UpSortier = true;
        s.SkipRelocate = false;
        m_art.OpenQuery();
        ReportFehlercode(m_art.CodeSortierung, QStringLiteral("Fehler beim Erstellen der Sortierung."),
                         Report::LogAndBox);
        return;
    }
    // Reached on success only; the error path has returned above.
    if (OnSortiert)
        OnSortiert();
}

// ---- Sort commands -------------------------------------------------------------------

namespace {

const QString kKeineSortierung = QStringLiteral(
    "Die benutzerdefinierte Sortierung kann nicht gesetzt werden,\rda keine entsprechende Sortierreihenfolge "
    "definiert ist.\r\rMöchten Sie die Sortierreihenfolge jetzt definieren?\r\rHINWEIS: Alternativ können Sie "
    "auch eine benutzerdefinierte,\rSortierung erstellen, indem Sie auf die jeweilige Feldbeschriftung\reines "
    "Eingabefeldes oder auf eine Spaltenüberschrift\rim Datengitter klicken.");
const QString kKeineSortierungAlle = QStringLiteral(
    "Die benutzerdefinierte Sortierung kann nicht gesetzt werden,\rda keine entsprechende Sortierreihenfolge "
    "definiert ist.\r\rMöchten Sie jetzt eine Sortierreihenfolge definieren?\r\rHINWEIS:\rAlternativ können Sie "
    "auch eine benutzerdefinierte Sortierung\rerstellen, indem Sie auf die jeweilige Feldbeschriftung eines\r"
    "Eingabefeldes oder auf eine Spaltenüberschrift im Datengitter\rklicken.");

// ModalStatus while a dialog of the window is shown.
struct TModalStatus {
    // The window's own number, put back by the destructor even when the dialog throws.
    int fenster;
    TModalStatus(int dialog, int f)
        : fenster(f)
    {
        ModalStatus = dialog;
    }
    ~TModalStatus() { ModalStatus = fenster; }
};

} // namespace

// The dialog writes the fields into the sort record itself; this method only applies the result.
// An index left empty after OK means the input order.
void TModulEditor::Definieren(QWidget* owner)
{
    if (!PostPending() || !ModulDialoge.Sortierreihenfolge)
        return;
    TSortierungTermin& s = S();
    // Cleared before the dialog and set after OK, so a cancelled dialog leaves it false.
    s.IndexDialogOK = false;
    bool ok = false;
    {
        // The block ends before the new sort is applied, so ModalStatus holds the window's number
        // again by the time SetSortierung can show a message.
        const TModalStatus status(m_art.ModalStatus + 10, m_art.ModalStatus);
        ok = ModulDialoge.Sortierreihenfolge(owner, m_art.Kind);
    }
    if (!ok)
        return;
    s.IndexDialogOK = true;
    s.Sortierung = s.Index.isEmpty() ? 0 : 1;
    AktNr = CurrentNr();
    SetSortierung(s.Sortierung, s.Index);
}

void TModulEditor::InEingabereihenfolge()
{
    // The other sort commands return quietly when posting is aborted; here the caller learns of it
    // through EAbort.
    if (!PostPending())
        throw EAbort();
    // Only the mode changes. The fields stay in the record, so Benutzerdefiniert can go back to
    // them later.
    S().Sortierung = 0;
    AktNr = CurrentNr();
    SetSortierung(0, S().Index);
}

// Switches to the user's own sort fields. Without them it offers the definition dialog; Definieren
// then sorts by itself, which is why that branch returns without another call.
void TModulEditor::Benutzerdefiniert(QWidget* owner)
{
    TSortierungTermin& s = S();
    s.Sortierung = 1;
    if (s.Index.isEmpty()) {
        if (ui::MessageDlg(kKeineSortierung, ui::MsgKind::Information, ui::BtnYes | ui::BtnNo) == ui::mrYes) {
            Definieren(owner);
            // The dialog was cancelled or left no fields: mode 1 with an empty index must not
            // remain.
            if (!(s.Sortierung == 1 && !s.Index.isEmpty()))
                s.Sortierung = 0;
        } else {
            s.Sortierung = 0;
        }
        return;
    }
    AktNr = CurrentNr();
    SetSortierung(1, s.Index);
}

// Drops search and filter and shows the whole table in the given sort mode. Refusing the
// definition dialog, or leaving it without fields, gives the input order.
void TModulEditor::ShowAll(int mode, QWidget* owner)
{
    if (!PostPending())
        return;
    TSortierungTermin& s = S();
    // Read before OpenQuery, which opens the list anew.
    const int nr = CurrentNr();
    m_art.OpenQuery();
    SuchBeschreibung.clear();
    ClearSuchfilter();
    s.Sortierung = mode;
    // Keeps the next SetSortierung from looking for AktNr. It holds for one sort only, because
    // SetSortierung clears it; a sort done by Definieren below already uses it up.
    s.SkipRelocate = true;
    if (mode == 1 && s.Index.isEmpty()) {
        if (ui::MessageDlg(kKeineSortierungAlle, ui::MsgKind::Information, ui::BtnYes | ui::BtnNo) == ui::mrYes) {
            Definieren(owner);
            if (s.Index.isEmpty())
                s.Sortierung = 0;
        } else {
            s.Sortierung = 0;
        }
    }
    // Set this late because Definieren may have overwritten AktNr in the meantime.
    AktNr = nr;
    SetSortierung(s.Sortierung, s.Index);
    // SetSortierung can return before it clears the flag, which would then affect a later sort.
    s.SkipRelocate = false;
}

void TModulEditor::TitelKlick(const QString& feld)
{
    // On false the query is left alone; otherwise the changed index in the sort record is applied
    // below.
    if (!ModulTitelKlick(S(), feld, *m_art.Liste))
        return;
    AktNr = CurrentNr();
    SetSortierung(1, S().Index);
}

void TModulEditor::PanelKlick(const QString& feld, bool shift)
{
    if (!PostPending())
        return;
    // Only Sortieren goes on to the new sort; at the maximum number of fields the user gets a
    // message and the order stays.
    switch (ModulPanelKlick(S(), feld, shift, *m_art.Liste)) {
    case TModulPanelSortierung::Nichts:
        return;
    case TModulPanelSortierung::MaximumErreicht:
        ui::MessageDlg(MaximumSortFelderText(), ui::MsgKind::Information, ui::BtnOk);
        return;
    case TModulPanelSortierung::Sortieren:
        break;
    }
    AktNr = CurrentNr();
    SetSortierung(1, S().Index);
}

// Turning the option on while a filter is active sorts by the filter field at once. Turning it off
// leaves the present sort as it is.
void TModulEditor::FilterSortierung(bool an, const QString& caption)
{
    TSortierungTermin& s = S();
    s.SetSortierungImSuchfilter = an;
    if (!an || !Gefiltert() || !m_art.FilterFeld)
        return;
    const QString feld = m_art.FilterFeld(caption).Feld;
    if (feld.isEmpty())
        return;
    // Nothing to do when the field already leads the active sort, whatever its case: index
    // "Terminart,Termindat" with a filter on "terminart" stays as it is.
    if (s.Sortierung == 0 || FirstCommaItem(s.Index).compare(feld, Qt::CaseInsensitive) != 0) {
        s.Index = feld;
        s.Sortierung = 1;
        AktNr = CurrentNr();
        SetSortierung(1, feld);
    }
}

bool TModulEditor::Spalteneditor(QWidget* owner)
{
    if (!PostPending() || !ModulDialoge.Spalteneditor)
        return false;
    const TModalStatus status(m_art.ModalStatus + 31, m_art.ModalStatus);
    return ModulDialoge.Spalteneditor(owner, m_art.Kind);
}

// Applies the unchanged sort once more, which reopens the query and lets OnResetGridColumns and
// the column timer run.
void TModulEditor::NachSpalteneditor()
{
    AktNr = CurrentNr();
    SetSortierung(S().Sortierung, S().Index);
}

// ---- Bulk deletion ---------------------------------------------------------------------

namespace {

// Rows deleted per statement: one long OR term per row fails beyond 1,000.
constexpr int kLoeschBlock = 500;

QString loeschFrage(const QString& was)
{
    return QStringLiteral("Achtung:\rEs werden jetzt ALLE ") + was +
           QStringLiteral(" gelöscht.\rDiese sind danach NICHT wiederherstellbar.\r\r"
                          "Möchten Sie mit dem Löschen fortfahren?");
}

} // namespace

// Deletes by date straight from the table, not from the rows on show. True needs both a statement
// that worked and at least one deleted row. A refused check or question returns before anything is
// changed.
bool TModulEditor::AbgelaufeneLoeschen(const TLoeschen& l)
{
    // Without a TestExclusive function there is no check and the command goes on.
    if (l.TestExclusive && !l.TestExclusive())
        return false;
    if (ui::MessageDlg(loeschFrage(QStringLiteral("abgelaufenen ") + l.Mehrzahl), ui::MsgKind::Warning,
                       ui::BtnYes | ui::BtnNo | ui::BtnCancel) != ui::mrYes)
        return false;
    db::Query& q = Q();
    // Saved before the query is closed, since these lines bring the list back after the deletion.
    SaveSQL();
    if (Gefiltert())
        ClearSuchfilter();
    int geloescht = 0;
    bool ok = false;
    TSanduhr sanduhr;
    q.DisableControls();
    try {
        ok = guarded(l.CodeAbgelaufen, l.Fehler, Report::LogAndBox, [&] {
            q.Close();
            db::Query loeschen;
            loeschen.SetDatabaseName(DBPath);
            // Strictly before today: on 5 March 2024 the condition ends in < "05.03.2024", so a
            // row that ends on that day stays.
            loeschen.SQL().SetLines({QStringLiteral("DELETE FROM ") + l.Tabelle,
                                     QStringLiteral("WHERE ") + l.EndeFeld + QStringLiteral(" < \"") +
                                         win::Today().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('"')});
            loeschen.ExecSQL();
            geloescht = loeschen.RowsAffected();
        });
        // Called whatever ok says, and before the list is opened again.
        if (l.NachLoeschen)
            l.NachLoeschen();
        q.Close();
        q.SQL().SetLines(SQLListe);
        q.Open();
    } catch (...) {
        // When the saved lines cannot be opened, the list still comes back through OpenQuery.
        m_art.OpenQuery();
    }
    q.EnableControls();
    // The statement's own count: also rows a filter or search did not show.
    ui::MessageDlg(QStringLiteral("Es wurden ") + QString::number(geloescht) + l.MeldungAbgelaufen,
                   ui::MsgKind::Information, ui::BtnOk);
    return ok && geloescht > 0;
}

// Deletes by the numbers of the rows in the list, unlike AbgelaufeneLoeschen, which goes by date.
// True means that the transaction was committed.
bool TModulEditor::AlleLoeschen(const TLoeschen& l)
{
    db::Query& q = Q();
    if (!q.Active() || q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Es werden keine Datensätze zum Löschen angezeigt."), ui::MsgKind::Information,
                       ui::BtnOk);
        return false;
    }
    if (l.TestExclusive && !l.TestExclusive())
        return false;
    if (ui::MessageDlg(loeschFrage(QStringLiteral("angezeigten ") + QString::number(q.RecordCount()) +
                                   QLatin1Char(' ') + l.Mehrzahl),
                       ui::MsgKind::Warning, ui::BtnYes | ui::BtnNo | ui::BtnCancel) != ui::mrYes)
        return false;
    SaveSQL();
    // Collected while the query is open; the statements run after it has been closed.
    QStringList nummern;
    const db::Field* nr = q.FindField(QStringLiteral("Nr"));
    if (!nr)
        return false;
    for (const QVariant& wert : q.ColumnValues(nr->Index()))
        nummern << QString::number(wert.toLongLong());
    TSanduhr sanduhr;
    q.DisableControls();
    bool ok = false;
    try {
        ok = guarded(l.CodeAlle, l.Fehler, Report::LogAndBox, [&] {
            q.Close();
            // By key in blocks, all in one transaction: either every shown
            // row goes or none.
            db::Transaction transaktion(DBPath);
            auto datenbank = db::Database::ForFolder(DBPath);
            // 1,200 numbers make three statements with 500, 500 and 200 of them; mid() shortens
            // the last block by itself.
            for (int i = 0; i < nummern.size(); i += kLoeschBlock)
                datenbank->ExecSQL(QStringLiteral("DELETE FROM ") + l.Tabelle + QStringLiteral(" WHERE nr IN (") +
                                   nummern.mid(i, kLoeschBlock).join(QLatin1Char(',')) + QLatin1Char(')'));
            transaktion.Commit();
            // Inside the guarded block and after Commit, so a failed deletion does not report a
            // count.
            ui::MessageDlg(QStringLiteral("Es wurden ") + QString::number(nummern.size()) + l.MeldungAlle,
                           ui::MsgKind::Information, ui::BtnOk);
        });
        if (l.NachLoeschen)
            l.NachLoeschen();
        q.Close();
        q.SQL().SetLines(SQLListe);
        q.Open();
    } catch (...) {
        m_art.OpenQuery();
    }
    q.EnableControls();
    // Taken off after success and failure alike, and not before this point, so that the numbers
    // above were read with the filter still on.
    if (Gefiltert())
        ClearSuchfilter();
    return ok;
}

// ---- Undo ----------------------------------------------------------------------------

void TModulEditor::AddUndo(QWidget* control, std::function<QString()> wert, std::function<void(const QString&)> setze)
{
    // wert reads the control's present value and setze writes one. The kept value starts empty
    // until SetUndoArray fills it.
    m_undo.push_back({control, std::move(wert), std::move(setze), QString()});
}

void TModulEditor::SetUndoArray()
{
    // Values are taken over only from a browsed record. During an edit this would keep half-typed
    // text, and there would be nothing left to go back to.
    if (!Q().Active() || Q().State() != db::DataSetState::Browse)
        return;
    guarded(m_art.CodeUndoArray, QStringLiteral("Fehler in SetUndoArrayTermin."), Report::LogAndBox, [&] {
        for (UndoFeld& u : m_undo)
            if (u.Control)
                u.Kept = u.Wert();
    });
}

// Compares values rather than noting keystrokes: typing the old text again means there is nothing
// to undo. An unregistered control gives false.
bool TModulEditor::KannUndo(const QWidget* control) const
{
    for (const UndoFeld& u : m_undo)
        if (control && u.Control == control)
            return u.Kept != u.Wert();
    return false;
}

// Puts back the kept value of this one control; the rest of the record is not touched. A browsed
// record is put into edit first, because the value has to be written into it.
void TModulEditor::Undo(QWidget* control)
{
    guarded(m_art.CodeUndo, QStringLiteral("Fehler in Rückgängig."), Report::LogAndBox, [&] {
        for (UndoFeld& u : m_undo) {
            if (!control || u.Control != control)
                continue;
            if (!Bearbeitet() && BeginEdit)
                BeginEdit();
            u.Setze(u.Kept);
            return;
        }
    });
}

// ---- Keys in a browsed record ------------------------------------------------------

bool TModulEditor::TasteImBrowse(QWidget* control, QKeyEvent* event)
{
    // Decides about a key pressed in a record that is only shown. True means the key is used up;
    // false leaves it to the control, whether or not an edit was started here.
    if (Bearbeitet() || !Q().Active() || !BeginEdit)
        return false;
    auto* combo = qobject_cast<QComboBox*>(control);
    auto* memo = qobject_cast<QPlainTextEdit*>(control);
    if ((!combo || !combo->lineEdit()) && !memo)
        return false;
    const int vk = VirtualKey(*event);
    // A combo box steps through its entries with these keys, which would change the value shown
    // for a browsed row.
    if (combo && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        return true;
    // A box that takes no typed text gives no key a reason to start the edit.
    if (combo && combo->lineEdit()->isReadOnly())
        return false;
    // Space in a memo that does not start editing would still type into
    // the browsed row.
    if (memo && !m_art.LeertasteImMemo && vk == 32)
        return true;
    const bool auswahl = combo ? combo->lineEdit()->hasSelectedText() : memo->textCursor().hasSelection();
    const QString text = combo ? combo->currentText() : memo->toPlainText();
    if (!TasteStartetBearbeitung(combo ? TEingabeArt::DropDown : TEingabeArt::Memo, vk, auswahl, text.isEmpty()))
        return false;
    // Both positions are read before BeginEdit, since the text may be set anew there.
    int anker = 0, position = 0;
    if (combo) {
        QLineEdit* l = combo->lineEdit();
        anker = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        position = l->hasSelectedText() ? l->selectionEnd() : anker;
    } else {
        anker = memo->textCursor().anchor();
        position = memo->textCursor().position();
    }
    BeginEdit();
    // Starting the edit shows the record anew; the key acts on the text as
    // the user saw it.
    if (combo) {
        QLineEdit* l = combo->lineEdit();
        // Capped at the new length as in TextAktion: a cursor at 9 in a text that now has 5
        // characters lands at 5.
        const int n = int(l->text().size());
        l->setSelection(std::min(anker, n), std::min(position, n) - std::min(anker, n));
    } else {
        QTextCursor c = memo->textCursor();
        const int n = int(memo->toPlainText().size());
        c.setPosition(std::min(anker, n));
        c.setPosition(std::min(position, n), QTextCursor::KeepAnchor);
        memo->setTextCursor(c);
    }
    // Not used up although the edit has begun: the key itself still has to change the text.
    return false;
}

// ---- Highlight -----------------------------------------------------------------------

void TModulEditor::AddEditControl(QWidget* control, QWidget* panel, bool checkBox)
{
    // Registers the control for the highlight and, unless it is a check box, for the double click
    // that starts an edit. The panel may be null; colouring skips it.
    m_edits.push_back({control, panel, checkBox});
    if (checkBox)
        return;
    // Mouse events reach the inner line edit or viewport, not the control.
    control->installEventFilter(this);
    if (auto* memo = qobject_cast<QAbstractScrollArea*>(control))
        memo->viewport()->installEventFilter(this);
    // Finds the inner edits that exist at this moment, so a combo box has to be made editable
    // before it is registered.
    for (QLineEdit* zeile : control->findChildren<QLineEdit*>())
        zeile->installEventFilter(this);
}

namespace {

// The panel of a check box shows the colour in its face; a field that turns
// with another (a date picker and its text) in its text area.
QPalette::ColorRole partnerRolle(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ? QPalette::Base
                                                                                          : QPalette::Window;
}

// An invalid colour means back to normal. The role is then taken from the application's palette,
// not from what the widget showed before.
void faerbe(QWidget* w, const QColor& farbe, QPalette::ColorRole rolle)
{
    if (!w)
        return;
    QPalette p = w->palette();
    if (farbe.isValid()) {
        p.setColor(rolle, farbe);
        // A plain widget paints its Window colour only with this switched on; Base is the colour
        // that text fields paint themselves.
        w->setAutoFillBackground(rolle == QPalette::Window);
    } else {
        p.setColor(rolle, QApplication::palette().color(rolle));
    }
    w->setPalette(p);
}

} // namespace

void TModulEditor::ClearEditColor()
{
    guarded(m_art.CodeClearEditColor, QStringLiteral("Fehler in ClearEditColor."), Report::Box, [&] {
        for (const EditControl& e : m_edits) {
            faerbe(e.Control, QColor(), e.CheckBox ? QPalette::Window : QPalette::Base);
            faerbe(e.Panel, QColor(), partnerRolle(e.Panel));
        }
    });
}

void TModulEditor::SetEditColor(QWidget* focused)
{
    // Comes before the tests, so the field left last loses its colour even when the option is off
    // or nothing has the focus.
    ClearEditColor();
    if (!ColorSchema.UseEditcolor || !focused)
        return;
    guarded(m_art.CodeEditColor, QStringLiteral("Fehler in SetEditColor."), Report::Box, [&] {
        const QColor farbe = ui::ToQColor(ColorSchema.AktivEditFarbe);
        for (const EditControl& e : m_edits) {
            QWidget* c = e.Control;
            // The focus may sit in an inner widget, such as a combo box's line edit, so the
            // registered control is also matched as its ancestor.
            if (!c || !(c == focused || c->isAncestorOf(focused)))
                continue;
            faerbe(c, farbe, e.CheckBox ? QPalette::Window : QPalette::Base);
            faerbe(e.Panel, farbe, partnerRolle(e.Panel));
        }
    });
}

// ---- Quick filter --------------------------------------------------------------------

bool TModulEditor::Gefiltert() const
{
    return Q().Filtered();
}

// Filters the list and its print copy by the field that belongs to the caption. True means a
// filter has been set; an empty value takes the filter off and returns false, as do an aborted
// post and a value that is too long.
bool TModulEditor::SetSuchfilter(const QString& caption, const QString& wert)
{
    bool ok = false;
    guarded(m_art.CodeFilter, QStringLiteral("Fehler beim Setzen des Filters."), Report::LogAndBox, [&] {
        if (!PostPending())
            return;
        db::Query& q = Q();
        if (wert.size() > kMaxFilterWert) {
            ui::MessageDlg(FilterWertZuLangText(), ui::MsgKind::Error, ui::BtnOk);
            return;
        }
        if (wert.isEmpty()) {
            ClearSuchfilter();
            return;
        }
        const TModulFilterFeld feld = m_art.FilterFeld(caption);
        // Built before the query is touched, so a value refused here leaves the present filter in
        // force.
        const QString ausdruck = ModulFilterAusdruck(feld, wert); // EAbort after its message
        q.DisableControls();
        // Undoes DisableControls on each way out of the block, exceptions included.
        struct Enable {
            db::Query& q;
            ~Enable() { q.EnableControls(); }
        } enable{q};
        TSortierungTermin& s = S();
        const bool umsortieren = s.SetSortierungImSuchfilter &&
                                 (s.Sortierung == 0 || FirstCommaItem(s.Index).compare(feld.Feld, Qt::CaseInsensitive) != 0);
        // Re-sorted by the filter field, the list reads its rows once, in
        // the new order: closed meanwhile, it only takes the filter on.
        const bool einmal = umsortieren && *m_art.FirstPostPending && q.Active();
        if (einmal) {
            AktNr = CurrentNr();
            q.Close();
        }
        // Whatever fails before the re-sort, the list is open again.
        const auto offen = qScopeGuard([&] {
            if (einmal && !q.Active())
                m_art.OpenQuery();
        });
        db::FilterOptions optionen;
        optionen.caseInsensitive = true;
        optionen.onlyFinalStar = true;
        // The print copy only carries the filter: each of its users (the
        // list print, the report designer) closes it and opens it with a
        // select of its own, so it is closed here rather than read twice.
        if (m_art.Print)
            m_art.Print->Close();
        // The print copy is optional; both queries get the same expression, so that a print
        // matches the list.
        for (db::Query* d : {m_art.Query, m_art.Print}) {
            if (!d)
                continue;
            d->SetFilterOptions(optionen);
            d->SetFilter(ausdruck);
            d->SetFiltered(true);
        }
        // Kept for GridHint, which names the filter to the user.
        FilterCaption = caption;
        FilterWert = wert;
        // The filter stands from here on; SetSortierung reports a failed sort by itself and does
        // not take the filter back.
        ok = true;
        if (umsortieren) {
            s.Index = feld.Feld;
            s.Sortierung = 1;
            // In the other case the query is closed by now and CurrentNr would give 0; the number
            // was read before closing.
            if (!einmal)
                AktNr = CurrentNr();
            SetSortierung(1, feld.Feld);
        }
        // The filtered list begins at its first row, which overrides the row that SetSortierung
        // went back to.
        if (q.Active())
            q.First();
    });
    return ok;
}

void TModulEditor::ClearSuchfilter()
{
    guarded(m_art.CodeClearFilter, QStringLiteral("Fehler beim Aufheben des Filters."), Report::LogAndBox, [&] {
        // Read while the filter still applies, so that the user stays on the same row in the
        // longer list.
        const int nr = CurrentNr();
        if (m_art.Print)
            m_art.Print->Close(); // as in SetSuchfilter: its users open it
        for (db::Query* d : {m_art.Query, m_art.Print})
            if (d)
                d->SetFiltered(false);
        FilterCaption.clear();
        FilterWert.clear();
        if (Q().Active() && !Q().IsEmpty())
            Q().Locate(QStringLiteral("nr"), nr);
    });
}

// ---- Status --------------------------------------------------------------------------

QString TModulEditor::sortCaption() const
{
    // Without a translation function the plain field names of the index are shown.
    return m_art.IndexToCaption ? m_art.IndexToCaption(S().Index) : S().Index;
}

QStringList TModulEditor::StatusTexte() const
{
    // Four texts in a fixed order: count, data state, filter and sort. A closed query fills only
    // the state but still returns four, so that positions stay valid.
    db::Query& q = Q();
    if (!q.Active())
        return {QString(), DatenstatusText(db::DataSetState::Inactive, false), QString(), QString()};
    const TSortierungTermin& s = S();
    return {ModulAnzahlText(q.RecordCount(), *m_art.Liste), DatenstatusText(q.State(), q.Modified()),
            SuchfilterText(q.Filtered()),
            QStringLiteral(" Sortierung:  ") + ModulSortBeschreibung(s.Sortierung, sortCaption(), s.UpSortier, true)};
}

QString TModulEditor::GridHint() const
{
    const TSortierungTermin& s = S();
    return ModulGridHint(ModulSortBeschreibung(s.Sortierung, sortCaption(), s.UpSortier, false), FilterCaption,
                         FilterWert, Q().Active() && Q().Filtered(), SuchBeschreibung);
}

// ---- Pick-list remarks ---------------------------------------------------------------

bool TModulEditor::BemerkungEntfernen(QComboBox* box, const QString& feld)
{
    // While the list is open the user is still choosing, so the remark stays until it closes.
    if (!box || !HatAuswahlBemerkung(box->currentText()) || box->view()->isVisible())
        return false;
    db::Query& q = Q();
    // A browsed row must not be written to, so reading it again brings back the stored text.
    // During an edit, field and box both get the text without the remark.
    if (!Bearbeitet()) {
        q.Refresh();
    } else {
        const QString text = OhneAuswahlBemerkung(box->currentText());
        q.FieldByName(feld).SetAsString(text);
        box->setEditText(text);
    }
    if (box->lineEdit())
        box->lineEdit()->selectAll();
    return true;
}

// ---- Shared by the windows' menus and tool buttons ------------------------------------

void ModulLinkOeffnen(const QString& adresse, bool mail)
{
    if (adresse.trimmed().isEmpty())
        return;
    // Only mail and web links are opened, never a local file; mail
    // addresses go through the encoding link builder.
    QString a = adresse.trimmed();
    // The scheme's 7 characters are removed because MailToLink puts its own in front: "MAILTO:x"
    // ends up as "mailto:x", not with the scheme twice.
    if (mail && a.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        a = a.mid(7);
    win::ShellOpenLink(mail ? MailToLink(a, QString()) : a);
}

// Fills the menu entries miEMail1 to miEMail3 and miInternet1 to miInternet3. They are found by
// object name, and a name that does not exist is passed over without a message.
void ModulLinkMenue(QObject& fenster, const TEMailRecT& rec)
{
    for (int i = 0; i < 2; ++i) {
        const QString* werte = i == 0 ? rec.EMail : rec.Internet;
        const bool leer = werte[0].isEmpty() && werte[1].isEmpty() && werte[2].isEmpty();
        for (int j = 1; j <= 3; ++j) {
            auto* a = fenster.findChild<QAction*>(QStringLiteral("%1%2").arg(i == 0 ? "miEMail" : "miInternet").arg(j));
            if (!a)
                continue;
            const QString wert = werte[j - 1];
            // With all three values empty, the first entry stays visible as a disabled
            // placeholder; otherwise empty entries are hidden one by one.
            if (leer && j == 1) {
                a->setText(QStringLiteral("<Leer>"));
                a->setVisible(true);
                a->setEnabled(false);
            } else {
                a->setText(wert);
                a->setVisible(!wert.isEmpty());
                a->setEnabled(!wert.isEmpty());
            }
        }
    }
}

namespace {

// Asking the clipboard may wait for another program: it is read once per
// change, not on every tick of the windows' timers.
bool klemmbrettHatText()
{
    static bool hatText = false;
    static QPointer<QClipboard> verbunden;
    QClipboard* clipboard = QApplication::clipboard();
    // Connected once per clipboard object, with one reading at once; later calls answer from
    // hatText until dataChanged comes. The QPointer turns null if the clipboard goes away, so a
    // new one is connected again.
    if (clipboard && verbunden != clipboard) {
        verbunden = clipboard;
        const auto lesen = [clipboard] {
            const QMimeData* daten = clipboard->mimeData();
            hatText = daten && daten->hasText() && !daten->text().isEmpty();
        };
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, lesen);
        lesen();
    }
    return hatText;
}

} // namespace

// Enables the tool buttons according to the focused field. With another kind of widget, or none,
// all four are disabled.
void ModulKlemmbrettKnoepfe(QObject& fenster, QWidget* fokus)
{
    bool paste = false, mark = false, cut = false;
    const bool clip = klemmbrettHatText();
    if (auto* c = qobject_cast<QComboBox*>(fokus); c && c->lineEdit()) {
        QLineEdit* l = c->lineEdit();
        paste = clip && !l->isReadOnly();
        // Marking all makes sense only while part of the text is unmarked: 5 of 5 characters
        // selected switches the button off.
        mark = !l->text().isEmpty() && l->selectedText().size() < l->text().size();
        cut = l->hasSelectedText();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(fokus)) {
        paste = clip;
        mark = !memo->toPlainText().isEmpty() && memo->textCursor().selectedText().size() < memo->toPlainText().size();
        cut = memo->textCursor().hasSelection();
    }
    const auto setze = [&](const char* name, bool an) {
        if (auto* a = fenster.findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(an);
    };
    setze("TBPaste", paste);
    setze("TBMarkAll", mark);
    setze("TBCut", cut);
    // Copying needs the same as cutting, a selection, and so shares its value.
    setze("TBCopy", cut);
}

QString ModulPanelSortCaption(const TSortierungTermin& s, const QString& feld, const QString& caption)
{
    // The wording follows the sort in force. In mode 0 the stored index does not count, so the
    // text offers to add a field even if it still stands there.
    const bool drin = s.Sortierung == 1 && CommaListContains(s.Index, feld);
    return QStringLiteral("Datenfeld ") + UpperCaseUmlaut(caption) +
           (drin ? QStringLiteral(" aus Sortierreihenfolge entfernen")
                 : QStringLiteral(" zu Sortierreihenfolge hinzufügen"));
}

void ModulPanelLook(QLabel* p)
{
    // 1 centres, 2 aligns right, and any other value aligns left.
    const Qt::Alignment ausrichtung = ColorSchema.Ausrichtung == 1   ? Qt::AlignCenter
                                      : ColorSchema.Ausrichtung == 2 ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                     : (Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = p->palette();
    // Both values at 0 count as "no colours chosen" and leave the label's palette alone; as soon
    // as one differs, both are applied.
    if (ColorSchema.Hintergrund != 0 || ColorSchema.Schriftfarbe != 0) {
        pal.setColor(QPalette::Window, ui::ToQColor(ColorSchema.Hintergrund));
        pal.setColor(QPalette::WindowText, ui::ToQColor(ColorSchema.Schriftfarbe));
    }
    p->setPalette(pal);
    p->setAutoFillBackground(true);
    p->setFrameShape(ColorSchema.Anzeige3D ? QFrame::Panel : QFrame::NoFrame);
    p->setFrameShadow(QFrame::Raised);
    p->setAlignment(ausrichtung);
}
