#include "MemberForms.h"

#include "UntHY_JiChuZL.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

void registerMemberForms()
{
    registerFormClass<THY_JiChuZLfrm>(QStringLiteral("THY_JiChuZLfrm"), QStringLiteral("会员基础资料"));
}

} // namespace workstation
