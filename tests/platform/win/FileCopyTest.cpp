/*
 * Copies a small, a large and an empty file from one temporary folder to another and checks the
 * result code, the files left in the target and their contents. The tests steer the copy through
 * its options: a progress callback that can stop it, a question before replacing, and syncing left
 * to a later call. The failing cases share one rule: a copy that does not finish leaves the
 * earlier target file as it was and no temporary file beside it. The order of the source list
 * matters, as several results depend on which file is reached first.
 */
#include "platform/win/FileCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/platform/win/ReadOnlyFolder.h"
#include "tests/support/TestSupport.h"

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

using namespace win;

namespace {

// Gives each test a fresh source folder with three files and an empty target folder.
class FileCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_source = m_roots.path(QStringLiteral("data"));
        m_target = m_roots.path(QStringLiteral("backup"));
        QDir().mkpath(m_target);
        // 600 KB is large enough to be stopped halfway and to overflow the 64 KB file system
        // further down. The zero byte in the middle would cut the content short if it were handled
        // as a C string.
        m_big = QByteArray(600 * 1024, 'x');
        m_big[12345] = '\0';
        WriteTestFile(src(QStringLiteral("KRDaten.db")), "adressen");
        WriteTestFile(src(QStringLiteral("MVTermin.db")), m_big);
        WriteTestFile(src(QStringLiteral("Leer.dat")), QByteArray());
    }

    QString src(const QString& name) const { return m_source + QLatin1Char('/') + name; }
    QString dst(const QString& name) const { return m_target + QLatin1Char('/') + name; }
    QStringList sources() const
    {
        // Small, large, empty: the cancel and full-disk tests rely on the first file being
        // finished, the second one failing and the third not being reached.
        return {src(QStringLiteral("KRDaten.db")), src(QStringLiteral("MVTermin.db")), src(QStringLiteral("Leer.dat"))};
    }
    QStringList targetFiles() const
    {
        // Hidden files are listed too, so that a leftover temporary file with a leading dot would
        // show up.
        return QDir(m_target).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TestRoots m_roots;
    QString m_source;
    QString m_target;
    QByteArray m_big;
};

} // namespace

TEST_F(FileCopyTest, CopiesWithProgress)
{
    const QDateTime old = QDateTime(QDate(2011, 5, 4), QTime(12, 0));
    QFile f(src(QStringLiteral("KRDaten.db")));
    // ReadWrite keeps the content; WriteOnly alone would empty the file. The time can be set only
    // while the file is open.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();

    std::vector<CopyProgress> seen;
    CopyOptions options;
    // Returning true lets the copy go on.
    options.progress = [&](const CopyProgress& p) {
        seen.push_back(p);
        return true;
    };
    // The slash at the end of the target folder must make no difference to the names of the
    // copies.
    ASSERT_EQ(CopyFilesToFolder(sources(), m_target + QLatin1Char('/'), options), CopyResult::Ok);

    EXPECT_EQ(targetFiles(), (QStringList{QStringLiteral("KRDaten.db"), QStringLiteral("Leer.dat"), QStringLiteral("MVTermin.db")}));
    EXPECT_EQ(ReadTestFile(dst(QStringLiteral("MVTermin.db"))), m_big);
    EXPECT_EQ(ReadTestFile(dst(QStringLiteral("KRDaten.db"))), QByteArray("adressen"));
    // The copy carries the source's time of change, not the time of copying.
    EXPECT_EQ(QFileInfo(dst(QStringLiteral("KRDaten.db"))).lastModified(), old);

    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen.front().bytesDone, 0);
    EXPECT_EQ(seen.back().bytesDone, seen.back().bytesTotal);
    // 614400 bytes of the large file plus the 8 of "adressen"; the empty file adds nothing to the
    // bytes but counts among the three files.
    EXPECT_EQ(seen.back().bytesTotal, m_big.size() + 8);
    EXPECT_EQ(seen.back().filesDone, 3);
    EXPECT_EQ(seen.back().filesTotal, 3);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].bytesDone, seen[i - 1].bytesDone);
}

