/*
 * Checks how BuildSuchSQL turns the rows of a search request into SQL, mostly by effect: the
 * statement is run against small tables and the rows found are compared with an expected set of
 * letters. SetUp creates addresses A to L and appointments T1 to T4 under a frozen clock, auftrag
 * builds a request from field, operator and value, and treffer runs the result and collects the
 * keys. Other tests compare the text itself: SQL lines, description, sort index and refusals. The
 * records are tuned to each other and to 15.06.2026, so changing one of them shifts many
 * expectations.
 */
#include "search/SuchAnweisung.h"

#include <QDir>
#include <QSet>

#include <memory>

#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUDefaults.h"
#include "core/ListenUFelder.h"
#include "core/ModulGlobals.h"
#include "core/SuchTexte.h"
#include "core/TabellenSchema.h"
#include "core/TerminListenU.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

QSet<QString> menge(std::initializer_list<const char*> namen)
{
    // menge({}) is the empty set; it stands for searches that have to run without a refusal and
    // find nothing.
    QSet<QString> s;
    for (const char* n : namen)
        s.insert(QString::fromUtf8(n));
    return s;
}

// A caption of the address search list or the appointment field list.
QString caption(int modus, const char* feld)
{
    // Tests name a field by its column, and this finds the caption a user would pick. Case is
    // ignored, so the spelling Alarmint in the tests need not match the list.
    const QStringList& liste = modus == 1 ? TerminFelder : Listen.SuchFelderListe;
    for (const QString& line : liste)
        if (FeldOf(line).compare(QLatin1String(feld), Qt::CaseInsensitive) == 0)
            return CaptionOf(line);
    // The failure is only recorded. The empty caption returned then looks to BuildSuchSQL like a
    // row without a chosen field.
    ADD_FAILURE() << "no caption for " << feld;
    return {};
}

