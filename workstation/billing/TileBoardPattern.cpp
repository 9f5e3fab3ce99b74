/*
 * Turns the rows of a resource query and an open-bill query into tiles on a shared board.
 * LoadBands reads the types and resources, compares them with the rows of the last load and then
 * either repaints the tiles in place or has the board rebuilt. Both ways read the bills once and
 * end in paintTile, so a tile looks the same whichever way was taken. m_rows and m_laidOut carry
 * the state from one load to the next: row k belongs to tile k + 1, and tiles are reused only
 * while m_laidOut is true.
 */
#include "TileBoardPattern.h"

#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace workstation::tiles {

namespace {

int primaryScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the layout assumes a width of 1024.
    return screen ? screen->geometry().width() : 1024;
}

// Keyed by the state's hint and not by its code in the spec, because the hint is what a tile keeps
// and what stateColour is asked with.
QHash<QString, QColor> stateColours(const BoardSpec &spec)
{
    QHash<QString, QColor> colours;
    for (const TileState &state : spec.states)
        colours.insert(state.hint, state.colour);
    return colours;
}

} // namespace

// The initialisers after m_spec read m_spec and not the moved-from parameter, so m_spec must stay
// the first member declared. The typed query puts its condition between the two parts: "... where
// 1=1" + " and a.ShouPaiTypeCode = ?" + " order by ...", which is why resourceSql must end in a
// where clause that can be extended.
TileBoardPattern::TileBoardPattern(THotelRoom *canvas, BoardSpec spec)
    : m_spec(std::move(spec)),
      m_types(m_spec.typeSql),
      m_allResources(m_spec.resourceSql + m_spec.orderBy),
      m_resourcesOfType(m_spec.resourceSql + QStringLiteral(" and %1 = ?").arg(m_spec.typeColumn) + m_spec.orderBy),
      m_bills(m_spec.billSql),
      m_board(canvas, m_spec.tiles, primaryScreenWidth(), stateColours(m_spec), m_spec.otherState.colour)
{
}

// Returns a reference into m_spec, which stays valid because the spec is not changed after
// construction.
const TileState &TileBoardPattern::stateOf(const QString &status) const
{
    const auto it = m_spec.states.constFind(status);
    return it == m_spec.states.constEnd() ? m_spec.otherState : *it;
}

void TileBoardPattern::LoadBands(const db::Database &db, const QString &typeCode)
{
    QHash<QString, QString> typeNames;
    for (QSqlQuery &types = m_types.run(db); types.next();)
        typeNames.insert(db::value::trimmed(types.value(0)), db::value::trimmed(types.value(1)));
    QSqlQuery &q = typeCode.isEmpty() ? m_allResources.run(db) : m_resourcesOfType.run(db, {typeCode});
    const QSqlRecord rec = q.record();
    // Column positions are looked up once per query instead of once per row. The two optional
    // fields get -1 when the spec does not name them, and their texts then stay empty.
    const int type = rec.indexOf(m_spec.typeCodeField), code = rec.indexOf(m_spec.codeField), status = rec.indexOf(m_spec.statusField);
    const int name = m_spec.nameField.isEmpty() ? -1 : rec.indexOf(m_spec.nameField);
    const int vouCode = m_spec.vouCodeField.isEmpty() ? -1 : rec.indexOf(m_spec.vouCodeField);
    QVector<Resource> rows;
    rows.reserve(m_rows.size());
    while (q.next()) {
        Resource r{db::value::trimmed(q.value(type)), QString(), db::value::trimmed(q.value(code)),
                   db::value::trimmed(q.value(status)), name < 0 ? QString() : db::value::trimmed(q.value(name)),
                   vouCode < 0 ? QString() : db::value::trimmed(q.value(vouCode))};
        r.typeName = typeNames.value(r.typeCode);
        // NULL and blank statuses are both taken as the free state here, before stateOf looks the
        // code up.
        if (r.status.isEmpty())
            r.status = m_spec.freeState;
        rows.append(std::move(r));
    }
    // The same tiles in the same places: what a tile is placed by (its type, the group header's
    // name, its order) has not changed.
    const auto samePlace = [](const Resource &a, const Resource &b) {
        return a.code == b.code && a.typeCode == b.typeCode && a.typeName == b.typeName;
    };
    // Both ends of both lists are given, so a differing row count already makes them unequal.
    // Status, name and bill are left out of the comparison: a room that only changed from free to
    // taken is repainted, while a renamed type forces a rebuild.
    const bool same = m_laidOut && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), m_rows.cend(), samePlace);
    m_rows = std::move(rows);
    if (same)
        RepaintTiles(db);
    else
        RebuildTiles(db);
}

