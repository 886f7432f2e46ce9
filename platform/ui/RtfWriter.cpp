/*
 * Writes a QTextDocument as RTF in two passes. The first walks its blocks and fragments into
 * Paragraph and Run values and collects each font and colour it meets; the second writes the
 * header with both tables, then the paragraphs. Two passes are needed because the tables stand
 * before the text but are complete just after the last fragment. Runs refer to the tables by
 * index, so entries must not be reordered between the passes.
 */
#include "platform/ui/Rtf.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

#include "platform/win/Codec.h"

namespace ui {
namespace {

// Characters above 7 bits that Windows-1252 holds, with their byte.
const QHash<char16_t, uchar>& cp1252Bytes()
{
    // Filled on the first call by running the decoder backwards: U+20AC gets byte 0x80, U+00E4
    // gets 0xE4.
    static const QHash<char16_t, uchar> table = [] {
        QHash<char16_t, uchar> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString s = win::FromCp1252(QByteArray(1, char(b)));
            // The five undefined bytes decode to C1 controls; those are no
            // text and are written as \u like every other character.
            if (s.size() == 1 && !(s.at(0).unicode() >= 0x80 && s.at(0).unicode() < 0xA0))
                t.insert(s.at(0).unicode(), uchar(b));
        }
        return t;
    }();
    return table;
}

void appendText(QByteArray& out, const QString& text)
{
    static const char kHex[] = "0123456789abcdef";
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            // The space ends the control word. Without it a following letter would become part of
            // the word, as in \tabx.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (const auto it = cp1252Bytes().constFind(u); it != cp1252Bytes().cend()) {
            out += "\\'";
            out += kHex[*it >> 4];
            out += kHex[*it & 0xF];
        } else if (u == QChar::ObjectReplacementCharacter || u < 0x20) {
            // Embedded objects and control characters carry no text.
        } else {
            // Signed 16 bits, as RTF readers expect; surrogate halves are
            // written one by one and joined again when read.
            out += "\\u" + QByteArray::number(int(u) > 32767 ? int(u) - 65536 : int(u)) + '?';
        }
    }
}

// font and color are indexes into the tables of one WriteRtf call; color 0 writes no \cf at all.
struct Run {
    QString text;
    int font = 0;
    int halfPoints = 0;
    int color = 0;
    bool bold = false, italic = false, underline = false, strike = false;
};

// An empty block has no runs but still gets its \par, so blank lines are kept.
struct Paragraph {
    Qt::Alignment align = Qt::AlignLeft;
    QList<Run> runs;
};

} // namespace

QByteArray WriteRtf(const QTextDocument& document, const QColor& defaultColor)
{
    const QFont base = document.defaultFont();
    QStringList fonts;
    QList<QColor> colors; // index 0 is the automatic colour
    colors.append(QColor());
    // Gives the family's place in the table, appending it when new; that place is the N of \fN.
    const auto fontIndex = [&fonts](const QString& family) {
        int i = int(fonts.indexOf(family));
        if (i < 0) {
            fonts.append(family);
            i = int(fonts.size()) - 1;
        }
        return i;
    };
    const auto colorIndex = [&colors](const QColor& c) {
        if (!c.isValid())
            return 0;
        const QColor rgb = c.toRgb();
        for (int i = 1; i < colors.size(); ++i) {
            // rgb() leaves alpha out, so colours that differ in nothing else share one entry.
            if (colors[i].rgb() == rgb.rgb())
                return i;
        }
        colors.append(rgb);
        return int(colors.size()) - 1;
    };

    QList<Paragraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph p;
        p.align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            // An unset property and one set to false read the same through the getters.
            // hasProperty tells them apart, so that just the unset ones fall back to the default
            // font.
            const QTextCharFormat f = frag.charFormat();
            Run r;
            r.text = frag.text();
            const QStringList families = f.hasProperty(QTextFormat::FontFamilies)
                ? f.property(QTextFormat::FontFamilies).toStringList()
                : QStringList();
            r.font = fontIndex(families.isEmpty() ? base.family() : families.first());
            const double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : base.pointSizeF();
            // \fs counts half points: 10.5 points become 21. Sizes below 1 point are raised to 1.
            r.halfPoints = int(std::lround(std::max(1.0, points) * 2));
            // RTF knows bold or not bold, so DemiBold and heavier weights count as bold and
            // lighter ones are lost.
            r.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold();
            r.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : base.italic();
            r.underline = f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)
                ? f.fontUnderline()
                : base.underline();
            r.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : base.strikeOut();
            const QBrush fg = f.foreground();
            r.color = colorIndex(fg.style() != Qt::NoBrush ? fg.color() : defaultColor);
            p.runs.append(r);
        }
        paragraphs.append(p);
    }
    // A document without any text has met no font, yet \deff0 needs an entry 0 to point to.
    if (fonts.isEmpty())
        fonts.append(base.family());

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendText(out, fonts[i]);
        out += ";}";
    }
    // The lone semicolon is entry 0, the automatic colour; the loop therefore starts at 1, and
    // \cf1 means colors[1].
    out += "}\n{\\colortbl ;";
    for (int i = 1; i < colors.size(); ++i) {
        out += "\\red" + QByteArray::number(colors[i].red()) + "\\green" + QByteArray::number(colors[i].green())
            + "\\blue" + QByteArray::number(colors[i].blue()) + ';';
    }
    out += "}\n";
    for (const Paragraph& p : std::as_const(paragraphs)) {
        // Clears the alignment left by the paragraph before. Left needs no word of its own after
        // it.
        out += "\\pard";
        if (p.align & Qt::AlignHCenter)
            out += "\\qc";
        else if (p.align & Qt::AlignRight)
            out += "\\qr";
        else if (p.align & Qt::AlignJustify)
            out += "\\qj";
        out += ' ';
        for (const Run& r : p.runs) {
            // Each run is a group of its own, so its formats end at the brace and need no \b0 or
            // \i0.
            out += "{\\f" + QByteArray::number(r.font) + "\\fs" + QByteArray::number(r.halfPoints);
            if (r.bold)
                out += "\\b";
            if (r.italic)
                out += "\\i";
            if (r.underline)
                out += "\\ul";
            if (r.strike)
                out += "\\strike";
            if (r.color > 0)
                out += "\\cf" + QByteArray::number(r.color);
            // Taken by the reader as the end of the last control word, so a space that begins the
            // text itself survives.
            out += ' ';
            appendText(out, r.text);
            out += '}';
        }
        // Every paragraph ends with its mark; the reader drops the last one.
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}

} // namespace ui
