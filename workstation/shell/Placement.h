#pragma once

#include <QPoint>
#include <Qt>
#include <optional>

class QScrollArea;
class QWidget;

namespace workstation {

// Keeps a top-level window wholly inside the available area of the screen it opens on: a
// window larger than that area is made smaller (down to its layout's minimum), and one lying
// partly outside is moved in, its top left corner kept on the screen when even its minimum
// does not fit. With a centre, the window is first centred on it (the window that opened it).
void placeOnScreen(QWidget *window, std::optional<QPoint> centre = std::nullopt);

// A panel of boxes in rows that keeps its layout in a window smaller than it: put into the
// returned area in its place, it scrolls instead of squeezing its captions and boxes, sideways
// only (the area as high as the panel) or both ways. Where the window has the room the area
// asks for the whole panel; it shows and hides with the panel.
QScrollArea *scrolledWhenSmall(QWidget *panel, Qt::Orientations scrolls);

} // namespace workstation
