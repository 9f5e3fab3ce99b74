/*
 * Sells private coaching hours to card holders: a grid of past purchases, an entry panel for a new
 * one, and actions to delete a purchase, change its coach or transfer it. Grid and entry boxes are
 * bound to the same MainData, so an edit in a box changes the current row, and the dataChanged
 * signal brings amount and total hours up to date. The card found by the lookup is kept apart in
 * qryCard, and the save takes the buyer from there. Checks and database writes are left to the
 * coaching functions, while the form gathers values, shows refusals and reads the list again
 * afterwards.
 */
#include "UntSY_PrivateTeach.h"

#include "CoachingBoxes.h"
#include "CoachingSlips.h"
#include "DeskCardLookup.h"
#include "UntSY_GHSJDlg.h"
#include "UntSY_SJXFDetailDlg.h"
#include "UntSY_ZRSJDlg.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/members/CardKinds.h"
#include "workstation/shell/Application.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCoachPurchase, "zur.services.coachpurchase")

namespace workstation {

namespace coaching = services::coaching;
using db::Money;

namespace {

QToolButton *pickButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

// Lets several widgets share one field of a form layout, such as the coach's number, pick button
// and name. Adding them to the layout makes the new container their parent, whatever parent they
// were created with.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    // Without this the nested layout would add its own margins and the boxes would not line up
    // with the single boxes above and below.
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : widgets)
        l->addWidget(x);
    return w;
}

// Select expressions for the card lookup. The prefixes a and b refer to the tables in the query
// that lookupDeskCard builds, and the result names are read back as strings: the member and type
// names and the balance by LookupPurchaseCard, the balance and overdraft columns by
// actSaveExecute. Renaming one here means changing it there too.
const QStringList kCardColumns{QStringLiteral("a.MemberName"),
                               db::members::memberKindName(QStringLiteral("a.MemberType")) + QStringLiteral(" AS MemberTypeName"),
                               QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"), QStringLiteral("a.CardYuE"), QStringLiteral("a.isOverdraft"), QStringLiteral("a.Overdraft")};

} // namespace

