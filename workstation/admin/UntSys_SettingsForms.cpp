#include "UntSys_SettingsForms.h"

#include "UntSys_DanJuGuiZe.h"
#include "UntSys_GSZL.h"
#include "UntSys_LocalConfig.h"
#include "UntSys_RiZChaX.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

void registerSettingsForms()
{
    registerFormClass<TSys_RiZChaXfrm>(QStringLiteral("TSys_RiZChaXfrm"), QStringLiteral("操作日志"));
    registerFormClass<TSys_GSZL>(QStringLiteral("TSys_GSZL"), QStringLiteral("系统参数"));
    registerFormClass<TSys_LocalConfigfrm>(QStringLiteral("TSys_LocalConfigfrm"), QStringLiteral("本机参数"));
    registerFormClass<TSys_DanJuGuiZefrm>(QStringLiteral("TSys_DanJuGuiZefrm"), QStringLiteral("单据规则"));
}

} // namespace workstation
