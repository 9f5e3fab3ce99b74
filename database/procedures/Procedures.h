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

} // namespace db::proc