// Builds and wires the widgets without touching data. The boxes get their fields in FormFirstShow,
// once a query has been run.
TSY_PrivateTeachfrm::TSY_PrivateTeachfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_PrivateTeachfrm"));
    setWindowTitle(QStringLiteral("私教购买"));

    pnlEntry = new QGroupBox(QStringLiteral("私教购买"), pnlMain);
    pnlEntry->setObjectName(QStringLiteral("pnlEntry"));
    btnBack = new QToolButton(pnlEntry);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setText(QStringLiteral("<<"));
    edtvouCode = coaching::lineBox(pnlEntry, "edtvouCode", true);
    dtpvouDate = new QDateEdit(pnlEntry);
    dtpvouDate->setObjectName(QStringLiteral("dtpvouDate"));
    dtpvouDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpvouDate->setCalendarPopup(true);
    edtPnl = coaching::lineBox(pnlEntry, "edtPnl");
    btnPnl = pickButton(pnlEntry, "btnPnl");
    edtPname = coaching::lineBox(pnlEntry, "edtPname", true);
    edtPrice = coaching::lineBox(pnlEntry, "edtPrice");
    edtNumber = coaching::lineBox(pnlEntry, "edtNumber");
    edtGiveNumber = coaching::lineBox(pnlEntry, "edtGiveNumber");
    edtMoneyTotal = coaching::lineBox(pnlEntry, "edtMoneyTotal", true);
    edtNumberTotal = coaching::lineBox(pnlEntry, "edtNumberTotal");
    edtUseNumber = coaching::lineBox(pnlEntry, "edtUseNumber");
    edtwUseNumber = coaching::lineBox(pnlEntry, "edtwUseNumber", true);
    auto *memberGroup = new QGroupBox(QStringLiteral("会员信息"), pnlEntry);
    edtCardCode = coaching::lineBox(memberGroup, "edtCardCode");
    btnCardCode = pickButton(memberGroup, "btnCardCode");
    edtCardTypeName = coaching::lineBox(memberGroup, "edtCardTypeName", true);
    edtMemberName = coaching::lineBox(memberGroup, "edtMemberName", true);
    edtCardYuE = coaching::lineBox(memberGroup, "edtCardYuE", true);
    edtMemo = coaching::lineBox(pnlEntry, "edtMemo");
    lblCreateDateTime = new QLabel(pnlEntry);
    lblCreateDateTime->setObjectName(QStringLiteral("lblCreateDateTime"));
    lblCreateUser = new QLabel(pnlEntry);
    lblCreateUser->setObjectName(QStringLiteral("lblCreateUser"));

    auto *left = new QFormLayout;
    left->addRow(btnBack);
    left->addRow(QStringLiteral("私教单号"), edtvouCode);
    left->addRow(QStringLiteral("购买日期*"), dtpvouDate);
    left->addRow(QStringLiteral("私教姓名"), row(pnlEntry, {edtPnl, btnPnl, edtPname}));
    left->addRow(QStringLiteral("价格/时"), edtPrice);
    left->addRow(QStringLiteral("购买小时"), edtNumber);
    left->addRow(QStringLiteral("赠送小时"), edtGiveNumber);
    left->addRow(QStringLiteral("金额"), edtMoneyTotal);
    left->addRow(QStringLiteral("总小时数"), edtNumberTotal);
    left->addRow(QStringLiteral("已用时数"), edtUseNumber);
    left->addRow(QStringLiteral("剩余时数"), edtwUseNumber);
    auto *member = new QFormLayout(memberGroup);
    member->addRow(QStringLiteral("会员卡号*"), row(memberGroup, {edtCardCode, btnCardCode}));
    member->addRow(QStringLiteral("卡类型"), edtCardTypeName);
    member->addRow(QStringLiteral("会员姓名"), edtMemberName);
    member->addRow(QStringLiteral("卡余额"), edtCardYuE);
    auto *right = new QFormLayout;
    right->addRow(memberGroup);
    right->addRow(QStringLiteral("备注"), edtMemo);
    right->addRow(QStringLiteral("登记时间:"), lblCreateDateTime);
    right->addRow(QStringLiteral("登记用户:"), lblCreateUser);
    auto *entry = new QHBoxLayout(pnlEntry);
    entry->addLayout(left);
    entry->addLayout(right);
    // The entry panel stays out of sight until actInsetExecute opens it for a new purchase.
    pnlEntry->hide();

    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlEntry);
    // The stretch factor gives the grid all spare height, so it fills the window while the entry
    // panel is hidden.
    layout->addWidget(cxgrdMain, 1);

    connect(btnBack, &QToolButton::clicked, this, &TSY_PrivateTeachfrm::btnBackClick);
    connect(btnPnl, &QToolButton::clicked, this, &TSY_PrivateTeachfrm::btnPnlClick);
    connect(btnCardCode, &QToolButton::clicked, this, &TSY_PrivateTeachfrm::btnCardCodeClick);
    // The clicked index is dropped by the slot, which works on MainData's current row instead.
    connect(cxgrdMain, &QAbstractItemView::doubleClicked, this, &TSY_PrivateTeachfrm::cxgrdMainDblClick);
}

void TSY_PrivateTeachfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setReportName(QStringLiteral("私教购买"));
    query.build(*this, QStringLiteral("购买日期"), true);
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->addSummary(QStringLiteral("MoneyTotal"), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
    // Connected once here and kept for the life of the form, because RunQuery reloads this same
    // MainData and does not create a new set. The handler itself ignores changes made outside
    // editing, such as those of a load.
    connect(MainData, &common::DataSet::dataChanged, this, [this] { followDerivedFields(); });
}

void TSY_PrivateTeachfrm::showOverriddenActions()
{
    // "查询", "更换" and "转让" are offered whatever the rights string says; "编辑" never.
    for (QAction *a : {actQuery, actShenHe, actFanShen})
        a->setVisible(true);
    actEdit->setVisible(false);
    // Both actions keep their names but do other work here: actShenHeExecute opens the dialog for
    // another coach, actFanShenExecute the one for another card.
    actShenHe->setText(QStringLiteral("更换"));
    actFanShen->setText(QStringLiteral("转让"));
}

