/*
 * Maintains the goods items: a list of item types beside the items of the current type, with an
 * editor below that is bound to the current item. The current row of MainData decides which items
 * are loaded, and grid, edits and tick boxes all work on the one data set qryItemDetail. Its hooks
 * fill in new rows and check rows before they are saved or deleted. A reload is held back while an
 * item is being edited and made up for once the edit ends. Tick boxes decide which further fields
 * and buttons can be used.
 */
#include "UntSP_ItemDetail.h"

#include "GoodsCodes.h"
#include "UntSp_ItemBinding.h"
#include "UntSp_SpecialPrice.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "workstation/shell/MasterData.h"
#include "workstation/shell/MnemonicCode.h"
#include "workstation/shell/Placement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcItemDetail, "zur.goods.items")

namespace workstation {

namespace {

// Sp_ItemDetail rows are keyed by ItemCode and tied to their type by ItemTypeCode; the key set-up,
// the new-row hook and the save checks share these names.
const QString kItemCode = QStringLiteral("ItemCode");
const QString kItemTypeCode = QStringLiteral("ItemTypeCode");

// The columns of the item list: those the grid shows, then the editor's.
const char *const kItemQuery =
    "SELECT d.ItemCode, d.ItemName, d.mnemonicCode, u.UnitName, d.price, d.CbPrice, d.isStop, d.OrderID,"
    " d.ItemTypeCode, d.UnitCode, d.isGive, d.isDiscount, d.isJiFen, d.isEditPrice, d.isHWF, d.isSaleTc,"
    " d.SaleTcRate, d.SaleTcMoney, d.isJRKC, d.WarningKC, d.isChangDi, d.isPriceRule, d.PriceRuleCode,"
    " r.PriceRuleName, d.isBinding, d.isSpecialPrice, d.isPeiL, d.Memo"
    " FROM Sp_ItemDetail d LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode"
    " LEFT JOIN Sp_PriceRule r ON r.PriceRuleCode = d.PriceRuleCode"
    " WHERE d.ItemTypeCode = ? ORDER BY d.OrderID, d.ItemCode";

} // namespace

// Builds the widgets and hooks up the signals without touching the database; queries, captions and
// field bindings wait for FormFirstShow.
TSP_ItemDetailfrm::TSP_ItemDetailfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SP_ItemDetailfrm"));
    // Rights, log rows and templates are the menu row's; the page shows its own title.
    setWindowTitle(QStringLiteral("商品资料"));
    MainData->setTag(1); // the type list is not edited here
    qryItemDetail = new common::DataSet(this);
    qryItemDetail->setObjectName(QStringLiteral("qryItemDetail"));
    qryItemDetail->setReadOnly(true);

