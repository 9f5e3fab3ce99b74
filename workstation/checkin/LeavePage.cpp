/*
 * Provides the page on which visits are ended: a hint line, a card box and a list of bills whose
 * order lines are settled. The constructor builds the widgets, FormCreate binds the list and its
 * filters, and startPage opens the refresh gate and starts the timer. An entered code goes to
 * codeEntered; swipeLeave runs the leave and reports its outcome, and finishOperation readies the
 * page for the next card. CanRefresh is the shared gate: ListRefresh does nothing unless it is
 * "y".
 */
#include "LeavePage.h"

#include "database/Bills.h"

#include "common/DataGrid.h"
#include "common/Pub_MsgBox.h"
#include "database/members/CardKinds.h"
#include "devices/Fingerprint.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "workstation/billing/DeskQueryPanel.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/shell/Application.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>


Q_LOGGING_CATEGORY(lcVisitEnd, "zur.checkin.leave")

namespace workstation {

namespace {


} // namespace

TSY_LeavePage::TSY_LeavePage(QWidget *owner, const QString &caption, const QString &boxCaption, const QString &firstHint,
                             bool settledColumn)
    : TBase_WorkFrm(owner)
{
    setWindowTitle(caption);
    // Kept as a dynamic property because RunQuery needs it on every run, to show or hide the
    // settled column.
    setProperty("settledColumn", settledColumn);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *hintPanel = new QWidget(pnlMain);
    hintPanel->setObjectName(QStringLiteral("pnlHint"));
    hintPanel->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    auto *hintRow = new QHBoxLayout(hintPanel);
    hintRow->addWidget(new QLabel(QStringLiteral(" 温馨提示："), hintPanel));
    lblHint = new QLabel(firstHint, hintPanel);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    hintRow->addWidget(lblHint, 1);
    layout->addWidget(hintPanel);
    // The row is kept as a member so that addReadButton can place its button beside the card box
    // later.
    m_boxRow = new QHBoxLayout;
    m_boxRow->addWidget(new QLabel(boxCaption, pnlMain));
    edtCardCode = new QLineEdit(pnlMain);
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    m_boxRow->addWidget(edtCardCode);
    m_boxRow->addStretch();
    layout->addLayout(m_boxRow);
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgrdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(cxgrdMain, 1);
    // Only created and connected here; it does not tick before startPage starts it.
    tmrShuXin = new QTimer(this);
    tmrShuXin->setObjectName(QStringLiteral("tmrShuXin"));
    connect(tmrShuXin, &QTimer::timeout, this, &TSY_LeavePage::tmrShuXinTimer);
    keepOwnEnter(edtCardCode);
}

TSY_LeavePage::~TSY_LeavePage() = default;

void TSY_LeavePage::startFingerprint()
{
    const QString setting = GetIniSet(QStringLiteral("200120")).trimmed();
    if (setting != u"1" && setting != u"2")
        return;
    // The engine is created once and kept, so a repeated call initialises the same one again.
    if (!m_fingerprint)
        m_fingerprint = devices::createFingerprintEngine();
    if (m_fingerprint)
        m_fingerprint->setSensorIndex(0);
    // A missing engine and a non-zero return give the same notice. Nothing is passed to the
    // caller, and the page stays usable by card.
    if (!m_fingerprint || m_fingerprint->initEngine() != 0)
        ShowInfoBox(QStringLiteral("指纹仪初始化失败!"));
}

// NULL counts as the untouched value, so a bill with none of the three columns filled is still
// inside. The text relies on the alias o for SY_OpenOrder, as RunQuery names it.
QString TSY_LeavePage::insideCondition()
{
    return QStringLiteral("COALESCE(o.isCancel, 'n') = 'n' AND COALESCE(o.isLC, 'n') = 'n' AND COALESCE(o.Status, '0') = '0'");
}

QPushButton *TSY_LeavePage::addReadButton()
{
    auto *b = new QPushButton(QStringLiteral("读卡"), pnlMain);
    b->setObjectName(QStringLiteral("btn1"));
    b->setToolTip(QStringLiteral("读卡"));
    // An auto-default button inside a dialog could be clicked by Enter, which here belongs to the
    // card box.
    b->setAutoDefault(false);
    // The row holds label 0, box 1 and a stretch 2; the button goes in at 2 and the stretch moves
    // on to 3, so the button stays next to the box.
    m_boxRow->insertWidget(m_boxRow->indexOf(edtCardCode) + 1, b);
    return b;
}

void TSY_LeavePage::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    queryPanel = new DeskQueryPanel(*this);
    // The filter columns use the aliases of RunQuery's joins (o, s, g, c). Renaming an alias there
    // breaks the filters here.
    queryPanel->addBillFilters(QStringLiteral("日期"),
                               {QStringLiteral("o.vouDate"), QStringLiteral("o.MemberType"), QStringLiteral("o.CardCode"), nameColumn(),
                                {QStringLiteral("o.CreateUser"), QStringLiteral("o.CardTypeCode"), QStringLiteral("s.ShouPaiTypeCode"),
                                 QStringLiteral("o.ShouPaiCode"), QStringLiteral("g.ChuWuGuiTypeCode"), QStringLiteral("o.ChuWuGuiCode"),
                                 QStringLiteral("c.ChangDiTypeCode"), QStringLiteral("o.ChangDiCode")}});
    // At least 640 by 300, and larger where the panel's own size hint asks for more.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(QSize(640, 300)));
    MainData->setTag(1);
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
}

