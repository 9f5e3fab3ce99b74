// The terminal's member page: the hints a member gets, the guard of the shown card, the
// password change, the card lock after wrong passwords, typed and swiped card numbers, the
// numbered keys and the idle reset. A member never sees a message box.
#include "terminal/OnScreenKeyboard.h"
#include "terminal/UntSys_MemberQuery.h"
#include "terminal/IdleTime.h"
#include "terminal/UntHY_MemDetailDlg.h"
#include "tests/support/TestMain.h"

#include "common/DataSet.h"
#include "common/PasswordScheme.h"
#include "common/ServerClock.h"
#include "common/UserPasswords.h"
#include "tests/support/Recorders.h"
#include "tests/support/Workstation.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace testsupport;
using terminal::TSys_MemberQueryfrm;

// Works the terminal's member page as a member would, through its boxes, buttons and keys, and
// reads the outcome from the hint label, the card panel and the stored password. init() prepares
// the sign-in, the message box recorder, the clock, cleared card locks and nine cards before it
// creates the page; query() then fills both boxes and presses the query button. Time never has to
// pass for real: tests move now or replace the idle source and call the timer slot themselves.
// cleanup() destroys the page first and then checks that no message box was recorded.
class TstTerminalMemberQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedIn> s;
    // Created before the page and read after the page is gone, so boxes raised while it is built
    // or destroyed count too.
    std::unique_ptr<BoxRecorder> boxes;
    std::unique_ptr<TSys_MemberQueryfrm> page;
    // Kept from test to test, as init() does not set it back. cardLockAfterWrongPasswords() leaves
    // it 60 + 119 + 1 = 180 seconds later, still on the same day, so the end dates in the fixture
    // keep their meaning.
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 0));

    // An empty password is stored as an empty string, not as the hash of one, which makes a card
    // without a password. A null endDate makes a card that does not expire.
    void card(const char *code, const char *chip, const char *kind, const char *status, const char *password,
              const QVariant &endDate)
    {
        s->db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, CardPwd, "
                                   "CardEndDate, MemberName, CardYuE, CardTime) VALUES (?, ?, ?, '01', ?, ?, ?, ?, 100, 8)"),
                    {QVariant(QString::fromLatin1(code)), QVariant(QString::fromLatin1(chip)), QVariant(QString::fromLatin1(kind)),
                     QVariant(QString::fromLatin1(status)),
                     QVariant(*password ? common::password::hash(QString::fromLatin1(password)) : QString()), endDate,
                     QVariant(QStringLiteral("会员") + QString::fromLatin1(code))});
    }
    // Returns an empty string both for an unknown card and for one without a password.
    QString storedPassword(const QString &code)
    {
        QSqlQuery q = s->db().run(QStringLiteral("SELECT CardPwd FROM HY_Member WHERE CardCode = ?"), {code});
        return q.next() ? q.value(0).toString() : QString();
    }
    // Sets the texts directly, blanks included, without key events or focus changes; the keyboard
    // tests send real keys instead.
    void query(const QString &code, const QString &password)
    {
        page->edtCardCode->setText(code);
        page->EdtPassword->setText(password);
        page->btnHYCX->click();
    }
    bool cardShown() const { return page->grp3->isVisibleTo(page.get()); }
    QString hint() const { return page->lblHint->text(); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        boxes = std::make_unique<BoxRecorder>();
        common::clock::setLocalSource([this] { return now; });
        // Called on the class, before a page exists: the locks are not tied to one page, so wrong
        // passwords from an earlier test would otherwise still count.
        TSys_MemberQueryfrm::resetCardLocks();
        const QDate today = now.date();
        // The third argument is the kind of card, 1 to 4, and the fourth its status: the hints
        // below show 2 as frozen, 3 as lost and 5 as refunded, while 1 gives no note.
        card("C001", "CHIP001", "1", "1", "111", today.addYears(1));
        card("C002", "CHIP002", "2", "2", "222", today.addYears(1));
        card("C003", "CHIP003", "3", "3", "333", today.addYears(1));
        card("C004", "CHIP004", "1", "5", "444", today.addYears(1));
        // Two notes apply to this card at once, so it shows which of them wins.
        card("C005", "CHIP005", "2", "2", "555", today.addDays(-1)); // frozen and expired
        card("C006", "CHIP006", "4", "1", "666", today.addYears(1));
        card("C007", "CHIP007", "1", "1", "", today.addYears(1));    // no password
        card("C008", "CHIP008", "1", "1", "888", today);              // ends today
        card("C009", "CHIP009", "1", "1", "999", QVariant());         // no end date
        // Built last, so that the page starts with the cards, the clock and the cleared locks in
        // place.
        page = std::make_unique<TSys_MemberQueryfrm>();
        page->show();
    }
    void cleanup()
    {
        page.reset();
        // A member never sees a message box on this page.
        QCOMPARE(boxes->count(), 0);
        boxes.reset();
        // idleReset() installs a source that reads one of its local variables, so it must not
        // outlive that test. The page went first and can no longer ask for it.
        terminal::idle::setSource({});
        common::clock::setLocalSource({});
        s.reset();
    }

    // The caption matters for shown cards alone; hints() returns before it looks at it when the
    // query is refused.
    void hints_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("caption");
        QTest::newRow("empty box") << "" << "" << "请您输入会员卡号或刷卡..." << false << "";
        QTest::newRow("unknown card") << "C999" << "1" << "您的会员卡号[C999]不存在!" << false << "";
        QTest::newRow("wrong password") << "C001" << "112" << "您的密码输入错误,请重新输入!" << false << "";
        QTest::newRow("stored-value card") << "C001" << "111" << "" << true << "储值卡会员";
        // Blanks around a password are dropped, but the row below shows that a leading blank stays
        // part of the card number and appears in the hint.
        QTest::newRow("blanks around the password") << "C001" << " 111 " << "" << true << "储值卡会员";
        QTest::newRow("blanks around the card number") << " C001" << "111" << "您的会员卡号[ C001]不存在!" << false << "";
        QTest::newRow("chip code") << "CHIP001" << "111" << "" << true << "储值卡会员";
        QTest::newRow("frozen") << "C002" << "222" << "您的会员卡号[C002]已被禁用!" << true << "计次卡会员";
        QTest::newRow("lost") << "C003" << "333" << "您的会员卡号[C003]已挂失!" << true << "时段卡会员";
        QTest::newRow("refunded") << "C004" << "444" << "您的会员卡号[C004]已退卡!" << true << "储值卡会员";
        // The end date is the day before now, so the hint reads 2026-12-15. The card is shown all
        // the same: a status or expiry note does not refuse the query.
        QTest::newRow("expiry replaces the status note") << "C005" << "555"
            << QStringLiteral("您的会员卡号[C005]已过卡有效期[%1]!").arg(QDate(2026, 12, 15).toString(QStringLiteral("yyyy-MM-dd")))
            << true << "计次卡会员";
        QTest::newRow("lesson-minute card") << "C006" << "666" << "" << true << "课时卡会员";
        QTest::newRow("no password, none typed") << "C007" << "" << "" << true << "储值卡会员";
        // A card without a password is not open to any input: something typed is compared and
        // refused.
        QTest::newRow("no password, one typed") << "C007" << "1" << "您的密码输入错误,请重新输入!" << false << "";
        // The end date is the last valid day; expiry starts the day after.
        QTest::newRow("ends today") << "C008" << "888" << "" << true << "储值卡会员";
        QTest::newRow("no end date") << "C009" << "999" << "" << true << "储值卡会员";
    }
    void hints()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, hint);
        QFETCH(bool, shown);
        QFETCH(QString, caption);
        // An earlier member's note never stays behind.
        query(QStringLiteral("C002"), QStringLiteral("222"));
        query(code, password);
        // The fetched variable hint hides the method of the same name, so the method has to be
        // called through this.
        QCOMPARE(this->hint(), hint);
        QCOMPARE(cardShown(), shown);
        QCOMPARE(page->btnXGMM->isVisibleTo(page.get()), shown);
        QCOMPARE(page->EdtNewPassword->isVisibleTo(page.get()), shown);
        // A refused query empties the card number box, ready for the next card, and has no caption
        // or kind to check.
        if (!shown) {
            QCOMPARE(page->edtCardCode->text(), QString());
            return;
        }
        // The box keeps what was entered, so a card found by its chip code still shows CHIP001
        // there and not C001.
        QCOMPARE(page->edtCardCode->text(), code);
        QCOMPARE(page->grp3->title(), caption);
        const QString kind = page->qryMember->current().text(QStringLiteral("MemberType"));
        // Kinds 2 and 3 have the count panel, but the number of times in it belongs to kind 2. For
        // kinds 1 and 4 the box inside counts as hidden because its panel is.
        QCOMPARE(page->GJiCi->isVisibleTo(page.get()), kind == QLatin1String("2") || kind == QLatin1String("3"));
        auto *cardTime = page->GJiCi->findChild<QLineEdit *>(QStringLiteral("edtCardTime"));
        QCOMPARE(cardTime->isVisibleTo(page.get()), kind == QLatin1String("2"));
    }

    // The page compares the number in the box with the card on display when a button is pressed,
    // and accepts either the card number or the chip code of that card.
    void guardOfTheShownCard()
    {
        query(QStringLiteral("CHIP001"), QStringLiteral("111"));
        QVERIFY(cardShown());
        // Swiped by its chip code: the details and the change work with that code in the box.
        ModalScript script;
        // Answers the modal dialog by rejecting it, so that the click on the details button can
        // return.
        script.then([](QDialog &) { return int(QDialog::Rejected); });
        page->btnHYMX->click();
        QCOMPARE(script.shown(), 1);
        QVERIFY(cardShown());

        // Neither C001 nor its chip code, so the card is taken off the screen. The hint names the
        // shown card by its card number although it was queried by chip, and leaves out the
        // trailing blank.
        page->edtCardCode->setText(QStringLiteral("C00X "));
        page->btnXGMM->click();
        QCOMPARE(hint(), QStringLiteral("会员卡号[C001]已更改为[C00X],请重新输入!"));
        QVERIFY(!cardShown());
        QCOMPARE(page->edtCardCode->text(), QString());
    }

    void passwordChange()
    {
        query(QStringLiteral("C001"), QStringLiteral("111"));
        // The box that served the query now serves as the old password; a wrong one is reported
        // and the card stays.
        page->EdtPassword->setText(QStringLiteral("wrong"));
        page->btnXGMM->click();
        QCOMPARE(hint(), QStringLiteral("旧的密码不正确,请重新输入!"));
        QVERIFY(cardShown());

        page->EdtPassword->setText(QStringLiteral("111"));
        // EdtRNewPassword is the first entry of the new password and EdtNewPassword the repeat,
        // the reverse of what the names suggest.
        page->EdtRNewPassword->setText(QStringLiteral("2468"));
        page->EdtNewPassword->setText(QStringLiteral("2469"));
        page->btnXGMM->click();
        QCOMPARE(hint(), QStringLiteral("新的密码两次输入的不一样,请重新输入!"));
        QVERIFY(common::password::matches(storedPassword(QStringLiteral("C001")), QStringLiteral("111")));

        // The old password and the first entry are still in their boxes, so correcting the repeat
        // is enough. Its blanks are dropped: " 2468 " matches 2468.
        page->EdtNewPassword->setText(QStringLiteral(" 2468 "));
        page->btnXGMM->click();
        QCOMPARE(hint(), QStringLiteral("修改密码成功!"));
        // After a change the card is hidden, and the member has to query again with the new
        // password.
        QVERIFY(!cardShown());
        const QString stored = storedPassword(QStringLiteral("C001"));
        QVERIFY(common::password::isHash(stored));
        QVERIFY(common::checkCardPassword(s->db(), QStringLiteral("C001"), stored, QStringLiteral("2468")));
        QVERIFY(!common::checkCardPassword(s->db(), QStringLiteral("C001"), stored, QStringLiteral("111")));
    }

    void passwordChangeRefusedForLostAndRefundedCards_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("hint");
        QTest::newRow("lost") << "C003" << "333" << "您的会员卡号[C003]已挂失,不能修改密码!";
        QTest::newRow("refunded") << "C004" << "444" << "您的会员卡号[C004]已退卡,不能修改密码!";
    }
    void passwordChangeRefusedForLostAndRefundedCards()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, hint);
        query(code, password);
        // Both entries agree, so a refusal cannot come from a mismatch; it is the card's status
        // that stops the change.
        page->EdtRNewPassword->setText(QStringLiteral("1"));
        page->EdtNewPassword->setText(QStringLiteral("1"));
        page->btnXGMM->click();
        QCOMPARE(this->hint(), hint);
        QVERIFY(common::password::matches(storedPassword(code), password));
        // The details stay viewable.
        ModalScript script;
        script.then([](QDialog &) { return int(QDialog::Rejected); });
        page->btnHYMX->click();
        QCOMPARE(script.shown(), 1);
    }

    void legacyClearPasswordIsReplaced()
    {
        // Puts an unhashed password in place. The successful query below must accept it and store
        // its hash, so old cards are converted as their holders use them.
        s->db().run(QStringLiteral("UPDATE HY_Member SET CardPwd = 'clear1' WHERE CardCode = 'C001'"));
        query(QStringLiteral("C001"), QStringLiteral("clear1"));
        QVERIFY(cardShown());
        QVERIFY(common::password::isHash(storedPassword(QStringLiteral("C001"))));
    }

    void cardLockAfterWrongPasswords()
    {
        // Four failures stay one below the limit of five and still give the ordinary hint.
        for (int i = 0; i < 4; ++i) {
            query(QStringLiteral("C001"), QStringLiteral("bad"));
            QCOMPARE(hint(), QStringLiteral("您的密码输入错误,请重新输入!"));
        }
        // A right password clears the count.
        query(QStringLiteral("C001"), QStringLiteral("111"));
        QVERIFY(cardShown());
        // Had the count not been cleared, the first of these would already be the fifth. As it is,
        // the fifth here brings the lock hint.
        for (int i = 0; i < 5; ++i)
            query(QStringLiteral("C001"), QStringLiteral("bad"));
        QCOMPARE(hint(), QStringLiteral("密码错误次数过多,请稍后再试!"));
        // Locked for a minute: even the right password is refused, by number or chip code.
        query(QStringLiteral("CHIP001"), QStringLiteral("111"));
        QCOMPARE(hint(), QStringLiteral("密码错误次数过多,请稍后再试!"));
        QVERIFY(!cardShown());
        // Other cards are not affected.
        query(QStringLiteral("C008"), QStringLiteral("888"));
        QVERIFY(cardShown());
        // Exactly 60 seconds end the first lock. The failures are not forgotten with it, so a
        // single wrong password is enough for the next lock.
        now = now.addSecs(60);
        // One more wrong password locks it again, for twice as long.
        query(QStringLiteral("C001"), QStringLiteral("bad"));
        // 119 of 120 seconds have gone, so the right password is still refused. That attempt does
        // not extend the lock: one second later the same password works.
        now = now.addSecs(119);
        query(QStringLiteral("C001"), QStringLiteral("111"));
        QVERIFY(!cardShown());
        now = now.addSecs(1);
        query(QStringLiteral("C001"), QStringLiteral("111"));
        QVERIFY(cardShown());
    }

    void typedAndSwipedLikeAKeyboard()
    {
        // Keyboard focus needs an active window; without the wait the focus checks below could
        // fail on a slow desktop.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        page->edtCardCode->setFocus();
        QTest::keyClicks(page->edtCardCode, QStringLiteral("C001"));
        // Enter in the card number box moves on to the password without querying, which suits a
        // reader that ends its input with Enter.
        QTest::keyClick(page->edtCardCode, Qt::Key_Return);
        QVERIFY(page->EdtPassword->hasFocus());
        // A digit typed into a box is a character there, not a numbered button.
        QTest::keyClicks(page->EdtPassword, QStringLiteral("111"));
        QCOMPARE(page->EdtPassword->text(), QStringLiteral("111"));
        QVERIFY(!cardShown());
        QTest::keyClick(page->EdtPassword, Qt::Key_Return);
        QVERIFY(cardShown());
        // Enter in the new-password box moves to the repeat box.
        page->EdtRNewPassword->setFocus();
        QTest::keyClick(page->EdtRNewPassword, Qt::Key_Return);
        QVERIFY(page->EdtNewPassword->hasFocus());
    }

    // At a touch-only kiosk the on-screen keyboard is the only one: it types small letters,
    // and after "Shift" one capital or shifted character, so any card password can be typed.
    void aPasswordTypedOnTheScreenKeyboard()
    {
        // The password mixes a small letter, a capital, a digit, shifted characters and a blank.
        // The blank stands inside, where trimming cannot remove it.
        card("C010", "CHIP010", "1", "1", "aB3#k ~", now.date().addYears(1));
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        page->edtCardCode->setText(QStringLiteral("C010"));
        page->EdtPassword->setFocus();
        const auto press = [this](const char *key) {
            auto *b = page->keyboard->findChild<QPushButton *>(QStringLiteral("key_") + QString::fromUtf8(key));
            // QVERIFY2 leaves the function it stands in when it fails, here the inner lambda
            // alone, so the click below still needs its own check for null.
            [&] { QVERIFY2(b, key); }();
            if (b)
                b->click();
        };
        // Ten presses give seven characters: A types a, Shift and B type B, Shift and 3 type #,
        // Shift and the backquote type ~. K after the shifted 3 types k again, since Shift holds
        // for one character.
        for (const char *key : {"A", "Shift", "B", "3", "Shift", "3", "K", "Space", "Shift", "`"})
            press(key);
        QCOMPARE(page->EdtPassword->text(), QStringLiteral("aB3#k ~"));
        // The presses must leave the focus in the box, or the following keys would have nowhere to
        // type.
        QVERIFY(page->EdtPassword->hasFocus());
        // The confirm key starts the query from the password box, as Enter does on a real
        // keyboard.
        press("确认");
        QVERIFY(cardShown());
        QCOMPARE(hint(), QString());
    }

    void numberedKeysWithoutAFocusedBox()
    {
        page->edtCardCode->setText(QStringLiteral("C001"));
        page->EdtPassword->setText(QStringLiteral("111"));
        // With the focus on the page itself no box takes the digit, so it acts as a button: 0
        // queries, 2 opens the details and 9 closes the page.
        page->setFocus();
        QTest::keyClick(page.get(), Qt::Key_0, Qt::NoModifier);
        QVERIFY(cardShown());
        ModalScript script;
        // The class name includes its namespace, so its end is compared. The details dialog is
        // rejected; another dialog would get -1.
        script.then([](QDialog &d) {
            return QString::fromLatin1(d.metaObject()->className()).endsWith(QLatin1String("THY_MemDetailDlg"))
                ? int(QDialog::Rejected) : -1;
        });
        page->setFocus();
        QTest::keyClick(page.get(), Qt::Key_2, Qt::NoModifier);
        QCOMPARE(script.shown(), 1);
        QTest::keyClick(page.get(), Qt::Key_9, Qt::NoModifier);
        QVERIFY(!page->isVisible());
    }

    void idleReset()
    {
        qint64 idle = 0;
        terminal::idle::setSource([&] { return idle; });
        query(QStringLiteral("C001"), QStringLiteral("111"));
        // Below the idle limit, which lies above 5000 and at most at 9000, so this tick changes
        // nothing.
        idle = 5000;
        page->TimerTimer();
        QVERIFY(cardShown());
        // Not while the details are open.
        idle = 9000;
        ModalScript script;
        // Ticks while the modal dialog is still open, when the limit has already been passed. The
        // idle value stays at 9000 afterwards, so what holds the reset back is the open dialog and
        // not fresh activity.
        script.then([&](QDialog &) {
            page->TimerTimer();
            return int(QDialog::Rejected);
        });
        page->btnHYMX->click();
        QCOMPARE(script.shown(), 1);
        QVERIFY(cardShown());
        // After they closed, the next tick forgets the member.
        page->TimerTimer();
        QVERIFY(!cardShown());
        QCOMPARE(hint(), QStringLiteral("请您输入会员卡号或刷卡..."));
        QCOMPARE(page->edtCardCode->text(), QString());
    }
};

ZUR_TEST_MAIN(TstTerminalMemberQuery)
#include "tst_terminalmemberquery.moc"
