#include "DemoClub.h"

#include "ClubRows.h"

#include "database/CardAccount.h"
#include "database/DemoData.h"
#include "database/Errors.h"
#include "database/Transaction.h"
#include "workstation/members/CardTopUp.h"
#include "workstation/services/PrivateCoaching.h"

namespace db::demo {

using namespace rows;
namespace topup = workstation::members::topup;
namespace coaching = workstation::services::coaching;

namespace {

int pick(std::mt19937 &random, int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

QString iniSet(const Database &db, const char *code)
{
    return value::text(db.scalar(QStringLiteral("SELECT iniValue FROM Sys_iniSet WHERE iniCode = ?"), {QString::fromLatin1(code)}));
}

topup::PaymentLine payment(std::mt19937 &random, Money amount)
{
    static const std::pair<const char *, const char *> methods[] = {{"Cash", "现金"}, {"Bank", "银行卡"}, {"WeiXin", "微信支付"}};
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
        c.issued = today.addDays(-100 + i * 2);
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
    tx.commit();
}

} // namespace db::demo
