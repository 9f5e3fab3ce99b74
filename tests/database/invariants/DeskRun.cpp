/*
 * Plays a random sequence of desk operations on one club database and checks its invariants along
 * the way. Each step picks a desk, which either starts an operation drawn by weight or finishes
 * the dialog it left open. Ordering, checkout and leaving are read in one step and saved in a
 * later one, so other desks can write in between. Refusals are normal outcomes and are tallied,
 * while a database error or a broken invariant ends the run. Choices come from one seeded
 * generator and each step is logged, so a failure can be replayed.
 */
#include "DeskRun.h"

#include "database/Bills.h"
#include "database/CardAccount.h"
#include "database/Courses.h"
#include "database/InList.h"
#include "database/Sparring.h"
#include "database/desk/DeskChanges.h"
#include "database/desk/EntryWrites.h"
#include "database/desk/LineChanges.h"
#include "database/desk/LockerHire.h"
#include "database/desk/OrderLineBuilder.h"
#include "database/desk/QuickCheckout.h"
#include "database/desk/WristbandBoard.h"
#include "database/desk/WristbandOpening.h"
#include "database/members/CardOperations.h"
#include "database/members/PointsAccount.h"
#include "database/procedures/Procedures.h"
#include "database/services/PrivateCoaching.h"
#include "database/services/VenueDesk.h"

#include <QSqlQuery>

using db::Money;
namespace rows = db::demo::rows;

namespace {

// A bill at the desk's board: neither cancelled nor settled, its guest inside.
const QString kOpen = QStringLiteral("COALESCE(isCancel, 'n') = 'n' AND COALESCE(isCheckOut, 'n') = 'n' AND COALESCE(isLC, 'n') = 'n'");

// All desks work under the same user and shift, so a bill's lock can tell two desks apart only by
// the machine name.
QString user() { return rows::user(); }
QString shift() { return rows::shift(); }

} // namespace

// The seed goes to the club's setup as well as to the generator, so the starting data and the
// sequence of steps both follow from it.
DeskRun::DeskRun(const Options &options)
    : m_options(options), m_club(options.desks, options.seed), m_random(options.seed)
{
    // Each desk gets its own connection to the shared database, opened under its machine name.
    for (int d = 0; d < options.desks; ++d) {
        Desk desk;
        desk.index = d;
        desk.machine = SmallClub::machine(d);
        desk.connection = m_club.database->connect(desk.machine);
        m_desks << desk;
    }
    // Wraps a member function as a callable that takes the desk. The wrappers capture this, so the
    // object has to stay at its address once it is built.
    const auto op = [this](QString (DeskRun::*f)(Desk &)) { return [this, f](Desk &d) { return (this->*f)(d); }; };
    // The weights are relative and need not add up to 100, since run() sums whatever is in the
    // table. With the full table the sum is 108, so an order is started in 14 of 108 draws on
    // average. Only the first half of a two-step dialog is listed; its save is chosen by run()
    // from the desk's state.
    m_operations = {
        {"open", 10, op(&DeskRun::open)},
        {"check-in", 8, op(&DeskRun::checkIn)},
        {"quick-checkout", 5, op(&DeskRun::quickCheckout)},
        {"order", 14, op(&DeskRun::orderRead)},
        {"cancel-line", 3, op(&DeskRun::cancelLine)},
        {"deposit", 4, op(&DeskRun::deposit)},
        {"rental", 3, op(&DeskRun::rental)},
        {"stop-hire", 2, op(&DeskRun::stopHire)},
        {"merge", 4, op(&DeskRun::merge)},
        {"split", 3, op(&DeskRun::split)},
        {"change-wristband", 2, op(&DeskRun::changeWristband)},
        {"change-locker", 2, op(&DeskRun::changeLocker)},
        {"venue-open", 3, op(&DeskRun::openVenue)},
        {"partner", 3, op(&DeskRun::partner)},
        {"checkout", 12, op(&DeskRun::checkoutRead)},
        {"leave", 5, op(&DeskRun::leaveRead)},
        {"clear-all", 1, op(&DeskRun::clearAllRead)},
        {"reverse", 4, op(&DeskRun::reverse)},
        {"entry-cancel", 3, op(&DeskRun::cancelEntry)},
        {"board-cancel", 2, op(&DeskRun::boardCancel)},
        {"board-reset", 2, op(&DeskRun::boardReset)},
        {"unlock", 2, op(&DeskRun::unlock)},
        {"top-up", 2, op(&DeskRun::topUp)},
        {"transfer", 2, op(&DeskRun::transfer)},
        {"refund", 1, op(&DeskRun::refund)},
        {"points", 2, op(&DeskRun::points)},
        {"coaching", 2, op(&DeskRun::coaching)},
        {"course-booking", 2, op(&DeskRun::courseBooking)},
    };
    // Names must match the table exactly. Leaving out "order" also leaves out "order-save",
    // because no ordering dialog is ever opened. Removing an entry shifts the later draws of a
    // seed, which is why the failure text repeats the list.
    m_operations.removeIf([&](const Entry &e) { return options.without.contains(QString::fromLatin1(e.name)); });
}

// Both ends are included. Each call advances the shared generator, so adding, removing or
// reordering a draw anywhere changes the rest of the run for a given seed.
int DeskRun::pick(int from, int to)
{
    return std::uniform_int_distribution<int>(from, to)(m_random);
}

// Reads the first column of all rows into memory, trimmed, so callers can index the result and run
// further statements on the connection.
QStringList DeskRun::column(const Desk &desk, const QString &sql, const db::Params &params) const
{
    QStringList values;
    QSqlQuery q = desk.connection.run(sql, params);
    while (q.next())
        values << db::value::trimmed(q.value(0));
    return values;
}

// Returns an empty string when no row matches, and then makes no draw. The statement needs an
// ORDER BY: the pick is by position, and without a fixed order the same seed could choose another
// row.
QString DeskRun::any(const Desk &desk, const QString &sql, const db::Params &params)
{
    const QStringList values = column(desk, sql, params);
    return values.isEmpty() ? QString() : values[pick(0, int(values.size()) - 1)];
}

