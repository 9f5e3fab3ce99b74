#pragma once

#include "common/DataGrid.h"
#include "database/ReportConditions.h"
#include "database/ReportPages.h"
#include "database/procedures/Procedures.h"
#include "workstation/goods/UntSp_SupplierPickers.h"
#include "workstation/personnel/BaseHRWorkFrm.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <QHash>
#include <QList>
#include <QPointer>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLineEdit;

namespace common {
class DatePicker;
}

namespace workstation::reports {

// The pick lists of the report panels' button boxes: (code, name) rows under two captions.
// The lists of wristbands, lockers and venues are restricted by their type box when it is
// not blank; the type code is bound, never written into the statement.
enum class PickList {
    CardTypes,       // card types in use
    AllCardTypes,    // every card type, stopped ones too
    Users,
    Shifts,
    Sellers,
    ShouPaiTypes,
    ShouPai,
    ChuWuGuiTypes,
    ChuWuGui,
    ChangDiTypes,
    ChangDi,
    GiftReasons,
    CancelReasons,
    // The dictionaries of the member and staff records (statistics panels); cities are
    // restricted by their province box, areas by their city box, positions by the occupation.
    Consultants,
    Trainers,
    Countries,
    Provinces,
    Cities,
    Areas,
    Nations,
    Occupations,
    Positions,
    Religions,
    StaffTypes,
    StaffPosts,
    LeavingTypes,
};

// The statement (with its bound type code), the captions of a pick list.
struct PickListQuery {
    QString sql;
    db::Params params;
    QStringList captions;
};
PickListQuery pickListQuery(PickList list, const QString &typeCode = QString());

// What a filter compares (the kinds of the report panels):
// Exact: column = trimmed text; Prefix: column LIKE text + "%"; Dates: a date range (its from
// and to pickers, each bound while ticked); CardKind: grpMemType on the kind column; Choice: a
// radio group whose item i gives the value values[i] (empty: no condition).
enum class FilterKind { Exact, Prefix, Dates, CardKind, Choice };

struct Filter {
    FilterKind kind;
    QString control;   // the box, the from-picker of a range, or the radio group
    QString column;    // as written in the page's statement ("c.CreateUser")
    db::reports::DayColumn day = db::reports::DayColumn::DateTime;
    int group = 0;     // the page's statement places each group's conditions ({W0}, {A0}, {A1} ...)
    QStringList values{};
};

// The controls of a query panel, laid out two to a row above "确定" and "取消", and the
// conditions they make.
class FilterKit {
public:
    FilterKit(TBase_frm &form, QWidget *panel);

    // A date range "label: from 至 to" (both pickers with tick boxes, "yyyy-MM-dd"); to may be
    // null for a page with one date.
    void dateRange(const QString &label, const char *fromName, const char *toName);
    QLineEdit *textBox(const QString &label, const char *name);
    // A button box with its read-only companion (name + "M"); its button opens the list,
    // restricted by the type box typeBox when given.
    suppliers::PickBox pickBox(const QString &label, const char *name, PickList list, const char *typeBox = nullptr);
    // A button box whose button runs a picker of the page's own (the item picker), with its
    // read-only companion named companion.
    suppliers::PickBox pickBox(const QString &label, const char *name, const char *companion, std::function<void()> onPick);
    // The card-kind group grpMemType: "全部", "储值卡", "计次卡", "时段卡".
    QGroupBox *memberKindGroup();
    QGroupBox *radioGroup(const char *name, const QString &label, const QStringList &items);

    // The date ranges in panel order.
    struct Range {
        common::DatePicker *from;
        common::DatePicker *to;
    };
    const QList<Range> &ranges() const { return m_ranges; }
    // Sets every picker to its default (today, or the first of the month for a range's start)
    // and ticks the ranges whose bit is set.
    void applyDefaults(const db::reports::PageDates &dates);

    QWidget *control(const QString &name) const { return m_controls.value(name); }
    // The checked item of a radio group (0 when none).
    int checkedItem(const QString &group) const;
    // The conditions of one group of filters.
    db::reports::Conditions conditions(const QList<Filter> &filters, int group) const;

