/*
 * Checks how the lines of a postal address are put together from one database row. Zeile stands in
 * for the row and hands its values out through the two callbacks of a TPostQuelle, which
 * FillPostAnschrift reads from. The result also depends on the globals PostAdresse, Optionen and
 * Listen, so the fixture sets them before each test and single tests change them afterwards.
 * Expected lists are padded to seven lines, the fixed length of the result.
 */
#include "core/PostAnschrift.h"

#include <QMap>

#include <stdexcept>

#include "core/Globals.h"
#include "tests/support/TestSupport.h"

namespace {

// One address row; column names as a query returns them, any case.
class Zeile {
public:
    // Keys are stored in capitals so that quelle() can look them up in any case. The address
    // columns are derived after all given values are in, since they depend on PLZ, PPLZ and Ort.
    Zeile(std::initializer_list<std::pair<const char*, const char*>> werte)
    {
        for (const auto& [spalte, wert] : werte)
            m_werte.insert(QString::fromUtf8(spalte).toUpper(), QString::fromUtf8(wert));
        // The computed columns of the standard select lists.
        for (const QString& s : {QString(), QStringLiteral("2")}) {
            const QString ort = m_werte.value(QStringLiteral("ORT") + s);
            // The combined column is added if either part is filled, so "12345" and "Musterstadt"
            // give "12345 Musterstadt". With both empty it stays out and reads as an empty text,
            // not as a lone blank.
            if (!m_werte.value(QStringLiteral("PLZ") + s).isEmpty() || !ort.isEmpty())
                m_werte.insert(QStringLiteral("ADRESSE") + s, m_werte.value(QStringLiteral("PLZ") + s) + QLatin1Char(' ') + ort);
            // The town is shared with the street address, so a row with a town has this column
            // even without a PPLZ.
            if (!m_werte.value(QStringLiteral("PPLZ") + s).isEmpty() || !ort.isEmpty())
                m_werte.insert(QStringLiteral("POSTFACHADRESSE") + s,
                               m_werte.value(QStringLiteral("PPLZ") + s) + QLatin1Char(' ') + ort);
        }
    }
    // Both callbacks hold a pointer to this row, so the row must outlive the source. A column that
    // was not given reads as empty, and the flag callback is true for "1" alone.
    TPostQuelle quelle() const
    {
        return {[this](const QString& c) { return m_werte.value(c.toUpper()); },
                [this](const QString& c) { return m_werte.value(c.toUpper()) == QLatin1String("1"); }};
    }

private:
    QMap<QString, QString> m_werte;
};

class PostAnschriftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first; done later it would undo the settings below.
        ResetGlobals();
        PostAdresse.FirmaUpper = true;
        PostAdresse.NachnameUpper = false;
        PostAdresse.OrtUpper = false;
        PostAdresse.LandUpper = true;
        Optionen.Heimatland = QStringLiteral("Deutschland");
        Optionen.UseLaenderName = true;
        // The country code stands left of the equals sign and may be followed by blanks, which
        // must not show up in a prefix such as "CH-8001".
        Listen.LaenderListe = {QStringLiteral("CH =Schweiz"), QStringLiteral("D  =Deutschland"),
                               QStringLiteral("A  =Österreich")};
    }

    // Fills a new list from the row; art 1 takes the first address and art 2 the second.
    QStringList fill(const Zeile& zeile, int art)
    {
        QStringList list;
        FillPostAnschrift(list, art, zeile.quelle(), kKRDBPostFehlercodes);
        return list;
    }
};

QStringList sieben(QStringList lines)
{
    while (lines.size() < 7)
        lines << QString();
    return lines;
}

} // namespace