// The base class goes first, so that showOverriddenActions has the last word on which actions are
// visible. The query runs before the binder is set up, so the boxes are bound to fields that
// already have their labels and read-only marks.
void TSY_PrivateTeachfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    showOverriddenActions();
    query.reset();
    pnlEntry->hide();
    RunReported([this] { RunQuery(); });
    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(cxgrdMain);
    binder->bind(edtvouCode, QStringLiteral("vouCode"));
    binder->bind(dtpvouDate, QStringLiteral("vouDate"));
    binder->bind(edtPnl, QStringLiteral("pnl"));
    binder->bind(edtPname, QStringLiteral("Pname"));
    binder->bind(edtPrice, QStringLiteral("Price"));
    binder->bind(edtNumber, QStringLiteral("Number"));
    binder->bind(edtGiveNumber, QStringLiteral("GiveNumber"));
    binder->bind(edtMoneyTotal, QStringLiteral("MoneyTotal"));
    binder->bind(edtNumberTotal, QStringLiteral("NumberTotal"));
    binder->bind(edtUseNumber, QStringLiteral("UseNumber"));
    binder->bind(edtwUseNumber, QStringLiteral("wUseNumber"));
    binder->bind(edtCardCode, QStringLiteral("CardCode"));
    binder->bind(edtCardTypeName, QStringLiteral("CardTypeName"));
    binder->bind(edtMemberName, QStringLiteral("MemberName"));
    binder->bind(edtCardYuE, QStringLiteral("CardYuE"));
    binder->bind(edtMemo, QStringLiteral("Memo"));
    // The two stamp labels are not bound like the boxes, so they are filled by hand. They need
    // both signals: dataChanged for a new entry that has just received its user and time,
    // currentRowChanged for a move in the grid. With no row they are blanked.
    const auto showStamp = [this] {
        const bool row = MainData->isActive() && !MainData->isEmpty();
        lblCreateDateTime->setText(row ? db::value::dateTimeText(MainData->current().value(QStringLiteral("CreateDateTime")))
                                       : QString());
        lblCreateUser->setText(row ? MainData->current().text(QStringLiteral("CreateUser")) : QString());
    };
    connect(MainData, &common::DataSet::dataChanged, this, showStamp);
    connect(MainData, &common::DataSet::currentRowChanged, this, showStamp);
    // The first query ran before the two connections above existed, so the labels need this one
    // call to catch up.
    showStamp();
}

