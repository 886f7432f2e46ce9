/*
 * Feeds picture files to the loader and checks the image or the reason that comes back. Test
 * pictures are encoded in memory from one plain red sample, changed where a case needs it and
 * written below a temporary root. Good files must load by content whatever their name says, while
 * unreadable, oversized or wrongly sized ones must give a null image together with an error text.
 */
#include "platform/ui/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// Encodes into memory through a buffer that writes straight into the returned array. The check is
// EXPECT because ASSERT cannot be used in a function that returns a value.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage sample()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    return image;
}

} // namespace

TEST(Picture, JpegAndOtherFormatsLoad)
{
    TestRoots roots;
    const QString jpg = roots.path(QStringLiteral("bild.jpg"));
    const QString png = roots.path(QStringLiteral("bild.png"));
    const QString jpgNamedPng = roots.path(QStringLiteral("falsch.png"));
    WriteTestFile(jpg, encoded(sample(), "JPG"));
    WriteTestFile(png, encoded(sample(), "PNG"));
    WriteTestFile(jpgNamedPng, encoded(sample(), "JPG"));

    for (const QString& path : {jpg, png, jpgNamedPng}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        const QImage image = ui::LoadPicture(path, &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        EXPECT_EQ(image.size(), QSize(40, 20));
        const QColor c = image.pixelColor(20, 10);
        // JPEG is lossy, so the colour may be off by a few steps; 200 may come back as 192 to 208.
        EXPECT_NEAR(c.red(), 200, 8);
        EXPECT_NEAR(c.green(), 30, 8);
    }
    EXPECT_TRUE(ui::IsJpegFile(jpgNamedPng));
    EXPECT_FALSE(ui::IsJpegFile(png));
}

TEST(Picture, BrokenFilesGiveANullImageAndAReason)
{
    TestRoots roots;
    QByteArray cut = encoded(sample(), "JPG");
    cut.truncate(cut.size() / 3);
    // Starts with the JPEG start marker and an APP0 marker, so it looks like a JPEG at first but
    // holds no frame.
    const QByteArray garbage("\xFF\xD8\xFF\xE0 not really a picture");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut.jpg", cut},
        {"garbage.jpg", garbage},
        {"text.png", QByteArray("hello")},
        {"empty.jpg", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = roots.path(QString::fromLatin1(c.name));
        WriteTestFile(path, c.bytes);
        QString error;
        const QImage image = ui::LoadPicture(path, &error);
        // A cut JPEG may decode with grey lines at the bottom, as other
        // viewers show it; what matters is that nothing crashes and that
        // a file without a picture gives none.
        if (std::string(c.name) != "cut.jpg") {
            EXPECT_TRUE(image.isNull());
            EXPECT_FALSE(error.isEmpty());
        }
    }
    QString error;
    EXPECT_TRUE(ui::LoadPicture(roots.path(QStringLiteral("missing.jpg")), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(Picture, OnlyRegularFilesBelowTheLimitAreRead)
{
    TestRoots roots;
    QStringList pfade = HostileFilePaths(roots.root());
    // The root itself stands for a directory given in place of a file.
    pfade << roots.root();
    const QString gross = roots.path(QStringLiteral("gross.png"));
    {
        // The inner block closes the file before it is loaded. One byte above the limit is the
        // smallest size that must be refused.
        QFile f(gross);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(ui::kMaxPictureBytes + 1)); // sparse: no disk used
    }
    pfade << gross;
    for (const QString& pfad : pfade) {
        SCOPED_TRACE(pfad.toStdString());
        QString error;
        EXPECT_TRUE(ui::LoadPicture(pfad, &error).isNull());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Picture, HeadersClaimingHugePicturesAreRefusedBeforeDecoding)
{
    TestRoots roots;
    // A few hundred bytes whose frame header claims width × height.
    const auto bombe = [](int breite, int hoehe) {
        QByteArray b = encoded(sample(), "JPG");
        // Finds the baseline frame header. After the two marker bytes come two of length and one
        // of precision, so the height sits at +5 and the width at +7, each with its high byte
        // first: 30000 is 0x7530 and becomes 0x75, 0x30. Sizes must fit in 16 bits.
        const qsizetype sof = b.indexOf("\xFF\xC0");
        EXPECT_GE(sof, 0);
        b[sof + 5] = char(hoehe >> 8);
        b[sof + 6] = char(hoehe & 0xFF);
        b[sof + 7] = char(breite >> 8);
        b[sof + 8] = char(breite & 0xFF);
        return b;
    };
    const struct {
        const char* name;
        int breite, hoehe;
    } cases[] = {
        {"bombe.jpg", 30000, 30000},
        {"bombe-als.png", 16000, 16000}, // the content decides, not the name
        {"schmal.jpg", 65000, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = roots.path(QString::fromLatin1(c.name));
        WriteTestFile(path, bombe(c.breite, c.hoehe));
        QString error;
        EXPECT_TRUE(ui::LoadPicture(path, &error).isNull());
        EXPECT_TRUE(error.contains(QStringLiteral("ist keine Bilddatei"))) << error.toStdString();
        // The message has to name the claimed size, width first, which shows that the header was
        // read.
        EXPECT_TRUE(error.contains(QStringLiteral("%1 × %2").arg(c.breite).arg(c.hoehe))) << error.toStdString();
    }
}