    cxgrdType = new common::DataGrid(pnlMain);
    cxgrdType->setObjectName(QStringLiteral("cxgrdType"));
    cxgrdItem = new common::DataGrid(pnlMain);
    cxgrdItem->setObjectName(QStringLiteral("cxgrdItem"));
    for (common::DataGrid *g : {cxgrdType, cxgrdItem})
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblTitle = new QLabel(QStringLiteral("商品项目"), pnlMain);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));

    auto *editor = new QWidget(pnlMain);
    editor->setObjectName(QStringLiteral("pnlEdit"));
    auto *grid = new QGridLayout(editor);
    // The helpers below fill the member through a reference and also return the widget, so one
    // addWidget call can create, name and place it.
    const auto line = [editor](QLineEdit *&e, const char *name) {
        e = new QLineEdit(editor);
        e->setObjectName(QLatin1StringView(name));
        return e;
    };
    const auto check = [editor](QCheckBox *&c, const char *name, const char *text) {
        c = new QCheckBox(QString::fromUtf8(text), editor);
        c->setObjectName(QLatin1StringView(name));
        return c;
    };
    // The star is just a mark for the user; qryItemDetailBeforePost does the checking. The labels
    // kept in a member are those that a tick box later shows or hides.
    const auto label = [editor](const char *text, bool required = false, QLabel **keep = nullptr, const char *name = nullptr) {
        auto *l = new QLabel(QString::fromUtf8(text) + (required ? QStringLiteral("*") : QString()), editor);
        if (name)
            l->setObjectName(QLatin1StringView(name));
        if (keep)
            *keep = l;
        return l;
    };
    const auto picker = [editor](QToolButton *&b, const char *name) {
        b = new QToolButton(editor);
        b->setObjectName(QLatin1StringView(name));
        b->setText(QStringLiteral("..."));
        return b;
    };
    // Starts disabled because no item is being edited yet; updateButtons turns it on. Without
    // autoDefault, Enter pressed in an edit does not trigger it if the page sits in a dialog.
    const auto button = [editor](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(QString::fromUtf8(text), editor);
        b->setObjectName(QLatin1StringView(name));
        b->setAutoDefault(false);
        b->setEnabled(false);
        return b;
    };
    // Puts an edit and its picker button into a single grid cell; the edit takes the spare width
    // and the button keeps its own.
    const auto pair = [editor](QWidget *a, QWidget *b) {
        auto *w = new QWidget(editor);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a, 1);
        h->addWidget(b);
        return w;
    };
    // Row 1
    grid->addWidget(label("项目编码", true), 0, 0);
    grid->addWidget(line(edtItemCode, "edtItemCode"), 0, 1);
    grid->addWidget(label("项目名称", true), 0, 2);
    grid->addWidget(line(edtItemName, "edtItemName"), 0, 3);
    grid->addWidget(label("助记码"), 0, 4);
    grid->addWidget(pair(line(edtmnemonicCode, "edtmnemonicCode"), picker(btnmnemonicCode, "btnmnemonicCode")), 0, 5);
    grid->addWidget(check(ckBD, "ckBD", "绑定赠送"), 0, 6);
    grid->addWidget(button(btnBD, "btnBD", "绑定"), 0, 7);
    // Row 2
    grid->addWidget(label("单位", true), 1, 0);
    grid->addWidget(pair(line(edtUnitCode, "edtUnitCode"), picker(btnUnitCode, "btnUnitCode")), 1, 1);
    grid->addWidget(line(edtUnitName, "edtUnitName"), 1, 2);
    grid->addWidget(label("单价"), 1, 3);
    grid->addWidget(line(edtprice, "edtprice"), 1, 4);
    grid->addWidget(label("成本价"), 1, 5);
    grid->addWidget(line(edtCbPrice, "edtCbPrice"), 1, 6);
    grid->addWidget(check(ckJRKC, "ckJRKC", "计入库存"), 1, 7);
    grid->addWidget(label("预警库存", false, &lblWarningKC, "lblWarningKC"), 1, 8);
    grid->addWidget(line(edtWarningKC, "edtWarningKC"), 1, 9);
    grid->addWidget(check(ckTJ, "ckTJ", "启用特价"), 1, 10);
    grid->addWidget(button(btnTJ, "btnTJ", "特价"), 1, 11);
    // Row 3
    grid->addWidget(label("备注"), 2, 0);
    // Spans columns 1 to 5, so the next label starts at column 6.
    grid->addWidget(line(edtMemo, "edtMemo"), 2, 1, 1, 5);
    grid->addWidget(label("排序"), 2, 6);
    grid->addWidget(line(edtOrderID, "edtOrderID"), 2, 7);
    // Row 4
    grid->addWidget(check(ckGive, "ckGive", "参与赠送"), 3, 0);
    grid->addWidget(check(ckEditPrice, "ckEditPrice", "结帐改价"), 3, 1);
    grid->addWidget(check(ckSaleTc, "ckSaleTc", "参与销售提成"), 3, 2);
    grid->addWidget(label("提成比率", false, &lblSaleTcRate, "lblSaleTcRate"), 3, 3);
    grid->addWidget(line(edtSaleTcRate, "edtSaleTcRate"), 3, 4);
    grid->addWidget(label("提成金额", false, &lblSaleTcMoney, "lblSaleTcMoney"), 3, 5);
    grid->addWidget(line(edtSaleTcMoney, "edtSaleTcMoney"), 3, 6);
    // Row 5
    grid->addWidget(check(ckDiscount, "ckDiscount", "参与折扣"), 4, 0);
    grid->addWidget(check(ckHWF, "ckHWF", "收服务费"), 4, 1);
    grid->addWidget(check(ckPriceRule, "ckPriceRule", "按计费规则"), 4, 2);
    grid->addWidget(label("计费规则", false, &lblPriceRuleCode, "lblPriceRuleCode"), 4, 3);
    grid->addWidget(pair(line(edtPriceRuleCode, "edtPriceRuleCode"), picker(btnPriceRuleCode, "btnPriceRuleCode")), 4, 4);
    grid->addWidget(line(edtPriceRuleName, "edtPriceRuleName"), 4, 5);
    // Row 6
    grid->addWidget(check(ckJiFen, "ckJiFen", "参与积分"), 5, 0);
    grid->addWidget(check(ckChangDi, "ckChangDi", "需要场地"), 5, 1);
    grid->addWidget(check(ckPeiL, "ckPeiL", "陪练项目"), 5, 2);
    grid->addWidget(check(ckStop, "ckStop", "是否停用"), 5, 3);

    auto *right = new QWidget(pnlMain);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(lblTitle);
    rightLayout->addWidget(cxgrdItem, 1);
    rightLayout->addWidget(scrolledWhenSmall(editor, Qt::Horizontal)); // its twelve columns stay readable on a small screen
    auto *splitter = new QSplitter(pnlMain);
    splitter->addWidget(cxgrdType);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 4);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // toggled also fires when code changes a tick, which clicked does not, so the dependent fields
    // follow a change of item too. It stays silent when the tick remains the same, which is why
    // MainDataAfterScroll calls the first three handlers itself.
    connect(ckSaleTc, &QCheckBox::toggled, this, &TSP_ItemDetailfrm::ckSaleTcClick);
    connect(ckJRKC, &QCheckBox::toggled, this, &TSP_ItemDetailfrm::ckJRKCClick);
    connect(ckPriceRule, &QCheckBox::toggled, this, &TSP_ItemDetailfrm::ckPriceRuleClick);
    connect(ckBD, &QCheckBox::toggled, this, &TSP_ItemDetailfrm::ckBDClick);
    connect(ckTJ, &QCheckBox::toggled, this, &TSP_ItemDetailfrm::ckTJClick);
    connect(btnBD, &QPushButton::clicked, this, &TSP_ItemDetailfrm::btnBDClick);
    connect(btnTJ, &QPushButton::clicked, this, &TSP_ItemDetailfrm::btnTJClick);
    connect(btnmnemonicCode, &QToolButton::clicked, this, &TSP_ItemDetailfrm::edtmnemonicCodeButtonClick);
    connect(btnUnitCode, &QToolButton::clicked, this, &TSP_ItemDetailfrm::edtUnitCodeButtonClick);
    connect(btnPriceRuleCode, &QToolButton::clicked, this, &TSP_ItemDetailfrm::edtPriceRuleCodeButtonClick);

    // The editor has no field for the type, so a new item gets it here from the current row of the
    // type list; actInsetExecute sees to it that there is one.
    qryItemDetail->setOnNewRow([this](common::DataSet &ds) {
        ds.setValue(kItemTypeCode, MainData->current().text(kItemTypeCode));
        masterdata::startNewRow(ds);
    });
    // The hook's answer decides on the save: false keeps the row from being written and leaves the
    // user in the editor.
    qryItemDetail->setBeforePost([this](common::DataSet &ds) { return qryItemDetailBeforePost(ds); });
    qryItemDetail->setBeforeDelete([](common::DataSet &ds) {
        return goods::refuseUsedOnDelete(ds, QStringLiteral("Sp_ItemDetail"), kItemCode, QStringLiteral("Item"));
    });
    // The item list is not reloaded under an open edit; once the item is saved, cancelled or
    // deleted it shows the items of the current type again (after the save has finished).
    connect(qryItemDetail, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        updateButtons();
        // The former state is remembered because the signal tells just the new one. Edit to Browse
        // gives wasEditing true and queues a reload; the state changes of that reload find it
        // false, so it does not set off another. With this as context the queued call is dropped
        // if the page is destroyed first.
        const bool wasEditing = m_itemEditing;
        m_itemEditing = qryItemDetail->isEditing();
        if (wasEditing && state == common::DataSet::State::Browse)
            QTimer::singleShot(0, this, [this] { MainDataAfterScroll(); });
    });
}