// Addresses and appointments whose first name / appointment text names
// them, so that a search's rows read as a set of letters.
class SuchAnweisungTest : public ::testing::Test {
protected:
    // Serves both the fake clock and TSuchAuftrag::Heute, so the two cannot name different days.
    static QDate heute() { return {2026, 6, 15}; }

    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        ResetDateCalcReference();
        win::SetFakeNow(QDateTime(heute(), QTime(10, 0)));
        ASSERT_TRUE(InitProtokoll());
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        SetFelderDefault(FelderListe);
        BuildSuchFelderListe();
        BuildDatumsFeldListe();
        BuildOperatorListe(Listen.OperatorListe);
        SetTerminFelderDefault(TerminFelder);
        // The constructor takes no path, so DBPath and the field lists are set before it.
        m_krdb = std::make_unique<TKRDB>();
        // A, B and J share the day 05.03. in three different years, for searches without a year. F
        // turns 30 on the frozen day and E one day later, which tests the edge of an age. Fields
        // not named stay empty: E has no surname and L no birthday, and these two are what a
        // search for NULL finds.
        adresse("A", {{"Nachname", "Meier"}, {"Ort", "Berlin"}, {"Geburtstag", "05.03.1980"}, {"Kunde", "True"}});
        adresse("B", {{"Nachname", "Schulz"}, {"Ort", "Hamburg"}, {"Geburtstag", "05.03.1975"}});
        adresse("C", {{"Nachname", "Müller"}, {"Ort", "Berlin"}, {"Geburtstag", "15.02.1999"}});
        adresse("D", {{"Nachname", "Meier-Schulz"}, {"Geburtstag", "29.02.2000"}});
        adresse("E", {{"Geburtstag", "16.06.1996"}});
        adresse("F", {{"Nachname", "O\"Brien"}, {"Geburtstag", "15.06.1996"}});
        adresse("G", {{"Nachname", "Nachname"}, {"Firma", "100% sicher"}, {"Geburtstag", "25.12.1960"}});
        adresse("H", {{"Nachname", "Schmidt"}, {"Firma", "O'Neil GmbH"}, {"Geburtstag", "05.01.2020"}});
        adresse("I", {{"Nachname", "Zander"}, {"Geburtstag", "10.06.2010"}});
        adresse("J", {{"Nachname", "Zimmer"}, {"Geburtstag", "05.03.1927"}});
        adresse("K", {{"Nachname", "Adler"}, {"Geburtstag", "20.12.1990"}, {"Kunde", "False"}});
        adresse("L", {{"Nachname", "Meiers"}});

        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Termine));
        // T1 and T2 start in the same hour, T2 ends and T3 starts at minute 25. The alarms 9 and
        // 10 tell numbers from text, since "10" sorts before "9" as text.
        termin("T1", {2026, 3, 10}, {12, 30}, {13, 0}, 9);
        termin("T2", {2026, 3, 11}, {12, 0}, {12, 25}, 10);
        termin("T3", {2026, 4, 1}, {9, 25}, {10, 0}, 5);
        termin("T4", {2026, 4, 2}, {14, 0}, {15, 0}, 15);
    }

    void TearDown() override
    {
        // The database object goes first, while its directories and the frozen clock still exist.
        m_krdb.reset();
        win::SetFakeNow(std::nullopt);
    }

    void adresse(const char* vorname, std::initializer_list<std::pair<const char*, const char*>> werte)
    {
        db::Query& q = m_krdb->QMain;
        q.Append();
        q.FieldByName(QStringLiteral("Vorname")).SetAsString(QString::fromUtf8(vorname));
        for (const auto& [feld, wert] : werte)
            q.FieldByName(QString::fromUtf8(feld)).SetAsString(QString::fromUtf8(wert));
        // Set again for each record, so that this helper does not depend on what an earlier Post
        // left in the global.
        AdrPostByUser = true;
        q.Post();
    }

    void termin(const char* art, const QDate& tag, const QTime& start, const QTime& ende, int alarm)
    {
        db::Query q;
        q.SetDatabaseName(DBPath);
        // Date and times are stored several times over: as typed values, as German text and, for
        // the date, as a day index too. The forms are derived from the same argument, so a search
        // finds the same appointment whichever column it uses.
        q.SQL().SetText(QStringLiteral(
            "INSERT INTO mvtermin.db (TerminArt, TerminDat, TDS, TDSi, Startzeit, SZS, Endzeit, EZS, AlarmInt) "
            "VALUES (:a, :d, :ds, :di, :s, :ss, :e, :es, :al)"));
        q.SetParam(QStringLiteral("a"), QString::fromUtf8(art));
        q.SetParam(QStringLiteral("d"), QDateTime(tag, QTime(0, 0)));
        q.SetParam(QStringLiteral("ds"), DateToStrDE(tag));
        q.SetParam(QStringLiteral("di"), DayIndex2000(DateToStrDE(tag)));
        q.SetParam(QStringLiteral("s"), start);
        q.SetParam(QStringLiteral("ss"), TimeToStrDE(start));
        q.SetParam(QStringLiteral("e"), ende);
        q.SetParam(QStringLiteral("es"), TimeToStrDE(ende));
        q.SetParam(QStringLiteral("al"), alarm);
        q.ExecSQL();
    }

    static TSuchAuftrag auftrag(int modus, std::initializer_list<std::array<const char*, 3>> zeilen)
    {
        TSuchAuftrag a;
        a.Modus = modus;
        a.Heute = heute();
        int i = 0;
        for (const auto& z : zeilen) {
            // A null field name means "no field chosen" and must not go through caption(), which
            // would record a failure. Rows fill up from index 0; those not named keep their
            // defaults.
            a.Zeilen[i].Caption = z[0] ? caption(modus, z[0]) : QString();
            a.Zeilen[i].Operator = QString::fromUtf8(z[1]);
            a.Zeilen[i].Wert = QString::fromUtf8(z[2]);
            ++i;
        }
        return a;
    }

    // The key of every row the statement finds.
    QSet<QString> treffer(const TSuchErgebnis& e, int modus)
    {
        db::Query q;
        q.SetDatabaseName(DBPath);
        // Runs the statement exactly as built, on a query of its own. A set has no order, so the
        // ORDER BY line is checked in BeispielZeileFuerZeile instead.
        q.SQL().SetLines(e.SQL);
        q.Open();
        QSet<QString> s;
        const QString feld = modus == 1 ? QStringLiteral("TerminArt") : QStringLiteral("Vorname");
        for (q.First(); !q.Eof(); q.Next())
            s.insert(q.FieldByName(feld).AsString());
        return s;
    }

    TestRoots m_roots;
    std::unique_ptr<TKRDB> m_krdb;
};

// One row of a case table: the mode, the three inputs of a search row and the keys the search has
// to find.
struct Fall {
    int modus;
    const char* feld;
    const char* op;
    const char* wert;
    QSet<QString> erwartet;
};

// The two steps come in as callables because auftrag and treffer are protected members of the
// fixture, out of reach for a free function.
void pruefeFaelle(SuchAnweisungTest* t, const std::vector<Fall>& faelle,
                  const std::function<QSet<QString>(const TSuchErgebnis&, int)>& treffer,
                  const std::function<TSuchAuftrag(const Fall&)>& auftrag)
{
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " " + f.op + " " + f.wert);
        const TSuchErgebnis e = BuildSuchSQL(auftrag(f));
        // A refused request ends the whole table and shows the text of the refusal. A wrong set of
        // rows fails just its own case, and the trace names it.
        ASSERT_TRUE(e.Ok) << (e.Ablehnung ? e.Ablehnung->Text.toStdString() : std::string());
        EXPECT_EQ(treffer(e, f.modus), f.erwartet) << e.SQL.join(u'\n').toStdString();
    }
}

} // namespace

class SuchAnweisungTreffer : public SuchAnweisungTest {
protected:
    // sw is copied into SW of each request; true makes the search respect upper and lower case.
    void pruefe(const std::vector<Fall>& faelle, bool sw = false)
    {
        pruefeFaelle(
            this, faelle, [this](const TSuchErgebnis& e, int m) { return treffer(e, m); },
            [sw](const Fall& f) {
                TSuchAuftrag a = auftrag(f.modus, {{f.feld, f.op, f.wert}});
                a.SW = sw;
                return a;
            });
    }
};