// A missing status counts as free. Nothing is reserved, so two calls in one operation can return
// the same band.
QString DeskRun::freeWristband(const Desk &desk)
{
    return any(desk, QStringLiteral("SELECT ShouPaiCode FROM Bas_ShouPai WHERE COALESCE(Status, 'KX') = 'KX' ORDER BY ShouPaiCode"));
}

QString DeskRun::freeLocker(const Desk &desk)
{
    return any(desk, QStringLiteral("SELECT ChuWuGuiCode FROM Bas_ChuWuGui WHERE COALESCE(Status, 'KX') = 'KX' ORDER BY ChuWuGuiCode"));
}

// Each character of kinds stands for one accepted kind: "12" takes cards of kind 1 and kind 2. At
// least one card must match, because there is no empty result.
QString DeskRun::anyCard(const QString &kinds)
{
    QStringList cards;
    for (int i = 0; i < SmallClub::kCards; ++i)
        if (kinds.contains(SmallClub::kindOf(i)))
            cards << SmallClub::cardCode(i);
    return cards[pick(0, int(cards.size()) - 1)];
}

// The business day is taken from the server's clock through the desk's own connection.
db::spkd::Desk DeskRun::spkdDesk(const Desk &desk) const
{
    return {desk.machine, shift(), user(), desk.connection.serverNow().date()};
}

// ---- opening, entries ----

QString DeskRun::open(Desk &desk)
{
    const db::Database &c = desk.connection;
    QList<db::spkd::Band> bands;
    const int n = pick(1, 3);
    QStringList taken;
    // A repeated band is skipped and not drawn again, so fewer than n may open: draws of A, B, A
    // give two. Lockers are not compared, so two bands can ask for the same one and leave the
    // decision to openBands().
    for (int i = 0; i < n; ++i) {
        const QString band = freeWristband(desk);
        if (band.isEmpty() || taken.contains(band))
            continue;
        taken << band;
        bands.append({band, chance(30) ? freeLocker(desk) : QString()});
    }
    if (bands.isEmpty())
        return QStringLiteral("no free wristband");
    // Stays unset in about half of the openings, and also if the chosen card has no member row.
    std::optional<db::spkd::Card> card;
    if (chance(50)) {
        const QString code = anyCard(QStringLiteral("1234"));
        QSqlQuery q = c.run(QStringLiteral("SELECT ChipCode, MemberType, CardTypeCode FROM HY_Member WHERE CardCode = ?"), {code});
        if (q.next())
            card = db::spkd::Card{code, db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1)), db::value::trimmed(q.value(2))};
    }
    const db::spkd::Opening o = db::spkd::openBands(c, spkdDesk(desk), bands, bands[pick(0, int(bands.size()) - 1)].shouPaiCode, card,
                                                    QString(), c.serverNow());
    if (!o.ok())
        return QStringLiteral("refused: ") + o.message;
    return o.bills.join(u',') + (o.group.isEmpty() ? QString() : QStringLiteral(" group ") + o.group);
}

namespace {

// Builds the entry for a card by its kind: kind 1 pays a fee of 15 on a service item, kind 2 gives
// up one count and kind 4 uses 60 minutes. Any other kind, such as 3, gets no charge set here.
// Lesson and checkout number are left for the caller to fill in.
db::checkin::EntryPlan entryPlan(const db::Database &c, const QString &machine, const QString &card, const QString &kind,
                                 const QString &wristband)
{
    db::checkin::EntryPlan plan;
    plan.cardCode = card;
    plan.wristband = wristband;
    if (kind == u"1") {
        plan.fee = Money::fromWhole(15);
        plan.feeItem = rows::serviceCode(3);
    } else if (kind == u"2") {
        plan.counts = 1;
    } else if (kind == u"4") {
        plan.minutes = 60;
    }
    plan.machine = machine;
    plan.shift = shift();
    plan.user = user();
    plan.storeCode = rows::frontStore();
    plan.today = c.serverNow().date();
    plan.now = c.serverNow();
    return plan;
}

QString kindOf(const db::Database &c, const QString &card)
{
    return db::value::trimmed(c.scalar(QStringLiteral("SELECT MemberType FROM HY_Member WHERE CardCode = ?"), {card}));
}

} // namespace

QString DeskRun::checkIn(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString card = anyCard(QStringLiteral("1234"));
    const QString band = chance(80) ? freeWristband(desk) : QString();
    const QString kind = kindOf(c, card);
    db::checkin::EntryPlan plan = entryPlan(c, desk.machine, card, kind, band);
    // The kind is tested first, so other cards do not use up a draw here.
    if (kind == u"4" && chance(60)) {
        // A lesson: one of the card's bookings of today (another desk may have taken or
        // cancelled it since), or a class of today's timetable without one.
        QSqlQuery q = chance(60) ? c.run(QStringLiteral("SELECT HourCode, CourseCode, vouCode FROM SY_CourseOrder WHERE CardCode = ? "
                                                        "AND vouDate = ? ORDER BY vouCode"),
                                         {card, plan.today})
                                 : c.run(QStringLiteral("SELECT HourCode, CourseCode, '' FROM SY_CourseScheduling WHERE CreateDate = ? "
                                                        "ORDER BY HourCode"),
                                         {plan.today});
        // Each lesson holds hour, course and booking number; a class from the timetable has an
        // empty booking number. If the query finds nothing, the plan goes on as a plain entry
        // without a lesson.
        QList<QStringList> lessons;
        while (q.next())
            lessons << QStringList{db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1)), db::value::trimmed(q.value(2))};
        if (!lessons.isEmpty()) {
            const QStringList &lesson = lessons[pick(0, int(lessons.size()) - 1)];
            plan.hourCode = lesson[0];
            plan.courseCode = lesson[1];
            plan.bookingVouCode = lesson[2];
        }
    }
    return card + u' ' + plan.bookingVouCode + u' ' + db::checkin::writeEntry(c, plan);
}

