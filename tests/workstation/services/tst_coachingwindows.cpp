/*
 * Drives the private coaching windows on a signed-in desk and checks three results of each action:
 * the message boxes, the stored rows and the printed slips. init signs in afresh and inserts one
 * card type, one coach and one valid card before every test, and cleanup drops that session again.
 * A test creates a window, calls ensureCreated and show, fills in fields and then calls the lookup
 * or save that the desk would set off. BoxRecorder and SlipPrinter collect output only while they
 * exist, so each has to be created before the action it is to observe. Data that a test merely
 * needs, such as hours already bought, goes in through the coaching service without a window.
 */
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/billing/TextSlip.h"
#include "workstation/members/PointsCardBox.h"
#include "workstation/services/UntSY_PrivateTeach.h"
#include "workstation/services/UntSY_PrivateTeachXF.h"
#include "workstation/services/UntSY_SJXFDetailDlg.h"
#include "workstation/services/UntSY_SJJG.h"
#include "workstation/services/UntSY_SJXFDlg.h"
#include "workstation/services/UntSY_ZRSJDlg.h"

#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "common/FieldValue.h"
#include "database/services/PrivateCoaching.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

using namespace testsupport;
using db::Money;
using namespace workstation;
namespace coaching = db::services::coaching;

namespace {

// The windows as a desk with a default printer has them.
class PurchasePage : public TSY_PrivateTeachfrm {
public:
    // A constant name makes the result independent of the printers installed on the machine;
    // purchaseByChipCode compares the recorded printer with exactly this text.
    QString GetDefaultPrinter() override { return QStringLiteral("desk printer"); }
};
// Overrides the printer for the consumption dialog in the same way; consumptionWithSlip relies on
// the name.
class ConsumeDialog : public TSY_SJXFDlg {
public:
    QString GetDefaultPrinter() override { return QStringLiteral("desk printer"); }
};

// Keeps every slip sent to the default printer while it lives, and the printer's name.
class SlipPrinter {
public:
    // setSlipHandler hands back the handler it replaces, which is kept for the destructor. The
    // lambda captures this, so the recorder must stay where it was created for as long as it is
    // installed.
    SlipPrinter()
    {
        m_previous = setSlipHandler([this](const TextSlip &slip, const QString &printer) {
            m_slips << slip;
            m_printers << printer;
        });
    }
    // Puts the earlier handler back, so no slip can reach the lambda after its object is gone.
    // Nested recorders must end in reverse order of creation, which local variables do by
    // themselves.
    ~SlipPrinter() { setSlipHandler(m_previous); }
    const QList<TextSlip> &slips() const { return m_slips; }
    const QStringList &printers() const { return m_printers; }

private:
    // Filled together with m_printers, one entry each per slip, so the same index in both lists
    // describes the same slip.
    QList<TextSlip> m_slips;
    QStringList m_printers;
    SlipHandler m_previous;
};

} // namespace

