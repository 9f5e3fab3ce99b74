#include "UntRpt_CardTypeFLFX.h"

#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/PubDM.h"
#include "database/procedures/Takings.h"
#include "workstation/shell/Application.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace workstation::reports {

using common::FieldKind;
using Sum = common::DataGrid::Summary;

namespace cardtypeanalysis {

namespace {
// num / den (den > 0) rounded to a whole number, halves to the even neighbour.
qint64 roundHalfEven(__int128 num, __int128 den)
{
    __int128 q = num / den, r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q % 2 != 0)))
        ++q;
    return qint64(q);
}
} // namespace

std::optional<db::Money> average(const db::Money &money, qint64 number)
{
    if (number <= 0)
        return std::nullopt;
    return db::Money::fromWhole(roundHalfEven(money.units(), __int128(number) * db::Money::Scale));
}

std::optional<db::Money> rate(qint64 value, qint64 total)
{
    if (total <= 0)
        return std::nullopt;
    // Percent with two decimals: hundredths of a percent, as Money units (x 100).
    return db::Money::fromUnits(roundHalfEven(__int128(value) * 10000, total) * 100);
}

} // namespace cardtypeanalysis

namespace {
const char *const kMeasures[] = {"现卡余额", "现卡张数", "充值金额", "充值次数", "消费金额", "消费次数"};
// The captions of the count and amount columns by the measure's source.
const char *const kCaptions[][2] = {{"现卡张数", "现卡金额"}, {"充值次数", "充值金额"}, {"消费次数", "消费金额"}};
} // namespace

TRpt_CardTypeFLFXfrm::TRpt_CardTypeFLFXfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_CardTypeFLFXfrm"), owner)
{
    FilterKit &k = core.kit;
    k.pickBox(QStringLiteral("卡类型"), "edtCardType", PickList::CardTypes);
    k.dateRange(QStringLiteral("日期"), "edtRptBegDate", "edtRptEndDate");
    for (const FilterKit::Range &r : k.ranges()) {
        r.from->setShowCheckBox(false);
        r.to->setShowCheckBox(false);
    }
    k.memberKindGroup();
    QStringList measures;
    for (const char *m : kMeasures)
        measures << QString::fromUtf8(m);
    m_group = makeDimensionGroup(pnlGongYChaX, measures, false);
    RGQuery = m_group.RGQuery;

    stat = new StatisticsCore(*this, core, QStringLiteral("卡类型分类比率图"));
    stat->labelField = QStringLiteral("CardTypeName");
    stat->valueField = QStringLiteral("Money");
    stat->showShare = false;
    qryTJFX = stat->qryTJFX;
    cxgrd1 = stat->groups.grid;
    cxgrd3 = core.main.grid;
    qrySum = new common::DataSet(this);
    qrySum->setObjectName(QStringLiteral("qrySum"));
    qrySum->setReadOnly(true);
    qrySum->addField(QStringLiteral("number"), FieldKind::Integer);
    qrySum->addField(QStringLiteral("Money"), FieldKind::Money);

    // The groups in memory, with their calculated average and share.
    qryTJFX->setReadOnly(false);
    qryTJFX->addField(QStringLiteral("CardTypeCode"), FieldKind::Text).setLabel(QStringLiteral("卡类型编码"));
    qryTJFX->addField(QStringLiteral("CardTypeName"), FieldKind::Text).setLabel(QStringLiteral("卡类型名称"));
    qryTJFX->addField(QStringLiteral("Number"), FieldKind::Integer).setLabel(QStringLiteral("数量"));
    qryTJFX->addField(QStringLiteral("Money"), FieldKind::Money).setLabel(QStringLiteral("金额"));
    qryTJFX->addField(QStringLiteral("avg"), FieldKind::Money).setLabel(QStringLiteral("平均值"));
    qryTJFX->addField(QStringLiteral("rate"), FieldKind::Money).setLabel(QStringLiteral("所占比率")).setMoney(false);
    stat->groups.footers = {{"Number", Sum::Sum, "###.##"}, {"Money", Sum::Sum, "###.##"}};
    stat->openGroups = [this](const StatQuery &q) {
        QSqlQuery rows = common::PubDM->AdoConn.run(q.sql, q.params);
        qryTJFX->close();
        qryTJFX->open();
        while (rows.next()) {
            qryTJFX->append();
            qryTJFX->setValue(QStringLiteral("CardTypeCode"), rows.value(0));
            qryTJFX->setValue(QStringLiteral("CardTypeName"), rows.value(1));
            qryTJFX->setValue(QStringLiteral("Number"), rows.value(2));
            qryTJFX->setValue(QStringLiteral("Money"), rows.value(3));
            qryTJFX->post();
        }
        qryTJFXCalcFields();
        if (!qryTJFX->isEmpty())
            qryTJFX->setCurrentRow(0);
    };
    stat->drillQuery = [this](const common::Record &row) {
        Source src = source(m_measure);
        src.where.clause(QStringLiteral("COALESCE(s.CardTypeCode, '') = ?"), {row.text(QStringLiteral("CardTypeCode"))});
        return StatQuery{QStringLiteral("SELECT s.CardCode, mb.MemberName, s.m AS Money FROM (%1) s"
                                        " LEFT JOIN HY_Member mb ON mb.CardCode = s.CardCode %2")
                             .arg(src.rows, src.where.where()),
                         src.where.params()};
    };
    core.main.columns = {{"CardCode", "会员卡号"}, {"MemberName", "会员姓名"}, {"Money", "金额", true, FieldKind::Money}};
    core.main.footers = {{"CardCode", Sum::Count, "行数：###"}, {"Money", Sum::Sum, "###.##"}};
    connect(cxgrd3, &QAbstractItemView::doubleClicked, this, &TRpt_CardTypeFLFXfrm::DataGridDBTableView2DblClick);
    core.setup();
}

