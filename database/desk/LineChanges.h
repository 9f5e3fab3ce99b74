#pragma once

#include "database/Database.h"
#include "database/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The edits of a bill's order lines (SY_OrderDetail) before checkout, by the ordering and the
// checkout dialogs: cancel, gift, price, quantity, timing, venue, salesperson, sparring partner
// and memo, and the checkout's price and discount changes. Each runs in one db::Transaction
// (which joins the caller's), with its operation-log row where the dialog logs one. Each reads
// the line's bill under its row lock first and raises db::bills::NotOpen, nothing written,
// when the bill is no longer open or the line was settled or cancelled since the dialog read
// it (the dialogs test the item's flags before); the remark alone is taken by any line. A
// line's venue and partner are freed only
// while its bill holds them.
namespace db::itemxd {

// A line's state as the operations check it.
struct Line {
    QString lineCode, billCode, itemCode;
    QString isGive, isCheckOut, isPriceRule, itemIsGive, isEditPrice, isChangDi, isSaleTc, isPeiL;
    QString venueCode, salePnl, peiLPnl;
    db::Money price, number, itemPrice;
    QDateTime begin, end;
    int minutes = 0;
};
std::optional<Line> readLine(const db::Database &db, const QString &lineCode);

// The message of an edit refused on a settled line.
QString settledMessage();
// Reads the line's bill under its row lock, then the line, inside the caller's transaction;
// raises db::bills::NotOpen (settledMessage() for a settled line, else the bill's closed text)
// when the bill is no longer open or the line was settled or cancelled since it was read.
void lockEditable(const db::Database &db, const QString &billCode, const QString &lineCode);

// Cancels a line: the cancel mark with the acting user and reason, the venue it holds freed and
// its sparring partner given back (unless another live line of the bill has him).
void cancelLine(const db::Database &db, const Line &line, const QString &user, const QString &reason, const QDateTime &at);
// Gives a line free / withdraws the gift.
void giveLine(const db::Database &db, const Line &line, const QString &user, const QString &reason, const QDateTime &at);
void withdrawGift(const db::Database &db, const Line &line);
// Reprices / requantifies a line (price, quantity and their memos, MoneyTotal again), logged
// for user ("修改单价", "修改数量").
void setPrice(const db::Database &db, const Line &line, db::Money price, const QString &user, const QDateTime &at);
void setNumber(const db::Database &db, const Line &line, db::Money number, const QString &user, const QDateTime &at);
// Sets a timed line's times, logged for user ("修改计时时间").
void setTiming(const db::Database &db, const Line &line, const QDateTime &begin, const QDateTime &end, int minutes,
               const QString &user);
// Moves a line to another venue, taken as the line builder takes one (free, or booked with the
// picked booking taken over, bookingCode "" for none); false when the new venue is no longer
// free nor booked (nothing written).
bool setVenue(const db::Database &db, const Line &line, const QString &venueCode, const QString &bookingCode,
              const QDateTime &begin, const QDateTime &end, int minutes);
void setSalesperson(const db::Database &db, const Line &line, const QString &pnl);
// Attaches a sparring partner with his commission and marks him busy with the line's bill;
// false when another desk took him meanwhile (nothing written).
bool setPartner(const db::Database &db, const Line &line, const QString &pnl);
// Takes the partner off the line and frees him.
void clearPartner(const db::Database &db, const Line &line);
void setMemo(const db::Database &db, const Line &line, const QString &memo);

// The partner's commission for a line: item price x rate + amount of his level's rule.
db::Money partnerCommission(const db::Database &db, const QString &pnl, const QString &itemCode, db::Money itemPrice);

} // namespace db::itemxd

// The checkout dialog's own line edits.
namespace db::desk {

// A line of the checkout's list as its price and discount changes name it.
struct CheckoutLine {
    QString lineCode, billCode, itemCode;
};
// The price typed at the checkout ("手改单价", Discount 1, MoneyTotal again), logged for user
// ("修改单价") with the price it had.
void setCheckoutPrice(const db::Database &db, const CheckoutLine &line, db::Money oldPrice, db::Money price,
                      const QString &user);
// The discount rate typed at the checkout ("手改折扣", MoneyTotal again), logged for user
// ("修改折扣率") with the rate it had.
void setCheckoutDiscount(const db::Database &db, const CheckoutLine &line, db::Money oldDiscount, db::Money discount,
                         const QString &user);
// What a checkout closed unsaved leaves behind goes back: the card discounts of its bills (the
// bill, or the group mergeCode names), and the card deductions (JiCiNumber, ShiDuanNumber) of
// their unsettled lines with MoneyTotal.
void undoUnsavedCheckout(const db::Database &db, const QString &billCode, const QString &mergeCode);

} // namespace db::desk
