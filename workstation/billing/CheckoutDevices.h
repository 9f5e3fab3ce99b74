#pragma once

#include <QString>
#include <functional>

namespace workstation {
class TBase_frm;
}

// What a checkout drives after its commit, each through a seam a test replaces: the cash
// drawer's program and the receipt.
namespace workstation::checkoutdevices {

// Starts the cash drawer's program directly (no shell, no arguments) and does not wait;
// false when it could not be started.
using ProgramStarter = std::function<bool(const QString &program)>;
bool startCashDrawer(const QString &program);
// Replaces the starter; an empty one restores the real start. Returns the previous one.
ProgramStarter setCashDrawerStarter(ProgramStarter starter);

// Prints a receipt of a menu with a form's report data sets (TBase_frm::PrintPosTicket).
using ReceiptPrinter = std::function<void(TBase_frm &form, const QString &menuId)>;
void printReceipt(TBase_frm &form, const QString &menuId);
ReceiptPrinter setReceiptPrinter(ReceiptPrinter printer);

} // namespace workstation::checkoutdevices
