// Table files of a data folder: names, schema statements, transactions,
// locks between processes and failed writes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <iostream>
#include <string>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

// Set just in the helper's environment. Its value is mode, folder and table joined by "|", for
// example "shared|/tmp/data|krdaten.db", which DbLockHelper.Hold splits again.
const char kHelperVar[] = "MIRVELO_DB_LOCK_HELPER";

// This test program run a second time, holding a table open the way the
// other program would: "shared" through a query, "exclusive" through a table.
class OtherProgram {
public:
    // Returns once the helper has answered, so the caller can test the lock straight away. If the
    // helper exits or prints nothing for 30 seconds, the answer stays empty and matches neither
    // expected text.
    OtherProgram(const QString& mode, const QString& folder, const QString& table)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHelperVar), mode + u'|' + folder + u'|' + table);
        m_process.setProcessEnvironment(env);
        // The filter keeps the child to the one helper test. Without it the child would run the
        // lock tests too and start further children.
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DbLockHelper.Hold")});
        // Waits on the helper's own answer, not on a timer.
        while (m_answer.isEmpty() && m_process.waitForReadyRead(30000)) {
            // Output can arrive in pieces, so only complete lines are taken. The test framework's
            // own lines come through the same pipe and are dropped by the comparison below.
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line == u"ready" || line.startsWith(QLatin1String("locked")))
                    m_answer = line;
            }
        }
    }
    // The newline ends the helper's getline, and its datasets are closed as its test returns.
    // Waiting for the exit matters: the next step of a test opens the same table and would
    // otherwise meet a lock still held.
    ~OtherProgram()
    {
        m_process.write("\n");
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
    }
    // "ready", or "locked ..." when it could not open the table.
    const QString& answer() const { return m_answer; }

private:
    QProcess m_process;
    QString m_answer;
};

// Gives the kind of error that opening ds raises. A successful open yields General, so a
// comparison with Locked fails in that case as well.
db::DbError::Kind openError(db::DataSet& ds)
{
    try {
        ds.Open();
    } catch (const db::DbError& e) {
        return e.kind();
    }
    return db::DbError::Kind::General;
}

} // namespace

// Does nothing in a normal run, where the variable is unset. The name must match the filter that
// OtherProgram passes.
TEST(DbLockHelper, Hold)
{
    const QString spec = qEnvironmentVariable(kHelperVar);
    if (spec.isEmpty())
        GTEST_SKIP() << "the second program of DatabaseTest";
    const QStringList parts = spec.split(u'|');
    // Both datasets are declared outside the try block, so the one that is opened stays open until
    // the test returns and keeps its hold on the table.
    db::Query query;
    db::Table table;
    try {
        if (parts[0] == u"exclusive") {
            table.SetDatabaseName(parts[1]);
            table.SetTableName(parts[2]);
            table.SetExclusive(true);
            table.Open();
        } else {
            query.SetDatabaseName(parts[1]);
            query.SQL().Add(QStringLiteral("SELECT * FROM ") + parts[2]);
            query.Open();
        }
        // std::endl flushes. Output to a pipe is buffered, and without the flush the parent would
        // wait for an answer that is still in this process.
        std::cout << "ready" << std::endl;
    } catch (const db::DbError& e) {
        // The error becomes an answer and not a test failure, because being locked out is what
        // some callers expect.
        std::cout << "locked " << e.message().toStdString() << std::endl;
    }
    // Blocks here, holding the table, until OtherProgram's destructor writes a line or closes the
    // channel.
    std::string line;
    std::getline(std::cin, line);
}

