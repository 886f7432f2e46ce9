/*
 * Writes paragraphs at the end of a QTextDocument through one cursor. SetFont only prepares a
 * character format; AddLine applies it together with the stored alignment and indent. The first
 * AddLine opens an edit block that stays open across the following lines until endEdit closes it.
 */
#include "overview/RichWriter.h"

#include <QTextBlockFormat>
#include <QTextDocument>

#include "platform/ui/Colors.h"

TRichWriter::TRichWriter(QTextDocument& doc) : m_doc(doc), m_cursor(&doc), m_undo(doc.isUndoRedoEnabled())
{
    // A generated page is never edited back; an undo record per line only costs.
    m_doc.setUndoRedoEnabled(false);
    m_cursor.movePosition(QTextCursor::End);
    // An empty document already holds one empty block; the first line fills it instead of adding a
    // second.
    m_leer = doc.isEmpty();
}

TRichWriter::~TRichWriter()
{
    endEdit();
    m_doc.setUndoRedoEnabled(m_undo);
}

void TRichWriter::endEdit()
{
    if (m_imEdit)
        m_cursor.endEditBlock();
    m_imEdit = false;
}

void TRichWriter::Clear()
{
    endEdit();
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
    // Without this flag a first call with no style, black, an empty name and size 0 would equal
    // the default Schrift and leave m_format unset.
    m_hatSchrift = true;
}

void TRichWriter::AddLine(const QString& text)
{
    if (!m_imEdit) {
        m_cursor.beginEditBlock();
        m_imEdit = true;
    }
    QTextBlockFormat b;
    b.setAlignment(m_alignment);
    b.setTextIndent(m_indent);
    if (m_leer) {
        m_cursor.setBlockFormat(b);
        m_cursor.setBlockCharFormat(m_format);
        m_leer = false;
    } else {
        m_cursor.insertBlock(b, m_format);
    }
    if (text.contains(QLatin1Char('\r'))) {
        QString t = text;
        // A line separator keeps the text in one paragraph, so the first-line indent applies once.
        t.replace(QLatin1Char('\r'), QChar::LineSeparator);
        m_cursor.insertText(t, m_format);
    } else {
        m_cursor.insertText(text, m_format);
    }
}

void TRichWriter::Leerzeile(const QString& fontName, int size)
{
    // Left alignment and this font stay set for the next AddLine.
    SetAlignment(Qt::AlignLeft);
    SetFont({}, clBlack, fontName, size);
    AddLine(QString());
}
