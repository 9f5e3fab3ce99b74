#pragma once

#include "common/DataSet.h"
#include "workstation/shell/BaseDialog.h"

class QPushButton;

namespace common {
class DataGrid;
}

namespace workstation {

// The design of the two per-item lists (special prices, bound items): the item page sets
// ItemCode and ItemName; a toolbar "增加", "删除", "保存", "关闭" above one grid edited in
// place. Each row is written at once, in its own transaction; moving to another row saves
// the row in edit first; closing drops a row still in edit.
class TSp_ItemListDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSp_ItemListDlg(QWidget *owner = nullptr);

    QString ItemCode;
    QString ItemName;

    QPushButton *btnAdd;    // "增加"
    QPushButton *btnDel;    // "删除"
    QPushButton *btn2;      // "保存"
    QPushButton *btnClose;  // "关闭"
    common::DataGrid *cxgrdMain;
    common::DataSet *qryList;

    // Saves the row in edit: "保存成功!", or "保存失败!" after a refusing check's own
    // message or a database failure (the row stays in edit). True when nothing is left in edit.
    bool saveRow(bool announce);

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    virtual void btnAddClick();
    virtual void btnDelClick();
    virtual void btn2Click();

protected:
    // The caption for the item's name, and the list of the item's rows.
    virtual QString captionFor(const QString &itemName) const = 0;
    virtual void openList() = 0;
    // Adds a row (the data set is writable); false when nothing was added.
    virtual bool addRow() = 0;
    // A duplicate test on the item's rows: "[" + value + "]不能建立重复数据,请查证!" when another
    // row of the item (on an edit, not the row's own value before the edit) has the value.
    bool refuseDuplicate(common::DataSet &ds, const QString &table, const QString &field);

    bool eventFilter(QObject *watched, QEvent *event) override;

};

} // namespace workstation
