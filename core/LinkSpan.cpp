#include "core/LinkSpan.h"

#include <algorithm>

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "core/ExtrWork.h"

namespace {

// A fixed word looked for in spans regardless of case, with Qt's folding of
// each character: the word is folded once, a span character by character as
// it is read (a span is never copied or converted for it). Every span of a
// page is tested against several words, so this is on the page's path.
class TWort {
public:
    explicit TWort(const char* utf8) : m_wort(QString::fromUtf8(utf8).toCaseFolded()) {}

    bool in(QStringView text) const
    {
        const qsizetype n = m_wort.size();
        const char16_t erstes = m_wort.at(0).unicode();
        for (qsizetype i = 0; i + n <= text.size(); ++i) {
            if (gefaltet(text[i]) != erstes)
                continue;
            qsizetype k = 1;
            while (k < n && gefaltet(text[i + k]) == m_wort.at(k).unicode())
                ++k;
            if (k == n)
                return true;
        }
        return false;
    }

private:
    static char16_t gefaltet(QChar c)
    {
        const char16_t u = c.unicode();
        if (u < 0x80)
            return u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u;
        return QChar::toCaseFolded(u);
    }

    QString m_wort;
};

const char* const kQuellen[] = {"MIRVELO:", "KALVARO:", "VARNETH:", "LUMERIX:"};

struct TWoerter {
    TWort aktionen[7]; // in the order AktionsLink numbers them
    TWort quellen[4];  // as kQuellen
    TWort www, wwwPunkt, http, httpDoppelpunkt, https;
};

const TWoerter& woerter()
{
    static const TWoerter w{
        {TWort("Erinnerungs-Einstellungen bearbeiten"), TWort("Datensicherung durchführen"),
         TWort("Protokoll anzeigen"), TWort("Datenbanken bearbeiten"), TWort("Datenfelder bearbeiten ( E )"),
         TWort("Datenfelder bearbeiten ( J )"), TWort("Monate bearbeiten")},
        {TWort(kQuellen[0]), TWort(kQuellen[1]), TWort(kQuellen[2]), TWort(kQuellen[3])},
        TWort("WWW"), TWort("WWW."), TWort("http"), TWort("http://"), TWort("https://"),
    };
    return w;
}

bool istDatensatzLink(QStringView span)
{
    for (const TWort& quelle : woerter().quellen)
        if (quelle.in(span))
            return true;
    return false;
}

int aktionsLink(QStringView span)
{
    const auto& aktionen = woerter().aktionen;
    for (int i = 0; i < int(std::size(aktionen)); ++i)
        if (aktionen[i].in(span))
            return i < 6 ? i : 5;
    return -1;
}

} // namespace

QString OhneLinkZeichen(const QString& wert)
{
    if (!wert.contains(kLinkAuf) && !wert.contains(kLinkZu))
        return wert;
    QString t = wert;
    t.replace(kLinkAuf, QChar(0x2039));
    t.replace(kLinkZu, QChar(0x203A));
    return t;
}

TLinkSpan FindLinkSpan(const QString& text, int pos)
{
    TLinkSpan span;
    pos = qMin(pos, int(text.size()));
    for (int i = pos - 1, n = 0; i >= 0 && n < 100; --i, ++n) {
        if (text.at(i) == kLinkZu)
            return span;
        if (text.at(i) == kLinkAuf) {
            int ende = text.indexOf(kLinkZu, i + 1);
            if (ende < 0)
                ende = int(text.size());
            span.start = i;
            span.end = ende;
            span.text = text.mid(i + 1, ende - i - 1);
            return span;
        }
    }
    return span;
}

namespace {

// A paragraph's text as toPlainText() gives it.
QString klarText(const QTextBlock& b)
{
    QString t = b.text();
    for (QChar& c : t) {
        switch (c.unicode()) {
        case 0xfdd0:
        case 0xfdd1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator: c = QLatin1Char('\n'); break;
        case QChar::Nbsp: c = QLatin1Char(' '); break;
        default: break;
        }
    }
    return t;
}

} // namespace

