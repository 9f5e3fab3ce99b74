#include "TablePages.h"

#include "common/report/Output.h"
#include "common/report/TextFit.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace common::exporting {

namespace {

using report::PreparedItem;
using report::PreparedPage;
using ItemType = report::ReportObject::Type;
using report::FitSlack;
using report::isFreeText;
using report::ShortText;
using report::TextMeasure;
using report::TextPad;

constexpr double ScreenDpi = 96;      // the grid's column widths are screen pixels
constexpr double CellPadX = 0.4;      // a little more than the painter's pad, so a measured line never touches a line
constexpr double CellPadY = 0.6;
constexpr double MinColumn = 6;       // mm
constexpr double MaxTextColumn = 70;  // mm: a column sized by its texts wraps longer ones

TextMeasure measure(bool bold, double fontSize)
{
    return TextMeasure({QString(), fontSize, bold, false});
}

// One row as laid out: the lines of each cell.
struct Row {
    QList<QStringList> cells;
    bool bold = false;
    qsizetype lineCount() const
    {
        qsizetype n = 1;
        for (const QStringList &c : cells)
            n = std::max(n, c.size());
        return n;
    }
};

class Paginator {
public:
    explicit Paginator(const ExportTable &t)
        : m_table(t), m_plain(measure(false, page::FontSize)), m_bold(measure(true, page::FontSize))
    {
    }

    report::PreparedReport run()
    {
        columnWidths();
        m_headings.bold = true;
        for (int c = 0; c < m_table.columns.size(); ++c)
            m_headings.cells << cellLines(m_table.columns.at(c).label, c, m_bold);
        startPage();
        for (int r = 0; r < m_table.rows.size(); ++r) {
            Row row;
            for (int c = 0; c < m_table.columns.size(); ++c)
                row.cells << cellLines(cellText(m_table, r, c), c, m_plain);
            place(row);
        }
        Row footer;
        footer.bold = true;
        bool anyFooter = false;
        for (int c = 0; c < m_table.columns.size(); ++c) {
            footer.cells << cellLines(m_table.columns.at(c).footer, c, m_bold);
            anyFooter = anyFooter || !m_table.columns.at(c).footer.isEmpty();
        }
        if (anyFooter)
            place(footer);
        finishPage();
        const int pages = int(m_report.pages.size());
        for (int p = 0; p < pages; ++p)
            m_report.pages[p].items.append(text(QRectF(page::Margin, m_paper.height() - page::Margin, bodyWidth(),
                                                       page::Margin - page::HeaderDistance),
                                                QStringLiteral("%1 / %2").arg(p + 1).arg(pages),
                                                Qt::AlignHCenter | Qt::AlignBottom, false));
        return std::move(m_report);
    }

private:
    double bodyWidth() const { return m_paper.width() - 2 * page::Margin; }
    double bodyBottom() const { return m_paper.height() - page::Margin; }

    // Each column's wanted width: the grid's where it gave one (never narrower than the
    // heading, which the grid shows whole), else as wide as its widest text; and the least
    // width that breaks none of its numbers, codes and dates nor a short text (a long text
    // may still wrap).
    report::ColumnWidths measureColumns() const
    {
        const double pad = 2 * (TextPad + CellPadX);
        report::ColumnWidths out;
        for (int c = 0; c < m_table.columns.size(); ++c) {
            const ExportTable::Column &col = m_table.columns.at(c);
            double least = std::max(m_bold.unbroken(col.label, false), m_bold.unbroken(col.footer, !isFreeText(col.kind)));
            double widest = std::max(m_bold.width(col.label), m_bold.width(col.footer));
            for (int r = 0; r < m_table.rows.size(); ++r) {
                const QString cell = cellText(m_table, r, c);
                least = std::max(least, m_plain.unbroken(cell, !isFreeText(col.kind)));
                widest = std::max(widest, m_plain.width(cell));
            }
            if (isFreeText(col.kind))
                least = std::max(least, std::min(widest, m_plain.width(QString::fromUtf16(ShortText))));
            least = std::max(least + pad + FitSlack, MinColumn);
            double w = col.width > 0 ? std::max(col.width * 25.4 / ScreenDpi, m_bold.width(col.label) + pad)
                                     : std::min(widest + pad, MaxTextColumn);
            out.wanted << std::max({w, least, MinColumn});
            out.least << least;
        }
        return out;
    }

    // The paper and the columns: A4 upright when the least widths fit across it, else on its
    // side; then the columns fitted across it (report::fitColumns: a smaller font where their
    // least widths do not fit, long texts wrapping where they are wider together).
    void columnWidths()
    {
        const report::ColumnWidths w = measureColumns();
        const bool landscape = report::ColumnWidths::sum(w.least) > page::Width - 2 * page::Margin;
        m_paper = landscape ? QSizeF(page::Height, page::Width) : QSizeF(page::Width, page::Height);
        const report::FittedColumns fitted = report::fitColumns(m_fontSize, bodyWidth(), w, [this](double size) {
            m_fontSize = size;
            m_plain = measure(false, size);
            m_bold = measure(true, size);
            return measureColumns();
        });
        m_widths = fitted.widths;
        double x = page::Margin;
        for (double width : std::as_const(m_widths)) {
            m_lefts << x;
            x += width;
        }
    }

    QStringList cellLines(const QString &s, int column, const TextMeasure &m) const
    {
        if (s.isEmpty())
            return {};
        return m.lines(s, m_widths.at(column) - 2 * (TextPad + CellPadX), m_table.wordWrap);
    }