// The three actions are hidden after the base class has done its own work, so this page has the
// last word on them.
void TSP_ItemDetailfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actQuery, actShenHe, actFanShen});
}

// The order matters: types are opened first because the item load needs an active MainData, number
// fields are declared before the items are opened, and captions, visibility and bindings follow
// once the columns exist.
void TSP_ItemDetailfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    try {
        const db::Database &db = common::PubDM->AdoConn;
        // A type counts as running when its flag is 'n', empty or NULL, so types whose flag was
        // never filled in are listed as well.
        MainData->setQuery(db, QStringLiteral("SELECT ItemTypeCode, ItemTypeName FROM Sp_ItemType "
                                              "WHERE isStop = 'n' OR isStop = '' OR isStop IS NULL ORDER BY OrderID, ItemTypeCode"));
        MainData->setKeyFields({kItemTypeCode});
        MainData->open();
        MainData->setLabels({{"ItemTypeCode", "项目类型编码"}, {"ItemTypeName", "项目类型名称"}});
        (new common::FieldBinder(MainData, this))->bind(cxgrdType);
        cxgrdType->addSummary(kItemTypeCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));

        for (const char *money : {"price", "CbPrice", "SaleTcRate", "SaleTcMoney", "WarningKC"})
            qryItemDetail->addField(QString::fromLatin1(money), common::FieldKind::Money);
        qryItemDetail->addField(QStringLiteral("OrderID"), common::FieldKind::Integer);
        // Called directly because the row-change signal is connected further down; the captions
        // and the binder need the columns this load brings.
        MainDataAfterScroll();
        qryItemDetail->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"mnemonicCode", "助记码"},
                                  {"UnitName", "单位"}, {"price", "单价"}, {"CbPrice", "成本价"}, {"isStop", "是否停用"},
                                  {"OrderID", "排序"}, {"UnitCode", "单位"}, {"isGive", "参与赠送"}, {"isDiscount", "参与折扣"},
                                  {"isJiFen", "参与积分"}, {"isEditPrice", "结帐改价"}, {"isHWF", "收服务费"},
                                  {"isSaleTc", "参与销售提成"}, {"SaleTcRate", "提成比率"}, {"SaleTcMoney", "提成金额"},
                                  {"isJRKC", "计入库存"}, {"WarningKC", "预警库存"}, {"isChangDi", "需要场地"},
                                  {"isPriceRule", "按计费规则"}, {"PriceRuleCode", "计费规则"}, {"PriceRuleName", "计费规则名称"},
                                  {"isBinding", "绑定赠送"}, {"isSpecialPrice", "启用特价"}, {"isPeiL", "陪练项目"}, {"Memo", "备注"}});
        // The grid shows the columns up to OrderID and hides those after it, so a column's place
        // in kItemQuery decides whether it is listed. Hidden columns still supply the editor.
        const int shown = qryItemDetail->fieldIndex(QStringLiteral("OrderID"));
        for (int i = shown + 1; i < qryItemDetail->fieldCount(); ++i)
            qryItemDetail->field(i).setVisible(false);
        qryItemDetail->field(QStringLiteral("isStop")).setShowAsCheck(true);
        // Both names come from joined tables, not from Sp_ItemDetail, so they cannot be typed; the
        // pick-list buttons set them together with their code.
        for (const char *shownOnly : {"UnitName", "PriceRuleName"})
            qryItemDetail->field(QString::fromLatin1(shownOnly)).setReadOnly(true);
        qryItemDetail->setReportName(QStringLiteral("商品资料"));

        auto *binder = new common::FieldBinder(qryItemDetail, this);
        binder->bind(cxgrdItem);
        cxgrdItem->addSummary(kItemCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        const std::pair<QLineEdit *, const char *> edits[] = {
            {edtItemCode, "ItemCode"}, {edtItemName, "ItemName"}, {edtmnemonicCode, "mnemonicCode"},
            {edtUnitCode, "UnitCode"}, {edtUnitName, "UnitName"}, {edtprice, "price"}, {edtCbPrice, "CbPrice"},
            {edtWarningKC, "WarningKC"}, {edtMemo, "Memo"}, {edtOrderID, "OrderID"}, {edtSaleTcRate, "SaleTcRate"},
            {edtSaleTcMoney, "SaleTcMoney"}, {edtPriceRuleCode, "PriceRuleCode"}, {edtPriceRuleName, "PriceRuleName"}};
        for (const auto &[edit, field] : edits)
            binder->bind(edit, QString::fromLatin1(field));
        const std::pair<QCheckBox *, const char *> checks[] = {
            {ckBD, "isBinding"}, {ckJRKC, "isJRKC"}, {ckTJ, "isSpecialPrice"}, {ckGive, "isGive"},
            {ckEditPrice, "isEditPrice"}, {ckSaleTc, "isSaleTc"}, {ckDiscount, "isDiscount"}, {ckHWF, "isHWF"},
            {ckPriceRule, "isPriceRule"}, {ckJiFen, "isJiFen"}, {ckChangDi, "isChangDi"}, {ckPeiL, "isPeiL"},
            {ckStop, "isStop"}};
        for (const auto &[box, field] : checks)
            binder->bind(box, QString::fromLatin1(field));
        cxgrdItem->sizeColumnsToContent();
    } catch (const db::DbError &e) {
        qCWarning(lcItemDetail).noquote() << "item page failed to open:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return;
    }
    // Connected once everything is bound, so moving through the types from now on reloads the
    // items.
    connect(MainData, &common::DataSet::currentRowChanged, this, &TSP_ItemDetailfrm::MainDataAfterScroll);
    // The first load ran while the boxes were still unbound and unticked, which hid the dependent
    // fields. Now that the boxes show the item's flags, their visibility is worked out again.
    MainDataAfterScroll();
}

