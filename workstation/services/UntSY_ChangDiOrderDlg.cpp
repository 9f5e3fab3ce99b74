/*
 * Runs the booking dialog: the user gathers resources in mtTab, names a guest or member card and a
 * period, and one save books them all. The texts, field names, table and booked-list query come
 * from a Resource, so the shared layout and saving code serve more than one kind of resource,
 * while the tree, code lookup and picker query venues directly. FormShow resets the times and
 * loads the tree. Picking a venue from the tree shows its current booking in mtYYD and adds it to
 * mtTab. btnOKClick validates, tests for clashes, saves and leaves the voucher code in
 * SavedVouCode.
 */
#include "UntSY_ChangDiOrderDlg.h"

#include "CoachingBoxes.h"
#include "DeskCardLookup.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PlainTextInput.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/TableColumns.h"
#include "database/services/VenueDesk.h"
#include "workstation/members/CardReading.h"
#include "workstation/shell/Application.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcVenueBooking, "zur.services.venuebooking")

namespace workstation {

namespace value = db::value;
using services::coaching::lineBox;
constexpr auto button = &services::coaching::pushButton;

namespace {

// A venue node of the tree: below the top level, without children.
bool isVenueNode(const QTreeWidgetItem *item)
{
    // The parent test matters for a type that has no venues: it is childless too, but sits at the
    // top level, so it can't be taken for a venue.
    return item && item->parent() && item->childCount() == 0;
}

} // namespace

// Builds the shared dialog first through the other constructor, then adds what only venues have:
// the picker button, the tree and the handlers that use them. bookedSelect must keep this column
// order, because fillBookedList reads the columns by position, and must end in a WHERE with one
// placeholder, because more conditions are appended to it.
TSY_ChangDiOrderDlg::TSY_ChangDiOrderDlg(QWidget *owner)
    : TSY_ChangDiOrderDlg(
          Resource{db::venues::BookingTable::venues(), QStringLiteral("ChangDiCode"), QStringLiteral("ChangDiName"),
                   QStringLiteral("场地编码"), QStringLiteral("场地名称"), QStringLiteral("场地"), QStringLiteral("场地编码(F2)"),
                   QStringLiteral("已被预订的场地信息"), QStringLiteral("本次预订的场地"), QStringLiteral("请先增加场地!"),
                   QStringLiteral("SELECT o.ChangDiCode, b.ChangDiName, o.OrderClient, o.Phone, o.BegDateTime, o.EndDateTime "
                                  "FROM SY_ChangDiOrder o LEFT JOIN Bas_ChangDi b ON b.ChangDiCode = o.ChangDiCode "
                                  "WHERE o.ChangDiCode = ?"),
                   services::venueCardWording()},
          owner)
{
    setObjectName(QStringLiteral("SY_ChangDiOrderDlg"));
    setWindowTitle(QStringLiteral("场地预订"));
    btnSPH = button(grpResource, "btnSPH", "...");
    // Item 0 is the code row, which buildDialog adds to resourceLayout before anything else. If
    // another item came first, the cast would give null and btnSPH would be left outside the
    // layout.
    if (auto *row = qobject_cast<QHBoxLayout *>(resourceLayout->itemAt(0)->layout()))
        row->addWidget(btnSPH);
    tv = new QTreeWidget(grpResource);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    resourceLayout->addWidget(tv);
    // The colour is read once and copied into the callback, so a palette change while the dialog
    // is open doesn't reach the grid.
    const QColor tooltipBackground = QToolTip::palette().color(QPalette::ToolTipBase);
    cxgrdYYD->setRowColour([](const common::Record &) { return QColor(Qt::red); },
                           [tooltipBackground](const common::Record &) { return tooltipBackground; });
    // The >> button does the same as a double click in the tree: both act on the tree's current
    // item.
    connect(btnAdd, &QPushButton::clicked, this, &TSY_ChangDiOrderDlg::tvDblClick);
    connect(btnSPH, &QPushButton::clicked, this, &TSY_ChangDiOrderDlg::edtSPHButtonClick);
    connect(tv, &QTreeWidget::itemDoubleClicked, this, &TSY_ChangDiOrderDlg::tvDblClick);
}

// Leaves tv and btnSPH null. LoadVenueTree uses tv without a test, so a dialog built only this far
// must not reach it; tvDblClick does allow for the null.
TSY_ChangDiOrderDlg::TSY_ChangDiOrderDlg(Resource resource, QWidget *owner)
    : TBaseDialog_frm(owner), btnSPH(nullptr), tv(nullptr), m_resource(std::move(resource))
{
    buildDialog();
}

// Creates everything that doesn't depend on the kind of resource. It reads m_resource throughout,
// so it can run only once that member is set, which is why it is called from the constructor's
// body.
void TSY_ChangDiOrderDlg::buildDialog()
{
    const Resource &r = m_resource;
    resize(960, 600);

    // The resources of this booking. Each row's code becomes one entry of booking.venues when the
    // dialog is confirmed.
    mtTab = new common::DataSet(this);
    mtTab->setObjectName(QStringLiteral("mtTab"));
    mtTab->addField(r.codeField, common::FieldKind::Text).setLabel(r.codeLabel);
    mtTab->addField(r.nameField, common::FieldKind::Text).setLabel(r.nameLabel);
    mtTab->setReadOnly(false);
    mtTab->open();
    mtYYD = new common::DataSet(this);
    mtYYD->setObjectName(QStringLiteral("mtYYD"));
    // Hidden from the user but still filled, since fillBookedList looks here to see whether a
    // resource is already listed.
    mtYYD->addField(r.codeField, common::FieldKind::Text).setVisible(false);
    mtYYD->addField(r.nameField, common::FieldKind::Text).setLabel(r.nameLabel);
    mtYYD->addField(QStringLiteral("OrderClient"), common::FieldKind::Text).setLabel(QStringLiteral("预订客人"));
    mtYYD->addField(QStringLiteral("Phone"), common::FieldKind::Text).setLabel(QStringLiteral("预订电话"));
    mtYYD->addField(QStringLiteral("BegDateTime"), common::FieldKind::DateTime).setLabel(QStringLiteral("预抵时间"));
    mtYYD->addField(QStringLiteral("EndDateTime"), common::FieldKind::DateTime).setLabel(QStringLiteral("预离时间"));
    mtYYD->open();

    grpResource = new QGroupBox(r.groupCaption, pnlMain);
    edtSPH = lineBox(grpResource, "edtSPH");
    keepOwnEnter(edtSPH);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(r.boxCaption, grpResource));
    codeRow->addWidget(edtSPH);
    // Kept as a member so that the venue constructor can put its button and tree into the group
    // box afterwards.
    resourceLayout = new QVBoxLayout(grpResource);
    resourceLayout->addLayout(codeRow);

