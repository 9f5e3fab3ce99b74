#pragma once

#include "common/DataSet.h"

// The use tests of the goods codes, made inside the save's or the delete's transaction: the
// code's own row is locked first, so that no desk can start using the code between the test
// and the write, and no desk can delete it between a user's test and his write.
namespace workstation::goods {

// Locks the row of a code until the transaction ends (PostgreSQL: FOR UPDATE; SQLite's
// write transaction holds the whole database already); true when the row exists.
bool lockCode(const db::Database &db, const QString &table, const QString &field, const QString &code);

// Before a delete: the current row's code, locked, must not be used by any list that keeps
// codes of the kind ("[code]在【title】已使用,请查证!").
bool refuseUsedOnDelete(common::DataSet &ds, const QString &table, const QString &keyField, const QString &kind);
// Before an edit is saved: a changed code is refused while its old code is used.
bool refuseUsedOnCodeChange(common::DataSet &ds, const QString &table, const QString &keyField, const QString &kind);

// Whether an item has stock (a stock row with a quantity other than 0).
bool hasStock(const db::Database &db, const QString &itemCode);

} // namespace workstation::goods
