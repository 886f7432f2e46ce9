#pragma once

#include <QString>

#include "core/Globals.h"
#include "platform/db/SqlLines.h"

#include <utility>
#include <vector>

// Sort orders of the address list: the list is in input order (by nr) or
// in a user order of at most 10 fields, ascending or descending for all
// fields together. These are the rules of the sort state; TAdressListe
// runs them and re-queries.

constexpr int kMaxSortFelder = 10;

// Whether a sort field may reach ORDER BY: a column of the address table
// or one of the calculated fields that sort by a column (Alter, Ehedauer,
// Zugehoerigkeit, Jahrestag1..4, Sternzeichen).
bool IstSortFeld(const QString& feld);

// The ORDER BY line of a sort: user sort (mode 1) on the fields in the
// direction, else input order. Sort fields come from settings and saved
// definitions, so every one is checked first: an unknown field throws
// std::invalid_argument and never reaches SQL.
QString SortOrderByZeile(int mode, const QString& felder, bool aufsteigend);

// The title-click rule on the parts of any sort state: the leading field
// (or a date whose day-index field leads, datumIndex: date and index
// pairs) turns the direction; another field becomes the only sort field.
// True when the list must be re-sorted.
bool TitelKlickRegel(int& sortierung, QString& index, bool& aufsteigend, const QString& feld,
                     const std::vector<std::pair<QString, QString>>& datumIndex);

// Puts a sort's ORDER BY line into the SQL lines: it replaces the first
// line that holds "ORDER BY"; without one the input-order line is
// appended instead and the answer is false (the sort is then input order).
bool SetzeOrderByZeile(db::SqlLines& sql, const QString& zeile, const QString& eingabeZeile);

// A click on a column title (feld: the column's sortable field, empty when
// it has none). The sort field in front (or the date whose day-index field
// is in front) turns the direction; another field becomes the only sort
// field. True when the list must be re-sorted.
bool TitelKlickSortierung(TSortierung& s, const QString& feld);

// A click on an editor label panel; with shift (Shift alone) the field is
// added to or removed from the user sort. "Vornamen" sorts by Vorname,
// then Vorname2.
enum class TPanelSortierung {
    Sortieren,          // re-sort with s.Index
    MaximumErreicht,    // already 10 fields: the message, nothing changes
};
TPanelSortierung PanelKlickSortierung(TSortierung& s, QString feld, bool shift);
QString MaximumSortFelderText();

// Caption of the label panel pop-up's sort item for the panel's field and
// its trimmed caption; hint of a label panel (the caption carries its blanks).
QString PanelPopupSortCaption(const TSortierung& s, const QString& feld, const QString& caption);
QString PanelSortHint(const QString& caption);
