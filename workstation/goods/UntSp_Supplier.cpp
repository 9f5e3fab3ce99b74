/*
 * Runs the supplier page: a list that cannot be typed in, an editor frame G3 above it that appears
 * when a row is added or edited, and a query panel. actOKExecute builds the list's statement from
 * the query panel, and FormFirstShow calls it once before it labels the columns and binds grid and
 * editor to MainData. From then on the state of MainData leads: a new row or an edit shows G3,
 * MainDataBeforePost checks the entry before it is saved, and btnBackClick gives it up and hides
 * the frame. The pickers write to the row in edit or to the query panel, depending on where their
 * button sits.
 */
#include "UntSp_Supplier.h"

#include "GoodsCodes.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/TextSearch.h"
#include "workstation/shell/MasterData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSupplier, "zur.goods.suppliers")

namespace workstation {

namespace {

const QString kSupCode = QStringLiteral("supCode");
const QString kSupTypeCode = QStringLiteral("supTypeCode");
const QString kTable = QStringLiteral("Sp_Supplier");

// The list's columns first (the grid shows those), then the editor's.
const char *const kListColumns =
    "SELECT s.supCode, s.supName, t.supTypeName, s.supLLR, s.supAddress, s.Mobile, s.DianHua, s.Memo,"
    " s.supTypeCode, s.DHFenJi, s.ChuanZhen, s.CZFenJi, s.Email, s.QQ, s.WeiXin, s.WeiBo, s.URL, s.BankName,"
    " s.BankCardName, s.BankCardCode, s.CreateUser, s.CreateDateTime, s.isStop, s.OrderID"
    " FROM Sp_Supplier s LEFT JOIN Sp_supType t ON t.supTypeCode = s.supTypeCode";

} // namespace

TSp_Supplierfrm::TSp_Supplierfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sp_Supplierfrm"));
    setWindowTitle(QStringLiteral("供应商资料"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    // The grid serves to choose a supplier, whole rows at a time. Typing in cells is off because
    // changes go through the editor frame.
    cxgrdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgrdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The editor.
    G3 = new QFrame(pnlMain);
    G3->setObjectName(QStringLiteral("G3"));
    G3->setFrameShape(QFrame::StyledPanel);
    lblTitle = new QLabel(QStringLiteral("供应商资料"), G3);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblTitle->setFont(big);
    lblCreateDateTime = new QLabel(G3);
    lblCreateDateTime->setObjectName(QStringLiteral("lblCreateDateTime"));
    lblCreateUser = new QLabel(G3);
    lblCreateUser->setObjectName(QStringLiteral("lblCreateUser"));
    btnBack = new QPushButton(QStringLiteral("返回"), G3);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    // In a dialog, Enter presses an auto-default button; here that could throw away an entry half
    // typed.
    btnBack->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(lblTitle);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("登记时间:"), G3));
    top->addWidget(lblCreateDateTime);
    top->addWidget(new QLabel(QStringLiteral("登记用户:"), G3));
    top->addWidget(lblCreateUser);
    top->addWidget(btnBack);

