/*
 * Builds a tabbed window for editing code tables from a fixed list of descriptions, so the tables
 * share one set of queries, grids and rules. The constructor turns the descriptions into datasets
 * and grids, and FormFirstShow later opens the datasets, labels their fields and binds them to the
 * grids. The three lists are tied together by position alone: index i means the same table in the
 * descriptions, in lists and in grids. Toolbar edits come back through the hooks set on the
 * datasets, where a false result from a save or delete check refuses the operation.
 */
#include "UntHR_JCZL.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "workstation/shell/MasterData.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace workstation {

namespace {

// Sort column shared by the six tables: it closes every label list below, orders the queries and
// gets a start value in AfterInsert.
const QString kOrder = QStringLiteral("OrderID");

QList<PersonnelDictionary> describe()
{
    // The text begins with the closing bracket because BeforeDelete puts "[" and the code in
    // front: code 03 gives "[03]在【人事档案】已使用,请查证!".
    const QString staff = QStringLiteral("]在【人事档案】已使用,请查证!");
    const std::pair<QString, QString> order{kOrder, QStringLiteral("序号")};
    // Values follow the member order of PersonnelDictionary. The order of the entries matters too:
    // the first one takes over MainData, and the tabs appear in this sequence. The labels also
    // decide which columns are selected, so a field left out of them is not in the dataset.
    return {
        {QStringLiteral("PersonnelType"), QStringLiteral("员工类别"), QStringLiteral("HR_PersonnelType"),
         QStringLiteral("pnlTypeCode"), QStringLiteral("pnlTypeName"), QStringLiteral("员工类别"),
         QStringLiteral("PersonnelType"), staff,
         {{QStringLiteral("pnlTypeCode"), QStringLiteral("员工类别编码")}, {QStringLiteral("pnlTypeName"), QStringLiteral("员工类别名称")}, order}},
        {QStringLiteral("ZW"), QStringLiteral("职务资料"), QStringLiteral("HR_zw"), QStringLiteral("zwCode"),
         QStringLiteral("zwName"), QStringLiteral("职务"), QStringLiteral("Position"), staff,
         {{QStringLiteral("zwCode"), QStringLiteral("职务编码")}, {QStringLiteral("zwName"), QStringLiteral("职务名称")}, order}},
        {QStringLiteral("leaveType"), QStringLiteral("请假类别"), QStringLiteral("HR_leaveType"),
         QStringLiteral("lvTypeCode"), QStringLiteral("lvTypeName"), QStringLiteral("请假类别"),
         QStringLiteral("LeaveType"), QStringLiteral("]在【员工请假】已使用,请查证"),
         {{QStringLiteral("lvTypeCode"), QStringLiteral("请假类别编码")}, {QStringLiteral("lvTypeName"), QStringLiteral("请假类别名称")},
          {QStringLiteral("isXJ"), QStringLiteral("是否休假")}, order}},
        {QStringLiteral("ChangType"), QStringLiteral("异动类别"), QStringLiteral("HR_ChangType"), QStringLiteral("chCode"),
         QStringLiteral("chName"), QStringLiteral("异动类别"), QStringLiteral("ChangeType"),
         QStringLiteral("]在【员工异动】已使用,请查证"),
         {{QStringLiteral("chCode"), QStringLiteral("异动类别编号")}, {QStringLiteral("chName"), QStringLiteral("异动类别名称")}, order}},
        {QStringLiteral("repuType"), QStringLiteral("奖惩类别"), QStringLiteral("HR_repuType"), QStringLiteral("rpCode"),
         QStringLiteral("rpName"), QStringLiteral("奖惩类别"), QStringLiteral("RewardType"),
         QStringLiteral("]在【员工奖惩】已使用,请查证"),
         {{QStringLiteral("rpCode"), QStringLiteral("奖惩类别编号")}, {QStringLiteral("rpName"), QStringLiteral("奖惩类别名称")},
          {QStringLiteral("rpType"), QStringLiteral("奖惩类型")}, {QStringLiteral("rpMoney"), QStringLiteral("奖惩金额")}, order}},
        {QStringLiteral("dimissType"), QStringLiteral("离职类别"), QStringLiteral("HR_dimissType"), QStringLiteral("diCode"),
         QStringLiteral("diName"), QStringLiteral("离职类别"), QStringLiteral("DismissalType"),
         QStringLiteral("]在【员工离职】已使用,请查证"),
         {{QStringLiteral("diCode"), QStringLiteral("离职类别编号")}, {QStringLiteral("diName"), QStringLiteral("离职类别名称")}, order}},
    };
}

// Where a table's codes are kept (declared by the steps that create the using tables).
QList<masterdata::Usage> usages(const PersonnelDictionary &d)
{
    return db::codeusage::usagesOf(d.usageKind);
}

} // namespace

