/*
 * Runs the locker hire query form against a database holding four known hires and checks what its
 * list, footer and pickers show. The tests build a new Hires fixture, open the form on it and read
 * the result back from MainData and the grid footer. Filter tests go through the query panel:
 * reset it, fill boxes by control name, then call actOKExecute, which must come before the list is
 * read again. The hires are dated relative to the current day, so the expected rows hold whenever
 * the tests run.
 */
#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/billing/DeskQueryPanel.h"
#include "workstation/billing/UntSY_CWGHireLog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

namespace {

// Four hires over two lockers of two types, three cards of three kinds and two users:
//   H1 today, open, 王五 (stored value, T1), L1 (type 01), admin, 10 / 30
//   H2 today, stopped today, O'Neil (count card, T2), L2 (type 02), 0002, 20 / 20
//   H3 three days ago, stopped yesterday, 王小 (lesson card, T1), L1, admin, short hire, 0 / 0
//   H4 ten days ago, open, 王五, L2, 0002, 5.5 / 11
struct Hires : BillingFixture {
    // Set before the constructor body runs, so the hire dates and the date filters in the tests
    // count from the same day.
    QDate today = common::clock::today();
    Hires()
    {
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, OrderID) VALUES ('01', '男柜', 1), ('02', '女柜', 2)"));
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status, OrderID) VALUES "
                            "('01', 'L1', '一号柜', 'CZ', 1), ('02', 'L2', '二号柜', 'CZ', 2)"));
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 1), ('T2', '次卡', 2)"));
        // The doubled quote is SQL escaping; the stored name is O'Neil, which the filter case
        // "O'N" later looks for.
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName) VALUES "
                            "('M001', 'C1', '1', 'T1', '1', '王五'), ('M002', 'C2', '2', 'T2', '1', 'O''Neil'), "
                            "('M003', 'C3', '4', 'T1', '1', '王小')"));
        exec(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES ('01', '早班', '08:00', '16:00')"));
        hire("H1", today, QVariant(), "M001", "1", "T1", "L1", "admin", "CZ", "10", "30");
        hire("H2", today, QDateTime(today, QTime(18, 0)), "M002", "2", "T2", "L2", "0002", "CZ", "20", "20");
        // H3 ends in the last second of yesterday. A stop-date filter that compared against
        // midnight at the start of its end day would lose this row.
        hire("H3", today.addDays(-3), QDateTime(today.addDays(-1), QTime(23, 59, 59)), "M003", "4", "T1", "L1", "admin", "LZ", "0", "0");
        hire("H4", today.addDays(-10), QVariant(), "M001", "1", "T1", "L2", "0002", "CZ", "5.5", "11");
    }
    // Inserts one hire. The stopped argument decides two columns together: an invalid QVariant
    // leaves shUser and shDate null, which is an open hire, while a valid one stores that time and
    // names the creating user as the one who ended it. The end of the rental period is 30 days
    // after the start and does not mark the hire as ended.
    void hire(const char *vou, const QDate &date, const QVariant &stopped, const char *card, const char *kind, const char *cardType,
              const char *locker, const char *user, const char *hireType, const char *money, const char *total)
    {
        // The values bind by position, so the list must keep the column order and skip opvouCode
        // and BanCiCode, which are literals. The amounts arrive as text, hence the casts.
        exec(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, vouDate, opvouCode, ChuWuGuiCode, CardCode, MemberType, CardTypeCode, HireType, "
                            "BegDate, EndDate, HireMoney, HireTotal, BanCiCode, CreateUser, CreateDateTime, shUser, shDate) "
                            "VALUES (?, ?, '', ?, ?, ?, ?, ?, ?, ?, CAST(? AS NUMERIC(19,4)), CAST(? AS NUMERIC(19,4)), '01', ?, ?, ?, ?)"),
             {QLatin1String(vou), date, QLatin1String(locker), QLatin1String(card), QLatin1String(kind), QLatin1String(cardType),
              QLatin1String(hireType), date, date.addDays(30), QLatin1String(money), QLatin1String(total), QLatin1String(user),
              QDateTime(date, QTime(9, 0)), stopped.isValid() ? QVariant(QLatin1String(user)) : QVariant(), stopped});
    }
    // The caller owns the form and must let it go before the fixture; declaring it after the
    // fixture in a test does that.
    std::unique_ptr<TSY_CWGHireLog> open()
    {
        std::unique_ptr<TSY_CWGHireLog> w(createForm<TSY_CWGHireLog>());
        w->resize(1024, 700);
        w->show();
        return w;
    }
};

// Keeps the row order, so comparing the result checks the sorting as well as which hires are
// listed.
QStringList numbers(const TSY_CWGHireLog &w)
{
    QStringList out;
    for (int i = 0; i < w.MainData->rowCount(); ++i)
        out << w.MainData->row(i).text(QStringLiteral("vouCode"));
    return out;
}

