/*
 * Works out which columns a sort brings to the front, puts the hint text together and hands the
 * layout work to m_layout. SetIndexSpalten is where the parts meet: it reads the global
 * Sortierung, asks IndexSpaltenListe for the front columns and passes them on, after which merke
 * copies the layout's results into the public fields. GridHintText stands apart from this and
 * depends on nothing but the struct it is given.
 */
#include "mainwindow/AdressGrid.h"

#include <algorithm>

#include "core/GitterKontrast.h"
#include "core/ListenUFelder.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataSetModel.h"

namespace {

// Day-index fields of the date columns (sorting by day and month).
struct Tagesindex {
    const char* index;
    const char* datum;
};
constexpr Tagesindex kTagesindizes[] = {
    {"GBSi", "Geburtstag"}, {"NTSi", "Namenstag"}, {"HZSi", "Hochzeitstag"}, {"ETSi", "Eintrittdat"},
    {"DTS1i", "Datum1"},    {"DTS2i", "Datum2"},   {"DTS3i", "Datum3"},      {"DTS4i", "Datum4"},
};

// A sort field and the columns it brings along, in order.
struct Begleiter {
    const char* feld;
    std::initializer_list<const char*> spalten;
};
// The first column of a row is the sort field itself, so the sorted column leads its group.
// Partners have rows of their own, so that a sort by Alter puts Alter before Geburtstag and not
// the other way round.
const Begleiter kBegleiter[] = {
    {"Geburtstag", {"Geburtstag", "Alter", "Sternzeichen"}},
    {"Alter", {"Alter", "Geburtstag", "Sternzeichen"}},
    {"Sternzeichen", {"Sternzeichen", "Geburtstag", "Alter"}},
    {"Hochzeitstag", {"Hochzeitstag", "Ehedauer"}},
    {"Ehedauer", {"Ehedauer", "Hochzeitstag"}},
    {"Eintrittdat", {"Eintrittdat", "Zugehoerigkeit"}},
    {"Zugehoerigkeit", {"Zugehoerigkeit", "Eintrittdat"}},
    {"Datum1", {"Datum1", "Jahrestag1"}},
    {"Jahrestag1", {"Jahrestag1", "Datum1"}},
    {"Datum2", {"Datum2", "Jahrestag2"}},
    {"Jahrestag2", {"Jahrestag2", "Datum2"}},
    {"Datum3", {"Datum3", "Jahrestag3"}},
    {"Jahrestag3", {"Jahrestag3", "Datum3"}},
    {"Datum4", {"Datum4", "Jahrestag4"}},
    {"Jahrestag4", {"Jahrestag4", "Datum4"}},
};

bool gleich(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList IndexSpaltenListe(const QString& index)
{
    QStringList liste;
    // The part is a copy because a day-index name is rewritten in place. "GBSi,Name" gives
    // Geburtstag, Alter, Sternzeichen, Name: GBSi turns into Geburtstag and brings its row, Name
    // has no row and goes in as it stands. Blanks are not trimmed, so " Alter" would match no row.
    for (QString teil : index.split(QLatin1Char(','))) {
        if (teil.isEmpty())
            continue;
        for (const Tagesindex& t : kTagesindizes)
            if (gleich(teil, t.index))
                teil = QLatin1String(t.datum);
        const auto* b = std::find_if(std::begin(kBegleiter), std::end(kBegleiter),
                                     [&](const Begleiter& x) { return gleich(teil, x.feld); });
        if (b == std::end(kBegleiter)) {
            liste << teil;
            continue;
        }
        for (const char* spalte : b->spalten)
            liste << QLatin1String(spalte);
    }
    // Overlapping groups make this necessary: "Alter,Geburtstag" collects six names and leaves
    // Alter, Geburtstag, Sternzeichen.
    liste.removeDuplicates(); // exact comparison; the first occurrence stays
    return liste;
}

QString GridHintText(const TGridHintDaten& d)
{
    QString sortTeil = QStringLiteral(" Datensortierung:  ");
    if (d.benutzerSortierung)
        sortTeil += QStringLiteral("Benutzerdefiniert  [") + d.sortCaption +
                    (d.aufsteigend ? QStringLiteral(" » Aufsteigend") : QStringLiteral(" » Absteigend")) +
                    QLatin1Char(']');
    else
        sortTeil += QStringLiteral("Eingabereihenfolge");
    const QString filterTeil = d.gefiltert ? QStringLiteral(" Aktive Datenselektion aus Suchfilter:  ") + d.filterFeld +
                                                 QStringLiteral(" = \"") + d.filterWert + QStringLiteral("\";")
                                           : QString();
    const QString vtsTeil = d.vtsAktiv
                                ? QStringLiteral(" Aktive Datenselektion aus Volltextsuche:  \"") + d.vtsText + QStringLiteral("\";")
                                : QString();
    // A search assistant result takes the place of the sort and full-text parts; just the search
    // filter is added to it.
    if (!d.suchergebnisText.isEmpty()) {
        QString hint = QStringLiteral(" Suchergebnis aus:  ") + d.suchergebnisText;
        if (!filterTeil.isEmpty())
            hint += QStringLiteral("\n + ") + filterTeil;
        return hint;
    }
    QString hint = filterTeil + vtsTeil;
    if (!hint.isEmpty())
        hint += QLatin1Char('\n');
    return hint + sortTeil;
}

// ---- TAdressGrid ------------------------------------------------------------

TAdressGrid::TAdressGrid(ui::DataSetModel& grid)
    : m_grid(grid)
    , m_layout(grid, GridFelder, [](const QString& feld) { return FeldNameToCaption(feld); })
{
}

// Has to run after m_layout.SetIndexSpalten, which may change the hidden count and the last
// visible field.
void TAdressGrid::merke()
{
    VerborgeneSpalten = m_layout.HiddenColumnCount;
    LetzteSpalte = m_layout.LastVisibleField;
}

void TAdressGrid::SetSpaltenGrundeinstellungen(bool readWidths)
{
    m_layout.ResetGridColumns(readWidths);
}

void TAdressGrid::LeseSpaltenbreiten()
{
    m_layout.ReadColumnWidths();
}

void TAdressGrid::SetIndexSpalten(const QString& index)
{
    // Without a user sort, or with SetIndexFirst off, the list is empty. The layout is still
    // called, so that columns and colours follow the change back as well.
    const bool benutzer = Sortierung.Sortierung == 1;
    const QStringList liste = Sortierung.SetIndexFirst && benutzer ? IndexSpaltenListe(index) : QStringList();
    m_layout.SetIndexSpalten(liste, benutzer, true, true);
    merke();
}

void TAdressGrid::SetDatensatzMark()
{
    if (GridColors.UseDatensatzMark)
        m_grid.SetRowMark(QStringLiteral("Mark"), ui::ToQColor(GridColors.DatensatzMarkColor));
    else
        m_grid.SetRowMark(QString(), QColor());
}
