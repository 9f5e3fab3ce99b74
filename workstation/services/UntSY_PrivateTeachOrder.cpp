/*
 * Shows the coach booking board: a list of bookings above a slot grid in which one row stands for
 * one coach. The shared behaviour sits in TBookingBoard, and this class fills in its hooks with
 * the queries, labels, picker lists and texts for coaches. The hooks depend on each other through
 * names: groupConditions and dayCondition use the aliases a and p of listSelect, while listOpened
 * and cancelQuestion use its column names. The constructor places widgets the base has already
 * created, and the first LoadBookingRows waits until FormFirstShow.
 */
#include "UntSY_PrivateTeachOrder.h"

#include "SlotGrid.h"
#include "UntSY_PrivateTeachOrderDlg.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/PubDM.h"
#include "database/members/CardKinds.h"
#include "workstation/shell/Application.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace workstation {

namespace value = db::value;

TSY_PrivateTeachOrder::TSY_PrivateTeachOrder(QWidget *owner) : TBookingBoard(db::venues::BookingTable::coaches(), owner)
{
    setObjectName(QStringLiteral("SY_PrivateTeachOrder"));
    setWindowTitle(QStringLiteral("私教预约"));
    // Two fixed columns, one for each of the two headers set below; the count and the header list
    // have to change together.
    m_fixed = 2;
    m_cornerText = QStringLiteral("<私教/时间>");
    m_headers = {QStringLiteral("工号"), QStringLiteral("姓名")};
    // Relies on the base constructor having put a QFormLayout as the first item of the query
    // panel. The cast gives null for another kind of layout, and the two rows below could not be
    // added.
    auto *form = qobject_cast<QFormLayout *>(pnlGongYChaX->layout()->itemAt(0)->layout());
    form->addRow(QStringLiteral("部门名称"), pickGroup.row);
    form->addRow(QStringLiteral("私教姓名"), pickResource.row);

    auto *grpState = new QGroupBox(QStringLiteral("私教预订状态图"), pnlMain);
    grpState->setObjectName(QStringLiteral("grpState"));
    auto *day = new QHBoxLayout;
    day->addWidget(edtFindDate);
    day->addStretch();
    auto *stateLayout = new QVBoxLayout(grpState);
    stateLayout->addLayout(day);
    // The stretch of 1 gives the spare height to the slot grid, so the date row above it keeps its
    // natural height.
    stateLayout->addWidget(grdSlot, 1);
    auto *split = new QSplitter(Qt::Vertical, pnlMain);
    split->addWidget(cxgrdMain);
    split->addWidget(grpState);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

void TSY_PrivateTeachOrder::FormFirstShow()
{
    TBookingBoard::FormFirstShow();
    // A coach booking is never opened as a bill.
    HideActions({actShenHe});
    // Runs after the base's first show.
    LoadBookingRows();
}

std::unique_ptr<QDialog> TSY_PrivateTeachOrder::bookingDialog()
{
    return std::unique_ptr<QDialog>(createForm<TSY_PrivateTeachOrderDlg>(this));
}

QString TSY_PrivateTeachOrder::listSelect() const
{
    // The joins are LEFT joins, so a booking without a card, department or shift still appears,
    // with those columns null. The department hangs on p, so it is the coach's present one and not
    // one stored with the booking.
    return QStringLiteral("SELECT a.vouCode, a.vouDate, p.pname AS Pname, a.OrderClient, a.Phone, a.BegDateTime, a.EndDateTime, "
                          "a.CardCode, m.MemberName, ")
           + db::members::memberKindName(QStringLiteral("a.MemberType"))
           + QStringLiteral(" AS MemberTypeName, t.CardTypeName, b.BanCiName, a.CreateUser, a.CreateDateTime, a.QxUser, "
                          "a.QxDate, a.Memo, a.pnl, a.Status, s.secName FROM SY_PrivateTeachOrder a "
                          "LEFT JOIN HY_Member m ON m.CardCode = a.CardCode "
                          "LEFT JOIN HY_CardType t ON t.CardTypeCode = a.CardTypeCode "
                          "LEFT JOIN HR_Personnel p ON p.pnl = a.pnl "
                          "LEFT JOIN HR_Sec s ON s.secCode = p.secCode "
                          "LEFT JOIN Sys_BanCi b ON b.BanCiCode = a.BanCiCode");
}

void TSY_PrivateTeachOrder::groupConditions(suppliers::QueryConditions &c) const
{
    c.equals(pickGroup.code, "p.secCode");
    c.equals(pickResource.code, "a.pnl");
}

QList<TBookingBoard::GridRow> TSY_PrivateTeachOrder::gridRows() const
{
    QList<GridRow> rows;
    // A null isTrainer counts as 'n', so personnel never marked as trainers get no row. Only code
    // and name are filled; the other members of GridRow stay empty or false.
    QSqlQuery q = common::PubDM->AdoConn.run(
        QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE COALESCE(isTrainer, 'n') = 'y' ORDER BY pnl"));
    while (q.next())
        rows.append({value::trimmed(q.value(0)), value::trimmed(q.value(1)), QString(), QString(), false, QString()});
    return rows;
}

// The first placeholder takes the start of the day, the second its end. With 5 March 00:00 and 6
// March 00:00, a stay from 4 March 20:00 to 5 March 10:00 passes both tests, and one beginning at
// 6 March 00:00 fails the second. The first test includes equality, so a stay ending exactly at 5
// March 00:00 still counts.
QString TSY_PrivateTeachOrder::dayCondition() const
{
    // Bookings whose stay covers the day: a stay over several days is drawn on each of them.
    return QStringLiteral("a.EndDateTime >= ? AND a.BegDateTime < ?");
}

void TSY_PrivateTeachOrder::FillBookingRow(int row, const GridRow &coach, const QList<DayBooking> &bookings)
{
    // Each booking is drawn separately into the same row. A coach 王 booked by 李 gives the text
    // 王->李, and the second text names the coach again.
    for (const DayBooking &b : bookings)
        drawBooking(row, coach.name + QStringLiteral("->") + b.client, QStringLiteral("私教姓名:") + coach.name, b);
}

void TSY_PrivateTeachOrder::pickGroupClick()
{
    suppliers::pickInto(*this, pickGroup, QStringLiteral("SELECT secCode, secName FROM HR_Sec ORDER BY secCode"),
                        {QStringLiteral("部门编码"), QStringLiteral("部门名称")});
}

void TSY_PrivateTeachOrder::pickResourceClick()
{
    // Limited to the chosen department, bound as a parameter.
    const QString sec = pickGroup.code->text().trimmed();
    // The condition and its parameter both depend on sec being non-empty, so the number of
    // placeholders matches the number of bound values. Without a department the list is not
    // narrowed.
    suppliers::pickInto(*this, pickResource,
                        QStringLiteral("SELECT pnl, pname FROM HR_Personnel")
                            + (sec.isEmpty() ? QString() : QStringLiteral(" WHERE secCode = ?")) + QStringLiteral(" ORDER BY pnl"),
                        {QStringLiteral("私教工号"), QStringLiteral("私教姓名")}, sec.isEmpty() ? db::Params{} : db::Params{sec});
}

void TSY_PrivateTeachOrder::listOpened()
{
    MainData->setLabels({{"vouCode", "预订单号"}, {"vouDate", "日期"}, {"Pname", "私教姓名"}, {"OrderClient", "预订客人"},
                         {"Phone", "预订电话"}, {"BegDateTime", "抵店时间"}, {"EndDateTime", "预离时间"}, {"CardCode", "会员卡号"},
                         {"MemberName", "会员姓名"}, {"MemberTypeName", "会员类型"}, {"CardTypeName", "会员卡类型"},
                         {"BanCiName", "班次"}, {"CreateUser", "登记用户"}, {"CreateDateTime", "登记时间"},
                         {"QxUser", "取消用户"}, {"QxDate", "取消日期"}, {"Memo", "备注"}});
    // These columns are only made invisible; their values remain in the rows for code that reads
    // them.
    for (const char *hidden : {"pnl", "Status", "secName"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    // Cleared first, so that a repeated call leaves one count in the footer and does not add
    // another.
    cxgrdMain->clearSummaries();
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
}

QString TSY_PrivateTeachOrder::cancelQuestion(const common::Record &row) const
{
    return QStringLiteral("是否取消私教[") + row.text(QStringLiteral("Pname")) + QStringLiteral("]此次的预订？");
}

} // namespace workstation
