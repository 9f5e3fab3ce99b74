/*
 * Checks members in by card and lists those who are inside. A swipe, from the read button or from
 * Enter in the code box, runs CheckInByCard: it finds the card, gathers an EntryPlan through
 * checks and dialogs that depend on the kind of card, and hands the plan to writeEntry in one go,
 * so that nothing is written while the desk is still being asked. CanRefresh is the shared switch
 * that keeps the timer from reloading the list during a swipe or a cancel, and each path must set
 * it back to "y". Cancelling an entry works on the current row of the same list.
 */
#include "UntSY_KRRC.h"

#include "EntryPrompts.h"
#include "UntSY_KRRCCheck.h"
#include "UntSY_KSKRCCheck.h"

#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/ServerClock.h"
#include "database/desk/EntryChecks.h"
#include "database/desk/EntryWrites.h"
#include "database/desk/WristbandBoard.h"
#include "database/members/CardKinds.h"
#include "workstation/billing/DeskQueryPanel.h"
#include "workstation/billing/CheckoutDataSets.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/billing/MemberHintPanel.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCheckIn, "zur.checkin")

namespace workstation {

namespace {

// Lists open visits made with a card: not checked out, cancelled or left, and with Status "0". The
// left joins keep a visit whose locker, wristband, item or course is not set. The text ends inside
// the WHERE clause, so runList can add further conditions and the sort order directly behind it.
const QString kListSql = QStringLiteral("select a.vouCode, a.vouDate, a.CardCode, b.MemberName, ")
    + db::members::memberKindName(QStringLiteral("a.MemberType")) + QStringLiteral(" as MemberTypeName, "
    "c.CardTypeName, a.RCFree, i.ItemName, a.RCKouCi, h.HourName, k.CourseName, a.RCKouShi, e.ChuWuGuiName, d.ShouPaiName, "
    "f.ChangDiName, a.CreateDateTime, a.CreateUser, a.Memo, a.MemberType, a.ShouPaiCode "
    "from SY_OpenOrder a left join HY_Member b on b.CardCode = a.CardCode "
    "left join HY_CardType c on c.CardTypeCode = a.CardTypeCode "
    "left join Bas_ShouPai d on d.ShouPaiCode = a.ShouPaiCode "
    "left join Bas_ChuWuGui e on e.ChuWuGuiCode = a.ChuWuGuiCode "
    "left join Bas_ChangDi f on f.ChangDiCode = a.ChangDiCode "
    "left join Sp_ItemDetail i on i.ItemCode = a.ItemCode "
    "left join Sys_ClassHour h on h.HourCode = a.HourCode "
    "left join Sys_Course k on k.CourseCode = a.CourseCode "
    "where COALESCE(a.isCheckOut, 'n') = 'n' and COALESCE(a.isCancel, 'n') = 'n' and COALESCE(a.isLC, 'n') = 'n' "
    "and COALESCE(a.CardCode, '') <> '' and a.Status = '0'");

} // namespace

TSY_KRRC::TSY_KRRC(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_KRRC"));
    setWindowTitle(QStringLiteral("刷卡入场"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    const checkin::SwipeBar bar = checkin::addSwipeBar(pnlMain, layout);
    lblHint = bar.lblHint;
    edtCardCode = bar.edtCardCode;
    btnReadCard = bar.btnReadCard;
    DataGridDBTableView2 = new common::DataGrid(pnlMain);
    DataGridDBTableView2->setObjectName(QStringLiteral("DataGridDBTableView2"));
    layout->addWidget(DataGridDBTableView2, 1);
    pnlInfo = new MemberHintPanel(this);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    pnlInfo->imgPhoto->setObjectName(QStringLiteral("imgKeRen"));
    qryMember = new common::DataSet(this);
    qryMember->setObjectName(QStringLiteral("qryMember"));
    qryMember->setReadOnly(true);
    qryMember->setTag(1);
    qryMember->setReportName(QStringLiteral("会员信息"));
    qryCardio = new common::DataSet(this);
    qryCardio->setObjectName(QStringLiteral("qryCardio"));
    qryCardio->setReadOnly(true);
    qryCardio->setTag(1);
    qryCardio->setReportName(QStringLiteral("会员消费明细"));
    queryPanel = new DeskQueryPanel(*this, pnlGongYChaX);
    if (auto *box = qobject_cast<QVBoxLayout *>(pnlGongYChaX->layout()))
        box->insertWidget(0, queryPanel);
    tmrShuXin = new QTimer(this);
    tmrShuXin->setObjectName(QStringLiteral("tmrShuXin"));
    keepOwnEnter(edtCardCode);

    connect(btnReadCard, &QPushButton::clicked, this, &TSY_KRRC::btnReadCardClick);
    connect(tmrShuXin, &QTimer::timeout, this, &TSY_KRRC::tmrShuXinTimer);
    connect(DataGridDBTableView2, &QAbstractItemView::doubleClicked, this, &TSY_KRRC::DataGridDBTableView2DblClick);
}

void TSY_KRRC::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    actEdit->setText(QStringLiteral("刷新"));
    HideActions({actInset, actCancel, actSave, actShenHe, actFanShen, actExport, actPrint, dxbtnPrint});
    queryPanel->addBillFilters(QStringLiteral("入场日期"));
    // The panel takes its natural size but at least 640 by 300: a hint of 500 by 350 becomes 640
    // by 350.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(QSize(640, 300)));
    MainData->setTag(1);
    MainData->setReportName(QStringLiteral("会员入场"));
    (new common::FieldBinder(MainData, this))->bind(DataGridDBTableView2);
    DataGridDBTableView2->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
}

// Prepares what the swipes rely on: the business day, the settings, the fee item with its price,
// and the timer. CanRefresh must be "y" before RefreshList at the end, or the page would open with
// an empty list.
void TSY_KRRC::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    queryPanel->reset();
    for (const char *name : {"dtpBegDate", "dtpEndDate"})
        if (auto *box = qobject_cast<common::DatePicker *>(queryPanel->control(QLatin1String(name))))
            box->setChecked(true);
    CanRefresh = QStringLiteral("y");
    InitBusinessDay();
    checkin::applySwipeSettings(*this, {lblHint, edtCardCode, btnReadCard});
    // These settings are kept in fields and used by later swipes, so a change made meanwhile does
    // not reach them. By contrast, 200180 and isRCSRSP are asked for again at each swipe.
    m_cancelReason = GetIniSet(QStringLiteral("100100"));
    m_medium = GetIniSet(QStringLiteral("200100"));
    m_dayLimit = GetIniSet(QStringLiteral("200130"));
    m_feeMode = GetIniSet(QStringLiteral("200150"));
    m_countMode = GetIniSet(QStringLiteral("200160"));
    m_confirmPeriod = GetIniSet(QStringLiteral("200161"));
    m_activate = GetIniSet(QStringLiteral("200170"));
    FeeItemCode = common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("ItemCode")).trimmed();
    RunReported([this] {
        // When the configured item does not exist, the name and price keep the values they had.
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT ItemName, price FROM Sp_ItemDetail WHERE ItemCode = ?"),
                                                 {FeeItemCode});
        if (q.next()) {
            FeeItemName = db::value::trimmed(q.value(0));
            FeePrice = db::value::money(q.value(1));
        }
    });
    // 600000 milliseconds, so the list reloads every ten minutes.
    tmrShuXin->setInterval(600000);
    tmrShuXin->start();
    RefreshList();
    edtCardCode->setFocus();
}

