/*
 * Takes deposits on an open bill and shows the deposits already taken, in two dialogs. In the
 * first, FormShow loads the bill named by VouCode, each accepted amount becomes a row of the
 * in-memory set mtmoreCheck, and OK passes those rows to saveDeposit in one call and may then
 * print a slip. No pending row reaches the database before OK. The second dialog is a viewer: a
 * list of deposits drives a list of payment lines, reloaded whenever the current deposit changes.
 * The caller's VouCode, or MergevouCode for a group in the viewer, must be set before the dialog
 * is shown, because FormShow queries with it.
 */
#include "UntSY_ShouYaJinDlg.h"

#include "TextSlip.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/FieldValue.h"
#include "common/PlainTextInput.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/Errors.h"
#include "database/TableColumns.h"
#include "database/desk/DeskChanges.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

// Technical error text goes to this category, while the user gets a short message box or, for the
// slip and the viewer's lines, nothing.
Q_LOGGING_CATEGORY(lcDeposit, "zur.billing.deposit")

namespace workstation {

namespace value = db::value;

namespace {

QLineEdit *readOnlyBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

// The pending payment lines, in list order.
QList<db::desk::DepositLine> pendingLines(const common::DataSet &pending)
{
    // Both the save and the printed slip build their lines here, so the two agree as long as
    // mtmoreCheck is not changed between them.
    QList<db::desk::DepositLine> lines;
    for (int i = 0; i < pending.rowCount(); ++i) {
        const common::Record row = pending.row(i);
        lines.append({row.text(QStringLiteral("CheckoutTypeCode")), row.text(QStringLiteral("CheckoutTypeName")),
                      row.money(QStringLiteral("CheckoutMoney"))});
    }
    return lines;
}

bool isEnter(const QKeyEvent *event)
{
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both have to
    // be tested.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// Builds the widgets and the empty pending list without touching the database; whatever depends on
// the bill waits for FormShow.
TSY_ShouYaJinDlg::TSY_ShouYaJinDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_ShouYaJinDlg"));
    setWindowTitle(QStringLiteral("收缴押金"));
    resize(520, 480);
    auto *form = new QFormLayout;
    edtvouCode = readOnlyBox(pnlMain, "edtvouCode");
    edtvouDate = readOnlyBox(pnlMain, "edtvouDate");
    edtShouPai = readOnlyBox(pnlMain, "edtShouPai");
    edtYaJin = readOnlyBox(pnlMain, "edtYaJin");
    btnYJMX = new QPushButton(QStringLiteral("..."), pnlMain);
    btnYJMX->setObjectName(QStringLiteral("btnYJMX"));
    auto *paid = new QHBoxLayout;
    paid->addWidget(edtYaJin, 1);
    paid->addWidget(btnYJMX);
    edtJZFS = readOnlyBox(pnlMain, "edtJZFS");
    btnJZFS = new QToolButton(pnlMain);
    btnJZFS->setObjectName(QStringLiteral("btnJZFS"));
    btnJZFS->setText(QStringLiteral("..."));
    edtJZFSM = readOnlyBox(pnlMain, "edtJZFSM");
    auto *method = new QHBoxLayout;
    method->addWidget(edtJZFS);
    method->addWidget(btnJZFS);
    method->addWidget(edtJZFSM, 1);
    edtCZJE = new QLineEdit(pnlMain);
    edtCZJE->setObjectName(QStringLiteral("edtCZJE"));
    edtCZJE->setContextMenuPolicy(Qt::NoContextMenu);
    // An amount as the money columns keep it: what the box shows is what is stored.
    edtCZJE->setValidator(new QRegularExpressionValidator(common::fieldvalue::amountPattern(4), edtCZJE));
    form->addRow(QStringLiteral("开单单号"), edtvouCode);
    form->addRow(QStringLiteral("开单日期"), edtvouDate);
    form->addRow(QStringLiteral("手牌号"), edtShouPai);
    form->addRow(QStringLiteral("已交押金"), paid);
    form->addRow(QStringLiteral("结账方式"), method);
    form->addRow(QStringLiteral("结账金额"), edtCZJE);

    // This set has no query behind it: its fields are declared by hand before open(), and its rows
    // last only as long as the dialog.
    mtmoreCheck = new common::DataSet(this);
    mtmoreCheck->setObjectName(QStringLiteral("mtmoreCheck"));
    mtmoreCheck->addField(QStringLiteral("CheckoutTypeCode"), common::FieldKind::Text);
    mtmoreCheck->addField(QStringLiteral("CheckoutTypeName"), common::FieldKind::Text);
    mtmoreCheck->addField(QStringLiteral("CheckoutMoney"), common::FieldKind::Money);
    mtmoreCheck->open();
    // The code is hidden from the grid but stays in each row, because pendingLines reads it for
    // the save.
    mtmoreCheck->field(QStringLiteral("CheckoutTypeCode")).setVisible(false);
    mtmoreCheck->setLabels({{"CheckoutTypeName", "结账方式"}, {"CheckoutMoney", "结账金额"}});
    cxgrdmoreCheck = new common::DataGrid(pnlMain);
    cxgrdmoreCheck->setObjectName(QStringLiteral("cxgrdmoreCheck"));
    (new common::FieldBinder(mtmoreCheck, this))->bind(cxgrdmoreCheck);
    // The footer counts the pending lines and adds up their amounts: lines of 100 and 50 give a
    // count of 2 and a sum of 150.
    cxgrdmoreCheck->addSummary(QStringLiteral("CheckoutTypeName"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdmoreCheck->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("###.##"));
    cxgrdmoreCheck->setColumnWidth(0, 60);

    btnAdd = new QPushButton(QStringLiteral("增加"), pnlMain);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    // The button stays hidden; a line is added by Enter in the amount box, which FormKeyDown turns
    // into a direct call of btnAddClick.
    btnAdd->hide();
    btnDel = new QPushButton(QStringLiteral("删除"), pnlMain);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    mmMemo = new QPlainTextEdit(pnlMain);
    mmMemo->setObjectName(QStringLiteral("mmMemo"));
    mmMemo->setMaximumHeight(60);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->addLayout(form);
    layout->addWidget(cxgrdmoreCheck, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDel);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("备注"), pnlMain));
    layout->addWidget(mmMemo);

