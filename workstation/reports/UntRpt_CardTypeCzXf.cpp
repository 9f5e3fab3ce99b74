#include "UntRpt_CardTypeCzXf.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_CardTypeCzXffrm::TRpt_CardTypeCzXffrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_CardTypeCzXffrm"), owner)
{
    DataGrid = addMainGrid(*this);
    cardTypePanel(core.kit);
    core.main.procedure = [this] {
        return db::proc::pro_CardTypeCzXf(common::PubDM->AdoConn, pickedDate(core.kit, "edtRptBegDate"),
                                          pickedDate(core.kit, "edtRptEndDate"), cardCondition(core.kit));
    };
    const auto money = common::FieldKind::Money;
    core.main.columns = {{"OrderID", "排序", true, common::FieldKind::Integer}, {"CardTypeCode", "卡类型编码", false},
                         {"CardTypeName", "卡类型名称"}, {"NewCardNumber", "新办卡数", true, common::FieldKind::Integer}};
    // The money columns of each band, their labels carrying the band for exports and templates;
    // the headers under a band show them without it.
    struct BandColumns {
        const char *title;
        QList<std::pair<const char *, const char *>> columns;
    };
    static const BandColumns bands[] = {
        {"新卡", {{"NewCardSsMoney", "新卡实收金额"}, {"NewCardZsMoney", "新卡赠送金额"}, {"NewCardScMoney", "新卡实充金额"},
                  {"NewCardXfMoney", "新卡消费金额"}, {"NewCardYuE", "新卡现卡余额"}}},
        {"旧卡", {{"OldCardLastYuE", "旧卡上期余额"}, {"OldCardSsMoney", "旧卡实收金额"}, {"OldCardZsMoney", "旧卡赠送金额"},
                  {"OldCardScMoney", "旧卡实充金额"}, {"OldCardXfMoney", "旧卡消费金额"}, {"OldCardYuE", "旧卡现卡余额"}}},
        {"合计", {{"CardSsMoneyTotal", "合计实收金额"}, {"CardZsMoneyTotal", "合计赠送金额"}, {"CardScMoneyTotal", "合计实充金额"},
                  {"CardXfMoneyTotal", "合计消费金额"}, {"CardYueETotal", "合计现卡余额"}}},
    };
    QList<common::DataGrid::Band> gridBands{{QString(), {QStringLiteral("OrderID"), QStringLiteral("CardTypeName")}}};
    // One sum per column from the third on (the hidden code and name excepted), after every run.
    core.main.footers << Footer{"NewCardNumber", common::DataGrid::Summary::Sum, "####.##"};
    for (const BandColumns &b : bands) {
        common::DataGrid::Band band{QString::fromUtf8(b.title), {}};
        for (const auto &[field, caption] : b.columns) {
            core.main.columns << Column{field, caption, true, money};
            core.main.footers << Footer{field, common::DataGrid::Summary::Sum, "####.##"};
            band.fields << QString::fromLatin1(field);
        }
        gridBands << band;
    }
    gridBands[1].fields.prepend(QStringLiteral("NewCardNumber"));
    DataGrid->setBands(gridBands);
    fixColumns(DataGrid);
    core.setup();
}

void TRpt_CardTypeCzXffrm::edtCardTypeButtonClick() { core.kit.pick(QStringLiteral("edtCardType")); }

} // namespace workstation::reports
