/*
 * Books hours a member uses against a coaching purchase and prints a slip for them. Accepting a
 * card fills the member boxes and loads the purchases with hours left; the user picks one, enters
 * hours and password and presses OK. btnOKClick then checks the input step by step, asks for
 * confirmation and lets coaching::consume write the record. The accepted card in cardBox and the
 * current row of qryPurchase are the state these steps share. Printing comes after the write and
 * has no influence on it.
 */
#include "UntSY_SJXFDlg.h"

#include "CoachingBoxes.h"
#include "CoachingSlips.h"
#include "DeskCardLookup.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/UserPasswords.h"
#include "workstation/shell/Application.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCoachConsume, "zur.services.coachconsume")

namespace workstation {

namespace coaching = services::coaching;
using db::Money;

TSY_SJXFDlg::TSY_SJXFDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_SJXFDlg"));
    setWindowTitle(QStringLiteral("私教消费"));
    auto *cardGroup = new QGroupBox(QStringLiteral("会员信息"), pnlMain);
    edtCardCode = coaching::lineBox(cardGroup, "edtCardCode", false);
    keepOwnEnter(edtCardCode); // the card box looks its code up
    btnReadCard = new QPushButton(QStringLiteral("读卡"), cardGroup);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    btnReadCard->setToolTip(QStringLiteral("读卡"));
    edtMemberName = coaching::lineBox(cardGroup, "edtMemberName", true);
    edtCardType = coaching::lineBox(cardGroup, "edtCardType", true);
    edtCardYuE = coaching::lineBox(cardGroup, "edtCardYuE", true);
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode);
    cardRow->addWidget(btnReadCard);
    auto *cardForm = new QFormLayout(cardGroup);
    cardForm->addRow(QStringLiteral("会员卡号"), cardRow);
    cardForm->addRow(QStringLiteral("会员姓名"), edtMemberName);
    cardForm->addRow(QStringLiteral("卡类型"), edtCardType);
    cardForm->addRow(QStringLiteral("卡余额"), edtCardYuE);

    auto *purchaseGroup = new QGroupBox(QStringLiteral("购买记录"), pnlMain);
    qryPurchase = new common::DataSet(this);
    qryPurchase->setObjectName(QStringLiteral("qryPurchase"));
    cxgrdPurchase = new common::DataGrid(purchaseGroup);
    cxgrdPurchase->setObjectName(QStringLiteral("cxgrdPurchase"));
    auto *purchaseLayout = new QVBoxLayout(purchaseGroup);
    purchaseLayout->addWidget(cxgrdPurchase);

    edtNumber = coaching::lineBox(pnlMain, "edtNumber", false);
    edtPassword = coaching::lineBox(pnlMain, "edtPassword", false);
    // Shows the password masked while it is typed.
    edtPassword->setEchoMode(QLineEdit::Password);
    auto *entry = new QFormLayout;
    entry->addRow(QStringLiteral("消费时数"), edtNumber);
    entry->addRow(QStringLiteral("密码"), edtPassword);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(cardGroup);
    layout->addWidget(purchaseGroup, 1);
    layout->addLayout(entry);
    resize(460, 520);

    // The columns named here are the ones read from card() later: name, type and balance for the
    // boxes, CardPwd for the password check in btnOKClick.
    cardBox = services::deskCardBox(this, edtCardCode, btnReadCard,
                                    {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"),
                                     QStringLiteral("a.CardYuE"), QStringLiteral("a.CardPwd")},
                                    {}, {}, services::coachingCardWording());
    // Runs once the card box has accepted a card. Loading the purchases is reported separately, so
    // the member boxes are already filled if it fails, and the focus moves on to the hours either
    // way.
    cardBox->onAccepted = [this] {
        const common::Record card = cardBox->card();
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        edtCardType->setText(card.text(QStringLiteral("CardTypeName")));
        edtCardYuE->setText(card.money(QStringLiteral("CardYuE")).toDisplay());
        RunReported([&] { loadPurchases(card.text(QStringLiteral("CardCode")).trimmed()); });
        edtNumber->setFocus();
    };
    cardBox->onCleared = [this] {
        for (QLineEdit *e : {edtMemberName, edtCardType, edtCardYuE})
            e->clear();
    };
    connect(btnOK, &QPushButton::clicked, this, &TSY_SJXFDlg::btnOKClick);
}