    connect(btnJZFS, &QToolButton::clicked, this, &TSY_ShouYaJinDlg::edtJZFSButtonClick);
    connect(btnAdd, &QPushButton::clicked, this, &TSY_ShouYaJinDlg::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TSY_ShouYaJinDlg::btnDelClick);
    connect(btnYJMX, &QPushButton::clicked, this, &TSY_ShouYaJinDlg::btnYJMXClick);
    connect(btnOK, &QPushButton::clicked, this, &TSY_ShouYaJinDlg::btnOKClick);
}

// Fills the boxes from the bill, its earlier deposits and the payment methods. If the bill is not
// found, edtvouCode stays empty, btnAddClick then refuses to add lines, and OK has nothing to
// save. A database error keeps the dialog open with whatever was filled before it.
void TSY_ShouYaJinDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    const db::Database &db = common::PubDM->AdoConn;
    try {
        QSqlQuery bill = db.run(QStringLiteral("SELECT vouCode, vouDate, ShouPaiCode FROM SY_OpenOrder WHERE vouCode = ?"), {VouCode});
        if (bill.next()) {
            edtvouCode->setText(value::text(bill.value(0)));
            const auto date = value::date(bill.value(1));
            edtvouDate->setText(date ? date->toString(QStringLiteral("yyyy-MM-dd")) : QString());
            edtShouPai->setText(value::text(bill.value(2)));
        }
        // SUM over a bill without deposits yields NULL in SQL, not 0. A zero total is written as
        // exactly "0" because btnYJMXClick compares against that text to decide that there is
        // nothing to list.
        const db::Money paid = value::money(
            db.scalar(QStringLiteral("SELECT SUM(CheckoutMoney) FROM SY_OrderDeposita WHERE opvouCode = ?"), {VouCode}));
        edtYaJin->setText(paid.isZero() ? QStringLiteral("0") : paid.toDisplay());
        // Limits the memo to the width of the column it is saved in, read from the table itself,
        // so a change of the column needs no change here.
        common::limitMemo(mmMemo, db::columnWidth(db::tableColumns(db, QStringLiteral("SY_OrderDeposita")), QStringLiteral("Memo")));
        // The first method is filled in beforehand, so for the first line the user only has to
        // type an amount and press Enter.
        const auto methods = db::desk::depositMethods(db);
        if (!methods.isEmpty()) {
            edtJZFS->setText(methods.first().first);
            edtJZFSM->setText(methods.first().second);
        }
    } catch (const db::DbError &e) {
        qCWarning(lcDeposit).noquote() << "deposit dialog could not read the bill:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Placed after the try block so that the amount box gets the focus even when loading failed.
    edtCZJE->setFocus();
}

// Enter in the amount box adds a line, and Down in the method box opens the method list. Both
// return true to mark the key as handled; other keys go on to the base dialog.
bool TSY_ShouYaJinDlg::FormKeyDown(QKeyEvent *event)
{
    if (isEnter(event) && edtCZJE->hasFocus()) {
        btnAddClick();
        return true;
    }
    if (event->key() == Qt::Key_Down && edtJZFS->hasFocus()) {
        edtJZFSButtonClick();
        return true;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

void TSY_ShouYaJinDlg::edtJZFSButtonClick()
{
    if (VouCode.isEmpty())
        return;
    // A NULL isStop counts as 'n', so methods that were never marked stay in the list, while the
    // four codes named in the query are not offered for deposits. When nothing is chosen, the
    // boxes keep their present method.
    if (!SelectFromSQL(QStringLiteral("SELECT CheckoutTypeCode, CheckoutTypeName FROM Sys_CheckoutType WHERE COALESCE(isStop, 'n') = 'n' "
                                      "AND CheckoutTypeCode NOT IN ('CzCard', 'GuaZhang', 'JiCiCard', 'ShiDuanCard') "
                                      "ORDER BY OrderID, CheckoutTypeCode"),
                       {QStringLiteral("结账方式编码"), QStringLiteral("结账方式名称")}, {0, 1}))
        return;
    edtJZFS->setText(value::text(SelectResult.value(0)));
    edtJZFSM->setText(value::text(SelectResult.value(1)));
    edtCZJE->setFocus();
}

// Checks the bill, then the method, then the amount, and puts the focus on the box that failed.
// With a method filled in and 100 typed, a row of 100 is added, the method is cleared and the
// amount becomes "0"; another Enter in the amount box then asks for a method first.
void TSY_ShouYaJinDlg::btnAddClick()
{
    if (edtvouCode->text().trimmed().isEmpty() || VouCode.isEmpty())
        return;
    if (edtJZFS->text().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入结账方式!"));
        return edtJZFS->setFocus();
    }
    // Text that does not parse and an amount of zero get the same message, so the "0" left behind
    // after each line cannot become a line itself.
    const auto amount = db::Money::parse(edtCZJE->text().trimmed());
    if (!amount || amount->isZero()) {
        ShowInfoBox(QStringLiteral("请输入结帐金额后按回车键!"));
        return edtCZJE->setFocus();
    }
    if (*amount < db::Money()) {
        // A deposit is money the guest leaves: a negative line would pay him out.
        ShowInfoBox(QStringLiteral("押金金额必须大于0!"));
        return edtCZJE->setFocus();
    }
    // Each call appends its own row and nothing merges them: the same method entered twice gives
    // two lines.
    mtmoreCheck->append();
    mtmoreCheck->setValue(QStringLiteral("CheckoutTypeCode"), edtJZFS->text().trimmed());
    mtmoreCheck->setValue(QStringLiteral("CheckoutTypeName"), edtJZFSM->text());
    // The parsed Money value is stored itself, so the amount is not converted back from text when
    // the lines are read.
    mtmoreCheck->setValue(QStringLiteral("CheckoutMoney"), QVariant::fromValue(*amount));
    mtmoreCheck->post();
    // Clearing the method forces a fresh choice for the next line, so the previous method is not
    // reused unnoticed.
    edtJZFS->clear();
    edtJZFSM->clear();
    edtCZJE->setText(QStringLiteral("0"));
    edtJZFS->setFocus();
}

// Removes the current pending line only; deposits already saved are not touched.
void TSY_ShouYaJinDlg::btnDelClick()
{
    if (!mtmoreCheck->isEmpty() && mtmoreCheck->current().isValid())
        mtmoreCheck->remove();
}

void TSY_ShouYaJinDlg::btnYJMXClick()
{
    const QString paid = edtYaJin->text().trimmed();
    if (paid.isEmpty() || paid == u"0")
        return;
    // Lists the saved lines of every deposit on this bill, for viewing only, so the result of the
    // selection is ignored. The LEFT JOIN keeps a line whose payment method no longer exists, with
    // an empty name.
    SelectFromSQL(QStringLiteral("SELECT d.vouCode, t.CheckoutTypeName, d.CheckoutMoney FROM SY_OrderDepositaDetail d "
                                 "JOIN SY_OrderDeposita h ON h.vouCode = d.vouCode "
                                 "LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = d.CheckoutTypeCode "
                                 "WHERE h.opvouCode = ? ORDER BY d.vouCode, d.ID"),
                  {QStringLiteral("押金单"), QStringLiteral("结账方式"), QStringLiteral("结账金额")}, {0, 1, 2}, {VouCode});
}

// Saves the pending lines as one deposit. An amount still standing in the box without Enter is not
// part of it. The dialog closes only after a successful save; each failure returns with the lines
// still in the list.
void TSY_ShouYaJinDlg::btnOKClick()
{
    if (VouCode.isEmpty())
        return;
    if (mtmoreCheck->isEmpty()) {
        // With no lines yet, the message names the step that is missing: choosing a method, or
        // else typing an amount and pressing Enter.
        if (edtJZFS->text().trimmed().isEmpty()) {
            ShowInfoBox(QStringLiteral("请输入结账方式!"));
            return edtJZFS->setFocus();
        }
        ShowInfoBox(QStringLiteral("请输入充值金额后按回车键!"));
        return edtCZJE->setFocus();
    }
    InitBusinessDay();
    const QList<db::desk::DepositLine> lines = pendingLines(*mtmoreCheck);
    const db::Database &db = common::PubDM->AdoConn;
    try {
        // The returned deposit number is kept in SavedVouCode, which PrintDepositSlip uses to find
        // the stored deposit.
        SavedVouCode = db::desk::saveDeposit(db, VouCode, lines, mmMemo->toPlainText(),
                                         {common::PubDM->LoginUserId(), MachineName, ShiftCodeToWrite()});
    } catch (const db::desk::DeskRefusal &r) {
        // A refusal carries its own text for the user, unlike the database errors below, whose
        // details go to the log.
        ShowInfoBox(r.message);
        return;
    } catch (const db::CommitInDoubt &e) {
        // Whether it was saved is not known: the desk was told to check first, not that it failed.
        qCWarning(lcDeposit).noquote() << "deposit in doubt:" << e.technical();
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcDeposit).noquote() << "deposit failed:" << e.technical();
        ShowInfoBox(QStringLiteral("收缴押金失败!"));
        return;
    }
    // The deposit is already stored here, so printing has its own try block: a failure is logged
    // and the dialog still closes as accepted. Were it reported as a failed save, the user might
    // take the deposit twice.
    try {
        const QString wanted = value::text(db.scalar(QStringLiteral("SELECT isDYYJD FROM Sys_LocalConfig WHERE MC_NM = ?"),
                                                     {common::GetMachineName()}));
        // A slip needs both the "y" in this machine's configuration row and a default printer.
        if (wanted.trimmed() == u"y" && !GetDefaultPrinter().isEmpty())
            PrintDepositSlip();
    } catch (const std::exception &e) {
        qCWarning(lcDeposit) << "deposit slip not printed:" << e.what();
    }
    accept();
}

// Must run after SavedVouCode is set and while mtmoreCheck still holds the lines. Total, user and
// time are read back from the stored deposit, whereas the payment lines come from the pending
// list.
void TSY_ShouYaJinDlg::PrintDepositSlip()
{
    const db::Database &db = common::PubDM->AdoConn;
    QSqlQuery head = db.run(QStringLiteral("SELECT CheckoutMoney, CreateUser, CreateDateTime FROM SY_OrderDeposita WHERE vouCode = ?"),
                            {SavedVouCode});
    // Without the stored row there is nothing to print, and the method ends without a message.
    if (!head.next())
        return;
    const QList<db::desk::DepositLine> lines = pendingLines(*mtmoreCheck);
    TextSlip slip;
    slip.clubName = value::text(db.scalar(QStringLiteral("SELECT cm_name FROM sys_Parameter")));
    slip.lines = db::desk::depositSlipLines(SavedVouCode, edtShouPai->text(), value::money(head.value(0)), lines,
                                        value::text(head.value(1)), value::dateTime(head.value(2)).value_or(QDateTime()));
    printSlip(slip, GetDefaultPrinter());
}

// ---- deposit viewer ----

TSY_YaJinDetailDlg::TSY_YaJinDetailDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_YaJinDetailDlg"));
    setWindowTitle(QStringLiteral("已收押金"));
    resize(860, 480);
    qryHead = new common::DataSet(this);
    qryHead->setObjectName(QStringLiteral("qryHead"));
    qryHead->setReadOnly(true);
    qryDetail = new common::DataSet(this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    qryDetail->setReadOnly(true);
    cxgrdHead = new common::DataGrid(pnlMain);
    cxgrdHead->setObjectName(QStringLiteral("cxgrdHead"));
    cxgrdHead->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgrdDetail = new common::DataGrid(pnlMain);
    cxgrdDetail->setObjectName(QStringLiteral("cxgrdDetail"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdHead, 2);
    layout->addWidget(cxgrdDetail, 1);
    // The viewer changes nothing, so it has nothing to confirm.
    btnOK->hide();
    // Moving through the deposits reloads the lower grid through this connection.
    connect(qryHead, &common::DataSet::currentRowChanged, this, &TSY_YaJinDetailDlg::qryHeadAfterScroll);
}

void TSY_YaJinDetailDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // A merge code that is not blank switches from one bill to the whole group and takes
    // precedence over VouCode.
    const bool group = !MergevouCode.trimmed().isEmpty();
    // The group form leaves out cancelled bills, with NULL counting as not cancelled: if bills A
    // and B share a merge code and B is cancelled, only A's deposits appear. The single-bill form
    // has no such filter. Either way there is exactly one placeholder, filled by the matching
    // code.
    const QString sql =
        QStringLiteral("SELECT d.*, o.ShouPaiCode FROM SY_OrderDeposita d LEFT JOIN SY_OpenOrder o ON o.vouCode = d.opvouCode WHERE ") +
        (group ? QStringLiteral("d.opvouCode IN (SELECT vouCode FROM SY_OpenOrder WHERE MergevouCode = ? AND COALESCE(isCancel, 'n') = 'n')")
               : QStringLiteral("d.opvouCode = ?")) +
        QStringLiteral(" ORDER BY d.CreateDateTime, d.vouCode");
    try {
        // The same data set serves every showing of the dialog, so an earlier result is closed
        // before the query is set again.
        if (qryHead->isActive())
            qryHead->close();
        qryHead->setQuery(common::PubDM->AdoConn, sql, {group ? MergevouCode.trimmed() : VouCode});
        qryHead->setKeyFields({QStringLiteral("vouCode")});
        qryHead->addField(QStringLiteral("CheckoutMoney"), common::FieldKind::Money);
        qryHead->open();
        const QStringList shown{QStringLiteral("vouCode"), QStringLiteral("opvouCode"), QStringLiteral("ShouPaiCode"),
                                QStringLiteral("vouDate"), QStringLiteral("CheckoutMoney"), QStringLiteral("CreateUser"),
                                QStringLiteral("CreateDateTime"), QStringLiteral("Memo")};
        // The query selects d.*, so all fields are hidden first and the listed ones shown again; a
        // column added to the table later stays out of the grid.
        for (int i = 0; i < qryHead->fieldCount(); ++i)
            qryHead->field(i).setVisible(false);
        for (const QString &f : shown)
            qryHead->field(f).setVisible(true);
        qryHead->setLabels({{"vouCode", "押金单号"}, {"opvouCode", "开单单号"}, {"ShouPaiCode", "手牌号"}, {"vouDate", "日期"},
                            {"CheckoutMoney", "押金金额"}, {"CreateUser", "操作用户"}, {"CreateDateTime", "操作时间"}, {"Memo", "备注"}});
        // Binding and footers are set up once; repeating them on a second showing would add
        // another binder and duplicate footers.
        if (!cxgrdHead->dataSet()) {
            (new common::FieldBinder(qryHead, this))->bind(cxgrdHead);
            cxgrdHead->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
            cxgrdHead->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("###.##"));
        }
    } catch (const db::DbError &e) {
        qCWarning(lcDeposit).noquote() << "deposit list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Called directly as well, so that the lower grid is brought up to date even if opening the
    // list failed or gave no rows to move to.
    qryHeadAfterScroll();
}

// Reloads the payment lines for the current deposit. When there is none, the code is empty and the
// query is still run, so the lines of an earlier deposit do not stay on display.
void TSY_YaJinDetailDlg::qryHeadAfterScroll()
{
    const QString deposit = qryHead->isActive() && !qryHead->isEmpty() ? qryHead->current().text(QStringLiteral("vouCode")) : QString();
    try {
        if (qryDetail->isActive())
            qryDetail->close();
        qryDetail->setQuery(common::PubDM->AdoConn,
                            QStringLiteral("SELECT d.CheckoutTypeCode, t.CheckoutTypeName, d.CheckoutMoney FROM SY_OrderDepositaDetail d "
                                           "LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = d.CheckoutTypeCode "
                                           "WHERE d.vouCode = ? ORDER BY d.ID"),
                            {deposit});
        qryDetail->addField(QStringLiteral("CheckoutMoney"), common::FieldKind::Money);
        qryDetail->open();
        qryDetail->field(QStringLiteral("CheckoutTypeCode")).setVisible(false);
        qryDetail->setLabels({{"CheckoutTypeName", "结账方式"}, {"CheckoutMoney", "押金金额"}});
        // This runs on every row change, so the grid is bound only the first time.
        if (!cxgrdDetail->dataSet()) {
            (new common::FieldBinder(qryDetail, this))->bind(cxgrdDetail);
            cxgrdDetail->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("###.##"));
        }
    } catch (const db::DbError &e) {
        // Logged without a message box, which could otherwise pop up again at each step through
        // the list.
        qCWarning(lcDeposit).noquote() << "deposit lines failed:" << e.technical();
    }
}

} // namespace workstation
