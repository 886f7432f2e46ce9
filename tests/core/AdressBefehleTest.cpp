/*
 * Tests the bulk commands on addresses, which replace one field in many rows or delete a list of
 * rows, and the building of mailto links. The fixture creates the address table in a temporary
 * folder under a fixed clock; a test fills it with adressen, runs a command on the returned
 * numbers and reads a column back with spalte. Both helpers go by nr, so positions in their lists
 * match. The link test needs no table and sets the two globals for the mail template itself.
 */
#include "core/AdressBefehle.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "core/DateCalc.h"
#include "core/Globals.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "core/MailLink.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

class AdressBefehleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        // Fixed because a replacement stamps the current day into AENDDAT, which a test compares
        // with 10.03.2026.
        win::SetFakeNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        ASSERT_TRUE(InitProtokoll());
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        SetFelderDefault(FelderListe);
        db::Query q;
        ASSERT_TRUE(CreateTabelle(q, DBPath, TTabelle::Adressen));
    }
    void TearDown() override { win::SetFakeNow(std::nullopt); }

    // n addresses, the i-th (from 1) with status[i-1] when given.
    QList<int> adressen(int n, const QStringList& status = {})
    {
        auto d = db::Database::ForFolder(DBPath);
        // One transaction around all inserts, so 5000 rows cost a single commit.
        db::Transaction t(d);
        for (int i = 0; i < n; ++i)
            d->ExecSQL(QStringLiteral("INSERT INTO krdaten.db (Nachname, Status) VALUES (:n, :s)"),
                       {{QStringLiteral("n"), QStringLiteral("Name%1").arg(i)},
                        {QStringLiteral("s"), i < status.size() ? QVariant(status[i]) : QVariant()}});
        t.Commit();
        // Reads the whole table back, so a call on a table that already has rows returns their
        // numbers as well.
        QList<int> nr;
        db::Query q;
        q.SetDatabaseName(DBPath);
        q.SQL().Add(QStringLiteral("SELECT nr FROM krdaten.db ORDER BY nr"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            nr << q.FieldByName(QStringLiteral("nr")).AsInteger();
        return nr;
    }

    // The field name is put into the SQL as it stands; an empty field comes back as an empty
    // string.
    QStringList spalte(const QString& feld)
    {
        db::Query q;
        q.SetDatabaseName(DBPath);
        q.SQL().Add(QStringLiteral("SELECT ") + feld + QStringLiteral(" FROM krdaten.db ORDER BY nr"));
        q.Open();
        QStringList werte;
        for (q.First(); !q.Eof(); q.Next())
            werte << q.FieldByName(feld).AsString();
        return werte;
    }

    TestRoots m_roots;
};

} // namespace

TEST_F(AdressBefehleTest, ReplacementCountsWhatWasSetAndWhatIsNew)
{
    const QList<int> nr = adressen(3, {QStringLiteral("Kunde"), QString(), QStringLiteral("alt")});
    const TErsetzenErgebnis e = ErsetzeFeldinhalte(DBPath, nr, QStringLiteral("status"), QStringLiteral("Kunde"), {});
    // The first row already holds "Kunde"; the empty one and "alt" are the two that change.
    EXPECT_EQ(e.Bereits, 1);
    EXPECT_EQ(e.Geaendert, 2);
    EXPECT_EQ(spalte(QStringLiteral("Status")), QStringList(3, QStringLiteral("Kunde")));
    // This is the row that held the value before, and it is stamped all the same.
    EXPECT_EQ(spalte(QStringLiteral("AENDDAT")).first(), QStringLiteral("10.03.2026"));
    const QString text = ErsetzenZusammenfassung(e, 3, QStringLiteral("Status"), QStringLiteral("Kunde"));
    EXPECT_TRUE(text.contains(QStringLiteral("Bei  1 von 3  Adressen war im Datenfeld  STATUS"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bei  2 von 3  Adressen wurde im Datenfeld  STATUS"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Kunde\"  neu gesetzt."))) << text.toStdString();
    // A total of 1 switches the sentence to the singular.
    EXPECT_TRUE(ErsetzenZusammenfassung(e, 1, QStringLiteral("Status"), QString()).contains(u"  Adresse war"));
    // Values with "%" signs stay as typed.
    for (const QString wert : {QStringLiteral("%1"), QStringLiteral("Stra%C3%9Fe %9F"), QStringLiteral("Straße 100%")}) {
        const QString mit = ErsetzenZusammenfassung(e, 3, QStringLiteral("%2 Feld"), wert);
        // Twice, once for the addresses that had the value and once for those that got it. Filling
        // the text with chained arg calls would replace a "%1" inside the value and break this.
        EXPECT_EQ(mit.count(QStringLiteral("\"") + wert + QStringLiteral("\"")), 2) << mit.toStdString();
        EXPECT_TRUE(mit.contains(QStringLiteral("Bei  2 von 3  Adressen wurde im Datenfeld  %2 FELD"))) << mit.toStdString();
    }
}

