#pragma once

class QWidget;

namespace workstation {

// "超市销售": the item ordering dialog (registered as "TSY_ItemXDDlg") as a counter sale
// (Mode "CS"), shown modally over owner; a sale left without checkout is deleted again with
// its lines. The main window's quick menu, the front-desk hub and the quick checkout open it
// here. A failed cleanup is told in a box.
void runCounterSale(QWidget *owner);

} // namespace workstation