// ---- the list ----

void TSY_KRRC::runList(const QString &conditions, const db::Params &params)
{
    // Shared by the plain refresh, the filtered query and the reload after an entry. The
    // conditions are pasted behind the WHERE clause, so they must be empty or begin with their own
    // "and", and params must hold their values in the same order. CanRefresh is not tested here;
    // that is left to the callers.
    const db::Database &db = common::PubDM->AdoConn;
    MainData->close();
    MainData->setQuery(db, kListSql + conditions + QStringLiteral(" order by a.CreateDateTime, a.vouCode"),
                       params);
    MainData->open();
    MainData->setLabels({{"vouCode", "单号"},        {"vouDate", "日期"},        {"CardCode", "会员卡号"},
                         {"MemberName", "会员姓名"}, {"MemberTypeName", "会员类型"}, {"CardTypeName", "会员卡类型"},
                         {"RCFree", "入场扣费"},     {"ItemName", "扣费项目"},   {"RCKouCi", "入场扣次"},
                         {"HourName", "课时名称"},   {"CourseName", "课程名称"}, {"RCKouShi", "入场扣时"},
                         {"ChuWuGuiName", "储物柜"}, {"ShouPaiName", "手牌号"},  {"ChangDiName", "场地"},
                         {"CreateDateTime", "登记时间"}, {"CreateUser", "登记用户"}, {"Memo", "备注"}});
    for (const char *hidden : {"MemberType", "ShouPaiCode"})
        MainData->field(QLatin1String(hidden)).setVisible(false);
    // The panel shows the member of an earlier swipe, so a reload hides it. CheckInByCard
    // therefore has to show it after its own call of runList.
    pnlInfo->hide();
}

