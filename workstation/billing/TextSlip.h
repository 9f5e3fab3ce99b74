#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QPaintDevice;

namespace workstation {

// The text slips the desk prints straight on its default printer (deposit, locker rental):
// bold black text at the left edge; with h the height of "字" in the device's bold default
// font, line k stands at y = 2·k·h (its top); the club name, two spaces before it, in 13
// points, every further line in 12.
struct TextSlip {
    QString clubName;
    QStringList lines;  // the lines after the club name

    // The top-left corner of each line, the club name's first, for a line step h.
    static QList<QPoint> positions(int count, int h);
    // Draws the slip on a device (a printer, or an image in a test).
    void draw(QPaintDevice &device) const;
    // Prints on the named printer; false when it cannot be opened.
    bool print(const QString &printerName) const;
};

// Sends a slip to the named printer, or to the handler a test installed in its place.
void printSlip(const TextSlip &slip, const QString &printerName);
using SlipHandler = std::function<void(const TextSlip &slip, const QString &printerName)>;
// Installs a handler in place of the printer; an empty one restores it. Returns the previous.
SlipHandler setSlipHandler(SlipHandler handler);

} // namespace workstation
