/*
 * Selects every row and column of one named table and ties an optional exclusive lock to the time
 * its cursor is open.
 */
#include "platform/db/Table.h"

#include "platform/db/Database.h"

namespace db {

Table::Table() = default;

Table::~Table() { CloseSilently(); }

void Table::SetTableName(const QString& name)
{
    if (name == m_tableName)
        return;
    // Close comes before the new name, since AfterCursorClose releases the lock under m_tableName.
    Close();
    m_tableName = name;
}

void Table::SetExclusive(bool exclusive)
{
    if (exclusive == m_exclusive)
        return;
    Close();
    m_exclusive = exclusive;
}

void Table::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    Close();
    m_readOnly = readOnly;
}

QString Table::SourceSql() const
{
    QString name = m_tableName;
    name.replace(u'"', QLatin1String("\"\""));
    return QStringLiteral("SELECT * FROM \"%1\"").arg(name);
}

void Table::BeforeCursorOpen(Database& database)
{
    if (m_exclusive) {
        database.AcquireExclusive(m_tableName);
        // Noted only after AcquireExclusive has returned; when it throws there is nothing to
        // release.
        m_holdsExclusive = true;
    }
}

void Table::AfterCursorClose(Database& database)
{
    if (m_holdsExclusive) {
        m_holdsExclusive = false;
        database.ReleaseExclusive(m_tableName);
    }
}

} // namespace db
