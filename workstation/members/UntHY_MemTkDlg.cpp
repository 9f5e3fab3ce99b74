/*
 * Refunds one card in a single pass: the card box looks a code up and fills the read-only boxes,
 * the typed amount drives the loss-or-gain box, and OK goes through card, amount, password and
 * confirmation before the database is touched. cardBox holds the looked-up record that the
 * display, the arithmetic and the checks all read, so the card refunded is that record and not the
 * text in the code box. FormShow has to come before OK, because it sets the card box up and loads
 * the refund mode on which the question and the refund depend. The receipt step is reached only
 * once the refund has succeeded.
 */
#include "UntHY_MemTkDlg.h"

#include "CardOperationDialog.h"
#include "PointsCardBox.h"
#include "TopUpPayments.h"
#include "common/DataSet.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "database/Errors.h"
#include "database/members/CardOperations.h"
#include "workstation/shell/UntPub_RptAddDlg.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcMemTk, "zur.members.refund")

namespace workstation {

using members::refuseInput;

THY_MemTkDlg::THY_MemTkDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemTkDlg"));
    setWindowTitle(QStringLiteral("会员退卡"));
    auto *group = new QGroupBox(QStringLiteral("会员信息"), pnlMain);
    edtCardCode = new QLineEdit(group);
    keepOwnEnter(edtCardCode); // the card box looks its code up
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    btnReadCard = new QPushButton(QStringLiteral("读卡"), group);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    edtMemberName = members::readOnlyBox(group, "edtMemberName");
    edtCardYuE = members::readOnlyBox(group, "edtCardYuE");
    edtCardType = members::readOnlyBox(group, "edtCardType");
    edtCardEndDate = members::readOnlyBox(group, "edtCardEndDate");
    edtCardHH = members::readOnlyBox(group, "edtCardHH");
    auto *cardForm = new QFormLayout(group);
    auto *row = new QHBoxLayout;
    row->addWidget(edtCardCode);
    row->addWidget(btnReadCard);
    cardForm->addRow(QStringLiteral("会员卡号"), row);
    cardForm->addRow(QStringLiteral("会员姓名"), edtMemberName);
    cardForm->addRow(QStringLiteral("卡余额"), edtCardYuE);
    cardForm->addRow(QStringLiteral("卡类型"), edtCardType);
    cardForm->addRow(QStringLiteral("卡有效期"), edtCardEndDate);
    cardForm->addRow(QStringLiteral("卡会费"), edtCardHH);
    edtTkMoney = members::numberBox(pnlMain, "edtTkMoney", false);
    // The box stays blank until a card is accepted, whatever text the helper starts it with.
    edtTkMoney->clear();
    edtZJMoney = members::readOnlyBox(pnlMain, "edtZJMoney");
    edtPwd = members::passwordBox(pnlMain, "edtPwd");
    lblWarning = new QLabel(QStringLiteral("不可逆操作,请慎重操作！"), pnlMain);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    btnZDSJ = new QPushButton(QStringLiteral("账单设计"), this);
    btnZDSJ->setObjectName(QStringLiteral("btnZDSJ"));
    qryRptHead = new common::DataSet(this);
    qryRptHead->setObjectName(QStringLiteral("qryRptHead"));
    qryRptHead->setReportName(QStringLiteral("会员退卡"));

    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(group);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("退卡金额"), edtTkMoney);
    form->addRow(QStringLiteral("损益金额"), edtZJMoney);
    form->addRow(QStringLiteral("密码"), edtPwd);
    layout->addLayout(form);
    layout->addWidget(lblWarning);
    // The design button goes in at index 1 of the first layout nested under the one that holds OK.
    // If there is no nested layout, or it is not a box layout, the button stays a child of the
    // dialog without a place in a row.
    if (auto *buttons = btnOK->parentWidget()->layout()->findChild<QLayout *>())
        if (auto *box = qobject_cast<QBoxLayout *>(buttons))
            box->insertWidget(1, btnZDSJ);

    // The columns name what the callbacks and checks below read from the record. CardCode and
    // CardEndDate are read as well without being listed here.
    cardBox = new members::PointsCardBox(
        this, edtCardCode, btnReadCard, db::members::CardLookupPolicy::refund(),
        {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"),
         QStringLiteral("a.CardYuE"), QStringLiteral("a.CardShipFree")});
    cardBox->onAccepted = [this] {
        const common::Record card = cardBox->card();
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        edtCardYuE->setText(card.money(QStringLiteral("CardYuE")).toDisplay());
        edtCardType->setText(card.text(QStringLiteral("CardTypeName")));
        // A card without an end date shows an empty box; the null test comes first so that no date
        // is formatted from a null field.
        edtCardEndDate->setText(card.isNull(QStringLiteral("CardEndDate"))
                                    ? QString()
                                    : card.date(QStringLiteral("CardEndDate")).toString(QStringLiteral("yyyy-MM-dd")));
        edtCardHH->setText(card.money(QStringLiteral("CardShipFree")).toDisplay());
        // The proposed refund is the balance alone. With a balance of 80 and a card fee of 20 the
        // box offers 80, and the loss-or-gain box shows the remaining 20.
        edtTkMoney->setText(card.money(QStringLiteral("CardYuE")).toDisplay());
        // Called directly because setText emits textChanged only when the text differs. Two cards
        // in a row with equal balances but different fees would otherwise leave the first card's
        // result standing.
        edtTkMoneyChange();
        edtPwd->setFocus();
    };
    // The refund amount is not in this list; the next accepted card overwrites it.
    cardBox->onCleared = [this] {
        for (QLineEdit *e : {edtMemberName, edtCardYuE, edtCardType, edtCardEndDate, edtCardHH, edtZJMoney})
            e->clear();
    };
    connect(edtTkMoney, &QLineEdit::textChanged, this, &THY_MemTkDlg::edtTkMoneyChange);
    connect(btnZDSJ, &QPushButton::clicked, this, &THY_MemTkDlg::btnZDSJClick);
    connect(btnOK, &QPushButton::clicked, this, &THY_MemTkDlg::btnOKClick);
}