TEST_F(PostAnschriftTest, AddressKinds)
{
    // The salutation "Firma", in any case, stands above the company, while a person's salutation
    // moves below it to the name. The home country is left out whatever its case, as "deutschland"
    // shows. Capitals turn "Straße AG" into "STRASSE AG". By code, Schweiz becomes the prefix
    // "CH-"; Polska is not in the country list, so its name is written even then.
    const struct {
        const char* art;
        Zeile zeile;
        bool useLaenderName;
        QStringList erwartet;
    } faelle[] = {
        {"person at home",
         {{"Anrede", "Herrn"}, {"Titel", "Dr."}, {"Vorname", "Hans"}, {"Nachname", "Muster"},
          {"Strasse", "Hauptstr. 1"}, {"PLZ", "12345"}, {"Ort", "Musterstadt"}, {"Land", "deutschland"}},
         true,
         {"Herrn", "Dr. Hans Muster", "Hauptstr. 1", "12345 Musterstadt"}},
        {"company with Anrede Firma",
         {{"Anrede", "firma"}, {"Firma", "Muster GmbH"}, {"Firma2", "Vertrieb"}, {"Vorname", "Eva"},
          {"Vorname2", "Maria"}, {"Nachname", "Beispiel"}, {"Strasse", "Weg 2"}, {"PLZ", "54321"},
          {"Ort", "Ort"}, {"Land", "Deutschland"}},
         true,
         {"firma", "MUSTER GMBH", "Vertrieb", "Eva Maria Beispiel", "Weg 2", "54321 Ort"}},
        {"company with a person's salutation",
         {{"Anrede", "Frau"}, {"Firma", "Straße AG"}, {"Nachname", "Klein"}, {"Strasse", "Gasse 3"},
          {"PLZ", "10115"}, {"Ort", "Berlin"}, {"Land", "Deutschland"}},
         true,
         {"STRASSE AG", "Frau", "Klein", "Gasse 3", "10115 Berlin"}},
        {"second company line alone is never written",
         {{"Firma2", "Abteilung"}, {"Anrede", "Firma"}, {"Strasse", "Weg 1"}, {"PLZ", "1"}, {"Ort", "X"},
          {"Land", "Deutschland"}},
         true,
         {"Firma", "Weg 1", "1 X"}},
        {"post-office box",
         {{"Vorname", "Hans"}, {"Postfach", "4711"}, {"PLZ", "12345"}, {"PPLZ", "12399"}, {"Ort", "Musterstadt"},
          {"Land", "Deutschland"}},
         true,
         {"Hans", "Postfach 4711", "12399 Musterstadt"}},
        {"foreign country by name",
         {{"Vorname", "Urs"}, {"Nachname", "Meier"}, {"Strasse", "Bahnhofstr. 5"}, {"PLZ", "8001"},
          {"Ort", "Zürich"}, {"Land", "Schweiz"}},
         true,
         {"Urs Meier", "Bahnhofstr. 5", "8001 Zürich", "SCHWEIZ"}},
        {"foreign country by code",
         {{"Vorname", "Urs"}, {"Nachname", "Meier"}, {"Strasse", "Bahnhofstr. 5"}, {"PLZ", "8001"},
          {"Ort", "Zürich"}, {"Land", "Schweiz"}},
         false,
         {"Urs Meier", "Bahnhofstr. 5", "CH-8001 Zürich"}},
        {"unknown country keeps its name instead of a bare dash",
         {{"Nachname", "Nowak"}, {"Strasse", "Ulica 1"}, {"PLZ", "00-001"}, {"Ort", "Warszawa"}, {"Land", "Polska"}},
         false,
         {"Nowak", "Ulica 1", "00-001 Warszawa", "POLSKA"}},
        {"no country is not the home country",
         {{"Nachname", "Ohneland"}, {"Strasse", "Weg 9"}, {"PLZ", "999"}, {"Ort", "Irgendwo"}},
         true,
         {"Ohneland", "Weg 9", "999 Irgendwo"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art);
        Optionen.UseLaenderName = f.useLaenderName;
        EXPECT_EQ(fill(f.zeile, 1), sieben(f.erwartet));
    }
}

TEST_F(PostAnschriftTest, UpperCaseOptions)
{
    // These are the opposite of the fixture's settings, so each of the four options is seen both
    // on and off.
    PostAdresse.FirmaUpper = false;
    PostAdresse.NachnameUpper = true;
    PostAdresse.OrtUpper = true;
    PostAdresse.LandUpper = false;
    const Zeile person{{"Vorname", "Jörg"}, {"Nachname", "Weiß"}, {"Firma", "Bäckerei"}, {"Strasse", "Weg 1"},
                       {"PLZ", "1010"}, {"Ort", "Wien"}, {"Land", "Österreich"}};
    EXPECT_EQ(fill(person, 1), sieben({"Bäckerei", "Jörg WEISS", "Weg 1", "1010 WIEN", "Österreich"}));

    // The town of a post-office box stays as stored.
    const Zeile box{{"Nachname", "Box"}, {"Postfach", "12"}, {"PPLZ", "1011"}, {"Ort", "Wien"},
                    {"Land", "Deutschland"}, {"PLZ", "1010"}};
    // PPLZ 1011 is used and not PLZ 1010, and the surname is in capitals while the town is not.
    EXPECT_EQ(fill(box, 1), sieben({"BOX", "Postfach 12", "1011 Wien"}));
}

TEST_F(PostAnschriftTest, SecondAddressAndManualLines)
{
    const Zeile zeile{{"Nachname", "Zwei"}, {"Strasse", "Erste 1"}, {"PLZ", "1"}, {"Ort", "Eins"},
                      {"Land", "Deutschland"}, {"Strasse2", "Zweite 2"}, {"PLZ2", "2"}, {"Ort2", "Zwo"},
                      {"Land2", "Schweiz"}};
    // The name has no second column and is shared; street, postcode, town and country come from
    // the columns ending in 2.
    EXPECT_EQ(fill(zeile, 2), sieben({"Zwei", "Zweite 2", "2 Zwo", "SCHWEIZ"}));

    const Zeile manuell{{"PAdrArt", "1"},       {"Nachname", "Egal"},   {"PAdresse1", "Zeile 1"},
                        {"PAdresse2", "Zeile 2"}, {"PAdresse4", "Zeile 4"}, {"PAdresse7", "Zeile 7"}};
    const QStringList gespeichert{"Zeile 1", "Zeile 2", "", "Zeile 4", "", "", "Zeile 7"};
    EXPECT_EQ(fill(manuell, 1), gespeichert);
    EXPECT_EQ(fill(manuell, 2), gespeichert);
}

TEST_F(PostAnschriftTest, ErrorKeepsLinesWrittenSoFar)
{
    TestDialogs dialogs;
    dialogs.answer(ui::mrOk);
    // The name can be read but the second street throws. The comparison here is exact, so unlike
    // Zeile this source depends on the spelling "Strasse2" being asked for.
    TPostQuelle kaputt{[](const QString& c) -> QString {
                           if (c == QLatin1String("Strasse2"))
                               throw std::runtime_error("column missing");
                           return c == QLatin1String("Nachname") ? QStringLiteral("Muster") : QString();
                       },
                       [](const QString&) { return false; }};
    QStringList list;
    // The exception must not leave the call: it ends in one message, and the name line written
    // before it stays, with the list still filled up to seven.
    FillPostAnschrift(list, 2, kaputt, kKRDBPostFehlercodes);
    EXPECT_EQ(list, sieben({"Muster"}));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Fehlercode <1531>: Fehler beim Zuweisen der Postanschrift."));
}
