#pragma once

#include "TableExport.h"

#include <functional>

class QAbstractItemView;
class QPrinter;

// Printing and previewing a table (a grid's rows) through the print dialog and the print
// preview. Both wait for a person, so both go through a seam: a test handler gets the printer
// and the painting step, points the printer at a PDF file and paints.
namespace common::exporting {

enum class PrintMode { Print, Preview };

// Paints every page on the printer it is given.
using PaintStep = std::function<void(QPrinter &)>;
// Returns whether anything was printed (false: the person cancelled).
using PrintHandler = std::function<bool(QPrinter &, PrintMode, const PaintStep &)>;
PrintHandler setPrintHandler(PrintHandler handler);

// The rows of a grid as it shows them: its model's rows (fromModel), the columns it shows in
// its widths, its footer summaries and whether it wraps long texts.
ExportTable fromGrid(const QAbstractItemView &grid, const QString &title);

// Print: the print dialog, then the pages on the chosen printer. Preview: the preview window
// (TablePreview), which shows the pages and may print them.
bool printTable(const ExportTable &table, PrintMode mode);

} // namespace common::exporting
