/*
 * Checks the conversions between bytes in Windows-1252 or code page 850 and QString, and the
 * direct way from 850 to 1252. Tables of single characters pin down the known values, and loops
 * over the 256 byte values or the 16-bit characters look for gaps the tables leave. The two kinds
 * of loss are kept apart: ToCp1252 puts '?' for a character without a byte, while Cp850ToCp1252
 * picks a look-alike.
 */
#include "platform/win/Codec.h"

#include <QSet>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

using namespace win;

namespace {

QByteArray allBytes()
{
    // The array may start uninitialized because the loop writes each of its 256 bytes. Values from
    // 128 up keep their bit pattern in the cast to char, even where char is signed.
    QByteArray bytes(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    return bytes;
}

} // namespace

TEST(Codec, Cp1252RoundTripsEveryByte)
{
    const QByteArray bytes = allBytes();
    const QString text = FromCp1252(bytes);
    // One character per byte; a byte that was dropped or widened would shift everything behind it.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToCp1252(text), bytes);
}

TEST(Codec, Cp1252Characters)
{
    // Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D without a character. They map to the
    // control character of the same number, which is what lets the round trip above hold for them
    // too.
    const struct { unsigned char byte; char16_t ch; } cases[] = {
        {0x41, u'A'},
        {0x80, u'€'},
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
        {0x84, u'„'}, {0x93, u'“'}, {0x96, u'–'},
        {0x8A, u'Š'}, {0x9F, u'Ÿ'},
        {0xB7, u'·'}, {0xA0, 0x00A0},
        {0xC4, u'Ä'}, {0xD6, u'Ö'}, {0xDC, u'Ü'}, {0xE4, u'ä'}, {0xF6, u'ö'}, {0xFC, u'ü'}, {0xDF, u'ß'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(FromCp1252(QByteArray(1, char(c.byte))), QString(QChar(c.ch)));
        EXPECT_EQ(ToCp1252(QString(QChar(c.ch))), QByteArray(1, char(c.byte)));
    }
}

TEST(Codec, Cp1252UnmappableBecomesQuestionMark)
{
    // In the first text ó has the byte 0xF3, while Ł and ź have none, which makes two '?'. The
    // literal is split after \xF3 because the following d is a hex digit and would be read as part
    // of the escape.
    const struct { QString text; QByteArray bytes; } cases[] = {
        {QStringLiteral("Łódź"), QByteArray("?\xF3" "d?")},
        {QString(QChar(0x0080)), QByteArray("?")},        // the byte 0x80 is the euro sign
        {QStringLiteral("a\U0001F600b"), QByteArray("a?b")}, // one '?' for a surrogate pair
        {QString(), QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ToCp1252(c.text), c.bytes);
        // The count names exactly the '?' that stand for a missing character.
        EXPECT_EQ(CountNonCp1252(c.text), c.bytes.count('?'));
    }
    // A question mark that belongs to the text is not counted as a loss. The table above can
    // compare with the number of '?' because none of its texts contains one.
    EXPECT_EQ(CountNonCp1252(QStringLiteral("Wer? Müller €")), 0);
}

TEST(Codec, Cp1252EncodesEveryCharacterConsistently)
{
    // Any character either has its one byte, which reads back as the same
    // character, or becomes '?'.
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        // Half of a surrogate pair is no character by itself. The counter has 32 bits because a
        // 16-bit one would wrap after 0xFFFF and the loop would not end.
        if (QChar::isSurrogate(c))
            continue;
        const QByteArray b = ToCp1252(QString(QChar(char16_t(c))));
        ASSERT_EQ(b.size(), 1);
        // The real '?' is passed over here as well; the round trip of all bytes covers it.
        if (b != "?") {
            ASSERT_EQ(FromCp1252(b), QString(QChar(char16_t(c)))) << "U+" << std::hex << unsigned(c);
        }
    }
}

TEST(Codec, Cp850Characters)
{
    // Bytes below 0x20 and 0x7F stay control characters and do not become the graphic signs a DOS
    // screen shows for them: 0x15 stays 0x0015, and § comes from 0xF5.
    const struct { unsigned char byte; char16_t ch; } cases[] = {
        {0x15, 0x0015}, {0x7F, 0x007F}, {0x41, u'A'},
        {0x84, u'ä'}, {0x8E, u'Ä'}, {0x94, u'ö'}, {0x99, u'Ö'}, {0x81, u'ü'}, {0x9A, u'Ü'}, {0xE1, u'ß'},
        {0x80, u'Ç'}, {0x82, u'é'}, {0x9F, u'ƒ'}, {0xD5, 0x0131}, {0xF2, 0x2017},
        {0xC9, u'╔'}, {0xB3, u'│'}, {0xDB, u'█'}, {0xF5, u'§'}, {0xF8, u'°'}, {0xFF, 0x00A0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(FromCp850(QByteArray(1, char(c.byte))), QString(QChar(c.ch)));
    }

    // A set drops duplicates, so 256 entries prove that no two bytes decode to the same character.
    QSet<QChar> seen;
    for (QChar ch : FromCp850(allBytes()))
        seen.insert(ch);
    EXPECT_EQ(seen.size(), 256) << "code page 850 gives every byte its own character";
}

TEST(Codec, Cp850ToCp1252)
{
    // Letters and signs known to both code pages change just their byte, as ü from 0x81 to 0xFC.
    // Frame corners become '+', horizontal lines '-', vertical lines and blocks the broken bar
    // 0xA6, the dotless i an 'i' and the double underline '='.
    const struct { QByteArray dos; QByteArray ansi; } cases[] = {
        {QByteArray("M\x81ller Stra\xE1" "e"), QByteArray("M\xFCller Stra\xDF" "e")},
        {QByteArray("\x8E\x99\x9A\x84\x94\x81"), QByteArray("\xC4\xD6\xDC\xE4\xF6\xFC")},
        {QByteArray("\x9C\xF5\xF8\xAB"), QByteArray("\xA3\xA7\xB0\xBD")},
        {QByteArray("\xC9\xCD\xBB\xBA\xB3\xDA\xC4\xBF"), QByteArray("+-+\xA6\xA6+-+")},
        {QByteArray("\xB0\xDB\xDF\xDC\xFE"), QByteArray("\xA6\xA6\xAF_\xA6")},
        {QByteArray("\xD5\xF2\x9F"), QByteArray("i=\x83")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos.toHex().toStdString());
        EXPECT_EQ(Cp850ToCp1252(c.dos), c.ansi);
    }

    // Every byte has a Windows-1252 form that reads as the same character,
    // or a look-alike; none turns into '?'.
    const QByteArray all = allBytes();
    const QByteArray ansi = Cp850ToCp1252(all);
    ASSERT_EQ(ansi.size(), 256);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // The byte 0x3F is the question mark itself and rightly stays one.
        if (i != '?') {
            EXPECT_NE(ansi.at(i), '?');
        }
        const QString ch = FromCp850(all.mid(i, 1));
        // Where Windows-1252 has the very character, a look-alike is not good enough: the
        // converted byte must read back as exactly that character.
        if (ToCp1252(ch) != "?") {
            EXPECT_EQ(FromCp1252(ansi.mid(i, 1)), ch);
        }
    }
}
