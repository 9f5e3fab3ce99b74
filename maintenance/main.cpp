// The database maintenance tool: no login, one window.
#include "Sar_net_u.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("数据库维护工具"));
    maintenance::TSar_net window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
