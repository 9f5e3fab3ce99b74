#include "BaseWorkFrm.h"

#include "UntPub_RptAddDlg.h"
#include "UntPub_RptDesignfrm.h"
#include "ListExportDlg.h"
#include "UntSys_DataSetSort.h"
#include "Application.h"
#include "common/DataSetModel.h"
#include "common/export/TablePrint.h"
#include "common/FieldBinder.h"
#include "common/Seams.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/Transaction.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QToolBar>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcList, "zur.list")

namespace workstation {

TBase_WorkFrm::TBase_WorkFrm(QWidget *owner) : TBasePage_frm(owner)
{
    MainData = new common::DataSet(this);
    MainData->setObjectName(QStringLiteral("MainData"));
    MainData->setReadOnly(true);
    for (QAction *a : {actQuery, actShenHe, actFanShen, actDesign, actExport, actPrint})
        a->setVisible(true);
    actCancel->setEnabled(false);
    actSave->setEnabled(false);
    connect(qApp, &QApplication::focusChanged, this, &TBase_WorkFrm::onFocusChanged);

    // The toolbar's "打印" stands where actPrint stood, runs it and shows as the rights and
    // the window show actPrint.
    dxbtnPrint = new QAction(QStringLiteral("打印"), this);
    dxbtnPrint->setObjectName(QStringLiteral("dxbtnPrint"));
    connect(dxbtnPrint, &QAction::triggered, actPrint, &QAction::trigger);
    barTools->insertAction(actPrint, dxbtnPrint);
    barTools->removeAction(actPrint);
    const auto followPrint = [this] {
        dxbtnPrint->setVisible(actPrint->isVisible());
        dxbtnPrint->setEnabled(actPrint->isEnabled());
    };
    connect(actPrint, &QAction::changed, this, followPrint);
    followPrint();

    RibbonRadialMenu = new QMenu(this);
    RibbonRadialMenu->setObjectName(QStringLiteral("RibbonRadialMenu"));
    auto item = [this](QMenu *menu, const char *name, const QString &text, void (TBase_WorkFrm::*handler)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1StringView(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    dxBtnExporttoExcle = item(RibbonRadialMenu, "dxBtnExporttoExcle", QStringLiteral("导出EXCEL"), &TBase_WorkFrm::dxBtnExporttoExcleClick);
    dxBtnExportToTxt = item(RibbonRadialMenu, "dxBtnExportToTxt", QStringLiteral("导出TXT"), &TBase_WorkFrm::dxBtnExportToTxtClick);
    dxBtnExportToHtml = item(RibbonRadialMenu, "dxBtnExportToHtml", QStringLiteral("导出HTML"), &TBase_WorkFrm::dxBtnExportToHtmlClick);
    dxBtnExportToXml = item(RibbonRadialMenu, "dxBtnExportToXml", QStringLiteral("导出XML"), &TBase_WorkFrm::dxBtnExportToXmlClick);
    dxbtnPreview = item(RibbonRadialMenu, "dxbtnPreview", QStringLiteral("预览表格"), &TBase_WorkFrm::dxbtnPreviewClick);
    dxBtnGridPrint = item(RibbonRadialMenu, "dxBtnGridPrint", QStringLiteral("打印表格"), &TBase_WorkFrm::dxBtnGridPrintClick);

    pm1 = new QMenu(QStringLiteral("导出到文件"), this);
    pm1->setObjectName(QStringLiteral("pm1"));
    ExporttoHtml1 = item(pm1, "ExporttoHtml1", QStringLiteral("导出到 Html..."), &TBase_WorkFrm::ExporttoHtml1Click);
    ExporttoExcle1 = item(pm1, "ExporttoExcle1", QStringLiteral("导出到 Excle..."), &TBase_WorkFrm::ExporttoExcle1Click);
    ExporttoXML1 = item(pm1, "ExporttoXML1", QStringLiteral("导出到 Xml..."), &TBase_WorkFrm::ExporttoXML1Click);
    ExporttoTextFile1 = item(pm1, "ExporttoTextFile1", QStringLiteral("导出到 Txt..."), &TBase_WorkFrm::ExporttoTextFile1Click);
    pnlMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnlMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pm1->popup(pnlMain->mapToGlobal(pos)); });
}

TBase_WorkFrm::~TBase_WorkFrm()
{
    // Destroying the children moves the focus: this window must not hear of it any more.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(m_stateConnection);
}

void TBase_WorkFrm::FormCreate()
{
    TBasePage_frm::FormCreate();
    follow(MainData);
    // The list is what the window's templates print, under the window's caption unless the
    // window names it otherwise.
    if (MainData->reportName().isEmpty())
        MainData->setReportName(windowTitle());
    for (QAbstractItemView *grid : findChildren<QAbstractItemView *>()) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, &TBase_WorkFrm::showGridMenu, Qt::UniqueConnection);
    }
}

