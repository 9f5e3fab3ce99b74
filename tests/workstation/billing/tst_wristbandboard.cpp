/*
 * Tests the wristband board form: its tiles, context menu, card box, timed refresh, bill
 * cancelling and list mode. Each test fills a Board fixture with wristbands and bills, opens the
 * form on it and calls the form's handlers or triggers its actions. The ordering, checkout and
 * opening dialogs are replaced by RecordingDialog, which notes what it was given in static lists
 * cleared before each test. Results are read from three places: the tiles, those lists and the
 * database. Changes made by another desk are imitated by writing to the database after the form is
 * open.
 */
#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "common/DataGrid.h"
#include "database/Bills.h"
#include "tests/support/Recorders.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/billing/DeskQueryPanel.h"
#include "workstation/billing/MemberHintPanel.h"
#include "workstation/billing/UntSY_ShouPaiKaiDan.h"
#include "database/desk/WristbandBoard.h"
#include "workstation/billing/WristbandBoard.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QRegularExpression>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

namespace {

// Stands in for the ordering, checkout and opening dialogs: records what the board passed.
class RecordingDialog : public TBase_frm {
    Q_OBJECT
    Q_PROPERTY(QString VouCode MEMBER VouCode)
    Q_PROPERTY(QString MergevouCode MEMBER MergevouCode)
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString KeyCode MEMBER KeyCode)
public:
    // The kind is the form name this instance is registered under, and it leads the recorded line.
    explicit RecordingDialog(const QString &kind) : m_kind(kind) {}
    // Backing members of the properties above, which let a caller holding a plain QWidget set them
    // by name.
    QString VouCode, MergevouCode, Mode, KeyCode;
    // What each dialog was given, one line per dialog shown.
    static QStringList shown;
    // Whether the bill was locked while the dialog was open.
    static QStringList lockedWhileOpen;

protected:
    // Records at show time, so the values must be set before the dialog is shown. The line reads
    // kind, bill, group, mode and key, as in "TSY_ItemXDDlg:KD1:BD1::" for an order on bill KD1 of
    // group BD1.
    void showEvent(QShowEvent *event) override
    {
        TBase_frm::showEvent(event);
        shown << QStringLiteral("%1:%2:%3:%4:%5").arg(m_kind, VouCode, MergevouCode, Mode, KeyCode);
        // An opening dialog has no bill yet, so there is no lock to read. Otherwise the lock is
        // read through the application's shared connection while the dialog is still up.
        if (!VouCode.isEmpty())
            lockedWhileOpen << db::value::text(common::PubDM->AdoConn.scalar(
                QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = ?"), {VouCode}));
    }

private:
    QString m_kind;
};
// Shared by all instances, since the dialogs are created and destroyed inside the form under test.
QStringList RecordingDialog::shown;
QStringList RecordingDialog::lockedWhileOpen;

// Called after registerBillingForms, so these are the last registrations made under the three
// names. The factory captures its own copy of the name because it runs long after the loop has
// ended.
void registerRecordingDialogs()
{
    for (const char *kind : {"TSY_ItemXDDlg", "TSY_ItemJZDlg", "TSY_SPKDDlg"})
        registerForm({QString::fromLatin1(kind), QString(), [k = QString::fromLatin1(kind)]() -> QWidget * {
                          return createForm<RecordingDialog>(k);
                      }});
}

// Wristbands of two types, a member card and bills.
struct Board : BillingFixture {
    // Sets up types and one member but no wristbands, lockers or bills; each test adds those it
    // needs. Seeded bills are removed so that lists and counts hold the test's own.
    Board()
    {
        exec(QStringLiteral("DELETE FROM SY_OpenOrder"));
        exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName, OrderID) VALUES "
                            "('01', '男宾', 1), ('02', '女宾', 2)"));
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, OrderID) VALUES ('01', '男柜', 1), ('02', '女柜', 2)"));
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 1)"));
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE) "
                            "VALUES ('M001', 'CHIP01', '1', 'T1', '1', '王五', 100)"));
    }
    // Derives the name and chip from the code: 001 becomes 牌001 with chip C001. The stop flag is a
    // separate column from the status, so a wristband can be stopped while its status is still KX.
    void band(const QString &code, const QString &status, const QString &type = QStringLiteral("01"), int order = 10,
              const QString &stop = QStringLiteral("n"))
    {
        exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiName, ShouPaiChipCode, Status, isStop, OrderID) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {type, code, QString(QStringLiteral("牌") + code), QString(QStringLiteral("C") + code), status, stop, order});
    }
    // Adds an open bill at a fixed 09:30, the time the tiles show. The member name is filled in
    // only along with a card. The wristband's status is not touched, so the caller must give the
    // band a matching one.
    void bill(const QString &code, const QString &band, const QString &card = QString(), const QString &group = QString())
    {
        exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, vouDate, ShouPaiCode, CardCode, MemberName, MergevouCode, "
                            "CreateDateTime, CreateUser) VALUES (?, 'SP', ?, ?, ?, ?, ?, ?, 'admin')"),
             {code, QDate(2026, 1, 5), band, card, card.isEmpty() ? QString() : QStringLiteral("王五"), group,
              QDateTime(QDate(2026, 1, 5), QTime(9, 30))});
    }
    // Adds a locker without tying it to a bill; the tests that need the link write it themselves.
    void locker(const QString &code, const QString &status = QStringLiteral("KX"), const QString &type = QStringLiteral("01"))
    {
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status, isStop, OrderID) "
                            "VALUES (?, ?, ?, ?, 'n', 1)"),
             {type, code, QString(QStringLiteral("柜") + code), status});
    }
    // Reads the stored status, which can differ from the tile until the board refreshes.
    QString status(const QString &band)
    {
        return text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = ?"), {band});
    }
    // Creates the role and its user, then signs that user in. Call it before open(), so that the
    // form is created under those rights. The names are found by substring, which works because
    // none of the three contains another.
    void signInWith(const QString &rights)
    {
        // A role with exactly the rights named ("isItemXiaDan,isBillCancel").
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isItemXiaDan, isBillCancel, isShouYaJin) VALUES ('09', '前台', ?, ?, ?)"),
             {rights.contains(u"isItemXiaDan") ? QStringLiteral("y") : QStringLiteral("n"),
              rights.contains(u"isBillCancel") ? QStringLiteral("y") : QStringLiteral("n"),
              rights.contains(u"isShouYaJin") ? QStringLiteral("y") : QStringLiteral("n")});
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0009', '前台', '09', 'n')"));
        dm.OpenLogin(QStringLiteral("0009"));
    }
    std::unique_ptr<TSY_ShouPaiKaiDan> open(int screenWidth = 1024)
    {
        std::unique_ptr<TSY_ShouPaiKaiDan> w(createForm<TSY_ShouPaiKaiDan>());
        // Fixes the width used for the layout before the form is shown, so tile positions do not
        // depend on the screen of the machine running the tests.
        w->board().setScreenWidth(screenWidth);
        w->resize(1024, 700);
        w->show();
        // A widget takes keyboard focus only in the active window, and the card box tests call
        // setFocus().
        QApplication::setActiveWindow(w.get());
        return w;
    }
};

