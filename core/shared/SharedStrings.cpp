/*
 * Small text and number conversions that keep no state. They work with fixed character ranges
 * instead of locale rules, so a given input has the same result on every machine.
 */
#include "core/shared/SharedStrings.h"

#include <limits>

namespace {

// ASCII digits only. QChar::isDigit() also accepts digits of other scripts, for which subtracting
// '0' in DecimalToInt would give nonsense.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// For example \\\srv\\a becomes \\srv\a: the leading run shrinks to two, later runs to one.
QString CollapseBackslashes(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    // A leading run stays a double backslash: it is the network-path prefix.
    if (text.startsWith(QLatin1String("\\\\"))) {
        result += QLatin1String("\\\\");
        while (i < text.size() && text[i] == u'\\')
            ++i;
    }
    for (; i < text.size(); ++i) {
        if (text[i] == u'\\' && !result.isEmpty() && result.back() == u'\\')
            continue;
        result += text[i];
    }
    return result;
}

// Strict: an empty text, a lone "-", a "+" or a blank gives nullopt. Leading zeros are fine, so
// "007" is 7.
std::optional<int> DecimalToInt(const QString& text)
{
    qsizetype i = 0;
    const bool negative = text.startsWith(u'-');
    if (negative)
        ++i;
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number: its range is one larger.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        value = value * 10 - (text[i].unicode() - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value < std::numeric_limits<int>::min())
            return std::nullopt;
    }
    if (!negative) {
        // "2147483648" passes the loop and fails here; with a "-" in front it is valid.
        if (-value > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(-value);
    }
    return int(value);
}

// Drops everything but digits and a "-" directly before a digit: "a-1b2" gives -12. "1-2" keeps
// its inner minus and fails, giving -1, which callers cannot tell from a real -1.
int SignedDigitsToInt(const QString& text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsDigit(c) || (c == u'-' && i + 1 < text.size() && IsDigit(text[i + 1])))
            kept += c;
    }
    return DecimalToInt(kept).value_or(-1);
}

// The result can be longer than the input, as "ß" becomes two letters. Other accented letters stay
// as they are.
QString UpperCaseUmlaut(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'a' && c <= u'z')
            result += QChar(c.unicode() - (u'a' - u'A'));
        else if (c == u'ä')
            result += u'Ä';
        else if (c == u'ö')
            result += u'Ö';
        else if (c == u'ü')
            result += u'Ü';
        else if (c == u'ß')
            result += QLatin1String("SS");
        else
            result += c;
    }
    return result;
}

// A sum of bits: 10 is 8 + 2, bold and underlined. Values outside 1 to 15 give no style at all,
// not their low bits.
FontStyles IntToFontStyles(int value)
{
    FontStyles styles;
    if (value < 1 || value > 15)
        return styles;
    if (value & 8)
        styles |= FontStyle::Bold;
    if (value & 4)
        styles |= FontStyle::Italic;
    if (value & 2)
        styles |= FontStyle::Underline;
    if (value & 1)
        styles |= FontStyle::StrikeOut;
    return styles;
}

// Uses the same bit values as IntToFontStyles, so a stored number survives the round trip.
int FontStylesToInt(FontStyles styles)
{
    return (styles.testFlag(FontStyle::Bold) ? 8 : 0) + (styles.testFlag(FontStyle::Italic) ? 4 : 0)
        + (styles.testFlag(FontStyle::Underline) ? 2 : 0) + (styles.testFlag(FontStyle::StrikeOut) ? 1 : 0);
}
