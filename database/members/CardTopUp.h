#pragma once

#include "database/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// A card top-up without widgets: the save that the four top-up dialogs share. One save
// writes one "CZ" journal row per part (wallet money, counts or minutes against a fee, months
// against a fee), each with its payment rows (HY_CardioDetail), moves the card through the
// card account (CardAccount.h) from its values
// stored at that moment, and sets the card's dates, all in one transaction.
namespace db::members::topup {

struct PaymentLine {
    QString methodCode;
    QString methodName;
    db::Money amount;
};
db::Money sumOf(const QList<PaymentLine> &lines);

// How a save sets the card's start of validity.
enum class StartRule {
    // "200170" "2": the first top-up starts the card today and, without an end date, ends it
    // after the card type's ValidMonths.
    FirstTopUp,
    // The time-period cards: every save gives an empty start date the issue date ("200170"
    // "0") or today.
    EverySave,
};

struct Request {
    QString cardCode;
    QDate today;             // the business day: the rows' date and the dates' start
    QString shiftCode;       // as TBase_frm::ShiftCodeToWrite gives it
    QString userId;
    QString startSetting;    // "200170" as read when the dialog was shown
    StartRule startRule = StartRule::FirstTopUp;

    struct Wallet {
        QList<PaymentLine> lines;
        std::optional<db::Money> bonus;  // the bonus typed; empty: the card type's rule
    };
    struct Count {
        QList<PaymentLine> lines;
        int counts = 0;                  // counts or minutes added
    };
    struct Period {
        QList<PaymentLine> lines;
        int months = 0;
    };
    std::optional<Wallet> wallet;
    std::optional<Count> count;
    std::optional<Period> period;
};

// The journal numbers written ("" for a part not saved).
struct Saved {
    QString walletNumber;
    QString countNumber;
    QString periodNumber;
};

// The end date a time-period top-up of n months gives: from the stored end date when it is
// today or later; from today when it has passed; without one, from the issue date ("200170"
// "0", when the card has one) or today.
QDate periodEnd(const std::optional<QDate> &endDate, const std::optional<QDate> &issueDate,
                const QString &startSetting, const QDate &today, int months);

// Writes the top-up in one transaction (joining the caller's when one is open). A card whose
// state its kind's top-up lookup refuses, as stored under the card's lock, raises
// cardops::Refused with the lookup's message; any other failure raises db::DbError
// (db::ProcedureError for a card that does not exist). Either rolls everything back.
Saved save(const db::Database &db, const Request &request);

// The SQL of the receipt data sets, bound to one journal number: "会员充值" (every journal
// column with the member's, card type's and user's names) and "充值结账方式" (its payment
// rows with the methods' names).
QString receiptRowSql();
QString receiptPaymentsSql();

} // namespace db::members::topup
