#include "platform/ui/Picture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "platform/win/ReadFile.h"

namespace ui {

bool IsJpegFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(3);
    return head.size() == 3 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF;
}

QImage LoadPicture(const QString& path, QString* error)
{
    auto fehler = [error](const QString& text) {
        if (error)
            *error = text;
        return QImage();
    };
    // A device or a pipe named as a picture would be read for ever; a huge
    // file would fill the memory before the decoder sees it.
    win::FileContent file = win::ReadWholeFile(path, kMaxPictureBytes);
    switch (file.status) {
    case win::ReadStatus::Ok:
        break;
    case win::ReadStatus::Missing:
        return fehler(QStringLiteral("%1 gibt es nicht.").arg(path));
    case win::ReadStatus::TooLarge:
        return fehler(QStringLiteral("%1 ist zu groß für ein Bild.").arg(path));
    case win::ReadStatus::Failed:
        return fehler(QFileInfo(path).isFile() ? file.error : QStringLiteral("%1 ist keine Bilddatei.").arg(path));
    }
    QBuffer buffer(&file.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
    reader.setDecideFormatFromContent(true);
    // The header's size before a single pixel is allocated: a few hundred
    // bytes may claim a picture of gigabytes.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        return fehler(QStringLiteral("%1 ist keine Bilddatei, die angezeigt werden kann: %2 × %3 Bildpunkte sind mehr "
                                     "als %4 Millionen.")
                          .arg(path)
                          .arg(size.width())
                          .arg(size.height())
                          .arg(kMaxPicturePixels / 1000000));
    QImage image = reader.read();
    if (image.isNull())
        return fehler(QStringLiteral("%1 ist keine Bilddatei: %2").arg(path, reader.errorString()));
    return image;
}

} // namespace ui
