#pragma once

#include "database/Database.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>

class QLabel;
class QSqlRecord;

namespace workstation {

class THotelRoom;
class TGraphNode;
class TGraphObject;

// How the front-desk boards draw their resources on the tile board: one tile per resource,
// grouped by resource type under header strips, coloured by state, with the opening time and
// the member of the open bill that holds it. The wristband board sets it up with its own
// tables and texts; the venue, locker and sparring-partner boards do the same with theirs.
//
// A rebuild reads the resources with one query and the open bills with another (never one
// query per tile), clears the board and inserts every tile afresh.
namespace tiles {

// What a tile shows for one resource state.
struct TileState {
    QString hint;         // the state code kept in the tile's hint (the board reads it back)
    QColor colour;        // the fill
    QString text;         // the centre text while no bill text replaces it
    bool holdsBill = false; // the tile shows the open bill holding the resource
};

// One open bill as a tile shows it.
struct TileBill {
    QString vouCode;
    QString mergeCode;
    QString text;         // the centre text (opening time, member ...)
};

struct BoardSpec {
    // The resources, restricted by a chosen type through typeColumn (bound), then ordered.
    QString resourceSql;  // "... where 1=1"
    QString typeColumn;   // "a.ShouPaiTypeCode"
    QString orderBy;      // " order by a.OrderID,a.ShouPaiCode"
    // The fields of the resource query.
    QString typeCodeField, typeNameField, codeField, statusField;
    // The open bills, and the field that names the resource a bill holds.
    QString billSql;
    QString billLinkField;
    // The bill's centre text; its number and group come from vouCode and MergevouCode.
    std::function<QString(const QSqlRecord &)> billText;

    // The states by code; an empty or unknown code shows otherState. NULL reads as freeState.
    QHash<QString, TileState> states;
    TileState otherState;
    QString freeState = QStringLiteral("KX");
    // The centre text of a tile whose state holds a bill when no open bill names it.
    QString noBillText;

    int tileWidth = 60, tileHeight = 75, gap = 2;
    int headerWidth = 110, headerHeight = 20, headerCount = 17;
    QColor selectedColour{255, 0, 0};
    QColor penColour{0, 128, 0};
    QColor headerColour{62, 131, 171};
};

// Tiles per row on a screen of that width: (width - 70) div 60, at least one.
int tilesPerRow(int screenWidth);

class TileBoardPattern {
public:
    // The header strips are made as children of the board's viewport (hidden), named
    // headerPrefix + 1 ... headerCount.
    TileBoardPattern(THotelRoom *canvas, BoardSpec spec, const QString &headerPrefix);

    const BoardSpec &spec() const { return m_spec; }
    // The screen width the rows are laid out for (the primary screen's unless set).
    int screenWidth() const { return m_screenWidth; }
    void setScreenWidth(int width) { m_screenWidth = width; }

    // Reads the resources (of one type when typeCode is not empty) and rebuilds the tiles.
    void LoadBands(const db::Database &db, const QString &typeCode);
    // Clears and inserts the tiles, then places and paints them from the open bills, keeping
    // the board's vertical scroll position.
    void RebuildTiles(const db::Database &db);
    void LayoutTiles();
    void PaintTileStatus(const db::Database &db);

    // The resources read last, in board order, and the tile of each (same index).
    struct Resource {
        QString typeCode, typeName, code, status;
    };
    const QVector<Resource> &resources() const { return m_rows; }
    const QVector<TGraphNode *> &tileNodes() const { return m_tiles; }
    TGraphNode *tileOf(const QString &code) const;
    QLabel *header(int number) const { return m_headers.value(number - 1); }

    // The fill of a state by its hint.
    QColor stateColour(const QString &hint) const;
    // A click: a selected (red) tile gets its state colour back; any other tile is selected
    // after every tile got its state colour. A right click always selects.
    void ClickTile(TGraphObject *tile);
    void SelectTile(TGraphObject *tile);

private:
    void PlaceTile(const Resource &row, TGraphNode *tile);
    const TileState &stateOf(const QString &status) const;

    THotelRoom *m_canvas;
    BoardSpec m_spec;
    int m_screenWidth;
    QVector<Resource> m_rows;
    QVector<TGraphNode *> m_tiles;
    QList<QLabel *> m_headers;
    // The painting walk's position.
    int m_col = 1, m_row = 1, m_group = 1;
    QString m_prevType;
    bool m_hasPrev = false;
    bool m_prevEndedRow = false;
};

} // namespace tiles

} // namespace workstation
