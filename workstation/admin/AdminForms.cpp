#include "AdminForms.h"
#include "UntSys_ChangDi.h"

namespace workstation {

void registerAdminForms()
{
    // Each window family adds its registration here.
    registerResourceForms();
}

} // namespace workstation
