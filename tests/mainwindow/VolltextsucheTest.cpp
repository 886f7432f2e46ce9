#include "mainwindow/Volltextsuche.h"

#include <QComboBox>
#include <QTimer>

#include "tests/mainwindow/AdressListeFixture.h"

namespace {

using VolltextsucheTest = AdressListeFixture;

TEST(VolltextRegeln, PatternsAndLetters)
{
    EXPECT_EQ(NurBuchstaben(QStringLiteral("Mü-ller 12.05")), QStringLiteral("Mller"));
    EXPECT_EQ(VolltextMuster(QStringLiteral("Mei*er")), QStringLiteral("%Mei%er%"));
    EXPECT_EQ(VolltextMuster(QStringLiteral("100%_a\\b")), QStringLiteral("%100\\%\\_a\\\\b%"));
}

TEST_F(VolltextsucheTest, StatementSearchesTextDateAndMemoColumns)
{
    const TVolltextSQL sql = VolltextSQL(QStringLiteral("12.05"), QStringLiteral("ORDER BY Nachname ASC"));
    EXPECT_EQ(sql.lines.mid(0, 2), (QStringList{"SELECT * FROM krdaten.db", "WHERE"}));
    EXPECT_EQ(sql.lines.last(), QStringLiteral("ORDER BY Nachname ASC"));
    const QString text = sql.lines.join(QLatin1Char('\n'));
    for (const char* b : {"(UPPER(Nachname) LIKE UPPER(:vts) ESCAPE '\\')", "(Bemerk LIKE :vts ESCAPE '\\')",
                          "(UPPER(GBS) LIKE UPPER(:vtsd1) ESCAPE '\\')", "(UPPER(GBS) LIKE UPPER(:vts) ESCAPE '\\')"})
        EXPECT_TRUE(text.contains(QLatin1String(b))) << b;
    for (const QString& zeile : sql.lines.mid(3, sql.lines.size() - 4))
        EXPECT_TRUE(zeile.startsWith(QLatin1String("OR"))) << zeile.toStdString();
    EXPECT_FALSE(sql.lines.join(QLatin1Char('\n')).contains(QStringLiteral("Kunde")));
    EXPECT_FALSE(sql.lines.join(QLatin1Char('\n')).contains(QStringLiteral("12.05"))); // only as parameters
    EXPECT_EQ(sql.params.value(QStringLiteral("vts")).toString(), QStringLiteral("%12.05%"));
    EXPECT_EQ(sql.params.value(QStringLiteral("vtsd1")).toString(), QStringLiteral("%12.05%"));
    // Captions from a file: a line whose field is no column never reaches the statement.
    FelderListe.prepend(QStringLiteral("Böse=Nachname) OR (1=1"));
    EXPECT_FALSE(VolltextSQL(QStringLiteral("x"), QString()).lines.join(u' ').contains(QStringLiteral("1=1")));
}

TEST_F(VolltextsucheTest, FindsTextsWithTheirCaseRules)
{
    standardAdressen();
    TestDialogs dialogs;
    const struct {
        const char* text;
        QSet<int> rows;
    } faelle[] = {
        {"meier", {4}},          // any case in text columns; the memo "Kontakt über Meier" needs the same case
        {"Meier", {1, 4}},
        {"MEIER", {4}},          // the memo "MEIER" of 4, and its surname
        {"Mei*er", {1, 4, 5, 6}},
        {"berlin", {1, 3, 7}},
        {"12.05", {1, 7}},       // the date text index fields
        {"16.6.", {2}},          // through the date patterns
        {"widder", {4, 5}},      // the star sign's days
        {"100%", {3}},           // literal percent: "Weg 1000" does not match
        {"a_b", {6}},            // literal underscore: "axb" does not match
        {"O'Neil", {3}},
        {"\"", {}},
        {"gibtsnicht", {}},
    };
    // The same rows whether the text index narrows the search or not.
    for (const bool mitIndex : {true, false}) {
        const IndexGebrauch gebrauch(mitIndex);
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.text);
            m_liste->Volltextsuche(QString::fromUtf8(f.text));
            EXPECT_TRUE(m_liste->VTSAktiv());
            EXPECT_EQ(menge(), f.rows);
        }
    }
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(VolltextsucheTest, TextIndexKeepsUmlautSharpSAndMemoCaseRules)
{
    standardAdressen();
    neu({{"Nachname", "Großmann"}, {"Ort", "Straßburg"}, {"Bemerk", "Rückruf erbeten"}});     // 8
    neu({{"Nachname", "GROSSMANN"}, {"Strasse", "Hauptstrasse 5"}, {"Bemerk", "rückruf"}});  // 9
    neu({{"Nachname", "Kühn"}, {"Ort", "Jülich"}, {"Bemerk", "Maße: 3×4 ÿ"}});              // 10
    TestDialogs dialogs;
    // A row changed and one deleted: the index follows both.
    q().Locate(QStringLiteral("Nr"), 5);
    q().Edit();
    q().FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("Düsseldorf"));
    AdrPostByUser = true;
    q().Post();
    q().Locate(QStringLiteral("Nr"), 6);
    q().Delete();
    const struct {
        const char* text;
        QSet<int> rows;
    } faelle[] = {
        {"großmann", {8, 9}},     // ß is SS in upper case
        {"GROSSMANN", {8, 9}},
        {"straß", {8, 9}},        // Straßburg and Hauptstrasse
        {"strasse", {9}},
        {"Rückruf", {8}},         // the memo as typed
        {"rückruf", {9}},
        {"RÜCKRUF", {}},
        {"ühn", {10}},
        {"JÜLICH", {10}},
        {"üll", {1}},             // Müller, not mueller
        {"düsseldorf", {5}},      // the new value of a changed row
        {"köln", {}},             // its old value
        {"Meisterer", {}},        // a deleted row
        {"Maße", {10}},
        {"maße", {}},
        {"MASSE", {}},            // the memo keeps its ß
        {"3×4 ÿ", {10}},
        {"ü*ch", {4, 10}},        // München, Jülich
    };
    for (const bool mitIndex : {true, false}) {
        const IndexGebrauch gebrauch(mitIndex);
        for (const auto& f : faelle) {
            SCOPED_TRACE(QString::fromUtf8(f.text).toStdString() + (mitIndex ? " indexed" : " unindexed"));
            m_liste->Volltextsuche(QString::fromUtf8(f.text));
            EXPECT_EQ(menge(), f.rows);
        }
    }
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(VolltextsucheTest, KeepsTheSortAndEndsFilterAndShowAll)
{
    standardAdressen();
    TestDialogs dialogs;
    m_liste->SetSortierung(1, QStringLiteral("Nachname"));
    Sortierung.Sortierung = 1;
    Sortierung.Index = QStringLiteral("Nachname");
    m_liste->SetSuchfilter(QStringLiteral("Bonn"), FeldNameToCaption(QStringLiteral("Ort")));
    m_liste->SuchergebnisText = QStringLiteral("Auswahl");
    m_liste->Volltextsuche(QStringLiteral("Mei"));
    EXPECT_FALSE(m_liste->FilterAktiv());
    EXPECT_TRUE(m_liste->SuchergebnisText.isEmpty());
    EXPECT_EQ(zeilen(), (QList<int>{4, 5, 6, 1})); // by Nachname; Müller found by its remark
    EXPECT_TRUE(m_liste->GridHint().contains(QStringLiteral("Aktive Datenselektion aus Volltextsuche:  \"Mei\";")));

    // The filter bar lifts the full-text result first.
    m_liste->SetSuchfilter(QStringLiteral("Berlin"), FeldNameToCaption(QStringLiteral("Ort")));
    EXPECT_FALSE(m_liste->VTSAktiv());
    EXPECT_EQ(menge(), (QSet<int>{1, 3, 7}));

    m_liste->Volltextsuche(QStringLiteral("Mei"));
    m_liste->miVTSAufheben1Click();
    EXPECT_FALSE(m_liste->VTSAktiv());
    EXPECT_EQ(q().RecordCount(), 7);
    EXPECT_EQ(zeilen().mid(0, 3), (QList<int>{4, 5, 6})); // still by Nachname
}

