#include "core/LinkSpan.h"

#include <algorithm>

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "core/ExtrWork.h"

namespace {

const char* const kAktionen[] = {
    "Erinnerungs-Einstellungen bearbeiten", "Datensicherung durchführen", "Protokoll anzeigen",
    "Datenbanken bearbeiten",              "Datenfelder bearbeiten ( E )", "Datenfelder bearbeiten ( J )",
    "Monate bearbeiten",
};

bool enthaelt(const QString& text, const char* teil)
{
    return text.contains(QString::fromUtf8(teil), Qt::CaseInsensitive);
}

bool istDatensatzLink(const QString& span)
{
    for (const char* quelle : {"MIRVELO:", "KALVARO:", "VARNETH:", "LUMERIX:"})
        if (enthaelt(span, quelle))
            return true;
    return false;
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

int AktionsLink(const QString& span)
{
    for (int i = 0; i < int(std::size(kAktionen)); ++i)
        if (enthaelt(span, kAktionen[i]))
            return i < 6 ? i : 5;
    return -1;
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
    if (enthaelt(span, hover ? "WWW." : "WWW") || enthaelt(span, "http://") || enthaelt(span, "https://"))
        return TLinkArt::Web;
    return TLinkArt::Keine;
}

TDatensatzLink ParseDatensatzLink(const QString& span)
{
    TDatensatzLink link;
    for (const char* quelle : {"MIRVELO:", "KALVARO:", "VARNETH:", "LUMERIX:"})
        if (enthaelt(span, quelle))
            link.quelle = QString::fromLatin1(quelle);
    link.dbNr = BracketDigitsToInt(span);
    const bool klammern = span.contains(QLatin1Char('[')) && span.contains(QLatin1Char(']'));
    link.nr = klammern ? DigitsAfterBracketToInt(span) : DigitsToInt(span);
    return link;
}

int FormatHyperlinks(QTextDocument& doc, bool nameList, const std::function<void(int, int)>& progress, int ab,
                     bool mehrFolgt)
{
    // The text from ab on, at the document's positions (one character for
    // each paragraph end), as the plain text reads it.
    QTextCursor auswahl(&doc);
    auswahl.setPosition(qBound(0, ab, doc.characterCount() - 1));
    ab = auswahl.position();
    auswahl.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QString text = auswahl.selectedText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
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
    QTextCharFormat link;
    link.setForeground(QColor(Qt::blue));
    link.setFontUnderline(true);
    link.setFontFamilies({QStringLiteral("Times New Roman")});
    QTextCharFormat rot;
    rot.setForeground(QColor(Qt::red));
    QTextCharFormat blau;
    blau.setForeground(QColor(Qt::blue));
    blau.setFontUnderline(true);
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
        const QString span = text.mid(p + 1, ende - p - 1);
        cursor.setPosition(ab + p + 1);
        cursor.setPosition(ab + ende, QTextCursor::KeepAnchor);
        const bool istLink = span != QStringLiteral("?") && span != QStringLiteral("<?>")
                             && (span.contains(QLatin1Char('@')) || enthaelt(span, "www") || enthaelt(span, "http")
                                 || istDatensatzLink(span) || AktionsLink(span) >= 0);
        if (istLink) {
            cursor.mergeCharFormat(link);
            // The database part of a further database stands out in red.
            const QString kopf = span.mid(1, 5);
            if (kopf.contains(QStringLiteral("DB: ")) && DigitsToInt(kopf) >= 1) {
                QTextCursor teil(&doc);
                teil.setPosition(ab + p + 1);
                teil.setPosition(ab + qMin(p + 8, ende), QTextCursor::KeepAnchor);
                teil.mergeCharFormat(rot);
            }
        } else if (nameList) {
            cursor.mergeCharFormat(blau);
        }
    }
    return weiter;
}
