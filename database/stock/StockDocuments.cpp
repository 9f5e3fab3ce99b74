// Posting and un-posting stock documents (Sp_mio, Sp_mioDetail), the sales documents of the
// checkout, and the lock of audited documents.
#include "Stock.h"

#include "Ledger.h"
#include "database/RowList.h"
#include "database/Transaction.h"

namespace db::stock {

using proc::ResultSet;

namespace {

ResultSet message(const QString &text) { return ResultSet{{QStringLiteral("Msg")}, {{text}}}; }

QString notFound(const QString &what, const QString &code)
{
    return what + u'[' + code + QStringLiteral("]不存在,请查证!");
}

// How a kind moves its lines: into the store, out of it, or from the issuing to the receiving store.
enum class Flow { In, Out, Transfer };

struct KindRule {
    Flow flow;
    Movement::Valuation valuation; // of the line's own store (a transfer's issuing end)
    // Written audited by a procedure of its own (the points gifts' stock-out "F4"), whose
    // other half (the points) an un-audit here would not take back: it stays audited.
    bool unauditable = true;
};

std::optional<KindRule> ruleOf(const QString &kind)
{
    using V = Movement::Valuation;
    // Only a purchase brings new value: its amount is what the goods cost. Goods coming back
    // (a return to stock, a sale returned) enter at the cost with which they left, goods found
    // (a stock-take gain) at the cost the stock already has, whatever price their lines carry.
    if (kind == u"E1")
        return KindRule{Flow::In, V::Given};
    if (kind == u"E2" || kind == u"E3")
        return KindRule{Flow::In, V::AsIssued};
    if (kind == u"PY")
        return KindRule{Flow::In, V::AtCost};
    if (kind == u"F1" || kind == u"F2" || kind == u"PK" || kind == u"F3")
        return KindRule{Flow::Out, V::AtCost};
    if (kind == u"TO")
        return KindRule{Flow::Transfer, V::AtCost};
    if (kind == u"F4")
        return KindRule{Flow::Out, V::AtCost, false};
    return std::nullopt;
}

struct Line {
    QString item;
    Money quantity;
    Money amount;
    Money costPrice;
    bool stockItem = false;
};

// A store and storage space of a document ("" when none).
struct Place {
    QString store;
    QString space;
};

// Moves the stock of an audited document's lines as its kind's rule says.
void moveStock(const Database &db, const Source &source, const KindRule &rule, const Place &place, const Place &issuing,
               const QList<Line> &lines)
{
    QList<Movement> movements;
    for (const Line &l : std::as_const(lines)) {
        Movement m;
        m.quantity = l.quantity;
        m.value = l.amount;
        m.costPrice = l.costPrice;
        m.valuation = rule.valuation;
        switch (rule.flow) {
        case Flow::In:
            m.key = {l.item, place.store, place.space};
            movements << m;
            break;
        case Flow::Out:
            m.key = {l.item, place.store, place.space};
            m.direction = Direction::Out;
            m.quantity = -l.quantity;
            movements << m;
            break;
        case Flow::Transfer: {
            if (issuing.store == place.store && issuing.space == place.space)
                break; // a transfer onto itself moves nothing
            m.key = {l.item, issuing.store, issuing.space};
            m.direction = Direction::Out;
            m.quantity = -l.quantity;
            movements << m;
            Movement in;
            in.key = {l.item, place.store, place.space};
            in.quantity = l.quantity;
            in.valuation = Movement::Valuation::SameAsRow;
            in.valueOf = int(movements.size()) - 1;
            movements << in;
            break;
        }
        }
    }
    Ledger(db).post(source, movements);
}

// Audits the document: every check first, then the stamp, then the stock. The refusal's text,
// or an empty text when the document was posted.
QString post(const Database &db, const QString &vouCode, const QString &userId)
{
    Transaction tx(db);
    // The places are checked in the same statement: the document's, and a transfer's issuing one.
    QSqlQuery header = db.run(QStringLiteral("SELECT bill_no, storeCode, StoreSpaceCode, storeCode1, StoreSpaceCode1, shUser, POvouCode, %1, %2"
                                             " FROM Sp_mio WHERE vouCode = ?")
                                      .arg(placeFoundColumns(QStringLiteral("TRIM(Sp_mio.storeCode)"), QStringLiteral("TRIM(Sp_mio.StoreSpaceCode)")),
                                           placeFoundColumns(QStringLiteral("TRIM(Sp_mio.storeCode1)"), QStringLiteral("TRIM(Sp_mio.StoreSpaceCode1)")))
                                  + db.dialect().forUpdate(),
                              {vouCode});
    if (!header.next()) {
        tx.commit();
        return notFound(QStringLiteral("单据"), vouCode);
    }
    const QString kind = value::trimmed(header.value(0));
    const QString store = codeText(value::text(header.value(1)));
    const QString space = codeText(value::text(header.value(2)));
    const QString issuingStore = codeText(value::text(header.value(3)));
    const QString issuingSpace = codeText(value::text(header.value(4)));
    const bool audited = !value::trimmed(header.value(5)).isEmpty();
    const QString order = value::trimmed(header.value(6));
    const QString placeRefused = placeRefusal(store, space, header.value(7).toInt() == 1, header.value(8).toInt() == 1);
    const QString issuingRefused = placeRefusal(issuingStore, issuingSpace, header.value(9).toInt() == 1, header.value(10).toInt() == 1);
    header.finish();
    QString refusal;
    const std::optional<KindRule> rule = ruleOf(kind);
    if (audited)
        refusal = QStringLiteral("单据[") + vouCode + QStringLiteral("]已审核!");
    else if (!rule)
        throw ProcedureError(QStringLiteral("document %1 has the unknown kind '%2'").arg(vouCode, kind));
    // A receipt from a purchase order holds the order's row until it commits, so that the
    // order cannot be un-audited meanwhile (its un-audit locks the same row first).
    if (refusal.isEmpty() && kind == u"E1" && !order.isEmpty()) {
        const QVariant orderAuditor =
            db.scalar(QStringLiteral("SELECT COALESCE(shUser, '') FROM Sp_PO WHERE vouCode = ?") + db.dialect().forUpdate(), {order});
        if (value::trimmed(orderAuditor).isEmpty())
            refusal = QStringLiteral("采购订单[") + order + QStringLiteral("]未审核,不能审核入库!");
    }

    QList<Line> lines;
    if (refusal.isEmpty()) {
        QSqlQuery q = db.run(QStringLiteral("SELECT d.ItemCode, d.number, d.payMoney, i.isJRKC, i.CbPrice FROM Sp_mioDetail d"
                                            " LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode"
                                            " WHERE d.vouCode = ? ORDER BY d.ItemCode"),
                             {vouCode});
        while (q.next())
            lines << Line{value::trimmed(q.value(0)), value::money(q.value(1)), value::money(q.value(2)),
                          value::money(q.value(4)), value::trimmed(q.value(3)) == u"y"};
        if (lines.isEmpty())
            refusal = QStringLiteral("请增加明细数据!");
    }
    if (refusal.isEmpty())
        refusal = placeRefused;
    if (refusal.isEmpty() && rule->flow == Flow::Transfer)
        refusal = issuingRefused;
    for (const Line &l : std::as_const(lines)) {
        if (!refusal.isEmpty())
            break;
        if (!l.stockItem)
            refusal = notFound(QStringLiteral("项目编码"), l.item);
    }
    if (!refusal.isEmpty()) {
        tx.commit();
        return refusal;
    }

    // The stamp, and the document's amount as the sum of the lines read above under its lock:
    // lines written by other means than the windows count too.
    Money amount;
    for (const Line &l : std::as_const(lines))
        amount += l.amount;
    const int stamped = db.execute(QStringLiteral("UPDATE Sp_mio SET shUser = ?, shdate = ") + db.dialect().now()
                                       + QStringLiteral(", PayMoney = ? WHERE vouCode = ? AND COALESCE(shUser, '') = ''"),
                                   {userId, QVariant::fromValue(amount), vouCode});
    if (stamped != 1) {
        tx.commit();
        return QStringLiteral("单据[") + vouCode + QStringLiteral("]已审核!");
    }

    moveStock(db, {kind, vouCode, userId}, *rule, {store, space}, {issuingStore, issuingSpace}, lines);
    tx.commit();
    return QString();
}

ResultSet unpost(const Database &db, const QString &vouCode, const QString &userId)
{
    Transaction tx(db);
    QSqlQuery header = db.run(QStringLiteral("SELECT bill_no, shUser FROM Sp_mio WHERE vouCode = ?") + db.dialect().forUpdate(),
                              {vouCode});
    if (!header.next()) {
        tx.commit();
        return message(notFound(QStringLiteral("单据"), vouCode));
    }
    const QString kind = value::trimmed(header.value(0));
    header.finish();
    const std::optional<KindRule> rule = ruleOf(kind);
    if (rule && !rule->unauditable) {
        tx.commit();
        return message(QStringLiteral("单据[") + vouCode + QStringLiteral("]不能反审核!"));
    }
    const int cleared = db.execute(QStringLiteral("UPDATE Sp_mio SET shUser = '', shdate = NULL"
                                                  " WHERE vouCode = ? AND COALESCE(shUser, '') <> ''"),
                                   {vouCode});
    if (cleared != 1) {
        tx.commit();
        return message(QStringLiteral("单据[") + vouCode + QStringLiteral("]未审核!"));
    }
    Ledger(db).reverse({kind, vouCode, userId});
    tx.commit();
    return message(QStringLiteral("反审核成功!"));
}

void requireOpenTransaction(const Database &db, const char *what)
{
    if (!Transaction::isActive(db))
        throw ProcedureError(QStringLiteral("%1 runs inside the caller's transaction").arg(QLatin1String(what)));
}

} // namespace

QString placeRefusal(const Database &db, const QString &rawStore, const QString &rawSpace)
{
    const QString store = codeText(rawStore);
    const QString space = codeText(rawSpace);
    QSqlQuery q = db.run(QStringLiteral("SELECT ") + placeFoundColumns(QStringLiteral("?"), QStringLiteral("?")), {store, space, store});
    const bool read = q.next();
    return placeRefusal(store, space, read && q.value(0).toInt() == 1, read && q.value(1).toInt() == 1);
}

QString placeFoundColumns(const QString &store, const QString &space)
{
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM Sp_store WHERE storeCode = %1) THEN 1 ELSE 0 END, "
                          "CASE WHEN EXISTS (SELECT 1 FROM Sp_storeSpace WHERE StoreSpaceCode = %2 AND storeCode = %1) THEN 1 ELSE 0 END")
        .arg(store, space);
}

