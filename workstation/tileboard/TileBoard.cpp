/*
 * Lays out a board of tiles on a graph canvas and colours them by state and selection. A rebuild
 * inserts the tiles in a plain grid, resets the placing cursor, then runs the caller's paint
 * function, whose placeTile calls move each tile into its type group. The cursor advances with
 * every call, so tiles must be placed once each and in display order. Header labels are widgets
 * over the canvas, so their graph positions are stored and converted again after scrolling.
 */
#include "TileBoard.h"

#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QScrollBar>
#include <cmath>

Q_LOGGING_CATEGORY(lcTileLayout, "zuraver.tileboard.tiles")

namespace workstation::tiles {

TileLayout::TileLayout(TileMetrics metrics, int screenWidth) : m_metrics(metrics)
{
    // The inner max keeps a zero width from dividing by zero. With the default metrics a 1920
    // pixel screen gives (1920 - 130) / 120 = 14 tiles.
    m_perRow = m_screenPerRow = std::max(1, (screenWidth - metrics.margin) / std::max(1, metrics.width));
    beginPlacing();
}

GraphRect TileLayout::insertRect(int i) const
{
    // With 14 tiles a row, tile 15 gets column 1 and row 2, so its rectangle starts at left 0, top
    // 80 + 4 = 84. Counting from 0 would break the column sum.
    const int c = (i - 1) % m_perRow + 1;
    const int r = (i - 1) / m_perRow + 1;
    const int left = (c - 1) * (m_metrics.width + Gap);
    const int top = m_metrics.height * (r - 1) + 2 * r;
    return {left, top, left + m_metrics.width, top + m_metrics.height};
}

GraphRect TileLayout::firstPictureMargins() const
{
    // 1600 is 16 pixels times 100, so the quotient is a percentage. A 120 x 80 tile gives h = (100
    // - 13) / 2 = 43 and v = 80, leaving a box about 17 by 14 pixels.
    const int h = (100 - int(std::lround(1600.0 / m_metrics.width))) / 2;
    const int v = int(std::lround((m_metrics.height * 100.0 - 1600.0) / m_metrics.height));
    return {h, 3, h, v};
}

GraphRect TileLayout::secondPictureMargins() const
{
    const GraphRect first = firstPictureMargins();
    return {first.left, first.bottom, first.right, 3};
}

void TileLayout::beginPlacing()
{
    m_column = m_row = m_group = 1;
    m_lastType.clear();
    m_wrapped = false;
    m_started = false;
    m_headerShown = QList<bool>(HeaderCount, false);
}

TileLayout::Place TileLayout::place(const QString &typeCode)
{
    // Only a change from the previous type opens a group, so A, B, A makes three groups. m_started
    // keeps the first tile from counting as a change.
    if (m_started && m_lastType != typeCode) {
        m_column = 1;
        ++m_group;
        // After a full row the cursor already stands on a new one; advancing again would leave an
        // empty row.
        if (!m_wrapped)
            ++m_row;
    } else {
        m_wrapped = false;
    }
    m_started = true;
    m_lastType = typeCode;

    Place p;
    p.group = m_group;
    // Each earlier group adds one header band. With 80 pixel tiles, a second group starting on row
    // 2 has its header at 80 + 20 = 100 and its tiles at 120.
    p.headerTop = (m_row - 1) * m_metrics.height + (m_group - 1) * HeaderHeight;
    // Later groups still get the band's space, but no panel.
    if (m_group >= 1 && m_group <= HeaderCount && !m_headerShown.at(m_group - 1)) {
        m_headerShown[m_group - 1] = true;
        p.newHeader = true;
    }
    p.left = (m_column - 1) * (m_metrics.width + Gap);
    p.top = (m_row - 1) * m_metrics.height + m_group * HeaderHeight;
    if (m_column < m_perRow) {
        ++m_column;
        m_wrapped = false;
    } else {
        m_column = 1;
        ++m_row;
        m_wrapped = true;
    }
    return p;
}

TileBoard::TileBoard(THotelRoom *canvas, TileMetrics metrics, int screenWidth, QHash<QString, QColor> stateColours,
                     QColor freeColour, QObject *parent)
    : QObject(parent), m_canvas(canvas), m_layout(metrics, screenWidth), m_stateColours(std::move(stateColours)),
      m_freeColour(freeColour)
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
    // The strips' colours come from a palette: a style sheet would give each of the labels a
    // style of its own to build, on every board opened.
    QPalette colours = canvas->viewport()->palette();
    colours.setColor(QPalette::Window, QColor(62, 131, 171));
    colours.setColor(QPalette::WindowText, Qt::white);
    for (int i = 1; i <= TileLayout::HeaderCount; ++i) {
        // The viewport owns the label, and its position is in viewport coordinates.
        auto *header = new QLabel(canvas->viewport());
        header->setObjectName(QStringLiteral("GLevelFenLei%1").arg(i));
        header->setFixedSize(110, TileLayout::HeaderHeight);
        header->setAutoFillBackground(true);
        // (the roles the viewport passes on are Base and Text)
        header->setBackgroundRole(QPalette::Window);
        header->setForegroundRole(QPalette::WindowText);
        header->setPalette(colours);
        header->setFont(font);
        header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->hide();
        m_headers << header;
        m_headerTops << 0;
    }
    connect(canvas->verticalScrollBar(), &QScrollBar::valueChanged, this, &TileBoard::placeHeaders);
    connect(canvas->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TileBoard::placeHeaders);
}

