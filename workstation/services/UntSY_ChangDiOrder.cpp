/*
 * Runs the venue booking desk: a filtered list of bookings above a day grid with one row per venue
 * and one narrow column per time slot. The base class builds the widgets, query and grid; the
 * venue class supplies the SQL, rows, captions and dialogs through virtual methods. The first show
 * reads the slot hours, then the list, then the type tree, and draws the grid last because it
 * needs both the hours and the tree's filter. The list (MainData) and the grid are read
 * separately, the grid straight from the tables. Booking, cancelling and opening work from the
 * list.
 */
#include "UntSY_ChangDiOrder.h"

#include "DeskCardLookup.h"
#include "SlotGrid.h"
#include "UntSY_CDKDDlg.h"
#include "UntSY_ChangDiOrderDlg.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "common/UntPub_ShowProgress.h"
#include "database/TextSearch.h"
#include "database/members/CardKinds.h"
#include "workstation/shell/Application.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QSplitter>
#include <QSqlQuery>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcBookingBoard, "zur.services.bookingboard")

namespace workstation {

namespace value = db::value;

namespace {

// Formats a booking time for the balloon with a 24-hour clock, so five past nine in the evening
// ends in 21:05. An invalid time gives an empty string, which leaves the caption with nothing
// after it.
QString balloonTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("yy-MM-dd hh:mm"));
}

} // namespace

// ---- the shared board ----

TBookingBoard::TBookingBoard(db::venues::BookingTable table, QWidget *owner)
    : TBase_WorkFrm(owner), m_table(std::move(table)), m_fixed(3)
{
    // The delete action cancels a booking (its row stays, stamped as cancelled).
    actDelete->setText(QStringLiteral("取消"));
    // The list, date box and grid are created here without a layout; the derived constructor
    // places them, so they must exist before its body runs.
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    edtFindDate = new QDateEdit(pnlMain);
    edtFindDate->setObjectName(QStringLiteral("edtFindDate"));
    edtFindDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtFindDate->setCalendarPopup(true);
    grdSlot = new TSlotGrid(pnlMain);
    grdSlot->setObjectName(QStringLiteral("grdSlot"));
    buildQueryPanel();
    // Picking another day rebuilds the grid only; the list keeps its own date filters.
    connect(edtFindDate, &QDateEdit::dateChanged, this, &TBookingBoard::LoadBookingRows);
}

TBookingBoard::~TBookingBoard() = default;

// Builds the filter panel from the base constructor. The group and resource boxes are created and
// wired but not added to the form, because the derived board adds them under its own captions.
void TBookingBoard::buildQueryPanel()
{
    auto *form = new QFormLayout;
    suppliers::addDatePair(form, pnlGongYChaX, dtpVouDateFrom, dtpVouDateTo, "dtpVouDateFrom", "dtpVouDateTo",
                           QStringLiteral("预订日期"));
    suppliers::addDatePair(form, pnlGongYChaX, dtpQxDateFrom, dtpQxDateTo, "dtpQxDateFrom", "dtpQxDateTo",
                           QStringLiteral("取消日期"));
    dtpStay = suppliers::makeDateBox(pnlGongYChaX, "dtpStay");
    form->addRow(QStringLiteral("预订区间"), dtpStay);
    cbxMemberType = new QComboBox(pnlGongYChaX);
    cbxMemberType->setObjectName(QStringLiteral("cbxMemberType"));
    cbxMemberType->addItems({QStringLiteral("全部"), QStringLiteral("储值卡"), QStringLiteral("计次卡"), QStringLiteral("时段卡")});
    form->addRow(QStringLiteral("会员类型"), cbxMemberType);
    edtQryCardCode = new QLineEdit(pnlGongYChaX);
    edtQryCardCode->setObjectName(QStringLiteral("edtQryCardCode"));
    form->addRow(QStringLiteral("会员卡号"), edtQryCardCode);
    edtQryMemberName = new QLineEdit(pnlGongYChaX);
    edtQryMemberName->setObjectName(QStringLiteral("edtQryMemberName"));
    form->addRow(QStringLiteral("会员姓名"), edtQryMemberName);
    pickUser = suppliers::makePickBox(pnlGongYChaX, "edtCreateUser");
    form->addRow(QStringLiteral("登记用户"), pickUser.row);
    pickCardType = suppliers::makePickBox(pnlGongYChaX, "edtCardTypeCode");
    form->addRow(QStringLiteral("卡类型"), pickCardType.row);
    pickGroup = suppliers::makePickBox(pnlGongYChaX, "edtGroupCode");
    pickResource = suppliers::makePickBox(pnlGongYChaX, "edtResourceCode");
    // The form has to be item 0 of the panel's layout: the derived constructor fetches it by that
    // index to append its rows.
    if (auto *panel = qobject_cast<QVBoxLayout *>(pnlGongYChaX->layout()))
        panel->insertLayout(0, form);
    pnlGongYChaX->resize(460, 420);
    connect(pickUser.button, &QToolButton::clicked, this,
            [this] { suppliers::runPickList([&] { suppliers::pickUser(*this, pickUser); }); });
    connect(pickCardType.button, &QToolButton::clicked, this, [this] {
        suppliers::runPickList([&] {
            // Stopped card types are left out; a null isStop counts as not stopped.
            suppliers::pickInto(*this, pickCardType,
                                QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType WHERE COALESCE(isStop, 'n') = 'n' "
                                               "ORDER BY OrderID, CardTypeCode"),
                                {QStringLiteral("卡类型编码"), QStringLiteral("卡类型名称")});
        });
    });
    // pickGroupClick and pickResourceClick are overridden in the derived board. Calling them from
    // a lambda defers the call until a click, when the derived object is complete; a direct call
    // during this constructor would not reach the override.
    connect(pickGroup.button, &QToolButton::clicked, this, [this] { suppliers::runPickList([&] { pickGroupClick(); }); });
    connect(pickResource.button, &QToolButton::clicked, this, [this] { suppliers::runPickList([&] { pickResourceClick(); }); });
}