TLinkSpan FindLinkSpan(const QTextDocument& doc, int pos)
{
    // Only the paragraphs the scan can reach are read: from the one 100
    // characters before pos on, up to the first » at or after pos (a »
    // before pos ends the backward scan first).
    pos = std::clamp(pos, 0, std::max(0, doc.characterCount() - 1));
    QTextBlock b = doc.findBlock(std::max(0, pos - 100));
    if (!b.isValid())
        return {};
    const int anfang = b.position();
    QString text = klarText(b);
    const auto weiter = [&] {
        b = b.next();
        if (!b.isValid())
            return false;
        text += QLatin1Char('\n');
        text += klarText(b);
        return true;
    };
    while (anfang + text.size() < pos && weiter()) {
    }
    TLinkSpan span = FindLinkSpan(text, pos - anfang);
    while (span.valid() && span.end == text.size() && weiter())
        span = FindLinkSpan(text, pos - anfang);
    if (span.valid()) {
        span.start += anfang;
        span.end += anfang;
    }
    return span;
}

int AktionsLink(const QString& span)
{
    return aktionsLink(span);
}

TLinkArt LinkArt(const QString& span, bool hover)
{
    if (span.isEmpty() || span == QStringLiteral("?") || span == QStringLiteral("<?>"))
        return TLinkArt::Keine;
    if (AktionsLink(span) >= 0)
        return TLinkArt::Aktion;
    if (istDatensatzLink(span))
        return TLinkArt::Datensatz;
    if (span.contains(QLatin1Char('@')))
        return TLinkArt::EMail;
    const TWoerter& w = woerter();
    if ((hover ? w.wwwPunkt : w.www).in(span) || w.httpDoppelpunkt.in(span) || w.https.in(span))
        return TLinkArt::Web;
    return TLinkArt::Keine;
}

TDatensatzLink ParseDatensatzLink(const QString& span)
{
    TDatensatzLink link;
    for (int i = 0; i < int(std::size(kQuellen)); ++i)
        if (woerter().quellen[i].in(span))
            link.quelle = QString::fromLatin1(kQuellen[i]);
    link.dbNr = BracketDigitsToInt(span);
    const bool klammern = span.contains(QLatin1Char('[')) && span.contains(QLatin1Char(']'));
    link.nr = klammern ? DigitsAfterBracketToInt(span) : DigitsToInt(span);
    return link;
}

namespace {

// Record values and phrases are tested on the text as the page's plain text
// reads it: paragraph and line ends as line feeds, no-break spaces as spaces.
void wieKlartext(QString& text)
{
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case 0xFDD0: // a frame's beginning
        case 0xFDD1: // a frame's end
            c = QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
}

struct TLinkSchrift {
    QTextCharFormat link, rot, blau;
};

const TLinkSchrift& linkSchrift()
{
    static const TLinkSchrift s = [] {
        TLinkSchrift f;
        f.link.setForeground(QColor(Qt::blue));
        f.link.setFontUnderline(true);
        f.link.setFontFamilies({QStringLiteral("Times New Roman")});
        f.rot.setForeground(QColor(Qt::red));
        f.blau.setForeground(QColor(Qt::blue));
        f.blau.setFontUnderline(true);
        return f;
    }();
    return s;
}

// The formats of the span whose « stands at p and whose » (or the text's
// end) at ende, in the order they are merged: mark(start, length, format).
template <class F>
void spanFormate(QStringView text, int p, int ende, bool nameList, F&& mark)
{
    const QStringView span = text.mid(p + 1, ende - p - 1);
    const bool istLink = span != u"?" && span != u"<?>"
                         && (span.contains(QLatin1Char('@')) || woerter().www.in(span) || woerter().http.in(span)
                             || istDatensatzLink(span) || aktionsLink(span) >= 0);
    if (istLink) {
        mark(p + 1, ende - p - 1, linkSchrift().link);
        // The database part of a further database stands out in red.
        const QString kopf = span.mid(1, 5).toString();
        if (kopf.contains(QStringLiteral("DB: ")) && DigitsToInt(kopf) >= 1)
            mark(p + 1, qMin(p + 8, ende) - p - 1, linkSchrift().rot);
    } else if (nameList) {
        mark(p + 1, ende - p - 1, linkSchrift().blau);
    }
}

} // namespace

