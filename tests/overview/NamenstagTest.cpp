/*
 * Checks the name-day register from its built-in text lines up to the finished page. Lines such as
 * "01.01=Wilhelmine:W" are rewritten with the name in front and filled into a database table. From
 * the opened table they are collected into Listen.UebersichtListe and parsed into NamenstagArray,
 * and the page is built. The first three tests work on strings alone, while those on
 * NamenstagRegisterTest build the table with register_ and the overview engine with engine(). The
 * collected lines and the search settings are globals, so the order of calls within a test
 * matters.
 */
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "overview/NamenstagU.h"
#include "platform/win/Codec.h"
#include "tests/overview/OverviewFixture.h"

namespace {

// A register in the data folder with the given built-in style entries
// ("01.01=Wilhelm {v. Dijon}:M").
void register_(db::Query& q, const QStringList& eintraege)
{
    // The table is created through a query of its own, because q has to hold the selection and
    // stay open for the caller. DBPath must already name the data folder, which
    // OverviewTest::SetUp sees to.
    db::Query c;
    c.SetDatabaseName(DBPath);
    c.SQL().Add(NamenstagCreateSQL());
    c.ExecSQL();
    q.SetDatabaseName(DBPath);
    q.SQL().Clear();
    for (const QString& z : NamenstagAuswahlSQL(0))
        q.SQL().Add(z);
    // The fill gets this open query and puts its rows into the table through it, so an editable
    // result has to be requested before Open.
    q.SetRequestLive(true);
    q.Open();
    QStringList liste;
    for (const QString& e : eintraege)
        liste << NamenstagVorgabeUmschreiben(e);
    FillNamenstagTabelle(liste, q);
}

} // namespace

TEST(NamenstagVorgaben, EveryBuiltInLineParses)
{
    const QStringList roh = NamenstagVorgabenRoh();
    // The lower bound keeps the loop below from passing on an empty or truncated list.
    ASSERT_GT(roh.size(), 1000);
    // Day and month, a name free of "=", ":" and braces, an optional addition in braces after one
    // space, then M, W or nothing behind the colon.
    static const QRegularExpression form(QStringLiteral("^(\\d\\d\\.\\d\\d)=([^=:{}]+)( \\{[^{}]+\\})?:([MW]?)$"));
    for (const QString& z : roh) {
        SCOPED_TRACE(z.toStdString());
        const auto m = form.match(z);
        ASSERT_TRUE(m.hasMatch());
        // The year 2000 is a leap year, so 29.02 counts as a valid day while 30.02 would still
        // fail.
        EXPECT_TRUE(QDate::fromString(m.captured(1) + QStringLiteral(".2000"), QStringLiteral("dd.MM.yyyy")).isValid());
        EXPECT_EQ(win::CountNonCp1252(z), 0);
    }
    EXPECT_TRUE(roh.contains(QStringLiteral("29.02=Oswald {v. York}:M")));
}

