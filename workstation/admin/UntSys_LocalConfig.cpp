/*
 * Lets the user edit one settings row through two tabs of fields. The constructor creates the
 * widgets and binds most of them to the row that config() returns; the ticks of the three device
 * groups are carried by hand, read in FormShow and written in btnOKClick. Showing the dialog puts
 * the row into edit, the pick buttons write a chosen code or path into it, and saving runs
 * checkCodes before the post. The row belongs to the data module and outlives the dialog, so a run
 * has to end in a post or, through reject, in a cancel.
 */
#include "UntSys_LocalConfig.h"

#include "database/Transaction.h"

#include "UntSys_SettingsForms.h"

#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/FileDialog.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Database errors caught in this dialog are logged here with their technical text, while the user
// gets a short message.
Q_LOGGING_CATEGORY(lcLocalConfig, "zur.admin.localconfig")

namespace workstation {

namespace {

// A drop-down entry: the text is what the user sees, the code travels along as the item's data.
// Both point at string literals, so nothing is copied or freed.
struct Choice {
    const char *text;
    const char *code;
};

// Entries keep the order given, and an entry's index need not equal its code: in cbxisCheckOutLC
// index 0 carries "1", in cbxMainForm index 0 carries "0". Work with the item data, not the index.
// The texts hold Chinese and need UTF-8; the codes are plain digits, for which Latin-1 is enough.
QComboBox *choiceBox(QWidget *parent, const char *name, std::initializer_list<Choice> choices)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const Choice &c : choices)
        box->addItem(QString::fromUtf8(c.text), QString::fromLatin1(c.code));
    return box;
}

