/*
 * Checks the RTF writer and reader against each other and against hand-written RTF. The round trip
 * builds a formatted document, writes it, reads it into a second one and compares both character
 * by character through a flat list of what a reader would see, plus the alignment of each
 * paragraph. Other cases pin the exact control words written, read a file shaped by another
 * program, and feed in broken input, where text already in the target document must either stay or
 * be replaced.
 */
#include "platform/ui/Rtf.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// What a reader of the document sees of one character.
struct Seen {
    QChar c;
    QString family;
    double points = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    // Stays invalid when the text has no foreground of its own, which keeps "no colour" apart from
    // explicit black.
    QColor color;

    bool operator==(const Seen& o) const
    {
        return c == o.c && family == o.family && points == o.points && bold == o.bold && italic == o.italic
            && underline == o.underline && strike == o.strike && color == o.color;
    }
};

// Flattens the document into one entry per UTF-16 unit, so an emoji outside the BMP takes two.
// Properties missing from a fragment's format are taken from the document's default font, so
// inherited and explicit formatting compare equal if they look the same. Only the first font
// family counts.
std::vector<Seen> seen(const QTextDocument& doc)
{
    std::vector<Seen> out;
    const QFont base = doc.defaultFont();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList fam = f.property(QTextFormat::FontFamilies).toStringList();
            for (QChar c : it.fragment().text()) {
                Seen s;
                s.c = c;
                s.family = fam.isEmpty() ? base.family() : fam.first();
                s.points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : base.pointSizeF();
                // DemiBold and anything heavier counts as bold, so differences in weight beyond
                // that are not noticed.
                s.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold();
                s.italic = f.fontItalic();
                s.underline = f.fontUnderline();
                s.strike = f.fontStrikeOut();
                s.color = f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color();
                out.push_back(s);
            }
        }
        // Marks the end of each paragraph. Empty paragraphs have no fragments and would otherwise
        // leave no trace, and text moved across a paragraph border would go unnoticed.
        out.push_back(Seen{QChar::ParagraphSeparator, {}, 0, false, false, false, false, {}});
    }
    return out;
}

// Gives one entry per paragraph, with the vertical alignment bits masked out so that only left,
// right, centre and justify are compared.
QStringList alignments(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << QString::number(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
    return out;
}

// Sets every compared property explicitly except the colour: without a valid one no foreground is
// set, and seen() then reports an invalid colour.
void insert(QTextCursor& c, const QString& text, const QString& family, double size, bool b, bool i, bool u, bool s,
            QColor color = {})
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(size);
    f.setFontWeight(b ? QFont::Bold : QFont::Normal);
    f.setFontItalic(i);
    f.setFontUnderline(u);
    f.setFontStrikeOut(s);
    if (color.isValid())
        f.setForeground(color);
    c.insertText(text, f);
}

} // namespace

TEST(Rtf, WrittenDocumentReadsBackTheSame)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    insert(c, QStringLiteral("Grüße aus Köln: "), QStringLiteral("Tahoma"), 10, false, false, false, false);
    insert(c, QStringLiteral("fett"), QStringLiteral("Tahoma"), 10, true, false, false, false);
    insert(c, QStringLiteral(" kursiv+unterstrichen"), QStringLiteral("Arial"), 12.5, false, true, true, false,
           QColor(200, 10, 20));
    insert(c, QStringLiteral(" durch"), QStringLiteral("Courier New"), 8, true, true, true, true, QColor(0, 0, 255));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    // Braces, backslash, tab, soft line break, euro, and characters that
    // Windows-1252 lacks (Greek, an emoji outside the BMP).
    insert(c, QStringLiteral("{a\\b}\tc") + QChar(QChar::LineSeparator) + QStringLiteral("€ ß Ωμέγα 😀"),
           QStringLiteral("Tahoma"), 20, false, false, false, false, QColor(0, 128, 0));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right); // an empty paragraph in the middle
    // A fresh block format is passed so that the right alignment of the empty paragraph does not
    // carry over to this one.
    c.insertBlock(QTextBlockFormat());
    insert(c, QStringLiteral("Ende"), QStringLiteral("Tahoma"), 10, false, false, false, false);
    c.insertBlock(QTextBlockFormat()); // and one at the end

    const QByteArray rtf = ui::WriteRtf(doc);
    for (char ch : rtf)
        ASSERT_LT(uchar(ch), 0x80) << "RTF must be 7-bit text";
    // The umlauts and the sharp s exist in Windows-1252 and must appear as hex escapes in lower
    // case: ü is fc, ß is df, ö is f6.
    EXPECT_TRUE(rtf.contains("Gr\\'fc\\'dfe aus K\\'f6ln"));
    EXPECT_TRUE(rtf.contains("\\'80")); // the euro sign of Windows-1252

    QTextDocument back;
    ASSERT_TRUE(ui::ReadRtf(rtf, back));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    EXPECT_EQ(alignments(back), alignments(doc));
    const auto want = seen(doc);
    const auto got = seen(back);
    // Has to be fatal, as the loop below indexes got with the positions of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(got[i] == want[i]) << "character " << i << " '" << QString(want[i].c).toStdString() << "'";
    // Writing what was read gives the same file.
    EXPECT_EQ(ui::WriteRtf(back), rtf);
}

