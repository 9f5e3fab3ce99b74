/*
 * Holds two maintenance pages: one edits the sparring levels together with the commission rules of
 * each level, the other assigns a level to each sparring partner. On the first, qryPLDJ holds the
 * levels and MainData the rules; signals from qryPLDJ reload MainData for the level that
 * currentLevel returns. Two flags and the editing state hold that reload back, and the save and
 * delete actions then do it themselves at the right moment. Checks before a post or delete compare
 * the codes with the database and return false to stop the write.
 */
#include "UntSY_PLTcRule.h"

#include "ServiceGrids.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/services/SparringCommissions.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/MasterData.h"

#include <QLoggingCategory>
#include <QSplitter>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSparringRules, "zur.services.sparringrules")

namespace workstation {

using common::DataSet;
using common::FieldKind;
using services::grids::editGrid;
using services::grids::pickCell;

namespace {

// The left join keeps a rule whose item no longer exists, with a blank name. The level code is
// selected although it is hidden later, because it is half of the key by which a rule is updated.
const QString kRules = QStringLiteral("SELECT r.plTypeCode, r.ItemCode, i.ItemName, r.TcRate, r.TcMoney FROM HY_PeiLianItemTc r "
                                      "LEFT JOIN Sp_ItemDetail i ON i.ItemCode = r.ItemCode WHERE r.plTypeCode = ? "
                                      "ORDER BY r.ItemCode");

} // namespace

TSY_PLTcRulefrm::TSY_PLTcRulefrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_PLTcRulefrm"));
    setWindowTitle(QStringLiteral("陪练等级"));
    // This set stands beside the inherited MainData, and GetActiveDataSet decides which of the two
    // an action works on.
    qryPLDJ = new DataSet(this);
    qryPLDJ->setObjectName(QStringLiteral("qryPLDJ"));
    qryPLDJ->setReadOnly(true);
    auto *split = new QSplitter(Qt::Horizontal, pnlMain);
    cxgrdPLDJ = editGrid(split, "cxgrdPLDJ");
    cxgrdRule = editGrid(split, "cxgrdRule");
    split->addWidget(cxgrdPLDJ);
    split->addWidget(cxgrdRule);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

// Sets up statements, checks and handlers but opens nothing; FormFirstShow does that.
void TSY_PLTcRulefrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    const db::Database &db = common::PubDM->AdoConn;
    qryPLDJ->setQuery(db, QStringLiteral("SELECT plTypeCode, plTypeName, OrderID FROM HR_PeiLianType ORDER BY OrderID, plTypeCode"));
    qryPLDJ->setUpdateTable(QStringLiteral("HR_PeiLianType"), {QStringLiteral("plTypeCode")});
    qryPLDJ->addField(QStringLiteral("OrderID"), FieldKind::Integer);
    // A new level starts with order number 10, which the user can change; levels with the same
    // number are sorted by code.
    qryPLDJ->setOnNewRow([](DataSet &ds) { ds.setValue(QStringLiteral("OrderID"), 10); });
    qryPLDJ->setBeforePost([this](DataSet &ds) { return qryPLDJBeforePost(ds); });
    qryPLDJ->setBeforeDelete([this](DataSet &ds) { return qryPLDJBeforeDelete(ds); });
    // qryPLDJAfterScroll sets this statement again for each level. The key, field kinds and
    // handlers below are registered once, so they have to outlast those later calls.
    MainData->setQuery(db, kRules, {QString()});
    MainData->setUpdateTable(QStringLiteral("HY_PeiLianItemTc"), {QStringLiteral("plTypeCode"), QStringLiteral("ItemCode")});
    MainData->setReportName(QStringLiteral("陪练项目提成规则"));
    MainData->addField(QStringLiteral("TcRate"), FieldKind::Money).setMoney(false);
    MainData->addField(QStringLiteral("TcMoney"), FieldKind::Money);
    // A rule added by hand belongs to the selected level.
    MainData->setOnNewRow([this](DataSet &ds) {
        // The level is taken from the cursor of the left grid, since the rule grid hides that
        // column and the user could not fill it in. Rate and amount start at zero instead of null.
        ds.setValue(QStringLiteral("plTypeCode"), currentLevel());
        ds.setValue(QStringLiteral("TcRate"), QVariant::fromValue(db::Money()));
        ds.setValue(QStringLiteral("TcMoney"), QVariant::fromValue(db::Money()));
    });
    MainData->setBeforePost([this](DataSet &ds) { return MainDataBeforePost(ds); });
    cxgrdPLDJ->addSummary(QStringLiteral("plTypeCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdRule->addSummary(QStringLiteral("ItemCode"), common::DataGrid::Summary::Count, QStringLiteral("行数: ###"));
    pickCell(cxgrdRule, QStringLiteral("ItemCode"), [this] { cxgrdRuleItemCodeButtonClick(); });

    // Reloads the rules unless the page is still opening, a level is being deleted or a level is
    // being edited. In those states the cursor may stand on a row whose code is not settled yet.
    const auto follow = [this] {
        if (m_following && !m_deleting && !qryPLDJ->isEditing())
            RunReported([this] { qryPLDJAfterScroll(); });
    };
    connect(qryPLDJ, &DataSet::currentRowChanged, this, follow);
    // The cursor signal alone is not enough: cancelling or saving a level can end on the same row.
    // The return to Browse catches that case, when follow no longer sees an edit.
    connect(qryPLDJ, &DataSet::stateChanged, this, [follow](DataSet::State s) {
        if (s == DataSet::State::Browse)
            follow();
    });
}

void TSY_PLTcRulefrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actQuery, actShenHe, actFanShen});
    qryPLDJ->open();
    qryPLDJ->setLabels({{"plTypeCode", "陪练等级编号"}, {"plTypeName", "陪练等级名称"}, {"OrderID", "序号"}});
    (new common::FieldBinder(qryPLDJ, this))->bind(cxgrdPLDJ);
    (new common::FieldBinder(MainData, this))->bind(cxgrdRule);
    // Set after the levels are open, so that signals raised by opening them load no rules. The
    // direct call then loads the rules once and opens MainData, whose fields are labelled and
    // restricted below.
    m_following = true;
    qryPLDJAfterScroll();
    MainData->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"TcRate", "提成比率"}, {"TcMoney", "提成金额"}});
    MainData->field(QStringLiteral("plTypeCode")).setVisible(false);
    MainData->field(QStringLiteral("ItemName")).setReadOnly(true);
}

