#pragma once

#include "database/Errors.h"
#include "database/procedures/Procedures.h"

#include <QDate>
#include <QList>
#include <QString>

// The stock procedures: posting and un-posting stock documents, the stock-take's copy and
// booking, the month-end, the checkout's sales documents and the locks of audited documents.
// Each runs on the caller's connection, inside the caller's transaction when one is open, and
// writes stock only through the ledger (Ledger.h).
namespace db::proc {

// Posts ("1") or un-posts ("2") the stock document vouCode for user userId: one row whose
// first column is the message for the user: "审核成功!", "反审核成功!" or the refusal
// ("单据[no]不存在,请查证!", "单据[no]已审核!", "单据[no]未审核!", "请增加明细数据!",
// "项目编码[code]不存在,请查证!", "仓库编码[code]不存在,请查证!", "仓位编码[code]不存在,请查证!",
// "采购订单[no]未审核,不能审核入库!" for a receipt whose order is not audited (the order's row
// is locked first), "单据[no]不能反审核!" for a kind written audited by its own procedure).
// A refusal changes nothing; a database failure raises.
ResultSet pro_miovou(const Database &db, const QString &vouCode, const QString &userId, const QString &flag);

// Copies the book stock of (store, space) into the stock-take lines of tkDate ("yyyy-MM-dd"):
// one line per stock item with a stock row there (only itemCode when it is not empty, then
// also without a stock row). A new line starts counted as booked; a line already there gets
// the book figures anew and keeps its counted ones. Returns no rows.
ResultSet pro_GetBookStock(const Database &db, const QString &tkDate, const QString &storeCode,
                           const QString &spaceCode, const QString &itemCode);
// Books one stock-take line's differences (quantity and value, as numeric text) into the
// stock, journalled as "TK" with the date as the source. Returns no rows.
ResultSet pro_TakeStock(const Database &db, const QString &tkDate, const QString &storeCode, const QString &spaceCode,
                        const QString &itemCode, const QString &quantityDiff, const QString &valueDiff,
                        const QString &userId);

// Closes the month yyMM (20yy-MM, stored "yyyy-MM") from the stock journal; flag "1". One row:
// "[yyyy-MM]月结成功!" or "不能月结未来的月份!". Other flags and malformed months raise.
ResultSet pro_MonthStock(const Database &db, const QString &yyMM, const QString &userId, const QString &flag);

} // namespace db::proc

namespace db::stock {

// A refusal with a text for the user (the refusals below, a sales document the ledger refused).
// Raised inside the caller's transaction, which then rolls back.
class StockRefusal : public ProcedureError {
public:
    explicit StockRefusal(const QString &userMessage) : ProcedureError(userMessage), m_userMessage(userMessage) {}
    const QString &userMessage() const { return m_userMessage; }

private:
    QString m_userMessage;
};

// The refusal of a place, or an empty text when it is sound: "仓库编码[code]不存在,请查证!" for
// no store or one that does not exist, "仓位编码[code]不存在,请查证!" for a space (given, "" for
// none) that is not one of that store's. A stock row is kept per store and space, so a place
// that names a space of another store is refused wherever stock is moved.
QString placeRefusal(const Database &db, const QString &storeCode, const QString &spaceCode);
// The same refusal from what a statement of the caller found (placeFoundColumns): whether the
// store exists, and whether the space (when one is given) is one of that store's.
QString placeRefusal(const QString &storeCode, const QString &spaceCode, bool storeFound, bool spaceFound);
// The two columns a statement reads for placeRefusal() beside its own: 1 when the store exists,
// 1 when the space is one of that store's (else 0). store and space are SQL expressions of
// trimmed codes; as parameters they are bound in the order store, space, store.
QString placeFoundColumns(const QString &store, const QString &space);

// The one writer of a stock document's amount: Sp_mio.PayMoney becomes the sum of its lines'
// payMoney (leavingItem, a line about to be deleted, not counted). Run inside the caller's
// transaction after each change of the lines (and at the audit); the un-audit keeps it.
void keepDocumentAmount(const Database &db, const QString &vouCode, const QString &leavingItem = QString());

// A purchase receipt saved with its order: the order's lines, once, into the receipt when it
// has none yet (memo "采购订单转入"), and the receipt's amount kept. Runs inside the caller's
// transaction (the receipt's own save), so a failure takes the save back with it.
void copyOrderLines(const Database &db, const QString &receipt, const QString &order);

// The write a window is about to make on a document or stock-take.
enum class Change { Edit, Delete, Insert };

// Inside the caller's transaction: locks the document's header (so that no audit runs until
// the caller's write is done) and raises StockRefusal "已审核不能编辑", "已审核不能删除" or
// "已审核不能新增" when it is audited. A missing document passes (there is nothing to keep).
// Raises ProcedureError outside a transaction.
void requireEditable(const Database &db, const QString &vouCode, Change change);
// The same for a stock-take header: "已盘点不能编辑" or "已盘点不能删除" (a line counts as an edit).
void requireEditable(const Database &db, const QDate &tkDate, const QString &storeCode, Change change);

// Inside the caller's transaction, before a stock-take header's store or space changes: its
// lines of the old place hold that place's book stock and what was counted there, which no
// other place can be booked with. Raises StockRefusal "已有实盘数据,不能更改仓位!" while a line
// holds counted figures (a quantity or value differing from the book); otherwise drops the
// lines, which "转帐面库存" copies anew for the new place.
void leaveStockTakePlace(const Database &db, const QDate &tkDate, const QString &storeCode, const QString &spaceCode);

// "开始盘点" of the stock-take dialog, in one transaction: refuses a taken or missing header
// ("已作盘点") and a place that is not sound (placeRefusal), returned with nothing changed;
// stamps the header taken, refreshes the book figures from the stock under lock, books every
// line whose counted figures differ (both differences rounded to 2 decimals) through
// pro_TakeStock and copies the book stock again.
// Returns the refusal, or an empty text when the stock was taken.
QString bookStockTake(const Database &db, const QDate &tkDate, const QString &storeCode, const QString &spaceCode,
                      const QString &userId);

// One line of a sale as the checkout hands it over.
struct SalesLine {
    QString itemCode;
    Money quantity;
    Money price;
    Money amount;
};

// The checkout's entry: inside the caller's open transaction (raises otherwise), writes a
// sales document of kind "F3" (out, number from "XS") or "E3" (back in, from "XT") for the
// store and space ("" when none) with one line per item (quantities and amounts summed;
// the price kept when the item's lines agree on it, else amount / quantity), notes the
// front-desk bill in srcVouCode, and writes it audited, the stock moved as pro_miovou "1"
// would post it. A refusal of the posting (no lines, an unknown store or space, an item that
// is not a stock item) raises StockRefusal with the message before anything is written.
// Returns the document number.
QString postSalesDocument(const Database &db, const QString &kind, const QString &storeCode, const QString &spaceCode,
                          const QList<SalesLine> &lines, const QString &userId, const QString &sourceBill);

} // namespace db::stock
