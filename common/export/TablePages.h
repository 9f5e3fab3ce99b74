#pragma once

#include "TableExport.h"
#include "common/report/Report.h"

class QPagedPaintDevice;

// A table laid out as printed pages: A4, margins 12.7 mm, the title in the header and "page /
// pages" in the footer, both 6.35 mm from the paper's edge. Columns wider together than the
// paper are narrowed, long texts wrapping, so far that no number, code or date is broken
// across lines: the paper stands upright when that fits across it, else it lies on its side,
// and the font is made smaller when it fits neither way. Each
// page starts with the headings; the rows follow in the columns' widths, long texts wrapped
// or cut as the table says, a row taller than a page continued on the next; the footer
// summaries close the last page. The pages are those of the report engine, so its painter
// and page view show them.
namespace common::exporting {

namespace page {
inline constexpr double Width = 210, Height = 297;     // A4 upright, millimetres
inline constexpr double Margin = 12.7;                // every side
inline constexpr double HeaderDistance = 6.35;        // header and footer from the edge
inline constexpr double FontSize = 9;                 // points, where the columns fit
} // namespace page

report::PreparedReport layoutPages(const ExportTable &table);

// A4 with the margins above, upright or on its side as the pages are, painting from the
// paper's corner (header and footer lie in the margins). False when the device refuses it.
bool applyPageLayout(QPagedPaintDevice &device, const report::PreparedReport &pages);

// Sets the page layout and paints the pages of layoutPages(). False when the device cannot
// be painted on.
bool paintPages(const ExportTable &table, QPagedPaintDevice &device);
bool paintPages(const report::PreparedReport &pages, QPagedPaintDevice &device);

} // namespace common::exporting
