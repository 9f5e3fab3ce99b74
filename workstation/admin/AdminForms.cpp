#include "AdminForms.h"

#include "RightsAdminForms.h"

namespace workstation {

void registerAdminForms()
{
    // Each window family adds its registration here.
    registerRightsAdminForms();
}

} // namespace workstation