    auto *fields = new QGridLayout;
    // Counts the slots used so far. add() reads and advances it, so the order of the add() calls
    // below is the layout.
    int cell = 0;
    const auto add = [&](const char *caption, QWidget *w, bool required = false, int span = 1) {
        // A row has four slots of two grid columns each, caption and field. The supplier type
        // comes at cell 2: row 0, caption in column 4, field from column 5. With span 2 the field
        // is 2 * 2 - 1 = 3 columns wide, covering the second slot's caption column too, and cell
        // moves on to 4, the start of row 1.
        const int row = cell / 4, column = (cell % 4) * 2;
        fields->addWidget(new QLabel(QString::fromUtf8(caption) + (required ? QStringLiteral("*") : QString()), G3), row, column);
        fields->addWidget(w, row, column + 1, 1, span * 2 - 1);
        cell += span;
    };
    // Takes the member pointer by reference, fills it and returns it, so that a box can be created
    // inside the add() call that places it.
    const auto line = [this](QLineEdit *&e, const char *name) {
        e = new QLineEdit(G3);
        e->setObjectName(QLatin1StringView(name));
        return e;
    };
    add("供应商编码", line(edtsupCode, "edtsupCode"), true);
    add("供应商名称", line(edtsupName, "edtsupName"), true);
    // add() takes a single widget, so code box, button and name box are gathered in one container.
    // They are separate members, not a PickBox, which is why edtsupTypeCodeButtonClick puts one
    // together itself.
    auto *type = new QWidget(G3);
    auto *typeRow = new QHBoxLayout(type);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->addWidget(line(edtsupTypeCode, "edtsupTypeCode"), 1);
    btnsupTypeCode = new QToolButton(type);
    btnsupTypeCode->setObjectName(QStringLiteral("btnsupTypeCode"));
    btnsupTypeCode->setText(QStringLiteral("..."));
    typeRow->addWidget(btnsupTypeCode);
    typeRow->addWidget(line(edtsupTypeName, "edtsupTypeName"), 2);
    add("供应商类别", type, true, 2);
    add("联系地址", line(edtsupAddress, "edtsupAddress"), false, 2);
    add("联系人", line(edtsupLLR, "edtsupLLR"));
    add("手机号码", line(edtMobile, "edtMobile"));
    add("固定电话", line(edtDianHua, "edtDianHua"));
    add("电话分机", line(edtDHFenJi, "edtDHFenJi"));
    add("电子邮箱", line(edtEmail, "edtEmail"));
    add("QQ号码", line(edtQQ, "edtQQ"));
    add("传真号码", line(edtChuanZhen, "edtChuanZhen"));
    add("传真分机", line(edtCZFenJi, "edtCZFenJi"));
    add("网址", line(edtURL, "edtURL"));
    add("微信", line(edtWeiXin, "edtWeiXin"));
    add("微博", line(edtWeiBo, "edtWeiBo"));
    add("排序", line(edtOrderID, "edtOrderID"));
    add("开户银行", line(edtBankName, "edtBankName"));
    add("银行户名", line(edtBankCardName, "edtBankCardName"));
    add("银行卡号", line(edtBankCardCode, "edtBankCardCode"), false, 2);
    add("备注", line(edtMemo, "edtMemo"), false, 3);
    chbxisStop = new QCheckBox(QStringLiteral("是否停用"), G3);
    chbxisStop->setObjectName(QStringLiteral("chbxisStop"));
    // The check box carries its own text, so it goes straight into the field column of the next
    // slot and the caption column stays empty.
    fields->addWidget(chbxisStop, cell / 4, (cell % 4) * 2 + 1);
    auto *g3Layout = new QVBoxLayout(G3);
    g3Layout->addLayout(top);
    g3Layout->addLayout(fields);
    // Hidden until a row is added or edited; MainDataAfterInsert and MainDataAfterEdit show it.
    G3->hide();

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(G3);
    // The grid alone has a stretch factor, so it takes the height left over and gives some up when
    // G3 appears.
    layout->addWidget(cxgrdMain, 1);

    // The query panel.
    auto *form = new QFormLayout;
    dtpDJRQ1 = suppliers::makeDateBox(pnlGongYChaX, "dtpDJRQ1");
    dtpDJRQ2 = suppliers::makeDateBox(pnlGongYChaX, "dtpDJRQ2");
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtpDJRQ1);
    dates->addWidget(new QLabel(QStringLiteral("至"), pnlGongYChaX));
    dates->addWidget(dtpDJRQ2);
    form->addRow(QStringLiteral("登记日期"), dates);
    edtDJYH = suppliers::makePickBox(pnlGongYChaX, "edtDJYH");
    form->addRow(QStringLiteral("登记用户"), edtDJYH.row);
    edtGYSLB = suppliers::makePickBox(pnlGongYChaX, "edtGYSLB");
    form->addRow(QStringLiteral("供应商类别"), edtGYSLB.row);
    const auto text = [&](QLineEdit *&e, const char *name, const char *caption) {
        e = new QLineEdit(pnlGongYChaX);
        e->setObjectName(QLatin1StringView(name));
        form->addRow(QString::fromUtf8(caption), e);
    };
    text(edtLLR, "edtLLR", "联系人");
    text(edtLXDZ, "edtLXDZ", "联系地址");
    text(edtDHHM, "edtDHHM", "电话号码");
    text(edtSJHM, "edtSJHM", "手机号码");
    text(edtDZYX, "edtDZYX", "电子邮箱");
    text(edtWZ, "edtWZ", "网址");
    text(edtKHYH, "edtKHYH", "开户银行");
    text(edtYHHM, "edtYHHM", "银行户名");
    text(edtYHKH, "edtYHKH", "银行卡号");
    text(edtGYS, "edtGYS", "供应商");
    // Needs the panel's layout to be a QVBoxLayout, as the cast is not checked. The conditions go
    // in at index 0, above what the base has put there.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(btnBack, &QPushButton::clicked, this, &TSp_Supplierfrm::btnBackClick);
    connect(btnsupTypeCode, &QToolButton::clicked, this, &TSp_Supplierfrm::edtsupTypeCodeButtonClick);
    connect(edtGYSLB.button, &QToolButton::clicked, this, &TSp_Supplierfrm::edtGYSLBButtonClick);
    connect(edtDJYH.button, &QToolButton::clicked, this, &TSp_Supplierfrm::edtDJYHButtonClick);

    MainData->setOnNewRow([this](common::DataSet &ds) { MainDataAfterInsert(ds); });
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) { return MainDataBeforeDelete(ds); });
    // Covers the editing of an existing row. A new row is handled by the OnNewRow handler above,
    // which also fills in its first values.
    connect(MainData, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        if (state == common::DataSet::State::Edit)
            MainDataAfterEdit();
    });
    // Two signals are needed: one for values that change within a row, such as the stamps of a new
    // supplier, and one for moving to another row.
    connect(MainData, &common::DataSet::dataChanged, this, &TSp_Supplierfrm::showStamps);
    connect(MainData, &common::DataSet::currentRowChanged, this, &TSp_Supplierfrm::showStamps);
}

