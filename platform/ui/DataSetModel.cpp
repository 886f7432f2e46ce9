/*
 * Presents a dataset's rows as a Qt table with its own list of columns, and keeps column widths
 * and visibility in step with a view. Dataset events become row insertions, cell updates or a full
 * reset, with m_rows as the count last announced to views. Column setters change m_columns and
 * emit a data or a layout signal; BindColumnLayout connects the latter to ApplyColumnLayout.
 * mapFields turns field names into indexes beforehand, so painting a cell needs no search by name.
 */
#include "platform/ui/DataSetModel.h"

#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include "platform/db/Field.h"

namespace ui {

namespace {

// The style is a sum of bits: 8 bold, 4 italic, 2 underline, 1 struck out. A style of 9 is thus
// bold and struck out.
QFont fontOf(int style)
{
    QFont font;
    font.setBold(style & 8);
    font.setItalic(style & 4);
    font.setUnderline(style & 2);
    font.setStrikeOut(style & 1);
    return font;
}

} // namespace

DataSetModel::DataSetModel(db::DataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    m_subscription = m_dataSet.Subscribe([this](const db::DataChange& change) {
        switch (change.kind) {
        case db::DataChange::Kind::Reset:
            reset();
            break;
        case db::DataChange::Kind::Scrolled:
            emit currentRowChanged(CurrentRow());
            break;
        case db::DataChange::Kind::RowsAppended:
            // The view keeps its place and current row; the scroll range grows.
            if (const int n = m_dataSet.Active() ? m_dataSet.RowCount() : 0; n > m_rows) {
                // Both ends are inclusive: growing from 100 to 150 rows announces 100 to 149.
                // m_rows may change only between begin and end, since views expect the old count
                // before and the new one after.
                beginInsertRows({}, m_rows, n - 1);
                m_rows = n;
                endInsertRows();
            } else if (n != m_rows) {
                // Fewer rows than announced cannot be told as an insertion, so the table is
                // rebuilt. An equal count needs nothing.
                reset();
            }
            break;
        case db::DataChange::Kind::RecordChanged:
        case db::DataChange::Kind::StateChanged:
            // A different count means rows came or went at an unknown place, which only a reset
            // can express. With the same count, repainting the current row is enough.
            if ((m_dataSet.Active() ? m_dataSet.RowCount() : 0) != m_rows) {
                reset();
            } else if (m_rows > 0 && !m_columns.empty() && CurrentRow() >= 0) {
                emit dataChanged(index(CurrentRow(), 0), index(CurrentRow(), int(m_columns.size()) - 1));
            }
            break;
        }
    });
    // Takes over the rows of a dataset that is already open, as no event announces them.
    reset();
}

void DataSetModel::SetColumns(std::vector<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Has to run inside the reset: data() uses m_fieldIndex with the same column number as
    // m_columns, so both lists must have equal length before views ask again.
    mapFields();
    endResetModel();
    emit columnLayoutChanged();
}

// Gives the first match, or -1. The column setters ignore -1, so the result can be passed to them
// unchecked.
int DataSetModel::ColumnOfField(const QString& field) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataSetModel::SetTitle(int column, const QString& title)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[size_t(column)].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DataSetModel::SetColumnColor(int column, const QColor& color)
{
    if (column < 0 || column >= int(m_columns.size()) || m_columns[size_t(column)].color == color)
        return;
    m_columns[size_t(column)].color = color;
    columnsChanged(column, column);
}

// Returning on an equal width ends the circle with a bound view: a resize there sets the width
// here, which applies the layout and may report the same width again.
void DataSetModel::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= int(m_columns.size()) || m_columns[size_t(column)].width == width)
        return;
    m_columns[size_t(column)].width = width;
    emit columnLayoutChanged();
}

void DataSetModel::SetColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= int(m_columns.size()) || m_columns[size_t(column)].visible == visible)
        return;
    m_columns[size_t(column)].visible = visible;
    emit columnLayoutChanged();
}

