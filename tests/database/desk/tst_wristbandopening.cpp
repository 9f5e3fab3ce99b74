/*
 * Exercises the opening of one or several wristbands against a real database that is rebuilt for
 * each test and each data row. The tests call openBands() and then read the bill, wristband,
 * locker and hire tables back, both after a success and after a refusal that must leave no rows
 * behind. The last test checks the daily entry limit by itself, with bills inserted by hand.
 * init() must have run before the row() and status() helpers are used, since both read through the
 * fixture it creates.
 */
#include "database/desk/WristbandOpening.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace {

// A fresh club database and the statements the tests set it up and read it with.
struct Club {
    std::unique_ptr<testsupport::TestDatabase> database = testsupport::TestDatabase::create();
    const db::Database &db() const { return database->db(); }
    void exec(const QString &sql, const db::Params &params = {}) { db().run(sql, params); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(db().scalar(sql, params)); }
};

} // namespace

// The wristband opening's writes: bills, group, wristbands, lockers and their zero rentals.
class tst_wristbandopening : public QObject {
    Q_OBJECT
    std::unique_ptr<Club> f;
    const db::spkd::Desk desk{QStringLiteral("desk1"), QStringLiteral("01"), QStringLiteral("admin"), QDate::currentDate()};
    const db::spkd::Card card{QStringLiteral("M1"), QStringLiteral("CHIP1"), QStringLiteral("3"), QStringLiteral("T3")};
    const QDateTime now = QDateTime::currentDateTime();

