#include "UntSY_KRLC.h"

#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/members/CardReading.h"
#include "workstation/shell/Application.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcLeavePages, "zur.checkin.leavepages")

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
    return insideCondition() + QStringLiteral(" AND COALESCE(o.CardCode, '') <> ''");
}

void TSY_KRLC::FormShow()
{
    TSY_LeavePage::FormShow();
    HideActions({actInset, actDelete, actCancel, actSave, actShenHe, actFanShen, actDesign, actExport, actPrint});
    SetActionVisible(actEdit, true);
    actEdit->setText(QStringLiteral("刷新"));
    m_reader->setUp(GetIniSet(QStringLiteral("200100")).trimmed(), false);
    startPage(600000);
}

void TSY_KRLC::btn1Click()
{
    m_reader->ReadMemberCardCode();
}

void TSY_KRLC::LeaveByCard()
{
    const QString x = edtCardCode->text().trimmed();
    ListRefresh();
    if (MainData->rowCount() == 0) {
        setHint(QStringLiteral("暂无会员离场数据,不用刷卡!"));
        return;
    }
    CanRefresh = QStringLiteral("n");
    if (x.isEmpty()) {
        setHint(QStringLiteral("请刷卡..."));
        entry::PlayEntrySound(QStringLiteral("Faile"));
        finishOperation();
        return;
    }
    const int row = findRow(x, "CardCode", "ChipCode");
    if (row < 0) {
        setHint(QStringLiteral("会员卡号[") + x + QStringLiteral("]未入场或有消费未结账,请查证"));
    } else {
        try {
            const LockerOnLeave locker = localSetting("isChuWuGuiSetKX") == u"2" ? LockerOnLeave::Free : LockerOnLeave::Keep;
            const VisitEnd end = endVisit(MainData->row(row).text(QStringLiteral("vouCode")).trimmed(), locker, false);
            if (end == VisitEnd::Ended) {
                setHint(QStringLiteral("会员卡号[") + x + QStringLiteral("]刷卡离场成功"));
                entry::PlayEntrySound(QStringLiteral("Success"));
                edtCardCode->clear();
                edtCardCode->setFocus();
            } else if (end == VisitEnd::Deposits) {
                setHint(db::checkout::depositsOpenMessage());
                entry::PlayEntrySound(QStringLiteral("Faile"));
            } else {
                setHint(QStringLiteral("会员卡号[") + x + QStringLiteral("]未入场或有消费未结账,请查证"));
            }
        } catch (const db::DbError &e) {
            qCWarning(lcLeavePages).noquote() << "leave by card failed:" << e.technical();
        }
    }
    Delay(1000);
    CanRefresh = QStringLiteral("y");
    finishOperation();
}

} // namespace workstation
