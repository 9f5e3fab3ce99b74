#include "AdminForms.h"

#include "UntSys_ChangDi.h"
#include "UntSys_SettingsForms.h"

namespace workstation {

void registerAdminForms()
{
    // Each window family registers its own classes.
    registerResourceForms();
    registerSettingsForms();
}

} // namespace workstation
