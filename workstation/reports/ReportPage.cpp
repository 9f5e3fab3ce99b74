/*
 * Runs a report page from its declared filters, statements and columns. FilterKit builds the
 * panel's controls and turns them into SQL conditions; ReportPageCore puts these into the
 * statement, opens the main list, fills the details from the current row and sets up grids and
 * footers. The two page bases hold a core and forward the form's events to it: creation, showing,
 * first showing and the OK action. A page declares its lists and filters before the first show,
 * because that event sets the default dates and runs the report.
 */
#include "ReportPage.h"

#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/members/CardKinds.h"
#include "workstation/shell/Application.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace workstation::reports {

namespace {

// One pick list as text. The place %1 stands directly against ORDER BY, so whatever is put there
// must end in a space. A null typeColumn means the list cannot be narrowed by a type.
struct ListDef {
    const char *sql;       // with %1 where the type restriction goes
    const char *typeColumn;
    const char *codeCaption, *nameCaption;
};

// Each statement selects the code first and the name second, in the order of the two captions. The
// pointers refer to string literals, so the returned copy stays valid.
ListDef listDef(PickList list)
{
    switch (list) {
    case PickList::CardTypes:
        // COALESCE makes a card type with no stop flag count as in use; only 'y' takes it out of
        // the list.
        return {"SELECT CardTypeCode, CardTypeName FROM HY_CardType WHERE COALESCE(isStop, 'n') <> 'y' %1ORDER BY OrderID, CardTypeCode",
                nullptr, "卡类型编码", "卡类型名称"};
    case PickList::AllCardTypes:
        return {"SELECT CardTypeCode, CardTypeName FROM HY_CardType %1ORDER BY OrderID, CardTypeCode", nullptr, "卡类型编码", "卡类型名称"};
    case PickList::Users:
        return {"SELECT SU_ID, SU_NM FROM Sys_user %1ORDER BY SU_ID", nullptr, "用户ID", "用户名称"};
    case PickList::Shifts:
        return {"SELECT BanCiCode, BanCiName FROM Sys_BanCi %1ORDER BY BanCiCode", nullptr, "班次编码", "班次名称"};
    case PickList::Sellers:
        return {"SELECT pnl, pname FROM HR_Personnel WHERE isSale = 'y' %1ORDER BY pnl", nullptr, "销售员工号", "销售员名称"};
    case PickList::ShouPaiTypes:
        return {"SELECT ShouPaiTypeCode, ShouPaiTypeName FROM Bas_ShouPaiType %1ORDER BY OrderID, ShouPaiTypeCode", nullptr,
                "手牌类型编码", "手牌类型名称"};
    case PickList::ShouPai:
        return {"SELECT ShouPaiCode, ShouPaiName FROM Bas_ShouPai %1ORDER BY orderID, ShouPaiCode", "ShouPaiTypeCode", "手牌编码",
                "手牌名称"};
    case PickList::ChuWuGuiTypes:
        return {"SELECT ChuWuGuiTypeCode, ChuWuGuiTypeName FROM Bas_ChuWuGuiType %1ORDER BY OrderID, ChuWuGuiTypeCode", nullptr,
                "储物柜类型编码", "储物柜类型名称"};
    case PickList::ChuWuGui:
        return {"SELECT ChuWuGuiCode, ChuWuGuiName FROM Bas_ChuWuGui %1ORDER BY orderID, ChuWuGuiCode", "ChuWuGuiTypeCode",
                "储物柜编码", "储物柜名称"};
    case PickList::ChangDiTypes:
        return {"SELECT ChangDiTypeCode, ChangDiTypeName FROM Bas_ChangDiType %1ORDER BY OrderID, ChangDiTypeCode", nullptr,
                "场地类型编码", "场地类型名称"};
    case PickList::ChangDi:
        return {"SELECT ChangDiCode, ChangDiName FROM Bas_ChangDi %1ORDER BY orderID, ChangDiCode", "ChangDiTypeCode", "场地编码",
                "场地名称"};
    case PickList::GiftReasons:
        // Gift and cancel reasons share one table and differ by ReasonType, '1' here and '2' for
        // the cancel reasons.
        return {"SELECT ReasonCode, ReasonName FROM Sp_Reason WHERE ReasonType = '1' AND COALESCE(isStop, 'n') = 'n' %1ORDER BY OrderID, ReasonCode",
                nullptr, "赠送原因编码", "赠送原因名称"};
    case PickList::CancelReasons:
        return {"SELECT ReasonCode, ReasonName FROM Sp_Reason WHERE ReasonType = '2' AND COALESCE(isStop, 'n') = 'n' %1ORDER BY OrderID, ReasonCode",
                nullptr, "取消原因编码", "取消原因"};
    case PickList::Consultants:
        return {"SELECT pnl, pname FROM HR_Personnel WHERE isConsultant = 'y' %1ORDER BY pnl", nullptr, "工号", "姓名"};
    case PickList::Trainers:
        return {"SELECT pnl, pname FROM HR_Personnel WHERE isTrainer = 'y' %1ORDER BY pnl", nullptr, "工号", "姓名"};
    case PickList::Countries:
        return {"SELECT Country_ID, Country_Nm FROM sys_country %1ORDER BY Country_ID", nullptr, "国籍编码", "国籍名称"};
    case PickList::Provinces:
        return {"SELECT SF_Code, SF_Nm FROM sys_ShengFen %1ORDER BY SF_Code", nullptr, "省份编码", "省份名称"};
    case PickList::Cities:
        // Cities are narrowed by the province code and areas by the city code, so the boxes can be
        // chained.
        return {"SELECT CS_Code, CS_Name FROM sys_ChengShi %1ORDER BY CS_Code", "SF_Code", "城市编码", "城市名称"};
    case PickList::Areas:
        return {"SELECT QY_Code, QY_Name FROM sys_QuYu %1ORDER BY QY_Code", "CS_Code", "区域编码", "区域名称"};
    case PickList::Nations:
        return {"SELECT MZ_Code, MZ_Name FROM sys_MinZu %1ORDER BY MZ_Code", nullptr, "民族编码", "民族名称"};
    case PickList::Occupations:
        return {"SELECT ZYCode, ZYName FROM Sys_ZY WHERE COALESCE(isStop, 'n') = 'n' %1ORDER BY OrderID, ZYCode", nullptr,
                "职业编码", "职业名称"};
    case PickList::Positions:
        // Only positions marked in use: one whose flag is not set is not offered.
        return {"SELECT ZWCode, ZWName FROM Sys_ZW WHERE isStop = 'n' %1ORDER BY OrderID, ZWCode", "ZYCode", "职业编码",
                "职业名称"};
    case PickList::Religions:
        return {"SELECT ZJXYCode, ZJXYName FROM Sys_ZJXY WHERE COALESCE(isStop, 'n') = 'n' %1ORDER BY OrderID, ZJXYCode", nullptr,
                "宗教信仰编码", "宗教信仰名称"};
    case PickList::StaffTypes:
        return {"SELECT pnlTypeCode, pnlTypeName FROM HR_PersonnelType %1ORDER BY OrderID, pnlTypeCode", nullptr, "员工类别编码",
                "员工类别名称"};
    case PickList::StaffPosts:
        return {"SELECT zwCode, zwName FROM HR_zw %1ORDER BY OrderID, zwCode", nullptr, "职务编码", "职务名称"};
    case PickList::LeavingTypes:
        return {"SELECT diCode, diName FROM HR_dimissType %1ORDER BY OrderID, diCode", nullptr, "离职类别编号", "离职类别名称"};
    }
    // Reached only for a value that has no case above.
    throw std::logic_error("unknown pick list");
}

} // namespace

