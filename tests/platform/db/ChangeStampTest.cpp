// A table's change stamp tells whether reads made at two times saw the same
// rows: it changes with every committed write, by this connection or
// another program, and stays while nothing is written.
#include <QFile>

#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/SqlFunctions.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

class ChangeStampTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        AddAddress(QStringLiteral("Meier"), QStringLiteral("Anna"), QStringLiteral("Bonn"));
    }
};

TEST_F(ChangeStampTest, ChangesWithEveryWriteAndOnlyThen)
{
    const auto db = db::Database::ForFolder(dir());
    const QString tabelle = QStringLiteral("krdaten.db");
    const QString anfang = db->ChangeStamp(tabelle);
    ASSERT_FALSE(anfang.isEmpty());
    // Reads leave it.
    db->ReadSelect(QStringLiteral("SELECT Nachname FROM krdaten.db"), [](const db::SelectRow&) {});
    EXPECT_EQ(db->ChangeStamp(tabelle), anfang);

    // A write of this connection.
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = 'Köln' WHERE Nachname = 'Meier'"));
    const QString eigen = db->ChangeStamp(tabelle);
    EXPECT_NE(eigen, anfang);
    EXPECT_EQ(db->ChangeStamp(tabelle), eigen);

    // A write of another connection (another program).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db->TableFilePath(tabelle)).constData(), &other), SQLITE_OK);
    db::RegisterSqlFunctions(other);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE krdaten SET Ort = 'Bonn'", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
    const QString fremd = db->ChangeStamp(tabelle);
    EXPECT_NE(fremd, eigen);
    EXPECT_NE(fremd, anfang);
    EXPECT_EQ(db->ChangeStamp(tabelle), fremd);
}

} // namespace