// First-show order matters: the slot hours and filter dates have to be set before anything is
// queried or drawn. The grid is not drawn here; the derived board does that once its own filter is
// ready.
void TBookingBoard::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actEdit, actCancel, actSave, actFanShen});
    // Kept as text and turned into minutes on each grid build, so both must be read before the
    // first LoadBookingRows.
    CellsStartTime = ReadUserSet(QStringLiteral("Report"), QStringLiteral("CellsStartTime")).trimmed();
    CellsEndTime = ReadUserSet(QStringLiteral("Report"), QStringLiteral("CellsEndTime")).trimmed();
    const QDate today = common::clock::today();
    // The boxes are all preset to today but unticked; the stay date alone is ticked again below,
    // so the list opens on bookings that touch today.
    for (common::DatePicker *d : {dtpVouDateFrom, dtpVouDateTo, dtpQxDateFrom, dtpQxDateTo, dtpStay}) {
        d->setDate(today);
        d->setChecked(false);
    }
    dtpStay->setChecked(true);
    {
        // Without the blocker, dateChanged would run LoadBookingRows here, before the derived
        // board has filled its tree and set its filter.
        const QSignalBlocker block(edtFindDate);
        edtFindDate->setDate(today);
    }
    actOKExecute();
}

// Collects the filled-in filters as conditions plus bound values, then reopens MainData on them.
// The conditions use the aliases a and m, and the derived groupConditions may add more, so
// listSelect must define each alias used.
void TBookingBoard::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    const db::Database &db = common::PubDM->AdoConn;
    suppliers::QueryConditions c(db);
    c.date(dtpVouDateFrom, "a.vouDate", true);
    c.date(dtpVouDateTo, "a.vouDate", false);
    c.date(dtpQxDateFrom, "a.QxDate", true);
    c.date(dtpQxDateTo, "a.QxDate", false);
    // One date tested against both ends makes an overlap test: the stay begins no later than the
    // day and ends no earlier. A stay from Monday to Wednesday is therefore found when Tuesday is
    // asked for.
    c.date(dtpStay, "a.BegDateTime", false);
    c.date(dtpStay, "a.EndDateTime", true);
    // The index doubles as the stored member type, so the order of the combo's items must not
    // change. Index 0, the "全部" entry, adds no condition.
    if (const int kind = cbxMemberType->currentIndex(); kind >= 1 && kind <= 3) {
        c.where << QStringLiteral("a.MemberType = ?");
        c.params << QString::number(kind);
    }
    c.equals(edtQryCardCode, "a.CardCode");
    // The name is matched from its beginning and sits in a joined table, so filling it in also
    // drops bookings that have no member row.
    if (const QString name = edtQryMemberName->text().trimmed(); !name.isEmpty()) {
        c.where << db::search::condition(QStringLiteral("m.MemberName"));
        c.params << db::search::pattern(name, db::search::Match::BeginsWith);
    }
    c.equals(pickUser.code, "a.CreateUser");
    c.equals(pickCardType.code, "a.CardTypeCode");
    groupConditions(c);
    // The dataset is closed before it gets a new query, and listOpened runs after open because it
    // sets up the fields of the opened result.
    RunReported([&] {
        MainData->close();
        MainData->setQuery(db, listSelect() + c.whereClause() + QStringLiteral(" ORDER BY a.vouCode DESC"), c.params);
        MainData->open();
        listOpened();
    });
}

