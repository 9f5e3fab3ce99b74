/*
 * Checks four billing dialogs against a database built anew for each run: the venue picker, the
 * timing dialog, the drop-down list and the line viewer. A test sets a dialog's public fields,
 * shows it, fills its boxes and calls its click handlers directly, then reads the answer back from
 * the same fields. Message boxes are caught by a BoxRecorder, and dialogs opened inside another
 * one are answered by steps queued beforehand in a ModalScript. The local clock and the server
 * time are both held at one fixed evening, so that "now" is the same in every run.
 */
#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/UntFrmSY_EditPriceItem.h"
#include "workstation/billing/UntPub_ChangDiChoiceDlg.h"
#include "workstation/billing/UntPub_DropDownForm.h"
#include "workstation/billing/UntSY_ItemDetailDlg.h"

#include <QLineEdit>

using namespace testsupport;
using namespace workstation;
using db::Money;

namespace {

// The fixed "now". It lies inside the default booking of 18:00 to 20:00, so a booking made without
// times counts as under way.
const QDateTime kEvening(QDate(2026, 1, 5), QTime(18, 30));

// Fills the timing dialog and presses OK (or cancels when start is null).
ModalScript::Step timing(const QString &start, const QString &minutes, QDateTime *shownStart = nullptr)
{
    // Captures by copy, because the step runs long after timing() has returned. Only the pointer
    // shownStart is shared, so the variable behind it must outlive the script. The cast is
    // unchecked: the step has to be queued where the timing dialog is the next one to open.
    return [=](QDialog &d) {
        auto &t = static_cast<TFrmSY_EditPriceItem &>(d);
        // Read before anything is typed, so it holds the start the caller proposed and not the one
        // entered below.
        if (shownStart)
            *shownStart = t.BegDateTime;
        // Tests for null, not for empty: an empty but non-null start would still be typed into the
        // box and OK pressed.
        if (start.isNull())
            return int(QDialog::Rejected);
        t.edtBegTime->setText(start);
        t.edtMinsTotal->setText(minutes);
        t.btnOKClick();
        // Hands on the dialog's own result, so input that OK refuses comes back as Rejected and
        // not as a confirmed timing.
        return t.result();
    };
}

} // namespace

