#pragma once

class QApplication;

namespace maintenance {

// The tool's application before its window shows: its name, and Qt's own texts (the file
// dialogs' buttons and labels) in Chinese, as the workstation and the terminal have them.
void PrepareApplication(QApplication &app);

} // namespace maintenance
