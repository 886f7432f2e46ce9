#include "overview/RichWriter.h"

#include <QTextBlockFormat>
#include <QTextDocument>

#include <algorithm>

#include "platform/ui/Colors.h"

TRichWriter::TRichWriter(QTextDocument& doc) : m_doc(doc), m_cursor(&doc), m_undo(doc.isUndoRedoEnabled())
{
    // A generated page is never edited back; an undo record per line only costs.
    m_doc.setUndoRedoEnabled(false);
    m_cursor.movePosition(QTextCursor::End);
    m_leer = doc.isEmpty();
}

TRichWriter::~TRichWriter()
{
    Fertig();
    m_doc.setUndoRedoEnabled(m_undo);
}

void TRichWriter::Fertig()
{
    schreibeOffene();
    if (m_imEdit)
        m_cursor.endEditBlock();
    m_imEdit = false;
}

void TRichWriter::Clear()
{
    // What was added before is cleared anyway.
    m_offen.clear();
    m_hatOffene = false;
    Fertig();
    m_doc.clear();
    m_cursor = QTextCursor(&m_doc);
    m_leer = true;
}

void TRichWriter::SetFont(FontStyles style, TColor color, const QString& name, int size)
{
    Schrift s{style, color, name, size};
    // Pages set the same few fonts line after line.
    if (m_hatSchrift && s == m_schrift)
        return;
    QTextCharFormat f;
    if (!name.isEmpty())
        f.setFontFamilies({name});
    f.setFontPointSize(size > 0 ? size : 10);
    f.setFontWeight(style.testFlag(FontStyle::Bold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.testFlag(FontStyle::Italic));
    f.setFontUnderline(style.testFlag(FontStyle::Underline));
    f.setFontStrikeOut(style.testFlag(FontStyle::StrikeOut));
    f.setForeground(ui::ToQColor(color));
    m_format = f;
    m_schrift = std::move(s);
    m_hatSchrift = true;
    ++m_schriftNr;
}

void TRichWriter::AddLine(const QString& text)
{
    if (m_hatOffene && m_offenAusrichtung == m_alignment && m_offenEinzug == m_indent
        && m_offenSchrift == m_schriftNr) {
        m_offen += QChar::ParagraphSeparator;
    } else {
        schreibeOffene();
        m_hatOffene = true;
        m_offenAusrichtung = m_alignment;
        m_offenEinzug = m_indent;
        m_offenSchrift = m_schriftNr;
        m_offenFormat = m_format;
    }
    const qsizetype ab = m_offen.size();
    m_offen += text;
    if (text.contains(QLatin1Char('\r')))
        std::replace(m_offen.begin() + ab, m_offen.end(), QChar(QLatin1Char('\r')), QChar(QChar::LineSeparator));
}

// One paragraph of the pending format, then the lines: each separator in
// them opens the next paragraph with the same paragraph and character format.
void TRichWriter::schreibeOffene()
{
    if (!m_hatOffene)
        return;
    m_hatOffene = false;
    if (!m_imEdit) {
        m_cursor.beginEditBlock();
        m_imEdit = true;
    }
    QTextBlockFormat b;
    b.setAlignment(m_offenAusrichtung);
    b.setTextIndent(m_offenEinzug);
    if (m_leer) {
        m_cursor.setBlockFormat(b);
        m_cursor.setBlockCharFormat(m_offenFormat);
        m_leer = false;
    } else {
        m_cursor.insertBlock(b, m_offenFormat);
    }
    m_cursor.insertText(m_offen, m_offenFormat);
    m_offen.clear();
}

void TRichWriter::Leerzeile(const QString& fontName, int size)
{
    SetAlignment(Qt::AlignLeft);
    SetFont({}, clBlack, fontName, size);
    AddLine(QString());
}
