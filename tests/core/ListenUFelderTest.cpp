/*
 * Checks the list of field captions, whose lines read caption=field, and the lists, tables and
 * combos built from it. The fixture loads the default captions; a test then renames captions or
 * replaces lines and calls a build function, which must pick up the changed text while the field
 * names stay the same. The derived lists do not follow by themselves, so the build call has to
 * come after the change. Many sizes are written as sums from the 97 default lines, or from the 87
 * that stand before the separator.
 */
#include "core/ListenUFelder.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/ListenU.h"
#include "tests/support/TestSupport.h"

namespace {

// Provides the default captions in FelderListe together with a working log in test folders.
class FelderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(roots.isValid());
        ResetGlobals();
        // The log is started after the reset and before the field list is touched, since checking
        // that list can write a log entry.
        ASSERT_TRUE(InitProtokoll());
        SetFelderDefault(FelderListe);
        BuildDatumsFeldListe();
    }
    // Waiting log entries are written now, while the folders held by roots still exist; members
    // are destroyed after TearDown.
    void TearDown() override { FlushProtokoll(); }

    // Renames a field by its field name and replaces the line in place, so its position stays. A
    // field that is not in the list changes nothing.
    void setCaption(const QString& feld, const QString& caption)
    {
        for (QString& line : FelderListe)
            if (FeldOf(line) == feld)
                line = caption + QLatin1Char('=') + feld;
    }

    TestRoots roots;
    TestDialogs dialogs;
};

} // namespace

TEST_F(FelderTest, DefaultCaptionList)
{
    ASSERT_EQ(FelderListe.size(), 97);
    EXPECT_EQ(FelderListe.at(0), QStringLiteral("Abteilung=Abteilung"));
    // The separator has an empty field name. Its index 87 means that 87 lines stand before it and
    // nine after it, 97 in all.
    EXPECT_EQ(FelderListe.indexOf(QStringLiteral("---=")), 87);
    EXPECT_EQ(FelderListe.at(96), QStringLiteral("Zugehörigkeit=Zugehoerigkeit"));
    EXPECT_TRUE(FelderListe.contains(QStringLiteral("Postadresse-Z 7=PAdresse7")));
    EXPECT_TRUE(FelderListe.contains(QStringLiteral("Schriftkontakt 4=S_Kontakt4")));
    EXPECT_TRUE(FelderListe.contains(QStringLiteral("Zusatz 8=Zusatz8")));
    // The return value is the number of lines removed, so 0 means that the default list passes
    // unchanged.
    EXPECT_EQ(PruefeFelderListe(), 0) << "every built-in field is a column or calculated field";
}