// Completes a list's statement with the optional type restriction. For ShouPai and type "A1" the
// restriction is "WHERE ShouPaiTypeCode = ? " with "A1" bound; for Positions, which already has a
// WHERE, it is "AND ZYCode = ? ". A blank type, or a list without a type column, gives the whole
// list.
PickListQuery pickListQuery(PickList list, const QString &typeCode)
{
    const ListDef def = listDef(list);
    PickListQuery q;
    q.captions = {QString::fromUtf8(def.codeCaption), QString::fromUtf8(def.nameCaption)};
    QString restriction;
    const QString type = typeCode.trimmed();
    if (def.typeColumn && !type.isEmpty()) {
        const bool hasWhere = QByteArray(def.sql).contains(" WHERE ");
        restriction = QStringLiteral("%1 %2 = ? ").arg(hasWhere ? QStringLiteral("AND") : QStringLiteral("WHERE"),
                                                      QLatin1String(def.typeColumn));
        // The value is added only together with its question mark, so places and parameters stay
        // equal in number.
        q.params << type;
    }
    q.sql = QString::fromUtf8(def.sql).arg(restriction);
    return q;
}

// ---- the filter kit ----

FilterKit::FilterKit(TBase_frm &form, QWidget *panel) : m_form(form), m_panel(panel)
{
    // The grid goes to the top of the panel's vertical layout, above what the panel already holds.
    m_grid = new QGridLayout;
    if (auto *box = qobject_cast<QVBoxLayout *>(panel->layout()))
        box->insertLayout(0, m_grid);
}