void TBase_WorkFrm::FormFirstShow()
{
    TBasePage_frm::FormFirstShow();
    // Templates are filed under the menu of the window's caption: without one there is
    // nothing "打印" could print.
    if (!actPrint->isVisible())
        return;
    try {
        if (!SQLHasRows(QStringLiteral("SELECT MN_ID FROM Sys_Menu WHERE MN_Name = ?"), {windowTitle()}))
            actPrint->setVisible(false);
    } catch (const db::DbError &e) {
        qCWarning(lcList).noquote() << windowTitle() << "menu row not read:" << e.technical();
    }
}

QList<common::DataSet *> TBase_WorkFrm::editingDataSets() const
{
    QList<common::DataSet *> out;
    for (common::DataSet *ds : findChildren<common::DataSet *>())
        if (ds->isEditing())
            out.append(ds);
    // The active data set may belong to the data module (a shared row edited here).
    if (ActiveDataSet && ActiveDataSet->isEditing() && !out.contains(ActiveDataSet))
        out.append(ActiveDataSet);
    return out;
}

void TBase_WorkFrm::actCloseExecute()
{
    // A row left in edit is not dropped unasked: Yes saves it (with the window's checks) and
    // the page stays open; No drops the changes and closes.
    const QList<common::DataSet *> editing = editingDataSets();
    if (!editing.isEmpty()) {
        if (AskConfirm(QStringLiteral("数据未保存,是否保存?"))) {
            if (!editing.contains(ActiveDataSet))
                follow(editing.first()); // the save works on the row in edit
            actSave->trigger();
            return;
        }
        for (common::DataSet *ds : editing) {
            ds->cancel();
            if (ds->tag() <= 0)
                ds->setReadOnly(true);
        }
    }
    TBasePage_frm::actCloseExecute();
}

void TBase_WorkFrm::follow(common::DataSet *ds)
{
    if (ds == ActiveDataSet)
        return;
    disconnect(m_stateConnection);
    ActiveDataSet = ds;
    if (ds)
        m_stateConnection = connect(ds, &common::DataSet::stateChanged, this, &TBase_WorkFrm::dsActiveStateChange);
    dsActiveStateChange();
}

void TBase_WorkFrm::onFocusChanged(QWidget *, QWidget *now)
{
    if (!now || !isAncestorOf(now))
        return;
    for (QWidget *w = now; w && w != this; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<QAbstractItemView *>(w)) {
            GridEnter(grid);
            break;
        }
    }
    GetActiveDataSet();
}

void TBase_WorkFrm::GridEnter(QAbstractItemView *grid)
{
    ActiveGrid = grid;
    // A grid made after the window's creation gets its menu here.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, &TBase_WorkFrm::showGridMenu, Qt::UniqueConnection);
}

void TBase_WorkFrm::showGridMenu(const QPoint &pos)
{
    auto *grid = qobject_cast<QAbstractItemView *>(sender());
    if (!grid)
        return;
    ActiveGrid = grid; // the menu works on the grid it was opened on
    RibbonRadialMenu->popup(grid->viewport()->mapToGlobal(pos));
}

common::DataSet *TBase_WorkFrm::GetActiveDataSet()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus)) {
        // The nearest control, from the focused one outwards, that shows a data set.
        for (QWidget *w = focus; w && w != this; w = w->parentWidget()) {
            if (common::DataSet *ds = common::FieldBinder::dataSetOf(w)) {
                follow(ds);
                break;
            }
        }
    }
    return ActiveDataSet;
}

common::DataSet *TBase_WorkFrm::genericTarget()
{
    common::DataSet *ds = GetActiveDataSet();
    return ds && ds->tag() <= 0 ? ds : nullptr;
}

