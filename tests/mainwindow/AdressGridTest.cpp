/*
 * Checks how the address grid orders, sizes and colours its columns from the global settings, and
 * how index names and the grid hint are turned into lists and text. The fixture tests set
 * GridFelder, GridColors and Sortierung, have the grid apply them and read the result from the
 * model. SetSpaltenGrundeinstellungen builds the base layout and so comes before SetIndexSpalten
 * or SetDatensatzMark, which work on top of it.
 */
#include "mainwindow/AdressGrid.h"

#include "tests/mainwindow/AdressListeFixture.h"
#include "platform/ui/Colors.h"

namespace {

using AdressGridTest = AdressListeFixture;

constexpr TColor kKontrast = 0x00EEEEEE;
// TColor keeps red in the lowest byte, so this value is yellow, and 0x000000FF in the last test is
// red.
constexpr TColor kIndex = 0x0000FFFF;

TEST(AdressGridRegeln, SortColumnsAndTheirCompanions)
{
    // A sort field is followed by its companions and then by the next part of the index. A column
    // already listed is not repeated: in "Alter,Geburtstag" the birthday comes once. Index names
    // such as GBSi resolve to their column, and empty parts between commas are skipped.
    const struct {
        const char* index;
        QStringList spalten;
    } faelle[] = {
        {"GBSi", {"Geburtstag", "Alter", "Sternzeichen"}},
        {"Sternzeichen,Nachname", {"Sternzeichen", "Geburtstag", "Alter", "Nachname"}},
        {"Alter,Geburtstag", {"Alter", "Geburtstag", "Sternzeichen"}},
        {"Ehedauer,hzsi", {"Ehedauer", "Hochzeitstag"}},
        {"DTS3i,Ort", {"Datum3", "Jahrestag3", "Ort"}},
        {"Nachname,,Vorname", {"Nachname", "Vorname"}},
        {"", {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.index);
        EXPECT_EQ(IndexSpaltenListe(QLatin1String(f.index)), f.spalten);
    }
}

TEST(AdressGridRegeln, HintTellsSelectionAndSort)
{
    TGridHintDaten d;
    d.gefiltert = true;
    d.filterFeld = QStringLiteral("Ort");
    d.filterWert = QStringLiteral("Berlin");
    EXPECT_EQ(GridHintText(d), QStringLiteral(" Aktive Datenselektion aus Suchfilter:  Ort = \"Berlin\";\n"
                                              " Datensortierung:  Eingabereihenfolge"));
    d = {};
    d.benutzerSortierung = true;
    d.sortCaption = QStringLiteral("NACHNAME, VORNAME");
    d.aufsteigend = false;
    d.vtsAktiv = true;
    d.vtsText = QStringLiteral("mei");
    EXPECT_EQ(GridHintText(d), QStringLiteral(" Aktive Datenselektion aus Volltextsuche:  \"mei\";\n"
                                              " Datensortierung:  Benutzerdefiniert  [NACHNAME, VORNAME » Absteigend]"));
    // A search result takes over the hint: the full-text line and the sort line vanish although
    // their flags are still set.
    d.suchergebnisText = QStringLiteral("Ort = Bonn");
    EXPECT_EQ(GridHintText(d), QStringLiteral(" Suchergebnis aus:  Ort = Bonn"));
    // A filter set on top of a search result is appended with a plus sign; the sort order stays
    // out.
    d.gefiltert = true;
    d.filterFeld = QStringLiteral("Kunde");
    d.filterWert = QStringLiteral("ja");
    EXPECT_EQ(GridHintText(d), QStringLiteral(" Suchergebnis aus:  Ort = Bonn\n +  Aktive Datenselektion aus Suchfilter:  "
                                              "Kunde = \"ja\";"));
}

TEST_F(AdressGridTest, LayoutCapsWidthsAndReadsThemBack)
{
    // Above the limit of 250. The cap is written back to GridFelder as well as applied to the
    // model.
    GridFelder[0].Width = 400;
    GridFelder[1].Visible = false;
    TAdressGrid& grid = m_liste->Grid();
    grid.SetSpaltenGrundeinstellungen(false);
    // The hidden column is still in the model, so positions in GridFelder and in the fresh layout
    // agree.
    EXPECT_EQ(m_model->columnCount(), int(GridFelder.size()));
    EXPECT_EQ(m_model->ColumnAt(0).width, 250);
    EXPECT_EQ(GridFelder[0].Width, 250);
    EXPECT_EQ(m_model->ColumnAt(0).title, FeldNameToCaption(QStringLiteral("Nachname")));
    // The mask removes the vertical part of the alignment before comparing.
    EXPECT_EQ(m_model->ColumnAt(11).alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter); // Alter
    m_model->SetColumnWidth(2, 77);
    m_model->SetColumnWidth(1, 99); // hidden: not read back
    // With true, the widths of the shown columns are first read from the model, so 77 survives the
    // rebuild.
    grid.SetSpaltenGrundeinstellungen(true);
    EXPECT_EQ(GridFelder[2].Width, 77);
    EXPECT_NE(GridFelder[1].Width, 99);
}

TEST_F(AdressGridTest, BirthdaySortBringsItsColumnsToTheFront)
{
    GridColors.UseKontrast = true;
    GridColors.Kontrastfarbe = kKontrast;
    GridColors.UseIndexMark = true;
    GridColors.Indexfarbe = kIndex;
    // Moving the sort columns to the front needs this switch; the next test turns it off and the
    // order stays as it was.
    Sortierung.SetIndexFirst = true;
    Sortierung.Sortierung = 1;
    GridFelder[5].Visible = false; // Firma2: no part of the alternation
    TAdressGrid& grid = m_liste->Grid();
    grid.SetSpaltenGrundeinstellungen(false);
    grid.SetIndexSpalten(QStringLiteral("GBSi"));
    const auto feld = [&](int i) { return m_model->ColumnAt(i).field; };
    const auto farbe = [&](int i) { return m_model->ColumnAt(i).color; };
    EXPECT_EQ((QStringList{feld(0), feld(1), feld(2), feld(3)}),
              (QStringList{"Geburtstag", "Alter", "Sternzeichen", "Nachname"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(farbe(i), ui::ToQColor(kIndex));
    // The alternation starts after the three sort columns: column 3 is plain and column 4 has the
    // contrast colour. An invalid QColor stands for plain.
    EXPECT_EQ(farbe(3), QColor());                  // the window colour
    EXPECT_EQ(farbe(4), ui::ToQColor(kKontrast));
    // Nachname, Vorname, Vorname2, Anrede, Firma, (Firma2 hidden), Land
    const int firma2 = m_model->ColumnOfField(QStringLiteral("Firma2"));
    // Counting shown columns gives Firma plain and Land contrast. If the hidden Firma2 took a
    // turn, Land would be plain.
    EXPECT_EQ(farbe(firma2 - 1), QColor());
    EXPECT_EQ(farbe(firma2 + 1), ui::ToQColor(kKontrast));
    // The last shown column carries one pixel per hidden column, and only once.
    EXPECT_EQ(grid.VerborgeneSpalten, 1);
    const int letzte = m_model->ColumnOfField(grid.LetzteSpalte);
    const int breite = m_model->ColumnAt(letzte).width;
    // The same call again must not widen the column a second time.
    grid.SetIndexSpalten(QStringLiteral("GBSi"));
    EXPECT_EQ(m_model->ColumnAt(letzte).width, breite);
    // Reading the widths takes the extra pixel off again, so with one hidden column the width
    // drops by 1.
    grid.LeseSpaltenbreiten();
    EXPECT_EQ(m_model->ColumnAt(letzte).width, breite - 1);
}

TEST_F(AdressGridTest, WithoutSortColumnsInFrontOnlyTheContrastRuns)
{
    GridColors.UseKontrast = true;
    GridColors.Kontrastfarbe = kKontrast;
    GridColors.UseIndexMark = true;
    GridColors.Indexfarbe = kIndex;
    Sortierung.Sortierung = 1;
    TAdressGrid& grid = m_liste->Grid();
    grid.SetSpaltenGrundeinstellungen(false);
    Sortierung.SetIndexFirst = false;
    // With the columns left in place the alternation begins at column 0, and Ort does not get the
    // sort colour although marking is switched on.
    grid.SetIndexSpalten(QStringLiteral("Ort,Vorname"));
    EXPECT_EQ(m_model->ColumnAt(0).field, QStringLiteral("Nachname"));
    EXPECT_EQ(m_model->ColumnAt(0).color, QColor());
    EXPECT_EQ(m_model->ColumnAt(1).color, ui::ToQColor(kKontrast));
    EXPECT_NE(m_model->ColumnAt(m_model->ColumnOfField(QStringLiteral("Ort"))).color, ui::ToQColor(kIndex));

    // Contrast off: plain columns, the sort colour still marks the sort columns.
    GridColors.UseKontrast = false;
    // Now Ort moves to the front and takes the sort colour, while the columns behind it stay
    // plain.
    Sortierung.SetIndexFirst = true;
    grid.SetSpaltenGrundeinstellungen(false);
    grid.SetIndexSpalten(QStringLiteral("Ort"));
    EXPECT_EQ(m_model->ColumnAt(0).color, ui::ToQColor(kIndex));
    for (int i = 1; i < m_model->columnCount(); ++i)
        ASSERT_EQ(m_model->ColumnAt(i).color, QColor()) << i;
}

TEST_F(AdressGridTest, MarkedAddressesGetTheMarkColour)
{
    standardAdressen();
    GridColors.UseDatensatzMark = true;
    GridColors.DatensatzMarkColor = 0x000000FF;
    m_liste->Grid().SetSpaltenGrundeinstellungen(false);
    m_liste->Grid().SetDatensatzMark();
    // The row is looked up by address number, since its position depends on the sort order.
    const int zeile = zeilen().indexOf(7);
    EXPECT_EQ(m_model->data(m_model->index(zeile, 3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    // A row without a mark returns no background at all, which leaves the colour to the view.
    EXPECT_FALSE(m_model->data(m_model->index(0, 3), Qt::BackgroundRole).isValid());
}

} // namespace