// Places the next filter, two to a row, each taking a label column and a field column. The third
// call finds m_cells at 2 and uses row 1, columns 0 and 1; the fourth uses row 1, columns 2 and 3.
void FilterKit::addRow(const QString &label, QWidget *field)
{
    const int row = m_cells / 2, col = (m_cells % 2) * 2;
    if (!label.isEmpty())
        m_grid->addWidget(new QLabel(label, m_panel), row, col);
    m_grid->addWidget(field, row, col + 1);
    ++m_cells;
    // The panel only grows: the larger of its present size and its size hint is taken in each
    // direction.
    m_panel->resize(m_panel->sizeHint().expandedTo(m_panel->size()));
}

// Adds one range, or a single date when toName is null. The position in m_ranges is the bit number
// applyDefaults reads, so adding a range before others shifts their default ticks.
void FilterKit::dateRange(const QString &label, const char *fromName, const char *toName)
{
    auto *row = new QWidget(m_panel);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    Range range{suppliers::makeDateBox(row, fromName), nullptr};
    range.from->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    h->addWidget(range.from);
    m_controls.insert(QLatin1String(fromName), range.from);
    if (toName) {
        h->addWidget(new QLabel(QStringLiteral("至"), row));
        range.to = suppliers::makeDateBox(row, toName);
        range.to->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        h->addWidget(range.to);
        m_controls.insert(QLatin1String(toName), range.to);
    }
    m_ranges.append(range);
    addRow(label, row);
}

QLineEdit *FilterKit::textBox(const QString &label, const char *name)
{
    auto *edit = new QLineEdit(m_panel);
    // The name serves twice: as the object name for findChild and as the key by which filters find
    // the control.
    edit->setObjectName(QLatin1String(name));
    m_controls.insert(QLatin1String(name), edit);
    addRow(label, edit);
    return edit;
}

// Adds a box whose button opens a pick list. The code box is the registered control, so filters
// compare codes; the name box gets the same name with an M, as edtSPH and edtSPHM. The type box,
// if given, is kept by name and looked up at each click, so it may be added later.
suppliers::PickBox FilterKit::pickBox(const QString &label, const char *name, PickList list, const char *typeBox)
{
    suppliers::PickBox box = suppliers::makePickBox(m_panel, name);
    box.name->setObjectName(QLatin1String(name) + u'M');
    m_controls.insert(QLatin1String(name), box.code);
    m_picks.insert(QLatin1String(name), {box, list, typeBox ? QString::fromLatin1(typeBox) : QString()});
    const QString boxName = QLatin1String(name);
    // The button is the connection's context, so the connection ends with it. The lambda holds the
    // kit's address, so the kit must stay where it is.
    QObject::connect(box.button, &QToolButton::clicked, box.button, [this, boxName] { pick(boxName); });
    addRow(label, box.row);
    return box;
}

// The variant for a page with its own picker: nothing is stored in m_picks, and the click runs
// onPick instead of pick().
suppliers::PickBox FilterKit::pickBox(const QString &label, const char *name, const char *companion, std::function<void()> onPick)
{
    suppliers::PickBox box = suppliers::makePickBox(m_panel, name);
    box.name->setObjectName(QLatin1String(companion));
    m_controls.insert(QLatin1String(name), box.code);
    QObject::connect(box.button, &QToolButton::clicked, box.button, std::move(onPick));
    addRow(label, box.row);
    return box;
}

// The button ids are the item indexes, which checkedItem returns. The list needs at least one
// item, since item 0 starts out checked.
QGroupBox *FilterKit::radioGroup(const char *name, const QString &label, const QStringList &items)
{
    auto *group = new QGroupBox(label, m_panel);
    group->setObjectName(QLatin1String(name));
    auto *h = new QHBoxLayout(group);
    auto *buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i), group);
        radio->setObjectName(QLatin1String(name) + QString::number(i));
        buttons->addButton(radio, i);
        h->addWidget(radio);
    }
    buttons->button(0)->setChecked(true);
    m_controls.insert(QLatin1String(name), group);
    m_groups.insert(QLatin1String(name), buttons);
    addRow(QString(), group);
    return group;
}

