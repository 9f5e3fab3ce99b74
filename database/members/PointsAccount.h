#pragma once

#include "database/Database.h"

#include <QDate>
#include <QList>
#include <QString>

// Spending and adjusting the points of a member card: the writes of the redemption and the
// adjustment dialogs, without widgets. Each runs in one transaction on the connection and
// decides on the card's points and balance as stored under its row lock, so that two desks
// never take a card's points below what it holds and a change made elsewhere since the
// dialog's lookup is kept.
namespace db::members {

// The card a dialog accepted.
struct PointsCard {
    QString cardCode;
    QString memberType;
    QString cardTypeCode;
};

// One line of a redemption: a gift, its points per unit and the quantity (above 0).
struct GiftLine {
    QString itemCode;
    QString itemName;
    db::Money points;
    int number = 0;
    db::Money linePoints() const { return points * number; }
};

struct Redemption {
    PointsCard card;
    QList<GiftLine> lines;   // in the order they were added; a gift may come more than once
    QString storeCode;       // this workstation's store and space (Sys_LocalConfig)
    QString spaceCode;
    QDate date;              // the document's and the journal's date
    QString userId;
    QString shiftCode;       // as written (TBase_frm::ShiftCodeToWrite)
};

struct PointsOutcome {
    enum class Result { Saved, Refused };
    Result result = Result::Refused;
    QString message;         // the refusal to show (information box unless warning is set)
    bool warning = false;
    bool refusedOnPoints = false;  // not enough points: the dialog puts the focus on the quantity/points box
    QString number;          // Saved: the redemption's "DH" number, or the adjustment's journal number
    QString sourceNumber;    // an adjustment's lvouCode
    db::Money points;        // the points taken (redemption) or added (adjustment)
    db::Money cashBack;
    bool saved() const { return result == Result::Saved; }
};

// "兑换": the "DH" document with one line per gift, the stock-kept gifts out of the desk's
// store through pro_JFTakeStock, the points taken and the cash-back of cash-back gifts in one
// "JF" journal row, the card changed. A refusal (no store for a stock-kept gift, the stock
// procedure's answer, the card's state or expiry as stored now under its lock by the lookup's
// rules, not enough points) rolls everything back; a database error raises (db::DbError)
// after the rollback.
PointsOutcome redeemPoints(const db::Database &db, const Redemption &redemption);

// "积分增减": adds n points (negative: takes them) to the card's points and its total earned,
// with one "JF" journal row whose source is another "JF" number. `typed` is the text of the
// points box, which the not-enough-points refusal names. The card's state and expiry are
// tested again under its lock by the adjustment lookup's rules.
struct Adjustment {
    PointsCard card;
    int points = 0;
    QString typed;
    QString userId;
    QString shiftCode;
    QDate today;             // the day the card's expiry is tested on; unset: the server's date
};
PointsOutcome adjustPoints(const db::Database &db, const Adjustment &adjustment);

// Points as the boxes and messages show them: no trailing zeros ("230", "12.5").
QString pointsText(db::Money points);

} // namespace db::members
