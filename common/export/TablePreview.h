#pragma once

#include "TableExport.h"
#include "common/report/Report.h"

#include <QDialog>

class QLabel;
class QPrinter;

namespace common::report {
class PreparedPageView;
}

// The preview of a printed table: its pages laid out once, one page painted at a time (a
// list of thousands of rows opens at once), zoom, paging and "打印", which asks for the
// printer and prints the same pages.
namespace common::exporting {

class TablePreview : public QDialog {
    Q_OBJECT
public:
    // The printer is the one the print dialog starts from and prints on.
    TablePreview(const ExportTable &table, QPrinter &printer, QWidget *parent = nullptr);
    ~TablePreview() override;

    int pageCount() const { return int(m_pages.pages.size()); }
    int pageIndex() const { return m_page; }
    double zoom() const { return m_zoom; }
    void showPage(int index); // clamped to the pages there are
    void setZoom(double zoom); // 0.25 .. 4
    // The print dialog (through the modal seam), then the pages; false when cancelled or
    // the printer refused.
    bool print();

    const report::PreparedReport &pages() const { return m_pages; }
    report::PreparedPageView *pageView() const { return m_view; }

private:
    void updatePage();

    QPrinter &m_printer;
    report::PreparedReport m_pages;
    int m_page = 0;
    double m_zoom = 1.0;
    report::PreparedPageView *m_view;
    QLabel *m_pageLabel;
};

} // namespace common::exporting
