/*
 * Drives the venue booking dialog, the opening dialog and the billing board through their own
 * boxes and click handlers, then compares the message boxes, the sounds and the database rows they
 * leave. A fresh fixture with one booking, CD1 on V1, is built before each test function and data
 * row, while the clock source and the sound player are replaced once for the whole run. A typical
 * test puts its rows into the database, creates the window, fills boxes, presses a button and
 * checks both screen and tables. Rows a window reads when it opens therefore have to be written
 * before it is created.
 */
#include "VenueFixture.h"
#include "tests/support/TestMain.h"

#include "common/DataSet.h"
#include "database/Checkout.h"
#include "tests/devices/CardReaderFixture.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/billing/UntSY_GHSPDlg.h"
#include "workstation/billing/UntSY_ItemXDDlg.h"
#include "workstation/members/PointsCardBox.h"
#include "workstation/tileboard/TileBoard.h"
#include "workstation/services/UntSY_CDKDDlg.h"
#include "workstation/services/UntSY_ChangDiKaiDan.h"
#include "workstation/services/UntSY_ChangDiOrderDlg.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

namespace {

// The 30 seconds matter: the dialogs take times to the minute, so the text for "now" (10:00) lies
// half a minute before the clock. A comparison that counted seconds would refuse an arrival in the
// current minute.
const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 0, 30));

// Gives the clock plus an offset in minutes as the text the time boxes take; the seconds are cut
// off, not rounded. minute(150) adds 9000 seconds and gives "2026-03-04 12:30".
QString minute(int offset)
{
    return kNow.addSecs(offset * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// Makes a small image in memory to be stored as a member's photo. JPEG is used when Qt has a
// writer for it and PNG otherwise, so the tests do not depend on the installed image plugins.
QByteArray picture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray format = QImageWriter::supportedImageFormats().contains("jpeg") ? "JPEG" : "PNG";
    image.save(&buffer, format.constData());
    return data;
}

} // namespace

// The venue windows: the booking dialog, the opening dialog and the billing board, driven as
// the desk drives them, the boxes and sounds recorded.
class tst_venuewindows : public QObject {
    Q_OBJECT
    std::unique_ptr<VenueFixture> f;
    // Holds the two sound files. The folder is removed with the test object, so the voice folder
    // setting has to be taken back before that.
    QTemporaryDir voices;
    // Names of the sounds played, without their folder, in playing order. Tests compare the whole
    // list, so an extra or repeated sound fails them too.
    QStringList played;
    // The clock source found at the start, put back by cleanupTestCase().
    common::clock::Source previousClock;

    // Creates a dialog for a venue and shows it without blocking, so the test can go on to fill
    // its boxes. The venue is set between creation and show(), and tests read the boxes filled
    // from it straight afterwards.
    template <class Dialog>
    std::unique_ptr<Dialog> open(const QString &venue, const QString &mode = QString())
    {
        std::unique_ptr<Dialog> d(createForm<Dialog>());
        d->ChangDiCode = venue;
        // Resolved at compile time, because Mode is only asked of the opening dialog; for another
        // dialog type the mode argument is ignored.
        if constexpr (std::is_same_v<Dialog, TSY_CDKDDlg>)
            d->Mode = mode;
        d->show();
        return d;
    }

private Q_SLOTS:
    // Sets up what all tests share. The two sound files are created empty: the player is replaced
    // by a recorder, so their names count and not their contents.
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        previousClock = common::clock::setLocalSource([] { return kNow; });
        for (const char *name : {"SuccessVoice.wav", "FaileVoice.wav"}) {
            QFile file(QDir(voices.path()).filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        entry::setVoiceFolder(voices.path());
        // The player keeps a pointer to this test object, so it must be removed before the object
        // goes away; cleanupTestCase() does that.
        entry::setSoundPlayer([this](const QString &file) { played << QFileInfo(file).fileName(); });
        // A static member, so one assignment before the first board is created serves every board
        // in the run.
        TSY_ChangDiKaiDan::ScreenWidth = 1366;
    }
    void cleanupTestCase()
    {
        entry::setSoundPlayer({});
        entry::setVoiceFolder(QString());
        common::clock::setLocalSource(previousClock);
    }
    // Runs before every test function and every data row, so a booking or bill saved by one row is
    // not seen by the next and the counts can be exact.
    void init()
    {
        f = std::make_unique<VenueFixture>();
        // Set anew each time, because a test can move the clock: pressing OK in the booking dialog
        // sets it to the server's time.
        common::clock::setServerTime(kNow);
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isSuccessVoice = 'y', isFaileVoice = 'y'"));
        // The settings were changed by plain SQL behind the data module's open query, which has to
        // be read again to show them.
        f->dm.qrySys_LocalConfig->refresh();
        // CD1 is the booking that the overlap rows, the tree's booked list, the opening from a
        // booking and the board all build on.
        f->booking(QStringLiteral("CD1"), QStringLiteral("V1"), QStringLiteral("2026-03-04 10:00"), QStringLiteral("2026-03-04 12:00"));
        played.clear();
    }
    // Also runs after a failed test. The windows are locals of the test functions, so they are
    // destroyed before the fixture they work with.
    void cleanup() { f.reset(); }

    // ---- the booking dialog ----

    void theBookingChecksInOrder_data()
    {
        // Each row breaks one thing and leaves the other boxes valid, so the message names the
        // rule that stopped the booking. An empty message means that the booking is accepted.
        QTest::addColumn<QString>("venue");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("no venue") << "" << minute(0) << minute(60) << "请先增加场地!";
        QTest::newRow("no arrival") << "V2" << "" << minute(60) << "请输入预抵时间!";
        QTest::newRow("bad arrival") << "V2" << "2026-13-45 10:00" << minute(60) << "预抵时间格式有误!";
        QTest::newRow("no leave") << "V2" << minute(0) << "" << "请输入预离时间!";
        QTest::newRow("bad leave") << "V2" << minute(0) << "abc" << "预离时间格式有误!";
        // 09:59 against a clock of 10:00:30 is refused, while 10:00 in the row "this minute" is
        // taken: the limit is the current minute.
        QTest::newRow("arrival a minute ago") << "V2" << minute(-1) << minute(60) << "预抵时间不能小于当前时间!";
        QTest::newRow("leave before arrival") << "V2" << minute(60) << minute(59) << "预离时间不能小于预抵时间!";
        // 10:30 to 15:00 runs into CD1, 10:00 to 12:00. The message quotes the times of the
        // existing booking, not those typed.
        QTest::newRow("overlapping a booking") << "V1" << minute(30) << minute(300)
                                               << "场地[V1]在时段[2026-03-04 10:00]->[2026-03-04 12:00]内已被预订,请查证!";
        // Arrival and leave are both 10:00. Equal times pass, as only an earlier leave is refused.
        QTest::newRow("this minute, leave equal") << "V2" << minute(0) << minute(0) << "";
        // Begins at 12:00, the minute CD1 ends. Bookings that merely touch do not overlap.
        QTest::newRow("after the booking") << "V1" << minute(120) << minute(180) << "";
    }
    void theBookingChecksInOrder()
    {
        QFETCH(QString, venue);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, message);
        // Has to exist before the first click, so that a message box is recorded. With no box
        // shown the last text is empty, which matches the empty message of an accepted row.
        BoxRecorder boxes;
        auto d = open<TSY_ChangDiOrderDlg>(venue);
        d->edtBeginTime->setText(begin);
        d->edtEndTime->setText(end);
        // The guest's name doubles as the mark by which the count below finds this booking and
        // leaves out the fixture's CD1.
        d->edtMemberName->setText(QStringLiteral("客人甲"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), message);
        // Tests both directions at once: accepted without a message, and not accepted with one.
        // The row count that follows makes sure that a refusal stores nothing.
        QCOMPARE(d->result() == QDialog::Accepted, message.isEmpty());
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_ChangDiOrder WHERE OrderClient = '客人甲'")), message.isEmpty() ? 1 : 0);
    }

