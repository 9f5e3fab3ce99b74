/*
 * Hires a locker to a member card, or renews a hire, and prints a slip. The caller sets Mode, the
 * locker code and, for a renewal, SourceData before the dialog shows; FormShow then fills the
 * fields. m_card holds the card found by a lookup, and OK refuses to go on without it, whatever
 * the card box says. btnOKClick checks the entries, balance and password, asks for confirmation
 * and saves; a list refresh or slip that fails after that is logged and does not undo the hire.
 */
#include "UntSY_ChuWuDlg.h"

#include "TextSlip.h"
#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "common/UserPasswords.h"
#include "database/Errors.h"
#include "database/procedures/Procedures.h"
#include "workstation/members/CardReading.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcRental, "zur.billing.rental")

namespace workstation {

namespace value = db::value;

namespace {

QLineEdit *box(QWidget *parent, const char *name, bool readOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    return edit;
}

common::DatePicker *dateBox(QWidget *parent, const char *name)
{
    auto *date = new common::DatePicker(parent);
    date->setObjectName(QLatin1String(name));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    date->setShowCheckBox(true);  // cleared: no date
    return date;
}

// An unticked date box gives an empty text, which is how the checks in btnOKClick recognise a
// missing date.
QString shownDate(const common::DatePicker *date)
{
    return date->isChecked() ? date->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

// Builds the card group and the hire group, then the card reader control. The fields get their
// values in FormShow, once the caller has set its properties.
TSY_ChuWuDlg::TSY_ChuWuDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_ChuWuDlg"));
    // A placeholder title; FormShow puts the locker's name in when it has read it.
    setWindowTitle(QStringLiteral("储物柜：%s"));
    grpMember = new QGroupBox(QStringLiteral("会员信息"), pnlMain);
    grpMember->setObjectName(QStringLiteral("grpMember"));
    auto *member = new QFormLayout(grpMember);
    edtCardCode = box(grpMember, "edtCardCode", false);
    keepOwnEnter(edtCardCode); // the card box looks its code up
    btnReadCard = new QPushButton(QStringLiteral("读卡"), grpMember);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode, 1);
    cardRow->addWidget(btnReadCard);
    member->addRow(QStringLiteral("会员卡号"), cardRow);
    edtMemberName = box(grpMember, "edtMemberName", true);
    edtCardYuE = box(grpMember, "edtCardYuE", true);
    edtCardType = box(grpMember, "edtCardType", true);
    member->addRow(QStringLiteral("会员姓名"), edtMemberName);
    member->addRow(QStringLiteral("卡余额"), edtCardYuE);
    member->addRow(QStringLiteral("卡类型"), edtCardType);

    grpHire = new QGroupBox(QStringLiteral("出租信息"), pnlMain);
    grpHire->setObjectName(QStringLiteral("grpHire"));
    auto *hire = new QFormLayout(grpHire);
    edtHireMoney = box(grpHire, "edtHireMoney", false);
    edtBegDate = dateBox(grpHire, "edtBegDate");
    edtEndDate = dateBox(grpHire, "edtEndDate");
    mmMemo = new QPlainTextEdit(grpHire);
    mmMemo->setObjectName(QStringLiteral("mmMemo"));
    mmMemo->setMaximumHeight(50);
    grpHireType = new QGroupBox(grpHire);
    grpHireType->setObjectName(QStringLiteral("grpHireType"));
    auto *kinds = new QHBoxLayout(grpHireType);
    rbCZ = new QRadioButton(QStringLiteral("长期租用"), grpHireType);
    rbCZ->setObjectName(QStringLiteral("rbCZ"));
    rbLZ = new QRadioButton(QStringLiteral("临时租用"), grpHireType);
    rbLZ->setObjectName(QStringLiteral("rbLZ"));
    kinds->addWidget(rbCZ);
    kinds->addWidget(rbLZ);
    edtopvouCode = box(grpHire, "edtopvouCode", true);
    edtShouPai = box(grpHire, "edtShouPai", true);
    hire->addRow(QStringLiteral("租金"), edtHireMoney);
    hire->addRow(QStringLiteral("开始日期"), edtBegDate);
    hire->addRow(QStringLiteral("结束日期"), edtEndDate);
    hire->addRow(QStringLiteral("备注"), mmMemo);
    hire->addRow(grpHireType);
    hire->addRow(QStringLiteral("开单单号"), edtopvouCode);
    hire->addRow(QStringLiteral("手牌号"), edtShouPai);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(grpMember);
    layout->addWidget(grpHire);