TEST(Rtf, DefaultFontAndColourAreWrittenForUnformattedText)
{
    QTextDocument doc;
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(14);
    font.setBold(true);
    doc.setDefaultFont(font);
    doc.setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
    const QByteArray rtf = ui::WriteRtf(doc, QColor(255, 0, 0));
    EXPECT_TRUE(rtf.contains("{\\f0\\fnil\\fcharset0 Tahoma;}"));
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;"));
    // RTF counts font sizes in half points, so 14 points become \fs28. Colour 1 is the first entry
    // after the empty default one in the colour table.
    EXPECT_TRUE(rtf.contains("{\\f0\\fs28\\b\\cf1 Zeile 1}\\par"));

    QTextDocument back;
    ASSERT_TRUE(ui::ReadRtf(rtf, back));
    // Two lines must come back as two paragraphs, with no empty third one at the end.
    EXPECT_EQ(back.blockCount(), 2);
    const QTextCharFormat f = back.begin().begin().fragment().charFormat();
    EXPECT_EQ(f.fontPointSize(), 14.0);
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
}

TEST(Rtf, ReadsWhatOtherWritersProduce)
{
    // Shaped like a word processor's file: generator and style sheet to
    // skip, a font table without braces per entry, toggles instead of
    // groups, \'xx and \uN with fallbacks, a field and a trailing \par.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl\\f0\\fswiss\\fcharset0 Arial;\\f1\\fnil Times New Roman;}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\stylesheet{\\s0 Normal;}}{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22 Stra\\'dfe \\b fett\\b0  \\i kursiv\\i0  \\ul unter\\ulnone  "
        "\\strike weg\\strike0  \\cf1 rot\\cf0  \\u8364\\'80  \\uc2\\u937\\'4f\\'4d\\uc1 !\\par\r\n"
        "\\pard\\qc\\f1\\fs40 Mitte{\\*\\fldinst HYPERLINK x}{\\fldrslt  Link}\\line zwei\\par\r\n"
        "}\r\n";
    QTextDocument doc;
    ASSERT_TRUE(ui::ReadRtf(rtf, doc));
    // toPlainText() shows the soft line break (\line) as a line end too.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Straße fett kursiv unter weg rot €  Ω!\nMitte Link\nzwei"));
    EXPECT_TRUE(doc.lastBlock().text().contains(QChar::LineSeparator));
    // The plain text has three lines but only two paragraphs: \line breaks inside a paragraph, and
    // the trailing \par adds no empty one.
    ASSERT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // A cursor reports the format of the character before it, hence pos + 1. Offsets in the plain
    // text work as document positions because paragraph and line separators take one unit each in
    // both.
    const auto formatAt = [&doc](int pos) {
        QTextCursor c(&doc);
        c.setPosition(pos + 1);
        return c.charFormat();
    };
    const QString text = doc.toPlainText();
    EXPECT_EQ(formatAt(0).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_EQ(formatAt(0).fontPointSize(), 11.0);
    EXPECT_EQ(formatAt(int(text.indexOf(u"fett"))).fontWeight(), QFont::Bold);
    // Searches with the leading space: the first space after \b0 only ends the control word, the
    // second is text and must no longer be bold.
    EXPECT_EQ(formatAt(int(text.indexOf(u" kursiv"))).fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatAt(int(text.indexOf(u"kursiv"))).fontItalic());
    EXPECT_TRUE(formatAt(int(text.indexOf(u"unter"))).fontUnderline());
    EXPECT_TRUE(formatAt(int(text.indexOf(u"weg"))).fontStrikeOut());
    EXPECT_EQ(formatAt(int(text.indexOf(u"rot"))).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(int(text.indexOf(u"Mitte"))).fontFamilies().toStringList().value(0),
              QStringLiteral("Times New Roman"));
    EXPECT_EQ(formatAt(int(text.indexOf(u"Mitte"))).fontPointSize(), 20.0);
}

TEST(Rtf, RejectsWhatIsNoRtfAndSurvivesBrokenFiles)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("bleibt"));
    QString error;
    EXPECT_FALSE(ui::ReadRtf("Nur Text", doc, &error));
    EXPECT_FALSE(error.isEmpty());
    // Input refused for lacking an RTF header must leave the target document untouched.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("bleibt"));

    // Unbalanced braces, a cut escape and a cut control word still give
    // what could be read.
    ASSERT_TRUE(ui::ReadRtf("{\\rtf1 abc}}} {def\\'4", doc));
    // Surplus closing braces do not end the reading, so the text after them still arrives, while
    // the incomplete \'4 adds nothing.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("abc def"));
    ASSERT_TRUE(ui::ReadRtf("{\\rtf1 x\\", doc));
    // Also shows that reading replaces the earlier content instead of appending to it.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("x"));

    QTextDocument empty;
    ASSERT_TRUE(ui::ReadRtf(ui::WriteRtf(empty), doc));
    // doc still held "x" before this call, so an empty result proves that it was cleared.
    EXPECT_TRUE(doc.isEmpty());
}
