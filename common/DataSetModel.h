#pragma once

#include <QAbstractTableModel>
#include <QList>

namespace common {

class DataSet;

// The grid's view of a data set: one row per shown row, one column per visible field,
// headed by its display label. Cells of the row in edit are editable (the text a user
// types goes through the data set's conversion); flag fields marked to show as a check
// carry a check state instead of text. Sorting a column sorts the data set locally. A data
// set read a page at a time gives its next page as the view scrolls to its end.
// Made by DataSet::model(), which owns it.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSet *dataSet() const { return m_ds; }
    // The field index shown in a column, and the column of a field (-1 when hidden).
    int fieldAt(int column) const { return m_columns.value(column, -1); }
    int columnOf(int fieldIndex) const { return int(m_columns.indexOf(fieldIndex)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A data set read a page at a time gives its next page when the view reaches its end
    // (not while a row is in edit). A failing read is told and the rows stay as they were.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    friend class DataSet;
    explicit DataSetModel(DataSet *ds);
    void updateColumns();
    bool isCell(const QModelIndex &index) const;
    bool isEditable(const QModelIndex &index) const;

    DataSet *m_ds;
    QList<int> m_columns; // field indices of the visible fields
};

} // namespace common
