/*
 * Seeds a new database for each case, asks whether a chip code, face number or card type may be
 * used, then checks what recording and deleting a pre-issued card leave behind. Qt calls init()
 * before and cleanup() after each test function and each data row, so no case sees rows written by
 * another. The refusal functions return the message to show, and an empty string means the code is
 * free. The data rows name codes seeded in init(), such as M001 and P-CHIP, so a change there
 * changes the expectations further down.
 */
#include "database/Errors.h"
#include "database/members/PreIssue.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;
using namespace db::members;

// Pre-issuing a card: the one code space of member cards and pre-issued cards in stock, the
// card type test and the recorded row.
class tst_preissue : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    // Dereferences t, so it may be called only between init() and cleanup(); outside them t is
    // null.
    const db::Database &db() { return t->db(); }

private Q_SLOTS:
    // Qt runs this once, ahead of the first init() and so before the first TestDatabase::create().
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isStop) VALUES ('T1', '金卡', 'n'), "
                                "('OLD', '旧卡', 'y')"));
        // The second member carries the negative serial as his CardCode and C002 as his ChipCode,
        // so the row that looks for the serial passes only if the chip test reads card numbers
        // too.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName) VALUES "
                                "('M001', 'C001', '1', 'T1', '张三'), ('-2147483647', 'C002', '1', 'T1', '李四')"));
        recordPreIssuedCard(db(), QStringLiteral("P-CHIP"), QStringLiteral("P-FACE"), QString(), QString(), QStringLiteral("U1"));
        recordPreIssuedCard(db(), QStringLiteral("USED-CHIP"), QStringLiteral("USED-FACE"), QString(), QString(),
                            QStringLiteral("U1"));
        // Taking the card up ends its time in stock but keeps its row, and deletesOnlyInStock()
        // counts on both. If this check fails, Qt skips the test that init() was preparing.
        QVERIFY(takeUpPreIssuedCard(db(), QStringLiteral("USED-CHIP"), QStringLiteral("U1")));
    }
    void cleanup() { t.reset(); }

    void chipCodes_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("message");
        QTest::newRow("free") << "7731" << "";
        QTest::newRow("a member card's chip code") << "C001" << "此卡已发过卡,卡持有者[张三],请查证!";
        QTest::newRow("a member card's number") << "M001" << "此卡已发过卡,卡持有者[张三],请查证!";
        QTest::newRow("a contactless serial on a member card") << "-2147483647" << "此卡已发过卡,卡持有者[李四],请查证!";
        QTest::newRow("pre-issued in stock") << "P-CHIP" << "此卡已预发,请查证!";
        QTest::newRow("another pre-issued card's face") << "P-FACE" << "此卡已预发,请查证!";
        // USED-CHIP still has a row in HY_PreFaCard, so the stock test must look at the row's
        // state and not just at its chip code. No member is seeded with this code, so the member
        // message does not apply either.
        QTest::newRow("a used pre-issued card is a member's now") << "USED-CHIP" << "";
    }
    void chipCodes()
    {
        QFETCH(QString, chip);
        QFETCH(QString, message);
        QCOMPARE(preIssueChipRefusal(db(), chip), message);
    }

    void faceNumbers_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("refused");
        // A card can be pre-issued without a face number, so an empty one is no duplicate.
        QTest::newRow("empty is allowed") << "" << false;
        QTest::newRow("free") << "A001" << false;
        QTest::newRow("a member card's number") << "M001" << true;
        QTest::newRow("another card's chip code") << "C001" << true;
        QTest::newRow("a pre-issued card's chip code") << "P-CHIP" << true;
        QTest::newRow("a pre-issued card's face") << "P-FACE" << true;
    }
    void faceNumbers()
    {
        QFETCH(QString, face);
        QFETCH(bool, refused);
        // Unlike the chip test, this one gives the same message whether a member card or a card in
        // stock holds the number. The null QString() compares equal to an empty string.
        QCOMPARE(preIssueFaceRefusal(db(), face), refused ? QStringLiteral("会员卡号已存在,请重新输入!") : QString());
    }

    void cardTypes()
    {
        // An empty type passes, which lets a card be recorded with no type chosen.
        QVERIFY(preIssueCardTypeKnown(db(), QString()));
        QVERIFY(preIssueCardTypeKnown(db(), QStringLiteral("T1")));
        QVERIFY(preIssueCardTypeKnown(db(), QStringLiteral("OLD")));  // a stopped type counts
        QVERIFY(!preIssueCardTypeKnown(db(), QStringLiteral("NONE")));
    }

    // The row as recorded: empty kind and type for "不选择", state "1"; one row per chip code.
    void recordsTheCard()
    {
        // The blanks around the chip code must be gone from the stored row, because the query
        // below looks for exactly '7731'.
        recordPreIssuedCard(db(), QStringLiteral(" 7731 "), QStringLiteral("A001"), QString(), QString(), QStringLiteral("U1"));
        QSqlQuery q = db().run(QStringLiteral("SELECT CardCode, MemberType, CardTypeCode, CardStatus, CardPwd, CreateUser, "
                                              "CreateDateTime FROM HY_PreFaCard WHERE ChipCode = '7731'"));
        QVERIFY(q.next());
        QCOMPARE(db::value::text(q.value(0)), QStringLiteral("A001"));
        QCOMPARE(db::value::text(q.value(1)), QString());
        QCOMPARE(db::value::text(q.value(2)), QString());
        QCOMPARE(db::value::text(q.value(3)), QStringLiteral("1"));
        QCOMPARE(db::value::text(q.value(4)), QString());
        QCOMPARE(db::value::text(q.value(5)), QStringLiteral("U1"));
        // No time is handed to recordPreIssuedCard(), so the writer has to fill in the creation
        // time itself.
        QVERIFY(db::value::dateTime(q.value(6)).has_value());
        QCOMPARE(preIssueChipRefusal(db(), QStringLiteral("7731")), QStringLiteral("此卡已预发,请查证!"));
        // A different face number, A002, does not help: the repeated chip code alone makes the
        // write throw, even when the caller has not asked preIssueChipRefusal() first.
        QVERIFY_THROWS_EXCEPTION(db::DbError, recordPreIssuedCard(db(), QStringLiteral("7731"), QStringLiteral("A002"),
                                                                  QStringLiteral("1"), QStringLiteral("T1"), QStringLiteral("U1")));
    }

    // A card is deleted only while in stock, and only a deletion is logged: a card a register
    // took up since the list was read stays.
    void deletesOnlyInStock()
    {
        const auto logs = [this] {
            return db::value::integer(
                db().scalar(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE MA_NM = '预发卡' AND DO_TH = '5'")));
        };
        const auto stored = [this](const char *chip) {
            return db().hasRows(QStringLiteral("SELECT 1 FROM HY_PreFaCard WHERE ChipCode = ?"), {QString::fromLatin1(chip)});
        };
        // A refused deletion has three visible effects to check: the result is false, the row is
        // still there and the log count stays 0.
        QVERIFY(!deletePreIssuedCard(db(), QStringLiteral("USED-CHIP"), QStringLiteral("U1"), QStringLiteral("预发卡")));
        QVERIFY(stored("USED-CHIP"));
        QCOMPARE(logs(), 0);
        // The blanks are trimmed here as they are on recording, so " P-CHIP " finds the row stored
        // as P-CHIP.
        QVERIFY(deletePreIssuedCard(db(), QStringLiteral(" P-CHIP "), QStringLiteral("U1"), QStringLiteral("预发卡")));
        QVERIFY(!stored("P-CHIP"));
        QCOMPARE(logs(), 1);
        // The row is already gone, so deleting again returns false and the log count stays at 1.
        QVERIFY(!deletePreIssuedCard(db(), QStringLiteral("P-CHIP"), QStringLiteral("U1"), QStringLiteral("预发卡")));
        QCOMPARE(logs(), 1);
    }
};

// The moc include below has to follow the class, because Q_OBJECT stands in a .cpp file and the
// generated code needs the full definition.
ZUR_TEST_GUILESS_MAIN(tst_preissue)
#include "tst_preissue.moc"
