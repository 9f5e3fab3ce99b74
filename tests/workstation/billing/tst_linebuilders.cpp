/*
 * Drives TOrderLineBuilder against a fresh BillingFixture database and reads back the
 * SY_OrderDetail rows it writes, along with the venue, booking and notice changes around them.
 * builder() takes the context a window would give, then replaces its database, desk, clock and
 * venue picker with values the tests control. The clock and the picker are callbacks onto members
 * of the test object, so a test steers a builder by setting now or nextVenue before calling
 * AddLine, even after the builder exists. init() builds the fixture before each test and data row,
 * and cleanup() drops it.
 */
#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "database/Transaction.h"
#include "database/desk/OrderLineBuilder.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/WindowLineContext.h"
#include "workstation/shell/Base.h"

using namespace testsupport;
using namespace workstation;
using db::Money;
using db::orderlines::OrderLineContext;
using db::orderlines::TOrderLineBuilder;
using db::orderlines::VenuePick;

// The line builders: the builder an item's flags choose, the stock test, prices, commission,
// the venue step and the companions.
class tst_linebuilders : public QObject {
    Q_OBJECT
    std::unique_ptr<BillingFixture> f;
    // What the picker returns on its next calls. It stays set until a test or init() resets it, so
    // several AddLine calls can be offered the same venue; an empty value acts as a cancelled
    // picker.
    std::optional<VenuePick> nextVenue;
    int venueAsked = 0;
    // The time is inside the 22:00 to 02:00 window used by aSpecialPriceIsCharged, and the weekday
    // decides which price column applies there. init() does not reset it, so a time set by one
    // test carries over to the tests run after it; expectations should compare with now, not with
    // a literal 23:30.
    QDateTime now{QDate(2026, 1, 5), QTime(23, 30)}; // a Monday evening

    // A window's builder (its notices shown in a box) on this test's desk, clock and venues.
    TOrderLineBuilder builder()
    {
        const TBase_frm form;
        OrderLineContext ctx = windowLineContext(form, QStringLiteral("KD1"));
        // The context starts from a window and is then overridden, so that lines go to the
        // fixture's database and the store matches the Sp_stock rows the tests insert for 'S1'
        // with an empty space code.
        ctx.db = f->db();
        ctx.billCode = QStringLiteral("KD1");
        ctx.machine = QStringLiteral("DESK-1");
        ctx.shift = QStringLiteral("01");
        ctx.user = QStringLiteral("admin");
        ctx.storeCode = QStringLiteral("S1");
        ctx.storeSpaceCode = QString();
        ctx.pickVenue = [this](const QDateTime &begin, const QDateTime &end, int minutes) {
            ++venueAsked;
            // QCOMPARE leaves its function with a plain return on failure, which does not compile
            // in a lambda that returns a VenuePick, so the checks sit in a void lambda of their
            // own. A mismatch is recorded as a failure, but the picker still answers. The proposed
            // stay is one hour from now: 3600 seconds, 60 minutes.
            [&] {
                QCOMPARE(begin, now);
                QCOMPARE(end, now.addSecs(3600));
                QCOMPARE(minutes, 60);
            }();
            return nextVenue;
        };
        // Reads the member at each call instead of copying it, so moving now also moves the clock
        // of a builder made earlier.
        ctx.now = [this] { return now; };
        return TOrderLineBuilder(ctx);
    }
    // The order lines as "codexquantity", for instance "Px5", with the quantity shown without
    // decimals. Lines made at the same moment are put in order by kvouCode, which keeps the list
    // stable while the test clock stands still.
    QStringList lines()
    {
        QStringList list;
        QSqlQuery q = f->db().run(QStringLiteral("SELECT ItemCode, number FROM SY_OrderDetail ORDER BY CreateDateTime, kvouCode"));
        while (q.next())
            list << db::value::text(q.value(0)) + u'x' + db::value::money(q.value(1)).toString(0);
        return list;
    }
    // The first row stored for an item, already positioned for reading. Nothing orders the rows,
    // so use it while the item has a single line.
    QSqlQuery line(const QString &item)
    {
        // Callers read these columns by position: 0 is number, 5 TcMoney, 8 ChangDiCode, 12 to 14
        // the three flags, 18 UnitCode. Add new columns at the end, or renumber the value() calls.
        QSqlQuery q = f->db().run(QStringLiteral("SELECT number, ItemPrice, price, CbPrice, Discount, TcMoney, Status, MoneyTotal, "
                                                 "ChangDiCode, BegDateTime, EndDateTime, MinsTotal, isGive, isCancel, isCheckOut, "
                                                 "MC_NM, BanCiCode, CreateUser, UnitCode FROM SY_OrderDetail WHERE ItemCode = ?"),
                                  {item});
        q.next();
        return q;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        f = std::make_unique<BillingFixture>();
        nextVenue.reset();
        venueAsked = 0;
    }
    // Qt runs this after a failed test too, so the old fixture is gone before init() constructs
    // the next one.
    void cleanup() { f.reset(); }

