/*
 * Brings prepared pages onto a printer, into a PDF file or into an Excel sheet. Printer and PDF
 * share paintAll, which walks the pages and lets its caller set up each one before paintPage draws
 * it. Positions arrive in millimetres with the page margins already in them, so the devices are
 * set to zero margins. The Excel export does not paint: it derives rows and columns from the
 * positions of the texts. printReport hands the report to the installed handler, or to the real
 * printer when there is none.
 */
#include "Output.h"

#include "common/FieldValue.h"
#include "common/Seams.h"
#include "database/Money.h"

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <set>
#include <xlsxwriter.h>

namespace common::report {

namespace {

// One handler for the whole process, created empty on first use and shared by setPrintHandler and
// printReport.
PrintHandler &printSlot()
{
    static PrintHandler handler;
    return handler;
}

// beforePage runs before the painter begins on the first page and before each later page is drawn;
// returning false ends the run. The device's resolution must be set by then: 300 dpi gives about
// 11.8 pixels per millimetre. With no pages the painter never begins.
void paintAll(QPaintDevice &device, const PreparedReport &report, const std::function<bool(int)> &beforePage)
{
    QPainter painter;
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (int i = 0; i < report.pages.size(); ++i) {
        if (!beforePage(i))
            return;
        if (i == 0 && !painter.begin(&device))
            return;
        paintPage(painter, report.pages[i], pxPerMm);
    }
    if (painter.isActive())
        painter.end();
}

// ExactMatch keeps a size close to a standard one from being replaced by it, which matters for
// roll pages that are as long as their content.
QPageSize pageSizeOf(const PreparedPage &page)
{
    return QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// False means that printing failed. An empty report and a cancelled dialog both return true, as
// there is nothing to report as an error.
bool printOnPrinter(const PreparedReport &report, const PageSettings &settings)
{
    if (report.pages.isEmpty())
        return true;
    QPrinter printer(QPrinter::HighResolution);
    const QString name = common::defaultPrinterName();
    if (name.isEmpty())
        return false;
    printer.setPrinterName(name);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setPageSize(pageSizeOf(report.pages.first()));
    if (settings.showPrintDialog) {
        QPrintDialog dialog(&printer);
        if (common::execModal(dialog) != QDialog::Accepted)
            return true; // the user chose not to print
    }
    // Asked after the dialog, because another printer may have been chosen there.
    if (!printer.isValid())
        return false;
    bool ok = true;
    paintAll(printer, report, [&](int i) {
        if (i > 0) {
            // The size has to be set before newPage() to hold for the page it begins.
            printer.setPageSize(pageSizeOf(report.pages[i]));
            ok = printer.newPage();
        }
        return ok;
    });
    return ok && printer.printerState() != QPrinter::Error;
}

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page, double pxPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Fonts are given in points of the device; the zoom of a preview scales them too.
    const double devicePxPerMm = painter.device()->logicalDpiY() / 25.4;
    // On the device's own scale this is 1. A preview that draws at twice the screen's pixels per
    // millimetre gets 2, so a 9 point font is drawn at 18 and line breaks stay in proportion.
    const double fontScale = pxPerMm / devicePxPerMm;
    auto scaled = [&](const QRectF &r) {
        return QRectF(r.x() * pxPerMm, r.y() * pxPerMm, r.width() * pxPerMm, r.height() * pxPerMm);
    };
    painter.fillRect(QRectF(0, 0, page.size.width() * pxPerMm, page.size.height() * pxPerMm), Qt::white);
    for (const PreparedItem &item : page.items) {
        // At least one pixel wide, so thin lines do not vanish at a small zoom.
        QPen pen(Qt::black, qMax(1.0, item.lineWidth * pxPerMm));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF r = scaled(item.rect);
        switch (item.type) {
        case ReportObject::Type::Text: {
            FontSpec spec = item.font;
            spec.size = (spec.size > 0 ? spec.size : 9) * fontScale;
            painter.setFont(qfont(spec));
            int flags = int(item.align);
            if (item.wordWrap)
                flags |= Qt::TextWordWrap;
            // The same padding that the layout subtracts when it measures; if the two differed,
            // texts could wrap differently from the height reserved for them.
            const double pad = TextPad * pxPerMm;
            painter.drawText(r.adjusted(pad, 0, -pad, 0), flags, item.text);
            if (item.frame)
                painter.drawRect(r);
            break;
        }
        case ReportObject::Type::Line:
            // The line is the diagonal of its rectangle, so zero height makes it horizontal and
            // zero width vertical.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportObject::Type::Rect:
            painter.drawRect(r);
            break;
        case ReportObject::Type::Picture: {
            const QImage image = QImage::fromData(item.picture);
            if (image.isNull())
                break;
            // Fits the picture into its rectangle at the top left: a 200 x 100 image in a 40 x 40
            // mm box becomes 40 x 20 mm.
            const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(r.topLeft(), fitted), image);
            break;
        }
        }
    }
    painter.restore();
}

bool writePdf(const PreparedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!report.pages.isEmpty())
        writer.setPageSize(pageSizeOf(report.pages.first()));
    bool ok = true;
    paintAll(writer, report, [&](int i) {
        if (i > 0) {
            writer.setPageSize(pageSizeOf(report.pages[i]));
            ok = writer.newPage();
        }
        return ok;
    });
    if (report.pages.isEmpty()) { // an empty report still makes a readable file
        // Beginning and ending a painter is enough to make the writer put out a document.
        QPainter p(&writer);
    }
    return ok && QFileInfo::exists(path);
}