void TSY_SJXFDlg::FormCreate()
{
    TBaseDialog_frm::FormCreate();
    // Bound once while the data set has no query yet; loadPurchases later changes the query of the
    // same data set, so the binding need not be renewed.
    auto *binder = new common::FieldBinder(qryPurchase, this);
    binder->bind(cxgrdPurchase);
}

void TSY_SJXFDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    RunReported([this] { InitBusinessDay(); });
    cardBox->setUp();
    edtCardCode->setFocus();
}


// An accepted code continues in onAccepted, which fills the boxes and loads the purchases.
void TSY_SJXFDlg::LookupConsumeCard(const QString &code) { cardBox->lookup(code); }

// The hours left are the total minus the used ones, with null taken as 0. A total of 10 with 4
// used gives 6; with 10 used it gives 0 and the purchase is left out. A purchase with no use yet,
// where UseNumber is null, shows its full total.
void TSY_SJXFDlg::loadPurchases(const QString &cardCode)
{
    qryPurchase->setQuery(common::PubDM->AdoConn,
                          QStringLiteral("SELECT a.vouCode, a.pnl, b.Pname, a.UseNumber, "
                                         "COALESCE(a.NumberTotal, 0) - COALESCE(a.UseNumber, 0) AS wUseNumber "
                                         "FROM SY_PrivateTeach a LEFT JOIN HR_Personnel b ON b.pnl = a.pnl "
                                         "WHERE a.CardCode = ? AND COALESCE(a.NumberTotal, 0) - COALESCE(a.UseNumber, 0) > 0"),
                          {cardCode});
    // An expression column of no rows has no type the driver can tell (SQLite): the footer's
    // sum needs it a number also then.
    qryPurchase->addField(QStringLiteral("wUseNumber"), common::FieldKind::Money);
    qryPurchase->open();
    qryPurchase->setLabels({{"vouCode", "单号"}, {"Pname", "私教姓名"}, {"wUseNumber", "剩余时数"}});
    for (const char *name : {"pnl", "UseNumber"})
        qryPurchase->field(QString::fromLatin1(name)).setVisible(false);
    // wUseNumber was declared as Money above to give it a numeric type, but it holds hours, so the
    // money display is switched off again.
    for (const char *name : {"UseNumber", "wUseNumber"})
        qryPurchase->field(QString::fromLatin1(name)).setMoney(false);
    // This method runs for each accepted card, so the old footer is removed before the sum is
    // added again.
    cxgrdPurchase->clearSummaries();
    cxgrdPurchase->addSummary(QStringLiteral("wUseNumber"), common::DataGrid::Summary::Sum, QStringLiteral("####"));
}

