#include "Invariants.h"

#include "database/desk/EntryWrites.h"
#include "database/procedures/DayFigures.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>

#include <array>

namespace db::demo {

namespace {

using db::Money;

struct Failures {
    QStringList &lines;
    int max;
    void add(const QString &line)
    {
        if (lines.size() < max)
            lines << line;
    }
};

// Each row of the query is one failure, worded by the format from its columns in order.
void eachRow(const Database &db, const QString &sql, const QString &format, Failures &out)
{
    QSqlQuery r = db.run(sql);
    const int columns = r.record().count();
    while (r.next()) {
        QString line = format;
        for (int i = 0; i < columns; ++i)
            line = line.arg(value::trimmed(r.value(i)));
        out.add(line);
    }
}

// One group of a journal row: before, change, after.
struct Group {
    Money before, change, after;
    // A group the row did not write keeps the table's defaults.
    bool unset() const { return before.isZero() && change.isZero() && after.isZero(); }
};

struct JournalRow {
    QString number;
    std::array<Group, 3> groups;
};

const char *const kGroupNames[] = {"余额", "次数", "积分"};

// The rows of one card in the order they were written (their journal sequence): in each group
// a row starts where the card's previous row of that group ended, and the card holds the
// after-value of the last.
void checkCard(const QString &card, const QList<JournalRow> &rows, const std::optional<std::array<Money, 3>> &held,
               Failures &out)
{
    for (int g = 0; g < 3; ++g) {
        Money running;
        QString previous;
        for (const JournalRow &row : rows) {
            const Group &v = row.groups[g];
            if (v.unset())
                continue;
            if (v.before != running)
                out.add(previous.isEmpty()
                            ? QStringLiteral("卡[%1] 流水[%2] %3: 首笔前 %4")
                                  .arg(card, row.number, QString::fromUtf8(kGroupNames[g]), v.before.toString(4))
                            : QStringLiteral("卡[%1] 流水[%2] %3: 上笔[%4]后 %5, 本笔前 %6")
                                  .arg(card, row.number, QString::fromUtf8(kGroupNames[g]), previous, running.toString(4),
                                       v.before.toString(4)));
            if (v.before + v.change != v.after)
                out.add(QStringLiteral("卡[%1] 流水[%2] %3: %4 + %5 != %6")
                            .arg(card, row.number, QString::fromUtf8(kGroupNames[g]), v.before.toString(4), v.change.toString(4),
                                 v.after.toString(4)));
            running = v.after;
            previous = row.number;
        }
        if (held && (*held)[g] != running)
            out.add(QStringLiteral("卡[%1] %2: 卡上 %3, 流水末笔 %4")
                        .arg(card, QString::fromUtf8(kGroupNames[g]), (*held)[g].toString(4), running.toString(4)));
    }
}

void checkCards(const Database &db, InvariantReport &report, Failures &out)
{
    QHash<QString, std::array<Money, 3>> held;
    {
        QSqlQuery q = db.run(QStringLiteral("SELECT CardCode, CardYuE, CardTime, CardJiFen FROM HY_Member"));
        while (q.next())
            held.insert(value::text(q.value(0)), {value::money(q.value(1)), value::money(q.value(2)), value::money(q.value(3))});
    }
    report.cards = held.size();
    // The journal is read in slices of cards, so that a large club's rows never sit in memory
    // at once (the server hands a whole result over).
    QStringList codes;
    {
        QSqlQuery q = db.run(QStringLiteral("SELECT DISTINCT CardCode FROM HY_Cardio ORDER BY CardCode"));
        while (q.next())
            codes << value::text(q.value(0));
    }
    QString card;
    QList<JournalRow> rows;
    QSet<QString> seen;
    const auto finish = [&] {
        if (card.isNull())
            return;
        seen.insert(card);
        const auto it = held.constFind(card);
        checkCard(card, rows, it == held.constEnd() ? std::nullopt : std::optional(*it), out);
    };
    constexpr int Slice = 2000;
    for (int from = 0; from < codes.size(); from += Slice) {
        const int to = std::min<int>(from + Slice, codes.size()) - 1;
        // Rows without a sequence (written by hand, not by the card account) come first, by time.
        QSqlQuery q = db.run(QStringLiteral("SELECT CardCode, vouCode, lCardYuE, AddMoney, CardYuE, lCardTime, AddTime,"
                                            " CardTime, lCardJiFen, AddJiFen, CardJiFen FROM HY_Cardio WHERE CardCode >= ? AND CardCode <= ?"
                                            " ORDER BY CardCode, CASE WHEN CardSeq IS NULL THEN 0 ELSE 1 END, CardSeq, CreateDateTime, vouCode"),
                             {codes[from], codes[to]});
        while (q.next()) {
            const QString c = value::text(q.value(0));
            if (c != card) {
                finish();
                card = c;
                rows.clear();
            }
            JournalRow r;
            r.number = value::text(q.value(1));
            for (int g = 0; g < 3; ++g)
                r.groups[g] = {value::money(q.value(2 + 3 * g)), value::money(q.value(3 + 3 * g)), value::money(q.value(4 + 3 * g))};
            rows << r;
            ++report.journalRows;
        }
    }
    finish();
    // A card without journal rows has never been moved.
    for (auto it = held.constBegin(); it != held.constEnd(); ++it)
        if (!seen.contains(it.key()))
            checkCard(it.key(), {}, *it, out);
    // A document gives back no more than it took from a card: a reverse or a cancel returns
    // its charge once.
    eachRow(db,
            QStringLiteral("SELECT CardCode, COALESCE(lvouCode, ''), SUM(AddMoney), SUM(AddTime) FROM HY_Cardio WHERE bill_no = 'XF' "
                           "GROUP BY CardCode, COALESCE(lvouCode, '') HAVING SUM(AddMoney) > 0 OR SUM(AddTime) > 0"),
            QStringLiteral("卡[%1] 单据[%2] 消费流水合计 金额 %3 次数 %4: 退还多于扣减"), out);
}

void checkStock(const Database &db, InvariantReport &report, Failures &out)
{
    QHash<QString, std::pair<Money, Money>> sums;
    const auto key = [](const QSqlQuery &q) -> QString {
        return value::trimmed(q.value(0)) + u'/' + value::trimmed(q.value(1)) + u'/' + value::trimmed(q.value(2));
    };
    {
        QSqlQuery q = db.run(QStringLiteral("SELECT ItemCode, storeCode, StoreSpaceCode, qtyDelta, moneyDelta FROM Sp_stockMove"));
        while (q.next()) {
            auto &s = sums[key(q)];
            s.first += value::money(q.value(3));
            s.second += value::money(q.value(4));
        }
    }
    QSqlQuery q = db.run(QStringLiteral("SELECT ItemCode, storeCode, StoreSpaceCode, kcNumber, kcMoney FROM Sp_stock"));
    while (q.next()) {
        ++report.stockRows;
        const QString k = key(q);
        const std::pair<Money, Money> s = sums.take(k);
        const Money quantity = value::money(q.value(3)), money = value::money(q.value(4));
        if (quantity != s.first || money != s.second)
            out.add(QStringLiteral("库存[%1]: 数量 %2 金额 %3, 出入库合计 %4 / %5")
                        .arg(k, quantity.toString(4), money.toString(4), s.first.toString(4), s.second.toString(4)));
    }
    for (auto it = sums.constBegin(); it != sums.constEnd(); ++it)
        if (!it->first.isZero() || !it->second.isZero())
            out.add(QStringLiteral("库存[%1]: 无库存行, 出入库合计 %2 / %3").arg(it.key(), it->first.toString(4), it->second.toString(4)));
}

void checkCheckouts(const Database &db, InvariantReport &report, Failures &out)
{
    const QString settled = QStringLiteral("COALESCE(isCheckOut, 'y') <> 'n'");
    QHash<QString, Money> paid;
    {
        QSqlQuery q = db.run(QStringLiteral("SELECT vouCode, CheckoutMoney FROM SY_CheckDetail"));
        while (q.next())
            paid[value::text(q.value(0))] += value::money(q.value(1));
    }
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode, RealMoney FROM SY_CheckOrder WHERE ") + settled);
    while (q.next()) {
        ++report.checkouts;
        const QString number = value::text(q.value(0));
        const Money amount = value::money(q.value(1));
        const Money payments = paid.value(number);
        if (amount != payments)
            out.add(QStringLiteral("结账[%1]: 应收 %2, 结账方式合计 %3").arg(number, amount.toString(4), payments.toString(4)));
    }
    const auto each = [&](const QString &sql, const QString &format) { eachRow(db, sql, format, out); };
    each(QStringLiteral("SELECT opvouCode, COUNT(*) FROM SY_CheckOrder WHERE %1 GROUP BY opvouCode HAVING COUNT(*) > 1").arg(settled),
         QStringLiteral("开单[%1]: 结账 %2 次"));
    // A leave marks a bill settled without a checkout; any other settled bill names its checkout.
    each(QStringLiteral("SELECT o.vouCode, o.ckvouCode FROM SY_OpenOrder o WHERE o.isCheckOut = 'y' AND NOT EXISTS"
                        " (SELECT 1 FROM SY_CheckOrder c WHERE c.vouCode = o.ckvouCode)"
                        " AND (COALESCE(o.ckvouCode, '') <> '' OR COALESCE(o.isLC, 'n') <> 'y')"),
         QStringLiteral("开单[%1]: 已结账, 结账单[%2]不存在"));
    each(QStringLiteral("SELECT d.kvouCode, d.ckvouCode FROM SY_OrderDetail d WHERE d.isCheckOut = 'y' AND NOT EXISTS"
                        " (SELECT 1 FROM SY_CheckOrder c WHERE c.vouCode = d.ckvouCode)"),
         QStringLiteral("下单明细[%1]: 已结账, 结账单[%2]不存在"));
    // A deposit is settled only by a checkout that counted it: its checkout exists and holds
    // exactly the deposits stamped with its number.
    each(QStringLiteral("SELECT y.vouCode, y.ckvouCode FROM SY_OrderDeposita y WHERE y.isCheckout = 'y' AND NOT EXISTS"
                        " (SELECT 1 FROM SY_CheckOrder c WHERE c.vouCode = y.ckvouCode)"),
         QStringLiteral("押金[%1]: 已结账, 结账单[%2]不存在"));
    each(QStringLiteral("SELECT c.vouCode, COALESCE(c.YaJiMoney, 0) FROM SY_CheckOrder c WHERE %1 AND COALESCE(c.YaJiMoney, 0) <> "
                        "(SELECT COALESCE(SUM(y.CheckoutMoney), 0) FROM SY_OrderDeposita y WHERE y.ckvouCode = c.vouCode "
                        "AND y.isCheckout = 'y')")
             .arg(settled),
         QStringLiteral("结账[%1]: 押金 %2 不等于其结算的押金"));
}

// The states of a bill, as conditions on alias o (a missing flag counts as "n").
QString notCancelled(const char *o) { return QStringLiteral("COALESCE(%1.isCancel, 'n') = 'n'").arg(QLatin1String(o)); }
QString unsettled(const char *o) { return QStringLiteral("COALESCE(%1.isCheckOut, 'n') = 'n'").arg(QLatin1String(o)); }
QString inside(const char *o) { return QStringLiteral("COALESCE(%1.isLC, 'n') = 'n'").arg(QLatin1String(o)); }
// A bill on the board: neither cancelled nor settled (a leave settles too).
QString onBoard(const char *o) { return notCancelled(o) + QStringLiteral(" AND ") + unsettled(o); }
// A line or deposit still to be paid.
QString unpaidLine(const char *d)
{
    return QStringLiteral("COALESCE(%1.isCancel, 'n') = 'n' AND COALESCE(%1.isCheckOut, 'n') = 'n'").arg(QLatin1String(d));
}
QString openHire(const char *h) { return QStringLiteral("COALESCE(%1.shUser, '') = ''").arg(QLatin1String(h)); }
QString isFree(const char *r, const char *status)
{
    return QStringLiteral("COALESCE(%1.%2, 'KX') IN ('KX', '')").arg(QLatin1String(r), QLatin1String(status));
}

// Two open holders of one resource: two rows of table that name the same code in column and
// both hold it (holding: the condition on a row's alias).
void sharedHolders(const Database &db, const char *table, const char *column, const std::function<QString(const char *)> &holding,
                   const QString &format, Failures &out)
{
    eachRow(db,
            QStringLiteral("SELECT a.%2, a.vouCode, b.vouCode FROM %1 a JOIN %1 b ON b.%2 = a.%2 AND b.vouCode > a.vouCode "
                           "WHERE COALESCE(a.%2, '') <> '' AND %3 AND %4")
                .arg(QLatin1String(table), QLatin1String(column), holding("a"), holding("b")),
            format, out);
}

// Who holds a resource: a held one names its holder, which names it back and is still open;
// a free one names nobody and no open holder names it; no two open holders share one.
// A free resource names no bill: its rows whose vouCode still holds one.
void freeNamesNoBill(const Database &db, const char *table, const char *code, const char *status, const QString &format, Failures &out)
{
    eachRow(db,
            QStringLiteral("SELECT r.%1, r.vouCode FROM %2 r WHERE %3 AND COALESCE(r.vouCode, '') <> ''")
                .arg(QLatin1String(code), QLatin1String(table), isFree("r", status)),
            format, out);
}

void checkResources(const Database &db, Failures &out)
{
    // Wristbands: held by the one bill on the board that wears it.
    const QString wearer = QStringLiteral("SELECT o.vouCode FROM SY_OpenOrder o WHERE o.ShouPaiCode = s.ShouPaiCode AND ") + onBoard("o");
    eachRow(db,
            QStringLiteral("SELECT s.ShouPaiCode, s.Status FROM Bas_ShouPai s WHERE s.Status IN ('ZY', 'XP') AND NOT EXISTS (%1)")
                .arg(wearer),
            QStringLiteral("手牌[%1]: 状态 %2, 无未结开单戴此手牌"), out);
    eachRow(db,
            QStringLiteral("SELECT s.ShouPaiCode, o.vouCode FROM Bas_ShouPai s JOIN SY_OpenOrder o ON o.ShouPaiCode = s.ShouPaiCode "
                           "WHERE %1 AND %2")
                .arg(isFree("s", "Status"), onBoard("o")),
            QStringLiteral("手牌[%1]: 空闲, 未结开单[%2]仍戴此手牌"), out);
    sharedHolders(db, "SY_OpenOrder", "ShouPaiCode", onBoard, QStringLiteral("手牌[%1]: 未结开单[%2]与[%3]同戴一牌"), out);

    // Lockers: held by a running hire, or by the bill in vouCode while its guest is inside and
    // the bill names the locker.
    eachRow(db,
            QStringLiteral("SELECT g.ChuWuGuiCode, g.Status, COALESCE(g.vouCode, '') FROM Bas_ChuWuGui g "
                           "WHERE NOT (%1) AND g.Status <> 'TY' "
                           "AND NOT EXISTS (SELECT 1 FROM SY_ChuWu h WHERE h.ChuWuGuiCode = g.ChuWuGuiCode AND %2 "
                           "AND (COALESCE(g.vouCode, '') = '' OR h.opvouCode = g.vouCode OR h.vouCode = g.vouCode)) "
                           "AND NOT EXISTS (SELECT 1 FROM SY_OpenOrder o WHERE o.vouCode = g.vouCode AND o.ChuWuGuiCode = g.ChuWuGuiCode "
                           "AND %3 AND %4)")
                .arg(isFree("g", "Status"), openHire("h"), notCancelled("o"), inside("o")),
            QStringLiteral("储物柜[%1]: 状态 %2 记单号[%3], 无未结束的租用或在场开单占用"), out);
    freeNamesNoBill(db, "Bas_ChuWuGui", "ChuWuGuiCode", "Status", QStringLiteral("储物柜[%1]: 空闲, 仍记单号[%2]"), out);
    eachRow(db,
            QStringLiteral("SELECT g.ChuWuGuiCode, h.vouCode FROM Bas_ChuWuGui g JOIN SY_ChuWu h ON h.ChuWuGuiCode = g.ChuWuGuiCode "
                           "WHERE %1 AND %2")
                .arg(isFree("g", "Status"), openHire("h")),
            QStringLiteral("储物柜[%1]: 空闲, 租用[%2]未结束"), out);
    eachRow(db,
            QStringLiteral("SELECT g.ChuWuGuiCode, o.vouCode FROM Bas_ChuWuGui g JOIN SY_OpenOrder o ON o.ChuWuGuiCode = g.ChuWuGuiCode "
                           "WHERE %1 AND %2 AND %3")
                .arg(isFree("g", "Status"), onBoard("o"), inside("o")),
            QStringLiteral("储物柜[%1]: 空闲, 未结开单[%2]仍记此柜"), out);
    sharedHolders(db, "SY_ChuWu", "ChuWuGuiCode", openHire, QStringLiteral("储物柜[%1]: 租用[%2]与[%3]同时未结束"), out);
    sharedHolders(db, "SY_OpenOrder", "ChuWuGuiCode", [](const char *o) -> QString { return onBoard(o) + QStringLiteral(" AND ") + inside(o); },
                  QStringLiteral("储物柜[%1]: 未结开单[%2]与[%3]同记一柜"), out);

    // Venues: held ("ZY") by the bill on the board in vouCode that names the venue, on itself
    // or on one of its lines. A booked one ("YD") is held the same way by the bill on the board
    // it names, if any (no other bill takes it then); one naming none is free to take.
    const QString namesVenue = QStringLiteral("(COALESCE(o.ChangDiCode, '') = v.ChangDiCode OR EXISTS (SELECT 1 FROM SY_OrderDetail d "
                                              "WHERE d.vouCode = o.vouCode AND d.ChangDiCode = v.ChangDiCode "
                                              "AND COALESCE(d.isCancel, 'n') = 'n'))");
    eachRow(db,
            QStringLiteral("SELECT v.ChangDiCode, COALESCE(v.vouCode, '') FROM Bas_ChangDi v WHERE v.Status = 'ZY' AND NOT EXISTS "
                           "(SELECT 1 FROM SY_OpenOrder o WHERE o.vouCode = v.vouCode AND %1 AND %2)")
                .arg(onBoard("o"), namesVenue),
            QStringLiteral("场地[%1]: 使用中记单号[%2], 该单不是未结开单或未记此场地"), out);
    eachRow(db,
            QStringLiteral("SELECT v.ChangDiCode, o.vouCode FROM Bas_ChangDi v JOIN SY_OpenOrder o ON o.vouCode = v.vouCode "
                           "WHERE v.Status = 'YD' AND %1 AND NOT %2")
                .arg(onBoard("o"), namesVenue),
            QStringLiteral("场地[%1]: 预订记未结开单[%2], 该单未记此场地"), out);
    freeNamesNoBill(db, "Bas_ChangDi", "ChangDiCode", "Status", QStringLiteral("场地[%1]: 空闲, 仍记单号[%2]"), out);
    eachRow(db,
            QStringLiteral("SELECT v.ChangDiCode, o.vouCode FROM Bas_ChangDi v JOIN SY_OpenOrder o ON o.ChangDiCode = v.ChangDiCode "
                           "WHERE %1 AND %2")
                .arg(isFree("v", "Status"), onBoard("o")),
            QStringLiteral("场地[%1]: 空闲, 未结开单[%2]仍记此场地"), out);
    sharedHolders(db, "SY_OpenOrder", "ChangDiCode", onBoard, QStringLiteral("场地[%1]: 未结开单[%2]与[%3]同记一场地"), out);

    // Sparring partners: held ("ZY") by the bill on the board in vouCode, on an unpaid line
    // that names the partner.
    eachRow(db,
            QStringLiteral("SELECT p.pnl, COALESCE(p.vouCode, '') FROM HR_Personnel p WHERE p.plStatus = 'ZY' AND NOT EXISTS "
                           "(SELECT 1 FROM SY_OpenOrder o JOIN SY_OrderDetail d ON d.vouCode = o.vouCode WHERE o.vouCode = p.vouCode "
                           "AND d.PeiLPnl = p.pnl AND %1 AND %2)")
                .arg(onBoard("o"), unpaidLine("d")),
            QStringLiteral("陪练[%1]: 陪练中记单号[%2], 该单无未结的此陪练明细"), out);
    freeNamesNoBill(db, "HR_Personnel", "pnl", "plStatus", QStringLiteral("陪练[%1]: 空闲, 仍记单号[%2]"), out);
    eachRow(db,
            QStringLiteral("SELECT p.pnl, d.kvouCode, o.vouCode FROM HR_Personnel p JOIN SY_OrderDetail d ON d.PeiLPnl = p.pnl "
                           "JOIN SY_OpenOrder o ON o.vouCode = d.vouCode WHERE %1 AND %2 AND %3")
                .arg(isFree("p", "plStatus"), unpaidLine("d"), onBoard("o")),
            QStringLiteral("陪练[%1]: 空闲, 未结明细[%2](开单[%3])仍记此陪练"), out);

    // Course places: a booking attended ("1") was attended by an entry that still stands, and
    // a card holds one place of a class (the unique index keeps that; the check reads it).
    eachRow(db,
            QStringLiteral("SELECT c.vouCode, c.CardCode FROM SY_CourseOrder c WHERE c.Status = '1' AND NOT EXISTS "
                           "(SELECT 1 FROM SY_OpenOrder o WHERE %1 AND %2)")
                .arg(notCancelled("o"), db::checkin::entryOfClass(QStringLiteral("o"), QStringLiteral("c"))),
            QStringLiteral("课程预约[%1]: 已入场, 卡[%2]无未取消的入场开单"), out);
    eachRow(db,
            QStringLiteral("SELECT a.CardCode, a.vouCode, b.vouCode FROM SY_CourseOrder a JOIN SY_CourseOrder b "
                           "ON b.CardCode = a.CardCode AND b.vouDate = a.vouDate AND b.HourCode = a.HourCode "
                           "AND b.CourseCode = a.CourseCode AND b.vouCode > a.vouCode WHERE a.Status <> '2' AND b.Status <> '2'"),
            QStringLiteral("课程预约: 卡[%1]同一节课两个名额[%2]与[%3]"), out);
}

// A bill that is settled, cancelled or let out takes nothing more: no unpaid line, no open
// deposit is left on it.
void checkClosedBills(const Database &db, Failures &out)
{
    const QString closed = QStringLiteral("(COALESCE(o.isCheckOut, 'n') <> 'n' OR COALESCE(o.isCancel, 'n') <> 'n' "
                                          "OR COALESCE(o.isLC, 'n') <> 'n')");
    const QString state = QStringLiteral("CASE WHEN COALESCE(o.isCancel, 'n') <> 'n' THEN '已取消' WHEN COALESCE(o.isLC, 'n') <> 'n' "
                                         "THEN '已离场' ELSE '已结账' END");
    eachRow(db,
            QStringLiteral("SELECT o.vouCode, %1, d.kvouCode, d.ItemCode, d.MoneyTotal FROM SY_OpenOrder o JOIN SY_OrderDetail d "
                           "ON d.vouCode = o.vouCode WHERE %2 AND %3")
                .arg(state, closed, unpaidLine("d")),
            QStringLiteral("开单[%1]: %2, 下单明细[%3](%4, %5)未结账"), out);
    eachRow(db,
            QStringLiteral("SELECT o.vouCode, %1, y.vouCode, y.CheckoutMoney FROM SY_OpenOrder o JOIN SY_OrderDeposita y "
                           "ON y.opvouCode = o.vouCode WHERE %2 AND COALESCE(y.isCheckout, 'n') <> 'y'")
                .arg(state, closed),
            QStringLiteral("开单[%1]: %2, 押金[%3](%4)未结算"), out);
}

} // namespace

InvariantReport checkInvariants(const Database &db, int maxFailures)
{
    InvariantReport report;
    Failures out{report.failures, maxFailures};
    checkCards(db, report, out);
    checkStock(db, report, out);
    checkCheckouts(db, report, out);
    checkResources(db, out);
    checkClosedBills(db, out);
    for (const QString &period : db::proc::takings::storedFiguresThatDisagree(db))
        out.add(QStringLiteral("stored takings of %1 differ from their rows").arg(period));
    return report;
}

} // namespace db::demo
