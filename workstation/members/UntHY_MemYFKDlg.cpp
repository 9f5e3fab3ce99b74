/*
 * Prepares cards in a loop without closing: each press of OK validates the card type and codes,
 * writes the chosen medium, records the card and returns the focus for the next one. The edit
 * boxes carry the data between these steps, so a serial read from a contactless card is put into
 * the chip code box and recorded from there. FormShow must run first, since the IC reader kind it
 * loads decides which device branch is taken. Checks and device steps report their own refusals
 * and answer false, which ends the press before anything is recorded.
 */
#include "UntHY_MemYFKDlg.h"

#include "PreIssueForms.h"
#include "database/members/PreIssue.h"

#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/Errors.h"
#include "devices/ContactCardDriver.h"
#include "devices/ContactlessCardDriver.h"
#include "devices/StripeCardDriver.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation {

namespace {

// Builds one row of radio buttons whose group ids are their positions, so checkedId() gives the
// index into the captions. The first is checked at the start, which means the list must not be
// empty.
QButtonGroup *radioGroup(QGroupBox *box, const QStringList &captions)
{
    auto *group = new QButtonGroup(box);
    auto *layout = new QHBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], box);
        // The object name is the box's name plus the index, such as grpCardType0, so the box must
        // be named before this is called.
        radio->setObjectName(box->objectName() + QString::number(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return group;
}

} // namespace

THY_MemYFKDlg::THY_MemYFKDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemYFKDlg"));
    setWindowTitle(QStringLiteral("预发卡"));
    btnOK->setText(QStringLiteral("写卡(F5)"));
    btnClear = new QPushButton(QStringLiteral("清空"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    // Keeps Enter in an edit box from triggering this button, which would wipe the codes just
    // entered.
    btnClear->setAutoDefault(false);
    // The button row is taken to be the second item of the layout around OK, and that item must
    // exist. If it is not a box layout, the insertion is skipped.
    if (auto *buttons = qobject_cast<QBoxLayout *>(btnOK->parentWidget()->layout()->itemAt(1)->layout()))
        buttons->insertWidget(1, btnClear);

    grpYFXX = new QGroupBox(QStringLiteral("预发信息"), pnlMain);
    grpYFXX->setObjectName(QStringLiteral("grpYFXX"));
    edtCardCode = new QLineEdit(grpYFXX);
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    edtCardCode->setEchoMode(QLineEdit::Password);
    edtCardCode->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    edtCardFaceCode = new QLineEdit(grpYFXX);
    edtCardFaceCode->setObjectName(QStringLiteral("edtCardFaceCode"));
    QWidget *typeRow = members::cardTypeRow(grpYFXX, edtCardType, btnCardType, edtCardTypeM);
    grpCardType = new QGroupBox(grpYFXX);
    grpCardType->setObjectName(QStringLiteral("grpCardType"));
    // The order of the captions has to match the Medium enum, because the checked position is
    // compared with its values.
    CardTypeChoice = radioGroup(grpCardType, {QStringLiteral("ID卡"), QStringLiteral("IC卡"), QStringLiteral("磁条卡")});
    grpMemType = new QGroupBox(grpYFXX);
    grpMemType->setObjectName(QStringLiteral("grpMemType"));
    // The position is also the kind that gets recorded: the second choice is stored as "1" and the
    // last as "4", while the first stands for no kind. Reordering the captions would change what
    // is stored.
    MemTypeChoice = radioGroup(grpMemType, {QStringLiteral("不选择"), QStringLiteral("储值卡"), QStringLiteral("计次卡"),
                                            QStringLiteral("时段卡"), QStringLiteral("课时卡")});
    auto *form = new QFormLayout(grpYFXX);
    form->addRow(QStringLiteral("卡芯编号"), edtCardCode);
    form->addRow(QStringLiteral("会员卡号"), edtCardFaceCode);
    form->addRow(QStringLiteral("卡类型"), typeRow);
    form->addRow(grpCardType);
    form->addRow(grpMemType);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grpYFXX);

    connect(btnOK, &QPushButton::clicked, this, &THY_MemYFKDlg::btnOKClick);
    connect(btnClear, &QPushButton::clicked, this, &THY_MemYFKDlg::btnClearClick);
    connect(btnCardType, &QToolButton::clicked, this, &THY_MemYFKDlg::edtCardTypeButtonClick);
}

void THY_MemYFKDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    try {
        // If this read fails, the dialog remains usable for the media that need no IC reader; OK
        // turns the IC choice away while no known kind is loaded.
        ICReaderKind = GetIniSet(QStringLiteral("200110"));
    } catch (const db::DbError &e) {
        qWarning().noquote() << "IC reader kind not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    edtCardCode->setFocus();
}

bool THY_MemYFKDlg::FormKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The focus is noted before the base class handles the key, because that call may move it.
    // Testing afterwards could take the next box for the one in which Enter was pressed.
    QWidget *focus = QApplication::focusWidget();
    const bool handled = TBaseDialog_frm::FormKeyDown(event);
    // These steps run after the base handling, so their choice of focus is the one that holds.
    if (enter && focus == edtCardCode)
        edtCardCodeKeyDown();
    else if (enter && focus == edtCardFaceCode)
        edtCardFaceCodeKeyDown();
    return handled;
}

void THY_MemYFKDlg::edtCardCodeKeyDown()
{
    edtCardFaceCode->setFocus();
}

void THY_MemYFKDlg::edtCardFaceCodeKeyDown()
{
    edtCardType->setFocus();
}

// Only the text boxes are emptied; the medium and kind choices stay for the next card.
void THY_MemYFKDlg::btnClearClick()
{
    for (QLineEdit *box : {edtCardCode, edtCardFaceCode, edtCardType, edtCardTypeM})
        box->clear();
}

