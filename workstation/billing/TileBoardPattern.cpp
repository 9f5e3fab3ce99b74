#include "TileBoardPattern.h"

#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

Q_LOGGING_CATEGORY(lcTilePattern, "zur.billing.tiles")

namespace workstation::tiles {

int tilesPerRow(int screenWidth)
{
    return std::max(1, (screenWidth - 70) / 60);
}

namespace {

int primaryScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

} // namespace

TileBoardPattern::TileBoardPattern(THotelRoom *canvas, BoardSpec spec, const QString &headerPrefix)
    : m_canvas(canvas), m_spec(std::move(spec)), m_screenWidth(primaryScreenWidth())
{
    m_canvas->SetLockLinks(true);
    m_canvas->SetLockNodes(true);
    m_canvas->SetShowGrid(false);
    m_canvas->SetSnapToGrid(false);
    m_canvas->SetShowHint(false);
    m_canvas->SetDefaultNodeClass(&TRectangularNode::Class);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    font.setBold(true);
    for (int i = 1; i <= m_spec.headerCount; ++i) {
        auto *panel = new QLabel(m_canvas->viewport());
        panel->setObjectName(headerPrefix + QString::number(i));
        panel->setFixedSize(m_spec.headerWidth, m_spec.headerHeight);
        panel->setFont(font);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: white; }").arg(m_spec.headerColour.name()));
        panel->hide();
        m_headers.append(panel);
    }
}

const TileState &TileBoardPattern::stateOf(const QString &status) const
{
    const auto it = m_spec.states.constFind(status);
    return it == m_spec.states.constEnd() ? m_spec.otherState : *it;
}

QColor TileBoardPattern::stateColour(const QString &hint) const
{
    return stateOf(hint).colour;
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
    m_rows.clear();
    while (q.next()) {
        Resource r{db::value::trimmed(q.value(type)), db::value::trimmed(q.value(typeName)),
                   db::value::trimmed(q.value(code)), db::value::trimmed(q.value(status))};
        if (r.status.isEmpty())
            r.status = m_spec.freeState;
        m_rows.append(r);
    }
    RebuildTiles(db);
}

void TileBoardPattern::RebuildTiles(const db::Database &db)
{
    const int position = m_canvas->VertPosition();
    m_canvas->SetVertPosition(0);
    m_canvas->BeginUpdate();
    try {
        LayoutTiles();
    } catch (const std::exception &e) {
        qCWarning(lcTilePattern).noquote() << "laying out the tiles:" << e.what();
    }
    try {
        PaintTileStatus(db);
    } catch (const std::exception &e) {
        qCWarning(lcTilePattern).noquote() << "painting the tiles:" << e.what();
    }
    m_canvas->EndUpdate();
    m_canvas->SetVertPosition(position);
}

void TileBoardPattern::LayoutTiles()
{
    const int n = int(m_rows.size());
    const int w = m_spec.tileWidth, h = m_spec.tileHeight, gap = m_spec.gap;
    const int perRow = tilesPerRow(m_screenWidth);
    // The two pictures' rectangles, in percent of the tile's width and height.
    const int a = int(std::lround(1600.0 / w));
    const int side = (100 - a) / 2;
    const int along = int(std::lround((h * 100.0 - 1600.0) / h));
    const GraphRect first{side, 3, side, along}, second{side, along, side, 3};

    m_canvas->Clear();
    m_tiles.clear();
    m_tiles.reserve(n);
    int c = 1, r = 1;
    for (int k = 1; k <= n; ++k) {
        m_canvas->SetCommandMode(bcmInsertNode);
        const int left = (c - 1) * (w + gap), top = (r - 1) * h + 2 * r;
        auto *tile = m_canvas->InsertNode({left, top, left + w, top + h});
        if (tile) {
            tile->SetBackgroundMargins(first);
            tile->SetBackground1Margins(second);
            tile->SetPenColor(m_spec.penColour);
        }
        // A tile that could not be made keeps its place as a gap, so tile k stays row k.
        m_tiles.append(tile);
        if (c >= perRow) {
            c = 1;
            ++r;
        } else {
            ++c;
        }
    }
    m_canvas->SetLockNodes(true);
    m_canvas->setCursor(Qt::ArrowCursor);
    m_canvas->SetCommandMode(bcmEdit);
}

void TileBoardPattern::PlaceTile(const Resource &row, TGraphNode *tile)
{
    const int h = m_spec.tileHeight, headerHeight = m_spec.headerHeight;
    const QString &t = row.typeCode;
    if (m_hasPrev && t != m_prevType) {
        m_col = 1;
        ++m_group;
        if (!m_prevEndedRow)
            ++m_row;
    } else {
        m_prevEndedRow = false;
    }
    m_prevType = t;
    m_hasPrev = true;

    const int headerTop = (m_row - 1) * h + (m_group - 1) * headerHeight;
    if (m_group >= 1 && m_group <= m_headers.size()) {
        QLabel *panel = m_headers.at(m_group - 1);
        if (panel->isHidden()) {
            panel->setText(QStringLiteral(" ★") + row.typeName);
            panel->move(m_canvas->GraphToClient(QPoint(0, headerTop)));
            panel->show();
        }
    }
    tile->SetTop((m_row - 1) * h + m_group * headerHeight);
    tile->SetLeft((m_col - 1) * (m_spec.tileWidth + m_spec.gap));
    if (m_col < tilesPerRow(m_screenWidth)) {
        ++m_col;
        m_prevEndedRow = false;
    } else {
        m_col = 1;
        m_prevEndedRow = true;
        ++m_row;
    }
    tile->SetRightTopText(QString());
    tile->SetLeftBottomText(QString());
    tile->SetRightBottomText(QString());
    tile->SetTileCode(row.code);
    tile->SetLeftTopText(row.code);
    tile->SetTileVouCode(QString());
    tile->SetTileMergeCode(QString());
    tile->SetBackground(QImage());
    tile->SetBackground1(QImage());
    tile->SetBrushColor(stateColour(m_spec.freeState));
}

void TileBoardPattern::PaintTileStatus(const db::Database &db)
{
    for (QLabel *panel : std::as_const(m_headers))
        panel->hide();
    m_col = m_row = m_group = 1;
    m_prevType.clear();
    m_hasPrev = m_prevEndedRow = false;

    // The open bills by the resource they hold; the first bill of a resource wins.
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

    for (int k = 0; k < m_rows.size() && k < m_tiles.size(); ++k) {
        TGraphNode *tile = m_tiles.at(k);
        if (!tile)
            break;
        const Resource &row = m_rows.at(k);
        PlaceTile(row, tile);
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
    for (TGraphNode *tile : m_tiles)
        if (tile && tile->TileCode() == code)
            return tile;
    return nullptr;
}

void TileBoardPattern::ClickTile(TGraphObject *tile)
{
    if (!tile)
        return;
    if (tile->Brush().color() == m_spec.selectedColour) {
        tile->SetBrushColor(stateColour(tile->Hint()));
        return;
    }
    SelectTile(tile);
}

void TileBoardPattern::SelectTile(TGraphObject *tile)
{
    if (!tile)
        return;
    for (TGraphNode *t : std::as_const(m_tiles))
        if (t)
            t->SetBrushColor(stateColour(t->Hint()));
    tile->SetBrushColor(m_spec.selectedColour);
}

} // namespace workstation::tiles
