/*
 * Draws status boards for courts and lockers with one shared class, driven by a Design that names
 * the tables, columns, captions, grid size and pictures. Opening a board loads the type strip and
 * the legend pictures, then the items of the strip's first code. Choosing a type reads its items
 * into Items, and paging redraws from that list without another query. Cells copy their icons from
 * the legend buttons, so the legend has to be ready first. Cell and page numbers start at 1, while
 * the lists behind them start at 0.
 */
#include "StatusBoards.h"

#include "TypeStrip.h"

#include "common/PubDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace terminal {

namespace {

constexpr QSize cellPicture(48, 48);

// The picture a legend button was designed with, used when its file is missing.
QIcon designedPicture(const QColor &colour)
{
    QPixmap p(cellPicture);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    // The shape is 40 by 40 at (4, 4), which leaves a transparent margin of 4 pixels around it.
    painter.drawRoundedRect(QRect(QPoint(4, 4), cellPicture - QSize(8, 8)), 6, 6);
    return QIcon(p);
}

} // namespace

QString pictureFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TooL"));
}

// The Design is copied, but its texts are plain pointers, so they must outlive the board; both
// derived boards pass string literals. m_design is set before the body runs, which cellsPerPage()
// relies on.
TStatusBoard::TStatusBoard(const Design &design, QWidget *owner) : TBase_frm(owner), m_design(design)
{
    setObjectName(QString::fromLatin1(design.objectName));
    setWindowTitle(QString::fromUtf8(design.caption));
    strip = new TTypeStrip(this);
    connect(strip, &TTypeStrip::typeChosen, this, &TStatusBoard::LoadBoardItems);

    auto legend = [this](const char *name, const char *caption, const QColor &colour) {
        auto *b = new QPushButton(designedPicture(colour), QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIconSize(cellPicture);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        return b;
    };
    btnNull = legend("btnNull", "空闲", QColor(0x4c, 0xaf, 0x50));
    btnOpen = legend("btnOpen", "占用", QColor(0xe5, 0x39, 0x35));
    btnOrder = legend("btnOrder", "租用", QColor(0xfb, 0x8c, 0x00));
    btnStop = legend("btnStop", "停用", QColor(0x9e, 0x9e, 0x9e));
    // Stays hidden and serves as the holder of the icon that ClearBoardCellsFrom gives to empty
    // cells.
    btnNoDeskImg = legend("btnNoDeskImg", "", QColor(0xee, 0xee, 0xee));
    btnNoDeskImg->hide();

    auto *board = new QGridLayout;
    board->setSpacing(4);
    for (int i = 0; i < cellsPerPage(); ++i) {
        auto *cell = new QPushButton(this);
        cell->setObjectName(QStringLiteral("D%1").arg(i + 1));
        cell->setFocusPolicy(Qt::NoFocus);
        cell->setAutoDefault(false);
        cell->setIconSize(cellPicture);
        cell->setMinimumSize(96, 72);
        cells.append(cell);
        // Fills row by row: with 5 columns, D7 has i = 6 and lands in row 1, column 1, both
        // counted from 0.
        board->addWidget(cell, i / design.columns, i % design.columns);
    }

    btnSYY = touchButton(this, "btnSYY", "1.上一页", 1);
    btnXYY = touchButton(this, "btnXYY", "2.下一页", 2);
    btnExit = touchButton(this, "btnExit", "9.返回", 9);
    connect(btnSYY, &QPushButton::clicked, this, &TStatusBoard::btnSYYClick);
    connect(btnXYY, &QPushButton::clicked, this, &TStatusBoard::btnXYYClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    auto *legendRow = new QHBoxLayout;
    for (QPushButton *b : {btnNull, btnOpen, btnOrder, btnStop})
        legendRow->addWidget(b);
    legendRow->addStretch();
    legendRow->addWidget(btnSYY);
    legendRow->addWidget(btnXYY);
    legendRow->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(strip);
    layout->addLayout(board, 1);
    layout->addLayout(legendRow);
    ClearBoardCellsFrom(1);
    resize(1024, 740);
}

// "CZ" and "LZ" count as hired only where the design sets hires; on the court board they fall
// through to btnNull, as does any state not named here, including an empty one.
QPushButton *TStatusBoard::legendFor(const QString &state) const
{
    if (state == QLatin1String("ZY"))
        return btnOpen;
    if (state == QLatin1String("YD") || (m_design.hires && (state == QLatin1String("CZ") || state == QLatin1String("LZ"))))
        return btnOrder;
    if (state == QLatin1String("TY"))
        return btnStop;
    return btnNull;
}

void TStatusBoard::FormShow()
{
    TBase_frm::FormShow();
    LoadTypeStrip();
    strip->drawPage(1);
    LoadBoardItems(strip->codeOf(1));
}

void TStatusBoard::LoadTypeStrip()
{
    // While this is false, LoadBoardItems returns at once, so a typeChosen signal sent during
    // setTypes cannot draw cells before the legend pictures are loaded.
    TypesLoaded = false;
    QList<TTypeStrip::Type> types;
    try {
        // Table and column names cannot be bound as query parameters, so they are inserted as
        // text; they come from the Design, not from input.
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY OrderID, %1")
                                                     .arg(QLatin1String(m_design.typeCode), QLatin1String(m_design.typeName),
                                                          QLatin1String(m_design.typeTable)));
        while (q.next())
            types.append({db::value::text(q.value(0)).trimmed(), db::value::text(q.value(1)).trimmed()});
    } catch (const db::DbError &e) {
        qWarning("terminal board types: %s", qPrintable(e.technical()));
    }
    strip->setTypes(types);
    // Must keep the order of Design::pictures, because both are indexed by i. A file that is
    // missing or cannot be loaded leaves the button's current icon in place.
    QPushButton *legend[] = {btnNull, btnOpen, btnOrder, btnStop};
    for (int i = 0; i < 4; ++i) {
        const QString file = QDir(pictureFolder()).filePath(QString::fromUtf8(m_design.pictures[i]));
        if (QFileInfo::exists(file)) {
            const QPixmap picture(file);
            if (!picture.isNull())
                legend[i]->setIcon(QIcon(picture));
        }
    }
    TypesLoaded = true;
}

void TStatusBoard::LoadBoardItems(const QString &typeCode)
{
    if (!TypesLoaded)
        return;
    Items.clear();
    try {
        // isStop takes precedence over Status: an item marked 'y' comes back as "TY" even if its
        // Status is "ZY". The type code is a bound parameter.
        QSqlQuery q = common::PubDM->AdoConn.run(
            // In the club's display order, then by code (as text: "10" before "2" among equal
            // places), as the desk's boards show them: each court or locker keeps its cell
            // whatever rows the desks have written since.
            QStringLiteral("SELECT %1, CASE WHEN isStop = 'y' THEN 'TY' ELSE Status END, %2 FROM %3 WHERE %4 = ? ORDER BY OrderID, %1")
                .arg(QLatin1String(m_design.itemCode), QLatin1String(m_design.itemName), QLatin1String(m_design.itemTable),
                     QLatin1String(m_design.typeCode)),
            {typeCode});
        while (q.next())
            Items.append({db::value::text(q.value(0)).trimmed(), db::value::text(q.value(1)).trimmed(),
                          db::value::text(q.value(2)).trimmed()});
    } catch (const db::DbError &e) {
        qWarning("terminal board: %s", qPrintable(e.technical()));
    }
    // Set here as well because ShowBoardPage leaves BoardPage alone when it places nothing; a type
    // without items would otherwise keep the page number of the previous type.
    BoardPage = 1;
    ShowBoardPage(1);
}

void TStatusBoard::ShowBoardPage(int page)
{
    const int per = cellsPerPage();
    // With 30 cells and 41 items, page 2 starts at index 30, puts the last 11 items into D1 to D11
    // and clears from D12 on. A full page passes 31 to ClearBoardCellsFrom, whose loop then does
    // nothing.
    const int first = (page - 1) * per;
    int placed = 0;
    for (int i = first; i < Items.size() && placed < per; ++i)
        SetBoardCell(++placed, Items.at(i));
    ClearBoardCellsFrom(placed + 1);
    if (placed > 0)
        BoardPage = page;
}

void TStatusBoard::SetBoardCell(int cell, const Item &item)
{
    QPushButton *c = cells.at(cell - 1);
    // Copies the icon as it is now; a legend picture changed later reaches the cell at the next
    // redraw.
    c->setIcon(legendFor(item.state)->icon());
    c->setText(item.name);
    c->setToolTip(item.code);
    c->setEnabled(true);
}

void TStatusBoard::ClearBoardCellsFrom(int cell)
{
    for (int i = cell; i <= cells.size(); ++i) {
        QPushButton *c = cells.at(i - 1);
        c->setIcon(btnNoDeskImg->icon());
        c->setText(QString());
        c->setToolTip(QString());
        c->setEnabled(false);
    }
}

void TStatusBoard::btnXYYClick()
{
    // Needs at least one item beyond the current page: 60 items at 30 per page end at page 2, as
    // 60 > 60 is false. BoardPages also caps paging at page 3, which is 90 courts or 216 lockers.
    if (BoardPage < BoardPages && Items.size() > BoardPage * cellsPerPage())
        ShowBoardPage(BoardPage + 1);
}

void TStatusBoard::btnSYYClick()
{
    if (BoardPage > 1)
        ShowBoardPage(BoardPage - 1);
}

// The values follow the member order of Design, so 5 is columns and 6 is rows, giving 30 cells per
// page.
TSys_CdDetailfrm::TSys_CdDetailfrm(QWidget *owner)
    : TStatusBoard({"场地状态", "Sys_CdDetailfrm", "Bas_ChangDiType", "ChangDiTypeCode", "ChangDiTypeName", "Bas_ChangDi",
                    "ChangDiCode", "ChangDiName", 5, 6,
                    {"场地空闲.bmp", "场地占用.bmp", "场地预订.bmp", "场地停用.bmp"}, false},
                   owner)
{
}

// 9 columns by 8 rows give 72 cells per page. The closing true sets hires, which sends "CZ" and
// "LZ" to the third picture.
TSys_CWGDetailfrm::TSys_CWGDetailfrm(QWidget *owner)
    : TStatusBoard({"储柜状态", "Sys_CWGDetailfrm", "Bas_ChuWuGuiType", "ChuWuGuiTypeCode", "ChuWuGuiTypeName", "Bas_ChuWuGui",
                    "ChuWuGuiCode", "ChuWuGuiName", 9, 8,
                    {"储物柜空闲.bmp", "储物柜占用.bmp", "储物柜租用.bmp", "储物柜停用.bmp"}, true},
                   owner)
{
}

} // namespace terminal