void TSp_Supplierfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    actQuery->setVisible(true); // shown whatever the rights say: the one way to filter the list
    // The list reads no audit columns, so the two audit actions have no use on this page.
    HideActions({actShenHe, actFanShen});
}

void TSp_Supplierfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    G3->hide();
    // Both kinds must be known before actOKExecute opens the data set.
    MainData->addField(QStringLiteral("OrderID"), common::FieldKind::Integer);
    MainData->addField(QStringLiteral("CreateDateTime"), common::FieldKind::DateTime);
    MainData->setReportName(QStringLiteral("供应商资料"));
    actOKExecute();
    // A failed query has already been reported by actOKExecute; without open columns there is
    // nothing to label or bind.
    if (!MainData->isActive())
        return;
    MainData->setLabels({{"supCode", "供应商编码"}, {"supName", "供应商名称"}, {"supTypeName", "供应商类别名称"},
                         {"supLLR", "联系人"}, {"supAddress", "地址"}, {"Mobile", "移动电话"}, {"DianHua", "固定电话"},
                         {"Memo", "备注"}, {"supTypeCode", "供应商类别"}, {"DHFenJi", "电话分机"}, {"ChuanZhen", "传真号码"},
                         {"CZFenJi", "传真分机"}, {"Email", "电子邮箱"}, {"QQ", "QQ号码"}, {"WeiXin", "微信"}, {"WeiBo", "微博"},
                         {"URL", "网址"}, {"BankName", "开户银行"}, {"BankCardName", "银行户名"}, {"BankCardCode", "银行卡号"},
                         {"CreateUser", "登记用户"}, {"CreateDateTime", "登记时间"}, {"isStop", "是否停用"}, {"OrderID", "排序"}});
    // Depends on the column order in kListColumns. Memo is the eighth column, index 7, so hiding
    // starts at index 8, supTypeCode, and runs to OrderID. A column meant for the grid must
    // therefore stand before Memo, one for the editor after it.
    for (int i = MainData->fieldIndex(QStringLiteral("Memo")) + 1; i < MainData->fieldCount(); ++i)
        MainData->field(i).setVisible(false);
    // The type name comes from the joined type table and is not a column of Sp_Supplier. It
    // changes through the type picker, which sets it along with the code.
    MainData->field(QStringLiteral("supTypeName")).setReadOnly(true);

    // Grid and editor share one binder on MainData, so the frame shows the row that is current in
    // the list.
    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(cxgrdMain);
    cxgrdMain->addSummary(kSupCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    const std::pair<QLineEdit *, const char *> edits[] = {
        {edtsupCode, "supCode"}, {edtsupName, "supName"}, {edtsupTypeCode, "supTypeCode"}, {edtsupTypeName, "supTypeName"},
        {edtsupAddress, "supAddress"}, {edtsupLLR, "supLLR"}, {edtMobile, "Mobile"}, {edtDianHua, "DianHua"},
        {edtDHFenJi, "DHFenJi"}, {edtEmail, "Email"}, {edtQQ, "QQ"}, {edtChuanZhen, "ChuanZhen"}, {edtCZFenJi, "CZFenJi"},
        {edtURL, "URL"}, {edtWeiXin, "WeiXin"}, {edtWeiBo, "WeiBo"}, {edtOrderID, "OrderID"}, {edtBankName, "BankName"},
        {edtBankCardName, "BankCardName"}, {edtBankCardCode, "BankCardCode"}, {edtMemo, "Memo"}};
    for (const auto &[edit, field] : edits)
        binder->bind(edit, QString::fromLatin1(field));
    binder->bind(chbxisStop, QStringLiteral("isStop"));
    cxgrdMain->sizeColumnsToContent();
    // Fills the labels once for the row that is current after the setup; later changes arrive
    // through the signals connected in the constructor.
    showStamps();
}

