/*
 * Runs the purchase order window against seeded suppliers, price lists and orders, from typing a
 * header and its lines to audit and un-audit. A line takes its item, price and minimum from the
 * order's supplier, so the tests save the header before they turn to the lines. use() moves the
 * focus and with it the data set the actions work on, addLine() types and saves one line, and
 * offer() prepares the answer to a pick-list that opens later. The last test leaves the form aside
 * and lets two database connections compete for one order.
 */
#include "common/DataGrid.h"
#include "common/ServerClock.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSp_PurchaseOrder.h"
#include "workstation/shell/UntDoHelp.h"

#include <QLineEdit>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

// "采购订单": orders with their lines, the item picker and minimum quantities of the supplier's
// latest audited price list, the audit that stores the amount and the receipt test of the un-audit.
class tst_purchaseorders : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so the form goes first when both are destroyed.
    std::unique_ptr<TSp_PurchaseOrderfrm> w;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql) { return db::value::integer(db().scalar(sql)); }
    db::Money amount(const QString &number)
    {
        // Reads the stored amount from the table, not from the form, so it shows what an audit or
        // un-audit really wrote.
        return db::Money::fromVariantOrZero(db().scalar(QStringLiteral("SELECT payMoney FROM Sp_PO WHERE vouCode = ?"), {number}));
    }
    bool onList(const QString &number) { return w->MainData->locate({QStringLiteral("vouCode")}, {number}); }
    bool use(common::DataGrid *grid)
    {
        grid->setFocus();
        // Any grid other than DataGrid is taken for the lines. Waiting matters because an action
        // triggered before the switch would still work on the other data set.
        common::DataSet *ds = grid == w->DataGrid ? w->MainData : w->qryDetail;
        return QTest::qWaitFor([&] { return w->ActiveDataSet == ds; });
    }
    // Records the first and fourth columns of the pick-list shown and chooses a code (or cancels).
    static void offer(ModalScript &dialogs, QStringList &offered, const QString &choose = QString())
    {
        // This runs later, when the pick-list opens, so offer() has to be called before the button
        // is clicked. offered is held by reference and must outlive the dialog; choose is copied,
        // because the parameter is gone by then.
        dialogs.then([&offered, choose](QDialog &d) {
            // A cast to a reference throws when another kind of dialog opens, so a wrong window
            // cannot pass for an empty pick-list.
            auto &help = dynamic_cast<TDoHelp_frm &>(d);
            for (int r = 0; r < help.MainSource->rowCount(); ++r) {
                const common::Record row = help.MainSource->row(r);
                offered << row.text(0) + (help.MainSource->fieldCount() > 3 ? u'@' + row.money(help.MainSource->field(3).name()).toString(2)
                                                                            : QString());
            }
            // locate() also moves the pick-list to the chosen row, which is the one the form takes
            // over on Accepted. A code that is not offered cancels the dialog.
            if (choose.isEmpty() || !help.MainSource->locate({help.MainSource->field(0).name()}, {choose}))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        });
    }
    // Adds a line to the current order, typed without the picker, and saves it.
    QString addLine(const QString &item, const QVariant &price, const QVariant &quantity)
    {
        BoxRecorder boxes;
        if (!use(w->cxgrdDetail))
            return QStringLiteral("no focus");
        w->actInset->trigger();
        // The insert itself can be refused; its message is then the result and nothing is typed.
        if (!w->qryDetail->isEditing())
            return boxes.lastText();
        // The values go straight into the record, so codes the picker would never offer, such as
        // Z99, can reach the checks of the save.
        w->qryDetail->setValue(QStringLiteral("ItemCode"), item);
        w->qryDetail->setValue(QStringLiteral("price"), price);
        w->qryDetail->setValue(QStringLiteral("number"), quantity);
        w->actSave->trigger();
        // Read before the cancel, so nothing shown by the cancel can replace the message of the
        // save.
        const QString text = boxes.lastText();
        // A refused line is still in edit and is dropped here, so the caller gets the list back at
        // rest.
        if (w->qryDetail->isEditing())
            w->actCancel->trigger();
        return text;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '瓶', 'n', 10)"));
        // F01 differs by isJRKC 'n': it exists but is not a stock item, so neither the picker nor
        // a typed line accepts it. OrderID puts A02 before A01.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isJRKC, OrderID) VALUES "
                                "('01', 'A01', '矿泉水', '01', 3.50, 'y', 20), ('01', 'A02', '可乐', '01', 5, 'y', 10),"
                                "('01', 'A03', '果汁', '01', 6, 'y', 30), ('01', 'F01', '毛巾服务', '01', 8, 'n', 40)"));
        db().run(QStringLiteral("INSERT INTO Sp_supType (supTypeCode, supTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_Supplier (supCode, supName, supTypeCode, isStop, OrderID) VALUES "
                                "('S01', '水厂', '01', 'n', 10), ('S02', '果园', '01', 'n', 20)"));
        // S01: two audited lists of one day (BJ002 comes last by number), a newer one not audited.
        db().run(QStringLiteral("INSERT INTO Sp_SupPrice (vouCode, quoteDate, supCode, CreateUser, shUser, shdate) VALUES "
                                "('BJ002', '2024-03-01', 'S01', 'admin', 'admin', '2024-03-01 09:00:00'),"
                                "('BJ001', '2024-03-01', 'S01', 'admin', 'admin', '2024-03-01 09:00:00'),"
                                "('BJ003', '2024-03-05', 'S01', 'admin', '', NULL)"));
        // The numbers tell the lists apart: A01 costs 2.80 with a minimum of 24 in BJ001, but 2.50
        // with 10 in BJ002. A wrong choice of list therefore shows in the price and in the
        // message. BJ003 would demand 100 of A03 if unaudited lists counted.
        db().run(QStringLiteral("INSERT INTO Sp_SupPriceDetail (vouCode, ItemCode, price, Minimum) VALUES "
                                "('BJ001', 'A01', 2.80, 24), ('BJ001', 'A03', 5, 0),"
                                "('BJ002', 'A01', 2.50, 10), ('BJ002', 'A02', 4, 0), ('BJ002', 'F01', 7, 0),"
                                "('BJ003', 'A03', 1, 100)"));
        // A buyer needs isBuyer 'y'; P02 has 'n' and P03 NULL, so both ways of not being one are
        // covered.
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isBuyer) VALUES ('P01', '张三', 'y'), ('P02', '李四', 'n'),"
                                " ('P03', '王五', NULL)"));
        // PO001 gets lines below and PO002 stays empty, for the tests that need an order without
        // any. Neither is audited, so both amounts are 0.
        db().run(QStringLiteral("INSERT INTO Sp_PO (vouCode, supCode, PODate, POPnl, CreateUser, shUser, payMoney) VALUES "
                                "('PO001', 'S01', '2024-03-10', 'P01', 'admin', '', 0), ('PO002', 'S02', '2024-03-11', NULL, 'admin', '', 0)"));
        // 2.50 × 30 = 75 and 4 × 2.5 = 10, together 85, the sum an audit has to store.
        db().run(QStringLiteral("INSERT INTO Sp_PODetail (vouCode, ItemCode, price, number, payMoney) VALUES "
                                "('PO001', 'A01', 2.50, 30, 75), ('PO001', 'A02', 4, 2.5, 10)"));
        w.reset(createForm<TSp_PurchaseOrderfrm>());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    // Module initialisation clears orders, price lists, suppliers and items whatever order
    // their schema files declared them in.
    void clearingTheGoodsModuleTakesOrdersAndSuppliers()
    {
        // The form is closed first, so no open window holds rows of the tables about to be
        // emptied. cleanup's second reset then finds nothing to do.
        w.reset();
        db::proc::call(db(), QStringLiteral("Pro_ClearTableData"), {QStringLiteral("SP")});
        for (const char *table : {"Sp_PODetail", "Sp_PO", "Sp_SupPriceDetail", "Sp_SupPrice", "Sp_Supplier", "Sp_ItemDetail"})
            QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)))), 0);
    }

    void opensWithEveryOrderAndTheLineSums()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("采购订单"));
        QVERIFY(!w->actDesign->isVisible());
        QVERIFY(!w->actExport->isVisible());
        QCOMPARE(w->MainData->rowCount(), 2);
        QCOMPARE(w->MainData->current().text(QStringLiteral("vouCode")), QStringLiteral("PO002"));
        QVERIFY(onList(QStringLiteral("PO001")));
        QCOMPARE(w->MainData->current().text(QStringLiteral("Pname")), QStringLiteral("张三"));
        // A02 comes first although A01 has the lower code and was inserted earlier: the lines
        // follow the item's OrderID, 10 before 20.
        QCOMPARE(w->qryDetail->row(0).text(QStringLiteral("ItemCode")), QStringLiteral("A02"));
        QCOMPARE(w->cxgrdDetail->footerText(QStringLiteral("payMoney")), QStringLiteral("85.00"));
        // 30 + 2.5. Quantities are shown without padding, while the amounts above have two
        // decimals.
        QCOMPARE(w->cxgrdDetail->footerText(QStringLiteral("number")), QStringLiteral("32.5"));
    }

    void headerChecks_data()
    {
        QTest::addColumn<QString>("editNumber"); // "" adds
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("text");
        QTest::newRow("no number") << "" << "" << true << "S01" << "请输入采购单号!";
        QTest::newRow("no date") << "" << "PO009" << false << "S01" << "请输入日期!";
        QTest::newRow("no supplier") << "" << "PO009" << true << "" << "请输入供应商!";
        // S77 is refused with its own message, apart from the one for an empty supplier.
        QTest::newRow("unknown supplier") << "" << "PO009" << true << "S77" << "供应商编码[S77]不存在,请查证!";
        QTest::newRow("duplicate on insert") << "" << "PO001" << true << "S01" << "[PO001]不能建立重复数据,请查证!";
        QTest::newRow("new order") << "" << "PO009" << true << "S02" << "保存成功!";
        // Saving under its own number is no duplicate; the check has to leave out the order being
        // edited.
        QTest::newRow("own number on edit") << "PO002" << "PO002" << true << "S01" << "保存成功!";
        QTest::newRow("duplicate on edit") << "PO002" << "PO001" << true << "S01" << "[PO001]不能建立重复数据,请查证!";
        // PO009 is free, so only the two lines of PO001 stand against the change. PO002 has none.
        QTest::newRow("number of an order with lines") << "PO001" << "PO009" << true << "S01" << "单据已有明细,不能修改单号!";
    }
    void headerChecks()
    {
        QFETCH(QString, editNumber);
        QFETCH(QString, number);
        QFETCH(bool, dated);
        QFETCH(QString, supplier);
        QFETCH(QString, text);
        BoxRecorder boxes;
        QVERIFY(use(w->DataGrid));
        if (editNumber.isEmpty()) {
            w->actInset->trigger();
            // A new order starts with today's date and the signed-in user, before anything is
            // typed.
            QCOMPARE(w->MainData->current().date(QStringLiteral("PODate")), common::clock::today());
            QCOMPARE(w->MainData->current().text(QStringLiteral("CreateUser")), QStringLiteral("admin"));
        } else {
            QVERIFY(onList(editNumber));
            w->actEdit->trigger();
        }
        QVERIFY(w->MainData->isEditing());
        w->MainData->setValue(QStringLiteral("vouCode"), number);
        // The insert has filled in today, so a missing date has to be made with the clear button.
        if (!dated)
            w->btnPODateClear->click();
        // Written without the picker, which is how an unknown supplier can get in.
        w->MainData->setValue(QStringLiteral("supCode"), supplier);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        QCOMPARE(w->MainData->isEditing(), !saved);
        // Saving a header leaves the amount at 0; it is written by the audit.
        if (saved)
            QCOMPARE(amount(number), db::Money());
        // Checked for each row: whatever happened to the header, PO001 keeps both lines under its
        // number.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_PODetail WHERE vouCode = 'PO001'")), 2);
    }

    void lineChecks_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("no item") << "PO001" << "" << QVariant(1) << QVariant(1) << "请输入项目编码!";
        QTest::newRow("unknown item") << "PO001" << "Z99" << QVariant(1) << QVariant(1) << "项目编码[Z99]不存在,请查证!";
        // F01 exists, but gets the same message as an unknown code because it is not a stock item.
        QTest::newRow("not a stock item") << "PO001" << "F01" << QVariant(1) << QVariant(1) << "项目编码[F01]不存在,请查证!";
        // A default QVariant is a NULL, which is missing; the 0 further down is a price and
        // passes.
        QTest::newRow("no price") << "PO001" << "A03" << QVariant() << QVariant(1) << "请输入价格!";
        QTest::newRow("no quantity") << "PO001" << "A03" << QVariant(1) << QVariant() << "请输入数量!";
        // 50 is above A01's minimum of 10, so the duplicate is the only thing to refuse.
        QTest::newRow("duplicate") << "PO001" << "A01" << QVariant(1) << QVariant(50) << "[A01]不能建立重复数据,请查证!";
        // A price of 0 and a quantity of -1 are accepted. The minimum of 100 for A03 is in BJ003,
        // which is not audited, so it does not apply.
        QTest::newRow("item not on the list") << "PO001" << "A03" << QVariant(0) << QVariant(-1) << "保存成功!";
        // PO002's supplier has no audited list: S01's minimum of A01 does not hold for it.
        QTest::newRow("other supplier's minimum") << "PO002" << "A01" << QVariant(1) << QVariant(5) << "保存成功!";
    }
    void lineChecks()
    {
        QFETCH(QString, order);
        QFETCH(QString, item);
        QFETCH(QVariant, price);
        QFETCH(QVariant, quantity);
        QFETCH(QString, text);
        QVERIFY(onList(order));
        QCOMPARE(addLine(item, price, quantity), text);
    }

    // The latest audited list of S01 is BJ002: A01's minimum there is 10.
    void minimumOfTheOrdersSupplier_data()
    {
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<QString>("text");
        // 9.5 < 10 is refused, and the message shows both numbers without padding. BJ001's minimum
        // of 24 would have refused all three rows.
        QTest::newRow("below") << QVariant(9.5) << "采购数量【9.5】小于供应商的最小采购量【10】!";
        QTest::newRow("equal") << QVariant(10) << "保存成功!";
        QTest::newRow("above") << QVariant(11) << "保存成功!";
    }
    void minimumOfTheOrdersSupplier()
    {
        QFETCH(QVariant, quantity);
        QFETCH(QString, text);
        BoxRecorder boxes;
        QVERIFY(onList(QStringLiteral("PO001")));
        QVERIFY(use(w->cxgrdDetail));
        // The seeded line is edited, not a new one added, since a second A01 in PO001 would be
        // refused as a duplicate.
        QVERIFY(w->qryDetail->locate({QStringLiteral("ItemCode")}, {QStringLiteral("A01")}));
        w->actEdit->trigger();
        w->qryDetail->setValue(QStringLiteral("number"), quantity);
        // The amount follows the quantity at once, before the save. fromUnits(25000) is the price
        // 2.50, so 9.5 gives 23.75 and 10 gives 25.
        QCOMPARE(w->qryDetail->current().money(QStringLiteral("payMoney")),
                 db::Money::fromUnits(25000).times(*db::Money::fromVariant(quantity)));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        // A refused quantity leaves the line in edit.
        QCOMPARE(w->qryDetail->isEditing(), text != u"保存成功!");
    }

    void itemPickerFollowsTheSupplier()
    {
        // S01: the lines of BJ002 that are stock items, at the list's prices.
        QVERIFY(onList(QStringLiteral("PO002")));
        QVERIFY(use(w->DataGrid));
        w->actEdit->trigger();
        w->MainData->setValue(QStringLiteral("supCode"), QStringLiteral("S01"));
        BoxRecorder boxes;
        // The new supplier is saved before the lines are touched, so the picker works from the
        // order as stored.
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QVERIFY(use(w->cxgrdDetail));
        w->actInset->trigger();
        QVERIFY(w->qryDetail->isEditing());
        ModalScript dialogs;
        QStringList offered;
        // Prepared before the click, because the modal dialog keeps click() from returning until
        // it is closed.
        offer(dialogs, offered, QStringLiteral("A01"));
        w->edtItemCode.button->click();
        // BJ002 also lists F01, which is left out as no stock item. A03 is missing because it
        // stands only in BJ001 and BJ003.
        QCOMPARE(offered, (QStringList{QStringLiteral("A02@4.00"), QStringLiteral("A01@2.50")}));
        QCOMPARE(w->qryDetail->current().text(QStringLiteral("UnitName")), QStringLiteral("瓶"));
        // 2.50 from the price list, not the item's own price of 3.50.
        QCOMPARE(w->qryDetail->current().money(QStringLiteral("price")), db::Money::fromUnits(25000));
        // The picked line is given up, so PO002 has no lines when its supplier changes back.
        w->actCancel->trigger();
        // Back to S02, which has no audited list: every stock item at its list price.
        QVERIFY(use(w->DataGrid));
        w->actEdit->trigger();
        w->MainData->setValue(QStringLiteral("supCode"), QStringLiteral("S02"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QVERIFY(use(w->cxgrdDetail));
        w->actInset->trigger();
        // offer() appends, so the entries of the first pick-list have to go.
        offered.clear();
        offer(dialogs, offered, QStringLiteral("A01"));
        w->edtItemCode.button->click();
        // The items' own prices this time: A01 at 3.50, where the list of S01 had 2.50. F01 stays
        // out here too.
        QCOMPARE(offered, (QStringList{QStringLiteral("A02@5.00"), QStringLiteral("A01@3.50"), QStringLiteral("A03@6.00")}));
        // A quantity below S01's minimum passes for S02.
        w->qryDetail->setValue(QStringLiteral("number"), 1);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
    }

    void buyerPickerOffersBuyersOnly()
    {
        QVERIFY(onList(QStringLiteral("PO002")));
        QVERIFY(use(w->DataGrid));
        w->actEdit->trigger();
        ModalScript dialogs;
        QStringList offered;
        offer(dialogs, offered, QStringLiteral("P01"));
        w->edtPOPnl.button->click();
        // One entry, without a price. P02 and P03 are not offered.
        QCOMPARE(offered, QStringList{QStringLiteral("P01")});
        // Picking fills in the name at once, while the order is still in edit.
        QCOMPARE(w->MainData->current().text(QStringLiteral("Pname")), QStringLiteral("张三"));
        BoxRecorder boxes;
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // The name on the form does not prove that the code was stored, so the table is asked.
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT POPnl FROM Sp_PO WHERE vouCode = 'PO002'"))), QStringLiteral("P01"));
    }

    void auditStoresTheSumAndUnauditClearsIt()
    {
        BoxRecorder boxes;
        QVERIFY(onList(QStringLiteral("PO002")));
        // PO002 has no lines. The audit is refused, and no answer has to be prepared for this
        // step.
        w->actShenHe->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("请增加明细数据!"));
        QVERIFY(onList(QStringLiteral("PO001")));
        // Prepared before the action, which asks for confirmation while trigger() is running.
        boxes.answer(true);
        w->actShenHe->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("审核成功!"));
        // 75 + 10, where the order was seeded with 0.
        QCOMPARE(amount(QStringLiteral("PO001")), db::Money::fromWhole(85));
        QVERIFY(onList(QStringLiteral("PO001")));
        // A second audit is refused with a message of its own.
        w->actShenHe->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核!"));
        boxes.answer(true);
        w->actFanShen->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("反审核成功!"));
        QCOMPARE(amount(QStringLiteral("PO001")), db::Money());
        // The un-audit resets the date to NULL as well as the amount to 0.
        QVERIFY(db().scalar(QStringLiteral("SELECT shdate FROM Sp_PO WHERE vouCode = 'PO001'")).isNull());
    }

    void unauditRefusedWhileAnAuditedReceiptNamesTheOrder_data()
    {
        QTest::addColumn<QString>("receiptAuditor");
        QTest::addColumn<QString>("text");
        // The two rows differ only in the receipt's auditor: a receipt that merely names the order
        // does not block the un-audit.
        QTest::newRow("audited receipt") << "admin" << "此采购单号已经采购入库审核,不允许反审!";
        QTest::newRow("receipt not audited") << "" << "反审核成功!";
    }
    void unauditRefusedWhileAnAuditedReceiptNamesTheOrder()
    {
        QFETCH(QString, receiptAuditor);
        QFETCH(QString, text);
        // Written straight to the table, so the form still shows the order as unaudited until the
        // list is read again.
        db().run(QStringLiteral("UPDATE Sp_PO SET shUser = 'admin', shdate = '2024-03-12 10:00:00', payMoney = 85 WHERE vouCode = 'PO001'"));
        db().run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, supCode, POvouCode, shUser) VALUES ('RK001', 'E1', 'S01', 'PO001', ?)"),
                 {receiptAuditor});
        // Reads the list again; without it actFanShen would find the old state of PO001.
        w->actOKExecute();
        QVERIFY(onList(QStringLiteral("PO001")));
        BoxRecorder boxes;
        boxes.answer(true);
        w->actFanShen->trigger();
        QCOMPARE(boxes.lastText(), text);
        // A refused un-audit keeps 85; an accepted one sets the amount back to 0.
        QCOMPARE(amount(QStringLiteral("PO001")), receiptAuditor.isEmpty() ? db::Money() : db::Money::fromWhole(85));
    }

    // One desk adds a line while the other audits: the line is refused or it is in the sum.
    void lineAddedWhileAnotherDeskAudits()
    {
        if (testsupport::engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("two desks at once need the database server");
        // The two SQL pieces set payMoney on audit and on un-audit. COALESCE turns the NULL that
        // SUM gives for an order without lines into 0.
        const db::stamping::DocumentTables tables{QStringLiteral("Sp_PO"), QStringLiteral("Sp_PODetail"), QStringLiteral("vouCode"),
                                              QStringLiteral("ItemCode"),
                                              QStringLiteral("payMoney = (SELECT COALESCE(SUM(d.payMoney), 0) FROM Sp_PODetail d"
                                                             " WHERE d.vouCode = Sp_PO.vouCode)"),
                                              QStringLiteral("payMoney = 0")};
        // Which desk comes first is left to chance, so the race is run several times. Each round
        // takes back the audit and the line A03; otherwise the next one would start with an
        // audited order.
        for (int round = 0; round < 6; ++round) {
            db().run(QStringLiteral("UPDATE Sp_PO SET shUser = '', shdate = NULL, payMoney = 0 WHERE vouCode = 'PO001'"));
            db().run(QStringLiteral("DELETE FROM Sp_PODetail WHERE vouCode = 'PO001' AND ItemCode = 'A03'"));
            const QStringList failures = s->database->runDesks(2, [&](const db::Database &desk, int n) {
                // The number tells the desks apart: 0 adds the line, the other one audits.
                if (n == 0) {
                    // Check and insert share one transaction, so a lock taken by the check still
                    // holds when the line is written. Without it the audit could add up the lines
                    // between the two steps.
                    db::Transaction tx(desk);
                    // value_or(true) treats an order without a result as audited, so no line is
                    // added to it.
                    if (!db::stamping::lockAudited(desk, tables, QStringLiteral("PO001")).value_or(true))
                        desk.execute(QStringLiteral("INSERT INTO Sp_PODetail (vouCode, ItemCode, price, number, payMoney)"
                                                    " VALUES ('PO001', 'A03', 1, 7, 7)"));
                    tx.commit();
                } else {
                    db::stamping::audit(desk, tables, QStringLiteral("PO001"), QStringLiteral("desk"));
                }
            });
            // Comes before the sums, since a desk that failed could leave amount and lines equal
            // too.
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            const db::Money lines = db::Money::fromVariantOrZero(
                db().scalar(QStringLiteral("SELECT SUM(payMoney) FROM Sp_PODetail WHERE vouCode = 'PO001'")));
            // Both orders of events are right: 92 when the line of 7 came before the audit, 85
            // when it was refused. A stored 85 beside lines worth 92 would mean that the line
            // slipped in after the sum was taken.
            QCOMPARE(amount(QStringLiteral("PO001")), lines);
        }
    }
};

ZUR_TEST_MAIN(tst_purchaseorders)
#include "tst_purchaseorders.moc"
