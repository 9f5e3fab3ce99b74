#pragma once

#include "common/DataSet.h"
#include "database/CodeUsage.h"

#include <QList>
#include <QString>

class QWidget;

// The checks every master-data editor makes before it saves or deletes a row: code and name
// filled in, no second row with the same code, no deleting a code another list still uses;
// and the start values of new rows.
namespace workstation::masterdata {

// "请输入" + label + "!" (information box) when the field of the row in edit is blank.
bool requireFilled(const common::DataSet &ds, const QString &field, const QString &label);
// "[" + code + "]不能建立重复数据,请查证!" (error box) when another row of the table has the
// code: on an edit, rows other than the row's own code before the edit. With a scope field,
// only rows of the same scope value count (the slots of one rule, the prices of one item).
bool refuseDuplicateCode(const common::DataSet &ds, const QString &table, const QString &codeField,
                         const QString &scopeField = {});

// A list that refers to a code: where and under which title.
using Usage = db::codeusage::Usage;
// "[" + code + "]在【" + title + "】已使用,请查证!" (error box) for the first list that uses the code.
bool refuseUsedCode(const db::Database &db, const QString &code, const QList<Usage> &usages);

// A refused check: the information box (or the error box), then the cursor to the control
// named (when it shows). Always false, for the checks to return.
bool refuse(QWidget *focus, bool error, const QString &text);

// New rows start with isStop "n" and OrderID 10 (for the fields the data set has).
void startNewRow(common::DataSet &ds);

} // namespace workstation::masterdata
