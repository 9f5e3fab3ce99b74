/*
 * Lists the month-end stock rows of one month and starts the month-end run for it. Both buttons
 * read the month from dtpYF; btnQDClick turns it into a query through openMonth, and btnYJClick
 * calls the stored procedure, commits and then goes through btnQDClick to show the outcome. The
 * store and space boxes narrow the list only. Labels and grid binding are set once, on the first
 * show, which therefore needs a query that opened.
 */
#include "UntSp_MonthStock.h"

#include "UntSp_Stock.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/Transaction.h"
#include "database/stock/Stock.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMonthStock, "zur.goods.monthstock")

namespace workstation {

TSp_MonthStockfrm::TSp_MonthStockfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sp_MonthStockfrm"));
    setWindowTitle(QStringLiteral("库存月结"));
    // Creates the filter frame, the month picker and both boxes through the references passed in,
    // so it must run before the two buttons, which take pnlFilter as their parent.
    QHBoxLayout *bar = stockpick::makeMonthFilter(pnlMain, pnlFilter, dtpYF, edtCKMC, edtCWMC);
    btnQD = new QPushButton(QStringLiteral("确定"), pnlFilter);
    btnQD->setObjectName(QStringLiteral("btnQD"));
    btnYJ = new QPushButton(QStringLiteral("月结"), pnlFilter);
    btnYJ->setObjectName(QStringLiteral("btnYJ"));
    bar->addWidget(btnQD);
    bar->addWidget(btnYJ);

    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlFilter);
    layout->addWidget(cxgrdMain, 1);

    connect(btnQD, &QPushButton::clicked, this, &TSp_MonthStockfrm::btnQDClick);
    connect(btnYJ, &QPushButton::clicked, this, &TSp_MonthStockfrm::btnYJClick);
    connect(edtCKMC.button, &QToolButton::clicked, this, &TSp_MonthStockfrm::edtCKMCButtonClick);
    connect(edtCWMC.button, &QToolButton::clicked, this, &TSp_MonthStockfrm::edtCWMCButtonClick);
}

void TSp_MonthStockfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // The rows are produced by the month-end run and not edited here, so the document actions are
    // hidden.
    HideActions({actInset, actEdit, actDelete, actSave, actCancel, actQuery, actShenHe, actFanShen, actDesign, actExport,
                 actPrint});
}

