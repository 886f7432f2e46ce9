// Indexes of a table file: kept with every write, looked up before a
// condition is checked row by row, and never a reason for other rows.
#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlTranslator.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

// The address table as the translator sees it, without a file.
struct Tabellen : db::sql::Catalog {
    explicit Tabellen(db::sql::TableInfo i) : info(std::move(i)) {}
    const db::sql::TableInfo& ResolveTable(const QString&) override { return info; }
    db::sql::TableInfo info;
};

db::sql::TableInfo adressTabelle()
{
    db::sql::TableInfo info;
    info.key = info.fileName = QStringLiteral("krdaten.db");
    info.stem = info.table = info.schema = QStringLiteral("KRDaten");
    return info;
}

// The rows of a statement run on the table file by SQLite alone, each as
// its columns joined by '|'.
QString RohesSql(const QString& datei, const char* sql)
{
    sqlite3* db = nullptr;
    QStringList zeilen;
    if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList spalten;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    spalten << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                zeilen << spalten.join(QLatin1Char('|'));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return zeilen.join(QLatin1Char('\n'));
}

class IndexTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        AddAddress(QStringLiteral("Müller"), QStringLiteral("Hans"), QStringLiteral("Berlin"), QStringLiteral("12.05.1980"),
                   QStringLiteral("True"), QStringLiteral("Rückruf"));
        AddAddress(QStringLiteral("Großmann"), QStringLiteral("Anna"), QStringLiteral("Straßburg"),
                   QStringLiteral("16.06.1993"), {}, QStringLiteral("RÜCKRUF"));
        AddAddress(QStringLiteral("GROSSMANN"), QStringLiteral("Otto"), QStringLiteral("München"),
                   QStringLiteral("12.05.2001"), QStringLiteral("False"), QStringLiteral("100% sicher"));
        AddAddress(QStringLiteral("mueller"), {}, QStringLiteral("Köln"));
        Exec(QStringLiteral("UPDATE krdaten.db SET GBSi = 132 WHERE Nr IN (1, 3)"));
        Exec(QStringLiteral("UPDATE krdaten.db SET GBSi = 167 WHERE Nr = 2"));
        m_db = db::Database::ForFolder(dir());
    }
    void TearDown() override { db::SetIndexesUsed(true); }

    void Indizes()
    {
        m_db->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("GBSi"));
        m_db->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("Geburtstag"));
        m_db->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"), true);
        m_db->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("GBS"), true);
        m_db->CreateTextIndex(QStringLiteral("krdaten.db"));
    }

    // The rows of the statement, checked unindexed and indexed.
    QStringList Beide(const QString& sql, const QVariantMap& params = {})
    {
        db::SetIndexesUsed(false);
        const QStringList ohne = Rows(sql, QStringLiteral("Nr"), params);
        db::SetIndexesUsed(true);
        const QStringList mit = Rows(sql, QStringLiteral("Nr"), params);
        EXPECT_EQ(ohne, mit) << sql.toStdString();
        return mit;
    }

    // The rows through a case-insensitive dataset filter, both ways.
    QStringList Gefiltert(const QString& filter)
    {
        QStringList result[2];
        for (int mit = 0; mit < 2; ++mit) {
            db::SetIndexesUsed(mit == 1);
            db::Query q;
            OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nr")});
            q.SetFilterOptions({true, false});
            q.SetFilter(filter);
            q.SetFiltered(true);
            for (q.First(); !q.Eof(); q.Next())
                result[mit] << q.FieldByName(QStringLiteral("Nr")).AsString();
        }
        db::SetIndexesUsed(true);
        EXPECT_EQ(result[0], result[1]) << filter.toStdString();
        return result[1];
    }

    std::shared_ptr<db::Database> m_db;
};

