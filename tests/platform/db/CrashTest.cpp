// A program killed in the middle of writing: table files must come back
// whole (all of a transaction or nothing), and a table that was being made
// must count as missing, never as damaged.
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cstring>
#include <functional>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/platform/db/DbTestSupport.h"

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

constexpr int kKilled = 77;

// A file-system layer under SQLite that ends the process at a chosen call,
// as a power cut or a kill would: the calls before it are done, the chosen
// one and all after it are not.
struct KillPoint {
    const char* op = "";      // "delete" or "sync"
    const char* suffix = "";  // of the file name
    int nth = 0;
};
KillPoint g_kill;
int g_seen = 0;
sqlite3_vfs g_shim;
sqlite3_vfs* g_real = nullptr;

bool hit(const char* op, const char* name)
{
    if (std::strcmp(op, g_kill.op) != 0 || !name)
        return false;
    const size_t n = std::strlen(name);
    const size_t s = std::strlen(g_kill.suffix);
    return n >= s && std::strstr(name, g_kill.suffix) != nullptr && ++g_seen == g_kill.nth;
}

struct ShimFile {
    sqlite3_file base;
    const char* name;
    const sqlite3_io_methods* methods; // of the real file (journals differ from tables)
    // the real file follows
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
const sqlite3_io_methods* realOf(sqlite3_file* f) { return shim(f)->methods; }

int shimSync(sqlite3_file* f, int flags)
{
    if (hit("sync", shim(f)->name))
        ::_exit(kKilled);
    return realOf(f)->xSync(shim(f)->real(), flags);
}

// Every call goes to the real file; only sync is watched.
const sqlite3_io_methods g_methods = {
    1,
    [](sqlite3_file* f) { return realOf(f)->xClose(shim(f)->real()); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realOf(f)->xRead(shim(f)->real(), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return realOf(f)->xWrite(shim(f)->real(), b, n, o); },
    [](sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->xTruncate(shim(f)->real(), size); },
    shimSync,
    [](sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->xFileSize(shim(f)->real(), size); },
    [](sqlite3_file* f, int l) { return realOf(f)->xLock(shim(f)->real(), l); },
    [](sqlite3_file* f, int l) { return realOf(f)->xUnlock(shim(f)->real(), l); },
    [](sqlite3_file* f, int* r) { return realOf(f)->xCheckReservedLock(shim(f)->real(), r); },
    [](sqlite3_file* f, int op, void* a) { return realOf(f)->xFileControl(shim(f)->real(), op, a); },
    [](sqlite3_file* f) { return realOf(f)->xSectorSize(shim(f)->real()); },
    [](sqlite3_file* f) { return realOf(f)->xDeviceCharacteristics(shim(f)->real()); },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    ShimFile* s = shim(f);
    s->name = name;
    const int rc = g_real->xOpen(g_real, name, s->real(), flags, outFlags);
    s->methods = s->real()->pMethods;
    f->pMethods = s->methods ? &g_methods : nullptr;
    return rc;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    if (hit("delete", name))
        ::_exit(kKilled);
    return g_real->xDelete(g_real, name, syncDir);
}

void installKillPoint(const KillPoint& kill)
{
    g_kill = kill;
    g_seen = 0;
    g_real = sqlite3_vfs_find(nullptr);
    g_shim = *g_real;
    g_shim.iVersion = 1;
    g_shim.zName = "mv_kill";
    g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_shim.xOpen = shimOpen;
    g_shim.xDelete = shimDelete;
    sqlite3_vfs_register(&g_shim, 1);
}

// Runs work in a child process that is killed at the given point; returns
// how it ended (kKilled when the point was reached).
int runKilled(const KillPoint& kill, const std::function<void()>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        installKillPoint(kill);
        try {
            work();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

} // namespace

class CrashTest : public DbTest {
protected:
    int count(const char* table)
    {
        return Rows(u("SELECT COUNT(*) AS n FROM %1").arg(u(table)), u("n")).value(0).toInt();
    }
};

TEST_F(CrashTest, ATransactionOverTwoTablesIsWholeOrNothing)
{
    CreateAddresses();
    CreateAppointments();
    const struct {
        const char* name;
        KillPoint kill;
        int expected;
    } faelle[] = {
        // The super-journal's deletion is the moment of the commit.
        {"before the commit", {"delete", "-mj", 1}, 0},
        {"at the first journal", {"delete", "-journal", 1}, 100},
        {"at the second journal", {"delete", "-journal", 2}, 100},
    };
    int stand = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const int ended = runKilled(f.kill, [this] {
            db::Transaction t(dir());
            auto database = db::Database::ForFolder(dir());
            for (int i = 0; i < 100; ++i) {
                database->ExecSQL(u("INSERT INTO krdaten.db (Nachname) VALUES (:n)"), {{u("n"), i}});
                database->ExecSQL(u("INSERT INTO mvtermin.db (TerminArt) VALUES (:n)"), {{u("n"), i}});
            }
            t.Commit();
        });
        ASSERT_EQ(ended, kKilled) << "the kill point was reached";
        stand += f.expected;
        EXPECT_EQ(count("krdaten.db"), stand);
        EXPECT_EQ(count("mvtermin.db"), stand);
    }
}

TEST_F(CrashTest, ATableBeingMadeCountsAsMissing)
{
    // Killed before the new file is complete: no table file appears.
    const int ended = runKilled({"sync", ".neu", 1}, [this] { CreateAddresses(); });
    ASSERT_EQ(ended, kKilled);
    EXPECT_FALSE(db::Database::ForFolder(dir())->TableExists(u("KRDaten.DB")));
    CreateAddresses();
    AddAddress(u("Eins"));
    EXPECT_EQ(count("krdaten.db"), 1);
}

TEST_F(CrashTest, AnEmptyTableFileIsReplaced)
{
    // What an older build left when it was killed while creating the file.
    WriteTestFile(dir() + u("/KRDaten.DB"), QByteArray());
    WriteTestFile(dir() + u("/KRDaten.DB-journal"), QByteArray());
    auto database = db::Database::ForFolder(dir());
    EXPECT_FALSE(database->TableExists(u("krdaten.db")));
    EXPECT_FALSE(database->TableFilePath(u("krdaten.db")).isEmpty()) << "the file is still there";
    CreateAddresses();
    EXPECT_TRUE(database->TableExists(u("krdaten.db")));
    AddAddress(u("Eins"));
    EXPECT_EQ(count("krdaten.db"), 1);
    EXPECT_FALSE(QFile::exists(dir() + u("/KRDaten.DB-journal")));
    // A table with content is never replaced.
    EXPECT_THROW(CreateAddresses(), db::DbError);
    EXPECT_EQ(count("krdaten.db"), 1);
}

#endif

TEST_F(DbTest, ADamagedPageIsReportedWithTheFileName)
{
    CreateAddresses();
    for (int i = 0; i < 200; ++i)
        AddAddress(QStringLiteral("Name %1").arg(i), {}, {}, {}, {}, QString(200, u'x'));
    const QString file = dir() + QStringLiteral("/KRDaten.DB");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), 4096 * 6);
    f.seek(4096 * 4); // a page in the middle of the table
    f.write(QByteArray(4096, '\x55'));
    f.close();
    const QByteArray damaged = ReadTestFile(file);

    db::Query q;
    try {
        OpenQuery(q, {QStringLiteral("SELECT * FROM krdaten.db")});
        FAIL() << "a damaged table was opened";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::DbError::Kind::Damaged);
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << e.message().toStdString();
    }
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(ReadTestFile(file), damaged) << "nothing is written to it";
}