QString TBookingBoard::balloonLine(const QString &caption, const QString &value) const
{
    return caption + value;
}

void TBookingBoard::LoadBookingRows()
{
    // What cannot be read is logged; the grid stays as far as it was built.
    try {
        BuildSlotGrid();
    } catch (const std::exception &e) {
        qCWarning(lcBookingBoard).noquote() << "booking grid not drawn:" << e.what();
    }
}

// Rewrites the second header row from scratch: clears it, puts back the fixed captions, then sets
// a colon in the column of the current time. Clearing first removes the mark from its former
// column. Before the first grid build there is no slot list, and column 0 or below means no mark.
void TBookingBoard::MarkCurrentSlot(const QTime &now)
{
    for (int c = 0; c < grdSlot->columnCount(); ++c)
        grdSlot->setText(1, c, QString());
    for (int c = 0; c < m_headers.size() && c < grdSlot->columnCount(); ++c)
        grdSlot->setText(1, c, m_headers.at(c));
    if (const int column = Slots ? Slots->markerColumn(now) : 0; column > 0)
        grdSlot->setText(1, column, QStringLiteral(":"));
}

// Rebuilds the whole day grid: slot list, rows, the day's bookings, header, then one row at a
// time. The bookings are read in a single query and shared out by resource code, not queried per
// row.
void TBookingBoard::BuildSlotGrid()
{
    const db::Database &db = common::PubDM->AdoConn;
    // Must come before the grid is reset, since the column count comes from it. The fixed columns
    // are passed in, so the column numbers it returns are grid columns and need no offset.
    Slots = std::make_unique<bookingslots::SlotList>(bookingslots::settingMinutes(CellsStartTime, false),
                                                     bookingslots::settingMinutes(CellsEndTime, true), m_fixed);
    const QList<GridRow> rows = gridRows();
    const QDate day = edtFindDate->date();
    QList<DayBooking> bookings;
    // Table and column names cannot be bound, so they come from m_table; the day is bound. Status
    // 0 (booked) and 3 (locked) are drawn, with null counted as 0. The derived dayCondition must
    // hold exactly two placeholders, in this order: the day's midnight, then the next midnight.
    QSqlQuery q = db.run(QStringLiteral("SELECT a.vouCode, a.%2, a.OrderClient, a.CardCode, a.Phone, a.Memo, a.BegDateTime, a.EndDateTime "
                                        "FROM %1 a WHERE COALESCE(a.Status, '0') IN ('0', '3') AND ")
                                 .arg(m_table.table, m_table.resourceColumn)
                             + dayCondition() + QStringLiteral(" ORDER BY a.BegDateTime, a.vouCode"),
                         {QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))});
    while (q.next())
        bookings.append({value::trimmed(q.value(0)), value::trimmed(q.value(1)), value::text(q.value(2)), value::trimmed(q.value(3)),
                         value::text(q.value(4)), value::text(q.value(5)), value::dateTime(q.value(6)).value_or(QDateTime()),
                         value::dateTime(q.value(7)).value_or(QDateTime())});

    // Two header rows come on top, the hours and the current-time marks, so resource i sits in
    // grid row i + 2.
    grdSlot->reset(int(rows.size()) + 2, Slots->columnCount(), 2, m_fixed);
    grdSlot->setText(0, 0, m_cornerText);
    grdSlot->merge(0, 0, m_fixed - 1);
    // Each hour caption spans its slots, and the merge takes an inclusive last column: a block at
    // column 3 with width 4 merges columns 3 to 6.
    for (const bookingslots::SlotList::Block &b : Slots->hourBlocks()) {
        grdSlot->setText(0, b.column, b.caption);
        grdSlot->merge(0, b.column, b.column + b.width - 1);
    }
    // The three-column layout shows name, type and status, the other one code and name; the widths
    // here follow the same choice as the texts in the row loop below.
    const QList<int> widths = m_fixed == 3 ? QList<int>{80, 65, 40} : QList<int>{43, 65};
    for (int c = 0; c < grdSlot->columnCount(); ++c)
        grdSlot->setColumnWidth(c, c < m_fixed ? widths.value(c) : 12);
    MarkCurrentSlot(common::clock::now().time());
    const auto progress = common::showProgress(this, QStringLiteral("正在检索,请稍候......"));
    for (int i = 0; i < rows.size(); ++i) {
        // Lets pending events run between rows so that the progress notice can repaint during a
        // long build.
        QApplication::processEvents();
        const GridRow &r = rows.at(i);
        const int row = i + 2;
        grdSlot->setText(row, 0, m_fixed == 3 ? r.name : r.code);
        grdSlot->setText(row, 1, m_fixed == 3 ? r.typeName : r.name);
        if (m_fixed == 3)
            grdSlot->setText(row, 2, r.status == u"KX" ? QStringLiteral("空闲")
                                     : r.status == u"ZY" ? QStringLiteral("占用")
                                     : r.status == u"YD" ? QStringLiteral("预订")
                                                         : QString());
        // A booking whose resource is not among the rows, for example one filtered out by the
        // tree, matches nothing here and is not drawn.
        QList<DayBooking> own;
        for (const DayBooking &b : bookings)
            if (b.resource == r.code)
                own << b;
        // Caught per row, so a row that fails is logged and the rows after it are still drawn; the
        // outer handler in LoadBookingRows would end the whole build.
        try {
            FillBookingRow(row, r, own);
        } catch (const std::exception &e) {
            qCWarning(lcBookingBoard).noquote() << "booking row not drawn:" << e.what();
        }
    }
}

