// The members' self-service terminal: no login; leaving it needs a staff member.
#include "Startup.h"

#include "common/InterfaceTexts.h"

#include <QApplication>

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
    common::interfacetexts::installQtTranslations(app);
    return terminal::RunTerminal();
}
