#include "UntSys_CheckoutType.h"

#include "UntSys_CodeUsage.h"
#include "UntSys_InPlaceGrid.h"
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/shell/MasterData.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace workstation {

namespace {

const QString kCode = QStringLiteral("CheckoutTypeCode");
const QString kName = QStringLiteral("CheckoutTypeName");
const QString kDefault = QStringLiteral("isDefault");
// Codes typed in this window are two characters; only the fixed codes are longer words.
constexpr int kTypedCodeLength = 2;

bool isSystemRow(const common::Record &r)
{
    return r.text(kDefault) == u"y";
}

// Wraps the grid's own delegate (which keeps editing and typing as every grid has them):
// paints the system rows in red on the tooltip colour and holds a typed code to its length.
class CheckoutTypeDelegate : public QStyledItemDelegate {
public:
    explicit CheckoutTypeDelegate(common::DataGrid *grid) : QStyledItemDelegate(grid), m_inner(grid->itemDelegate())
    {
        connect(m_inner, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
        connect(m_inner, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
        connect(m_inner, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
        grid->setItemDelegate(this);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const common::DataSetModel *model = modelOf(index);
        if (!model || !isSystemRow(model->dataSet()->row(index.row()))) {
            m_inner->paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        painter->fillRect(opt.rect, opt.palette.toolTipBase());
        opt.palette.setColor(QPalette::Text, Qt::red);
        opt.palette.setColor(QPalette::HighlightedText, Qt::red);
        m_inner->paint(painter, opt, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_inner->sizeHint(option, index);
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = m_inner->createEditor(parent, option, index);
        const common::DataSetModel *model = modelOf(index);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (edit && model && model->dataSet()->field(model->fieldAt(index.column())).name().compare(kCode, Qt::CaseInsensitive) == 0)
            edit->setMaxLength(kTypedCodeLength);
        return editor;
    }
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override { m_inner->destroyEditor(editor, index); }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override { m_inner->setEditorData(editor, index); }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        m_inner->setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_inner->updateEditorGeometry(editor, option, index);
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        return m_inner->editorEvent(event, model, option, index);
    }

private:
    static const common::DataSetModel *modelOf(const QModelIndex &index)
    {
        return qobject_cast<const common::DataSetModel *>(index.model());
    }
    QAbstractItemDelegate *m_inner;
};

} // namespace

TSys_CheckoutTypefrm::TSys_CheckoutTypefrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sys_CheckoutTypefrm"));
    setWindowTitle(QStringLiteral("结账方式"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    new CheckoutTypeDelegate(cxgrdMain);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSys_CheckoutTypefrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setQuery(common::PubDM->AdoConn, QStringLiteral("select * From Sys_CheckoutType order by OrderID"));
    MainData->setUpdateTable(QStringLiteral("Sys_CheckoutType"), {kCode});
    MainData->setOnNewRow([](common::DataSet &ds) { masterdata::startNewRow(ds); });
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) { return MainDataBeforeDelete(ds); });
    connect(MainData, &common::DataSet::currentRowChanged, this, &TSys_CheckoutTypefrm::MainDataAfterScroll);
    connect(MainData, &common::DataSet::stateChanged, this, &TSys_CheckoutTypefrm::MainDataAfterScroll);
    cxgrdMain->addSummary(kCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->setInPlaceEditing(true);
}

void TSys_CheckoutTypefrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actQuery, actShenHe, actFanShen});
    MainData->open();
    MainData->setLabels({
        {"CheckoutTypeCode", "结账方式编码"}, {"CheckoutTypeName", "结账方式名称"}, {"isDefault", "是否缺省值"},
        {"isStop", "是否停用"}, {"OrderID", "序号"}, {"Memo", "备注"},
    });
    for (const QString &flag : {kDefault, QStringLiteral("isStop")})
        MainData->field(flag).setShowAsCheck(true);
    MainData->field(kDefault).setReadOnly(true);
    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(cxgrdMain);
    cxgrdMain->sizeColumnsToContent();
    MainDataAfterScroll();
}

void TSys_CheckoutTypefrm::MainDataAfterScroll()
{
    if (!MainData->isActive())
        return;
    const bool system = isSystemRow(MainData->current());
    MainData->field(kCode).setReadOnly(system);
    MainData->field(kName).setReadOnly(system);
}

bool TSys_CheckoutTypefrm::FormKeyPress(QKeyEvent *event)
{
    return moveToNextCellOnEnter(*cxgrdMain, event) || TBase_WorkFrm::FormKeyPress(event);
}

bool TSys_CheckoutTypefrm::MainDataBeforePost(common::DataSet &ds)
{
    return masterdata::requireFilled(ds, kCode, QStringLiteral("结账方式编码"))
        && masterdata::requireFilled(ds, kName, QStringLiteral("结账方式名称"))
        && masterdata::refuseDuplicateCode(ds, QStringLiteral("Sys_CheckoutType"), kCode);
}

void TSys_CheckoutTypefrm::actDeleteExecute()
{
    common::DataSet *ds = GetActiveDataSet();
    if (ds == MainData && !ds->isEditing() && isSystemRow(ds->current())) {
        ShowWarningBox(QStringLiteral("系统缺省值不能删除!"));
        return;
    }
    TBase_WorkFrm::actDeleteExecute();
}

bool TSys_CheckoutTypefrm::MainDataBeforeDelete(common::DataSet &ds)
{
    return codeusage::refuseUsedCode(ds.database(), ds.current().text(kCode).trimmed(), db::codeusage::usagesOf(QStringLiteral("CheckoutType")));
}

PickerQuery checkoutTypePickerQuery(CheckoutTypePicker picker)
{
    QStringList leftOut{QStringLiteral("JiCiCard"), QStringLiteral("ShiDuanCard")};
    if (picker == CheckoutTypePicker::Deposit || picker == CheckoutTypePicker::TopUp)
        leftOut << QStringLiteral("CzCard") << QStringLiteral("GuaZhang");
    QStringList marks;
    db::Params params;
    for (const QString &code : leftOut) {
        marks << QStringLiteral("?");
        params << code;
    }
    return {QStringLiteral("SELECT CheckoutTypeCode, CheckoutTypeName FROM Sys_CheckoutType "
                           "WHERE isStop = 'n' AND CheckoutTypeCode NOT IN (%1) ORDER BY OrderID, CheckoutTypeCode")
                .arg(marks.join(u',')),
            params};
}

bool cardDeductionsEnabled(const db::Database &db)
{
    return !db.hasRows(QStringLiteral("SELECT 1 FROM Sys_CheckoutType "
                                      "WHERE CheckoutTypeCode IN ('JiCiCard', 'ShiDuanCard') AND isStop = 'y'"));
}

} // namespace workstation
