#pragma once

#include <QString>

#include "platform/db/DataSet.h"

namespace db {

// A whole table file of the data folder in key order, always live (unless
// read-only). With Exclusive set, Open fails with a DbError of kind Locked
// while another program has the table open, and keeps every other program
// out until Close; this program's own datasets never block it, nor are they
// blocked by it.
//
//   t.Close(); t.SetDatabaseName(DBPath); t.SetTableName("krdaten.db");
//   t.SetExclusive(true); t.Open();   // throws when another program holds it
class Table : public DataSet {
public:
    Table();
    ~Table() override;

    void SetTableName(const QString& name); // closes the table
    const QString& TableName() const { return m_tableName; }
    void SetExclusive(bool exclusive); // closes the table
    bool Exclusive() const { return m_exclusive; }
    void SetReadOnly(bool readOnly); // closes the table
    bool ReadOnly() const { return m_readOnly; }

protected:
    QString SourceSql() const override;
    bool WantsLive() const override { return !m_readOnly; }
    void BeforeCursorOpen(Database& database) override;
    void AfterCursorClose(Database& database) override;

private:
    QString m_tableName;
    bool m_exclusive = false;
    bool m_readOnly = false;
    bool m_holdsExclusive = false;
};

} // namespace db