    btnAdd = button(pnlMain, "btnAdd", ">>");
    btnDel = button(pnlMain, "btnDel", "<<");
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(btnAdd);
    middle->addWidget(btnDel);
    middle->addStretch();

    auto *grpBooked = new QGroupBox(r.bookedCaption, pnlMain);
    cxgrdYYD = new common::DataGrid(grpBooked);
    cxgrdYYD->setObjectName(QStringLiteral("cxgrdYYD"));
    (new common::FieldBinder(mtYYD, this))->bind(cxgrdYYD);
    (new QVBoxLayout(grpBooked))->addWidget(cxgrdYYD);

    auto *grpThis = new QGroupBox(r.thisCaption, pnlMain);
    cxgrdTab = new common::DataGrid(grpThis);
    cxgrdTab->setObjectName(QStringLiteral("cxgrdTab"));
    cxgrdTab->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new common::FieldBinder(mtTab, this))->bind(cxgrdTab);
    (new QVBoxLayout(grpThis))->addWidget(cxgrdTab);

    edtCardCode = lineBox(pnlMain, "edtCardCode");
    keepOwnEnter(edtCardCode);
    btnReadCard = button(pnlMain, "btnReadCard", "读卡");
    btnReadCard->setToolTip(QStringLiteral("读卡"));
    edtMemberName = lineBox(pnlMain, "edtMemberName");
    edtPhone = lineBox(pnlMain, "edtPhone");
    common::keepControlCharactersOut(edtMemberName);
    common::keepControlCharactersOut(edtPhone);
    edtBeginTime = lineBox(pnlMain, "edtBeginTime");
    edtBeginTime->setPlaceholderText(QStringLiteral("YYYY-MM-DD HH:NN"));
    edtXSS = lineBox(pnlMain, "edtXSS");
    edtEndTime = lineBox(pnlMain, "edtEndTime");
    edtEndTime->setPlaceholderText(QStringLiteral("YYYY-MM-DD HH:NN"));
    mm1 = new QPlainTextEdit(pnlMain);
    mm1->setObjectName(QStringLiteral("mm1"));
    mm1->setMaximumHeight(60);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("会员卡号"), pnlMain), 0, 0);
    fields->addWidget(edtCardCode, 0, 1);
    fields->addWidget(btnReadCard, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("预订客人"), pnlMain), 0, 3);
    fields->addWidget(edtMemberName, 0, 4);
    fields->addWidget(new QLabel(QStringLiteral("预订电话"), pnlMain), 1, 0);
    fields->addWidget(edtPhone, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("预抵时间"), pnlMain), 1, 3);
    fields->addWidget(edtBeginTime, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("小时数"), pnlMain), 2, 0);
    fields->addWidget(edtXSS, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("预离时间"), pnlMain), 2, 3);
    fields->addWidget(edtEndTime, 2, 4);
    fields->addWidget(new QLabel(QStringLiteral("备注"), pnlMain), 3, 0);
    fields->addWidget(mm1, 3, 1, 1, 4);

    auto *right = new QVBoxLayout;
    right->addWidget(grpBooked);
    right->addWidget(grpThis);
    right->addLayout(fields);
    auto *layout = new QHBoxLayout(pnlMain);
    layout->addWidget(grpResource, 1);
    layout->addLayout(middle);
    layout->addLayout(right, 2);

    // onAccepted reads MemberName from the card, so that column has to stay in this list.
    cardBox = services::deskCardBox(this, edtCardCode, btnReadCard,
                                    {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"),
                                     QStringLiteral("b.CardTypeName"), QStringLiteral("a.CardYuE")},
                                    {}, {}, r.wording);
    // An accepted card overwrites the guest's name, even one typed by hand, and moves the focus
    // there so that it can be corrected. The booking stores what this box holds, not the name on
    // the card.
    cardBox->onAccepted = [this] {
        edtMemberName->setText(cardBox->card().text(QStringLiteral("MemberName")));
        edtMemberName->setFocus();
    };
    cardBox->onCleared = [this] { edtMemberName->clear(); };

    connect(btnOK, &QPushButton::clicked, this, &TSY_ChangDiOrderDlg::btnOKClick);
    connect(btnDel, &QPushButton::clicked, this, &TSY_ChangDiOrderDlg::btnDelClick);
    // A double click on a chosen row removes it, just as the << button does.
    connect(cxgrdTab, &QAbstractItemView::doubleClicked, this, &TSY_ChangDiOrderDlg::btnDelClick);
    connect(edtXSS, &QLineEdit::textChanged, this, &TSY_ChangDiOrderDlg::edtXSSChange);
}

