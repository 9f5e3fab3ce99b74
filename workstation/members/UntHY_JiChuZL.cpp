/*
 * Maintains the master data of member cards: card types, the rule rows that belong to each type,
 * and the points rule. The constructor builds the five tabs without touching the database; the
 * first show then opens the card types, the rule lists and the points rule in that order. A
 * RuleList ties one rule dataset to a list of card types and swaps its rows when the current type
 * changes: two follow the card-type grid, three follow qryCardType, which pgcChange refills for
 * the tab in front. Checks hooked in before posting refuse bad rows, and the pick-list handlers
 * write the chosen code into the row in edit.
 */
#include "UntHY_JiChuZL.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/CodeUsage.h"
#include "database/members/CardTypeRules.h"
#include "workstation/shell/MasterData.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace workstation {

using common::DataSet;
using common::FieldKind;

// The rule rows of one card type: loaded for the code its list follows, except while one of
// its rows is in edit (then once that row is saved or cancelled). Without a card type the
// list is locked: the toolbar leaves it alone.
class RuleList : public QObject {
public:
    // The SQL must have exactly one placeholder, which takes the card type code. The dataset
    // starts with tag 1, locked, until a card type is shown.
    RuleList(DataSet *rules, QString sql, QObject *parent) : QObject(parent), m_rules(rules), m_sql(std::move(sql))
    {
        m_rules->setTag(1);
        connect(m_rules, &DataSet::stateChanged, this, [this](DataSet::State s) {
            if (s == DataSet::State::Browse && m_waiting)
                show(*m_waiting, true);
        });
    }

    DataSet *rules() const { return m_rules; }
    // The card type whose rows are shown ("" for none).
    const QString &code() const { return m_code; }

    void show(const QString &code, bool force)
    {
        // Requerying would throw away the row being edited, so just the requested code is noted. A
        // later request replaces an earlier one.
        if (m_rules->isEditing()) {
            m_waiting = code;
            return;
        }
        m_waiting.reset();
        // The followed list reports many changes that leave its card type the same. With "A" on
        // show, another unforced request for "A" ends here without a query; a forced one goes on
        // to the refresh.
        if (m_rules->isActive() && code == m_code && !force)
            return;
        if (m_rules->isActive() && code == m_code) {
            m_rules->refresh();
        } else {
            // The code is kept for two uses: the comparison above, and the CardTypeCode that new
            // rows receive through code().
            m_code = code;
            m_rules->setQuery(common::PubDM->AdoConn, m_sql, {code});
            m_rules->open();
        }
        // An empty code still gets its query, so the grid keeps its columns, but tag 1 locks the
        // list: a rule row added there would belong to no card type.
        m_rules->setTag(code.isEmpty() ? 1 : 0);
    }

    // Follows the current card type of a list, unless that list's own row is in edit; after
    // its post, cancel or delete it reloads.
    void follow(DataSet *types)
    {
        // An inactive or empty list gives an empty code, which show() treats as no card type.
        const auto current = [types] {
            return types->isActive() && types->current().isValid()
                       ? types->current().text(QStringLiteral("CardTypeCode")).trimmed()
                       : QString();
        };
        // While the card type itself is being edited, its code may be half typed; following it
        // then would load rows for a code that does not exist.
        const auto update = [this, types, current](bool force) {
            if (!types->isEditing())
                show(current(), force);
        };
        connect(types, &DataSet::currentRowChanged, this, [update] { update(false); });
        connect(types, &DataSet::dataChanged, this, [update] { update(false); });
        // The return to browsing forces a reload, because a post or delete may have changed what
        // is stored while the code on show stayed the same. The two connections above do not
        // force, so they cost no query when the code is unchanged.
        connect(types, &DataSet::stateChanged, this, [update](DataSet::State s) {
            if (s == DataSet::State::Browse)
                update(true);
        });
    }

private:
    // Not deleted by this class; the window that created the dataset is its parent.
    DataSet *m_rules;
    QString m_sql;
    QString m_code;
    // No value means nothing was requested. That differs from a held empty string, which is a
    // request to show no card type.
    std::optional<QString> m_waiting;
};

