/*
 * Checks that a table model mirrors a dataset: its rows, pending edits, filter and current record,
 * as well as the layout and colours of its columns. The dataset is changed directly and the model
 * has to follow by itself, while a Qt model tester watches that its signals and indexes stay
 * consistent. Column settings live in the model, and a view bound to it takes widths and
 * visibility from there and hands the user's changes back. The last test covers rows that arrive
 * only once the event loop runs.
 */
#include "platform/ui/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

namespace {

class DataSetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        db::Query q;
        q.SetDatabaseName(m_roots.dataDir());
        q.SQL().SetText(QStringLiteral("CREATE TABLE \"Adr.db\" (Nr Autoinc, Name CHARACTER(30), Ort CHARACTER(30), "
                                       "Mark BOOLEAN, PRIMARY KEY(Nr))"));
        q.ExecSQL();
        // Row i holds Name followed by i in two digits. Even rows are Berlin and odd rows Bonn, 25
        // of each, and Mark is set on rows 0, 10, 20, 30 and 40. The expected values below are
        // counted from this pattern.
        for (int i = 0; i < 50; ++i) {
            q.SQL().SetText(QStringLiteral("INSERT INTO \"Adr.db\" (Name, Ort, Mark) VALUES (:n, :o, :m)"));
            q.SetParam(QStringLiteral("n"), QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')));
            q.SetParam(QStringLiteral("o"), i % 2 ? QStringLiteral("Bonn") : QStringLiteral("Berlin"));
            q.SetParam(QStringLiteral("m"), i % 10 == 0);
            q.ExecSQL();
        }
        m_q.SetDatabaseName(m_roots.dataDir());
        m_q.SetRequestLive(true);
        m_q.SetFilterOptions({true, false});
        m_q.SQL().SetText(QStringLiteral("SELECT * FROM adr.db ORDER BY Nr"));
        m_q.Open();
    }

    std::vector<ui::DataSetModel::Column> spalten()
    {
        ui::DataSetModel::Column name;
        name.field = QStringLiteral("Name");
        name.title = QStringLiteral("Nachname");
        name.width = 120;
        ui::DataSetModel::Column ort;
        // Written in small letters on purpose of the lookup: the table calls the field Ort, and
        // the column must find it all the same.
        ort.field = QStringLiteral("ort");
        ort.title = QStringLiteral("Ort");
        ort.fontStyle = 8;
        ort.alignment = Qt::AlignRight | Qt::AlignVCenter;
        // A column whose field does not exist still counts in columnCount, but its cells give no
        // data.
        ui::DataSetModel::Column fehlt;
        fehlt.field = QStringLiteral("GibtEsNicht");
        fehlt.visible = false;
        return {name, ort, fehlt};
    }

    TestRoots m_roots;
    db::Query m_q;
};

TEST_F(DataSetModelTest, FollowsTheDatasetThroughOpenFilterEditAndClose)
{
    ui::DataSetModel model(m_q);
    // In fatal mode the first breach of the model rules, such as a row count that changes without
    // its signals, ends the test program.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetColumns(spalten());
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(49, 0)).toString(), QStringLiteral("Name49"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("Bonn"));
    EXPECT_FALSE(model.data(model.index(1, 2)).isValid()); // a field the dataset lacks shows nothing
    EXPECT_TRUE(model.data(model.index(1, 1), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nachname"));

    // Starts at a value that is neither a row nor the usual -1, so the check passes only if the
    // signal really came.
    int aktuelleZeile = -2;
    QObject::connect(&model, &ui::DataSetModel::currentRowChanged, [&](int row) { aktuelleZeile = row; });
    m_q.MoveBy(5);
    EXPECT_EQ(aktuelleZeile, 5);

    // The pattern matches Berlin in spite of the small b, which leaves the 25 even rows. Row 1 of
    // the filtered view is therefore the former row 2, Name02.
    m_q.SetFilter(QStringLiteral("(Ort = 'ber*')"));
    m_q.SetFiltered(true);
    EXPECT_EQ(model.rowCount(), 25);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("Name02"));

    m_q.Edit();
    m_q.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Geändert"));
    // The change is not posted yet, but the model must already show it. The dataset's current row
    // serves directly as the model row, also under a filter.
    EXPECT_EQ(model.data(model.index(m_q.CurrentRow(), 0)).toString(), QStringLiteral("Geändert"));
    m_q.Post();
    m_q.Append(); // a pending insert is a row of the view
    EXPECT_EQ(model.rowCount(), 26);
    m_q.Cancel();
    EXPECT_EQ(model.rowCount(), 25);

    m_q.Close();
    EXPECT_EQ(model.rowCount(), 0);
    m_q.Open();
    EXPECT_EQ(model.rowCount(), 25); // the filter stayed
}

