#include "AdminForms.h"

#include "RightsAdminForms.h"
#include "UntSysMain.h"
#include "UntSys_ChangDi.h"
#include "UntSys_Init.h"
#include "UntSys_JiChuZL.h"
#include "UntSys_SettingsForms.h"

namespace workstation {

void registerAdminForms()
{
    // Each window family registers its own classes.
    registerSysMainForms();
    registerResourceForms();
    registerSettingsForms();
    registerDictionaryForms();
    registerRightsAdminForms();
    registerSysInitForms();
}

} // namespace workstation
