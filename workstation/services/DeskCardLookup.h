#pragma once

#include "workstation/members/CardLookup.h"
#include "workstation/members/PointsCardBox.h"

#include <functional>

class QLineEdit;
class QPushButton;

// The card lookup of the front desk's card dialogs (coaching, venues, courses): the typed or
// read code is found in HY_Member by CardCode or ChipCode; no card gives
// "无效的会员卡号,请重新输入!", then frozen ("2"), lost ("3") and refunded ("5") cards are
// refused, then a card whose end date lies before today (an empty end date counts as the
// earliest). A refused card is no card: `card` is left closed.
namespace workstation {
class TBase_frm;
}

namespace workstation::services {

db::members::CardLookupPolicy deskCardPolicy();

// How a dialog tests and words the end date: the text after "会员卡号[" + code + "]已过有效期["
// + end date, and whether a card without an end date counts as expired (its date read as the
// earliest; the message then names an empty date). With refuseEmpty, an empty code is "no
// card" and gets "无效的会员卡号,请重新输入!" instead of being ignored.
struct DeskCardWording {
    QString expirySuffix = QStringLiteral("],暂不能使用!");
    bool emptyEndDateExpired = false;
    bool refuseEmpty = false;
};
// The venue dialogs' wording: "]!", an empty end date expired, an empty code refused.
DeskCardWording venueCardWording();
// The coaching dialogs' wording (purchase, consumption, transfer): "],暂不能使用!", an empty
// end date expired.
DeskCardWording coachingCardWording();

// Looks the code up into `card` with the dialog's columns (select-list items over
// HY_Member a and HY_CardType b). With `sameCardRefusal` set, a card whose CardCode equals
// `refusedCardCode` is refused with "会员卡号[" + code + sameCardRefusal after the state tests
// and before the end date (the transfer's "same card" rule).
members::CardLookupResult lookupDeskCard(common::DataSet &card, const db::Database &db, const QStringList &columns,
                                         const QString &code, const QDate &today,
                                         const QString &refusedCardCode = QString(),
                                         const QString &sameCardRefusal = QString(),
                                         const DeskCardWording &wording = {});

// The card box of a desk dialog: Enter and the read button (by the medium "200100") look the
// code up as above; the box then shows the card's own CardCode. With refusedCardCode set, the
// card it names is refused with sameCardRefusal (read at each lookup). The box belongs to
// the form.
members::PointsCardBox *deskCardBox(TBase_frm *form, QLineEdit *box, QPushButton *readButton, QStringList columns,
                                    std::function<QString()> refusedCardCode = {}, QString sameCardRefusal = {},
                                    DeskCardWording wording = {});

} // namespace workstation::services