// Loads the list for the conditions now set in query; also the common last step after a save, a
// deletion or an accepted dialog. Everything set on the fields below is applied again on each run.
void TSY_PrivateTeachfrm::RunQuery()
{
    const suppliers::QueryConditions c = query.conditions(common::PubDM->AdoConn);
    // The left joins keep a purchase in the list even if its card, coach or user no longer has a
    // row. CardTypeName follows the card's present type, whereas a.CardTypeCode is the code stored
    // with the purchase. The remaining hours are worked out by the server with null counted as 0:
    // a total of 12 and no recorded use gives 12, with 5 used it gives 7.
    MainData->setQuery(
        common::PubDM->AdoConn,
        QStringLiteral("SELECT a.vouCode, a.vouDate, a.CardCode, m.MemberName, a.MemberType, ")
            + db::members::memberKindName(QStringLiteral("a.MemberType"))
            + QStringLiteral(" AS MemberTypeName, t.CardTypeName, a.pnl, p.Pname, "
                             "a.Price, a.Number, a.MoneyTotal, a.GiveNumber, a.NumberTotal, a.UseNumber, "
                             "COALESCE(a.NumberTotal, 0) - COALESCE(a.UseNumber, 0) AS wUseNumber, a.Memo, a.CardTypeCode, "
                             "m.CardYuE, a.MC_NM, a.BanCiCode, a.shUser, s.SU_NM AS sh_Nm, a.shdate, a.CreateDateTime, "
                             "a.CreateUser, u.SU_NM "
                             "FROM SY_PrivateTeach a LEFT JOIN HY_Member m ON m.CardCode = a.CardCode "
                             "LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode "
                             "LEFT JOIN Sys_user u ON u.SU_ID = a.CreateUser LEFT JOIN Sys_user s ON s.SU_ID = a.shUser "
                             "LEFT JOIN HR_Personnel p ON p.pnl = a.pnl")
            + c.whereClause() + QStringLiteral(" ORDER BY a.vouCode DESC"),
        c.params);
    MainData->setUpdateTable(QStringLiteral("SY_PrivateTeach"), {QStringLiteral("vouCode")});
    MainData->open();
    MainData->setReadOnly(true);
    MainData->setLabels({
        {"vouCode", "私教单号"}, {"vouDate", "购买日期"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
        {"MemberType", "会员类型"}, {"MemberTypeName", "会员类型"}, {"CardTypeCode", "会员卡类型编码"}, {"CardTypeName", "卡类型"}, {"pnl", "私教工号"},
        {"Pname", "私教姓名"}, {"Price", "价格/时"}, {"Number", "购买小时"}, {"MoneyTotal", "金额"}, {"GiveNumber", "赠送小时"},
        {"NumberTotal", "总小时数"}, {"UseNumber", "已用时数"}, {"wUseNumber", "剩余时数"}, {"BanCiCode", "班次编码"},
        {"shUser", "审核用户"}, {"sh_Nm", "审核用户名称"}, {"shdate", "审核时间"}, {"Memo", "备注"},
        {"CreateDateTime", "登记时间"}, {"CreateUser", "登记用户"}, {"SU_NM", "登记用户名称"}, {"CardYuE", "卡余额"},
    });
    // The kind is shown by its name; the code stays in the row for the save and the templates.
    for (const char *name : {"MemberType", "pnl", "CardTypeCode", "CardYuE", "MC_NM", "BanCiCode", "shUser", "sh_Nm", "shdate",
                             "CreateDateTime", "CreateUser", "SU_NM"})
        MainData->field(QString::fromLatin1(name)).setVisible(false);
    // Hours are calculated with the Money type like the amounts, but they are not sums of money,
    // so the fields are taken out of that treatment.
    for (const char *name : {"Number", "GiveNumber", "NumberTotal", "UseNumber", "wUseNumber"})
        MainData->field(QString::fromLatin1(name)).setMoney(false);
    // These values come from the bill number, the pick dialogs, the calculation or the database,
    // not from typing. Price, Number and GiveNumber are left out because the user enters them.
    for (const char *name : {"vouCode", "Pname", "MoneyTotal", "UseNumber", "wUseNumber", "MemberTypeName", "CardTypeName", "MemberName",
                             "CardYuE", "CreateDateTime", "CreateUser"})
        MainData->field(QString::fromLatin1(name)).setReadOnly(true);
    AfterQuery(windowTitle());
}

// Recalculates the amount and the total hours after each change to the row being edited. With 10
// hours bought, 2 given and a price of 300, the amount is worked out from 10 and 300 alone, while
// the total becomes 12: gift hours raise the total but are not charged.
void TSY_PrivateTeachfrm::followDerivedFields()
{
    // Loads and row changes while browsing must not write anything into stored purchases.
    if (!MainData->isEditing())
        return;
    const common::Record r = MainData->current();
    const Money number = r.money(QStringLiteral("Number"));
    const Money give = r.money(QStringLiteral("GiveNumber"));
    const Money amount = coaching::purchaseAmount(number, r.money(QStringLiteral("Price")));
    const Money total = number + give;
    // Only a changed value is written, so that the change it signals ends here.
    if (r.isNull(QStringLiteral("MoneyTotal")) || r.money(QStringLiteral("MoneyTotal")) != amount)
        MainData->setValue(QStringLiteral("MoneyTotal"), QVariant::fromValue(amount));
    // The separate null test fills an empty field even if the calculated value is zero.
    // NumberTotal always follows the two hour fields, so another figure typed there is replaced:
    // with 10 and 2 entered, a typed 15 goes back to 12.
    if (r.isNull(QStringLiteral("NumberTotal")) || r.money(QStringLiteral("NumberTotal")) != total)
        MainData->setValue(QStringLiteral("NumberTotal"), QVariant::fromValue(total));
}

void TSY_PrivateTeachfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunReported([this] { RunQuery(); });
}

