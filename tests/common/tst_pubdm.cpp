#include "common/DbConnSettings.h"
#include "common/IniFile.h"
#include "common/ProtectedSecret.h"
#include "common/PubDM.h"
#include "common/UntDBconfig.h"
#include "database/Backup.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "tests/support/FullDisk.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <sys/stat.h>

using namespace testsupport;
using common::TFrmPub_UntDBconfig;

class tst_pubdm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<QTemporaryDir> settingsDir;

    // What a person types into the connection dialog to reach the test database.
    db::ConnectionSettings good() const
    {
        db::ConnectionSettings s = t->settings();
        if (s.isEmbedded())
            s.database = t->programDir() + u"/" + s.database;
        return s;
    }
    static TFrmPub_UntDBconfig &dialog(QDialog &d) { return dynamic_cast<TFrmPub_UntDBconfig &>(d); }
    static QStringList boxes(QDialog &d)
    {
        auto &c = dialog(d);
        return {c.EdtSvrName->text(), c.EdtDBName->text(), c.EdtUserName->text(), c.EdtPassWord->text()};
    }
    static int type(QDialog &d, const db::ConnectionSettings &s, const QString &pad = QString())
    {
        auto &c = dialog(d);
        c.EdtSvrName->setText(pad + s.server + pad);
        c.EdtDBName->setText(pad + s.database + pad);
        c.EdtUserName->setText(pad + s.user + pad);
        c.EdtPassWord->setText(s.password);
        c.btnapply->click();
        return d.result();
    }
    QByteArray settingsFile() const
    {
        QFile f(common::userSetPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(content), content.size());
    }
    static int modeOf(const QString &path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    // Runs a command as another local account; its exit code (-1 when it cannot run).
    static int runAs(const QString &user, const QStringList &command)
    {
        return QProcess::execute(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), user, QStringLiteral("--")} + command);
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        settingsDir = std::make_unique<QTemporaryDir>();
        qputenv("ZUR_SETTINGS_DIR", settingsDir->path().toUtf8());
        // The program's configuration folder, where the key of the protected password lies.
        qputenv("XDG_CONFIG_HOME", (settingsDir->path() + u"/config").toUtf8());
    }
    void cleanup()
    {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("ZUR_SETTINGS_DIR");
        settingsDir.reset();
        t.reset();
    }

    void dialogLooksAsItShould()
    {
        TFrmPub_UntDBconfig d;
        QCOMPARE(d.windowTitle(), QStringLiteral("连接到服务器  "));
        QCOMPARE(d.findChild<QPushButton *>(QStringLiteral("btnapply"))->text(), QStringLiteral("保存"));
        QCOMPARE(d.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("关闭"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("EdtPassWord"))->echoMode(), QLineEdit::Password);
        for (const char *name : {"EdtSvrName", "EdtDBName", "EdtUserName"})
            QVERIFY(d.findChild<QLineEdit *>(QString::fromLatin1(name)));
    }

    // No settings file: the first attempt fails, the dialog comes with empty boxes, saving
    // creates the file (values trimmed, the password protected) and the next attempt opens.
    void firstStartWithoutSettingsFile()
    {
        ModalScript script;
        QStringList shownFirst;
        script.then([&](QDialog &d) {
            shownFirst = boxes(d);
            return type(d, good(), QStringLiteral("  "));
        });
        common::TPubDM dm;
        dm.DataModuleCreate();
        QVERIFY(dm.Connected);
        QVERIFY(dm.AdoConn.isOpen());
        QCOMPARE(script.shown(), 1);
        QCOMPARE(shownFirst, QStringList(4, QString()));
        const db::ConnectionSettings saved = common::readDbConn();
        QCOMPARE(saved.server, good().server);
        QCOMPARE(saved.database, good().database);
        QCOMPARE(saved.user, good().user);
        QCOMPARE(saved.password, good().password);
        QVERIFY(settingsFile().contains("[DBConn]"));
        if (!good().password.isEmpty()) {
            QVERIFY(!settingsFile().contains(good().password.toUtf8()));
            QVERIFY(common::secret::isProtected(common::readUserSetValue(QStringLiteral("DBConn"), QStringLiteral("Password"))));
        }
    }

    // Wrong values come back filled in; Cancel then ends without a connection.
    void wrongValuesThenCancel()
    {
        db::ConnectionSettings wrong = good();
        wrong.database += QStringLiteral("_missing");
        ModalScript script;
        QStringList shownSecond;
        script.then([&](QDialog &d) { return type(d, wrong); });
        script.then([&](QDialog &d) {
            shownSecond = boxes(d);
            dialog(d).btnCancel->click();
            return d.result();
        });
        common::TPubDM dm;
        dm.DataModuleCreate();
        QVERIFY(!dm.Connected);
        QCOMPARE(script.shown(), 2);
        QCOMPARE(shownSecond, (QStringList{wrong.server, wrong.database, wrong.user, wrong.password}));
        QVERIFY(!dm.AdoConn.isOpen());
    }

    // Hand-written files: lower-case key names, and a clear password from an older
    // installation, which still connects and is protected at the next save.
    void handWrittenSettings()
    {
        const db::ConnectionSettings s = good();
        QFile f(common::userSetPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[dbconn]\r\nserver=%1\r\ndatabase=%2\r\nuser=%3\r\npassword=%4\r\n")
                    .arg(s.server, s.database, s.user, s.password).toUtf8());
        f.close();
        ModalScript script;
        common::TPubDM dm;
        dm.DataModuleCreate();
        QVERIFY(dm.Connected);
        QCOMPARE(script.shown(), 0);

        TFrmPub_UntDBconfig d;
        QStringList shown;
        script.then([&](QDialog &dlg) {
            shown = boxes(dlg);
            dialog(dlg).btnapply->click();
            return dlg.result();
        });
        QCOMPARE(common::execModal(d), int(QDialog::Accepted));
        QCOMPARE(shown, (QStringList{s.server, s.database, s.user, s.password}));
        if (!s.password.isEmpty())
            QVERIFY(!settingsFile().contains(("=" + s.password + "\r").toUtf8()));
        QCOMPARE(common::readDbConn().password, s.password);
    }

    // The bounds of the connection to a server come from the same section: sound defaults
    // when the file names none, whole seconds up to an hour, 0 to turn one off; the dialog's
    // save keeps them; the data module's connection carries them to the server.
    void connectionBounds_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("statementTimeout");
        QTest::addColumn<int>("keepAlive");
        QTest::newRow("none named") << "" << 15 << 10;
        QTest::newRow("named") << "StatementTimeout=30\r\nkeepalive=4\r\n" << 30 << 4;
        QTest::newRow("turned off") << "statementtimeout=0\r\nKeepAlive=0\r\n" << 0 << 0;
        QTest::newRow("not whole seconds") << "StatementTimeout=abc\r\nKeepAlive=-3\r\n" << 15 << 10;
        QTest::newRow("beyond an hour") << "StatementTimeout=3601\r\n" << 15 << 10;
    }
    void connectionBounds()
    {
        QFETCH(QString, lines);
        QFETCH(int, statementTimeout);
        QFETCH(int, keepAlive);
        const db::ConnectionSettings s = good();
        writeFile(common::userSetPath(), QStringLiteral("[DBConn]\r\nServer=%1\r\nDataBase=%2\r\nUser=%3\r\nPassword=%4\r\n%5")
                                             .arg(s.server, s.database, s.user, s.password, lines)
                                             .toUtf8());
        QCOMPARE(common::readDbConn().statementTimeoutSeconds, statementTimeout);
        QCOMPARE(common::readDbConn().keepAliveSeconds, keepAlive);
        QVERIFY(common::writeDbConn(s));
        QCOMPARE(common::readDbConn().statementTimeoutSeconds, statementTimeout);
        common::TPubDM dm;
        dm.DataModuleCreate();
        QVERIFY(dm.Connected);
        if (engineUnderTest() == db::Engine::PostgreSQL) {
            QCOMPARE(dm.AdoConn.answerBound(), statementTimeout);
            QCOMPARE(db::value::text(dm.AdoConn.scalar(QStringLiteral("SELECT current_setting('statement_timeout')"))),
                     statementTimeout ? QStringLiteral("%1s").arg(statementTimeout) : QStringLiteral("0"));
            if (keepAlive) // (without one the system's own idle time holds)
                QCOMPARE(db::value::text(dm.AdoConn.scalar(QStringLiteral("SELECT current_setting('tcp_keepalives_idle')"))),
                         QString::number(keepAlive));
        }
    }

    // The password is protected under a random key of this installation, kept owner-only in
    // the program's configuration folder and made at the first save; another account or
    // another computer (another key, or none) reads it as the empty password.
    void secretsAreKeptForThisAccount()
    {
        const QString keyFile = common::secret::keyFilePath();
        QVERIFY(keyFile.startsWith(settingsDir->path() + u"/config/"));
        QVERIFY(!QFile::exists(keyFile));
        const QString stored = common::secret::protect(QStringLiteral("s3cret-密码")).value_or(QString());
        QVERIFY(stored.startsWith(QStringLiteral("enc2:")));
        QVERIFY(common::secret::isProtected(stored));
        QVERIFY(!stored.contains(QStringLiteral("s3cret")));
        QCOMPARE(modeOf(keyFile), 0600);
        QCOMPARE(modeOf(QFileInfo(keyFile).absolutePath()), 0700);
        QVERIFY(stored != common::secret::protect(QStringLiteral("s3cret-密码"))); // fresh nonce, same key
        QCOMPARE(common::secret::unprotect(stored), QStringLiteral("s3cret-密码"));
        QCOMPARE(common::secret::unprotect(QStringLiteral("plain")), QStringLiteral("plain"));
        QCOMPARE(common::secret::unprotect(QStringLiteral("enc2:broken")), QString());

        // Another account: its own configuration folder, without this key.
        QTemporaryDir otherHome;
        qputenv("XDG_CONFIG_HOME", otherHome.path().toUtf8());
        QCOMPARE(common::secret::unprotect(stored), QString());
        // Another installation: a key of its own.
        QVERIFY(common::secret::protect(QStringLiteral("x")));
        QCOMPARE(common::secret::unprotect(stored), QString());
        qputenv("XDG_CONFIG_HOME", (settingsDir->path() + u"/config").toUtf8());
        QCOMPARE(common::secret::unprotect(stored), QStringLiteral("s3cret-密码"));
    }

    // A password protected the older way (under the machine id) still connects, and the next
    // save protects it under the installation's key.
    void olderProtectionIsReadAndReplaced()
    {
        const QByteArray id("0123456789abcdef0123456789abcdef");
        writeFile(settingsDir->filePath(QStringLiteral("machine-id")), id + '\n');
        qputenv("ZUR_MACHINE_ID_FILE", settingsDir->filePath(QStringLiteral("machine-id")).toUtf8());
        // "旧密码-1" as an older installation on a machine of that id stored it.
        const QString old = QStringLiteral("enc1:DYBTKrWU8Evxc4iNHZtT1XmRRI1y83sZ6yGT7/XrIjnTFOVUIYGocQtLJ+VMsATja3Vu");
        QCOMPARE(common::secret::unprotect(old), QStringLiteral("旧密码-1"));
        writeFile(common::userSetPath(), ("[DBConn]\r\nServer=db-host\r\nPassword=" + old + "\r\n").toUtf8());

        ModalScript script;
        QStringList shown;
        script.then([&](QDialog &dlg) {
            shown = boxes(dlg);
            dialog(dlg).btnapply->click();
            return dlg.result();
        });
        TFrmPub_UntDBconfig d;
        QCOMPARE(common::execModal(d), int(QDialog::Accepted));
        QCOMPARE(shown.value(3), QStringLiteral("旧密码-1"));
        const QString stored = common::readUserSetValue(QStringLiteral("DBConn"), QStringLiteral("Password"));
        QVERIFY(stored.startsWith(QStringLiteral("enc2:")));
        QCOMPARE(common::readDbConn().password, QStringLiteral("旧密码-1"));
        qunsetenv("ZUR_MACHINE_ID_FILE");
    }

    // UserSet.ini and the key are the program's account's alone: another local account can
    // read neither. Where no account can be made (not root), the file modes tell it.
    void anotherAccountReadsNothing()
    {
        writeFile(common::userSetPath(), "[DBConn]\r\nServer=old\r\n");
        ::chmod(QFile::encodeName(common::userSetPath()).constData(), 0644); // as an older program left it
        db::ConnectionSettings s{QStringLiteral("db-host"), QStringLiteral("club"), QStringLiteral("club"), QStringLiteral("pw-1")};
        QVERIFY(common::writeDbConn(s));
        const QString keyFile = common::secret::keyFilePath();
        QCOMPARE(modeOf(common::userSetPath()), 0600);
        QCOMPARE(modeOf(keyFile), 0600);
        if (::geteuid() != 0 || QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v useradd runuser >/dev/null")}) != 0)
            QSKIP("no second local account can be made here; the modes above were checked");

        const QString user = QStringLiteral("zurprobe%1").arg(QCoreApplication::applicationPid());
        QCOMPARE(QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                                               QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), user}), 0);
        const auto removeUser = qScopeGuard([&] { QProcess::execute(QStringLiteral("userdel"), {user}); });
        // Every folder on the way open to others, so only the files' own modes stand between.
        for (QString dir = QFileInfo(keyFile).absolutePath(); dir.startsWith(settingsDir->path()); dir = QFileInfo(dir).absolutePath())
            ::chmod(QFile::encodeName(dir).constData(), 0755);
        const QString open = settingsDir->filePath(QStringLiteral("open.txt"));
        writeFile(open, "anyone\n");
        ::chmod(QFile::encodeName(open).constData(), 0644);
        QCOMPARE(runAs(user, {QStringLiteral("cat"), open}), 0); // the probe itself works
        QVERIFY(runAs(user, {QStringLiteral("cat"), common::userSetPath()}) != 0);
        QVERIFY(runAs(user, {QStringLiteral("cat"), keyFile}) != 0);
    }

    // A full disk while saving: the file stays byte for byte as it was, the dialog says the
    // settings could not be saved and stays open, and no temporary file is left behind.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::newRow("writes fail (file size limit)") << false;
        QTest::newRow("a full 64 KiB tmpfs") << true;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, tmpfs);
        std::unique_ptr<SmallTmpfs> disk;
        if (tmpfs) {
            disk = SmallTmpfs::mount();
            if (!disk)
                QSKIP("no tmpfs can be mounted here (needs root)");
            qputenv("ZUR_SETTINGS_DIR", disk->path().toUtf8());
        }
        QVERIFY(common::secret::protect(QStringLiteral("key made beforehand")));
        const QByteArray old = "; club settings\r\n[DBConn]\r\nServer=old-host\r\nDataBase=club\r\n[Emp]\r\nLastEmpCode=0001\r\n";
        writeFile(common::userSetPath(), old);
        const QStringList before = QDir(QFileInfo(common::userSetPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        if (disk)
            disk->fill();

        BoxRecorder recorder;
        TFrmPub_UntDBconfig d;
        d.EdtSvrName->setText(QStringLiteral("new-host"));
        d.EdtDBName->setText(QStringLiteral("new-database"));
        d.EdtUserName->setText(QStringLiteral("new-user"));
        d.EdtPassWord->setText(QStringLiteral("new-password"));
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (!disk)
                limit = std::make_unique<FileSizeLimit>(old.size());
            d.btnapply->click();
        }
        QCOMPARE(settingsFile(), old);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.lastText(), QStringLiteral("无法保存连接设置!"));
        QVERIFY(d.result() != QDialog::Accepted);
        QStringList after = QDir(QFileInfo(common::userSetPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        after.removeAll(QStringLiteral("filler"));
        QCOMPARE(after, before);
        if (disk)
            qputenv("ZUR_SETTINGS_DIR", settingsDir->path().toUtf8());
    }

    // The dialog's save killed at 30 random moments: the file holds the old four values or
    // the new four, never a mix, and each key once.
    void killedSavesLeaveOldOrNew()
    {
        const QString saver = QCoreApplication::applicationDirPath() + u"/zur-settings-saver";
        QVERIFY(QFile::exists(saver));
        QMap<QString, int> outcomes;
        for (int i = 0; i < 30; ++i) {
            QProcess p;
            p.start(saver, {QCoreApplication::applicationName()});
            QVERIFY(p.waitForReadyRead(30000)); // the first save is complete
            QThread::usleep(QRandomGenerator::global()->bounded(1000, 20000));
            p.kill();
            QVERIFY(p.waitForFinished(30000));
            const db::ConnectionSettings s = common::readDbConn();
            const QString set = s.server.section(u'-', 1);
            QVERIFY2(set == u"A" || set == u"B", qPrintable(s.server));
            QCOMPARE(s.database, u"database-" + set);
            QCOMPARE(s.user, u"user-" + set);
            QCOMPARE(s.password, u"password-" + set);
            for (const char *key : {"\nServer=", "\nDataBase=", "\nUser=", "\nPassword="})
                QCOMPARE(settingsFile().count(key), 1);
            ++outcomes[set];
        }
        qInfo() << "settings found after the kills:" << outcomes;
    }

    // Line breaks and other control characters never reach the file: the boxes drop them,
    // and the writer refuses a value that holds one.
    void controlCharactersStayOutOfTheFile()
    {
        TFrmPub_UntDBconfig d;
        d.EdtSvrName->setText(QStringLiteral("host\r\n[Emp]\r\nLastEmpCode=x"));
        d.EdtDBName->setText(QString::fromUtf8("club\0db", 7));
        d.btnapply->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(common::readDbConn().server, QStringLiteral("host[Emp]LastEmpCode=x"));
        QCOMPARE(common::readDbConn().database, QStringLiteral("clubdb"));
        QCOMPARE(common::readUserSetValue(QStringLiteral("Emp"), QStringLiteral("LastEmpCode")), QString());
        const QByteArray before = settingsFile();
        for (const QString &bad : {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QString::fromUtf8("a\0b", 3), QStringLiteral("a\x1b")})
            QVERIFY(!common::writeDbConn({bad, QString(), QString(), QString()}));
        QVERIFY(!common::writeUserSet(QStringLiteral("Emp"), QStringLiteral("Last\nEmpCode"), QStringLiteral("x")));
        QCOMPARE(settingsFile(), before);
    }

    // A database of a newer schema is refused, naming both versions, and the dialog comes
    // back; so is an SQLite file damaged where the connection reads.
    void newerSchemaIsRefused()
    {
        const int latest = db::schema::latestVersion();
        t->db().run(QStringLiteral("INSERT INTO Sys_SchemaVersion (Version, StepName) VALUES (?, 'a later program')"), {latest + 1});
        QVERIFY(common::writeDbConn(good()));
        BoxRecorder recorder;
        ModalScript script;
        script.then([&](QDialog &d) {
            dialog(d).btnCancel->click();
            return d.result();
        });
        common::TPubDM dm;
        dm.DataModuleCreate();
        QVERIFY(!dm.Connected);
        QCOMPARE(script.shown(), 1);
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.lastText(), QStringLiteral("数据库的版本(%1)比本程序的版本(%2)新,本程序不能使用这个数据库!\n"
                                                     "请先把本程序升级到新版本。").arg(latest + 1).arg(latest));
    }

    void damagedFileIsReported_data()
    {
        QTest::addColumn<bool>("atConnection");
        QTest::newRow("damage the connection reads: refused") << true;
        QTest::newRow("damaged inner pages: told at the first statement") << false;
    }
    void damagedFileIsReported()
    {
        QFETCH(bool, atConnection);
        if (!t->settings().isEmbedded())
            QSKIP("a damaged file is an SQLite matter");
        // A table over many pages, then a copy of the database whose pages are damaged.
        t->db().run(QStringLiteral("CREATE TABLE tt_Big (id INTEGER PRIMARY KEY, memo VARCHAR(200))"));
        db::Transaction tx(t->db());
        for (int i = 0; i < 2000; ++i)
            t->db().run(QStringLiteral("INSERT INTO tt_Big VALUES (?, ?)"), {i, QString(150, u'x')});
        tx.commit();
        const QString copy = settingsDir->filePath(QStringLiteral("damaged.db"));
        db::backup::backupDatabase(t->db(), copy);
        int root = 0, pageSize = 0;
        {
            db::ConnectionSettings sound;
            sound.database = copy;
            db::Database probe = db::Database::open(sound, QString(), QStringLiteral("probe"));
            root = db::value::integer(probe.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'tt_Big'")));
            pageSize = db::value::integer(probe.scalar(QStringLiteral("PRAGMA page_size")));
            probe.close();
        }
        QVERIFY(root > 1);
        {
            QFile f(copy);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Page 1 holds the table of tables after the file header; the other is the big table's root.
            QVERIFY(f.seek(atConnection ? 100 : qint64(root - 1) * pageSize));
            f.write(QByteArray(pageSize - 100, '\xff'));
        }
        db::ConnectionSettings s;
        s.database = copy;
        QVERIFY(common::writeDbConn(s));
        BoxRecorder recorder;
        ModalScript script;
        script.then([&](QDialog &d) {
            dialog(d).btnCancel->click();
            return d.result();
        });
        common::TPubDM dm;
        dm.DataModuleCreate();
        const QString message = db::damagedDatabaseMessage(copy);
        QCOMPARE(message, QStringLiteral("数据库文件已损坏:%1\n请先用数据库维护工具恢复最近一次的备份,再使用本程序。").arg(copy));
        if (atConnection) {
            QVERIFY(!dm.Connected);
            QCOMPARE(script.shown(), 1);
            QCOMPARE(recorder.count(), 1);
            QCOMPARE(recorder.lastText(), message);
            return;
        }
        QVERIFY(dm.Connected);
        QCOMPARE(recorder.count(), 0);
        for (int i = 0; i < 2; ++i)
            QVERIFY_THROWS_EXCEPTION(db::DamagedDatabaseError, dm.AdoConn.run(QStringLiteral("SELECT count(*), max(memo) FROM tt_Big")));
        QCOMPARE(recorder.count(), 1); // told once, the first time
        QCOMPARE(recorder.lastText(), message);
    }

    // A first start creates the workstation's row with its defaults; the next finds it.
    void workstationRow()
    {
        common::TPubDM dm;
        dm.AdoConn = t->connect(QStringLiteral("AdoConn"));
        dm.OpenLocalConfig(QStringLiteral("DESK-1"));
        const common::Record row = dm.qrySys_LocalConfig->current();
        QCOMPARE(row.text(QStringLiteral("MC_NM")), QStringLiteral("DESK-1"));
        const QStringList flags{"isDYYJD=y", "isDefaultCheckMoney=y", "MainForm=1", "isOpenEarlyWarning=n",
                                "SPKDRefreshRate=3", "CDKDRefreshRate=3", "CWGRefreshRate=3", "isRCDYXP=n", "isRCSRSP=y",
                                "isCheckOutLC=1", "isChuWuGuiSetKX=1", "isCZDYXP=y", "isSuccessVoice=n", "isFaileVoice=n",
                                "isCardInterFace=n", "isCashBox=n", "isCustomerDisplay=n", "RptPrintFormat=", "ItemCode=",
                                "isJZCWGKX="};
        for (const QString &f : flags) {
            const QString name = f.section(u'=', 0, 0);
            QCOMPARE(name + u'=' + row.text(name), f);
        }
        dm.OpenLocalConfig(QStringLiteral("DESK-1"));
        dm.OpenLocalConfig(QStringLiteral("DESK-2"));
        QCOMPARE(db::value::integer(dm.AdoConn.scalar(QStringLiteral("SELECT count(*) FROM Sys_LocalConfig"))), 2);
        // Edited in place, as the workstation-settings editor does.
        dm.qrySys_LocalConfig->edit();
        dm.qrySys_LocalConfig->setValue(QStringLiteral("MainForm"), QStringLiteral("3"));
        QVERIFY(dm.qrySys_LocalConfig->post());
        QCOMPARE(db::value::text(dm.AdoConn.scalar(QStringLiteral("SELECT MainForm FROM Sys_LocalConfig WHERE MC_NM = 'DESK-2'"))),
                 QStringLiteral("3"));
    }

    void signedInUserWithoutPassword()
    {
        common::TPubDM dm;
        dm.AdoConn = t->connect(QStringLiteral("AdoConn"));
        dm.OpenLogin(QStringLiteral("admin"));
        QCOMPARE(dm.LoginUserId(), QStringLiteral("admin"));
        QCOMPARE(dm.qryLogin->current().text(QStringLiteral("SU_ST")), QStringLiteral("y"));
        QVERIFY(!dm.qryLogin->hasField(QStringLiteral("SU_PS")));
        QVERIFY(dm.qryLogin->hasField(QStringLiteral("isCheckOut")));
        dm.OpenLogin(QStringLiteral("nobody"));
        QCOMPARE(dm.LoginUserId(), QString());
    }

    void machineNameIsTheUpperCaseHostName()
    {
        const QString name = common::GetMachineName();
        QVERIFY(name.size() <= 16);
        QCOMPARE(name, name.toUpper());
        QCOMPARE(name, name.trimmed());
    }
};

ZUR_TEST_MAIN(tst_pubdm)
#include "tst_pubdm.moc"