TEST_F(VolltextsucheTest, TypingSearchesOnceAfterTheLastKey)
{
    standardAdressen();
    TestDialogs dialogs;
    QComboBox box;
    box.setEditable(true);
    TAdressListe::Controls c;
    c.CBEditVTS = &box;
    m_liste->Attach(c);
    for (const char* t : {"b", "be", "ber", "berl"}) {
        box.setEditText(QLatin1String(t));
        EXPECT_TRUE(m_liste->TimerVTS()->isActive());
        EXPECT_FALSE(m_liste->VTSAktiv()); // nothing searched while typing
    }
    m_liste->TimerVTSTimer(); // the second after the last key
    EXPECT_FALSE(m_liste->TimerVTS()->isActive());
    EXPECT_TRUE(m_liste->VTSAktiv());
    EXPECT_EQ(menge(), (QSet<int>{1, 3, 7}));
    EXPECT_EQ(box.findText(QStringLiteral("berl")), 0); // remembered in the list

    box.setEditText(QString()); // emptying the box shows all again
    EXPECT_FALSE(m_liste->VTSAktiv());
    EXPECT_EQ(q().RecordCount(), 7);

    dialogs.answer(ui::mrOk);
    m_liste->Volltextsuche(QString());
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Im Eingabefeld zur Volltextsuche ist kein Wert eingetragen."));
}

TEST_F(VolltextsucheTest, PendingEditIsSavedFirstOrStops)
{
    standardAdressen();
    TestDialogs dialogs;
    bool erlaubt = false;
    m_liste->hooks().PostPending = [&] { return erlaubt; };
    m_liste->Volltextsuche(QStringLiteral("Meier"));
    EXPECT_FALSE(m_liste->VTSAktiv());
    erlaubt = true;
    m_liste->Volltextsuche(QStringLiteral("Meier"));
    EXPECT_TRUE(m_liste->VTSAktiv());
}

} // namespace
