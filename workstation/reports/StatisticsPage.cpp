/*
 * Builds a statistics page from tables of data: a panel of filters, a grid of head counts per
 * group, a pie chart of those counts, and a list of the people behind the current count row. The
 * panel turns its filter table into widgets and later into bound SQL conditions. runDimension()
 * keeps the chosen dimension, the sex split and the conditions, opens the count query, draws the
 * chart and then opens the list for the current group. Each later row change in the count grid
 * rebuilds the list from the kept state, not from the panel. countByDimension() has to come before
 * the first runDimension(), because it sets the view, the count columns and the drill query.
 */
#include "StatisticsPage.h"

#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Application.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

namespace workstation::reports {

// ---- the coded entries ----

namespace statchoices {

namespace {

// The code of a text is its position counted from 1, so the order of each list below is part of
// the data: a text inserted in the middle would shift the codes of those after it. The third text
// gets "3", or "03" with twoDigits; the twelfth gets "12" either way.
QList<StatChoice> numbered(std::initializer_list<const char *> texts, bool twoDigits)
{
    QList<StatChoice> out;
    int code = 1;
    // Only one branch of the conditional is evaluated, so code advances once per text although
    // both branches increment it.
    for (const char *t : texts)
        out.append({t, twoDigits ? QStringLiteral("%1").arg(code++, 2, 10, QLatin1Char('0')) : QString::number(code++)});
    return out;
}

// The codes and texts are written into the statement as quoted literals, so they must come from
// the fixed tables here and hold no quote mark. For education() the result reads CASE x WHEN '1'
// THEN '小学及以下' and so on; a code outside the table, or a null, gives an empty name.
QString nameCase(const QString &code, const QList<StatChoice> &choices)
{
    QString sql = QStringLiteral("CASE %1").arg(code);
    for (const StatChoice &c : choices)
        sql += QStringLiteral(" WHEN '%1' THEN '%2'").arg(c.code, QString::fromUtf8(c.text));
    return sql + QStringLiteral(" ELSE '' END");
}

} // namespace

QList<StatChoice> sexes() { return numbered({"男", "女"}, false); }
QList<StatChoice> marital() { return numbered({"未婚", "已婚", "离婚", "丧偶", "保密"}, false); }
QList<StatChoice> education()
{
    return numbered({"小学及以下", "初中", "高中", "大专", "本科", "研究生", "博士及以上"}, false);
}
// The code is compared as exact text, so twoDigits has to match how the filtered column stores it:
// "1" does not find "01".
QList<StatChoice> zodiac(bool twoDigits)
{
    return numbered({"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"}, twoDigits);
}
QList<StatChoice> stars(bool twoDigits)
{
    return numbered({"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座", "天秤座", "天蝎座", "射手座", "摩羯座",
                     "水瓶座", "双鱼座"},
                    twoDigits);
}
QList<StatChoice> blood() { return numbered({"A型", "B型", "AB型", "O型", "其他"}, true); }
QList<StatChoice> politics()
{
    return numbered({"中共党员", "中共预备党员", "共青团员", "民革会员", "民盟盟员", "民建会员", "民进会员", "农工党党员",
                     "致公党党员", "九三学社社员", "台盟盟员", "无党派民主人士", "普通公民", "港澳同胞", "其他"},
                    true);
}
QString educationName(const QString &code) { return nameCase(code, education()); }
// The politics table uses two-digit codes and the education table single digits, so "01" gets a
// name here while "1" would fall to the empty one.
QString politicsName(const QString &code) { return nameCase(code, politics()); }

} // namespace statchoices

// ---- the filter tables ----

namespace statfilter {

// The parameters come in panel order, from and to side by side, while the struct takes the column
// between the two box names. Keep the order of the initializer when changing either.
StatFilter dates(const char *label, const char *from, const char *to, const char *column, db::reports::DayColumn day)
{
    return {StatBox::Dates, label, from, column, to, day};
}
StatFilter monthDays(const char *label, const char *from, const char *to, const char *column)
{
    return {StatBox::MonthDays, label, from, column, to};
}
StatFilter numbers(const char *label, const char *from, const char *to, const char *column)
{
    return {StatBox::Numbers, label, from, column, to};
}
// Meant for Exact and Prefix. A range kind would need a second box name, which is not set here,
// and conditions() reads both boxes of a range without a check.
StatFilter text(StatBox kind, const char *label, const char *name, const char *column)
{
    return {kind, label, name, column};
}
StatFilter list(const char *label, const char *name, const char *column, QList<StatChoice> choices)
{
    StatFilter f{StatBox::List, label, name, column};
    f.choices = std::move(choices);
    return f;
}
// Without withPick the filter becomes a plain text box for typing the code. The list and its
// restriction are still stored but not used then, since pick() passes over filters that are not of
// kind Code; the condition is the same in both cases.
StatFilter code(const char *label, const char *name, const char *column, PickList pick, const char *restrictBy, bool withPick)
{
    StatFilter f{withPick ? StatBox::Code : StatBox::Exact, label, name, column};
    f.list = pick;
    f.restrictBy = restrictBy;
    return f;
}
StatFilter flag(const char *label, const char *name, const char *column)
{
    return {StatBox::Flag, label, name, column};
}

QList<StatFilter> contacts()
{
    using B = StatBox;
    return {
        text(B::Prefix, "车牌号", "edtChePai", "ChePai"),
        text(B::Prefix, "固定电话", "edtDianHua", "DianHua"),
        text(B::Exact, "电话分机", "edtDHFenJi", "DHFenJi"),
        text(B::Prefix, "传真号码", "edtChuanZhen", "ChuanZhen"),
        text(B::Exact, "传真分机", "edtCZFenJi", "CZFenJi"),
        text(B::Prefix, "QQ号码", "edtQQ", "QQ"),
        text(B::Prefix, "电子邮箱", "edtEmail", "Email"),
        text(B::Prefix, "微博", "edtWeiBo", "WeiBo"),
        text(B::Prefix, "微信", "edtWeiXin", "WeiXin"),
    };
}
// twoDigits reaches only the zodiac and star lists; the other lists have one fixed form of code.
QList<StatFilter> lists(bool twoDigits)
{
    using namespace statchoices;
    return {
        list("政治面貌", "cbbPoliticsStatus", "PoliticsStatus", politics()),
        list("性别", "cbbSex", "Sex", sexes()),
        list("婚姻状况", "cbbMaritalStatus", "MaritalStatus", marital()),
        list("文化程度", "cbbEducation", "Education_ID", education()),
        list("生肖", "cbbSX", "SX", zodiac(twoDigits)),
        list("星座", "cbbXZ", "XZ", stars(twoDigits)),
        list("血型", "cbbXX", "XX", blood()),
    };
}
// restrictBy names another box of the same panel: the city list follows the province box and the
// area list the city box, separately for the two sets of places. It narrows the pick list only;
// the conditions still compare each code by itself.
QList<StatFilter> places(bool withPick)
{
    return {
        code("国籍", "edtCountry", "Country_ID", PickList::Countries, nullptr, withPick),
        code("省份", "edtSF", "SF_Code", PickList::Provinces, nullptr, withPick),
        code("城市", "edtCS", "CS_Code", PickList::Cities, "edtSF", withPick),
        code("区域", "edtQY", "QY_Code", PickList::Areas, "edtCS", withPick),
        code("民族", "edtMZ", "MZ_Code", PickList::Nations, nullptr, withPick),
        code("现居省份", "edtXJSF", "XJSF_Code", PickList::Provinces, nullptr, withPick),
        code("现居城市", "edtXJCS", "XJCS_Code", PickList::Cities, "edtXJSF", withPick),
        code("现居区域", "edtXJQY", "XJQY_Code", PickList::Areas, "edtXJCS", withPick),
    };
}

} // namespace statfilter

// ---- the filter panel ----

StatFilterPanel::StatFilterPanel(TBase_frm &form, QWidget *panel, QList<StatFilter> filters)
    : m_form(form), m_panel(panel), m_grid(new QGridLayout), m_filters(std::move(filters))
{
    // Index 0 puts the filters above whatever the panel's layout already holds, so its button row
    // stays at the foot.
    if (auto *box = qobject_cast<QVBoxLayout *>(panel->layout()))
        box->insertLayout(0, m_grid);
    // The display format only shapes what the user sees. conditions() takes the date itself and
    // formats month and day on its own.
    const auto picker = [this](QWidget *row, const char *name, bool monthDay) {
        common::DatePicker *p = suppliers::makeDateBox(row, name);
        p->setDisplayFormat(monthDay ? QStringLiteral("MM-dd") : QStringLiteral("yyyy-MM-dd"));
        p->setMinimumWidth(monthDay ? 80 : 120); // the whole date beside its tick
        m_boxes.insert(QLatin1String(name), p);
        return p;
    };
    // Each input box is stored in m_boxes under its object name. conditions(), clear() and
    // setDates() find it there and cast it by the filter's kind without a check, so the widget
    // type made for a kind here must agree with the casts there.
    for (const StatFilter &f : m_filters) {
        const QString label = QString::fromUtf8(f.label);
        switch (f.kind) {
        case StatBox::Dates:
        case StatBox::MonthDays:
        case StatBox::Numbers: {
            auto *row = new QWidget(m_panel);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            for (const char *name : {f.name, f.toName}) {
                // This compares pointers, not texts: it is true on the second turn, so the "至"
                // label lands between the two boxes.
                if (name == f.toName)
                    h->addWidget(new QLabel(QStringLiteral("至"), row));
                if (f.kind == StatBox::Numbers) {
                    auto *number = new QDoubleSpinBox(row);
                    number->setObjectName(QLatin1String(name));
                    // The box starts at 0, the lowest value, and conditions() reads 0 as "no
                    // bound".
                    number->setRange(0, 999999999);
                    number->setDecimals(2);
                    m_boxes.insert(QLatin1String(name), number);
                    h->addWidget(number);
                } else {
                    h->addWidget(picker(row, name, f.kind == StatBox::MonthDays));
                }
            }
            add(label, row);
            break;
        }
        case StatBox::Exact:
        case StatBox::Prefix: {
            auto *edit = new QLineEdit(m_panel);
            edit->setObjectName(QLatin1String(f.name));
            m_boxes.insert(QLatin1String(f.name), edit);
            add(label, edit);
            break;
        }
        case StatBox::List: {
            auto *list = new QComboBox(m_panel);
            list->setObjectName(QLatin1String(f.name));
            // "全部" takes item 0, so choice i of the table stands at item i + 1; conditions()
            // subtracts the one again.
            list->addItem(QStringLiteral("全部"));
            for (const StatChoice &c : f.choices)
                list->addItem(QString::fromUtf8(c.text));
            m_boxes.insert(QLatin1String(f.name), list);
            add(label, list);
            break;
        }
        case StatBox::Code: {
            suppliers::PickBox box = suppliers::makePickBox(m_panel, f.name);
            box.name->setObjectName(QLatin1String(f.name) + u'M');
            // m_boxes gets only the code box, which is what the condition reads and what a
            // dependent list is restricted by. The whole pick box goes into m_picks for pick() and
            // clear().
            m_boxes.insert(QLatin1String(f.name), box.code);
            m_picks.insert(QLatin1String(f.name), box);
            const QString name = QLatin1String(f.name);
            // The button is the context object, so the connection ends with it. The lambda calls
            // through this, so the panel object has to live as long as the button can be clicked.
            QObject::connect(box.button, &QToolButton::clicked, box.button, [this, name] { pick(name); });
            add(label, box.row);
            break;
        }
        case StatBox::Flag: {
            auto *check = new QCheckBox(label, m_panel);
            check->setObjectName(QLatin1String(f.name));
            m_boxes.insert(QLatin1String(f.name), check);
            // The check box carries its own caption, so the label cell is left empty; the filter
            // still takes up a full cell.
            add(QString(), check);
            break;
        }
        }
    }
}

// Three filters stand in a row, each over two grid columns, label then field. The fifth filter
// (m_cells = 4) goes to row 1, with its label in column 2 and its field in column 3.
void StatFilterPanel::add(const QString &label, QWidget *field)
{
    const int columns = 3;
    const int row = m_cells / columns, col = (m_cells % columns) * 2;
    if (!label.isEmpty())
        m_grid->addWidget(new QLabel(label, m_panel), row, col);
    m_grid->addWidget(field, row, col + 1);
    ++m_cells;
}

db::reports::Conditions StatFilterPanel::conditions(const db::Dialect &dialect) const
{
    db::reports::Conditions c;
    for (const StatFilter &f : m_filters) {
        const QString column = QLatin1String(f.column);
        QWidget *from = m_boxes.value(QLatin1String(f.name));
        QWidget *to = f.toName ? m_boxes.value(QLatin1String(f.toName)) : nullptr;
        switch (f.kind) {
        case StatBox::Dates: {
            auto *a = static_cast<common::DatePicker *>(from), *b = static_cast<common::DatePicker *>(to);
            // Each end is bound by its own tick, so a single ticked picker gives a range open on
            // the other side.
            if (a->isChecked())
                c.fromDay(column, a->date(), f.day);
            if (b->isChecked())
                c.toDay(column, b->date(), f.day);
            break;
        }
        case StatBox::MonthDays: {
            // Month and day only: both bounds hold at once, so a range across the year's end
            // selects nobody.
            auto *a = static_cast<common::DatePicker *>(from), *b = static_cast<common::DatePicker *>(to);
            // Zero-padded month and day sort as text in calendar order ("09-30" before "10-01"),
            // so a text comparison is enough. The dialect's expression has to give the same
            // "MM-dd" form.
            if (a->isChecked())
                c.clause(dialect.monthDay(column) + QStringLiteral(" >= ?"), {a->date().toString(QStringLiteral("MM-dd"))});
            if (b->isChecked())
                c.clause(dialect.monthDay(column) + QStringLiteral(" <= ?"), {b->date().toString(QStringLiteral("MM-dd"))});
            break;
        }
        // For a Code filter m_boxes holds the code box, so the code is compared and the name shown
        // beside it plays no part.
        case StatBox::Exact:
        case StatBox::Code:
            c.exact(column, static_cast<QLineEdit *>(from)->text());
            break;
        case StatBox::Prefix:
            c.prefix(column, static_cast<QLineEdit *>(from)->text());
            break;
        case StatBox::Numbers: {
            const double low = static_cast<QDoubleSpinBox *>(from)->value(), high = static_cast<QDoubleSpinBox *>(to)->value();
            // Zero means the bound is not set, so an upper bound of 0 cannot be asked for. The
            // number is bound as text with two decimals (100.5 as "100.50") and cast in the
            // statement, so that the engine compares numbers and not strings.
            if (low > 0)
                c.clause(column + QStringLiteral(" >= CAST(? AS NUMERIC(19,4))"), {QString::number(low, 'f', 2)});
            if (high > 0)
                c.clause(column + QStringLiteral(" <= CAST(? AS NUMERIC(19,4))"), {QString::number(high, 'f', 2)});
            break;
        }
        case StatBox::List: {
            const int item = static_cast<QComboBox *>(from)->currentIndex();
            // Item 0 is "全部" and -1 is no selection; neither makes a condition.
            if (item <= 0 || item > f.choices.size())
                break;
            const StatChoice &choice = f.choices.at(item - 1);
            // A choice may bring its own clause, with %1 standing for the column and its own bound
            // values; this takes precedence over its code. Otherwise the code is compared as it
            // is.
            if (!choice.clause.isEmpty())
                c.clause(choice.clause.arg(column), choice.params);
            else
                c.exact(column, choice.code);
            break;
        }
        case StatBox::Flag:
            // An unticked box adds no condition; it does not ask for the rows without the flag.
            if (static_cast<QCheckBox *>(from)->isChecked())
                c.clause(column + QStringLiteral(" = 'y'"));
            break;
        }
    }
    return c;
}

// Ranges of dates are only unticked and keep their dates, which is enough because conditions()
// ignores a picker without its tick.
void StatFilterPanel::clear()
{
    for (const StatFilter &f : m_filters) {
        QWidget *from = m_boxes.value(QLatin1String(f.name));
        QWidget *to = f.toName ? m_boxes.value(QLatin1String(f.toName)) : nullptr;
        switch (f.kind) {
        case StatBox::Dates:
        case StatBox::MonthDays:
            static_cast<common::DatePicker *>(from)->setChecked(false);
            static_cast<common::DatePicker *>(to)->setChecked(false);
            break;
        case StatBox::Exact:
        case StatBox::Prefix:
            static_cast<QLineEdit *>(from)->clear();
            break;
        case StatBox::Code:
            // value() returns a copy of the pick box, but its members point to the real widgets.
            // Both are cleared, or the old name would stay visible beside an empty code.
            m_picks.value(QLatin1String(f.name)).code->clear();
            m_picks.value(QLatin1String(f.name)).name->clear();
            break;
        case StatBox::Numbers:
            static_cast<QDoubleSpinBox *>(from)->setValue(0);
            static_cast<QDoubleSpinBox *>(to)->setValue(0);
            break;
        case StatBox::List:
            static_cast<QComboBox *>(from)->setCurrentIndex(0);
            break;
        case StatBox::Flag:
            break; // the staff panels' two check boxes keep their state
        }
    }
}

// except lists the names of from-boxes; naming one leaves both pickers of that range alone.
void StatFilterPanel::setDates(const QDate &day, const QStringList &except)
{
    for (const StatFilter &f : m_filters) {
        if ((f.kind != StatBox::Dates && f.kind != StatBox::MonthDays) || except.contains(QLatin1String(f.name)))
            continue;
        static_cast<common::DatePicker *>(m_boxes.value(QLatin1String(f.name)))->setDate(day);
        static_cast<common::DatePicker *>(m_boxes.value(QLatin1String(f.toName)))->setDate(day);
    }
}

// Does nothing for a name that belongs to no Code filter of this panel.
void StatFilterPanel::pick(const QString &name)
{
    for (const StatFilter &f : m_filters) {
        if (f.kind != StatBox::Code || name != QLatin1String(f.name))
            continue;
        // Without a restricting box, or when this panel has no box of that name, the type code is
        // empty and the list is not narrowed.
        const auto *restrictBox = f.restrictBy ? qobject_cast<QLineEdit *>(m_boxes.value(QLatin1String(f.restrictBy))) : nullptr;
        const PickListQuery q = pickListQuery(f.list, restrictBox ? restrictBox->text() : QString());
        const suppliers::PickBox box = m_picks.value(name);
        // The lambda holds the query and the box by reference, so it has to run before this method
        // returns.
        suppliers::runPickList([&] { suppliers::pickInto(m_form, box, q.sql, q.captions, q.params); });
        return;
    }
}

// ---- the statements ----

StatQuery statCountQuery(const QString &view, const StatDimension &dim, const db::reports::Conditions &condition,
                         bool bySex)
{
    // The group's code and name are worked out per row first, so that a name derived from
    // the code groups with it on both engines.
    StatQuery q;
    // All five parts go in through one arg() call, which replaces them in a single pass, so a
    // percent sign inside the condition is not taken for a placeholder. Without the sex split
    // every row gets the constant 'All' and a code is not divided: two men and one woman under
    // code "1" give one row of 3, and with the split two rows of 2 and 1.
    q.sql = QStringLiteral("SELECT g.c AS TJTypeCode, g.n AS TJTypeName, g.s AS Sex, COUNT(*) AS RenShu"
                           " FROM (SELECT %1 AS c, %2 AS n, %3 AS s FROM %4 %5) g"
                           " GROUP BY g.c, g.n, g.s ORDER BY g.c, g.n")
                .arg(dim.code, dim.name, bySex ? QStringLiteral("SexName") : QStringLiteral("'All'"), view, condition.where());
    // Only the condition's values are bound, so a dimension's code and name expressions must not
    // contain a "?" of their own.
    q.params = condition.params();
    return q;
}

// Selects the people counted in one row of statCountQuery(), so it must be given the same view,
// dimension, condition and split. For Education_ID with code "3" and sex "女" it adds Education_ID
// = ? and SexName = ? to the run's conditions.
StatQuery statDrillQuery(const QString &view, const StatDimension &dim, const db::reports::Conditions &condition,
                         bool bySex, const QString &code, const QString &sex, const QStringList &fields)
{
    db::reports::Conditions c;
    // The run's conditions go in whole; the clauses that follow only narrow them to the group.
    c.clause(condition, QStringLiteral("%1"));
    // The group of a column by the column itself (its empty group: null or empty), so that
    // the rows are found through it rather than by working the code out for every row.
    if (dim.column.isEmpty())
        c.clause(dim.code + QStringLiteral(" = ?"), {code});
    else if (code.isEmpty())
        c.clause(QStringLiteral("(%1 IS NULL OR %1 = '')").arg(dim.column));
    else
        c.clause(dim.column + QStringLiteral(" = ?"), {code});
    // Without the split the count row's Sex holds the constant 'All', which must not be compared
    // with SexName.
    if (bySex)
        c.clause(QStringLiteral("SexName = ?"), {sex});
    // Only what the list shows: the view's joins for the other columns are left out.
    const QString select = fields.isEmpty() ? QStringLiteral("*") : fields.join(QStringLiteral(", "));
    // The field names become part of the statement text, so they must be columns of the view and
    // never typed input.
    return {QStringLiteral("SELECT %1 FROM %2 %3").arg(select, view, c.where()), c.params()};
}

// The age is the difference of the years, whether or not the birthday has passed: 1990 counted in
// 2024 gives "34". It is cast to text because the group's code is bound as text when drilling
// down, and a missing birthday gives the empty group.
QString statAgeSql(const db::Dialect &dialect, const QString &birthday, int currentYear)
{
    // The current year is the program's own number, not a typed value.
    return QStringLiteral("COALESCE(CAST(%1 - %2 AS VARCHAR(5)), '')").arg(QString::number(currentYear), dialect.yearOf(birthday));
}

// COALESCE puts null and empty codes into one group, and the bare column is kept for the drill
// query. name is an SQL expression, not a caption, and should depend on the code alone: the count
// groups by it too, so two names for one code would make two rows.
StatDimension codedDimension(const char *caption, const char *codeColumn, const QString &name)
{
    return {QString::fromUtf8(caption), QStringLiteral("COALESCE(%1, '')").arg(QLatin1String(codeColumn)), name,
            QString::fromLatin1(codeColumn)};
}

QList<StatDimension> personDimensions(const db::Dialect &dialect, int currentYear)
{
    // The age has no column of its own, so its drill query compares the calculated expression. Its
    // name is the constant '岁', to be read after the code, as in "34" and "岁".
    return {
        {QStringLiteral("年龄"), statAgeSql(dialect, QStringLiteral("Birthday"), currentYear), QStringLiteral("'岁'")},
        codedDimension("文化程度", "Education_ID", statchoices::educationName(QStringLiteral("COALESCE(Education_ID, '')"))),
        codedDimension("省份", "SF_Code", QStringLiteral("SF_Name")),
        codedDimension("城市", "CS_Code", QStringLiteral("Cs_Name")),
    };
}

QList<StatDimension> personDimensionsAfter()
{
    return {
        codedDimension("民族", "MZ_Code", QStringLiteral("MZ_Name")),
        codedDimension("宗教信仰", "ZJXYCode", QStringLiteral("ZJXYName")),
        codedDimension("政治面貌", "PoliticsStatus", statchoices::politicsName(QStringLiteral("COALESCE(PoliticsStatus, '')"))),
    };
}

// ---- the core ----

StatisticsCore::StatisticsCore(TBase_WorkFrm &page, ReportPageCore &core, const QString &title)
    : QObject(&page), m_page(page), m_core(core)
{
    qryTJFX = new common::DataSet(&page);
    qryTJFX->setObjectName(QStringLiteral("qryTJFX"));
    qryTJFX->setReadOnly(true);
    // The second title of the page's table row names the count list; a row with fewer titles
    // leaves the report name unset.
    if (core.entry->titles.size() > 1)
        qryTJFX->setReportName(core.entry->titles.at(1));
    groups.data = qryTJFX;
    groups.grid = new common::DataGrid(page.pnlMain);
    groups.grid->setObjectName(QStringLiteral("cxgrd1"));

    auto *chart = new QChart;
    chart->setTitle(title);
    QFont bold = chart->titleFont();
    bold.setBold(true);
    chart->setTitleFont(bold);
    chart->legend()->hide();
    series = new QPieSeries(chart);
    series->setObjectName(QStringLiteral("Series1"));
    // The pie fills only part of the plot area, which leaves room for the slice labels drawn
    // outside it.
    series->setPieSize(0.6);
    chart->addSeries(series);
    dbcht1 = new QChartView(chart, page.pnlMain);
    dbcht1->setObjectName(QStringLiteral("dbcht1"));
    dbcht1->setRenderHint(QPainter::Antialiasing);

    // The counts and the chart share the upper half side by side; the list of people takes the
    // full width below them.
    auto *top = new QSplitter(Qt::Horizontal, page.pnlMain);
    top->setObjectName(QStringLiteral("pnlTop"));
    top->addWidget(groups.grid);
    top->addWidget(dbcht1);
    top->setSizes({420, 520});
    pnlTop = top;

    core.main.grid = new common::DataGrid(page.pnlMain);
    core.main.grid->setObjectName(QStringLiteral("cxgrd3"));
    auto *body = new QSplitter(Qt::Vertical, page.pnlMain);
    body->setObjectName(QStringLiteral("splMain"));
    body->addWidget(top);
    body->addWidget(core.main.grid);
    body->setSizes({300, 400});
    // A widget takes one layout only, so pnlMain must not have one before this constructor runs.
    auto *layout = new QVBoxLayout(page.pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
}

// Called after every open, but the flag lets a single binder be made per grid. A list without a
// grid returns before the flag is set, so a grid given later is still bound.
void StatisticsCore::bindOnce(ListSpec &list, bool &bound)
{
    if (bound || !list.grid)
        return;
    bound = true;
    (new common::FieldBinder(list.data, &m_page))->bind(list.grid);
    list.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// core.main.data must be set before this call, since its key and page size are set here.
void StatisticsCore::countByDimension(const QString &view, const QString &keyField)
{
    m_view = view;
    // A move in the count grid reads what the list shows: its first rows, the rest as the
    // list scrolls, is printed or is exported.
    m_core.main.data->setKeyFields({keyField});
    m_core.main.data->setPageSize(ListPage);
    // runDimension() shows or hides "Sex" by its index 2, so the order of these columns must stay
    // as it is.
    groups.columns = {{"TJTypeCode", "类型编码"}, {"TJTypeName", "统计类型"}, {"Sex", "性别", false},
                      {"RenShu", "人数", true, common::FieldKind::Integer}};
    groups.footers = {{"TJTypeCode", common::DataGrid::Summary::Count, "行数：###"}, {"RenShu", common::DataGrid::Summary::Sum, "###.##"}};
    // The lambda reads the dimension, conditions, split and list columns when it is called, not
    // now, so it follows the latest runDimension() and any columns declared after this point.
    drillQuery = [this](const common::Record &row) {
        QStringList fields;
        for (const Column &c : m_core.main.columns)
            fields << QString::fromLatin1(c.field);
        return statDrillQuery(m_view, m_dim, StatCondition, m_bySex, row.text(QStringLiteral("TJTypeCode")), row.text(QStringLiteral("Sex")),
                              fields);
    };
}

// The arguments are kept because later row changes need them. Filters edited in the panel but not
// yet run therefore do not mix into the list of an older count.
void StatisticsCore::runDimension(const StatDimension &dim, bool bySex, const db::reports::Conditions &condition)
{
    m_dim = dim;
    m_bySex = bySex;
    StatCondition = condition;
    groups.columns[2].visible = bySex;
    reopen(statCountQuery(m_view, m_dim, StatCondition, m_bySex));
}

void StatisticsCore::orderColumns(ListSpec &list)
{
    // The grid shows the declared columns in their order (a list may read more).
    if (!list.grid || !list.data->isActive())
        return;
    QHeaderView *header = list.grid->horizontalHeader();
    common::DataSetModel *model = list.data->model();
    int target = 0;
    // target moves on only for columns found in the model, so a missing field leaves no gap. With
    // the model order C, A, B and the declared order A, B, C, the first move gives A, C, B and the
    // second A, B, C.
    for (const Column &c : list.columns) {
        const int field = list.data->fieldIndex(QString::fromLatin1(c.field));
        const int column = field < 0 ? -1 : model->columnOf(field);
        if (column < 0)
            continue;
        header->moveSection(header->visualIndex(column), target++);
    }
}

void StatisticsCore::reopen(const StatQuery &query)
{
    // The list follows the groups once they are open, not at every row the reopen passes.
    QObject::disconnect(m_scroll);
    // On failure the count set is closed and the chart emptied before the error goes on to the
    // caller, so that figures of the previous run do not stand as the result of this one.
    try {
        // A page that fills the count set in its own way sets openGroups; it then takes the place
        // of the plain open.
        if (openGroups)
            openGroups(query);
        else
            m_core.open(groups, query.sql, query.params);
    } catch (...) {
        qryTJFX->close();
        series->clear();
        throw;
    }
    bindOnce(groups, m_groupsBound);
    for (const Footer &f : groups.footers)
        groups.grid->addSummary(QString::fromLatin1(f.field), f.kind, QString::fromUtf8(f.mask));
    // Runs before the chart is drawn, so chart settings it changes, such as the label field,
    // already apply to this drawing.
    if (afterGroups)
        afterGroups();
    redrawChart();
    // The handle is kept so that the next reopen can disconnect it. An exception must not leave a
    // slot, so a row change goes through RunReported.
    m_scroll = connect(qryTJFX, &common::DataSet::currentRowChanged, this, [this] {
        RunReported([this] { qryTJFXAfterScroll(); });
    });
    // The connection was made after the open, so the first group has to be loaded by hand. This
    // call is not wrapped: its error reaches the caller of reopen().
    qryTJFXAfterScroll();
}

void StatisticsCore::qryTJFXAfterScroll()
{
    const common::Record row = qryTJFX->current(); // invalid while closed or empty
    // Built for an invalid row too, because its statement still supplies the columns of the list.
    StatQuery q = drillQuery(row);
    // The outer select keeps the fields and lets no row through, so an empty count shows an empty
    // list with its columns. The inner statement stays whole, so its bound values still match; it
    // has to be valid as a derived table.
    if (!row.isValid())
        q.sql = QStringLiteral("SELECT * FROM (%1) e WHERE 1 = 0").arg(q.sql);
    m_core.open(m_core.main, q.sql, q.params);
    bindOnce(m_core.main, m_listBound);
    // Repeated after each open, so the declared order holds for the fields just read.
    orderColumns(m_core.main);
    for (const Footer &f : m_core.main.footers)
        m_core.main.grid->addSummary(QString::fromLatin1(f.field), f.kind, QString::fromUtf8(f.mask));
    if (m_core.afterDetails)
        m_core.afterDetails();
}

void StatisticsCore::redrawChart()
{
    series->clear();
    if (!qryTJFX->isActive())
        return;
    // The total needs a pass of its own, because each label shows its share of the whole: values
    // of 30 and 10 give 75.0% and 25.0%.
    double total = 0;
    for (int r = 0; r < qryTJFX->rowCount(); ++r)
        total += db::Money::fromVariantOrZero(qryTJFX->row(r).value(valueField)).toDouble();
    QPieSlice *largest = nullptr;
    for (int r = 0; r < qryTJFX->rowCount(); ++r) {
        const common::Record row = qryTJFX->row(r);
        const double value = db::Money::fromVariantOrZero(row.value(valueField)).toDouble();
        QString label = row.text(labelField) + u' ' + row.text(valueField);
        // The share as the second mark.
        if (showShare && total > 0)
            label += u'\n' + QString::number(value * 100.0 / total, 'f', 1) + u'%';
        // The slice belongs to the series and goes with the next clear(), so pointers to it must
        // not be kept beyond this method.
        auto *slice = series->append(label, value);
        slice->setLabelVisible(true);
        // The strict comparison leaves the first of equal slices as the largest, and a zero value
        // is never chosen.
        if (value > 0 && (!largest || value > largest->value()))
            largest = slice;
    }
    // Stays null when no group has a value above zero; then no slice is pulled out.
    if (largest) {
        largest->setExploded(true);
        largest->setExplodeDistanceFactor(0.3);
    }
}

void openMemberDetail(QWidget *owner, const QString &cardCode)
{
    std::unique_ptr<QDialog> detail = createRegisteredDialog(QStringLiteral("THY_MemDetailDlg"), owner);
    // No dialog could be made under that name, so the call ends without effect.
    if (!detail)
        return;
    // The card code is passed as a dynamic property and has to be set before the dialog is
    // executed.
    detail->setProperty("CardCode", cardCode.trimmed());
    common::execModal(*detail);
}

// ---- the dimension group ----

int StatDimensionGroup::checked() const
{
    // checkedId() is -1 when nothing is checked; that counts as the first dimension, so the result
    // can index the dimension list as long as the list is not empty.
    return qMax(0, buttons->checkedId());
}

// Keeps the order of the dimensions, so a button's id in the group is also the index of its
// dimension.
QStringList captionsOf(const QList<StatDimension> &dims)
{
    QStringList out;
    for (const StatDimension &d : dims)
        out << d.caption;
    return out;
}

StatDimensionGroup makeDimensionGroup(QWidget *panel, const QStringList &captions, bool withSex)
{
    StatDimensionGroup g;
    g.RGQuery = new QGroupBox(panel);
    g.RGQuery->setObjectName(QStringLiteral("RGQuery"));
    auto *h = new QHBoxLayout(g.RGQuery);
    g.buttons = new QButtonGroup(g.RGQuery);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), g.RGQuery);
        radio->setObjectName(QStringLiteral("RGQuery%1").arg(i));
        g.buttons->addButton(radio, i);
        h->addWidget(radio);
    }
    // Needs at least one caption: with an empty list there is no button 0.
    g.buttons->button(0)->setChecked(true);
    // Stays null without the sex option, so callers must test it before reading the tick.
    g.isSex = nullptr;
    if (withSex) {
        g.isSex = new QCheckBox(QStringLiteral("是否分性别"), g.RGQuery);
        g.isSex->setObjectName(QStringLiteral("isSex"));
        h->addWidget(g.isSex);
    }
    // Along the panel's foot, above its buttons.
    if (auto *v = qobject_cast<QVBoxLayout *>(panel->layout()))
        v->insertWidget(v->count() - 1, g.RGQuery);
    // The group was added to a finished panel, so the panel is sized again to make room for it.
    panel->resize(panel->sizeHint());
    return g;
}

// Expects the button row to be the last item of the panel's layout and puts the new button at its
// left end. makeDimensionGroup() inserts above that row, so the two can be called in either order.
// The click is left for the caller to connect.
QPushButton *addClearButton(QWidget *panel)
{
    auto *btn1 = new QPushButton(QStringLiteral("清空条件"), panel);
    btn1->setObjectName(QStringLiteral("btn1"));
    auto *v = qobject_cast<QVBoxLayout *>(panel->layout());
    if (auto *buttons = v ? qobject_cast<QHBoxLayout *>(v->itemAt(v->count() - 1)->layout()) : nullptr)
        buttons->insertWidget(0, btn1);
    panel->resize(panel->sizeHint());
    return btn1;
}

} // namespace workstation::reports