void TBase_WorkFrm::dsActiveStateChange()
{
    const bool editing = ActiveDataSet && ActiveDataSet->isEditing();
    for (QAction *a : {actInset, actEdit, actDelete, actQuery, actShenHe, actFanShen, actDesign, actExport, actPrint, actOrder})
        a->setEnabled(!editing);
    actCancel->setEnabled(editing);
    actSave->setEnabled(editing);
}

void TBase_WorkFrm::actInsetExecute()
{
    TBasePage_frm::actInsetExecute();
    common::DataSet *ds = genericTarget();
    if (!ds || !ds->isActive() || ds->isEditing())
        return;
    // A failure leaves the list as it was: nothing was added.
    try {
        ds->setReadOnly(false);
        ds->append();
        WriteLog(windowTitle(), QStringLiteral("3"), QString());
    } catch (const std::exception &e) {
        qCWarning(lcList).noquote() << windowTitle() << "add failed:" << e.what();
        if (!ds->isEditing())
            ds->setReadOnly(true);
    }
}

void TBase_WorkFrm::actEditExecute()
{
    TBasePage_frm::actEditExecute();
    common::DataSet *ds = genericTarget();
    if (!ds || ds->isEditing())
        return;
    if (!ds->isActive() || ds->isEmpty()) {
        ShowInfoBox(QStringLiteral("没有可编辑数据!"));
        return;
    }
    try {
        ds->setReadOnly(false);
        ds->edit();
        WriteLog(windowTitle(), QStringLiteral("4"), QString());
    } catch (const std::exception &e) {
        qCWarning(lcList).noquote() << windowTitle() << "edit failed:" << e.what();
        if (!ds->isEditing())
            ds->setReadOnly(true);
    }
}

void TBase_WorkFrm::actDeleteExecute()
{
    TBasePage_frm::actDeleteExecute();
    common::DataSet *ds = genericTarget();
    if (!ds || ds->isEditing())
        return;
    if (!ds->isActive() || ds->isEmpty()) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    if (!AskConfirm(QStringLiteral("是否删除此数据？")))
        return;
    ds->setReadOnly(false);
    try {
        const bool removed = removeInTransaction(*ds); // a refusal has shown its own message
        ds->setReadOnly(true);
        if (removed)
            WriteLog(windowTitle(), QStringLiteral("5"), QString());
    } catch (const db::DbError &e) {
        ds->setReadOnly(true);
        qCWarning(lcList).noquote() << windowTitle() << "delete failed:" << e.technical();
        ShowErrorBox(QStringLiteral("删除失败!"));
    }
}

void TBase_WorkFrm::actSaveExecute()
{
    TBasePage_frm::actSaveExecute();
    common::DataSet *ds = genericTarget();
    if (!ds || !ds->isEditing())
        return;
    try {
        if (!postInTransaction(*ds))
            return; // a check refused with its own message; the row stays in edit
    } catch (const common::RowChangedError &e) {
        RowChangedElsewhere(*ds, e);
        return;
    } catch (const std::exception &e) {
        // Every other failure of the write: the row stays in edit with what was typed.
        qCWarning(lcList).noquote() << windowTitle() << "save failed:" << e.what();
        if (!SaveFailed(*ds))
            ShowErrorBox(QStringLiteral("保存失败!"));
        return;
    }
    ds->setReadOnly(true);
    ShowInfoBox(QStringLiteral("保存成功!"));
}

namespace {

// A hook's refusal, carried out of the data set's write so that the transaction rolls back.
struct HookRefused {};

} // namespace

bool TBase_WorkFrm::SaveInTransaction(common::DataSet &) { return true; }

bool TBase_WorkFrm::DeleteInTransaction(common::DataSet &) { return true; }

bool TBase_WorkFrm::SaveFailed(common::DataSet &) { return false; }

void TBase_WorkFrm::RowChangedElsewhere(common::DataSet &ds, const common::RowChangedError &e)
{
    // This desk's change is not written over the other desk's: the edit ends and the list
    // shows the row as it is now.
    qCWarning(lcList).noquote() << windowTitle() << "save refused:" << e.technical();
    ShowWarningBox(e.removed() ? QStringLiteral("此数据已被其他工作站删除,保存未执行!")
                               : QStringLiteral("此数据已被其他工作站修改,保存未执行,请查看后重新编辑!"));
    ds.cancel();
    ds.setReadOnly(true);
    try {
        ds.refresh();
    } catch (const std::exception &r) {
        qCWarning(lcList).noquote() << windowTitle() << "reload failed:" << r.what();
    }
}

