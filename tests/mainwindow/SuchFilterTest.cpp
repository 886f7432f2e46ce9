/*
 * Follows a search filter of the address list from the typed value and field caption to the rows
 * that remain, and checks the generated filter text on its own where its exact form matters. Most
 * tests fill the table first, set the filter through m_liste or the filter bar, and read the
 * result back from the dataset q(). Expected rows are record numbers in the order of adding:
 * standardAdressen makes 1 to 7, and further records go on from 8.
 */
#include "core/SuchFilter.h"

#include <QComboBox>

#include "tests/mainwindow/AdressListeFixture.h"

namespace {

using SuchFilterTest = AdressListeFixture;

// The filter takes the caption shown to the user, not the field name. Looking it up here keeps the
// tests valid when a caption is reworded.
QString cap(const char* feld)
{
    return FeldNameToCaption(QLatin1String(feld));
}

// Ages count from 15.06.2024: record 1, born 12.05.1980, has had its birthday that year and is 44.
// An unknown word such as "Drache" or "vielleicht" is no error, it leaves an empty list.
TEST_F(SuchFilterTest, ConditionsPerFieldGroupFindTheirRows)
{
    standardAdressen();
    TestDialogs dialogs;
    const struct {
        const char* feld;
        const char* wert;
        QSet<int> rows;
    } faelle[] = {
        // text: begins with, case ignored, umlauts upper-cased the German way
        {"Nachname", "mü", {1}},
        {"Nachname", "MÜ", {1}},
        {"Nachname", "mue", {2}},
        {"Nachname", "O'N", {3}},           // a quote cannot end the literal
        {"Ort", "berlin", {1, 3, 7}},
        {"Nachname", "Mei*er", {4, 5, 6}}, // the program's own wildcard
        // Boolean: Ja/Wahr, Nein/Falsch; anything else compares with an empty literal
        {"Kunde", "ja", {1, 3, 6}},
        {"Kunde", " WAHR ", {1, 3, 6}},
        {"Kunde", "nein", {2, 4, 5, 7}},
        {"Kunde", "vielleicht", {}},
        {"Mark", "Ja", {7}},
        // dates through the three patterns of the text index field
        {"Geburtstag", "12.5.", {1, 7}},
        {"Geburtstag", "12.05.1980", {1}},
        {"Geburtstag", "25.3", {5}},
        // age window: completed years today (15.06.2024)
        {"Alter", "30", {2, 3}},
        {"Alter", "44", {1}},
        {"Alter", "5", {}},
        // star sign between its first and last day
        {"Sternzeichen", "widder", {4, 5}},
        {"Sternzeichen", "ZWILLINGE", {2, 3}},
        {"Sternzeichen", "Drache", {}},
    };
    // The same rows whether the indexes narrow the filter or not.
    for (const bool mitIndex : {true, false}) {
        // Made anew in each pass, so that the index setting covers all cases of that pass.
        const IndexGebrauch gebrauch(mitIndex);
        for (const auto& f : faelle) {
            SCOPED_TRACE(QStringLiteral("%1 = %2").arg(QLatin1String(f.feld), QString::fromUtf8(f.wert)).toStdString());
            m_liste->SetSuchfilter(QString::fromUtf8(f.wert), cap(f.feld));
            EXPECT_TRUE(q().Filtered());
            EXPECT_EQ(menge(), f.rows);
            // The print dataset must carry the same filter, or a printout would hold other rows
            // than the grid.
            EXPECT_EQ(m_krdb->QPrint.Filter(), q().Filter());
        }
        // Lifts the last filter, so that the next pass starts from the full list as this one did.
        m_liste->AufhebenSuchfilter();
    }
    EXPECT_TRUE(dialogs.asked().empty());
}

// Typed text and field text are both compared in upper case, where ß becomes SS. "straß" turns
// into STRASS and fits Straßburg (STRASSBURG) but not Strasbourg, while "stras" fits both. The
// rows must agree with and without indexes, since an index may only narrow the search and never
// change its result.
TEST_F(SuchFilterTest, IndexedFilterKeepsUmlautAndSharpSRules)
{
    standardAdressen();
    neu({{"Nachname", "Großmann"}, {"Ort", "Straßburg"}, {"PLZ", "67000"}});    // 8
    neu({{"Nachname", "GROSSMANN"}, {"Ort", "Strasbourg"}, {"PLZ", "6700"}});   // 9
    neu({{"Nachname", "ÿsel"}, {"Ort", "Übach"}, {"Nummer", "K-100%"}});        // 10
    TestDialogs dialogs;
    const struct {
        const char* feld;
        const char* wert;
        QSet<int> rows;
    } faelle[] = {
        {"Nachname", "groß", {8, 9}},
        {"Nachname", "GROSSM", {8, 9}},
        {"Nachname", "grossmann", {8, 9}},
        {"Ort", "straß", {8}},
        {"Ort", "stras", {8, 9}},
        {"Ort", "übach", {10}},
        {"Ort", "ÜB", {10}},
        {"Ort", "mün", {4}},
        {"Nachname", "ÿ", {10}},
        {"Nachname", "Ÿs", {}},       // upper case keeps ÿ in Latin-1 text
        {"PLZ", "6700", {8, 9}},
        {"Nummer", "k-100%", {10}},   // % matches itself
        {"Nummer", "k-1_0", {}},
        {"Nachname", "*mann", {8, 9}},
        {"Vorname", "hANS", {1}},
        {"Firma", "x", {}},
    };
    for (const bool mitIndex : {true, false}) {
        const IndexGebrauch gebrauch(mitIndex);
        for (const auto& f : faelle) {
            SCOPED_TRACE(QStringLiteral("%1 = %2 %3")
                             .arg(QLatin1String(f.feld), QString::fromUtf8(f.wert), mitIndex ? "indexed" : "unindexed")
                             .toStdString());
            m_liste->SetSuchfilter(QString::fromUtf8(f.wert), cap(f.feld));
            EXPECT_EQ(menge(), f.rows);
        }
        m_liste->AufhebenSuchfilter();
    }
    // None of these values, not even those that find nothing, may bring up a message.
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(SuchFilterTest, ConditionTexts)
{
    const QDate tag(2024, 6, 15);
    // The quote is doubled to stay inside the literal, and the added * makes the condition a
    // "begins with".
    EXPECT_EQ(SuchfilterBedingung(QStringLiteral("O'Neil"), cap("Nachname"), tag).filter,
              QStringLiteral("(Nachname = 'O''Neil*')"));
    const TSuchfilter datum = SuchfilterBedingung(QStringLiteral("5.3."), cap("Geburtstag"), tag);
    // The first pattern pads day and month to two digits, the others take the typed digits as
    // beginnings. They are joined by OR, so one match is enough.
    EXPECT_EQ(datum.filter, QStringLiteral("(GBS = '05.03.*') OR (GBS = '05.3*.*') OR (GBS = '5*.3*.*')"));
    // Sorting by the text in GBS would go by its leading day and put 01.12. before 02.01., so the
    // sort uses GBSi.
    EXPECT_EQ(datum.sortFeld, QStringLiteral("GBSi"));
    const TSuchfilter alter = SuchfilterBedingung(QStringLiteral("30"), cap("Alter"), tag);
    // Whoever is 30 on 15.06.2024 was born on 15.06.1994 at the latest. Someone born on 15.06.1993
    // turns 31 that day, so the window opens one day later, on 16.06.1993.
    EXPECT_EQ(alter.filter, QStringLiteral("(Geburtstag >= '16.06.1993') AND (Geburtstag <= '15.06.1994')"));
    EXPECT_EQ(alter.sortFeld, QStringLiteral("GBSi"));
    EXPECT_EQ(SuchfilterBedingung(QStringLiteral("2"), cap("Ehedauer"), tag).sortFeld, QStringLiteral("HZSi"));
    EXPECT_EQ(SuchfilterBedingung(QStringLiteral("ja"), cap("Kunde"), tag).filter, QStringLiteral("(Kunde = 'True')"));
    EXPECT_EQ(SuchfilterSortFeld(cap("Sternzeichen")), QStringLiteral("Sternzeichen"));
    EXPECT_EQ(SuchfilterSortFeld(cap("Ort")), QStringLiteral("Ort"));
}

TEST_F(SuchFilterTest, AgeWindowOn29FebruaryUsesTheLastDayOfFebruary)
{
    const QDate schalttag(2024, 2, 29);
    const struct {
        const char* wert;
        const char* filter;
    } faelle[] = {
        // both ends in common years: 28.02 closes the window, 01.03 opens it
        {"1", "(Geburtstag >= '01.03.2022') AND (Geburtstag <= '28.02.2023')"},
        // the upper end in a leap year keeps 29.02
        {"4", "(Geburtstag >= '01.03.2019') AND (Geburtstag <= '29.02.2020')"},
        // the lower end in a leap year: from the day after 29.02
        {"3", "(Geburtstag >= '01.03.2020') AND (Geburtstag <= '28.02.2021')"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        QString text;
        ASSERT_TRUE(AlterFilterText(QLatin1String(f.wert), QStringLiteral("Geburtstag"), QStringLiteral("GBS"), text,
                                    schalttag));
        EXPECT_EQ(text, QLatin1String(f.filter));
    }
}

TEST_F(SuchFilterTest, InvalidInputKeepsThePreviousFilter)
{
    standardAdressen();
    TestDialogs dialogs;
    m_liste->SetSuchfilter(QStringLiteral("berlin"), cap("Ort"));
    const QString vorher = q().Filter();
    // One answer for each of the three rejected values below, queued before the calls that ask.
    dialogs.answer(ui::mrOk).answer(ui::mrOk).answer(ui::mrOk);
    m_liste->SetSuchfilter(QStringLiteral("dreißig"), cap("Alter"));
    m_liste->SetSuchfilter(QStringLiteral("32.1."), cap("Geburtstag"));
    m_liste->SetSuchfilter(QStringLiteral("123456789012345678901"), cap("Ort")); // 21 characters
    // Stops the test here if a message is missing, as the checks below index into the list.
    ASSERT_EQ(dialogs.asked().size(), 3u);
    EXPECT_EQ(dialogs.asked()[0].text,
              QStringLiteral("Eingabefehler!\r\rDie Eingabe \"dreißig\" im Suchfeld GBS\rist kein gültiger Zahlenwert."
                             "\r\rVerwenden Sie ausschließlich ganzzahlige Werte\rohne jegliche Zusätze z.B. \"30\"."));
    EXPECT_TRUE(dialogs.asked()[1].text.contains(QStringLiteral("\"32\" ist kein gültiger Tageswert")));
    EXPECT_EQ(dialogs.asked()[2].text, QStringLiteral("Der Suchwert zum Filtern darf maximal 20 Zeichen lang sein."));
    // A rejected value must leave both the filter text and the rows of the last valid search in
    // place.
    EXPECT_EQ(q().Filter(), vorher);
    EXPECT_EQ(menge(), (QSet<int>{1, 3, 7}));
    EXPECT_FALSE(q().ControlsDisabled()); // the grid follows again on every way out
}

TEST_F(SuchFilterTest, FilterSurvivesRequeriesAndIsLiftedByShowAll)
{
    standardAdressen();
    TestDialogs dialogs;
    m_liste->SetSuchfilter(QStringLiteral("berlin"), cap("Ort"));
    m_liste->SetSortierung(1, QStringLiteral("Nachname"));
    EXPECT_EQ(zeilen(), (QList<int>{1, 3, 7})); // Müller, O'Neil, Schmidt
    // An edit re-queries in input order and back; the filter is the dataset's.
    q().Edit();
    q().FieldByName(QStringLiteral("Vorname")).SetAsString(QStringLiteral("Hanna"));
    AdrPostByUser = true;
    q().Post();
    // Closing and opening fetches the rows afresh; a filter lost on the way would show all 7
    // again.
    q().Close();
    q().Open();
    EXPECT_EQ(menge(), (QSet<int>{1, 3, 7}));
    EXPECT_TRUE(m_liste->FilterAktiv());

    m_liste->ShowAllAddresses(0);
    EXPECT_FALSE(m_liste->FilterAktiv());
    EXPECT_FALSE(m_krdb->QPrint.Filtered());
    EXPECT_EQ(q().RecordCount(), 7);
}

TEST_F(SuchFilterTest, FilterSortsByItsFieldWhenTheToggleIsOn)
{
    standardAdressen();
    TestDialogs dialogs;
    // With this on, a filter also moves the global sort to the sort field of the searched column,
    // GBSi for a birthday search.
    Sortierung.SetSortierungImSuchfilter = true;
    m_liste->SetSuchfilter(QStringLiteral("12.5"), cap("Geburtstag"));
    EXPECT_EQ(Sortierung.Index, QStringLiteral("GBSi"));
    EXPECT_EQ(Sortierung.Sortierung, 1);
    EXPECT_EQ(menge(), (QSet<int>{1, 7}));
    m_liste->SetSuchfilter(QStringLiteral("m"), cap("Nachname"));
    EXPECT_EQ(Sortierung.Index, QStringLiteral("Nachname"));
    // zeilen gives the rows in display order, menge only which ones there are. Records 1 and 2 are
    // therefore checked as members, not for their order.
    EXPECT_EQ(zeilen().mid(0, 3), (QList<int>{4, 5, 6})); // Meier, Meiner, Meisterer, then the Müllers
    EXPECT_EQ(menge(), (QSet<int>{1, 2, 4, 5, 6}));
}

TEST_F(SuchFilterTest, FilterBarControls)
{
    standardAdressen();
    TestDialogs dialogs;
    QComboBox feld;
    QComboBox wert;
    wert.setEditable(true);
    FillAdresseFilterCombo(&feld, FelderListe);
    // The pick list has to be filled before the field is chosen, because choosing it copies the
    // entries into the value box.
    Listen.OrteListe = QStringList{QStringLiteral("Berlin"), QStringLiteral("Bonn")};
    TAdressListe::Controls c;
    c.CBFeld2 = &feld;
    c.CBEdit2 = &wert;
    m_liste->Attach(c);

    feld.setCurrentText(cap("Ort"));
    EXPECT_EQ(wert.count(), 2); // the field's pick list
    EXPECT_FALSE(q().Filtered());
    // From here the text alone drives the filter, with no call to SetSuchfilter: "B" keeps Berlin
    // and Bonn, "Bo" only record 6.
    wert.setEditText(QStringLiteral("B"));
    EXPECT_EQ(menge(), (QSet<int>{1, 3, 6, 7}));
    wert.setEditText(QStringLiteral("Bo"));
    EXPECT_EQ(menge(), (QSet<int>{6}));
    // An empty value lifts the filter instead of searching for empty fields.
    wert.setEditText(QString());
    EXPECT_FALSE(q().Filtered());
    EXPECT_EQ(q().RecordCount(), 7);

    feld.setCurrentText(cap("Kunde"));
    EXPECT_EQ(wert.currentText(), QStringLiteral("Ja")); // offered, not yet applied
    EXPECT_FALSE(q().Filtered());
}

} // namespace
