#pragma once

#include "database/desk/EntryChecks.h"
#include "database/desk/EntryWrites.h"

#include <QString>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace workstation {
class TBase_frm;
}

// The questions a card entry asks before its transaction starts, shared by the swipe pages
// (card check-in, quick checkout): the card read by the configured medium, the counts of a
// count card, a time-period card's day limit and confirmation, the wristband and the card
// password. Each asks through its dialog and gives back either its answer or the refusal
// to show.
namespace workstation::checkin {

// A refusal of an entry question. boxed: the quick checkout shows it in an information box
// (the check-in page shows every refusal in its hint).
struct PromptRefusal {
    QString message;
    bool boxed = false;
};

// The top of a swipe page, added to layout: " 温馨提示：" with the hint label lblHint
// ("请刷卡入场!"), "会员卡号(F2)" with the card box edtCardCode and the read button
// btnReadCard (hint "读卡").
struct SwipeBar {
    QLabel *lblHint;
    QLineEdit *edtCardCode;
    QPushButton *btnReadCard;
};
SwipeBar addSwipeBar(QWidget *parent, QBoxLayout *layout);
// The settings of the bar, read when the page is shown: "200250" "1" masks the card box;
// with "200120" "1" or "2" the hint says once that fingerprints cannot be read here (the page
// works by card).
void applySwipeSettings(TBase_frm &form, const SwipeBar &bar);

// The read-card button: the code read by the card medium ("200100": "1" stripe, "2" IC card
// of "200110", "3" visual card; the reading routines report their own reader errors, and
// give "" when nothing was read); medium "0" or another value takes the card box's text.
QString readCardByMedium(TBase_frm &form, const QString &medium, const QString &boxText);

// A count card by "200160": "1" one count (refused below 1), "2" the counts entered in the
// entry dialog (refused when cancelled); another value deducts nothing.
std::optional<PromptRefusal> askCounts(QWidget *owner, const db::checkin::EntryCard &card, const QString &countMode, int &counts);

// A time-period card: the entries of the business day against the limit ("200130": a whole
// number above 0, else no limit), then the confirmation when "200161" is "1".
std::optional<PromptRefusal> checkPeriodCard(QWidget *owner, const db::Database &db, const db::checkin::EntryCard &card,
                                             const QString &dayLimit, const QString &confirm, const QDate &businessDay);

// The wristband (when the desk hands one out: "" for "空牌入场") and the card password (only
// for a card that has one, checked by the password scheme).
std::optional<PromptRefusal> askWristbandAndPassword(QWidget *owner, const db::Database &db, const db::checkin::EntryCard &card,
                                                     bool handsOutWristband, QString &wristband);

// The desk's part of an entry: the form's workstation and shift, the signed-in user, this
// workstation's store and storage space, today and now.
void stampDesk(db::checkin::EntryPlan &plan, const TBase_frm &form, const QDate &today);

} // namespace workstation::checkin
