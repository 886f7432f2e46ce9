/*
 * Turns RTF bytes into formatted text in a QTextDocument in one pass. ReadRtf checks the signature
 * and empties the document; Reader::run then splits the input into braces, control words, escapes
 * and plain bytes. Braces push and pop a GroupState, control words change the top one, and
 * characters go by its destination into a table or into pending text. That text is inserted when
 * its format changes or its group or paragraph ends. Fonts and colours stay numbers until then, so
 * their tables must come before the text using them.
 */
#include "platform/ui/Rtf.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

#include "platform/win/Codec.h"

namespace ui {
namespace {

// Where the characters of a group go. A nested group inherits it and the closing brace brings back
// the outer one, so no code has to reset it.
enum class Dest { Text, FontTable, ColorTable, Skip };

// font and color are numbers into the tables read from the file. The defaults here are also what
// \plain goes back to.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;
    int halfPoints = 0; // 0: size not given
    int color = 0;      // 0: automatic

    // Decides in character() whether a character may join the pending text. Being defaulted, it
    // takes in a newly added field by itself.
    bool operator==(const CharState&) const = default;
};

// Copied whole at an opening brace and dropped at the closing one, which gives the RTF rule that a
// format set inside a group ends with it.
struct GroupState {
    CharState chr;
    Qt::Alignment align = Qt::AlignLeft;
    int uc = 1; // fallback characters after \uN
    Dest dest = Dest::Text;
};

// Groups whose content is never text of the document.
bool isSkippedDestination(const QByteArray& word)
{
    // Of a field just the instruction is listed; its result group stays text, so what the field
    // shows is kept.
    static const char* const kSkipped[] = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable",
        "rsidtbl", "revtbl", "filetbl", "generator", "xmlnstbl", "themedata", "colorschememapping",
        "latentstyles", "datastore", "fldinst", "bkmkstart", "bkmkend", "nonshppict", "shp",
    };
    for (const char* s : kSkipped) {
        if (word == s)
            return true;
    }
    return false;
}

class Reader {
public:
    Reader(QByteArray rtf, QTextDocument& doc)
        : m_rtf(std::move(rtf))
        , m_doc(doc)
        , m_cursor(&doc)
    {
    }

    void run();

private:
    GroupState& state() { return m_stack.back(); }
    void controlWord(const QByteArray& word, bool hasParam, int param);
    void character(QChar c);
    void byte(char b);
    void flush();
    void paragraph();
    QTextCharFormat format(const CharState& s) const;

    const QByteArray m_rtf;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    // state() needs at least one entry here; run() pushes the first before it reads a byte.
    std::vector<GroupState> m_stack;
    QHash<int, QString> m_fonts;
    QList<QColor> m_colors;
    int m_defaultFont = -1;
    // Font table: the entry being read.
    int m_tableFont = -1;
    QString m_tableName;
    // Colour table: the entry being read.
    int m_red = -1, m_green = -1, m_blue = -1;
    // Text not yet inserted, with the state it was read in.
    QString m_pending;
    CharState m_pendingState;
    int m_skipFallback = 0;
    // True while no text has followed the last paragraph mark; run() uses it to find the empty
    // block that mark opened.
    bool m_endsWithPar = false;
};

QTextCharFormat Reader::format(const CharState& s) const
{
    QTextCharFormat f;
    // Looked up on insertion rather than at \f or \deff, so \deff may stand before the font table
    // it points into. A number without an entry sets no family.
    const int font = s.font >= 0 ? s.font : m_defaultFont;
    if (m_fonts.contains(font))
        f.setFontFamilies({m_fonts.value(font)});
    if (s.halfPoints > 0)
        f.setFontPointSize(s.halfPoints / 2.0);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    // Colour 0, a number past the end of the table and an empty entry all leave the foreground
    // unset.
    if (s.color > 0 && s.color < m_colors.size() && m_colors.at(s.color).isValid())
        f.setForeground(m_colors.at(s.color));
    return f;
}

void Reader::flush()
{
    if (m_pending.isEmpty())
        return;
    m_cursor.insertText(m_pending, format(m_pendingState));
    m_pending.clear();
}

// Ends the current block and opens the next with the same alignment, since RTF paragraph
// properties carry over until \pard. Pending text goes in first, or it would land in the new
// block.
void Reader::paragraph()
{
    flush();
    QTextBlockFormat bf;
    bf.setAlignment(state().align);
    m_cursor.insertBlock(bf, format(state().chr));
    m_endsWithPar = true;
}

