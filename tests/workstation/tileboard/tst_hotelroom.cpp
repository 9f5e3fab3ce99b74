/*
 * Checks the board widget as a whole: defaults, ID numbering, batches of inserts, hit codes,
 * caption layout and what is really painted. Most painting tests call PaintObjects on an
 * off-screen picture and read pixels from it, while the transparency and screenshot tests show a
 * real window and grab it. Caption tests compute their limits from the tile size and its margin of
 * 8, or compare the result with a second board that has no earlier layouts. A fresh 800 x 600
 * board with a fixed font is made before each run.
 */
#include "DemoBoard.h"
#include "tests/support/TestMain.h"

#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"
#include "workstation/tileboard/GraphText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace workstation;

namespace {

QImage solid(const QColor &c, int w = 8, int h = 8)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// QRect's bottom and right are the last row and column inside it, so the loops include them. The
// area must lie within the picture: outside it pixelColor gives an invalid colour, whose zero
// components would pass the dark test.
bool hasPixel(const QImage &img, const QRect &area, const std::function<bool(QColor)> &test)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(img.pixelColor(x, y)))
                return true;
    return false;
}

// The limits are loose so that smoothed glyph edges still count. A blend such as (100, 100, 255)
// is taken as blue, while black and white are not.
bool isBlueInk(QColor c) { return c.blue() > 150 && c.red() < 120 && c.green() < 120; }
// Pure blue fails here because its blue component is 255, so the two ink tests cannot both accept
// one pixel.
bool isDarkInk(QColor c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }

} // namespace

class tst_hotelroom : public QObject {
    Q_OBJECT

    std::unique_ptr<THotelRoom> board;

    // Paints the board's objects on a white picture without showing the widget. The painter has no
    // clip, so what gets drawn is bounded by the picture's size.
    QImage paint(int w = 200, int h = 200)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        board->PaintObjects(canvas, board->Objects());
        return image;
    }

