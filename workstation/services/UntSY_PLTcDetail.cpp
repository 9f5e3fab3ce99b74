/*
 * Builds the sparring commission list from a filter panel, a bound grid and one statement over
 * settled order lines. FormCreate fills the panel, FormFirstShow sets the starting dates and runs
 * the first query, and actOKExecute runs it again on demand. RunQuery reads the filters straight
 * from the widgets each time, gathers conditions and parameters in step, and hands both to
 * MainData, whose rows the grid shows. The editing actions are hidden, so the page writes nothing
 * itself.
 */
#include "UntSY_PLTcDetail.h"

#include "CourseQueryPanel.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/TextSearch.h"
#include "workstation/goods/UntPub_ItemChoiceDlg.h"
#include "workstation/shell/Application.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation {

using common::FieldKind;
namespace courses = services::courses;

// Makes the grid alone. The filter pointers get their values in FormCreate, so RunQuery must not
// run before that.
TSY_PLTcDetailfrm::TSY_PLTcDetailfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_PLTcDetailfrm"));
    setWindowTitle(QStringLiteral("陪练提成"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSY_PLTcDetailfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setReportName(QStringLiteral("项目销售提成"));
    QFrame *panel = pnlGongYChaX;
    // The layout starts without a parent and is handed over by placeQueryForm once its rows are
    // in; the order of the calls in between is the order on screen.
    auto *form = new QFormLayout;
    suppliers::addDatePair(form, panel, dtpOrderFrom, dtpOrderTo, "dtpOrderFrom", "dtpOrderTo", QStringLiteral("下单日期"));
    suppliers::addDatePair(form, panel, dtpBusinessFrom, dtpBusinessTo, "dtpBusinessFrom", "dtpBusinessTo",
                           QStringLiteral("营业日期"));
    suppliers::addDatePair(form, panel, dtpCheckOutFrom, dtpCheckOutTo, "dtpCheckOutFrom", "dtpCheckOutTo",
                           QStringLiteral("结账日期"));
    // Makes a text box, names it and adds its row. The captures are by reference, so the lambda
    // must not outlive FormCreate.
    const auto box = [&](const char *name, const QString &caption) {
        auto *edit = new QLineEdit(panel);
        edit->setObjectName(QLatin1StringView(name));
        form->addRow(caption, edit);
        return edit;
    };
    edtCardCode = box("edtCardCode", QStringLiteral("会员卡号"));
    edtMemberName = box("edtMemberName", QStringLiteral("会员姓名"));
    edtvouCode = box("edtvouCode", QStringLiteral("开单单号"));
    edtMC_NM = box("edtMC_NM", QStringLiteral("操作设备"));
    auto *kinds = new QGroupBox(panel);
    kinds->setObjectName(QStringLiteral("grpMemType"));
    grpMemType = new QButtonGroup(this);
    auto *kindRow = new QHBoxLayout(kinds);
    int id = 0;
    // The ids count up from 0 in caption order, and RunQuery sends the id itself as the member
    // type. Moving a caption would therefore change what the filter finds, not just how the row
    // looks.
    for (const QString &caption : {QStringLiteral("全部"), QStringLiteral("储值卡"), QStringLiteral("计次卡"), QStringLiteral("时段卡")}) {
        auto *radio = new QRadioButton(caption, kinds);
        grpMemType->addButton(radio, id++);
        kindRow->addWidget(radio);
    }
    // Without a button checked here the group would report -1 as its checked id until the user
    // chose one.
    grpMemType->button(0)->setChecked(true);
    form->addRow(kinds);
    // A pick row takes a list statement and two captions, code first and name second. RunQuery
    // compares the code; the name is there for the reader.
    createUser = courses::addPickRow(*this, form, "edtCreateUser", QStringLiteral("下单用户"),
                                     QStringLiteral("SELECT SU_ID, SU_NM FROM Sys_user ORDER BY SU_ID"),
                                     {QStringLiteral("用户ID"), QStringLiteral("用户名称")});
    // Seller and partner both come from HR_Personnel and differ by flag, so a person with both
    // flags appears in both lists.
    seller = courses::addPickRow(*this, form, "edtSalePnl", QStringLiteral("销售员"),
                                 QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE isSale = 'y' ORDER BY pnl"),
                                 {QStringLiteral("销售员工号"), QStringLiteral("销售员名称")});
    partner = courses::addPickRow(*this, form, "edtPeiLPnl", QStringLiteral("陪练员"),
                                  QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE isPeiL = 'y' ORDER BY pnl"),
                                  {QStringLiteral("陪练员工号"), QStringLiteral("陪练员名称")});
    // A card type whose isStop is null counts as in use and is offered; one marked 'y' is left out
    // of the choice.
    cardType = courses::addPickRow(*this, form, "edtCardTypeCode", QStringLiteral("卡类型"),
                                   QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType "
                                                  "WHERE COALESCE(isStop, 'n') <> 'y' ORDER BY OrderID, CardTypeCode"),
                                   {QStringLiteral("卡类型编码"), QStringLiteral("卡类型名称")});
    // Items are chosen in a dialog of their own instead of a plain list, so this box gets no
    // statement and its button is connected by hand.
    item = suppliers::makePickBox(panel, "edtItemCode");
    form->addRow(QStringLiteral("项目名称"), item.row);
    connect(item.button, &QToolButton::clicked, this, &TSY_PLTcDetailfrm::btnItemClick);
    venue = courses::addPickRow(*this, form, "edtChangDiCode", QStringLiteral("场地号"),
                                QStringLiteral("SELECT ChangDiCode, ChangDiName FROM Bas_ChangDi ORDER BY orderID, ChangDiCode"),
                                {QStringLiteral("场地编码"), QStringLiteral("场地名称")});
    courses::placeQueryForm(panel, form);
    panel->resize(520, 620);

    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->addSummary(QStringLiteral("MoneyTotal"), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
    // The total is taken over the line commissions, not over PLTcMoney: adding up rates per unit
    // would ignore the quantities.
    cxgrdMain->addSummary(QStringLiteral("TcSumMoney"), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
}

void TSY_PLTcDetailfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actShenHe, actFanShen});
    const QDate today = common::clock::today();
    // All six pickers receive today, but just the settlement pair is ticked. A user who ticks
    // another pair starts from today there too.
    for (common::DatePicker *d : {dtpOrderFrom, dtpOrderTo, dtpBusinessFrom, dtpBusinessTo, dtpCheckOutFrom, dtpCheckOutTo}) {
        d->setDate(today);
        d->setChecked(d == dtpCheckOutFrom || d == dtpCheckOutTo);
    }
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    RunReported([this] { RunQuery(); });
}

