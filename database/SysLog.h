#pragma once

#include "database/Database.h"

#include <QString>

// The operation log (SYS_LOG): the one writer of its rows.

// Appends one operation-log row; the database fills DoDate. Runs in the caller's transaction
// when one is open. Names and memos longer than their columns are cut to fit, so that a long
// memo never fails the operation it records.
void WriteSysLogFor(const db::Database &db, const QString &userId, const QString &operation,
                    const QString &actionCode, const QString &memo);
