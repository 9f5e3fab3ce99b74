/*
 * Lets the desk end the visits of guests still inside, on two pages built over TSY_LeavePage. Each
 * page narrows the base list with listCondition, and its swipe handler looks up the typed code
 * among the loaded rows only. TSY_KRQC ends a visit for each member card, while TSY_KRWLC can end
 * one visit, end those of the whole list, or mark a guest as gone by wristband or venue. The
 * handlers set CanRefresh to "n" before they write and back to "y" when the work is done.
 */
#include "UntSY_KRWLC.h"

#include "database/Bills.h"

#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/members/CardReading.h"
#include "workstation/shell/Application.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

// Database failures go to this category with their technical text, while the desk sees only a
// short hint.
Q_LOGGING_CATEGORY(lcNotLeft, "zur.checkin.notleft")

namespace workstation {

using db::checkout::LockerOnLeave;
using db::checkout::VisitEnd;


// ---- 全部清场 ----

TSY_KRQC::TSY_KRQC(QWidget *owner)
    : TSY_LeavePage(owner, QStringLiteral("全部清场"), QStringLiteral("会员卡号"), QString(), false)
{
    setObjectName(QStringLiteral("SY_KRQC"));
    btn1 = addReadButton();
    // LeaveByCard takes the code from edtCardCode, so the callback ignores its argument. Setting
    // 200110 is passed as a function and is read whenever the reader asks for it, not once at
    // construction.
    m_reader = new members::CardReadControl(edtCardCode, btn1, [this](const QString &) { LeaveByCard(); },
                                            [this] { return GetIniSet(QStringLiteral("200110")); }, this);
}

// Keeps bills that are not checked out and name a card. Nulls are covered: a null isCheckOut
// counts as "n" and a null CardCode as no card. LeaveByCard finds only what this condition let
// into the list.
QString TSY_KRQC::listCondition() const
{
    return insideCondition()
        + QStringLiteral(" AND COALESCE(o.isCheckOut, 'n') = 'n' AND COALESCE(o.CardCode, '') <> ''");
}

void TSY_KRQC::FormShow()
{
    TSY_LeavePage::FormShow();
    HideActions({actInset, actDelete, actCancel, actSave, actShenHe, actFanShen});
    SetActionVisible(actEdit, true);
    actEdit->setText(QStringLiteral("刷新"));
    m_reader->setUp(GetIniSet(QStringLiteral("200100")).trimmed(), false);
    startFingerprint();
    startPage(3600000);
}

void TSY_KRQC::actOKExecute()
{
    // The filtered list; the panel stays open.
    RunReported([this] { RunQuery(true); });
}

void TSY_KRQC::btn1Click()
{
    m_reader->ReadMemberCardCode();
}

void TSY_KRQC::LeaveByCard()
{
    const QString x = edtCardCode->text().trimmed();
    CanRefresh = QStringLiteral("n");
    if (x.isEmpty()) {
        refuseEmptySwipe(QStringLiteral("请刷卡..."));
        return;
    }
    // The box may hold the card number or the chip number. A negative row means that no loaded
    // bill carries it, and then no visit is ended.
    const int row = findRow(x, "CardCode", "ChipCode");
    if (row >= 0) {
        const QString bill = MainData->row(row).text(QStringLiteral("vouCode")).trimmed();
        // An empty isJZCWGKX is accepted like "n". The lambda borrows bill by reference, so it is
        // good only inside this block.
        swipeLeave(bill, [&] { return endVisit(bill, lockerRule("isJZCWGKX", {QStringLiteral("n"), QString()}), true); },
                   QStringLiteral("会员卡号[") + x + QStringLiteral("]刷卡离场成功"));
    }
    // CanRefresh stays "n" through the delay and is released only afterwards.
    Delay(1000);
    CanRefresh = QStringLiteral("y");
    finishOperation();
}

// ---- 未离清场 ----

TSY_KRWLC::TSY_KRWLC(QWidget *owner)
    : TSY_LeavePage(owner, QStringLiteral("未离清场"), QStringLiteral("手牌号/场地(F2)"), QStringLiteral("只显示未消费或消费已结账的单据！"), true)
{
    setObjectName(QStringLiteral("SY_KRWLC"));
}

// Bills of type "CS" are left out. No test of isCheckOut is added here, so the handlers that need
// a settled bill test it themselves.
QString TSY_KRWLC::listCondition() const
{
    return insideCondition() + QStringLiteral(" AND COALESCE(o.vouType, '') <> 'CS'");
}

void TSY_KRWLC::FormShow()
{
    TSY_LeavePage::FormShow();
    MainData->setReportName(QStringLiteral("未离场客人"));
    HideActions({actInset, actDelete, actCancel, actSave, actDesign, actExport, actPrint});
    for (QAction *a : {actEdit, actShenHe, actFanShen})
        a->setVisible(true);
    // The base actions are reused under other captions: actShenHe clears the list and actFanShen
    // sends out the current guest.
    actEdit->setText(QStringLiteral("刷新"));
    actShenHe->setText(QStringLiteral("清场"));
    actFanShen->setText(QStringLiteral("离场"));
    startPage(600000);
}

LockerOnLeave TSY_KRWLC::sendOutLocker() const
{
    return lockerRule("isJZCWGKX", {QStringLiteral("n"), QString()});
}

// Ends the visit of the current row. A bill that is not checked out asks for confirmation first,
// but endVisit still has the last word and may answer that the bill owes, has open deposits or is
// locked.
void TSY_KRWLC::actFanShenExecute()
{
    TSY_LeavePage::actFanShenExecute();
    if (!MainData->isActive() || !MainData->current().isValid())
        return;
    // The row is taken before the question is asked, so the bill named in the question is the one
    // that is ended.
    const common::Record row = MainData->current();
    const QString bill = row.text(QStringLiteral("vouCode")).trimmed();
    if (row.text(QStringLiteral("isCheckOut")).trimmed() != u"y"
        && !AskConfirm(QStringLiteral("单号[") + bill + QStringLiteral("]还未结账,确定要离场吗?")))
        return;
    CanRefresh = QStringLiteral("n");
    try {
        const VisitEnd end = endVisit(bill, sendOutLocker(), false);
        setHint(end == VisitEnd::Ended      ? QStringLiteral("客人离场成功")
                : end == VisitEnd::Owes      ? db::checkout::owesMessage(bill)
                : end == VisitEnd::Deposits  ? db::checkout::depositsOpenMessage()
                : end == VisitEnd::GroupOwes ? db::checkout::groupOwesMessage()
                : end == VisitEnd::Locked    ? db::bills::lockedMessage()
                                             : QStringLiteral("客人离场失败"));
    } catch (const db::DbError &e) {
        // The exception stops here, so CanRefresh is released and the list reloaded after a
        // database failure too.
        qCWarning(lcNotLeft).noquote() << "send-out failed:" << e.technical();
        setHint(QStringLiteral("客人离场失败"));
    }
    CanRefresh = QStringLiteral("y");
    ListRefresh();
}

void TSY_KRWLC::actShenHeExecute()
{
    TSY_LeavePage::actShenHeExecute();
    if (!MainData->isActive() || MainData->rowCount() == 0)
        return;
    if (!HasRight(QStringLiteral("isItemCancel"))) {
        ShowInfoBox(QStringLiteral("没有此功能的操作权限,请查证"));
        return;
    }
    // Set before the question, unlike in actFanShenExecute, because the whole list is at stake and
    // not one row already copied.
    CanRefresh = QStringLiteral("n");
    if (AskConfirm(QStringLiteral("此操作不可逆,确定要执行清场吗?"))) {
        // The bill codes are copied out first, so the loop below no longer depends on the rows of
        // MainData.
        QStringList bills;
        for (int i = 0; i < MainData->rowCount(); ++i)
            bills << MainData->row(i).text(QStringLiteral("vouCode")).trimmed();
        // Read once, so every bill of this run is treated by the same locker rule.
        const LockerOnLeave locker = sendOutLocker();
        for (const QString &bill : std::as_const(bills)) {
            // Starting from NotInside makes a database failure come out as "离场失败". The loop then
            // goes on, so one failed bill does not hold up the others.
            VisitEnd end = VisitEnd::NotInside;
            try {
                end = endVisit(bill, locker, false);
            } catch (const db::DbError &e) {
                qCWarning(lcNotLeft).noquote() << "clear-all of" << bill << "failed:" << e.technical();
            }
            const QString outcome = end == VisitEnd::Ended       ? QStringLiteral("离场成功")
                                  : end == VisitEnd::Deposits  ? db::checkout::depositsOpenMessage()
                                  : end == VisitEnd::GroupOwes ? db::checkout::groupOwesMessage()
                                  : end == VisitEnd::Locked    ? db::bills::lockedMessage()
                                                               : QStringLiteral("离场失败");
            // owesMessage is given the bill number itself; the other outcomes get it as a prefix
            // here.
            setHint(end == VisitEnd::Owes ? db::checkout::owesMessage(bill) : QStringLiteral("单号[") + bill + QStringLiteral("]") + outcome);
        }
    }
    // Reached after a "no" to the question as well, so the refresh is released either way.
    CanRefresh = QStringLiteral("y");
    ListRefresh();
}

void TSY_KRWLC::LeaveByBandOrVenue()
{
    const QString x = edtCardCode->text().trimmed();
    CanRefresh = QStringLiteral("n");
    if (x.isEmpty()) {
        refuseEmptySwipe(QStringLiteral("请输入手牌号/场地..."));
        return;
    }
    const int row = findRow(x, "ShouPaiCode", "ChangDiCode");
    if (row >= 0) {
        const common::Record bill = MainData->row(row);
        // Only "y" counts as settled, so an empty mark is refused too. The visit is not touched in
        // that case.
        if (bill.text(QStringLiteral("isCheckOut")).trimmed() != u"y") {
            refuseEmptySwipe(QStringLiteral("单号[") + bill.text(QStringLiteral("vouCode")).trimmed() + QStringLiteral("]还未结账,请先结账"));
            return;
        }
        // The guest has gone; the bill stays on the list, with its wristband and venue, until
        // it is sent out or cleared.
        const QString code = bill.text(QStringLiteral("vouCode")).trimmed();
        swipeLeave(code, [&] {
            // The locker follows another setting than sendOutLocker uses, and only "2" is listed
            // for it, not the empty value.
            return db::checkout::markGone(common::PubDM->AdoConn, code, common::PubDM->LoginUserId(),
                                          lockerRule("isChuWuGuiSetKX", {QStringLiteral("2")}), MachineName);
        }, QStringLiteral("[") + x + QStringLiteral("]离场成功"));
    }
    Delay(1000);
    CanRefresh = QStringLiteral("y");
    finishOperation();
}

} // namespace workstation