    void theFlagsChooseTheBuilder_data()
    {
        // The first two columns are SQL fragments appended to the item's column and value lists,
        // which is why each non-empty one begins with a comma. A refused row leaves its expected
        // texts empty.
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("stocked");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("tc");
        // Both flags are set and 'S1' holds no stock, yet the line is added: the timed flag wins
        // over the stock test. Five are ordered but the line starts at quantity 1, price 0 and
        // commission 0.
        QTest::newRow("timed") << ", isPriceRule, isJRKC" << ", 'y', 'y'" << false << true << "1" << "1" << "0" << "0";
        // Commission is for one unit: 20 x 0.1 + 0.5 = 2.5, not multiplied by the 5 ordered.
        QTest::newRow("stock kept, in the store") << ", isJRKC" << ", 'y'" << true << true << "0" << "5" << "20" << "2.5";
        QTest::newRow("stock kept, not in the store") << ", isJRKC" << ", 'y'" << false << false << "" << "" << "" << "";
        QTest::newRow("plain") << "" << "" << false << true << "0" << "5" << "20" << "2.5";
        QTest::newRow("plain, not in force") << ", OrderID" << ", 1" << false << false << "" << "" << "" << "";
    }
    void theFlagsChooseTheBuilder()
    {
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(bool, stocked);
        QFETCH(bool, added);
        QFETCH(QString, status);
        QFETCH(QString, number);
        QFETCH(QString, price);
        QFETCH(QString, tc);
        BoxRecorder boxes;
        f->item(QStringLiteral("A1"), columns + QStringLiteral(", SaleTcRate, SaleTcMoney"), values + QStringLiteral(", 0.1, 0.5"));
        // Chosen by the row's tag, so renaming that row would drop the update and the item would
        // be sold. A NULL isStop is enough to keep the item from being added.
        if (QTest::currentDataTag() == QLatin1String("plain, not in force"))
            f->exec(QStringLiteral("UPDATE Sp_ItemDetail SET isStop = NULL"));
        if (stocked)
            f->exec(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode) VALUES ('A1', 'S1', '')"));
        // Stock in another store is present in each row, so the stock test passes only if it looks
        // at the builder's own store.
        f->exec(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode) VALUES ('A1', 'S9', '')"));
        TOrderLineBuilder b = builder();
        QCOMPARE(b.AddLine(QStringLiteral("A1"), Money::fromWhole(5)), added);
        // Refusals end here, before the empty expected texts reach Money::parse, whose result is
        // dereferenced below. Only the stock refusal shows a notice; an item not in force is
        // refused silently.
        if (!added) {
            QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail")), 0);
            if (columns.contains(QLatin1String("isJRKC")))
                QCOMPARE(boxes.lastText(), QStringLiteral("本机仓库[S1]不存在此项目[A1],请查证"));
            else
                QCOMPARE(boxes.count(), 0);
            return;
        }
        QCOMPARE(boxes.count(), 0);
        QSqlQuery q = line(QStringLiteral("A1"));
        QCOMPARE(db::value::money(q.value(0)), *Money::parse(number));
        QCOMPARE(db::value::money(q.value(1)), *Money::parse(price)); // list price
        QCOMPARE(db::value::money(q.value(2)), *Money::parse(price));
        QCOMPARE(db::value::money(q.value(3)), *Money::parse(price)); // the sale price, as kept
        QCOMPARE(db::value::money(q.value(4)), Money::fromWhole(1));
        QCOMPARE(db::value::money(q.value(5)), *Money::parse(tc));
        QCOMPARE(q.value(6).toString(), status);
        // Whole-number arithmetic, 20 x 5 = 100 for the plain row. A price with decimals in the
        // data would turn into 0 in toInt().
        QCOMPARE(db::value::money(q.value(7)), Money::fromWhole(price.toInt() * number.toInt()));
        QCOMPARE(db::value::dateTime(q.value(9)).value_or(QDateTime()), now);
        // isGive, isCancel and isCheckOut, joined so that one comparison covers the three.
        QCOMPARE(q.value(12).toString() + q.value(13).toString() + q.value(14).toString(), QStringLiteral("nnn"));
        QCOMPARE(q.value(15).toString() + u'/' + q.value(16).toString() + u'/' + q.value(17).toString(),
                 QStringLiteral("DESK-1/01/admin"));
        QCOMPARE(q.value(18).toString(), QStringLiteral("01"));
        QCOMPARE(b.LastLineCode.left(2), QStringLiteral("XD"));
    }