void TSY_PLTcDetailfrm::btnItemClick()
{
    RunReported([this] {
        // The unique_ptr destroys the dialog when the lambda ends, after a cancel as well, so the
        // chosen code and name are copied out before that. The choice fills the box and does not
        // rerun the query.
        auto dialog = std::unique_ptr<TPub_ItemChoiceDlg>(createForm<TPub_ItemChoiceDlg>(this));
        if (common::execModal(*dialog) != QDialog::Accepted)
            return;
        item.code->setText(dialog->ItemCode);
        item.name->setText(dialog->ItemName);
    });
}

// Puts the fixed conditions first and then those of the filled controls. The conditions object is
// new on each run, so nothing piles up from an earlier query.
void TSY_PLTcDetailfrm::RunQuery()
{
    const db::Database &db = common::PubDM->AdoConn;
    suppliers::QueryConditions c(db);
    // A null isCancel counts as not cancelled, while a null isCheckOut fails the comparison and
    // drops the line. A null and an empty partner number are both left out.
    c.where << QStringLiteral("COALESCE(d.isCancel, 'n') = 'n'") << QStringLiteral("d.isCheckOut = 'y'")
            << QStringLiteral("COALESCE(d.PeiLPnl, '') <> ''");
    // The pairs look at different moments: when the line was entered, the business date of its
    // bill, and when the line was settled. The flag tells the lower bound (true) from the upper
    // one (false).
    c.date(dtpOrderFrom, "d.CreateDateTime", true);
    c.date(dtpOrderTo, "d.CreateDateTime", false);
    c.date(dtpBusinessFrom, "o.vouDate", true);
    c.date(dtpBusinessTo, "o.vouDate", false);
    c.date(dtpCheckOutFrom, "d.CheckOutDateTime", true);
    c.date(dtpCheckOutTo, "d.CheckOutDateTime", false);
    c.equals(edtCardCode, "o.CardCode");
    // A box that is blank after trimming adds nothing. Otherwise the condition and its parameter
    // are added together, because the values are matched to the question marks by position; one
    // without the other would shift all that follow.
    const auto beginsWith = [&c](const QLineEdit *box, const char *column) {
        const QString typed = box->text().trimmed();
        if (typed.isEmpty())
            return;
        c.where << db::search::condition(QString::fromLatin1(column));
        c.params << db::search::pattern(typed, db::search::Match::BeginsWith);
    };
    beginsWith(edtMemberName, "m.MemberName");
    beginsWith(edtvouCode, "d.vouCode");
    beginsWith(edtMC_NM, "d.MC_NM");
    const int kind = grpMemType->checkedId();
    // Id 0 means all kinds and adds no condition. Id 2, for example, adds "m.MemberType = ?" with
    // the text "2". Since the member view is left joined, choosing a kind also drops the lines
    // that have no matching member.
    if (kind >= 1 && kind <= 3) {
        c.where << QStringLiteral("m.MemberType = ?");
        c.params << QString::number(kind);
    }
    c.equals(createUser.code, "d.CreateUser");
    c.equals(seller.code, "d.SalePnl");
    c.equals(partner.code, "d.PeiLPnl");
    c.equals(cardType.code, "m.CardTypeCode");
    c.equals(item.code, "d.ItemCode");
    c.equals(venue.code, "d.ChangDiCode");
    // The inner join requires a bill for the line; the left joins keep a line whose person, level,
    // item, unit or member is missing, with blank names. The commission is the line's own
    // PLTcMoney times its number, so 15 a unit for 2 units gives 30, and a null in either gives 0.
    // The level name comes from the person's present record, so it can differ from the level held
    // when the line was entered.
    MainData->setQuery(
        db,
        QStringLiteral("SELECT d.PeiLPnl, p.pname AS PeiLName, t.plTypeName, d.vouCode, d.kvouCode, d.ItemCode, i.ItemName, "
                       "u.UnitName, d.price, d.number, d.MoneyTotal, d.PLTcMoney, "
                       "COALESCE(d.PLTcMoney, 0) * COALESCE(d.number, 0) AS TcSumMoney, o.ShouPaiCode, o.CardCode, "
                       "m.MemberType, m.MemberName, m.CardTypeName, d.Memo, d.CreateUser, d.CreateDateTime, d.MC_NM "
                       "FROM SY_OrderDetail d JOIN SY_OpenOrder o ON o.vouCode = d.vouCode "
                       "LEFT JOIN HR_Personnel p ON p.pnl = d.PeiLPnl "
                       "LEFT JOIN HR_PeiLianType t ON t.plTypeCode = p.plTypeCode "
                       "LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode "
                       "LEFT JOIN HY_MemberView m ON m.CardCode = o.CardCode")
            + c.whereClause() + QStringLiteral(" ORDER BY d.PeiLPnl, d.kvouCode DESC"),
        c.params);
    // TcSumMoney is an expression in the statement and has no table column behind it, so its kind
    // is stated here. The quantity shares the kind but has its money flag turned off.
    MainData->addField(QStringLiteral("TcSumMoney"), FieldKind::Money);
    MainData->addField(QStringLiteral("number"), FieldKind::Money).setMoney(false);
    MainData->open();
    MainData->setLabels({{"PeiLPnl", "陪练员工号"}, {"PeiLName", "陪练员姓名"}, {"plTypeName", "陪练等级"}, {"vouCode", "开单单号"},
                         {"kvouCode", "下单单号"}, {"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"},
                         {"price", "单价"}, {"number", "数量"}, {"MoneyTotal", "金额"}, {"TcSumMoney", "提成金额"},
                         {"ShouPaiCode", "手牌号"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
                         {"CardTypeName", "卡类型"}, {"Memo", "备注"}, {"CreateUser", "下单用户"},
                         {"CreateDateTime", "下单时间"}, {"MC_NM", "操作设备"}, {"PLTcMoney", "陪练提成"}});
    // Both columns stay in the data for code that reads them, but out of the grid: one is the rate
    // behind TcSumMoney, the other a bare number for the card kind.
    for (const char *hidden : {"PLTcMoney", "MemberType"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    AfterQuery(windowTitle());
}

void TSY_PLTcDetailfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunReported([this] { RunQuery(); });
}

} // namespace workstation