QString DeskRun::quickCheckout(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString card = anyCard(QStringLiteral("12"));
    db::checkin::EntryPlan plan = entryPlan(c, desk.machine, card, kindOf(c, card), chance(50) ? freeWristband(desk) : QString());
    // entryPlan() has put a fee of 15 on a kind 1 card. It is set back to zero here, while the fee
    // item stays in the plan.
    plan.fee = Money();
    plan.quickCheckoutNumber = db::proc::Pro_Sys_GetBillNo(c, QStringLiteral("JZ"));
    const db::checkin::QuickCheckout q = db::checkin::runQuickCheckout(c, plan);
    return card + u' ' + q.bill + QStringLiteral(" result %1").arg(int(q.result));
}

QString DeskRun::cancelEntry(Desk &desk)
{
    const db::Database &c = desk.connection;
    // Wider than kOpen: a bill whose guest has already left is still offered here, as long as it
    // has a card and is neither cancelled nor settled.
    const QString bill = any(desk, QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE COALESCE(CardCode, '') <> '' AND "
                                                  "COALESCE(isCancel, 'n') = 'n' AND COALESCE(isCheckOut, 'n') = 'n' ORDER BY vouCode"));
    if (bill.isEmpty())
        return QStringLiteral("no entry");
    db::checkin::cancelEntry(c, {bill, user(), QString(), shift(), c.serverNow()}, {});
    return bill;
}

// ---- the ordering dialog ----

