#include "TablePrint.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace common::exporting {

namespace {

PrintHandler &printHandler()
{
    static PrintHandler h;
    return h;
}

bool showRealPrint(QPrinter &printer, PrintMode mode, const PaintStep &paint)
{
    if (mode == PrintMode::Preview) {
        QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *p) { paint(*p); });
        preview.setWindowState(Qt::WindowMaximized);
        return preview.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paint(printer);
    return true;
}

} // namespace

PrintHandler setPrintHandler(PrintHandler handler)
{
    return std::exchange(printHandler(), std::move(handler));
}

bool printTable(const ExportTable &table, PrintMode mode)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300); // enough for a list; finer resolutions only cost time
    printer.setDocName(table.title);
    const PaintStep paint = [&table](QPrinter &p) { paintPages(table, p); };
    applyPageLayout(printer); // the dialogs start from A4 with the export's margins
    return printHandler() ? printHandler()(printer, mode, paint) : showRealPrint(printer, mode, paint);
}

} // namespace common::exporting
