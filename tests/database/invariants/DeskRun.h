#pragma once

#include "SmallClub.h"

#include "database/Checkout.h"
#include "database/desk/WristbandOpening.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <random>

// Several desks of one small club taking random operations from the real writers, one step
// at a time; after every step the club's invariants must hold. A desk with a dialog open (the
// ordering dialog on a bill it locked, the checkout with the sum it made, a leave list it
// read) keeps that read while the other desks act, and saves, or closes the dialog, at a
// later step of its own. A writer's refusal is an outcome like any other. Everything comes
// from the seed, so a run is replayed by its seed and number of steps.
class DeskRun {
public:
    struct Options {
        quint32 seed = 1;
        int steps = 300;
        int desks = 4;
        QStringList without;  // operations left out (their names as the step list shows them)
        int checkEvery = 1;   // the invariants after every n-th step (and the last)
    };
    explicit DeskRun(const Options &options);

    // Runs the steps; stops at the first step after which an invariant fails, or which raised
    // a database error, and returns false then. failure() then tells the seed, the broken
    // invariants and the steps taken.
    bool run();
    QString failure() const { return m_failure; }
    int stepsTaken() const { return m_log.size(); }
    // How often each operation ended in each way ("open: 10 done, 2 refused").
    QString tally() const;

private:
    struct Desk {
        int index = 0;
        db::Database connection;
        QString machine;
        enum class Dialog { None, Order, Checkout, Leave, ClearAll } dialog = Dialog::None;
        QString bill, group;                  // the bill (and group) the dialog holds
        db::checkout::Request checkout;       // the checkout's sum
        QStringList leaving;                  // the leave list as read
    };
    using Operation = std::function<QString(Desk &)>;  // what it did, for the step list
    struct Entry {
        const char *name;
        int weight;
        Operation run;
    };

    // ---- random choices over the club as it is now ----
    int pick(int from, int to);
    bool chance(int percent) { return pick(1, 100) <= percent; }
    QStringList column(const Desk &desk, const QString &sql, const db::Params &params = {}) const;
    QString any(const Desk &desk, const QString &sql, const db::Params &params = {});
    QString freeWristband(const Desk &desk);
    QString freeLocker(const Desk &desk);
    QString anyCard(const QString &kinds);
    db::spkd::Desk spkdDesk(const Desk &desk) const;

    // ---- the operations ----
    QString open(Desk &desk);
    QString checkIn(Desk &desk);
    QString quickCheckout(Desk &desk);
    QString orderRead(Desk &desk);
    QString orderSave(Desk &desk);
    QString cancelLine(Desk &desk);
    QString deposit(Desk &desk);
    QString rental(Desk &desk);
    QString stopHire(Desk &desk);
    QString merge(Desk &desk);
    QString split(Desk &desk);
    QString changeWristband(Desk &desk);
    QString changeLocker(Desk &desk);
    QString openVenue(Desk &desk);
    QString partner(Desk &desk);
    QString checkoutRead(Desk &desk);
    QString checkoutSave(Desk &desk);
    QString leaveRead(Desk &desk);
    QString clearAllRead(Desk &desk);
    QString leaveSave(Desk &desk);
    QString reverse(Desk &desk);
    QString cancelEntry(Desk &desk);
    QString boardCancel(Desk &desk);
    QString boardReset(Desk &desk);
    QString unlock(Desk &desk);
    QString closeDialog(Desk &desk);
    QString topUp(Desk &desk);
    QString transfer(Desk &desk);
    QString refund(Desk &desk);
    QString points(Desk &desk);
    QString coaching(Desk &desk);
    QString courseBooking(Desk &desk);

    // Runs one operation, turning a writer's refusal into its outcome.
    QString attempt(const char *name, Desk &desk, const Operation &operation);
    QString invariantFailures() const;

    Options m_options;
    SmallClub m_club;
    std::mt19937 m_random;
    QList<Desk> m_desks;
    QList<Entry> m_operations;
    QStringList m_log;
    QString m_failure;
    QMap<QString, std::pair<int, int>> m_tally;  // name: done, refused
};