void DataSetModel::SetColumnAlignment(int column, Qt::Alignment cells, Qt::Alignment title)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[size_t(column)].alignment = cells;
    m_columns[size_t(column)].titleAlignment = title;
    columnsChanged(column, column);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Here `to` is the column's index after the move. Moving 1 to 3 in A B C D announces destination
// 4, erases B to leave A C D, and inserts it at 3, giving A C D B.
void DataSetModel::MoveColumn(int from, int to)
{
    const int n = int(m_columns.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    // beginMoveColumns wants the destination as the index before which to insert.
    beginMoveColumns({}, from, from, {}, to > from ? to + 1 : to);
    Column c = std::move(m_columns[size_t(from)]);
    // The field index travels with its column; otherwise the moved columns would show each other's
    // fields.
    const int f = m_fieldIndex[size_t(from)];
    m_columns.erase(m_columns.begin() + from);
    m_fieldIndex.erase(m_fieldIndex.begin() + from);
    m_columns.insert(m_columns.begin() + to, std::move(c));
    m_fieldIndex.insert(m_fieldIndex.begin() + to, f);
    endMoveColumns();
    emit columnLayoutChanged();
}

// Rows whose field is true get the colour in place of the column's own. An empty field name or an
// invalid colour turns the mark off.
void DataSetModel::SetRowMark(const QString& field, const QColor& color)
{
    m_markField = field;
    m_markColor = color;
    mapFields();
    if (m_rows > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1), {Qt::BackgroundRole});
}

// Strikes out rows whose field value, taken as text, equals `text` exactly. An empty field name
// turns this off.
void DataSetModel::SetRowStrikeOut(const QString& field, const QString& text)
{
    m_strikeField = field;
    m_strikeText = text;
    mapFields();
    if (m_rows > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1), {Qt::FontRole});
}

void DataSetModel::columnsChanged(int first, int last)
{
    if (m_rows > 0)
        emit dataChanged(index(0, first), index(m_rows - 1, last));
}

// Everything starts at -1 and stays so for a closed dataset or an unknown name; such a column
// shows empty cells. Has to run again whenever the columns, the mark fields or the dataset's
// fields change.
void DataSetModel::mapFields()
{
    m_fieldIndex.assign(m_columns.size(), -1);
    m_markIndex = -1;
    m_strikeIndex = -1;
    if (!m_dataSet.Active())
        return;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (db::Field* f = m_dataSet.FindField(m_columns[i].field))
            m_fieldIndex[i] = f->Index();
    if (!m_markField.isEmpty())
        if (db::Field* f = m_dataSet.FindField(m_markField))
            m_markIndex = f->Index();
    if (!m_strikeField.isEmpty())
        if (db::Field* f = m_dataSet.FindField(m_strikeField))
            m_strikeIndex = f->Index();
}

void DataSetModel::reset()
{
    beginResetModel();
    m_rows = m_dataSet.Active() ? m_dataSet.RowCount() : 0;
    mapFields();
    endResetModel();
    // Views lose their current index in a reset, so the dataset's row is announced again for a
    // listener to restore.
    emit currentRowChanged(CurrentRow());
}

// A table has no child rows, so Qt's convention asks for 0 under a valid parent.
int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= int(m_columns.size()) || !m_dataSet.Active())
        return {};
    const Column& column = m_columns[size_t(index.column())];
    const int fieldIndex = m_fieldIndex[size_t(index.column())];
    try {
        switch (role) {
        case Qt::DisplayRole:
            return fieldIndex < 0 ? QVariant() : QVariant(m_dataSet.DisplayTextAt(index.row(), fieldIndex));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(column.alignment);
        case Qt::FontRole: {
            int style = column.fontStyle;
            // Adds the strike-out bit to the column's own style, so a bold column stays bold in a
            // struck row.
            if (m_strikeIndex >= 0 && m_dataSet.ValueAt(index.row(), m_strikeIndex).toString() == m_strikeText)
                style |= 1;
            return style ? QVariant(fontOf(style)) : QVariant();
        }
        case Qt::ForegroundRole:
            return column.fontColor.isValid() ? QVariant(column.fontColor) : QVariant();
        case Qt::BackgroundRole:
            if (m_markIndex >= 0 && m_markColor.isValid()) {
                const QVariant mark = m_dataSet.ValueAt(index.row(), m_markIndex);
                // A null or false value leaves the row to the column's own colour.
                if (mark.isValid() && mark.toBool())
                    return m_markColor;
            }
            return column.color.isValid() ? QVariant(column.color) : QVariant();
        default:
            return {};
        }
    } catch (...) {
        return {}; // a row that went away between the reset and the paint
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get Qt's default, which numbers rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& column = m_columns[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.titleAlignment);
    case Qt::FontRole:
        return column.titleFontStyle ? QVariant(fontOf(column.titleFontStyle)) : QVariant();
    default:
        return {};
    }
}

