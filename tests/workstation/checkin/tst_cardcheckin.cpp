/*
 * Drives the check-in page and its dialogs against a real test database and checks what a card
 * swipe leaves behind: hint, sound, bill, journal rows, card balance, wristband, locker and
 * booking. Each test builds a fresh Club, adds cards and settings, opens the page and calls
 * CheckInByCard or actDeleteExecute. Dialogs are answered by functions queued in a ModalScript
 * before the swipe, and message boxes are caught by a BoxRecorder. Settings are written before the
 * page is opened, and a change to Sys_LocalConfig is followed by OpenLocalConfig so that the
 * signed-in session reads it.
 */
#include "database/demo/Invariants.h"
#include "common/ServerClock.h"
#include "tests/devices/CardReaderFixture.h"
#include "common/UserPasswords.h"
#include "common/report/Output.h"
#include "database/CardAccount.h"
#include "tests/support/SettlementChecks.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/billing/MemberHintPanel.h"
#include "workstation/checkin/CheckinForms.h"
#include "database/desk/EntryChecks.h"
#include "database/desk/EntryWrites.h"
#include "workstation/checkin/UntPub_ShouPaiChoiceDlg.h"
#include "workstation/checkin/UntSY_KRRC.h"
#include "workstation/checkin/UntSY_KRRCCheck.h"
#include "workstation/checkin/UntSY_KSKRCCheck.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using db::Money;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid amount such as "100".
Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// A club with one card of each kind, a wristband type and the sounds recorded.
struct Club : SignedIn {
    // The folder and the list of played names must outlive the sound hooks that refer to them; the
    // destructor removes the hooks before these members go.
    QTemporaryDir voices;
    QStringList played;

    void exec(const QString &sql, const db::Params &params = {}) { db().run(sql, params); }
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(db().scalar(sql, params)); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }

    Club()
    {
        // The type's 12 months are what activation() expects between the start and the end of a
        // card first used today.
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, ValidMonths, OrderID) VALUES ('T1', '金卡', 12, 1)"));
        exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName, OrderID) VALUES ('01', '男宾', 1)"));
        // S01 is free ('KX') and S02 is taken ('ZY'). The chip codes differ from the wristband
        // codes, so a test can tell which of the two was typed and which was stored.
        exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiChipCode, Status, isStop, OrderID) VALUES "
                            "('01', 'S01', 'CS01', 'KX', 'n', 1), ('01', 'S02', 'CS02', 'ZY', 'n', 2)"));
        // Both sounds are on, so a missing sound shows up in played, and the wristband question is
        // off, so a swipe opens no wristband dialog unless a test turns it on.
        exec(QStringLiteral("UPDATE Sys_LocalConfig SET isSuccessVoice = 'y', isFaileVoice = 'y', isRCSRSP = 'n'"));
        dm.OpenLocalConfig(common::GetMachineName());
        // Four bytes are enough as content, because the player installed below only notes the file
        // name and never opens the file.
        for (const char *f : {"SuccessVoice.wav", "FaileVoice.wav"}) {
            QFile file(voices.filePath(QLatin1String(f)));
            file.open(QIODevice::WriteOnly);
            file.write("RIFF");
        }
        entry::setVoiceFolder(voices.path());
        // The base name drops folder and extension: SuccessVoice.wav is recorded as
        // "SuccessVoice". The lambda holds this, so it must not stay installed after the Club is
        // gone.
        entry::setSoundPlayer([this](const QString &file) { played << QFileInfo(file).baseName(); });
    }
    ~Club()
    {
        // The hooks are global to the program; left in place they would point to a destroyed list
        // and a deleted folder in the next test.
        entry::setSoundPlayer({});
        entry::setVoiceFolder(QString());
    }
    // A card: kind, state, balance or counts, start and end dates.
    void card(const QString &code, const QString &kind, const QString &status = QStringLiteral("1"), const char *balance = "100",
              const char *time = "10", std::optional<QDate> start = QDate(2025, 1, 1), std::optional<QDate> end = std::nullopt)
    {
        // The chip code is the card code with an X in front, so C1 can be swiped as "C1" or as
        // "XC1". A missing start or end date is bound as an empty QVariant and stored as NULL.
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE, CardTime, "
                            "CardStartDate, CardEndDate) VALUES (?, ?, ?, 'T1', ?, '张三', ?, ?, ?, ?)"),
             {code, QString(QStringLiteral("X") + code), kind, status, QVariant::fromValue(money(balance)),
              QVariant::fromValue(money(time)), start ? QVariant(*start) : QVariant(), end ? QVariant(*end) : QVariant()});
    }
    // The desk's entry-fee item "RC" at that price.
    void feeItem(const char *price)
    {
        exec(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName) VALUES ('01', '入场')"));
        exec(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, isStop) VALUES ('01', 'RC', '入场费', ?, 'n')"),
             {QVariant::fromValue(money(price))});
        // The desk finds its fee item through this setting, hence the reload. The fee is still
        // charged only when setting 200150 asks for it, as the rows of entries_data() show.
        exec(QStringLiteral("UPDATE Sys_LocalConfig SET ItemCode = 'RC'"));
        dm.OpenLocalConfig(common::GetMachineName());
    }
    void setting(const char *code, const QString &value)
    {
        // Only an UPDATE, so the code must already have its row in Sys_iniSet; an unknown code
        // would change nothing and the test would run with the default.
        exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = ? WHERE iniCode = ?"), {value, QString::fromLatin1(code)});
    }
    std::unique_ptr<TSY_KRRC> page()
    {
        std::unique_ptr<TSY_KRRC> w(createForm<TSY_KRRC>());
        w->show();
        QApplication::setActiveWindow(w.get());
        // Sounds made while the page opens are dropped, so played holds only what the test's own
        // swipes cause.
        played.clear();
        return w;
    }
    int entries(const QString &card)
    {
        // A cancelled bill keeps its row with isCancel 'y', so it has to be filtered out here;
        // cancelEntry() reads that row again for its CancelUser.
        return count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE CardCode = ? AND isCancel = 'n'"), {card});
    }
    // The journal rows of a card: before|added|after of money or time.
    QStringList journal(const QString &card)
    {
        QStringList out;
        // The order by time, then by number, puts the entry's row before the row of its cancel,
        // which the tests rely on when they compare the list or take value(1).
        QSqlQuery q = db().run(QStringLiteral("SELECT lCardYuE, AddMoney, CardYuE, lCardTime, AddTime, CardTime, Memo FROM HY_Cardio "
                                              "WHERE CardCode = ? ORDER BY CreateDateTime, vouCode"),
                               {card});
        while (q.next()) {
            QStringList row;
            // Columns 0 to 5 are the two before|added|after triples and column 6 is the memo. A
            // fee of 30 on a balance of 100 gives "100|-30|70|0|0|0" followed by a space and the
            // memo.
            for (int i = 0; i < 6; ++i)
                row << db::value::money(q.value(i)).toString(0);
            out << row.join(u'|') + u' ' + db::value::text(q.value(6));
        }
        return out;
    }
};

} // namespace

