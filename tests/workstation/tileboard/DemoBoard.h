/*
 * Builds a numbered board of test tiles that the benchmark and the input tests share. rebuild
 * starts from an empty board and places the tiles group by group at computed graph positions. It
 * ends with the board locked and in edit mode. Tiles are found again through their object ID,
 * which equals the running number. The struct only borrows the board, so the board must outlive
 * every call made through it.
 */
#pragma once

#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QLabel>
#include <QVector>

// A board laid out the way the front-desk boards lay out theirs: groups of locked tiles under
// header panels that are child widgets of the board, rebuilt from scratch with Clear and
// InsertNode and looked up by running number.
struct DemoBoard {
    // With the gap, one tile takes 68 units across and 83 down, and a full row ends at 10 * 68 =
    // 680.
    static constexpr int TileWidth = 60;
    static constexpr int TileHeight = 75;
    static constexpr int Gap = 8;
    static constexpr int PerRow = 10;
    static constexpr int HeaderHeight = 24;

    workstation::THotelRoom *board;
    // The labels are children of the viewport and die with it, so rebuild must not run after the
    // board is gone.
    QVector<QLabel *> headers;

    explicit DemoBoard(workstation::THotelRoom *b) : board(b)
    {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(12);
        board->setFont(font);
        board->SetShowGrid(false);
        board->SetSnapToGrid(false);
    }

    // Takes a zero-based index: 4 gives number 005.
    static QString caption(int i) { return QStringLiteral("手牌%1").arg(i + 1, 3, 10, QLatin1Char('0')); }

    // Lays out count tiles in groups of groupSize, each group under its header panel.
    void rebuild(int count, int groupSize = 100)
    {
        using namespace workstation;
        qDeleteAll(headers);
        headers.clear();
        board->Clear();
        board->SetDefaultNodeClass(&TRectangularNode::Class);
        board->SetCommandMode(bcmInsertNode);
        int y = 0;
        for (int group = 0; group * groupSize < count; ++group) {
            auto *header = new QLabel(QStringLiteral("第%1区").arg(group + 1), board->viewport());
            header->setObjectName(QStringLiteral("GLevelFenLei%1").arg(group + 1));
            // Child widgets sit in viewport pixels, so the scroll position is subtracted from the
            // graph position.
            header->setGeometry(0, y - board->VertPosition(), 600, HeaderHeight);
            header->show();
            headers.append(header);
            y += HeaderHeight + Gap;
            const int inGroup = std::min(groupSize, count - group * groupSize);
            for (int k = 0; k < inGroup; ++k) {
                const int i = group * groupSize + k;
                const int x = (k % PerRow) * (TileWidth + Gap) + Gap;
                const int top = y + (k / PerRow) * (TileHeight + Gap);
                board->InsertNode({x, top, x + TileWidth, top + TileHeight});
                // Relies on Clear restarting the IDs at 1, so that insertion order gives the
                // running number.
                auto *tile = static_cast<TGraphNode *>(board->FindObjectByID(quint32(i + 1)));
                tile->SetBackgroundMargins({10, 0, 10, 0});
                tile->SetPenColor(QColor(0, 128, 0));
                tile->SetText(caption(i));
                tile->SetLeftTopText(QString::number(i + 1));
                tile->SetRightBottomText(i % 3 == 0 ? QStringLiteral("占用") : QString());
                tile->SetBrushColor(i % 3 == 0 ? QColor(255, 200, 200) : QColor(220, 255, 220));
                tile->SetTileCode(QStringLiteral("SP%1").arg(i + 1, 4, 10, QLatin1Char('0')));
            }
            // Rounds up to whole rows: 25 tiles take 3 rows, 249 units.
            y += ((inGroup + PerRow - 1) / PerRow) * (TileHeight + Gap);
        }
        board->SetLockNodes(true);
        board->SetLockLinks(true);
        board->SetCommandMode(bcmEdit);
    }

    workstation::TGraphNode *tile(int runningNumber) const
    {
        return static_cast<workstation::TGraphNode *>(board->FindObjectByID(quint32(runningNumber)));
    }
};