// Prepares the boxes before loading the resources. The column widths are read in a RunReported of
// their own whose result is ignored, so loadResources still follows when that read fails.
void TSY_ChangDiOrderDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    edtBeginTime->setText(db::venues::minuteText(common::clock::now()));
    edtEndTime->clear();
    cardBox->setUp();
    // The guest, telephone and memo boxes take what their columns hold.
    RunReported([&] {
        const QList<db::TableColumn> columns = db::tableColumns(common::PubDM->AdoConn, m_resource.table.table);
        // A width of zero or less sets no limit, and the box keeps the length it had.
        for (const auto &[box, column] : {std::pair(edtMemberName, QStringLiteral("OrderClient")), std::pair(edtPhone, QStringLiteral("Phone"))})
            if (const int width = db::columnWidth(columns, column); width > 0)
                box->setMaxLength(width);
        common::limitMemo(mm1, db::columnWidth(columns, QStringLiteral("Memo")));
    });
    loadResources();
}

// Loads the tree and then takes the venue preset in ChangDiCode, if there is one. Both steps share
// one RunReported, so a failed tree load also skips the preset venue. A code that isn't in
// Bas_ChangDi adds nothing. The focus goes to the card box in every case.
void TSY_ChangDiOrderDlg::loadResources()
{
    RunReported([&] {
        LoadVenueTree();
        const QString code = ChangDiCode.trimmed();
        if (!code.isEmpty()) {
            // A preselected venue is taken whatever its isStop.
            QSqlQuery q = common::PubDM->AdoConn.run(
                QStringLiteral("SELECT ChangDiCode, ChangDiName FROM Bas_ChangDi WHERE ChangDiCode = ?"), {code});
            if (q.next()) {
                fillBookedList(value::trimmed(q.value(0)));
                addVenue(value::trimmed(q.value(0)), value::trimmed(q.value(1)));
            }
        }
    });
    edtCardCode->setFocus();
}

