/*
 * Runs a header-and-lines document window in which a filled shUser marks a header as audited and
 * closes it to changes. Moving in the header list loads the lines of that header, and the actions
 * first test the loaded copy to answer quickly. The hooks set on the two data sets then test again
 * through LockDocument when a change is written, because another user may have audited the
 * document since. Audit and un-audit go through the stamping engine and reload the list
 * afterwards. One row, header or line, is in edit at a time.
 */
#include "BaseStampedDoc.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

// Technical error texts go to this log, while the user sees a short box.
Q_LOGGING_CATEGORY(lcStampedDoc, "zur.documents")

namespace workstation {

namespace stamping {

// A small red round stamp.
QPixmap sealPicture()
{
    // The outer ring's box runs from 4 to 68 and its 4-pixel pen adds 2 on either side, so the ink
    // spans 2 to 70 and fits the 72 pixels. A thicker pen or larger ring would be cut off at the
    // edge.
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(200, 0, 0);
    p.setPen(QPen(red, 4));
    p.drawEllipse(QRectF(4, 4, 64, 64));
    p.setPen(QPen(red, 1.5));
    p.drawEllipse(QRectF(10, 10, 52, 52));
    QFont f = p.font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(4, 4, 64, 64), Qt::AlignCenter, QStringLiteral("已审核"));
    return pm;
}

void colourAuditedRows(common::DataGrid *grid)
{
    // Blanks alone do not count as an auditor, the same rule as in CurrentAudited.
    const auto audited = [](const common::Record &r) { return !r.text(QStringLiteral("shUser")).trimmed().isEmpty(); };
    grid->setRowColour([audited](const common::Record &r) { return audited(r) ? QColor(Qt::red) : QColor(); },
                       [audited](const common::Record &r) {
                           // Read from the palette at each call, so a change of the tooltip
                           // palette is picked up without setting the colours again.
                           return audited(r) ? QToolTip::palette().color(QPalette::ToolTipBase) : QColor();
                       });
}

void styleTitle(QLabel *title)
{
    QFont big = title->font();
    // Scales the inherited size rather than fixing one: 9 points become 13.5.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
}

} // namespace stamping

namespace {

const QString kshUser = QStringLiteral("shUser");

QLabel *stampLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1StringView(name));
    return l;
}

} // namespace