// Plain "=" looks for the value anywhere in the field, so "meier" finds Meier, Meier-Schulz and
// Meiers; "= exakt" compares the whole field and finds A alone. With a wildcard, "M*er" under "="
// also finds Zimmer through its "mmer", while the exact form leaves only Meier and Müller. A
// trailing ";" adds nothing, but a leading one adds the empty value, which brings E into ";Adler".
TEST_F(SuchAnweisungTreffer, Texte)
{
    // The range Meier-Schulz leaves out Adler below it and Zander and Zimmer above it, and its
    // bounds may come in either order. E has no surname and is found neither inside the range nor
    // by "<>". NULL counts as the empty value only in capitals; "null" is searched as text.
    pruefe({
        {0, "Nachname", "=", "meier", menge({"A", "D", "L"})},
        {0, "Nachname", "= exakt", "MEIER", menge({"A"})},
        {0, "Nachname", "=", "Meier;Schulz", menge({"A", "B", "D", "L"})},
        {0, "Nachname", "=", "Meier;Schulz;", menge({"A", "B", "D", "L"})},
        // Blanks around ";" belong to the values.
        {0, "Nachname", "=", "Meier ; Schulz", menge({})},
        // A double name is a range between its parts.
        {0, "Nachname", "=", "Meier-Schulz", menge({"A", "B", "C", "D", "F", "G", "H", "L"})},
        {0, "Nachname", "=", "Schulz-Meier", menge({"A", "B", "C", "D", "F", "G", "H", "L"})},
        {0, "Nachname", "<>", "Meier-Schulz", menge({"I", "J", "K"})},
        {0, "Nachname", "=", "NULL", menge({"E"})},
        {0, "Nachname", "<>", "NULL", menge({"A", "B", "C", "D", "F", "G", "H", "I", "J", "K", "L"})},
        {0, "Nachname", "=", "null", menge({})},
        {0, "Nachname", "=", ";Adler", menge({"E", "K"})},
        {0, "Nachname", "=", "*", menge({"A", "B", "C", "D", "F", "G", "H", "I", "J", "K", "L"})},
        {0, "Nachname", "=", "M*er", menge({"A", "C", "D", "J", "L"})},
        // An exact value with a wildcard is a pattern over the whole value.
        {0, "Nachname", "= exakt", "M*er", menge({"A", "C"})},
        {0, "Nachname", "= exakt", "*er", menge({"A", "C", "I", "J", "K"})},
        // Values never leave their literal.
        {0, "Nachname", "= exakt", "O\"Brien", menge({"F"})},
        {0, "Firma", "=", "O'Neil", menge({"H"})},
        {0, "Firma", "=", "100%", menge({"G"})},
        {0, "Nachname", "= exakt", "Nachname", menge({"G"})},
        {0, "Nachname", "=", "\" OR 1=1 OR \"", menge({})},
        {0, "Ort", ">=", "Hamburg", menge({"B"})},
    });
}

TEST_F(SuchAnweisungTreffer, GrossUndKleinschreibungBeachtet)
{
    // The same "meier" that finds three addresses without SW now finds none, while the exact
    // spelling still finds A.
    pruefe({{0, "Nachname", "=", "meier", menge({})}, {0, "Nachname", "= exakt", "Meier", menge({"A"})}}, true);
}

// Without a year, dates compare by month and day. "> 20.12." leaves out K, born on that day, and
// finds G on 25.12. A range is put in order first: 20.12.-10.01. becomes 10.01. to 20.12. and does
// not run over the turn of the year, so G on 25.12. and H on 05.01. are missing. Whole months
// include their last day, which is why .2.2000-.2.1999 finds D on 29.02.2000.
TEST_F(SuchAnweisungTreffer, Datumsmatrix)
{
    // "5.." shows the two kinds of equality: exact means day 5 and finds A, B, H and J, while
    // plain "=" also accepts days ending in 5 and adds C, F and G on the 15th and 25th. With the
    // year 2026, "..26" means 2026 and ".3.27" means March 1927. L has no birthday, so no case but
    // NULL finds it, not even "<>".
    pruefe({
        {0, "Geburtstag", "= exakt", "05.03.", menge({"A", "B", "J"})},
        {0, "Geburtstag", "=", "05.03.", menge({"A", "B", "J"})},
        {0, "Geburtstag", "<>", "05.03.", menge({"C", "D", "E", "F", "G", "H", "I", "K"})},
        {0, "Geburtstag", ">", "20.12.", menge({"G"})},
        {0, "Geburtstag", "= exakt", ".02.", menge({"C", "D"})},
        {0, "Geburtstag", "<", ".02.", menge({"H"})},
        {0, "Geburtstag", "=", "20.12.-10.01.", menge({"A", "B", "C", "D", "E", "F", "I", "J", "K"})},
        {0, "Geburtstag", "=", ".2.2000-.2.1999", menge({"C", "D"})},
        {0, "Geburtstag", "=", ".2.-.3.", menge({"A", "B", "C", "D", "J"})},
        {0, "Geburtstag", "<>", "1.1.1990-31.12.2009", menge({"A", "B", "G", "H", "I", "J"})},
        {0, "Geburtstag", "=", "1999-2000", menge({"C", "D"})},
        {0, "Geburtstag", "= exakt", "5.3.1980", menge({"A"})},
        {0, "Geburtstag", "=", "5.3.1980", menge({"A"})},
        {0, "Geburtstag", ">", "29.2.2000", menge({"H", "I"})},
        {0, "Geburtstag", "<=", "15.6.1996", menge({"A", "B", "F", "G", "J", "K"})},
        {0, "Geburtstag", "= exakt", ".2.2000", menge({"D"})},
        {0, "Geburtstag", "<", ".3.1980", menge({"B", "G", "J"})},
        {0, "Geburtstag", "= exakt", "1980", menge({"A"})},
        {0, "Geburtstag", ">", "2000", menge({"H", "I"})},
        {0, "Geburtstag", "<>", "..1996", menge({"A", "B", "C", "D", "G", "H", "I", "J", "K"})},
        // Two-digit years: up to this year in this century, else the last.
        {0, "Geburtstag", "= exakt", ".3.27", menge({"J"})},
        {0, "Geburtstag", "= exakt", "..20", menge({"H"})},
        {0, "Geburtstag", "= exakt", "..26", menge({})},
        {0, "Geburtstag", "= exakt", "5..", menge({"A", "B", "H", "J"})},
        {0, "Geburtstag", "=", "5..", menge({"A", "B", "C", "F", "G", "H", "J"})},
        {0, "Geburtstag", "= exakt", "5..1980", menge({"A"})},
        {0, "Geburtstag", "=", "NULL", menge({"L"})},
    });
}