TEST_F(DbTest, TableFilesAreFoundWhateverTheirCase)
{
    CreateAddresses();
    const auto database = db::Database::ForFolder(dir());
    EXPECT_TRUE(database->TableExists(QStringLiteral("krdaten.db")));
    EXPECT_TRUE(database->TableExists(QStringLiteral("KRDATEN")));
    // The path carries the name as it is on disk, KRDaten.DB, not the spelling that was asked for.
    EXPECT_EQ(database->TableFilePath(QStringLiteral("krdaten.db")), dir() + QStringLiteral("/KRDaten.DB"));
    EXPECT_FALSE(database->TableExists(QStringLiteral("mvtermin.db")));
    // Backslashes of joined Windows paths are taken as separators.
    QString windowsStyle = dir();
    windowsStyle.replace(u'/', u'\\');
    EXPECT_EQ(db::Database::ForFolder(windowsStyle), database);
    // A folder that does not exist is an error; it is not created on demand.
    EXPECT_THROW(db::Database::ForFolder(dir() + QStringLiteral("/fehlt")), db::DbError);
}

TEST_F(DbTest, CreateAlterAndDropTables)
{
    CreateAddresses();
    auto database = db::Database::ForFolder(dir());
    const QList<db::FieldDef> fields = database->TableFields(QStringLiteral("krdaten.db"));
    // Nine columns; the PRIMARY KEY clause does not count as one. This is an ASSERT because the
    // loop below indexes up to 8.
    ASSERT_EQ(fields.size(), 9);
    const struct {
        int index;
        const char* name;
        db::FieldType type;
        int size;
        // The declared type is the text of the CREATE statement, including the blank in "CHARACTER
        // (20)". The size is taken from it for character columns only: 20 there, but 0 for
        // BLOB(40,1).
        const char* declared;
    } expected[] = {
        {0, "Nr", db::FieldType::AutoInc, 0, "Autoinc"},
        {1, "Nachname", db::FieldType::String, 10, "CHARACTER(10)"},
        {2, "Vorname", db::FieldType::String, 20, "CHARACTER (20)"},
        {4, "Geburtstag", db::FieldType::Date, 0, "DATE"},
        {6, "GBSi", db::FieldType::Integer, 0, "INTEGER"},
        {7, "Kunde", db::FieldType::Boolean, 0, "BOOLEAN"},
        {8, "Bemerk", db::FieldType::Memo, 0, "BLOB(40,1)"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const db::FieldDef& f = fields[e.index];
        EXPECT_EQ(f.name, QLatin1String(e.name));
        EXPECT_EQ(f.type, e.type);
        EXPECT_EQ(f.size, e.size);
        EXPECT_EQ(f.declaredType, QLatin1String(e.declared));
    }
    AddAddress(QStringLiteral("Alt"));
    // Creating a table that exists is refused, and the row just added survives, as the query after
    // the upgrade shows.
    EXPECT_THROW(CreateAddresses(), db::DbError);

    // Upgrade in place: the new columns are empty in old rows.
    Exec(QStringLiteral("ALTER TABLE \"KRDaten.db\" Add Titel CHARACTER(30)"));
    // One statement may add several columns. With the one added before, the count goes from 9 to
    // 12.
    Exec(QStringLiteral("ALTER TABLE \"krdaten.db\" ADD PAdrArt Boolean, ADD Notiz BLOB(240,1)"));
    EXPECT_EQ(database->TableFields(QStringLiteral("krdaten.db")).size(), 12);
    // NULL reads as empty text, so the two new columns leave only their separators: "Alt||".
    EXPECT_EQ(Rows(QStringLiteral("SELECT Nachname, Titel, PAdrArt FROM krdaten.db"), QStringLiteral("Nachname,Titel,PAdrArt")),
              QStringList{QStringLiteral("Alt||")});
    EXPECT_THROW(Exec(QStringLiteral("ALTER TABLE \"krdaten.db\" Add Kaputt WHATEVER(3)")), db::DbError);

    // Drop closes this program's datasets on the table and removes the file.
    db::Query open;
    OpenQuery(open, {QStringLiteral("SELECT * FROM krdaten.db")});
    int closed = 0;
    // Counts the closes, to show that the drop goes through the ordinary close with its event, and
    // does so exactly once.
    open.AfterClose = [&](db::DataSet&) { ++closed; };
    Exec(QStringLiteral("DROP TABLE \"krdaten.db\""));
    EXPECT_FALSE(open.Active());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(database->TableExists(QStringLiteral("krdaten.db")));
    EXPECT_THROW(Exec(QStringLiteral("DROP TABLE \"krdaten.db\"")), db::DbError);
    CreateAddresses();
    // Numbering starts again at 1, so the new table inherits nothing from the dropped one.
    EXPECT_EQ(AddAddress(QStringLiteral("Neu")), 1);
}

TEST_F(DbTest, TableFilesUseARollbackJournal)
{
    CreateAddresses();
    AddAddress(QStringLiteral("Eins"));
    const QByteArray header = ReadTestFile(dir() + QStringLiteral("/KRDaten.DB")).left(20);
    ASSERT_EQ(header.size(), 20);
    // Bytes 18 and 19: 1 = rollback journal, 2 = WAL.
    EXPECT_EQ(header[18], 1);
    EXPECT_EQ(header[19], 1);
    // After a finished post no side file may remain. A leftover -wal or -journal would mean that
    // the table file alone is not the complete state.
    EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("/KRDaten.DB-wal")));
    EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("/KRDaten.DB-journal")));
}

