#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// A report page that lays its range out as one column per day: the range is refused beyond
// 30 days apart, the grid's columns are made anew for the range before every run (leading
// columns, one "MM-dd" column per day bound to prefix + n, trailing columns), the procedure
// runs under the progress window, and the footer gets one sum per summed column. A failing
// procedure leaves the new columns with no rows and says so ("查询失败!"), the technical text
// logged: an empty grid alone would read as no takings.
class TRpt_DayColumnsBase : public TRpt_Basefrm {
    Q_OBJECT
public:
    struct DayColumn {
        const char *field;
        const char *caption;
        int width;
        bool money;
    };
    TRpt_DayColumnsBase(const QString &className, QWidget *owner);
    common::DataGrid *DataGrid;

public Q_SLOTS:
    void actOKExecute() override;

protected:
    // What the page declares: its leading and trailing columns, the day fields' prefix, the
    // first field that is summed (empty: no footer; the prefix: the day columns on), and
    // the procedure over the panel's range.
    QList<DayColumn> leading, trailing;
    QString dayPrefix;
    QString sumsFrom;
    std::function<db::proc::ResultSet(const QDate &from, const QDate &to)> procedure;

private:
    void layoutColumns(const QDate &from, const QDate &to);
    QList<QByteArray> m_fields, m_captions;
    bool m_failed = false;
};

} // namespace workstation::reports