// The order of the items is part of the contract: 0 is all kinds, and 1 to 3 are passed on as
// member kind numbers by the conditions here and by cardCondition.
QGroupBox *FilterKit::memberKindGroup()
{
    return radioGroup("grpMemType", QString(),
                      {QStringLiteral("全部"), QStringLiteral("储值卡"), QStringLiteral("计次卡"), QStringLiteral("时段卡")});
}

int FilterKit::checkedItem(const QString &group) const
{
    const QButtonGroup *buttons = m_groups.value(group);
    // An unknown group gives 0, and so does a group with nothing checked, where checkedId() is -1.
    return buttons ? qMax(0, buttons->checkedId()) : 0;
}

// Sets every range to its default dates and ticks. With ticked at 5, binary 101, the first and
// third ranges are ticked and the second is not.
void FilterKit::applyDefaults(const db::reports::PageDates &dates)
{
    const QDate today = common::clock::today();
    for (int i = 0; i < m_ranges.size(); ++i) {
        const Range &r = m_ranges.at(i);
        const bool ticked = (dates.ticked >> i) & 1u;
        // The first of the month applies only to real ranges. On the 18th a range runs from the
        // 1st to the 18th, while a single date is set to the 18th.
        r.from->setDate(dates.start == db::reports::PageDates::FirstOfMonth && r.to ? QDate(today.year(), today.month(), 1) : today);
        r.from->setChecked(ticked);
        if (r.to) {
            r.to->setDate(today);
            r.to->setChecked(ticked);
        }
    }
}

// Builds the conditions of one group in the order of the filter list, which is also the order of
// their bound values. Filters of other groups are passed over, so one panel can serve several
// places in a statement.
db::reports::Conditions FilterKit::conditions(const QList<Filter> &filters, int group) const
{
    db::reports::Conditions c;
    for (const Filter &f : filters) {
        if (f.group != group)
            continue;
        QWidget *w = m_controls.value(f.control);
        // A filter naming a control that was never added is a programming error and stops the run,
        // rather than silently widening the result.
        if (!w)
            throw std::logic_error("no filter control " + f.control.toStdString());
        switch (f.kind) {
        case FilterKind::Exact:
            c.exact(f.column, static_cast<QLineEdit *>(w)->text());
            break;
        case FilterKind::Prefix:
            c.prefix(f.column, static_cast<QLineEdit *>(w)->text());
            break;
        case FilterKind::Dates:
            // A date filter names the range's first picker, and the second is found through
            // m_ranges. Each end counts only when ticked, so a range can be open on one side. A
            // single date gives both bounds on the same day.
            for (const Range &r : m_ranges) {
                if (r.from != w)
                    continue;
                if (r.from->isChecked())
                    c.fromDay(f.column, r.from->date(), f.day);
                if (r.to && r.to->isChecked())
                    c.toDay(f.column, r.to->date(), f.day);
                else if (!r.to && r.from->isChecked())
                    c.toDay(f.column, r.from->date(), f.day);
            }
            break;
        case FilterKind::CardKind:
            c.memberKind(f.column, checkedItem(f.control));
            break;
        case FilterKind::Choice: {
            // The checked index picks the value to compare. An empty value, or an index past the
            // end of the values, adds no condition, which is how an "all" item is expressed.
            const QString value = f.values.value(checkedItem(f.control));
            if (!value.isEmpty())
                c.clause(f.column + QStringLiteral(" = ?"), {value});
            break;
        }
        }
    }
    return c;
}

// Opens the pick list behind a box. The type is read at this moment, so the list follows what the
// type box holds now; without a type box the lookup finds nothing and the list is not narrowed.
void FilterKit::pick(const QString &boxName)
{
    const auto it = m_picks.constFind(boxName);
    if (it == m_picks.constEnd())
        return;
    const Pick p = *it;
    const auto *typeBox = qobject_cast<QLineEdit *>(m_controls.value(p.typeBox));
    const PickListQuery q = pickListQuery(p.list, typeBox ? typeBox->text() : QString());
    suppliers::runPickList([&] { suppliers::pickInto(m_form, p.box, q.sql, q.captions, q.params); });
}

