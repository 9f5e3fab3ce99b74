#include "DemoClub.h"

#include "ClubRows.h"

#include "database/CardAccount.h"
#include "database/Checkout.h"
#include "database/CheckoutAmounts.h"
#include "database/DemoData.h"
#include "database/Errors.h"
#include "database/MemberDiscounts.h"
#include "database/OrderLines.h"
#include "database/Transaction.h"
#include "database/WorkstationName.h"
#include "database/desk/WristbandOpening.h"
#include "database/members/CardTopUp.h"
#include "database/services/PrivateCoaching.h"

namespace db::demo {

using namespace rows;
namespace topup = db::members::topup;
namespace coaching = db::services::coaching;
namespace amounts = db::checkoutamounts;

namespace {

int pick(std::mt19937 &random, int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

QString iniSet(const Database &db, const char *code)
{
    return value::text(db.scalar(QStringLiteral("SELECT iniValue FROM Sys_iniSet WHERE iniCode = ?"), {QString::fromLatin1(code)}));
}

topup::PaymentLine payment(std::mt19937 &random, Money amount)
{
    static const std::pair<const char *, const char *> methods[] = {{"Cash", "现金"}, {"BankCard", "银行卡"}, {"WeiXin", "微信支付"}};
    const auto &m = methods[pick(random, 0, 2)];
    return {QString::fromLatin1(m.first), QString::fromUtf8(m.second), amount};
}

// A top-up of the card on a day, through the top-up save the dialogs use.
void topUp(const Database &db, const Card &card, const QDate &day, std::mt19937 &random)
{
    topup::Request r;
    r.cardCode = card.cardCode;
    r.today = day;
    r.shiftCode = shift();
    r.userId = user();
    r.startSetting = iniSet(db, "200170");
    r.startRule = card.memberType == u"3" ? topup::StartRule::EverySave : topup::StartRule::FirstTopUp;
    if (card.memberType == u"1")
        r.wallet = topup::Request::Wallet{{payment(random, Money::fromWhole(pick(random, 2, 6) * 500))}, std::nullopt};
    else if (card.memberType == u"2")
        r.count = topup::Request::Count{{payment(random, Money::fromWhole(600))}, 20};
    else if (card.memberType == u"3")
        r.period = topup::Request::Period{{payment(random, Money::fromWhole(2400))}, 12};
    else
        r.count = topup::Request::Count{{payment(random, Money::fromWhole(3000))}, 600};
    topup::save(db, r);
}

// A consumption at the desk: money and points on a stored-value card, a count or an hour of
// minutes on the others (a time-period card is let in without a movement).
void consume(const Database &db, const Card &card, const QDate &day, std::mt19937 &random)
{
    cards::Movement m;
    m.kind = QStringLiteral("XF");
    m.cardCode = card.cardCode;
    m.memberType = card.memberType;
    m.cardTypeCode = card.cardTypeCode;
    m.shiftCode = shift();
    m.businessDate = day;
    m.stampLastUse = true;
    if (card.memberType == u"1") {
        const Money spent = Money::fromWhole(pick(random, 2, 30) * 5);
        m.money = -spent;
        m.points = Money::fromWhole(spent.units() / Money::Scale / 10);
        m.totals = {{cards::Total::MoneySpent, spent}, {cards::Total::PointsEarned, *m.points}};
    } else if (card.memberType == u"2" || card.memberType == u"4") {
        const Money used = Money::fromWhole(card.memberType == u"2" ? 1 : 60);
        m.time = -used;
        m.totals = {{cards::Total::TimeUsed, used}};
    } else {
        return;
    }
    cards::post(db, m, user());
}

// How a settled bill of the week is paid.
enum class Paid { Method, StoredValue, CountCard };

struct WeekBill {
    QDateTime openAt, closeAt;
    QString wristband, locker;
    const Card *card = nullptr; // the member card the bill is opened on
    Paid paid = Paid::Method;
    QString method;             // Cash, Bank or WeiXin for Paid::Method and the rest of a count-card bill
};

// One bill of the week from its opening to its checkout, through the desk's writers: the
// wristband opened, lines ordered, the card's discounts, a count-card deduction, the amounts
// as the checkout dialog computes them, the checkout save (card charge, stock posting, bills
// closed), and the end of a member's visit.
void settleBill(const Database &db, const WeekBill &w, const QStringList &items, std::mt19937 &random)
{
    std::optional<db::spkd::Card> onCard;
    if (w.card)
        onCard = db::spkd::Card{w.card->cardCode, w.card->chipCode, w.card->memberType, w.card->cardTypeCode};
    const db::spkd::Opening opened = db::spkd::openBands(
        db, {machine(), shift(), user(), w.openAt.date()}, {{w.wristband, w.locker}}, w.wristband, onCard, QString(), w.openAt);
    if (!opened.ok())
        throw ProcedureError(QStringLiteral("wristband %1 was not opened: %2").arg(w.wristband, opened.message));
    const QString bill = opened.lastBill();

    const QDateTime orderedAt = w.openAt.addSecs(5 * 60);
    db::orderlines::TOrderLineBuilder builder(deskLineContext(db, bill, [orderedAt] { return orderedAt; }));
    const auto order = [&](const QString &item, int number) {
        if (!builder.AddLine(item, Money::fromWhole(number)))
            throw ProcedureError(QStringLiteral("a line of bill %1 was not ordered").arg(bill));
        builder.AddBoundItems();
    };
    // The count card's service first: its unit is deducted below.
    if (w.paid == Paid::CountCard)
        order(serviceCode(1), 1);
    for (int l = pick(random, 2, 4); l > 0; --l)
        order(items[pick(random, 0, items.size() - 1)], pick(random, 1, 3));

    amounts::Inputs inputs;
    inputs.rounding = amounts::roundingIndex(iniSet(db, "100160"));
    db::checkout::Request r;
    r.vouCode = bill;
    r.bills = {bill};
    r.userId = user();
    r.machine = machine();
    r.shift = shift();
    r.vouDate = w.closeAt.date();
    r.preparedAt = w.closeAt;
    QList<amounts::Payment> list{{w.method, QString(), Money(), QString()}};
    if (w.card) {
        memberdiscounts::apply(db, r.bills, w.card->cardTypeCode);
        if (w.paid == Paid::CountCard) {
            if (cards::lockCard(db, w.card->cardCode)->time < Money::fromWhole(1))
                topUp(db, *w.card, w.openAt.date(), random);
            const QString line = value::text(db.scalar(QStringLiteral("SELECT MIN(kvouCode) FROM SY_OrderDetail WHERE vouCode = ? AND ItemCode = ?"),
                                                       {bill, serviceCode(1)}));
            orderlines::writeDeducted(db, line, orderlines::DeductedBy::CountCard, Money::fromWhole(1));
        }
    }
    amounts::CheckoutAmounts a;
    a.setLines(amounts::readUnsettledLines(db, bill, QString()));
    if (w.paid == Paid::StoredValue) {
        // A card that cannot pay the bill is topped up at the desk first.
        const Money due = a.figures().itemMoney;
        if (cards::lockCard(db, w.card->cardCode)->balance < due)
            topUp(db, *w.card, w.openAt.date(), random);
        a.setMemberCard(w.card->cardCode, cards::lockCard(db, w.card->cardCode)->balance);
        list = {{QString::fromLatin1(amounts::CheckoutAmounts::StoredValueCode), QString(), Money(), w.card->cardCode}};
        r.storedValue = db::checkout::StoredValueCard{w.card->cardCode, w.card->cardCode, a.figures().pointsBase};
    }
    a.setPayments(list);
    a.setDefaultPayment(true);
    const amounts::Outcome out = a.recalc(inputs);
    if (!out.ok)
        throw ProcedureError(QStringLiteral("bill %1: %2").arg(bill, out.message));
    if (w.paid == Paid::CountCard)
        r.deduction = db::checkout::Deduction{w.card->cardCode, 1, a.figures().deduction};
    amounts::fillRequest(r, a, inputs);
    db::checkout::save(db, r);
    if (w.card)
        db::checkout::endVisit(db, bill, user(), db::checkout::LockerOnLeave::Free);
}

// A week of settled bills, today's included (those before now): four guests a day, one in
// four paying with a stored-value card, one count-card guest whose service the card deducts,
// the others by cash, bank card or WeChat, half of those with a locker.
void settleWeek(const Database &db, const QList<Card> &members, const QStringList &items, std::mt19937 &random)
{
    db.run(QStringLiteral("INSERT INTO Sys_LocalConfig (MC_NM, storeCode, StoreSpaceCode) VALUES (?, ?, '')"), {machine(), frontStore()});
    QList<const Card *> storedValue, count;
    for (const Card &c : members) {
        if (c.memberType == u"1")
            storedValue << &c;
        else if (c.memberType == u"2")
            count << &c;
    }
    const QDateTime now = db.serverNow();
    const QStringList methods{QStringLiteral("Cash"), QStringLiteral("BankCard"), QStringLiteral("WeiXin")};
    int settled = 0;
    for (int day = 6; day >= 0; --day) {
        for (int i = 0; i < 4; ++i, ++settled) {
            WeekBill w;
            if (day > 0) {
                w.openAt = QDateTime(now.date().addDays(-day), QTime(10, 0)).addSecs(i * 150 * 60);
                w.closeAt = w.openAt.addSecs(90 * 60);
            } else {
                // Today's guests came and went before now: since the club opened at eight,
                // or since midnight when the demo is made earlier.
                const QDateTime from(now.date(), now.time() >= QTime(9, 0) ? QTime(8, 0) : QTime(0, 0));
                const qint64 span = from.msecsTo(now);
                w.openAt = from.addMSecs(span * (2 * i) / 8);
                w.closeAt = from.addMSecs(span * (2 * i + 1) / 8);
            }
            w.wristband = wristbandCode(1 + settled % 20);
            w.method = methods[settled % methods.size()];
            if (settled == 10) {
                w.paid = Paid::CountCard;
                w.card = count[0];
            } else if (settled % 4 == 1) {
                w.paid = Paid::StoredValue;
                w.card = storedValue[(settled / 4) % storedValue.size()];
            } else if (settled % 2 == 0) {
                w.locker = lockerCode(1 + settled % 10);
            }
            settleBill(db, w, items, random);
        }
    }
}

// The desk settings of the computer the club is made on, so that its desk sells at once: the
// front store the goods are in and a receipt format (the 58 mm roll, printed on the default
// printer). The week above was written by the demo's own desk, which gets the same.
void deskSettings(const Database &db)
{
    const QString receiptFormat = QStringLiteral("1");
    db.run(QStringLiteral("UPDATE Sys_LocalConfig SET RptPrintFormat = ? WHERE MC_NM = ?"), {receiptFormat, machine()});
    const QString here = workstationName();
    if (here.isEmpty() || db.hasRows(QStringLiteral("SELECT MC_NM FROM Sys_LocalConfig WHERE MC_NM = ?"), {here}))
        return;
    db.run(QStringLiteral("INSERT INTO Sys_LocalConfig (MC_NM, storeCode, StoreSpaceCode, RptPrintFormat) VALUES (?, ?, '', ?)"),
           {here, frontStore(), receiptFormat});
}

} // namespace

void fillDemoClub(const Database &db)
{
    Transaction tx(db);
    fillAll(db);
    std::mt19937 random(79);
    masterRows(db, {8, 8, 40, 20, 8}, random);

    const QDate today = db.serverNow().date();
    QList<Card> members;
    for (int i = 0; i < 32; ++i) {
        Card c;
        c.cardCode = QStringLiteral("1000%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        c.chipCode = QStringLiteral("8000%1").arg(i + 1, 4, 16, QLatin1Char('0')).toUpper();
        c.memberType = QString::number(i % 4 + 1);
        c.cardTypeCode = cardTypeOf(c.memberType);
        // The last stored-value and lesson cards are issued today, so that the lists of the
        // day's cards (the card-type analysis opens on today's registrations) have figures.
        const bool issuedToday = i >= 28 && (c.memberType == u"1" || c.memberType == u"4");
        c.issued = issuedToday ? today : today.addDays(-100 + i * 2);
        c.person = person(random);
        c.salePnl = QStringLiteral("HR000001");
        c.trainerPnl = i % 3 == 0 ? QStringLiteral("HR000002") : QString();
        db.run(QStringLiteral("INSERT INTO HY_Member (%1) VALUES (?%2)")
                   .arg(cardColumns().join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(cardColumns().size() - 1)),
               cardRow(c));
        members << c;
    }
    // A few months of the cards' lives: a top-up when issued, visits since, another top-up now
    // and then.
    for (const Card &c : members) {
        topUp(db, c, c.issued, random);
        for (QDate day = c.issued.addDays(pick(random, 1, 6)); day < today; day = day.addDays(pick(random, 3, 12))) {
            // A card running low is topped up again before the visit.
            const cards::CardValues now = *cards::lockCard(db, c.cardCode);
            if ((c.memberType == u"1" && now.balance < Money::fromWhole(150))
                || (c.memberType == u"2" && now.time < Money::fromWhole(1))
                || (c.memberType == u"4" && now.time < Money::fromWhole(60)))
                topUp(db, c, day, random);
            consume(db, c, day, random);
        }
    }
    // Private coaching bought from three stored-value cards, partly used.
    int coached = 0;
    for (const Card &c : members) {
        if (c.memberType != u"1" || coached == 3)
            continue;
        const cards::CardValues values = *cards::lockCard(db, c.cardCode);
        if (values.balance < Money::fromWhole(1200))
            topUp(db, c, today.addDays(-20), random);
        coaching::PurchaseEntry entry;
        entry.cardCode = c.cardCode;
        entry.vouDate = today.addDays(-20 + coached);
        entry.pnl = QStringLiteral("HR000002");
        entry.price = Money::fromWhole(200);
        entry.number = Money::fromWhole(5);
        entry.giveNumber = Money::fromWhole(1);
        entry.userId = user();
        entry.shiftCode = shift();
        const coaching::PurchaseSaved bought = coaching::savePurchase(db, entry);
        coaching::consume(db, {bought.vouCode, c.cardCode, Money::fromWhole(coached + 1), machine(), shift(), user()});
        ++coached;
    }
    // The group courses of this week and the next, with bookings of the lesson and
    // time-period cards.
    QList<Card> booking;
    for (const Card &c : members)
        if (c.memberType == u"3" || c.memberType == u"4")
            booking << c;
    courses(db, booking, random);

    // One frozen and one lost card, so that the lists show their states.
    db.run(QStringLiteral("UPDATE HY_Member SET CardStatus = '2' WHERE CardCode = ?"), {members[29].cardCode});
    db.run(QStringLiteral("UPDATE HY_Member SET CardStatus = '3' WHERE CardCode = ?"), {members[30].cardCode});

    QStringList goods, items;
    for (int i = 1; i <= 8; ++i)
        goods << goodsCode(i);
    receiveGoods(db, goods, 200, today.addDays(-90), random);
    receiveGoods(db, goods.mid(0, 4), 200, today.addDays(-30), random);
    items << goods << serviceCode(1) << serviceCode(2) << serviceCode(5);

    // The count card's type deducts one count for the first service.
    db.run(QStringLiteral("INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode, Number) VALUES (?, ?, 1)"),
           {cardTypeOf(QStringLiteral("2")), serviceCode(1)});
    settleWeek(db, members, items, random);

    // Eight guests in the club now, half of them with a locker, three on member cards.
    QStringList bands, lockers;
    for (int i = 1; i <= 8; ++i)
        bands << wristbandCode(i * 3);
    for (int i = 1; i <= 4; ++i)
        lockers << lockerCode(i * 2);
    QList<Card> entering;
    for (const Card &c : members)
        if (c.memberType != u"3" && entering.size() < 3)
            entering << c;
    openBills(db, bands, lockers, entering, items, random);
    deskSettings(db);
    tx.commit();
}

} // namespace db::demo
