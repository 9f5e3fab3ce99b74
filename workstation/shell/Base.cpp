#include "Base.h"

#include "BusinessDay.h"
#include "Placement.h"
#include "UntDoHelp.h"
#include "common/DataSet.h"
#include "UntPub_RptDesignfrm.h"
#include "common/IniFile.h"
#include "common/Pub_Function.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Rights.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/procedures/Procedures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <memory>

namespace workstation {

namespace {

// The nearest form that encloses a widget (a page inside a hub's tab included).
TBase_frm *formOf(QObject *o)
{
    for (; o; o = o->parent()) {
        if (auto *form = qobject_cast<TBase_frm *>(o))
            return form;
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow() && !qobject_cast<TBase_frm *>(w))
            return nullptr;
    }
    return nullptr;
}

// One application-wide filter gives each form its key preview.
class KeyPreview : public QObject {
public:
    static void install()
    {
        static KeyPreview *instance = [] {
            auto *p = new KeyPreview;
            qApp->installEventFilter(p);
            return p;
        }();
        Q_UNUSED(instance);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        TBase_frm *form = formOf(watched);
        return form && form->previewKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    }
};

} // namespace

TBase_frm::TBase_frm(QWidget *owner) : QDialog(owner)
{
    KeyPreview::install();
}

void TBase_frm::ensureCreated()
{
    if (m_created)
        return;
    m_created = true;
    FormCreate();
}

void TBase_frm::FormCreate()
{
    // The user's preferred input method (SU_IME) names a Windows input method; Linux input
    // methods are chosen per desktop session, so there is nothing to switch per control.
}

void TBase_frm::FormShow() {}

void TBase_frm::FormFirstShow() {}

void TBase_frm::showEvent(QShowEvent *event)
{
    ensureCreated();
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
    if (!m_shown) {
        m_shown = true;
        FormFirstShow();
    }
    // A window of its own opens inside the screen, at the size its content has by then.
    placeOnScreen(this);
}

// Whether a widget is, or lies in, a widget an item view holds over a cell (its editor).
static bool inCellEditor(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        const QWidget *viewport = w->parentWidget();
        const auto *view = viewport ? qobject_cast<const QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (view && view->viewport() == viewport)
            return true;
    }
    return false;
}

bool TBase_frm::previewKey(QWidget *target, QKeyEvent *event)
{
    // Only once per key: the application's filter sees a key again each time it propagates
    // from the focused widget to its parents.
    QWidget *focus = QApplication::focusWidget();
    // Esc and Enter in a cell's editor end the cell edit first; the form sees the next one.
    const int key = event->key();
    if ((key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) && inCellEditor(focus))
        return false;
    if (target == focus || (target == this && (!focus || !isAncestorOf(focus))))
        return FormKeyPress(event);
    return false;
}

void TBase_frm::keyPressEvent(QKeyEvent *event)
{
    // Esc and Enter are the form's own (FormKeyPress); QDialog's default handling of them
    // (reject, default button) would bypass it.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TBase_frm::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

bool TBase_frm::moveFocusOnEnter(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || m_ownEnter.contains(focus))
        return false;
    focusNextChild();
    return true;
}

namespace {
const db::Database &connection()
{
    return common::PubDM->AdoConn;
}
} // namespace

namespace {

// Hides every field of a pick-list's data set but the listed ones (a listed position the
// data set lacks is a mistake of the calling window).
void showOnly(common::DataSet &ds, const QList<int> &fields)
{
    for (int pos : fields)
        if (pos < 0 || pos >= ds.fieldCount())
            throw common::DataSetError(QStringLiteral("pick-list over %1 lists field %2 of %3")
                                           .arg(ds.objectName()).arg(pos).arg(ds.fieldCount()));
    for (int i = 0; i < ds.fieldCount(); ++i)
        ds.field(i).setVisible(fields.contains(i));
}

} // namespace

bool TBase_frm::SelectFromSQL(const QString &sql, const QStringList &labels, const QList<int> &fields,
                              const db::Params &params)
{
    common::DataSet query;
    query.setObjectName(QStringLiteral("qryDoHelp"));
    query.setQuery(connection(), sql, params);
    query.open();
    showOnly(query, fields);
    for (int pos : fields) {
        if (pos >= labels.size())
            throw common::DataSetError(QStringLiteral("pick-list without a label for field %1").arg(pos));
        query.field(pos).setLabel(labels.at(pos));
    }
    return SelectFromQuery(query, fields);
}

