/*
 * Maintains the Sys_CheckoutType table in an editable grid and supplies other screens with what
 * they need from it. Rows whose isDefault is "y" are system rows: they are coloured, their code
 * and name are locked, and they cannot be deleted. As the locks sit on fields, not rows, they are
 * set again on every move and state change. The two functions at the end do not use the window;
 * they read the table through a query or a database handed over by the caller.
 */
#include "UntSys_CheckoutType.h"

#include "UntSys_CodeUsage.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/InList.h"
#include "workstation/shell/MasterData.h"

#include <QVBoxLayout>

namespace workstation {

namespace {

const QString kCode = QStringLiteral("CheckoutTypeCode");
const QString kName = QStringLiteral("CheckoutTypeName");
const QString kDefault = QStringLiteral("isDefault");
// Codes typed in this window are two characters; only the fixed codes are longer words.
constexpr int kTypedCodeLength = 2;

// Only a lower-case "y" counts; an empty or null flag makes an ordinary row. The colours, the
// locks and the delete refusal all rest on this one test.
bool isSystemRow(const common::Record &r)
{
    return r.text(kDefault) == u"y";
}

} // namespace

TSys_CheckoutTypefrm::TSys_CheckoutTypefrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sys_CheckoutTypefrm"));
    setWindowTitle(QStringLiteral("结账方式"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    // The system rows in red on the tooltip colour; a typed code holds to its length.
    cxgrdMain->setRowColour([](const common::Record &r) { return isSystemRow(r) ? QColor(Qt::red) : QColor(); },
                            [this](const common::Record &r) {
                                // The palette is read on each call, so the background follows a
                                // later change of colours.
                                return isSystemRow(r) ? cxgrdMain->palette().toolTipBase().color() : QColor();
                            });
    cxgrdMain->setColumnEditor(kCode, {common::ColumnEditor::Kind::Text, kTypedCodeLength, {}, {}});
    cxgrdMain->setEnterMovesToNextCell(true);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSys_CheckoutTypefrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setQuery(common::PubDM->AdoConn, QStringLiteral("select * From Sys_CheckoutType order by OrderID"));
    MainData->setUpdateTable(QStringLiteral("Sys_CheckoutType"), {kCode});
    MainData->setOnNewRow([](common::DataSet &ds) { masterdata::startNewRow(ds); });
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) { return MainDataBeforeDelete(ds); });
    // Both signals are needed: one covers moving to another row, the other covers starting, saving
    // or cancelling an edit on the same row.
    connect(MainData, &common::DataSet::currentRowChanged, this, &TSys_CheckoutTypefrm::MainDataAfterScroll);
    connect(MainData, &common::DataSet::stateChanged, this, &TSys_CheckoutTypefrm::MainDataAfterScroll);
    cxgrdMain->addSummary(kCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->setInPlaceEditing(true);
}

void TSys_CheckoutTypefrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actQuery, actShenHe, actFanShen});
    MainData->open();
    MainData->setLabels({
        {"CheckoutTypeCode", "结账方式编码"}, {"CheckoutTypeName", "结账方式名称"}, {"isDefault", "是否缺省值"},
        {"isStop", "是否停用"}, {"OrderID", "序号"}, {"Memo", "备注"},
    });
    for (const QString &flag : {kDefault, QStringLiteral("isStop")})
        MainData->field(flag).setShowAsCheck(true);
    // The flag is shown but cannot be ticked, so a user can neither turn a row into a system row
    // nor release one from its locks.
    MainData->field(kDefault).setReadOnly(true);
    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(cxgrdMain);
    cxgrdMain->sizeColumnsToContent();
    // Sets the locks for the first row now that the fields exist and are bound, without depending
    // on a signal sent during the open.
    MainDataAfterScroll();
}

// Returns early while the data set is closed, when there is no row to judge. The result is
// assigned either way, so leaving a system row unlocks the two fields again; the other columns are
// not touched.
void TSys_CheckoutTypefrm::MainDataAfterScroll()
{
    if (!MainData->isActive())
        return;
    const bool system = isSystemRow(MainData->current());
    MainData->field(kCode).setReadOnly(system);
    MainData->field(kName).setReadOnly(system);
}

// The checks run from left to right and stop at the first failure, so the uniqueness check sees
// only rows with both a code and a name.
bool TSys_CheckoutTypefrm::MainDataBeforePost(common::DataSet &ds)
{
    return masterdata::requireFilled(ds, kCode, QStringLiteral("结账方式编码"))
        && masterdata::requireFilled(ds, kName, QStringLiteral("结账方式名称"))
        && masterdata::refuseDuplicateCode(ds, QStringLiteral("Sys_CheckoutType"), kCode);
}

// A system row is turned away before the base class starts its delete. A row in edit, or another
// active data set, is left to the base class.
void TSys_CheckoutTypefrm::actDeleteExecute()
{
    common::DataSet *ds = GetActiveDataSet();
    if (ds == MainData && !ds->isEditing() && isSystemRow(ds->current())) {
        ShowWarningBox(QStringLiteral("系统缺省值不能删除!"));
        return;
    }
    TBase_WorkFrm::actDeleteExecute();
}

// An ordinary row can still be refused here, when the usages listed for "CheckoutType" show its
// code in use.
bool TSys_CheckoutTypefrm::MainDataBeforeDelete(common::DataSet &ds)
{
    return codeusage::refuseUsedCode(ds.database(), ds.current().text(kCode).trimmed(), db::codeusage::usagesOf(QStringLiteral("CheckoutType")));
}

// Two codes are left out for every picker, and Deposit and TopUp leave out two more, so those bind
// four parameters and the others two. The marks and the values come from the same list, which
// keeps their number and order equal.
PickerQuery checkoutTypePickerQuery(CheckoutTypePicker picker)
{
    QStringList leftOut{QStringLiteral("JiCiCard"), QStringLiteral("ShiDuanCard")};
    if (picker == CheckoutTypePicker::Deposit || picker == CheckoutTypePicker::TopUp)
        leftOut << QStringLiteral("CzCard") << QStringLiteral("GuaZhang");
    const db::InList list = db::inList(leftOut);
    return {QStringLiteral("SELECT CheckoutTypeCode, CheckoutTypeName FROM Sys_CheckoutType "
                           "WHERE isStop = 'n' AND CheckoutTypeCode NOT IN (%1) ORDER BY OrderID, CheckoutTypeCode")
                .arg(list.marks),
            list.params};
}

// One stopped row of the two is enough to give false. The test looks for a row marked 'y', so if
// neither code exists in the table the answer is true.
bool cardDeductionsEnabled(const db::Database &db)
{
    return !db.hasRows(QStringLiteral("SELECT 1 FROM Sys_CheckoutType "
                                      "WHERE CheckoutTypeCode IN ('JiCiCard', 'ShiDuanCard') AND isStop = 'y'"));
}

} // namespace workstation