// Builds two levels: types at the top, venues below, each with its code in the UserRole data of
// column 0 and its name as text. A null isStop counts as not stopped. Venues are read through
// their type, so one under a stopped type doesn't appear here, though its code can still be
// entered in edtSPH.
void TSY_ChangDiOrderDlg::LoadVenueTree()
{
    tv->clear();
    const db::Database &db = common::PubDM->AdoConn;
    // The types are read whole before their venues: one query at a time on the connection.
    QList<std::pair<QString, QString>> types;
    QSqlQuery typeRows = db.run(QStringLiteral("SELECT ChangDiTypeCode, ChangDiTypeName FROM Bas_ChangDiType "
                                               "WHERE COALESCE(isStop, 'n') = 'n' ORDER BY OrderID, ChangDiTypeCode"));
    while (typeRows.next())
        types.append({value::trimmed(typeRows.value(0)), value::trimmed(typeRows.value(1))});
    for (const auto &[code, name] : types) {
        auto *type = new QTreeWidgetItem(tv, {name});
        type->setData(0, Qt::UserRole, code);
        QSqlQuery venues = db.run(QStringLiteral("SELECT ChangDiCode, ChangDiName FROM Bas_ChangDi WHERE ChangDiTypeCode = ? "
                                                 "AND COALESCE(isStop, 'n') = 'n' ORDER BY OrderID, ChangDiCode"),
                                  {type->data(0, Qt::UserRole)});
        while (venues.next()) {
            auto *venue = new QTreeWidgetItem(type, {value::trimmed(venues.value(1))});
            venue->setData(0, Qt::UserRole, value::trimmed(venues.value(0)));
        }
    }
    tv->expandAll();
}

// Adds a resource to this booking unless its code is there already, and returns whether a row was
// added. The codes are compared exactly, so callers pass the trimmed code from the database. The
// focus moves to the card box only after a real addition.
bool TSY_ChangDiOrderDlg::addVenue(const QString &code, const QString &name)
{
    for (int i = 0; i < mtTab->rowCount(); ++i)
        if (mtTab->row(i).text(m_resource.codeField) == code)
            return false;
    mtTab->append();
    mtTab->setValue(m_resource.codeField, code);
    mtTab->setValue(m_resource.nameField, name);
    mtTab->post();
    edtCardCode->setFocus();
    return true;
}

