/*
 * Edits a weekly timetable of allowed login hours as a grid of seven days by 24 hours. FormShow
 * decodes HoursText into the bit array m_hours, double clicks and the menu actions change its
 * bits, and btnOKClick encodes them back. The grid's hour cells hold no data: the delegate asks
 * isAllowed for each one while painting, so every change to m_hours must be followed by a viewport
 * update. RoleID, RoleName and HoursText have to be set before the dialog is shown, and HoursText
 * is rewritten only on OK.
 */
#include "UntSys_LoginTimes.h"

#include "common/Rights.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace workstation {

namespace hours = common::rights::loginhours;

namespace {

// Slot of an hour cell: rows are Monday..Sunday from 1, columns the hours from 1.
int slotOf(int row, int column) { return hours::slot(row - 1, column - 1); }

// Paints each hour as a bar inset 5 pixels at top and bottom, green when allowed and red
// when not; the top-left cell as a black diagonal.
class HourCellDelegate : public QStyledItemDelegate {
public:
    // The dialog is kept as a pointer, not a snapshot of the hours, so each repaint shows the
    // current bits.
    HourCellDelegate(const TSys_LoginTimes *dialog, QObject *parent) : QStyledItemDelegate(parent), m_dialog(dialog) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.row() == 0 && index.column() == 0) {
            painter->save();
            painter->setPen(Qt::black);
            painter->drawLine(option.rect.topLeft(), option.rect.bottomRight());
            painter->restore();
            return;
        }
        // The heading cells hold real items with text and are left to the standard painting.
        if (index.row() == 0 || index.column() == 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Drawn before the bar, so the selection shows only in the strips above and below it and
        // the colour of the hour stays visible.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        const QColor colour = m_dialog->isAllowed(index.row(), index.column()) ? Qt::green : Qt::red;
        painter->fillRect(option.rect.adjusted(0, 5, 0, -5), colour);
    }

private:
    const TSys_LoginTimes *m_dialog;
};

} // namespace

// The bits start all clear, so every hour reads as not allowed until FormShow has decoded the
// text.
TSys_LoginTimes::TSys_LoginTimes(QWidget *owner) : TBaseDialog_frm(owner), m_hours(hours::Slots)
{
    setWindowTitle(QStringLiteral("登录时间设置"));
    lblRole = new QLabel(pnlMain);
    lblRole->setObjectName(QStringLiteral("lblRole"));
    lblHint = new QLabel(QStringLiteral("拖曳选取 右键设置"), pnlMain);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblRed = new QLabel(QStringLiteral("红灯停"), pnlMain);
    lblRed->setObjectName(QStringLiteral("lblRed"));
    lblRed->setStyleSheet(QStringLiteral("color: red"));
    lblGreen = new QLabel(QStringLiteral("绿灯行"), pnlMain);
    lblGreen->setObjectName(QStringLiteral("lblGreen"));
    lblGreen->setStyleSheet(QStringLiteral("color: green"));

    sgTimes = new QTableWidget(8, 25, pnlMain);
    sgTimes->setObjectName(QStringLiteral("sgTimes"));
    sgTimes->horizontalHeader()->hide();
    sgTimes->verticalHeader()->hide();
    // With editing off, a double click is free to toggle the hour.
    sgTimes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgTimes->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sgTimes->setItemDelegate(new HourCellDelegate(this, sgTimes));
    sgTimes->setRowHeight(0, 20);
    for (int r = 1; r < 8; ++r)
        sgTimes->setRowHeight(r, 15);
    sgTimes->setColumnWidth(0, 60);
    for (int c = 1; c < 25; ++c) {
        sgTimes->setColumnWidth(c, 18);
        // Column 0 holds the day names, so the hours are shifted by one: column 1 is headed 0 and
        // column 24 is headed 23.
        sgTimes->setItem(0, c, new QTableWidgetItem(QString::number(c - 1)));
    }
    const QStringList days{QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"), QStringLiteral("星期四"),
                           QStringLiteral("星期五"), QStringLiteral("星期六"), QStringLiteral("星期日")};
    for (int r = 1; r < 8; ++r)
        sgTimes->setItem(r, 0, new QTableWidgetItem(days[r - 1]));
    connect(sgTimes, &QTableWidget::cellDoubleClicked, this, &TSys_LoginTimes::sgTimesDblClick);

    pmTimes = new QMenu(sgTimes);
    pmTimes->setObjectName(QStringLiteral("pmTimes"));
    actValid = pmTimes->addAction(QStringLiteral("设置有效"));
    actValid->setObjectName(QStringLiteral("actValid"));
    actInvalid = pmTimes->addAction(QStringLiteral("设置无效"));
    actInvalid->setObjectName(QStringLiteral("actInvalid"));
    connect(actValid, &QAction::triggered, this, &TSys_LoginTimes::actValidExecute);
    connect(actInvalid, &QAction::triggered, this, &TSys_LoginTimes::actInvalidExecute);
    sgTimes->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget Qt gives this position in viewport coordinates, so it is mapped
    // through the viewport and not through the table.
    connect(sgTimes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmTimes->popup(sgTimes->viewport()->mapToGlobal(at)); });

    btnValid = new QPushButton(QStringLiteral("有效"), pnlMain);
    btnValid->setObjectName(QStringLiteral("btnValid"));
    btnInvalid = new QPushButton(QStringLiteral("无效"), pnlMain);
    btnInvalid->setObjectName(QStringLiteral("btnInvalid"));
    // These hidden buttons trigger the same slots as the menu actions. Auto-default is off so that
    // Enter in the dialog does not press one of them.
    for (QPushButton *b : {btnValid, btnInvalid}) {
        b->setAutoDefault(false);
        b->hide();
    }
    connect(btnValid, &QPushButton::clicked, this, &TSys_LoginTimes::actValidExecute);
    connect(btnInvalid, &QPushButton::clicked, this, &TSys_LoginTimes::actInvalidExecute);
    connect(btnOK, &QPushButton::clicked, this, &TSys_LoginTimes::btnOKClick);

    auto *legend = new QHBoxLayout;
    legend->addWidget(lblHint);
    legend->addStretch();
    legend->addWidget(lblRed);
    legend->addWidget(lblGreen);
    legend->addWidget(btnValid);
    legend->addWidget(btnInvalid);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(lblRole);
    layout->addWidget(sgTimes, 1);
    layout->addLayout(legend);
    // The grid's own size plus room for the rest: 60 + 432 + 40 = 532 wide and 20 + 105 + 160 =
    // 285 high. Change it together with the row and column sizes above.
    resize(60 + 24 * 18 + 40, 20 + 7 * 15 + 160);
}