// Starts a new purchase. The base class opens the row; if it did not, the check on isEditing
// leaves the form as it was.
void TSY_PrivateTeachfrm::actInsetExecute()
{
    TBase_WorkFrm::actInsetExecute();
    if (!MainData->isEditing())
        return;
    // A card accepted for an earlier entry must not count as the buyer of this one.
    clearCard();
    RunReported([this] {
        MainData->setValue(QStringLiteral("vouCode"), GetBillNo(QStringLiteral("SJ")));
        MainData->setValue(QStringLiteral("CreateUser"), common::PubDM->LoginUserId());
        MainData->setValue(QStringLiteral("CreateDateTime"), common::clock::now());
        MainData->setValue(QStringLiteral("vouDate"), common::clock::today());
        MainData->setValue(QStringLiteral("shUser"), QString());
        // Starts the gift at zero, so that the total equals the bought hours until a gift is
        // typed.
        MainData->setValue(QStringLiteral("GiveNumber"), QVariant::fromValue(Money()));
    });
    pnlEntry->show();
    // A query now would replace the set under the unsaved row. actCancelExecute and the requery
    // step of the save switch the action on again.
    actQuery->setEnabled(false);
    edtPnl->setFocus();
}

// With the set closed, actSaveExecute finds no accepted card and leaves acceptedCard unset,
// whatever text is in the card box.
void TSY_PrivateTeachfrm::clearCard() { qryCard.close(); }

// Enter in the card box, from the main keys or the keypad, looks the card up instead of getting
// the base class's treatment. Returning true reports the key as handled; all other keys go on to
// the base class.
bool TSY_PrivateTeachfrm::FormKeyPress(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && edtCardCode->hasFocus() && MainData->isEditing()) {
        LookupPurchaseCard(edtCardCode->text());
        return true;
    }
    return TBase_WorkFrm::FormKeyPress(event);
}

// Checks a typed or picked card and copies its holder into the new purchase. There are four ways
// out: a failed query and an empty code change nothing, a refused card blanks the holder's details
// and shows the reason, an accepted one fills the row. qryCard stays open afterwards because the
// save reads balance and overdraft from it.
void TSY_PrivateTeachfrm::LookupPurchaseCard(const QString &code)
{
    if (!MainData->isEditing())
        return;
    members::CardLookupResult result;
    if (!RunReported([&] {
            result = services::lookupDeskCard(qryCard, common::PubDM->AdoConn, kCardColumns, code, common::clock::today(), {},
                                              {}, services::coachingCardWording());
        }))
        return;
    if (result.outcome == members::CardLookupResult::Outcome::NoCode)
        return;
    if (!result.accepted()) {
        // Otherwise the name and balance of a card accepted earlier would stand beside the number
        // just refused.
        for (const char *name : {"MemberName", "MemberTypeName", "CardTypeName", "CardYuE"})
            MainData->setValue(QString::fromLatin1(name), QVariant());
        coaching::refuse(result.message, edtCardCode);
        return;
    }
    const common::Record card = qryCard.current();
    // Stores the code reported by the lookup, not the text in the box; the bound box then shows
    // that code.
    MainData->setValue(QStringLiteral("CardCode"), result.cardCode);
    for (const char *name : {"MemberName", "MemberType", "MemberTypeName", "CardTypeCode", "CardTypeName", "CardYuE"})
        MainData->setValue(QString::fromLatin1(name), card.value(QString::fromLatin1(name)));
    edtCardCode->setFocus();
}

