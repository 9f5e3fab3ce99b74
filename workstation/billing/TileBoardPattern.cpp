#include "TileBoardPattern.h"

#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>


namespace workstation::tiles {

namespace {

int primaryScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

QHash<QString, QColor> stateColours(const BoardSpec &spec)
{
    QHash<QString, QColor> colours;
    for (const TileState &state : spec.states)
        colours.insert(state.hint, state.colour);
    return colours;
}

} // namespace

TileBoardPattern::TileBoardPattern(THotelRoom *canvas, BoardSpec spec)
    : m_spec(std::move(spec)),
      m_board(canvas, m_spec.tiles, primaryScreenWidth(), stateColours(m_spec), m_spec.otherState.colour)
{
}

const TileState &TileBoardPattern::stateOf(const QString &status) const
{
    const auto it = m_spec.states.constFind(status);
    return it == m_spec.states.constEnd() ? m_spec.otherState : *it;
}

void TileBoardPattern::LoadBands(const db::Database &db, const QString &typeCode)
{
    QString sql = m_spec.resourceSql;
    db::Params params;
    if (!typeCode.isEmpty()) {
        sql += QStringLiteral(" and %1 = ?").arg(m_spec.typeColumn);
        params << typeCode;
    }
    sql += m_spec.orderBy;
    QSqlQuery q = db.run(sql, params);
    const QSqlRecord rec = q.record();
    const int type = rec.indexOf(m_spec.typeCodeField), typeName = rec.indexOf(m_spec.typeNameField),
              code = rec.indexOf(m_spec.codeField), status = rec.indexOf(m_spec.statusField);
    const int name = m_spec.nameField.isEmpty() ? -1 : rec.indexOf(m_spec.nameField);
    const int vouCode = m_spec.vouCodeField.isEmpty() ? -1 : rec.indexOf(m_spec.vouCodeField);
    m_rows.clear();
    while (q.next()) {
        Resource r{db::value::trimmed(q.value(type)), db::value::trimmed(q.value(typeName)),
                   db::value::trimmed(q.value(code)), db::value::trimmed(q.value(status)),
                   name < 0 ? QString() : db::value::trimmed(q.value(name)),
                   vouCode < 0 ? QString() : db::value::trimmed(q.value(vouCode))};
        if (r.status.isEmpty())
            r.status = m_spec.freeState;
        m_rows.append(r);
    }
    RebuildTiles(db);
}

void TileBoardPattern::RebuildTiles(const db::Database &db)
{
    // The open bills by the resource they hold; the first bill of a resource wins. Read before
    // the board is cleared, so that a failing query leaves the board as it was.
    QHash<QString, TileBill> bills;
    QSqlQuery q = db.run(m_spec.billSql);
    const QSqlRecord rec = q.record();
    const int link = rec.indexOf(m_spec.billLinkField), vou = rec.indexOf(QStringLiteral("vouCode")),
              merge = rec.indexOf(QStringLiteral("MergevouCode"));
    while (q.next()) {
        const QString code = db::value::trimmed(q.value(link));
        if (code.isEmpty() || bills.contains(code))
            continue;
        bills.insert(code, {db::value::trimmed(q.value(vou)), db::value::trimmed(q.value(merge)),
                            m_spec.billText ? m_spec.billText(q.record()) : QString()});
    }
    m_board.rebuild(int(m_rows.size()), [&] { PaintTileStatus(bills); });
}

void TileBoardPattern::PaintTileStatus(const QHash<QString, TileBill> &bills)
{
    for (int k = 0; k < m_rows.size(); ++k) {
        const Resource &row = m_rows.at(k);
        TGraphNode *tile = m_board.placeTile(k + 1, row.typeCode, row.typeName);
        if (!tile)
            continue;
        tile->SetRightTopText(row.name);
        tile->SetTileCode(row.code);
        tile->SetLeftTopText(row.code);
        tile->SetTileVouCode(row.vouCode);
        tile->SetTileMergeCode(QString());
        const TileState &state = stateOf(row.status);
        QString text = state.text;
        if (state.holdsBill) {
            const auto found = bills.constFind(row.code);
            if (found != bills.constEnd()) {
                tile->SetTileVouCode(found->vouCode);
                tile->SetTileMergeCode(found->mergeCode);
                text = found->text;
            } else {
                text = m_spec.noBillText;
            }
        }
        tile->SetBrushColor(state.colour);
        tile->SetHint(state.hint);
        tile->SetText(text);
    }
}

TGraphNode *TileBoardPattern::tileOf(const QString &code) const
{
    for (TGraphNode *tile : m_board.tiles())
        if (tile && tile->TileCode() == code)
            return tile;
    return nullptr;
}

} // namespace workstation::tiles
