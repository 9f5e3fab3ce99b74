#pragma once

#include "database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace workstation {
class TBase_frm;
}

// The code lists of a member's details (list boxes show the word and store the code; those a
// staff record shares are the staff record's, the animals and signs are numbered from 1) and the
// pick-lists of the code boxes, shared by the member registers, their card panel and their
// query panel.
namespace workstation::members {

using CodeList = QList<std::pair<QString, QString>>; // code, word

const CodeList &sexCodes();            // "1" 男, "2" 女
const CodeList &maritalCodes();        // "1" 未婚 .. "5" 保密
const CodeList &educationCodes();      // "1" 小学及以下 .. "7" 博士及以上
const CodeList &zodiacCodes();         // "1" 鼠 .. "12" 猪
const CodeList &starSignCodes();       // "1" 白羊座 .. "12" 双鱼座
const CodeList &bloodCodes();          // "01" A型 .. "05" 其他
const CodeList &politicsCodes();       // "01" 中共党员 .. "15" 其他
const CodeList &cardStatusCodes();     // "1" 使用 .. "5" 退卡

// The code of a word of a list ("" when the list has no such word).
QString codeOfWord(const CodeList &list, const QString &word);

// A pick-list over a dictionary: the statement (its WHERE part may be empty), the column a
// filter from another box narrows it by (empty: none), its order, and the column labels.
// The first two columns of the statement are the code and the name.
struct PickList {
    QString select;
    QString where;
    QString filterColumn;
    QString orderBy;
    QStringList labels;
};

// Opens the pick-list on a form; the filter applies only when its text, trimmed, is not
// empty, and reaches the query as a bound value. True when a row was chosen: the form's
// SelectResult then holds the code and the name.
bool pick(TBase_frm &form, const PickList &list, const QString &filter = QString());

// The pick-lists the registers offer, by the code they fill.
namespace picks {
PickList cardType(bool withValidMonths);
PickList consultant();
PickList trainer();
PickList sale();
PickList country();
PickList province(const QString &nameColumn);  // SF_Name on the card, SF_Nm on the query panel
PickList city();        // filtered by the province
PickList district();    // filtered by the city
PickList occupation();
PickList position(bool emptyStopCounts);        // filtered by the occupation
PickList religion();
PickList ethnic();
PickList user();
} // namespace picks

} // namespace workstation::members
