#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <vector>

#include "platform/db/DataSet.h"

class QTableView;

namespace ui {

// A read-only table model over a dataset for the grids. Its column list
// plays the part of a data grid's columns: the field shown, the title and
// its look, the width and whether the column is shown, the cell look and
// the column's background colour. Rows are read from the dataset only as
// the view asks for them (the dataset pages them in), so a million rows
// open and scroll without being loaded; the dataset's current record is
// reported as the current row.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        int fontStyle = 0;      // bold 8 + italic 4 + underline 2 + strike-out 1
        int titleFontStyle = 0;
        QColor fontColor;       // invalid: the view's text colour
        QColor color;           // cell background; invalid: the window colour
        int width = 64;
        bool visible = true;
    };

    explicit DataSetModel(db::DataSet& dataSet, QObject* parent = nullptr);

    db::DataSet& DataSet() const { return m_dataSet; }

    void SetColumns(std::vector<Column> columns);
    const std::vector<Column>& Columns() const { return m_columns; }
    const Column& ColumnAt(int column) const { return m_columns.at(size_t(column)); }
    // The first column showing the field (letter case ignored), -1 when none.
    int ColumnOfField(const QString& field) const;
    void SetTitle(int column, const QString& title);
    void SetColumnColor(int column, const QColor& color);
    void SetColumnWidth(int column, int width);
    void SetColumnVisible(int column, bool visible);
    void SetColumnAlignment(int column, Qt::Alignment cells, Qt::Alignment title);
    // Moves a column with everything it carries to another position.
    void MoveColumn(int from, int to);

    // Rows whose Boolean field is true get the colour as background (the
    // view draws a selected row in its own colours over it). An empty field
    // switches the mark off.
    void SetRowMark(const QString& field, const QColor& color);
    // Rows whose field holds exactly the text are drawn struck out (a done
    // state). An empty field switches it off.
    void SetRowStrikeOut(const QString& field, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int CurrentRow() const;

signals:
    // The dataset's current record moved (or the rows were read anew).
    void currentRowChanged(int row);
    // Widths or visibility of columns changed (views follow, see BindColumnLayout).
    void columnLayoutChanged();

private:
    void reset();
    void mapFields();
    void columnsChanged(int first, int last);

    db::DataSet& m_dataSet;
    std::vector<Column> m_columns;
    std::vector<int> m_fieldIndex; // per column, -1 when the field is missing
    int m_rows = 0;
    QString m_markField;
    QColor m_markColor;
    int m_markIndex = -1;
    QString m_strikeField;
    QString m_strikeText;
    int m_strikeIndex = -1;
    db::Subscription m_subscription;
};

// Keeps a view's column widths and hidden columns in step with the model's
// columns, and writes widths the user drags back into the model.
void BindColumnLayout(QTableView& view, DataSetModel& model);
// Puts the model's widths and visibility onto the view once.
void ApplyColumnLayout(QTableView& view, const DataSetModel& model);
// The height a grid needs to show the given number of rows below its
// column titles, with room for a horizontal scroll bar.
int HeightForRows(const QTableView& view, int rows);

// Alternating background colours of the shown columns (hidden columns are
// skipped): with useKontrast off every column gets color. Otherwise an even
// start gives the first shown column kontrast, the next color, and so on;
// an odd start begins with color.
void AlternateColumnColors(DataSetModel& model, int start, const QColor& color, bool useKontrast,
                           const QColor& kontrast);

} // namespace ui
