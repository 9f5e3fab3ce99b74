// The stock-take's copy and booking, and the month-end, on both engines.
#include "StockFixture.h"
#include "tests/support/TestMain.h"

#include "database/Transaction.h"
#include "database/stock/Stock.h"

using namespace testsupport;
using namespace stockfixture;

// Checks how counted stock becomes journal rows and new stock levels, and how the journal becomes
// monthly rows. init() gives each test a fresh database with three opening balances, written here
// as quantity/value: A1 8/24 and A2 4/10 in S1 without a space, and A1 1/3 in S1/P1. A typical
// stock-take test inserts a header, copies the book stock into lines, changes some counted figures
// and then books, each step working on the rows the one before it left. The month-end tests audit
// documents, in one case redate them, then close months and compare the resulting rows with the
// movements or the stock.
class tst_stocktake : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Valid only between init() and cleanup(), since the database object exists only for the
    // length of one test.
    const db::Database &db() const { return t->db(); }
    // The day identifies the stock-take in the header and line queries. It also appears as the
    // literal 2024-03-05 in the journal query and the direct procedure calls, so a change here has
    // to be made there too.
    const QDate day{2024, 3, 5};

    // The kind decides which way the goods go: the default E1 adds stock, while F2 makes the same
    // helper issue it, with an empty value in the line.
    void receive(const QString &number, const QString &store, const QString &space, const QList<Line> &lines,
                 const QString &kind = QStringLiteral("E1"))
    {
        document(db(), number, kind, store, space, lines);
        // Creating the document is not enough, the audit is what posts it. By default a failed
        // comparison returns from this helper only, so the calling test carries on.
        QCOMPARE(miovou(db(), number, "1"), QStringLiteral("审核成功!"));
    }
    void header(const QString &store, const QString &space)
    {
        // An empty shUser and an unset shdate are the open state; taken() later looks for both
        // being filled. The row is inserted directly, so a test can also write a header that names
        // a space of another store.
        db().run(QStringLiteral("INSERT INTO Sp_TakeStock (tkDate, storeCode, StoreSpaceCode, CreateUser, shUser) VALUES (?, ?, ?, 'admin', '')"),
                 {day, store, db::stock::codeText(space)});
    }
    // Without an item the copy covers the stock of the whole place; with one it covers that item,
    // which then gets a line even if the place has no stock of it.
    void copy(const QString &store, const QString &space, const QString &item = QString())
    {
        db::proc::call(db(), QStringLiteral("pro_GetBookStock"), {day.toString(Qt::ISODate), store, space, item});
    }
    // Matches on day and item alone, so it would change that item's line in every store and space
    // counted that day. Inside the class this name also hides the fixture's count(), which is why
    // that one is called with its namespace.
    void count(const QString &item, const char *quantity, const char *value)
    {
        db().run(QStringLiteral("UPDATE Sp_TakeStockDetail SET tkNumber = ?, tkMoney = ? WHERE tkDate = ? AND ItemCode = ?"),
                 {QString::fromLatin1(quantity), QString::fromLatin1(value), day, item});
    }
    // "item=book qty|counted qty|book value|counted value" per line, by item.
    QStringList lines(const QString &store)
    {
        QStringList list;
        // Sorted by item only: two spaces of one store holding the same item would have no fixed
        // order between them. An empty space leaves nothing between the slash and the equals sign,
        // as in "A1/=8.00|8.00|24.00|24.00".
        QSqlQuery q = db().run(QStringLiteral("SELECT ItemCode, StoreSpaceCode, bookKcNumber, tkNumber, bookKcMoney, tkMoney FROM Sp_TakeStockDetail"
                                              " WHERE tkDate = ? AND storeCode = ? ORDER BY ItemCode"),
                               {day, store});
        while (q.next())
            list << db::value::text(q.value(0)) + u'/' + db::value::text(q.value(1)) + u'=' + db::value::money(q.value(2)).toString(2) + u'|'
                        + db::value::money(q.value(3)).toString(2) + u'|' + db::value::money(q.value(4)).toString(2) + u'|'
                        + db::value::money(q.value(5)).toString(2);
        return list;
    }
    // A missing row comes back as a default StockLevel and not as an error, so tests that must
    // prove a row is absent ask stock(db()).contains() instead.
    StockLevel level(const QString &item, const QString &store, const QString &space)
    {
        return stock(db()).value({item, store, space});
    }
    int journalRows(const char *kind) { return stockfixture::count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcKind = ?"), {QString::fromLatin1(kind)}); }
    // Needs the user that book() passes, a stamp time and exactly one header of the store on that
    // day, whatever its space.
    bool taken(const QString &store)
    {
        return stockfixture::count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_TakeStock WHERE tkDate = ? AND storeCode = ?"
                                                        " AND shUser = 'u1' AND shdate IS NOT NULL"), {day, store}) == 1;
    }
    // An empty result means the booking went through; otherwise the text is the refusal shown to
    // the user.
    QString book(const QString &store, const QString &space)
    {
        return db::stock::bookStockTake(db(), day, store, space, QStringLiteral("u1"));
    }

    // Dates a document and the journal rows of its postings into a month (the month-end counts
    // a movement on its document's date).
    void dateMoves(const QString &source, const char *when)
    {
        // The journal takes the full time and the document only its first ten characters, so
        // "2024-01-31 23:59:59" gives the document 2024-01-31. Call this after the audit, because
        // the journal rows to be dated don't exist before it.
        db().run(QStringLiteral("UPDATE Sp_stockMove SET moveTime = ? WHERE srcCode = ?"), {QString::fromLatin1(when), source});
        db().run(QStringLiteral("UPDATE Sp_mio SET vouDate = ? WHERE vouCode = ?"), {QString::fromLatin1(when).left(10), source});
    }
    QString monthEnd(const QString &yyMM)
    {
        // The month goes in as four digits without a dash ("2401"), while the rows it writes are
        // found under "2024-01". The message comes back as the first returned value.
        return db::proc::call(db(), QStringLiteral("pro_MonthStock"), {yyMM, QStringLiteral("admin"), QStringLiteral("1")}).first().toString();
    }
    // "store/space/item=l qty|l value|i qty|i value|o qty|o value|s qty|s value|s price" per row.
    QMap<QString, QStringList> monthRows(const QString &yymm)
    {
        QMap<QString, QStringList> rows;
        QSqlQuery q = db().run(QStringLiteral("SELECT storeCode, StoreSpaceCode, ItemCode, lNumber, lMoney, iNumber, iMoney, oNumber, oMoney,"
                                              " sNumber, sMoney, sprice, lprice, iprice, oprice FROM Sp_MonthStock WHERE yymm = ?"),
                               {yymm});
        while (q.next()) {
            QStringList figures;
            // Columns 3 to 14 become list positions 0 to 11: pairs of quantity and value for l, i,
            // o and s, then the prices in the order s, l, i, o. The closing quantity and value are
            // therefore at 6 and 7.
            for (int i = 3; i < 15; ++i)
                figures << db::value::money(q.value(i)).toString(4);
            rows.insert(db::value::text(q.value(0)) + u'/' + db::value::text(q.value(1)) + u'/' + db::value::text(q.value(2)), figures);
        }
        return rows;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        fill(db());
        // Opening prices are 24/8 = 3 for A1 and 10/4 = 2.5 for A2. The second receipt puts A1
        // into space P1 of the same store, so a query that ignores the space would show 9 pieces
        // instead of 8.
        receive(QStringLiteral("OPEN1"), QStringLiteral("S1"), QString(),
                {{QStringLiteral("A1"), QStringLiteral("8"), QStringLiteral("24")}, {QStringLiteral("A2"), QStringLiteral("4"), QStringLiteral("10")}});
        receive(QStringLiteral("OPEN2"), QStringLiteral("S1"), QStringLiteral("P1"), {{QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("3")}});
    }
    void cleanup() { t.reset(); }

    void copyWritesTheBookStockOfThePlace()
    {
        header(QStringLiteral("S1"), QString());
        copy(QStringLiteral("S1"), QString());
        // The counted columns start out equal to the book, so a line nobody touches has no
        // difference to book. A1 shows 8 and not 9 because the piece in P1 belongs to another
        // place.
        QCOMPARE(lines(QStringLiteral("S1")), (QStringList{"A1/=8.00|8.00|24.00|24.00", "A2/=4.00|4.00|10.00|10.00"}));
        // A repeated copy refreshes the book figures and keeps what was counted.
        count(QStringLiteral("A1"), "7", "21");
        receive(QStringLiteral("MORE"), QStringLiteral("S1"), QString(), {{QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("6")}});
        copy(QStringLiteral("S1"), QString());
        // The receipt raises the book from 8/24 to 10/30, while the typed 7/21 stays.
        QCOMPARE(lines(QStringLiteral("S1")), (QStringList{"A1/=10.00|7.00|30.00|21.00", "A2/=4.00|4.00|10.00|10.00"}));
        // Copying posts nothing; TK rows come from booking.
        QCOMPARE(journalRows("TK"), 0);
    }

    void aNamedItemGetsALineWithoutStock()
    {
        header(QStringLiteral("S2"), QStringLiteral("P2"));
        copy(QStringLiteral("S2"), QStringLiteral("P2"), QStringLiteral("A2"));
        copy(QStringLiteral("S2"), QStringLiteral("P2"), QStringLiteral("N1")); // a service has no stock to count
        QCOMPARE(lines(QStringLiteral("S2")), (QStringList{"A2/P2=0.00|0.00|0.00|0.00"}));
        // Found goods are counted and booked in.
        count(QStringLiteral("A2"), "2", "9");
        // The book is 0/0, so the whole count of 2/9 is the difference, and the new stock row gets
        // the price 9/2 = 4.5.
        QCOMPARE(book(QStringLiteral("S2"), QStringLiteral("P2")), QString());
        QCOMPARE(describe({QStringLiteral("A2"), QStringLiteral("S2"), QStringLiteral("P2")}, level(QStringLiteral("A2"), QStringLiteral("S2"), QStringLiteral("P2"))),
                 QStringLiteral("A2/S2/P2=2.0000|9.0000|4.5000"));
    }

    void bookingWithNothingTypedBooksNothing()
    {
        header(QStringLiteral("S1"), QString());
        copy(QStringLiteral("S1"), QString());
        const auto before = stock(db());
        QCOMPARE(book(QStringLiteral("S1"), QString()), QString());
        QVERIFY(taken(QStringLiteral("S1"))); // marked taken although no line differs
        QCOMPARE(journalRows("TK"), 0);
        // Equal keys show that the booking neither added nor removed a stock row.
        QCOMPARE(stock(db()).keys(), before.keys());
        QCOMPARE(level(QStringLiteral("A1"), QStringLiteral("S1"), QString()).quantity, Money::fromWhole(8));
        QCOMPARE(lines(QStringLiteral("S1")), (QStringList{"A1/=8.00|8.00|24.00|24.00", "A2/=4.00|4.00|10.00|10.00"}));
    }

    void countedBelowBookWithEqualValue()
    {
        header(QStringLiteral("S1"), QString());
        copy(QStringLiteral("S1"), QString());
        // Only the quantity differs: 5 - 8 = -3 pieces and 24 - 24 = 0 in value. The unchanged
        // value spread over fewer pieces raises the price to 24/5 = 4.8.
        count(QStringLiteral("A1"), "5", "24");
        QCOMPARE(book(QStringLiteral("S1"), QString()), QString());
        QCOMPARE(describe({QStringLiteral("A1"), QStringLiteral("S1"), QString()}, level(QStringLiteral("A1"), QStringLiteral("S1"), QString())),
                 QStringLiteral("A1/S1/=5.0000|24.0000|4.8000"));
        QCOMPARE(journalRows("TK"), 1);
        // A missing quantity is journalled as an issue (O) even when its value change is zero,
        // under the stock-take's day as source code and the booking user. A2 was counted as in the
        // book and adds no row.
        QCOMPARE(stockfixture::count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcKind = 'TK' AND srcCode = '2024-03-05'"
                                                          " AND direction = 'O' AND qtyDelta = -3 AND moneyDelta = 0 AND SU_ID = 'u1'")), 1);
        // The other space of the store is not part of this stock-take.
        QCOMPARE(level(QStringLiteral("A1"), QStringLiteral("S1"), QStringLiteral("P1")).quantity, Money::fromWhole(1));
        // Booking also brings the line's book columns to the count: A1 now reads 5 against 5, no
        // longer 8 against 5.
        QCOMPARE(lines(QStringLiteral("S1")), (QStringList{"A1/=5.00|5.00|24.00|24.00", "A2/=4.00|4.00|10.00|10.00"}));
    }

    void stockMovedAfterTheCopyEndsAtTheCount()
    {
        header(QStringLiteral("S1"), QString());
        copy(QStringLiteral("S1"), QString());
        // Both counts differ from the copied book, A1 in quantity and value, A2 in value only
        // (12.5 against 10).
        count(QStringLiteral("A1"), "6", "20");
        count(QStringLiteral("A2"), "4", "12.5");
        // Another desk moves stock between the copy and the booking.
        receive(QStringLiteral("LATE1"), QStringLiteral("S1"), QString(), {{QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("9")}});
        receive(QStringLiteral("LATE2"), QStringLiteral("S1"), QString(), {{QStringLiteral("A2"), QStringLiteral("1"), QString()}},
                QStringLiteral("F2"));
        // The difference has to be taken from the stock at booking time, not from the copied book.
        // A1 stands at 11/33 by now, so reaching 6/20 takes -5/-13; the copied 8/24 would give
        // -2/-4 and leave 9/29.
        QCOMPARE(book(QStringLiteral("S1"), QString()), QString());
        QCOMPARE(describe({QStringLiteral("A1"), QStringLiteral("S1"), QString()}, level(QStringLiteral("A1"), QStringLiteral("S1"), QString())),
                 QStringLiteral("A1/S1/=6.0000|20.0000|3.3333"));
        // One A2 went out at 2.5, leaving 3/7.5, so the booking adds 1/5 to reach 4/12.5 although
        // the count equals the copied quantity.
        QCOMPARE(describe({QStringLiteral("A2"), QStringLiteral("S1"), QString()}, level(QStringLiteral("A2"), QStringLiteral("S1"), QString())),
                 QStringLiteral("A2/S1/=4.0000|12.5000|3.1250"));
        QCOMPARE(journalRows("TK"), 2);
    }

    void aSecondBookingIsRefused()
    {
        header(QStringLiteral("S1"), QString());
        copy(QStringLiteral("S1"), QString());
        count(QStringLiteral("A1"), "5", "24");
        QCOMPARE(book(QStringLiteral("S1"), QString()), QString());
        // A changed count gives the second booking something to post, so a missing refusal would
        // show up in the journal and in the level.
        count(QStringLiteral("A1"), "1", "1");
        const auto before = stock(db());
        // The same message answers a stock-take already booked and one that doesn't exist.
        QCOMPARE(book(QStringLiteral("S1"), QString()), QStringLiteral("已作盘点"));
        QCOMPARE(book(QStringLiteral("S2"), QString()), QStringLiteral("已作盘点")); // no such stock-take
        QCOMPARE(journalRows("TK"), 1);
        QCOMPARE(level(QStringLiteral("A1"), QStringLiteral("S1"), QString()).quantity, before.value({QStringLiteral("A1"), QStringLiteral("S1"), QString()}).quantity);
    }

    // A stock-take naming a space of another store (written before such headers were
    // refused) books nothing: no stamp, no journal row, no stock row at a place that exists
    // nowhere; the single booking refuses the place too.
    void aSpaceOfAnotherStoreIsRefused()
    {
        header(QStringLiteral("S1"), QStringLiteral("P2"));
        // P2 belongs to S2. Naming the item creates the line although S1 has no stock there, and
        // the count of 3/6 then leaves a real difference that the booking must refuse to post.
        copy(QStringLiteral("S1"), QStringLiteral("P2"), QStringLiteral("A1"));
        count(QStringLiteral("A1"), "3", "6");
        QCOMPARE(book(QStringLiteral("S1"), QStringLiteral("P2")), QStringLiteral("仓位编码[P2]不存在,请查证!"));
        QVERIFY(!taken(QStringLiteral("S1")));
        QCOMPARE(journalRows("TK"), 0);
        QVERIFY(!stock(db()).contains({QStringLiteral("A1"), QStringLiteral("S1"), QStringLiteral("P2")}));
        // book() reports this refusal as text, while the procedure for a single difference raises
        // an error.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError,
                                 db::proc::call(db(), QStringLiteral("pro_TakeStock"), {day.toString(Qt::ISODate), QStringLiteral("S1"),
                                                                                       QStringLiteral("P2"), QStringLiteral("A1"),
                                                                                       QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("u1")}));
        QVERIFY(!stock(db()).contains({QStringLiteral("A1"), QStringLiteral("S1"), QStringLiteral("P2")}));
    }

    void takenStockTakesRefuseChanges()
    {
        header(QStringLiteral("S1"), QString());
        db::Transaction tx(db());
        // A refusal arrives as a StockRefusal exception, so simply returning here is the pass. The
        // same call is repeated below once the booking has closed the stock-take.
        db::stock::requireEditable(db(), day, QStringLiteral("S1"), db::stock::Change::Edit); // open: passes
        QCOMPARE(book(QStringLiteral("S1"), QString()), QString());
        const QList<std::pair<db::stock::Change, QString>> cases{{db::stock::Change::Edit, QStringLiteral("已盘点不能编辑")},
                                                                 {db::stock::Change::Delete, QStringLiteral("已盘点不能删除")}};
        for (const auto &[change, message] : cases) {
            try {
                db::stock::requireEditable(db(), day, QStringLiteral("S1"), change);
                QFAIL("a taken stock-take passed");
            } catch (const db::stock::StockRefusal &e) {
                QCOMPARE(e.userMessage(), message);
            }
        }
    }

    void takeStockBooksOneDifference()
    {
        // This procedure takes differences, not counts: 4 + 1.5 = 5.5 pieces and 10 - 2.25 = 7.75
        // in value, which gives 7.75/5.5 = 1.4091. The two may have opposite signs.
        db::proc::call(db(), QStringLiteral("pro_TakeStock"), {QStringLiteral("2024-03-05"), QStringLiteral("S1"), QString(),
                                                              QStringLiteral("A2"), QStringLiteral("1.5"), QStringLiteral("-2.25"), QStringLiteral("u1")});
        QCOMPARE(describe({QStringLiteral("A2"), QStringLiteral("S1"), QString()}, level(QStringLiteral("A2"), QStringLiteral("S1"), QString())),
                 QStringLiteral("A2/S1/=5.5000|7.7500|1.4091"));
        // A quantity that isn't a number is an error and isn't read as zero.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError,
                                 db::proc::call(db(), QStringLiteral("pro_TakeStock"), {QStringLiteral("2024-03-05"), QStringLiteral("S1"), QString(),
                                                                                       QStringLiteral("A2"), QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("u1")}));
    }

    // The month-end from the journal: closing = brought forward + received - issued per row;
    // the next month brings this month's closing forward; a re-run replaces the rows.
    void monthEndFromTheJournal()
    {
        dateMoves(QStringLiteral("OPEN1"), "2024-01-10 09:00:00");
        // The last second of January and, for F1 below, the first of February test both sides of
        // the month boundary.
        dateMoves(QStringLiteral("OPEN2"), "2024-01-31 23:59:59");
        // The issue is audited before the February receipt, so it is costed at 24/8 = 3 and takes
        // out 6. Audited after it, the average would be 38/12 and the expected figures would
        // change.
        receive(QStringLiteral("F1"), QStringLiteral("S1"), QString(), {{QStringLiteral("A1"), QStringLiteral("2"), QString()}}, QStringLiteral("F2"));
        dateMoves(QStringLiteral("F1"), "2024-02-01 00:00:00");
        receive(QStringLiteral("E1"), QStringLiteral("S1"), QString(), {{QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("14")}});
        dateMoves(QStringLiteral("E1"), "2024-02-20 10:00:00");
        receive(QStringLiteral("F2"), QStringLiteral("S1"), QString(), {{QStringLiteral("A2"), QStringLiteral("4"), QString()}}, QStringLiteral("F2"));
        dateMoves(QStringLiteral("F2"), "2024-02-21 10:00:00");
        // An audit and its un-audit in one month cancel out: received 0, issued 0.
        document(db(), QStringLiteral("E2"), QStringLiteral("E1"), QStringLiteral("S1"), QStringLiteral("P1"), {{QStringLiteral("A1"), QStringLiteral("5"), QStringLiteral("5")}});
        QCOMPARE(miovou(db(), QStringLiteral("E2"), "1"), QStringLiteral("审核成功!"));
        QCOMPARE(miovou(db(), QStringLiteral("E2"), "2"), QStringLiteral("反审核成功!"));
        // Redating after both steps moves the audit and its reversal into the same month;
        // otherwise they would keep the time of the test run.
        dateMoves(QStringLiteral("E2"), "2024-02-25 10:00:00");

        // January has to be closed first, because February's opening figures come from January's
        // rows.
        QCOMPARE(monthEnd(QStringLiteral("2401")), QStringLiteral("[2024-01]月结成功!"));
        QCOMPARE(monthEnd(QStringLiteral("2402")), QStringLiteral("[2024-02]月结成功!"));
        const auto jan = monthRows(QStringLiteral("2024-01"));
        auto feb = monthRows(QStringLiteral("2024-02"));
        // figures: l qty, l value, i qty, i value, o qty, o value, s qty, s value, s price, l price, i price, o price
        QCOMPARE(jan.value(QStringLiteral("S1//A1")),
                 (QStringList{"0.0000", "0.0000", "8.0000", "24.0000", "0.0000", "0.0000", "8.0000", "24.0000", "3.0000", "0.0000", "3.0000", "0.0000"}));
        // 8/24 brought forward, plus 4/14 received, minus 2/6 issued, closes at 10/32 and a price
        // of 3.2. The receipt price is 14/4 = 3.5.
        QCOMPARE(feb.value(QStringLiteral("S1//A1")),
                 (QStringList{"8.0000", "24.0000", "4.0000", "14.0000", "2.0000", "6.0000", "10.0000", "32.0000", "3.2000", "3.0000", "3.5000", "3.0000"}));
        // Everything is issued, so the row closes at zero. It stays in the month because goods
        // moved, and a price with no quantity behind it is 0, not a division error.
        QCOMPARE(feb.value(QStringLiteral("S1//A2")),
                 (QStringList{"4.0000", "10.0000", "0.0000", "0.0000", "4.0000", "10.0000", "0.0000", "0.0000", "0.0000", "2.5000", "0.0000", "2.5000"}));
        QCOMPARE(feb.value(QStringLiteral("S1/P1/A1")),
                 (QStringList{"1.0000", "3.0000", "0.0000", "0.0000", "0.0000", "0.0000", "1.0000", "3.0000", "3.0000", "3.0000", "0.0000", "0.0000"}));
        QCOMPARE(jan.size(), 3);
        QCOMPARE(feb.size(), 3);
        for (auto it = feb.cbegin(); it != feb.cend(); ++it) {
            const QStringList &f = *it;
            const auto m = [&](int i) { return *Money::parse(f[i]); };
            QCOMPARE(m(6), m(0) + m(2) - m(4));
            QCOMPARE(m(7), m(1) + m(3) - m(5));
            const QStringList before = jan.value(it.key());
            // A place without a row in the month before must open at zero.
            QCOMPARE(before.isEmpty() ? QStringLiteral("0.0000") : before[6], f[0]);
            QCOMPARE(before.isEmpty() ? QStringLiteral("0.0000") : before[7], f[1]);
        }
        // A month with no movement and nothing brought forward for A2: March lists only the rest.
        QCOMPARE(monthEnd(QStringLiteral("2403")), QStringLiteral("[2024-03]月结成功!"));
        QCOMPARE(monthRows(QStringLiteral("2024-03")).keys(), (QStringList{"S1//A1", "S1/P1/A1"}));
        // Closed again: the same rows, not twice as many.
        QCOMPARE(monthEnd(QStringLiteral("2402")), QStringLiteral("[2024-02]月结成功!"));
        QCOMPARE(monthRows(QStringLiteral("2024-02")), feb);
        // monthRows() is keyed by place and item, so doubled rows would collapse into one there;
        // the count on the table is what proves that the old rows were replaced.
        QCOMPARE(stockfixture::count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_MonthStock WHERE yymm = '2024-02'")), 3);
    }

    void latestMonthClosesAtTheStock()
    {
        const auto stockBefore = stock(db());
        document(db(), QStringLiteral("TO1"), QStringLiteral("TO"), QStringLiteral("S2"), QStringLiteral("P2"),
                 {{QStringLiteral("A1"), QStringLiteral("3"), QString()}}, QStringLiteral("S1"), QString());
        QCOMPARE(miovou(db(), QStringLiteral("TO1"), "1"), QStringLiteral("审核成功!"));
        QCOMPARE(miovou(db(), QStringLiteral("TO1"), "2"), QStringLiteral("反审核成功!"));
        // Audit, reversal and second audit leave three postings that must net to one transfer.
        QCOMPARE(miovou(db(), QStringLiteral("TO1"), "1"), QStringLiteral("审核成功!"));
        // The server's date decides which month is the current one, so the test asks the server
        // and not the local clock.
        const QDate today = db().serverNow().date();
        const QString yymm = today.toString(QStringLiteral("yyyy-MM"));
        const auto rowsBefore = stock(db());
        QCOMPARE(monthEnd(today.toString(QStringLiteral("yyMM"))), QStringLiteral("[") + yymm + QStringLiteral("]月结成功!"));
        const auto rows = stock(db());
        QCOMPARE(rows.keys(), rowsBefore.keys()); // the month-end changes no stock row
        const auto month = monthRows(yymm);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const QString key = it.key().store + u'/' + it.key().space + u'/' + it.key().item;
            // Checked before the figures are read: a missing key would give an empty list, and
            // position 6 would be out of range.
            QVERIFY2(month.contains(key), qPrintable(key));
            QCOMPARE(month[key][6], it->quantity.toString(4));
            QCOMPARE(month[key][7], it->value.toString(4));
        }
        // The transfer opened a stock row at a new place, so the loop above compared more than the
        // opening balances.
        QVERIFY(stockBefore.size() < rows.size());
    }

    void monthEndRefusals()
    {
        // addMonths() shortens the day where needed (31 January becomes the end of February), so
        // this always lands in the following month.
        const QDate next = db().serverNow().date().addMonths(1);
        QCOMPARE(monthEnd(next.toString(QStringLiteral("yyMM"))), QStringLiteral("不能月结未来的月份!"));
        QCOMPARE(stockfixture::count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_MonthStock")), 0);
        // A future month is refused with a message, but a third argument of 2 or a month 13 raises
        // an error.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::call(db(), QStringLiteral("pro_MonthStock"),
                                                                    {QStringLiteral("2401"), QStringLiteral("admin"), QStringLiteral("2")}));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::call(db(), QStringLiteral("pro_MonthStock"),
                                                                    {QStringLiteral("2413"), QStringLiteral("admin"), QStringLiteral("1")}));
    }
};

ZUR_TEST_MAIN(tst_stocktake)
#include "tst_stocktake.moc"
