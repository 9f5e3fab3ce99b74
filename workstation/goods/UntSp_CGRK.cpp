/*
 * Adds the supplier and buyer side to the stock document form, and on top of it the purchase
 * receipt that can name an audited purchase order. The base form calls the overridden hooks to
 * bind header fields, collect query conditions, check the header and save. For a receipt,
 * orderPickList is the one rule for which orders may be named: the picker shows that list and
 * CounterpartCheck tests typed input against it. SaveInTransaction then copies the order's lines
 * after the header is stored, and actSaveExecute reads the list again to show the result.
 */
#include "UntSp_CGRK.h"

#include "UntSp_PurchaseOrder.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/stock/Stock.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcPurchaseDocs, "zur.goods.purchasedocs")

namespace workstation {

namespace {

const QString kSupCode = QStringLiteral("supCode");
const QString kPOvouCode = QStringLiteral("POvouCode");

} // namespace

TSp_SupplierDocfrm::TSp_SupplierDocfrm(const QString &billNo, QWidget *owner) : TSp_miofrm(billNo, owner)
{
    edtsupCode = suppliers::makePickBox(G3, "edtsupCode");
    edtPOPnl = suppliers::makePickBox(G3, "edtPOPnl");
    // KindRow is the grid row where the fields of a document kind start; the receipt puts its
    // order number in the row below.
    G3Fields->addWidget(new QLabel(QStringLiteral("供应商*"), G3), KindRow, 0);
    G3Fields->addWidget(edtsupCode.row, KindRow, 1);
    G3Fields->addWidget(new QLabel(QStringLiteral("采购员"), G3), KindRow, 2);
    G3Fields->addWidget(edtPOPnl.row, KindRow, 3);
    const auto box = [this](suppliers::PickBox &b, const char *name, const char *text) {
        b = suppliers::makePickBox(pnlGongYChaX, name);
        QueryForm->addRow(QString::fromUtf8(text), b.row);
    };
    box(edtGYSLB, "edtGYSLB", "供应商类别");
    box(edtGYSMC, "edtGYSMC", "供应商名称");
    box(edtpnl, "edtpnl", "采购员");
    connect(edtsupCode.button, &QToolButton::clicked, this, &TSp_SupplierDocfrm::edtsupCodeButtonClick);
    connect(edtPOPnl.button, &QToolButton::clicked, this, &TSp_SupplierDocfrm::edtPOPnlButtonClick);
    connect(edtGYSLB.button, &QToolButton::clicked, this, &TSp_SupplierDocfrm::edtGYSLBButtonClick);
    connect(edtGYSMC.button, &QToolButton::clicked, this, &TSp_SupplierDocfrm::edtGYSMCButtonClick);
    connect(edtpnl.button, &QToolButton::clicked, this, &TSp_SupplierDocfrm::edtpnlButtonClick);
    // Only the header's code boxes are filtered, not those of the query panel. These classes
    // override no eventFilter, so the events are handled by the inherited one.
    for (QWidget *w : {edtsupCode.code, edtPOPnl.code})
        w->installEventFilter(this);
}

// Code and name are bound as pairs, so a pick that sets both fields in MainData shows up in both
// halves of the box.
void TSp_SupplierDocfrm::BindKindFields()
{
    HeaderBinder->bind(edtsupCode.code, kSupCode);
    HeaderBinder->bind(edtsupCode.name, QStringLiteral("supName"));
    HeaderBinder->bind(edtPOPnl.code, QStringLiteral("Pnl"));
    HeaderBinder->bind(edtPOPnl.name, QStringLiteral("Pname"));
}

void TSp_SupplierDocfrm::LabelKindFields()
{
    MainData->setLabels({{"supName", "供应商名称"}, {"supTypeName", "供应商类别"}, {"supCode", "供应商编码"}, {"Pnl", "采购员工号"},
                         {"Pname", "采购员"}, {"POvouCode", "采购单号"}});
}

void TSp_SupplierDocfrm::KindFilters(suppliers::QueryConditions &conditions)
{
    conditions.equals(edtGYSLB.code, "h.supTypeCode");
    conditions.equals(edtGYSMC.code, "h.supCode");
    conditions.equals(edtpnl.code, "h.Pnl");
}

bool TSp_SupplierDocfrm::CounterpartCheck(common::DataSet &ds)
{
    // Written back before the test, so that the code tested is also the code saved: " S01 " is
    // checked and stored as "S01".
    ds.setValue(kSupCode, ds.current().text(kSupCode).trimmed());
    return suppliers::requireSupplier(ds, edtsupCode.code);
}

void TSp_SupplierDocfrm::edtsupCodeButtonClick()
{
    // The lambda only runs the pick and reports whether something was chosen; pickIntoHeader gets
    // the two header fields that take the code and the name.
    suppliers::pickIntoHeader(*this, *MainData, [this] { return suppliers::pickSupplier(*this, false); },
                              kSupCode, QStringLiteral("supName"));
}

void TSp_SupplierDocfrm::edtPOPnlButtonClick()
{
    suppliers::pickIntoHeader(*this, *MainData, [this] { return purchaseorders::pickBuyer(*this); },
                              QStringLiteral("Pnl"), QStringLiteral("Pname"));
}

void TSp_SupplierDocfrm::edtGYSLBButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickSupplierType(*this, edtGYSLB, true); });
}

