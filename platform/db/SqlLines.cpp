/*
 * Edits the line list that holds a query's SQL text. Each edit calls the owner's callback before
 * it touches the lines, so the owner reacts while the old text still stands; the two searches
 * change nothing and leave the callback alone.
 */
#include "platform/db/SqlLines.h"

namespace db {

void SqlLines::changed()
{
    if (m_onChange)
        m_onChange();
}

void SqlLines::Clear()
{
    changed();
    m_lines.clear();
}

void SqlLines::Add(const QString& line)
{
    changed();
    m_lines.append(line);
}

void SqlLines::Insert(int index, const QString& line)
{
    changed();
    m_lines.insert(index, line);
}

void SqlLines::Delete(int index)
{
    changed();
    m_lines.removeAt(index);
}

void SqlLines::SetStrings(int index, const QString& line)
{
    changed();
    m_lines[index] = line;
}

void SqlLines::SetLines(const QStringList& lines)
{
    changed();
    m_lines.clear();
    for (const QString& l : lines)
        m_lines.append(l.split(u'\n'));
    // Text with CR LF breaks is split at the LF, which leaves a CR at the line ends.
    for (QString& l : m_lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
}

// An empty text gives no line at all, where splitting it would give one empty line.
void SqlLines::SetText(const QString& text) { SetLines(text.isEmpty() ? QStringList() : QStringList{text}); }

int SqlLines::IndexOfContaining(const QString& text, Qt::CaseSensitivity cs) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).contains(text, cs))
            return i;
    return -1;
}

int SqlLines::LastIndexOfContaining(const QString& text, Qt::CaseSensitivity cs) const
{
    for (int i = m_lines.size() - 1; i >= 0; --i)
        if (m_lines.at(i).contains(text, cs))
            return i;
    return -1;
}

} // namespace db