TEST_F(AdressBefehleTest, ABirthdaySetsItsShadowFieldsAndAnEmptyValueClearsThem)
{
    const QList<int> nr = adressen(2);
    // Typed without leading zeros; the field and GBS must both hold the padded form.
    ErsetzeFeldinhalte(DBPath, nr, QStringLiteral("Geburtstag"), QStringLiteral("1.4.1970"), {});
    EXPECT_EQ(spalte(QStringLiteral("Geburtstag")), QStringList(2, QStringLiteral("01.04.1970")));
    EXPECT_EQ(spalte(QStringLiteral("GBS")), QStringList(2, QStringLiteral("01.04.1970")));
    // GBSi and GBSSi are numbers derived from the date, so a birthday changed without them would
    // leave the row inconsistent.
    EXPECT_EQ(spalte(QStringLiteral("GBSi")).first().toInt(), DayIndex2000(QStringLiteral("01.04.1970")));
    EXPECT_EQ(spalte(QStringLiteral("GBSSi")).first().toInt(), SternzeichenSortIndex(QStringLiteral("01.04.1970")));

    const TErsetzenErgebnis leer = ErsetzeFeldinhalte(DBPath, nr, QStringLiteral("Geburtstag"), QString(), {});
    EXPECT_EQ(leer.Geaendert, 2);
    for (const char* f : {"Geburtstag", "GBS", "GBSi", "GBSSi"})
        EXPECT_EQ(spalte(QLatin1String(f)), QStringList(2, QString())) << f;
}

TEST_F(AdressBefehleTest, AFailureRollsEveryAddressBackAndEscCommitsWhatWasDone)
{
    QList<int> nr = adressen(5);
    QList<int> mitFehler = nr;
    // No row has this number. The first two addresses come before it, so the check for five empty
    // fields shows that their change was undone too.
    mitFehler[2] = 999999; // the third address cannot be written
    EXPECT_ANY_THROW(ErsetzeFeldinhalte(DBPath, mitFehler, QStringLiteral("Ort"), QStringLiteral("Bern"), {}));
    EXPECT_EQ(spalte(QStringLiteral("Ort")), QStringList(5, QString()));

    // adressen returns all 500 rows here, so the five in nr occur twice; the run stops long before
    // it reaches them again.
    const QList<int> viele = adressen(495) + nr;
    // The callback lets the run go on while it returns true: indexes 0 and 1 pass and 2 stops it.
    // Unlike after a failure, the two finished rows stay.
    const TErsetzenErgebnis e = ErsetzeFeldinhalte(DBPath, viele, QStringLiteral("Ort"), QStringLiteral("Bern"),
                                                   [](int i, int) { return i < 2; });
    EXPECT_TRUE(e.Abgebrochen);
    EXPECT_EQ(e.Bearbeitet, 2);
    EXPECT_EQ(spalte(QStringLiteral("Ort")).count(QStringLiteral("Bern")), 2);
}