private Q_SLOTS:
    void init()
    {
        board = std::make_unique<THotelRoom>();
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        // A size in pixels does not depend on the screen's resolution, which keeps caption widths
        // and line heights comparable with the fixed tile sizes.
        font.setPixelSize(12);
        board->setFont(font);
        board->resize(800, 600);
    }
    void cleanup() { board.reset(); }

    void defaults()
    {
        QCOMPARE(board->CommandMode(), bcmEdit);
        QCOMPARE(board->DefaultNodeClass(), &TRectangularNode::Class);
        QCOMPARE(THotelRoom::NodeClassCount(), 7);
        QCOMPARE(QString::fromLatin1(THotelRoom::NodeClasses(0).name), QStringLiteral("TRectangularNode"));
        // Registering a class that is already known adds no second entry, so the count stays at 7.
        THotelRoom::RegisterNodeClass(TRectangularNode::Class);
        QCOMPARE(THotelRoom::NodeClassCount(), 7);
        QCOMPARE(board->GridSize(), 8);
        QCOMPARE(board->MarkerSize(), 3);
        QCOMPARE(board->MinNodeSize(), 16);
        QCOMPARE(board->Zoom(), 100);
        QCOMPARE(board->GraphConstraints().BoundsRect(), GraphRect(0, 0, 65535, 65535));
        QVERIFY(board->ShowGrid() && board->SnapToGrid() && !board->LockNodes() && !board->Modified());
        // Both values are out of range and are ignored, not moved to the nearest limit: the grid
        // stays at 8.
        board->SetGridSize(3);
        board->SetGridSize(129);
        QCOMPARE(board->GridSize(), 8);
    }

    void newTileState()
    {
        TGraphNode *tile = board->InsertNode({10, 20, 70, 95});
        QVERIFY(tile);
        QCOMPARE(tile->ID(), 1u);
        QCOMPARE(tile->BoundsRect(), GraphRect(10, 20, 70, 95));
        QCOMPARE(tile->Brush().color(), QColor(Qt::white));
        QCOMPARE(tile->Pen().width, 1);
        QCOMPARE(tile->Pen().color, QColor(Qt::black));
        QVERIFY(tile->ParentFont());
        QCOMPARE(tile->Font().family(), board->font().family());
        QCOMPARE(tile->Margin(), 8);
        QCOMPARE(tile->RightTopTextColor(), QColor(0, 0, 255));
        QCOMPARE(tile->LeftTopTextColor(), QColor(0, 0, 0));
        QCOMPARE(tile->TextRect(), GraphRect());
        // The caption area of a 60 x 75 tile with the default margin and a one-pixel pen.
        GraphRect area;
        tile->GetTextArea(area);
        // The margin of 8 moves each side inwards: 10 + 8, 20 + 8, 70 - 8 and 95 - 8. The
        // one-pixel pen takes nothing more.
        QCOMPARE(area, GraphRect(18, 28, 62, 87));
        // Smaller than MinNodeSize is raised; past MaxRight moves or shortens.
        tile->SetWidth(5);
        QCOMPARE(tile->Width(), 16);
        tile->SetWidth(60);
        tile->SetLeft(65500);
        // At 65500 a tile 60 wide would end at 65560, past the limit of 65535. Its width is kept
        // and the left edge moves back to 65535 - 60.
        QCOMPARE(tile->Left(), 65475);
        tile->SetWidth(100);
        // Growing to 100 from 65475 would pass the same limit. Here the left edge stays and the
        // width is cut to 65535 - 65475 = 60.
        QCOMPARE(tile->Width(), 60);
    }

    // The three codes are data carried for the caller. Setting them raises no change signal and
    // asks for no repaint, unlike the texts. The batch is open so that any requested repaint would
    // still be pending when checked.
    void tileFieldsAreSilent()
    {
        TGraphNode *tile = board->InsertNode({0, 0, 60, 75});
        QSignalSpy changes(board.get(), &THotelRoom::OnObjectChange);
        board->BeginUpdate();
        tile->SetTileCode(QStringLiteral("SP0001"));
        tile->SetTileVouCode(QStringLiteral("KD2026121500001"));
        tile->SetTileMergeCode(QStringLiteral("BD0001"));
        QCOMPARE(changes.count(), 0);
        QVERIFY(!board->PendingInvalidRect());
        board->EndUpdate();
        QCOMPARE(tile->TileVouCode(), QStringLiteral("KD2026121500001"));
    }

    void captionIsWrappedCutAndCentred()
    {
        TGraphNode *tile = board->InsertNode({0, 0, 60, 75});
        tile->SetText(QStringLiteral("豪华贵宾包间一号房间带独立卫浴和休息区域还有更多"));
        // ShownText gives the caption as laid out, with the wrapped lines joined by CR LF, so
        // splitting it yields the painted lines.
        const QStringList lines = tile->ShownText().split(QStringLiteral("\r\n"));
        const QFontMetrics fm(tile->Font());
        QVERIFY(lines.size() >= 2);
        // A 60 x 75 tile leaves 60 - 16 = 44 pixels across and 75 - 16 = 59 down. Whole lines must
        // fit that height, and an ellipsis marks where the text was cut.
        QVERIFY(lines.size() * fm.height() <= 59);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        for (const QString &line : lines)
            QVERIFY(fm.horizontalAdvance(line) <= 44);
        const GraphRect r = tile->TextRect();
        QVERIFY(r.left >= 8 && r.right <= 52 && r.top >= 8 && r.bottom <= 67);
        // Centred: equal room on both sides (within the truncating division).
        QVERIFY(std::abs((r.left - 8) - (52 - r.right)) <= 1);
        // Removing the caption has to reset the rectangle too, or the old area would still count
        // as caption.
        tile->SetText(QString());
        QCOMPARE(tile->TextRect(), GraphRect());
    }

    // Tiles share a caption's layout only where the layout would come out the same: the same
    // text, font and caption area. Each tile is compared with the same tile alone on a board.
    void captionLayoutsFollowTextFontAndSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("width");
        // This row repeats the caption laid out by the earlier tiles. The next three change only
        // the text, the font or the width, so a layout reused by mistake would show as a
        // difference from the lone board.
        QTest::newRow("as the first tile") << QStringLiteral("09:30\n\r张三丰") << 12 << 60;
        QTest::newRow("another text") << QStringLiteral("\n\r空闲") << 12 << 60;
        QTest::newRow("a larger font") << QStringLiteral("09:30\n\r张三丰") << 20 << 60;
        QTest::newRow("a narrower tile") << QStringLiteral("09:30\n\r张三丰") << 12 << 34;
        QTest::newRow("cut") << QStringLiteral("豪华贵宾包间一号房间带独立卫浴和休息区域还有更多") << 12 << 60;
    }
    void captionLayoutsFollowTextFontAndSize()
    {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(int, width);
        // Builds the same tile on either board. It starts from the font the tile already has and
        // changes only the pixel size, so the family stays the board's.
        const auto place = [&](THotelRoom &on, int left) {
            TGraphNode *tile = on.InsertNode({left, 0, left + width, 75});
            QFont font = tile->Font();
            font.setPixelSize(pixelSize);
            tile->SetFont(font);
            tile->SetText(text);
            return tile;
        };
        // The board has laid out the first row's caption on tiles before.
        for (int i = 0; i < 3; ++i)
            board->InsertNode({i * 62, 100, i * 62 + 60, 175})->SetText(QStringLiteral("09:30\n\r张三丰"));
        const TGraphNode *tile = place(*board, 400);
        // The reference board has laid out nothing before, so its result cannot come from an
        // earlier caption. It needs the same board font, since new tiles take theirs from the
        // board.
        THotelRoom alone;
        alone.setFont(board->font());
        const TGraphNode *fresh = place(alone, 400);
        QCOMPARE(tile->ShownText(), fresh->ShownText());
        QCOMPARE(tile->TextRect(), fresh->TextRect());
        // Without this check two empty captions would agree and the comparisons above would prove
        // nothing.
        QVERIFY(!tile->ShownText().isEmpty());
        // A tile that grows lays its caption out anew.
        TGraphNode *growing = place(*board, 500);
        // The widened tile is compared with one inserted at the final width straight away. For a
        // width of 60 both run from 500 to 600.
        growing->SetWidth(width + 40);
        TGraphNode *wide = alone.InsertNode({500, 0, 500 + width + 40, 75});
        wide->SetFont(growing->Font());
        wide->SetText(text);
        QCOMPARE(growing->ShownText(), wide->ShownText());
        QCOMPARE(growing->TextRect(), wide->TextRect());
    }

    // A painter without a clip paints only what its device shows, and that exactly as a larger
    // device shows it: tiles across the edges, scrolled and zoomed.
    void paintWithoutClipDrawsWhatTheDeviceShows_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("scroll");
        QTest::newRow("plain") << 100 << QPoint();
        QTest::newRow("scrolled") << 100 << QPoint(37, 101);
        QTest::newRow("zoomed and scrolled") << 150 << QPoint(45, 80);
    }
    void paintWithoutClipDrawsWhatTheDeviceShows()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, scroll);
        DemoBoard demo(board.get());
        demo.rebuild(200);
        board->SetZoom(zoom);
        // Fills, transforms and paints in the same way for both pictures, so the size of the
        // device is the only difference between them.
        const auto paintOn = [&](QImage &image) {
            image.fill(Qt::white);
            QPainter canvas(&image);
            board->ApplyViewTransform(canvas, scroll);
            board->PaintObjects(canvas, board->Objects());
        };
        QImage small(250, 170, QImage::Format_RGB32), large(2000, 6000, QImage::Format_RGB32);
        paintOn(small);
        paintOn(large);
        // The large picture's top left 250 x 170 pixels must match the small one exactly,
        // including tiles cut by an edge. The check for dark ink then rules out two pictures that
        // agree because both are blank.
        QCOMPARE(small, large.copy(small.rect()));
        QVERIFY(hasPixel(small, small.rect(), isDarkInk));
    }

    void paintsPicturesWithinMargins()
    {
        TGraphNode *tile = board->InsertNode({20, 20, 80, 95});
        tile->SetBackground(solid(Qt::red));
        // Margins are percentages of the tile. 10 % of the width of 60 is 6, so the red picture
        // spans 26 to 74 across, and zero above and below gives it the full height.
        tile->SetBackgroundMargins({10, 0, 10, 0});
        tile->SetBackground1(solid(Qt::blue));
        // 40 % is 24 across and 30 down, which leaves the blue picture 44 to 56 by 50 to 65. The
        // point (50, 57) lies inside it.
        tile->SetBackground1Margins({40, 40, 40, 40});
        const QImage image = paint();
        QCOMPARE(image.pixelColor(23, 50), QColor(Qt::white)); // left of the 10 % margin
        QCOMPARE(image.pixelColor(27, 50), QColor(Qt::red));   // from L + 6
        QCOMPARE(image.pixelColor(73, 50), QColor(Qt::red));   // up to L + 54
        QCOMPARE(image.pixelColor(76, 50), QColor(Qt::white));
        QCOMPARE(image.pixelColor(50, 57), QColor(Qt::blue)); // second picture over the first
        QCOMPARE(image.pixelColor(20, 50), QColor(Qt::black)); // outline painted again on top
        QCOMPARE(image.pixelColor(50, 20), QColor(Qt::black));

        // The option set now lacks what the pictures need, so neither is painted and the white
        // brush shows at both points, although the pictures themselves are still assigned.
        tile->SetNodeOptions(gnoMovable | gnoResizable);
        const QImage plain = paint();
        QCOMPARE(plain.pixelColor(50, 57), QColor(Qt::white));
        QCOMPARE(plain.pixelColor(27, 50), QColor(Qt::white));
    }

    void paintsCentreAndCornerTexts()
    {
        TGraphNode *tile = board->InsertNode({40, 20, 140, 120});
        tile->SetText(QStringLiteral("A01"));
        tile->SetLeftBottomText(QStringLiteral("2人"));
        tile->SetRightTopText(QStringLiteral("占"));
        const QImage image = paint();
        const GraphRect r = tile->TextRect();
        QVERIFY(hasPixel(image, r.toQRect(), isDarkInk));
        // The bottom texts are blue, their top 15 pixels above the tile's bottom.
        QVERIFY(hasPixel(image, QRect(QPoint(40, 105), QPoint(139, 119)), isBlueInk));
        // Only rows 100 to 104, just above the bottom band, are searched. The right top text is
        // blue as well, so searching the whole upper part would find that one.
        QVERIFY(!hasPixel(image, QRect(QPoint(40, 20), QPoint(139, 104)).intersected(QRect(0, 100, 200, 5)), isBlueInk));
        // Without a caption the corner texts stay on the tile.
        tile->SetText(QString());
        const QImage noCaption = paint();
        QVERIFY(hasPixel(noCaption, QRect(QPoint(30, 105), QPoint(150, 119)), isBlueInk));
        // Without a caption TextRect is all zeros. This corner of the board would show ink if the
        // corner texts were placed from that rectangle instead of from the tile.
        QVERIFY(!hasPixel(noCaption, QRect(0, 0, 30, 30), isBlueInk));
    }

    void idsAfterClearAndInserts()
    {
        for (int i = 0; i < 4; ++i)
            board->InsertNode({0, 0, 20, 20});
        QSignalSpy removed(board.get(), &THotelRoom::OnObjectRemove);
        QSignalSpy graphChanged(board.get(), &THotelRoom::OnGraphChange);
        // Leaves the edit mode on purpose, so that its return shows Clear resetting the mode.
        board->SetCommandMode(bcmInsertNode);
        board->Clear();
        QCOMPARE(removed.count(), 4);
        // Four objects go with four removal signals but a single graph change, and the board
        // counts as unmodified afterwards.
        QCOMPARE(graphChanged.count(), 1);
        QVERIFY(!board->Modified());
        QCOMPARE(board->CommandMode(), bcmEdit);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(board->InsertNode({0, 0, 20, 20})->ID(), quint32(i + 1));
        QCOMPARE(board->FindObjectByID(2), board->Objects().Items(1));
        QCOMPARE(board->FindObjectByID(4), nullptr);
        // Clearing an empty board reports no graph change but still resets the mode.
        board->Clear();
        // Drops the notices from the inserts and from the clearing just before, so the count below
        // belongs to the empty board alone.
        graphChanged.clear();
        board->SetCommandMode(bcmInsertNode);
        board->Clear();
        QCOMPARE(graphChanged.count(), 0);
        QCOMPARE(board->CommandMode(), bcmEdit);
    }

    void batchOfInsertsGivesOneNotice()
    {
        QSignalSpy graphChanged(board.get(), &THotelRoom::OnGraphChange);
        QSignalSpy inserted(board.get(), &THotelRoom::OnObjectInsert);
        QSignalSpy initialised(board.get(), &THotelRoom::OnObjectInitInstance);
        board->BeginUpdate();
        for (int i = 0; i < 300; ++i) {
            TGraphNode *tile = board->InsertNode({i, 0, i + 60, 75});
            tile->SetText(DemoBoard::caption(i));
        }
        // The batch holds back only the graph change, which comes once at EndUpdate. Insert and
        // initialise signals are still sent per tile, 300 of each.
        QCOMPARE(graphChanged.count(), 0);
        board->EndUpdate();
        QCOMPARE(graphChanged.count(), 1);
        QCOMPARE(inserted.count(), 300);
        QCOMPARE(initialised.count(), 300);
        QVERIFY(board->Modified());
        // In the insert mode the boards use, the inserts mark no data change at all.
        graphChanged.clear();
        board->Clear();
        graphChanged.clear();
        // Must follow Clear, which sets the mode back to editing.
        board->SetCommandMode(bcmInsertNode);
        board->BeginUpdate();
        for (int i = 0; i < 300; ++i)
            board->InsertNode({0, 0, 60, 75});
        board->EndUpdate();
        QCOMPARE(graphChanged.count(), 0);
    }

    void insertFailureYieldsNone()
    {
        QCOMPARE(board->InsertNode({0, 0, 20, 20}, &TRectangularNode::Class)->ID(), 1u);
        bool refuse = true;
        connect(board.get(), &THotelRoom::OnObjectInitInstance, [&refuse](THotelRoom *, TGraphObject *) {
            // std::exchange returns the old value and stores false, so the first insert after
            // connecting is refused and later ones go through.
            if (std::exchange(refuse, false))
                throw std::runtime_error("refused");
        });
        // Has to come before the insert. It also makes the test fail if the warning is not
        // printed.
        QTest::ignoreMessage(QtWarningMsg, "InsertNode failed: refused");
        // InsertNode catches the handler's exception and reports failure as a null pointer, so
        // callers must check the result.
        QCOMPARE(board->InsertNode({0, 0, 20, 20}), nullptr);
        QCOMPARE(board->Objects().Count(), 1);
        // Nothing half-made stays behind; the next insert returns its own node.
        TGraphNode *next = board->InsertNode({30, 0, 50, 20});
        QVERIFY(next);
        // The refused node did not use up an ID: with one object on the board the next is 2.
        QCOMPARE(next->ID(), 2u);
        QCOMPARE(board->FindObjectByID(2), next);
    }

    // Objects are drawn in list order, so a node inserted later is painted last and covers earlier
    // ones where they overlap. The signals around the drawing come once for the whole pass, not
    // once per object.
    void drawOrderPutsNodesOnTop()
    {
        QVector<quint32> order;
        connect(board.get(), &THotelRoom::OnObjectBeforeDraw,
                [&order](THotelRoom *, TGraphObject *o, QPainter *) { order.append(o->ID()); });
        int before = 0, after = 0;
        connect(board.get(), &THotelRoom::OnBeforeDraw, [&before](THotelRoom *, QPainter *) { ++before; });
        connect(board.get(), &THotelRoom::OnAfterDraw, [&after](THotelRoom *, QPainter *) { ++after; });
        board->InsertNode({0, 0, 20, 20});
        board->InsertNode({10, 10, 30, 30});
        paint();
        QCOMPARE(order, QVector<quint32>({1, 2}));
        QCOMPARE(before, 1);
        QCOMPARE(after, 1);
    }

    void locksRepaintOnlyOnChange()
    {
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        board->BeginUpdate();
        board->SetLockNodes(false); // already false
        QVERIFY(!board->PendingInvalidRect());
        board->SetLockNodes(true);
        QVERIFY(board->PendingInvalidRect());
        board->EndUpdate();
        TGraphNode *tile = board->InsertNode({0, 0, 60, 60});
        tile->SetSelected(true);
        // While nodes are locked even a selected tile's corner shows the pointing hand, because it
        // can be neither moved nor resized. Unlocking brings back the move cursor over the body.
        QCOMPARE(tile->CursorFor(ht::Body), Qt::PointingHandCursor);
        QCOMPARE(tile->CursorFor(ht::BottomRight), Qt::PointingHandCursor);
        board->SetLockNodes(false);
        QCOMPARE(tile->CursorFor(ht::Body), Qt::SizeAllCursor);
    }

    // Points refer to a tile 60 wide and 75 high at the origin. Its last pixel is (59, 74), and
    // the middle handles sit at 60 / 2 = 30 across and 75 / 2 = 37 down. Handles answer only on a
    // selected tile, and then alone, without the body bit. The caption, by contrast, is reported
    // together with the body.
    void hitCodes_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<quint32>("code");
        QTest::newRow("body") << false << QPoint(12, 12) << quint32(ht::Body);
        QTest::newRow("caption") << false << QPoint(30, 40) << quint32(ht::Body | ht::Caption);
        QTest::newRow("outside") << false << QPoint(70, 40) << quint32(ht::None);
        QTest::newRow("corner wins over body") << true << QPoint(59, 74) << quint32(ht::BottomRight);
        QTest::newRow("top left") << true << QPoint(1, 1) << quint32(ht::TopLeft);
        QTest::newRow("middle left") << true << QPoint(0, 37) << quint32(ht::Left);
        QTest::newRow("middle top") << true << QPoint(30, 0) << quint32(ht::Top);
        QTest::newRow("unselected corner is body") << false << QPoint(59, 74) << quint32(ht::Body);
    }
    void hitCodes()
    {
        QFETCH(bool, selected);
        QFETCH(QPoint, point);
        QFETCH(quint32, code);
        TGraphNode *tile = board->InsertNode({0, 0, 60, 75});
        tile->SetText(QStringLiteral("A"));
        // A caption big enough to be hit at (30, 40).
        tile->SetText(QStringLiteral("AAAA\r\nAAAA\r\nAAAA"));
        tile->SetSelected(selected);
        QCOMPARE(tile->HitTest(point), code);
    }

    void transparentBoardShowsItsParent()
    {
        QWidget parent;
        parent.resize(300, 200);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, QColor(200, 30, 30));
        parent.setPalette(palette);
        // Makes the parent paint its Window colour, the red that has to show through the board.
        parent.setAutoFillBackground(true);
        board->setParent(&parent);
        board->setGeometry(20, 20, 200, 150);
        // With no frame the drawing area starts at the board's own corner, so a board point maps
        // to the parent by adding 20. The grid is turned off so that it cannot colour a tested
        // pixel.
        board->setFrameShape(QFrame::NoFrame);
        board->SetShowGrid(false);
        board->SetTransparent(true);
        board->InsertNode({10, 10, 70, 85});
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QImage shot = parent.grab().toImage();
        // Board point (150, 100) lies outside the tile, which spans 10 to 70 by 10 to 85, while
        // (40, 40) lies inside it.
        QCOMPARE(shot.pixelColor(20 + 150, 20 + 100), QColor(200, 30, 30)); // the parent through the board
        QCOMPARE(shot.pixelColor(20 + 40, 20 + 40), QColor(Qt::white));     // the tile on top
        // Painting what lies under the board into a picture of its own.
        QImage under(50, 50, QImage::Format_RGB32);
        under.fill(Qt::black);
        QPainter canvas(&under);
        text::PaintUnderneath(board.get(), canvas, 0, 0);
        // Painting is finished before the picture is read.
        canvas.end();
        QCOMPARE(under.pixelColor(25, 25), QColor(200, 30, 30));
        // The parent lives on the stack and deletes its children when it goes. The board belongs
        // to the unique_ptr, so it has to be detached first or it would be deleted twice.
        board->setParent(nullptr);
    }

    void screenshotOf300Tiles()
    {
        DemoBoard demo(board.get());
        demo.rebuild(300);
        board->resize(720, 900);
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        const QImage shot = board->grab().toImage();
        // The picture is written only when the variable names a directory. The checks below run
        // either way.
        if (!qEnvironmentVariableIsEmpty("ZUR_SCREENSHOT_DIR"))
            shot.save(qEnvironmentVariable("ZUR_SCREENSHOT_DIR") + QStringLiteral("/tileboard-300.png"));
        QCOMPARE(board->Objects().Count(), 300);
        QCOMPARE(demo.tile(300)->TileCode(), QStringLiteral("SP0300"));
        // Tile 1 shows its caption in the first row.
        const GraphRect r = demo.tile(1)->TextRect();
        // grab covers the whole widget with its frame, while TextRect is counted from the
        // viewport's corner. Shifting by the viewport's position brings the two together.
        QVERIFY(hasPixel(shot, r.toQRect().translated(board->viewport()->pos()), isDarkInk));
    }
};

ZUR_TEST_MAIN(tst_hotelroom)
#include "tst_hotelroom.moc"
