#include "database/procedures/MemberLeave.h"
#include "database/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QMutex>

using namespace testsupport;
namespace proc = db::proc;

namespace {

const QDate kToday(2027, 1, 10);
// A leave of 10 days (8th to 17th), requested on the 5th, of a card valid to the 31st.
const QString kCard = QStringLiteral("C1");
const QString kDay = QStringLiteral("2027-01-05");
const QDate kCardEnd(2027, 1, 31);

} // namespace

// The leave operations: audit, un-audit and early end of a leave with the card's validity.
class tst_memberlv : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    const db::Database &db() { return t->db(); }
    QString run(const QString &flag, const QDate &today = kToday, const QString &card = kCard, const QString &day = kDay)
    {
        const proc::ResultSet rs = proc::pro_Memberlv(db(), card, day, QStringLiteral("0002"), flag, today);
        return rs.isEmpty() ? QString() : db::value::text(rs.first());
    }
    void addLeave(const QString &card, const QString &begin, const QString &end)
    {
        db().run(QStringLiteral("INSERT INTO HY_Cardleave (lvDate, CardCode, lvBegDate, lvEndDate, CreateUser) VALUES (?, ?, ?, ?, 'admin')"),
                 {QDateTime(QDate::fromString(kDay, Qt::ISODate), QTime(0, 0)), card, QDate::fromString(begin, Qt::ISODate),
                  QDate::fromString(end, Qt::ISODate)});
    }
    std::optional<QDate> cardEnd(const QString &card = kCard)
    {
        return db::value::date(db().scalar(QStringLiteral("SELECT CardEndDate FROM HY_Member WHERE CardCode = ?"), {card}));
    }
    QVariantList leave(const QString &card = kCard)
    {
        QSqlQuery q = db().run(QStringLiteral("SELECT shUser, shdate, CancelDate, MemberType FROM HY_Cardleave WHERE CardCode = ?"), {card});
        if (!q.next())
            return {};
        return {db::value::trimmed(q.value(0)), !q.value(1).isNull(), !q.value(2).isNull(), db::value::trimmed(q.value(3))};
    }
    // Brings the fixture's leave into a state: "registered", "audited", "ended", "backwards".
    void prepare(const QString &state)
    {
        if (state == u"backwards") {
            addLeave(kCard, QStringLiteral("2027-01-17"), QStringLiteral("2027-01-08"));
            return;
        }
        addLeave(kCard, QStringLiteral("2027-01-08"), QStringLiteral("2027-01-17"));
        if (state != u"registered")
            QCOMPARE(run(QStringLiteral("1")), QStringLiteral("审核成功!"));
        if (state == u"ended")
            QCOMPARE(run(QStringLiteral("3")), QStringLiteral("销假成功!"));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName, CardEndDate) VALUES "
                                "('C1', 'X1', '2', 'T1', '张三', '2027-01-31'), ('C2', 'X2', '1', 'T1', '李四', NULL)"));
    }
    void cleanup() { t.reset(); }

    // Each state against each flag: what applies moves the card, the rest answers why and
    // changes nothing. End dates: audited 01-31 + 10 days = 02-10; ended on the 10th gives
    // back the 7 days from the 10th to the 17th = 02-03.
    void operations_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QDate>("endDate");
        QTest::addColumn<bool>("audited");
        QTest::addColumn<bool>("cancelled");
        const QDate audited(2027, 2, 10), ended(2027, 2, 3);
        QTest::newRow("registered audit") << "registered" << "1" << "审核成功!" << audited << true << false;
        QTest::newRow("registered un-audit") << "registered" << "2" << "此请假未审核!" << kCardEnd << false << false;
        QTest::newRow("registered end") << "registered" << "3" << "此请假未审核!" << kCardEnd << false << false;
        QTest::newRow("audited audit") << "audited" << "1" << "此请假已审核!" << audited << true << false;
        QTest::newRow("audited un-audit") << "audited" << "2" << "反审核成功!" << kCardEnd << false << false;
        QTest::newRow("audited end") << "audited" << "3" << "销假成功!" << ended << true << true;
        QTest::newRow("ended audit") << "ended" << "1" << "此请假已审核!" << ended << true << true;
        QTest::newRow("ended un-audit") << "ended" << "2" << "此请假已销假!" << ended << true << true;
        QTest::newRow("ended end") << "ended" << "3" << "此请假已销假!" << ended << true << true;
        QTest::newRow("backwards audit") << "backwards" << "1" << "请假结束日期不能早于开始日期!" << kCardEnd << false << false;
    }
    void operations()
    {
        QFETCH(QString, state);
        QFETCH(QString, flag);
        QFETCH(QString, message);
        QFETCH(QDate, endDate);
        QFETCH(bool, audited);
        QFETCH(bool, cancelled);
        prepare(state);
        QCOMPARE(run(flag), message);
        QCOMPARE(cardEnd(), std::optional<QDate>(endDate));
        const QVariantList row = leave();
        QCOMPARE(row.value(0).toString(), audited ? QStringLiteral("0002") : QString());
        QCOMPARE(row.value(1).toBool(), audited);
        QCOMPARE(row.value(2).toBool(), cancelled);
    }

    // Ending early on day t gives the audited end date minus (lvEndDate - t) days, which is
    // what the check-in's end at entry gives for that day; a leave not begun gives all back,
    // one past its end cannot be ended.
    void endEarly_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QDate>("endDate");
        const QDate audited(2027, 2, 10);
        QTest::newRow("first day") << QDate(2027, 1, 8) << "销假成功!" << audited.addDays(-(17 - 8));
        QTest::newRow("last day") << QDate(2027, 1, 17) << "销假成功!" << audited;
        QTest::newRow("not begun") << QDate(2027, 1, 6) << "销假成功!" << kCardEnd;
        QTest::newRow("long before") << QDate(2026, 12, 1) << "销假成功!" << kCardEnd;
        QTest::newRow("past its end") << QDate(2027, 1, 18) << "此请假已到期,不能销假!" << audited;
    }
    void endEarly()
    {
        QFETCH(QDate, day);
        QFETCH(QString, message);
        QFETCH(QDate, endDate);
        prepare(QStringLiteral("audited"));
        QCOMPARE(run(QStringLiteral("3"), day), message);
        QCOMPARE(cardEnd(), std::optional<QDate>(endDate));
    }

    // The audit writes the card's kind into the leave; an undated card stays undated through
    // audit, un-audit and early end.
    void undatedCardAndKind()
    {
        addLeave(QStringLiteral("C2"), QStringLiteral("2027-01-08"), QStringLiteral("2027-01-17"));
        for (const char *flag : {"1", "2", "1", "3"}) {
            QVERIFY(run(QString::fromLatin1(flag), kToday, QStringLiteral("C2")).endsWith(QStringLiteral("成功!")));
            QVERIFY(!cardEnd(QStringLiteral("C2")));
        }
        QCOMPARE(leave(QStringLiteral("C2")).value(3).toString(), QStringLiteral("1"));
    }

    // Un-audit and early end give back what the audit added and no more: a card undated at
    // the audit and dated afterwards keeps its new date; a card dated at the audit gets its
    // days back even when its date was moved since. A leave audited before the added days
    // were recorded gives back its whole length.
    void givesBackWhatTheAuditAdded_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QDate>("datedAfter");
        QTest::addColumn<QDate>("endDate");
        QTest::newRow("undated at audit, un-audit") << "C2" << "2" << true << QDate(2027, 3, 1) << QDate(2027, 3, 1);
        QTest::newRow("undated at audit, early end") << "C2" << "3" << true << QDate(2027, 3, 1) << QDate(2027, 3, 1);
        QTest::newRow("dated, moved since, un-audit") << "C1" << "2" << true << QDate(2027, 3, 1) << QDate(2027, 2, 19);
        QTest::newRow("dated, early end") << "C1" << "3" << true << QDate() << QDate(2027, 2, 3);
        QTest::newRow("audited before the record, un-audit") << "C1" << "2" << false << QDate() << kCardEnd;
    }
    void givesBackWhatTheAuditAdded()
    {
        QFETCH(QString, card);
        QFETCH(QString, flag);
        QFETCH(bool, recorded);
        QFETCH(QDate, datedAfter);
        QFETCH(QDate, endDate);
        addLeave(card, QStringLiteral("2027-01-08"), QStringLiteral("2027-01-17"));
        QCOMPARE(run(QStringLiteral("1"), kToday, card), QStringLiteral("审核成功!"));
        if (!recorded)
            db().run(QStringLiteral("UPDATE HY_Cardleave SET AddDays = NULL"));
        if (datedAfter.isValid())
            db().run(QStringLiteral("UPDATE HY_Member SET CardEndDate = ? WHERE CardCode = ?"), {datedAfter, card});
        QVERIFY(run(flag, kToday, card).endsWith(QStringLiteral("成功!")));
        QCOMPARE(cardEnd(card), std::optional<QDate>(endDate));
    }

    // A leave of a card that is gone, and a leave that does not exist: answered, nothing written.
    void unknownCardOrLeave()
    {
        addLeave(QStringLiteral("C9"), QStringLiteral("2027-01-08"), QStringLiteral("2027-01-17"));
        QCOMPARE(run(QStringLiteral("1"), kToday, QStringLiteral("C9")), QStringLiteral("会员卡号[C9]不存在,请查证!"));
        QCOMPARE(leave(QStringLiteral("C9")).value(0).toString(), QString());
        QVERIFY(run(QStringLiteral("1"), kToday, kCard, QStringLiteral("2027-01-06")).contains(QStringLiteral("没有请假")));
        QCOMPARE(cardEnd(), std::optional<QDate>(kCardEnd));
    }

    // Called by name, as the window calls it, inside a caller's transaction that goes on
    // after a refusal; an unknown flag is refused.
    void byNameInCallersTransaction()
    {
        prepare(QStringLiteral("registered"));
        db::Transaction tx(db());
        proc::ResultSet rs = proc::call(db(), QStringLiteral("pro_Memberlv"), {kCard, kDay, QStringLiteral("0002"), QStringLiteral("2")});
        QCOMPARE(db::value::text(rs.first()), QStringLiteral("此请假未审核!"));
        rs = proc::call(db(), QStringLiteral("pro_Memberlv"), {kCard, kDay, QStringLiteral("0002"), QStringLiteral("1")});
        QCOMPARE(db::value::text(rs.first()), QStringLiteral("审核成功!"));
        tx.commit();
        QCOMPARE(leave().value(0).toString(), QStringLiteral("0002"));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, run(QStringLiteral("4")));
    }

    // Two desks audit the same leave at once: the card is extended once, and one desk is
    // told the leave is audited already.
    void twoDesksAuditOnce()
    {
        prepare(QStringLiteral("registered"));
        QMutex lock;
        QStringList answers;
        const QStringList errors = t->runDesks(2, [&](const db::Database &conn, int) {
            const proc::ResultSet rs = proc::pro_Memberlv(conn, kCard, kDay, QStringLiteral("0002"), QStringLiteral("1"), kToday);
            QMutexLocker locked(&lock);
            answers << db::value::text(rs.first());
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QStringList expected{QStringLiteral("审核成功!"), QStringLiteral("此请假已审核!")};
        answers.sort();
        expected.sort();
        QCOMPARE(answers, expected);
        QCOMPARE(cardEnd(), std::optional<QDate>(QDate(2027, 2, 10)));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_memberlv)
#include "tst_memberlv.moc"
