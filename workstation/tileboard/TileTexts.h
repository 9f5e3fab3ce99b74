#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

namespace workstation::tiles {

// The top line of a tile holds two corner texts: the code on the left and the name on the
// right. Where they would run over each other, or the name over the tile's edge, the name gives
// way: a smaller font, down to 6 points, and at worst cut with "…" after the code. What to draw
// the name with.
struct CornerText {
    QString text;
    QRectF rect;
    QFont font;
    int flags = 0;
};
// codeDrawn: where the code is drawn (empty without a code); nameArea and flags: where and
// how the name would be drawn alone; tile: where the tile's texts may be drawn.
CornerText nameBesideCode(const QRectF &codeDrawn, const QRectF &nameArea, int flags, const QString &name, const QFont &font,
                          const QRectF &tile);

// Where a text drawn at `drawn` goes so that it stays on its tile: moved across by as much as
// it runs over the tile's left or right edge (one wider than the tile starts at its left edge).
QRectF keptInside(const QRectF &drawn, const QRectF &tile);

} // namespace workstation::tiles
