/*
 * Keeps the statement text, parameters and live flag, which the DataSet base gets through the
 * overridden accessors; ExecSQL instead passes text and parameters straight to the database.
 */
#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlTranslator.h"

namespace db {

Query::Query()
{
    m_sql.m_onChange = [this] { Close(); };
}

Query::~Query() { CloseSilently(); }

void Query::SetParam(const QString& name, const QVariant& value)
{
    // The key is lower case without one leading colon, so ":Wert" and "wert" reach the same entry.
    QString key = name.toLower();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    m_params.insert(key, value);
}

QVariant Query::Param(const QString& name) const
{
    QString key = name.toLower();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    return m_params.value(key);
}

void Query::ClearParams() { m_params.clear(); }

void Query::SetRequestLive(bool live)
{
    // Setting the same value again leaves an open query open.
    if (live == m_requestLive)
        return;
    Close();
    m_requestLive = live;
}

QString Query::SourceSql() const { return m_sql.Text(); }

void Query::ExecSQL()
{
    if (Active())
        throw DbError(DbError::Kind::State, QStringLiteral("ExecSQL ist bei einer geöffneten Abfrage nicht möglich."),
                      m_sql.Text());
    // Reset first, so a statement that throws leaves 0, not the previous count.
    m_rowsAffected = 0;
    std::shared_ptr<Database> database = AcquireDatabase();
    m_rowsAffected = database->ExecSQL(m_sql.Text(), m_params);
}

QString SqlLiteral(const QString& text)
{
    // Doubling comes before the outer quotes are added: a"b becomes "a""b".
    QString t = text;
    t.replace(u'"', QLatin1String("\"\""));
    return u'"' + t + u'"';
}

QString FilterLiteral(const QString& text)
{
    QString t = text;
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}

QString LikePattern(const QString& text, bool starIsWildcard) { return sql::EscapeLike(text, starIsWildcard); }

} // namespace db
