/*
 * Provides the stock transfer, with a destination and a source place, and a common form for
 * documents that name a department and a person. Both fill the hooks of the base document form:
 * the constructor adds the boxes, and the overrides bind them, label the list, add query
 * conditions and check the header before it is saved. In the transfer the base's own place boxes
 * become the destination, and a second set is added for the source. The department form checks
 * against the same set of departments that its pickers offer.
 */
#include "UntSp_CKDB.h"

#include "UntSp_PurchaseOrder.h"
#include "UntSp_Stock.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace workstation {

namespace {

// Fields ending in 1 are the source (调出) side of the transfer; the plain storeCode and
// StoreSpaceCode are the destination (调入) side. Swapping them would turn the movement round.
const QString kStore1 = QStringLiteral("storeCode1");
const QString kSpace1 = QStringLiteral("StoreSpaceCode1");
const QString kSecCode = QStringLiteral("SecCode");

void relabel(QGridLayout *grid, int row, int column, const QString &text)
{
    // An empty cell, or one holding something other than a QLabel, is passed over without a
    // message, so a changed grid layout shows only as a caption that keeps its old text.
    if (QLayoutItem *item = grid->itemAtPosition(row, column))
        if (auto *label = qobject_cast<QLabel *>(item->widget()))
            label->setText(text);
}

void relabel(QFormLayout *form, QWidget *field, const QString &text)
{
    // The field must be the very widget that was added to the form row, which is why callers pass
    // the box's row widget and not its code edit.
    if (auto *label = qobject_cast<QLabel *>(form->labelForField(field)))
        label->setText(text);
}

} // namespace

TSp_CKDBfrm::TSp_CKDBfrm(QWidget *owner) : TSp_miofrm(QStringLiteral("TO"), owner)
{
    setObjectName(QStringLiteral("Sp_CKDBfrm"));
    // Relies on the base's layout: the store and space captions stand in row 1 at columns 0 and 2.
    // The boxes themselves are reused and only get a new meaning.
    relabel(G3Fields, 1, 0, QStringLiteral("调入仓库*"));
    relabel(G3Fields, 1, 2, QStringLiteral("调入仓位"));
    edtstoreCode1 = suppliers::makePickBox(G3, "edtstoreCode1");
    edtStoreSpaceCode1 = suppliers::makePickBox(G3, "edtStoreSpaceCode1");
    G3Fields->addWidget(new QLabel(QStringLiteral("调出仓库*"), G3), KindRow, 0);
    G3Fields->addWidget(edtstoreCode1.row, KindRow, 1);
    G3Fields->addWidget(new QLabel(QStringLiteral("调出仓位"), G3), KindRow, 2);
    G3Fields->addWidget(edtStoreSpaceCode1.row, KindRow, 3);
    relabel(QueryForm, edtCKMC.row, QStringLiteral("调入仓库"));
    relabel(QueryForm, edtCWMC.row, QStringLiteral("调入仓位"));
    edtCKMC1 = suppliers::makePickBox(pnlGongYChaX, "edtCKMC1");
    QueryForm->addRow(QStringLiteral("调出仓库"), edtCKMC1.row);
    edtCWMC1 = suppliers::makePickBox(pnlGongYChaX, "edtCWMC1");
    QueryForm->addRow(QStringLiteral("调出仓位"), edtCWMC1.row);
    connect(edtstoreCode1.button, &QToolButton::clicked, this, &TSp_CKDBfrm::edtstoreCode1ButtonClick);
    connect(edtStoreSpaceCode1.button, &QToolButton::clicked, this, &TSp_CKDBfrm::edtStoreSpaceCode1ButtonClick);
    connect(edtCKMC1.button, &QToolButton::clicked, this, &TSp_CKDBfrm::edtCKMC1ButtonClick);
    connect(edtCWMC1.button, &QToolButton::clicked, this, &TSp_CKDBfrm::edtCWMC1ButtonClick);
    // Only the two added code boxes are named here; this constructor leaves the base's destination
    // boxes as they are.
    for (QWidget *w : {edtstoreCode1.code, edtStoreSpaceCode1.code})
        w->installEventFilter(this);
}

void TSp_CKDBfrm::BindKindFields()
{
    // Code and name of each source box are bound separately, so the name follows the header field
    // and is not typed into the table's code field.
    HeaderBinder->bind(edtstoreCode1.code, kStore1);
    HeaderBinder->bind(edtstoreCode1.name, QStringLiteral("storeName1"));
    HeaderBinder->bind(edtStoreSpaceCode1.code, kSpace1);
    HeaderBinder->bind(edtStoreSpaceCode1.name, QStringLiteral("StoreSpaceName1"));
}

