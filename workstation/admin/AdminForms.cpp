#include "AdminForms.h"

#include "UntSys_SettingsForms.h"

namespace workstation {

void registerAdminForms()
{
    // Each window family adds its registration here.
    registerSettingsForms();
}

} // namespace workstation
