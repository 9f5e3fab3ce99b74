/*
 * Opens the payables window on a seeded database and checks that it only lists: unaudited orders
 * stay out, the date boxes narrow the list and the editing actions change nothing. Before each
 * test init signs in, inserts the orders and only then creates the form, so its first load already
 * finds them. The tests read the rows back through listed() and compare footers and headings from
 * the grids.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSP_YFAcc.h"

#include <QLineEdit>

using namespace testsupport;
using namespace workstation;

// "应付账务": the audited purchase orders, their lines, the filters; nothing is edited here.
class tst_payables : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so it is destroyed first even when cleanup did not run.
    std::unique_ptr<TSP_YFAccfrm> w;

    const db::Database &db() { return s->db(); }
    QStringList listed()
    {
        // Keeps the data set's own order, so a comparison checks the sorting as well as the choice
        // of orders.
        QStringList numbers;
        for (int r = 0; r < w->MainData->rowCount(); ++r)
            numbers << w->MainData->row(r).text(QStringLiteral("vouCode"));
        return numbers;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        const QDate today = common::clock::today();
        // The last day of the previous month, whatever today is: on 1 January it gives 31
        // December. Going back a fixed number of days could stay within the current month.
        const QDate lastMonth = QDate(today.year(), today.month(), 1).addDays(-1);
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '瓶', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isJRKC, OrderID) VALUES "
                                "('01', 'A01', '矿泉水', '01', 3.50, 'y', 20)"));
        db().run(QStringLiteral("INSERT INTO Sp_supType (supTypeCode, supTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_Supplier (supCode, supName, supTypeCode, isStop, OrderID) VALUES ('S01', '水厂', '01', 'n', 10)"));
        // PO003 has an empty auditor and PO004 a NULL one; both forms mean unaudited and have to
        // stay off the list. The dates fill the placeholders in pairs, order date before delivery
        // date.
        db().run(QStringLiteral("INSERT INTO Sp_PO (vouCode, supCode, PODate, DeliveryDate, shUser, payMoney) VALUES "
                                "('PO001', 'S01', ?, ?, 'admin', 75), ('PO002', 'S01', ?, ?, 'admin', 20),"
                                "('PO003', 'S01', ?, ?, '', 0), ('PO004', 'S01', ?, ?, NULL, 0)"),
                 {lastMonth, lastMonth, today, today, today, today, today, today});
        db().run(QStringLiteral("INSERT INTO Sp_PODetail (vouCode, ItemCode, price, number, payMoney) VALUES "
                                "('PO001', 'A01', 2.50, 30, 75), ('PO002', 'A01', 2, 10, 20), ('PO003', 'A01', 1, 1, 1)"));
        w.reset(createForm<TSP_YFAccfrm>());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void listsAuditedOrdersOnly()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("应付账务"));
        QCOMPARE(listed(), (QStringList{QStringLiteral("PO002"), QStringLiteral("PO001")}));
        // 75 + 20 of the two listed orders. The detail footer below covers the current order
        // alone, PO002, hence 20.
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("payMoney")), QStringLiteral("95.00"));
        QCOMPARE(w->qryItemDetail->rowCount(), 1);
        QCOMPARE(w->cxgrdDetail->footerText(QStringLiteral("payMoney")), QStringLiteral("20.00"));
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actSave, w->actCancel, w->actShenHe, w->actFanShen})
            QVERIFY(!a->isVisible());
        // The orders' columns in the list's order, the amount after the settlement method.
        QStringList shown;
        for (int i = 0; i < w->MainData->fieldCount(); ++i)
            if (w->MainData->field(i).isVisible())
                shown << w->MainData->field(i).label();
        QCOMPARE(shown, (QStringList{"采购单号", "日期", "供应商名称", "供应商类别", "结账方式", "金额", "采购员", "采购交期", "交货地点",
                                     "备注"}));
        QStringList headings;
        for (int c = 0; c < w->DataGrid->model()->columnCount(); ++c)
            if (!w->DataGrid->isColumnHidden(c))
                headings << w->DataGrid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings, shown);
    }

    void dateFilters_data()
    {
        QTest::addColumn<bool>("orderDates");
        QTest::addColumn<bool>("deliveryDates");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unticked") << false << false << QStringList{QStringLiteral("PO002"), QStringLiteral("PO001")};
        // PO001 is dated and due last month, so either pair of boxes drops it; PO002 has today for
        // both.
        QTest::newRow("this month") << true << false << QStringList{QStringLiteral("PO002")};
        QTest::newRow("delivered today") << false << true << QStringList{QStringLiteral("PO002")};
    }
    void dateFilters()
    {
        QFETCH(bool, orderDates);
        QFETCH(bool, deliveryDates);
        QFETCH(QStringList, expected);
        // Just the ticks are set. The dates stay as the form opened them, so the expected rows
        // depend on its initial ranges too.
        w->dtpCGRQ1->setChecked(orderDates);
        w->dtpCGRQ2->setChecked(orderDates);
        w->dtpJQ1->setChecked(deliveryDates);
        w->dtpJQ2->setChecked(deliveryDates);
        w->actOKExecute();
        QCOMPARE(listed(), expected);
    }

    void editingDoesNothing()
    {
        BoxRecorder boxes;
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete}) {
            // Each action is tried by trigger() and by its shortcut sent to the window; neither
            // may start an edit.
            a->trigger();
            QVERIFY(!w->MainData->isEditing());
            QTest::keySequence(w.get(), a->shortcut());
            QVERIFY(!w->MainData->isEditing());
        }
        // Four stored and two listed: the unaudited orders still exist, they are merely not shown.
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM Sp_PO"))), 4);
        QCOMPARE(w->MainData->rowCount(), 2);
    }
};

ZUR_TEST_MAIN(tst_payables)
#include "tst_payables.moc"
