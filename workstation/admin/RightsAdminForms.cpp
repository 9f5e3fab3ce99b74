/*
 * Enters the user, role and quick-menu windows in the form registry under class name and caption,
 * so that hubs and menus can create them by name.
 */
#include "RightsAdminForms.h"

#include "UntSys_QunZQuanX.h"
#include "UntSys_UserMenu.h"
#include "UntSys_YongHQuanX.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

void registerRightsAdminForms()
{
    registerFormClass<TSys_YongHQuanXfrm>(QStringLiteral("TSys_YongHQuanXfrm"), QStringLiteral("用户资料"));
    registerFormClass<TSys_QunZQuanXfrm>(QStringLiteral("TSys_QunZQuanXfrm"), QStringLiteral("角色资料"));
    registerFormClass<TSys_UserMenufrm>(QStringLiteral("TSys_UserMenufrm"), QStringLiteral("快捷菜单"));
}

} // namespace workstation