QString DeskRun::orderRead(Desk &desk)
{
    // First half of ordering: it locks a bill and remembers it. The lock is kept across steps
    // until orderSave() or closeDialog() releases it.
    const QString bill = any(desk, QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE %1 ORDER BY vouCode").arg(kOpen));
    if (bill.isEmpty())
        return QStringLiteral("no open bill");
    if (!db::bills::lockBill(desk.connection, bill, {user(), desk.machine}))
        return QStringLiteral("refused: ") + db::bills::lockedMessage();
    // Set only once the lock is held. After a refusal the desk has no dialog and starts a fresh
    // operation on its next turn.
    desk.dialog = Desk::Dialog::Order;
    desk.bill = bill;
    return bill + QStringLiteral(" locked");
}

QString DeskRun::orderSave(Desk &desk)
{
    const db::Database &c = desk.connection;
    // The bill is not read again here. Since orderRead() another desk may have changed it or
    // forced its lock open, and the builder has to cope with what it finds.
    const QString bill = desk.bill;
    // Cleared before anything is written, so the desk is not sent back into this dialog if a later
    // call throws.
    desk.dialog = Desk::Dialog::None;
    QStringList items;
    for (int i = 1; i <= SmallClub::kGoods; ++i)
        items << rows::goodsCode(i);
    for (int i = 1; i <= SmallClub::kServices; ++i)
        items << rows::serviceCode(i);
    // The clock is passed as a function, so the builder asks the server for the time when it needs
    // it. It refers to the desk's connection, which outlives the builder.
    db::orderlines::OrderLineContext context = rows::deskLineContext(c, bill, [&c] { return c.serverNow(); });
    context.machine = desk.machine;
    db::orderlines::TOrderLineBuilder builder(context);
    const QString item = items[pick(0, int(items.size()) - 1)];
    const bool added = builder.AddLine(item, Money::fromWhole(pick(1, 2)));
    // Released whether or not a line was added.
    db::bills::unlockBill(c, bill, desk.machine);
    return bill + u' ' + item + (added ? QStringLiteral(" line ") + builder.LastLineCode : QStringLiteral(" no line"));
}

QString DeskRun::cancelLine(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString line = any(desk, QStringLiteral("SELECT d.kvouCode FROM SY_OrderDetail d JOIN SY_OpenOrder o ON o.vouCode = d.vouCode "
                                                  "WHERE COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isCheckOut, 'n') = 'n' AND %1 "
                                                  "ORDER BY d.kvouCode")
                                       .arg(db::bills::boardBill(QStringLiteral("o"))));
    if (line.isEmpty())
        return QStringLiteral("no line");
    const std::optional<db::itemxd::Line> l = db::itemxd::readLine(c, line);
    // The line may have vanished or been settled, and neither is treated as a refusal: the step
    // just reports it and changes nothing.
    if (!l || l->isCheckOut == u"y")
        return line + QStringLiteral(" settled");
    db::itemxd::cancelLine(c, *l, user(), QString(), c.serverNow());
    return line;
}

QString DeskRun::partner(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString line = any(desk, QStringLiteral("SELECT d.kvouCode FROM SY_OrderDetail d JOIN SY_OpenOrder o ON o.vouCode = d.vouCode "
                                                  "WHERE d.ItemCode = ? AND COALESCE(d.isCancel, 'n') = 'n' AND "
                                                  "COALESCE(d.isCheckOut, 'n') = 'n' AND %1 ORDER BY d.kvouCode")
                                       .arg(db::bills::boardBill(QStringLiteral("o"))),
                             {SmallClub::sparringItem()});
    if (line.isEmpty())
        return QStringLiteral("no sparring line");
    const std::optional<db::itemxd::Line> l = db::itemxd::readLine(c, line);
    if (!l || l->isCheckOut == u"y")
        return line + QStringLiteral(" settled");
    // Works as a toggle: a line that has a partner loses it, and one without gets one of two. With
    // so few partners, lines often compete for the same one, and setPartner() then returns false,
    // which is logged as busy.
    if (!l->peiLPnl.isEmpty()) {
        db::itemxd::clearPartner(c, *l);
        return line + QStringLiteral(" partner cleared");
    }
    const QString pnl = SmallClub::partners()[pick(0, 1)];
    return line + u' ' + pnl + (db::itemxd::setPartner(c, *l, pnl) ? QStringLiteral(" set") : QStringLiteral(" busy"));
}

// ---- deposits, rentals, merge, split, changes ----

QString DeskRun::deposit(Desk &desk)
{
    const QString bill = any(desk, QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE %1 ORDER BY vouCode").arg(kOpen));
    if (bill.isEmpty())
        return QStringLiteral("no open bill");
    // Pays in cash between 10 and 50, in steps of ten.
    return db::desk::saveDeposit(desk.connection, bill,
                                 {{QStringLiteral("Cash"), QStringLiteral("现金"), Money::fromWhole(pick(1, 5) * 10)}}, QString(),
                                 {user(), desk.machine, shift()});
}

QString DeskRun::rental(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString locker = freeLocker(desk);
    if (locker.isEmpty())
        return QStringLiteral("no free locker");
    db::desk::Rental r;
    r.vouCode = db::proc::Pro_Sys_GetBillNo(c, QStringLiteral("CW"));
    r.lockerCode = locker;
    r.begDate = c.serverNow().date();
    r.endDate = r.begDate.addMonths(1);
    // Half of the hires hang on an open bill and take that bill's card, with type LZ. The other
    // half belong to a card alone, with type CZ, and leave the bill code empty.
    if (chance(50)) {
        r.billCode = any(desk, QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE %1 ORDER BY vouCode").arg(kOpen));
        r.cardCode = db::value::trimmed(c.scalar(QStringLiteral("SELECT CardCode FROM SY_OpenOrder WHERE vouCode = ?"), {r.billCode}));
        r.hireType = QStringLiteral("LZ");
    } else {
        r.cardCode = anyCard(QStringLiteral("1234"));
        r.hireType = QStringLiteral("CZ");
    }
    db::desk::saveRental(c, r, {user(), desk.machine, shift()});
    return r.vouCode + u' ' + locker + u' ' + r.billCode;
}

QString DeskRun::stopHire(Desk &desk)
{
    const db::Database &c = desk.connection;
    // An empty shUser marks a hire that is still running. Hires made for a bill and hires made for
    // a card alone are both candidates.
    QSqlQuery q = c.run(QStringLiteral("SELECT vouCode, ChuWuGuiCode FROM SY_ChuWu WHERE COALESCE(shUser, '') = '' ORDER BY vouCode"));
    QList<std::pair<QString, QString>> hires;
    while (q.next())
        hires.append({db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1))});
    if (hires.isEmpty())
        return QStringLiteral("no hire");
    // The names refer into the list, so hires must stay unchanged while they are in use.
    const auto &[hire, locker] = hires[pick(0, int(hires.size()) - 1)];
    const auto result = db::lockerboard::stopHire(c, locker, hire, user(), c.serverNow());
    return hire + u' ' + locker + (result == db::lockerboard::StopResult::Stopped ? QStringLiteral(" stopped") : QStringLiteral(" changed"));
}

QString DeskRun::merge(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString bill = any(desk, QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE %1 ORDER BY vouCode").arg(kOpen));
    if (bill.isEmpty())
        return QStringLiteral("no open bill");
    // Empty when the bill is not in a group yet. It is passed on in that case too, so one
    // operation covers both starting a group and extending one.
    const QString group = db::value::trimmed(c.scalar(QStringLiteral("SELECT MergevouCode FROM SY_OpenOrder WHERE vouCode = ?"), {bill}));
    const QList<db::desk::GroupBill> offered = db::desk::mergeCandidates(c, bill, group, desk.machine);
    if (offered.isEmpty())
        return bill + QStringLiteral(" nothing to merge");
    QList<db::desk::GroupBill> chosen{offered[pick(0, int(offered.size()) - 1)]};
    return bill + QStringLiteral(" + ") + chosen[0].vouCode + QStringLiteral(" -> ") + db::desk::mergeBills(c, bill, group, chosen, desk.machine);
}

QString DeskRun::split(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString group = any(desk, QStringLiteral("SELECT DISTINCT MergevouCode FROM SY_OpenOrder WHERE COALESCE(MergevouCode, '') <> '' "
                                                   "AND %1 ORDER BY MergevouCode")
                                        .arg(kOpen));
    if (group.isEmpty())
        return QStringLiteral("no group");
    const QList<db::desk::GroupBill> bills = db::desk::groupForSplit(c, group);
    // Splitting needs a bill to take out and at least one to stay behind.
    if (bills.size() < 2)
        return group + QStringLiteral(" too small");
    const db::desk::GroupBill out = bills[pick(0, int(bills.size()) - 1)];
    // One bill is split out at a time. The group's first bill is passed as well, even when it
    // happens to be the one being split out.
    const db::desk::SplitResult r = db::desk::splitBills(c, group, {out}, out.vouCode, bills[0].vouCode, desk.machine);
    return group + QStringLiteral(" - ") + out.vouCode + u' ' + r.outVouCode + u' ' + r.outMergevouCode;
}

QString DeskRun::changeWristband(Desk &desk)
{
    const db::Database &c = desk.connection;
    QSqlQuery q = c.run(QStringLiteral("SELECT vouCode, ShouPaiCode FROM SY_OpenOrder WHERE %1 AND COALESCE(ShouPaiCode, '') <> '' "
                                       "ORDER BY vouCode")
                            .arg(kOpen));
    QList<std::pair<QString, QString>> bills;
    while (q.next())
        bills.append({db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1))});
    // The band is drawn before either check, so the number of draws does not depend on whether a
    // bill was found.
    const QString band = freeWristband(desk);
    if (bills.isEmpty() || band.isEmpty())
        return QStringLiteral("nothing to change");
    const auto &[bill, old] = bills[pick(0, int(bills.size()) - 1)];
    db::desk::changeWristband(c, bill, old, band);
    return bill + u' ' + old + QStringLiteral(" -> ") + band;
}

QString DeskRun::changeLocker(Desk &desk)
{
    const db::Database &c = desk.connection;
    // Only bills that name a locker qualify. Hires made for a card alone are not reached from
    // here.
    QSqlQuery q = c.run(QStringLiteral("SELECT vouCode, ChuWuGuiCode FROM SY_OpenOrder WHERE %1 AND COALESCE(ChuWuGuiCode, '') <> '' "
                                       "ORDER BY vouCode")
                            .arg(kOpen));
    QList<std::pair<QString, QString>> bills;
    while (q.next())
        bills.append({db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1))});
    const QString locker = freeLocker(desk);
    if (bills.isEmpty() || locker.isEmpty())
        return QStringLiteral("nothing to change");
    const auto &[bill, old] = bills[pick(0, int(bills.size()) - 1)];
    db::desk::changeLocker(c, bill, old, locker);
    return bill + u' ' + old + QStringLiteral(" -> ") + locker;
}

