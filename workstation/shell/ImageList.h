#pragma once

#include <QIcon>

namespace workstation {

// The hubs' small image list: the icons of the navigation entries and of the page tabs,
// addressed by index. The icons are drawn in code, at 16 and 32 pixels.
class TImageList {
public:
    static constexpr int Count = 40;
    // The icon at the index; a null icon outside the list.
    QIcon icon(int index) const;
};

} // namespace workstation
