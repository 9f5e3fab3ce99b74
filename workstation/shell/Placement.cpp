#include "Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace workstation {

void placeOnScreen(QWidget *window, std::optional<QPoint> centre)
{
    if (!window || !window->isWindow())
        return;
    const QScreen *screen = centre ? QGuiApplication::screenAt(*centre) : nullptr;
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The title bar and borders, once the window system has given them.
    const QRect frame = window->frameGeometry();
    const QSize border = frame.size() - window->size();
    const QSize room = area.size() - border;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room)); // the layout keeps its minimum
    const QSize outer = window->size() + border;
    QPoint topLeft = centre ? *centre - QPoint(outer.width() / 2, outer.height() / 2) : frame.topLeft();
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height())));
    if (topLeft != frame.topLeft())
        window->move(topLeft);
}

QScrollArea *scrolledWhenNarrow(QWidget *panel)
{
    auto *area = new QScrollArea(panel->parentWidget());
    area->setObjectName(panel->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(panel);
    // As high as the panel with the scroll bar under it; as narrow as the window needs.
    area->setMinimumHeight(panel->minimumSizeHint().height() + area->horizontalScrollBar()->sizeHint().height());
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return area;
}

} // namespace workstation
