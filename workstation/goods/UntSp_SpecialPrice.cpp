/*
 * Edits one item's special prices as rows of a list dialog, each row keyed by the item and the
 * start of its time window. The constructor hangs the new-row defaults and the pre-save check on
 * the list's data set, and openList then builds and opens the query for the current ItemCode. A
 * row has to pass the check before it is stored.
 */
#include "UntSp_SpecialPrice.h"

#include "TimeWindows.h"
#include "common/PubDM.h"

namespace workstation {

TSp_SpecialPriceDlg::TSp_SpecialPriceDlg(QWidget *owner) : TSp_ItemListDlg(owner)
{
    setObjectName(QStringLiteral("Sp_SpecialPriceDlg"));
    qrySpecialPrice = qryList;
    qrySpecialPrice->setObjectName(QStringLiteral("qrySpecialPrice"));
    qrySpecialPrice->setBeforePost([this](common::DataSet &ds) { return qrySpecialPriceBeforePost(ds); });
    // ItemCode is hidden in the list, so the user can't fill it: a new row has to take it from the
    // dialog. It starts as not stopped.
    qrySpecialPrice->setOnNewRow([this](common::DataSet &ds) {
        ds.setValue(QStringLiteral("ItemCode"), ItemCode);
        ds.setValue(QStringLiteral("isStop"), QStringLiteral("n"));
    });
}

QString TSp_SpecialPriceDlg::captionFor(const QString &itemName) const
{
    return QStringLiteral("项目【%1】-特价设置").arg(itemName);
}

void TSp_SpecialPriceDlg::openList()
{
    // Collects ", Price1, Price2" up to ", Price8". The text goes in right after EndTime, so its
    // leading comma is needed.
    QString prices;
    for (int i = 1; i <= 8; ++i) {
        prices += QStringLiteral(", Price%1").arg(i);
        qrySpecialPrice->addField(QStringLiteral("Price%1").arg(i), common::FieldKind::Money);
    }
    qrySpecialPrice->setQuery(common::PubDM->AdoConn,
                              QStringLiteral("SELECT ItemCode, StartTime, EndTime%1, isStop FROM Sp_SpecialPrice "
                                             "WHERE ItemCode = ? ORDER BY StartTime").arg(prices),
                              {ItemCode});
    // These two columns find the row to update, which is why StartTime has to be unique within an
    // item.
    qrySpecialPrice->setUpdateTable(QStringLiteral("Sp_SpecialPrice"), {QStringLiteral("ItemCode"), QStringLiteral("StartTime")});
    qrySpecialPrice->open();
    qrySpecialPrice->field(QStringLiteral("ItemCode")).setVisible(false);
    // The week starts on Sunday: counting Sunday as 0, day n is in Price(n+1), so Wednesday, 3, is
    // Price4. Price8 stands outside the week, for holidays.
    qrySpecialPrice->setLabels({{"StartTime", "计费时段始"}, {"EndTime", "计费时段止"}, {"Price1", "星期天"}, {"Price2", "星期一"},
                                {"Price3", "星期二"}, {"Price4", "星期三"}, {"Price5", "星期四"}, {"Price6", "星期五"},
                                {"Price7", "星期六"}, {"Price8", "节假日"}, {"isStop", "是否停用"}});
    qrySpecialPrice->field(QStringLiteral("isStop")).setShowAsCheck(true);
}

bool TSp_SpecialPriceDlg::addRow()
{
    qrySpecialPrice->append();
    return true;
}

bool TSp_SpecialPriceDlg::qrySpecialPriceBeforePost(common::DataSet &ds)
{
    // The window is checked first, so a bad one is refused without the duplicate check being run.
    if (!goods::refuseBadTimeWindow(ds))
        return false;
    return refuseDuplicate(ds, QStringLiteral("Sp_SpecialPrice"), QStringLiteral("StartTime"));
}

} // namespace workstation