void TSp_SupplierDocfrm::edtGYSMCButtonClick()
{
    suppliers::runPickList([this] {
        // The type in the query panel limits the suppliers offered, while the header's picker
        // above offers them without regard to a type.
        if (suppliers::pickSupplier(*this, true, edtGYSLB.code->text().trimmed()))
            purchaseorders::showChoice(*this, edtGYSMC);
    });
}

void TSp_SupplierDocfrm::edtpnlButtonClick()
{
    suppliers::runPickList([this] {
        if (purchaseorders::pickBuyer(*this))
            purchaseorders::showChoice(*this, edtpnl);
    });
}

// ---- the receipt ----

TSp_CGRKfrm::TSp_CGRKfrm(QWidget *owner) : TSp_SupplierDocfrm(QStringLiteral("E1"), owner)
{
    setObjectName(QStringLiteral("Sp_CGRKfrm"));
    edtPOvouCode = suppliers::makePickBox(G3, "edtPOvouCode");
    // An order is known by its number alone, so the name half of the box has nothing to show.
    edtPOvouCode.name->hide();
    G3Fields->addWidget(new QLabel(QStringLiteral("采购单号"), G3), KindRow + 1, 0);
    G3Fields->addWidget(edtPOvouCode.row, KindRow + 1, 1);
    edtPOvouCode.code->installEventFilter(this);
    edtCGDH = new QLineEdit(pnlGongYChaX);
    edtCGDH->setObjectName(QStringLiteral("edtCGDH"));
    QueryForm->addRow(QStringLiteral("采购单号"), edtCGDH);
    connect(edtPOvouCode.button, &QToolButton::clicked, this, &TSp_CGRKfrm::edtPOvouCodeButtonClick);
}

void TSp_CGRKfrm::BindKindFields()
{
    // The base call must stay: without it the receipt's supplier and buyer boxes would not be
    // bound to the header.
    TSp_SupplierDocfrm::BindKindFields();
    HeaderBinder->bind(edtPOvouCode.code, kPOvouCode);
}

void TSp_CGRKfrm::KindFilters(suppliers::QueryConditions &conditions)
{
    // Keeps the supplier type, supplier and buyer conditions; the order number only narrows the
    // list further.
    TSp_SupplierDocfrm::KindFilters(conditions);
    conditions.equals(edtCGDH, "h.POvouCode");
}

QString TSp_CGRKfrm::orderPickList(const QString &receipt, db::Params &params)
{
    // Of any supplier: the receipt's supplier is chosen on its own and stays as chosen.
    QString sql = QStringLiteral("SELECT o.vouCode, s.supName, p.pname FROM Sp_PO o LEFT JOIN Sp_Supplier s ON s.supCode = o.supCode"
                                 " LEFT JOIN HR_Personnel p ON p.pnl = o.POPnl"
                                 " WHERE COALESCE(o.shUser, '') <> ''"
                                 " AND NOT EXISTS (SELECT 1 FROM Sp_mio m WHERE m.bill_no = 'E1' AND m.POvouCode = o.vouCode"
                                 " AND m.vouCode <> ?)");
    // With NULL the test m.vouCode <> ? would be true for no row, NOT EXISTS would hold for every
    // order, and orders already named by another receipt would be offered again.
    params << (receipt.isEmpty() ? QStringLiteral("") : receipt); // never NULL: a new receipt is none of them
    return sql;
}

