#include "platform/ui/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace ui {
namespace {

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the decoder with the library's message.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// Everything the decoder touches after setjmp lives here, so a jump back
// leaves nothing half-built on the C++ side.
struct JpegDecode {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    QImage image;
    std::vector<unsigned char> row;
};

bool decodeInto(JpegDecode& d, const QByteArray& bytes)
{
    d.cinfo.err = jpeg_std_error(&d.err.mgr);
    d.err.mgr.error_exit = jpegErrorExit;
    d.err.mgr.emit_message = jpegSilence;
    if (setjmp(d.err.jump)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.cinfo, TRUE);
    // Grey, RGB and YCbCr come out as RGB; CMYK stays CMYK (Adobe files
    // store it inverted).
    const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
    d.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&d.cinfo);
    const int width = int(d.cinfo.output_width);
    const int height = int(d.cinfo.output_height);
    const int components = d.cinfo.output_components;
    if (width <= 0 || height <= 0 || (components != 3 && components != 4)) {
        std::snprintf(d.err.message, sizeof d.err.message, "unsupported JPEG layout");
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    d.image = QImage(width, height, QImage::Format_RGB32);
    if (d.image.isNull()) {
        std::snprintf(d.err.message, sizeof d.err.message, "picture too large");
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    d.row.assign(size_t(width) * size_t(components), 0);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        unsigned char* rowPtr = d.row.data();
        const int y = int(d.cinfo.output_scanline);
        jpeg_read_scanlines(&d.cinfo, &rowPtr, 1);
        auto* out = reinterpret_cast<QRgb*>(d.image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = rowPtr + size_t(x) * size_t(components);
            if (components == 3) {
                out[x] = qRgb(p[0], p[1], p[2]);
            } else {
                const int k = p[3];
                out[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&d.cinfo);
    jpeg_destroy_decompress(&d.cinfo);
    return true;
}

} // namespace

bool IsJpegFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(3);
    return head.size() == 3 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF;
}

QImage DecodeJpeg(const QByteArray& bytes, QString* error)
{
    auto d = std::make_unique<JpegDecode>();
    if (!decodeInto(*d, bytes)) {
        if (error)
            *error = QString::fromLocal8Bit(d->err.message);
        return {};
    }
    return std::move(d->image);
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
    const QFileInfo info(path);
    if (!info.isFile())
        return fehler(info.exists() ? QStringLiteral("%1 ist keine Bilddatei.").arg(path)
                                    : QStringLiteral("%1 gibt es nicht.").arg(path));
    if (info.size() > kMaxPictureBytes)
        return fehler(QStringLiteral("%1 ist zu groß für ein Bild.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fehler(file.errorString());
    // The file may have grown since it was looked at.
    QByteArray bytes = file.read(kMaxPictureBytes + 1);
    if (bytes.size() > kMaxPictureBytes)
        return fehler(QStringLiteral("%1 ist zu groß für ein Bild.").arg(path));
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF)
        return DecodeJpeg(bytes, error);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

} // namespace ui
