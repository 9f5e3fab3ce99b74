/*
 * Drives the front desk's dialogs for deposits, locker rental and changes of wristband or locker,
 * and compares the messages they give with the rows they leave. Most tests fill a small signed-in
 * desk, set the dialog's codes, call FormShow and then call the button handlers directly. The
 * codes must be set before FormShow, which loads the dialog from them. Recorders answer the
 * message boxes, a script plays the password keyboard, and a slip handler collects what would be
 * printed. The tests for property names and for slip drawing need no desk at all.
 */
#include "tests/database/desk/DeskRows.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include "common/UserPasswords.h"
#include "tests/support/Recorders.h"
#include "database/desk/DeskChanges.h"
#include "workstation/billing/TextSlip.h"
#include "workstation/billing/UntSY_BingDanDlg.h"
#include "workstation/billing/UntSY_ChuWuDlg.h"
#include "workstation/billing/UntSY_GHSPDlg.h"
#include "workstation/billing/UntSY_ShouYaJinDlg.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPainter>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

namespace {

// Bills on wristbands, lockers, member cards: the front desk in small.
using Desk = DeskRows<SignedIn>;

} // namespace

// Keeps no members: a test that needs rows builds its own desk, so neither the tests nor their
// data rows depend on the order in which they run.
class TestDeskChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    // The checkout opens these dialogs by class name and passes the bill numbers by name:
    // what it sets must reach the dialog's own fields, and what they return must come back.
    void numbersPassByName()
    {
        TSY_BingDanDlg merge;
        TSY_ChaiDanDlg split;
        TSY_YaJinDetailDlg deposits;
        // The casts give the list one element type; the three dialogs are different classes.
        for (QObject *d : {static_cast<QObject *>(&merge), static_cast<QObject *>(&split), static_cast<QObject *>(&deposits)}) {
            // setProperty returns true only for a property the class declares. For an unknown name
            // Qt adds a dynamic property and returns false, so a misspelt or missing declaration
            // fails here.
            QVERIFY(d->setProperty("VouCode", QStringLiteral("KD1")));
            QVERIFY(d->setProperty("MergevouCode", QStringLiteral("KD0")));
        }
        QCOMPARE(merge.VouCode, QStringLiteral("KD1"));
        QCOMPARE(split.MergevouCode, QStringLiteral("KD0"));
        QCOMPARE(deposits.VouCode, QStringLiteral("KD1"));
        // Now the other direction: the fields are set as the dialogs would set them, and the
        // caller's view by name must show the same values.
        merge.NewMergevouCode = QStringLiteral("KD9");
        split.OutVouCode = QStringLiteral("KD2");
        split.OutMergevouCode = QStringLiteral("KD3");
        QCOMPARE(merge.property("NewMergevouCode").toString(), QStringLiteral("KD9"));
        QCOMPARE(split.property("OutVouCode").toString(), QStringLiteral("KD2"));
        QCOMPARE(split.property("OutMergevouCode").toString(), QStringLiteral("KD3"));
    }

    // ---- deposits ----
    void theDepositDialogSavesAndPrintsItsSlip()
    {
        Desk d;
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"));
        // This name must turn up as the heading of the printed slip further down.
        d.exec(QStringLiteral("UPDATE sys_Parameter SET cm_name = '健身会所'"));
        d.exec(QStringLiteral("UPDATE Sys_LocalConfig SET isDYYJD = 'y'"));
        QList<TextSlip> printed;
        const SlipHandler previous = setSlipHandler([&](const TextSlip &s, const QString &) { printed << s; });
        // Overrides the printer lookup so that the test does not depend on the computer's
        // printers. The second dialog below uses the same type with an empty name.
        struct Dlg : TSY_ShouYaJinDlg {
            QString printer = QStringLiteral("POS");
            QString GetDefaultPrinter() override { return printer; }
        } dlg;
        BoxRecorder boxes;
        dlg.VouCode = QStringLiteral("KD1");
        dlg.FormShow();
        // The box shows what has already been taken on the bill: nothing yet. The second dialog
        // finds 35.00 there, the 30 and 5 saved by the first.
        QCOMPARE(dlg.edtYaJin->text(), QStringLiteral("0"));
        QCOMPARE(dlg.edtJZFS->text(), QStringLiteral("Cash"));  // the card and account methods are never offered
        // OK with an amount typed but not added saves nothing.
        dlg.edtCZJE->setText(QStringLiteral("30"));
        dlg.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入充值金额后按回车键!"));
        // The refused OK left the 30 in its box, so adding now makes it the first line.
        dlg.btnAddClick();
        QCOMPARE(dlg.mtmoreCheck->rowCount(), 1);
        // Adding a line empties the payment method, so the next line has to name its own. That is
        // why the 5 is refused until Cash is set again.
        QVERIFY(dlg.edtJZFS->text().isEmpty());
        dlg.edtCZJE->setText(QStringLiteral("5"));
        dlg.btnAddClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入结账方式!"));
        // Both the code and the displayed name are set; the slip lines below carry the name.
        dlg.edtJZFS->setText(QStringLiteral("Cash"));
        dlg.edtJZFSM->setText(QStringLiteral("现金"));
        dlg.btnAddClick();
        // Counted beforehand because a successful save should be silent, and the last message
        // alone could not show that.
        const int shown = boxes.count();
        dlg.btnOKClick();
        QCOMPARE(boxes.count(), shown);  // no success message
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(printed.size(), 1);
        // The slip is checked by position: title, a rule of 52 hyphens, deposit number, wristband,
        // then the total 30 + 5 = 35. The two payment lines follow in the order they were added,
        // at indexes 5 and 6, which puts the user at 7 and the time at 8. Of the time only the
        // label is compared, as the value changes with each run.
        const QStringList lines = printed.first().lines;
        QCOMPARE(printed.first().clubName, QStringLiteral("健身会所"));
        QCOMPARE(lines.value(0), QStringLiteral("  押金收缴单"));
        QCOMPARE(lines.value(1), QString(52, QLatin1Char('-')));
        QCOMPARE(lines.value(2), QStringLiteral("押金单号:") + dlg.SavedVouCode);
        QCOMPARE(lines.value(3), QStringLiteral("手牌号:S1"));
        QCOMPARE(lines.value(4), QStringLiteral("收缴押金:35"));
        QCOMPARE(lines.mid(5, 2), (QStringList{QStringLiteral("现金:30"), QStringLiteral("现金:5")}));
        QCOMPARE(lines.value(7), QStringLiteral("操作用户:admin"));
        QVERIFY(lines.value(8).startsWith(QStringLiteral("操作时间:")));
        QCOMPARE(lines.last(), QStringLiteral("客人签名:"));

        // No printer: saved, nothing printed, no message.
        Dlg again;
        again.printer.clear();
        again.VouCode = QStringLiteral("KD1");
        again.FormShow();
        QCOMPARE(again.edtYaJin->text(), QStringLiteral("35.00"));
        again.edtCZJE->setText(QStringLiteral("1"));
        again.btnAddClick();
        again.btnOKClick();
        // Still the one slip from the first dialog.
        QCOMPARE(printed.size(), 1);
        // One row for each confirmed dialog, not for each payment line: the first dialog had two
        // lines and stored one row.
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDeposita")), 2);
        setSlipHandler(previous);
    }

    // The amount box takes at most 11 whole digits and 4 decimals, the memo its column's 200
    // characters and no control characters: what the dialog shows is what the deposit stores,
    // on either engine. Lines whose sum the columns cannot keep are refused with the reason.
    void theDepositBoxesTakeWhatTheColumnsKeep_data()
    {
        // Each entry in typed becomes one payment line. An empty stored value means the deposit
        // must be refused and no row written.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("shownMemo");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored");
        // The fifth decimal is dropped as it is typed, not rounded: rounding would give 12.3457.
        QTest::newRow("a fifth decimal") << QStringList{"12.34567"} << "" << "" << "" << "12.3456";
        QTest::newRow("a twelfth whole digit") << QStringList{"123456789012"} << "" << "" << "" << "12345678901";
        QTest::newRow("memo over 200") << QStringList{"5"} << QString(201, u'押') << QString(200, u'押') << "" << "5";
        QTest::newRow("memo with a control character") << QStringList{"5"} << "押\x01金" << "押金" << "" << "5";
        // Each amount fits the box by itself, but 99999999999 + 1 = 100000000000 has twelve whole
        // digits, so the refusal can only come from the sum.
        QTest::newRow("a sum beyond the columns") << QStringList{"99999999999", "1"} << "" << "" << db::Money::overflowMessage() << "";
    }
    void theDepositBoxesTakeWhatTheColumnsKeep()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, memo);
        QFETCH(QString, shownMemo);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        Desk d;
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"));
        BoxRecorder boxes;
        TSY_ShouYaJinDlg dlg;
        dlg.VouCode = QStringLiteral("KD1");
        dlg.FormShow();
        for (const QString &amount : typed) {
            // Set again on each pass, because adding a line clears the payment method.
            dlg.edtJZFS->setText(QStringLiteral("Cash"));
            dlg.edtJZFSM->setText(QStringLiteral("现金"));
            dlg.edtCZJE->clear();
            // Sent key by key, so the box can turn away the characters that no longer fit; setText
            // would put in the whole string at once.
            QTest::keyClicks(dlg.edtCZJE, amount);
            dlg.btnAddClick();
        }
        // Goes in as one piece, like a paste, so the limits must hold for more than single
        // keystrokes.
        dlg.mmMemo->insertPlainText(memo);
        QCOMPARE(dlg.mmMemo->toPlainText(), shownMemo);
        // From here the recorder holds only what OK says, and an empty told value means that OK
        // said nothing.
        boxes.clear();
        dlg.btnOKClick();
        QCOMPARE(boxes.lastText(), told);
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDeposita")), stored.isEmpty() ? 0 : 1);
        if (stored.isEmpty())
            return;
        // Compared as money and not as text, so trailing zeros from one engine or the other make
        // no difference.
        QCOMPARE(db::value::money(d.db().scalar(QStringLiteral("SELECT CheckoutMoney FROM SY_OrderDeposita"))), *db::Money::parse(stored));
        // A blank memo may be stored as NULL or as an empty string; both count as empty here.
        QCOMPARE(d.text(QStringLiteral("SELECT COALESCE(Memo, '') FROM SY_OrderDeposita")), shownMemo);
    }

    void aSlipStandsLineByLineAtTwiceTheCharacterHeight()
    {
        // The club name and three lines make four drawn lines, which is why the loop below runs
        // over four bands.
        TextSlip slip{QStringLiteral("会所"), {QStringLiteral("  押金收缴单"), QString(52, QLatin1Char('-')), QStringLiteral("客人签名:")}};
        QImage page(600, 800, QImage::Format_RGB32);
        page.fill(Qt::white);
        slip.draw(page);
        QFont bold;
        bold.setBold(true);
        // The height is measured with the bold font on the same image, so that the bands are
        // computed in that image's pixels.
        const int h = QFontMetrics(bold, &page).boundingRect(QStringLiteral("字")).height();
        // With a height of zero the bands would be empty and the checks below would mean nothing.
        QVERIFY(h > 0);
        // Looks for a dark pixel between top and bottom, bottom excluded, and clips the range to
        // the page. The threshold of 128 leaves out the pale edges of smoothed characters.
        const auto inkIn = [&](int top, int bottom) {
            for (int y = std::max(0, top); y < std::min(page.height(), bottom); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        // Each line inks its own band [2kh, 2kh + 2h); nothing stands below the last.
        for (int k = 0; k < 4; ++k)
            QVERIFY2(inkIn(2 * k * h, 2 * k * h + 2 * h), qPrintable(QString::number(k)));
        // Starts one and a half heights below the last band: with h = 20 the bands end at 160 and
        // the page must be blank from 190 down.
        QVERIFY(!inkIn(8 * h + h / 2 + h, page.height()));
        // Three lines at a character height of 7 stand 14 apart, at 0, 14 and 28, all at the left
        // edge.
        QCOMPARE(TextSlip::positions(3, 7), (QList<QPoint>{{0, 0}, {0, 14}, {0, 28}}));
    }

    // ---- locker rental ----
    void theRentalDialogAsksAPasswordOnlyOfACardWithOne_data()
    {
        // The asked column is how often the password keyboard opens, which tells a card that was
        // never asked from one that answered correctly.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("asked");
        QTest::newRow("no password") << "" << "" << true << 0;
        QTest::newRow("right password") << "1234" << "1234" << true << 1;
        QTest::newRow("wrong password") << "1234" << "9999" << false << 1;
    }
    void theRentalDialogAsksAPasswordOnlyOfACardWithOne()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        QFETCH(int, asked);
        Desk d;
        d.locker(QStringLiteral("G1"));
        d.card(QStringLiteral("C1"), "100");
        // A card without a password is left as created; setting an empty one would be a different
        // case.
        if (!password.isEmpty())
            QVERIFY(common::setCardPassword(d.db(), QStringLiteral("C1"), password));
        BoxRecorder boxes;
        // Says yes to any question, so only the password can stop the rental.
        boxes.answer(true);
        ModalScript modal;
        // Runs only if the dialog opens the keyboard. For the card without a password it stays
        // unused and the shown count remains 0.
        modal.then([&](QDialog &dlg) {
            auto &k = static_cast<TFrmPub_Keyboard &>(dlg);
            k.edtInput->setText(typed);
            k.btnOKClick();
            return k.result();
        });
        struct Dlg : TSY_ChuWuDlg {
            QString GetDefaultPrinter() override { return QString(); }
        } dlg;
        // Set before FormShow, which puts the locker into the window title.
        dlg.ChuWuGuiCode = QStringLiteral("G1");
        dlg.FormShow();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("储物柜：柜G1"));
        dlg.edtCardCode->setText(QStringLiteral("C1"));
        // Called directly, in place of pressing Enter in the card box.
        dlg.LookupRentalCard(QStringLiteral("C1"));
        dlg.edtHireMoney->setText(QStringLiteral("10"));
        // A card box changed after the lookup asks for Enter again.
        dlg.edtCardCode->setText(QStringLiteral("C2"));
        // The box says C2 but the card looked up is C1, so OK must refuse rather than rent to
        // either one.
        dlg.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入会员卡号按回车键!"));
        // Putting the looked-up number back is enough; no second lookup is needed.
        dlg.edtCardCode->setText(QStringLiteral("C1"));
        dlg.btnOKClick();
        // Counts over both presses of OK, so the refused first one must not have asked for a
        // password.
        QCOMPARE(modal.shown(), asked);
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu")), saved ? 1 : 0);
        if (saved)
            QCOMPARE(boxes.lastText(), QStringLiteral("租用成功!"));
    }

    // ---- wristband and locker change ----
    void theWristbandDialogChecks_data()
    {
        // The rows follow both bands through their checks: first the old one must exist and have
        // an open bill, then the new one must be given, known, in use and free. Only the last row
        // gets as far as the question.
        QTest::addColumn<QString>("oldBand");
        QTest::addColumn<QString>("newBand");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown old") << "ZZ" << "N1" << "原手牌号[ZZ]不存在!";
        QTest::newRow("no open bill") << "S9" << "N1" << "原手牌号[S9]没开牌!";
        QTest::newRow("guest left") << "S8" << "N1" << "原手牌号[S8]没开牌!";
        QTest::newRow("empty new") << "S1" << "" << "请输入手牌号!";
        QTest::newRow("unknown new") << "S1" << "QQ" << "手牌号[QQ]不存在,请查证!";
        QTest::newRow("stopped new") << "S1" << "N3" << "手牌号[N3]已停用,请查证!";
        QTest::newRow("busy new") << "S1" << "N4" << "手牌号[N4]不在空闲状态,请查证!";
        QTest::newRow("free by NULL") << "S1" << "N5" << "确定要将手牌号[S1]更换为[N5]吗?";
    }
    void theWristbandDialogChecks()
    {
        QFETCH(QString, oldBand);
        QFETCH(QString, newBand);
        QFETCH(QString, message);
        Desk d;
        // S8 and S9 fail in different ways: S9 has no bill at all, while S8 has one, KD8, that is
        // marked isLC further down. Both must give the same message as a band that is not open.
        d.wristband(QStringLiteral("S1"), QStringLiteral("ZY"));
        d.wristband(QStringLiteral("S8"), QStringLiteral("ZY"));
        d.wristband(QStringLiteral("S9"));
        d.wristband(QStringLiteral("N1"));
        d.wristband(QStringLiteral("N3"), QStringLiteral("KX"), QStringLiteral("y"));
        d.wristband(QStringLiteral("N4"), QStringLiteral("XP"));
        // Inserted directly with only its type and code, so no status is given; such a band must
        // still count as free.
        d.exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode) VALUES ('01', 'N5')"));
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"));
        d.bill(QStringLiteral("KD8"), QStringLiteral("S8"));
        d.exec(QStringLiteral("UPDATE SY_OpenOrder SET isLC = 'y' WHERE vouCode = 'KD8'"));
        BoxRecorder boxes;
        // Says no to the question. The acceptable band therefore changes nothing either, and the
        // closing check that KD1 keeps S1 holds for each row.
        boxes.answer(false);
        TSY_GHSPDlg dlg;
        dlg.OldShouPaiCode = oldBand;
        dlg.FormShow();
        dlg.edtXSP->setText(newBand);
        dlg.btnOKClick();
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(d.text(QStringLiteral("SELECT ShouPaiCode FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("S1"));
    }

    void aLockerChangeTakesTheRentalAlong()
    {
        Desk d;
        d.locker(QStringLiteral("G1"), QStringLiteral("LZ"));
        d.locker(QStringLiteral("G2"));
        d.locker(QStringLiteral("G3"));
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"));
        // Needs no condition, as KD1 is the only bill on this desk.
        d.exec(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = 'G1'"));
        // Two rentals of the same bill and locker that differ in shUser: CW1 has it empty and must
        // move to G2, while CW0 has it filled in and must stay on G1.
        d.exec(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, opvouCode, ChuWuGuiCode, HireType, shUser) VALUES "
                              "('CW1', 'KD1', 'G1', 'LZ', ''), ('CW0', 'KD1', 'G1', 'LZ', 'admin')"));
        BoxRecorder boxes;
        boxes.answer(true);
        TSY_GHCWGDlg dlg;
        dlg.VouCode = QStringLiteral("KD1");
        dlg.OldChuWuGuiCode = QStringLiteral("G1");
        dlg.FormShow();
        dlg.edtXCWG->setText(QStringLiteral("G2"));
        dlg.btnOKClick();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Joined into one value, so the new locker and the memo's note of the old one are checked
        // together; a NULL in either would make the whole result NULL and fail.
        QCOMPARE(d.text(QStringLiteral("SELECT ChuWuGuiCode || Memo FROM SY_OpenOrder")), QStringLiteral("G2备原储物柜[G1]"));
        // The old locker is released and the new one is taken in the bill's name; checking only
        // one side would miss a locker held twice or left behind.
        QCOMPARE(d.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("KX"));
        QCOMPARE(d.text(QStringLiteral("SELECT Status || vouCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G2'")), QStringLiteral("ZYKD1"));
        QCOMPARE(d.text(QStringLiteral("SELECT ChuWuGuiCode FROM SY_ChuWu WHERE vouCode = 'CW1'")), QStringLiteral("G2"));
        QCOMPARE(d.text(QStringLiteral("SELECT ChuWuGuiCode FROM SY_ChuWu WHERE vouCode = 'CW0'")), QStringLiteral("G1"));
        // A bill that moved meanwhile: "更换储物柜失败!", both lockers as they were.
        QVERIFY_THROWS_EXCEPTION(db::desk::DeskRefusal,
                                 db::desk::changeLocker(d.db(), QStringLiteral("KD1"), QStringLiteral("G1"), QStringLiteral("G3")));
        // The bill is on G2 by now, but the call still names G1 as its locker, so it is refused.
        // G3 must not be left taken, and G2 must not have been released.
        QCOMPARE(d.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G3'")), QStringLiteral("KX"));
        QCOMPARE(d.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G2'")), QStringLiteral("ZY"));
    }
};

ZUR_TEST_MAIN(TestDeskChanges)
#include "tst_deskchanges.moc"
