#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include "platform/db/Database.h"

// A bulk fill with plain SQLite is timed apart from the commands: the text
// index's triggers would tokenize row by row, so they are dropped for the
// fill and the index is built afterwards from all rows at once (as the
// upgrade step does). Between the two no dataset may hold the folder open.
inline void OhneTextIndex(sqlite3* db, const QString& tabelle)
{
    const QString index = tabelle + QStringLiteral("_mvtext");
    for (const char* suffix : {"_ai", "_ad", "_au"})
        sqlite3_exec(db, QStringLiteral("DROP TRIGGER IF EXISTS \"%1%2\"").arg(index, QLatin1String(suffix)).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
    sqlite3_exec(db, QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(index).toUtf8().constData(), nullptr, nullptr,
                 nullptr);
}

inline void TextIndexNachFuellen(const QString& folder)
{
    db::Database::ForFolder(folder)->CreateTextIndex(QStringLiteral("krdaten.db"));
}

// A table kept for the next run (MIRVELO_BENCH_DATEN) is taken again only
// when its fill ran to the end: a fill that was stopped (a timeout, a
// kill) leaves a table of fewer rows, or without its indexes, whose
// figures would pass for the full count. The mark holds the row count and
// is written after the fill's last step.
inline QString FuellMarke(const QString& folder)
{
    return folder + QStringLiteral("/bench-fill-complete");
}

inline bool FuellungVollstaendig(const QString& folder, int n)
{
    QFile f(FuellMarke(folder));
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == QByteArray::number(n);
}

inline void FuellungVermerken(const QString& folder, int n)
{
    QFile f(FuellMarke(folder));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QByteArray::number(n) + '\n');
}
