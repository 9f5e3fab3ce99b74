// What the tiles of the front-desk boards paint: the caption and the corner texts of every
// tile stay inside the tile and never run over each other, on the boards of the demo club.
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include "database/demo/DemoClub.h"
#include "workstation/billing/UntSY_CWGHire.h"
#include "workstation/services/UntSY_ChangDiKaiDan.h"
#include "workstation/services/UntSY_PeiLStatus.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/TileBoard.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

namespace {

// A paint device that paints nothing and keeps where each run of text is drawn: its
// baseline, advance, ascent and descent, mapped by the painter's transform.
class TextRecorder : public QPaintDevice {
public:
    // The rectangle is in device coordinates, after the painter's transform, so runs painted under
    // different transforms can be compared with each other and with the tile.
    struct Run {
        QString text;
        QRectF rect;
    };
    QList<Run> runs;

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // Describes a square of 20000 pixels at 96 dpi. The millimetres follow from that: 20000 * 25.4
    // / 96, written in whole numbers as 20000 * 254 / 960 = 5291. Size and resolution have to
    // agree, because Qt takes font sizes in points through the dpi.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 20000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 20000 * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96; // the screen's, so that the fonts measure as on the desk
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        // With AllFeatures the painter leaves transforms and the other features to the engine
        // instead of emulating them, so text arrives as text items in untransformed coordinates.
        explicit Engine(TextRecorder &recorder) : QPaintEngine(AllFeatures), m_recorder(recorder) {}
        // Returning false would make QPainter::begin() fail, and nothing would be recorded.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &state) override
        {
            // The painter reports only the parts of its state that changed. The transform is kept
            // for the text items that follow, and is the identity until the first report.
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // The point p is the left end of the baseline, so the box starts one ascent above it.
            // With a baseline at y = 20, an ascent of 11 and a descent of 3 it runs from 9 to 23.
            const QRectF run(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            m_recorder.runs.append({item.text(), m_transform.mapRect(run)});
        }
        // From here on everything that is not text is dropped. drawPixmap() is pure virtual and
        // must exist; the others replace the base class versions, which would pass some shapes on
        // to other drawing calls.
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawRects(const QRect *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawLines(const QLine *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawEllipse(const QRect &) override {}
        void drawPoints(const QPointF *, int) override {}
        void drawPoints(const QPoint *, int) override {}

    private:
        TextRecorder &m_recorder;
        QTransform m_transform;
    };
    // Mutable because paintEngine() is const but has to hand out a pointer to a non-const engine.
    // The engine refers back to this very recorder, so the two live and die together.
    mutable Engine m_engine{*this};
};

// The runs of text one tile paints, as the board paints it (its font, pen and brush).
QList<TextRecorder::Run> paintedTexts(THotelRoom &canvas, TGraphObject &tile)
{
    // The recorder is declared before the painter and therefore outlives it, as a paint device
    // must.
    TextRecorder recorder;
    QPainter painter(&recorder);
    // A new painter starts with the device's font, not the board's, and the text would then be
    // measured in the wrong size.
    painter.setFont(canvas.font());
    tile.Draw(painter);
    painter.end();
    return recorder.runs;
}

QString describe(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What one tile paints badly: a run outside the tile, or two runs over each other (runs
// that only touch, as the pieces of one line do, are not).
QStringList faultsOf(const TGraphNode &tile, const QList<TextRecorder::Run> &runs)
{
    QStringList faults;
    const QRectF area(tile.Left(), tile.Top(), tile.Width(), tile.Height());
    // The four texts are filled in by one call of arg(), so a percent sign inside a tile's text is
    // not taken for a placeholder. Line breaks become slashes to keep the message on one line:
    // "15:20\n\r王小明" reads 15:20/王小明.
    const QString name = QStringLiteral("tile %1 [%2|%3|%4]").arg(tile.TileCode(), tile.LeftTopText(), tile.RightTopText(),
                                                                  QString(tile.Text()).replace(u'\n', u'/').remove(u'\r'));
    for (int i = 0; i < runs.size(); ++i) {
        const TextRecorder::Run &run = runs.at(i);
        // Font metrics are fractional, so a run may stick out by up to half a pixel on each side
        // before it counts.
        if (!area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(run.rect))
            faults << name + QStringLiteral(": \"%1\" at %2 leaves the tile %3").arg(run.text, describe(run.rect), describe(area));
        // Comparing only with earlier runs takes each pair once and never a run with itself.
        for (int j = 0; j < i; ++j) {
            const QRectF both = run.rect.intersected(runs.at(j).rect);
            // Both the width and the height of the shared area must exceed half a pixel: two lines
            // that overlap by 0.4 in height are accepted however wide they are.
            if (both.width() > 0.5 && both.height() > 0.5)
                faults << name + QStringLiteral(": \"%1\" runs over \"%2\"").arg(run.text, runs.at(j).text);
        }
    }
    return faults;
}

} // namespace

// The demo database is created once and shared by all tests here. The database is declared before
// the data module and so is destroyed after it.
class tst_tiletexts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> club;
    common::TPubDM dm;

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // The order matters: the engine is initialised first, then the database is created and
        // filled, and only then does the sign-in use it.
        club = TestDatabase::create();
        db::demo::fillDemoClub(club->db());
        signIn(dm, *club);
    }
    // Clears the global pointer once the last test is done, so that it does not dangle when this
    // object and its data module are destroyed.
    void cleanupTestCase() { common::PubDM = nullptr; }

    // Tiles of the boards' two sizes with the texts that ran off them: a short caption (whose
    // narrow rectangle centred the code left of the tile), long codes and names.
    void theTextsOfOneTileStayOnIt_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // The leading line break leaves the caption's first line empty and puts the word on the
        // second.
        const QString free = QStringLiteral("\n\r空闲");
        QTest::newRow("a free venue") << 120 << 80 << "CD001" << "羽毛球1号场" << free;
        QTest::newRow("a free partner") << 120 << 80 << "HR000003" << "张敏" << free;
        QTest::newRow("a long name") << 120 << 80 << "CD001" << "羽毛球馆东侧第一号标准比赛场地" << free;
        QTest::newRow("an occupied venue") << 120 << 80 << "CD002" << "篮球2号场" << "15:20\n\r王小明";
        QTest::newRow("no caption") << 120 << 80 << "CD003" << "网球场" << "";
        QTest::newRow("a wristband") << 60 << 75 << "0012" << "男" << free;
        QTest::newRow("a wristband of six characters") << 60 << 75 << "SP0012" << "" << free;
    }
    void theTextsOfOneTileStayOnIt()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        THotelRoom canvas;
        canvas.resize(600, 400);
        tiles::TileBoard board(&canvas, {width, height, 130}, 1366, {}, Qt::green);
        // Two tiles of one group are placed side by side, so the second does not start at the left
        // edge. A text positioned from the board's corner instead of the tile's would pass on the
        // first tile and fail on the second.
        board.rebuild(2, [&] {
            for (int i = 1; i <= 2; ++i) {
                TGraphNode *tile = board.placeTile(i, QStringLiteral("T"), QStringLiteral("类"));
                tile->SetLeftTopText(code);
                tile->SetRightTopText(name);
                tile->SetText(caption);
            }
        });
        // Faults are gathered from both tiles before the check, so one failure lists them all.
        QStringList faults;
        for (int i = 1; i <= 2; ++i)
            faults << faultsOf(*board.tile(i), paintedTexts(canvas, *board.tile(i)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void everyTileKeepsItsTextsApart_data()
    {
        QTest::addColumn<QString>("board");
        QTest::newRow("venues") << "venues";
        QTest::newRow("lockers") << "lockers";
        QTest::newRow("sparring partners") << "sparring";
    }
    void everyTileKeepsItsTextsApart()
    {
        QFETCH(QString, board);
        // Declared before the window, so it is still there while the window is being destroyed.
        BoxRecorder boxes;
        std::unique_ptr<QWidget> window;
        if (board == u"venues")
            window.reset(createForm<TSY_ChangDiKaiDan>(nullptr));
        else if (board == u"lockers")
            window.reset(createForm<TSY_CWGHire>(nullptr));
        else
            window.reset(createForm<TSY_PeiLStatus>(nullptr));
        window->resize(1024, 768);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *canvas = window->findChild<THotelRoom *>();
        QVERIFY(canvas);

        QStringList faults;
        int tiles = 0, texts = 0;
        for (int i = 0; i < canvas->Objects().Count(); ++i) {
            // The board's list can hold links as well as nodes; the cast yields null for those and
            // they are skipped.
            auto *tile = dynamic_cast<TGraphNode *>(canvas->Objects()[i]);
            if (!tile)
                continue;
            ++tiles;
            const QList<TextRecorder::Run> runs = paintedTexts(*canvas, *tile);
            texts += int(runs.size());
            faults << faultsOf(*tile, runs);
        }
        // Without this check a board that stayed empty would pass, as it has no faults to report.
        QVERIFY(tiles > 0);
        // This compares totals, not single tiles: 40 tiles need at least 41 runs. It catches
        // boards whose tiles paint one text each, where nothing could overlap.
        QVERIFY(texts > tiles); // a code, and a name or a caption
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

ZUR_TEST_MAIN(tst_tiletexts)
#include "tst_tiletexts.moc"
