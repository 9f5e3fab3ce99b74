/*
 * Puts a department tree beside the list window's page and lets the choice in the tree drive the
 * descendant's search. The constructor rearranges the inherited layout, FormFirstShow reads the
 * departments, and from then on a change of the current node goes through tvChange to Search.
 * Failures on this path end in the status line under the page, not in a message box.
 */
#include "BaseHRWorkFrm.h"

#include "DepartmentTree.h"
#include "common/PubDM.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>

Q_LOGGING_CATEGORY(lcHRWork, "zur.personnel.list")

namespace workstation {

TBase_HRWorkFrm::TBase_HRWorkFrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    ExportEmptyList = true;
    // No "导出到文件" menu around the grids: the grids' own menu exports them.
    pnlMain->setContextMenuPolicy(Qt::NoContextMenu);
    // The grids' menu in its order here.
    dxBtnExporttoExcle->setText(QStringLiteral("导出Excel"));
    // The loop runs over a copy of the list returned by actions(), so removing entries meanwhile
    // does not disturb it.
    for (QAction *a : RibbonRadialMenu->actions())
        RibbonRadialMenu->removeAction(a); // the menu keeps owning them
    for (QAction *a : {dxbtnPreview, dxBtnExporttoExcle, dxBtnExportToTxt, dxBtnExportToHtml, dxBtnExportToXml, dxBtnGridPrint})
        RibbonRadialMenu->addAction(a);

    qrySec = new common::DataSet(this);
    qrySec->setObjectName(QStringLiteral("qrySec"));
    qrySec->setTag(1);
    qrySec->setReadOnly(true);
    qrySec->setQuery(common::PubDM->AdoConn, QStringLiteral("SELECT secCode, secName, parentSecCode FROM HR_Sec ORDER BY secCode"));

    // The tree at the left, the page area beside it.
    pnlTree = new QWidget(this);
    pnlTree->setObjectName(QStringLiteral("pnlTree"));
    tv = new QTreeWidget(pnlTree);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setMouseTracking(true); // hot tracking
    tv->setSelectionBehavior(QAbstractItemView::SelectRows);
    tv->setAllColumnsShowFocus(true);
    auto *treeLayout = new QVBoxLayout(pnlTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(tv);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splTree"));
    // The splitter takes the page area's place in the layout first, and the page area then moves
    // into the splitter. The other way round, replaceWidget would no longer find pnlMain in the
    // layout.
    auto *pageLayout = static_cast<QBoxLayout *>(layout());
    pageLayout->replaceWidget(pnlMain, splitter);
    splitter->addWidget(pnlTree);
    splitter->addWidget(pnlMain);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({185, 800});
    pageLayout->setStretchFactor(splitter, 1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->hide();
    pageLayout->addWidget(lblStatus);

    // The query is moved to the chosen department before tvChange runs, so a search already finds
    // qrySec on that row.
    connect(tv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The chosen node's department becomes the current row of the query.
        if (item)
            qrySec->locate({QStringLiteral("secCode")}, {item->data(0, Qt::UserRole)});
        tvChange();
    });
}

void TBase_HRWorkFrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    LoadDepartments();
}

void TBase_HRWorkFrm::LoadDepartments()
{
    try {
        if (qrySec->isActive())
            qrySec->refresh();
        else
            qrySec->open();
        // Reached only when the read worked, so after a failure the tree keeps the nodes it had.
        departmenttree::fill(tv, *qrySec);
        ShowStatus({});
    } catch (const db::DbError &e) {
        qCWarning(lcHRWork).noquote() << windowTitle() << "departments not read:" << e.technical();
        ShowStatus(QStringLiteral("读取部门资料失败!"));
    }
}

QString TBase_HRWorkFrm::SelectedSecCode() const
{
    return departmenttree::chosenCode(tv);
}

void TBase_HRWorkFrm::tvChange()
{
    if (MainData->isEditing())
        return; // the row typed into stays; the list follows the tree at the next search
    try {
        Search();
        ShowStatus({});
    } catch (const std::exception &e) {
        qCWarning(lcHRWork).noquote() << windowTitle() << "search failed:" << e.what();
        ShowStatus(QStringLiteral("查询失败!"));
    }
}

void TBase_HRWorkFrm::Search() {}

void TBase_HRWorkFrm::ShowStatus(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->setVisible(!text.isEmpty());
}

void TBase_HRWorkFrm::dsActiveStateChange()
{
    // Without an active data set this counts as not editing, which leaves cancel and save
    // disabled.
    const bool editing = ActiveDataSet && ActiveDataSet->isEditing();
    for (QAction *a : {actInset, actEdit, actDelete, actQuery})
        a->setEnabled(!editing);
    actCancel->setEnabled(editing);
    actSave->setEnabled(editing);
}

} // namespace workstation
