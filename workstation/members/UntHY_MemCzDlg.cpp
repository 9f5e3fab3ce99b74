/*
 * Tops up a stored-value card from one or more payment lines plus a bonus. The base dialog handles
 * the card lookup and reports to showCard; entering an amount appends a line, and adding or
 * removing a line recomputes the sum and proposes a bonus by the card's type. OK checks the lines
 * and the bonus, then passes both as a wallet request to the base's saveAndClose. The lines held
 * by payments are the source for both the sum shown and the amounts saved, so the sum box is
 * display only.
 */
#include "UntHY_MemCzDlg.h"

#include "TopUpPayments.h"
#include "common/DataSet.h"
#include "common/DataGrid.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/Errors.h"
#include "database/MemberRules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation {

using db::Money;
using members::TopUpPayments;

namespace {

// CardTypeCode is needed by recompute to find the bonus; MemberName, CardYuE and CardTypeName are
// what showCard displays.
const QStringList kColumns{
    QStringLiteral("a.ChipCode"),     QStringLiteral("a.CardCode"),     QStringLiteral("a.MemberName"),
    QStringLiteral("a.MemberType"),   QStringLiteral("a.CardStatus"),   QStringLiteral("a.CardStartDate"),
    QStringLiteral("a.CardEndDate"),  QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"),
    QStringLiteral("b.isTopUpTc"),    QStringLiteral("a.SalePnl"),      QStringLiteral("a.CardYuE"),
    QStringLiteral("a.CZMoneyTotal"), QStringLiteral("a.CardJiFen"),    QStringLiteral("a.JiFenTotal")};

} // namespace

THY_MemCzDlg::THY_MemCzDlg(QWidget *owner)
    : TopUpDialog(owner, db::members::CardLookupPolicy::storedValueTopUp(), kColumns, QStringLiteral("储值卡充值小票"))
{
    setWindowTitle(QStringLiteral("储值卡充值"));
    grpInfo = new QGroupBox(QStringLiteral("充值信息"), pnlMain);
    grpInfo->setObjectName(QStringLiteral("grpInfo"));
    // The card box and its button are made by the base dialog and moved into this group, where the
    // layout below places them.
    edtCardCode->setParent(grpInfo);
    btnReadCard->setParent(grpInfo);
    edtMemberName = members::readOnlyBox(grpInfo, "edtMemberName");
    edtCardYuE = members::readOnlyBox(grpInfo, "edtCardYuE");
    edtCardType = members::readOnlyBox(grpInfo, "edtCardType");
    payments = new TopUpPayments(this, grpInfo, {"edtJZFS", "edtCZJE", "cxgrdJZFS", "mtJZFS", "btnAdd", "btnDel"});
    edtJZJE = members::readOnlyBox(grpInfo, "edtJZJE");
    edtJZJE->setText(QStringLiteral("0"));
    edtZSJE = members::numberBox(grpInfo, "edtZSJE", false);
    receipt = new members::TopUpReceiptData(this, QStringLiteral("会员充值"), QStringLiteral("充值结账方式"), "qryCardio",
                                            "qryCardioDetail");
    // Enter in the amount box adds a payment line through amountEntered, so the key has to stay
    // with the box.
    keepOwnEnter(payments->amount);

    auto *g = new QGridLayout(grpInfo);
    const auto label = [&](const char *text, int row, int column) {
        g->addWidget(new QLabel(QString::fromUtf8(text), grpInfo), row, column);
    };
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode, 1);
    cardRow->addWidget(btnReadCard);
    label("会员卡号", 0, 0);
    g->addLayout(cardRow, 0, 1);
    label("会员姓名", 0, 2);
    g->addWidget(edtMemberName, 0, 3);
    label("卡余额", 1, 0);
    g->addWidget(edtCardYuE, 1, 1);
    label("卡类型", 1, 2);
    g->addWidget(edtCardType, 1, 3);
    label("结账方式", 2, 0);
    g->addLayout(payments->methodRow(), 2, 1, 1, 3);
    label("结账金额", 3, 0);
    g->addWidget(payments->amount, 3, 1);
    g->addLayout(payments->gridRow(), 4, 0, 1, 4);
    label("充值金额", 5, 0);
    g->addWidget(edtJZJE, 5, 1);
    label("赠送金额", 5, 2);
    g->addWidget(edtZSJE, 5, 3);
    auto *main = new QVBoxLayout(pnlMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(grpInfo);

    connect(payments, &TopUpPayments::methodButtonClicked, this, &THY_MemCzDlg::edtJZFSButtonClick);
    connect(payments, &TopUpPayments::amountEntered, this, &THY_MemCzDlg::btnAddClick);
    connect(payments, &TopUpPayments::removeClicked, this, &THY_MemCzDlg::btnDelClick);
    resize(560, 480);
}