// Loads the items of the current type and then adjusts the dependent fields. It is called on a
// change of type, after an edit has ended, after a delete and during the first show, and may be
// called at any time because it checks the state itself.
void TSP_ItemDetailfrm::MainDataAfterScroll()
{
    // Opening the query again would throw away the typed row. If the user moves to another type
    // during an edit, the items of the former type stay until the stateChanged handler reloads
    // them.
    if (qryItemDetail->isEditing() || !MainData->isActive())
        return;
    const common::Record type = MainData->current();
    try {
        // Units and billing rules are left-joined in this query, so an item without either is
        // still listed and can be corrected.
        qryItemDetail->setQuery(common::PubDM->AdoConn, QString::fromLatin1(kItemQuery),
                                {type.isValid() ? type.text(kItemTypeCode) : QString()});
        // The query reads three tables, so the one that is written, and the key that finds its
        // row, have to be named.
        qryItemDetail->setUpdateTable(QStringLiteral("Sp_ItemDetail"), {kItemCode});
        qryItemDetail->open();
    } catch (const db::DbError &e) {
        qCWarning(lcItemDetail).noquote() << "item list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // The boxes follow the flags of the current item; without a type all three are hidden.
    ckSaleTcClick();
    ckJRKCClick();
    ckPriceRuleClick();
}

// The commission rate and amount appear when a type is current and the box is ticked. Nothing is
// cleared here: unticking hides the values but leaves them in the row.
void TSP_ItemDetailfrm::ckSaleTcClick()
{
    const bool shown = MainData->current().isValid() && ckSaleTc->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{lblSaleTcRate, edtSaleTcRate, lblSaleTcMoney, edtSaleTcMoney})
        w->setVisible(shown);
}

