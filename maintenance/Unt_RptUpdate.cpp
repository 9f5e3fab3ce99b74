/*
 * Lets the user pick report files, lists them in a grid and imports the listed ones over the
 * connection the caller supplies. The in-memory data set mtFile links the two steps: opening
 * replaces its rows with one per picked file, and importing reads them back into a list for
 * importTemplates. Nothing reaches the database until the import button is pressed, and the
 * returned lines then fill the memo.
 */
#include "Unt_RptUpdate.h"

#include "ReportImport.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/FileDialog.h"
#include "common/Seams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace maintenance {

TRptUpdate_frm::TRptUpdate_frm(const db::Database &connection, QWidget *owner) : QDialog(owner), m_db(connection)
{
    setObjectName(QStringLiteral("RptUpdate_frm"));
    setWindowTitle(QStringLiteral("报表升级"));
    resize(760, 480);

    lblHint = new QLabel(QStringLiteral("1.点击打开按钮,选择需要升级的报表文件夹 2.点击导入按钮, 程序自动更新报表文件至数据库"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    btnOpen = new QPushButton(QStringLiteral("打开"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnImport = new QPushButton(QStringLiteral("导入"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    connect(btnOpen, &QPushButton::clicked, this, &TRptUpdate_frm::btnOpenClick);
    connect(btnImport, &QPushButton::clicked, this, &TRptUpdate_frm::btnImportClick);

    mtFile = new common::DataSet(this);
    mtFile->setObjectName(QStringLiteral("mtFile"));
    mtFile->addField(QStringLiteral("FileCode"), common::FieldKind::Text).setLabel(QStringLiteral("报表编码"));
    mtFile->addField(QStringLiteral("FileName"), common::FieldKind::Text).setLabel(QStringLiteral("报表名称"));
    // Hidden in the grid but still needed: the import takes the path of the file to read from this
    // field.
    mtFile->addField(QStringLiteral("FilePath"), common::FieldKind::Text).setLabel(QStringLiteral("文件路径")).setVisible(false);

    cxgrdFile = new common::DataGrid(this);
    cxgrdFile->setObjectName(QStringLiteral("cxgrdFile"));
    auto *binder = new common::FieldBinder(mtFile, this);
    binder->bind(cxgrdFile);
    cxgrdFile->addSummary(QStringLiteral("FileCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));

    mmInfo = new QPlainTextEdit(this);
    mmInfo->setObjectName(QStringLiteral("mmInfo"));
    mmInfo->setReadOnly(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblHint, 1);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnImport);
    auto *body = new QHBoxLayout;
    body->addWidget(cxgrdFile, 3);
    body->addWidget(mmInfo, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(body, 1);
}

void TRptUpdate_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs at each show the program itself causes; FormShow leaves an open data set alone, so rows
    // already listed survive.
    if (!event->spontaneous())
        FormShow();
}

void TRptUpdate_frm::FormShow()
{
    if (!mtFile->isActive())
        mtFile->open();
}

void TRptUpdate_frm::btnOpenClick()
{
    common::FileDialog dialog(this, QStringLiteral("打开"), QString(), QStringLiteral("*.fr3 (*.fr3)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Cancelling returns before the rows are cleared, so the former list stays.
    if (common::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList files = dialog.selectedFiles();

    if (!mtFile->isActive())
        mtFile->open();
    // Removing acts on the current row, so the first row is made current each time until none is
    // left; three rows take three rounds.
    while (!mtFile->isEmpty()) {
        mtFile->setCurrentRow(0);
        mtFile->remove();
    }
    for (const QString &path : files) {
        // A file name without a hyphen is listed too, with code and name blank; it is refused only
        // at import.
        const rptimport::TemplateFile f = rptimport::templateFile(path);
        mtFile->append();
        mtFile->setValue(QStringLiteral("FileCode"), f.code);
        mtFile->setValue(QStringLiteral("FileName"), f.name);
        mtFile->setValue(QStringLiteral("FilePath"), f.path);
        mtFile->post();
    }
    // Appending left the cursor on the last file; the list starts at its top.
    mtFile->setCurrentRow(0);
    cxgrdFile->sizeColumnsToContent();
}

// Works from the rows, which stay after the import, so a second press reports the files saved
// before as already present. With no rows the memo just ends up empty. The lines appear together
// once the last file is done, because importTemplates returns them all at once.
void TRptUpdate_frm::btnImportClick()
{
    mmInfo->clear();
    QList<rptimport::TemplateFile> files;
    for (int i = 0; i < mtFile->rowCount(); ++i) {
        const common::Record r = mtFile->row(i);
        files.append({r.text(QStringLiteral("FileCode")), r.text(QStringLiteral("FileName")), r.text(QStringLiteral("FilePath"))});
    }
    for (const QString &line : rptimport::importTemplates(m_db, files))
        mmInfo->appendPlainText(line);
}

} // namespace maintenance