// Reloads the list without filters, so a result found through the query panel lasts only until the
// next refresh by timer, key or button.
void TSY_KRRC::RefreshList()
{
    if (CanRefresh != u"y")
        return;
    RunReported([this] { runList(QString(), {}); });
}

void TSY_KRRC::tmrShuXinTimer()
{
    RefreshList();
}

void TSY_KRRC::dxBarBtnShuaXinClick()
{
    TBase_WorkFrm::dxBarBtnShuaXinClick();
    RefreshList();
}

void TSY_KRRC::actEditExecute()
{
    TBase_WorkFrm::actEditExecute();
    RefreshList();
    edtCardCode->setFocus();
}

void TSY_KRRC::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunReported([this] {
        db::Params params;
        // Must run before runList, because it fills params along with the text.
        const QString conditions = queryPanel->conditions(common::PubDM->AdoConn, params);
        runList(conditions, params);
    });
}

void TSY_KRRC::DataGridDBTableView2DblClick()
{
    if (!MainData->isActive() || MainData->isEmpty())
        return;
    // The dialog is created by its registered name, and nothing happens when none comes back. The
    // card code is passed as a property, set before the dialog is shown.
    if (std::unique_ptr<QDialog> dlg = createRegisteredDialog(QStringLiteral("THY_MemDetailDlg"), this)) {
        dlg->setProperty("CardCode", MainData->current().text(QStringLiteral("CardCode")));
        common::execModal(*dlg);
    }
}

bool TSY_KRRC::FormKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        edtCardCode->setFocus();
        edtCardCode->selectAll();
        return true;
    case Qt::Key_F5:
        RefreshList();
        edtCardCode->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (edtCardCode->hasFocus()) {
            CheckInByCard(edtCardCode->text());
            return true;
        }
        break;
    default:
        break;
    }
    return TBase_WorkFrm::FormKeyPress(event);
}

void TSY_KRRC::btnReadCardClick()
{
    // The text already in the box is handed to the reader along with the medium. Setting the box
    // afterwards does not start an entry by itself, so CheckInByCard is called with the same code.
    const QString code = checkin::readCardByMedium(*this, m_medium, edtCardCode->text());
    edtCardCode->setText(code);
    CheckInByCard(code);
}

// ---- the check-in ----

void TSY_KRRC::refuse(const QString &text)
{
    // Only the hint and the sound belong here. The box and CanRefresh are put right by
    // finishSwipe, which leaves the hint alone so that the desk can still read the reason.
    lblHint->setText(text);
    entry::PlayEntrySound(QStringLiteral("Faile"));
}

void TSY_KRRC::finishSwipe()
{
    CanRefresh = QStringLiteral("y");
    edtCardCode->clear();
    edtCardCode->setFocus();
}