// The warning level applies to items kept in stock, so it is hidden with the stock box off; a
// level entered before stays in the row.
void TSP_ItemDetailfrm::ckJRKCClick()
{
    const bool shown = MainData->current().isValid() && ckJRKC->isChecked();
    lblWarningKC->setVisible(shown);
    edtWarningKC->setVisible(shown);
}

// The picker button is hidden along with the fields, so a rule can be picked just while the item
// is billed by one. The save check looks at the rule code under the same condition.
void TSP_ItemDetailfrm::ckPriceRuleClick()
{
    const bool shown = MainData->current().isValid() && ckPriceRule->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{lblPriceRuleCode, edtPriceRuleCode, btnPriceRuleCode, edtPriceRuleName})
        w->setVisible(shown);
}

// The buttons depend on both the edit state and the tick. Ticking a box during an edit changes no
// state, so the stateChanged handler alone would leave the button as it was.
void TSP_ItemDetailfrm::ckBDClick()
{
    updateButtons();
}

void TSP_ItemDetailfrm::ckTJClick()
{
    updateButtons();
}

// The bound items and special prices belong to a saved item: their buttons work while such
// an item is being edited and its box is ticked.
void TSP_ItemDetailfrm::updateButtons()
{
    // An item being inserted is in state Insert, not Edit, so both buttons stay off until it has
    // been saved and opened for editing again, even with the boxes ticked.
    const bool saved = qryItemDetail->state() == common::DataSet::State::Edit;
    btnBD->setEnabled(saved && ckBD->isChecked());
    btnTJ->setEnabled(saved && ckTJ->isChecked());
}