TEST_F(FileCopyTest, CancelLeavesNoHalfFile)
{
    // An older backup under the same name shows whether a stopped copy has touched its target.
    WriteTestFile(dst(QStringLiteral("MVTermin.db")), "alte Sicherung");
    CopyOptions options;
    // The first file brings 8 bytes and passes. The copy stops inside the large one, at the first
    // report of 307200 bytes or more.
    options.progress = [](const CopyProgress& p) { return p.bytesDone < 300 * 1024; };
    EXPECT_EQ(CopyFilesToFolder(sources(), m_target, options), CopyResult::Cancelled);
    // KRDaten.db was complete and stays, Leer.dat was not reached, and MVTermin.db still has its
    // old content. The new bytes must therefore not go into the target itself before they are all
    // there.
    EXPECT_EQ(targetFiles(), (QStringList{QStringLiteral("KRDaten.db"), QStringLiteral("MVTermin.db")}));
    EXPECT_EQ(ReadTestFile(dst(QStringLiteral("MVTermin.db"))), QByteArray("alte Sicherung"));

    // The callback is asked even when there is not a single byte to copy, so a refusal also stops
    // an empty file.
    options.progress = [](const CopyProgress&) { return false; };
    EXPECT_EQ(CopyFilesToFolder({src(QStringLiteral("Leer.dat"))}, m_target, options), CopyResult::Cancelled)
        << "cancelled before the start";
}

// A caller that checks the copies first syncs them afterwards.
TEST_F(FileCopyTest, SyncLaterCopiesTheSameAndSyncsOnRequest)
{
    // With no confirmOverwrite set, the existing file is replaced without a question.
    WriteTestFile(dst(QStringLiteral("MVTermin.db")), "alte Sicherung");
    CopyOptions options;
    options.syncLater = true;
    ASSERT_EQ(CopyFilesToFolder(sources(), m_target, options), CopyResult::Ok);
    EXPECT_EQ(targetFiles(), (QStringList{QStringLiteral("KRDaten.db"), QStringLiteral("Leer.dat"), QStringLiteral("MVTermin.db")}));
    EXPECT_EQ(ReadTestFile(dst(QStringLiteral("MVTermin.db"))), m_big);

    // The list may name files, an empty one included, and the folder that holds them.
    EXPECT_EQ(SyncToDisk({dst(QStringLiteral("MVTermin.db")), dst(QStringLiteral("Leer.dat")), m_target}), CopyResult::Ok);
    // One path that does not exist makes the whole call fail, although the other file is there.
    EXPECT_EQ(SyncToDisk({dst(QStringLiteral("KRDaten.db")), dst(QStringLiteral("fehlt.db"))}), CopyResult::WriteFailed);
}

