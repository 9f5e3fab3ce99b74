/*
 * Carries out one of four operations on a single card, with Mode choosing the lookup rules, the
 * labels, the visible boxes and the database operation. Mode must be set before FormShow, which
 * builds the card box from it. An accepted card fills the read-only boxes, and OK then combines
 * the held record with the date boxes into one Maintenance request. Activation alone also demands
 * the card's password.
 */
#include "UntHY_MemWhDlg.h"

#include "CardOperationDialog.h"
#include "PointsCardBox.h"
#include "TopUpPayments.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/members/CardOperations.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace workstation {

using members::refuseInput;

THY_MemWhDlg::THY_MemWhDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemWhDlg"));
    setWindowTitle(QStringLiteral("卡维护"));
    edtCardCode = new QLineEdit(pnlMain);
    // Without this the dialog's own Enter handling would apply to the code box as well.
    keepOwnEnter(edtCardCode); // the card box looks its code up
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    btnReadCard = new QPushButton(QStringLiteral("读卡"), pnlMain);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    edtMemberName = members::readOnlyBox(pnlMain, "edtMemberName");
    edtCardYuE = members::readOnlyBox(pnlMain, "edtCardYuE");
    edtCardType = members::readOnlyBox(pnlMain, "edtCardType");
    edtCardEndDate = members::readOnlyBox(pnlMain, "edtCardEndDate");
    edtCardJiFen = members::readOnlyBox(pnlMain, "edtCardJiFen");
    edtvouDate = members::dateBox(pnlMain, "edtvouDate");
    edtXQ = members::dateBox(pnlMain, "edtXQ");
    edtPwd = members::passwordBox(pnlMain, "edtPwd");
    lblvouDate = new QLabel(QStringLiteral("冻结日期"), pnlMain);
    lblXQ = new QLabel(QStringLiteral("续期"), pnlMain);
    lblPwd = new QLabel(QStringLiteral("密码"), pnlMain);

    auto *form = new QFormLayout(pnlMain);
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode);
    cardRow->addWidget(btnReadCard);
    form->addRow(QStringLiteral("会员卡号"), cardRow);
    form->addRow(QStringLiteral("会员姓名"), edtMemberName);
    form->addRow(QStringLiteral("卡余额"), edtCardYuE);
    form->addRow(QStringLiteral("卡类型"), edtCardType);
    form->addRow(QStringLiteral("卡有效期"), edtCardEndDate);
    form->addRow(QStringLiteral("卡积分"), edtCardJiFen);
    form->addRow(lblvouDate, edtvouDate);
    form->addRow(lblXQ, edtXQ);
    form->addRow(lblPwd, edtPwd);
    connect(btnOK, &QPushButton::clicked, this, &THY_MemWhDlg::btnOKClick);
}

void THY_MemWhDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // The card box is built at the first show and kept for later ones, along with the lookup
    // policy of that moment. Mode should therefore stay the same for the life of the dialog.
    if (!cardBox) {
        cardBox = new members::PointsCardBox(
            this, edtCardCode, btnReadCard, db::members::CardLookupPolicy::maintenance(Mode),
            {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"),
             QStringLiteral("a.CardYuE"), QStringLiteral("a.CardJiFen")});
        cardBox->onAccepted = [this] {
            const common::Record card = cardBox->card();
            edtMemberName->setText(card.text(QStringLiteral("MemberName")));
            edtCardYuE->setText(card.money(QStringLiteral("CardYuE")).toDisplay());
            edtCardType->setText(card.text(QStringLiteral("CardTypeName")));
            edtCardJiFen->setText(db::members::pointsText(card.money(QStringLiteral("CardJiFen"))));
            const bool hasEnd = !card.isNull(QStringLiteral("CardEndDate"));
            edtCardEndDate->setText(hasEnd ? card.date(QStringLiteral("CardEndDate")).toString(QStringLiteral("yyyy-MM-dd"))
                                           : QString());
            // A renewal starts from the card's present end date: a card ending on 2030-03-31 opens
            // the box at that day, and one without an end date opens it at today. In the other
            // modes the box is hidden and left alone.
            if (Mode == u"XQ")
                edtXQ->setDate(hasEnd ? card.date(QStringLiteral("CardEndDate")) : common::clock::today());
            edtvouDate->setFocus();
        };
        cardBox->onCleared = [this] {
            for (QLineEdit *e : {edtMemberName, edtCardYuE, edtCardType, edtCardEndDate, edtCardJiFen})
                e->clear();
        };
    }
    // This stays outside the guard above, so a card box kept from an earlier show is set up again
    // too.
    cardBox->setUp();
    // Freezing is the fallback: "DJ" is not tested by name, and an empty or unknown mode gets the
    // same label.
    lblvouDate->setText(Mode == u"JH"   ? QStringLiteral("激活日期")
                        : Mode == u"GS" ? QStringLiteral("挂失日期")
                        : Mode == u"XQ" ? QStringLiteral("操作日期")
                                        : QStringLiteral("冻结日期"));
    // The renewal date belongs to "XQ" and the password to "JH". Each label is hidden together
    // with its box, so no caption is left standing alone.
    lblXQ->setVisible(Mode == u"XQ");
    edtXQ->setVisible(Mode == u"XQ");
    lblPwd->setVisible(Mode == u"JH");
    edtPwd->setVisible(Mode == u"JH");
    edtvouDate->setDate(common::clock::today());
    edtCardCode->setFocus();
}


void THY_MemWhDlg::btnOKClick()
{
    // cardBox is null until the first show, and the null test has to come first for the call after
    // it to be valid.
    if (!cardBox || !cardBox->requireUnchangedCard())
        return;
    const common::Record card = cardBox->card();
    const QString cardCode = card.text(QStringLiteral("CardCode")).trimmed();
    if (Mode == u"JH") {
        // The password is checked against the number in the looked-up record, so a code typed in
        // another form still leads to the right card.
        const bool matches = members::cardPasswordMatches(cardCode, edtPwd->text());
        if (!matches) {
            refuseInput(edtPwd, QStringLiteral("密码错误,请重新输入!"));
            return;
        }
    }
    db::members::cardops::Maintenance m;
    m.mode = Mode;
    m.cardCode = cardCode;
    m.date = edtvouDate->date();
    // This is filled in every mode, although the user can see and edit the box only for a renewal.
    // The mode passed along tells which operation is meant.
    m.newEndDate = edtXQ->date();
    m.userId = common::PubDM->LoginUserId();
    // The dialog closes only on success; after a failure the card and dates remain for another
    // try.
    if (members::runCardOperation([&] { db::members::cardops::maintain(common::PubDM->AdoConn, m); },
                                  QStringLiteral("操作成功!"), QStringLiteral("操作失败!")))
        accept();
}

} // namespace workstation