void TSY_PrivateTeachfrm::btnCardCodeClick()
{
    if (!MainData->isEditing())
        return;
    QString code, name;
    if (coaching::pickMember(this, code, name)) {
        // The box is set by hand because the row receives a card code only on acceptance; a
        // refused pick thus still shows which card was meant. The picked card then passes the same
        // lookup as a typed one.
        edtCardCode->setText(code);
        LookupPurchaseCard(code);
    }
}

void TSY_PrivateTeachfrm::btnPnlClick()
{
    if (!MainData->isEditing())
        return;
    RunReported([this] {
        // Closing the dialog without a choice gives an empty result and leaves the row alone. The
        // coach's price is just a starting value that can be overtyped, and writing it makes
        // followDerivedFields work out the amount again.
        if (const auto coach = coaching::pickCoach(*this)) {
            MainData->setValue(QStringLiteral("pnl"), coach->pnl);
            MainData->setValue(QStringLiteral("Pname"), coach->name);
            MainData->setValue(QStringLiteral("Price"), QVariant::fromValue(coach->price));
        }
    });
}

void TSY_PrivateTeachfrm::btnBackClick()
{
    // An open entry is cancelled before its panel disappears, so that no unsaved row stays behind
    // out of sight. While browsing, the button merely hides the panel.
    if (MainData->isEditing() && actCancel->isVisible())
        actCancelExecute();
    pnlEntry->hide();
}

void TSY_PrivateTeachfrm::actCancelExecute()
{
    TBase_WorkFrm::actCancelExecute();
    clearCard();
    actQuery->setEnabled(true);
}

