// The table file's mapping across another connection's commit: kept where
// the file is as long as it was (no page mapped again), dropped where it
// shrank or grew far, and every read after any of them gives what the
// file holds, the same as with the engine's reuse off.
#include <QFile>

#include <sys/resource.h>

#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/KeptMapping.h"
#include "platform/db/Reuse.h"
#include "platform/db/SqlFunctions.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

long minorFaults()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

class KeptMappingTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        // The folder's connection for the whole test, as the program's
        // modules keep it.
        m_db = db::Database::ForFolder(dir());
        m_file = m_db->TableFilePath(u("krdaten.db"));
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_file).constData(), &m_other), SQLITE_OK);
        db::RegisterSqlFunctions(m_other);
        // About 12 MB: 6,000 rows with a memo of 2,000 characters.
        other(fill(1, 6000, "ab"));
    }
    void TearDown() override
    {
        sqlite3_close(m_other);
        db::SetReuse(true);
    }

    static std::string fill(int from, int to, const char* pair)
    {
        return "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT i + 1 FROM n WHERE i < "
               + std::to_string(to) + ") INSERT INTO krdaten (Nr, Nachname, Ort, Bemerk) SELECT i, 'N' || i, 'Ort' || (i % 50), "
               + "replace(hex(zeroblob(1000)), '00', '" + pair + "') || i FROM n";
    }

    // A commit of another connection on the table file.
    void other(const std::string& sql)
    {
        ASSERT_EQ(sqlite3_exec(m_other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_other);
    }

    // Every row as the other connection reads it.
    QStringList truth()
    {
        QStringList rows;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_other, "SELECT Nr, Ort, Bemerk FROM krdaten ORDER BY Nr", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << QStringLiteral("%1|%2|%3")
                        .arg(sqlite3_column_int64(st, 0))
                        .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))));
        sqlite3_finalize(st);
        return rows;
    }

    QStringList rows() { return Rows(u("SELECT Nr, Ort, Bemerk FROM krdaten.db ORDER BY Nr"), u("Nr,Ort,Bemerk")); }

    // A read of every page of the table (the memo is the last column).
    QString scan() { return Rows(u("SELECT COUNT(*) AS n FROM krdaten.db WHERE Bemerk LIKE '%zz%'"), u("n")).join(u'|'); }

    std::shared_ptr<db::Database> m_db;
    QString m_file;
    sqlite3* m_other = nullptr;
};

} // namespace

TEST_F(KeptMappingTest, EveryReadAfterAnotherCommitGivesTheFile)
{
    const struct {
        const char* what;
        std::string sql;
    } cases[] = {
        {"a row changed in place", "UPDATE krdaten SET Ort = 'Neu', Bemerk = 'kurz' WHERE Nr = 17"},
        {"rows added (the file grew a little)", fill(6001, 6300, "cd")},
        {"cut and grown back beyond its old length", "DELETE FROM krdaten; VACUUM; " + fill(1, 6300, "ef")},
        {"rows removed and the file cut", "DELETE FROM krdaten WHERE Nr > 2000; VACUUM"},
        {"grown far beyond the mapping", fill(6301, 16000, "gh")},
        {"emptied", "DELETE FROM krdaten; VACUUM"},
    };
    ASSERT_EQ(rows(), truth());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scan();
        other(c.sql);
        const QStringList expected = truth();
        EXPECT_EQ(scan(), QString::number(0));
        EXPECT_EQ(rows(), expected);
        db::SetReuse(false);
        EXPECT_EQ(rows(), expected);
        db::SetReuse(true);
        EXPECT_EQ(rows(), expected);
    }
}

TEST_F(KeptMappingTest, AnotherCommitLeavesThePagesMapped)
{
    // The faults of a read of every page after another connection changed
    // a row (the read sees the change): with the mapping dropped each page
    // (with its neighbours) is mapped again; kept, none is.
    long faults[2] = {};
    for (const bool reuse : {false, true}) {
        db::SetReuse(reuse);
        scan();
        scan();
        other("UPDATE krdaten SET Bemerk = 'zz" + std::to_string(reuse) + "' WHERE Nr = 17");
        const long before = minorFaults();
        EXPECT_EQ(scan(), u("1"));
        faults[reuse] = minorFaults() - before;
        other("UPDATE krdaten SET Bemerk = 'kurz' WHERE Nr = 17");
        EXPECT_EQ(scan(), u("0"));
    }
    // About 3,000 pages: some 190 faults where the kernel maps 16 pages a fault.
    ASSERT_GT(faults[false], 40) << "no page mapped again without the kept mapping";
    EXPECT_LT(faults[true] * 4, faults[false]);
    EXPECT_GT(db::KeptMappings(), 0);
}
