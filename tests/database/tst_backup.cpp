#include "database/Backup.h"
#include "database/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace testsupport;

class tst_backup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    QTemporaryDir target;

    QStringList temporaries() const
    {
        return QDir(target.path()).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
    }
    // Waits (a few seconds at most) until no process holds a temporary file locked: a killed
    // backup's pg_dump, forked but not yet started, shares the lock until the kill reaches it.
    void waitForKilledBackupsToEnd() const
    {
        for (int wait = 0; wait < 100; ++wait) {
            bool held = false;
            for (const QString &name : temporaries()) {
                const int fd = ::open(QFile::encodeName(QDir(target.path()).filePath(name)).constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                held = held || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
                ::close(fd);
            }
            if (!held)
                return;
            QThread::msleep(50);
        }
    }
    static int modeOf(const QString &path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        t = TestDatabase::create();
        // Enough rows that a backup takes a moment to write.
        t->db().run(QStringLiteral("CREATE TABLE tt_Filler (id INTEGER PRIMARY KEY, memo VARCHAR(1000))"));
        db::Transaction tx(t->db());
        for (int i = 0; i < 20000; ++i)
            t->db().run(QStringLiteral("INSERT INTO tt_Filler VALUES (?, ?)"), {i, QString(900, QChar(u'a' + i % 26))});
        tx.commit();
    }
    void cleanupTestCase() { t.reset(); }

    // 15 backups killed while they write leave their temporary files; the next backup into
    // the folder removes them all and leaves its own file, readable by its owner only.
    void killedBackupsLeaveNoTemporaryFile()
    {
        const QString runner = QCoreApplication::applicationDirPath() + u"/zur-backup-runner";
        QVERIFY(QFile::exists(runner));
        db::ConnectionSettings s = t->settings();
        if (s.isEmbedded())
            s.database = QDir(t->programDir()).filePath(s.database);
        const QString file = target.filePath(QStringLiteral("club.dat"));
        QSet<QString> seen;
        int killedWhileWriting = 0;
        const auto newTemporary = [&] {
            for (const QString &name : temporaries())
                if (!seen.contains(name))
                    return name;
            return QString();
        };
        for (int i = 0; i < 15; ++i) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ZUR_BACKUP_PASSWORD"), s.password);
            p.setProcessEnvironment(env);
            p.start(runner, {s.server, s.database, s.user, file});
            QVERIFY(p.waitForReadyRead(30000));
            // Killed once its temporary file is there, while it writes. (Each backup also
            // removes what the killed ones before it left.)
            QString mine;
            for (int wait = 0; wait < 50000 && mine.isEmpty() && p.state() == QProcess::Running; ++wait) {
                QThread::usleep(100);
                mine = newTemporary();
            }
            if (p.state() == QProcess::Running && !mine.isEmpty())
                ++killedWhileWriting;
            p.kill();
            QVERIFY(p.waitForFinished(30000));
            seen.insert(mine);
        }
        QCOMPARE(killedWhileWriting, 15);
        QVERIFY(!temporaries().isEmpty());
        QVERIFY(!QFile::exists(file));

        waitForKilledBackupsToEnd();
        db::backup::backupDatabase(t->db(), file);
        QCOMPARE(temporaries(), QStringList());
        QVERIFY(QFileInfo(file).size() > 10000);
        QCOMPARE(modeOf(file), 0600);
    }

    // A temporary file that a running backup holds is not taken from it.
    void aRunningBackupKeepsItsFile()
    {
        const QString file = target.filePath(QStringLiteral("second.dat"));
        const QString other = target.filePath(QStringLiteral(".other.dat.0123456789abcdef0123456789abcdef.part"));
        QFile held(other);
        QVERIFY(held.open(QIODevice::WriteOnly));
        QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
        db::backup::backupDatabase(t->db(), file);
        QVERIFY(QFile::exists(other));
        QCOMPARE(modeOf(file), 0600);
        held.remove();
    }
};

ZUR_TEST_GUILESS_MAIN(tst_backup)
#include "tst_backup.moc"