// The resource filters of the front-desk bill lists: wristband, locker and venue, each with
// its type, on the bill's codes as found in the resource tables (aliases sp, cw, cd).
void addResourceFilters(ReportPageCore &core, int group)
{
    FilterKit &k = core.kit;
    k.pickBox(QStringLiteral("手牌类型"), "edtSPLX", PickList::ShouPaiTypes);
    k.pickBox(QStringLiteral("手牌号"), "edtSPH", PickList::ShouPai, "edtSPLX");
    k.pickBox(QStringLiteral("储物柜类型"), "edtCWGLX", PickList::ChuWuGuiTypes);
    k.pickBox(QStringLiteral("储物柜"), "edtCWG", PickList::ChuWuGui, "edtCWGLX");
    k.pickBox(QStringLiteral("场地类型"), "edtCDLX", PickList::ChangDiTypes);
    k.pickBox(QStringLiteral("场地"), "edtCD", PickList::ChangDi, "edtCDLX");
    using F = FilterKind;
    const db::reports::DayColumn none{};
    // The type filters use the aliases sp, cw and cd, so a statement with this group needs the
    // joins of resourceJoinsSql; the code filters use only the bill o. The empty day column merely
    // fills the place before the group.
    core.filters << Filter{F::Exact, QStringLiteral("edtSPLX"), QStringLiteral("sp.ShouPaiTypeCode"), none, group}
                 << Filter{F::Exact, QStringLiteral("edtSPH"), QStringLiteral("o.ShouPaiCode"), none, group}
                 << Filter{F::Exact, QStringLiteral("edtCWGLX"), QStringLiteral("cw.ChuWuGuiTypeCode"), none, group}
                 << Filter{F::Exact, QStringLiteral("edtCWG"), QStringLiteral("o.ChuWuGuiCode"), none, group}
                 << Filter{F::Exact, QStringLiteral("edtCDLX"), QStringLiteral("cd.ChangDiTypeCode"), none, group}
                 << Filter{F::Exact, QStringLiteral("edtCD"), QStringLiteral("o.ChangDiCode"), none, group};
}

// Left joins keep bills that have no wristband, locker or venue. The text starts with a space and
// expects the bill under the alias o earlier in the statement.
QString resourceJoinsSql()
{
    return QStringLiteral(" LEFT JOIN Bas_ShouPai sp ON sp.ShouPaiCode = o.ShouPaiCode"
                                  " LEFT JOIN Bas_ChuWuGui cw ON cw.ChuWuGuiCode = o.ChuWuGuiCode"
                                  " LEFT JOIN Bas_ChangDi cd ON cd.ChangDiCode = o.ChangDiCode");
}

// ---- the page core ----

ReportPageCore::ReportPageCore(TBase_WorkFrm &page, const QString &className)
    : entry(db::reports::findReportPage(className)), kit(page, page.pnlGongYChaX), m_page(page)
{
    // The table row is needed for the caption, the titles and the default dates, so a class name
    // without one is refused before anything reads it.
    if (!entry)
        throw std::logic_error("not a report page: " + className.toStdString());
    // The object name is the class name without its first letter: "TRpt_YYHZfrm" becomes
    // "Rpt_YYHZfrm".
    m_page.setObjectName(className.sliced(1));
    m_page.setWindowTitle(entry->caption);
    main.data = m_page.MainData;
    // The caption the page is opened under names its rights: a page opened from the centre
    // takes the entry's caption after its creation, and the rights of that caption govern.
    class TitleWatch : public QObject {
    public:
        TitleWatch(QObject *parent, ReportPageCore &core) : QObject(parent), m_core(core) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Title changes before FormCreate has finished are ignored; created() sets the flag.
            if (event->type() == QEvent::WindowTitleChange && m_core.m_created) {
                m_core.m_page.ApplyActionRights();
                // Hiding comes after the rights are applied, so it has the last word on the
                // editing actions.
                m_core.hideEditingActions();
            }
            // Returning false lets the page handle the event as usual.
            return false;
        }

    private:
        ReportPageCore &m_core;
    };
    m_page.installEventFilter(new TitleWatch(&m_page, *this));
}

void ReportPageCore::created()
{
    m_created = true;
}

