#pragma once

#include <QString>

namespace common {
class DataSet;
}

namespace workstation::frontdesk {

// "会员消费明细" of a checkout: its card-journal rows of kind "XF" with the member's name and
// the card type's name (the checkout's receipt and the settled-bill page read it).
void openCardConsumption(common::DataSet &ds, const QString &checkoutNumber);

} // namespace workstation::frontdesk
