#pragma once

#include "BasePage.h"
#include "common/DataSet.h"
#include "common/export/TableExport.h"

#include <QPointer>

class QAbstractItemView;
class QMenu;

namespace workstation {

// A list window: a page with its main query and the generic add, edit, delete, save and
// cancel on the data set that has the focus (each logged), export, printing of the menu's
// default report, report-template design and sorting. A data set whose tag is above zero is
// left to the window itself.
class TBase_WorkFrm : public TBasePage_frm {
    Q_OBJECT
public:
    explicit TBase_WorkFrm(QWidget *owner = nullptr);
    ~TBase_WorkFrm() override;

    // The main query; read-only except while a row is being added or edited.
    common::DataSet *MainData;
    // The data set the generic actions work on: MainData at first, then the data set of the
    // control that last had the focus.
    common::DataSet *ActiveDataSet = nullptr;
    // The grid that last had the focus (grid exports and printing work on it).
    QPointer<QAbstractItemView> ActiveGrid;

    // The grids' context menu: "导出EXCEL", "导出TXT", "导出HTML", "导出XML", "预览表格", "打印表格".
    QMenu *RibbonRadialMenu;
    QAction *dxBtnExporttoExcle, *dxBtnExportToTxt, *dxBtnExportToHtml, *dxBtnExportToXml, *dxbtnPreview,
        *dxBtnGridPrint;
    // "导出到文件", the context menu of the content panel around the grids.
    QMenu *pm1;
    QAction *ExporttoHtml1, *ExporttoExcle1, *ExporttoXML1, *ExporttoTextFile1;
    // The toolbar's "打印": runs actPrint and shows as it does; hidden on a window whose
    // caption is no menu's, which can have no default template.
    QAction *dxbtnPrint;

    common::DataSet *GetActiveDataSet();
    // The save and the delete of the generic actions (see SaveInTransaction), for a window's
    // own handlers and its dialogs: false when a check or hook refused; a database failure
    // throws db::DbError. Inside a caller's transaction they join it.
    bool postInTransaction(common::DataSet &ds);
    bool removeInTransaction(common::DataSet &ds);

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actInsetExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actQueryExecute() override;
    void actDesignExecute() override;
    void actPrintExecute() override;
    void actExportExecute() override;
    void actOrderExecute() override;
    // "关闭" (Esc): with a row in edit, asks "数据未保存,是否保存?" first.
    void actCloseExecute() override;
    virtual void btnCanCelClick();
    // The active data set changed state: while a row is being added or edited only 取消 and
    // 保存 are enabled.
    virtual void dsActiveStateChange();
    // A grid received the focus.
    virtual void GridEnter(QAbstractItemView *grid);
    // Grid exports: the grid that last had the focus, every row, to a file chosen in a save
    // dialog; "导出失败!" when it cannot be written.
    virtual void dxBtnExporttoExcleClick();
    virtual void dxBtnExportToTxtClick();
    virtual void dxBtnExportToHtmlClick();
    virtual void dxBtnExportToXmlClick();
    virtual void ExporttoExcle1Click();
    virtual void ExporttoHtml1Click();
    virtual void ExporttoXML1Click();
    virtual void ExporttoTextFile1Click();
    // Grid printing through the print dialog, and its preview.
    virtual void dxbtnPreviewClick();
    virtual void dxBtnGridPrintClick();

protected:
    // The active data set, unless it opts out of the generic actions (tag above zero).
    common::DataSet *genericTarget();

    // 保存 and 删除 write in one transaction: the before-post (before-delete) check, these
    // hooks and the row itself. A hook adds the window's own writes (lines, journal rows,
    // procedure calls, tests that must hold at write time) and returns false when it refused
    // with its own message; that, or a database error, rolls everything back and leaves the
    // row as it was (in edit with what was typed). SaveInTransaction runs after the row's
    // write, DeleteInTransaction before the row's delete (dependent rows go first).
    virtual bool SaveInTransaction(common::DataSet &ds);
    virtual bool DeleteInTransaction(common::DataSet &ds);
    // After a write the database refused (rolled back, the row still in edit): true when the
    // window has told the user why in its own words; otherwise "保存失败!" is shown.
    virtual bool SaveFailed(common::DataSet &ds);
    // A save refused because another desk changed or deleted the row since it was read: says
    // so, ends the edit and reads the list again, so that a second press cannot write over
    // the other desk's change. For windows with a save of their own as well.
    void RowChangedElsewhere(common::DataSet &ds, const common::RowChangedError &e);
    // Whether 导出 also offers a list without rows (the export dialog opens either way).
    bool ExportEmptyList = false;

private:
    void follow(common::DataSet *ds);
    QList<common::DataSet *> editingDataSets() const;
    void exportGrid(common::exporting::Format format, const QString &filter, bool proposeCaption);
    void printGrid(bool preview);
    void showGridMenu(const QPoint &pos);
    // The caption as a file name: no folder separators.
    QString captionFileName() const;
    void onFocusChanged(QWidget *old, QWidget *now);
    QMetaObject::Connection m_stateConnection;
};

} // namespace workstation