QCheckBox *tick(QWidget *parent, const char *name, const char *caption)
{
    auto *box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Qt ticks a group box when it is made checkable, so the device groups stand ticked until FormShow
// sets them from the row.
QGroupBox *group(QWidget *parent, const char *name, const char *title, bool checkable = false)
{
    auto *g = new QGroupBox(QString::fromUtf8(title), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setCheckable(checkable);
    return g;
}

// The form in which the device group ticks are stored. FormShow is the reverse: "y" is ticked,
// everything else is not.
QString flag(bool on)
{
    return on ? QStringLiteral("y") : QStringLiteral("n");
}

} // namespace

// The order inside matters: a pick button exists only after its withPickButton call, so the
// connects stand below all of them, and the binding comes last, when every field it names has been
// created.
TSys_LocalConfigfrm::TSys_LocalConfigfrm(QWidget *owner) : TBaseDialog_frm(owner)
{
    setWindowTitle(QStringLiteral("本机参数"));
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("关闭(ESC)"));
    connect(btnOK, &QPushButton::clicked, this, &TSys_LocalConfigfrm::btnOKClick);

    pgcMain = new QTabWidget(pnlMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcMain);

    // ---- 操作选项 ----
    auto *options = new QWidget;
    options->setObjectName(QStringLiteral("tsOptions"));
    // The page is created without a parent; addTab gives it to the tab widget, which owns it from
    // then on.
    pgcMain->addTab(options, QStringLiteral("操作选项"));

    QGroupBox *members = group(options, "grpMembers", "会员中心");
    auto *m = new QFormLayout(members);
    edtItemCode = lineEdit(members, "edtItemCode");
    // withPickButton is handed the member btnItemCode itself to fill in. Nothing else here assigns
    // it, and the connect further down relies on it; the other pick buttons work the same way.
    m->addRow(QStringLiteral("储值卡刷卡入场扣除项目费用 ->"), withPickButton(members, edtItemCode, btnItemCode, "btnItemCode"));
    chbxisRCDYXP = tick(members, "chbxisRCDYXP", "储值卡入场成功后是否打印小票");
    chbxisJCKRCDYXP = tick(members, "chbxisJCKRCDYXP", "计次卡入场成功后是否打印小票");
    chbxisSDKRCDYXP = tick(members, "chbxisSDKRCDYXP", "时段卡入场成功后是否打印小票");
    chbxisKSKRCDYXP = tick(members, "chbxisKSKRCDYXP", "课时卡入场成功后是否打印小票");
    chbxisRCSRSP = tick(members, "chbxisRCSRSP", "刷卡入场时是否必须输入手牌");
    chbxisCZDYXP = tick(members, "chbxisCZDYXP", "会员[充值/转账]成功后是否打印小票");
    for (QCheckBox *b : {chbxisRCDYXP, chbxisJCKRCDYXP, chbxisSDKRCDYXP, chbxisKSKRCDYXP, chbxisRCSRSP, chbxisCZDYXP})
        m->addRow(b);
    cbxisCheckOutLC = choiceBox(members, "cbxisCheckOutLC", {{"结账自动离场", "1"}, {"必须刷卡离场", "2"}});
    m->addRow(QStringLiteral("会员离场"), cbxisCheckOutLC);
    cbxisChuWuGuiSetKX = choiceBox(members, "cbxisChuWuGuiSetKX", {{"结账自动置空闲", "1"}, {"刷卡离场置空闲", "2"}});
    m->addRow(QStringLiteral("储物柜置空闲"), cbxisChuWuGuiSetKX);

    QGroupBox *items = group(options, "grpItems", "项目管理");
    auto *it = new QFormLayout(items);
    edtstoreCode = lineEdit(items, "edtstoreCode");
    it->addRow(QStringLiteral("本机对应仓库"), withPickButton(items, edtstoreCode, btnstoreCode, "btnstoreCode"));
    edtStoreSpaceCode = lineEdit(items, "edtStoreSpaceCode");
    it->addRow(QStringLiteral("本机对应仓位"), withPickButton(items, edtStoreSpaceCode, btnStoreSpaceCode, "btnStoreSpaceCode"));

    QGroupBox *club = group(options, "grpClub", "健身中心");
    auto *c = new QFormLayout(club);
    edtSPKDRefreshRate = lineEdit(club, "edtSPKDRefreshRate");
    edtCDKDRefreshRate = lineEdit(club, "edtCDKDRefreshRate");
    edtCWGRefreshRate = lineEdit(club, "edtCWGRefreshRate");
    c->addRow(QStringLiteral("手牌开单->刷新频率(分钟)"), edtSPKDRefreshRate);
    c->addRow(QStringLiteral("场地开单->刷新频率(分钟)"), edtCDKDRefreshRate);
    c->addRow(QStringLiteral("储柜租用->刷新频率(分钟)"), edtCWGRefreshRate);
    chbxisDYYJD = tick(club, "chbxisDYYJD", "收取押金后是否打印押金单");
    chbxisDefaultCheckMoney = tick(club, "chbxisDefaultCheckMoney", "结账缺省填入实收金额");
    chbxisOpenEarlyWarning = tick(club, "chbxisOpenEarlyWarning", "用户登录后是否弹出预警信息");
    chbxisSPStatusShow = tick(club, "chbxisSPStatusShow", "鼠标移到图形上是否显示会员信息");
    for (QCheckBox *b : {chbxisDYYJD, chbxisDefaultCheckMoney, chbxisOpenEarlyWarning, chbxisSPStatusShow})
        c->addRow(b);
    cbxMainForm = choiceBox(club, "cbxMainForm", {{"系统图", "0"}, {"手牌开单", "1"}, {"场地开单", "2"}});
    c->addRow(QStringLiteral("系统主界面"), cbxMainForm);
    cbxShouPaiForm = choiceBox(club, "cbxShouPaiForm", {{"图形模式", "0"}, {"列表模式", "1"}});
    c->addRow(QStringLiteral("手牌开单"), cbxShouPaiForm);

    QGroupBox *other = group(options, "grpOther", "其它");
    auto *o = new QFormLayout(other);
    cbxRptPrintFormat = choiceBox(other, "cbxRptPrintFormat",
                                  {{"POS 58mm", "1"}, {"POS 75mm", "2"}, {"POS 82mm", "3"}, {"POS 114mm", "4"}});
    o->addRow(QStringLiteral("小票打印格式"), cbxRptPrintFormat);

    auto *optionColumns = new QHBoxLayout(options);
    auto *left = new QVBoxLayout;
    left->addWidget(members);
    left->addWidget(items);
    // The stretch takes the spare height, so the groups keep to the top when the two columns
    // differ in length.
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(club);
    right->addWidget(other);
    right->addStretch();
    optionColumns->addLayout(left);
    optionColumns->addLayout(right);

    // ---- 外接设备 ----
    auto *devices = new QWidget;
    devices->setObjectName(QStringLiteral("tsDevices"));
    pgcMain->addTab(devices, QStringLiteral("外接设备"));
    // Unticking a checkable group disables the widgets inside but leaves their contents alone, so
    // the model and port chosen earlier are still there when the device is ticked again.
    grpCustomerDisplay = group(devices, "grpCustomerDisplay", "启用顾显", true);
    auto *d = new QFormLayout(grpCustomerDisplay);
    cbxCustomerDisplayModel = choiceBox(grpCustomerDisplay, "cbxCustomerDisplayModel",
                                        {{"川田科技DIY-POS PD-LED8", "1"}, {"中科英泰CD109/110", "2"}});
    cbxCustomerDisplayCom = new QComboBox(grpCustomerDisplay);
    cbxCustomerDisplayCom->setObjectName(QStringLiteral("cbxCustomerDisplayCom"));
    // The ports are filled in before the box is bound below, so that the binder meets it with its
    // entries in place.
    addSerialPortItems(cbxCustomerDisplayCom);
    d->addRow(QStringLiteral("设备型号"), cbxCustomerDisplayModel);
    d->addRow(QStringLiteral("端口号"), cbxCustomerDisplayCom);

    grpCashBox = group(devices, "grpCashBox", "启用钱箱", true);
    auto *cb = new QFormLayout(grpCashBox);
    edtCashBoxPath = lineEdit(grpCashBox, "edtCashBoxPath");
    cb->addRow(QStringLiteral("钱箱程序"), withPickButton(grpCashBox, edtCashBoxPath, btnCashBoxPath, "btnCashBoxPath"));

    grpCardInterFace = group(devices, "grpCardInterFace", "启用身份证扫描仪", true);
    auto *ci = new QFormLayout(grpCardInterFace);
    cbxCardInterface = choiceBox(grpCardInterFace, "cbxCardInterface",
                                 {{"华视", "1"}, {"神思", "2"}, {"国腾", "3"}, {"普天", "4"}, {"新中新", "5"}, {"神盾", "6"}, {"精伦", "7"}});
    ci->addRow(QStringLiteral("设备型号"), cbxCardInterface);

    auto *deviceRows = new QVBoxLayout(devices);
    deviceRows->addWidget(grpCustomerDisplay);
    deviceRows->addWidget(grpCashBox);
    deviceRows->addWidget(grpCardInterFace);
    deviceRows->addStretch();

    connect(btnItemCode, &QToolButton::clicked, this, &TSys_LocalConfigfrm::btnItemCodeClick);
    connect(btnstoreCode, &QToolButton::clicked, this, &TSys_LocalConfigfrm::btnstoreCodeClick);
    connect(btnStoreSpaceCode, &QToolButton::clicked, this, &TSys_LocalConfigfrm::btnStoreSpaceCodeClick);
    connect(btnCashBoxPath, &QToolButton::clicked, this, &TSys_LocalConfigfrm::btnCashBoxPathClick);
    // clicked: the user's ticks only, not the ticks set on showing.
    connect(grpCustomerDisplay, &QGroupBox::clicked, this, &TSys_LocalConfigfrm::grpCustomerDisplayClick);
    connect(grpCashBox, &QGroupBox::clicked, this, &TSys_LocalConfigfrm::grpCashBoxClick);
    connect(grpCardInterFace, &QGroupBox::clicked, this, &TSys_LocalConfigfrm::grpCardInterFaceClick);

    // The tables below pair each widget with its column in the row; a new plain setting needs its
    // widget and one entry here. The columns isCustomerDisplay, isCashBox and isCardInterFace are
    // not bound and are handled in FormShow and btnOKClick instead.
    common::DataSet *row = config();
    auto *binder = new common::FieldBinder(row, this);
    const std::pair<QLineEdit *, const char *> edits[] = {
        {edtItemCode, "ItemCode"}, {edtstoreCode, "storeCode"}, {edtStoreSpaceCode, "StoreSpaceCode"},
        {edtSPKDRefreshRate, "SPKDRefreshRate"}, {edtCDKDRefreshRate, "CDKDRefreshRate"},
        {edtCWGRefreshRate, "CWGRefreshRate"}, {edtCashBoxPath, "CashBoxPath"},
    };
    for (const auto &[edit, field] : edits)
        binder->bind(edit, QString::fromLatin1(field));
    const std::pair<QCheckBox *, const char *> ticks[] = {
        {chbxisRCDYXP, "isRCDYXP"}, {chbxisJCKRCDYXP, "isJCKRCDYXP"}, {chbxisSDKRCDYXP, "isSDKRCDYXP"},
        {chbxisKSKRCDYXP, "isKSKRCDYXP"}, {chbxisRCSRSP, "isRCSRSP"}, {chbxisCZDYXP, "isCZDYXP"},
        {chbxisDYYJD, "isDYYJD"}, {chbxisDefaultCheckMoney, "isDefaultCheckMoney"},
        {chbxisOpenEarlyWarning, "isOpenEarlyWarning"}, {chbxisSPStatusShow, "isSPStatusShow"},
    };
    for (const auto &[box, field] : ticks)
        binder->bind(box, QString::fromLatin1(field));
    const std::pair<QComboBox *, const char *> lists[] = {
        {cbxisCheckOutLC, "isCheckOutLC"}, {cbxisChuWuGuiSetKX, "isChuWuGuiSetKX"}, {cbxMainForm, "MainForm"},
        {cbxShouPaiForm, "ShouPaiForm"}, {cbxRptPrintFormat, "RptPrintFormat"},
        {cbxCustomerDisplayModel, "CustomerDisplayModel"}, {cbxCustomerDisplayCom, "CustomerDisplayCom"},
        {cbxCardInterface, "CardInterface"},
    };
    for (const auto &[box, field] : lists)
        binder->bind(box, QString::fromLatin1(field));
}

