/*
 * Checks the stock list, the warning list and the month-end page against one small set of items,
 * stores and stock rows that init() writes anew for each test. The figures are chosen so that each
 * filter, limit or stop flag changes the outcome visibly: one large stock, one exactly at its
 * warning level, two negative ones and one item with no stock at all. Each test creates its own
 * page after the data is in place, works its boxes and buttons, and compares the listed rows and
 * footers. Pick-list steps and message answers are queued before the call that opens the dialog.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "database/Transaction.h"
#include "database/stock/Ledger.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSp_MonthStock.h"
#include "workstation/goods/UntSp_Stock.h"
#include "workstation/shell/UntDoHelp.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace workstation;

// "商品库存", "库存预警" and "库存月结" over a small stock written through the ledger.
class tst_stockviews : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    const db::Database &db() { return s->db(); }

    // The sign of the quantity chooses the direction and stays on the figure: "-5" is posted as
    // Out with quantity -5 and value -10, and the stock row then stands at -5. The value is always
    // twice the quantity, matching the cost price of 2 given to the items.
    void post(const char *item, const char *store, const char *space, const char *quantity)
    {
        using namespace db::stock;
        const db::Money q = *db::Money::parse(QString::fromLatin1(quantity));
        Movement m;
        m.key = {QString::fromLatin1(item), QString::fromLatin1(store), QString::fromLatin1(space)};
        m.direction = q < db::Money() ? Direction::Out : Direction::In;
        m.quantity = q;
        m.value = q * 2;
        db::Transaction tx(db());
        Ledger(db()).post({QStringLiteral("TK"), QStringLiteral("2024-01-01"), QStringLiteral("admin")}, {m});
        tx.commit();
    }
    // "item/store" of every listed row.
    static QStringList listed(const common::DataSet *ds)
    {
        QStringList rows;
        // The store's name is joined in because A1 lies in two stores and its code alone would not
        // tell the rows apart.
        for (int r = 0; r < ds->rowCount(); ++r)
            rows << ds->row(r).text(QStringLiteral("ItemCode")) + u'/' + ds->row(r).text(QStringLiteral("storeName"));
        return rows;
    }
    // Records the codes a pick-list offers and cancels it.
    static void offer(ModalScript &dialogs, QStringList &offered)
    {
        // Must be called before the pick-list is opened, as the open call blocks until the dialog
        // closes. The list is held by reference, so it has to live until then.
        dialogs.then([&offered](QDialog &d) {
            auto &help = dynamic_cast<TDoHelp_frm &>(d);
            for (int r = 0; r < help.MainSource->rowCount(); ++r)
                offered << help.MainSource->row(r).text(0);
            return int(QDialog::Rejected);
        });
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES "
                                "('01', '饮料', 'n', 10), ('02', '日用', 'y', 20)"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '瓶', 'n', 10)"));
        // An invalid level is stored as no warning level at all, which the warning list treats
        // differently from a level of 10.
        const auto item = [&](const char *code, const char *type, const char *name, const char *stock, const char *mnemonic,
                              const QVariant &level) {
            db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, CbPrice, isJRKC,"
                                    " isStop, OrderID, mnemonicCode, WarningKC) VALUES (?, ?, ?, '01', 10, 2, ?, 'n', 10, ?, ?)"),
                     {QString::fromLatin1(type), QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(stock),
                      QString::fromLatin1(mnemonic), level});
        };
        item("A1", "01", "矿泉水", "y", "KQS", 10);
        item("A2", "02", "毛巾", "y", "ABC", 10);
        // A3 gets a level but no posting below, so it has no stock row: absent from the stock
        // list, present in the warnings.
        item("A3", "01", "可乐", "y", "KL", 10);
        item("A4", "02", "纸巾", "y", "ZJ", QVariant());
        item("A5", "02", "毛毯", "y", "AB", QVariant());
        // Not kept in stock (isJRKC 'n'), so neither the item pick-list nor the warning list may
        // show it, even though it has a level of 10.
        item("N1", "01", "按摩", "n", "AM", 10);
        db().run(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES "
                                "('S1', '前台仓', 'n', 10), ('S2', '总仓', 'n', 20), ('S3', '旧仓', 'y', 30)"));
        db().run(QStringLiteral("INSERT INTO Sp_storeSpace (storeCode, StoreSpaceCode, StoreSpaceName, isStop, OrderID) VALUES"
                                " ('S1', 'P1', '货架一', 'n', 10), ('S2', 'P2', '货架二', 'y', 10), ('S2', 'P3', '货架三', 'n', 20)"));
        // Together 1200 - 5 + 10 - 3 + 4 = 1206, the sum expected in the footer of the stock page.
        post("A1", "S1", "P1", "1200");
        post("A1", "S2", "P2", "-5");
        post("A2", "S1", "P1", "10");
        post("A4", "S2", "P2", "-3");
        post("A5", "S1", "P1", "4");
    }
    // The pages are locals of the test functions and are already gone here, so the session is the
    // last to go.
    void cleanup() { s.reset(); }

    void stockQuery_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("space");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("mnemonic");
        QTest::addColumn<QStringList>("rows");
        const QStringList all{"A1/前台仓", "A1/总仓", "A2/前台仓", "A4/总仓", "A5/前台仓"};
        QTest::newRow("empty boxes list everything") << "" << "" << "" << "" << 0.0 << 0.0 << "" << all;
        // The blanks around the code are dropped before the search.
        QTest::newRow("item") << " A1 " << "" << "" << "" << 0.0 << 0.0 << "" << QStringList{"A1/前台仓", "A1/总仓"};
        QTest::newRow("type") << "" << "02" << "" << "" << 0.0 << 0.0 << "" << QStringList{"A2/前台仓", "A4/总仓", "A5/前台仓"};
        QTest::newRow("store") << "" << "" << "S2" << "" << 0.0 << 0.0 << "" << QStringList{"A1/总仓", "A4/总仓"};
        QTest::newRow("space") << "" << "" << "" << "P1" << 0.0 << 0.0 << "" << QStringList{"A1/前台仓", "A2/前台仓", "A5/前台仓"};
        // A bound of 0 means no bound, so only the lower limit works here: 1200 stays and the
        // rest, at most 10, falls out.
        QTest::newRow("lower bound 1000") << "" << "" << "" << "" << 1000.0 << 0.0 << "" << QStringList{"A1/前台仓"};
        // With the lower box at 0 the negative stocks -5 and -3 are listed along with the 4. An
        // active lower bound of 0 would have hidden them.
        QTest::newRow("upper bound 5") << "" << "" << "" << "" << 0.0 << 5.0 << "" << QStringList{"A1/总仓", "A4/总仓", "A5/前台仓"};
        QTest::newRow("negative bounds ignored") << "" << "" << "" << "" << -10.0 << -1.0 << "" << all;
        // The code is compared as a whole: "AB" finds A5 and not A2, whose code "ABC" merely
        // begins with it.
        QTest::newRow("mnemonic is the whole text") << "" << "" << "" << "" << 0.0 << 0.0 << "AB" << QStringList{"A5/前台仓"};
        QTest::newRow("mnemonic ABC") << "" << "" << "" << "" << 0.0 << 0.0 << "ABC" << QStringList{"A2/前台仓"};
        // Type 02 in S1 leaves A2 with 10 and A5 with 4; the lower bound of 5 then removes A5. A4
        // is of the same type but lies in S2.
        QTest::newRow("boxes combine") << "" << "02" << "S1" << "" << 5.0 << 0.0 << "" << QStringList{"A2/前台仓"};
    }
    void stockQuery()
    {
        QFETCH(QString, item);
        QFETCH(QString, type);
        QFETCH(QString, store);
        QFETCH(QString, space);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, mnemonic);
        QFETCH(QStringList, rows);
        std::unique_ptr<TSp_stockfrm> w(createForm<TSp_stockfrm>());
        w->show();
        // The page lists all five stock rows as soon as it is shown, so the later result really
        // comes from the boxes.
        QCOMPARE(listed(w->MainData).size(), 5);
        w->edtXMMC.code->setText(item);
        w->edtXMLX.code->setText(type);
        w->edtCKMC.code->setText(store);
        w->edtCWMC.code->setText(space);
        w->edtKCSL1->setValue(from);
        w->edtKCSL2->setValue(to);
        w->edtZJM->setText(mnemonic);
        w->actOKExecute();
        QCOMPARE(listed(w->MainData), rows);
        // Running the query also closes the query panel.
        QVERIFY(!w->pnlGongYChaX->isVisible());
    }

    void stockPageShowsNamesAndSums()
    {
        std::unique_ptr<TSp_stockfrm> w(createForm<TSp_stockfrm>());
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("商品库存"));
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actCancel, w->actSave, w->actShenHe, w->actFanShen})
            QVERIFY(!a->isVisible());
        // The stock row itself is keyed by codes; these names come from the item, unit, type and
        // space tables, so the row also shows that the lookups hit.
        const common::Record r = w->MainData->row(0);
        QCOMPARE(r.text(QStringLiteral("ItemName")), QStringLiteral("矿泉水"));
        QCOMPARE(r.text(QStringLiteral("UnitName")), QStringLiteral("瓶"));
        QCOMPARE(r.text(QStringLiteral("ItemTypeName")), QStringLiteral("饮料"));
        QCOMPARE(r.text(QStringLiteral("StoreSpaceName")), QStringLiteral("货架一"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("ItemCode")), QStringLiteral("行数：5"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("kcNumber")), QStringLiteral("1,206.00"));
        QVERIFY(w->edtKCSL1->isGroupSeparatorShown());
        QCOMPARE(w->edtKCSL1->decimals(), 0);
    }

    void pickListsOfferStoppedRowsAndFollowTheBoxes()
    {
        std::unique_ptr<TSp_stockfrm> w(createForm<TSp_stockfrm>());
        w->show();
        ModalScript dialogs;
        QStringList stores, spaces, spacesOfS2, types, items, itemsOf02;
        offer(dialogs, stores);
        w->edtCKMCButtonClick();
        offer(dialogs, spaces);
        w->edtCWMCButtonClick();
        // The store box stays at S2 from here on. The space list must then shrink from all three
        // spaces to P2 and P3.
        w->edtCKMC.code->setText(QStringLiteral("S2"));
        offer(dialogs, spacesOfS2);
        w->edtCWMCButtonClick();
        offer(dialogs, types);
        w->edtXMLXButtonClick();
        offer(dialogs, items);
        w->edtXMMCButtonClick();
        w->edtXMLX.code->setText(QStringLiteral("02"));
        offer(dialogs, itemsOf02);
        w->edtXMMCButtonClick();
        QCOMPARE(stores, (QStringList{"S1", "S2", "S3"}));
        QCOMPARE(spaces, (QStringList{"P1", "P2", "P3"}));
        QCOMPARE(spacesOfS2, (QStringList{"P2", "P3"}));
        QCOMPARE(types, (QStringList{"01", "02"}));
        // A3 is offered although it has no stock, while N1 is left out: the list follows the
        // item's stock flag and not the stock rows.
        QCOMPARE(items, (QStringList{"A1", "A2", "A3", "A4", "A5"}));
        QCOMPARE(itemsOf02, (QStringList{"A2", "A4", "A5"}));
        // No dialog appeared beyond the six that had a step waiting.
        QCOMPARE(dialogs.unscripted(), 0);
    }

    void warningList()
    {
        std::unique_ptr<TSp_stockWarnfrm> w(createForm<TSp_stockWarnfrm>());
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("库存预警"));
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actCancel, w->actSave, w->actQuery, w->actShenHe, w->actFanShen})
            QVERIFY(!a->isVisible());
        // A3: level 10 without a stock row; A4: no level and a negative total. A2 (10 of 10),
        // A5 (no level, 4), A1 (1195) and the service N1 are not listed.
        QStringList rows;
        for (int r = 0; r < w->MainData->rowCount(); ++r)
            rows << w->MainData->row(r).text(QStringLiteral("ItemCode")) + u'=' + w->MainData->row(r).money(QStringLiteral("kcNumber")).toDisplay();
        // Levels are held against an item's total over its stores: A1 is at -5 in one store but
        // 1195 in all. An item exactly at its level is not short yet.
        QCOMPARE(rows, (QStringList{"A3=0.00", "A4=-3.00"}));
        QCOMPARE(w->MainData->row(1).text(QStringLiteral("ItemTypeName")), QStringLiteral("日用"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("ItemCode")), QStringLiteral("行数：2"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("kcNumber")), QStringLiteral("-3.00"));
    }

    void monthEndClosesAMonthNeverClosed()
    {
        std::unique_ptr<TSp_MonthStockfrm> w(createForm<TSp_MonthStockfrm>());
        w->show();
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actSave, w->actCancel, w->actQuery, w->actShenHe,
                           w->actFanShen, w->actDesign, w->actExport, w->actPrint})
            QVERIFY(!a->isVisible());
        const QString month = common::clock::today().toString(QStringLiteral("yyyy-MM"));
        QCOMPARE(w->dtpYF->date().toString(QStringLiteral("yyyy-MM")), month);
        // Nothing has been closed so far, so even the current month is empty; the page shows
        // stored closings and not the live stock.
        QCOMPARE(w->MainData->rowCount(), 0);
        BoxRecorder boxes;
        // Declined: nothing is closed.
        w->btnYJ->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("是否审核此信息？"));
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Sp_MonthStock"))), 0);
        // The procedure gets the month as yyMM and answers with the month it closed.
        boxes.answer(true);
        // Each closing asks its own question, so the consent is queued anew before each click.
        // After success the list is reloaded without pressing the query button.
        w->btnYJ->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("[") + month + QStringLiteral("]月结成功!"));
        QVERIFY(w->pnlFilter->isVisible());
        QCOMPARE(w->MainData->rowCount(), 5);
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("yymm")), QStringLiteral("行数：5"));
        // Renders the list as "item/store=closing quantity", so two closings can be compared as a
        // whole.
        const auto figures = [&] {
            QStringList rows;
            for (int r = 0; r < w->MainData->rowCount(); ++r)
                rows << w->MainData->row(r).text(QStringLiteral("ItemName")) + u'/' + w->MainData->row(r).text(QStringLiteral("storeName"))
                            + u'=' + w->MainData->row(r).money(QStringLiteral("sNumber")).toString(0);
            return rows;
        };
        const QStringList first = figures();
        QCOMPARE(first.first(), QStringLiteral("矿泉水/前台仓=1200"));
        boxes.answer(true);
        w->btnYJ->click();
        // Closing the same month again must replace its rows. Adding to them would give ten rows,
        // or doubled figures.
        QCOMPARE(figures(), first);

        // The filter boxes narrow the list.
        w->edtCKMC.code->setText(QStringLiteral("S2"));
        w->btnQD->click();
        QCOMPARE(figures(), (QStringList{"矿泉水/总仓=-5", "纸巾/总仓=-3"}));
        // S2 stays set, and P3 belongs to S2 but holds no stock, so nothing was closed for it.
        w->edtCWMC.code->setText(QStringLiteral("P3"));
        w->btnQD->click();
        QCOMPARE(w->MainData->rowCount(), 0);
    }

    void monthEndRefusesAFutureMonth()
    {
        std::unique_ptr<TSp_MonthStockfrm> w(createForm<TSp_MonthStockfrm>());
        w->show();
        w->dtpYF->setDate(common::clock::today().addMonths(1));
        BoxRecorder boxes;
        // Consent is given, so the empty table is the work of the refusal and not of a declined
        // question.
        boxes.answer(true);
        w->btnYJ->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("不能月结未来的月份!"));
        QCOMPARE(w->MainData->rowCount(), 0);
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Sp_MonthStock"))), 0);
    }
};

ZUR_TEST_MAIN(tst_stockviews)
#include "tst_stockviews.moc"
