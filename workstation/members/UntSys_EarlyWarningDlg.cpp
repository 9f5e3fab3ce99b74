/*
 * Builds a dialog of six warning lists and refills them each time it is shown. The constructor
 * makes one query and one grid per tab from a small table. FormShow returns to the first tab and
 * calls loadLists, which turns the club settings into limits, sets the queries, opens them and
 * binds each grid once. The five member lists share one SELECT and differ in one column and the
 * WHERE text, while the locker list has its own statement and opens only when its table exists.
 * The double clicks all end in openMember, which hands the row's card to the detail dialog.
 */
#include "UntSys_EarlyWarningDlg.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/TableColumns.h"
#include "workstation/shell/FormRegistry.h"

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace workstation {

namespace {

// The member columns every card tab shows; the tab's own column comes after SexName.
QString memberListSql(const char *tabColumn, const QString &condition)
{
    // Both texts go in with one arg call, so a percent sign inside the condition is not taken for
    // a placeholder. Limits do not belong in the condition text: it carries ? marks, and the
    // caller passes the values in the same order.
    return QStringLiteral("SELECT MemberTypeName, CardTypeName, CardCode, MemberName, SexName, %1, CardJiFen, mobile, FkDate, "
                          "SalePname, LastXFDateTime FROM HY_MemberView WHERE %2 ORDER BY MemberType, CardCode")
        .arg(QLatin1StringView(tabColumn), condition);
}

// Needs an open list, because the fields are looked up by name and exist once the query has run.
void labelMemberColumns(common::DataSet &ds)
{
    ds.setLabels({{"MemberTypeName", "会员类型"}, {"CardTypeName", "卡类型"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
                  {"SexName", "性别"}, {"CardJiFen", "积分"}, {"mobile", "手机号码"}, {"FkDate", "发卡日期"},
                  {"SalePname", "推销员"}, {"LastXFDateTime", "最后抵店时间"}});
    // A list holds just one of these three columns, the one its query passed as tabColumn, so each
    // is looked for with hasField before it is labelled.
    const std::pair<const char *, const char *> tabColumns[] = {
        {"Birthday", "出生日期"}, {"CardEndDate", "有效日期"}, {"CardYuE", "卡余额"}};
    for (const auto &[name, label] : tabColumns)
        if (ds.hasField(QString::fromLatin1(name)))
            ds.field(QString::fromLatin1(name)).setLabel(QString::fromUtf8(label));
    // Points are a count and not an amount, so the money treatment is switched off for this
    // column.
    ds.field(QStringLiteral("CardJiFen")).setMoney(false);
}

} // namespace

TSys_EarlyWarningDlg::TSys_EarlyWarningDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("Sys_EarlyWarningDlg"));
    setWindowTitle(QStringLiteral("预警信息"));
    resize(1000, 600);
    btnOK->hide();
    btnCancel->setText(QStringLiteral("关闭(ESC)"));

    pgcMain = new QTabWidget(pnlMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcMain);

    // The entries hold the addresses of the member pointers, so the loop below can create the
    // objects and store them in the right members. The order here is the tab order; the digits in
    // the grid names do not follow it.
    struct Tab {
        const char *caption, *query, *grid;
        common::DataSet **ds;
        common::DataGrid **view;
        void (TSys_EarlyWarningDlg::*open)();
    };
    const Tab tabs[] = {
        {"生日提醒", "qryBirthday", "DataGridDBTableView5", &qryBirthday, &DataGridDBTableView5,
         &TSys_EarlyWarningDlg::DataGridDBTableView5DblClick},
        {"余额预警", "qryBalance", "DataGridDBTableView3", &qryBalance, &DataGridDBTableView3,
         &TSys_EarlyWarningDlg::DataGridDBTableView3DblClick},
        {"积分预警", "qryPoints", "DataGridDBTableView1", &qryPoints, &DataGridDBTableView1,
         &TSys_EarlyWarningDlg::DataGridDBTableView1DblClick},
        {"有效期预警", "qryValidity", "DataGridDBTableView4", &qryValidity, &DataGridDBTableView4,
         &TSys_EarlyWarningDlg::DataGridDBTableView4DblClick},
        {"流失预警", "qryNotSeen", "DataGridDBTableView2", &qryNotSeen, &DataGridDBTableView2,
         &TSys_EarlyWarningDlg::DataGridDBTableView2DblClick},
        {"储物柜到期", "qryLocker", "DataGridDBTableView7", &qryLocker, &DataGridDBTableView7,
         &TSys_EarlyWarningDlg::DataGridDBTableView7DblClick},
    };
    for (const Tab &t : tabs) {
        *t.ds = new common::DataSet(this);
        (*t.ds)->setObjectName(QLatin1StringView(t.query));
        auto *grid = new common::DataGrid(pgcMain);
        grid->setObjectName(QLatin1StringView(t.grid));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        pgcMain->addTab(grid, QString::fromUtf8(t.caption));
        *t.view = grid;
        m_grids << grid;
        // The slot is a pointer to a virtual method, so an override in a descendant is what runs.
        // It is copied by connect, which lets the local table go out of scope.
        connect(grid, &QAbstractItemView::doubleClicked, this, t.open);
    }
}

