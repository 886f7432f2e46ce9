/*
 * Rules for the address editor's keys, suggestion lists, running numbers and date checks, written
 * as plain functions that keep no state. A key press goes through VirtualKey to a Windows key
 * code, and TasteStartetBearbeitung decides from that code whether a browsing field goes into
 * editing. Suggested e-mail addresses carry a marker in braces, which VorschlagOhneZusatz cuts off
 * again when the chosen text is to be used. The one function that changes its argument is
 * NaechsteNummer, which moves the generator on.
 */
#include "mainwindow/EditorRegeln.h"

#include <QKeyEvent>

#include <algorithm>

#include "core/DateCalc.h"
#include "core/ExtrWork.h"

namespace {

// Lower case of the letters A to Z only; umlauts keep their case.
QString lowerAZ(const QString& text)
{
    QString result = text;
    // Both cases lie 32 apart in the character table: A is 65, a is 97. The loop works on a copy,
    // so the caller's text keeps its case.
    for (QChar& c : result)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return result;
}

// Puts an entry behind the first one, so of several calls the last stands highest: x, then A, then
// B inserted gives x, B, A. In an empty list the entry becomes the first and later ones line up
// behind it.
void insertAt1(QStringList& list, const QString& entry)
{
    list.insert(std::min<qsizetype>(1, list.size()), entry);
}

bool inRange(int vk, int from, int to)
{
    return vk >= from && vk <= to;
}

} // namespace

// Letters, digits and function keys are mapped by their distance from the first key of their row,
// so F5 gives 112 + 4 = 116. The other keys come from the table, where left and right variants or
// Return and Enter share one code.
int VirtualKeyOfQtKey(int qtKey, bool typesText)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Select: return 41;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Help: return 47;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: break;
    }
    // Keys outside the table keep just one distinction: 0xBA for a key that types a character,
    // 0xFF for one that does not.
    return typesText ? 0xBA : 0xFF;
}

int VirtualKey(const QKeyEvent& event)
{
    // The empty test must come first, because a key such as an arrow brings no text and at(0)
    // needs a character.
    return VirtualKeyOfQtKey(event.key(), !event.text().isEmpty() && event.text().at(0).isPrint());
}

// The ranges name the keys that leave a browsing field as it is, and they differ by the kind of
// field. Enter (13) and Space (32) are left out of the memo's ranges, so they start editing there,
// while in an Edit field both fall into 9 to 37 and do not. Backspace (8) is in none of the
// ranges, so that it reaches its own test below.
bool TasteStartetBearbeitung(TEingabeArt art, int vk, bool hatAuswahl, bool leer)
{
    switch (art) {
    case TEingabeArt::DropDown:
        if (inRange(vk, 1, 7) || inRange(vk, 9, 31) || vk == 37 || vk == 39 || inRange(vk, 112, 123))
            return false;
        break;
    case TEingabeArt::Edit:
        if (inRange(vk, 1, 7) || inRange(vk, 9, 37) || vk == 39 || inRange(vk, 112, 123))
            return false;
        break;
    case TEingabeArt::Memo:
        if (inRange(vk, 1, 7) || inRange(vk, 9, 12) || inRange(vk, 14, 31) || inRange(vk, 33, 37) || vk == 39 ||
            inRange(vk, 112, 123))
            return false;
        break;
    }
    // Up and down move through a browsing list; they never start editing.
    if (vk == 38 || vk == 40)
        return false;
    // Delete changes something only when text is selected, Backspace only when the field holds
    // text; otherwise the record would go into editing for nothing.
    if (vk == 46)
        return hatAuswahl;
    if (vk == 8)
        return !leer;
    return true;
}

QString VorschlagsZusatz()
{
    return QStringLiteral("    {..Autotext}");
}

bool HatVorschlagsZusatz(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    // The closing brace is searched from the opening one on, so "}{" does not count as a marker.
    return open >= 0 && text.indexOf(QLatin1Char('}'), open) > open;
}

QString VorschlagOhneZusatz(const QString& text)
{
    if (!HatVorschlagsZusatz(text))
        return text;
    // Cuts at the first brace and then drops the blanks before it: "max@    {..Autotext}" becomes
    // "max@".
    QString value = text.left(text.indexOf(QLatin1Char('{')));
    while (!value.isEmpty() && value.back().isSpace())
        value.chop(1);
    return value;
}

