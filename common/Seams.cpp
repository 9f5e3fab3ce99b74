#include "Seams.h"

#include "FileDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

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

// The text as the box shows it: each paragraph broken into lines of at most `width` pixels,
// between words where it can and inside a word (a long code or path) where it cannot.
// QMessageBox itself breaks only between words and clips what it cannot break.
QString boxLines(const QString &text, const QFont &font, qreal width)
{
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : text.split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines.join(u'\n');
}

bool showRealBox(const BoxRequest &r)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.title);
    switch (r.icon) {
    case BoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case BoxIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    box.setTextFormat(Qt::PlainText);
    // A box wider than half the screen (or 500 pixels) has its text wrapped again by
    // QMessageBox, between words only: the lines are made to fit beside the icon within that.
    box.setText(QStringLiteral("x"));
    const auto *label = box.findChild<const QLabel *>(QStringLiteral("qt_msgbox_label"));
    const int beside = label ? box.layout()->totalMinimumSize().width() - label->minimumSizeHint().width() : 100;
    const int screenWidth = box.screen() ? box.screen()->availableGeometry().width() : 800;
    const int width = std::max(std::min(screenWidth / 2, 500) - beside - 1, 100);
    box.setText(boxLines(r.text, label ? label->font() : box.font(), width));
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