    // The special price replaces the charged price only; commission stays on the list price.
    // A window's context: its desk, shift, user and this workstation's store.
    void aWindowGivesItsDesk()
    {
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET storeCode = 'S7', StoreSpaceCode = 'P7'"));
        // The open dataset holds what it read earlier, so it has to be refreshed for the UPDATE to
        // count.
        f->dm.qrySys_LocalConfig->refresh();
        TBase_frm form;
        form.MachineName = QStringLiteral("DESK-9");
        form.ShiftCode = QStringLiteral("n");
        const OrderLineContext ctx = windowLineContext(form, QStringLiteral("KD1"));
        QCOMPARE(ctx.billCode, QStringLiteral("KD1"));
        QCOMPARE(ctx.machine, QStringLiteral("DESK-9"));
        QCOMPARE(ctx.shift, QString()); // no shift known: written empty
        QCOMPARE(ctx.user, QStringLiteral("admin"));
        QCOMPARE(ctx.storeCode + u'/' + ctx.storeSpaceCode, QStringLiteral("S7/P7"));
    }

    void aSpecialPriceIsCharged()
    {
        BoxRecorder boxes;
        f->item(QStringLiteral("A1"), QStringLiteral(", isSpecialPrice, SaleTcRate"), QStringLiteral(", 'y', 0.5"));
        // The window crosses midnight, and the eight prices carry their own column number, so the
        // charged amount tells which column was used.
        f->exec(QStringLiteral("INSERT INTO Sp_SpecialPrice (ItemCode, StartTime, EndTime, Price1, Price2, Price3, Price4, Price5, "
                               "Price6, Price7, Price8, isStop) VALUES ('A1', '22:00', '02:00', 1, 2, 3, 4, 5, 6, 7, 8, 'n')"));
        TOrderLineBuilder b = builder();
        QVERIFY(b.AddLine(QStringLiteral("A1"), Money::fromWhole(2)));
        // One minute before the window opens, on the next day. The same builder is used again and
        // must ask the clock anew.
        now = QDateTime(QDate(2026, 1, 6), QTime(21, 59));
        QVERIFY(b.AddLine(QStringLiteral("A1"), Money::fromWhole(1)));
        QSqlQuery q = f->db().run(QStringLiteral("SELECT ItemPrice, price, CbPrice, TcMoney, MoneyTotal FROM SY_OrderDetail ORDER BY CreateDateTime"));
        QVERIFY(q.next());
        QCOMPARE(db::value::money(q.value(0)), Money::fromWhole(20));
        QCOMPARE(db::value::money(q.value(1)), Money::fromWhole(2)); // Monday: Price2
        QCOMPARE(db::value::money(q.value(2)), Money::fromWhole(20));
        // 20 x 0.5 = 10, from the list price; the charged price of 2 would have given 1. The total
        // below does use the charged price: 2 x 2 = 4.
        QCOMPARE(db::value::money(q.value(3)), Money::fromWhole(10));
        QCOMPARE(db::value::money(q.value(4)), Money::fromWhole(4));
        QVERIFY(q.next());
        QCOMPARE(db::value::money(q.value(1)), Money::fromWhole(20)); // outside the window
    }

