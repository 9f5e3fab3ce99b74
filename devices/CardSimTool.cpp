// zur-cardsim: presents cards to the simulated card readers of the workstations on this
// machine, removes them, and unplugs or plugs in a reader.
#include "SimulatedCardReaders.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    return devices::runCardSimCommand(app.arguments().mid(1), devices::simulatedCardReaderDir(), out);
}
