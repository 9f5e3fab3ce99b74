/*
 * Dialog logic for raising or lowering a member card's points by a typed whole number. The card
 * box looks up the card and fills the read-only boxes through its callbacks, then the focus moves
 * to the amount. OK checks the card and then the amount, gathers both with the user, the shift and
 * today's date into an Adjustment, and has savePoints run adjustPoints on it. FormShow has to run
 * before use, since it sets the date and sets up the card box.
 */
#include "UntHY_MemJiFenZJDlg.h"

#include "PointsCardBox.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/members/PointsAccount.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace workstation {

using members::refuseInput;

THY_MemJiFenZJDlg::THY_MemJiFenZJDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemJiFenZJDlg"));
    setWindowTitle(QStringLiteral("积分增减"));
    grpMember = new QGroupBox(QStringLiteral("会员信息"), pnlMain);
    grpMember->setObjectName(QStringLiteral("grpMember"));
    // Local helper for the boxes of the member group; grpMember must already exist, as it becomes
    // their parent.
    const auto box = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(grpMember);
        e->setObjectName(QLatin1StringView(name));
        e->setReadOnly(readOnly);
        return e;
    };
    edtCardCode = box("edtCardCode", false);
    // Keeps the dialog's own Enter handling away from this box.
    keepOwnEnter(edtCardCode); // the card box looks its code up
    btnReadCard = new QPushButton(QStringLiteral("读卡"), grpMember);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    edtMemberName = box("edtMemberName", true);
    edtCardType = box("edtCardType", true);
    edtCardYuE = box("edtCardYuE", true);
    edtCardJiFen = box("edtCardJiFen", true);
    edtCardEndDate = box("edtCardEndDate", true);
    auto *member = new QFormLayout(grpMember);
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode);
    cardRow->addWidget(btnReadCard);
    member->addRow(QStringLiteral("会员卡号"), cardRow);
    member->addRow(QStringLiteral("会员姓名"), edtMemberName);
    member->addRow(QStringLiteral("卡类型"), edtCardType);
    member->addRow(QStringLiteral("卡余额"), edtCardYuE);
    member->addRow(QStringLiteral("卡积分"), edtCardJiFen);
    member->addRow(QStringLiteral("卡有效期"), edtCardEndDate);

    edtvouDate = new QDateEdit(pnlMain);
    edtvouDate->setObjectName(QStringLiteral("edtvouDate"));
    edtvouDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtvouDate->setCalendarPopup(true);
    edtAddJiFen = new QLineEdit(QStringLiteral("0"), pnlMain);
    edtAddJiFen->setObjectName(QStringLiteral("edtAddJiFen"));
    // Whole points, signed.
    edtAddJiFen->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), edtAddJiFen));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("操作日期"), edtvouDate);
    form->addRow(QStringLiteral("增减积分"), edtAddJiFen);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(grpMember);
    layout->addLayout(form);
    layout->addStretch();

    // Takes the code box and the read button, so it is built after them, and uses the lookup
    // policy for adjustments rather than the one for redemptions.
    cardBox = new members::PointsCardBox(this, edtCardCode, btnReadCard, db::members::CardLookupPolicy::pointsAdjustment(),
                                         {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"),
                                          QStringLiteral("b.CardTypeName"), QStringLiteral("a.CardYuE"),
                                          QStringLiteral("a.CardJiFen"), QStringLiteral("a.JiFenTotal")});
    cardBox->onAccepted = [this] {
        const common::Record card = cardBox->card();
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        edtCardType->setText(card.text(QStringLiteral("CardTypeName")));
        edtCardYuE->setText(card.money(QStringLiteral("CardYuE")).toDisplay());
        edtCardJiFen->setText(db::members::pointsText(card.money(QStringLiteral("CardJiFen"))));
        edtCardEndDate->setText(card.text(QStringLiteral("CardEndDate")));
        // The amount is selected so that typing replaces the initial 0.
        edtAddJiFen->setFocus();
        edtAddJiFen->selectAll();
    };
    // Empties what the accepted card had filled in; the typed amount and the date stay.
    cardBox->onCleared = [this] {
        for (QLineEdit *e : {edtMemberName, edtCardType, edtCardYuE, edtCardJiFen, edtCardEndDate})
            e->clear();
    };
    connect(btnOK, &QPushButton::clicked, this, &THY_MemJiFenZJDlg::btnOKClick);
}

void THY_MemJiFenZJDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // Set at each showing, so a dialog shown again on a later day does not keep the old date.
    edtvouDate->setDate(common::clock::today());
    cardBox->setUp();
}


void THY_MemJiFenZJDlg::btnOKClick()
{
    // The card is checked before the amount; a false result ends the method with nothing written.
    if (!cardBox->requireUnchangedCard())
        return;
    // Whole points only: a value that is empty, not a number, or not whole is refused.
    const QString typed = edtAddJiFen->text().trimmed();
    // Empty when the text is not a number, which the next test checks before it reads the value.
    const std::optional<db::Money> value = db::Money::parse(typed);
    // Zero is refused too, as it would change nothing. Rounding to 0 decimals must leave the value
    // as it was: 50 and -50 pass, 1.5 does not.
    if (!value || value->isZero() || value->rounded(0) != *value) {
        refuseInput(edtAddJiFen, QStringLiteral("请输入增减积分!"));
        return;
    }
    InitBusinessDay(); // the shift to write; a failure has told its message and does not stop us

    db::members::Adjustment adjustment;
    adjustment.card = cardBox->pointsCard();
    // units() counts in steps of 1/Scale, so dividing gives whole points, and the test above makes
    // the division exact. The sign is kept: "-50" becomes -50 and lowers the points.
    adjustment.points = int(value->units() / db::Money::Scale);
    // The trimmed text goes along beside the parsed number.
    adjustment.typed = typed;
    adjustment.today = common::clock::today();
    adjustment.userId = common::PubDM->LoginUserId();
    adjustment.shiftCode = ShiftCodeToWrite();
    // The lambda holds a reference to the local adjustment, which therefore must outlive the call.
    members::savePoints(
        *this, [&] { return db::members::adjustPoints(common::PubDM->AdoConn, adjustment); }, QStringLiteral("操作失败!"),
        QStringLiteral("操作成功!"), edtAddJiFen);
}

} // namespace workstation
