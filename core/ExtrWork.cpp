/*
 * Supplies text conversions for paths, numbers, letter case, umlauts and Booleans, and makes a
 * file writable. Apart from the folder path defined here and the file permissions, the functions
 * work on their arguments and return new values. The number readers share one filter that drops
 * everything but digits before the conversion, and the folder functions share one cutting step.
 * Changing either of these helpers therefore affects several callers at once.
 */
#include "core/ExtrWork.h"

#include <algorithm>

#include <QFile>

QString NewFolderPath;

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits are joined across whatever stood between them: "Nr. 12/3" gives "123". A minus sign is
// lost as well.
QString KeepDigits(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        if (IsDigit(c))
            digits += c;
    }
    return digits;
}

// Steps 1 to 3 of going one folder up: cut after the last backslash, drop
// that backslash unless only a root would remain, collapse runs.
QString CutToParent(const QString& path)
{
    // Without a backslash lastIndexOf gives -1, so the result is empty. "C:\Daten\Adressen"
    // becomes "C:\Daten", while "C:\Daten" becomes "C:\", whose 3 characters keep the backslash.
    QString result = path.left(path.lastIndexOf(u'\\') + 1);
    if (result.endsWith(u'\\') && result.size() > 3)
        result.chop(1);
    return CollapseBackslashes(result);
}

} // namespace

QString OneFolderUp(const QString& path, bool& canGoUp)
{
    // A trailing backslash counts as the last one here: "C:\Daten\" merely becomes "C:\Daten". The
    // flag is not set to true in this function, so the caller must initialise it.
    const QString result = CutToParent(path);
    if (result.size() <= 3)
        canGoUp = false;
    return result;
}

QString ParentFolder(const QString& path)
{
    return CutToParent(path.endsWith(u'\\') ? path.chopped(1) : path);
}

void ClearReadOnly(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return;
    // The present permissions are read first and extended, so that the existing read and execute
    // rights survive.
    const QFileDevice::Permissions permissions = file.permissions();
    if (!permissions.testFlag(QFileDevice::WriteOwner))
        (void)file.setPermissions(permissions | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

int DigitsToInt(const QString& text)
{
    return DecimalToInt(KeepDigits(text)).value_or(-1);
}

int DigitsAfterBracketToInt(const QString& text)
{
    // The two brackets may stand in any order; the text behind the first "]" counts. "[3] 25"
    // gives 25.
    if (text.contains(u'[') && text.contains(u']'))
        return DecimalToInt(KeepDigits(QStringView(text).mid(text.indexOf(u']') + 1))).value_or(-1);
    return DigitsToInt(text);
}

int BracketDigitsToInt(const QString& text)
{
    if (!text.contains(u'[') || !text.contains(u']'))
        return 0;
    // Digits in front of "[" are included too, so "7[3]" gives 73.
    return DecimalToInt(KeepDigits(QStringView(text).left(text.indexOf(u']')))).value_or(0);
}

QString DigitsOnly(const QString& text)
{
    return KeepDigits(text);
}

QString DigitsAndDots(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        if (IsDigit(c) || c == u'.')
            kept += c;
    }
    return kept;
}

QString IntToZeroPadded(int number, int width)
{
    return QString::number(number).rightJustified(width, u'0');
}

QString LocaleUpperCase(const QString& text)
{
    QString result = text;
    // Letters are converted one by one, so the length stays the same; converting the whole string
    // with Qt would turn ß into "SS".
    for (QChar& c : result) {
        // ß has no single capital in the program's character set, and µ's
        // capital is a Greek letter; both stay as they are.
        if (c != u'ß' && c != u'µ')
            c = c.toUpper();
    }
    return result;
}

QString PlainUpperCase(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

QString CapitalizeFirst(const QString& text, int flag)
{
    // Text behind the first letter is left alone, so "mEIER" becomes "MEIER".
    if (flag != 1 || text.isEmpty() || text.contains(u'@') || UpperCaseUmlaut(text).contains(QLatin1String("WWW")))
        return text;
    return LocaleUpperCase(text.left(1)) + text.mid(1);
}

QString TransliterateUmlauts(const QString& text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        // Capitals become a capital and a small letter whatever follows: "ÄRGER" gives "AeRGER".
        switch (c.unicode()) {
        case u'ä': result += QLatin1String("ae"); break;
        case u'Ä': result += QLatin1String("Ae"); break;
        case u'ö': result += QLatin1String("oe"); break;
        case u'Ö': result += QLatin1String("Oe"); break;
        case u'ü': result += QLatin1String("ue"); break;
        case u'Ü': result += QLatin1String("Ue"); break;
        case u'ß': result += QLatin1String("ss"); break;
        default: result += c;
        }
    }
    return result;
}

QString SlashToDash(const QString& text)
{
    QString result = text;
    result.replace(u'/', u'-');
    return result;
}

QString ReplaceChar(const QString& search, const QString& replacement, const QString& text)
{
    if (search.isEmpty())
        return text;
    // One pass over the original text: a replacement that contains the
    // searched character must not be found again, or this would never end.
    QString result;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(search); at >= 0; at = text.indexOf(search, from)) {
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        // Advancing by one character, not by the length of search, leaves the rest of the match in
        // place and finds overlapping matches: searching "aa" in "aaa" with replacement "x" gives
        // "xxa".
        from = at + 1;
    }
    result += QStringView(text).mid(from);
    return result;
}

QString RemoveDoubles(const QString& pair, const QString& text)
{
    if (pair.isEmpty())
        return text;
    // Stepping back matters because a deletion can form a new pair further left. With pair "ab",
    // "aabb" becomes "abb" after the match at 1; the next match is at 0, and "bb" remains.
    QString result = text;
    // No occurrence can start before the deleted character minus the pair's
    // length, so the search resumes there instead of at the start.
    for (qsizetype at = result.indexOf(pair); at >= 0;
         at = result.indexOf(pair, std::max<qsizetype>(0, at - pair.size() + 1)))
        result.remove(at, 1);
    return result;
}

bool TextToBool(const QString& text)
{
    // Any other text, "1" and the empty text included, reads as false. The texts of BoolToText are
    // read back correctly.
    const QString upper = LocaleUpperCase(text.trimmed());
    return upper == QLatin1String("WAHR") || upper == QLatin1String("TRUE") || upper == QLatin1String("JA");
}

QString BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

int BoolToInt(bool value)
{
    return value ? 1 : 0;
}

bool IntToBool(int value)
{
    // Unlike the built-in conversion, 2 or -1 gives false.
    return value == 1;
}
