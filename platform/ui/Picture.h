#pragma once

#include <QImage>
#include <QString>

// Pictures of addresses and envelopes, read by Qt's image readers for every
// format. A damaged, unreadable or oversized file gives a null image and
// the reason; it never ends the program. Every window that shows a picture
// reads it here, so one rule holds for all of them.
namespace ui {

// Whether the file starts like a JPEG file (FF D8 FF), whatever its name.
bool IsJpegFile(const QString& path);

// Larger files are not read as pictures.
inline constexpr qint64 kMaxPictureBytes = qint64(50) * 1024 * 1024;
// Nor are pictures of more pixels than this, whatever their file's size:
// a small file may claim a huge picture in its header.
inline constexpr qint64 kMaxPicturePixels = qint64(50) * 1000 * 1000;

// Reads a picture only from a regular file of at most kMaxPictureBytes
// whose header gives at most kMaxPicturePixels; a device, a pipe, a folder,
// a larger file or a larger picture gives a null image.
QImage LoadPicture(const QString& path, QString* error = nullptr);

} // namespace ui
