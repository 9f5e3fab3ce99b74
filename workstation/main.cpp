// The club workstation. Until the start-up sequence is in place this opens the database
// named in UserSet.ini and shows the club's name.
#include "common/IniFile.h"
#include "database/Database.h"
#include "workstation/shell/CardReaderLibraries.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QSqlQuery>
#include <QSysInfo>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("健身会所"));

    const common::IniFile ini = common::userSet();
    db::ConnectionSettings s;
    s.server = ini.value(QStringLiteral("DBConn"), QStringLiteral("Server")).value_or(QString());
    s.database = ini.value(QStringLiteral("DBConn"), QStringLiteral("DataBase")).value_or(QString());
    s.user = ini.value(QStringLiteral("DBConn"), QStringLiteral("User")).value_or(QString());
    s.password = ini.value(QStringLiteral("DBConn"), QStringLiteral("Password")).value_or(QString());

    db::Database database;
    QString club;
    try {
        database = db::Database::open(s, QCoreApplication::applicationDirPath());
        club = db::value::text(database.scalar(QStringLiteral("SELECT cm_name FROM sys_Parameter")));
        // The card-reader libraries are bound when the workstation loads.
        workstation::bindWorkstationCardReaders(database, QSysInfo::machineHostName().toUpper());
    } catch (const db::DbError &) {
        QMessageBox::warning(nullptr, QStringLiteral("提示"), QStringLiteral("无法连接到数据库"));
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(club);
    auto *label = new QLabel(club, &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
