/*
 * Moves money from one card to another, with two card boxes built alike, one for the paying and
 * one for the receiving side. Each holds its own looked-up record, and the focus leads from the
 * source code to the target code, the amount and the password. OK checks both records, compares
 * them with each other, then checks the amount and the source card's password before a single
 * database call does the transfer. FormShow must have set up both card boxes before any lookup. A
 * receipt step follows a successful transfer only.
 */
#include "UntHY_MemZzDlg.h"

#include "CardOperationDialog.h"
#include "PointsCardBox.h"
#include "TopUpPayments.h"
#include "common/DataSet.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "database/members/CardOperations.h"
#include "workstation/shell/UntPub_RptAddDlg.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace workstation {

using members::refuseInput;

namespace {

// One side's group: the code box with its read button and the three read-only boxes.
QGroupBox *sideGroup(QWidget *parent, const QString &title, QLineEdit *code, QPushButton *read, QLineEdit *name,
                     QLineEdit *type, QLineEdit *balance)
{
    // The boxes come in with another parent; placing them in this group's layout makes them
    // children of the group.
    auto *group = new QGroupBox(title, parent);
    auto *form = new QFormLayout(group);
    auto *row = new QHBoxLayout;
    row->addWidget(code);
    row->addWidget(read);
    form->addRow(QStringLiteral("会员卡号"), row);
    form->addRow(QStringLiteral("会员姓名"), name);
    form->addRow(QStringLiteral("卡类型"), type);
    form->addRow(QStringLiteral("卡余额"), balance);
    return group;
}

QPushButton *readButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(QStringLiteral("读卡"), parent);
    b->setObjectName(QLatin1StringView(name));
    return b;
}

// These code boxes are not marked to keep their own Enter, as FormKeyDown below lets that key
// through for both of them.
QLineEdit *codeBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1StringView(name));
    return e;
}

} // namespace

THY_MemZzDlg::THY_MemZzDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemZzDlg"));
    setWindowTitle(QStringLiteral("会员转帐"));
    // All edit boxes and buttons have to exist before the groups and card boxes are made, since
    // both receive the pointers by value.
    edtZzCardCode = codeBox(pnlMain, "edtZzCardCode");
    btnZzReadCard = readButton(pnlMain, "btnZzReadCard");
    edtZzMemberName = members::readOnlyBox(pnlMain, "edtZzMemberName");
    edtZzCardType = members::readOnlyBox(pnlMain, "edtZzCardType");
    edtZzCardYuE = members::readOnlyBox(pnlMain, "edtZzCardYuE");
    edtCardCode = codeBox(pnlMain, "edtCardCode");
    btnReadCard = readButton(pnlMain, "btnReadCard");
    edtMemberName = members::readOnlyBox(pnlMain, "edtMemberName");
    edtCardType = members::readOnlyBox(pnlMain, "edtCardType");
    edtCardYuE = members::readOnlyBox(pnlMain, "edtCardYuE");
    edtZzMoney = members::numberBox(pnlMain, "edtZzMoney", false);
    edtZzPwd = members::passwordBox(pnlMain, "edtZzPwd");
    btnZDSJ = new QPushButton(QStringLiteral("账单设计"), this);
    btnZDSJ->setObjectName(QStringLiteral("btnZDSJ"));
    qryRptHead = new common::DataSet(this);
    qryRptHead->setObjectName(QStringLiteral("qryRptHead"));
    qryRptHead->setReportName(QStringLiteral("会员转账"));

    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(sideGroup(pnlMain, QStringLiteral("转账会员信息"), edtZzCardCode, btnZzReadCard, edtZzMemberName,
                                edtZzCardType, edtZzCardYuE));
    layout->addWidget(sideGroup(pnlMain, QStringLiteral("接收转账会员信息"), edtCardCode, btnReadCard, edtMemberName,
                                edtCardType, edtCardYuE));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("转账金额"), edtZzMoney);
    form->addRow(QStringLiteral("密码"), edtZzPwd);
    layout->addLayout(form);
    // The design button joins the row of OK at index 1. It stays without a place in the row if no
    // nested box layout is found.
    if (auto *row = btnOK->parentWidget()->layout()->findChild<QLayout *>())
        if (auto *box = qobject_cast<QBoxLayout *>(row))
            box->insertWidget(1, btnZDSJ);

    const QStringList columns{QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"),
                              QStringLiteral("b.CardTypeName"), QStringLiteral("a.CardYuE")};
    // Builds one side's card box. It captures columns by reference, which is fine because it is
    // called only inside this constructor.
    const auto side = [this, &columns](QLineEdit *code, QPushButton *read, QLineEdit *name, QLineEdit *type,
                                       QLineEdit *balance, QWidget *next) {
        auto *box = new members::PointsCardBox(this, code, read, db::members::CardLookupPolicy::transfer(), columns);
        // The callbacks outlive the constructor, so they copy the pointers. A reference to the
        // lambda's parameters would dangle by the time a card is accepted.
        box->onAccepted = [box, name, type, balance, next] {
            const common::Record card = box->card();
            name->setText(card.text(QStringLiteral("MemberName")));
            type->setText(card.text(QStringLiteral("CardTypeName")));
            balance->setText(card.money(QStringLiteral("CardYuE")).toDisplay());
            next->setFocus();
        };
        box->onCleared = [name, type, balance] {
            for (QLineEdit *e : {name, type, balance})
                e->clear();
        };
        return box;
    };
    // The last argument is the box that gets the focus once a card is accepted: the source leads
    // to the target's code and the target leads to the amount.
    sourceBox = side(edtZzCardCode, btnZzReadCard, edtZzMemberName, edtZzCardType, edtZzCardYuE, edtCardCode);
    targetBox = side(edtCardCode, btnReadCard, edtMemberName, edtCardType, edtCardYuE, edtZzMoney);
    connect(btnZDSJ, &QPushButton::clicked, this, &THY_MemZzDlg::btnZDSJClick);
    connect(btnOK, &QPushButton::clicked, this, &THY_MemZzDlg::btnOKClick);
}