// Makes all lists read-only and names their reports: title 0 goes to the main list and title i + 1
// to detail i. It covers only the details declared by the time of the call.
void ReportPageCore::setup()
{
    main.data->setReadOnly(true);
    if (!entry->titles.isEmpty())
        main.data->setReportName(entry->titles.value(0));
    for (int i = 0; i < details.size(); ++i) {
        details[i].list.data->setReadOnly(true);
        if (entry->titles.size() > i + 1)
            details[i].list.data->setReportName(entry->titles.at(i + 1));
    }
}

void ReportPageCore::hideEditingActions()
{
    m_page.HideActions({m_page.actInset, m_page.actEdit, m_page.actDelete, m_page.actCancel, m_page.actSave,
                        m_page.actShenHe, m_page.actFanShen});
    for (QAction *a : alsoHidden)
        m_page.SetActionVisible(a, false);
}

// The defaults must be in the controls before the run reads them. The OK action is called through
// the page, so an override in a page takes part.
void ReportPageCore::firstShow()
{
    kit.applyDefaults(entry->dates);
    m_page.actOKExecute();
}

// Replaces the tokens from left to right and appends their values to params. A token without a
// number, such as {W}, means group 0, because toInt() of an empty text is 0. A group used twice
// has its values bound twice.
QString ReportPageCore::fill(const QString &statement, db::Params &params, const db::reports::Conditions *extra) const
{
    // {W<n>}: "WHERE ..." of group n; {A<n>}: " AND ..." of group n; {X}: the extra conditions
    // as " AND ...". Their values are bound in the order they stand in the statement.
    static const QRegularExpression token(QStringLiteral("\\{([WAX])(\\d*)\\}"));
    QString sql;
    qsizetype at = 0;
    for (auto it = token.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sql += statement.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        if (m.captured(1) == u'X') {
            // Without extra conditions the token simply disappears from the statement.
            if (extra) {
                sql += extra->andClauses();
                params << extra->params();
            }
            continue;
        }
        const db::reports::Conditions c = kit.conditions(filters, m.captured(2).toInt());
        sql += m.captured(1) == u'W' ? c.where() : c.andClauses();
        params << c.params();
    }
    return sql + statement.mid(at);
}

// Reloads one list. It is closed first, then its non-text fields are declared with their kinds,
// and only then is it opened. A list with a procedure takes its rows from there and ignores the
// statement.
void ReportPageCore::open(ListSpec &list, const QString &sql, const db::Params &params)
{
    list.data->close();
    for (const Column &c : list.columns)
        if (c.kind != common::FieldKind::Text)
            list.data->addField(QString::fromLatin1(c.field), c.kind);
    if (list.procedure) {
        // The function is copied into the row source, so the row source does not depend on the
        // ListSpec staying alive.
        const auto procedure = list.procedure;
        list.data->setRowSource([procedure] {
            db::proc::ResultSet rs = procedure();
            return common::DataSet::Rows{rs.columns, rs.rows, rs.types};
        });
    } else {
        list.data->setQuery(common::PubDM->AdoConn, sql, params);
    }
    list.data->open();
    // The captions and visibility are set on the fields of the opened list, so this has to follow
    // open().
    applyColumns(list);
}

// Hides every field and then shows the declared ones, so a selected field that no column names
// stays out of the grid.
void ReportPageCore::applyColumns(ListSpec &list)
{
    common::DataSet &ds = *list.data;
    for (int i = 0; i < ds.fieldCount(); ++i)
        ds.field(i).setVisible(false);
    for (const Column &c : list.columns) {
        common::Field &f = ds.field(QString::fromLatin1(c.field));
        f.setLabel(QString::fromUtf8(c.caption)).setVisible(c.visible);
        if (c.kind == common::FieldKind::Money)
            f.setMoney(c.money);
    }
}

