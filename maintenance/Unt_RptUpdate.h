#pragma once

#include "database/Database.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace common {
class DataGrid;
class DataSet;
} // namespace common

namespace maintenance {

// "报表升级": picks report template files, lists them, and imports them into Sys_Report on
// the connection the caller opened (and closes after the window).
class TRptUpdate_frm : public QDialog {
    Q_OBJECT
public:
    TRptUpdate_frm(const db::Database &connection, QWidget *owner = nullptr);

    QLabel *lblHint;
    QPushButton *btnOpen;
    QPushButton *btnImport;
    common::DataSet *mtFile; // FileCode, FileName, FilePath (hidden)
    common::DataGrid *cxgrdFile;
    QPlainTextEdit *mmInfo;

public Q_SLOTS:
    void FormShow();
    void btnOpenClick();
    void btnImportClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    db::Database m_db;
};

} // namespace maintenance