void THY_MemZzDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    sourceBox->setUp();
    targetBox->setUp();
    edtZzCardCode->setFocus();
}

bool THY_MemZzDlg::FormKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Returning false keeps the base class from using this Enter to move on before the lookup has
    // run.
    if (enter && (edtZzCardCode->hasFocus() || edtCardCode->hasFocus()))
        return false;  // the card boxes look their codes up
    // Enter in the amount box moves on to the password and is reported as handled, so the base
    // class does not see it.
    if (enter && edtZzMoney->hasFocus()) {
        edtZzPwd->setFocus();
        return true;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

void THY_MemZzDlg::btnZDSJClick()
{
    TPub_RptAddDlg dialog(this);
    dialog.OwnerForm = this;
    dialog.MenuName = QStringLiteral("会员卡转账小票");
    common::execModal(dialog);
}

void THY_MemZzDlg::btnOKClick()
{
    // Gives the number in the record a side holds. Call it only after hasCard() was true for that
    // side, as the checks below do.
    const auto held = [](const members::PointsCardBox *box) {
        return box->card().text(QStringLiteral("CardCode")).trimmed();
    };
    // An emptied code box counts as no card, even if an earlier lookup is still held.
    if (edtZzCardCode->text().trimmed().isEmpty() || !sourceBox->hasCard()) {
        refuseInput(edtZzCardCode, QStringLiteral("请输入转账会员卡号!"));
        return;
    }
    // The text was edited after the lookup, so what the user sees and the record held may be
    // different cards. The message names the held one, which is the card that would have been
    // charged.
    if (!sourceBox->boxShowsCard()) {
        refuseInput(nullptr, QStringLiteral("转账会员卡号[") + held(sourceBox) + QStringLiteral("]已更改,请查证!"), true);
        return;
    }
    // The receiving side goes through the same two checks, after the paying side, so the first
    // problem shown follows the order of the form.
    if (edtCardCode->text().trimmed().isEmpty() || !targetBox->hasCard()) {
        refuseInput(edtCardCode, QStringLiteral("请输入接收转账会员卡号!"));
        return;
    }
    if (!targetBox->boxShowsCard()) {
        refuseInput(nullptr, QStringLiteral("接收转账会员卡号[") + held(targetBox) + QStringLiteral("]已更改,请查证!"), true);
        return;
    }
    // The two cards held, not the two box texts: a chip code and a card number of one card
    // are the same card.
    if (held(sourceBox) == held(targetBox)) {
        refuseInput(nullptr, QStringLiteral("接收转账会员卡号[") + held(targetBox) + QStringLiteral("]与转账会员卡号[")
                                 + edtCardCode->text().trimmed() + QStringLiteral("]相同,请查证!"), true);
        return;
    }
    const std::optional<db::Money> amount = db::Money::parse(edtZzMoney->text().trimmed());
    // Zero is refused along with negative and unreadable amounts: 0 and -5 both stop here, and any
    // amount above zero goes on.
    if (!amount || *amount <= db::Money()) {
        refuseInput(edtZzMoney, QStringLiteral("请输入转账金额!"));
        return;
    }
    // Only the paying card's password is asked for; the receiving card needs none.
    if (!members::cardPasswordMatches(held(sourceBox), edtZzPwd->text())) {
        refuseInput(edtZzPwd, QStringLiteral("密码错误,请重新输入!"));
        return;
    }
    InitBusinessDay();  // the shift to write; a failure has shown its message and does not stop us
    // The two card numbers come first, payer before receiver. Both are strings, so swapping them
    // would still compile and would send the money the other way.
    const db::members::cardops::Transfer t{held(sourceBox), held(targetBox), *amount,
                                       QDate::fromString(BusinessDate, Qt::ISODate), ShiftCodeToWrite(),
                                       common::PubDM->LoginUserId()};
    db::members::cardops::Transferred done;
    // done is assigned inside the lambda and read only after success. A failure leaves the dialog
    // open with both cards and the amount in place.
    if (!members::runCardOperation([&] { done = db::members::cardops::transfer(common::PubDM->AdoConn, t); },
                                   QStringLiteral("转账成功!"), QStringLiteral("转账失败!")))
        return;
    // The transfer is complete by now, so the dialog is accepted whatever becomes of the printing.
    // The receipt is looked up by the number from the paying side.
    members::printMoneyReceipt(*this, QStringLiteral("900140"), [&] {
        members::openReceipt(*qryRptHead, db::members::cardops::transferReceiptSql(), done.fromNumber,
                             members::transferReceiptLabels());
    });
    accept();
}

} // namespace workstation
