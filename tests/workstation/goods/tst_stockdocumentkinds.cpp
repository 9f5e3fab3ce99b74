/*
 * Drives goods document windows as a clerk would and checks both the message shown and what the
 * tables then hold. Before each test a fresh session and database are set up with master data,
 * purchase orders and three audited opening receipts, so the expected stock figures all start from
 * the same numbers. The tests open one window at a time, write a header, select it, add a line and
 * then audit or un-audit. That order matters because lines and audits act on the selected
 * document. A few tests skip the windows and call the audit procedure directly, the last one from
 * two connections at once.
 */
#include "common/ServerClock.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"
#include "database/stock/Stock.h"
#include "RowWriting.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSp_CGRK.h"
#include "workstation/goods/UntSp_CKDB.h"
#include "workstation/shell/BaseStampedDoc.h"
#include "workstation/shell/UntDoHelp.h"

#include <QLineEdit>
#include <QMutex>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

// The supplier and internal kinds of the stock document window: the purchase receipt (with
// its copy of an order's lines) and return, the transfer, the requisition and the return to
// stock: their header checks, pickers and the stock their audits move.
class tst_stockdocumentkinds : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Holds the one open window. Calling open again builds the new form before the old one is
    // destroyed, because reset receives the finished object. Pointers taken from the earlier
    // window are invalid from then on.
    std::unique_ptr<TSp_miofrm> w;
    QDate today;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    // "quantity" of an item in a place ("" when it has no stock row).
    QString stockOf(const char *item, const char *store, const char *space)
    {
        // The space is matched by plain equality, so an empty string finds the stock kept in a
        // store without a space. It does not mean "all spaces".
        QSqlQuery q = db().run(QStringLiteral("SELECT kcNumber FROM Sp_stock WHERE ItemCode = ? AND storeCode = ? AND StoreSpaceCode = ?"),
                               {QString::fromLatin1(item), QString::fromLatin1(store), QString::fromLatin1(space)});
        // An empty result and "0.00" mean different things: the first says the place has no stock
        // row, the second that a row exists with nothing left. The un-audit checks rely on this,
        // since they expect "0.00".
        return q.next() ? db::value::money(q.value(0)).toString(2) : QString();
    }
    // Must stay void, because QVERIFY leaves the function with a bare return when it fails. The
    // window has to be active before a test goes on, as the helpers work through keyboard focus.
    template <class Window>
    void open()
    {
        w.reset(createForm<Window>());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Pairs a grid with its data set: the main grid goes with MainData, and whatever other grid is
    // passed is treated as the detail grid and goes with qryDetail.
    bool use(common::DataGrid *grid) { return goodstest::focusGrid(*w, grid, grid == w->DataGrid ? w->MainData : w->qryDetail); }
    bool select(const QString &number)
    {
        // Pending events are run before the search and again after it, so work already queued by
        // an earlier step or by the change of row is done before the caller reads the detail lines
        // or triggers an action.
        QCoreApplication::processEvents();
        const bool found = use(w->DataGrid) && w->MainData->locate({QStringLiteral("vouCode")}, {number});
        QCoreApplication::processEvents();
        return found;
    }
    QString addHeader(const QList<std::pair<const char *, QVariant>> &fields)
    {
        // The defaults come first and the caller's fields after them, so a field given again
        // overrides its default. transferReceivingPlace depends on this: it passes an empty
        // storeCode after the default "S1" and expects the missing store to be reported.
        QList<std::pair<const char *, QVariant>> all{{"vouDate", today}, {"storeCode", QStringLiteral("S1")}};
        all << fields;
        return goodstest::writeRow(*w, w->DataGrid, w->MainData, w->actInset, all);
    }
    QString line(const QString &item, const QVariant &price, const QVariant &quantity)
    {
        // The line goes to whichever document is current, so select must have run first. The
        // amount is not written here; tests that care about it read payMoney back from the table.
        return goodstest::writeRow(*w, w->cxgrdDetail, w->qryDetail, w->actInset,
                                   {{"ItemCode", item}, {"price", price}, {"number", quantity}});
    }
    QString voucher(QAction *action)
    {
        // The recorder has to exist before the action is triggered, and the "yes" is queued in
        // advance for the confirmation. The text returned is that of the last box, which is the
        // outcome of the audit or un-audit.
        BoxRecorder boxes;
        boxes.answer(true);
        action->trigger();
        return boxes.lastText();
    }
    // The rows the item picker offers, as "code|stock", the picker cancelled.
    QStringList pickerRows()
    {
        QStringList rows;
        ModalScript dialogs;
        // The steps are scripted before the click, since the click does not return until the modal
        // dialog closes. The cast to a reference throws if some other dialog opens, so a wrong
        // picker cannot pass for an empty one.
        dialogs.then([&rows](QDialog &d) {
            auto &help = dynamic_cast<TDoHelp_frm &>(d);
            for (int r = 0; r < help.MainSource->rowCount(); ++r) {
                const common::Record row = help.MainSource->row(r);
                QString text = row.text(help.MainSource->field(0).name()).trimmed();
                // The sixth column holds the stock quantity and is appended only when the picker
                // has that many columns. A1 with 20 in stock therefore reads "A1|20", while a
                // picker without the column would give just "A1".
                if (help.MainSource->fieldCount() > 5)
                    text += u'|' + db::value::money(row.value(help.MainSource->field(5).name())).toString(0);
                rows << text;
            }
            return int(QDialog::Rejected);
        });
        w->edtItemCode.button->click();
        return rows;
    }

private Q_SLOTS:
    // Qt Test runs this once before all tests, whereas init and cleanup run around each test and
    // around each data row. A change one row makes to the data is therefore not seen by the next.
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        // The session comes first because db() reaches the database through it, and every insert
        // below goes through db().
        s = std::make_unique<SignedIn>();
        today = common::clock::today();
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '瓶', 'n', 10)"));
        // The two prices differ on purpose for the later checks: A1 sells at 3.50 and costs 2. The
        // opening receipts and the order lines use the cost figures 2, 3 and 4.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, CbPrice, isJRKC, isStop,"
                                " OrderID) VALUES ('01', 'A1', '矿泉水', '01', 3.50, 2, 'y', 'n', 10),"
                                " ('01', 'A2', '可乐', '01', 5, 3, 'y', 'n', 20), ('01', 'A3', '果汁', '01', 6, 4, 'y', 'n', 30)"));
        db().run(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES ('S1', '前台仓', 'n', 10),"
                                " ('S2', '总仓', 'n', 20)"));
        // Each store has one space of its own, P1 in S1 and P2 in S2. P9 is left out so that the
        // header checks have an unknown space to name.
        db().run(QStringLiteral("INSERT INTO Sp_storeSpace (storeCode, StoreSpaceCode, StoreSpaceName, isStop, OrderID) VALUES"
                                " ('S1', 'P1', '货架一', 'n', 10), ('S2', 'P2', '货架二', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_supType (supTypeCode, supTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10)"));
        // G3 is the stopped supplier. One header check types its code by hand and expects the save
        // to succeed.
        db().run(QStringLiteral("INSERT INTO Sp_Supplier (supCode, supName, supTypeCode, isStop, OrderID) VALUES"
                                " ('G1', '甲公司', '01', 'n', 10), ('G2', '乙公司', '01', 'n', 20), ('G3', '停用商', '01', 'y', 30)"));
        // Department 000 is the root, with no parent, and 001 hangs below it. The requisition
        // checks need both, since a document may name 001 but not 000.
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('000', '总部', ''), ('001', '前台', '000')"));
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode, isBuyer) VALUES ('P01', '张三', '001', 'y')"));
        // Orders: O1 and O2 of G1 audited, O3 of G1 open, O4 of G2 audited.
        db().run(QStringLiteral("INSERT INTO Sp_PO (vouCode, supCode, PODate, POPnl, CreateUser, shUser, payMoney) VALUES"
                                " ('O1', 'G1', ?, 'P01', 'admin', 'admin', 0), ('O2', 'G1', ?, 'P01', 'admin', 'admin', 0),"
                                " ('O3', 'G1', ?, 'P01', 'admin', '', 0), ('O4', 'G2', ?, 'P01', 'admin', 'admin', 0)"),
                 {today, today, today, today});
        // Only O1 and O2 have lines. O4 stays empty, which lets orderLinesCopied save a receipt
        // that names an order and still gets no lines. The lines of O1 add up to 20 + 12 = 32,
        // although the order's own payMoney is 0.
        db().run(QStringLiteral("INSERT INTO Sp_PODetail (vouCode, ItemCode, price, number, payMoney) VALUES"
                                " ('O1', 'A1', 2, 10, 20), ('O1', 'A2', 3, 4, 12), ('O2', 'A1', 2, 1, 2)"));
        // Stock: A1 20 in S1/P1, A2 5 in S1 without a space, A3 7 in S2/P2.
        db().run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, CreateUser, shUser)"
                                " VALUES ('OPEN1', 'E1', ?, 'S1', 'P1', 'admin', ''), ('OPEN2', 'E1', ?, 'S1', '', 'admin', ''),"
                                " ('OPEN3', 'E1', ?, 'S2', 'P2', 'admin', '')"),
                 {today, today, today});
        db().run(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney) VALUES"
                                " ('OPEN1', 'A1', 2, 20, 40), ('OPEN2', 'A2', 3, 5, 15), ('OPEN3', 'A3', 4, 7, 28)"));
        // The opening receipts are inserted open and then audited through the procedure, with "1"
        // as the audit mode, so the stock rows come from the same code the tests exercise. OPEN1
        // thus gives A1 a quantity of 20 worth 40.00, a unit cost of 2.
        for (const char *number : {"OPEN1", "OPEN2", "OPEN3"}) {
            db::Transaction tx(db());
            db::proc::pro_miovou(db(), QString::fromLatin1(number), QStringLiteral("admin"), QStringLiteral("1"));
            tx.commit();
        }
    }
    void cleanup()
    {
        // The window is destroyed before the session whose database it works on.
        w.reset();
        s.reset();
    }

    // The header checks of each kind in their order; the last row of each saves.
    void headerChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("counterpart"); // supplier, department or issuing store
        QTest::addColumn<QString>("extra");       // order, or issuing space
        QTest::addColumn<QString>("message");
        // Each refusal row leaves one thing wrong and fills in the rest, so the message identifies
        // the check that stopped the save.
        QTest::newRow("receipt: no number") << "E1" << "" << "G1" << "" << "请输入入库单号!";
        QTest::newRow("receipt: no supplier") << "E1" << "N1" << "" << "" << "请输入供应商!";
        QTest::newRow("receipt: unknown supplier") << "E1" << "N1" << "G9" << "" << "供应商编码[G9]不存在,请查证!";
        // O3 exists and belongs to the chosen supplier, but its shUser is empty. An order that is
        // not audited gets the same message as one that does not exist, as the O9 row shows.
        QTest::newRow("receipt: open order") << "E1" << "N1" << "G1" << "O3" << "采购订单[O3]不可用,请查证!";
        // O4 belongs to G2 while the receipt names G1. The save goes through, so the order's
        // supplier is not compared with the receipt's.
        QTest::newRow("receipt: order of another supplier") << "E1" << "N1" << "G1" << "O4" << "保存成功!";
        QTest::newRow("receipt: order another receipt names") << "E1" << "N1" << "G1" << "O2" << "采购订单[O2]不可用,请查证!";
        QTest::newRow("receipt: unknown order") << "E1" << "N1" << "G1" << "O9" << "采购订单[O9]不可用,请查证!";
        // OPEN1 is already in the table from init, which makes it the duplicate.
        QTest::newRow("receipt: duplicate number") << "E1" << "OPEN1" << "G1" << "" << "[OPEN1]不能建立重复数据,请查证!";
        QTest::newRow("receipt: stopped supplier typed") << "E1" << "N1" << "G3" << "" << "保存成功!";
        QTest::newRow("return: no supplier") << "F1" << "N1" << "" << "" << "请输入供应商!";
        QTest::newRow("return: saves") << "F1" << "N1" << "G2" << "" << "保存成功!";
        QTest::newRow("transfer: no number") << "TO" << "" << "S2" << "" << "请输入调拨单号!";
        QTest::newRow("transfer: no issuing store") << "TO" << "N1" << "" << "" << "请输入调出仓库编码!";
        QTest::newRow("transfer: unknown issuing store") << "TO" << "N1" << "S9" << "" << "调出仓库编码[S9]不存在,请查证!";
        QTest::newRow("transfer: unknown issuing space") << "TO" << "N1" << "S2" << "P9" << "调出仓位编码[P9]不存在,请查证!";
        // Only S1 is given on both sides, with no space on either, so goods would move from a
        // place to itself. The header still saves.
        QTest::newRow("transfer: onto the same place") << "TO" << "N1" << "S1" << "" << "保存成功!";
        QTest::newRow("requisition: no department") << "F2" << "N1" << "" << "" << "请输入部门!";
        QTest::newRow("requisition: unknown department") << "F2" << "N1" << "009" << "" << "部门编码[009]不存在,请查证!";
        // The root does exist in HR_Sec, yet it is reported as not existing, so the check covers
        // more than a plain lookup of the code.
        QTest::newRow("requisition: the root typed") << "F2" << "N1" << "000" << "" << "部门编码[000]不存在,请查证!";
        QTest::newRow("requisition: saves") << "F2" << "N1" << "001" << "" << "保存成功!";
        QTest::newRow("return to stock: no number") << "E2" << "" << "001" << "" << "请输入入库单号!";
        QTest::newRow("return to stock: saves") << "E2" << "N1" << "001" << "" << "保存成功!";
    }
    void headerChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, number);
        QFETCH(QString, counterpart);
        QFETCH(QString, extra);
        QFETCH(QString, message);
        // R0 takes order O2 before the window opens. Without it the row that expects O2 to be
        // unavailable would save, as O2 is audited and belongs to G1.
        db().run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, supCode, POvouCode, CreateUser,"
                                " shUser) VALUES ('R0', 'E1', ?, 'S1', '', 'G1', 'O2', 'admin', '')"),
                 {today});
        QList<std::pair<const char *, QVariant>> fields{{"vouCode", number}};
        if (kind == u"E1" || kind == u"F1") {
            kind == u"E1" ? open<TSp_CGRKfrm>() : open<TSp_CGTHfrm>();
            // The return shares this branch because it also needs a supplier. Its order field is
            // taken off again below, before the header is written.
            fields << std::pair{"supCode", QVariant(counterpart)} << std::pair{"POvouCode", QVariant(extra)};
        } else if (kind == u"TO") {
            open<TSp_CKDBfrm>();
            fields << std::pair{"storeCode1", QVariant(counterpart)} << std::pair{"StoreSpaceCode1", QVariant(extra)};
        } else {
            kind == u"F2" ? open<TSp_LLCKfrm>() : open<TSp_TLRKfrm>();
            fields << std::pair{"SecCode", QVariant(counterpart)};
        }
        if (kind == u"F1")
            fields.removeLast(); // the return has no order
        QCOMPARE(addHeader(fields), message);
        // Filtering on bill_no also proves that the window stamped its own kind on the document,
        // since the test never sets that field. For a refused header the count must be 0, so
        // nothing was stored despite the message.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE vouCode = 'N1' AND bill_no = ?"), {kind}),
                 message == u"保存成功!" ? 1 : 0);
    }

    // The transfer's receiving place comes under "调入" in its messages.
    void transferReceivingPlace()
    {
        open<TSp_CKDBfrm>();
        // In a transfer, storeCode is the receiving store and storeCode1 the issuing one. The
        // issuing side is valid in all three cases, so the messages can only come from the
        // receiving side.
        QCOMPARE(addHeader({{"vouCode", QStringLiteral("N1")}, {"storeCode", QString()}, {"storeCode1", QStringLiteral("S1")}}),
                 QStringLiteral("请输入调入仓库编码!"));
        QCOMPARE(addHeader({{"vouCode", QStringLiteral("N1")}, {"storeCode", QStringLiteral("S9")}, {"storeCode1", QStringLiteral("S1")}}),
                 QStringLiteral("调入仓库编码[S9]不存在,请查证!"));
        // The receiving store is the default S1 here, which is valid, so the check gets as far as
        // the space and stops at P9.
        QCOMPARE(addHeader({{"vouCode", QStringLiteral("N1")}, {"StoreSpaceCode", QStringLiteral("P9")}, {"storeCode1", QStringLiteral("S1")}}),
                 QStringLiteral("调入仓位编码[P9]不存在,请查证!"));
        QVERIFY(!w->actDesign->isVisible());
        QVERIFY(!w->actExport->isVisible());
        // isHidden tells whether the box itself was hidden. Testing isVisible instead would also
        // be satisfied by a hidden parent.
        QVERIFY(w->edtPayMoney->isHidden());
    }

    // The order picker: audited orders no other receipt names, of any supplier.
    void orderPicker_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QStringList>("orders");
        // O3 is missing because it is not audited, and O2 because R0 already names it. O4 appears
        // although its supplier is G2.
        QTest::newRow("a new receipt") << "" << QStringList{"O4", "O1"};
        // Passing the receipt's own number brings O2 back, because R0 does not count as another
        // receipt when R0 itself is being edited.
        QTest::newRow("the receipt's own order") << "R0" << QStringList{"O4", "O2", "O1"};
    }
    void orderPicker()
    {
        QFETCH(QString, receipt);
        QFETCH(QStringList, orders);
        db().run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, supCode, POvouCode, CreateUser,"
                                " shUser) VALUES ('R0', 'E1', ?, 'S1', '', 'G1', 'O2', 'admin', '')"),
                 {today});
        db::Params params;
        // The pick list is plain SQL without a sort order, so the test adds one to get a fixed
        // sequence. The alias o belongs to that query's text and must stay in step with it.
        QSqlQuery q = db().run(TSp_CGRKfrm::orderPickList(receipt, params) + QStringLiteral(" ORDER BY o.vouCode DESC"), params);
        QStringList listed;
        while (q.next())
            listed << db::value::trimmed(q.value(0));
        QCOMPARE(listed, orders);
    }

    // A receipt saved with an order and no lines gets the order's lines once; a failing copy
    // takes the header's save back.
    void orderLinesCopied()
    {
        open<TSp_CGRKfrm>();
        // An order of another supplier: the receipt's supplier stays as chosen.
        QCOMPARE(addHeader({{"vouCode", QStringLiteral("N1")}, {"supCode", QStringLiteral("G1")}, {"POvouCode", QStringLiteral("O4")}}),
                 QStringLiteral("保存成功!"));
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT supCode FROM Sp_mio WHERE vouCode = 'N1'"))), QStringLiteral("G1"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mioDetail WHERE vouCode = 'N1'")), 0); // O4 has no lines
        // The receipt is removed behind the window's back, so actOKExecute is called next, before
        // another header is written in the same window.
        db().run(QStringLiteral("DELETE FROM Sp_mio WHERE vouCode = 'N1'"));
        w->actOKExecute();
        QCOMPARE(addHeader({{"vouCode", QStringLiteral("N2")}, {"supCode", QStringLiteral("G1")}, {"POvouCode", QStringLiteral("O1")}}),
                 QStringLiteral("保存成功!"));
        QSqlQuery q = db().run(QStringLiteral("SELECT ItemCode, price, number, payMoney, Memo FROM Sp_mioDetail WHERE vouCode = 'N2'"
                                              " ORDER BY ItemCode"));
        QStringList lines;
        while (q.next())
            lines << db::value::trimmed(q.value(0)) + u'|' + db::value::money(q.value(1)).toString(2) + u'|'
                         + db::value::money(q.value(2)).toString(0) + u'|' + db::value::money(q.value(3)).toString(2) + u'|'
                         + db::value::text(q.value(4));
        QCOMPARE(lines, (QStringList{"A1|2.00|10|20.00|采购订单转入", "A2|3.00|4|12.00|采购订单转入"}));
        // The header total is that of the copied lines, 10 × 2 + 4 × 3 = 32.00. It cannot have
        // come from the order's header, where payMoney is 0.
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT PayMoney FROM Sp_mio WHERE vouCode = 'N2'"))).toString(2),
                 QStringLiteral("32.00"));
        // The list was read again: the receipt shows with its lines.
        QVERIFY(select(QStringLiteral("N2")));
        QCOMPARE(w->qryDetail->rowCount(), 2);
        // Saving again copies nothing more.
        QCOMPARE(goodstest::writeRow(*w, w->DataGrid, w->MainData, w->actEdit, {{"Memo", QStringLiteral("再存")}}),
                 QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mioDetail WHERE vouCode = 'N2'")), 2);

        // A failing copy: neither header nor lines.
        db().run(QStringLiteral("DELETE FROM Sp_mio WHERE vouCode = 'N2'"));
        w->actOKExecute();
        // Only inserts into the line table are made to fail. The header's own insert can still
        // succeed, which is the case that needs taking back.
        failInserts(db(), QStringLiteral("Sp_mioDetail"));
        BoxRecorder boxes;
        QVERIFY(use(w->DataGrid));
        w->actInset->trigger();
        // The fields are set and the save triggered by hand, so that the checks below see the
        // window exactly as the failed save leaves it.
        for (const auto &[f, v] : QList<std::pair<const char *, QString>>{
                 {"vouCode", "N3"}, {"storeCode", "S1"}, {"supCode", "G1"}, {"POvouCode", "O1"}})
            w->MainData->setValue(QString::fromLatin1(f), v);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("采购订单转入失败!"));
        // The row must still be in edit mode, so the clerk's entries are not lost and the save can
        // be tried again or cancelled. The two counts then show that no half of the document
        // remained.
        QVERIFY(w->MainData->isEditing());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE vouCode = 'N3'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mioDetail WHERE vouCode = 'N3'")), 0);
        w->actCancel->trigger();
    }

    // The return and the requisition pick from the stock of the header's place, with its
    // quantity; the empty space lists the rows without one; no store lists nothing.
    void stockPicker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("space");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("return, S1/P1") << "F1" << "S1" << "P1" << QStringList{"A1|20"};
        // S1 holds A1 in P1 and A2 without a space. The empty space lists only A2, so it is not
        // read as "anywhere in the store".
        QTest::newRow("return, S1 without a space") << "F1" << "S1" << "" << QStringList{"A2|5"};
        QTest::newRow("requisition, S2/P2") << "F2" << "S2" << "P2" << QStringList{"A3|7"};
        QTest::newRow("requisition, no store") << "F2" << "" << "" << QStringList{};
    }
    void stockPicker()
    {
        QFETCH(QString, kind);
        QFETCH(QString, store);
        QFETCH(QString, space);
        QFETCH(QStringList, rows);
        // The header is written straight to the table, still open, before the window is created,
        // so that the window finds it when it loads. Supplier and department are both filled in so
        // the same insert serves either kind.
        db().run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, supCode, SecCode, CreateUser,"
                                " shUser) VALUES ('D1', ?, ?, ?, ?, 'G1', '001', 'admin', '')"),
                 {kind, today, store, space});
        kind == u"F1" ? open<TSp_CGTHfrm>() : open<TSp_LLCKfrm>();
        QVERIFY(select(QStringLiteral("D1")));
        // actInset serves both grids, so the focus has to be on the detail grid for it to start a
        // line instead of a new header.
        QVERIFY(use(w->cxgrdDetail));
        w->actInset->trigger();
        QVERIFY(w->qryDetail->isEditing());
        QCOMPARE(pickerRows(), rows);
        w->actCancel->trigger();
    }

    // Through the windows: each kind's audit moves the stock its way, the un-audit takes it
    // back exactly; a return line without a quantity saves with amount 0.
    void auditMovesTheStock()
    {
        open<TSp_CGRKfrm>();
        QCOMPARE(addHeader({{"vouCode", QStringLiteral("N1")}, {"StoreSpaceCode", QStringLiteral("P1")}, {"supCode", QStringLiteral("G1")},
                            {"POvouCode", QStringLiteral("O1")}}),
                 QStringLiteral("保存成功!"));
        QVERIFY(select(QStringLiteral("N1")));
        QCOMPARE(voucher(w->actShenHe), QStringLiteral("审核成功!"));
        // The 10 bottles copied from O1 join the 20 already in S1/P1. The 4 of A2 below form a new
        // stock row, because the 5 from the opening receipt lie in S1 without a space and count as
        // another place.
        QCOMPARE(stockOf("A1", "S1", "P1"), QStringLiteral("30.00"));
        QCOMPARE(stockOf("A2", "S1", "P1"), QStringLiteral("4.00"));
        // The order it names can no longer be un-audited.
        QCOMPARE(db::stamping::unaudit(db(), {QStringLiteral("Sp_PO"), QStringLiteral("Sp_PODetail"), QStringLiteral("vouCode"),
                                          QStringLiteral("ItemCode"), QString(), QString(),
                                          QStringLiteral("SELECT 1 FROM Sp_mio WHERE bill_no = 'E1' AND COALESCE(shUser, '') <> ''"
                                                         " AND POvouCode = ?"),
                                          QStringLiteral("x")},
                                  QStringLiteral("O1")),
                 db::stamping::Outcome::Blocked);
        QVERIFY(select(QStringLiteral("N1")));
        QCOMPARE(voucher(w->actFanShen), QStringLiteral("反审核成功!"));
        QCOMPARE(stockOf("A1", "S1", "P1"), QStringLiteral("20.00"));
        // The row the audit created stays behind at zero, so the result is "0.00" and not an empty
        // string.
        QCOMPARE(stockOf("A2", "S1", "P1"), QStringLiteral("0.00"));

        open<TSp_CKDBfrm>();
        // The goods leave S1/P1, given by the fields ending in 1, and arrive in S2/P2. With 6
        // bottles moved, the issuing place falls from 20 to 14 and the receiving place, which had
        // no A1, rises to 6.
        QCOMPARE(addHeader({{"vouCode", QStringLiteral("T1")}, {"storeCode", QStringLiteral("S2")}, {"StoreSpaceCode", QStringLiteral("P2")},
                            {"storeCode1", QStringLiteral("S1")}, {"StoreSpaceCode1", QStringLiteral("P1")}}),
                 QStringLiteral("保存成功!"));
        QVERIFY(select(QStringLiteral("T1")));
        QCOMPARE(line(QStringLiteral("A1"), 2, 6), QStringLiteral("保存成功!"));
        QCOMPARE(voucher(w->actShenHe), QStringLiteral("审核成功!"));
        QCOMPARE(stockOf("A1", "S1", "P1"), QStringLiteral("14.00"));
        QCOMPARE(stockOf("A1", "S2", "P2"), QStringLiteral("6.00"));
        QCOMPARE(voucher(w->actFanShen), QStringLiteral("反审核成功!"));
        QCOMPARE(stockOf("A1", "S1", "P1"), QStringLiteral("20.00"));
        QCOMPARE(stockOf("A1", "S2", "P2"), QStringLiteral("0.00"));

        // Runs one department document from header to un-audit and leaves A1 at 20 again, so the
        // calls can follow each other. The matching window must be open beforehand. The argument
        // is the stock expected while the document is audited.
        const auto roundTrip = [&](const QString &number, const char *after) {
            QCOMPARE(addHeader({{"vouCode", number}, {"StoreSpaceCode", QStringLiteral("P1")}, {"SecCode", QStringLiteral("001")}}),
                     QStringLiteral("保存成功!"));
            QVERIFY(select(number));
            // These two kinds refuse a line without a quantity. The purchase return further down
            // accepts one, so the rule depends on the kind.
            QCOMPARE(line(QStringLiteral("A1"), 2, QVariant()), QStringLiteral("请输入数量!"));
            QCOMPARE(line(QStringLiteral("A1"), 2, 3), QStringLiteral("保存成功!"));
            QCOMPARE(voucher(w->actShenHe), QStringLiteral("审核成功!"));
            QCOMPARE(stockOf("A1", "S1", "P1"), QString::fromLatin1(after));
            QCOMPARE(voucher(w->actFanShen), QStringLiteral("反审核成功!"));
            QCOMPARE(stockOf("A1", "S1", "P1"), QStringLiteral("20.00"));
        };
        open<TSp_LLCKfrm>();
        roundTrip(QStringLiteral("L1"), "17.00");
        open<TSp_TLRKfrm>();
        // The return to stock adds the 3 bottles, 20 + 3 = 23, where the requisition took them
        // away, 20 - 3 = 17.
        roundTrip(QStringLiteral("L2"), "23.00");

        open<TSp_CGTHfrm>();
        QCOMPARE(addHeader({{"vouCode", QStringLiteral("B1")}, {"StoreSpaceCode", QStringLiteral("P1")}, {"supCode", QStringLiteral("G1")}}),
                 QStringLiteral("保存成功!"));
        QVERIFY(select(QStringLiteral("B1")));
        QCOMPARE(line(QStringLiteral("A1"), 2, QVariant()), QStringLiteral("保存成功!"));
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT payMoney FROM Sp_mioDetail WHERE vouCode = 'B1'"))).toString(2),
                 QStringLiteral("0.00"));
        QCOMPARE(voucher(w->actShenHe), QStringLiteral("审核成功!"));
        // A line without a quantity moves nothing, so the audit succeeds and the stock stays as it
        // was.
        QCOMPARE(stockOf("A1", "S1", "P1"), QStringLiteral("20.00"));
    }

    // Three bottles issued at cost and returned at the selling price the line carries: the
    // stock is back at its value and unit cost; the return keeps its amount through un-audit
    // and audit again, in its box and in the list's footer.
    void returnAtCostKeepsItsAmount()
    {
        // Gives quantity, value and unit cost as one string, so a single comparison catches a
        // movement that restores the quantity but not the value.
        const auto stock = [&] {
            QSqlQuery q = db().run(QStringLiteral("SELECT kcNumber, kcMoney, kcPrice FROM Sp_stock WHERE ItemCode = 'A1' AND storeCode = 'S1'"
                                                  " AND StoreSpaceCode = 'P1'"));
            return q.next() ? db::value::money(q.value(0)).toString(0) + u'|' + db::value::money(q.value(1)).toString(2) + u'|'
                                  + db::value::money(q.value(2)).toString(3)
                            : QString();
        };
        const auto document = [&](const QString &number) {
            QCOMPARE(addHeader({{"vouCode", number}, {"StoreSpaceCode", QStringLiteral("P1")}, {"SecCode", QStringLiteral("001")}}),
                     QStringLiteral("保存成功!"));
            QVERIFY(select(number));
            // The line carries the selling price 3.50, not the cost of 2. Three bottles make an
            // amount of 10.50, while their stock value is only 6.00.
            QCOMPARE(line(QStringLiteral("A1"), QStringLiteral("3.50"), 3), QStringLiteral("保存成功!"));
        };
        // Checks the same amount in three places: the stored header, the footer of the list and
        // the box on the window. The document is selected again first so that the box shows that
        // document.
        const auto amount = [&](const char *number) {
            QVERIFY(select(QString::fromLatin1(number)));
            QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT PayMoney FROM Sp_mio WHERE vouCode = ?"),
                                                  {QString::fromLatin1(number)}))
                         .toString(2),
                     QStringLiteral("10.50"));
            QCOMPARE(w->DataGrid->footerText(QStringLiteral("PayMoney")), QStringLiteral("10.50"));
            QCOMPARE(w->edtPayMoney->text(), QStringLiteral("10.50"));
        };
        QCOMPARE(stock(), QStringLiteral("20|40.00|2.000"));
        open<TSp_LLCKfrm>();
        document(QStringLiteral("L1"));
        QCOMPARE(voucher(w->actShenHe), QStringLiteral("审核成功!"));
        // The issue takes out 3 × 2 = 6.00, the cost and not the 10.50 on the line, so the value
        // drops from 40.00 to 34.00 and the unit cost stays 2.
        QCOMPARE(stock(), QStringLiteral("17|34.00|2.000"));
        open<TSp_TLRKfrm>();
        document(QStringLiteral("L2"));
        // The second round audits a document that has already been through an audit and un-audit.
        // It would show an amount or a cost that the first pass had overwritten.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(voucher(w->actShenHe), QStringLiteral("审核成功!"));
            // The return comes in at cost, 34.00 + 6.00 = 40.00. At the line's price it would be
            // 44.50 and the unit cost would rise above 2.
            QCOMPARE(stock(), QStringLiteral("20|40.00|2.000"));
            amount("L2");
            QCOMPARE(voucher(w->actFanShen), QStringLiteral("反审核成功!"));
            QCOMPARE(stock(), QStringLiteral("17|34.00|2.000"));
            amount("L2");
        }
    }

    // A receipt's audit refuses an order un-audited meanwhile.
    void receiptOfAnUnauditedOrder()
    {
        db().run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, supCode, POvouCode, CreateUser,"
                                " shUser) VALUES ('R1', 'E1', ?, 'S1', 'P1', 'G1', 'O1', 'admin', '')"),
                 {today});
        db().run(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney) VALUES ('R1', 'A1', 2, 1, 2)"));
        // The receipt already names O1 when the order's audit mark is cleared directly in the
        // table. This reproduces an order un-audited after the receipt was saved, which the check
        // at save time cannot catch.
        db().run(QStringLiteral("UPDATE Sp_PO SET shUser = '' WHERE vouCode = 'O1'"));
        db::Transaction tx(db());
        // The refusal comes back as the text in the first result, not as an exception, so the
        // transaction is still committed. The stock check below shows that the refused audit moved
        // nothing.
        QCOMPARE(db::value::text(db::proc::pro_miovou(db(), QStringLiteral("R1"), QStringLiteral("admin"), QStringLiteral("1")).first()),
                 QStringLiteral("采购订单[O1]未审核,不能审核入库!"));
        tx.commit();
        QCOMPARE(stockOf("A1", "S1", "P1"), QStringLiteral("20.00"));
    }

    // Two desks: one audits a receipt naming an order while the other un-audits that order;
    // exactly one gets through and an audited receipt never names an un-audited order.
    void receiptAuditAgainstOrderUnaudit()
    {
        db().run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, supCode, POvouCode, CreateUser,"
                                " shUser) VALUES ('R1', 'E1', ?, 'S1', 'P1', 'G1', 'O1', 'admin', '')"),
                 {today});
        db().run(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney) VALUES ('R1', 'A1', 2, 1, 2)"));
        db::stamping::DocumentTables orders{QStringLiteral("Sp_PO"), QStringLiteral("Sp_PODetail")};
        // This is the same blocker as in auditMovesTheStock: an audited receipt that names the
        // order stops its un-audit. The question mark takes the order number.
        orders.unauditBlocker = QStringLiteral("SELECT 1 FROM Sp_mio WHERE bill_no = 'E1' AND COALESCE(shUser, '') <> '' AND POvouCode = ?");
        // Which desk wins depends on timing, so the race is repeated to give both outcomes a
        // chance to occur.
        for (int round = 0; round < 10; ++round) {
            QMutex lock;
            QString receipt;
            // Starts with an outcome other than Done, so the order counts as un-audited only if
            // its desk really reported that.
            db::stamping::Outcome order = db::stamping::Outcome::Gone;
            // Each desk works through its own database handle: index 0 audits the receipt and the
            // other un-audits the order. Both write to variables of the test, hence the mutex.
            const QStringList errors = s->database->runDesks(2, [&](const db::Database &desk, int index) {
                if (index == 0) {
                    db::Transaction tx(desk);
                    const QString answer = db::value::text(
                        db::proc::pro_miovou(desk, QStringLiteral("R1"), QStringLiteral("admin"), QStringLiteral("1")).first());
                    // The commit comes before the answer is passed on, so a commit that throws
                    // leaves receipt empty and is not counted as a successful audit. The mutex is
                    // taken only afterwards and is not held during database work.
                    tx.commit();
                    QMutexLocker g(&lock);
                    receipt = answer;
                } else {
                    const db::stamping::Outcome outcome = db::stamping::unaudit(desk, orders, QStringLiteral("O1"));
                    QMutexLocker g(&lock);
                    order = outcome;
                }
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            const bool receiptAudited = receipt == u"审核成功!";
            // Exactly one side may succeed. The comparison fails both when the two get through
            // together and when neither does.
            QVERIFY2(receiptAudited != (order == db::stamping::Outcome::Done), qPrintable(receipt));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio m JOIN Sp_PO o ON o.vouCode = m.POvouCode"
                                          " WHERE COALESCE(m.shUser, '') <> '' AND COALESCE(o.shUser, '') = ''")),
                     0);
            // Back to the start: the receipt open, the order audited.
            db::Transaction tx(db());
            // Mode "2" un-audits the receipt, needed only if its desk won. Left audited, it would
            // block the order's un-audit from the start of the next round.
            if (receiptAudited)
                db::proc::pro_miovou(db(), QStringLiteral("R1"), QStringLiteral("admin"), QStringLiteral("2"));
            tx.commit();
            // Restores the order's audit mark in either case. If the order was not un-audited, the
            // update just writes the value it already had.
            db().run(QStringLiteral("UPDATE Sp_PO SET shUser = 'admin' WHERE vouCode = 'O1'"));
        }
    }
};

// The class is declared in a .cpp file, so the file moc generates for it has to be included here,
// after the class definition it refers to.
ZUR_TEST_MAIN(tst_stockdocumentkinds)
#include "tst_stockdocumentkinds.moc"
