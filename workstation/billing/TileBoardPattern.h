#pragma once

#include "database/Database.h"
#include "workstation/tileboard/TileBoard.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>

class QSqlRecord;

namespace workstation {

class THotelRoom;
class TGraphNode;
class TGraphObject;

// What the wristband board (and any board whose resources and open bills come from two
// queries) reads onto the shared tile board: one tile per resource, grouped by resource type
// under the header strips, coloured by state, with the opening time and the member of the
// open bill that holds it. The layout, the headers, the colours and the selection are
// tiles::TileBoard's; this reads the rows and writes each tile's texts.
//
// A rebuild reads the resource types, the resources and the open bills with a query each
// (never one query per tile), clears the board and inserts every tile afresh. A reload that
// finds the same resources in the same order (the timer's, mostly) keeps the tiles where they
// are and changes only what differs on each (state, colour, texts, bill).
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
    QString typeCodeField, codeField, statusField;
    // The resource types: code and name. Read on their own, once a load, so that the resource
    // query reads no type name per row (a type missing from it has no name).
    QString typeSql;      // "select ShouPaiTypeCode,ShouPaiTypeName From Bas_ShouPaiType"
    // Optional: the field shown at the tile's right top, and the field of the bill the
    // resource names itself (the tile's bill until an open bill replaces it).
    QString nameField, vouCodeField;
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

    TileMetrics tiles{60, 75, 70};
};

class TileBoardPattern {
public:
    TileBoardPattern(THotelRoom *canvas, BoardSpec spec);

    const BoardSpec &spec() const { return m_spec; }
    TileBoard &board() { return m_board; }
    // Lays the rows out for a screen of that width (the primary screen's unless set).
    void setScreenWidth(int width)
    {
        m_board.setScreenWidth(width);
        m_laidOut = false;
    }

    // Reads the resources (of one type when typeCode is not empty) and rebuilds the tiles, or,
    // when they are the resources of the tiles shown, in the same order, repaints those tiles
    // in place: either way the tiles end as a rebuild leaves them.
    void LoadBands(const db::Database &db, const QString &typeCode);
    // Clears and inserts the tiles, then places and paints them from the open bills, keeping
    // the board's vertical scroll position.
    void RebuildTiles(const db::Database &db);

    // The resources read last, in board order, and the tile of each (same index).
    struct Resource {
        QString typeCode, typeName, code, status;
        QString name, vouCode;  // empty unless the BoardSpec names their fields
    };
    const QVector<Resource> &resources() const { return m_rows; }
    const QVector<TGraphNode *> &tileNodes() const { return m_board.tiles(); }
    TGraphNode *tileOf(const QString &code) const;

    QColor stateColour(const QString &hint) const { return m_board.stateColour(hint); }
    void ClickTile(TGraphObject *tile) { m_board.clickTile(tile); }
    void SelectTile(TGraphObject *tile) { m_board.selectTile(tile); }

private:
    QHash<QString, TileBill> readBills(const db::Database &db);
    void PaintTileStatus(const QHash<QString, TileBill> &bills);
    // The tiles of the same resources, in place: each field set only where it differs.
    void RepaintTiles(const db::Database &db);
    void paintTile(TGraphNode *tile, const Resource &row, const QHash<QString, TileBill> &bills) const;
    const TileState &stateOf(const QString &status) const;

    BoardSpec m_spec;
    // The statements of every load, kept prepared: the timer runs them again and again.
    db::KeptStatement m_types, m_allResources, m_resourcesOfType, m_bills;
    TileBoard m_board;
    QVector<Resource> m_rows;
    bool m_laidOut = false; // the tiles shown are m_rows', placed for the board's layout
};

} // namespace tiles

} // namespace workstation
