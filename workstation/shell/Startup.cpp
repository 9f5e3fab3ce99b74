#include "Startup.h"

#include "devices/CardReaderLibraries.h"
#include "Enter.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"

#include <QApplication>
#include <QLoggingCategory>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace workstation {

int RunWorkstation(const std::function<QWidget *()> &createMainWindow)
{
    QApplication::setApplicationDisplayName(QStringLiteral("健身会所"));

    common::TPubDM dm;
    dm.DataModuleCreate();
    if (!dm.Connected)
        return 0;

    // Dates and times are shown as "yyyy-MM-dd" and "HH:mm:ss" everywhere: the display
    // conversion of the data-aware layer writes them so; no system setting is changed.
    try {
        dm.OpenParameter();
        dm.OpenLocalConfig(common::GetMachineName());
        devices::bindWorkstationCardReaders(dm.AdoConn, common::GetMachineName());
    } catch (const db::DbError &e) {
        qCWarning(lcStartup).noquote() << "start-up failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取本机设置失败!"));
        return 1;
    }

    {
        TEnter_frm login;
        if (common::execModal(login) != QDialog::Accepted)
            return 0;
    }

    std::unique_ptr<QWidget> main(createMainWindow());
    main->showMaximized();
    return QApplication::exec();
}

} // namespace workstation
