/*
 * Dialog logic for exchanging a member card's points for gifts. A card accepted by cardBox fills
 * the read-only card boxes. A gift taken from the picker and a count then become one row of the
 * in-memory table mtDetail, and nothing is written while rows are added or deleted. OK copies the
 * rows, the card, the store, the user and the shift into one Redemption and hands it to
 * redeemPoints through savePoints. The card must come first, since both the picker and the adding
 * of a row refuse to work without one.
 */
#include "UntHY_MemJfDlg.h"

#include "PointsCardBox.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/members/PointsAccount.h"
#include "workstation/goods/UntSp_SupplierPickers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation {

using members::refuseInput;

namespace {

// Makes a line edit owned by its parent and gives it the object name passed in, so the constructor
// can create its boxes in one line each.
QLineEdit *box(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1StringView(name));
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

THY_MemJfDlg::THY_MemJfDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemJfDlg"));
    setWindowTitle(QStringLiteral("积分兑换"));
    edtCardCode = box(pnlMain, "edtCardCode", false);
    // Without this the dialog's own Enter handling would compete with the card box for the key.
    keepOwnEnter(edtCardCode); // the card box looks its code up
    btnReadCard = new QPushButton(QStringLiteral("读卡"), pnlMain);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    edtMemberName = box(pnlMain, "edtMemberName", true);
    edtCardType = box(pnlMain, "edtCardType", true);
    edtCardJiFen = box(pnlMain, "edtCardJiFen", true);
    // Read-only, so the gift can only come from the picker and its code, name and points stay in
    // step.
    edtDHLP = box(pnlMain, "edtDHLP", true);
    btnDHLP = new QToolButton(pnlMain);
    btnDHLP->setObjectName(QStringLiteral("btnDHLP"));
    btnDHLP->setText(QStringLiteral("..."));
    edtDHLPM = box(pnlMain, "edtDHLPM", true);
    edtDHJF = box(pnlMain, "edtDHJF", true);
    // Never shown: it carries the points of one gift from the picker to btnAddClick, which parses
    // the text back into an amount.
    edtDHJF->hide();
    edtNumber = box(pnlMain, "edtNumber", false);
    edtNumber->setText(QStringLiteral("1"));
    edtNumber->setContextMenuPolicy(Qt::NoContextMenu);
    btnAdd = new QPushButton(QStringLiteral("增加"), pnlMain);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    // The button stays hidden; Enter in the number box calls the same slot from FormKeyDown.
    btnAdd->hide();
    btnDel = new QPushButton(QStringLiteral("删除"), pnlMain);
    btnDel->setObjectName(QStringLiteral("btnDel"));

    mtDetail = new common::DataSet(this);
    mtDetail->setObjectName(QStringLiteral("mtDetail"));
    mtDetail->addField(QStringLiteral("ItemCode"), common::FieldKind::Text);
    mtDetail->addField(QStringLiteral("ItemName"), common::FieldKind::Text);
    mtDetail->addField(QStringLiteral("JiFen"), common::FieldKind::Money);
    mtDetail->addField(QStringLiteral("Number"), common::FieldKind::Integer);
    mtDetail->addField(QStringLiteral("JiFenTotal"), common::FieldKind::Money);
    mtDetail->open();
    mtDetail->setLabels({{"ItemCode", "礼品编码"}, {"ItemName", "兑换礼品"}, {"JiFen", "积分"}, {"Number", "数量"},
                         {"JiFenTotal", "兑换积分"}});
    for (const char *points : {"JiFen", "JiFenTotal"})
        mtDetail->field(QString::fromLatin1(points)).setMoney(false);
    // The table is locked except for the moments when btnAddClick and btnDelClick unlock it, so
    // the grid cannot change a row that OK will later write.
    mtDetail->setReadOnly(true);
    cxgrdDetail = new common::DataGrid(pnlMain);
    cxgrdDetail->setObjectName(QStringLiteral("cxgrdDetail"));
    cxgrdDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgrdDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new common::FieldBinder(mtDetail, this))->bind(cxgrdDetail);
    cxgrdDetail->addSummary(QStringLiteral("ItemCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdDetail->addSummary(QStringLiteral("JiFenTotal"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0"));

    auto *form = new QFormLayout;
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode);
    cardRow->addWidget(btnReadCard);
    form->addRow(QStringLiteral("会员卡号"), cardRow);
    form->addRow(QStringLiteral("会员姓名"), edtMemberName);
    form->addRow(QStringLiteral("卡类型"), edtCardType);
    form->addRow(QStringLiteral("卡积分"), edtCardJiFen);
    auto *giftRow = new QHBoxLayout;
    giftRow->addWidget(edtDHLP);
    giftRow->addWidget(btnDHLP);
    giftRow->addWidget(edtDHLPM);
    giftRow->addWidget(edtDHJF);
    form->addRow(QStringLiteral("兑换礼品"), giftRow);
    form->addRow(QStringLiteral("兑换数量"), edtNumber);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDel);
    buttons->addStretch();
    auto *lines = new QHBoxLayout;
    lines->addWidget(cxgrdDetail, 1);
    lines->addLayout(buttons);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addLayout(form);
    layout->addLayout(lines, 1);
    resize(560, 480);

    // Built after edtCardCode and btnReadCard because it takes both. The columns carry the query's
    // table aliases here, while onAccepted reads them by bare name, such as CardJiFen for
    // a.CardJiFen.
    cardBox = new members::PointsCardBox(
        this, edtCardCode, btnReadCard, db::members::CardLookupPolicy::pointsRedemption(),
        {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"),
         QStringLiteral("b.isTopUpTc"), QStringLiteral("a.SalePnl"), QStringLiteral("a.CardYuE"), QStringLiteral("a.CZMoneyTotal"),
         QStringLiteral("a.CardJiFen"), QStringLiteral("a.JiFenTotal")});
    cardBox->onAccepted = [this] {
        const common::Record card = cardBox->card();
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        edtCardType->setText(card.text(QStringLiteral("CardTypeName")));
        edtCardJiFen->setText(db::members::pointsText(card.money(QStringLiteral("CardJiFen"))));
        edtDHLP->setFocus();
    };
    // Only the three card boxes are emptied; a picked gift and the rows already in mtDetail stay
    // as they are.
    cardBox->onCleared = [this] {
        for (QLineEdit *e : {edtMemberName, edtCardType, edtCardJiFen})
            e->clear();
    };
    connect(btnDHLP, &QToolButton::clicked, this, &THY_MemJfDlg::edtDHLPButtonClick);
    connect(btnAdd, &QPushButton::clicked, this, &THY_MemJfDlg::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &THY_MemJfDlg::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &THY_MemJfDlg::btnOKClick);
}