TBase_StampedDocfrm::TBase_StampedDocfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    qryDetail = new common::DataSet(this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    qryDetail->setReadOnly(true);

    DataGrid = new common::DataGrid(pnlMain);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    cxgrdDetail = new common::DataGrid(pnlMain);
    cxgrdDetail->setObjectName(QStringLiteral("cxgrdDetail"));
    for (common::DataGrid *g : {DataGrid, cxgrdDetail}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Cells are not typed into; changes go through the controls bound to the header and line
        // binders.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    stamping::colourAuditedRows(DataGrid);

    G3 = new QFrame(pnlMain);
    G3->setObjectName(QStringLiteral("G3"));
    G3->setFrameShape(QFrame::StyledPanel);
    lblTitle = stampLabel(G3, "lblTitle");
    stamping::styleTitle(lblTitle);
    lblCreateDateTime = stampLabel(G3, "lblCreateDateTime");
    lblCreateUser = stampLabel(G3, "lblCreateUser");
    lblshUser = stampLabel(G3, "lblshUser");
    lblshdate = stampLabel(G3, "lblshdate");
    btnBack = new QPushButton(QStringLiteral("返回"), G3);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setAutoDefault(false);
    GImg = stampLabel(G3, "GImg");
    GImg->setPixmap(stamping::sealPicture());
    GImg->hide();
    edtvouCode = new QLineEdit(G3);
    edtvouCode->setObjectName(QStringLiteral("edtvouCode"));
    btnvouCode = new QToolButton(G3);
    btnvouCode->setObjectName(QStringLiteral("btnvouCode"));
    btnvouCode->setText(QStringLiteral("..."));

    auto *stamps = new QGridLayout;
    const auto stampRow = [&](int row, const char *caption, QLabel *value) {
        stamps->addWidget(new QLabel(QString::fromUtf8(caption), G3), row, 0);
        stamps->addWidget(value, row, 1);
    };
    stampRow(0, "登记时间:", lblCreateDateTime);
    stampRow(1, "登记用户:", lblCreateUser);
    stampRow(2, "审核用户:", lblshUser);
    stampRow(3, "审核时间:", lblshdate);
    auto *top = new QHBoxLayout;
    top->addWidget(lblTitle);
    top->addStretch();
    top->addWidget(GImg);
    top->addLayout(stamps);
    top->addWidget(btnBack, 0, Qt::AlignTop);
    G3Fields = new QGridLayout;
    auto *g3Layout = new QVBoxLayout(G3);
    g3Layout->addLayout(top);
    g3Layout->addLayout(G3Fields);
    g3Layout->addStretch();
    G3->hide();

    pnlDetailEdit = new QWidget(pnlMain);
    pnlDetailEdit->setObjectName(QStringLiteral("pnlDetailEdit"));

    auto *lower = new QWidget(pnlMain);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(cxgrdDetail, 1);
    lowerLayout->addWidget(pnlDetailEdit);
    auto *splitter = new QSplitter(Qt::Vertical, pnlMain);
    splitter->addWidget(DataGrid);
    splitter->addWidget(lower);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(G3);
    layout->addWidget(splitter, 1);

    HeaderBinder = new common::FieldBinder(MainData, this);
    LineBinder = new common::FieldBinder(qryDetail, this);

    connect(btnBack, &QPushButton::clicked, this, &TBase_StampedDocfrm::btnBackClick);
    connect(btnvouCode, &QToolButton::clicked, this, &TBase_StampedDocfrm::edtvouCodeButtonClick);
    connect(DataGrid, &QAbstractItemView::doubleClicked, this, &TBase_StampedDocfrm::DataGridDBTableView1DblClick);

    // These hooks call virtual methods when they fire, not now, so they can be set in the base
    // constructor and still reach a descendant's versions.
    MainData->setOnNewRow([this](common::DataSet &ds) { MainDataAfterInsert(ds); });
    // The lock comes first: when it refuses, the descendant's checks do not run and the user sees
    // one box.
    MainData->setBeforePost([this](common::DataSet &ds) { return headerWriteAllowed(ds) && MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) {
        // A document that is not found gives no value, which counts as not audited here, so the
        // delete goes on. lineWriteAllowed treats the same answer as a refusal.
        const auto audited = LockDocument(ds.database(), ds.current().text(Tables.number).trimmed());
        if (audited.value_or(false)) {
            ShowWarningBox(QStringLiteral("已审核不能删除"));
            return false;
        }
        return true;
    });
    qryDetail->setOnNewRow([this](common::DataSet &ds) { qryDetailAfterInsert(ds); });
    qryDetail->setBeforePost([this](common::DataSet &ds) { return lineWriteAllowed(ds, false) && qryDetailBeforePost(ds); });
    qryDetail->setBeforeDelete([this](common::DataSet &ds) { return lineWriteAllowed(ds, true); });

    // OpenHeaders detaches this handler while it reopens the list, otherwise the lines could be
    // read for rows passed on the way.
    connect(MainData, &common::DataSet::currentRowChanged, this, [this] {
        if (!m_scrollDetached)
            MainDataAfterScroll();
    });
    // MainDataAfterScroll does nothing during an edit, so the seal and lines are brought up to
    // date once the header is back in Browse, after a save or a cancel. The timer is tied to this
    // window and is dropped with it.
    connect(MainData, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        if (state == common::DataSet::State::Edit)
            MainDataAfterEdit();
        else if (state == common::DataSet::State::Browse)
            QTimer::singleShot(0, this, [this] { MainDataAfterScroll(); }); // after the save has finished
    });
    // Both signals are needed: one for new values in the same row, the other for a move to another
    // row.
    connect(MainData, &common::DataSet::dataChanged, this, &TBase_StampedDocfrm::showStamps);
    connect(MainData, &common::DataSet::currentRowChanged, this, &TBase_StampedDocfrm::showStamps);
}

