/*
 * Lists the card maintenance journal, with a filter for the type of maintenance, and starts
 * maintenance through dialogs. Filters, grid filling and dialog opening come from
 * TCardJournalList. The standard form actions are given card meanings in FormCreate(), and the
 * matching execute overrides pass a mode to one shared dialog, except for replacing a card, which
 * has its own.
 */
#include "UntHY_CardWeiHu.h"

#include "common/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace workstation {

namespace {
// "ALL" must stay first, because RunQuery() treats index 0 as no filter. The codes are also
// spelled out in the CASE there, so a new type has to be added in both places.
const std::pair<const char *, const char *> kKinds[] = {{"ALL", "全部"}, {"01", "冻结"}, {"02", "激活"},
                                                        {"03", "挂失"},  {"04", "换卡"}, {"05", "续期"}};
}

THY_CardWeiHu::THY_CardWeiHu(QWidget *owner) : TCardJournalList(owner, QStringLiteral("日期"), true)
{
    setWindowTitle(QStringLiteral("会卡维护"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
    MainData->setReportName(QStringLiteral("卡维护日志"));
    cbbWHLX = new QComboBox(pnlGongYChaX);
    cbbWHLX->setObjectName(QStringLiteral("cbbWHLX"));
    // The caption is what the user sees; the code is kept as item data and is what RunQuery()
    // binds.
    for (const auto &[value, caption] : kKinds)
        cbbWHLX->addItem(QString::fromUtf8(caption), QString::fromLatin1(value));
    queryForm->addRow(QStringLiteral("维护类型"), cbbWHLX);
}

void THY_CardWeiHu::FormCreate()
{
    TCardJournalList::FormCreate();
    // The captions must agree with the execute methods below: actInset freezes, actEdit activates,
    // actDelete reports a loss, actSave replaces and actShenHe renews.
    actInset->setText(QStringLiteral("冻结"));
    actEdit->setText(QStringLiteral("激活"));
    actDelete->setText(QStringLiteral("挂失"));
    actSave->setText(QStringLiteral("换卡"));
    actShenHe->setText(QStringLiteral("续期"));
    actFanShen->setText(QStringLiteral("积分"));
    HideActions({actFanShen, actCancel});
    for (QAction *a : {actInset, actEdit, actDelete, actSave, actShenHe})
        SetActionVisible(a, true);
}

void THY_CardWeiHu::RunQuery()
{
    db::Params params;
    QStringList where = panelConditions(QStringLiteral("w"), QStringLiteral("m.MemberName"), params);
    const QString kind = cbbWHLX->currentData().toString();
    // Also skips index -1, when nothing is selected. For "挂失", index 3, the value bound is "03".
    if (cbbWHLX->currentIndex() > 0) {
        where << QStringLiteral("w.bill_no = ?");
        params << kind;
    }
    // Codes outside "01" to "05" show as "其它"; a row with "06" is an example. The member table's
    // name is preferred, and the name stored in the journal row stands in when there is none.
    // WHERE is added only if a condition exists, since this query has no fixed one.
    const QString sql = QStringLiteral(
        "SELECT w.vouCode, w.vouDate, w.CardCode, CASE w.bill_no WHEN '01' THEN '冻结' WHEN '02' THEN '激活' "
        "WHEN '03' THEN '挂失' WHEN '04' THEN '换卡' WHEN '05' THEN '续期' ELSE '其它' END AS bill_nm, "
        "COALESCE(m.MemberName, w.MemberName) AS MemberName, t.CardTypeName, u.SU_NM, w.CreateDateTime, w.Memo "
        "FROM HY_CardWeiHu w LEFT JOIN HY_Member m ON m.CardCode = w.CardCode "
        "LEFT JOIN HY_CardType t ON t.CardTypeCode = w.CardTypeCode LEFT JOIN Sys_user u ON u.SU_ID = w.CreateUser%1 "
        "ORDER BY w.vouCode DESC")
                            .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    // The empty last list means that no column is summed.
    showRows(cxgrdMain, MainData, sql, params,
             {{"vouCode", "单号"}, {"vouDate", "日期"}, {"CardCode", "会员卡号"}, {"bill_nm", "维护类型"},
              {"MemberName", "会员姓名"}, {"CardTypeName", "会员卡类型"}, {"SU_NM", "登记用户"},
              {"CreateDateTime", "登记时间"}, {"Memo", "备注"}},
             QStringLiteral("vouCode"), {});
}

void THY_CardWeiHu::OpenMaintenanceDialog(const QString &mode) { openDialog(QStringLiteral("THY_MemWhDlg"), mode); }

// These overrides do not call the base versions, so an action does nothing beyond opening its
// dialog.
void THY_CardWeiHu::actInsetExecute() { OpenMaintenanceDialog(QStringLiteral("DJ")); }
void THY_CardWeiHu::actEditExecute() { OpenMaintenanceDialog(QStringLiteral("JH")); }
void THY_CardWeiHu::actDeleteExecute() { OpenMaintenanceDialog(QStringLiteral("GS")); }
void THY_CardWeiHu::actSaveExecute() { openDialog(QStringLiteral("THY_MemBkDlg")); }
void THY_CardWeiHu::actShenHeExecute() { OpenMaintenanceDialog(QStringLiteral("XQ")); }

} // namespace workstation