void THY_MemJfDlg::FormShow()
{
    // The base class prepares the dialog first, then the card box is set up on it.
    TBaseDialog_frm::FormShow();
    cardBox->setUp();
}

bool THY_MemJfDlg::FormKeyDown(QKeyEvent *event)
{
    // Qt reports the main Enter key and the keypad's as different keys, so both are tested.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Returning true marks the key as handled, so Enter adds a row here and does not reach the
    // base dialog's handling.
    if (enter && edtNumber->hasFocus()) {
        btnAddClick();
        return true;
    }
    if (enter && edtDHLP->hasFocus()) {
        edtDHLPButtonClick();
        return true;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

// Empties code, name and points together, so the next row cannot pair a new gift with the old
// one's points. The number is left standing.
void THY_MemJfDlg::clearGift()
{
    for (QLineEdit *e : {edtDHLP, edtDHLPM, edtDHJF})
        e->clear();
}

void THY_MemJfDlg::edtDHLPButtonClick()
{
    if (!cardBox->hasCard()) {
        refuseInput(edtCardCode, QStringLiteral("请输入会员卡号!"));
        return;
    }
    const QDate today = common::clock::today();
    // Set inside the lambda and read after it; it stays false when nothing is picked, and the gift
    // chosen before is then kept.
    bool chosen = false;
    // The gifts valid today and not stopped.
    suppliers::runPickList([&] {
        // Both placeholders receive today, and both end dates count as valid. A gift with neither
        // date is always offered, but one with a single date is not: comparing with the NULL date
        // is never true. A NULL isStop counts as not stopped, and NULL points count as 0.
        chosen = SelectFromSQL(QStringLiteral("SELECT ItemCode, ItemName, COALESCE(JiFen, 0) AS JiFen FROM HY_Points"
                                          " WHERE COALESCE(isStop, 'n') <> 'y'"
                                          " AND ((StartDate IS NULL AND EndDate IS NULL) OR (StartDate <= ? AND EndDate >= ?))"
                                          " ORDER BY OrderID, ItemCode"),
                           {QStringLiteral("礼品编码"), QStringLiteral("礼品名称"), QStringLiteral("积分")}, {0, 1, 2},
                               {today, today});
    });
    if (!chosen)
        return;
    // The indexes follow the SELECT order: 0 is the code, 1 the name, 2 the points.
    edtDHLP->setText(SelectResult.value(0).toString().trimmed());
    edtDHLPM->setText(SelectResult.value(1).toString());
    edtDHJF->setText(db::members::pointsText(db::Money::fromVariantOrZero(SelectResult.value(2))));
    edtNumber->setFocus();
    edtNumber->selectAll();
}

void THY_MemJfDlg::btnAddClick()
{
    if (!cardBox->hasCard() || edtCardCode->text().trimmed().isEmpty()) {
        refuseInput(edtCardCode, QStringLiteral("请输入会员卡号!"));
        return;
    }
    if (edtDHLP->text().trimmed().isEmpty()) {
        refuseInput(edtDHLP, QStringLiteral("请输入兑换礼品!"));
        return;
    }
    const QString typed = edtNumber->text().trimmed();
    bool whole = false;
    const int number = typed.toInt(&whole);
    // Catches an empty box and every spelling of zero: "0" through toInt, "0.00" through Money.
    // Text that Money cannot parse is replaced by 1, so "abc" is not taken for zero and falls to
    // the next test.
    if (typed.isEmpty() || (whole && number == 0) || db::Money::parse(typed).value_or(db::Money::fromWhole(1)).isZero()) {
        refuseInput(edtNumber, QStringLiteral("请输入兑换数量后按回车键!"));
        return;
    }
    // What is left to refuse is "abc", "1.5", "-2" or a number too large for int, for which toInt
    // clears whole.
    if (!whole || number < 0) {
        refuseInput(edtNumber, QStringLiteral("兑换数量必须大于0!"));
        return;
    }
    // Text that does not parse counts as 0 points.
    const db::Money points = db::Money::parse(edtDHJF->text()).value_or(db::Money());
    mtDetail->setReadOnly(false);
    // Always a new row: the same gift added twice gives two rows, not one with a larger number.
    mtDetail->append();
    mtDetail->setValue(QStringLiteral("ItemCode"), edtDHLP->text().trimmed());
    mtDetail->setValue(QStringLiteral("ItemName"), edtDHLPM->text());
    mtDetail->setValue(QStringLiteral("JiFen"), QVariant::fromValue(points));
    mtDetail->setValue(QStringLiteral("Number"), number);
    // The row total is fixed here: a gift of 300 points with number 2 stores 600.
    mtDetail->setValue(QStringLiteral("JiFenTotal"), QVariant::fromValue(points * number));
    mtDetail->post();
    mtDetail->setReadOnly(true);
    cxgrdDetail->sizeColumnsToContent();
    // With the gift emptied, a second Enter cannot add the same row again; a gift must be picked
    // first.
    clearGift();
    edtDHLP->setFocus();
}

void THY_MemJfDlg::btnDelClick()
{
    // With no rows or no current row there is nothing to delete, and the table stays locked.
    if (mtDetail->isEmpty() || !mtDetail->current().isValid())
        return;
    mtDetail->setReadOnly(false);
    mtDetail->remove();
    mtDetail->setReadOnly(true);
}

void THY_MemJfDlg::btnOKClick()
{
    if (!cardBox->requireUnchangedCard())
        return;
    // Only rows in mtDetail are redeemed, so a gift picked but not yet added does not count. The
    // message tells the two cases apart: no gift picked, or a gift still waiting for its number
    // and Enter.
    if (mtDetail->isEmpty()) {
        if (edtDHLP->text().trimmed().isEmpty())
            refuseInput(edtDHLP, QStringLiteral("请输入兑换礼品!"));
        else
            refuseInput(edtNumber, QStringLiteral("请输入兑换数量后按回车键!"));
        return;
    }
    InitBusinessDay(); // the shift to write; a failure has told its message and does not stop us

    db::members::Redemption redemption;
    redemption.card = cardBox->pointsCard();
    // Each line carries the points of one gift and the number; JiFenTotal is not passed on. The
    // cast to int loses nothing, as btnAddClick stored an int.
    for (int r = 0; r < mtDetail->rowCount(); ++r) {
        const common::Record line = mtDetail->row(r);
        redemption.lines << db::members::GiftLine{line.text(QStringLiteral("ItemCode")), line.text(QStringLiteral("ItemName")),
                                              line.money(QStringLiteral("JiFen")), int(line.integer(QStringLiteral("Number")))};
    }
    // The store and its space come from the current row of the workstation's local configuration,
    // not from the card.
    const common::Record local = common::PubDM->qrySys_LocalConfig->current();
    redemption.storeCode = local.text(QStringLiteral("storeCode")).trimmed();
    redemption.spaceCode = local.text(QStringLiteral("StoreSpaceCode")).trimmed();
    redemption.date = common::clock::today();
    redemption.userId = common::PubDM->LoginUserId();
    redemption.shiftCode = ShiftCodeToWrite();
    // The lambda refers to the local redemption, so it has to run before this method returns.
    members::savePoints(
        *this, [&] { return db::members::redeemPoints(common::PubDM->AdoConn, redemption); }, QStringLiteral("兑换失败!"),
        QStringLiteral("兑换成功!"), edtNumber);
}

} // namespace workstation
