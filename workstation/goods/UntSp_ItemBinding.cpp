/*
 * Shows the gift items bound to one item and lets the user add and remove them. The toolbar, the
 * saving and the moves between rows come from the base dialog, which calls openList on the first
 * show, addRow for a new row and, through post(), the check in qryHeadBeforePost. ItemCode must be
 * set before the dialog is shown, because the query and every new row take it.
 */
#include "UntSp_ItemBinding.h"

#include "UntPub_ItemChoiceDlg.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"

namespace workstation {

TSp_ItemBindingDlg::TSp_ItemBindingDlg(QWidget *owner) : TSp_ItemListDlg(owner)
{
    setObjectName(QStringLiteral("Sp_ItemBindingDlg"));
    // A second name for the base's own data set, not a second one, so the base's buttons work on
    // the rows opened here.
    qryHead = qryList;
    qryHead->setObjectName(QStringLiteral("qryHead"));
    qryHead->setBeforePost([this](common::DataSet &ds) { return qryHeadBeforePost(ds); });
}

QString TSp_ItemBindingDlg::captionFor(const QString &itemName) const
{
    return QStringLiteral("项目【%1】-绑定赠送").arg(itemName);
}

void TSp_ItemBindingDlg::openList()
{
    qryHead->setQuery(common::PubDM->AdoConn,
                      QStringLiteral("SELECT b.ItemCode, b.BindItemCode, d.ItemName AS BindItemName, b.UnitCode, u.UnitName,"
                                     " b.Number, b.Memo, b.isStop FROM Sp_ItemBinding b"
                                     " LEFT JOIN Sp_ItemDetail d ON d.ItemCode = b.BindItemCode"
                                     " LEFT JOIN Sp_Unit u ON u.UnitCode = b.UnitCode"
                                     " WHERE b.ItemCode = ? ORDER BY b.BindItemCode"),
                      {ItemCode});
    // The query joins three tables, so the one to write and the pair of keys that finds a row in
    // it are named here.
    qryHead->setUpdateTable(QStringLiteral("Sp_ItemBinding"), {QStringLiteral("ItemCode"), QStringLiteral("BindItemCode")});
    qryHead->addField(QStringLiteral("Number"), common::FieldKind::Integer);
    qryHead->open();
    for (const char *hidden : {"ItemCode", "UnitCode"})
        qryHead->field(QString::fromLatin1(hidden)).setVisible(false);
    qryHead->setLabels({{"BindItemCode", "赠送项目编码"}, {"BindItemName", "赠送项目名称"}, {"UnitName", "单位"},
                        {"Number", "数量"}, {"Memo", "备注"}, {"isStop", "是否停用"}});
    for (const char *shown : {"BindItemCode", "BindItemName", "UnitName"})
        qryHead->field(QString::fromLatin1(shown)).setReadOnly(true);
    qryHead->field(QStringLiteral("isStop")).setShowAsCheck(true);
}

bool TSp_ItemBindingDlg::addRow()
{
    TPub_ItemChoiceDlg picker(this);
    picker.ensureCreated();
    picker.Mode = QStringLiteral("BDZS");
    if (common::execModal(picker) != QDialog::Accepted || picker.ItemCode.isEmpty())
        return false;
    // Appended only after a pick, so a cancelled picker leaves nothing to undo.
    qryHead->append();
    qryHead->setValue(QStringLiteral("ItemCode"), ItemCode);
    qryHead->setValue(QStringLiteral("BindItemCode"), picker.ItemCode);
    // The joins fill the names only for stored rows, so a new row gets its names from the picker.
    qryHead->setValue(QStringLiteral("BindItemName"), picker.ItemName);
    qryHead->setValue(QStringLiteral("UnitCode"), picker.UnitCode);
    qryHead->setValue(QStringLiteral("UnitName"), picker.UnitName);
    qryHead->setValue(QStringLiteral("Number"), 1);
    qryHead->setValue(QStringLiteral("isStop"), QStringLiteral("n"));
    return true;
}

bool TSp_ItemBindingDlg::qryHeadBeforePost(common::DataSet &ds)
{
    if (ds.current().text(QStringLiteral("BindItemCode")).trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入绑定项目编码!"));
        return false;
    }
    // Null and 0 are refused alike; addRow starts at 1, so an untouched new row passes.
    if (ds.current().isNull(QStringLiteral("Number")) || ds.current().integer(QStringLiteral("Number")) == 0) {
        ShowInfoBox(QStringLiteral("请输入数量!"));
        return false;
    }
    // True means no duplicate was found and the post may go on.
    return refuseDuplicate(ds, QStringLiteral("Sp_ItemBinding"), QStringLiteral("BindItemCode"));
}

} // namespace workstation