namespace {

// A code cell of a grid with its pick-list behind the "..." button: the window's handler
// sets the row's fields, and the cell shows the code it chose.
void pickCell(common::DataGrid *grid, const QString &field, int width, std::function<void()> pick)
{
    common::ColumnEditor editor{common::ColumnEditor::Kind::Pick, width};
    // The picker's result is read back from the row after pick() returns. If the user cancels, the
    // handler has set nothing, so the cell gets the code it had before. The record passed in is
    // not used.
    editor.pick = [grid, field, pick = std::move(pick)](const common::Record &) -> std::optional<QString> {
        pick();
        return grid->dataSet()->current().text(field);
    };
    grid->setColumnEditor(field, std::move(editor));
}

common::DataGrid *makeGrid(QWidget *parent, const char *name)
{
    auto *grid = new common::DataGrid(parent);
    grid->setObjectName(QLatin1StringView(name));
    grid->setInPlaceEditing(true);
    return grid;
}

DataSet *makeDataSet(QObject *parent, const char *name)
{
    auto *ds = new DataSet(parent);
    ds->setObjectName(QLatin1StringView(name));
    ds->setReadOnly(true);
    return ds;
}

void hideFields(DataSet *ds, std::initializer_list<const char *> fields)
{
    // Used after the dataset is open, when the columns of its query exist as fields.
    for (const char *f : fields)
        ds->field(QString::fromLatin1(f)).setVisible(false);
}

// The result is false in both branches, so a check can show its message and refuse the post in one
// return statement.
bool refuse(const QString &text, bool error = false)
{
    if (error)
        ShowErrorBox(text);
    else
        ShowInfoBox(text);
    return false;
}

// A value between 0 and 1 (both accepted).
bool requireRate(const DataSet &ds, const QString &field, const QString &emptyMessage)
{
    // NULL is tested first so that a rate left blank gets its own message instead of being
    // compared as a number. Of given values, 0, 0.85 and 1 pass, while -0.1 and 1.2 are refused.
    if (ds.current().isNull(field))
        return refuse(emptyMessage);
    const db::Money rate = ds.current().money(field);
    if (rate < db::Money() || rate > db::Money::fromWhole(1))
        return refuse(QStringLiteral("请输入0-1之间的数值!"));
    return true;
}

// "[value]不能建立重复数据,请查证!" when another row of the table has the value, within the
// row's card type when scoped; the row's own stored row does not count.
bool refuseRepeated(const DataSet &ds, const QString &table, const QString &field, bool scoped)
{
    // Returns true when the value is free and false after the message, so the result reads as "may
    // be posted" despite the name.
    const common::Record row = ds.current();
    // Table and field names go into the SQL as text and must be constants from the code; the
    // values are bound as parameters.
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND ID <> ?").arg(table, field);
    // A new row has no ID yet. Binding NULL would make "ID <> ?" true for no row and let a repeat
    // through, so -1 is bound instead, which excludes nothing as long as no stored row has that
    // ID.
    db::Params params{row.value(field), row.isNull(QStringLiteral("ID")) ? QVariant(-1) : row.value(QStringLiteral("ID"))};
    // With scope, a bound of 100 may exist once under type "A" and once under type "B", but not
    // twice under "A". The code is appended last because its placeholder comes last.
    if (scoped) {
        sql += QStringLiteral(" AND CardTypeCode = ?");
        params << row.text(QStringLiteral("CardTypeCode")).trimmed();
    }
    if (!ds.database().hasRows(sql, params))
        return true;
    return refuse(u'[' + row.text(field).trimmed() + QStringLiteral("]不能建立重复数据,请查证!"), true);
}

// A bracket's or tier's bound: given, not negative, not repeated.
bool checkBound(DataSet &ds, const QString &table, const QString &field, const QString &label, bool scoped)
{
    if (!masterdata::requireFilled(ds, field, label))
        return false;
    // Zero is accepted, so a first bracket can start at 0. The two tests on the row itself come
    // before the one that asks the database.
    if (ds.current().money(field) < db::Money())
        return refuse(QStringLiteral("请输入不小于0的数值!"));
    return refuseRepeated(ds, table, field, scoped);
}

// A code of a list that must exist; its name goes into the row's name field.
bool requireExisting(DataSet &ds, const QString &codeField, const QString &emptyLabel, const QString &sql,
                     const QString &nameField, const QString &missingPrefix)
{
    if (!masterdata::requireFilled(ds, codeField, emptyLabel))
        return false;
    const QString code = ds.current().text(codeField).trimmed();
    // The statement passed in must take the code as its one parameter and return the name as its
    // first column.
    QSqlQuery q = ds.database().run(sql, {code});
    if (!q.next())
        return refuse(missingPrefix + code + QStringLiteral("]不存在,请查证!"), true);
    // The trimmed code is written back, so the row is stored with the form that was looked up. An
    // empty nameField skips the name, as for the card types, whose rows have no item name column.
    ds.setValue(codeField, code);
    if (!nameField.isEmpty())
        ds.setValue(nameField, q.value(0));
    return true;
}

// Shared by the checks of the card type's bound item, the deduction items and the member prices,
// which all look up the same table.
const QString kItemName = QStringLiteral("SELECT ItemName FROM Sp_ItemDetail WHERE ItemCode = ?");

} // namespace

