// The desk's paths on a generated club, each measured together with its floor: the bare
// statements the path cannot avoid (its indexed lookups and the writes it must make), run on
// the same connection. The windows' paths (the wristband board, the member panel and detail
// view) run on the offscreen platform through a data module signed in on the club. At the
// end it prints path, time, floor and their ratio, and on PostgreSQL the round trips of one run
// of each (RoundTrips), then runs several desks at once (each its own connection) for a while
// and prints throughput and the p50 and p99 latency of each path, followed by the invariant
// checks of the club.
//
// The suite runs it once on each engine on a small club. scripts/bench.sh runs it in a
// release build on the large club (ZUR_BENCH_SCALE=full: 100,000 members, 5,000,000 journal
// rows ...) with a 60 s multi-desk run (ZUR_BENCH_DESK_SECONDS). On PostgreSQL set
// ZUR_TEST_ENGINE=postgres and the ZUR_TEST_PG_* variables of a server.
#include "common/DataSet.h"
#include "database/Bills.h"
#include "database/CardAccount.h"
#include "database/Checkout.h"
#include "database/CheckoutAmounts.h"
#include "database/OrderLines.h"
#include "database/RowList.h"
#include "database/SideConnection.h"
#include "database/Transaction.h"
#include "database/demo/DemoClub.h"
#include "database/demo/Invariants.h"
#include "database/members/CardTopUp.h"
#include "database/procedures/Procedures.h"
#include "database/procedures/Takings.h"
#include "database/stock/Stock.h"
#include "tests/support/BenchClub.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/billing/MemberHintPanel.h"
#include "database/desk/OrderLineBuilder.h"
#include "workstation/billing/UntSY_ShouPaiKaiDan.h"
#include "database/desk/WristbandBoard.h"
#include "workstation/billing/WristbandBoard.h"
#include "database/desk/WristbandOpening.h"
#include "workstation/members/CardLookup.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_MemDetailDlg.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSqlDriver>

#include <algorithm>
#include <cstdio>
#include <random>

#include <libpq-fe.h>

using namespace testsupport;
using db::Money;
namespace topup = db::members::topup;
namespace amounts = db::checkoutamounts;

namespace {

struct Figures {
    double path = 0, floor = 0;         // ms per run
    int pathTrips = -1, floorTrips = -1; // round trips of one run (PostgreSQL)
};

// The round trips to the server of the connections given (and of their side connections)
// while it lives, from libpq's trace of what they send: each simple query, and each sync that
// ends an extended query, waits for the server's answer. On SQLite there are none to count.
class RoundTrips {
public:
    explicit RoundTrips(const QList<db::Database> &connections)
    {
        for (const db::Database &c : connections) {
            if (c.engine() != db::Engine::PostgreSQL)
                continue;
            for (const std::optional<db::Database> &each : {std::optional(c), db::sideConnection(c)})
                if (PGconn *conn = each ? nativeOf(*each) : nullptr)
                    m_traced.push_back(conn);
        }
        if (m_traced.empty())
            return;
        m_file = fopencookie(this, "w", {nullptr, &RoundTrips::written, nullptr, nullptr});
        setvbuf(m_file, nullptr, _IOFBF, 1 << 16);
        for (PGconn *conn : m_traced) {
            PQtrace(conn, m_file);
            PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
        }
    }
    ~RoundTrips()
    {
        for (PGconn *conn : m_traced)
            PQuntrace(conn);
        if (m_file)
            fclose(m_file);
    }
    RoundTrips(const RoundTrips &) = delete;
    RoundTrips &operator=(const RoundTrips &) = delete;
    // -1 when nothing was traced (SQLite).
    int count()
    {
        if (!m_file)
            return -1;
        fflush(m_file);
        return m_count;
    }

private:
    // (the driver's handle of a PostgreSQL connection is its PGconn)
    static PGconn *nativeOf(const db::Database &c)
    {
        const QVariant native = c.handle().driver()->handle();
        return native.isValid() ? *static_cast<PGconn *const *>(native.constData()) : nullptr;
    }
    // The trace's lines: direction, length, message ("F\t54\tQuery\t ..."); the start of each is
    // enough.
    static ssize_t written(void *cookie, const char *data, size_t size)
    {
        auto *self = static_cast<RoundTrips *>(cookie);
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                const QByteArrayView line(self->m_line);
                if (line.startsWith("F\t") && (line.contains("\tQuery\t") || line.endsWith("\tSync") || line.contains("\tSync\t")))
                    ++self->m_count;
                self->m_line.clear();
            } else if (self->m_line.size() < 24) {
                self->m_line.append(data[i]);
            }
        }
        return ssize_t(size);
    }
    std::vector<PGconn *> m_traced;
    FILE *m_file = nullptr;
    QByteArray m_line;
    int m_count = 0;
};

QString cardCode(int i) { return QStringLiteral("2%1").arg(i + 1, 7, 10, QLatin1Char('0')); }
QString chipCode(int i) { return QStringLiteral("9%1").arg(i + 1, 7, 16, QLatin1Char('0')).toUpper(); }
// The generator's stored-value cards: six in ten.
int storedValueCard(int n) { return (n / 6) * 10 + n % 6; }
// Its count cards: two in ten.
int countCard(int n) { return (n / 2) * 10 + 6 + n % 2; }

} // namespace