// Takes a purchase from check to slip: collect the form, ask purchaseRefusal, confirm with the
// user, prepare the business day, write, print, reload. A refusal or a failed preparation keeps
// the entry open for correction. A declined question, a database error and a successful save all
// end the entry and reload the list.
void TSY_PrivateTeachfrm::actSaveExecute()
{
    if (!MainData->isEditing())
        return;
    const db::Database &db = common::PubDM->AdoConn;
    const common::Record r = MainData->current();
    coaching::PurchaseForm form;
    // The box's text is passed along with the accepted card because it can be edited after the
    // lookup, so the two may differ by now.
    form.cardBox = edtCardCode->text();
    const bool hasCard = qryCard.isActive() && !qryCard.isEmpty();
    if (hasCard) {
        const common::Record card = qryCard.current();
        form.acceptedCard = card.text(QStringLiteral("CardCode")).trimmed();
        form.balance = card.money(QStringLiteral("CardYuE"));
        form.isOverdraft = card.text(QStringLiteral("isOverdraft"));
        form.overdraft = card.money(QStringLiteral("Overdraft"));
    }
    form.hasDate = !r.isNull(QStringLiteral("vouDate"));
    form.pnl = r.text(QStringLiteral("pnl"));
    form.price = r.money(QStringLiteral("Price"));
    form.number = r.money(QStringLiteral("Number"));
    form.giveNumber = r.money(QStringLiteral("GiveNumber"));
    std::optional<coaching::Refusal> refusal;
    // Two different answers: false means the check itself could not be carried out, while an empty
    // refusal means that nothing speaks against the purchase.
    if (!RunReported([&] { refusal = coaching::purchaseRefusal(db, form); }))
        return;
    if (refusal) {
        // Stays null for a refusal that belongs to no particular box.
        QWidget *focus = nullptr;
        switch (refusal->target) {
        case coaching::Refusal::Target::Card: focus = edtCardCode; break;
        case coaching::Refusal::Target::Date: focus = dtpvouDate; break;
        case coaching::Refusal::Target::Coach: focus = edtPnl; break;
        case coaching::Refusal::Target::Hours: focus = edtNumber; break;
        case coaching::Refusal::Target::None: break;
        }
        coaching::refuse(*refusal, focus);
        return;
    }
    const QString coach = r.text(QStringLiteral("Pname"));
    // Drops the pending row even after a successful save: savePurchase has written the purchase
    // itself, so the row in MainData is not posted but read back from the database. The edit has
    // to end before RunQuery reloads the set.
    const auto requery = [this] {
        TBase_WorkFrm::actCancelExecute();
        clearCard();
        actQuery->setEnabled(true);
        RunReported([this] { RunQuery(); });
    };
    // Answering no discards the entry; it does not lead back to the form.
    if (!AskConfirm(QStringLiteral("确认要购买私教[") + coach + QStringLiteral("]吗?"))) {
        requery();
        return;
    }
    // Has to succeed before anything is written. On failure the entry stays open and can be saved
    // again.
    if (!RunReported([this] { InitBusinessDay(); }))
        return;

    // The amount and total hours on screen are not handed over, just the price, the bought hours
    // and the gift hours they come from.
    coaching::PurchaseEntry entry;
    entry.vouCode = r.text(QStringLiteral("vouCode")).trimmed();
    // Dereferencing an unset optional is undefined, so this line relies on purchaseRefusal having
    // refused a form without an accepted card.
    entry.cardCode = *form.acceptedCard;
    entry.vouDate = r.date(QStringLiteral("vouDate"));
    entry.pnl = form.pnl;
    entry.price = form.price;
    entry.number = form.number;
    entry.giveNumber = form.giveNumber;
    entry.memo = r.text(QStringLiteral("Memo"));
    entry.userId = common::PubDM->LoginUserId();
    entry.shiftCode = ShiftCodeToWrite();
    try {
        coaching::savePurchase(db, entry);
    } catch (const coaching::Refused &e) {
        // A rule can still turn the purchase down during the write, after the earlier check let it
        // pass. The entry stays open so the user can change it.
        coaching::refuse(e.refusal(), edtCardCode);
        return;
    } catch (const db::DbError &e) {
        // The technical text goes to the log, and the user sees a short message.
        qCWarning(lcCoachPurchase).noquote() << "purchase not saved:" << e.technical();
        ShowInfoBox(QStringLiteral("保存失败!"));
        requery();
        return;
    }
    ShowInfoBox(QStringLiteral("保存成功!"));
    // The purchase stands whatever the printer does; the entry still shows what was bought.
    RunReported([this] {
        // Without a default printer the slip is skipped silently.
        if (!GetDefaultPrinter().isEmpty())
            PrintPurchaseSlip();
    });
    // Must come after printing, since the slip is read from the boxes and the current row, which
    // this step replaces.
    requery();
}

// Fills the slip from what the form shows, so it must run while the purchase is still the current
// row. The hours printed are the bought ones without the gift, and createUser is the user's ID as
// set in actInsetExecute, not his name.
void TSY_PrivateTeachfrm::PrintPurchaseSlip()
{
    coaching::PurchaseSlip slip;
    slip.clubName = common::PubDM->qryParameter->current().text(QStringLiteral("cm_name"));
    slip.vouDate = dtpvouDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    slip.cardCode = edtCardCode->text();
    slip.memberName = edtMemberName->text();
    slip.hours = edtNumber->text();
    slip.coachName = edtPname->text();
    slip.createUser = MainData->current().text(QStringLiteral("CreateUser"));
    printSlip(coaching::purchaseSlip(slip), GetDefaultPrinter());
}