void stamping::showStamps(const common::Record &r, QLabel *createDateTime, QLabel *createUser, QLabel *shUser, QLabel *shdate)
{
    createDateTime->setText(db::value::dateTimeText(r.value(QStringLiteral("CreateDateTime"))));
    createUser->setText(r.text(QStringLiteral("CreateUser")));
    shUser->setText(r.text(kshUser));
    shdate->setText(db::value::dateTimeText(r.value(QStringLiteral("shdate"))));
}

void TBase_StampedDocfrm::showStamps()
{
    stamping::showStamps(MainData->current(), lblCreateDateTime, lblCreateUser, lblshUser, lblshdate);
}

// Calls setVisible directly, since SetActionVisible cannot show an action that the rights hid. The
// base goes first so that its own settings do not override this one.
void TBase_StampedDocfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // Shown whatever the rights say: the list opens on today's documents only, and the query
    // is the one way to reach the others.
    actQuery->setVisible(true);
}

void TBase_StampedDocfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    G3->hide();
}

// False without a current row. It reads the row as loaded, which is enough for an early message
// but not for a write; the write hooks ask the database.
bool TBase_StampedDocfrm::CurrentAudited() const
{
    const common::Record r = MainData->current();
    return r.isValid() && !r.text(kshUser).trimmed().isEmpty();
}

QString TBase_StampedDocfrm::CurrentNumber() const
{
    if (MainData->state() == common::DataSet::State::Insert || !MainData->current().isValid())
        return {};
    // The number box may already hold an unsaved number. If a header saved as A1 is being changed
    // to A2, this still returns A1, the number its stored lines carry.
    if (MainData->isEditing())
        return db::value::trimmed(MainData->oldValue(Tables.number));
    return MainData->current().text(Tables.number).trimmed();
}

void TBase_StampedDocfrm::OpenHeaders(const QString &sql, const db::Params &params)
{
    m_scrollDetached = true;
    try {
        MainData->setQuery(common::PubDM->AdoConn, sql, params);
        MainData->setUpdateTable(Tables.header, {Tables.number});
        MainData->open();
    } catch (...) {
        // Without this reset a failed query would leave the window ignoring later row changes. The
        // error itself goes on to the caller.
        m_scrollDetached = false;
        throw;
    }
    m_scrollDetached = false;
    // Called by hand because row changes were ignored during the reopening.
    MainDataAfterScroll();
}