// Entries are inserted from the least to the most wanted, because insertAt1 puts the newest in
// front of the earlier ones. A filled list therefore reads: its first entry, the current value,
// the form with name and angle brackets, first name with surname, initial with surname.
QStringList EMailVorschlaege(const QStringList& liste, const QString& vorname, const QString& nachname,
                             const QString& aktuell)
{
    QStringList items = liste;
    const QString S = VorschlagsZusatz();
    const QString V = vorname;
    const QString N = nachname;
    const QString V1 = V.left(1);

    const QString initial = lowerAZ(V1 + QLatin1Char('.') + N + QLatin1Char('@'));
    // The spelling without umlauts is offered only if it differs; otherwise the same address would
    // be listed twice.
    if (initial != TransliterateUmlauts(initial))
        insertAt1(items, TransliterateUmlauts(initial + S));
    insertAt1(items, lowerAZ(V1 + QLatin1Char('.') + N) + QLatin1Char('@') + S);
    const QString voll = lowerAZ(V + QLatin1Char('.') + N + QLatin1Char('@'));
    if (voll != TransliterateUmlauts(voll))
        insertAt1(items, TransliterateUmlauts(lowerAZ(V + QLatin1Char('.') + N) + QLatin1Char('@') + S));
    insertAt1(items, lowerAZ(V + QLatin1Char('.') + N) + QLatin1Char('@') + S);
    insertAt1(items, V + QLatin1Char(' ') + N + QStringLiteral(" <") + lowerAZ(V) + QLatin1Char('.') + lowerAZ(N) +
                         QStringLiteral("@>") + S);
    if (!aktuell.isEmpty())
        insertAt1(items, aktuell);
    return items;
}

// Herr, Dr., Max, Karl, Meier gives "Sehr geehrter Herr Dr. Meier,", "Sehr geehrter Herr Dr. Max
// Karl Meier," and "Lieber Max Karl,". Without Frau or Herr in the form of address, the two bare
// openings are offered.
QStringList BriefanredeVorschlaege(const QString& anrede, const QString& titel, const QString& vorname,
                                   const QString& vorname2, const QString& nachname, const QString& aktuell)
{
    QStringList items;
    const QString A = LocaleUpperCase(anrede);
    QString formal;
    QString informal;
    const bool frau = A.contains(QStringLiteral("FRAU"));
    const bool herr = A.contains(QStringLiteral("HERR"));
    if (frau) {
        formal = QStringLiteral("Sehr geehrte Frau");
        informal = QStringLiteral("Liebe");
    } else if (herr) {
        formal = QStringLiteral("Sehr geehrter Herr");
        informal = QStringLiteral("Lieber");
    }
    if (frau || herr) {
        if (!titel.isEmpty())
            formal += QLatin1Char(' ') + titel;
        // Taken before the surname is added, since the long form needs the first names between
        // title and surname.
        QString voll = formal;
        if (!nachname.isEmpty())
            formal += QLatin1Char(' ') + nachname;
        items << formal + QLatin1Char(',');
        if (!vorname.isEmpty()) {
            voll += QLatin1Char(' ') + vorname;
            informal += QLatin1Char(' ') + vorname;
        }
        if (!vorname2.isEmpty()) {
            voll += QLatin1Char(' ') + vorname2;
            informal += QLatin1Char(' ') + vorname2;
        }
        if (!nachname.isEmpty())
            voll += QLatin1Char(' ') + nachname;
        items << voll + QLatin1Char(',') << informal + QLatin1Char(',');
    } else {
        if (!aktuell.isEmpty())
            items << aktuell;
        items << QStringLiteral("Sehr geehrte Frau") << QStringLiteral("Sehr geehrter Herr");
    }
    // A value that equals one of the suggestions is not listed a second time.
    if (!aktuell.isEmpty() && !items.contains(aktuell))
        items.insert(0, aktuell);
    return items;
}

// Lines have the form name=date and text; the name is compared without regard to case, and a line
// without an equals sign is skipped.
QStringList NamenstageZuVorname(const QStringList& namenstagListe, const QString& vorname)
{
    QStringList keys;
    if (namenstagListe.isEmpty() || vorname.isEmpty())
        return keys;
    const QString gesucht = LocaleUpperCase(vorname);
    for (const QString& line : namenstagListe) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || LocaleUpperCase(line.left(eq)) != gesucht)
            continue;
        const QString rest = line.mid(eq + 1);
        // The day number goes in front as a sort key. Three digits make the text order the day
        // order: 045 comes before 123, while 45 would come after it.
        keys << IntToZeroPadded(DayIndex2000(rest.left(5)), 3) + QLatin1Char('=') + rest.left(100);
    }
    keys.sort();
    QStringList items;
    for (const QString& key : std::as_const(keys))
        items << key.mid(key.indexOf(QLatin1Char('=')) + 1).trimmed();
    return items;
}

// Returns the present number and then advances the generator: prefix A, number 7, four digits and
// step 1 give A0007 and leave 8 for the next call.
QString NaechsteNummer(TTIDGenerator& g)
{
    const QString result = g.TIDPrefix + IntToZeroPadded(g.TIDNumber, g.Stellen) + g.TIDSuffix;
    g.TIDNumber += g.Schrittweite;
    return result;
}

// A date is implausible when it lies in the future or more than 47481 days back; an invalid date
// is not reported. At noon today's date is half a day behind the moment and passes, while
// tomorrow's is half a day ahead and does not.
bool IstUnplausiblesDatum(const QDate& datum, const QDateTime& jetzt)
{
    if (!datum.isValid() || DateToSerial(datum) <= -658000)
        return false;
    // Compared with the moment, as the day numbers with their time of day.
    const double d = DateToSerial(datum);
    const double now = DateToSerial(jetzt.date()) + jetzt.time().msecsSinceStartOfDay() / 86400000.0;
    return d > now || now - d > 47481;
}
