/*
 * Checks how grid columns, number generators and search masks travel between memory and their text
 * form. The fixture resets the globals and points DBPath at a folder of the test; its tests change
 * globals, write, read back and compare, or put a damaged file in place first. The search mask and
 * the small grid helpers need no settings file and run without the fixture.
 */
#include "core/GridSettings.h"

#include <QDir>
#include <QListWidget>

#include <gtest/gtest.h>

#include "core/DateCalc.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "platform/win/Codec.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives each test fresh globals, a running log and its own data folder. The log is flushed in
// TearDown while roots still exists, because members are destroyed after it.
class GridSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(roots.isValid());
        // Comes before the assignments below, which set globals again after the reset.
        ResetGlobals();
        ASSERT_TRUE(InitProtokoll());
        // With location 2 the layout file MVGCfg.ini is kept in DBPath, where schreibe puts it and
        // the round trip looks for it.
        LocalIni = 2;
        DBPath = roots.dataDir();
        SetFelderDefault(FelderListe);
    }
    void TearDown() override { FlushProtokoll(); }
    // Encodes as Windows-1252, so umlauts in a test file arrive as single bytes.
    void schreibe(const QString& name, const QString& text)
    {
        WriteTestFile(DBPath + QLatin1Char('/') + name, win::ToCp1252(text));
    }
    TestRoots roots;
};

} // namespace

TEST_F(GridSettingsTest, DesignedAddressGrid)
{
    // This layout is also what a missing or damaged file falls back to, so the count of 94 and the
    // first column return in the tests below.
    const TGridFelder& d = AdressGridDesign();
    ASSERT_EQ(d.size(), 94u);
    EXPECT_EQ(d.front().FieldName, QStringLiteral("Nachname"));
    EXPECT_EQ(d.front().Width, 100);
    EXPECT_EQ(d[7].FieldName, QStringLiteral("PLZ"));
    EXPECT_EQ(d[7].Width, kStandardSpaltenBreite);
    EXPECT_EQ(d[11].FieldName, QStringLiteral("Alter"));
    EXPECT_EQ(d[11].Alignment, 2);
    EXPECT_EQ(d.back().FieldName, QStringLiteral("S_Kontakt4"));
    for (const TGridFeld& f : d) {
        EXPECT_TRUE(f.Visible);
        // A column added to the design has to be a display field of the address table as well.
        EXPECT_TRUE(IsAnzeigeFeld(TTabelle::Adressen, f.FieldName)) << f.FieldName.toStdString();
    }
}

TEST_F(GridSettingsTest, ColumnValues)
{
    // 1 and 2 pass through; 3 and text that is no number become 0.
    EXPECT_EQ(AlignStrToValue(QStringLiteral("1")), 1);
    EXPECT_EQ(AlignStrToValue(QStringLiteral("2")), 2);
    EXPECT_EQ(AlignStrToValue(QStringLiteral("3")), 0);
    EXPECT_EQ(AlignStrToValue(QStringLiteral("x")), 0);
    EXPECT_EQ(AlignValueToStr(2), QStringLiteral("2"));
    TGridFeld f;
    // The order is title alignment, title style, column alignment, column style, width, each
    // closed by a semicolon. Here that is 2, 8 for bold, 1, 0 for no style, and 120.
    ASSERT_TRUE(ParseColumnValue(QStringLiteral("2;8;1;0;120;"), f));
    EXPECT_EQ(f.Title.Alignment, 2);
    EXPECT_EQ(f.Title.FontStyle, FontStyles(FontStyle::Bold));
    EXPECT_EQ(f.Alignment, 1);
    EXPECT_EQ(f.FontStyle, FontStyles());
    EXPECT_EQ(f.Width, 120);
    EXPECT_EQ(ColumnValueText(f), QStringLiteral("2;8;1;0;120;"));
    // The second text lacks the width and the last has a letter in it. A failed parse must leave
    // the old width of 120 in place.
    for (const char* kaputt : {"x;0;0;0;80;", "0;0;0;0", "", "0;0;0;0;8o;"})
        EXPECT_FALSE(ParseColumnValue(QString::fromLatin1(kaputt), f)) << kaputt;
    EXPECT_EQ(f.Width, 120);
}

