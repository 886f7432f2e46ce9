/*
 * Checks that reading a whole file takes sizes up to and including the limit, and that a missing
 * file, one over the limit and a path that is no regular file each get their own status. The first
 * test builds files of chosen sizes below a TestRoots folder and compares status, data and error
 * text. The second feeds in paths that must be refused, whatever their size.
 */
#include "platform/win/ReadFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

using win::ReadStatus;

namespace {

// A file of the given size; past the bytes given it is sparse, so even
// 40 GB take no disk.
QString sparse(const TestRoots& roots, const QString& name, const QByteArray& start, qint64 size)
{
    const QString path = roots.path(name);
    WriteTestFile(path, start);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    // Resizing comes after the write, so the start bytes stay and the rest reads as zeros. For the
    // case one over the limit, 4096 bytes are written and one is added here.
    EXPECT_TRUE(f.resize(size));
    return path;
}

} // namespace

TEST(ReadWholeFile, ReadsUpToTheLimitAndRefusesMore)
{
    TestRoots roots;
    const qint64 limit = 4 * win::kKiB;
    const QByteArray genau(limit, 'x');
    const struct {
        const char* name;
        qint64 size; // -1: no file
        ReadStatus status;
    } cases[] = {
        {"fehlt.ini", -1, ReadStatus::Missing},
        {"leer.ini", 0, ReadStatus::Ok},
        {"genau.ini", limit, ReadStatus::Ok},
        {"eins-zu-viel.ini", limit + 1, ReadStatus::TooLarge},
        {"riesig.ini", 40 * 1024 * win::kMiB, ReadStatus::TooLarge}, // sparse 40 GB
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString path = c.size < 0 ? roots.path(name) : sparse(roots, name, genau.left(c.size), c.size);
        const win::FileContent r = win::ReadWholeFile(path, limit);
        EXPECT_EQ(r.status, c.status);
        if (c.status == ReadStatus::Ok) {
            EXPECT_EQ(r.data, genau.left(c.size));
            EXPECT_TRUE(r.error.isEmpty());
        } else {
            // A refused file gives no data at all, not even the part below the limit.
            EXPECT_TRUE(r.data.isEmpty());
            EXPECT_TRUE(r.error.contains(name)) << r.error.toStdString();
        }
        if (c.status == ReadStatus::TooLarge)
            EXPECT_TRUE(r.error.contains(QStringLiteral("größer als 4 KB"))) << r.error.toStdString();
    }
}

TEST(ReadWholeFile, OnlyRegularFilesAreOpened)
{
    TestRoots roots;
    QStringList pfade = HostileFilePaths(roots.root());
    // The folder itself exists, so it must come back as Failed and not as Missing.
    pfade << roots.root();
    for (const QString& pfad : pfade) {
        SCOPED_TRACE(pfad.toStdString());
        const win::FileContent r = win::ReadWholeFile(pfad, win::kSettingsFileLimit);
        EXPECT_EQ(r.status, ReadStatus::Failed);
        EXPECT_FALSE(r.error.isEmpty());
    }
}
