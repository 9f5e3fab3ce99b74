/*
 * Tests the card operations against a real database: each test writes cards straight into
 * HY_Member, runs one operation of db::members::cardops and reads back the card, its journal
 * (HY_Cardio) and the maintenance log (HY_CardWeiHu). A refused or failed operation must leave
 * nothing behind, which is shown by comparing snapshot() taken before and after it. init() gives
 * every test and every data row its own database, so codes such as A1 can be used again each time.
 * The tests with two desks run the operations on several connections at once and check sums and
 * chains afterwards.
 */
#include "database/CardAccount.h"
#include "database/Courses.h"
#include "database/Errors.h"
#include "database/Transaction.h"
#include "database/members/CardLookupPolicy.h"
#include "database/members/CardOperations.h"
#include "database/members/MemberRecords.h"
#include "database/desk/DeskChanges.h"
#include "database/desk/LockerHire.h"
#include "database/desk/WristbandBoard.h"
#include "database/desk/WristbandOpening.h"
#include "database/procedures/Procedures.h"
#include "database/services/PrivateCoaching.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace testsupport;
using db::Money;
namespace ops = db::members::cardops;
using db::members::CardLookupPolicy;
using db::members::policyRefusal;

namespace {

// The parse result is dereferenced without a check, so pass only text that is a valid amount.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
QString s(const char *text) { return QString::fromUtf8(text); }
// The business day is fixed and handed to the operations, so the expiry cases do not depend on the
// clock: a card ending 2024-06-14 has expired, one ending 2024-06-15 is still valid.
const QDate kToday(2024, 6, 15);

} // namespace