// Draws one booking as a bar over its slots and gives each covered cell the same title, balloon
// and tag. Only the times of day are used, so the caller must pass bookings of the day on show. A
// span with nothing to draw leaves the row untouched.
void TBookingBoard::drawBooking(int row, const QString &title, const QString &firstLine, const DayBooking &b)
{
    const bookingslots::SlotList::Span span = Slots->span(b.begin.time(), b.end.time());
    if (!span.drawn())
        return;
    const QString balloon = QStringList{firstLine,
                                        QStringLiteral("预订客人:") + b.client,
                                        QStringLiteral("会员卡号:") + b.cardCode,
                                        QStringLiteral("预订电话:") + b.phone,
                                        QStringLiteral("预抵时间:") + balloonTime(b.begin),
                                        QStringLiteral("预离时间:") + balloonTime(b.end),
                                        QStringLiteral("备    注:") + b.memo}
                                .join(QStringLiteral("\r\n"));
    // The tag is a document number, a comma and a state: RE for a booking here, ZY for in use and
    // TY for stopped in the venue rows. The number part is empty when there is no document, as in
    // ",TY".
    for (int c = span.first; c <= span.last; ++c)
        grdSlot->setCellData(row, c, title, balloon, b.vouCode + QStringLiteral(",RE"));
    grdSlot->setBar(row, span.first, span.last, TSlotGrid::bookedColour(), b.client);
}

// The basic row draws its bookings and nothing else; the venue board calls this first and then
// adds the venue's own state.
void TBookingBoard::FillBookingRow(int row, const GridRow &resource, const QList<DayBooking> &bookings)
{
    for (const DayBooking &b : bookings)
        drawBooking(row, resourceName(resource) + QStringLiteral("->已预订"), QStringLiteral("场地名称:") + resource.name, b);
}

void TBookingBoard::actInsetExecute()
{
    // Declared outside the guarded call so that a dialog that fails to open or run leaves it at
    // Rejected, and the list is not read again.
    int result = QDialog::Rejected;
    RunReported([&] {
        std::unique_ptr<QDialog> d = bookingDialog();
        result = common::execModal(*d);
    });
    if (result == QDialog::Accepted)
        actOKExecute();
}

