/*
 * Exercises the sign-in lookup, the login dialog and the lock screen, which doubles as the
 * password-change dialog, against a test database. Before a test function or data row runs, init()
 * builds a new SignedIn with nobody signed in, deletes the settings file, resets the static
 * attempt counter and inserts seven users covering accepted and refused cases. The dialogs are
 * driven through their own boxes and buttons. Outcomes are read back from the dialog result,
 * LoginUserId, the database (through stored() and logRows()), the settings file and the messages a
 * BoxRecorder collects.
 */
#include "common/IniFile.h"
#include "common/PasswordScheme.h"
#include "tests/support/FullDisk.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/Enter.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace workstation;

class tst_login : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Lives as long as the test object, so the directory is shared by the tests; init() deletes
    // the settings file in it to keep them independent.
    QTemporaryDir settings;

    void exec(const QString &sql, const db::Params &p = {}) { s->db().run(sql, p); }
    static QString h(const char *p) { return common::password::hash(QString::fromUtf8(p)); }
    // Returns the raw SU_PS column, so a test can tell a hash, a clear text and an empty password
    // apart.
    QString stored(const QString &user)
    {
        return db::value::text(s->db().scalar(QStringLiteral("SELECT SU_PS FROM Sys_user WHERE SU_ID = ?"), {user}));
    }
    // Counts log rows by operation name and action code together; a row with the right name but
    // another code is not counted.
    int logRows(const QString &op, const QString &code)
    {
        return db::value::integer(s->db().scalar(
            QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = ? AND DO_TH = ?"), {op, code}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // Has to be set before the first userSetPath() call, or the tests would read and delete a
        // settings file outside the temporary directory.
        qputenv("ZUR_SETTINGS_DIR", settings.path().toUtf8());
    }
    void init()
    {
        // The empty user leaves LoginUserId empty, so a value found there later can only come from
        // the login under test.
        s = std::make_unique<SignedIn>(QString());
        QFile::remove(common::userSetPath());
        // The attempts are counted in a static of the class, so failures in one test would
        // otherwise shorten the next one's allowance.
        TEnter_frm::resetAttemptsForTest();
        // Role 01 is usable and role 09 is disabled. Role GONE, which user 0006 refers to, is
        // deliberately not inserted.
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isDisabled, isCheckOut) VALUES "
                            "('01', '前台', 'n', 'y'), ('09', '停用角色', 'y', 'y')"));
        // The five placeholders are filled in row order with the hashes of p1, p2, p4, p5 and p6,
        // for 0001, CARD01, 0004, 0005 and 0006. Users 0003 and 0007 carry literals instead, an
        // empty password and a clear one, so adding a row with a placeholder means inserting its
        // hash at the matching position in the list.
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_CardNo, SU_PS, SR_ID, SU_ST, isDisabled) VALUES "
                            "('0001', 'CARD01', ?, '01', 'n', 'n'), "
                            "('CARD01', 'X', ?, '01', 'n', 'n'), "   // another user's number is 0001's card
                            "('0003', '', '', '01', 'n', NULL), "      // no password
                            "('0004', '', ?, '01', 'n', 'y'), "        // disabled
                            "('0005', '', ?, '09', 'n', 'n'), "        // disabled role
                            "('0006', '', ?, 'GONE', 'n', 'n'), "      // role row deleted
                            "('0007', '', 'legacy', '01', 'n', 'n')"),
             {h("p1"), h("p2"), h("p4"), h("p5"), h("p6")});
    }
    // Destroys the fixture before the next init(). Without this, make_unique there would construct
    // the new SignedIn while the old one still existed.
    void cleanup() { s.reset(); }

    // An empty third column means the sign-in is refused.
    void whoSignsIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("user");
        QTest::newRow("user number") << "0001" << "p1" << "0001";
        // CARD01 is both the card of 0001 and the number of another user, so the name alone finds
        // two candidates and the password decides: p1 gives 0001, and p2 in the next row gives
        // CARD01.
        QTest::newRow("card number") << "CARD01" << "p1" << "0001";
        QTest::newRow("the other user of that name") << "CARD01" << "p2" << "CARD01";
        QTest::newRow("wrong password") << "0001" << "p2" << "";
        // This user's isDisabled is NULL, so the row also shows that NULL counts as not disabled.
        QTest::newRow("no password, none typed") << "0003" << "" << "0003";
        QTest::newRow("no password, something typed") << "0003" << "x" << "";
        QTest::newRow("disabled user") << "0004" << "p4" << "";
        QTest::newRow("disabled role") << "0005" << "p5" << "";
        // A role that is missing does not block the user, while a role that exists and is disabled
        // does, as the row above shows.
        QTest::newRow("role row deleted") << "0006" << "p6" << "0006";
        QTest::newRow("names compared as stored") << "card01" << "p1" << "";
        QTest::newRow("legacy clear password") << "0007" << "legacy" << "0007";
    }
    void whoSignsIn()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, user);
        // A refusal comes back as an empty optional, which value_or() turns into the empty string
        // the data rows expect.
        QCOMPARE(findLoginUser(s->db(), name, password).value_or(QString()), user);
    }

    // The first sign-in with a clear stored password swaps it for a hash. The second one shows
    // that the hash belongs to the same password, so the user is not locked out by the conversion.
    void legacyPasswordIsReplaced()
    {
        QVERIFY(findLoginUser(s->db(), QStringLiteral("0007"), QStringLiteral("legacy")));
        QVERIFY(common::password::isHash(stored(QStringLiteral("0007"))));
        QVERIFY(findLoginUser(s->db(), QStringLiteral("0007"), QStringLiteral("legacy")));
    }

    void shifts_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("shift");
        QTest::newRow("16:00 begins the night shift") << "16:00" << "02";
        QTest::newRow("07:59 still night") << "07:59" << "02";
        QTest::newRow("08:00 the day shift") << "08:00" << "01";
        QTest::newRow("midnight") << "00:00" << "02";
    }
    void shifts()
    {
        QFETCH(QString, time);
        QFETCH(QString, shift);
        // The second shift starts later than it ends and so runs over midnight. A start belongs to
        // its shift and an end does not: at 16:00 shift 01 is over and 02 applies, at 07:59 it is
        // still 02, and at 08:00 it is 01 again.
        const QList<ShiftTimes> table{{"01", "08:00", "16:00"}, {"02", "16:00", "08:00"}};
        QCOMPARE(shiftAt(time, table), shift);
    }

    void shiftEdgeCases()
    {
        // Overlapping day shifts: the higher code wins. Equal times never match.
        QCOMPARE(shiftAt(QStringLiteral("10:00"), {{"01", "08:00", "18:00"}, {"02", "09:00", "12:00"}}), QStringLiteral("02"));
        QCOMPARE(shiftAt(QStringLiteral("10:00"), {{"01", "10:00", "10:00"}}), QString());
        // With no shifts defined the result is empty, the same as when none matches.
        QCOMPARE(shiftAt(QStringLiteral("10:00"), {}), QString());
    }

    // No settings file: the box starts empty and the file is made with an empty last user.
    // A successful login remembers the user (trimmed) and the shift, and logs itself.
    void firstLogin()
    {
        // The end time is exclusive, so this shift leaves the minute 23:59 uncovered; the expected
        // shift code below allows for that.
        exec(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES ('01', '全天', '00:00', '23:59')"));
        TEnter_frm login;
        login.show();
        QVERIFY(login.cteEmpCode->text().isEmpty());
        QVERIFY(QFile::exists(common::userSetPath()));
        QCOMPARE(common::userSet().value(QStringLiteral("Emp"), QStringLiteral("LastEmpCode")), QString());
        login.cteEmpCode->setText(QStringLiteral("0001"));
        login.ctePasswd->setText(QStringLiteral("p1"));
        login.btnOk->click();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(login.LoginOK);
        QCOMPARE(s->dm.LoginUserId(), QStringLiteral("0001"));
        QCOMPARE(common::readUserSetValue(QStringLiteral("Emp"), QStringLiteral("LastEmpCode")), QStringLiteral("0001"));
        // Zero-padded HH:mm strings sort like the times they name, so a plain string comparison is
        // enough. At 10:05 the expected code is 01, at 23:59 it is empty.
        const QString now = s->db().serverNow().toString(QStringLiteral("HH:mm"));
        QCOMPARE(common::readUserSetValue(QStringLiteral("Emp"), QStringLiteral("BanCiCode")),
                 now < QStringLiteral("23:59") ? QStringLiteral("01") : QString());
        QCOMPARE(logRows(QStringLiteral("用户登录"), QStringLiteral("1")), 1);

        // A second dialog proves that the remembered user is read back from the file, not kept in
        // the first dialog.
        TEnter_frm again;
        again.show();
        QCOMPARE(again.cteEmpCode->text(), QStringLiteral("0001"));
    }

    // A settings file that cannot be written at login (a full disk) keeps its old values; the
    // user is told and the login goes on.
    void loginOnAFullDisk()
    {
        // A real full disk for the settings alone (the database file must stay writable).
        const auto disk = SmallTmpfs::mount();
        if (!disk)
            QSKIP("no tmpfs can be mounted here (needs root)");
        // Redirects the settings only; userSetPath() below already resolves to the small disk.
        qputenv("ZUR_SETTINGS_DIR", disk->path().toUtf8());
        // Declared after the disk, so it is destroyed first and the variable points back before
        // the mount goes away. It also runs when a failed check returns early.
        const auto back = qScopeGuard([&] { qputenv("ZUR_SETTINGS_DIR", settings.path().toUtf8()); });
        // The old last user is 0003 while 0001 signs in, so a file that was changed after all
        // would show it.
        const QByteArray old = "[DBConn]\r\nServer=\r\n[Emp]\r\nLastEmpCode=0003\r\n";
        {
            // The inner block closes the file, which flushes the old content before the disk is
            // filled.
            QFile f(common::userSetPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        disk->fill();
        BoxRecorder boxes;
        TEnter_frm login;
        login.show();
        login.cteEmpCode->setText(QStringLiteral("0001"));
        login.ctePasswd->setText(QStringLiteral("p1"));
        login.btnOk->click();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(s->dm.LoginUserId(), QStringLiteral("0001"));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("登录信息未能保存到设置文件UserSet.ini(磁盘已满或没有写权限),请通知管理员!"));
        QFile f(common::userSetPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Comparing whole bytes also catches a file that was truncated or half written, not just a
        // changed value.
        QCOMPARE(f.readAll(), old);
        QCOMPARE(logRows(QStringLiteral("用户登录"), QStringLiteral("1")), 1);
    }

    // A NUL or a line break pasted or scanned into the boxes is dropped before the name
    // reaches the query or the settings file.
    void controlCharactersAreDropped()
    {
        TEnter_frm login;
        login.show();
        login.cteEmpCode->setText(QStringLiteral("00") + QChar(0) + QStringLiteral("01\r\n"));
        login.ctePasswd->setText(QStringLiteral("p1\t"));
        // Checked before the click: the boxes themselves already hold the cleaned text. The tab in
        // the password is dropped as well.
        QCOMPARE(login.cteEmpCode->text(), QStringLiteral("0001"));
        QCOMPARE(login.ctePasswd->text(), QStringLiteral("p1"));
        login.btnOk->click();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(common::readUserSetValue(QStringLiteral("Emp"), QStringLiteral("LastEmpCode")), QStringLiteral("0001"));
    }

    void enterInTheUserBox()
    {
        BoxRecorder boxes;
        // A wrong password there: on to the password box, no message, no attempt used.
        TEnter_frm login;
        login.show();
        login.cteEmpCode->setText(QStringLiteral("0001"));
        login.ctePasswd->setText(QStringLiteral("wrong"));
        QTest::keyClick(login.cteEmpCode, Qt::Key_Return);
        QCOMPARE(boxes.count(), 0);
        // Still the full count that init() restored. A failure through btnOk would have used one
        // up, as threeFailuresEndTheLogin() relies on.
        QCOMPARE(TEnter_frm::attemptsLeft(), 3);
        QVERIFY(login.isVisible());
        // A user without a password signs in by his name and Enter.
        login.cteEmpCode->setText(QStringLiteral("0003"));
        login.ctePasswd->clear();
        QTest::keyClick(login.cteEmpCode, Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(s->dm.LoginUserId(), QStringLiteral("0003"));
    }

    void threeFailuresEndTheLogin()
    {
        BoxRecorder boxes;
        TEnter_frm login;
        login.show();
        login.cteEmpCode->setText(QStringLiteral("0001"));
        login.ctePasswd->setText(QStringLiteral("wrong"));
        login.btnOk->click();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示"));
        QCOMPARE(boxes.lastText(), QStringLiteral("用户名/密码错误或用户已停用,请重输!"));
        QTest::keyClick(login.ctePasswd, Qt::Key_Return); // Enter in the password box presses 登录
        // Two failures, two messages. The dialog stays open for one more try.
        QCOMPARE(boxes.count(), 2);
        QVERIFY(login.isVisible());
        login.btnOk->click();
        QCOMPARE(boxes.count(), 2); // the third failure says nothing
        QVERIFY(!login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QVERIFY(!login.LoginOK);
        QCOMPARE(s->dm.LoginUserId(), QString());
        QCOMPARE(logRows(QStringLiteral("用户登录"), QStringLiteral("1")), 0);
    }

    void lockScreen()
    {
        BoxRecorder boxes;
        TLockScreen_frm lock;
        lock.UserID = QStringLiteral("0001");
        lock.show();
        QCOMPARE(lock.edtUser->text(), QStringLiteral("0001"));
        QVERIFY(!lock.edtUser->isEnabled());
        QVERIFY(!lock.pnlConfirm->isVisible());
        QVERIFY(!lock.btnClose->isVisible());
        QCOMPARE(lock.btnMain->text(), QStringLiteral("登录"));
        // close() is refused while locked, which is why the form must still be visible afterwards.
        lock.close(); // no way out but the password
        QVERIFY(lock.isVisible());
        // p2 is a valid password, but of another user. Only the one belonging to UserID unlocks.
        lock.edtPassword->setText(QStringLiteral("p2"));
        QTest::keyClick(lock.edtPassword, Qt::Key_Return);
        QCOMPARE(boxes.lastText(), QStringLiteral("密码错误!"));
        QVERIFY(lock.isVisible());
        lock.edtPassword->setText(QStringLiteral("p1"));
        lock.btnMain->click();
        QCOMPARE(lock.result(), int(QDialog::Accepted));

        // A user without a password unlocks by pressing the button with nothing typed.
        TLockScreen_frm empty;
        empty.UserID = QStringLiteral("0003");
        empty.show();
        empty.btnMain->click();
        QCOMPARE(empty.result(), int(QDialog::Accepted));
    }

    void passwordChange()
    {
        s->dm.OpenLogin(QStringLiteral("0001"));
        BoxRecorder boxes;
        TLockScreen_frm change;
        change.Mode = QStringLiteral("ChangePassword");
        change.UserID = QStringLiteral("0001");
        change.show();
        QCOMPARE(change.btnMain->text(), QStringLiteral("修改密码"));
        QVERIFY(change.pnlConfirm->isVisible());
        // Typed twice, once with a trailing blank: the same password, stored without it.
        change.edtPassword->setText(QStringLiteral("新密码 "));
        change.edtConfirm->setText(QStringLiteral("新密码x"));
        change.btnMain->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("两次输入的密码不一致,请您重新输入!"));
        change.edtConfirm->setText(QStringLiteral("新密码"));
        change.btnMain->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("修改密码成功,下次登录将使用新的密码,请妥善保存!"));
        QCOMPARE(change.result(), int(QDialog::Accepted));
        QVERIFY(findLoginUser(s->db(), QStringLiteral("0001"), QStringLiteral("新密码")));
        // Guards against the new password being stored readably; the sign-in check above would
        // pass for a clear text too.
        QVERIFY(!stored(QStringLiteral("0001")).contains(QStringLiteral("新密码")));
        QCOMPARE(logRows(QStringLiteral("修改密码"), QStringLiteral("6")), 1);

        // Both empty: asked first; Cancel keeps the password, OK stores none.
        TLockScreen_frm none;
        none.Mode = QStringLiteral("ChangePassword");
        none.UserID = QStringLiteral("0001");
        none.show();
        none.btnMain->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("请确认设置为空密码吗？"));
        QCOMPARE(boxes.boxes().constLast().buttons, common::BoxButtons::OkCancel);
        QVERIFY(none.isVisible());
        // Until here the recorder's answer was Cancel, so the dialog stayed open. From now on the
        // same question is confirmed.
        boxes.answer(true);
        none.btnMain->click();
        // No password is stored as an empty string, not as the hash of one, matching how user 0003
        // is set up.
        QCOMPARE(stored(QStringLiteral("0001")), QString());
        QVERIFY(findLoginUser(s->db(), QStringLiteral("0001"), QString()));
    }

    // Locked, the form covers the whole screen with its opaque picture; the password change
    // is a small dialog.
    void lockScreenCoversTheWorkstation()
    {
        QWidget desk;
        desk.resize(800, 600);
        desk.show();
        TLockScreen_frm lock(&desk);
        lock.UserID = QStringLiteral("0001");
        lock.show();
        // The checks below look at the window once it is really on screen, not merely after show()
        // was called.
        QVERIFY(QTest::qWaitForWindowExposed(&lock));
        QVERIFY(lock.windowState() & Qt::WindowFullScreen);
        QVERIFY(lock.autoFillBackground());
        // A palette without a window brush would let the desk show through even with
        // autoFillBackground set.
        QCOMPARE(lock.palette().brush(QPalette::Window).style() == Qt::NoBrush, false);
        lock.edtPassword->setText(QStringLiteral("p1"));
        lock.btnMainClick();
        QCOMPARE(lock.result(), int(QDialog::Accepted));

        TLockScreen_frm change(&desk);
        change.Mode = QStringLiteral("ChangePassword");
        change.UserID = QStringLiteral("0001");
        change.show();
        QVERIFY(!(change.windowState() & Qt::WindowFullScreen));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// after it.
ZUR_TEST_MAIN(tst_login)
#include "tst_login.moc"
