/*
 * Opens an entry for a swiped member card and settles it in the same step, then shows the card,
 * the entry bill and its checkouts. QuickCheckoutByCard first gathers the checks and prompts into
 * a plan, hands the plan to runQuickCheckout, and refreshes the screen only after that call has
 * returned. The data sets hang together in a chain: the current entry bill selects the checkouts,
 * and the current checkout selects the lines and payments. The bills entered since the first show
 * are remembered, so MainData lists them all with the newest one current.
 */
#include "UntSY_KSJZ.h"

#include "EntryPrompts.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/InList.h"
#include "database/desk/EntryChecks.h"
#include "database/desk/QuickCheckout.h"
#include "database/members/CardKinds.h"
#include "workstation/billing/CheckoutDataSets.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/CounterSale.h"
#include "workstation/shell/UntPub_RptAddDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

// Takes the technical text of database failures during a swipe; the desk gets a general hint
// instead.
Q_LOGGING_CATEGORY(lcQuickCheckout, "zur.quickcheckout")

namespace workstation {

namespace {

using db::Money;


// A number that matches no checkout: the line and payment grids of "no checkout" are empty.
const QString kNoCheckout = QStringLiteral("XXXXXXXXXXXXXXXXXX");

// The group "入场信息": caption, data set ('m' the card, 'b' the entry bill), field.
struct Shown {
    // The caption is also the key of the value label in m_values, so two entries must not share
    // one. The field name serves twice as well, for reading the data set and for naming the label.
    const char *caption;
    char source;
    const char *field;
    bool counts = false; // shown for a count card only
};
// The order is part of the layout: the constructor starts a new grid row wherever the source or
// the counts flag changes, so entries of one group must stay together.
const Shown kShown[] = {
    {"会员姓名", 'm', "MemberName"},     {"卡类型", 'm', "CardTypeName"},      {"会员卡号", 'm', "CardCode"},
    {"卡状态", 'm', "CardStatusName"},   {"卡余额", 'm', "CardYuE"},           {"卡积分", 'm', "CardJiFen"},
    {"累计充值", 'm', "CZMoneyTotal"},   {"累计消费", 'm', "XFMoneyTotal"},    {"累计积分", 'm', "JiFenTotal"},
    {"发卡日期", 'm', "FkDate"},         {"启用日期", 'm', "CardStartDate"},   {"有效日期", 'm', "CardEndDate"},
    {"最后消费时间", 'm', "LastXFDateTime"}, {"销售员", 'm', "SalePname"},     {"允许透支 额度", 'm', "Overdraft"},
    {"备注一", 'm', "Memo1"},            {"备注二", 'm', "Memo2"},
    {"卡余次", 'm', "CardTime", true},   {"充值次数", 'm', "CZTimeTotal", true}, {"消费次数", 'm', "XFTimeTotal", true},
    {"本期会费", 'm', "CardShipFree", true}, {"累计会费", 'm', "ShipFreeTotal", true},
    {"手牌号", 'b', "ShouPaiName"},      {"场地号", 'b', "ChangDiName"},       {"扣费项目", 'b', "ItemName"},
    {"入场扣费", 'b', "RCFree"},         {"储物柜", 'b', "ChuWuGuiName"},      {"开单单号", 'b', "vouCode"},
    {"开单日期", 'b', "vouDate"},        {"入场扣次", 'b', "RCKouCi"},
};

// Money is recognised by its exact type and written with toPlain; other values go through the
// general text conversion and are trimmed.
QString plain(const QVariant &v)
{
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toPlain();
    return db::value::text(v).trimmed();
}

} // namespace

// Builds the page once: swipe bar, entry details with the photo, the three grids and the buttons.
// The data sets are only created and bound here; they get their queries when the page is first
// shown and at each swipe.
TSY_KSJZ::TSY_KSJZ(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_KSJZ"));
    setWindowTitle(QStringLiteral("快速结账"));
    resize(900, 680);
    // The dialog's own buttons are not used; the page is closed with btnClose, and a swipe does
    // the work of OK.
    btnOK->hide();
    btnCancel->hide();
    auto *layout = new QVBoxLayout(pnlMain);
    const checkin::SwipeBar bar = checkin::addSwipeBar(pnlMain, layout);
    lblHint = bar.lblHint;
    edtCardCode = bar.edtCardCode;
    btnReadCard = bar.btnReadCard;

    auto *middle = new QHBoxLayout;
    grpEntry = new QGroupBox(QStringLiteral("入场信息"), pnlMain);
    grpEntry->setObjectName(QStringLiteral("grpEntry"));
    auto *grid = new QGridLayout(grpEntry);
    // Three pairs a row; the card, its counts and the entry bill each start a row.
    int i = 0;
    const Shown *previous = nullptr;
    for (const Shown &s : kShown) {
        // Rounds i up to the next multiple of three. The 17 card entries end with i = 17, so (17 +
        // 2) / 3 * 3 = 18 starts the counts in row 6; the five counts end at 23, which becomes 24,
        // so the entry bill starts in row 8.
        if (previous && (previous->counts != s.counts || previous->source != s.source))
            i = (i + 2) / 3 * 3;
        previous = &s;
        auto *caption = new QLabel(QString::fromUtf8(s.caption) + u'：', grpEntry);
        auto *value = new QLabel(grpEntry);
        value->setObjectName(QStringLiteral("lbl") + QLatin1String(s.field));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Each entry takes two grid columns, one for the caption and one for the value: i = 4
        // lands in row 1, columns 2 and 3.
        grid->addWidget(caption, i / 3, (i % 3) * 2);
        grid->addWidget(value, i / 3, (i % 3) * 2 + 1);
        m_values.insert(QString::fromUtf8(s.caption), value);
        // Caption and value are kept together, so showEntryInfo can hide both for cards that have
        // no counts.
        if (s.counts)
            m_countCells << caption << value;
        ++i;
    }
    middle->addWidget(grpEntry, 1);
    imgKeRen = new QLabel(pnlMain);
    imgKeRen->setObjectName(QStringLiteral("imgKeRen"));
    imgKeRen->setFixedSize(120, 150);
    imgKeRen->setFrameShape(QFrame::Box);
    middle->addWidget(imgKeRen, 0, Qt::AlignTop);
    layout->addLayout(middle);

    grdCheckOrder = new common::DataGrid(pnlMain);
    grdCheckOrder->setObjectName(QStringLiteral("grdCheckOrder"));
    grdOrderDetail = new common::DataGrid(pnlMain);
    grdOrderDetail->setObjectName(QStringLiteral("grdOrderDetail"));
    grdCheckOrderDetail = new common::DataGrid(pnlMain);
    grdCheckOrderDetail->setObjectName(QStringLiteral("grdCheckOrderDetail"));
    auto *lower = new QSplitter(Qt::Horizontal, pnlMain);
    lower->addWidget(grdOrderDetail);
    lower->addWidget(grdCheckOrderDetail);
    // Extra width goes to the lines and the payments in the proportion three to one.
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 1);
    // Room for a few checkouts and lines under the entry's details.
    grdCheckOrder->setMinimumHeight(110);
    lower->setMinimumHeight(150);
    layout->addWidget(grdCheckOrder, 1);
    layout->addWidget(lower, 2);

