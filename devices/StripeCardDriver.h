#pragma once

// The magnetic-stripe card reader and writer. The library keeps its own port.
#include <QString>

namespace devices {

// What every caller passes to JinCardInit: port 1, 9600 baud, no parity, 8 data bits, 1 stop bit.
inline QString stripeReaderPortSettings() { return QStringLiteral("1,9600,n,8,1"); }

// Opens the reader; on failure shows "刷卡器初始化失败!" and returns false.
bool JinCardInit(const QString &portSettings);
// The text on the card; on failure shows "读卡失败!" and returns empty.
QString JinCardRead();
// Writes the text on the card; on failure shows "写卡失败!" and returns false.
bool JinCardWrite(const QString &text);
// Closes the reader; errors are ignored.
void JinCardClose();

} // namespace devices
