#include "Invariants.h"

#include "database/procedures/DayFigures.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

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

// One group of a journal row: before, change, after.
struct Group {
    Money before, change, after;
    bool unset() const { return before.isZero() && change.isZero() && after.isZero(); }
};

struct JournalRow {
    QString number;
    QString time;
    std::array<Group, 3> groups;
};

const char *const kGroupNames[] = {"余额", "次数", "积分"};

// The rows of one card, in the order they were written; rows written in the same second may
// stand in either order, so within one second the chain takes the row that starts where the
// previous one ended.
void checkCard(const QString &card, const QList<JournalRow> &rows, const std::optional<std::array<Money, 3>> &held,
               Failures &out)
{
    for (int g = 0; g < 3; ++g) {
        Money running;
        bool started = false;
        int i = 0;
        while (i < rows.size()) {
            int end = i;
            QList<const JournalRow *> bucket;
            while (end < rows.size() && rows[end].time == rows[i].time) {
                if (!rows[end].groups[g].unset())
                    bucket << &rows[end];
                ++end;
            }
            while (!bucket.isEmpty()) {
                int pick = 0;
                if (started) {
                    pick = -1;
                    for (int k = 0; k < bucket.size(); ++k)
                        if (bucket[k]->groups[g].before == running) {
                            pick = k;
                            break;
                        }
                }
                const JournalRow *row = bucket[pick < 0 ? 0 : pick];
                const Group &v = row->groups[g];
                if (pick < 0)
                    out.add(QStringLiteral("卡[%1] 流水[%2] %3: 上笔后 %4, 本笔前 %5")
                                .arg(card, row->number, QString::fromUtf8(kGroupNames[g]), running.toString(4), v.before.toString(4)));
                else if (!started && !v.before.isZero())
                    out.add(QStringLiteral("卡[%1] 流水[%2] %3: 首笔前 %4")
                                .arg(card, row->number, QString::fromUtf8(kGroupNames[g]), v.before.toString(4)));
                if (v.before + v.change != v.after)
                    out.add(QStringLiteral("卡[%1] 流水[%2] %3: %4 + %5 != %6")
                                .arg(card, row->number, QString::fromUtf8(kGroupNames[g]), v.before.toString(4),
                                     v.change.toString(4), v.after.toString(4)));
                running = v.after;
                started = true;
                bucket.removeAt(pick < 0 ? 0 : pick);
            }
            i = end;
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
        QSqlQuery q = db.run(QStringLiteral("SELECT CardCode, vouCode, CreateDateTime, lCardYuE, AddMoney, CardYuE, lCardTime, AddTime,"
                                            " CardTime, lCardJiFen, AddJiFen, CardJiFen FROM HY_Cardio WHERE CardCode >= ? AND CardCode <= ?"
                                            " ORDER BY CardCode, CreateDateTime, vouCode"),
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
            r.time = value::dateTimeText(q.value(2));
            for (int g = 0; g < 3; ++g)
                r.groups[g] = {value::money(q.value(3 + 3 * g)), value::money(q.value(4 + 3 * g)), value::money(q.value(5 + 3 * g))};
            rows << r;
            ++report.journalRows;
        }
    }
    finish();
    // A card without journal rows has never been moved.
    for (auto it = held.constBegin(); it != held.constEnd(); ++it)
        if (!seen.contains(it.key()))
            checkCard(it.key(), {}, *it, out);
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
    const auto each = [&](const QString &sql, const QString &format) {
        QSqlQuery r = db.run(sql);
        while (r.next())
            out.add(format.arg(value::text(r.value(0)), value::text(r.value(1))));
    };
    each(QStringLiteral("SELECT opvouCode, COUNT(*) FROM SY_CheckOrder WHERE %1 GROUP BY opvouCode HAVING COUNT(*) > 1").arg(settled),
         QStringLiteral("开单[%1]: 结账 %2 次"));
    each(QStringLiteral("SELECT o.vouCode, o.ckvouCode FROM SY_OpenOrder o WHERE o.isCheckOut = 'y' AND NOT EXISTS"
                        " (SELECT 1 FROM SY_CheckOrder c WHERE c.vouCode = o.ckvouCode)"),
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

} // namespace

InvariantReport checkInvariants(const Database &db, int maxFailures)
{
    InvariantReport report;
    Failures out{report.failures, maxFailures};
    checkCards(db, report, out);
    checkStock(db, report, out);
    checkCheckouts(db, report, out);
    for (const QString &period : db::proc::takings::storedFiguresThatDisagree(db))
        out.add(QStringLiteral("stored takings of %1 differ from their rows").arg(period));
    return report;
}

} // namespace db::demo