int DataSetModel::CurrentRow() const
{
    return m_dataSet.Active() ? m_dataSet.CurrentRow() : -1;
}

// A hidden column's width is left as it is in the view; the model's width is applied once the
// column is shown again.
void ApplyColumnLayout(QTableView& view, const DataSetModel& model)
{
    const std::vector<DataSetModel::Column>& columns = model.Columns();
    for (int i = 0; i < int(columns.size()); ++i) {
        view.setColumnHidden(i, !columns[size_t(i)].visible);
        if (columns[size_t(i)].visible && view.columnWidth(i) != columns[size_t(i)].width)
            view.setColumnWidth(i, columns[size_t(i)].width);
    }
}

// With 10 rows of 20, a title of 26, a scroll bar of 15 and a frame of 1 the result is 200 + 26 +
// 15 + 2 = 243. The bar's height is counted even while it is not showing, so it will not cover the
// last row when it appears.
int HeightForRows(const QTableView& view, int rows)
{
    const QHeaderView* titel = view.horizontalHeader();
    // Before a model gives the titles their text the header's hint is low.
    const int titelHoehe =
        titel && !titel->isHidden() ? qMax(titel->sizeHint().height(), titel->fontMetrics().height() + 10) : 0;
    const QScrollBar* leiste = view.horizontalScrollBar();
    const int leisteHoehe = view.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || !leiste ? 0 : leiste->sizeHint().height();
    return rows * view.verticalHeader()->defaultSectionSize() + titelHoehe + leisteHoehe + 2 * view.frameWidth();
}

// Call once per pair of view and model, since each call adds another set of connections. Changes
// in the model reach the view, and widths the user drags go back into the model. The last line
// brings the view up to date with a layout set earlier.
void BindColumnLayout(QTableView& view, DataSetModel& model)
{
    QObject::connect(&model, &DataSetModel::columnLayoutChanged, &view,
                     [&view, &model] { ApplyColumnLayout(view, model); });
    // A reset makes the header set up its sections anew, so widths and hidden columns are applied
    // again.
    QObject::connect(&model, &QAbstractItemModel::modelReset, &view,
                     [&view, &model] { ApplyColumnLayout(view, model); });
    QObject::connect(&model, &QAbstractItemModel::columnsMoved, &view,
                     [&view, &model] { ApplyColumnLayout(view, model); });
    QObject::connect(view.horizontalHeader(), &QHeaderView::sectionResized, &model,
                     [&view, &model](int logical, int, int size) {
                         // Only widths the user gives a shown column; hiding sets 0.
                         if (size > 0 && !view.isColumnHidden(logical) && logical < model.columnCount())
                             model.SetColumnWidth(logical, size);
                     });
    ApplyColumnLayout(view, model);
}

// An even start gives the first visible column the contrast colour. Hidden columns neither change
// nor count: with start 0 and the middle one of three hidden, the first gets `kontrast` and the
// third `color`. Without contrast, hidden columns are coloured too.
void AlternateColumnColors(DataSetModel& model, int start, const QColor& color, bool useKontrast,
                           const QColor& kontrast)
{
    bool kontrastNext = (start % 2) == 0;
    for (int i = 0; i < model.columnCount(); ++i) {
        if (!useKontrast) {
            model.SetColumnColor(i, color);
            continue;
        }
        if (!model.ColumnAt(i).visible)
            continue;
        model.SetColumnColor(i, kontrastNext ? kontrast : color);
        kontrastNext = !kontrastNext;
    }
}

} // namespace ui
