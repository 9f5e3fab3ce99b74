/*
 * Fits a tile's name next to its code by shrinking, then cutting it, and shifts a text sideways
 * back onto its tile. Both work on rectangles alone and draw nothing.
 */
#include "TileTexts.h"

#include <QFontMetricsF>

#include <algorithm>

namespace workstation::tiles {

CornerText nameBesideCode(const QRectF &codeDrawn, const QRectF &nameArea, int flags, const QString &name, const QFont &font,
                          const QRectF &tile)
{
    CornerText out{name, nameArea, font, flags};
    if (name.isEmpty())
        return out;
    // Half a pixel of slack on each side keeps rounding in the font metrics from rejecting a name
    // that just fits.
    const QRectF room = tile.adjusted(-0.5, -0.5, 0.5, 0.5);
    const auto fits = [&] {
        const QRectF drawn = QFontMetricsF(out.font).boundingRect(nameArea, flags, name);
        return !drawn.intersects(codeDrawn) && room.contains(drawn);
    };
    // A 9.5 point font tries 8.5, 7.5, 6.5 and then 6. A font sized in pixels reports -1 points,
    // so it skips straight to the cut.
    while (!fits() && out.font.pointSizeF() > 6)
        out.font.setPointSizeF(std::max(6.0, out.font.pointSizeF() - 1));
    if (fits())
        return out;
    // Still too long: after the code, cut to the room left on the tile.
    const double gap = 2;
    const double left = codeDrawn.isEmpty() ? tile.left() : codeDrawn.right() + gap;
    out.rect = QRectF(left, nameArea.top(), std::max(0.0, tile.right() - left), nameArea.height());
    out.flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    out.text = QFontMetricsF(out.font).elidedText(name, Qt::ElideRight, out.rect.width());
    return out;
}

QRectF keptInside(const QRectF &drawn, const QRectF &tile)
{
    // The left edge wins when both cannot be kept. On a tile from 0 to 120, a text at 100 to 130
    // moves to 90 to 120.
    if (drawn.width() >= tile.width() || drawn.left() < tile.left())
        return drawn.translated(tile.left() - drawn.left(), 0);
    if (drawn.right() > tile.right())
        return drawn.translated(tile.right() - drawn.right(), 0);
    return drawn;
}

} // namespace workstation::tiles
