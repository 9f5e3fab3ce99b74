#pragma once

// What the pre-issue dialog, the list of pre-issued cards and their picker share: the card
// type box with its pick button and name box, and its pick-list.
class QLineEdit;
class QToolButton;
class QWidget;

namespace workstation {
class TBase_frm;
}

namespace workstation::members {

// The row "卡类型": the code box edtCardType, its pick button btnCardType and the disabled
// name box edtCardTypeM beside it.
QWidget *cardTypeRow(QWidget *parent, QLineEdit *&code, QToolButton *&button, QLineEdit *&name);
// The card type pick-list in OrderID order ("卡类型编码", "卡类型名称"), only the types in use
// when `inUseOnly`; on OK the code and name boxes take the chosen row. A database error is
// shown and changes nothing.
void pickCardType(TBase_frm &form, bool inUseOnly, QLineEdit *code, QLineEdit *name);

} // namespace workstation::members