// Runs in three stages: collect and check everything in the plan, write it, then show the result.
// A refusal or a database error in the first two stages returns at once with a hint. A failure in
// the third is only reported, because the entry is already stored by then.
void TSY_KRRC::CheckInByCard(const QString &code)
{
    // The dialogs below run their own event loops, in which the refresh timer can still fire; "n"
    // makes RefreshList ignore it.
    CanRefresh = QStringLiteral("n");
    InitBusinessDay();
    const QString typed = code.trimmed();
    const db::Database &db = common::PubDM->AdoConn;
    // Runs finishSwipe on every way out, early refusals included. Without it a refused swipe would
    // leave the list held off and the old code in the box.
    const auto end = qScopeGuard([this] { finishSwipe(); });
    if (typed.isEmpty())
        return refuse(QStringLiteral("请刷卡..."));

    db::checkin::EntryPlan plan;
    std::optional<db::checkin::EntryCard> card;
    try {
        const QDate today = common::clock::today();
        // BusinessDate can differ from the calendar date, so both are passed on. If it does not
        // parse as yyyy-MM-dd, today stands in for it.
        const QDate businessDay = QDate::fromString(BusinessDate, QStringLiteral("yyyy-MM-dd"));
        card = db::checkin::findEntryCard(db, typed);
        // The lines below read through card without testing it, so they count on checkEntry to
        // refuse when findEntryCard has found nothing.
        if (const auto refusal = db::checkin::checkEntry(db, card, typed, today, businessDay.isValid() ? businessDay : today,
                                                     GetIniSet(QStringLiteral("200180")), common::PubDM->LoginUserId()))
            return refuse(refusal->message);
        const QString x = card->cardCode;
        // Shows the card's own code, which may differ from what was typed, while the dialogs are
        // open.
        edtCardCode->setText(x);
        plan.cardCode = x;
        const QString &kind = card->memberType;
        if (kind == u"1") {
            // For kind "1", mode "1" charges the preset price without asking: with FeePrice 30 the
            // plan gets a fee of 30 and FeeItemCode, provided that the balance covers it. Mode "2"
            // lets the desk choose item and price in a dialog. With other values the plan gets no
            // fee here.
            if (m_feeMode == u"1") {
                if (!db::checkin::balanceCovers(*card, FeePrice))
                    return refuse(QStringLiteral("会员卡号[") + x + QStringLiteral("]卡中余额[") + card->balance.toPlain()
                                  + QStringLiteral("]不足入场费用[") + FeePrice.toPlain() + QStringLiteral("], 请及时充值!"));
                plan.fee = FeePrice;
                plan.feeItem = FeeItemCode;
            } else if (m_feeMode == u"2") {
                TFrmSY_KRRCCheck check(this);
                check.ensureCreated();
                check.CardCode = x;
                check.ItemCode = FeeItemCode;
                check.ItemName = FeeItemName;
                check.Price = FeePrice;
                common::execModal(check);
                // The dialog's item and price are copied back before Accepted is tested, so the
                // next swipe starts from them even when this one was cancelled.
                FeeItemCode = check.ItemCode;
                FeeItemName = check.ItemName;
                FeePrice = check.Price;
                if (check.Accepted != u"y")
                    return refuse(QStringLiteral("储值卡->会员卡号[") + x + QStringLiteral("]取消入场!"));
                plan.fee = check.Price;
                plan.feeItem = check.ItemCode;
            }
        } else if (kind == u"2") {
            // Fills plan.counts itself; a refusal ends the swipe before anything is written.
            if (const auto refusal = checkin::askCounts(this, *card, m_countMode, plan.counts))
                return refuse(refusal->message);
        } else if (kind == u"4") {
            TFrmSY_KSKRCCheck lesson(this);
            lesson.ensureCreated();
            lesson.CardCode = x;
            common::execModal(lesson);
            if (lesson.Accepted != u"y")
                return refuse(QStringLiteral("课时卡->会员卡号[") + x + QStringLiteral("]取消入场!"));
            // Only a lesson accepted in the dialog reaches the plan; its hours, course and booking
            // are written later together with the entry.
            plan.minutes = lesson.Hours;
            plan.hourCode = lesson.HourCode;
            plan.courseCode = lesson.CourseCode;
            plan.bookingVouCode = lesson.BookingVouCode;
        }
        // A card of kind "3" adds nothing to the plan: it is only checked, against the business
        // day and the two settings.
        if (kind == u"3")
            if (const auto refusal = checkin::checkPeriodCard(this, db, *card, m_dayLimit, m_confirmPeriod,
                                                              businessDay.isValid() ? businessDay : today))
                return refuse(refusal->message);
        // The wristband and the password are asked before the entry's transaction starts.
        const bool wristbands = common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("isRCSRSP")).trimmed() == u"y";
        if (const auto refusal = checkin::askWristbandAndPassword(this, db, *card, wristbands, plan.wristband))
            return refuse(refusal->message);
        plan.activate = m_activate == u"1";
        checkin::stampDesk(plan, *this, today);
    } catch (const db::DbError &e) {
        qCWarning(lcCheckIn).noquote() << "check-in refused by a database failure:" << e.technical();
        return refuse(QStringLiteral("刷卡入场失败,请重新刷卡入场！"));
    }

    QString bill;
    try {
        // The entry can still be refused here although checkEntry passed. That refusal carries a
        // text meant for the desk, while a database error goes to the log and the desk sees only a
        // general hint.
        bill = db::checkin::writeEntry(db, plan);
    } catch (const db::checkin::EntryRefused &r) {
        return refuse(r.message);
    } catch (const db::DbError &e) {
        qCWarning(lcCheckIn).noquote() << "check-in rolled back:" << e.technical();
        return refuse(QStringLiteral("刷卡入场失败,请重新刷卡入场！"));
    }
    // Committed: the sound, the member panel and the slip follow.
    lblHint->setText(QStringLiteral("请刷卡入场!"));
    entry::PlayEntrySound(QStringLiteral("Success"));
    CanRefresh = QStringLiteral("y");
    // The bill is located after the reload, since it is not in the list before that. Errors in
    // this block are reported on their own and must not use the failure hint, which would invite
    // the desk to swipe the same card in again.
    RunReported([&] {
        runList(QString(), {});
        MainData->locate({QStringLiteral("vouCode")}, {bill});
        qryMember->close();
        qryMember->setQuery(db, QStringLiteral("SELECT * FROM HY_MemberView WHERE CardCode = ?"), {plan.cardCode});
        qryMember->open();
        if (pnlInfo->showCard(db, plan.cardCode)) {
            // Centres the panel across the page at a height of 60: a page 1000 wide and a panel
            // 400 wide give x = 300.
            pnlInfo->move((width() - pnlInfo->sizeHint().width()) / 2, 60);
            pnlInfo->adjustSize();
            pnlInfo->raise();
            pnlInfo->show();
        }
    });
    printSlip(bill, card->memberType);
}