void THY_MemTkDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    cardBox->setUp();
    try {
        // A failed read is only logged and the dialog still opens. m_mode then keeps its earlier
        // value, empty on a first show, and OK goes no further if that mode yields no question.
        m_mode = GetIniSet(QStringLiteral("200190")).trimmed();
    } catch (const db::DbError &e) {
        qCWarning(lcMemTk).noquote() << "refund mode not read:" << e.technical();
    }
    edtCardCode->setFocus();
}


// Shows what is left of balance plus card fee after the refund: 100 + 20 with 90 typed gives 30.
// Typing 150 gives -30, which is displayed here and refused only at OK.
void THY_MemTkDlg::edtTkMoneyChange()
{
    if (!cardBox->hasCard()) {
        edtZJMoney->clear();
        return;
    }
    const common::Record card = cardBox->card();
    // Text that does not parse counts as zero here, so an emptied box shows the full balance plus
    // fee. OK treats the same text as missing input instead.
    const db::Money amount = db::Money::parse(edtTkMoney->text().trimmed()).value_or(db::Money());
    edtZJMoney->setText((card.money(QStringLiteral("CardYuE")) + card.money(QStringLiteral("CardShipFree")) - amount).toDisplay());
}

void THY_MemTkDlg::btnZDSJClick()
{
    TPub_RptAddDlg dialog(this);
    dialog.OwnerForm = this;
    dialog.MenuName = QStringLiteral("会员卡退卡小票");
    common::execModal(dialog);
}

void THY_MemTkDlg::btnOKClick()
{
    if (!cardBox->requireUnchangedCard())
        return;
    const common::Record card = cardBox->card();
    const QString cardCode = card.text(QStringLiteral("CardCode")).trimmed();
    // The typed text is kept beside the parsed amount: the refusal messages and the refund record
    // both take it.
    const QString shown = edtTkMoney->text().trimmed();
    const std::optional<db::Money> amount = db::Money::parse(shown);
    if (!amount) {
        refuseInput(edtTkMoney, QStringLiteral("请输入退卡金额!"));
        return;
    }
    // Zero passes, so a card can be ended without paying anything out.
    if (*amount < db::Money()) {
        refuseInput(nullptr, db::members::cardops::refundBelowZeroMessage(cardCode, shown), true);
        return;
    }
    // The limit itself is allowed: with balance 100 and fee 20, a refund of 120 leaves 0 and
    // passes, while 121 leaves -1 and is refused.
    if (card.money(QStringLiteral("CardYuE")) + card.money(QStringLiteral("CardShipFree")) - *amount < db::Money()) {
        refuseInput(nullptr, db::members::cardops::refundAboveMessage(cardCode, shown), true);
        return;
    }
    if (!members::cardPasswordMatches(cardCode, edtPwd->text())) {
        refuseInput(edtPwd, QStringLiteral("密码错误,请重新输入!"));
        return;
    }
    const QString question = db::members::cardops::refundQuestion(m_mode, cardCode);
    // An empty question means that there is no wording for the mode read at show, so the refund
    // stops before anything is asked or written.
    if (question.isEmpty()) {
        ShowInfoBox(QStringLiteral("请在系统参数界面配置【200190】参数!"));
        return;
    }
    if (!AskConfirm(question))
        return;
    InitBusinessDay();  // the business day and shift; a failure has shown its message and does not stop us
    const db::members::cardops::Refund r{cardCode, *amount, shown, m_mode, QDate::fromString(BusinessDate, Qt::ISODate),
                                     ShiftCodeToWrite(), common::PubDM->LoginUserId()};
    db::members::cardops::Refunded done;
    // done is filled inside the lambda and is meaningful only when the run succeeds. On failure
    // the dialog stays open with its input intact.
    if (!members::runCardOperation([&] { done = db::members::cardops::refund(common::PubDM->AdoConn, r); },
                                   QStringLiteral("退卡成功!"), QStringLiteral("退卡失败!")))
        return;
    // The money is already refunded at this point, so the printing step has no say in the outcome:
    // the dialog is accepted after it either way. The journal number from the refund picks the
    // record to print.
    members::printMoneyReceipt(*this, QStringLiteral("900150"), [&] {
        members::openReceipt(*qryRptHead, db::members::cardops::refundReceiptSql(), done.journalNumber,
                             members::refundReceiptLabels());
    });
    accept();
}

} // namespace workstation