// The checks go from card to purchase to hours to password, and each refusal names the box to
// correct and returns with the dialog still open. Nothing is written before the confirmation near
// the end.
void TSY_SJXFDlg::btnOKClick()
{
    const QString typed = edtCardCode->text().trimmed();
    if (typed.isEmpty()) {
        coaching::refuse(QStringLiteral("请输入会员卡号!"), edtCardCode);
        return;
    }
    // Text in the box is not enough: the card must have been looked up and accepted, which is what
    // loads its purchases.
    if (!cardBox->hasCard()) {
        coaching::refuse(QStringLiteral("请输入会员卡号后按回车键!"), edtCardCode);
        return;
    }
    const common::Record card = cardBox->card();
    const QString cardCode = card.text(QStringLiteral("CardCode")).trimmed();
    // Catches a code changed after the lookup. If 1001 was accepted and the box now reads 1002,
    // the purchases shown still belong to 1001, so the user has to press Enter again first.
    if (cardCode != typed) {
        coaching::refuse(QStringLiteral("请输入会员卡号按回车键!"), edtCardCode);
        return;
    }
    // The list holds only purchases with hours left, so it is also empty for a card whose hours
    // are all used.
    if (!qryPurchase->isActive() || qryPurchase->isEmpty()) {
        coaching::refuse(QStringLiteral("请先购买私教!"), edtCardCode);
        return;
    }
    const QString hoursText = edtNumber->text().trimmed();
    if (hoursText.isEmpty()) {
        coaching::refuse(QStringLiteral("请输入消费时数!"), edtNumber);
        return;
    }
    // parse gives no value for text that is not a number; such text is refused here, before
    // hoursRefusal compares the hours with the remaining ones.
    const std::optional<Money> hours = Money::parse(hoursText);
    if (!hours) {
        coaching::refuse({QStringLiteral("消费时数不能小于1,请重新输入!"), coaching::Refusal::Box::Error}, edtNumber);
        return;
    }
    // The consumption is charged to the grid's current row. The remaining hours are those read
    // when the list was loaded, and consume can still refuse afterwards.
    const common::Record purchase = qryPurchase->current();
    const Money remaining = purchase.money(QStringLiteral("wUseNumber"));
    if (const auto refusal = coaching::hoursRefusal(*hours, hoursText, remaining)) {
        coaching::refuse(*refusal, edtNumber);
        return;
    }
    // Keeps two failures apart: when the check itself could not run, RunReported has reported it
    // and the method ends; a check that ran and left passed false is a wrong password.
    bool passed = false;
    if (!RunReported([&] {
            passed = common::checkCardPassword(common::PubDM->AdoConn, cardCode, card.text(QStringLiteral("CardPwd")),
                                               edtPassword->text());
        }))
        return;
    if (!passed) {
        coaching::refuse(QStringLiteral("密码错误,请重新输入!"), edtPassword);
        return;
    }
    // Also done in FormShow, but the dialog may have stood open for a while since then. It comes
    // before ShiftCodeToWrite is read for the record, and a failure ends the method with nothing
    // written.
    if (!RunReported([this] { InitBusinessDay(); }))
        return;
    const QString coach = purchase.text(QStringLiteral("Pname"));
    if (!AskConfirm(QStringLiteral("确认要消费私教[") + coach + QStringLiteral("][") + hoursText + QStringLiteral("]小时吗?")))
        return;

    // Declared outside the try block because the slip needs its createDateTime after the write.
    coaching::ConsumptionSaved saved;
    try {
        saved = coaching::consume(common::PubDM->AdoConn,
                                  {purchase.text(QStringLiteral("vouCode")).trimmed(), cardCode, *hours, MachineName,
                                   ShiftCodeToWrite(), common::PubDM->LoginUserId()});
    } catch (const coaching::Refused &r) {
        // The refusal carries its own text, which is shown as it is. A database error gets a
        // general message instead, and its technical text goes to the log. In both cases the
        // dialog stays open with the entries kept.
        coaching::refuse(r.refusal(), edtNumber);
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcCoachConsume).noquote() << "consumption failed:" << e.technical();
        ShowInfoBox(QStringLiteral("私教消费失败!"));
        return;
    }
    // The consumption stands whatever the printer does.
    RunReported([&] {
        // Without a default printer no slip is made. The hours before and after are worked out
        // from the row loaded before the write: 6 remaining and 2 used print as 6 and 4.
        if (!GetDefaultPrinter().isEmpty())
            PrintConsumeSlip(saved.createDateTime, remaining.toPlain(), (remaining - *hours).toPlain(),
                             coach);
    });
    // Reached whether or not the slip was printed, so a printer error cannot lead the user to book
    // the same hours again.
    accept();
}

// Card code, member name and hours are read from the boxes, so it must run while they still hold
// the values that were booked. The remaining hours come as arguments because no box shows them.
void TSY_SJXFDlg::PrintConsumeSlip(const QDateTime &createDateTime, const QString &remainingBefore,
                                   const QString &remainingAfter, const QString &coachName)
{
    coaching::ConsumeSlip slip;
    // The club name is taken from the current row of the shared parameter data set, which must
    // therefore be loaded by then.
    slip.clubName = common::PubDM->qryParameter->current().text(QStringLiteral("cm_name"));
    slip.createDateTime = createDateTime;
    slip.cardCode = edtCardCode->text();
    slip.memberName = edtMemberName->text();
    slip.remainingBefore = remainingBefore;
    slip.hours = edtNumber->text();
    slip.remainingAfter = remainingAfter;
    slip.coachName = coachName;
    slip.createUser = common::PubDM->LoginUserId();
    printSlip(coaching::consumeSlip(slip), GetDefaultPrinter());
}

} // namespace workstation
