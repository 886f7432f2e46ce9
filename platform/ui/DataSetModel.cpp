#include "platform/ui/DataSetModel.h"

#include "platform/db/Field.h"

namespace ui {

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
        case db::DataChange::Kind::RecordChanged:
        case db::DataChange::Kind::StateChanged:
            if (m_dataSet.RowCount() != m_rows) {
                reset();
            } else if (m_rows > 0 && !m_columns.empty() && CurrentRow() >= 0) {
                emit dataChanged(index(CurrentRow(), 0), index(CurrentRow(), int(m_columns.size()) - 1));
            }
            break;
        }
    });
    reset();
}

void DataSetModel::SetColumns(std::vector<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    mapFields();
    endResetModel();
}

void DataSetModel::SetTitle(int column, const QString& title)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[size_t(column)].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DataSetModel::mapFields()
{
    m_fieldIndex.assign(m_columns.size(), -1);
    if (!m_dataSet.Active())
        return;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (db::Field* f = m_dataSet.FindField(m_columns[i].field))
            m_fieldIndex[i] = f->Index();
}

void DataSetModel::reset()
{
    beginResetModel();
    m_rows = m_dataSet.Active() ? m_dataSet.RowCount() : 0;
    mapFields();
    endResetModel();
    emit currentRowChanged(CurrentRow());
}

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
    if (!index.isValid() || index.row() >= m_rows || !m_dataSet.Active())
        return {};
    const int fieldIndex = m_fieldIndex[size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[size_t(index.column())].alignment);
    if (role != Qt::DisplayRole || fieldIndex < 0)
        return {};
    try {
        return m_dataSet.DisplayTextAt(index.row(), fieldIndex);
    } catch (...) {
        return {}; // a row that went away between the reset and the paint
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_columns.size()))
        return m_columns[size_t(section)].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

int DataSetModel::CurrentRow() const
{
    return m_dataSet.Active() ? m_dataSet.CurrentRow() : -1;
}

} // namespace ui
