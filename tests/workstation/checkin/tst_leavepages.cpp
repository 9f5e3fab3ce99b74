/*
 * Drives the guest-leaving pages against a fixture database and checks the rows, the hint and the
 * sounds that each leave produces. Before each test row, init builds a new fixture, turns both
 * voice flags on and swaps the sound player for a recorder; cleanup undoes this. A test seeds
 * bills through guest or the fixture, opens a page, calls its handlers directly and reads the
 * outcome back with SQL, mostly as the one string that state builds. Seeding normally comes before
 * opening, since the list pages already show their rows once open returns; tests that change data
 * later do so to check what a stale page does.
 */
#include "tests/support/TestMain.h"
#include "tests/workstation/billing/SettleFixture.h"

#include "database/Checkout.h"
#include "tests/support/Recorders.h"
#include "common/DatePicker.h"
#include "workstation/billing/DeskQueryPanel.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/checkin/UntSY_KRLC.h"
#include "workstation/checkin/UntSY_KRWLC.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace testsupport;
using namespace workstation;
using db::Money;
namespace co = db::checkout;

// Every way a guest leaves: by card, chip code, wristband or venue, sent out, cleared all, or
// by the clear-all swipe; what each does to the bill, its wristband, locker, rental and venue
// under the workstation's locker settings.
class tst_leavepages : public QObject {
    Q_OBJECT
    std::unique_ptr<SettleFixture> f;
    // Base names of the voice files the code asked to play, in order, filled by the lambda set in
    // init. One object serves all rows, so init has to empty it.
    QStringList sounds;
    // The player that was active before init; cleanup puts it back because the recorder captures
    // this object.
    entry::SoundPlayer previous;
    QTemporaryDir voices;

