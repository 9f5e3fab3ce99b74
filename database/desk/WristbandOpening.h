#pragma once

#include "database/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The opening of one or more wristbands at the front desk, without widgets: a bill per
// wristband, a group when there are two or more, the wristbands and the chosen lockers taken,
// a zero locker rental per locker. The wristband opening dialog gathers the rows and the card
// and calls it; tests call it directly.
namespace db::spkd {

// One wristband of the opening, with its locker ("" for none).
struct Band {
    QString shouPaiCode;
    QString chuWuGuiCode;
};

// The member card the party opens with.
struct Card {
    QString cardCode, chipCode, memberType, cardTypeCode;
};

// Who writes: this desk's workstation, shift, user and business day.
struct Desk {
    QString machine, shift, user;
    QDate businessDay;
};

// The daily entry limit of a time-period card (MemberType "3"): the refusal when the card's
// bills of the business day (not cancelled, settled ones included) already reach the limit
// setting (a text; empty, not a number or 0: no limit); "" when the card may enter.
QString dailyLimitRefusal(const db::Database &db, const Card &card, const QString &cardBoxText, const QString &limitSetting,
                          const QDate &businessDay);

// The outcome of an opening: the bills written in list order and the group number ("" for
// one wristband); message is the refusal when nothing was written.
struct Opening {
    QStringList bills;
    QString group;
    QString message;
    bool ok() const { return message.isEmpty(); }
    QString lastBill() const { return bills.isEmpty() ? QString() : bills.constLast(); }
};

// Opens the bands in one transaction, the bills dated and stamped at now. Each wristband and locker is taken by a conditional
// update: one taken by another desk meanwhile, or a locker chosen for two rows, rolls the
// whole opening back with a message naming it. The main band is mainBand (one of the rows);
// with two or more rows the bills form a group whose main bill carries the card and the other
// wristbands. A database error propagates (the caller rolls nothing back by hand: the
// transaction has).
Opening openBands(const db::Database &db, const Desk &desk, const QList<Band> &bands, const QString &mainBand,
                  const std::optional<Card> &card, const QString &memo, const QDateTime &now);

} // namespace db::spkd
