/*
 * Keeps the ordered table of schema steps, each pairing a number and a description with the
 * function that applies it. The functions are defined beside the subsystem they serve and only
 * declared here, so they share one signature and a misspelt name fails at link time. All of them
 * work through the StepContext they are given, and what one step creates is the ground for later
 * ones: the shell tables of step 1 receive the menu rows, number rules and templates that many
 * others insert. steps() hands the table out read-only.
 */
#include "../Schema.h"

namespace db::schema {

// Each subsystem's steps, in the order they were added. A step is never changed once it
// has shipped: later changes are new steps.
void applyShellTables(const StepContext &ctx);
void applyMemberCardTables(const StepContext &ctx);
void applyCardReaderSettings(const StepContext &ctx);
void applyMainWindowMenus(const StepContext &ctx);
void applyAdminResourceTables(const StepContext &ctx);
void applyReceiptTemplates(const StepContext &ctx);
void applyAdminHubTables(const StepContext &ctx);
void applyAdminDictionaryTables(const StepContext &ctx);
void applyPersonnelTables(const StepContext &ctx);
// Creates no table in spite of its name: it inserts menu row 300100 and its default list report,
// so it needs Sys_Menu and Sys_Report from step 1.
void applyStaffPageTables(const StepContext &ctx);
void applyPersonnelDocumentMenus(const StepContext &ctx);
void applyGoodsMasterTables(const StepContext &ctx);
void applyPriceRuleMenu(const StepContext &ctx);
void applyStockTables(const StepContext &ctx);
void applyStockViewMenus(const StepContext &ctx);
void applyPurchaseAndInternalDocumentMenus(const StepContext &ctx);
void applyStockDocumentMenus(const StepContext &ctx);
void applyMemberTables(const StepContext &ctx);
void applySupplierTables(const StepContext &ctx);
// Runs after the goods master data (30) and the suppliers (34), because Sp_PO refers to
// Sp_Supplier and Sp_PODetail to Sp_ItemDetail by foreign key.
void applyPurchaseOrderTables(const StepContext &ctx);
void applyFrontDeskTables(const StepContext &ctx);
// Adds a single row, code LP, to the Sys_bill table of step 1. That code is the primary key, so
// applying the step twice to one database would fail.
void applyPointsGiftStock(const StepContext &ctx);
// Takes its rows from reports::reportPages() as the list stands when the step runs. A page added
// to that list afterwards gets no menu row in a database that already has this step, so it needs a
// step of its own.
void applyReportPageMenus(const StepContext &ctx);
// Its indexes are made only where missing, but the tables they cover must already exist, which is
// why it follows the front-desk tables of step 50.
void applyReportIndexes(const StepContext &ctx);
void applyTakingsReportIndexes(const StepContext &ctx);
// Writes two menu rows with no form name, 500520 and 500165. They open nothing and exist so that
// rights can be attached to their captions.
void applyReportCentreMenus(const StepContext &ctx);
void applyStatisticsIndexes(const StepContext &ctx);
void applyDeskPathIndexes(const StepContext &ctx);
// More than indexes: it also adds the MC_NM column to HY_Cardio. The indexes tolerate being there
// already, the ALTER TABLE does not, so the step cannot be repeated on a database.
void applyItemLineReportIndexes(const StepContext &ctx);
void applyCardOperationReceipts(const StepContext &ctx);
void applyCoachingTables(const StepContext &ctx);
void applyCheckoutStockMarks(const StepContext &ctx);
void applyCheckoutReleases(const StepContext &ctx);
void applyLeavePageMenus(const StepContext &ctx);
void applyCoachBookingTables(const StepContext &ctx);
void applyCourseTables(const StepContext &ctx);
void applyCourseMenus(const StepContext &ctx);
void applyWristbandBoardIndexes(const StepContext &ctx);
void applySparringTables(const StepContext &ctx);
// Writes only to Sys_Menu and the list templates, so it depends on step 1 rather than on the
// tables of step 76.
void applySparringMenus(const StepContext &ctx);
void applyCoachBookingMenu(const StepContext &ctx);
// Needs SY_CheckDetail, to which it adds a column. It recognises an untouched receipt by comparing
// the stored bytes with what receiptTemplate() produces now for the old data set. If that
// function's output changes, a receipt stored by earlier code no longer matches and keeps its old
// data sets.
void applyQuickCheckoutTables(const StepContext &ctx);
void applyLockerHireMenus(const StepContext &ctx);
void applyCoachingHubMenus(const StepContext &ctx);
void applyLeaveAddedDays(const StepContext &ctx);
void applyTakingsDayFigures(const StepContext &ctx);
void applyNameLookupViews(const StepContext &ctx);
void applyCardListIndexes(const StepContext &ctx);
void applyBoardOrderIndexes(const StepContext &ctx);
void applyCardJournalSequence(const StepContext &ctx);
// Sums again the takings that step 112 stores, so it has to stay behind it.
void applyTakingsRecount(const StepContext &ctx);
void applyPersonnelAuditFields(const StepContext &ctx);
// Fills in templates for list-window menus that are already present. A step that adds such a menu
// after this one must bring the template itself, as insertListWindowMenu does.
void applyListWindowTemplates(const StepContext &ctx);
void applyCardJournalSources(const StepContext &ctx);

// The list is a function-local static: it is built on the first call, with initialisation safe
// across threads, and lives until the program ends. Callers may keep the reference and must not
// expect a copy.
const QList<Step> &steps()
{
    // Numbers rise strictly from 1 to 132, with gaps, and set an order that differs from the
    // declarations above: applyAdminResourceTables is declared before applyReceiptTemplates but is
    // step 14 against 5. Each function declared above appears here exactly once. One that is
    // declared but left out of the table still compiles, and its changes are then missing from the
    // list callers receive. Keep the number, the description and the function together when adding
    // a row, since the compiler cannot tell when two functions are swapped.
    static const QList<Step> list{
        {1, "shell: settings, users and rights, log, shifts, document numbers, report templates", applyShellTables},
        {2, "member cards and their journal", applyMemberCardTables},
        {3, "card readers: reader mode and contactless key per workstation, contact-card code of the club", applyCardReaderSettings},
        {4, "menu rows of the main window's front-desk entries and counter sale", applyMainWindowMenus},
        {5, "receipt menus and their default templates in the four receipt widths", applyReceiptTemplates},
        {10, "administration: payment methods and their fixed rows, the menu rows of the administration hub", applyAdminHubTables},
        {13, "administration: general dictionaries, mobile-number prefixes, general information texts", applyAdminDictionaryTables},
        {14, "administration: venues, lockers and wristbands with their types; the items they bill", applyAdminResourceTables},
        {20, "personnel: departments, personnel dictionaries, the staff record, the personnel documents", applyPersonnelTables},
        {21, "personnel: the staff page's menu row and list report", applyStaffPageTables},
        {22, "personnel: the menu rows and list reports of the four document pages", applyPersonnelDocumentMenus},
        {30, "goods master data: dictionaries, items, special prices, bound items, billing rules, stores", applyGoodsMasterTables},
        {31, "goods: the menu row of the billing-rule page", applyPriceRuleMenu},
        {32, "stock: stock levels and their journal, month-end, stock documents, stock-take, sales number rules", applyStockTables},
        {33, "stock: the menu rows of the stock levels, warnings, stock-take and month-end pages", applyStockViewMenus},
        {34, "goods: suppliers and supplier price lists", applySupplierTables},
        {35, "goods: purchase orders, the menu rows of the orders and the payables", applyPurchaseOrderTables},
        {36, "stock: the menu rows of the stock-take loss and gain documents and of the sales lists", applyStockDocumentMenus},
        {38, "stock: the menu rows of the purchase receipt and return, transfer, requisition and return to stock", applyPurchaseAndInternalDocumentMenus},
        {40, "members: card record and view, card types and rules, card side tables, points, leaves, hub menus", applyMemberTables},
        {44, "members: the number series of the points gifts' stock-out documents", applyPointsGiftStock},
        {45, "members: the fields of the transfer and refund receipts", applyCardOperationReceipts},
        {50, "front desk: open bills, order lines, deposits, locker rentals, checkouts, venue bookings", applyFrontDeskTables},
        {51, "front desk: the sales document that took each bill line out of stock", applyCheckoutStockMarks},
        {53, "front desk: the wristband board's indexes on wristband chip codes and states", applyWristbandBoardIndexes},
        {62, "front desk: the menu rows of the settled-bill page and the leave pages", applyLeavePageMenus},
        {64, "front desk: the quick checkout's payment memo and its receipt's data sets", applyQuickCheckoutTables},
        {68, "front desk: the menu rows of the quick checkout, the locker hire board and the hire list", applyLockerHireMenus},
        {70, "coaching: private coaching purchases and consumptions, the menu rows of the coaching pages", applyCoachingTables},
        {73, "bookings: coach bookings, the menu row of the venue booking board", applyCoachBookingTables},
        {74, "courses: courses, class hours and rooms, the weekly timetable, course bookings", applyCourseTables},
        {75, "courses: the menu rows of the course pages and dialogs", applyCourseMenus},
        {76, "sparring partners: levels and the commission rules of their items", applySparringTables},
        {77, "sparring partners: the menu rows of the level, board and commission pages", applySparringMenus},
        {78, "bookings: the menu row of the coach booking board", applyCoachBookingMenu},
        {90, "reports: the menu rows and list templates of the report pages", applyReportPageMenus},
        {91, "reports: the indexes of the checkout, arrival, deposit and journal lists", applyReportIndexes},
        {92, "reports: the indexes of the takings and card reports", applyTakingsReportIndexes},
        {94, "reports: the indexes of the item-line reports, the workstation of a journal row", applyItemLineReportIndexes},
        {96, "reports: the rights rows of the staff record entry and of the item commission page's own caption", applyReportCentreMenus},
        {97, "reports: the index of the card-type analysis on the cards' registration", applyStatisticsIndexes},
        {99, "desk paths: the stock rows by store, space and item; the bills not yet settled by wristband", applyDeskPathIndexes},
        {104, "members: the days a leave's audit added to its card's end date", applyLeaveAddedDays},
        {108, "front desk: the lockers, rentals, venues and partners a checkout freed, for its reverse", applyCheckoutReleases},
        {110, "coaching: the classes hub's entry of the consumption list", applyCoachingHubMenus},
        {112, "reports: the takings of closed days and months, and the count of later changes to each past day", applyTakingsDayFigures},
        {114, "members and personnel: the views look each name up alone, so a statement reads only those it uses", applyNameLookupViews},
        {116, "members: the cards of a kind and state, and of a type, indexed in card-number order", applyCardListIndexes},
        {118, "front desk: the wristbands and lockers indexed in board order", applyBoardOrderIndexes},
        {122, "members: each card's journal rows numbered in the order they were written", applyCardJournalSequence},
        {124, "reports: the stored takings summed again from their rows (rents by day, money paid per line)", applyTakingsRecount},
        {126, "personnel: the staff fields a position change's audit moved, for its un-audit", applyPersonnelAuditFields},
        {130, "list windows: the list template of every list window's menu that had none", applyListWindowTemplates},
        {132, "members: the card journal rows by the document they belong to", applyCardJournalSources},
    };
    return list;
}

} // namespace db::schema
