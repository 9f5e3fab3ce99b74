/*
 * Picks a venue in two linked grids and then sends the user through a timing dialog. Moving in the
 * type grid requeries the venue grid, and btnOKClick turns the venue grid's current row into the
 * public result fields. Before the timing dialog opens, bookingToTakeOver looks for a booking of
 * that venue, and the user decides whether its times replace the ones the caller set. FormShow
 * clears the results at every showing, while FormFirstShow loads the data and binds the grids.
 */
#include "UntPub_ChangDiChoiceDlg.h"

#include "UntFrmSY_EditPriceItem.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSplitter>
#include <QToolTip>

Q_LOGGING_CATEGORY(lcVenueChoice, "zur.billing.venuechoice")

namespace workstation {

namespace {

// The fixed-width fields run from year down to minute, so comparing two of these strings as text
// gives their order in time. Seconds drop out: 10:00:05 and 10:00:59 count as equal. An invalid
// QDateTime gives an empty string, which sorts before every real time.
QString minuteText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

// Rows come sorted by start, so the first one that passes is the earliest. At 10:00 a booking from
// 09:00 to 11:00 passes as running and one from 12:00 to 13:00 as still ahead; one from 08:00 to
// 10:00 fails, because its end is not after now.
std::optional<VenueBooking> bookingToTakeOver(const db::Database &db, const QString &venueCode, const QDateTime &now)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode, BegDateTime, EndDateTime FROM SY_ChangDiOrder "
                                        "WHERE ChangDiCode = ? AND Status IN ('0', '3') ORDER BY BegDateTime, vouCode"),
                         {venueCode});
    const QString at = minuteText(now);
    while (q.next()) {
        // A time that cannot be read becomes an invalid QDateTime, so a row without an end passes
        // only when it starts later than now.
        const QDateTime begin = db::value::dateTime(q.value(1)).value_or(QDateTime());
        const QDateTime end = db::value::dateTime(q.value(2)).value_or(QDateTime());
        const QString b = minuteText(begin), e = minuteText(end);
        if ((b < at && e > at) || b > at)
            return VenueBooking{db::value::text(q.value(0)), begin, end};
    }
    return std::nullopt;
}

TPub_ChangDiChoiceDlg::TPub_ChangDiChoiceDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("Pub_ChangDiChoiceDlg"));
    setWindowTitle(QStringLiteral("请选择场地"));
    resize(640, 420);
    qryType = new common::DataSet(this);
    qryType->setObjectName(QStringLiteral("qryType"));
    qryType->setReadOnly(true);
    qryChangDi = new common::DataSet(this);
    qryChangDi->setObjectName(QStringLiteral("qryChangDi"));
    qryChangDi->setReadOnly(true);
    cxgrdType = new common::DataGrid(pnlMain);
    cxgrdType->setObjectName(QStringLiteral("cxgrdType"));
    cxgrdChangDi = new common::DataGrid(pnlMain);
    cxgrdChangDi->setObjectName(QStringLiteral("cxgrdChangDi"));
    cxgrdChangDi->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Booked venues in red on the information-tip background.
    const auto booked = [](const common::Record &r) { return r.text(QStringLiteral("Status")) == u"YD"; };
    cxgrdChangDi->setRowColour([booked](const common::Record &r) { return booked(r) ? QColor(Qt::red) : QColor(); },
                               [booked](const common::Record &r) {
                                   return booked(r) ? QToolTip::palette().color(QPalette::ToolTipBase) : QColor();
                               });
    auto *splitter = new QSplitter(pnlMain);
    splitter->addWidget(cxgrdType);
    splitter->addWidget(cxgrdChangDi);
    splitter->setStretchFactor(1, 2);
    auto *layout = new QHBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    connect(btnOK, &QPushButton::clicked, this, &TPub_ChangDiChoiceDlg::btnOKClick);
    // The clicked index is dropped; btnOKClick works from the dataset's current row, for the
    // button and the double click alike.
    connect(cxgrdChangDi, &QAbstractItemView::doubleClicked, this, &TPub_ChangDiChoiceDlg::btnOKClick);
}

// Without this clearing, a reused dialog that is cancelled would hand back the previous pick, and
// an old BookingCode would survive a pick without booking. The three times stay, since they are
// the caller's input.
void TPub_ChangDiChoiceDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    ChangDiCode.clear();
    ChangDiName.clear();
    BookingCode.clear();
}

