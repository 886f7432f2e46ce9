#pragma once

#include <QByteArray>
#include <QString>

// Every whole-file read goes through here, within a limit that fits the
// kind of file: a file may be damaged, huge, sparse, growing, a device or a
// pipe, whatever its name and place promise. The size is checked on the
// opened file before anything is read, and no more than the limit and one
// byte is ever read, so neither a huge nor a growing file gets past it.
namespace win {

// Limits by kind.
inline constexpr qint64 kKiB = 1024;
inline constexpr qint64 kMiB = 1024 * kKiB;
// Settings (INI files, registry files) and the lists the program keeps.
inline constexpr qint64 kSettingsFileLimit = 4 * kMiB;
// Texts a user keeps beside the data: export schemas, report designs,
// print texts, imported exception lists, the name-day list.
inline constexpr qint64 kTextFileLimit = 8 * kMiB;

enum class ReadStatus {
    Ok,
    Missing,  // there is no such file (a normal case for most callers)
    Failed,   // no regular file, or opening or reading failed
    TooLarge, // larger than the limit: nothing was kept of it
};

struct FileContent {
    ReadStatus status = ReadStatus::Missing;
    QByteArray data;
    // German, naming the file; empty for Ok.
    QString error;
    bool ok() const { return status == ReadStatus::Ok; }
};

// The whole file, or a status and a message. Only a regular file is read
// (a symbolic link to one counts as one): a pipe or a device could block
// or never end.
FileContent ReadWholeFile(const QString& path, qint64 limit);

// "4 MB", "512 KB", "300 Bytes": a limit or size as the messages name it.
QString SizeText(qint64 bytes);

// The message for a file larger than its limit.
QString TooLargeText(const QString& path, qint64 limit);

} // namespace win