void TileBoard::setScreenWidth(int screenWidth)
{
    // Replacing the layout also drops any narrowing by fitInto and restarts the placing pass.
    // Tiles already on the board do not move.
    m_layout = TileLayout(m_layout.metrics(), screenWidth);
}

void TileBoard::rebuild(int count, const std::function<void()> &paint)
{
    // A hidden board may not have its final width yet, so it keeps the current tiles per row.
    if (m_canvas->isVisible())
        m_layout.fitInto(m_canvas->viewport()->width());
    const int position = m_canvas->VertPosition();
    m_canvas->SetVertPosition(0);
    m_canvas->BeginUpdate();
    m_canvas->Clear();
    m_tiles.clear();
    m_tiles.reserve(count);
    // Paint shows again only the headers of groups that occur this time.
    for (QLabel *header : m_headers)
        header->hide();
    const GraphRect first = m_layout.firstPictureMargins(), second = m_layout.secondPictureMargins();
    for (int i = 1; i <= count; ++i) {
        m_canvas->SetCommandMode(bcmInsertNode);
        TGraphNode *node = m_canvas->InsertNode(m_layout.insertRect(i));
        m_tiles.append(node);
        if (!node)
            continue;  // one tile that cannot be made leaves the others
        node->SetBackgroundMargins(first);
        node->SetBackground1Margins(second);
        node->SetPenColor(QColor(0, 128, 0));
    }
    m_canvas->SetLockNodes(true);
    m_canvas->setCursor(Qt::ArrowCursor);
    m_canvas->SetCommandMode(bcmEdit);
    m_layout.beginPlacing();
    // Catching here lets EndUpdate still match BeginUpdate and the scroll position come back.
    try {
        paint();
    } catch (const std::exception &e) {
        qCWarning(lcTileLayout).noquote() << "painting stopped:" << e.what();
    }
    m_canvas->EndUpdate();
    m_canvas->SetVertPosition(position);
    // Needed even without scrolling: placeTile only records the tops, and an unchanged scroll bar
    // sends no signal.
    placeHeaders();
}

TGraphNode *TileBoard::tile(int id) const
{
    return id >= 1 && id <= m_tiles.size() ? m_tiles.at(id - 1) : nullptr;
}

TGraphNode *TileBoard::placeTile(int id, const QString &typeCode, const QString &typeName)
{
    // The cursor moves before the null check, so a tile that could not be made still takes its
    // place and its group still gets a header.
    const TileLayout::Place p = m_layout.place(typeCode);
    if (p.newHeader) {
        QLabel *header = m_headers.at(p.group - 1);
        header->setText(QStringLiteral(" ★") + typeName);
        m_headerTops[p.group - 1] = p.headerTop;
        header->show();
    }
    TGraphNode *node = tile(id);
    if (!node)
        return nullptr;
    node->SetLeft(p.left);
    node->SetTop(p.top);
    node->SetLeftBottomText(QString());
    node->SetRightBottomText(QString());
    node->SetBackground(QImage());
    node->SetBackground1(QImage());
    // restoreColours later goes by the hint, so a colour painted without a matching hint is lost
    // at the next selection.
    node->SetBrushColor(m_freeColour);
    return node;
}

void TileBoard::placeHeaders()
{
    for (int i = 0; i < m_headers.size(); ++i)
        m_headers.at(i)->move(m_canvas->GraphToClient(QPoint(0, m_headerTops.at(i))));
}

QColor TileBoard::stateColour(const QString &hint) const
{
    return m_stateColours.value(hint, m_freeColour);
}

void TileBoard::restoreColours()
{
    // Walks the canvas objects rather than m_tiles; the cast passes over anything that is not a
    // node.
    for (int i = 0; i < m_canvas->Objects().Count(); ++i)
        if (auto *node = dynamic_cast<TGraphNode *>(m_canvas->Objects().Items(i)))
            node->SetBrushColor(stateColour(node->Hint()));
}

void TileBoard::clickTile(TGraphObject *tile)
{
    if (!tile)
        return;
    // The brush colour is the only record of the selection, so a state colour of pure red would
    // read as selected.
    if (tile->Brush().color() == selectionColour()) {
        tile->SetBrushColor(stateColour(tile->Hint()));
        return;
    }
    selectTile(tile);
}

void TileBoard::selectTile(TGraphObject *tile)
{
    // Restoring comes first, or it would wipe out the new red. A null tile just clears the
    // selection.
    restoreColours();
    if (tile)
        tile->SetBrushColor(selectionColour());
}

} // namespace workstation::tiles