// Opens one of the two dialogs that keep rows belonging to an item. Dialog must be constructible
// with this page as owner and have ensureCreated, ItemCode and ItemName; the two fields are set
// after ensureCreated and before the modal run.
template <class Dialog>
void TSP_ItemDetailfrm::openItemList()
{
    if (qryItemDetail->state() != common::DataSet::State::Edit)
        return;
    Dialog dialog(this);
    dialog.ensureCreated();
    // The stored code is passed, not the typed one, because dependent rows are filed under it. If
    // A01 has just been overtyped with A02 but not saved, the dialog still works on A01, while the
    // name is the one now in the row.
    dialog.ItemCode = db::value::trimmed(qryItemDetail->oldValue(kItemCode));
    dialog.ItemName = qryItemDetail->current().text(QStringLiteral("ItemName"));
    common::execModal(dialog);
}

void TSP_ItemDetailfrm::btnBDClick()
{
    openItemList<TSp_ItemBindingDlg>();
}

void TSP_ItemDetailfrm::btnTJClick()
{
    openItemList<TSp_SpecialPriceDlg>();
}

// Builds the code from the name as it stands in the edit box and replaces whatever mnemonic was
// there, including one typed by hand. Outside an edit it does nothing.
void TSP_ItemDetailfrm::edtmnemonicCodeButtonClick()
{
    if (!qryItemDetail->isEditing())
        return;
    qryItemDetail->setValue(QStringLiteral("mnemonicCode"),
                            MakeMnemonicCode(edtItemName->text(), MnemonicUnmappedAsQuery, 255));
}