void THY_MemCzDlg::FormShow()
{
    try {
        // Opened without a number here, since nothing is saved yet; btnOKClick opens it again with
        // the number of the saved top-up.
        receipt->open(QString());
        payments->clearLines();
        payments->preload();
        payments->presetMethod();
    } catch (const db::DbError &e) {
        // A failed read is reported but does not end the method: the boxes are still reset and the
        // base still shows the dialog.
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    edtJZJE->setText(QStringLiteral("0"));
    edtZSJE->setText(QStringLiteral("0"));
    payments->amount->setText(QStringLiteral("0"));
    TopUpDialog::FormShow();
    // With a card already held, the next thing to enter is the amount. This runs after the base's
    // FormShow so that it sets the focus last.
    if (!CardCode.isEmpty())
        payments->amount->setFocus();
}

// Without an accepted card the three boxes are blanked, so they never show the holder of a refused
// one.
void THY_MemCzDlg::showCard(bool accepted)
{
    const common::Record card = qryMember->current();
    edtMemberName->setText(accepted ? card.text(QStringLiteral("MemberName")) : QString());
    edtCardYuE->setText(accepted ? card.text(QStringLiteral("CardYuE")) : QString());
    edtCardType->setText(accepted ? card.text(QStringLiteral("CardTypeName")) : QString());
    if (accepted)
        payments->amount->setFocus();
}

void THY_MemCzDlg::edtJZFSButtonClick()
{
    if (CardCode.isEmpty()) {
        refuse(edtCardCode, QStringLiteral("请输入会员卡号!"));
        return;
    }
    try {
        if (payments->pickMethod())
            payments->amount->setFocus();
    } catch (const db::DbError &) {
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void THY_MemCzDlg::btnAddClick()
{
    // Both are checked because they can differ: the text may be emptied after a card was accepted,
    // or typed without having been looked up.
    if (edtCardCode->text().trimmed().isEmpty() || CardCode.isEmpty()) {
        refuse(edtCardCode, QStringLiteral("请输入会员卡号!"));
        return;
    }
    if (payments->method->text().trimmed().isEmpty()) {
        refuse(payments->method, QStringLiteral("请输入结账方式!"));
        return;
    }
    // No value means that the typed text gave no amount, which is kept apart from a typed 0.
    const std::optional<Money> amount = payments->typedAmount();
    if (!amount) {
        refuse(payments->amount, QStringLiteral("请输入结帐金额后按回车键!"));
        return;
    }
    // A top-up only puts value on a card; a line of 0 may carry a pure bonus.
    if (*amount < Money()) {
        refuse(payments->amount, QStringLiteral("结账金额必须大于0!"));
        return;
    }
    // The line has to be in place before recompute, which totals the lines. The focus then returns
    // to the method for a further payment.
    payments->appendLine(*amount);
    recompute();
    payments->method->setFocus();
}

void THY_MemCzDlg::btnDelClick()
{
    // When nothing was removed the bonus is left alone, which keeps a value typed by staff;
    // recompute would overwrite it.
    if (!payments->removeCurrent())
        return;
    recompute();
}

void THY_MemCzDlg::recompute()
{
    // Lines of 300 and 200 show 500, and the bonus is asked for that 500 and the card's type. Each
    // call replaces the bonus box, so staff have to change the bonus after the last line is added
    // or removed.
    const Money total = payments->total();
    edtJZJE->setText(total.toPlain());
    try {
        Money bonus = db::members::topUpBonus(common::PubDM->AdoConn, qryMember->current().text(QStringLiteral("CardTypeCode")),
                                              total);
        // A rule result below zero is shown as 0, so the proposal itself is never refused as
        // negative on saving.
        edtZSJE->setText((bonus < Money() ? Money() : bonus).toPlain());
    } catch (const db::DbError &) {
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void THY_MemCzDlg::btnOKClick()
{
    InitBusinessDay();
    if (!cardStillHeld())
        return;
    // Without lines, the message names the step that is lacking: no method, no amount, or an
    // amount typed but not entered. With a method chosen and 100 typed without Enter, the third
    // message appears.
    if (payments->isEmpty()) {
        if (payments->method->text().trimmed().isEmpty())
            refuse(payments->method, QStringLiteral("请输入结账方式!"));
        else if (payments->amount->text().isEmpty())
            refuse(payments->amount, QStringLiteral("请输入充值金额!"));
        else
            refuse(payments->amount, QStringLiteral("请输入充值金额后按回车键!"));
        return;
    }
    // An emptied bonus box saves no bonus.
    const Money bonus = Money::parse(edtZSJE->text().trimmed()).value_or(Money());
    // At least one of the two must carry value: a line of 0 with a bonus of 50 passes, a line of 0
    // with no bonus does not. A negative bonus is not zero, so it gets past here and is stopped by
    // the next check.
    if (payments->total().isZero() && bonus.isZero()) {
        ShowInfoBox(QStringLiteral("请增加充值金额或输入赠送金额!"));
        return;
    }
    if (bonus < Money()) {
        refuse(edtZSJE, QStringLiteral("赠送金额不能小于0!"));
        return;
    }
    db::members::topup::Request request = newRequest();
    request.wallet = db::members::topup::Request::Wallet{payments->paymentLines(), bonus};
    // The receipt can only be opened in the callback, because the wallet number is known once the
    // top-up is saved.
    saveAndClose(request, QStringLiteral("900110"),
                 [this](const db::members::topup::Saved &saved) { receipt->open(saved.walletNumber); });
}

} // namespace workstation
