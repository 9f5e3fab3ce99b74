#pragma once

#include "BaseDialog.h"

#include <QPointer>

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace common {
class DataSet;
}

namespace workstation {

class SortFieldList;

// "数据排序": sorts the rows of one data set locally by fields of the user's choice. Left the
// sortable fields not chosen ("数据字段", alphabetical by label), right the chosen ones in
// sort order ("排序字段"), both under "字段名称"; entries move between them by the toolbar or
// by dragging. OK (F5) sets the data set's sort to the chosen field names, ascending; with
// none chosen the data set is left unsorted. Cancel changes nothing.
class TSys_DataSetSortfrm : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSys_DataSetSortfrm(QWidget *owner = nullptr);

    // Keeps the data set and lists its sortable fields; no field is chosen yet.
    void SetDataSet(common::DataSet *dataSet);

    QTreeWidget *lvFields;      // "数据字段"
    QTreeWidget *lvSortFields;  // "排序字段"
    QToolBar *tbCommands;
    QAction *actSelect, *actSelectAll, *actUnSelect, *actUnSelectAll, *actMoveUp, *actMoveDown;

public Q_SLOTS:
    virtual void btnOKClick();
    void actSelectExecute();
    void actSelectAllExecute();
    void actUnSelectExecute();
    void actUnSelectAllExecute();
    void actMoveUpExecute();
    void actMoveDownExecute();
    // Enables each command by the state of the lists.
    void UpdateActions();

private:
    friend class SortFieldList;
    void addToSort(const QList<QTreeWidgetItem *> &items);
    void removeFromSort(const QList<QTreeWidgetItem *> &items);
    void addToFields(QTreeWidgetItem *item);
    void moveSelected(int step);

    QPointer<common::DataSet> m_dataSet;
};

} // namespace workstation
