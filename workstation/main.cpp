// The club workstation.
#include "workstation/shell/Startup.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cfenv>

#include "common/PubDM.h"

int main(int argc, char **argv)
{
    // Invalid arithmetic gives infinities or not-a-number values, never a trap.
    std::feclearexcept(FE_ALL_EXCEPT);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("健身会所"));
    return workstation::RunWorkstation([]() -> QWidget * {
        // Until the main window is in place: the club's name.
        auto *window = new QMainWindow;
        const QString club = common::PubDM->qryParameter->current().text(QStringLiteral("cm_name"));
        window->setWindowTitle(club);
        auto *label = new QLabel(club, window);
        label->setAlignment(Qt::AlignCenter);
        window->setCentralWidget(label);
        window->resize(1024, 768);
        return window;
    });
}
