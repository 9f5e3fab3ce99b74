// Stock documents posted and un-posted by pro_miovou, the checkout's sales documents and the
// locks of audited documents, on both engines.
#include "StockFixture.h"
#include "tests/support/TestMain.h"

#include "database/Transaction.h"
#include "database/stock/Stock.h"

using namespace testsupport;
using namespace stockfixture;

// Posts stock documents against a small opening stock and checks three records after each step:
// the stock rows, the journal in Sp_stockMove and the stamps in Sp_mio. Most tests write open
// documents with document(), audit them with miovou flag "1" and un-audit them with "2"; the sales
// tests go through db::stock instead. Expected rows are written as
// item/store/space=quantity|value|unit cost, so A1/S1/=10|30|3 is ten pieces worth 30 in store S1
// without a space. The tests share only the database in t, which is new for each of them.
class tst_stock : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Usable only between init() and cleanup(), because t is empty outside a running test.
    const db::Database &db() const { return t->db(); }

    // A1 10 worth 30 in S1 without a space, A2 4 worth 10 in S1, A1 2 worth 8 in S2/P2.
    void openingStock()
    {
        // The unit costs are all different so that a result shows which cost was used: A1 costs
        // 30/10 = 3 in S1 and 8/2 = 4 in S2/P2, A2 costs 10/4 = 2.5. The items' own costs, which
        // the tables below expect for places without stock, are 2 for A1 and 5 for A2. Changing a
        // figure here changes the expected rows of nearly every test.
        document(db(), QStringLiteral("OPEN1"), QStringLiteral("E1"), QStringLiteral("S1"), QString(),
                 {{QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("30")},
                  {QStringLiteral("A2"), QStringLiteral("4"), QStringLiteral("10")}});
        document(db(), QStringLiteral("OPEN2"), QStringLiteral("E1"), QStringLiteral("S2"), QStringLiteral("P2"),
                 {{QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("8")}});
        // document() leaves a document open; the stock rows appear only with these audits. They
        // need the stores, spaces and items that fill() wrote in init().
        QCOMPARE(miovou(db(), QStringLiteral("OPEN1"), "1"), QStringLiteral("审核成功!"));
        QCOMPARE(miovou(db(), QStringLiteral("OPEN2"), "1"), QStringLiteral("审核成功!"));
    }

    // Every stock row equals the sum of its journal rows.
    void verifyJournalMatchesStock()
    {
        // Holds only while stock enters through documents: a test that wrote a stock row directly,
        // without a journal row, would fail here.
        const auto rows = stock(db());
        const auto sums = journal(db());
        // The key lists are compared first, so a row found on one side only fails at once and is
        // not read below as an empty sum. Unit costs are left out, since the journal is summed in
        // quantity and value alone.
        QCOMPARE(sums.keys(), rows.keys());
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            QCOMPARE(sums[it.key()].quantity, it->quantity);
            QCOMPARE(sums[it.key()].value, it->value);
        }
    }

    // The stamps of every document: number → shUser, shdate set, PayMoney.
    QStringList stamps()
    {
        // The audit time differs from run to run, so it is reduced to "set" or "-" for NULL.
        // Sorted by number, two lists taken before and after a step can be compared whole. An
        // audited document reads D1|u1|set|9.75, the same one un-audited D1||-|9.75.
        QStringList list;
        QSqlQuery q = db().run(QStringLiteral("SELECT vouCode, shUser, shdate, PayMoney FROM Sp_mio ORDER BY vouCode"));
        while (q.next())
            list << db::value::text(q.value(0)) + u'|' + db::value::text(q.value(1)) + u'|'
                        + (q.value(2).isNull() ? u"-"_qs : u"set"_qs) + u'|' + db::value::money(q.value(3)).toString(2);
        return list;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        // Qt Test calls init() before each test function and again for each data row, so no row
        // sees the documents of the one before it and numbers such as D1 can be used again.
        t = TestDatabase::create();
        // Writes the base data but no stock: tests that skip openingStock() count on finding
        // exactly the rows they post themselves.
        fill(db());
    }
    void cleanup() { t.reset(); }

    // One document of each kind (one line of A1, or as given) against the opening stock: the
    // rows it changes, as they are after the audit; every other row stays as it was.
    void eachKindMovesItsRows_data()
    {
        // Number and amount travel as text, so that a line can also have an empty amount. The last
        // column lists only the rows that change; an empty list means that neither stock nor
        // journal may move.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("place");   // store/space of the document
        QTest::addColumn<QString>("issuing"); // store1/space1 of a transfer
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("changed");
        // The slash at the end matters: the test splits the place at it and reads two parts, here
        // store S1 and an empty space.
        const QString bare = QStringLiteral("S1/");
        // A purchase receipt brings its own value: 10 + 3 = 13 pieces, 30 + 12 = 42, and the unit
        // cost becomes 42 / 13 = 3.2308.
        const QStringList received{QStringLiteral("A1/S1/=13|42|3.2308")};
        QTest::newRow("E1 purchase receipt adds its amount") << "E1" << bare << "" << "3" << "12" << received;
        // The 12 on the line is ignored: three pieces come in at the row's cost of 3, so the value
        // grows by 9 to 39 and the cost stays 3.
        const QStringList atCost{QStringLiteral("A1/S1/=13|39|3")};
        QTest::newRow("E2 return to stock at the row's cost") << "E2" << bare << "" << "3" << "12" << atCost;
        QTest::newRow("PY stock-take gain at the row's cost") << "PY" << bare << "" << "3" << "12" << atCost;
        // The pieces count although they bring no value, which thins the cost: 30 / 12 = 2.5.
        QTest::newRow("E1 empty amount adds no value") << "E1" << bare << "" << "2" << "" << QStringList{"A1/S1/=12|30|2.5"};
        QTest::newRow("E3 sales return at the row's cost") << "E3" << bare << "" << "3" << "99" << QStringList{"A1/S1/=13|39|3"};
        // Each space is a row of its own. A1 lies in S2/P2 at 4, but S2 without a space has no
        // row, so the item's cost of 2 is used: 3 x 2 = 6.
        QTest::newRow("E3 into an empty row at the item's cost") << "E3" << "S2/" << "" << "3" << "99" << QStringList{"A1/S2/=3|6|2"};
        // Issues leave at the row's cost whatever the line says: 30 - 3 x 3 = 21, not 30 - 99.
        const QStringList issued{QStringLiteral("A1/S1/=7|21|3")};
        QTest::newRow("F1 purchase return at cost") << "F1" << bare << "" << "3" << "99" << issued;
        QTest::newRow("F2 requisition") << "F2" << bare << "" << "3" << "99" << issued;
        QTest::newRow("PK stock-take loss") << "PK" << bare << "" << "3" << "99" << issued;
        QTest::newRow("F3 sales out") << "F3" << bare << "" << "3" << "99" << issued;
        // The emptied row stays, with its unit cost of 3 beside a value of 0. A later return into
        // it takes that cost; see issueReturnGainAtCost.
        QTest::newRow("F2 of the whole quantity takes the whole value") << "F2" << bare << "" << "10" << "" << QStringList{"A1/S1/=0|0|3"};
        // Too little stock is no refusal: 12 pieces at 3 take 36 from 30 and leave -6 for -2
        // pieces, still 3 a piece.
        QTest::newRow("F2 beyond the stock goes negative") << "F2" << bare << "" << "12" << "" << QStringList{"A1/S1/=-2|-6|3"};
        // S1 has A1 at 3, but not in space P1. The new row starts below zero at the item's cost: 3
        // x 2 = 6 taken from nothing.
        QTest::newRow("F2 from a space without stock at the item's cost") << "F2" << "S1/P1" << "" << "3" << "" << QStringList{"A1/S1/P1=-3|-6|2"};
        QTest::newRow("F1 of half a row takes half its value") << "F1" << "S2/P2" << "" << "1" << "" << QStringList{"A1/S2/P2=1|4|4"};
        // Three pieces leave S1 at 3 each and carry 9 along. S2/P2 then holds 2 + 3 = 5 pieces
        // worth 8 + 9 = 17, at 17 / 5 = 3.4.
        QTest::newRow("TO moves quantity and value at the issuing cost")
            << "TO" << "S2/P2" << bare << "3" << "" << QStringList{"A1/S1/=7|21|3", "A1/S2/P2=5|17|3.4"};
        // The new row takes the cost of the issuing row, 4 pieces worth 12, and not the item's
        // cost of 2.
        QTest::newRow("TO into a new row") << "TO" << "S1/P1" << bare << "4" << "" << QStringList{"A1/S1/=6|18|3", "A1/S1/P1=4|12|3"};
        // The audit still succeeds and stamps the document; with no changed rows the journal must
        // not grow either, not even by an out and an in that cancel out.
        QTest::newRow("TO with equal ends changes nothing") << "TO" << bare << bare << "3" << "" << QStringList{};
    }
    // Compares the complete stock, not just the rows named in the table: the expected state is the
    // stock before the audit with the changed rows laid over it, so a movement in a wrong place
    // fails as well.
    void eachKindMovesItsRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, place);
        QFETCH(QString, issuing);
        QFETCH(QString, number);
        QFETCH(QString, amount);
        QFETCH(QStringList, changed);
        openingStock();
        const auto before = stock(db());
        const int journalBefore = count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove"));
        const QStringList at = place.split(u'/');
        // An empty text splits into one part only, so the two empty parts are given by hand;
        // from[1] is read below for each kind.
        const QStringList from = issuing.isEmpty() ? QStringList{QString(), QString()} : issuing.split(u'/');
        document(db(), QStringLiteral("D1"), kind, at[0], at[1], {{QStringLiteral("A1"), number, amount}}, from[0], from[1]);
        QCOMPARE(miovou(db(), QStringLiteral("D1"), "1"), QStringLiteral("审核成功!"));

        // A changed row replaces the one with its key, or is added where the place had none
        // before, as with the transfer into S1/P1.
        auto expected = before;
        for (const QString &row : changed) {
            const auto [key, level] = parseRow(row);
            expected[key] = level;
        }
        const auto after = stock(db());
        // Both maps run in key order, so the two lists line up, and a failure shows the differing
        // row as text.
        QStringList got, want;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            got << describe(it.key(), *it);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            want << describe(it.key(), *it);
        QCOMPARE(got, want);
        // One journal row per changed row, carrying exactly the change.
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove")) - journalBefore, int(changed.size()));
        // Only what D1 moved, without the opening documents.
        const auto moved = journal(db(), QStringLiteral("D1"));
        for (const QString &row : changed) {
            const StockKey key = parseRow(row).first;
            // before.value() gives a zero level for a row that did not exist, so a new row counts
            // in full. For the transfer into S2/P2 the journal must show 5 - 2 = 3 pieces and 17 -
            // 8 = 9 in value.
            QCOMPARE(moved[key].quantity, after[key].quantity - before.value(key).quantity);
            QCOMPARE(moved[key].value, after[key].value - before.value(key).value);
        }
        // After minus before, added up over all places: what leaves the issuing row must arrive in
        // full, in quantity and in value. A rounding difference between the two sides would remain
        // here.
        if (kind == u"TO") { // per-item sums unchanged
            Money q, v;
            for (const auto &l : after) { q += l.quantity; v += l.value; }
            for (const auto &l : before) { q -= l.quantity; v -= l.value; }
            QVERIFY(q.isZero());
            QVERIFY(v.isZero());
        }
        verifyJournalMatchesStock();
        // Each journal row names the document, its kind and the user who posted it. No user is
        // passed to miovou above, and the rows then carry admin.
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcCode = 'D1' AND srcKind = ? AND SU_ID = 'admin'"
                                            " AND isReverse = 'n'"), {kind}),
                 int(changed.size()));
    }

    // Follows one document with two lines through audit, un-audit, audit and un-audit, with a
    // different user for the first two steps to see whose name is kept where.
    void auditStampsAndUnauditClearsTheStamps()
    {
        openingStock();
        document(db(), QStringLiteral("D1"), QStringLiteral("E1"), QStringLiteral("S1"), QStringLiteral("P1"),
                 {{QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("7.5")},
                  {QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("2.25")}});
        QCOMPARE(miovou(db(), QStringLiteral("D1"), "1", QStringLiteral("u1")), QStringLiteral("审核成功!"));
        // PayMoney is the sum of the lines: 7.5 + 2.25 = 9.75.
        QVERIFY(stamps().contains(QStringLiteral("D1|u1|set|9.75")));
        QCOMPARE(miovou(db(), QStringLiteral("D1"), "2", QStringLiteral("u2")), QStringLiteral("反审核成功!"));
        QVERIFY(stamps().contains(QStringLiteral("D1||-|9.75"))); // the amount stays the lines' sum
        QVERIFY(!db().scalar(QStringLiteral("SELECT PayMoney FROM Sp_mio WHERE vouCode = 'D1'")).isNull());
        // Un-auditing deletes no journal rows. It adds one reversal for each line, marked
        // isReverse = 'y', tied to the row it takes back through reverseOf and carrying the user
        // who un-audited, here u2 and not the auditor u1.
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcCode = 'D1' AND isReverse = 'y'"
                                            " AND SU_ID = 'u2' AND reverseOf IS NOT NULL")), 2);
        // Audit and un-audit again: only the second audit's rows are taken back.
        QCOMPARE(miovou(db(), QStringLiteral("D1"), "1"), QStringLiteral("审核成功!"));
        QVERIFY(stamps().contains(QStringLiteral("D1|admin|set|9.75")));
        QCOMPARE(miovou(db(), QStringLiteral("D1"), "2"), QStringLiteral("反审核成功!"));
        QVERIFY(stamps().contains(QStringLiteral("D1||-|9.75")));
        // Two lines, each written and reversed in two rounds: 2 x 2 x 2 = 8. If the second
        // un-audit also took the first audit's rows back again, there would be 10.
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcCode = 'D1'")), 8);
        // D1 alone moved S1/P1, and its eight rows must cancel out exactly.
        QVERIFY(journal(db(), QStringLiteral("D1")).value({QStringLiteral("A1"), QStringLiteral("S1"), QStringLiteral("P1")}).quantity.isZero());
        verifyJournalMatchesStock();
    }

    // Goods issued, returned and found again enter at the cost the stock has, whatever price
    // their lines carry (10 a piece here, the selling price): the row after the issue, the
    // return and a gain of one, and the month-end closing at the stock's value.
    void issueReturnGainAtCost_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("place");    // store/space of the three documents
        QTest::addColumn<QString>("received"); // an audited receipt without amount there first
        QTest::addColumn<QString>("issued");   // "": no issue
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QStringList>("after"); // the row after the issue, the return, the gain
        // From 10|30|3: three out at 3 leave 7|21, three back give 10|30, and a gain of one gives
        // 11|33. The selling price of 10 would show at once as a changed unit cost.
        QTest::newRow("part returned") << "A1" << "S1/" << "" << "3" << "3"
                                       << QStringList{"A1/S1/=7|21|3", "A1/S1/=10|30|3", "A1/S1/=11|33|3"};
        // The row is empty after the issue but keeps its cost of 3, so the ten pieces come back at
        // 3 and not at the item's 2.
        QTest::newRow("all returned, at the cost the emptied row kept")
            << "A1" << "S1/" << "" << "10" << "10" << QStringList{"A1/S1/=0|0|3", "A1/S1/=10|30|3", "A1/S1/=11|33|3"};
        // S2/P2 holds 2 worth 8. Both leave, one returns at the kept cost of 4, and the gain adds
        // another 4.
        QTest::newRow("half returned") << "A1" << "S2/P2" << "" << "2" << "1"
                                       << QStringList{"A1/S2/P2=0|0|4", "A1/S2/P2=1|4|4", "A1/S2/P2=2|8|4"};
        // Nothing is issued and the place has no row, so the first text is empty. The return
        // creates the row at the item's cost, 3 x 2 = 6, and the gain then uses the row's cost,
        // which is also 2.
        QTest::newRow("no stock row: the item's cost") << "A1" << "S1/P1" << "" << "" << "3"
                                                       << QStringList{"", "A1/S1/P1=3|6|2", "A1/S1/P1=4|8|2"};
        // Four pieces received without an amount give 4|0|0, and issuing them all leaves 0|0|0. An
        // empty row that has no cost to offer falls back on the item's cost: 2 x 5 = 10, then
        // 3|15.
        QTest::newRow("a row without cost: the item's cost") << "A2" << "S2/" << "4" << "4" << "2"
                                                             << QStringList{"A2/S2/=0|0|0", "A2/S2/=2|10|5", "A2/S2/=3|15|5"};
        // The counterpart to the case above: with three pieces still there, the cost of 0 is the
        // row's real cost, and what comes back enters at 0. The item's cost must not step in.
        QTest::newRow("received without cost, kept without cost") << "A2" << "S2/" << "4" << "1" << "1"
                                                                  << QStringList{"A2/S2/=3|0|0", "A2/S2/=4|0|0", "A2/S2/=5|0|0"};
    }
    void issueReturnGainAtCost()
    {
        QFETCH(QString, item);
        QFETCH(QString, place);
        QFETCH(QString, received);
        QFETCH(QString, issued);
        QFETCH(QString, returned);
        QFETCH(QStringList, after);
        openingStock();
        const QStringList at = place.split(u'/');
        const StockKey key{item, at[0], at[1]};
        // A missing row gives an empty text, which keeps it apart from a row standing at zero.
        const auto row = [&] { return stock(db()).contains(key) ? describe(key, stock(db()).value(key)) : QString(); };
        // Writes a document with one line into the place under test and audits it at once. The
        // numbers R1, I1, B1 and G1 are used once for each data row.
        const auto post = [&](const char *number, const char *kind, const QString &quantity, const QString &amount) {
            document(db(), QString::fromLatin1(number), QString::fromLatin1(kind), at[0], at[1], {{item, quantity, amount}});
            QCOMPARE(miovou(db(), QString::fromLatin1(number), "1"), QStringLiteral("审核成功!"));
        };
        // Ten a piece, far from each cost in the table, so that a line's price finding its way
        // into the stock cannot go unnoticed.
        const auto atSellingPrice = [](const QString &quantity) { return QString::number(quantity.toInt() * 10); };
        // The empty amount makes this a receipt without value, which is how the two A2 cases get a
        // row without cost.
        if (!received.isEmpty())
            post("R1", "E1", received, QString());
        if (!issued.isEmpty())
            post("I1", "F2", issued, atSellingPrice(issued));
        // Brings the short figures of the table into the form describe() writes, so 7|21|3 becomes
        // 7.0000|21.0000|3.0000. An empty text is passed through to match what row() gives for a
        // missing row.
        const auto want = [](const QString &text) {
            if (text.isEmpty())
                return text;
            const auto [k, l] = parseRow(text);
            return describe(k, l);
        };
        QCOMPARE(row(), want(after[0]));
        post("B1", "E2", returned, atSellingPrice(returned));
        QCOMPARE(row(), want(after[1]));
        post("G1", "PY", QStringLiteral("1"), QStringLiteral("10"));
        QCOMPARE(row(), want(after[2]));
        // The documents keep the amounts their lines carry.
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT PayMoney FROM Sp_mio WHERE vouCode = 'B1'"))).toString(0),
                 atSellingPrice(returned));
        verifyJournalMatchesStock();

        const QDate today = db().serverNow().date();
        // The month goes in as yyMM and comes back as yyyy-MM, in the message and in the closing
        // rows: 2405 is answered and stored as 2024-05.
        QCOMPARE(db::proc::call(db(), QStringLiteral("pro_MonthStock"), {today.toString(QStringLiteral("yyMM")), QStringLiteral("admin"),
                                                                         QStringLiteral("1")})
                     .first()
                     .toString(),
                 QStringLiteral("[%1]月结成功!").arg(today.toString(QStringLiteral("yyyy-MM"))));
        QSqlQuery q = db().run(QStringLiteral("SELECT sNumber, sMoney FROM Sp_MonthStock WHERE yymm = ? AND ItemCode = ? AND storeCode = ?"
                                              " AND StoreSpaceCode = ?"),
                               {today.toString(QStringLiteral("yyyy-MM")), key.item, key.store, key.space});
        QVERIFY(q.next());
        // The closing quantity and value must equal the live stock row, which holds as long as no
        // document is dated after this month.
        QCOMPARE(db::value::money(q.value(0)), stock(db()).value(key).quantity);
        QCOMPARE(db::value::money(q.value(1)), stock(db()).value(key).value);
    }

    // Goods that leave and come back on an uneven unit cost (3 for 10.00: 3.3333) leave the
    // row's value and unit cost as they were, to the last ten-thousandth.
    void outAndBackOnAnUnevenCost_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("between"); // the row after the issue
        // One piece takes 3.3333 and leaves 6.6667, whose unit cost rounds up to 3.3334. Bringing
        // the piece back at that rounded cost would end at 10.0001, so the return must restore the
        // value and not just multiply the cost shown.
        QTest::newRow("one requisitioned and returned") << "F2" << "E2" << "1" << "A1/S2/=2|6.6667|3.3334";
        QTest::newRow("one sold and its sale returned") << "F3" << "E3" << "1" << "A1/S2/=2|6.6667|3.3334";
        // Two of three pieces take 6.6667, the share of the value. Twice the rounded cost would be
        // 6.6666 and leave 3.3334. On the way back 2 x 3.3333 would end at 9.9999, again not the
        // 10.0000 that is asked for.
        QTest::newRow("two requisitioned and returned") << "F2" << "E2" << "2" << "A1/S2/=1|3.3333|3.3333";
    }
    void outAndBackOnAnUnevenCost()
    {
        QFETCH(QString, out);
        QFETCH(QString, back);
        QFETCH(QString, quantity);
        QFETCH(QString, between);
        // The opening stock is not posted here, so this row begins with the receipt alone.
        const StockKey key{QStringLiteral("A1"), QStringLiteral("S2"), QString()};
        const auto post = [&](const char *number, const QString &kind, const QString &count, const QString &amount) {
            document(db(), QString::fromLatin1(number), kind, key.store, key.space, {{key.item, count, amount}});
            QCOMPARE(miovou(db(), QString::fromLatin1(number), "1"), QStringLiteral("审核成功!"));
        };
        post("R1", QStringLiteral("E1"), QStringLiteral("3"), QStringLiteral("10"));
        const QString received = describe(key, stock(db()).value(key));
        // Checks the starting point in figures before it serves as the expected end.
        QCOMPARE(received, QStringLiteral("A1/S2/=3.0000|10.0000|3.3333"));
        post("O1", out, quantity, QString());
        QCOMPARE(describe(key, stock(db()).value(key)), describe(parseRow(between).first, parseRow(between).second));
        post("B1", back, quantity, QStringLiteral("99")); // the line's price is not the cost
        // Compared with the text taken after the receipt: quantity, value and unit cost must each
        // return to four decimals.
        QCOMPARE(describe(key, stock(db()).value(key)), received);
        verifyJournalMatchesStock();
    }

    // The month-end counts a document on its date: one dated last month and audited now is
    // received last month and brought into this month, whenever it was posted.
    void monthEndByDocumentDate()
    {
        openingStock();
        const QDate today = db().serverNow().date();
        const QDate thisMonth(today.year(), today.month(), 1);
        // Counted back from the first of the month, so the day always exists. The 27 days added
        // below then give the 28th, which each month has, February included.
        const QDate lastMonth = thisMonth.addMonths(-1);
        document(db(), QStringLiteral("LATE"), QStringLiteral("E1"), QStringLiteral("S1"), QString(),
                 {{QStringLiteral("A2"), QStringLiteral("6"), QStringLiteral("18")}});
        // The date is moved after the document is written but before it is audited, so that the
        // audit happens now and the document belongs to last month.
        db().run(QStringLiteral("UPDATE Sp_mio SET vouDate = ? WHERE vouCode = 'LATE'"), {lastMonth.addDays(27)});
        QCOMPARE(miovou(db(), QStringLiteral("LATE"), "1"), QStringLiteral("审核成功!"));
        // Its issue this month, dated today.
        document(db(), QStringLiteral("NOW"), QStringLiteral("F2"), QStringLiteral("S1"), QString(), {{QStringLiteral("A2"), QStringLiteral("2"), QString()}});
        db().run(QStringLiteral("UPDATE Sp_mio SET vouDate = ? WHERE vouCode = 'NOW'"), {today});
        QCOMPARE(miovou(db(), QStringLiteral("NOW"), "1"), QStringLiteral("审核成功!"));
        // The opening documents are dated long before: brought forward into both months.
        const auto monthEnd = [&](const QDate &month) {
            return db::proc::call(db(), QStringLiteral("pro_MonthStock"),
                                  {month.toString(QStringLiteral("yyMM")), QStringLiteral("admin"), QStringLiteral("1")})
                .first()
                .toString();
        };
        // Four pairs of quantity and value, which the figures below show to be brought forward,
        // in, out and closing. A month without a closing row gives an empty text and matches none
        // of them.
        const auto figures = [&](const QDate &month) {
            const QString yymm = month.toString(QStringLiteral("yyyy-MM"));
            QSqlQuery q = db().run(QStringLiteral("SELECT lNumber, lMoney, iNumber, iMoney, oNumber, oMoney, sNumber, sMoney FROM Sp_MonthStock"
                                                  " WHERE yymm = ? AND ItemCode = 'A2' AND storeCode = 'S1' AND StoreSpaceCode = ''"),
                                   {yymm});
            QStringList out;
            if (q.next())
                for (int i = 0; i < 8; ++i)
                    out << db::value::money(q.value(i)).toString(2);
            return out.join(u' ');
        };
        // The months are closed in order: the closing pair of the first, 10.00 and 28.00, is the
        // pair brought forward into the second.
        QCOMPARE(monthEnd(lastMonth), QStringLiteral("[%1]月结成功!").arg(lastMonth.toString(QStringLiteral("yyyy-MM"))));
        QCOMPARE(monthEnd(thisMonth), QStringLiteral("[%1]月结成功!").arg(thisMonth.toString(QStringLiteral("yyyy-MM"))));
        // Brought forward 4 for 10, received 6 for 18, closing 10 for 28.
        QCOMPARE(figures(lastMonth), QStringLiteral("4.00 10.00 6.00 18.00 0.00 0.00 10.00 28.00"));
        // The issue was posted after the late receipt and so leaves at 28 / 10 = 2.8: two pieces
        // take 5.60, and 8 pieces worth 22.40 remain.
        QCOMPARE(figures(thisMonth), QStringLiteral("10.00 28.00 0.00 0.00 2.00 5.60 8.00 22.40"));
    }

    // Audit then un-audit of any one document of a mixed sequence leaves every row as before
    // its audit, apart from what the documents posted in between moved, also when the items'
    // cost changed meanwhile.
    void unauditTakesBackExactlyItsAudit()
    {
        openingStock();
        const QList<Line> two{{QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("10")},
                              {QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("4")}};
        // Five kinds over the same items, all written open first: two issues, a transfer, a sales
        // return and a gain. M3 and M4 go to places without stock, where the item's cost sets the
        // value.
        document(db(), QStringLiteral("M1"), QStringLiteral("F2"), QStringLiteral("S1"), QString(), two);
        document(db(), QStringLiteral("M2"), QStringLiteral("TO"), QStringLiteral("S2"), QStringLiteral("P2"), two,
                 QStringLiteral("S1"), QString());
        document(db(), QStringLiteral("M3"), QStringLiteral("E3"), QStringLiteral("S1"), QStringLiteral("P1"), two);
        document(db(), QStringLiteral("M4"), QStringLiteral("PY"), QStringLiteral("S2"), QString(), two);
        document(db(), QStringLiteral("M5"), QStringLiteral("PK"), QStringLiteral("S2"), QStringLiteral("P2"), two);
        const QStringList documents{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3"), QStringLiteral("M4"),
                                    QStringLiteral("M5")};
        int round = 0;
        // Each round audits one document, posts another over the same items, changes the items'
        // cost and then un-audits the first. Rounds build on each other, because the target is
        // posted again at the end.
        for (const QString &target : documents) {
            const auto before = stock(db());
            QCOMPARE(miovou(db(), target, "1"), QStringLiteral("审核成功!"));
            // Others posted in between (each once), and new cost prices.
            const QString other = QStringLiteral("X%1").arg(++round);
            // Odd rounds post a sale and even rounds a receipt, so the cost in S1 can move between
            // the audit and the un-audit.
            document(db(), other, round % 2 ? QStringLiteral("F3") : QStringLiteral("E1"), QStringLiteral("S1"), QString(), two);
            // Sets the cost to 4, 5, 6, 7 and 8 in turn. In the third round M3 brings A1 into the
            // empty S1/P1 at 5, three pieces for 15, and the cost is then 6: the un-audit must
            // take back 15 and not 18. It has to follow the journal rather than work the value out
            // anew.
            db().run(QStringLiteral("UPDATE Sp_ItemDetail SET CbPrice = ? WHERE ItemCode IN ('A1', 'A2')"), {QString::number(3 + round)});
            QCOMPARE(miovou(db(), other, "1"), QStringLiteral("审核成功!"));
            QCOMPARE(miovou(db(), target, "2"), QStringLiteral("反审核成功!"));

            // The expected stock is the state before the target's audit plus what the other
            // document moved according to its own journal rows. A place it touched for the first
            // time starts from zero.
            auto expected = before;
            const auto moved = journal(db(), other);
            for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
                expected[it.key()].quantity += it->quantity;
                expected[it.key()].value += it->value;
            }
            const auto after = stock(db());
            for (auto it = after.cbegin(); it != after.cend(); ++it) {
                const QString where = describe(it.key(), *it) + u" after " + target;
                QVERIFY2(it->quantity == expected.value(it.key()).quantity, qPrintable(where));
                QVERIFY2(it->value == expected.value(it.key()).value, qPrintable(where));
                // The unit cost is not predicted but must follow from value and quantity. A row at
                // zero is passed over: there is nothing to divide by, and it may keep an earlier
                // cost.
                if (!it->quantity.isZero())
                    QVERIFY2(it->price == it->value.dividedBy(it->quantity), qPrintable(where));
            }
            // The audit and its reversal must cancel out in value as well. A target that never
            // touched this row gives zero too.
            QVERIFY(journal(db(), target).value({QStringLiteral("A1"), QStringLiteral("S1"), QString()}).value.isZero());
            // Posted again, for the next round's mix.
            QCOMPARE(miovou(db(), target, "1"), QStringLiteral("审核成功!"));
        }
        verifyJournalMatchesStock();
    }

    // Each refusal answers its message and changes neither stock, journal nor stamps.
    void refusalsChangeNothing_data()
    {
        // The numbers are those of the documents written in the test below. OPEN1 is audited
        // already, NONE is never written, and R1 to R8 are open.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("message");
        QTest::newRow("second audit") << "OPEN1" << "1" << "单据[OPEN1]已审核!";
        QTest::newRow("un-audit of an open document") << "R1" << "2" << "单据[R1]未审核!";
        QTest::newRow("unknown number, audit") << "NONE" << "1" << "单据[NONE]不存在,请查证!";
        QTest::newRow("unknown number, un-audit") << "NONE" << "2" << "单据[NONE]不存在,请查证!";
        QTest::newRow("no lines") << "R2" << "1" << "请增加明细数据!";
        // The refused line is the second one here and in the next case, behind a good line of A1.
        // The refusal must come before that first line has moved anything.
        QTest::newRow("line of a service") << "R3" << "1" << "项目编码[N1]不存在,请查证!";
        QTest::newRow("line of a deleted item") << "R4" << "1" << "项目编码[ZZ]不存在,请查证!";
        // P2 exists, but in store S2: a space is looked up within the store of its document.
        QTest::newRow("space of another store") << "R5" << "1" << "仓位编码[P2]不存在,请查证!";
        QTest::newRow("unknown store") << "R6" << "1" << "仓库编码[S9]不存在,请查证!";
        QTest::newRow("transfer from an unknown store") << "R7" << "1" << "仓库编码[S9]不存在,请查证!";
        // A transfer needs an issuing store. Left empty it is refused like an unknown one, with
        // nothing between the brackets.
        QTest::newRow("transfer without issuing store") << "R8" << "1" << "仓库编码[]不存在,请查证!";
    }
    void refusalsChangeNothing()
    {
        QFETCH(QString, number);
        QFETCH(QString, flag);
        QFETCH(QString, message);
        openingStock();
        const QList<Line> good{{QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("3")}};
        // All eight documents are written for each data row although only one is posted, so the
        // stamps compared below also show that no other document was touched.
        document(db(), QStringLiteral("R1"), QStringLiteral("E1"), QStringLiteral("S1"), QString(), good);
        document(db(), QStringLiteral("R2"), QStringLiteral("E1"), QStringLiteral("S1"), QString(), {});
        document(db(), QStringLiteral("R3"), QStringLiteral("F2"), QStringLiteral("S1"), QString(),
                 {good[0], {QStringLiteral("N1"), QStringLiteral("1"), QString()}});
        document(db(), QStringLiteral("R4"), QStringLiteral("F2"), QStringLiteral("S1"), QString(),
                 {good[0], {QStringLiteral("ZZ"), QStringLiteral("1"), QString()}});
        document(db(), QStringLiteral("R5"), QStringLiteral("E1"), QStringLiteral("S1"), QStringLiteral("P2"), good);
        document(db(), QStringLiteral("R6"), QStringLiteral("E1"), QStringLiteral("S9"), QString(), good);
        document(db(), QStringLiteral("R7"), QStringLiteral("TO"), QStringLiteral("S1"), QString(), good, QStringLiteral("S9"), QString());
        document(db(), QStringLiteral("R8"), QStringLiteral("TO"), QStringLiteral("S1"), QString(), good);
        // Taken after the documents are written, so that only the refused call lies between the
        // two states.
        const auto before = stock(db());
        const QStringList stampsBefore = stamps();
        const int journalBefore = count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove"));
        QCOMPARE(miovou(db(), number, flag.toLatin1().constData()), message);
        QCOMPARE(stamps(), stampsBefore);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove")), journalBefore);
        const auto after = stock(db());
        // With equal keys, each before[...] below finds a real row. A refusal may not leave an
        // empty stock row behind either.
        QCOMPARE(after.keys(), before.keys());
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QCOMPARE(describe(it.key(), *it), describe(it.key(), before[it.key()]));
    }

    // The points gifts' stock-out is written audited by its own procedure: the stock
    // documents' un-audit leaves it and its stock as they are.
    void pointsGiftStockOutStaysAudited()
    {
        openingStock();
        {
            // The call and the commit share this transaction; the answer is compared only after
            // the commit, when the document is there for the un-audit to find.
            db::Transaction tx(db());
            const db::proc::ResultSet r = db::proc::call(db(), QStringLiteral("pro_JFTakeStock"),
                                                         {QStringLiteral("2024-05-06"), QStringLiteral("S1"), QString(), QStringLiteral("A1"), 2,
                                                          QStringLiteral("6"), QStringLiteral("admin")});
            tx.commit();
            QCOMPARE(r.first().toString(), QStringLiteral("OK"));
        }
        // The database is new and holds a single F4 document, so looking it up by kind gives the
        // one just written.
        const QString number = db::value::text(db().scalar(QStringLiteral("SELECT vouCode FROM Sp_mio WHERE bill_no = 'F4'")));
        const auto before = stock(db());
        const QStringList stampsBefore = stamps();
        // The document exists and is audited, so neither of the usual refusals fits: its kind has
        // a message of its own.
        QCOMPARE(miovou(db(), number, "2"), QStringLiteral("单据[") + number + QStringLiteral("]不能反审核!"));
        QCOMPARE(stamps(), stampsBefore);
        const auto after = stock(db());
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QCOMPARE(describe(it.key(), *it), describe(it.key(), before[it.key()]));
        verifyJournalMatchesStock();
    }

    void wrongFlagOrArgumentsRaise()
    {
        // No opening stock is posted, so OPEN1 does not exist here. A wrong flag must raise an
        // error before the missing document could be answered with a message.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, miovou(db(), QStringLiteral("OPEN1"), "3"));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::call(db(), QStringLiteral("pro_miovou"), {QStringLiteral("OPEN1")}));
        QVERIFY(db::proc::exists(QStringLiteral("pro_GetBookStock")));
        QVERIFY(db::proc::exists(QStringLiteral("pro_TakeStock")));
        QVERIFY(db::proc::exists(QStringLiteral("pro_MonthStock")));
    }

    // A failure on the second line's journal row rolls the whole audit back.
    void aFailureMidwayLeavesNothing()
    {
        // Must come before the trigger: OPEN1 has a line of A2, and its audit would hit the
        // injected failure.
        openingStock();
        // The two engines need different triggers: SQLite takes the body in the trigger itself,
        // PostgreSQL calls a function that has to be created first.
        if (db().engine() == db::Engine::SQLite) {
            db().run(QStringLiteral("CREATE TRIGGER fail_A2 BEFORE INSERT ON Sp_stockMove WHEN NEW.ItemCode = 'A2'"
                                    " BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
        } else {
            db().run(QStringLiteral("CREATE FUNCTION fail_a2() RETURNS trigger AS $$ BEGIN"
                                    " IF NEW.ItemCode = 'A2' THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END"
                                    " $$ LANGUAGE plpgsql"));
            db().run(QStringLiteral("CREATE TRIGGER fail_A2 BEFORE INSERT ON Sp_stockMove FOR EACH ROW EXECUTE FUNCTION fail_a2()"));
        }
        // The line of A1 passes the trigger and the line of A2 does not, so work on the document
        // has begun when the failure comes.
        document(db(), QStringLiteral("D1"), QStringLiteral("F2"), QStringLiteral("S1"), QString(),
                 {{QStringLiteral("A1"), QStringLiteral("1"), QString()}, {QStringLiteral("A2"), QStringLiteral("1"), QString()}});
        const auto before = stock(db());
        const QStringList stampsBefore = stamps();
        const int journalBefore = count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove"));
        {
            // Inside a caller's transaction, which the failure dooms too.
            db::Transaction tx(db());
            // A change of the caller's own, made before the audit, to see whether it goes down
            // with the failed one.
            db().run(QStringLiteral("UPDATE Sp_mio SET Memo = 'caller' WHERE vouCode = 'OPEN1'"));
            QVERIFY_THROWS_EXCEPTION(db::DbError, miovou(db(), QStringLiteral("D1"), "1"));
            // Catching the error does not save the transaction: the commit must refuse as well, so
            // that a caller cannot keep half of the work.
            QVERIFY_THROWS_EXCEPTION(db::DbError, tx.commit());
        }
        QCOMPARE(stamps(), stampsBefore);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove")), journalBefore);
        // The caller's own change is gone too, not just the work of the audit.
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE Memo = 'caller'")), 0);
        const auto after = stock(db());
        QCOMPARE(after.keys(), before.keys());
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QCOMPARE(describe(it.key(), *it), describe(it.key(), before[it.key()]));
    }

    void bothDesksAuditOneDocument()
    {
        openingStock();
        document(db(), QStringLiteral("D1"), QStringLiteral("F2"), QStringLiteral("S1"), QString(),
                 {{QStringLiteral("A1"), QStringLiteral("1"), QString()}, {QStringLiteral("A2"), QStringLiteral("1"), QString()}});
        QMutex lock;
        QStringList answers;
        // Each desk works on its own connection and audits the same document. Only the shared list
        // is guarded by the mutex; the audit runs outside it, otherwise the desks would take turns
        // and never meet.
        const QStringList errors = t->runDesks(2, [&](const db::Database &desk, int) {
            const QString answer = miovou(desk, QStringLiteral("D1"), "1");
            QMutexLocker g(&lock);
            answers << answer;
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Either desk may be first, so the answers are sorted. Exactly one audit succeeds and the
        // other is answered with the message for a document already audited, not with an error.
        answers.sort();
        QCOMPARE(answers, (QStringList{QStringLiteral("单据[D1]已审核!"), QStringLiteral("审核成功!")}));
        // Two lines posted once. Four rows would mean that both desks had moved the stock.
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove WHERE srcCode = 'D1'")), 2);
        verifyJournalMatchesStock();
    }

    // Two desks post documents over the same rows in opposite directions, 50 rounds at once:
    // the rows lock in one order, so neither waits on the other crosswise; the quantities are
    // the exact sums and the journal matches the stock.
    void crosswiseDocumentsAtOnce()
    {
        openingStock();
        const int rounds = 50;
        const QList<Line> both{{QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("2.5")},
                               {QStringLiteral("A2"), QStringLiteral("2"), QStringLiteral("3.3")}};
        // T moves goods from S1 to S2/P2, U moves the same amounts back, and V receives into
        // S2/P2. They are written beforehand, so the desks do nothing but audit.
        for (int i = 0; i < rounds; ++i) {
            document(db(), QStringLiteral("T%1").arg(i), QStringLiteral("TO"), QStringLiteral("S2"), QStringLiteral("P2"), both,
                     QStringLiteral("S1"), QString());
            document(db(), QStringLiteral("U%1").arg(i), QStringLiteral("TO"), QStringLiteral("S1"), QString(), both,
                     QStringLiteral("S2"), QStringLiteral("P2"));
            document(db(), QStringLiteral("V%1").arg(i), QStringLiteral("E1"), QStringLiteral("S2"), QStringLiteral("P2"), both);
        }
        QMutex lock;
        QStringList answers;
        const QStringList errors = t->runDesks(2, [&](const db::Database &desk, int d) {
            for (int i = 0; i < rounds; ++i) {
                const QString first = d == 0 ? QStringLiteral("T%1").arg(i) : QStringLiteral("U%1").arg(i);
                const QString a = miovou(desk, first, "1");
                // The second desk has only one document a round and adds the success text in place
                // of another. Each desk thus gives two answers a round, which makes the 4 * rounds
                // counted below.
                const QString b = d == 0 ? miovou(desk, QStringLiteral("V%1").arg(i), "1") : QStringLiteral("审核成功!");
                QMutexLocker g(&lock);
                answers << a << b;
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(answers.count(QStringLiteral("审核成功!")), 4 * rounds);
        const auto rows = stock(db());
        // The transfers cancel out; the receipts add 50 of A1 and 100 of A2 in S2/P2.
        QCOMPARE(rows[(StockKey{QStringLiteral("A1"), QStringLiteral("S1"), QString()})].quantity, Money::fromWhole(10));
        QCOMPARE(rows[(StockKey{QStringLiteral("A2"), QStringLiteral("S1"), QString()})].quantity, Money::fromWhole(4));
        QCOMPARE(rows[(StockKey{QStringLiteral("A1"), QStringLiteral("S2"), QStringLiteral("P2")})].quantity, Money::fromWhole(52));
        QCOMPARE(rows[(StockKey{QStringLiteral("A2"), QStringLiteral("S2"), QStringLiteral("P2")})].quantity, Money::fromWhole(100));
        // How the value is spread over the rows depends on which audit came first, since transfers
        // leave at the cost of the moment. Only the total is fixed: 30 + 10 + 8 and 50 receipts of
        // 2.5 + 3.3 = 5.8, together 338.
        Money total;
        for (const auto &l : rows)
            total += l.value;
        QCOMPARE(total, money("30") + money("10") + money("8") + Money::fromWhole(rounds).times(money("5.8")));
        verifyJournalMatchesStock();
    }

    // A document's rows go to the database together: codes that need quoting or look like
    // numbers ("007" beside "7") move their own rows, and the journal keeps the order of the
    // movements (each transfer line out of its store, then into the other).
    void codesThatNeedQuotingMoveTheirOwnRows()
    {
        // No opening stock here, so the rows counted below are those of these five codes alone.
        const QStringList codes{QStringLiteral("007"), QStringLiteral("7"), QStringLiteral("O'K"), QStringLiteral("A\\1"),
                                QStringLiteral("水1")};
        // The item's cost is 1 while the receipt below costs 10 a piece: a transfer that missed
        // its own row and fell back on the item's cost would show in the value.
        for (const QString &code : codes)
            db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, CbPrice, isJRKC, isStop, OrderID)"
                                    " VALUES ('01', ?, ?, 10, 1, 'y', 'n', 10)"),
                     {code, code});
        QList<Line> received, moved;
        // Each code gets a quantity of its own, 1 to 5 pieces at 10, and then gives up one.
        // Mixed-up codes therefore give wrong quantities.
        for (qsizetype i = 0; i < codes.size(); ++i) {
            received << Line{codes[i], QString::number(i + 1), QString::number(10 * (i + 1))};
            moved << Line{codes[i], QStringLiteral("1"), QString()};
        }
        document(db(), QStringLiteral("R1"), QStringLiteral("E1"), QStringLiteral("S1"), QStringLiteral("P1"), received);
        QCOMPARE(miovou(db(), QStringLiteral("R1"), "1"), QStringLiteral("审核成功!"));
        document(db(), QStringLiteral("T1"), QStringLiteral("TO"), QStringLiteral("S2"), QString(), moved, QStringLiteral("S1"),
                 QStringLiteral("P1"));
        QCOMPARE(miovou(db(), QStringLiteral("T1"), "1"), QStringLiteral("审核成功!"));

        const auto rows = stock(db());
        // One row in S1/P1 and one in S2 for each code. If 007 and 7 were taken for one number,
        // there would be fewer.
        QCOMPARE(rows.size(), 2 * codes.size());
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const StockLevel left = rows.value(StockKey{codes[i], QStringLiteral("S1"), QStringLiteral("P1")});
            // Of i + 1 pieces one has left, so i remain, worth 10 a piece; 007, the first, is left
            // at zero but keeps its row.
            QCOMPARE(left.quantity, Money::fromWhole(i));
            QCOMPARE(left.value, Money::fromWhole(10 * i));
            QCOMPARE(rows.value(StockKey{codes[i], QStringLiteral("S2"), QString()}).value, Money::fromWhole(10));
        }
        QStringList order, expected;
        // MoveID gives the order in which the movements were written, which is what is compared
        // here.
        QSqlQuery q = db().run(QStringLiteral("SELECT ItemCode, storeCode, direction FROM Sp_stockMove WHERE srcCode = 'T1' ORDER BY MoveID"));
        while (q.next())
            order << db::value::text(q.value(0)) + u'/' + db::value::text(q.value(1)) + u'/' + db::value::text(q.value(2));
        // (the lines in the order the database sorts their codes)
        QSqlQuery lines = db().run(QStringLiteral("SELECT ItemCode FROM Sp_mioDetail WHERE vouCode = 'T1' ORDER BY ItemCode"));
        // Each line stands for two movements: out of S1 (O), then into S2 (I).
        while (lines.next())
            expected << db::value::text(lines.value(0)) + QStringLiteral("/S1/O") << db::value::text(lines.value(0)) + QStringLiteral("/S2/I");
        QCOMPARE(expected.size(), 2 * codes.size());
        QCOMPARE(order, expected);
        verifyJournalMatchesStock();
    }

    // Two desks receive the same goods into places without stock rows yet, at once, round
    // after round: each row is created once, by whichever desk comes first, and the other
    // waits and adds to it.
    void twoDesksCreateTheSameRowsAtOnce()
    {
        const int rounds = 20;
        for (int i = 0; i < rounds; ++i) {
            // Q00 to Q19: a new space for each round, so both desks find no row there and have to
            // create it.
            const QString space = QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'));
            db().run(QStringLiteral("INSERT INTO Sp_storeSpace (storeCode, StoreSpaceCode, StoreSpaceName, isStop) VALUES ('S1', ?, ?, 'n')"),
                     {space, space});
            // One receipt for each desk: the first brings 1 piece of each item, the second 2. A2
            // is written ahead of A1 in both.
            for (int d = 0; d < 2; ++d)
                document(db(), QStringLiteral("R%1-%2").arg(d).arg(i), QStringLiteral("E1"), QStringLiteral("S1"), space,
                         {{QStringLiteral("A2"), QString::number(d + 1), QStringLiteral("5")},
                          {QStringLiteral("A1"), QString::number(d + 1), QStringLiteral("3")}});
        }
        QMutex lock;
        QStringList answers;
        const QStringList errors = t->runDesks(2, [&](const db::Database &desk, int d) {
            for (int i = 0; i < rounds; ++i) {
                const QString a = miovou(desk, QStringLiteral("R%1-%2").arg(d).arg(i), "1");
                QMutexLocker g(&lock);
                answers << a;
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Both desks succeed in each round: one that finds the row just created by the other must
        // go on and not fail on a duplicate key.
        QCOMPARE(answers.count(QStringLiteral("审核成功!")), 2 * rounds);
        const auto rows = stock(db());
        // 20 spaces with two items each. Rows created twice or not at all would change the 40.
        QCOMPARE(rows.size(), 2 * rounds);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            // 1 + 2 pieces show that neither receipt overwrote the other. The value is that of
            // both: 3 + 3 for A1, 5 + 5 for A2.
            QCOMPARE(it->quantity, Money::fromWhole(3));
            QCOMPARE(it->value, Money::fromWhole(it.key().item == u"A1" ? 6 : 10));
        }
        verifyJournalMatchesStock();
    }

    void salesDocumentNeedsTheCallersTransaction()
    {
        openingStock();
        const QList<db::stock::SalesLine> lines{{QStringLiteral("A1"), Money::fromWhole(1), money("5"), money("5")}};
        // Without an open transaction the call must raise an error and leave no document behind,
        // as the count of F3 documents below also shows.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError,
                                 db::stock::postSalesDocument(db(), QStringLiteral("F3"), QStringLiteral("S1"), QString(), lines,
                                                              QStringLiteral("admin"), QStringLiteral("KD001")));
        const auto before = stock(db());
        const int journalBefore = count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove"));
        {
            db::Transaction tx(db());
            const QString number = db::stock::postSalesDocument(db(), QStringLiteral("F3"), QStringLiteral("S1"), QString(), lines,
                                                                QStringLiteral("admin"), QStringLiteral("KD001"));
            QVERIFY(number.startsWith(QStringLiteral("XS")));
            // Posting alone keeps nothing: the document, its lines and its movements all go with
            // the caller's rollback.
            tx.rollback();
        }
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE bill_no = 'F3'")), 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_mioDetail WHERE vouCode LIKE 'XS%'")), 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove")), journalBefore);
        // Relies on A1/S1/ being the first of the opening rows in key order, with its 10 pieces.
        QCOMPARE(stock(db())[(StockKey{QStringLiteral("A1"), QStringLiteral("S1"), QString()})].quantity, before.first().quantity);
    }

    void salesDocumentsPostedAudited()
    {
        openingStock();
        db::Transaction tx(db());
        // A1 appears twice at different prices, to see the lines brought together. Each line gives
        // item, quantity, price and amount.
        const QString out = db::stock::postSalesDocument(
            db(), QStringLiteral("F3"), QStringLiteral("S1"), QString(),
            {{QStringLiteral("A1"), Money::fromWhole(2), money("5"), money("10")},
             {QStringLiteral("A2"), Money::fromWhole(1), money("8"), money("8")},
             {QStringLiteral("A1"), Money::fromWhole(1), money("4"), money("4")}},
            QStringLiteral("u1"), QStringLiteral("KD001"));
        const QString back = db::stock::postSalesDocument(db(), QStringLiteral("E3"), QStringLiteral("S1"), QString(),
                                                          {{QStringLiteral("A2"), Money::fromWhole(1), money("8"), money("8")}},
                                                          QStringLiteral("u1"), QStringLiteral("KD002"));
        tx.commit();
        QVERIFY(out.startsWith(QStringLiteral("XS") + db().serverNow().date().toString(QStringLiteral("yyyyMMdd"))));
        QVERIFY(back.startsWith(QStringLiteral("XT")));
        QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT srcVouCode FROM Sp_mio WHERE vouCode = ?"), {out})), QStringLiteral("KD001"));
        // The document is stamped as soon as it is posted, without a separate audit, and carries
        // 10 + 8 + 4 = 22.
        QVERIFY(stamps().contains(out + QStringLiteral("|u1|set|22.00")));
        // One line per item: A1 3 pieces for 14 (average price), A2 at its one price.
        QSqlQuery q = db().run(QStringLiteral("SELECT ItemCode, number, payMoney, price FROM Sp_mioDetail WHERE vouCode = ? ORDER BY ItemCode"), {out});
        QStringList got;
        while (q.next())
            got << db::value::text(q.value(0)) + u'|' + db::value::money(q.value(1)).toString(2) + u'|'
                       + db::value::money(q.value(2)).toString(2) + u'|' + db::value::money(q.value(3)).toString(4);
        QCOMPARE(got, (QStringList{QStringLiteral("A1|3.00|14.00|4.6667"), QStringLiteral("A2|1.00|8.00|8.0000")}));
        const auto rows = stock(db());
        // The stock goes down at cost and not at the selling price: 10 - 3 = 7 pieces, 30 - 9 =
        // 21.
        QCOMPARE(describe({QStringLiteral("A1"), QStringLiteral("S1"), QString()}, rows[{QStringLiteral("A1"), QStringLiteral("S1"), QString()}]),
                 QStringLiteral("A1/S1/=7.0000|21.0000|3.0000"));
        // A2: 4 worth 10 less 1 at 2.5, back 1 at 2.5.
        QCOMPARE(describe({QStringLiteral("A2"), QStringLiteral("S1"), QString()}, rows[{QStringLiteral("A2"), QStringLiteral("S1"), QString()}]),
                 QStringLiteral("A2/S1/=4.0000|10.0000|2.5000"));
        // A reverse checkout may take the sale back.
        QCOMPARE(miovou(db(), out, "2"), QStringLiteral("反审核成功!"));
        QCOMPARE(stock(db())[(StockKey{QStringLiteral("A1"), QStringLiteral("S1"), QString()})].quantity, Money::fromWhole(10));
        verifyJournalMatchesStock();
    }

    // Each refusal raises with the audit's message before anything of the document is written.
    void salesDocumentRefusalRaises_data()
    {
        // The messages are the ones the audit answers in refusalsChangeNothing, but here they
        // arrive as an exception.
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("space");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("service") << "S1" << "" << "N1" << "项目编码[N1]不存在,请查证!";
        QTest::newRow("deleted item") << "S1" << "" << "ZZ" << "项目编码[ZZ]不存在,请查证!";
        QTest::newRow("unknown store") << "S9" << "" << "A1" << "仓库编码[S9]不存在,请查证!";
        QTest::newRow("no store") << "" << "" << "A1" << "仓库编码[]不存在,请查证!";
        QTest::newRow("space of another store") << "S1" << "P2" << "A1" << "仓位编码[P2]不存在,请查证!";
        // An empty item stands for a document without lines; the test then leaves the list empty.
        QTest::newRow("no lines") << "S1" << "" << "" << "请增加明细数据!";
    }
    void salesDocumentRefusalRaises()
    {
        QFETCH(QString, store);
        QFETCH(QString, space);
        QFETCH(QString, item);
        QFETCH(QString, message);
        openingStock();
        const int journalBefore = count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove"));
        QList<db::stock::SalesLine> lines;
        if (!item.isEmpty())
            lines << db::stock::SalesLine{item, Money::fromWhole(1), money("5"), money("5")};
        // Never committed: the transaction is there because postSalesDocument requires one, and
        // the checks below run while it is still open.
        db::Transaction tx(db());
        try {
            db::stock::postSalesDocument(db(), QStringLiteral("F3"), store, space, lines, QStringLiteral("admin"), QStringLiteral("KD001"));
            QFAIL("the sale was posted");
        } catch (const db::stock::StockRefusal &e) {
            QCOMPARE(e.userMessage(), message);
        }
        // Counted inside the same transaction, where rows the call had written would still be
        // visible. Zero therefore means that it refused before writing, not that a rollback
        // cleaned up.
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE bill_no = 'F3'")), 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_mioDetail WHERE vouCode LIKE 'XS%'")), 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_stockMove")), journalBefore);
        // F1 is a kind the audit posts, but not a sales document. The transaction is open here, so
        // the error does not come from a missing one.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError,
                                 db::stock::postSalesDocument(db(), QStringLiteral("F1"), QStringLiteral("S1"), QString(), {},
                                                              QStringLiteral("admin"), QString()));
    }

    void auditedDocumentsRefuseChanges_data()
    {
        // The change travels through the table as an int and is turned back into db::stock::Change
        // in the test.
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("edit") << int(db::stock::Change::Edit) << "已审核不能编辑";
        QTest::newRow("delete") << int(db::stock::Change::Delete) << "已审核不能删除";
        QTest::newRow("new line") << int(db::stock::Change::Insert) << "已审核不能新增";
    }
    void auditedDocumentsRefuseChanges()
    {
        QFETCH(int, change);
        QFETCH(QString, message);
        openingStock();
        document(db(), QStringLiteral("D1"), QStringLiteral("E1"), QStringLiteral("S1"), QString(), {});
        const auto c = db::stock::Change(change);
        // D1 is open and could be changed, so the error comes from the missing transaction alone.
        // The same call passes once one is open.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::stock::requireEditable(db(), QStringLiteral("D1"), c));
        db::Transaction tx(db());
        db::stock::requireEditable(db(), QStringLiteral("D1"), c);   // open: passes
        db::stock::requireEditable(db(), QStringLiteral("NONE"), c); // gone: nothing to keep
        // OPEN1 was audited by openingStock(). The refusal names the kind of change that was asked
        // for, so each data row expects its own message.
        try {
            db::stock::requireEditable(db(), QStringLiteral("OPEN1"), c);
            QFAIL("an audited document passed");
        } catch (const db::stock::StockRefusal &e) {
            QCOMPARE(e.userMessage(), message);
        }
    }
};

ZUR_TEST_MAIN(tst_stock)
#include "tst_stock.moc"
