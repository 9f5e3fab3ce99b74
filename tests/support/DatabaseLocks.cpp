#include "DatabaseLocks.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace testsupport {

QString embeddedFile(const TestDatabase &database)
{
    return QDir(database.programDir()).absoluteFilePath(database.settings().database);
}

int locksHeldOn(const QString &databaseFile)
{
    const QStringList files{QFileInfo(databaseFile).canonicalFilePath(),
                            QFileInfo(databaseFile + QStringLiteral("-shm")).canonicalFilePath()};
    // Each descriptor of this process open on one of the files lists the process's locks on
    // it ("lock:\t1: POSIX  ADVISORY  READ 4242 fd:01:123456 128 128"). Read there rather than
    // from /proc/locks, which lists every process's locks a page at a time and so can miss or
    // repeat a line while other processes lock and unlock (tests running beside this one).
    QDir descriptors(QStringLiteral("/proc/self/fd"));
    if (!descriptors.exists())
        return -1;
    QSet<QByteArray> held;
    for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System)) {
        const QString target = QFileInfo(descriptors.filePath(fd)).symLinkTarget();
        if (target.isEmpty() || !files.contains(target))
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (!line.startsWith("lock:"))
                continue;
            QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() >= 7 && words.at(2) == "POSIX") {
                words.remove(0, 2); // "lock:" and the line's number
                held.insert(words.join(' '));
            }
        }
    }
    return int(held.size());
}

ModalScript::Step listFolderAndCountLocks(const QString &databaseFile, int *locksSeen)
{
    return [databaseFile, locksSeen](QDialog &dialog) {
        *locksSeen = -1;
        auto *model = dialog.findChild<QFileSystemModel *>();
        if (model) {
            // The model lists its folder in a thread of its own and hands each batch of files
            // over in order, the folder's "loaded" last: when that is in, every file of the
            // folder has been looked at.
            const QString folder = QDir(model->rootPath()).canonicalPath();
            QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
            const bool listed = QTest::qWaitFor([&] {
                for (const QList<QVariant> &args : std::as_const(loaded))
                    if (QDir(args.value(0).toString()).canonicalPath() == folder)
                        return true;
                return false;
            }, 20000);
            if (listed) {
                QCoreApplication::processEvents();
                *locksSeen = locksHeldOn(databaseFile);
            }
        }
        dialog.reject();
        return int(QDialog::Rejected);
    };
}

} // namespace testsupport