bool TBase_WorkFrm::postInTransaction(common::DataSet &ds)
{
    if (!ds.isQuery())
        return ds.post(); // an in-memory table writes nothing
    db::Transaction tx(ds.database());
    try {
        // The commit runs inside the post, so that a failed commit leaves the row in edit too.
        const bool posted = ds.post([&](common::DataSet &d) {
            if (!SaveInTransaction(d))
                throw HookRefused{};
            tx.commit();
        });
        if (!posted)
            tx.commit(); // the check refused before anything was written: a caller's run goes on
        return posted;
    } catch (const HookRefused &) {
        return false;
    }
}

bool TBase_WorkFrm::removeInTransaction(common::DataSet &ds)
{
    if (!ds.isQuery())
        return ds.remove();
    db::Transaction tx(ds.database());
    bool removed = false;
    try {
        removed = ds.remove([&](common::DataSet &d) {
            if (!DeleteInTransaction(d))
                throw HookRefused{};
        });
    } catch (const HookRefused &) {
        return false;
    }
    try {
        tx.commit(); // also when the check refused: nothing was written
    } catch (const db::DbError &) {
        if (removed)
            ds.refresh(); // the row is gone from the list but not from the table: show it again
        throw;
    }
    return removed;
}

void TBase_WorkFrm::actCancelExecute()
{
    TBasePage_frm::actCancelExecute(); // hides the query panel
    common::DataSet *ds = genericTarget();
    if (!ds)
        return;
    if (ds->isEditing())
        ds->cancel();
    ds->setReadOnly(true);
}

void TBase_WorkFrm::actQueryExecute()
{
    TBasePage_frm::actQueryExecute();
}

void TBase_WorkFrm::btnCanCelClick()
{
    pnlGongYChaX->hide();
}

void TBase_WorkFrm::actDesignExecute()
{
    TBasePage_frm::actDesignExecute();
    TPub_RptAddDlg dialog(this);
    dialog.OwnerForm = this;
    dialog.MenuName = windowTitle();
    common::execModal(dialog);
}

void TBase_WorkFrm::actPrintExecute()
{
    TBasePage_frm::actPrintExecute();
    try {
        common::DataSet qryReport; // not one of this window's report data sets
        qryReport.setQuery(common::PubDM->AdoConn,
                           QStringLiteral("SELECT r.MN_ID, r.RptCode, r.RptFile FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID "
                                          "WHERE r.isDefault = 'y' AND m.MN_Name = ? ORDER BY r.RptCode"),
                           {windowTitle()});
        qryReport.addField(QStringLiteral("RptFile"), common::FieldKind::Blob);
        qryReport.open();
        if (qryReport.isEmpty()) {
            ShowInfoBox(QStringLiteral("请先设置缺省报表!"));
            return;
        }
        TPub_RptDesignfrm runner(this);
        runner.OwnerForm = this;
        runner.RunReport({&qryReport, QStringLiteral("RptFile")}, this, TPub_RptDesignfrm::Print);
    } catch (const db::DbError &e) {
        qCWarning(lcList).noquote() << windowTitle() << "default report not read:" << e.technical();
        ShowErrorBox(QStringLiteral("报表打印失败!"));
    }
}

QString TBase_WorkFrm::captionFileName() const
{
    return windowTitle().replace(u'/', u'_').replace(u'\\', u'_');
}

void TBase_WorkFrm::actExportExecute()
{
    TBasePage_frm::actExportExecute();
    common::DataSet *ds = GetActiveDataSet();
    if (!ds || !ds->isActive() || (ds->isEmpty() && !ExportEmptyList))
        return;
    try {
        TListExportDlg dialog(this);
        dialog.SetFileName(QDir(QCoreApplication::applicationDirPath()).filePath(captionFileName() + QStringLiteral(".xlsx")));
        if (common::execModal(dialog) != QDialog::Accepted)
            return;
        ds->fetchAll(); // the whole list, also when only its first pages were read
        QString error;
        if (common::exporting::write(common::exporting::fromDataSet(*ds, windowTitle()), dialog.SelectedFormat(),
                                     dialog.FileName(), &error))
            return;
        qCWarning(lcList).noquote() << windowTitle() << "export failed:" << error;
    } catch (const std::exception &e) {
        qCWarning(lcList).noquote() << windowTitle() << "export failed:" << e.what();
    }
    ShowInfoBox(QStringLiteral("导出失败!"));
}