    double heightOf(qsizetype lines, bool bold) const
    {
        return double(lines) * (bold ? m_bold : m_plain).lineHeight() + 2 * CellPadY;
    }

    void startPage()
    {
        m_report.pages.append(PreparedPage{m_paper, {}});
        m_page = &m_report.pages.last();
        m_page->items.append(text(QRectF(page::Margin, page::HeaderDistance, bodyWidth(), page::Margin - page::HeaderDistance),
                                  m_table.title, Qt::AlignHCenter | Qt::AlignTop, true));
        m_tableTop = m_y = page::Margin;
        if (!m_table.columns.isEmpty())
            placeSlice(m_headings, 0, m_headings.lineCount());
    }

    // Closes a page's table: the column lines from its top to its last row.
    void finishPage()
    {
        if (m_table.columns.isEmpty())
            return;
        for (qsizetype c = 0; c <= m_lefts.size(); ++c) {
            const double x = c < m_lefts.size() ? m_lefts.at(c) : m_lefts.last() + m_widths.last();
            m_page->items.append(line(QPointF(x, m_tableTop), QPointF(x, m_y)));
        }
        m_page->items.append(line(QPointF(m_lefts.first(), m_tableTop), QPointF(m_lefts.last() + m_widths.last(), m_tableTop)));
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // A row goes where it fits, else on a new page; a row taller than a whole page starts
    // where it stands and goes on over as many pages as it needs.
    void place(const Row &row)
    {
        const qsizetype lines = row.lineCount();
        const double lh = (row.bold ? m_bold : m_plain).lineHeight();
        if (m_y + heightOf(lines, row.bold) <= bodyBottom()) {
            placeSlice(row, 0, lines);
            return;
        }
        const bool fitsAPage = m_tableTop + heightOf(m_headings.lineCount(), true) + heightOf(lines, row.bold) <= bodyBottom();
        if (fitsAPage || m_y + heightOf(1, row.bold) > bodyBottom())
            newPage();
        qsizetype first = 0;
        while (first < lines) {
            // At least one line a page, so that a page too small for any still moves on.
            const qsizetype room = std::max<qsizetype>(1, qsizetype((bodyBottom() - m_y - 2 * CellPadY) / lh));
            const qsizetype count = std::min(room, lines - first);
            placeSlice(row, first, count);
            first += count;
            if (first < lines)
                newPage();
        }
    }

    // Lines [first, first + count) of a row at the current height.
    void placeSlice(const Row &row, qsizetype first, qsizetype count)
    {
        const double h = heightOf(count, row.bold);
        for (int c = 0; c < row.cells.size(); ++c) {
            const QStringList cell = row.cells.at(c).mid(first, count);
            if (cell.isEmpty())
                continue;
            const Qt::Alignment horizontal =
                isNumber(m_table.columns.at(c).kind) && &row != &m_headings ? Qt::AlignRight : Qt::AlignLeft;
            // One item a line, at the height measured here: the painter's own line spacing
            // may differ a little and must not push a line out of its row.
            const double x = m_lefts.at(c) + CellPadX, lh = (row.bold ? m_bold : m_plain).lineHeight();
            for (qsizetype l = 0; l < cell.size(); ++l)
                m_page->items.append(text(QRectF(x, m_y + CellPadY + double(l) * lh, m_widths.at(c) - 2 * CellPadX, lh + CellPadY),
                                          cell.at(l), horizontal | Qt::AlignTop, row.bold));
        }
        m_y += h;
        m_page->items.append(line(QPointF(m_lefts.first(), m_y), QPointF(m_lefts.last() + m_widths.last(), m_y)));
    }

    PreparedItem text(const QRectF &r, const QString &s, Qt::Alignment align, bool bold) const
    {
        PreparedItem item;
        item.type = ItemType::Text;
        item.rect = r;
        item.text = s;
        item.font.size = m_fontSize;
        item.font.bold = bold;
        item.align = align;
        return item;
    }
    static PreparedItem line(QPointF from, QPointF to)
    {
        PreparedItem item;
        item.type = ItemType::Line;
        item.rect = QRectF(from, to);
        item.lineWidth = 0.15;
        return item;
    }

    const ExportTable &m_table;
    double m_fontSize = page::FontSize;
    TextMeasure m_plain, m_bold;
    QSizeF m_paper{page::Width, page::Height};
    QList<double> m_widths, m_lefts;
    Row m_headings;
    report::PreparedReport m_report;
    PreparedPage *m_page = nullptr;
    double m_tableTop = 0, m_y = 0;
};

} // namespace

report::PreparedReport layoutPages(const ExportTable &table)
{
    return Paginator(table).run();
}

bool applyPageLayout(QPagedPaintDevice &device, const report::PreparedReport &pages)
{
    const bool landscape = !pages.pages.isEmpty() && pages.pages.first().size.width() > pages.pages.first().size.height();
    QPageLayout layout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(page::Margin, page::Margin, page::Margin, page::Margin), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return device.setPageLayout(layout);
}

bool paintPages(const report::PreparedReport &pages, QPagedPaintDevice &device)
{
    if (!applyPageLayout(device, pages))
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (int i = 0; i < pages.pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        report::paintPage(painter, pages.pages.at(i), pxPerMm);
    }
    return painter.end();
}

bool paintPages(const ExportTable &table, QPagedPaintDevice &device)
{
    return paintPages(layoutPages(table), device);
}

} // namespace common::exporting