// Hands out the data module's own data set, so the dialog must never delete it. PubDM has to be
// set up before the dialog is constructed, because the constructor already binds to this row.
common::DataSet *TSys_LocalConfigfrm::config() const
{
    return common::PubDM->qrySys_LocalConfig;
}

void TSys_LocalConfigfrm::FormShow()
{
    TBaseDialog_frm::FormShow();
    pgcMain->setCurrentIndex(0);
    common::DataSet *row = config();
    // The bound fields and the pick buttons change the row directly, so it is in edit for as long
    // as the dialog is open. A row already in edit is left as it is.
    if (!row->isEditing())
        row->edit();
    const common::Record r = row->current();
    // These ticks have no binding and are copied from the row at each show. An empty value or
    // anything other than "y" shows the device as off.
    grpCardInterFace->setChecked(r.text(QStringLiteral("isCardInterFace")) == u"y");
    grpCashBox->setChecked(r.text(QStringLiteral("isCashBox")) == u"y");
    grpCustomerDisplay->setChecked(r.text(QStringLiteral("isCustomerDisplay")) == u"y");
}

// Qt has already enabled the group's fields when clicked arrives, so the model box can take the
// focus at once. Unticking leaves the focus where it is. The other two groups follow the same
// pattern.
void TSys_LocalConfigfrm::grpCustomerDisplayClick(bool checked)
{
    if (checked)
        cbxCustomerDisplayModel->setFocus();
}

