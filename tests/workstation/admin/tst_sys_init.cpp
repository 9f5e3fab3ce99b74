/*
 * Works the window that resets modules to their first-use state and backs up the database, then
 * checks the outcome in the tables, the log and the backup file itself. init() builds a database
 * in which five modules have rows of their own, so that filled() can tell which of them a reset
 * emptied. A test opens the window, prepares the answers to its questions and dialogs, clicks a
 * button and reads what is left. The backup tests finish by restoring the file and reading it
 * through a connection of its own.
 */
#include "common/IniFile.h"
#include "common/PubDM.h"
#include "common/UntPub_ShowProgress.h"
#include "database/Backup.h"
#include "database/ModuleTables.h"
#include "database/Transaction.h"
#include "tests/support/DatabaseLocks.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_Init.h"
#include "workstation/shell/Enter.h"
#include "workstation/shell/FormRegistry.h"

#include "database/procedures/Procedures.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testsupport;
using namespace workstation;

// Module initialisation and the database backup.
class tst_sys_init : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    // Replaced for each test, unlike the settings folder above, which all tests share.
    std::unique_ptr<SignedIn> s;

    // Table and condition are pasted into the statement unbound, so pass only literals written in
    // the tests. Without a condition every row counts.
    int rows(const QString &table, const QString &where = QStringLiteral("1 = 1"))
    {
        return db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)));
    }
    int initLogs() { return rows(QStringLiteral("SYS_LOG"), QStringLiteral("MA_NM = '系统初始化' AND DO_TH = '5'")); }
    // A row of the club's own in one table of each module.
    void fillModules()
    {
        const db::Database &d = s->db();
        // The court type goes in before the court that names it, and the role before its user, so
        // the inserts also hold where these codes are foreign keys.
        d.run(QStringLiteral("INSERT INTO Bas_ChangDiType (ChangDiTypeCode, ChangDiTypeName) VALUES ('01', '球场')"));
        d.run(QStringLiteral("INSERT INTO Bas_ChangDi (ChangDiTypeCode, ChangDiCode, ChangDiName) VALUES ('01', 'C1', '一号场')"));
        d.run(QStringLiteral("INSERT INTO HY_Member (CardCode) VALUES ('M0001')"));
        d.run(QStringLiteral("INSERT INTO HR_Probe (Code) VALUES ('P1')"));
        d.run(QStringLiteral("INSERT INTO HR_Probe2 (Code) VALUES ('P1')"));
        d.run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName) VALUES ('01', '瓶')"));
        d.run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('R1', '前台')"));
        d.run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST, isDisabled) VALUES ('u1', '张三', 'R1', 'n', 'n')"));
        d.run(QStringLiteral("INSERT INTO Sys_CheckoutType (CheckoutTypeCode, CheckoutTypeName, isDefault) VALUES ('Card9', '银行卡', 'n')"));
        d.run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES ('01', '早班', '08:00', '16:00')"));
    }
    // Whether each module still has its rows: JS, HY, HR, SP, Sys.
    QList<bool> filled()
    {
        // The expected lists in oneModuleClearsOnlyItsTables_data() depend on this order. The last
        // entry looks for the user u1, because a reset leaves one user in Sys_user and a plain
        // count would never reach 0.
        return {rows(QStringLiteral("Bas_ChangDi")) > 0, rows(QStringLiteral("HY_Member")) > 0,
                rows(QStringLiteral("HR_Probe")) > 0, rows(QStringLiteral("Sp_Unit")) > 0,
                rows(QStringLiteral("Sys_user"), QStringLiteral("SU_ID = 'u1'")) > 0};
    }
    std::unique_ptr<TSys_Init> open()
    {
        // The registry finds the form by its class name, so registerSysInitForms() must have run
        // before. The cast is unchecked.
        std::unique_ptr<TSys_Init> w(static_cast<TSys_Init *>(createRegisteredForm(QStringLiteral("TSys_Init"))));
        w->show();
        // QVERIFY returns without a value and cannot be used in a function that returns one, hence
        // the warning.
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
        return w;
    }
    // The save dialog's answer: this file.
    static ModalScript::Step saveAs(const QString &file)
    {
        // The file name is captured by value, since the step runs long after saveAs() has
        // returned; the same step can also be queued more than once.
        return [file](QDialog &d) {
            auto &files = static_cast<QFileDialog &>(d);
            // With another filter the dialog is cancelled, no backup is made, and the calling test
            // fails on the message it expects.
            if (files.nameFilters() != QStringList{QStringLiteral("*.dat (*.dat)")})
                return int(QDialog::Rejected);
            files.setOption(QFileDialog::DontConfirmOverwrite); // the overwrite question is the dialog's own
            files.selectFile(file);
            static_cast<QDialog &>(files).accept(); // QFileDialog makes it protected
            // The result is read back instead of taken for granted, because accept() can leave a
            // file dialog open, and then it is still Rejected.
            return files.result();
        };
    }
    QPushButton *moduleButton(TSys_Init &w, const QString &code)
    {
        // The buttons are found by object name, "btn" and the module code, as in btnHY. The result
        // is null if there is no such button.
        return w.findChild<QPushButton *>(QStringLiteral("btn") + code);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // Set once, before the first init() asks for userSetPath().
        qputenv("ZUR_SETTINGS_DIR", settingsDir.path().toUtf8());
        registerSysInitForms();
        // A personnel table stands in for the ones the personnel subsystem will declare.
        db::modules::declare(QStringLiteral("HR"), {{QStringLiteral("HR_Probe")}, {QStringLiteral("HR_Probe2")}});
    }
    void init()
    {
        // The settings folder outlives a single test, so a BackPath written by one would otherwise
        // be proposed in the next.
        QFile::remove(common::userSetPath());
        s = std::make_unique<SignedIn>();
        // Both tables must exist before fillModules() inserts into them.
        s->db().run(QStringLiteral("CREATE TABLE HR_Probe (Code VARCHAR(10) NOT NULL PRIMARY KEY)"));
        s->db().run(QStringLiteral("CREATE TABLE HR_Probe2 (Code VARCHAR(10) NOT NULL PRIMARY KEY)"));
        fillModules();
    }
    void cleanup() { s.reset(); }

    void windowHidesEveryToolbarAction()
    {
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("系统初始化"));
        for (QAction *a : {w->actInset, w->actEdit, w->actCancel, w->actSave, w->actDelete, w->actQuery, w->actShenHe,
                           w->actFanShen, w->actDesign, w->actExport, w->actPrint})
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
        QCOMPARE(w->grpSystem->title(), QStringLiteral("系统初始化  ->  建议执行初始化之前先备份数据库"));
        QCOMPARE(w->grpHR->findChild<QLabel *>()->text(), QStringLiteral("此操作将【人事管理】模块恢复至系统初用时的状态！"));
        QCOMPARE(w->btnSP->text(), QStringLiteral("初始化"));
    }

    void progressWindowShowsTheCallersText()
    {
        auto w = open();
        auto progress = common::showProgress(w.get(), QStringLiteral("正在备份数据库,请稍候..."));
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->size(), QSize(256, 42));
        QVERIFY(progress->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(progress->lblHint->text(), QStringLiteral("正在备份数据库,请稍候..."));
        // Built without a caller's text, the window shows its default one.
        QCOMPARE(common::TPub_ShowProgressfrm().lblHint->text(), QStringLiteral("进度提示..."));
    }

    void answeringNoClearsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::newRow("one module") << "btnHY" << "此操作将把【会员中心】模块恢复至系统初用时的状态,确定要继续吗?";
        QTest::newRow("whole system") << "btnSysInit" << "此操作将恢复至系统初用时的状态,确定要继续吗?";
    }
    void answeringNoClearsNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, question);
        auto w = open();
        BoxRecorder boxes;
        // The answer is set before the click, because the question is asked and answered inside
        // click().
        boxes.answer(false);
        w->findChild<QPushButton *>(button)->click();
        // Just the question: a refusal brings no second box.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), question);
        QCOMPARE(initLogs(), 0);
        QCOMPARE(filled(), QList<bool>({true, true, true, true, true}));
    }

    void oneModuleClearsOnlyItsTables_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QList<bool>>("after");
        // In each row the single false stands at the module's own place in filled(); HY, for
        // example, is the second entry.
        QTest::newRow("JS") << "JS" << "健身中心模块初始化" << QList<bool>{false, true, true, true, true};
        QTest::newRow("HY") << "HY" << "会员中心模块初始化" << QList<bool>{true, false, true, true, true};
        QTest::newRow("HR") << "HR" << "人事管理模块初始化" << QList<bool>{true, true, false, true, true};
        QTest::newRow("SP") << "SP" << "项目管理模块初始化" << QList<bool>{true, true, true, false, true};
        QTest::newRow("Sys") << "Sys" << "系统管理模块初始化" << QList<bool>{true, true, true, true, false};
    }
    void oneModuleClearsOnlyItsTables()
    {
        QFETCH(QString, code);
        QFETCH(QString, memo);
        QFETCH(QList<bool>, after);
        auto w = open();
        BoxRecorder boxes;
        boxes.answer(true);
        moduleButton(*w, code)->click();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.lastText(), QStringLiteral("初始化成功"));
        QCOMPARE(filled(), after);
        // For the row "Sys" this also shows that the log entry is still there after the system
        // tables were cleared.
        QCOMPARE(rows(QStringLiteral("SYS_LOG"), QStringLiteral("MA_NM = '系统初始化' AND DO_TH = '5' AND Memo = '%1'").arg(memo)), 1);
        // The progress window is gone again.
        const QWidgetList windows = QApplication::topLevelWidgets();
        // topLevelWidgets() lists hidden windows too, so the progress window must have been
        // destroyed, not merely hidden.
        QVERIFY(std::none_of(windows.begin(), windows.end(), [](QWidget *t) {
            return qobject_cast<common::TPub_ShowProgressfrm *>(t) != nullptr;
        }));
    }

    void failingStepStopsTheWholeSystemThere()
    {
        // A personnel table that cannot be cleared.
        s->db().run(QStringLiteral("DROP TABLE HR_Probe"));
        auto w = open();
        BoxRecorder boxes;
        boxes.answer(true);
        w->btnSysInit->click();
        // Compared to the letter, including the two blanks before the module code and the one at
        // the end.
        QCOMPARE(boxes.lastText(), QStringLiteral("系统初始化失败->exec Pro_ClearTableData  'HR' "));
        // The modules run in the order JS, HY, HR, SP, Sys. The two before the failure stay
        // cleared, as there is no rollback across modules, and the two after it are never reached.
        QCOMPARE(rows(QStringLiteral("Bas_ChangDi")), 0);
        QCOMPARE(rows(QStringLiteral("HY_Member")), 0);
        QCOMPARE(rows(QStringLiteral("Sp_Unit")), 1);
        QCOMPARE(rows(QStringLiteral("Sys_user"), QStringLiteral("SU_ID = 'u1'")), 1);
        // The whole-system run leaves its own log row even though it failed, unlike the failed
        // single module in failingTableLeavesItsModuleWhole().
        QCOMPARE(rows(QStringLiteral("SYS_LOG"), QStringLiteral("MA_NM = '系统初始化' AND Memo = '系统初始化'")), 1);
        // The window stays usable: the next run, with the table back, goes through.
        s->db().run(QStringLiteral("CREATE TABLE HR_Probe (Code VARCHAR(10) NOT NULL PRIMARY KEY)"));
        boxes.answer(true);
        w->btnSysInit->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("系统初始化成功"));
        QCOMPARE(filled(), QList<bool>({false, false, false, false, false}));
    }

    void failingTableLeavesItsModuleWhole()
    {
        // HR_Probe2 is cleared first, then HR_Probe fails: HR_Probe2 keeps its row, and the
        // log row goes with the clearing.
        s->db().run(QStringLiteral("DROP TABLE HR_Probe"));
        auto w = open();
        BoxRecorder boxes;
        boxes.answer(true);
        w->btnHR->click();
        // The single button reports with a shorter text than the whole-system run, but names the
        // same statement.
        QCOMPARE(boxes.lastText(), QStringLiteral("初始化失败->exec Pro_ClearTableData  'HR' "));
        QCOMPARE(rows(QStringLiteral("HR_Probe2")), 1);
        QCOMPARE(initLogs(), 0);
    }

    void systemKeepsWhatANewInstallationHas()
    {
        // These three counts are taken before the reset and compared after it, so the test does
        // not depend on how many rows a new database starts with.
        const int menus = rows(QStringLiteral("Sys_Menu"));
        const int rules = rows(QStringLiteral("Sys_bill"));
        const int settings = rows(QStringLiteral("Sys_iniSet"));
        // Calls the procedure directly, without the window, so there is no question to answer.
        db::proc::call(s->db(), QStringLiteral("Pro_ClearTableData"), {QStringLiteral("Sys")});
        QCOMPARE(rows(QStringLiteral("Sys_user")), 1);
        // The row alone would not be enough: the administrator must still be able to sign in with
        // the initial password.
        QCOMPARE(findLoginUser(s->db(), QStringLiteral("admin"), QString::fromLatin1(adminPassword())),
                 std::optional<QString>(QStringLiteral("admin")));
        QCOMPARE(rows(QStringLiteral("Sys_CheckoutType")), 5);
        // Counts cannot be negative, so a sum of 0 means that both tables are empty.
        QCOMPARE(rows(QStringLiteral("Sys_Roles")) + rows(QStringLiteral("Sys_BanCi")), 0);
        QCOMPARE(rows(QStringLiteral("Sys_Menu")), menus);
        QCOMPARE(rows(QStringLiteral("Sys_bill")), rules);
        QCOMPARE(rows(QStringLiteral("Sys_iniSet")), settings);
        QCOMPARE(rows(QStringLiteral("Sys_MoKuai")), 7);
        QCOMPARE(rows(QStringLiteral("sys_Parameter")), 1);
    }

    void unknownModuleIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError,
                                 db::proc::call(s->db(), QStringLiteral("Pro_ClearTableData"), {QStringLiteral("XX")}));
    }

    void proposedBackupName_data()
    {
        QTest::addColumn<QString>("backPath");
        QTest::addColumn<QString>("expected");
        // The separator follows the style of the folder, a backslash here. The next row shows that
        // a separator already at the end is not doubled.
        QTest::newRow("the club's folder") << "D:\\Bak" << "D:\\Bak\\1412251530_Fitness.dat";
        QTest::newRow("folder with its separator") << "/srv/bak/" << "/srv/bak/1412251530_Fitness.dat";
        QTest::newRow("none: the program's folder") << "" << "/opt/club/1412251530_Fitness.dat";
    }
    void proposedBackupName()
    {
        QFETCH(QString, backPath);
        QFETCH(QString, expected);
        // The name starts with two digits each for year, month, day, hour and minute: 2014-12-25
        // 15:30:41 gives 1412251530, and the seconds are dropped.
        QCOMPARE(db::backup::proposedFileName(backPath, QStringLiteral("/opt/club"),
                                              QDateTime(QDate(2014, 12, 25), QTime(15, 30, 41)), QStringLiteral("Fitness")),
                 expected);
    }

    void windowProposesTheFileInBackPath_data()
    {
        QTest::addColumn<bool>("withBackPath");
        QTest::newRow("BackPath") << true;
        QTest::newRow("no BackPath") << false;
    }
    void windowProposesTheFileInBackPath()
    {
        QFETCH(bool, withBackPath);
        QTemporaryDir folder;
        // Both settings are written before the window is opened. The database name given here is
        // the second part of the expected file name.
        common::writeUserSet(QStringLiteral("DBConn"), QStringLiteral("DataBase"), QStringLiteral("Fitness"));
        if (withBackPath)
            common::writeUserSet(QStringLiteral("BackUp"), QStringLiteral("BackPath"), folder.path());
        auto w = open();
        const QString proposed = w->ProposedBackupFile();
        const QString dir = withBackPath ? folder.path() : QCoreApplication::applicationDirPath();
        // Only the folder is compared here; the file name has its own check below.
        QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(dir).absoluteFilePath());
        // The ten digits come from the clock, so their form is checked and not their value.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{10}_Fitness\\.dat$")).match(QFileInfo(proposed).fileName()).hasMatch(),
                 qPrintable(proposed));

        // Cancelling the save dialog stops.
        ModalScript script;
        QString offered;
        script.then([&offered](QDialog &d) {
            auto &files = static_cast<QFileDialog &>(d);
            // value(0) gives an empty string when nothing is selected, so a missing proposal fails
            // the comparison below and does not stop the step with an assertion.
            offered = files.selectedFiles().value(0);
            return int(QDialog::Rejected);
        });
        BoxRecorder boxes;
        w->btnBackUp->click();
        QCOMPARE(QFileInfo(offered).fileName(), QFileInfo(proposed).fileName());
        // Cancelling is not a failure, so no message appears.
        QCOMPARE(boxes.count(), 0);
    }

    // The backup dialog on the database's own folder lists the database without reading it:
    // the workstation keeps its locks on the embedded database.
    void backupDialogKeepsTheDatabaseLocks()
    {
        if (testsupport::engineUnderTest() != db::Engine::SQLite)
            QSKIP("the locks are the embedded database's");
        const QString file = testsupport::embeddedFile(*s->database);
        common::writeUserSet(QStringLiteral("BackUp"), QStringLiteral("BackPath"), QFileInfo(file).absolutePath());
        auto w = open();
        const int held = testsupport::locksHeldOn(file);
        // With no locks held at the start, the comparisons below would hold without showing
        // anything.
        QVERIFY(held > 0);
        ModalScript script;
        int seen = 0;
        // The count is written through the pointer while the dialog is open; the variable is still
        // alive, since click() returns only after the dialog has closed.
        script.then(testsupport::listFolderAndCountLocks(file, &seen));
        w->btnBackUp->click();
        QCOMPARE(script.shown(), 1);
        // Under POSIX, a process that closes any descriptor of a file drops its record locks on
        // it, so a dialog that opened the file just to look at it could cost SQLite its locks.
        // Hence the count both during the dialog and after it.
        QCOMPARE(seen, held);
        QCOMPARE(testsupport::locksHeldOn(file), held);
    }

    // A backup taken while a second desk writes holds the rows committed before it and none
    // of the open transaction; a second backup to the same file replaces the first.
    void backupHoldsTheCommittedRows()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("club.dat"));
        // The second desk needs a connection name of its own, because Qt keeps its connections by
        // name.
        db::Database desk = s->database->connect(QStringLiteral("desk2"));
        // Outside a transaction, so this row is committed at once and belongs in the first backup.
        desk.run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('02', '中班')"));

        auto w = open();
        BoxRecorder boxes;
        ModalScript script;
        // Kept in a variable because both backups must go to the same file.
        const ModalScript::Step chooseFile = saveAs(file);
        script.then(chooseFile);
        {
            // Within this block the name hides the method open(), which is why the window was
            // opened before it.
            db::Transaction open(desk);
            desk.run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('03', '晚班')"));
            // The backup runs and finishes while row 03 is written but not yet committed.
            w->btnBackUp->click();
            open.commit();
        }
        QCOMPARE(boxes.lastText(), QStringLiteral("备份成功"));
        // 01 comes from fillModules() and 02 from the second desk; 03 was still uncommitted when
        // the copy was made.
        QCOMPARE(restoredShifts(file), QStringList({QStringLiteral("01"), QStringLiteral("02")}));

        desk.run(QStringLiteral("DELETE FROM Sys_BanCi WHERE BanCiCode = '01'"));
        script.then(chooseFile);
        w->btnBackUp->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("备份成功"));
        // The deleted 01 is gone and the now committed 03 is there, so the second backup replaced
        // the content and did not add to it.
        QCOMPARE(restoredShifts(file), QStringList({QStringLiteral("02"), QStringLiteral("03")}));
        // Hidden files are listed too, so a temporary file left beside the backup would show up.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("club.dat")}));
        desk.close();
    }

    void failedBackupLeavesTheFileAsItWas()
    {
        QTemporaryDir folder;
        // The folder "missing" is never created, so the file cannot be written.
        const QString file = folder.filePath(QStringLiteral("missing/club.dat"));
        auto w = open();
        BoxRecorder boxes;
        ModalScript script;
        script.then(saveAs(file));
        w->btnBackUp->click();
        // Only the start is compared, since the rest is the reason for the failure and differs by
        // engine and platform.
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("备份失败->")), qPrintable(boxes.lastText()));
        const QString password = s->database->settings().password;
        // contains() is true for an empty string, so the check applies only where the connection
        // has a password.
        QVERIFY(password.isEmpty() || !boxes.lastText().contains(password));
        QVERIFY(!QFileInfo::exists(file));
    }

