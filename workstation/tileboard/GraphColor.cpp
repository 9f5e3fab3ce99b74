#include "GraphColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace workstation {

namespace {

// System colour indexes of the settings, mapped to the palette roles that stand for them here.
QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 1: // desktop
    case 2: // active caption
        return palette.color(QPalette::Highlight);
    case 4: // menu
    case 15: // button face
    case 22: // 3D light
        return palette.color(QPalette::Button);
    case 5: // window
        return palette.color(QPalette::Base);
    case 6: // window frame
    case 16: // button shadow
        return palette.color(QPalette::Mid);
    case 7: // menu text
    case 8: // window text
    case 18: // button text
        return palette.color(QPalette::WindowText);
    case 9: // caption text
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 21: // 3D dark shadow
        return palette.color(QPalette::Shadow);
    case 23: // info text
        return palette.color(QPalette::ToolTipText);
    case 24: // info background
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace

QColor colorFromBgr(qint32 value)
{
    if (value < 0)
        return systemColor(value & 0xFF);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 bgrFromColor(const QColor &color)
{
    const QColor c = color.toRgb();
    return qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace workstation