db::Money TSys_EarlyWarningDlg::threshold(const QString &value)
{
    return db::Money::parse(value.trimmed()).value_or(db::Money());
}

int TSys_EarlyWarningDlg::thresholdDays(const QString &value)
{
    bool ok = false;
    const int days = value.trimmed().toInt(&ok);
    return ok ? days : 0;
}

void TSys_EarlyWarningDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    pgcMain->setCurrentIndex(0);
    loadLists();
}

void TSys_EarlyWarningDlg::loadLists()
{
    const db::Database &db = common::PubDM->AdoConn;
    const db::Dialect &d = db.dialect();
    const QDate today = common::clock::today();
    // A setting that is empty or unreadable becomes 0, and that still gives a working limit: the
    // balance list then keeps cards at 0 or below, the points list takes cards with 0 points or
    // more, and the validity list shows cards that ended before today.
    const db::Money balance = threshold(GetIniSet(QStringLiteral("200200")));
    const db::Money points = threshold(GetIniSet(QStringLiteral("200210")));
    const int validityDays = thresholdDays(GetIniSet(QStringLiteral("200220")));
    const int unseenDays = thresholdDays(GetIniSet(QStringLiteral("200230")));
    const int lockerDays = thresholdDays(GetIniSet(QStringLiteral("200240")));

    // The birthday tab stays in this month: from today's day to the month's last possible day.
    const QString monthDay = d.monthDay(QStringLiteral("Birthday"));
    // The bounds are month-day texts. On the 17th of May they are 05-17 and 05-31. In February the
    // upper bound 02-31 is no real day, but as a text it still lies after 02-29, so no month
    // length has to be worked out.
    const QString month = today.toString(QStringLiteral("MM"));
    qryBirthday->setQuery(db, memberListSql("Birthday", monthDay + QStringLiteral(" >= ? AND ") + monthDay + QStringLiteral(" <= ?")),
                          db::Params{today.toString(QStringLiteral("MM-dd")), QString(month + QStringLiteral("-31"))});
    qryBalance->setQuery(db, memberListSql("CardYuE", QStringLiteral("CardYuE <= ?")), db::Params{QVariant::fromValue(balance)});
    qryPoints->setQuery(db, memberListSql("CardYuE", QStringLiteral("CardJiFen >= ?")), db::Params{QVariant::fromValue(points)});
    // With a setting of 30, cards whose last day lies before today plus 30 days are listed. There
    // is no lower bound, so cards that have already ended stay in the list too.
    qryValidity->setQuery(db, memberListSql("CardEndDate", d.dateOf(QStringLiteral("CardEndDate")) + QStringLiteral(" < ?")),
                          db::Params{today.addDays(validityDays)});
    // With a setting of 60, members whose last visit was more than 60 days ago are listed. A row
    // without a last visit does not match, since a comparison with NULL is not true in SQL.
    qryNotSeen->setQuery(db, memberListSql("CardYuE", d.dateOf(QStringLiteral("LastXFDateTime")) + QStringLiteral(" < ?")),
                         db::Params{today.addDays(-unseenDays)});
    // The locker rentals come with the front desk's tables; until then the tab stays empty.
    const bool lockers = !db::tableColumns(db, QStringLiteral("SY_ChuWu")).isEmpty();
    // Setting the text does not run it, so this is done even when the table is absent. Unlike the
    // validity list the limit day itself counts, and a rental past its end stays listed for as
    // long as its shUser is empty or NULL.
    qryLocker->setQuery(db,
                        QStringLiteral("SELECT r.vouCode, r.vouDate, r.CardCode, m.MemberName, g.ChuWuGuiName, t.ChuWuGuiTypeName, "
                                       "CASE r.HireType WHEN 'CZ' THEN '长期' WHEN 'LZ' THEN '临时' ELSE r.HireType END AS HireType, "
                                       "r.BegDate, r.EndDate, r.HireMoney, r.HireTotal FROM SY_ChuWu r "
                                       "LEFT JOIN HY_Member m ON m.CardCode = r.CardCode "
                                       "LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = r.ChuWuGuiCode "
                                       "LEFT JOIN Bas_ChuWuGuiType t ON t.ChuWuGuiTypeCode = g.ChuWuGuiTypeCode "
                                       "WHERE COALESCE(r.shUser, '') = '' AND %1 <= ? ORDER BY r.vouCode")
                            .arg(d.dateOf(QStringLiteral("r.EndDate"))),
                        db::Params{today.addDays(lockerDays)});

    const std::pair<common::DataSet *, common::DataGrid *> members[] = {
        {qryBirthday, DataGridDBTableView5}, {qryBalance, DataGridDBTableView3}, {qryPoints, DataGridDBTableView1},
        {qryValidity, DataGridDBTableView4}, {qryNotSeen, DataGridDBTableView2}};
    for (const auto &[ds, grid] : members) {
        ds->open();
        labelMemberColumns(*ds);
        // The dialog can be shown many times, but binding and summaries belong to the first time.
        // Without this test each showing would add another binder and another row count.
        if (!grid->dataSet()) {
            (new common::FieldBinder(ds, this))->bind(grid);
            grid->addSummary(QStringLiteral("CardCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        }
    }
    // The locker query stays closed and its grid unbound in this case, which openMember handles
    // through its isActive test.
    if (!lockers)
        return;
    qryLocker->open();
    qryLocker->setLabels({{"vouCode", "储物单号"}, {"vouDate", "日期"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
                          {"ChuWuGuiName", "储物柜"}, {"ChuWuGuiTypeName", "储物柜类型"}, {"HireType", "租用类型"},
                          {"BegDate", "租用日期始"}, {"EndDate", "租用日期止"}, {"HireMoney", "租金"}, {"HireTotal", "累计租金"}});
    if (!DataGridDBTableView7->dataSet()) {
        (new common::FieldBinder(qryLocker, this))->bind(DataGridDBTableView7);
        DataGridDBTableView7->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        DataGridDBTableView7->addSummary(QStringLiteral("HireMoney"), common::DataGrid::Summary::Sum, QStringLiteral("#0.00"));
        DataGridDBTableView7->addSummary(QStringLiteral("HireTotal"), common::DataGrid::Summary::Sum, QStringLiteral("#0.00"));
    }
}

void TSys_EarlyWarningDlg::openMember(common::DataSet *list)
{
    // The locker list may never have been opened, and its rows can lack a card number. In both
    // cases the double click does nothing.
    if (!list->isActive())
        return;
    const QString card = list->current().text(QStringLiteral("CardCode")).trimmed();
    if (card.isEmpty())
        return;
    std::unique_ptr<QDialog> detail = createRegisteredDialog(QStringLiteral("THY_MemDetailDlg"), this);
    if (!detail)
        return;
    // The card travels as a dynamic property and has to be set before the dialog runs, as
    // execModal does not come back until it is closed.
    detail->setProperty("CardCode", card);
    common::execModal(*detail);
}

void TSys_EarlyWarningDlg::DataGridDBTableView5DblClick() { openMember(qryBirthday); }
void TSys_EarlyWarningDlg::DataGridDBTableView3DblClick() { openMember(qryBalance); }
void TSys_EarlyWarningDlg::DataGridDBTableView1DblClick() { openMember(qryPoints); }
void TSys_EarlyWarningDlg::DataGridDBTableView4DblClick() { openMember(qryValidity); }
void TSys_EarlyWarningDlg::DataGridDBTableView2DblClick() { openMember(qryNotSeen); }
void TSys_EarlyWarningDlg::DataGridDBTableView7DblClick() { openMember(qryLocker); }

} // namespace workstation