QString DeskRun::openVenue(Desk &desk)
{
    const db::Database &c = desk.connection;
    QSqlQuery q = c.run(QStringLiteral("SELECT ChangDiCode, ItemCode FROM Bas_ChangDi WHERE COALESCE(Status, 'KX') = 'KX' ORDER BY ChangDiCode"));
    QList<std::pair<QString, QString>> venues;
    while (q.next())
        venues.append({db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1))});
    if (venues.isEmpty())
        return QStringLiteral("no free venue");
    const auto &[venue, item] = venues[pick(0, int(venues.size()) - 1)];
    db::venues::VenueOpening o;
    o.venue = venue;
    if (chance(50)) {
        const QString card = anyCard(QStringLiteral("1"));
        // Only kind 1 cards open a venue here; in the other half of the cases the venue is opened
        // without a card.
        o.card = db::venues::Card{card, QStringLiteral("1"), rows::cardTypeOf(QStringLiteral("1"))};
    }
    o.wristband = chance(50) ? freeWristband(desk) : QString();
    // The start is cut to the full minute and the end is exactly one hour later.
    o.begin = db::venues::toMinute(c.serverNow());
    o.end = o.begin.addSecs(3600);
    o.itemCode = item;
    o.storeCode = rows::frontStore();
    const db::venues::OpeningResult r = db::venues::openVenue(c, {desk.machine, shift(), user()}, o, c.serverNow());
    // The refusal comes back as a value, not as an exception. The word "refused:" in the returned
    // text is what makes attempt() count it.
    return venue + u' ' + (r.opened() ? r.bill : QStringLiteral("refused: ") + r.message);
}

// ---- the checkout dialog ----

QString DeskRun::checkoutRead(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString bill = any(desk, QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE %1 ORDER BY vouCode").arg(kOpen));
    if (bill.isEmpty())
        return QStringLiteral("no open bill");
    // A bill in a group is locked together with its whole group, since the group is settled as
    // one. A bill on its own has only itself locked.
    const QString group = db::value::trimmed(c.scalar(QStringLiteral("SELECT MergevouCode FROM SY_OpenOrder WHERE vouCode = ?"), {bill}));
    const db::bills::LockOwner owner{user(), desk.machine};
    if (!(group.isEmpty() ? db::bills::lockBill(c, bill, owner) : db::bills::lockGroup(c, group, owner)))
        return bill + QStringLiteral(" refused: ") + db::bills::lockedMessage();

    db::checkout::Request &r = desk.checkout;
    // The request lives in the desk and is used again, so it is emptied first. Otherwise a
    // deduction, wallet payment or continued bill from an earlier checkout would carry over when
    // this one sets none.
    r = db::checkout::Request();
    r.vouCode = bill;
    r.mergevouCode = group;
    // A group is settled whole: its bills that no checkout has settled (a leave marks a bill
    // settled without one).
    r.bills = group.isEmpty() ? QStringList{bill}
                              : column(desk, QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE MergevouCode = ? AND "
                                                            "COALESCE(isCancel, 'n') = 'n' AND (COALESCE(isCheckOut, 'n') = 'n' "
                                                            "OR COALESCE(ckvouCode, '') = '') ORDER BY CreateDateTime, vouCode"),
                                       {group});
    // The same marks and parameters serve the four statements below, which keeps lines, deposits
    // and both sums on one set of bills.
    const db::InList bills = db::inList(r.bills);
    r.lines = column(desk, QStringLiteral("SELECT kvouCode FROM SY_OrderDetail WHERE vouCode IN (%1) AND COALESCE(isCancel, 'n') = 'n' "
                                          "AND COALESCE(isCheckOut, 'n') = 'n' ORDER BY kvouCode")
                               .arg(bills.marks),
                     bills.params);
    r.deposits = column(desk, QStringLiteral("SELECT vouCode FROM SY_OrderDeposita WHERE opvouCode IN (%1) ORDER BY vouCode").arg(bills.marks),
                        bills.params);
    const Money lines = db::value::money(c.scalar(QStringLiteral("SELECT COALESCE(SUM(MoneyTotal), 0) FROM SY_OrderDetail WHERE vouCode IN (%1) "
                                                                 "AND COALESCE(isCancel, 'n') = 'n' AND COALESCE(isCheckOut, 'n') = 'n'")
                                                      .arg(bills.marks),
                                                  bills.params));
    // The sum leaves out deposits already used in a checkout, whereas the list above names all
    // deposits of the bills.
    const Money deposits = db::value::money(c.scalar(QStringLiteral("SELECT COALESCE(SUM(CheckoutMoney), 0) FROM SY_OrderDeposita "
                                                                    "WHERE opvouCode IN (%1) AND COALESCE(isCheckout, 'n') <> 'y'")
                                                         .arg(bills.marks),
                                                     bills.params));
    r.userId = user();
    r.machine = desk.machine;
    r.shift = shift();
    r.vouDate = c.serverNow().date();
    r.preparedAt = c.serverNow();
    // Both figures are the plain sum of the lines; no discount is tried.
    r.figures.itemMoney = lines;
    r.figures.totalMoney = lines;
    r.figures.deposits = deposits;
    // Can be negative: lines of 30 against deposits of 50 give -20, which skips both card branches
    // and ends as a cash payment of -20.
    Money due = lines - deposits;
    // A count card deducts part of a positive due; the rest is paid by the wallet of a money
    // card or in cash.
    if (due > Money() && chance(25)) {
        const QString card = anyCard(QStringLiteral("2"));
        // Takes at most 20. With 40 due it covers 20 and leaves 20 to pay; with 15 due it covers
        // everything, and no payment is added at all.
        const Money part = std::min(due, Money::fromWhole(20));
        r.deduction = db::checkout::Deduction{card, 1, part};
        due = due - part;
    }
    r.figures.amountDue = due;
    if (due > Money() && chance(40)) {
        const QString card = anyCard(QStringLiteral("1"));
        r.payments = {{QStringLiteral("CzCard"), due}};
        r.storedValue = db::checkout::StoredValueCard{card, card, due};
    } else if (!due.isZero()) {
        r.payments = {{QStringLiteral("Cash"), due}};
    }
    // Always equals the amount due, so neither underpayment nor change is tried.
    r.figures.paid = due;
    if (r.bills.size() > 1 && chance(30))
        r.continuedBills = {r.bills.last()};
    // From here the request stays fixed until the save. Lines, deposits or merges that other desks
    // add meanwhile are not in it, and checkout::save() has to deal with the difference.
    desk.dialog = Desk::Dialog::Checkout;
    desk.bill = bill;
    desk.group = group;
    return QStringLiteral("%1 %2 bills %3 lines %4 deposits %5 due %6")
        .arg(bill, group, r.bills.join(u','), QString::number(r.lines.size()), QString::number(r.deposits.size()), due.toPlain());
}

