/*
 * Carries a card's account over to a new card number and chip code. The card box looks up the old
 * card, and its accepted callback shows the record and proposes the old type and end date for the
 * new card. The user may then pick another type and have the physical card written by a writer
 * that reads and fills the same boxes through callbacks. Confirming checks the old card first,
 * then the new codes, and only then runs the replacement. FormShow has to run before a card can be
 * written, because it stores the medium that the write button branches on.
 */
#include "UntHY_MemBkDlg.h"

#include "CardOperationDialog.h"
#include "CardReading.h"
#include "CardWriting.h"
#include "PointsCardBox.h"
#include "TopUpPayments.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/ServerClock.h"
#include "database/members/CardOperations.h"
#include "workstation/goods/UntSp_SupplierPickers.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMemBk, "zur.members.replacement")

namespace workstation {

using members::refuseInput;

THY_MemBkDlg::THY_MemBkDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemBkDlg"));
    setWindowTitle(QStringLiteral("补换卡"));
    auto *oldGroup = new QGroupBox(QStringLiteral("原卡信息"), pnlMain);
    edtCardCode = new QLineEdit(oldGroup);
    keepOwnEnter(edtCardCode); // the card box looks its code up
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    btnReadCard = new QPushButton(QStringLiteral("读卡"), oldGroup);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    edtMemberName = members::readOnlyBox(oldGroup, "edtMemberName");
    edtCardYuE = members::readOnlyBox(oldGroup, "edtCardYuE");
    edtCardType = members::readOnlyBox(oldGroup, "edtCardType");
    edtCardEndDate = members::readOnlyBox(oldGroup, "edtCardEndDate");
    edtCardJiFen = members::readOnlyBox(oldGroup, "edtCardJiFen");
    auto *oldForm = new QFormLayout(oldGroup);
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode);
    cardRow->addWidget(btnReadCard);
    oldForm->addRow(QStringLiteral("会员卡号"), cardRow);
    oldForm->addRow(QStringLiteral("会员姓名"), edtMemberName);
    oldForm->addRow(QStringLiteral("卡余额"), edtCardYuE);
    oldForm->addRow(QStringLiteral("卡类型"), edtCardType);
    oldForm->addRow(QStringLiteral("卡有效期"), edtCardEndDate);
    oldForm->addRow(QStringLiteral("卡积分"), edtCardJiFen);

    auto *newGroup = new QGroupBox(QStringLiteral("新卡信息"), pnlMain);
    edtNewCardCode = new QLineEdit(newGroup);
    edtNewCardCode->setObjectName(QStringLiteral("edtNewCardCode"));
    edtNewChipCode = new QLineEdit(newGroup);
    edtNewChipCode->setObjectName(QStringLiteral("edtNewChipCode"));
    edtNewCardTypeCode = members::readOnlyBox(newGroup, "edtNewCardTypeCode");
    btnNewCardType = new QToolButton(newGroup);
    btnNewCardType->setObjectName(QStringLiteral("btnNewCardType"));
    btnNewCardType->setText(QStringLiteral("..."));
    edtNewCardTypeName = members::readOnlyBox(newGroup, "edtNewCardTypeName");
    // An undated card stays undated unless a date is chosen.
    edtNewCardEndDate = members::optionalDateBox(newGroup, "edtNewCardEndDate");
    btnWriteCard = new QPushButton(QStringLiteral("写卡"), newGroup);
    btnWriteCard->setObjectName(QStringLiteral("btnWriteCard"));
    auto *newForm = new QFormLayout(newGroup);
    newForm->addRow(QStringLiteral("会员卡号"), edtNewCardCode);
    newForm->addRow(QStringLiteral("卡芯号"), edtNewChipCode);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(edtNewCardTypeCode);
    typeRow->addWidget(btnNewCardType);
    typeRow->addWidget(edtNewCardTypeName);
    newForm->addRow(QStringLiteral("卡类型"), typeRow);
    newForm->addRow(QStringLiteral("卡有效期"), edtNewCardEndDate);
    newForm->addRow(QString(), btnWriteCard);

    edtvouDate = members::dateBox(pnlMain, "edtvouDate");
    auto *dateForm = new QFormLayout;
    dateForm->addRow(QStringLiteral("操作日期"), edtvouDate);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(oldGroup);
    layout->addWidget(newGroup);
    layout->addLayout(dateForm);

    cardBox = new members::PointsCardBox(
        this, edtCardCode, btnReadCard, db::members::CardLookupPolicy::replacement(),
        {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"),
         QStringLiteral("a.CardYuE"), QStringLiteral("a.CardJiFen")});
    // The old type and end date are copied into the new card's boxes, so confirming without
    // touching them keeps both. The focus goes to the new number, which has no proposal.
    cardBox->onAccepted = [this] {
        const common::Record card = cardBox->card();
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        edtCardYuE->setText(card.money(QStringLiteral("CardYuE")).toDisplay());
        edtCardType->setText(card.text(QStringLiteral("CardTypeName")));
        edtCardJiFen->setText(db::members::pointsText(card.money(QStringLiteral("CardJiFen"))));
        // A null end date means an undated card: the old card's box stays blank and the new date
        // box receives nullopt instead of a made-up date. A dated card shows its date as text and
        // presets the same date for the new card.
        const bool hasEnd = !card.isNull(QStringLiteral("CardEndDate"));
        edtCardEndDate->setText(hasEnd ? card.date(QStringLiteral("CardEndDate")).toString(QStringLiteral("yyyy-MM-dd")) : QString());
        edtNewCardTypeCode->setText(card.text(QStringLiteral("CardTypeCode")).trimmed());
        edtNewCardTypeName->setText(card.text(QStringLiteral("CardTypeName")));
        members::setOptionalDate(edtNewCardEndDate, hasEnd ? std::optional(card.date(QStringLiteral("CardEndDate"))) : std::nullopt);
        edtNewCardCode->setFocus();
    };
    // Only boxes filled from the old card are emptied here. A new number or chip code already
    // typed is not in the list and survives.
    cardBox->onCleared = [this] {
        for (QLineEdit *e : {edtMemberName, edtCardYuE, edtCardType, edtCardEndDate, edtCardJiFen, edtNewCardTypeCode,
                             edtNewCardTypeName})
            e->clear();
    };

    // The writers read and fill the new card's boxes; balance and points are the old card's.
    const auto boxOf = [this](const QString &field) -> QLineEdit * {
        if (field == u"ChipCode")
            return edtNewChipCode;
        if (field == u"CardCode")
            return edtNewCardCode;
        if (field == u"CardTypeCode")
            return edtNewCardTypeCode;
        if (field == u"CardTypeName")
            return edtNewCardTypeName;
        if (field == u"CardYuE")
            return edtCardYuE;
        if (field == u"CardJiFen")
            return edtCardJiFen;
        // A field without a line edit gives null, which the callbacks below turn into empty text
        // on reading and into no action on writing.
        return nullptr;
    };
    members::CardWriteBoxes boxes;
    boxes.text = [this, boxOf](const QString &field) {
        // The end date lives in a date box, not a line edit, so it is answered before boxOf is
        // asked. An undated card gives an empty string.
        if (field == u"CardEndDate") {
            const std::optional<QDate> end = members::optionalDate(edtNewCardEndDate);
            return end ? end->toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        QLineEdit *box = boxOf(field);
        return box ? box->text() : QString();
    };
    boxes.setText = [boxOf](const QString &field, const QString &value) {
        if (QLineEdit *box = boxOf(field))
            box->setText(value);
    };
    // The callbacks outlive this constructor, which is why they hold their own copy of the local
    // boxOf and reach the boxes through this.
    m_writer = std::make_unique<members::CardWriter>(boxes, members::CardWriteRules::replacement());

    connect(btnNewCardType, &QToolButton::clicked, this, &THY_MemBkDlg::edtNewCardTypeCodeButtonClick);
    connect(btnWriteCard, &QPushButton::clicked, this, &THY_MemBkDlg::btnWriteCardClick);
    connect(btnOK, &QPushButton::clicked, this, &THY_MemBkDlg::btnOKClick);
}