    auto *buttons = new QHBoxLayout;
    btnCSXS = new QPushButton(QStringLiteral("超市销售(F3)"), pnlMain);
    btnCSXS->setObjectName(QStringLiteral("btnCSXS"));
    btnZDSJ = new QPushButton(QStringLiteral("账单设计"), pnlMain);
    btnZDSJ->setObjectName(QStringLiteral("btnZDSJ"));
    btnClose = new QPushButton(QStringLiteral("关闭(ESC)"), pnlMain);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnCSXS);
    buttons->addWidget(btnZDSJ);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    // In a dialog, Qt makes push buttons auto-default, and Enter could then press one of them.
    // Enter in the card box has to start a checkout instead.
    for (QPushButton *b : {btnReadCard, btnCSXS, btnZDSJ, btnClose})
        b->setAutoDefault(false);
    layout->addLayout(buttons);

    // Each data set is read-only and owned by the dialog, which therefore frees it.
    const auto dataSet = [this](const char *name, const char *report) {
        auto *ds = new common::DataSet(this);
        ds->setObjectName(QLatin1String(name));
        ds->setReadOnly(true);
        ds->setReportName(QString::fromUtf8(report));
        return ds;
    };
    qryMember = dataSet("qryMember", "会员信息");
    MainData = dataSet("MainData", "开单信息");
    qryCheckOrder = dataSet("qryCheckOrder", "结账明细");
    qryOrderDetail = dataSet("qryOrderDetail", "下单明细");
    qryCheckOrderDetail = dataSet("qryCheckOrderDetail", "结账方式");
    qryCardio = dataSet("qryCardio", "会员消费明细");
    (new common::FieldBinder(qryCheckOrder, this))->bind(grdCheckOrder);
    (new common::FieldBinder(qryOrderDetail, this))->bind(grdOrderDetail);
    (new common::FieldBinder(qryCheckOrderDetail, this))->bind(grdCheckOrderDetail);
    grdCheckOrder->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    grdOrderDetail->addSummary(QStringLiteral("MoneyTotal"), common::DataGrid::Summary::Sum, QStringLiteral("###,##0.00"));
    grdCheckOrderDetail->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("###,##0.00"));
    keepOwnEnter(edtCardCode);

    connect(btnReadCard, &QPushButton::clicked, this, &TSY_KSJZ::btnReadCardClick);
    connect(btnCSXS, &QPushButton::clicked, this, &TSY_KSJZ::btnCSXSClick);
    connect(btnZDSJ, &QPushButton::clicked, this, &TSY_KSJZ::btnZDSJClick);
    connect(btnClose, &QPushButton::clicked, this, &TSY_KSJZ::btnCloseClick);
    // Keeps the photo in step with the current member row.
    connect(qryMember, &common::DataSet::currentRowChanged, this, &TSY_KSJZ::qryMemberAfterScroll);
    // Selecting another checkout in the grid reloads its lines and payments. ShowEntryCheckouts
    // breaks exactly this connection for a moment, so both places must name the same signal and
    // slot.
    connect(qryCheckOrder, &common::DataSet::currentRowChanged, this, &TSY_KSJZ::qryCheckOrderAfterScroll);
}