THY_JiChuZLfrm::THY_JiChuZLfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("HY_JiChuZLfrm"));
    setWindowTitle(QStringLiteral("会员基础资料"));
    pgc = new QTabWidget(pnlMain);
    pgc->setObjectName(QStringLiteral("pgc"));
    (new QVBoxLayout(pnlMain))->addWidget(pgc);

    // 1 "卡类型": the types over their description, the bonus brackets and deduction items below.
    auto *tsCardType = new QWidget(pgc);
    tsCardType->setObjectName(QStringLiteral("tsCardType"));
    cxgrdCardType = makeGrid(tsCardType, "cxgrdCardType");
    lblDiscountOrder = new QLabel(QStringLiteral("卡类型折扣率优先级： 项目会员价 > 项目类型折扣 > 卡折扣"), tsCardType);
    lblDiscountOrder->setObjectName(QStringLiteral("lblDiscountOrder"));
    pnlMemo = new QGroupBox(QStringLiteral("卡类型介绍"), tsCardType);
    pnlMemo->setObjectName(QStringLiteral("pnlMemo"));
    dbmmoMemo = new QPlainTextEdit(pnlMemo);
    dbmmoMemo->setObjectName(QStringLiteral("dbmmoMemo"));
    (new QVBoxLayout(pnlMemo))->addWidget(dbmmoMemo);
    qryTopUpGive = makeDataSet(this, "qryTopUpGive");
    cxgrdTopUpGive = makeGrid(tsCardType, "cxgrdTopUpGive");
    qryKouCiItem = makeDataSet(this, "qryKouCiItem");
    cxgrdKouCiItem = makeGrid(tsCardType, "cxgrdKouCiItem");
    {
        auto *upper = new QSplitter(Qt::Horizontal, tsCardType);
        auto *types = new QWidget(upper);
        auto *typesLayout = new QVBoxLayout(types);
        typesLayout->setContentsMargins(0, 0, 0, 0);
        typesLayout->addWidget(cxgrdCardType, 1);
        typesLayout->addWidget(lblDiscountOrder);
        upper->addWidget(types);
        upper->addWidget(pnlMemo);
        upper->setStretchFactor(0, 3);
        upper->setStretchFactor(1, 1);
        auto *lower = new QSplitter(Qt::Horizontal, tsCardType);
        lower->addWidget(cxgrdTopUpGive);
        lower->addWidget(cxgrdKouCiItem);
        auto *split = new QSplitter(Qt::Vertical, tsCardType);
        split->addWidget(upper);
        split->addWidget(lower);
        split->setStretchFactor(0, 2);
        split->setStretchFactor(1, 1);
        (new QVBoxLayout(tsCardType))->addWidget(split);
    }
    pgc->addTab(tsCardType, QStringLiteral("卡类型"));

    // 2 to 4: the card types a rule applies to on the left, the rule's rows on the right.
    qryCardType = makeDataSet(this, "qryCardType");
    qryCardType->setTag(1); // a list to choose from, never edited here
    qryTopUpTc = makeDataSet(this, "qryTopUpTc");
    qryItemTypeDiscount = makeDataSet(this, "qryItemTypeDiscount");
    qryItemSalePrice = makeDataSet(this, "qryItemSalePrice");
    // The grids are returned through pointers to the members because three tabs are built by the
    // same code. The order of the calls below fixes the tab indexes 1 to 3 that pgcChange switches
    // on, so moving a tab means changing both.
    const auto ruleTab = [this](const char *tabName, const QString &caption, const char *listName, const char *gridName,
                                common::DataGrid **list, common::DataGrid **grid) {
        auto *tab = new QWidget(pgc);
        tab->setObjectName(QLatin1StringView(tabName));
        *list = makeGrid(tab, listName);
        *grid = makeGrid(tab, gridName);
        auto *split = new QSplitter(Qt::Horizontal, tab);
        split->addWidget(*list);
        split->addWidget(*grid);
        split->setStretchFactor(1, 3);
        (new QVBoxLayout(tab))->addWidget(split);
        pgc->addTab(tab, caption);
    };
    ruleTab("tsTopUpTc", QStringLiteral("充值销售提成"), "cxgrdCardTypeTc", "cxgrdTopUpTc", &cxgrdCardTypeTc, &cxgrdTopUpTc);
    ruleTab("tsItemTypeDiscount", QStringLiteral("项目类型折扣"), "cxgrdCardTypeItemType", "cxgrdItemTypeDiscount",
            &cxgrdCardTypeItemType, &cxgrdItemTypeDiscount);
    ruleTab("tsItemSalePrice", QStringLiteral("项目会员价"), "cxgrdCardTypePrice", "cxgrdItemSalePrice", &cxgrdCardTypePrice,
            &cxgrdItemSalePrice);

    // 5 "积分规则".
    auto *tsPointRule = new QWidget(pgc);
    tsPointRule->setObjectName(QStringLiteral("tsPointRule"));
    dbGrpJiFenRule = new QGroupBox(tsPointRule);
    dbGrpJiFenRule->setObjectName(QStringLiteral("dbGrpJiFenRule"));
    rbJiFenRule0 = new QRadioButton(QStringLiteral("按消费金额范围计算"), dbGrpJiFenRule);
    rbJiFenRule0->setObjectName(QStringLiteral("rbJiFenRule0"));
    rbJiFenRule1 = new QRadioButton(QStringLiteral("按消费金额比率计算"), dbGrpJiFenRule);
    rbJiFenRule1->setObjectName(QStringLiteral("rbJiFenRule1"));
    grpJiFenRule = new QButtonGroup(this);
    // The button ids are the stored values of JiFenRule: setUpPointRule finds the button by the
    // stored number, and btnSaveClick writes the checked id back.
    grpJiFenRule->addButton(rbJiFenRule0, 0);
    grpJiFenRule->addButton(rbJiFenRule1, 1);
    auto *rules = new QHBoxLayout(dbGrpJiFenRule);
    rules->addWidget(rbJiFenRule0);
    rules->addWidget(rbJiFenRule1);
    edtJiFenRate = new QLineEdit(tsPointRule);
    edtJiFenRate->setObjectName(QStringLiteral("edtJiFenRate"));
    btnSave = new QPushButton(QStringLiteral("保存"), tsPointRule);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // Inside a dialog a push button is auto-default, and Enter in the rate box could then press it
    // and save.
    btnSave->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &THY_JiChuZLfrm::btnSaveClick);
    qryPointRule = makeDataSet(this, "qryPointRule");
    cxgrdPointRule = makeGrid(tsPointRule, "cxgrdPointRule");
    {
        auto *top = new QHBoxLayout;
        top->addWidget(dbGrpJiFenRule);
        top->addWidget(new QLabel(QStringLiteral("积分比率"), tsPointRule));
        top->addWidget(edtJiFenRate);
        top->addWidget(btnSave);
        top->addStretch();
        auto *layout = new QVBoxLayout(tsPointRule);
        layout->addLayout(top);
        layout->addWidget(cxgrdPointRule, 1);
    }
    pgc->addTab(tsPointRule, QStringLiteral("积分规则"));

    // Connected last, since adding the first tab already emits currentChanged. No tab change
    // during construction reaches pgcChange.
    connect(pgc, &QTabWidget::currentChanged, this, &THY_JiChuZLfrm::pgcChange);
}

