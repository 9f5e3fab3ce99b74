#pragma once

#include "database/Database.h"

#include <QString>
#include <functional>

// The demo club and the large-club generator behind "zur-createdb --demo".
//
// fillDemoClub() makes a small club a newcomer can use at once: the sample sets the schema
// steps declare (DemoData.h: departments and staff), shifts, card types of the four kinds,
// about thirty members with cards whose top-ups, consumption, points and coaching were
// written through the card account, goods whose stock came from audited receipts, venues,
// lockers and wristbands, a week of settled bills (opened, ordered and settled through the
// desk's writers and the checkout save, each dated at its guest's visit), and
// wristbands in use on open bills with their lines.
//
// generateClub() makes a club of any size, deterministic from its seed: the master rows and
// the bulk (members, card journal, settled bills) written set-based in large batches, with the
// values the writers would leave (journal rows that chain, cards that hold their last row,
// checkouts whose payments add up); the stock through audited receipts and the open bills
// through the front desk's own writers. checkInvariants() (Invariants.h) proves the result.
namespace db::demo {

struct ClubSizes {
    int members = 100000;
    qint64 journalRows = 5000000;
    qint64 billLines = 1000000;
    int goods = 10000;
    int wristbands = 1000;
    int venues = 200;
    int lockers = 500;
    int days = 365;        // the history runs over the days before today
    quint32 seed = 1;
    int openBills = 100;   // wristbands in use at the end
};

// Called now and then with the share done (0..100) and the stage's name.
using Progress = std::function<void(int percent, const QString &stage)>;

// On a database just created (schema and initial data): the demo club, in one transaction.
void fillDemoClub(const Database &db);

// On a database just created: a club of the given sizes. Each stage commits on its own.
void generateClub(const Database &db, const ClubSizes &sizes, const Progress &progress = {});

} // namespace db::demo