// The range test comes first because testBit needs a valid index; heading cells simply give false.
bool TSys_LoginTimes::isAllowed(int row, int column) const
{
    return row >= 1 && row <= 7 && column >= 1 && column <= 24 && m_hours.testBit(slotOf(row, column));
}

void TSys_LoginTimes::FormShow()
{
    TBaseDialog_frm::FormShow();
    // Both values are filled in by one arg call, so a "%1" inside a role name is not replaced in
    // turn.
    lblRole->setText(QStringLiteral("组ID:   %1\n\n组名称: %2    ").arg(RoleID, RoleName));
    // Decoded afresh at each show, which drops changes from an earlier showing that was not
    // confirmed.
    m_hours = hours::decode(HoursText);
    sgTimes->viewport()->update();
}

void TSys_LoginTimes::sgTimesDblClick()
{
    const int r = sgTimes->currentRow(), c = sgTimes->currentColumn();
    // Covers the headings, which are row or column 0, and the -1 that Qt returns when there is no
    // current cell.
    if (r < 1 || c < 1)
        return;
    m_hours.toggleBit(slotOf(r, c));
    sgTimes->viewport()->update();
}

// Sets the bits to one value instead of toggling them, so a mixed selection ends up uniform.
// Starting from 1 leaves out the headings: a selection of rows 0 to 2 and columns 0 to 3 changes
// rows 1 to 2 and columns 1 to 3, six hours. A selection of headings alone changes nothing.
void TSys_LoginTimes::setSelected(bool allowed)
{
    for (const QTableWidgetSelectionRange &range : sgTimes->selectedRanges())
        for (int r = qMax(1, range.topRow()); r <= range.bottomRow(); ++r)
            for (int c = qMax(1, range.leftColumn()); c <= range.rightColumn(); ++c)
                m_hours.setBit(slotOf(r, c), allowed);
    sgTimes->viewport()->update();
}

void TSys_LoginTimes::actValidExecute() { setSelected(true); }
void TSys_LoginTimes::actInvalidExecute() { setSelected(false); }

void TSys_LoginTimes::btnOKClick()
{
    // The caller's text must be ready before accept closes the dialog.
    HoursText = hours::encode(m_hours);
    accept();
}

} // namespace workstation
