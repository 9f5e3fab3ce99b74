#pragma once

#include "GraphGeometry.h"

#include <QFontMetrics>
#include <QString>

class QPainter;
class QWidget;

namespace workstation::text {

// Lines of at most maxWidth pixels in the metrics' font, joined with CR LF.
QString WrapText(const QFontMetrics &metrics, const QString &text, int maxWidth);

// WrapText to the rectangle's width, cut to the lines that fit its height; a cut text ends in
// the cut marker, shortened until the line fits.
QString FitText(const QFontMetrics &metrics, const QString &text, const GraphRect &rect);

// The marker that ends a cut caption: the ellipsis when the font has it, else three points.
QString CutMarker(const QFontMetrics &metrics);

// Paints what the control's parent shows below the control, so that the control's client
// point (x, y) lands at the painter's origin.
void PaintUnderneath(QWidget *control, QPainter &painter, int x, int y);

} // namespace workstation::text