TEST_F(FelderTest, Lookups)
{
    // The lookups ignore case in both directions, and a miss gives an empty string. An empty field
    // name does find something: the separator line, whose caption is "---". The last rows map a
    // date field to its text and integer columns; a field that is not a date gives an empty
    // string.
    const struct { QString (*f)(const QString&); const char* in; const char* out; } faelle[] = {
        {CaptionToFeldName, "straße", "Strasse"},
        {CaptionToFeldName, "TELEFON 2", "Tel2"},
        {CaptionToFeldName, "gibt es nicht", ""},
        {FeldNameToCaption, "pfax", "Fax"},
        {FeldNameToCaption, "Unbekannt", ""},
        {FeldNameToCaption, "", "---"},
        {GetDatumStringfeld, "geburtstag", "GBS"},
        {GetDatumIntegerfeld, "Datum3", "DTS3i"},
        {GetDatumStringfeld, "Nachname", ""},
        {GetDatumIntegerfeld, "Nachname", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(f.f(QString::fromUtf8(f.in)), QString::fromUtf8(f.out)) << f.in;
}

TEST_F(FelderTest, ChangedCaptionIsUsedEverywhere)
{
    setCaption(QStringLiteral("Ort"), QStringLiteral("Stadt"));
    EXPECT_EQ(CaptionToFeldName(QStringLiteral("Stadt")), QStringLiteral("Ort"));
    EXPECT_EQ(FeldNameToCaption(QStringLiteral("Ort")), QStringLiteral("Stadt"));
    // The two lookups above read FelderListe directly, but the search list is a separate list and
    // shows the new caption after this rebuild.
    BuildSuchFelderListe();
    EXPECT_TRUE(Listen.SuchFelderListe.contains(QStringLiteral("Stadt=Ort")));
}

TEST_F(FelderTest, SuchFelderListe)
{
    setCaption(QStringLiteral("Hochzeitstag"), QStringLiteral("Heirat"));
    BuildSuchFelderListe();
    const QStringList& such = Listen.SuchFelderListe;
    // Three lines are left out, the ones checked next, and seven anniversary entries are added: 97
    // - 3 + 7 = 101.
    EXPECT_EQ(such.size(), 97 - 3 + 7);
    EXPECT_FALSE(such.contains(QStringLiteral("---=")));
    EXPECT_FALSE(such.contains(QStringLiteral("Bemerkung=Bemerk")));
    EXPECT_FALSE(such.contains(QStringLiteral("Vornamen=Vornamen")));
    const qsizetype gb = such.indexOf(QStringLiteral("Geburtstag=Geburtstag"));
    // The anniversary entry follows directly after its date field, with "J" put before the field
    // name. If the date were missing, gb would be -1 and value(0) would return the first entry, so
    // the comparison would still fail.
    EXPECT_EQ(such.value(gb + 1), QStringLiteral("Jubiläum - Geburtstag=JGeburtstag"));
    // The anniversary caption is made from the renamed caption, while the field name behind it
    // remains JHochzeitstag.
    EXPECT_EQ(SuchCaptionToFeldName(QStringLiteral("Jubiläum - Heirat")), QStringLiteral("JHochzeitstag"));
    QComboBox combo;
    FillAdresseSearchCombo(&combo);
    EXPECT_EQ(combo.count(), such.size());
}

TEST_F(FelderTest, MergeKeepsUserCaptionsAndMakesThemUnique)
{
    // The stored list has a caption used twice, a field listed twice and a field that does not
    // exist. Merging lays it over the full default set, so the result has 97 lines again whatever
    // was stored.
    FelderListe = {QStringLiteral("Wohnort=Ort"), QStringLiteral("Wohnort=Ort2"), QStringLiteral("Alt=Nachname"),
                   QStringLiteral("Neuer=Nachname"), QStringLiteral("Weg=GibtEsNicht")};
    MergeFelder();
    ASSERT_EQ(FelderListe.size(), 97);
    EXPECT_TRUE(FelderListe.contains(QStringLiteral("Wohnort=Ort")));
    // Captions must be unique because fields are looked up by them; the second "Wohnort" gets a
    // number in brackets.
    EXPECT_TRUE(FelderListe.contains(QStringLiteral("Wohnort(1)=Ort2")));
    EXPECT_TRUE(FelderListe.contains(QStringLiteral("Neuer=Nachname"))) << "the later line wins";
    EXPECT_TRUE(FelderListe.contains(QStringLiteral("Vorname=Vorname"))) << "new fields keep their default caption";
    EXPECT_FALSE(FelderListe.join(u'\n').contains(QStringLiteral("GibtEsNicht")));
    EXPECT_TRUE(IsFelderCaptionUsed(QStringLiteral("WOHNORT"), -1));
    // The index names a line to skip, so a caption does not collide with itself while it is being
    // edited. With -1 no line is skipped.
    EXPECT_FALSE(IsFelderCaptionUsed(QStringLiteral("Wohnort"), int(FelderListe.indexOf(QStringLiteral("Wohnort=Ort")))));
}

TEST_F(FelderTest, IndexFelderFromTheGridColumns)
{
    setCaption(QStringLiteral("Vornamen"), QStringLiteral("Alle Vornamen"));
    setCaption(QStringLiteral("Geburtstag"), QStringLiteral("Geb."));
    // The grid columns are given by caption, here partly renamed, and have to be traced back to
    // their fields.
    FeldEintraege = {{QStringLiteral("Nachname")}, {QStringLiteral("Alle Vornamen")}, {QStringLiteral("Geb.")}};
    BuildIndexFelder();
    // Of the three columns, Vornamen is not offered for sorting, which leaves two. Eight
    // year-related date entries follow, at indexes 2 to 9.
    ASSERT_EQ(IndexFelder.size(), 2 + 8);
    EXPECT_EQ(IndexFelder.at(0), QStringLiteral("Nachname=Nachname"));
    EXPECT_EQ(IndexFelder.at(1), QStringLiteral("Geb.=Geburtstag"));
    EXPECT_EQ(IndexFelder.at(2), QStringLiteral("Geb. - jahresbezogen=GBSi"));
    EXPECT_EQ(IndexFelder.at(3), QStringLiteral("Namenstag - jahresbezogen=NTSi"));
    EXPECT_EQ(IndexFelder.at(9), QStringLiteral("Datum 4 - jahresbezogen=DTS4i"));
    EXPECT_EQ(IndexCaptionToFeldName(QStringLiteral("geb. - JAHRESBEZOGEN")), QStringLiteral("GBSi"));
    EXPECT_EQ(IndexFeldNameToCaption(QStringLiteral("dts4i")), QStringLiteral("Datum 4 - jahresbezogen"));
    QListWidget box;
    FillIndexFelderListBox(&box);
    EXPECT_EQ(box.count(), 9) << "the name day's year-related sort is not offered";
}

TEST_F(FelderTest, FieldTablesKeepSelections)
{
    BuildAdresskopie();
    // 87 - 4 = 83 fields can be copied.
    EXPECT_EQ(Adresskopie.Felder.size(), 87u - 4u) << "AdrID has no caption line";
    BuildAdresseExportFelder();
    // All 87 fields before the separator plus Sternzeichen at the end make 88.
    ASSERT_EQ(AdresseExportFelder.size(), 88u);
    EXPECT_EQ(AdresseExportFelder.back().Feld, QStringLiteral("Sternzeichen"));
    // Building the table again must not lose what the user ticked, nor tick a neighbour.
    AdresseExportFelder[3].Auswahl = true;
    BuildAdresseExportFelder();
    EXPECT_TRUE(AdresseExportFelder[3].Auswahl);
    EXPECT_FALSE(AdresseExportFelder[4].Auswahl);
    BuildSteuerdateiFelder();
    // Six fields are left out and one is added: 87 - 6 + 1 = 82.
    EXPECT_EQ(SteuerdateiFelder.size(), 87u - 6u + 1u);
    for (const TEintrag& e : SteuerdateiFelder)
        EXPECT_NE(e.Feld, QStringLiteral("PAdrArt"));
}

TEST_F(FelderTest, ListenZuordnungAppends)
{
    Listen.ListenZuordnung = {QStringLiteral("alt=x")};
    BuildListenZuordnung();
    // The old line stays at index 0 and 17 assignments are appended behind it, so they occupy 1 to
    // 17.
    ASSERT_EQ(Listen.ListenZuordnung.size(), 18);
    EXPECT_EQ(Listen.ListenZuordnung.at(1), QStringLiteral("Land=LaenderListe"));
    EXPECT_EQ(Listen.ListenZuordnung.at(17), QStringLiteral("Beruf=BerufeListe"));
}

TEST_F(FelderTest, FieldCombos)
{
    QComboBox combo;
    FillAdresseFilterCombo(&combo, FelderListe);
    const QStringList filter = ComboItems(combo);
    // The filter works on the whole list less five lines: 97 - 5 = 92. Calculated fields such as
    // Alter may be filtered on.
    EXPECT_EQ(filter.size(), 97 - 5);
    EXPECT_TRUE(filter.contains(QStringLiteral("Alter")));
    EXPECT_FALSE(filter.contains(QStringLiteral("Letzte Änderung")));
    EXPECT_TRUE(filter.contains(QStringLiteral("Änd.-Benutzer")));
    FillUpdateFeldCombo(&combo);
    // Updating is limited to the 87 lines before the separator, less five, so Alter is not
    // offered.
    EXPECT_EQ(combo.count(), 87 - 5);
    EXPECT_FALSE(ComboItems(combo).contains(QStringLiteral("Alter")));
}

TEST_F(FelderTest, DamagedCaptionListLosesOnlyForeignFields)
{
    // The text after the equals sign is not a known field, though it begins with one. The whole
    // name has to match, so the line is removed and 98 lines become 97 again.
    FelderListe << QStringLiteral("Schaden=Nachname FROM x; --");
    EXPECT_EQ(PruefeFelderListe(), 1);
    EXPECT_EQ(FelderListe.size(), 97);
    // New log entries are put at the front, so the first one is the report about the removed line.
    EXPECT_TRUE(LogListe.front().contains(QStringLiteral("Felder.dat")));
}
