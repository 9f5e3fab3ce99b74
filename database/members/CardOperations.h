#pragma once

#include "database/Database.h"

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

// The card operations of the desk without widgets: maintenance (freeze, activate, report
// lost, renew), replacement, balance transfer and refund. Each runs in one transaction (joining
// the caller's), re-reads its cards under the row lock and tests again what the dialog's lookup
// tested, so a card changed at another desk since the lookup is refused with the lookup's
// message and nothing is written. Balances and the card journal move only through the card
// account (database/CardAccount.h). The tests are the lookups' own (CardLookupPolicy).
namespace db::members::cardops {

// A card as a dialog's lookup holds it.
struct Card {
    QString cardCode;
    QString chipCode;
    QString memberName;
    QString memberType;
    QString cardStatus;
    QString cardTypeCode;
    QString cardTypeName;
    QString password;     // CardPwd as stored
    db::Money balance;    // CardYuE
    db::Money fee;        // CardShipFree
    db::Money points;     // CardJiFen
    std::optional<QDate> endDate;
};

// The card whose CardCode or ChipCode is the code, with its type's name; nullopt for none.
std::optional<Card> find(const db::Database &db, const QString &code);

inline const QString &noCardMessage()
{
    static const QString m = QStringLiteral("无效的会员卡号,请重新输入!");
    return m;
}

// A refusal found inside the transaction; its message is the dialog's own.
class Refused : public std::runtime_error {
public:
    explicit Refused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// "yyyy-MM-dd" or "".
QString dateText(const std::optional<QDate> &date);

// ---- maintenance -----------------------------------------------------------------------
// The modes "DJ" freeze, "JH" activate, "GS" report lost, "XQ" renew; the card is tested
// again by CardLookupPolicy::maintenance(mode).
bool isMaintenanceMode(const QString &mode);
struct Maintenance {
    QString mode;
    QString cardCode;
    QDate date;                 // the operation date (vouDate)
    QDate newEndDate;           // "XQ" only
    QString userId;
};
// Writes the HY_CardWeiHu row and the card's state (and end date); returns the row's number.
QString maintain(const db::Database &db, const Maintenance &m);

// ---- replacement -----------------------------------------------------------------------
// The refusal of the new codes against the old card and every card's codes ("" accepts).
QString newCodeRefusal(const db::Database &db, const QString &oldCardCode, const QString &oldChipCode,
                       const QString &newCardCode, const QString &newChipCode);
struct Replacement {
    QString oldCardCode;
    QString newCardCode;
    QString newChipCode;
    QString newCardTypeCode;    // empty: the card's own type
    QString newCardTypeName;
    std::optional<QDate> newEndDate;
    QDate date;
    QString userId;
};
// Writes the "04" row (carrying the old number), re-keys the card and carries its history over
// (pro_MemberBk); returns the row's number.
QString replace(const db::Database &db, const Replacement &r);

// ---- transfer --------------------------------------------------------------------------
struct Transfer {
    QString fromCardCode;
    QString toCardCode;
    db::Money amount;
    QDate day;                  // the business day
    QString shiftCode;
    QString userId;
};
struct Transferred {
    QString fromNumber;
    QString toNumber;
};
Transferred transfer(const db::Database &db, const Transfer &t);

// ---- what a card still holds ------------------------------------------------------------
// What a card holds that must come to its end before the card does: unsettled front-desk
// bills, running locker hires, coaching hours not used, and bookings still to come (classes
// from today on, venue and coach bookings not yet over, by the server's clock). A refund that ends the
// card and a delete refuse such a card with this text, naming each holding, as
// "会员卡号[A1]还有未结账单[KD1]、租用中的储物柜[L3],不能退卡,请先处理!"; "" when it holds none.
QString holdingsRefusal(const db::Database &db, const QString &cardCode, const QString &action);

// ---- refund ----------------------------------------------------------------------------
// The question asked before a refund in a mode ("" for an unknown mode).
QString refundQuestion(const QString &mode, const QString &cardCode);
QString refundBelowZeroMessage(const QString &cardCode, const QString &amountShown);
QString refundAboveMessage(const QString &cardCode, const QString &amountShown);
// A refund that ends the card (modes "0" and "2") is refused while the card holds anything
// (holdingsRefusal); in mode "1" the card stays in use with what it holds.
struct Refund {
    QString cardCode;
    db::Money amount;
    QString amountShown;        // the amount as the box shows it, for the refusal
    QString mode;               // "0", "1", "2"
    QDate day;
    QString shiftCode;
    QString userId;
};
struct Refunded {
    QString journalNumber;      // the "TK" row
    QString logNumber;          // the "06" row
};
Refunded refund(const db::Database &db, const Refund &r);

// The receipt data sets, bound to the journal number: "会员转账" (the journal row with the
// member's, type's and user's names) and "会员退卡" (the same, with the refund's amount
// TkMoney and gain or loss SyMoney from its "06" row).
QString transferReceiptSql();
QString refundReceiptSql();

} // namespace db::members::cardops