// The card operations of the desk: maintenance, replacement, transfer and refund, each in one
// transaction over the cards as stored, with the card account as the one writer of balances.
class tst_cardoperations : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    // Usable only between init() and cleanup(), which create and drop the database behind it.
    const db::Database &db() { return t->db(); }
    int count(const QString &sql, const db::Params &p = {}) { return db::value::integer(db().scalar(sql, p)); }
    void addCard(const char *card, const char *kind, const char *status, const char *balance, const char *end = "2099-12-31",
                 const char *fee = "0", const char *time = "0")
    {
        // The balance is written directly and without a journal row, so the journal holds only
        // what the tested operation or the test itself adds. It also fills CZMoneyTotal, so both
        // start equal. Every card gets 7 points, chip code "X" + card and name "名" + card; a null
        // end stores no end date.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "CardYuE, CZMoneyTotal, CardShipFree, CardTime, CardJiFen, CardEndDate) "
                                "VALUES (?, ?, ?, 'T1', ?, ?, ?, ?, ?, ?, 7, ?)"),
                 db::Params{s(card), QString(QStringLiteral("X") + s(card)), s(kind), s(status), QString(QStringLiteral("名") + s(card)),
                            QVariant::fromValue(m(balance)), QVariant::fromValue(m(balance)), QVariant::fromValue(m(fee)),
                            QVariant::fromValue(m(time)), end ? QVariant(QDate::fromString(s(end), Qt::ISODate)) : QVariant()});
    }
    // Returns the first matching row with its field names in lower case, or an empty map when
    // there is none, which the tests use to show that a row is gone. Code reading the map directly
    // must use lower-case keys; money() and text() convert the name themselves.
    QVariantMap row(const QString &table, const QString &key, const QString &value)
    {
        QSqlQuery q = db().run(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {value});
        QVariantMap out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out.insert(q.record().fieldName(i).toLower(), q.value(i));
        return out;
    }
    static Money money(const QVariantMap &r, const char *c) { return db::value::money(r.value(s(c).toLower())); }
    static QString text(const QVariantMap &r, const char *c) { return db::value::trimmed(r.value(s(c).toLower())); }
    // Everything a failed operation must leave as it was.
    QString snapshot()
    {
        // The queries are ordered, so two snapshots of the same data give the same text. Journal
        // and maintenance rows appear by number and card only: a row added, removed or moved to
        // another card shows, a changed amount inside an old row does not. For SYS_LOG the number
        // of rows is enough.
        QStringList out;
        for (const char *sql : {"SELECT CardCode, ChipCode, CardStatus, CardYuE, CZMoneyTotal, CardShipFree, CardTime, CardJiFen, "
                                "CardTypeCode, CardEndDate FROM HY_Member ORDER BY CardCode",
                                "SELECT vouCode, CardCode FROM HY_Cardio ORDER BY vouCode",
                                "SELECT vouCode, CardCode FROM HY_CardWeiHu ORDER BY vouCode",
                                "SELECT CardCode FROM HY_Photo ORDER BY CardCode", "SELECT COUNT(*) FROM SYS_LOG"}) {
            QSqlQuery q = db().run(s(sql));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    out << db::value::text(q.value(i));
        }
        return out.join(u'|');
    }
    ops::Maintenance maintenance(const char *mode, const char *card)
    {
        ops::Maintenance r;
        r.mode = s(mode);
        r.cardCode = s(card);
        // Differs from kToday on purpose of the checks: the stored voudate must be the date of the
        // request. The new end date is filled in for every mode, but only "XQ" may bring it onto
        // the card.
        r.date = QDate(2024, 6, 1);
        r.newEndDate = QDate(2024, 1, 1);
        r.userId = QStringLiteral("admin");
        return r;
    }
    ops::Transfer transfer(const char *from, const char *to, const char *amount)
    {
        return ops::Transfer{s(from), s(to), m(amount), kToday, QStringLiteral("01"), QStringLiteral("admin")};
    }
    ops::Refund refund(const char *card, const char *amount, const char *mode = "0")
    {
        // The amount goes in twice, as a value and as the text the user saw, which the refusals
        // quote. A test that changes one has to change the other, as refundBounds does.
        return ops::Refund{s(card), m(amount), s(amount), s(mode), kToday, QStringLiteral("01"), QStringLiteral("admin")};
    }

    // What a card holds, written through the desk's own writers: an open wristband bill, a
    // locker hired on the board, ten coaching hours, a class booked for later; their numbers.
    struct Held {
        QString bill, hire, purchase, booking;
    };
    // Everything is attached to card A1, which the test must have added before. Only the fields of
    // Held that were asked for are filled; the others stay empty.
    Held hold(const QStringList &what)
    {
        Held h;
        // The server's clock is used here instead of kToday, so the hire is running and the booked
        // class still lies ahead when the test runs.
        const QDateTime now = db().serverNow();
        if (what.contains(u"bill")) {
            db().run(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName) VALUES ('01', '男宾')"));
            db().run(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiName) VALUES ('01', 'W1', 'W1')"));
            // The four card codes repeat what addCard writes for A1 of kind 1: chip XA1, type T1.
            // W1 is opened without a locker, so the bill is the only thing this branch adds.
            const db::spkd::Opening o = db::spkd::openBands(
                db(), {QStringLiteral("desk1"), QStringLiteral("01"), QStringLiteral("admin"), now.date()},
                {{QStringLiteral("W1"), QString()}}, QStringLiteral("W1"),
                db::spkd::Card{QStringLiteral("A1"), QStringLiteral("XA1"), QStringLiteral("1"), QStringLiteral("T1")}, QString(), now);
            h.bill = o.lastBill();
        }
        if (what.contains(u"locker")) {
            db().run(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName) VALUES ('01', '柜')"));
            db().run(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status) "
                                    "VALUES ('01', 'L1', '一号', 'KX')"));
            db::desk::Rental r;
            // The hire's number is chosen here, not handed out by the writer, and is stored in
            // Held at the same time because stopHire asks for it later.
            r.vouCode = h.hire = QStringLiteral("CW1");
            r.lockerCode = QStringLiteral("L1");
            r.cardCode = QStringLiteral("A1");
            r.hireType = QStringLiteral("CZ");
            r.begDate = now.date();
            r.endDate = now.date().addMonths(1);
            db::desk::saveRental(db(), r, {QStringLiteral("admin"), QStringLiteral("desk1"), QStringLiteral("01")});
        }
        if (what.contains(u"hours")) {
            db::services::coaching::PurchaseEntry e;
            e.cardCode = QStringLiteral("A1");
            e.vouDate = now.date();
            e.pnl = QStringLiteral("P1");
            e.price = m("20");
            // 8 hours bought and 2 given make the 10 unused hours that the refusal names. The
            // purchase is paid from the card, so A1 needs enough balance.
            e.number = m("8");
            e.giveNumber = m("2");
            e.userId = QStringLiteral("admin");
            h.purchase = db::services::coaching::savePurchase(db(), e).vouCode;
        }
        if (what.contains(u"booking")) {
            const db::courses::BookingOutcome b = db::courses::book(
                db(), {now.date().addDays(3), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("A1"), QStringLiteral("1"),
                       QStringLiteral("T1"), QString(), {QStringLiteral("desk1"), QStringLiteral("01"), QStringLiteral("admin")}});
            h.booking = b.vouCode;
        }
        return h;
    }
    // The refund that ends the card or the delete, as the dialog and the register call them:
    // the refusal ("" when it went through).
    QString endCard(const QString &operation)
    {
        // The two operations report a refusal differently: deleteMember returns the message,
        // refund throws it. Both come out of here as text, so one test can compare them alike.
        if (operation == u"delete")
            return db::members::deleteMember(db(), QStringLiteral("A1"), QStringLiteral("admin"), s("储值卡会员"));
        // An amount of 0 lies within the refund's bounds for a card that is not overdrawn, so the
        // amount is no reason for a refusal. The mode is the last character of the operation,
        // "refund 2" giving "2".
        ops::Refund r = refund("A1", "0");
        r.mode = operation.right(1);
        try {
            ops::refund(db(), r);
        } catch (const ops::Refused &e) {
            return e.message();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        // Qt Test calls init() before every test function and every data row, so nothing written
        // by one row is seen by the next.
        t = TestDatabase::create();
        // addCard puts every card on T1, and T2 is the type a replacement can change to. The names
        // appear in the memos the tests compare.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('T1', '金卡'), ('T2', '银卡')"));
    }
    void cleanup() { t.reset(); }

    // Every mode over every state: accepted with its code, new state and memo, or refused at
    // lookup (and again inside the transaction) with the lookup's message.
    void maintenanceStates_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("refusal");  // "" accepted
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("newState");
        QTest::addColumn<QString>("memo");
        // The old date is addCard's default end and the new one comes from maintenance(); the memo
        // must show both.
        const QString renewMemo = s("原有效期[2099-12-31]-->现有效期[2024-01-01]");
        // By the messages, state 2 is frozen, 3 lost and 5 refunded. State 4 is treated like 1 in
        // each of the four modes: it can be frozen, reported lost and renewed, and counts as
        // already active.
        const struct { const char *mode, *state, *refusal, *code, *newState; QString memo; } cases[] = {
            {"DJ", "1", "", "01", "2", {}}, {"DJ", "2", "]已冻结,暂不能使用!", "", "", {}},
            {"DJ", "3", "]已挂失,暂不能使用!", "", "", {}}, {"DJ", "4", "", "01", "2", {}},
            {"DJ", "5", "]已退卡,暂不能使用!", "", "", {}},
            {"JH", "1", "]已是激活状态!", "", "", {}}, {"JH", "2", "", "02", "1", s("冻结-->激活")},
            {"JH", "3", "", "02", "1", s("挂失-->激活")}, {"JH", "4", "]已是激活状态!", "", "", {}},
            {"JH", "5", "]已退卡,暂不能使用!", "", "", {}},
            {"GS", "1", "", "03", "3", {}}, {"GS", "2", "", "03", "3", {}},
            {"GS", "3", "]已挂失,暂不能使用!", "", "", {}}, {"GS", "4", "", "03", "3", {}},
            {"GS", "5", "]已退卡,暂不能使用!", "", "", {}},
            {"XQ", "1", "", "05", "1", renewMemo}, {"XQ", "2", "]已冻结,暂不能使用!", "", "", {}},
            {"XQ", "3", "]已挂失,暂不能使用!", "", "", {}}, {"XQ", "4", "", "05", "1", renewMemo},
            {"XQ", "5", "]已退卡,暂不能使用!", "", "", {}},
        };
        // The table keeps only the tail of each refusal. With the common start, "]已冻结,暂不能使用!"
        // becomes "会员卡号[A1]已冻结,暂不能使用!". An empty tail stays empty and marks an accepted case.
        for (const auto &c : cases)
            QTest::addRow("%s-%s", c.mode, c.state) << s(c.mode) << s(c.state)
                                                     << (*c.refusal ? s("会员卡号[A1") + s(c.refusal) : QString())
                                                     << s(c.code) << s(c.newState) << c.memo;
    }
    void maintenanceStates()
    {
        QFETCH(QString, mode);
        QFETCH(QString, state);
        QFETCH(QString, refusal);
        addCard("A1", "1", state.toLatin1().constData(), "10");
        // The lookup does not test expiry: a card that ended long ago is handled alike.
        QCOMPARE(policyRefusal(CardLookupPolicy::maintenance(mode), state, QDate(2000, 1, 1), QStringLiteral("A1"), kToday),
                 refusal);
        const QString before = snapshot();
        ops::Maintenance r = maintenance(mode.toLatin1().constData(), "A1");
        if (!refusal.isEmpty()) {
            try {
                ops::maintain(db(), r);
                QFAIL("accepted");
            } catch (const ops::Refused &e) {
                // The operation must give the same message as the lookup did, word for word,
                // because the state may have changed between the two and the user then sees this
                // one.
                QCOMPARE(e.message(), refusal);
            }
            QCOMPARE(snapshot(), before);
            return;
        }
        QFETCH(QString, code);
        QFETCH(QString, newState);
        QFETCH(QString, memo);
        const QString number = ops::maintain(db(), r);
        QVERIFY(number.startsWith(QStringLiteral("WH")));
        const QVariantMap wh = row(QStringLiteral("HY_CardWeiHu"), QStringLiteral("vouCode"), number);
        QCOMPARE(text(wh, "bill_no"), code);
        QCOMPARE(text(wh, "Memo"), memo);
        QCOMPARE(db::value::dateText(wh.value(QStringLiteral("voudate"))), QStringLiteral("2024-06-01"));
        QCOMPARE(text(wh, "isSend"), QStringLiteral("n"));
        const QVariantMap card = row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1"));
        QCOMPARE(text(card, "CardStatus"), newState);
        QCOMPARE(db::value::dateText(card.value(QStringLiteral("cardenddate"))),
                 mode == u"XQ" ? QStringLiteral("2024-01-01") : QStringLiteral("2099-12-31"));
        QCOMPARE(money(card, "CardYuE"), m("10"));
        // Maintenance changes the state or the end date, never the money: the balance stays at 10
        // and no journal row appears.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 0);
    }

    // A card frozen at another desk after this desk's lookup accepted it is refused, and a
    // failed write leaves everything as it was; a second try writes the same row.
    void maintenanceRechecksAndRollsBack()
    {
        addCard("A1", "1", "1", "10");
                // This call plays the other desk. It freezes A1, so the renewal below meets state
                // 2, which the mode "XQ" refuses, although a lookup made earlier would have
                // accepted the card.
                ops::maintain(db(), maintenance("DJ", "A1"));
        const QString before = snapshot();
        QVERIFY_THROWS_EXCEPTION(ops::Refused, ops::maintain(db(), maintenance("XQ", "A1")));
        QCOMPARE(snapshot(), before);

        // A second card is needed because A1 is now frozen; A2 in state 1 can be reported lost, so
        // only the failing insert can stop the operation.
        addCard("A2", "1", "1", "10");
        const QString kept = snapshot();
        failInserts(db(), QStringLiteral("HY_CardWeiHu"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, ops::maintain(db(), maintenance("GS", "A2")));
        // The card's state is part of the snapshot, so this also shows that the change to "lost"
        // did not outlive the log row that could not be written.
        QCOMPARE(snapshot(), kept);
    }

    // The replaced card carries its whole history to the new number; only the "04" row keeps
    // the old one. Balances, points and the rest of the card row are untouched.
    void replacementMovesHistory()
    {
        // The card is reported lost (state 3), which does not prevent a replacement; the new card
        // must come out active.
        addCard("A1", "1", "3", "123.45", "2025-01-31");
        db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, CardCode, bill_no) VALUES ('CZ1', 'A1', 'CZ')"));
        // This older log row has to move to the new number like the rest, while the row the
        // replacement itself writes stays under the old one. That is why HY_CardWeiHu is checked
        // by row number and not in the loop of tables below.
        db().run(QStringLiteral("INSERT INTO HY_CardWeiHu (vouCode, CardCode, bill_no) VALUES ('WH0', 'A1', '03')"));
        db().run(QStringLiteral("INSERT INTO HY_AiHao (CardCode, AiHaoCode) VALUES ('A1', '001')"));
        db().run(QStringLiteral("INSERT INTO HY_Photo (CardCode) VALUES ('A1')"));
        db().run(QStringLiteral("INSERT INTO HY_Cardleave (lvDate, CardCode) VALUES (?, 'A1')"), {QDateTime(kToday, QTime(9, 0))});
        db().run(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, CardCode) VALUES ('CW1', 'A1')"));

        // Type code and type name are left empty, which keeps the card's type: it is still T1
        // afterwards and the memo names 金卡 on both sides.
        ops::Replacement r{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("Y1"), QString(), QString(),
                           QDate(2025, 1, 31), kToday, QStringLiteral("admin")};
        QVERIFY(ops::newCodeRefusal(db(), QStringLiteral("A1"), QStringLiteral("XA1"), r.newCardCode, r.newChipCode).isEmpty());
        const QString number = ops::replace(db(), r);

        QVERIFY(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1")).isEmpty());
        const QVariantMap card = row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("B1"));
        QCOMPARE(text(card, "ChipCode"), QStringLiteral("Y1"));
        QCOMPARE(text(card, "CardStatus"), QStringLiteral("1"));
        QCOMPARE(text(card, "CardTypeCode"), QStringLiteral("T1"));
        QCOMPARE(money(card, "CardYuE"), m("123.45"));
        QCOMPARE(db::value::dateText(card.value(QStringLiteral("cardenddate"))), QStringLiteral("2025-01-31"));
        // Both counts are needed: none under A1 and one under B1 shows that the row was moved and
        // neither copied nor lost.
        for (const char *table : {"HY_Cardio", "HY_AiHao", "HY_Photo", "HY_Cardleave", "SY_ChuWu"}) {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CardCode = 'A1'").arg(s(table))), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CardCode = 'B1'").arg(s(table))), 1);
        }
        QCOMPARE(text(row(QStringLiteral("HY_CardWeiHu"), QStringLiteral("vouCode"), QStringLiteral("WH0")), "CardCode"),
                 QStringLiteral("B1"));
        const QVariantMap wh = row(QStringLiteral("HY_CardWeiHu"), QStringLiteral("vouCode"), number);
        QCOMPARE(text(wh, "bill_no"), QStringLiteral("04"));
        QCOMPARE(text(wh, "CardCode"), QStringLiteral("A1"));
        QCOMPARE(text(wh, "Memo"), s("原会员卡号[A1]-->现会员卡号[B1]原卡类型[金卡]-->现卡类型[金卡]"
                                     "原有效期[2025-01-31]-->现有效期[2025-01-31]"));
        // Only the row inserted above is there: the balance goes along with the card row, so no
        // movement is posted for it.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 1);
    }

    // The new codes share one code space with every card's two codes.
    void replacementCodes_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << "B1" << "Y1" << QString();
        // The checks on the card code come first; the rows on the chip code use B1, a free card
        // code, so that the chip is what decides.
        QTest::newRow("no card") << "" << "Y1" << s("请输入新卡会员卡号!");
        QTest::newRow("own card code") << "A1" << "Y1" << s("新卡会员卡号不能与原会员卡号相同,请重新输入!");
        // The old card's chip is refused as the new card code with the message for a code already
        // in use, not with the one for the same card code, which is kept for A1 itself.
        QTest::newRow("own chip as card") << "XA1" << "Y1" << s("新卡会员卡号已存在,请重新输入!");
        QTest::newRow("other's card code") << "A2" << "Y1" << s("新卡会员卡号已存在,请重新输入!");
        QTest::newRow("other's chip as card") << "XA2" << "Y1" << s("新卡会员卡号已存在,请重新输入!");
        QTest::newRow("no chip") << "B1" << "" << s("请输入新卡卡芯号!");
        QTest::newRow("own chip") << "B1" << "XA1" << s("新卡卡芯号不能与原卡卡芯号相同,请重新输入!");
        QTest::newRow("own card as chip") << "B1" << "A1" << s("新卡卡芯号已存在,请重新输入!");
        QTest::newRow("other's chip") << "B1" << "XA2" << s("新卡卡芯号已存在,请重新输入!");
        QTest::newRow("other's card as chip") << "B1" << "A2" << s("新卡卡芯号已存在,请重新输入!");
        // The new card may carry one code for both purposes: B1 is new to the other cards, and its
        // two codes are not compared with each other.
        QTest::newRow("chip equal to new card") << "B1" << "B1" << QString();
    }
    void replacementCodes()
    {
        QFETCH(QString, card);
        QFETCH(QString, chip);
        QFETCH(QString, message);
        addCard("A1", "1", "1", "10");
        addCard("A2", "1", "1", "10");
        QCOMPARE(ops::newCodeRefusal(db(), QStringLiteral("A1"), QStringLiteral("XA1"), card, chip), message);
        const QString before = snapshot();
        // T2 and 2030 differ from what addCard stored, so the accepted rows also show that a
        // replacement can change type and end date.
        ops::Replacement r{QStringLiteral("A1"), card, chip, QStringLiteral("T2"), s("银卡"), QDate(2030, 1, 1), kToday,
                           QStringLiteral("admin")};
        if (message.isEmpty()) {
            ops::replace(db(), r);
            const QVariantMap c = row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), card);
            QCOMPARE(text(c, "CardTypeCode"), QStringLiteral("T2"));
            QCOMPARE(db::value::dateText(c.value(QStringLiteral("cardenddate"))), QStringLiteral("2030-01-01"));
            return;
        }
        try {
            // The codes are tested again inside replace, since another desk may have taken one of
            // them after the first check; the message has to be the same.
            ops::replace(db(), r);
            QFAIL("accepted");
        } catch (const ops::Refused &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(snapshot(), before);
    }

    // Frozen and refunded cards are refused; a failing history move or "04" row leaves the card
    // under its old codes with all its rows.
    void replacementFailures()
    {
        addCard("A1", "1", "1", "10");
        addCard("A2", "1", "2", "10");
        QCOMPARE(policyRefusal(CardLookupPolicy::replacement(), QStringLiteral("2"), {}, QStringLiteral("A2"), kToday),
                 s("会员卡号[A2]已冻结,暂不能使用!"));
        // The policy judges the state it is handed and not the stored card, so one call after
        // another can try different states under the same card code.
        QCOMPARE(policyRefusal(CardLookupPolicy::replacement(), QStringLiteral("5"), {}, QStringLiteral("A2"), kToday),
                 s("会员卡号[A2]已退卡,暂不能使用!"));
        QVERIFY(policyRefusal(CardLookupPolicy::replacement(), QStringLiteral("4"), {}, QStringLiteral("A2"), kToday).isEmpty());
        db().run(QStringLiteral("INSERT INTO HY_Photo (CardCode) VALUES ('A1')"));
        db().run(QStringLiteral("INSERT INTO HY_Photo (CardCode) VALUES ('B1')"));  // an orphan the move collides with
        const QString before = snapshot();
        ops::Replacement r{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("Y1"), {}, {}, {}, kToday, QStringLiteral("admin")};
        // Moving A1's photo to B1 fails on the row already there. The card row and whatever was
        // moved before that point must be back under A1.
        QVERIFY_THROWS_EXCEPTION(db::DbError, ops::replace(db(), r));
        QCOMPARE(snapshot(), before);
        db().run(QStringLiteral("DELETE FROM HY_Photo WHERE CardCode = 'B1'"));
        const QString cleared = snapshot();
        // With the orphan gone the moves succeed, so the failure now comes from the "04" log row
        // instead of from the history.
        failInserts(db(), QStringLiteral("HY_CardWeiHu"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, ops::replace(db(), r));
        QCOMPARE(snapshot(), cleared);
        // The procedure is called directly for a card that does not exist: it must raise an error
        // and not pass silently over an update that matches no row.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError,
                                 db::proc::pro_MemberBk(db(), QStringLiteral("NONE"), QStringLiteral("NEW"), QString()));
    }

    // 100 from 300 to 5: the two rows chain before + added = after, the totals follow, the
    // sum of the two balances is unchanged; refusals write nothing.
    void transferMovesMoney()
    {
        addCard("A1", "1", "1", "300");
        addCard("A2", "2", "1", "5");
        // The amounts must balance: 300 + 5 = 305 before, 200 + 105 = 305 after. The receiver is
        // of another kind than the sender, which a transfer allows.
        const ops::Transferred done = ops::transfer(db(), transfer("A1", "A2", "100"));
        const QVariantMap from = row(QStringLiteral("HY_Cardio"), QStringLiteral("vouCode"), done.fromNumber);
        const QVariantMap to = row(QStringLiteral("HY_Cardio"), QStringLiteral("vouCode"), done.toNumber);
        // The sender's row takes the lower number of the pair.
        QVERIFY(done.fromNumber < done.toNumber);
        QCOMPARE(text(from, "bill_no"), QStringLiteral("ZZ"));
        QCOMPARE(money(from, "lCardYuE"), m("300"));
        QCOMPARE(money(from, "AddMoney"), m("-100"));
        QCOMPARE(money(from, "CardYuE"), m("200"));
        QCOMPARE(money(to, "lCardYuE"), m("5"));
        QCOMPARE(money(to, "AddMoney"), m("100"));
        QCOMPARE(money(to, "CardYuE"), m("105"));
        QCOMPARE(money(to, "ZsMoney"), m("0"));
        // Each row names the other card, so either journal can be read without looking up its
        // counterpart.
        QCOMPARE(text(from, "Memo"), s("转账[100]至[A2 名A2]"));
        QCOMPARE(text(to, "Memo"), s("接收转账[100]从[A1 名A1]"));
        QCOMPARE(db::value::dateText(from.value(QStringLiteral("voudate"))), QStringLiteral("2024-06-15"));
        QCOMPARE(text(from, "BanCiCode"), QStringLiteral("01"));
        // addCard starts CZMoneyTotal equal to the balance, so the transfer must leave 300 - 100 =
        // 200 and 5 + 100 = 105 here as well.
        QCOMPARE(money(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1")), "CZMoneyTotal"), m("200"));
        QCOMPARE(money(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A2")), "CZMoneyTotal"), m("105"));
        QCOMPARE(ops::transferReceiptSql().isEmpty(), false);
        // The receipt is looked up by the number of the sender's row, so the member printed is the
        // sender, 名A1.
        QSqlQuery receipt = db().run(ops::transferReceiptSql(), {done.fromNumber});
        QVERIFY(receipt.next());
        QCOMPARE(db::value::text(receipt.record().value(QStringLiteral("MemberName"))), s("名A1"));
    }

    void transferRefusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "A1" << "A2" << "0" << s("请输入转账金额!");
        QTest::newRow("negative") << "A1" << "A2" << "-1" << s("请输入转账金额!");
        // One hundredth above the balance of 300, the smallest amount that must be refused.
        QTest::newRow("above balance") << "A1" << "A2" << "300.01" << s("会员卡号[A1]余额不足,不能转账!");
        QTest::newRow("same card") << "A1" << "A1" << "1" << s("接收转账会员卡号[A1]与转账会员卡号[A1]相同,请查证!");
        QTest::newRow("frozen source") << "F1" << "A2" << "1" << s("会员卡号[F1]已冻结,暂不能使用!");
        QTest::newRow("lost receiver") << "A1" << "L1" << "1" << s("会员卡号[L1]已挂失,暂不能使用!");
        QTest::newRow("expired receiver") << "A1" << "E1" << "1" << s("会员卡号[E1]已过有效期[2024-06-14],暂不能使用!");
        QTest::newRow("no card") << "A1" << "ZZZ" << "1" << s("无效的会员卡号,请重新输入!");
    }
    void transferRefusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        addCard("A1", "1", "1", "300");
        addCard("A2", "1", "1", "5", nullptr);  // no end date: valid
        // F1, L1 and E1 each hold 300, so that a refusal can only come from the state or the end
        // date, not from a balance that is too small.
        addCard("F1", "1", "2", "300");
        addCard("L1", "1", "3", "300");
        addCard("E1", "1", "1", "300", "2024-06-14");
        addCard("T1", "1", "1", "300", "2024-06-15");  // ends today: valid
        // The end date counts as a valid day: T1 ends on kToday and passes, while E1, which ended
        // one day earlier, is refused in the data rows.
        QVERIFY(policyRefusal(CardLookupPolicy::transfer(), QStringLiteral("1"), QDate(2024, 6, 15), QStringLiteral("T1"), kToday).isEmpty());
        const QString before = snapshot();
        ops::Transfer r = transfer("", "", "1");
        r.fromCardCode = from;
        r.toCardCode = to;
        r.amount = *Money::parse(amount);
        try {
            ops::transfer(db(), r);
            QFAIL("accepted");
        } catch (const ops::Refused &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(snapshot(), before);
    }

    // A failure at each write of a transfer or a refund leaves cards and journals unchanged.
    void failuresRollBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("isTransfer");
        // Each row names the table whose inserts are made to fail. The tables are written at
        // different points of the operation, so together they show that earlier writes are undone
        // too.
        QTest::newRow("transfer journal") << "HY_Cardio" << true;
        QTest::newRow("refund journal") << "HY_Cardio" << false;
        QTest::newRow("refund log") << "HY_CardWeiHu" << false;
        QTest::newRow("refund operation log") << "SYS_LOG" << false;
    }
    void failuresRollBack()
    {
        QFETCH(QString, table);
        QFETCH(bool, isTransfer);
        addCard("A1", "1", "1", "300");
        addCard("A2", "1", "1", "5");
        // The photo gives the deleting refund something to remove; its row is part of the
        // snapshot, so a deletion that was not rolled back would show.
        db().run(QStringLiteral("INSERT INTO HY_Photo (CardCode) VALUES ('A1')"));
        const QString before = snapshot();
        // The failure is set up after the cards and the snapshot, since what the test inserts
        // itself must still go through.
        failInserts(db(), table);
        if (isTransfer)
            QVERIFY_THROWS_EXCEPTION(db::DbError, ops::transfer(db(), transfer("A1", "A2", "10")));
        else
            QVERIFY_THROWS_EXCEPTION(db::DbError, ops::refund(db(), refund("A1", "300", "2")));
        QCOMPARE(snapshot(), before);
    }

    // Balance 100 and fee 50: the bound is the stored balance plus fee; the "TK" row zeroes
    // the balance (before + added = after), the "06" row holds the amount and the gain.
    void refundBounds_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // The bound is the balance of 100 plus the fee of 50. Exactly 150 is accepted, 150.01 is
        // not.
        QTest::newRow("all") << "150" << QString();
        QTest::newRow("part") << "120" << QString();
        QTest::newRow("above") << "150.01" << s("会员卡号[A1]退卡金额[150.01]不能大于[卡余额+卡会费]!");
        QTest::newRow("below zero") << "-1" << s("会员卡号[A1]退卡金额[-1]不能小于0]!");
    }
    void refundBounds()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        addCard("A1", "1", "1", "100", "2099-12-31", "50");
        const QString before = snapshot();
        ops::Refund r = refund("A1", "0");
        // Value and shown text are replaced together, because the messages in the data rows quote
        // the amount as typed.
        r.amount = *Money::parse(amount);
        r.amountShown = amount;
        if (!message.isEmpty()) {
            try {
                ops::refund(db(), r);
                QFAIL("accepted");
            } catch (const ops::Refused &e) {
                QCOMPARE(e.message(), message);
            }
            QCOMPARE(snapshot(), before);
            return;
        }
        const ops::Refunded done = ops::refund(db(), r);
        const QVariantMap tk = row(QStringLiteral("HY_Cardio"), QStringLiteral("vouCode"), done.journalNumber);
        QCOMPARE(money(tk, "lCardYuE"), m("100"));
        // The journal takes off the whole balance, whatever is paid out: with an amount of 120 the
        // row still reads 100 - 100 = 0 for the money and -50 for the fee. The difference appears
        // only in the log row.
        QCOMPARE(money(tk, "AddMoney"), m("-100"));
        QCOMPARE(money(tk, "ZsMoney"), m("0"));
        QCOMPARE(money(tk, "CardYuE"), m("0"));
        QCOMPARE(money(tk, "lShipFree"), m("50"));
        QCOMPARE(money(tk, "AddShipFree"), m("-50"));
        // The points are checked as a chain and not as fixed figures: before + added must give
        // after.
        QCOMPARE(money(tk, "lCardJiFen") + money(tk, "AddJiFen"), money(tk, "CardJiFen"));
        // The journal row points to the log row, so the receipt, asked for by journal number, can
        // show the amounts that only the log holds.
        QCOMPARE(text(tk, "lvouCode"), done.logNumber);
        QCOMPARE(text(tk, "Memo"), s("退卡"));
        const QVariantMap log = row(QStringLiteral("HY_CardWeiHu"), QStringLiteral("vouCode"), done.logNumber);
        QCOMPARE(text(log, "bill_no"), QStringLiteral("06"));
        QCOMPARE(money(log, "CardYuE"), m("100"));
        QCOMPARE(money(log, "CardShipFree"), m("50"));
        QCOMPARE(money(log, "TkMoney"), *Money::parse(amount));
        // What the club keeps is balance plus fee less the amount paid: 150 - 150 = 0 for "all",
        // 150 - 120 = 30 for "part".
        QCOMPARE(money(log, "SyMoney"), m("150") - *Money::parse(amount));
        QCOMPARE(text(log, "Memo"), s("充值卡->卡类型[金卡]->姓名[名A1]"));
        QSqlQuery receipt = db().run(ops::refundReceiptSql(), {done.journalNumber});
        QVERIFY(receipt.next());
        QCOMPARE(db::value::money(receipt.record().value(QStringLiteral("TkMoney"))), *Money::parse(amount));
        QCOMPARE(db::value::money(receipt.record().value(QStringLiteral("SyMoney"))), m("150") - *Money::parse(amount));
        QCOMPARE(db::value::text(receipt.record().value(QStringLiteral("vouCode"))), done.journalNumber);
    }

    // The modes: "0" ends the card refunded, "1" leaves it usable with nothing on it, "2"
    // deletes the member but keeps both refund rows; another mode is refused.
    void refundModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("0") << "0";
        QTest::newRow("1") << "1";
        QTest::newRow("2") << "2";
        QTest::newRow("unknown") << "7";
    }
    void refundModes()
    {
        QFETCH(QString, mode);
        // A count card with balance 100, fee 50 and 8 counts has something in each group, so the
        // test can see that every one of them is emptied.
        addCard("A1", "2", "1", "100", "2099-12-31", "50", "8");
        db().run(QStringLiteral("INSERT INTO HY_Photo (CardCode) VALUES ('A1')"));
        ops::Refund r = refund("A1", "100");
        r.mode = mode;
        // An unknown mode must be refused before anything is written; treating it as one of the
        // three would end or empty a card nobody meant.
        if (mode == u"7") {
            const QString before = snapshot();
            QVERIFY_THROWS_EXCEPTION(ops::Refused, ops::refund(db(), r));
            QCOMPARE(snapshot(), before);
            return;
        }
        const ops::Refunded done = ops::refund(db(), r);
        const QVariantMap tk = row(QStringLiteral("HY_Cardio"), QStringLiteral("vouCode"), done.journalNumber);
        QCOMPARE(money(tk, "lCardTime"), m("8"));
        QCOMPARE(money(tk, "AddTime"), m("-8"));
        QCOMPARE(money(tk, "CardTime"), m("0"));
        // Both refund rows are looked for before the modes part, because they must exist even
        // where the member row is deleted.
        QVERIFY(!row(QStringLiteral("HY_CardWeiHu"), QStringLiteral("vouCode"), done.logNumber).isEmpty());
        const QVariantMap card = row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1"));
        if (mode == u"2") {
            QVERIFY(card.isEmpty());
            // Deleting the member takes the photo along and leaves one log entry, found by its
            // memo and operation code.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo")), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE Memo = ? AND DO_TH = '5'"), {s("删除会员相关资料")}), 1);
            return;
        }
        // State 5 is the refunded state that the lookups refuse. Mode "1" ends in state 1, as the
        // card was before.
        QCOMPARE(text(card, "CardStatus"), mode == u"0" ? QStringLiteral("5") : QStringLiteral("1"));
        for (const char *column : {"CardYuE", "CardJiFen", "CardTime", "CardShipFree"})
            QCOMPARE(money(card, column), Money());
        // A card ended by mode "0" cannot be refunded a second time, while one left in use by mode
        // "1" can.
        QCOMPARE(policyRefusal(CardLookupPolicy::refund(), text(card, "CardStatus"), {}, QStringLiteral("A1"), kToday).isEmpty(), mode == u"1");
    }

    // A card that still holds a bill, a locker, coaching hours or a booking is neither refunded
    // out of use nor deleted: the refusal names what it holds and nothing is written. A refund
    // that leaves the card in use ("1") leaves what it holds in force.
    void whatACardHoldsKeepsIt_data()
    {
        QTest::addColumn<QString>("holding");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("named");
        // The texts stop where a number handed out at run time begins. The locker code and the 10
        // hours are fixed by hold() and are given in full.
        const std::pair<const char *, const char *> holdings[] = {
            {"bill", "未结账单[KD"}, {"locker", "租用中的储物柜[L1]"}, {"hours", "未用的私教课时[10]"}, {"booking", "课程预约[KC"}};
        for (const auto &[holding, named] : holdings)
            for (const char *operation : {"refund 0", "refund 2", "delete", "refund 1"})
                QTest::addRow("%s, %s", holding, operation) << s(holding) << s(operation) << s(named);
    }
    void whatACardHoldsKeepsIt()
    {
        QFETCH(QString, holding);
        QFETCH(QString, operation);
        QFETCH(QString, named);
        // The 1000 pays for the coaching hours; the other holdings do not need it, but every row
        // uses the same card.
        addCard("A1", "1", "1", "1000");
        hold({holding});
        // Money and points are cleared so that the holding is what remains for the delete to
        // object to. It has to come after hold(), which spends from the balance.
        if (operation == u"delete")
            db().run(QStringLiteral("UPDATE HY_Member SET CardYuE = 0, CardJiFen = 0 WHERE CardCode = 'A1'"));
        const QString before = snapshot();
        const QString refusal = endCard(operation);
        // Asked after the operation, so for "refund 1" it shows that the holding survived a refund
        // that went through.
        QVERIFY(!ops::holdingsRefusal(db(), QStringLiteral("A1"), s("退卡")).isEmpty()); // still held
        if (operation == u"refund 1") {
            QCOMPARE(refusal, QString());
            return;
        }
        QVERIFY2(refusal.startsWith(s("会员卡号[A1]还有") + named), qPrintable(refusal));
        // The ending names the operation refused, while the list of holdings before it is the same
        // for refund and delete.
        QVERIFY(refusal.endsWith(operation == u"delete" ? s(",不能删除,请先处理!") : s(",不能退卡,请先处理!")));
        QCOMPARE(snapshot(), before);
    }

    // Everything at once is named in one refusal; once each has ended through its own writer
    // (bill cancelled, hire stopped, unused hours paid back, booking cancelled) the card is
    // refunded and deleted, and the member it introduced no longer names it.
    void aCardEndsOnceWhatItHoldsHasEnded()
    {
        addCard("A1", "1", "1", "1000");
        addCard("B1", "1", "1", "0");
        // B1 names A1 as the card that introduced it. After the deletion this reference must be
        // gone, and B1 itself must remain.
        db().run(QStringLiteral("UPDATE HY_Member SET JSRCardNumber = 'A1' WHERE CardCode = 'B1'"));
        const Held h = hold({QStringLiteral("bill"), QStringLiteral("locker"), QStringLiteral("hours"), QStringLiteral("booking")});
        // The order is fixed: bill, locker, hours, booking, joined by "、" within one sentence.
        QCOMPARE(endCard(QStringLiteral("refund 2")),
                 s("会员卡号[A1]还有未结账单[") + h.bill + s("]、租用中的储物柜[L1]、未用的私教课时[10]、课程预约[") + h.booking
                     + s("],不能退卡,请先处理!"));
        const QDateTime now = db().serverNow();
        // An empty return means that the bill was cancelled; any text would be the refusal.
        QCOMPARE(db::wristbandboard::cancelBill(db(), {h.bill, QStringLiteral("W1"), QString(), QStringLiteral("admin"), now},
                                                [](const QString &) {}),
                 QString());
        QVERIFY(db::lockerboard::stopHire(db(), QStringLiteral("L1"), h.hire, QStringLiteral("admin"), now)
                == db::lockerboard::StopResult::Stopped);
        // The price paid and the balance are read first, since deletePurchase changes the card and
        // ends the purchase.
        const Money paid = money(row(QStringLiteral("SY_PrivateTeach"), QStringLiteral("vouCode"), h.purchase), "MoneyTotal");
        const Money balance = money(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1")), "CardYuE");
        db::services::coaching::deletePurchase(db(), h.purchase, QStringLiteral("admin"), QStringLiteral("01"));
        // The money comes back to the card in full. The 2 hours given with the purchase add
        // nothing, because the comparison is with the purchase's stored total.
        QCOMPARE(money(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1")), "CardYuE"), balance + paid);
        QVERIFY(db::courses::cancelBooking(db(), h.booking, QStringLiteral("admin")) == db::courses::CancelOutcome::Cancelled);
        QCOMPARE(ops::holdingsRefusal(db(), QStringLiteral("A1"), s("退卡")), QString());
        // The same call that was refused above now goes through, so it was the holdings alone that
        // stood in its way.
        QCOMPARE(endCard(QStringLiteral("refund 2")), QString());
        QVERIFY(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1")).isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE JSRCardNumber = 'A1'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardCode = 'B1'")), 1);
    }

    // A time-period card's refund ends its validity the day before the business day.
    void refundEndsPeriod()
    {
        // A period card has no wallet money here; the whole refund of 80 comes from the fee, which
        // the bound includes.
        addCard("A1", "3", "1", "0", "2024-12-31", "80");
        const ops::Refunded done = ops::refund(db(), refund("A1", "80"));
        const QVariantMap tk = row(QStringLiteral("HY_Cardio"), QStringLiteral("vouCode"), done.journalNumber);
        QCOMPARE(money(tk, "AddShipFree"), m("-80"));
        QCOMPARE(db::value::dateText(tk.value(QStringLiteral("lcardenddate"))), QStringLiteral("2024-12-31"));
        // kToday is 2024-06-15, so the new end is 2024-06-14. Ending on kToday itself would leave
        // the card valid for the rest of the day.
        QCOMPARE(db::value::dateText(tk.value(QStringLiteral("cardenddate"))), QStringLiteral("2024-06-14"));
        QCOMPARE(db::value::dateText(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1"))
                                         .value(QStringLiteral("cardenddate"))),
                 QStringLiteral("2024-06-14"));
        // A stored-value card without fee or counts leaves those groups at their defaults.
        addCard("A2", "1", "1", "10");
        const QVariantMap plain = row(QStringLiteral("HY_Cardio"), QStringLiteral("vouCode"),
                                      ops::refund(db(), refund("A2", "10")).journalNumber);
        // The column may be null or 0, depending on its default; either one says that the refund
        // did not touch this group.
        QVERIFY(plain.value(QStringLiteral("addshipfree")).isNull() || money(plain, "AddShipFree").isZero());
        QVERIFY(plain.value(QStringLiteral("addtime")).isNull() || money(plain, "AddTime").isZero());
    }

    // The default transfer and refund receipts print the rows' own fields.
    void receiptTemplates()
    {
        // The stored report is read as UTF-8 text and searched for its field placeholders. A
        // missing report gives an empty text and fails the same checks.
        const auto file = [this](const char *menu) {
            return QString::fromUtf8(db().scalar(QStringLiteral("SELECT RptFile FROM Sys_Report WHERE MN_ID = ? AND RptCode = '01'"),
                                                 {s(menu)}).toByteArray());
        };
        QVERIFY(file("900140").contains(s("[会员转账.转账金额|0.00]")));
        QVERIFY(file("900150").contains(s("[会员退卡.退卡金额|0.00]")));
        QVERIFY(file("900150").contains(s("[会员退卡.退卡单号]")));
    }

    // Two desks: opposite transfers between the same two cards complete without deadlock and
    // keep the sum; two refunds of one card: one succeeds, the other is refused.
    void twoDesks()
    {
        addCard("A1", "1", "1", "1000");
        addCard("A2", "1", "1", "1000");
        // Desk 0 sends 1 from A1 to A2 and desk 1 sends 2 the other way, 30 times each. A1 ends at
        // 1000 - 30 + 60 = 1030 and A2 at 1000 + 30 - 60 = 970. Neither card can run short, so no
        // refusal may occur.
        QStringList errors = t->runDesks(2, [](const db::Database &conn, int desk) {
            for (int i = 0; i < 30; ++i)
                ops::transfer(conn, ops::Transfer{desk ? QStringLiteral("A2") : QStringLiteral("A1"),
                                                  desk ? QStringLiteral("A1") : QStringLiteral("A2"), Money::fromWhole(desk + 1),
                                                  kToday, QString(), QStringLiteral("admin")});
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(money(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1")), "CardYuE"), m("1030"));
        QCOMPARE(money(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A2")), "CardYuE"), m("970"));
        // The rows of each card chain in number order.
        for (const char *card : {"A1", "A2"}) {
            QSqlQuery q = db().run(QStringLiteral("SELECT lCardYuE, CardYuE FROM HY_Cardio WHERE CardCode = ? ORDER BY vouCode"), {s(card)});
            Money last = m("1000");
            while (q.next()) {
                // Each row must start where the card's previous one ended. Two transfers that had
                // read the same balance would both show the same starting figure and fail here.
                QCOMPARE(db::value::money(q.value(0)), last);
                last = db::value::money(q.value(1));
            }
        }

        // Atomic, because both desks may add to it at the same time.
        QAtomicInt refused;
        errors = t->runDesks(2, [&refused](const db::Database &conn, int) {
            try {
                // A1 holds 1030, so 1000 lies within the bound for whichever desk comes first.
                // Mode "0" then ends the card, and the other desk finds it refunded.
                ops::refund(conn, ops::Refund{QStringLiteral("A1"), Money::fromWhole(1000), QStringLiteral("1000"),
                                              QStringLiteral("0"), kToday, QString(), QStringLiteral("admin")});
            } catch (const ops::Refused &) {
                refused.fetchAndAddRelaxed(1);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(refused.loadRelaxed(), 1);
        // The refused desk must have left neither a journal row nor a log row, so there is one of
        // each and not two.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE bill_no = 'TK'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_CardWeiHu WHERE bill_no = '06'")), 1);
    }

    // A refund (mode "1") while another desk tops the card up: the refund empties the balance
    // stored at its moment, never more, and every row of the card chains.
    void refundWhileToppedUp()
    {
        addCard("A1", "1", "1", "100");
        const QStringList errors = t->runDesks(2, [](const db::Database &conn, int desk) {
            if (desk == 1) {
                // The amount of 100 is covered at every moment, as the card starts with 100 and
                // the top-ups only add. If 15 of them come first, the refund takes off 115 and the
                // other 25 leave the card at 25. Mode "1" keeps it in use for them.
                ops::refund(conn, ops::Refund{QStringLiteral("A1"), Money::fromWhole(100), QStringLiteral("100"),
                                              QStringLiteral("1"), kToday, QString(), QStringLiteral("admin")});
                return;
            }
            for (int i = 0; i < 40; ++i) {
                // Each top-up commits on its own, so the refund can fall between any two of them
                // instead of waiting for all 40.
                db::Transaction tx(conn);
                db::cards::Movement top;
                top.kind = QStringLiteral("CZ");
                top.cardCode = QStringLiteral("A1");
                top.money = Money::fromWhole(1);
                db::cards::post(conn, top, QStringLiteral("admin"));
                tx.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QSqlQuery q = db().run(QStringLiteral("SELECT bill_no, lCardYuE, AddMoney, CardYuE FROM HY_Cardio ORDER BY vouCode"));
        Money last = m("100");
        Money toppedUpAfter;
        bool refunded = false;
        while (q.next()) {
            QCOMPARE(db::value::money(q.value(1)), last);
            // This holds within each row, whatever came before it: a refund that had worked from
            // an outdated balance would not reach 0 and also add up.
            QCOMPARE(db::value::money(q.value(1)) + db::value::money(q.value(2)), db::value::money(q.value(3)));
            last = db::value::money(q.value(3));
            if (db::value::trimmed(q.value(0)) == u"TK") {
                refunded = true;
                QCOMPARE(last, Money());
            } else if (refunded) {
                toppedUpAfter += db::value::money(q.value(2));
            }
        }
        QVERIFY(refunded);
        QCOMPARE(money(row(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), QStringLiteral("A1")), "CardYuE"), toppedUpAfter);
    }
};

ZUR_TEST_GUILESS_MAIN(tst_cardoperations)
#include "tst_cardoperations.moc"