void TSp_CKDBfrm::LabelKindFields()
{
    // Both sides need labels that say their direction, since the list shows two stores and two
    // spaces next to each other.
    MainData->setLabels({{"storeName", "调入仓库"}, {"StoreSpaceName", "调入仓位"}, {"storeName1", "调出仓库"},
                         {"StoreSpaceName1", "调出仓位"}, {"storeCode", "调入仓库编码"}, {"StoreSpaceCode", "调入仓位编码"},
                         {"storeCode1", "调出仓库编码"}, {"StoreSpaceCode1", "调出仓位编码"}});
}

void TSp_CKDBfrm::KindFilters(suppliers::QueryConditions &conditions)
{
    // Adds the source side only. The captions of the destination boxes in the panel were changed,
    // not their conditions.
    conditions.equals(edtCKMC1.code, "h.storeCode1");
    conditions.equals(edtCWMC1.code, "h.StoreSpaceCode1");
}

void TSp_CKDBfrm::MainDataAfterInsert(common::DataSet &ds)
{
    // The base sets its defaults first; the source space then starts out blank, as the user may
    // leave it so. Its caption carries no asterisk, unlike the store's.
    TSp_miofrm::MainDataAfterInsert(ds);
    ds.setValue(kSpace1, QString());
}

bool TSp_CKDBfrm::PlaceCheck(common::DataSet &ds)
{
    // The destination is checked first, and && stops there if it is refused, so the user gets one
    // message at a time with its own box. The word passed last tells the two sides apart.
    return CheckPlace(ds, QStringLiteral("storeCode"), QStringLiteral("StoreSpaceCode"), edtstoreCode.code, edtStoreSpaceCode.code,
                      QStringLiteral("调入"))
        && CheckPlace(ds, kStore1, kSpace1, edtstoreCode1.code, edtStoreSpaceCode1.code, QStringLiteral("调出"));
}

void TSp_CKDBfrm::edtstoreCode1ButtonClick()
{
    suppliers::runPickList([this] { stockpick::pickStoreInto(*this, *MainData, kStore1, QStringLiteral("storeName1")); });
}

void TSp_CKDBfrm::edtStoreSpaceCode1ButtonClick()
{
    suppliers::runPickList([this] {
        // Offers the spaces of the source store now in the header, not of the destination store.
        // The code is read when the list opens, so a store picked a moment ago counts.
        stockpick::pickStoreSpaceInto(*this, *MainData, MainData->current().text(kStore1).trimmed(), kSpace1,
                                      QStringLiteral("StoreSpaceName1"));
    });
}

void TSp_CKDBfrm::edtCKMC1ButtonClick()
{
    suppliers::runPickList([this] { stockpick::pickStore(*this, edtCKMC1); });
}

void TSp_CKDBfrm::edtCWMC1ButtonClick()
{
    // In the query panel the store comes from the filter box beside it, independent of the
    // document being edited.
    suppliers::runPickList([this] { stockpick::pickStoreSpace(*this, edtCWMC1, edtCKMC1.code->text().trimmed()); });
}

// ---- the requisition and the return to stock ----

TSp_DeptDocfrm::TSp_DeptDocfrm(const QString &billNo, const QString &departmentCaption, const QString &personCaption,
                               QWidget *owner)
    : TSp_miofrm(billNo, owner), m_department(departmentCaption), m_person(personCaption)
{
    // The captions are used at once for the boxes and also kept in members, because
    // LabelKindFields needs them later for the list's columns.
    edtsecCode = suppliers::makePickBox(G3, "edtsecCode");
    edtPnl = suppliers::makePickBox(G3, "edtPnl");
    G3Fields->addWidget(new QLabel(departmentCaption + QStringLiteral("*"), G3), KindRow, 0);
    G3Fields->addWidget(edtsecCode.row, KindRow, 1);
    G3Fields->addWidget(new QLabel(personCaption, G3), KindRow, 2);
    G3Fields->addWidget(edtPnl.row, KindRow, 3);
    edtBMMC = suppliers::makePickBox(pnlGongYChaX, "edtBMMC");
    QueryForm->addRow(departmentCaption, edtBMMC.row);
    edtYGXM = suppliers::makePickBox(pnlGongYChaX, "edtYGXM");
    QueryForm->addRow(personCaption, edtYGXM.row);
    connect(edtsecCode.button, &QToolButton::clicked, this, &TSp_DeptDocfrm::edtsecCodeButtonClick);
    connect(edtPnl.button, &QToolButton::clicked, this, &TSp_DeptDocfrm::edtPnlButtonClick);
    connect(edtBMMC.button, &QToolButton::clicked, this, &TSp_DeptDocfrm::edtBMMCButtonClick);
    connect(edtYGXM.button, &QToolButton::clicked, this, &TSp_DeptDocfrm::edtYGXMButtonClick);
    for (QWidget *w : {edtsecCode.code, edtPnl.code})
        w->installEventFilter(this);
}

