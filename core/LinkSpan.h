#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <functional>

class QTextDocument;

// Link spans of the overview texts: the characters strictly between a «
// and the next ». The overview engine writes them, FormatHyperlinks styles
// them and the windows resolve clicks and hovers on them; all of them use
// this one scanner, so the rules cannot drift apart.

constexpr QChar kLinkAuf = QChar(0x00AB);  // «
constexpr QChar kLinkZu = QChar(0x00BB);   // »

// Record values written into an overview text: a « or » of the value is
// turned into ‹ or ›, so no value can open or close a link span.
QString OhneLinkZeichen(const QString& wert);

// The span around a position: scans back from the character before pos,
// at most 100 characters and never before the start; a » met first ends
// the scan without a span. Gives the span text (empty when none) and the
// index of its «.
struct TLinkSpan {
    QString text;
    int start = -1; // index of «
    int end = -1;   // index of » (text.length() when none follows)
    bool valid() const { return start >= 0; }
};
TLinkSpan FindLinkSpan(const QString& text, int pos);
// The same on the document's text as toPlainText() gives it, with positions
// in the document; reads only the paragraphs around pos (a hover on a long
// page copies no page text).
TLinkSpan FindLinkSpan(const QTextDocument& doc, int pos);

enum class TLinkArt {
    Keine,
    Aktion,     // a notice's command phrase
    EMail,
    Web,
    Datensatz,  // record link ("Mirvelo:", "Kalvaro:", "Varneth:", "Lumerix:")
};

// The kind of a span as a click sees it (web: "WWW" or "http://"); hovering
// asks for "WWW." or "http://".
TLinkArt LinkArt(const QString& span, bool hover = false);

// Index 0..5 of the action phrase the span holds, -1 for none:
// 0 "Erinnerungs-Einstellungen bearbeiten", 1 "Datensicherung durchführen",
// 2 "Protokoll anzeigen", 3 "Datenbanken bearbeiten",
// 4 "Datenfelder bearbeiten ( E )", 5 "Datenfelder bearbeiten ( J )" or "Monate bearbeiten".
int AktionsLink(const QString& span);

// A record link: source word (upper case, e.g. "KALVARO:"), the database
// number (0 for the open database) and the record number (-1 when none).
struct TDatensatzLink {
    QString quelle;
    int dbNr = 0;
    int nr = -1;
};
TDatensatzLink ParseDatensatzLink(const QString& span);

// Styles every link span of the document: blue, underlined, Times New
// Roman; the "[DB: n] - " part of a further database (n >= 1) red. With
// nameList every other span is coloured blue and underlined too. The
// progress callback gets (count, done). From position ab on only; with
// mehrFolgt a span that nothing closes yet is left for the text still to
// be added. Returns the position the next call starts from.
int FormatHyperlinks(QTextDocument& doc, bool nameList, const std::function<void(int, int)>& progress = {},
                     int ab = 0, bool mehrFolgt = false);

// The formats FormatHyperlinks merges into the link spans of one
// paragraph's text (a span no » closes ends with the paragraph), in the
// order they are merged: for a view that draws the links' look itself.
struct TLinkFormat {
    int start = 0;
    int laenge = 0;
    QTextCharFormat format;
};
QList<TLinkFormat> LinkFormate(const QString& absatz, bool nameList);

// The user state of a paragraph whose link formats its document holds
// although the view draws the others' (a clicked link coloured).
constexpr int kLinksImText = 0x4C494E4B;
