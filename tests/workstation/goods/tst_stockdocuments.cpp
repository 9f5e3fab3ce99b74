/*
 * Drives the stock document windows through their own actions, boxes and grids on a signed-in test
 * database, and checks both the message texts and the rows left behind in Sp_mio, Sp_mioDetail and
 * Sp_stock. init() gives every test the same items, places, three documents and a stock of 10
 * pieces of A1 worth 20, so the expected figures follow from that seed. A test opens a window with
 * open(), picks a grid with use() or select(), and writes through addHeader() and line(), which
 * hand back the last box's text. That text tells a refusal from a success, and SQL on the test's
 * own connection then confirms what was stored.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"
#include "database/stock/Ledger.h"
#include "database/stock/Stock.h"
#include "RowWriting.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSp_PKCK.h"
#include "workstation/goods/UntSp_PYRK.h"
#include "workstation/goods/UntSp_XSCK.h"
#include "workstation/goods/UntSp_XSTH.h"
#include "workstation/shell/UntDoHelp.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

// The stock document window on the stock-take loss and gain kinds and the two sales lists:
// the list of the kind, the header and line checks, the amount, the locks read in every
// write's transaction, audit and un-audit through the stock procedure.
class tst_stockdocuments : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Held as the common window type, so the helpers below serve all four kinds. The window works
    // on the database of s and has to go first; declared after s, it is also destroyed before it.
    std::unique_ptr<TSp_miofrm> w;
    QDate today;

    // Usable between init() and cleanup() only, since s is null outside them.
    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    // "quantity|value" of A1 in S1/P1.
    QString stockOfA1()
    {
        QSqlQuery q = db().run(QStringLiteral("SELECT kcNumber, kcMoney FROM Sp_stock WHERE ItemCode = 'A1' AND storeCode = 'S1'"
                                              " AND StoreSpaceCode = 'P1'"));
        // A missing stock row gives an empty string, which no expected value matches, instead of
        // passing for "0.00|0.00". The seeded stock reads "10.00|20.00".
        return q.next() ? db::value::money(q.value(0)).toString(2) + u'|' + db::value::money(q.value(1)).toString(2) : QString();
    }
    // Writes a document of S1/P1 straight into the tables, past the window's checks. The header
    // starts with PayMoney 0 although its line is worth 2 x 2 = 4, so a later 19.00 or 4.00 in the
    // header shows that a save or a delete worked out the sum again.
    void document(const char *number, const char *kind, const QDate &date, bool withLine = true)
    {
        // An empty shUser is what makes the document unaudited; typingIntoTheHeaderStartsAnEdit()
        // fills it to get the opposite.
        db().run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, CreateUser, shUser,"
                                " PayMoney) VALUES (?, ?, ?, 'S1', 'P1', 'admin', '', 0)"),
                 {QString::fromLatin1(number), QString::fromLatin1(kind), date});
        if (withLine)
            db().run(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney) VALUES (?, 'A1', 2, 2, 4)"),
                     {QString::fromLatin1(number)});
    }
    // Replaces the window in w, so one test can go from one kind to another. The new window is
    // built before reset() destroys the old one. The wait for activation matters because the
    // helpers work by keyboard focus, which an inactive window does not get.
    template <class Window>
    void open()
    {
        w.reset(createForm<Window>());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Keeps the order of the dataset, so comparing the result checks the sorting as well as the
    // selection.
    QStringList listed()
    {
        QStringList numbers;
        for (int r = 0; r < w->MainData->rowCount(); ++r)
            numbers << w->MainData->row(r).text(QStringLiteral("vouCode"));
        return numbers;
    }
    // Header and lines share the same add, edit, save and delete actions, and the focused grid
    // decides which of the two they work on. Any grid other than DataGrid is paired with the line
    // dataset.
    bool use(common::DataGrid *grid)
    {
        return goodstest::focusGrid(*w, grid, grid == w->DataGrid ? w->MainData : w->qryDetail);
    }
    // Makes a listed document current and leaves the focus on the header grid. False means that
    // the focus could not be set or that the number is not in the list as last queried. The second
    // round of events lets work queued by the row change finish before the caller looks at the
    // lines.
    bool select(const char *number)
    {
        QCoreApplication::processEvents(); // what a save left for the event loop
        const bool found = use(w->DataGrid) && w->MainData->locate({QStringLiteral("vouCode")}, {QString::fromLatin1(number)});
        QCoreApplication::processEvents();
        return found;
    }
    // Adds a header with the given values and saves it; the last box's text.
    QString addHeader(const QString &number, const QVariant &date, const QString &store, const QString &space)
    {
        return goodstest::writeRow(*w, w->DataGrid, w->MainData, w->actInset,
                                   {{"vouCode", number}, {"vouDate", date}, {"storeCode", store}, {"StoreSpaceCode", space}});
    }
    // Adds (or edits the current) line of the current document and saves it; the last box.
    QString line(bool edit, const QString &item, const QVariant &price, const QVariant &quantity)
    {
        // An edit applies to whichever line is current and overwrites its item code too, so the
        // caller has to be on the right line first. An invalid QVariant stands for a value left
        // out, which is different from 0.
        return goodstest::writeRow(*w, w->cxgrdDetail, w->qryDetail, edit ? w->actEdit : w->actInset,
                                   {{"ItemCode", item}, {"price", price}, {"number", quantity}});
    }
    // Works for audit and un-audit alike. The yes is queued before trigger(), because the question
    // comes up while trigger() is still running; the text returned is that of the box after it,
    // the outcome.
    QString audit(QAction *action)
    {
        BoxRecorder boxes;
        boxes.answer(true);
        action->trigger();
        return boxes.lastText();
    }
    // Reads the stored amount, not the one held by the window, so it shows what a save really
    // wrote.
    db::Money payMoney(const char *number)
    {
        return db::value::money(db().scalar(QStringLiteral("SELECT PayMoney FROM Sp_mio WHERE vouCode = ?"), {QString::fromLatin1(number)}));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // A window opens on the documents of this day, so the seeded dates and the date filters in
        // the tests all start from this one value.
        today = common::clock::today();
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '瓶', 'n', 10)"));
        // N1 has isJRKC 'n', which makes the line check report it as not existing until lines()
        // sets it to 'y'. A2 has different price and CbPrice values (5 and 3), so the picker test
        // can tell which of them is brought over.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, CbPrice, isJRKC, isStop,"
                                " OrderID) VALUES ('01', 'A1', '矿泉水', '01', 3.50, 2, 'y', 'n', 10),"
                                " ('01', 'A2', '可乐', '01', 5, 3, 'y', 'n', 20), ('01', 'N1', '按摩', '01', 50, 0, 'n', 'n', 30)"));
        db().run(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES ('S1', '前台仓', 'n', 10),"
                                " ('S2', '总仓', 'n', 20)"));
        // P2 exists, but under S2 alone; headerChecks() uses it to show that a space is looked up
        // together with its store.
        db().run(QStringLiteral("INSERT INTO Sp_storeSpace (storeCode, StoreSpaceCode, StoreSpaceName, isStop, OrderID) VALUES"
                                " ('S1', 'P1', '货架一', 'n', 10), ('S2', 'P2', '货架二', 'n', 10)"));
        {
            using namespace db::stock;
            // 10 pieces for 20 make 2 each, the same as the price on the seeded lines. Auditing
            // one of those lines therefore moves 2 pieces and a value of 4.
            Movement m;
            m.key = {QStringLiteral("A1"), QStringLiteral("S1"), QStringLiteral("P1")};
            m.direction = Direction::In;
            m.quantity = db::Money::fromWhole(10);
            m.value = db::Money::fromWhole(20);
            db::Transaction tx(db());
            Ledger(db()).post({QStringLiteral("PY"), QStringLiteral("X"), QStringLiteral("admin")}, {m});
            tx.commit();
        }
        // Each of the other two documents differs from PK001 in one respect: PK000 in its day and
        // PY001 in its kind. A list that shows PK001 alone has therefore applied both filters.
        document("PK001", "PK", today);
        document("PK000", "PK", today.addDays(-1));
        document("PY001", "PY", today);
    }
    // The window goes before the session whose database it uses.
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void opensOnTodaysDocumentsOfItsKind()
    {
        open<TSp_PKCKfrm>();
        QCOMPARE(w->windowTitle(), QStringLiteral("盘亏出库"));
        QCOMPARE(listed(), QStringList{"PK001"});
        QVERIFY(!w->actDesign->isVisible());
        QVERIFY(!w->actExport->isVisible());
        QVERIFY(w->actQuery->isVisible());
        QCOMPARE(w->MainData->field(QStringLiteral("vouCode")).label(), QStringLiteral("盘亏单号"));
        QVERIFY(!w->MainData->field(QStringLiteral("PayMoney")).isVisible());
        // The header footer counts rows, while the line footer adds up the amounts: the one line
        // of PK001 gives 2 x 2 = 4.00.
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：1"));
        QCOMPARE(w->cxgrdDetail->footerText(QStringLiteral("payMoney")), QStringLiteral("4.00"));
        // With both dates unchecked the list has no day limit, so yesterday's PK000 joins it below
        // PK001. PY001 still stays out, because the kind is not part of the query panel's choice.
        w->dtpRQ1->setChecked(false);
        w->dtpRQ2->setChecked(false);
        w->actOKExecute();
        QCOMPARE(listed(), (QStringList{"PK001", "PK000"}));

        open<TSp_PYRKfrm>();
        QCOMPARE(listed(), QStringList{"PY001"});
        QVERIFY(w->actDesign->isVisible());
        QVERIFY(w->actExport->isVisible());
    }

    // "查询" shows whatever the rights say: a role that may only open the window still
    // reaches the documents of other days.
    void queryShowsWithoutItsRight()
    {
        db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '仓管')"));
        db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        // Opening is the only right this row gives; adding and querying are left without one.
        db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) VALUES ('01', '400', '400240', '1')"));
        // The user changes before the window is created, so that it opens under the rights of the
        // role.
        s->dm.OpenLogin(QStringLiteral("0001"));
        open<TSp_PKCKfrm>();
        // The right is refused and yet the action stays visible, unlike actInset, which is hidden
        // for the same user. Both checks are needed to show that "查询" is an exception and not
        // simply granted.
        QVERIFY(!w->RightsAllow(w->actQuery));
        QVERIFY(!w->actInset->isVisible());
        QVERIFY(w->actQuery->isVisible());
        QCOMPARE(listed(), QStringList{"PK001"});
        w->actQuery->trigger();
        QVERIFY(w->pnlGongYChaX->isVisible());
        w->dtpRQ1->setChecked(false);
        w->dtpRQ2->setChecked(false);
        w->btnGongYOK->click();
        QCOMPARE(listed(), (QStringList{"PK001", "PK000"}));
    }

    // Each row but the last gets one value wrong and keeps the others valid, so the message names
    // the check that stopped it. The last row saves without a space, which shows that the space is
    // optional while the store is not.
    void headerChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("space");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << "" << true << "S1" << "P1" << "请输入入库单号!";
        QTest::newRow("no date") << "PK009" << false << "S1" << "P1" << "请输入日期!";
        QTest::newRow("no store") << "PK009" << true << "" << "P1" << "请输入仓库编码!";
        QTest::newRow("unknown store") << "PK009" << true << "S9" << "P1" << "仓库编码[S9]不存在,请查证!";
        QTest::newRow("unknown space") << "PK009" << true << "S1" << "P9" << "仓位编码[P9]不存在,请查证!";
        QTest::newRow("space of another store") << "PK009" << true << "S1" << "P2" << "仓位编码[P2]不存在,请查证!";
        // PY001 is taken by a gain document, yet a loss document may not use it either: numbers
        // are unique across all kinds, not within one.
        QTest::newRow("number of another kind") << "PY001" << true << "S1" << "P1" << "[PY001]不能建立重复数据,请查证!";
        QTest::newRow("without a space") << "PK009" << true << "S2" << "" << "保存成功!";
    }
    void headerChecks()
    {
        QFETCH(QString, number);
        QFETCH(bool, dated);
        QFETCH(QString, store);
        QFETCH(QString, space);
        QFETCH(QString, message);
        open<TSp_PKCKfrm>();
        QCOMPARE(addHeader(number, dated ? QVariant(today) : QVariant(), store, space), message);
        // The expected message also settles the expected row count: a refused header must leave no
        // PK009 behind.
        const bool saved = message == u"保存成功!";
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE vouCode = 'PK009'")), saved ? 1 : 0);
        if (saved) {
            QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT StoreSpaceCode FROM Sp_mio WHERE vouCode = 'PK009'"))), QString());
            // addHeader() never passes a kind, so the 'PK' found here was filled in by the window.
            QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT bill_no FROM Sp_mio WHERE vouCode = 'PK009'"))), QStringLiteral("PK"));
        }
    }

    void newDocumentTakesTheQueryPlaceAndTheNumberButtonKeepsATypedNumber()
    {
        open<TSp_PKCKfrm>();
        // These are the boxes of the query panel, not of the header. A new document copies their
        // codes into its own store and space.
        w->edtCKMC.code->setText(QStringLiteral("S1"));
        w->edtCWMC.code->setText(QStringLiteral("P1"));
        QVERIFY(use(w->DataGrid));
        w->actInset->trigger();
        QVERIFY(w->G3->isVisible());
        QCOMPARE(w->edtstoreCode.code->text(), QStringLiteral("S1"));
        QCOMPARE(w->edtStoreSpaceCode.code->text(), QStringLiteral("P1"));
        // Just the codes are carried over; the name beside the store code stays empty.
        QCOMPARE(w->edtstoreCode.name->text(), QString());
        // The button draws a number only when the box is empty. MINE1 therefore survives the first
        // click, and the second click, after clearing, brings a number that begins with the kind,
        // PK.
        w->MainData->setValue(QStringLiteral("vouCode"), QStringLiteral("MINE1"));
        w->btnvouCode->click();
        QCOMPARE(w->edtvouCode->text(), QStringLiteral("MINE1"));
        w->MainData->setValue(QStringLiteral("vouCode"), QString());
        w->btnvouCode->click();
        QVERIFY(w->edtvouCode->text().startsWith(u"PK"));
        BoxRecorder boxes;
        // The test sets no date, and a header without one is refused, so this success also shows
        // that a new document comes with its own date.
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));

        // Without the query panel's place the store is asked for.
        w->edtCKMC.code->clear();
        w->edtCWMC.code->clear();
        QCOMPARE(addHeader(QStringLiteral("PK010"), today, QString(), QString()), QStringLiteral("请输入仓库编码!"));
    }

    void lines()
    {
        open<TSp_PKCKfrm>();
        const QString stockBefore = stockOfA1();
        // No document listed, and a document still being added: the header comes first.
        w->edtDH->setText(QStringLiteral("NONE"));
        w->actOKExecute();
        QCOMPARE(line(false, QStringLiteral("A2"), 1, 1), QStringLiteral("请先增加主表!"));
        QVERIFY(!w->GImg->isVisibleTo(w->G3));
        // The refused add must not leave a half-entered line in the grid.
        QCOMPARE(w->qryDetail->rowCount(), 0);
        w->edtDH->clear();
        w->actOKExecute();
        QVERIFY(use(w->DataGrid));
        w->actInset->trigger();
        QCOMPARE(line(false, QStringLiteral("A2"), 1, 1), QStringLiteral("请先增加主表!"));
        // Going back gives up the unsaved header, so the rest of the test starts with nothing in
        // edit.
        w->btnBack->click();
        QVERIFY(!w->MainData->isEditing());

        QVERIFY(select("PK001"));
        // The picked item brings its price; the quantity the amount; no quantity counts as 0.
        QVERIFY(use(w->cxgrdDetail));
        w->actInset->trigger();
        // The item picker runs inside click(), so its script has to be in place beforehand. The
        // script looks up A2 in the first column and accepts; a missing row rejects the dialog,
        // and a dialog of another type makes the reference cast throw.
        ModalScript dialogs;
        dialogs.then([](QDialog &d) {
            auto &help = dynamic_cast<TDoHelp_frm &>(d);
            return help.MainSource->locate({help.MainSource->field(0).name()}, {QStringLiteral("A2")}) ? int(QDialog::Accepted)
                                                                                                         : int(QDialog::Rejected);
        });
        w->edtItemCode.button->click();
        QCOMPARE(w->qryDetail->current().money(QStringLiteral("price")).toString(2), QStringLiteral("5.00"));
        QCOMPARE(w->edtItemCode.name->text(), QStringLiteral("可乐"));
        w->qryDetail->setValue(QStringLiteral("number"), 3);
        // 5 x 3 = 15.00, recalculated as soon as the quantity is set and before any save.
        QCOMPARE(w->qryDetail->current().money(QStringLiteral("payMoney")).toString(2), QStringLiteral("15.00"));
        w->qryDetail->setValue(QStringLiteral("number"), QVariant());
        QCOMPARE(w->qryDetail->current().money(QStringLiteral("payMoney")).toString(2), QStringLiteral("0.00"));
        w->qryDetail->setValue(QStringLiteral("number"), 3);
        {
            BoxRecorder boxes;
            w->actSave->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        }
        // The seeded line of 4 and the new one of 15 make 19.
        QCOMPARE(payMoney("PK001").toString(2), QStringLiteral("19.00"));

        QCOMPARE(line(false, QStringLiteral("A1"), 2, 1), QStringLiteral("[A1]不能建立重复数据,请查证!"));
        QCOMPARE(line(false, QStringLiteral("N1"), 2, 1), QStringLiteral("项目编码[N1]不存在,请查证!"));
        QCOMPARE(line(false, QString(), 2, 1), QStringLiteral("请输入项目编码!"));
        QCOMPARE(line(false, QStringLiteral("A2"), QVariant(), 1), QStringLiteral("请输入价格!")); // the price is asked first
        // Together with the call before it, this fixes the order of the checks. An unknown item is
        // reported ahead of the missing price, while A2, already on the document, gets the price
        // message and not the duplicate one: existence first, then price, then duplicates.
        QCOMPARE(line(false, QStringLiteral("A3"), QVariant(), 1), QStringLiteral("项目编码[A3]不存在,请查证!"));
        db().run(QStringLiteral("UPDATE Sp_ItemDetail SET isJRKC = 'y' WHERE ItemCode = 'N1'"));
        QCOMPARE(line(false, QStringLiteral("N1"), QVariant(), 1), QStringLiteral("请输入价格!"));
        QCOMPARE(line(false, QStringLiteral("N1"), 1, QVariant()), QStringLiteral("请输入数量!"));
        // Zero and negative values count as entered; only a missing one is refused. The line adds
        // -1 x 0 = 0 to the document.
        QCOMPARE(line(false, QStringLiteral("N1"), -1, 0), QStringLiteral("保存成功!"));

        // A deleted line leaves the amount of the others.
        QVERIFY(w->qryDetail->locate({QStringLiteral("ItemCode")}, {QStringLiteral("A2")}));
        {
            BoxRecorder boxes;
            boxes.answer(true);
            w->actDelete->trigger();
        }
        // A1 and N1 remain, worth 4 and 0, which gives the 4.00 below.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mioDetail WHERE vouCode = 'PK001'")), 2);
        QCOMPARE(payMoney("PK001").toString(2), QStringLiteral("4.00"));
        // Deleting the header takes its lines; none of it touched the stock.
        QVERIFY(use(w->DataGrid));
        // With the focus on the header grid, the same action now deletes the whole document.
        QVERIFY(select("PK001"));
        {
            BoxRecorder boxes;
            boxes.answer(true);
            w->actDelete->trigger();
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mioDetail WHERE vouCode = 'PK001'")), 0);
        QCOMPARE(stockOfA1(), stockBefore);
    }

    void auditAndUnaudit()
    {
        open<TSp_PKCKfrm>();
        QCOMPARE(addHeader(QStringLiteral("PK002"), today, QStringLiteral("S1"), QStringLiteral("P1")), QStringLiteral("保存成功!"));
        QVERIFY(select("PK002"));
        {
            BoxRecorder boxes;
            w->actShenHe->trigger();
            // One box in all: a document without lines is turned down before the confirming
            // question is asked, which is why no answer is queued.
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.lastText(), QStringLiteral("请增加明细数据!"));
        }
        QCOMPARE(stockOfA1(), QStringLiteral("10.00|20.00"));

        QVERIFY(select("PK001"));
        QCOMPARE(audit(w->actShenHe), QStringLiteral("审核成功!"));
        // The loss takes 2 pieces and their value of 4: 10 - 2 = 8 and 20 - 4 = 16.
        QCOMPARE(stockOfA1(), QStringLiteral("8.00|16.00"));
        // The window has to stay on the audited document, since the colour and seal checks below
        // look at the current row.
        QCOMPARE(w->MainData->current().text(QStringLiteral("vouCode")), QStringLiteral("PK001"));
        QCOMPARE(w->DataGrid->rowTextColour(w->MainData->currentRow()), QColor(Qt::red));
        // isVisibleTo() tells whether the seal would show once its ancestor does, so the check
        // holds even while that ancestor is hidden.
        QVERIFY(w->GImg->isVisibleTo(w->G3));
        {
            BoxRecorder boxes;
            QVERIFY(use(w->DataGrid));
            w->actEdit->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能编辑"));
            w->actDelete->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能删除"));
        }
        QCOMPARE(line(false, QStringLiteral("A2"), 1, 1), QStringLiteral("已审核不能新增"));
        QCOMPARE(line(true, QStringLiteral("A1"), 1, 1), QStringLiteral("已审核不能编辑"));
        // A second audit is refused even when confirmed. The stock returning to exactly
        // 10.00|20.00 after one un-audit shows that the document was posted just once.
        QCOMPARE(audit(w->actShenHe), QStringLiteral("单据[PK001]已审核!"));

        QCOMPARE(audit(w->actFanShen), QStringLiteral("反审核成功!"));
        QCOMPARE(stockOfA1(), QStringLiteral("10.00|20.00"));
        QVERIFY(!w->GImg->isVisibleTo(w->G3));
        // The un-audit opens the document again: changing a line and adding one, both refused
        // above, now pass.
        QCOMPARE(line(true, QStringLiteral("A1"), 2, 3), QStringLiteral("保存成功!"));
        QCOMPARE(line(false, QStringLiteral("A2"), 1, 1), QStringLiteral("保存成功!"));
        QVERIFY(select("PK001"));
        QCOMPARE(audit(w->actFanShen), QStringLiteral("单据[PK001]未审核!"));

        // The gain goes the other way.
        open<TSp_PYRKfrm>();
        QVERIFY(select("PY001"));
        QCOMPARE(audit(w->actShenHe), QStringLiteral("审核成功!"));
        // PK001 was changed but not audited again, so the gain starts from the full stock: 10 + 2
        // = 12 and 20 + 4 = 24.
        QCOMPARE(stockOfA1(), QStringLiteral("12.00|24.00"));
        QCOMPARE(audit(w->actFanShen), QStringLiteral("反审核成功!"));
        QCOMPARE(stockOfA1(), QStringLiteral("10.00|20.00"));
    }

    // Desk A audits a document that this desk loaded unaudited: the writes here are refused
    // without a reload; after A's un-audit the edit passes and A's re-audit posts it once.
    void documentAuditedOnAnotherDesk()
    {
        open<TSp_PKCKfrm>();
        QVERIFY(select("PK001"));
        // A second connection to the same database plays the other desk, so nothing it does passes
        // through the window under test.
        const db::Database deskA = s->database->connect(QStringLiteral("deskA"));
        // Runs the stock procedure as desk A and commits at once, so that this desk's next write
        // meets the result. Flag "1" audits, "2" takes the audit back, and the first value
        // returned is the message.
        const auto miovou = [&](const char *flag) {
            db::Transaction tx(deskA);
            const QString answer = db::value::text(db::proc::pro_miovou(deskA, QStringLiteral("PK001"), QStringLiteral("admin"),
                                                                        QString::fromLatin1(flag))
                                                       .first());
            tx.commit();
            return answer;
        };
        QCOMPARE(miovou("1"), QStringLiteral("审核成功!"));
        // The window's own copy still says unaudited, so the refusal has to come from the stored
        // document, looked at when the write is made.
        QCOMPARE(line(true, QStringLiteral("A1"), 2, 5), QStringLiteral("已审核不能编辑"));
        QCOMPARE(line(false, QStringLiteral("A2"), 1, 1), QStringLiteral("已审核不能新增"));
        QVERIFY(select("PK001"));
        {
            BoxRecorder boxes;
            // Unlike in auditAndUnaudit(), the window does not know of the audit, so a yes is
            // ready in case the delete gets as far as its question.
            boxes.answer(true);
            w->actDelete->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能删除"));
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE vouCode = 'PK001'")), 1);
        QCOMPARE(stockOfA1(), QStringLiteral("8.00|16.00"));

        QCOMPARE(miovou("2"), QStringLiteral("反审核成功!"));
        // Passes without a new query, so the earlier refusals did not leave the window stuck on
        // "audited".
        QCOMPARE(line(true, QStringLiteral("A1"), 2, 5), QStringLiteral("保存成功!"));
        QCOMPARE(miovou("1"), QStringLiteral("审核成功!"));
        // The second audit posts the edited quantity, once: 5 pieces at 2 take the stock from 10
        // to 5 and the value from 20 to 10.
        QCOMPARE(stockOfA1(), QStringLiteral("5.00|10.00"));
        QCOMPARE(payMoney("PK001").toString(2), QStringLiteral("10.00"));
    }

    // Typing into the shown header of an open document starts its edit; an audited one takes none.
    void typingIntoTheHeaderStartsAnEdit()
    {
        open<TSp_PKCKfrm>();
        QVERIFY(select("PK001"));
        w->DataGridDBTableView1DblClick();
        QVERIFY(w->G3->isVisible());
        w->edtMemo->setFocus();
        QTest::keyClicks(w->edtMemo, QStringLiteral("x"));
        QVERIFY(w->MainData->isEditing());
        QCOMPARE(w->edtMemo->text(), QStringLiteral("x"));
        w->btnBack->click();
        QVERIFY(!w->MainData->isEditing());
        // Marks the document audited in the table alone, with no stock posting; the query after it
        // is what brings the change into the window.
        db().run(QStringLiteral("UPDATE Sp_mio SET shUser = 'admin' WHERE vouCode = 'PK001'"));
        w->actOKExecute();
        QVERIFY(select("PK001"));
        w->DataGridDBTableView1DblClick();
        w->edtMemo->setFocus();
        QTest::keyClicks(w->edtMemo, QStringLiteral("y"));
        QVERIFY(!w->MainData->isEditing());
        // Empty also means that the "x" typed earlier was dropped by going back and never saved.
        QCOMPARE(w->edtMemo->text(), QString());
    }

    void salesListsAreReadOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sales out") << "F3";
        QTest::newRow("sales return") << "E3";
    }
    void salesListsAreReadOnly()
    {
        QFETCH(QString, kind);
        QString number;
        {
            // The sales document is posted and committed before the window opens, so that the
            // first list already contains it.
            db::Transaction tx(db());
            number = db::stock::postSalesDocument(db(), kind, QStringLiteral("S1"), QStringLiteral("P1"),
                                                  {{QStringLiteral("A1"), db::Money::fromWhole(1), db::Money::fromWhole(3),
                                                    db::Money::fromWhole(3)}},
                                                  QStringLiteral("admin"), QStringLiteral("B001"));
            tx.commit();
        }
        if (kind == u"F3")
            open<TSp_XSCKfrm>();
        else
            open<TSp_XSTHfrm>();
        QCOMPARE(listed(), QStringList{number});
        QCOMPARE(w->qryDetail->rowCount(), 1);
        QCOMPARE(w->qryDetail->current().text(QStringLiteral("ItemName")), QStringLiteral("矿泉水"));
        // A sales document arrives audited: the seal shows though nobody used the audit action.
        QVERIFY(w->GImg->isVisibleTo(w->G3));
        // Taken after the sale was posted, so a later difference could only come from what is
        // tried in the window.
        const QString stock = stockOfA1();
        const int documents = count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio"));
        QList<QAction *> editing{w->actInset, w->actEdit, w->actDelete, w->actCancel, w->actSave, w->actShenHe, w->actFanShen};
        for (QAction *a : editing)
            QVERIFY(!a->isVisible());
        BoxRecorder boxes;
        // Hiding the actions is not proof enough. Each one is also triggered from code and by its
        // shortcut, with either grid focused, and must start no edit, raise no box and leave stock
        // and documents as they were.
        for (common::DataGrid *grid : {w->DataGrid, w->cxgrdDetail}) {
            QVERIFY(use(grid));
            for (QAction *a : editing) {
                a->trigger();
                if (!a->shortcut().isEmpty())
                    QTest::keySequence(grid, a->shortcut());
            }
            QVERIFY(!w->MainData->isEditing());
            QVERIFY(!w->qryDetail->isEditing());
        }
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(stockOfA1(), stock);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio")), documents);
        // The header shows on a double click, takes no typing, and draws no number.
        w->DataGridDBTableView1DblClick();
        QVERIFY(w->G3->isVisible());
        QTest::keyClicks(w->edtMemo, QStringLiteral("abc"));
        QVERIFY(!w->MainData->isEditing());
        QCOMPARE(w->edtMemo->text(), QString());
        QVERIFY(!w->btnvouCode->isEnabled());
        // Another day's list is empty: no lines, no seal.
        w->dtpRQ1->setDate(today.addDays(-3));
        w->dtpRQ2->setDate(today.addDays(-3));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
        QCOMPARE(w->qryDetail->rowCount(), 0);
        QVERIFY(!w->GImg->isVisibleTo(w->G3));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
ZUR_TEST_MAIN(tst_stockdocuments)
#include "tst_stockdocuments.moc"