class bench_desk : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<common::TPubDM> dm;
    db::demo::ClubSizes sizes;
    QList<std::pair<QString, Figures>> table;
    int next = 0;

    const db::Database &db() const { return t->db(); }

    Figures &figures(const QString &path)
    {
        for (auto &row : table)
            if (row.first == path)
                return row.second;
        table.append({path, {}});
        return table.last().second;
    }
    // The connections the paths run on.
    QList<db::Database> connections() const
    {
        QList<db::Database> all{db()};
        if (dm)
            all << dm->AdoConn;
        return all;
    }
    // Runs fn under QBENCHMARK and notes its mean time as the path's time or floor, then runs it
    // once more counting its round trips; untimed, when given, runs after each run, outside the
    // time.
    template <typename Fn>
    void measure(const QString &path, bool floor, Fn fn, const std::function<void()> &untimed = {})
    {
        QElapsedTimer clock;
        qint64 ns = 0, runs = 0;
        QBENCHMARK {
            clock.start();
            fn();
            ns += clock.nsecsElapsed();
            ++runs;
            if (untimed)
                untimed();
        }
        int trips = 0;
        {
            RoundTrips counted(connections());
            fn();
            trips = counted.count();
        }
        if (untimed)
            untimed();
        note(path, floor, double(ns) / double(std::max<qint64>(runs, 1)) / 1e6, trips);
    }
    void note(const QString &path, bool floor, double ms, int trips)
    {
        Figures &f = figures(path);
        (floor ? f.floor : f.path) = ms;
        (floor ? f.floorTrips : f.pathTrips) = trips;
    }
    // A card of the club, a different one each run.
    int anyCard() { return int((next++ * 7919LL) % sizes.members); }
    int anyStoredValueCard() { return storedValueCard(int((next++ * 7919LL) % (sizes.members * 6 / 10))); }
    static void pathOrFloor()
    {
        QTest::addColumn<bool>("floor");
        QTest::newRow("path") << false;
        QTest::newRow("floor") << true;
    }
    // Two variants of a path (the column false, then true), each with its floor.
    static void variantsOrFloor(const char *column, const char *first, const char *second)
    {
        QTest::addColumn<bool>(column);
        QTest::addColumn<bool>("floor");
        for (const bool variant : {false, true})
            for (const bool floor : {false, true})
                QTest::newRow(qPrintable(QLatin1String(variant ? second : first) + (floor ? QStringLiteral(" floor") : QString())))
                    << variant << floor;
    }

    // The one statement that draws a document number (on a period of its own).
    void drawNumber(const char *code)
    {
        db().scalar(QStringLiteral("INSERT INTO Sys_billSerial (bill_no, Period, Serial) VALUES (?, 'B', 1)"
                                   " ON CONFLICT (bill_no, Period) DO UPDATE SET Serial = Sys_billSerial.Serial + 1 RETURNING Serial"),
                    {QString::fromLatin1(code)});
    }

    db::members::CardLookupPolicy entryPolicy() const
    {
        db::members::CardLookupPolicy p;
        p.refusals = {{{QStringLiteral("2")}, QStringLiteral("]已冻结!")}, {{QStringLiteral("3")}, QStringLiteral("]已挂失!")},
                      {{QStringLiteral("5")}, QStringLiteral("]已退卡!")}};
        p.testsExpiry = true;
        p.notFound = QStringLiteral("会员卡不存在!");
        return p;
    }
    // The lookup of a swipe and the checks before the entry: the card, its open bills, the
    // daily limit of a time-period card. False when the card is refused (an expired card).
    bool swipe(const db::Database &conn, const QString &code)
    {
        common::DataSet card;
        const QDate today = conn.serverNow().date();
        const auto r = workstation::members::lookupMemberCard(
            card, conn, entryPolicy(),
            {QStringLiteral("a.CardCode"), QStringLiteral("a.ChipCode"), QStringLiteral("a.MemberType"), QStringLiteral("a.CardTypeCode"),
             QStringLiteral("a.MemberName"), QStringLiteral("a.CardYuE"), QStringLiteral("a.CardTime"), QStringLiteral("b.CardTypeName")},
            code, today);
        if (!r.accepted())
            return false;
        alreadyInsideOrOnLeave(conn, r.cardCode, today);
        const common::Record row = card.current();
        if (row.text(QStringLiteral("MemberType")) == u"3")
            db::spkd::dailyLimitRefusal(conn, {r.cardCode, row.text(QStringLiteral("ChipCode")), QStringLiteral("3"),
                                                        row.text(QStringLiteral("CardTypeCode"))},
                                                 code, QStringLiteral("2"), today);
        return true;
    }
    void swipeFloor(const db::Database &conn, const QString &column, const QString &code)
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT a.CardCode, a.MemberType, a.CardStatus, a.CardEndDate, a.CardYuE, b.CardTypeName"
                                              " FROM HY_Member a LEFT JOIN HY_CardType b ON b.CardTypeCode = a.CardTypeCode WHERE a.%1 = ?")
                                   .arg(column),
                               {code});
        q.next();
        alreadyInsideOrOnLeave(conn, db::value::text(q.value(0)), conn.serverNow().date());
    }
    // The checks every entry makes after the lookup: an open bill of the card, an open leave.
    static void alreadyInsideOrOnLeave(const db::Database &conn, const QString &card, const QDate &today)
    {
        conn.hasRows(QStringLiteral("SELECT 1 FROM SY_OpenOrder WHERE CardCode = ? AND ") + db::bills::openBill(), {card});
        conn.hasRows(QStringLiteral("SELECT 1 FROM HY_Cardleave WHERE CardCode = ? AND lvEndDate >= ? AND COALESCE(shUser, '') <> ''"
                                    " AND CancelDate IS NULL"),
                     {card, today});
    }
    void topUpSave(const db::Database &conn, const QString &card)
    {
        topup::Request r;
        r.cardCode = card;
        r.today = QDate::currentDate(); // the dialog's own clock
        r.shiftCode = QStringLiteral("01");
        r.userId = QStringLiteral("admin");
        r.wallet = topup::Request::Wallet{{{QStringLiteral("Cash"), QStringLiteral("现金"), Money::fromWhole(500)}}, std::nullopt};
        topup::save(conn, r);
    }
    // The checkout's card deduction: its journal row and the card's balance, as the checkout
    // writes them.
    void cardDeduction(const db::Database &conn, const QString &card)
    {
        db::cards::Movement m;
        m.kind = QStringLiteral("XF");
        m.cardCode = card;
        m.memberType = QStringLiteral("1");
        m.cardTypeCode = QStringLiteral("01");
        m.money = -Money::fromWhole(20);
        m.totals = {{db::cards::Total::MoneySpent, Money::fromWhole(20)}};
        m.stampLastUse = true;
        db::cards::post(conn, m, QStringLiteral("admin"));
    }
    bool orderLine(const db::Database &conn, const QString &bill, const QString &item)
    {
        db::orderlines::OrderLineContext c;
        c.db = conn;
        c.billCode = bill;
        c.machine = QStringLiteral("BENCH");
        c.shift = QStringLiteral("01");
        c.user = QStringLiteral("admin");
        c.storeCode = QStringLiteral("01");
        c.pickVenue = [](const QDateTime &, const QDateTime &, int) { return std::optional<db::orderlines::VenuePick>(); };
        c.now = [conn] { return conn.serverNow(); };
        db::orderlines::TOrderLineBuilder builder(c);
        return builder.AddLine(item, Money::fromWhole(1));
    }

    // The data module signed in on the club, as a desk has it after its login: the windows
    // measured below read through it.
    const db::Database &desk()
    {
        if (!dm) {
            dm = std::make_unique<common::TPubDM>();
            signIn(*dm, *t);
            workstation::registerMemberForms();
        }
        return dm->AdoConn;
    }
    // A statement read to its last row.
    static void readAll(const db::Database &conn, const QString &sql, const db::Params &params = {})
    {
        QSqlQuery q = conn.run(sql, params);
        while (q.next()) {
        }
    }
    // A bill on a wristband of a stored-value card with its lines, as the desk opens and orders
    // it: stock goods (one each) and services, the first service's unit deducted by a count
    // card when one is given. Returns the bill ("" when the wristband was taken).
    QString openBillWithLines(const db::Database &conn, const QString &band, const QString &card, const QStringList &goods,
                              const QStringList &services, const QString &countCardCode)
    {
        const db::spkd::Opening o = db::spkd::openBands(
            conn, {QStringLiteral("BENCH"), QStringLiteral("01"), QStringLiteral("admin"), QDate::currentDate()}, {{band, QString()}}, band,
            db::spkd::Card{card, QString(), QStringLiteral("1"), QStringLiteral("01")}, QString(), QDateTime::currentDateTime());
        if (!o.ok())
            return QString();
        for (const QString &item : goods + services)
            if (!orderLine(conn, o.lastBill(), item))
                throw db::ProcedureError(QStringLiteral("a line of %1 was not ordered").arg(item));
        if (!countCardCode.isEmpty() && !services.isEmpty()) {
            const QString line = db::value::text(conn.scalar(
                QStringLiteral("SELECT MIN(kvouCode) FROM SY_OrderDetail WHERE vouCode = ? AND ItemCode = ?"), {o.lastBill(), services[0]}));
            db::orderlines::writeDeducted(conn, line, db::orderlines::DeductedBy::CountCard, Money::fromWhole(1));
        }
        return o.lastBill();
    }
    // The checkout of a bill as the dialog saves it: its lines read, the amounts computed, the
    // whole amount on the stored-value card (or in cash when the card cannot pay it), the
    // count card's deduction, then the one save: card charge, stock posting, bills closed.
    static QString settle(const db::Database &conn, const QString &bill, const QString &card, const QString &countCardCode)
    {
        amounts::CheckoutAmounts a;
        a.setLines(amounts::readUnsettledLines(conn, bill, QString()));
        const Money balance = db::value::money(conn.scalar(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = ?"), {card}));
        a.setMemberCard(card, balance);
        a.setPayments({{QStringLiteral("Cash"), QStringLiteral("现金"), Money(), QString()},
                       {QStringLiteral("CzCard"), QStringLiteral("充值卡"), Money(), card}});
        a.setDefaultPayment(true);
        const amounts::Inputs inputs;
        a.recalc(inputs);
        const bool cardPays = !(balance < a.totals().amountDue);
        if (!cardPays) {
            a.setMemberCard(QString(), Money());
            a.recalc(inputs);
        }
        db::checkout::Request r;
        r.vouCode = bill;
        r.bills = {bill};
        r.userId = QStringLiteral("admin");
        r.machine = QStringLiteral("BENCH");
        r.shift = QStringLiteral("01");
        r.preparedAt = conn.serverNow();
        r.vouDate = r.preparedAt.date();
        amounts::fillRequest(r, a, inputs);
        if (cardPays)
            r.storedValue = db::checkout::StoredValueCard{card, card, a.figures().pointsBase};
        if (!countCardCode.isEmpty() && a.figures().deduction > Money())
            r.deduction = db::checkout::Deduction{countCardCode, 1, a.figures().deduction};
        return db::checkout::save(conn, r);
    }
    // The stock rows of the items at store "01" read under lock, written and journaled: one
    // statement each for all of them, the rows found by their whole keys as the ledger finds them.
    void stockRowsFloor(const QStringList &items, const QString &direction, const QString &kind, const QString &source)
    {
        const db::Database &c = db();
        using Type = db::RowColumn::Type;
        const QList<db::RowColumn> key{{QStringLiteral("ItemCode")}, {QStringLiteral("storeCode")}, {QStringLiteral("StoreSpaceCode")}};
        db::RowList keys(c, key);
        db::RowList levels(c, key + QList<db::RowColumn>{{QStringLiteral("kcNumber"), Type::Number},
                                                         {QStringLiteral("kcMoney"), Type::Number},
                                                         {QStringLiteral("kcPrice"), Type::Number}});
        for (const QString &item : items) {
            keys.add({item, QStringLiteral("01"), QStringLiteral("")});
            levels.add({item, QStringLiteral("01"), QStringLiteral(""), QVariant::fromValue(Money::fromWhole(100)),
                        QVariant::fromValue(Money::fromWhole(200)), QVariant::fromValue(Money::fromWhole(2))});
        }
        c.run(QStringLiteral("SELECT ItemCode, kcNumber, kcMoney FROM Sp_stock WHERE (ItemCode, storeCode, StoreSpaceCode) IN"
                             " (SELECT k.ItemCode, k.storeCode, k.StoreSpaceCode FROM %1 k) ORDER BY ItemCode, storeCode, StoreSpaceCode")
                  .arg(keys.table())
                  + c.dialect().forUpdate(),
              {keys.param()})
            .next();
        c.run(QStringLiteral("UPDATE Sp_stock SET kcNumber = v.kcNumber, kcMoney = v.kcMoney, kcPrice = v.kcPrice FROM %1 v"
                             " WHERE Sp_stock.ItemCode = v.ItemCode AND Sp_stock.storeCode = v.storeCode"
                             " AND Sp_stock.StoreSpaceCode = v.StoreSpaceCode")
                  .arg(levels.table()),
              {levels.param()});
        c.run(QStringLiteral("INSERT INTO Sp_stockMove (moveTime, ItemCode, storeCode, StoreSpaceCode, direction, qtyDelta, moneyDelta,"
                             " srcKind, srcCode, SU_ID) SELECT %1, k.ItemCode, k.storeCode, k.StoreSpaceCode, CAST(? AS VARCHAR), 5, 10,"
                             " CAST(? AS VARCHAR), CAST(? AS VARCHAR), 'admin' FROM %2 k ORDER BY k.ord")
                  .arg(c.dialect().now(), keys.table()),
              {direction, kind, source, keys.param()});
    }
    // The statements a checkout of the bill cannot avoid: its lines read, the number and the
    // header, the sales document of the stock lines with their stock rows read under lock,
    // written and journaled and the lines marked (each one statement for all lines), the stored-value card and the count card
    // read under lock, journaled and written with their payment rows, then the stamps of the
    // lines, deposits and bill and the wristband, venues and partners given back.
    void settleFloor(const QString &bill, const QString &band, const QString &card, const QString &countCardCode)
    {
        const db::Database &c = db();
        c.run(QStringLiteral("SELECT d.kvouCode, d.ItemCode, d.number, d.JiCiNumber, d.ShiDuanNumber, d.price, d.ItemPrice, d.MoneyTotal, "
                             "d.Discount, d.CbPrice, d.isGive, i.isJRKC, i.isDiscount, i.isHWF, i.isJiFen FROM SY_OrderDetail d "
                             "JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode WHERE d.vouCode = ? AND d.isCancel = 'n' AND d.isCheckOut = 'n'"),
              {bill});
        c.run(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = ?"), {card}).next();
        drawNumber("JZ");
        c.run(QStringLiteral("INSERT INTO SY_CheckOrder (vouCode, vouDate, opvouCode, RealMoney, SSMoney, CheckTimes, isCheckOut, CreateDateTime)"
                             " VALUES ('JZBENCH', ?, ?, 100, 100, 1, 'y', ?)"),
              {QDate::currentDate(), bill, QDateTime::currentDateTime()});
        c.run(QStringLiteral("SELECT storeCode, StoreSpaceCode FROM Sys_LocalConfig WHERE MC_NM = 'BENCH'")).next();
        QStringList lines, items;
        {
            QSqlQuery q = c.run(QStringLiteral("SELECT d.kvouCode, d.ItemCode FROM SY_OrderDetail d JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode "
                                               "WHERE i.isJRKC = 'y' AND d.vouCode = ? AND d.isCheckOut = 'n' AND COALESCE(d.StockvouCode, '') = ''"),
                                {bill});
            while (q.next()) {
                lines << db::value::text(q.value(0));
                items << db::value::text(q.value(1));
            }
        }
        drawNumber("XS");
        c.run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, CreateUser, shUser)"
                             " VALUES ('XSBENCH', 'F3', ?, '01', '', 'admin', '')"),
              {QDate::currentDate()});
        db::RowList itemRows(c, {{QStringLiteral("ItemCode")}});
        for (const QString &item : std::as_const(items))
            itemRows.add({item});
        c.run(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney) SELECT 'XSBENCH', v.ItemCode, 5, 1, 5"
                             " FROM %1 v").arg(itemRows.table()),
              {itemRows.param()});
        stockRowsFloor(items, QStringLiteral("O"), QStringLiteral("F3"), QStringLiteral("XSBENCH"));
        db::RowList lineRows(c, {{QStringLiteral("kvouCode")}});
        for (const QString &line : std::as_const(lines))
            lineRows.add({line});
        c.run(QStringLiteral("UPDATE SY_OrderDetail SET StockvouCode = 'XSBENCH' WHERE kvouCode IN (SELECT v.kvouCode FROM %1 v)")
                  .arg(lineRows.table()),
              {lineRows.param()});
        c.run(QStringLiteral("UPDATE Sp_mio SET shUser = 'admin', shdate = ? WHERE vouCode = 'XSBENCH'"), {QDateTime::currentDateTime()});
        for (const QString &paying : {card, countCardCode}) {
            if (paying.isEmpty())
                continue;
            c.run(QStringLiteral("SELECT CardYuE, CardTime, CardJiFen FROM HY_Member WHERE CardCode = ?") + c.dialect().forUpdate(), {paying}).next();
            drawNumber("XF");
            c.run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, lvouCode, CardCode, lCardYuE, AddMoney, CardYuE, CreateDateTime)"
                                 " VALUES (?, ?, 'XF', 'JZBENCH', ?, 100, -20, 80, ?)"),
                  {QString(QStringLiteral("XFB") + paying), QDate::currentDate(), paying, QDateTime::currentDateTime()});
            c.run(QStringLiteral("UPDATE HY_Member SET CardYuE = ?, XFMoneyTotal = ?, LastXFDateTime = ? WHERE CardCode = ?"),
                  {QVariant::fromValue(Money::fromWhole(80)), QVariant::fromValue(Money::fromWhole(20)), QDateTime::currentDateTime(), paying});
            c.run(QStringLiteral("INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney, CardCode) VALUES ('JZBENCH', 'CzCard', 20, ?)"),
                  {paying});
        }
        c.run(QStringLiteral("UPDATE SY_OrderDetail SET isCheckOut = 'y', CheckOutUser = 'admin', CheckOutDateTime = ?, ckvouCode = 'JZBENCH'"
                             " WHERE vouCode = ? AND isCheckOut = 'n'"),
              {QDateTime::currentDateTime(), bill});
        c.run(QStringLiteral("UPDATE SY_OrderDeposita SET isCheckout = 'y', ckvouCode = 'JZBENCH' WHERE opvouCode = ? AND isCheckout = 'n'"), {bill});
        c.run(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y', ckvouCode = 'JZBENCH', CheckTimes = 1 WHERE vouCode = ? AND isCheckOut = 'n'"),
              {bill});
        c.run(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'KX' WHERE ShouPaiCode = ?"), {band});
        c.run(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'KX', vouCode = '' WHERE vouCode = ?"), {bill});
        c.run(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'KX', vouCode = '' WHERE vouCode = ?"), {bill});
    }
    // This desk's workstation row: its store, where the checkout's stock goes out.
    void benchWorkstation()
    {
        if (!db().hasRows(QStringLiteral("SELECT 1 FROM Sys_LocalConfig WHERE MC_NM = 'BENCH'")))
            db().run(QStringLiteral("INSERT INTO Sys_LocalConfig (MC_NM, storeCode, StoreSpaceCode) VALUES ('BENCH', '01', '')"));
    }
    // A count card of the club with a count left (the generator's cards may be used up).
    QString anyCountCardWithCounts()
    {
        for (int tries = 0; tries < 100; ++tries) {
            const QString card = cardCode(countCard(int((next++ * 7919LL) % (sizes.members * 2 / 10))));
            if (db::value::money(db().scalar(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = ?"), {card})) >= Money::fromWhole(1))
                return card;
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        sizes = benchClubSizes();
        t = TestDatabase::create();
        QElapsedTimer clock;
        clock.start();
        db::demo::generateClub(db(), sizes);
        benchReport(QStringLiteral("%1: generated %2 members, %3 journal rows, %4 bill lines, %5 goods, %6 wristbands in %7 s")
                   .arg(engineName()).arg(sizes.members).arg(sizes.journalRows).arg(sizes.billLines).arg(sizes.goods)
                   .arg(sizes.wristbands).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
        // An open receipt of 200 goods for the audit.
        db().run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, CreateUser, shUser)"
                                " VALUES ('BENCHIN', 'E1', '2024-01-01', '01', '', 'admin', '')"));
        for (int i = 1; i <= 200; ++i)
            db().run(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney) VALUES ('BENCHIN', ?, 2, 5, 10)"),
                     {QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'))});
    }

    void cleanupTestCase()
    {
        if (!table.isEmpty()) {
            // Round trips of one run on PostgreSQL ("-" where none were counted).
            const auto trips = [](int n) { return n < 0 ? QStringLiteral("-") : QString::number(n); };
            QString out = QStringLiteral("\n%1 %2 %3 %4 %5 %6\n").arg(QStringLiteral("path"), -44).arg(QStringLiteral("ms"), 10)
                              .arg(QStringLiteral("floor ms"), 10).arg(QStringLiteral("ratio"), 7).arg(QStringLiteral("trips"), 6)
                              .arg(QStringLiteral("floor"), 6);
            for (const auto &[path, f] : table)
                out += QStringLiteral("%1 %2 %3 %4 %5 %6\n").arg(path, -44).arg(f.path, 10, 'f', 3).arg(f.floor, 10, 'f', 3)
                           .arg(f.floor > 0 ? f.path / f.floor : 0.0, 7, 'f', 2).arg(trips(f.pathTrips), 6).arg(trips(f.floorTrips), 6);
            benchReport(out);
        }
        dm.reset();
        t.reset();
    }

    // A swipe by card number and by chip code.
    void cardSwipe_data() { variantsOrFloor("chip", "card number", "chip code"); }
    void cardSwipe()
    {
        QFETCH(bool, chip);
        QFETCH(bool, floor);
        measure(chip ? QStringLiteral("card swipe: lookup by chip code, checks") : QStringLiteral("card swipe: lookup by card number, checks"),
                floor, [&] {
                    const int i = anyCard();
                    const QString code = chip ? chipCode(i) : cardCode(i);
                    if (floor)
                        swipeFloor(db(), chip ? QStringLiteral("ChipCode") : QStringLiteral("CardCode"), code);
                    else
                        swipe(db(), code);
                });
    }

    // The entry's writes: the bill on a wristband and the card's journal row and balance;
    // rolled back, so that every run takes the same wristband.
    void entryBillAndJournal_data() { pathOrFloor(); }
    void entryBillAndJournal()
    {
        QFETCH(bool, floor);
        const QString band = QStringLiteral("%1").arg(sizes.wristbands, 4, 10, QLatin1Char('0'));
        measure(QStringLiteral("card swipe: entry bill and journal row"), floor, [&] {
            const int i = anyStoredValueCard();
            db::Transaction tx(db());
            if (floor) {
                drawNumber("KD");
                db().execute(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'ZY' WHERE ShouPaiCode = ? AND Status = 'KX'"), {band});
                db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, vouType, CardCode, ShouPaiCode, CreateDateTime)"
                                        " VALUES ('KDBENCH', ?, 'SP', ?, ?, ?)"),
                         {QDate::currentDate(), cardCode(i), band, QDateTime::currentDateTime()});
                db().run(QStringLiteral("SELECT CardYuE, CardTime, CardJiFen FROM HY_Member WHERE CardCode = ?") + db().dialect().forUpdate(),
                         {cardCode(i)});
                drawNumber("XF");
                db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, lCardYuE, AddMoney, CardYuE, CreateDateTime)"
                                        " VALUES ('XFBENCH', ?, 'XF', ?, 100, -20, 80, ?)"),
                         {QDate::currentDate(), cardCode(i), QDateTime::currentDateTime()});
                db().run(QStringLiteral("UPDATE HY_Member SET CardYuE = ?, XFMoneyTotal = ?, LastXFDateTime = ? WHERE CardCode = ?"),
                         {QVariant::fromValue(Money::fromWhole(80)), QVariant::fromValue(Money::fromWhole(20)), QDateTime::currentDateTime(), cardCode(i)});
            } else {
                const db::spkd::Opening o = db::spkd::openBands(
                    db(), {QStringLiteral("BENCH"), QStringLiteral("01"), QStringLiteral("admin"), QDate::currentDate()}, {{band, QString()}},
                    band, db::spkd::Card{cardCode(i), chipCode(i), QStringLiteral("1"), QStringLiteral("01")}, QString(),
                    QDateTime::currentDateTime());
                if (!o.ok())
                    QFAIL(qPrintable(o.message));
                cardDeduction(db(), cardCode(i));
            }
            tx.rollback();
        });
    }

    void storedValueTopUp_data() { pathOrFloor(); }
    void storedValueTopUp()
    {
        QFETCH(bool, floor);
        measure(QStringLiteral("stored-value top-up"), floor, [&] {
            const QString card = cardCode(anyStoredValueCard());
            db::Transaction tx(db());
            if (floor) {
                db().run(QStringLiteral("SELECT * FROM HY_Member WHERE CardCode = ?") + db().dialect().forUpdate(), {card});
                drawNumber("CZ");
                db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, lCardYuE, AddMoney, CardYuE, CreateDateTime)"
                                        " VALUES ('CZBENCH', ?, 'CZ', ?, 100, 500, 600, ?)"),
                         {QDate::currentDate(), card, QDateTime::currentDateTime()});
                db().run(QStringLiteral("INSERT INTO HY_CardioDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES ('CZBENCH', 'Cash', 500)"));
                db().run(QStringLiteral("UPDATE HY_Member SET CardYuE = ?, CZMoneyTotal = ? WHERE CardCode = ?"),
                         {QVariant::fromValue(Money::fromWhole(600)), QVariant::fromValue(Money::fromWhole(600)), card});
            } else {
                topUpSave(db(), card);
            }
            tx.rollback();
        });
    }

    void auditStockDocument_data() { pathOrFloor(); }
    void auditStockDocument()
    {
        QFETCH(bool, floor);
        measure(QStringLiteral("audit of a 200-line stock receipt"), floor, [&] {
            db::Transaction tx(db());
            if (floor) {
                db().run(QStringLiteral("SELECT ItemCode, number, payMoney FROM Sp_mioDetail WHERE vouCode = 'BENCHIN'"));
                QStringList items;
                for (int i = 1; i <= 200; ++i)
                    items << QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
                stockRowsFloor(items, QStringLiteral("I"), QStringLiteral("E1"), QStringLiteral("BENCHIN"));
                db().run(QStringLiteral("UPDATE Sp_mio SET shUser = 'admin', shdate = ? WHERE vouCode = 'BENCHIN'"), {QDateTime::currentDateTime()});
            } else {
                const QString answer = db::proc::pro_miovou(db(), QStringLiteral("BENCHIN"), QStringLiteral("admin"), QStringLiteral("1")).first().toString();
                if (answer != QStringLiteral("审核成功!"))
                    QFAIL(qPrintable(answer));
            }
            tx.rollback();
        });
    }

    // The wristband board over the club's wristbands. Opening: the window made, the wristbands
    // and the open bills read, every tile built, placed and painted once. The timer's refresh:
    // the orphaned wristbands freed, then the board read and its tiles repainted. The floor:
    // the board's statements (the freeing, the wristband types, the wristbands, the open bills
    // with their members) read to their last row.
    void wristbandBoard_data() { variantsOrFloor("refresh", "open", "refresh"); }
    void wristbandBoard()
    {
        QFETCH(bool, refresh);
        QFETCH(bool, floor);
        const db::Database &conn = desk();
        const workstation::tiles::BoardSpec spec = workstation::wristbandboard::boardSpec();
        QImage image(1366, 768, QImage::Format_RGB32);
        const auto board = [] {
            std::unique_ptr<workstation::TSY_ShouPaiKaiDan> w(workstation::createForm<workstation::TSY_ShouPaiKaiDan>());
            w->board().setScreenWidth(1366);
            w->CanRefresh = QStringLiteral("y");
            return w;
        };
        std::unique_ptr<workstation::TSY_ShouPaiKaiDan> shown = refresh && !floor ? board() : nullptr;
        // The board as its first showing leaves it: every tick measured is one of those that follow.
        if (shown)
            shown->tmrNotCheckAndNotLeaveTimerTimer();
        struct Reads {
            explicit Reads(const workstation::tiles::BoardSpec &spec)
                : types(spec.typeSql), bands(spec.resourceSql + spec.orderBy), bills(spec.billSql) {}
            std::array<db::KeptStatement *, 3> all() { return {&types, &bands, &bills}; }
            db::KeptStatement types, bands, bills;
        } kept(spec);
        db::wristbandboard::OrphanedBands orphans;
        // Each board opened is closed after its timing, before the next one opens: closing one is
        // not part of opening it, and a desk has one board open at a time (the main window frees
        // its child window before it opens another).
        std::unique_ptr<workstation::TSY_ShouPaiKaiDan> opened;
        int tiles = 0;
        measure(QStringLiteral("wristband board: ") + (refresh ? QStringLiteral("timer refresh") : QStringLiteral("opening, one paint")),
                floor, [&] {
                    if (floor) {
                        // A board's first load runs its statements afresh; its timer runs them prepared.
                        std::optional<Reads> opening;
                        if (refresh)
                            orphans.free(conn);
                        else
                            opening.emplace(spec);
                        for (db::KeptStatement *read : (refresh ? kept : *opening).all())
                            for (QSqlQuery &q = read->run(conn); q.next();) {
                            }
                    } else if (refresh) {
                        shown->tmrNotCheckAndNotLeaveTimerTimer();
                        tiles = int(shown->board().tileNodes().size());
                    } else {
                        opened = board();
                        opened->board().LoadBands(conn, QString());
                        QPainter canvas(&image);
                        opened->RoomCanvas->PaintObjects(canvas, opened->RoomCanvas->Objects());
                        tiles = int(opened->board().tileNodes().size());
                    }
                }, [&] { opened.reset(); });
        if (!floor)
            QCOMPARE(tiles, sizes.wristbands);
    }

    // The member panel a board shows beside a tile: the card's row of the member view and its
    // photo. The floor: the card with its type, and the photo row.
    void memberPanel_data() { pathOrFloor(); }
    void memberPanel()
    {
        QFETCH(bool, floor);
        const db::Database &conn = desk();
        workstation::MemberHintPanel panel(nullptr);
        int missing = 0;
        measure(QStringLiteral("member panel of a tile"), floor, [&] {
            const QString card = cardCode(anyCard());
            if (floor) {
                readAll(conn, QStringLiteral("SELECT a.*, t.CardTypeName FROM HY_Member a LEFT JOIN HY_CardType t"
                                             " ON t.CardTypeCode = a.CardTypeCode WHERE a.CardCode = ?"),
                        {card});
                readAll(conn, QStringLiteral("SELECT Photo1 FROM HY_Photo WHERE CardCode = ?"), {card});
            } else if (!panel.showCard(conn, card)) {
                ++missing;
            }
        });
        QCOMPARE(missing, 0);
    }

    // The member detail view ("会员信息") of a stored-value card with its journal. The floor:
    // the statements its open lists ran for that card, each read to its last row. The window
    // alone: the same view opened for a number no card has (every widget made, shown and
    // freed, its statements answering no row), the share of the path that is the window's.
    void memberDetailView_data()
    {
        QTest::addColumn<bool>("floor");
        QTest::addColumn<bool>("alone");
        QTest::newRow("path") << false << false;
        QTest::newRow("floor") << true << false;
        QTest::newRow("window alone") << false << true;
    }
    void memberDetailView()
    {
        QFETCH(bool, floor);
        QFETCH(bool, alone);
        const db::Database &conn = desk();
        const auto open = [](const QString &card) {
            std::unique_ptr<workstation::THY_MemDetailDlg> d(workstation::createForm<workstation::THY_MemDetailDlg>());
            d->CardCode = card;
            d->show();
            return d;
        };
        QList<std::pair<QString, db::Params>> statements;
        if (floor) {
            const auto d = open(cardCode(anyStoredValueCard()));
            for (const common::DataSet *ds : d->findChildren<common::DataSet *>())
                if (ds->isActive() && ds->isQuery())
                    statements.append({ds->sql(), ds->params()});
            QVERIFY(!statements.isEmpty());
        }
        const QString path = QStringLiteral("member detail view");
        const QString window = path + QStringLiteral(", the window alone");
        int missing = 0;
        measure(alone ? window : path, floor, [&] {
            if (floor) {
                for (const auto &[sql, params] : statements)
                    readAll(conn, sql, params);
                return;
            }
            const auto d = open(alone ? QStringLiteral("00000000") : cardCode(anyStoredValueCard()));
            if (!d->qryMember->isActive() || d->qryMember->rowCount() != (alone ? 0 : 1))
                ++missing;
        });
        QCOMPARE(missing, 0);
        if (alone)
            figures(window).floor = figures(path).floor;
    }

    // The heaviest takings reports over the club's last year: the trial balance (every
    // checkout, its payments and lines, every top-up and deposit), the item net income (every
    // settled line by item) and the business summary (every checkout and payment by day). The
    // floor: one plain sum over each of the same row sets, through the same indexes, without
    // the exact rounding and the names. The first run of each sums the closed days and months
    // from their rows and stores them ("first run"); the runs after it read those sums.
    void takingsReportYear_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<bool>("floor");
        const char *names[] = {"trial balance", "item net income", "business summary"};
        for (int report = 0; report < 3; ++report)
            for (const bool floor : {false, true})
                QTest::newRow(qPrintable(QLatin1String(names[report]) + (floor ? QStringLiteral(" floor") : QString()))) << report << floor;
    }
    void takingsReportYear()
    {
        QFETCH(int, report);
        QFETCH(bool, floor);
        const QDate to = db().serverNow().date(), from = to.addDays(-364);
        db::reports::Conditions checkouts, lines, journal;
        checkouts.clause(QStringLiteral("COALESCE(c.isCheckOut, 'n') = 'y'"))
            .fromDay(QStringLiteral("c.CheckOutDateTime"), from, db::reports::DayColumn::DateTime)
            .toDay(QStringLiteral("c.CheckOutDateTime"), to, db::reports::DayColumn::DateTime);
        lines.clause(QStringLiteral("COALESCE(d.isCancel, 'n') = 'n'")).clause(QStringLiteral("COALESCE(d.isCheckOut, 'n') = 'y'"))
            .fromDay(QStringLiteral("d.CheckOutDateTime"), from, db::reports::DayColumn::DateTime)
            .toDay(QStringLiteral("d.CheckOutDateTime"), to, db::reports::DayColumn::DateTime);
        journal.fromDay(QStringLiteral("j.vouDate"), from, db::reports::DayColumn::Date).toDay(QStringLiteral("j.vouDate"), to, db::reports::DayColumn::Date);
        db::reports::Conditions topUps = journal;
        topUps.clause(QStringLiteral("j.bill_no = 'CZ'"));
        const auto sum = [&](const QString &select, const db::reports::Conditions &where, const QString &groupBy = QString()) {
            readAll(db(), QStringLiteral("SELECT ") + select + u' ' + where.where() + (groupBy.isEmpty() ? QString() : QStringLiteral("GROUP BY ") + groupBy),
                    where.params());
        };
        const auto run = [&] {
            switch (report) {
            case 0:
                return db::proc::Pro_CWSSPH(db(), from, to).rows.size();
            case 1:
                return db::proc::Pro_XmShiShouFenXi(db(), from, to).rows.size();
            default:
                return db::proc::pro_YYShouRuHz(db(), from, to).rows.size();
            }
        };
        const QString names[] = {QStringLiteral("trial balance over a year"), QStringLiteral("item net income over a year"),
                                 QStringLiteral("business summary over a year")};
        const QString path = names[report];
        qsizetype rows = 0;
        if (!floor) {
            // Nothing stored yet: the first run sums every closed period from its rows.
            db().run(QStringLiteral("DELETE FROM SY_TakingsFigure"));
            db().run(QStringLiteral("DELETE FROM SY_TakingsPeriod"));
            figures(path); // listed before its first run
            QElapsedTimer clock;
            clock.start();
            rows = run();
            figures(path + QStringLiteral(", first run")).path = double(clock.nsecsElapsed()) / 1e6;
        }
        measure(path, floor, [&] {
            if (!floor) {
                rows = run();
                return;
            }
            switch (report) {
            case 1:
                sum(QStringLiteral("d.ItemCode, d.UnitCode, SUM(d.number), SUM(d.ItemPrice * d.number), SUM(d.GiveNum * d.ItemPrice),"
                                   " SUM(d.ItemPrice * d.number * (1 - d.Discount)), SUM((d.ItemPrice - d.price) * d.number), SUM(d.MoneyTotal)"
                                   " FROM SY_OrderDetail d"),
                    lines, QStringLiteral("d.ItemCode, d.UnitCode"));
                return;
            case 2: {
                const QString day = db().dialect().dateOf(QStringLiteral("c.CheckOutDateTime"));
                sum(day + QStringLiteral(", SUM(c.ItemMoney), SUM(c.ItemMoneyisGive), SUM(c.ItemDiscountMoney), SUM(c.HWFTotal), SUM(c.TotalMoney),"
                                         " SUM(c.TotalMoneyTotalDiscountMoney), SUM(c.LtGiveMoney), SUM(c.YaJiMoney) FROM SY_CheckOrder c"),
                    checkouts, day);
                sum(day + QStringLiteral(", p.CheckoutTypeCode, SUM(p.CheckoutMoney) FROM SY_CheckDetail p JOIN SY_CheckOrder c ON c.vouCode = p.vouCode"),
                    checkouts, day + QStringLiteral(", p.CheckoutTypeCode"));
                return;
            }
            default:
                break;
            }
            sum(QStringLiteral("p.CheckoutTypeCode, SUM(p.CheckoutMoney) FROM SY_CheckDetail p JOIN SY_CheckOrder c ON c.vouCode = p.vouCode"), checkouts,
                QStringLiteral("p.CheckoutTypeCode"));
            sum(QStringLiteral("p.CheckoutTypeCode, SUM(p.CheckoutMoney) FROM HY_CardioDetail p JOIN HY_Cardio j ON j.vouCode = p.vouCode"), topUps,
                QStringLiteral("p.CheckoutTypeCode"));
            sum(QStringLiteral("p.CheckoutTypeCode, SUM(p.CheckoutMoney) FROM SY_OrderDepositaDetail p JOIN SY_OrderDeposita j"
                               " ON j.vouCode = p.vouCode"),
                journal, QStringLiteral("p.CheckoutTypeCode"));
            sum(QStringLiteral("i.ItemTypeCode, SUM(d.ItemPrice * d.number) FROM SY_OrderDetail d JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode"), lines,
                QStringLiteral("i.ItemTypeCode"));
            sum(QStringLiteral("SUM(c.HWFTotal), SUM(c.ItemMoneyisGive), SUM(c.ItemDiscountMoney), SUM(c.TotalMoneyTotalDiscountMoney),"
                               " SUM(c.LtGiveMoney), SUM(c.YaJiMoney) FROM SY_CheckOrder c"),
                checkouts);
            sum(QStringLiteral("SUM(j.AddMoney), SUM(j.ZsMoney), SUM(j.AddShipFree) FROM HY_Cardio j"), topUps);
            sum(QStringLiteral("SUM(j.CheckoutMoney) FROM SY_OrderDeposita j"), journal);
        });
        if (floor)
            figures(path + QStringLiteral(", first run")).floor = figures(path).floor;
        else
            QVERIFY(rows > 0);
    }

    // The checkout of a 30-line bill (20 stock goods, 10 services) paid by a stored-value card,
    // one service unit deducted by a count card. Each round opens and orders a fresh bill
    // (not timed) and rolls everything back afterwards, so rounds do not drift.
    void checkoutOfA30LineBill_data() { pathOrFloor(); }
    void checkoutOfA30LineBill()
    {
        QFETCH(bool, floor);
        benchWorkstation();
        const QString band = QStringLiteral("%1").arg(sizes.wristbands - 1, 4, 10, QLatin1Char('0'));
        QStringList goods, services;
        for (int i = 1; i <= 20; ++i)
            goods << QStringLiteral("G%1").arg(i * 7, 5, 10, QLatin1Char('0'));
        for (int i = 1; i <= 10; ++i)
            services << QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
        QElapsedTimer clock;
        qint64 ns = 0, runs = 0;
        int trips = 0;
        // One round: the card topped up and the bill opened and ordered (untimed), then the
        // checkout; counted, its round trips instead of its time.
        const auto round = [&](bool counted) {
            const QString card = cardCode(anyStoredValueCard());
            const QString counts = anyCountCardWithCounts();
            QVERIFY(!counts.isEmpty());
            db::Transaction tx(db());
            // Enough on the card for the bill.
            topup::Request top;
            top.cardCode = card;
            top.today = QDate::currentDate();
            top.shiftCode = QStringLiteral("01");
            top.userId = QStringLiteral("admin");
            top.wallet = topup::Request::Wallet{{{QStringLiteral("Cash"), QStringLiteral("现金"), Money::fromWhole(5000)}}, std::nullopt};
            topup::save(db(), top);
            const QString bill = openBillWithLines(db(), band, card, goods, services, counts);
            QVERIFY2(!bill.isEmpty(), "the wristband was taken");
            std::optional<RoundTrips> counting;
            if (counted)
                counting.emplace(connections());
            clock.start();
            if (floor)
                settleFloor(bill, band, card, counts);
            else
                settle(db(), bill, card, counts);
            if (counted) {
                trips = counting->count();
            } else {
                ns += clock.nsecsElapsed();
                ++runs;
            }
            counting.reset();
            tx.rollback();
        };
        QBENCHMARK {
            round(false);
            if (QTest::currentTestFailed())
                return;
        }
        round(true);
        note(QStringLiteral("checkout: 30 lines, card, count card, stock"), floor, double(ns) / double(std::max<qint64>(runs, 1)) / 1e6, trips);
    }

    // Several desks at once, each on its own connection: swipes, order lines on the open
    // bills, card deductions, top-ups and checkouts of bills each desk opened, for a while;
    // then the club must pass its checks (every checkout settled once, paid in full).
    void severalDesks()
    {
        const int desks = qEnvironmentVariableIntValue("ZUR_BENCH_DESKS") > 0 ? qEnvironmentVariableIntValue("ZUR_BENCH_DESKS") : 20;
        const int seconds = qEnvironmentVariableIntValue("ZUR_BENCH_DESK_SECONDS") > 0 ? qEnvironmentVariableIntValue("ZUR_BENCH_DESK_SECONDS") : 1;
        QStringList bills;
        {
            QSqlQuery q = db().run(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE ") + db::bills::openBill() + QStringLiteral(" ORDER BY vouCode"));
            while (q.next())
                bills << db::value::text(q.value(0));
        }
        QVERIFY(!bills.isEmpty());
        // A minute of twenty desks draws more numbers of a kind than a club's day (over 9,999
        // sales documents): the run's rules take six digits.
        db().run(QStringLiteral("UPDATE Sys_bill SET bill_l = 6 WHERE bill_l < 6"));
        // The free wristbands, dealt out to the desks: each desk opens the bills it settles on
        // its own.
        benchWorkstation();
        QList<QStringList> bands(desks);
        {
            QSqlQuery q = db().run(QStringLiteral("SELECT ShouPaiCode FROM Bas_ShouPai WHERE Status = 'KX' ORDER BY ShouPaiCode"));
            for (int i = 0; q.next(); ++i)
                bands[i % desks] << db::value::text(q.value(0));
        }
        const QStringList paths{QStringLiteral("swipe"), QStringLiteral("order line"), QStringLiteral("card deduction"), QStringLiteral("top-up"),
                                QStringLiteral("checkout")};
        QMutex lock;
        QList<QList<double>> latencies(paths.size());
        QStringList refused;
        int checkoutRefusals = 0;
        const QStringList errors = t->runDesks(desks, [&](const db::Database &conn, int desk) {
            std::mt19937 random(desk + 1);
            QList<QList<double>> mine(paths.size());
            QElapsedTimer run, one;
            run.start();
            int opened = 0;
            while (run.elapsed() < seconds * 1000) {
                const int roll = std::uniform_int_distribution<int>(0, bands[desk].isEmpty() ? 9 : 10)(random);
                const int path = roll < 5 ? 0 : roll < 7 ? 1 : roll < 9 ? 2 : roll < 10 ? 3 : 4;
                const int n = std::uniform_int_distribution<int>(0, sizes.members * 6 / 10 - 1)(random);
                one.start();
                switch (path) {
                case 0: swipe(conn, cardCode(std::uniform_int_distribution<int>(0, sizes.members - 1)(random))); break;
                case 1:
                    if (!orderLine(conn, bills[std::uniform_int_distribution<int>(0, bills.size() - 1)(random)],
                                   QStringLiteral("S%1").arg(std::uniform_int_distribution<int>(1, 10)(random), 5, 10, QLatin1Char('0')))) {
                        QMutexLocker g(&lock);
                        refused << QStringLiteral("order line refused");
                    }
                    break;
                case 2: cardDeduction(conn, cardCode(storedValueCard(n))); break;
                case 3: topUpSave(conn, cardCode(storedValueCard(n))); break;
                default: {
                    // A guest of this desk on one of its wristbands, a good and a service, then
                    // the checkout (only the checkout is timed).
                    const QString card = cardCode(storedValueCard(n));
                    const QString bill = openBillWithLines(
                        conn, bands[desk][opened++ % bands[desk].size()], card,
                        {QStringLiteral("G%1").arg(std::uniform_int_distribution<int>(1, 200)(random), 5, 10, QLatin1Char('0'))},
                        {QStringLiteral("S%1").arg(std::uniform_int_distribution<int>(1, 10)(random), 5, 10, QLatin1Char('0'))}, QString());
                    if (bill.isEmpty()) {
                        QMutexLocker g(&lock);
                        refused << QStringLiteral("a desk's own wristband was taken");
                        continue;
                    }
                    one.start();
                    try {
                        settle(conn, bill, card, QString());
                    } catch (const db::checkout::Refusal &) {
                        // The card was charged by another desk meanwhile: refused, nothing written.
                        QMutexLocker g(&lock);
                        ++checkoutRefusals;
                    }
                    break;
                }
                }
                mine[path] << one.nsecsElapsed() / 1e6;
            }
            QMutexLocker g(&lock);
            for (int p = 0; p < paths.size(); ++p)
                latencies[p] += mine[p];
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u'\n')));
        QString out = QStringLiteral("\n%1 desks for %2 s on %3\n%4 %5 %6 %7 %8\n")
                          .arg(desks).arg(seconds).arg(engineName())
                          .arg(QStringLiteral("path"), -16).arg(QStringLiteral("runs"), 8).arg(QStringLiteral("per s"), 9)
                          .arg(QStringLiteral("p50 ms"), 9).arg(QStringLiteral("p99 ms"), 9);
        for (int p = 0; p < paths.size(); ++p) {
            QList<double> &l = latencies[p];
            std::sort(l.begin(), l.end());
            const auto at = [&](double q) { return l.isEmpty() ? 0.0 : l[std::min<qsizetype>(l.size() - 1, qsizetype(q * l.size()))]; };
            out += QStringLiteral("%1 %2 %3 %4 %5\n").arg(paths[p], -16).arg(l.size(), 8).arg(l.size() / double(seconds), 9, 'f', 1)
                       .arg(at(0.5), 9, 'f', 2).arg(at(0.99), 9, 'f', 2);
        }
        out += QStringLiteral("checkouts refused (card short meanwhile): %1\n").arg(checkoutRefusals);
        const db::demo::InvariantReport r = db::demo::checkInvariants(db());
        out += QStringLiteral("invariant checks: %1 cards, %2 journal rows, %3 stock rows, %4 checkouts: %5 failures\n")
                   .arg(r.cards).arg(r.journalRows).arg(r.stockRows).arg(r.checkouts).arg(r.failures.size());
        benchReport(out);
        QVERIFY2(r.ok(), qPrintable(r.failures.join(u'\n')));
    }
};

ZUR_TEST_MAIN(bench_desk)
#include "bench_desk.moc"
