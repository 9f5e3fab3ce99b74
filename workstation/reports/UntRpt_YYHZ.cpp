/*
 * Shows one row per checkout day with the amounts charged and how they were paid, from the
 * procedure pro_YYShouRuHz. A single table of field and caption pairs drives both the columns and
 * the totals, so the two cannot drift apart. The constructor calls core.setup() once both lists
 * are complete.
 */
#include "UntRpt_YYHZ.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_YYHZfrm::TRpt_YYHZfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_YYHZfrm"), owner)
{
    DataGrid = addMainGrid(*this);
    fixedDates(core.kit, QStringLiteral("结账日期"), "edtRptBegDate", "edtRptEndDate");
    core.main.procedure = [this] {
        return db::proc::pro_YYShouRuHz(common::PubDM->AdoConn, pickedDate(core.kit, "edtRptBegDate"),
                                        pickedDate(core.kit, "edtRptEndDate"));
    };
    core.main.columns = {{"CheckDate", "结账日期", true, common::FieldKind::Date}};
    core.main.footers = {{"CheckDate", common::DataGrid::Summary::Count, "行数：###"}};
    // The field names belong to this procedure's result and are not shared between reports:
    // Field90 is the amount due here but the deposits taken in TRpt_SYJBfrm.
    const std::pair<const char *, const char *> amounts[] = {
        {"Field10", "项目金额"}, {"Field20", "赠送金额"}, {"Field30", "项目折扣"}, {"Field40", "服务费"}, {"Field60", "总金额"},
        {"Field70", "总额折扣"}, {"Field80", "零头赠送"}, {"Field90", "应收金额"}, {"Field100", "押金"}, {"Field110", "现金"},
        {"Field120", "银行卡"}, {"Field130", "信用卡"}, {"Field140", "充值卡"}, {"Field150", "挂账"}, {"Field151", "代金券"},
        {"Field152", "支票"}, {"Field153", "签单"}, {"Field154", "次卡抵扣"}, {"Field155", "时段卡抵扣"}, {"Field160", "其他"},
        {"Field170", "结账金额"},
    };
    for (const auto &[field, caption] : amounts) {
        // Field90 stays in the column list but is hidden and gets no total. The QByteArray makes
        // this a comparison of text; comparing the bare pointers would test addresses.
        const bool shown = QByteArray(field) != "Field90";
        core.main.columns << Column{field, caption, shown, common::FieldKind::Money};
        if (shown)
            core.main.footers << Footer{field, common::DataGrid::Summary::Sum, "####.##"};
    }
    core.setup();
}

} // namespace workstation::reports