// Gives null when the board has no tile for the code. Look the tile up again after a rebuild
// rather than keeping the pointer.
TGraphNode *tile(TSY_ShouPaiKaiDan &w, const QString &code)
{
    return w.board().tileOf(code);
}

// Collects the texts in menu order from the actions themselves, leaving out separators and hidden
// entries.
QStringList visibleEntries(const TSY_ShouPaiKaiDan &w)
{
    QStringList out;
    for (QAction *a : w.pmRoom->actions())
        if (!a->isSeparator() && a->isVisible())
            out << a->text();
    return out;
}

} // namespace

class tst_wristbandboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerBillingForms();
        registerRecordingDialogs();
    }
    // Runs before each data row as well, so one row's dialogs cannot be counted in the next.
    void init()
    {
        RecordingDialog::shown.clear();
        RecordingDialog::lockedWhileOpen.clear();
    }

    void refreshInterval_data()
    {
        // Minutes become milliseconds, 3 * 60000 = 180000; zero and negative settings fall back to
        // two minutes instead of stopping the refresh or making it spin.
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("ms");
        QTest::newRow("zero") << 0 << 120000;
        QTest::newRow("negative") << -1 << 120000;
        QTest::newRow("three") << 3 << 180000;
    }
    void refreshInterval()
    {
        QFETCH(int, minutes);
        QFETCH(int, ms);
        QCOMPARE(TSY_ShouPaiKaiDan::refreshInterval(minutes), ms);
    }

    void tilesPerRow_data()
    {
        // Tiles stand 62 pixels apart. 15 of them take 930 of 1024 pixels and 21 take 1302 of
        // 1366; one more would fit by plain division in both cases, so the layout stops a row
        // earlier than that. A width of 100 must still give one tile, never a row of none.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("perRow");
        QTest::newRow("1024") << 1024 << 15;
        QTest::newRow("1366") << 1366 << 21;
        QTest::newRow("narrower than one tile") << 100 << 1;
    }
    void tilesPerRow()
    {
        QFETCH(int, width);
        QFETCH(int, perRow);
        QCOMPARE(tiles::TileLayout(wristbandboard::boardSpec().tiles, width).perRow(), perRow);
    }

    // Each state's text, hint and colour, the bill fields of occupied tiles, selection, and
    // the colours as painted.
    void tilesByState()
    {
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("KX"));
        f.band(QStringLiteral("002"), QStringLiteral("ZY"));
        f.band(QStringLiteral("003"), QStringLiteral("XP"));
        f.band(QStringLiteral("004"), QStringLiteral("TY"));
        f.band(QStringLiteral("005"), QStringLiteral("ZY"));  // occupied, its bill not yet freed ... see below
        f.band(QStringLiteral("006"), QStringLiteral("WX"));
        // Gives 002 a card and a group, so its tile has a name and a merge code to show. KD2 has
        // neither, and its tile shows just the time.
        f.bill(QStringLiteral("KD1"), QStringLiteral("002"), QStringLiteral("M001"), QStringLiteral("BD1"));
        f.bill(QStringLiteral("KD2"), QStringLiteral("003"));
        f.bill(QStringLiteral("KD3"), QStringLiteral("005"));
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'y', LockMC_NM = 'DESK-B' WHERE vouCode = 'KD3'"));
        auto w = f.open();
        // A wristband shown "ZY" whose bill went meanwhile, without a refresh.
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y' WHERE vouCode = 'KD3'"));
        f.exec(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'ZY' WHERE ShouPaiCode = '005'"));
        // Redraws from the database without freeing wristbands, unlike the timed refresh; that is
        // why 005 can stay ZY here.
        w->board().RebuildTiles(f.db());

        // An occupied tile with an open bill starts with the time; without a member there is no
        // second line. Tiles with no bill leave the first line blank and put the state's word on
        // the second. The state WX is not one the board knows: it gets no hint and no text, and
        // takes the free colour.
        const struct {
            const char *code, *hint, *text, *vou, *merge;
            QColor colour;
        } expected[] = {
            {"001", "KX", "\n\r空闲", "", "", QColor(205, 235, 207)},
            {"002", "ZY", "09:30\n\r王五", "KD1", "BD1", QColor(196, 198, 238)},
            {"003", "XP", "09:30", "KD2", "", QColor(255, 196, 225)},
            {"004", "TY", "\n\r停用", "", "", QColor(227, 224, 170)},
            {"005", "ZY", "\n\r占用", "", "", QColor(196, 198, 238)},
            {"006", "", "", "", "", QColor(205, 235, 207)},
        };
        for (const auto &e : expected) {
            TGraphNode *t = tile(*w, QString::fromLatin1(e.code));
            // Stops at a missing tile and names its code, before the pointer is used.
            QVERIFY2(t, e.code);
            QCOMPARE(t->Hint(), QString::fromLatin1(e.hint));
            QCOMPARE(t->Text(), QString::fromUtf8(e.text));
            QCOMPARE(t->TileVouCode(), QString::fromLatin1(e.vou));
            QCOMPARE(t->TileMergeCode(), QString::fromLatin1(e.merge));
            QCOMPARE(t->LeftTopText(), QString::fromLatin1(e.code));
            QCOMPARE(t->Brush().color(), e.colour);
            QCOMPARE(t->Pen().color, QColor(0, 128, 0));
        }
        // The header of the one type, in white bold on blue.
        QLabel *header = w->findChild<QLabel *>(QStringLiteral("GLevelFenLei1"));
        QVERIFY(header && header->isVisible());
        QCOMPARE(header->text(), QStringLiteral(" ★男宾"));
        const QImage strip = header->grab().toImage();
        // Samples near the right end at half height, away from the caption at the left.
        QCOMPARE(QColor(strip.pixel(strip.width() - 2, strip.height() / 2)), QColor(62, 131, 171));
        QCOMPARE(header->palette().color(header->foregroundRole()), QColor(Qt::white));
        QVERIFY(header->font().bold());
        // The second type has no wristband here. Its header label exists but stays hidden.
        QVERIFY(!w->findChild<QLabel *>(QStringLiteral("GLevelFenLei2"))->isVisible());

        // Selection: a click paints red, a second click gives the state colour back; a click
        // on another tile moves the red.
        TGraphNode *first = tile(*w, QStringLiteral("001")), *second = tile(*w, QStringLiteral("002"));
        w->RoomCanvasObjectClick(first);
        QCOMPARE(first->Brush().color(), QColor(255, 0, 0));
        w->RoomCanvasObjectClick(second);
        QCOMPARE(first->Brush().color(), QColor(205, 235, 207));
        QCOMPARE(second->Brush().color(), QColor(255, 0, 0));
        // Clicking the selected tile clears the selection, and 002 gets its own occupied colour
        // back, not the free one.
        w->RoomCanvasObjectClick(second);
        QCOMPARE(second->Brush().color(), QColor(196, 198, 238));

        // Painted offscreen: the fill inside each tile.
        w->RoomCanvasObjectClick(first);
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter canvas(&image);
            w->RoomCanvas->PaintObjects(canvas, w->RoomCanvas->Objects());
        }
        // Four pixels in from the left and six up from the bottom lies within the tile's fill,
        // clear of its border.
        const auto fillAt = [&](TGraphNode *t) { return image.pixelColor(t->Left() + 4, t->Top() + t->Height() - 6); };
        QCOMPARE(fillAt(first), QColor(255, 0, 0));
        QCOMPARE(fillAt(tile(*w, QStringLiteral("003"))), QColor(255, 196, 225));
        QCOMPARE(fillAt(tile(*w, QStringLiteral("004"))), QColor(227, 224, 170));
    }

    // Rows of 15 on a 1024-pixel screen; a new type starts a new row under its header; an
    // 18th type has no header but keeps the offset.
    void layout()
    {
        Board f;
        // The codes are padded to two digits, A01 to A20, and the order number rises with them.
        // The second type's numbers start at 101.
        for (int i = 1; i <= 20; ++i)
            f.band(QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("KX"), QStringLiteral("01"), i);
        for (int i = 1; i <= 3; ++i)
            f.band(QStringLiteral("B%1").arg(i), QStringLiteral("KX"), QStringLiteral("02"), 100 + i);
        auto w = f.open(1024);
        const auto pos = [&](const char *code) {
            TGraphNode *t = tile(*w, QString::fromLatin1(code));
            return t ? QPoint(t->Left(), t->Top()) : QPoint(-1, -1);
        };
        // Tiles are 62 pixels apart across and 75 down, and a header takes 20. A16 is the first
        // tile of the second row, at 75 + 20 = 95.
        QCOMPARE(pos("A01"), QPoint(0, 20));
        QCOMPARE(pos("A15"), QPoint(14 * 62, 20));
        QCOMPARE(pos("A16"), QPoint(0, 75 + 20));
        QCOMPARE(pos("A20"), QPoint(4 * 62, 95));
        // The 20 tiles of the first type fill one row and part of a second. The next type starts
        // below both rows and both headers: 2 * 75 + 2 * 20 = 190, with its own header at 170.
        QCOMPARE(pos("B1"), QPoint(0, 2 * 75 + 40));
        QLabel *second = w->findChild<QLabel *>(QStringLiteral("GLevelFenLei2"));
        QVERIFY(second->isVisible());
        QCOMPARE(second->text(), QStringLiteral(" ★女宾"));
        QCOMPARE(second->y(), 2 * 75 + 20);

        // Eighteen types of one wristband each: the 18th gets no header strip.
        Board g;
        // Starts at 3 because the fixture already has types 01 and 02. Those have no wristbands,
        // so they take up no header and no space.
        for (int t = 3; t <= 20; ++t) {
            g.exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName, OrderID) VALUES (?, ?, ?)"),
                   {QString::number(t), QStringLiteral("类%1").arg(t), t});
            g.band(QStringLiteral("T%1").arg(t), QStringLiteral("KX"), QString::number(t), t);
        }
        auto v = g.open(1024);
        // Headers are numbered by their place on the board, not by type code: type 3 is under
        // GLevelFenLei1.
        for (int n = 1; n <= 17; ++n)
            QVERIFY(v->findChild<QLabel *>(QStringLiteral("GLevelFenLei%1").arg(n))->isVisible());
        QCOMPARE(v->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^GLevelFenLei"))).size(), 17);
        TGraphNode *last = tile(*v, QStringLiteral("T20"));
        // 17 rows and 18 header heights lie above it: 1275 + 360 = 1635.
        QCOMPARE(last->Top(), 17 * 75 + 18 * 20);
        QCOMPARE(last->Left(), 0);
    }

    // The type box: "全部" first, then the types; a chosen type shows only its wristbands.
    void typeFilter()
    {
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("KX"), QStringLiteral("01"));
        f.band(QStringLiteral("002"), QStringLiteral("KX"), QStringLiteral("02"));
        f.band(QStringLiteral("003"), QStringLiteral("TY"), QStringLiteral("02"));
        auto w = f.open();
        QCOMPARE(w->cbxShouPaiType->count(), 3);
        QCOMPARE(w->cbxShouPaiType->itemText(0), QStringLiteral("全部"));
        QCOMPARE(w->cbxShouPaiType->itemData(0).toString(), QStringLiteral("ALL"));
        QCOMPARE(w->board().tileNodes().size(), 3);
        // Choosing an entry applies the filter at once; no separate refresh is called.
        w->cbxShouPaiType->setCurrentIndex(2);
        QCOMPARE(w->TypeFilter, QStringLiteral("02"));
        QCOMPARE(w->board().tileNodes().size(), 2);
        QVERIFY(!tile(*w, QStringLiteral("001")));
        // The numbering starts again with the types shown, so the second type moves up to the
        // first header.
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("GLevelFenLei1"))->text(), QStringLiteral(" ★女宾"));
        w->cbxShouPaiType->setCurrentIndex(0);
        // "ALL" is just the entry's data. Without a filter TypeFilter is empty.
        QVERIFY(w->TypeFilter.isEmpty());
        QCOMPARE(w->board().tileNodes().size(), 3);
    }

    // The screenshot of a board of 300 wristbands in three types, for a person to look at
    // (written when ZUR_BOARD_SHOT names a file).
    void screenshot()
    {
        Board f;
        f.exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName, OrderID) VALUES ('03', '儿童', 3)"));
        // Picked by i % 5: remainder 1 is ZY and 2 is XP, and those get a bill below. Remainders 0
        // and 3 are free and 4 is stopped. Bills with i % 10 == 1 also carry the member card.
        const char *states[] = {"KX", "ZY", "XP", "KX", "TY"};
        for (int i = 1; i <= 300; ++i) {
            const QString code = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            // 150, 100 and 50 wristbands in the three types.
            const QString type = i <= 150 ? QStringLiteral("01") : i <= 250 ? QStringLiteral("02") : QStringLiteral("03");
            f.band(code, QString::fromLatin1(states[i % 5]), type, i);
            if (i % 5 == 1 || i % 5 == 2)
                f.bill(QStringLiteral("KD%1").arg(i), code, i % 10 == 1 ? QStringLiteral("M001") : QString());
        }
        auto w = f.open(1366);
        w->resize(1366, 768);
        QCOMPARE(w->board().tileNodes().size(), 300);
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        if (const QString file = qEnvironmentVariable("ZUR_BOARD_SHOT"); !file.isEmpty())
            QVERIFY(shot.save(file));
    }

    // Right click: entries by the wristband's stored state and the bill's locker.
    void menuVisibility_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("withBill");
        QTest::addColumn<bool>("withLocker");
        QTest::addColumn<QStringList>("entries");
        const QStringList occupied{QStringLiteral("消费下单"), QStringLiteral("客人结账"), QStringLiteral("收缴押金"),
                                   QStringLiteral("开单取消"), QStringLiteral("储柜租用"), QStringLiteral("更换手牌")};
        // The rows compare the states: WX offers the same single entry as a free wristband, XP the
        // same entries as ZY, and a stopped one offers none. A missing bill removes nothing from
        // the occupied menu; a locker on the bill adds one entry.
        QTest::newRow("free") << "KX" << false << false << QStringList{QStringLiteral("手牌开单")};
        QTest::newRow("stopped") << "TY" << false << false << QStringList{};
        QTest::newRow("another state") << "WX" << false << false << QStringList{QStringLiteral("手牌开单")};
        QTest::newRow("in use") << "ZY" << true << false << occupied;
        QTest::newRow("continued") << "XP" << true << false << occupied;
        QTest::newRow("in use with a locker") << "ZY" << true << true << QStringList(occupied) + QStringList{QStringLiteral("更换储柜")};
        QTest::newRow("in use without a bill") << "ZY" << false << false << occupied;
    }
    void menuVisibility()
    {
        QFETCH(QString, status);
        QFETCH(bool, withBill);
        QFETCH(bool, withLocker);
        QFETCH(QStringList, entries);
        Board f;
        f.band(QStringLiteral("001"), status);
        if (withBill)
            f.bill(QStringLiteral("KD1"), QStringLiteral("001"));
        if (withLocker)
            f.exec(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = 'L1' WHERE vouCode = 'KD1'"));
        auto w = f.open();
        // A wristband left occupied shows so until the next refresh frees it.
        f.exec(QStringLiteral("UPDATE Bas_ShouPai SET Status = ? WHERE ShouPaiCode = '001'"), {status});
        TGraphNode *t = tile(*w, QStringLiteral("001"));
        w->RoomCanvasObjectContextPopup(t);
        QCOMPARE(visibleEntries(*w), entries);
        QCOMPARE(w->SelectedShouPaiCode, QStringLiteral("001"));
        // With no open bill the selected bill number is empty, although the wristband is still
        // selected.
        QCOMPARE(w->SelectedVouCode, withBill ? QStringLiteral("KD1") : QString());
        // A right click selects the tile too, with the same red as a left click.
        QCOMPARE(t->Brush().color(), QColor(255, 0, 0));
        // A missing wristband: nothing.
        f.exec(QStringLiteral("DELETE FROM Bas_ShouPai"));
        // The tile is still on the board, since nothing has refreshed it, but its row is gone.
        // Entries left from the earlier click must disappear.
        w->RoomCanvasObjectContextPopup(t);
        QCOMPARE(visibleEntries(*w), QStringList());
    }

    // The rights each entry needs: refused with the message, no dialog.
    void rights_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("refused");
        // The refused rows mostly grant some other right, which shows that one right does not
        // stand in for another. Checkout, wristband change and both locker entries hang on
        // isItemXiaDan, the deposit on isShouYaJin and the cancel on isBillCancel.
        QTest::newRow("order without 下单") << "" << "actXFXD" << true;
        QTest::newRow("order with 下单") << "isItemXiaDan" << "actXFXD" << false;
        QTest::newRow("checkout without 下单") << "isBillCancel" << "actKRJZ" << true;
        QTest::newRow("deposit without its right") << "isItemXiaDan" << "actSJYJ" << true;
        QTest::newRow("cancel without its right") << "isItemXiaDan,isShouYaJin" << "actKDQX" << true;
        QTest::newRow("wristband change without 下单") << "isBillCancel" << "actGHSP" << true;
        QTest::newRow("locker rental without 下单") << "isBillCancel" << "actCGZY" << true;
        QTest::newRow("locker change without 下单") << "isBillCancel" << "actGHCWG" << true;
        QTest::newRow("toolbar wristband change without 下单") << "" << "actChangeBand" << true;
    }
    void rights()
    {
        QFETCH(QString, rights);
        QFETCH(QString, entry);
        QFETCH(bool, refused);
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("ZY"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("001"));
        // Signing in comes before the form is opened, which then works with this user's rights.
        f.signInWith(rights);
        auto w = f.open();
        // Selects the wristband and its bill first; the entries act on that selection.
        w->RoomCanvasObjectContextPopup(tile(*w, QStringLiteral("001")));
        BoxRecorder boxes;
        ModalScript dialogs;
        QAction *a = w->findChild<QAction *>(entry);
        QVERIFY(a);
        a->trigger();
        // Compares two truth values, so an allowed row fails if the refusal appears, while some
        // other message would not matter.
        QCOMPARE(boxes.lastText() == QStringLiteral("没有此功能的操作权限!"), refused);
        if (refused)
            QCOMPARE(dialogs.shown() + RecordingDialog::shown.size(), 0);
        // CanRefresh must be back at "y" whether the action ran or was refused. Left at "n", it
        // would keep the timed refresh switched off.
        QCOMPARE(w->CanRefresh, QStringLiteral("y"));
    }

    // A double click by the tile's state: free opens, stopped does nothing, else orders.
    void doubleClick_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        // A free wristband passes its code as the key with no bill. An occupied one passes the
        // bill and its group, with mode and key left empty.
        QTest::newRow("free") << "KX" << "TSY_SPKDDlg:::ShouPaiCode:001";
        QTest::newRow("stopped") << "TY" << "";
        QTest::newRow("in use") << "ZY" << "TSY_ItemXDDlg:KD1:BD1::";
        QTest::newRow("continued") << "XP" << "TSY_ItemXDDlg:KD1:BD1::";
    }
    void doubleClick()
    {
        QFETCH(QString, status);
        QFETCH(QString, shown);
        Board f;
        f.band(QStringLiteral("001"), status);
        if (status == u"ZY" || status == u"XP")
            f.bill(QStringLiteral("KD1"), QStringLiteral("001"), QString(), QStringLiteral("BD1"));
        auto w = f.open();
        // Put in place before the double click, since the dialog it brings up is modal.
        ModalScript dialogs;
        w->RoomCanvasObjectDblClick(tile(*w, QStringLiteral("001")));
        QCOMPARE(RecordingDialog::shown.join(u'|'), shown);
        // The order dialog ran on the bill under this desk's lock, released afterwards.
        if (shown.startsWith(u"TSY_ItemXDDlg")) {
            // One entry means one dialog with a bill. It saw the lock set, and the database shows
            // it cleared after the dialog closed.
            QCOMPARE(RecordingDialog::lockedWhileOpen, QStringList{QStringLiteral("y")});
            QCOMPARE(f.text(QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("n"));
        }
    }

    // The card box: Enter orders or opens, "+" checks out; a card by number or chip, a
    // wristband by code or chip; "+" never stays in the box.
    void cardBox_data()
    {
        // For each text typed and key pressed, the columns give the dialog expected, the message
        // expected and the text left in the box. That last text is the resolved number: CHIP01
        // becomes card M001, and C001 becomes wristband 001.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("card with a bill, Enter") << "M001" << "enter" << "TSY_ItemXDDlg:KD1:::" << "" << "M001";
        QTest::newRow("chip with a bill, Enter") << "CHIP01" << "enter" << "TSY_ItemXDDlg:KD1:::" << "" << "M001";
        QTest::newRow("card with a bill, +") << "M001" << "plus" << "TSY_ItemJZDlg:KD1:::" << "" << "M001";
        QTest::newRow("wristband chip with a bill, +") << "C001" << "plus" << "TSY_ItemJZDlg:KD1:::" << "" << "001";
        QTest::newRow("free wristband, Enter") << "002" << "enter" << "TSY_SPKDDlg:::ShouPaiCode:002" << "" << "002";
        // Plus means checkout, which needs an open bill, so a free wristband gives a message where
        // Enter would open one.
        QTest::newRow("free wristband, +") << "002" << "plus" << "" << "会员卡号/手牌号[002]未开单!" << "002";
        QTest::newRow("stopped wristband, Enter") << "003" << "enter" << "" << "手牌号[003]已停用!" << "003";
        // Enter reports the stopped state, but plus looks for a bill first and reports that there
        // is none.
        QTest::newRow("stopped wristband, +") << "003" << "plus" << "" << "会员卡号/手牌号[003]未开单!" << "003";
        QTest::newRow("unknown, Enter") << "X9" << "enter" << "" << "会员卡号/手牌号[X9]不存在!" << "X9";
        QTest::newRow("empty, Enter") << "" << "enter" << "" << "请输入会员卡号或手牌号!" << "";
        QTest::newRow("empty, +") << "" << "plus" << "" << "请输入会员卡号或手牌号!" << "";
    }
    void cardBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        QFETCH(QString, box);
        QFETCH(QString, resolved);
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("ZY"));
        f.band(QStringLiteral("002"), QStringLiteral("KX"));
        // Stopped by its flag while the status stays KX, so the refusal cannot come from the
        // status.
        f.band(QStringLiteral("003"), QStringLiteral("KX"), QStringLiteral("01"), 10, QStringLiteral("y"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("001"), QStringLiteral("M001"));
        auto w = f.open();
        BoxRecorder boxes;
        ModalScript dialogs;
        w->edtCardCode->setFocus();
        w->edtCardCode->setText(typed);
        // Sends a real key press, so the test also covers how the box takes the key, and that the
        // plus is acted on without being typed into the text.
        QTest::keyClick(w->edtCardCode, key == u"enter" ? Qt::Key_Return : Qt::Key_Plus);
        QCOMPARE(RecordingDialog::shown.join(u'|'), shown);
        // An empty expected text stands for no message at all.
        QCOMPARE(boxes.lastText(), box);
        QCOMPARE(w->edtCardCode->text(), resolved);
        QCOMPARE(w->CanRefresh, QStringLiteral("y"));
    }
    void plusIsStripped()
    {
        Board f;
        auto w = f.open();
        // Setting the text from code strips the plus too, at either end, so the rule does not
        // depend on the keyboard.
        w->edtCardCode->setText(QStringLiteral("M001+"));
        QCOMPARE(w->edtCardCode->text(), QStringLiteral("M001"));
        w->edtCardCode->setText(QStringLiteral("+M001"));
        QCOMPARE(w->edtCardCode->text(), QStringLiteral("M001"));
    }

    // A bill whose checkout another desk has open (its lock held on a second connection) is
    // refused; once released, this desk opens it.
    void lockedBySecondDesk()
    {
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("ZY"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("001"), QStringLiteral("M001"));
        // A second named connection to the same database plays the other desk.
        const db::Database other = f.database->connect(QStringLiteral("DeskB"));
        // The lock stores its owner as user and machine; the release further down needs just the
        // bill and the machine.
        QVERIFY(db::bills::lockBill(other, QStringLiteral("KD1"), {QStringLiteral("0002"), QStringLiteral("DESK-B")}));
        auto w = f.open();
        BoxRecorder boxes;
        ModalScript dialogs;
        w->RoomCanvasObjectContextPopup(tile(*w, QStringLiteral("001")));
        w->actKRJZ->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("此单有其他用户在操作,暂被锁住!"));
        // The refusal has to come before the dialog, not from within it.
        QVERIFY(RecordingDialog::shown.isEmpty());
        // The card box with "+": the same refusal, and the board refreshed afterwards.
        w->edtCardCode->setFocus();
        w->edtCardCode->setText(QStringLiteral("M001"));
        QTest::keyClick(w->edtCardCode, Qt::Key_Plus);
        QCOMPARE(boxes.lastText(), QStringLiteral("此单有其他用户在操作,暂被锁住!"));
        QVERIFY(RecordingDialog::shown.isEmpty());
        QCOMPARE(w->CanRefresh, QStringLiteral("y"));

        QVERIFY(db::bills::unlockBill(other, QStringLiteral("KD1"), QStringLiteral("DESK-B")));
        // Uses the selection made by the right click earlier; the refusals did not clear it.
        w->actKRJZ->trigger();
        QCOMPARE(RecordingDialog::shown, QStringList{QStringLiteral("TSY_ItemJZDlg:KD1:::")});
        QCOMPARE(RecordingDialog::lockedWhileOpen, QStringList{QStringLiteral("y")});
        // This desk gives its own lock back after the checkout dialog closes.
        QCOMPARE(f.text(QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("n"));
    }

    // A wristband whose bill was settled on another desk turns free at the next tick, once;
    // while an action runs the tick does nothing.
    void orphanFreedAtTick()
    {
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("ZY"));
        f.band(QStringLiteral("002"), QStringLiteral("XP"));
        f.band(QStringLiteral("003"), QStringLiteral("ZY"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("001"));
        f.bill(QStringLiteral("KD2"), QStringLiteral("002"));
        f.bill(QStringLiteral("KD3"), QStringLiteral("003"));
        auto w = f.open();
        // The seeded setting gives three minutes. The tests call the handler directly instead of
        // waiting for the timer.
        QCOMPARE(w->tmrNotCheckAndNotLeaveTimer->interval(), 180000);
        QVERIFY(w->tmrNotCheckAndNotLeaveTimer->isActive());
        // Settled after the form has opened, so the tiles still show the three wristbands as
        // occupied.
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y' WHERE vouCode = 'KD1'"));
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET isCancel = 'y' WHERE vouCode = 'KD2'"));
        // Closed but not settled (left): the looser test keeps it.
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET isLC = 'y' WHERE vouCode = 'KD3'"));
        // Plays a running action. The handler must then leave even the database alone, not merely
        // the display.
        w->CanRefresh = QStringLiteral("n");
        w->tmrNotCheckAndNotLeaveTimerTimer();
        QCOMPARE(f.status(QStringLiteral("001")), QStringLiteral("ZY"));
        w->CanRefresh = QStringLiteral("y");
        BoxRecorder boxes;
        w->tmrNotCheckAndNotLeaveTimerTimer();
        // Both a settled and a cancelled bill free their wristband, whether it was ZY or XP.
        QCOMPARE(f.status(QStringLiteral("001")), QStringLiteral("KX"));
        QCOMPARE(f.status(QStringLiteral("002")), QStringLiteral("KX"));
        QCOMPARE(f.status(QStringLiteral("003")), QStringLiteral("ZY"));
        QCOMPARE(tile(*w, QStringLiteral("001"))->Hint(), QStringLiteral("KX"));
        QCOMPARE(tile(*w, QStringLiteral("003"))->TileVouCode(), QStringLiteral("KD3"));
        // Once: a second desk's tick changes nothing more.
        QCOMPARE(db::wristbandboard::OrphanedBands().free(f.db()), 0);
        QCOMPARE(boxes.count(), 0);
    }

    // A tick over the same wristbands keeps the tiles (no rebuild) and leaves each as a
    // rebuild would: the changed ones in their new state, the selection's red gone. A new
    // wristband rebuilds the board.
    void tickRepaintsInPlace()
    {
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("KX"));
        f.band(QStringLiteral("002"), QStringLiteral("ZY"));
        f.band(QStringLiteral("003"), QStringLiteral("ZY"));
        // The second type gives the board a second section, so the positions checked below include
        // a header offset.
        f.band(QStringLiteral("004"), QStringLiteral("KX"), QStringLiteral("02"));
        f.bill(QStringLiteral("KD2"), QStringLiteral("002"), QStringLiteral("M001"));
        f.bill(QStringLiteral("KD3"), QStringLiteral("003"));
        auto w = f.open();
        // Keeps the tile pointers. Finding the same ones after the tick proves that the tiles were
        // repainted and not replaced.
        const QVector<TGraphNode *> before = w->board().tileNodes();
        // Selects a tile that does not change otherwise, so its loss of the red can only come from
        // the tick.
        w->RoomCanvasObjectClick(tile(*w, QStringLiteral("004")));
        // Meanwhile at other desks: 001 opened, 002's bill settled (freed by the tick), 003
        // moved to another group.
        f.exec(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'ZY' WHERE ShouPaiCode = '001'"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("001"));
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y' WHERE vouCode = 'KD2'"));
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET MergevouCode = 'BD1' WHERE vouCode = 'KD3'"));
        w->tmrNotCheckAndNotLeaveTimerTimer();
        QCOMPARE(w->board().tileNodes(), before);

        // Puts a tile's code, state, text, bill, group, colour and position on one line, so that a
        // repaint and a rebuild can be compared as a whole.
        const auto shown = [&] {
            QStringList out;
            for (TGraphNode *t : w->board().tileNodes())
                out << QStringList{t->TileCode(), t->Hint(), t->Text(), t->TileVouCode(), t->TileMergeCode(),
                                   t->Brush().color().name(), QString::number(t->Left()), QString::number(t->Top())}
                           .join(u'|');
            return out;
        };
        const QStringList repainted = shown();
        // The name #c4c6ee is the occupied colour 196, 198, 238, and #cdebcf the free one 205,
        // 235, 207. 004 stands at 75 + 2 * 20 = 115.
        QCOMPARE(repainted.at(0), QStringLiteral("001|ZY|09:30|KD1||#c4c6ee|0|20"));
        QCOMPARE(repainted.at(1), QStringLiteral("002|KX|\n\r空闲|||#cdebcf|62|20"));
        QCOMPARE(repainted.at(2), QStringLiteral("003|ZY|09:30|KD3|BD1|#c4c6ee|124|20"));
        QCOMPARE(repainted.at(3), QStringLiteral("004|KX|\n\r空闲|||#cdebcf|0|115"));
        // The rebuild works from the same data and must give the same lines. If the two ways of
        // drawing differed, the board would depend on how it was last refreshed.
        w->board().RebuildTiles(f.db());
        QCOMPARE(shown(), repainted);

        // A fifth wristband no longer matches the tiles on the board, so this tick has to rebuild.
        // The pointers in before are not used after it.
        f.band(QStringLiteral("005"), QStringLiteral("KX"));
        w->tmrNotCheckAndNotLeaveTimerTimer();
        QCOMPARE(w->board().tileNodes().size(), 5);
        QVERIFY(tile(*w, QStringLiteral("005")));
    }

    void billCancel_data()
    {
        // The setup is SQL run before the form opens. An order line blocks the cancel while it is
        // neither cancelled nor paid; a deposit blocks it until a checkout has used it.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("no lines") << "" << "" << true;
        QTest::newRow("cancelled and paid lines only")
            << "INSERT INTO SY_OrderDetail (kvouCode, vouCode, isCancel, isCheckOut) VALUES ('L1', 'KD1', 'y', 'n'), ('L2', 'KD1', 'n', 'y')"
            << "" << true;
        QTest::newRow("an unpaid line") << "INSERT INTO SY_OrderDetail (kvouCode, vouCode, isCancel, isCheckOut) VALUES ('L1', 'KD1', 'n', 'n')"
                                        << "单号[KD1]已产生了消费,不允许取消!" << false;
        QTest::newRow("a deposit") << "INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney) VALUES ('YJ1', 'KD1', 50)"
                                   << "此单已收押金,请先结账退押金!" << false;
        QTest::newRow("a deposit a checkout offset")
            << "INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney, isCheckout) VALUES ('YJ1', 'KD1', 50, 'y')" << ""
            << true;
    }
    void billCancel()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(bool, cancelled);
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("ZY"));
        f.locker(QStringLiteral("L1"), QStringLiteral("LZ"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("001"), QStringLiteral("M001"));
        // The link is stored three times: the bill names the locker, the locker names the bill,
        // and the hire names both. All three must agree for the cancel to find and release the
        // locker.
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = 'L1' WHERE vouCode = 'KD1'"));
        f.exec(QStringLiteral("UPDATE Bas_ChuWuGui SET vouCode = 'KD1' WHERE ChuWuGuiCode = 'L1'"));
        f.exec(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, opvouCode, ChuWuGuiCode, CardCode, HireType, shUser) "
                              "VALUES ('CW1', 'KD1', 'L1', 'M001', 'LZ', '')"));
        if (!setup.isEmpty())
            f.exec(setup);
        auto w = f.open();
        w->RoomCanvasObjectContextPopup(tile(*w, QStringLiteral("001")));
        BoxRecorder boxes;
        // Answers yes to the confirmation question.
        boxes.answer(true);
        w->actKDQX->trigger();
        const QString state = f.text(QStringLiteral("SELECT isCancel || '|' || COALESCE(CancelUser, '') || '|' || COALESCE(CancelReasonCode, '') "
                                                    "FROM SY_OpenOrder WHERE vouCode = 'KD1'"));
        // A refused cancel must leave the bill and the wristband as they were.
        if (!cancelled) {
            QCOMPARE(boxes.lastText(), message);
            QCOMPARE(state, QStringLiteral("n||"));
            QCOMPARE(f.status(QStringLiteral("001")), QStringLiteral("ZY"));
            return;
        }
        // The question comes first. With no reason list switched on, the reason code stays empty
        // and the log shows empty brackets.
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("确定要取消单号[KD1]吗?"));
        QCOMPARE(state, QStringLiteral("y|admin|"));
        QCOMPARE(f.status(QStringLiteral("001")), QStringLiteral("KX"));
        // The tile shows the new state right after the cancel, without waiting for the timer.
        QCOMPARE(tile(*w, QStringLiteral("001"))->Hint(), QStringLiteral("KX"));
        // The short rental ends with the bill and its locker is free again.
        QCOMPARE(f.text(QStringLiteral("SELECT shUser FROM SY_ChuWu WHERE vouCode = 'CW1'")), QStringLiteral("admin"));
        QCOMPARE(f.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'L1'")), QStringLiteral("KX"));
        QCOMPARE(f.text(QStringLiteral("SELECT Memo FROM SYS_LOG WHERE MA_NM = '开单取消'")), QStringLiteral("单号[KD1]取消原因[]"));
    }

    // "100100" "1": the reason list; its choice is recorded, closing it cancels without one.
    void billCancelReason_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("reason");
        QTest::newRow("chosen") << true << "01";
        QTest::newRow("closed without a choice") << false << "";
    }
    void billCancelReason()
    {
        QFETCH(bool, choose);
        QFETCH(QString, reason);
        Board f;
        // Switched on before the form is opened; without it the cancel asks for no reason, as in
        // the test above.
        f.exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = '1' WHERE iniCode = '100100'"));
        f.exec(QStringLiteral("INSERT INTO Sp_Reason (ReasonCode, ReasonName, ReasonType, OrderID) VALUES ('01', '客人反悔', '2', 1)"));
        f.band(QStringLiteral("001"), QStringLiteral("ZY"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("001"));
        auto w = f.open();
        w->RoomCanvasObjectContextPopup(tile(*w, QStringLiteral("001")));
        BoxRecorder boxes;
        boxes.answer(true);
        ModalScript dialogs;
        // The script accepts without touching the list, so the reason taken is its single row.
        dialogs.then([choose](QDialog &list) { return choose ? int(QDialog::Accepted) : int(QDialog::Rejected); });
        w->actKDQX->trigger();
        QCOMPARE(dialogs.shown(), 1);
        // The bill is cancelled in both rows; just the recorded reason differs.
        QCOMPARE(f.text(QStringLiteral("SELECT isCancel || '|' || COALESCE(CancelReasonCode, '') FROM SY_OpenOrder WHERE vouCode = 'KD1'")),
                 QStringLiteral("y|") + reason);
        QCOMPARE(f.text(QStringLiteral("SELECT Memo FROM SYS_LOG WHERE MA_NM = '开单取消'")),
                 QStringLiteral("单号[KD1]取消原因[%1]").arg(reason));
    }

    // List mode: the open bills with the panel's filters (every value bound), the lines of the
    // focused bill, and the lock marks.
    void listMode()
    {
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("ZY"));
        f.band(QStringLiteral("002"), QStringLiteral("ZY"), QStringLiteral("02"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("001"), QStringLiteral("M001"));
        f.bill(QStringLiteral("KD2"), QStringLiteral("002"), QString(), QStringLiteral("BD1"));
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET MemberName = 'O''Brien' WHERE vouCode = 'KD2'"));
        f.item(QStringLiteral("000001"));
        // One line on KD1 and none on KD2, so the detail list tells which bill is focused.
        f.exec(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, UnitCode, price, number, CreateDateTime) VALUES "
                              "('L1', 'KD1', '000001', '01', 20, 1, ?)"),
               {QDateTime(QDate(2026, 1, 5), QTime(10, 0))});
        auto w = f.open();
        w->actMode->trigger();
        QVERIFY(w->isListMode());
        // The action's text names the mode it would switch to, here the tile view.
        QCOMPARE(w->actMode->text(), QStringLiteral("图形模式"));
        QVERIFY(!w->RoomCanvas->isVisible());
        for (QAction *a : {w->actXD, w->actJZ, w->actLock, w->actUnLock, w->actQuery})
            QVERIFY(a->isVisible());
        QCOMPARE(w->MainData->rowCount(), 2);
        QCOMPARE(w->grdOpenOrder->rowBackground(0), QColor(244, 244, 255));
        QCOMPARE(w->grdOpenOrder->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));
        // The first bill has the focus after loading, and its single line is loaded with it.
        QCOMPARE(w->qryOrderDetail->rowCount(), 1);
        QCOMPARE(w->qryOrderDetail->current().text(QStringLiteral("ItemName")), QStringLiteral("项目000001"));

        // A quote typed into a box is a value, never SQL.
        auto *name = qobject_cast<QLineEdit *>(w->queryPanel->control(QStringLiteral("edtMemberName")));
        // O'B is the start of O'Brien, so the row must be found although the quote would end a
        // string in assembled SQL.
        name->setText(QStringLiteral("O'B"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 1);
        QCOMPARE(w->MainData->current().text(QStringLiteral("vouCode")), QStringLiteral("KD2"));
        // The focus moved to KD2, and the detail list must follow it to empty.
        QCOMPARE(w->qryOrderDetail->rowCount(), 0);
        // Filters add up, so the name has to be cleared before the next one is tried alone.
        name->clear();
        // Filters by the type of the bill's wristband: 001 is of type 01, which leaves KD1.
        w->queryPanel->pickBox(QStringLiteral("edtSPLX")).code->setText(QStringLiteral("01"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 1);
        QCOMPARE(w->MainData->current().text(QStringLiteral("vouCode")), QStringLiteral("KD1"));

        // 锁单 takes the lock with this desk as owner; 解锁 clears any lock and logs its owner.
        BoxRecorder boxes;
        w->actLock->trigger();
        QCOMPARE(f.text(QStringLiteral("SELECT isLock || '|' || LockUser FROM SY_OpenOrder WHERE vouCode = 'KD1'")),
                 QStringLiteral("y|admin"));
        // Hands the lock to another desk. The unlock must clear it all the same and log the owner
        // it found, as user/machine.
        f.exec(QStringLiteral("UPDATE SY_OpenOrder SET LockUser = '0002', LockMC_NM = 'DESK-B' WHERE vouCode = 'KD1'"));
        w->actUnLock->trigger();
        QCOMPARE(f.text(QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("n"));
        QCOMPARE(f.text(QStringLiteral("SELECT Memo FROM SYS_LOG WHERE MA_NM = '解锁'")), QStringLiteral("单号[KD1]锁定人[0002/DESK-B]"));
        QCOMPARE(boxes.count(), 0);

        // The same action switches back, and the list mode entries are hidden again.
        w->actMode->trigger();
        QVERIFY(!w->isListMode());
        QVERIFY(!w->actXD->isVisible());
    }

    // The resource pick-lists keep to the chosen type, bound; a chosen resource stays.
    void queryPanelPicks()
    {
        const DeskQueryPanel::PickQuery all = DeskQueryPanel::pickQuery(DeskQueryPanel::Pick::ChuWuGui);
        QVERIFY(all.params.isEmpty());
        // The quote shows where the type goes: into the bound values as typed, with no trace in
        // the SQL text.
        const DeskQueryPanel::PickQuery typed = DeskQueryPanel::pickQuery(DeskQueryPanel::Pick::ChuWuGui, QStringLiteral("0'2"));
        QCOMPARE(typed.params, db::Params{QStringLiteral("0'2")});
        QVERIFY(!typed.sql.contains(QStringLiteral("0'2")));
        QCOMPARE(typed.captions, (QStringList{QStringLiteral("储物柜编码"), QStringLiteral("储物柜名称")}));

        Board f;
        f.locker(QStringLiteral("L1"), QStringLiteral("KX"), QStringLiteral("01"));
        f.locker(QStringLiteral("L2"), QStringLiteral("KX"), QStringLiteral("02"));
        auto w = f.open();
        w->queryPanel->pickBox(QStringLiteral("edtCWGLX")).code->setText(QStringLiteral("02"));
        ModalScript dialogs;
        // Starts at -1 so that a picker without a list view is not mistaken for an empty one.
        int offered = -1;
        // The script runs inside runPick, so offered is set by the time that call returns.
        // Accepting takes the single row.
        dialogs.then([&offered](QDialog &list) {
            // The list's rows: only the type's lockers.
            if (auto *view = list.findChild<QAbstractItemView *>())
                offered = view->model()->rowCount();
            return int(QDialog::Accepted);
        });
        w->queryPanel->runPick(QStringLiteral("edtCWG"));
        QCOMPARE(offered, 1);
        // A pick fills two boxes, the code and the name that belongs to it.
        QCOMPARE(w->queryPanel->pickBox(QStringLiteral("edtCWG")).code->text(), QStringLiteral("L2"));
        QCOMPARE(w->queryPanel->pickBox(QStringLiteral("edtCWG")).name->text(), QStringLiteral("柜L2"));
        // Another type chosen afterwards leaves the chosen locker in its box.
        w->queryPanel->pickBox(QStringLiteral("edtCWGLX")).code->setText(QStringLiteral("01"));
        QCOMPARE(w->queryPanel->pickBox(QStringLiteral("edtCWG")).code->text(), QStringLiteral("L2"));
    }

    // The member panel beside a tile when isSPStatusShow is "y"; kind decides the strip.
    void memberPanel()
    {
        Board f;
        f.band(QStringLiteral("001"), QStringLiteral("ZY"));
        f.band(QStringLiteral("002"), QStringLiteral("ZY"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("001"), QStringLiteral("M001"));
        f.bill(QStringLiteral("KD2"), QStringLiteral("002"));
        // Changes the local setting through edit, set and post, before the form is opened.
        f.dm.qrySys_LocalConfig->edit();
        f.dm.qrySys_LocalConfig->setValue(QStringLiteral("isSPStatusShow"), QStringLiteral("y"));
        QVERIFY(f.dm.qrySys_LocalConfig->post());
        auto w = f.open();
        // 002 has a bill but no card, so there is no member to show and the panel stays away.
        w->RoomCanvasObjectMouseEnter(tile(*w, QStringLiteral("002")));
        QVERIFY(!w->pnlMemberHint->isVisible());
        w->RoomCanvasObjectMouseEnter(tile(*w, QStringLiteral("001")));
        QVERIFY(w->pnlMemberHint->isVisible());
        QCOMPARE(w->pnlMemberHint->shownValue(QStringLiteral("MemberName")), QStringLiteral("王五"));
        QCOMPARE(w->pnlMemberHint->pgcMember->tabText(0), QStringLiteral("会员信息"));
        QVERIFY(!w->pnlMemberHint->GJiCi->isVisible());  // stored value: no strip
        w->pnlMemberHint->btnCancel->click();
        QVERIFY(!w->pnlMemberHint->isVisible());

        // Right of the tile when it fits, else left; below by strip and tile, else above.
        const QSize panel(300, 200), client(1000, 600);
        // To the right: 100 + 60 = 160. Below: 100 + 75 for the tile and 30 for the strip, 205;
        // the panel ends at 405, within 600.
        QCOMPARE(MemberHintPanel::positionBeside(QRect(100, 100, 60, 75), panel, client, 30), QPoint(160, 205));
        // 860 + 300 would pass the width of 1000, so the panel goes left of the tile, 800 - 300 =
        // 500.
        QCOMPARE(MemberHintPanel::positionBeside(QRect(800, 100, 60, 75), panel, client, 30), QPoint(500, 205));
        // Below would start at 505 and end at 705, past 600. Above, the panel's bottom edge meets
        // the tile's top with the strip added: 400 + 30 - 200 = 230.
        QCOMPARE(MemberHintPanel::positionBeside(QRect(100, 400, 60, 75), panel, client, 30), QPoint(160, 230));
        // A panel 590 high fits neither way: below it would end at 705, above it would start at
        // -550. The top is then held at 0.
        QCOMPARE(MemberHintPanel::positionBeside(QRect(100, 10, 60, 75), QSize(300, 590), client, 30), QPoint(160, 0));
    }
};

ZUR_TEST_MAIN(tst_wristbandboard)
#include "tst_wristbandboard.moc"
