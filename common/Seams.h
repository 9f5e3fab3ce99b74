#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// The points where the programs wait for a person: message boxes, modal dialogs and the
// file questions. In the programs they show real windows; a test installs a handler that
// records the request and answers it, so no test ever blocks on a modal window.
namespace common {

enum class BoxIcon { Warning, Information, Error, Question };
enum class BoxButtons { Ok, YesNo, OkCancel };

struct BoxRequest {
    BoxIcon icon;
    BoxButtons buttons;
    QString title;
    QString text;
};

// The answer is true for Yes and OK; closing a question with the window's close box is No
// (or Cancel).
using BoxHandler = std::function<bool(const BoxRequest &)>;
bool showBox(const BoxRequest &request);
// Installs a handler in place of real boxes; an empty handler restores them. Returns the
// previous one.
BoxHandler setBoxHandler(BoxHandler handler);

// Shows a dialog modally and returns its result (QDialog::Accepted / Rejected / a custom
// code). A test handler gets the dialog, already shown, to fill in and close.
using ModalHandler = std::function<int(QDialog &)>;
int execModal(QDialog &dialog);
ModalHandler setModalHandler(ModalHandler handler);

// Asks for a file: where to save one, or (open set) an existing one to read. The filter is a
// Qt file filter ("Text Document(*.TXT)"); the answer is the chosen path, "" when the person
// cancelled. A test handler answers it.
struct FileRequest {
    QString title;
    QString proposedName; // a file name, or a path with its folder
    QString filter;
    bool open = false;
};
using FileHandler = std::function<QString(const FileRequest &)>;
QString askSaveFileName(const FileRequest &request);
QString askOpenFileName(FileRequest request);
FileHandler setFileHandler(FileHandler handler);

// The printer the programs print on without asking (receipts, slips, templates): the
// system's default printer, "" when it has none. A test answers it, so that no result
// depends on the printers of the machine it runs on.
using DefaultPrinterHandler = std::function<QString()>;
QString defaultPrinterName();
DefaultPrinterHandler setDefaultPrinterHandler(DefaultPrinterHandler handler);

} // namespace common