// Cancels the selected booking. The checks on the loaded row give a quick answer before the
// question is asked; cancelBooking has the final word, because the row may have changed since it
// was read.
void TBookingBoard::actDeleteExecute()
{
    if (!MainData->isActive() || MainData->isEmpty())
        return;
    const common::Record row = MainData->current();
    const QString number = row.text(QStringLiteral("vouCode")).trimmed();
    const QString status = row.text(QStringLiteral("Status")).trimmed();
    // Status 1 means done for the venue table alone; another board's table skips this check and
    // relies on cancelBooking.
    if (m_table.table == u"SY_ChangDiOrder" && status == u"1") {
        ShowInfoBox(QStringLiteral("预订单号[") + number + QStringLiteral("]已完成预订,不能再取消!"));
        return;
    }
    // A filled cancelling user is what marks a row as cancelled here, whatever its status says.
    if (!row.text(QStringLiteral("QxUser")).trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("预订单号[") + number + QStringLiteral("]已取消!"));
        return;
    }
    if (!AskConfirm(cancelQuestion(row)))
        return;
    // Number and resource are taken before the refresh, because they are needed afterwards to find
    // the same row again.
    const QString resource = row.text(m_table.resourceColumn).trimmed();
    RunReported([&] {
        // An empty string means the booking was cancelled; other text is the reason it was
        // refused. The list is refreshed in both cases, so a refusal is followed by the row's
        // present state.
        const QString refusal = db::venues::cancelBooking(common::PubDM->AdoConn, m_table, number, resource,
                                                      common::PubDM->LoginUserId(), common::clock::now());
        if (!refusal.isEmpty())
            ShowInfoBox(refusal);
        MainData->refresh();
        MainData->locate({QStringLiteral("vouCode"), m_table.resourceColumn}, {number, resource});
    });
}

// ---- the venue board ----

TSY_ChangDiOrder::TSY_ChangDiOrder(QWidget *owner) : TBookingBoard(db::venues::BookingTable::venues(), owner)
{
    setObjectName(QStringLiteral("SY_ChangDiOrder"));
    setWindowTitle(QStringLiteral("场地预订"));
    m_cornerText = QStringLiteral("         <场地/时间>");
    m_headers = {QStringLiteral("场地"), QStringLiteral("类型"), QStringLiteral("状态")};
    actShenHe->setText(QStringLiteral("预订开场"));
    // Relies on buildQueryPanel having put the filter form in as the first item of the panel's
    // layout.
    auto *form = qobject_cast<QFormLayout *>(pnlGongYChaX->layout()->itemAt(0)->layout());
    form->addRow(QStringLiteral("场地类型"), pickGroup.row);
    form->addRow(QStringLiteral("场地名称"), pickResource.row);

    tv = new QTreeWidget(pnlMain);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setMaximumWidth(160);
    auto *day = new QHBoxLayout;
    day->addWidget(new QLabel(QStringLiteral("预订日期"), pnlMain));
    day->addWidget(edtFindDate);
    day->addStretch();
    auto *grid = new QVBoxLayout;
    grid->addLayout(day);
    grid->addWidget(grdSlot, 1);
    auto *lower = new QWidget(pnlMain);
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(tv);
    lowerLayout->addLayout(grid, 1);
    auto *split = new QSplitter(Qt::Vertical, pnlMain);
    split->addWidget(cxgrdMain);
    split->addWidget(lower);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    const QColor tip = QToolTip::palette().color(QPalette::ToolTipBase);
    // Both functions compare the status text, so the words must match the CASE in listSelect.
    // Finished rows get red with the tooltip background, cancelled rows red with pale green;
    // booked and locked rows return an invalid colour, meaning none of their own.
    cxgrdMain->setRowColour(
        [](const common::Record &r) {
            const QString s = r.text(QStringLiteral("StatusName"));
            return s == u"完成" || s == u"取消" ? QColor(Qt::red) : QColor();
        },
        [tip](const common::Record &r) {
            const QString s = r.text(QStringLiteral("StatusName"));
            return s == u"完成" ? tip : s == u"取消" ? QColor(192, 220, 192) : QColor();
        });
    connect(tv, &QTreeWidget::currentItemChanged, this, &TSY_ChangDiOrder::tvChange);
    // A double click is a shortcut for the opening action and goes through the same checks.
    connect(cxgrdMain, &QAbstractItemView::doubleClicked, this, &TSY_ChangDiOrder::actShenHeExecute);
}

