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

TGridFeld* gridFeld(const QString& feld)
{
    for (TGridFeld& f : GridFelder)
        if (f.FieldName.compare(feld, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

Qt::Alignment ausrichtung(quint8 wert)
{
    const Qt::Alignment h = wert == 1 ? Qt::AlignRight : wert == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

} // namespace

QStringList IndexSpaltenListe(const QString& index)
{
    QStringList liste;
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
{
}

void TAdressGrid::SetSpaltenGrundeinstellungen(bool readWidths)
{
    if (readWidths)
        LeseSpaltenbreiten();
    std::vector<ui::DataSetModel::Column> spalten;
    spalten.reserve(GridFelder.size());
    for (TGridFeld& f : GridFelder) {
        f.Width = std::min(f.Width, MaxSpaltenBreite);
        ui::DataSetModel::Column c;
        c.field = f.FieldName;
        // Captions follow the field captions, which the user may have
        // renamed since the layout was read.
        const QString caption = FeldNameToCaption(f.FieldName);
        c.title = !caption.isEmpty() ? caption : !f.Title.Caption.isEmpty() ? f.Title.Caption : f.FieldName;
        c.titleAlignment = ausrichtung(f.Title.Alignment);
        c.titleFontStyle = FontStylesToInt(f.Title.FontStyle);
        c.width = f.Width;
        c.visible = f.Visible;
        c.alignment = ausrichtung(f.Alignment);
        c.fontStyle = FontStylesToInt(f.FontStyle);
        c.fontColor = f.FontColor == clWindowText || f.FontColor == clBlack ? QColor() : ui::ToQColor(f.FontColor);
        spalten.push_back(std::move(c)); // colour: the window colour
    }
    m_grid.SetColumns(std::move(spalten));
    m_letzteVerbreitert = false;
}

void TAdressGrid::LeseSpaltenbreiten()
{
    if (m_letzteVerbreitert) {
        const int letzte = m_grid.ColumnOfField(LetzteSpalte);
        if (letzte >= 0)
            m_grid.SetColumnWidth(letzte, std::max(0, m_grid.ColumnAt(letzte).width - VerborgeneSpalten));
        m_letzteVerbreitert = false;
    }
    for (TGridFeld& f : GridFelder)
        for (const ui::DataSetModel::Column& c : m_grid.Columns())
            if (c.visible && c.field.compare(f.FieldName, Qt::CaseInsensitive) == 0)
                f.Width = c.width;
}

QString TAdressGrid::GetLetzteSichtbareSpalte() const
{
    const auto& spalten = m_grid.Columns();
    for (auto it = spalten.rbegin(); it != spalten.rend(); ++it)
        if (it->visible)
            return it->field;
    return {};
}

void TAdressGrid::SetLetzteSpalte()
{
    const auto& spalten = m_grid.Columns();
    VerborgeneSpalten = int(std::count_if(spalten.begin(), spalten.end(), [](const auto& c) { return !c.visible; }));
    LetzteSpalte = GetLetzteSichtbareSpalte();
}

void TAdressGrid::SetIndexSpalten(const QString& index)
{
    const bool benutzer = Sortierung.Sortierung == 1;
    const QStringList liste = Sortierung.SetIndexFirst && benutzer ? IndexSpaltenListe(index) : QStringList();
    // From the last entry to the first, each to position 0: the list ends
    // up in front in its own order.
    for (auto it = liste.rbegin(); it != liste.rend(); ++it) {
        const int spalte = m_grid.ColumnOfField(*it);
        if (spalte < 0)
            continue;
        m_grid.SetColumnVisible(spalte, true);
        if (const TGridFeld* f = gridFeld(*it))
            m_grid.SetColumnWidth(spalte, std::min(f->Width, MaxSpaltenBreite));
        m_grid.MoveColumn(spalte, 0);
    }
    SetGitterKontrast(benutzer ? int(liste.size()) - 1 : 1, m_grid, clWindow);
    if (GridColors.UseIndexMark && benutzer)
        for (const QString& feld : liste)
            m_grid.SetColumnColor(m_grid.ColumnOfField(feld), GridFarbe(GridColors.Indexfarbe));
    SetLetzteSpalte();
    const int letzte = m_grid.ColumnOfField(LetzteSpalte);
    if (letzte >= 0 && !m_letzteVerbreitert) {
        m_grid.SetColumnWidth(letzte, m_grid.ColumnAt(letzte).width + VerborgeneSpalten);
        m_letzteVerbreitert = true;
        m_grid.SetColumnAlignment(letzte, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void TAdressGrid::SetDatensatzMark()
{
    if (GridColors.UseDatensatzMark)
        m_grid.SetRowMark(QStringLiteral("Mark"), ui::ToQColor(GridColors.DatensatzMarkColor));
    else
        m_grid.SetRowMark(QString(), QColor());
}
