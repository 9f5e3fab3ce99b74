/*
 * Settles one bill, or a merged group of bills, at the cash desk. FormShow locks the bills, reads
 * them with their deposits, member card and lines, and hands the figures to m_amounts, which does
 * the arithmetic; the widgets pass their text in and show its results. A change to lines, card or
 * group goes to the database first and is then summed and recalculated. btnOKClick checks, saves
 * through db::checkout, opens the drawer and prints. Every way out runs through done, where
 * FormClose undoes an unsaved checkout and gives the locks back.
 */
#include "UntSY_ItemJZDlg.h"
#include "CheckoutDevices.h"
#include "CheckoutDataSets.h"
#include "UntHY_JiCiCardDiKouDlg.h"
#include "UntSY_ItemDetailDlg.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "common/UserPasswords.h"
#include "database/Checkout.h"
#include "database/Bills.h"
#include "database/MemberDiscounts.h"
#include "database/desk/LineChanges.h"
#include "database/procedures/Procedures.h"
#include "devices/PosLed.h"
#include "workstation/members/CardLookup.h"
#include "workstation/members/CardReading.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/PictureSlot.h"
#include "workstation/shell/UntPub_Keyboard.h"
#include "workstation/shell/UntPub_RptAddDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCheckout, "zur.billing.checkout")

namespace workstation {

namespace co = db::checkoutamounts;
using db::Money;

namespace {

// The payment code that means paying from the member card's balance; a non-zero amount on it
// requires a card and brings up the password question.
const QString kStoredValue = QString::fromLatin1(co::CheckoutAmounts::StoredValueCode);

// Takes two neighbouring grid columns, the caption in the given one and the value in the next, so
// callers step by two. The object name matters: eventFilter uses it to tell which figure was
// clicked.
QLabel *amountLabel(QGridLayout *grid, int row, int column, const char *caption, const char *name)
{
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, column);
    auto *value = new QLabel(QStringLiteral("0.00"));
    value->setObjectName(QLatin1String(name));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(80);
    grid->addWidget(value, row, column + 1);
    return value;
}

QLineEdit *readOnlyBox(const char *name)
{
    auto *box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

// The validator limits the number of decimals and bars exponent notation but sets no range. Limits
// such as a rate from 0 to 1 are tested when the value is used.
QLineEdit *inputBox(const char *name, const QString &text, int decimals)
{
    auto *box = new QLineEdit(text);
    box->setObjectName(QLatin1String(name));
    auto *validator = new QDoubleValidator(box);
    validator->setDecimals(decimals);
    validator->setNotation(QDoubleValidator::StandardNotation);
    box->setValidator(validator);
    return box;
}

} // namespace

// Builds the widgets, data sets and connections without running a query. Bill data is read in
// FormShow, after the caller has set VouCode and MergevouCode.
TSY_ItemJZDlg::TSY_ItemJZDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_ItemJZDlg"));
    setWindowTitle(QStringLiteral("项目结账 - %s"));
    resize(1100, 680);
    const db::Database &db = common::PubDM->AdoConn;

    qryOpenOrder = new common::DataSet(this);
    qryOpenOrder->setObjectName(QStringLiteral("qryOpenOrder"));
    qryOpenOrder->setReportName(QStringLiteral("开单信息"));
    qryOpenOrder->setReadOnly(true);
    qryCheckYaJin = new common::DataSet(this);
    qryCheckYaJin->setObjectName(QStringLiteral("qryCheckYaJin"));
    qryCheckYaJin->setReportName(QStringLiteral("押金明细"));
    qryCheckYaJin->setReadOnly(true);
    qryOrderDetail = new common::DataSet(this);
    qryOrderDetail->setObjectName(QStringLiteral("qryOrderDetail"));
    qryOrderDetail->setReportName(QStringLiteral("下单明细"));
    qryOrderDetail->setReadOnly(true);
    qryMember = new common::DataSet(this);
    qryMember->setObjectName(QStringLiteral("qryMember"));
    qryMember->setReportName(QStringLiteral("会员资料"));
    qryMember->setReadOnly(true);
    // A table held in memory, with no query behind it. Its rows mirror m_amounts.payments()
    // position by position, which is why a row number can be used as an index into that list. The
    // type code and card code travel along hidden.
    mtmoreCheck = new common::DataSet(this);
    mtmoreCheck->setObjectName(QStringLiteral("mtmoreCheck"));
    mtmoreCheck->addField(QStringLiteral("CheckoutTypeCode"), common::FieldKind::Text).setVisible(false);
    mtmoreCheck->addField(QStringLiteral("CheckoutTypeName"), common::FieldKind::Text).setLabel(QStringLiteral("结账方式")).setReadOnly(true);
    mtmoreCheck->addField(QStringLiteral("CheckoutMoney"), common::FieldKind::Money).setLabel(QStringLiteral("结账金额"));
    mtmoreCheck->addField(QStringLiteral("CardCode"), common::FieldKind::Text).setVisible(false);
    mtmoreCheck->open();
    Q_UNUSED(db);

    auto *main = new QHBoxLayout(pnlMain);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    main->addLayout(left, 3);
    main->addLayout(right, 2);