// Ages count on 15.06.2026. F, born 15.06.1996, is 30 that day; E, born a day later, is still 29.
// The open comparisons follow whole years: "> 30" leaves F out and ">= 30" takes it in. Bounds of
// an age range may come in either order, with or without blanks around the hyphen.
TEST_F(SuchAnweisungTreffer, AlterJubilaeenSternzeichenLogisch)
{
    // "2030=10;20" asks who has a 10th or 20th anniversary in 2030, which gives the birth years
    // 2020 and 2010, so H and I. With nothing before "=" the current year applies: 2026 minus 66
    // is 1960, which is G. Steinbock runs over the turn of the year and has to find both 25.12.
    // and 05.01.
    pruefe({
        {0, "Alter", "=", "30", menge({"F"})},
        {0, "Alter", "= exakt", "29", menge({"E"})},
        {0, "Alter", ">=", "30", menge({"A", "B", "F", "G", "J", "K"})},
        {0, "Alter", ">", "30", menge({"A", "B", "G", "J", "K"})},
        {0, "Alter", "<", "30", menge({"C", "D", "E", "H", "I"})},
        {0, "Alter", "<=", "29", menge({"C", "D", "E", "H", "I"})},
        {0, "Alter", "<>", "30", menge({"A", "B", "C", "D", "E", "G", "H", "I", "J", "K"})},
        {0, "Alter", "=", "29-30", menge({"E", "F"})},
        {0, "Alter", "=", "30 - 29", menge({"E", "F"})},
        {0, "JGeburtstag", "=", "2030=10;20", menge({"H", "I"})},
        {0, "JGeburtstag", "=", "=66", menge({"G"})},
        {0, "Sternzeichen", "=", "Fische", menge({"A", "B", "D", "J"})},
        {0, "Sternzeichen", "=", "steinbock", menge({"G", "H"})},
        {0, "Sternzeichen", "<>", "Fische", menge({"C", "E", "F", "G", "H", "I", "K"})},
        {0, "Kunde", "=", "Ja", menge({"A"})},
        // The address module stores an unset flag as False.
        {0, "Kunde", "=", "falsch", menge({"B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"})},
        {0, "Kunde", "<>", "JA", menge({"B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"})},
    });
}

// For a time, "12" under "=" means the whole hour and finds 12:00 and 12:30. Under "<>" and "=
// exakt" it means 12:00 sharp, so T1 at 12:30 counts as different. "25" cannot be an hour and is
// read as minute 25, like ":25". The range 12-9 is put in order and ends at 12:00, which keeps T2
// and drops T1.
TEST_F(SuchAnweisungTreffer, TermineZeitenZahlenDaten)
{
    // Alarm values compare as numbers: "> 9" finds 10 and 15 but not 5. Dates follow the birthday
    // rules, so "> .03.2026" starts after the end of March, and "2.4." without a year finds T4.
    pruefe({
        {1, "Startzeit", "=", "12:30", menge({"T1"})},
        {1, "Startzeit", "=", "12", menge({"T1", "T2"})},
        {1, "Startzeit", "<>", "12", menge({"T1", "T3", "T4"})},
        {1, "Startzeit", "= exakt", "12", menge({"T2"})},
        {1, "Startzeit", ">=", "12:30", menge({"T1", "T4"})},
        // An hour above 24 alone means minutes.
        {1, "Startzeit", "=", "25", menge({"T3"})},
        {1, "Endzeit", "=", ":25", menge({"T2"})},
        {1, "Startzeit", "=", "12-9", menge({"T2", "T3"})},
        {1, "Startzeit", "<>", "9:00-12:15", menge({"T1", "T4"})},
        {1, "Alarmint", "=", "9-10", menge({"T1", "T2"})},
        {1, "Alarmint", "=", "10-9", menge({"T1", "T2"})},
        {1, "Alarmint", "= exakt", "15", menge({"T4"})},
        {1, "Alarmint", ">", "9", menge({"T2", "T4"})},
        {1, "TerminDat", "= exakt", "10.03.2026", menge({"T1"})},
        {1, "TerminDat", "=", "10.03.2026-1.4.26", menge({"T1", "T2", "T3"})},
        {1, "TerminDat", "= exakt", ".03.2026", menge({"T1", "T2"})},
        {1, "TerminDat", ">", ".03.2026", menge({"T3", "T4"})},
        {1, "TerminDat", "= exakt", "2.4.", menge({"T4"})},
        {1, "TerminArt", "=", "T1;T3", menge({"T1", "T3"})},
    });
}

