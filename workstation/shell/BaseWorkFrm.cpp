#include "BaseWorkFrm.h"

#include "UntPub_RptAddDlg.h"
#include "UntPub_RptDesignfrm.h"
#include "ListExportDlg.h"
#include "UntSys_DataSetSort.h"
#include "common/export/TablePrint.h"
#include "common/FieldBinder.h"
#include "common/Seams.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMenu>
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
    for (QAbstractItemView *grid : findChildren<QAbstractItemView *>()) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, &TBase_WorkFrm::showGridMenu, Qt::UniqueConnection);
    }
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
    for (QAction *a : {actInset, actEdit, actDelete, actQuery, actDesign, actExport, actPrint})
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
    ds->setReadOnly(false);
    ds->append();
    WriteLog(windowTitle(), QStringLiteral("3"), QString());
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
    ds->setReadOnly(false);
    ds->edit();
    WriteLog(windowTitle(), QStringLiteral("4"), QString());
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
        const bool removed = ds->remove(); // a refusing check has shown its own message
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
        if (!ds->post())
            return; // the window's check refused with its own message; the row stays in edit
    } catch (const db::DbError &e) {
        qCWarning(lcList).noquote() << windowTitle() << "save failed:" << e.technical();
        ShowErrorBox(QStringLiteral("保存失败!"));
        return;
    }
    ds->setReadOnly(true);
    ShowInfoBox(QStringLiteral("保存成功!"));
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
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    try {
        TListExportDlg dialog(this);
        dialog.SetFileName(QDir(QCoreApplication::applicationDirPath()).filePath(captionFileName() + QStringLiteral(".xlsx")));
        if (common::execModal(dialog) != QDialog::Accepted)
            return;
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
    if (common::exporting::write(common::exporting::fromModel(*grid->model(), windowTitle()), format, path, &error))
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
    if (!grid || !grid->model())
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
    if (!ds || !ds->isActive() || ds->rowCount() < 2)
        return;
    TSys_DataSetSortfrm dialog(this);
    dialog.SetDataSet(ds);
    common::execModal(dialog);
}

} // namespace workstation