void TPub_ChangDiChoiceDlg::FormFirstShow()
{
    TBaseDialog_frm::FormFirstShow();
    try {
        qryType->setQuery(common::PubDM->AdoConn,
                          QStringLiteral("SELECT ChangDiTypeCode, ChangDiTypeName FROM Bas_ChangDiType WHERE isStop = 'n' "
                                         "ORDER BY OrderID, ChangDiTypeCode"));
        qryType->setKeyFields({QStringLiteral("ChangDiTypeCode")});
        qryType->open();
        // Hidden, but still needed in the dataset: qryTypeAfterScroll filters the venues by it.
        qryType->field(QStringLiteral("ChangDiTypeCode")).setVisible(false);
        qryType->field(QStringLiteral("ChangDiTypeName")).setLabel(QStringLiteral("场地类型"));
        (new common::FieldBinder(qryType, this))->bind(cxgrdType);
        // Called by hand to load the venues of the first type, because the signal that normally
        // triggers it is not connected yet.
        qryTypeAfterScroll();
        // qryTypeAfterScroll reports its own database error and does not rethrow, so this test is
        // how a failed venue query is noticed before its fields are touched.
        if (qryChangDi->isActive()) {
            qryChangDi->setLabels({{"ChangDiCode", "场地编码"}, {"ChangDiName", "场地名称"}, {"StatusName", "状态"}});
            qryChangDi->field(QStringLiteral("Status")).setVisible(false);
            (new common::FieldBinder(qryChangDi, this))->bind(cxgrdChangDi);
        }
    } catch (const db::DbError &e) {
        qCWarning(lcVenueChoice).noquote() << "venue list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Connected last, so that opening and binding the types does not requery the venues. It stands
    // outside the try and is therefore made after a failed load too.
    connect(qryType, &common::DataSet::currentRowChanged, this, &TPub_ChangDiChoiceDlg::qryTypeAfterScroll);
}

// A venue whose Status is NULL counts as free: COALESCE lets it through the filter, and the CASE
// falls to its ELSE branch.
void TPub_ChangDiChoiceDlg::qryTypeAfterScroll()
{
    // There may be no current type, for example when the type list is empty. The venue query then
    // gets a null string instead of a field read from an invalid record.
    const common::Record type = qryType->current();
    try {
        // Free and booked venues of the type; occupied and stopped ones are not offered.
        qryChangDi->setQuery(common::PubDM->AdoConn,
                             QStringLiteral("SELECT ChangDiCode, ChangDiName, Status, "
                                            "CASE WHEN Status = 'YD' THEN '预订' ELSE '空闲' END AS StatusName "
                                            "FROM Bas_ChangDi WHERE ChangDiTypeCode = ? AND isStop = 'n' "
                                            "AND COALESCE(Status, 'KX') IN ('KX', 'YD') ORDER BY OrderID, ChangDiCode"),
                             {type.isValid() ? type.text(QStringLiteral("ChangDiTypeCode")) : QString()});
        qryChangDi->setKeyFields({QStringLiteral("ChangDiCode")});
        qryChangDi->open();
    } catch (const db::DbError &e) {
        qCWarning(lcVenueChoice).noquote() << "venue list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TPub_ChangDiChoiceDlg::btnOKClick()
{
    // The dataset is inactive if the venue query failed, and has no valid current row if the type
    // has no venues.
    if (!qryChangDi->isActive() || !qryChangDi->current().isValid()) {
        ShowInfoBox(QStringLiteral("请选择场地!"));
        return;
    }
    const common::Record venue = qryChangDi->current();
    const QString code = venue.text(QStringLiteral("ChangDiCode"));
    std::optional<VenueBooking> booking;
    try {
        // Bookings are looked up afresh at the moment of the click, whatever status the grid shows
        // for the row.
        booking = bookingToTakeOver(common::PubDM->AdoConn, code, common::clock::now());
    } catch (const db::DbError &e) {
        qCWarning(lcVenueChoice).noquote() << "booking test failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return;
    }
    TFrmSY_EditPriceItem timing(this);
    timing.ensureCreated();
    // The question is asked only if a booking was found, so byBooking being true guarantees that
    // booking holds a value wherever it is dereferenced below.
    const bool byBooking =
        booking && AskConfirm(QStringLiteral("场地[") + code + QStringLiteral("]有预订,是->预订开场,否->正常开场?"));
    if (byBooking) {
        timing.BegDateTime = booking->begin;
        timing.EndDateTime = booking->end;
        // From 09:00 to 10:30 is 5400 seconds, giving 90 minutes; a rest of less than a minute is
        // dropped.
        timing.MinsTotal = int(booking->begin.secsTo(booking->end) / 60);
    } else {
        timing.BegDateTime = BegDateTime;
        timing.EndDateTime = EndDateTime;
        timing.MinsTotal = MinsTotal;
    }
    common::execModal(timing);
    // Without a "y" the caller's times stay as they were and BookingCode stays empty, even if the
    // user had agreed to take the booking.
    if (timing.Answer == u"y") {
        BegDateTime = timing.BegDateTime;
        EndDateTime = timing.EndDateTime;
        MinsTotal = timing.MinsTotal;
        if (byBooking)
            BookingCode = booking->vouCode;
    }
    // Confirmed or not, the venue is chosen.
    ChangDiCode = code;
    ChangDiName = venue.text(QStringLiteral("ChangDiName"));
    accept();
}

} // namespace workstation