void TSp_CGRKfrm::edtPOvouCodeButtonClick()
{
    // The pick writes to the header, so it needs a header that is being added or edited.
    if (!MainData->isEditing())
        return;
    suppliers::runPickList([this] {
        db::Params params;
        // The stored number is used, not the one in the box. If receipt R5 is being renumbered to
        // R6, its table row still says R5; excluding R6 would make that row count as another
        // receipt and hide the receipt's own order.
        const QString receipt = db::value::trimmed(MainData->oldValue(QStringLiteral("vouCode")));
        // The sort is added here and not in orderPickList, because CounterpartCheck wraps the same
        // text in a subquery.
        const QString sql = orderPickList(receipt, params)
                            + QStringLiteral(" ORDER BY o.vouCode DESC");
        if (SelectFromSQL(sql, {QStringLiteral("采购单号"), QStringLiteral("供应商名称"), QStringLiteral("采购员")}, {0, 1, 2}, params))
            MainData->setValue(kPOvouCode, db::value::trimmed(SelectResult.value(0)));
    });
}

bool TSp_CGRKfrm::CounterpartCheck(common::DataSet &ds)
{
    if (!TSp_SupplierDocfrm::CounterpartCheck(ds))
        return false;
    const QString order = ds.current().text(kPOvouCode).trimmed();
    ds.setValue(kPOvouCode, order);
    // A receipt may stand alone, so a blank order number passes once the supplier is accepted.
    if (order.isEmpty())
        return true;
    // A typed order is held to the picker's list: audited and named by no other receipt.
    db::Params params;
    // A new header has no stored number to leave out, so any receipt that names the order rules it
    // out.
    const QString receipt = ds.state() == common::DataSet::State::Insert ? QString() : db::value::trimmed(ds.oldValue(QStringLiteral("vouCode")));
    const QString list = orderPickList(receipt, params);
    // Parameters follow the order of the placeholders: the receipt inside the list comes first,
    // the order in the outer WHERE second.
    params << order;
    if (ds.database().hasRows(QStringLiteral("SELECT 1 FROM (") + list + QStringLiteral(") a WHERE a.vouCode = ?"), params))
        return true;
    return Refuse(edtPOvouCode.code, QStringLiteral("采购订单[") + order + QStringLiteral("]不可用,请查证!"), true);
}

bool TSp_CGRKfrm::SaveInTransaction(common::DataSet &ds)
{
    // Only a header save brings in order lines; a save of another data set goes through the base
    // alone.
    if (&ds != MainData)
        return TSp_SupplierDocfrm::SaveInTransaction(ds);
    // The header goes first, and the receipt number is read only afterwards, so the copied lines
    // go under the number it was saved with.
    if (!TSp_SupplierDocfrm::SaveInTransaction(ds))
        return false;
    const QString order = ds.current().text(kPOvouCode).trimmed();
    if (order.isEmpty())
        return true;
    // The order's lines, once, into a receipt that has none yet; a failure takes the header's
    // save back with it.
    const QString number = ds.current().text(QStringLiteral("vouCode")).trimmed();
    const db::Database &db = ds.database();
    try {
        db::stock::copyOrderLines(db, number, order);
    } catch (const db::DbError &e) {
        // The log gets the technical text with both numbers; the user sees only the short message.
        qCWarning(lcPurchaseDocs).noquote() << "copy of order" << order << "into" << number << "failed:" << e.technical();
        ShowErrorBox(QStringLiteral("采购订单转入失败!"));
        return false;
    }
    return true;
}

void TSp_CGRKfrm::actSaveExecute()
{
    // Has to be noted before the save, which ends the editing state; afterwards a header save
    // could not be told from a save of lines.
    const bool header = MainData->isEditing();
    TSp_SupplierDocfrm::actSaveExecute();
    // A header still in edit was not saved, and reading the list again would throw away what the
    // user typed.
    if (!header || MainData->isEditing())
        return;
    // Taken before the list is read again, as that may leave another row current; locate then
    // returns to the saved receipt.
    const QString number = CurrentNumber();
    actOKExecute();
    MainData->locate({QStringLiteral("vouCode")}, {number});
}

} // namespace workstation