private:
    // The shift codes in a backup, read from the backup restored (SQLite: the copy opened as it
    // is; PostgreSQL: pg_restore into a new database).
    QStringList restoredShifts(const QString &file)
    {
        // A copy of the test's own settings, in which only the database is exchanged for the
        // restored one.
        db::ConnectionSettings settings = s->database->settings();
        QString restoredName;
        if (s->db().engine() == db::Engine::SQLite) {
            settings.database = file;
        } else {
            static int n = 0;
            // The process number keeps test programs running side by side apart, and the counter
            // keeps apart the calls within one, as in zt_restored_4711_2.
            restoredName = QStringLiteral("zt_restored_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
            // PostgreSQL refuses CREATE DATABASE inside a transaction, so this connection must
            // have none open.
            s->db().run(QStringLiteral("CREATE DATABASE %1").arg(restoredName));
            const QSqlDatabase h = s->db().handle();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // pg_restore reads its connection from these variables, which keeps the password off
            // the command line. They are added to the system environment so that PATH is still
            // there to find the program.
            env.insert(QStringLiteral("PGHOST"), h.hostName());
            env.insert(QStringLiteral("PGPORT"), QString::number(h.port()));
            env.insert(QStringLiteral("PGUSER"), h.userName());
            env.insert(QStringLiteral("PGPASSWORD"), h.password());
            QProcess restore;
            restore.setProcessEnvironment(env);
            restore.start(QStringLiteral("pg_restore"), {QStringLiteral("--no-owner"), QStringLiteral("--dbname=") + restoredName, file});
            // -1 waits without a time limit. waitForFinished() is also false when the program
            // could not be started, so that case is reported here too.
            if (!restore.waitForFinished(-1) || restore.exitCode() != 0)
                qWarning() << "pg_restore:" << restore.readAllStandardError();
            settings.database = restoredName;
        }
        QStringList codes;
        {
            // The block ends the lives of the query and the connection before removeDatabase(),
            // which Qt requires: it warns about a connection still in use and leaves its queries
            // invalid.
            db::Database restored = db::Database::open(settings, QString(), QStringLiteral("restored"));
            QSqlQuery q = restored.run(QStringLiteral("SELECT BanCiCode FROM Sys_BanCi ORDER BY BanCiCode"));
            while (q.next())
                codes << db::value::text(q.value(0));
            restored.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("restored"));
        // Comes last because PostgreSQL refuses to drop a database while anyone is connected to
        // it. For SQLite the name is empty, and the backup file goes with the test's temporary
        // folder.
        if (!restoredName.isEmpty())
            s->db().run(QStringLiteral("DROP DATABASE %1").arg(restoredName));
        return codes;
    }
};

ZUR_TEST_MAIN(tst_sys_init)
#include "tst_sys_init.moc"