    void theBookingsVenueList()
    {
        BoxRecorder boxes;
        // A stopped venue preselected by the caller is taken; typed, it is refused.
        auto d = open<TSY_ChangDiOrderDlg>(QStringLiteral("V4"));
        QCOMPARE(d->mtTab->rowCount(), 1);
        // The search has to be recursive, because the venues hang below the type nodes. The
        // stopped venue is missing from the tree although the caller could preselect it.
        QVERIFY(d->tv->findItems(QStringLiteral("四号"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        QCOMPARE(d->tv->topLevelItemCount(), 2);
        // Types a code, presses Return and gives the last box text. That text stays from an
        // earlier call when no new box appears, so the accepted codes below are judged by the box
        // count after a clear().
        const auto typed = [&](const QString &code) {
            d->edtSPH->setText(code);
            d->edtSPHReturn();
            return boxes.lastText();
        };
        QCOMPARE(typed(QString()), QStringLiteral("请输入场地编码!"));
        QCOMPARE(typed(QStringLiteral("V9")), QStringLiteral("场地编码[V9]不存在,请查证!"));
        QCOMPARE(typed(QStringLiteral("V4")), QStringLiteral("场地编码[V4]已停用,请查证!"));
        boxes.clear();
        // The same code twice gives one row and no message: the preselected V4 plus V2 make the 2
        // rows expected below.
        typed(QStringLiteral("V2"));
        typed(QStringLiteral("V2"));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(d->mtTab->rowCount(), 2);
        QCOMPARE(d->mtYYD->rowCount(), 0);  // the code box does not fill the booked list
        // The tree's venue fills the booked list with its booking of today, once.
        const auto items = d->tv->findItems(QStringLiteral("一号"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(items.size(), 1);
        d->tv->setCurrentItem(items.first());
        // The second double click must change nothing: the venue list goes from 2 to 3 rows, and
        // the booked list holds CD1 a single time.
        d->tvDblClick();
        d->tvDblClick();
        QCOMPARE(d->mtTab->rowCount(), 3);
        QCOMPARE(d->mtYYD->rowCount(), 1);
        QCOMPARE(d->mtYYD->current().text(QStringLiteral("ChangDiName")), QStringLiteral("一号"));
        // A type node adds nothing; removing takes the current row.
        d->tv->setCurrentItem(d->tv->topLevelItem(0));
        d->tvDblClick();
        QCOMPARE(d->mtTab->rowCount(), 3);
        d->btnDelClick();
        QCOMPARE(d->mtTab->rowCount(), 2);
    }

    void aBookingWithTwoVenuesAndAChipCard()
    {
        BoxRecorder boxes;
        auto d = open<TSY_ChangDiOrderDlg>(QStringLiteral("V2"));
        // With the preselected V2 this makes two venues, which are saved as two rows under one
        // booking number; the count of 2 at the end relies on it.
        d->edtSPH->setText(QStringLiteral("V3"));
        d->edtSPHReturn();
        // The card is looked up by its chip code, and the box then shows the card's own code, M1.
        d->LookupBookingCard(QStringLiteral("CHIP1"));
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("M1"));
        QCOMPARE(d->edtMemberName->text(), QStringLiteral("王五"));
        d->edtBeginTime->setText(minute(60));
        // The hours move the leave time on from the arrival: 11:00 plus 1.5 hours is 12:30, which
        // is minute(150). The arrival is therefore set first.
        d->edtXSS->setText(QStringLiteral("1.5"));
        QCOMPARE(d->edtEndTime->text(), minute(150));
        // A changed card box is refused until it is looked up again.
        d->edtCardCode->setText(QStringLiteral("M9"));
        d->btnOKClick();
        // The message names the card that was accepted, M1, not the M9 now in the box.
        QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[M1]已更改,请查证!"));
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
        d->edtCardCode->setText(QStringLiteral("CHIP1"));  // the chip code still names the card
        common::clock::setServerTime(kNow);                // the refused OK set the clock to the server's
        d->btnOKClick();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_ChangDiOrder WHERE vouCode = ? AND CardCode = 'M1' AND MemberType = '1'"),
                          {d->SavedVouCode}),
                 2);
    }

    // The guest, telephone and memo boxes take what their columns keep and no control
    // characters, so the booking stores what the desk saw, on either engine.
    void theBookingBoxesTakeWhatTheirColumnsKeep_data()
    {
        // The columns are the object name of the box, the text put in, the text that must remain,
        // and the table column that must hold the same text.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("column");
        // One character over the limit, so exactly the last one has to be cut. Non-ASCII text
        // shows that characters are counted and not UTF-8 bytes.
        QTest::newRow("guest over 60") << "edtMemberName" << QString(61, u'王') << QString(60, u'王') << "OrderClient";
        QTest::newRow("guest with a control character") << "edtMemberName" << "王\x1b五" << "王五" << "OrderClient";
        QTest::newRow("telephone over 30") << "edtPhone" << QString(31, u'1') << QString(30, u'1') << "Phone";
        QTest::newRow("memo over 200") << "mm1" << QString(201, u'备') << QString(200, u'备') << "Memo";
        // The NUL is joined in as a QChar, because a plain C string would end at it and the rest
        // of the text would be lost before reaching the box.
        QTest::newRow("memo with NUL") << "mm1" << QStringLiteral("备") + QChar(0) + QStringLiteral("注") << "备注" << "Memo";
    }
    void theBookingBoxesTakeWhatTheirColumnsKeep()
    {
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, column);
        BoxRecorder boxes;
        auto d = open<TSY_ChangDiOrderDlg>(QStringLiteral("V2"));
        // A valid arrival and length, so that the booking is accepted and the stored text can be
        // read back.
        d->edtBeginTime->setText(minute(60));
        d->edtXSS->setText(QStringLiteral("1"));
        QWidget *target = d->findChild<QWidget *>(box);
        QVERIFY(target);
        if (auto *line = qobject_cast<QLineEdit *>(target)) {
            // insert() puts the text in at the cursor, as a paste does, so the box's own limits
            // are applied to it.
            line->insert(pasted);
            QCOMPARE(line->text(), shown);
        } else {
            auto *memo = qobject_cast<QPlainTextEdit *>(target);
            memo->insertPlainText(pasted);
            QCOMPARE(memo->toPlainText(), shown);
        }
        d->btnOKClick();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // A column name cannot be a bound parameter, so it is put into the statement from the data
        // row; the booking number is bound.
        QCOMPARE(f->text(QStringLiteral("SELECT %1 FROM SY_ChangDiOrder WHERE vouCode = ?").arg(column), {d->SavedVouCode}), shown);
    }

    // ---- the card lookup of both dialogs, with the opening's sounds ----

    void refusedCardsCountAsNone_data()
    {
        // Each code is tried after M1 has been accepted. An empty message means that the card is
        // accepted.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "ZZZ" << "无效的会员卡号,请重新输入!";
        QTest::newRow("empty") << "" << "无效的会员卡号,请重新输入!";
        QTest::newRow("frozen") << "M2" << "会员卡号[M2]已冻结,暂不能使用!";
        // The message repeats what was typed, here the chip code, and not the code of the card
        // found by it.
        QTest::newRow("lost") << "CHIP4" << "会员卡号[CHIP4]已挂失,暂不能使用!";
        QTest::newRow("refunded") << "M5" << "会员卡号[M5]已退卡,暂不能使用!";
        QTest::newRow("expired") << "M3" << "会员卡号[M3]已过有效期[2020-01-01]!";
        // A card without an end date counts as expired, and the brackets stay empty.
        QTest::newRow("no end date") << "M6" << "会员卡号[M6]已过有效期[]!";
        QTest::newRow("accepted by chip") << "CHIP1" << "";
    }
    void refusedCardsCountAsNone()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        // Gives M1 a photo, so that a refusal can be seen to take it off the screen; without one
        // the picture would be empty in either case.
        f->exec(QStringLiteral("INSERT INTO HY_Photo (CardCode, Photo1) VALUES ('M1', ?)"), {picture()});
        BoxRecorder boxes;
        auto d = open<TSY_CDKDDlg>(QStringLiteral("V1"));
        d->LookupOpeningCard(QStringLiteral("M1"));  // a card accepted first: a refusal clears it
        QCOMPARE(d->edtMemberName->text(), QStringLiteral("王五"));
        QVERIFY(!d->imgPhoto->pixmap().isNull());
        // Drops the sound of the first, accepted lookup, so that the list compared below holds the
        // sound of the second one alone.
        played.clear();
        d->edtCardCode->setText(code);
        d->LookupOpeningCard(code);
        QCOMPARE(boxes.lastText(), message.isEmpty() ? QString() : message);
        QCOMPARE(played, QStringList{message.isEmpty() ? QStringLiteral("SuccessVoice.wav") : QStringLiteral("FaileVoice.wav")});
        QCOMPARE(d->edtMemberName->text().isEmpty(), !message.isEmpty());
        QCOMPARE(d->imgPhoto->pixmap().isNull(), !message.isEmpty());
        // The boxes and the card state have to agree: after a refusal the dialog holds no card, so
        // M1 cannot slip into a bill under another typed code.
        QCOMPARE(d->cardBox->hasCard(), message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(d->edtCardCode->text(), code);  // the box keeps what was typed
        else
            QCOMPARE(d->edtCardCode->text(), QStringLiteral("M1"));
        // The booking dialog says the same.
        boxes.clear();
        auto b = open<TSY_ChangDiOrderDlg>(QStringLiteral("V2"));
        b->edtCardCode->setText(code);
        b->LookupBookingCard(code);
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(b->cardBox->hasCard(), message.isEmpty());
    }

    // Reads a card through the simulated reader instead of calling the lookup, so the button, the
    // reader and the filling of the boxes are tested together.
    void aCardOnTheReaderFillsTheOpening()
    {
        CardReaderFixture readers;
        // Written before the dialog is opened, since the read button is set up from it; the second
        // dialog below is opened after the value has become '0' and has its button off.
        f->exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = '1' WHERE iniCode = '200100'"));
        f->exec(QStringLiteral("INSERT INTO HY_Photo (CardCode, Photo1) VALUES ('M1', ?)"), {picture()});
        auto d = open<TSY_CDKDDlg>(QStringLiteral("V1"));
        QVERIFY(d->btnReadCard->isEnabled());
        QCOMPARE(d->btnReadCard->toolTip(), QStringLiteral("读磁条卡"));
        readers.sim({QStringLiteral("stripe"), QStringLiteral("present"), QStringLiteral("CHIP1")});
        // click() does nothing on a disabled button, which is why the button was tested as enabled
        // first.
        d->btnReadCard->click();
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("M1"));
        QCOMPARE(d->edtMemberName->text(), QStringLiteral("王五"));
        QCOMPARE(d->edtCardTypeName->text(), QStringLiteral("年卡"));
        // Compares the start only, which leaves the number of decimals in the balance open.
        QVERIFY(d->edtCardYuE->text().startsWith(QStringLiteral("88")));
        QVERIFY(!d->imgPhoto->pixmap().isNull());
        // One click gives one sound, so the card is looked up once.
        QCOMPARE(played, QStringList{QStringLiteral("SuccessVoice.wav")});
        // With no medium the read button is off.
        f->exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = '0' WHERE iniCode = '200100'"));
        auto b = open<TSY_ChangDiOrderDlg>(QStringLiteral("V2"));
        QVERIFY(!b->btnReadCard->isEnabled());
    }