    // The reader hands a code to LookupRentalCard, so a card that is read and a code that is typed
    // take the same path. The setting is passed as a function and is therefore read when the
    // control asks for it, not while the dialog is built.
    m_reader = new members::CardReadControl(
        edtCardCode, btnReadCard, [this](const QString &code) { LookupRentalCard(code); },
        [this] { return GetIniSet(QStringLiteral("200110")); }, this);
    connect(btnOK, &QPushButton::clicked, this, &TSY_ChuWuDlg::btnOKClick);
}


// Works in two steps: first the hire's own fields, from SourceData or from defaults, then the
// card. A new hire waits for a card to be entered, while a renewal tries to load the card of the
// existing hire.
void TSY_ChuWuDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    const db::Database &db = common::PubDM->AdoConn;
    const bool renewal = Mode == u"Edit";
    try {
        ChuWuGuiName = value::text(db.scalar(QStringLiteral("SELECT ChuWuGuiName FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ?"), {ChuWuGuiCode}));
        setWindowTitle(QStringLiteral("储物柜：%1").arg(ChuWuGuiName));
        InitBusinessDay();
        // Drops a card left from an earlier showing, so OK cannot charge it for this hire.
        m_card.reset();
        // The opening bill: for a new hire the one the caller passed, for a renewal the one stored
        // with the hire.
        QString bill = VouCode;
        if (renewal && SourceData && SourceData->isActive() && !SourceData->isEmpty()) {
            const common::Record row = SourceData->current();
            // A renewal goes on under the number of the existing hire; a new hire draws its own
            // number below.
            RentalVouCode = row.text(QStringLiteral("vouCode"));
            bill = row.text(QStringLiteral("opvouCode"));
            edtCardCode->setText(row.text(QStringLiteral("CardCode")));
            // The earlier rent is not carried over. The field takes the amount of this renewal and
            // starts at 0.
            edtHireMoney->setText(QStringLiteral("0"));
            edtBegDate->setDate(row.date(QStringLiteral("BegDate")));
            edtEndDate->setDate(row.date(QStringLiteral("EndDate")));
            // A date missing from the row leaves its box unticked, so shownDate reports it as
            // empty.
            edtBegDate->setChecked(row.date(QStringLiteral("BegDate")).isValid());
            edtEndDate->setChecked(row.date(QStringLiteral("EndDate")).isValid());
            mmMemo->setPlainText(row.text(QStringLiteral("Memo")));
            (row.text(QStringLiteral("HireType")) == u"LZ" ? rbLZ : rbCZ)->setChecked(true);
        } else {
            // The number is drawn when the dialog opens and then serves for the save, for reading
            // back the creation time and for the slip.
            RentalVouCode = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("CW"));
            edtCardCode->clear();
            edtHireMoney->setText(QStringLiteral("0"));
            // A new hire starts as a single day, today to today. Below, a bill code preselects the
            // temporary hire and none the long-term one; the desk can change both dates and kind.
            edtBegDate->setDate(common::clock::today());
            edtEndDate->setDate(common::clock::today());
            edtBegDate->setChecked(true);
            edtEndDate->setChecked(true);
            (VouCode.isEmpty() ? rbCZ : rbLZ)->setChecked(true);
        }
        edtopvouCode->setText(bill);
        if (!bill.isEmpty())
            edtShouPai->setText(value::text(db.scalar(QStringLiteral("SELECT ShouPaiCode FROM SY_OpenOrder WHERE vouCode = ?"), {bill})));
        // A first value for the slip's time, replaced after the save by the creation time stored
        // with the hire.
        m_created = db.serverNow();
    } catch (const db::DbError &e) {
        qCWarning(lcRental).noquote() << "rental dialog could not open:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    if (!renewal) {
        QString medium;
        // A setting that cannot be read is no reason to stop: it is logged, and the reader is set
        // up with medium left empty.
        try {
            medium = GetIniSet(QStringLiteral("200100"));
        } catch (const db::DbError &e) {
            qCWarning(lcRental).noquote() << "card medium not read:" << e.technical();
        }
        m_reader->setUp(medium, false);
        grpMember->setEnabled(true);
        edtBegDate->setEnabled(true);
        edtCardCode->setFocus();
        return;
    }
    // The start date of a running hire stays fixed; a renewal moves its end.
    edtBegDate->setEnabled(false);
    // A renewal keeps its card: found, it cannot be changed; otherwise another may be looked up.
    try {
        // The text may be a card code or a chip code, so it is bound twice. The left join keeps a
        // card whose type has no entry.
        QSqlQuery q = common::PubDM->AdoConn.run(
            QStringLiteral("SELECT m.CardCode, m.MemberName, m.MemberType, m.CardTypeCode, t.CardTypeName, m.CardPwd, m.CardYuE "
                           "FROM HY_Member m LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode WHERE m.CardCode = ? OR m.ChipCode = ?"),
            {edtCardCode->text().trimmed(), edtCardCode->text().trimmed()});
        if (q.next()) {
            // Filled by position: the order of the selected columns and of the fields in
            // RentalCard must stay the same.
            m_card = db::desk::RentalCard{value::text(q.value(0)), value::text(q.value(1)), value::text(q.value(2)), value::text(q.value(3)),
                                      value::text(q.value(4)), value::text(q.value(5)), value::money(q.value(6))};
            edtMemberName->setText(m_card->memberName);
            edtCardType->setText(m_card->cardTypeName);
            edtCardYuE->setText(m_card->balance.toDisplay());
            // Disables the whole group, the read button included.
            grpMember->setEnabled(false);
            edtEndDate->setFocus();
            return;
        }
    } catch (const db::DbError &e) {
        qCWarning(lcRental).noquote() << "rental card not read:" << e.technical();
    }
    // Reached when no card was found or the read failed. OK then refuses until a lookup has filled
    // m_card.
    edtCardCode->setFocus();
}