THY_JiChuZLfrm::~THY_JiChuZLfrm() = default;

void THY_JiChuZLfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actQuery, actShenHe, actFanShen, actDesign, actPrint});
    // The order matters: setUpRuleLists follows MainData and reads its current card type, so the
    // card types must be open by then.
    setUpCardTypes();
    setUpRuleLists();
    setUpPointRule();
}

void THY_JiChuZLfrm::setUpCardTypes()
{
    const db::Database &db = common::PubDM->AdoConn;
    MainData->setQuery(db, QStringLiteral("select * from HY_CardType order by OrderID, CardTypeCode"));
    MainData->setUpdateTable(QStringLiteral("HY_CardType"), {QStringLiteral("CardTypeCode")});
    // The kinds are declared before open(), so the first load already uses them.
    MainData->addField(QStringLiteral("DiscountRate"), FieldKind::Money);
    for (const char *f : {"ValidMonths", "PrintNum", "CzTimes", "OrderID"})
        MainData->addField(QString::fromLatin1(f), FieldKind::Integer);
    MainData->open();
    MainData->setLabels({{"CardTypeCode", "卡类型编码"}, {"CardTypeName", "卡类型名称"}, {"DiscountRate", "卡折扣率"},
                         {"ValidMonths", "有效月份数"}, {"isTopUpTc", "充值销售提成"}, {"isItemTypeDiscount", "项目类型折扣"},
                         {"isItemPrice", "项目会员价"}, {"isBinding", "入场绑定项目"}, {"ItemCode", "项目编码"},
                         {"PrintNum", "打印次数"}, {"CzTimes", "次卡固定充值次数"}, {"OrderID", "排序"},
                         {"isStop", "是否停用"}, {"Memo", "卡类型介绍"}});
    hideFields(MainData, {"Memo"});
    for (const char *f : {"isItemTypeDiscount", "isItemPrice", "isBinding", "isStop"})
        MainData->field(QString::fromLatin1(f)).setShowAsCheck(true);
    // A new type starts with rate 1, twelve months and the three rule switches at "n". With "n" it
    // is absent from the left-hand lists of tabs 2 to 4 until a switch is changed and saved.
    MainData->setOnNewRow([](DataSet &ds) {
        masterdata::startNewRow(ds);
        ds.setValue(QStringLiteral("DiscountRate"), QVariant::fromValue(db::Money::fromWhole(1)));
        ds.setValue(QStringLiteral("ValidMonths"), 12);
        ds.setValue(QStringLiteral("isTopUpTc"), QStringLiteral("n"));
        ds.setValue(QStringLiteral("isItemTypeDiscount"), QStringLiteral("n"));
        ds.setValue(QStringLiteral("isItemPrice"), QStringLiteral("n"));
        ds.setValue(QStringLiteral("PrintNum"), 1);
    });
    MainData->setBeforePost([this](DataSet &ds) { return checkCardType(ds); });
    // A card type that other data still names cannot be deleted. Its deduction rows are not a
    // reason to refuse here; DeleteInTransaction removes them along with the type.
    MainData->setBeforeDelete([](DataSet &ds) {
        return masterdata::refuseUsedCode(ds.database(), ds.current().text(QStringLiteral("CardTypeCode")).trimmed(),
                                          db::codeusage::usagesOf(QStringLiteral("CardType")));
    });
    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(cxgrdCardType);
    binder->bind(dbmmoMemo, QStringLiteral("Memo"));
    cxgrdCardType->addSummary(QStringLiteral("CardTypeCode"), common::DataGrid::Summary::Count, QStringLiteral("行数: ###"));
    cxgrdCardType->setColumnEditor(QStringLiteral("CardTypeCode"), {common::ColumnEditor::Kind::Text, 10});
    cxgrdCardType->setColumnEditor(QStringLiteral("CardTypeName"), {common::ColumnEditor::Kind::Text, 20});
    pickCell(cxgrdCardType, QStringLiteral("ItemCode"), 6, [this] { cxgrdCardTypeItemCodeButtonClick(); });
    // The stored letter comes first, the caption second. Both "y" and "x" count as switched on for
    // the commission tab, whose filter leaves out "n" and blanks.
    common::ColumnEditor modes{common::ColumnEditor::Kind::Radio};
    modes.choices = {{QStringLiteral("n"), QStringLiteral("不启用")}, {QStringLiteral("y"), QStringLiteral("首充")},
                     {QStringLiteral("x"), QStringLiteral("续充")}};
    cxgrdCardType->setColumnEditor(QStringLiteral("isTopUpTc"), modes);
    cxgrdCardType->sizeColumnsToContent();
}

