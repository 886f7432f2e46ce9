#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// The SQL text of a query as a list of lines that callers edit: replace
// line 0, replace the first or last line holding "ORDER BY", insert
// condition lines, copy all lines to or from another query. The lines are
// joined with line breaks and translated only when the query opens or
// executes. Every change closes the owning query, so that an open query
// always shows the result of its SQL.
class SqlLines {
public:
    SqlLines() = default;
    SqlLines(const SqlLines&) = delete;
    SqlLines& operator=(const SqlLines&) = delete;

    int Count() const { return m_lines.size(); }
    bool IsEmpty() const { return m_lines.isEmpty(); }
    const QString& Strings(int i) const { return m_lines.at(i); }
    const QString& operator[](int i) const { return m_lines.at(i); }
    const QStringList& Lines() const { return m_lines; }
    // The joined text, lines separated by "\n".
    QString Text() const { return m_lines.join(QLatin1Char('\n')); }

    void Clear();
    void Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void SetStrings(int index, const QString& line);
    // Replaces all lines; a text with line breaks is split at them.
    void SetLines(const QStringList& lines);
    void SetText(const QString& text);
    void Assign(const SqlLines& other) { SetLines(other.m_lines); }

    // Index of the first / last line that contains the text, -1 when none.
    int IndexOfContaining(const QString& text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    int LastIndexOfContaining(const QString& text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

private:
    friend class Query;
    void changed();

    QStringList m_lines;
    std::function<void()> m_onChange;
};

} // namespace db
