#pragma once

#include "database/Database.h"

#include <QString>
#include <functional>

class QDateEdit;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace common {
class DataSet;
class DatePicker;
}

namespace workstation {

class TBase_frm;

// The pick-lists and query-panel boxes the supplier windows and the purchase documents share.
namespace suppliers {

// A button box: the code box, its "..." button and the chosen name beside it (read-only).
struct PickBox {
    QLineEdit *code = nullptr;
    QToolButton *button = nullptr;
    QLineEdit *name = nullptr;
    QWidget *row = nullptr; // the three in one row, for a layout
};
PickBox makePickBox(QWidget *parent, const char *codeName);
// A query panel's date box with its tick, "yyyy-MM-dd", today and not ticked.
common::DatePicker *makeDateBox(QWidget *parent, const char *name);

// The pick-lists; true when the user chose: the box gets the code, the name beside it.
// The supplier of a document header in edit (supCode): filled in, and a supplier that exists,
// locked until the caller's transaction ends so that it cannot go before the header is
// written; otherwise the message and the focus in the box, false.
bool requireSupplier(common::DataSet &header, QWidget *box);
// Runs a pick-list: a database failure shows "读取数据失败!" (the technical text logged), and the
// window goes on.
void runPickList(const std::function<void()> &run);
// A header box's pick button: while the header is in edit, runs the pick-list and writes the
// chosen code and name (SelectResult's first two values) into the two fields.
void pickIntoHeader(TBase_frm &form, common::DataSet &header, const std::function<bool()> &pick,
                    const QString &codeField, const QString &nameField);
// The settlement methods of purchase documents under a code label and "结账方式名称"; true when
// the user chose (SelectResult holds it).
bool pickSettlement(TBase_frm &form, const QString &codeLabel);
// Shows a pick-list of a statement's first two fields (code, name) under the labels and puts
// the chosen row into the box; true when the user chose.
bool pickInto(TBase_frm &form, const PickBox &box, const QString &sql, const QStringList &labels,
              const db::Params &params = {});
// Every user of Sys_user ("用户ID", "用户名称").
bool pickUser(TBase_frm &form, const PickBox &box);
// The supplier types, stopped ones only when asked ("供应商类别编码", "供应商类别名称").
bool pickSupplierType(TBase_frm &form, const PickBox &box, bool withStopped);

// The suppliers a picker offers, in OrderID order: those in use (isStop "n" or empty), or
// all; of one type when typeCode is not empty. Columns supCode, supName.
struct SupplierList {
    QString sql;
    db::Params params;
};
SupplierList supplierList(bool withStopped, const QString &typeCode = QString());
// Shows the list ("供应商编码", "供应商名称"); true when the user chose (SelectResult holds it).
bool pickSupplier(TBase_frm &form, bool withStopped, const QString &typeCode = QString());

// The condition of a checked date box on the date part of a column ("" when unticked), and
// its bound value.
QString dateCondition(const db::Database &db, const common::DatePicker *box, const QString &column, bool from,
                      db::Params &params);

// A query panel's date pair: the caption, the from box, "至", the to box, as one row of its form.
void addDatePair(QFormLayout *form, QWidget *parent, common::DatePicker *&from, common::DatePicker *&to,
                 const char *fromName, const char *toName, const QString &caption);

// The conditions of a query panel: a date box counts when ticked, a text box when its trimmed
// text is not empty; every value is bound.
struct QueryConditions {
    explicit QueryConditions(const db::Database &database) : db(database) {}
    const db::Database &db;
    QStringList where;
    db::Params params;
    // The date part of the column from (or up to) the box's date.
    void date(const common::DatePicker *box, const char *column, bool from);
    void equals(const QLineEdit *box, const char *column);
    // " WHERE ..." or "" without a condition.
    QString whereClause() const;
};

// A header's date editor ("yyyy-MM-dd", calendar) with its "清除" and "今天" buttons, which set
// the field of the row in edit (and do nothing otherwise).
struct HeaderDate {
    QDateEdit *box = nullptr;
    QToolButton *clear = nullptr, *today = nullptr;
    QHBoxLayout *row = nullptr;
};
// The line strip of a document window: "项目名称*" (item box with its picker and name), the
// price, the quantity under the given captions, and the read-only "金额".
struct LineStrip {
    PickBox item;
    QLineEdit *price = nullptr, *number = nullptr, *amount = nullptr;
};
LineStrip makeLineStrip(QWidget *panel, const QString &priceCaption, const QString &numberCaption);
// The amount of the line in edit as price x quantity (an empty value counts as 0), set only
// when it differs, so that setting it does not come round again.
void followAmount(common::DataSet &lines, const QString &price, const QString &number, const QString &amount);

HeaderDate makeHeaderDate(QWidget *parent, common::DataSet *rows, const QString &field, const char *name,
                          const char *clearName, const char *todayName);

} // namespace suppliers

} // namespace workstation
