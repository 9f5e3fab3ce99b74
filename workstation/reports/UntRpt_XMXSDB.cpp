/*
 * Compares item sales day by day on top of the day-columns base page. The constructor supplies the
 * date range, the choice of measure, the fixed item column and the procedure, then calls
 * core.setup().
 */
#include "UntRpt_XMXSDB.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_XMXSDBfrm::TRpt_XMXSDBfrm(QWidget *owner) : TRpt_DayColumnsBase(QStringLiteral("TRpt_XMXSDBfrm"), owner)
{
    fixedDates(core.kit, QStringLiteral("结账日期"), "edtRptBegDate", "edtRptEndDate");
    core.kit.radioGroup("grpType", QString(), {QStringLiteral("按项目数量"), QStringLiteral("按项目金额"), QStringLiteral("按折后金额")});
    leading = {{"ItemName", "项目", 90, false}};
    dayPrefix = QStringLiteral("ItemMoney");
    sumsFrom = dayPrefix;
    // The checked measure is read at run time and passed as a number in text form, not as its
    // caption. Reordering the radio captions could therefore change which measure a choice asks
    // for.
    procedure = [this](const QDate &from, const QDate &to) {
        return db::proc::pro_XMXSDuiBiFx(common::PubDM->AdoConn, from, to, QString::number(core.kit.checkedItem(QStringLiteral("grpType"))));
    };
    core.setup();
}

} // namespace workstation::reports