// The purchase page and the consumption dialog on a signed-in desk: a chip code finds the
// card and the purchase keeps the card's own number; each slip carries the club's name and
// its lines in order.
class tst_coachingwindows : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    // Reads one value by SQL and converts it to Money, so amounts are compared as Money whatever
    // type the database driver returns.
    Money money(const QString &sql, const db::Params &params = {}) { return db::value::money(s->db().scalar(sql, params)); }

    // Hours with the coach P1 at 100 bought today by a card, through the purchase save.
    QString buyHours(const QString &card, int hours)
    {
        // Calls the service directly, so no window or message box takes part. At 100 an hour, 5
        // hours come to 500, against the 1000 each card in these tests starts with. The returned
        // number identifies the purchase in later consume calls and queries.
        coaching::PurchaseEntry e;
        e.cardCode = card;
        e.vouDate = QDate::currentDate();
        e.pnl = QStringLiteral("P1");
        e.price = Money::fromWhole(100);
        e.number = Money::fromWhole(hours);
        e.userId = QStringLiteral("admin");
        return coaching::savePurchase(s->db(), e).vouCode;
    }

    // What the window's grid shows in its one visible "会员类型" column, sorted.
    static QStringList kindColumn(QWidget &window)
    {
        auto *grid = window.findChild<common::DataGrid *>();
        const auto *model = grid ? qobject_cast<const common::DataSetModel *>(grid->model()) : nullptr;
        // Problems come back as a one-entry list of text instead of an empty list, so a failing
        // comparison in the caller prints what went wrong.
        if (!model)
            return {QStringLiteral("no grid")};
        // Searches by header text among the visible columns, since a hidden column with the same
        // title must not count. Two visible matches would return "2 kind columns" and fail the
        // comparison.
        QList<int> columns;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid->isColumnHidden(c) && model->headerData(c, Qt::Horizontal).toString() == u"会员类型")
                columns << c;
        if (columns.size() != 1)
            return {QStringLiteral("%1 kind columns").arg(columns.size())};
        QStringList shown;
        for (int r = 0; r < model->rowCount(); ++r)
            shown << model->index(r, columns.first()).data().toString();
        // Sorting takes the row order out of the comparison; the caller has to sort its expected
        // list the same way.
        shown.sort();
        return shown;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // The name is stored before OpenParameter runs, so that the parameters are opened with it;
        // the slip tests expect it as clubName.
        s->db().run(QStringLiteral("UPDATE sys_Parameter SET cm_name = '星河健身'"));
        s->dm.OpenParameter();
        s->db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 10)"));
        s->db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer, TrainerPrice) VALUES ('P1', '李教练', 'y', 100)"));
        // The card number K1 and the chip code CHIP1 differ on purpose: a test that enters CHIP1
        // and then reads K1 proves that the lookup replaced the code. The distant end date keeps
        // the card from being refused as expired.
        s->db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                   "CardYuE, CardEndDate) VALUES ('K1', 'CHIP1', '1', 'T1', '1', '张三', 1000, '2099-12-31')"));
    }
    void cleanup() { s.reset(); }

    void purchaseByChipCode()
    {
        // Created before the page, so boxes raised while it is being built are recorded too and
        // would break the count of 0 checked before the save.
        BoxRecorder boxes;
        PurchasePage page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Starts the new row that all the following setValue calls write to. The voucher number,
        // beginning with SJ, is already there at this point, before any save.
        page.actInset->trigger();
        QVERIFY(page.MainData->isEditing());
        QVERIFY(page.edtvouCode->text().startsWith(QLatin1String("SJ")));
        page.MainData->setValue(QStringLiteral("pnl"), QStringLiteral("P1"));
        page.MainData->setValue(QStringLiteral("Pname"), QStringLiteral("李教练"));
        page.MainData->setValue(QStringLiteral("Price"), QVariant::fromValue(Money::fromWhole(100)));
        page.MainData->setValue(QStringLiteral("Number"), QVariant::fromValue(Money::fromWhole(3)));
        // The test never sets the total; the page derives it from the two values just entered, 100
        // × 3 = 300.
        QCOMPARE(page.MainData->current().money(QStringLiteral("MoneyTotal")), Money::fromWhole(300));
        // The row first holds the chip code, as if the chip had just been read. The lookup must
        // then swap it for K1, the number the saved purchase is checked for.
        page.MainData->setValue(QStringLiteral("CardCode"), QStringLiteral("CHIP1"));
        page.LookupPurchaseCard(QStringLiteral("CHIP1"));
        QCOMPARE(page.edtCardCode->text(), QStringLiteral("K1"));
        QCOMPARE(page.edtMemberName->text(), QStringLiteral("张三"));

        // Neither the insert, the calculation nor the lookup may raise a box, which also makes the
        // first box recorded below the save's own question.
        QCOMPARE(boxes.count(), 0);
        // Taken before the save, while the entry is still on screen. The slip's hours line is
        // built from this text, so the check doesn't depend on how the box formats 3.
        const QString hoursBox = page.edtNumber->text();
        SlipPrinter printer;
        // The answer has to be queued before the save is triggered, because the confirmation opens
        // and is answered inside that call.
        boxes.answer(true);
        page.actSave->trigger();
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("确认要购买私教[李教练]吗?"));
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(db::value::trimmed(s->db().scalar(QStringLiteral("SELECT CardCode FROM SY_PrivateTeach"))), QStringLiteral("K1"));
        // The purchase is paid from the card: 1000 - 300 = 700.
        QCOMPARE(money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'K1'")), Money::fromWhole(700));
        QVERIFY(!page.MainData->isEditing());
        QCOMPARE(page.MainData->rowCount(), 1);

        // Drawn straight on the default printer (its own paper), as the desk's other slips.
        QCOMPARE(printer.slips().size(), 1);
        QCOMPARE(printer.printers(), QStringList{QStringLiteral("desk printer")});
        QCOMPARE(printer.slips().first().clubName, QStringLiteral("星河健身"));
        // Comparing the whole list fixes the order and number of the lines: nine here, from the
        // title down to the signature line.
        const QStringList expected{QStringLiteral("  私教购买单"), QString(52, u'-'),
                                   QStringLiteral("购买日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                   QStringLiteral("会员卡号:K1"), QStringLiteral("会员姓名:张三"), QStringLiteral("购买小时:") + hoursBox,
                                   QStringLiteral("教练姓名:李教练"), QStringLiteral("操作用户:admin"), QStringLiteral("客人签名:")};
        QCOMPARE(printer.slips().first().lines, expected);
    }

    // Only coaches are listed (those that have left too); a price below 0 is refused and the
    // row stays in edit, 0 is saved.
    void coachPrices()
    {
        // With P1 from init there are five staff rows' worth of cases in four rows: P1 and P2 are
        // coaches, S1 has the flag 'n' and S2 has NULL. Two rows must remain, so a NULL flag is
        // treated like 'n' and a leaving date does not hide P2.
        s->db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer, didate) VALUES "
                                   "('P2', '王教练', 'y', '2024-01-31'), ('S1', '前台', 'n', NULL), ('S2', '保洁', NULL, NULL)"));
        BoxRecorder boxes;
        TSY_SJJGfrm page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.MainData->rowCount(), 2);
        // Editing works on the current row, so the cursor has to be on P1 first; the query at the
        // end reads P1's price.
        QVERIFY(page.MainData->locate({QStringLiteral("pnl")}, {QStringLiteral("P1")}));
        page.actEdit->trigger();
        QVERIFY(page.MainData->isEditing());
        // Just under the limit, to show that the check is against 0 itself and not against some
        // rounded value.
        page.MainData->setValue(QStringLiteral("TrainerPrice"), QVariant::fromValue(*Money::parse(QStringLiteral("-0.01"))));
        page.actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("私教价格不能小于0!"));
        QVERIFY(page.MainData->isEditing());
        // The refused save left the row in edit, so the new value can be set without triggering
        // the edit action again. Money() is 0, the lowest price accepted.
        page.MainData->setValue(QStringLiteral("TrainerPrice"), QVariant::fromValue(Money()));
        page.actSave->trigger();
        QVERIFY(!page.MainData->isEditing());
        QCOMPARE(money(QStringLiteral("SELECT TrainerPrice FROM HR_Personnel WHERE pnl = 'P1'")), Money());
    }

    void consumptionWithSlip()
    {
        // The hours must be bought before the card is looked up, since the lookup fills
        // qryPurchase, expected to hold this one purchase.
        const QString number = buyHours(QStringLiteral("K1"), 5);

        BoxRecorder boxes;
        ConsumeDialog dialog;
        dialog.ensureCreated();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(boxes.count(), 0);
        // Setting the text alone is not relied on to start a lookup; the test calls
        // LookupConsumeCard itself with the same code.
        dialog.edtCardCode->setText(QStringLiteral("CHIP1"));
        dialog.LookupConsumeCard(QStringLiteral("CHIP1"));
        QCOMPARE(dialog.edtCardCode->text(), QStringLiteral("K1"));
        QCOMPARE(dialog.qryPurchase->rowCount(), 1);

        // Too many hours: refused, nothing written.
        dialog.edtNumber->setText(QStringLiteral("6"));
        // 6 is more than the 5 hours left, and the message names both figures. The dialog remains
        // usable, and the same object makes the valid attempt below.
        dialog.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("消费时数[6]大于剩余时数[5]!"));

        // Installed after the refused attempt, so the single slip counted below belongs to the
        // accepted consumption.
        SlipPrinter printer;
        dialog.edtNumber->setText(QStringLiteral("2"));
        boxes.answer(true);
        dialog.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("确认要消费私教[李教练][2]小时吗?"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // 2 and not 8 (6 + 2) also shows that the refused attempt added nothing to the purchase.
        QCOMPARE(money(QStringLiteral("SELECT UseNumber FROM SY_PrivateTeach WHERE vouCode = ?"), {number}), Money::fromWhole(2));

        QCOMPARE(printer.slips().size(), 1);
        QCOMPARE(printer.printers(), QStringList{QStringLiteral("desk printer")});
        QCOMPARE(printer.slips().first().clubName, QStringLiteral("星河健身"));
        const QStringList text = printer.slips().first().lines;
        // The length is checked first, with all the lines in the failure message, so a missing or
        // extra line is reported as such and not as a shifted comparison further down.
        QVERIFY2(text.size() == 11, qPrintable(text.join(u'|')));
        QCOMPARE(text.value(0), QStringLiteral("  私教消费单"));
        QCOMPARE(text.value(1), QString(52, u'-'));
        // The expected time comes from the stored row and not from the clock, so a minute that
        // turns between saving and checking cannot fail the test.
        const auto stamp = db::value::dateTime(s->db().scalar(QStringLiteral("SELECT CreateDateTime FROM SY_PrivateTeachXF")));
        QVERIFY(stamp);
        QCOMPARE(text.value(2), QStringLiteral("消费时间:") + stamp->toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        // The remaining eight lines, with the sum shown to the guest: 5 hours before, 2 used now,
        // 3 left.
        QCOMPARE(text.mid(3), (QStringList{QStringLiteral("会员卡号:K1"), QStringLiteral("会员姓名:张三"),
                                          QStringLiteral("原剩余时数:5"), QStringLiteral("本次消费时数:2"),
                                          QStringLiteral("现剩余时数:3"), QStringLiteral("教练姓名:李教练"),
                                          QStringLiteral("操作用户:admin"), QStringLiteral("客人签名:")}));
    }

    // The purchase list, the consumption list and a purchase's consumptions show the card's
    // kind by its name under "会员类型", for each of the four kinds; a new purchase shows the
    // name of its card's kind and keeps the kind's code.
    void theListsNameTheCardKind()
    {
        QStringList kinds{QStringLiteral("储值卡"), QStringLiteral("计次卡"), QStringLiteral("时段卡"), QStringLiteral("课时卡")};
        // Sorted like the result of kindColumn, so the two lists can be compared directly.
        kinds.sort();
        QString firstPurchase;
        for (int kind = 1; kind <= 4; ++kind) {
            // One card per kind, C1 to C4, each with its number as its chip code and the loop
            // counter as its MemberType.
            const QString card = QStringLiteral("C%1").arg(kind);
            s->db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                       "CardYuE, CardEndDate) VALUES (?, ?, ?, 'T1', '1', '王五', 1000, '2099-12-31')"),
                        {card, card, QString::number(kind)});
            const QString bought = buyHours(card, 5);
            // One of the five hours is consumed, so every card appears in the consumption list as
            // well as in the purchase list.
            coaching::consume(s->db(), {bought, card, Money::fromWhole(1), QStringLiteral("DESK"), QString(), QStringLiteral("admin")});
            // Keeps only the purchase of C1, whose kind is 1; the detail dialog at the end is
            // opened for it.
            if (firstPurchase.isEmpty())
                firstPurchase = bought;
        }
        BoxRecorder boxes;
        PurchasePage purchases;
        purchases.ensureCreated();
        purchases.show();
        // K1 from init has bought nothing and so adds no row: the list holds exactly the four
        // purchases made in the loop.
        QCOMPARE(kindColumn(purchases), kinds);

        // This new row is for K1, whose MemberType is '1'. The lookup has to fill in both the
        // displayed name and the code.
        purchases.actInset->trigger();
        purchases.MainData->setValue(QStringLiteral("CardCode"), QStringLiteral("CHIP1"));
        purchases.LookupPurchaseCard(QStringLiteral("CHIP1"));
        QCOMPARE(purchases.MainData->current().text(QStringLiteral("MemberTypeName")), QStringLiteral("储值卡"));
        QCOMPARE(purchases.MainData->current().text(QStringLiteral("MemberType")), QStringLiteral("1"));
        // Drops the unsaved row before the other windows open; the box count at the end shows that
        // this asks nothing.
        purchases.actCancel->trigger();

        TSY_PrivateTeachXFfrm consumptions;
        consumptions.ensureCreated();
        consumptions.show();
        QCOMPARE(kindColumn(consumptions), kinds);

        TSY_SJXFDetailDlg detail;
        // Has to be set before the dialog is created and shown, because the grid is read straight
        // afterwards with no further load step.
        detail.VouCode = firstPurchase;
        detail.ensureCreated();
        detail.show();
        // Four consumptions are stored, but only the one made from this purchase may be listed.
        QCOMPARE(kindColumn(detail), QStringList{QStringLiteral("储值卡")});
        QCOMPARE(boxes.count(), 0);
    }

    // A card without an end date counts as expired in the three coaching dialogs, as in the
    // venue dialogs: refused with an empty date named, and no card is looked up.
    void undatedCardsAreRefused_data()
    {
        // The test compares this text with "purchase" and "consumption" and takes the transfer
        // dialog for anything else, so a further row would need a branch of its own.
        QTest::addColumn<QString>("dialog");
        QTest::newRow("purchase") << "purchase";
        QTest::newRow("consumption") << "consumption";
        QTest::newRow("transfer") << "transfer";
    }
    void undatedCardsAreRefused()
    {
        QFETCH(QString, dialog);
        s->db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                   "CardYuE, CardEndDate) VALUES ('K2', 'CHIP2', '1', 'T1', '1', '李四', 1000, NULL)"));
        // The second pair of brackets would carry the end date; with a NULL date it stays empty.
        const QString refusal = QStringLiteral("会员卡号[K2]已过有效期[],暂不能使用!");
        BoxRecorder boxes;
        if (dialog == u"purchase") {
            PurchasePage page;
            page.ensureCreated();
            page.show();
            page.actInset->trigger();
            page.MainData->setValue(QStringLiteral("CardCode"), QStringLiteral("K2"));
            page.LookupPurchaseCard(QStringLiteral("K2"));
            QCOMPARE(boxes.lastText(), refusal);
            QCOMPARE(page.edtMemberName->text(), QString());
        } else if (dialog == u"consumption") {
            ConsumeDialog d;
            d.ensureCreated();
            d.show();
            d.edtCardCode->setText(QStringLiteral("K2"));
            d.LookupConsumeCard(QStringLiteral("K2"));
            QCOMPARE(boxes.lastText(), refusal);
            QVERIFY(!d.cardBox->hasCard());
            // Counted here because the OK click below raises a second box, and the return then
            // skips the common count of 1 at the end. OK must behave as if no card had been
            // entered.
            QCOMPARE(boxes.count(), 1);
            d.btnOKClick();
            QCOMPARE(boxes.lastText(), QStringLiteral("请输入会员卡号后按回车键!"));
            return;
        } else {
            TSY_ZRSJDlg d;
            // The transfer starts from K1, a valid card other than K2, so the refusal concerns the
            // receiving card alone.
            d.OldCardCode = QStringLiteral("K1");
            d.ensureCreated();
            d.show();
            d.edtCardCode->setText(QStringLiteral("K2"));
            d.LookupReceivingCard(QStringLiteral("K2"));
            QCOMPARE(boxes.lastText(), refusal);
            QVERIFY(!d.cardBox->hasCard());
            QCOMPARE(d.edtMemberName->text(), QString());
        }
        QCOMPARE(boxes.count(), 1);
    }

    // A card whose hours are all used, or that never bought any, is looked up without an
    // error: an empty purchase list whose footer sums to 0; OK asks for a purchase first.
    void consumptionOfACardWithoutHours_data()
    {
        QTest::addColumn<bool>("bought");
        QTest::newRow("hours used up") << true;
        QTest::newRow("nothing bought") << false;
    }
    void consumptionOfACardWithoutHours()
    {
        QFETCH(bool, bought);
        // Buys 2 hours and uses both, leaving 2 - 2 = 0; the other case has no purchase row at
        // all. Both must look the same in the dialog.
        if (bought) {
            const QString number = buyHours(QStringLiteral("K1"), 2);
            coaching::consume(s->db(), {number, QStringLiteral("K1"), Money::fromWhole(2), QStringLiteral("DESK"), QString(),
                                        QStringLiteral("admin")});
        }
        BoxRecorder boxes;
        ConsumeDialog d;
        d.ensureCreated();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.edtCardCode->setText(QStringLiteral("K1"));
        d.LookupConsumeCard(QStringLiteral("K1"));
        QCOMPARE(boxes.count(), 0);
        QVERIFY(d.cardBox->hasCard());
        QCOMPARE(d.edtMemberName->text(), QStringLiteral("张三"));
        // An active query with 0 rows means that the purchases were read and none was found, which
        // a row count of 0 alone would not tell apart from a query never opened.
        QVERIFY(d.qryPurchase->isActive());
        QCOMPARE(d.qryPurchase->rowCount(), 0);
        // The expected text comes from the same formatting function, so the test makes no
        // assumption about how this mask prints zero.
        QCOMPARE(d.cxgrdPurchase->footerText(QStringLiteral("wUseNumber")),
                 common::fieldvalue::formatMask(QStringLiteral("####"), Money()));
        // A valid number of hours, so that the lack of a purchase is the only thing left for OK to
        // object to.
        d.edtNumber->setText(QStringLiteral("1"));
        d.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请先购买私教!"));
        QCOMPARE(boxes.count(), 1);
    }
};

ZUR_TEST_MAIN(tst_coachingwindows)
#include "tst_coachingwindows.moc"