// Reads the settings that the swipes use later and opens the data sets without a bill, so the
// grids are set up before the first card. A setting kept in a member here is not read again by
// later swipes.
void TSY_KSJZ::FormFirstShow()
{
    TBaseDialog_frm::FormFirstShow();
    InitBusinessDay();
    checkin::applySwipeSettings(*this, {lblHint, edtCardCode, btnReadCard});
    m_dayLimit = GetIniSet(QStringLiteral("200130"));
    m_countMode = GetIniSet(QStringLiteral("200160"));
    m_confirmPeriod = GetIniSet(QStringLiteral("200161"));
    m_activate = GetIniSet(QStringLiteral("200170"));
    m_medium = GetIniSet(QStringLiteral("200100"));
    m_entryBills.clear();
    RunReported([this] {
        // An empty code adds nothing to the list of bills, but the query still runs and gives
        // MainData its fields.
        addEntryRow(QString());
        ShowEntryCheckouts();
    });
    showEntryInfo();
    edtCardCode->setFocus();
}

// Gives the text as the desk sees it: an unknown caption or a hidden count gives an empty string.
// isVisibleTo asks only about the label within the group box, so the answer does not depend on
// whether the dialog itself is on screen.
QString TSY_KSJZ::shownValue(const QString &caption) const
{
    const QLabel *box = m_values.value(caption);
    return box && box->isVisibleTo(grpEntry) ? box->text() : QString();
}

