/*
 * Drives the member-card dialogs through their edit boxes and OK handlers, then checks messages,
 * focus and the rows left in the database. Each test gets a new signed-in session with three
 * cards, opens a dialog with open(), enters a code with lookup() and calls btnOKClick() while a
 * BoxRecorder collects the message boxes. Most tests walk one dialog from its first failing check
 * to success, so their steps build on each other and can't be reordered freely. The refund and
 * maintenance lists are opened on the same database to show what was written.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/UserPasswords.h"
#include "database/Courses.h"
#include "database/services/PrivateCoaching.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_CardTK.h"
#include "workstation/members/UntHY_CardTransfer.h"
#include "workstation/members/UntHY_CardWeiHu.h"
#include "workstation/members/UntHY_MemBkDlg.h"
#include "workstation/members/UntHY_MemTkDlg.h"
#include "workstation/members/UntHY_MemWhDlg.h"
#include "workstation/members/UntHY_MemZzDlg.h"
#include "workstation/shell/FormRegistry.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using db::Money;

// The card-operation dialogs as staff use them: lookups, the checks of OK in order with
// their messages, what OK writes, and the lists that open them.
class tst_cardoperationdialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql) { return db::value::integer(db().scalar(sql)); }
    Money money(const QString &sql) { return db::value::money(db().scalar(sql)); }
    // Trims the value, so blanks padding a stored code don't disturb the comparisons.
    QString text(const QString &sql) { return db::value::trimmed(db().scalar(sql)); }
    // Derives the other texts from the card number: A1 gets the chip code CA1 and the name 王A1.
    // The balance is also stored as CZMoneyTotal. The amounts must be parseable, because the
    // result of Money::parse is dereferenced without a test.
    void addCard(const char *card, const char *status, const char *balance, const char *fee = "0")
    {
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "CardYuE, CZMoneyTotal, CardShipFree) VALUES (?, ?, '1', 'T1', ?, ?, ?, ?, ?)"),
                 db::Params{QString::fromLatin1(card), QString(QStringLiteral("C") + QString::fromLatin1(card)),
                            QString::fromLatin1(status), QString(QStringLiteral("王") + QString::fromLatin1(card)),
                            QVariant::fromValue(*Money::parse(QString::fromLatin1(balance))),
                            QVariant::fromValue(*Money::parse(QString::fromLatin1(balance))),
                            QVariant::fromValue(*Money::parse(QString::fromLatin1(fee)))});
    }
    // Returns the dialog shown and active, owned by the caller. The window has to be active before
    // the tests can rely on hasFocus().
    template <class Dialog>
    std::unique_ptr<Dialog> open(const QString &mode = QString())
    {
        // The mode is set before show(), so the dialog already has it when it appears.
        std::unique_ptr<Dialog> d(createForm<Dialog>());
        if (!mode.isEmpty())
            d->setProperty("Mode", mode);
        d->show();
        d->activateWindow();
        // On failure QVERIFY executes a plain return, which does not compile in a function that
        // returns a value. The lambda gives it a void function to leave. The failure is recorded,
        // but open() itself goes on and still returns the dialog.
        [&] { QVERIFY(QTest::qWaitForWindowActive(d.get())); }();
        return d;
    }
    // The refund list over every date.
    std::unique_ptr<THY_CardTK> refundList()
    {
        std::unique_ptr<THY_CardTK> refunds(createForm<THY_CardTK>());
        refunds->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(refunds.get())); }();
        // With both date boxes unchecked the query has no date bounds. This must happen before
        // RunQuery(), which reads the filter.
        for (common::DatePicker *d : {refunds->edtStartDate, refunds->edtEndDate})
            d->setChecked(false);
        refunds->RunQuery();
        return refunds;
    }
    // Enters a code as staff do, ending with Return, which starts the lookup. A plain setText()
    // changes the box without looking anything up, and several tests use that to make the text
    // differ from the card found earlier.
    static void lookup(QLineEdit *box, const char *code)
    {
        box->setText(QString::fromLatin1(code));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerMemberForms();
    }
    void init()
    {
        // The session comes first because db() reads through it. The cards then need their type
        // T1, and the passwords need the cards.
        s = std::make_unique<SignedIn>();
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('T1', '金卡')"));
        addCard("A1", "1", "300");
        addCard("A2", "1", "5");
        addCard("L1", "3", "10");
        // A1 and L1 get passwords because the tests spend from or activate them. A2 has none and
        // serves as receiver, as introduced member and as owner of a code already taken.
        QVERIFY(common::setCardPassword(db(), QStringLiteral("A1"), QStringLiteral("123")));
        QVERIFY(common::setCardPassword(db(), QStringLiteral("L1"), QStringLiteral("456")));
    }
    // The dialogs are locals of the test functions, so they are destroyed before the session they
    // work on.
    void cleanup() { s.reset(); }

    // Activating a lost card: a wrong password writes nothing, the right one writes "02" with
    // "挂失-->激活"; freezing a lost card is refused at lookup.
    void activation()
    {
        auto d = open<THY_MemWhDlg>(QStringLiteral("JH"));
        // Must be alive whenever OK is clicked. It records the boxes and gives the answers, so a
        // test never waits for a person.
        BoxRecorder boxes;
        // The mode decides which boxes show: activation asks for the password and hides edtXQ.
        QVERIFY(d->edtPwd->isVisibleTo(d.get()));
        QVERIFY(!d->edtXQ->isVisibleTo(d.get()));
        // The chip code is typed, and the lookup replaces it in the box with the card number L1.
        lookup(d->edtCardCode, "CL1");
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("L1"));
        QCOMPARE(d->edtMemberName->text(), QStringLiteral("王L1"));
        d->edtPwd->setText(QStringLiteral("000"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("密码错误,请重新输入!"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_CardWeiHu")), 0);
        d->edtPwd->setText(QStringLiteral("456"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("操作成功!"));
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(text(QStringLiteral("SELECT Memo FROM HY_CardWeiHu WHERE bill_no = '02'")), QStringLiteral("挂失-->激活"));
        QCOMPARE(text(QStringLiteral("SELECT CardStatus FROM HY_Member WHERE CardCode = 'L1'")), QStringLiteral("1"));

        auto f = open<THY_MemWhDlg>(QStringLiteral("DJ"));
        lookup(f->edtCardCode, "A1");
        // The lookup above accepted A1 while it was still in use. Changing the row behind the open
        // dialog shows that OK reads the state again instead of relying on what the lookup saw.
        db().run(QStringLiteral("UPDATE HY_Member SET CardStatus = '3' WHERE CardCode = 'A1'"));  // lost at another desk
        f->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[A1]已挂失,暂不能使用!"));
        // The one row is the activation from the first half of the test. The refused freeze adds
        // none.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_CardWeiHu")), 1);
    }

    // The checks of the transfer in order; the same card by chip code and number is refused;
    // a transfer writes two rows and closes.
    void transfer()
    {
        auto d = open<THY_MemZzDlg>();
        BoxRecorder boxes;
        // Nothing is filled in yet, so the message shows which check comes first: the paying card,
        // before the receiver, the amount and the password.
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入转账会员卡号!"));
        lookup(d->edtZzCardCode, "CA1");
        QCOMPARE(d->edtZzCardCode->text(), QStringLiteral("A1"));
        QVERIFY(d->edtCardCode->hasFocus());
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入接收转账会员卡号!"));
        lookup(d->edtCardCode, "A1");
        // The boxes now hold different texts, A1 and CA1, for one card. A comparison of the texts
        // alone would let the transfer through.
        d->edtCardCode->setText(QStringLiteral("CA1"));  // the chip code of the same card
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("接收转账会员卡号[A1]与转账会员卡号[CA1]相同,请查证!"));
        lookup(d->edtCardCode, "A2");
        QVERIFY(d->edtZzMoney->hasFocus());
        // Empty, zero and negative amounts share one message. The password is still empty here, so
        // the amount is checked before it.
        for (const char *amount : {"", "0", "-1"}) {
            d->edtZzMoney->setText(QString::fromLatin1(amount));
            d->btnOKClick();
            QCOMPARE(boxes.lastText(), QStringLiteral("请输入转账金额!"));
        }
        d->edtZzMoney->setText(QStringLiteral("100"));
        d->edtZzPwd->setText(QStringLiteral("12"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("密码错误,请重新输入!"));
        // The text is changed without Return, so the dialog still holds A1. The password is still
        // the wrong "12", yet the message is about the changed card, which places this check
        // before the password.
        d->edtZzCardCode->setText(QStringLiteral("A2"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("转账会员卡号[A1]已更改,请查证!"));
        d->edtZzCardCode->setText(QStringLiteral("A1"));
        // One cent above the balance of 300.00. The password is right this time, so the balance is
        // what stops the transfer.
        d->edtZzMoney->setText(QStringLiteral("300.01"));
        d->edtZzPwd->setText(QStringLiteral("123"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[A1]余额不足,不能转账!"));
        // None of the refusals so far may have left a row behind.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 0);
        d->edtZzMoney->setText(QStringLiteral("100"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("转账成功!"));
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // A2 started with 5 and receives 100, which gives 105. The two ZZ rows belong to this one
        // transfer.
        QCOMPARE(money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'A2'")), Money::fromWhole(105));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE bill_no = 'ZZ'")), 2);
    }

    // The refund: the amount starts at the balance and the gain follows it; the bounds; No
    // writes nothing; Yes refunds in the club's mode.
    void refund()
    {
        // The fee is set before the lookup, because the dialog takes balance and fee from the card
        // it finds.
        db().run(QStringLiteral("UPDATE HY_Member SET CardShipFree = 50 WHERE CardCode = 'A1'"));
        auto d = open<THY_MemTkDlg>();
        BoxRecorder boxes;
        lookup(d->edtCardCode, "A1");
        QCOMPARE(d->edtTkMoney->text(), QStringLiteral("300.00"));
        // The gain is balance plus fee minus the amount paid back: 300 + 50 - 300 = 50.
        QCOMPARE(d->edtZJMoney->text(), QStringLiteral("50.00"));
        QVERIFY(d->edtPwd->hasFocus());
        // The upper bound is balance plus fee, 350.00, so this is one cent too much. Paying back
        // exactly 350 is not tried here.
        d->edtTkMoney->setText(QStringLiteral("350.01"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[A1]退卡金额[350.01]不能大于[卡余额+卡会费]!"));
        d->edtTkMoney->setText(QString());
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入退卡金额!"));
        d->edtTkMoney->setText(QStringLiteral("320"));
        // The gain is recomputed as soon as the text changes, without OK: 350 - 320 = 30.
        QCOMPARE(d->edtZJMoney->text(), QStringLiteral("30.00"));
        d->edtPwd->setText(QStringLiteral("123"));
        // The answer has to be set before the click, because the question is asked inside
        // btnOKClick().
        boxes.answer(false);
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[A1],退卡成功后余额及积分将重置为0,此卡将置为不可用状态,是否继续？"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 0);
        // Rejected is also the initial result of a QDialog, so this shows that the refund was not
        // accepted, not that the dialog was closed.
        QCOMPARE(d->result(), int(QDialog::Rejected));
        // The same dialog is used again after No, with its card, amount and password still filled
        // in. The success message follows the question, so it is the last text.
        boxes.answer(true);
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("退卡成功!"));
        QCOMPARE(money(QStringLiteral("SELECT TkMoney FROM HY_CardWeiHu WHERE bill_no = '06'")), Money::fromWhole(320));
        QCOMPARE(text(QStringLiteral("SELECT CardStatus FROM HY_Member WHERE CardCode = 'A1'")), QStringLiteral("5"));
    }

    // One refund of 120 from a balance of 100 and a fee of 50: both tabs of the refund list
    // show 120.00 paid back and 30.00 gained, in their rows and their footers.
    void refundListShowsTheRefund()
    {
        // Gives round figures to follow: 100 + 50 may be paid back, 120 is, and 30 stays with the
        // club.
        db().run(QStringLiteral("UPDATE HY_Member SET CardYuE = 100, CZMoneyTotal = 100, CardShipFree = 50 WHERE CardCode = 'A1'"));
        {
            // The inner block ends the dialog and its recorder before the list opens, so the list
            // reads a finished refund.
            auto d = open<THY_MemTkDlg>();
            BoxRecorder boxes;
            lookup(d->edtCardCode, "A1");
            d->edtTkMoney->setText(QStringLiteral("120"));
            d->edtPwd->setText(QStringLiteral("123"));
            boxes.answer(true);
            d->btnOKClick();
            QCOMPARE(boxes.lastText(), QStringLiteral("退卡成功!"));
        }
        std::unique_ptr<THY_CardTK> refunds = refundList();
        QCOMPARE(refunds->MainData->rowCount(), 1);
        QCOMPARE(refunds->qryDetail->rowCount(), 1);
        // Both tabs must agree on one refund although they read different data sets. With a single
        // row each, the footer sums equal the row values.
        for (common::DataSet *rows : {refunds->MainData, refunds->qryDetail}) {
            QCOMPARE(rows->current().money(QStringLiteral("TkMoney")), Money::fromWhole(120));
            QCOMPARE(rows->current().money(QStringLiteral("SyMoney")), Money::fromWhole(30));
        }
        for (common::DataGrid *grid : {refunds->cxgrdMain, refunds->cxgrdDetail}) {
            QCOMPARE(grid->footerText(QStringLiteral("TkMoney")), QStringLiteral("120.00"));
            QCOMPARE(grid->footerText(QStringLiteral("SyMoney")), QStringLiteral("30.00"));
        }
        // The refund resets the card's balance, so the list has to show the 100 held before it and
        // not the current value.
        QCOMPARE(refunds->qryDetail->current().money(QStringLiteral("lCardYuE")), Money::fromWhole(100));
    }

    // The replacement checks the new codes, then re-keys the card.
    void replacement()
    {
        auto d = open<THY_MemBkDlg>();
        BoxRecorder boxes;
        // A lost card can be replaced. Its type is preset for the new card, and the focus moves to
        // the first box left to fill.
        lookup(d->edtCardCode, "L1");
        QCOMPARE(d->edtNewCardTypeCode->text(), QStringLiteral("T1"));
        QVERIFY(d->edtNewCardCode->hasFocus());
        // No card has the number CA2, but it is the chip code of A2. A new card number must be
        // free among the chip codes too, since a lookup accepts either.
        d->edtNewCardCode->setText(QStringLiteral("CA2"));
        d->edtNewChipCode->setText(QStringLiteral("N1"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("新卡会员卡号已存在,请重新输入!"));
        // Number and chip code are now both N1. One card may carry the same text in both; a clash
        // counts only against another card.
        d->edtNewCardCode->setText(QStringLiteral("N1"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("操作成功!"));
        QCOMPARE(text(QStringLiteral("SELECT CardStatus FROM HY_Member WHERE CardCode = 'N1'")), QStringLiteral("1"));
        // The card is in use again under N1, while the maintenance row keeps the old number, so
        // the change can be traced from L1.
        QCOMPARE(text(QStringLiteral("SELECT CardCode FROM HY_CardWeiHu WHERE bill_no = '04'")), QStringLiteral("L1"));
    }

    // The replaced card takes everything under its number along: paid coaching hours (still
    // usable under the new number), their consumption, a course booking and the members it
    // introduced.
    void replacementCarriesCoachingAndIntroducer()
    {
        namespace coaching = db::services::coaching;
        // Makes A1 the introducer of A2. This reference sits in another member's row, where a
        // change to A1's own row would not reach it.
        db().run(QStringLiteral("UPDATE HY_Member SET JSRCardNumber = 'A1' WHERE CardCode = 'A2'"));
        coaching::PurchaseEntry buy;
        buy.cardCode = QStringLiteral("A1");
        buy.vouDate = QDate(2024, 6, 1);
        buy.pnl = QStringLiteral("P1");
        buy.price = Money::fromWhole(20);
        // Hours use the Money type as well: ten are bought, at a price of 20.
        buy.number = Money::fromWhole(10);
        buy.userId = QStringLiteral("admin");
        const coaching::PurchaseSaved bought = coaching::savePurchase(db(), buy);
        // Spends 2 of the 10 hours before the replacement. That leaves a consumption row to carry
        // along and 8 hours to use later.
        coaching::consume(db(), {bought.vouCode, QStringLiteral("A1"), Money::fromWhole(2), QString(), QString(), QStringLiteral("admin")});
        const db::courses::BookingOutcome booked = db::courses::book(
            db(), {QDate(2024, 6, 20), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("A1"), QStringLiteral("1"),
                   QStringLiteral("T1"), QString(), {QString(), QString(), QStringLiteral("admin")}});
        QVERIFY(booked.booked);

        auto d = open<THY_MemBkDlg>();
        BoxRecorder boxes;
        lookup(d->edtCardCode, "A1");
        d->edtNewCardCode->setText(QStringLiteral("N1"));
        d->edtNewChipCode->setText(QStringLiteral("CN1"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("操作成功!"));
        for (const char *table : {"SY_PrivateTeach", "SY_PrivateTeachXF", "SY_CourseOrder"}) {
            // Each table holds one row for A1 at this point. None under A1 and one under N1 means
            // that the row moved and was neither copied nor lost. A table name can't be bound as a
            // parameter, so it comes from the fixed list above.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CardCode = 'A1'").arg(QLatin1StringView(table))), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CardCode = 'N1'").arg(QLatin1StringView(table))), 1);
        }
        QCOMPARE(text(QStringLiteral("SELECT JSRCardNumber FROM HY_Member WHERE CardCode = 'A2'")), QStringLiteral("N1"));
        // Finding the booking by the new number with its old vouCode shows that it is the same
        // booking, not a new one.
        QCOMPARE(db::courses::activeBooking(db(), QDate(2024, 6, 20), QStringLiteral("01"), QStringLiteral("01"),
                                            QStringLiteral("N1")),
                 booked.vouCode);
        // The 8 hours left are spent under the new number.
        coaching::consume(db(), {bought.vouCode, QStringLiteral("N1"), Money::fromWhole(8), QString(), QString(), QStringLiteral("admin")});
        // 2 hours under the old number and 8 under the new make 10, the whole purchase. The two
        // consumption rows are the carried one and the one just written.
        QCOMPARE(money(QStringLiteral("SELECT UseNumber FROM SY_PrivateTeach")), Money::fromWhole(10));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeachXF WHERE CardCode = 'N1'")), 2);
    }

    // The new end date: preset to the old card's (empty for an undated card, which stays
    // undated), or the date chosen.
    void replacementEndDate_data()
    {
        QTest::addColumn<QString>("oldEnd");
        // An empty choice leaves the preset date untouched; it does not clear it.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("newEnd");
        QTest::newRow("undated, kept") << "" << "" << "";
        QTest::newRow("undated, dated") << "" << "2026-03-01" << "2026-03-01";
        QTest::newRow("dated, kept") << "2025-01-31" << "" << "2025-01-31";
        QTest::newRow("dated, changed") << "2025-01-31" << "2026-03-01" << "2026-03-01";
    }
    void replacementEndDate()
    {
        QFETCH(QString, oldEnd);
        QFETCH(QString, chosen);
        QFETCH(QString, newEnd);
        // An empty text has to become a null QVariant, so that the card is stored with no end
        // date.
        db().run(QStringLiteral("UPDATE HY_Member SET CardEndDate = ? WHERE CardCode = 'A1'"),
                 {oldEnd.isEmpty() ? QVariant() : QVariant(QDate::fromString(oldEnd, Qt::ISODate))});
        auto d = open<THY_MemBkDlg>();
        BoxRecorder boxes;
        lookup(d->edtCardCode, "A1");
        // An undated card may show blanks in the date box, so the text is trimmed before it is
        // compared with the empty string.
        QCOMPARE(d->edtNewCardEndDate->text().trimmed(), oldEnd);
        // The date is chosen after the lookup, which fills the box with the old card's date.
        if (!chosen.isEmpty())
            d->edtNewCardEndDate->setDate(QDate::fromString(chosen, Qt::ISODate));
        d->edtNewCardCode->setText(QStringLiteral("N1"));
        d->edtNewChipCode->setText(QStringLiteral("CN1"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("操作成功!"));
        QCOMPARE(db::value::dateText(db().scalar(QStringLiteral("SELECT CardEndDate FROM HY_Member WHERE CardCode = 'N1'"))), newEnd);
        // For the row "dated, changed" the memo ends with 原有效期[2025-01-31]-->现有效期[2026-03-01]. An
        // undated side leaves its brackets empty.
        QVERIFY(text(QStringLiteral("SELECT Memo FROM HY_CardWeiHu WHERE bill_no = '04'"))
                    .endsWith(QStringLiteral("原有效期[") + oldEnd + QStringLiteral("]-->现有效期[") + newEnd + u']'));
    }

    // The lists: the maintenance list labels a refund row "其它", and its actions carry their
    // operations' captions.
    void lists()
    {
        // The row is inserted directly, with the bill_no 06 that a refund writes, and no refund is
        // carried out. The row counts of the refund list below depend on that.
        db().run(QStringLiteral("INSERT INTO HY_CardWeiHu (vouCode, vouDate, bill_no, CardCode, MemberName) "
                                "VALUES ('WH9', ?, '06', 'A1', '王A1')"),
                 {QDate::currentDate()});
        std::unique_ptr<THY_CardWeiHu> list(createForm<THY_CardWeiHu>());
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        for (common::DatePicker *d : {list->edtStartDate, list->edtEndDate})
            d->setChecked(false);
        list->RunQuery();
        QCOMPARE(list->MainData->rowCount(), 1);
        QCOMPARE(list->MainData->current().text(QStringLiteral("bill_nm")), QStringLiteral("其它"));
        // The captions tell what these actions do, and their names don't: actInset freezes,
        // actSave replaces a card and actShenHe renews.
        QCOMPARE(list->actInset->text(), QStringLiteral("冻结"));
        QCOMPARE(list->actSave->text(), QStringLiteral("换卡"));
        QCOMPARE(list->actShenHe->text(), QStringLiteral("续期"));

        std::unique_ptr<THY_CardTK> refunds = refundList();
        QCOMPARE(refunds->MainData->rowCount(), 1);
        // The maintenance row alone appears in the main tab but not in the detail tab. After a
        // real refund, as in refundListShowsTheRefund(), both have a row.
        QCOMPARE(refunds->qryDetail->rowCount(), 0);
        QCOMPARE(refunds->actShenHe->text(), QStringLiteral("退卡"));
    }
};

ZUR_TEST_MAIN(tst_cardoperationdialogs)
#include "tst_cardoperationdialogs.moc"
