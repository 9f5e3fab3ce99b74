#pragma once

#include "database/Database.h"
#include "database/Money.h"

#include <QDate>
#include <QString>
#include <optional>

// The tests a member card passes before it lets its member in, shared by the card check-in
// and the quick checkout: the card by card or chip number, its state, whether its member is
// inside already, a time-period card not started, its end date and an open leave. No
// widgets: the pages show the refusals their own way (hint label or box).
namespace db::checkin {

// A member card as the entry pages read it, with its card type's bound item and receipt
// copies.
struct EntryCard {
    QString cardCode, chipCode, cardStatus, memberType, memberTypeName, memberName;
    QString cardTypeCode, cardTypeName;
    QString cardPwd;            // as stored: not empty when the card has a password
    db::Money balance;          // CardYuE
    db::Money time;             // CardTime: counts or minutes
    bool overdraftAllowed = false;
    db::Money overdraft;        // the limit; 0 with overdraftAllowed: no limit
    std::optional<QDate> startDate, endDate;
    bool typeExists = false;    // the card type's row
    int validMonths = 0;
    bool binding = false;       // the card type carries a bound item
    QString bindItemCode;
    int printNum = 0;           // receipt copies (never below 0)
};

// The card whose CardCode or ChipCode is the code (trimmed); none when there is none.
std::optional<EntryCard> findEntryCard(const db::Database &db, const QString &code);

// Why an entry is refused, and where it was found.
struct EntryRefusal {
    enum class Step { NotFound, State, Inside, NotStarted, Expired, OnLeave };
    Step step;
    QString message;
};

// The tests in their order. typed names the card in the not-found and state messages (the
// card box still holds it); the later messages name its card number. An open approved leave
// (audited, not ended, lasting to the business day or later) refuses the entry unless
// leaveSetting ("200180") is "0": then the leave is ended now, with the card's end date
// moved back, and stays ended whatever follows.
std::optional<EntryRefusal> checkEntry(const db::Database &db, const std::optional<EntryCard> &card, const QString &typed,
                                       const QDate &today, const QDate &businessDay, const QString &leaveSetting,
                                       const QString &userId);
// The same tests in two halves, for a page that refuses more between them: the card's own
// tests (found, state, inside, not started, expired), which write nothing, and the open leave,
// which may end it.
std::optional<EntryRefusal> checkCard(const db::Database &db, const std::optional<EntryCard> &card, const QString &typed,
                                      const QDate &today);
std::optional<EntryRefusal> checkLeave(const db::Database &db, const EntryCard &card, const QDate &today,
                                       const QDate &businessDay, const QString &leaveSetting, const QString &userId);

// Whether the member is inside: an open bill of the card (not cancelled, not left, Status "0").
bool isInside(const db::Database &db, const QString &cardCode);
// The card's bills that are not cancelled, dated on the day (every kind of bill).
int entriesOn(const db::Database &db, const QString &cardCode, const QDate &day);
// Whether the balance covers an amount: up to the balance; with overdraft up to balance +
// limit, any amount when the limit is 0.
bool balanceCovers(const EntryCard &card, db::Money amount);

} // namespace db::checkin