    // 5 ordered: one line of each companion at quantity 1 (the binding's Number 3 unused),
    // the timed companion skipped, the companion's own companion not added, and the
    // pending state cleared for the next item.
    void companionsComeOnceAtQuantityOne()
    {
        BoxRecorder boxes;
        f->item(QStringLiteral("P"), QStringLiteral(", isBinding"), QStringLiteral(", 'y'"));
        f->item(QStringLiteral("T"), QStringLiteral(", isPriceRule"), QStringLiteral(", 'y'"));
        f->item(QStringLiteral("S"), QStringLiteral(", isJRKC"), QStringLiteral(", 'y'"));
        f->item(QStringLiteral("C"), QStringLiteral(", isBinding"), QStringLiteral(", 'y'"));
        f->item(QStringLiteral("X"));
        f->item(QStringLiteral("N"));
        f->exec(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode) VALUES ('S', 'S1', '')"));
        // S's binding carries isStop 'y' and S is still expected below, so that flag does not hold
        // a companion back. C leads on to X, which must not appear.
        f->exec(QStringLiteral("INSERT INTO Sp_ItemBinding (ItemCode, BindItemCode, Number, isStop) VALUES "
                               "('P', 'T', 1, 'n'), ('P', 'S', 1, 'y'), ('P', 'C', 3, 'n'), ('C', 'X', 1, 'n')"));
        TOrderLineBuilder b = builder();
        QVERIFY(b.AddLine(QStringLiteral("P"), Money::fromWhole(5)));
        QCOMPARE(lines(), (QStringList{"Px5", "Cx1", "Sx1"}));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(b.PendingBinding, QStringLiteral("n"));
        QVERIFY(b.PendingItemCode.isEmpty());
        // One more line and no companions: 3 + 1 = 4. Had P stayed pending, its companions would
        // have come again.
        QVERIFY(b.AddLine(QStringLiteral("N"), Money::fromWhole(1)));
        QCOMPARE(lines().size(), 4);
        // A builder called alone leaves the state for AddBoundItems.
        QVERIFY(b.AddPlainLine(QStringLiteral("P"), Money::fromWhole(1)));
        QCOMPARE(b.PendingItemCode + b.PendingBinding, QStringLiteral("Py"));
        b.AddBoundItems();
        // The 4 earlier lines, the plain P line, then C and S once more make 7.
        QCOMPARE(lines().size(), 7);
    }

