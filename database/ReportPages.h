#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The report pages of the report centre: what each page is (class, captions, base, the
// titles its data sets carry for the templates, its default dates), read by the pages, the
// centre and the schema step that gives each page its menu row.
namespace db::reports {

enum class PageBase { General, Personnel };

struct PageDates {
    // Where a range starts by default: today, or the first day of the current month.
    enum Start { Today, FirstOfMonth };
    Start start = Today;
    // The ranges whose tick boxes are ticked at first (bit 0 = the first range).
    unsigned ticked = 0;
};

struct ReportPage {
    QString group;        // the centre's group: "营业报表", "会员报表", "人事报表"; empty: class name only
    QString entry;        // the centre entry's caption (the page's Sys_Menu MN_Name)
    QString className;    // "TRpt_RYYSRfrm"
    QString caption;      // the form's own caption
    PageBase base;
    QStringList titles;   // data-set titles, in the page's order
    PageDates dates;
    QString menuId;       // its Sys_Menu row (module 500)
};

const QList<ReportPage> &reportPages();
// nullptr when the class is no report page.
const ReportPage *findReportPage(const QString &className);

} // namespace db::reports