TEST_F(AdressBefehleTest, RefusesUnknownFieldsAndOneUniqueNumberForSeveral)
{
    const QList<int> nr = adressen(2);
    // Text that is not the name of a known field has to be refused before it can become part of a
    // statement.
    EXPECT_ANY_THROW(ErsetzeFeldinhalte(DBPath, nr, QStringLiteral("Ort = 1 --"), QStringLiteral("x"), {}));
    Optionen.UniqueNumber = true;
    // With UniqueNumber on, the rule needs the field nummer, a value and more than one address;
    // each of the next three lines drops one of these.
    EXPECT_TRUE(EindeutigerWertFuerMehrere(QStringLiteral("nummer"), QStringLiteral("7"), 2));
    EXPECT_FALSE(EindeutigerWertFuerMehrere(QStringLiteral("nummer"), QString(), 2));
    EXPECT_FALSE(EindeutigerWertFuerMehrere(QStringLiteral("nummer"), QStringLiteral("7"), 1));
    EXPECT_FALSE(EindeutigerWertFuerMehrere(QStringLiteral("nummer2"), QStringLiteral("7"), 2));
    // The command enforces the rule itself, whether or not the caller asked first, and writes
    // nothing.
    EXPECT_ANY_THROW(ErsetzeFeldinhalte(DBPath, nr, QStringLiteral("Nummer"), QStringLiteral("7"), {}));
    EXPECT_EQ(spalte(QStringLiteral("Nummer")), QStringList(2, QString()));
}

TEST_F(AdressBefehleTest, DeletingTheListedAddressesRemovesExactlyThose)
{
    const QList<int> nr = adressen(5000);
    QList<int> gefiltert;
    // Takes the indexes 0, 2 to 4998, which is 2500 numbers. The odd ones stay, so the first
    // survivor is nr[1] and the last is the end of the list.
    for (int i = 0; i < nr.size(); i += 2)
        gefiltert << nr[i];
    EXPECT_EQ(LoescheAdressen(DBPath, gefiltert), 2500);
    const QStringList rest = spalte(QStringLiteral("nr"));
    ASSERT_EQ(rest.size(), 2500);
    EXPECT_EQ(rest.first().toInt(), nr[1]);
    EXPECT_EQ(rest.last().toInt(), nr.last());
}

TEST(MailLink, AddressSubjectAndBodyDecodeBackExactly)
{
    const QString adresse = QStringLiteral("Jörg Müller&Co@example.de");
    // Each of ?, # and & would end or split a part of the link if it were left unencoded, and a
    // bare % would be read as the start of an escape.
    const QString betreff = QStringLiteral("Frage? #1 & 100% Ärger");
    const QString text = QStringLiteral("Zeile 1 & mehr\r\nZeile 2: ?#%=ß");
    const QString link = MailToLink(adresse, betreff, text);
    EXPECT_TRUE(link.startsWith(QStringLiteral("mailto:")));
    EXPECT_FALSE(link.contains(QLatin1Char(' ')));
    const QUrl url(link, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    // The path is taken still encoded and decoded once, so a doubly encoded address would not
    // compare equal.
    EXPECT_EQ(QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()), adresse);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), betreff);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), text);
    // Without subject and body there must be no trailing "?".
    EXPECT_EQ(MailToLink(QStringLiteral("a@b.de"), QString()), QStringLiteral("mailto:a@b.de"));

    Listen.EmailtextListe = {QStringLiteral("Hallo"), QStringLiteral("Gruß")};
    Optionen.UseEMailVorlage = false;
    // The list is filled, but the switch alone decides whether it is used.
    EXPECT_TRUE(MailVorlageText().isEmpty());
    Optionen.UseEMailVorlage = true;
    EXPECT_EQ(MailVorlageText(), QStringLiteral("Hallo\r\nGruß"));
}