    // A member inside on W1 with locker G1 (held by the bill, or by none) and venue V1.
    void guest(bool settled, bool lockerHeld, const QString &card = QStringLiteral("C1"))
    {
        // The arguments tie wristband W1, the card and locker G1 to bill KD1. An empty card makes
        // a guest without membership.
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), card, QString(), false, QStringLiteral("G1"));
        // Only the link to the bill is cut; the locker's status is left alone, so a leave that
        // finds lockers by bill code alone would miss G1.
        if (!lockerHeld)
            f->exec(QStringLiteral("UPDATE Bas_ChuWuGui SET vouCode = '' WHERE ChuWuGuiCode = 'G1'"));
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = 'KD1' WHERE ChangDiCode = 'V1'"));
        // A settled bill carries cashier u9, a name no login here uses, so a leave that settled it
        // again would show up as a changed CheckOutUser.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET ChangDiCode = 'V1', isCheckOut = ?, CheckOutUser = ? WHERE vouCode = 'KD1'"),
                {settled ? QStringLiteral("y") : QStringLiteral("n"), settled ? QStringLiteral("u9") : QString()});
    }
    // Joins six values in a fixed order: bill left, bill settled, wristband, locker, rental user,
    // venue. An untouched unsettled guest reads n|n|ZY|LZ||ZY, where the empty fifth field means
    // the rental CWKD1 has no shUser. COALESCE turns a NULL flag into n, so unset and n compare
    // equal.
    QString state()
    {
        return QStringList{f->text(QStringLiteral("SELECT COALESCE(isLC, 'n') FROM SY_OpenOrder WHERE vouCode = 'KD1'")),
                           f->text(QStringLiteral("SELECT COALESCE(isCheckOut, 'n') FROM SY_OpenOrder WHERE vouCode = 'KD1'")),
                           f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")),
                           f->text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")),
                           f->text(QStringLiteral("SELECT COALESCE(shUser, '') FROM SY_ChuWu WHERE vouCode = 'CWKD1'")),
                           f->text(QStringLiteral("SELECT Status FROM Bas_ChangDi WHERE ChangDiCode = 'V1'"))}
            .join(QLatin1Char('|'));
    }
    // The caller owns the page, so it is destroyed at the end of the test function, before cleanup
    // drops the fixture it works on.
    template <class Page>
    std::unique_ptr<Page> open()
    {
        auto page = std::make_unique<Page>();
        page->ensureCreated();
        page->show();
        return page;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        f = std::make_unique<SettleFixture>();
        sounds.clear();
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isSuccessVoice = 'y', isFaileVoice = 'y'"));
        // Reads the configuration again after the UPDATE, so the voice flags just written are the
        // ones in the opened data.
        f->dm.OpenLocalConfig(f->machine);
        // The files are created empty: they only have to exist, since the recorder takes the place
        // of real playing.
        for (const char *name : {"SuccessVoice.wav", "FaileVoice.wav"}) {
            QFile file(voices.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        entry::setVoiceFolder(voices.path());
        // baseName drops folder and extension, so a path ending in SuccessVoice.wav is recorded as
        // SuccessVoice and the tests need not know the temporary folder.
        previous = entry::setSoundPlayer([this](const QString &file) { sounds << QFileInfo(file).baseName(); });
    }
    // Qt Test runs this after a failed test too, so the recorder and the temporary folder do not
    // leak into the next row.
    void cleanup()
    {
        entry::setSoundPlayer(previous);
        entry::setVoiceFolder(QString());
        f.reset();
    }

    // The leave paths × the locker settings: after each, the bill, wristband, locker, rental
    // and venue.
    void leavePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lockerRule");   // isChuWuGuiSetKX
        QTest::addColumn<QString>("sendOutRule");  // isJZCWGKX
        QTest::addColumn<bool>("lockerHeld");
        QTest::addColumn<QString>("after");        // isLC|isCheckOut|wristband|locker|rental user|venue
        QTest::newRow("card, lockers at swipe") << "card" << "2" << "" << true << "y|y|KX|KX|admin|KX";
        // Differs from the row above only in isChuWuGuiSetKX: with 1 the locker stays LZ and the
        // rental gets no user, while wristband and venue are still freed.
        QTest::newRow("card, lockers at checkout") << "card" << "1" << "" << true << "y|y|KX|LZ||KX";
        QTest::newRow("chip other case, locker of no bill") << "chip" << "2" << "" << false << "y|y|KX|KX|admin|KX";
        // The guest has gone, the bill stays inside with its wristband and venue.
        QTest::newRow("band") << "band" << "2" << "" << true << "n|y|ZY|KX|admin|ZY";
        QTest::newRow("venue, lockers kept") << "venue" << "1" << "" << true << "n|y|ZY|LZ||ZY";
        // The next three rows show that a send-out follows isJZCWGKX and not isChuWuGuiSetKX:
        // empty or n frees the locker even under rule 1, and y keeps it even under rule 2.
        QTest::newRow("send-out, isJZCWGKX empty") << "sendout" << "1" << "" << true << "y|y|KX|KX|admin|KX";
        QTest::newRow("send-out, isJZCWGKX n") << "sendout" << "1" << "n" << true << "y|y|KX|KX|admin|KX";
        QTest::newRow("send-out, isJZCWGKX y") << "sendout" << "2" << "y" << true << "y|y|KX|LZ||KX";
        QTest::newRow("clear-all") << "clearall" << "1" << "" << true << "y|y|KX|KX|admin|KX";
        // The clear-all swipe follows isJZCWGKX as well: rule 1 is the same in both rows, and only
        // n against y decides whether G1 ends as KX or LZ.
        QTest::newRow("clear-all swipe") << "krqc" << "1" << "n" << true << "y|y|KX|KX|admin|KX";
        QTest::newRow("clear-all swipe, locker kept") << "krqc" << "1" << "y" << true << "y|y|KX|LZ||KX";
    }
    void leavePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, lockerRule);
        QFETCH(QString, sendOutRule);
        QFETCH(bool, lockerHeld);
        QFETCH(QString, after);
        // An empty rule is bound as a typed null QVariant, which reaches the column as SQL NULL;
        // binding the empty QString itself would not state that case clearly.
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isChuWuGuiSetKX = ?, isJZCWGKX = ?"),
                {lockerRule, sendOutRule.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(sendOutRule)});
        // Band and venue leave only a settled bill; the clear-all swipe only an unsettled one.
        guest(path == u"band" || path == u"venue" || path == u"card", lockerHeld);
        BoxRecorder boxes;
        // Answers are queued before the page acts, because a question is raised and answered
        // inside the handler call.
        boxes.answer(true);
        boxes.answer(true);
        if (path == u"card" || path == u"chip") {
            auto page = open<TSY_KRLC>();
            // The chip code is given in lower case here and in upper case for the clear-all swipe
            // below; both must find the same guest, and the hint repeats the code as it was
            // entered.
            page->edtCardCode->setText(path == u"chip" ? QStringLiteral("chipc1") : QStringLiteral("C1"));
            page->LeaveByCard();
            QCOMPARE(page->lblHint->text(), path == u"chip" ? QStringLiteral("会员卡号[chipc1]刷卡离场成功") : QStringLiteral("会员卡号[C1]刷卡离场成功"));
            QCOMPARE(sounds, QStringList{QStringLiteral("SuccessVoice")});
        } else if (path == u"band" || path == u"venue") {
            auto page = open<TSY_KRWLC>();
            page->edtCardCode->setText(path == u"band" ? QStringLiteral("w1") : QStringLiteral("V1"));
            page->LeaveByBandOrVenue();
            QCOMPARE(page->lblHint->text(), path == u"band" ? QStringLiteral("[w1]离场成功") : QStringLiteral("[V1]离场成功"));
            // The bill is still listed after this leave because isLC stays n; only isLeave records
            // that the guest has gone.
            QCOMPARE(page->MainData->rowCount(), 1);
            QCOMPARE(f->text(QStringLiteral("SELECT isLeave FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("y"));
            // A freed locker's rental no longer names the bill.
            QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(opvouCode, '') FROM SY_ChuWu WHERE vouCode = 'CWKD1'")),
                     path == u"band" ? QString() : QStringLiteral("KD1"));
        } else if (path == u"sendout" || path == u"clearall") {
            auto page = open<TSY_KRWLC>();
            QCOMPARE(page->MainData->rowCount(), 1);
            if (path == u"sendout")
                page->actFanShenExecute();
            else
                page->actShenHeExecute();
            // A send-out reports without a bill number, while clear-all names the bill it has just
            // cleared.
            QCOMPARE(page->lblHint->text(), path == u"sendout" ? QStringLiteral("客人离场成功") : QStringLiteral("单号[KD1]离场成功"));
            // Not settled: the send-out asked first.
            QVERIFY(boxes.count() >= 1);
        } else {
            auto page = open<TSY_KRQC>();
            page->edtCardCode->setText(QStringLiteral("CHIPC1"));
            page->LeaveByCard();
            QCOMPARE(page->lblHint->text(), QStringLiteral("会员卡号[CHIPC1]刷卡离场成功"));
            QCOMPARE(f->text(QStringLiteral("SELECT isLeave FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("y"));
        }
        // Checked after the hint, so a refused leave fails on the hint first, which gives the
        // reason, and not on a bare status string.
        QCOMPARE(state(), after);
        // An unsettled bill is settled by the leave, a settled one keeps its cashier.
        QCOMPARE(f->text(QStringLiteral("SELECT CheckOutUser FROM SY_OpenOrder WHERE vouCode = 'KD1'")),
                 path == u"band" || path == u"venue" || path == u"card" ? QStringLiteral("u9") : QStringLiteral("admin"));
    }

    void leaveByCardRefusals()
    {
        BoxRecorder boxes;
        auto page = open<TSY_KRLC>();
        page->edtCardCode->setText(QStringLiteral("C1"));
        page->LeaveByCard();
        // No guest is inside yet, so the swipe ends before the card is looked at and leaves the
        // code in the box, which the next swipe in this test relies on.
        QCOMPARE(page->lblHint->text(), QStringLiteral("暂无会员离场数据,不用刷卡!"));
        QCOMPARE(page->edtCardCode->text(), QStringLiteral("C1"));
        guest(false, true);
        // The line of 20 makes KD1 owe money. The page was opened before either bill existed, so
        // the swipe has to work from current data.
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        f->bill(QStringLiteral("KD2"), QStringLiteral("W2"), QStringLiteral("J1"));
        page->LeaveByCard();
        QCOMPARE(page->lblHint->text(), QStringLiteral("会员卡号[C1]未入场或有消费未结账,请查证"));
        QCOMPARE(state(), QStringLiteral("n|n|ZY|LZ||ZY"));
        // The refusal emptied the box, so this second call sees no code and only shows the prompt
        // to swipe.
        page->LeaveByCard();
        QCOMPARE(page->lblHint->text(), QStringLiteral("请刷卡..."));
        // Three calls have run by now but only the refused card made a sound; the empty house and
        // the empty box are silent.
        QCOMPARE(sounds, QStringList{QStringLiteral("FaileVoice")});
        // Deposits never offset by a checkout keep the guest inside.
        f->exec(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney) VALUES ('YJ1', 'KD2', 50)"));
        // KD2 has no lines and owes nothing, so the deposit of 50 alone is what holds the guest
        // back.
        page->edtCardCode->setText(QStringLiteral("J1"));
        page->LeaveByCard();
        QCOMPARE(page->lblHint->text(), QStringLiteral("此单有押金未结算,请先结账!"));
        QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(isLC, 'n') FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QStringLiteral("n"));
    }

    // The page's list shows the guest owing nothing; another desk saves a line on his bill
    // before the clerk sends him out: he stays in, and the hint says why.
    void lineSavedAfterTheListWasRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("send-out") << "sendout";
        QTest::newRow("clear-all") << "clearall";
    }
    void lineSavedAfterTheListWasRead()
    {
        QFETCH(QString, path);
        guest(false, true);
        BoxRecorder boxes;
        boxes.answer(true);
        auto page = open<TSY_KRWLC>();
        // Proves the list was read while KD1 owed nothing; without this the test could pass on a
        // list that already left the bill out.
        QCOMPARE(page->MainData->rowCount(), 1);
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        if (path == u"sendout")
            page->actFanShenExecute();
        else
            page->actShenHeExecute();
        QCOMPARE(page->lblHint->text(), QStringLiteral("单号[KD1]还未结账,请先结账"));
        QCOMPARE(state(), QStringLiteral("n|n|ZY|LZ||ZY"));
        // The list is read again after the refusal, and KD1 drops out of it now that it owes 20.
        QCOMPARE(page->MainData->rowCount(), 0);
    }

    // Clear-all: the right first; one bill that cannot leave leaves the others cleared.
    void clearAll()
    {
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"));
        f->bill(QStringLiteral("KD2"), QStringLiteral("W2"), QStringLiteral("C1"));
        f->bill(QStringLiteral("KD3"), QStringLiteral("W3"));
        // The deposit blocks KD2, the middle of the three bills, so KD3 shows that the run goes on
        // past a refusal.
        f->exec(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney) VALUES ('YJ1', 'KD2', 50)"));
        // A bill of type CS without a wristband must stay out of the list: four open orders exist,
        // yet three rows are expected.
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, ShouPaiCode) VALUES ('CS1', 'CS', '')"));
        // This role has isItemCancel set to n, and the user logged in below holds it, so clear-all
        // must be denied before any bill is touched.
        f->exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isItemCancel) VALUES ('01', '前台', 'n')"));
        f->exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        f->dm.OpenLogin(QStringLiteral("0001"));
        BoxRecorder boxes;
        auto page = open<TSY_KRWLC>();
        QCOMPARE(page->MainData->rowCount(), 3);
        page->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("没有此功能的操作权限,请查证"));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE isLC = 'y'")), 0);
        f->dm.OpenLogin(QStringLiteral("admin"));
        // Queued only now: the denied attempt above must end with its message and not reach the
        // question.
        boxes.answer(true);
        page->actShenHeExecute();
        // KD1 and KD3 left, KD2 did not.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE isLC = 'y'")), 2);
        QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(isLC, 'n') FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QStringLiteral("n"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W3'")), QStringLiteral("KX"));
        // The hint belongs to the last bill cleared; the refusal of KD2 does not remain in it.
        QCOMPARE(page->lblHint->text(), QStringLiteral("单号[KD3]离场成功"));
        QCOMPARE(page->MainData->rowCount(), 1);
    }

    // The query panel's filters narrow the list, each value bound: dates (today and ticked at
    // start), card, card kind, the bill's name from its start, wristband.
    void queryPanelFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("bills");
        // An empty box name leaves both dates ticked, and the fixture's bills do not fall on
        // today, so nothing is listed.
        QTest::newRow("today") << "" << "" << QStringList{};
        // The dash names no control but is not empty, so the dates are unticked and no other
        // filter is set.
        QTest::newRow("no filter") << "-" << "" << QStringList{"KD1", "KD2", "KD3"};
        // The blanks around C1 must be trimmed before comparing.
        QTest::newRow("card") << "edtQueryCardCode" << " C1 " << QStringList{"KD2"};
        QTest::newRow("card kind") << "cbxMemberType" << "1" << QStringList{"KD2"};
        QTest::newRow("other card kind") << "cbxMemberType" << "2" << QStringList{};
        QTest::newRow("name begins") << "edtMemberName" << "张" << QStringList{"KD2"};
        QTest::newRow("name inside") << "edtMemberName" << "三" << QStringList{};
        // A quote pasted into the SQL text would break the statement; as a bound value it simply
        // matches nobody.
        QTest::newRow("quote") << "edtMemberName" << "O'B" << QStringList{};
        QTest::newRow("wristband") << "edtSPH" << "W3" << QStringList{"KD3"};
    }
    void queryPanelFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QStringList, bills);
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"));
        f->bill(QStringLiteral("KD2"), QStringLiteral("W2"), QStringLiteral("C1"));
        f->bill(QStringLiteral("KD3"), QStringLiteral("W3"));
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET MemberName = '张三' WHERE vouCode = 'KD2'"));
        BoxRecorder boxes;
        auto page = open<TSY_KRWLC>();
        // All three bills show although the dates are ticked: the filters take effect only when
        // the query is run through actOKExecute.
        QCOMPARE(page->MainData->rowCount(), 3);
        if (!box.isEmpty()) {
            for (const char *name : {"dtpBegDate", "dtpEndDate"})
                qobject_cast<common::DatePicker *>(page->queryPanel->control(QLatin1String(name)))->setChecked(false);
        }
        QWidget *control = page->queryPanel->control(box);
        // For a combo box the value is an index, for a line edit it is the text. qobject_cast
        // gives null for a null pointer, so rows without a control fall through both branches.
        if (auto *kind = qobject_cast<QComboBox *>(control))
            kind->setCurrentIndex(value.toInt());
        else if (auto *text = qobject_cast<QLineEdit *>(control))
            text->setText(value);
        page->actOKExecute();
        QStringList listed;
        for (int i = 0; i < page->MainData->rowCount(); ++i)
            listed << page->MainData->row(i).text(QStringLiteral("vouCode"));
        // Sorted so that the comparison covers which bills are listed and not the order they come
        // in.
        listed.sort();
        QCOMPARE(listed, bills);
        // No message appeared, so the quote row came back empty as a normal result and not after a
        // reported error.
        QCOMPARE(boxes.count(), 0);
    }

    // A guest gone by his wristband, whose freed locker another guest took, then sent out at
    // closing: the send-out frees his wristband and venue and leaves the other guest's locker.
    void goneThenSentOut()
    {
        // Rule 2 frees the locker at the first leave, and n lets the send-out free lockers too, so
        // only the check of the locker's holder can protect G1 the second time.
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isChuWuGuiSetKX = '2', isJZCWGKX = 'n'"));
        guest(true, true);
        BoxRecorder boxes;
        auto page = open<TSY_KRWLC>();
        page->edtCardCode->setText(QStringLiteral("W1"));
        page->LeaveByBandOrVenue();
        QCOMPARE(state(), QStringLiteral("n|y|ZY|KX|admin|ZY"));
        // Hands G1 to KD2. The code is enough, as only the locker row's vouCode tells whose it is;
        // no such bill is created.
        f->exec(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'LZ', vouCode = 'KD2' WHERE ChuWuGuiCode = 'G1'"));
        page->ListRefresh();
        QCOMPARE(page->MainData->rowCount(), 1);
        page->actFanShenExecute();
        QCOMPARE(page->lblHint->text(), QStringLiteral("客人离场成功"));
        // Against the state before, the bill, wristband and venue have changed; the locker is LZ
        // for its new holder, and admin remains from the first leave.
        QCOMPARE(state(), QStringLiteral("y|y|KX|LZ|admin|KX"));
        QCOMPARE(f->text(QStringLiteral("SELECT vouCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("KD2"));
        // The bill was already settled, so the send-out asks nothing, unlike the unsettled one in
        // leavePaths.
        QCOMPARE(boxes.count(), 0);
    }

    // The wristband-or-venue leave refuses an unsettled bill; an unknown code is ignored.
    void bandLeaveRefusals()
    {
        // KD1 has no lines, yet it is refused here because it is not settled; a card leave would
        // settle such a bill itself.
        guest(false, true);
        BoxRecorder boxes;
        auto page = open<TSY_KRWLC>();
        page->edtCardCode->setText(QStringLiteral("W1"));
        page->LeaveByBandOrVenue();
        QCOMPARE(page->lblHint->text(), QStringLiteral("单号[KD1]还未结账,请先结账"));
        QCOMPARE(sounds, QStringList{QStringLiteral("FaileVoice")});
        page->edtCardCode->setText(QStringLiteral("W9"));
        page->LeaveByBandOrVenue();
        // The earlier hint is still there, which shows that the unknown W9 wrote nothing over it.
        QCOMPARE(page->lblHint->text(), QStringLiteral("单号[KD1]还未结账,请先结账"));
        QCOMPARE(state(), QStringLiteral("n|n|ZY|LZ||ZY"));
        QCOMPARE(boxes.count(), 0);
    }
};

// The moc include must follow the class, since a Q_OBJECT class declared in a .cpp has its
// generated code compiled in the same unit.
ZUR_TEST_MAIN(tst_leavepages)
#include "tst_leavepages.moc"