// Runs after the base has read the hours and the list, then fills the type tree and draws the grid
// for the first time. The grid is drawn even if reading the types fails, since the filter is set
// outside the guarded call.
void TSY_ChangDiOrder::FormFirstShow()
{
    TBookingBoard::FormFirstShow();
    // "预订开场" is there whatever the page rights say; opening asks for its own right.
    actShenHe->setVisible(true);
    RunReported([&] {
        // Clearing and filling the tree can change its current item, and each change would rebuild
        // the grid through tvChange; with signals blocked it is built once, at the end.
        const QSignalBlocker block(tv);
        tv->clear();
        auto *all = new QTreeWidgetItem(tv, {QStringLiteral("全部")});
        all->setData(0, Qt::UserRole, QStringLiteral("ALL"));
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT ChangDiTypeCode, ChangDiTypeName FROM Bas_ChangDiType "
                                                                "WHERE COALESCE(isStop, 'n') = 'n' ORDER BY OrderID, ChangDiTypeCode"));
        while (q.next()) {
            auto *type = new QTreeWidgetItem(all, {value::trimmed(q.value(1))});
            type->setData(0, Qt::UserRole, value::trimmed(q.value(0)));
        }
        tv->expandAll();
    });
    m_groupFilter = QStringLiteral("ALL");
    LoadBookingRows();
}

// Takes the type code stored on the chosen node as the grid's filter and redraws. With no current
// item the former filter stays.
void TSY_ChangDiOrder::tvChange()
{
    if (QTreeWidgetItem *item = tv->currentItem())
        m_groupFilter = item->data(0, Qt::UserRole).toString();
    LoadBookingRows();
}

// The list's query up to its WHERE, which the base appends. The member, card type, venue and shift
// tables are left joined, so a booking without a card or with a deleted venue still shows. The
// aliases a, m and c are used by the filter conditions and must be kept.
QString TSY_ChangDiOrder::listSelect() const
{
    return QStringLiteral("SELECT a.vouCode, a.vouDate, c.ChangDiName, a.OrderClient, a.Phone, a.BegDateTime, "
                          "CASE a.Status WHEN '0' THEN '预订' WHEN '1' THEN '完成' WHEN '2' THEN '取消' WHEN '3' THEN '锁定' ELSE '' END "
                          "AS StatusName, a.EndDateTime, a.CardCode, m.MemberName, ")
           + db::members::memberKindName(QStringLiteral("a.MemberType"))
           + QStringLiteral(" AS MemberTypeName, t.CardTypeName, b.BanCiName, a.CreateUser, a.CreateDateTime, a.QxUser, a.QxDate, "
                            "a.Memo, a.ChangDiCode, a.Status FROM SY_ChangDiOrder a "
                            "LEFT JOIN HY_Member m ON m.CardCode = a.CardCode "
                            "LEFT JOIN HY_CardType t ON t.CardTypeCode = a.CardTypeCode "
                            "LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = a.ChangDiCode "
                            "LEFT JOIN Sys_BanCi b ON b.BanCiCode = a.BanCiCode");
}

void TSY_ChangDiOrder::groupConditions(suppliers::QueryConditions &c) const
{
    // The type is a property of the venue, not of the booking, so it is tested on the joined venue
    // table.
    c.equals(pickGroup.code, "c.ChangDiTypeCode");
    c.equals(pickResource.code, "a.ChangDiCode");
}

QList<TBookingBoard::GridRow> TSY_ChangDiOrder::gridRows() const
{
    // Stopped venues are rows too: their row is the red "停用" bar.
    QList<GridRow> rows;
    // ALL is the tree's root node, not a type code; an empty filter is treated the same way.
    const bool all = m_groupFilter.isEmpty() || m_groupFilter == u"ALL";
    QSqlQuery q = common::PubDM->AdoConn.run(
        QStringLiteral("SELECT c.ChangDiCode, c.ChangDiName, t.ChangDiTypeName, COALESCE(c.Status, 'KX'), COALESCE(c.isStop, 'n'), "
                       "COALESCE(c.vouCode, '') FROM Bas_ChangDi c LEFT JOIN Bas_ChangDiType t ON t.ChangDiTypeCode = c.ChangDiTypeCode")
            + (all ? QString() : QStringLiteral(" WHERE c.ChangDiTypeCode = ?")) + QStringLiteral(" ORDER BY c.OrderID, c.ChangDiCode"),
        all ? db::Params{} : db::Params{m_groupFilter});
    // The values follow the field order of GridRow: code, name, type name, status, stopped, bill
    // number. A null status has become KX, which the grid shows as free.
    while (q.next())
        rows.append({value::trimmed(q.value(0)), value::trimmed(q.value(1)), value::trimmed(q.value(2)), value::trimmed(q.value(3)),
                     value::trimmed(q.value(4)) == u"y", value::trimmed(q.value(5))});
    return rows;
}

