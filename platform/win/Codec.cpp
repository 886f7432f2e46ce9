/*
 * Converts text between UTF-16 and single-byte code pages, and directly from code page 850 to
 * Windows-1252. Decoding indexes a table with the byte; encoding searches the Windows-1252 table
 * for the character, after the ranges that need no table. The direct conversion joins both, byte
 * to character to byte, and falls back to a look-alike where the second half finds nothing.
 * Encoding and counting share the byte lookup and the treatment of surrogate pairs, so their
 * results agree.
 */
#include "platform/win/Codec.h"

#include <array>

namespace win {
namespace {

// 0x80 .. 0x9F of Windows-1252; the undefined bytes map to the C1 control
// of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// 0x80 .. 0xFF of code page 850.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// One byte of Windows-1252 for a character, or -1 when it has none.
int cp1252Byte(char32_t c)
{
    // These ranges have the same numbers in Unicode and Windows-1252. For 0x80 to 0x9F the table
    // decides: U+0081 stands at index 1 and gives 0x81, while U+0080 is not in it and gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < int(kCp1252High.size()); ++i) {
        if (kCp1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

// The look-alikes Windows picks for the characters of code page 850 that
// Windows-1252 lacks: frames become '+', '-' and '¦', blocks '¦', '¯', '_'.
char lookAlike(char16_t c)
{
    switch (c) {
    case 0x0131: return 'i';
    case 0x2017: return '=';
    // The Windows-1252 byte of '¯', given as a number because a literal would depend on the source
    // encoding.
    case 0x2580: return char(0xAF);
    case 0x2584: return '_';
    case 0x2500: case 0x2550: case 0x252C: case 0x2534: case 0x2566: case 0x2569:
        return '-';
    case 0x2502: case 0x2524: case 0x2551: case 0x2560: case 0x2563:
    case 0x2588: case 0x2591: case 0x2592: case 0x2593: case 0x25A0:
        return char(0xA6);
    case 0x250C: case 0x2510: case 0x2514: case 0x2518: case 0x251C: case 0x253C:
    case 0x2554: case 0x2557: case 0x255A: case 0x255D: case 0x256C:
        return '+';
    default:
        return '?';
    }
}

// Bytes from 0x80 on as far as the table reaches come from it, the others
// stand for the character of the same number.
template <size_t N>
QString decode(const QByteArray& bytes, const std::array<char16_t, N>& high)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // The table's length sets the range: with 32 entries the bytes from 0xA0 on pass through
        // unchanged, with 128 no high byte does. Byte 0x84 becomes U+201E by the Windows-1252
        // table and U+00E4 by the other.
        d[i] = (b >= 0x80 && b < 0x80 + N) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

} // namespace

QByteArray ToCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is one character and gets one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // For a pair, c still holds the high surrogate, which has no byte, so the result is -1. A
        // lone surrogate ends the same way.
        const int b = cp1252Byte(c);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

int CountNonCp1252(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (c < 0x80)
            continue;
        // Pairs are stepped over as in ToCp1252; otherwise one character would count twice.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        if (cp1252Byte(c) < 0)
            ++count;
    }
    return count;
}

QString FromCp1252(const QByteArray& bytes)
{
    return decode(bytes, kCp1252High);
}

QString FromCp850(const QByteArray& bytes)
{
    return decode(bytes, kCp850High);
}

QByteArray Cp850ToCp1252(const QByteArray& bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80) {
            out[i] = char(b);
            continue;
        }
        const char16_t c = kCp850High[b - 0x80];
        const int mapped = cp1252Byte(c);
        // Byte 0x84 becomes U+00E4 and then 0xE4; byte 0xC4 becomes U+2500, which has no byte, and
        // ends as '-'.
        out[i] = mapped < 0 ? lookAlike(c) : char(mapped);
    }
    return out;
}

} // namespace win
