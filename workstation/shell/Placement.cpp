/*
 * Fits windows and panels to small screens. placeOnScreen shrinks a top-level window to its
 * screen's available area and then moves it inside; scrolledWhenSmall wraps a panel in a scroll
 * area that follows the panel's own showing and hiding.
 */
#include "Placement.h"

#include <QEvent>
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
    // A centre that lies on no screen falls back to the window's own screen.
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
    // right() is the last pixel inside, hence the + 1: in an area 0 to 999, a 300 wide window
    // wanted at 900 lands at 700. The outer max lets the left edge win when the window is still
    // too wide.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height())));
    if (topLeft != frame.topLeft())
        window->move(topLeft);
}

namespace {

class PanelScrollArea : public QScrollArea {
public:
    PanelScrollArea(QWidget *panel, Qt::Orientations scrolls) : QScrollArea(panel->parentWidget())
    {
        // Read before setWidget, which reparents the panel and so disturbs its visibility; the
        // state is put back afterwards.
        const bool hidden = panel->isHidden();
        setObjectName(panel->objectName() + QStringLiteral("Scroll"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(panel);
        panel->setVisible(!hidden);
        setVisible(!hidden);
        if (!scrolls.testFlag(Qt::Vertical)) {
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Room for the horizontal bar is added, since a panel it covered could not be scrolled
            // up.
            setMinimumHeight(panel->minimumSizeHint().height() + horizontalScrollBar()->sizeHint().height());
            setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        }
    }
    // The whole panel, where QScrollArea would cap it at a few dozen lines of text.
    QSize sizeHint() const override
    {
        const QWidget *panel = widget();
        return panel ? panel->sizeHint().expandedTo(panel->minimumSizeHint()) : QScrollArea::sizeHint();
    }

protected:
    // setWidget installs this filter on the panel, so callers can go on showing and hiding the
    // panel itself without leaving an empty scroll area behind.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            setVisible(event->type() == QEvent::ShowToParent);
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

QScrollArea *scrolledWhenSmall(QWidget *panel, Qt::Orientations scrolls)
{
    return new PanelScrollArea(panel, scrolls);
}

} // namespace workstation