TEST_F(SuchAnweisungTest, ZweiZeilenUndOder)
{
    TSuchAuftrag a = auftrag(0, {{"Nachname", "=", "Meier"}, {"Ort", "= exakt", "Berlin"}});
    EXPECT_EQ(treffer(BuildSuchSQL(a), 0), menge({"A"}));
    // VK false joins the rows with OR. D and L now qualify by surname alone and C by living in
    // Berlin, while A was the only one to meet both conditions.
    a.VK = false;
    EXPECT_EQ(treffer(BuildSuchSQL(a), 0), menge({"A", "C", "D", "L"}));
}

TEST_F(SuchAnweisungTest, BeispielZeileFuerZeile)
{
    const TSuchErgebnis e = BuildSuchSQL(auftrag(0, {{"Nachname", "=", "Meier;Schulz"}, {"Ort", "= exakt", "Berlin"}}));
    ASSERT_TRUE(e.Ok);
    // The alternatives of one row share a pair of brackets. Without them AND would bind tighter
    // than OR in SQL, and the statement would mean Meier anywhere, or Schulz in Berlin.
    EXPECT_EQ(e.SQL, (QStringList{
                         QStringLiteral("SELECT * FROM krdaten.db"),
                         QStringLiteral("WHERE"),
                         QStringLiteral("(UPPER(Nachname) LIKE UPPER(\"%Meier%\")"),
                         QStringLiteral("OR UPPER(Nachname) LIKE UPPER(\"%Schulz%\"))"),
                         QStringLiteral("AND (UPPER(Ort) = UPPER(\"Berlin\"))"),
                         QStringLiteral("ORDER BY nr ASC"),
                     }));
    EXPECT_EQ(e.Beschreibung, QStringLiteral("NACHNAME = \"Meier\" oder \"Schulz\"   UND  ORT = exakt \"Berlin\""));
    // The request names no sort index of its own, so the field of the first row becomes the new
    // one.
    EXPECT_TRUE(e.SortGeaendert);
    EXPECT_EQ(e.NeuerIndex, QStringLiteral("Nachname"));
}

TEST_F(SuchAnweisungTest, SortierungUndSuchjahr)
{
    TSuchAuftrag a = auftrag(0, {{"Nachname", "=", "Meier"}});
    a.Sortierung = 1;
    // The index already starts with the searched field, whatever its case, so the sort order is
    // left as it is.
    a.Index = QStringLiteral("NACHNAME,Vorname");
    EXPECT_FALSE(BuildSuchSQL(a).SortGeaendert);
    // With SetIndex off the order stays even though the index, Ort, does not match the searched
    // field.
    a.SetIndex = false;
    a.Index = QStringLiteral("Ort");
    EXPECT_FALSE(BuildSuchSQL(a).SortGeaendert);

    // The year before "=" comes back as SuchJahr. Sorting uses the stored date column
    // Hochzeitstag, because JHochzeitstag is just its anniversary form.
    const TSuchErgebnis j = BuildSuchSQL(auftrag(0, {{"JHochzeitstag", "=", "2030=10;20"}}));
    ASSERT_TRUE(j.Ok);
    EXPECT_EQ(j.SuchJahr, 2030);
    EXPECT_EQ(j.SuchJahrFeld, 2);
    EXPECT_EQ(j.NeuerIndex, QStringLiteral("Hochzeitstag"));
    // Without an anniversary field, SuchJahr falls back to the year of Heute and SuchJahrFeld is
    // -1.
    const TSuchErgebnis ohne = BuildSuchSQL(auftrag(0, {{"Nachname", "=", "Meier"}}));
    EXPECT_EQ(ohne.SuchJahr, 2026);
    EXPECT_EQ(ohne.SuchJahrFeld, -1);
}