// AddAddress and Exec each use a query of their own, so the transaction has to cover the folder's
// database and not a single dataset.
TEST_F(DbTest, TransactionsCommitTogetherOrNotAtAll)
{
    CreateAddresses();
    {
        // Leaving the block without Commit makes the destructor roll back, which the count of 0
        // confirms.
        db::Transaction tx(dir());
        AddAddress(QStringLiteral("Eins"));
        AddAddress(QStringLiteral("Zwei"));
        // No commit: both are undone.
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) AS n FROM krdaten.db"), QStringLiteral("n")), QStringList{QStringLiteral("0")});
    db::Transaction tx(dir());
    AddAddress(QStringLiteral("Drei"));
    // The double-quoted "Bonn" has to be taken as a text value, not as a column name. There is no
    // WHERE, so every row in the table is changed; just "Drei" exists.
    Exec(QStringLiteral("UPDATE krdaten.db SET Ort = \"Bonn\""));
    tx.Commit();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Nachname, Ort FROM krdaten.db"), QStringLiteral("Nachname,Ort")),
              QStringList{QStringLiteral("Drei|Bonn")});
}

TEST_F(DbTest, SeveralDataFoldersAtOnce)
{
    CreateAddresses();
    AddAddress(QStringLiteral("Hier"));
    // A sibling of the data folder, holding a table file of the same name but with two columns
    // only.
    const QString other = dir() + QStringLiteral("/../andere");
    QDir().mkpath(other);
    db::Query create;
    create.SetDatabaseName(other);
    create.SQL().SetLines({QStringLiteral("CREATE TABLE \"KRDaten.DB\" (Nr Autoinc, Nachname CHARACTER(10), PRIMARY KEY(Nr))")});
    create.ExecSQL();
    db::Query here;
    OpenQuery(here, {QStringLiteral("SELECT * FROM krdaten.db")});
    db::Query there;
    there.SetDatabaseName(other);
    there.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db"));
    // The settings are made by hand because OpenQuery would point the query at dir().
    there.SetRequestLive(true);
    there.Open();
    there.Append();
    there.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Dort"));
    there.Post();
    // Rereads after the other folder's post. If both queries shared one database, "Dort" would
    // appear here and the count would be 2.
    here.Refresh();
    EXPECT_EQ(here.RecordCount(), 1);
    EXPECT_EQ(here.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Hier"));
    EXPECT_EQ(there.RecordCount(), 1);
    EXPECT_NE(here.GetDatabase(), there.GetDatabase());
}

// Three stages with one table object: this program holds it exclusively, the other holds it
// shared, then the other holds it exclusively. The blocks matter, since the end of each one ends
// its helper.
TEST_F(DbTest, ExclusiveOpenBetweenTwoPrograms)
{
    CreateAddresses();
    AddAddress(QStringLiteral("Eins"));
    db::Table exclusive;
    exclusive.SetDatabaseName(dir());
    exclusive.SetTableName(QStringLiteral("krdaten.db"));
    exclusive.SetExclusive(true);
    {
        // This program's own datasets never stand in the way.
        db::Query own;
        OpenQuery(own, {QStringLiteral("SELECT * FROM krdaten.db")});
        exclusive.Open();
        EXPECT_TRUE(exclusive.Active());
        // While it is held, the other program cannot open the table at all.
        OtherProgram other(QStringLiteral("shared"), dir(), QStringLiteral("krdaten.db"));
        EXPECT_TRUE(other.answer().startsWith(QLatin1String("locked"))) << other.answer().toStdString();
        // Must be closed before the next stage, where the helper needs to open the table itself.
        exclusive.Close();
    }
    {
        // The spelling differs from this program's "krdaten.db", so the lock has to depend on the
        // file and not on the name as typed.
        OtherProgram other(QStringLiteral("shared"), dir(), QStringLiteral("KRDaten.db"));
        ASSERT_EQ(other.answer(), QStringLiteral("ready"));
        EXPECT_EQ(openError(exclusive), db::DbError::Kind::Locked);
        // Reading and writing beside it still works, and a drop is refused.
        db::Query own;
        OpenQuery(own, {QStringLiteral("SELECT * FROM krdaten.db")});
        EXPECT_EQ(own.RecordCount(), 1);
        // A try block is used because the kind matters too: the drop must fail as Locked, and the
        // file must still be there afterwards.
        try {
            Exec(QStringLiteral("DROP TABLE \"krdaten.db\""));
            ADD_FAILURE() << "drop while another program has the table open";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::DbError::Kind::Locked);
        }
        EXPECT_TRUE(QFileInfo::exists(dir() + QStringLiteral("/KRDaten.DB")));
    }
    {
        OtherProgram other(QStringLiteral("exclusive"), dir(), QStringLiteral("krdaten.db"));
        ASSERT_EQ(other.answer(), QStringLiteral("ready"));
        db::Query own;
        // Set up without OpenQuery, which would open the query at once and throw outside
        // openError.
        own.SetDatabaseName(dir());
        own.SQL().Add(QStringLiteral("SELECT * FROM krdaten.db"));
        EXPECT_EQ(openError(own), db::DbError::Kind::Locked);
    }
    // The other program has ended: the table is ours again.
    exclusive.Open();
    // The same object that failed with Locked earlier can be opened again; the failed attempt left
    // it usable.
    EXPECT_TRUE(exclusive.Active());
}