// Shows at most one booking of the resource that touches today and is neither cancelled nor past
// status 0. A resource already listed isn't queried again. One without such a booking leaves no
// row, so picking it again repeats the query. This list only informs: the clash tests in
// btnOKClick don't use it.
void TSY_ChangDiOrderDlg::fillBookedList(const QString &code)
{
    for (int i = 0; i < mtYYD->rowCount(); ++i)
        if (mtYYD->row(i).text(m_resource.codeField) == code)
            return;
    // ISO dates sort as text in calendar order, so the comparison below works on strings. It goes
    // by whole days: a booking from yesterday 22:00 to today 01:00 is still shown this afternoon,
    // while one that starts tomorrow is not.
    const QString today = common::clock::today().toString(Qt::ISODate);
    QSqlQuery q = common::PubDM->AdoConn.run(
        m_resource.bookedSelect + QStringLiteral(" AND COALESCE(o.QxUser, '') = '' AND COALESCE(o.Status, '0') = '0'"), {code});
    while (q.next()) {
        const std::optional<QDateTime> begin = value::dateTime(q.value(4));
        const std::optional<QDateTime> end = value::dateTime(q.value(5));
        // A row whose start or end can't be read is skipped as well. This test must stay first,
        // because the later ones dereference both values.
        if (!begin || !end || begin->date().toString(Qt::ISODate) > today || end->date().toString(Qt::ISODate) < today)
            continue;
        mtYYD->append();
        mtYYD->setValue(m_resource.codeField, value::trimmed(q.value(0)));
        mtYYD->setValue(m_resource.nameField, value::trimmed(q.value(1)));
        mtYYD->setValue(QStringLiteral("OrderClient"), value::text(q.value(2)));
        mtYYD->setValue(QStringLiteral("Phone"), value::text(q.value(3)));
        mtYYD->setValue(QStringLiteral("BegDateTime"), *begin);
        mtYYD->setValue(QStringLiteral("EndDateTime"), *end);
        mtYYD->post();
        return;  // one row per resource
    }
}

// Both the test before the save and the save itself report a clash through here, so the user reads
// the same wording either way.
QString TSY_ChangDiOrderDlg::clashMessage(const db::venues::Booking &clash) const
{
    return db::venues::bookingClashMessage(clash);
}

// Serves the tree and the >> button. Type rows and an empty selection are ignored. The venue's
// current booking is listed even when the venue was already chosen, since addVenue's result isn't
// looked at.
void TSY_ChangDiOrderDlg::tvDblClick()
{
    QTreeWidgetItem *item = tv ? tv->currentItem() : nullptr;
    if (!isVenueNode(item))
        return;
    RunReported([&] {
        const QString code = item->data(0, Qt::UserRole).toString();
        fillBookedList(code);
        addVenue(code, item->text(0));
    });
}

// Adds the venue whose code was typed; FormKeyDown calls it for Enter in edtSPH. The query doesn't
// filter on isStop, so that an unknown code and a stopped venue get different messages.
void TSY_ChangDiOrderDlg::edtSPHReturn()
{
    const QString code = edtSPH->text().trimmed();
    if (code.isEmpty()) {
        members::refuseInput(edtSPH, QStringLiteral("请输入场地编码!"));
        return;
    }
    RunReported([&] {
        QSqlQuery q = common::PubDM->AdoConn.run(
            QStringLiteral("SELECT ChangDiCode, ChangDiName, COALESCE(isStop, 'n') FROM Bas_ChangDi WHERE ChangDiCode = ?"), {code});
        if (!q.next()) {
            ShowErrorBox(QStringLiteral("场地编码[") + code + QStringLiteral("]不存在,请查证!"));
            edtSPH->setFocus();
            return;
        }
        if (value::trimmed(q.value(2)) == u"y") {
            ShowErrorBox(QStringLiteral("场地编码[") + code + QStringLiteral("]已停用,请查证!"));
            edtSPH->setFocus();
            return;
        }
        // Takes the code as stored rather than as typed, so that addVenue's duplicate test
        // compares like with like.
        addVenue(value::trimmed(q.value(0)), value::trimmed(q.value(1)));
    });
}