void THY_MemYFKDlg::edtCardTypeButtonClick()
{
    members::pickCardType(*this, true, edtCardType, edtCardTypeM);
}

// Runs the checks that are possible before a device is used. focusAfter is changed only when the
// card number is refused; otherwise it keeps the caller's choice, the chip code box.
bool THY_MemYFKDlg::checkCodes(bool contactless, QLineEdit *&focusAfter)
{
    const db::Database &db = common::PubDM->AdoConn;
    const QString chip = edtCardCode->text().trimmed();
    if (!contactless && chip.isEmpty()) {
        ShowInfoBox(QStringLiteral("请把光标定位到卡芯编号输入框中然后刷卡!"));
        return false;
    }
    // The contactless card's serial is checked once it was read.
    if (!contactless) {
        if (const QString refusal = db::members::preIssueChipRefusal(db, chip); !refusal.isEmpty()) {
            ShowInfoBox(refusal);
            return false;
        }
    }
    if (const QString refusal = db::members::preIssueFaceRefusal(db, edtCardFaceCode->text()); !refusal.isEmpty()) {
        ShowInfoBox(refusal);
        focusAfter = edtCardFaceCode;
        return false;
    }
    return true;
}

// Puts the chip code onto the medium and returns true when recording may follow. An ID card needs
// no device, so it succeeds at once.
bool THY_MemYFKDlg::writeMedium(int medium)
{
    const QString chip = edtCardCode->text().trimmed();
    if (medium == IdCard)
        return true;
    if (medium == StripeCard) {
        // The driver shows its own failures ("刷卡器初始化失败!", "写卡失败!").
        bool written = false;
        // The write is tried only after a successful start, but the close below runs in both
        // cases.
        if (devices::JinCardInit(devices::stripeReaderPortSettings()))
            written = devices::JinCardWrite(chip);
        devices::JinCardClose();
        return written;
    }
    if (ICReaderKind == QLatin1String("1")) {
        bool written = false;
        if (!devices::MwrdInit())
            ShowInfoBox(QStringLiteral("IC卡读写器初始化失败!"));
        else if (devices::MwrdGetStatus() && devices::MwrdCheckCard() && devices::MwrdWriteField(QStringLiteral("CardCode"), chip))
            written = true;
        else
            ShowInfoBox(QStringLiteral("请插入SLE4442接触式IC卡!"));
        devices::MwrdExit();
        return written;
    }
    // Contactless: the card's serial is the chip code.
    if (!devices::MwrfInit()) {
        ShowInfoBox(QStringLiteral("IC卡读写器初始化失败!"));
        devices::MwrfExit();
        return false;
    }
    const devices::MwrfSerial read = devices::MwrfReadSerial();
    // The reader is released before the result is judged, so that no return below can leave it
    // open.
    devices::MwrfExit();
    if (!read.ok()) {
        ShowInfoBox(read.status == devices::MwrfReadStatus::AuthenticationFailed ? QStringLiteral("效验M1感应IC卡密码出错!")
                                                                                : devices::MwrfReadErrorText(read.status));
        return false;
    }
    // The box is filled before the check because recording takes the chip code from it. A refused
    // serial stays in the box as well.
    edtCardCode->setText(read.cardNumber());
    // This makes up for the chip check that checkCodes leaves out for contactless cards, whose
    // serial was not yet known then.
    if (const QString refusal = db::members::preIssueChipRefusal(common::PubDM->AdoConn, read.cardNumber()); !refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return false;
    }
    return true;
}

void THY_MemYFKDlg::btnOKClick()
{
    if (!btnOK->isEnabled())
        return;
    // A device call blocks: the button stays disabled until the press is over.
    btnOK->setEnabled(false);
    const int medium = CardTypeChoice->checkedId();
    // The focus goes back to the chip code unless a check below names another box.
    QLineEdit *focusAfter = edtCardCode;
    try {
        const db::Database &db = common::PubDM->AdoConn;
        const bool contactless = medium == IcCard && ICReaderKind == QLatin1String("2");
        if (!db::members::preIssueCardTypeKnown(db, edtCardType->text())) {
            ShowInfoBox(QStringLiteral("请输入有效的卡类型编码!"));
            focusAfter = edtCardType;
        } else if (medium == IcCard && ICReaderKind != QLatin1String("1") && !contactless) {
            ShowInfoBox(QStringLiteral("请在系统参数界面配置【200110】参数!"));
        } else if (checkCodes(contactless, focusAfter) && writeMedium(medium)) {
            const int kind = MemTypeChoice->checkedId();
            // A separate handler, because by now the medium step is over: a failure here is
            // reported as a failed issue and not as a failed read.
            try {
                db::members::recordPreIssuedCard(db, edtCardCode->text(), edtCardFaceCode->text(),
                                                 kind > 0 ? QString::number(kind) : QString(), edtCardType->text(),
                                                 common::PubDM->LoginUserId());
                ShowInfoBox(QStringLiteral("预发卡成功!"));
                // Only the two codes are cleared. The card type, medium and kind stay, so a batch
                // of similar cards needs just new codes.
                edtCardCode->clear();
                edtCardFaceCode->clear();
            } catch (const db::DbError &e) {
                qWarning().noquote() << "pre-issued card not recorded:" << e.technical();
                ShowInfoBox(QStringLiteral("预发卡失败!"));
            }
        }
    } catch (const db::DbError &e) {
        qWarning().noquote() << "pre-issue checks failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Success, refusal and caught database errors all arrive here, so the button is enabled again
    // and the text is selected for overtyping.
    focusAfter->setFocus();
    focusAfter->selectAll();
    btnOK->setEnabled(true);
}

} // namespace workstation