const QList<PersonnelDictionary> &personnelDictionaries()
{
    // Built on the first call and kept until the program ends. The dataset hooks hold references
    // to its elements, so the list must stay unchanged and must not become a temporary.
    static const QList<PersonnelDictionary> list = describe();
    return list;
}

THR_JCZLfrm::THR_JCZLfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("HR_JCZLfrm"));
    setWindowTitle(QStringLiteral("人事字典"));
    pgcMain = new QTabWidget(pnlMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcMain);

    for (const PersonnelDictionary &d : personnelDictionaries()) {
        // Only the first pass finds lists empty and reuses the window's own MainData; later passes
        // create datasets owned by the window.
        common::DataSet *ds = lists.isEmpty() ? MainData : new common::DataSet(this);
        if (ds != MainData)
            ds->setObjectName(QStringLiteral("qry") + d.name);
        ds->setReportName(d.caption);
        QStringList fields;
        for (const auto &[field, label] : d.labels)
            fields << field;
        // For HR_zw this gives "SELECT zwCode, zwName, OrderID FROM HR_zw ORDER BY OrderID,
        // zwCode"; the code settles the order of rows with equal OrderID.
        ds->setQuery(common::PubDM->AdoConn, QStringLiteral("SELECT %1 FROM %2 ORDER BY OrderID, %3")
                                                 .arg(fields.join(QStringLiteral(", ")), d.table, d.codeField));
        ds->setUpdateTable(d.table, {d.codeField});
        ds->setReadOnly(true);
        ds->addField(kOrder, common::FieldKind::Integer);
        if (fields.contains(QStringLiteral("rpMoney")))
            ds->addField(QStringLiteral("rpMoney"), common::FieldKind::Money);
        // d refers to an element of the static list, so capturing it by reference stays valid
        // after the loop has ended.
        ds->setOnNewRow([this, &d](common::DataSet &row) { AfterInsert(d, row); });
        ds->setBeforePost([this, &d](common::DataSet &row) { return BeforePost(d, row); });
        ds->setBeforeDelete([this, &d](common::DataSet &row) { return BeforeDelete(d, row); });

        auto *page = new QWidget(pgcMain);
        page->setObjectName(QStringLiteral("ts") + d.name);
        auto *grid = new common::DataGrid(page);
        grid->setObjectName(QStringLiteral("cxgrd") + d.name);
        grid->setInPlaceEditing(true);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(grid);
        pgcMain->addTab(page, d.caption);
        // Both lists grow in the same pass, which keeps their indexes equal to the tab index.
        lists << ds;
        grids << grid;
    }
    // Connected after the loop, because adding the first page to an empty tab widget already
    // changes the current index.
    connect(pgcMain, &QTabWidget::currentChanged, this, &THR_JCZLfrm::pgcMainChange);
}

common::DataSet *THR_JCZLfrm::list(const QString &table) const
{
    // A dictionary's position in the descriptions is the position of its dataset. The table name
    // must match exactly, including case; an unknown name gives null.
    for (int i = 0; i < personnelDictionaries().size(); ++i)
        if (personnelDictionaries()[i].table == table)
            return lists[i];
    return nullptr;
}

common::DataGrid *THR_JCZLfrm::grid(const QString &table) const
{
    for (int i = 0; i < personnelDictionaries().size(); ++i)
        if (personnelDictionaries()[i].table == table)
            return grids[i];
    return nullptr;
}