TEST_F(FileCopyTest, AsksBeforeReplacing)
{
    // Skip is no failure: the result is Ok and the old content stays. Cancel leaves the same
    // content but reports Cancelled.
    const struct { OverwriteAnswer answer; int result; QByteArray content; } cases[] = {
        {OverwriteAnswer::Replace, CopyResult::Ok, "adressen"},
        {OverwriteAnswer::Skip, CopyResult::Ok, "alt"},
        {OverwriteAnswer::Cancel, CopyResult::Cancelled, "alt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Written anew in each round, because the Replace round leaves "adressen" behind.
        WriteTestFile(dst(QStringLiteral("KRDaten.db")), "alt");
        QStringList asked;
        CopyOptions options;
        options.confirmOverwrite = [&](const QString& target) {
            asked.append(target);
            return c.answer;
        };
        EXPECT_EQ(CopyFilesToFolder({src(QStringLiteral("KRDaten.db"))}, m_target, options), c.result);
        // Asked exactly once, with the full path of the target and not that of the source.
        EXPECT_EQ(asked, QStringList{dst(QStringLiteral("KRDaten.db"))});
        EXPECT_EQ(ReadTestFile(dst(QStringLiteral("KRDaten.db"))), c.content);
    }
}

TEST_F(FileCopyTest, ErrorsBeforeAnythingIsCopied)
{
    // A valid source stands first in the rows with a bad second one, so the empty target proves
    // that the whole list is checked before the first copy. A folder or an empty name counts as a
    // missing source, and a file given as the target counts as a missing folder. The last row
    // copies files onto themselves.
    const struct { QStringList sources; QString target; int result; } cases[] = {
        {{src(QStringLiteral("KRDaten.db")), src(QStringLiteral("fehlt.db"))}, m_target, CopyResult::SourceMissing},
        {{src(QStringLiteral("KRDaten.db")), m_source}, m_target, CopyResult::SourceMissing},
        {{src(QStringLiteral("KRDaten.db")), QString()}, m_target, CopyResult::SourceMissing},
        {{src(QStringLiteral("KRDaten.db"))}, m_roots.path(QStringLiteral("fehlt")), CopyResult::TargetFolderMissing},
        {{src(QStringLiteral("KRDaten.db"))}, src(QStringLiteral("Leer.dat")), CopyResult::TargetFolderMissing},
        {{src(QStringLiteral("KRDaten.db"))}, QString(), CopyResult::TargetFolderMissing},
        {{src(QStringLiteral("Leer.dat")), src(QStringLiteral("KRDaten.db"))}, m_source, CopyResult::SameFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sources.join(u',').toStdString() + " -> " + c.target.toStdString());
        EXPECT_EQ(CopyFilesToFolder(c.sources, c.target), c.result);
        EXPECT_TRUE(targetFiles().isEmpty());
    }
    // The SameFile row named this file as both source and target; it must not have been emptied.
    EXPECT_EQ(ReadTestFile(src(QStringLiteral("KRDaten.db"))), QByteArray("adressen"));
    // Nothing to copy is a success.
    EXPECT_EQ(CopyFilesToFolder({}, m_target), CopyResult::Ok);
}

TEST_F(FileCopyTest, WriteProtectedTargetIs117)
{
    // Lives to the end of the test, so the copy and the look at the folder both happen under the
    // protection. Where the protection does not take hold, the test is skipped, since the copy
    // would succeed.
    ReadOnlyFolder locked(m_target);
    SKIP_UNLESS_READ_ONLY(locked);
    EXPECT_EQ(CopyFilesToFolder(sources(), m_target), CopyResult::TargetFullOrProtected);
    EXPECT_TRUE(targetFiles().isEmpty());
}

#ifdef Q_OS_LINUX
TEST_F(FileCopyTest, FullTargetIs117)
{
    // A tiny file system of its own, where the machine allows one.
    const QString small = m_roots.path(QStringLiteral("klein"));
    QDir().mkpath(small);
    // Mounting needs root, so the user is checked first and mount is not even tried for others.
    if (geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // The destructor unmounts on every way out, a failed ASSERT included, and before the fixture's
    // folders go. It is created only after the mount succeeded. MNT_DETACH lets the unmount go
    // through even if a file in there is still open.
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(small)};

    // The 8 bytes of the first file fit into 64 KB, the 600 KB of the second do not.
    EXPECT_EQ(CopyFilesToFolder(sources(), small), CopyResult::TargetFullOrProtected);
    EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KRDaten.db")})
        << "the first file fits; of the second neither it nor its temporary file stays";

    // Filled up to the last block: even a few bytes fail, when they are flushed.
    QFile filler(small + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // Twice the size of the file system, so this write is meant to run short; its result is not
    // checked because only the used-up space counts.
    filler.write(QByteArray(128 * 1024, 'f'));
    filler.close();
    WriteTestFile(src(QStringLiteral("KRDaten.db")), "neue Adressen");
    EXPECT_EQ(CopyFilesToFolder({src(QStringLiteral("KRDaten.db"))}, small), CopyResult::TargetFullOrProtected);
    // The failed replacement leaves the copy from the first run, not the 13 new bytes and not an
    // empty file.
    EXPECT_EQ(ReadTestFile(small + QStringLiteral("/KRDaten.db")), QByteArray("adressen"));
}
#endif