// The venue picker with its booking question, the timing dialog, the drop-down list and the
// line viewer.
class tst_billingdialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<BillingFixture> f;
    // The clock source installed in initTestCase reads this member at every call, so assigning to
    // it moves the local clock at once.
    QDateTime now = kEvening;
    common::clock::Source previousClock;

    // Books venue V1, by default for 18:00 to 20:00 on the fixed day; the status is the part the
    // tests vary.
    void booking(const char *status, const char *begin = "2026-01-05 18:00:00", const char *end = "2026-01-05 20:00:00")
    {
        // The code is numbered by the rows already there: on an empty table the count is 0 and the
        // booking becomes CD0, the code that the picker test expects back.
        f->exec(QStringLiteral("INSERT INTO SY_ChangDiOrder (vouCode, ChangDiCode, Status, BegDateTime, EndDateTime) VALUES (?, 'V1', ?, ?, ?)"),
                {QStringLiteral("CD%1").arg(f->count(QStringLiteral("SELECT count(*) FROM SY_ChangDiOrder"))), QLatin1String(status),
                 QLatin1String(begin), QLatin1String(end)});
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // The lambda holds a pointer to this object, so the former source is kept and put back in
        // cleanupTestCase, before the object goes away.
        previousClock = common::clock::setLocalSource([this] { return now; });
    }
    void cleanupTestCase() { common::clock::setLocalSource(previousClock); }
    void init()
    {
        // Runs before each test and again before each data row, so that no row sees bookings or
        // bills left by the one before.
        f = std::make_unique<BillingFixture>();
        now = kEvening;
        // The server time is set apart from the local source; both get the same moment, so no
        // offset arises between the two.
        common::clock::setServerTime(now);
    }
    // Qt Test calls this after a failed test too, so the fixture is released before the next init
    // builds another.
    void cleanup() { f.reset(); }

    // An empty message marks a row that must be accepted; the end and mins columns count only
    // there.
    void theTimingRules_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("mins");
        QTest::newRow("accepted") << "08:30" << "90" << "" << "10:00" << 90;
        QTest::newRow("one minute") << "08:30" << "1" << "" << "08:31" << 1;
        // Halves go to the even neighbour: 90.5 gives 90 and 91.5 gives 92. The end does not
        // follow the rounded count, for 08:00 with 91.5 minutes is expected to end at 09:31 and
        // not at 09:32.
        QTest::newRow("half to even down") << "08:00" << "90.5" << "" << "09:30" << 90;
        QTest::newRow("half to even up") << "08:00" << "91.5" << "" << "09:31" << 92;
        QTest::newRow("no start") << "" << "60" << "请输入开场时间!" << "" << 0;
        QTest::newRow("no minutes") << "08:30" << "" << "请输入时长!" << "" << 0;
        QTest::newRow("zero minutes") << "08:30" << "0" << "请输入大于1的分钟数!" << "" << 0;
        QTest::newRow("no valid time") << "25:00" << "60" << "请输入有效开场时间!" << "" << 0;
    }
    void theTimingRules()
    {
        QFETCH(QString, start);
        QFETCH(QString, minutes);
        QFETCH(QString, message);
        QFETCH(QString, end);
        QFETCH(int, mins);
        BoxRecorder boxes;
        TFrmSY_EditPriceItem dlg;
        dlg.ensureCreated();
        // The fields must be set before show(), which fills the boxes from them: 07:00 plus 3600
        // seconds appears as 08:00 in the end box.
        dlg.BegDateTime = QDateTime(QDate(2026, 1, 5), QTime(7, 0));
        dlg.EndDateTime = dlg.BegDateTime.addSecs(3600);
        dlg.MinsTotal = 60;
        dlg.show();
        QCOMPARE(dlg.edtBegTime->text(), QStringLiteral("07:00"));
        QCOMPARE(dlg.edtEndTime->text(), QStringLiteral("08:00"));
        QVERIFY(dlg.edtEndTime->isReadOnly());
        dlg.edtBegTime->setText(start);
        dlg.edtMinsTotal->setText(minutes);
        dlg.btnOKClick();
        // A refused input must leave the caller's values alone: the start stays 07:00 and the
        // length 60, whatever was typed.
        if (!message.isEmpty()) {
            QCOMPARE(boxes.lastText(), message);
            QCOMPARE(dlg.Answer, QStringLiteral("n"));
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QCOMPARE(dlg.BegDateTime, QDateTime(QDate(2026, 1, 5), QTime(7, 0)));
            QCOMPARE(dlg.MinsTotal, 60);
            return;
        }
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(dlg.Answer, QStringLiteral("y"));
        // The box holds only a time; the date is kept from the BegDateTime passed in, here 5
        // January.
        QCOMPARE(dlg.BegDateTime, QDateTime(QDate(2026, 1, 5), QTime::fromString(start, QStringLiteral("HH:mm"))));
        QCOMPARE(dlg.EndDateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2026-01-05 ") + end);
        QCOMPARE(dlg.MinsTotal, mins);
    }

    // The booking runs from 18:00 to 20:00 in each row. Asked at 17:00 it is still ahead and is
    // found; at 20:00:30 it is thirty seconds past its end and is not. Statuses 0 and 3 can be
    // taken over, 1 and 2 cannot, even at a time that would match.
    void theBookingTest_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("found");
        QTest::newRow("under way") << "0" << QTime(18, 30) << true;
        QTest::newRow("later today") << "0" << QTime(17, 0) << true;
        QTest::newRow("over") << "0" << QTime(20, 30) << false;
        QTest::newRow("ends this minute") << "0" << QTime(20, 0, 30) << false;
        QTest::newRow("held") << "3" << QTime(18, 30) << true;
        QTest::newRow("cancelled") << "2" << QTime(18, 30) << false;
        QTest::newRow("done") << "1" << QTime(17, 0) << false;
    }
    void theBookingTest()
    {
        QFETCH(QString, status);
        QFETCH(QTime, at);
        QFETCH(bool, found);
        // The temporary byte array lives until the end of this statement, so the pointer is valid
        // for the whole call.
        booking(status.toLatin1().constData());
        const std::optional<VenueBooking> b = bookingToTakeOver(f->db(), QStringLiteral("V1"), QDateTime(QDate(2026, 1, 5), at));
        QCOMPARE(bool(b), found);
        if (b)
            QCOMPARE(b->begin, QDateTime(QDate(2026, 1, 5), QTime(18, 0)));
    }

    void thePickerOffersFreeAndBookedVenues()
    {
        f->venues();
        BoxRecorder boxes;
        TPub_ChangDiChoiceDlg dlg;
        dlg.ensureCreated();
        // A code left from an earlier use must not survive: show() clears it, so a picker closed
        // without a choice returns no venue.
        dlg.ChangDiCode = QStringLiteral("stale");
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("请选择场地"));
        QVERIFY(dlg.ChangDiCode.isEmpty());
        QCOMPARE(dlg.qryType->rowCount(), 1); // the stopped type is not offered
        QStringList offered;
        for (int i = 0; i < dlg.qryChangDi->rowCount(); ++i)
            offered << dlg.qryChangDi->row(i).text(QStringLiteral("ChangDiCode")) + u'=' + dlg.qryChangDi->row(i).text(QStringLiteral("StatusName"));
        QCOMPARE(offered, (QStringList{"V1=空闲", "V2=预订"}));
        // Row 1 is the booked V2, marked red; the free V1 gets no colour of its own, which shows
        // as an invalid QColor.
        QCOMPARE(dlg.cxgrdChangDi->rowTextColour(1), QColor(Qt::red));
        QVERIFY(!dlg.cxgrdChangDi->rowTextColour(0).isValid());
        // Without a venue: the message, and the dialog stays.
        f->exec(QStringLiteral("DELETE FROM Bas_ChangDi"));
        // Called by hand because the delete went past the dialog; the handler for a change of type
        // brings the venue list up to date, and OK then finds nothing to pick.
        dlg.qryTypeAfterScroll();
        dlg.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请选择场地!"));
        QVERIFY(dlg.ChangDiCode.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // The question asked for a booked venue and its two answers; a pick without a booking
    // asks nothing; the timing dialog confirmed or not, the venue is chosen.
    void thePickTakesOverABookingOnYes_data()
    {
        // shownStart is what the timing dialog proposes, begin what the picker ends with. They
        // differ in the cancelled row: the booking's 18:00 is proposed, but without a confirmation
        // the picker keeps its own 18:30 and 60 minutes and returns no booking code.
        QTest::addColumn<bool>("booked");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("shownStart");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("bookingCode");
        QTest::newRow("yes, confirmed") << true << true << true << "18:00" << "18:00" << 120 << "CD0";
        QTest::newRow("yes, timing cancelled") << true << true << false << "18:00" << "18:30" << 60 << "";
        QTest::newRow("no") << true << false << true << "18:30" << "18:30" << 120 << "";
        QTest::newRow("no booking") << false << false << true << "18:30" << "18:30" << 120 << "";
    }
    void thePickTakesOverABookingOnYes()
    {
        QFETCH(bool, booked);
        QFETCH(bool, yes);
        QFETCH(bool, confirmed);
        QFETCH(QString, shownStart);
        QFETCH(QString, begin);
        QFETCH(int, minutes);
        QFETCH(QString, bookingCode);
        f->venues();
        if (booked)
            booking("0");
        BoxRecorder boxes;
        // The reply must be set before the picker runs, since the question comes up inside its OK
        // click.
        boxes.answer(yes);
        ModalScript script;
        QDateTime seen;
        TPub_ChangDiChoiceDlg dlg;
        dlg.ensureCreated();
        dlg.BegDateTime = kEvening;
        dlg.EndDateTime = kEvening.addSecs(3600);
        dlg.MinsTotal = 60;
        // The first step acts on the picker itself. Its OK click opens the timing dialog, which
        // takes the second step while this one is still running, so both must be queued before
        // execModal and in this order.
        script.then([&](QDialog &) {
            dlg.qryChangDi->setCurrentRow(0);
            dlg.btnOKClick();
            return dlg.result();
        });
        // A null start makes the step cancel. The typed start equals the expected begin, so a
        // confirmed row ends with exactly what was entered.
        script.then(timing(confirmed ? begin : QString(), QStringLiteral("120"), &seen));
        QCOMPARE(common::execModal(dlg), int(QDialog::Accepted));
        QCOMPARE(boxes.count(), booked ? 1 : 0);
        if (booked)
            QCOMPARE(boxes.lastText(), QStringLiteral("场地[V1]有预订,是->预订开场,否->正常开场?"));
        QCOMPARE(seen.toString(QStringLiteral("HH:mm")), shownStart);
        QCOMPARE(dlg.ChangDiCode, QStringLiteral("V1"));
        QCOMPARE(dlg.ChangDiName, QStringLiteral("一号"));
        QCOMPARE(dlg.BegDateTime.toString(QStringLiteral("HH:mm")), begin);
        QCOMPARE(dlg.MinsTotal, minutes);
        // The three timing fields must agree in every outcome: 18:00 with 120 minutes ends at
        // 20:00, and the cancelled 18:30 with 60 ends at 19:30.
        QCOMPARE(dlg.EndDateTime, dlg.BegDateTime.addSecs(minutes * 60));
        QCOMPARE(dlg.BookingCode, bookingCode);
        // The picker itself writes nothing: the line builder marks the booking with its line.
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_ChangDiOrder WHERE Status = '1'")), 0);
    }

    void theDropDownFillsItsBox()
    {
        f->item(QStringLiteral("A1"));
        f->item(QStringLiteral("A2"));
        common::DataSet source;
        source.setQuery(f->db(), QStringLiteral("SELECT ItemCode, ItemName, price FROM Sp_ItemDetail ORDER BY ItemCode"));
        source.setReadOnly(true);
        source.open();
        QLineEdit box;
        // Nothing here deletes the list. The QPointer below turns null once it is destroyed, which
        // is how the test sees that it went by itself.
        auto *list = new TPub_DropDownForm(&box);
        list->ensureCreated();
        QPointer<TPub_DropDownForm> alive(list);
        // Source and target are both set before show(), which renames the columns of the source
        // and hides the price.
        list->SourceQuery = &source;
        list->TargetEdit = &box;
        list->show();
        QCOMPARE(source.field(QStringLiteral("ItemCode")).label(), QStringLiteral("项目编码"));
        QCOMPARE(source.field(QStringLiteral("ItemName")).label(), QStringLiteral("项目名称"));
        QVERIFY(!source.field(QStringLiteral("price")).isVisible());
        // Rows are sorted by ItemCode, so index 1 is A2; picking other than the first row proves
        // that the current row is used.
        QVERIFY(source.setCurrentRow(1));
        list->btnOKClick();
        QCOMPARE(box.text(), QStringLiteral("A2"));
        QTRY_VERIFY(alive.isNull()); // it frees itself
    }

    // Given lines of every non-cancelled bill of a group, with the list-price money and the
    // reduction beside each, and the sums below.
    void theViewerListsTheModesLines()
    {
        f->item(QStringLiteral("A1"), QStringLiteral(", isGive"), QStringLiteral(", 'y'"));
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, MergevouCode) VALUES ('KD2', 'BD1'), ('KD3', 'BD1'), ('KD4', 'BD1')"));
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET isCancel = 'y' WHERE vouCode = 'KD4'"));
        // Just XD1 and XD2 qualify. XD3 is not given, XD4 is a cancelled line, XD5 belongs to the
        // cancelled bill KD4 and XD6 to KD1, which is outside group BD1. XD2 shows that a NULL
        // isCancel counts as not cancelled.
        f->exec(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, number, ItemPrice, price, Discount, MoneyTotal, isGive, isCancel) VALUES "
                               "('XD1', 'KD2', 'A1', 2, 20, 20, 1, 0, 'y', 'n'), ('XD2', 'KD3', 'A1', 1, 20, 15, 1, 15, 'y', NULL), "
                               "('XD3', 'KD3', 'A1', 1, 20, 20, 1, 20, 'n', 'n'), ('XD4', 'KD3', 'A1', 1, 20, 20, 1, 0, 'y', 'y'), "
                               "('XD5', 'KD4', 'A1', 1, 20, 20, 1, 0, 'y', 'n'), ('XD6', 'KD1', 'A1', 1, 20, 20, 1, 0, 'y', 'n')"));
        TSY_ItemDetailDlg dlg;
        dlg.ensureCreated();
        dlg.ViewMode = QStringLiteral("ItemGiveMoney");
        dlg.VouCode = QStringLiteral("KD1");
        // With a group set, the group decides and not the bill: XD6 of KD1 stays out although
        // VouCode names KD1.
        dlg.MergevouCode = QStringLiteral("BD1");
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("赠送金额"));
        QStringList listed;
        for (int i = 0; i < dlg.qryItemDetail->rowCount(); ++i)
            listed << dlg.qryItemDetail->row(i).text(QStringLiteral("kvouCode"));
        listed.sort();
        QCOMPARE(listed, (QStringList{"XD1", "XD2"}));
        // List price times number gives 2 x 20 + 1 x 20 = 60; charged are 0 + 15 = 15; the
        // reduction is the difference, 45.
        QCOMPARE(dlg.cxgrdItemDetail->footerText(QStringLiteral("ItemMoneyTotal")), QStringLiteral("60.00"));
        QCOMPARE(dlg.cxgrdItemDetail->footerText(QStringLiteral("MoneyTotal")), QStringLiteral("15.00"));
        QCOMPARE(dlg.cxgrdItemDetail->footerText(QStringLiteral("zkTotal")), QStringLiteral("45.00"));
        QCOMPARE(dlg.qryItemDetail->field(QStringLiteral("zkTotal")).label(), QStringLiteral("优惠金额"));
        QVERIFY(dlg.cxgrdItemDetail->columnColour(QStringLiteral("ItemMoneyTotal")).second.isValid());
        QVERIFY(!dlg.cxgrdItemDetail->columnColour(QStringLiteral("zkTotal")).second.isValid());
        // Hidden first, so that the next show() is a fresh showing that takes up the changed mode.
        dlg.hide();
        // Another mode on the bill alone; the shaded column follows the mode.
        dlg.ViewMode = QStringLiteral("ZkMoney");
        dlg.MergevouCode.clear();
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("已优惠项目金额"));
        // KD1 does have the given line XD6, but this mode does not count it.
        QCOMPARE(dlg.qryItemDetail->rowCount(), 0);
        QVERIFY(dlg.cxgrdItemDetail->columnColour(QStringLiteral("zkTotal")).second.isValid());
        QCOMPARE(itemdetail::caption(QStringLiteral("other")), QStringLiteral("项目明细"));
        // These modes are only checked for a query that opens; the mode's name is the failure
        // text, as the loop would otherwise hide which one broke.
        for (const char *mode : {"ItemCanGiveMoney", "ItemZkMoney", "HWFMoney", "ItemPriceRuleMoney", "all"}) {
            dlg.hide();
            dlg.ViewMode = QLatin1String(mode);
            dlg.show();
            QVERIFY2(dlg.qryItemDetail->isActive(), mode);
        }
    }
};

// The test class is declared in this source file, so the moc output included below is needed for
// its Q_OBJECT code.
ZUR_TEST_MAIN(tst_billingdialogs)
#include "tst_billingdialogs.moc"
