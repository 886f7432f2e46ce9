// A long result closed and opened again keeps its keys only while nothing
// was written: a reopen after any change, by this program or another,
// shows the table as it is.
#include <QFile>

#include <sqlite3.h>

#include "platform/db/Database.h"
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

    // A second connection, as another program writes the file.
    void fremd(const char* sql)
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dir() + QStringLiteral("/KRDaten.DB")).constData(), &other), SQLITE_OK);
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

} // namespace