void TSY_LeavePage::startPage(int intervalMs)
{
    queryPanel->today();
    // Has to come before ListRefresh below, which would otherwise return without loading the first
    // list.
    CanRefresh = QStringLiteral("y");
    if (!InitBusinessDay())
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    tmrShuXin->start(intervalMs);
    ListRefresh();
    edtCardCode->setFocus();
}

// Builds the condition text and its bound values together, then replaces the query and sets up the
// columns again. The filter panel counts only when filtered is true.
void TSY_LeavePage::RunQuery(bool filtered)
{
    const db::Database &db = common::PubDM->AdoConn;
    suppliers::QueryConditions c(db);
    // A bill is listed when no uncancelled line is unsettled. One settled and one cancelled line
    // pass; a further line with isCheckOut NULL counts as unsettled and drops the bill. A bill
    // without any lines passes too.
    c.where << listCondition()
            << QStringLiteral("NOT EXISTS (SELECT 1 FROM SY_OrderDetail d WHERE d.vouCode = o.vouCode "
                              "AND COALESCE(d.isCheckOut, 'n') = 'n' AND COALESCE(d.isCancel, 'n') = 'n')");
    QString where = c.whereClause();
    if (filtered)
        where += queryPanel->conditions(db, c.params);
    MainData->close();
    // arg() works on the select text alone, before the condition is appended, so a percent sign in
    // a condition is left untouched.
    MainData->setQuery(db,
                       QStringLiteral("SELECT o.isCheckOut, o.vouCode, o.vouDate, o.CardCode, m.MemberName, %1 AS MemberTypeName, "
                                      "t.CardTypeName, s.ShouPaiName, g.ChuWuGuiName, c.ChangDiName, o.CreateDateTime, o.CreateUser, o.Memo, "
                                      "m.ChipCode, o.ShouPaiCode, o.ChuWuGuiCode, o.ChangDiCode, o.MemberType, o.CardTypeCode "
                                      "FROM SY_OpenOrder o LEFT JOIN HY_Member m ON m.CardCode = o.CardCode "
                                      "LEFT JOIN HY_CardType t ON t.CardTypeCode = o.CardTypeCode "
                                      "LEFT JOIN Bas_ShouPai s ON s.ShouPaiCode = o.ShouPaiCode "
                                      "LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = o.ChuWuGuiCode "
                                      "LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = o.ChangDiCode")
                               .arg(db::members::memberKindName(QStringLiteral("o.MemberType")))
                           + where,
                       c.params);
    MainData->open();
    MainData->setReadOnly(true);
    MainData->setLabels({{"isCheckOut", "是否结账"}, {"vouCode", "单号"}, {"vouDate", "日期"}, {"CardCode", "会员卡号"},
                         {"MemberName", "会员姓名"}, {"MemberTypeName", "会员类型"}, {"CardTypeName", "会员卡类型"},
                         {"ShouPaiName", "手牌号"}, {"ChuWuGuiName", "储物柜"}, {"ChangDiName", "场地"}, {"CreateDateTime", "登记时间"},
                         {"CreateUser", "登记用户"}, {"Memo", "备注"}});
    MainData->field(QStringLiteral("isCheckOut")).setShowAsCheck(true);
    MainData->field(QStringLiteral("isCheckOut")).setVisible(property("settledColumn").toBool());
    // Hidden from view but still in the rows, so findRow can match a swiped code against a column
    // such as ChipCode.
    for (const char *hidden : {"ChipCode", "ShouPaiCode", "ChuWuGuiCode", "ChangDiCode", "MemberType", "CardTypeCode"})
        MainData->field(QLatin1String(hidden)).setVisible(false);
}

// Loads the unfiltered list, so a timer tick that passes the gate replaces a filtered result.
void TSY_LeavePage::ListRefresh()
{
    if (CanRefresh != u"y")
        return;
    RunReported([this] { RunQuery(false); });
}

void TSY_LeavePage::tmrShuXinTimer()
{
    ListRefresh();
}

// Calls RunQuery directly, so a search by filter runs even while CanRefresh is not "y".
void TSY_LeavePage::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunReported([this] { RunQuery(true); });
}

void TSY_LeavePage::actEditExecute()
{
    TBase_WorkFrm::actEditExecute();
    ListRefresh();
    edtCardCode->setFocus();
}

