/*
 * A table widget that draws booking bars over time slots and shows a balloon for the cell under
 * the mouse. The setters store colour, caption, title, balloon and tag as item data; BarDelegate
 * paints from the first two, and the tooltip handler builds HTML from the rest. Call reset before
 * filling the grid, because it drops the old contents and sets the fixed counts that cell uses for
 * shading.
 */
#include "SlotGrid.h"

#include "BookingSlots.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace workstation {

namespace {

// Paints a bar over its merged cell: the colour, and the caption in black near the top left
// (white on pure blue).
class BarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant colour = index.data(TSlotGrid::BarColourRole);
        // A cell without a bar colour is an ordinary cell and keeps the standard painting.
        if (!colour.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QColor c = colour.value<QColor>();
        painter->save();
        // One pixel is left free above and below, which keeps bars in neighbouring rows apart.
        painter->fillRect(option.rect.adjusted(0, 1, 0, -1), c);
        painter->setPen(c == QColor(Qt::blue) ? Qt::white : Qt::black);
        painter->drawText(option.rect.adjusted(2, 1, -1, -1), Qt::AlignLeft | Qt::AlignTop,
                          index.data(TSlotGrid::BarCaptionRole).toString());
        painter->restore();
    }
};

} // namespace

TSlotGrid::TSlotGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new BarDelegate(this));
    verticalHeader()->setDefaultSectionSize(22);
    // Slot columns are 12 pixels wide, narrower than the style's least section.
    horizontalHeader()->setMinimumSectionSize(1);
}

void TSlotGrid::reset(int rows, int columns, int fixedRows, int fixedColumns)
{
    // Clearing the items does not remove merged cells, so the spans need a call of their own; old
    // bars would otherwise leave their merges behind.
    clearSpans();
    clear();
    setRowCount(rows);
    setColumnCount(columns);
    m_fixedRows = fixedRows;
    m_fixedColumns = fixedColumns;
}

// Creates the item on first use and shades it only then. With 1 fixed row and 2 fixed columns,
// cells (0,5) and (3,1) are shaded and (3,2) is not. The readers call item instead, so reading
// never fills the table.
QTableWidgetItem *TSlotGrid::cell(int row, int column)
{
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        if (row < m_fixedRows || column < m_fixedColumns)
            it->setBackground(palette().color(QPalette::Button));
        setItem(row, column, it);
    }
    return it;
}

QString TSlotGrid::data(int row, int column, int role) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->data(role).toString() : QString();
}

void TSlotGrid::setText(int row, int column, const QString &text)
{
    cell(row, column)->setText(text);
}

QString TSlotGrid::text(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void TSlotGrid::setCellData(int row, int column, const QString &title, const QString &balloon, const QString &tag)
{
    QTableWidgetItem *it = cell(row, column);
    it->setData(TitleRole, title);
    it->setData(BalloonRole, balloon);
    it->setData(TagRole, tag);
}

void TSlotGrid::setBar(int row, int first, int last, const QColor &colour, const QString &caption)
{
    // An empty stay such as first 0, last -1 draws nothing. The columns are not checked against
    // the grid, so the caller must pass valid ones.
    if (last < first || row < 0 || row >= rowCount())
        return;
    merge(row, first, last);
    // A merged cell is painted from its first column, so the bar's data belongs there: first 5 and
    // last 8 merge four columns and store in column 5.
    QTableWidgetItem *it = cell(row, first);
    it->setData(BarColourRole, colour);
    it->setData(BarCaptionRole, caption);
}

void TSlotGrid::merge(int row, int first, int last)
{
    // A single column needs no span.
    if (last > first)
        setSpan(row, first, 1, last - first + 1);
}

QColor TSlotGrid::barColour(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    // A cell without a bar gives an invalid QColor, the same as a missing item.
    return it ? it->data(BarColourRole).value<QColor>() : QColor();
}

TSlotGrid::Balloon TSlotGrid::balloonOf(int row, int column) const
{
    // "RE" anywhere in the tag, in capitals, marks a booking.
    return {bookingslots::balloonTitle(title(row, column)), balloon(row, column), tag(row, column).contains(QStringLiteral("RE"))};
}

QString TSlotGrid::balloonHtml(int row, int column) const
{
    const Balloon b = balloonOf(row, column);
    if (b.heading.isEmpty() && b.body.isEmpty())
        return QString();
    // Escaping comes before the line breaks are put in, or the <br> tags would be escaped as well.
    // Only "\r\n" becomes a break.
    QString body = b.body.toHtmlEscaped();
    body.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    const QString style = b.booking ? QStringLiteral("background-color:#0000ff;color:#ffffff;") : QString();
    const QString mark = b.booking ? QStringLiteral("&#9888; ") : QStringLiteral("&#8505; ");
    return QStringLiteral("<table width=\"300\" style=\"%1\"><tr><td><b>%2%3</b><br>%4</td></tr></table>")
        .arg(style, mark, b.heading.toHtmlEscaped(), body);
}

bool TSlotGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Any column of a merged bar resolves to its first cell, so the balloon data must be
        // stored there.
        const QModelIndex index = indexAt(help->pos());
        const QString html = index.isValid() ? balloonHtml(index.row(), index.column()) : QString();
        if (html.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), html, viewport(), visualRect(index), 32000);
        // The event counts as handled even without a balloon, so the standard tooltip never
        // appears.
        return true;
    }
    return QTableWidget::viewportEvent(event);
}

} // namespace workstation
