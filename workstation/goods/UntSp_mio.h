#pragma once

#include "UntSp_SupplierPickers.h"
#include "workstation/shell/BaseStampedDoc.h"

class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace workstation {

namespace stockdocs {

// Which way a kind moves its lines.
enum class Direction { In, Out, Transfer };

// One kind of stock document (Sp_mio.bill_no) and what its window makes of it.
struct Kind {
    QString billNo;          // "PK"
    QString caption;         // the window's caption, the goods hub's entry
    QString title;           // the title label and the design caption (rights, templates)
    QString series;          // the number series of the number button; empty: listed only
    Direction direction;
    QStringList kindColumns; // the kind's own list columns, as headerQuery() names them
    QString numberCaption;   // "盘亏单号"
    QString dateCaption;     // the document-date pair of the query panel: "盘亏日期"
    QString moneyCaption;    // the read-only money box ("付款金额"); empty: no money shown
    QString numberMissing;   // header check 1: "请输入入库单号!"
    bool readOnly = false;   // listed only: nothing is entered, changed, audited
    bool hidesDesign = false, hidesExport = false;
    bool quantityRequired = true; // line check "请输入数量!"
    bool placeFromQuery = false;  // a new document takes the query panel's store and space
    bool picksFromStock = false;  // the item picker lists the stock rows of the document's place
};

// Every kind, by bill_no ("E1", "F1", "TO", "F2", "E2", "PK", "PY", "F3", "E3").
const Kind &kind(const QString &billNo);

// The documents with every joined name any kind shows, as the subquery "h" a window narrows:
// storeName, StoreSpaceName, storeName1, StoreSpaceName1, supName, supTypeCode, supTypeName,
// secName, Pname besides the columns of Sp_mio.
QString headerQuery();
// The lines of one document (one bound value, the number) with the stock item's names.
QString lineQuery();

} // namespace stockdocs

// The stock document window every kind of Sp_mio shares: the header list of the kind, its
// lines, the header editor, the line strip, the query panel, the checks, the locks read
// again in every write's transaction (db::stock::requireEditable), and audit and un-audit
// through pro_miovou. The document's PayMoney is kept equal to the sum of its lines.
//
// A kind is a class that passes its bill_no and adds what only it has:
// - its header boxes into G3Fields from row KindRow (bound to HeaderBinder in
//   BindKindFields), its list columns through the kind table (kindColumns, labelled in
//   LabelKindFields), its query-panel boxes into QueryForm with their conditions in
//   KindFilters (suppliers::QueryConditions);
// - its header check step (CounterpartCheck, between the space and the duplicate number),
//   or the whole place check (PlaceCheck, the transfer's store pairs);
// - its start values (MainDataAfterInsert, calling the base first) and its item pick-list
//   (ItemPickList: the stock of the document's store for the return and the requisition).
class TSp_miofrm : public TBase_StampedDocfrm {
    Q_OBJECT
public:
    explicit TSp_miofrm(const QString &billNo, QWidget *owner = nullptr);

    const stockdocs::Kind &DocKind() const { return m_kind; }

    // The header editor's common fields (the number box is the base's).
    QDateEdit *dtpvouDate;
    QToolButton *btnvouDateClear, *btnvouDateToday;
    suppliers::PickBox edtstoreCode, edtStoreSpaceCode;
    QLineEdit *edtPayMoney; // shown where the kind has money
    QLineEdit *edtMemo;
    // The line strip.
    suppliers::PickBox edtItemCode;
    QLineEdit *edtprice, *edtnumber, *edtpayMoney;
    // The query panel: registration, document and audit date pairs, number, users, place.
    QFormLayout *QueryForm;
    common::DatePicker *dtpDJRQ1, *dtpDJRQ2, *dtpRQ1, *dtpRQ2, *dtpSHRQ1, *dtpSHRQ2;
    QLineEdit *edtDH;
    suppliers::PickBox edtDJYH, edtSHYH, edtCKMC, edtCWMC;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void actShenHeExecute() override;
    void actFanShenExecute() override;
    void MainDataAfterInsert(common::DataSet &ds) override;
    virtual void edtstoreCodeButtonClick();
    virtual void edtStoreSpaceCodeButtonClick();
    virtual void edtItemCodeButtonClick();
    virtual void edtDJYHButtonClick();
    virtual void edtSHYHButtonClick();
    virtual void edtCKMCButtonClick();
    virtual void edtCWMCButtonClick();
    // The amount of the line in edit follows its price and quantity.
    virtual void qryDetailpriceChange();
    virtual void qryDetailnumberChange() { qryDetailpriceChange(); }

protected:
    static constexpr int KindRow = 2; // the first row of G3Fields left to the kind

    QString DetailQuery() const override;
    bool MainDataBeforePost(common::DataSet &ds) override;
    bool qryDetailBeforePost(common::DataSet &ds) override;
    std::optional<bool> LockDocument(const db::Database &db, const QString &number) override;
    bool SaveInTransaction(common::DataSet &ds) override;
    bool DeleteInTransaction(common::DataSet &ds) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // ---- the kinds' hooks ----
    virtual void BindKindFields() {}
    virtual void LabelKindFields() {}
    virtual void KindFilters(suppliers::QueryConditions &conditions) { Q_UNUSED(conditions) }
    // Steps 3 and 4: the store and the space (of that store); false after the message.
    virtual bool PlaceCheck(common::DataSet &ds);
    // Step 5; false after the message.
    virtual bool CounterpartCheck(common::DataSet &ds) { Q_UNUSED(ds) return true; }
    // The item picker's statement: code, name, unit, price, type (and its bound values), and
    // "可用库存" where the kind picks from the stock of its place.
    virtual QString ItemPickList(db::Params &params) const;

    // Shows a check's message and puts the focus into its box; false.
    bool Refuse(QWidget *box, const QString &text, bool error);
    // The place check of one store/space pair of the header, with the texts' prefix ("" or "调入").
    bool CheckPlace(common::DataSet &ds, const QString &storeField, const QString &spaceField, QWidget *storeBox,
                    QWidget *spaceBox, const QString &prefix);

private:
    // Runs pro_miovou with "1" or "2" and shows its answer; re-queries in every case.
    void runVoucher(const char *flag, const QString &failure);
    stockdocs::Kind m_kind;
};

} // namespace workstation
