/*
 * Lists the document-number rules and edits one at a time in a modal dialog. Both windows work on
 * the same dataset: the list opens it, actEditExecute puts the current row into edit and hands the
 * pointer over as EditData, and the dialog binds its boxes to that row and posts it. billRules()
 * is the single table behind the choice box, the text column built in SQL and the code that is
 * saved, so its order and spelling count in all three places. Before posting, the dialog works out
 * how long the resulting numbers would be and refuses a rule that exceeds the limit for its code.
 */
#include "UntSys_DanJuGuiZe.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "workstation/shell/MasterData.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QVBoxLayout>
#include <memory>

Q_LOGGING_CATEGORY(lcBillRules, "zur.admin.billrules")

namespace workstation {

// The order is part of the contract: the choice box is filled from it, a saved position is looked
// up in it again, and position 2 (code "12") is the fallback. The texts also go unescaped into an
// SQL literal in FormShow, so they must not contain a single quote.
const QList<BillRule> &billRules()
{
    static const QList<BillRule> rules{
        {QStringLiteral("1"), QStringLiteral("[单据编号]+[流水号]")},
        {QStringLiteral("13"), QStringLiteral("[单据编号]+[单据月份]+[流水号]")},
        {QStringLiteral("12"), QStringLiteral("[单据编号]+[单据日期]+[流水号]")},
    };
    return rules;
}

QString billRuleText(const QString &code)
{
    for (const BillRule &r : billRules())
        if (r.code == code.trimmed())
            return r.text;
    return QString();
}

// Code "XS" with rule "12" and 4 digits gives 2 + 8 + 4 = 14. A rule that is neither "13" nor "12"
// adds no date part, so an unknown code counts like rule "1".
int billNumberLength(const QString &code, const QString &rule, int digits)
{
    const QString r = rule.trimmed();
    const int period = r == u"13" ? 6 : r == u"12" ? 8 : 0;  // "yyyyMM", "yyyyMMdd"
    return int(code.trimmed().size()) + period + digits;
}

int billNumberLimit(const QString &code)
{
    return code.trimmed() == u"HR" ? 10 : 16;
}

// ---- the list ----

TSys_DanJuGuiZefrm::TSys_DanJuGuiZefrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setWindowTitle(QStringLiteral("单据规则"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
    connect(cxgrdMain, &QAbstractItemView::doubleClicked, this, &TSys_DanJuGuiZefrm::cxgrdMainDblClick);
}

void TSys_DanJuGuiZefrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    HideActions({actInset, actDelete, actCancel, actSave, actQuery, actShenHe, actFanShen, actDesign, actExport, actPrint});
}

void TSys_DanJuGuiZefrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // Showing the window again must not refresh a row that is being edited; an open list is
    // otherwise reloaded without repeating the set-up below.
    if (MainData->isEditing())
        return;
    if (MainData->isActive()) {
        MainData->refresh();
        return;
    }
    // The rule's text is spelt from the same table the editor offers.
    QString spelt = QStringLiteral("CASE TRIM(b.bill_r)");
    for (const BillRule &r : billRules())
        spelt += QStringLiteral(" WHEN '%1' THEN '%2'").arg(r.code, r.text);
    spelt += QStringLiteral(" ELSE '' END");
    MainData->setQuery(common::PubDM->AdoConn,
                       QStringLiteral("SELECT b.*, %1 AS cal_bill_nm FROM Sys_bill b ORDER BY b.OrderID").arg(spelt));
    // The query adds a computed column, so the table and key that a post writes to are named
    // explicitly.
    MainData->setUpdateTable(QStringLiteral("Sys_bill"), {QStringLiteral("bill_no")});
    MainData->open();
    // The query selects b.*, so everything is hidden first and only the four listed columns are
    // shown again; a column added to the table stays hidden.
    for (int i = 0; i < MainData->fieldCount(); ++i)
        MainData->field(i).setVisible(false);
    const std::pair<const char *, const char *> columns[] = {
        {"bill_no", "单据编号"}, {"bill_nm", "单据名称"}, {"bill_l", "流水号位数"}, {"cal_bill_nm", "单据编规则"},
    };
    for (const auto &[field, label] : columns)
        MainData->field(QString::fromLatin1(field)).setLabel(QString::fromUtf8(label)).setVisible(true);
    // The code keys the numbers already handed out: once saved it stays.
    MainData->field(QStringLiteral("bill_no")).setReadOnly(true);
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    cxgrdMain->addSummary(QStringLiteral("bill_no"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->sizeColumnsToContent();
}

void TSys_DanJuGuiZefrm::actEditExecute()
{
    // The base refuses an empty list, or puts the current rule into edit and logs it.
    TBase_WorkFrm::actEditExecute();
    // Without an edit under way there is no row for the dialog to work on.
    if (!MainData->isEditing())
        return;
    // EditData and Mode must be set before the dialog runs, because its FormShow reads both.
    const std::unique_ptr<TSys_DanJuGuiZeDlg> dialog(createForm<TSys_DanJuGuiZeDlg>(this));
    dialog->EditData = MainData;
    dialog->Mode = QStringLiteral("Edit");
    common::execModal(*dialog);
    MainData->cancel(); // closing the editor has saved or dropped the changes already
    MainData->setReadOnly(true);
}

void TSys_DanJuGuiZefrm::cxgrdMainDblClick()
{
    // The double click goes through the action instead of calling the handler, so a hidden or
    // disabled edit button blocks it as well.
    if (actEdit->isVisible() && actEdit->isEnabled())
        actEdit->trigger();
}

// ---- the editor ----

TSys_DanJuGuiZeDlg::TSys_DanJuGuiZeDlg(QWidget *owner) : TBase_PageDetailfrm(owner)
{
    setWindowTitle(QStringLiteral("单据规则"));
    actInset->setVisible(false);

    edtbill_no = new QLineEdit(pnlMain);
    edtbill_no->setObjectName(QStringLiteral("edtbill_no"));
    edtbill_nm = new QLineEdit(pnlMain);
    edtbill_nm->setObjectName(QStringLiteral("edtbill_nm"));
    edtbill_l = new QLineEdit(pnlMain);
    edtbill_l->setObjectName(QStringLiteral("edtbill_l"));
    cbxbill_r = new QComboBox(pnlMain);
    cbxbill_r->setObjectName(QStringLiteral("cbxbill_r"));
    for (const BillRule &r : billRules())
        cbxbill_r->addItem(r.text, r.code);
    cbxbill_r->setCurrentIndex(2);
    lblHint = new QLabel(pnlMain);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setStyleSheet(QStringLiteral("color: #8B0000;"));
    lblHint->setText(QStringLiteral("1.单据编号最大4位 用来区分不同类型的单据!\n"
                                    "2.流水位数不能超过6位! \n"
                                    "3.规则组合 用户可根据实际需要自己设定!\n"
                                    "4.单据规则如正式运营后 建议不要再次修改!"));

    auto *form = new QFormLayout(pnlMain);
    form->addRow(QStringLiteral("单据编号"), edtbill_no);
    form->addRow(QStringLiteral("单据名称"), edtbill_nm);
    form->addRow(QStringLiteral("流水位数"), edtbill_l);
    form->addRow(QStringLiteral("规则组合"), cbxbill_r);
    form->addRow(lblHint);
}

void TSys_DanJuGuiZeDlg::FormShow()
{
    TBase_PageDetailfrm::FormShow();
    if (!EditData)
        return;
    // The binder is created on the first showing only; a second one would bind the same boxes
    // twice.
    if (!findChild<common::FieldBinder *>()) {
        auto *binder = new common::FieldBinder(EditData, this);
        binder->bind(edtbill_no, QStringLiteral("bill_no"));
        binder->bind(edtbill_nm, QStringLiteral("bill_nm"));
        binder->bind(edtbill_l, QStringLiteral("bill_l"));
    }
    // The choice box is not bound to the dataset: its position is set here by hand and read back
    // on saving. A code that is not in the table shows position 2.
    const int rule = cbxbill_r->findData(EditData->current().text(QStringLiteral("bill_r")).trimmed());
    cbxbill_r->setCurrentIndex(rule < 0 ? 2 : rule);
    if (Mode == u"Edit" && !EditData->isEditing())
        EditData->edit();
}

// Checks run from the plain to the costly: filled fields, a whole number from 1 to 6, a unique
// code, then the total length. Each refusal returns without posting, so the row stays in edit and
// the user can correct it.
void TSys_DanJuGuiZeDlg::actSaveExecute()
{
    TBase_PageDetailfrm::actSaveExecute();
    common::DataSet *ds = EditData;
    if (!ds || !ds->isEditing())
        return;
    try {
        if (!masterdata::requireFilled(*ds, QStringLiteral("bill_no"), QStringLiteral("单据编号"))) {
            edtbill_no->setFocus();
            return;
        }
        if (!masterdata::requireFilled(*ds, QStringLiteral("bill_nm"), QStringLiteral("单据名称"))) {
            edtbill_nm->setFocus();
            return;
        }
        if (!masterdata::requireFilled(*ds, QStringLiteral("bill_l"), QStringLiteral("流水位数"))) {
            edtbill_l->setFocus();
            return;
        }
        bool whole = false;
        // Text such as "4a" or "2.5" leaves whole false, which keeps it apart from a real 0,
        // refused by the range check.
        const int digits = ds->current().text(QStringLiteral("bill_l")).trimmed().toInt(&whole);
        if (!whole) {
            ShowWarningBox(QStringLiteral("保存失败!"));
            return;
        }
        if (digits > 6 || digits <= 0) {
            ShowWarningBox(QStringLiteral("流水位数不能超过6位且不能小于1位!"));
            edtbill_l->setFocus();
            return;
        }
        // An empty selection is index -1; it is raised to 0 so that at() stays in range.
        const BillRule &rule = billRules().at(std::max(cbxbill_r->currentIndex(), 0));
        ds->setValue(QStringLiteral("bill_r"), rule.code);
        // The text column is computed by the query, so it is set along with the code to keep the
        // row in the list consistent without a reload.
        ds->setValue(QStringLiteral("cal_bill_nm"), rule.text);
        if (!masterdata::refuseDuplicateCode(*ds, QStringLiteral("Sys_bill"), QStringLiteral("bill_no"))) {
            edtbill_no->setFocus();
            return;
        }
        // The numbers must fit the columns that keep them.
        const QString code = ds->current().text(QStringLiteral("bill_no")).trimmed();
        const int limit = billNumberLimit(code);
        // For "HR" with rule "13", 3 digits give 2 + 6 + 3 = 11, over its limit of 10, and are
        // refused; 2 digits give exactly 10 and pass.
        if (billNumberLength(code, rule.code, digits) > limit) {
            ShowWarningBox(u'[' + code + QStringLiteral("]的单据号将超过%1位,请减少流水位数或改用其它规则组合!").arg(limit));
            edtbill_l->setFocus();
            return;
        }
        if (!ds->post())
            return;
    } catch (const db::DbError &e) {
        qCWarning(lcBillRules).noquote() << "saving a document-number rule failed:" << e.technical();
        ShowWarningBox(QStringLiteral("保存失败!"));
        return;
    }
    ShowInfoBox(QStringLiteral("保存成功!"));
}

} // namespace workstation