void Reader::character(QChar c)
{
    // Plain bytes, \'xx and \~ all arrive here, so each uses up one fallback character whatever
    // its length in the file.
    if (m_skipFallback > 0) {
        --m_skipFallback;
        return;
    }
    GroupState& s = state();
    switch (s.dest) {
    case Dest::Skip:
        return;
    case Dest::FontTable:
        if (c == QLatin1Char(';')) {
            // In {\f0\fnil Arial;} the \f0 has set m_tableFont to 0 and the letters have built the
            // name; the semicolon stores Arial under 0.
            if (m_tableFont >= 0)
                m_fonts.insert(m_tableFont, m_tableName.trimmed());
            m_tableName.clear();
        } else {
            m_tableName += c;
        }
        return;
    case Dest::ColorTable:
        if (c == QLatin1Char(';')) {
            // An entry without components keeps its place as an invalid colour, so that \cfN can
            // index the list directly: ";\red255;" gives index 0 invalid and index 1 (255, 0, 0).
            m_colors.append(m_red < 0 && m_green < 0 && m_blue < 0
                                ? QColor()
                                : QColor(std::max(0, m_red), std::max(0, m_green), std::max(0, m_blue)));
            m_red = m_green = m_blue = -1;
        }
        return;
    case Dest::Text:
        break;
    }
    // Pending text has one format. In "ab\b cd" the c arrives with bold set, so "ab" is inserted
    // plain before c starts the next piece.
    if (!m_pending.isEmpty() && !(m_pendingState == s.chr))
        flush();
    m_pendingState = s.chr;
    m_pending += c;
    m_endsWithPar = false;
}

void Reader::byte(char b)
{
    // High bytes are read as Windows-1252 whatever code page the file declares: 0x80 becomes the
    // euro sign.
    const uchar u = uchar(b);
    if (u < 0x80)
        character(QLatin1Char(b));
    else
        character(win::FromCp1252(QByteArray(1, b)).at(0));
}

// The order of the tests matters. Words that open a destination come first; then a skipped group
// or a table swallows what it has no use for, so a \b or \par in there does not touch the text.
// Unknown words fall through without effect.
void Reader::controlWord(const QByteArray& w, bool hasParam, int param)
{
    GroupState& s = state();
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    if (w == "fonttbl") {
        s.dest = Dest::FontTable;
    } else if (w == "colortbl") {
        s.dest = Dest::ColorTable;
    } else if (isSkippedDestination(w)) {
        s.dest = Dest::Skip;
    } else if (s.dest == Dest::Skip) {
        return;
    } else if (w == "f") {
        if (s.dest == Dest::FontTable) {
            m_tableFont = param;
            m_tableName.clear();
        } else {
            s.chr.font = param;
        }
    } else if (s.dest == Dest::FontTable) {
        return; // family, charset and pitch of a table entry
    } else if (w == "red" || w == "green" || w == "blue") {
        if (s.dest == Dest::ColorTable)
            (w == "red" ? m_red : w == "green" ? m_green : m_blue) = std::clamp(param, 0, 255);
    } else if (s.dest == Dest::ColorTable) {
        return;
    } else if (w == "deff") {
        m_defaultFont = param;
    } else if (w == "par") {
        paragraph();
    } else if (w == "line") {
        character(QChar::LineSeparator);
    } else if (w == "tab") {
        character(QLatin1Char('\t'));
    } else if (w == "pard" || w == "ql" || w == "qc" || w == "qr" || w == "qj") {
        // Paragraph properties stand before the paragraph's text, so they
        // apply to the paragraph being read.
        s.align = w == "qc" ? Qt::AlignHCenter : w == "qr" ? Qt::AlignRight : w == "qj" ? Qt::AlignJustify : Qt::AlignLeft;
        flush();
        QTextBlockFormat bf = m_cursor.blockFormat();
        bf.setAlignment(s.align);
        m_cursor.setBlockFormat(bf);
    } else if (w == "plain") {
        s.chr = CharState();
    } else if (w == "b") {
        s.chr.bold = on;
    } else if (w == "i") {
        s.chr.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth" || w == "ulwave") {
        s.chr.underline = on;
    } else if (w == "ulnone") {
        s.chr.underline = false;
    } else if (w == "strike" || w == "striked") {
        s.chr.strike = on;
    } else if (w == "fs") {
        // \fs without a number means 24 half points, which is 12 points.
        s.chr.halfPoints = hasParam ? std::max(0, param) : 24;
    } else if (w == "cf") {
        s.chr.color = std::max(0, param);
    } else if (w == "uc") {
        s.uc = std::max(0, param);
    } else if (w == "u") {
        // N is a signed 16-bit value: -10179 becomes 55357, which is 0xD83D. The fallback count is
        // set after this call, because character() would otherwise drop the very character just
        // decoded.
        character(QChar(ushort(param < 0 ? param + 65536 : param)));
        m_skipFallback = s.uc;
    } else if (w == "emdash") {
        character(QChar(0x2014));
    } else if (w == "endash") {
        character(QChar(0x2013));
    } else if (w == "bullet") {
        character(QChar(0x2022));
    } else if (w == "lquote") {
        character(QChar(0x2018));
    } else if (w == "rquote") {
        character(QChar(0x2019));
    } else if (w == "ldblquote") {
        character(QChar(0x201C));
    } else if (w == "rdblquote") {
        character(QChar(0x201D));
    }
}

