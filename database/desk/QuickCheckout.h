#pragma once

#include "database/Checkout.h"
#include "database/desk/EntryWrites.h"

// The writes of a quick checkout by card, without widgets: the member enters and the card
// type's bound item is settled at once, paid by the card. One unit of work: the entry (the
// bill, the wristband, the counts and their journal row, the activation and the bound item's
// line), the stock posting, the checkout with its payment line, the card charge and the
// closing of the bill commit together or not at all. When the stock cannot go out, the entry
// alone is written again with the item as an unpaid line (no counts taken, no deduction
// mark), settled later at the checkout, which posts its stock once.
namespace db::checkin {

struct QuickCheckout {
    enum class Result {
        CheckedOut,     // settled (and left when the desk ends visits at checkout)
        NoLine,         // the bound item added no line: the entry stands without it
        Short,          // the balance does not cover the item: the entry stays unpaid
        StockRefused,   // the stock posting refused (refusal): the entry stays, its item unpaid
        ChargeRefused,  // the card charge refused (refusal): nothing written
    };
    Result result = Result::NoLine;
    QString bill;          // the entry bill ("" when nothing was written)
    QString itemName;      // the bound item's name ("" without one)
    db::Money price;       // P: what the checkout charges
    db::Money balance;     // the card's balance as the short test read it
    std::optional<db::checkout::Refusal> refusal;
};

// The card's bound item as a quick checkout reads it.
struct QuickItem {
    QString code, name;
    bool timed = false, stock = false, points = false;
    db::Money price;
};
std::optional<QuickItem> findQuickItem(const db::Database &db, const QString &itemCode);

// "储值卡[x]刷卡入场,扣费[P],消费项目[item]!" and its count and period forms: the checkout's
// memo and the page's hint.
QString quickCheckoutText(const QString &kind, const QString &cardCode, db::Money price, int counts, const QString &itemName);

// Runs the quick checkout of plan.cardCode under the checkout number plan.quickCheckoutNumber
// (drawn by the caller, "JZ"). The entry's refusals raise EntryRefused, a database error
// DbError; either way nothing of the swipe is written.
QuickCheckout runQuickCheckout(const db::Database &db, const EntryPlan &plan);

// Marks the entry bill and its lines settled by the checkout and frees its wristband, in the
// caller's transaction. The workstation's isCheckOutLC "1" ends the visit; otherwise the
// member still swipes out. Raises Refusal when the bill was settled or cancelled meanwhile.
void CloseQuickCheckoutBill(const db::Database &db, const QString &bill, const QString &checkoutNumber, const EntryPlan &plan,
                            const db::checkout::CloseSettings &settings);

} // namespace db::checkin