TRpt_CardTypeFLFXfrm::Source TRpt_CardTypeFLFXfrm::source(int measure) const
{
    using Day = db::reports::DayColumn;
    Source src;
    src.where.clause(stat->StatCondition, QStringLiteral("%1"));
    if (measure <= cardtypeanalysis::Cards) {
        src.rows = QStringLiteral("SELECT CardCode, CardTypeCode, MemberType, COALESCE(CardYuE, 0) AS m, CreateDateTime FROM HY_Member");
        src.where.fromDay(QStringLiteral("s.CreateDateTime"), m_from, Day::DateTime);
        src.where.toDay(QStringLiteral("s.CreateDateTime"), m_to, Day::DateTime);
    } else {
        // Consumption is journalled as a negative addition: its amount is turned.
        const bool spend = measure >= cardtypeanalysis::SpendMoney;
        src.rows = QStringLiteral("SELECT CardCode, CardTypeCode, MemberType, %1 AS m, vouDate FROM HY_Cardio WHERE bill_no = '%2'")
                       .arg(spend ? QStringLiteral("-COALESCE(AddMoney, 0)") : QStringLiteral("COALESCE(AddMoney, 0)"),
                            spend ? QStringLiteral("XF") : QStringLiteral("CZ"));
        src.where.fromDay(QStringLiteral("s.vouDate"), m_from, Day::Date);
        src.where.toDay(QStringLiteral("s.vouDate"), m_to, Day::Date);
    }
    return src;
}

