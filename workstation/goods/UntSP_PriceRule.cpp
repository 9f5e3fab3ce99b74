/*
 * Edits billing rules: a rule list with its editor, and three dependent lists holding the rule's
 * time slots, hour ranges and remaining-minute rows. Moving in the rule list reopens the dependent
 * lists for the new rule code through MainDataAfterScroll and openDetails, and the rule's two
 * modes decide which of their boxes are visible. While a rule is inserted, edited or deleted,
 * m_scrollFollows is false and the lists stay put; the toolbar methods must switch it back on
 * along each way out. m_detailCode remembers which rule the lists were opened for, so they can
 * catch up after a detail row was in edit.
 */
#include "UntSP_PriceRule.h"

#include "GoodsCodes.h"
#include "TimeWindows.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/PriceCalendar.h"
#include "database/PriceRule.h"
#include "workstation/shell/MasterData.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPriceRule, "zur.goods.pricerules")

namespace workstation {

namespace {

// The key field of the rule table and also the link field of all three dependent tables, so one
// constant serves both.
const QString kRuleCode = QStringLiteral("PriceRuleCode");
const QString kRuleTable = QStringLiteral("Sp_PriceRule");

// "Price1" .. "Price8" as a column list, and their captions.
QString priceColumns()
{
    // Takes the names from priceField, the same source the field kinds in FormFirstShow use, so
    // the select list and the typed fields cannot drift apart.
    QStringList columns;
    for (int i = 1; i <= 8; ++i)
        columns << db::pricecalendar::priceField(i);
    return columns.join(QStringLiteral(", "));
}

void labelPrices(common::DataSet &ds)
{
    // The week starts with Sunday at 1, so Wednesday is Price4 and Saturday Price7; 8 is the
    // holiday price and no weekday.
    ds.setLabels({{"Price1", "星期天"}, {"Price2", "星期一"}, {"Price3", "星期二"}, {"Price4", "星期三"}, {"Price5", "星期四"},
                  {"Price6", "星期五"}, {"Price7", "星期六"}, {"Price8", "节假日"}});
}

// The first failing check shows its box and puts the focus on the control it names.
bool refuse(QWidget *focus, const QString &text)
{
    // Returns false so that a check can end with "return refuse(...)". The detail checks pass
    // nullptr, which leaves the focus where it is.
    ShowInfoBox(text);
    if (focus && focus->isVisible())
        focus->setFocus();
    return false;
}

} // namespace

TSP_PriceRulefrm::TSP_PriceRulefrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SP_PriceRulefrm"));
    setWindowTitle(QStringLiteral("计费规则"));
    // Takes the member pointer by reference, so the lambda creates the data set and fills the
    // member in one call. The helpers below that take a pointer reference work the same way.
    const auto detail = [this](common::DataSet *&ds, const char *name) {
        ds = new common::DataSet(this);
        ds->setObjectName(QLatin1StringView(name));
        ds->setReadOnly(true);
    };
    detail(qryPriceRuleOfShiDuan, "qryPriceRuleOfShiDuan");
    detail(qryPriceRuleOfHour, "qryPriceRuleOfHour");
    detail(qryMinuteRule, "qryMinuteRule");

    // The rule list is not edited in place, since its fields have the editor on the right; the
    // three dependent lists have no editor and are edited in their cells.
    const auto grid = [this](common::DataGrid *&g, const char *name, bool inPlace) {
        g = new common::DataGrid(pnlMain);
        g->setObjectName(QLatin1StringView(name));
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setInPlaceEditing(inPlace);
    };
    grid(cxgrdMain, "cxgrdMain", false);
    grid(cxgrdShiDuan, "cxgrdShiDuan", true);
    grid(cxgrdHour, "cxgrdHour", true);
    grid(cxgrdMinute, "cxgrdMinute", true);