    // Lines and their buttons.
    auto *linesRow = new QHBoxLayout;
    DataGridDBTableView4 = new common::DataGrid;
    DataGridDBTableView4->setObjectName(QStringLiteral("DataGridDBTableView4"));
    DataGridDBTableView4->setSelectionBehavior(QAbstractItemView::SelectRows);
    linesRow->addWidget(DataGridDBTableView4, 1);
    auto *lineButtons = new QVBoxLayout;
    const auto button = [this](const char *caption, const char *name) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QLatin1String(name));
        // A QPushButton in a dialog is an auto-default button unless told otherwise, so Enter
        // could press one of these while the cashier is typing an amount.
        b->setAutoDefault(false);
        return b;
    };
    btnBingDan = button("并单(F3)", "btnBingDan");
    btnChaiDan = button("拆单(F4)", "btnChaiDan");
    btnXGDJ = button("修改单价", "btnXGDJ");
    btnXMZK = button("项目打折", "btnXMZK");
    for (QPushButton *b : {btnBingDan, btnChaiDan, btnXGDJ, btnXMZK})
        lineButtons->addWidget(b);
    lineButtons->addStretch();
    linesRow->addLayout(lineButtons);
    left->addLayout(linesRow, 1);

    pnlTimed = new QWidget;
    pnlTimed->setObjectName(QStringLiteral("pnlTimed"));
    auto *timed = new QHBoxLayout(pnlTimed);
    timed->setContentsMargins(0, 0, 0, 0);
    edtBegDateTime = readOnlyBox("edtBegDateTime");
    edtEndDateTime = readOnlyBox("edtEndDateTime");
    edtMinsTotal = readOnlyBox("edtMinsTotal");
    timed->addWidget(new QLabel(QStringLiteral("计时项目->计时时间")));
    timed->addWidget(edtBegDateTime);
    timed->addWidget(new QLabel(QStringLiteral("-")));
    timed->addWidget(edtEndDateTime);
    timed->addWidget(new QLabel(QStringLiteral("时长(分)")));
    timed->addWidget(edtMinsTotal);
    timed->addStretch();
    // Hidden until lineMoved finds a timed line under the cursor.
    pnlTimed->hide();
    left->addWidget(pnlTimed);

    // The member card.
    auto *member = new QGroupBox(QStringLiteral("会员信息(F3)"));
    member->setObjectName(QStringLiteral("grpMember"));
    auto *mg = new QGridLayout(member);
    edtCardCode = new QLineEdit;
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    btnReadCard = button("读卡", "btnReadCard");
    btnReadCard->setToolTip(QStringLiteral("读卡"));
    edtMemberName = readOnlyBox("edtMemberName");
    edtCardYuE = readOnlyBox("edtCardYuE");
    edtCardType = readOnlyBox("edtCardType");
    edtCardZk = readOnlyBox("edtCardZk");
    imgMember = new QLabel;
    imgMember->setObjectName(QStringLiteral("imgMember"));
    imgMember->setFixedSize(90, 110);
    imgMember->setScaledContents(true);
    mg->addWidget(new QLabel(QStringLiteral("会员卡号")), 0, 0);
    mg->addWidget(edtCardCode, 0, 1);
    mg->addWidget(btnReadCard, 0, 2);
    mg->addWidget(new QLabel(QStringLiteral("会员姓名")), 1, 0);
    mg->addWidget(edtMemberName, 1, 1, 1, 2);
    mg->addWidget(new QLabel(QStringLiteral("卡余额")), 2, 0);
    mg->addWidget(edtCardYuE, 2, 1, 1, 2);
    mg->addWidget(new QLabel(QStringLiteral("卡类型")), 3, 0);
    mg->addWidget(edtCardType, 3, 1, 1, 2);
    mg->addWidget(new QLabel(QStringLiteral("卡折扣")), 4, 0);
    mg->addWidget(edtCardZk, 4, 1, 1, 2);
    mg->addWidget(imgMember, 0, 3, 5, 1);
    left->addWidget(member);
    // Works on imgMember, so it can be created only once the label exists.
    m_photo = std::make_unique<PictureSlot>(imgMember);

    // The amounts.
    auto *fees = new QGroupBox(QStringLiteral("结账费用"));
    fees->setObjectName(QStringLiteral("grpFees"));
    auto *fg = new QGridLayout(fees);
    lblItemMoney = amountLabel(fg, 0, 0, "项目金额：", "lblItemMoney");
    lblItemGiveMoney = amountLabel(fg, 0, 2, "赠送金额：", "lblItemGiveMoney");
    lblItemisGiveMoney = amountLabel(fg, 1, 0, "可赠送项目金额：", "lblItemisGiveMoney");
    lblItemPriceRuleMoney = amountLabel(fg, 1, 2, "计时项目金额：", "lblItemPriceRuleMoney");
    lblItemZkMoney = amountLabel(fg, 2, 0, "可优惠项目金额：", "lblItemZkMoney");
    lblZkMoney = amountLabel(fg, 2, 2, "优惠金额：", "lblZkMoney");
    GHWF = new QWidget;
    GHWF->setObjectName(QStringLiteral("GHWF"));
    auto *hg = new QGridLayout(GHWF);
    hg->setContentsMargins(0, 0, 0, 0);
    lblItemHWFMoney = amountLabel(hg, 0, 0, "服务费项目：", "lblItemHWFMoney");
    hg->addWidget(new QLabel(QStringLiteral("服务费率")), 0, 2);
    edtServerRate = inputBox("edtServerRate", QStringLiteral("0.0"), 4);
    hg->addWidget(edtServerRate, 0, 3);
    hg->addWidget(new QLabel(QStringLiteral("+服务费")), 0, 4);
    edtServerMoney = inputBox("edtServerMoney", QStringLiteral("0"), 0);
    hg->addWidget(edtServerMoney, 0, 5);
    lblHWF = amountLabel(hg, 1, 0, "服务费：", "lblHWF");
    fg->addWidget(GHWF, 3, 0, 1, 4);
    lblTotalMoney = amountLabel(fg, 4, 0, "项目小计：", "lblTotalMoney");
    auto *agio = new QHBoxLayout;
    agio->addWidget(new QLabel(QStringLiteral("折扣率")));
    edtTotalMoneyAgioRate = inputBox("edtTotalMoneyAgioRate", QStringLiteral("1"), 4);
    agio->addWidget(edtTotalMoneyAgioRate);
    agio->addWidget(new QLabel(QStringLiteral("+金额")));
    edtTotalMoneyAgioMoney = inputBox("edtTotalMoneyAgioMoney", QStringLiteral("0"), 0);
    agio->addWidget(edtTotalMoneyAgioMoney);
    fg->addLayout(agio, 4, 2, 1, 2);
    lblTotalMoneyTotalDiscountMoney = amountLabel(fg, 5, 0, "小计折扣：", "lblTotalMoneyTotalDiscountMoney");
    fg->addWidget(new QLabel(QStringLiteral("抹零规则")), 5, 2);
    edtLtMoney = new QComboBox;
    edtLtMoney->setObjectName(QStringLiteral("edtLtMoney"));
    // The order of these captions is significant: inputs() passes the selected index on as the
    // rounding rule, and FormShow sets it from co::roundingIndex.
    edtLtMoney->addItems(co::roundingCaptions());
    edtLtMoney->setEditable(false);
    fg->addWidget(edtLtMoney, 5, 3);
    lblMLMoney = amountLabel(fg, 6, 0, "抹零金额：", "lblMLMoney");
    lblYSMoney = amountLabel(fg, 6, 2, "应收合计：", "lblYSMoney");
    lblYSYJ = amountLabel(fg, 7, 0, "已收押金：", "lblYSYJ");
    lblYSJE = amountLabel(fg, 7, 2, "应收金额：", "lblYSJE");
    lblSSJE = amountLabel(fg, 8, 0, "实收金额：", "lblSSJE");
    lblZL = amountLabel(fg, 8, 2, "找零：", "lblZL");
    lblZKJE = amountLabel(fg, 9, 0, "优惠合计：", "lblZKJE");
    right->addWidget(fees);
    // These figures open a list of what lies behind them. The clicks arrive through eventFilter,
    // since a QLabel has no clicked signal.
    for (QLabel *l : {lblItemGiveMoney, lblItemisGiveMoney, lblItemPriceRuleMoney, lblItemZkMoney, lblZkMoney, lblItemHWFMoney, lblYSYJ}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }

    DataGridDBTableView3 = new common::DataGrid;
    DataGridDBTableView3->setObjectName(QStringLiteral("DataGridDBTableView3"));
    right->addWidget(DataGridDBTableView3, 1);
    pnlCKDK = new QWidget;
    pnlCKDK->setObjectName(QStringLiteral("pnlCKDK"));
    auto *dk = new QGridLayout(pnlCKDK);
    dk->setContentsMargins(0, 0, 0, 0);
    btnCKDK = button("会卡抵扣(F6)", "btnCKDK");
    edtJiCiCardCode = readOnlyBox("edtJiCiCardCode");
    lblJiCiCardTime = new QLabel(QStringLiteral("余次"));
    lblJiCiCardTime->setObjectName(QStringLiteral("lblJiCiCardTime"));
    edtJiCiCardTime = readOnlyBox("edtJiCiCardTime");
    lblJiCiNumber = new QLabel(QStringLiteral("抵扣次数"));
    lblJiCiNumber->setObjectName(QStringLiteral("lblJiCiNumber"));
    edtJiCiNumber = readOnlyBox("edtJiCiNumber");
    edtJiCiDiKouMoney = readOnlyBox("edtJiCiDiKouMoney");
    dk->addWidget(btnCKDK, 0, 0, 2, 1);
    dk->addWidget(new QLabel(QStringLiteral("卡号")), 0, 1);
    dk->addWidget(edtJiCiCardCode, 0, 2);
    dk->addWidget(lblJiCiCardTime, 0, 3);
    dk->addWidget(edtJiCiCardTime, 0, 4);
    dk->addWidget(lblJiCiNumber, 1, 1);
    dk->addWidget(edtJiCiNumber, 1, 2);
    dk->addWidget(new QLabel(QStringLiteral("抵扣金额")), 1, 3);
    dk->addWidget(edtJiCiDiKouMoney, 1, 4);
    right->addWidget(pnlCKDK);

    qryJiCiCard = new common::DataSet(this);
    qryJiCiCard->setObjectName(QStringLiteral("qryJiCiCard"));
    qryJiCiCard->setReportName(QStringLiteral("次卡抵扣"));
    qryJiCiCard->setReadOnly(true);
    qryCheckOrder = new common::DataSet(this);
    qryCheckOrder->setObjectName(QStringLiteral("qryCheckOrder"));
    qryCheckOrder->setReportName(QStringLiteral("结账明细"));
    qryCheckOrder->setReadOnly(true);
    qryCheckDetail = new common::DataSet(this);
    qryCheckDetail->setObjectName(QStringLiteral("qryCheckDetail"));
    qryCheckDetail->setReportName(QStringLiteral("结账方式"));
    qryCheckDetail->setReadOnly(true);
    qryHYXF = new common::DataSet(this);
    qryHYXF->setObjectName(QStringLiteral("qryHYXF"));
    qryHYXF->setReportName(QStringLiteral("会员消费明细"));
    qryHYXF->setReadOnly(true);

    // The bottom row: the base's buttons become "结账(F5)" and "退出(ESC)".
    btnZDSJ = button("账单设计", "btnZDSJ");
    btnTQX = button("弹钱箱(F2)", "btnTQX");
    btnOK->setText(QStringLiteral("结账(F5)"));
    btnCancel->setText(QStringLiteral("退出(ESC)"));
    // Each button is inserted at the place of the one it should precede, giving the order btnZDSJ,
    // btnTQX, btnOK. If btnOK does not sit in a box layout, the two go below the payment panel
    // instead.
    if (auto *row = qobject_cast<QBoxLayout *>(btnOK->parentWidget() ? btnOK->parentWidget()->layout() : nullptr)) {
        row->insertWidget(row->indexOf(btnOK), btnTQX);
        row->insertWidget(row->indexOf(btnTQX), btnZDSJ);
    } else {
        right->addWidget(btnZDSJ);
        right->addWidget(btnTQX);
    }

    // Ties the code box and the read button to one control, which hands a code to
    // LookupCheckoutMember. Setting 200110 is passed as a function, so it is fetched when the
    // control asks for it and not fixed at construction.
    m_reader = new members::CardReadControl(
        edtCardCode, btnReadCard, [this](const QString &code) { LookupCheckoutMember(code); },
        [this] { return GetIniSet(QStringLiteral("200110")); }, this);

    connect(btnOK, &QPushButton::clicked, this, &TSY_ItemJZDlg::btnOKClick);
    connect(btnXGDJ, &QPushButton::clicked, this, &TSY_ItemJZDlg::btnXGDJClick);
    connect(btnXMZK, &QPushButton::clicked, this, &TSY_ItemJZDlg::btnXMZKClick);
    connect(btnBingDan, &QPushButton::clicked, this, &TSY_ItemJZDlg::btnBingDanClick);
    connect(btnChaiDan, &QPushButton::clicked, this, &TSY_ItemJZDlg::btnChaiDanClick);
    connect(btnTQX, &QPushButton::clicked, this, &TSY_ItemJZDlg::btnTQXClick);
    connect(btnZDSJ, &QPushButton::clicked, this, &TSY_ItemJZDlg::btnZDSJClick);
    connect(btnCKDK, &QPushButton::clicked, this, &TSY_ItemJZDlg::btnCKDKClick);
    // activated comes from a choice by the user and not from setCurrentIndex, so FormShow can
    // preset the rule without starting a calculation before the bills are read.
    connect(edtLtMoney, &QComboBox::activated, this, [this] { RecalcCheckout(); });
    connect(qryOrderDetail, &common::DataSet::currentRowChanged, this, [this] { lineMoved(); });
    // This also fires for rows the dialog writes itself; m_writingPayments lets paymentEdited tell
    // those from typed amounts.
    connect(mtmoreCheck, &common::DataSet::dataChanged, this, [this] { paymentEdited(); });
    for (QLineEdit *e : {edtServerRate, edtServerMoney, edtTotalMoneyAgioRate, edtTotalMoneyAgioMoney})
        e->installEventFilter(this);

    (new common::FieldBinder(mtmoreCheck, this))->bind(DataGridDBTableView3);
    DataGridDBTableView3->setInPlaceEditing(true);
    DataGridDBTableView3->setRowEditOnTyping(true);
    DataGridDBTableView3->setColumnEditor(QStringLiteral("CheckoutMoney"), {common::ColumnEditor::Kind::Money, 0, {}, {}});
    DataGridDBTableView3->setColumnColour(QStringLiteral("CheckoutTypeName"), QColor(), QColor(192, 220, 192));
}

// Defined here because destroying the unique_ptr in m_photo needs the complete PictureSlot type.
TSY_ItemJZDlg::~TSY_ItemJZDlg() = default;

// ---- the bills of the checkout ----

QString TSY_ItemJZDlg::billsCondition(const QString &column) const
{
    // Both forms have exactly one placeholder, filled by billsParams, so the two must be used
    // together and keep the same test for a group. The column name is put into the SQL as it
    // stands and must come from the code. Cancelled bills of a group are left out here; for a
    // single bill the caller's query adds its own test.
    if (!MergevouCode.trimmed().isEmpty())
        return column + QStringLiteral(" IN (SELECT vouCode FROM SY_OpenOrder WHERE MergevouCode = ? AND COALESCE(isCancel, 'n') = 'n')");
    return column + QStringLiteral(" = ?");
}

