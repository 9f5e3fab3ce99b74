#include "TileTexts.h"

#include <QFontMetricsF>

#include <algorithm>

namespace workstation::tiles {

CornerText nameBesideCode(const QRectF &codeDrawn, const QRectF &nameArea, int flags, const QString &name, const QFont &font)
{
    CornerText out{name, nameArea, font, flags};
    if (codeDrawn.isEmpty() || name.isEmpty())
        return out;
    const auto drawn = [&] { return QFontMetricsF(out.font).boundingRect(nameArea, flags, name); };
    while (drawn().intersects(codeDrawn) && out.font.pointSizeF() > 6)
        out.font.setPointSizeF(std::max(6.0, out.font.pointSizeF() - 1));
    if (!drawn().intersects(codeDrawn))
        return out;
    // Still too long: after the code, cut to the room left.
    const double gap = 2;
    out.rect = QRectF(codeDrawn.right() + gap, nameArea.top(), std::max(0.0, nameArea.right() - codeDrawn.right() - gap),
                      nameArea.height());
    out.flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    out.text = QFontMetricsF(out.font).elidedText(name, Qt::ElideRight, out.rect.width());
    return out;
}

} // namespace workstation::tiles