class tst_cardcheckin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The engine and the forms are set up once for all tests, ahead of the pages that
        // Club::page creates and the dialogs that a swipe opens.
        ZUR_INIT_ENGINE();
        registerBillingForms();
        registerCheckinForms();
    }

    // The checks of every entry, in their order, with the hint and the failure sound.
    void refusals_data()
    {
        // The setup column is either SQL run as it stands or one of the words EXPIRED and LEAVE,
        // for cases whose dates depend on the current day and are worked out in refusals().
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hint");
        const QDate today = QDate::currentDate();
        Q_UNUSED(today);
        QTest::newRow("empty") << "1" << "1" << "" << "" << "请刷卡...";
        QTest::newRow("unknown") << "1" << "1" << "" << "NOPE" << "会员卡号[NOPE]不存在!";
        // The hint repeats the code as typed, here the chip code. The "inside" row below also
        // types XC1, but its hint names the card number C1.
        QTest::newRow("frozen, by chip") << "2" << "2" << "" << "XC1" << "会员卡号[XC1]已冻结!";
        QTest::newRow("lost") << "3" << "3" << "" << "C1" << "会员卡号[C1]已挂失!";
        QTest::newRow("refunded") << "1" << "5" << "" << "C1" << "会员卡号[C1]已退卡!";
        // The open bill is inserted directly, so the swipe meets a card that is already in without
        // a first swipe that would add sounds and hints of its own.
        QTest::newRow("inside, named by its card number")
            << "1" << "1" << "INSERT INTO SY_OpenOrder (vouCode, vouType, CardCode, Status) VALUES ('KD9', 'SP', 'C1', '0')" << "XC1"
            << "会员卡号[C1]已入场!";
        QTest::newRow("period card not started") << "3" << "1" << "UPDATE HY_Member SET CardStartDate = NULL" << "C1"
                                                 << "时段卡->会员卡号[C1]未启用,请先时段充值!";
        QTest::newRow("expired yesterday") << "2" << "1" << "EXPIRED" << "C1" << "EXPIRED";
        QTest::newRow("on leave, 200180 not 0") << "1" << "1" << "LEAVE" << "C1"
                                                << "会员卡号[C1]处于请假状态,如需入场请先到[会员请假]界面执行销假!";
        // An entry takes at least one count, so a card with 0 falls below 1 and is turned away
        // before anything is charged.
        QTest::newRow("count card without counts") << "2" << "1" << "UPDATE HY_Member SET CardTime = 0" << "C1"
                                                   << "计次卡->会员卡号[C1]卡中次数[0]小余1, 请及时充值!";
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, setup);
        QFETCH(QString, typed);
        QFETCH(QString, hint);
        Club c;
        c.card(QStringLiteral("C1"), kind, status);
        const QDate today = common::clock::today();
        if (setup == u"EXPIRED") {
            // The card ended yesterday, the nearest day that is already out of range. The hint
            // contains that date, so the expected text is built here and replaces the placeholder
            // from the row.
            c.exec(QStringLiteral("UPDATE HY_Member SET CardEndDate = ?"), {today.addDays(-1)});
            hint = QStringLiteral("会员卡号[C1]已过卡有效期[%1]!").arg(today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
        } else if (setup == u"LEAVE") {
            c.setting("200180", QStringLiteral("1"));
            // The leave runs from two days ago to five days ahead, so today lies inside it. With
            // 200180 at "1" the swipe is refused; leaveEndedAtEntry() covers "0", where the entry
            // ends the leave.
            c.exec(QStringLiteral("INSERT INTO HY_Cardleave (lvDate, CardCode, lvBegDate, lvEndDate, shUser) VALUES (?, 'C1', ?, ?, 'admin')"),
                   {QDateTime(today.addDays(-2), QTime(0, 0)), QDateTime(today.addDays(-2), QTime(0, 0)),
                    QDateTime(today.addDays(5), QTime(0, 0))});
        } else if (!setup.isEmpty()) {
            c.exec(setup);
        }
        // Counted beforehand because the "inside" row already has a bill; a refusal must leave the
        // number as it was, not at zero.
        const int before = c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder"));
        auto w = c.page();
        BoxRecorder boxes;
        w->CheckInByCard(typed);
        QCOMPARE(w->lblHint->text(), hint);
        // Comparing the whole list proves that exactly one failure sound was played and no success
        // sound with it.
        QCOMPARE(c.played, QStringList{QStringLiteral("FaileVoice")});
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder")), before);
        QCOMPARE(boxes.count(), 0);
        // After a refusal the page has to be ready for the next card: the code box is empty,
        // CanRefresh stands at "y", and no message box waits for an answer at the desk.
        QVERIFY(w->edtCardCode->text().isEmpty());
        QCOMPARE(w->CanRefresh, QStringLiteral("y"));
    }

    // Entries by kind: the bill, the charge with its journal row (before + added = after).
    void entries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("feeMode");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QStringList>("journal");
        // The bill column reads isRCFree|RCFree|RCKouCi: "y|30|0" is a charged fee of 30 without
        // counts, "y|0|1" one count without money, and "n|0|0" an entry that costs nothing.
        QTest::newRow("stored value, no fee") << "1" << "1" << "0" << "n|0|0" << QStringList{};
        QTest::newRow("stored value, the desk's fee item") << "1" << "1" << "1" << "y|30|0"
                                                           << QStringList{"100|-30|70|0|0|0 刷卡入场扣减金额"};
        QTest::newRow("pre-issued card") << "1" << "4" << "0" << "n|0|0" << QStringList{};
        QTest::newRow("count card, one count") << "2" << "1" << "0" << "y|0|1"
                                               << QStringList{"100|0|100|10|-1|9 刷卡入场扣减次数"};
        QTest::newRow("time-period card") << "3" << "1" << "0" << "n|0|0" << QStringList{};
    }
    void entries()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, feeMode);
        QFETCH(QString, bill);
        QFETCH(QStringList, journal);
        Club c;
        // The fee item exists in all the rows, so the rows without a fee show that the item alone
        // charges nothing.
        c.feeItem("30");
        c.setting("200150", feeMode);
        // A stored-value card gets no counts, which keeps the second triple of its journal row at
        // 0|0|0; the other kinds start with 10.
        c.card(QStringLiteral("C1"), kind, status, "100", kind == u"1" ? "0" : "10");
        auto w = c.page();
        w->CheckInByCard(QStringLiteral("XC1"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("请刷卡入场!"));
        QCOMPARE(c.played, QStringList{QStringLiteral("SuccessVoice")});
        QCOMPARE(c.entries(QStringLiteral("C1")), 1);
        // The inner cast to INTEGER drops the decimals before the value becomes text, so a fee of
        // 30 compares as "30" whatever scale the column has.
        QCOMPARE(c.text(QStringLiteral("SELECT isRCFree || '|' || CAST(CAST(RCFree AS INTEGER) AS VARCHAR(10)) || '|' || "
                                       "CAST(RCKouCi AS VARCHAR(10)) FROM SY_OpenOrder WHERE CardCode = 'C1'")),
                 bill);
        QCOMPARE(c.journal(QStringLiteral("C1")), journal);
        // The card's last-use time is filled for entries that cost nothing too, so it does not
        // depend on a journal row.
        QVERIFY(!c.text(QStringLiteral("SELECT LastXFDateTime FROM HY_Member WHERE CardCode = 'C1'")).isEmpty());
        QCOMPARE(w->MainData->rowCount(), 1);
        QVERIFY(w->pnlInfo->isVisible());
    }

    // The entry slip "100100" is printed after the commit when the workstation's flag of the
    // card's kind is on, with the entry's journal rows as "会员消费明细".
    void entrySlip_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("on");
        QTest::addColumn<int>("journalRows");
        QTest::newRow("stored value, on") << "1" << "isRCDYXP" << "y" << 1;
        QTest::newRow("stored value, off") << "1" << "isRCDYXP" << "n" << 1;
        QTest::newRow("count card, on") << "2" << "isJCKRCDYXP" << "y" << 1;
        // The flag of another kind must not trigger the slip: a count card stays without one
        // although isRCDYXP is on.
        QTest::newRow("count card, another kind's flag") << "2" << "isRCDYXP" << "y" << 1;
        // A time-period card is charged nothing, so its slip is printed with an empty list of
        // journal rows.
        QTest::newRow("time-period card, on") << "3" << "isSDKRCDYXP" << "y" << 0;
    }
    void entrySlip()
    {
        QFETCH(QString, kind);
        QFETCH(QString, flag);
        QFETCH(QString, on);
        QFETCH(int, journalRows);
        Club c;
        c.feeItem("30");
        c.setting("200150", QStringLiteral("1"));
        // With this setting at "1" the count card is charged without the count dialog, for which
        // this test has no answer queued; chargeDialogs() uses "2" to get the dialog.
        c.setting("200160", QStringLiteral("1"));
        c.card(QStringLiteral("C1"), kind, QStringLiteral("1"), "100", kind == u"1" ? "0" : "10");
        // All four flags are cleared first, so the flag turned on next is the only one that can
        // cause a print. The reload comes after both updates.
        c.exec(QStringLiteral("UPDATE Sys_LocalConfig SET isRCDYXP = 'n', isJCKRCDYXP = 'n', isSDKRCDYXP = 'n', isKSKRCDYXP = 'n', "
                              "RptPrintFormat = '1'"));
        c.exec(QStringLiteral("UPDATE Sys_LocalConfig SET %1 = ?").arg(flag), {on});
        c.dm.OpenLocalConfig(common::GetMachineName());
        int printed = 0;
        // Replaces printing by a counter and reports success, so no printer is needed. The
        // previous handler is kept to be put back.
        const auto previous = common::report::setPrintHandler([&](const common::report::PreparedReport &, const auto &) {
            ++printed;
            return true;
        });
        BoxRecorder boxes;
        auto w = c.page();
        w->CheckInByCard(QStringLiteral("C1"));
        // Restored before the first QCOMPARE, because a failing comparison returns from the test
        // and would leave a handler installed that refers to the local counter.
        common::report::setPrintHandler(previous);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(c.entries(QStringLiteral("C1")), 1);
        // Works out the expectation on its own: the flag must belong to the card's kind and be
        // "y". The row count is then compared only where a slip was printed.
        const bool kindsFlag = (kind == u"1" && flag == u"isRCDYXP") || (kind == u"2" && flag == u"isJCKRCDYXP")
                               || (kind == u"3" && flag == u"isSDKRCDYXP");
        const bool expected = kindsFlag && on == u"y";
        QCOMPARE(printed, expected ? 1 : 0);
        if (expected)
            QCOMPARE(w->qryCardio->rowCount(), journalRows);
    }

    // The balance and overdraft rule of the fee.
    void feeCoverage_data()
    {
        QTest::addColumn<QString>("overdraft");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("enters");
        // The fee is 80 and the balance 20, so 60 are missing. A limit of 50 does not cover that,
        // a limit of exactly 60 does, and a limit of 0 with overdraft allowed means no limit.
        QTest::newRow("no overdraft") << "n" << "0" << false;
        QTest::newRow("overdraft without limit") << "y" << "0" << true;
        QTest::newRow("overdraft, limit too low") << "y" << "50" << false;
        QTest::newRow("overdraft, limit enough") << "y" << "60" << true;
    }
    void feeCoverage()
    {
        QFETCH(QString, overdraft);
        QFETCH(QString, limit);
        QFETCH(bool, enters);
        Club c;
        // The balance of an accepted card ends at 20 - 80 = -60, in the row without a limit as
        // well as in the one where the limit is just reached.
        c.feeItem("80");
        c.setting("200150", QStringLiteral("1"));
        c.card(QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("1"), "20");
        c.exec(QStringLiteral("UPDATE HY_Member SET isOverdraft = ?, Overdraft = ?"), {overdraft, QVariant::fromValue(*Money::parse(limit))});
        auto w = c.page();
        w->CheckInByCard(QStringLiteral("C1"));
        QCOMPARE(c.entries(QStringLiteral("C1")), enters ? 1 : 0);
        if (!enters)
            QCOMPARE(w->lblHint->text(), QStringLiteral("会员卡号[C1]卡中余额[20]不足入场费用[80], 请及时充值!"));
        else
            QCOMPARE(c.text(QStringLiteral("SELECT CAST(CAST(CardYuE AS INTEGER) AS VARCHAR(10)) FROM HY_Member WHERE CardCode = 'C1'")),
                     QStringLiteral("-60"));
    }

    // The count dialog and the fee dialog give their values; cancelled, the entry is refused.
    void chargeDialogs()
    {
        Club c;
        // Setting "2" makes the page ask for the number of counts instead of taking a fixed one.
        c.setting("200160", QStringLiteral("2"));
        c.card(QStringLiteral("C2"), QStringLiteral("2"));
        auto w = c.page();
        ModalScript dialogs;
        // The queued function stands in for the person at the desk: it fills the open dialog,
        // presses its button and hands back the result. The cast to a reference throws if a
        // different dialog has opened, so a wrong dialog cannot pass unnoticed.
        dialogs.then([](QDialog &d) {
            auto &check = dynamic_cast<TFrmSY_KRRCCheck &>(d);
            check.edtDeductCount->setText(QStringLiteral("3"));
            check.btnOKClick();
            return check.result();
        });
        w->CheckInByCard(QStringLiteral("C2"));
        // The typed 3 has to reach both places: the bill records 3 counts and the card goes from
        // 10 to 7.
        QCOMPARE(c.text(QStringLiteral("SELECT CAST(RCKouCi AS VARCHAR(10)) FROM SY_OpenOrder WHERE CardCode = 'C2'")), QStringLiteral("3"));
        QCOMPARE(c.text(QStringLiteral("SELECT CAST(CAST(CardTime AS INTEGER) AS VARCHAR(10)) FROM HY_Member WHERE CardCode = 'C2'")),
                 QStringLiteral("7"));
        // Cancelled.
        c.card(QStringLiteral("C3"), QStringLiteral("2"));
        // C3 is swiped now, since C2 is inside and would be refused for that reason. Rejecting the
        // dialog must leave no bill, and the hint names the cancelled entry.
        dialogs.then([](QDialog &) { return int(QDialog::Rejected); });
        w->CheckInByCard(QStringLiteral("C3"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("计次卡->会员卡号[C3]取消入场!"));
        QCOMPARE(c.entries(QStringLiteral("C3")), 0);
    }

    // The wristband dialog before the transaction; the wristband taken inside only while free.
    void wristband()
    {
        Club c;
        // Overrides the 'n' set by the Club constructor and reloads it, so that a swipe now asks
        // for a wristband.
        c.exec(QStringLiteral("UPDATE Sys_LocalConfig SET isRCSRSP = 'y'"));
        c.dm.OpenLocalConfig(common::GetMachineName());
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        c.card(QStringLiteral("C2"), QStringLiteral("3"));
        c.card(QStringLiteral("C3"), QStringLiteral("3"));
        auto w = c.page();
        ModalScript dialogs;
        // By its chip code: the bill keeps the wristband's code.
        dialogs.then([](QDialog &d) {
            // The chip code CS01 is typed, but the bill must store S01, and the wristband goes
            // from free to taken along with the entry.
            auto &choice = dynamic_cast<TFrmPub_ShouPaiChoiceDlg &>(d);
            choice.cteInput->setText(QStringLiteral("CS01"));
            choice.btnOKClick();
            return choice.result();
        });
        w->CheckInByCard(QStringLiteral("C1"));
        QCOMPARE(c.text(QStringLiteral("SELECT ShouPaiCode FROM SY_OpenOrder WHERE CardCode = 'C1'")), QStringLiteral("S01"));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'S01'")), QStringLiteral("ZY"));
        // Without a wristband.
        dialogs.then([](QDialog &d) {
            // Presses the button for entering without a wristband. S01 and S02 are both taken by
            // now, so this way in does not depend on a free one.
            dynamic_cast<TFrmPub_ShouPaiChoiceDlg &>(d).btnNoPaiRCClick();
            return int(QDialog::Accepted);
        });
        w->CheckInByCard(QStringLiteral("C2"));
        // COALESCE lets the test accept NULL as well as an empty text for a bill without a
        // wristband.
        QCOMPARE(c.text(QStringLiteral("SELECT COALESCE(ShouPaiCode, '') FROM SY_OpenOrder WHERE CardCode = 'C2'")), QString());
        // Cancelled: no entry.
        dialogs.then([](QDialog &) { return int(QDialog::Rejected); });
        w->CheckInByCard(QStringLiteral("C3"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("手牌号未输入,取消入场!"));
        QCOMPARE(c.entries(QStringLiteral("C3")), 0);
    }

    // The wristband dialog: used and unknown wristbands refused; Esc after a refusal gives "n".
    void wristbandDialog()
    {
        Club c;
        BoxRecorder boxes;
        TFrmPub_ShouPaiChoiceDlg d;
        d.ensureCreated();
        d.show();
        // Only the free wristband S01 is listed; S02 is taken and does not appear, although its
        // code can still be typed.
        QCOMPARE(d.qryShouPai->rowCount(), 1);
        // A taken and an unknown wristband get different messages, and after both refusals
        // ShouPaiCode still reads "n", so no refused code is handed on.
        d.cteInput->setText(QStringLiteral("S02"));
        d.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("手牌号[S02]已使用!"));
        d.cteInput->setText(QStringLiteral("S99"));
        d.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("手牌号[S99]不存在!"));
        QCOMPARE(d.ShouPaiCode, QStringLiteral("n"));
        // Typing narrows the list. "CS0" occurs in the chip code CS01 but not in the code S01, so
        // the one row left shows that chip codes are searched too; "ZZ" matches nothing.
        d.cteInput->setText(QStringLiteral("CS0"));
        QCOMPARE(d.qryShouPai->rowCount(), 1);
        d.cteInput->setText(QStringLiteral("ZZ"));
        QCOMPARE(d.qryShouPai->rowCount(), 0);
    }

    // "确定(F5)" with nothing typed takes the highlighted wristband.
    void theHighlightedWristbandIsChosen()
    {
        Club c;
        BoxRecorder boxes;
        TFrmPub_ShouPaiChoiceDlg d;
        d.ensureCreated();
        d.show();
        QCOMPARE(d.qryShouPai->rowCount(), 1);
        // Read before the button is pressed, so the result is compared with the row that was
        // highlighted at that moment.
        const QString highlighted = d.qryShouPai->current().text(QStringLiteral("ShouPaiCode"));
        QVERIFY(d.cteInput->text().isEmpty());
        d.btnOKClick();
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(d.ShouPaiCode, highlighted);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // A password cancelled or wrong leaves nothing; the right one lets the member in.
    void password()
    {
        Club c;
        // A time-period card costs nothing on entry, so the password is the only thing that
        // decides the three swipes.
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        common::setCardPassword(c.db(), QStringLiteral("C1"), QStringLiteral("1234"));
        auto w = c.page();
        ModalScript dialogs;
        dialogs.then([](QDialog &) { return int(QDialog::Rejected); });
        w->CheckInByCard(QStringLiteral("C1"));
        // The same card can be swiped again after each refusal because no bill was written; the
        // entry counts of 0 in between confirm that.
        QCOMPARE(w->lblHint->text(), QStringLiteral("密码未输入,取消入场!!"));
        QCOMPARE(c.entries(QStringLiteral("C1")), 0);
        // Builds an answer for the keyboard dialog from a text. The returned function keeps only
        // the pointer, which is fine for string literals, since they live as long as the program.
        const auto typeIn = [](const char *typed) {
            return [typed](QDialog &d) {
                auto &kb = dynamic_cast<TFrmPub_Keyboard &>(d);
                kb.edtInput->setText(QString::fromLatin1(typed));
                kb.btnOKClick();
                return kb.result();
            };
        };
        dialogs.then(typeIn("9999"));
        w->CheckInByCard(QStringLiteral("C1"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("会员卡号[C1]密码输入错误!"));
        QCOMPARE(c.entries(QStringLiteral("C1")), 0);
        dialogs.then(typeIn("1234"));
        w->CheckInByCard(QStringLiteral("C1"));
        QCOMPARE(c.entries(QStringLiteral("C1")), 1);
    }

    // The day limit of a time-period card counts the card's bills of the business day.
    void dayLimit()
    {
        Club c;
        c.setting("200130", QStringLiteral("2"));
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        auto w = c.page();
        // The bills are dated by the page's own business day rather than the calendar day, because
        // the limit is counted per business day and the two can differ.
        const QDate day = QDate::fromString(w->BusinessDate, QStringLiteral("yyyy-MM-dd"));
        // KD7 and KD8 count although their types differ, KD9 does not once it is cancelled: three
        // bills, two entries, which is the limit. With isLC 'y' these bills do not stop the swipe
        // with the hint that the card is already inside.
        c.exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, vouDate, CardCode, Status, isLC) VALUES "
                              "('KD7', 'SP', ?, 'C1', '0', 'y'), ('KD8', 'CD', ?, 'C1', '0', 'y'), ('KD9', 'SP', ?, 'C1', '0', 'y')"),
               {day, day, day});
        c.exec(QStringLiteral("UPDATE SY_OpenOrder SET isCancel = 'y' WHERE vouCode = 'KD9'"));
        w->CheckInByCard(QStringLiteral("C1"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("会员卡号[C1]入场次数[2]已达到营业日内的限制次数[2],不允许再次入场!"));
    }

    // "200180" "0": the entry ends the leave and moves the end date back by the days left.
    void leaveEndedAtEntry()
    {
        Club c;
        c.setting("200180", QStringLiteral("0"));
        const QDate today = common::clock::today();
        // The end lies 100 days ahead, and the leave, begun two days ago, has 5 days left. Those 5
        // days come off the end date when the leave is ended early, which gives today + 95.
        c.card(QStringLiteral("C1"), QStringLiteral("3"), QStringLiteral("1"), "0", "0", QDate(2025, 1, 1), today.addDays(100));
        c.exec(QStringLiteral("INSERT INTO HY_Cardleave (lvDate, CardCode, lvBegDate, lvEndDate, shUser, MemberType) "
                              "VALUES (?, 'C1', ?, ?, 'admin', '3')"),
               {QDateTime(today.addDays(-2), QTime(0, 0)), QDateTime(today.addDays(-2), QTime(0, 0)),
                QDateTime(today.addDays(5), QTime(0, 0))});
        auto w = c.page();
        w->CheckInByCard(QStringLiteral("C1"));
        QCOMPARE(c.entries(QStringLiteral("C1")), 1);
        // The leave row is kept and marked with its CancelDate instead of being deleted.
        QVERIFY(!c.text(QStringLiteral("SELECT CancelDate FROM HY_Cardleave WHERE CardCode = 'C1'")).isEmpty());
        QCOMPARE(c.text(QStringLiteral("SELECT CardEndDate FROM HY_Member WHERE CardCode = 'C1'")).left(10),
                 today.addDays(95).toString(QStringLiteral("yyyy-MM-dd")));
    }

    // "200170" "1": the first entry starts the card and sets its end by the type's months.
    void activation()
    {
        Club c;
        c.setting("200170", QStringLiteral("1"));
        // A pre-issued card (status 4) without a start date; a period card without one is refused
        // in refusals(), whereas this entry supplies the date.
        c.card(QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("4"), "0", "0", std::nullopt);
        auto w = c.page();
        w->CheckInByCard(QStringLiteral("C1"));
        const QDate today = common::clock::today();
        QCOMPARE(c.text(QStringLiteral("SELECT CardStartDate FROM HY_Member WHERE CardCode = 'C1'")).left(10),
                 today.toString(QStringLiteral("yyyy-MM-dd")));
        // Twelve calendar months, not 365 days: an entry on 2025-03-10 gives 2026-03-10. left(10)
        // cuts a time part off the stored date.
        QCOMPARE(c.text(QStringLiteral("SELECT CardEndDate FROM HY_Member WHERE CardCode = 'C1'")).left(10),
                 today.addMonths(12).toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Cancel: refund by kind, journaled; the supervisor who approved is recorded.
    void cancelEntry()
    {
        Club c;
        // Role 09 may not cancel bills and role 08 may; the user 0009 added next has role 09.
        c.exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isBillCancel) VALUES ('09', '前台', 'n'), ('08', '主管', 'y')"));
        c.exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0009', '前台', '09', 'n')"));
        c.card(QStringLiteral("C2"), QStringLiteral("2"));
        auto w = c.page();
        w->CheckInByCard(QStringLiteral("C2"));
        QCOMPARE(c.entries(QStringLiteral("C2")), 1);
        // The login changes only after the entry, so the bill is made by the first user and the
        // cancel is tried by one without the right, which brings up the approval dialog.
        c.dm.OpenLogin(QStringLiteral("0009"));
        BoxRecorder boxes;
        // Answers yes to the question whether the bill is to be cancelled; without a yes there is
        // nothing to approve.
        boxes.answer(true);
        ModalScript dialogs;
        dialogs.then([](QDialog &d) {
            auto &approval = dynamic_cast<TFrmPub_shEnter &>(d);
            // Sets the approving user directly and accepts, so the test covers what the page does
            // with the approval and not how the dialog checks it.
            approval.CheckedUser = QStringLiteral("admin");
            return int(QDialog::Accepted);
        });
        w->actDeleteExecute();
        QCOMPARE(boxes.boxes().value(0).text, QStringLiteral("确定要取消单号[%1]吗?").arg(
                     c.text(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE CardCode = 'C2'"))));
        QCOMPARE(c.entries(QStringLiteral("C2")), 0);
        // The bill records the approver "admin", not the signed-in 0009.
        QCOMPARE(c.text(QStringLiteral("SELECT CancelUser FROM SY_OpenOrder WHERE CardCode = 'C2'")), QStringLiteral("admin"));
        // The cancel adds a second journal row instead of removing the first: 10 - 1 = 9 at the
        // entry, 9 + 1 = 10 at the refund. The money triple stays at 100|0|100 in both.
        QCOMPARE(c.journal(QStringLiteral("C2")),
                 (QStringList{QStringLiteral("100|0|100|10|-1|9 刷卡入场扣减次数"), QStringLiteral("100|0|100|9|1|10 刷卡入场取消返还次数")}));
        QCOMPARE(w->MainData->rowCount(), 0);
    }

    // The cancel refuses as the board's does while a deposit no checkout offset is held, and
    // ends the bill's running locker rental with its locker freed.
    void cancelWithDepositOrRental_data()
    {
        QTest::addColumn<bool>("deposit");
        QTest::newRow("deposit held") << true;
        QTest::newRow("locker rented") << false;
    }
    void cancelWithDepositOrRental()
    {
        QFETCH(bool, deposit);
        Club c;
        c.card(QStringLiteral("C2"), QStringLiteral("2"));
        auto w = c.page();
        w->CheckInByCard(QStringLiteral("C2"));
        const QString bill = c.text(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE CardCode = 'C2'"));
        c.exec(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, OrderID) VALUES ('01', '男柜', 1)"));
        // The rental is spread over three tables that must agree: the locker is rented to the
        // bill, the bill names the locker, and SY_ChuWu holds a row whose empty shUser marks it as
        // still running.
        c.exec(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status, vouCode, isStop) "
                              "VALUES ('01', 'G1', 'G1', 'LZ', ?, 'n')"),
               {bill});
        c.exec(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = 'G1' WHERE vouCode = ?"), {bill});
        c.exec(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, opvouCode, ChuWuGuiCode, HireType, shUser) VALUES ('CW1', ?, 'G1', 'LZ', '')"),
               {bill});
        // The locker is rented in both rows and only the deposit differs, so the refused cancel
        // can also be checked for leaving the locker alone.
        if (deposit)
            c.exec(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney) VALUES ('YJ1', ?, 50)"), {bill});
        // The rows above were written behind the page's back, so its list is loaded again before
        // the cancel works from it.
        w->RefreshList();
        BoxRecorder boxes;
        boxes.answer(true);
        w->actDeleteExecute();
        if (deposit) {
            QCOMPARE(boxes.lastText(), QStringLiteral("此单已收押金,请先结账退押金!"));
            // A refusal changes nothing: the bill stands, the journal has only the entry's row,
            // and the locker is still rented.
            QCOMPARE(c.entries(QStringLiteral("C2")), 1);
            QCOMPARE(c.journal(QStringLiteral("C2")).size(), 1);
            QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("LZ"));
            return;
        }
        QCOMPARE(c.entries(QStringLiteral("C2")), 0);
        // The cancel frees the locker and closes the rental by entering the user, so neither keeps
        // pointing to a cancelled bill.
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("KX"));
        QCOMPARE(c.text(QStringLiteral("SELECT shUser FROM SY_ChuWu WHERE vouCode = 'CW1'")), QStringLiteral("admin"));
        // Checks the whole database for settlement rules that no longer hold after the cancel and
        // prints them one per line if there are some.
        const QStringList failures = testsupport::settlementFailures(c.db());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // A lesson card takes its booking of today: the minutes with their journal row, the
    // booking attended; the cancel gives both back.
    void lessonCard()
    {
        Club c;
        c.exec(QStringLiteral("INSERT INTO Sys_Course (CourseCode, CourseName, OrderID) VALUES ('01', '瑜伽', 1)"));
        // Class 01 spans the whole day, so the lesson can be taken at almost any time the test
        // runs.
        c.exec(QStringLiteral("INSERT INTO Sys_ClassHour (HourCode, HourName, BegTime, EndTime, Times, OrderID) VALUES "
                              "('01', '全天', '00:00', '23:59', 60, 1), ('02', '已过', '00:00', '00:00', 30, 2)"));
        c.card(QStringLiteral("C4"), QStringLiteral("4"), QStringLiteral("1"), "0", "100");
        // The booking must be dated today and open ('0') to be offered in the dialog.
        c.exec(QStringLiteral("INSERT INTO SY_CourseOrder (vouCode, vouDate, HourCode, CourseCode, Status, CardCode) VALUES "
                              "('YY1', ?, '01', '01', '0', 'C4')"),
               {common::clock::today()});
        auto w = c.page();
        BoxRecorder boxes;
        ModalScript dialogs;
        dialogs.then([](QDialog &d) {
            auto &lesson = dynamic_cast<TFrmSY_KSKRCCheck &>(d);
            // QCOMPARE contains a plain return, which does not compile in a lambda returning int,
            // so each comparison sits in its own void lambda. A failure is recorded, but the
            // dialog is still answered.
            [&] { QCOMPARE(lesson.windowTitle(), QStringLiteral("刷卡入场 - 课时卡扣减课程课时")); }();
            [&] { QCOMPARE(lesson.qryBooking->rowCount(), 1); }();
            lesson.btnOKClick();
            return lesson.result();
        });
        w->CheckInByCard(QStringLiteral("C4"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("请刷卡入场!"));
        // The bill carries the 60 minutes of class 01 with the class and the course, which the
        // cancel needs to find what to give back.
        QCOMPARE(c.text(QStringLiteral("SELECT CAST(RCKouShi AS VARCHAR(10)) || '|' || HourCode || '|' || CourseCode FROM SY_OpenOrder "
                                       "WHERE CardCode = 'C4'")),
                 QStringLiteral("60|01|01"));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM SY_CourseOrder WHERE vouCode = 'YY1'")), QStringLiteral("1"));
        // The minutes use the same columns as counts: 100 - 60 = 40, with the memo telling the two
        // apart.
        QCOMPARE(c.journal(QStringLiteral("C4")), QStringList{QStringLiteral("0|0|0|100|-60|40 刷卡入场扣减课时")});
        // The member panel counts a lesson card in minutes.
        QStringList captions;
        // Only labels that would show inside the box are gathered, so captions hidden for this
        // kind of card do not disturb the check.
        for (const QLabel *label : w->pnlInfo->GJiCi->findChildren<QLabel *>())
            if (label->isVisibleTo(w->pnlInfo->GJiCi))
                captions << label->text();
        for (const char *caption : {"卡余时:", "充值分钟:", "消费分钟:"})
            QVERIFY2(captions.contains(QString::fromUtf8(caption)), qPrintable(captions.join(u' ')));
        QVERIFY(!captions.contains(QStringLiteral("卡余次:")));

        boxes.answer(true);
        w->actDeleteExecute();
        // The booking is open again after the cancel and could be used for another entry.
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM SY_CourseOrder WHERE vouCode = 'YY1'")), QStringLiteral("0"));
        // 40 + 60 = 100 restores the minutes. value(1) yields an empty text if the second row is
        // missing, so the comparison fails instead of reading past the end.
        QCOMPARE(c.journal(QStringLiteral("C4")).value(1), QStringLiteral("0|0|0|40|60|100 刷卡入场取消返还课时"));
    }

    // The lesson dialog refuses a class whose end has passed and minutes that do not cover it.
    void lessonDialogRefusals()
    {
        Club c;
        c.exec(QStringLiteral("INSERT INTO Sys_Course (CourseCode, CourseName, OrderID) VALUES ('01', '瑜伽', 1)"));
        // Class 02 ends at 00:00 and is therefore over from the first minute of the day; class 01
        // is still open but costs 60 minutes.
        c.exec(QStringLiteral("INSERT INTO Sys_ClassHour (HourCode, HourName, BegTime, EndTime, Times, OrderID) VALUES "
                              "('01', '全天', '00:00', '23:59', 60, 1), ('02', '已过', '00:00', '00:00', 30, 2)"));
        // With 50 minutes the card falls 10 short of class 01, so both bookings are refused, each
        // for its own reason.
        c.card(QStringLiteral("C4"), QStringLiteral("4"), QStringLiteral("1"), "0", "50");
        c.exec(QStringLiteral("INSERT INTO SY_CourseOrder (vouCode, vouDate, HourCode, CourseCode, Status, CardCode) VALUES "
                              "('YY1', ?, '02', '01', '0', 'C4'), ('YY2', ?, '01', '01', '0', 'C4')"),
               {common::clock::today(), common::clock::today()});
        BoxRecorder boxes;
        TFrmSY_KSKRCCheck d;
        d.ensureCreated();
        // The dialog is used without the page here, so the test itself gives it the card before
        // showing it.
        d.CardCode = QStringLiteral("C4");
        d.show();
        QCOMPARE(d.qryBooking->rowCount(), 2);
        d.btnOKClick();
        // The message contains the current time, so only the parts before and after it are
        // compared.
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("当前时间[")));
        QVERIFY(boxes.lastText().endsWith(QStringLiteral("]已超过课时区间[00:00 - 00:00]不允许再入场!")));
        d.qryBooking->setCurrentRow(1);
        d.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("卡余时[50]不足扣减课时[60],请先充值!"));
        // Two refused attempts must leave Accepted at "n", as the caller could otherwise take the
        // lesson for granted.
        QCOMPARE(d.Accepted, QStringLiteral("n"));
        // The second tab has no course for today, so the button finds nothing to take and says so.
        d.pgcCourse->setCurrentIndex(1);
        d.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("今日无课程!"));
    }

    // The read button: the card presented to the stripe reader (zur-cardsim) checks in; with
    // medium "0" the box's text is used.
    void readCardButton()
    {
        Club c;
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        c.card(QStringLiteral("C2"), QStringLiteral("3"));
        c.setting("200100", QStringLiteral("1"));
        CardReaderFixture readers;
        // The simulated reader presents the chip code, so the page has to find C1 through XC1.
        readers.sim({QStringLiteral("stripe"), QStringLiteral("present"), QStringLiteral("XC1")});
        auto w = c.page();
        w->btnReadCard->click();
        QCOMPARE(c.entries(QStringLiteral("C1")), 1);
        QCOMPARE(c.played, QStringList{QStringLiteral("SuccessVoice")});
        // A second page is opened after the change. C1 is already inside, so the entry of C2 shows
        // that the typed code was used and not the card presented to the reader.
        c.setting("200100", QStringLiteral("0"));
        auto v = c.page();
        v->edtCardCode->setText(QStringLiteral("C2"));
        v->btnReadCard->click();
        QCOMPARE(c.entries(QStringLiteral("C2")), 1);
    }

    // The card type's bound item: an unpaid line without salesperson or commission; a stock
    // item without stock here adds no line and says nothing, and the entry still commits;
    // the cancel is then refused while the line is open.
    void boundItem_data()
    {
        // The flag goes into the item's isJRKC: with "y" the line needs stock, and no stock row
        // exists here.
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("lines");
        QTest::newRow("plain item") << "n" << 1;
        QTest::newRow("stock item without a stock row") << "y" << 0;
    }
    void boundItem()
    {
        QFETCH(QString, flags);
        QFETCH(int, lines);
        Club c;
        c.exec(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName) VALUES ('01', '饮料')"));
        // The item has a commission of 2, so the 0 found on the line below comes from the entry
        // and not from an item without commission.
        c.exec(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, isStop, isJRKC, isSaleTc, SaleTcMoney) "
                              "VALUES ('01', 'B1', '毛巾', 5, 'n', ?, 'y', 2)"),
               {flags});
        c.exec(QStringLiteral("UPDATE HY_CardType SET isBinding = 'y', ItemCode = 'B1'"));
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        auto w = c.page();
        BoxRecorder boxes;
        w->CheckInByCard(QStringLiteral("C1"));
        QCOMPARE(c.entries(QStringLiteral("C1")), 1);
        // The item without stock must not bring up a message, because the desk would have to
        // answer it before the next member.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail")), lines);
        // The rest needs an open line; without one the bill has no consumption that could stop the
        // cancel.
        if (lines == 0)
            return;
        // Read as price|commission|salesperson|paid: "5|0||n" has an empty third part, since an
        // entry names no salesperson.
        QCOMPARE(c.text(QStringLiteral("SELECT CAST(CAST(price AS INTEGER) AS VARCHAR(10)) || '|' || CAST(CAST(TcMoney AS INTEGER) AS "
                                       "VARCHAR(10)) || '|' || COALESCE(SalePnl, '') || '|' || isCheckOut FROM SY_OrderDetail")),
                 QStringLiteral("5|0||n"));
        boxes.answer(true);
        w->actDeleteExecute();
        // The message begins with the bill's number, which differs from run to run, so only its
        // end is compared.
        QVERIFY(boxes.lastText().endsWith(QStringLiteral("]已产生了消费,不允许取消!")));
        QCOMPARE(c.entries(QStringLiteral("C1")), 1);
    }

    // Fingerprints cannot be read here: the page says so once and works by card.
    void fingerprintSetting()
    {
        Club c;
        c.setting("200120", QStringLiteral("1"));
        c.card(QStringLiteral("C1"), QStringLiteral("3"));
        // Created before the page, so a message box during opening would be counted; the notice
        // must appear only in the hint label.
        BoxRecorder boxes;
        auto w = c.page();
        QCOMPARE(w->lblHint->text(), QStringLiteral("本机不支持指纹识别,请刷卡入场!"));
        QCOMPARE(boxes.count(), 0);
        w->CheckInByCard(QStringLiteral("C1"));
        QCOMPARE(c.entries(QStringLiteral("C1")), 1);
        // After the entry the usual hint takes the place of the notice.
        QCOMPARE(w->lblHint->text(), QStringLiteral("请刷卡入场!"));
    }

    // Two desks swipe the same card at once: one entry, one charge.
    void twoDesks()
    {
        Club c;
        c.setting("200160", QStringLiteral("1"));
        c.card(QStringLiteral("C1"), QStringLiteral("2"));
        // A second connection to the same database plays the other desk, so its bill reaches the
        // page only through the database.
        const db::Database other = c.database->connect(QStringLiteral("DeskB"));
        db::checkin::EntryPlan plan;
        plan.cardCode = QStringLiteral("C1");
        plan.counts = 1;
        plan.user = QStringLiteral("admin");
        plan.machine = QStringLiteral("DESK-B");
        plan.today = common::clock::today();
        plan.now = common::clock::now();
        // The other desk's entry is committed first and takes one count from the card.
        QVERIFY(!db::checkin::writeEntry(other, plan).isEmpty());
        auto w = c.page();
        w->CheckInByCard(QStringLiteral("C1"));
        QCOMPARE(w->lblHint->text(), QStringLiteral("会员卡号[C1]已入场!"));
        // The second desk found its way past the test before the first committed: refused
        // inside the transaction, nothing written.
        try {
            // Calling writeEntry directly skips the page's checks, just as if they had run before
            // the other desk committed. The same plan must now be refused by the check inside the
            // transaction, by an exception and not by an empty result.
            db::checkin::writeEntry(c.db(), plan);
            QFAIL("a second entry was written");
        } catch (const db::checkin::EntryRefused &r) {
            QCOMPARE(r.message, QStringLiteral("会员卡号[C1]已入场!"));
        }
        QCOMPARE(c.entries(QStringLiteral("C1")), 1);
        // One journal row means that the count was taken once, so the refused attempts did not
        // charge the card either.
        QCOMPARE(c.journal(QStringLiteral("C1")).size(), 1);
    }
};

ZUR_TEST_MAIN(tst_cardcheckin)
#include "tst_cardcheckin.moc"
