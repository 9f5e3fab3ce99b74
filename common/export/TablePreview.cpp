/*
 * Shows a table's laid-out pages in a dialog and prints those same pages. The constructor lays the
 * table out once; paging and zooming then only change `m_page` and `m_zoom`, which pass through
 * the clamps in `showPage()` and `setZoom()` before `updatePage()` refreshes view and label. A
 * successful print closes the dialog as accepted.
 */
#include "TablePreview.h"

#include "TablePages.h"
#include "common/Seams.h"
#include "common/report/ReportPreview.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace common::exporting {

TablePreview::TablePreview(const ExportTable &table, QPrinter &printer, QWidget *parent)
    : QDialog(parent), m_printer(printer), m_pages(layoutPages(table))
{
    setObjectName(QStringLiteral("TablePreview"));
    setWindowTitle(table.title.isEmpty() ? QStringLiteral("预览") : table.title + QStringLiteral(" - 预览"));
    resize(900, 760);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    // Shortcuts given as standard keys may have no binding on a platform, hence the test for an
    // empty sequence.
    auto add = [&](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
    };
    add("actPrint", QStringLiteral("打印"), QKeySequence::Print, [this] { print(); });
    bar->addSeparator();
    add("actZoomIn", QStringLiteral("放大"), QKeySequence::ZoomIn, [this] { setZoom(m_zoom * 1.25); });
    add("actZoomOut", QStringLiteral("缩小"), QKeySequence::ZoomOut, [this] { setZoom(m_zoom / 1.25); });
    bar->addSeparator();
    add("actFirst", QStringLiteral("首页"), QKeySequence(Qt::Key_Home), [this] { showPage(0); });
    add("actPrior", QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp), [this] { showPage(m_page - 1); });
    add("actNext", QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown), [this] { showPage(m_page + 1); });
    add("actLast", QStringLiteral("末页"), QKeySequence(Qt::Key_End), [this] { showPage(pageCount() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    add("actClose", QStringLiteral("关闭"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    layout->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    m_view = new report::PreparedPageView(m_pages, scroll);
    m_view->setObjectName(QStringLiteral("pageView"));
    scroll->setWidget(m_view);
    layout->addWidget(scroll, 1);
    // Must come after both the view and the label exist, since it uses the two.
    updatePage();
}

TablePreview::~TablePreview() = default;

void TablePreview::showPage(int index)
{
    // The inner `qMax` keeps the upper bound from falling to -1 with no pages. The toolbar relies
    // on the clamp: "上一页" on page 0 asks for -1 and stays at 0.
    m_page = qBound(0, index, qMax(0, pageCount() - 1));
    updatePage();
}

void TablePreview::setZoom(double zoom)
{
    // The clamp can shift the zoom steps: 3.81 times 1.25 stops at 4.0, and zooming out then gives
    // 3.2.
    m_zoom = qBound(0.25, zoom, 4.0);
    updatePage();
}

void TablePreview::updatePage()
{
    m_view->showPage(m_page, m_zoom);
    m_pageLabel->setText(QStringLiteral(" 第 %1 / %2 页  %3% ").arg(m_page + 1).arg(pageCount()).arg(qRound(m_zoom * 100)));
}

bool TablePreview::print()
{
    QPrintDialog dialog(&m_printer, this);
    if (common::execModal(dialog) != QDialog::Accepted)
        return false;
    // `paintPages()` sets A4 and the pages' orientation again, overriding a paper chosen in the
    // dialog. On failure the preview stays open.
    if (!paintPages(m_pages, m_printer))
        return false;
    accept(); // printed: the preview has done its work
    return true;
}

} // namespace common::exporting