    auto *editor = new QWidget(pnlMain);
    editor->setObjectName(QStringLiteral("pnlEdit"));
    auto *form = new QGridLayout(editor);
    const auto line = [editor](QLineEdit *&e, const char *name) {
        e = new QLineEdit(editor);
        e->setObjectName(QLatin1StringView(name));
        return e;
    };
    const auto label = [editor](const char *text) { return new QLabel(QString::fromUtf8(text), editor); };
    // The order of the two buttons matters: FormFirstShow binds the group to the values "1" and
    // "2", so the first button stands for 1 and the second for 2.
    const auto radioGroup = [editor](QGroupBox *&box, const char *name, const char *caption, QRadioButton *&first,
                                     const char *firstName, const char *firstText, QRadioButton *&second,
                                     const char *secondName, const char *secondText) {
        box = new QGroupBox(QString::fromUtf8(caption), editor);
        box->setObjectName(QLatin1StringView(name));
        auto *row = new QHBoxLayout(box);
        first = new QRadioButton(QString::fromUtf8(firstText), box);
        first->setObjectName(QLatin1StringView(firstName));
        second = new QRadioButton(QString::fromUtf8(secondText), box);
        second->setObjectName(QLatin1StringView(secondName));
        row->addWidget(first);
        row->addWidget(second);
        row->addStretch();
        return box;
    };
    // Adding the edit to this row's layout moves it from the editor to the new widget as its
    // parent, so it is laid out and deleted with the row.
    const auto amount = [editor](QLineEdit *edit, const char *before, const char *after) {
        auto *w = new QWidget(editor);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(QString::fromUtf8(before), w));
        row->addWidget(edit);
        row->addWidget(new QLabel(QString::fromUtf8(after), w));
        row->addStretch();
        return w;
    };
    form->addWidget(label("计费规则编码*"), 0, 0);
    form->addWidget(line(edtPriceRuleCode, "edtPriceRuleCode"), 0, 1);
    form->addWidget(label("计费规则名称*"), 0, 2);
    form->addWidget(line(edtPriceRuleName, "edtPriceRuleName"), 0, 3);
    form->addWidget(radioGroup(RzDBRadioGroup1, "RzDBRadioGroup1", "计费方式", rbShiDuan, "rbShiDuan", "按时段计费", rbHour,
                               "rbHour", "按小时计费"),
                    1, 0, 1, 2);
    form->addWidget(amount(line(edtDelayMinute, "edtDelayMinute"), "延迟", "分钟开始计费"), 1, 2, 1, 2);
    form->addWidget(amount(line(edtLowerMoney, "edtLowerMoney"), "最低消费", "元"), 2, 0, 1, 2);
    form->addWidget(amount(line(edtHighMoney, "edtHighMoney"), "最高消费", "元"), 2, 2, 1, 2);
    form->addWidget(radioGroup(RzDBRadioGroup2, "RzDBRadioGroup2", "剩余分钟处理", rbActualMinutes, "rbActualMinutes",
                               "按实际分钟数 每小时单价/60*实际分钟", rbMinuteRule, "rbMinuteRule", "按余时规则"),
                    3, 0, 1, 4);
    chbxStop = new QCheckBox(QStringLiteral("是否停用"), editor);
    chbxStop->setObjectName(QStringLiteral("chbxStop"));
    form->addWidget(chbxStop, 4, 0);
    edtPriceRuleCode->setMaxLength(2); // the widths of the columns
    edtPriceRuleName->setMaxLength(30);
    form->addWidget(label("排序"), 4, 2);
    form->addWidget(line(edtOrderID, "edtOrderID"), 4, 3);

    const auto box = [this](QGroupBox *&b, const char *name, const char *caption, common::DataGrid *g) {
        b = new QGroupBox(QString::fromUtf8(caption), pnlMain);
        b->setObjectName(QLatin1StringView(name));
        auto *l = new QVBoxLayout(b);
        l->addWidget(g);
        // Hidden until RzDBRadioGroup1Change or RzDBRadioGroup2Change finds a rule whose mode
        // needs the box.
        b->hide();
        return b;
    };
    auto *right = new QWidget(pnlMain);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(editor);
    // The slot and hour boxes share one place: a rule shows one of them.
    rightLayout->addWidget(box(gbShiDuan, "gbShiDuan", "时段计费", cxgrdShiDuan), 1);
    rightLayout->addWidget(box(gbHour, "gbHour", "小时计费", cxgrdHour), 1);
    rightLayout->addWidget(box(gbMinute, "gbMinute", "余时规则", cxgrdMinute), 1);
    rightLayout->addStretch();
    auto *splitter = new QSplitter(pnlMain);
    splitter->addWidget(cxgrdMain);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // The hooks are set before any query is opened. A BeforePost or BeforeDelete hook that returns
    // false refuses the action, and it has shown its own message by then or left that to the
    // helper it called.
    MainData->setOnNewRow([this](common::DataSet &ds) { MainDataAfterInsert(ds); });
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) { return MainDataBeforeDelete(ds); });
    qryPriceRuleOfShiDuan->setOnNewRow([this](common::DataSet &ds) { qryPriceRuleOfShiDuanAfterInsert(ds); });
    qryPriceRuleOfShiDuan->setBeforePost([this](common::DataSet &ds) { return qryPriceRuleOfShiDuanBeforePost(ds); });
    qryPriceRuleOfHour->setOnNewRow([this](common::DataSet &ds) { qryPriceRuleOfHourAfterInsert(ds); });
    qryPriceRuleOfHour->setBeforePost([this](common::DataSet &ds) { return qryPriceRuleOfHourBeforePost(ds); });
    qryMinuteRule->setOnNewRow([this](common::DataSet &ds) { qryMinuteRuleAfterInsert(ds); });
    qryMinuteRule->setBeforePost([this](common::DataSet &ds) { return qryMinuteRuleBeforePost(ds); });
}

