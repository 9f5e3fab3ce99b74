#pragma once

#include "ReportPage.h"

#include <QObject>
#include <functional>

class QCheckBox;
class QChart;
class QChartView;
class QPieSeries;
class QPushButton;

namespace workstation::reports {

// ---- the filter boxes of a statistics panel, declared as a table ----

// What a box of the panel is and what it adds to the condition:
// Dates: two ticked pickers, the column's day at least / at most each ticked one;
// MonthDays: two ticked "MM-dd" pickers on the month and day of a date column;
// Exact / Prefix: a text box, column = text / column LIKE text%;
// Numbers: a from and a to box, each bound only when it holds a number above 0;
// List: a list box, "全部" first, then its entries (an entry's code, or its own clause);
// Code: a code box with its pick list and read-only name box, column = code;
// Flag: a check box, when ticked column = 'y' (the panel's clearing leaves it).
enum class StatBox { Dates, MonthDays, Exact, Prefix, Numbers, List, Code, Flag };

struct StatChoice {
    const char *text;
    QString code = {};    // column = code
    QString clause = {};  // or this clause (when not empty, %1 the column), written by the program
    db::Params params = {};
};

struct StatFilter {
    StatBox kind;
    const char *label;
    const char *name;            // the box (the from box of a pair)
    const char *column;          // the view's column
    const char *toName = nullptr;  // the to box of a pair
    db::reports::DayColumn day = db::reports::DayColumn::DateTime;
    PickList list = PickList::Users; // Code: its pick list
    const char *restrictBy = nullptr; // Code: the box whose code narrows the list
    QList<StatChoice> choices = {};  // List: the entries after "全部"
};

// The rows of a filter table, one builder a kind.
namespace statfilter {
StatFilter dates(const char *label, const char *from, const char *to, const char *column, db::reports::DayColumn day);
StatFilter monthDays(const char *label, const char *from, const char *to, const char *column);
StatFilter numbers(const char *label, const char *from, const char *to, const char *column);
StatFilter text(StatBox kind, const char *label, const char *name, const char *column);
StatFilter list(const char *label, const char *name, const char *column, QList<StatChoice> choices);
// A code box with its pick list (withPick false: a typed code, compared for equality).
StatFilter code(const char *label, const char *name, const char *column, PickList pick, const char *restrictBy = nullptr,
                bool withPick = true);
StatFilter flag(const char *label, const char *name, const char *column);
// The boxes the member and staff records share: the contact boxes (车牌号 to 微信), the seven
// list boxes (生肖 and 星座 with two-digit codes on the staff record), and the places and
// ethnic group (国籍 to 现居区域).
QList<StatFilter> contacts();
QList<StatFilter> lists(bool twoDigits);
QList<StatFilter> places(bool withPick);
} // namespace statfilter

// The coded entries of the list boxes of the member and staff records.
namespace statchoices {
QList<StatChoice> sexes();
QList<StatChoice> marital();
QList<StatChoice> education();
// 生肖 and 星座: codes "1".."12" on the member record, "01".."12" on the staff record.
QList<StatChoice> zodiac(bool twoDigits);
QList<StatChoice> stars(bool twoDigits);
QList<StatChoice> blood();
QList<StatChoice> politics();
// The names of the coded dimensions as SQL over a code expression ("" for other codes).
QString educationName(const QString &code);
QString politicsName(const QString &code);
} // namespace statchoices

// The boxes of a statistics panel laid out from their table, three to a row, the condition
// they make and their clearing.
class StatFilterPanel {
public:
    StatFilterPanel(TBase_frm &form, QWidget *panel, QList<StatFilter> filters);