    // Runs the pick list of a button box (its failure is told and the page goes on).
    void pick(const QString &boxName);

private:
    void addRow(const QString &label, QWidget *field);
    QGridLayout *m_grid;
    TBase_frm &m_form;
    QWidget *m_panel;
    int m_cells = 0;
    QList<Range> m_ranges;
    QHash<QString, QWidget *> m_controls;
    struct Pick {
        suppliers::PickBox box;
        PickList list;
        QString typeBox;
    };
    QHash<QString, Pick> m_picks;
    QHash<QString, QButtonGroup *> m_groups;
};

// A column of a page's list: its caption, whether it shows, and its kind where the figures
// are summed or the engine cannot tell it from an empty result.
struct Column {
    const char *field;
    const char *caption;
    bool visible = true;
    common::FieldKind kind = common::FieldKind::Text;
    bool money = true; // for a Money kind: an amount (false: a count or rate)
};

struct Footer {
    const char *field;
    common::DataGrid::Summary kind;
    const char *mask;
};

// A list a page shows: its data set, its statement, its columns and footers.
struct ListSpec {
    common::DataSet *data = nullptr;
    common::DataGrid *grid = nullptr;
    QString statement;        // with {W0}/{A0}/{A1}... where the filter groups' conditions go
    // In place of a statement: the procedure whose result the list shows, called at every run
    // with the panel's values (its columns are the list's fields).
    std::function<db::proc::ResultSet()> procedure;
    QList<Column> columns;    // in grid order; every other field is hidden
    QList<Footer> footers;
};

// A detail list that follows the current row of MainData: its statement takes the master
// field's value as its one bound value ("" when the master is empty, so it holds no rows).
struct DetailSpec {
    ListSpec list;
    QString masterField;
};

// What every report page does, for both bases: the opening order, the query run with the
// master/detail refresh, the columns and footers. The page declares it as data.
class ReportPageCore {
public:
    ReportPageCore(TBase_WorkFrm &page, const QString &className);

    const db::reports::ReportPage *entry; // the page's row of the page table (never null)
    FilterKit kit;
    QList<Filter> filters;
    ListSpec main;
    QList<DetailSpec> details;
    // Whether the query panel hides before the query runs (otherwise after it, so that a
    // failing query leaves the panel open).
    bool hidePanelFirst = true;
    // Toolbar actions the page does not offer, hidden with the editing actions.
    QList<QAction *> alsoHidden;

    // The page's caption from the page table, the grids bound and the query panel's titles.
    void setup();
    // The opening duties: the seven editing actions hidden (FormShow), and once at the first
    // show the default dates and ticks and one run (FormFirstShow).
    void hideEditingActions();
    void firstShow();
    // The creation step has run: from now on a new caption (the centre's entry caption)
    // governs the toolbar's rights.
    void created();
    // 确定: hide the panel, build the conditions, reopen the list (its detail hook detached
    // meanwhile, then run once). A database error reaches the error box; the page stays.
    // extra: conditions of the base (the department) placed at {X}. With reportErrors false a
    // database error is thrown to the caller instead.
    bool run(const db::reports::Conditions *extra = nullptr, bool reportErrors = true);
    // The detail lists for the current master row.
    void refreshDetails();
    // Called after every run and detail refresh: what the page shows or hides by the results.
    std::function<void()> afterRun;
    std::function<void()> afterDetails;
    // Reopens one list on a statement: its declared field kinds, then its captions and the
    // fields it shows (a page that builds its own statements uses it for each of its lists).
    void open(ListSpec &list, const QString &sql, const db::Params &params);

private:
    QString fill(const QString &statement, db::Params &params, const db::reports::Conditions *extra) const;
    void applyColumns(ListSpec &list);
    QList<ListSpec *> lists();
    TBase_WorkFrm &m_page;
    QMetaObject::Connection m_scroll;
    bool m_bound = false;
    bool m_created = false;
};

// The resource filters of the front-desk bill lists: wristband, locker and venue on the bill
// o's own codes (a bill of a resource deleted since is still found), each with its type (the
// resource lists restricted by the type box) from the resource tables, joined by
// resourceJoinsSql() as sp, cw and cd to the bill.
void addResourceFilters(ReportPageCore &core, int group);
QString resourceJoinsSql();

// The report page of the general pages.
class TRpt_Basefrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    TRpt_Basefrm(const QString &className, QWidget *owner = nullptr);
    ReportPageCore core;

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    virtual void MainDataAfterScroll();
};

// The report page of the personnel reports: the department tree filters (the current
// department alone; the root nothing), and "打印" prints the menu's default template.
class TRpt_HRBasefrm : public TBase_HRWorkFrm {
    Q_OBJECT
public:
    TRpt_HRBasefrm(const QString &className, QWidget *owner = nullptr);
    ReportPageCore core;
    // The staff member's department column in the page's statement ("p.secCode").
    QString departmentColumn;

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;

protected:
    void Search() override;
};

} // namespace workstation::reports
