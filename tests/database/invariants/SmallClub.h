#pragma once

#include "database/Transaction.h"
#include "database/demo/ClubRows.h"
#include "database/demo/Invariants.h"
#include "database/members/CardTopUp.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <random>

// A small club written as a club would be: the demo's master rows (few wristbands, lockers and
// venues, goods with stock from audited receipts, services, the four card types), two
// sparring partners, a timetable with its class bookings, and two cards of every kind whose
// money and counts came in through the top-up save. Each desk is a workstation of its own
// (Sys_LocalConfig), the first ending visits and freeing lockers at checkout, the others not.
struct SmallClub {
    static constexpr int kWristbands = 6, kLockers = 4, kVenues = 2, kGoods = 3, kServices = 3;

    std::unique_ptr<testsupport::TestDatabase> database = testsupport::TestDatabase::create();
    const db::Database &db() const { return database->db(); }

    static QString machine(int desk) { return QStringLiteral("DESK%1").arg(desk + 1); }
    // The cards: "M1".."M8", kinds 1..4 twice over.
    static QString cardCode(int i) { return QStringLiteral("M%1").arg(i + 1); }
    static QString kindOf(int i) { return QString::number(i % 4 + 1); }
    static constexpr int kCards = 8;
    static QStringList partners() { return {QStringLiteral("PL01"), QStringLiteral("PL02")}; }
    // The service that carries a sparring partner, and the one a count card deducts.
    static QString sparringItem() { return db::demo::rows::serviceCode(2); }
    static QString countedItem() { return db::demo::rows::serviceCode(1); }

    explicit SmallClub(int desks = 1, quint32 seed = 1)
    {
        namespace rows = db::demo::rows;
        std::mt19937 random(seed);
        const db::Database &d = db();
        db::Transaction tx(d);
        rows::masterRows(d, {kGoods, kServices, kWristbands, kLockers, kVenues}, random);
        for (int k = 0; k < desks; ++k)
            d.run(QStringLiteral("INSERT INTO Sys_LocalConfig (MC_NM, storeCode, StoreSpaceCode, isCheckOutLC, isChuWuGuiSetKX) "
                                 "VALUES (?, ?, '', ?, ?)"),
                  {machine(k), rows::frontStore(), k == 0 ? QStringLiteral("1") : QStringLiteral("0"),
                   k == 0 ? QStringLiteral("1") : QStringLiteral("0")});
        QStringList goods;
        for (int i = 1; i <= kGoods; ++i)
            goods << rows::goodsCode(i);
        rows::receiveGoods(d, goods, 2, d.serverNow().date().addDays(-1), random);

        d.run(QStringLiteral("UPDATE Sp_ItemDetail SET isPeiL = 'y' WHERE ItemCode = ?"), {sparringItem()});
        d.run(QStringLiteral("INSERT INTO HY_PeiLianItemTc (plTypeCode, ItemCode, TcRate, TcMoney) VALUES ('01', ?, 0.1, 0)"),
              {sparringItem()});
        for (const QString &pnl : partners())
            d.run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isPeiL, plTypeCode, plStatus, vouCode) "
                                 "VALUES (?, ?, 'y', '01', 'KX', '')"),
                  {pnl, QString(QStringLiteral("陪练") + pnl)});
        // The count card deducts the counted service; its type binds it for the quick checkout.
        d.run(QStringLiteral("INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode, Number) VALUES (?, ?, 1)"),
              {rows::cardTypeOf(QStringLiteral("2")), countedItem()});
        d.run(QStringLiteral("UPDATE HY_CardType SET isBinding = 'y', ItemCode = ? WHERE CardTypeCode = ?"),
              {countedItem(), rows::cardTypeOf(QStringLiteral("2"))});

        QList<rows::Card> cards;
        for (int i = 0; i < kCards; ++i) {
            d.run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                 "CardStartDate, CardEndDate, isOverdraft, Overdraft) VALUES (?, ?, ?, ?, '1', ?, ?, '2999-12-31', 'n', 0)"),
                  {cardCode(i), QString(QStringLiteral("X") + cardCode(i)), kindOf(i), rows::cardTypeOf(kindOf(i)),
                   QString(QStringLiteral("会员") + cardCode(i)), d.serverNow().date().addDays(-30)});
            rows::Card c;
            c.cardCode = cardCode(i);
            c.memberType = kindOf(i);
            c.cardTypeCode = rows::cardTypeOf(kindOf(i));
            cards << c;
        }
        rows::courses(d, cards, random);
        tx.commit();
        for (int i = 0; i < kCards; ++i)
            topUp(d, cardCode(i), kindOf(i));
    }

    // What a top-up of a card of its kind brings: 300 on a wallet, 10 counts or 600 minutes
    // against a fee, a year on a period card.
    static void topUp(const db::Database &d, const QString &card, const QString &kind)
    {
        namespace topup = db::members::topup;
        topup::Request r;
        r.cardCode = card;
        r.today = d.serverNow().date();
        r.shiftCode = db::demo::rows::shift();
        r.userId = db::demo::rows::user();
        const QList<topup::PaymentLine> cash{{QStringLiteral("Cash"), QStringLiteral("现金"), db::Money::fromWhole(kind == u"1" ? 300 : 100)}};
        if (kind == u"1")
            r.wallet = topup::Request::Wallet{cash, db::Money()};
        else if (kind == u"3")
            r.period = topup::Request::Period{cash, 12};
        else
            r.count = topup::Request::Count{cash, kind == u"2" ? 10 : 600};
        if (kind == u"3")
            r.startRule = topup::StartRule::EverySave;
        topup::save(d, r);
    }

    QString failures() const { return db::demo::checkInvariants(db()).failures.join(u'\n'); }
};
