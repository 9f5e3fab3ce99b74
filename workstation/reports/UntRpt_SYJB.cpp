/*
 * Builds a one-day takings page: a main grid filled by the stored procedure pro_SYJB, with three
 * payment grids in a row below it. The constructor lays out the grids, hands the filters,
 * procedure and columns to core, and calls core.setup() last. Each main run is followed by
 * refreshPayments through core.afterRun, which reads the same three filter boxes and queries the
 * payment totals for checkouts, top-ups and deposits. The pick slots only forward to the filter
 * kit.
 */
#include "UntRpt_SYJB.h"

#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "workstation/shell/Application.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace workstation::reports {

namespace {

// Wraps a new grid in a titled group box and adds the box to the row. The grid belongs to the box
// and the box to the parent, so Qt's ownership frees both and the caller must not delete the
// returned grid.
common::DataGrid *paymentBox(QWidget *parent, QHBoxLayout *row, const QString &title, const char *gridName, int stretch)
{
    auto *box = new QGroupBox(title, parent);
    auto *grid = new common::DataGrid(box);
    grid->setObjectName(QLatin1String(gridName));
    (new QVBoxLayout(box))->addWidget(grid);
    row->addWidget(box, stretch);
    return grid;
}

common::DataSet *paymentQuery(QObject *owner, const char *name)
{
    auto *ds = new common::DataSet(owner);
    ds->setObjectName(QLatin1String(name));
    ds->setReadOnly(true);
    return ds;
}

} // namespace

TRpt_SYJBfrm::TRpt_SYJBfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_SYJBfrm"), owner)
{
    auto *layout = new QVBoxLayout(pnlMain);
    DataGrid = new common::DataGrid(pnlMain);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    layout->addWidget(DataGrid, 1);
    auto *row = new QHBoxLayout;
    layout->addLayout(row, 2);
    DetailGrid = paymentBox(pnlMain, row, QStringLiteral("营业结账方式"), "DetailGrid", 1);
    CzCheckGrid = paymentBox(pnlMain, row, QStringLiteral("充值结账方式"), "CzCheckGrid", 2);
    YaJinGrid = paymentBox(pnlMain, row, QStringLiteral("押金收款方式"), "YaJinGrid", 1);
    qryDetail = paymentQuery(this, "qryDetail");
    qryCzCheckDetail = paymentQuery(this, "qryCzCheckDetail");
    qryYaJin = paymentQuery(this, "qryYaJin");
    const QStringList &titles = core.entry->titles;
    // value() gives an empty string when the entry lists fewer titles, so a short list leaves a
    // report unnamed instead of reading out of bounds.
    qryDetail->setReportName(titles.value(1));
    qryCzCheckDetail->setReportName(titles.value(2));
    qryYaJin->setReportName(titles.value(3));

    FilterKit &k = core.kit;
    fixedDates(k, QStringLiteral("日期"), "edtRptBegDate", nullptr);
    k.pickBox(QStringLiteral("班次"), "edtRptBanCiCode", PickList::Shifts).name->setObjectName(QStringLiteral("edtRptBanCiName"));
    k.pickBox(QStringLiteral("用户"), "edtRptUserID", PickList::Users).name->setObjectName(QStringLiteral("edtRptUserName"));
    core.main.grid = DataGrid;
    // The filter boxes are read inside the lambda, so each run takes what they hold at that
    // moment, not what they held when the page was built.
    core.main.procedure = [this] {
        return db::proc::pro_SYJB(common::PubDM->AdoConn, pickedDate(core.kit, "edtRptBegDate"), typedText(core.kit, "edtRptBanCiCode"),
                                  typedText(core.kit, "edtRptUserID"));
    };
    core.main.columns = {{"CheckDate", "日期", true, common::FieldKind::Date}};
    const char *captions[] = {"项目金额", "赠送金额", "项目折扣", "服务费", "总金额", "总额折扣", "抹零金额", "应收金额", "收押金",
                              "已结押金", "未结押金", "储物柜租金", "私教购买", "钱包充值金额", "会费充值金额", "退卡金额", "损益金额"};
    // The columns are built from raw pointers into these byte arrays. Being static, the list keeps
    // them valid after the constructor returns, and the isEmpty test fills it once for all
    // instances. Index 0 gives Field10 and index 16 gives Field170, in step with captions, so a
    // new caption needs both loop limits raised.
    static QList<QByteArray> fields;
    if (fields.isEmpty())
        for (int i = 1; i <= 17; ++i)
            fields << "Field" + QByteArray::number(i * 10);
    for (int i = 0; i < 17; ++i)
        core.main.columns << Column{fields.at(i).constData(), captions[i], true, common::FieldKind::Money};
    fixColumns(DataGrid);
    core.afterRun = [this] { refreshPayments(); };
    core.setup();
}

// Runs after the main query and reads the filters afresh. The picked day is both the start and the
// end of the scope, which limits the totals to that single day.
void TRpt_SYJBfrm::refreshPayments()
{
    using db::proc::takings::PaymentSource;
    const QDate day = pickedDate(core.kit, "edtRptBegDate");
    const db::proc::takings::Scope scope{day, day, typedText(core.kit, "edtRptBanCiCode"), typedText(core.kit, "edtRptUserID")};
    const std::tuple<common::DataSet *, common::DataGrid *, PaymentSource> lists[] = {
        {qryDetail, DetailGrid, PaymentSource::Checkouts},
        {qryCzCheckDetail, CzCheckGrid, PaymentSource::TopUps},
        {qryYaJin, YaJinGrid, PaymentSource::Deposits},
    };
    // One after the other: a query that fails leaves those after it as they were.
    RunReported([&] {
        for (const auto &[ds, grid, source] : lists) {
            const db::proc::takings::Statement st = db::proc::takings::paymentTotals(common::PubDM->AdoConn, source, scope);
            ds->close();
            // Declares the amount as money before the query is set and opened, so its kind does
            // not hang on what the database reports.
            ds->addField(QStringLiteral("CheckoutMoney"), common::FieldKind::Money);
            ds->setQuery(common::PubDM->AdoConn, st.sql, st.params);
            ds->open();
            ds->field(QStringLiteral("CheckoutTypeCode")).setLabel(QStringLiteral("结账方式编码")).setVisible(false);
            ds->field(QStringLiteral("CheckoutTypeName")).setLabel(QStringLiteral("结账方式"));
            ds->field(QStringLiteral("CheckoutMoney")).setLabel(QStringLiteral("结账金额"));
            // The grid is bound on the first run only. Later runs reopen the same data set, so the
            // binding stays and no second binder is created.
            if (!grid->dataSet())
                (new common::FieldBinder(ds, this))->bind(grid);
            grid->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
        }
    });
}

void TRpt_SYJBfrm::edtRptBanCiCodeButtonClick() { core.kit.pick(QStringLiteral("edtRptBanCiCode")); }
void TRpt_SYJBfrm::edtRptUserIDButtonClick() { core.kit.pick(QStringLiteral("edtRptUserID")); }

} // namespace workstation::reports