bool TBase_frm::SelectFromQuery(common::DataSet &query, const QList<int> &fields)
{
    SelectResult.clear();
    for (int pos : fields)
        SelectResult.append(pos);
    if (!query.isEmpty())
        showOnly(query, fields);
    const std::unique_ptr<TDoHelp_frm> dialog(createForm<TDoHelp_frm>());
    dialog->MainSource = &query;
    if (common::execModal(*dialog) != QDialog::Accepted)
        return false;
    const common::Record chosen = query.current();
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant v = chosen.value(fields.at(i));
        SelectResult[i] = v.isValid() && !v.isNull() ? v : QVariant(QStringLiteral(""));
    }
    return true;
}

void TBase_frm::WriteLog(const QString &operation, const QString &actionCode, const QString &memo)
{
    WriteSysLog(operation, actionCode, memo);
}

QString TBase_frm::GetBillNo(const QString &code)
{
    return db::proc::Pro_Sys_GetBillNo(connection(), code);
}

QString TBase_frm::ShiftCodeToWrite() const
{
    const QString code = ShiftCode.trimmed();
    return code == u"n" ? QString() : code;
}

bool TBase_frm::InitBusinessDay()
{
    const QDateTime serverNow = common::clock::syncWithServer(connection());
    BusinessDate = db::canonicalDate(serverNow.date());
    const QString startTime = common::PubDM->qryParameter->current().text(QStringLiteral("StartTime"));
    const auto date = businessDateFor(serverNow, startTime);
    if (!date) {
        ShowHintBox(QStringLiteral("系统管理的系统设置\"营业日开始时间\"不正确!"), common::BoxIcon::Warning);
        return false;
    }
    BusinessDate = db::canonicalDate(*date);
    ShiftCode = ReadUserSet(QStringLiteral("Emp"), QStringLiteral("BanCiCode"));
    MachineName = common::GetMachineName();
    return true;
}

QString TBase_frm::ReadUserSet(const QString &section, const QString &key)
{
    return common::readUserSet(section, key);
}

bool TBase_frm::SQLHasRows(const QString &sql, const db::Params &params)
{
    return connection().hasRows(sql, params);
}

QString TBase_frm::GetIniSet(const QString &code)
{
    return db::value::text(connection().scalar(QStringLiteral("SELECT iniValue FROM Sys_iniSet WHERE iniCode = ?"), {code}));
}

bool TBase_frm::HasRight(const QString &rightColumn)
{
    const common::Record user = common::PubDM->qryLogin->current();
    return common::rights::functionRightGranted(user.text(QStringLiteral("SU_ST")), user.text(rightColumn));
}

void TBase_frm::PrintPosTicket(const QString &menuId)
{
    const QString format = common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("RptPrintFormat"));
    const QString formatName = receiptFormatName(format);
    if (formatName.isEmpty()) {
        ShowInfoBox(QStringLiteral("请先设置本机参数的小票打印格式!"));
        return;
    }
    // Runs after the operation has committed: a failure here is shown and goes no further.
    try {
        common::DataSet qryReport; // not one of this window's report data sets
        qryReport.setQuery(connection(),
                           QStringLiteral("SELECT r.MN_ID, r.RptCode, r.RptFile FROM Sys_Report r"
                                          " JOIN Sys_Menu m ON m.MN_ID = r.MN_ID"
                                          " WHERE r.MN_ID = ? AND r.PrintFormat = ? AND m.isPOSPrint = 'y'"
                                          " ORDER BY r.RptCode"),
                           {menuId, format});
        qryReport.addField(QStringLiteral("RptFile"), common::FieldKind::Blob);
        qryReport.open();
        if (qryReport.isEmpty()) {
            ShowInfoBox(QStringLiteral("请先增加[") + formatName + QStringLiteral("]格式的小票!"));
            return;
        }
        TPub_RptDesignfrm runner(this);
        runner.OwnerForm = this;
        runner.RunReport({&qryReport, QStringLiteral("RptFile")}, this, TPub_RptDesignfrm::Print);
    } catch (const db::DbError &e) {
        qWarning("receipt template not read: %s", e.what());
        ShowErrorBox(QStringLiteral("小票打印失败!"));
    }
}

QString TBase_frm::GetDefaultPrinter()
{
    return common::defaultPrinterName();
}

void TBase_frm::WriteCardLedger(const QString &sourceNumber, const QString &cardCode, const QString &memberType,
                                const QString &cardTypeCode, const QString &kind, db::Money money, db::Money time,
                                db::Money points, const QString &shiftCode, const QString &memo)
{
    db::writeCardLedger(connection(),
                    {sourceNumber, cardCode, memberType, cardTypeCode, kind, money, time, points, shiftCode, memo},
                    common::PubDM->LoginUserId());
}

void TBase_frm::Delay(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace workstation
