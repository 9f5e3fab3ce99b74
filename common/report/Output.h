#pragma once

#include "Report.h"
#include "TextFit.h"

#include <functional>

class QPainter;

// Where prepared reports go: painted with QPainter onto a printer, a PDF file, a preview
// page or an image, and exported to Excel.
namespace common::report {

// Paints one page with pxPerMm device pixels per millimetre, its top left corner at the
// painter's origin.
void paintPage(QPainter &painter, const PreparedPage &page, double pxPerMm);

// Writes every page into a PDF file, each page in its own size; false when the file
// cannot be written.
bool writePdf(const PreparedReport &report, const QString &path);

// Writes the texts of the prepared report into an Excel sheet: one row per line of text,
// one column per distinct left edge; a text that is a number's value alone is a number, any
// other (codes, card and phone numbers among them) the text it reads. False when the file
// cannot be written.
bool exportExcel(const PreparedReport &report, const QString &path);

// The print seam. The default prints on the default printer (asking for the printer first
// when the page says so); a test installs its own target to record or write the pages.
using PrintHandler = std::function<bool(const PreparedReport &report, const PageSettings &page)>;
PrintHandler setPrintHandler(PrintHandler handler); // empty: the real printer; returns the previous
bool printReport(const PreparedReport &report, const PageSettings &page);

} // namespace common::report
