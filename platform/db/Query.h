#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "platform/db/DataSet.h"
#include "platform/db/SqlLines.h"

namespace db {

// A query in local SQL over the table files of its data folder, as the
// program's texts write it:
//   SELECT * FROM krdaten.db WHERE (nr >= 1) ORDER BY nr
//   WHERE (termindat BETWEEN "08.03.2008" AND  "09.03.2008")
//   UPDATE, DELETE, INSERT, CREATE TABLE "MVTermin.DB" (...), ALTER TABLE
//   "KRDaten.db" Add Titel CHARACTER(30), DROP TABLE "krdaten.db"
// Table names are file names of the data folder, found whatever their case;
// "text" is a string; "dd.mm.yyyy", "hh:mm" and "dd.mm.yyyy hh:mm" compared
// with a date, time or timestamp column are such values; True/False;
// UPPER/LOWER know umlauts and ß; || treats an empty part as empty text;
// = "" and <> "" also match NULL; LIKE is case-sensitive and takes an ESCAPE
// character; ORDER BY on text follows the German order, case ignored.
// A construct the engine does not know fails with a DbError that shows the
// statement.
//
// Usage:
//   q.Close(); q.SetDatabaseName(DBPath);
//   q.SQL().Clear(); q.SQL().Add("SELECT * FROM krdaten.db"); ...
//   q.SetParam("wert", wert); q.Open();
class Query : public DataSet {
public:
    Query();
    ~Query() override;

    SqlLines& SQL() { return m_sql; }
    const SqlLines& SQL() const { return m_sql; }

    // Named parameters (":name" in the SQL). Values survive SQL changes.
    // QString, int/qint64, double, bool, QDate, QTime, QDateTime, a null
    // QVariant for NULL.
    void SetParam(const QString& name, const QVariant& value);
    QVariant Param(const QString& name) const;
    void ClearParams();

    // A live query over one table can be edited; its rows are written back
    // by key. Changing it closes the query.
    void SetRequestLive(bool live);
    bool RequestLive() const { return m_requestLive; }

    // Runs the SQL as a statement that returns no rows (UPDATE, DELETE,
    // INSERT, CREATE TABLE, ALTER TABLE, DROP TABLE). The query must be closed.
    void ExecSQL();
    // Rows changed by the last ExecSQL.
    int RowsAffected() const { return m_rowsAffected; }

protected:
    QString SourceSql() const override;
    bool WantsLive() const override { return m_requestLive; }
    QVariantMap ParamValues() const override { return m_params; }

private:
    SqlLines m_sql;
    QVariantMap m_params; // by lower-case name
    bool m_requestLive = false;
    int m_rowsAffected = 0;
};

// Helpers for values that users typed, so that they can never end a
// literal or act as a wildcard:
// A local-SQL string literal, "text" with every " doubled (the program's lit()).
QString SqlLiteral(const QString& text);
// A filter literal, 'text' with every ' doubled.
QString FilterLiteral(const QString& text);
// A LIKE pattern in which %, _ and \ of the text match themselves; each *
// becomes the wildcard % when starIsWildcard. The statement adds ESCAPE "\"
// after the pattern: ... LIKE <SqlLiteral("%" + LikePattern(text) + "%")> ESCAPE "\"
QString LikePattern(const QString& text, bool starIsWildcard = true);

} // namespace db
