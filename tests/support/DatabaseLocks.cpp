#include "DatabaseLocks.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testsupport {

namespace {

// "maj:min:inode" as /proc/locks names a file (hexadecimal device numbers).
QByteArray lockKey(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(quint64(st.st_ino));
}

} // namespace

QString embeddedFile(const TestDatabase &database)
{
    return QDir(database.programDir()).absoluteFilePath(database.settings().database);
}

int locksHeldOn(const QString &databaseFile)
{
    const QList<QByteArray> keys{lockKey(databaseFile), lockKey(databaseFile + QStringLiteral("-shm"))};
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    int held = 0;
    // "1: POSIX  ADVISORY  READ 4242 fd:01:123456 128 128": the kind, the pid, the file.
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 6 && words.at(1) == "POSIX" && words.at(4) == pid && !words.at(5).isEmpty()
            && keys.contains(words.at(5)))
            ++held;
    }
    return held;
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
