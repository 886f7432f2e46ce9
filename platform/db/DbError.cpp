/*
 * Builds the technical error text once at construction, so what() returns a pointer into the
 * object itself.
 */
#include "platform/db/DbError.h"

namespace db {

// text() reads m_message and m_statement, so m_what must stay declared after them.
DbError::DbError(Kind kind, const QString& message, const QString& statement)
    : m_kind(kind), m_message(message), m_statement(statement), m_what(text().toStdString())
{
}

QString DbError::text() const
{
    if (m_statement.isEmpty())
        return m_message;
    return m_message + QStringLiteral("\nAnweisung: ") + m_statement;
}

void Abort() { throw SilentAbort(); }

} // namespace db