TEST(NamenstagVorgaben, RewriteAndSort)
{
    // The day moves behind the name and the braces stay with the name. In the last case the third
    // field, "extra", is dropped.
    const struct { const char* ein; const char* aus; } faelle[] = {
        {"01.01=Wilhelm {v. Dijon}:M", "Wilhelm {v. Dijon}=01.01:M"},
        {"01.01=Wilhelmine:W", "Wilhelmine=01.01:W"},
        {"03.01=Kai:", "Kai=03.01:"},
        {"05.01=Ämiliana {v.Rom}:W:extra", "Ämiliana {v.Rom}=05.01:W"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(NamenstagVorgabeUmschreiben(QString::fromUtf8(f.ein)), QString::fromUtf8(f.aus));

    QStringList v;
    // Emptied first, so that the version compared below can only come from the load.
    NamenstagVersion.Version.clear();
    LoadNamenstagVorgaben(v);
    EXPECT_EQ(NamenstagVersion.Version, QStringLiteral("Version 1.0"));
    EXPECT_EQ(v.size(), NamenstagVorgabenRoh().size());
    EXPECT_TRUE(v.first().startsWith(QStringLiteral("Aaron=")));
    // German order: by first letter, case ignored.
    for (qsizetype i = 1; i < v.size(); ++i)
        ASSERT_FALSE(v[i].startsWith(QStringLiteral("A")) && v[i - 1].startsWith(QStringLiteral("B"))) << i;
}

TEST(NamenstagVorgaben, LookupEntryAndInitial)
{
    // The addition in braces moves behind the day and the year is cut off.
    EXPECT_EQ(NamenstagListenEintrag(QStringLiteral("Wilhelm {v. Dijon}"), QStringLiteral("01.01.2000")),
              QStringLiteral("Wilhelm=01.01 {v. Dijon}"));
    // Blanks around the name go, but the one after the day stays even when no addition follows it.
    EXPECT_EQ(NamenstagListenEintrag(QStringLiteral(" Anneliese "), QStringLiteral("04.01.2000")),
              QStringLiteral("Anneliese=04.01 "));
    // A brace that is not closed makes no addition, so it remains part of the name.
    EXPECT_EQ(NamenstagListenEintrag(QStringLiteral("Otto {ohne Ende"), QStringLiteral("30.06.2000")),
              QStringLiteral("Otto {ohne Ende=30.06 "));
    for (const auto& [name, b] : {std::pair{"Ämiliana", "A"}, {"Östen", "O"}, {"über", "U"}, {"Émile", "E"},
                                  {"wim", "W"}})
        EXPECT_EQ(NamenstagBuchstabe(QString::fromUtf8(name)), QString::fromLatin1(b)) << name;
}

// Adds nothing to OverviewTest; it gives the register tests a suite name of their own with the
// same data folder, clock and lists.
class NamenstagRegisterTest : public OverviewTest {};

TEST_F(NamenstagRegisterTest, FillKeepsEveryEntryAndTheRules)
{
    QStringList v;
    LoadNamenstagVorgaben(v);
    // A repeated entry gives two rows.
    v.insert(1, v.first());
    db::Query q;
    // Creates the empty table and leaves q open on it, which the fill below relies on.
    register_(q, {});
    int schritte = 0;
    // The callback gets the number of entries done, counted from 1, and the total; the counter
    // shows that no number is skipped or repeated.
    FillNamenstagTabelle(v, q, [&](int done, int total) {
        ++schritte;
        EXPECT_EQ(total, v.size());
        EXPECT_EQ(done, schritte);
    });
    // Reopened so that the count comes from the stored table and not from the state the fill left
    // in q.
    q.Close();
    q.Open();
    ASSERT_EQ(q.RecordCount(), v.size());
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Nr")).AsInteger(), 1);
    const QString erster = q.FieldByName(QStringLiteral("Vorname")).AsString();
    EXPECT_EQ(erster, v.first().section(QLatin1Char('='), 0, 0));
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Vorname")).AsString(), erster);
    for (q.First(); !q.Eof(); q.Next()) {
        ASSERT_TRUE(q.FieldByName(QStringLiteral("NTSi")).IsNull());
        ASSERT_FALSE(q.FieldByName(QStringLiteral("Private")).AsBoolean());
        // NTS is the day as text without the year: "01.01.2000" cut to six characters gives
        // "01.01.".
        ASSERT_EQ(q.FieldByName(QStringLiteral("NTS")).AsString(),
                  DateToStrDE(q.FieldByName(QStringLiteral("Namenstag")).AsDate()).left(6));
    }
    ASSERT_TRUE(q.Locate(QStringLiteral("Vorname"), QStringLiteral("Oswald {v. York}")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Namenstag")).AsDate(), QDate(2000, 2, 29));
}

TEST_F(NamenstagRegisterTest, ABadEntryStopsTheFillKeepingTheRowsBefore)
{
    db::Query q;
    register_(q, {});
    // 31.02 does not exist, so the second entry throws. The first has been posted by then and is
    // not taken back, hence one row.
    EXPECT_ANY_THROW(FillNamenstagTabelle({QStringLiteral("Anna=26.07:W"), QStringLiteral("Otto=31.02:M")}, q));
    q.Close();
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(NamenstagRegisterTest, LookupListKeepsRegisterOrder)
{
    db::Query q;
    register_(q, {"01.01=Wilhelm {v. Dijon}:M", "04.01=Anneliese:W", "01.01=Wilhelm {v. Dijon}:M"});
    // The register has to be filled before this, since the lookup list is compared right after the
    // engine is built. Neither sorting nor removal of duplicates takes place.
    engine();
    EXPECT_EQ(Listen.NamenstagListe,
              (QStringList{"Wilhelm=01.01 {v. Dijon}", "Anneliese=04.01 ", "Wilhelm=01.01 {v. Dijon}"}));
}

TEST_F(NamenstagRegisterTest, OverviewLinesByYearAndAlphabet)
{
    db::Query q;
    register_(q, {"01.01=Wilhelm {v. Dijon}:M", "01.01=Wilhelmine:W", "10.01=Wim:M", "01.01=Wim:M",
                  "01.03=Albin:M", "29.02=Oswald {v. York}:M", "28.02=Roman:M", "05.01=Ämiliana {v.Rom}:W",
                  "06.01=Émile:M", "07.01=Erna:W"});
    engine();
    db::Query& n = m_detail->QNamenstag;
    // Opens the register query with another sort order. Both collectors join neighbouring rows, so
    // each needs its matching order: by day for the year, by name for the alphabet.
    const auto oeffne = [&](const char* order) {
        n.Close();
        n.SQL().Clear();
        for (const char* z : {"SELECT * FROM namenstage.db", "WHERE", "(nr >= 1)"})
            n.SQL().Add(QString::fromLatin1(z));
        n.SQL().Add(QString::fromLatin1(order));
        n.Open();
    };
    oeffne("ORDER BY namenstag ASC, vorname ASC");
    m_detail->CollectNamenstageJahr();
    EXPECT_EQ(UebersichtTyp, 3);
    // A reference, so after the second collect further down it shows the alphabetical lines.
    const QStringList& l = Listen.UebersichtListe;
    ASSERT_GE(l.size(), 7);
    // The number in brackets is the day index in a leap year, counted from 0: 28.02. is 31 + 27 =
    // 58, 29.02. is 59 and 01.03. is 60.
    EXPECT_EQ(l[0], QStringLiteral("[000]01.01.=Wilhelm {v. Dijon};  Wilhelmine;  Wim"));
    EXPECT_EQ(l.indexOf(QStringLiteral("[058]28.02.=Roman")) + 1, l.indexOf(QStringLiteral("[059]29.02.=Oswald {v. York}")));
    EXPECT_EQ(l.last(), QStringLiteral("[060]01.03.=Albin"));
    m_detail->ParseNamenstageJahr();
    EXPECT_EQ(NamenstagArray[0].Datum, QStringLiteral("01.01."));
    EXPECT_EQ(NamenstagArray[0].Monat, 1);
    EXPECT_EQ(NamenstagArray.back().Monat, 3);
    EXPECT_EQ(NamenstagArray.back().TagIndex, 60);
    EXPECT_EQ(NamenstagArray.back().Namen, QStringLiteral("Albin"));

    oeffne("ORDER BY vorname ASC, namenstag ASC");
    m_detail->CollectNamenstageAlphabetisch();
    // Wim has two rows in the register; both days end up in one line, parted by a slash.
    EXPECT_TRUE(l.contains(QStringLiteral("W:Wim  =  01.01.  /  10.01.")));
    EXPECT_EQ(l.first(), QStringLiteral("A:Albin  =  01.03."));
    EXPECT_EQ(l[1], QStringLiteral("A:Ämiliana {v.Rom}  =  05.01."));
    EXPECT_EQ(l[2], QStringLiteral("E:Émile  =  06.01."));
    m_detail->ParseNamenstageAlphabetisch();
    EXPECT_EQ(NamenstagArray[1].Buchstabe, QStringLiteral("A"));
    EXPECT_EQ(NamenstagArray[1].Namen, QStringLiteral("Ämiliana {v.Rom}  =  05.01."));

    // The page: one heading per letter, É under E.
    NamenstagSuche.Alphabetisch = 1;
    m_detail->CreateNamenstagsuebersicht();
    const QString seite = m_detail->Uebersicht()->toPlainText();
    EXPECT_TRUE(seite.contains(QStringLiteral("Namenstagsübersicht - Sortierung: Alphabetisch")));
    // The pattern matches a line holding nothing but the letter. Émile and Erna must share that
    // one heading.
    EXPECT_EQ(seite.count(QRegularExpression(QStringLiteral("^E$"), QRegularExpression::MultilineOption)), 1);
    EXPECT_EQ(seite.count(QRegularExpression(QStringLiteral("^A$"), QRegularExpression::MultilineOption)), 1);
}

TEST_F(NamenstagRegisterTest, PageByYearListsChosenMonthsAndExplainsAnEmptyResult)
{
    // No register exists yet, so the first page has its heading and the explanation but no
    // entries.
    engine();
    NamenstagSuche.Alphabetisch = 0;
    NamenstagSuche.MonateAuflisten = true;
    NamenstagSuche.UseMonat.fill(false);
    NamenstagSuche.UseMonat[8] = NamenstagSuche.UseMonat[9] = true;
    m_detail->CreateNamenstagsuebersicht();
    const QString seite = m_detail->Uebersicht()->toPlainText();
    EXPECT_TRUE(seite.contains(QStringLiteral("Enthaltene Monate in der Auflistung:\nAugust, September")));
    EXPECT_TRUE(seite.contains(QStringLiteral("Mirvelo konnte keine Namenstage ermitteln.")));

    db::Query q;
    register_(q, {"01.01=Wilhelm {v. Dijon}:M", "01.01=Wilhelmine:W", "17.01=Anton:M"});
    // Opens the table created after the engine was built. The page then shows January although
    // August and September are chosen: the months are named in the heading, and the rows come from
    // the query as it was opened.
    ASSERT_TRUE(m_detail->OpenNamenstagRegister());
    m_detail->CreateNamenstagsuebersicht();
    const QString jahr = m_detail->Uebersicht()->toPlainText();
    EXPECT_TRUE(jahr.contains(QStringLiteral("Januar\n\n01.01.\nWilhelm {v. Dijon};  Wilhelmine\n17.01.\nAnton")))
        << jahr.toStdString();
    EXPECT_EQ(jahr.count(QStringLiteral("Januar")), 1);
}
