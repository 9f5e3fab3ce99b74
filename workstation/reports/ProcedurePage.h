#pragma once

#include "ReportPage.h"

#include "database/procedures/Takings.h"

namespace workstation::reports {

// What the pages over a report procedure share: one grid filling the page, date pickers
// that always take part (no tick boxes), the panel's values as the procedure's arguments.
common::DataGrid *addMainGrid(TRpt_Basefrm &page);
// A range "label: from 至 to" (to null: one date) whose pickers carry no tick box.
void fixedDates(FilterKit &kit, const QString &label, const char *fromName, const char *toName);
// The panel of the card-type pages: "日期" from and to, "卡类型" and the card kind.
void cardTypePanel(FilterKit &kit);
// A picker's date, ticked or not.
QDate pickedDate(const FilterKit &kit, const char *name);
// A box's text as typed.
QString typedText(const FilterKit &kit, const char *name);
// The card condition of the card-type pages: the card kind of grpMemType, then the card
// type of edtCardType, as the procedures' card columns.
db::reports::ProcedureCondition cardCondition(const FilterKit &kit);
// The grid's columns stay in place and unsorted; headers centred.
void fixColumns(common::DataGrid *grid);
// Red figures on the tooltip background in the columns of the fields.
void redOnTooltip(common::DataGrid *grid, const QStringList &fields);

} // namespace workstation::reports