// Only puts the picked code into the box. The focus returns there, and Enter then adds the venue
// through edtSPHReturn.
void TSY_ChangDiOrderDlg::edtSPHButtonClick()
{
    RunReported([&] {
        if (SelectFromSQL(QStringLiteral("SELECT ChangDiCode, ChangDiName FROM Bas_ChangDi WHERE COALESCE(isStop, 'n') = 'n' "
                                         "ORDER BY OrderID, ChangDiCode"),
                          {QStringLiteral("场地编码"), QStringLiteral("场地名称")}, {0, 1}))
            edtSPH->setText(SelectResult.value(0).toString());
    });
    edtSPH->setFocus();
}

// Removes the current row of mtTab. The venue's row in mtYYD stays, and adding the venue again
// doesn't double it.
void TSY_ChangDiOrderDlg::btnDelClick()
{
    if (!mtTab->isEmpty() && mtTab->currentRow() >= 0)
        mtTab->remove();
}

void TSY_ChangDiOrderDlg::LookupBookingCard(const QString &code)
{
    cardBox->lookup(code);
}

// Works out the leave time from the arrival time and the hours. Only a change of the hours
// triggers it, so editing the arrival time afterwards leaves edtEndTime as it was.
void TSY_ChangDiOrderDlg::edtXSSChange()
{
    bool number = false;
    const double hours = edtXSS->text().trimmed().toDouble(&number);
    if (!number || !(hours > 0))
        return;
    const QDateTime leave = db::venues::leaveAfterHours(db::venues::parseMoment(edtBeginTime->text()), hours);
    edtEndTime->setText(db::venues::minuteText(leave));
}

