/*
 * Holds what the card top-up dialogs share: finding the card, checking it on OK, and saving with a
 * receipt. The card comes from the caller through CardCode or from a lookup in the dialog; either
 * way its row lands in qryMember and showCard updates the display. For a save, cardStillHeld comes
 * first, then newRequest, then saveAndClose. CardCode and qryMember together say which card is
 * held, and an empty CardCode means none, whatever the data set contains.
 */
#include "TopUpDialog.h"

#include "CardReading.h"
#include "TopUpPayments.h"
#include "common/DataSet.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Errors.h"
#include "workstation/shell/UntPub_RptAddDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcTopUpDialog, "zur.members.topupdialog")

namespace workstation::members {

TopUpDialog::TopUpDialog(QWidget *owner, db::members::CardLookupPolicy policy, QStringList columns, QString receiptMenuName)
    : TBaseDialog_frm(owner), m_policy(std::move(policy)), m_columns(std::move(columns)),
      m_receiptMenuName(std::move(receiptMenuName))
{
    edtCardCode = new QLineEdit(pnlMain);
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    btnReadCard = new QPushButton(QStringLiteral("读卡"), pnlMain);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    // Qt makes buttons in a dialog auto-default, so Enter could press them; this and the same call
    // for btnZDSJ keep Enter off both.
    btnReadCard->setAutoDefault(false);
    btnZDSJ = new QPushButton(QStringLiteral("账单设计"), this);
    btnZDSJ->setObjectName(QStringLiteral("btnZDSJ"));
    btnZDSJ->setAutoDefault(false);
    qryMember = new common::DataSet(this);
    qryMember->setObjectName(QStringLiteral("qryMember"));
    m_reader = new CardReadControl(
        edtCardCode, btnReadCard, [this](const QString &code) { LookupMemberCard(code); },
        [this] { return GetIniSet(QStringLiteral("200110")); }, this);
    keepOwnEnter(edtCardCode);
    // Cuts the links from the button to the reader so that a click goes through btnReadCardClick
    // alone. It has to follow the creation of m_reader.
    disconnect(btnReadCard, nullptr, m_reader, nullptr);
    connect(btnReadCard, &QPushButton::clicked, this, &TopUpDialog::btnReadCardClick);
    connect(btnZDSJ, &QPushButton::clicked, this, &TopUpDialog::btnZDSJClick);
    connect(btnOK, &QPushButton::clicked, this, &TopUpDialog::btnOKClick);
    // "账单设计" goes in front of OK and Cancel.
    if (auto *row = btnOK->parentWidget()->layout()->findChild<QLayout *>())
        if (auto *box = qobject_cast<QBoxLayout *>(row))
            box->insertWidget(1, btnZDSJ);
}

void TopUpDialog::FormShow()
{
    TBaseDialog_frm::FormShow();
    try {
        // Read once when the dialog is shown and kept for newRequest, so the save uses the setting
        // as it was then.
        m_startSetting = GetIniSet(QStringLiteral("200170"));
        const bool preset = !CardCode.trimmed().isEmpty();
        m_reader->setUp(GetIniSet(QStringLiteral("200100")), preset);
        if (!preset) {
            edtCardCode->setPalette(QApplication::palette(edtCardCode));
            showCard(false);
            edtCardCode->setFocus();
            return;
        }
        // The caller made its checks: the card is loaded without a state test.
        db::members::CardLookupPolicy any = m_policy;
        // Refusals are cleared on a copy; m_policy keeps them for cards looked up later in the
        // dialog.
        any.refusals.clear();
        const CardLookupResult r =
            lookupMemberCard(*qryMember, common::PubDM->AdoConn, any, m_columns, CardCode.trimmed(), common::clock::today());
        // A preset card that is not found empties CardCode, and cardStillHeld will then refuse on
        // OK.
        CardCode = r.accepted() ? r.cardCode : QString();
        edtCardCode->setText(CardCode);
        showCard(r.accepted());
    } catch (const db::DbError &e) {
        qCWarning(lcTopUpDialog).noquote() << "top-up dialog not prepared:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TopUpDialog::btnReadCardClick() { m_reader->ReadMemberCardCode(); }

void TopUpDialog::btnZDSJClick()
{
    TPub_RptAddDlg dialog(this);
    dialog.OwnerForm = this;
    dialog.MenuName = m_receiptMenuName;
    common::execModal(dialog);
}

// Every outcome but an accepted card drops the held one, a missing code included. Returns whether
// a card is now held.
bool TopUpDialog::LookupMemberCard(const QString &code)
{
    CardLookupResult r;
    try {
        r = lookupMemberCard(*qryMember, common::PubDM->AdoConn, m_policy, m_columns, code, common::clock::today());
    } catch (const db::DbError &e) {
        qCWarning(lcTopUpDialog).noquote() << "card lookup failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        // The message stays empty here, so the refusal path below shows no second box after the
        // error box.
        r.outcome = CardLookupResult::Outcome::Refused;
    }
    if (r.accepted()) {
        CardCode = r.cardCode;
        edtCardCode->setText(r.cardCode);
        showCard(true);
        return true;
    }
    // Clearing CardCode is what releases the card: qryMember is not closed here, and cardStillHeld
    // tests the code first.
    CardCode.clear();
    showCard(false);
    if (!r.message.isEmpty())
        ShowInfoBox(r.message);
    edtCardCode->setFocus();
    edtCardCode->selectAll();
    return false;
}


bool TopUpDialog::refuse(QWidget *focus, const QString &message)
{
    ShowInfoBox(message);
    // A disabled box is left alone, since it cannot take the focus.
    if (focus && focus->isEnabled()) {
        focus->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
    }
    return false;
}

bool TopUpDialog::cardStillHeld()
{
    if (CardCode.trimmed().isEmpty() || !qryMember->isActive() || qryMember->isEmpty())
        return refuse(edtCardCode, QStringLiteral("请输入会员卡号!"));
    const common::Record card = qryMember->current();
    const QString typed = edtCardCode->text().trimmed();
    // Either number counts. If card 1001 was looked up and the box then changed to 1002 without a
    // new lookup, the row is still that of 1001, and the mismatch stops the top-up from going to a
    // card the user no longer sees.
    if (typed != card.text(QStringLiteral("ChipCode")).trimmed() && typed != card.text(QStringLiteral("CardCode")).trimmed()) {
        ShowWarningBox(QStringLiteral("会员卡号[") + card.text(QStringLiteral("CardCode")) + QStringLiteral("]已更改,请查证!"));
        return false;
    }
    return true;
}

// Fills only the fields common to the top-ups and sets no amount. Call it after cardStillHeld,
// because it reads the current row without testing for one.
db::members::topup::Request TopUpDialog::newRequest()
{
    db::members::topup::Request r;
    // Taken from the row and not from the box, which may show the chip code.
    r.cardCode = qryMember->current().text(QStringLiteral("CardCode"));
    // BusinessDate must be ISO text (yyyy-MM-dd); if it is empty or unreadable the date is invalid
    // and the server clock's today is used.
    r.today = QDate::fromString(BusinessDate, Qt::ISODate);
    if (!r.today.isValid())
        r.today = common::clock::today();
    r.shiftCode = ShiftCodeToWrite();
    r.userId = common::PubDM->LoginUserId();
    r.startSetting = m_startSetting;
    return r;
}

void TopUpDialog::saveAndClose(const db::members::topup::Request &request, const QString &menuId,
                               const std::function<void(const db::members::topup::Saved &)> &prepare)
{
    db::members::topup::Saved saved;
    // When the save does not succeed the dialog stays open with its input, and neither receipt nor
    // accept() is reached.
    if (!runTopUpSave([&] { saved = db::members::topup::save(common::PubDM->AdoConn, request); }))
        return;
    // Printing comes after the save because prepare needs the saved result, and before accept()
    // because the receipt works with this dialog.
    printMoneyReceipt(*this, menuId, [&] { prepare(saved); });
    accept();
}

} // namespace workstation::members