// The cast is unchecked, so the name must be that of a date box on the panel.
common::DatePicker *dateBox(TSY_CWGHireLog &w, const char *name)
{
    return static_cast<common::DatePicker *>(w.queryPanel->control(QLatin1String(name)));
}

} // namespace

class tst_lockerhirelog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerBillingForms();
    }

    // Opened, the list shows today's hires, open and ended alike, newest first, with the
    // columns in order, the kinds by name, the count and the sums.
    void opensOnTodaysHires()
    {
        Hires f;
        BoxRecorder boxes;
        auto w = f.open();
        QCOMPARE(boxes.count(), 0);
        // Both hires have the same date and the same 09:00 creation time, so dates cannot order
        // them. The filter cases put H4, ten days old, ahead of today's H1: the order expected is
        // by voucher number, highest first.
        QCOMPARE(numbers(*w), (QStringList{"H2", "H1"}));
        QCOMPARE(w->windowTitle(), QStringLiteral("租用查询"));
        QVERIFY(dateBox(*w, "dtpBegDate")->isChecked());
        QVERIFY(!dateBox(*w, "dtpshBegDate")->isChecked());
        QStringList labels;
        for (int i = 0; i < w->MainData->fieldCount(); ++i)
            if (w->MainData->field(i).isVisible())
                labels << w->MainData->field(i).label();
        QCOMPARE(labels, (QStringList{"储物单号", "日期", "会员卡号", "会员姓名", "会员类型", "会员卡类型", "储物柜", "储物柜类型",
                                      "租用类型", "租用日期始", "租用日期止", "租金", "累计租金", "班次", "登记用户", "登记时间",
                                      "机器名", "到租用户", "到租时间", "备注"}));
        // Row 1 is H1, stored with codes only: kind 1, type T1, locker L1 and hire type CZ must
        // come out as names.
        const common::Record open = w->MainData->row(1);
        QCOMPARE(open.text(QStringLiteral("MemberName")), QStringLiteral("王五"));
        QCOMPARE(open.text(QStringLiteral("MemberTypeName")), QStringLiteral("储值卡"));
        QCOMPARE(open.text(QStringLiteral("CardTypeName")), QStringLiteral("金卡"));
        QCOMPARE(open.text(QStringLiteral("ChuWuGuiName")), QStringLiteral("一号柜"));
        QCOMPARE(open.text(QStringLiteral("ChuWuGuiTypeName")), QStringLiteral("男柜"));
        QCOMPARE(open.text(QStringLiteral("HireType")), QStringLiteral("长期"));
        QCOMPARE(open.text(QStringLiteral("BanCiName")), QStringLiteral("早班"));
        // The null user and time of an open hire read as empty text.
        QCOMPARE(open.text(QStringLiteral("shUser")), QString());
        QCOMPARE(open.text(QStringLiteral("shDate")), QString());
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("shUser")), QStringLiteral("0002"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));
        // 10 + 20 for the rent and 30 + 20 for the running total.
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("HireMoney")), QStringLiteral("30.00"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("HireTotal")), QStringLiteral("50.00"));
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actCancel, w->actSave, w->actShenHe, w->actFanShen})
            QVERIFY(!a->isVisible());
        QVERIFY(w->actQuery->isVisible());
    }

    // Each filter alone (the hire dates unticked unless the case sets them), all values bound.
    void filters_data()
    {
        // The box column holds either a panel control name or one of three words that filters()
        // maps to date boxes: hire, hireFrom and stop. For those, the value is one or two day
        // offsets from today, so "-10,-3" runs from ten days ago to three days ago.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing set") << "" << "" << QStringList{"H4", "H3", "H2", "H1"};
        QTest::newRow("hire dates, both ends inclusive") << "hire" << "-10,-3" << QStringList{"H4", "H3"};
        QTest::newRow("hire date from") << "hireFrom" << "-3" << QStringList{"H3", "H2", "H1"};
        // Yesterday to yesterday still finds H3, ended at 23:59:59. H1 and H4 have no stop time
        // and drop out.
        QTest::newRow("stop dates leave open hires out") << "stop" << "-1,-1" << QStringList{"H3"};
        QTest::newRow("stop dates up to today") << "stop" << "-5,0" << QStringList{"H3", "H2"};
        QTest::newRow("card") << "edtQueryCardCode" << " M001 " << QStringList{"H4", "H1"};
        QTest::newRow("name prefix") << "edtMemberName" << "王" << QStringList{"H4", "H3", "H1"};
        QTest::newRow("name prefix with a quote") << "edtMemberName" << "O'N" << QStringList{"H2"};
        QTest::newRow("name matches from its start only") << "edtMemberName" << "Neil" << QStringList{};
        QTest::newRow("locker type") << "edtCWGLX" << "02" << QStringList{"H4", "H2"};
        QTest::newRow("locker") << "edtCWG" << "L1" << QStringList{"H3", "H1"};
        QTest::newRow("user") << "edtCreateUser" << "0002" << QStringList{"H4", "H2"};
        QTest::newRow("card type") << "edtCardType" << "T2" << QStringList{"H2"};
        // For the kind box the value is the index of the entry, not typed text. The fixture has
        // kinds 1, 2 and 4, so index 3 must give an empty list.
        QTest::newRow("kind: stored value") << "cbxMemberType" << "1" << QStringList{"H4", "H1"};
        QTest::newRow("kind: count card") << "cbxMemberType" << "2" << QStringList{"H2"};
        QTest::newRow("kind: time card") << "cbxMemberType" << "3" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        Hires f;
        auto w = f.open();
        // The form opens with the hire date ticked for today; without the reset, H3 and H4 could
        // not appear in the other cases.
        w->queryPanel->reset();
        // Reads the offsets from the case's value. With a single offset the end box stays
        // unticked, which leaves the range open upwards.
        const auto setRange = [&](const char *from, const char *to) {
            const QStringList days = value.split(u',');
            dateBox(*w, from)->setDate(f.today.addDays(days.value(0).toInt()));
            dateBox(*w, from)->setChecked(true);
            if (days.size() > 1) {
                dateBox(*w, to)->setDate(f.today.addDays(days.value(1).toInt()));
                dateBox(*w, to)->setChecked(true);
            }
        };
        if (box == u"hire" || box == u"hireFrom")
            setRange("dtpBegDate", "dtpEndDate");
        else if (box == u"stop")
            setRange("dtpshBegDate", "dtpshEndDate");
        else if (box == u"cbxMemberType")
            static_cast<QComboBox *>(w->queryPanel->control(box))->setCurrentIndex(value.toInt());
        else if (!box.isEmpty())
            static_cast<QLineEdit *>(w->queryPanel->control(box))->setText(value);
        w->actOKExecute();
        QCOMPARE(numbers(*w), shown);
        // An empty list shows the caption without a number, not a zero.
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("vouCode")),
                 shown.isEmpty() ? QStringLiteral("行数：") : QStringLiteral("行数：%1").arg(shown.size()));
    }

    // The card type picker offers the types in use only; the locker picker keeps to the
    // locker type chosen.
    void pickers()
    {
        Hires f;
        f.exec(QStringLiteral("UPDATE HY_CardType SET isStop = 'y' WHERE CardTypeCode = 'T2'"));
        // T3 has a null stop flag and must still count as in use. In SQL a bare comparison with
        // null is not true, so the picker's condition has to allow for it.
        f.exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID, isStop) VALUES ('T3', '年卡', 3, NULL)"));
        // Runs a picker's SQL with its own bound values and collects the first column, the code,
        // with padding trimmed.
        const auto codes = [&](const DeskQueryPanel::PickQuery &q) {
            QStringList out;
            QSqlQuery rows = f.db().run(q.sql, q.params);
            while (rows.next())
                out << db::value::trimmed(rows.value(0));
            return out;
        };
        const DeskQueryPanel::PickQuery cardTypes = DeskQueryPanel::pickQuery(DeskQueryPanel::Pick::CardTypeInUse);
        QCOMPARE(cardTypes.captions, (QStringList{"卡类型编码", "卡类型名称"}));
        QCOMPARE(codes(cardTypes), (QStringList{"T1", "T3"}));
        QCOMPARE(codes(DeskQueryPanel::pickQuery(DeskQueryPanel::Pick::ChuWuGui, QStringLiteral("02"))), QStringList{"L2"});
        QCOMPARE(codes(DeskQueryPanel::pickQuery(DeskQueryPanel::Pick::ChuWuGui)), (QStringList{"L1", "L2"}));
    }

    // The footer sums follow the rows shown, cents kept.
    void footerSums()
    {
        Hires f;
        auto w = f.open();
        w->queryPanel->reset();
        static_cast<QLineEdit *>(w->queryPanel->control(QStringLiteral("edtCWG")))->setText(QStringLiteral("L2"));
        w->actOKExecute();
        QCOMPARE(numbers(*w), (QStringList{"H4", "H2"}));
        // H4 and H2 add up to 5.5 + 20 for the rent and 11 + 20 for the total.
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("HireMoney")), QStringLiteral("25.50"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("HireTotal")), QStringLiteral("31.00"));
        // A short hire shows its kind as "临时", a lesson card its own kind.
        static_cast<QLineEdit *>(w->queryPanel->control(QStringLiteral("edtCWG")))->setText(QStringLiteral("L1"));
        // The new text replaces L2 on the same form. L1 lists H3 ahead of H1, so row 0 is the
        // short hire.
        w->actOKExecute();
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("HireType")), QStringLiteral("临时"));
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("MemberTypeName")), QStringLiteral("课时卡"));
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("HireMoney")).toDouble(), 0.0);
    }
};

ZUR_TEST_MAIN(tst_lockerhirelog)
#include "tst_lockerhirelog.moc"