// Runs before a card type is posted, and returning false keeps the row in edit. The tests on the
// row's own values come first, those that query the database later.
bool THY_JiChuZLfrm::checkCardType(DataSet &ds)
{
    const common::Record row = ds.current();
    if (!masterdata::requireFilled(ds, QStringLiteral("CardTypeCode"), QStringLiteral("卡类型编码"))
        || !masterdata::requireFilled(ds, QStringLiteral("CardTypeName"), QStringLiteral("卡类型名称"))
        || !requireRate(ds, QStringLiteral("DiscountRate"), QStringLiteral("请输入卡类型折扣率!")))
        return false;
    // The item code has to exist just when the binding box is ticked; otherwise it is not looked
    // at, even if filled.
    if (row.isChecked(QStringLiteral("isBinding"))
        && !requireExisting(ds, QStringLiteral("ItemCode"), QStringLiteral("项目编码"), kItemName, QString(),
                            QStringLiteral("项目编码[")))
        return false;
    // The trimmed code is written back before the duplicate test, so the test and the post work on
    // the same text.
    const QString code = row.text(QStringLiteral("CardTypeCode")).trimmed();
    ds.setValue(QStringLiteral("CardTypeCode"), code);
    if (!masterdata::refuseDuplicateCode(ds, QStringLiteral("HY_CardType"), QStringLiteral("CardTypeCode")))
        return false;
    // A type in use keeps its code: the cards and rules that name it would lose it.
    if (ds.state() == DataSet::State::Edit) {
        // Both sides are compared trimmed, so a stored "01 " against "01" is no change of code and
        // the usage test is skipped.
        const QString stored = db::value::trimmed(ds.oldValue(QStringLiteral("CardTypeCode")));
        if (stored != code) {
            QList<masterdata::Usage> usages = db::codeusage::usagesOf(QStringLiteral("CardType"));
            // The deduction rows are added to the usages for a change of code, because nothing
            // here moves them to the new one. A type with such rows therefore keeps its code until
            // they are deleted.
            usages.append({QStringLiteral("HY_CardTypeKouCiXF"), QStringLiteral("CardTypeCode"), QStringLiteral("计次卡抵扣项目")});
            if (!masterdata::refuseUsedCode(ds.database(), stored, usages))
                return false;
        }
    }
    return true;
}

// Deduction rows are removed before the base class deletes the card type, while the row and its
// code are still current. Deletes in the rule lists and the points table go straight to the base
// class.
bool THY_JiChuZLfrm::DeleteInTransaction(DataSet &ds)
{
    if (&ds == MainData)
        db::members::deleteCountDeductions(ds.database(), ds.current().text(QStringLiteral("CardTypeCode")).trimmed());
    return TBase_WorkFrm::DeleteInTransaction(ds);
}

