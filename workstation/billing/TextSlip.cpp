/*
 * Prints a text slip by drawing its lines on a paint device, with one replaceable handler between
 * callers and the printer. printSlip asks the handler first and otherwise goes through print to
 * draw, which takes the line corners from positions. The handler is a single function-wide static,
 * so setting it affects every later printSlip call.
 */
#include "TextSlip.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace workstation {

namespace {
SlipHandler &slipHandler()
{
    static SlipHandler handler;
    return handler;
}
} // namespace

void printSlip(const TextSlip &slip, const QString &printerName)
{
    if (slipHandler())
        slipHandler()(slip, printerName);
    else
        slip.print(printerName);
}

SlipHandler setSlipHandler(SlipHandler handler)
{
    // Swaps in one step, so a caller can keep the returned handler and put it back afterwards.
    return std::exchange(slipHandler(), std::move(handler));
}

QList<QPoint> TextSlip::positions(int count, int h)
{
    QList<QPoint> out;
    // With h = 20 three lines start at 0, 40 and 80; a count of 0 gives an empty list.
    for (int k = 0; k < count; ++k)
        out.append(QPoint(0, 2 * k * h));
    return out;
}

void TextSlip::draw(QPaintDevice &device) const
{
    QPainter painter(&device);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The step is measured in the bold font before any size is set.
    const int h = QFontMetrics(font, &device).boundingRect(QStringLiteral("字")).height();
    const QStringList all = QStringList{QStringLiteral("  ") + clubName} + lines;
    const QList<QPoint> at = positions(all.size(), h);
    for (int k = 0; k < all.size(); ++k) {
        font.setPointSize(k == 0 ? 13 : 12);
        painter.setFont(font);
        const QFontMetrics metrics(font, &device);
        painter.drawText(QRect(at[k], QSize(device.width(), metrics.height())), Qt::AlignLeft | Qt::AlignTop, all[k]);
    }
}

bool TextSlip::print(const QString &printerName) const
{
    QPrinter printer(QPrinterInfo::printerInfo(printerName));
    printer.setDocName(QString());
    if (!printer.isValid())
        return false;
    draw(printer);
    return true;
}

} // namespace workstation
