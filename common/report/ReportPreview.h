#pragma once

#include "Report.h"

#include <QDialog>
#include <functional>

class QLabel;
class QScrollArea;

namespace common::report {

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
    // With an empty path the user is asked for one (through the file-name seam).
    void savePdf(const QString &path = QString());
    void saveExcel(const QString &path = QString());

    // The save dialog's seam: caption, proposed name, filter -> the chosen path ("" cancels).
    using FileNameProvider = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    static FileNameProvider setFileNameProvider(FileNameProvider provider);

private:
    QString askPath(const QString &caption, const QString &filter);
    void updatePage();

    Report &m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QScrollArea *m_scroll;
    QWidget *m_view;
    QLabel *m_pageLabel;
};

} // namespace common::report
