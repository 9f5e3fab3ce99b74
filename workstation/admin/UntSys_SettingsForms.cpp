/*
 * Registers four settings windows under their class names and offers two helpers for building such
 * windows: a text box with a pick button, and a list of serial ports.
 */
#include "UntSys_SettingsForms.h"

#include "UntSys_DanJuGuiZe.h"
#include "UntSys_GSZL.h"
#include "UntSys_LocalConfig.h"
#include "UntSys_RiZChaX.h"
#include "workstation/shell/FormRegistry.h"
#include "devices/PosLed.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace workstation {

void registerSettingsForms()
{
    registerFormClass<TSys_RiZChaXfrm>(QStringLiteral("TSys_RiZChaXfrm"), QStringLiteral("操作日志"));
    registerFormClass<TSys_GSZL>(QStringLiteral("TSys_GSZL"), QStringLiteral("系统参数"));
    registerFormClass<TSys_LocalConfigfrm>(QStringLiteral("TSys_LocalConfigfrm"), QStringLiteral("本机参数"));
    registerFormClass<TSys_DanJuGuiZefrm>(QStringLiteral("TSys_DanJuGuiZefrm"), QStringLiteral("单据规则"));
}

// Takes over edit, which may come without a parent, and creates the button; the returned row owns
// both. The button is handed back so that the caller can connect it.
QWidget *withPickButton(QWidget *parent, QLineEdit *edit, QToolButton *&button, const char *buttonName)
{
    auto *row = new QWidget(parent);
    edit->setParent(row);
    button = new QToolButton(row);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setText(QStringLiteral("..."));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit, 1);
    l->addWidget(button);
    return row;
}

void addSerialPortItems(QComboBox *box)
{
    for (int i = 1; i <= 9; ++i) {
        const QString port = QStringLiteral("COM%1").arg(i);
        box->addItem(port, port);
        // The index of the item just added, which stays right even if the box already had entries.
        box->setItemData(box->count() - 1, devices::serialDeviceOf(port), Qt::ToolTipRole);
    }
}

} // namespace workstation