void TRpt_CardTypeFLFXfrm::actOKExecute()
{
    TBasePage_frm::actOKExecute();
    RunReported([this] {
        GrandTotal = 0;
        m_measure = m_group.checked();
        // The range of this run: the list under a group keeps it until the next run.
        m_from = static_cast<common::DatePicker *>(core.kit.control(QStringLiteral("edtRptBegDate")))->date();
        m_to = static_cast<common::DatePicker *>(core.kit.control(QStringLiteral("edtRptEndDate")))->date();
        db::reports::Conditions condition;
        condition.memberKind(QStringLiteral("s.MemberType"), core.kit.checkedItem(QStringLiteral("grpMemType")));
        condition.exact(QStringLiteral("s.CardTypeCode"), qobject_cast<QLineEdit *>(core.kit.control(QStringLiteral("edtCardType")))->text());
        stat->StatCondition = condition;
        const bool count = cardtypeanalysis::isCount(m_measure);
        stat->valueField = count ? QStringLiteral("Number") : QStringLiteral("Money");
        const auto *captions = kCaptions[m_measure / 2];
        qryTJFX->field(QStringLiteral("Number")).setLabel(QString::fromUtf8(captions[0]));
        qryTJFX->field(QStringLiteral("Money")).setLabel(QString::fromUtf8(captions[1]));

        const Source src = source(m_measure);
        qrySum->close();
        qrySum->setQuery(common::PubDM->AdoConn,
                         QStringLiteral("SELECT COUNT(*) AS number, %1 AS Money FROM (%2) s %3")
                             .arg(common::PubDM->AdoConn.dialect().moneySum(QStringLiteral("s.m")), src.rows, src.where.where()),
                         src.where.params());
        qrySum->open();
        const common::Record total = qrySum->current();
        GrandTotal = count ? double(total.integer(QStringLiteral("number"))) : total.money(QStringLiteral("Money")).toDouble();
        // A row whose type is missing from the card types still forms a group, with an empty name.
        stat->reopen({QStringLiteral("SELECT g.c, g.n, COUNT(*), %1"
                                     " FROM (SELECT COALESCE(s.CardTypeCode, '') AS c, COALESCE(t.CardTypeName, '') AS n, s.m"
                                     " FROM (%2) s LEFT JOIN HY_CardType t ON t.CardTypeCode = s.CardTypeCode %3) g"
                                     " GROUP BY g.c, g.n ORDER BY g.c, g.n")
                          .arg(common::PubDM->AdoConn.dialect().moneySum(QStringLiteral("g.m")), src.rows, src.where.where()),
                      src.where.params()});
    });
}

void TRpt_CardTypeFLFXfrm::qryTJFXCalcFields()
{
    const bool count = cardtypeanalysis::isCount(m_measure);
    const common::Record total = qrySum->current();
    const qint64 whole = count ? total.integer(QStringLiteral("number")) : total.money(QStringLiteral("Money")).units();
    for (int r = 0; r < qryTJFX->rowCount(); ++r) {
        qryTJFX->setCurrentRow(r);
        const common::Record row = qryTJFX->current();
        const db::Money money = row.money(QStringLiteral("Money"));
        const qint64 number = row.integer(QStringLiteral("Number"));
        const auto avg = cardtypeanalysis::average(money, number);
        const auto share = cardtypeanalysis::rate(count ? number : money.units(), whole);
        qryTJFX->edit();
        qryTJFX->setValue(QStringLiteral("avg"), avg ? QVariant::fromValue(*avg) : QVariant());
        qryTJFX->setValue(QStringLiteral("rate"), share ? QVariant::fromValue(*share) : QVariant());
        qryTJFX->post();
    }
}

void TRpt_CardTypeFLFXfrm::edtCardTypeButtonClick()
{
    core.kit.pick(QStringLiteral("edtCardType"));
}

void TRpt_CardTypeFLFXfrm::qryTJFXAfterScroll()
{
    RunReported([this] { stat->qryTJFXAfterScroll(); });
}

void TRpt_CardTypeFLFXfrm::DataGridDBTableView2DblClick()
{
    openMemberDetail(this, MainData->isActive() ? MainData->current().text(QStringLiteral("CardCode")) : QString());
}

} // namespace workstation::reports