// Returns the code under which the rules of the selected level are stored, or an empty string if
// there is no level or the level is still being inserted.
QString TSY_PLTcRulefrm::currentLevel() const
{
    if (!qryPLDJ->isActive() || qryPLDJ->isEmpty() || qryPLDJ->state() == DataSet::State::Insert)
        return QString();
    // During an edit the stored rules still belong to the old code. If "A" is being changed to
    // "B", this returns "A" until the level is saved.
    const QVariant stored = qryPLDJ->isEditing() ? qryPLDJ->oldValue(QStringLiteral("plTypeCode"))
                                                 : qryPLDJ->current().value(QStringLiteral("plTypeCode"));
    return db::value::trimmed(stored);
}

void TSY_PLTcRulefrm::qryPLDJAfterScroll()
{
    // A reload would throw away the rule being typed, so the rules stay as they are until that
    // edit ends.
    if (MainData->isEditing())
        return;
    // The read-only state is carried across the reload, so moving between levels does not switch
    // editing on or off.
    const bool wasReadOnly = MainData->isReadOnly();
    MainData->setQuery(common::PubDM->AdoConn, kRules, {currentLevel()});
    MainData->open();
    MainData->setReadOnly(wasReadOnly);
}

void TSY_PLTcRulefrm::actInsetExecute()
{
    // Without a stored level the new rule would get an empty level code. A level that is still
    // being inserted counts as none, so it has to be saved first. Adding a level itself is not
    // held up.
    if (GetActiveDataSet() == MainData && currentLevel().isEmpty()) {
        ShowInfoBox(QStringLiteral("请先选择陪练等级!"));
        return;
    }
    TBase_WorkFrm::actInsetExecute();
}

void TSY_PLTcRulefrm::actSaveExecute()
{
    // Both values are read before the base action, because a successful save ends the editing
    // state they depend on. The code is the one just typed, not the old one that currentLevel
    // would give during the edit.
    const bool level = GetActiveDataSet() == qryPLDJ && qryPLDJ->isEditing();
    const QString code = level ? qryPLDJ->current().text(QStringLiteral("plTypeCode")).trimmed() : QString();
    TBase_WorkFrm::actSaveExecute();
    // A level that is still being edited was not saved, for instance because a check refused it,
    // so no rules may be added for it.
    if (!level || qryPLDJ->isEditing())
        return;
    // The return to Browse has already reloaded the rules, but before the missing ones were
    // written. The second reload brings them into the grid.
    RunReported([&] {
        qryPLDJAfterPost(code);
        qryPLDJAfterScroll();
    });
}

