#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// The item-line report pages (sales, cancellations, gifts, item commission) over the order
// lines d with their item i, item type t, unit u, bill o and the bill's member-view row m.

// The filters the item-line pages share, in group 0: the member's card and name, the bill
// number, the workstation, the card kind, the ordering user, the card type, the item (its
// picker) and the wristband. The ordering-day range "下单日期" (edtOneBegDate) comes first in
// every panel and is added by the page with its other ranges.
void addItemLineFilters(TRpt_Basefrm &page, bool withSeller);
// The panel of the sales and item commission pages: the ranges "下单日期" (line), "营业日期"
// (bill) and "结账日期" (line's checkout), then the shared filters with the seller.
void addSalesLineFilters(TRpt_Basefrm &page);
// The item picker of the item box: the chosen item's code into edtItemCode, its name into
// edtItemName; cancelling changes nothing.
void pickItem(TRpt_Basefrm &page);

// The columns the cancellation and gift lists share around their own (the reason, the user
// and the time of the cancel or the gift, given as who, why and when).
QString itemLineListSql(const QString &who, const QString &reasonColumn, const char *reasonType, const QString &whoColumn,
                        const QString &when, const QString &extra, const QString &where);

// The columns of the cancellation and gift lists: the line, then the page's own (who, why,
// when), the bill, the member and the ordering, then the page's last ones.
QList<Column> lineColumns(const QList<Column> &own, const QList<Column> &last);

} // namespace workstation::reports
