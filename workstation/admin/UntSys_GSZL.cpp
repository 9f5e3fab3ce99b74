/*
 * Shows two separate sources on two tabs: the coded settings in a grid over the window's own
 * MainData, and the club row in boxes bound to the data module's qryParameter. The settings are
 * queried on the first showing and refreshed later, while the boxes are bound once in FormCreate.
 * Typing in a box, or clicking the tick or port box, reaches eventFilter, which calls
 * startParameterEdit to lift the read-only mark and begin the edit. Saving passes through
 * SaveInTransaction, which checks and logs the club row before the base stores it. Since that row
 * is shared with the rest of the program, the destructor undoes what this window left on it.
 */
#include "UntSys_GSZL.h"

#include "UntSys_SettingsForms.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/Staff.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace workstation {

namespace {

// Indexed by the same 0 to 4 as the head and foot boxes, whose object and field names count from
// 1: index 2 is labelled "三" and named edtVisualCardHead3.
const char *const kNumbers[] = {"一", "二", "三", "四", "五"};

QLineEdit *lineEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

TSys_GSZL::TSys_GSZL(QWidget *owner) : TBase_WorkFrm(owner)
{
    setWindowTitle(QStringLiteral("系统参数"));

    pgcMain = new QTabWidget(pnlMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcMain);

    cxgrdIniSet = new common::DataGrid;
    cxgrdIniSet->setObjectName(QStringLiteral("cxgrdIniSet"));
    pgcMain->addTab(cxgrdIniSet, QStringLiteral("系统参数一"));

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsParameter"));
    pgcMain->addTab(page, QStringLiteral("系统参数二"));
    grpCompany = new QGroupBox(QStringLiteral("公司资料"), page);
    grpCompany->setObjectName(QStringLiteral("grpCompany"));
    auto *company = new QFormLayout(grpCompany);
    edtcm_id = lineEdit(grpCompany, QStringLiteral("edtcm_id"));
    edtcm_name = lineEdit(grpCompany, QStringLiteral("edtcm_name"));
    edtcm_tel = lineEdit(grpCompany, QStringLiteral("edtcm_tel"));
    edtcm_addr = lineEdit(grpCompany, QStringLiteral("edtcm_addr"));
    company->addRow(QStringLiteral("公司代码"), edtcm_id);
    company->addRow(QStringLiteral("公司名称"), edtcm_name);
    company->addRow(QStringLiteral("公司电话"), edtcm_tel);
    company->addRow(QStringLiteral("公司地址"), edtcm_addr);

    grpVisualCard = new QGroupBox(QStringLiteral("可视卡"), page);
    grpVisualCard->setObjectName(QStringLiteral("grpVisualCard"));
    auto *visual = new QFormLayout(grpVisualCard);
    chbxisVisualCard = new QCheckBox(QStringLiteral("启用"), grpVisualCard);
    chbxisVisualCard->setObjectName(QStringLiteral("chbxisVisualCard"));
    visual->addRow(chbxisVisualCard);
    for (int i = 0; i < 5; ++i) {
        edtVisualCardHead << lineEdit(grpVisualCard, QStringLiteral("edtVisualCardHead%1").arg(i + 1));
        visual->addRow(QStringLiteral("可视卡头注") + QString::fromUtf8(kNumbers[i]), edtVisualCardHead.last());
    }
    for (int i = 0; i < 5; ++i) {
        edtVisualCardFoot << lineEdit(grpVisualCard, QStringLiteral("edtVisualCardFoot%1").arg(i + 1));
        visual->addRow(QStringLiteral("可视卡脚注") + QString::fromUtf8(kNumbers[i]), edtVisualCardFoot.last());
    }
    cbxVisualCardCom = new QComboBox(grpVisualCard);
    cbxVisualCardCom->setObjectName(QStringLiteral("cbxVisualCardCom"));
    addSerialPortItems(cbxVisualCardCom);
    visual->addRow(QStringLiteral("端口号"), cbxVisualCardCom);

    auto *columns = new QHBoxLayout(page);
    columns->addWidget(grpCompany, 1, Qt::AlignTop);
    columns->addWidget(grpVisualCard, 1, Qt::AlignTop);

    // These are the boxes whose key presses may start an edit; eventFilter looks a watched object
    // up in this list.
    m_parameterEdits = {edtcm_id, edtcm_name, edtcm_tel, edtcm_addr};
    m_parameterEdits << edtVisualCardHead << edtVisualCardFoot;
    for (QLineEdit *e : std::as_const(m_parameterEdits))
        e->installEventFilter(this);
    // The tick and the port box let their clicks through to the group while the row is not
    // in edit: a click there starts the edit and then takes effect.
    grpVisualCard->installEventFilter(this);
    // The toggled signal also fires when the tick is changed from code, so a value loaded from the
    // row switches the dependent fields too, not just a click.
    connect(chbxisVisualCard, &QCheckBox::toggled, this, &TSys_GSZL::chbxisVisualCardClick);
    // On the club row's tab the focus is in its first field, so that the toolbar acts on it.
    connect(pgcMain, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            edtcm_id->setFocus();
    });

    // The settings are only shown: the generic actions leave them alone.
    MainData->setTag(1);
}

// The body runs before Qt deletes the child widgets, so the binder and its boxes still exist while
// the edit is cancelled.
TSys_GSZL::~TSys_GSZL()
{
    // The shared row outlives the window: edits left unsaved are dropped, and its read-only
    // mark is as it was before.
    if (common::PubDM && common::PubDM->qryParameter->isActive()) {
        common::PubDM->qryParameter->cancel();
        common::PubDM->qryParameter->setReadOnly(m_parameterWasReadOnly);
    }
}