void TSY_KRRC::printSlip(const QString &billCode, const QString &kind)
{
    // Each kind of card has its own print switch in the workstation settings. A kind not in the
    // table gives an empty flag, and no slip is printed.
    static const QHash<QString, QString> flags{{QStringLiteral("1"), QStringLiteral("isRCDYXP")},
                                               {QStringLiteral("2"), QStringLiteral("isJCKRCDYXP")},
                                               {QStringLiteral("3"), QStringLiteral("isSDKRCDYXP")},
                                               {QStringLiteral("4"), QStringLiteral("isKSKRCDYXP")}};
    const QString flag = flags.value(kind);
    if (flag.isEmpty() || common::PubDM->qrySys_LocalConfig->current().text(flag).trimmed() != u"y")
        return;
    RunReported([&] {
        // The bill's lines are loaded into qryCardio first, so that they are in place when the
        // ticket is printed.
        frontdesk::openCardConsumption(*qryCardio, billCode);
        PrintPosTicket(QStringLiteral("100100"));
    });
}

// ---- the entry cancel ----

void TSY_KRRC::actDeleteExecute()
{
    // Cancels the entry of the current row in a fixed order: right or approval, the check whether
    // it may be cancelled, the question, the reason, then the write. Giving up at the approval or
    // at the question leaves the data untouched.
    if (!MainData->isActive() || MainData->isEmpty())
        return;
    // Taken once, before any dialog opens. CanRefresh is still "y" while they are open, so the
    // timer may reload the list and move the current row, but the bill stays the one that was
    // chosen.
    const QString vou = MainData->current().text(QStringLiteral("vouCode"));
    QString acting = common::PubDM->LoginUserId();
    if (!HasRight(QStringLiteral("isBillCancel"))) {
        TFrmPub_shEnter approval(this);
        approval.RightCode = QStringLiteral("BillCancel");
        common::execModal(approval);
        if (approval.CheckedUser.isEmpty())
            return edtCardCode->setFocus();
        // The cancel is written under the name of the user who approved it, not of the one logged
        // in.
        acting = approval.CheckedUser;
    }
    const db::Database &db = common::PubDM->AdoConn;
    QString refusal;
    if (!RunReported([&] { refusal = db::wristbandboard::cancelRefusal(db, vou); }))
        return;
    // An empty text means that the entry may be cancelled; otherwise the text is the reason shown
    // to the desk.
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return edtCardCode->setFocus();
    }
    if (!AskConfirm(QStringLiteral("确定要取消单号[") + vou + QStringLiteral("]吗?")))
        return;
    // The reason stays empty when the setting does not ask for one or when the choice is closed
    // without a pick; the cancel goes on in both cases.
    QString reason;
    if (m_cancelReason == u"1"
        && SelectFromSQL(QStringLiteral("SELECT ReasonCode, ReasonName FROM Sp_Reason WHERE ReasonType = '2' ORDER BY OrderID"),
                         {QStringLiteral("原因编码"), QStringLiteral("原因名称")}, {0, 1}))
        reason = db::value::trimmed(SelectResult.value(0));
    CanRefresh = QStringLiteral("n");
    try {
        InitBusinessDay();
        // cancelEntry is given a callback for the log and supplies the memo itself. It can still
        // refuse at this point, for instance when the bill has changed since the question was
        // asked.
        db::checkin::cancelEntry(db, {vou, acting, reason, ShiftCodeToWrite(), common::clock::now()}, [this](const QString &memo) {
            WriteLog(QStringLiteral("取消会员入场"), QStringLiteral("6"), memo);
        });
    } catch (const db::checkin::EntryRefused &r) {
        CanRefresh = QStringLiteral("y");
        ShowInfoBox(r.message);
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcCheckIn).noquote() << "entry cancel rolled back:" << e.technical();
        CanRefresh = QStringLiteral("y");
        ShowInfoBox(QStringLiteral("操作失败!"));
        return;
    }
    // Must precede RefreshList, which returns at once while CanRefresh is "n" and would leave the
    // cancelled entry on the page.
    CanRefresh = QStringLiteral("y");
    RefreshList();
}

} // namespace workstation
