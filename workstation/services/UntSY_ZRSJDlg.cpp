/*
 * Moves a coaching purchase from the card that holds it to another member card. FormShow copies
 * the public input fields into the read-only boxes, so they must be set before the dialog is
 * shown. The receiving card is looked up through cardBox, whose two callbacks fill or empty the
 * name and type boxes. btnOKClick works on the card that cardBox holds, checks the current
 * holder's password, asks for confirmation and hands over to coaching::transferPurchase. The
 * dialog is accepted only when that call returns without throwing; a refusal or failure leaves it
 * open.
 */
#include "UntSY_ZRSJDlg.h"

#include "CoachingBoxes.h"
#include "DeskCardLookup.h"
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

Q_LOGGING_CATEGORY(lcCoachTransfer, "zur.services.coachtransfer")

namespace workstation {

namespace coaching = services::coaching;

namespace {

// Begins with the closing bracket, so it is only the tail of a message: the opening bracket and
// the card number have to be put in front of it.
const QString kSameCard = QStringLiteral("]跟原会员卡号相同,请重新输入!");

// The kind is a one-based number kept as text: "2" gives index 1, 计次卡. Empty or non-numeric text
// converts to 0 and so to index -1, which gives an empty name, as does "5" with index 4.
QString memberKindName(const QString &kind)
{
    static const QStringList names{QStringLiteral("储值卡"), QStringLiteral("计次卡"), QStringLiteral("时段卡"),
                                   QStringLiteral("课时卡")};
    const int index = kind.trimmed().toInt() - 1;
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

} // namespace

TSY_ZRSJDlg::TSY_ZRSJDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_ZRSJDlg"));
    setWindowTitle(QStringLiteral("私教转让"));
    auto *oldGroup = new QGroupBox(QStringLiteral("原会员卡号"), pnlMain);
    edtOldCardCode = coaching::lineBox(oldGroup, "edtOldCardCode", true);
    edtOldMemberName = coaching::lineBox(oldGroup, "edtOldMemberName", true);
    edtRemainHours = coaching::lineBox(oldGroup, "edtRemainHours", true);
    edtPname = coaching::lineBox(oldGroup, "edtPname", true);
    auto *oldForm = new QFormLayout(oldGroup);
    oldForm->addRow(QStringLiteral("会员卡号"), edtOldCardCode);
    oldForm->addRow(QStringLiteral("会员姓名"), edtOldMemberName);
    oldForm->addRow(QStringLiteral("剩余时数"), edtRemainHours);
    oldForm->addRow(QStringLiteral("私教姓名"), edtPname);

    auto *newGroup = new QGroupBox(QStringLiteral("转让给..."), pnlMain);
    edtCardCode = coaching::lineBox(newGroup, "edtCardCode", false);
    keepOwnEnter(edtCardCode); // the card box looks its code up
    btnReadCard = new QPushButton(QStringLiteral("读卡"), newGroup);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    btnReadCard->setToolTip(QStringLiteral("读卡"));
    edtMemberName = coaching::lineBox(newGroup, "edtMemberName", true);
    edtCardType = coaching::lineBox(newGroup, "edtCardType", true);
    edtMemberType = coaching::lineBox(newGroup, "edtMemberType", true);
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode);
    cardRow->addWidget(btnReadCard);
    auto *newForm = new QFormLayout(newGroup);
    newForm->addRow(QStringLiteral("会员卡号"), cardRow);
    newForm->addRow(QStringLiteral("会员姓名"), edtMemberName);
    newForm->addRow(QStringLiteral("卡类型"), edtCardType);
    newForm->addRow(QStringLiteral("会员类型"), edtMemberType);

    edtPassword = coaching::lineBox(pnlMain, "edtPassword", false);
    edtPassword->setEchoMode(QLineEdit::Password);
    auto *passwordForm = new QFormLayout;
    passwordForm->addRow(QStringLiteral("密码"), edtPassword);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(oldGroup);
    layout->addWidget(newGroup);
    layout->addLayout(passwordForm);

