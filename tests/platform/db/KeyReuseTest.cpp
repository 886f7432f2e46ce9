// A result closed and opened again keeps its keys while nothing was
// written that it could see: a reopen after any such change, by this
// program or another, shows the table as it is.
#include <QFile>

#include <functional>

#include <sqlite3.h>

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Reuse.h"
#include "platform/db/SqlFunctions.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

class KeyReuseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        AddAddress(QStringLiteral("Meier"), QStringLiteral("Anna"), QStringLiteral("Bonn"));
        // Long enough for the keys to be kept (2^15 rows).
        for (int i = 0; i < 15; ++i)
            Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname, Ort) SELECT Nachname, Ort FROM krdaten.db"));
    }

    int zeilen(const QString& sql)
    {
        db::Query q;
        OpenQuery(q, {sql});
        return q.RecordCount();
    }

    // A second connection, as another program writes the file (with the
    // engine's functions where the table's indexes need them).
    void fremd(const char* sql, bool functions = false)
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dir() + QStringLiteral("/KRDaten.DB")).constData(), &other), SQLITE_OK);
        if (functions)
            db::RegisterSqlFunctions(other);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
};

TEST_F(KeyReuseTest, ReopenSeesEveryWrite)
{
    // The folder's connection stays open between the reopens, as in the program.
    const auto keep = db::Database::ForFolder(dir());
    const QString alle = QStringLiteral("SELECT * FROM krdaten.db");
    const QString sortiert = QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nachname DESC");
    // A short result is kept as well (the start page's views).
    const QString kurz = QStringLiteral("SELECT * FROM krdaten.db WHERE Nr <= 30 OR Nachname = 'Zander' ORDER BY Nr DESC");
    ASSERT_EQ(zeilen(alle), 32768);
    EXPECT_EQ(zeilen(sortiert), 32768);
    EXPECT_EQ(zeilen(alle), 32768);
    EXPECT_EQ(zeilen(kurz), 30);
    EXPECT_EQ(zeilen(kurz), 30);

    Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES ('Zander')"));
    EXPECT_EQ(zeilen(alle), 32769);
    EXPECT_EQ(zeilen(sortiert), 32769);
    EXPECT_EQ(zeilen(kurz), 31);
    {
        db::Query q;
        OpenQuery(q, {sortiert});
        EXPECT_EQ(q.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Zander"));
    }

    fremd("DELETE FROM KRDaten WHERE Nachname = 'Zander' OR rowid <= 10");
    EXPECT_EQ(zeilen(alle), 32758);
    EXPECT_EQ(zeilen(sortiert), 32758);
    EXPECT_EQ(zeilen(kurz), 20);

    // A write that is rolled back still counts as one.
    {
        db::Transaction t(dir());
        Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nr = 20"));
        EXPECT_EQ(zeilen(alle), 32757);
        EXPECT_EQ(zeilen(kurz), 19);
    }
    EXPECT_EQ(zeilen(alle), 32758);
    EXPECT_EQ(zeilen(kurz), 20);
}

TEST_F(KeyReuseTest, AResultThatReadsAnotherTableIsReadAnew)
{
    const auto keep = db::Database::ForFolder(dir());
    CreateAppointments();
    AddAppointment(QStringLiteral("Zahnarzt"), QStringLiteral("01.02.2024"), QStringLiteral("10:00"), QStringLiteral("11:00"));
    const QString sql = QStringLiteral("SELECT * FROM krdaten.db WHERE Nr IN (SELECT Nr FROM mvtermin.db) ORDER BY Nr DESC");
    ASSERT_EQ(zeilen(sql), 1);
    EXPECT_EQ(zeilen(sql), 1);
    // Another program writes the other table: the address table's counters
    // do not move.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir() + QStringLiteral("/MVTermin.DB")).constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO MVTermin (TerminArt) VALUES ('Arzt')", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
    EXPECT_EQ(zeilen(sql), 2);
}

TEST_F(KeyReuseTest, TheOtherDirectionIsNotTheKeptOne)
{
    const auto keep = db::Database::ForFolder(dir());
    Exec(QStringLiteral("UPDATE krdaten.db SET Nachname = 'Zander' WHERE Nr = 7"));
    for (const char* order : {"Nr", "Nr DESC", "Nr", "Nachname", "Nachname DESC", "Nachname"}) {
        db::Query q;
        OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db ORDER BY ") + QLatin1String(order)});
        const bool abwaerts = QLatin1String(order).endsWith(QLatin1String("DESC"));
        const QString erste = q.FieldByName(QStringLiteral("Nr")).AsString();
        if (QLatin1String(order).startsWith(QLatin1String("Nr")))
            EXPECT_EQ(erste, abwaerts ? QStringLiteral("32768") : QStringLiteral("1")) << order;
        else
            EXPECT_EQ(erste, abwaerts ? QStringLiteral("7") : QStringLiteral("1")) << order;
    }
}

// A short result found by scanning the whole table is kept as well (a view
// reopened unchanged); it follows every write the same way.
TEST_F(KeyReuseTest, ShortResultOfAScanSeesEveryWrite)
{
    const auto keep = db::Database::ForFolder(dir());
    Exec(QStringLiteral("UPDATE krdaten.db SET Nachname = 'Zander' WHERE Nr IN (9, 4000, 20000)"));
    // A leading wildcard: no index serves, every row is read.
    const QString selten = QStringLiteral("SELECT * FROM krdaten.db WHERE Nachname LIKE \"_and%\" ORDER BY Nr DESC");
    const auto erste = [&] {
        db::Query q;
        OpenQuery(q, {selten});
        return QString::number(q.RecordCount()) + u':' + q.FieldByName(QStringLiteral("Nr")).AsString();
    };
    ASSERT_EQ(erste(), QStringLiteral("3:20000"));
    EXPECT_EQ(erste(), QStringLiteral("3:20000"));

    Exec(QStringLiteral("UPDATE krdaten.db SET Nachname = 'Sandmann' WHERE Nr = 30000"));
    EXPECT_EQ(erste(), QStringLiteral("4:30000"));
    fremd("UPDATE KRDaten SET Nachname = 'Meier' WHERE Nr = 30000");
    EXPECT_EQ(erste(), QStringLiteral("3:20000"));
    {
        db::Transaction t(dir());
        Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nr = 20000"));
        EXPECT_EQ(erste(), QStringLiteral("2:4000"));
    }
    EXPECT_EQ(erste(), QStringLiteral("3:20000"));
    // The long list kept before is still right after short ones were kept.
    EXPECT_EQ(zeilen(QStringLiteral("SELECT * FROM krdaten.db")), 32768);
}

// The long lists in use stay kept beside older sorts of the list: three
// lists without an order (the list and its print copy, whole and filtered)
// read in turn after three sorts along order indexes are taken again, and
// so are the latest two of those sorts (the list as sorted, the name list).
TEST_F(KeyReuseTest, LongListsInUseStayKeptBesideOlderSorts)
{
    const auto keep = db::Database::ForFolder(dir());
    keep->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"));
    keep->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Vorname"));
    const auto gelesen = [&](const char* bedingung, const char* ordnung) {
        const qint64 vorher = db::DataSet::KeyListsRead();
        zeilen(QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY %2").arg(QLatin1String(bedingung), QLatin1String(ordnung)));
        return db::DataSet::KeyListsRead() > vorher;
    };
    const char* const ohneOrdnung[][2] = {{"Nr <= 31000", "Nr"}, {"Nr <= 30000", "Nr"}, {"Nr >= 2", "Nr DESC"}};
    for (const char* ordnung : {"Nachname", "Nachname DESC", "Vorname"})
        EXPECT_TRUE(gelesen("Nr >= 1", ordnung)) << ordnung;
    for (int runde = 0; runde < 2; ++runde)
        for (const auto& l : ohneOrdnung)
            EXPECT_EQ(gelesen(l[0], l[1]), runde == 0) << l[0] << ' ' << runde;
    EXPECT_FALSE(gelesen("Nr >= 1", "Vorname"));
    EXPECT_FALSE(gelesen("Nr >= 1", "Nachname DESC"));
}

// A result in key order takes the kept keys of the same result in another
// order (the print copy in input order, the list sorted by a name), sorted
// by key, while they hold; a write they cannot outlast has it read anew.
TEST_F(KeyReuseTest, AResultInKeyOrderTakesItsKeysKeptInAnotherOrder)
{
    const auto keep = db::Database::ForFolder(dir());
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Köln', Nachname = 'Zorn' WHERE Nr % 3 = 0"));
    const auto lesen = [&](const char* ordnung, bool& gelesen) {
        const qint64 vorher = db::DataSet::KeyListsRead();
        const QStringList nr = Rows(QStringLiteral("SELECT * FROM krdaten.db WHERE Ort = 'Köln' ORDER BY %1").arg(QLatin1String(ordnung)),
                                    QStringLiteral("Nr"));
        gelesen = db::DataSet::KeyListsRead() > vorher;
        return nr;
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool gelesen;
    } faelle[] = {
        {"nothing written", [] {}, false},
        {"another column", [&] { Exec(QStringLiteral("UPDATE krdaten.db SET Vorname = 'X' WHERE Nr = 9")); }, false},
        {"the place of a row", [&, nr = 9]() mutable { Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Bonn' WHERE Nr = %1").arg(nr += 3)); }, true},
        {"a row added", [&] { Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname, Ort) VALUES ('Aal', 'Köln')")); }, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        bool gelesen = false;
        for (const char* ordnung : {"Nr", "Nr DESC"}) {
            lesen("Nachname DESC", gelesen);
            f.change();
            const QStringList mit = lesen(ordnung, gelesen);
            EXPECT_EQ(gelesen, f.gelesen) << ordnung;
            db::SetReuse(false);
            EXPECT_EQ(mit, lesen(ordnung, gelesen)) << ordnung;
            db::SetReuse(true);
            // Now kept in this order itself.
            lesen(ordnung, gelesen);
            EXPECT_FALSE(gelesen);
        }
    }
}

// Kept keys outlast this program's writes that leave what their statement
// reads as it was (a post of another field, another table); every other
// write has them read anew, and each result is the table's as it is.
TEST_F(KeyReuseTest, KeysOutlastWritesTheResultCannotSee)
{
    const auto keep = db::Database::ForFolder(dir());
    CreateAppointments();
    struct Sicht {
        const char* bedingung;
        const char* ordnung = "Nr DESC";
        const char* rohOrdnung = "Nr DESC"; // the same order in SQLite's terms
    };
    // Short, long, short sorted by a column it reads for nothing else, long
    // read along an order index.
    keep->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"));
    const Sicht sichten[] = {{"Nr <= 30 OR Nachname = 'Zander'"},
                             {"Ort = 'Bonn'"},
                             {"Nr <= 40", "Vorname DESC", "Vorname DESC, Nr"},
                             {"Nr >= 1", "Nachname", "Nachname, Nr"}};
    constexpr int kSichten = int(std::size(sichten));
    const auto lesen = [&](const Sicht& s) {
        const qint64 vorher = db::DataSet::KeyListsRead();
        const QStringList nr = Rows(QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY %2")
                                        .arg(QLatin1String(s.bedingung), QLatin1String(s.ordnung)),
                                    QStringLiteral("Nr"));
        return std::pair{nr, db::DataSet::KeyListsRead() > vorher};
    };
    // The same read by another connection.
    const auto roh = [&](const Sicht& s) {
        QStringList nr;
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(dir() + QStringLiteral("/KRDaten.DB")).constData(), &other), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = QStringLiteral("SELECT Nr FROM KRDaten WHERE %1 ORDER BY %2")
                                   .arg(QLatin1String(s.bedingung), QLatin1String(s.rohOrdnung))
                                   .toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(other, sql.constData(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            nr << QString::number(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(other);
        return nr;
    };
    const auto post = [&](int nr, const char* feld, const char* wert) {
        db::Query q;
        OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db WHERE Nr = %1").arg(nr)});
        q.Edit();
        q.FieldByName(QLatin1String(feld)).SetAsString(QLatin1String(wert));
        q.Post();
    };
    for (const Sicht& s : sichten)
        lesen(s);
    const struct {
        const char* name;
        std::function<void()> change;
        bool gelesen[4]; // each view read anew
    } faelle[] = {
        {"another column updated", [&] { Exec(QStringLiteral("UPDATE krdaten.db SET Vorname = 'X' WHERE Nr = 5")); }, {false, false, true, false}},
        {"a post of another field", [&] { post(24, "Vorname", "Y"); }, {false, false, true, false}},
        {"its columns written with their values",
         [&] { Exec(QStringLiteral("UPDATE krdaten.db SET Nachname = Nachname, Ort = Ort WHERE Nr <= 10")); }, {false, false, false, false}},
        {"another table written",
         [&] { AddAppointment(QStringLiteral("Arzt"), QStringLiteral("01.02.2024"), QStringLiteral("10:00"), QStringLiteral("11:00")); },
         {false, false, false, false}},
        {"a name the first reads", [&] { Exec(QStringLiteral("UPDATE krdaten.db SET Nachname = 'Zander' WHERE Nr = 100")); }, {true, false, false, true}},
        {"a post of a place the second reads", [&] { post(25, "Ort", "Köln"); }, {false, true, false, false}},
        {"a row added", [&] { Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname, Ort) VALUES ('Zander', 'Bonn')")); }, {true, true, true, true}},
        {"a row deleted", [&] { Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nr = 7")); }, {true, true, true, true}},
        {"more rows than are judged one by one",
         [&] { Exec(QStringLiteral("UPDATE krdaten.db SET Vorname = 'Z' WHERE Nr <= 300")); }, {true, true, true, true}},
        {"a name changed and rolled back",
         [&] {
             db::Transaction t(dir());
             Exec(QStringLiteral("UPDATE krdaten.db SET Nachname = 'Zander' WHERE Nr = 200"));
         },
         {true, false, false, true}},
        {"another program", [&] { fremd("UPDATE KRDaten SET Vorname = 'W' WHERE rowid = 9"); }, {true, true, true, true}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        fall.change();
        for (int i = 0; i < kSichten; ++i) {
            SCOPED_TRACE(sichten[i].bedingung);
            const auto [nr, gelesen] = lesen(sichten[i]);
            EXPECT_EQ(nr, roh(sichten[i]));
            EXPECT_EQ(gelesen, fall.gelesen[i]);
        }
    }
}

// A text looked up in a list sorted along an order index takes the order
// from the list's kept keys where nothing was written since they were read
// and every key found is among them; the rows and their order are those of
// the search without indexes whatever changed in between.
TEST_F(KeyReuseTest, ASearchInTheShownSortedListHasTheRowsOfTheTableAsItIs)
{
    const auto keep = db::Database::ForFolder(dir());
    // Names equal in the German order, empty and missing ones; every fourth
    // first name holds the common text, one place the rare one, every
    // fiftieth star sign a range of another index.
    const char* namen[] = {"'Müller'", "'MULLER'", "'Muller'", "NULL",   "''",     "'Straße'",
                           "'STRASSE'", "'Zander'", "'zander'", "'Åberg'", "'Meier'"};
    for (int i = 0; i < 11; ++i)
        Exec(QStringLiteral("UPDATE krdaten.db SET Nachname = %1 WHERE Nr % 11 = %2").arg(QLatin1String(namen[i])).arg(i));
    Exec(QStringLiteral("UPDATE krdaten.db SET Vorname = 'Hermann' WHERE Nr % 4 = 0"));
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Xselten' WHERE Nr = 20000"));
    Exec(QStringLiteral("UPDATE krdaten.db SET GBSi = 165 WHERE Nr % 50 = 0"));
    keep->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"));
    keep->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("GBSi"));
    keep->CreateTextIndex(QStringLiteral("krdaten.db"));

    const QString viele = QStringLiteral("(UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR UPPER(Vorname) LIKE UPPER(:p) "
                                         "ESCAPE '\\' OR UPPER(Ort) LIKE UPPER(:p) ESCAPE '\\'%1)");
    const QString stern = QStringLiteral(" OR (GBSi >= 160 AND GBSi <= 170)");
    const struct {
        const char* name;
        std::function<void()> change; // after the list is read, before the search
        const char* list = "(nr >= 1)";
        bool otherWay = false; // the list sorted in the other direction
    } faelle[] = {
        {"nothing written", [] {}},
        {"a row found moved in the order", [&] { Exec(QStringLiteral("UPDATE krdaten.db SET Nachname = 'Aal' WHERE Nr = 8")); }},
        {"a name changed by a post",
         [&] {
             db::Query q;
             OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db WHERE Nr = 24")});
             q.Edit();
             q.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Aab"));
             q.Post();
         }},
        {"values outside the order changed",
         [&] { Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Bonn', Nachname = Nachname WHERE Nr % 3 = 0")); }},
        {"a row added",
         [&] { Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname, Vorname) VALUES ('Mitte', 'Hermann')")); }},
        {"a row deleted", [&] { Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nr = 12")); }},
        {"another program moved a row", [&] { fremd("UPDATE KRDaten SET Nachname = 'Zz' WHERE rowid = 16", true); }},
        {"the list leaves rows found out", [] {}, "(nr >= 100)"},
        {"the list sorted the other way", [] {}, "(nr >= 1)", true},
    };
    for (const auto& fall : faelle) {
        for (const char* richtung : {"", " DESC"}) {
            // The list as shown: every key read (and kept).
            db::Query liste;
            const bool ab = (*richtung != 0) != fall.otherWay;
            OpenQuery(liste, {QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY Nachname%2")
                                  .arg(QLatin1String(fall.list), ab ? QStringLiteral(" DESC") : QString())});
            ASSERT_GT(liste.RecordCount(), 20000);
            fall.change();
            for (const auto& [p, ranges] : {std::pair{"%rman%", false}, {"%rman%", true}, {"%selte%", false}}) {
                SCOPED_TRACE(std::string(fall.name) + ", " + p + (ranges ? " with ranges" : "") + richtung);
                const QString sql = QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY Nachname%2")
                                        .arg(viele.arg(ranges ? stern : QString()), QLatin1String(richtung));
                const QVariantMap params{{QStringLiteral("p"), QString::fromUtf8(p)}};
                db::SetIndexesUsed(false);
                const QStringList ohne = Rows(sql, QStringLiteral("Nr"), params);
                db::SetIndexesUsed(true);
                EXPECT_EQ(Rows(sql, QStringLiteral("Nr"), params), ohne);
                EXPECT_FALSE(ohne.isEmpty());
            }
        }
    }
}

} // namespace

// With the engine's reuse switched off every open reads anew; the same
// commands give the same results with it on, whatever was written in
// between by this program or another, and whatever parameter values of
// equal worth (1 and 1.0, a null text and an empty one) came before.
TEST_F(KeyReuseTest, ReuseOnGivesWhatAnUncachedReadGives)
{
    const auto keep = db::Database::ForFolder(dir());
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = NULL WHERE Nr <= 40"));
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Köln' WHERE Nr > 40 AND Nr <= 200"));
    const auto bild = [&](const QString& sql, const QVariantMap& params, const QString& filter) {
        db::Query q;
        q.SQL().Add(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.SetParam(it.key(), it.value());
        q.SetDatabaseName(dir());
        if (!filter.isEmpty()) {
            q.SetFilter(filter);
            q.SetFiltered(true);
        }
        q.Open();
        QStringList r{QString::number(q.RecordCount())};
        for (int i = 0; i < 3 && !q.Eof(); ++i, q.Next())
            r << q.FieldByName(QStringLiteral("Nr")).AsString();
        q.Last();
        r << q.FieldByName(QStringLiteral("Nr")).AsString();
        r << QString::number(q.Locate(QStringLiteral("Ort"), QStringLiteral("Köln")));
        r << QString::number(q.RecNo());
        return r.join(u' ');
    };
    const QString sortiert = QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nachname, Ort DESC");
    const QString ort = QStringLiteral("SELECT * FROM krdaten.db WHERE Ort = :o ORDER BY Nr DESC");
    const QString nr = QStringLiteral("SELECT * FROM krdaten.db WHERE Nr <= :n ORDER BY Nachname");
    const struct {
        QString sql;
        QVariantMap params;
        QString filter;
    } befehle[] = {
        {sortiert, {}, {}},
        {sortiert, {}, QStringLiteral("Ort = 'Köln'")},
        {QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nr DESC"), {}, QStringLiteral("Ort = 'Köln'")},
        {ort, {{QStringLiteral("o"), QString()}}, {}},
        {ort, {{QStringLiteral("o"), QStringLiteral("")}}, {}},
        {ort, {{QStringLiteral("o"), QStringLiteral("Köln")}}, {}},
        {nr, {{QStringLiteral("n"), 100}}, {}},
        {nr, {{QStringLiteral("n"), 100.5}}, {}},
        {nr, {{QStringLiteral("n"), 100.0}}, {}},
        {QStringLiteral("SELECT * FROM krdaten.db WHERE Nr <= :n ORDER BY Nr"), {{QStringLiteral("n"), 100}}, {}},
    };
    const std::function<void()> schreiben[] = {
        [] {},
        [&] { Exec(QStringLiteral("INSERT INTO krdaten.db (Nachname, Ort) VALUES ('Aal', 'Köln')")); },
        [&] { Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Köln' WHERE Nr = 7")); },
        [&] {
            db::Query q;
            OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db WHERE Nr = 300")});
            q.Edit();
            q.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Aaa"));
            q.Post();
        },
        [&] { fremd("UPDATE KRDaten SET Ort = NULL WHERE rowid = 50", true); },
        [&] { fremd("DELETE FROM KRDaten WHERE Nachname = 'Aal'", true); },
    };
    for (size_t w = 0; w < std::size(schreiben); ++w) {
        SCOPED_TRACE(w);
        schreiben[w]();
        for (int runde = 0; runde < 2; ++runde)
            for (const auto& b : befehle) {
                SCOPED_TRACE((b.sql + b.filter + (b.params.isEmpty() ? QString() : b.params.first().toString())).toStdString());
                db::SetReuse(true);
                const QString mit = bild(b.sql, b.params, b.filter);
                db::SetReuse(false);
                const QString ohne = bild(b.sql, b.params, b.filter);
                db::SetReuse(true);
                EXPECT_EQ(mit, ohne);
            }
    }
}
