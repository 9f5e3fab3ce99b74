// The members' self-service terminal: no login; leaving it needs a staff member.
#include "UntMain.h"

#include "common/InterfaceTexts.h"
#include "common/PubDM.h"

#include <QApplication>
#include <QScreen>

namespace {

// Members never see an error box: what goes wrong is logged and the terminal goes on.
class TerminalApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            qWarning("terminal: %s", e.what());
        } catch (...) {
            qWarning("terminal: an error of an unknown kind");
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    TerminalApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("客人自助"));
    common::interfacetexts::installQtTranslations(app);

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
    terminal::TMain_frm window;
    // The whole screen, also where no window manager makes a full-screen window so.
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    return QApplication::exec();
}