void THY_JiChuZLfrm::setUpRuleLists()
{
    // One rule list: its query over one card type's rows, its grid, its new rows' type.
    const auto rule = [this](DataSet *ds, common::DataGrid *grid, const QString &table, const QString &sql) {
        // The new-row handler asks the list for its code when a row is started, not when the
        // handler is set, so a new rule gets the card type on show at that moment. The ID is the
        // key for writing rows back, which is why the queries select it although it is hidden
        // later.
        auto *list = new RuleList(ds, sql, this);
        m_rules.append(list);
        ds->setUpdateTable(table, {QStringLiteral("ID")});
        ds->setOnNewRow([list](DataSet &row) { row.setValue(QStringLiteral("CardTypeCode"), list->code()); });
        (new common::FieldBinder(ds, this))->bind(grid);
        return list;
    };
    // Called before the dataset's first query, which runs in the show() loop further down.
    const auto money = [](DataSet *ds, std::initializer_list<const char *> fields) {
        for (const char *f : fields)
            ds->addField(QString::fromLatin1(f), FieldKind::Money);
    };

    money(qryTopUpGive, {"TopUpMoney", "GiveRate", "GiveMoney"});
    m_topUpGive = rule(qryTopUpGive, cxgrdTopUpGive, QStringLiteral("HY_CardTypeTopUpGive"),
                       QStringLiteral("SELECT ID, CardTypeCode, TopUpMoney, GiveRate, GiveMoney FROM HY_CardTypeTopUpGive "
                                      "WHERE CardTypeCode = ? ORDER BY TopUpMoney"));
    // The table name is repeated in the checks because refuseRepeated queries the table itself,
    // not the loaded rows. Each bound may occur once per card type.
    qryTopUpGive->setBeforePost([](DataSet &ds) {
        return checkBound(ds, QStringLiteral("HY_CardTypeTopUpGive"), QStringLiteral("TopUpMoney"),
                          QStringLiteral("充值金额区间"), true);
    });

    qryKouCiItem->addField(QStringLiteral("Number"), FieldKind::Integer);
    // The item name is joined in for display. Items missing from Sp_ItemDetail stay listed, and
    // COALESCE sorts them as if their order number were 0.
    m_kouCi = rule(qryKouCiItem, cxgrdKouCiItem, QStringLiteral("HY_CardTypeKouCiXF"),
                   QStringLiteral("SELECT k.ID, k.CardTypeCode, k.ItemCode, d.ItemName, k.Number FROM HY_CardTypeKouCiXF k "
                                  "LEFT JOIN Sp_ItemDetail d ON d.ItemCode = k.ItemCode WHERE k.CardTypeCode = ? "
                                  "ORDER BY COALESCE(d.OrderID, 0), k.ItemCode"));
    qryKouCiItem->setBeforePost([](DataSet &ds) {
        if (!requireExisting(ds, QStringLiteral("ItemCode"), QStringLiteral("计次抵扣项目编码"), kItemName,
                             QStringLiteral("ItemName"), QStringLiteral("项目编码[")))
            return false;
        if (ds.current().isNull(QStringLiteral("Number")))
            return refuse(QStringLiteral("请输入抵扣数量!"));
        if (ds.current().integer(QStringLiteral("Number")) <= 0)
            return refuse(QStringLiteral("请输入不小于0的数值!"));
        // One item can have one deduction count per card type, since a second row for it would
        // leave two counts to choose from.
        return refuseRepeated(ds, QStringLiteral("HY_CardTypeKouCiXF"), QStringLiteral("ItemCode"), true);
    });

    money(qryTopUpTc, {"TopUpMoney", "TcRate", "TcMoney"});
    m_topUpTc = rule(qryTopUpTc, cxgrdTopUpTc, QStringLiteral("HY_CardTypeTopUpTc"),
                     QStringLiteral("SELECT ID, CardTypeCode, TopUpMoney, TcRate, TcMoney FROM HY_CardTypeTopUpTc "
                                    "WHERE CardTypeCode = ? ORDER BY TopUpMoney"));
    qryTopUpTc->setBeforePost([](DataSet &ds) {
        return checkBound(ds, QStringLiteral("HY_CardTypeTopUpTc"), QStringLiteral("TopUpMoney"), QStringLiteral("充值金额"),
                          true);
    });

    money(qryItemTypeDiscount, {"DiscountRate"});
    m_itemType = rule(qryItemTypeDiscount, cxgrdItemTypeDiscount, QStringLiteral("HY_CardTypeItemTypeDiscount"),
                      QStringLiteral("SELECT k.ID, k.CardTypeCode, k.ItemTypeCode, t.ItemTypeName, k.DiscountRate "
                                     "FROM HY_CardTypeItemTypeDiscount k LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = k.ItemTypeCode "
                                     "WHERE k.CardTypeCode = ? ORDER BY COALESCE(t.OrderID, 0), k.ItemTypeCode"));
    // The three checks stop at the first refusal, so the user sees one message at a time. By the
    // time the repeat is tested, requireExisting has already put the trimmed code in the row.
    qryItemTypeDiscount->setBeforePost([](DataSet &ds) {
        return requireExisting(ds, QStringLiteral("ItemTypeCode"), QStringLiteral("项目类型编码"),
                               QStringLiteral("SELECT ItemTypeName FROM Sp_ItemType WHERE ItemTypeCode = ?"),
                               QStringLiteral("ItemTypeName"), QStringLiteral("项目类型编码["))
            && requireRate(ds, QStringLiteral("DiscountRate"), QStringLiteral("请输入项目类型折扣率!"))
            && refuseRepeated(ds, QStringLiteral("HY_CardTypeItemTypeDiscount"), QStringLiteral("ItemTypeCode"), true);
    });

    money(qryItemSalePrice, {"Price", "DiscountRate"});
    m_salePrice = rule(qryItemSalePrice, cxgrdItemSalePrice, QStringLiteral("HY_CardTypeItemSalePrice"),
                       QStringLiteral("SELECT k.ID, k.CardTypeCode, k.ItemCode, d.ItemName, k.Price, k.DiscountRate "
                                      "FROM HY_CardTypeItemSalePrice k LEFT JOIN Sp_ItemDetail d ON d.ItemCode = k.ItemCode "
                                      "WHERE k.CardTypeCode = ? ORDER BY COALESCE(d.OrderID, 0), k.ItemCode"));
    qryItemSalePrice->setBeforePost([](DataSet &ds) {
        if (!requireExisting(ds, QStringLiteral("ItemCode"), QStringLiteral("项目编码"), kItemName, QStringLiteral("ItemName"),
                             QStringLiteral("项目编码[")))
            return false;
        if (ds.current().isNull(QStringLiteral("Price")))
            return refuse(QStringLiteral("请输入会员价!"));
        // A member price of 0 is allowed, a negative one is not.
        if (ds.current().money(QStringLiteral("Price")) < db::Money())
            return refuse(QStringLiteral("请输入不小于0的数值!"));
        return refuseRepeated(ds, QStringLiteral("HY_CardTypeItemSalePrice"), QStringLiteral("ItemCode"), true);
    });

    // The lists follow: tab 1's the card-type grid, tabs 2 to 4's the left-hand list.
    m_topUpGive->follow(MainData);
    // MainData was opened before this connection, so the signals of its first load have passed.
    // That is why its two lists are shown explicitly below.
    m_kouCi->follow(MainData);
    for (RuleList *list : {m_topUpTc, m_itemType, m_salePrice})
        list->follow(qryCardType);
    const QString none;
    // Opening each list with no card type gives it its columns, which the hiding, labels and
    // editors below need. It also leaves the three lists of tabs 2 to 4 locked until a type is
    // chosen there.
    for (RuleList *list : m_rules)
        list->show(none, true);
    m_topUpGive->show(MainData->current().text(QStringLiteral("CardTypeCode")).trimmed(), true);
    m_kouCi->show(MainData->current().text(QStringLiteral("CardTypeCode")).trimmed(), true);

    for (DataSet *ds : {qryTopUpGive, qryKouCiItem, qryTopUpTc, qryItemTypeDiscount, qryItemSalePrice})
        hideFields(ds, {"ID", "CardTypeCode"});
    hideFields(qryItemSalePrice, {"DiscountRate"});
    // The name column comes from a joined table and is filled by the checks and pick-lists, so it
    // is not typed in. The discount list has no ItemName, and there ItemTypeName is taken instead.
    for (DataSet *ds : {qryKouCiItem, qryItemTypeDiscount, qryItemSalePrice})
        ds->field(ds->hasField(QStringLiteral("ItemName")) ? QStringLiteral("ItemName") : QStringLiteral("ItemTypeName"))
            .setReadOnly(true);
    qryTopUpGive->setLabels({{"TopUpMoney", "充值金额区间"}, {"GiveRate", "赠送比率"}, {"GiveMoney", "赠送金额"}});
    qryTopUpTc->setLabels({{"TopUpMoney", "充值金额"}, {"TcRate", "提成比率"}, {"TcMoney", "提成金额"}});
    qryKouCiItem->setLabels({{"ItemCode", "次卡抵扣项目编码"}, {"ItemName", "项目名称"}, {"Number", "计次卡抵扣数量"}});
    qryItemTypeDiscount->setLabels({{"ItemTypeCode", "项目类型编码"}, {"ItemTypeName", "项目类型名称"}, {"DiscountRate", "折扣率"}});
    qryItemSalePrice->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"Price", "会员价"}});

    pickCell(cxgrdKouCiItem, QStringLiteral("ItemCode"), 6, [this] { cxgrdKouCiItemItemCodeButtonClick(); });
    pickCell(cxgrdItemSalePrice, QStringLiteral("ItemCode"), 10, [this] { cxgrdItemSalePriceItemCodeButtonClick(); });
    pickCell(cxgrdItemTypeDiscount, QStringLiteral("ItemTypeCode"), 10,
             [this] { cxgrdItemTypeDiscountItemTypeCodeButtonClick(); });

    // The left-hand list: names only, empty until a tab asks for it.
    qryCardType->setQuery(common::PubDM->AdoConn,
                          QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType WHERE 1 = 0"));
    // Opening with no rows yields the columns for the bindings below. It also makes the dataset
    // active, which is what pgcChange waits for.
    qryCardType->open();
    hideFields(qryCardType, {"CardTypeCode"});
    qryCardType->setLabels({{"CardTypeName", "卡类型名称"}});
    // The three grids share one dataset and so one current card type. Choosing a type in one of
    // them moves all three rule lists, not just the one in front.
    for (common::DataGrid *grid : {cxgrdCardTypeTc, cxgrdCardTypeItemType, cxgrdCardTypePrice}) {
        (new common::FieldBinder(qryCardType, this))->bind(grid);
        grid->addSummary(QStringLiteral("CardTypeName"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    }
    for (common::DataGrid *grid : {cxgrdTopUpGive, cxgrdKouCiItem, cxgrdTopUpTc, cxgrdItemTypeDiscount, cxgrdItemSalePrice})
        grid->sizeColumnsToContent();
}

void THY_JiChuZLfrm::setUpPointRule()
{
    const common::Record parameter = common::PubDM->qryParameter->current();
    const QString rule = parameter.text(QStringLiteral("JiFenRule")).trimmed();
    // The radio item the stored rule names; none for a value that is neither.
    if (rule == u"0" || rule == u"1")
        grpJiFenRule->button(rule.toInt())->setChecked(true);
    // Four decimals are printed and the trailing zeros cut: "0.0500" becomes "0.05", "1.0000"
    // becomes "1" and "0.0000" becomes "0". The pattern counts on the decimals being there;
    // applied to a plain "10" it would leave "1".
    edtJiFenRate->setText(parameter.isNull(QStringLiteral("JiFenRate"))
                              ? QString()
                              : parameter.money(QStringLiteral("JiFenRate")).toString(4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))));

    qryPointRule->setQuery(common::PubDM->AdoConn, QStringLiteral("select * From HY_PointRule order by XFMoney"));
    qryPointRule->setUpdateTable(QStringLiteral("HY_PointRule"), {QStringLiteral("ID")});
    qryPointRule->addField(QStringLiteral("XFMoney"), FieldKind::Money);
    qryPointRule->addField(QStringLiteral("JiFen"), FieldKind::Integer);
    qryPointRule->open();
    hideFields(qryPointRule, {"ID"});
    qryPointRule->setLabels({{"XFMoney", "消费金额"}, {"JiFen", "即得积分"}});
    // The points table is one list for all card types, so the amount must be unique in the whole
    // table and the check runs unscoped.
    qryPointRule->setBeforePost([](DataSet &ds) {
        return checkBound(ds, QStringLiteral("HY_PointRule"), QStringLiteral("XFMoney"), QStringLiteral("消费金额"), false);
    });
    (new common::FieldBinder(qryPointRule, this))->bind(cxgrdPointRule);
    cxgrdPointRule->sizeColumnsToContent();
}

