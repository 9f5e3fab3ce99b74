#pragma once

#include "Report.h"

#include <QDialog>

class QLabel;
class QScrollArea;

namespace common::report {

// One page of a prepared report on paper, at a zoom; used by the preview and the designer.
class PreparedPageView : public QWidget {
public:
    PreparedPageView(const PreparedReport &report, QWidget *parent = nullptr) : QWidget(parent), m_report(report) {}
    // Shows a page (its index need not exist yet: an empty sheet) at a zoom, 1 = paper size.
    void showPage(int page, double zoom);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double pxPerMm() const;
    const PreparedReport &m_report;
    int m_pageIndex = 0;
    double m_zoom = 1;
};

// The preview window of a prepared report: pages one at a time, zoom, paging, print, save
// as PDF and export to Excel.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(Report &report, QWidget *parent = nullptr);

    int pageIndex() const { return m_page; }
    double zoom() const { return m_zoom; }
    void showPage(int index); // clamped to the pages there are
    void setZoom(double zoom); // 0.25 .. 4
    void zoomIn() { setZoom(m_zoom * 1.25); }
    void zoomOut() { setZoom(m_zoom / 1.25); }
    void printReport();
    // With an empty path the user is asked for one (through the file seam).
    void savePdf(const QString &path = QString());
    void saveExcel(const QString &path = QString());

private:
    void updatePage();

    Report &m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QScrollArea *m_scroll;
    PreparedPageView *m_view;
    QLabel *m_pageLabel;
};

} // namespace common::report
