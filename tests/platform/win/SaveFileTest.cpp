#include "platform/win/SaveFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/win/IniFile.h"
#include "platform/win/Registry.h"
#include "tests/platform/win/FileSizeLimit.h"
#include "tests/platform/win/ReadOnlyFolder.h"
#include "tests/support/TestSupport.h"

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <dlfcn.h>

// The errno the next fsync of this test program fails with; 0: the real one.
static int g_fsyncFehler = 0;

extern "C" int fsync(int fd)
{
    if (g_fsyncFehler != 0) {
        errno = g_fsyncFehler;
        return -1;
    }
    using Fsync = int (*)(int);
    static const auto echt = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return echt(fd);
}
#endif

namespace {

const QByteArray kOld = "[OPTIONEN]\r\nDBPath=/daten/Mirvelo\r\n";

class SaveFileTest : public ::testing::Test {
protected:
    QString file(const QString& folder) const { return folder + QStringLiteral("/KR1Cfg.ini"); }
    // A new content larger than any limit below.
    static QByteArray bigger() { return QByteArray(256 * 1024, 'n'); }

    TestRoots m_roots;
};

} // namespace

TEST_F(SaveFileTest, WritesAndReplaces)
{
    const QString f = file(m_roots.root());
    QString why;
    ASSERT_TRUE(win::SaveToFile(f, kOld, &why)) << why.toStdString();
    ASSERT_TRUE(win::SaveToFile(f, "neu", &why)) << why.toStdString();
    EXPECT_EQ(ReadTestFile(f), QByteArray("neu"));
    EXPECT_EQ(QDir(m_roots.root()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("KR1Cfg")),
              QStringList{QStringLiteral("KR1Cfg.ini")})
        << "no temporary file stays";
}

#ifdef Q_OS_LINUX

// Small writes stay in the buffer until commit; the failing flush there must
// not rename an empty or cut file over the old one.
TEST_F(SaveFileTest, FileSizeLimitKeepsTheOldFile)
{
    for (const QByteArray& data : {QByteArray("DBPath="), bigger()}) {
        SCOPED_TRACE(data.size());
        const QString f = file(m_roots.root());
        WriteTestFile(f, kOld);
        QString why;
        bool saved = true;
        {
            FileSizeLimit limit(0); // not even the temporary file's first block
            ASSERT_TRUE(limit.isSet());
            saved = win::SaveToFile(f, data, &why);
        }
        EXPECT_FALSE(saved);
        // The system's reason, not Qt's "Unknown error".
        EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(EFBIG)));
        EXPECT_EQ(ReadTestFile(f), kOld);
        EXPECT_EQ(QDir(m_roots.root()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("KR1Cfg")),
                  QStringList{QStringLiteral("KR1Cfg.ini")});
    }
}

// A full disk or share that only fails the sync (delayed allocation, a
// network share): the reason is the system's, not "Unknown error".
TEST_F(SaveFileTest, AFailingSyncGivesItsReasonAndKeepsTheFile)
{
    const QString f = file(m_roots.root());
    WriteTestFile(f, kOld);
    QString why;
    g_fsyncFehler = ENOSPC;
    const bool saved = win::SaveToFile(f, "DBPath=neu", &why);
    g_fsyncFehler = 0;
    EXPECT_FALSE(saved);
    EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(ReadTestFile(f), kOld);
}

TEST_F(SaveFileTest, ReadOnlyFolderFailsAndKeepsTheFile)
{
    // Never rewritten in place, where a crash could cut it.
    const QString folder = m_roots.path(QStringLiteral("nurlesen"));
    QDir().mkpath(folder);
    WriteTestFile(file(folder), kOld);
    ReadOnlyFolder locked(folder);
    SKIP_UNLESS_READ_ONLY(locked);
    QString why;
    EXPECT_FALSE(win::SaveToFile(file(folder), "kurz", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(ReadTestFile(file(folder)), kOld);
}

TEST_F(SaveFileTest, FullFileSystemKeepsTheOldFile)
{
    const QString small = m_roots.path(QStringLiteral("klein"));
    QDir().mkpath(small);
    if (geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(small)};
    WriteTestFile(file(small), kOld);
    // The user's registry lives there too, holding the data folder.
    const QByteArray appData = qgetenv("MIRVELO_APPDATA_DIR");
    qputenv("MIRVELO_APPDATA_DIR", QFile::encodeName(small));
    struct RestoreAppData {
        QByteArray value;
        ~RestoreAppData() { qputenv("MIRVELO_APPDATA_DIR", value); }
    } restore{appData};
    const QString key = QStringLiteral("SOFTWARE\\Tovarek\\Mirvelo");
    {
        win::Registry reg;
        ASSERT_TRUE(reg.openKey(key, true));
        reg.writeString(QStringLiteral("DBPath"), QStringLiteral("/daten/Mirvelo"));
        ASSERT_TRUE(reg.closeKey());
    }
    const QString regFile = small + QStringLiteral("/Tovarek/registry/software/tovarek/mirvelo/values.reg");
    const QByteArray regOld = ReadTestFile(regFile);
    ASSERT_TRUE(regOld.contains("DBPath"));

    QFile filler(small + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    filler.write(QByteArray(128 * 1024, 'f'));
    filler.close();

    for (const QByteArray& data : {QByteArray("DBPath="), bigger()}) {
        QString why;
        EXPECT_FALSE(win::SaveToFile(file(small), data, &why));
        EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        EXPECT_EQ(ReadTestFile(file(small)), kOld);
    }
    EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("KR1Cfg.ini")}));

    // The callers see the failure: the INI file and the registry.
    win::IniFile ini(file(small));
    ini.writeString(QStringLiteral("OPTIONEN"), QStringLiteral("Neu"), QString(300, u'n'));
    EXPECT_FALSE(ini.updateFile());
    EXPECT_EQ(ReadTestFile(file(small)), kOld);
    win::Registry reg;
    ASSERT_TRUE(reg.openKey(key, false));
    reg.writeString(QStringLiteral("Zusatz"), QString(300, u'z'));
    EXPECT_FALSE(reg.flush());
    EXPECT_EQ(ReadTestFile(regFile), regOld) << "DBPath stays";
}

#endif

#ifdef Q_OS_LINUX
TEST(FileSizeSignal, IgnoredTheWriteFailsInstead)
{
    win::IgnoreFileSizeSignal();
    TestRoots roots;
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 10;
    QFile file(roots.path(QStringLiteral("gross")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    file.write(QByteArray(100, 'x'));
    const bool flushed = file.flush(); // the process is still there to see this
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(flushed);
}
#endif