// The lists that depend on the current rule. Code that opens them, tests them for an edit or
// connects to them loops over this, so a further dependent list has to be added here.
QList<common::DataSet *> TSP_PriceRulefrm::details() const
{
    return {qryPriceRuleOfShiDuan, qryPriceRuleOfHour, qryMinuteRule};
}

void TSP_PriceRulefrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actQuery, actShenHe, actFanShen});
}

// Sets up the rule list, then the dependent lists, and connects the signals last. On a database
// error it logs the technical text, shows a plain message and returns before connecting, so the
// lists do not follow the rule list then.
void TSP_PriceRulefrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    try {
        // The first two columns must stay code and name, because the loop further down hides the
        // fields from index 2 on by position.
        MainData->setQuery(common::PubDM->AdoConn,
                           QStringLiteral("SELECT PriceRuleCode, PriceRuleName, PriceRuleMode, DelayMinute, LowerMoney, HighMoney, "
                                          "CalMinuteMode, isStop, OrderID FROM Sp_PriceRule ORDER BY OrderID, PriceRuleCode"));
        MainData->setUpdateTable(kRuleTable, {kRuleCode});
        for (const char *integer : {"DelayMinute", "OrderID"})
            MainData->addField(QString::fromLatin1(integer), common::FieldKind::Integer);
        for (const char *money : {"LowerMoney", "HighMoney"})
            MainData->addField(QString::fromLatin1(money), common::FieldKind::Money);
        MainData->setReportName(QStringLiteral("计费规则"));
        MainData->open();
        MainData->setLabels({{"PriceRuleCode", "规则编码"}, {"PriceRuleName", "规则名称"}, {"PriceRuleMode", "计费方式"},
                             {"DelayMinute", "延迟"}, {"LowerMoney", "最低消费"}, {"HighMoney", "最高消费"},
                             {"CalMinuteMode", "剩余分钟处理"}, {"isStop", "是否停用"}, {"OrderID", "排序"}});
        for (int i = 2; i < MainData->fieldCount(); ++i)
            MainData->field(i).setVisible(false); // the list shows code and name
        auto *binder = new common::FieldBinder(MainData, this);
        binder->bind(cxgrdMain);
        cxgrdMain->addSummary(kRuleCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        const std::pair<QLineEdit *, const char *> edits[] = {
            {edtPriceRuleCode, "PriceRuleCode"}, {edtPriceRuleName, "PriceRuleName"}, {edtDelayMinute, "DelayMinute"},
            {edtLowerMoney, "LowerMoney"},       {edtHighMoney, "HighMoney"},         {edtOrderID, "OrderID"}};
        for (const auto &[edit, field] : edits)
            binder->bind(edit, QString::fromLatin1(field));
        // The values are given in button order: "1" is by time slot and "2" by hour, as
        // RzDBRadioGroup1Change reads them.
        binder->bind(RzDBRadioGroup1, QStringLiteral("PriceRuleMode"), {QStringLiteral("1"), QStringLiteral("2")});
        // "1" is by actual minutes and "2" by the remaining-minute rows, which is the only value
        // that shows gbMinute.
        binder->bind(RzDBRadioGroup2, QStringLiteral("CalMinuteMode"), {QStringLiteral("1"), QStringLiteral("2")});
        binder->bind(chbxStop, QStringLiteral("isStop"));

        // The remaining-minute list has no price columns, so it is left out. The kinds are
        // declared once here and before openDetails opens the lists.
        for (common::DataSet *ds : details())
            for (int i = 1; i <= 8; ++i)
                if (ds != qryMinuteRule)
                    ds->addField(db::pricecalendar::priceField(i), common::FieldKind::Money);
        for (const char *integer : {"StartHour", "EndHour"})
            qryPriceRuleOfHour->addField(QString::fromLatin1(integer), common::FieldKind::Integer);
        for (const char *integer : {"RemainingMin", "CalMin"})
            qryMinuteRule->addField(QString::fromLatin1(integer), common::FieldKind::Integer);
        // An empty rule list still opens the dependent lists, under an empty code. The labels and
        // grid bindings below can then be set up in the same way with or without a rule.
        openDetails(MainData->current().isValid() ? MainData->current().text(kRuleCode) : QString());
        qryPriceRuleOfShiDuan->setLabels({{"StartTime", "计费时段始"}, {"EndTime", "计费时段止"}});
        qryPriceRuleOfHour->setLabels({{"StartHour", "计费小时始"}, {"EndHour", "计费小时止"}});
        qryMinuteRule->setLabels({{"RemainingMin", "剩余分钟"}, {"CalMin", "计算分钟"}});
        const std::pair<common::DataSet *, common::DataGrid *> lists[] = {
            {qryPriceRuleOfShiDuan, cxgrdShiDuan}, {qryPriceRuleOfHour, cxgrdHour}, {qryMinuteRule, cxgrdMinute}};
        for (const auto &[ds, g] : lists) {
            if (ds != qryMinuteRule)
                labelPrices(*ds);
            // The code is the same in all rows of a dependent list, and startDetailRow fills it
            // in, so the user never needs to see or type it.
            ds->field(kRuleCode).setVisible(false);
            (new common::FieldBinder(ds, this))->bind(g);
        }
        for (common::DataGrid *g : {cxgrdMain, cxgrdShiDuan, cxgrdHour, cxgrdMinute})
            g->sizeColumnsToContent();
    } catch (const db::DbError &e) {
        qCWarning(lcPriceRule).noquote() << "billing-rule page failed to open:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return;
    }
    // The boxes follow the rule's modes as the row shows them: after a move, and as a mode
    // is chosen in the editor.
    connect(MainData, &common::DataSet::dataChanged, this, [this] {
        // Both handlers read the current row afresh, so calling them on any data change is
        // harmless even when no mode was touched.
        RzDBRadioGroup1Change();
        RzDBRadioGroup2Change();
    });
    // Connected after the first opening, so that setting up the rule list does not run the
    // handler; the call at the end of this method does the first run instead.
    connect(MainData, &common::DataSet::currentRowChanged, this, &TSP_PriceRulefrm::MainDataAfterScroll);
    // A detail row in edit keeps its list; once it is saved or cancelled the lists catch up
    // with the rule list.
    for (common::DataSet *ds : details())
        connect(ds, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
            // The comparison with m_detailCode stops a loop: openDetails itself brings the lists
            // to Browse, and without the test each of those signals would open them again.
            // Example: a slot of rule 01 is in edit while the user moves to rule 02; the lists
            // stay on 01, and on save 02 differs from 01 and they reload.
            if (state == common::DataSet::State::Browse && m_scrollFollows && MainData->current().isValid()
                && MainData->current().text(kRuleCode) != m_detailCode)
                MainDataAfterScroll();
        });
    // Also gives the boxes their first visible or hidden state, since no signal has reached the
    // handlers yet.
    MainDataAfterScroll();
}