// Defined here because the header only forward-declares CardWriter, and the unique_ptr needs the
// complete type to delete it.
THY_MemBkDlg::~THY_MemBkDlg() = default;

void THY_MemBkDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    cardBox->setUp();
    // Kept for btnWriteCardClick, which picks the writing method by it. The values 1, 2 and 3
    // enable the button and name the card kind in its tooltip; any other value disables it and
    // leaves the tooltip empty.
    m_medium = cardBox->reader()->medium();
    btnWriteCard->setEnabled(m_medium == u"1" || m_medium == u"2" || m_medium == u"3");
    btnWriteCard->setToolTip(m_medium == u"1"   ? QStringLiteral("写磁条卡")
                             : m_medium == u"2" ? QStringLiteral("写IC卡")
                             : m_medium == u"3" ? QStringLiteral("写可视卡")
                                                : QString());
    edtvouDate->setDate(common::clock::today());
    edtCardCode->setFocus();
}


void THY_MemBkDlg::edtNewCardTypeCodeButtonClick()
{
    suppliers::runPickList([this] {
        // A type whose isStop is null, empty or 'n' counts as usable. Cancelling the list returns
        // before the boxes are touched, so the former type stays.
        if (!SelectFromSQL(QStringLiteral("SELECT CardTypeCode, CardTypeName, ValidMonths FROM HY_CardType "
                                          "WHERE COALESCE(isStop, 'n') IN ('n', '') ORDER BY OrderID, CardTypeCode"),
                           {QStringLiteral("卡类型编码"), QStringLiteral("卡类型名称"), QStringLiteral("有效月份数")}, {0, 1, 2}))
            return;
        // The result follows the SELECT order: 0 is the code, 1 the name. Both are set together so
        // that code and name stay a pair, as btnOKClick saves both.
        edtNewCardTypeCode->setText(SelectResult.value(0).toString().trimmed());
        edtNewCardTypeName->setText(SelectResult.value(1).toString());
    });
}

