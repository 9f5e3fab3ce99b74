/*
 * Fills a test database with bills that have run from opening to checkout, so that a test can read
 * them back. masterData comes first: it inserts the rows that the later steps name by code and
 * sets the machine name that order and settle pass on. order returns a bill code, which is the
 * handle for lineOf, the count card methods and settle. Apart from the machine name, the steps
 * share nothing in memory; each finds the work of the one before it in the database.
 */
#pragma once

// The club's books written through its own writers, for the report tests: master data, bills
// opened on wristbands and ordered through the line builder, and checkouts computed and saved
// as the checkout dialog does.
#include "common/ServerClock.h"
#include "database/Checkout.h"
#include "database/CheckoutAmounts.h"
#include "database/OrderLines.h"
#include "database/desk/OrderLineBuilder.h"
#include "database/desk/WristbandOpening.h"
#include "tests/support/Workstation.h"

#include <QtTest>

namespace testsupport {

// Failures surface in two ways: order ends the process through qFatal, since without a bill there
// is nothing to return, while settle records a QVERIFY failure.
class BookFixture {
public:
    explicit BookFixture(SignedIn &signedIn) : s(signedIn) {}

    // Held by reference, so the signed-in workstation must outlive the fixture.
    SignedIn &s;
    // Empty until masterData has run; order and settle pass it on as it stands.
    QString machine;

    const db::Database &db() const { return s.db(); }
    void exec(const QString &sql, const db::Params &params = {}) const { db().run(sql, params); }
    // The text must parse as an amount, because the result is dereferenced without a check; meant
    // for literals such as "19.98".
    static db::Money m(const char *text) { return *db::Money::parse(QLatin1String(text)); }