void TSY_ChuWuDlg::btnReadCardClick()
{
    m_reader->ReadMemberCardCode();
}

// Replaces m_card with the card found for the code and shows it, or clears the member fields when
// there is none.
void TSY_ChuWuDlg::LookupRentalCard(const QString &code)
{
    // Cleared before the search, so a failed lookup cannot leave the previous card in force.
    m_card.reset();
    try {
        m_card = db::desk::lookupRentalCard(common::PubDM->AdoConn, code.trimmed(), common::clock::today());
    } catch (const db::desk::DeskRefusal &r) {
        // A refusal carries a message meant for the desk, while a database error is logged and
        // shown as a short text. Both end in the branch for no card below.
        ShowInfoBox(r.message);
    } catch (const db::DbError &e) {
        qCWarning(lcRental).noquote() << "card lookup failed:" << e.technical();
        ShowInfoBox(QStringLiteral("查询失败!"));
    }
    if (!m_card) {
        for (QLineEdit *b : {edtMemberName, edtCardType, edtCardYuE})
            b->clear();
        edtCardCode->setFocus();
        // Selects the rejected code so that the next entry overwrites it.
        edtCardCode->selectAll();
        return;
    }
    // The code entered is replaced by the card's own code. btnOKClick compares the box with that
    // code, so without this line a card found by another code would be refused.
    edtCardCode->setText(m_card->cardCode);
    edtMemberName->setText(m_card->memberName);
    edtCardType->setText(m_card->cardTypeName);
    edtCardYuE->setText(m_card->balance.toDisplay());
    edtEndDate->setFocus();
}