#ifdef Q_OS_UNIX

namespace {

// Permissions do not hold for root: tests that need them act as "nobody"
// (the test's own temporary root is opened to it first).
class Unprivileged {
public:
    // Changes only the effective user, so the process can return to root. Files must be prepared
    // before this object exists, while permissions can still be changed.
    explicit Unprivileged(const QString& testRoot)
    {
        // An ordinary user is already bound by permissions; m_active stays false and the
        // destructor changes nothing.
        if (::geteuid() != 0)
            return;
        ::chmod(QFile::encodeName(testRoot).constData(), 0755);
        // Remembered only when the switch succeeded, so the destructor undoes no change that was
        // not made.
        m_active = ::seteuid(65534) == 0;
    }
    ~Unprivileged()
    {
        if (m_active)
            (void)::seteuid(0);
    }
    // A copy would switch back to root when it is destroyed, while the original's block is still
    // running.
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool m_active = false;
};

// Replaces the permissions instead of adding to them, so write = false also takes writing from the
// owner. A file becomes 0666 or 0444, a folder 0777 or 0555.
void allowEveryone(const QString& path, bool write)
{
    QFile::Permissions p = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // A folder needs the execute bit to be entered; without it even reading the table would fail.
    if (QFileInfo(path).isDir())
        p |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (write)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QFile::setPermissions(path, p);
}

} // namespace