db::Params TSY_ItemJZDlg::billsParams() const
{
    return {MergevouCode.trimmed().isEmpty() ? VouCode : MergevouCode};
}

QStringList TSY_ItemJZDlg::checkoutBills() const
{
    return db::memberdiscounts::checkoutBills(common::PubDM->AdoConn, VouCode, MergevouCode);
}

// Locks the group as a whole when there is a merge code, otherwise the one bill. m_locked is
// filled only on success, and FormClose reads an empty list as "this dialog held nothing", so it
// must not be filled when the lock was refused.
bool TSY_ItemJZDlg::takeLocks()
{
    const db::Database &db = common::PubDM->AdoConn;
    const db::bills::LockOwner owner{common::PubDM->LoginUserId(), MachineName};
    const bool group = !MergevouCode.trimmed().isEmpty();
    const bool ok = group ? db::bills::lockGroup(db, MergevouCode, owner) : db::bills::lockBill(db, VouCode, owner);
    if (ok)
        m_locked = checkoutBills();
    return ok;
}

void TSY_ItemJZDlg::releaseLocks()
{
    // The list is emptied before the loop, so a second call has nothing left to unlock.
    const QStringList locked = std::exchange(m_locked, {});
    for (const QString &bill : locked) {
        // Caught per bill: a failure on one must not leave the bills after it locked.
        try {
            db::bills::unlockBill(common::PubDM->AdoConn, bill, MachineName);
        } catch (const db::DbError &e) {
            qCWarning(lcCheckout).noquote() << "unlock failed:" << e.technical();
        }
    }
}

// ---- show ----

