#pragma once

#include "BaseDialog.h"
#include "common/export/TableExport.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace workstation {

// The list-export dialog of the list windows: the person picks a format and the file; the
// window writes its rows once the dialog is accepted. Changing the format changes the file
// name's extension; the clipboard needs no file.
class TListExportDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TListExportDlg(QWidget *owner = nullptr);

    QListWidget *lstFormat;     // the formats, Excel first
    QLineEdit *edtFileName;
    QPushButton *btnFileName;   // "..." asks for the file

    // The formats offered, in their order, with their names.
    static QList<std::pair<common::exporting::Format, QString>> formats();

    void SetFileName(const QString &path);
    QString FileName() const;
    common::exporting::Format SelectedFormat() const;
    void SelectFormat(common::exporting::Format format);

public Q_SLOTS:
    void btnOKClick();
    void btnFileNameClick();
    void lstFormatChange();
};

} // namespace workstation
