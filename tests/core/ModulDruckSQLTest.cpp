/*
 * Checks the SELECT statements built for printing the module lists. The first test runs them on a
 * real task table to see which rows come back, the second compares the generated lines as text.
 * ModulListenSQL combines the table's print select with the date range and sort order from
 * TModulListenDruck and with the SQL lines the window already shows.
 */
#include "core/ModulDruckSQL.h"

#include <QDir>

#include "core/TabellenSchema.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

namespace {

// Returns the Aufgabe column in result order, so one comparison checks both the selection and the
// sorting.
QStringList Aufgaben(const QStringList& sql, const QString& folder)
{
    db::Query q;
    q.SetDatabaseName(folder);
    q.SQL().SetLines(sql);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldByName(QStringLiteral("Aufgabe")).AsString();
    return out;
}

} // namespace

TEST(ModulDruckSQL, TaskRangeTakesStartOrEndAndOptionallyTheUndated)
{
    TestRoots roots;
    const QString folder = roots.dataDir();
    QDir().mkpath(folder);
    db::Query q;
    ASSERT_TRUE(CreateTabelle(q, folder, TTabelle::Aufgaben));
    const struct { const char* aufgabe; QDate start; QDate ende; } zeilen[] = {
        {"Start im Maerz", {2010, 3, 5}, {2010, 5, 1}},
        {"Ende im Maerz", {2010, 1, 5}, {2010, 3, 31}},
        {"April", {2010, 4, 1}, {2010, 4, 2}},
        {"Ohne Datum", {}, {}},
        {"Nur Ende", {}, {2011, 1, 1}},
    };
    for (const auto& z : zeilen) {
        q.Close();
        q.SQL().SetText(QStringLiteral("INSERT INTO mvtask.db (Aufgabe, Startdat, Enddat) VALUES (:a, :s, :e)"));
        q.SetParam(QStringLiteral("a"), QString::fromLatin1(z.aufgabe));
        // An invalid QDate becomes an empty QVariant, so the column is stored as NULL, which is
        // what ohneDatum looks for.
        q.SetParam(QStringLiteral("s"), z.start.isValid() ? QVariant(z.start.startOfDay()) : QVariant());
        q.SetParam(QStringLiteral("e"), z.ende.isValid() ? QVariant(z.ende.startOfDay()) : QVariant());
        q.ExecSQL();
    }
    // A task counts when its start or its end lies in the range, limits included: one row ends
    // exactly on 31 March, and the one starting on 1 April is out. "Nur Ende" stays out even with
    // ohneDatum, as it has one date.
    TModulListenDruck d;
    d.zeitraum = 1;
    d.von = QDate(2010, 3, 1);
    d.bis = QDate(2010, 3, 31);
    d.sortierfolge = 1;
    EXPECT_EQ(Aufgaben(ModulListenSQL(TTabelle::Aufgaben, d, {}), folder),
              (QStringList{"Ende im Maerz", "Start im Maerz"}));
    d.ohneDatum = true;
    EXPECT_EQ(Aufgaben(ModulListenSQL(TTabelle::Aufgaben, d, {}), folder),
              (QStringList{"Ende im Maerz", "Ohne Datum", "Start im Maerz"}));
}

TEST(ModulDruckSQL, OrderLinesAndTheWindowsRows)
{
    const QStringList fenster{QStringLiteral("SELECT * FROM mvtermin.db"), QStringLiteral("WHERE (Status = 'offen')"),
                              QStringLiteral("ORDER BY nr")};
    TModulListenDruck d;
    d.sortierfolge = 2;
    // The window's select line gives way to the print select, its condition stays, and sort 2
    // replaces its order line.
    EXPECT_EQ(ModulListenSQL(TTabelle::Termine, d, fenster),
              (QStringList{ModulPrintSQL(TTabelle::Termine), fenster[1], "ORDER BY TerminDat, Startzeit, Endzeit"}));
    d.sortierfolge = 0; // no sort of the window's own: its order line stays
    EXPECT_EQ(ModulListenSQL(TTabelle::Termine, d, fenster).last(), QStringLiteral("ORDER BY nr"));
    d.index = QStringLiteral("Kategorie DESC");
    EXPECT_EQ(ModulListenSQL(TTabelle::Termine, d, fenster).last(), QStringLiteral("ORDER BY Kategorie DESC"));
    // An index that is not a plain field list ends in an exception instead of a statement.
    d.index = QStringLiteral("x; DROP TABLE y");
    EXPECT_THROW(ModulListenSQL(TTabelle::Termine, d, fenster), std::invalid_argument);

    d = {};
    d.zeitraum = 1;
    d.von = QDate(2010, 3, 1);
    d.bis = QDate(2010, 3, 31);
    // With a date range the window's own Status condition is dropped, while its order line stays.
    EXPECT_EQ(ModulListenSQL(TTabelle::Termine, d, fenster).mid(1),
              (QStringList{"WHERE", "Termindat Between \"01.03.2010\" AND \"31.03.2010\"", "ORDER BY nr"}));
    d.ohneDatum = true;
    // Notes have the single date WVorlage, so one NULL test is enough; mid(2, 2) skips the select
    // and the WHERE line.
    EXPECT_EQ(ModulListenSQL(TTabelle::Notizen, d, {}).mid(2, 2),
              (QStringList{"((WVorlage Between \"01.03.2010\" AND \"31.03.2010\"))", "OR (WVorlage IS NULL)"}));
    EXPECT_EQ(ModulSortText(TTabelle::Aufgaben, 2, QString()), QStringLiteral("startdat,enddat"));
    EXPECT_TRUE(ModulReportSQL(TTabelle::Notizen).contains(QStringLiteral("Bemerk")));
    EXPECT_FALSE(ModulPrintSQL(TTabelle::Notizen).contains(QStringLiteral("Bemerk")));
}