// Refills the left-hand list for the tab in front. Querying anew on each change of tab lets
// switches saved on the first tab take effect without reopening the window.
void THY_JiChuZLfrm::pgcChange(int index)
{
    if (!qryCardType->isActive())
        return; // not shown yet: the first show builds the lists
    QString filter;
    switch (index) {
    // A NULL switch is turned into a blank and left out like "n", which leaves the types set to
    // "y" or "x".
    case 1: filter = QStringLiteral("COALESCE(isTopUpTc, '') NOT IN ('n', '')"); break;
    case 2: filter = QStringLiteral("isItemTypeDiscount = 'y'"); break;
    case 3: filter = QStringLiteral("isItemPrice = 'y'"); break;
    // On the first and last tab the list is emptied, so the rule lists that follow it have no card
    // type there.
    default: filter = QStringLiteral("1 = 0"); break;
    }
    qryCardType->setQuery(common::PubDM->AdoConn,
                          QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType WHERE %1 "
                                         "ORDER BY OrderID, CardTypeCode").arg(filter));
    qryCardType->open(); // on its first row
}

// Writes the rule and the rate into the settings row that the whole program shares through PubDM.
// A rate that does not parse stops here, before that dataset is touched.
void THY_JiChuZLfrm::btnSaveClick()
{
    const std::optional<db::Money> rate = db::Money::parse(edtJiFenRate->text());
    if (!rate) {
        ShowWarningBox(QStringLiteral("保存失败,请输入有效的值!"));
        return;
    }
    DataSet *parameter = common::PubDM->qryParameter;
    // The shared dataset is opened for writing just for this save. Its earlier read-only state is
    // put back on success and on failure, so other users of the settings find it as it was.
    const bool wasReadOnly = parameter->isReadOnly();
    try {
        parameter->setReadOnly(false);
        if (!parameter->isEditing())
            parameter->edit();
        // checkedId() is -1 when no radio button is set, which happens when the stored rule is
        // neither 0 nor 1. The stored value is then left alone and just the rate is saved.
        if (grpJiFenRule->checkedId() >= 0)
            parameter->setValue(QStringLiteral("JiFenRule"), QString::number(grpJiFenRule->checkedId()));
        parameter->setValue(QStringLiteral("JiFenRate"), QVariant::fromValue(*rate));
        parameter->post();
        parameter->setReadOnly(wasReadOnly);
        ShowInfoBox(QStringLiteral("保存成功!"));
    } catch (const std::exception &) { // the database's refusal, or no settings row to edit
        // The edit is cancelled before the read-only state returns; otherwise the shared settings
        // row would stay in edit with values that were not stored.
        if (parameter->isEditing())
            parameter->cancel();
        parameter->setReadOnly(wasReadOnly);
        ShowInfoBox(QStringLiteral("保存失败!"));
    }
}

