/*
 * Turns a grid into a printable table and sends a table to the printer, directly or through the
 * preview. `printTable()` lays out the pages and prepares the printer, then hands over to the
 * installed print handler or, without one, to the real dialogs. The handler is shared by the whole
 * process.
 */
#include "TablePrint.h"

#include "TablePages.h"
#include "TablePreview.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "common/Seams.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>

namespace common::exporting {

namespace {

PrintHandler &printHandler()
{
    static PrintHandler h;
    return h;
}

bool showRealPrint(QPrinter &printer, PrintMode mode, const ExportTable &table, const report::PreparedReport &pages)
{
    if (mode == PrintMode::Preview) {
        // The preview lays out the table itself; `pages` serves only the direct print below.
        // Accepted means printed, so merely closing the preview returns false.
        TablePreview preview(table, printer, QApplication::activeWindow());
        preview.setWindowState(Qt::WindowMaximized);
        return common::execModal(preview) == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (common::execModal(dialog) != QDialog::Accepted)
        return false;
    return paintPages(pages, printer);
}

} // namespace

// Without a model only the title remains; a view that is no `QTableView` keeps the default widths
// and wrapping.
ExportTable fromGrid(const QAbstractItemView &grid, const QString &title)
{
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return ExportTable{title, {}, {}, true};
    ExportTable t = fromModel(*model, title);
    const auto *view = qobject_cast<const QTableView *>(&grid);
    if (!view)
        return t;
    t.wordWrap = view->wordWrap();
    // The table's column of each model column: by field name for a data set (pictures have
    // none), by position for any other model.
    const auto *dsModel = qobject_cast<const DataSetModel *>(model);
    // Positions can differ for a data set: with a picture at model column 1, the field at model
    // column 2 may be table column 1.
    auto tableColumn = [&](int modelColumn) -> qsizetype {
        if (!dsModel)
            return modelColumn;
        const QString name = dsModel->dataSet()->field(dsModel->fieldAt(modelColumn)).name();
        for (qsizetype c = 0; c < t.columns.size(); ++c)
            if (t.columns.at(c).name == name)
                return c;
        return -1;
    };
    const auto *dataGrid = qobject_cast<const DataGrid *>(view);
    QList<qsizetype> shown;
    for (int mc = 0; mc < model->columnCount(); ++mc) {
        const qsizetype c = tableColumn(mc);
        if (c < 0 || view->isColumnHidden(mc))
            continue;
        // Pixels, which the layout converts at 96 to the inch: 120 become 31.75 mm.
        t.columns[c].width = view->columnWidth(mc);
        if (dataGrid)
            t.columns[c].footer = dataGrid->footerText(t.columns.at(c).name);
        shown << c;
    }
    if (shown.size() == t.columns.size())
        return t;
    // Columns the grid hides are not printed either.
    ExportTable out{t.title, {}, {}, t.wordWrap};
    for (qsizetype c : std::as_const(shown))
        out.columns << t.columns.at(c);
    for (const QVariantList &row : std::as_const(t.rows)) {
        QVariantList values;
        // `value()` yields an invalid QVariant past a row's end, so a short row keeps its columns
        // aligned.
        for (qsizetype c : std::as_const(shown))
            values << row.value(c);
        out.rows << values;
    }
    return out;
}

PrintHandler setPrintHandler(PrintHandler handler)
{
    // Returns the previous handler, so a caller can put it back afterwards.
    return std::exchange(printHandler(), std::move(handler));
}

bool printTable(const ExportTable &table, PrintMode mode)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300); // enough for a list; finer resolutions only cost time
    printer.setDocName(table.title);
    const report::PreparedReport pages = layoutPages(table);
    applyPageLayout(printer, pages); // the dialogs start from the pages' paper and margins
    if (!printHandler())
        return showRealPrint(printer, mode, table, pages);
    // The callback refers to the local `pages`, so the handler must call it before returning and
    // not keep it.
    return printHandler()(printer, mode, [&pages](QPrinter &p) { paintPages(pages, p); });
}

} // namespace common::exporting
