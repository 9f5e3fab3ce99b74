#include "Application.h"

#include "common/Pub_MsgBox.h"
#include "database/Database.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcApp, "zur.app")

namespace workstation {

void ReportUnexpectedError(const std::exception &error)
{
    if (dynamic_cast<const db::ConnectionLost *>(&error)) {
        qCWarning(lcApp).noquote() << "operation ended by the lost connection:" << error.what();
        return;
    }
    qCCritical(lcApp).noquote() << "uncaught error:" << error.what();
    ShowErrorBox(QStringLiteral("操作未完成,程序出现错误,请重试!"));
}

void installConnectionLossNotice()
{
    db::Database::setConnectionLostHandler([](const QString &) {
        // After the handler that met the loss has shown its own message and returned.
        QTimer::singleShot(0, qApp, [] {
            ShowErrorBox(QStringLiteral("与数据库服务器的连接已中断,正在进行的操作已由数据库撤销,"
                                        "请重新操作;下次操作时将重新连接数据库。"));
        });
    });
}

TZurApplication::TZurApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installConnectionLossNotice();
}

bool TZurApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ReportUnexpectedError(e);
    } catch (...) {
        qCCritical(lcApp) << "uncaught error of an unknown kind";
        ShowErrorBox(QStringLiteral("操作未完成,程序出现错误,请重试!"));
    }
    return false;
}

} // namespace workstation