    // Joins five bill columns with bars so that one comparison covers them: group, main flag,
    // card, the other bands and locker. Nulls become empty text, because a single null would turn
    // the whole concatenation into null.
    QString row(const QString &band)
    {
        return f->text(QStringLiteral("SELECT COALESCE(MergevouCode, '') || '|' || COALESCE(isMainVouCode, '') || '|' || COALESCE(CardCode, '') "
                                      "|| '|' || COALESCE(SubShouPaiCode, '') || '|' || COALESCE(ChuWuGuiCode, '') FROM SY_OpenOrder WHERE ShouPaiCode = ?"),
                       {band});
    }
    // The table name is filled in twice, as the table's suffix and as its key column: ShouPai
    // reads Bas_ShouPai by ShouPaiCode.
    QString status(const QString &table, const QString &code)
    {
        return f->text(QStringLiteral("SELECT Status FROM Bas_%1 WHERE %1Code = ?").arg(table), {code});
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        f = std::make_unique<Club>();
        // The tests count bills over the whole table, so it has to start out empty.
        f->exec(QStringLiteral("DELETE FROM SY_OpenOrder"));
        f->exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName) VALUES ('01', '男宾')"));
        f->exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiName) VALUES ('01', 'A', 'A'), ('01', 'B', 'B'), ('01', 'C', 'C')"));
        f->exec(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName) VALUES ('01', '柜')"));
        f->exec(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName) VALUES ('01', 'L1', '一号'), ('01', 'L2', '二号')"));
    }
    void cleanup() { f.reset(); }

    void oneWristbandAlone()
    {
        const db::spkd::Opening o = db::spkd::openBands(f->db(), desk, {{QStringLiteral("A"), QString()}}, QStringLiteral("A"), std::nullopt, QString(), now);
        QVERIFY(o.ok());
        QCOMPARE(o.bills.size(), 1);
        QVERIFY(o.group.isEmpty());
        // Empty group, not a main bill, then no card, no other bands and no locker. A band opened
        // alone gets no group and is not flagged as main.
        QCOMPARE(row(QStringLiteral("A")), QStringLiteral("|n|||"));
        QCOMPARE(status(QStringLiteral("ShouPai"), QStringLiteral("A")), QStringLiteral("ZY"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_ChuWu")), 0);
    }

    void threeWithTheSecondAsMain()
    {
        const QList<db::spkd::Band> bands{{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QStringLiteral("L1")}, {QStringLiteral("C"), QString()}};
        const db::spkd::Opening o = db::spkd::openBands(f->db(), desk, bands, QStringLiteral("B"), card, QStringLiteral("生日"), now);
        QVERIFY2(o.ok(), qPrintable(o.message));
        QVERIFY(o.group.startsWith(u"BD"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE MergevouCode = ?"), {o.group}), 3);
        QCOMPARE(row(QStringLiteral("A")), o.group + QStringLiteral("|n|||"));
        // The main bill alone carries the card, and it lists the other bands in the order they
        // were passed: A;C, without B itself.
        QCOMPARE(row(QStringLiteral("B")), o.group + QStringLiteral("|y|M1|A;C|L1"));
        QCOMPARE(row(QStringLiteral("C")), o.group + QStringLiteral("|n|||"));
        // The zero rental of B's locker; the locker carries B's bill, so leaving frees it.
        const QString billB = f->text(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE ShouPaiCode = 'B'"));
        // There is no WHERE clause because one hire is expected: only B was given a locker.
        QCOMPARE(f->text(QStringLiteral("SELECT HireType || '|' || opvouCode FROM SY_ChuWu")), QStringLiteral("LZ|") + billB);
        QCOMPARE(f->text(QStringLiteral("SELECT Status || '|' || vouCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'L1'")), QStringLiteral("LZ|") + billB);
        // The memo is read from C, which is not the main bill, to show that it reaches the other
        // bills of the group too.
        QCOMPARE(f->text(QStringLiteral("SELECT Memo FROM SY_OpenOrder WHERE ShouPaiCode = 'C'")), QStringLiteral("生日"));
    }

    void aTakenResourceRollsEverythingBack_data()
    {
        QTest::addColumn<QString>("taken");     // the wristband another desk took between choice and save
        QTest::addColumn<QString>("lockerC");   // C's locker
        QTest::addColumn<QString>("message");
        QTest::newRow("wristband taken") << "C" << "" << "手牌号[C]已使用,请查证!";
        // No other desk is needed here: A already asks for L1 in the same call, so C's request for
        // it is the conflict.
        QTest::newRow("locker chosen twice") << "" << "L1" << "储物柜[L1]已占用,请查证!";
    }
    void aTakenResourceRollsEverythingBack()
    {
        QFETCH(QString, taken);
        QFETCH(QString, lockerC);
        QFETCH(QString, message);
        if (!taken.isEmpty()) {
            // The other workstation, on its own connection.
            const db::Database other = f->database->connect(QStringLiteral("desk2"));
            // One changed row proves that the conflict really was set up before the opening runs.
            QCOMPARE(other.execute(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'ZY' WHERE ShouPaiCode = ?"), {taken}), 1);
        }
        const QList<db::spkd::Band> bands{{QStringLiteral("A"), QStringLiteral("L1")}, {QStringLiteral("B"), QString()}, {QStringLiteral("C"), lockerC}};
        const db::spkd::Opening o = db::spkd::openBands(f->db(), desk, bands, QStringLiteral("A"), card, QString(), now);
        QCOMPARE(o.message, message);
        QVERIFY(o.bills.isEmpty());
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder")), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_ChuWu")), 0);
        // A and L1 are requested ahead of the conflicting C, and no other desk touched them, so
        // both must read as free again.
        QCOMPARE(status(QStringLiteral("ShouPai"), QStringLiteral("A")), QStringLiteral("KX"));
        QCOMPARE(status(QStringLiteral("ChuWuGui"), QStringLiteral("L1")), QStringLiteral("KX"));
    }

    void theDailyLimitOfAPeriodCard_data()
    {
        QTest::addColumn<QString>("memberType");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("refused");
        QTest::newRow("period card at its limit") << "3" << "2" << true;
        QTest::newRow("period card below") << "3" << "3" << false;
        QTest::newRow("count card") << "2" << "2" << false;
        QTest::newRow("no limit set") << "3" << "" << false;
        QTest::newRow("not a number") << "3" << "x" << false;
    }
    // K1 and K2 count and the cancelled K3 does not, which makes two entries. A limit of 2 is
    // therefore reached and refuses, while 3 still lets the card in. Other member types, and an
    // empty or non-numeric limit, give an empty refusal.
    void theDailyLimitOfAPeriodCard()
    {
        QFETCH(QString, memberType);
        QFETCH(QString, limit);
        QFETCH(bool, refused);
        // Two bills of the day, one settled, and a cancelled one that does not count.
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, CardCode, isCancel, isCheckOut) VALUES "
                               "('K1', ?, 'M1', 'n', 'y'), ('K2', ?, 'M1', 'n', 'n'), ('K3', ?, 'M1', 'y', 'n')"),
                {desk.businessDay, desk.businessDay, desk.businessDay});
        db::spkd::Card c = card;
        c.memberType = memberType;
        const QString refusal = db::spkd::dailyLimitRefusal(f->db(), c, QStringLiteral("M1"), limit, desk.businessDay);
        QCOMPARE(refusal, refused ? QStringLiteral("会员卡号[M1]入场次数[2]已达到营业日内的限制次数[2],不允许再次入场!") : QString());
    }
};

ZUR_TEST_MAIN(tst_wristbandopening)
#include "tst_wristbandopening.moc"