// Points all three lists at one rule and opens them. May throw a DbError, which each caller
// catches itself; m_detailCode already holds the new code then, even if only some of the lists
// were opened.
void TSP_PriceRulefrm::openDetails(const QString &ruleCode)
{
    m_detailCode = ruleCode; // first: opening a list announces its state
    const db::Database &db = common::PubDM->AdoConn;
    const QString prices = priceColumns();
    // Only the fixed price column names are put into the SQL text; the rule code goes in as a
    // parameter.
    qryPriceRuleOfShiDuan->setQuery(db,
                                    QStringLiteral("SELECT PriceRuleCode, StartTime, EndTime, %1 FROM Sp_PriceRuleOfShiDuan "
                                                   "WHERE PriceRuleCode = ? ORDER BY StartTime").arg(prices),
                                    {ruleCode});
    // A row is identified by rule code and start, the same pair that the duplicate check before a
    // save tests. The two other lists follow this pattern with StartHour and RemainingMin.
    qryPriceRuleOfShiDuan->setUpdateTable(QStringLiteral("Sp_PriceRuleOfShiDuan"), {kRuleCode, QStringLiteral("StartTime")});
    qryPriceRuleOfHour->setQuery(db,
                                 QStringLiteral("SELECT PriceRuleCode, StartHour, EndHour, %1 FROM Sp_PriceRuleOfHour "
                                                "WHERE PriceRuleCode = ? ORDER BY StartHour").arg(prices),
                                 {ruleCode});
    qryPriceRuleOfHour->setUpdateTable(QStringLiteral("Sp_PriceRuleOfHour"), {kRuleCode, QStringLiteral("StartHour")});
    qryMinuteRule->setQuery(db,
                            QStringLiteral("SELECT PriceRuleCode, RemainingMin, CalMin FROM Sp_MinuteRule "
                                           "WHERE PriceRuleCode = ? ORDER BY RemainingMin"),
                            {ruleCode});
    qryMinuteRule->setUpdateTable(QStringLiteral("Sp_MinuteRule"), {kRuleCode, QStringLiteral("RemainingMin")});
    for (common::DataSet *ds : details())
        ds->open();
}