TEST_F(DataSetModelTest, ColumnsMoveColourAndMarkRows)
{
    ui::DataSetModel model(m_q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetColumns(spalten());
    // The order is now ort, Name, GibtEsNicht; the column numbers in the rest of this test refer
    // to it.
    model.MoveColumn(1, 0);
    EXPECT_EQ(model.ColumnAt(0).field, QStringLiteral("ort"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Berlin"));
    EXPECT_EQ(model.ColumnOfField(QStringLiteral("NAME")), 1);

    model.SetColumnColor(1, QColor(Qt::yellow));
    EXPECT_EQ(model.data(model.index(3, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(model.data(model.index(3, 0), Qt::BackgroundRole).isValid());
    // Row 10 has Mark set and turns red even in a column without a colour of its own. Row 11 is
    // not marked, so its Name cell keeps the yellow of the column.
    model.SetRowMark(QStringLiteral("Mark"), QColor(Qt::red));
    EXPECT_EQ(model.data(model.index(10, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(model.data(model.index(11, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    model.SetRowMark(QString(), QColor());
    EXPECT_FALSE(model.data(model.index(10, 0), Qt::BackgroundRole).isValid());

    // Struck-out rows by a field's exact text; the column's own style stays.
    const auto schrift = [&](int row, int column) { return model.data(model.index(row, column), Qt::FontRole).value<QFont>(); };
    model.SetRowStrikeOut(QStringLiteral("Ort"), QStringLiteral("Bonn"));
    EXPECT_TRUE(schrift(1, 1).strikeOut());
    EXPECT_TRUE(schrift(1, 0).strikeOut());
    EXPECT_TRUE(schrift(1, 0).bold());
    EXPECT_FALSE(schrift(2, 1).strikeOut());
    // Unlike the filter and the field names, this comparison respects case: bonn does not match
    // Bonn.
    model.SetRowStrikeOut(QStringLiteral("Ort"), QStringLiteral("bonn"));
    EXPECT_FALSE(schrift(1, 1).strikeOut());
    model.SetRowStrikeOut(QString(), QString());
    EXPECT_FALSE(schrift(1, 0).strikeOut());

    // Alternation skips hidden columns; an even start begins with the contrast colour.
    model.SetColumnVisible(2, true);
    model.SetColumnVisible(1, false);
    // With column 1 hidden, the visible ones are 0 and 2. Column 0 gets gray and column 2 the
    // plain colour; if the hidden column were counted, column 2 would be gray again.
    ui::AlternateColumnColors(model, 0, QColor(), true, QColor(Qt::gray));
    EXPECT_EQ(model.ColumnAt(0).color, QColor(Qt::gray));
    EXPECT_EQ(model.ColumnAt(2).color, QColor());
    // Column 0 is still gray from the call before, so this one has to clear the colour and not
    // just pass over the column.
    ui::AlternateColumnColors(model, 1, QColor(), false, QColor(Qt::gray));
    EXPECT_EQ(model.ColumnAt(0).color, QColor());
}

TEST_F(DataSetModelTest, ViewFollowsWidthsAndHiddenColumns)
{
    ui::DataSetModel model(m_q);
    QTableView view;
    view.setModel(&model);
    // Bound while the model has no columns set yet, so the widths and hidden state checked below
    // can only come from following SetColumns.
    ui::BindColumnLayout(view, model);
    model.SetColumns(spalten());
    EXPECT_EQ(view.columnWidth(0), 120);
    EXPECT_TRUE(view.isColumnHidden(2));
    view.horizontalHeader()->resizeSection(0, 150); // the user drags the column
    EXPECT_EQ(model.ColumnAt(0).width, 150);
    // The dragged width belongs to the column, not to its position: Name takes its 150 along to
    // place 1.
    model.MoveColumn(0, 1);
    EXPECT_EQ(view.columnWidth(1), 150);
    EXPECT_TRUE(view.isColumnHidden(2));
}

} // namespace

namespace {

// A grid on a list whose keys arrive after its first rows: the rows are
// appended, the view keeps its current row and scroll place.
TEST_F(DataSetModelTest, RowsOfKeysReadLaterAreAppended)
{
    db::Query q;
    q.SetDatabaseName(m_roots.dataDir());
    // Each run copies all the rows there are, so the table doubles four times: 50, 100, 200, 400,
    // 800.
    q.SQL().SetText(QStringLiteral("INSERT INTO \"Adr.db\" (Name) SELECT Name FROM adr.db"));
    for (int i = 0; i < 4; ++i)
        q.ExecSQL(); // 800 rows
    // The result opened in SetUp is from before the inserts, so the query is closed and opened
    // again with the new setting.
    m_q.Close();
    m_q.SetKeysInBackground(true);
    m_q.Open();
    ui::DataSetModel model(m_q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.SetColumns(spalten());
    const int zuerst = model.rowCount();
    // If all the rows were there at once, nothing would be left to append and the checks below
    // would prove nothing.
    ASSERT_LT(zuerst, 800);
    int angefuegt = 0;
    int zurueckgesetzt = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        // This holds for one insertion only, since a second block would begin further down. The
        // remaining rows must thus arrive together, and last is inclusive, hence the + 1.
        EXPECT_EQ(first, zuerst);
        angefuegt += last - first + 1;
    });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++zurueckgesetzt; });
    // The remaining keys are taken in here; up to this point the event loop has not run since
    // Open.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 800);
    EXPECT_EQ(angefuegt, 800 - zuerst);
    EXPECT_EQ(zurueckgesetzt, 0);
    // The 800 rows are 16 rounds of the same 50 names, so the last one ends on Name49 again.
    EXPECT_EQ(model.data(model.index(799, 0)).toString(), QStringLiteral("Name49"));
}

} // namespace
