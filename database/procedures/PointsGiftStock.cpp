/*
 * Books one gift item out of stock: after the checks it draws a document number, writes a header
 * to Sp_mio and a single line to Sp_mioDetail, and posts the matching movement to the stock
 * ledger. The number ties the three together, and they share one transaction. Bad dates and
 * quantities throw, while an unknown place or item comes back as an answer.
 */
#include "PointsGiftStock.h"

#include "../Errors.h"
#include "../Transaction.h"
#include "../stock/Ledger.h"
#include "../stock/Stock.h"

namespace db::proc {

namespace {

ResultSet answer(const QString &text) { return ResultSet{{QStringLiteral("Msg")}, {{text}}}; }

QString notFound(const char *what, const QString &code)
{
    return QString::fromUtf8(what) + u'[' + code + QStringLiteral("]不存在,请查证!");
}

} // namespace

ResultSet pro_JFTakeStock(const Database &db, const QString &dateText, const QString &rawStore, const QString &rawSpace,
                          const QString &rawItem, const QVariant &quantityValue, const QVariant &amountValue,
                          const QString &rawUser)
{
    const QDate date = QDate::fromString(dateText.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw ProcedureError(QStringLiteral("pro_JFTakeStock: '%1' is no date").arg(dateText));
    const std::optional<Money> quantity = Money::fromVariant(quantityValue);
    if (!quantity || *quantity <= Money())
        throw ProcedureError(QStringLiteral("pro_JFTakeStock: the quantity must be above 0, not '%1'").arg(quantityValue.toString()));
    // An unusable amount counts as zero, but the quantity has to parse and be positive because it
    // divides the amount below.
    const Money amount = Money::fromVariantOrZero(amountValue);
    const QString store = stock::codeText(rawStore);
    const QString space = stock::codeText(rawSpace);
    const QString item = stock::codeText(rawItem);
    const QString userId = rawUser.trimmed();

    // The checks read only: a refusal leaves the caller's transaction as it was.
    if (const QString refusal = stock::placeRefusal(db, store, space); !refusal.isEmpty())
        return answer(refusal);
    QSqlQuery q = db.run(QStringLiteral("SELECT isJRKC, CbPrice FROM Sp_ItemDetail WHERE ItemCode = ?"), {item});
    // An unknown item and one not flagged for stock keeping get the same answer.
    if (!q.next() || value::trimmed(q.value(0)) != u"y")
        return answer(notFound("项目编码", item));
    const Money costPrice = value::money(q.value(1));
    q.finish();

    Transaction tx(db);
    const QString number = Pro_Sys_GetBillNo(db, pointsGiftStockNumberCode());
    const Dialect &d = db.dialect();
    // The two time expressions are spliced in as SQL, so they take no parameter; the user is bound
    // twice, as creator and as auditor.
    db.run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, PayMoney, CreateUser,"
                          " CreateDateTime, shUser, shdate, Memo) VALUES (?, ?, ?, ?, ?, ?, ?, ")
               + d.now() + QStringLiteral(", ?, ") + d.now() + QStringLiteral(", ?)"),
           {number, pointsGiftStockKind(), date, store, space, QVariant::fromValue(amount), userId, userId,
            QStringLiteral("积分兑换")});
    // The unit price is derived from the total: an amount of 30 for 4 pieces gives 7.5.
    db.run(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney) VALUES (?, ?, ?, ?, ?)"),
           {number, item, QVariant::fromValue(amount.dividedBy(*quantity)), QVariant::fromValue(*quantity),
            QVariant::fromValue(amount)});

    stock::Movement out;
    out.key = {item, store, space};
    out.direction = stock::Direction::Out;
    // The outgoing quantity is negated as well as marked Out: 3 pieces are posted as -3.
    out.quantity = -*quantity;
    // The ledger gets the item's cost price, not the redemption amount written to the document.
    out.valuation = stock::Movement::Valuation::AtCost;
    out.costPrice = costPrice;
    stock::Ledger(db).post({pointsGiftStockKind(), number, userId}, {out});
    tx.commit();
    return answer(QStringLiteral("OK"));
}

} // namespace db::proc