QString placeRefusal(const QString &rawStore, const QString &rawSpace, bool storeFound, bool spaceFound)
{
    const QString store = codeText(rawStore);
    const QString space = codeText(rawSpace);
    if (store.isEmpty() || !storeFound)
        return notFound(QStringLiteral("仓库编码"), store);
    if (!space.isEmpty() && !spaceFound)
        return notFound(QStringLiteral("仓位编码"), space);
    return QString();
}

void keepDocumentAmount(const Database &db, const QString &rawCode, const QString &rawLeaving)
{
    const QString vouCode = rawCode.trimmed();
    const QString leaving = rawLeaving.trimmed();
    QString lines = QStringLiteral("SELECT COALESCE(SUM(payMoney), 0) FROM Sp_mioDetail WHERE vouCode = ?");
    Params params{vouCode};
    if (!leaving.isEmpty()) {
        lines += QStringLiteral(" AND ItemCode <> ?");
        params << leaving;
    }
    const Money total = value::money(db.scalar(lines, params));
    db.execute(QStringLiteral("UPDATE Sp_mio SET PayMoney = ? WHERE vouCode = ?"), {QVariant::fromValue(total), vouCode});
}

void copyOrderLines(const Database &db, const QString &receipt, const QString &order)
{
    Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney, Memo)"
                              " SELECT ?, d.ItemCode, d.price, d.number, d.payMoney, ? FROM Sp_PODetail d WHERE d.vouCode = ?"
                              " AND NOT EXISTS (SELECT 1 FROM Sp_mioDetail x WHERE x.vouCode = ?)"),
               {receipt, QStringLiteral("采购订单转入"), order, receipt});
    keepDocumentAmount(db, receipt);
    tx.commit();
}