void TBase_StampedDocfrm::BindGrids(const QString &lineCountField)
{
    HeaderBinder->bind(DataGrid);
    DataGrid->addSummary(Tables.number, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    // The box and the list column share one field, so a number drawn by btnvouCode appears in
    // both.
    HeaderBinder->bind(edtvouCode, Tables.number);
    LineBinder->bind(cxgrdDetail);
    cxgrdDetail->addSummary(lineCountField, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
}

// Reopens the lines with the number as the one bound value. A database error ends here with a log
// entry and a box, so callers such as OpenHeaders do not see it and the header list stays usable.
void TBase_StampedDocfrm::loadLines(const QString &number)
{
    try {
        qryDetail->setQuery(common::PubDM->AdoConn, DetailQuery(), {number});
        // A line is identified by the document number together with its line key, so the line key
        // alone need not be unique across documents.
        qryDetail->setUpdateTable(Tables.lines, {Tables.number, Tables.lineKey});
        qryDetail->open();
    } catch (const db::DbError &e) {
        qCWarning(lcStampedDoc).noquote() << windowTitle() << "lines failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TBase_StampedDocfrm::MainDataAfterScroll()
{
    // Reloading during an edit would replace the rows under the user's input.
    if (!MainData->isActive() || MainData->isEditing() || qryDetail->isEditing())
        return;
    GImg->setVisible(CurrentAudited());
    loadLines(CurrentNumber());
}

void TBase_StampedDocfrm::MainDataAfterInsert(common::DataSet &ds)
{
    G3->show();
    ds.setValue(QStringLiteral("CreateUser"), common::PubDM->LoginUserId());
    ds.setValue(QStringLiteral("CreateDateTime"), common::clock::now());
    // Needed here because MainDataAfterScroll skips rows in edit, so the seal of the previously
    // shown document would stay.
    GImg->hide();
    // Deferred until the insert has finished, so that focus changes made during it do not win over
    // this one.
    QTimer::singleShot(0, edtvouCode, [this] { edtvouCode->setFocus(); });
}

void TBase_StampedDocfrm::MainDataAfterEdit()
{
    G3->show();
}

void TBase_StampedDocfrm::DataGridDBTableView1DblClick()
{
    G3->show();
}

void TBase_StampedDocfrm::btnBackClick()
{
    // The edit is cancelled only while actCancel is visible; otherwise the panel is hidden and the
    // edit stays open. After a cancel the header data goes back to read-only.
    if (MainData->isEditing() && actCancel->isVisible()) {
        MainData->cancel();
        MainData->setReadOnly(true);
    }
    G3->hide();
}

void TBase_StampedDocfrm::edtvouCodeButtonClick()
{
    // A number already typed or drawn is kept, and no further number is drawn for it.
    if (!MainData->isEditing() || !edtvouCode->text().trimmed().isEmpty())
        return;
    try {
        MainData->setValue(Tables.number, GetBillNo(BillCode));
    } catch (const std::exception &e) {
        qCWarning(lcStampedDoc).noquote() << windowTitle() << "number not drawn:" << e.what();
        ShowErrorBox(QStringLiteral("取单号失败!"));
    }
}

// For example, with a line in edit the header is blocked, and with a saved header in edit the
// lines are blocked. A header still being inserted does not block the lines here, so that
// actInsetExecute can go on and tell the user to add the header first.
bool TBase_StampedDocfrm::otherRowInEdit(const common::DataSet *target) const
{
    // One row of the document in edit at a time: the header's or a line's.
    return (target == MainData && qryDetail->isEditing()) || (target == qryDetail && MainData->isEditing()
                                                                && MainData->state() != common::DataSet::State::Insert);
}

// Checks apply only when a data set is targeted and not yet in edit; the other cases go straight
// to TBase_WorkFrm. New headers need no audit test, but a new line needs a saved header that is
// not audited.
void TBase_StampedDocfrm::actInsetExecute()
{
    common::DataSet *ds = genericTarget();
    if (ds && !ds->isEditing()) {
        if (otherRowInEdit(ds))
            return;
        if (ds == qryDetail) {
            if (CurrentNumber().isEmpty()) {
                // Names TBasePage_frm on purpose: the page's own step still runs, while the insert
                // in TBase_WorkFrm is skipped.
                TBasePage_frm::actInsetExecute();
                ShowInfoBox(QStringLiteral("请先增加主表!"));
                return;
            }
            if (CurrentAudited()) {
                TBasePage_frm::actInsetExecute();
                ShowWarningBox(QStringLiteral("已审核不能新增"));
                return;
            }
        }
    }
    TBase_WorkFrm::actInsetExecute();
}

void TBase_StampedDocfrm::actEditExecute()
{
    common::DataSet *ds = genericTarget();
    if (ds && !ds->isEditing()) {
        if (otherRowInEdit(ds))
            return;
        // Other data sets that genericTarget may return are not tied to this document's audit, so
        // they pass.
        if ((ds == MainData || ds == qryDetail) && CurrentAudited()) {
            TBasePage_frm::actEditExecute();
            ShowWarningBox(QStringLiteral("已审核不能编辑"));
            return;
        }
    }
    TBase_WorkFrm::actEditExecute();
}

void TBase_StampedDocfrm::actDeleteExecute()
{
    common::DataSet *ds = genericTarget();
    if (ds && !ds->isEditing()) {
        if (otherRowInEdit(ds))
            return;
        // An early answer from the loaded copy. The before-delete hooks repeat the test against
        // the database.
        if ((ds == MainData || ds == qryDetail) && CurrentAudited()) {
            TBasePage_frm::actDeleteExecute();
            ShowWarningBox(QStringLiteral("已审核不能删除"));
            return;
        }
    }
    TBase_WorkFrm::actDeleteExecute();
}

// actInsetExecute has already refused a line without a saved header, so a line started there gets
// a filled number. lineWriteAllowed later looks the header up by this value.
void TBase_StampedDocfrm::qryDetailAfterInsert(common::DataSet &ds)
{
    ds.setValue(Tables.number, CurrentNumber());
}

bool TBase_StampedDocfrm::UnauditAllowed()
{
    return true;
}

// Three answers: no value when there is no such document, false when it is open to changes, true
// when it is audited. Callers must tell no value from false where a missing header matters.
std::optional<bool> TBase_StampedDocfrm::LockDocument(const db::Database &db, const QString &number)
{
    return db::stamping::lockAudited(db, Tables, number);
}

bool TBase_StampedDocfrm::headerWriteAllowed(common::DataSet &ds)
{
    // A new header has no stored document to lock.
    if (ds.state() != common::DataSet::State::Edit)
        return true;
    // Another desk may have audited the document since it was read.
    const QString old = db::value::trimmed(ds.oldValue(Tables.number));
    // Locks by the stored number, because the row may hold a new one that matches no document or a
    // different one. A document not found passes both tests below.
    const auto audited = LockDocument(ds.database(), old);
    if (audited.value_or(false)) {
        ShowWarningBox(QStringLiteral("已审核不能编辑"));
        return false;
    }
    // The lines carry the number: it stays while there are any.
    if (audited && ds.current().text(Tables.number).trimmed() != old
        && ds.database().hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(Tables.lines, Tables.number), {old})) {
        // Reached when the number was changed and lines exist: A1 with three lines cannot become
        // A2, since its lines would keep A1. Without lines the change is accepted.
        ShowWarningBox(QStringLiteral("单据已有明细,不能修改单号!"));
        edtvouCode->setFocus();
        return false;
    }
    return true;
}

bool TBase_StampedDocfrm::lineWriteAllowed(common::DataSet &ds, bool deleting)
{
    const QString number = ds.current().text(Tables.number).trimmed(); // a line keeps its header
    const auto audited = LockDocument(ds.database(), number);
    // Refuses when the header has vanished, for example deleted by another user, as the line would
    // belong to no document.
    if (!audited) {
        ShowErrorBox(QStringLiteral("[") + number + QStringLiteral("]不存在,请查证!"));
        return false;
    }
    if (*audited) {
        // The same refusal serves three operations. Deleting is passed in by the hook, while
        // insert and edit are told apart by the data set's state.
        ShowWarningBox(deleting ? QStringLiteral("已审核不能删除")
                                : ds.state() == common::DataSet::State::Insert ? QStringLiteral("已审核不能新增")
                                                                               : QStringLiteral("已审核不能编辑"));
        return false;
    }
    return true;
}

bool TBase_StampedDocfrm::DeleteInTransaction(common::DataSet &ds)
{
    // Lines are removed before their header so that none are left without one. Deleting a single
    // line goes straight to the base.
    if (&ds == MainData) // the lines go with their header
        db::stamping::deleteLines(ds.database(), Tables, ds.current().text(Tables.number).trimmed());
    return TBase_WorkFrm::DeleteInTransaction(ds);
}

// Tests the loaded data before asking, so the user is not questioned about an audit that cannot
// succeed. The engine decides again on the stored data, and its outcome chooses the message.
void TBase_StampedDocfrm::actShenHeExecute()
{
    TBase_WorkFrm::actShenHeExecute();
    // With a row in edit, the screen and the stored document may differ, so nothing is audited.
    if (!MainData->current().isValid() || MainData->isEditing() || qryDetail->isEditing())
        return;
    if (qryDetail->isEmpty()) {
        ShowInfoBox(QStringLiteral("请增加明细数据!"));
        return;
    }
    if (CurrentAudited()) {
        ShowInfoBox(QStringLiteral("已审核!"));
        return;
    }
    if (!AskConfirm(QStringLiteral("是否审核此信息？")))
        return;
    const QString number = CurrentNumber();
    db::stamping::Outcome outcome;
    try {
        outcome = db::stamping::audit(MainData->database(), Tables, number, common::PubDM->LoginUserId());
    } catch (const db::DbError &e) {
        qCWarning(lcStampedDoc).noquote() << windowTitle() << "audit of" << number << "failed:" << e.technical();
        ShowInfoBox(QStringLiteral("审核失败!"));
        return;
    }
    // Outcomes can contradict the tests above: if another user audits the document while the
    // question is open, CurrentAudited was false but the engine reports AlreadyAudited.
    switch (outcome) {
    case db::stamping::Outcome::Done: ShowInfoBox(QStringLiteral("审核成功!")); break;
    case db::stamping::Outcome::NoLines: ShowInfoBox(QStringLiteral("请增加明细数据!")); break;
    case db::stamping::Outcome::AlreadyAudited: ShowInfoBox(QStringLiteral("已审核!")); break;
    default: ShowInfoBox(QStringLiteral("审核失败!")); break;
    }
    // Runs after refusals too, since they can mean that the loaded list is out of date. A database
    // error has already returned and leaves the list as it was.
    actOKExecute(); // the list as it is now, with the query panel's boxes
}

// The counterpart of actShenHeExecute. It needs a loaded audited header and, unlike the audit,
// does not look at whether there are lines.
void TBase_StampedDocfrm::actFanShenExecute()
{
    TBase_WorkFrm::actFanShenExecute();
    if (!MainData->current().isValid() || MainData->isEditing() || qryDetail->isEditing())
        return;
    if (!CurrentAudited()) {
        ShowInfoBox(QStringLiteral("未审核!"));
        return;
    }
    // UnauditAllowed is asked first, so when it refuses, its own box is the only one shown and the
    // question does not appear.
    if (!UnauditAllowed() || !AskConfirm(QStringLiteral("是否反审核此信息？")))
        return;
    const QString number = CurrentNumber();
    db::stamping::Outcome outcome;
    try {
        outcome = db::stamping::unaudit(MainData->database(), Tables, number);
    } catch (const db::DbError &e) {
        qCWarning(lcStampedDoc).noquote() << windowTitle() << "un-audit of" << number << "failed:" << e.technical();
        ShowInfoBox(QStringLiteral("反审核失败!"));
        return;
    }
    switch (outcome) {
    case db::stamping::Outcome::Done: ShowInfoBox(QStringLiteral("反审核成功!")); break;
    case db::stamping::Outcome::NotAudited: ShowInfoBox(QStringLiteral("未审核!")); break;
    // The reason for a block depends on the kind of document, so its text comes from Tables, which
    // the descendant fills in.
    case db::stamping::Outcome::Blocked: ShowInfoBox(Tables.unauditBlockedText); break;
    default: ShowInfoBox(QStringLiteral("反审核失败!")); break;
    }
    // The reload brings in the new shUser, from which the row colour, the seal and the locks are
    // worked out again.
    actOKExecute();
}

} // namespace workstation