// Deletes the selected purchase if none of its hours are used. Nothing is written before the user
// confirms, and the list is reloaded only after success.
void TSY_PrivateTeachfrm::actDeleteExecute()
{
    if (!MainData->isActive() || MainData->isEmpty() || MainData->isEditing()) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    const db::Database &db = common::PubDM->AdoConn;
    const common::Record r = MainData->current();
    const QString number = r.text(QStringLiteral("vouCode")).trimmed();
    // Answers from the loaded row, which is as old as the last query; half an hour used is already
    // enough to stop. deletionRefusal then gets the database connection and the number for its own
    // check.
    if (r.money(QStringLiteral("UseNumber")) > Money()) {
        ShowWarningBox(QStringLiteral("私教已经使用了,不允许删除"));
        return;
    }
    std::optional<coaching::Refusal> refusal;
    if (!RunReported([&] { refusal = coaching::deletionRefusal(db, number); }))
        return;
    if (refusal) {
        coaching::refuse(*refusal);
        return;
    }
    if (!AskConfirm(QStringLiteral("确认要删除私教[") + r.text(QStringLiteral("Pname")) + QStringLiteral("]购买吗?")))
        return;
    if (!RunReported([this] { InitBusinessDay(); }))
        return;
    try {
        coaching::deletePurchase(db, number, common::PubDM->LoginUserId(), ShiftCodeToWrite());
    } catch (const coaching::Refused &e) {
        // deletePurchase may still refuse, for the time spent on the question lies between the
        // first check and the write.
        coaching::refuse(e.refusal());
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcCoachPurchase).noquote() << "purchase not deleted:" << e.technical();
        ShowInfoBox(QStringLiteral("删除失败!"));
        return;
    }
    ShowInfoBox(QStringLiteral("删除成功!"));
    RunReported([this] { RunQuery(); });
}

// Hands the selected purchase and its present coach to the dialog and reloads the list if it was
// accepted. An entry still being typed counts as no selection, so the dialog's values stay empty
// then as well.
void TSY_PrivateTeachfrm::actShenHeExecute()
{
    auto *dialog = createForm<TSY_GHSJDlg>(this);
    // Destroys the dialog on leaving the method instead of keeping it until the form closes.
    // Deleting a QObject also takes it off its parent's list of children, so it is not deleted
    // twice.
    std::unique_ptr<TSY_GHSJDlg> owner(dialog);
    // An empty list hands the dialog empty values.
    if (MainData->isActive() && !MainData->isEmpty() && !MainData->isEditing()) {
        const common::Record r = MainData->current();
        dialog->VouCode = r.text(QStringLiteral("vouCode")).trimmed();
        dialog->OldPnl = r.text(QStringLiteral("pnl")).trimmed();
        dialog->OldPname = r.text(QStringLiteral("Pname"));
    }
    if (common::execModal(*dialog) == QDialog::Accepted)
        RunReported([this] { RunQuery(); });
}

// Works like actShenHeExecute, but passes on the present card and its holder as well as the
// coach's name.
void TSY_PrivateTeachfrm::actFanShenExecute()
{
    auto *dialog = createForm<TSY_ZRSJDlg>(this);
    std::unique_ptr<TSY_ZRSJDlg> owner(dialog);
    // An empty list hands the dialog empty values.
    if (MainData->isActive() && !MainData->isEmpty() && !MainData->isEditing()) {
        const common::Record r = MainData->current();
        dialog->VouCode = r.text(QStringLiteral("vouCode")).trimmed();
        dialog->OldCardCode = r.text(QStringLiteral("CardCode")).trimmed();
        dialog->OldMemberName = r.text(QStringLiteral("MemberName"));
        dialog->Pname = r.text(QStringLiteral("Pname"));
        // The remaining hours as of the last query: 12 in total with 5 used hands over 7.
        dialog->RemainHours = r.money(QStringLiteral("wUseNumber")).toPlain();
    }
    if (common::execModal(*dialog) == QDialog::Accepted)
        RunReported([this] { RunQuery(); });
}

void TSY_PrivateTeachfrm::cxgrdMainDblClick()
{
    if (!MainData->isActive() || MainData->isEmpty() || MainData->isEditing())
        return;
    const common::Record r = MainData->current();
    // A purchase with no hours used has no consumption to list, so the double click does nothing.
    if (!(r.money(QStringLiteral("UseNumber")) > Money()))
        return;
    auto *dialog = createForm<TSY_SJXFDetailDlg>(this);
    std::unique_ptr<TSY_SJXFDetailDlg> owner(dialog);
    dialog->VouCode = r.text(QStringLiteral("vouCode")).trimmed();
    // The result is ignored and the list is not reloaded, unlike after the coach change and the
    // transfer.
    common::execModal(*dialog);
}

} // namespace workstation