void TSys_GSZL::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    HideActions({actInset, actDelete, actQuery, actShenHe, actFanShen, actDesign, actExport, actPrint});

    common::DataSet *parameter = common::PubDM->qryParameter;
    // Must be read before startParameterEdit can clear the mark, since the destructor puts this
    // value back.
    m_parameterWasReadOnly = parameter->isReadOnly();
    auto *binder = new common::FieldBinder(parameter, this);
    binder->bind(edtcm_id, QStringLiteral("cm_id"));
    binder->bind(edtcm_name, QStringLiteral("cm_name"));
    binder->bind(edtcm_tel, QStringLiteral("cm_tel"));
    binder->bind(edtcm_addr, QStringLiteral("cm_addr"));
    binder->bind(chbxisVisualCard, QStringLiteral("isVisualCard"));
    for (int i = 0; i < 5; ++i) {
        binder->bind(edtVisualCardHead[i], QStringLiteral("VisualCardHead%1").arg(i + 1));
        binder->bind(edtVisualCardFoot[i], QStringLiteral("VisualCardFoot%1").arg(i + 1));
    }
    binder->bind(cbxVisualCardCom, QStringLiteral("VisualCardCom"));
}

void TSys_GSZL::FormShow()
{
    TBase_WorkFrm::FormShow();
    if (!MainData->isActive()) {
        // The left join keeps settings whose module has no row in Sys_MoKuai; their module name is
        // then empty.
        MainData->setQuery(common::PubDM->AdoConn,
                           QStringLiteral("SELECT m.MK_Name, s.iniCode, s.iniName, s.iniValue, s.Memo "
                                          "FROM Sys_iniSet s LEFT JOIN Sys_MoKuai m ON m.MK_ID = s.MK_ID "
                                          "ORDER BY s.MK_ID, s.iniCode"));
        MainData->setKeyFields({QStringLiteral("iniCode")});
        MainData->open();
        MainData->setLabels({
            {"MK_Name", "模块名称"}, {"iniCode", "参数编号"}, {"iniName", "参数名称"},
            {"iniValue", "参数值"}, {"Memo", "参数描述"},
        });
        (new common::FieldBinder(MainData, this))->bind(cxgrdIniSet);
        cxgrdIniSet->addSummary(QStringLiteral("MK_Name"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        cxgrdIniSet->sizeColumnsToContent();
    } else {
        MainData->refresh();
    }
    // An unticked box that stays unticked emits no signal, so the enabled state is set once here
    // on each showing.
    chbxisVisualCardClick();
}

void TSys_GSZL::chbxisVisualCardClick()
{
    const bool on = chbxisVisualCard->isChecked();
    for (QLineEdit *e : edtVisualCardHead + edtVisualCardFoot)
        e->setEnabled(on);
    cbxVisualCardCom->setEnabled(on);
}

// Returns true when the row is in edit afterwards, including when it already was; false means
// there is no row to edit and the caller must leave the click alone.
bool TSys_GSZL::startParameterEdit()
{
    common::DataSet *parameter = common::PubDM->qryParameter;
    if (!parameter->isActive() || parameter->isEmpty())
        return false;
    if (!parameter->isEditing()) {
        // As 编辑 does, without its log entry.
        parameter->setReadOnly(false);
        // The mark has to be lifted first: the edit is meant to start on a row that can be
        // written.
        parameter->edit();
    }
    return true;
}

bool TSys_GSZL::SaveInTransaction(common::DataSet &ds)
{
    // Told apart by address, because the same override is called with whichever dataset is being
    // saved; only the shared club row gets the check and the log entry.
    if (&ds == common::PubDM->qryParameter) {
        // The club's code and name are also its root department's: they must fit there.
        const common::Record club = ds.current();
        const QString misfit =
            db::staff::clubMisfitsDepartments(ds.database(), club.text(QStringLiteral("cm_id")), club.text(QStringLiteral("cm_name")));
        // A misfit ends the save before the log entry is written and before the base is called.
        if (!misfit.isEmpty()) {
            ShowWarningBox(misfit);
            return false;
        }
        WriteLog(windowTitle(), QStringLiteral("4"), QString());
    }
    return TBase_WorkFrm::SaveInTransaction(ds);
}

bool TSys_GSZL::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grpVisualCard && event->type() == QEvent::MouseButtonPress
        && !common::PubDM->qryParameter->isEditing()) {
        // The position is relative to the group box, and so are the geometries of the tick and the
        // port box as its direct children, so they compare without mapping.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (chbxisVisualCard->geometry().contains(at) && startParameterEdit()) {
            // The click is repeated in code once the row is editable, and true swallows the
            // original press so that it is not handled a second time.
            chbxisVisualCard->click();
            return true;
        }
        // The port box is disabled while "启用" is unticked, and a click on it then starts no edit.
        if (cbxVisualCardCom->geometry().contains(at) && cbxVisualCardCom->isEnabled() && startParameterEdit()) {
            cbxVisualCardCom->setFocus();
            cbxVisualCardCom->showPopup();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && m_parameterEdits.contains(qobject_cast<QLineEdit *>(watched))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A plain "a" starts the edit. Tab yields a control character and Ctrl+C carries a
        // modifier, so moving through the boxes or copying does not. Backspace and Delete are
        // named separately because they change the text without giving a printable character.
        const bool typing = (!key->text().isEmpty() && key->text().at(0).isPrint()
                             && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                            || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        if (typing)
            startParameterEdit(); // the box takes the key once it is editable
    }
    return TBase_WorkFrm::eventFilter(watched, event);
}

} // namespace workstation
