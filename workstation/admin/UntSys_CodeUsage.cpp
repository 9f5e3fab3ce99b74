#include "UntSys_CodeUsage.h"

#include <QSqlDatabase>

namespace workstation::codeusage {

QList<masterdata::Usage> shiftUsages()
{
    const QString field = QStringLiteral("BanCiCode");
    return {
        {QStringLiteral("SY_OpenOrder"), field, QStringLiteral("开单")},
        {QStringLiteral("SY_OrderDetail"), field, QStringLiteral("下单明细")},
        {QStringLiteral("SY_CheckOrder"), field, QStringLiteral("结账")},
        {QStringLiteral("SY_OrderDeposita"), field, QStringLiteral("押金")},
        {QStringLiteral("HY_Cardio"), field, QStringLiteral("会员卡流水")},
    };
}

QList<masterdata::Usage> checkoutTypeUsages()
{
    const QString field = QStringLiteral("CheckoutTypeCode");
    return {
        {QStringLiteral("SY_CheckDetail"), field, QStringLiteral("结账明细")},
        {QStringLiteral("SY_OrderDepositaDetail"), field, QStringLiteral("押金明细")},
        {QStringLiteral("HY_CardioDetail"), field, QStringLiteral("会员卡流水明细")},
        {QStringLiteral("Sp_PO"), field, QStringLiteral("采购订单")},
        {QStringLiteral("Sp_SupPrice"), field, QStringLiteral("供应商报价")},
    };
}

bool refuseUsedCode(const db::Database &db, const QString &code, const QList<masterdata::Usage> &usages)
{
    QStringList tables = db.handle().tables();
    for (QString &t : tables)
        t = t.toLower();
    QList<masterdata::Usage> present;
    for (const masterdata::Usage &u : usages)
        if (tables.contains(u.table.toLower()))
            present << u;
    return masterdata::refuseUsedCode(db, code, present);
}

} // namespace workstation::codeusage