void TSp_MonthStockfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    dtpYF->setDate(common::clock::today());
    MainData->setReportName(QStringLiteral("库存月结"));
    // The list opens empty: no month is "".
    if (!openMonth(QString()))
        return;
    // Labels need the fields of an open query, which is why an empty list is opened first; later
    // queries reuse this data set and do not set them again.
    MainData->setLabels({{"yymm", "月份"}, {"storeName", "仓库名称"}, {"StoreSpaceName", "仓位名称"}, {"ItemName", "项目名称"},
                         {"ItemTypeName", "项目类型"}, {"lNumber", "上期节余数量"}, {"lMoney", "上期节余金额"},
                         {"lprice", "上期节余单价"}, {"iNumber", "本期入库数量"}, {"iMoney", "本期入库金额"},
                         {"iprice", "本期入库单价"}, {"oNumber", "本期出库数量"}, {"oMoney", "本期出库金额"},
                         {"oprice", "上期出库单价"}, {"sNumber", "本期节余数量"}, {"sMoney", "本期节余金额"},
                         {"sprice", "本期节余单价"}});
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    cxgrdMain->addSummary(QStringLiteral("yymm"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->sizeColumnsToContent();
}

bool TSp_MonthStockfrm::openMonth(const QString &yymm)
{
    // The condition text and params grow together, one "?" for each value. With store 01 filled
    // and no space, it becomes "m.yymm = ? AND m.storeCode = ?" with the month and "01" as the
    // values, in that order.
    QString where = QStringLiteral("m.yymm = ?");
    db::Params params{yymm};
    // Adds a condition for a filled box; an empty or blank one sets no limit. The column name
    // comes from the literals below, while the user's text goes in only as a parameter.
    const auto equal = [&](const QLineEdit *box, const char *column) {
        const QString value = box->text().trimmed();
        if (value.isEmpty())
            return;
        where += QStringLiteral(" AND ") + QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << value;
    };
    equal(edtCKMC.code, "m.storeCode");
    equal(edtCWMC.code, "m.StoreSpaceCode");
    try {
        // The test isJRKC = 'y' stands in the join and not in WHERE, so a month row whose item
        // fails it is still listed, with the item name and type empty. Such a row, or one without
        // an OrderID, sorts as 0. A space is matched on store and space code together.
        MainData->setQuery(
            common::PubDM->AdoConn,
            QStringLiteral("SELECT m.yymm, st.storeName, sp.StoreSpaceName, i.ItemName, t.ItemTypeName, m.lNumber, m.lMoney, m.lprice,"
                           " m.iNumber, m.iMoney, m.iprice, m.oNumber, m.oMoney, m.oprice, m.sNumber, m.sMoney, m.sprice,"
                           " m.storeCode, m.StoreSpaceCode, m.ItemCode FROM Sp_MonthStock m"
                           " LEFT JOIN Sp_ItemDetail i ON i.ItemCode = m.ItemCode AND i.isJRKC = 'y'"
                           " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
                           " LEFT JOIN Sp_store st ON st.storeCode = m.storeCode"
                           " LEFT JOIN Sp_storeSpace sp ON sp.storeCode = m.storeCode AND sp.StoreSpaceCode = m.StoreSpaceCode"
                           " WHERE %1 ORDER BY COALESCE(i.OrderID, 0), m.ItemCode, m.storeCode, m.StoreSpaceCode")
                .arg(where),
            params);
        MainData->open();
        // The names stand for these codes in the grid; the codes stay in the query without being
        // shown.
        for (const char *code : {"storeCode", "StoreSpaceCode", "ItemCode"})
            MainData->field(QString::fromLatin1(code)).setVisible(false);
        return true;
    } catch (const db::DbError &e) {
        qCWarning(lcMonthStock).noquote() << "month-end list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return false;
    }
}

void TSp_MonthStockfrm::btnQDClick()
{
    // Only year and month go into the text, so the day in the picker has no effect.
    openMonth(dtpYF->date().toString(QStringLiteral("yyyy-MM")));
}

void TSp_MonthStockfrm::btnYJClick()
{
    // A month never closed shows no rows and can be closed all the same.
    if (!AskConfirm(QStringLiteral("是否审核此信息？")))
        return;
    const QDate month = dtpYF->date();
    QString message;
    try {
        const db::Database &db = common::PubDM->AdoConn;
        db::Transaction tx(db);
        // The run gets the month and the user but neither the store nor the space, so filled
        // filter boxes do not limit what is closed.
        const db::proc::ResultSet result = db::proc::pro_MonthStock(db, month.toString(QStringLiteral("yyMM")),
                                                              common::PubDM->LoginUserId(), QStringLiteral("1"));
        // Committed before the message is shown, so no transaction stays open while the user reads
        // the box.
        tx.commit();
        message = db::value::text(result.first());
    } catch (const db::DbError &e) {
        // A failed run ends here: the list keeps the rows it had.
        qCWarning(lcMonthStock).noquote() << "month-end failed:" << e.technical();
        ShowErrorBox(QStringLiteral("月结失败!"));
        return;
    }
    // The first value of the procedure's result is its message; an empty one shows no box.
    if (!message.isEmpty())
        ShowInfoBox(message);
    btnQDClick();
}

void TSp_MonthStockfrm::edtCKMCButtonClick()
{
    suppliers::runPickList([this] { stockpick::pickStore(*this, edtCKMC); });
}

void TSp_MonthStockfrm::edtCWMCButtonClick()
{
    // The store code is read at the click, so the space picker works with what the store box holds
    // at that moment.
    suppliers::runPickList([this] { stockpick::pickStoreSpace(*this, edtCWMC, edtCKMC.code->text().trimmed()); });
}

} // namespace workstation