bool exportExcel(const PreparedReport &report, const QString &path)
{
    // Rows: the distinct tops of the texts, page after page; columns: distinct left edges,
    // rounded to whole millimetres.
    struct Cell { int page; int top; int left; const PreparedItem *item; };
    // The cells point into the report's own items, so the report must stay unchanged until the
    // export is done.
    QList<Cell> cells;
    std::set<int> lefts;
    for (int p = 0; p < report.pages.size(); ++p)
        for (const PreparedItem &item : report.pages[p].items)
            if (item.type == ReportObject::Type::Text && !item.text.isEmpty()) {
                // Rounding brings texts that stand almost level into one row: tops of 19.6 and
                // 20.3 both become 20.
                cells.append({p, int(std::lround(item.rect.top())), int(std::lround(item.rect.left())), &item});
                lefts.insert(cells.last().left);
            }
    QMap<std::pair<int, int>, int> rowOf;
    for (const Cell &c : cells)
        rowOf.insert({c.page, c.top}, 0);
    int row = 0;
    // The map is sorted by page, then top, so numbering it in order puts the rows in reading
    // order. This needs all tops collected first.
    for (auto it = rowOf.begin(); it != rowOf.end(); ++it)
        it.value() = row++;
    // The set is sorted, so a left edge's place in it is its column: edges 0, 30 and 62 give
    // columns 0, 1 and 2.
    const QList<int> columns(lefts.begin(), lefts.end());

    lxw_workbook *workbook = workbook_new(path.toLocal8Bit().constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *cents = workbook_add_format(workbook);
    format_set_num_format(cents, "0.00");
    for (const Cell &c : cells) {
        const lxw_row_t r = lxw_row_t(rowOf.value({c.page, c.top}));
        const lxw_col_t col = lxw_col_t(columns.indexOf(c.left));
        // A number only where the text is a number's value: a code, card or phone number
        // read from a text field stays the text it is.
        const QVariant &value = c.item->value;
        const FieldKind kind = fieldvalue::kindOf(value.metaType());
        if (value.isValid() && isNumber(kind)) {
            const bool whole = kind == FieldKind::Integer;
            // Integers are written without a format; other numbers go through Money and show two
            // decimals.
            worksheet_write_number(sheet, r, col, whole ? double(value.toLongLong()) : db::Money::fromVariantOrZero(value).toDouble(),
                                   whole ? nullptr : cents);
        } else {
            worksheet_write_string(sheet, r, col, c.item->text.toUtf8().constData(), nullptr);
        }
    }
    // The file is written here, so a bad path or a full disk shows up now. Closing also frees the
    // workbook with its sheet and formats, which must not be used afterwards.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// Returns the handler that was installed, so a test can put it back.
PrintHandler setPrintHandler(PrintHandler handler)
{
    PrintHandler previous = std::move(printSlot());
    printSlot() = std::move(handler);
    return previous;
}

bool printReport(const PreparedReport &report, const PageSettings &page)
{
    if (printSlot())
        return printSlot()(report, page);
    return printOnPrinter(report, page);
}

} // namespace common::report