// The checks on the fields come first, then the balance, the password and the confirmation, so
// nothing is saved until all have passed. Each failed check leaves the dialog open with its
// entries kept.
void TSY_ChuWuDlg::btnOKClick()
{
    const QString cardText = edtCardCode->text().trimmed();
    if (cardText.isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入会员卡号!"));
        return edtCardCode->setFocus();
    }
    // A code was typed but no lookup has succeeded for it yet.
    if (!m_card) {
        ShowInfoBox(QStringLiteral("请输入会员卡号后按回车键!"));
        return edtCardCode->setFocus();
    }
    // Catches a code edited after its lookup: with card A found and B typed over it, the hire
    // would otherwise be charged to A.
    if (m_card->cardCode != cardText) {
        ShowInfoBox(QStringLiteral("请输入会员卡号按回车键!"));
        return edtCardCode->setFocus();
    }
    if (shownDate(edtBegDate).isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入开始日期!"));
        return edtBegDate->setFocus();
    }
    if (shownDate(edtEndDate).isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入结束日期!"));
        return edtEndDate->setFocus();
    }
    // Comparing the texts gives the order of the dates because the year comes first and months and
    // days have two digits: 09-30 sorts before 10-01. Equal dates pass, so a hire of one day is
    // allowed.
    if (shownDate(edtBegDate) > shownDate(edtEndDate)) {
        ShowInfoBox(QStringLiteral("开始日期不能小于结束日期!"));
        return edtEndDate->setFocus();
    }
    if (edtHireMoney->text().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入租金!"));
        return edtHireMoney->setFocus();
    }
    // Text that is no amount and a negative amount are both refused. 0 passes, which is also what
    // FormShow puts in the field.
    const auto rent = db::Money::parse(edtHireMoney->text().trimmed());
    if (!rent || *rent < db::Money()) {
        ShowErrorBox(QStringLiteral("租金不能小于0,请重新输入!"));
        return edtHireMoney->setFocus();
    }
    const db::Database &db = common::PubDM->AdoConn;
    try {
        // Asks the database about the card at this moment instead of relying on m_card->balance,
        // which dates from the lookup.
        if (!db::desk::rentCovered(db, m_card->cardCode, *rent)) {
            ShowInfoBox(QStringLiteral("卡中余额不足[") + edtHireMoney->text().trimmed() + QStringLiteral("],请及时充值!"));
            return edtHireMoney->setFocus();
        }
    } catch (const db::DbError &e) {
        qCWarning(lcRental).noquote() << "balance not read:" << e.technical();
        ShowInfoBox(QStringLiteral("租用失败!"));
        return;
    }
    if (!m_card->password.isEmpty()) {
        // A card with a password pays only after its holder typed it.
        const auto typed = TFrmPub_Keyboard::askText(this, QStringLiteral("请输入密码"));
        // The keyboard was cancelled: the hire is given up without a message, and the dialog stays
        // open.
        if (!typed)
            return;
        if (!common::checkCardPassword(db, m_card->cardCode, m_card->password, *typed)) {
            ShowInfoBox(QStringLiteral("密码不正确,请重新输入!"));
            return;
        }
    }
    // Set again because the dialog may have stood open for a while since FormShow did it.
    InitBusinessDay();
    if (!AskConfirm(QStringLiteral("确认要租用储物柜[") + ChuWuGuiName + QStringLiteral("]吗?")))
        return;
    db::desk::Rental rental;
    // Tells saveRental whether vouCode names an existing hire or the number drawn for a new one.
    rental.renewal = Mode == u"Edit";
    rental.vouCode = RentalVouCode;
    rental.billCode = edtopvouCode->text().trimmed();
    rental.lockerCode = ChuWuGuiCode;
    rental.cardCode = m_card->cardCode;
    // The two radio buttons exclude each other, so "not temporary" is stored as long-term.
    rental.hireType = rbLZ->isChecked() ? QStringLiteral("LZ") : QStringLiteral("CZ");
    rental.begDate = edtBegDate->date();
    rental.endDate = edtEndDate->date();
    // rent was tested above, so reading its value here is valid.
    rental.rent = *rent;
    rental.memo = mmMemo->toPlainText();
    try {
        db::desk::saveRental(db, rental, {common::PubDM->LoginUserId(), MachineName, ShiftCodeToWrite()});
        // Reads back the stored creation time for the slip. If none comes back, the time taken in
        // FormShow stays.
        m_created = value::dateTime(db.scalar(QStringLiteral("SELECT CreateDateTime FROM SY_ChuWu WHERE vouCode = ?"), {RentalVouCode}))
                        .value_or(m_created);
    } catch (const db::desk::DeskRefusal &r) {
        // A refused hire keeps the dialog open, so the desk can change the entries and press OK
        // again.
        ShowInfoBox(r.message);
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcRental).noquote() << "rental failed:" << e.technical();
        ShowInfoBox(QStringLiteral("租用失败!"));
        return;
    }
    if (SourceData && SourceData->isActive() && SourceData->isQuery()) {
        try {
            // Brings the caller's data set up to date. The hire is already stored, so an error
            // here is logged and the success message still follows.
            SourceData->refresh();
        } catch (const std::exception &e) {
            qCWarning(lcRental) << "rental list not refreshed:" << e.what();
        }
    }
    ShowInfoBox(QStringLiteral("租用成功!"));
    // Without a default printer no slip is made. A printing error is caught so that accept() still
    // closes the dialog for a hire that is already saved.
    try {
        if (!GetDefaultPrinter().isEmpty())
            PrintRentalSlip();
    } catch (const std::exception &e) {
        qCWarning(lcRental) << "rental slip not printed:" << e.what();
    }
    accept();
}

// Takes the dates, card, name and rent from the boxes and the time from m_created, so it has to
// run after the save and while the fields still hold that hire.
void TSY_ChuWuDlg::PrintRentalSlip()
{
    TextSlip slip;
    slip.clubName = value::text(common::PubDM->AdoConn.scalar(QStringLiteral("SELECT cm_name FROM sys_Parameter")));
    slip.lines = db::desk::rentalSlipLines(RentalVouCode, ChuWuGuiName, shownDate(edtBegDate), shownDate(edtEndDate), edtCardCode->text(),
                                       edtMemberName->text(), edtHireMoney->text(), common::PubDM->LoginUserId(), m_created);
    printSlip(slip, GetDefaultPrinter());
}

} // namespace workstation
