#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {

// A Paradox table of an older program, read only, through pxlib. Text
// comes in the code page the header names (Windows-1252, or DOS 850 for
// the DOS pages); memos come from the .MB file beside the table. Values:
// QString, qint64, double, bool, QDate, QTime, QDateTime, or a null QVariant.
class ParadoxTable {
public:
    ParadoxTable();
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    // Opens the file; false with the reason when it is missing, no table,
    // or damaged (see PruefeDatei).
    bool Open(const QString& path, QString* error = nullptr);
    void Close();
    bool IsOpen() const;

    QStringList FieldNames() const;
    int RecordCount() const;
    // The values of record recno (0-based) in field order; empty on a read error.
    std::vector<QVariant> Record(int recno) const;
    int CodePage() const;

    // Checks a table file before pxlib reads it: a regular file of bounded
    // size, a data table whose field types and lengths fit each other and
    // the record length, and a chain of data blocks inside the file that
    // holds the records the header counts. Empty when it may be read,
    // otherwise the reason in German.
    static QString PruefeDatei(const QString& path, int* satzLaenge = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
