/*
 * Reads a regular file into memory up to a byte limit and answers with a status, the bytes and a
 * German message. The checks go from path to opened file to bytes read, and each failure leaves
 * through one helper that drops the data. The two text functions word sizes for these messages.
 */
#include "platform/win/ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace win {

// Uses the largest unit that divides evenly, so nothing is rounded: 4194304 gives "4 MB", 1572864
// gives "1536 KB" and 1536 gives "1536 Bytes".
QString SizeText(qint64 bytes)
{
    if (bytes >= kMiB && bytes % kMiB == 0)
        return QStringLiteral("%1 MB").arg(bytes / kMiB);
    if (bytes >= kKiB && bytes % kKiB == 0)
        return QStringLiteral("%1 KB").arg(bytes / kKiB);
    return QStringLiteral("%1 Bytes").arg(bytes);
}

QString TooLargeText(const QString& path, qint64 limit)
{
    return QStringLiteral("Die Datei \"%1\" ist größer als %2 und wird nicht gelesen.")
        .arg(QDir::toNativeSeparators(path), SizeText(limit));
}

FileContent ReadWholeFile(const QString& path, qint64 limit)
{
    FileContent r;
    // Clears what was read so far, so a caller never gets part of a file along with an error.
    const auto fail = [&](ReadStatus status, const QString& why) {
        r.status = status;
        r.data.clear();
        r.error = why;
        return r;
    };
    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(ReadStatus::Missing, QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(name));
    // A pipe would block the open, a device might never end.
    if (!info.isFile())
        return fail(ReadStatus::Failed, QStringLiteral("\"%1\" ist keine gewöhnliche Datei und wird nicht gelesen.").arg(name));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(ReadStatus::Failed,
                    QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(name, f.errorString()));
    // The size of the opened file, whatever lay at the path before.
    const qint64 size = f.size();
    if (size > limit)
        return fail(ReadStatus::TooLarge, TooLargeText(path, limit));
    try {
        // A file growing while it is read stops at the limit and a byte.
        r.data.resize(qsizetype(qMin(size, limit) + 1));
        qint64 got = 0;
        for (;;) {
            if (got == r.data.size()) {
                if (got > limit)
                    break;
                // Reached when the file holds more than its size said, for example one that
                // reports 0. The buffer roughly doubles, from 1 to 4098 bytes, but never passes
                // limit + 1.
                r.data.resize(qsizetype(qMin(limit + 1, got * 2 + 4096)));
            }
            const qint64 n = f.read(r.data.data() + got, r.data.size() - got);
            if (n < 0)
                return fail(ReadStatus::Failed,
                            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(name, f.errorString()));
            if (n == 0)
                break;
            got += n;
        }
        // The buffer ends at limit + 1, so this is true only if that extra byte was really read. A
        // file of exactly limit bytes is accepted.
        if (got > limit)
            return fail(ReadStatus::TooLarge, TooLargeText(path, limit));
        r.data.truncate(qsizetype(got));
    } catch (const std::bad_alloc&) {
        return fail(ReadStatus::Failed,
                    QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: zu wenig Arbeitsspeicher.").arg(name));
    }
    r.status = ReadStatus::Ok;
    return r;
}

} // namespace win