QString TSY_ChangDiOrder::dayCondition() const
{
    // Bookings that begin and end on the day.
    return QStringLiteral("a.BegDateTime >= ? AND a.EndDateTime < ?");
}

// Draws the bookings first, then the venue's present state over them. Stopped wins over in use,
// and both take the whole row, except that a venue in use on a known bill gets a bar for that
// bill's hours only.
void TSY_ChangDiOrder::FillBookingRow(int row, const GridRow &venue, const QList<DayBooking> &bookings)
{
    TBookingBoard::FillBookingRow(row, venue, bookings);
    const int first = m_fixed, last = Slots->columnCount() - 1;
    const auto wholeRow = [&](const QString &state, const QString &caption, const QString &tag, const QColor &colour) {
        for (int c = first; c <= last; ++c)
            grdSlot->setCellData(row, c, venue.name + QStringLiteral("->") + state, QStringLiteral("场地名称:") + venue.name, tag);
        grdSlot->setBar(row, first, last, colour, caption);
    };
    // Tested before the status, so a stopped venue shows the stopped bar even while its status
    // still says in use.
    if (venue.stopped) {
        wholeRow(QStringLiteral("已停用"), QStringLiteral("停用"), QStringLiteral(",TY"), TSlotGrid::stoppedColour());
        return;
    }
    if (venue.status != u"ZY")
        return;
    // In use but without a bill number there are no hours to look up, so the whole row is filled
    // and the tag has no number.
    if (venue.billCode.isEmpty()) {
        wholeRow(QStringLiteral("已占用"), QStringLiteral("占用"), QStringLiteral(",ZY"), TSlotGrid::inUseColour());
        return;
    }
    // A bill can hold several lines for the venue; the earliest one that is not cancelled supplies
    // the hours. If there is none, no bar is drawn.
    QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT BegDateTime, EndDateTime, Memo FROM SY_OrderDetail WHERE vouCode = ? "
                                                            "AND ChangDiCode = ? AND COALESCE(isCancel, 'n') = 'n' "
                                                            "ORDER BY CreateDateTime, kvouCode"),
                                             {venue.billCode, venue.code});
    if (!q.next())
        return;
    const std::optional<QDateTime> begin = value::dateTime(q.value(0)), end = value::dateTime(q.value(1));
    // A missing start or end falls back to the edge of the grid, so a bill without an end time
    // fills the row from its start to the last slot.
    const QString from = begin ? begin->toString(QStringLiteral("hh:mm")) : bookingslots::minutesText(Slots->startMinutes());
    const QString to = end ? end->toString(QStringLiteral("hh:mm")) : bookingslots::minutesText(Slots->endMinutes());
    // The start is kept out of the fixed columns. The end column is exclusive, hence the minus
    // one: a start in column 9 and an end in column 13 fill columns 9 to 12.
    const int spanFirst = std::max(Slots->columnOf(from), first);
    const int spanLast = Slots->columnOf(to) - 1;
    // An end in the same slot as the start, or before it, leaves nothing to fill: start and end
    // both in column 9 would give 9 to 8.
    if (spanLast < spanFirst)
        return;
    const QString balloon = QStringList{QStringLiteral("场地名称:") + venue.name, QStringLiteral("开始时间:") + from,
                                        QStringLiteral("结束时间:") + to, QStringLiteral("备    注:") + value::text(q.value(2))}
                                .join(QStringLiteral("\r\n"));
    for (int c = spanFirst; c <= spanLast; ++c)
        grdSlot->setCellData(row, c, venue.name + QStringLiteral("->已占用"), balloon, venue.billCode + QStringLiteral(",ZY"));
    grdSlot->setBar(row, spanFirst, spanLast, TSlotGrid::inUseColour(), QString());
}

void TSY_ChangDiOrder::pickGroupClick()
{
    // Stopped types are offered here, unlike in the tree, so bookings of a type that has since
    // been stopped can still be looked up.
    suppliers::pickInto(*this, pickGroup,
                        QStringLiteral("SELECT ChangDiTypeCode, ChangDiTypeName FROM Bas_ChangDiType ORDER BY OrderID, ChangDiTypeCode"),
                        {QStringLiteral("场地类型编码"), QStringLiteral("场地类型名称")});
}