    // The purchase's own card code is passed as a lambda because OldCardCode is still empty while
    // the constructor runs; a copy taken here would stay empty.
    cardBox = services::deskCardBox(this, edtCardCode, btnReadCard,
                                    {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName")},
                                    [this] { return OldCardCode; }, kSameCard, services::coachingCardWording());
    cardBox->onAccepted = [this] {
        const common::Record card = cardBox->card();
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        edtMemberType->setText(memberKindName(card.text(QStringLiteral("MemberType"))));
        edtCardType->setText(card.text(QStringLiteral("CardTypeName")));
        edtPassword->setFocus();
    };
    // The purchase's own card is refused without emptying the boxes.
    cardBox->onCleared = [this] {
        // The code in the box is resolved to a stored card first, and that card's code is
        // compared, not the typed text. If the read fails, RunReported shows the error, ownCard
        // stays false and the boxes are emptied.
        bool ownCard = false;
        RunReported([&] {
            const auto own = coaching::cardPassword(common::PubDM->AdoConn, edtCardCode->text());
            ownCard = own && own->cardCode == OldCardCode.trimmed();
        });
        if (ownCard)
            return;
        for (QLineEdit *e : {edtMemberName, edtCardType, edtMemberType})
            e->clear();
    };
    connect(btnOK, &QPushButton::clicked, this, &TSY_ZRSJDlg::btnOKClick);
}

// The inputs are copied at each showing, so changes made to the fields while the dialog is already
// open do not reach the boxes.
void TSY_ZRSJDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    edtOldCardCode->setText(OldCardCode);
    edtOldMemberName->setText(OldMemberName);
    edtRemainHours->setText(RemainHours);
    edtPname->setText(Pname);
    cardBox->setUp();
    edtCardCode->setFocus();
}


// Returns nothing: the outcome arrives through the cardBox callbacks set in the constructor, and
// btnOKClick asks cardBox again.
void TSY_ZRSJDlg::LookupReceivingCard(const QString &code)
{
    cardBox->lookup(code);
}

void TSY_ZRSJDlg::btnOKClick()
{
    const db::Database &db = common::PubDM->AdoConn;
    const QString typed = edtCardCode->text().trimmed();
    if (typed.isEmpty()) {
        coaching::refuse(QStringLiteral("请输入会员卡号!"), edtCardCode);
        return;
    }
    // Typed text alone is not enough. The card must have been looked up, since the code and the
    // name used below come from its record.
    if (!cardBox->hasCard()) {
        coaching::refuse(QStringLiteral("请输入会员卡号后按回车键!"), edtCardCode);
        return;
    }
    const common::Record card = cardBox->card();
    const QString newCard = card.text(QStringLiteral("CardCode")).trimmed();
    // Catches a box edited after the lookup: with card A accepted and B now in the box, the
    // purchase would otherwise go to A while the screen shows B.
    if (!cardBox->boxShowsCard()) {
        coaching::refuse({QStringLiteral("会员卡号[") + newCard + QStringLiteral("]已更改,请查证!"),
                          coaching::Refusal::Box::Warning},
                         edtCardCode);
        return;
    }
    // The current holder authorises the transfer with his card's password.
    bool passed = false;
    // Kept apart from passed so that a card that is gone and a wrong password get different
    // messages. When the read itself fails, the error has already been reported and neither
    // message follows.
    std::optional<coaching::CardPassword> current;
    if (!RunReported([&] {
            current = coaching::cardPassword(db, OldCardCode);
            passed = current && common::checkCardPassword(db, current->cardCode, current->stored, edtPassword->text());
        }))
        return;
    if (!current) {
        coaching::refuse(coaching::transferCardGone(OldCardCode.trimmed()), edtCardCode);
        return;
    }
    if (!passed) {
        coaching::refuse(QStringLiteral("密码错误,请重新输入!"), edtPassword);
        return;
    }
    if (!AskConfirm(QStringLiteral("确定要将私教[") + Pname + QStringLiteral("]转让给[") + card.text(QStringLiteral("MemberName"))
                    + QStringLiteral("]吗?")))
        return;
    try {
        // Both kinds of failure show the desk the same text; only a database error also leaves its
        // technical text in the log.
        coaching::transferPurchase(db, VouCode, OldCardCode, newCard, Pname, common::PubDM->LoginUserId());
    } catch (const coaching::Refused &) {
        ShowInfoBox(QStringLiteral("转让私教失败!"));
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcCoachTransfer).noquote() << "transfer failed:" << e.technical();
        ShowInfoBox(QStringLiteral("转让私教失败!"));
        return;
    }
    accept();
}

} // namespace workstation