    // The AND-ed conditions of the filled boxes; every value bound.
    db::reports::Conditions conditions(const db::Dialect &dialect) const;
    // "清空条件": pickers unticked, text, code and name boxes emptied, list boxes on "全部",
    // number boxes 0; check boxes keep their state.
    void clear();
    // Puts the day into every date picker but those named.
    void setDates(const QDate &day, const QStringList &except = {});
    QWidget *box(const QString &name) const { return m_boxes.value(name); }
    // The pick list of a code box (a failure is told; the page goes on).
    void pick(const QString &name);
    QGridLayout *layout() const { return m_grid; }

private:
    void add(const QString &label, QWidget *field);
    TBase_frm &m_form;
    QWidget *m_panel;
    QGridLayout *m_grid;
    QList<StatFilter> m_filters;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, suppliers::PickBox> m_picks;
    int m_cells = 0;
};

// ---- counts by a dimension ----

// A dimension of a statistics page: the group's code (as text, "" where the value is null or
// empty, so that such rows form one group and drill into exactly those rows) and its name,
// both SQL over the view. column: the view's column the code is of, when it is one (the
// drill then tests the column itself, which the database can look up by).
struct StatDimension {
    QString caption;
    QString code;
    QString name;
    QString column = {};
};

struct StatQuery {
    QString sql;
    db::Params params;
};

// The count rows (TJTypeCode, TJTypeName, Sex, RenShu) of the view's rows that meet the
// condition, grouped by the dimension (and the sex name when split), ordered by the group.
StatQuery statCountQuery(const QString &view, const StatDimension &dim, const db::reports::Conditions &condition,
                         bool bySex);
// The view's rows of one group: the condition, the group's code, and the sex name when split;
// the fields named (every column of the view when none).
StatQuery statDrillQuery(const QString &view, const StatDimension &dim, const db::reports::Conditions &condition,
                         bool bySex, const QString &code, const QString &sex, const QStringList &fields = {});
// The age in whole years by the calendar years (as the database's year difference), as text.
QString statAgeSql(const db::Dialect &dialect, const QString &birthday, int currentYear);
// A dimension of a coded column ("" for null) named by another column or expression.
StatDimension codedDimension(const char *caption, const char *codeColumn, const QString &name);
// The dimensions the member and staff records share: age (by Birthday), education, province,
// city, and (after the record's own one) ethnic group, religion and political status.
QList<StatDimension> personDimensions(const db::Dialect &dialect, int currentYear);
QList<StatDimension> personDimensionsAfter();

// The count grid beside its pie chart over the group query qryTJFX, and the list below
// (MainData) that follows the current group: the pattern of every statistics page.
class StatisticsCore : public QObject {
    Q_OBJECT
public:
    // title: the chart's bold title; labelField / valueField: what sizes and names the slices.
    StatisticsCore(TBase_WorkFrm &page, ReportPageCore &core, const QString &title);

    common::DataSet *qryTJFX;
    ListSpec groups;              // qryTJFX with its grid cxgrd1, columns and footers
    QChartView *dbcht1;
    QPieSeries *series;
    QWidget *pnlTop;              // the band of the count grid and the chart
    QString labelField = QStringLiteral("TJTypeName");
    QString valueField = QStringLiteral("RenShu");
    // The condition of the last run, with its bound values.
    db::reports::Conditions StatCondition;
    // The list's statement for the current group row (the page's drill-down test).
    std::function<StatQuery(const common::Record &row)> drillQuery;
    // Called after the group query opened (what the page shows by the groups).
    std::function<void()> afterGroups;
    // Fills the group list in place of opening qryTJFX on the statement (a page whose
    // groups carry calculated figures keeps them in an in-memory table).
    std::function<void(const StatQuery &query)> openGroups;
    // Whether a slice's marks show its share beside its label and value.
    bool showShare = true;

    // Reopens the group query (the after-scroll handler detached meanwhile), redraws the
    // chart and drills once into the first row. A database error leaves the group grid and
    // the chart empty and the list as it was, and reaches the caller.
    void reopen(const StatQuery &query);
    // The member and staff statistics: the count grid's four columns over the view, the
    // list of the current group, and the run of one dimension (the sex column shown while
    // the count is split). The list of a group is read a page at a time in the order of
    // keyField, a column that tells the view's rows apart; its footer still counts and sums
    // the whole group.
    void countByDimension(const QString &view, const QString &keyField);
    // The rows of a group's list read at a time.
    static constexpr int ListPage = 200;
    void runDimension(const StatDimension &dim, bool bySex, const db::reports::Conditions &condition);
    // The list for the current group row; no row: the list holds no rows.
    void qryTJFXAfterScroll();
    void redrawChart();

private:
    void bindOnce(ListSpec &list, bool &bound);
    void orderColumns(ListSpec &list);
    TBase_WorkFrm &m_page;
    ReportPageCore &m_core;
    QString m_view;
    StatDimension m_dim;   // of the last run
    bool m_bySex = false;
    QMetaObject::Connection m_scroll;
    bool m_groupsBound = false, m_listBound = false;
};

// The dimension group RGQuery (the entries in one row, "是否分性别" isSex inside) and the
// button "清空条件" (btn1) of the member and staff statistics panels.
struct StatDimensionGroup {
    QGroupBox *RGQuery;
    QButtonGroup *buttons;
    QCheckBox *isSex;
    int checked() const;
};
// The member detail dialog for a card, modally (an empty code shows what the dialog shows
// for no card).
void openMemberDetail(QWidget *owner, const QString &cardCode);

// withSex: "是否分性别" inside the group.
StatDimensionGroup makeDimensionGroup(QWidget *panel, const QStringList &captions, bool withSex);
// "清空条件" (btn1) beside "确定" and "取消".
QPushButton *addClearButton(QWidget *panel);
QStringList captionsOf(const QList<StatDimension> &dims);

} // namespace workstation::reports
