// The staff check that guards leaving the terminal: who is verified, how failures are counted
// over a run, the wait after the attempts are used up, and the Enter paths.
#include "terminal/UntEnter.h"
#include "tests/support/TestMain.h"

#include "common/IniFile.h"
#include "common/PasswordScheme.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/Workstation.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace testsupport;
using terminal::TEnter_frm;

class TstTerminalEnter : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedIn> s;
    QTemporaryDir settings;
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 0));

    void user(const char *id, const char *cardNo, const char *password, const char *role, const char *disabled = "n")
    {
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_CardNo, SU_PS, SU_NM, SR_ID, isDisabled) VALUES (?, ?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(id), QString::fromLatin1(cardNo),
                     *password ? common::password::hash(QString::fromLatin1(password)) : QString(),
                     QString::fromLatin1(id), QString::fromLatin1(role), QString::fromLatin1(disabled)});
    }

    // Runs one verification dialog: each entry is typed and "验证" pressed until the dialog ends.
    int verify(const QList<std::pair<const char *, const char *>> &entries)
    {
        ModalScript script;
        script.then([&](QDialog &d) {
            auto &dialog = static_cast<TEnter_frm &>(d);
            for (const auto &[name, password] : entries) {
                if (!dialog.isVisible())
                    break;
                dialog.cteEmpCode->setText(QString::fromLatin1(name));
                dialog.ctePasswd->setText(QString::fromLatin1(password));
                dialog.btnOk->click();
            }
            return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
        });
        return terminal::verifyStaffToLeave(nullptr) ? QDialog::Accepted : QDialog::Rejected;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        qputenv("ZUR_SETTINGS_DIR", settings.path().toUtf8());
    }
    void init()
    {
        s = std::make_unique<SignedIn>();
        TEnter_frm::resetRun();
        common::clock::setLocalSource([this] { return now; });
        s->db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isDisabled) VALUES ('R1', 'desk', 'n'), ('R2', 'off', 'y')"));
        user("0001", "CARD01", "p1", "R1");
        user("0002", "", "", "R1");          // no password: never verified at the terminal
        user("0003", "", "p3", "R1", "y");   // disabled
        user("0004", "", "p4", "R2");        // disabled role
        user("0005", "", "p5", "");          // no role
        user("0006", "", "p6", "GONE");      // a role that no longer exists
    }
    void cleanup()
    {
        common::clock::setLocalSource({});
        s.reset();
    }

    void whoIsVerified_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("verified");
        QTest::newRow("user number") << "0001" << "p1" << true;
        QTest::newRow("user card number") << "CARD01" << "p1" << true;
        QTest::newRow("wrong name") << "0009" << "p1" << false;
        QTest::newRow("wrong password") << "0001" << "p2" << false;
        QTest::newRow("disabled user") << "0003" << "p3" << false;
        QTest::newRow("disabled role") << "0004" << "p4" << false;
        QTest::newRow("no role") << "0005" << "p5" << true;
        QTest::newRow("role row gone") << "0006" << "p6" << true;
        QTest::newRow("empty stored password, nothing typed") << "0002" << "" << false;
        QTest::newRow("empty stored password, something typed") << "0002" << "x" << false;
    }
    void whoIsVerified()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, verified);
        TEnter_frm dialog;
        dialog.cteEmpCode->setText(name);
        dialog.ctePasswd->setText(password);
        QCOMPARE(dialog.CheckLogin(), verified);
        if (verified)
            QCOMPARE(s->dm.LoginUserId(), name == QLatin1String("CARD01") ? QStringLiteral("0001") : name);
    }

    void checkWritesNothing()
    {
        // A legacy clear password verifies but stays as it was: the terminal writes no user row.
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_PS, SR_ID) VALUES ('0007', 'legacy', 'R1')"));
        TEnter_frm dialog;
        dialog.cteEmpCode->setText(QStringLiteral("0007"));
        dialog.ctePasswd->setText(QStringLiteral("legacy"));
        QVERIFY(dialog.CheckLogin());
        QSqlQuery q = s->db().run(QStringLiteral("SELECT SU_PS FROM Sys_user WHERE SU_ID = '0007'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("legacy"));
    }

    void attemptsOverTheRun()
    {
        BoxRecorder boxes;
        // Three wrong entries: two messages, then the dialog closes as cancelled.
        QCOMPARE(verify({{"0001", "x"}, {"0001", "y"}, {"0001", "z"}}), int(QDialog::Rejected));
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示"));
        QCOMPARE(boxes.lastText(), QStringLiteral("用户名/密码错误或用户已停用,请重输!"));
        QCOMPARE(TEnter_frm::AttemptsLeft, 0);

        // During the wait nothing opens.
        ModalScript none;
        QVERIFY(!terminal::verifyStaffToLeave(nullptr));
        QCOMPARE(none.shown(), 0);

        // After 30 s a dialog opens again, and its first failure closes it without a message.
        now = now.addSecs(30);
        boxes.clear();
        QCOMPARE(verify({{"0001", "x"}, {"0001", "p1"}}), int(QDialog::Rejected));
        QCOMPARE(boxes.count(), 0);
        // The wait has doubled.
        now = now.addSecs(59);
        QVERIFY(!terminal::verifyStaffToLeave(nullptr));
        now = now.addSecs(1);
        // A correct entry still ends the program.
        QCOMPARE(verify({{"0001", "p1"}}), int(QDialog::Accepted));
    }

    void waitDoublesUpToTenMinutes()
    {
        BoxRecorder boxes;
        qint64 expected = 30;
        for (int round = 0; round < 8; ++round) {
            QCOMPARE(verify({{"0001", "x"}, {"0001", "x"}, {"0001", "x"}}), int(QDialog::Rejected));
            QCOMPARE(now.secsTo(TEnter_frm::NotBefore), expected);
            now = TEnter_frm::NotBefore;
            expected = std::min<qint64>(expected * 2, 600);
        }
    }

    void enterPaths()
    {
        BoxRecorder boxes;
        TEnter_frm dialog;
        dialog.show();
        // Enter in the user box with an empty password box moves on and counts nothing.
        dialog.cteEmpCode->setText(QStringLiteral("0001"));
        dialog.cteEmpCode->setFocus();
        QTest::keyClick(dialog.cteEmpCode, Qt::Key_Return);
        QCOMPARE(TEnter_frm::AttemptsLeft, 3);
        QVERIFY(dialog.isVisible());
        // With a password typed, Enter in the user box checks, and a failure counts.
        dialog.ctePasswd->setText(QStringLiteral("bad"));
        QTest::keyClick(dialog.cteEmpCode, Qt::Key_Return);
        QCOMPARE(TEnter_frm::AttemptsLeft, 2);
        QCOMPARE(boxes.count(), 1);
        // Esc does nothing here.
        QTest::keyClick(dialog.ctePasswd, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // Enter in the password box presses "验证".
        dialog.ctePasswd->setText(QStringLiteral("p1"));
        QTest::keyClick(dialog.ctePasswd, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void lastUserFromSettings()
    {
        QFile::remove(common::userSetPath());
        {
            TEnter_frm dialog;
            dialog.show();
            QCOMPARE(dialog.cteEmpCode->text(), QString());
        }
        // The missing file got the key with an empty value.
        QCOMPARE(common::userSet().value(QStringLiteral("Emp"), QStringLiteral("LastEmpCode")), std::optional(QString()));
        QVERIFY(common::writeUserSet(QStringLiteral("Emp"), QStringLiteral("LastEmpCode"), QStringLiteral("0001")));
        TEnter_frm dialog;
        dialog.show();
        QCOMPARE(dialog.cteEmpCode->text(), QStringLiteral("0001"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("退出系统"));
    }
};

ZUR_TEST_MAIN(TstTerminalEnter)
#include "tst_terminalenter.moc"
