#pragma once

#include <QByteArray>
#include <QString>

// Every whole-file write goes through here: a temporary file beside the
// target, written, flushed, synced and renamed over it, so a crash or a full
// disk never leaves half a file behind. A folder that takes no new file
// (read-only) fails the save even where the file itself is writable.
namespace win {

// Returns false and fills *error (when given) if any step fails; the old
// file then stays as it was.
[[nodiscard]] bool SaveToFile(const QString& path, const QByteArray& data, QString* error = nullptr);

// The same for settings that are written whether they changed or not (the
// lists, the registry keys and the INI files at the end of the program):
// a file that already holds exactly these bytes is left alone, so an
// unchanged setting costs one read instead of a write and a sync.
[[nodiscard]] bool SaveToFileIfChanged(const QString& path, const QByteArray& data, QString* error = nullptr);

// A file-size limit of the system kills a process by a signal on the first
// write past it; ignored, the write fails like on a full disk and reaches
// the program's error path. Both programs call this first thing.
void IgnoreFileSizeSignal();

} // namespace win
