// SQLite keeps its locks on an open database as POSIX locks, and Linux drops every one of them
// that a process holds on a file as soon as the process closes any descriptor of that file.
// A file dialog that opened the database (or its -wal or -shm) to learn its type would leave
// the program without locks, and the next program to close the database would take it for
// unused, checkpoint it and delete the WAL that the program still writes into.
#include "common/FileDialog.h"
#include "common/Seams.h"
#include "database/Database.h"
#include "tests/support/DatabaseLocks.h"
#include "tests/support/TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::listFolderAndCountLocks;
using testsupport::locksHeldOn;

class tst_filedialoglocks : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    db::Database db;
    QString file;

    // The rows another process counts in the database, after it opened and closed it again.
    int rowsSeenByAnotherProcess()
    {
        QProcess peer;
        peer.start(QCoreApplication::applicationDirPath() + u"/zur-sqlite-peer", {file, QStringLiteral("Desk")});
        if (!peer.waitForFinished(30000) || peer.exitCode() != 0)
            return -1;
        return QString::fromLatin1(peer.readAllStandardOutput()).trimmed().toInt();
    }

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        file = dir->filePath(QStringLiteral("club.db"));
        QFile created(file);
        QVERIFY(created.open(QIODevice::WriteOnly));
        created.close();
        db::ConnectionSettings settings;
        settings.database = file;
        db = db::Database::open(settings, dir->path(), QStringLiteral("locks"));
        db.run(QStringLiteral("CREATE TABLE Desk (Code TEXT)"));
        db.run(QStringLiteral("INSERT INTO Desk (Code) VALUES ('1')"));
        // The other files of the club's folder, which a dialog lists as well.
        for (const char *name : {"export.xlsx", "report.fr3", "backup.dat"}) {
            QFile other(dir->filePath(QString::fromLatin1(name)));
            QVERIFY(other.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFileInfo::exists(file + u"-wal"));
        QVERIFY2(locksHeldOn(file) > 0, "the open database holds no lock this test can see");
    }
    void cleanup()
    {
        db.close();
        dir.reset();
    }

    // The file questions of every list export, preview and picture box, and a dialog of the
    // programs' own, on the database's folder: with a filter that hides the database, and
    // with none.
    void aDialogOnTheDatabasesFolderKeepsTheLocks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::newRow("save, another format") << "save" << "Excel (*.xlsx)";
        QTest::newRow("save, every file") << "save" << "";
        QTest::newRow("open, another format") << "open" << "*.fr3 (*.fr3)";
        QTest::newRow("the programs' dialog, every file") << "dialog" << "";
    }
    void aDialogOnTheDatabasesFolderKeepsTheLocks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        const int held = locksHeldOn(file);
        testsupport::ModalScript dialogs;
        int seen = 0;
        dialogs.then(listFolderAndCountLocks(file, &seen));
        if (kind == u"save") {
            QCOMPARE(common::askSaveFileName({QStringLiteral("保存"), dir->filePath(QStringLiteral("new.xlsx")), filter}), QString());
        } else if (kind == u"open") {
            QCOMPARE(common::askOpenFileName({QStringLiteral("打开"), dir->path(), filter}), QString());
        } else {
            common::FileDialog dialog(nullptr, QStringLiteral("打开"), dir->path(), filter);
            common::execModal(dialog);
        }
        QCOMPARE(dialogs.shown(), 1);
        QCOMPARE(seen, held);
        QCOMPARE(locksHeldOn(file), held);
    }

    // After a dialog, a second program on the same file opens and closes it: the journal stays,
    // and what this program writes next is what the second reads.
    void anotherProgramAfterADialogLeavesTheJournal()
    {
        testsupport::ModalScript dialogs;
        int seen = 0;
        dialogs.then(listFolderAndCountLocks(file, &seen));
        common::askSaveFileName({QStringLiteral("保存"), dir->filePath(QStringLiteral("new.xlsx")), QString()});
        QCOMPARE(dialogs.shown(), 1);

        QCOMPARE(rowsSeenByAnotherProcess(), 1);
        QVERIFY(QFileInfo::exists(file + u"-wal"));
        db.run(QStringLiteral("INSERT INTO Desk (Code) VALUES ('2')"));
        QCOMPARE(rowsSeenByAnotherProcess(), 2);
        db.close();
        QCOMPARE(rowsSeenByAnotherProcess(), 2);
    }

    // A file dialog made anywhere else would read the files it lists.
    void everyFileDialogIsTheProgramsOwn()
    {
        static const QRegularExpression other(QStringLiteral("\\bQFileDialog\\s*(?:::\\s*get\\w+|\\s+\\w+\\s*[({]|\\s*\\*|\\s*\\()"));
        QStringList found;
        for (const char *folder : {"common", "devices", "workstation", "terminal", "maintenance", "database"}) {
            QDirIterator it(QStringLiteral(ZUR_SOURCE_DIR) + u'/' + QString::fromLatin1(folder),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (QFileInfo(path).completeBaseName() == u"FileDialog")
                    continue;
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                for (const QRegularExpressionMatch &m : other.globalMatch(QString::fromUtf8(f.readAll())))
                    found << QFileInfo(path).fileName() + u": " + m.captured(0);
            }
        }
        QCOMPARE(found, QStringList());
    }
};

ZUR_TEST_MAIN(tst_filedialoglocks)
#include "tst_filedialoglocks.moc"
