/*
 * Presents a data set to Qt views as a table and carries edits made in a view back to it.
 * m_columns translates a view column into a field index, and cell values are not kept here but
 * read from m_ds on request. data, flags and setData first pass the index through isCell. After
 * that, isEditable decides both what flags offers and what setData accepts, so the two cannot
 * disagree.
 */
#include "DataSetModel.h"

#include "DataSet.h"
#include "Pub_MsgBox.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcModel, "zur.dataset")

namespace common {

DataSetModel::DataSetModel(DataSet *ds) : QAbstractTableModel(ds), m_ds(ds)
{
    updateColumns();
}

// Columns keep the data set's field order: with fields 0, 1 and 2 and field 1 hidden, the list
// holds 0 and 2, so column 1 shows field 2. No model signal is sent from here.
void DataSetModel::updateColumns()
{
    m_columns.clear();
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        if (m_ds->field(i).isVisible())
            m_columns.append(i);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_ds->rowCount();
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds->hasMoreRows() && !m_ds->isEditing();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    // Asked again because a caller may come here without canFetchMore, and no page may be read
    // while a row is in edit.
    if (!canFetchMore(parent))
        return;
    try {
        m_ds->fetchMore();
    } catch (const std::exception &e) {
        // Called by the view while it scrolls: the error ends here, told like any other.
        qCWarning(lcModel).noquote() << m_ds->objectName() << "more rows not read:" << e.what();
        ShowErrorBox(QStringLiteral("操作未完成,程序出现错误,请重试!"));
    }
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!isCell(index))
        return {};
    const int fieldIndex = m_columns.at(index.column());
    const Field &f = m_ds->field(fieldIndex);
    const Record r = m_ds->row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // One star for each character: "abc" shows as "***". The edit role enters below this test
        // and gets the text itself.
        if (f.isMasked())
            return QString(r.text(fieldIndex).size(), u'*');
        [[fallthrough]];
    case Qt::EditRole:
        // A check field gives no text, so the view draws the tick alone.
        return f.showsAsCheck() ? QVariant() : QVariant(r.text(fieldIndex));
    case Qt::CheckStateRole:
        if (!f.showsAsCheck())
            return {};
        return int(r.isChecked(f.name()) ? Qt::Checked : Qt::Unchecked);
    case Qt::TextAlignmentRole:
        if (f.kind() == FieldKind::Integer || f.kind() == FieldKind::Money)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section >= 0 && section < rowCount() ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return {};
    return m_ds->field(m_columns.at(section)).label();
}

bool DataSetModel::isCell(const QModelIndex &index) const
{
    // isValid already rules out negative rows and columns, so only the upper bounds are left to
    // test. An index kept from before the table shrank fails here and does not reach m_columns.at,
    // which needs a position in range.
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() < rowCount()
        && index.column() < columnCount();
}

// The index must have passed isCell, since the column is looked up without a test.
bool DataSetModel::isEditable(const QModelIndex &index) const
{
    return m_ds->isEditing() && index.row() == m_ds->currentRow() && !m_ds->isReadOnly()
        && !m_ds->field(m_columns.at(index.column())).isReadOnly()
        && m_ds->field(m_columns.at(index.column())).kind() != FieldKind::Blob;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isEditable(index))
        f |= m_ds->field(m_columns.at(index.column())).showsAsCheck() ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isCell(index) || !isEditable(index))
        return false;
    const Field &f = m_ds->field(m_columns.at(index.column()));
    if (role == Qt::CheckStateRole && f.showsAsCheck()) {
        // Only Qt::Checked counts as set; a partial check is stored as unchecked.
        const bool checked = value.toInt() == Qt::Checked;
        if (f.kind() == FieldKind::Boolean)
            m_ds->setValue(f.name(), checked);
        else
            m_ds->setValue(f.name(), checked ? f.checkedValue() : f.uncheckedValue());
        return true;
    }
    if (role != Qt::EditRole || f.showsAsCheck())
        return false;
    // False tells the view that the text was not taken.
    return m_ds->setText(f.name(), value.toString());
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    // Qt uses column -1 for "no sort column"; the order then stays as it is.
    if (column < 0 || column >= m_columns.size() || m_ds->isEditing())
        return;
    const Field &f = m_ds->field(m_columns.at(column));
    if (!f.isSortable())
        return;
    m_ds->setSort(order == Qt::DescendingOrder ? f.name() + QStringLiteral(" DESC") : f.name());
}

} // namespace common
