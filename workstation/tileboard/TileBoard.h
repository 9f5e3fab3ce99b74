#pragma once

#include "workstation/tileboard/GraphGeometry.h"

#include <QColor>
#include <algorithm>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

class QLabel;

namespace workstation {

class THotelRoom;
class TGraphNode;
class TGraphObject;

namespace tiles {

// The size of a board's tiles and the margin M of its tiles-per-row rule (the venue board's
// by default; the wristband board's are 60 x 75 with M 70).
struct TileMetrics {
    int width = 120;
    int height = 80;
    int margin = 130;
};

// Where the tiles of the front-desk boards go (wristbands, venues, lockers, sparring partners), without
// widgets. Two passes, as the boards build: LayoutTiles inserts tile i (from 1) in a plain
// grid, then PlaceTile moves each tile, in query order, into its type group: a run of rows
// with the same type starts on a new row under a 20-pixel header band, the first 17 groups
// with a header panel.
class TileLayout {
public:
    static constexpr int Gap = 2;
    static constexpr int HeaderHeight = 20;
    static constexpr int HeaderCount = 17;

    TileLayout(TileMetrics metrics, int screenWidth);

    const TileMetrics &metrics() const { return m_metrics; }
    // (screen width - M) div W, at least one.
    int perRow() const { return m_perRow; }
    // No more tiles in a row than a board of that width shows whole: the rows wrap at the
    // board's edge (a board beside the main window's panels is narrower than the screen).
    void fitInto(int boardWidth) { m_perRow = std::clamp(boardWidth / (m_metrics.width + Gap), 1, m_screenPerRow); }
    // The rectangle LayoutTiles inserts tile i (from 1) in.
    GraphRect insertRect(int i) const;
    // The picture margins, in percent of the tile (left, top, right, bottom): a box of about
    // 16 pixels at the top centre (first picture) and at the bottom centre (second).
    GraphRect firstPictureMargins() const;
    GraphRect secondPictureMargins() const;

    struct Place {
        int left = 0, top = 0;
        int group = 1;
        int headerTop = 0;
        bool newHeader = false;  // the group's header panel is to be shown now
    };
    // Starts the placing pass: column 1, row 1, group 1, no type yet.
    void beginPlacing();
    // The place of the next tile of a type.
    Place place(const QString &typeCode);

private:
    TileMetrics m_metrics;
    int m_perRow = 1;
    int m_screenPerRow = 1; // the screen's rule, the most a row takes
    int m_column = 1, m_row = 1, m_group = 1;
    QString m_lastType;
    bool m_wrapped = false;
    bool m_started = false;
    QList<bool> m_headerShown;
};

// A board's tile control with the shared behaviour: the header panels GLevelFenLei1..17, the
// two layout passes, the state colours read from each tile's hint, red for the selected tile,
// the vertical scroll position kept across a rebuild, and the board's idle mark. It sets the
// canvas up as a board: nodes and links locked, no grid, no hints, rectangular tiles.
class TileBoard : public QObject {
    Q_OBJECT
public:
    // freeColour is the colour of any hint not in stateColours.
    TileBoard(THotelRoom *canvas, TileMetrics metrics, int screenWidth, QHash<QString, QColor> stateColours,
              QColor freeColour, QObject *parent = nullptr);

    THotelRoom *canvas() const { return m_canvas; }
    const TileLayout &layout() const { return m_layout; }
    // Lays the next rebuild out for another screen width.
    void setScreenWidth(int screenWidth);
    QList<QLabel *> headers() const { return m_headers; }

    // Rebuilds every tile: the scroll position is remembered, the board cleared, count tiles
    // inserted (LayoutTiles), then paint runs (it places each tile) and the position comes
    // back. An error inside paint ends the painting there; the tiles built so far stay.
    void rebuild(int count, const std::function<void()> &paint);
    // The tile with that ID (from 1) made by the last rebuild, null when none. A tile that
    // could not be made stays null and keeps its place, so tile i is always row i.
    TGraphNode *tile(int id) const;
    const QVector<TGraphNode *> &tiles() const { return m_tiles; }
    // PlaceTile for tile id of a type: moves it into its group, shows the group's header with
    // " ★" + the type name, empties its bottom texts and pictures, and gives it the free colour.
    TGraphNode *placeTile(int id, const QString &typeCode, const QString &typeName);

    QColor stateColour(const QString &hint) const;
    static QColor selectionColour() { return QColor(255, 0, 0); }
    // Every tile back in its state colour.
    void restoreColours();
    // A click: a selected tile gets its state colour back; another tile turns red alone.
    void clickTile(TGraphObject *tile);
    // A right click or a choice: the tile turns red alone.
    void selectTile(TGraphObject *tile);

    // "y" lets the refresh and the timer work; every handler sets it to "n" while it runs.
    QString IdleMark = QStringLiteral("n");
    bool idle() const { return IdleMark == u"y"; }

private:
    void placeHeaders();

    THotelRoom *m_canvas;
    TileLayout m_layout;
    QHash<QString, QColor> m_stateColours;
    QColor m_freeColour;
    QList<QLabel *> m_headers;
    QList<int> m_headerTops;
    QVector<TGraphNode *> m_tiles;
};

// Holds a board's idle mark at "n" while a handler runs and sets it to "y" on every way out
// (the board's own, or a window's that keeps the mark itself).
class BusyMark {
public:
    explicit BusyMark(QString &mark) : m_mark(mark) { m_mark = QStringLiteral("n"); }
    explicit BusyMark(TileBoard &board) : BusyMark(board.IdleMark) {}
    ~BusyMark() { m_mark = QStringLiteral("y"); }
    BusyMark(const BusyMark &) = delete;
    BusyMark &operator=(const BusyMark &) = delete;

private:
    QString &m_mark;
};

} // namespace tiles
} // namespace workstation