void TSY_ChangDiOrder::pickResourceClick()
{
    // Limited to the chosen venue type, bound as a parameter.
    const QString type = pickGroup.code->text().trimmed();
    // The placeholder and its value depend on the same test and must be changed together; with no
    // type chosen, all venues are listed.
    suppliers::pickInto(*this, pickResource,
                        QStringLiteral("SELECT ChangDiCode, ChangDiName FROM Bas_ChangDi")
                            + (type.isEmpty() ? QString() : QStringLiteral(" WHERE ChangDiTypeCode = ?"))
                            + QStringLiteral(" ORDER BY OrderID, ChangDiCode"),
                        {QStringLiteral("场地编码"), QStringLiteral("场地名称")}, type.isEmpty() ? db::Params{} : db::Params{type});
}

// Runs after each opening of the list, so what it sets has to bear repeating.
void TSY_ChangDiOrder::listOpened()
{
    MainData->setLabels({{"vouCode", "预订单号"}, {"vouDate", "日期"}, {"ChangDiName", "场地名称"}, {"OrderClient", "预订客人"},
                         {"Phone", "预订电话"}, {"BegDateTime", "抵店时间"}, {"StatusName", "状态"}, {"EndDateTime", "预离时间"},
                         {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"}, {"MemberTypeName", "会员类型"},
                         {"CardTypeName", "会员卡类型"}, {"BanCiName", "班次"}, {"CreateUser", "登记用户"},
                         {"CreateDateTime", "登记时间"}, {"QxUser", "取消用户"}, {"QxDate", "取消日期"}, {"Memo", "备注"}});
    // Hidden but still needed: cancelling, opening and finding a row again read the venue code,
    // and cancelling reads the status. Both must stay in the SELECT.
    MainData->field(QStringLiteral("ChangDiCode")).setVisible(false);
    MainData->field(QStringLiteral("Status")).setVisible(false);
    // Cleared first, because adding the row count on each query would otherwise pile up summaries.
    cxgrdMain->clearSummaries();
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
}

QString TSY_ChangDiOrder::cancelQuestion(const common::Record &row) const
{
    return QStringLiteral("是否取消场地[") + row.text(QStringLiteral("ChangDiName")) + QStringLiteral("]此次的预订？");
}

std::unique_ptr<QDialog> TSY_ChangDiOrder::bookingDialog()
{
    // The form has this board as owner and is also held by the pointer. Deleting it first is fine
    // in Qt, as a destroyed child removes itself from its parent.
    return std::unique_ptr<QDialog>(createForm<TSY_ChangDiOrderDlg>(this));
}

// Opens the venue of the selected booking through the bill dialog. Whether the booking can be
// opened is asked before the user's right is judged, so a booking that cannot be opened gives its
// reason even to a user without the right.
void TSY_ChangDiOrder::actShenHeExecute()
{
    TBookingBoard::actShenHeExecute();
    if (!MainData->isActive() || MainData->isEmpty())
        return;
    const common::Record row = MainData->current();
    const QString number = row.text(QStringLiteral("vouCode")).trimmed();
    const QString venue = row.text(QStringLiteral("ChangDiCode")).trimmed();
    QString refusal;
    bool allowed = false;
    // Both answers come from calls that may fail; on failure the method stops here, as an empty
    // refusal would otherwise read as permission.
    if (!RunReported([&] {
            refusal = db::venues::openingRefusal(common::PubDM->AdoConn, number, venue);
            allowed = HasRight(QStringLiteral("isItemXiaDan"));
        }))
        return;
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    if (!allowed) {
        ShowInfoBox(QStringLiteral("没有此功能的操作权限!"));
        return;
    }
    // The opening marks the booking done inside its own transaction; the board only reads again.
    RunReported([&] {
        std::unique_ptr<TSY_CDKDDlg> d(createForm<TSY_CDKDDlg>(this));
        d->Mode = QStringLiteral("YDKC");
        d->ChangDiCode = venue;
        // The dialog gets the live dataset, not a copy of the row, so the list must stay on this
        // booking until the dialog has closed; the refresh therefore comes after it.
        d->BookingData = MainData;
        common::execModal(*d);
        // Done whatever the dialog's result, then the same booking is selected again by number and
        // venue together.
        MainData->refresh();
        MainData->locate({QStringLiteral("vouCode"), QStringLiteral("ChangDiCode")}, {number, venue});
    });
}

} // namespace workstation