    // ---- the opening dialog ----

    void theOpeningChecksInOrder_data()
    {
        QTest::addColumn<QString>("venue");
        QTest::addColumn<QString>("cardAfter");
        QTest::addColumn<QString>("wristband");
        QTest::addColumn<QString>("locker");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        // 12:30 to 13:30 lies after CD1, which ends at 12:00, so V1 is free in these rows and the
        // booking rule stays out of the way except in the row that begins at 10:30.
        const QString b = QStringLiteral("2026-03-04 12:30"), e = QStringLiteral("2026-03-04 13:30");
        QTest::newRow("1 no venue") << "" << "M1" << "" << "" << b << e << "请输入场地号!";
        // M1 is looked up first in every row, and cardAfter is then put into the box without a
        // lookup. A value other than M1 therefore stands for a card changed afterwards.
        QTest::newRow("2 card changed") << "V1" << "M7" << "" << "" << b << e << "会员卡号[M1]已更改,请查证!";
        QTest::newRow("3 unknown wristband") << "V1" << "M1" << "Z" << "" << b << e << "手牌号[Z]不存在,请查证!";
        QTest::newRow("3 stopped wristband") << "V1" << "M1" << "C" << "" << b << e << "手牌号[C]已停用,请查证!";
        QTest::newRow("3 continued wristband") << "V1" << "M1" << "CB" << "" << b << e << "手牌号[CB]已在使用,请查证!";
        QTest::newRow("4 unknown locker") << "V1" << "M1" << "" << "G9" << b << e << "储物柜[G9]不存在,请查证!";
        QTest::newRow("4 stopped locker") << "V1" << "M1" << "" << "G4" << b << e << "储物柜[G4]已停用,请查证!";
        QTest::newRow("4 hired locker") << "V1" << "M1" << "" << "G2" << b << e << "储物柜[G2]已占用,请查证!";
        QTest::newRow("5 no opening") << "V1" << "M1" << "" << "" << "" << e << "请输入开场时间!";
        QTest::newRow("5 bad opening") << "V1" << "M1" << "" << "" << "10:00" << e << "开场时间格式有误!";
        QTest::newRow("6 no leave") << "V1" << "M1" << "" << "" << b << "" << "请输入预离时间!";
        QTest::newRow("6 bad leave") << "V1" << "M1" << "" << "" << b << "x" << "预离时间格式有误!";
        // One minute before the opening is refused; the row "opened" uses the same minute for both
        // and passes.
        QTest::newRow("7 leave before") << "V1" << "M1" << "" << "" << b << "2026-03-04 12:29" << "预离时间不能小于开场时间!";
        // 10:30 to 13:30 runs into CD1. Unlike the booking dialog, the message also gives the
        // booking number.
        QTest::newRow("8 booking running") << "V1" << "M1" << "" << "" << "2026-03-04 10:30" << e
                                           << "场地[V1]在时段[2026-03-04 10:00]->[2026-03-04 12:00]内已被预订,预订单号为[CD1]请查证!";
        // The wristband is typed by its chip code CA, and the bill must store its own code, A.
        QTest::newRow("opened, wristband by chip") << "V1" << "M1" << "CA" << "" << b << b << "";
        // This refusal comes while the bill is being saved, so the count of 0 bills also shows
        // that the save was undone.
        QTest::newRow("a locker in ZY passes the check, not the take") << "V1" << "M1" << "" << "G3" << b << e
                                                                 << "储物柜[G3]已占用,请查证!";
    }
    void theOpeningChecksInOrder()
    {
        QFETCH(QString, venue);
        QFETCH(QString, cardAfter);
        QFETCH(QString, wristband);
        QFETCH(QString, locker);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, message);
        BoxRecorder boxes;
        auto d = open<TSY_CDKDDlg>(venue);
        d->LookupOpeningCard(QStringLiteral("M1"));
        d->edtCardCode->setText(cardAfter);
        d->edtSPH->setText(wristband);
        d->edtCWG->setText(locker);
        d->edtBeginTime->setText(begin);
        d->edtEndTime->setText(end);
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(d->result() == QDialog::Accepted, message.isEmpty());
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder")), message.isEmpty() ? 1 : 0);
        if (message.isEmpty()) {
            // Joins three columns so that one comparison covers them: wristband A, card M1 and
            // venue V1 read as "AM1V1".
            QCOMPARE(f->text(QStringLiteral("SELECT ShouPaiCode || CardCode || ChangDiCode FROM SY_OpenOrder WHERE vouCode = ?"),
                             {d->OpenedVouCode}),
                     QStringLiteral("AM1V1"));
            QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'A'")), QStringLiteral("ZY"));
        }
    }

    void theOpeningShowsTheVenueItemAndTimes()
    {
        auto d = open<TSY_CDKDDlg>(QStringLiteral("V2"));
        QCOMPARE(d->edtCDH->text(), QStringLiteral("V2"));
        QCOMPARE(d->edtBDXM->text(), QStringLiteral("S"));
        QCOMPARE(d->edtBDXMName->text(), QStringLiteral("球拍"));
        QCOMPARE(d->edtBeginTime->text(), minute(0));
        // Without a booking the dialog proposes one hour from now, 10:00 to 11:00.
        QCOMPARE(d->edtEndTime->text(), minute(60));
        d->edtBeginTime->setText(QStringLiteral("2024-05-01 22:00"));
        // 22:00 plus 5 hours passes midnight, so the date has to move on as well: 03:00 on 2 May.
        d->edtXSS->setText(QStringLiteral("5"));
        QCOMPARE(d->edtEndTime->text(), QStringLiteral("2024-05-02 03:00"));
        // Zero hours leave the end as it was and do not set it equal to the beginning.
        d->edtXSS->setText(QStringLiteral("0"));
        QCOMPARE(d->edtEndTime->text(), QStringLiteral("2024-05-02 03:00"));
        // A stock item without its row at this desk's store rolls everything back.
        BoxRecorder boxes;
        // A wristband and a locker are taken too, so the rollback has to free them along with the
        // venue and the bill.
        d->edtSPH->setText(QStringLiteral("A"));
        d->edtCWG->setText(QStringLiteral("G1"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("绑定下单失败!"));
        QVERIFY(d->result() != QDialog::Accepted);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder")), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu")), 0);
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChangDi WHERE ChangDiCode = 'V2'")), QStringLiteral("KX"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'A'")), QStringLiteral("KX"));
        // The desk adds the row and presses OK again.
        f->exec(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode) VALUES ('S', 'S1', 'K1')"));
        // Pressed in the same dialog, so the failed attempt must leave it usable. The opening time
        // is still in 2024: this dialog takes a past time, which the booking dialog refuses.
        d->btnOKClick();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("LZ"));
    }

    void openingFromABooking()
    {
        // Declared before the dialog, which is given its address, so it is destroyed after the
        // dialog.
        common::DataSet booking;
        booking.setQuery(f->db(), QStringLiteral("SELECT * FROM SY_ChangDiOrder WHERE vouCode = 'CD1'"));
        booking.open();
        BoxRecorder boxes;
        std::unique_ptr<TSY_CDKDDlg> d(createForm<TSY_CDKDDlg>());
        d->ChangDiCode = QStringLiteral("V1");
        // open() is not used here, because the booking has to be handed over before show() as
        // well.
        d->Mode = QStringLiteral("YDKC");
        d->BookingData = &booking;
        d->show();
        // The times come from the booking and replace the proposal of one hour from now.
        QCOMPARE(d->edtBeginTime->text(), QStringLiteral("2026-03-04 10:00"));
        QCOMPARE(d->edtEndTime->text(), QStringLiteral("2026-03-04 12:00"));
        // These times lie within CD1 on V1, which stops an ordinary opening. From the booking
        // itself it goes through, and CD1 is then marked with status '1'.
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QString());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder WHERE vouCode = 'CD1'")), QStringLiteral("1"));
        // If nothing readable comes back, an invalid date is compared, so the test fails with a
        // message and not by using an empty value.
        QCOMPARE(db::value::dateTime(f->db().scalar(QStringLiteral("SELECT BegDateTime FROM SY_OrderDetail"))).value_or(QDateTime()),
                 VenueFixture::at(QStringLiteral("2026-03-04 10:00")));
    }

    // ---- the billing board ----

    void theBoardPaintsEveryState()
    {
        // V1 free and booked, V2 in use by a bill of M1, V3 held by a bill that is gone, V4
        // stopped but free, V5 out of service, V6 booked ("YD") without a number.
        f->exec(QStringLiteral("INSERT INTO Bas_ChangDi (ChangDiTypeCode, ChangDiCode, ChangDiName, Status, isStop, OrderID) VALUES "
                               "('01', 'V6', '六号', 'YD', 'n', 6)"));
        // The board shows the creation time 09:15 and the name of member M1 on the tile of V2.
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, Status, isCancel, isCheckOut, isLC, CardCode, ChangDiCode, "
                               "CreateDateTime) VALUES ('KD1', 'CD', '0', 'n', 'n', 'n', 'M1', 'V2', ?)"),
                {VenueFixture::at(QStringLiteral("2026-03-04 09:15"))});
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = 'KD1' WHERE ChangDiCode = 'V2'"));
        // No bill KDX exists, so this venue points to nothing. Drawing the board has to free it
        // both on the tile and in the table.
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = 'KDX' WHERE ChangDiCode = 'V3'"));
        // Marked: a booking running now (V4) and one beginning tomorrow (V1). Not marked: one that
        // ended this minute (V5) and one beginning this very minute (V1's CD1 does not count).
        f->booking(QStringLiteral("CD7"), QStringLiteral("V5"), QStringLiteral("2026-03-04 08:00"), QStringLiteral("2026-03-04 10:00"));
        f->booking(QStringLiteral("CD8"), QStringLiteral("V4"), QStringLiteral("2026-03-04 09:00"), QStringLiteral("2026-03-04 11:00"));
        f->booking(QStringLiteral("CD9"), QStringLiteral("V1"), QStringLiteral("2026-03-05 09:00"), QStringLiteral("2026-03-05 11:00"));
        f->booking(QStringLiteral("CD6"), QStringLiteral("V2"), QStringLiteral("2026-03-04 10:00"), QStringLiteral("2026-03-04 11:00"));
        std::unique_ptr<TSY_ChangDiKaiDan> board(createForm<TSY_ChangDiKaiDan>());
        board->resize(1300, 700);
        board->show();
        THotelRoom *canvas = board->RoomCanvas;
        for (QAction *a : board->actlst1)
            QVERIFY2(!a->isVisible(), qPrintable(a->text()));
        QCOMPARE(canvas->Objects().Count(), 6);
        // Finds a tile by its number, 1 to 6 for V1 to V6. The result is null if the object is
        // missing or of another type.
        const auto tile = [&](int id) { return dynamic_cast<TGraphNode *>(canvas->FindObjectByID(quint32(id))); };
        QCOMPARE(tile(1)->LeftTopText(), QStringLiteral("V1"));
        QCOMPARE(tile(1)->Hint(), QStringLiteral("KX"));
        QVERIFY(!tile(1)->Background1().isNull());  // booked tomorrow
        QVERIFY(tile(2)->Background1().isNull());   // its booking begins this very minute
        QVERIFY(!tile(4)->Background1().isNull());  // booked now
        QCOMPARE(tile(2)->Hint(), QStringLiteral("ZY"));
        QCOMPARE(tile(2)->TileVouCode(), QStringLiteral("KD1"));
        QCOMPARE(tile(2)->Text(), QStringLiteral("09:15\r\n王五"));
        QCOMPARE(tile(2)->Brush().color(), board->occupiedColour());
        QCOMPARE(tile(3)->Hint(), QStringLiteral("KX"));  // reset: its bill is gone
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChangDi WHERE ChangDiCode = 'V3'")), QStringLiteral("KX"));
        QCOMPARE(tile(4)->Hint(), QStringLiteral("KX"));
        QCOMPARE(tile(4)->Brush().color(), board->freeColour());
        QCOMPARE(tile(5)->Hint(), QStringLiteral("TY"));
        QCOMPARE(tile(5)->Text(), QStringLiteral("\r\n停用"));
        QVERIFY(tile(5)->Background1().isNull());  // its booking ended this minute
        QCOMPARE(tile(6)->Hint(), QString());      // "YD" without a number is left as it is
        QCOMPARE(tile(6)->Text(), QString());
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChangDi WHERE ChangDiCode = 'V6'")), QStringLiteral("YD"));
        // Two type groups: 羽毛球 (V1, V2), 网球 (V3 to V5), then 羽毛球 again for V6.
        QVERIFY(!board->board->headers().at(2)->isHidden());
        QCOMPARE(board->board->headers().at(2)->text(), QStringLiteral(" ★羽毛球"));
        QCOMPARE(tile(3)->Top(), 80 + 40);

        // The popup follows the venue's row.
        bool handled = false;
        // Opening the popup also selects: it sets the venue and bill that the menu items work on,
        // and turns the tile red.
        board->RoomCanvasObjectContextPopup(canvas, tile(2), {}, &handled);
        QCOMPARE(board->SelVouCode, QStringLiteral("KD1"));
        QVERIFY(!board->btnKD->isVisible() && board->btnXD->isVisible() && board->btnGHSP->isVisible());
        QVERIFY(!board->btnGHWG->isVisible());  // the bill has no locker
        QCOMPARE(tile(2)->Brush().color(), QColor(255, 0, 0));
        board->RoomCanvasObjectContextPopup(canvas, tile(6), {}, &handled);
        QVERIFY(board->btnKD->isVisible() && board->btnYuDing->isVisible() && !board->btnXD->isVisible());
        // A venue out of service offers no menu item, though it still becomes the selected one.
        board->RoomCanvasObjectContextPopup(canvas, tile(5), {}, &handled);
        for (QAction *a : board->pm2->actions())
            QVERIFY(a->isSeparator() || !a->isVisible());
        QCOMPARE(board->SelChangDiCode, QStringLiteral("V5"));

        if (const QByteArray dir = qgetenv("ZUR_SCREENSHOT_DIR"); !dir.isEmpty()) {
            board->RoomCanvasObjectContextPopup(canvas, tile(1), {}, &handled);
            // The popup has just turned V1 red, so the normal colours are put back before the
            // picture is taken.
            board->board->restoreColours();
            board->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("venue-board.png")));
        }
    }

    void theBoardsCardBox()
    {
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, Status, isCancel, isCheckOut, isLC, CardCode, ShouPaiCode) "
                               "VALUES ('KD1', 'SP', '0', 'n', 'n', 'n', 'M1', 'A'), "
                               "('KD2', 'CD', '0', 'n', 'n', 'n', '', ''), ('KD3', 'CD', '0', 'n', 'n', 'n', '', '')"));
        // Sets a lock under another machine's name, which both ordering and checkout for V2 run
        // into below.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET ChangDiCode = 'V2', isLock = 'y', LockMC_NM = 'OTHER' WHERE vouCode = 'KD2'"));
        std::unique_ptr<TSY_ChangDiKaiDan> board(createForm<TSY_ChangDiKaiDan>());
        board->show();
        BoxRecorder boxes;
        // Answers the modal dialogs in place of the desk. An answer has to be queued before the
        // call that opens the dialog, as that call goes on only after the dialog has closed.
        ModalScript dialogs;
        // Types into the card box and confirms it, which is the way to ordering or opening;
        // edtCardNoKeyPress() further down is the way to checkout.
        const auto enter = [&](const QString &text) {
            board->edtCardNo->setText(text);
            board->edtCardNoKeyDown();
            return boxes.lastText();
        };
        QCOMPARE(enter(QString()), QStringLiteral("请输入会员卡号或场地号!"));
        QCOMPARE(enter(QStringLiteral("Q1")), QStringLiteral("会员卡号/场地号[Q1]不存在!"));
        QCOMPARE(enter(QStringLiteral("V4")), QStringLiteral("场地号[V4]已停用!"));
        QCOMPARE(enter(QStringLiteral("V2")), QStringLiteral("此单有其他用户在操作,暂被锁住!"));
        boxes.clear();
        // A member's wristband bill opens its ordering dialog, found by the chip code.
        dialogs.then([](QDialog &d) {
            auto *xd = qobject_cast<TSY_ItemXDDlg *>(&d);
            return xd && xd->VouCode == u"KD1" ? int(QDialog::Rejected) : -1;
        });
        enter(QStringLiteral("CHIP1"));
        QCOMPARE(dialogs.shown(), 1);
        QCOMPARE(board->edtCardNo->text(), QString());
        // Leaving the ordering dialog has to release the lock on the bill, or other desks would
        // stay shut out. The column may be null, which counts as not locked.
        QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(isLock, 'n') FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("n"));
        // A free venue opens the opening dialog.
        dialogs.then([](QDialog &d) { return qobject_cast<TSY_CDKDDlg *>(&d) ? int(QDialog::Rejected) : -1; });
        enter(QStringLiteral("V1"));
        QCOMPARE(dialogs.shown(), 2);
        QCOMPARE(dialogs.unscripted(), 0);
        // "+" checks out; a "+" typed before or after the text is dropped.
        board->edtCardNo->setText(QStringLiteral("+V3"));
        QCOMPARE(board->edtCardNo->text(), QStringLiteral("V3"));
        board->edtCardNo->setText(QStringLiteral("V3+"));
        QCOMPARE(board->edtCardNo->text(), QStringLiteral("V3"));
        board->edtCardNoKeyPress();
        QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号/场地号[V3]未开单!"));
        board->edtCardNo->setText(QStringLiteral("V2"));
        board->edtCardNoKeyPress();
        QCOMPARE(boxes.lastText(), QStringLiteral("此单有其他用户在操作,暂被锁住!"));
        // A bill locked by another desk meanwhile is refused by the lock itself.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'y', LockMC_NM = 'OTHER' WHERE vouCode = 'KD3'"));
        // Called directly with the bill number, past the card box and its own look at the lock.
        board->OpenCheckoutDialog(QStringLiteral("KD3"), QString());
        QCOMPARE(boxes.lastText(), QStringLiteral("此单有其他用户在操作,暂被锁住!"));
        // Still the two dialogs from before, so none of the checkout attempts opened one.
        QCOMPARE(dialogs.shown(), 2);
        QVERIFY(board->board->idle());
    }

    // A bill another desk has settled since the board was drawn is told as settled, on the
    // popup's ordering and checkout alike; no dialog opens and no lock stays behind.
    void aBillSettledAtAnotherDesk()
    {
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, vouDate, Status, isCancel, isCheckOut, isLC, ChangDiCode) "
                               "VALUES ('KD1', 'CD', '2026-03-04', '0', 'n', 'n', 'n', 'V1')"));
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = 'KD1' WHERE ChangDiCode = 'V1'"));
        std::unique_ptr<TSY_ChangDiKaiDan> board(createForm<TSY_ChangDiKaiDan>());
        board->show();
        BoxRecorder boxes;
        ModalScript dialogs;
        // Set by hand in place of the popup. The board was drawn while the bill was open and is
        // not refreshed, so it still takes KD1 for unsettled.
        board->SelChangDiCode = QStringLiteral("V1");
        board->SelVouCode = QStringLiteral("KD1");

        // A second connection to the same database under another machine name, standing for the
        // other desk.
        const db::Database other = f->database->connect(QStringLiteral("DeskB"));
        db::checkout::Request settle;
        settle.vouCode = QStringLiteral("KD1");
        settle.bills = {QStringLiteral("KD1")};
        settle.userId = QStringLiteral("admin");
        settle.machine = QStringLiteral("DESKB");
        settle.vouDate = QDate(2026, 3, 4);
        settle.preparedAt = VenueFixture::at(QStringLiteral("2026-03-04 10:00"));
        db::checkout::save(other, settle);
        // Makes sure that the bill really is settled before the board is tried, since the refusals
        // below would otherwise prove nothing.
        QCOMPARE(f->text(QStringLiteral("SELECT isCheckOut FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("y"));

        board->btnXDClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("此单已结账或已取消,请刷新!"));
        board->btnJZClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("此单已结账或已取消,请刷新!"));
        // One box for each of the two clicks: the count shows that the second message is new and
        // not the first one read again.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(dialogs.shown(), 0);
        QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(isLock, 'n') FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("n"));
        QVERIFY(board->board->idle());
    }

    void theBoardsRightsAndLockers()
    {
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, Status, isCancel, isCheckOut, isLC, ChangDiCode, ChuWuGuiCode) "
                               "VALUES ('KD1', 'CD', '0', 'n', 'n', 'n', 'V1', 'G2')"));
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = 'KD1' WHERE ChangDiCode = 'V1'"));
        std::unique_ptr<TSY_ChangDiKaiDan> board(createForm<TSY_ChangDiKaiDan>());
        board->show();
        BoxRecorder boxes;
        ModalScript dialogs;
        board->SelChangDiCode = QStringLiteral("V1");
        board->SelVouCode = QStringLiteral("KD1");
        // Hiring a locker is refused because the bill already has G2; one bill holds one locker,
        // and another is had by changing it.
        board->btnCWGZYClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("已租用储物柜:[G2]!"));
        // The dialog for changing the locker must be given the current one, G2; another dialog or
        // another code is answered with -1.
        dialogs.then([](QDialog &d) {
            auto *c = qobject_cast<TSY_GHCWGDlg *>(&d);
            return c && c->OldChuWuGuiCode == u"G2" ? int(QDialog::Rejected) : -1;
        });
        board->btnGHWGClick();
        QCOMPARE(dialogs.shown(), 1);
        // Changed in the table while the board stays open. The next click must notice it, so the
        // locker is read from the bill at each click and not kept from the drawing.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = '' WHERE vouCode = 'KD1'"));
        board->btnGHWGClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("没有租用储物柜!"));
        // Without the rights the desk is refused.
        f->exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isItemXiaDan, isShouYaJin) VALUES ('R9', '前台', 'n', 'n')"));
        f->exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('u9', '前台', 'R9', 'n')"));
        f->dm.OpenLogin(QStringLiteral("u9"));
        // Goes through the menu handlers by member pointer, so all four are held to the same
        // refusal.
        for (void (TSY_ChangDiKaiDan::*item)() : {&TSY_ChangDiKaiDan::btnYJClick, &TSY_ChangDiKaiDan::btnYuDingClick,
                                                   &TSY_ChangDiKaiDan::btnXDClick, &TSY_ChangDiKaiDan::btnGHSPClick}) {
            // Without this a handler that showed nothing would pass on the message of the one
            // before it.
            boxes.clear();
            (board.get()->*item)();
            QCOMPARE(boxes.lastText(), QStringLiteral("没有此功能的操作权限!"));
        }
        // Still the one locker dialog from above, so the refusals came before any dialog was
        // opened.
        QCOMPARE(dialogs.shown(), 1);
    }
};

// The test class is declared in a .cpp with Q_OBJECT, so its moc output is included below, after
// the class it needs to see in full.
ZUR_TEST_MAIN(tst_venuewindows)
#include "tst_venuewindows.moc"