QString DeskRun::checkoutSave(Desk &desk)
{
    const db::Database &c = desk.connection;
    // Cleared before closeDialog() is called below, which then only releases the lock and does not
    // undo the checkout as an abandoned one.
    desk.dialog = Desk::Dialog::None;
    QString outcome;
    try {
        outcome = QStringLiteral("settled ") + db::checkout::save(c, desk.checkout);
    } catch (const db::checkout::Refusal &r) {
        outcome = QStringLiteral("refused: ") + r.userMessage();
    }
    closeDialog(desk);
    return desk.bill + u' ' + outcome;
}

// ---- leave, clear-all ----

namespace {

// The guests the leave pages list: those inside who owe nothing (settled, or without an unpaid
// line; one never checked out is sent out after the page's question and is then marked settled
// by the leave). A line saved after the list was read is the race under test: now and then the
// list is one read before lines were saved on some of its bills, and the leave must refuse them.
const QString kInside = QStringLiteral("COALESCE(o.isCancel, 'n') = 'n' AND COALESCE(o.isLC, 'n') = 'n'");
// Both conditions expect the bill table under the alias o. This one is built from kInside and must
// stay below it, because constants in a file are initialised from top to bottom.
const QString kOwesNothing = kInside + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM SY_OrderDetail d WHERE d.vouCode = o.vouCode AND "
                                                      "COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isCheckOut, 'n') = 'n')");

} // namespace

QString DeskRun::leaveRead(Desk &desk)
{
    // Offers only bills with a card, unlike clearAllRead(). About one read in five drops the debt
    // condition.
    const QString bill = any(desk, QStringLiteral("SELECT o.vouCode FROM SY_OpenOrder o WHERE %1 AND COALESCE(o.CardCode, '') <> '' "
                                                  "ORDER BY o.vouCode")
                                       .arg(chance(80) ? kOwesNothing : kInside));
    if (bill.isEmpty())
        return QStringLiteral("nobody inside");
    // No lock is taken, in contrast to ordering and checkout, so nothing holds the bill between
    // this read and the save.
    desk.dialog = Desk::Dialog::Leave;
    desk.leaving = {bill};
    return bill;
}

QString DeskRun::clearAllRead(Desk &desk)
{
    // Remembers every matching bill, with or without a card. The list may be empty; the dialog
    // still opens and its save then has nothing to do.
    desk.leaving = column(desk, QStringLiteral("SELECT o.vouCode FROM SY_OpenOrder o WHERE %1 ORDER BY o.vouCode")
                                    .arg(chance(80) ? kOwesNothing : kInside));
    desk.dialog = Desk::Dialog::ClearAll;
    return desk.leaving.join(u',');
}

QString DeskRun::leaveSave(Desk &desk)
{
    const db::Database &c = desk.connection;
    desk.dialog = Desk::Dialog::None;
    QStringList outcomes;
    // Drawn once, so all guests of one save have their lockers treated the same way.
    const auto locker = chance(50) ? db::checkout::LockerOnLeave::Free : db::checkout::LockerOnLeave::Keep;
    // Now and then the guest of a settled bill leaves by his wristband: gone, the bill stays in.
    const bool gone = desk.leaving.size() == 1 && chance(30);
    // The bills are handled one after another. An exception on one of them ends the loop, and
    // those after it are not tried. Returned results are logged as plain numbers, so they count as
    // done in the tally.
    for (const QString &bill : std::as_const(desk.leaving))
        outcomes << bill + (gone ? QStringLiteral(":gone:") : QStringLiteral(":"))
                        + QString::number(int(gone ? db::checkout::markGone(c, bill, user(), locker)
                                                   : db::checkout::endVisit(c, bill, user(), locker, chance(50))));
    return outcomes.join(u' ');
}

// ---- settled bills, the board ----

QString DeskRun::reverse(Desk &desk)
{
    const db::Database &c = desk.connection;
    // Any past checkout can be drawn, including one that was already part of an earlier pick. Each
    // row holds the checkout number, its bill and the bill's group, which may be empty.
    QSqlQuery q = c.run(QStringLiteral("SELECT c.vouCode, c.opvouCode, COALESCE(o.MergevouCode, '') FROM SY_CheckOrder c "
                                       "JOIN SY_OpenOrder o ON o.vouCode = c.opvouCode WHERE COALESCE(o.vouType, '') <> 'CS' "
                                       "ORDER BY c.vouCode"));
    QList<QStringList> checkouts;
    while (q.next())
        checkouts << QStringList{db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1)), db::value::trimmed(q.value(2))};
    if (checkouts.isEmpty())
        return QStringLiteral("no checkout");
    const QStringList &k = checkouts[pick(0, int(checkouts.size()) - 1)];
    const db::proc::ResultSet answer = db::proc::pro_TheCheckOut(c, k[0], k[1], k[2], desk.machine, shift(), user());
    // The procedure's answer is logged as it comes. It counts as refused only if it contains
    // "refused:" or the call throws.
    return k[0] + u' ' + db::value::text(answer.first());
}

QString DeskRun::boardCancel(Desk &desk)
{
    const db::Database &c = desk.connection;
    QSqlQuery q = c.run(QStringLiteral("SELECT vouCode, COALESCE(ShouPaiCode, '') FROM SY_OpenOrder WHERE %1 ORDER BY vouCode")
                            .arg(db::bills::boardBill()));
    QList<std::pair<QString, QString>> bills;
    while (q.next())
        bills.append({db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1))});
    if (bills.isEmpty())
        return QStringLiteral("no bill");
    const auto &[bill, band] = bills[pick(0, int(bills.size()) - 1)];
    // An empty string means the bill was cancelled; anything else is the reason it was not.
    const QString refusal = db::wristbandboard::cancelBill(c, {bill, band, QString(), user(), c.serverNow()}, {});
    return bill + (refusal.isEmpty() ? QStringLiteral(" cancelled") : QStringLiteral(" refused: ") + refusal);
}