// A write that the file system refuses reaches the caller; the record stays
// in insert state with what was typed, and nothing stored before is lost.
class FailedWriteTest : public DbTest {
protected:
    // Opens both the file and the folder to everyone, so that each test takes away one thing and
    // the failure has one cause.
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        AddAddress(QStringLiteral("Eins"));
        AddAddress(QStringLiteral("Zwei"));
        table = dir() + QStringLiteral("/KRDaten.DB");
        allowEveryone(table, true);
        allowEveryone(dir(), true);
    }
    // Gives back the permissions a test removed, since the temporary folder can be deleted only
    // while it is writable.
    void TearDown() override
    {
        allowEveryone(dir(), true);
        allowEveryone(table, true);
    }

    // Appends a record and tries to post it; returns the error's kind.
    db::DbError::Kind failingPost(db::Query& q, const QString& bemerk = QStringLiteral("neu"))
    {
        OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db")});
        q.Append();
        q.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Drei"));
        q.FieldByName(QStringLiteral("Bemerk")).SetAsString(bemerk);
        try {
            q.Post();
        } catch (const db::DbError& e) {
            return e.kind();
        }
        return db::DbError::Kind::General;
    }

    // Looks at both sides: q still holds the typed record, while a separate query reads from the
    // table just the two rows stored by SetUp.
    void expectKeptAndStored(db::Query& q)
    {
        EXPECT_EQ(q.State(), db::DataSetState::Insert);
        EXPECT_TRUE(q.Modified());
        EXPECT_EQ(q.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Drei"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT Nachname FROM krdaten.db ORDER BY nr"), QStringLiteral("Nachname")),
                  (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei")}));
    }

    QString table;
};

TEST_F(FailedWriteTest, ReadOnlyTableFile)
{
    // Done before the change of user, since only the owner or root may alter permissions. The
    // folder remains writable.
    allowEveryone(table, false);
    db::Query q;
    {
        Unprivileged nobody(root());
        EXPECT_EQ(failingPost(q), db::DbError::Kind::ReadOnly);
        expectKeptAndStored(q);
    }
    q.Close();
}

TEST_F(FailedWriteTest, ReadOnlyFolder)
{
    // The table file itself stays writable here. The post still fails because the rollback journal
    // has to be created beside it.
    allowEveryone(dir(), false);
    db::Query q;
    {
        Unprivileged nobody(root());
        const db::DbError::Kind kind = failingPost(q);
        // Either kind is accepted, as the refusal concerns the folder and not the table file.
        EXPECT_TRUE(kind == db::DbError::Kind::ReadOnly || kind == db::DbError::Kind::Io) << int(kind);
        expectKeptAndStored(q);
    }
    q.Close();
}

TEST_F(FailedWriteTest, FileSizeLimitLikeAFullDisk)
{
    const qint64 size = QFileInfo(table).size();
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process. Ignored, the write beyond the limit returns an
    // error that the database can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Leaves 4096 bytes of room. With a table of 8192 bytes the limit is 12288, while 40000
    // characters need at least 48192. Only the soft limit is lowered, so it can be raised again.
    small.rlim_cur = static_cast<rlim_t>(size + 4096);
    db::Query q;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the signal handler are restored, so the
    // checks themselves do not run under the limit.
    const db::DbError::Kind kind = failingPost(q, QString(40000, u'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(kind, db::DbError::Kind::DiskFull);
    expectKeptAndStored(q);
    // With room again, the kept record is posted as it was typed.
    q.Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Nachname FROM krdaten.db ORDER BY nr"), QStringLiteral("Nachname")),
              (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")}));
}

#endif

TEST_F(DbTest, FlushToDiskIsHarmlessAtAnyTime)
{
    CreateAddresses();
    db::Query q;
    // This query has neither a folder nor a statement yet, and the call must still not throw.
    q.FlushToDisk(); // closed
    OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db")});
    q.Append();
    q.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Eins"));
    q.Post();
    q.FlushToDisk();
    // What was posted is in the file for any other reader at once.
    db::Query other;
    // Opened while the first query is still open, so the row is seen without waiting for that one
    // to close.
    OpenQuery(other, {QStringLiteral("SELECT * FROM krdaten.db")});
    EXPECT_EQ(other.RecordCount(), 1);
}