// Writing sets no flag that btnOKClick looks at, so the replacement can be confirmed with or
// without a written card.
void THY_MemBkDlg::btnWriteCardClick()
{
    try {
        if (m_medium == u"1")
            m_writer->WriteMagneticCard();
        else if (m_medium == u"2")
            m_writer->WriteICCard(GetIniSet(QStringLiteral("200110")));
        else if (m_medium == u"3")
            m_writer->BuildVisualCardText(members::VisualCardSettings::read(common::PubDM->AdoConn),
                                          common::PubDM->AdoConn.serverNow());
    } catch (const std::exception &e) {
        // Exceptions must not leave a Qt slot, so every std::exception ends here. The log keeps
        // the detail while the user sees a general message, and the dialog stays open for another
        // try.
        qCWarning(lcMemBk).noquote() << "card not written:" << e.what();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void THY_MemBkDlg::btnOKClick()
{
    // This comes first because the old card's codes used below are taken from the record the card
    // box holds.
    if (!cardBox->requireUnchangedCard())
        return;
    const common::Record card = cardBox->card();
    const QString oldCode = card.text(QStringLiteral("CardCode")).trimmed();
    QString refusal;
    // An empty refusal means the new codes may be used. A check that throws is turned into a
    // refusal too, so the replacement does not run on unchecked codes.
    try {
        refusal = db::members::cardops::newCodeRefusal(common::PubDM->AdoConn, oldCode, card.text(QStringLiteral("ChipCode")),
                                                   edtNewCardCode->text(), edtNewChipCode->text());
    } catch (const std::exception &e) {
        qCWarning(lcMemBk).noquote() << "new codes not checked:" << e.what();
        refusal = QStringLiteral("操作失败!");
    }
    if (!refusal.isEmpty()) {
        // The box to correct is chosen by the message text: one that mentions 卡芯号 goes to the chip
        // code, any other, including the general failure text, to the card number. Rewording the
        // messages of newCodeRefusal can therefore change which box is marked.
        refuseInput(refusal.contains(QStringLiteral("卡芯号")) ? edtNewChipCode : edtNewCardCode, refusal);
        return;
    }
    db::members::cardops::Replacement r;
    r.oldCardCode = oldCode;
    // The typed codes are trimmed, so " 1001 " is saved as "1001". The end date is optional, and
    // nullopt stands for an undated new card.
    r.newCardCode = edtNewCardCode->text().trimmed();
    r.newChipCode = edtNewChipCode->text().trimmed();
    r.newCardTypeCode = edtNewCardTypeCode->text().trimmed();
    r.newCardTypeName = edtNewCardTypeName->text();
    r.newEndDate = members::optionalDate(edtNewCardEndDate);
    r.date = edtvouDate->date();
    r.userId = common::PubDM->LoginUserId();
    // The dialog closes only when the operation reports success; after a failure it stays open
    // with the input intact. The lambda refers to r directly, which lives until the handler
    // returns.
    if (members::runCardOperation([&] { db::members::cardops::replace(common::PubDM->AdoConn, r); },
                                  QStringLiteral("操作成功!"), QStringLiteral("操作失败!")))
        accept();
}

} // namespace workstation
