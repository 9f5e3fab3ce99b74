// The handlers of the login, the lock screen, the main window, the approval and the template
// dialog over a database that fails: a closed connection, a missing table, and on PostgreSQL
// a server stopped in the middle of the test and started again. The program shows a message
// and goes on; after the server is back the next operation succeeds.
#include "common/IniFile.h"
#include "tests/support/TestMain.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestServer.h"
#include "tests/support/Workstation.h"
#include "database/Transaction.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/Enter.h"
#include "workstation/shell/Main.h"
#include "workstation/shell/UntPub_Keyboard.h"
#include "workstation/shell/UntPub_RptAddDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

namespace {

const QString kUnexpected = QStringLiteral("操作未完成,程序出现错误,请重试!");
const QString kLost = QStringLiteral("与数据库服务器的连接已中断,正在进行的操作已由数据库撤销,"
                                     "请重新操作;下次操作时将重新连接数据库。");

int countOf(const BoxRecorder &boxes, const QString &text)
{
    return int(std::count_if(boxes.boxes().begin(), boxes.boxes().end(),
                             [&](const common::BoxRequest &b) { return b.text == text; }));
}

} // namespace

class tst_failingdb : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    QTemporaryDir settings;

    void drop(const char *table) { s->db().run(QStringLiteral("DROP TABLE ") + QLatin1String(table)); }
    // The data module's connection closed under the windows.
    void closeConnection() { s->dm.AdoConn.close(); }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        qputenv("ZUR_SETTINGS_DIR", settings.path().toUtf8());
    }
    void init()
    {
        s = std::make_unique<SignedIn>();
        TEnter_frm::resetAttemptsForTest();
    }
    void cleanup() { s.reset(); }

    // Anything a handler throws is caught by the application object: a box, and on it goes.
    void netCatchesWhatHandlersMiss()
    {
        BoxRecorder boxes;
        QPushButton button;
        button.show();
        connect(&button, &QPushButton::clicked, [] { throw db::QueryError(QStringLiteral("relation does not exist")); });
        QTimer::singleShot(0, [] { throw std::runtime_error("timer failed"); });
        QTest::qWait(10);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(countOf(boxes, kUnexpected), 2);
        QCOMPARE(boxes.boxes().first().icon, common::BoxIcon::Error);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(countOf(boxes, kUnexpected), 3);
    }

    void loginOverAClosedConnectionUsesNoAttempt()
    {
        BoxRecorder boxes;
        TEnter_frm login;
        login.cteEmpCode->setText(QStringLiteral("admin"));
        login.ctePasswd->setText(QString::fromLatin1(adminPassword()));
        closeConnection();
        login.btnOKClick();
        QCOMPARE(boxes.lastText(), kUnexpected);
        QVERIFY(!login.LoginOK);
        QCOMPARE(TEnter_frm::attemptsLeft(), 3);
        QCOMPARE(login.result(), int(QDialog::Rejected));
    }

    void loginGoesOnWithoutShiftTableOrLog_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("shift");
        QTest::newRow("shift table missing") << "Sys_BanCi" << "";
        QTest::newRow("log table missing") << "SYS_LOG" << "01";
    }
    void loginGoesOnWithoutShiftTableOrLog()
    {
        QFETCH(QString, table);
        QFETCH(QString, shift);
        s->db().run(QStringLiteral("DELETE FROM Sys_BanCi"));
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES ('01', '全天', '00:00', '23:59')"));
        BoxRecorder boxes;
        TEnter_frm login;
        drop(table.toLatin1().constData());
        login.cteEmpCode->setText(QStringLiteral("admin"));
        login.ctePasswd->setText(QString::fromLatin1(adminPassword()));
        login.btnOKClick();
        QVERIFY(login.LoginOK);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(countOf(boxes, kUnexpected), 1);
        QCOMPARE(common::readUserSetValue(QStringLiteral("Emp"), QStringLiteral("LastEmpCode")), QStringLiteral("admin"));
        const QString remembered = common::readUserSetValue(QStringLiteral("Emp"), QStringLiteral("BanCiCode"));
        QCOMPARE(remembered, shift);
    }

    void lockScreenStaysLockedWhenThePasswordCannotBeRead()
    {
        BoxRecorder boxes;
        TLockScreen_frm lock;
        lock.UserID = QStringLiteral("admin");
        lock.FormShow();
        lock.edtPassword->setText(QString::fromLatin1(adminPassword()));
        closeConnection();
        lock.btnMainClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("读取密码失败,请稍后再试!"));
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示"));
        QCOMPARE(lock.result(), int(QDialog::Rejected));
    }

    void mainWindowShowsWhatItCanRead()
    {
        // A clerk whose quick menu cannot be read still gets his rights applied; rights that
        // cannot be read grant nothing.
        s->db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isDisabled) VALUES ('01', '前台', 'n')"));
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SU_PS, SR_ID, SU_ST, isDisabled) VALUES ('0001', '小王', '', '01', 'n', 'n')"));
        s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) VALUES ('01', '600', '600000', '1')"));
        s->dm.OpenLogin(QStringLiteral("0001"));
        BoxRecorder boxes;
        TMain_frm main;
        drop("Sys_userMenu");
        main.InitMainWindow();
        QCOMPARE(countOf(boxes, kUnexpected), 1);
        QVERIFY(main.quickMenuButtons().isEmpty());
        QVERIFY(main.grpQuickMenu->isHidden());
        QVERIFY(!main.dxbtnXTGL->isHidden());
        QVERIFY(main.dxBtnSYGL->isHidden());
        QCOMPARE(main.statusPanels[3]->text(), QStringLiteral("小王"));

        drop("SYS_PRIVILEGES");
        main.ApplyModuleRights();
        QCOMPARE(countOf(boxes, kUnexpected), 2);
        QVERIFY(main.dxbtnXTGL->isHidden());
        QVERIFY(main.grpHouTai->isHidden());

        closeConnection();
        main.QuickMenuClick(QStringLiteral("班次资料"));
        main.BuildQuickMenu();
        QCOMPARE(countOf(boxes, kUnexpected), 4);
        QVERIFY(main.mdiClient->subWindowList().isEmpty());
    }

    void approvalStaysOpen()
    {
        BoxRecorder boxes;
        TFrmPub_shEnter approval;
        approval.RightCode = QStringLiteral("ItemCancel");
        approval.edtUserName->setText(QStringLiteral("admin"));
        approval.edtPassword->setText(QString::fromLatin1(adminPassword()));
        closeConnection();
        approval.btnLoginClick();
        QCOMPARE(boxes.lastText(), kUnexpected);
        QVERIFY(approval.CheckedUser.isEmpty());
        QCOMPARE(approval.result(), int(QDialog::Rejected));
    }

    void templateDialogWithoutItsTable()
    {
        BoxRecorder boxes;
        drop("Sys_Report");
        TPub_RptAddDlg dialog;
        dialog.MenuName = QStringLiteral("班次资料");
        dialog.FormShow();
        QCOMPARE(countOf(boxes, kUnexpected), 1);
        QVERIFY(!dialog.btnAdd->isEnabled());
        QVERIFY(!dialog.btnDelete->isEnabled());
        dialog.btnAddClick();
        dialog.btnDeleteClick();
        dialog.btnCloseClick();
        QCOMPARE(boxes.count(), 1);
    }

    void templateDialogSaveDeleteCloseFail()
    {
        BoxRecorder boxes;
        TPub_RptAddDlg dialog;
        dialog.MenuName = QStringLiteral("班次资料");
        dialog.FormShow();
        QVERIFY(dialog.qryReport->rowCount() > 0);
        closeConnection();
        dialog.btnDeleteClick(); // asks first
        QCOMPARE(boxes.lastText(), QStringLiteral("确定要删除此报表吗？"));
        boxes.answer(true);
        dialog.btnDeleteClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("删除失败!"));

        dialog.btnAddClick();
        dialog.qryReport->setValue(QStringLiteral("RptCode"), QStringLiteral("09"));
        dialog.qryReport->setValue(QStringLiteral("RptName"), QStringLiteral("新报表"));
        dialog.btnSaveClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));
        QVERIFY(dialog.qryReport->isEditing());
        QCOMPARE(dialog.qryReport->current().text(QStringLiteral("RptName")), QStringLiteral("新报表"));

        boxes.answer(true); // 数据未保存，是否保存？ Yes: the post fails, the dialog stays
        dialog.show();
        dialog.btnCloseClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.qryReport->isEditing());
        dialog.btnCancelClick();
        dialog.btnCloseClick();
        QVERIFY(!dialog.isVisible());
    }

    // The server stops in the middle of the work and comes back: the desk is told once, the
    // work in flight is gone, and the next operation succeeds on a new connection.
    void serverStoppedAndStartedAgain()
    {
        if (engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("the embedded database has no server to stop");
        const TestServer server;
        if (!server.known())
            QSKIP("the test command did not name the server's pg_ctl and data folder");
        // Whatever fails below, the server is running again afterwards for the tests after it.
        ServerRestart restart{server};
        const db::Database &db = s->db();
        BoxRecorder boxes;
        TLockScreen_frm lock;
        lock.UserID = QStringLiteral("admin");
        lock.FormShow();
        TMain_frm main;
        main.UserId = QStringLiteral("admin");
        // A statement a window keeps prepared (a board's timer).
        db::KeptStatement kept(QStringLiteral("SELECT count(*) FROM SYS_LOG"));
        const auto keptRuns = [&] {
            QSqlQuery &q = kept.run(db);
            const bool read = q.next();
            while (q.next()) {
            }
            return read;
        };
        QVERIFY(keptRuns());

        // A unit of work in flight when the server goes.
        bool lostInFlight = false;
        {
            db::Transaction tx(db);
            db.run(QStringLiteral("INSERT INTO SYS_LOG (SU_ID, MA_NM, DO_TH, Memo) VALUES ('admin', 'in flight', '6', '')"));
            QVERIFY(server.stop());
            restart.stopped = true;
            try {
                db.run(QStringLiteral("INSERT INTO SYS_LOG (SU_ID, MA_NM, DO_TH, Memo) VALUES ('admin', 'in flight', '6', '')"));
                tx.commit();
            } catch (const db::ConnectionLost &) {
                lostInFlight = true;
            }
        }
        QVERIFY(lostInFlight);
        QVERIFY(db.isLost());

        // While it is away every handler says so and goes on; the loss is told once.
        lock.edtPassword->setText(QString::fromLatin1(adminPassword()));
        lock.btnMainClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("读取密码失败,请稍后再试!"));
        main.BuildQuickMenu();
        QTest::qWait(20);
        QCOMPARE(countOf(boxes, kLost), 1);
        QCOMPARE(lock.result(), int(QDialog::Rejected));
        QVERIFY_THROWS_EXCEPTION(db::DbError, keptRuns());

        // The kept statement is the first to run on the server again: it opens the connection
        // again, runs plain there once and is prepared anew.
        QVERIFY(server.start());
        restart.stopped = false;
        QVERIFY(keptRuns());
        QVERIFY(keptRuns());
        boxes.clear();
        lock.btnMainClick();
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        main.BuildQuickMenu();
        QTest::qWait(20);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!db.isLost());
        QCOMPARE(db::value::integer(db.scalar(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = 'in flight'"))), 0);
    }
};

ZUR_TEST_APP_MAIN(tst_failingdb, TZurApplication)

#include "tst_failingdb.moc"
