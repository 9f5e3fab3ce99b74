// The database maintenance tool: no login, one window.
#include "Sar_net_u.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    maintenance::PrepareApplication(app);
    maintenance::TSar_net window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
