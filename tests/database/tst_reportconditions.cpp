// The conditions of the report lists: each filter kind over a small journal, the structured
// procedure condition, and the page table with its menu rows.
#include "database/ReportConditions.h"
#include "database/ReportPages.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace testsupport;
using db::reports::Conditions;
using db::reports::DayColumn;
using db::reports::ProcedureCondition;

// Every test builds a condition, runs it on the five rows that init() inserts, and compares the
// voucher numbers found. Qt Test calls init() and cleanup() around each data row as well, so no
// case sees changes made by another.
class tst_reportconditions : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    // The journal rows the conditions pick, by number.
    QStringList pick(const Conditions &c)
    {
        // The condition text goes between FROM and ORDER BY, and its values are bound separately
        // through params(). An empty condition adds no text and thus picks all rows. The fixed
        // order makes the result comparable with a plain list.
        QSqlQuery q = t->db().run(QStringLiteral("SELECT vouCode FROM HY_Cardio ") + c.where() + QStringLiteral("ORDER BY vouCode"),
                                  c.params());
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        // A null card becomes SQL NULL when the row is inserted, which is different from an empty
        // text: no comparison with it succeeds.
        struct Row { const char *vou, *date, *created, *card, *kind, *memo; };
        // 01 and 02 on the first day at its first and last second, 03 the next midnight;
        // 04 has no card number and a memo with a quote; 05 is a lesson-minute card.
        const Row rows[] = {
            {"01", "2026-03-01", "2026-03-01 00:00:00", "C100", "1", "a"},
            {"02", "2026-03-01", "2026-03-01 23:59:59", "C200", "2", "b"},
            {"03", "2026-03-02", "2026-03-02 00:00:00", "CX00", "3", "c"},
            {"04", "2026-02-28", "2026-02-28 12:00:00", nullptr, "2", "O'Brien"},
            {"05", "2026-03-03", "2026-03-03 08:00:00", "D1_0", "4", "d"},
        };
        for (const Row &r : rows)
            t->db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, CreateDateTime, CardCode, MemberType, Memo)"
                                       " VALUES (?, ?, ?, ?, ?, ?)"),
                        {QLatin1String(r.vou), QDate::fromString(QLatin1String(r.date), Qt::ISODate),
                         QDateTime::fromString(QLatin1String(r.created), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         r.card ? QVariant(QLatin1String(r.card)) : QVariant(), QLatin1String(r.kind), QString::fromUtf8(r.memo)});
    }
    // Drops the database after each case; pick() must not be called before the next init().
    void cleanup() { t.reset(); }

    void textKinds_data()
    {
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        const QStringList all{"01", "02", "03", "04", "05"};
        QTest::newRow("blank box") << false << "CardCode" << "" << all;
        // The text is trimmed before it is tested for emptiness, so a box with blanks only sets no
        // filter instead of looking for blanks.
        QTest::newRow("blanks only") << false << "CardCode" << "   " << all;
        QTest::newRow("exact, trimmed") << false << "CardCode" << " C200 " << QStringList{"02"};
        QTest::newRow("exact is no prefix") << false << "CardCode" << "C" << QStringList{};
        QTest::newRow("quote matched as typed") << false << "Memo" << "O'Brien" << QStringList{"04"};
        // Pasted into the SQL text, this value would make the condition true for every row. Bound
        // as a parameter it is just a memo that no row has.
        QTest::newRow("quote that breaks out") << false << "Memo" << "x' OR '1'='1" << QStringList{};
        // Row 04 is missing because NULL LIKE 'C%' is not true, and 05 because its card starts
        // with D.
        QTest::newRow("prefix; NULL fails") << true << "CardCode" << "C" << QStringList{"01", "02", "03"};
        // The underscore stands for any one character: C100, C200 and CX00 all have a 0 in third
        // place. Taken literally, C_0 would match no card.
        QTest::newRow("prefix, underscore wildcard") << true << "CardCode" << "C_0" << QStringList{"01", "02", "03"};
        // The typed percent sign stays a wildcard, so the pattern %0% finds every card with a 0
        // anywhere, D1_0 included.
        QTest::newRow("prefix, percent wildcard") << true << "CardCode" << "%0" << QStringList{"01", "02", "03", "05"};
        QTest::newRow("prefix with quote") << true << "Memo" << "O'" << QStringList{"04"};
    }
    void textKinds()
    {
        QFETCH(bool, prefix);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        Conditions c;
        // Both calls change c itself, so the returned reference can be dropped.
        prefix ? c.prefix(column, typed) : c.exact(column, typed);
        QCOMPARE(pick(c), rows);
    }

    void days_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        const QDate d1(2026, 3, 1), d2(2026, 3, 2);
        // Both column kinds must give the same lists. For the DateTime kind this means that the
        // upper day reaches through 23:59:59 and stops before the next midnight.
        for (auto [column, kind] : {std::pair{"vouDate", DayColumn::Date}, std::pair{"CreateDateTime", DayColumn::DateTime}}) {
            const QByteArray tag(column);
            // 01 at 00:00:00 and 02 at 23:59:59 belong to 1 March; 03, one second after 02, does
            // not.
            QTest::addRow("%s%s", tag.constData(), ": one day, both ends of it") << QString::fromLatin1(column) << int(kind) << d1 << d1 << QStringList{"01", "02"};
            QTest::addRow("%s%s", tag.constData(), ": two days") << QString::fromLatin1(column) << int(kind) << d1 << d2 << QStringList{"01", "02", "03"};
            // A null date leaves that side of the range open.
            QTest::addRow("%s%s", tag.constData(), ": from only") << QString::fromLatin1(column) << int(kind) << d2 << QDate() << QStringList{"03", "05"};
            QTest::addRow("%s%s", tag.constData(), ": to only") << QString::fromLatin1(column) << int(kind) << QDate() << d1 << QStringList{"01", "02", "04"};
            // The two days are not swapped: nothing is both on or after 2 March and on or before 1
            // March.
            QTest::addRow("%s%s", tag.constData(), ": reversed range") << QString::fromLatin1(column) << int(kind) << d2 << d1 << QStringList{};
        }
    }
    void days()
    {
        QFETCH(QString, column);
        QFETCH(int, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        Conditions c;
        // The invalid date of an open side must not reach the condition, so the call is left out.
        if (from.isValid())
            c.fromDay(column, from, DayColumn(kind));
        if (to.isValid())
            c.toDay(column, to, DayColumn(kind));
        QCOMPARE(pick(c), rows);
    }

    void cardKind_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("rows");
        // Item 0 adds no condition at all, which is why row 05 with kind 4 shows up here and under
        // none of the other items. Items 1 to 3 are compared with MemberType directly.
        QTest::newRow("全部, lesson-minute card too") << 0 << QStringList{"01", "02", "03", "04", "05"};
        QTest::newRow("储值卡") << 1 << QStringList{"01"};
        QTest::newRow("计次卡") << 2 << QStringList{"02", "04"};
        QTest::newRow("时段卡") << 3 << QStringList{"03"};
    }
    void cardKind()
    {
        QFETCH(int, item);
        QFETCH(QStringList, rows);
        Conditions c;
        c.memberKind(QStringLiteral("MemberType"), item);
        QCOMPARE(pick(c), rows);
    }

    void conditionsJoinWithAnd()
    {
        Conditions c;
        // The prefix alone gives 01, 02 and 03, the kind alone 02 and 04; only 02 meets both.
        c.prefix(QStringLiteral("CardCode"), QStringLiteral("C")).memberKind(QStringLiteral("MemberType"), 2);
        QCOMPARE(pick(c), QStringList{"02"});
        // andClauses() begins with " AND", so it can be appended to a statement that already has a
        // WHERE. Without conditions both forms are empty text.
        QCOMPARE(c.andClauses(), QStringLiteral(" AND CardCode LIKE ? AND MemberType = ?"));
        Conditions none;
        QCOMPARE(none.where(), QString());
        QCOMPARE(none.andClauses(), QString());
    }

    void procedureCondition()
    {
        // The constructor takes the columns that this condition may name; any other column is
        // refused with std::logic_error.
        ProcedureCondition c({QStringLiteral("CardCode"), QStringLiteral("Memo")});
        // addTyped() trims the text, and Like later adds the percent sign, so " C " ends up as C%.
        // The blank memo adds no term, which leaves one.
        c.addTyped(QStringLiteral("CardCode"), ProcedureCondition::Op::Like, QStringLiteral(" C "))
            .addTyped(QStringLiteral("Memo"), ProcedureCondition::Op::Equal, QStringLiteral("  "));
        QCOMPARE(c.terms().size(), 1);
        db::Params params;
        // sql() returns the text and puts the matching values into params. The second argument is
        // set before each column name, here the table alias of the query below.
        const QString sql = c.sql(params, QStringLiteral("c."));
        QCOMPARE(sql, QStringLiteral(" AND c.CardCode LIKE ?"));
        QCOMPARE(params, db::Params{QStringLiteral("C%")});
        QCOMPARE(t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio c WHERE 1 = 1") + sql, params).toInt(), 3);

        ProcedureCondition quoted({QStringLiteral("Memo")});
        // The column is written in lower case, while the list has "Memo": the comparison with the
        // list ignores case.
        quoted.add(QStringLiteral("memo"), ProcedureCondition::Op::Equal, QStringLiteral("O'Brien"));
        // The list still holds C% from the first condition and has to be emptied before it serves
        // another statement.
        params.clear();
        QCOMPARE(t->db().scalar(QStringLiteral("SELECT vouCode FROM HY_Cardio WHERE 1 = 1") + quoted.sql(params), params).toString(),
                 QStringLiteral("04"));
        // A column outside the procedure's list is refused, blank box or not.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, c.add(QStringLiteral("SU_ID"), ProcedureCondition::Op::Equal, QStringLiteral("x")));
        // The value is empty and would add no term, yet the call must throw: the column is checked
        // before the text.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, c.addTyped(QStringLiteral("1=1 OR CardCode"), ProcedureCondition::Op::Equal, QString()));
    }

    void everyPageHasItsMenuRow()
    {
        const auto &pages = db::reports::reportPages();
        QCOMPARE(pages.size(), 25);
        for (const auto &p : pages) {
            QSqlQuery q = t->db().run(QStringLiteral("SELECT MN_Name, FormName FROM Sys_Menu WHERE MN_ID = ?"), {p.menuId});
            // next() also moves the query onto the row, so the values below can be read only after
            // it succeeds.
            QVERIFY2(q.next(), qPrintable(p.className));
            QCOMPARE(q.value(0).toString(), p.entry);
            // The page's class name is the menu row's form name with a T in front. The form name
            // is trimmed first because blanks around it would break the match.
            QCOMPARE(u'T' + q.value(1).toString().trimmed(), p.className);
            QVERIFY(p.menuId.startsWith(QLatin1String("500")));
        }
        const auto *xmtc = db::reports::findReportPage(QStringLiteral("TRpt_XMTxTcfrm"));
        QVERIFY(xmtc);
        // The menu entry and the page caption differ for this page, so neither may be derived from
        // the other.
        QCOMPARE(xmtc->entry, QStringLiteral("项目销售提成"));
        QCOMPARE(xmtc->caption, QStringLiteral("项目推销提成"));
        QCOMPARE(xmtc->dates.ticked, 4u);
        // An unknown class name gives a null pointer, which callers have to test.
        QVERIFY(!db::reports::findReportPage(QStringLiteral("TNoSuchfrm")));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_reportconditions)
#include "tst_reportconditions.moc"