void requireEditable(const Database &db, const QString &vouCode, Change change)
{
    requireOpenTransaction(db, "requireEditable");
    const QVariant auditor = db.scalar(QStringLiteral("SELECT shUser FROM Sp_mio WHERE vouCode = ?") + db.dialect().forUpdate(),
                                       {vouCode.trimmed()});
    if (value::trimmed(auditor).isEmpty())
        return;
    switch (change) {
    case Change::Edit: throw StockRefusal(QStringLiteral("已审核不能编辑"));
    case Change::Delete: throw StockRefusal(QStringLiteral("已审核不能删除"));
    case Change::Insert: throw StockRefusal(QStringLiteral("已审核不能新增"));
    }
}

QString postSalesDocument(const Database &db, const QString &rawKind, const QString &storeCode, const QString &spaceCode,
                          const QList<SalesLine> &lines, const QString &userId, const QString &sourceBill)
{
    requireOpenTransaction(db, "postSalesDocument");
    const QString kind = rawKind.trimmed();
    if (kind != u"F3" && kind != u"E3")
        throw ProcedureError(QStringLiteral("a sales document is of kind F3 or E3, not '%1'").arg(kind));

    // One line per item, in the order the items first appear.
    QList<SalesLine> merged;
    QList<bool> onePrice;
    for (const SalesLine &l : lines) {
        const QString item = l.itemCode.trimmed();
        auto it = std::find_if(merged.begin(), merged.end(), [&](const SalesLine &m) { return m.itemCode == item; });
        if (it == merged.end()) {
            merged << SalesLine{item, l.quantity, l.price, l.amount};
            onePrice << true;
            continue;
        }
        it->quantity += l.quantity;
        it->amount += l.amount;
        if (it->price != l.price)
            onePrice[it - merged.begin()] = false;
    }
    for (qsizetype i = 0; i < merged.size(); ++i) {
        if (!onePrice[i] && !merged[i].quantity.isZero())
            merged[i].price = merged[i].amount.dividedBy(merged[i].quantity);
    }

    if (merged.isEmpty())
        throw StockRefusal(QStringLiteral("请增加明细数据!"));

    // The checks of an audit, all read in one statement before anything is written: the place,
    // then each item (in the order of the items' codes, as the audit posts them) a stock item,
    // with the cost at which it leaves.
    using Type = RowColumn::Type;
    RowList rows(db, {{QStringLiteral("ItemCode")}, {QStringLiteral("price"), Type::Number}, {QStringLiteral("number"), Type::Number},
                      {QStringLiteral("payMoney"), Type::Number}});
    for (const SalesLine &l : std::as_const(merged))
        rows.add({l.itemCode, QVariant::fromValue(l.price), QVariant::fromValue(l.quantity), QVariant::fromValue(l.amount)});
    const Place place{codeText(storeCode), codeText(spaceCode)};
    QList<Line> checked;
    bool storeFound = false, spaceFound = false;
    {
        QSqlQuery q = db.run(QStringLiteral("SELECT v.ItemCode, v.number, v.payMoney, i.isJRKC, i.CbPrice, %1"
                                            " FROM %2 v LEFT JOIN Sp_ItemDetail i ON i.ItemCode = v.ItemCode ORDER BY v.ItemCode")
                                 .arg(placeFoundColumns(QStringLiteral("?"), QStringLiteral("?")), rows.table()),
                             {place.store, place.space, place.store, rows.param()});
        while (q.next()) {
            checked << Line{value::trimmed(q.value(0)), value::money(q.value(1)), value::money(q.value(2)), value::money(q.value(4)),
                          value::trimmed(q.value(3)) == u"y"};
            storeFound = q.value(5).toInt() == 1;
            spaceFound = q.value(6).toInt() == 1;
        }
    }
    if (const QString refusal = placeRefusal(place.store, place.space, storeFound, spaceFound); !refusal.isEmpty())
        throw StockRefusal(refusal);
    Money amount;
    for (const Line &l : std::as_const(checked)) {
        if (!l.stockItem)
            throw StockRefusal(notFound(QStringLiteral("项目编码"), l.item));
        amount += l.amount;
    }

    // Written audited at once: the header stamped as the audit stamps it, the lines, the stock.
    Transaction tx(db);
    const QString number = proc::Pro_Sys_GetBillNo(db, kind == u"F3" ? QStringLiteral("XS") : QStringLiteral("XT"));
    const Dialect &d = db.dialect();
    db.run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, CreateUser, CreateDateTime,"
                          " shUser, shdate, PayMoney, srcVouCode) VALUES (?, ?, ")
               + d.today() + QStringLiteral(", ?, ?, ?, ") + d.now() + QStringLiteral(", ?, ") + d.now() + QStringLiteral(", ?, ?)"),
           {number, kind, place.store, place.space, userId, userId, QVariant::fromValue(amount), sourceBill.trimmed()});
    db.run(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney)"
                          " SELECT CAST(? AS VARCHAR), v.ItemCode, v.price, v.number, v.payMoney FROM %1 v ORDER BY v.ord")
               .arg(rows.table()),
           {number, rows.param()});
    moveStock(db, {kind, number, userId}, *ruleOf(kind), place, {}, checked);
    tx.commit();
    return number;
}

} // namespace db::stock

namespace db::proc {

ResultSet pro_miovou(const Database &db, const QString &rawCode, const QString &userId, const QString &flag)
{
    const QString vouCode = rawCode.trimmed();
    if (flag.trimmed() == u"1") {
        const QString refusal = stock::post(db, vouCode, userId.trimmed());
        return stock::message(refusal.isEmpty() ? QStringLiteral("审核成功!") : refusal);
    }
    if (flag.trimmed() == u"2")
        return stock::unpost(db, vouCode, userId.trimmed());
    throw ProcedureError(QStringLiteral("pro_miovou takes the flag 1 or 2, not '%1'").arg(flag));
}

} // namespace db::proc