// Runs the report and returns whether it succeeded. With reportErrors off, a failure is not turned
// into a result: the exception passes to the caller and the steps after the reopen are skipped.
bool ReportPageCore::run(const db::reports::Conditions *extra, bool reportErrors)
{
    // The qualified call reaches the base's own step; a virtual call would enter the page's
    // override, which calls run again.
    if (hidePanelFirst)
        m_page.TBasePage_frm::actOKExecute();
    // The details follow the master once it is open, not at every row the reopen passes.
    QObject::disconnect(m_scroll);
    const auto reopen = [&] {
        db::Params params;
        const QString sql = fill(main.statement, params, extra);
        open(main, sql, params);
    };
    bool ok = true;
    if (reportErrors)
        ok = RunReported(reopen);
    else
        reopen();
    if (!m_bound) {
        // The grids are bound once the lists have their fields, the footers with them.
        m_bound = true;
        for (ListSpec *list : lists()) {
            if (!list->grid)
                continue;
            (new common::FieldBinder(list->data, &m_page))->bind(list->grid);
            list->grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        }
    }
    // The connection is made anew for each run. The disconnect above keeps a second run from
    // leaving two of them, which would refresh the details twice per row change.
    m_scroll = QObject::connect(main.data, &common::DataSet::currentRowChanged, &m_page, [this] { refreshDetails(); });
    // The reopen happened with no listener, so the details for the first current row are fetched
    // here by hand.
    if (ok && !details.isEmpty())
        refreshDetails();
    if (ok) {
        // Footers are added only for lists that have a grid and are open.
        for (ListSpec *list : lists())
            if (list->grid && list->data->isActive())
                for (const Footer &f : list->footers)
                    list->grid->addSummary(QString::fromLatin1(f.field), f.kind, QString::fromUtf8(f.mask));
        if (afterRun)
            afterRun();
        // This base step is left out after a failed run, unless the page asked for it before the
        // run.
        if (!hidePanelFirst)
            m_page.TBasePage_frm::actOKExecute();
    }
    return ok;
}

// The pointers lead into the core's own members, so they are good only until the details list is
// changed. The list is therefore put together afresh at each call.
QList<ListSpec *> ReportPageCore::lists()
{
    QList<ListSpec *> all{&main};
    for (DetailSpec &d : details)
        all << &d.list;
    return all;
}

// Reopens every detail with the master field's text from the current row. With no open master or
// no current row the value is an empty text, and the details are still reopened. All share one
// reported block, so an exception in one detail skips those after it.
void ReportPageCore::refreshDetails()
{
    RunReported([&] {
        for (DetailSpec &d : details) {
            const QString value = main.data->isActive() && main.data->current().isValid()
                                      ? main.data->current().text(d.masterField)
                                      : QString();
            // A detail's statement does not pass through fill(): it gets exactly one bound value
            // and no tokens are replaced in it.
            open(d.list, d.list.statement, {value});
        }
    });
    if (afterDetails)
        afterDetails();
}

// ---- the two bases ----

TRpt_Basefrm::TRpt_Basefrm(const QString &className, QWidget *owner) : TBase_WorkFrm(owner), core(*this, className)
{
    // A general page prints and previews its templates from "设计": no print command.
    core.alsoHidden = {actPrint};
}

// The base's creation comes first, so title changes made during it do not yet re-apply the rights.
void TRpt_Basefrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    core.created();
}

// The editing actions are hidden after the base's own show step, so that step does not have the
// last word on them.
void TRpt_Basefrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    core.hideEditingActions();
}

void TRpt_Basefrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    core.firstShow();
}

void TRpt_Basefrm::actOKExecute()
{
    core.run();
}

void TRpt_Basefrm::MainDataAfterScroll()
{
    core.refreshDetails();
}

// Unlike the general base, this one leaves alsoHidden as it is and does not add the print command
// to it.
TRpt_HRBasefrm::TRpt_HRBasefrm(const QString &className, QWidget *owner) : TBase_HRWorkFrm(owner), core(*this, className) {}

void TRpt_HRBasefrm::FormCreate()
{
    TBase_HRWorkFrm::FormCreate();
    core.created();
}

void TRpt_HRBasefrm::FormShow()
{
    TBase_HRWorkFrm::FormShow();
    core.hideEditingActions();
}

void TRpt_HRBasefrm::FormFirstShow()
{
    TBase_HRWorkFrm::FormFirstShow();
    core.firstShow();
}

// Adds the selected department as an extra condition. It reaches the query only where the page's
// statement has the {X} token; with no departmentColumn the conditions stay empty.
void TRpt_HRBasefrm::actOKExecute()
{
    db::reports::Conditions department;
    if (!departmentColumn.isEmpty())
        department.exact(departmentColumn, SelectedSecCode());
    core.run(&department);
}

// The same run as the OK action, but errors are left to the caller, which must be ready for an
// exception.
void TRpt_HRBasefrm::Search()
{
    db::reports::Conditions department;
    if (!departmentColumn.isEmpty())
        department.exact(departmentColumn, SelectedSecCode());
    core.run(&department, false);
}

} // namespace workstation::reports