// Stopped units are not offered, though an item that already has one can still be saved. COALESCE
// keeps units with a NULL flag in the list.
void TSP_ItemDetailfrm::edtUnitCodeButtonClick()
{
    if (!qryItemDetail->isEditing())
        return;
    try {
        if (SelectFromSQL(QStringLiteral("SELECT UnitCode, UnitName FROM Sp_Unit WHERE COALESCE(isStop, '') <> 'y' ORDER BY OrderID, UnitCode"),
                          {QStringLiteral("单位编码"), QStringLiteral("单位名称")}, {0, 1})) {
            // Code and name are set together so that the name shown fits the code. A code typed by
            // hand leaves the old name standing until the reload after the save reads it from
            // Sp_Unit.
            qryItemDetail->setValue(QStringLiteral("UnitCode"), SelectResult.value(0));
            qryItemDetail->setValue(QStringLiteral("UnitName"), SelectResult.value(1));
        }
    } catch (const db::DbError &e) {
        qCWarning(lcItemDetail).noquote() << "unit pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSP_ItemDetailfrm::edtPriceRuleCodeButtonClick()
{
    if (!qryItemDetail->isEditing())
        return;
    try {
        if (SelectFromSQL(QStringLiteral("SELECT PriceRuleCode, PriceRuleName FROM Sp_PriceRule WHERE COALESCE(isStop, '') <> 'y' "
                                         "ORDER BY OrderID, PriceRuleCode"),
                          {QStringLiteral("计费规则编码"), QStringLiteral("计费规则名称")}, {0, 1})) {
            // The name serves the display alone; the code is what the item stores and what the
            // save check looks up.
            qryItemDetail->setValue(QStringLiteral("PriceRuleCode"), SelectResult.value(0));
            qryItemDetail->setValue(QStringLiteral("PriceRuleName"), SelectResult.value(1));
        }
    } catch (const db::DbError &e) {
        qCWarning(lcItemDetail).noquote() << "billing-rule pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

// Both the main Return key and the keypad's Enter count. The code is filled in before the base
// class handles the key.
bool TSP_ItemDetailfrm::FormKeyPress(QKeyEvent *event)
{
    if (edtmnemonicCode->hasFocus() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        edtmnemonicCodeButtonClick(); // and Enter moves on
    return TBase_WorkFrm::FormKeyPress(event);
}

void TSP_ItemDetailfrm::actInsetExecute()
{
    // Applies when the insert would go to the item list and no type is current: such an item would
    // have no type to belong to. Naming TBasePage_frm passes over the version in TBase_WorkFrm, so
    // the insert below is not run.
    if (genericTarget() == qryItemDetail && !qryItemDetail->isEditing() && !MainData->current().isValid()) {
        TBasePage_frm::actInsetExecute();
        ShowInfoBox(QStringLiteral("请选择项目类型!"));
        return;
    }
    TBase_WorkFrm::actInsetExecute();
    // The insert may not have come about, so the cursor moves to the code just when a new row is
    // really open.
    if (qryItemDetail->state() == common::DataSet::State::Insert)
        edtItemCode->setFocus();
}

// A delete from the list need not pass through an edit, in which case the stateChanged handler
// would not reload; hence the explicit call. If an edit is still open, MainDataAfterScroll leaves
// the row alone.
void TSP_ItemDetailfrm::actDeleteExecute()
{
    TBase_WorkFrm::actDeleteExecute();
    MainDataAfterScroll();
}

// Checks run from the item's own fields to those needing other tables, and the first refusal ends
// the save, with the widget to correct passed along where there is one. The looked-up unit, rule
// and type are locked on the data set's own database, so they still exist when the item is
// written.
bool TSP_ItemDetailfrm::qryItemDetailBeforePost(common::DataSet &ds)
{
    const db::Database &db = ds.database();
    const common::Record item = ds.current();
    // Blanks around a code would make it differ from the same code in other tables, so " A01 " is
    // stored as "A01". The item name is just tested for being blank and keeps the blanks typed
    // around it.
    for (const char *field : {"ItemCode", "UnitCode", "PriceRuleCode"}) {
        const QString name = QString::fromLatin1(field);
        if (item.text(name) != item.text(name).trimmed())
            ds.setValue(name, item.text(name).trimmed());
    }
    const QString code = item.text(kItemCode);
    if (code.isEmpty())
        return masterdata::refuse(edtItemCode, false, QStringLiteral("请输入项目编码!"));
    if (item.text(QStringLiteral("ItemName")).trimmed().isEmpty())
        return masterdata::refuse(edtItemName, false, QStringLiteral("请输入项目名称!"));
    // Both calls answer true when the code may stand, despite their names, hence the negation. The
    // second, about a changed code that is already in use, runs once the code has proved unique.
    if (!masterdata::refuseDuplicateCode(ds, QStringLiteral("Sp_ItemDetail"), kItemCode)
        || !goods::refuseUsedOnCodeChange(ds, QStringLiteral("Sp_ItemDetail"), kItemCode, QStringLiteral("Item"))) {
        edtItemCode->setFocus();
        return false;
    }
    const QString unit = item.text(QStringLiteral("UnitCode"));
    if (unit.isEmpty())
        return masterdata::refuse(edtUnitCode, false, QStringLiteral("请选择单位!"));
    // A stopped unit passes; the row is locked so that it cannot go before the item is written.
    if (!goods::lockCode(db, QStringLiteral("Sp_Unit"), QStringLiteral("UnitCode"), unit))
        return masterdata::refuse(edtUnitCode, true, QStringLiteral("单位编码[") + unit + QStringLiteral("]不存在,请查证!"));
    // One of the two is enough. The test is for NULL, so a 0 that was typed in counts as an entry.
    if (item.isChecked(QStringLiteral("isSaleTc")) && item.isNull(QStringLiteral("SaleTcRate"))
        && item.isNull(QStringLiteral("SaleTcMoney")))
        return masterdata::refuse(edtSaleTcRate, false, QStringLiteral("请输入提成比率或提成金额!"));
    // Stock items and venue items exclude each other; the venue mode of the item picker likewise
    // leaves out items kept in stock.
    if (item.isChecked(QStringLiteral("isJRKC")) && item.isChecked(QStringLiteral("isChangDi")))
        return masterdata::refuse(ckChangDi, false, QStringLiteral("库存项目不需要场地!"));
    // Without the tick a leftover rule code is neither demanded nor looked up, which matches the
    // field being hidden then.
    if (item.isChecked(QStringLiteral("isPriceRule"))) {
        const QString rule = item.text(QStringLiteral("PriceRuleCode"));
        if (rule.isEmpty())
            return masterdata::refuse(edtPriceRuleCode, false, QStringLiteral("请选择计费规则!"));
        if (!goods::lockCode(db, QStringLiteral("Sp_PriceRule"), QStringLiteral("PriceRuleCode"), rule))
            return masterdata::refuse(edtPriceRuleCode, true, QStringLiteral("计费规则编码[") + rule + QStringLiteral("]不存在,请查证!"));
    }
    // Stock never drops out of the stock views: a stock item with stock stays one.
    if (ds.state() == common::DataSet::State::Edit && db::value::trimmed(ds.oldValue(QStringLiteral("isJRKC"))) == u"y"
        && !item.isChecked(QStringLiteral("isJRKC"))) {
        // Stock is looked up under the stored code. If A01 is renamed to A02 and the stock box
        // unticked in the same edit, A02 has no stock yet, so asking for it would miss what A01
        // holds.
        const QString old = db::value::trimmed(ds.oldValue(kItemCode));
        if (goods::hasStock(db, old))
            return masterdata::refuse(ckJRKC, true, QStringLiteral("项目编码[") + old + QStringLiteral("]尚有库存,不能取消计入库存!"));
    }
    // The item's type may have been deleted by another desk since the list was read.
    const QString type = item.text(kItemTypeCode);
    // The editor has no field for the type, so there is no widget to send the user to and nullptr
    // is passed.
    if (!goods::lockCode(db, QStringLiteral("Sp_ItemType"), kItemTypeCode, type))
        return masterdata::refuse(nullptr, true, QStringLiteral("项目类型编码[") + type + QStringLiteral("]不存在,请查证!"));
    return true;
}

} // namespace workstation
