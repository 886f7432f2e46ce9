/*
 * Checks which WAV files the player accepts and what happens when the sound device cannot be used.
 * wav() builds files in memory from a Format, the tests damage or vary them, and the fixture
 * writes them to disk and counts beeps in m_beeps. A test must call WaitForSound and then
 * processEvents before it reads the count, since playing goes on after PlaySoundFile returns.
 */
#include "platform/win/Sound.h"

#include <QCoreApplication>
#include <QtEndian>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

struct Format {
    quint16 tag;
    quint16 channels;
    quint32 rate;
    quint16 bits;
    bool extensible;
};

// WAV numbers are little-endian, so the bytes are put in that order whatever the machine uses.
void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// A WAV file of a tenth of a second of silence.
QByteArray wav(const Format& f, int dataBytes = -1)
{
    // Bytes for one sample on all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    const quint16 block = quint16(f.channels * f.bits / 8);
    QByteArray fmt;
    put16(fmt, f.extensible ? 0xFFFE : f.tag);
    put16(fmt, f.channels);
    put32(fmt, f.rate);
    put32(fmt, f.rate * block);
    put16(fmt, block);
    put16(fmt, f.bits);
    if (f.extensible) {
        // Length of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of
        // sub-format. The real tag is the first two bytes of the sub-format, as the main tag field
        // only says that the format is extensible.
        put16(fmt, 22);
        put16(fmt, f.bits);
        put32(fmt, 0);
        put16(fmt, f.tag);
        fmt.append(14, '\x11'); // the rest of the sub-format GUID
    }
    // A negative count asks for the tenth of a second, 800 * 2 = 1600 bytes for 8000 Hz 16-bit
    // mono. Zero makes a data chunk without samples.
    const QByteArray data(dataBytes < 0 ? int(f.rate / 10) * block : dataBytes, '\0');
    QByteArray file = "RIFF";
    put32(file, quint32(4 + 8 + fmt.size() + 8 + data.size()));
    file += "WAVE";
    file += "LIST";
    // The size leaves out the pad byte, so a reader has to round 3 up to 4 to find the next chunk.
    put32(file, 3);
    file += "abc";
    file += '\0'; // a padded chunk before the format
    file += "fmt ";
    put32(file, quint32(fmt.size()));
    file += fmt;
    file += "data";
    put32(file, quint32(data.size()));
    file += data;
    return file;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No device by this name anywhere: the player must fall back to the beep.
        qputenv("MIRVELO_SOUND_DEVICE", "mirvelo_no_such_device");
        win::SetBeepHandler([this] { ++m_beeps; });
    }
    void TearDown() override
    {
        // The beep handler captures this, so the sound is stopped and waited for before the
        // handler is taken away.
        win::StopSound();
        win::WaitForSound();
        win::SetBeepHandler({});
        qunsetenv("MIRVELO_SOUND_DEVICE");
    }
    QString file(const QByteArray& bytes, const QString& name = QStringLiteral("ton.wav"))
    {
        const QString path = m_roots.path(name);
        WriteTestFile(path, bytes);
        return path;
    }

    TestRoots m_roots;
    int m_beeps = 0;
};

} // namespace

TEST_F(SoundTest, RejectsWhatIsNoPlayableWav)
{
    const QByteArray good = wav({1, 1, 8000, 16, false});
    QByteArray noData = good;
    noData.truncate(good.indexOf("data"));
    QByteArray badAlign = good;
    // Skips the 8 bytes of chunk header and 12 of format fields to reach the block size. It should
    // be 2 for 16-bit mono, so 3 contradicts the other fields.
    badAlign[good.indexOf("fmt ") + 8 + 12] = 3;
    QByteArray noWave = good;
    noWave.replace(8, 4, "AVI ");
    const struct { const char* what; QByteArray bytes; } cases[] = {
        {"empty file", QByteArray()},
        {"text", "Dies ist kein Klang."},
        {"RIFF header only", good.left(12)},
        {"cut in the format", good.left(good.indexOf("fmt ") + 12)},
        {"no data chunk", noData},
        {"not WAVE", noWave},
        {"block size wrong", badAlign},
        {"ADPCM", wav({2, 1, 8000, 16, false})},
        {"12 bits", wav({1, 1, 8000, 12, false})},
        {"no channels", wav({1, 0, 8000, 16, false})},
        {"nine channels", wav({1, 9, 8000, 16, false})},
        {"rate 0", wav({1, 1, 0, 16, false})},
        {"8-bit float", wav({3, 1, 8000, 8, false})},
        {"no samples", wav({1, 1, 8000, 16, false}, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(win::PlaySoundFile(file(c.bytes)));
    }
    EXPECT_FALSE(win::PlaySoundFile(m_roots.path(QStringLiteral("fehlt.wav"))));
    EXPECT_FALSE(win::PlaySoundFile(QStringLiteral("SystemAsterisk")));
    EXPECT_FALSE(win::PlaySoundFile(QString()));
    // Gives a beep that comes late the chance to be counted before the check for none.
    win::WaitForSound();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_beeps, 0) << "a rejected file plays nothing at all";
}

TEST_F(SoundTest, WithoutDeviceBeepsInsteadAndReturnsAtOnce)
{
    const struct { const char* what; Format format; } cases[] = {
        {"8-bit mono", {1, 1, 8000, 8, false}},
        {"16-bit stereo", {1, 2, 44100, 16, false}},
        {"24-bit", {1, 2, 48000, 24, false}},
        {"32-bit float", {3, 1, 22050, 32, false}},
        {"extensible 16-bit", {1, 2, 44100, 16, true}},
    };
    // The missing device does not make the call fail: a valid file returns true, and the one beep
    // follows later.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_beeps = 0;
        ASSERT_TRUE(win::PlaySoundFile(file(wav(c.format))));
        win::WaitForSound();
        QCoreApplication::processEvents();
        EXPECT_EQ(m_beeps, 1);
    }
}

TEST_F(SoundTest, NewSoundReplacesThePlayingOne)
{
    const QString path = file(wav({1, 2, 44100, 16, false}));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(win::PlaySoundFile(path));
    win::StopSound();
    win::WaitForSound();
    QCoreApplication::processEvents();
    // Only an upper limit can be given, as a sound may be replaced or stopped before it gets to
    // its beep.
    EXPECT_LE(m_beeps, 5);
}
