#include "overview/RichWriter.h"

#include <QTextBlockFormat>
#include <QTextDocument>

#include "platform/ui/Colors.h"

TRichWriter::TRichWriter(QTextDocument& doc) : m_doc(doc), m_cursor(&doc)
{
    m_cursor.movePosition(QTextCursor::End);
    m_leer = doc.isEmpty();
}

void TRichWriter::Clear()
{
    m_doc.clear();
    m_cursor = QTextCursor(&m_doc);
    m_leer = true;
}

void TRichWriter::SetFont(FontStyles style, TColor color, const QString& name, int size)
{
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
}

void TRichWriter::AddLine(const QString& text)
{
    QTextBlockFormat b;
    b.setAlignment(m_alignment);
    b.setTextIndent(m_indent);
    if (m_leer) {
        m_cursor.setBlockFormat(b);
        m_leer = false;
    } else {
        m_cursor.insertBlock(b);
    }
    m_cursor.setBlockCharFormat(m_format);
    QString t = text;
    t.replace(QLatin1Char('\r'), QChar::LineSeparator);
    m_cursor.insertText(t, m_format);
}

void TRichWriter::Leerzeile(const QString& fontName, int size)
{
    SetAlignment(Qt::AlignLeft);
    SetFont({}, clBlack, fontName, size);
    AddLine(QString());
}