    // Item types T1 and T2 with the items A (37.50, service fee), B (19.98), H (19.99) and K
    // (30); the card types K1 to K4 of the four kinds with one card each (V1 stored value, J1
    // count, Y1 year, L1 lessons), issued on the day; the wristbands W1 to W3.
    void masterData(const QDate &issued)
    {
        machine = s.dm.qrySys_LocalConfig->current().text(QStringLiteral("MC_NM")).trimmed();
        // From here on these are plain inserts with no look at existing rows, so call this once
        // for each database.
        exec(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop) VALUES ('T1', '饮料', 'n'), ('T2', '服务', 'n')"));
        exec(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName) VALUES ('01', '份')"));
        struct Item { const char *type, *code, *price, *hwf; };
        for (const Item &i : {Item{"T2", "A", "37.5", "y"}, Item{"T1", "B", "19.98", "n"}, Item{"T1", "H", "19.99", "n"},
                              Item{"T2", "K", "30", "n"}})
            exec(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isStop, isHWF)"
                                " VALUES (?, ?, ?, '01', ?, 'n', ?)"),
                 {QLatin1String(i.type), QLatin1String(i.code), QString(QStringLiteral("项目") + QLatin1String(i.code)),
                  QVariant::fromValue(m(i.price)), QLatin1String(i.hwf)});
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, ValidMonths, OrderID) VALUES"
                            " ('K1', '储值卡', 12, 1), ('K2', '次卡', 12, 2), ('K3', '年卡', 12, 3), ('K4', '课时卡', 12, 4)"));
        // K2 is the only card type given such a row: item K with Number 1. A count card test
        // therefore orders K on card J1.
        exec(QStringLiteral("INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode, Number) VALUES ('K2', 'K', 1)"));
        struct Card { const char *code, *kind, *type; };
        // The kind goes to MemberType and the type to CardTypeCode, so J1 is stored as '2' and
        // 'K2'. Its chip code becomes CHIPJ1; order builds the same text again, so the two must
        // change together.
        for (const Card &c : {Card{"V1", "1", "K1"}, Card{"J1", "2", "K2"}, Card{"Y1", "3", "K3"}, Card{"L1", "4", "K4"}})
            exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE,"
                                " CardTime, XFMoneyTotal, XFTimeTotal, CardJiFen, JiFenTotal, isOverdraft, Overdraft, FkDate)"
                                " VALUES (?, ?, ?, ?, '1', '会员', 0, 0, 0, 0, 0, 0, 'n', 0, ?)"),
                 {QLatin1String(c.code), QString(QStringLiteral("CHIP") + QLatin1String(c.code)), QLatin1String(c.kind),
                  QLatin1String(c.type), issued});
        exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode) VALUES ('01')"));
        for (const char *w : {"W1", "W2", "W3"})
            exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, Status, isStop) VALUES ('01', ?, 'KX', 'n')"),
                 {QLatin1String(w)});
    }

    // A bill opened on a wristband with its lines ordered through the line builder.
    QString order(const char *wristband, const char *card, const QDateTime &at, const QList<std::pair<const char *, const char *>> &lines)
    {
        // A null card leaves this empty, and the wristband is opened without a card. Otherwise the
        // kind and type are read from HY_Member, so the card must be one that masterData inserted.
        std::optional<db::spkd::Card> onCard;
        if (card)
            onCard = db::spkd::Card{QLatin1String(card), QString(QStringLiteral("CHIP") + QLatin1String(card)),
                                             db::value::text(db().scalar(QStringLiteral("SELECT MemberType FROM HY_Member WHERE CardCode = ?"),
                                                                         {QLatin1String(card)})),
                                             db::value::text(db().scalar(QStringLiteral("SELECT CardTypeCode FROM HY_Member WHERE CardCode = ?"),
                                                                         {QLatin1String(card)}))};
        // The opening gets only the date of `at`, together with the clock's current moment; the
        // time of day in `at` reaches the order lines alone, through context.now below.
        const db::spkd::Opening opened = db::spkd::openBands(
            db(), {machine, QString(), QStringLiteral("admin"), at.date()}, {{QLatin1String(wristband), QString()}},
            QLatin1String(wristband), onCard, QString(), common::clock::now());
        if (!opened.ok())
            qFatal("not opened: %s", qPrintable(opened.message));
        db::orderlines::OrderLineContext context;
        context.db = db();
        context.billCode = opened.lastBill();
        context.machine = machine;
        context.user = QStringLiteral("admin");
        // Answers at once with no venue, so ordering never waits for a user to choose one.
        context.pickVenue = [](const QDateTime &, const QDateTime &, int) { return std::optional<db::orderlines::VenuePick>(); };
        context.now = [at] { return at; };
        db::orderlines::TOrderLineBuilder builder(context);
        // Each pair is an item code and a quantity as text: {"K", "2"} orders two units of K.
        for (const auto &[item, number] : lines)
            if (!builder.AddLine(QLatin1String(item), m(number)))
                qFatal("line %s not ordered", item);
        return opened.lastBill();
    }

    // The bill's line of the item.
    QString lineOf(const QString &bill, const char *item) const
    {
        // Expects the item once on the bill: with two lines of it, nothing in the query says which
        // key comes back.
        return db::value::text(db().scalar(QStringLiteral("SELECT kvouCode FROM SY_OrderDetail WHERE vouCode = ? AND ItemCode = ?"),
                                           {bill, QLatin1String(item)}));
    }
    // Units of the bill's line of the item deducted by a count card, as the card's entry
    // dialog marks them before the checkout.
    void deductByCountCard(const QString &bill, const char *item, const char *units)
    {
        // settle reads the lines from the database when it is called, so a mark written after it
        // has no part in that checkout.
        db::orderlines::writeDeducted(db(), lineOf(bill, item), db::orderlines::DeductedBy::CountCard, m(units));
    }
    void deductOneByCountCard(const QString &bill, const char *item) { deductByCountCard(bill, item, "1"); }

    // The checkout of a bill as the dialog computes and saves it, prepared at a moment.
    void settle(const QString &bill, const QDateTime &preparedAt, const db::checkoutamounts::Inputs &inputs, const QString &method,
                const char *typed = nullptr, const char *storedValueCard = nullptr, const char *deductionCard = nullptr)
    {
        db::checkoutamounts::CheckoutAmounts a;
        a.setLines(db::checkoutamounts::readUnsettledLines(db(), bill, QString()));
        // A bill without deposits passes on an empty key list and a sum to which nothing was
        // added. The keys are collected in the same pass, so they match the rows summed.
        db::Money deposits;
        QStringList depositKeys;
        QSqlQuery q = db().run(QStringLiteral("SELECT vouCode, CheckoutMoney FROM SY_OrderDeposita WHERE opvouCode = ?"), {bill});
        while (q.next()) {
            depositKeys << q.value(0).toString();
            deposits += db::value::money(q.value(1));
        }
        a.setDeposits(deposits, depositKeys);
        // The amount is a fixed 100000 and not the card's CardYuE, which masterData sets to 0.
        if (storedValueCard)
            a.setMemberCard(QLatin1String(storedValueCard), m("100000"));
        // The single payment row, at index 0, starts without an amount; it names the card only
        // when a stored value card pays.
        a.setPayments({{method, QString(), db::Money(), storedValueCard ? QLatin1String(storedValueCard) : QString()}});
        a.setDefaultPayment(true);
        // QVERIFY returns from settle alone: a failed calculation is recorded and the bill stays
        // unsaved, but the calling test function runs on unless it checks for the failure.
        QVERIFY(a.recalc(inputs).ok);
        // A null `typed` keeps the payment as recalc left it. A typed amount goes in after the
        // first calculation and before the request reads any figures.
        if (typed)
            QVERIFY(a.setPaymentAmount(0, m(typed), inputs).ok);
        db::checkout::Request r;
        r.vouCode = bill;
        r.bills = {bill};
        r.userId = QStringLiteral("admin");
        r.machine = machine;
        r.vouDate = preparedAt.date();
        r.preparedAt = preparedAt;
        // The figures are taken here, after the last change to the payment, so the request carries
        // the final ones.
        if (storedValueCard)
            r.storedValue = db::checkout::StoredValueCard{QLatin1String(storedValueCard), QLatin1String(storedValueCard),
                                                          a.figures().pointsBase};
        if (deductionCard)
            r.deduction = db::checkout::Deduction{QLatin1String(deductionCard), 1, a.figures().deduction};
        db::checkoutamounts::fillRequest(r, a, inputs);
        db::checkout::save(db(), r);
    }

};

} // namespace testsupport
