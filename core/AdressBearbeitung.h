#pragma once

#include <QString>

#include <functional>
#include <span>

#include "core/EditorTasten.h"
#include "platform/db/DataSet.h"

class QKeyEvent;
class TKRDB;
namespace db {
class Query;
}
class QLabel;
class QWidget;

// What the main window's address editor and the address viewer do alike
// with the record they show: the caret kept across a change of state,
// the keys that start editing, the fields whose first letter is set again
// on leaving them, and the record panels of the status bar.

// The selection of a combo box's or an edit's text (start, length), or
// the caret when nothing is selected; other controls give 0, 0.
void RememberSelection(QWidget* control, int& start, int& length);
void RestoreSelection(QWidget* control, int start, int length);

// A key pressed in an entry control while the record browses: when the key
// set of art lets it start editing, beginEdit runs and the caret (the
// memo's selection too) stays where it was. True when the key must be
// swallowed: it starts no edit but would change the shown text. The errors
// of edits and the memo are shown under codeEdit and codeMemo; the
// drop-downs' are dropped.
struct TAdressTaste {
    TEingabeArt Art = TEingabeArt::DropDown;
    int CodeEdit = 0;
    int CodeMemo = 0;
};
bool AdressTasteImBrowse(QWidget* control, const TAdressTaste& taste, QKeyEvent* event, bool browsing,
                         const std::function<void()>& beginEdit);
// The key set of a control by its kind (combo box, edit, memo); false for
// a read-only edit and any other control.
bool EingabeArtOf(const QWidget* control, TEingabeArt& art);

// A drop-down field left while the record is edited: its text once more
// through the module's text handler (first letter by the option BFL),
// except the name day, phones, mails and links. Errors are dropped:
// leaving a field must never keep the user in it.
void AdressFeldVerlassen(QWidget* control, TKRDB& modul, db::Query& q);

// Panels 0 to 4 emptied, then 0 to 2 filled for the address list: count
// (" Trefferliste:" in front when trefferliste), data state, filter. Each
// filled panel is as wide as its text by the status bar's height; none
// when the query is closed. While q's keys are still being read
// (DataSet::SetKeysInBackground) the count stays empty, since counting
// would read them all before the first screen: `warten` then holds a wait
// that calls `wieder` (the window's status refresh) once they are complete.
void SetAdressStatusPanels(std::span<QLabel* const> panels, int barHoehe, db::DataSet& q, bool trefferliste,
                           bool filter, bool geaendert, db::Subscription& warten, const std::function<void()>& wieder);
// One panel: the text, a width of at most StatusPanelBreite + extra (a
// narrow window shrinks the panel), hidden when empty.
void SetAdressStatusPanel(QLabel* panel, const QString& text, int barHoehe, int extra = 0);