// The base class gets the key first, and a key it has used is not handled again. Enter counts as a
// swipe only while the card box has the focus; elsewhere it is reported as not handled.
bool TSY_KSJZ::FormKeyDown(QKeyEvent *event)
{
    if (TBaseDialog_frm::FormKeyDown(event))
        return true;
    switch (event->key()) {
    case Qt::Key_F2:
        edtCardCode->setFocus();
        edtCardCode->selectAll();
        return true;
    case Qt::Key_F3:
        btnCSXSClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (edtCardCode->hasFocus()) {
            QuickCheckoutByCard();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void TSY_KSJZ::btnCloseClick()
{
    reject();
}

void TSY_KSJZ::btnReadCardClick()
{
    // The code read goes into the card box first, because QuickCheckoutByCard takes its input from
    // there. A read card and a typed one follow the same path from here on.
    edtCardCode->setText(checkin::readCardByMedium(*this, m_medium, edtCardCode->text()));
    QuickCheckoutByCard();
}

void TSY_KSJZ::btnCSXSClick()
{
    runCounterSale(this);
}

void TSY_KSJZ::btnZDSJClick()
{
    TPub_RptAddDlg dialog(this);
    dialog.OwnerForm = this;
    dialog.MenuName = QStringLiteral("快速结账小票");
    common::execModal(dialog);
}

// ---- the data sets ----

void TSY_KSJZ::openMember(const QString &cardCode)
{
    qryMember->close();
    // Takes the member's card code, not a chip number; callers pass the code of the card already
    // found.
    qryMember->setQuery(common::PubDM->AdoConn, QStringLiteral("SELECT * FROM HY_MemberView WHERE CardCode = ?"), {cardCode});
    qryMember->open();
    // Called directly, so the photo matches the new row without relying on a signal from the
    // reopened data set.
    qryMemberAfterScroll();
}

// Shows the photo of the current member, or clears it when there is no row, so the picture of the
// previous member does not stay beside an empty card.
void TSY_KSJZ::qryMemberAfterScroll()
{
    const QString card = qryMember->isActive() && !qryMember->isEmpty() ? qryMember->current().text(QStringLiteral("CardCode")).trimmed()
                                                                          : QString();
    if (card.isEmpty())
        imgKeRen->clear();
    else
        entry::ShowMemberPhoto(imgKeRen, card);
}

void TSY_KSJZ::addEntryRow(const QString &bill)
{
    // The list only grows while the page is open; FormFirstShow is the place that empties it.
    if (!bill.isEmpty())
        m_entryBills << bill;
    const db::Database &db = common::PubDM->AdoConn;
    // An IN list must not be empty in SQL, so a number that matches nothing stands in until the
    // first bill is added.
    const db::InList bills = db::inList(m_entryBills.isEmpty() ? QStringList{kNoCheckout} : m_entryBills);
    MainData->close();
    MainData->setQuery(
        db,
        QStringLiteral("SELECT a.vouCode, a.vouDate, a.CardCode, a.MemberName, %1 AS MemberTypeName, c.CardTypeName, a.ShouPaiCode, "
                       "d.ShouPaiName, a.ChuWuGuiCode, e.ChuWuGuiName, a.ChangDiCode, f.ChangDiName, a.ItemCode, i.ItemName, a.RCFree, "
                       "a.RCKouCi, a.MemberType, a.isCheckOut, a.isLC, a.ckvouCode, a.CreateDateTime "
                       "FROM SY_OpenOrder a LEFT JOIN HY_CardType c ON c.CardTypeCode = a.CardTypeCode "
                       "LEFT JOIN Bas_ShouPai d ON d.ShouPaiCode = a.ShouPaiCode LEFT JOIN Bas_ChuWuGui e ON e.ChuWuGuiCode = a.ChuWuGuiCode "
                       "LEFT JOIN Bas_ChangDi f ON f.ChangDiCode = a.ChangDiCode LEFT JOIN Sp_ItemDetail i ON i.ItemCode = a.ItemCode "
                       "WHERE a.vouCode IN (%2) ORDER BY a.CreateDateTime, a.vouCode")
            .arg(db::members::memberKindName(QStringLiteral("a.MemberType")), bills.marks),
        bills.params);
    // The field is declared as money before the open, which is what lets plain() meet a Money
    // value for the entry fee.
    MainData->addField(QStringLiteral("RCFree"), common::FieldKind::Money);
    MainData->open();
    // The rows are sorted by creation time, so the last one is the newest entry.
    // ShowEntryCheckouts and showEntryInfo both work from the current row.
    if (!MainData->isEmpty())
        MainData->setCurrentRow(MainData->rowCount() - 1);
}

// Lists the finished checkouts of the current entry bill, highest number first. Without a bill the
// query runs with the number that matches nothing, which empties the grid but keeps its columns.
void TSY_KSJZ::ShowEntryCheckouts()
{
    const QString bill = MainData->isActive() && !MainData->isEmpty() ? MainData->current().text(QStringLiteral("vouCode")).trimmed()
                                                                       : QString();
    {
        // Only the move handler is detached while the list reopens: the grid still hears of the
        // new rows and recounts its footer.
        disconnect(qryCheckOrder, &common::DataSet::currentRowChanged, this, &TSY_KSJZ::qryCheckOrderAfterScroll);
        // The guard restores the connection when the block is left by an exception too; otherwise
        // one failed query would cut the lower grids off from the checkout grid for good.
        const auto reattach = qScopeGuard(
            [this] { connect(qryCheckOrder, &common::DataSet::currentRowChanged, this, &TSY_KSJZ::qryCheckOrderAfterScroll); });
        qryCheckOrder->close();
        qryCheckOrder->setQuery(
            common::PubDM->AdoConn,
            QStringLiteral("SELECT h.vouCode, h.ItemMoney, h.ItemDiscountMoney, h.TotalMoney, h.DiscountTotal, h.RealMoney, h.SSMoney, "
                           "h.ZLMoney, h.opvouCode, o.MergevouCode, o.ShouPaiCode, o.CheckTimes, %1 AS MemberTypeName, o.MemberName, "
                           "t.CardTypeName, g.ChuWuGuiName, c.ChangDiName, u.SU_NM AS CheckOutUserName, h.CheckOutDateTime, h.Memo "
                           "FROM SY_CheckOrder h JOIN SY_OpenOrder o ON o.vouCode = h.opvouCode "
                           "LEFT JOIN HY_CardType t ON t.CardTypeCode = o.CardTypeCode LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = o.ChuWuGuiCode "
                           "LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = o.ChangDiCode LEFT JOIN Sys_user u ON u.SU_ID = h.CheckOutUser "
                           "WHERE h.opvouCode = ? AND COALESCE(h.isCheckOut, 'n') = 'y' ORDER BY h.vouCode DESC")
                .arg(db::members::memberKindName(QStringLiteral("o.MemberType"))),
            {bill.isEmpty() ? kNoCheckout : bill});
        for (const char *money : {"ItemMoney", "ItemDiscountMoney", "TotalMoney", "DiscountTotal", "RealMoney", "SSMoney", "ZLMoney"})
            qryCheckOrder->addField(QLatin1String(money), common::FieldKind::Money);
        qryCheckOrder->open();
        // Labels and hidden columns are set after the open, since the fields come with the query.
        qryCheckOrder->setLabels({{"vouCode", "结账单号"}, {"ItemMoney", "项目金额"}, {"ItemDiscountMoney", "项目折扣"},
                                  {"TotalMoney", "总金额"}, {"DiscountTotal", "优惠金额"}, {"RealMoney", "应收金额"},
                                  {"SSMoney", "实收金额"}, {"ZLMoney", "找零金额"}});
        // These columns leave the grid but stay in the data set, where their values can still be
        // read.
        for (const char *hidden : {"opvouCode", "MergevouCode", "ShouPaiCode", "CheckTimes", "MemberTypeName", "MemberName", "CardTypeName",
                                   "ChuWuGuiName", "ChangDiName", "CheckOutUserName", "CheckOutDateTime", "Memo"})
            qryCheckOrder->field(QLatin1String(hidden)).setVisible(false);
    }
    // The handler was detached during the reload, so it is called once here to bring the lines and
    // payments to the new current row.
    qryCheckOrderAfterScroll();
}

// Follows the current checkout. With no row it still opens both lower data sets, with the number
// that matches nothing, so they do not go on showing an earlier checkout.
void TSY_KSJZ::qryCheckOrderAfterScroll()
{
    const QString number = qryCheckOrder->isActive() && !qryCheckOrder->isEmpty()
                               ? qryCheckOrder->current().text(QStringLiteral("vouCode")).trimmed()
                               : kNoCheckout;
    RunReported([&] {
        frontdesk::openCheckoutLines(*qryOrderDetail, number);
        for (const char *hidden : {"vouCode", "DiKouNumber", "ChangDiName", "CreateDateTime", "Memo"})
            qryOrderDetail->field(QLatin1String(hidden)).setVisible(false);
        frontdesk::openCheckoutPayments(*qryCheckOrderDetail, number);
    });
}

// Fills the entry group from the current card and the current bill. Each label is written at every
// call, and a missing card or bill leaves an empty text, so nothing of the previous swipe remains.
void TSY_KSJZ::showEntryInfo()
{
    const bool card = qryMember->isActive() && !qryMember->isEmpty();
    const bool bill = MainData->isActive() && !MainData->isEmpty();
    for (const Shown &s : kShown) {
        QString text;
        if (s.source == 'm' && card)
            text = plain(qryMember->current().value(QLatin1String(s.field)));
        else if (s.source == 'b' && bill)
            text = plain(MainData->current().value(QLatin1String(s.field)));
        // The lookup cannot fail, because the constructor made a label for every entry of the same
        // table.
        m_values.value(QString::fromUtf8(s.caption))->setText(text);
    }
    // Only member type "2" shows the count cells; without a card they are hidden as well.
    const bool counts = card && qryMember->current().text(QStringLiteral("MemberType")).trimmed() == u"2";
    for (QWidget *w : std::as_const(m_countCells))
        w->setVisible(counts);
}

// ---- the swipe ----

void TSY_KSJZ::refuse(const QString &hint)
{
    lblHint->setText(hint);
    entry::PlayEntrySound(QStringLiteral("Faile"));
}

void TSY_KSJZ::refuseInBox(const QString &text)
{
    ShowInfoBox(text);
    entry::PlayEntrySound(QStringLiteral("Faile"));
}

// Loads the card's journal rows for this checkout before the first ticket. With zero copies the
// rows are still loaded, but nothing is printed.
void TSY_KSJZ::printReceipt(const QString &number, int copies)
{
    RunReported([&] {
        frontdesk::openCardConsumption(*qryCardio, number);
        for (int i = 0; i < copies; ++i)
            PrintPosTicket(QStringLiteral("900160"));
    });
}

// Runs one swipe from the card box to the receipt. The steps up to the plan only check and ask,
// and any of them may end the swipe; runQuickCheckout is then the single call that carries out the
// entry and its checkout. What follows reports the result and has no more say in it.
void TSY_KSJZ::QuickCheckoutByCard()
{
    // Runs on every way out, so the box is empty and focused for the next card after a refusal as
    // well as after a success.
    const auto end = qScopeGuard([this] {
        edtCardCode->clear();
        edtCardCode->setFocus();
        edtCardCode->selectAll();
    });
    // Determined before the input is looked at, but an empty box is reported first: it is the
    // simpler thing for the desk to put right.
    const bool businessDay = InitBusinessDay();
    const QString typed = edtCardCode->text().trimmed();
    if (typed.isEmpty())
        return refuse(QStringLiteral("请刷卡..."));
    if (!businessDay)
        return refuse(QStringLiteral("刷卡入场失败,请重新刷卡入场！"));
    const db::Database &db = common::PubDM->AdoConn;
    const QString failed = QStringLiteral("刷卡入场失败,请重新刷卡入场！");

    // Both live outside the try block, because the plan is carried out and the card is used for
    // the messages after the checks have ended.
    db::checkin::EntryPlan plan;
    std::optional<db::checkin::EntryCard> card;
    try {
        RunReported([this] { ShowEntryCheckouts(); });
        const QDate today = common::clock::today();
        const QDate day = QDate::fromString(BusinessDate, QStringLiteral("yyyy-MM-dd"));
        // Falls back to today when BusinessDate does not hold a date in the expected form.
        const QDate business = day.isValid() ? day : today;
        card = db::checkin::findEntryCard(db, typed);
        if (card) {
            // The card found is shown at once, also when a later check refuses it.
            openMember(card->cardCode);
            showEntryInfo();
        }
        // The card is passed on even when none was found, and checkCard has to refuse that case:
        // the lines below use the card without testing it again.
        if (const auto refusal = db::checkin::checkCard(db, card, typed, today)) {
            // A refusal at the Inside step appears in the hint only; the others also need a
            // message box.
            if (refusal->step == db::checkin::EntryRefusal::Step::Inside)
                return refuse(refusal->message);
            return refuseInBox(refusal->message);
        }
        const QString x = card->cardCode;
        // A swiped chip number is replaced by the card number here, and the comparison after the
        // prompts relies on that text.
        edtCardCode->setText(x);
        // What a quick checkout cannot settle is refused before anything is written.
        if (card->memberType == u"4")
            return refuseInBox(QStringLiteral("课时卡不能快速结账,请刷卡入场!"));
        // Only a timed item stops the swipe here. A bound code for which no item is found passes
        // this test.
        if (card->binding && !card->bindItemCode.isEmpty())
            if (const auto item = db::checkin::findQuickItem(db, card->bindItemCode); item && item->timed)
                return refuseInBox(QStringLiteral("计时项目不能快速结账!"));
        // Setting 200180 is read at the moment of the swipe, unlike the settings kept since the
        // first show.
        if (const auto refusal = db::checkin::checkLeave(db, *card, today, business, GetIniSet(QStringLiteral("200180")),
                                                     common::PubDM->LoginUserId()))
            return refuseInBox(refusal->message);
        // A prompt says in its refusal whether the text belongs in a box or in the hint; this
        // passes it to the matching method.
        const auto shown = [this](const checkin::PromptRefusal &r) {
            if (r.boxed)
                refuseInBox(r.message);
            else
                refuse(r.message);
        };
        // Only count cards are asked, so plan.counts keeps its initial value for the other kinds.
        if (card->memberType == u"2")
            if (const auto refusal = checkin::askCounts(this, *card, m_countMode, plan.counts))
                return shown(*refusal);
        if (card->memberType == u"3")
            if (const auto refusal = checkin::checkPeriodCard(this, db, *card, m_dayLimit, m_confirmPeriod, business))
                return shown(*refusal);
        // Comes from the workstation's local configuration and tells the prompt whether this desk
        // hands out wristbands; the one chosen is returned in the plan.
        const bool wristbands = common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("isRCSRSP")).trimmed() == u"y";
        if (const auto refusal = checkin::askWristbandAndPassword(this, db, *card, wristbands, plan.wristband))
            return shown(*refusal);
        // The card box must still name the card the member swiped.
        if (edtCardCode->text().trimmed() != x && edtCardCode->text().trimmed() != card->chipCode) {
            ShowWarningBox(QStringLiteral("会员卡号[") + x + QStringLiteral("]已更改,请查证!"));
            entry::PlayEntrySound(QStringLiteral("Faile"));
            return;
        }
        plan.cardCode = x;
        plan.activate = m_activate == u"1";
        checkin::stampDesk(plan, *this, today);
        // Drawn last, after the checks and prompts, so that a refused swipe does not use up a
        // checkout number.
        plan.quickCheckoutNumber = GetBillNo(QStringLiteral("JZ"));
    } catch (const db::DbError &e) {
        qCWarning(lcQuickCheckout).noquote() << "quick checkout refused by a database failure:" << e.technical();
        return refuse(failed);
    }

    db::checkin::QuickCheckout done;
    try {
        done = db::checkin::runQuickCheckout(db, plan);
    } catch (const db::checkin::EntryRefused &r) {
        // A refusal raised while the plan is carried out brings its own text for the desk, whereas
        // a database failure below gives only the general hint.
        return refuse(r.message);
    } catch (const db::DbError &e) {
        qCWarning(lcQuickCheckout).noquote() << "quick checkout rolled back:" << e.technical();
        return refuse(failed);
    }

    // Committed: the data sets, then the sound, the hint and the receipt.
    RunReported([&] {
        // A result without a bill number adds no row, but the lists and the card are still read
        // again.
        if (!done.bill.isEmpty())
            addEntryRow(done.bill);
        ShowEntryCheckouts();
        // Read again although the card was opened before the checks, so the balance and counts on
        // screen are those after the checkout.
        openMember(plan.cardCode);
    });
    showEntryInfo();
    const QString x = plan.cardCode;
    using Result = db::checkin::QuickCheckout::Result;
    switch (done.result) {
    case Result::CheckedOut:
        entry::PlayEntrySound(QStringLiteral("Success"));
        lblHint->setText(db::checkin::quickCheckoutText(card->memberType, x, done.price, plan.counts, done.itemName));
        // Copies are printed only for a card with a bound item: printNum = 2 gives two tickets,
        // and a card without a binding gives none.
        printReceipt(plan.quickCheckoutNumber, card->binding && !card->bindItemCode.isEmpty() ? card->printNum : 0);
        break;
    case Result::NoLine:
        break; // the entry stands without its item; the hint keeps its text
    // The hint names both amounts, the balance on the card and the price of the bound item, so the
    // desk can see how much is missing.
    case Result::Short:
        refuse(QStringLiteral("会员卡号[") + x + QStringLiteral("]卡中余额[") + done.balance.toPlain()
               + QStringLiteral("]不足绑定项目费用[") + done.price.toPlain() + QStringLiteral("],请先充值!"));
        break;
    case Result::StockRefused:
        ShowInfoBox(done.refusal->userMessage());
        refuse(QStringLiteral("会员卡号[") + x + QStringLiteral("]快速结账时,扣取商品库存失败!"));
        break;
    case Result::ChargeRefused:
        // The refusal itself chooses between a warning and an information box; the hint and the
        // sound are the same for both.
        if (done.refusal->box() == db::checkout::Refusal::Box::Warning)
            ShowWarningBox(done.refusal->userMessage());
        else
            ShowInfoBox(done.refusal->userMessage());
        refuse(QStringLiteral("储值卡[") + x + QStringLiteral("]快速结账失败!"));
        break;
    }
}

} // namespace workstation
