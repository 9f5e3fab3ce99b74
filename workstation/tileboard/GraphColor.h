#pragma once

#include <QColor>

namespace workstation {

// Colours as the board's settings give them: 0x00BBGGRR integers, or a negative value naming a
// system colour by its index in the low byte (0x80000000 | index).
QColor colorFromBgr(qint32 value);
// The BGR integer of an opaque colour.
qint32 bgrFromColor(const QColor &color);

// Colours the board names.
namespace bgr {
inline constexpr qint32 Black = 0x000000;
inline constexpr qint32 White = 0xFFFFFF;
inline constexpr qint32 Blue = 0xFF0000;
inline constexpr qint32 Green = 0x008000;
inline constexpr qint32 Grey = 0x808080; // 8421504
inline constexpr qint32 ButtonHighlight = qint32(0x80000014); // -16777196 as the settings store it
} // namespace bgr

} // namespace workstation
