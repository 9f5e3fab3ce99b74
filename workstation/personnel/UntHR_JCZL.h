#pragma once

#include "workstation/shell/BaseWorkFrm.h"

#include <QList>

class QTabWidget;

namespace common {
class DataGrid;
}

namespace workstation {

// One personnel dictionary as the page shows and checks it.
struct PersonnelDictionary {
    QString name;         // component names: qry<name> (the first is MainData), cxgrd<name>
    QString caption;      // the tab's caption
    QString table;
    QString codeField;
    QString nameField;
    QString word;         // "请输入" + word + "编码!", "请输入" + word + "名称!"
    QString usageKind;    // the code-usage kind of the table's codes
    QString inUseText;    // after "[" + code when a document or record keeps the code
    // Labels of the grid's columns by field, in column order (OrderID last).
    QList<std::pair<QString, QString>> labels;
};

// The six personnel dictionaries, in tab order.
const QList<PersonnelDictionary> &personnelDictionaries();

// The personnel dictionaries ("人事字典"): one tab and one grid per table, each edited in
// place through the window's toolbar; one rule set serves all six.
class THR_JCZLfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THR_JCZLfrm(QWidget *owner = nullptr);

    QTabWidget *pgcMain;
    // In tab order: MainData (HR_PersonnelType), qryZW, qryleaveType, qryChangType,
    // qryrepuType, qrydimissType, and their grids.
    QList<common::DataSet *> lists;
    QList<common::DataGrid *> grids;
    common::DataSet *list(const QString &table) const;
    common::DataGrid *grid(const QString &table) const;

    // The rules of every table: the start values of a new row, the checks before a save and
    // before a delete (the first refusal shows its box).
    void AfterInsert(const PersonnelDictionary &d, common::DataSet &ds);
    bool BeforePost(const PersonnelDictionary &d, common::DataSet &ds);
    bool BeforeDelete(const PersonnelDictionary &d, common::DataSet &ds);

public Q_SLOTS:
    void FormFirstShow() override;
    virtual void pgcMainChange(int index);
};

} // namespace workstation
