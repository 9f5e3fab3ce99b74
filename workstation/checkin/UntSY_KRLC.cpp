/*
 * Ends the visit of a guest who swipes a card. The card reader's callback and Enter in the code
 * box both lead to LeaveByCard, which reloads the list, looks the code up among its rows and ends
 * the visit of the bill found there. Only a listed bill can leave this way, so listCondition also
 * decides whom a swipe can let out.
 */
#include "UntSY_KRLC.h"

#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/members/CardReading.h"
#include "workstation/shell/Application.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace workstation {

using db::checkout::LockerOnLeave;
using db::checkout::VisitEnd;


// ---- 刷卡离场 ----

TSY_KRLC::TSY_KRLC(QWidget *owner)
    : TSY_LeavePage(owner, QStringLiteral("刷卡离场"), QStringLiteral("会员卡号(F2)"), QStringLiteral("只显示未消费或消费已结账的刷卡入场会员！"),
                    false)
{
    setObjectName(QStringLiteral("SY_KRLC"));
    btn1 = addReadButton();
    m_reader = new members::CardReadControl(edtCardCode, btn1, [this](const QString &) { LeaveByCard(); },
                                            [this] { return GetIniSet(QStringLiteral("200110")); }, this);
}

QString TSY_KRLC::listCondition() const
{
    // A null and an empty card code are both left out, so visits opened without a card do not
    // appear here.
    return insideCondition() + QStringLiteral(" AND COALESCE(o.CardCode, '') <> ''");
}

void TSY_KRLC::FormShow()
{
    TSY_LeavePage::FormShow();
    HideActions({actInset, actDelete, actCancel, actSave, actShenHe, actFanShen, actDesign, actExport, actPrint});
    SetActionVisible(actEdit, true);
    actEdit->setText(QStringLiteral("刷新"));
    m_reader->setUp(GetIniSet(QStringLiteral("200100")).trimmed(), false);
    startFingerprint();
    startPage(600000);
}

void TSY_KRLC::btn1Click()
{
    m_reader->ReadMemberCardCode();
}

void TSY_KRLC::LeaveByCard()
{
    const QString x = edtCardCode->text().trimmed();
    // The reload must come before CanRefresh is set to "n", since ListRefresh does nothing while
    // an operation runs.
    ListRefresh();
    if (MainData->rowCount() == 0) {
        setHint(QStringLiteral("暂无会员离场数据,不用刷卡!"));
        return;
    }
    CanRefresh = QStringLiteral("n");
    if (x.isEmpty()) {
        refuseEmptySwipe(QStringLiteral("请刷卡..."));
        return;
    }
    const QString notInside = QStringLiteral("会员卡号[") + x + QStringLiteral("]未入场或有消费未结账,请查证");
    const int row = findRow(x, "CardCode", "ChipCode");
    if (row < 0) {
        setHint(notInside);
    } else {
        const QString bill = MainData->row(row).text(QStringLiteral("vouCode")).trimmed();
        // The locker is freed only when isChuWuGuiSetKX is "2".
        const auto end = swipeLeave(bill, [&] { return endVisit(bill, lockerRule("isChuWuGuiSetKX", {QStringLiteral("2")}), false); },
                                    QStringLiteral("会员卡号[") + x + QStringLiteral("]刷卡离场成功"));
        // Gone meanwhile, or a line saved on the bill since the list was read.
        if (end == VisitEnd::NotInside || end == VisitEnd::Owes)
            setHint(notInside);
    }
    // The hint stands for a second with the refresh still held off. "y" must come before
    // finishOperation, which otherwise leaves the list as it was.
    Delay(1000);
    CanRefresh = QStringLiteral("y");
    finishOperation();
}

} // namespace workstation
