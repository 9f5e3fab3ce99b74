#include "Startup.h"

#include "UntMain.h"

#include "common/PubDM.h"

#include <QApplication>
#include <QScreen>

namespace terminal {

int RunTerminal()
{
    QApplication::setApplicationDisplayName(QStringLiteral("客人自助"));
    common::TPubDM dm;
    dm.DataModuleCreate();
    if (!dm.Connected)
        return 0;
    try {
        dm.OpenParameter();
    } catch (const db::DbError &e) {
        qWarning("terminal start-up: %s", qPrintable(e.technical()));
        return 1;
    }
    TMain_frm window;
    // The whole screen, also where no window manager makes a full-screen window so.
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    return QApplication::exec();
}

} // namespace terminal