// Opens the item list when the given dataset has a row in edit, and returns true once an item was
// chosen. The choice is then in SelectResult: code at 0, name at 1, unit price at 2. Callers must
// test the result before reading it.
bool THY_JiChuZLfrm::pickItem(DataSet &ds)
{
    if (!ds.isEditing())
        return false;
    return SelectFromSQL(QStringLiteral("SELECT ItemCode, ItemName, price FROM Sp_ItemDetail ORDER BY OrderID, ItemCode"),
                         {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单价")}, {0, 1, 2});
}

void THY_JiChuZLfrm::cxgrdCardTypeItemCodeButtonClick()
{
    // The card type row takes the code alone, since its table has no column for the item's name.
    if (pickItem(*MainData))
        MainData->setValue(QStringLiteral("ItemCode"), SelectResult.value(0));
}

void THY_JiChuZLfrm::cxgrdItemSalePriceItemCodeButtonClick()
{
    if (!pickItem(*qryItemSalePrice))
        return;
    qryItemSalePrice->setValue(QStringLiteral("ItemCode"), SelectResult.value(0));
    qryItemSalePrice->setValue(QStringLiteral("ItemName"), SelectResult.value(1));
    // The rate is hidden in this grid, so picking an item is what sets it to 1 here. The item's
    // own unit price is not copied; the member price is left for the user to enter.
    qryItemSalePrice->setValue(QStringLiteral("DiscountRate"), QVariant::fromValue(db::Money::fromWhole(1)));
}

void THY_JiChuZLfrm::cxgrdKouCiItemItemCodeButtonClick()
{
    if (!pickItem(*qryKouCiItem))
        return;
    qryKouCiItem->setValue(QStringLiteral("ItemCode"), SelectResult.value(0));
    qryKouCiItem->setValue(QStringLiteral("ItemName"), SelectResult.value(1));
    // A pick sets the count to 1, also over a count already typed, so the item should be picked
    // before the number is entered.
    qryKouCiItem->setValue(QStringLiteral("Number"), 1);
}

void THY_JiChuZLfrm::cxgrdItemTypeDiscountItemTypeCodeButtonClick()
{
    // Makes the same test as pickItem, needed here because this list comes from another table and
    // does not go through that method.
    if (!qryItemTypeDiscount->isEditing())
        return;
    if (!SelectFromSQL(QStringLiteral("SELECT ItemTypeCode, ItemTypeName FROM Sp_ItemType ORDER BY OrderID, ItemTypeCode"),
                       {QStringLiteral("项目类型编码"), QStringLiteral("项目类型名称")}, {0, 1}))
        return;
    // The name is set along with the code, so the grid shows it at once; the check before posting
    // looks it up again.
    qryItemTypeDiscount->setValue(QStringLiteral("ItemTypeCode"), SelectResult.value(0));
    qryItemTypeDiscount->setValue(QStringLiteral("ItemTypeName"), SelectResult.value(1));
}

} // namespace workstation
