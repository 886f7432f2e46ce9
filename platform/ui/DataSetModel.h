#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

#include "platform/db/DataSet.h"

namespace ui {

// A read-only table model over a dataset for the grids: one column per
// field named, rows read from the dataset as the view asks for them (the
// dataset pages them in), the current record reported as the current row.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit DataSetModel(db::DataSet& dataSet, QObject* parent = nullptr);

    void SetColumns(std::vector<Column> columns);
    const std::vector<Column>& Columns() const { return m_columns; }
    void SetTitle(int column, const QString& title);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int CurrentRow() const;

signals:
    // The dataset's current record moved (or the rows were read anew).
    void currentRowChanged(int row);

private:
    void reset();
    void mapFields();

    db::DataSet& m_dataSet;
    std::vector<Column> m_columns;
    std::vector<int> m_fieldIndex; // per column, -1 when the field is missing
    int m_rows = 0;
    db::Subscription m_subscription;
};

} // namespace ui