void TSY_LeavePage::dxBarBtnShuaXinClick()
{
    TBase_WorkFrm::dxBarBtnShuaXinClick();
    ListRefresh();
}

void TSY_LeavePage::setHint(const QString &text)
{
    lblHint->setText(text);
}

// Goes through all rows by the first column before it tries the second, so a hit in the first
// column at row 5 beats one in the second at row 2. The cells are trimmed but the code is not, so
// pass it trimmed. An empty code would match an empty cell. The result is -1 when nothing fits.
int TSY_LeavePage::findRow(const QString &code, const char *first, const char *second) const
{
    for (const char *column : {first, second}) {
        for (int i = 0; i < MainData->rowCount(); ++i) {
            if (MainData->row(i).text(QLatin1String(column)).trimmed().compare(code, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

// A column name cannot be a bound value, so it is placed in the SQL text; pass only names fixed in
// the code. The value is queried on each call, so a changed setting takes effect without a
// restart.
QString TSY_LeavePage::localSetting(const char *column) const
{
    return db::value::trimmed(common::PubDM->AdoConn.scalar(
        QStringLiteral("SELECT %1 FROM Sys_LocalConfig WHERE MC_NM = ?").arg(QLatin1String(column)), {MachineName}));
}

db::checkout::VisitEnd TSY_LeavePage::endVisit(const QString &bill, db::checkout::LockerOnLeave locker, bool markLeave)
{
    // A bill another desk holds open (ordering on it, settling it) is left alone.
    return db::checkout::endVisit(common::PubDM->AdoConn, bill, common::PubDM->LoginUserId(), locker, markLeave, MachineName);
}

// Runs the given leave and turns its result into hint and sound. The card box is emptied only on
// success; after a refusal the code stays in it. Any other result is returned without a hint, for
// the caller to handle, and nullopt stands for a database error. The list is not reloaded here.
std::optional<db::checkout::VisitEnd> TSY_LeavePage::swipeLeave(const QString &bill, const std::function<db::checkout::VisitEnd()> &leave,
                                                                 const QString &success)
{
    using db::checkout::VisitEnd;
    try {
        const VisitEnd end = leave();
        if (end == VisitEnd::Ended) {
            setHint(success);
            entry::PlayEntrySound(QStringLiteral("Success"));
            edtCardCode->clear();
            edtCardCode->setFocus();
        } else if (end == VisitEnd::Deposits || end == VisitEnd::GroupOwes || end == VisitEnd::Locked) {
            // The last branch means Locked only because the condition above admits just three
            // values. A further value added there needs its own text here.
            setHint(end == VisitEnd::Deposits    ? db::checkout::depositsOpenMessage()
                    : end == VisitEnd::GroupOwes ? db::checkout::groupOwesMessage()
                                                 : db::bills::lockedMessage());
            entry::PlayEntrySound(QStringLiteral("Faile"));
        }
        return end;
    } catch (const db::DbError &e) {
        // The technical text goes to the log alone; hint and card box stay as they were, so the
        // caller must react to nullopt.
        qCWarning(lcVisitEnd).noquote() << "leave of" << bill << "failed:" << e.technical();
        return std::nullopt;
    }
}

// Ends with finishOperation, so the box is emptied and focused again after the refusal.
void TSY_LeavePage::refuseEmptySwipe(const QString &hint)
{
    setHint(hint);
    entry::PlayEntrySound(QStringLiteral("Faile"));
    finishOperation();
}

// The stored setting must equal one of the listed values exactly, including case; with any other
// value the locker is kept.
db::checkout::LockerOnLeave TSY_LeavePage::lockerRule(const char *setting, const QStringList &freeing) const
{
    return freeing.contains(localSetting(setting)) ? db::checkout::LockerOnLeave::Free : db::checkout::LockerOnLeave::Keep;
}

void TSY_LeavePage::finishOperation()
{
    edtCardCode->clear();
    edtCardCode->setFocus();
    // A closed gate holds back one reload only: with CanRefresh at "n" this call skips the list
    // and sets "y", and the next call loads it again.
    if (CanRefresh == u"y")
        ListRefresh();
    else
        CanRefresh = QStringLiteral("y");
}

// Returns false for other keys without asking the base class; FormKeyPress passes those on itself.
bool TSY_LeavePage::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        edtCardCode->setFocus();
        return true;
    }
    if (event->key() == Qt::Key_F5) {
        ListRefresh();
        edtCardCode->setFocus();
        return true;
    }
    return false;
}

bool TSY_LeavePage::FormKeyPress(QKeyEvent *event)
{
    // Enter counts as a finished code only while the card box has the focus; elsewhere it takes
    // the normal path below.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && edtCardCode->hasFocus()) {
        codeEntered();
        return true;
    }
    if (FormKeyDown(event))
        return true;
    return TBase_WorkFrm::FormKeyPress(event);
}

} // namespace workstation
