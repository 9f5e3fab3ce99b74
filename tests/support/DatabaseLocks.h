#pragma once

#include "tests/support/Recorders.h"
#include "tests/support/TestDatabase.h"

#include <QString>

namespace testsupport {

// The POSIX locks this process holds on an SQLite database file and its -shm file, as the
// kernel lists them for the process's descriptors of the files (/proc/self/fdinfo). They are
// SQLite's: while the process has the database open, at least one stays.
int locksHeldOn(const QString &databaseFile);

// The file of a test's SQLite database.
QString embeddedFile(const TestDatabase &database);

// A modal step for a file dialog: waits until the dialog has listed the files of its folder,
// records in *locksSeen the locks the process then holds on the database and cancels the
// dialog (-1 when the dialog is not one that lists a folder).
ModalScript::Step listFolderAndCountLocks(const QString &databaseFile, int *locksSeen);

} // namespace testsupport
