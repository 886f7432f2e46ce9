/*
 * Changes the sort state on clicks and turns it into an ORDER BY line. A click on a title or label
 * panel updates mode, field list and direction; SortOrderByZeile checks and renders the fields,
 * and SetzeOrderByZeile puts the resulting line into the query. The field list is one
 * comma-separated string whose first item is the leading field, and a click on that field turns
 * the direction instead of changing the list.
 */
#include "core/Sortierung.h"

#include <stdexcept>

#include "core/DaMoKR.h"
#include "core/ExtrDB.h"
#include "core/ListenUFelder.h"
#include "core/TabellenSpalten.h"

namespace {

// Calculated fields that SortFieldsToOrderBy turns into a column.
constexpr const char* kSortRechenfelder[] = {"Alter",      "Ehedauer",   "Zugehoerigkeit", "Jahrestag1",
                                             "Jahrestag2", "Jahrestag3", "Jahrestag4",     "Sternzeichen"};

// Date columns and their day-index fields (sorting by day and month).
struct DatumIndex {
    // The column a title click reports.
    const char* datum;
    // The field that may lead the sort list in place of that column.
    const char* index;
};
constexpr DatumIndex kDatumIndizes[] = {
    {"Geburtstag", "GBSi"}, {"Hochzeitstag", "HZSi"}, {"Eintrittdat", "ETSi"}, {"Datum1", "DTS1i"},
    {"Datum2", "DTS2i"},    {"Datum3", "DTS3i"},      {"Datum4", "DTS4i"},
};

bool gleich(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool IstSortFeld(const QString& feld)
{
    if (IsSpalte(TTabelle::Adressen, feld))
        return true;
    for (const char* r : kSortRechenfelder)
        if (gleich(feld, QLatin1String(r)))
            return true;
    return false;
}

QString SortOrderByZeile(int mode, const QString& felder, bool aufsteigend)
{
    if (mode == 0)
        return QStringLiteral("ORDER BY ") + SortFieldsToOrderBy(QStringLiteral("nr"), true);
    // An empty list still yields one empty item, so it is checked like any other name instead of
    // slipping through as a bare ORDER BY.
    for (const QString& feld : felder.split(QLatin1Char(','))) {
        if (!IstSortFeld(feld)) {
            // Logged with its source; the caller falls back to input order.
            PruefeFeldname(TTabelle::Adressen, feld, TFeldArt::Spalte, QStringLiteral("Sortierreihenfolge"));
            throw std::invalid_argument("unknown sort field");
        }
    }
    return QStringLiteral("ORDER BY ") + SortFieldsToOrderBy(felder, aufsteigend);
}

bool TitelKlickRegel(int& sortierung, QString& index, bool& aufsteigend, const QString& feld,
                     const std::vector<std::pair<QString, QString>>& datumIndex)
{
    const QString fuehrend = FirstCommaItem(index);
    bool dreht = !feld.isEmpty() && gleich(feld, fuehrend);
    // With the list "GBSi,Nachname" a click on Geburtstag counts as a click on the leading field,
    // since GBSi is that date's index.
    for (const auto& [datum, tagIndex] : datumIndex)
        if (gleich(feld, datum) && gleich(fuehrend, tagIndex))
            dreht = true;
    if (dreht) {
        aufsteigend = !aufsteigend;
    } else {
        if (feld.isEmpty())
            return false;
        // The whole list is replaced, and the direction stays as it was.
        index = feld;
    }
    sortierung = 1;
    return true;
}

bool SetzeOrderByZeile(db::SqlLines& sql, const QString& zeile, const QString& eingabeZeile)
{
    const int nr = sql.IndexOfContaining(QStringLiteral("ORDER BY"), Qt::CaseInsensitive);
    if (nr >= 0) {
        sql.SetStrings(nr, zeile);
        return true;
    }
    sql.Add(eingabeZeile);
    return false;
}

bool TitelKlickSortierung(TSortierung& s, const QString& feld)
{
    // Built once on the first call, because the pairs never change.
    static const std::vector<std::pair<QString, QString>> paare = [] {
        std::vector<std::pair<QString, QString>> v;
        for (const DatumIndex& d : kDatumIndizes)
            v.emplace_back(QLatin1String(d.datum), QLatin1String(d.index));
        return v;
    }();
    return TitelKlickRegel(s.Sortierung, s.Index, s.UpSortier, feld, paare);
}

TPanelSortierung PanelKlickSortierung(TSortierung& s, QString feld, bool shift)
{
    // One panel stands for two columns. Only the first item is compared below, so a second plain
    // click finds Vorname in front and turns the direction.
    if (gleich(feld, QStringLiteral("Vornamen")))
        feld = QStringLiteral("Vorname,Vorname2");
    const QString fuehrend = FirstCommaItem(s.Index);
    if (!shift) {
        if (gleich(FirstCommaItem(feld), fuehrend))
            s.UpSortier = !s.UpSortier;
        else
            s.Index = feld;
    } else if (s.Index.isEmpty()) {
        s.Index = feld;
    } else if (CountCommaItems(s.Index) > kMaxSortFelder - 1) {
        return TPanelSortierung::MaximumErreicht;
    } else if (s.Sortierung == 1) {
        // In a user sort, Shift toggles: "Nachname,Ort" with Ort becomes "Nachname", and another
        // Shift click appends Ort again at the end.
        if (CommaListContains(s.Index, feld))
            RemoveCommaItem(s.Index, feld);
        else
            s.Index += QLatin1Char(',') + feld;
    } else {
        // Outside the user sort the stored list is not in effect, so the click starts a new one
        // instead of extending it.
        s.Index = feld;
    }
    s.Sortierung = 1;
    return TPanelSortierung::Sortieren;
}

QString MaximumSortFelderText()
{
    return QStringLiteral("Die maximale Anzahl von 10 Feldern in der benutzerdefinierten Sortierung ist erreicht,\r"
                          "Es können deshalb keine weiteren Felder mehr hinzugefügt werden.");
}

QString PanelPopupSortCaption(const TSortierung& s, const QString& feld, const QString& caption)
{
    const QString name = UpperCaseUmlaut(caption);
    // The same mode and membership test as the Shift click, so a field left in the list while
    // input order is active is still offered for adding.
    if (s.Sortierung == 1 && CommaListContains(s.Index, feld))
        return QStringLiteral("Datenfeld ") + name + QStringLiteral(" aus Sortierreihenfolge entfernen");
    return QStringLiteral("Datenfeld ") + name + QStringLiteral(" zu Sortierreihenfolge hinzufügen");
}

QString PanelSortHint(const QString& caption)
{
    return QStringLiteral("Nach ") + UpperCaseUmlaut(caption) + QStringLiteral("sortieren");
}
