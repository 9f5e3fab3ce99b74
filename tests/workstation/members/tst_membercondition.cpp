/*
 * Runs the member list query that buildCondition and memberListSql make from a card kind, a status
 * and per-column values, and compares the card codes that come back. One database is filled in
 * initTestCase and shared by the test functions, which read it and change nothing. A row of
 * terms_data names a column and a value, terms() hands them to cards(), and cards() builds, runs
 * and reads the query. The expected lists are exact, so a card added to the fixture can change the
 * result of many rows.
 */
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "workstation/members/MemberCondition.h"

// Lets a ConditionValue travel inside the QVariant column of the data table, since terms() fetches
// it back with value<ConditionValue>().
Q_DECLARE_METATYPE(workstation::members::ConditionValue)

using namespace testsupport;
using namespace workstation::members;

// The registers' condition builder over a small fixture of cards: each kind of term, the
// bounds of ranges, birthdays across the year end, literal prefixes.
class tst_membercondition : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    // The values handed to buildCondition run parallel to the fields, index by index. A column
    // missing from the set keeps a default ConditionValue, which adds no term: the empty panel
    // returns all five cards of kind 1.
    QStringList cards(const QString &status, const QList<std::pair<QString, ConditionValue>> &set, const QString &kind = QStringLiteral("1"))
    {
        const QList<ConditionField> &fields = registerConditionFields();
        QList<ConditionValue> values(fields.size());
        for (const auto &[column, value] : set) {
            int i = 0;
            while (i < fields.size() && fields[i].column != column)
                ++i;
            // Ends the run on a misspelt column. Without it, i would equal fields.size() and the
            // assignment below would index past the end of values.
            if (i == fields.size())
                qFatal("no condition field %s", qPrintable(column));
            values[i] = value;
        }
        const Condition c = buildCondition(t->db().dialect(), kind, status, fields, values);
        QSqlQuery q = t->db().run(memberListSql({QStringLiteral("CardCode")}, c), c.params);
        QStringList out;
        while (q.next())
            out << db::value::trimmed(q.value(0));
        return out;
    }
    static ConditionValue text(const QString &t)
    {
        ConditionValue v;
        v.text = t;
        return v;
    }
    static ConditionValue dates(std::optional<QDate> from, std::optional<QDate> to)
    {
        ConditionValue v;
        v.from = from;
        v.to = to;
        return v;
    }
    static ConditionValue numbers(int low, int high)
    {
        ConditionValue v;
        v.low = db::Money::fromWhole(low);
        v.high = db::Money::fromWhole(high);
        return v;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        t = TestDatabase::create();
        struct Card { const char *code, *name, *status, *birthday, *created; int balance; int height; const char *sx, *xz, *edu, *politics; };
        // The values sit on both sides of the bounds tested below: balances 999, 1000, 5000 and
        // 5001, heights 159, 160, 170 and 171, and registrations one minute before midnight and at
        // midnight. Card 10010 begins with 1001, and star sign codes 10 and 12 begin with 1, so a
        // prefix match in place of an exact one would show up.
        const Card fixture[] = {
            {"1001", "张三", "1", "1990-03-05", "2024-05-01 23:59:00", 1000, 160, "4", "1", "2", "01"},
            {"10010", "张伟", "1", "1985-12-25", "2024-05-02 00:00:00", 5000, 170, "1", "10", "5", "13"},
            {"1002", "小张", "2", "2000-01-05", "2024-04-30 08:00:00", 5001, 171, "4", "12", "2", "13"},
            {"1003", "100%'x", "1", "1995-06-15", "2024-05-01 08:00:00", 999, 159, "2", "3", "3", "03"},
            {"1004", "100ab", "5", "1999-03-31", "2024-05-03 08:00:00", 0, 0, "5", "1", "1", "01"},
        };
        for (const Card &c : fixture)
            t->db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                       "Birthday, CreateDateTime, CardYuE, SG, SX, XZ, Education_ID, PoliticsStatus) "
                                       "VALUES (?, ?, '1', 'T1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        db::Params{QString::fromLatin1(c.code), QString(QStringLiteral("C") + QString::fromLatin1(c.code)),
                                   QString::fromLatin1(c.status), QString::fromUtf8(c.name), QString::fromLatin1(c.birthday),
                                   QString::fromLatin1(c.created), c.balance, c.height, QString::fromLatin1(c.sx),
                                   QString::fromLatin1(c.xz), QString::fromLatin1(c.edu), QString::fromLatin1(c.politics)});
        // A card of another kind whose name also begins with 张. It must stay out of the "name
        // prefix" row, which asks for kind 1.
        t->db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName) "
                                   "VALUES ('2001', 'C2001', '2', 'T1', '张次')"));
    }
    void cleanupTestCase() { t.reset(); }

    void terms_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("expected");
        const auto v = [](const ConditionValue &c) { return QVariant::fromValue(c); };
        const QStringList all{"1001", "10010", "1002", "1003", "1004"};
        // An empty status puts no limit on the card state, and an empty column makes terms() pass
        // no value at all.
        QTest::newRow("empty panel, every state") << "" << "" << v({}) << all;
        QTest::newRow("state in use") << "1" << "" << v({}) << QStringList{"1001", "10010", "1003"};
        // The blanks around the typed text are dropped before matching. 小张 is not found, because
        // the text has to stand at the start of the name.
        QTest::newRow("name prefix") << "" << "MemberName" << v(text(QStringLiteral(" 张 "))) << QStringList{"1001", "10010"};
        QTest::newRow("name with % and '") << "" << "MemberName" << v(text(QStringLiteral("100%'"))) << QStringList{"1003"};
        // As a LIKE wildcard the underscore would match both 100%'x and 100ab. The empty result
        // shows that it is taken literally.
        QTest::newRow("name with _") << "" << "MemberName" << v(text(QStringLiteral("100_"))) << QStringList{};
        QTest::newRow("exact card number") << "" << "CardCode" << v(text(QStringLiteral("1001"))) << QStringList{"1001"};
        QTest::newRow("balance 1000 to 5000") << "" << "CardYuE" << v(numbers(1000, 5000)) << QStringList{"1001", "10010"};
        // A bound of 0 means open, so the upper 0 lets 5001 in, and 1002 joins the two cards of
        // the row above.
        QTest::newRow("balance from 1000") << "" << "CardYuE" << v(numbers(1000, 0)) << QStringList{"1001", "10010", "1002"};
        QTest::newRow("height 160 to 170") << "" << "SG" << v(numbers(160, 170)) << QStringList{"1001", "10010"};
        QTest::newRow("height up to 170") << "" << "SG" << v(numbers(0, 170)) << QStringList{"1001", "10010", "1003", "1004"};
        // Birthdays compare by month and day. The range lies in 2024, yet it finds 1990-03-05 and
        // 1999-03-31, the last one on the upper bound itself.
        QTest::newRow("birthdays in March") << "" << "Birthday" << v(dates(QDate(2024, 3, 1), QDate(2024, 3, 31)))
                                            << QStringList{"1001", "1004"};
        // Here the start, 12-20, is later in the calendar than the end, 01-10. A match lies on or
        // after the start or on or before the end: 12-25 and 01-05 pass, 06-15 does not.
        QTest::newRow("birthdays across the year end") << "" << "Birthday" << v(dates(QDate(2024, 12, 20), QDate(2025, 1, 10)))
                                                       << QStringList{"10010", "1002"};
        // The upper day counts in full: 2024-05-01 23:59:00 is in, 2024-05-02 00:00:00 is out.
        // Comparing with the bare date would lose cards 1001 and 1003.
        QTest::newRow("registered up to a day") << "" << "CreateDateTime" << v(dates(std::nullopt, QDate(2024, 5, 1)))
                                                << QStringList{"1001", "1002", "1003"};
        QTest::newRow("registered on one day") << "" << "CreateDateTime" << v(dates(QDate(2024, 5, 1), QDate(2024, 5, 1)))
                                               << QStringList{"1001", "1003"};
        QTest::newRow("zodiac 兔") << "" << "SX" << v(text(codeOfWord(zodiacCodes(), QStringLiteral("兔")))) << QStringList{"1001", "1002"};
        // Matches code 1 as a whole, so the cards with codes 10 and 12 stay out.
        QTest::newRow("star sign 白羊座") << "" << "XZ" << v(text(codeOfWord(starSignCodes(), QStringLiteral("白羊座"))))
                                         << QStringList{"1001", "1004"};
        QTest::newRow("education 初中") << "" << "Education_ID" << v(text(codeOfWord(educationCodes(), QStringLiteral("初中"))))
                                        << QStringList{"1001", "1002"};
        QTest::newRow("politics 中共党员") << "" << "PoliticsStatus"
                                          << v(text(codeOfWord(politicsCodes(), QStringLiteral("中共党员"))))
                                          << QStringList{"1001", "1004"};
    }
    void terms()
    {
        QFETCH(QString, status);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QStringList, expected);
        QList<std::pair<QString, ConditionValue>> set;
        if (!column.isEmpty())
            set.append({column, value.value<ConditionValue>()});
        QCOMPARE(cards(status, set), expected);
    }

    void codesOfTheLists()
    {
        QCOMPARE(codeOfWord(zodiacCodes(), QStringLiteral("猪")), QStringLiteral("12"));
        QCOMPARE(codeOfWord(bloodCodes(), QStringLiteral("O型")), QStringLiteral("04"));
        QCOMPARE(codeOfWord(politicsCodes(), QStringLiteral("其他")), QStringLiteral("15"));
        // Pins both ends of the field list. Its order matters to callers, because values are
        // matched to fields by position.
        QCOMPARE(registerConditionFields().constFirst().column, QStringLiteral("CreateDateTime"));
        QCOMPARE(registerConditionFields().constLast().column, QStringLiteral("ZJXYCode"));
    }

    void otherKinds()
    {
        QCOMPARE(cards(QString(), {}, QStringLiteral("2")), QStringList{"2001"});
    }
};

ZUR_TEST_MAIN(tst_membercondition)
#include "tst_membercondition.moc"
