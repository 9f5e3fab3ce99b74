/*
 * Measures how long it takes to rebuild a board and paint it into an off-screen image, with the
 * board never shown.
 */
#include "DemoBoard.h"
#include "tests/support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace workstation;

// Rebuilding a board of 1,000 tiles: clear, insert, set the texts, paint once.
class bench_tileboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rebuild1000Tiles()
    {
        THotelRoom board;
        board.resize(1024, 768);
        DemoBoard demo(&board);
        // Ten groups of 32 + 10 * 83 units need 8620 in height, and rows need 688 in width.
        QImage image(700, 11000, QImage::Format_RGB32);
        QBENCHMARK {
            demo.rebuild(1000);
            image.fill(Qt::white);
            QPainter canvas(&image);
            board.PaintObjects(canvas, board.Objects());
        }
        QCOMPARE(board.Objects().Count(), 1000);
    }
};

ZUR_TEST_MAIN(bench_tileboard)
#include "bench_tileboard.moc"
