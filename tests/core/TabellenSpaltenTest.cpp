/*
 * Checks the column tables kept for each TTabelle and the functions that test field names against
 * them: one name, a comma-separated list, or lines of the form caption=field. Each test starts
 * with reset globals and an opened log, since rejected names are also looked for in LogListe.
 * TFeldArt decides whether only stored columns count or display fields as well.
 */
#include "core/TabellenSpalten.h"

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/ListenU.h"
#include "tests/support/TestSupport.h"

namespace {

class TabellenSpaltenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(roots.isValid());
        ResetGlobals();
        ASSERT_TRUE(InitProtokoll());
    }
    void TearDown() override { FlushProtokoll(); }
    // Looks at the front entry alone, so ask right after the call that logs. The last check of the
    // file follows a call that drops two lines and therefore searches the joined list.
    bool logged(const QString& text) const { return !LogListe.isEmpty() && LogListe.front().contains(text); }
    TestRoots roots;
};

} // namespace

TEST_F(TabellenSpaltenTest, TablesHaveTheirColumnsInOrder)
{
    const auto adressen = AdressSpalten();
    // Stops the test if the table is shorter, because the checks below index up to 105.
    ASSERT_EQ(adressen.size(), 106u);
    EXPECT_STREQ(adressen[0].Name, "Nr");
    EXPECT_STREQ(adressen[0].Typ, "Autoinc");
    EXPECT_STREQ(adressen[54].Name, "Bemerk");
    EXPECT_STREQ(adressen[54].Typ, "BLOB(40,1)");
    EXPECT_STREQ(adressen[98].Name, "PAdrArt");
    EXPECT_STREQ(adressen[98].Typ, "Boolean");
    EXPECT_STREQ(adressen[105].Name, "PAdresse7");
    EXPECT_EQ(TabellenSpalten(TTabelle::Termine).size(), 30u);
    EXPECT_EQ(TabellenSpalten(TTabelle::Aufgaben).size(), 28u);
    EXPECT_EQ(TabellenSpalten(TTabelle::Notizen).size(), 19u);
    EXPECT_STREQ(TabellenSpalten(TTabelle::Notizen).back().Name, "NStatus");
}

TEST_F(TabellenSpaltenTest, NamesAreCheckedWithoutRegardToCase)
{
    // A hit comes back in the table's own spelling (GBSI gives GBSi), a miss as an empty string.
    // Alter and WTTermin pass as Anzeigefeld but not as Spalte, and TerminArt belongs to Termine,
    // so Adressen refuses it.
    const struct { TTabelle t; const char* name; TFeldArt art; const char* ergebnis; } faelle[] = {
        {TTabelle::Adressen, "nachname", TFeldArt::Spalte, "Nachname"},
        {TTabelle::Adressen, "GBSI", TFeldArt::Spalte, "GBSi"},
        {TTabelle::Adressen, "Alter", TFeldArt::Spalte, ""},
        {TTabelle::Adressen, "alter", TFeldArt::Anzeigefeld, "Alter"},
        {TTabelle::Adressen, "Nachname; DROP TABLE x", TFeldArt::Anzeigefeld, ""},
        {TTabelle::Adressen, "TerminArt", TFeldArt::Anzeigefeld, ""},
        {TTabelle::Termine, "terminart", TFeldArt::Spalte, "TerminArt"},
        {TTabelle::Termine, "WTTermin", TFeldArt::Spalte, ""},
        {TTabelle::Termine, "WTTermin", TFeldArt::Anzeigefeld, "WTTermin"},
        {TTabelle::Aufgaben, "AStatus", TFeldArt::Spalte, "AStatus"},
        {TTabelle::Notizen, "wtwvorlage", TFeldArt::Anzeigefeld, "WTWVorlage"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(PruefeFeldname(f.t, QString::fromLatin1(f.name), f.art, QStringLiteral("Test")),
                  QString::fromLatin1(f.ergebnis));
    }
}

TEST_F(TabellenSpaltenTest, UnknownNamesAreDroppedWithALogEntry)
{
    // The entry between two commas is kept or dropped as a whole, and its comma goes with it.
    EXPECT_EQ(PruefeFeldliste(TTabelle::Adressen, QStringLiteral("Nachname,Ort' OR 1=1,Vorname"), TFeldArt::Anzeigefeld,
                              QStringLiteral("KR1Cfg.ini [SORTIERUNG] Index")),
              QStringLiteral("Nachname,Vorname"));
    EXPECT_TRUE(logged(QStringLiteral("\"Ort' OR 1=1\" in KR1Cfg.ini [SORTIERUNG] Index")));
    EXPECT_EQ(PruefeFeldliste(TTabelle::Termine, QStringLiteral("TerminDat, Startzeit"), TFeldArt::Spalte, QString()),
              QStringLiteral("TerminDat, Startzeit"))
        << "blanks around a known name are kept";
    EXPECT_EQ(PruefeFeldliste(TTabelle::Termine, QString(), TFeldArt::Spalte, QString()), QString());

    QStringList captions{QStringLiteral("Ort=Ort"), QStringLiteral("---="), QStringLiteral("Böse=Ort)--"),
                         QStringLiteral("Alter=Alter"), QStringLiteral("ohne Gleichheitszeichen")};
    // The list is changed in place and the number of removed lines is returned. The field part
    // decides: "Ort)--" is unknown, and the line without "=" goes too, while the separator "---="
    // stays despite its empty field.
    EXPECT_EQ(PruefeCaptionListe(TTabelle::Adressen, captions, QStringLiteral("Felder.dat")), 2);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Ort=Ort"), QStringLiteral("---="), QStringLiteral("Alter=Alter")}));
    EXPECT_TRUE(LogListe.join(u'\n').contains(QStringLiteral("\"Ort)--\" in Felder.dat")));
}
