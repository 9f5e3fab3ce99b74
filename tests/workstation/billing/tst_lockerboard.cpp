/*
 * Exercises the locker board window TSY_CWGHire, from its tiles, menu and refresh timer to
 * stopping a hire and opening the rental dialog. Each test makes its own Lockers fixture, opens
 * the board on it, and often changes the database afterwards as another desk would, so that the
 * drawn tiles and the stored rows differ. It then calls the window's handlers directly and
 * compares tiles, rows and notices. BoxRecorder and ModalScript stand in for the user and must be
 * set up before the action that opens a box or dialog. IdleMark is "y" while the board is free and
 * "n" while an action holds it.
 */
#include "tests/database/desk/LockerRows.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include "database/Errors.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/BillingForms.h"
#include "database/desk/LockerHire.h"
#include "workstation/billing/UntSY_CWGHire.h"
#include "workstation/billing/UntSY_ChuWuDlg.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

namespace {

// Written out here as plain values, so a changed colour in the board shows up as a failure. Blue
// marks a long hire (CZ), red a short one (LZ), and the free colour also serves a state the board
// does not know.
const QColor kFree(205, 235, 207), kLong(196, 198, 238), kShort(244, 167, 151), kStopped(227, 224, 170);

// The locker rows (LockerRows) on a signed-in desk, and the board on them.
struct Lockers : LockerRows<SignedIn> {
    // Opens the board on the rows as they are at this moment, so set up data and settings first.
    // The caller owns the window; declare it after the fixture, so that it is destroyed while the
    // database still exists. The fixed width keeps the tile layout independent of the screen the
    // test runs on.
    std::unique_ptr<TSY_CWGHire> open()
    {
        std::unique_ptr<TSY_CWGHire> w(createForm<TSY_CWGHire>());
        w->board().setScreenWidth(1024);
        w->resize(1024, 700);
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
};

// Tests look the tile up again after each action instead of keeping the pointer, so they do not
// depend on a redraw keeping the same node.
TGraphNode *tile(TSY_CWGHire &w, const QString &code)
{
    return w.board().tileOf(code);
}

// The texts of the entries the window left visible, in menu order. It reads each action's own
// flag, so an empty list means nothing was offered, whether or not the menu is on screen.
QStringList visibleEntries(const TSY_CWGHire &w)
{
    QStringList out;
    for (QAction *a : w.pmRoom->actions())
        if (a->isVisible())
            out << a->text();
    return out;
}

} // namespace

// There is no init() here: each test holds its fixture, recorders and window as locals, which are
// torn down in reverse order even when a check fails and returns early.
class tst_lockerboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerBillingForms();
    }

    void refreshInterval_data()
    {
        // The setting counts minutes: 3 gives 3 x 60000 = 180000 ms. Zero, a negative number and
        // NULL all fall back to two minutes, 120000 ms.
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("ms");
        QTest::newRow("0") << QVariant(0) << 120000;
        QTest::newRow("negative") << QVariant(-2) << 120000;
        QTest::newRow("empty") << QVariant() << 120000;
        QTest::newRow("3") << QVariant(3) << 180000;
    }
    void refreshInterval()
    {
        QFETCH(QVariant, setting);
        QFETCH(int, ms);
        Lockers f;
        f.exec(QStringLiteral("UPDATE Sys_LocalConfig SET CWGRefreshRate = ?"), {setting});
        // The desk is already signed in, so its settings are loaded again after the UPDATE and
        // before the board opens and starts its timer.
        f.dm.OpenLocalConfig(common::GetMachineName());
        auto w = f.open();
        QCOMPARE(w->tmrRefresh->interval(), ms);
        QVERIFY(w->tmrRefresh->isActive());
        QCOMPARE(w->IdleMark(), QStringLiteral("y"));
    }

    // Each state's colour, text and hint; the hire's text and number on a hired tile; the
    // type headers; the twelve toolbar actions hidden.
    void tilesByState()
    {
        Lockers f;
        auto w = f.open();
        QCOMPARE(w->tileCount(), 9);
        struct Expect { const char *code; QColor colour; QString text, hint, vou; };
        // The line break comes first, so the word sits on the second line of the tile. The
        // comparison is exact, including the order of "\n\r".
        const QString free = QStringLiteral("\n\r空闲");
        const Expect expected[] = {
            {"L1", kFree, free, QStringLiteral("KX"), QString()},
            {"L2", kFree, free, QStringLiteral("KX"), QString()},
            {"L3", kLong, QStringLiteral("王五\n\r2026-01-05至\n\r2026-02-05"), QStringLiteral("CZ"), QStringLiteral("H1")},
            {"L4", kShort, QStringLiteral("\n\r租用"), QStringLiteral("LZ"), QStringLiteral("KD9")},
            {"L5", kStopped, QStringLiteral("\n\r停用"), QStringLiteral("TY"), QString()},
            {"L6", kLong, QStringLiteral("王五\n\r2026-01-05至\n\r2026-02-05"), QStringLiteral("CZ"), QStringLiteral("H2")},
            {"L7", kFree, QString(), QString(), QString()},
            {"L8", kFree, free, QStringLiteral("KX"), QString()},
            {"L9", kFree, free, QStringLiteral("KX"), QString()},
        };
        // L2 has an empty status and is drawn as free, hint KX included. L7 holds a state the
        // board does not know: it gets the free colour, but no text and no hint. L4 is a short
        // hire with no row of its own in SY_ChuWu, so it shows only the word and its bill number.
        for (const Expect &e : expected) {
            TGraphNode *t = tile(*w, QLatin1String(e.code));
            // Returns before the pointer is used and names the locker that has no tile.
            QVERIFY2(t, e.code);
            QCOMPARE(t->Brush().color(), e.colour);
            QCOMPARE(t->Text(), e.text);
            QCOMPARE(t->Hint(), e.hint);
            QCOMPARE(t->TileVouCode(), e.vou);
            QCOMPARE(t->LeftTopText(), QLatin1String(e.code));
            QCOMPARE(t->RightTopText(), QString(QStringLiteral("柜") + QLatin1String(e.code)));
        }
        // In OrderID order: one group per type run, under its header.
        QCOMPARE(w->board().board().headers().at(0)->text(), QStringLiteral(" ★男柜"));
        QCOMPARE(w->board().board().headers().at(1)->text(), QStringLiteral(" ★女柜"));
        QVERIFY(w->board().board().headers().at(2)->isHidden());
        QVERIFY(tile(*w, QStringLiteral("L9"))->Top() > tile(*w, QStringLiteral("L8"))->Top());
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actSave, w->actQuery, w->actDesign, w->actExport, w->actPrint})
            QVERIFY(!a->isVisible());
        // A click selects; a click on the selected tile gives its colour back.
        w->RoomCanvasObjectClick(tile(*w, QStringLiteral("L3")));
        // Red marks the selection, whatever the state; the second click must bring back the colour
        // of L3's own state.
        QCOMPARE(tile(*w, QStringLiteral("L3"))->Brush().color(), QColor(255, 0, 0));
        w->RoomCanvasObjectClick(tile(*w, QStringLiteral("L3")));
        QCOMPARE(tile(*w, QStringLiteral("L3"))->Brush().color(), kLong);
    }

    // The menu follows the locker as stored when it opens, whatever its tile shows.
    void menuByStoredState_data()
    {
        QTest::addColumn<QString>("locker");
        QTest::addColumn<QString>("storedNow");  // "-" leaves the locker as drawn
        QTest::addColumn<QStringList>("entries");
        // The two sets of entries: hiring out for a locker that can be let, renewing and stopping
        // for one that is held. The rows without entries expect an empty menu.
        const QStringList hire{QStringLiteral("出租")}, held{QStringLiteral("续租"), QStringLiteral("停租")};
        QTest::newRow("free") << "L1" << "-" << hire;
        QTest::newRow("empty status") << "L2" << "-" << hire;
        QTest::newRow("long hire") << "L3" << "-" << held;
        QTest::newRow("short hire without its row") << "L4" << "-" << held;
        QTest::newRow("out of service") << "L5" << "-" << QStringList();
        // The menu offers L7 for hire, while a double click on the same tile opens a renewal; see
        // doubleClickOpensTheRentalDialog_data.
        QTest::newRow("another state") << "L7" << "-" << hire;
        QTest::newRow("put out of service meanwhile") << "L1" << "TY" << QStringList();
        QTest::newRow("hired meanwhile") << "L1" << "CZ" << held;
        QTest::newRow("removed meanwhile") << "L1" << "gone" << QStringList();
    }
    void menuByStoredState()
    {
        QFETCH(QString, locker);
        QFETCH(QString, storedNow);
        QFETCH(QStringList, entries);
        Lockers f;
        auto w = f.open();
        // "gone" is not a status but asks for the row to be deleted. Both changes come after
        // open(), so the tile still shows the old state when the menu is built.
        if (storedNow == u"gone")
            f.exec(QStringLiteral("DELETE FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ?"), {locker});
        else if (storedNow != u"-")
            f.exec(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = ? WHERE ChuWuGuiCode = ?"), {storedNow, locker});
        w->RoomCanvasObjectContextPopup(tile(*w, locker));
        QCOMPARE(visibleEntries(*w), entries);
        // The tile is selected and turns red even when no entry is offered or the locker's row no
        // longer exists.
        QCOMPARE(w->SelectedChuWuGuiCode, locker);
        QCOMPARE(tile(*w, locker)->Brush().color(), QColor(255, 0, 0));
    }

    // "停租" stamps the hire and frees the locker in one transaction; without an open hire it
    // frees the locker alone; "No" changes nothing. The board redraws either way.
    void stop_data()
    {
        QTest::addColumn<QString>("locker");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("hire");  // the hire stamped, "" when none
        QTest::newRow("hire") << "L3" << true << "H1";
        QTest::newRow("no open hire") << "L4" << true << "";
        QTest::newRow("answered no") << "L3" << false << "";
    }
    void stop()
    {
        QFETCH(QString, locker);
        QFETCH(bool, yes);
        QFETCH(QString, hire);
        Lockers f;
        BoxRecorder boxes;
        auto w = f.open();
        // Read before the stop, as the value that must survive a "No".
        const QString before = f.status(locker);
        // Opening the menu selects the locker that "停租" acts on, so it has to come before the
        // trigger.
        w->RoomCanvasObjectContextPopup(tile(*w, locker));
        // Queued in advance, because the question is asked and answered inside trigger().
        boxes.answer(yes);
        w->actTZ->trigger();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), QString(QStringLiteral("确认要停租储物柜[") + locker + QStringLiteral("]吗?")));
        QCOMPARE(f.status(locker), yes ? QStringLiteral("KX") : before);
        if (yes)
            QCOMPARE(f.lockerBill(locker), QString());
        if (!hire.isEmpty()) {
            QCOMPARE(f.stoppedBy(hire), QStringLiteral("admin"));
            QVERIFY(!f.text(QStringLiteral("SELECT shDate FROM SY_ChuWu WHERE vouCode = ?"), {hire}).isEmpty());
        }
        // The fixture already holds one stamped hire. Stopping H1 makes two; a stop without an
        // open hire, or a "No", leaves one.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu WHERE COALESCE(shUser, '') <> ''")), hire.isEmpty() ? 1 : 2);
        QCOMPARE(tile(*w, locker)->Hint(), yes ? QStringLiteral("KX") : before);
        QCOMPARE(w->IdleMark(), QStringLiteral("y"));
    }

    // A stop the database refuses rolls both updates back and says so.
    void failedStopRollsBack()
    {
        Lockers f;
        BoxRecorder boxes;
        auto w = f.open();
        // Set after the board is open. From here updates of the locker table fail, while SY_ChuWu,
        // which takes the hire's stamp, could still be written.
        failUpdates(f.db(), QStringLiteral("Bas_ChuWuGui"));
        w->RoomCanvasObjectContextPopup(tile(*w, QStringLiteral("L3")));
        boxes.answer(true);
        w->actTZ->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("停租失败!"));
        // An empty stamp shows that the hire was not left stopped with its locker still taken. The
        // board must also be free again, or later refreshes would be held back.
        QCOMPARE(f.stoppedBy(QStringLiteral("H1")), QString());
        QCOMPARE(f.status(QStringLiteral("L3")), QStringLiteral("CZ"));
        QCOMPARE(w->IdleMark(), QStringLiteral("y"));
    }

    // A double click opens the rental dialog: a new hire on a free tile, a renewal of the
    // tile's hire on a hired one, nothing on a stopped one. Cancelled, nothing changes.
    void doubleClickOpensTheRentalDialog_data()
    {
        QTest::addColumn<QString>("locker");
        QTest::addColumn<QString>("mode");  // "" when no dialog opens
        QTest::addColumn<QString>("hire");  // the row handed over
        QTest::newRow("free") << "L1" << "Add" << "";
        QTest::newRow("empty status") << "L2" << "Add" << "";
        QTest::newRow("hired") << "L3" << "Edit" << "H1";
        // A state the board does not know counts as hired here, but there is no hire to hand over,
        // so the dialog's source stays empty.
        QTest::newRow("another state renews") << "L7" << "Edit" << "";
        QTest::newRow("out of service") << "L5" << "" << "";
    }
    void doubleClickOpensTheRentalDialog()
    {
        QFETCH(QString, locker);
        QFETCH(QString, mode);
        QFETCH(QString, hire);
        Lockers f;
        BoxRecorder boxes;
        ModalScript script;
        auto w = f.open();
        const QString hint = tile(*w, locker)->Hint();
        QString seen, idleWhileOpen;
        // Runs inside the dialog while it is open, and its return value closes it. A dialog of
        // another type is rejected at once and leaves seen empty, which fails the comparison
        // below.
        script.then([&](QDialog &d) {
            auto *dlg = qobject_cast<TSY_ChuWuDlg *>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            // Mode, locker and the dialog's VouCode, then the row handed over. L3 gives
            // "Edit|L3||H1|王五" and L1 gives "Add|L1||"; the double bar is the VouCode, still empty
            // in both modes.
            seen = dlg->Mode + u'|' + dlg->ChuWuGuiCode + u'|' + dlg->VouCode + u'|';
            if (dlg->SourceData && !dlg->SourceData->isEmpty())
                seen += dlg->SourceData->current().text(QStringLiteral("vouCode")) + u'|'
                        + dlg->SourceData->current().text(QStringLiteral("MemberName"));
            idleWhileOpen = w->IdleMark();
            // Another desk's change while the dialog is open shows once it closes.
            f.exec(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'TY' WHERE ChuWuGuiCode = 'L9'"));
            return int(QDialog::Rejected);
        });
        w->RoomCanvasObjectDblClick(tile(*w, locker));
        QCOMPARE(script.shown(), mode.isEmpty() ? 0 : 1);
        if (!mode.isEmpty())
            QCOMPARE(seen, mode + u'|' + locker + u"||" + (hire.isEmpty() ? QString() : hire + QStringLiteral("|王五")));
        QCOMPARE(boxes.count(), 0);
        // The four hires of the fixture: a cancelled dialog adds none.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu")), 4);
        QCOMPARE(idleWhileOpen, mode.isEmpty() ? QString() : QStringLiteral("n"));
        // L9 is changed only from within the dialog's script, so for L5, where no dialog opens, it
        // keeps KX. In the other rows TY shows that the board redraws even after a cancel.
        QCOMPARE(tile(*w, QStringLiteral("L9"))->Hint(), mode.isEmpty() ? QStringLiteral("KX") : QStringLiteral("TY"));
        QCOMPARE(tile(*w, locker)->Hint(), hint);
        QCOMPARE(w->IdleMark(), QStringLiteral("y"));
    }

    // A free tile another desk has hired since the board was drawn is not hired again.
    void doubleClickOnALockerTakenMeanwhile()
    {
        Lockers f;
        BoxRecorder boxes;
        ModalScript script;
        auto w = f.open();
        // The hire goes in through a second connection, and the board is not told. Its tile for L1
        // still looks free when it is double-clicked.
        Lockers::hireAt(f.database->connect(QStringLiteral("deskB")), QStringLiteral("H9"), QStringLiteral("L1"), QStringLiteral("M002"));
        w->RoomCanvasObjectDblClick(tile(*w, QStringLiteral("L1")));
        QCOMPARE(script.shown(), 0);
        QCOMPARE(boxes.lastText(), QStringLiteral("储物柜[L1]已占用,请查证!"));
        QCOMPARE(tile(*w, QStringLiteral("L1"))->Hint(), QStringLiteral("CZ")); // redrawn
        QCOMPARE(tile(*w, QStringLiteral("L1"))->Text(), QStringLiteral("李四\n\r2026-01-05至\n\r2026-01-05"));
    }

    // Desk A stops from a board drawn before desk B stopped that hire and hired the locker
    // again: A's stale stop changes nothing.
    void staleStopChangesNothing_data()
    {
        // After desk B's work both lockers are in state CZ. For L3 that is also the state desk A
        // saw, so the status alone cannot reveal the change; the hire's number, H1 against H9,
        // can.
        QTest::addColumn<QString>("locker");
        QTest::addColumn<QString>("oldHire");
        QTest::newRow("with its hire") << "L3" << "H1";
        QTest::newRow("without an open hire") << "L4" << "";
    }
    void staleStopChangesNothing()
    {
        QFETCH(QString, locker);
        QFETCH(QString, oldHire);
        Lockers f;
        BoxRecorder boxes;
        auto w = f.open();
        // Desk A's selection is made now and keeps the hire number of this moment, which is what
        // makes its later stop stale.
        w->RoomCanvasObjectContextPopup(tile(*w, locker));
        {
            const db::Database deskB = f.database->connect(QStringLiteral("deskB"));
            // Desk B stops the very hire that A has selected, under user "0002", and then hires
            // the locker out again as H9.
            QCOMPARE(db::lockerboard::stopHire(deskB, locker, w->SelectedVouCode, QStringLiteral("0002"), deskB.serverNow()),
                     db::lockerboard::StopResult::Stopped);
            Lockers::hireAt(deskB, QStringLiteral("H9"), locker, QStringLiteral("M002"));
        }
        boxes.answer(true);
        w->actTZ->trigger();
        QCOMPARE(boxes.lastText(), QString(QStringLiteral("储物柜[") + locker + QStringLiteral("]状态已改变,请刷新后重试!")));
        QCOMPARE(f.status(locker), QStringLiteral("CZ"));
        QCOMPARE(f.stoppedBy(QStringLiteral("H9")), QString());
        // The old hire keeps desk B's stamp; desk A's "admin" must not replace it.
        if (!oldHire.isEmpty())
            QCOMPARE(f.stoppedBy(oldHire), QStringLiteral("0002"));
        QCOMPARE(tile(*w, locker)->TileVouCode(), QStringLiteral("H9"));
    }

    // The timer and the refresh do nothing while an action holds the board.
    void noRefreshWhileBusy()
    {
        Lockers f;
        auto w = f.open();
        f.exec(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'TY' WHERE ChuWuGuiCode = 'L1'"));
        // IdleMark() gives access to the mark itself, so the test can hold the board as a running
        // action would. The timer's handler is called directly, which spares a wait of minutes.
        w->IdleMark() = QStringLiteral("n");
        w->tmrRefreshTimer();
        QCOMPARE(tile(*w, QStringLiteral("L1"))->Hint(), QStringLiteral("KX"));
        w->IdleMark() = QStringLiteral("y");
        // The key goes to the focused widget if it belongs to this window, as a real key press
        // would, and otherwise to the window itself, since a platform may give the window no
        // focus.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w.get(), Qt::Key_F5);
        QCOMPARE(tile(*w, QStringLiteral("L1"))->Hint(), QStringLiteral("TY"));
    }

    // With ZUR_SCREENSHOT set to a file name, the board of the fixture is saved there.
    void screenshot()
    {
        const QString file = qEnvironmentVariable("ZUR_SCREENSHOT");
        if (file.isEmpty())
            QSKIP("ZUR_SCREENSHOT not set");
        Lockers f;
        auto w = f.open();
        w->showMaximized();
        // The window must be on screen before it is grabbed; the wait fails the test if it never
        // appears.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->RoomCanvasObjectClick(tile(*w, QStringLiteral("L4")));
        // Lets the event loop finish layout and painting, so that the picture includes the
        // maximized size and the selected L4. The image format follows from the file name's
        // suffix.
        QTest::qWait(300);
        QVERIFY(w->grab().save(file));
    }
};

ZUR_TEST_MAIN(tst_lockerboard)
#include "tst_lockerboard.moc"