void TSY_PLTcRulefrm::actDeleteExecute()
{
    // The flag keeps the cursor moves of the delete from reloading the rules row by row. One
    // reload follows, whether the level went or the delete was refused.
    m_deleting = GetActiveDataSet() == qryPLDJ;
    TBase_WorkFrm::actDeleteExecute();
    if (!m_deleting)
        return;
    m_deleting = false;
    RunReported([this] { qryPLDJAfterScroll(); });
}

void TSY_PLTcRulefrm::qryPLDJAfterPost(const QString &levelCode)
{
    const db::Database &db = common::PubDM->AdoConn;
    QStringList missing;
    // Finds the sparring items without a rule for this level. With items 01, 02 and 03 and a rule
    // for 02, it returns 01 and 03. It runs after an edit as well as an insert, so an old level
    // catches up with items added since.
    QSqlQuery q = db.run(QStringLiteral("SELECT i.ItemCode FROM Sp_ItemDetail i WHERE COALESCE(i.isPeiL, 'n') = 'y' "
                                        "AND NOT EXISTS (SELECT 1 FROM HY_PeiLianItemTc r WHERE r.plTypeCode = ? "
                                        "AND r.ItemCode = i.ItemCode) ORDER BY i.ItemCode"),
                         {levelCode});
    while (q.next())
        missing << db::value::trimmed(q.value(0));
    for (const QString &item : missing) {
        // The try stands inside the loop, so one rule that fails, perhaps because another desk has
        // just added it, does not stop the rest.
        try {
            db::services::addZeroCommission(db, levelCode, item);
        } catch (const db::DbError &e) {
            qCWarning(lcSparringRules).noquote() << "zero rule skipped:" << levelCode << item << e.technical();
        }
    }
}

bool TSY_PLTcRulefrm::qryPLDJBeforePost(DataSet &ds)
{
    // The checks stop at the first that fails, so the user gets one message at a time and the
    // duplicate test runs with a filled code.
    return masterdata::requireFilled(ds, QStringLiteral("plTypeCode"), QStringLiteral("陪练等级编码"))
           && masterdata::requireFilled(ds, QStringLiteral("plTypeName"), QStringLiteral("陪练等级名称"))
           && masterdata::refuseDuplicateCode(ds, QStringLiteral("HR_PeiLianType"), QStringLiteral("plTypeCode"));
}

// In the delete's transaction, so that a rule or a partner added meanwhile elsewhere counts.
bool TSY_PLTcRulefrm::qryPLDJBeforeDelete(DataSet &ds)
{
    const QString code = ds.current().text(QStringLiteral("plTypeCode")).trimmed();
    // Rules are not removed along with their level. As saving a level creates rules for it, they
    // usually have to be deleted by hand first; after that the level must also be unused in the
    // staff records.
    if (ds.database().hasRows(QStringLiteral("SELECT 1 FROM HY_PeiLianItemTc WHERE plTypeCode = ?"), {code})) {
        ShowErrorBox(QStringLiteral("请先删除明细数据!"));
        return false;
    }
    return masterdata::refuseUsedCode(ds.database(), code,
                                      {{QStringLiteral("HR_Personnel"), QStringLiteral("plTypeCode"), QStringLiteral("人事档案")}});
}

// Checks the item code however it was entered, typed or picked, so an item that lost its sparring
// flag in the meantime is refused too.
bool TSY_PLTcRulefrm::MainDataBeforePost(DataSet &ds)
{
    const QString item = ds.current().text(QStringLiteral("ItemCode")).trimmed();
    if (!ds.database().hasRows(QStringLiteral("SELECT 1 FROM Sp_ItemDetail WHERE ItemCode = ? AND isPeiL = 'y'"), {item})) {
        ShowErrorBox(QStringLiteral("项目编码[") + item + QStringLiteral("]不存在或不是陪练项目,请查证!"));
        return false;
    }
    // The trimmed code is written back, so " 012 " is stored as "012", the form that was checked.
    ds.setValue(QStringLiteral("ItemCode"), item);
    return true;
}