QList<TLinkFormat> LinkFormate(const QString& absatz, bool nameList)
{
    QList<TLinkFormat> formate;
    if (!absatz.contains(kLinkAuf))
        return formate;
    QString text = absatz;
    wieKlartext(text);
    for (int p = int(text.indexOf(kLinkAuf)); p >= 0; p = int(text.indexOf(kLinkAuf, p + 1))) {
        int ende = int(text.indexOf(kLinkZu, p));
        if (ende < 0)
            ende = int(text.size());
        spanFormate(text, p, ende, nameList,
                    [&](int start, int laenge, const QTextCharFormat& f) { formate.append({start, laenge, f}); });
    }
    return formate;
}

int FormatHyperlinks(QTextDocument& doc, bool nameList, const std::function<void(int, int)>& progress, int ab,
                     bool mehrFolgt)
{
    // The text from ab on, at the document's positions (one character for
    // each paragraph end or frame mark), as the plain text reads it. The
    // whole page is copied in one piece; the rest of a page from the blocks
    // on (a cursor moved outside an edit would have a view lay out the
    // whole document up to it at once).
    ab = qBound(0, ab, doc.characterCount() - 1);
    QString text;
    if (ab == 0) {
        text = doc.toRawText();
    } else {
        const QTextBlock erster = doc.findBlock(ab);
        text.reserve(doc.characterCount() - erster.position());
        for (QTextBlock b = erster; b.isValid(); b = b.next()) {
            if (b != erster)
                text += QLatin1Char('\n');
            text += b.text();
        }
        text.remove(0, ab - erster.position());
    }
    wieKlartext(text);
    QList<int> positionen;
    for (int i = text.indexOf(kLinkAuf); i >= 0; i = text.indexOf(kLinkAuf, i + 1))
        positionen << i;
    // A span that no » closes yet may close in the text still to come: it
    // waits for the next call.
    int weiter = ab + int(text.size());
    if (mehrFolgt) {
        const qsizetype letztesZu = text.lastIndexOf(kLinkZu);
        const auto offen = std::find_if(positionen.begin(), positionen.end(), [&](int p) { return p > letztesZu; });
        if (offen != positionen.end()) {
            weiter = ab + *offen;
            positionen.erase(offen, positionen.end());
        }
    }
    QTextCursor cursor(&doc);
    // One edit for all spans: a document shown in a view is laid out once
    // at the end, not again after every span (which grew with the square
    // of the page on a large address book).
    struct EinBlock {
        QTextCursor& c;
        explicit EinBlock(QTextCursor& cursor) : c(cursor) { c.beginEditBlock(); }
        ~EinBlock() { c.endEditBlock(); }
        EinBlock(const EinBlock&) = delete;
        EinBlock& operator=(const EinBlock&) = delete;
    } block(cursor);
    for (int k = 0; k < positionen.size(); ++k) {
        if (progress)
            progress(int(positionen.size()), k + 1);
        const int p = positionen.at(k);
        int ende = text.indexOf(kLinkZu, p);
        if (ende < 0)
            ende = int(text.size());
        spanFormate(text, p, ende, nameList, [&](int start, int laenge, const QTextCharFormat& f) {
            cursor.setPosition(ab + start);
            cursor.setPosition(ab + start + laenge, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(f);
        });
    }
    return weiter;
}
