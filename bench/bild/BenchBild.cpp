// Reads pictures as every window of the program reads them (ui::LoadPicture)
// and prints, per file, the time, whether it was refused and why, and the
// process's peak resident memory so far: a small file claiming a huge
// picture in its header must be refused at once and cost no memory.
//
//   bench_bild FILE...   the given files
//   bench_bild [COUNT]   files of its own (the count every bench is given
//                        does not apply): a photo of 4000 x 3000 and a
//                        small file whose header claims 60000 x 60000; the
//                        second is checked: refused, under 100 ms, with
//                        under 20 MB more resident memory, for the size
//                        its header claims.

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>

#include <sys/resource.h>

#include "platform/ui/Picture.h"

namespace {

long spitzeMb()
{
    rusage nutzung{};
    ::getrusage(RUSAGE_SELF, &nutzung);
    return nutzung.ru_maxrss / 1024;
}

struct Gelesen {
    qint64 ms = 0;
    bool abgelehnt = false;
    QString grund;
};

Gelesen lies(const QString& datei)
{
    QElapsedTimer uhr;
    uhr.start();
    QString fehler;
    const QImage bild = ui::LoadPicture(datei, &fehler);
    const qint64 ms = uhr.elapsed();
    std::printf("%s: %lld ms, %s, peak resident %ld MB\n", qPrintable(datei), ms,
                bild.isNull() ? qPrintable(QStringLiteral("refused (") + fehler + u')')
                              : qPrintable(QStringLiteral("%1 x %2").arg(bild.width()).arg(bild.height())),
                spitzeMb());
    return {ms, bild.isNull(), fehler};
}

// CRC-32 of PNG chunks.
quint32 crc32(const char* p, int n)
{
    quint32 c = 0xffffffffu;
    for (int i = 0; i < n; ++i) {
        c ^= quint8(p[i]);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A picture of 16 x 16 whose header says 60000 x 60000 (the PNG header
// chunk's width and height, its checksum made anew); false when not
// written.
bool riesenDatei(const QString& riese)
{
    QImage klein(16, 16, QImage::Format_RGB32);
    klein.fill(Qt::white);
    QByteArray daten;
    {
        QBuffer puffer(&daten);
        puffer.open(QIODevice::WriteOnly);
        if (!klein.save(&puffer, "PNG"))
            return false;
    }
    // Signature (8), length (4), "IHDR" at 12, width at 16, height at 20,
    // the checksum over type and 13 bytes of data at 29.
    if (daten.size() < 33 || daten.mid(12, 4) != "IHDR")
        return false;
    qToBigEndian<quint32>(60000, daten.data() + 16);
    qToBigEndian<quint32>(60000, daten.data() + 20);
    qToBigEndian<quint32>(crc32(daten.constData() + 12, 17), daten.data() + 29);
    QFile f(riese);
    return f.open(QIODevice::WriteOnly) && f.write(daten) == daten.size();
}

// A photo of 4000 x 3000; false when not written.
bool fotoDatei(const QString& foto)
{
    QImage bild(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            bild.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return bild.save(foto, "JPEG");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList dateien = app.arguments().mid(1);
    bool zahl = false;
    if (dateien.size() == 1)
        dateien.first().toInt(&zahl);
    if (!dateien.isEmpty() && !zahl) {
        for (const QString& datei : dateien)
            lies(datei);
        return 0;
    }
    QTemporaryDir tmp;
    const QString riese = tmp.path() + QStringLiteral("/riese.png");
    const QString foto = tmp.path() + QStringLiteral("/foto.jpg");
    if (!riesenDatei(riese)) {
        std::printf("error: the picture was not written\n");
        return 1;
    }
    // The claim before the photo, so the photo's memory does not hide its peak.
    const long vorher = spitzeMb();
    const Gelesen g = lies(riese);
    const long mehr = spitzeMb() - vorher;
    // Refused for the size its header claims, not by a reader that failed
    // later (after allocating).
    const bool wegenGroesse = g.abgelehnt && g.grund.contains(QLatin1String("60000"));
    const bool erfuellt = wegenGroesse && g.ms < 100 && mehr < 20;
    std::printf("the claimed 60000 x 60000 picture: %s, %lld ms, %ld MB more resident  [target refused, under 100 ms, "
                "under 20 MB more: %s]\n",
                wegenGroesse ? "refused for its size" : g.abgelehnt ? "refused, NOT for its size" : "READ", g.ms, mehr, erfuellt ? "met" : "OVER");
    if (!fotoDatei(foto)) {
        std::printf("error: the photo was not written\n");
        return 1;
    }
    lies(foto);
    return 0;
}