QString DeskRun::boardReset(Desk &desk)
{
    const db::Database &c = desk.connection;
    // The three resets run on every call, whatever dialogs other desks have open at that moment,
    // and each reports how many entries it freed.
    const int bands = db::wristbandboard::OrphanedBands().free(c);
    const int venues = db::venues::resetVenues(c);
    const int partners = db::sparring::resetPartners(c);
    return QStringLiteral("bands %1 venues %2 partners %3").arg(bands).arg(venues).arg(partners);
}

QString DeskRun::unlock(Desk &desk)
{
    // Any locked bill will do, including one in another desk's open dialog. That desk is not told,
    // and its later save runs without the lock it took.
    const QString bill = any(desk, QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE isLock = 'y' ORDER BY vouCode"));
    if (bill.isEmpty())
        return QStringLiteral("nothing locked");
    db::bills::forceUnlock(desk.connection, bill);
    return bill;
}

// Ends a dialog without saving, and also serves checkoutSave() for releasing the lock. Safe to
// call for a leave, which locks nothing.
QString DeskRun::closeDialog(Desk &desk)
{
    const db::Database &c = desk.connection;
    // Kept before the field is reset, since the kind still decides below whether a checkout has to
    // be undone.
    const Desk::Dialog dialog = desk.dialog;
    desk.dialog = Desk::Dialog::None;
    // Mirrors checkoutRead(): with a group the whole group was locked, so the whole group is
    // released.
    if (!desk.group.isEmpty())
        db::bills::unlockGroup(c, desk.group, desk.machine);
    else if (!desk.bill.isEmpty())
        db::bills::unlockBill(c, desk.bill, desk.machine);
    if (dialog == Desk::Dialog::Checkout)
        db::desk::undoUnsavedCheckout(c, desk.bill, desk.group);
    // Copied before the fields are emptied, so the log can still name the bill.
    const QString closed = desk.bill;
    desk.bill.clear();
    desk.group.clear();
    return closed;
}

// ---- cards ----

QString DeskRun::topUp(Desk &desk)
{
    const int i = pick(0, SmallClub::kCards - 1);
    SmallClub::topUp(desk.connection, SmallClub::cardCode(i), SmallClub::kindOf(i));
    return SmallClub::cardCode(i);
}

QString DeskRun::transfer(Desk &desk)
{
    // The two draws are independent and can hit the same card. Such a step is reported and nothing
    // is transferred.
    const QString from = anyCard(QStringLiteral("1")), to = anyCard(QStringLiteral("1"));
    if (from == to)
        return QStringLiteral("one card");
    const db::Database &c = desk.connection;
    db::members::cardops::transfer(c, {from, to, Money::fromWhole(pick(1, 20)), c.serverNow().date(), shift(), user()});
    return from + QStringLiteral(" -> ") + to;
}

QString DeskRun::refund(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString card = anyCard(QStringLiteral("1234"));
    db::members::cardops::refund(c, {card, Money(), QStringLiteral("0"), QStringLiteral("1"), c.serverNow().date(), shift(), user()});
    return card;
}

QString DeskRun::points(Desk &desk)
{
    const db::Database &c = desk.connection;
    const QString card = anyCard(QStringLiteral("1234"));
    db::members::Adjustment a;
    a.card = {card, kindOf(c, card), rows::cardTypeOf(kindOf(c, card))};
    // Runs from -3 to 5 with zero included, so deductions, empty adjustments and credits all
    // occur.
    a.points = pick(-3, 5);
    a.typed = QString::number(a.points);
    a.userId = user();
    a.shiftCode = shift();
    a.today = c.serverNow().date();
    const db::members::PointsOutcome o = db::members::adjustPoints(c, a);
    return card + u' ' + a.typed + (o.saved() ? QString() : QStringLiteral(" refused: ") + o.message);
}

QString DeskRun::coaching(Desk &desk)
{
    const db::Database &c = desk.connection;
    namespace coaching = db::services::coaching;
    const QString card = anyCard(QStringLiteral("1"));
    coaching::PurchaseEntry e;
    e.cardCode = card;
    e.vouDate = c.serverNow().date();
    e.pnl = QStringLiteral("HR000002");
    e.price = Money::fromWhole(10);
    e.number = Money::fromWhole(pick(1, 2));
    e.userId = user();
    e.shiftCode = shift();
    const coaching::PurchaseSaved saved = coaching::savePurchase(c, e);
    // About three in ten purchases are deleted within the same step, so buying and undoing are
    // both covered without a search for older purchases.
    if (chance(30)) {
        coaching::deletePurchase(c, saved.vouCode, user(), shift());
        return card + u' ' + saved.vouCode + QStringLiteral(" deleted");
    }
    return card + u' ' + saved.vouCode;
}

QString DeskRun::courseBooking(Desk &desk)
{
    const db::Database &c = desk.connection;
    QSqlQuery q = c.run(QStringLiteral("SELECT CreateDate, HourCode, CourseCode FROM SY_CourseScheduling WHERE CreateDate >= ? "
                                       "ORDER BY CreateDate, HourCode"),
                        {c.serverNow().date()});
    struct Class { QDate date; QString hour, course; };
    QList<Class> classes;
    while (q.next())
        classes.append({db::value::date(q.value(0)).value_or(QDate()), db::value::trimmed(q.value(1)), db::value::trimmed(q.value(2))});
    if (classes.isEmpty())
        return QStringLiteral("no class");
    const Class &k = classes[pick(0, int(classes.size()) - 1)];
    const QString card = anyCard(QStringLiteral("4"));
    // Works as a toggle: a card that already has a booking for the class cancels it, and otherwise
    // it books. Repeated draws of one card and class therefore alternate between the two.
    const QString held = db::courses::activeBooking(c, k.date, k.hour, k.course, card);
    if (!held.isEmpty())
        return held + QStringLiteral(" cancel ") + QString::number(int(db::courses::cancelBooking(c, held, user())));
    const db::courses::BookingOutcome o = db::courses::book(
        c, {k.date, k.hour, k.course, card, QStringLiteral("4"), rows::cardTypeOf(QStringLiteral("4")), QString(), {desk.machine, shift(), user()}});
    return card + u' ' + o.vouCode + (o.booked ? QString() : QStringLiteral(" held"));
}

// ---- the run ----

QString DeskRun::attempt(const char *name, Desk &desk, const Operation &operation)
{
    // Refers to the operation's pair of counters, created at zero on first use. An operation that
    // ends in an uncaught database error raises neither.
    auto &[done, refused] = m_tally[QString::fromLatin1(name)];
    try {
        const QString what = operation(desk);
        // Some operations report a refusal as text instead of throwing, and the mark "refused:" is
        // how they are recognised. Outcomes worded otherwise, such as "busy" or "changed", count
        // as done.
        ++(what.contains(QStringLiteral("refused:")) ? refused : done);
        return what;
    } catch (const db::desk::DeskRefusal &r) {
        ++refused;
        return QStringLiteral("refused: ") + r.message;
    } catch (const db::checkin::EntryRefused &r) {
        ++refused;
        return QStringLiteral("refused: ") + r.message;
    } catch (const db::checkout::Refusal &r) {
        ++refused;
        return QStringLiteral("refused: ") + r.userMessage();
    } catch (const db::members::cardops::Refused &r) {
        ++refused;
        return QStringLiteral("refused: ") + r.message();
    } catch (const db::services::coaching::Refused &r) {
        ++refused;
        return QStringLiteral("refused: ") + r.refusal().message;
    } catch (const db::ProcedureError &e) {
        // A procedure's own error is an expected refusal here. Other database errors are not
        // caught in this method and reach run(), which stops.
        ++refused;
        return QStringLiteral("refused: ") + e.technical();
    }
}

QString DeskRun::invariantFailures() const
{
    // Checks over the club's own connection, not a desk's. An empty string means that all
    // invariants hold.
    return db::demo::checkInvariants(m_club.db(), 20).failures.join(u'\n');
}

// Returns true when all steps pass. At the first failure it stores the report in m_failure and
// returns false without playing the remaining steps.
bool DeskRun::run()
{
    int total = 0;
    for (const Entry &e : std::as_const(m_operations))
        total += e.weight;
    for (int step = 1; step <= m_options.steps; ++step) {
        Desk &desk = m_desks[pick(0, int(m_desks.size()) - 1)];
        QString name;
        QString what;
        try {
            // A desk with an open dialog must finish it before it can start anything else. It
            // saves in about 85 of 100 cases and closes without saving in the rest.
            if (desk.dialog != Desk::Dialog::None) {
                const bool save = chance(85);
                const Desk::Dialog dialog = desk.dialog;
                name = !save                                  ? QStringLiteral("close")
                       : dialog == Desk::Dialog::Order        ? QStringLiteral("order-save")
                       : dialog == Desk::Dialog::Checkout     ? QStringLiteral("checkout-save")
                                                              : QStringLiteral("leave-save");
                what = !save ? attempt("close", desk, [this](Desk &d) { return closeDialog(d); })
                       : dialog == Desk::Dialog::Order    ? attempt("order-save", desk, [this](Desk &d) { return orderSave(d); })
                       : dialog == Desk::Dialog::Checkout ? attempt("checkout-save", desk, [this](Desk &d) { return checkoutSave(d); })
                                                          : attempt("leave-save", desk, [this](Desk &d) { return leaveSave(d); });
            } else {
                // Walks the table and subtracts weights until the roll fits. With the full table a
                // roll of 15 passes "open" (10), leaves 5, and stops at "check-in" (8).
                int roll = pick(1, total);
                const Entry *chosen = &m_operations[0];
                for (const Entry &e : std::as_const(m_operations)) {
                    if (roll <= e.weight) {
                        chosen = &e;
                        break;
                    }
                    roll -= e.weight;
                }
                name = QString::fromLatin1(chosen->name);
                what = attempt(chosen->name, desk, chosen->run);
            }
        } catch (const db::DbError &e) {
            what = QStringLiteral("DATABASE ERROR: ") + e.technical();
        }
        m_log << QStringLiteral("%1 desk%2 %3: %4").arg(step).arg(desk.index + 1).arg(name, what);
        // With checkEvery at 10 and 25 steps, the check runs after steps 10, 20 and 25. A value of
        // zero or less is raised to 1 and checks after each step.
        const bool check = step % std::max(m_options.checkEvery, 1) == 0 || step == m_options.steps;
        // A database error is itself the failure, so the invariants are not queried after one.
        const QString broken = what.startsWith(QStringLiteral("DATABASE ERROR")) ? what : check ? invariantFailures() : QString();
        if (!broken.isEmpty()) {
            const QString without = m_options.without.isEmpty() ? QString()
                                                                : QStringLiteral(" ZUR_DESK_WITHOUT=") + m_options.without.join(u',');
            // Replaying only up to the failing step is enough, because the last step of a run is
            // checked whatever checkEvery says. The four single arg() calls use up %1 to %4; the
            // last call fills %5 to %7 in one pass, so a percent sign in the log is not taken for
            // a placeholder.
            m_failure = QStringLiteral("seed %1, desks %2: after step %3 of %4:\n%5\nsteps (replay with ZUR_DESK_SEED=%1 ZUR_DESK_STEPS=%3 "
                                       "ZUR_DESK_DESKS=%2%6):\n%7")
                            .arg(m_options.seed)
                            .arg(m_options.desks)
                            .arg(step)
                            .arg(m_options.steps)
                            .arg(broken, without, m_log.join(u'\n'));
            return false;
        }
    }
    return true;
}

QString DeskRun::tally() const
{
    // Each pair holds done first and refused second, in the order attempt() unpacks them.
    QStringList out;
    for (auto it = m_tally.constBegin(); it != m_tally.constEnd(); ++it)
        out << QStringLiteral("%1: %2 done, %3 refused").arg(it.key()).arg(it->first).arg(it->second);
    return out.join(QStringLiteral("; "));
}
