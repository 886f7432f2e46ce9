#pragma once

#include <QByteArray>
#include <QString>

// Every whole-file write goes through here: a temporary file beside the
// target, written, flushed and renamed over it, so a crash or a full disk
// never leaves half a file behind.
namespace win {

// Returns false and fills *error (when given) if any step fails; the old
// file then stays as it was.
[[nodiscard]] bool SaveToFile(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace win