// Handles the dialog's keys and returns true for those it has used up. F2 goes to the code box, F5
// confirms, and Enter adds the typed venue or moves along the chain; the rest goes to the base
// class.
bool TSY_ChangDiOrderDlg::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        edtSPH->setFocus();
        return true;
    }
    if (event->key() == Qt::Key_F5) {
        btnOKClick();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = QApplication::focusWidget();
        if (focus == edtSPH) {
            edtSPHReturn();
            return true;
        }
        // Enter goes from the hours straight to the memo, passing over edtEndTime, which the hours
        // have already filled. The card box isn't in the chain, so its Enter goes on to the base
        // class.
        const QList<std::pair<QWidget *, QWidget *>> chain{
            {edtMemberName, edtPhone}, {edtPhone, edtBeginTime}, {edtBeginTime, edtXSS}, {edtXSS, mm1}};
        for (const auto &[from, to] : chain)
            if (focus == from) {
                to->setFocus();
                return true;
            }
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

// Checks the input in order and stops at the first problem with the dialog still open and its
// entries kept. Only a completed save reaches accept().
void TSY_ChangDiOrderDlg::btnOKClick()
{
    using members::refuseInput;
    if (mtTab->isEmpty()) {
        refuseInput(edtSPH, m_resource.noneAdded);
        return;
    }
    if (edtBeginTime->text().trimmed().isEmpty()) {
        refuseInput(edtBeginTime, QStringLiteral("请输入预抵时间!"));
        return;
    }
    const QDateTime begin = db::venues::parseMoment(edtBeginTime->text());
    if (!begin.isValid()) {
        refuseInput(edtBeginTime, QStringLiteral("预抵时间格式有误!"));
        return;
    }
    if (edtEndTime->text().trimmed().isEmpty()) {
        refuseInput(edtEndTime, QStringLiteral("请输入预离时间!"));
        return;
    }
    const QDateTime end = db::venues::parseMoment(edtEndTime->text());
    if (!end.isValid()) {
        refuseInput(edtEndTime, QStringLiteral("预离时间格式有误!"));
        return;
    }
    // Compared to the minute because the box holds no seconds. With the arrival prefilled at
    // 14:05:40 as 14:05, a comparison with seconds would refuse it at once; this way it is
    // accepted until 14:06.
    if (db::venues::toMinute(begin) < db::venues::toMinute(common::clock::now())) {
        refuseInput(edtBeginTime, QStringLiteral("预抵时间不能小于当前时间!"));
        return;
    }
    // Equal times pass this test; only an earlier leave time is refused.
    if (db::venues::toMinute(end) < db::venues::toMinute(begin)) {
        refuseInput(edtEndTime, QStringLiteral("预离时间不能小于预抵时间!"));
        return;
    }
    // The shift and workstation name come from the business day; a failure refuses the save.
    bool dayKnown = false;
    if (!RunReported([&] { dayKnown = InitBusinessDay(); }) || !dayKnown)
        return;

    const db::Database &db = common::PubDM->AdoConn;
    db::venues::NewBooking booking;
    for (int i = 0; i < mtTab->rowCount(); ++i)
        booking.venues << mtTab->row(i).text(m_resource.codeField);
    booking.begin = begin;
    booking.end = end;
    // Tests the venues one by one and stops at the first clash, so the message names a single
    // booking even if several venues are taken. A failed query ends the save here, as it must not
    // pass for a free slot.
    std::optional<db::venues::Booking> clash;
    if (!RunReported([&] {
            for (const QString &venue : booking.venues)
                if ((clash = db::venues::bookingClash(db, venue, begin, end, QString(), m_resource.table)))
                    return;
        }))
        return;
    if (clash) {
        ShowInfoBox(clashMessage(*clash));
        return;
    }
    // The card was accepted but the box has since been edited. Saving now would book on a card
    // other than the one on screen, so the user has to settle it first.
    if (cardBox->hasCard() && !cardBox->boxShowsCard()) {
        ShowWarningBox(QStringLiteral("会员卡号[") + cardBox->pointsCard().cardCode + QStringLiteral("]已更改,请查证!"));
        return;
    }
    // Without an accepted card booking.card stays unset, whatever text the card box holds, and the
    // booking rests on the guest's name and telephone.
    if (cardBox->hasCard()) {
        const db::members::PointsCard card = cardBox->pointsCard();
        booking.card = db::venues::Card{card.cardCode, card.memberType, card.cardTypeCode};
    }
    booking.client = edtMemberName->text().trimmed();
    booking.phone = edtPhone->text().trimmed();
    booking.memo = mm1->toPlainText();
    db::venues::BookingSave saved;
    // The details of a failure go to the log, and the user sees only a short message. The dialog
    // stays open, so the save can be tried again.
    try {
        saved = db::venues::saveBooking(db, {MachineName, ShiftCodeToWrite(), common::PubDM->LoginUserId()}, booking,
                                         common::clock::now(), m_resource.table);
    } catch (const std::exception &e) {
        qCWarning(lcVenueBooking).noquote() << "booking failed:" << e.what();
        ShowErrorBox(QStringLiteral("预订失败!"));
        return;
    }
    // Has to come before the clash branch: that one dereferences saved.clash, which a refusal with
    // a text of its own need not have set.
    if (!saved.refusal.isEmpty()) {
        ShowInfoBox(saved.refusal);
        return;
    }
    if (!saved.ok()) {
        // Another desk booked the slot between the test and the save.
        ShowInfoBox(clashMessage(*saved.clash));
        return;
    }
    // Set before accept() so that the code is in place when the caller regains control.
    SavedVouCode = saved.vouCode;
    accept();
}

} // namespace workstation