TEST_F(IndexTest, IndexesAreKeptInTheFileOnceEach)
{
    EXPECT_FALSE(m_db->HasIndex(QStringLiteral("krdaten.db"), QStringLiteral("GBSi")));
    EXPECT_FALSE(m_db->HasTextIndex(QStringLiteral("KRDATEN.DB")));
    Indizes();
    Indizes(); // nothing happens the second time
    EXPECT_TRUE(m_db->HasIndex(QStringLiteral("krdaten.db"), QStringLiteral("gbsi")));
    EXPECT_TRUE(m_db->HasIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"), true));
    EXPECT_FALSE(m_db->HasIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname")));
    EXPECT_TRUE(m_db->HasTextIndex(QStringLiteral("KRDATEN.DB")));
    // All of them from one read, alike.
    const db::Database::IndexSet alle = m_db->Indexes(QStringLiteral("KRDATEN.DB"));
    EXPECT_TRUE(alle.Has(QStringLiteral("GBSI")));
    EXPECT_TRUE(alle.Has(QStringLiteral("nachname"), true));
    EXPECT_FALSE(alle.Has(QStringLiteral("Nachname")));
    EXPECT_TRUE(alle.text);
    EXPECT_THROW(m_db->Indexes(QStringLiteral("gibtsnicht.db")), db::DbError);
    EXPECT_THROW(m_db->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("Gibtsnicht")), db::DbError);
    // The text index is no table of the folder's: the table still opens by its name.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nr"), QStringLiteral("Nachname")).size(), 4);
}

TEST_F(IndexTest, StatementsFindTheSameRowsThroughTheIndexes)
{
    Indizes();
    const struct {
        const char* sql;
        QVariantMap params;
        QStringList rows;
    } faelle[] = {
        {"UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR Bemerk LIKE :p ESCAPE '\\' OR UPPER(Ort) LIKE UPPER(:p) ESCAPE '\\'",
         {{"p", "%ssm%"}}, {"2", "3"}},
        {"UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR Bemerk LIKE :p ESCAPE '\\'", {{"p", "%rück%"}}, {}},
        {"UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR Bemerk LIKE :p ESCAPE '\\'", {{"p", "%Rück%"}}, {"1"}},
        {"UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR Bemerk LIKE :p ESCAPE '\\'", {{"p", "%RÜCK%"}}, {"2"}},
        {"UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR Bemerk LIKE :p ESCAPE '\\'", {{"p", "%0\\% s%"}}, {"3"}},
        {"UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR (GBSi >= 130 AND GBSi <= 170)", {{"p", "%groß%"}}, {"1", "2", "3"}},
        {"UPPER(Ort) LIKE UPPER(:p) ESCAPE '\\' OR UPPER(GBS) LIKE UPPER(:q) ESCAPE '\\'",
         {{"p", "%strass%"}, {"q", "%12.05.%"}}, {"1", "2", "3"}},
        {"UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\'", {{"p", "mü%"}}, {"1"}},
        {"UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\'", {{"p", "gros%"}}, {"2", "3"}},
        {"UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\'", {{"p", "%ll%"}}, {"1", "4"}}, // too short to look up
        {"Geburtstag >= '01.01.1990' AND Geburtstag <= '31.12.1999'", {}, {"2"}},
        {"GBSi BETWEEN 130 AND 170", {}, {"1", "2", "3"}},
        // Case-sensitive LIKE (the overview's day lists) through the upper-case index.
        {"GBS LIKE '12.05.%' OR GBS LIKE '16.06.%' AND GBSi >= 0", {}, {"1", "2", "3"}},
        {"Nachname LIKE 'Gro%'", {}, {"2"}},
        {"Nachname LIKE 'GROSS%'", {}, {"3"}},
        {"Nachname LIKE 'mü%' OR Nachname LIKE 'mue%'", {}, {"4"}},
        {"Nachname LIKE :p ESCAPE '\\'", {{"p", "Gro\\%"}}, {}},
    };
    for (const auto& f : faelle) {
        const QString sql = QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY Nr").arg(QString::fromUtf8(f.sql));
        EXPECT_EQ(Beide(sql, f.params), f.rows) << f.sql;
    }
    // A row that both the text lookup and the range find comes once, sorted by a text too.
    const QString beide = QStringLiteral("SELECT * FROM krdaten.db WHERE UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' "
                                         "OR (GBSi >= 130 AND GBSi <= 170) ORDER BY ");
    for (const char* order : {"Nachname DESC", "Ort", "Nr DESC"})
        EXPECT_EQ(Beide(beide + QLatin1String(order), {{QStringLiteral("p"), QStringLiteral("%groß%")}}).size(), 3) << order;
    // A dataset filter on top holds in both parts.
    QStringList gefiltert[2];
    for (int mit = 0; mit < 2; ++mit) {
        db::SetIndexesUsed(mit == 1);
        db::Query q;
        q.SetDatabaseName(dir());
        q.SQL().Add(beide + QStringLiteral("Nachname"));
        q.SetParam(QStringLiteral("p"), QStringLiteral("%groß%"));
        q.SetFilterOptions({true, false});
        q.SetFilter(QStringLiteral("Ort = 'M*' OR Ort = 'Berlin'"));
        q.SetFiltered(true);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            gefiltert[mit] << q.FieldByName(QStringLiteral("Nr")).AsString();
    }
    db::SetIndexesUsed(true);
    EXPECT_EQ(gefiltert[1], gefiltert[0]);
    EXPECT_EQ(gefiltert[1].size(), 2);
    // The first statements do go through the text index and the upper-case index.
    db::sql::TableInfo info = adressTabelle();
    for (const char* n : {"Nr", "Nachname", "Bemerk", "GBS"})
        info.columns.push_back({QLatin1String(n), db::FieldType::String, 20, QStringLiteral("CHAR(20)"), false});
    info.upperIndexed = {QStringLiteral("nachname")};
    info.indexed = {QStringLiteral("gbs")};
    info.textIndex = db::sql::TextIndexName(info.table);
    info.textColumns = {QStringLiteral("nachname"), QStringLiteral("bemerk")};
    Tabellen katalog(info);
    const auto plan = [&](const char* where, const QString& p) {
        return db::sql::Translate(QStringLiteral("SELECT * FROM krdaten.db WHERE ") + QLatin1String(where), katalog,
                                  {{QStringLiteral("p"), p}})
            .select.where;
    };
    EXPECT_TRUE(plan("UPPER(Nachname) LIKE UPPER(:p) OR Bemerk LIKE :p", QStringLiteral("%Müll%")).contains(
        QStringLiteral("MATCH '(\"MÜLL\")'")));
    // Its keys come with the text index as the outer loop, the range's rows added.
    const QString keys = db::sql::Translate(QStringLiteral("SELECT * FROM krdaten.db WHERE UPPER(Nachname) LIKE UPPER(:p) "
                                                           "OR (GBS >= '5' AND GBS <= '7')"),
                                            katalog, {{QStringLiteral("p"), QStringLiteral("%Müll%")}})
                             .select.KeysSql({});
    EXPECT_TRUE(keys.contains(QStringLiteral(" CROSS JOIN ")) && keys.contains(QStringLiteral(" UNION ALL "))) << keys.toStdString();
    EXPECT_TRUE(plan("UPPER(Nachname) LIKE UPPER(:p)", QStringLiteral("mü%")).contains(QStringLiteral("mvupper(")));
    EXPECT_TRUE(plan("Nachname LIKE :p", QStringLiteral("Mü%")).contains(QStringLiteral("mvupper(")));
    // Beginnings go to their column's index, not to the text index; a
    // column range in an AND is preferred to a text lookup.
    EXPECT_FALSE(plan("Nachname LIKE :p OR Nachname LIKE 'Mei%'", QStringLiteral("Mü%")).contains(QStringLiteral("MATCH")));
    EXPECT_FALSE(plan("GBS >= '5' AND Bemerk LIKE :p", QStringLiteral("%Rückruf%")).contains(QStringLiteral("MATCH")));
    EXPECT_TRUE(plan("Nachname >= 'A' AND Bemerk LIKE :p", QStringLiteral("%Rückruf%")).contains(QStringLiteral("MATCH")));
    EXPECT_FALSE(plan("UPPER(Nachname) LIKE UPPER(:p) OR Nr = 1", QStringLiteral("%Müller%")).contains(
        QStringLiteral("MATCH")));
}

// A search over many columns checks first the column where the text index
// found the row; where that column does not hold the whole pattern (runs
// spread over columns, a case-sensitive memo), every column is checked.
TEST_F(IndexTest, SearchesOverManyColumnsCheckEveryColumnWhereTheFirstFoundFails)
{
    Indizes();
    AddAddress(QStringLiteral("Abcxy"), QStringLiteral("abc-def"), QStringLiteral("Def")); // 5: Vorname holds it
    AddAddress(QStringLiteral("Abc"), QStringLiteral("Def"));                              // 6: no column does
    AddAddress(QStringLiteral("Xabcq"), {}, QStringLiteral("Uabcvdefw"));                  // 7: Ort holds it
    AddAddress(QStringLiteral("abc"), {}, {}, {}, {}, QStringLiteral("ABC def"));           // 8: memo, case differs
    const QString viele = QStringLiteral("UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR UPPER(Vorname) LIKE UPPER(:p) "
                                         "ESCAPE '\\' OR UPPER(Ort) LIKE UPPER(:p) ESCAPE '\\' OR Bemerk LIKE :p ESCAPE '\\'");
    const struct {
        QString where;
        const char* p;
        QStringList rows;
    } faelle[] = {
        {viele, "%abc%def%", {"5", "7"}},
        {viele, "%ABC d%", {"8"}},
        {viele, "%abc%", {"5", "6", "7", "8"}},
        {QStringLiteral("(%1) AND Nr > 5").arg(viele), "%abc%def%", {"7"}},
        // NULL in a column leaves the OR unknown, and NOT of it too.
        {QStringLiteral("NOT (%1) AND Nr > 0").arg(viele), "%abc%def%", {"1", "2", "3"}},
    };
    for (const auto& f : faelle) {
        const QString sql = QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY Nr").arg(f.where);
        EXPECT_EQ(Beide(sql, {{QStringLiteral("p"), QString::fromUtf8(f.p)}}), f.rows) << f.p;
    }
    // After a change the next search checks what the table holds now.
    Exec(QStringLiteral("UPDATE krdaten.db SET Vorname = 'abc' WHERE Nr = 5"));
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'abcdef' WHERE Nr = 6"));
    EXPECT_EQ(Beide(QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY Nr").arg(viele),
                    {{QStringLiteral("p"), QStringLiteral("%abc%def%")}}),
              QStringList({QStringLiteral("6"), QStringLiteral("7")}));
    // The search does read the hints of its lookup.
    db::sql::TableInfo info = adressTabelle();
    for (const char* n : {"Nr", "Nachname", "Vorname"})
        info.columns.push_back({QLatin1String(n), db::FieldType::String, 20, QStringLiteral("CHAR(20)"), false});
    info.textIndex = db::sql::TextIndexName(info.table);
    info.textColumns = {QStringLiteral("nachname"), QStringLiteral("vorname")};
    Tabellen katalog(info);
    const QString where = db::sql::Translate(QStringLiteral("SELECT * FROM krdaten.db WHERE UPPER(Nachname) LIKE UPPER(:p) "
                                                            "OR UPPER(Vorname) LIKE UPPER(:p)"),
                                             katalog, {{QStringLiteral("p"), QStringLiteral("%abc%")}})
                              .select.where;
    EXPECT_TRUE(where.contains(QStringLiteral("mv_textcol(")) && where.contains(QStringLiteral("mv_texthint("))) << where.toStdString();
}

// Where the lookup is the one phrase of a search in upper case, a row
// it found in one of the searched columns is taken without its row being
// read; a row found only in another column (the case-sensitive memo) is
// still checked. Either way the rows are those of the condition.
TEST_F(IndexTest, RowsTheLookupProvesAreTheRowsOfTheCondition)
{
    Indizes();
    m_db->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"));
    AddAddress(QStringLiteral("Xabcq"));                                        // 5
    AddAddress(QStringLiteral("Nurmemo"), {}, {}, {}, {}, QStringLiteral("xabcx")); // 6
    AddAddress(QStringLiteral("Qq"), {}, {}, {}, {}, QStringLiteral("ABCD"));       // 7: other case, memo only
    AddAddress(QStringLiteral("grossmann"), QStringLiteral("Abc"));                 // 8: ties GROSSMANN in the order
    const QString viele = QStringLiteral("(UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR UPPER(Vorname) LIKE UPPER(:p) "
                                         "ESCAPE '\\' OR UPPER(Ort) LIKE UPPER(:p) ESCAPE '\\' OR Bemerk LIKE :p ESCAPE '\\'%1)");
    const QString stern = QStringLiteral(" OR (GBSi >= 160 AND GBSi <= 170)");
    const struct {
        const char* p;
        bool mitStern;
        QStringList rows; // by Nr
    } faelle[] = {
        {"%abc%", false, {"5", "6", "8"}},
        {"%abc%", true, {"2", "5", "6", "8"}},
        {"%ssmann%", false, {"2", "3", "8"}},
        {"%rückruf%", false, {}},         // found in the memo only, where the case differs
        {"%rückruf%", true, {"2"}},
        {"%100\\%%", false, {"3"}},       // an escaped wildcard in the memo
        {"%ün_he%", false, {"3"}},         // "_" is no literal: every row is checked
        {"%xyz%", true, {"2"}},            // the lookup finds nothing
    };
    for (const auto& f : faelle) {
        const QString bedingung = viele.arg(f.mitStern ? stern : QString());
        const QVariantMap p{{QStringLiteral("p"), QString::fromUtf8(f.p)}};
        EXPECT_EQ(Beide(QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY Nr").arg(bedingung), p), f.rows) << f.p;
        // Sorted by a column with an order index, in either direction:
        // the keys found, ordered along the index (Beide compares the order).
        for (const char* richtung : {"", " DESC"}) {
            QStringList sortiert = Beide(
                QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY Nachname%2").arg(bedingung, QLatin1String(richtung)), p);
            sortiert.sort();
            EXPECT_EQ(sortiert, f.rows) << f.p << richtung;
        }
    }
}

// A text looked up and sorted along an order index, with the keys in the
// background: where enough of the first keys of the index meet the
// condition they are the first rows, and the rest follows in the order of
// the list read whole (names equal in the order and without a value tie
// across the keys); a text in few rows is read whole at once.
TEST_F(IndexTest, LookupsSortedAlongAnIndexShowTheirFirstRowsBeforeTheRest)
{
    Indizes();
    m_db->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"));
    const char* namen[] = {"Müller", "MULLER", "Zander", "", "Åberg", "zander", "Straße", "STRASSE", "Muller"};
    {
        db::Transaction tx(dir());
        for (int i = 0; i < 3000; ++i)
            AddAddress(QString::fromUtf8(namen[i * 7 % 9]), i % 4 == 0 ? QStringLiteral("Hermann") : QStringLiteral("Jo"),
                       i == 2500 ? QStringLiteral("Xselten") : QString());
        tx.Commit();
    }
    Exec(QStringLiteral("UPDATE krdaten.db SET GBSi = 165 WHERE Nr % 50 = 0"));
    const QString viele = QStringLiteral("(UPPER(Nachname) LIKE UPPER(:p) ESCAPE '\\' OR UPPER(Vorname) LIKE UPPER(:p) "
                                         "ESCAPE '\\' OR UPPER(Ort) LIKE UPPER(:p) ESCAPE '\\' OR Bemerk LIKE :p ESCAPE '\\'%1)");
    const QString stern = QStringLiteral(" OR (GBSi >= 160 AND GBSi <= 170)");
    const auto nr = [](db::DataSet& q) { return q.FieldByName(QStringLiteral("Nr")).AsString(); };
    // Whether the first rows come before the rest, ascending and descending.
    const struct {
        const char* p;
        bool mitStern;
        bool kopf[2];
    } faelle[] = {
        {"%rman%", false, {true, true}},   // a quarter of the rows
        {"%rman%", true, {true, true}},    // and ranges of another index
        {"%ande%", false, {false, true}},  // the rows of the highest names: none among the lowest
        {"%muller%", false, {false, false}}, // names equal in the order, none at either end
        {"%selte%", false, {false, false}}, // one row
        {"%selte%", true, {false, false}},
    };
    for (const auto& f : faelle) {
        for (const bool ab : {false, true}) {
            const char* richtung = ab ? " DESC" : "";
            SCOPED_TRACE(std::string(f.p) + richtung + (f.mitStern ? " with ranges" : ""));
            const QStringList sql{QStringLiteral("SELECT * FROM krdaten.db WHERE %1 ORDER BY Nachname%2")
                                      .arg(viele.arg(f.mitStern ? stern : QString()), QLatin1String(richtung))};
            const QVariantMap p{{QStringLiteral("p"), QString::fromUtf8(f.p)}};
            db::SetIndexesUsed(false);
            QStringList ganz;
            {
                db::Query q;
                q.SetDatabaseName(dir());
                q.SQL().SetLines(sql);
                q.SetParam(QStringLiteral("p"), p.value(QStringLiteral("p")));
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    ganz << nr(q);
            }
            db::SetIndexesUsed(true);
            db::Query q;
            q.SetKeysInBackground(true);
            q.SetDatabaseName(dir());
            q.SQL().SetLines(sql);
            q.SetParam(QStringLiteral("p"), p.value(QStringLiteral("p")));
            q.Open();
            EXPECT_EQ(q.KeysComplete(), !f.kopf[ab]);
            QStringList kopf;
            const int bekannt = q.RowCount();
            for (q.First(); kopf.size() < bekannt; q.Next())
                kopf << nr(q);
            if (f.kopf[ab])
                EXPECT_GE(kopf.size(), 64);
            EXPECT_EQ(kopf, ganz.mid(0, kopf.size()));
            QCoreApplication::processEvents();
            EXPECT_TRUE(q.KeysComplete());
            QStringList alle;
            for (q.First(); !q.Eof(); q.Next())
                alle << nr(q);
            EXPECT_EQ(alle, ganz);
        }
    }
}

TEST_F(IndexTest, FiltersFindTheSameRowsThroughTheIndexes)
{
    Indizes();
    m_db->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("Vorname"), true);
    const struct {
        const char* filter;
        QStringList rows;
    } faelle[] = {
        {"(Nachname = 'mü*')", {"1"}},
        {"(Nachname = 'MUE*')", {"4"}},
        {"(Nachname = 'groß*')", {"2", "3"}},
        {"(Nachname = 'grossmann')", {"2", "3"}},
        {"(Nachname = 'Gro*mann')", {"2", "3"}},
        {"(GBS = '12.05.*') OR (GBS = '12.5.*')", {"1", "3"}},
        {"(Geburtstag >= '16.06.1980') AND (Geburtstag <= '15.06.1994')", {"2"}},
        {"(GBSi >= '130') AND (GBSi <= '170')", {"1", "2", "3"}},
        {"(Nachname = 'm*') AND (Kunde = 'True')", {"1"}},
        {"NOT (Nachname = 'm*')", {"2", "3"}},
        {"(Nachname = 'm*') OR (Kunde = 'False')", {"1", "3", "4"}},
        // Prefixes the upper-case index answers alone, and near them ones it
        // only narrows (a "*" inside, a literal % or _, ÿ, a missing value).
        {"(Nachname = 'Großm*')", {"2", "3"}},
        {"(Nachname = 'GROSSM**')", {"2", "3"}},
        {"(Nachname = 'Mül*') OR (Nachname = 'mue*')", {"1", "4"}},
        {"(Nachname = 'M*n')", {}},
        {"(Nachname = 'M_*')", {}},
        {"(Nachname = 'Mü%*')", {}},
        {"(Nachname = 'ÿ*')", {}},
        {"(Nachname = 'Müller') AND (GBSi >= '130')", {"1"}},
        {"(Vorname = 'o*') OR (Vorname = 'ann*')", {"2", "3"}},
        {"NOT (Vorname = 'o*')", {"1", "2", "4"}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Gefiltert(QString::fromUtf8(f.filter)), f.rows) << f.filter;
}

TEST_F(IndexTest, TextIndexFollowsEveryWriteAndNewColumns)
{
    Indizes();
    const QString suche = QStringLiteral("SELECT * FROM krdaten.db WHERE UPPER(Ort) LIKE UPPER(:p) ORDER BY Nr");
    const auto orte = [&](const char* text) { return Beide(suche, {{QStringLiteral("p"), QString::fromUtf8(text)}}); };
    const int neu = AddAddress(QStringLiteral("Neu"), {}, QStringLiteral("Düsseldorf"));
    EXPECT_EQ(orte("%sseld%"), QStringList{QString::number(neu)});
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Würzburg' WHERE Nr = %1").arg(neu));
    EXPECT_EQ(orte("%sseld%"), QStringList{});
    EXPECT_EQ(orte("%ürzb%"), QStringList{QString::number(neu)});
    Exec(QStringLiteral("UPDATE krdaten.db SET Kunde = TRUE")); // no text column: the index is left alone
    Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nr = %1").arg(neu));
    EXPECT_EQ(orte("%ürzb%"), QStringList{});
    // A text column added later is searched row by row until the index is built anew.
    Exec(QStringLiteral("ALTER TABLE \"KRDaten.DB\" Add Firma CHARACTER(20)"));
    Exec(QStringLiteral("UPDATE krdaten.db SET Firma = 'Strauß AG' WHERE Nr = 4"));
    const QString firma = QStringLiteral("SELECT * FROM krdaten.db WHERE UPPER(Firma) LIKE UPPER(:p) OR UPPER(Ort) LIKE UPPER(:p) ORDER BY Nr");
    EXPECT_EQ(Beide(firma, {{QStringLiteral("p"), QStringLiteral("%strauss%")}}), QStringList{"4"});
    int schritte = 0;
    m_db->CreateTextIndex(QStringLiteral("krdaten.db"), [&](qint64 done, qint64 total) {
        ++schritte;
        EXPECT_EQ(total, 4);
        EXPECT_LE(done, total);
    });
    EXPECT_GE(schritte, 1);
    EXPECT_EQ(Beide(firma, {{QStringLiteral("p"), QStringLiteral("%strauss%")}}), QStringList{"4"});
    EXPECT_EQ(Beide(firma, {{QStringLiteral("p"), QStringLiteral("%stra%")}}), (QStringList{"2", "4"}));
}

TEST_F(IndexTest, BulkWritingIndexesTheNewRowsAtTheCommitAndRollsBackWhole)
{
    Indizes();
    const QString suche = QStringLiteral("SELECT * FROM krdaten.db WHERE UPPER(Ort) LIKE UPPER(:p) ORDER BY Nr");
    const auto orte = [&](const char* text) { return Beide(suche, {{QStringLiteral("p"), QString::fromUtf8(text)}}); };
    {
        db::Transaction tx(m_db);
        m_db->BulkWrite(QStringLiteral("KRDaten.db"));
        const int neu = AddAddress(QStringLiteral("Neu"), {}, QStringLiteral("Düsseldorf"));
        const int zweiter = AddAddress(QStringLiteral("Zweiter"), {}, QStringLiteral("Essen"));
        // A new row changed in the same batch is indexed with its last values,
        // an old row changed meanwhile at once.
        Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Würzburg' WHERE Nr = %1").arg(neu));
        Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Bamberg' WHERE Nr = 4"));
        Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nr = %1").arg(zweiter));
        tx.Commit();
        EXPECT_EQ(orte("%ürzb%"), QStringList{QString::number(neu)});
        EXPECT_EQ(orte("%sseld%"), QStringList{});
        EXPECT_EQ(orte("%ssen%"), QStringList{});
        EXPECT_EQ(orte("%amber%"), QStringList{"4"});
        EXPECT_EQ(orte("%öln%"), QStringList{});
    }
    {
        db::Transaction tx(m_db);
        m_db->BulkWrite(QStringLiteral("KRDaten.db"));
        AddAddress(QStringLiteral("Weg"), {}, QStringLiteral("Zwickau"));
    } // rolled back
    // The triggers are as before: a row added on its own is indexed at once.
    const int danach = AddAddress(QStringLiteral("Danach"), {}, QStringLiteral("Zwickau"));
    EXPECT_EQ(orte("%wick%"), QStringList{QString::number(danach)});
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Gera' WHERE Nr = %1").arg(danach));
    EXPECT_EQ(orte("%wick%"), QStringList{});
    EXPECT_THROW(m_db->BulkWrite(QStringLiteral("KRDaten.db")), db::DbError); // only inside a transaction
}

TEST_F(IndexTest, SortedListsReadAlongAnOrderIndexInTheSameOrder)
{
    // Names equal in the German order (case, umlaut, accent) spread over the
    // keys, so that ties are decided by the key in both directions.
    // First names and places equal in that order too, for an index over several columns.
    const char* vornamen[] = {"Jörg", "", "jorg", "Anna", "JÖRG", "anna"};
    int i = 0;
    for (const char* name : {"müller", "Zander", "Muller", "ärger", "", "MÜLLER", "Arger", "Åberg", "zander", "Ärger",
                             "Mueller", "", "Straße", "STRASSE", "Strasse"}) {
        AddAddress(QString::fromUtf8(name), QString::fromUtf8(vornamen[i % 6]), i % 4 ? QStringLiteral("Köln") : QString());
        ++i;
    }
    Exec(QStringLiteral("UPDATE krdaten.db SET GBSi = 132 WHERE Nr > 12"));
    m_db->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"));
    m_db->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname+Vorname+Ort"));
    EXPECT_TRUE(m_db->HasOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("nachname+vorname+ort")));
    m_db->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("GBSi"));
    EXPECT_TRUE(m_db->HasOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("nachname")));
    // Written after the index was made: kept by it.
    Exec(QStringLiteral("UPDATE krdaten.db SET Nachname = 'Muller' WHERE Nr = 2"));
    Exec(QStringLiteral("DELETE FROM krdaten.db WHERE Nr = 7"));
    AddAddress(QStringLiteral("MULLER"));
    // The same with the keys in the background: a descending order takes
    // its first keys from the runs of the highest values.
    const auto imHintergrund = [&](const QString& sql) {
        db::Query q;
        q.SetKeysInBackground(true);
        OpenQuery(q, {sql});
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("Nr")).AsString();
        return r;
    };
    for (const char* order : {"Nachname", "Nachname DESC", "GBSi", "GBSi DESC", "4 DESC", "Vorname DESC", "Nr DESC",
                              "Nachname, Vorname, Ort", "Nachname DESC, Vorname DESC, Ort DESC", "Nachname, Vorname DESC, Ort"}) {
        const QString alle = QStringLiteral("SELECT Nr, Vorname, Ort, Nachname, GBSi FROM krdaten.db ORDER BY ") + QLatin1String(order);
        const QStringList rows = Beide(alle);
        EXPECT_EQ(rows.size(), 19) << order;
        EXPECT_EQ(imHintergrund(alle), rows) << order;
        // The address list's condition on the row key is checked on the way.
        const QString teil = QStringLiteral("SELECT * FROM krdaten.db WHERE (nr >= 3) AND NOT (nr IN (5, 9)) ORDER BY ") + QLatin1String(order);
        EXPECT_EQ(Beide(teil).size(), 15) << order;
        EXPECT_EQ(imHintergrund(teil), Beide(teil)) << order;
        EXPECT_EQ(Beide(QStringLiteral("SELECT * FROM krdaten.db WHERE nr > 4 AND 18 >= nr ORDER BY ") + QLatin1String(order)).size(),
                  13) << order;
    }
    EXPECT_EQ(Beide(QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nachname DESC")).mid(0, 3),
              (QStringList{"6", "13", "17"}));

    // Only a whole table sorted by one column goes along the index.
    db::sql::TableInfo info = adressTabelle();
    info.columns.push_back({QStringLiteral("Nr"), db::FieldType::AutoInc, 0, QStringLiteral("Autoinc"), true});
    for (const char* n : {"Nachname", "Vorname"})
        info.columns.push_back({QLatin1String(n), db::FieldType::String, 20, QStringLiteral("CHAR(20)"), false});
    info.columns.push_back({QStringLiteral("GBSi"), db::FieldType::Integer, 0, QStringLiteral("INTEGER"), false});
    info.columns.push_back({QStringLiteral("Ort"), db::FieldType::String, 20, QStringLiteral("CHAR(20)"), false});
    info.orderIndexed = {QStringLiteral("nachname"), QStringLiteral("nachname+vorname+ort")};
    info.indexed = {QStringLiteral("vorname"), QStringLiteral("gbsi")};
    Tabellen katalog(info);
    const struct {
        const char* sql;
        bool walk;
    } faelle[] = {
        {"SELECT * FROM krdaten.db ORDER BY Nachname", true},
        {"SELECT Nr, Nachname AS N FROM krdaten.db ORDER BY 2 DESC", true},
        {"SELECT * FROM krdaten.db ORDER BY GBSi DESC", true},
        {"SELECT * FROM krdaten.db ORDER BY Vorname", false}, // its index is not in the German order
        {"SELECT * FROM krdaten.db ORDER BY Nachname, Vorname", false},
        {"SELECT * FROM krdaten.db WHERE (nr >= 1) ORDER BY nachname, vorname, ort", true},
        {"SELECT * FROM krdaten.db ORDER BY Nachname DESC, Vorname DESC, Ort DESC", true},
        {"SELECT * FROM krdaten.db ORDER BY Nachname, Vorname DESC, Ort", false}, // one direction only
        {"SELECT * FROM krdaten.db ORDER BY Vorname, Nachname, Ort", false},
        {"SELECT * FROM krdaten.db WHERE GBSi > 3 ORDER BY Nachname", false},
        {"SELECT * FROM krdaten.db WHERE (nr >= 1) ORDER BY Nachname", true},
        {"SELECT * FROM krdaten.db WHERE nr >= 1 AND Vorname = 'x' ORDER BY Nachname", false},
        {"SELECT * FROM krdaten.db ORDER BY UPPER(Nachname)", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(!db::sql::Translate(QLatin1String(f.sql), katalog, {}).select.IndexOrderSql().isEmpty(), f.walk) << f.sql;
}

TEST_F(IndexTest, AListOpenedWithoutTheIndexesIsReadAgainAfterTheSwitchTurned)
{
    // A list opened with the switch in one position and read again (a
    // filter taken off, a refresh) with it in the other reads as it was
    // translated: its FROM says NOT INDEXED when it was opened without the
    // indexes, and no statement of it may then name one.
    m_db->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"));
    for (const char* order : {"Nachname", "Nachname DESC"}) {
        const QStringList expected = Beide(QStringLiteral("SELECT Nr FROM krdaten.db ORDER BY ") + QLatin1String(order));
        for (const bool firstOpen : {false, true}) {
            SCOPED_TRACE(std::string(order) + (firstOpen ? ", opened with the indexes" : ", opened without them"));
            db::SetIndexesUsed(firstOpen);
            db::Query q;
            q.SetKeysInBackground(true);
            OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db WHERE (nr >= 1) ORDER BY ") + QLatin1String(order)});
            q.SetFilter(QStringLiteral("Ort = 'Köln'"));
            q.SetFiltered(true);
            db::SetIndexesUsed(!firstOpen);
            QStringList rows;
            ASSERT_NO_THROW(q.SetFiltered(false));
            for (q.First(); !q.Eof(); q.Next())
                rows << q.FieldByName(QStringLiteral("Nr")).AsString();
            EXPECT_EQ(rows, expected);
            ASSERT_NO_THROW(q.Refresh());
            EXPECT_EQ(q.RecordCount(), expected.size());
        }
    }
}

TEST_F(IndexTest, IndexesSetAsideForAnImportComeBackWhole)
{
    Indizes();
    m_db->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"));
    m_db->CreateOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname+Vorname"));
    m_db->CreateIndex(QStringLiteral("krdaten.db"), QStringLiteral("gbsi+NR+Nachname")); // the table's spelling is kept
    const auto alle = [&] {
        return std::vector<bool>{m_db->HasIndex(QStringLiteral("krdaten.db"), QStringLiteral("GBSi")),
                                 m_db->HasIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname"), true),
                                 m_db->HasOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname")),
                                 m_db->HasOrderIndex(QStringLiteral("krdaten.db"), QStringLiteral("Nachname+Vorname")),
                                 m_db->HasIndex(QStringLiteral("krdaten.db"), QStringLiteral("GBSi+Nr+Nachname"))};
    };
    {
        db::Transaction tx(m_db);
        EXPECT_THROW(m_db->SetIndexesAside(QStringLiteral("krdaten.db")), db::DbError); // not inside a transaction
    }
    ASSERT_TRUE(m_db->SetIndexesAside(QStringLiteral("krdaten.db")));
    EXPECT_EQ(alle(), std::vector<bool>(5, false));
    // The text index misses the new rows until the end: it counts as missing meanwhile.
    EXPECT_FALSE(m_db->HasTextIndex(QStringLiteral("krdaten.db")));
    {
        db::Transaction tx(m_db);
        m_db->BulkWrite(QStringLiteral("krdaten.db"));
        AddAddress(QStringLiteral("Zeller"), {}, QStringLiteral("Zwickau"), QStringLiteral("12.05.1970"));
        tx.Commit();
    }
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Würzburg' WHERE Nr = 2")); // a row there before
    const QStringList ohne = Gefiltert(QStringLiteral("(Nachname = 'ze*') OR (GBS = '12.05.*')"));
    EXPECT_EQ(ohne, (QStringList{"1", "3", "5"}));
    m_db->RestoreIndexes(QStringLiteral("krdaten.db"));
    EXPECT_EQ(alle(), std::vector<bool>(5, true));
    // The index of several columns holds them in their sequence, so a
    // statement reading only those is answered from it alone.
    EXPECT_EQ(Beide(QStringLiteral("SELECT GBSi, Nr, Nachname FROM krdaten.db WHERE GBSi >= 130 AND GBSi < 140")),
              (QStringList{"1", "3"}));
    const QString plan = RohesSql(m_db->TableFilePath(QStringLiteral("krdaten.db")),
                                  "EXPLAIN QUERY PLAN SELECT GBSi, Nr, Nachname FROM KRDaten WHERE GBSi >= 130");
    EXPECT_TRUE(plan.contains(QStringLiteral("COVERING INDEX")) && plan.contains(QStringLiteral("KRDaten_mvi_GBSi+Nr+Nachname")))
        << plan.toStdString();
    EXPECT_TRUE(m_db->HasTextIndex(QStringLiteral("krdaten.db")));
    EXPECT_EQ(Gefiltert(QStringLiteral("(Nachname = 'ze*') OR (GBS = '12.05.*')")), ohne);
    const QString suche = QStringLiteral("SELECT * FROM krdaten.db WHERE UPPER(Ort) LIKE UPPER(:p) ORDER BY Nr");
    EXPECT_EQ(Beide(suche, {{QStringLiteral("p"), QStringLiteral("%wick%")}}), QStringList{"5"});
    EXPECT_EQ(Beide(suche, {{QStringLiteral("p"), QStringLiteral("%ürzb%")}}), QStringList{"2"});
    EXPECT_EQ(Beide(QStringLiteral("SELECT * FROM krdaten.db ORDER BY Nachname DESC")), (QStringList{"5", "1", "4", "2", "3"}));
    EXPECT_NO_THROW(m_db->RestoreIndexes(QStringLiteral("krdaten.db"))); // nothing set aside
}

} // namespace
