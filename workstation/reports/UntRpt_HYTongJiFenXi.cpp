/*
 * Counts the cards of HY_MemberView by a chosen dimension and lists the members behind the current
 * group. The constructor builds the filter panel, the radio group of dimensions and the statistics
 * core, then describes the member columns. On OK, the index of the checked button picks an entry
 * of dimensions(), which goes to the core together with the panel's conditions. The button
 * captions come from that same function, so a button and its query share one position in the list.
 */
#include "UntRpt_HYTongJiFenXi.h"

#include "common/DataSet.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "workstation/shell/Application.h"

#include <QCheckBox>
#include <QPushButton>

namespace workstation::reports {

using common::FieldKind;
using Sum = common::DataGrid::Summary;

// An entry's position is the index of its radio button: 会员类型 is 0, 卡类型 is 1 and the first entry of
// personDimensions() is 2. Inserting or moving an entry therefore moves its button as well. Only
// personDimensions() gets the dialect and the year; the other entries are the same for any
// database.
QList<StatDimension> TRpt_HYTongJiFenXifrm::dimensions(const db::Dialect &dialect, int currentYear)
{
    return QList<StatDimension>{codedDimension("会员类型", "MemberType", QStringLiteral("MemberTypeName")),
                                codedDimension("卡类型", "CardTypeCode", QStringLiteral("CardTypeName"))}
           + personDimensions(dialect, currentYear) + QList<StatDimension>{codedDimension("职业", "ZYCode", QStringLiteral("ZYName"))}
           + personDimensionsAfter();
}

// The table is appended in pieces because contacts(), lists() and places() supply shared rows that
// have to stand between this page's own. The control names given here are also keys:
// FormFirstShow() looks up edtZHXF1 by name, so a rename must be made in both places.
QList<StatFilter> TRpt_HYTongJiFenXifrm::filterTable()
{
    using B = StatBox;
    using Day = db::reports::DayColumn;
    using namespace statfilter;
    // The day kind has to match the column: CreateDateTime and LastXFDateTime carry a time of day
    // and are marked DateTime, while the other ranges compare plain dates. The birthday uses
    // monthDays() because it is matched by month and day, not by a full date.
    QList<StatFilter> table{
        dates("登记日期", "edtDJRQ1", "edtDJRQ2", "CreateDateTime", Day::DateTime),
        dates("发卡日期", "edtFKRQ1", "edtFKRQ2", "FkDate", Day::Date),
        dates("启用日期", "edtQYRQ1", "edtQYRQ2", "CardStartDate", Day::Date),
        dates("有效日期", "edtYXRQ1", "edtYXRQ2", "CardEndDate", Day::Date),
        dates("最后消费", "edtZHXF1", "edtZHXF2", "LastXFDateTime", Day::DateTime),
        monthDays("出生日期", "edtCSRQ1", "edtCSRQ2", "Birthday"),
        text(B::Exact, "会员卡号", "edtCardCode", "CardCode"),
        text(B::Prefix, "会员姓名", "edtMemberName", "MemberName"),
        text(B::Prefix, "证件号码", "edtIDNumber", "IDNumber"),
        text(B::Prefix, "手机号码", "edtMobile", "Mobile"),
        text(B::Prefix, "社保卡号", "edtHealthCardNumber", "HealthCardNumber"),
        text(B::Prefix, "考勤卡号", "edtKQCardNumber", "KQCardNumber"),
        text(B::Prefix, "介绍人卡", "edtJSRCardNumber", "JSRCardNumber"),
    };
    table << contacts();
    table << QList<StatFilter>{
        text(B::Exact, "紧急联络人", "edtJJLLRXM", "JJLLRXM"),
        text(B::Exact, "紧急联络人电话", "edtJJLLRDH", "JJLLRDH"),
        numbers("卡余额", "edtCardYuE1", "edtCardYuE2", "CardYuE"),
        numbers("卡积分", "edtCardJiFen1", "edtCardJiFen2", "CardJiFen"),
        numbers("累计充值", "edtCZMoneyTotal1", "edtCZMoneyTotal2", "CZMoneyTotal"),
        numbers("累计消费", "edtXFMoneyTotal1", "edtXFMoneyTotal2", "XFMoneyTotal"),
        numbers("累计积分", "edtJiFenTotal1", "edtJiFenTotal2", "JiFenTotal"),
        numbers("身高(cm)", "edtSG1", "edtSG2", "SG"),
        numbers("体重(kg)", "edtTZ1", "edtTZ2", "TZ"),
    };
    table << lists(false);
    table << QList<StatFilter>{
        code("登记用户", "edtDJYH", "CreateUser", PickList::Users),
        code("卡类型", "edtCardType", "CardTypeCode", PickList::CardTypes),
        code("会籍顾问", "edtConsultant", "ConsultantPnl", PickList::Consultants),
        code("私人教练", "edtTrainer", "TrainerPnl", PickList::Trainers),
    };
    table << places(true);
    // The last argument of the position row names edtZY, the occupation box declared just before
    // it, so the position list is tied to that box and the name must stay in step.
    table << code("职业", "edtZY", "ZYCode", PickList::Occupations) << code("职位", "edtZW", "ZWCode", PickList::Positions, "edtZY")
          << code("宗教信仰", "edtZJXY", "ZJXYCode", PickList::Religions);
    return table;
}

TRpt_HYTongJiFenXifrm::TRpt_HYTongJiFenXifrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_HYTongJiFenXifrm"), owner)
{
    filters = new StatFilterPanel(*this, pnlGongYChaX, filterTable());
    // Only the captions are used from this list, so a fixed dialect and year are enough and no
    // connection is needed yet. actOKExecute() builds the list again with the real dialect and
    // year, which fits the buttons as long as neither changes the number or order of the entries.
    m_group = makeDimensionGroup(pnlGongYChaX, captionsOf(dimensions(db::Dialect(db::Engine::SQLite), 2000)), true);
    RGQuery = m_group.RGQuery;
    isSex = m_group.isSex;
    btn1 = addClearButton(pnlGongYChaX);
    connect(btn1, &QPushButton::clicked, this, &TRpt_HYTongJiFenXifrm::btn1Click);

    // The fields below are plain copies of pointers held by stat and core, so they can be filled
    // only once the statistics core exists.
    stat = new StatisticsCore(*this, core, QStringLiteral("会员统计分析"));
    qryTJFX = stat->qryTJFX;
    cxgrd1 = stat->groups.grid;
    cxgrd3 = core.main.grid;
    stat->countByDimension(QStringLiteral("HY_MemberView"), QStringLiteral("CardCode"));

    const FieldKind money = FieldKind::Money;
    // Sex is selected but hidden, with SexName shown in its place. Points and counts are declared
    // as money like the amounts, and their trailing false sets them apart from real sums of money.
    core.main.columns = {
        {"CardCode", "会员卡号"}, {"CardStatusName", "卡状态"}, {"MemberName", "姓名"}, {"SexName", "性别"},
        {"CardTypeName", "卡类型"}, {"CardYuE", "卡余额", true, money}, {"CardJiFen", "卡积分", true, money, false},
        {"CZMoneyTotal", "累计充值金额", true, money}, {"XFMoneyTotal", "累计消费金额", true, money},
        {"JiFenTotal", "累计积分", true, money, false}, {"CardShipFree", "本期会费", true, money},
        {"ShipFreeTotal", "累计会费", true, money}, {"CardTime", "卡中次数", true, money, false},
        {"CZTimeTotal", "累计充值次数", true, money, false}, {"XFTimeTotal", "累计消费次数", true, money, false},
        {"isOverdraft", "允许透支"}, {"Mobile", "移动号码"}, {"TrainerPname", "私人教练"}, {"ConsultantPame", "会籍顾问"},
        {"IDNumber", "证件号码"}, {"Certificate_Nm", "证件类型"}, {"Birthday", "出生日期", true, FieldKind::Date},
        {"HJAddress", "户籍地址"}, {"XJAddress", "现居地址"}, {"CreateDateTime", "登记时间", true, FieldKind::DateTime},
        {"CreateUser", "登记用户"}, {"Sex", "性别", false},
    };
    core.main.footers = {{"CardCode", Sum::Count, "行数：###"}};
    // These are the same ten fields that are declared as money above; a new amount column needs
    // its name here too if it is to be totalled.
    for (const char *f : {"CardYuE", "CardJiFen", "CZMoneyTotal", "XFMoneyTotal", "JiFenTotal", "CardShipFree", "ShipFreeTotal",
                          "CardTime", "CZTimeTotal", "XFTimeTotal"})
        core.main.footers.append({f, Sum::Sum, "###.##"});
    // The field is asked for only while the member list is open, since a closed data set has no
    // row layout to adjust.
    core.afterDetails = [this] {
        if (MainData->isActive())
            MainData->field(QStringLiteral("isOverdraft")).setShowAsCheck(true);
    };
    connect(cxgrd3, &QAbstractItemView::doubleClicked, this, &TRpt_HYTongJiFenXifrm::DataGridDBTableView2DblClick);
    // Setup comes last, when the columns, footers and the afterDetails hook are all in place.
    core.setup();
}

void TRpt_HYTongJiFenXifrm::FormFirstShow()
{
    // Every date box but the last consumption's carries today, unticked.
    filters->setDates(common::clock::today(), {QStringLiteral("edtZHXF1")});
    TRpt_Basefrm::FormFirstShow();
}

// Calls TBasePage_frm directly and so passes over the OK handling of TRpt_Basefrm, because this
// page runs its own grouped query through stat.
void TRpt_HYTongJiFenXifrm::actOKExecute()
{
    TBasePage_frm::actOKExecute();
    RunReported([this] {
        const db::Database &db = common::PubDM->AdoConn;
        // The year is read at each run, so a page left open over New Year counts ages by the new
        // year. QList::value() yields a default StatDimension for an index outside the list
        // instead of failing.
        stat->runDimension(dimensions(db.dialect(), common::clock::today().year()).value(m_group.checked()), isSex->isChecked(),
                           filters->conditions(db.dialect()));
    });
}

void TRpt_HYTongJiFenXifrm::btn1Click()
{
    filters->clear();
}

void TRpt_HYTongJiFenXifrm::qryTJFXAfterScroll()
{
    RunReported([this] { stat->qryTJFXAfterScroll(); });
}

void TRpt_HYTongJiFenXifrm::DataGridDBTableView2DblClick()
{
    // The current row is read only from an open list; before the first run the card code passed on
    // is an empty string.
    openMemberDetail(this, MainData->isActive() ? MainData->current().text(QStringLiteral("CardCode")) : QString());
}

} // namespace workstation::reports
