/*
 * Shows a prepared report on screen, one page at a time, and hands the same prepared pages to the
 * printer, PDF and Excel output. Paging and zooming both clamp their value, store it and end in
 * updatePage, which passes page and zoom to the page view and rewrites the label. The view turns
 * them into a fixed widget size, which the scroll area scrolls over, and paints from the report
 * itself. Both classes hold the report by reference, so it must outlive them.
 */
#include "ReportPreview.h"

#include "Output.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace common::report {

void PreparedPageView::showPage(int page, double zoom)
{
    m_pageIndex = page;
    m_zoom = zoom;
    // An index past the last page gives a blank upright A4 sheet, so an empty report still has a
    // size.
    const QSizeF mm = page < m_report.pages.size() ? m_report.pages[page].size : QSizeF(210, 297);
    setFixedSize((mm * pxPerMm()).toSize() + QSize(2, 2));
    update();
}

void PreparedPageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::gray);
    // Tested again here because the pages are read through a reference and may have become fewer
    // since showPage.
    if (m_pageIndex < m_report.pages.size())
        paintPage(p, m_report.pages[m_pageIndex], pxPerMm());
}

double PreparedPageView::pxPerMm() const
{
    // At 96 dpi and zoom 1 this is about 3.78 pixels per millimetre, so a 210 mm wide page takes
    // about 794 pixels.
    return logicalDpiX() / 25.4 * m_zoom;
}

ReportPreview::ReportPreview(Report &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("预览"));
    resize(900, 700);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    auto add = [&](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
    };
    add("actPrint", QStringLiteral("打印"), QKeySequence::Print, [this] { printReport(); });
    add("actSavePdf", QStringLiteral("保存PDF"), QKeySequence(), [this] { savePdf(); });
    add("actExportExcel", QStringLiteral("导出Excel"), QKeySequence(), [this] { saveExcel(); });
    bar->addSeparator();
    add("actZoomIn", QStringLiteral("放大"), QKeySequence::ZoomIn, [this] { zoomIn(); });
    add("actZoomOut", QStringLiteral("缩小"), QKeySequence::ZoomOut, [this] { zoomOut(); });
    bar->addSeparator();
    add("actFirst", QStringLiteral("首页"), QKeySequence(Qt::Key_Home), [this] { showPage(0); });
    add("actPrior", QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp), [this] { showPage(m_page - 1); });
    add("actNext", QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown), [this] { showPage(m_page + 1); });
    // With no pages this asks for -1, which showPage clamps to 0.
    add("actLast", QStringLiteral("末页"), QKeySequence(Qt::Key_End), [this] { showPage(int(m_report.prepared().pages.size()) - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    add("actClose", QStringLiteral("关闭"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    layout->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreparedPageView(m_report.prepared(), m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    // Has to come last, as it uses both the label and the view created above.
    updatePage();
}

void ReportPreview::showPage(int index)
{
    // The inner qMax keeps the upper bound from falling below the lower one: with no pages it is 0
    // instead of -1.
    m_page = qBound(0, index, qMax(0, int(m_report.prepared().pages.size()) - 1));
    updatePage();
}

void ReportPreview::setZoom(double zoom)
{
    // Repeated zooming in from 1 gives 1.25, 1.5625 and so on; the seventh step would be 4.77 and
    // stops at 4.
    m_zoom = qBound(0.25, zoom, 4.0);
    updatePage();
}

void ReportPreview::updatePage()
{
    m_view->showPage(m_page, m_zoom);
    // An empty report reads 0 / 0, although m_page is 0 there as it is on a first page.
    m_pageLabel->setText(QStringLiteral(" 第 %1 / %2 页  %3% ")
                             .arg(m_report.prepared().pages.isEmpty() ? 0 : m_page + 1)
                             .arg(m_report.prepared().pages.size())
                             .arg(qRound(m_zoom * 100)));
}

void ReportPreview::printReport()
{
    if (!m_report.print())
        ShowErrorBox(QStringLiteral("打印失败,请检查打印机!"));
}

void ReportPreview::savePdf(const QString &path)
{
    // An empty answer to the question ends the call quietly; the error box is kept for a failed
    // write.
    const QString file = path.isEmpty() ? common::askSaveFileName({QStringLiteral("保存PDF"), QString(), QStringLiteral("PDF (*.pdf)")}) : path;
    if (!file.isEmpty() && !writePdf(m_report.prepared(), file))
        ShowErrorBox(QStringLiteral("保存失败!"));
}

void ReportPreview::saveExcel(const QString &path)
{
    const QString file = path.isEmpty() ? common::askSaveFileName({QStringLiteral("导出Excel"), QString(), QStringLiteral("Excel (*.xlsx)")}) : path;
    if (!file.isEmpty() && !exportExcel(m_report.prepared(), file))
        ShowErrorBox(QStringLiteral("导出失败!"));
}

} // namespace common::report