void THR_JCZLfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actQuery, actShenHe, actFanShen, actDesign, actPrint});
    for (int i = 0; i < lists.size(); ++i) {
        const PersonnelDictionary &d = personnelDictionaries()[i];
        common::DataSet *ds = lists[i];
        common::DataGrid *g = grids[i];
        ds->open();
        for (const auto &[field, label] : d.labels)
            ds->field(field).setLabel(label);
        // Fields that only some tables have are found by asking the dataset, so no table name is
        // tested here: isXJ exists only in HR_leaveType, rpType only in HR_repuType.
        if (ds->hasField(QStringLiteral("isXJ")))
            ds->field(QStringLiteral("isXJ")).setShowAsCheck(true);
        (new common::FieldBinder(ds, this))->bind(g);
        g->addSummary(d.codeField, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        g->sizeColumnsToContent();
        if (ds->hasField(QStringLiteral("rpType"))) {
            common::ColumnEditor kinds{common::ColumnEditor::Kind::Radio};
            // The row stores "1" or "2"; the words are only the choices offered for them.
            kinds.choices = {{QStringLiteral("1"), QStringLiteral("奖励")}, {QStringLiteral("2"), QStringLiteral("惩罚")}};
            g->setColumnEditor(QStringLiteral("rpType"), kinds);
            g->sizeColumnsToContent();
        }
    }
    pgcMain->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits no signal when page 0 is already current, and
    // the first grid would then not get the focus.
    pgcMainChange(0);
}

void THR_JCZLfrm::pgcMainChange(int index)
{
    // The index is -1 when the tab widget has no current page, hence the range check.
    if (index >= 0 && index < grids.size())
        grids[index]->setFocus(); // the toolbar works on the list of the page shown
}

void THR_JCZLfrm::AfterInsert(const PersonnelDictionary &d, common::DataSet &ds)
{
    // New rows start with the same order value, so until it is edited they sort among themselves
    // by code when the query runs.
    ds.setValue(kOrder, 10);
    if (ds.hasField(QStringLiteral("isXJ")))
        ds.setValue(QStringLiteral("isXJ"), QStringLiteral("n"));
    if (ds.hasField(QStringLiteral("rpType")))
        ds.setValue(QStringLiteral("rpType"), QStringLiteral("1"));
    // Moves the grid's selection to the new row, at its first column.
    if (common::DataGrid *g = grid(d.table))
        g->setCurrentIndex(g->model()->index(ds.currentRow(), 0));
}

bool THR_JCZLfrm::BeforePost(const PersonnelDictionary &d, common::DataSet &ds)
{
    // The checks stop at the first failure: empty code, empty name, then duplicate code. For HR_zw
    // the word makes the field names "职务编码" and "职务名称".
    if (!masterdata::requireFilled(ds, d.codeField, d.word + QStringLiteral("编码"))
        || !masterdata::requireFilled(ds, d.nameField, d.word + QStringLiteral("名称"))
        || !masterdata::refuseDuplicateCode(ds, d.table, d.codeField))
        return false;
    // A code the records or documents keep is not changed.
    if (ds.state() == common::DataSet::State::Edit) {
        // The old code is the one looked up, since that is what other tables hold: changing 01 to
        // 02 searches for 01. Both sides are trimmed, so a difference in outer spaces alone does
        // not count as a change, and a new row skips this test.
        const QString old = db::value::trimmed(ds.oldValue(d.codeField));
        if (old != ds.current().text(d.codeField).trimmed()
            && !masterdata::refuseUsedCode(ds.database(), old, usages(d)))
            return false;
    }
    return true;
}

bool THR_JCZLfrm::BeforeDelete(const PersonnelDictionary &d, common::DataSet &ds)
{
    if (ds.isEmpty()) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return false;
    }
    const QString code = ds.current().text(d.codeField).trimmed();
    // One query per using column, ending at the first hit, so a single box is shown even if
    // several tables hold the code. Table and column names go into the SQL text because
    // identifiers can't be bound; the code itself is passed as a parameter.
    for (const masterdata::Usage &u : usages(d)) {
        if (ds.database().hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(u.table, u.field), {code})) {
            ShowErrorBox(u'[' + code + d.inUseText);
            return false;
        }
    }
    return true;
}

} // namespace workstation
