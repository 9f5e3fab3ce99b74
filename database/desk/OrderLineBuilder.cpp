#include "database/desk/OrderLineBuilder.h"

#include "database/Bills.h"
#include "database/OrderLines.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"

namespace db::orderlines {

TOrderLineBuilder::TOrderLineBuilder(OrderLineContext context) : m_ctx(std::move(context))
{
}

void TOrderLineBuilder::tell(const QString &text) const
{
    if (m_ctx.tell)
        m_ctx.tell(text);
}

bool TOrderLineBuilder::AddStockLine(const QString &itemCode, db::Money number)
{
    return addLine(itemCode, number, true, false);
}

bool TOrderLineBuilder::AddPlainLine(const QString &itemCode, db::Money number)
{
    return addLine(itemCode, number, false, false);
}

bool TOrderLineBuilder::AddTimedLine(const QString &itemCode)
{
    return addLine(itemCode, db::Money::fromWhole(1), false, true);
}

bool TOrderLineBuilder::AddLine(const QString &itemCode, db::Money number)
{
    const std::optional<Item> item = findItem(m_ctx.db, itemCode);
    // An item not in force goes the plain way, which adds nothing and says nothing.
    const LineKind kind = item ? kindOf(item->isPriceRule, item->isJRKC) : LineKind::Plain;
    const bool added = kind == LineKind::Timed ? AddTimedLine(itemCode)
                       : kind == LineKind::Stock ? AddStockLine(itemCode, number)
                                                      : AddPlainLine(itemCode, number);
    if (added)
        AddBoundItems();
    return added;
}

bool TOrderLineBuilder::addLine(const QString &itemCode, db::Money number, bool stock, bool timed)
{
    const db::Database &db = m_ctx.db;
    const std::optional<Item> item =
        stock ? findStockItem(db, itemCode, m_ctx.storeCode, m_ctx.storeSpaceCode) : findItem(db, itemCode);
    if (!item) {
        if (stock && !m_ctx.entryLines)
            tell(QStringLiteral("本机仓库[") + m_ctx.storeCode + QStringLiteral("]不存在此项目[") + itemCode
                        + QStringLiteral("],请查证"));
        return false;
    }
    PendingItemCode = item->code;
    PendingBinding = item->isBinding;

    const QDateTime now = m_ctx.now();
    NewLine line;
    line.billCode = m_ctx.billCode;
    line.itemCode = item->code;
    line.unitCode = item->unitCode;
    line.machine = m_ctx.machine;
    line.shift = m_ctx.shift;
    line.user = m_ctx.user;
    line.created = now;
    line.begin = now;
    if (timed) {
        line.number = db::Money::fromWhole(1);
        line.status = QStringLiteral("1");
    } else {
        line.number = number;
        line.itemPrice = line.cbPrice = line.price = item->price;
        if (item->isSpecialPrice == u"y")
            if (const std::optional<db::Money> special = specialPrice(db, item->code, now))
                line.price = *special;
        line.tcMoney = m_ctx.entryLines ? db::Money() : commission(*item);
    }

    // The venue is asked for before the line's own unit of work starts, so that no write
    // waits on the person choosing.
    std::optional<VenuePick> venue;
    if (item->isChangDi == u"y" && !m_ctx.entryLines && m_ctx.pickVenue)
        venue = m_ctx.pickVenue(line.begin, line.begin.addSecs(3600), 60);

    db::Transaction tx(db);
    // The bill under its row lock: one another desk settled, cancelled or let out meanwhile
    // takes no line, and a checkout saving it waits for this line and then counts it.
    db::bills::requireOpen(db, m_ctx.billCode);
    const bool venueTaken = venue && takeVenue(db, venue->code, m_ctx.billCode, venue->bookingCode);
    if (venueTaken) {
        line.venueCode = venue->code;
        line.begin = venue->begin;
        line.end = venue->end;
        line.minutes = venue->minutes;
    }
    line.lineCode = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("XD"));
    insertLine(db, line);
    tx.commit();
    LastLineCode = line.lineCode;
    // Another desk took the venue since the list was read: the line stands without it.
    if (venue && !venueTaken)
        tell(QStringLiteral("场地[") + venue->code + QStringLiteral("]已被占用,此项目未分配场地!"));
    return true;
}

void TOrderLineBuilder::AddBoundItems()
{
    struct Companion {
        QString code;
        bool timed, stock;
    };
    QList<Companion> companions;
    if (PendingBinding == u"y") {
        QSqlQuery q = m_ctx.db.run(QStringLiteral("SELECT b.BindItemCode, d.isPriceRule, d.isJRKC FROM Sp_ItemBinding b "
                                                  "LEFT JOIN Sp_ItemDetail d ON d.ItemCode = b.BindItemCode "
                                                  "WHERE b.ItemCode = ? ORDER BY b.BindItemCode"),
                                   {PendingItemCode});
        while (q.next())
            companions << Companion{db::value::text(q.value(0)), db::value::trimmed(q.value(1)) == u"y",
                                    db::value::trimmed(q.value(2)) == u"y"};
    }
    // The companions are read before any is added: their own bindings are never followed.
    for (const Companion &c : companions) {
        if (c.timed)
            continue;
        if (c.stock)
            AddStockLine(c.code, db::Money::fromWhole(1));
        else
            AddPlainLine(c.code, db::Money::fromWhole(1));
    }
    PendingBinding = QStringLiteral("n");
    PendingItemCode.clear();
}

} // namespace db::orderlines
