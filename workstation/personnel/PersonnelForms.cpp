#include "PersonnelForms.h"

#include "UntHR_JCZL.h"
#include "UntHR_Person.h"
#include "UntHR_Sec.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

void registerPersonnelForms()
{
    registerFormClass<THR_Personfrm>(QStringLiteral("THR_Personfrm"), QStringLiteral("人事档案"));
    registerFormClass<THR_Secfrm>(QStringLiteral("THR_Secfrm"), QStringLiteral("部门资料"));
    registerFormClass<THR_JCZLfrm>(QStringLiteral("THR_JCZLfrm"), QStringLiteral("人事字典"));
}

} // namespace workstation
