#pragma once

#include <QWidget>
#include <functional>

namespace workstation {

// The workstation from process start to the end of its message loop: the data module and its
// connection (cancelling the connection dialog ends the program), this workstation's settings
// row, the card readers, the login (failing it ends the program), then the main window.
// Returns the program's exit code.
int RunWorkstation(const std::function<QWidget *()> &createMainWindow);

} // namespace workstation
