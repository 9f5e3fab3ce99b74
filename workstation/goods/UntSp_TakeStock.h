#pragma once

#include "UntSp_SupplierPickers.h"
#include "workstation/shell/BaseDialog.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <QDate>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace common {
class DataGrid;
class DatePicker;
class FieldBinder;
}

namespace workstation {

// "仓库盘点": the lines of one stock-take. "转帐面库存" copies the book stock into them, the
// counted quantity and value are typed into the grid and saved row by row, "开始盘点" books
// the differences of every line and marks the stock-take taken. The lines of a taken
// stock-take are shown read-only.
class TSp_StorePdDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSp_StorePdDlg(QWidget *owner = nullptr);

    // Set before the dialog is shown: the stock-take's date ("yyyy-MM-dd"), store and space.
    QString TkDate, StoreCode, StoreSpaceCode;

    suppliers::PickBox edtXMMC;
    QPushButton *btnGetBookStock, *btnPD;
    common::DataSet *qryDetail;
    common::DataGrid *cxgrdMain;

    // Whether the stock-take was taken when the lines were last read.
    bool Taken() const { return m_taken; }

public Q_SLOTS:
    // "转帐面库存": the book stock into the lines (of the item in the item box when filled).
    virtual void btnGetBookStockClick();
    // "开始盘点": books the differences of all lines in one transaction.
    virtual void btnPDClick();
    virtual void edtXMMCButtonClick();
    // Saves the counted figures of the line in edit (the grid calls it when a cell edit ends):
    // refused once the stock-take is taken; false when it was not saved.
    bool qryDetailPost();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDate date() const;
    // Reopens the lines (of the item box's item when filled) and reads the taken state.
    void openLines();
    // Puts the current line into edit and opens the cell's editor, when it may be counted.
    void editCell(const QModelIndex &index);
    bool m_taken = false;
    bool m_opened = false;
};

// "盘点作业": the stock-take headers of a month, their editor, and "盘点", which opens the
// stock-take dialog of the current header.
class TSp_TakeStockfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSp_TakeStockfrm(QWidget *owner = nullptr);

    // The filter bar, shown at all times.
    QFrame *pnlFilter;
    common::DatePicker *dtpYF; // "月份", "yyyy-MM"
    suppliers::PickBox edtCKMC, edtCWMC;
    QPushButton *btnQD, *btnPD;
    // The header editor.
    QFrame *G3;
    QLabel *lblCreateDateTime, *lblCreateUser;
    QPushButton *btnBack;
    QDateEdit *dtptkDate;
    QToolButton *btnDateClear, *btnDateToday;
    suppliers::PickBox edtstoreCode, edtStoreSpaceCode;
    QLineEdit *edtMemo;
    common::DataGrid *DataGrid;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    // "确定": the headers of the picked month (of the store and space when filled).
    virtual void btnQDClick();
    // "盘点": the stock-take dialog of the current header, unless it was taken.
    virtual void btnPDClick();
    virtual void btnBackClick();
    void actEditExecute() override;
    void actDeleteExecute() override;
    virtual void MainDataAfterInsert(common::DataSet &ds);
    virtual void MainDataAfterEdit();
    virtual bool MainDataBeforePost(common::DataSet &ds);
    virtual void DataGridDBTableView2DblClick();
    virtual void edtCKMCButtonClick();
    virtual void edtCWMCButtonClick();
    virtual void edtstoreCodeButtonClick();
    virtual void edtStoreSpaceCodeButtonClick();

private:
    // The current header's key as it is stored (before an edit); an invalid date without one.
    QDate currentDate() const;
    QString currentStore() const;
    // Reads the current header's taken state from the database; shows the refusal and
    // answers false when it is taken.
    bool stillOpen(const QString &refusal);
    void showStamps();
    common::FieldBinder *m_binder;
};

} // namespace workstation
