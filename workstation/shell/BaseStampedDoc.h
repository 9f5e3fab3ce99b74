#pragma once

#include "BaseWorkFrm.h"
#include "database/documents/StampedDocuments.h"

#include <QPixmap>
#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace common {
class DataGrid;
class Record;
class FieldBinder;
}

namespace workstation {

// The seal and the stamps of documents audited by stamping (the writes are the engine's,
// database/documents/StampedDocuments.h).
namespace stamping {

// The seal an audited record's editor shows ("已审核" in a red ring).
QPixmap sealPicture();
// An editor's stamps of a row: registration time and user, auditor and audit time.
void showStamps(const common::Record &row, QLabel *createDateTime, QLabel *createUser, QLabel *shUser, QLabel *shdate);

// Draws every cell of an audited row (shUser not empty) red on the tooltip colour.
void colourAuditedRows(common::DataGrid *grid);
// The large bold title of a document editor.
void styleTitle(QLabel *title);

} // namespace stamping

// A document window audited by stamping: the header list (MainData in DataGrid, row count in
// its footer, audited rows red on the tooltip colour), the lines of the current header
// (qryDetail in cxgrdDetail), the header editor G3 (shown on adding, editing and a double
// click, hidden by btnBack) with its seal GImg while the document is audited, the number box
// whose button draws a number only when the box is blank, the line editor pnlDetailEdit, and
// the locks on audited documents, tested again in the database when a change is written.
//
// A descendant sets Tables and BillCode, adds its fields to G3Fields and pnlDetailEdit,
// opens its list through OpenHeaders (from actOKExecute), names its line query in
// DetailQuery, binds its controls to HeaderBinder and LineBinder, and makes its checks in
// MainDataBeforePost and qryDetailBeforePost.
class TBase_StampedDocfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TBase_StampedDocfrm(QWidget *owner = nullptr);

    common::DataSet *qryDetail;
    common::DataGrid *DataGrid;      // the header list
    common::DataGrid *cxgrdDetail;   // the lines of the current header
    QFrame *G3;                      // the header editor
    QLabel *lblTitle;
    QLabel *lblCreateDateTime, *lblCreateUser, *lblshUser, *lblshdate;
    QPushButton *btnBack;
    QLabel *GImg;                    // the seal of an audited document
    QGridLayout *G3Fields;           // where a descendant lays out the header fields
    QLineEdit *edtvouCode;
    QToolButton *btnvouCode;
    QWidget *pnlDetailEdit;          // the line editor below the lines
    common::FieldBinder *HeaderBinder;
    common::FieldBinder *LineBinder;

    // Whether the current header is audited (the loaded copy).
    bool CurrentAudited() const;
    // The current header's number; empty without a saved current header.
    QString CurrentNumber() const;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actInsetExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
    void actShenHeExecute() override;
    void actFanShenExecute() override;
    virtual void btnBackClick();
    virtual void edtvouCodeButtonClick();
    virtual void DataGridDBTableView1DblClick();
    // The seal and the lines follow the current header (unless a header or line is in edit).
    virtual void MainDataAfterScroll();
    // A new header: the editor shows, the creation stamp is set, the cursor goes to the number.
    virtual void MainDataAfterInsert(common::DataSet &ds);
    virtual void MainDataAfterEdit();

protected:
    db::stamping::DocumentTables Tables;
    QString BillCode;  // the number code drawn by the number button

    // The lines of one document: SQL with one bound value, the number.
    virtual QString DetailQuery() const = 0;
    // The descendant's save checks, in its order; each refusal shows its own box.
    virtual bool MainDataBeforePost(common::DataSet &ds) = 0;
    virtual bool qryDetailBeforePost(common::DataSet &ds) = 0;
    // A new line: the header's number is set; the descendant adds its start values.
    virtual void qryDetailAfterInsert(common::DataSet &ds);
    // Before the un-audit's question: false (with its own box) stops it.
    virtual bool UnauditAllowed();
    // Inside the write's transaction: locks the header and tells whether it is audited;
    // nothing when the document does not exist. The stamping lock unless a kind of document
    // keeps its own.
    virtual std::optional<bool> LockDocument(const db::Database &db, const QString &number);

    // Reopens the header list with the query, the row-change handler detached meanwhile,
    // then loads the lines of the current row once.
    void OpenHeaders(const QString &sql, const db::Params &params);
    // Binds the two grids with their row counts (once, after the first OpenHeaders).
    void BindGrids(const QString &lineCountField);

    bool DeleteInTransaction(common::DataSet &ds) override;

private:
    bool headerWriteAllowed(common::DataSet &ds);
    bool lineWriteAllowed(common::DataSet &ds, bool deleting);
    bool otherRowInEdit(const common::DataSet *target) const;
    void showStamps();
    void loadLines(const QString &number);
    bool m_scrollDetached = false;
};

} // namespace workstation