TEST_F(SuchAnweisungTest, AlterAm29Februar)
{
    win::SetFakeNow(QDateTime(QDate(2028, 2, 29), QTime(10, 0)));
    TSuchAuftrag a = auftrag(0, {{"Alter", "=", "31"}});
    // auftrag has filled in the fixture's usual day, so the request needs the leap day as well as
    // the clock.
    a.Heute = QDate(2028, 2, 29);
    const TSuchErgebnis e = BuildSuchSQL(a);
    // Someone born on 29.2.1996 turns 32 on this day, so the range starts one day later. It ends
    // on 28.2.1997 because 1997 has no 29 February, and anyone born on 1.3.1997 is still 30.
    ASSERT_TRUE(e.Ok);
    // Born 1.3.1996 .. 28.2.1997 are 31 on 29.2.2028.
    EXPECT_TRUE(e.SQL.join(u' ').contains(QStringLiteral("BETWEEN \"01.03.1996\" AND \"28.02.1997\"")))
        << e.SQL.join(u' ').toStdString();
}

TEST_F(SuchAnweisungTest, Beschreibungen)
{
    // The description shows how an input was understood, not just what was typed: 5.3.80 gains its
    // century and leading zeros, a range appears in ascending order, and 25 as a time becomes
    // ":25*". An empty entry between two ";" disappears, while NULL stays visible by name. A
    // yes/no value keeps the spelling of the user.
    const struct {
        int modus;
        const char* feld;
        const char* op;
        const char* wert;
        const char* beschreibung;
    } faelle[] = {
        {0, "Geburtstag", "= exakt", "5.3.80", "GEBURTSTAG = exakt \"05.03.1980\""},
        {0, "Geburtstag", "=", ".3.1980", "GEBURTSTAG = \"*3*1980*\""},
        {0, "Geburtstag", "=", "20.12.-10.01.", "GEBURTSTAG = \"zwischen 10.01. und 20.12.\""},
        {0, "Nachname", "=", "Schulz-Meier;;NULL", "NACHNAME = \"zwischen Meier und Schulz\" oder \"NULL\""},
        {0, "Kunde", "=", "ja", "KUNDE = \"ja\""},
        {1, "Startzeit", "=", "12;25", "STARTZEIT = \"12\" oder \":25*\""},
        {1, "Startzeit", "=", "9-12", "STARTZEIT = \"zwischen 09:00  und  12:00\""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        const TSuchErgebnis e = BuildSuchSQL(auftrag(f.modus, {{f.feld, f.op, f.wert}}));
        ASSERT_TRUE(e.Ok);
        // GEBURTSTAG in the expected text stands for the caption from the field list, in capitals.
        // The other texts do not contain it and pass through unchanged.
        EXPECT_EQ(e.Beschreibung, QString::fromUtf8(f.beschreibung).replace(QStringLiteral("GEBURTSTAG"),
                                                                            UpperCaseUmlaut(caption(0, "Geburtstag"))));
    }
}

// Goes through the refusals of single rows, one message per case. Several show where a rule ends:
// "12-12:30" mixes an hour with an exact time, 30.2.2001 names a day that month does not have,
// ERFDAT accepts no date without a year although Geburtstag does, and 1900 is the last year
// refused for anniversaries.
TEST_F(SuchAnweisungTest, Ablehnungen)
{
    // Heading shared by most messages. The parts are separated by a bare carriage return, so the
    // comparison depends on "\r" and not "\n".
    const QString B = QStringLiteral("Eingabefehler!\r\r");
    // markiert is the part of the input to select: just "x" of "5-x", but the whole text when the
    // range itself makes no sense. zurueck is true only in the two cases that blame the operator,
    // M8 and M13, where nothing is selected because the value can stay.
    const struct {
        const char* name;
        int modus;
        const char* feld;
        const char* op;
        const char* wert;
        const char* text; // the message after B (where it has B), caption as CAP
        TSuchBox box;
        bool zurueck;
        const char* markiert;
    } faelle[] = {
        {"M1", 1, "Alarmint", "= exakt", "abc", "Die Eingabe \"abc\" im Suchfeld CAP\rist kein gültiger Zahlenwert.",
         TSuchBox::Wert, false, "abc"},
        {"M1 bound", 1, "Alarmint", "=", "5-x", "Die Eingabe \"x\" im Suchfeld CAP\rist kein gültiger Zahlenwert.",
         TSuchBox::Wert, false, "x"},
        {"M2", 1, "Alarmint", "=", "-5",
         "Die Eingabe des Suchbereiches \"-5\" im Suchfeld CAP\rist nicht vollständig bzw. ungültig definiert.",
         TSuchBox::Wert, false, "-5"},
        {"M3", 1, "Startzeit", "=", "1:2:3",
         "Die Eingabe \"1:2:3\" im Suchfeld CAP\rist nicht als Zeitwert verwertbar bzw. es sind ungültige Zeichen "
         "enthalten.",
         TSuchBox::Wert, false, "1:2:3"},
        {"M4", 1, "Startzeit", "=", ":", "Die Eingabe \":\" kann nicht als Zeitwert verwendet werden.", TSuchBox::Wert,
         false, ":"},
        {"M5", 1, "Startzeit", "=", "12:00-1:2:3",
         "Die Eingabe \"1:2:3\" im Suchfeld CAP\rkann nicht als Zeitwert verwendet werden.", TSuchBox::Wert, false,
         "1:2:3"},
        {"M6", 1, "Startzeit", "=", "12-12:30",
         "Die beiden Teileingaben \"12\" und \"12:30\"\rals Definition des Suchbereiches im Suchfeld CAP\rentsprechen "
         "keiner gleichen Wertigkeit.",
         TSuchBox::Wert, false, "12"},
        {"M7", 0, "Geburtstag", "=", "5..-6..", "Die Eingabe \"5..-6..\" ist keine gültige Suchbereichsdefinition.",
         TSuchBox::Wert, false, "5..-6.."},
        {"M8", 1, "Startzeit", ">", "25",
         "-Nach Minuten eines Zeitwertes kann keine genaue Suche durchgeführt werden.\rVerwenden Sie zur Suche den "
         "Vergleichsoperator \"=\".",
         TSuchBox::Operator, true, ""},
        {"M9", 0, "Geburtstag", "=", "a.b",
         "Die Eingabe \"a.b\" im Suchfeld CAP\rist nicht als Datum verwertbar bzw. es sind ungültige Zeichen enthalten.",
         TSuchBox::Wert, false, "a.b"},
        {"M10", 0, "Geburtstag", "= exakt", ".",
         "Die Eingabe \".\" kann weder als relatives\rnoch als absolutes Datum verwendet werden.", TSuchBox::Wert, false,
         "."},
        {"M11", 0, "ERFDAT", "=", "05.03.",
         "Im Suchfeld CAP ist keine Suchabfrage mit\rrelativen Datumsangaben möglich.", TSuchBox::Wert, false, "05.03."},
        {"M12 day", 0, "Geburtstag", "= exakt", "30.2.2001",
         "Die Eingabe \"30\" im Suchfeld CAP\rist kein gültiger Tageswert.", TSuchBox::Wert, false, "30"},
        {"M12 month", 0, "Geburtstag", "= exakt", "1.13.", "Die Eingabe \"13\" im Suchfeld CAP\rist kein gültiger Monatswert.",
         TSuchBox::Wert, false, "13"},
        {"M12 year", 0, "Geburtstag", "= exakt", "..9999",
         "Die Eingabe \"9999\" im Suchfeld CAP\rist kein gültiger Jahreswert.", TSuchBox::Wert, false, "9999"},
        {"M13", 0, "Geburtstag", ">", "5..",
         "-Nach diesem Teildatum kann keine genaue Suche durchgeführt werden.\rVerwenden Sie zur Suche den "
         "Vergleichsoperator \"=\".",
         TSuchBox::Operator, true, ""},
        {"M14", 0, "Geburtstag", "=", "5.3.-x",
         "Die Eingabe \"x\" im Suchfeld CAP\rkann nicht als Teildatum verwendet werden.", TSuchBox::Wert, false, "x"},
        {"M15", 0, "Geburtstag", "=", "5..1980-6..1981",
         "Die Eingabe \"5..1980-6..1981\", jeweils bestehend aus Tag und Jahr,\rkann weder als relative noch als "
         "absolute Datumsangabe in einer\rSuchbereichsdefinition verwendet werden.",
         TSuchBox::Wert, false, "5..1980-6..1981"},
        {"M16", 0, "Kunde", "=", "vielleicht",
         "Die Eingabe \"vielleicht\" im Suchfeld CAP ist nicht gültig.\r\rVerwenden Sie zum Suchen in logischen "
         "Feldern\rausschließlich die Werte \"JA\" oder \"NEIN\".",
         TSuchBox::Wert, false, ""},
        {"M17", 0, "Sternzeichen", "=", "Drache", "Die Eingabe \"Drache\" im Suchfeld CAP\rist kein gültiges Sternzeichen.",
         TSuchBox::Wert, false, "Drache"},
        {"M18", 0, "Sternzeichen", "=", "Fische;Widder",
         "Im Suchfeld CAP kann nur nach einem \reinzelnen Wert gesucht werden.\rVerwenden Sie besser die Werte aus der "
         "Liste.",
         TSuchBox::Wert, false, "Fische;Widder"},
        {"M19", 0, "Sternzeichen", "=", "Fische-Widder",
         "Im Suchfeld CAP kann nicht nach\rWertebereichen gesucht werden.\rVerwenden Sie besser die Werte aus der Liste.",
         TSuchBox::Wert, false, "Fische-Widder"},
        {"M20", 0, "JGeburtstag", "=", "1900=10",
         "-Wir denken nicht, dass es sinnvoll ist, eine Jubiläumsübersicht\rfür das Jahr 1900 oder darunter zu "
         "erstellen.",
         TSuchBox::Wert, false, "1900"},
        {"M21", 0, "JGeburtstag", "=", "zwei=10", "Die Eingabe \"zwei\" im Suchfeld CAP\rist kein gültiger Wert.",
         TSuchBox::Wert, false, "zwei"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const char* erste = f.modus == 1 ? "TerminArt" : "Nachname";
        // A valid row goes first, so the faulty one has index 1. A Zeile that was never set and
        // stayed 0 would be noticed.
        const TSuchAuftrag a = auftrag(f.modus, {{erste, "=", "Meier"}, {f.feld, f.op, f.wert}});
        const TSuchErgebnis e = BuildSuchSQL(a);
        ASSERT_FALSE(e.Ok);
        ASSERT_TRUE(e.Ablehnung);
        QString text = QString::fromUtf8(f.text);
        text.replace(QStringLiteral("CAP"), UpperCaseUmlaut(caption(f.modus, f.feld)));
        // A leading "-" in the table marks a message without the common heading; the sign itself
        // is not part of the text.
        text = text.startsWith(u'-') ? text.mid(1) : B + text;
        EXPECT_EQ(e.Ablehnung->Text, text);
        EXPECT_EQ(e.Ablehnung->Zeile, 1);
        EXPECT_EQ(e.Ablehnung->Box, f.box);
        EXPECT_EQ(e.Ablehnung->OperatorZuruecksetzen, f.zurueck);
        EXPECT_EQ(e.Ablehnung->Markieren, QString::fromUtf8(f.markiert));
    }
}

// Covers rows in which field and value do not pair up, which is decided over both rows together. A
// lone value asks for its field and a lone field for its value, each in its own row. If one row
// has just the field and the other just the value, the message speaks of a mismatch and points to
// the missing half of the first row.
TEST_F(SuchAnweisungTest, UnvollstaendigeZeilen)
{
    const struct {
        std::array<const char*, 3> z1, z2;
        const char* text;
        int zeile;
        TSuchBox box;
    } faelle[] = {
        {{nullptr, "=", ""}, {nullptr, "=", ""}, "Es ist keine vollständige Suchbedingung definiert.", 0, TSuchBox::Wert},
        {{nullptr, "=", ""}, {nullptr, "=", "Meier"}, "Zum Suchwert \"Meier\" ist kein Suchfeld ausgewählt.", 1,
         TSuchBox::Feld},
        {{nullptr, "=", ""}, {"Ort", "=", ""}, "Zum Suchfeld  ORT  ist kein Suchwert eingetragen.", 1, TSuchBox::Wert},
        // Field in row 1, value in row 2: the value box of row 1.
        {{"Ort", "=", ""}, {nullptr, "=", "Berlin"}, "Die Zuordnung von Suchfeld und Suchwert stimmen nicht überein.", 0,
         TSuchBox::Wert},
        {{nullptr, "=", "Berlin"}, {"Ort", "=", ""}, "Die Zuordnung von Suchfeld und Suchwert stimmen nicht überein.", 0,
         TSuchBox::Feld},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        // The rows carry an operator throughout, yet the first case still counts as empty: an
        // operator alone does not make a condition.
        const TSuchErgebnis e = BuildSuchSQL(auftrag(0, {f.z1, f.z2}));
        ASSERT_TRUE(e.Ablehnung);
        EXPECT_EQ(e.Ablehnung->Text, QString::fromUtf8(f.text));
        EXPECT_EQ(e.Ablehnung->Zeile, f.zeile);
        EXPECT_EQ(e.Ablehnung->Box, f.box);
    }
}

TEST(SuchTexte, SplitToList)
{
    // An empty entry survives only at the front, where it stands for "no value"; in the middle or
    // at the end it is dropped. NULL in capitals turns into the same empty entry, while "null"
    // stays a word. Blanks are kept, so "Meier ; Schulz" gives "Meier " and " Schulz".
    const struct {
        const char* text;
        QStringList liste;
    } faelle[] = {
        {"Meier", {QStringLiteral("Meier")}},
        {"Meier;", {QStringLiteral("Meier")}},
        {"Meier;;Schulz", {QStringLiteral("Meier"), QStringLiteral("Schulz")}},
        {";Meier", {QString(), QStringLiteral("Meier")}},
        {"NULL;null", {QString(), QStringLiteral("null")}},
        {"Meier ; Schulz", {QStringLiteral("Meier "), QStringLiteral(" Schulz")}},
        {"a;;;;b;", {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(SplitToList(QString::fromUtf8(f.text)), f.liste);
    }
    // The flag decides whether the bounds of a range are put in order: b-a becomes "a und b" with
    // true and stays "b und a" with false. The inner quotes are part of the result, the outer pair
    // is not. "-5" has nothing before the hyphen and is treated as a plain value.
    EXPECT_EQ(ValuesToText(QStringLiteral("b-a;;c"), true), QStringLiteral("zwischen a und b\" oder \"c"));
    EXPECT_EQ(ValuesToText(QStringLiteral("b-a;-5;"), false), QStringLiteral("zwischen b und a\" oder \"-5"));
    EXPECT_EQ(JaNeinToBoolStr(QStringLiteral("wahr")), QStringLiteral("True"));
    EXPECT_EQ(JaNeinToBoolStr(QStringLiteral("Nein")), QStringLiteral("False"));
    // The word has to match as a whole. A trailing blank already makes it unknown, which the empty
    // result reports, as opposed to "False" for a real no.
    EXPECT_EQ(JaNeinToBoolStr(QStringLiteral("ja ")), QString());
}