QString TSp_DeptDocfrm::departmentList()
{
    // Departments without a parent, NULL or blank, are the root and are not offered.
    // CounterpartCheck repeats this condition, so the two must be changed together.
    return QStringLiteral("SELECT secCode, secName FROM HR_Sec WHERE COALESCE(parentSecCode, '') <> '' ORDER BY secCode");
}

void TSp_DeptDocfrm::BindKindFields()
{
    HeaderBinder->bind(edtsecCode.code, kSecCode);
    HeaderBinder->bind(edtsecCode.name, QStringLiteral("secName"));
    HeaderBinder->bind(edtPnl.code, QStringLiteral("Pnl"));
    HeaderBinder->bind(edtPnl.name, QStringLiteral("Pname"));
}

void TSp_DeptDocfrm::LabelKindFields()
{
    MainData->setLabels({{"SecCode", "部门编码"}, {"Pnl", "领料人工号"}});
    // These two labels come from the constructor's captions, so each kind of document heads its
    // columns with its own words.
    MainData->field(QStringLiteral("secName")).setLabel(m_department);
    MainData->field(QStringLiteral("Pname")).setLabel(m_person);
}

void TSp_DeptDocfrm::KindFilters(suppliers::QueryConditions &conditions)
{
    conditions.equals(edtBMMC.code, "h.SecCode");
    conditions.equals(edtYGXM.code, "h.Pnl");
}

bool TSp_DeptDocfrm::CounterpartCheck(common::DataSet &ds)
{
    const QString department = ds.current().text(kSecCode).trimmed();
    // Tested on the trimmed text, so a code of spaces counts as missing and gets the request for
    // input, not the message about an unknown code.
    if (department.isEmpty())
        return Refuse(edtsecCode.code, QStringLiteral("请输入部门!"), false);
    // The root is left out as the pickers leave it out.
    if (!ds.database().hasRows(QStringLiteral("SELECT 1 FROM HR_Sec WHERE secCode = ? AND COALESCE(parentSecCode, '') <> ''"),
                               {department}))
        return Refuse(edtsecCode.code, QStringLiteral("部门编码[") + department + QStringLiteral("]不存在,请查证!"), true);
    // Stored only after the code has passed: " D02 " is looked up as "D02" and then saved that
    // way, while a refused entry stays in the field as typed.
    ds.setValue(kSecCode, department);
    return true;
}

void TSp_DeptDocfrm::edtsecCodeButtonClick()
{
    suppliers::pickIntoHeader(*this, *MainData, [this] { return SelectFromSQL(departmentList(), {QStringLiteral("部门编码"), QStringLiteral("部门名称")}, {0, 1}); },
                              kSecCode, QStringLiteral("secName"));
}

namespace {

// The staff of a department, or all staff without one ("工号", "姓名").
bool pickStaff(TBase_frm &form, const QString &department)
{
    // The parameter is added only along with its placeholder: with department "D02" there is one
    // of each, without a department neither, and the statement runs over all staff.
    db::Params params;
    QString sql = QStringLiteral("SELECT pnl, pname FROM HR_Personnel");
    if (!department.isEmpty()) {
        sql += QStringLiteral(" WHERE secCode = ?");
        params << department;
    }
    return form.SelectFromSQL(sql + QStringLiteral(" ORDER BY pnl"), {QStringLiteral("工号"), QStringLiteral("姓名")}, {0, 1}, params);
}

} // namespace

void TSp_DeptDocfrm::edtPnlButtonClick()
{
    // The person list follows the department already in the header; while that is blank, all staff
    // are offered, so the two can be filled in either order.
    suppliers::pickIntoHeader(*this, *MainData, [this] { return pickStaff(*this, MainData->current().text(kSecCode).trimmed()); },
                              QStringLiteral("Pnl"), QStringLiteral("Pname"));
}

void TSp_DeptDocfrm::edtBMMCButtonClick()
{
    suppliers::runPickList([this] {
        // Uses the same department list as the header, so a filter can be set only to a department
        // that a document may also carry.
        suppliers::pickInto(*this, edtBMMC, departmentList(), {QStringLiteral("部门编码"), QStringLiteral("部门名称")});
    });
}

void TSp_DeptDocfrm::edtYGXMButtonClick()
{
    suppliers::runPickList([this] {
        // Here the department comes from the filter box and not from the current document, and the
        // person box is filled only when the pick returns true.
        if (pickStaff(*this, edtBMMC.code->text().trimmed()))
            purchaseorders::showChoice(*this, edtYGXM);
    });
}

} // namespace workstation