TEST_F(GridSettingsTest, GridLayoutRoundTripsAndCaptionsFollowTheList)
{
    ReadGridFelder();
    ASSERT_EQ(GridFelder.size(), 94u);
    EXPECT_EQ(GridFelder[0].Title.Caption, QStringLiteral("Nachname"));
    // Moves the column Anrede from place 3 to the front, which the caption check at the end relies
    // on.
    std::swap(GridFelder[0], GridFelder[3]);
    GridFelder[1].Visible = false;
    GridFelder[1].FontColor = 255;
    GridFelder[2].Title.FontStyle = FontStyle::Bold | FontStyle::Italic;
    GridFelder[2].Width = 33;
    const TGridFelder gespeichert = GridFelder;
    ASSERT_TRUE(WriteGridFelder());
    // Bold is 8 and italic 4, so the title style of entry 2 is stored as 12, followed by two zeros
    // and the width 33.
    EXPECT_TRUE(ReadTestFile(DBPath + QStringLiteral("/MVGCfg.ini")).contains("ColumnValue2=0;12;0;0;33;"));

    // A line of FelderListe reads caption=field name, so this renames the caption and leaves the
    // field Anrede as it is.
    for (QString& line : FelderListe)
        if (line == QLatin1String("Anrede=Anrede"))
            line = QStringLiteral("Gruß=Anrede");
    // Emptied so that the comparison sees values from the file and not what was left in memory.
    GridFelder.clear();
    ReadGridFelder();
    ASSERT_EQ(GridFelder.size(), 94u);
    for (std::size_t i = 0; i < 94; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GridFelder[i].FieldName, gespeichert[i].FieldName);
        EXPECT_EQ(GridFelder[i].Visible, gespeichert[i].Visible);
        EXPECT_EQ(GridFelder[i].FontColor, gespeichert[i].FontColor);
        EXPECT_EQ(ColumnValueText(GridFelder[i]), ColumnValueText(gespeichert[i]));
    }
    EXPECT_EQ(GridFelder[0].Title.Caption, QStringLiteral("Gruß")) << "captions are never stored";
}

TEST_F(GridSettingsTest, DamagedLayoutFallsBackToTheDesign)
{
    // One bad entry discards the stored names and widths altogether: entry 0 is valid in the file
    // with Ort and 300, but ends as Nachname with 100. The second text shows that a field name
    // with SQL behind it is refused.
    for (const char* fehler : {"ColumnValue3=x;0;0;0;80;", "FieldName5=Nachname) UNION SELECT 1 --"}) {
        SCOPED_TRACE(fehler);
        schreibe(QStringLiteral("MVGCfg.ini"), QStringLiteral("[GRIDFELDER]\r\nFieldName0=Ort\r\nFontColor0=77\r\n"
                                                              "FontColor40=88\r\nColumnValue0=1;0;1;0;300;\r\n")
                                                   + QLatin1String(fehler) + QStringLiteral("\r\n"));
        GridFelder.assign(94, TGridFeld{});
        // Entries are read by index, not by their place in the file. FontColor0=77 is taken before
        // the damage at entry 3 or 5 is met, whereas FontColor40=88 stands higher up in the file
        // but is never reached, so this 5 stays.
        GridFelder[40].FontColor = 5;
        ReadGridFelder();
        ASSERT_EQ(GridFelder.size(), 94u);
        EXPECT_EQ(GridFelder[0].FieldName, QStringLiteral("Nachname"));
        EXPECT_EQ(GridFelder[0].Width, 100);
        EXPECT_EQ(GridFelder[0].Title.Caption, QStringLiteral("Nachname"));
        EXPECT_EQ(GridFelder[0].FontColor, 77) << "font colours read so far stay";
        EXPECT_EQ(GridFelder[40].FontColor, 5);
    }
    // The newest log entry stands at the front, here the one from the last round.
    EXPECT_TRUE(LogListe.front().contains(QStringLiteral("MVGCfg.ini FieldName5")));
}

TEST_F(GridSettingsTest, NumberGeneratorsRoundTripInTheDataFolder)
{
    ReadNumGenCfg();
    EXPECT_FALSE(NrGenerator.AutoTID);
    EXPECT_EQ(NrGenerator.TIDNumber, 1);
    EXPECT_EQ(NrGenerator.Stellen, 3);
    EXPECT_EQ(Nr2Generator.Schrittweite, 1);
    // The braces fill switch, prefix, number, suffix, digits and step in that order. The two
    // generators get different values, so that a mix-up of their sections would show.
    NrGenerator = {true, QStringLiteral("K-"), 1234, QStringLiteral("/26"), 6, 10};
    Nr2Generator = {false, QStringLiteral("L"), 7, QString(), 2, 3};
    ASSERT_TRUE(WriteNumGenCfg());
    EXPECT_TRUE(ReadTestFile(DBPath + QStringLiteral("/NumGenCfg.dat")).startsWith("[NRGENERATOR]\r\nAutoTID=1\r\n"));

    const QString ersteDaten = DBPath;
    // A data folder without a file must give the defaults and not the values still in memory;
    // going back must bring the stored ones again.
    DBPath = roots.path(QStringLiteral("andere"));
    QDir().mkpath(DBPath);
    ReadNumGenCfg();
    EXPECT_EQ(NrGenerator.TIDNumber, 1) << "the generators follow the data folder";
    DBPath = ersteDaten;
    ReadNumGenCfg();
    EXPECT_TRUE(NrGenerator.AutoTID);
    EXPECT_EQ(NrGenerator.TIDPrefix, QStringLiteral("K-"));
    EXPECT_EQ(NrGenerator.TIDNumber, 1234);
    EXPECT_EQ(NrGenerator.TIDSuffix, QStringLiteral("/26"));
    EXPECT_EQ(NrGenerator.Stellen, 6);
    EXPECT_EQ(NrGenerator.Schrittweite, 10);
    EXPECT_EQ(Nr2Generator.TIDPrefix, QStringLiteral("L"));
    EXPECT_EQ(Nr2Generator.Schrittweite, 3);
}

