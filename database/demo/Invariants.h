#pragma once

#include "database/Database.h"

#include <QStringList>

// The checks that every club database must pass however its rows were written (the desk's
// writers, the demo club, the large-club generator, several desks at once):
//   - every card's journal chains: in the order its rows were written (CardSeq), in each group
//     (balance, counts or minutes, points) a row's before + change = after, each row starts
//     where the card's previous row of that group ended, and the card holds the after-value
//     of its last row (a card without rows holds 0); no document gives a card back more
//     consumption than it took (a reverse and a cancel return a charge once);
//   - every stock level equals the sums of its movements (quantity and value);
//   - every settled checkout's payments add up to its amount (RealMoney), and no bill or line
//     is settled twice;
//   - a deposit is settled only by a checkout that counted it (its YaJiMoney is the sum of the
//     deposits stamped with its number);
//   - who holds a resource: a wristband, locker, venue or sparring partner in use names (or is
//     named by) exactly one open holder, a bill, a hire or a line that names it back; a free one
//     names nobody and no open holder names it; no two open bills wear one wristband; a class
//     booking attended has its entry (of that class and day, the card's on the bill or in its
//     entry charge), and a card holds one place of a class;
//   - a settled, cancelled or let-out bill keeps no unpaid line and no open deposit;
//   - the stored takings of closed days and months that count as up to date equal the sums of
//     their rows.
// Each failure is one line naming the rows: a card's start with "卡[", a stock row's with
// "库存[".
namespace db::demo {

struct InvariantReport {
    QStringList failures;  // one line each, naming the card, stock row, checkout, bill or resource
    qint64 cards = 0;
    qint64 journalRows = 0;
    qint64 stockRows = 0;
    qint64 checkouts = 0;
    bool ok() const { return failures.isEmpty(); }
};

// Reads the tables on the connection (outside any transaction of its own) and reports every
// failure found, up to maxFailures lines.
InvariantReport checkInvariants(const Database &db, int maxFailures = 50);

} // namespace db::demo
