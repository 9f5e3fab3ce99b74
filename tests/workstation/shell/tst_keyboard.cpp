/*
 * Checks who may approve a restricted action and what the input box hands back. Before each test a
 * new signed-in session is seeded with roles and users that differ in right, password, disabled
 * flag and super user flag. The table test passes them straight to checkApproval, and the dialog
 * test goes through the approval window. The input box runs modally, so its clicks and keys are
 * queued on a ModalScript before the call that opens it, while a BoxRecorder keeps the messages
 * for comparison.
 */
#include "common/PasswordScheme.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace workstation;

class tst_keyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    void exec(const QString &sql, const db::Params &p = {}) { s->db().run(sql, p); }
    // The reference cast throws std::bad_cast if the script meets another kind of dialog, so a
    // wrong window cannot pass for the input box.
    static TFrmPub_Keyboard &box(QDialog &d) { return dynamic_cast<TFrmPub_Keyboard &>(d); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Qt Test runs this before each test function and again before each data row, so no row
    // depends on what an earlier one did to the users.
    void init()
    {
        s = std::make_unique<SignedIn>();
        const auto h = [](const char *p) { return common::password::hash(QString::fromLatin1(p)); };
        // Role 01 holds both rights and a rate, 02 holds neither, and 03 has the same rights as 01
        // but is disabled, so a refusal for 03 comes from the flag and not from a missing right.
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isDisabled, isItemCancel, isDiscount, DiscountRate) VALUES "
                            "('01', '店长', 'n', 'y', 'y', ?), ('02', '收银', 'n', 'n', 'n', NULL), ('03', '停用', 'y', 'y', 'y', NULL)"),
             {QVariant::fromValue(*db::Money::parse("0.85"))});
        // Seven rows take a hash by placeholder, and the list below must keep their order: p1 goes
        // to 0001, m1 to M01, m3 to M03 and so on. M02 and L01 write their password into the
        // statement and take no parameter, so a new row with a placeholder needs its hash at the
        // matching place.
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_CardNo, SU_PS, SR_ID, SU_ST, isDisabled) VALUES "
                            "('0001', 'K0001', ?, '02', 'n', 'n'),"    // a cashier without the right
                            "('M01', 'K1001', ?, '01', 'n', 'n'),"     // a manager with it
                            "('M02', 'K1002', '', '01', 'n', 'n'),"    // a manager without a password
                            "('M03', '', ?, '01', 'n', 'y'),"          // a disabled manager
                            "('M04', '', ?, '03', 'n', 'n'),"          // a manager of a disabled role
                            "('B01', 'K9001', ?, '02', 'y', 'n'),"     // a super user whose role lacks it
                            "('B02', '', ?, '02', 'y', 'y'),"          // a disabled super user
                            "('B03', '', ?, '03', 'y', 'n'),"          // a super user of a disabled role
                            "('L01', '', 'clear', '01', 'n', 'n')"),   // a legacy clear password
             {h("p1"), h("m1"), h("m3"), h("m4"), h("b1"), h("b2"), h("b3")});
    }
    void cleanup() { s.reset(); }

    void approvalRules_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("outcome"); // the approver, or the refusal
        // One text covers wrong password, missing right, disabled account and unknown user; just
        // the empty name and the untyped password have their own.
        const QString refused = QStringLiteral("密码不正确或没有此功能的操作权限!");
        QTest::newRow("manager") << "ItemCancel" << "M01" << "m1" << "M01";
        // The outcome is the number as stored, not as typed: " m01 " is trimmed, matched without
        // regard to case and reported as M01.
        QTest::newRow("name in another case, blanks around") << "ItemCancel" << " m01 " << "m1" << "M01";
        QTest::newRow("card number for the user number") << "ItemCancel" << "K1001" << "m1" << "M01";
        QTest::newRow("password with blanks") << "ItemCancel" << "M01" << " m1 " << "M01";
        QTest::newRow("wrong password") << "ItemCancel" << "M01" << "m2" << refused;
        QTest::newRow("right missing, right password") << "ItemCancel" << "0001" << "p1" << refused;
        QTest::newRow("empty name") << "ItemCancel" << "  " << "x" << "请输入用户名";
        QTest::newRow("disabled user") << "ItemCancel" << "M03" << "m3" << refused;
        QTest::newRow("disabled role") << "ItemCancel" << "M04" << "m4" << refused;
        // Role 02 has ItemCancel set to 'n', so it is the super user flag on B01 that lets this
        // through. The flag does not replace the password or lift a disabled user or role, as the
        // rows below show.
        QTest::newRow("super user without the right") << "ItemCancel" << "B01" << "b1" << "B01";
        QTest::newRow("super user by card number") << "ItemGive" << "k9001" << "b1" << "B01";
        QTest::newRow("super user, wrong password") << "ItemCancel" << "B01" << "b2" << refused;
        QTest::newRow("disabled super user") << "ItemCancel" << "B02" << "b2" << refused;
        QTest::newRow("super user of a disabled role") << "ItemCancel" << "B03" << "b3" << refused;
        // An empty stored password matches only an empty typed one; typing "x" for the same user
        // is refused.
        QTest::newRow("no stored password, none typed") << "ItemCancel" << "M02" << "" << "M02";
        QTest::newRow("no stored password, one typed") << "ItemCancel" << "M02" << "x" << refused;
        // The request to type the password again appears when the user has one stored and typed
        // none. The unknown ZZZ in the next row gets the general refusal instead.
        QTest::newRow("a stored password, none typed") << "ItemCancel" << "M01" << "" << "密码不正确,请重新输入!";
        QTest::newRow("nobody, none typed") << "ItemCancel" << "ZZZ" << "" << refused;
        QTest::newRow("a right nobody's role holds") << "BillCancel" << "M01" << "m1" << refused;
        QTest::newRow("an unknown right code") << "Whatever" << "M01" << "m1" << refused;
        QTest::newRow("legacy clear password") << "ItemCancel" << "L01" << "clear" << "L01";
    }
    void approvalRules()
    {
        QFETCH(QString, right);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, outcome);
        const ApprovalOutcome o = checkApproval(s->db(), right, name, password);
        // Approver and refusal share one column: an accepted result yields a user number, a
        // refused one its message, so a wrong verdict also shows up as a wrong text.
        QCOMPARE(o.accepted() ? o.approver : o.refusal, outcome);
    }

    // The first approval must succeed against the clear text and leaves a hash in SU_PS. The
    // second types the same password again and so proves that the new hash still matches it.
    void approvalReplacesLegacyPasswordAndGivesTheRate()
    {
        QVERIFY(checkApproval(s->db(), QStringLiteral("ItemCancel"), QStringLiteral("L01"), QStringLiteral("clear")).accepted());
        const QString stored = db::value::text(s->db().scalar(QStringLiteral("SELECT SU_PS FROM Sys_user WHERE SU_ID = 'L01'")));
        QVERIFY(common::password::isHash(stored));
        QVERIFY(checkApproval(s->db(), QStringLiteral("ItemCancel"), QStringLiteral("L01"), QStringLiteral("clear")).accepted());
        // M01 gets the rate of role 01, seeded as 0.85; toString(2) fixes the decimals for the
        // comparison.
        QCOMPARE(checkApproval(s->db(), QStringLiteral("Discount"), QStringLiteral("M01"), QStringLiteral("m1")).discountRate.toString(2),
                 QStringLiteral("0.85"));
    }

    void approvalDialog()
    {
        BoxRecorder boxes;
        TFrmPub_shEnter d;
        d.RightCode = QStringLiteral("ItemCancel");
        // Shown without a modal loop, so the test can click and look at the window between two
        // attempts.
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("审核登录"));
        QCOMPARE(d.edtUserName->echoMode(), QLineEdit::Password);
        d.edtUserName->setText(QStringLiteral("M01"));
        d.edtPassword->setText(QStringLiteral("wrong"));
        d.btnLogin->click();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.lastText(), QStringLiteral("密码不正确或没有此功能的操作权限!"));
        // A refusal leaves the window open and names no user, which lets the second attempt below
        // run in the same dialog.
        QVERIFY(d.isVisible());
        QVERIFY(d.CheckedUser.isEmpty());
        d.edtPassword->setText(QStringLiteral("m1"));
        d.btnLogin->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.CheckedUser, QStringLiteral("M01"));
        QCOMPARE(d.ApprovedBy, QStringLiteral("M01"));

        TFrmPub_shEnter cancelled;
        cancelled.show();
        cancelled.btnCancel->click();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        // Cancelling answers "n" in ApprovedBy while CheckedUser stays empty, so testing
        // ApprovedBy for emptiness would not detect it.
        QCOMPARE(cancelled.ApprovedBy, QStringLiteral("n"));
        QVERIFY(cancelled.CheckedUser.isEmpty());
    }

    void keyboardAnswers()
    {
        BoxRecorder boxes;
        // Queued steps are used up one per dialog, in order, so each then() must stand before the
        // call that opens its box.
        ModalScript script;
        // Empty: the prompt as a message, the box stays; then digits by the keys, confirmed.
        script.then([&](QDialog &d) {
            auto &k = box(d);
            k.btnOK->click();
            k.findChild<QPushButton *>(QStringLiteral("btnKey1"))->click();
            k.findChild<QPushButton *>(QStringLiteral("btnKey2"))->click();
            k.findChild<QPushButton *>(QStringLiteral("btnDot"))->click();
            k.findChild<QPushButton *>(QStringLiteral("btnKey5"))->click();
            // The first OK came on an empty box and must not have closed it: the step confirms
            // 12.5 only if the box is still open without a result, and gives -1 otherwise.
            return k.result() == 0 && k.isVisible() ? (k.btnOK->click(), k.result()) : -1;
        });
        QCOMPARE(TFrmPub_Keyboard::askNumber(nullptr, QStringLiteral("请输入数量")), db::Money::parse("12.5"));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入数量"));

        // A number box refuses text that is no number.
        script.then([&](QDialog &d) {
            auto &k = box(d);
            k.edtInput->setText(QStringLiteral("abc"));
            // OK on "abc" raises the second message and leaves the box open; it is the Cancel
            // click that ends it, and askNumber then returns no value.
            k.btnOK->click();
            k.btnCancel->click();
            return k.result();
        });
        QCOMPARE(TFrmPub_Keyboard::askNumber(nullptr, QStringLiteral("请输入单价")), std::nullopt);
        QCOMPARE(boxes.count(), 2);

        // Masking by prompt, or asked for explicitly.
        bool maskedPassword = false, maskedQuantity = true, maskedOnRequest = false;
        // The three flags start at the opposite of the expected value, so a step that never ran
        // fails the checks below.
        TFrmPub_Keyboard pw;
        pw.Prompt = QStringLiteral("请输入密码");
        script.then([&](QDialog &d) { maskedPassword = box(d).edtInput->echoMode() == QLineEdit::Password; return 0; });
        common::execModal(pw);
        TFrmPub_Keyboard qty;
        qty.Prompt = QStringLiteral("请输入数量");
        script.then([&](QDialog &d) { maskedQuantity = box(d).edtInput->echoMode() == QLineEdit::Password; return 0; });
        common::execModal(qty);
        script.then([&](QDialog &d) { maskedOnRequest = box(d).edtInput->echoMode() == QLineEdit::Password; return 0; });
        TFrmPub_Keyboard::askText(nullptr, QStringLiteral("请输入会员卡密码"), true);
        QVERIFY(maskedPassword);
        QVERIFY(!maskedQuantity);
        QVERIFY(maskedOnRequest);
        QCOMPARE(pw.windowTitle(), QStringLiteral("请输入密码"));

        // 取消 answers "n"; Esc leaves the answer empty.
        TFrmPub_Keyboard c;
        script.then([&](QDialog &d) { box(d).btnCancel->click(); return d.result(); });
        common::execModal(c);
        QCOMPARE(c.InputValue, QStringLiteral("n"));
        TFrmPub_Keyboard e;
        bool closedByEsc = false;
        script.then([&](QDialog &d) {
            // The key goes to the edit box, where the focus would be. Visibility is read inside
            // the step to show that Esc itself closed the dialog, not the end of the script.
            QTest::keyClick(box(d).edtInput, Qt::Key_Escape);
            closedByEsc = !d.isVisible();
            return d.result();
        });
        QCOMPARE(common::execModal(e), int(QDialog::Rejected));
        QVERIFY(closedByEsc);
        QCOMPARE(e.InputValue, QString());
        // Enter confirms a text.
        TFrmPub_Keyboard t;
        script.then([&](QDialog &d) {
            box(d).edtInput->setText(QStringLiteral("备注"));
            // This box was not opened through askNumber, so Return accepts plain text.
            QTest::keyClick(box(d).edtInput, Qt::Key_Return);
            return d.result();
        });
        QCOMPARE(common::execModal(t), int(QDialog::Accepted));
        QCOMPARE(t.InputValue, QStringLiteral("备注"));
    }
};

ZUR_TEST_MAIN(tst_keyboard)
#include "tst_keyboard.moc"
