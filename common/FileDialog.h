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
//
// It starts in the folder a file was last chosen in by any of them, at first in the user's
// documents folder (the desktop's, XDG_DOCUMENTS_DIR; the home folder when there is none). A
// proposed file given by its name alone is proposed there; so is one in the program's own
// folder, which is no place for the user's files. Any other folder proposed is kept.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter);

    // Where the next dialog starts.
    static QString startFolder();
    // Where the dialog starts for a proposed file or folder ("" for none).
    static QString startPath(const QString &proposed);
};

} // namespace common