void TSys_LocalConfigfrm::grpCashBoxClick(bool checked)
{
    if (checked)
        edtCashBoxPath->setFocus();
}

void TSys_LocalConfigfrm::grpCardInterFaceClick(bool checked)
{
    if (checked)
        cbxCardInterface->setFocus();
}

// Offers the items whose isJRKC and isPriceRule are "n", a NULL counting as "n". The stop mark is
// not part of this filter; checkCodes tests it at the save. Only the code, column 0 of the chosen
// row, goes into the settings row; leaving the list without a choice changes nothing.
void TSys_LocalConfigfrm::btnItemCodeClick()
{
    try {
        if (SelectFromSQL(QStringLiteral("SELECT ItemCode, ItemName, price FROM Sp_ItemDetail "
                                         "WHERE COALESCE(isJRKC, 'n') = 'n' AND COALESCE(isPriceRule, 'n') = 'n' ORDER BY ItemCode"),
                          {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单价")}, {0, 1, 2}))
            config()->setValue(QStringLiteral("ItemCode"), SelectResult.value(0));
    } catch (const db::DbError &e) {
        // A failed query leaves the code as it was and the dialog open, so the user can type the
        // code or try again.
        qCWarning(lcLocalConfig).noquote() << "item pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

// Offers the stores not marked as stopped, a NULL mark counting as not stopped, in their OrderID
// order. The storage space already entered is not touched by a new store; checkCodes tests the two
// together at the save.
void TSys_LocalConfigfrm::btnstoreCodeClick()
{
    try {
        if (SelectFromSQL(QStringLiteral("SELECT storeCode, storeName FROM Sp_store WHERE COALESCE(isStop, 'n') = 'n' ORDER BY OrderID"),
                          {QStringLiteral("仓库编码"), QStringLiteral("仓库名称")}, {0, 1}))
            config()->setValue(QStringLiteral("storeCode"), SelectResult.value(0));
    } catch (const db::DbError &e) {
        qCWarning(lcLocalConfig).noquote() << "store pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

// Storage spaces are listed for one store, so a store code must be entered first. It is taken from
// the field as it stands on screen, without blanks at its ends, and is passed to the query as a
// bound value.
void TSys_LocalConfigfrm::btnStoreSpaceCodeClick()
{
    const QString store = edtstoreCode->text().trimmed();
    if (store.isEmpty()) {
        ShowErrorBox(QStringLiteral("请输入仓库编码!"));
        edtstoreCode->setFocus();
        return;
    }
    try {
        if (SelectFromSQL(QStringLiteral("SELECT StoreSpaceCode, StoreSpaceName FROM Sp_storeSpace "
                                         "WHERE (isStop IS NULL OR isStop IN ('', 'n')) AND storeCode = ? ORDER BY OrderID"),
                          {QStringLiteral("仓位编码"), QStringLiteral("仓位名称")}, {0, 1}, {store}))
            config()->setValue(QStringLiteral("StoreSpaceCode"), SelectResult.value(0));
    } catch (const db::DbError &e) {
        qCWarning(lcLocalConfig).noquote() << "storage-space pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

// The dialog opens on the path now in the field and accepts one existing file. Cancelling keeps
// the old path.
void TSys_LocalConfigfrm::btnCashBoxPathClick()
{
    common::FileDialog dialog(this, QStringLiteral("钱箱程序"), edtCashBoxPath->text(), QStringLiteral("钱箱程序(*.exe)"));
    dialog.setObjectName(QStringLiteral("dlgCashBoxPath"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (common::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    config()->setValue(QStringLiteral("CashBoxPath"), dialog.selectedFiles().constFirst());
}

// Works on the row rather than on the fields and stops at the first check that fails, so one
// message appears at a time. Empty codes are allowed and skipped. Database errors are not caught
// here but go to btnOKClick, which calls this inside its try block.
bool TSys_LocalConfigfrm::checkCodes()
{
    common::DataSet *row = config();
    const db::Database &db = row->database();
    // Codes are kept as they are looked up: without blanks at their ends.
    for (const char *field : {"ItemCode", "storeCode", "StoreSpaceCode"}) {
        const QString name = QString::fromLatin1(field);
        const QString typed = row->current().text(name);
        // Written back only when trimming changes something: " 01 " becomes "01", and a code of
        // blanks alone becomes empty and so passes as not set.
        if (typed != typed.trimmed())
            row->setValue(name, typed.trimmed());
    }
    // Read after the trimming above, so the lookups and the messages use the codes as they will be
    // saved.
    const QString item = row->current().text(QStringLiteral("ItemCode"));
    const QString store = row->current().text(QStringLiteral("storeCode"));
    const QString space = row->current().text(QStringLiteral("StoreSpaceCode"));

    if (!item.isEmpty()) {
        QSqlQuery q = db.run(QStringLiteral("SELECT isStop FROM Sp_ItemDetail WHERE ItemCode = ?"), {item});
        // No row at all means the code is unknown, which gets a different message from an item
        // that exists but is stopped.
        if (!q.next()) {
            ShowErrorBox(QStringLiteral("项目编码[") + item + QStringLiteral("]不存在,请查证!"));
            edtItemCode->setFocus();
            return false;
        }
        // An item without a stop mark counts as stopped.
        if (db::value::trimmed(q.value(0)) != u"n") {
            ShowInfoBox(QStringLiteral("此项目编码已停用,请重新输入!"));
            edtItemCode->setFocus();
            return false;
        }
    }
    if (!store.isEmpty() && !db.hasRows(QStringLiteral("SELECT 1 FROM Sp_store WHERE storeCode = ?"), {store})) {
        ShowErrorBox(QStringLiteral("仓库编码[") + store + QStringLiteral("]不存在,请查证!"));
        edtstoreCode->setFocus();
        return false;
    }
    // A storage space is looked up by store and space together. With store "A" and space "01", a
    // space "01" that exists only under store "B" is refused; this also catches a store changed
    // after the space was picked.
    if (!space.isEmpty()) {
        if (store.isEmpty()) {
            ShowErrorBox(QStringLiteral("请输入仓库编码!"));
            edtstoreCode->setFocus();
            return false;
        }
        if (!db.hasRows(QStringLiteral("SELECT 1 FROM Sp_storeSpace WHERE storeCode = ? AND StoreSpaceCode = ?"), {store, space})) {
            ShowErrorBox(QStringLiteral("仓位编码[") + space + QStringLiteral("]不存在,请查证!"));
            edtStoreSpaceCode->setFocus();
            return false;
        }
    }
    return true;
}

// Saves in the order checks, group ticks, post, log, commit. A failed check or a refused post
// returns with the dialog still open; only a completed commit reaches accept.
void TSys_LocalConfigfrm::btnOKClick()
{
    common::DataSet *row = config();
    // checkCodes may already write trimmed codes, so the row has to be in edit before it runs, not
    // just before the flags are set.
    if (!row->isEditing())
        row->edit();
    try {
        if (!checkCodes())
            return;
        // The ticks are copied only after the checks have passed, and before the post, which would
        // otherwise save the old flags.
        row->setValue(QStringLiteral("isCardInterFace"), flag(grpCardInterFace->isChecked()));
        row->setValue(QStringLiteral("isCashBox"), flag(grpCashBox->isChecked()));
        row->setValue(QStringLiteral("isCustomerDisplay"), flag(grpCustomerDisplay->isChecked()));
        // The post and the log entry come before one commit. If writing the log throws a DbError,
        // the commit is not reached and the failure message is shown instead of the success
        // message.
        db::Transaction tx(row->database());
        if (!row->post())
            return;
        WriteLog(QStringLiteral("本机参数"), QStringLiteral("4"), QString());
        tx.commit();
    } catch (const db::DbError &e) {
        qCWarning(lcLocalConfig).noquote() << "saving the workstation settings failed:" << e.technical();
        ShowInfoBox(QStringLiteral("保存失败!"));
        return; // the row stays in edit with what was typed
    }
    ShowInfoBox(QStringLiteral("保存成功!"));
    accept();
}

void TSys_LocalConfigfrm::reject()
{
    // The data set outlives the dialog, so changes left in it would still be there after closing.
    // A successful save ends through accept and does not pass here.
    config()->cancel();
    TBaseDialog_frm::reject();
}

} // namespace workstation