QHash<QString, TileBill> TileBoardPattern::readBills(const db::Database &db)
{
    // The open bills by the resource they hold; the first bill of a resource wins.
    QHash<QString, TileBill> bills;
    QSqlQuery &q = m_bills.run(db);
    // One record for the bill texts, its values set row by row: the query's record() would be
    // built afresh for every row.
    QSqlRecord rec = q.record();
    const int link = rec.indexOf(m_spec.billLinkField), vou = rec.indexOf(QStringLiteral("vouCode")),
              merge = rec.indexOf(QStringLiteral("MergevouCode"));
    while (q.next()) {
        const QString code = db::value::trimmed(q.value(link));
        if (code.isEmpty() || bills.contains(code))
            continue;
        for (int i = 0; i < rec.count(); ++i)
            rec.setValue(i, q.value(i));
        // A bill's text is made here once, while its record holds this row's values; without a
        // billText function it is empty.
        bills.insert(code, {db::value::trimmed(rec.value(vou)), db::value::trimmed(rec.value(merge)),
                            m_spec.billText ? m_spec.billText(rec) : QString()});
    }
    return bills;
}

void TileBoardPattern::RebuildTiles(const db::Database &db)
{
    // Read before the board is cleared, so that a failing query leaves the board as it was.
    const QHash<QString, TileBill> bills = readBills(db);
    // Painting that stopped half-way leaves tiles unplaced: the next load rebuilds them.
    m_laidOut = false;
    // The flag is set as the last step of the callback, so an exception while placing or painting
    // leaves it false.
    m_board.rebuild(int(m_rows.size()), [&] {
        PaintTileStatus(bills);
        m_laidOut = true;
    });
}

void TileBoardPattern::RepaintTiles(const db::Database &db)
{
    const QHash<QString, TileBill> bills = readBills(db);
    THotelRoom *canvas = m_board.canvas();
    canvas->BeginUpdate();
    try {
        // Rows count from 0 and tiles from 1, so row 0 is painted on tile 1; a missing tile is
        // passed over.
        for (int k = 0; k < m_rows.size(); ++k)
            if (TGraphNode *tile = m_board.tile(k + 1))
                paintTile(tile, m_rows.at(k), bills);
    } catch (...) {
        // The update begun above must be ended on this path too. Clearing the flag makes the next
        // load rebuild instead of trusting half-painted tiles.
        m_laidOut = false;
        canvas->EndUpdate();
        throw;
    }
    canvas->EndUpdate();
}

void TileBoardPattern::PaintTileStatus(const QHash<QString, TileBill> &bills)
{
    for (int k = 0; k < m_rows.size(); ++k) {
        const Resource &row = m_rows.at(k);
        if (TGraphNode *tile = m_board.placeTile(k + 1, row.typeCode, row.typeName))
            paintTile(tile, row, bills);
    }
}

void TileBoardPattern::paintTile(TGraphNode *tile, const Resource &row, const QHash<QString, TileBill> &bills) const
{
    const TileState &state = stateOf(row.status);
    // Starts from the resource's own bill number and the state's text. For a state that holds a
    // bill, an open bill replaces number, group and text; when none is found, only the text
    // changes, to noBillText, and the resource's own number stays.
    QString text = state.text, vouCode = row.vouCode, mergeCode;
    if (state.holdsBill) {
        const auto found = bills.constFind(row.code);
        if (found != bills.constEnd()) {
            vouCode = found->vouCode;
            mergeCode = found->mergeCode;
            text = found->text;
        } else {
            text = m_spec.noBillText;
        }
    }
    // What placing a tile empties (a fresh tile has none of it).
    if (!tile->LeftBottomText().isEmpty())
        tile->SetLeftBottomText(QString());
    if (!tile->RightBottomText().isEmpty())
        tile->SetRightBottomText(QString());
    if (!tile->Background().isNull())
        tile->SetBackground(QImage());
    if (!tile->Background1().isNull())
        tile->SetBackground1(QImage());
    // Each field only where it differs: an unchanged tile is not drawn again.
    const auto set = [tile](auto get, auto put, const auto &value) {
        if ((tile->*get)() != value)
            (tile->*put)(value);
    };
    set(&TGraphNode::RightTopText, &TGraphNode::SetRightTopText, row.name);
    set(&TGraphNode::TileCode, &TGraphNode::SetTileCode, row.code);
    set(&TGraphNode::LeftTopText, &TGraphNode::SetLeftTopText, row.code);
    set(&TGraphNode::TileVouCode, &TGraphNode::SetTileVouCode, vouCode);
    set(&TGraphNode::TileMergeCode, &TGraphNode::SetTileMergeCode, mergeCode);
    if (tile->Brush().color() != state.colour)
        tile->SetBrushColor(state.colour);
    set(&TGraphNode::Hint, &TGraphNode::SetHint, state.hint);
    set(&TGraphNode::Text, &TGraphNode::SetText, text);
}

TGraphNode *TileBoardPattern::tileOf(const QString &code) const
{
    // A linear search by the code paintTile stored on the tile; empty slots are skipped, and
    // nullptr means that no tile carries the code.
    for (TGraphNode *tile : m_board.tiles())
        if (tile && tile->TileCode() == code)
            return tile;
    return nullptr;
}

} // namespace workstation::tiles
