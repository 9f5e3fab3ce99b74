/*
 * Makes the personnel windows known to the form registry under their class names. The seven pages
 * are registered with a caption, the hub without one. The captions repeat those of the hub's menu
 * entries, so a renamed page has to be changed in both places.
 */
#include "PersonnelForms.h"

#include "UntHR_Documents.h"
#include "UntHR_JCZL.h"
#include "UntHRMain.h"
#include "UntHR_Person.h"
#include "UntHR_Sec.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

void registerPersonnelForms()
{
    registerFormClass<THR_Personfrm>(QStringLiteral("THR_Personfrm"), QStringLiteral("人事档案"));
    registerFormClass<THR_Secfrm>(QStringLiteral("THR_Secfrm"), QStringLiteral("部门资料"));
    registerFormClass<THR_JCZLfrm>(QStringLiteral("THR_JCZLfrm"), QStringLiteral("人事字典"));
    registerFormClass<THR_perchfrm>(QStringLiteral("THR_perchfrm"), QStringLiteral("人事异动"));
    registerFormClass<THR_repufrm>(QStringLiteral("THR_repufrm"), QStringLiteral("员工奖惩"));
    registerFormClass<THR_dimissfrm>(QStringLiteral("THR_dimissfrm"), QStringLiteral("员工离职"));
    registerFormClass<THR_leavefrm>(QStringLiteral("THR_leavefrm"), QStringLiteral("员工请假"));
    registerFormClass<THRMain_frm>(QStringLiteral("THRMain_frm"));
}

} // namespace workstation