void TSY_ItemJZDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // State of an earlier show is cleared, so the same dialog object can be shown again. m_settled
    // has to be empty before the lines are loaded, or LoadCheckoutLines would list the lines of
    // the last saved checkout.
    m_closed = false;
    m_saved = false;
    m_saving = false;
    m_settled.clear();
    if (!InitBusinessDay()) {
        // The rejection is queued to run from the event loop once this handler has returned. No
        // lock has been taken yet, so FormClose finds nothing to undo.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    try {
        const db::Database &db = common::PubDM->AdoConn;
        // Locks come before any reading, so the figures shown belong to bills this workstation
        // holds. On refusal the dialog closes with m_locked empty, which keeps FormClose from
        // undoing the work of whoever has them.
        if (!takeLocks()) {
            ShowInfoBox(db::bills::lockedMessage());
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        // With the value "1" the card code is shown masked, and LookupCheckoutMember also asks for
        // chip codes when a new card is entered.
        m_maskSetting = GetIniSet(QStringLiteral("200250")).trimmed();
        edtCardCode->setEchoMode(m_maskSetting == u"1" ? QLineEdit::Password : QLineEdit::Normal);
        btnChaiDan->setEnabled(!MergevouCode.trimmed().isEmpty());
        // One stopped method of the two is enough to hide the whole deduction panel, and
        // LoadCheckoutLines then hides the deducted quantity column as well.
        const bool deductionStopped = db.hasRows(QStringLiteral("SELECT 1 FROM Sys_CheckoutType WHERE isStop = 'y' "
                                                                "AND CheckoutTypeCode IN ('JiCiCard', 'ShiDuanCard')"));
        pnlCKDK->setVisible(!deductionStopped);
        m_hideDeducted = deductionStopped;
        edtLtMoney->setCurrentIndex(co::roundingIndex(GetIniSet(QStringLiteral("100160"))));
        m_reader->setUp(GetIniSet(QStringLiteral("200100")).trimmed(), false);

        const common::Record local = common::PubDM->qrySys_LocalConfig->current();
        m_defaultPayment = local.text(QStringLiteral("isDefaultCheckMoney")).trimmed() == u"y";
        m_customerDisplay = local.text(QStringLiteral("isCustomerDisplay")).trimmed() == u"y";
        // The customer display is an extra: if it fails to open, or throws, the checkout carries
        // on. It has its own catch because the outer one takes database errors alone.
        if (m_customerDisplay) {
            try {
                if (devices::PosLedOpen(local.text(QStringLiteral("CustomerDisplayCom")).trimmed(),
                                        local.text(QStringLiteral("CustomerDisplayModel")).trimmed()) != devices::PosLedResult::Ok)
                    ShowInfoBox(QStringLiteral("固显初始化失败!"));
            } catch (...) {
            }
        }

        // The payment methods offered: every one in force but the card deductions.
        QList<co::Payment> payments;
        // The two card deductions are left out because they are made through btnCKDK and counted
        // in the line figures, not typed as a payment row.
        QSqlQuery q = db.run(QStringLiteral("SELECT CheckoutTypeCode, CheckoutTypeName FROM Sys_CheckoutType WHERE isStop = 'n' "
                                            "AND CheckoutTypeCode NOT IN ('JiCiCard', 'ShiDuanCard') ORDER BY OrderID, CheckoutTypeCode"));
        while (q.next())
            payments.append({db::value::trimmed(q.value(0)), db::value::text(q.value(1)), Money(), QString()});
        m_amounts.setPayments(payments);
        m_amounts.setDefaultPayment(m_defaultPayment);
        writePayments();

        // The order below matters. LoadCheckoutBill may look up the bill's card, which already
        // applies discounts and recalculates; ResetCheckoutDatasets then clears the payment
        // amounts, and the sum and recalculation that follow start from there. The lines are
        // loaded last because SumBillAmounts first runs a procedure on the bills, and the grid
        // should show what it left behind.
        m_paymentEdit = false;
        clearDeductionCard();
        openSavedDatasets(QString());
        LoadCheckoutBill();
        ResetCheckoutDatasets();
        SumBillAmounts();
        RecalcCheckout();
        LoadCheckoutLines();
        DataGridDBTableView3->setFocus();
        mtmoreCheck->setCurrentRow(0);
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "checkout load failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

// Reads the bills and their deposits, then picks one bill for the title and the member card. It
// lets database errors through, so callers need their own catch. Finding a card starts
// LookupCheckoutMember, which writes discounts and recalculates, so this is more than a read.
void TSY_ItemJZDlg::LoadCheckoutBill()
{
    const db::Database &db = common::PubDM->AdoConn;
    qryOpenOrder->close();
    qryOpenOrder->setQuery(db,
                           QStringLiteral("SELECT o.*, m.CardYuE FROM SY_OpenOrder o LEFT JOIN HY_Member m ON m.CardCode = o.CardCode "
                                          "WHERE COALESCE(o.isCancel, 'n') = 'n' AND ")
                               + billsCondition(QStringLiteral("o.vouCode")) + QStringLiteral(" ORDER BY o.CreateDateTime, o.vouCode"),
                           billsParams());
    qryOpenOrder->open();
    qryCheckYaJin->close();
    qryCheckYaJin->setQuery(db,
                            QStringLiteral("SELECT d.vouCode, d.CheckoutTypeCode, t.CheckoutTypeName, d.CheckoutMoney, h.opvouCode "
                                           "FROM SY_OrderDepositaDetail d JOIN SY_OrderDeposita h ON h.vouCode = d.vouCode "
                                           "LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = d.CheckoutTypeCode WHERE ")
                                + billsCondition(QStringLiteral("h.opvouCode")) + QStringLiteral(" ORDER BY d.vouCode, d.ID"),
                            billsParams());
    qryCheckYaJin->addField(QStringLiteral("CheckoutMoney"), common::FieldKind::Money);
    qryCheckYaJin->open();
    // One row per payment method of a deposit is added up, so a deposit of 100 in one method and
    // 50 in another counts 150 and puts its vouCode into depositKeys twice.
    Money deposits;
    QStringList depositKeys;
    for (int i = 0; i < qryCheckYaJin->rowCount(); ++i) {
        deposits += qryCheckYaJin->row(i).money(QStringLiteral("CheckoutMoney"));
        depositKeys << qryCheckYaJin->row(i).text(QStringLiteral("vouCode"));
    }
    m_amounts.setDeposits(deposits, depositKeys);

    // The card already held is the fallback for when no row below is picked. Once a bill is
    // picked, its own CardCode replaces it, and an empty one means no lookup is made.
    QString card = m_card;
    const bool group = !MergevouCode.trimmed().isEmpty();
    // In a group the bill marked as main supplies title and card; otherwise it is the bill whose
    // number equals VouCode. Both sides are trimmed, so padding in the stored code does not
    // prevent a match.
    for (int i = 0; i < qryOpenOrder->rowCount(); ++i) {
        const common::Record bill = qryOpenOrder->row(i);
        if (group && bill.text(QStringLiteral("isMainVouCode")).trimmed() != u"y")
            continue;
        if (!group && bill.text(QStringLiteral("vouCode")).trimmed() != VouCode.trimmed())
            continue;
        card = bill.text(QStringLiteral("CardCode")).trimmed();
        const QString wristband = bill.text(QStringLiteral("ShouPaiCode")).trimmed();
        QString caption;
        // A group shows the main wristband and those of its sub-bills. A single bill shows its
        // wristband, or the bill number when it has none.
        if (group)
            caption = QStringLiteral("手牌号：") + wristband + QStringLiteral(" 子单手牌号：") + bill.text(QStringLiteral("SubShouPaiCode")).trimmed();
        else if (!wristband.isEmpty())
            caption = QStringLiteral("手牌号：") + wristband;
        else
            caption = QStringLiteral("开单号：") + bill.text(QStringLiteral("vouCode")).trimmed();
        setWindowTitle(QStringLiteral("项目结账 - ") + caption);
        break;
    }
    if (!card.isEmpty()) {
        edtCardCode->setText(card);
        LookupCheckoutMember(card);
    }
}

void TSY_ItemJZDlg::ResetCheckoutDatasets()
{
    prepareHeader();
    edtServerRate->setText(QStringLiteral("0.0"));
    edtTotalMoneyAgioMoney->setText(QStringLiteral("0"));
    // Works on a copy of the list that keeps codes and names and clears amounts and card codes. As
    // the number of rows stays the same, writePayments can update the grid in place.
    QList<co::Payment> empty = m_amounts.payments();
    for (co::Payment &p : empty) {
        p.amount = Money();
        p.cardCode.clear();
    }
    m_amounts.setPayments(empty);
    writePayments();
}

// Reloads the line grid and keeps the cursor on the same line where possible. It serves two
// states: before the save it lists the open lines of the bills, afterwards the lines that carry
// the checkout number in m_settled. Database errors go to the caller.
void TSY_ItemJZDlg::LoadCheckoutLines()
{
    const db::Database &db = common::PubDM->AdoConn;
    // The key of the selected line is remembered before closing; after a reload the same row
    // number might be a different line.
    const QString key = qryOrderDetail->isActive() && qryOrderDetail->current().isValid()
        ? qryOrderDetail->current().text(QStringLiteral("kvouCode"))
        : QString();
    // Keeps currentRowChanged from reaching lineMoved while the data set is closed, reopened and
    // repositioned. lineMoved is then called once by hand at the end.
    QSignalBlocker block(qryOrderDetail);
    qryOrderDetail->close();
    // The other tables are left joins, so a line stays visible even when its item, unit or
    // salesperson row is gone. DiKouNumber adds both kinds of deduction with null as 0: a
    // JiCiNumber of 2 and a null ShiDuanNumber give 2.
    qryOrderDetail->setQuery(
        db,
        QStringLiteral("SELECT d.isGive, i.ItemName, u.UnitName, d.ItemPrice, d.price, d.number, "
                       "COALESCE(d.JiCiNumber, 0) + COALESCE(d.ShiDuanNumber, 0) AS DiKouNumber, d.Discount, d.MoneyTotal, "
                       "d.DiscountMemo, c.ChangDiName, s.pname AS SaleName, d.CreateDateTime, d.Memo, p.pname AS PeiLName, "
                       "d.CreateUser, i.isPriceRule, d.kvouCode, d.vouCode, d.ItemCode, d.BegDateTime, d.EndDateTime, d.MinsTotal, "
                       "i.isGive AS isCanGive, i.isDiscount, i.isJiFen, i.isEditPrice, i.isHWF, i.isSpecialPrice, i.PriceRuleCode, "
                       "r.PriceRuleName "
                       "FROM SY_OrderDetail d LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode "
                       "LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode LEFT JOIN Sp_PriceRule r ON r.PriceRuleCode = i.PriceRuleCode "
                       "LEFT JOIN HR_Personnel s ON s.pnl = d.SalePnl LEFT JOIN HR_Personnel p ON p.pnl = d.PeiLPnl "
                       "LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = d.ChangDiCode "
                       "WHERE COALESCE(d.isCancel, 'n') = 'n' AND ")
            // Once saved, the lines are those the checkout settled (the receipt prints them).
            + (m_settled.isEmpty() ? QStringLiteral("COALESCE(d.isCheckOut, 'n') = 'n' AND ") + billsCondition(QStringLiteral("d.vouCode"))
                                   : QStringLiteral("d.ckvouCode = ?"))
            + QStringLiteral(" ORDER BY d.CreateDateTime, d.kvouCode"),
        m_settled.isEmpty() ? billsParams() : db::Params{m_settled});
    qryOrderDetail->setKeyFields({QStringLiteral("kvouCode")});
    for (const char *money : {"ItemPrice", "price", "MoneyTotal"})
        qryOrderDetail->addField(QLatin1String(money), common::FieldKind::Money);
    for (const char *decimal : {"number", "DiKouNumber", "Discount"})
        qryOrderDetail->addField(QLatin1String(decimal), common::FieldKind::Money).setMoney(false);
    qryOrderDetail->open();
    // Hidden but still needed: lineMoved, the row colours and the price and discount buttons read
    // several of these fields from the current record.
    for (const char *hidden : {"PeiLName", "CreateUser", "isPriceRule", "kvouCode", "vouCode", "ItemCode", "BegDateTime", "EndDateTime",
                               "MinsTotal", "isCanGive", "isDiscount", "isJiFen", "isEditPrice", "isHWF", "isSpecialPrice",
                               "PriceRuleCode", "PriceRuleName"})
        qryOrderDetail->field(QLatin1String(hidden)).setVisible(false);
    qryOrderDetail->field(QStringLiteral("isGive")).setShowAsCheck(true);
    qryOrderDetail->field(QStringLiteral("DiKouNumber")).setVisible(!m_hideDeducted);
    qryOrderDetail->setLabels({{"isGive", "赠送"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"ItemPrice", "原单价"},
                               {"price", "现单价"}, {"number", "数量"}, {"DiKouNumber", "抵扣数量"}, {"Discount", "折扣率"},
                               {"MoneyTotal", "金额"}, {"DiscountMemo", "优惠原因"}, {"ChangDiName", "场地"}, {"SaleName", "销售员"},
                               {"CreateDateTime", "下单时间"}, {"Memo", "备注"}});
    // Done on the first load only. Later loads reuse the binding, and repeating this would add a
    // second sum to the column.
    if (!DataGridDBTableView4->model()) {
        (new common::FieldBinder(qryOrderDetail, this))->bind(DataGridDBTableView4);
        DataGridDBTableView4->addSummary(QStringLiteral("MoneyTotal"), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
        // Timed lines get their own text and background colour; an invalid QColor leaves the other
        // rows without a special one.
        DataGridDBTableView4->setRowColour(
            [](const common::Record &r) { return r.text(QStringLiteral("isPriceRule")).trimmed() == u"y" ? QColor(Qt::black) : QColor(); },
            [](const common::Record &r) {
                return r.text(QStringLiteral("isPriceRule")).trimmed() == u"y" ? QColor(244, 244, 255) : QColor();
            });
        DataGridDBTableView4->setColumnColour(QStringLiteral("Discount"), QColor(Qt::black), QToolTip::palette().color(QPalette::ToolTipBase));
    }
    if (!key.isEmpty())
        qryOrderDetail->locate({QStringLiteral("kvouCode")}, {key});
    // Signals must be back on before lineMoved, which sets the buttons and the time panel for the
    // line now current.
    block.unblock();
    lineMoved();
}

// Sets the line buttons and the time panel to suit the current line. It runs on each cursor move
// and after each reload, and an invalid record, as in an empty grid, disables both buttons.
void TSY_ItemJZDlg::lineMoved()
{
    if (!qryOrderDetail->isActive()) {
        pnlTimed->hide();
        return;
    }
    const common::Record line = qryOrderDetail->current();
    const bool valid = line.isValid();
    const bool given = line.text(QStringLiteral("isGive")).trimmed() == u"y";
    btnXGDJ->setEnabled(valid && !given && line.text(QStringLiteral("isEditPrice")).trimmed() == u"y");
    // A line can be discounted only while its price is still the original one: at ItemPrice 50 and
    // price 45 the button is off, so a changed price and a manual discount are not combined
    // through this button. Gift lines get neither change.
    btnXMZK->setEnabled(valid && !given && line.text(QStringLiteral("isDiscount")).trimmed() == u"y"
                        && line.money(QStringLiteral("price")) == line.money(QStringLiteral("ItemPrice")));
    const bool timed = valid && line.text(QStringLiteral("isPriceRule")).trimmed() == u"y";
    pnlTimed->setVisible(timed);
    if (timed) {
        edtBegDateTime->setText(line.dateTime(QStringLiteral("BegDateTime")).toString(QStringLiteral("HH:mm")));
        edtEndDateTime->setText(line.dateTime(QStringLiteral("EndDateTime")).toString(QStringLiteral("HH:mm")));
        edtMinsTotal->setText(line.text(QStringLiteral("MinsTotal")));
    }
}

void TSY_ItemJZDlg::CalcPriceRuleItemMoney()
{
    // Both codes are passed without choosing between them, unlike billsParams; the procedure
    // receives the bill and the group.
    db::proc::call(common::PubDM->AdoConn, QStringLiteral("pro_CalPriceRuleItemMoney"), {VouCode, MergevouCode});
}

// The procedure has to run before the lines are read, so that m_amounts sums what it stored.
// Database errors are handled here; after one, the labels show the figures m_amounts still holds.
// This fills only the figures derived from lines, and a RecalcCheckout must follow to bring fees,
// totals and payments into step.
void TSY_ItemJZDlg::SumBillAmounts()
{
    try {
        CalcPriceRuleItemMoney();
        m_amounts.setLines(co::readUnsettledLines(common::PubDM->AdoConn, VouCode, MergevouCode));
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "summing failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    const co::LineFigures &f = m_amounts.figures();
    lblItemMoney->setText(f.itemMoney.toDisplay());
    lblItemGiveMoney->setText(f.gifts.toDisplay());
    lblItemisGiveMoney->setText(f.givable.toDisplay());
    lblItemPriceRuleMoney->setText(f.timedMoney.toDisplay());
    lblItemZkMoney->setText(f.discountable.toDisplay());
    lblZkMoney->setText(f.itemDiscount.toDisplay());
    lblItemHWFMoney->setText(f.serviceBase.toDisplay());
    // Without any line subject to the service fee the whole fee row disappears, including its two
    // entry boxes.
    GHWF->setVisible(!f.serviceBase.isZero());
    edtJiCiDiKouMoney->setText(f.deduction.toDisplay());
}

// Passes the texts as typed; co does the parsing and checking. The values are positional, so their
// order must follow the members of co::Inputs.
co::Inputs TSY_ItemJZDlg::inputs() const
{
    return {edtServerRate->text(), edtServerMoney->text(), edtTotalMoneyAgioRate->text(), edtTotalMoneyAgioMoney->text(),
            edtLtMoney->currentIndex()};
}

// The central step after any change: m_amounts computes from the current entries, and the results
// go back to grid, labels and customer display. A refused entry is reported, its box gets the
// focus, and false is returned before any figure on screen changes. SaveCheckout depends on that
// result to stop.
bool TSY_ItemJZDlg::RecalcCheckout()
{
    const co::Outcome out = m_amounts.recalc(inputs(), m_paymentEdit);
    if (!out.ok) {
        ShowInfoBox(out.message);
        QLineEdit *focus = out.focus == co::Input::ServerRate    ? edtServerRate
                         : out.focus == co::Input::ServerMoney   ? edtServerMoney
                         : out.focus == co::Input::AgioRate      ? edtTotalMoneyAgioRate
                         : out.focus == co::Input::AgioMoney     ? edtTotalMoneyAgioMoney
                                                                 : nullptr;
        if (focus)
            focus->setFocus();
        return false;
    }
    // With m_paymentEdit set, neither the rows nor the cursor are touched, so an amount being
    // typed is not overwritten by the computed one.
    if (!m_paymentEdit)
        writePayments();
    showTotals();
    // A negative index means m_amounts names no current payment, and the cursor then stays where
    // it is.
    if (!m_paymentEdit && m_amounts.currentPayment() >= 0)
        mtmoreCheck->setCurrentRow(m_amounts.currentPayment());
    showDisplay();
    return true;
}

// Copies the totals to the labels without computing anything. Paid and change are asked from
// m_amounts directly, because they also change with a typed payment, when the rest stays as it
// was.
void TSY_ItemJZDlg::showTotals()
{
    const co::Totals &t = m_amounts.totals();
    lblHWF->setText(t.serviceFee.toDisplay());
    lblTotalMoney->setText(t.subtotal.toDisplay());
    lblTotalMoneyTotalDiscountMoney->setText(t.billDiscount.toDisplay());
    lblMLMoney->setText(t.rounding.toDisplay());
    lblYSMoney->setText(t.totalDue.toDisplay());
    lblYSYJ->setText(t.deposits.toDisplay());
    lblYSJE->setText(t.amountDue.toDisplay());
    lblSSJE->setText(m_amounts.paid().toDisplay());
    lblZL->setText(m_amounts.change().toDisplay());
    lblZKJE->setText(t.reductions.toDisplay());
}

void TSY_ItemJZDlg::showDisplay()
{
    if (!m_customerDisplay)
        return;
    // The text is taken from lblYSJE, so showTotals must have run first. A failing display is
    // ignored, since it must not interrupt the payment.
    try {
        devices::PosLedShow(common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("CustomerDisplayModel")).trimmed(),
                            QStringLiteral("2"), lblYSJE->text());
    } catch (...) {
    }
}

// Puts the amounts' payment rows into the grid's table.
void TSY_ItemJZDlg::writePayments()
{
    // Writing to the table fires dataChanged, which would come back through paymentEdited as if
    // the cashier had typed. The flag stays up for the whole method and must be lowered again at
    // its end.
    m_writingPayments = true;
    // An edit still open in the grid is dropped, because moving between rows and editing them
    // below needs a table at rest.
    if (mtmoreCheck->isEditing())
        mtmoreCheck->cancel();
    const QList<co::Payment> &payments = m_amounts.payments();
    // A different number of methods rebuilds the table from scratch. With an equal number the rows
    // are kept, only amount and card code are rewritten, and the cursor returns to the row it was
    // on.
    if (mtmoreCheck->rowCount() != payments.size()) {
        mtmoreCheck->close();
        mtmoreCheck->open();
        for (const co::Payment &p : payments) {
            mtmoreCheck->append();
            mtmoreCheck->setValue(QStringLiteral("CheckoutTypeCode"), p.code);
            mtmoreCheck->setValue(QStringLiteral("CheckoutTypeName"), p.name);
            mtmoreCheck->setValue(QStringLiteral("CheckoutMoney"), QVariant::fromValue(p.amount));
            mtmoreCheck->setValue(QStringLiteral("CardCode"), p.cardCode);
            mtmoreCheck->post();
        }
    } else {
        const int current = mtmoreCheck->currentRow();
        for (int i = 0; i < payments.size(); ++i) {
            mtmoreCheck->setCurrentRow(i);
            mtmoreCheck->edit();
            mtmoreCheck->setValue(QStringLiteral("CheckoutMoney"), QVariant::fromValue(payments[i].amount));
            mtmoreCheck->setValue(QStringLiteral("CardCode"), payments[i].cardCode);
            mtmoreCheck->post();
        }
        mtmoreCheck->setCurrentRow(current);
    }
    m_writingPayments = false;
}

// A typed amount: only paid and change follow.
void TSY_ItemJZDlg::paymentEdited()
{
    // Leaves at once for the dialog's own writes and for a closed table. The row test below covers
    // moments when table and payment list differ in length.
    if (m_writingPayments || !mtmoreCheck->isActive())
        return;
    const int row = mtmoreCheck->currentRow();
    if (row < 0 || row >= m_amounts.payments().size())
        return;
    const Money typed = mtmoreCheck->current().money(QStringLiteral("CheckoutMoney"));
    // dataChanged also comes when nothing relevant changed; an equal amount ends here and causes
    // no calculation.
    if (typed == m_amounts.payments()[row].amount)
        return;
    // Marks the amount as typed while m_amounts takes it over, and is lowered again at once so
    // that the next RecalcCheckout may fill the rows as usual.
    m_paymentEdit = true;
    const co::Outcome out = m_amounts.setPaymentAmount(row, typed, inputs());
    m_paymentEdit = false;
    if (out.ok)
        showTotals();
}

// ---- member card ----

void TSY_ItemJZDlg::clearMember()
{
    // Forgets the card here and in m_amounts but leaves the typed code in its box. It does not
    // take back discounts stored on the lines; resetCardDiscounts does that.
    qryMember->close();
    m_card.clear();
    m_amounts.setMemberCard(QString(), Money());
    for (QLineEdit *e : {edtMemberName, edtCardYuE, edtCardType, edtCardZk})
        e->clear();
    m_photo->clear();
}

void TSY_ItemJZDlg::resetCardDiscounts()
{
    // m_cardType is non-empty only while discounts of a card type are stored on the bills, so
    // without it there is nothing to take back and the database is left alone. Database errors
    // reach the caller.
    if (m_cardType.isEmpty())
        return;
    m_cardType.clear();
    db::memberdiscounts::reset(common::PubDM->AdoConn, checkoutBills());
}

// Makes the typed or read card the checkout's card. An accepted card has its data shown and its
// type's discounts written to the lines; a refused one removes the former card and its discounts,
// and both paths end with new sums. An empty code changes nothing, so clearing the box does not
// drop the card.
void TSY_ItemJZDlg::LookupCheckoutMember(const QString &code)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return;
    // Card states that may not pay, with the end of the message for each: "2" is frozen, "3"
    // reported lost and "5" returned.
    db::members::CardLookupPolicy policy;
    policy.refusals = {{{QStringLiteral("2")}, QStringLiteral("]已冻结,暂不能使用!")},
                       {{QStringLiteral("3")}, QStringLiteral("]已挂失,暂不能使用!")},
                       {{QStringLiteral("5")}, QStringLiteral("]已退卡,暂不能使用!")}};
    policy.testsExpiry = true;
    policy.notFound = QStringLiteral("无效的会员卡号[") + typed + QStringLiteral("]!");
    // With masking on, a new card has to come in by its chip code. The card already held is
    // exempt, because this method itself puts its card code into the box and a repeated lookup
    // must still find it.
    policy.chipCodeOnly = m_maskSetting == u"1" && typed != m_card;
    try {
        const db::Database &db = common::PubDM->AdoConn;
        // The expiry test uses the database server's date, so a wrong clock at the workstation
        // does not decide whether a card is valid.
        const members::CardLookupResult result = members::lookupMemberCard(
            *qryMember, db, policy,
            {QStringLiteral("a.MemberName"), QStringLiteral("a.CardPwd"), QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"),
             QStringLiteral("b.DiscountRate"), QStringLiteral("a.SalePnl"), QStringLiteral("a.CardYuE"), QStringLiteral("a.CZMoneyTotal"),
             QStringLiteral("a.XFMoneyTotal"), QStringLiteral("a.CardJiFen"), QStringLiteral("a.JiFenTotal"), QStringLiteral("a.isOverdraft"),
             QStringLiteral("a.Overdraft")},
            typed, db.serverNow().date());
        if (!result.accepted()) {
            // A refused card is never the checkout's card, and the discounts of the card
            // held before go with it.
            resetCardDiscounts();
            clearMember();
            m_reader->showLookup(result, {});
            SumBillAmounts();
            RecalcCheckout();
            LoadCheckoutLines();
            return;
        }
        const common::Record card = qryMember->current();
        // A change from one card to another takes back the first card's discounts while m_cardType
        // still refers to them. Looking up the same card again skips this step.
        if (!m_card.isEmpty() && m_card != result.cardCode)
            resetCardDiscounts();
        m_card = result.cardCode;
        edtCardCode->setText(m_card);
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        edtCardYuE->setText(card.money(QStringLiteral("CardYuE")).toDisplay());
        edtCardType->setText(card.text(QStringLiteral("CardTypeName")));
        // A card type without a rate is shown as 1, which means the full price.
        edtCardZk->setText((card.isNull(QStringLiteral("DiscountRate")) ? Money::fromWhole(1) : card.money(QStringLiteral("DiscountRate"))).toPlain());
        // The balance must be in m_amounts before ApplyMemberDiscount, which ends in a
        // recalculation.
        m_amounts.setMemberCard(m_card, card.money(QStringLiteral("CardYuE")));
        m_photo->showStored(db.scalar(QStringLiteral("SELECT Photo1 FROM HY_Photo WHERE CardCode = ?"), {m_card}).toByteArray());
        ApplyMemberDiscount(card.text(QStringLiteral("CardTypeCode")).trimmed());
        DataGridDBTableView3->setFocus();
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "card lookup failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

// Replaces the discounts on the bills with those of the given card type. It serves both the member
// card and the deduction card, so the one looked up last determines the discounts.
void TSY_ItemJZDlg::ApplyMemberDiscount(const QString &cardTypeCode)
{
    try {
        const db::Database &db = common::PubDM->AdoConn;
        // Clearing first keeps discounts from piling up when the same card is looked up twice.
        db::memberdiscounts::reset(db, checkoutBills());
        const bool found = db::memberdiscounts::apply(db, checkoutBills(), cardTypeCode);
        // Remembered only if discounts were applied, so that resetCardDiscounts knows whether
        // there is something to take back.
        m_cardType = found ? cardTypeCode : QString();
        if (found)
            LoadCheckoutLines();
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "member discount failed:" << e.technical();
        ShowErrorBox(QStringLiteral("保存数据失败!"));
    }
    // Also done after an error, so the figures on screen are computed from what the database now
    // holds.
    SumBillAmounts();
    RecalcCheckout();
}

void TSY_ItemJZDlg::btnReadCardClick()
{
    m_reader->ReadMemberCardCode();
}

// ---- manual price and discount ----

void TSY_ItemJZDlg::btnXGDJClick()
{
    if (!qryOrderDetail->isActive() || !qryOrderDetail->current().isValid())
        return;
    // The right is tested on the click; lineMoved enables the button by the line alone.
    if (!HasRight(QStringLiteral("isEditPrice"))) {
        ShowInfoBox(QStringLiteral("没有此功能的操作权限!"));
        return;
    }
    const common::Record line = qryOrderDetail->current();
    const QString item = line.text(QStringLiteral("ItemCode")).trimmed();
    // A timed item's price comes from its price rule, so it is refused here even if the item
    // otherwise allows a new price.
    if (line.text(QStringLiteral("isPriceRule")).trimmed() == u"y") {
        ShowInfoBox(QStringLiteral("计时项目[") + item + QStringLiteral("],不允许修改单价!"));
        return;
    }
    if (line.text(QStringLiteral("isEditPrice")).trimmed() != u"y") {
        ShowInfoBox(QStringLiteral("项目[") + item + QStringLiteral("],不允许修改单价!"));
        return;
    }
    // No value means the keyboard was cancelled, which is not the same as 0: a price of 0 is
    // accepted, a negative one is not.
    const std::optional<Money> value = TFrmPub_Keyboard::askNumber(this, QStringLiteral("请输入单价"));
    if (!value)
        return;
    if (*value < Money()) {
        ShowInfoBox(QStringLiteral("项目单价不能小于0!"));
        return;
    }
    const db::desk::CheckoutLine changed{line.text(QStringLiteral("kvouCode")), line.text(QStringLiteral("vouCode")).trimmed(), item};
    try {
        // The price shown in the grid is passed together with the new one, and the current user
        // with both. A bill no longer open comes back as NotOpen and is reported in its own words.
        db::desk::setCheckoutPrice(common::PubDM->AdoConn, changed, line.money(QStringLiteral("price")), *value,
                                   common::PubDM->LoginUserId());
    } catch (const db::bills::NotOpen &refusal) {
        ShowInfoBox(refusal.userMessage());
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "price change failed:" << e.technical();
        ShowErrorBox(QStringLiteral("保存数据失败!"));
        return;
    }
    // The new price exists only in the database at this point. The lines, the sums and the totals
    // are read or computed again from there.
    LoadCheckoutLines();
    SumBillAmounts();
    RecalcCheckout();
}

void TSY_ItemJZDlg::btnXMZKClick()
{
    if (!qryOrderDetail->isActive() || !qryOrderDetail->current().isValid())
        return;
    const std::optional<Money> value = TFrmPub_Keyboard::askNumber(this, QStringLiteral("请输入折扣率"));
    if (!value)
        return;
    // The rate is a factor, not a percentage: 0.8 leaves 80 percent of the price, and typing 80 is
    // refused. Both ends, 0 and 1, are allowed.
    if (*value < Money() || *value > Money::fromWhole(1)) {
        ShowInfoBox(QStringLiteral("折扣率不能小于0或大于1!"));
        return;
    }
    const common::Record line = qryOrderDetail->current();
    const db::desk::CheckoutLine changed{line.text(QStringLiteral("kvouCode")), line.text(QStringLiteral("vouCode")).trimmed(),
                                         line.text(QStringLiteral("ItemCode")).trimmed()};
    try {
        db::desk::setCheckoutDiscount(common::PubDM->AdoConn, changed, line.money(QStringLiteral("Discount")), *value,
                                      common::PubDM->LoginUserId());
    } catch (const db::bills::NotOpen &refusal) {
        ShowInfoBox(refusal.userMessage());
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "discount change failed:" << e.technical();
        ShowErrorBox(QStringLiteral("保存数据失败!"));
        return;
    }
    LoadCheckoutLines();
    SumBillAmounts();
    RecalcCheckout();
    DataGridDBTableView3->setFocus();
}

// ---- merge, split, viewers ----

void TSY_ItemJZDlg::afterGroupChange()
{
    // The locks held belong to the bills before the change. They are given back first, and
    // takeLocks then locks by the VouCode and MergevouCode the caller has just set; doing this
    // before updating those two would lock the old set again.
    releaseLocks();
    if (!takeLocks())
        ShowInfoBox(db::bills::lockedMessage());
    // Splitting makes sense only for a group, and a merge or split may have created or dissolved
    // one.
    btnChaiDan->setEnabled(!MergevouCode.trimmed().isEmpty());
    reloadBills();
}

// Reads the bills, their deposits and lines again and sums them afresh.
void TSY_ItemJZDlg::reloadBills()
{
    // The lines come last for the same reason as in FormShow: SumBillAmounts runs the timed-price
    // procedure first.
    try {
        LoadCheckoutBill();
        SumBillAmounts();
        RecalcCheckout();
        LoadCheckoutLines();
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "reload failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSY_ItemJZDlg::btnBingDanClick()
{
    std::unique_ptr<QDialog> dialog = createRegisteredDialog(QStringLiteral("TSY_BingDanDlg"), this);
    if (dialog) {
        // The dialog is created by its registered name and known here only as a QDialog, so values
        // go in and out as Qt properties. The property names are the contract between the two
        // sides, and a misspelt one gives an empty value instead of a compile error.
        dialog->setProperty("VouCode", VouCode);
        dialog->setProperty("MergevouCode", MergevouCode);
        if (common::execModal(*dialog) == QDialog::Accepted) {
            MergevouCode = dialog->property("NewMergevouCode").toString().trimmed();
            afterGroupChange();
        }
    }
    DataGridDBTableView3->setFocus();
}

void TSY_ItemJZDlg::btnChaiDanClick()
{
    if (MergevouCode.trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("单手牌不允许拆单!"));
        return;
    }
    std::unique_ptr<QDialog> dialog = createRegisteredDialog(QStringLiteral("TSY_ChaiDanDlg"), this);
    if (dialog) {
        dialog->setProperty("MergevouCode", MergevouCode);
        if (common::execModal(*dialog) == QDialog::Accepted) {
            // Read before the dialog goes out of scope. The two values say which bill and which
            // group this checkout goes on with.
            const QString bill = dialog->property("OutVouCode").toString().trimmed();
            const QString group = dialog->property("OutMergevouCode").toString().trimmed();
            // A split that gives only a group: the checkout goes on with that group's main bill.
            VouCode = bill.isEmpty() && !group.isEmpty() ? db::bills::mainBill(common::PubDM->AdoConn, group) : bill;
            MergevouCode = group;
            afterGroupChange();
        }
    }
    DataGridDBTableView3->setFocus();
}

// The mode must be one of the names known to itemdetail; any other lists every line of the bills.
void TSY_ItemJZDlg::openLineViewer(const QString &mode)
{
    std::unique_ptr<TSY_ItemDetailDlg> dialog(createForm<TSY_ItemDetailDlg>(this));
    dialog->ViewMode = mode;
    dialog->VouCode = VouCode;
    dialog->MergevouCode = MergevouCode;
    common::execModal(*dialog);
}

void TSY_ItemJZDlg::lblYSYJClick()
{
    std::unique_ptr<QDialog> dialog = createRegisteredDialog(QStringLiteral("TSY_YaJinDetailDlg"), this);
    if (!dialog)
        return;
    dialog->setProperty("VouCode", VouCode);
    dialog->setProperty("MergevouCode", MergevouCode);
    common::execModal(*dialog);
}

// ---- keys and inputs ----

bool TSY_ItemJZDlg::enterInput(QLineEdit *box, co::Input input)
{
    // Checks the box just left, so a wrong value is reported there at once. RecalcCheckout then
    // examines the entries together. Both paths return true, because the Enter key is used up
    // either way.
    const QString refusal = co::checkInput(input, box->text());
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        box->setFocus();
        return true;
    }
    RecalcCheckout();
    DataGridDBTableView3->setFocus();
    return true;
}

bool TSY_ItemJZDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Connects a label's object name with the view mode of the detail dialog. A renamed label
        // or mode has to be changed here too, or the click falls through.
        static const QList<std::pair<const char *, const char *>> viewers{
            {"lblItemGiveMoney", "ItemGiveMoney"}, {"lblItemisGiveMoney", "ItemCanGiveMoney"},
            {"lblItemPriceRuleMoney", "ItemPriceRuleMoney"}, {"lblItemZkMoney", "ItemZkMoney"},
            {"lblZkMoney", "ZkMoney"}, {"lblItemHWFMoney", "HWFMoney"}};
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            // Read back from the displayed text; a text that is not a number counts as zero. A
            // zero figure has nothing behind it, so the click is swallowed without opening a
            // window.
            const bool zero = Money::parse(label->text()).value_or(Money()).isZero();
            if (label == lblYSYJ) {
                if (!zero)
                    lblYSYJClick();
                return true;
            }
            for (const auto &[name, mode] : viewers) {
                if (label->objectName() == QLatin1String(name)) {
                    if (!zero)
                        openLineViewer(QLatin1String(mode));
                    return true;
                }
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter in one of the four entry boxes takes its value over. For other widgets the key
        // goes on to the base filter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == edtServerRate)
                return enterInput(edtServerRate, co::Input::ServerRate);
            if (watched == edtServerMoney)
                return enterInput(edtServerMoney, co::Input::ServerMoney);
            if (watched == edtTotalMoneyAgioRate)
                return enterInput(edtTotalMoneyAgioRate, co::Input::AgioRate);
            if (watched == edtTotalMoneyAgioMoney)
                return enterInput(edtTotalMoneyAgioMoney, co::Input::AgioMoney);
        }
    }
    return TBaseDialog_frm::eventFilter(watched, event);
}

// The checkout's own keys replace the dialog base's: Enter does not move the focus here.
bool TSY_ItemJZDlg::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        // click() does nothing on a disabled button, so the key obeys the same conditions as the
        // mouse.
        btnTQX->click();
        return true;
    case Qt::Key_F3:
        edtCardCode->setFocus();
        edtCardCode->selectAll();
        return true;
    case Qt::Key_F5:
        btnOK->click();
        return true;
    case Qt::Key_Escape:
        // Leaves by way of done, so FormClose undoes the checkout and unlocks the bills as with
        // the exit button.
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (edtLtMoney->hasFocus()) {
            DataGridDBTableView3->setFocus();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- save and leaving ----

// ---- card deduction ----

void TSY_ItemJZDlg::clearDeductionCard()
{
    qryJiCiCard->close();
    for (QLineEdit *e : {edtJiCiCardCode, edtJiCiCardTime, edtJiCiNumber})
        e->clear();
    lblJiCiCardTime->setText(QStringLiteral("余次"));
    // A time-period card hides these three widgets in LookupDeductionCard; they are brought back
    // here so that the next card starts from the normal layout.
    for (QWidget *w : std::initializer_list<QWidget *>{edtJiCiCardTime, lblJiCiNumber, edtJiCiNumber})
        w->setVisible(true);
}

// Lets a second dialog record a card deduction on the lines, then reads everything again and, if a
// card was used, goes straight on to paying. Without a deductible line that dialog is not opened.
void TSY_ItemJZDlg::btnCKDKClick()
{
    if (!qryOrderDetail->isActive() || qryOrderDetail->isEmpty())
        return;
    try {
        if (!THY_JiCiCardDiKouDlg::hasDeductibleLines(VouCode, MergevouCode)) {
            ShowWarningBox(QStringLiteral("已下单的项目列表中不存在可用会卡抵扣项目,请查证!"));
            return;
        }
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "deductible lines not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return;
    }
    std::unique_ptr<QDialog> dialog = createRegisteredDialog(QStringLiteral("THY_JiCiCardDiKouDlg"), this);
    if (!dialog)
        return;
    dialog->setProperty("VouCode", VouCode);
    dialog->setProperty("MergevouCode", MergevouCode);
    dialog->setProperty("CardCode", edtCardCode->text());
    if (common::execModal(*dialog) != QDialog::Accepted)
        return;
    // The properties must be read before dialog.reset() destroys the dialog. It is closed that
    // early so that it is gone before the messages of the steps below appear.
    const QString card = dialog->property("CardCode").toString().trimmed();
    const int counts = dialog->property("KouCiTotal").toInt();
    dialog.reset();
    if (!card.isEmpty()) {
        LookupDeductionCard(card);
        // Set after the lookup, because a card that is not found makes LookupDeductionCard clear
        // this box.
        edtJiCiNumber->setText(QString::number(counts));
    } else {
        clearDeductionCard();
    }
    try {
        LoadCheckoutBill();
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "reload failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    SumBillAmounts();
    RecalcCheckout();
    LoadCheckoutLines();
    // Runs the normal payment with all its tests, so it can still stop at a missing right or
    // amount. If it succeeds the dialog is already closed on return, so nothing should be added
    // after it.
    if (!card.isEmpty())
        btnOKClick();
}

void TSY_ItemJZDlg::LookupDeductionCard(const QString &code)
{
    try {
        qryJiCiCard->close();
        // The same text is compared with the card code and the chip code, so it is bound twice.
        qryJiCiCard->setQuery(common::PubDM->AdoConn,
                              QStringLiteral("SELECT a.CardCode, a.ChipCode, a.CardPwd, a.MemberName, a.MemberType, a.CardTypeCode, "
                                             "b.CardTypeName, b.DiscountRate, a.CardYuE, a.CardTime, a.XFTimeTotal FROM HY_Member a "
                                             "LEFT JOIN HY_CardType b ON b.CardTypeCode = a.CardTypeCode WHERE a.CardCode = ? OR a.ChipCode = ?"),
                              {code.trimmed(), code.trimmed()});
        qryJiCiCard->open();
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "deduction card not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return;
    }
    const common::Record card = qryJiCiCard->current();
    if (!card.isValid()) {
        clearDeductionCard();
        return;
    }
    edtJiCiCardCode->setText(card.text(QStringLiteral("CardCode")).trimmed());
    edtJiCiCardTime->setText(card.money(QStringLiteral("CardTime")).toPlain());
    const QString kind = card.text(QStringLiteral("MemberType")).trimmed();
    // Type "3" is a time-period card, for which a remaining count means nothing, so the count
    // widgets are hidden. Type "2" counts uses and shows them; other types leave the layout as it
    // is.
    if (kind == u"3") {
        lblJiCiCardTime->setText(QStringLiteral("时段卡抵扣"));
        for (QWidget *w : std::initializer_list<QWidget *>{edtJiCiCardTime, lblJiCiNumber, edtJiCiNumber})
            w->setVisible(false);
    } else if (kind == u"2") {
        lblJiCiCardTime->setText(QStringLiteral("余次"));
        for (QWidget *w : std::initializer_list<QWidget *>{edtJiCiCardTime, lblJiCiNumber, edtJiCiNumber})
            w->setVisible(true);
    }
    // The deduction card's type also brings its discounts. They replace those of a member card,
    // since ApplyMemberDiscount clears the lines first.
    ApplyMemberDiscount(card.text(QStringLiteral("CardTypeCode")).trimmed());
}

// ---- save ----

void TSY_ItemJZDlg::prepareHeader()
{
    // The checkout carries this moment as its time and its date, not the moment of saving. A
    // dialog opened at 23:50 and paid at 00:10 is therefore booked on the earlier day. A failed
    // save takes a new stamp.
    m_preparedAt = common::clock::now();
}

// Tests the right, the card and the deduction, saves, and then handles drawer, receipt and
// display. Everything after SaveCheckout happens to a checkout already stored, so a failure there
// must not look like a failed payment.
void TSY_ItemJZDlg::btnOKClick()
{
    if (!HasRight(QStringLiteral("isCheckOut"))) {
        ShowInfoBox(QStringLiteral("没有此功能的操作权限"));
        return;
    }
    if (qryMember->isActive() && qryMember->current().isValid()) {
        const common::Record card = qryMember->current();
        const QString typed = edtCardCode->text().trimmed();
        // The box can be edited after a lookup without a new one being made. The payment must not
        // go to the card held in qryMember while another code stands on screen; its card code and
        // its chip code are both accepted.
        if (typed != card.text(QStringLiteral("ChipCode")).trimmed() && typed != card.text(QStringLiteral("CardCode")).trimmed()) {
            ShowWarningBox(QStringLiteral("会员卡号[") + card.text(QStringLiteral("CardCode")).trimmed() + QStringLiteral("]已更改,请查证!"));
            return;
        }
    }
    // isVisibleTo asks whether the panel would show with the dialog, so it tells a panel hidden by
    // the settings from one that is merely not on screen yet. Lines with a deduction need the card
    // it came from.
    if (pnlCKDK->isVisibleTo(this) && m_amounts.figures().deduction > Money() && edtJiCiCardCode->text().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("此单存在会卡抵扣金额,请单击会卡抵扣"));
        btnCKDK->setFocus();
        return;
    }
    for (const co::Payment &p : m_amounts.payments()) {
        // A stored-value amount can be typed without a card, so this is caught before the save.
        if (p.code == kStoredValue && !p.amount.isZero() && m_card.isEmpty()) {
            ShowInfoBox(QStringLiteral("如需使用充值卡支付,请输入会员卡号按回车"));
            edtCardCode->setFocus();
            return;
        }
    }
    if (!SaveCheckout())
        return;
    // With "n" a workstation without a cash drawer stays silent. The result is not used: the
    // receipt is printed whether or not the drawer opened.
    OpenCashDrawer(QStringLiteral("n"));
    // Needs the data sets that SaveCheckout has just reopened with the stored checkout.
    checkoutdevices::printReceipt(*this, QStringLiteral("900100"));
    if (m_customerDisplay) {
        try {
            devices::PosLedShow(common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("CustomerDisplayModel")).trimmed(),
                                QStringLiteral("4"), lblZL->text());
        } catch (...) {
        }
    }
    accept();
}

// A card's password, asked on the keyboard and checked before the save begins: true when
// the card has none or the typed one is right; otherwise the refusal has been shown.
bool TSY_ItemJZDlg::askCardPassword(const common::DataSet &card, const QString &typedName)
{
    const common::Record row = card.current();
    const QString stored = row.text(QStringLiteral("CardPwd"));
    // A card without a stored password is not asked for one.
    if (stored.isEmpty())
        return true;
    const QString cardCode = row.text(QStringLiteral("CardCode")).trimmed();
    // No value means the keyboard was cancelled, which gets a different message from a wrong
    // password. Either way the caller stops before the transaction.
    const std::optional<QString> typed = TFrmPub_Keyboard::askText(this, QStringLiteral("请输入密码"));
    if (!typed) {
        ShowWarningBox(QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]密码未输入!"));
        return false;
    }
    if (!common::checkCardPassword(common::PubDM->AdoConn, cardCode, stored, *typed)) {
        ShowWarningBox(QStringLiteral("会员卡号[") + typedName + QStringLiteral("]密码输入错误!"));
        return false;
    }
    return true;
}

// What the save needs of the cashier, asked before its transaction begins: the passwords of
// the paying card and of the deduction card, and the wristbands of a group that go on.
bool TSY_ItemJZDlg::collectBeforeSave(db::checkout::Request &r)
{
    const bool cardPays = std::any_of(m_amounts.payments().cbegin(), m_amounts.payments().cend(),
                                      [](const co::Payment &p) { return p.code == kStoredValue && !p.amount.isZero(); });
    // The code in the box is compared again at this point, directly before the card is charged,
    // and the password is asked only when the stored-value row has an amount.
    if (cardPays) {
        const common::Record card = qryMember->current();
        const QString typed = edtCardCode->text().trimmed();
        const QString cardCode = card.text(QStringLiteral("CardCode")).trimmed();
        if (typed != card.text(QStringLiteral("ChipCode")).trimmed() && typed != cardCode) {
            ShowWarningBox(QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]已更改,请查证!"));
            return false;
        }
        if (!askCardPassword(*qryMember, edtCardCode->text()))
            return false;
        // The points base travels with the card, so it is part of the request only when the card's
        // balance pays.
        r.storedValue = db::checkout::StoredValueCard{cardCode, edtCardCode->text(), m_amounts.figures().pointsBase};
    }
    const Money deduction = m_amounts.figures().deduction;
    if (deduction > Money() && qryJiCiCard->isActive() && qryJiCiCard->current().isValid()) {
        const common::Record card = qryJiCiCard->current();
        const QString cardCode = card.text(QStringLiteral("CardCode")).trimmed();
        const QString typed = edtJiCiCardCode->text().trimmed();
        if (typed != card.text(QStringLiteral("ChipCode")).trimmed() && typed != cardCode) {
            ShowWarningBox(QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]已更改,请查证!"));
            return false;
        }
        if (!askCardPassword(*qryJiCiCard, cardCode))
            return false;
        bool whole = false;
        // The box may be empty, and then toInt fails and the count is 0: "3" gives 3, an empty
        // text 0.
        const int count = edtJiCiNumber->text().trimmed().toInt(&whole);
        r.deduction = db::checkout::Deduction{cardCode, whole ? count : 0, deduction};
    }
    // Asked only if the group holds more than one bill. Cancelling does not stop the save; it
    // leaves continuedBills empty.
    if (!MergevouCode.trimmed().isEmpty() && r.bills.size() > 1) {
        std::unique_ptr<QDialog> dialog = createRegisteredDialog(QStringLiteral("TSY_XuPaiDlg"), this);
        if (dialog) {
            dialog->setProperty("MergevouCode", MergevouCode);
            if (common::execModal(*dialog) == QDialog::Accepted)
                r.continuedBills = dialog->property("Chosen").toStringList();
        }
    }
    return true;
}

// Checks the totals, fills the request and stores the checkout. True means it is stored and the
// data sets show it; false means a test, a question or the database stopped it.
bool TSY_ItemJZDlg::SaveCheckout()
{
    // The password and wristband dialogs run their own event loops, during which another save
    // could be started. After a success the flag stays set until the next FormShow, so the same
    // checkout cannot be stored twice.
    if (m_saving)
        return false;
    m_saving = true;
    const auto fail = [this] {
        m_saving = false;
        return false;
    };
    // An empty rate counts as 1, which is no discount, and a text that cannot be parsed is refused
    // together with values outside 0 to 1.
    const std::optional<Money> rate = Money::parse(edtTotalMoneyAgioRate->text().trimmed().isEmpty() ? QStringLiteral("1")
                                                                                                      : edtTotalMoneyAgioRate->text());
    if (!rate || *rate < Money() || *rate > Money::fromWhole(1)) {
        ShowInfoBox(QStringLiteral("总额折扣率不能小于0或大于1!"));
        return fail();
    }
    const co::Inputs entered = inputs();
    const Money serviceRate = co::enteredValue(entered.serverRate, Money());
    const Money serviceMoney = co::enteredValue(entered.serverMoney, Money());
    const Money agioMoney = co::enteredValue(entered.agioMoney, Money());
    // Entries may have been typed without pressing Enter, so they are worked into the totals now.
    // With rate 1 and the others at zero there is nothing to work in and the recalculation is
    // skipped.
    if ((!serviceRate.isZero() || !serviceMoney.isZero() || *rate != Money::fromWhole(1) || !agioMoney.isZero()) && !RecalcCheckout())
        return fail();
    const co::Totals &t = m_amounts.totals();
    if (t.subtotal < Money()) {
        ShowInfoBox(QStringLiteral("优惠后总金额不能小于0!"));
        return fail();
    }
    // Both sides are rounded to two decimals before comparing, so finer fractions do not appear as
    // a difference. Due 80 and paid 100 give a change of 20.
    const Money due = t.amountDue.rounded(2);
    const Money paid = m_amounts.paid().rounded(2);
    const Money change = (paid - due).rounded(2);
    // The limits are in Money's own units. A shortfall above the larger one just returns the
    // cashier to the payment grid without a message; one between the two gives the error box; a
    // smaller one passes.
    if (due > paid + Money::fromUnits(500)) {
        DataGridDBTableView3->setFocus();
        return fail();
    }
    if (due > paid + Money::fromUnits(90) || paid < (due + change).rounded(2)) {
        ShowErrorBox(QStringLiteral("账务有误,[实收金额]不等于[应收金额]+[找零]"));
        DataGridDBTableView3->setFocus();
        return fail();
    }
    if (!InitBusinessDay())
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);

    db::checkout::Request r;
    r.vouCode = VouCode.trimmed();
    r.mergevouCode = MergevouCode.trimmed();
    // These are the bills as last loaded on screen, and the amounts belong to exactly this set.
    for (int i = 0; i < qryOpenOrder->rowCount(); ++i)
        r.bills << qryOpenOrder->row(i).text(QStringLiteral("vouCode")).trimmed();
    r.userId = common::PubDM->LoginUserId();
    r.machine = MachineName;
    r.shift = ShiftCodeToWrite();
    r.vouDate = m_preparedAt.date();
    r.preparedAt = m_preparedAt;
    co::fillRequest(r, m_amounts, entered);
    // All questions to the cashier are asked here, so that the transaction does not stay open
    // while someone types.
    if (!collectBeforeSave(r))
        return fail();

    QString number;
    bool changed = false;
    try {
        // The returned number is the sign of success: it stays empty after a refusal or an error,
        // and the code below tests just that.
        number = db::checkout::save(common::PubDM->AdoConn, r);
    } catch (const db::checkout::Refusal &refusal) {
        if (refusal.box() == db::checkout::Refusal::Box::Warning)
            ShowWarningBox(refusal.userMessage());
        else
            ShowInfoBox(refusal.userMessage());
        // The refusal is recognised by its text, so it has to be compared with changedMessage()
        // and not with a copy of the wording.
        changed = refusal.userMessage() == db::checkout::changedMessage();
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "checkout not saved:" << e.technical();
        ShowErrorBox(QStringLiteral("结账失败!"));
    }
    if (number.isEmpty()) {
        // The next attempt gets a fresh time stamp, and the data sets are opened without a
        // checkout number.
        prepareHeader();
        openSavedDatasets(QString());
        // The bills changed since the sum: the cashier sees the new figures before paying.
        if (changed)
            reloadBills();
        return fail();
    }
    // Both are set before the data sets are opened: m_settled makes LoadCheckoutLines select the
    // settled lines, and m_saved keeps FormClose from undoing a stored checkout.
    m_saved = true;
    m_settled = number;
    openSavedDatasets(number);
    return true;
}

// Opens the checkout, its payments and the card consumption by number, for the receipt. Errors go
// to the log without a message, because after a save the payment is already stored and must not
// look as if it had failed.
void TSY_ItemJZDlg::openSavedDatasets(const QString &number)
{
    try {
        const db::Database &db = common::PubDM->AdoConn;
        qryCheckOrder->close();
        qryCheckOrder->setQuery(db, QStringLiteral("SELECT * FROM SY_CheckOrder WHERE vouCode = ?"), {number});
        qryCheckOrder->open();
        qryCheckDetail->close();
        qryCheckDetail->setQuery(db,
                                 QStringLiteral("SELECT d.*, t.CheckoutTypeName FROM SY_CheckDetail d LEFT JOIN Sys_CheckoutType t "
                                                "ON t.CheckoutTypeCode = d.CheckoutTypeCode WHERE d.vouCode = ? ORDER BY d.ID"),
                                 {number});
        qryCheckDetail->open();
        frontdesk::openCardConsumption(*qryHYXF, number);
        // With an empty number, as on show or after a failed save, lines and member stay as they
        // are. After a save the member is read again, so that the card data reflects the payment.
        if (!number.isEmpty()) {
            LoadCheckoutLines();
            if (qryMember->isActive())
                qryMember->refresh();
        }
    } catch (const db::DbError &e) {
        qCWarning(lcCheckout).noquote() << "saved checkout not read:" << e.technical();
    }
}

// Mode "y" is the cashier's own request and reports a drawer that is not enabled; any other mode
// treats that as normal and returns true. Once the drawer is enabled, a missing path, a missing
// program or a failed start is reported in both cases.
bool TSY_ItemJZDlg::OpenCashDrawer(const QString &mode)
{
    const common::Record local = common::PubDM->qrySys_LocalConfig->current();
    if (local.text(QStringLiteral("isCashBox")).trimmed() != u"y") {
        if (mode == u"y") {
            ShowInfoBox(QStringLiteral("请在[本机参数][外接设备]启用钱箱!"));
            return false;
        }
        return true;
    }
    const QString path = local.text(QStringLiteral("CashBoxPath")).trimmed();
    if (path.isEmpty()) {
        ShowInfoBox(QStringLiteral("请在[本机参数][外接设备]设置钱箱程序!"));
        return false;
    }
    // isFile also turns down a path that leads to a folder.
    if (!QFileInfo(path).isFile()) {
        ShowInfoBox(QStringLiteral("钱箱程序[") + path + QStringLiteral("]不存在,请重新设置!"));
        return false;
    }
    if (!checkoutdevices::startCashDrawer(path)) {
        ShowInfoBox(QStringLiteral("没有安装钱箱或打印机不支持此钱箱,请查证!"));
        return false;
    }
    return true;
}

void TSY_ItemJZDlg::btnTQXClick()
{
    OpenCashDrawer(QStringLiteral("y"));
}

void TSY_ItemJZDlg::btnZDSJClick()
{
    TPub_RptAddDlg dialog(this);
    dialog.OwnerForm = this;
    dialog.MenuName = QStringLiteral("结账单打印");
    common::execModal(dialog);
}

void TSY_ItemJZDlg::btnCancelClick()
{
    reject();
}

void TSY_ItemJZDlg::FormClose()
{
    // Makes the cleanup run once per show, even if closing passes here again.
    if (m_closed)
        return;
    m_closed = true;
    // Undoing requires both an unsaved checkout and locks held. A dialog that was refused the
    // locks must not touch bills someone else is working on.
    if (!m_saved && !m_locked.isEmpty()) {
        // What a checkout not saved leaves behind goes back: card discounts and deductions.
        try {
            db::desk::undoUnsavedCheckout(common::PubDM->AdoConn, VouCode, MergevouCode);
        } catch (const db::DbError &e) {
            qCWarning(lcCheckout).noquote() << "undo on close failed:" << e.technical();
            ShowErrorBox(QStringLiteral("保存数据失败!"));
        }
    }
    m_cardType.clear();
    // Unlocking comes last, so nobody can take the bills over before the undo is finished. It also
    // runs when the undo failed, so the bills do not stay locked.
    releaseLocks();
}

// QDialog's accept and reject both end here, which makes it the one place for the cleanup. It
// comes before the base call, so the bills are restored and unlocked when the caller's modal call
// returns.
void TSY_ItemJZDlg::done(int result)
{
    FormClose();
    TBaseDialog_frm::done(result);
}

} // namespace workstation
