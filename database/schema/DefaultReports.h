#pragma once

#include <QHash>

#include "../Schema.h"

#include <QByteArray>
#include <QStringList>

// The report templates the database comes with, as template documents of the report engine
// (common/report). A step that adds a list window's menu row gives it the list report with
// insertDefaultListReport.
namespace db::schema {

// The receipt widths of the receipt printers (Sys_LocalConfig.RptPrintFormat,
// Sys_Report.PrintFormat): code, name and roll width.
struct ReceiptWidth {
    const char *code;
    const char *name;
    double mm;
};
const QList<ReceiptWidth> &receiptWidths();

// A list of any window's data: a title with the menu's name, the first report data set's
// fields as columns with their labels as headings, page numbers in the footer.
QByteArray listReportTemplate(const QString &menuName);
// A receipt on a roll of the given width: the club's name, the receipt's title, and one
// section per data set (its name, then its rows field by field), the printing time.
// A data set named in sections prints only the fields named there, by their labels: one line
// per label ("label: value"), or with inLine all of a row's fields on one line (payment rows).
struct ReceiptSection {
    QStringList labels;
    bool inLine = false;
};
QByteArray receiptTemplate(const QString &title, const QStringList &dataSets, double widthMm,
                           const QHash<QString, ReceiptSection> &sections = {});

// The default template "01" of a list window's menu.
void insertDefaultListReport(const StepContext &ctx, const QString &menuId, const QString &menuName);
// A menu row: FormStyle "0" a page, "1" a modal dialog; no receipt printing.
void insertMenuRow(const StepContext &ctx, int menuId, const char *menuName, const char *formName, const char *formStyle);
// The menu row of a list window opened as a page (FormStyle "0") with its default template.
void insertListWindowMenu(const StepContext &ctx, int menuId, const char *menuName, const char *formName);

} // namespace db::schema