namespace {

// A grid over a list read a page at a time prints and exports the whole list: the rest is
// read first.
void readWholeList(const QAbstractItemView &grid)
{
    if (const auto *model = qobject_cast<const common::DataSetModel *>(grid.model()))
        model->dataSet()->fetchAll();
}

} // namespace

void TBase_WorkFrm::exportGrid(common::exporting::Format format, const QString &filter, bool proposeCaption)
{
    QAbstractItemView *grid = ActiveGrid;
    if (!grid || !grid->model())
        return;
    QString path = common::askSaveFileName({QString(), proposeCaption ? captionFileName() : QString(), filter});
    if (path.isEmpty())
        return;
    const QString ext = common::exporting::extension(format);
    if (!path.endsWith(ext, Qt::CaseInsensitive))
        path += ext;
    QString error;
    try {
        readWholeList(*grid);
    } catch (const db::DbError &e) {
        error = e.technical();
    }
    if (error.isEmpty() && common::exporting::write(common::exporting::fromModel(*grid->model(), windowTitle()), format, path, &error))
        return;
    qCWarning(lcList).noquote() << windowTitle() << "grid export failed:" << error;
    ShowInfoBox(QStringLiteral("导出失败!"));
}

namespace {
const QString ExcelFilter = QStringLiteral("Microsoft Excel File(*.XLSX)");
const QString HtmlFilter = QStringLiteral("WEB Page File(*.HTML)");
const QString XmlFilter = QStringLiteral("XML Document(*.XML)");
const QString TextFilter = QStringLiteral("Text Document(*.TXT)");
} // namespace

void TBase_WorkFrm::dxBtnExporttoExcleClick() { exportGrid(common::exporting::Format::Excel, ExcelFilter, true); }
void TBase_WorkFrm::dxBtnExportToTxtClick() { exportGrid(common::exporting::Format::Text, TextFilter, true); }
void TBase_WorkFrm::dxBtnExportToHtmlClick() { exportGrid(common::exporting::Format::Html, HtmlFilter, true); }
void TBase_WorkFrm::dxBtnExportToXmlClick() { exportGrid(common::exporting::Format::Xml, XmlFilter, true); }
void TBase_WorkFrm::ExporttoHtml1Click() { exportGrid(common::exporting::Format::Html, HtmlFilter, true); }
void TBase_WorkFrm::ExporttoExcle1Click() { exportGrid(common::exporting::Format::Excel, ExcelFilter, false); }
void TBase_WorkFrm::ExporttoXML1Click() { exportGrid(common::exporting::Format::Xml, XmlFilter, false); }
void TBase_WorkFrm::ExporttoTextFile1Click() { exportGrid(common::exporting::Format::Text, TextFilter, false); }

void TBase_WorkFrm::printGrid(bool preview)
{
    QAbstractItemView *grid = ActiveGrid;
    if (!grid || !grid->model() || !RunReported([grid] { readWholeList(*grid); }))
        return;
    common::exporting::printTable(common::exporting::fromGrid(*grid, windowTitle()),
                                  preview ? common::exporting::PrintMode::Preview : common::exporting::PrintMode::Print);
}

void TBase_WorkFrm::dxbtnPreviewClick() { printGrid(true); }
void TBase_WorkFrm::dxBtnGridPrintClick() { printGrid(false); }

void TBase_WorkFrm::actOrderExecute()
{
    TBasePage_frm::actOrderExecute();
    common::DataSet *ds = GetActiveDataSet();
    // A row in edit holds its place: the list is sorted once it is saved or cancelled.
    if (!ds || !ds->isActive() || ds->isEditing() || ds->rowCount() < 2)
        return;
    TSys_DataSetSortfrm dialog(this);
    dialog.SetDataSet(ds);
    common::execModal(dialog);
}

} // namespace workstation