    void theVenueStepTakesAFreeVenue()
    {
        BoxRecorder boxes;
        f->venues();
        f->item(QStringLiteral("V"), QStringLiteral(", isChangDi"), QStringLiteral(", 'y'"));
        const QDateTime start(QDate(2026, 1, 5), QTime(18, 0));
        // The pick's times differ from the clock, so the checks below show that the line takes its
        // stay from the pick: 5400 seconds, 90 minutes. The empty last field means no booking is
        // attached.
        nextVenue = VenuePick{QStringLiteral("V1"), QStringLiteral("一号"), start, start.addSecs(5400), 90, QString()};
        TOrderLineBuilder b = builder();
        QVERIFY(b.AddLine(QStringLiteral("V"), Money::fromWhole(1)));
        // The venue is marked taken and carries the bill code from the context.
        QCOMPARE(f->text(QStringLiteral("SELECT Status || '/' || vouCode FROM Bas_ChangDi WHERE ChangDiCode = 'V1'")), QStringLiteral("ZY/KD1"));
        QSqlQuery q = line(QStringLiteral("V"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("V1"));
        QCOMPARE(db::value::dateTime(q.value(9)).value_or(QDateTime()), start);
        QCOMPARE(db::value::dateTime(q.value(10)).value_or(QDateTime()), start.addSecs(5400));
        QCOMPARE(q.value(11).toInt(), 90);

        QCOMPARE(boxes.count(), 0);
        // Taken by another desk since the list was read: refused, the line without a venue.
        QVERIFY(b.AddLine(QStringLiteral("V"), Money::fromWhole(1)));
        QCOMPARE(boxes.lastText(), QStringLiteral("场地[V1]已被占用,此项目未分配场地!"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail WHERE ItemCode = 'V' AND COALESCE(ChangDiCode, '') = ''")), 1);
        // The picker cancelled: the line without a venue.
        nextVenue.reset();
        QVERIFY(b.AddLine(QStringLiteral("V"), Money::fromWhole(1)));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail WHERE ItemCode = 'V'")), 3);
        // The picker was asked once for each AddLine, including the refused and the cancelled one.
        QCOMPARE(venueAsked, 3);
    }

    // In the caller's unit of work, a line that is rolled back leaves no venue held and no
    // booking done.
    void aFailedLineLeavesVenueAndBookingAsTheyWere()
    {
        BoxRecorder boxes;
        f->venues();
        f->item(QStringLiteral("V"), QStringLiteral(", isChangDi"), QStringLiteral(", 'y'"));
        f->exec(QStringLiteral("INSERT INTO SY_ChangDiOrder (vouCode, ChangDiCode, Status, BegDateTime, EndDateTime) "
                               "VALUES ('CD1', 'V2', '0', '2026-01-05 18:00:00', '2026-01-05 20:00:00')"));
        const QDateTime start(QDate(2026, 1, 5), QTime(18, 0));
        // The last field names the booking inserted above, so taking this venue also moves that
        // booking from '0' to '1'.
        nextVenue = VenuePick{QStringLiteral("V2"), QStringLiteral("二号"), start, start.addSecs(7200), 120, QStringLiteral("CD1")};
        {
            // Opened before the builder works, so that the line, the venue and the booking all
            // belong to this transaction and one rollback undoes them together.
            db::Transaction tx(f->db());
            TOrderLineBuilder b = builder();
            QVERIFY(b.AddLine(QStringLiteral("V"), Money::fromWhole(1)));
            // Read on the same connection, which sees its own uncommitted change; this proves
            // there is something to roll back.
            QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder")), QStringLiteral("1"));
            tx.rollback();
        }
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChangDi WHERE ChangDiCode = 'V2'")), QStringLiteral("YD"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder")), QStringLiteral("0"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail")), 0);
        // Committed, both hold.
        TOrderLineBuilder b = builder();
        // The same pick again, now with no outer transaction, so the builder's own work stays. It
        // can succeed only because the rollback released the venue.
        QVERIFY(b.AddLine(QStringLiteral("V"), Money::fromWhole(1)));
        QCOMPARE(f->text(QStringLiteral("SELECT Status || vouCode FROM Bas_ChangDi WHERE ChangDiCode = 'V2'")), QStringLiteral("ZYKD1"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder")), QStringLiteral("1"));
    }
};

ZUR_TEST_MAIN(tst_linebuilders)
#include "tst_linebuilders.moc"
