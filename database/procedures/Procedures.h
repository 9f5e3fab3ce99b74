#pragma once

#include "../Database.h"

#include <QList>
#include <QStringList>
#include <functional>

// The stored procedures the programs call, written once in C++ for both engines. Each runs
// on the caller's connection, inside the caller's transaction when one is open (in its own
// otherwise), and is safe with several workstations at once. A refusal raises
// ProcedureError, which rolls the caller back.
namespace db::proc {

// What a procedure returns: column names and rows, as a result set would.
struct ResultSet {
    QStringList columns;
    QList<QVariantList> rows;
    // By column, the type of a column whose rows may not tell it (none: its values tell).
    QList<QMetaType> types{};

    bool isEmpty() const { return rows.isEmpty(); }
    // The first column of the first row, or an invalid QVariant.
    QVariant first() const { return rows.isEmpty() || rows[0].isEmpty() ? QVariant() : rows[0][0]; }
};

using Procedure = std::function<ResultSet(const Database &, const QVariantList &args)>;

// Calls a procedure by name (matched without regard to case), as a form executes a stored
// procedure component. Throws ProcedureError for an unknown name or a wrong argument count.
ResultSet call(const Database &db, const QString &name, const QVariantList &args = {});
bool exists(const QString &name);

// --- the procedures -------------------------------------------------------------------

// The next document number of a code by its Sys_bill rule: the code, the server's month
// ("yyyyMM", rule "13") or date ("yyyyMMdd", rule "12") or nothing (rule "1"), and the
// serial in bill_l digits. The serial restarts with each month or day. Unique per code
// across workstations; raises for a code without a rule, a serial past its digits, or a
// number longer than its column (16 characters, 10 for the staff number "HR").
QString Pro_Sys_GetBillNo(const Database &db, const QString &code);
// Gives a number of Pro_Sys_GetBillNo back when it is still the last one drawn of its code
// and period (a document dropped before anything was written under it): the next draw gives
// it again. True when it went back; a number another desk has drawn past stays a gap.
bool Pro_Sys_ReturnBillNo(const Database &db, const QString &code, const QString &number);

// The rights text of a user for a caption: one row, twelve "1"/"0" in the order Pri_Open,
// Pri_Add, Pri_Edit, Pri_Del, Pri_Cancel, Pri_Save, Pri_Query, Pri_SH, Pri_FSH, Pri_Design,
// Pri_Export, Pri_Print. A super user gets every position; a known caption without a
// privilege row of the user's role gets none; a caption that is no Sys_Menu row gets no row.
ResultSet Pro_GetPopedom(const Database &db, const QString &userId, const QString &caption);
// The user's quick menu as the main window offers it: MN_ID, MN_Name, FormName, FormStyle,
// ShortcutKey, OrderID in display order; stopped entries, menus never offered in quick menus
// (FormStyle "2") and menus the user may no longer open are left out.
ResultSet pro_GetUserMenuPopedom(const Database &db, const QString &userId);
// MN_ID, MN_Name of the module's menus the user may open and has not yet in his quick menu.
ResultSet pro_GetMenuPopedom(const Database &db, const QString &userId, const QString &moduleId);

// Clears the business tables of a module ("JS", "HY", "HR", "SP", "Sys") back to the state of
// a new installation, as the tables are declared in ModuleTables.h; all of them or none.
// Raises for an unknown code or a table that cannot be cleared. Returns no rows.
ResultSet Pro_ClearTableData(const Database &db, const QString &moduleCode);

// Removes a member card's own side rows before the card row itself is deleted: its hobbies
// (HY_AiHao), its photo row (HY_Photo) and its leaves (HY_Cardleave); the members it
// introduced lose the introducer's number (JSRCardNumber). The card's journals,
// payments, maintenance rows (refunds included) and redemptions stay: they are the club's
// history and outlive the card. Returns no rows.
ResultSet pro_DelMember(const Database &db, const QString &cardCode);

// Carries a replaced card's history from its old number to its new one, inside the caller's
// transaction: every column declared to hold a card number (CardNumberColumns.h) and the card
// row when it still has the old number; sets the new card type when one is given. Raises when
// no card has the old number (nor, already re-keyed by the caller, the new one).
ResultSet pro_MemberBk(const Database &db, const QString &oldCardCode, const QString &newCardCode,
                       const QString &newCardTypeCode);

} // namespace db::proc
