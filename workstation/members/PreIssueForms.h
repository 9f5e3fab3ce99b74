#pragma once

// What the pre-issue dialog, the list of pre-issued cards and their picker share: the card
// type box with its pick button and name box, and its pick-list.
#include "database/Database.h"

#include <QStringList>

class QLineEdit;
class QToolButton;
class QWidget;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {
class TBase_frm;
}

namespace workstation::members {

// A code box with its pick button and the disabled name box beside it, by their names.
QWidget *codeRow(QWidget *parent, QLineEdit *&code, QToolButton *&button, QLineEdit *&name, const char *codeName,
                 const char *buttonName, const char *nameName);
// The row "卡类型": edtCardType, btnCardType and edtCardTypeM.
inline QWidget *cardTypeRow(QWidget *parent, QLineEdit *&code, QToolButton *&button, QLineEdit *&name)
{
    return codeRow(parent, code, button, name, "edtCardType", "btnCardType", "edtCardTypeM");
}
// The card type pick-list in OrderID order ("卡类型编码", "卡类型名称"), only the types in use
// when `inUseOnly`; on OK the code and name boxes take the chosen row. A database error is
// shown and changes nothing.
void pickCardType(TBase_frm &form, bool inUseOnly, QLineEdit *code, QLineEdit *name);
// Lists the pre-issued cards under `where` (terms over p, values in `params`) into the data
// set and its grid, with the row count in the footer under the chip code; unless
// `withIssue` without the issuing user and time. A database error is shown as "查询失败!".
void listPreIssuedCards(common::DataSet &cards, common::DataGrid &grid, const QStringList &where, const db::Params &params,
                        bool withIssue);

} // namespace workstation::members
