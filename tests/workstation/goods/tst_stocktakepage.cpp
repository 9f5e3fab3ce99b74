/*
 * Drives the stock-take page and its counting dialog through their real buttons, against a
 * database that init() fills afresh for each test. A test usually selects the header of day1,
 * opens the dialog through inDialog(), copies the book stock, changes counted figures and books,
 * then compares the dialog's lines, the stock row and the ledger moves. Another desk is played by
 * plain SQL that changes the header behind the open page, so the page's own list is stale at that
 * moment. Dialogs and message boxes are modal, so ModalScript steps and box answers have to be set
 * up before the click that raises them.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "database/Transaction.h"
#include "database/stock/Ledger.h"
#include "database/stock/Stock.h"
#include "RowWriting.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSp_TakeStock.h"
#include "workstation/shell/UntDoHelp.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

// "盘点作业" and its dialog "仓库盘点": the header checks, the locks of a taken stock-take read
// from the database, the copy of the book stock, counting and booking the differences.
class tst_stocktakepage : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // The page reads the session's database, so it is declared after the session and is destroyed
    // before it.
    std::unique_ptr<TSp_TakeStockfrm> w;
    QDate day1, day2;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    // Gives quantity and value as one string, such as "8.00|16.00", so that one comparison covers
    // both. It looks at S1/P1 only, and the result is empty when the item has no row there.
    QString stockOf(const char *item)
    {
        QSqlQuery q = db().run(QStringLiteral("SELECT kcNumber, kcMoney FROM Sp_stock WHERE ItemCode = ? AND storeCode = 'S1'"
                                              " AND StoreSpaceCode = 'P1'"),
                               {QString::fromLatin1(item)});
        return q.next() ? db::value::money(q.value(0)).toString(2) + u'|' + db::value::money(q.value(1)).toString(2) : QString();
    }
    // Puts opening stock into S1/P1 through the ledger instead of writing Sp_stock directly. The
    // moves carry the kind PY, which keeps them out of the later counts of TK moves; those must
    // see the stock-take's own bookings and nothing else.
    void post(const char *item, const char *quantity, const char *value)
    {
        using namespace db::stock;
        Movement m;
        m.key = {QString::fromLatin1(item), QStringLiteral("S1"), QStringLiteral("P1")};
        m.direction = Direction::In;
        m.quantity = *db::Money::parse(QString::fromLatin1(quantity));
        m.value = *db::Money::parse(QString::fromLatin1(value));
        db::Transaction tx(db());
        Ledger(db()).post({QStringLiteral("PY"), QStringLiteral("X"), QStringLiteral("admin")}, {m});
        tx.commit();
    }
    // An empty taker leaves the header open for changes; a name in shUser is what marks it as
    // taken.
    void header(const QDate &date, const char *store, const char *space, const char *taker = "")
    {
        db().run(QStringLiteral("INSERT INTO Sp_TakeStock (tkDate, storeCode, StoreSpaceCode, CreateUser, shUser) VALUES (?, ?, ?, 'admin', ?)"),
                 {date, QString::fromLatin1(store), QString::fromLatin1(space), QString::fromLatin1(taker)});
    }
    // Marks the header as taken by someone else without telling the page. What the page has
    // already read still says open, so a refusal after this call has to come from a fresh look at
    // the database.
    void takeElsewhere(const QDate &date)
    {
        db().run(QStringLiteral("UPDATE Sp_TakeStock SET shUser = 'other' WHERE tkDate = ? AND storeCode = 'S1'"), {date});
    }
    bool focusList() { return goodstest::focusGrid(*w, w->DataGrid, w->MainData); }
    // Focus has to succeed first: when focusList() fails, the row is not searched at all and the
    // caller's QVERIFY stops the test.
    bool select(const QDate &date) { return focusList() && w->MainData->locate({QStringLiteral("tkDate")}, {date}); }
    // Adds (or, with edit, changes the current) header and saves it; the last box's text.
    QString save(bool edit, const QVariant &date, const QString &store, const QString &space)
    {
        return goodstest::writeRow(*w, w->DataGrid, w->MainData, edit ? w->actEdit : w->actInset,
                                   {{"tkDate", date}, {"storeCode", store}, {"StoreSpaceCode", space}});
    }
    // Opens the dialog of the current header through "盘点" and runs the steps in it.
    void inDialog(const std::function<void(TSp_StorePdDlg &)> &steps)
    {
        // The step is queued before the click because the dialog is modal and the click does not
        // return until it closes. The reference capture of steps is fine for the same reason: it
        // runs while this function is still on the stack. Returning Rejected closes the dialog;
        // what the steps saved or booked is kept all the same.
        ModalScript dialogs;
        dialogs.then([&](QDialog &d) {
            steps(dynamic_cast<TSp_StorePdDlg &>(d));
            return int(QDialog::Rejected);
        });
        w->btnPD->click();
        // Catches a click that opened no dialog, in which case the steps and all checks inside
        // them would have been skipped silently. QCOMPARE leaves only this helper, so the calling
        // test still runs on to its own checks.
        QCOMPARE(dialogs.shown(), 1);
    }
    // One string for each listed line, "item=book/counted" without decimals: A1 with a book stock
    // of 8 and a count of 5 reads "A1=8/5". The rows come in the order of the data set, so the
    // expectations also fix that order.
    static QStringList lines(const TSp_StorePdDlg &d)
    {
        QStringList rows;
        for (int r = 0; r < d.qryDetail->rowCount(); ++r) {
            const common::Record row = d.qryDetail->row(r);
            rows << row.text(QStringLiteral("ItemCode")) + u'=' + row.money(QStringLiteral("bookKcNumber")).toString(0) + u'/'
                        + row.money(QStringLiteral("tkNumber")).toString(0);
        }
        return rows;
    }
    // Enters a count for one item of the open dialog and posts the line. False means either that
    // the item is not in the present list or that the post was refused; tests that expect a
    // refusal check the message box as well to tell the two apart. The argument types separate it
    // from the SQL count() above.
    static bool count(TSp_StorePdDlg &d, const char *item, const char *quantity)
    {
        if (!d.qryDetail->locate({QStringLiteral("ItemCode")}, {QString::fromLatin1(item)}))
            return false;
        d.qryDetail->edit();
        d.qryDetail->setValue(QStringLiteral("tkNumber"), QVariant::fromValue(*db::Money::parse(QString::fromLatin1(quantity))));
        return d.qryDetailPost();
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        const QDate today = common::clock::today();
        // The page opens on the current month, so the first of this month is always listed, and an
        // offset of one day from it cannot leave the month.
        day1 = QDate(today.year(), today.month(), 1);
        day2 = day1.addDays(1);
        // A1 and A2 are kept in stock. N1 has isJRKC 'n' and gets no stock row, so a copy of the
        // book stock must give two lines, not three.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, CbPrice, isJRKC, isStop, OrderID)"
                                " VALUES ('01', 'A1', '矿泉水', 10, 2, 'y', 'n', 10), ('01', 'A2', '毛巾', 10, 5, 'y', 'n', 20),"
                                " ('01', 'N1', '按摩', 10, 0, 'n', 'n', 30)"));
        db().run(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES ('S1', '前台仓', 'n', 10),"
                                " ('S2', '总仓', 'n', 20), ('S3', '旧仓', 'y', 30)"));
        // P3 belongs to S2 and is stopped. It serves both as a space of the wrong store for S1 and
        // as a stopped space that the editor's pick-list has to leave out.
        db().run(QStringLiteral("INSERT INTO Sp_storeSpace (storeCode, StoreSpaceCode, StoreSpaceName, isStop, OrderID) VALUES"
                                " ('S1', 'P1', '货架一', 'n', 10), ('S1', 'P2', '货架二', 'n', 20), ('S2', 'P3', '货架三', 'y', 10)"));
        post("A1", "8", "16");
        post("A2", "4", "20");
        header(day1, "S1", "P1");
        // Created only after the rows are written, because the page lists its month on opening
        // without any button being pressed.
        w.reset(createForm<TSp_TakeStockfrm>());
        w->show();
        w->activateWindow();
        // The tests move the focus to the grid, which needs an active window. A failed check in
        // init() makes Qt Test skip the test function itself.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup()
    {
        // The page has to go first, while the session and its database are still there.
        w.reset();
        s.reset();
    }

    void opensOnTheMonth()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("盘点作业"));
        QCOMPARE(w->MainData->rowCount(), 1);
        QCOMPARE(w->MainData->current().text(QStringLiteral("storeName")), QStringLiteral("前台仓"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("tkDate")), QStringLiteral("行数：1"));
        for (QAction *a : {w->actQuery, w->actShenHe, w->actFanShen, w->actDesign, w->actExport, w->actPrint})
            QVERIFY(!a->isVisible());
        QVERIFY(!w->G3->isVisible());
        // Another month lists nothing.
        w->dtpYF->setDate(day1.addMonths(-1));
        w->btnQD->click();
        QCOMPARE(w->MainData->rowCount(), 0);
    }

    void headerChecks_data()
    {
        // Rows hold offsets instead of dates because Qt Test calls the _data function before
        // init(), when day1 is not yet set for the coming row.
        QTest::addColumn<int>("dayOffset"); // -1: no date
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("space");
        QTest::addColumn<QString>("message");
        QTest::newRow("no date") << -1 << "S1" << "P1" << "请输入盘点日期!";
        QTest::newRow("no store") << 1 << "" << "P1" << "请输入仓库编码!";
        QTest::newRow("unknown store") << 1 << "S9" << "P1" << "仓库编码[S9]不存在,请查证!";
        QTest::newRow("unknown space") << 1 << "S1" << "P9" << "仓位编码[P9]不存在,请查证!";
        // P3 exists, but under S2. The row proves that a space is looked up within the chosen
        // store and not by its code alone.
        QTest::newRow("space of another store") << 1 << "S1" << "P3" << "仓位编码[P3]不存在,请查证!";
        QTest::newRow("no space") << 1 << "S1" << "" << "请输入仓位编码!";
        // The key of a header is day and store. The space does not belong to it, so P2 on day1
        // still collides with the existing S1/P1 header. The %1 is filled with day1 in the test
        // body.
        QTest::newRow("same store and day, other space")
            << 0 << "S1" << "P2" << QStringLiteral("[%1->S1]不能建立重复数据,请查证!");
        QTest::newRow("another day") << 1 << "S1" << "P2" << "保存成功!";
        // P3 is stopped and is still accepted here: the save checks that the space exists in the
        // store, while the pick-list is what hides stopped ones.
        QTest::newRow("same day, other store") << 0 << "S2" << "P3" << "保存成功!";
    }
    void headerChecks()
    {
        QFETCH(int, dayOffset);
        QFETCH(QString, store);
        QFETCH(QString, space);
        QFETCH(QString, message);
        // A negative offset becomes an invalid QVariant, which empties the date field.
        const QVariant date = dayOffset < 0 ? QVariant() : QVariant(day1.addDays(dayOffset));
        if (message.contains(u"%1"))
            message = message.arg(day1.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(save(false, date, store, space), message);
        // The header from init() is always there, so a saved row makes two and a refused one
        // leaves one. This also catches a refusal that shows its message but writes the row
        // anyway.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_TakeStock")), message == u"保存成功!" ? 2 : 1);
    }

    void newHeaderStartsFromTheFilter()
    {
        // The store and space boxes of the filter bar become the defaults of a new header; the
        // date is today's, not the first of the filtered month.
        w->edtCKMC.code->setText(QStringLiteral("S1"));
        w->edtCWMC.code->setText(QStringLiteral("P2"));
        QVERIFY(focusList());
        w->actInset->trigger();
        QVERIFY(w->G3->isVisible());
        const common::Record r = w->MainData->current();
        QCOMPARE(r.date(QStringLiteral("tkDate")), common::clock::today());
        QCOMPARE(r.text(QStringLiteral("storeCode")), QStringLiteral("S1"));
        QCOMPARE(r.text(QStringLiteral("StoreSpaceCode")), QStringLiteral("P2"));
        QCOMPARE(r.text(QStringLiteral("CreateUser")), QStringLiteral("admin"));
        // The back button has to drop the unsaved row as well as hide the edit panel, or the data
        // set would stay in edit behind the list.
        w->btnBack->click();
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(!w->G3->isVisible());
    }

    void unchangedEditSaves()
    {
        QVERIFY(select(day1));
        // Date and store stay as they are, so the duplicate check meets the very row being edited
        // and has to let it pass. The space does move to P2, which is free to change because no
        // lines were copied yet.
        QCOMPARE(save(true, day1, QStringLiteral("S1"), QStringLiteral("P2")), QStringLiteral("保存成功!"));
        QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT StoreSpaceCode FROM Sp_TakeStock"))), QStringLiteral("P2"));
    }

    // The lines copied for one place never stay behind a header moved to another: plain copies
    // go with the change, counted figures refuse it (and stay to be booked); a new date
    // carries the lines along.
    void placeChangedAfterCopying_data()
    {
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("space");
        QTest::addColumn<bool>("counted"); // A1 counted 5 against 8 before the change
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("linesAfter"); // "date offset/store/space/item=book/counted"
        // These two lists are also the proof that a refused edit leaves the lines untouched, since
        // they still show offset 0 and S1/P1.
        const QStringList copied{"0/S1/P1/A1=8/8", "0/S1/P1/A2=4/4"};
        const QStringList counted{"0/S1/P1/A1=8/5", "0/S1/P1/A2=4/4"};
        QTest::newRow("copied only: another space") << 0 << "S1" << "P2" << false << "保存成功!" << QStringList{};
        QTest::newRow("copied only: another store") << 0 << "S2" << "P3" << false << "保存成功!" << QStringList{};
        QTest::newRow("counted: another space") << 0 << "S1" << "P2" << true << "已有实盘数据,不能更改仓位!" << counted;
        QTest::newRow("counted: another store") << 0 << "S2" << "P3" << true << "已有实盘数据,不能更改仓位!" << counted;
        // Only the date moves, so the count of 5 stays valid for the same shelf and the lines are
        // re-keyed from offset 0 to offset 1 instead of being removed or refused.
        QTest::newRow("counted: another date") << 1 << "S1" << "P1" << true << "保存成功!"
                                               << QStringList{"1/S1/P1/A1=8/5", "1/S1/P1/A2=4/4"};
        // An edit that leaves date, store and space alone must not be taken for a move: the plain
        // copies stay.
        QTest::newRow("copied only: the memo") << 0 << "S1" << "P1" << false << "保存成功!" << copied;
    }
    void placeChangedAfterCopying()
    {
        QFETCH(int, dayOffset);
        QFETCH(QString, store);
        QFETCH(QString, space);
        QFETCH(bool, counted);
        QFETCH(QString, message);
        QFETCH(QStringList, linesAfter);
        QVERIFY(select(day1));
        inDialog([&](TSp_StorePdDlg &d) {
            d.btnGetBookStock->click();
            // A fresh copy sets the counted figure equal to the book figure. That equality is what
            // makes a line a plain copy; entering 5 for A1 turns it into "A1=8/5", a counted line.
            QCOMPARE(lines(d), (QStringList{"A1=8/8", "A2=4/4"}));
            if (counted)
                QVERIFY(count(d, "A1", "5"));
        });
        QVERIFY(select(day1));
        QCOMPARE(save(true, day1.addDays(dayOffset), store, space), message);
        const bool saved = message == u"保存成功!"; // a refused edit was cancelled after its message
        QStringList stored;
        // Read straight from the table and for all headers, so lines left behind under the old
        // place would show up here as extra entries.
        QSqlQuery q = db().run(QStringLiteral("SELECT tkDate, storeCode, StoreSpaceCode, ItemCode, bookKcNumber, tkNumber"
                                              " FROM Sp_TakeStockDetail ORDER BY tkDate, storeCode, StoreSpaceCode, ItemCode"));
        // Builds the same text as linesAfter. For the moved date, A1 gives "1/S1/P1/A1=8/5", where
        // the leading 1 is the distance in days from day1.
        while (q.next())
            stored << QString::number(day1.daysTo(q.value(0).toDate())) + u'/' + db::value::text(q.value(1)) + u'/'
                          + db::value::text(q.value(2)) + u'/' + db::value::text(q.value(3)) + u'='
                          + db::value::money(q.value(4)).toString(0) + u'/' + db::value::money(q.value(5)).toString(0);
        QCOMPARE(stored, linesAfter);
        QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT StoreSpaceCode FROM Sp_TakeStock"))), saved ? space : u"P1"_qs);
        if (saved)
            return;
        // The counted figures are still booked where they were counted.
        QVERIFY(select(day1));
        inDialog([&](TSp_StorePdDlg &d) {
            BoxRecorder boxes;
            // A booking that succeeds shows no box, so a count of zero is the sign of success. The
            // quantity falls from 8 to 5 while the value stays at 16, since only the quantity was
            // counted.
            d.btnPD->click();
            QCOMPARE(boxes.count(), 0);
        });
        QCOMPARE(stockOf("A1"), QStringLiteral("5.00|16.00"));
    }

    // Taken on the list, or taken on another desk after the list was read: every change refused.
    void takenHeadersRefuseChanges_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("taken when listed") << false;
        QTest::newRow("taken after the list was read") << true;
    }
    void takenHeadersRefuseChanges()
    {
        QFETCH(bool, elsewhere);
        takeElsewhere(day1);
        // Reloading makes the list itself show the header as taken. Without it the page still
        // holds the open state and must find out from the database; both ways have to end in the
        // same messages.
        if (!elsewhere)
            w->btnQD->click();
        QVERIFY(select(day1));
        BoxRecorder boxes;
        w->actEdit->trigger();
        QVERIFY(!w->MainData->isEditing());
        QCOMPARE(boxes.lastText(), QStringLiteral("已盘点不能编辑"));
        boxes.answer(true); // the delete's question comes before the state is read again
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("已盘点不能删除"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_TakeStock")), 1);
        // No step is queued, so shown() staying at 0 proves that the button refused before opening
        // the dialog.
        ModalScript dialogs;
        w->btnPD->click();
        QCOMPARE(dialogs.shown(), 0);
        QCOMPARE(boxes.lastText(), QStringLiteral("已作盘点"));
    }

    void editTakenWhileInEditIsRefusedAtSave()
    {
        QVERIFY(select(day1));
        w->actEdit->trigger();
        QVERIFY(w->MainData->isEditing());
        // The edit began while the header was open, so the check made at its start is no longer
        // enough and the save has to repeat it.
        takeElsewhere(day1);
        BoxRecorder boxes;
        w->MainData->setValue(QStringLiteral("Memo"), QStringLiteral("改"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("已盘点不能编辑"));
        // A refused save keeps the row in edit, so what was typed is not lost. The test therefore
        // has to cancel by itself.
        QVERIFY(w->MainData->isEditing());
        w->actCancel->trigger();
    }

    void deletingAHeaderDeletesItsLines()
    {
        // The line is written with the same date, store and space as the header, because these
        // three columns are what ties the two tables together.
        db().run(QStringLiteral("INSERT INTO Sp_TakeStockDetail (tkDate, storeCode, StoreSpaceCode, ItemCode, bookKcNumber, tkNumber)"
                                " VALUES (?, 'S1', 'P1', 'A1', 8, 8)"),
                 {day1});
        QVERIFY(select(day1));
        BoxRecorder boxes;
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_TakeStock")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_TakeStockDetail")), 0);
    }

    void countingAndBooking()
    {
        QVERIFY(select(day1));
        inDialog([&](TSp_StorePdDlg &d) {
            QCOMPARE(d.TkDate, day1.toString(QStringLiteral("yyyy-MM-dd")));
            QCOMPARE(d.StoreCode, QStringLiteral("S1"));
            QCOMPARE(d.StoreSpaceCode, QStringLiteral("P1"));
            BoxRecorder boxes;
            // Booking before anything was copied is refused, since there are no lines to compare
            // with the stock.
            d.btnPD->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("请先转帐面库存!"));
            d.btnGetBookStock->click();
            QCOMPARE(lines(d), (QStringList{"A1=8/8", "A2=4/4"}));
            // Book figures are fixed by the copy; only the counted quantity and the counted value
            // may be typed.
            QCOMPARE(d.qryDetail->field(QStringLiteral("bookKcNumber")).isReadOnly(), true);
            QCOMPARE(d.qryDetail->field(QStringLiteral("tkNumber")).isReadOnly(), false);
            QCOMPARE(d.qryDetail->field(QStringLiteral("tkMoney")).isReadOnly(), false);
            // Counted 5 against 8, the value as booked; then narrowed to A2 before booking.
            QVERIFY(count(d, "A1", "5"));
            d.edtXMMC.code->setText(QStringLiteral("A2"));
            // Copying again with the item box set to A2 narrows the list. It must not lose the 5
            // already entered for A1, which is now out of sight.
            d.btnGetBookStock->click();
            QCOMPARE(lines(d), QStringList{"A2=4/4"});
            boxes.clear();
            d.btnPD->click();
            QCOMPARE(boxes.count(), 0);
            // Every line was booked, and the list shows all lines with the new book stock.
            QCOMPARE(lines(d), (QStringList{"A1=5/5", "A2=4/4"}));
            QVERIFY(d.Taken());
            QVERIFY(d.qryDetail->isReadOnly());
            d.btnPD->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("已作盘点"));
            // The booked figures stay as they were booked.
            db().run(QStringLiteral("UPDATE Sp_stock SET kcNumber = 99 WHERE ItemCode = 'A1'"));
            d.btnGetBookStock->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("已盘点不能编辑"));
            QCOMPARE(lines(d), (QStringList{"A1=5/5", "A2=4/4"}));
            // Put back because the stock of A1 is compared after the dialog has closed.
            db().run(QStringLiteral("UPDATE Sp_stock SET kcNumber = 5 WHERE ItemCode = 'A1'"));
        });
        QCOMPARE(stockOf("A1"), QStringLiteral("5.00|16.00"));
        QCOMPARE(stockOf("A2"), QStringLiteral("4.00|20.00"));
        // Only A1 differs, 5 - 8 = -3. A2 was counted as booked, 4 - 4 = 0, and a zero difference
        // writes no move. The two queries below rely on this single row.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcKind = 'TK'")), 1);
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT qtyDelta FROM Sp_stockMove WHERE srcKind = 'TK'"))).toString(2),
                 QStringLiteral("-3.00"));
        // The counted value was left at the copied 16, so the move changes the quantity and not
        // the value.
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT moneyDelta FROM Sp_stockMove WHERE srcKind = 'TK'"))).toString(2),
                 QStringLiteral("0.00"));
        // The list was reloaded: the header shows taken.
        QCOMPARE(w->MainData->current().text(QStringLiteral("shUser")), QStringLiteral("admin"));
        QCOMPARE(w->DataGrid->rowTextColour(0), QColor(Qt::red));
    }

    // The counted quantity typed into its cell is saved when the cell edit ends.
    void typingACountSavesTheLine()
    {
        QVERIFY(select(day1));
        inDialog([&](TSp_StorePdDlg &d) {
            // Mouse clicks are aimed at cell rectangles, which are only meaningful once the window
            // is exposed and laid out.
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.btnGetBookStock->click();
            // The column is found by its heading, so the test survives a change in the column
            // order; -1 means the heading was not found.
            int column = -1;
            for (int c = 0; c < d.cxgrdMain->model()->columnCount(); ++c)
                if (d.cxgrdMain->model()->headerData(c, Qt::Horizontal).toString() == u"实盘数量")
                    column = c;
            QVERIFY(column >= 0);
            const QModelIndex cell = d.cxgrdMain->model()->index(0, column);
            const auto doubleClick = [&](const QModelIndex &index) {
                const QPoint at = d.cxgrdMain->visualRect(index).center();
                QTest::mouseClick(d.cxgrdMain->viewport(), Qt::LeftButton, {}, at); // the double click's first press
                QTest::mouseDClick(d.cxgrdMain->viewport(), Qt::LeftButton, {}, at);
            };
            doubleClick(cell);
            QVERIFY(d.qryDetail->isEditing());
            // Item views create their cell editors as children of the viewport, which is why the
            // search starts there.
            auto *editor = d.cxgrdMain->viewport()->findChild<QLineEdit *>();
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("5"));
            QTest::keyClick(editor, Qt::Key_Return);
            // Polled, because the edit may end in the event loop after the key press has returned.
            QTRY_VERIFY(!d.qryDetail->isEditing());
            // A figure column that is not counted opens nothing.
            doubleClick(d.cxgrdMain->model()->index(0, column - 1));
            QVERIFY(!d.qryDetail->isEditing());
        });
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT tkNumber FROM Sp_TakeStockDetail WHERE ItemCode = 'A1'"))).toString(0),
                 QStringLiteral("5"));
    }

    // The editor offers the stores and spaces in use, the filter bar all of them.
    void pickListsOfEditorAndFilter()
    {
        // Queues one step that notes the first column, the code, of each offered row and then
        // cancels, so no choice flows back into the boxes. The list is captured by reference and
        // has to outlive the click that follows.
        const auto offered = [](ModalScript &dialogs, QStringList &codes) {
            dialogs.then([&codes](QDialog &d) {
                auto &help = dynamic_cast<TDoHelp_frm &>(d);
                for (int r = 0; r < help.MainSource->rowCount(); ++r)
                    codes << help.MainSource->row(r).text(0);
                return int(QDialog::Rejected);
            });
        };
        ModalScript dialogs;
        QStringList filterStores, filterSpaces, editorStores, editorSpaces;
        offered(dialogs, filterStores);
        w->edtCKMC.button->click();
        w->edtCKMC.code->setText(QStringLiteral("S2"));
        offered(dialogs, filterSpaces);
        w->edtCWMC.button->click();
        // Emptied again because a new header takes its store from the filter, and S2 would
        // otherwise be preset in the editor.
        w->edtCKMC.code->clear();
        QVERIFY(focusList());
        w->actInset->trigger();
        offered(dialogs, editorStores);
        w->edtstoreCode.button->click();
        // The space list follows the store of the row in edit, so the store is set first: S1
        // offers P1 and P2.
        w->MainData->setValue(QStringLiteral("storeCode"), QStringLiteral("S1"));
        offered(dialogs, editorSpaces);
        w->edtStoreSpaceCode.button->click();
        w->actCancel->trigger();
        QCOMPARE(filterStores, (QStringList{"S1", "S2", "S3"}));
        // P3 is stopped and still offered, because old stock-takes at such a space must remain
        // findable by the filter.
        QCOMPARE(filterSpaces, QStringList{"P3"});
        QCOMPARE(editorStores, (QStringList{"S1", "S2"}));
        QCOMPARE(editorSpaces, (QStringList{"P1", "P2"}));
        // Outside an edit the editor's pickers offer nothing.
        w->edtstoreCode.button->click();
        // Four lists were opened while they were allowed; a fifth would mean that the picker also
        // works outside an edit.
        QCOMPARE(dialogs.shown(), 4);
    }

    void nothingTypedBooksNothing()
    {
        QVERIFY(select(day1));
        inDialog([&](TSp_StorePdDlg &d) {
            d.btnGetBookStock->click();
            BoxRecorder boxes;
            d.btnPD->click();
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(lines(d), (QStringList{"A1=8/8", "A2=4/4"}));
        });
        // With each count equal to its book figure there is nothing to move, yet the header is
        // still closed as taken by admin.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcKind = 'TK'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_TakeStock WHERE shUser = 'admin'")), 1);
    }

    void countTakenElsewhereIsRefused()
    {
        QVERIFY(select(day1));
        inDialog([&](TSp_StorePdDlg &d) {
            d.btnGetBookStock->click();
            takeElsewhere(day1);
            BoxRecorder boxes;
            QVERIFY(!count(d, "A1", "5"));
            QCOMPARE(boxes.lastText(), QStringLiteral("已盘点不能编辑"));
            // The refused post must also take the typed 5 back out of the list, so that the dialog
            // shows what is stored.
            QCOMPARE(lines(d), (QStringList{"A1=8/8", "A2=4/4"}));
            QVERIFY(d.qryDetail->isReadOnly());
            d.btnPD->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("已作盘点"));
        });
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcKind = 'TK'")), 0);
    }

    // Two desks press "开始盘点" on the same stock-take at once: the differences are booked once.
    void twoDesksBookOnce()
    {
        {
            // Committed before the desks start, since their own connections cannot see rows of an
            // open transaction.
            db::Transaction tx(db());
            db::proc::pro_GetBookStock(db(), day1.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("S1"),
                                       QStringLiteral("P1"), QString());
            db().run(QStringLiteral("UPDATE Sp_TakeStockDetail SET tkNumber = 5 WHERE ItemCode = 'A1'"));
            tx.commit();
        }
        QStringList answers;
        QMutex guard;
        const QStringList failures = s->database->runDesks(2, [&](const db::Database &desk, int) {
            const QString answer = db::stock::bookStockTake(desk, day1, QStringLiteral("S1"), QStringLiteral("P1"),
                                                            QStringLiteral("admin"));
            // The desks run at the same time, so the shared list is guarded.
            QMutexLocker lock(&guard);
            answers << answer;
        });
        QCOMPARE(failures, QStringList());
        // Which desk wins is not fixed. Sorting puts the winner's empty answer first and the
        // refusal second.
        answers.sort();
        QCOMPARE(answers, (QStringList{QString(), QStringLiteral("已作盘点")}));
        // Applying the difference of -3 twice would leave 2.00 instead of 5.00.
        QCOMPARE(stockOf("A1"), QStringLiteral("5.00|16.00"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcKind = 'TK'")), 1);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
ZUR_TEST_MAIN(tst_stocktakepage)
#include "tst_stocktakepage.moc"