TEST(SearchMask, LinesRoundTrip)
{
    TSearchMask mask;
    mask.Felder[0] = {QStringLiteral("Nachname"), QStringLiteral("Meier"), 0, 5};
    // Brackets and a colon inside the value check that the line is split at the first bracket pair
    // only: behind [6] the rest belongs to the value.
    mask.Felder[7] = {QStringLiteral("Ort"), QStringLiteral("Bad [Alt]: x"), 6, 5};
    mask.VK = true;
    mask.SetIndex = false;
    QStringList lines{QStringLiteral("alt")};
    SearchMaskToList(mask, lines);
    // Eight field lines and the three switches make 11; the old line alt has been replaced.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.at(0), QStringLiteral("Field:Nachname[0]Meier"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Field:[0]"));
    EXPECT_EQ(lines.at(8), QStringLiteral("VK:1"));
    EXPECT_EQ(lines.at(10), QStringLiteral("SetIndex:0"));
    TSearchMask zurueck;
    ListToSearchMask(lines, zurueck);
    EXPECT_EQ(zurueck.Felder[7].Value, QStringLiteral("Bad [Alt]: x"));
    EXPECT_EQ(zurueck.Felder[7].Operator, 6);
    // Extra has no place in the line, so the 5 is lost and reading sets -1.
    EXPECT_EQ(zurueck.Felder[0].Extra, -1);
    // Compared as lines because the two masks differ in Extra.
    SearchMaskToList(zurueck, lines);
    QStringList nochmal;
    SearchMaskToList(mask, nochmal);
    EXPECT_EQ(lines, nochmal);
}

TEST(SearchMask, ParsingRules)
{
    TSearchMask mask;
    mask.Felder[2].Caption = QStringLiteral("alt");
    // Without a field line the rows are emptied, so the old caption goes. SetIndex ends up true
    // though no line names it.
    ListToSearchMask({QStringLiteral("VK:1"), QStringLiteral("SW:1")}, mask);
    for (const TSearchField& f : mask.Felder)
        EXPECT_TRUE(f.Caption.isEmpty() && f.Value.isEmpty() && f.Operator == 0);
    EXPECT_TRUE(mask.VK && mask.SW && mask.SetIndex);
    // Keywords match in any case. The row number counts all lines, so the field in the second line
    // fills row 1 and not row 0.
    ListToSearchMask({QStringLiteral("SETINDEX:0"), QStringLiteral("field:Ort[2]Bonn"), QStringLiteral("vk:0")}, mask);
    EXPECT_FALSE(mask.SetIndex);
    EXPECT_EQ(mask.Felder[1].Caption, QStringLiteral("Ort")) << "row n comes from line n";
    EXPECT_EQ(mask.Felder[1].Operator, 2);
    EXPECT_FALSE(mask.VK);
    // The mask has eight rows; a ninth field line is passed over without an error.
    QStringList neun(8, QStringLiteral("Field:[0]"));
    neun << QStringLiteral("Field:Zuviel[1]x");
    ListToSearchMask(neun, mask);
    for (const TSearchField& f : mask.Felder)
        EXPECT_NE(f.Caption, QStringLiteral("Zuviel"));
    // Unlike a surplus line, a field line whose operator is missing or no number throws.
    EXPECT_THROW(ListToSearchMask({QStringLiteral("Field:Ort[x]Bonn")}, mask), EConvertError);
    EXPECT_THROW(ListToSearchMask({QStringLiteral("Field:Ort")}, mask), EConvertError);
}

TEST(GridHelpers, TempDirAndListBoxScrollWidth)
{
    EXPECT_TRUE(GetTempDir().endsWith(u'/'));
    QListWidget box;
    box.resize(200, 100);
    box.addItems({QStringLiteral("kurz"), QString(200, QLatin1Char('W'))});
    const int breite = SetListBoxScrollWidth(&box);
    EXPECT_GT(breite, box.viewport()->width());
    // The reserve is whole-number arithmetic: a viewport of 198 pixels would add 198 * 7 / 100 =
    // 13.
    EXPECT_EQ(breite, box.fontMetrics().horizontalAdvance(QString(200, QLatin1Char('W'))) + box.viewport()->width() * 7 / 100);
    QListWidget leer;
    // With no text to measure, the result is the visible width without the reserve.
    EXPECT_EQ(SetListBoxScrollWidth(&leer), leer.viewport()->width());
}