void Reader::run()
{
    // This entry belongs to no brace. It stays at the bottom when the input closes more groups
    // than it opened.
    m_stack.push_back(GroupState());
    const int n = m_rtf.size();
    int i = 0;
    while (i < n) {
        const char c = m_rtf.at(i);
        if (c == '{') {
            m_stack.push_back(m_stack.back());
            m_skipFallback = 0;
            ++i;
        } else if (c == '}') {
            flush();
            if (m_stack.size() > 1)
                m_stack.pop_back();
            m_skipFallback = 0;
            ++i;
        } else if (c == '\r' || c == '\n') {
            // Bare line breaks just fold the file: they add no space and use up no fallback
            // character.
            ++i;
        } else if (c != '\\') {
            byte(c);
            ++i;
        } else if (i + 1 >= n) {
            ++i;
        } else {
            const char d = m_rtf.at(i + 1);
            if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                int j = i + 1;
                while (j < n && ((m_rtf.at(j) >= 'a' && m_rtf.at(j) <= 'z') || (m_rtf.at(j) >= 'A' && m_rtf.at(j) <= 'Z')))
                    ++j;
                const QByteArray word = m_rtf.mid(i + 1, j - i - 1);
                bool hasParam = false;
                qint64 param = 0;
                bool negative = false;
                // A hyphen is a sign when a digit follows; otherwise it stays in the input and is
                // read as text.
                if (j < n && m_rtf.at(j) == '-' && j + 1 < n && m_rtf.at(j + 1) >= '0' && m_rtf.at(j + 1) <= '9') {
                    negative = true;
                    ++j;
                }
                while (j < n && m_rtf.at(j) >= '0' && m_rtf.at(j) <= '9') {
                    hasParam = true;
                    // Once the value has ten digits, further ones are consumed but not added, so a
                    // long run of digits cannot overflow the 64 bits.
                    if (param < 1'000'000'000)
                        param = param * 10 + (m_rtf.at(j) - '0');
                    ++j;
                }
                // One space ends the word and belongs to it; a second one is text.
                if (j < n && m_rtf.at(j) == ' ')
                    ++j;
                i = j;
                if (word == "bin") {
                    // Jumped over unread, as the data may hold braces or backslashes that would
                    // upset the group stack. The length is cut to what is left of the input.
                    i += int(std::min<qint64>(param, n - i)); // binary data, never text
                    continue;
                }
                // A fallback is skipped character by character; a control
                // word inside it counts as one.
                if (m_skipFallback > 0 && word != "u") {
                    --m_skipFallback;
                    continue;
                }
                controlWord(word, hasParam, int(negative ? -param : param));
            } else if (d == '\'') {
                // The escape needs four bytes from i on. If the input ends sooner the rest is
                // dropped; two characters that are no hex number are skipped without output.
                const bool ok = i + 3 < n;
                bool hexOk = false;
                const int value = ok ? m_rtf.mid(i + 2, 2).toInt(&hexOk, 16) : 0;
                if (hexOk)
                    byte(char(value));
                i += ok ? 4 : n - i;
            } else if (d == '*') {
                state().dest = Dest::Skip;
                i += 2;
            } else if (d == '~') {
                character(QChar(0x00A0));
                i += 2;
            } else if (d == '_') {
                character(QLatin1Char('-'));
                i += 2;
            } else if (d == '\r' || d == '\n') {
                // A backslash before a line break means \par. Of a CR LF pair, the LF left over is
                // dropped by the branch for bare line breaks.
                paragraph();
                i += 2;
            } else if (d == '\\' || d == '{' || d == '}') {
                character(QLatin1Char(d));
                i += 2;
            } else {
                i += 2; // \- optional hyphen, \| and the rest: nothing to show
            }
        }
    }
    // Input cut off before its closing brace still has text pending here.
    flush();
    // The last paragraph mark closes the last paragraph; it opens no new one.
    if (m_endsWithPar && m_doc.blockCount() > 1 && m_cursor.block().text().isEmpty())
        m_cursor.deletePreviousChar();
}

} // namespace

bool IsRtf(const QByteArray& bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

bool ReadRtf(const QByteArray& rtf, QTextDocument& document, QString* error)
{
    if (!IsRtf(rtf)) {
        if (error)
            *error = QStringLiteral("Der Inhalt ist kein Rich Text Format.");
        return false;
    }
    // Comes before the Reader is made, so that its cursor starts in the single empty block.
    document.clear();
    // Blanks around the outer group would be read as text; trailing ones would also keep the empty
    // last paragraph from being removed.
    Reader reader(rtf.trimmed(), document);
    reader.run();
    document.setModified(false);
    return true;
}

} // namespace ui
