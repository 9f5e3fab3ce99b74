#pragma once

#include "GraphGeometry.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

namespace workstation::text {

// Lines of at most maxWidth pixels in the metrics' font, joined with CR LF.
QString WrapText(const QFontMetrics &metrics, const QString &text, int maxWidth);

// WrapText to the rectangle's width, cut to the lines that fit its height; a cut text ends in
// the cut marker, shortened until the line fits.
QString FitText(const QFontMetrics &metrics, const QString &text, const GraphRect &rect);

// A caption as FitText lays it out in an area of a size, with the extent of its lines.
struct FittedText {
    QString shown;   // the lines joined with CR LF
    int width = 0;   // the widest line
    int height = 0;  // the lines' height together
};

// The fitted captions of a board by font, text and area size. A board shows the same few
// captions on many tiles (the state texts, the opening times), and measuring a caption is what
// makes and repaints a board slow; a laid-out caption depends on nothing else.
class FittedTextCache {
public:
    const FittedText &fit(const QFont &font, const QString &text, QSize area);

private:
    struct Key {
        QFont font;
        QString text;
        QSize area;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &k, size_t seed = 0) { return qHashMulti(seed, k.font, k.text, k.area.width(), k.area.height()); }
    };
    QHash<Key, FittedText> m_fitted;
};

// The marker that ends a cut caption: the ellipsis when the font has it, else three points.
QString CutMarker(const QFontMetrics &metrics);

// Paints what the control's parent shows below the control, so that the control's client
// point (x, y) lands at the painter's origin.
void PaintUnderneath(QWidget *control, QPainter &painter, int x, int y);

} // namespace workstation::text