// Brings the dependent lists and boxes in line with the current rule. It runs on every move in the
// rule list and again after a rule was saved, cancelled or deleted.
void TSP_PriceRulefrm::MainDataAfterScroll()
{
    // While a rule is being inserted, edited or deleted, moves in the rule list are ignored.
    if (!m_scrollFollows || !MainData->isActive())
        return;
    // Reopening would drop the row the user is typing. The stateChanged handler from FormFirstShow
    // catches up once that row is back in Browse.
    for (common::DataSet *ds : details())
        if (ds->isEditing())
            return;
    const common::Record rule = MainData->current();
    try {
        openDetails(rule.isValid() ? rule.text(kRuleCode) : QString());
        for (common::DataGrid *g : {cxgrdShiDuan, cxgrdHour, cxgrdMinute})
            g->sizeColumnsToContent();
    } catch (const db::DbError &e) {
        qCWarning(lcPriceRule).noquote() << "billing-rule rows failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Outside the try block, so the boxes follow the rule's modes even when its rows could not be
    // read.
    RzDBRadioGroup1Change();
    RzDBRadioGroup2Change();
}

void TSP_PriceRulefrm::RzDBRadioGroup1Change()
{
    const common::Record rule = MainData->current();
    // With no rule, or a new one whose mode is not chosen yet, the text is empty and both boxes
    // stay hidden.
    const QString mode = rule.isValid() ? rule.text(QStringLiteral("PriceRuleMode")) : QString();
    gbShiDuan->setVisible(mode == u"1");
    gbHour->setVisible(mode == u"2");
}

void TSP_PriceRulefrm::RzDBRadioGroup2Change()
{
    const common::Record rule = MainData->current();
    // Independent of the billing mode: a rule by time slot with CalMinuteMode 2 shows the slot box
    // and the minute box together.
    gbMinute->setVisible(rule.isValid() && rule.text(QStringLiteral("CalMinuteMode")) == u"2");
}

// ---- the rule list ----

void TSP_PriceRulefrm::MainDataBeforeInsert()
{
    // Must come before the insert itself, which moves the current row and would otherwise reload
    // the lists.
    m_scrollFollows = false;
}

void TSP_PriceRulefrm::MainDataAfterInsert(common::DataSet &ds)
{
    // Zero means the limit is not in use; MainDataBeforePost accepts it and leaves it out of the
    // comparison of the two limits.
    ds.setValue(QStringLiteral("LowerMoney"), QVariant::fromValue(db::Money()));
    ds.setValue(QStringLiteral("HighMoney"), QVariant::fromValue(db::Money()));
    masterdata::startNewRow(ds);
    // A new rule has no rows yet; the two modes start empty and must be chosen.
    try {
        // Called directly because following is switched off by now. Without it the new rule would
        // show the rows of the rule that was current before. A failure is only logged, and the
        // insert goes on.
        openDetails(QString());
    } catch (const db::DbError &e) {
        qCWarning(lcPriceRule).noquote() << "billing-rule rows failed:" << e.technical();
    }
}

void TSP_PriceRulefrm::MainDataBeforeEdit()
{
    m_scrollFollows = false;
}

// Runs the checks in the order of the editor's fields and stops at the first failure. The tests on
// other tables come last, after the rule has passed all tests on its own values.
bool TSP_PriceRulefrm::MainDataBeforePost(common::DataSet &ds)
{
    const common::Record rule = ds.current();
    // Written back only if trimming changes something, so a clean code is not set again. The name
    // is trimmed just for the empty test and stored as typed.
    if (rule.text(kRuleCode) != rule.text(kRuleCode).trimmed())
        ds.setValue(kRuleCode, rule.text(kRuleCode).trimmed());
    if (rule.text(kRuleCode).isEmpty())
        return refuse(edtPriceRuleCode, QStringLiteral("请输入计费规则编码!"));
    if (rule.text(QStringLiteral("PriceRuleName")).trimmed().isEmpty())
        return refuse(edtPriceRuleName, QStringLiteral("请输入计费规则名称!"));
    if (rule.text(QStringLiteral("PriceRuleMode")).isEmpty())
        return refuse(rbShiDuan, QStringLiteral("请选择计费方式!"));
    const db::Money lower = rule.money(QStringLiteral("LowerMoney"));
    const db::Money high = rule.money(QStringLiteral("HighMoney"));
    // Only negative amounts are refused; zero passes as "not in use".
    if (lower < db::Money())
        return refuse(edtLowerMoney, QStringLiteral("如需启用最低消费请输入大于0的数值!"));
    if (high < db::Money())
        return refuse(edtHighMoney, QStringLiteral("如需启用最高消费请输入大于0的数值!"));
    // The limits are compared only if both are in use: lowest 50 with highest 0 passes, 50 with 50
    // passes, 50 with 30 is refused.
    if (lower > db::Money() && high > db::Money() && high < lower)
        return refuse(edtHighMoney, QStringLiteral("最低消费不允许大于最高消费,请重新输入!"));
    if (rule.text(QStringLiteral("CalMinuteMode")).isEmpty())
        return refuse(rbActualMinutes, QStringLiteral("请选择剩余分钟处理方式!"));
    // Items refer to a rule by its code: a used code stays as it is.
    if (!masterdata::refuseDuplicateCode(ds, kRuleTable, kRuleCode)
        || !goods::refuseUsedOnCodeChange(ds, kRuleTable, kRuleCode, QStringLiteral("PriceRule"))) {
        // Both tests concern the code, so the focus goes there whichever of them refused.
        edtPriceRuleCode->setFocus();
        return false;
    }
    return true;
}

void TSP_PriceRulefrm::MainDataAfterPost()
{
    // The flag has to be set before the call, because MainDataAfterScroll returns at once while it
    // is false. The cancel and delete counterparts keep the same order.
    m_scrollFollows = true;
    MainDataAfterScroll();
}

// Also used when an insert or edit did not start, to undo what MainDataBeforeInsert or
// MainDataBeforeEdit switched off.
void TSP_PriceRulefrm::MainDataAfterCancel()
{
    m_scrollFollows = true;
    MainDataAfterScroll();
}

bool TSP_PriceRulefrm::MainDataBeforeDelete(common::DataSet &ds)
{
    // Stopped items count too: they still name the rule.
    if (!goods::refuseUsedOnDelete(ds, kRuleTable, kRuleCode, QStringLiteral("PriceRule")))
        return false;
    // Set only once the deletion is allowed. It keeps the lists still while the row disappears;
    // actDeleteExecute calls MainDataAfterDelete afterwards to switch following on again.
    m_scrollFollows = false;
    return true;
}

// Removes the rule's slot, hour and minute rows together with the rule. It reads the code from the
// current row, so the rule must still be current when this runs. Deleting a row of a dependent
// list passes through untouched.
bool TSP_PriceRulefrm::DeleteInTransaction(common::DataSet &ds)
{
    if (&ds != MainData)
        return true;
    // A later rule with the same code must not inherit the rows of this one.
    db::pricerule::deleteRuleRows(ds.database(), ds.current().text(kRuleCode));
    return true;
}

void TSP_PriceRulefrm::MainDataAfterDelete()
{
    m_scrollFollows = true;
    MainDataAfterScroll();
}

// ---- the toolbar on the rule list ----

void TSP_PriceRulefrm::actInsetExecute()
{
    // The toolbar acts on whichever list is the target, so each method here first asks whether
    // that is the rule list or a dependent one.
    common::DataSet *target = genericTarget();
    if (target == MainData && !MainData->isEditing()) {
        // Following is switched off first and the base class then starts the insert. If no insert
        // came about, MainDataAfterCancel switches it on again; otherwise the lists would stay
        // frozen for good.
        MainDataBeforeInsert();
        TBase_WorkFrm::actInsetExecute();
        if (MainData->isEditing())
            edtPriceRuleCode->setFocus();
        else
            MainDataAfterCancel();
        return;
    }
    // Rows belong to a saved rule.
    if (target && details().contains(target) && !target->isEditing()
        && (MainData->isEditing() || !MainData->current().isValid())) {
        // Goes past TBase_WorkFrm's version to the one of TBasePage_frm, so the work form's own
        // insert does not run, and then tells the user what is needed first.
        TBasePage_frm::actInsetExecute();
        ShowInfoBox(MainData->isEditing() ? QStringLiteral("请先保存计费规则!") : QStringLiteral("请选择计费规则!"));
        return;
    }
    // Reached with a dependent list under a saved rule, with a target already in edit, or with no
    // target at all.
    TBase_WorkFrm::actInsetExecute();
}

void TSP_PriceRulefrm::actEditExecute()
{
    // Follows the pattern of the insert: switch off, let the base class try, and undo if the rule
    // did not enter edit.
    if (genericTarget() == MainData && !MainData->isEditing()) {
        MainDataBeforeEdit();
        TBase_WorkFrm::actEditExecute();
        if (!MainData->isEditing())
            MainDataAfterCancel();
        return;
    }
    TBase_WorkFrm::actEditExecute();
}

void TSP_PriceRulefrm::actSaveExecute()
{
    // Noted before the base call, because afterwards a saved rule is no longer in edit and could
    // not be told from one that never was.
    const bool rule = genericTarget() == MainData && MainData->isEditing();
    TBase_WorkFrm::actSaveExecute();
    // Still in edit means the save was refused or failed. The lists then stay still until a later
    // save or cancel ends the edit.
    if (rule && !MainData->isEditing())
        MainDataAfterPost();
}

void TSP_PriceRulefrm::actCancelExecute()
{
    // Same pattern as in actSaveExecute: the state is taken before the call and compared after it.
    const bool rule = genericTarget() == MainData && MainData->isEditing();
    TBase_WorkFrm::actCancelExecute();
    if (rule && !MainData->isEditing())
        MainDataAfterCancel();
}

void TSP_PriceRulefrm::actDeleteExecute()
{
    // Unlike save and cancel there is no test of the outcome, since MainDataAfterDelete is right
    // in each case: it reloads for whichever rule is current now.
    const bool rule = genericTarget() == MainData && !MainData->isEditing();
    TBase_WorkFrm::actDeleteExecute();
    if (rule)
        MainDataAfterDelete(); // also after a refusal or a failure: the lists follow again
}

// ---- the rule's rows ----

void TSP_PriceRulefrm::startDetailRow(common::DataSet &ds)
{
    // Needs a current rule with a saved code. actInsetExecute sees to that by turning down new
    // rows while the rule is in edit or none is selected.
    ds.setValue(kRuleCode, MainData->current().text(kRuleCode));
}

// Tests in the database, through the row's own connection, that the rule still exists; it may have
// been deleted elsewhere since the list was read. The detail checks call it last, once the row
// itself is in order.
bool TSP_PriceRulefrm::requireRule(common::DataSet &ds)
{
    const QString code = ds.current().text(kRuleCode);
    if (goods::lockCode(ds.database(), kRuleTable, kRuleCode, code))
        return true;
    ShowErrorBox(QStringLiteral("计费规则编码[") + code + QStringLiteral("]不存在,请查证!"));
    return false;
}

void TSP_PriceRulefrm::qryPriceRuleOfShiDuanAfterInsert(common::DataSet &ds)
{
    startDetailRow(ds);
}

bool TSP_PriceRulefrm::qryPriceRuleOfShiDuanBeforePost(common::DataSet &ds)
{
    // The duplicate test is limited to the rows of the same rule by the last argument: two rules
    // may both have a slot starting at 08:00, one rule may not have it twice.
    return goods::refuseBadTimeWindow(ds)
        && masterdata::refuseDuplicateCode(ds, QStringLiteral("Sp_PriceRuleOfShiDuan"), QStringLiteral("StartTime"), kRuleCode)
        && requireRule(ds);
}

void TSP_PriceRulefrm::qryPriceRuleOfHourAfterInsert(common::DataSet &ds)
{
    startDetailRow(ds);
}

bool TSP_PriceRulefrm::qryPriceRuleOfHourBeforePost(common::DataSet &ds)
{
    // Tests for a missing value and not for zero, so hour 0 is accepted as a start.
    if (ds.current().isNull(QStringLiteral("StartHour")))
        return refuse(nullptr, QStringLiteral("请输入计费小时始!"));
    if (ds.current().isNull(QStringLiteral("EndHour")))
        return refuse(nullptr, QStringLiteral("请输入计费小时止!"));
    // As with the slots, the start is unique within a rule and not across rules.
    return masterdata::refuseDuplicateCode(ds, QStringLiteral("Sp_PriceRuleOfHour"), QStringLiteral("StartHour"), kRuleCode)
        && requireRule(ds);
}

void TSP_PriceRulefrm::qryMinuteRuleAfterInsert(common::DataSet &ds)
{
    startDetailRow(ds);
}

bool TSP_PriceRulefrm::qryMinuteRuleBeforePost(common::DataSet &ds)
{
    const common::Record row = ds.current();
    // Tested before the range, so an empty cell gets the request for input and not the message
    // about the range.
    if (row.isNull(QStringLiteral("RemainingMin")))
        return refuse(nullptr, QStringLiteral("请输入剩余分钟!"));
    const qlonglong remaining = row.integer(QStringLiteral("RemainingMin"));
    // Both ends are allowed: 1 and 59 pass, 0 and 60 are refused. A full 60 minutes would be
    // another hour and not a remainder.
    if (remaining < 1 || remaining > 59) {
        ShowWarningBox(QStringLiteral("剩余分钟只能输入1-59的值!"));
        return false;
    }
    if (row.isNull(QStringLiteral("CalMin")))
        return refuse(nullptr, QStringLiteral("请输入计算分钟!"));
    // One row for each remaining-minute value within a rule; the same value may appear again under
    // another rule.
    return masterdata::refuseDuplicateCode(ds, QStringLiteral("Sp_MinuteRule"), QStringLiteral("RemainingMin"), kRuleCode)
        && requireRule(ds);
}

} // namespace workstation
