#pragma once

#include <QFileDialog>

namespace common {

// The programs' file dialog: Qt's own, which learns a file's type from its name alone.
//
// Qt's dialog by default reads the first bytes of every file of the folder it shows to tell
// its type, and the desktop's dialogs do the same. Opening and closing a descriptor on the
// embedded database (or its -wal or -shm) from within the program drops every POSIX lock the
// process holds on that file, and those locks are SQLite's: another process then takes the
// database for unused, checkpoints it and deletes the WAL the program still writes into.
// Every file dialog of the programs is this one.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);
};

} // namespace common
