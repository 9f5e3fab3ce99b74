#pragma once

#include <QString>

namespace common {
class DataSet;
}

namespace workstation::frontdesk {

// "会员消费明细" of a checkout or an entry bill: the card-journal rows of kind "XF" it wrote,
// with the member's name and the card type's name (the receipts, the entry slip and the
// settled-bill page read it).
void openCardConsumption(common::DataSet &ds, const QString &documentNumber);

// "下单明细" of a checkout: the lines it settled (not cancelled), in the order they were
// ordered, with item, unit, price-rule, salesperson, sparring-partner and venue names and the
// item's flags; the grid shows the given flag, item, unit, price, quantity, deducted quantity,
// discount, money, discount note, venue, salesperson, time and note under their captions.
void openCheckoutLines(common::DataSet &ds, const QString &checkoutNumber);

// "结账方式" of a checkout: its payment rows with the payment method's, member's and card
// type's names; the grid shows the method and the money.
void openCheckoutPayments(common::DataSet &ds, const QString &checkoutNumber);

} // namespace workstation::frontdesk
