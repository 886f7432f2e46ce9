/*
 * Handles the moments when the user enters, types in or leaves an address field, and shows the
 * state of the record in the status bar. A key pressed while browsing goes through
 * AdressTasteImBrowse, which either starts the edit through the caller's callback and sets the
 * caret again, or tells the caller to swallow the key. On leaving a drop-down, its text goes once
 * more through the module into the open record. The status panels are rebuilt from the data set on
 * each call, and the count may follow later through a subscription held by the caller.
 */
#include "core/AdressBearbeitung.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

#include "core/DaMoKR.h"
#include "core/Fehlercode.h"
#include "core/StatusTexte.h"
#include "platform/db/Query.h"
#include "platform/ui/DataBinding.h"

namespace {

// Gives null for a combo box that is not editable, for other controls and for a null control, so
// callers must test the result.
QLineEdit* zeileOf(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

// The drop-down fields whose text passes the first-letter rule again when
// they are left.
bool ErsterBuchstabeBeimVerlassen(const QString& feld)
{
    static const char* const ohne[] = {"Namenstag", "PTel",     "PFax",      "Tel2",       "PFax2",
                                       "Mobil",     "Mobil2",   "T_Kontakt1", "T_Kontakt2", "Email",
                                       "Email2",    "Internet", "Internet2", "S_Kontakt1", "S_Kontakt2",
                                       "S_Kontakt3", "S_Kontakt4"};
    // Names are compared whole and without regard to case. A field that is not listed gets the
    // rule, so a new field whose text must stay as typed has to be added above.
    for (const char* f : ohne)
        if (feld.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

} // namespace

void RememberSelection(QWidget* control, int& start, int& length)
{
    // Set before the first return, so the caller gets defined values for controls without a line
    // of text too.
    start = 0;
    length = 0;
    QLineEdit* edit = zeileOf(control);
    if (!edit)
        return;
    // With "erl" marked in "Berlin" this gives 1 and 3; with only the caret at the end it gives 6
    // and 0. The start is the left end of the selection, whichever way it was drawn.
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        length = int(edit->selectedText().size());
    } else {
        start = edit->cursorPosition();
    }
}

void RestoreSelection(QWidget* control, int start, int length)
{
    QLineEdit* edit = zeileOf(control);
    if (!edit)
        return;
    // The text may have become shorter since the caret was remembered: a caret at 6 in a text of 4
    // characters goes to 4.
    if (length > 0)
        edit->setSelection(start, length);
    else
        edit->setCursorPosition(std::min(start, int(edit->text().size())));
}

// Use art only when the result is true: a read-only edit sets it and still returns false, while an
// unknown control leaves it untouched.
bool EingabeArtOf(const QWidget* control, TEingabeArt& art)
{
    if (qobject_cast<const QComboBox*>(control)) {
        art = TEingabeArt::DropDown;
        return true;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        art = TEingabeArt::Edit;
        return !edit->isReadOnly();
    }
    if (qobject_cast<const QPlainTextEdit*>(control)) {
        art = TEingabeArt::Memo;
        return true;
    }
    return false;
}

bool AdressTasteImBrowse(QWidget* control, const TAdressTaste& taste, QKeyEvent* event, bool browsing,
                         const std::function<void()>& beginEdit)
{
    // Set from inside body. It stays false while the record is already being edited and when the
    // key starts an edit, so the control then handles the key itself.
    bool verschluckt = false;
    auto* memo = qobject_cast<QPlainTextEdit*>(control);
    const auto body = [&] {
        if (!browsing)
            return;
        int start = 0;
        int length = 0;
        // Must happen before beginEdit, which shows the record anew and so may move the caret.
        RememberSelection(control, start, length);
        // Delete and Backspace look at the control's own selection and text, whatever its key set.
        const bool hatAuswahl = memo ? memo->textCursor().hasSelection() : length > 0;
        const QString text = ui::DataBinding::ControlText(control);
        if (!TasteStartetBearbeitung(taste.Art, VirtualKey(*event), hatAuswahl, text.isEmpty())) {
            // A key that starts no edit must not change the shown text
            // either: the change would start one behind the table's back.
            const QString zeichen = event->text();
            // Delete and Backspace are named because their event text is a control character and
            // not printable. A letter or a space is swallowed as well, while arrows and Tab pass
            // through and keep navigation working.
            verschluckt = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace ||
                          (!zeichen.isEmpty() && zeichen.at(0).isPrint());
            return;
        }
        QTextCursor memoCursor;
        if (memo)
            memoCursor = memo->textCursor();
        beginEdit();
        // Entering edit state shows the record anew; the key lands where the
        // caret was.
        RestoreSelection(control, start, length);
        if (memo) {
            QTextCursor c = memo->textCursor();
            const int n = int(memo->toPlainText().size());
            // The first call moves anchor and caret together, the second moves only the caret,
            // which spans a selection in either direction. Both are limited to n, since a position
            // past the end is refused.
            c.setPosition(std::min(memoCursor.anchor(), n));
            c.setPosition(std::min(memoCursor.position(), n), QTextCursor::KeepAnchor);
            memo->setTextCursor(c);
        }
    };
    // The drop-downs' key handling reports nothing; the edits' and the memo's does.
    const bool dropDown = !memo && !qobject_cast<QLineEdit*>(control);
    // Any control that is neither memo nor line edit is handled as a drop-down, and its exceptions
    // end here instead of reaching the caller's key handling.
    if (dropDown) {
        try {
            body();
        } catch (...) {
        }
    } else {
        guarded(memo ? taste.CodeMemo : taste.CodeEdit, QStringLiteral("Fehler beim Zuweisen der Oberflächeneigenschaften."),
                Report::Box, body);
    }
    return verschluckt;
}

void AdressFeldVerlassen(QWidget* control, TKRDB& modul, db::Query& q)
{
    try {
        auto* combo = qobject_cast<QComboBox*>(control);
        const bool bearbeitet = q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
        // Leaving a field in browse state must not write to the record, and an empty box has no
        // first letter to set.
        if (!combo || !bearbeitet || combo->currentText().isEmpty())
            return;
        const QString feld = combo->property("dataField").toString();
        if (!ErsterBuchstabeBeimVerlassen(feld))
            return;
        modul.QMainNachnameSetText(q.FieldByName(feld), combo->currentText());
    } catch (...) {
    }
}

void SetAdressStatusPanel(QLabel* panel, const QString& text, int barHoehe, int extra)
{
    panel->setText(text);
    if (text.isEmpty()) {
        panel->hide();
        return;
    }
    const int breite = panel->fontMetrics().horizontalAdvance(text);
    // The small minimum lets the layout squeeze the panel; the maximum below keeps it from growing
    // far beyond its text.
    panel->setMinimumWidth(1);
    // A bar height of 0 or 1 counts as 2, so the width is never worked out from a missing or
    // negative height.
    panel->setMaximumWidth(StatusPanelBreite(breite, std::max(barHoehe, 2)) + extra);
    panel->show();
}

void SetAdressStatusPanels(std::span<QLabel* const> panels, int barHoehe, db::DataSet& q, bool trefferliste,
                           bool filter, bool geaendert, db::Subscription& warten, const std::function<void()>& wieder)
{
    // Drops the wait of an earlier call first, so repeated refreshes do not pile up and a closed
    // query leaves none behind.
    warten.Reset();
    for (size_t i = 0; i < std::min<size_t>(5, panels.size()); ++i) {
        panels[i]->clear();
        panels[i]->hide();
    }
    // The clearing above has already run, so a closed query shows no panels at all. Fewer than
    // three panels are not filled in part.
    if (!q.Active() || panels.size() < 3)
        return;
    if (q.KeysComplete()) {
        SetAdressStatusPanel(panels[0], AdressenAnzahlText(q.RecordCount(), trefferliste), barHoehe);
    } else if (wieder) {
        // The callback keeps a reference to q but its own copy of wieder, so q has to outlive the
        // subscription. Changes that arrive before the last key are ignored.
        warten = q.Subscribe([&q, wieder](const db::DataChange&) {
            if (q.KeysComplete())
                wieder();
        });
    }
    // State and filter need no count, so they appear at once even while the keys are still being
    // read.
    SetAdressStatusPanel(panels[1], DatenstatusText(q.State(), geaendert), barHoehe);
    SetAdressStatusPanel(panels[2], SuchfilterText(filter), barHoehe);
}
