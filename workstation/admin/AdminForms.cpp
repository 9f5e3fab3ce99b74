#include "AdminForms.h"

#include "UntSysMain.h"

namespace workstation {

void registerAdminForms()
{
    // Each window family adds its registration here.
    registerSysMainForms();
}

} // namespace workstation
