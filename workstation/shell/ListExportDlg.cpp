/*
 * Lets the user choose an export format and a target file name, and returns both to the caller
 * without writing a file itself. The format list drives the rest: each row carries its enum value,
 * and a row change rewrites the extension in the name field or disables the file controls. Callers
 * can preset the name and format before showing the dialog, then read them back after it is
 * accepted. OK refuses to close while a needed file name is empty.
 */
#include "ListExportDlg.h"

#include "common/Pub_MsgBox.h"
#include "common/Seams.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace workstation {

using common::exporting::Format;

QList<std::pair<Format, QString>> TListExportDlg::formats()
{
    return {
        {Format::Excel, QStringLiteral("Microsoft Excel (*.xlsx)")},
        {Format::Rtf, QStringLiteral("RTF (*.rtf)")},
        {Format::OpenDocument, QStringLiteral("OpenDocument (*.odt)")},
        {Format::Pdf, QStringLiteral("PDF (*.pdf)")},
        {Format::Html, QStringLiteral("HTML (*.html)")},
        {Format::Xml, QStringLiteral("XML (*.xml)")},
        {Format::Dbf, QStringLiteral("DBF (*.dbf)")},
        {Format::Sql, QStringLiteral("SQL (*.sql)")},
        {Format::Csv, QStringLiteral("文本 CSV (*.csv)")},
        {Format::LaTeX, QStringLiteral("LaTeX (*.tex)")},
        {Format::Clipboard, QStringLiteral("剪贴板")},
    };
}

TListExportDlg::TListExportDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("QExport4Dlg"));
    setWindowTitle(QStringLiteral("导出"));
    lstFormat = new QListWidget(pnlMain);
    lstFormat->setObjectName(QStringLiteral("lstFormat"));
    for (const auto &[format, name] : formats()) {
        auto *item = new QListWidgetItem(name, lstFormat);
        // The enum value travels with the row, so reading or selecting a format never depends on
        // the row number or the displayed text.
        item->setData(Qt::UserRole, int(format));
    }
    // Done before the signals are connected: lstFormatChange uses edtFileName and btnFileName,
    // which do not exist yet at this point.
    lstFormat->setCurrentRow(0);
    edtFileName = new QLineEdit(pnlMain);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    btnFileName = new QPushButton(QStringLiteral("..."), pnlMain);
    btnFileName->setObjectName(QStringLiteral("btnFileName"));

    auto *file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("文件名"), pnlMain));
    file->addWidget(edtFileName, 1);
    file->addWidget(btnFileName);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(lstFormat);
    layout->addLayout(file);
    resize(480, 380);

    connect(btnOK, &QPushButton::clicked, this, &TListExportDlg::btnOKClick);
    connect(btnFileName, &QPushButton::clicked, this, &TListExportDlg::btnFileNameClick);
    connect(lstFormat, &QListWidget::currentRowChanged, this, &TListExportDlg::lstFormatChange);
}

void TListExportDlg::SetFileName(const QString &path)
{
    edtFileName->setText(path);
}

QString TListExportDlg::FileName() const
{
    return edtFileName->text().trimmed();
}

// Falls back to Excel when no row is current, so callers get a usable format in that case too.
Format TListExportDlg::SelectedFormat() const
{
    const QListWidgetItem *item = lstFormat->currentItem();
    return item ? Format(item->data(Qt::UserRole).toInt()) : Format::Excel;
}

// A format that is not in the list leaves the selection as it was. A real row change also runs
// lstFormatChange, which adapts a name set earlier.
void TListExportDlg::SelectFormat(Format format)
{
    for (int i = 0; i < lstFormat->count(); ++i)
        if (Format(lstFormat->item(i)->data(Qt::UserRole).toInt()) == format)
            lstFormat->setCurrentRow(i);
}

void TListExportDlg::lstFormatChange()
{
    const QString ext = common::exporting::extension(SelectedFormat());
    const QString name = FileName();
    // An empty extension marks a format without a file. The typed name stays in the disabled field
    // and is there again when a file format is chosen.
    edtFileName->setEnabled(!ext.isEmpty());
    btnFileName->setEnabled(!ext.isEmpty());
    if (ext.isEmpty() || name.isEmpty())
        return;
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    // Only the last suffix is replaced. With "report.xlsx" and ".csv", 11 - 4 - 1 keeps the 6
    // characters of "report", giving "report.csv"; a name without a suffix just gains the
    // extension.
    QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    edtFileName->setText(base + ext);
}

void TListExportDlg::btnFileNameClick()
{
    // The filter is built from the row text up to the bracket, for example "Microsoft Excel" plus
    // " (*.xlsx)". A cancelled choice comes back empty and keeps the current name.
    const QString ext = common::exporting::extension(SelectedFormat());
    const QString chosen = common::askSaveFileName(
        {windowTitle(), FileName(), lstFormat->currentItem()->text().section(u'(', 0, 0).trimmed()
                                        + QStringLiteral(" (*") + ext + u')'});
    if (!chosen.isEmpty())
        edtFileName->setText(chosen.endsWith(ext, Qt::CaseInsensitive) ? chosen : chosen + ext);
}

void TListExportDlg::btnOKClick()
{
    if (SelectedFormat() != Format::Clipboard && FileName().isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入文件名!"));
        edtFileName->setFocus();
        return;
    }
    accept();
}

} // namespace workstation