void TSY_PLTcRulefrm::cxgrdRuleItemCodeButtonClick()
{
    // The button can be pressed while the row is merely being viewed; there is no edit to put a
    // choice into then.
    if (!MainData->isEditing())
        return;
    if (!SelectFromSQL(QStringLiteral("SELECT ItemCode, ItemName FROM Sp_ItemDetail WHERE COALESCE(isPeiL, 'n') = 'y' "
                                      "ORDER BY ItemCode"),
                       {QStringLiteral("项目编码"), QStringLiteral("项目名称")}, {0, 1}))
        return;
    // The code is what the rule stores. The name belongs to the item table and is set so that the
    // row reads correctly before the next reload.
    MainData->setValue(QStringLiteral("ItemCode"), SelectResult.value(0));
    MainData->setValue(QStringLiteral("ItemName"), SelectResult.value(1));
}

TSY_PLDJfrm::TSY_PLDJfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_PLDJfrm"));
    setWindowTitle(QStringLiteral("陪练等级"));
    cxgrdMain = editGrid(pnlMain, "cxgrdMain");
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSY_PLDJfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    // Left joins keep partners who have no department or level yet, and those without a level are
    // the ones this page is needed for.
    MainData->setQuery(common::PubDM->AdoConn,
                       QStringLiteral("SELECT p.pnl, p.pname, s.secName, p.plTypeCode, t.plTypeName FROM HR_Personnel p "
                                      "LEFT JOIN HR_Sec s ON s.secCode = p.secCode "
                                      "LEFT JOIN HR_PeiLianType t ON t.plTypeCode = p.plTypeCode "
                                      "WHERE COALESCE(p.isPeiL, 'n') = 'y' ORDER BY p.pnl"));
    // Changes go to the staff record by staff number; the department and level names come from
    // other tables and are for display.
    MainData->setUpdateTable(QStringLiteral("HR_Personnel"), {QStringLiteral("pnl")});
    MainData->setReportName(QStringLiteral("私教价格"));
    MainData->setBeforePost([this](DataSet &ds) { return MainDataBeforePost(ds); });
    cxgrdMain->addSummary(QStringLiteral("pnl"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    pickCell(cxgrdMain, QStringLiteral("plTypeCode"), [this] { cxgrdMainplTypeCodeButtonClick(); });
}

void TSY_PLDJfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actInset, actDelete, actQuery, actShenHe, actFanShen});
    MainData->open();
    MainData->setLabels({{"pnl", "工号"}, {"pname", "姓名"}, {"secName", "部门名称"}, {"plTypeCode", "陪练等级编码"},
                         {"plTypeName", "陪练等级名称"}});
    // This leaves plTypeCode as the one column open to editing. Rows cannot be added or removed
    // here because each is a person from the staff records.
    for (const char *name : {"pnl", "pname", "secName", "plTypeName"})
        MainData->field(QString::fromLatin1(name)).setReadOnly(true);
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
}

// Looks the level up and refuses a code that finds nothing. A blank code is looked up like any
// other, so it is no way to clear a level.
bool TSY_PLDJfrm::MainDataBeforePost(DataSet &ds)
{
    const QString code = ds.current().text(QStringLiteral("plTypeCode")).trimmed();
    const QVariant name = ds.database().scalar(QStringLiteral("SELECT plTypeName FROM HR_PeiLianType WHERE plTypeCode = ?"), {code});
    if (!name.isValid()) {
        ShowErrorBox(QStringLiteral("陪练等级编码[") + code + QStringLiteral("]不存在,请查证!"));
        return false;
    }
    ds.setValue(QStringLiteral("plTypeCode"), code);
    // The name just read replaces the one on the row, which would otherwise still describe the
    // previous level after a code was typed by hand.
    ds.setValue(QStringLiteral("plTypeName"), name);
    return true;
}

// Offers the levels in their display order. A picked code passes through MainDataBeforePost like a
// typed one, so a level deleted in between is still caught.
void TSY_PLDJfrm::cxgrdMainplTypeCodeButtonClick()
{
    if (!MainData->isEditing())
        return;
    if (!SelectFromSQL(QStringLiteral("SELECT plTypeCode, plTypeName FROM HR_PeiLianType ORDER BY OrderID, plTypeCode"),
                       {QStringLiteral("陪练等级编码"), QStringLiteral("陪练等级名称")}, {0, 1}))
        return;
    MainData->setValue(QStringLiteral("plTypeCode"), SelectResult.value(0));
    MainData->setValue(QStringLiteral("plTypeName"), SelectResult.value(1));
}

} // namespace workstation
