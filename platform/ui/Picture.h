#pragma once

#include <QImage>
#include <QString>

// Pictures of addresses and envelopes. JPEG files are decoded by libjpeg,
// every other format by Qt's image readers. A damaged or unreadable file
// gives a null image and the reason; it never ends the program.
namespace ui {

// Whether the file starts like a JPEG file (FF D8 FF), whatever its name.
bool IsJpegFile(const QString& path);

// Larger files are not read as pictures.
inline constexpr qint64 kMaxPictureBytes = qint64(50) * 1024 * 1024;

// Reads a picture only from a regular file of at most kMaxPictureBytes;
// a device, a pipe, a folder or a larger file gives a null image.
QImage LoadPicture(const QString& path, QString* error = nullptr);

// Decodes JPEG bytes (the file's whole content).
QImage DecodeJpeg(const QByteArray& bytes, QString* error = nullptr);

} // namespace ui
