#include "Seams.h"

#include "FileDialog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>

namespace common {

namespace {

BoxHandler &boxHandler()
{
    static BoxHandler h;
    return h;
}

ModalHandler &modalHandler()
{
    static ModalHandler h;
    return h;
}

FileHandler &fileHandler()
{
    static FileHandler h;
    return h;
}

DefaultPrinterHandler &defaultPrinterHandler()
{
    static DefaultPrinterHandler h;
    return h;
}

// The file question as a real dialog, modal over the active window.
QString askWithDialog(const FileRequest &r)
{
    FileDialog dialog(QApplication::activeWindow(), r.title, r.proposedName, r.filter);
    dialog.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(r.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool showRealBox(const BoxRequest &r)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.title);
    box.setText(r.text);
    switch (r.icon) {
    case BoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case BoxIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (r.buttons != BoxButtons::Ok) {
        const bool yesNo = r.buttons == BoxButtons::YesNo;
        QPushButton *yes = box.addButton(yesNo ? QStringLiteral("是(&Y)") : QStringLiteral("确定"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(yesNo ? QStringLiteral("否(&N)") : QStringLiteral("取消"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no); // the close box answers No (Cancel)
        box.exec();
        return box.clickedButton() == yes;
    }
    QPushButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setEscapeButton(ok);
    box.exec();
    return true;
}

} // namespace

bool showBox(const BoxRequest &request)
{
    return boxHandler() ? boxHandler()(request) : showRealBox(request);
}

BoxHandler setBoxHandler(BoxHandler handler)
{
    return std::exchange(boxHandler(), std::move(handler));
}

int execModal(QDialog &dialog)
{
    if (!modalHandler())
        return dialog.exec();
    dialog.show();
    const int result = modalHandler()(dialog);
    dialog.hide();
    return result;
}

ModalHandler setModalHandler(ModalHandler handler)
{
    return std::exchange(modalHandler(), std::move(handler));
}

QString askSaveFileName(const FileRequest &request)
{
    if (fileHandler())
        return fileHandler()(request);
    return askWithDialog(request);
}

QString askOpenFileName(FileRequest request)
{
    request.open = true;
    if (fileHandler())
        return fileHandler()(request);
    return askWithDialog(request);
}

FileHandler setFileHandler(FileHandler handler)
{
    return std::exchange(fileHandler(), std::move(handler));
}

QString defaultPrinterName()
{
    return defaultPrinterHandler() ? defaultPrinterHandler()() : QPrinterInfo::defaultPrinterName();
}

DefaultPrinterHandler setDefaultPrinterHandler(DefaultPrinterHandler handler)
{
    return std::exchange(defaultPrinterHandler(), std::move(handler));
}

} // namespace common