void TSp_Supplierfrm::showStamps()
{
    // The two stamps are plain labels outside the binder, so they have to be refreshed by hand
    // from the current record.
    const common::Record r = MainData->current();
    lblCreateDateTime->setText(db::value::dateTimeText(r.value(QStringLiteral("CreateDateTime"))));
    lblCreateUser->setText(r.text(QStringLiteral("CreateUser")));
}

void TSp_Supplierfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    // A requery would replace the rows under an unfinished entry, so the list stays as it is.
    if (MainData->isEditing())
        return;
    const db::Database &db = common::PubDM->AdoConn;
    // The parameters are matched to the question marks by position. Whatever adds a condition to
    // where must add its value to params in the same step.
    db::Params params;
    QStringList where;
    // dateCondition may return empty text, which adds no condition; skipping it avoids a dangling
    // AND in the joined clause.
    const auto add = [&](const QString &condition) {
        if (!condition.isEmpty())
            where << condition;
    };
    add(suppliers::dateCondition(db, dtpDJRQ1, QStringLiteral("s.CreateDateTime"), true, params));
    add(suppliers::dateCondition(db, dtpDJRQ2, QStringLiteral("s.CreateDateTime"), false, params));
    // Only the column name, fixed in the code, goes into the SQL text. The typed value travels as
    // a parameter, and a box that is empty or holds just blanks sets no condition.
    const auto equals = [&](QLineEdit *box, const char *column) {
        const QString typed = box->text().trimmed();
        if (typed.isEmpty())
            return;
        where << QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << typed;
    };
    equals(edtDJYH.code, "s.CreateUser");
    equals(edtGYSLB.code, "s.supTypeCode");
    // The text boxes match literally from the start of the column.
    const std::pair<QLineEdit *, const char *> prefixes[] = {
        {edtLLR, "s.supLLR"}, {edtLXDZ, "s.supAddress"}, {edtDHHM, "s.DianHua"}, {edtSJHM, "s.Mobile"},
        {edtDZYX, "s.Email"}, {edtWZ, "s.URL"}, {edtKHYH, "s.BankName"}, {edtYHHM, "s.BankCardName"},
        {edtYHKH, "s.BankCardCode"}, {edtGYS, "s.supName"}};
    // With "138" in edtSJHM the list keeps mobile numbers such as 13800 but not 0138. Boxes that
    // are filled in are joined with AND, so each further one narrows the list.
    for (const auto &[box, column] : prefixes) {
        const QString typed = box->text().trimmed();
        if (typed.isEmpty())
            continue;
        where << db::search::condition(QString::fromLatin1(column));
        params << db::search::pattern(typed, db::search::Match::BeginsWith);
    }
    QString sql = QString::fromLatin1(kListColumns);
    // With no box filled in there is no WHERE at all and every supplier is listed.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY s.OrderID, s.supCode");
    try {
        MainData->setQuery(db, sql, params);
        // The query joins two tables, but changes are written to Sp_Supplier alone, with supCode
        // as the key.
        MainData->setUpdateTable(kTable, {kSupCode});
        MainData->open();
    } catch (const db::DbError &e) {
        qCWarning(lcSupplier).noquote() << "supplier query failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSp_Supplierfrm::MainDataAfterInsert(common::DataSet &ds)
{
    // Shown before the focus is asked for below, since a hidden box cannot take it.
    G3->show();
    ds.setValue(QStringLiteral("CreateUser"), common::PubDM->LoginUserId());
    ds.setValue(QStringLiteral("CreateDateTime"), common::clock::now());
    masterdata::startNewRow(ds);
    // A delay of 0 runs the focus change once control is back in the event loop, after the rest of
    // the insert has finished and can no longer move the focus. With edtsupCode as context object,
    // the call is dropped if the box has been destroyed by then.
    QTimer::singleShot(0, edtsupCode, [this] { edtsupCode->setFocus(); });
}

void TSp_Supplierfrm::MainDataAfterEdit()
{
    G3->show();
}

void TSp_Supplierfrm::btnBackClick()
{
    // An open entry is given up without a question, provided that the cancel action is visible.
    // The data set is then made read-only again, so the list is not left open for changes once the
    // frame is gone.
    if (MainData->isEditing() && actCancel->isVisible()) {
        MainData->cancel();
        MainData->setReadOnly(true);
    }
    G3->hide();
}

void TSp_Supplierfrm::edtsupTypeCodeButtonClick()
{
    if (!MainData->isEditing())
        return;
    try {
        // Wraps the editor's own widgets for the shared picker. The last member is null because
        // these boxes have no row widget from makePickBox.
        suppliers::PickBox box{edtsupTypeCode, btnsupTypeCode, edtsupTypeName, nullptr};
        if (suppliers::pickSupplierType(*this, box, false)) {
            // The result is written to the row as well, not just to the boxes, because MainData is
            // what gets saved. Code and name are set together so that the two cannot disagree.
            MainData->setValue(kSupTypeCode, SelectResult.value(0));
            MainData->setValue(QStringLiteral("supTypeName"), SelectResult.value(1));
        }
    } catch (const db::DbError &e) {
        qCWarning(lcSupplier).noquote() << "supplier-type pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSp_Supplierfrm::edtGYSLBButtonClick()
{
    try {
        // Fills a condition of the query panel, so no row has to be in edit. The flag is true here
        // and false in the editor's picker above.
        suppliers::pickSupplierType(*this, edtGYSLB, true);
    } catch (const db::DbError &e) {
        qCWarning(lcSupplier).noquote() << "supplier-type pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSp_Supplierfrm::edtDJYHButtonClick()
{
    try {
        suppliers::pickUser(*this, edtDJYH);
    } catch (const db::DbError &e) {
        qCWarning(lcSupplier).noquote() << "user pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

bool TSp_Supplierfrm::MainDataBeforePost(common::DataSet &ds)
{
    // The codes are trimmed in the row itself, before the checks, so that they are compared and
    // stored in the same form. A code that is already trimmed is not set again.
    for (const QString &field : {kSupCode, kSupTypeCode})
        if (ds.current().text(field) != ds.current().text(field).trimmed())
            ds.setValue(field, ds.current().text(field).trimmed());
    const common::Record r = ds.current();
    if (r.text(kSupCode).isEmpty())
        return masterdata::refuse(edtsupCode, false, QStringLiteral("请输入供应商编码!"));
    // The name is trimmed for this test only: one made up of blanks is refused, while " Ab" passes
    // and is stored with its leading blank.
    if (r.text(QStringLiteral("supName")).trimmed().isEmpty())
        return masterdata::refuse(edtsupName, false, QStringLiteral("请输入供应商名称!"));
    const QString type = r.text(kSupTypeCode);
    if (type.isEmpty())
        return masterdata::refuse(edtsupTypeCode, false, QStringLiteral("请输入供应商类别!"));
    // A stopped type counts; its row is locked so that it cannot go before the supplier is written.
    if (!goods::lockCode(ds.database(), QStringLiteral("Sp_supType"), kSupTypeCode, type))
        return masterdata::refuse(edtsupTypeCode, true, QStringLiteral("供应商类别编码[") + type + QStringLiteral("]不存在,请查证!"));
    // The || stops at the first refusal, so the check for a changed code that is in use runs only
    // once the code has proved unique. Both concern the supplier code, and the cursor goes there
    // in either case.
    if (!masterdata::refuseDuplicateCode(ds, kTable, kSupCode)
        || !goods::refuseUsedOnCodeChange(ds, kTable, kSupCode, QStringLiteral("Supplier"))) {
        edtsupCode->setFocus();
        return false;
    }
    return true;
}

bool TSp_Supplierfrm::MainDataBeforeDelete(common::DataSet &ds)
{
    // Returning false stops the deletion; a supplier that is in use elsewhere stays in the table.
    return goods::refuseUsedOnDelete(ds, kTable, kSupCode, QStringLiteral("Supplier"));
}

} // namespace workstation
