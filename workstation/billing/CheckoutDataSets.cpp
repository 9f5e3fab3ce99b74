/*
 * Loads what a settled document consists of into data sets the caller owns: card-journal rows,
 * order lines and payments. Each function closes the data set, sets a query with the document
 * number as its bound parameter and opens it again, so one data set can be reloaded for another
 * number. The two checkout functions also declare money fields before opening, and set captions
 * and hidden columns afterwards.
 */
#include "CheckoutDataSets.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::frontdesk {

// Sets no captions or hidden columns, so the caller gets the raw journal columns plus the two
// names. The card type's name follows the type stored on the journal row, not the member's record.
void openCardConsumption(common::DataSet &ds, const QString &documentNumber)
{
    ds.close();
    ds.setQuery(common::PubDM->AdoConn,
                QStringLiteral("SELECT c.*, m.MemberName, t.CardTypeName FROM HY_Cardio c LEFT JOIN HY_Member m ON m.CardCode = c.CardCode "
                               "LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode WHERE c.bill_no = 'XF' AND c.lvouCode = ? "
                               "ORDER BY c.vouCode"),
                {documentNumber});
    ds.open();
}

void openCheckoutLines(common::DataSet &ds, const QString &checkoutNumber)
{
    ds.close();
    // The checkout number is matched on ckvouCode; vouCode here is the order's own number. A null
    // isCancel counts as not cancelled, and null deductions count as 0, so JiCiNumber 2 with a
    // null ShiDuanNumber gives DiKouNumber 2 instead of null. The left joins keep a line whose
    // item, venue or person is not found.
    ds.setQuery(
        common::PubDM->AdoConn,
        QStringLiteral("SELECT d.vouCode, d.isGive, i.ItemName, u.UnitName, d.price, d.number, "
                       "COALESCE(d.JiCiNumber, 0) + COALESCE(d.ShiDuanNumber, 0) AS DiKouNumber, d.Discount, d.MoneyTotal, d.DiscountMemo, "
                       "c.ChangDiName, s.pname AS SaleName, p.pname AS PeiLName, r.PriceRuleName, d.CreateDateTime, d.Memo, d.ItemCode, "
                       "d.kvouCode, i.isJRKC, i.isPriceRule "
                       "FROM SY_OrderDetail d LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode "
                       "LEFT JOIN Sp_PriceRule r ON r.PriceRuleCode = i.PriceRuleCode LEFT JOIN HR_Personnel s ON s.pnl = d.SalePnl "
                       "LEFT JOIN HR_Personnel p ON p.pnl = d.PeiLPnl LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = d.ChangDiCode "
                       "WHERE d.ckvouCode = ? AND COALESCE(d.isCancel, 'n') = 'n' ORDER BY d.CreateDateTime, d.kvouCode"),
        {checkoutNumber});
    for (const char *money : {"price", "MoneyTotal"})
        ds.addField(QLatin1String(money), common::FieldKind::Money);
    // Quantities and the discount rate share the field kind of the amounts but have the money flag
    // turned off.
    for (const char *decimal : {"number", "DiKouNumber", "Discount"})
        ds.addField(QLatin1String(decimal), common::FieldKind::Money).setMoney(false);
    ds.open();
    ds.setLabels({{"vouCode", "开单单号"}, {"isGive", "赠送"}, {"ItemName", "项目名称"}, {"UnitName", "单位"},
                  {"price", "单价"}, {"number", "数量"}, {"DiKouNumber", "抵扣数量"}, {"Discount", "折扣率"},
                  {"MoneyTotal", "金额"}, {"DiscountMemo", "优惠原因"}, {"ChangDiName", "场地"}, {"SaleName", "销售员"},
                  {"CreateDateTime", "下单时间"}, {"Memo", "备注"}});
    ds.field(QStringLiteral("isGive")).setShowAsCheck(true);
    // These stay in the data set for code that reads them by name; only the grid leaves them out.
    for (const char *hidden : {"PeiLName", "PriceRuleName", "ItemCode", "kvouCode", "isJRKC", "isPriceRule"})
        ds.field(QLatin1String(hidden)).setVisible(false);
}

void openCheckoutPayments(common::DataSet &ds, const QString &checkoutNumber)
{
    ds.close();
    // Here vouCode is the checkout number itself, unlike in the order lines. A payment whose card
    // matches no member is still listed, with a null MemberName.
    ds.setQuery(common::PubDM->AdoConn,
                QStringLiteral("SELECT t.CheckoutTypeName, d.CheckoutMoney, d.CheckoutTypeCode, d.CardCode, m.MemberName, c.CardTypeName, "
                               "d.CheckoutTime, d.Memo FROM SY_CheckDetail d LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = d.CheckoutTypeCode "
                               "LEFT JOIN HY_Member m ON m.CardCode = d.CardCode LEFT JOIN HY_CardType c ON c.CardTypeCode = d.CardTypeCode "
                               "WHERE d.vouCode = ? ORDER BY d.ID"),
                {checkoutNumber});
    ds.addField(QStringLiteral("CheckoutMoney"), common::FieldKind::Money);
    ds.open();
    ds.setLabels({{"CheckoutTypeName", "结账方式"}, {"CheckoutMoney", "结账金额"}});
    for (const char *hidden : {"CheckoutTypeCode", "CardCode", "MemberName", "CardTypeName", "CheckoutTime", "Memo"})
        ds.field(QLatin1String(hidden)).setVisible(false);
}

} // namespace workstation::frontdesk
