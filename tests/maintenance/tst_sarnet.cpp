/*
 * Drives the maintenance tool's window through its own buttons and text boxes, then checks the
 * memo, the message boxes, the files on disk and the databases on the server. Each test starts
 * with a new source database and a tool folder holding an empty DataBase/. A test usually ships a
 * backup, writes the settings file and opens the window in that order, because the window looks at
 * both while it opens. Answers for message boxes and modal dialogs are set up before the click
 * that raises them. The same tests serve SQLite and PostgreSQL, with postgres() choosing the
 * expected result, and cleanup() takes away hooks, server databases, roles and folders.
 */
#include "common/DbConnSettings.h"
#include "common/IniFile.h"
#include "common/ProtectedSecret.h"
#include "common/PubDM.h"
#include "common/UntDBconfig.h"
#include "common/ServerClock.h"
#include "database/Backup.h"
#include "database/Schema.h"
#include "maintenance/Install.h"
#include "maintenance/Sar_net_u.h"
#include "maintenance/Unt_RptUpdate.h"
#include "tests/support/DatabaseLocks.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>

using namespace testsupport;
using maintenance::TSar_net;

// The maintenance tool's main window: install, backup and the way to the report upgrade.
class tst_sarnet : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    std::unique_ptr<TestDatabase> source; // the club database the shipped file is made from
    std::unique_ptr<QTemporaryDir> tool;  // the tool's folder, DataBase/ in it
    QStringList serverDatabases;          // PostgreSQL targets, dropped after each test
    // Login roles a test created. cleanup() drops them after the databases, because PostgreSQL
    // refuses to drop a role that still owns one.
    QStringList serverRoles;
    // Counts the targets handed out within one test so that their names differ: the first SQLite
    // target is installed1.db, the second installed2.db. init() sets it back to 0.
    int targets = 0;

    static bool postgres() { return engineUnderTest() == db::Engine::PostgreSQL; }
    QString dataFolder() const { return QDir(tool->path()).filePath(QStringLiteral("DataBase")); }
    QString shippedPath(const QString &name = QStringLiteral("club.dat")) const
    {
        return QDir(dataFolder()).filePath(name);
    }
    // The shipped file: the source database as the backup service writes it.
    void ship(const QString &name = QStringLiteral("club.dat"))
    {
        // Writes into DataBase/, which init() has already created. Rows must be in the source
        // before this call to be part of the shipped file.
        db::backup::backupDatabase(source->db(), shippedPath(name));
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray contentOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole content of an existing file. A failing QVERIFY in a helper returns from
    // the helper, while the calling test runs on and is already marked as failed.
    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Same server, user and password as the source database; just the database name is exchanged.
    db::ConnectionSettings serverLogin(const QString &database) const
    {
        db::ConnectionSettings s = source->settings();
        s.database = database;
        return s;
    }
    // Connects to the server's postgres database, since PostgreSQL cannot drop the database a
    // session is connected to. The connection name is fixed, so callers close the connection when
    // they are done with it.
    db::Database serverAdmin() const
    {
        return db::Database::open(serverLogin(QStringLiteral("postgres")), QString(), QStringLiteral("zt_sarnet_admin"));
    }
    // A target that does not exist yet: an SQLite file named relative to the tool's folder,
    // or a new database name on the test server.
    db::ConnectionSettings newTarget()
    {
        // Counted up first, so numbering starts at 1. Nothing is created here, neither a file nor
        // a database.
        ++targets;
        if (!postgres())
            return {QString(), QStringLiteral("installed%1.db").arg(targets), QString(), QString()};
        // The process id keeps two test runs on one server apart: process 4711 gets
        // zt_sarnet_4711_1 as its first name.
        const QString name = QStringLiteral("zt_sarnet_%1_%2").arg(QCoreApplication::applicationPid()).arg(targets);
        // Noted for cleanup() before the database exists. A target that is never installed does no
        // harm there, because the drop says IF EXISTS.
        serverDatabases << name;
        return serverLogin(name);
    }
    // What the source database is reached with from the tool's boxes.
    db::ConnectionSettings sourceLogin() const
    {
        db::ConnectionSettings s = source->settings();
        // The source's settings name its file relative to the source's own folder. The tool would
        // look for a relative name in its folder instead, so the path is made complete here.
        if (!postgres())
            s.database = QDir(source->programDir()).filePath(s.database);
        return s;
    }
    bool targetExists(const db::ConnectionSettings &s) const
    {
        if (!postgres())
            return QFileInfo::exists(QDir(tool->path()).filePath(s.database));
        db::Database admin = serverAdmin();
        // Asks the server's catalog instead of connecting to the target, so a missing database is
        // a plain "no" and not a connection error.
        const bool found = admin.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {s.database});
        admin.close();
        return found;
    }
    // Opens an installed target as the workstation does.
    db::Database openTarget(const db::ConnectionSettings &s) const
    {
        // The tool's folder is passed as the base, because an SQLite target from newTarget() is a
        // bare file name. The connection name differs from the tool's ADOConn, so the two cannot
        // replace each other.
        return db::Database::open(s, tool->path(), QStringLiteral("zt_target"));
    }
    QStringList leftOverParts() const
    {
        // Hidden files are listed too, as entryList() would otherwise leave out a name that starts
        // with a dot. Subfolders are not searched.
        return QDir(tool->path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    }

    void writeSettings(const db::ConnectionSettings &conn, const QString &mdfName, const QString &ldfName = QString(),
                       const QString &backPath = QString())
    {
        // The settings file outlives a single test. Without the removal, keys written by an
        // earlier test could still be there when the window reads it.
        QFile::remove(common::userSetPath());
        QVERIFY(common::writeDbConn(conn));
        const common::IniFile ini = common::userSet();
        QVERIFY(ini.setValue(QStringLiteral("BackUp"), QStringLiteral("mdfName"), mdfName));
        QVERIFY(ini.setValue(QStringLiteral("BackUp"), QStringLiteral("ldfName"), ldfName));
        QVERIFY(ini.setValue(QStringLiteral("BackUp"), QStringLiteral("BackPath"), backPath));
    }
    std::unique_ptr<TSar_net> openTool()
    {
        // The temporary folder takes the place of the program's folder, so DataBase/ and relative
        // SQLite names are looked up in it.
        auto w = std::make_unique<TSar_net>(tool->path());
        w->show();
        // A window that is not exposed in time gives just a warning, and the test goes on with it.
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
        return w;
    }
    // Overwrites what the window loaded from the settings file, so the next action works with
    // these texts.
    static void typeInto(TSar_net &w, const db::ConnectionSettings &s)
    {
        w.Edit1->setText(s.server);
        w.Edit2->setText(s.database);
        w.Edit3->setText(s.user);
        w.Edit4->setText(s.password);
    }
    // The save dialog's answer: this file (after checking the proposal), or cancel.
    static ModalScript::Step saveAs(const QString &file, QString *proposed = nullptr)
    {
        // The step runs later, inside the dialog's event loop. It holds its own copy of the file
        // name but only a pointer for the proposal, so the caller's string must live until the
        // dialog has been shown.
        return [file, proposed](QDialog &d) {
            auto &files = static_cast<QFileDialog &>(d);
            // Any other filter list ends the dialog as cancelled, and the test then fails on the
            // missing result.
            if (files.nameFilters() != QStringList{QStringLiteral("*.dat (*.dat)")})
                return int(QDialog::Rejected);
            // Read before selectFile() below, which would replace the window's proposal.
            if (proposed)
                *proposed = files.selectedFiles().value(0);
            if (file.isEmpty())
                return int(QDialog::Rejected);
            // Without this option an existing file would raise a further question inside accept(),
            // and no step is queued for it.
            files.setOption(QFileDialog::DontConfirmOverwrite);
            files.selectFile(file);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // QFileDialog's own version still runs.
            static_cast<QDialog &>(files).accept();
            return files.result();
        };
    }
    // Adds one shift row that is recognised by its code alone; name and times are the same for
    // each row. hasRow() later tells whether the row travelled through a backup or an install.
    void markRow(const db::Database &d, const QString &code)
    {
        d.run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES (?, '早班', '08:00', '16:00')"),
              {code});
    }
    static bool hasRow(const db::Database &d, const QString &code)
    {
        return d.hasRows(QStringLiteral("SELECT 1 FROM Sys_BanCi WHERE BanCiCode = ?"), {code});
    }
    // Nothing secret in the memo.
    static void verifyNoPassword(const TSar_net &w, const QString &password)
    {
        // Each text contains the empty string, so without this condition a target with no password
        // would fail the check.
        if (!password.isEmpty())
            QVERIFY2(!w.mmInfo->toPlainText().contains(password), qPrintable(w.mmInfo->toPlainText()));
    }
    static QStringList memoLines(const TSar_net &w)
    {
        // An empty memo gives an empty list, not a list with one empty line.
        return w.mmInfo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }
    // Installs target from the shipped file through the window: the boxes' texts and memo.
    QString install(TSar_net &w, BoxRecorder &boxes, const db::ConnectionSettings &target)
    {
        typeInto(w, target);
        // The yes goes to the question whether to install. The outcome is shown in a later box, so
        // the last text recorded is the outcome, such as 安装成功.
        boxes.answer(true);
        QTest::mouseClick(w.btnAZ, Qt::LeftButton);
        return boxes.lastText();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        qputenv("ZUR_SETTINGS_DIR", settingsDir.path().toUtf8());
    }
    void init()
    {
        // A new database and a new folder for each test, so no row or file of an earlier test can
        // satisfy a check.
        source = TestDatabase::create();
        tool = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(tool->path()).mkdir(QStringLiteral("DataBase")));
        targets = 0;
    }
    void cleanup()
    {
        // Hooks and clock sources are global and may refer to local variables of the test that set
        // them. Those are gone by now, so the hooks are cleared before anything else runs.
        maintenance::install::setStepHook({});
        common::clock::setLocalSource({});
        if (postgres() && (!serverDatabases.isEmpty() || !serverRoles.isEmpty())) {
            db::Database admin = serverAdmin();
            // FORCE ends sessions that are still connected, for instance when a check failed
            // before a test closed its connection. The name cannot be a bound value in DROP
            // DATABASE, so it is quoted and put into the text.
            for (const QString &name : std::as_const(serverDatabases))
                admin.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(maintenance::install::quotedIdentifier(name)));
            for (const QString &role : std::as_const(serverRoles))
                admin.run(QStringLiteral("DROP ROLE IF EXISTS %1").arg(maintenance::install::quotedIdentifier(role)));
            admin.close();
        }
        serverDatabases.clear();
        serverRoles.clear();
        tool.reset();
        source.reset();
    }

    // The workstation, the terminal and the tool stand beside each other and share
    // UserSet.ini: a password saved in the workstation's connection dialog opens the
    // database at the terminal's start-up and fills the tool's password box. A password a
    // program sealed under its own key before the three shared one still reads back there.
    void aSavedPasswordReadsBackInEveryProgram()
    {
        QTemporaryDir config;
        // Gives the test a configuration folder of its own, so that it starts without any key file
        // stored by an earlier run.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const QString testName = QCoreApplication::applicationName();
        // Runs on each way out, also when a QCOMPARE returns early. Otherwise the tests after this
        // one would keep another program's name and a folder that no longer exists.
        const auto restore = qScopeGuard([&] {
            QCoreApplication::setApplicationName(testName);
            qunsetenv("XDG_CONFIG_HOME");
        });
        db::ConnectionSettings conn = source->settings();
        if (conn.isEmbedded()) {
            // Made complete, so that the file is found whatever folder the opening program takes
            // as its base.
            conn.database = source->programDir() + u"/" + conn.database;
            conn.password = QStringLiteral("pw-共享;1"); // not asked by the embedded engine, still kept
        }
        QFile::remove(common::userSetPath());

        // Changing the application name lets one process play the three programs in turn. The path
        // of a program's own key file depends on that name, which the last part of this test uses.
        QCoreApplication::setApplicationName(QStringLiteral("健身会所")); // the workstation
        common::TFrmPub_UntDBconfig dialog;
        dialog.EdtSvrName->setText(conn.server);
        dialog.EdtDBName->setText(conn.database);
        dialog.EdtUserName->setText(conn.user);
        dialog.EdtPassWord->setText(conn.password);
        dialog.btnapplyClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The prefix marks a protected value, so the password did not reach the file as plain
        // text.
        QVERIFY(common::userSet().value(QStringLiteral("DBConn"), QStringLiteral("Password"))->startsWith(u"enc2:"));

        QCoreApplication::setApplicationName(QStringLiteral("velumo")); // the terminal
        {
            ModalScript script; // a connection dialog would mean the password did not read back
            script.then([](QDialog &) { return int(QDialog::Rejected); });
            common::TPubDM dm;
            dm.DataModuleCreate();
            QVERIFY(dm.Connected);
            QCOMPARE(script.shown(), 0);
            QCOMPARE(common::readDbConn().password, conn.password);
        }

        QCoreApplication::setApplicationName(QStringLiteral("数据库维护工具")); // the tool
        QCOMPARE(openTool()->Edit4->text(), conn.password);

        // Sealed by the tool under the key of its own folder, before the programs shared one.
        const QString sealed = common::secret::protect(QStringLiteral("旧密码")).value_or(QString());
        QVERIFY(QDir().mkpath(QFileInfo(common::secret::programKeyFilePath()).absolutePath()));
        // Moves the shared key to the place of the tool's own key. From here on the shared path is
        // empty, and the sealed text can be read only through the program key.
        QVERIFY(QFile::rename(common::secret::keyFilePath(), common::secret::programKeyFilePath()));
        QCOMPARE(common::secret::unprotect(sealed), QStringLiteral("旧密码"));
        // Under another name the program key path is a different one, so the same sealed text
        // gives an empty string instead of the password.
        QCoreApplication::setApplicationName(QStringLiteral("velumo"));
        QCOMPARE(common::secret::unprotect(sealed), QString());
    }

    void windowShowsTheSettings()
    {
        // The password holds a semicolon and an equals sign, the characters that separate fields
        // in a connection string. It has to come back whole, not cut at either.
        const db::ConnectionSettings conn{QStringLiteral("dbhost:5433"), QStringLiteral("club"), QStringLiteral("club"),
                                          QStringLiteral("pa;ss=word")};
        writeSettings(conn, QStringLiteral("club.dat"), QString(), QStringLiteral("/srv/backup"));
        // Needed for the checks further down that the install button is enabled and the memo is
        // empty: without the file the window would report it missing.
        ship();
        auto w = openTool();
        QCOMPARE(w->windowTitle(), QStringLiteral("数据库维护工具"));
        QCOMPARE(w->grpDataBase->title(), QStringLiteral("数据库信息："));
        QCOMPARE(w->Edit1->text(), conn.server);
        QCOMPARE(w->Edit2->text(), conn.database);
        QCOMPARE(w->Edit3->text(), conn.user);
        QCOMPARE(w->Edit4->text(), conn.password); // stored protected, shown masked
        QCOMPARE(w->Edit4->echoMode(), QLineEdit::Password);
        QVERIFY(common::userSet().value(QStringLiteral("DBConn"), QStringLiteral("Password"))->startsWith(u"enc2:"));
        QCOMPARE(w->BackPath, QStringLiteral("/srv/backup"));
        // The settings hold just club.dat; the window completes it to DataBase/club.dat in the
        // tool's folder.
        QCOMPARE(w->mdfFile, shippedPath());

        QCOMPARE(w->RzPageControl1->count(), 3);
        QCOMPARE(w->RzPageControl1->tabPosition(), QTabWidget::South);
        QCOMPARE(w->RzPageControl1->currentIndex(), 0);
        const QStringList tabs{QStringLiteral("安装数据库"), QStringLiteral("备份数据库"), QStringLiteral("升级报表")};
        const QList<QPushButton *> buttons{w->btnAZ, w->btnBF, w->btnRptUpdate};
        const QStringList captions{QStringLiteral("安装"), QStringLiteral("备份"), QStringLiteral("升级")};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(w->RzPageControl1->tabText(i), tabs[i]);
            QCOMPARE(buttons[i]->text(), captions[i]);
            // Checks the page as well as the caption, so a button placed on the wrong tab is
            // noticed.
            QVERIFY(w->RzPageControl1->widget(i)->isAncestorOf(buttons[i]));
        }
        QVERIFY(w->btnAZ->isEnabled());
        QCOMPARE(w->mmInfo->toPlainText(), QString());

        // Another tab empties the memo.
        w->mmInfo->appendPlainText(QStringLiteral("VACUUM INTO 'x'"));
        w->RzPageControl1->setCurrentIndex(1);
        QCOMPARE(w->mmInfo->toPlainText(), QString());
        // The tool writes nothing to the settings file.
        const QByteArray settings = contentOf(common::userSetPath());
        // The window is destroyed before the second read, so anything written while closing would
        // show up as a difference too.
        w.reset();
        QCOMPARE(contentOf(common::userSetPath()), settings);
    }

    void missingFilesDisableInstall_data()
    {
        QTest::addColumn<QString>("mdfName");
        QTest::addColumn<QString>("ldfName");
        QTest::addColumn<QString>("missing"); // the file the memo names, "" when none
        QTest::newRow("no log file named") << "club.dat" << "" << "";
        QTest::newRow("log file present") << "club.dat" << "club.log" << "";
        QTest::newRow("log file missing") << "club.dat" << "club_log.ldf" << "DataBase/club_log.ldf";
        QTest::newRow("data file missing") << "other.dat" << "" << "DataBase/other.dat";
        QTest::newRow("both missing: the data file only") << "other.dat" << "other.ldf" << "DataBase/other.dat";
        // With an empty name the path ends at the DataBase folder itself. It exists, but it is not
        // a file, so it is reported and the install is refused.
        QTest::newRow("no data file named: the folder") << "" << "" << "DataBase";
    }
    void missingFilesDisableInstall()
    {
        QFETCH(QString, mdfName);
        QFETCH(QString, ldfName);
        QFETCH(QString, missing);
        ship();
        // Written for each row, though only the row "log file present" names it.
        writeFile(shippedPath(QStringLiteral("club.log")), "log");
        writeSettings(sourceLogin(), mdfName, ldfName);
        auto w = openTool();
        const QString named = QDir(tool->path()).filePath(missing);
        // One line is expected at most. With both files missing the data file is named and the log
        // file is not mentioned.
        QCOMPARE(w->mmInfo->toPlainText(),
                 missing.isEmpty() ? QString() : QStringLiteral("【") + named + QStringLiteral("】文件不存在"));
        QCOMPARE(w->btnAZ->isEnabled(), missing.isEmpty());
        // Backup and report upgrade do not read the shipped file, so its absence leaves both
        // buttons usable.
        QVERIFY(w->btnBF->isEnabled());
        QVERIFY(w->btnRptUpdate->isEnabled());
    }

    void emptyNameRefusesEveryActionBeforeConnecting_data()
    {
        QTest::addColumn<QString>("button");
        // These are object names: the test finds the button with findChild(), which would give
        // null if a name did not match the widget.
        QTest::newRow("install") << "btnAZ";
        QTest::newRow("backup") << "btnBF";
        QTest::newRow("report upgrade") << "btnRptUpdate";
    }
    void emptyNameRefusesEveryActionBeforeConnecting()
    {
        QFETCH(QString, button);
        ship();
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        // Three blanks count as no name at all, just like an empty box.
        w->Edit2->setText(QStringLiteral("   "));
        BoxRecorder boxes;
        ModalScript dialogs;
        boxes.answer(true);
        QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);
        // One box and nothing else: a connection attempt with an empty name would have
        // failed with "连接失败".
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入数据库名称"));
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示"));
        QCOMPARE(dialogs.shown(), 0);
        // The tool's actions register their connection under this name. That it is absent
        // afterwards means that none was left behind.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("ADOConn")));
    }

    void noAndCancelOpenNoConnection()
    {
        ship();
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        // Boxes that cannot connect: an attempt would show "连接失败".
        db::ConnectionSettings unreachable = newTarget();
        // A port on which no server is expected to answer, so an attempt to connect would fail and
        // show up as an additional box.
        if (postgres())
            unreachable.server = QStringLiteral("127.0.0.1:1");
        typeInto(*w, unreachable);
        BoxRecorder boxes;
        ModalScript dialogs;
        boxes.answer(false);
        QTest::mouseClick(w->btnAZ, Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示"));
        QCOMPARE(boxes.lastText(), QStringLiteral("确定要安装【") + unreachable.database + QStringLiteral("】数据库吗？"));
        QCOMPARE(boxes.boxes().constLast().buttons, common::BoxButtons::YesNo);

        // The save question, cancelled: it proposes the program's folder without BackPath.
        common::clock::setLocalSource([] { return QDateTime(QDate(2014, 12, 25), QTime(15, 30, 12)); });
        QString proposed;
        dialogs.then(saveAs(QString(), &proposed));
        QTest::mouseClick(w->btnBF, Qt::LeftButton);
        QCOMPARE(dialogs.shown(), 1);
        // Still the one box from the install question: cancelling the save dialog ends the backup
        // without any message.
        QCOMPARE(boxes.count(), 1);
        // An SQLite name loses its folder and its last suffix: installed1.db becomes installed1. A
        // PostgreSQL name is used as it is.
        const QString name = postgres() ? unreachable.database : QFileInfo(unreachable.database).completeBaseName();
        // Two digits each for year, month, day, hour and minute: 2014-12-25 15:30:12 gives
        // 1412251530_, and the seconds are dropped.
        QCOMPARE(proposed, QDir(tool->path()).filePath(QStringLiteral("1412251530_") + name + QStringLiteral(".dat")));
        QCOMPARE(w->mmInfo->toPlainText(), QString());
        if (!postgres())
            QVERIFY(!targetExists(unreachable));
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("ADOConn")));
    }

    void connectionFailureShowsNoServerText_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("install") << "btnAZ";
        QTest::newRow("backup") << "btnBF";
        QTest::newRow("report upgrade") << "btnRptUpdate";
    }
    void connectionFailureShowsNoServerText()
    {
        QFETCH(QString, button);
        ship();
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        // PostgreSQL: a wrong password; SQLite: a folder that does not exist (install) and a
        // file that does not exist (backup, upgrade).
        db::ConnectionSettings bad = postgres() ? sourceLogin() : newTarget();
        if (postgres())
            bad.password = QStringLiteral("wrong;secret");
        else
            bad.database = QStringLiteral("no-such-folder/club.db");
        typeInto(*w, bad);
        BoxRecorder boxes;
        ModalScript dialogs;
        boxes.answer(true);
        // The backup asks for its file before it connects, so this answer is needed to get as far
        // as the failing connection. The other two buttons leave it unused.
        dialogs.then(saveAs(QDir(tool->path()).filePath(QStringLiteral("x.dat"))));
        QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);
        // A fixed text whatever the cause, with the memo empty as well. Nothing the driver reports
        // about server, user or path is shown.
        QCOMPARE(boxes.lastText(), QStringLiteral("连接失败"));
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示"));
        QCOMPARE(dialogs.shown(), button == u"btnBF" ? 1 : 0); // the report window never opened
        QCOMPARE(w->mmInfo->toPlainText(), QString());
        QVERIFY(!QFileInfo::exists(QDir(tool->path()).filePath(QStringLiteral("x.dat"))));
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("ADOConn")));
    }

    void installIntoANewTarget()
    {
        // Written before ship(), so the row is in the shipped file and must turn up in the
        // installed database.
        markRow(source->db(), QStringLiteral("91"));
        ship();
        const QByteArray shipped = contentOf(shippedPath());
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        BoxRecorder boxes;
        const db::ConnectionSettings target = newTarget();
        QCOMPARE(install(*w, boxes, target), QStringLiteral("安装成功"));
        // Two boxes: the question and the outcome.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(w->mmInfo->toPlainText(), QString());
        verifyNoPassword(*w, target.password);

        db::Database installed = openTarget(target);
        QCOMPARE(db::schema::currentVersion(installed), db::schema::latestVersion());
        QVERIFY(hasRow(installed, QStringLiteral("91")));
        installed.close();
        QCOMPARE(contentOf(shippedPath()), shipped); // the shipped file stays as it was
        QVERIFY(leftOverParts().isEmpty());
        if (!postgres()) {
            // It holds members' data and password hashes: this user's only.
            const QFile::Permissions p = QFile::permissions(QDir(tool->path()).filePath(target.database));
            // The mask picks out the bits of interest. QFile also reports the current user's
            // rights in separate flags, which would make a comparison of the whole value fail.
            QCOMPARE(p & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
                     QFile::ReadOwner | QFile::WriteOwner);
        }
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("ADOConn")));
    }

    void anExistingTargetIsRefusedAndUnchanged()
    {
        ship();
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        BoxRecorder boxes;
        db::ConnectionSettings target = newTarget();
        QByteArray before;
        if (postgres()) {
            // Replaces the name from newTarget(). That name stays on the drop list without effect,
            // as no such database is made.
            target = sourceLogin(); // the source database itself stands on the server
            markRow(source->db(), QStringLiteral("92"));
        } else {
            // Any file at the target path is enough for a refusal, even one that is not a
            // database.
            before = "not to be overwritten";
            writeFile(QDir(tool->path()).filePath(target.database), before);
        }
        QCOMPARE(install(*w, boxes, target), QStringLiteral("安装失败"));
        const QString named = postgres() ? QStringLiteral("数据库【") + target.database + QStringLiteral("】已存在")
                                         : QStringLiteral("【") + QDir(tool->path()).filePath(target.database)
                + QStringLiteral("】文件已存在");
        QCOMPARE(memoLines(*w), QStringList{named});
        // The row is still there, so the refused install neither dropped nor replaced the
        // database.
        if (postgres())
            QVERIFY(hasRow(source->db(), QStringLiteral("92")));
        else
            QCOMPARE(contentOf(QDir(tool->path()).filePath(target.database)), before);
    }

    void theFirstWayFailingFallsBackToTheSecond()
    {
        ship();
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        BoxRecorder boxes;
        const db::ConnectionSettings target = newTarget();
        const QString first = postgres() ? QStringLiteral("CREATE DATABASE \"") + target.database + u'"'
                                         : QStringLiteral("VACUUM INTO ");
        QStringList seen;
        maintenance::install::setStepHook([&](const QString &text) {
            seen << text;
            // Throwing here makes the step fail as if the database had refused it. On PostgreSQL
            // the second way's command begins with the same text and adds TEMPLATE template0, so
            // only an exact match is refused. On SQLite a file path follows VACUUM INTO, so the
            // beginning has to do.
            if (text.startsWith(first) && (!postgres() || text == first))
                throw db::QueryError(QStringLiteral("refused by the test"));
        });
        QCOMPARE(install(*w, boxes, target), QStringLiteral("安装成功"));
        const QStringList lines = memoLines(*w);
        // Just the failed command is in the memo; the second way succeeded and adds no line.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(first), qPrintable(lines[0]));
        if (postgres())
            QVERIFY(seen.contains(first + QStringLiteral(" TEMPLATE template0")));
        else
            QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [](const QString &t) { return t.startsWith(u"copy "); }));
        // The second way has to give the same result as the first: a database at the latest schema
        // version and no partial file.
        db::Database installed = openTarget(target);
        QCOMPARE(db::schema::currentVersion(installed), db::schema::latestVersion());
        installed.close();
        QVERIFY(leftOverParts().isEmpty());
    }

    void aFailedInstallLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut short") << "truncate";
        QTest::newRow("the other engine's file") << "other kind";
        QTest::newRow("not a database") << "text";
        QTest::newRow("removed after the window opened") << "gone";
    }
    void aFailedInstallLeavesNothingBehind()
    {
        QFETCH(QString, damage);
        ship();
        QByteArray bytes = contentOf(shippedPath());
        if (damage == u"truncate")
            bytes.truncate(bytes.size() / 2);
        else if (damage == u"other kind")
            bytes = postgres() ? QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0') : QByteArray("PGDMP\x01\x0f\x00", 8);
        else if (damage == u"text")
            bytes = "a text file, no database";
        writeFile(shippedPath(), bytes);
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        // Removed only now, because a file missing at opening would have disabled the install
        // button and the click would do nothing.
        if (damage == u"gone")
            QVERIFY(QFile::remove(shippedPath()));
        BoxRecorder boxes;
        const db::ConnectionSettings target = newTarget();
        QCOMPARE(install(*w, boxes, target), QStringLiteral("安装失败"));
        QVERIFY(!targetExists(target));
        QVERIFY(leftOverParts().isEmpty());
        const QStringList lines = memoLines(*w);
        QVERIFY(!lines.isEmpty());
        verifyNoPassword(*w, target.password);
        // Half a file still has its first bytes, so it passes the check of the file kind and fails
        // later, in pg_restore.
        if (damage == u"truncate" && postgres()) {
            // Both ways made the database, failed to restore it, and dropped it again.
            QCOMPARE(lines.filter(QStringLiteral("pg_restore ")).size(), 2);
            QVERIFY(lines.filter(QStringLiteral("CREATE DATABASE")).isEmpty()); // creating went through both times
        } else if (damage != u"truncate") {
            const QString kind = damage == u"gone" ? QStringLiteral("】文件不存在")
                : postgres()                        ? QStringLiteral("】不是PostgreSQL备份文件")
                                                    : QStringLiteral("】不是SQLite数据库文件");
            QCOMPARE(lines, QStringList{QStringLiteral("【") + shippedPath() + kind});
        }
    }

    void backupThenInstallUnderANewName()
    {
        markRow(source->db(), QStringLiteral("93"));
        // Names a file that does not exist yet as the one to install, and DataBase/ as the backup
        // folder. The backup made below thereby becomes the shipped file of the second window.
        writeSettings(sourceLogin(), QStringLiteral("backup.dat"), QString(), dataFolder());
        common::clock::setLocalSource([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7)); });
        const QString file = shippedPath(QStringLiteral("backup.dat"));
        {
            auto w = openTool();
            QVERIFY(!w->btnAZ->isEnabled()); // no backup yet
            w->RzPageControl1->setCurrentIndex(1);
            BoxRecorder boxes;
            ModalScript dialogs;
            QString proposed;
            // The dialog's proposal is noted, but the file is saved as backup.dat, the name the
            // settings give.
            dialogs.then(saveAs(file, &proposed));
            QTest::mouseClick(w->btnBF, Qt::LeftButton);
            const QString name = postgres() ? source->settings().database : QStringLiteral("club");
            // 2024-03-05 09:07 gives 2403050907_, with leading zeros kept. The folder comes from
            // BackPath this time, not from the tool's own folder.
            QCOMPARE(proposed, QDir(dataFolder()).filePath(QStringLiteral("2403050907_") + name + QStringLiteral(".dat")));
            QCOMPARE(boxes.lastText(), QStringLiteral("备份成功"));
            QCOMPARE(w->mmInfo->toPlainText(), QString());
            QVERIFY(!QSqlDatabase::contains(QStringLiteral("ADOConn")));
        }
        QVERIFY(QFileInfo(file).isFile());
        const QFile::Permissions groupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // No right at all for group or others, since the backup holds the same data as the
        // database.
        QCOMPARE(QFile::permissions(file) & groupOrOther, QFile::Permissions());

        // A row written after the backup is not in it.
        markRow(source->db(), QStringLiteral("94"));
        // A second window, because the first one had found no file to install when it opened.
        auto w = openTool();
        QVERIFY(w->btnAZ->isEnabled());
        BoxRecorder boxes;
        const db::ConnectionSettings target = newTarget();
        QCOMPARE(install(*w, boxes, target), QStringLiteral("安装成功"));
        db::Database restored = openTarget(target);
        QVERIFY(hasRow(restored, QStringLiteral("93")));
        QVERIFY(!hasRow(restored, QStringLiteral("94")));
        restored.close();
    }

    void aFailedBackupNamesItsCommand()
    {
        ship();
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        BoxRecorder boxes;
        ModalScript dialogs;
        // The folder is missing, so the connection succeeds and the backup itself fails. This
        // separates the case from a failed connection, which shows a box.
        const QString file = QDir(tool->path()).filePath(QStringLiteral("no-such-folder/x.dat"));
        dialogs.then(saveAs(file));
        QTest::mouseClick(w->btnBF, Qt::LeftButton);
        QCOMPARE(dialogs.shown(), 1);
        // A failed backup raises no box; the memo alone tells of it.
        QCOMPARE(boxes.count(), 0);
        // The command text is made from an open connection. The tool's own is closed by now, so
        // the test opens one under another name to work out the expected text.
        db::Database probe = source->connect(QStringLiteral("zt_probe"));
        QCOMPARE(w->mmInfo->toPlainText(), db::backup::commandText(probe, file));
        probe.close();
        verifyNoPassword(*w, source->settings().password);
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("ADOConn")));
    }

    void aPasswordWithSemicolonsConnects()
    {
        if (!postgres())
            QSKIP("an SQLite database has no login");
        const QString role = QStringLiteral("zt_semi_%1").arg(QCoreApplication::applicationPid());
        // Semicolon, equals sign, quote and blank are all characters that a connection string or
        // an SQL text could cut or misread.
        const QString password = QStringLiteral("se;cr=et' x;");
        {
            db::Database admin = serverAdmin();
            // Noted before the role is created, so cleanup() drops it even if a later step fails.
            serverRoles << role;
            // CREATEDB is needed because the tool creates the target under this login. CREATE ROLE
            // takes no bound values, so the quote in the password is doubled by hand: et' x
            // becomes et'' x.
            admin.run(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD '%2'")
                          .arg(maintenance::install::quotedIdentifier(role), QString(password).replace(u'\'', QStringLiteral("''"))));
            admin.close();
        }
        ship();
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        BoxRecorder boxes;
        db::ConnectionSettings target = newTarget();
        target.user = role;
        target.password = password;
        QCOMPARE(install(*w, boxes, target), QStringLiteral("安装成功"));
        // And the backup of what it installed, on the same login.
        ModalScript dialogs;
        const QString file = QDir(tool->path()).filePath(QStringLiteral("semi.dat"));
        dialogs.then(saveAs(file));
        QTest::mouseClick(w->btnBF, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("备份成功"));
        // Looks at the file itself, so the success message is not the only evidence that a
        // PostgreSQL archive was written.
        QCOMPARE(maintenance::install::kindOf(file), maintenance::install::FileKind::PostgresArchive);
        verifyNoPassword(*w, password);
        // Also looks for the beginning of the password, which the check for the whole text would
        // miss if it were shown in part.
        verifyNoPassword(*w, QStringLiteral("se;cr"));
    }

    // The backup dialog and the report upgrade's open dialog on the database's own folder
    // list the database without reading it: the tool keeps its locks on it.
    void fileDialogsKeepTheDatabaseLocks()
    {
        if (postgres())
            QSKIP("the locks are the embedded database's");
        const QString file = testsupport::embeddedFile(*source);
        const QString folder = QFileInfo(file).absolutePath();
        writeSettings(sourceLogin(), QStringLiteral("club.dat"), QString(), folder);
        auto w = openTool();
        // The count before any dialog, taken while the source's connection is open. On Unix,
        // SQLite uses record locks, and a process loses those on a file as soon as it closes any
        // descriptor of that file. A dialog that opened the file just to look at it would
        // therefore drop them.
        const int held = testsupport::locksHeldOn(file);
        // With no lock held, the comparisons below would be 0 against 0 and prove nothing.
        QVERIFY(held > 0);
        BoxRecorder boxes;
        ModalScript dialogs;
        int seenByBackup = 0;
        dialogs.then(testsupport::listFolderAndCountLocks(file, &seenByBackup));
        w->RzPageControl1->setCurrentIndex(1);
        QTest::mouseClick(w->btnBF, Qt::LeftButton);
        QCOMPARE(dialogs.shown(), 1);
        QCOMPARE(seenByBackup, held);

        // The open dialog starts in the current folder.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder));
        int heldByUpgrade = 0, seenByOpen = 0;
        // Runs while the upgrade window is open, and so is the action's own connection. The locks
        // are counted afresh here, as their number may differ from the one before. The click opens
        // the file dialog inside this step, and that dialog takes the next step in the queue.
        dialogs.then([&](QDialog &d) {
            heldByUpgrade = testsupport::locksHeldOn(file);
            if (auto *form = qobject_cast<maintenance::TRptUpdate_frm *>(&d))
                form->btnOpen->click();
            return int(QDialog::Rejected);
        });
        // Has to be queued before the click below, since both dialogs open within that one click.
        dialogs.then(testsupport::listFolderAndCountLocks(file, &seenByOpen));
        QTest::mouseClick(w->btnRptUpdate, Qt::LeftButton);
        QDir::setCurrent(before);
        // One save dialog, the upgrade window and its open dialog make three.
        QCOMPARE(dialogs.shown(), 3);
        QVERIFY(heldByUpgrade > 0);
        QCOMPARE(seenByOpen, heldByUpgrade);
        // Once the upgrade's connection is closed, the count is back at its starting value, so
        // closing it took no lock from the source's connection.
        QCOMPARE(testsupport::locksHeldOn(file), held);
        QCOMPARE(boxes.count(), 0);
    }

    void theReportUpgradeRunsOnTheActionsConnection()
    {
        writeSettings(sourceLogin(), QStringLiteral("club.dat"));
        auto w = openTool();
        BoxRecorder boxes;
        ModalScript dialogs;
        bool checked = false;
        // QVERIFY returns without a value and cannot be used in a step that returns int, so the
        // result is carried out in a flag. The flag stays false if the step is not run.
        dialogs.then([&](QDialog &d) {
            auto *form = qobject_cast<maintenance::TRptUpdate_frm *>(&d);
            // The false argument keeps database() from opening a closed connection, so isOpen()
            // reports the state the action left it in.
            checked = form && form->windowTitle() == u"报表升级" && form->parent() == w.get()
                && QSqlDatabase::database(QStringLiteral("ADOConn"), false).isOpen();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(w->btnRptUpdate, Qt::LeftButton);
        QCOMPARE(dialogs.shown(), 1);
        QVERIFY(checked);
        QCOMPARE(boxes.count(), 0);
        // The connection lives as long as the action: it was open inside the dialog and is gone
        // after it.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("ADOConn")));
    }
};

ZUR_TEST_MAIN(tst_sarnet)
#include "tst_sarnet.moc"
